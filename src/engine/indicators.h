#pragma once
// The indicator functions of the ZQ method, each from input series to output series, with
// the first element that can hold a value. Series are 1-based (element 0 unused); a stored
// value of 0 means "no value". Stores are single precision, intermediates double, and every
// "rounded to single" step is a float store, so results are the same on every machine.
// Arithmetic overflow of the 32-bit price sums raises VbError 6; the outputs keep what was
// stored up to that point.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "common/price_series.h"

namespace vantaro {

inline constexpr int32_t kTickNotFound = 2147483647;  // the estimate found no price step

// Median price (H + L) / 2 with the high and low summed as a checked 32-bit integer.
double MedianHL(const PriceSeries& bars, int32_t i);

// AO(i) = 5-bar mean minus 34-bar mean of the median; out sized 1..N; first value bar 34,
// nothing at all when N <= 34. Both sums formed afresh for every bar, oldest first.
void CalcAOSeries(const PriceSeries& bars, std::vector<float>& out);
// AC(i) = AO(i) minus the 5-bar mean of AO; first value bar 39; nothing when N <= 34.
// `ao` is the AO series as CalcAOSeries makes it (computed by the caller into a local).
void CalcACFromAO(const std::vector<float>& ao, int32_t n, std::vector<float>& out);
// One smoothed balance line of period `period` shifted `shift` elements ahead; out sized
// 1..N+8; first value element period + 1 + shift; nothing when N <= period.
void CalcBalanceLine(const PriceSeries& bars, int period, int shift, std::vector<float>& out);
// The long (13, 8), medium (8, 5) and short (5, 3) lines at once, each sized 1..N+8 and the
// same as CalcBalanceLine gives taking them in that order (an overflow raises VbError 6).
void CalcBalanceLines(const PriceSeries& bars, std::vector<float>& blLong, std::vector<float>& blMedium,
                      std::vector<float>& blShort);
// Gator histograms from the three lines: magnitudes where the long line and the other line
// both have a value; outputs sized 1..N+8.
void CalcAligSeries(const std::vector<float>& blLong, const std::vector<float>& blMedium,
                    const std::vector<float>& blShort, std::vector<float>& up, std::vector<float>& dn);
// Green-red code of bar a (a in 1..N): 0 up to bar 39, -1 both fell, +1 both rose, else 0.
int32_t GreenRedCode(const std::vector<float>& ao, const std::vector<float>& ac, int32_t a);

// Fractal marks as of the last visible bar z: up/dn sized 1..z; bars 3..z-2 can be marked.
void CalcFractalMarks(const PriceSeries& bars, int32_t z, std::vector<int32_t>& up, std::vector<int32_t>& dn);

// The fractal marks of one series for every zoom end, from one pass over all its bars; moving
// the zoom end touches only the marks confirmed between the old end and the new one.
class FractalMarks {
 public:
  void Build(const PriceSeries& bars);
  // up/dn as CalcFractalMarks makes them for zoom end z (z <= the bars built from); arrays this
  // object filled last are brought up to date in place.
  void MarksAsOf(int32_t z, std::vector<int32_t>& up, std::vector<int32_t>& dn);

 private:
  int32_t n_ = 0, z_ = -1;
  std::vector<std::pair<int32_t, int32_t>> up_, dn_;  // (confirming bar, marked bar), oldest first
};

// The smallest non-zero difference of the 16 price pairs per bar (open never used), or
// kTickNotFound. lastBar 0 examines bars 1..N-2; above 100, bars lastBar-100..lastBar-2.
int32_t EstimateTickSize(const PriceSeries& bars, int32_t lastBar);

// Window sums of the medians EO averages. `m` holds the medians by bar (element 0 unused) with
// 0 for a median whose 32-bit sum overflowed (adding exactly 0 leaves a sum as it was);
// `singles` holds the same medians as singles, by bar, when every one is an exact single (as
// SingleMedians finds), and is null otherwise.
//
// WindowSums: the newest-first single-precision sums of the q medians ending at each bar
// from..to (q >= 1, from >= q), into sums[i - from]. Bit for bit the sum adding one median
// after another, newest first, from 0.0f, each add in double rounded to single.
bool SingleMedians(const std::vector<double>& m, int32_t lo, int32_t to);
void WindowSums(const std::vector<double>& m, const float* singles, int32_t q, int32_t from, int32_t to, float* sums);
// WindowSums at the given bars (ascending, each >= q), into out[bar - base].
void WindowSumsAt(const std::vector<double>& m, const float* singles, int32_t q, const std::vector<int32_t>& bars,
                  float* out, int32_t base);
// WindowSums for two counts at once (qFast < qSlow, from >= qSlow): the same results as two calls.
void WindowSumsPair(const std::vector<double>& m, const float* singles, int32_t qFast, int32_t qSlow, int32_t from,
                    int32_t to, float* fast, float* slow);
// The sums of q medians at bars lo..hi (by bar) from those of q - 1: one more add each, as the
// written sum goes on.
void SumsOneLonger(const float* shorter, const double* m, int32_t q, int32_t lo, int32_t hi, float* out);
// The sums of q medians at bars lo..hi from those of q + 1: the one single whose add of the
// median q bars back gives the longer sum. Where two singles give it (the longer sum just
// across a power of two) the parity the written sum must have since its last tie decides; a bar
// still not settled is appended to `odd`, its element of `out` left to be summed. `singles` as
// for WindowSums (the same results, from half the bytes).
void SumsOneShorter(const float* longer, const double* m, int32_t q, int32_t lo, int32_t hi, float* out,
                    std::vector<int32_t>& odd, const float* singles = nullptr);

// The fractional-period mean of period p (floor(p) >= 1) from a bar's window sum of floor(p)
// medians: the fractional part of the oldest next median added, then the division.
class MeanOfSum {
 public:
  explicit MeanOfSum(double p) : p_(p), frac_(static_cast<double>(static_cast<float>(p)) - std::floor(p)) {}
  // `older` is the median floor(p) bars back (0 for a failed one: adding 0 changes nothing).
  float operator()(float sum, double older) const {
    return static_cast<float>(static_cast<double>(Extended(sum, older)) / p_);
  }
  // The sum with the fractional term added, before the division.
  float Extended(float sum, double older) const { return static_cast<float>(static_cast<double>(sum) + frac_ * older); }
  double Period() const { return p_; }

 private:
  double p_, frac_;
};

// out[i] = fast mean minus slow mean, both from their window sums (by bar), for bars a..b;
// m holds the medians by bar with 0 for a failed one.
void MeanDifferences(const float* fastSums, const float* slowSums, const double* m, int32_t qFast, int32_t qSlow,
                     double pFast, double pSlow, int32_t a, int32_t b, float* out);
// The same from the medians as singles, when every one is exact (half the bytes to read).
void MeanDifferences(const float* fastSums, const float* slowSums, const float* singles, int32_t qFast,
                     int32_t qSlow, double pFast, double pSlow, int32_t a, int32_t b, float* out);

}  // namespace vantaro
