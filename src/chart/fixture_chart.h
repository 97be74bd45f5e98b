#pragma once
// Charts of generated series, opened without the Open window: the program's test entry
// point (a hidden option or the VANTARO_OPEN_FIXTURE variable) and the window tests use it.
//
// A fixture is "period:count[:shown]": period "n", "h", "d", "w", "m", "q" or "yyyy", the
// number of bars, and optionally PPVDisplayPeriods (the latest bars shown). Several are
// separated by commas: "d:400:250,n:600".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/ppv.h"
#include "common/price_series.h"

namespace vantaro {

class Chart;

struct FixtureSpec {
  std::string period = "d";
  int32_t count = 300;
  int32_t shown = 0;
};
// Parses one or several fixtures; invalid parts are left out.
std::vector<FixtureSpec> ParseFixtureSpecs(const std::string& text);

// A deterministic random walk of `count` bars (prices times 100) with calendar dates of the
// period: trading minutes 9:30-16:00 and hours 10-16 on weekdays, weekdays, Fridays, month,
// quarter and year ends. D(0) lies one period before the first bar.
PriceSeries MakeFixtureSeries(const std::string& period, int32_t count, uint64_t seed = 1);

// The folder of this run's fixture price files: a folder of its own under the system's
// temporary folder, made at the first use and removed when the program ends (empty when it
// could not be made).
const std::string& FixtureRunFolder();
// The load request of a fixture. Its price file is a small file written into `folder`
// (default: FixtureRunFolder(), error 75 when there is none), so the chart can measure it.
PPV MakeFixtureRequest(const FixtureSpec& want, const std::string& folder = "");

// Creates the chart through Globals.CreateNewChart; nullptr when it did not stay open.
Chart* OpenFixtureChart(const FixtureSpec& want);
// Opens every fixture of the variable VANTARO_OPEN_FIXTURE (or of `text` when given), once
// the chart environment has a frame: a one-shot poll every 200 ms until then.
void ScheduleFixtureCharts(const std::optional<std::string>& text = std::nullopt);
// The value of a hidden command-line option "--open-fixture=LIST" (or "--open-fixture LIST").
std::optional<std::string> FixtureOption(int argc, char** argv);

}  // namespace vantaro
