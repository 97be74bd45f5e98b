// TeleChart 2000 version 4 through a fake automation object: creation, the file list with its
// notice, and the reader.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/settings.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "data/load_routines.h"
#include "data/source_table.h"
#include "data/tc2000_object.h"
#include "readers2_support.h"

namespace vantaro {
namespace {

using namespace LoadRoutines;
using testing::IsEmptySeries;

// Aggregates are filled by position, so the field order matters to the tests. The date is a whole
// number written year, month, day: 19981231 has to come out of the reader as DateSerial(1998, 12,
// 31).
struct FakeBar {
  int32_t date;
  float o, h, l, c;
  int32_t v;
};

// Stands in for the outside product's object: symbols with ids, names and categories, and
// bars newest first. Records what it was asked for.
class FakeTC2000 : public TC2000ObjectPort {
 public:
  struct Symbol {
    std::string symbol;
    int32_t id;
    std::string name;
    int32_t category;
  };
  std::vector<Symbol> symbols;
  std::vector<FakeBar> newestFirst;
  // -1 means that no prices have been asked for yet, so it cannot be mistaken for a real request,
  // not even one for 0 bars.
  int32_t askedId = -1, askedBars = -1;
  // Counts name lookups so that a notice callback can tell whether the filling of rows has begun.
  int nameCalls = 0;
  bool failPrices = false;

  // Both arrays begin with a filler element, so the first real symbol sits at index 1 and the two
  // stay in step. A caller that started at 0 would list a blank symbol with id 0.
  void GetSymbols(std::vector<std::string>& s, std::vector<int32_t>& ids) override {
    s.assign(1, "");
    ids.assign(1, 0);
    for (const auto& x : symbols) {
      s.push_back(x.symbol);
      ids.push_back(x.id);
    }
  }
  std::string CompanyName(int32_t& id) override {
    ++nameCalls;
    for (const auto& x : symbols)
      if (x.id == id) return x.name;
    return "";
  }
  int32_t Category(int32_t& id) override {
    for (const auto& x : symbols)
      if (x.id == id) return x.category;
    return 0;
  }
  // Hands back every stored bar whatever count was asked for; the count is just recorded. Like the
  // symbol arrays, all six arrays carry a filler at index 0.
  void GetPrices(int32_t id, std::vector<float>& o, std::vector<float>& h, std::vector<float>& l,
                 std::vector<float>& c, std::vector<int32_t>& v, std::vector<int32_t>& d, int32_t bars) override {
    askedId = id;
    askedBars = bars;
    // Raised after the request is recorded and before the output arrays are touched, so the caller
    // gets nothing usable from a failed call.
    if (failPrices) RaiseError(kErrDeviceIO);
    o.assign(1, 0);
    h.assign(1, 0);
    l.assign(1, 0);
    c.assign(1, 0);
    v.assign(1, 0);
    d.assign(1, 0);
    for (const auto& b : newestFirst) {
      o.push_back(b.o);
      h.push_back(b.h);
      l.push_back(b.l);
      c.push_back(b.c);
      v.push_back(b.v);
      d.push_back(b.date);
    }
  }
};

// Installs the fake through the factory hook and keeps a raw pointer to it, so a test can change
// symbols and bars after ownership has passed on. That pointer is valid just as long as the
// created object lives.
class TC2000v4Test : public ::testing::Test {
 protected:
  void SetUp() override {
    auto fake = std::make_unique<FakeTC2000>();
    object = fake.get();
    // A lambda that captured the unique_ptr itself could not be copied, so the pointer sits in a
    // shared holder. The factory can give the fake away once; after the move the holder is empty
    // and a further call returns null.
    auto holder = std::make_shared<std::unique_ptr<FakeTC2000>>(std::move(fake));
    SetTC2000ObjectFactory([holder](const std::string& id) -> std::unique_ptr<TC2000ObjectPort> {
      if (id != "TC2000Dev.cTC2000" || !*holder) return nullptr;
      return std::move(*holder);
    });
    ASSERT_TRUE(CreateTC2000Object());
    SetTC2000Notice([this] {
      ++notices;
      return tickBox;
    });
  }
  // The notice callback captures this fixture, so it has to be removed before the fixture is
  // destroyed. The factory is cleared as well, so that later tests do not inherit it.
  void TearDown() override {
    ResetTC2000ObjectForTests();
    SetTC2000ObjectFactory(nullptr);
    SetTC2000Notice(nullptr);
  }
  FileList List(int32_t& count) {
    // The folder is passed without its last character, the separator. GetDirTC2000 takes it by
    // reference and is expected to put the separator back, which the comparison below checks.
    std::string folder = dir.path().substr(0, dir.path().size() - 1);
    FileList list;
    builtBeforeNotice = -1;
    GetDirTC2000(folder, list, count);
    EXPECT_EQ(folder, dir.path());
    return list;
  }
  PPV Request(double loadPeriods, const char* period, double periods) {
    PPV p;
    p[PPVFormat] = "TC4";
    p[PPVSecurity] = "ACME CORP";
    p[PPVSymbol] = "ACME";
    // The id is given as text, as a list row carries it, and the reader has to turn it into the
    // number 42 for the object.
    p[PPVRL] = "42";
    p[PPVLoadPeriods] = loadPeriods;
    p[PPVTimePeriod] = period;
    p[PPVNumberofPeriods] = periods;
    return p;
  }
  // Appends, so a test that needs an exact total clears the list first. The blanks around each
  // symbol are there for the list to trim, and the ids start at 1001.
  void Symbols(int n) {
    for (int i = 1; i <= n; ++i) object->symbols.push_back({" s" + std::to_string(i) + " ", 1000 + i, "Name " + std::to_string(i), 1});
  }

