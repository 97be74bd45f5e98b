/*
 * Builds a repeatable chart from a seed: MakeSampleChart walks the prices, derives the averaged
 * and oscillator series from the bars' medians, places trades and ends with SetZoom. SetZoom
 * recomputes whatever depends on the visible window, so it needs the bars, the series and the
 * signal table already filled, and can be called again for another window. Series count bars from
 * 1, and in the balance lines a 0 means no value. Inputs then exposes the result to the renderer,
 * partly through pointers into the chart.
 */
#include "sample_chart.h"

#include <algorithm>
#include <cmath>

#include "chart/core/chart_properties.h"
#include "common/settings.h"
#include "common/vb.h"

namespace vantaro::testing {

namespace {

// The state wraps modulo 2^32, so a seed gives the same sequence on every platform. Next drops the
// low 8 bits and divides the other 24 by 2^24, giving 0 up to just below 1.
struct Lcg {
  uint32_t s;
  double Next() {
    s = s * 1664525u + 1013904223u;
    return (s >> 8) / 16777216.0;
  }
};

// Starts at bar n with the plain mean of x[1..n], then moves 1/n of the way to each new value.
// With n = 5, a previous 100 and a new 110 give (100 * 4 + 110) / 5 = 102. Entries before n stay
// 0.
std::vector<double> Smma(const std::vector<double>& x, int n, int last) {
  std::vector<double> out(x.size(), 0);
  double sum = 0;
  for (int i = 1; i <= last; ++i) {
    if (i <= n) {
      sum += x[i];
      if (i == n) out[i] = sum / n;
    } else {
      out[i] = (out[i - 1] * (n - 1) + x[i]) / n;
    }
  }
  return out;
}

double Sma(const std::vector<double>& x, int i, int n) {
  double s = 0;
  for (int k = i - n + 1; k <= i; ++k) s += x[k];
  return s / n;
}

}  // namespace

PaneRenderInputs SampleChart::Inputs() {
  PaneRenderInputs in;
  in.ppv = &ppv;
  in.bars = &bars;
  in.AO = AO;
  in.AC = AC;
  in.EO = EO;
  in.BLLong = BLLong;
  in.BLMedium = BLMedium;
  in.BLShort = BLShort;
  in.AligUp = AligUp;
  in.AligDn = AligDn;
  in.FracUp = FracUp;
  in.FracDn = FracDn;
  in.BarColor = BarColor;
  in.signalTable = &signalTable;
  in.IWYMax = IWYMax;
  in.IWYMin = IWYMin;
  in.EOStartBar = EOStartBar;
  in.EOEndBar = EOEndBar;
  in.panes = &panes;
  in.LineWidthLevel = lineWidth;
  in.gridBars = grid;
  in.fibo = &fibo;
  return in;
}

SampleChart MakeSampleChart(int32_t n, uint32_t seed, int32_t divisor, SampleShape shape) {
  SampleChart c;
  MemorySettingsStore store;
  ReadChartDefaultProperties(c.ppv, store);
  c.ppv[PPVSecurity] = "Sample Industries";
  c.ppv[PPVSymbol] = "SMPL";
  c.ppv[PPVTimePeriod] = "d";
  c.ppv[PPVExpiry] = "Any";
  c.ppv[PPVPriceDivisor] = divisor;
  c.ppv[PPVNonDecimal] = 0;
  c.ppv[PPVIWTitleColor] = 0;
  c.panes.OpenDefaultInnerWindows(store, 6);

  Lcg rng{seed};
  c.bars.Resize(n);
  double price = 5000, drift = 0;
  // One day before Monday 4 January, because the loop steps forward before it stores a date.
  double day = DateSerial(2016, 1, 4) - 1;
  c.bars.D[0] = day;
  for (int i = 1; i <= n; ++i) {
    day += 1;
    // Weekday counts from Sunday as 1, so Saturday is 7: Friday 8 January is followed by Monday 11
    // January.
    if (Weekday(day) == 7) day += 2;
    if (Weekday(day) == 1) day += 1;
    c.bars.D[i] = day;
    drift = 0.9 * drift + (rng.Next() - 0.5) * 14;
    if (shape == SampleShape::Trending) drift = 6 + rng.Next() * 4;
    double open = price;
    // The jump moves open and price together, so the gap lies between two bars; other bars open at
    // the previous close.
    if (shape == SampleShape::Gapped && i % 40 == 0) open = price = std::max(500.0, price + (rng.Next() - 0.5) * 4000);
    price = std::max(500.0, price + drift + (rng.Next() - 0.5) * 90);
    double hi = std::max(open, price) + rng.Next() * 45, lo = std::min(open, price) - rng.Next() * 45;
    // Flattened only after the random draws, so a flat chart keeps the volumes of the random one
    // with the same seed.
    if (shape == SampleShape::Flat) open = price = hi = lo = 5000;
    // The walk runs in hundredths: 5000 with divisor 64 is stored as 3200.
    const double k = divisor / 100.0;
    c.bars.O[i] = static_cast<int32_t>(open * k);
    c.bars.C[i] = static_cast<int32_t>(price * k);
    c.bars.H[i] = static_cast<int32_t>(hi * k);
    c.bars.L[i] = static_cast<int32_t>(lo * k);
    c.bars.V[i] = static_cast<int32_t>(20000 + rng.Next() * 80000);
  }

  std::vector<double> med(static_cast<size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i) med[i] = (c.bars.H[i] + c.bars.L[i]) / 2.0;
  // The longest forward shift is 8 bars, so the last index must be n + 8.
  const size_t ext = static_cast<size_t>(n) + 9;
  c.BLLong.assign(ext, 0);
  c.BLMedium.assign(ext, 0);
  c.BLShort.assign(ext, 0);
  const auto s13 = Smma(med, 13, n), s8 = Smma(med, 8, n), s5 = Smma(med, 5, n);
  for (int i = 1; i <= n; ++i) {
    // Each average is drawn ahead of its bar, by 8, 5 and 3 bars; the first BLLong value, from bar
    // 14, lands at 22.
    if (i >= 14) c.BLLong[i + 8] = static_cast<float>(s13[i]);
    if (i >= 9) c.BLMedium[i + 5] = static_cast<float>(s8[i]);
    if (i >= 6) c.BLShort[i + 3] = static_cast<float>(s5[i]);
  }
  c.AligUp.assign(ext, 0);
  c.AligDn.assign(ext, 0);
  for (size_t i = 1; i < ext; ++i) {
    if (c.BLLong[i] != 0 && c.BLMedium[i] != 0) c.AligUp[i] = std::fabs(c.BLLong[i] - c.BLMedium[i]);
    if (c.BLLong[i] != 0 && c.BLShort[i] != 0) c.AligDn[i] = std::fabs(c.BLLong[i] - c.BLShort[i]);
  }
  c.AO.assign(static_cast<size_t>(n) + 1, 0);
  c.AC.assign(static_cast<size_t>(n) + 1, 0);
  std::vector<double> ao(static_cast<size_t>(n) + 1, 0);
  // Bar 34 is the first with 34 medians behind it.
  for (int i = 34; i <= n; ++i) ao[i] = Sma(med, i, 5) - Sma(med, i, 34);
  for (int i = 34; i <= n; ++i) c.AO[i] = static_cast<float>(ao[i]);
  for (int i = 39; i <= n; ++i) c.AC[i] = static_cast<float>(ao[i] - Sma(ao, i, 5));
  c.BarColor.assign(static_cast<size_t>(n) + 1, 0);
  const auto green = static_cast<int32_t>(c.ppv[PPVZQOHLCBullish].Long());
  const auto grey = static_cast<int32_t>(c.ppv[PPVZQOHLCNeutral].Long());
  const auto red = static_cast<int32_t>(c.ppv[PPVZQOHLCBearish].Long());
  for (int i = 1; i <= n; ++i) {
    // AC begins at bar 39, so bar 40 is the first that has a real predecessor to compare with.
    const bool up = i > 39 && c.AO[i] > c.AO[i - 1] && c.AC[i] > c.AC[i - 1];
    const bool dn = i > 39 && c.AO[i] < c.AO[i - 1] && c.AC[i] < c.AC[i - 1];
    c.BarColor[i] = up ? green : dn ? red : grey;
  }
  c.signalTable.Redim(n);
  // An executed trade now and then, entries and exits at bar prices.
  for (int i = 45; i + 12 <= n; i += 37) {
    // Trades alternate: bar 45 gives 1, a sell closed at bar 57; bar 82 gives 2, a buy.
    const bool isLong = (i / 37) % 2 == 0;
    c.signalTable.at(i, isLong ? kSigBuyF : kSigSellF) = isLong ? c.bars.H[i] : c.bars.L[i];
    c.signalTable.at(i + 12, isLong ? kSigLongExit : kSigShortExit) = c.bars.C[i + 12];
  }
  c.signalTable.SettleMarks();  // as the engine leaves its table after a run
  c.SetZoom(std::max(1, n - 149), n);
  return c;
}

// Expects z1 of at least 1 and z2 within the bars. Signal rows written for earlier windows are not
// cleared.
void SampleChart::SetZoom(int32_t z1, int32_t z2) {
  const int32_t n = bars.BarCount();
  ppv[PPVZoomStart] = z1;
  ppv[PPVZoomEnd] = z2;
  const int32_t margin = ppv[PPVRightMargin].Long();
  FracUp.assign(static_cast<size_t>(z2) + 1, 0);
  FracDn.assign(static_cast<size_t>(z2) + 1, 0);
  // A fractal needs two bars on both sides inside the window's end, so the last two visible bars
  // never have one.
  for (int i = 3; i + 2 <= z2; ++i) {
    const auto& H = bars.H;
    const auto& L = bars.L;
    FracUp[i] = H[i] > H[i - 1] && H[i] > H[i - 2] && H[i] > H[i + 1] && H[i] > H[i + 2];
    FracDn[i] = L[i] < L[i - 1] && L[i] < L[i - 2] && L[i] < L[i + 1] && L[i] < L[i + 2];
  }
  EO.assign(static_cast<size_t>(n) + 1, 0);
  // For 101 to 200 this gives 120 and 160, by integer division.
  EOStartBar = z1 + (z2 - z1) / 5;
  EOEndBar = z1 + 3 * (z2 - z1) / 5;
  // The longer average reaches back 16 bars, so the floor of 20 keeps its indexes above 0.
  for (int i = std::max(EOStartBar, 20); i <= z2; ++i) {
    double a = 0, b = 0;
    for (int k = 0; k < 3; ++k) a += (bars.H[i - k] + bars.L[i - k]) / 6.0;
    for (int k = 0; k < 17; ++k) b += (bars.H[i - k] + bars.L[i - k]) / 34.0;
    EO[i] = static_cast<float>(a - b);
  }
  // The last visible row: stop levels around the close and a momentum code.
  if (z2 >= 1 && z2 <= signalTable.Rows()) {
    int32_t* row = signalTable.Row(z2);
    const int32_t cl = bars.C[z2];
    row[kSigComputed] = -1;
    row[kSigFPlus] = cl + 260;
    row[kSigBLPlus] = cl + 90;
    // Negative on purpose of the range code below, which takes the magnitude of a level and skips
    // a 0.
    row[kSigAOPlus] = -(cl + 150);
    row[kSigACPlus] = 0;
    row[kSigMOM] = 24;
    row[kSigACMinus] = cl - 40;
    row[kSigAOMinus] = 0;
    row[kSigBLMinus] = cl - 120;
    row[kSigFMinus] = cl - 300;
  }
  // Value ranges by the engine's rules.
  double hi = -1e300, lo = 1e300, vol = 1, aoHi = 0, aoLo = 0, acHi = 0, acLo = 0, eoHi = 0, eoLo = 0;
  for (int i = z1; i <= z2; ++i) {
    hi = std::max(hi, double(bars.H[i]));
    lo = std::min(lo, double(bars.L[i]));
    vol = std::max(vol, double(bars.V[i]));
    aoHi = std::max(aoHi, double(AO[i]));
    aoLo = std::min(aoLo, double(AO[i]));
    acHi = std::max(acHi, double(AC[i]));
    acLo = std::min(acLo, double(AC[i]));
    if (i >= EOStartBar) {
      eoHi = std::max(eoHi, double(EO[i]));
      eoLo = std::min(eoLo, double(EO[i]));
    }
  }
  // The shifted lines run on into the right margin and must fit the scale too; counting their
  // zeros would drag the bottom down to 0.
  for (int i = z2 + 1; i <= std::min(z2 + margin, n + 8); ++i)
    for (const auto* bl : {&BLLong, &BLMedium, &BLShort})
      if ((*bl)[i] != 0) {
        hi = std::max(hi, double((*bl)[i]));
        lo = std::min(lo, double((*bl)[i]));
      }
  if (z2 <= signalTable.Rows()) {
    for (int c = 1; c <= 4; ++c)
      if (signalTable.at(z2, c)) hi = std::max(hi, std::fabs(double(signalTable.at(z2, c))));
    for (int c = 6; c <= 9; ++c)
      if (signalTable.at(z2, c)) lo = std::min(lo, std::fabs(double(signalTable.at(z2, c))));
  }
  double gUp = 0, gDn = 0;
  for (int i = z1; i <= std::min(z2 + std::min(margin, 5), n + 8); ++i) gUp = std::max(gUp, double(AligUp[i]));
  for (int i = z1; i <= std::min(z2 + 3, n + 8); ++i) gDn = std::max(gDn, double(AligDn[i]));
  // An empty range is widened by 1 each way, so 0 and 0 become 1 and -1. Halves round upwards: 2.5
  // to 3, -2.5 to -2.
  const auto set = [&](int k, double top, double bottom) {
    if (top == bottom) {
      top += 1;
      bottom -= 1;
    }
    IWYMax[k] = static_cast<float>(std::floor(top + 0.5));
    IWYMin[k] = static_cast<float>(std::floor(bottom + 0.5));
  };
  signalTable.SettleMarks();
  set(1, hi, lo);
  set(2, vol, -1);
  set(3, aoHi, aoLo);
  set(4, acHi, acLo);
  set(5, gUp == 0 ? 1 : gUp, gDn == 0 ? -1 : -gDn);
  set(6, eoHi, eoLo);
  // Holds the first bar of each new month; bar 1 has no earlier bar to compare with.
  grid.clear();
  for (int i = z1; i <= z2; ++i)
    if (i > 1 && Month(bars.D[i]) != Month(bars.D[i - 1])) grid.push_back(i);
}

}  // namespace vantaro::testing
