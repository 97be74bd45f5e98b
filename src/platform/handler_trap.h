#pragma once
// The one trap every event handler of the layer runs in: an error a handler raises is
// reported through ReportUnexpectedError with the form's and the handler's name
// ("Chart: InnerWindow_KeyDown") and the program goes on with the next event.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vantaro {

// "Form: Control_Event"; a form's own events read "Form: Form_Event".
std::string HandlerText(std::string_view form, std::string_view control, std::string_view event);

// Reports the error in flight (call it inside a catch block only).
void ReportHandlerError(const std::string& where) noexcept;

namespace detail {
int& HandlerDepth();
}  // namespace detail

// How many event handlers of the layer run just now, one inside the other (the events a yield
// lets run nest in the handler that yielded).
inline int HandlersRunning() { return detail::HandlerDepth(); }

// Runs a handler; `where` makes the report text and is called only when the handler failed.
template <class Where, class Body>
bool RunHandler(Where&& where, Body&& body) noexcept {
  struct Depth {
    Depth() { ++detail::HandlerDepth(); }
    ~Depth() { --detail::HandlerDepth(); }
  } depth;
  try {
    body();
    return true;
  } catch (...) {
    ReportHandlerError(where());
    return false;
  }
}

// The program is at its outermost level: no yield is under way and at most the one handler
// asking runs, so the toolkit is in the middle of nothing else (no window of ours is being
// handled further up the stack).
bool AtOutermostLevel();
// Runs `action` now when the program is at its outermost level, else as soon as it is back
// there (from a timer of the layer): for freeing a window the toolkit may still be handling.
void RunAtOutermostLevel(std::function<void()> action);
// Gives a window (or anything else the toolkit may still hold) up now and frees it at the
// outermost level.
template <class T>
void FreeAtOutermostLevel(std::unique_ptr<T> gone) {
  if (!gone) return;
  RunAtOutermostLevel([held = std::shared_ptr<T>(std::move(gone))]() mutable { held.reset(); });
}

}  // namespace vantaro
