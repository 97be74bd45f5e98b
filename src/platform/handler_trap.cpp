#include "platform/handler_trap.h"

#include "common/services.h"
#include "common/vb_error.h"

namespace vantaro {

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
