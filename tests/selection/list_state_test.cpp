#include <gtest/gtest.h>

#include "data/load_routines.h"
#include "selection/list_state.h"

using namespace vantaro;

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
