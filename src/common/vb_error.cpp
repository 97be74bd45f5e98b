/*
 * Turns numbered run-time failures into C++ exceptions and back into plain data for a report.
 * RaiseError throws a VbError that carries the number and a text, the text coming from a fixed
 * table when the caller gives none. A handler then calls CurrentError, which rethrows the active
 * exception and sorts it by type into a CaughtError. No state is kept between calls: number and
 * text travel inside the exception object.
 */
#include "common/vb_error.h"

#include <exception>
#include <new>

namespace vantaro {

// Numbers outside the table share the default text, so a report needs the number beside the text
// to tell them apart.
std::string ErrorDescription(int number) {
  switch (number) {
    case 3: return "Return without GoSub";
    case 5: return "Invalid procedure call or argument";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 10: return "This array is fixed or temporarily locked";
    case 11: return "Division by zero";
    case 13: return "Type mismatch";
    case 14: return "Out of string space";
    case 28: return "Out of stack space";
    case 35: return "Sub or Function not defined";
    case 48: return "Error in loading DLL";
    case 51: return "Internal error";
    case 52: return "Bad file name or number";
    case 53: return "File not found";
    case 54: return "Bad file mode";
    case 55: return "File already open";
    case 57: return "Device I/O error";
    case 58: return "File already exists";
    case 59: return "Bad record length";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 63: return "Bad record number";
    case 67: return "Too many files";
    case 68: return "Device unavailable";
    case 70: return "Permission denied";
    case 71: return "Disk not ready";
    case 74: return "Can't rename with different drive";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    case 91: return "Object variable or With block variable not set";
    case 92: return "For loop not initialized";
    case 94: return "Invalid use of Null";
    case 380: return "Invalid property value";
    case 381: return "Invalid property array index";
    case 429: return "ActiveX component can't create object";
    case 438: return "Object doesn't support this property or method";
    case 481: return "Invalid picture";
    case 482: return "Printer error";
    case 483: return "Printer driver does not support specified property";
    case 484: return "Problem getting printer information from the system. Make sure the printer is set up correctly";
    case 32755: return "Cancel was selected.";
    default: return "Application-defined or object-defined error";
  }
}

VbError::VbError(int number) : VbError(number, ErrorDescription(number)) {}

// The base class is built first and copies the text; the member takes it by move afterwards, so
// what() and description() give the same words.
VbError::VbError(int number, std::string description)
    : std::runtime_error(description), number_(number), description_(std::move(description)) {}

void RaiseError(int number) { throw VbError(number); }
void RaiseError(int number, const std::string& description) { throw VbError(number, description); }

CaughtError CurrentError() {
  try {
    // A bare throw rethrows the exception being handled; with none active it ends the program
    // through std::terminate.
    throw;
  } catch (const NoticeError& e) {
    // NoticeError derives from VbError, so its handler has to stand first, or the title would be
    // lost.
    return {e.number(), e.description(), e.title()};
  } catch (const VbError& e) {
    return {e.number(), e.description(), {}};
  } catch (const std::bad_alloc&) {
    // std::bad_alloc is itself a std::exception; caught ahead of that handler it keeps number 7
    // instead of 5.
    return {kErrOutOfMemory, ErrorDescription(kErrOutOfMemory), {}};
  } catch (const std::exception& e) {
    return {kErrInvalidCall, e.what(), {}};
  } catch (...) {
    return {kErrInvalidCall, ErrorDescription(kErrInvalidCall), {}};
  }
}

}  // namespace vantaro
