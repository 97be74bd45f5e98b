#pragma once
// The one trap every event handler of the layer runs in: an error a handler raises is
// reported through ReportUnexpectedError with the form's and the handler's name
// ("Chart: InnerWindow_KeyDown") and the program goes on with the next event.
#include <string>
#include <string_view>

namespace vantaro {

// "Form: Control_Event"; a form's own events read "Form: Form_Event".
std::string HandlerText(std::string_view form, std::string_view control, std::string_view event);

// Reports the error in flight (call it inside a catch block only).
void ReportHandlerError(const std::string& where) noexcept;

// Runs a handler; `where` makes the report text and is called only when the handler failed.
template <class Where, class Body>
bool RunHandler(Where&& where, Body&& body) noexcept {
  try {
    body();
    return true;
  } catch (...) {
    ReportHandlerError(where());
    return false;
  }
}

}  // namespace vantaro
