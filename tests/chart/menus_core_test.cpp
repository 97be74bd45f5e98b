// Window-free parts of the chart's menus: reload window placement, export texts, the
// colour-scheme file and the per-security settings.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "chart/core/colour_scheme.h"
#include "chart/core/export_text.h"
#include "chart/core/reload_plan.h"
#include "chart/core/security_settings.h"
#include "common/vb.h"

namespace vantaro {
namespace {

// Keeps empty pieces, so text that ends in the separator yields a trailing "". The line counts
// below rely on this: ten bars under a header split into 12 pieces. The separator must not be
// empty, or the search would never advance.
std::vector<std::string> Split(const std::string& text, const std::string& sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(sep, start);
    out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + sep.size();
  }
}

// Daily bars on consecutive days from 1 Mar 2020, prices 100 + i (times the divisor 100).
PriceSeries Days(int32_t n, double firstDay = DateSerial(2020, 3, 1)) {
  // Bars count from 1. Slot 0 gets the day before firstDay and no prices of its own. Bar 8, for
  // instance, is dated 8 March with open 10800, high 10950, low 10750, close 10825 and volume
  // 1008. Every bar differs from its neighbours, so an off-by-one index shows up in the expected
  // values.
  PriceSeries s;
  s.Resize(n);
  for (int32_t i = 0; i <= n; ++i) s.D[static_cast<size_t>(i)] = firstDay + i - 1;
  for (int32_t i = 1; i <= n; ++i) {
    const auto k = static_cast<size_t>(i);
    s.O[k] = 10000 + i * 100;
    s.H[k] = s.O[k] + 150;
    s.L[k] = s.O[k] - 50;
    s.C[k] = s.O[k] + 25;
    s.V[k] = 1000 + i;
  }
  return s;
}

// The letter does not depend on the table lookup: "y" and "x" have no index (-1) yet still give
// their upper-case letter. Codes match in either case, as "H" shows.
TEST(PeriodTable, CodesCaptionsAndLetters) {
  struct Case {
    std::string code;
    int index;
    std::string letter;
  };
  for (const Case& c : {Case{"n", 0, "N"}, Case{"H", 1, "H"}, Case{"d", 2, "D"}, Case{"w", 3, "W"}, Case{"m", 4, "M"},
                        Case{"q", 5, "Q"}, Case{"yyyy", 6, "Y"}, Case{"y", -1, "Y"}, Case{"x", -1, "X"}}) {
    EXPECT_EQ(reload::PeriodIndexOf(c.code), c.index) << c.code;
    EXPECT_EQ(reload::PeriodLetter(c.code), c.letter) << c.code;
  }
}

// The visible window is carried across a reload as dates, not bar numbers, since the new series
// may start elsewhere or have another length.
TEST(ReloadWindow, KeepsTheVisibleBarsByTheirDates) {
  struct Case {
    const char* what;
    int32_t oldCount, z1, z2;
    int32_t newCount;
    double newFirstDay;  // offset in days of the new series' first bar from the old one's
    int32_t wantStart, wantEnd;
  };
  // Worked example, second row: old bar 20 lies 19 days after the old start. New bar i lies 5 + i
  // - 1 days after it, so the same date is bar 15, and old bar 60 becomes 55. The other rows are
  // the edges, where a plain date match does not decide the result.
  const Case cases[] = {
      {"same bars, middle window", 100, 20, 60, 100, 0, 20, 60},
      {"new bars start 5 days later", 100, 20, 60, 100, 5, 15, 55},
      {"window within the last 10 bars is searched from bar 1", 100, 91, 95, 100, 0, 1, 95},
      {"an end found at M-1 gives M", 100, 20, 99, 100, 0, 20, 100},
      {"window at bar 1 stays at bar 1", 100, 1, 60, 100, 10, 1, 50},
      {"window at the last bar follows new bars", 100, 20, 100, 120, 0, 20, 120},
      {"start date reached only at M-1 gives everything", 100, 50, 70, 51, -1, 1, 51},
      {"start date never reached gives everything", 100, 50, 70, 30, 0, 1, 30},
      {"end date beyond the new bars ends at M", 100, 20, 90, 60, 0, 20, 60},
  };
  for (const Case& c : cases) {
    PPV ppv;
    ppv[PPVZoomStart] = c.z1;
    ppv[PPVZoomEnd] = c.z2;
    const reload::WindowDates w = reload::TakeWindowDates(ppv, Days(c.oldCount));
    const reload::NewWindow got = reload::PlaceWindow(w, Days(c.newCount, DateSerial(2020, 3, 1) + c.newFirstDay));
    EXPECT_EQ(got.zoomStart, c.wantStart) << c.what;
    EXPECT_EQ(got.zoomEnd, c.wantEnd) << c.what;
  }
}

// Either field is enough on its own: a file rewritten at the same length is caught by its date,
// and one with an unchanged date by its length.
TEST(ReloadWindow, WatchSeesAChangedDateOrLength) {
  const reload::FileState rec{100, 45000.5};
  EXPECT_FALSE(reload::SourceFileChanged(rec, {100, 45000.5}));
  EXPECT_TRUE(reload::SourceFileChanged(rec, {101, 45000.5}));
  EXPECT_TRUE(reload::SourceFileChanged(rec, {100, 45000.6}));
}

// A dot counts as an extension only near the end of the name: ".txt" is kept, while ".backup" is
// too long and gets .csv appended. Surrounding blanks are trimmed first.
TEST(ExportText, FileNamesGetCsvWhenTheirEndHoldsNoDot) {
  struct Case {
    const char* chosen;
    const char* want;
  };
  for (const Case& c : {Case{"prices", "prices.csv"}, Case{"prices.txt", "prices.txt"},
                        Case{"prices.backup", "prices.backup.csv"}, Case{"a.b", "a.b"}, Case{"  /tmp/x  ", "/tmp/x.csv"}})
    EXPECT_EQ(chartexport::ExportFileName(c.chosen), c.want) << c.chosen;
}

// The single is widened before it is divided, so 0.1f shows its real value to 15 significant
// digits. A zero divisor gives "0", not an infinity.
TEST(ExportText, QuotientsCarryTheSinglePrecisionValue) {
  EXPECT_EQ(chartexport::QuotientText(0.1f, 1), "0.100000001490116");
  EXPECT_EQ(chartexport::QuotientText(0.0f, 100), "0");
  EXPECT_EQ(chartexport::QuotientText(-250.0f, 100), "-2.5");
  EXPECT_EQ(chartexport::QuotientText(12.0f, 0), "0");
}

// The inputs hold pointers to this object's own members, so a copy would still point at the
// original. Member order matters too: AC and fracDn are initialised from the vectors declared just
// before them.
struct ExportFixture {
  PPV ppv;
  PriceSeries bars = Days(10);
  std::vector<float> AO = std::vector<float>(11, 0.0f), AC = AO, BL = std::vector<float>(19, 0.0f);
  std::vector<int32_t> fracUp = std::vector<int32_t>(6, 0), fracDn = fracUp;  // bars 1..5 only
  SignalTable table{10};
  chartexport::ExportInputs in;
  ExportFixture() {
    ppv[PPVPriceDivisor] = 100;
    ppv[PPVNonDecimal] = 0;
    AO[8] = 125.0f;
    BL[8] = 10850.0f;
    fracUp[3] = 1;
    // Signal columns do not map to export fields by one fixed offset: column 10 comes out as field
    // 15, column 23 as field 26.
    table.at(8, 10) = 10900;  // fractal buy
    table.at(8, 23) = 10700;  // short exit
    in.ppv = &ppv;
    in.bars = &bars;
    in.AO = &AO;
    in.AC = &AC;
    in.BLShort = &BL;
    in.BLMedium = &BL;
    in.BLLong = &BL;
    in.AligUp = &BL;
    in.AligDn = &BL;
    in.FracUp = &fracUp;
    in.FracDn = &fracDn;
    in.signalTable = &table;
  }
};

TEST(ExportText, HeaderAndTwentySevenFieldsPerBar) {
  ExportFixture f;
  const std::vector<std::string> lines = Split(chartexport::ExportText(f.in), "\r\n");
  // An ASSERT, because the indexing below would run past the vector if lines were lacking.
  ASSERT_EQ(lines.size(), 12u);  // header, 10 bars, the empty rest after the last line end
  EXPECT_EQ(lines.back(), "");
  // The header separates its names with a comma and a blank, the bars with a comma alone.
  EXPECT_EQ(Split(lines[0], ", ").size(), 27u);
  EXPECT_EQ(lines[0].substr(0, 18), "Date, Open, High, ");
  for (size_t i = 1; i <= 10; ++i) EXPECT_EQ(Split(lines[i], ",").size(), 27u) << i;
  const std::vector<std::string> bar8 = Split(lines[8], ",");
  EXPECT_EQ(bar8[0], "3/8/2020");
  EXPECT_EQ(bar8[1], "108");
  EXPECT_EQ(bar8[2], "109.5");
  EXPECT_EQ(bar8[5], "1008");
  EXPECT_EQ(bar8[8], "108.5");       // BL short through the price text
  EXPECT_EQ(bar8[11], "1.25");       // AO as a quotient
  EXPECT_EQ(bar8[14], "108.5");      // Dn Alig as a quotient
  EXPECT_EQ(bar8[15], "109");        // fractal buy
  EXPECT_EQ(bar8[26], "107");        // short exit
  EXPECT_EQ(Split(lines[3], ",")[6], "1");
  // Bars beyond the fractal flags and uncomputed signal rows write zeros.
  const std::vector<std::string> bar9 = Split(lines[9], ",");
  // Starts at 6 because fields 0 to 5, the date, prices and volume, are filled for every bar.
  for (size_t k = 6; k < 27; ++k) EXPECT_EQ(bar9[k], "0") << k;
}

TEST(ExportText, FractionalSecuritiesExportFractionsAndAsciiDecimals) {
  ExportFixture f;
  f.ppv[PPVNonDecimal] = 32;
  // Only the open changes, so high and close keep their values from the old open of 10100: 102.5
  // and 101.25. In 32nds, 100.5 is 100 and 16/32, hence "100^16"; the ASCII text stays decimal.
  f.bars.O[1] = 10050;  // 100.5
  const std::vector<std::string> bar1 = Split(chartexport::ExportLine(f.in, 1), ",");
  EXPECT_EQ(bar1[1], "100^16");
  const std::vector<std::string> ascii = Split(chartexport::AsciiOutText(f.ppv, f.bars), "\r\n");
  ASSERT_EQ(ascii.size(), 11u);
  EXPECT_EQ(ascii[0], "01-Mar-2020,100.5,102.5,100.5,101.25,1001");
  EXPECT_EQ(ascii[9], "10-Mar-2020,110,111.5,109.5,110.25,1010");
}

// The time is written only when the date carries a fraction of a day; the midnight bars above show
// the date alone.
TEST(ExportText, IntradayDatesCarryTheTime) {
  ExportFixture f;
  f.bars.D[2] = DateSerial(2020, 3, 2) + TimeSerial(10, 30, 0);
  EXPECT_EQ(Split(chartexport::ExportLine(f.in, 2), ",")[0], "3/2/2020 10:30:00 AM");
}

TEST(ColourScheme, WritesTitleAndThirtyTwoEntriesAndReadsThemBack) {
  PPV ppv;
  for (size_t k = 0; k < colourscheme::kSchemeEntries.size(); ++k)
    ppv[colourscheme::kSchemeEntries[k].index] = std::to_string(1000 + k);
  ppv[PPVZQAOIncColor] = 65280;
  ppv[PPVZQAODecColor] = 255;
  const std::string text = colourscheme::SchemeText("My colours", ppv);
  const std::vector<std::string> lines = Split(text, "\r\n");
  ASSERT_EQ(lines.size(), 34u);
  EXPECT_EQ(lines[0], "My colours");
  EXPECT_EQ(lines[1], "PPV(PPVLeftScaleForeColor),1000");
  EXPECT_EQ(lines[18], "PPV(PPVZQAOIncColor),65280");
  EXPECT_EQ(lines[19], "PPV(PPVZQAODecColor),255");
  EXPECT_EQ(lines[32], "PPV(PPVZQHitsSExitCol),1031");

  PPV back;
  ASSERT_TRUE(colourscheme::ReadScheme(text, back));
  for (const auto& e : colourscheme::kSchemeEntries) {
    // The values went in as texts but must come back as numbers.
    EXPECT_TRUE(back[e.index].IsNumber()) << e.literal;
    EXPECT_EQ(back[e.index].Number(), ppv[e.index].Number()) << e.literal;
  }
}

// Values are taken by position, whatever name precedes the comma, so the order of the entries is
// part of the file format.
TEST(ColourScheme, NamesAreNotComparedAndShortFilesChangeNothing) {
  std::string text = "title\r\n";
  for (int k = 0; k < 32; ++k) text += "whatever" + std::to_string(k) + ",  " + std::to_string(k + 1) + "\r\n";
  PPV ppv;
  ASSERT_TRUE(colourscheme::ReadScheme(text, ppv));
  EXPECT_EQ(ppv[PPVLeftScaleForeColor].Number(), 1);
  EXPECT_EQ(ppv[PPVZQHitsSExitCol].Number(), 32);

  PPV kept;
  kept[PPVLeftScaleForeColor] = 7;
  EXPECT_FALSE(colourscheme::ReadScheme("title\r\nPPV(PPVLeftScaleForeColor),5\r\n", kept));
  EXPECT_EQ(kept[PPVLeftScaleForeColor].Number(), 7);
  EXPECT_FALSE(colourscheme::ReadScheme("", kept));
  // A value beyond every number: nothing is taken.
  std::string huge = "title\r\n";
  // The bad value sits at entry 20, after twenty good ones, so a reader that stored values as it
  // went would already have overwritten the 7.
  for (int k = 0; k < 32; ++k) huge += std::string("n,") + (k == 20 ? "1e999" : "5") + "\r\n";
  EXPECT_FALSE(colourscheme::ReadScheme(huge, kept));
  EXPECT_EQ(kept[PPVLeftScaleForeColor].Number(), 7);
}

// The three keys differ in trimming: the tick size key is trimmed as a whole, keeping the blank
// before the dash, and the other two keep every blank. A changed key would no longer find settings
// already saved.
TEST(SecuritySettings, KeysOfTheThreeSections) {
  PPV ppv;
  ppv[PPVSecurity] = " Acme ";
  ppv[PPVSymbol] = "ACM ";
  EXPECT_EQ(security::TicksizeKey(ppv), "Acme -ACM");
  EXPECT_EQ(security::LoadMultiplierKey(ppv), " Acme -ACM ");
  EXPECT_EQ(security::NonDecimalKey(ppv), " Acme ");
}

// An empty optional means the answer is refused, which differs from an accepted tick of 0: "0" is
// refused, but 0.001 x 100 = 0.1 rounds to 0 and is taken. The three large answers overflow at
// different stages: 1e12 the 32-bit result, 1e40 a single, 1e999 a double.
TEST(SecuritySettings, TickAnswers) {
  constexpr std::optional<int32_t> kNothing;
  struct Case {
    const char* answer;
    double divisor;
    std::optional<int32_t> want;
  };
  for (const Case& c : {Case{"0.05", 100, 5}, Case{"0.125", 1000, 125}, Case{"0.025", 100, 3} /* the single 0.025 lies just above */, Case{"1", 1, 1},
                        // A tick finer than the stored prices rounds to 0, and is taken as such.
                        Case{"0.001", 100, 0}, Case{"0.25", 1, 0},
                        Case{"0", 100, kNothing}, Case{"-0.5", 100, kNothing}, Case{"abc", 100, kNothing},
                        Case{"", 100, kNothing}, Case{"1e12", 100, kNothing}, Case{"1e999", 100, kNothing},
                        Case{"1e40", 100, kNothing}}) {
    EXPECT_EQ(security::NewTicksize(c.answer, c.divisor), c.want) << c.answer;
  }
  // Here the single is written in its short form, 0.05, unlike the export's quotients, which show
  // the widened digits.
  EXPECT_EQ(security::TickPrompt(0.05f), "The current tick size for this security is 0.05. Enter new ticksize:");
}

// No stored text means a multiplier of 1. The non-decimal note is added for 0.1 but not for 1.
TEST(SecuritySettings, LoadMultiplierTexts) {
  EXPECT_EQ(security::StoredLoadMultiplier(""), 1.0f);
  EXPECT_EQ(security::StoredLoadMultiplier("2.5"), 2.5f);
  EXPECT_EQ(security::LoadMultiplierChangedText(1),
            "The load multiplier has been changed to 1. You will need to reload this file for this change to be in "
            "effect.");
  EXPECT_EQ(security::LoadMultiplierChangedText(0.1f),
            "The load multiplier has been changed to 0.1. You will need to reload this file for this change to be in "
            "effect. Note that this multiplier will be ineffective if the data is in non-decimal format.");
  EXPECT_EQ(security::LoadMultiplierPrompt(1),
            "The current load multiplier for this security is 1. Open, High, Low and Close values are multiplied by 1 "
            "when the file is loaded. Enter new multiplier:");
}

// Bars 1 to 5 have a lowest value of 2, yet the low is 0; bar 6 alone is -1, yet the high is 0.
// The last call asks for bars up to 100 from a series ending at 7.
TEST(SecuritySettings, EORangeAlwaysHoldsZero) {
  const std::vector<float> eo{0, 5, 7.5f, 8.5f, 3, 2, -1, 9};
  security::Range r = security::EORange(eo, 2, 1, 5);
  EXPECT_EQ(r.hi, 8);  // 8.5 to the even neighbour
  EXPECT_EQ(r.lo, 0);
  r = security::EORange(eo, 1, 6, 6);
  EXPECT_EQ(r.hi, 0);
  EXPECT_EQ(r.lo, -1);
  r = security::EORange(eo, 0, 1, 100);  // beyond the series is skipped
  EXPECT_EQ(r.hi, 9);
}

}  // namespace
}  // namespace vantaro
