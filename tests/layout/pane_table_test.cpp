/*
 * Checks how a pane table loads its layout from a settings store, which stored values it replaces
 * and what it writes back. The fixture tests store settings as text, call OpenDefaultInnerWindows
 * on a fresh table and compare its share, order and visibility vectors, whose entries count from
 * 1. Errors reported during a load collect in the fixture, so a test can tell a quiet repair from
 * a reported failure. The last three tests need no stored layout and cover the titles, a reset and
 * the text form of a share.
 */
#include "layout/core/pane_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/services.h"

namespace vantaro {
namespace {

class PaneTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppServices().reportUnexpectedError = [this](const std::string& where, int number, const std::string&) {
      reports.push_back(where + " " + std::to_string(number));
    };
  }
  // The hook is global and captures this fixture, so it must go before the fixture does; a later
  // report would otherwise write into a destroyed vector.
  void TearDown() override { AppServices().reportUnexpectedError = nullptr; }

  // Stores a complete layout for six panes. The keys count from 1 and the vectors from 0, so pane
  // i takes element i - 1, and each vector must hold at least six texts because the indexing is
  // unchecked.
  void StoreLayout(const std::vector<std::string>& heights, const std::vector<std::string>& orders,
                   const std::vector<std::string>& visible, const std::string& count = "6") {
    store.SaveSetting(kLayoutSection, "CHTInnerWindowCount", count);
    for (int i = 1; i <= 6; ++i) {
      store.SaveSetting(kLayoutSection, LayoutKey("IWHeight", i), heights[static_cast<size_t>(i - 1)]);
      store.SaveSetting(kLayoutSection, LayoutKey("IWDisplayOrder", i), orders[static_cast<size_t>(i - 1)]);
      store.SaveSetting(kLayoutSection, LayoutKey("IWVisible", i), visible[static_cast<size_t>(i - 1)]);
    }
  }

  MemorySettingsStore store;
  PaneTable panes;
  std::vector<std::string> reports;
};

const std::vector<std::string> kDefaultOrder = {"1", "2", "3", "4", "5", "6"};
// Visibility is stored as -1 for a shown pane and 0 for a hidden one.
const std::vector<std::string> kAllVisible = {"-1", "-1", "-1", "-1", "-1", "-1"};
// The built-in shares fill the stack exactly: 0.45 + 3 * 0.1 + 0.15 + 0.1 = 1.
const std::vector<float> kDefaultShares = {0.45f, 0.1f, 0.1f, 0.1f, 0.15f, 0.1f};

void ExpectShares(const PaneTable& p, const std::vector<float>& shares) {
  for (int k = 1; k <= 6; ++k) EXPECT_FLOAT_EQ(p.IWHeight[static_cast<size_t>(k)], shares[static_cast<size_t>(k - 1)]) << "kind " << k;
}

