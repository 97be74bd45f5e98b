#pragma once
// The data sources by tag, in the dispatcher's order, and the probes of the folder scan
// that the headers of the readers do not declare.
#include <span>
#include <string_view>

#include "data/load_routines.h"

namespace vantaro::LoadRoutines {

struct SourceReader {
  std::string_view tag;
  ReaderFn reader;
};
// The thirteen tags and readers in the order of the dispatch.
std::span<const SourceReader> SourceReaders();
// The reader of a tag (compared without regard to case), or null.
ReaderFn ReaderForTag(std::string_view tag);

// The TeleChart 2000 version 4 automation object exists (set when it was created).
inline bool TC2000Available = false;

// Probes and list builders of the sources whose readers come later.
bool ExistAIQ(std::string& folder);
bool ExistKR(std::string& folder);
bool ExistOD35(std::string& folder);
bool ExistOD40(std::string& folder);
bool ExistTC2000(std::string& folder);
bool ExistTC2000v4(std::string& folder);
bool ExistTT(std::string& folder);
bool ExistASCII(std::string& folder);
bool ExistTSLink(std::string& folder);
bool ExistTelScan(std::string& folder);
bool ExistKVS(std::string& folder);
void GetDirAIQ(std::string& folder, FileList& list, int32_t& count);
void GetDirKR(std::string& folder, FileList& list, int32_t& count);
void GetDirOD35(std::string& folder, FileList& list, int32_t& count);
void GetDirOD40(std::string& folder, FileList& list, int32_t& count);
void GetDirTC2000v3(std::string& folder, FileList& list, int32_t& count);
void GetDirTC2000(std::string& folder, FileList& list, int32_t& count);
void GetDirTT(std::string& folder, FileList& list, int32_t& count);
void GetDirASCII(std::string& folder, FileList& list, int32_t& count);
void GetDirTSLink(std::string& folder, FileList& list, int32_t& count);
void GetDirTelScan(std::string& folder, FileList& list, int32_t& count);
void GetDirKVS(std::string& folder, FileList& list, int32_t& count);

// A simple probe: does the folder hold a normal file matching the pattern?
bool FolderHasFile(const std::string& folder, std::string_view pattern);
// A probe that normalises the folder and tests FolderHasFile; a failure is reported with the
// probe's text and reads as false.
bool SimpleProbe(std::string& folder, std::string_view pattern, const char* errorText);

}  // namespace vantaro::LoadRoutines
