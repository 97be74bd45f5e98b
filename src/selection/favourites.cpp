#include "selection/favourites.h"

#include <algorithm>
#include <filesystem>

#include "common/app_folder.h"
#include "common/files.h"
#include "common/services.h"
#include "common/vb.h"
#include "common/vb_error.h"

namespace vantaro {

namespace {
std::string FolderNameKey(const std::string& name) { return UCase(ListFieldText(name)); }

// The first of "Favor.txt.damaged", "Favor.txt.damaged2", ... that does not exist yet: a copy
// kept once is never replaced by a later one.
std::optional<std::string> FreeDamagedName(const std::string& foldersFile) {
  for (int k = 1; k <= 1000; ++k) {
    std::string name = foldersFile + ".damaged" + (k == 1 ? std::string() : std::to_string(k));
    if (KindOfPath(name) == PathKind::Missing) return name;
  }
  return std::nullopt;
}
}  // namespace

void FavoritesFolders::Load(const std::string& foldersFile, const std::string& savedIndex) {
  FoldersReadResult read = ReadFoldersFile(foldersFile);
  readFailed_ = !read.readable;
  changed_ = false;
  folders_ = std::move(read.folders);
  selected_ = -1;
  if (folders_.empty()) {
    folders_.push_back({"Favorites", 0});
    selected_ = 0;
    return;
  }
  const double v = RoundHalfEven(ValOrZero(savedIndex));
  selected_ = (v >= 0 && v < Count()) ? static_cast<int>(v) : 0;
}

FoldersSaveOutcome FavoritesFolders::Save(const std::string& foldersFile) const {
  bool besideDamaged = false;
  std::string damagedCopy;
  if (readFailed_ && KindOfPath(foldersFile) != PathKind::Missing) {
    if (!changed_) return FoldersSaveOutcome::KeptAfterFailedRead;
    // The folders made in this session must not vanish, nor the entries past the damage.
    const auto aside = FreeDamagedName(foldersFile);
    const auto old = ReadFileText(foldersFile, kMaxListFileBytes);
    if (!aside || !old || !WriteFileAtomic(*aside, *old)) {
      MsgBox("The favorites folders file " + foldersFile +
                 " could not be read, so the favorites folders created, renamed or deleted now were not saved.",
             vbOKOnly | vbExclamation, "Warning:");
      return FoldersSaveOutcome::KeptAfterFailedRead;
    }
    besideDamaged = true;
    damagedCopy = *aside;
  }
  const std::string text = FoldersFileText(folders_);
  if (text.size() > kMaxListFileBytes) {
    MsgBox(ListTooBigToWriteText(foldersFile), vbOKOnly | vbExclamation, "Warning:");
    return FoldersSaveOutcome::WriteFailed;
  }
  if (!WriteFileAtomic(foldersFile, text)) {
    // Folders made, renamed or deleted now are lost: that is always told. The same list
    // written back is not, when the user heard already that the folder cannot be written.
    if (changed_ || !NoteAppFolderWriteFailed())
      MsgBox(SaveFailedText("The favorites folders could not be saved", foldersFile), vbOKOnly | vbExclamation,
             "Warning:");
    return FoldersSaveOutcome::WriteFailed;
  }
  NoteAppFolderWriteOk();
  if (besideDamaged) {
    MsgBox("The favorites folders file " + foldersFile + " was damaged. Its old contents were kept in " + damagedCopy +
               ", and the favorites folders as shown now were saved.",
           vbOKOnly | vbExclamation, "Warning:");
    return FoldersSaveOutcome::SavedBesideDamaged;
  }
  return FoldersSaveOutcome::Saved;
}

bool FavoritesFolders::Select(int index) {
  if (index < 0 || index >= Count()) return false;
  selected_ = index;
  return true;
}

void FavoritesFolders::EnsureSelected() {
  if (selected_ < 0 && !folders_.empty()) selected_ = 0;
}

const FavoritesFolder* FavoritesFolders::Selected() const {
  if (selected_ < 0 || selected_ >= Count()) return nullptr;
  return &folders_[static_cast<size_t>(selected_)];
}

std::string FavoritesFolders::SelectedName() const {
  const auto* f = Selected();
  return f ? f->name : std::string();
}

std::string FavoritesFolders::SelectedListFile() const {
  const auto* f = Selected();
  return ListFilePath(FavoritesListName(f ? f->number : 0));
}

bool FavoritesFolders::NameInUse(const std::string& typed) const {
  const std::string key = FolderNameKey(typed);
  // "Favor.txt" could not be read back with a longer name in it.
  if (key.size() > kMaxListFieldBytes) {
    MsgBox("A favorites folder name can be at most 4,096 characters long. Please try again.", vbOKOnly,
           "Naming Error");
    return true;
  }
  for (const auto& f : folders_) {
    if (FolderNameKey(f.name) == key) {
      MsgBox(typed + " is currently being used. Please try again.", vbOKOnly, "Naming Error");
      return true;
    }
  }
  return false;
}

bool FavoritesFolders::AcceptNewFolder(const std::string& typed) {
  if (NameInUse(typed)) return false;
  int32_t largest = 0;
  for (const auto& f : folders_) largest = std::max(largest, f.number);
  if (largest == INT32_MAX) RaiseError(kErrOverflow);
  int32_t number = largest + 1;
  // Folders past the damage of a damaged "Favor.txt" are unknown, but their files are not: a
  // new folder never takes one of them over.
  while (readFailed_ && number < INT32_MAX && KindOfPath(ListFilePath(FavoritesListName(number))) != PathKind::Missing)
    ++number;
  folders_.push_back({ListFieldText(typed), number});
  selected_ = Count() - 1;
  changed_ = true;
  return true;
}

bool FavoritesFolders::AcceptRename(const std::string& typed) {
  if (NameInUse(typed)) return false;
  if (selected_ < 0 || selected_ >= Count()) return false;
  folders_[static_cast<size_t>(selected_)].name = ListFieldText(typed);
  changed_ = true;
  return true;
}

bool FavoritesFolders::DeleteSelected() {
  const auto* f = Selected();
  if (!f) return false;
  const std::string name = f->name;
  if (Count() == 1) {
    MsgBox("Unable to delete your Favorites Folder named " + name +
               " because it is the only Favorites Folder remaining in the list. ",
           vbOKOnly, "Delete Error");
    return false;
  }
  if (MsgBox("Please confirm request to delete your Favorites Folder named: " + name + ", and all its contents.",
             vbYesNo, "Confirm Delete:") != vbYes)
    return false;
  std::error_code ec;
  std::filesystem::remove(SelectedListFile(), ec);  // a missing file is no failure
  folders_.erase(folders_.begin() + selected_);
  selected_ = 0;
  changed_ = true;
  return true;
}

int FavoritesFolders::AddHighlightedRows(GridModel& grid) {
  EnsureSelected();
  const std::string file = SelectedListFile();
  // Each row goes first in turn, as one by one; the folder file is written once.
  std::vector<std::string> lines;
  int refused = 0;
  for (int r = 1; r <= grid.RowCount(); ++r) {
    if (!grid.TakeSelection(r)) continue;
    if (!ListLineCanHold(grid.Row(r))) {
      MsgBox(ListLineRefusedText(grid.Row(r), "the favorites list " + SelectedName()), vbOKOnly | vbExclamation,
             "Warning:");
      ++refused;
      continue;
    }
    lines.push_back(FormatListLine(grid.Row(r)));
  }
  // A folder keeps every security it holds: an add that would push some out is refused.
  if (const std::string refusal =
          PutFirstRefusal(file, lines, kFavoritesReadLimit, "The favorites folder " + SelectedName());
      !refusal.empty()) {
    MsgBox(refusal, vbOKOnly | vbExclamation, "Warning:");
    return 0;
  }
  if (!PutListLinesFirst(file, lines, kFavoritesReadLimit)) {
    MsgBox(SaveFailedText("The highlighted securities could not be added to the favorites folder " + SelectedName(), file),
           vbOKOnly | vbExclamation, "Warning:");
    return 0;
  }
  const int added = static_cast<int>(lines.size());
  // Every highlighted row refused: nothing was added, and no notice says otherwise.
  if (added == 0 && refused > 0) return 0;
  MsgBox("Selected files have been added to your favorites list: " + SelectedName(), vbOKOnly, "Files Added");
  return added;
}

FavoritesFolders::Tips FavoritesFolders::ToolTips() const {
  const std::string n = SelectedName() + " ";
  return {" Look in Favorites Folder: " + n, " Add to Favorites Folder: " + n, " Rename Favorites Folder: " + n,
          " Delete Favorites Folder: " + n};
}

std::optional<std::string> ShownListFile(int listState, const FavoritesFolders& folders) {
  if (listState == 1) return ListFilePath(kRecentListFile);
  if (listState == 2 && folders.Selected()) return folders.SelectedListFile();
  return std::nullopt;
}

}  // namespace vantaro
