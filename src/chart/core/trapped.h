#pragma once
// The procedures' common error trap: run the body; on an error report the fixed
// "Chart: Procedure" text with the error number and end with the default result.
#include <string>

#include "common/services.h"
#include "common/vb_error.h"

namespace vantaro::detail {

// Returns true when the body ran without error.
template <class F>
bool Trapped(const char* where, F&& body) {
  try {
    body();
    return true;
  } catch (...) {
    const CaughtError e = CurrentError();
    ReportUnexpectedError(where, e.number, e.description);
    return false;
  }
}

}  // namespace vantaro::detail
