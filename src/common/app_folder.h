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
// that exists. Returns false when the folder cannot
// be created. Copied files count is returned through `copied` when given.
bool PrepareAppFolder(const std::string& folder, const std::vector<std::string>& shippedFolders,
                      int* copied = nullptr);

}  // namespace vantaro
