#pragma once
// The user-defined text layouts: the table ASCIIType and its file "ASCIIDef.txt" in the
// program's folder, one line of 19 quoted fields per layout.
#include <string>
#include <string_view>
#include <vector>

#include "common/ascii_type.h"

namespace vantaro {

inline constexpr const char* kASCIIDefFile = "ASCIIDef.txt";

// The path of "ASCIIDef.txt" in the program's folder (as spelled on disk when it exists).
std::string ASCIIDefPath();
// The error text for a layout file that is a folder, FIFO or broken link.
std::string NotAFileText(const std::string& path);

// The values of the file as one stream: comma-separated, double quotes removed, a line end
// separating values like a comma. Also gives the number of lines.
std::vector<std::string> ParseASCIIDefValues(std::string_view text, int& lines);
// One line of the file: the 19 fields quoted and joined by commas, with CR LF.
std::string FormatASCIIDefLine(const ASCIITypeRow& row);

namespace LoadRoutines {
// Rebuilds ASCIITypeTable from the file, creating an empty file when none exists; with no
// line the table is one row of empty fields.
void InitASCIIType();
}  // namespace LoadRoutines

namespace ASCIIDefine {
// The editor's reading: fills `table` (fields 1..18, field 0 left empty) and `names` (field
// 0 of every line, in file order) and returns the entry to select (File/
// "ComboType.ListIndex", 0 when beyond the list). With no line nothing changes and -2 is
// returned.
int ReadASCIITypefile(ASCIIType& table, std::vector<std::string>& names);
// The editor's saving: one line per name with fields 1..18 of the table row of the same
// index, written atomically; with no name the file is deleted. Stores the selected index.
// False (after the error report) when the file could not be written; the old file stays.
bool WriteASCIITypeFile(const ASCIIType& table, const std::vector<std::string>& names, int selected);
}  // namespace ASCIIDefine

}  // namespace vantaro
