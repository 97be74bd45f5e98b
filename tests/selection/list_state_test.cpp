#include <gtest/gtest.h>

#include "data/load_routines.h"
#include "selection/list_state.h"

using namespace vantaro;

TEST(ListStates, Transitions) {
  using E = ListEvent;
  using A = ListAction;
  struct Case {
    ListState from;
    E event;
    bool searching;
    ListState to;
    A action;
  } cases[] = {
      {kListFolder, E::Button1, false, kListRecent, A::ShowRecent},
      {kListRecent, E::Button1, false, kListFolder, A::ShowFolder},
      {kListFavorites, E::Button1, false, kListRecent, A::ShowRecent},
      {kListSearch, E::Button1, false, kListRecent, A::ShowRecent},
      {kListFolder, E::Button2, false, kListFavorites, A::ShowFavorites},
      {kListRecent, E::Button2, false, kListFavorites, A::ShowFavorites},
      {kListFavorites, E::Button2, false, kListFolder, A::ShowFolder},
      {kListFavorites, E::FolderChosen, false, kListFavorites, A::ShowFavorites},  // the new folder, not back
      {kListFolder, E::FolderChosen, false, kListFavorites, A::ShowFavorites},
      {kListSearch, E::FolderChosen, false, kListFavorites, A::ShowFavorites},
      {kListFolder, E::Button4, false, kListSearch, A::StartSearch},
      {kListRecent, E::Button4, false, kListSearch, A::StartSearch},
      {kListFavorites, E::Button4, false, kListSearch, A::StartSearch},
      {kListSearch, E::Button4, false, kListFolder, A::ShowFolder},
      {kListSearch, E::Button4, true, kListSearch, A::AbortSearch},
      {kListSearch, E::Button1, true, kListSearch, A::None},
      {kListSearch, E::Button2, true, kListSearch, A::None},
      {kListSearch, E::Button3, true, kListSearch, A::None},
      {kListSearch, E::Button7, true, kListSearch, A::None},
      {kListSearch, E::FolderChosen, true, kListSearch, A::None},
      {kListSearch, E::FolderListed, true, kListSearch, A::None},
      {kListRecent, E::FolderListed, false, kListFolder, A::ShowFolder},
      {kListFavorites, E::FolderListed, false, kListFolder, A::ShowFolder},
      {kListSearch, E::FolderListed, false, kListFolder, A::ShowFolder},
      {kListRecent, E::FolderListClick, false, kListFolder, A::ShowFolder},
      {kListFavorites, E::FolderListClick, false, kListFavorites, A::None},
      {kListSearch, E::FolderListClick, false, kListSearch, A::None},
      {kListFolder, E::Button3, false, kListFolder, A::AddToFavorites},
      {kListRecent, E::Button3, false, kListRecent, A::AddToFavorites},
      {kListFavorites, E::Button3, false, kListFavorites, A::WarnAddFromFavorites},
      {kListRecent, E::Button5, false, kListRecent, A::NewFolder},
      {kListRecent, E::Button6, false, kListRecent, A::RenameFolder},
      {kListRecent, E::Button7, false, kListRecent, A::DeleteFolder},
  };
  for (const auto& c : cases) {
    const ListTransition t = NextListState(c.from, c.event, c.searching);
    EXPECT_EQ(t, (ListTransition{c.to, c.action}))
        << "from " << c.from << " event " << static_cast<int>(c.event) << " searching " << c.searching;
  }
}

TEST(ListStates, CaptionsButtonsAndSavedState) {
  EXPECT_EQ(ListCaption(kListFolder, "x", false), "Open");
  EXPECT_EQ(ListCaption(kListRecent, "x", false), "Recently Opened");
  EXPECT_EQ(ListCaption(kListFavorites, "  My Stocks ", false), "Favorites: My Stocks");
  EXPECT_EQ(ListCaption(kListSearch, "", true), "Searching...");
  EXPECT_EQ(ListCaption(kListSearch, "", false), "Found");
  EXPECT_EQ(ActiveListButton(kListFolder), 0);
  EXPECT_EQ(ActiveListButton(kListRecent), 1);
  EXPECT_EQ(ActiveListButton(kListFavorites), 2);
  EXPECT_EQ(ActiveListButton(kListSearch), 4);
  EXPECT_EQ(SavedListState(kListSearch), 0);
  EXPECT_EQ(SavedListState(kListFavorites), 2);
  EXPECT_EQ(RestoredListState("1"), kListRecent);
  EXPECT_EQ(RestoredListState("2"), kListFavorites);
  EXPECT_EQ(RestoredListState("3"), kListFolder);
  EXPECT_EQ(RestoredListState("junk"), kListFolder);
}

TEST(ExitButtonTest, DonePressedDuringASearchThenTwoMorePressesClose) {
  ExitButton b;
  int searchAbort = 0;
  b.SearchStarted();
  EXPECT_EQ(b.Press(true, searchAbort), ExitAction::AbortSearch);
  EXPECT_EQ(searchAbort, 1);
  EXPECT_EQ(b.Caption(), "&Abort");
  EXPECT_FALSE(b.RunFinished());  // the search ended; the caption stays "&Abort"
  EXPECT_EQ(b.Caption(), "&Abort");
  searchAbort = 0;
  EXPECT_EQ(b.Press(false, searchAbort), ExitAction::AbortLoad);
  EXPECT_EQ(b.Caption(), "&Done");
  EXPECT_EQ(searchAbort, 0);  // a stop request never reaches a later search
  EXPECT_EQ(b.Press(false, searchAbort), ExitAction::Close);
  EXPECT_FALSE(LoadRoutines::LoadAbort);
}

TEST(ExitButtonTest, AbortStopsTheLoadAndDoneDuringItClosesOnlyAfterIt) {
  ExitButton b;
  int searchAbort = 0;
  LoadRoutines::LoadAbort = false;
  b.LoadStarted();
  EXPECT_EQ(b.Caption(), "&Abort");
  EXPECT_STREQ(b.ToolTip(), " Abort ");
  EXPECT_EQ(b.Press(false, searchAbort), ExitAction::AbortLoad);
  EXPECT_TRUE(LoadRoutines::LoadAbort);
  EXPECT_EQ(b.Caption(), "&Done");
  // The load has not returned yet: "&Done" must not tear the window down under it.
  EXPECT_EQ(b.Press(false, searchAbort), ExitAction::CloseLater);
  EXPECT_TRUE(b.CloseRequested());
  EXPECT_TRUE(b.RunFinished());  // now the window closes
  b.Reset();
  EXPECT_EQ(b.Press(false, searchAbort), ExitAction::Close);

  // A batch keeps "&Done"; a press during it stops the batch and closes afterwards.
  b.BatchStarted();
  EXPECT_EQ(b.Press(false, searchAbort), ExitAction::CloseLater);
  EXPECT_TRUE(LoadRoutines::LoadAbort);
  EXPECT_TRUE(b.RunFinished());
  LoadRoutines::LoadAbort = false;
}
