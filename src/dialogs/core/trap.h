#pragma once
// The one trap of the property dialogs and their menu commands: an error the body raises is
// reported with its number and text under `where`, and the handler ends.
#include <exception>
#include <string>

#include "common/services.h"
#include "common/vb_error.h"

namespace vantaro::dialogs {

// True when the body ran through.
template <class F>
bool Trap(const std::string& where, F&& body) {
  try {
    body();
    return true;
  } catch (const VbError& e) {
    ReportUnexpectedError(where, e.number(), e.description());
  } catch (const std::exception& e) {
    ReportUnexpectedError(where, kErrInvalidCall, e.what());
  }
  return false;
}

}  // namespace vantaro::dialogs