  testing::Recorder rec;
  testing::TempFolder dir;
  FakeTC2000* object = nullptr;
  int notices = 0;
  bool tickBox = false;
  int builtBeforeNotice = -1;
};

TEST(TC2000v4Absent, WithoutTheObjectCreationFailsAndTheListReportsTheMissingObject) {
  testing::Recorder rec;
  ResetTC2000ObjectForTests();
  EXPECT_FALSE(CreateTC2000Object());
  EXPECT_EQ(TC2000Object(), nullptr);
  std::string folder = "/nowhere";
  FileList list;
  // Starts at 7 so that the later 0 proves the count was written and not merely left alone.
  int32_t count = 7;
  GetDirTC2000(folder, list, count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(list.RowCount(), 0);
  ASSERT_EQ(rec.errors.size(), 1u);
  EXPECT_EQ(rec.errors[0].where, "LoadWindow: GetDirTC2000");
  PPV p;
  p[PPVRL] = 1;
  PriceSeries s;
  // The series starts with bars in it, so an empty result shows that the failed load cleared it.
  s.Resize(3);
  LoadFileTC2000v4(p, s, 0);
  EXPECT_TRUE(IsEmptySeries(s));
  EXPECT_EQ(rec.errors.back().where, "LoadWindow: LoadFileTC2000v4");
}

TEST_F(TC2000v4Test, ListRowsCarryNameCategorySymbolFolderTagAndId) {
  object->symbols = {{" ibm ", 7, "International Business Machines", 1},
                     {"spx", 8, "S&P 500", 2},
                     {"adv", 9, "Advancing issues", 3},
                     {"grp", 10, "Group", 4},
                     {"odd", 11, "Odd one", 5}};
  int32_t count = -1;
  FileList list = List(count);
  ASSERT_EQ(count, 5);
  ASSERT_EQ(list.RowCount(), 5);
  // Columns used here: 1 name, 2 category, 4 symbol, 7 folder, 8 format tag, 10 id. Columns 5 and
  // 9 stay blank, as no dates or file name belong to these rows. The symbol " ibm " is trimmed and
  // put in capitals.
  const FileListRow& r = list.Row(1);
  EXPECT_EQ(r[1], "International Business Machines");
  EXPECT_EQ(r[2], "Stock");
  EXPECT_EQ(r[4], "IBM");
  EXPECT_EQ(r[7], dir.path() + "...");
  EXPECT_EQ(r[8], "TC4");
  EXPECT_EQ(r[10], "7");
  EXPECT_EQ(r[5], "");
  EXPECT_EQ(r[9], "");
  // Categories 1 to 4 have a text; 5 stands for an unknown number, which gives a blank and still
  // keeps its row.
  const char* categories[] = {"Stock", "Index", "Market Indicator", "Industry Group Average", ""};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(list.Row(i)[2], categories[i - 1]) << i;
  EXPECT_EQ(rec.progressValues.back(), 0);
  EXPECT_EQ(notices, 0);
}

TEST_F(TC2000v4Test, NoticeOnlyAbove500SymbolsAndNotAgainOnceTicked) {
  struct Case {
    int symbols;
    bool tick;
    // Each case lists twice. Unticked, 501 symbols give a notice each time, so 2; ticked, the
    // first notice stores the choice and the second list stays quiet, so 1. Exactly 500 gives
    // none.
    int noticesAfterTwoLists;
  } cases[] = {{500, false, 0}, {501, false, 2}, {501, true, 1}};
  for (const auto& c : cases) {
    // A new store for each case keeps a tick saved by one case from silencing the next.
    SetSettings(std::make_unique<MemorySettingsStore>());
    object->symbols.clear();
    Symbols(c.symbols);
    notices = 0;
    tickBox = c.tick;
    int32_t count = 0;
    List(count);
    EXPECT_EQ(count, c.symbols);
    List(count);
    EXPECT_EQ(notices, c.noticesAfterTwoLists) << c.symbols << " " << c.tick;
  }
  // The ticked box is stored as "1" under File/tc2000v4 whatever the letter case.
  EXPECT_EQ(Settings().GetSetting("File", "tc2000v4", "0"), "1");
  // With the stored choice gone the notice has to come back. The 501 symbols and the ticked box
  // are still those of the last case.
  Settings().DeleteSection("File");
  int32_t count = 0;
  notices = 0;
  List(count);
  EXPECT_EQ(notices, 1);
}

TEST_F(TC2000v4Test, NoticeComesBeforeTheRowsAreFilled) {
  Symbols(501);
  SetTC2000Notice([this] {
    // Three outcomes stay apart: 1 when no name has been looked up yet, -1 when rows were already
    // being filled, and 0 when the notice did not appear.
    notices = object->nameCalls == 0 ? 1 : -1;
    return false;
  });
  int32_t count = 0;
  List(count);
  EXPECT_EQ(notices, 1);
}

TEST_F(TC2000v4Test, DefaultNoticeIsAMessageBox) {
  SetTC2000Notice(nullptr);
  Symbols(501);
  int32_t count = 0;
  List(count);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_NE(rec.messages[0].find("large number of TC2000 V4 file names"), std::string::npos);
}

TEST_F(TC2000v4Test, BarsAskedForByPeriodAndCount) {
  struct Case {
    double loadPeriods;
    const char* period;
    double periods;
    // Zero load periods ask for 100000 bars, and the intraday codes n and h ask for 0. Five
    // periods of 2 days count as 10 days and ask for 19. A quarter asks for three times the 250 of
    // a month, a year for twelve times, and the capital Q is accepted.
    int32_t wanted;
  } cases[] = {
      {10, "w", 1, 95},  {0, "d", 1, 100000}, {5, "d", 2, 19},     {1, "m", 1, 250},
      {1, "Q", 1, 750},  {1, "yyyy", 1, 3000}, {10, "n", 1, 0},     {10, "h", 5, 0},
  };
  for (const auto& c : cases) {
    PPV p = Request(c.loadPeriods, c.period, c.periods);
    PriceSeries s;
    LoadFileTC2000v4(p, s, 0);
    EXPECT_EQ(object->askedBars, c.wanted) << c.loadPeriods << c.period;
    EXPECT_EQ(object->askedId, 42);
  }
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(TC2000v4Test, ReaderTurnsNewestFirstIntoOldestFirstWithScaledPrices) {
  // Prices are scaled by 10000, so 11.25 becomes 112500. The second bar here is the older one and
  // must land at index 1, while index 0 stays a zero filler.
  object->newestFirst = {{19990104, 13.f, 14.f, 12.f, 12.5f, 1000000}, {19981231, 11.25f, 12.f, 11.f, 11.5f, 300}};
  PPV p = Request(0, "d", 1);
  PriceSeries s;
  LoadFileTC2000v4(p, s, 1);
  ASSERT_EQ(s.BarCount(), 2);
  EXPECT_EQ(s.D[0], 0);
  EXPECT_EQ(s.D[1], DateSerial(1998, 12, 31));
  EXPECT_EQ(s.D[2], DateSerial(1999, 1, 4));
  EXPECT_EQ(s.O[1], 112500);
  EXPECT_EQ(s.C[1], 115000);
  EXPECT_EQ(s.C[2], 125000);
  EXPECT_EQ(s.V[2], 1000000);
  EXPECT_EQ(rec.progressMax, std::vector<int32_t>{2});
  // Progress starts at 0, moves once for each bar and goes back to 0 at the end.
  EXPECT_EQ(rec.progressValues, (std::vector<int32_t>{0, 1, 2, 0}));
}

TEST_F(TC2000v4Test, FailuresAndAbortLeaveTheEmptySeries) {
  struct Case {
    const char* what;
    FakeBar bar;
    bool failCall;
    int abortAfter;
    int error;
  } cases[] = {
      {"price past the scale (refused by name)", {20000103, 300000.f, 1, 1, 1, 1}, false, 0, 0},
      {"object call fails", {20000103, 1, 1, 1, 1, 1}, true, 0, kErrDeviceIO},
      {"abort while converting", {20000103, 1, 1, 1, 1, 1}, false, 1, 0},
  };
  for (const auto& c : cases) {
    rec.errors.clear();
    rec.messages.clear();
    rec.events = 0;
    rec.abortAfterEvents = c.abortAfter;
    // The abort flag is global and would otherwise carry over from one case to the next, as would
    // the event count reset above.
    LoadAbort = false;
    object->failPrices = c.failCall;
    object->newestFirst = {c.bar, c.bar};
    PPV p = Request(0, "d", 1);
    PriceSeries s;
    s.Resize(4);
    LoadFileTC2000v4(p, s, 0);
    EXPECT_TRUE(IsEmptySeries(s)) << c.what;
    if (c.error) {
      ASSERT_EQ(rec.errors.size(), 1u) << c.what;
      EXPECT_EQ(rec.errors[0].where, "LoadWindow: LoadFileTC2000v4");
      EXPECT_EQ(rec.errors[0].number, c.error);
    } else {
      EXPECT_TRUE(rec.errors.empty()) << c.what;
      EXPECT_EQ(rec.messages.size(), c.abortAfter ? 0u : 1u) << c.what;
      // No file holds these bars: the message names the security.
      if (!c.abortAfter && !rec.messages.empty()) {
        EXPECT_EQ(rec.messages[0], "ACME CORP holds prices of 214,748.36 or more (or -214,748.36 or less), which cannot be charted.");
      }
    }
  }
}

TEST_F(TC2000v4Test, ProbeNeedsTheFlagAndTheProgramFile) {
  fixtures::WriteBytes(dir.File("TC2000.EXE"), {1});
  std::string folder = dir.path();
  // The program file is in place for both checks, so the changed answer comes from the flag alone.
  // The flag is global, hence the reset at the end.
  TC2000Available = false;
  EXPECT_FALSE(ExistTC2000v4(folder));
  TC2000Available = true;
  EXPECT_TRUE(ExistTC2000v4(folder));
  TC2000Available = false;
}

}  // namespace
}  // namespace vantaro