TEST_F(PaneTableTest, EmptyStoreGivesBuiltInLayoutAndWritesItBack) {
  panes.OpenDefaultInnerWindows(store, 6);
  ExpectShares(panes, kDefaultShares);
  EXPECT_EQ(panes.countVisibleIW(), 6);
  EXPECT_EQ(panes.IWDisplayOrder, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(panes.PanesLoaded);
  EXPECT_EQ(store.GetSetting(kLayoutSection, "CHTInnerWindowCount"), "6");
  // The text is the short decimal form of the float; widened to double, 0.45f would print as
  // 0.44999998...
  EXPECT_EQ(store.GetSetting(kLayoutSection, "IWHeight001"), "0.45");
  EXPECT_EQ(store.GetSetting(kLayoutSection, "IWHeight005"), "0.15");
  EXPECT_EQ(store.GetSetting(kLayoutSection, "IWDisplayOrder006"), "6");
  EXPECT_EQ(store.GetSetting(kLayoutSection, "IWVisible003"), "-1");

  // The next chart reads the written layout back.
  PaneTable next;
  next.OpenDefaultInnerWindows(store, 6);
  ExpectShares(next, kDefaultShares);
  EXPECT_TRUE(reports.empty());
}

TEST_F(PaneTableTest, CountOtherThanSixIgnoresAndOverwritesStoredKeys) {
  // These shares sum to 1 and the order names each pane once, so the count of 5 is the only reason
  // for the defaults to come back.
  StoreLayout({"0.5", "0.5", "0", "0", "0", "0"}, {"6", "5", "4", "3", "2", "1"}, kAllVisible, "5");
  panes.OpenDefaultInnerWindows(store, 6);
  ExpectShares(panes, kDefaultShares);
  EXPECT_EQ(panes.IWDisplayOrder[1], 1);
  EXPECT_EQ(store.GetSetting(kLayoutSection, "IWDisplayOrder001"), "1");
  EXPECT_EQ(store.GetSetting(kLayoutSection, "IWHeight001"), "0.45");
  EXPECT_EQ(store.GetSetting(kLayoutSection, "CHTInnerWindowCount"), "6");
}

TEST_F(PaneTableTest, VisibleShareSumRepairs) {
  struct Case {
    const char* lastShare;  // share of the EO pane; the others hold 0.45, 0.1, 0.1, 0.1, 0.15
    bool kept;
  };
  // The other five shares make 0.9, so the sums are 0.97, 0.99, 1.01 and 1.03. Being off by 0.01
  // is tolerated, being off by 0.03 is not.
  const Case cases[] = {{"0.07", false}, {"0.09", true}, {"0.11", true}, {"0.13", false}};
  for (const Case& c : cases) {
    StoreLayout({"0.45", "0.1", "0.1", "0.1", "0.15", c.lastShare}, {"2", "1", "3", "4", "5", "6"}, kAllVisible);
    PaneTable p;
    p.OpenDefaultInnerWindows(store, 6);
    if (c.kept) {
      EXPECT_FLOAT_EQ(p.IWHeight[1], 0.45f) << c.lastShare;
      EXPECT_FLOAT_EQ(p.IWHeight[6], std::stof(c.lastShare)) << c.lastShare;
    } else {
      // A wrong sum leads to equal shares of 1/6, not to the built-in 0.45 and its companions.
      for (int k = 1; k <= 6; ++k) EXPECT_FLOAT_EQ(p.IWHeight[static_cast<size_t>(k)], 1.0f / 6) << c.lastShare;
      EXPECT_EQ(p.countVisibleIW(), 6);
    }
    // A valid stored order stays in force either way.
    EXPECT_EQ(p.IWDisplayOrder[1], 2) << c.lastShare;
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(PaneTableTest, HiddenShareDoesNotCountAndAllHiddenBecomesAllVisible) {
  // Pane 6 hidden with a huge share: the visible ones sum to 0.9 + 0.1 = 1.
  StoreLayout({"0.55", "0.1", "0.1", "0.1", "0.15", "5"}, kDefaultOrder, {"-1", "-1", "-1", "-1", "-1", "0"});
  panes.OpenDefaultInnerWindows(store, 6);
  // The hidden share stays as stored. Had it been counted, the sum would be 6 and the shares would
  // have been evened out.
  EXPECT_FLOAT_EQ(panes.IWHeight[6], 5.0f);
  EXPECT_EQ(panes.IWVisible[6], 0);
  EXPECT_EQ(panes.countVisibleIW(), 5);

  // All six shares add up to 1, but the visible ones add up to 0, so pane 1 ends with 1/6 instead
  // of its stored 0.45.
  StoreLayout({"0.45", "0.1", "0.1", "0.1", "0.15", "0.1"}, kDefaultOrder, {"0", "0", "0", "0", "0", "0"});
  PaneTable hidden;
  hidden.OpenDefaultInnerWindows(store, 6);
  EXPECT_EQ(hidden.countVisibleIW(), 6);
  EXPECT_FLOAT_EQ(hidden.IWHeight[1], 1.0f / 6);
}

TEST_F(PaneTableTest, OrderOutOfRangeOrRepeatedIsReset) {
  // One entry is bad in each: 0 lies below the range, 7 above it, and the second 1 leaves pane 2
  // without a place.
  const std::vector<std::vector<std::string>> bad = {
      {"0", "2", "3", "4", "5", "6"}, {"1", "2", "3", "4", "5", "7"}, {"1", "1", "3", "4", "5", "6"}};
  for (const auto& order : bad) {
    // The shares sum to 1, which keeps the share repair out of the way and lets 0.3 survive.
    StoreLayout({"0.3", "0.2", "0.1", "0.1", "0.2", "0.1"}, order, kAllVisible);
    PaneTable p;
    p.OpenDefaultInnerWindows(store, 6);
    EXPECT_EQ(p.IWDisplayOrder, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6})) << order[0] << order[1] << order[5];
    // Shares and visibility stay as read.
    EXPECT_FLOAT_EQ(p.IWHeight[1], 0.3f);
  }
}

TEST_F(PaneTableTest, UnreadableStoredValueIsToldAndTheRepairsStillRun) {
  StoreLayout({"0.45", "0.1", "0.1", "0.1", "0.15", "0.1"}, {"9", "2", "3", "4", "5", "6"},
              {"x", "-1", "-1", "-1", "-1", "-1"});
  int told = 0;
  // The comma operator counts the message and then answers OK. The lambda refers to the local
  // counter, so the hook is cleared right after the load.
  AppServices().msgBox = [&](const std::string&, int, const std::string&) { return ++told, static_cast<int>(vbOK); };
  panes.OpenDefaultInnerWindows(store, 6);
  AppServices().msgBox = nullptr;
  EXPECT_EQ(reports, std::vector<std::string>{});
  EXPECT_EQ(told, 1);
  EXPECT_EQ(panes.IWVisible[1], -1);  // the damaged value's default
  // The order 9 read before the failure would name a pane that does not exist.
  EXPECT_EQ(panes.IWDisplayOrder[1], 1);
  EXPECT_TRUE(panes.PanesLoaded);
}

TEST(PaneKinds, TitlesAndCount) {
  EXPECT_EQ(GetInnerWindowKinds(), 6);
  // Kinds 0 and 7 lie just outside the range and give an empty title rather than an error; kind 1
  // is valid and has an empty title too.
  const std::pair<int, const char*> titles[] = {{0, ""}, {1, ""}, {2, "Vol"}, {3, "AO"}, {4, "AC"}, {5, "Gator"}, {6, "EO"}, {7, ""}};
  for (const auto& [kind, title] : titles) EXPECT_EQ(GetInnerWindowTitle(kind), title) << kind;
}

TEST(PaneKinds, ResetKeepsOrderAndCountsVisible) {
  MemorySettingsStore store;
  PaneTable p;
  p.OpenDefaultInnerWindows(store, 6);
  p.IWDisplayOrder = {0, 6, 5, 4, 3, 2, 1};
  // Hidden directly in the table, since a load would already have turned an all-hidden layout into
  // an all-visible one.
  p.IWVisible = {0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(p.countVisibleIW(), 0);
  p.ResetInnerWindowLayout();
  EXPECT_EQ(p.countVisibleIW(), 6);
  EXPECT_EQ(p.IWDisplayOrder[1], 6);
}

TEST(FormatShareTest, SinglePrecisionText) {
  EXPECT_EQ(FormatShare(0.45f), "0.45");
  EXPECT_EQ(FormatShare(0.1f), "0.1");
  // A share that does not end is rounded to seven significant digits, and a whole one has no
  // decimal point.
  EXPECT_EQ(FormatShare(1.0f / 6), "0.1666667");
  EXPECT_EQ(FormatShare(1.0f), "1");
}

}  // namespace
}  // namespace vantaro
