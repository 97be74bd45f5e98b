#pragma once
// The procedures' common error trap: run the body; on an error report the fixed
// "Chart: Procedure" text with the error number and end with the default result.
#include <exception>
#include <new>
#include <string>

#include "common/services.h"
#include "common/vb_error.h"

namespace vantaro::detail {

struct TrappedError {
  int number;
  std::string description;
};

// The error number and description of the exception in flight.
inline TrappedError CurrentError() {
  try {
    throw;
  } catch (const VbError& e) {
    return {e.number(), e.description()};
  } catch (const std::bad_alloc&) {
    return {kErrOutOfMemory, ErrorDescription(kErrOutOfMemory)};
  } catch (const std::exception& e) {
    return {kErrInvalidCall, e.what()};
  } catch (...) {
    return {kErrInvalidCall, ErrorDescription(kErrInvalidCall)};
  }
}

// Returns true when the body ran without error.
template <class F>
bool Trapped(const char* where, F&& body) {
  try {
    body();
    return true;
  } catch (...) {
    const TrappedError e = CurrentError();
    ReportUnexpectedError(where, e.number, e.description);
    return false;
  }
}

}  // namespace vantaro::detail
