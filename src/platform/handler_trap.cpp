#include "platform/handler_trap.h"

#include <exception>
#include <new>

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
  int number = kErrInvalidCall;
  std::string description;
  try {
    try {
      throw;
    } catch (const VbError& e) {
      number = e.number();
      description = e.description();
    } catch (const std::bad_alloc&) {
      number = kErrOutOfMemory;
      description = ErrorDescription(kErrOutOfMemory);
    } catch (const std::exception& e) {
      description = e.what();
    } catch (...) {
      description = ErrorDescription(kErrInvalidCall);
    }
    ReportUnexpectedError(where, number, description);
  } catch (...) {
    // The reporter itself failed: nothing more can be told, and the program goes on.
  }
}

}  // namespace vantaro
