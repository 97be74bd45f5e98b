#pragma once
// The colour-scheme file: a title line and the 32 colour entries of the property vector as
// "PPV(name),value" lines.
#include <array>
#include <string>

#include "common/ppv.h"

namespace vantaro::Globals {
// The hand-over to the colour-scheme dialog; every one starts as 0 or empty.
inline bool ColorSchemeWait = false;
inline bool ColorSchemeExportOK = false;
inline bool ColorSchemeImportOK = false;
inline std::string ColorSchemeTitle;
inline std::string ColorSchemeExportFile;
inline std::string ColorSchemeImportFile;
}  // namespace vantaro::Globals

namespace vantaro::colourscheme {

struct SchemeEntry {
  const char* literal;
  int index;
};
extern const std::array<SchemeEntry, 32> kSchemeEntries;

// Line 1 the title, then the 32 entry lines, each ended by CR LF.
std::string SchemeText(const std::string& title, const PPV& ppv);

// Reads the stream of comma-separated fields (a field ends at a comma or a line end, leading
// blanks skipped): the title, then 32 name/value pairs taken by position. Returns false and
// changes nothing when the text holds fewer fields; otherwise every value is stored as a
// number.
bool ReadScheme(const std::string& text, PPV& ppv);

}  // namespace vantaro::colourscheme
