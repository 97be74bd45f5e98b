/*
 * Forms the value texts for one bar and cursor value, without drawing them. DataWindowValueTexts
 * makes a short-lived Rows, whose Run appends the texts in the order of kDataWindowCaptions. The
 * first error ends the run and goes into the result as a number, with the rows formed before it
 * left in place.
 */
#include "engine/broker/data_window_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "common/price_text.h"
#include "common/vb.h"
#include "common/vb_error.h"

namespace vantaro {

const std::array<const char*, kDataWindowRows> kDataWindowCaptions = {
    " X_Axis", " Date",      " Time",     " Y-Axis",   " Open", " High", " Low", " Close", " Volume", " FracUp",
    " FracDn", " BL Long",   " BL Medium", " BL Short", " AO",   " AC",   " EO",  " AligUp", " AligDn", " Fr+",
    " BL+",    " AO+",       " AC+",      " AC-",      " AO-",  " BL-",  " FR-", " Ticksize"};

namespace {

template <class T>
T At(std::span<const T> v, int64_t i) {
  if (i < 0 || static_cast<uint64_t>(i) >= v.size()) RaiseError(kErrSubscript);
  return v[static_cast<size_t>(i)];
}

template <class T>
T At(const std::vector<T>& v, int64_t i) {
  return At(std::span<const T>(v), i);
}

// The value at the mouse, a single-precision position, to the seven significant digits it
// holds: its fifteen-digit text would run past the narrow value column, and cut there a small
// value's exponent form would lose its exponent (3.72000001464039E-05 read as 3.7200000146).
double SingleValue(float v) {
  if (!std::isfinite(v) || v == 0) return v;
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(v));
  return std::strtod(text, nullptr);
}

double Divide(double value, double divisor) {
  // Floating division by zero would quietly give infinity or NaN; the error stops the rows here
  // instead.
  if (divisor == 0) RaiseError(kErrDivisionByZero);
  return value / divisor;
}

class Rows {
 public:
  Rows(const DataWindowInput& in, int32_t x, float y, DataWindowValues& out) : in_(in), x_(x), y_(y), out_(out) {}

  void Run() {
    const PPV& ppv = in_.ppv;
    const double zoomEnd = ppv[PPVZoomEnd].Number();
    // A cursor past the zoom end still has a position: with a zoom end of 500, bar 503 puts a plus
    // sign and the distance 3 in the first row and leaves date, prices and volume blank.
    const bool inRange = x_ <= zoomEnd;
    const std::string period = ppv[PPVTimePeriod].Text();
    const bool intraday = IEquals(period, "n") || IEquals(period, "h");
    auto price = [&](double v) { return Globals::FormatNonDecimal(ppv, v); };
    auto divisor = [&] { return ppv[PPVPriceDivisor].Number(); };

    Put(inRange ? std::to_string(x_) : std::string("+").append(FormatNumber(x_ - zoomEnd)));
    Put(inRange ? FormatDate(At(in_.bars.D, x_), "dd-mmm-yyyy") : "");
    Put(inRange && intraday ? FormatDate(At(in_.bars.D, x_), "hh:nn") : "");
    const double y = SingleValue(y_);
    // The value at the mouse reads as the status bar's value read-out does.
    Put(in_.mouseIW == kPanePrice ? Globals::FormatSinglePrice(ppv, y) : FormatNumber(Divide(y, divisor())));
    for (const auto* series : {&in_.bars.O, &in_.bars.H, &in_.bars.L, &in_.bars.C})
      Put(inRange ? price(At(*series, x_)) : "");
    Put(inRange ? std::to_string(At(in_.bars.V, x_)) : "");
    Put(inRange && At(in_.fracUp, x_) != 0 ? "True" : "");
    Put(inRange && At(in_.fracDn, x_) != 0 ? "True" : "");
    // The balance lines run past the zoom end by 8, 5 and 3 bars: with a zoom end of 500, bar 505
    // still shows the long and medium lines but not the short one. A stored 0 stays blank.
    auto line = [&](std::span<const float> s, int ahead) {
      if (!(x_ <= zoomEnd + ahead)) return std::string();
      const float v = At(s, x_);
      return v != 0 ? price(v) : std::string();
    };
    Put(line(in_.blLong, 8));
    Put(line(in_.blMedium, 5));
    Put(line(in_.blShort, 3));
    // The show test comes before the read, because ao, ac and eo end with the bars and At raises
    // an error beyond them.
    auto oscillator = [&](std::span<const float> s, bool show) {
      if (!show) return std::string();
      const float v = At(s, x_);
      return v != 0 ? FormatOscillator(Divide(v, divisor())) : std::string();
    };
    Put(oscillator(in_.ao, inRange));
    Put(oscillator(in_.ac, inRange));
    Put(oscillator(in_.eo, inRange));
    Put(oscillator(in_.aligUp, x_ <= zoomEnd + 5));
    Put(oscillator(in_.aligDn, x_ <= zoomEnd + 3));
    // An uncomputed table row leaves all eight signal texts blank, as does a bar past the zoom
    // end, for which the table is not read.
    const bool computed = inRange && in_.signals.at(x_, kSigComputed) != 0;
    for (const int col : {kSigFPlus, kSigBLPlus, kSigAOPlus, kSigACPlus, kSigACMinus, kSigAOMinus, kSigBLMinus,
                          kSigFMinus}) {
      const int32_t level = computed ? in_.signals.at(x_, col) : 0;
      // A negative level loses its sign and gains brackets: -1250 becomes the price text of 1250
      // between [ and ]. Converting to double before negating keeps the smallest int32 from
      // overflowing.
      if (level < 0) {
        Put(std::string("[").append(price(-static_cast<double>(level))).append("]"));
      } else {
        Put(level > 0 ? price(level) : "");
      }
    }
    Put(price(in_.tickSize) + TickFractionName(ppv[PPVNonDecimal].Number()));
  }

 private:
  // The text is complete before rows moves on, so a row that failed is not counted. Nothing checks
  // the bound: Run must make exactly kDataWindowRows calls, one per caption.
  void Put(std::string text) { out_.text[static_cast<size_t>(out_.rows++)] = std::move(text); }

  const DataWindowInput& in_;
  int32_t x_;
  float y_;
  DataWindowValues& out_;
};

}  // namespace

DataWindowValues DataWindowValueTexts(const DataWindowInput& in, int32_t x, float y) {
  DataWindowValues out;
  if (x == 0) {
    out.blank = true;
    return out;
  }
  try {
    Rows(in, x, y, out).Run();
  } catch (const VbError& e) {
    out.errorNumber = e.number();
  } catch (const std::exception&) {
    out.errorNumber = kErrInvalidCall;
  }
  return out;
}

std::string FormatOscillator(double value) {
  // The loop stops at the point, so whole digits keep their zeros: 100.0000 becomes 100. and not
  // 1.
  std::string s = FormatFixed(value, 4);
  while (!s.empty() && s.back() == '0') s.pop_back();
  return s;  // the point stays, as the format writes it
}

std::string TickFractionName(double nonDecimal) {
  if (nonDecimal == 2) return " (1/2's)";
  if (nonDecimal == 4) return " (1/4's)";
  if (nonDecimal == 8) return " (8ths)";
  if (nonDecimal == 16) return " (16ths)";
  if (nonDecimal == 32) return " (32nds)";
  if (nonDecimal == 64) return " (64ths)";
  return "";
}

}  // namespace vantaro
