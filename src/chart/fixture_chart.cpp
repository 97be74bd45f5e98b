/*
 * Turns fixture text into charts of generated prices. The text is parsed into specs, each spec
 * gets a small placeholder file and a load request, and that request goes together with a seeded
 * random series to Globals::CreateNewChart. At program start a repeating timer holds the whole
 * list back until the main frame exists and is visible, then switches itself off and opens the
 * charts. The default price files of one run share a folder that is made on first use and kept in
 * a function-local static.
 */
#include "chart/fixture_chart.h"

#include <cstdlib>
#include <filesystem>
#include <random>

#include "chart/chart_registry.h"
#include "chart/chart_window.h"
#include "common/files.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "platform/timer.h"

namespace vantaro {

namespace {

// The comparison is case-sensitive, so the parser trims and lower-cases the text before asking.
bool KnownPeriod(const std::string& p) {
  return p == "n" || p == "h" || p == "d" || p == "w" || p == "m" || p == "q" || p == "yyyy";
}

// Returns one part more than there are separators: empty text gives one empty part, and
// "d:400:250" gives three.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == sep)
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

bool IsWeekday(double date) {
  const int wd = Weekday(date);  // 1 Sunday .. 7 Saturday
  return wd != 1 && wd != 7;
}

// The calendar dates of count bars of the period, starting near 2015.
std::vector<double> FixtureDates(const std::string& period, int32_t count) {
  std::vector<double> d;
  // One date more than the bars asked for, because element 0 holds the date before the first bar.
  d.reserve(static_cast<size_t>(count) + 1);
  double day = DateSerial(2015, 1, 5);
  if (period == "n" || period == "h") {
    // Bars carry the time at which they end. Minutes run from 9:31 to 16:00, which is 390 a day,
    // and hours from 10:00 to 16:00, which is 7 a day. A request for 600 minute bars needs 601
    // dates: 390 on the first weekday and 211 on the second.
    const int step = period == "n" ? 1 : 60;
    const int first = period == "n" ? 9 * 60 + 31 : 10 * 60;
    const int last = 16 * 60;
    while (static_cast<int32_t>(d.size()) < count + 1) {
      if (IsWeekday(day))
        for (int m = first; m <= last && static_cast<int32_t>(d.size()) < count + 1; m += step)
          d.push_back(day + m / 1440.0);
      day += 1;
    }
    return d;
  }
  if (period == "d") {
    while (static_cast<int32_t>(d.size()) < count + 1) {
      if (IsWeekday(day)) d.push_back(day);
      day += 1;
    }
    return d;
  }
  if (period == "w") {
    day = DateSerial(2000, 1, 7);  // a Friday
    for (int32_t i = 0; i <= count; ++i) d.push_back(day + 7.0 * i);
    return d;
  }
  const int months = period == "m" ? 1 : period == "q" ? 3 : 12;
  // Yearly series are counted back from a fixed end: with i = count the date is 1 January 2026
  // less one day, so the last bar is 31 December 2025 for any count.
  const int startYear = period == "yyyy" ? 2025 - count : period == "q" ? 1960 : 1985;
  for (int32_t i = 0; i <= count; ++i) {
    // Quarterly, i = 0 gives total 3, hence 1 April 1960 less a day, 31 March. With i = 3 the
    // total is 12, which carries into January 1961 and gives 31 December 1960.
    const int total = (i + 1) * months;  // month index after the first period
    d.push_back(DateSerial(startYear + total / 12, total % 12 + 1, 1) - 1);  // last day of a month
  }
  return d;
}

// A full-size chart has a million bars; longer periods stop where the calendar ends (the
// year 9999, counted from the fixture's first year).
double MostFixtureBars(const std::string& period) {
  // With 1900 bars the start year is 125, which stays above the year 100 where Visual Basic dates
  // begin.
  if (period == "yyyy") return 1900;
  if (period == "q") return 4 * (9999 - 1960);
  if (period == "m") return 12 * (9999 - 1985);
  if (period == "w") return 52 * (9999 - 2000);
  // A million weekdays span about 3,830 years, so a daily series from 2015 still ends well before
  // the year 9999.
  return 1000000;
}

}  // namespace

std::vector<FixtureSpec> ParseFixtureSpecs(const std::string& text) {
  std::vector<FixtureSpec> out;
  for (const std::string& part : Split(text, ',')) {
    const std::vector<std::string> f = Split(Trim(part), ':');
    if (f.empty() || !KnownPeriod(LCase(Trim(f[0])))) continue;
    FixtureSpec s;
    s.period = LCase(Trim(f[0]));
    const double most = MostFixtureBars(s.period);
    // Clamped as a double before the cast, so a huge number cannot overflow the integer: "d:1"
    // gives 2 bars. A field that is absent keeps the default of FixtureSpec.
    if (f.size() > 1) s.count = static_cast<int32_t>(std::clamp(Val(f[1]), 2.0, most));
    if (f.size() > 2) s.shown = static_cast<int32_t>(std::clamp(Val(f[2]), 0.0, most));
    out.push_back(s);
  }
  return out;
}

PriceSeries MakeFixtureSeries(const std::string& period, int32_t count, uint64_t seed) {
  if (count < 1) count = 1;
  PriceSeries s;
  s.Resize(count);
  const std::vector<double> dates = FixtureDates(period, count);
  // The same seed repeats the series only with the same standard library, since the output of
  // std::normal_distribution is left to the implementation.
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> step(0.0, 1.0);
  double close = 5000;
  for (int32_t i = 0; i <= count; ++i) {
    const auto at = static_cast<size_t>(i);
    s.D[at] = dates[at];
    // Element 0 gets a date but no prices, and no random number is drawn for it.
    if (i == 0) continue;
    // The order of the draws is part of the result: open, close, high, low, volume. Moving or
    // adding one changes all later bars of a seed. The close drifts up by 1.5 a bar and is held at
    // 100 or more, the low at 50 or more.
    const double open = close + step(rng) * 20;
    close = std::max(100.0, open + step(rng) * 60 + 1.5);
    const double hi = std::max(open, close) + std::abs(step(rng)) * 30;
    const double lo = std::max(50.0, std::min(open, close) - std::abs(step(rng)) * 30);
    s.O[at] = static_cast<int32_t>(std::lround(open));
    s.C[at] = static_cast<int32_t>(std::lround(close));
    s.H[at] = static_cast<int32_t>(std::lround(hi));
    s.L[at] = static_cast<int32_t>(std::lround(lo));
    // Volumes lie between 1000 and 9999.
    s.V[at] = static_cast<int32_t>(1000 + (rng() % 9000));
  }
  return s;
}

const std::string& FixtureRunFolder() {
  static const PrivateTempFolder folder("vantaro_fixtures");
  // A program ended at once (its display gone) removes the folder too.
  static const bool removedAtQuickExit = std::at_quick_exit([] {
    // std::quick_exit runs no static destructors, so the folder object would not get to clean up.
    // A failed removal goes into ec.
    std::error_code ec;
    std::filesystem::remove_all(FixtureRunFolder(), ec);
  }) == 0;
  (void)removedAtQuickExit;
  return folder.path();
}

PPV MakeFixtureRequest(const FixtureSpec& want, const std::string& folder) {
  std::string dir = folder;
  if (dir.empty()) {
    dir = FixtureRunFolder();
    if (dir.empty()) RaiseError(kErrPathFileAccess);
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // Each chart its own file: rewriting another chart's file would set off that chart's file watch.
  std::string name = "FIX_" + want.period + ".txt";
  // The first free name is taken: FIX_d.txt, then FIX_d_2.txt, then FIX_d_3.txt.
  for (int n = 2; std::filesystem::exists(JoinPath(dir, name), ec); ++n)
    name = "FIX_" + want.period + "_" + std::to_string(n) + ".txt";
  WriteFileAtomic(JoinPath(dir, name), "generated series " + want.period + "\n");
  PPV r;
  r[PPVFormat] = "KVS";
  r[PPVSecurity] = "Fixture " + want.period;
  r[PPVSymbol] = "FIX" + UCase(want.period);
  r[PPVFilePath] = dir + "/";
  r[PPVFilename] = name;
  r[PPVLoadPeriods] = 0;
  r[PPVTimePeriod] = want.period;
  r[PPVExpiry] = "Any";
  r[PPVNumberofPeriods] = 1;
  r[PPVPriceDivisor] = 100;
  r[PPVNonDecimal] = 0;
  r[PPVDisplayPeriods] = want.shown;
  return r;
}

Chart* OpenFixtureChart(const FixtureSpec& want) {
  // The seed depends on the count alone, so "d:400" and "w:400" both use 407 and show the same
  // prices on different dates.
  return Globals::CreateNewChart(MakeFixtureRequest(want), MakeFixtureSeries(want.period, want.count, 7 + want.count), 1);
}

void ScheduleFixtureCharts(const std::optional<std::string>& text) {
  std::string specText;
  // A given text replaces the variable altogether, even when it holds no valid fixture.
  if (text) {
    specText = *text;
  } else if (const char* env = std::getenv("VANTARO_OPEN_FIXTURE")) {
    specText = env;
  }
  const std::vector<FixtureSpec> wanted = ParseFixtureSpecs(specText);
  if (wanted.empty()) return;
  // Never deleted: it stops itself after opening the charts.
  auto* poll = new Timer("FixturePoll", 200, true);
  // The list is captured by value because the local vector is gone when the first tick comes.
  poll->onTimer = [poll, wanted] {
    MdiForm* frame = ChartEnv().frame ? ChartEnv().frame() : nullptr;
    if (frame == nullptr || !frame->Visible()) return;
    // Switched off before the charts are opened, so that a tick arriving meanwhile cannot open the
    // list a second time.
    poll->SetEnabled(false);
    for (const FixtureSpec& s : wanted) OpenFixtureChart(s);
  };
}

std::optional<std::string> FixtureOption(int argc, char** argv) {
  const std::string key = "--open-fixture";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // The first match wins. The bare option as the last argument has no value after it and counts
    // as not given.
    if (a.rfind(key + "=", 0) == 0) return a.substr(key.size() + 1);
    if (a == key && i + 1 < argc) return std::string(argv[i + 1]);
  }
  return std::nullopt;
}

}  // namespace vantaro
