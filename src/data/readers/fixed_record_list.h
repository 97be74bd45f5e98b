#pragma once
// The list builder shared by the sources that keep one security per file, named by its
// extension, with a day number at the start of every fixed-size record (KR, TechTools).
#include <cstdint>
#include <string>
#include <vector>

#include "common/file_list.h"

namespace vantaro::readers {

struct FixedRecordListing {
  const char* pattern;      // "*.PRO"
  const char* tag;          // "KR"
  const char* extension;    // ".PRO", joined to the capitalised base name in column 9
  int64_t firstRecord;      // byte offset of the first record whose date is listed
  int64_t recordSize;       // bytes per record
  int64_t minLength;        // a shorter file is listed without dates
  int64_t singleRecordMax;  // a file up to this length lists its first date twice
  double (*dateOf)(const uint8_t* record);  // date value of a record (recordSize bytes)
};

// Lists the matching normal files of the folder, one row each, in listing order. Any failure
// empties the list and sets count to 0 (ShowPathReadError first for error 75).
void ListFixedRecordFiles(std::string& folder, FileList& list, int32_t& count, const FixedRecordListing& how);

// Names this platform hides (a leading dot) are no normal files of a listing.
inline bool IsHiddenName(const std::string& name) { return !name.empty() && name[0] == '.'; }

// The normal files of the folder that match the pattern, in listing order.
std::vector<std::string> ListedFileNames(const std::string& folder, const std::string& pattern);

// The longest record any of these sources has.
inline constexpr size_t kMaxFixedRecord = 32;

}  // namespace vantaro::readers
