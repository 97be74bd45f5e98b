// The commands engine and request: a row loaded as for load, then the chart's first
// calculation over all bars, or the load request as SelectData left it.
#include <cstdio>
#include <string>

#include "dump.h"
#include "common/vb.h"
#include "engine/chart_engine.h"

namespace vantaro::dump {

namespace {

// A single-precision series value in price units, "" where the series has no element.
std::string SeriesValue(const std::vector<float>& v, int32_t i, double divisor) {
  if (i < 0 || static_cast<size_t>(i) >= v.size()) return {};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f", divisor > 0 ? v[static_cast<size_t>(i)] / divisor : v[static_cast<size_t>(i)]);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

std::string IntValue(const std::vector<int32_t>& v, int32_t i) {
  if (i < 0 || static_cast<size_t>(i) >= v.size()) return {};
  return std::to_string(v[static_cast<size_t>(i)]);
}

}  // namespace

int CmdEngine(const Args& args) {
  PPV request;
  PriceSeries bars;
  int rc = 0;
  if (!LoadRowFromArgs(args, "usage: vantaro-dump engine FOLDER ROW [--period n|h|d|w|m|q|yyyy] [--periods K] [--count N]",
                       request, bars, rc))
    return rc;
  ChartEngine e;
  RunFirstCalculation(e, request, bars);
  const double divisor = request[PPVPriceDivisor].ValOf();
  bool withTime = false;
  for (int32_t i = 1; i <= bars.BarCount() && !withTime; ++i) withTime = TimeOnly(bars.D[i]) != 0;
  std::string out = "bar,date,AO,AC,BLLong,BLMedium,BLShort,AligUp,AligDn,FracUp,FracDn,BarColor,EO";
  for (int c = 0; c < kSignalColumns; ++c) out += ",S" + std::to_string(c);
  out += '\n';
  const SignalTable& t = e.signalTable;
  for (int32_t i = 1; i <= bars.BarCount(); ++i) {
    out += std::to_string(i) + ',' + FormatBarDate(bars.D[static_cast<size_t>(i)], withTime);
    for (const auto* series : {&e.AO, &e.AC, &e.BLLong, &e.BLMedium, &e.BLShort, &e.AligUp, &e.AligDn})
      out += ',' + SeriesValue(*series, i, divisor);
    out += ',' + IntValue(e.FracUp, i) + ',' + IntValue(e.FracDn, i) + ',' + IntValue(e.BarColor, i) + ',' +
           SeriesValue(e.EO, i, divisor);
    for (int c = 0; c < kSignalColumns; ++c) out += ',' + (i <= t.Rows() ? std::to_string(t.at(i, c)) : std::string());
    out += '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

int CmdRequest(const Args& args) {
  PPV request;
  PriceSeries bars;
  int rc = 0;
  if (!LoadRowFromArgs(args, "usage: vantaro-dump request FOLDER ROW [--period n|h|d|w|m|q|yyyy] [--periods K] [--count N]",
                       request, bars, rc))
    return rc;
  std::string out;
  for (int i = 1; i <= 16; ++i) {
    const char* name = PPVName(i);
    if (!*name) continue;
    const Variant& v = request[i];
    out += std::string(name) + '=' + (v.IsDate() ? FormatDate(v.DateSerial(), "yyyy-mm-dd hh:nn") : v.Text()) + '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

}  // namespace vantaro::dump
