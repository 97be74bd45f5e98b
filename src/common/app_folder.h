#pragma once
// The program's folder: a per-user folder ($VANTARO_HOME, else the XDG data home +
// "/vantaro") that holds the shipped read-only files (theme picture, icon, tips, help
// pages, "Samples") and the user's lists. It is created at the first start and seeded
// from the shipped files; a file already there is never overwritten.
#include <string>
#include <vector>

namespace vantaro {

// The folder's path (not created).
std::string DefaultAppFolder();
// Where shipped files may lie: "share" beside the executable, "../share/vantaro" and
// "../share" from it, and the source tree's "share" folder given at build time.
std::vector<std::string> ShippedFileFolders(const std::string& sourceShare = "");
// Creates the folder with its "Samples" folder, removes the temporary files that killed runs
// left in it, and copies every shipped file that is missing from the first shipped folder
// that exists. Returns false when the folder cannot be created. Copied files count is
// returned through `copied` when given.
bool PrepareAppFolder(const std::string& folder, const std::vector<std::string>& shippedFolders,
                      int* copied = nullptr);

// Can files be made and written in a folder? A small file is written, synced and removed
// again; a read-only folder, a full disk or a folder that is not there all answer false.
bool FolderWritable(const std::string& folder);

// The program's folder that cannot be written (read-only, or its disk full), told in plain
// words: "The program's folder ... cannot be written ...".
std::string AppFolderNotWritableText(const std::string& folder);

// A write to the program's folder that runs by itself (the recently opened list, a list file
// made empty, the text-layout file) failed. When the folder itself cannot be written, the
// user hears so once per run of failures (the next write that succeeds ends the run) and true
// is returned: the caller adds no message of its own. False: the folder can be written, so
// the failure was the file's own, which the caller tells as it tells it.
bool NoteAppFolderWriteFailed();
// A write to the program's folder succeeded: a later failure is told again.
void NoteAppFolderWriteOk();
// Marks the folder as told already (the start-up's own notice).
void NoteAppFolderFailureShown();

// What a save the user asked for tells when it fails: `what` ("The text layouts could not be
// saved") and why: the folder that cannot be written, or else the file it went to.
std::string SaveFailedText(const std::string& what, const std::string& file);

}  // namespace vantaro
