#pragma once
// The "Next Favorite" window: the favourites folders in a drop-down list, the securities of
// the chosen folder in a list box; a double click or Enter reloads the active chart with the
// entry (Chart.LoadOver) and closes the window; "Change Order" moves or sorts the entries,
// rewriting the folder file at once. Shown modally by the chart.
#include <memory>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/timer.h"
#include "platform/window.h"

namespace vantaro {

class NextFavorite {
 public:
  NextFavorite();
  ~NextFavorite();
  Form& form() { return *form_; }
  ComboBox& CMOFavorites() { return *folders_; }
  ListBox& List1() { return *list_; }
  Timer& Timer1() { return *timer_; }
  bool ListBusy() const { return listBusy_; }
  // The folder file of the chosen folder ("Favor" + n + ".txt" in the program folder).
  std::string FolderFile() const;

  void Form_Load();
  void Form_Resize();
  void Form_Unload();
  void Form_KeyPress(int& keyAscii);
  void CMOFavorites_Click();
  void List1_DblClick();
  void List1_KeyDown(int& keyCode, int shift);
  void List1_KeyPress(int& keyAscii);
  void MnuMoveUp_Click();
  void MnuMoveDown_Click();
  void mnuSortA_Click();
  void mnuSortD_Click();
  void Timer1_Timer();

 private:
  void Build();
  void LoadFavoritesFolders();
  void FillListBox();
  void Move(bool up);
  std::string FolderNotReorderedText() const;
  void Sort(bool ascending);
  void Close();
  void SetPointer(int pointer);

  std::unique_ptr<Form> form_;
  ComboBox* folders_ = nullptr;
  ListBox* list_ = nullptr;
  Timer* timer_ = nullptr;
  bool listBusy_ = false;
  bool listWhole_ = true;  // the folder file was read whole: its lines may be moved and sorted
  bool filling_ = false;
  bool closed_ = false;
};

// Has the charts show the window at their "+" and "-" keys, owned by their frame; the program
// calls it once at start-up.
void InstallNextFavorite();

// The chart's showing: a window made afresh, given its size and place (twips), loaded and
// shown modally with `owner` (the frame) as owner; returns when it has closed.
void ShowNextFavorite(Form* owner, double left, double top, double width, double height);
// The size the chart gives it: "CHTProperties" "NextFavoriteWindowWidth" (default 1500) and
// "NextFavoriteWindowHeight" (default 2000).
double NextFavoriteWindowWidth();
double NextFavoriteWindowHeight();

}  // namespace vantaro
