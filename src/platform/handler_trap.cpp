#include "platform/handler_trap.h"

#include "common/services.h"
#include "common/vb_error.h"
#include "platform/timer.h"

#include <vector>

namespace vantaro {

namespace detail {
int& HandlerDepth() {
  static int depth = 0;
  return depth;
}
}  // namespace detail

namespace {

// Actions waiting for the outermost level; never destroyed, so that nothing is freed after the
// toolkit at the program's end.
struct Outermost {
  std::vector<std::function<void()>> waiting;
  Timer timer{"OutermostLevel", 1, false};
};

Outermost& Waiting() {
  static Outermost* w = [] {
    auto* o = new Outermost();
    o->timer.onTimer = [o] {
      if (!AtOutermostLevel()) return;  // looked at again at the next tick
      o->timer.SetEnabled(false);
      std::vector<std::function<void()>> now;
      now.swap(o->waiting);
      // Run inside the timer's own handler, not one nested in it: an action is at the outermost
      // level too (a chart it closes can go at once).
      for (auto& action : now) {
        try {
          action();
        } catch (...) {
          ReportHandlerError("Main: RunAtOutermostLevel");
        }
      }
    };
    return o;
  }();
  return *w;
}

}  // namespace

bool AtOutermostLevel() { return YieldDepth() == 0 && HandlersRunning() <= 1; }

void RunAtOutermostLevel(std::function<void()> action) {
  if (!action) return;
  if (AtOutermostLevel()) {
    action();
    return;
  }
  Outermost& w = Waiting();
  w.waiting.push_back(std::move(action));
  w.timer.SetEnabled(true);
}

std::string HandlerText(std::string_view form, std::string_view control, std::string_view event) {
  std::string s(form);
  s += ": ";
  s += control;
  s += '_';
  s += event;
  return s;
}

void ReportHandlerError(const std::string& where) noexcept {
  try {
    const CaughtError e = CurrentError();
    ReportUnexpectedError(where, e.number, e.description);
  } catch (...) {
    // The reporter itself failed: nothing more can be told, and the program goes on.
  }
}

}  // namespace vantaro
