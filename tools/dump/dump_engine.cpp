// The commands engine and request: a row loaded as for load, then the chart's first
// calculation over all bars, or the load request as SelectData left it.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "dump.h"
#include "common/vb.h"
#include "engine/chart_engine.h"

namespace vantaro::dump {

namespace {

// A single-precision series value in price units, nothing where the series has no element.
void AppendSeriesValue(std::string& out, const std::vector<float>& v, int32_t i, double divisor) {
  // An index outside the series leaves the cell empty, which a reader can tell from a real 0.
  if (i < 0 || static_cast<size_t>(i) >= v.size()) return;
  const double value = divisor > 0 ? v[static_cast<size_t>(i)] / divisor : v[static_cast<size_t>(i)];
  // At most 309 digits, a sign, a point and six decimals, 317 characters, so the conversion cannot
  // run out of room.
  char buf[400];  // "%.6f" of any double
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
  std::string_view s(buf, static_cast<size_t>(r.ptr - buf));
  while (!s.empty() && s.back() == '0') s.remove_suffix(1);
  // The point stops the loop above from eating zeros of the whole part: 100.000000 becomes "100."
  // and then "100", while 2.500000 ends as "2.5".
  if (!s.empty() && s.back() == '.') s.remove_suffix(1);
  // A tiny negative such as -0.0000001 rounds to "-0.000000" and has shrunk to "-0" by here.
  out += s == "-0" ? std::string_view("0") : s;
}

void AppendInt(std::string& out, int32_t v) {
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, static_cast<size_t>(r.ptr - buf));
}

void AppendIntValue(std::string& out, const std::vector<int32_t>& v, int32_t i) {
  if (i < 0 || static_cast<size_t>(i) >= v.size()) return;
  AppendInt(out, v[static_cast<size_t>(i)]);
}

// Standard output in pieces of about a megabyte, so that a long history is never held whole.
class Output {
 public:
  std::string& buffer() { return buf_; }
  bool FlushIfFull() { return buf_.size() < (1u << 20) || Flush(); }
  bool Flush() {
    // A failure sticks: later pieces are dropped unwritten and every further flush reports it
    // again.
    ok_ = ok_ && std::fwrite(buf_.data(), 1, buf_.size(), stdout) == buf_.size();
    buf_.clear();
    return ok_;
  }
  // The write may only have filled the stream's own buffer, so a full disk can first show up in
  // fflush.
  bool Finish() { return Flush() && std::fflush(stdout) == 0; }

 private:
  std::string buf_;
  bool ok_ = true;
};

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
  // One bar with a time of day is enough to print times on all rows, which keeps the date column
  // uniform. Bars count from 1.
  for (int32_t i = 1; i <= bars.BarCount() && !withTime; ++i) withTime = TimeOnly(bars.D[i]) != 0;
  Output output;
  // Stays valid across flushes, because Flush empties this string and does not replace it.
  std::string& out = output.buffer();
  out = "bar,date,AO,AC,BLLong,BLMedium,BLShort,AligUp,AligDn,FracUp,FracDn,BarColor,EO";
  for (int c = 0; c < kSignalColumns; ++c) out += ",S" + std::to_string(c);
  out += '\n';
  const SignalTable& t = e.signalTable;
  for (int32_t i = 1; i <= bars.BarCount(); ++i) {
    AppendInt(out, i);
    out += ',';
    out += FormatBarDate(bars.D[static_cast<size_t>(i)], withTime);
    for (const auto* series : {&e.AO, &e.AC, &e.BLLong, &e.BLMedium, &e.BLShort, &e.AligUp, &e.AligDn}) {
      out += ',';
      AppendSeriesValue(out, *series, i, divisor);
    }
    for (const auto* marks : {&e.FracUp, &e.FracDn, &e.BarColor}) {
      out += ',';
      AppendIntValue(out, *marks, i);
    }
    out += ',';
    AppendSeriesValue(out, e.EO, i, divisor);
    // A bar beyond the signal table still gets its commas, so the row keeps as many columns as the
    // header.
    const int32_t* row = i <= t.Rows() ? t.Row(i) : nullptr;
    for (int c = 0; c < kSignalColumns; ++c) {
      out += ',';
      if (row) AppendInt(out, row[c]);
    }
    out += '\n';
    // Leaving early loses no error: Finish fails too and gives the message and exit code 1.
    if (!output.FlushIfFull()) break;
  }
  if (!output.Finish()) {
    std::fprintf(stderr, "vantaro-dump: cannot write the output\n");
    return 1;
  }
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
    // In this format "nn" stands for minutes, as "mm" is the month. Other values are printed as
    // stored, without applying the price divisor.
    out += std::string(name) + '=' + (v.IsDate() ? FormatDate(v.DateSerial(), "yyyy-mm-dd hh:nn") : v.Text()) + '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

}  // namespace vantaro::dump
