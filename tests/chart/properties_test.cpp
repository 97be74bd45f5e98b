/*
 * Checks how chart properties are read from a settings store, compared, and written back. Each
 * test writes settings or edits a property set, calls one of the property functions, and compares
 * the resulting entries. The fixture supplies the store, the program folder and the collected
 * error reports; the comparison test does without it and reads its starting values from an empty
 * store of its own. The layout test is a round trip: what one pane table saves, a second one must
 * read back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "chart/core/chart_properties.h"
#include "chart_test_support.h"
#include "common/files.h"
#include "common/services.h"

namespace vantaro {
namespace {

using testing_support::ChartTest;

// One property index with the value it must hold when nothing is stored. Quoted values are
// expected as text, bare ones as numbers.
struct Expected {
  int index;
  Variant value;
};

// The defaults of a new chart with empty settings.
const Expected kDefaults[] = {
    {18, "True"}, {19, "8"}, {20, "1"}, {21, "1"}, {22, "0"}, {23, "0"}, {24, "1"},
    {27, "0"}, {28, "0"}, {29, "MS Sans Serif"}, {30, "MS Sans Serif"}, {31, "10"}, {32, "10"},
    {33, "0"}, {34, "16777215"}, {35, "MS Sans Serif"}, {36, "10"},
    {37, 1}, {38, "14737632"}, {39, 1}, {40, "14737632"}, {46, 6}, {47, "16777215"}, {49, "0"},
    {51, "1"}, {52, "0"}, {53, "MS Sans Serif"}, {54, "8"}, {55, "1"}, {56, "0"}, {57, "1"},
    {59, "1"}, {60, "2"},
    {61, "1"}, {62, "2410753"}, {63, "0"}, {64, "255"}, {65, "12632256"}, {66, "MS Sans Serif"},
    {67, "10"}, {68, "65280"}, {69, "255"}, {70, "65280"}, {71, "255"}, {72, "1"},
    {73, "2410753"}, {74, "255"}, {75, "1"}, {76, "1"}, {77, "1"}, {78, "65280"}, {79, "255"},
    {80, "16711680"}, {85, "65280"}, {86, "255"}, {87, "65280"}, {88, "255"}, {89, "65280"},
    {90, "16711680"}, {91, "65280"}, {92, "8421504"}, {93, "255"}, {94, "16711680"}, {95, "0"},
    {96, "16711680"}, {100, "1"}, {101, "1"}, {102, "1"}, {103, "1"}, {104, "1"}, {105, "1"},
    {106, "0"}, {107, "0"}, {108, "0"}, {110, "16711680"}, {115, "1"}, {116, "2410753"},
    {117, "16711680"}, {118, "255"}, {119, "16711935"},
};

// Entries that must hold no value at all after a read from an empty store. Together with kDefaults
// this covers 17 to 120 except 42, 45, 48 and 50, so a changed default may mean moving an index
// from one table to the other.
const int kEmptyEntries[] = {17, 25, 26, 41, 43, 44, 58, 81, 82, 83, 84, 97, 98, 99, 109, 111, 112, 113, 114, 120};

TEST_F(ChartTest, DefaultsFromAnEmptyStore) {
  PPV ppv;
  ReadChartDefaultProperties(ppv, *store);
  for (const Expected& e : kDefaults) EXPECT_EQ(ppv[e.index], e.value) << PPVName(e.index);
  EXPECT_TRUE(ppv[PPVShowRadar].IsText());
  // This default depends on the folder the test runs in, so it can't stand in the constant table.
  EXPECT_EQ(ppv[PPVGeneralBackImage], Variant(JoinPath(appFolder, "VQTheme.gif")));
  for (int i : kEmptyEntries) EXPECT_TRUE(ppv[i].IsEmpty()) << i;
  EXPECT_TRUE(reports.empty());
}

// Section and key are written here in other letter case than elsewhere, and the reader must still
// find them.
TEST_F(ChartTest, StoredValuesStayTextAndKeysIgnoreCase) {
  store->SaveSetting("CHTProperties", "RightMargin", "12");
  store->SaveSetting("chtproperties", "GENERALBACKSHOWIMAGE", "1");
  store->SaveSetting("CHTProperties", "LeftScaleForeColor", "255");
  store->SaveSetting("Indicators", "PPVZQOHLCNeutral", "123");
  PPV ppv;
  ReadChartDefaultProperties(ppv, *store);
  EXPECT_EQ(ppv[PPVRightMargin], Variant("12"));
  EXPECT_EQ(ppv[PPVGeneralBackShowImage], Variant("1"));
  EXPECT_EQ(ppv[PPVZQOHLCNeutral], Variant("123"));
  // The pane title colour follows the left scale colour unless stored itself.
  EXPECT_EQ(ppv[PPVIWTitleColor], Variant("255"));
  // The second read goes into the same property set, so the stored colour has to replace the 255
  // left there by the first.
  store->SaveSetting("CHTProperties", "PPVIWTitleColor", "65280");
  ReadChartDefaultProperties(ppv, *store);
  EXPECT_EQ(ppv[PPVIWTitleColor], Variant("65280"));
}

TEST_F(ChartTest, GridSwitchesThatReadAsTrueBecomeTheNumberOne) {
  struct Case {
    const char* stored;
    Variant held;
  };
  // Only the true readings are converted: "-1" and "True" both end as the number 1, while "0" and
  // "False" are kept as the text that was stored.
  const Case cases[] = {{"-1", 1}, {"1", 1}, {"True", 1}, {"0", "0"}, {"False", "False"}};
  for (const Case& c : cases) {
    store->SaveSetting("CHTProperties", "ShowVerticalGrid", c.stored);
    store->SaveSetting("CHTProperties", "ShowHorizontalGrid", c.stored);
    PPV ppv;
    ReadChartDefaultProperties(ppv, *store);
    EXPECT_EQ(ppv[PPVShowVerticalGrid], c.held) << c.stored;
    EXPECT_EQ(ppv[PPVShowHorizontalGrid], c.held) << c.stored;
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(ChartTest, UnreadableGridSwitchIsToldAndTheRestIsStillRead) {
  store->SaveSetting("CHTProperties", "ShowVerticalGrid", "sometimes");
  store->SaveSetting("Indicators", "PPVZQHitsSExitCol", "42");
  std::vector<std::string> told;
  // The handler holds a reference to a local vector, so it has to be taken out again before the
  // test returns.
  AppServices().msgBox = [&](const std::string& prompt, int, const std::string&) {
    told.push_back(prompt);
    return static_cast<int>(vbOK);
  };
  PPV ppv;
  ReadChartDefaultProperties(ppv, *store);
  AppServices().msgBox = nullptr;
  EXPECT_EQ(reports, std::vector<std::string>{});
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("ShowVerticalGrid"), std::string::npos);
  EXPECT_NE(told[0].find("\"sometimes\""), std::string::npos);
  // The unreadable switch ends up on, and the indicator setting shows that reading went on after
  // the message.
  EXPECT_EQ(ppv[PPVShowVerticalGrid], Variant(1));
  EXPECT_EQ(ppv[PPVZQHitsSExitCol], Variant("42"));
}

TEST(PutPPVDecisionTest, OnlyColourAndInclusionSwitchesRecompute) {
  PPV current;
  // The temporary store is empty, so the comparison starts from the defaults.
  ReadChartDefaultProperties(current, MemorySettingsStore());
  struct Case {
    const char* name;
    int index;
    Variant value;
    bool recompute;
  };
  const Case cases[] = {
      {"neutral bar colour", PPVZQOHLCNeutral, "255", true},
      {"squat switch", PPVZQOHLCSquatEnabled, "1", true},
      {"fractal inclusion", PPVZQFInc, "0", true},
      {"confident exit inclusion", PPVZQPLRConfidentExitInc, 1, true},
      {"ladder font", PPVZQCallsFontName, "Arial", false},
      {"volume colour", PPVZQVolColor, "0", false},
      {"same switch as a number", PPVZQShortsInc, 1, false},
      {"same colour with trailing text", PPVZQOHLCBearish, "255 red", false},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case leaves exactly one entry assigned, so the list of changes can
    // hold that index or nothing. "255 red" counts as the same colour as 255: the text after the
    // number makes no difference.
    PPV incoming = current;
    incoming[c.index] = c.value;
    const PutPPVDecision d = DecidePutPPV(current, incoming);
    EXPECT_EQ(d.recomputeSignals, c.recompute) << c.name;
    EXPECT_EQ(d.changed, c.recompute ? std::vector<int>{c.index} : std::vector<int>{}) << c.name;
  }
  // Both the indexes and their order are fixed here: 91 to 95, then 100 to 108. An entry added to
  // the comparison must be added to this list too.
  EXPECT_EQ(PutPPVComparedEntries(), (std::vector<int>{91, 92, 93, 94, 95, 100, 101, 102, 103, 104, 105, 106, 107, 108}));
}

TEST_F(ChartTest, BackgroundPictureDecision) {
  const std::string picture = JoinPath(appFolder, "Theme.GIF");
  // The temporary stream closes at the end of the statement, so the file is on disk before the
  // first case looks for it.
  std::ofstream(picture) << "GIF89a";
  struct Case {
    const char* name;
    Variant show;
    std::string path;
    bool shown;
  };
  const Case cases[] = {
      {"shown, file exists", "1", picture, true},
      {"shown as True, name in another case", "True", JoinPath(appFolder, "theme.gif"), true},
      {"shown, file missing", "1", JoinPath(appFolder, "missing.gif"), false},
      {"not shown", "0", picture, false},
      {"shown, a folder", "1", appFolder, false},
  };
  for (const Case& c : cases) {
    PPV ppv;
    ppv[PPVGeneralBackShowImage] = c.show;
    ppv[PPVGeneralBackImage] = c.path;
    const BackgroundPicture b = DecideBackgroundPicture(ppv);
    EXPECT_EQ(b.show, c.shown) << c.name;
    if (c.shown) {
      // The path comes back as the file is spelt on disk: asking for "theme.gif" must give
      // "Theme.GIF".
      EXPECT_EQ(b.path, picture) << c.name;
    }
  }
}

TEST_F(ChartTest, SavedLayoutKeys) {
  PaneTable panes;
  panes.OpenDefaultInnerWindows(*store, 6);
  panes.IWVisible[3] = 0;
  panes.IWHeight[1] = 0.55f;  // the visible shares still sum to 1
  // Slot 0 is a filler because panes count from 1; slots 1 and 2 are swapped to give an order that
  // differs from plain counting.
  panes.IWDisplayOrder = {0, 2, 1, 3, 4, 5, 6};
  PPV ppv;
  ppv[PPVInnerWindowCount] = 6;
  ppv[PPVShowRadar] = "True";
  SaveCHTProperties(ppv, panes, *store);
  EXPECT_EQ(store->GetSetting("CHTProperties", "CHTInnerWindowCount"), "6");
  // Pane numbers are padded to three digits in the keys, so pane 3 is saved under "003".
  EXPECT_EQ(store->GetSetting("CHTProperties", "IWVisible003"), "0");
  EXPECT_EQ(store->GetSetting("CHTProperties", "IWVisible001"), "-1");
  // The float must be saved in its short form, without the extra digits that widening 0.55f to a
  // double would show.
  EXPECT_EQ(store->GetSetting("CHTProperties", "IWHeight001"), "0.55");
  EXPECT_EQ(store->GetSetting("CHTProperties", "IWHeight005"), "0.15");
  EXPECT_EQ(store->GetSetting("CHTProperties", "IWDisplayOrder001"), "2");
  EXPECT_EQ(store->GetSetting("CHTProperties", "ShowRadar"), "True");

  // A new chart lays itself out from what was saved.
  PaneTable next;
  // The second table has had no edits, so the hidden pane, the height and the order can only come
  // from the store.
  next.OpenDefaultInnerWindows(*store, 6);
  EXPECT_EQ(next.IWVisible[3], 0);
  EXPECT_FLOAT_EQ(next.IWHeight[1], 0.55f);
  EXPECT_EQ(next.IWDisplayOrder[1], 2);
}

TEST_F(ChartTest, WindowStateSetting) {
  struct Case {
    const char* stored;  // nullptr: absent
    WindowState state;
  };
  // A stored "1", the minimised state, opens maximised, as does a missing setting; numbers out of
  // range and text give a normal window.
  const Case cases[] = {{nullptr, WindowState::Maximised}, {"2", WindowState::Maximised}, {"0", WindowState::Normal},
                        {"1", WindowState::Maximised}, {"5", WindowState::Normal}, {"x", WindowState::Normal}};
  for (const Case& c : cases) {
    // Nothing is removed between cases, so the absent case has to come first.
    if (c.stored) store->SaveSetting("CHTProperties", "Windowstate", c.stored);
    EXPECT_EQ(ReadWindowStateSetting(*store), c.state) << (c.stored ? c.stored : "absent");
  }
}

}  // namespace
}  // namespace vantaro
