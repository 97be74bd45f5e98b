// The probes of the folder scan for the sources whose readers come in later steps, and the
// text-layout probe.
#include <exception>

#include "common/files.h"
#include "common/services.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "data/load_routines.h"
#include "data/source_table.h"

namespace vantaro::LoadRoutines {

bool FolderHasFile(const std::string& folder, std::string_view pattern) {
  // Names beginning with a dot are this platform's hidden files.
  for (const std::string& name : ListFiles(folder, pattern))
    if (!name.empty() && name[0] != '.') return true;
  return false;
}

bool SimpleProbe(std::string& folder, std::string_view pattern, const char* errorText) {
  try {
    AddBackslash(folder);
    return FolderHasFile(folder, pattern);
  } catch (const VbError& e) {
    ReportUnexpectedError(errorText, e.number(), e.description());
  } catch (const std::exception&) {
    ReportUnexpectedError(errorText, kErrPathFileAccess, ErrorDescription(kErrPathFileAccess));
  }
  return false;
}

bool ExistOD35(std::string& f) { return SimpleProbe(f, "Master.Omg", "LoadWindow: ExistOD35"); }
bool ExistOD40(std::string& f) { return SimpleProbe(f, "Master.Omg", "LoadWindow: ExistOD40"); }
bool ExistTC2000(std::string& f) { return SimpleProbe(f, "Basename", "LoadWindow: ExistTC2000"); }
bool ExistTSLink(std::string& f) { return SimpleProbe(f, "*.EWO", "LoadWindow: ExistTSLink(FilePath$)"); }
bool ExistTelScan(std::string& f) { return SimpleProbe(f, "*.hqt", "LoadWindow: ExistTelScan(FilePath$)"); }

bool ExistTC2000v4(std::string& folder) {
  try {
    AddBackslash(folder);
    if (!TC2000Available) return false;
    return FolderHasFile(folder, "tc2000.exe");
  } catch (const VbError& e) {
    ReportUnexpectedError("LoadWindow: ExistTC2000v4", e.number(), e.description());
  }
  return false;
}

bool ExistASCII(std::string& folder) {
  try {
    AddBackslash(folder);
    for (ASCIITypeRow& row : ASCIITypeTable) {
      // The one row of empty fields that an empty layout file gives is no layout.
      if (row[2].empty()) continue;
      const std::string& own = AddBackslash(row[2]);
      bool match;
      if (row[3] == "0") {
        match = IEquals(own, folder);
      } else {
        std::string prefix = Left(folder, static_cast<int>(own.size()));
        match = IEquals(own, AddBackslash(prefix));
      }
      if (match && FolderHasFile(folder, "*." + row[0])) return true;
    }
  } catch (const VbError& e) {
    ReportUnexpectedError("LoadWindow: ExistASCII", e.number(), e.description());
  }
  return false;
}

}  // namespace vantaro::LoadRoutines
