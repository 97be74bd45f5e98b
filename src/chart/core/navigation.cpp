/*
 * Computes bar windows, value ranges and cursor texts from plain numbers and keeps no state
 * between calls. Bars count from 1 and bar k is centred on x = k, so Int(x + 0.5) turns a position
 * into a bar. The drag functions express the cursor as a fraction of the current scale and solve
 * for the new window or range against the values recorded at the press.
 */
#include "chart/core/navigation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/price_text.h"
#include "common/vb.h"

namespace vantaro::nav {

namespace {

// Both helpers keep the distance e - s, so 11..30 moves to 1..20 here.
BarWindow ToStart(double s, double e) { return {1, e - s + 1}; }
BarWindow ToEnd(double s, double e, int32_t n) { return {n - (e - s), static_cast<double>(n)}; }

}  // namespace

std::optional<BarWindow> ScrollCommand(int index, double s, double e, int32_t n) {
  // Half the span, with ties going to the even number: a span of 5 gives 2.5 and so a step of 2.
  const double h = RoundHalfEven((e - s) / 2);
  switch (index) {
    case 1:
      if (s > 1) return ToStart(s, e);
      break;
    case 2:
      // A half-span step that would put the start below 1 becomes a jump to the first bar.
      if (s > 1) return s > h ? BarWindow{s - h, e - h} : ToStart(s, e);
      break;
    case 3:
      if (s > 1) return BarWindow{s - 1, e - 1};
      break;
    case 4:
      if (e < n) return BarWindow{s + 1, e + 1};
      break;
    case 5:
      if (e < n) return e < n - h ? BarWindow{s + h, e + h} : ToEnd(s, e, n);
      break;
    case 6:
      if (e < n) return ToEnd(s, e, n);
      break;
    default: break;
  }
  return std::nullopt;
}

std::optional<BarWindow> ZoomOutCommand(double s, double e, int32_t n) {
  // The start moves first and the end stays: 101..200 gives Int(101 - 32.967) = 68. The end grows
  // only once the start is at bar 1.
  if (s > 1) return BarWindow{std::max(1.0, Int(s - 0.333 * (e - s))), e};
  if (e < n) return BarWindow{s, std::min<double>(n, e + 0.333 * (e - s))};
  return std::nullopt;
}

std::optional<BarWindow> ZoomInCommand(double s, double e) {
  if (!(e - s > 2)) return std::nullopt;
  return BarWindow{Int(s + 0.25 * (e - s)), e};
}

std::optional<BarWindow> ZoomResetCommand(double s, double e, int32_t n) {
  if (s > 1 || e < n) return BarWindow{1, static_cast<double>(n)};
  return std::nullopt;
}

KeyCommand KeyDownCommand(int keyCode, int shift) {
  switch (keyCode) {
    case 37:
    case 39: {
      // Scroll indexes 1 to 3 go left and 4 to 6 go right; the modifier picks one bar, half a span
      // or the far end.
      const bool right = keyCode == 39;
      if (shift == 0) return {KeyAction::Scroll, right ? 4 : 3};
      if (shift == 1) return {KeyAction::Scroll, right ? 5 : 2};
      if (shift == 2) return {KeyAction::Scroll, right ? 6 : 1};
      return {};
    }
    case 38:
    case 40: return {KeyAction::BrokerFocus, 0};
    case 189:
    case 109: return {KeyAction::FavoritePrevious, 0};
    case 187:
    case 107: return {KeyAction::FavoriteNext, 0};
    default: return {};
  }
}

namespace {
// A stored number, or `fallback` when the text holds none.
double StoredNumber(const std::string& text, double fallback) {
  const std::string t = Trim(text);
  if (t.empty()) return fallback;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  // Text after a leading number is ignored, so "12abc" gives 12; infinities and NaN take the
  // fallback.
  if (end == t.c_str() || !std::isfinite(v)) return fallback;
  return v;
}
}  // namespace

int32_t NextFavoriteIndex(const std::string& stored, bool next) {
  // Whole numbers within reach of a list index; anything else counts as never stored.
  double v = StoredNumber(stored, -1);
  // Limiting the value before the cast keeps both the conversion and the later plus 1 within 32
  // bits. With nothing stored, next gives 0 and previous gives -2, raised to 0.
  v = std::clamp(RoundHalfEven(v), -1.0, 1.0e9);
  const auto i = static_cast<int32_t>(v) + (next ? 1 : -1);
  return std::max<int32_t>(i, 0);
}

WindowPlace PlaceNextFavorite(const FavoritePlaceInputs& in) {
  WindowPlace p;
  p.height = StoredNumber(in.storedHeight, 2000);
  p.width = StoredNumber(in.storedWidth, 1500);
  // The window's right edge meets the chart's right edge, and its bottom edge lies 980 twips below
  // the chart's unless the top is held at 0.
  p.left = in.mainLeft + in.chartLeft + in.chartWidth - p.width;
  p.top = in.mainTop + in.chartTop + in.chartHeight - p.height + 980;
  if (p.top < 0) p.top = 0;
  return p;
}

BarReadout ReadBar(bool dateStrip, double x, double z1, double z2) {
  const double from = dateStrip ? z1 : z1 - 0.5;
  if (x >= from && x <= z2 + 0.5) return {BarReadout::Bar, static_cast<int32_t>(Int(x + 0.5))};
  // With z2 = 100, x = 101.2 gives Int(1.7) = 1, shown as "+1".
  if (x > z2 + 0.5) return {BarReadout::Beyond, static_cast<int32_t>(Int(x - z2 + 0.5))};
  return {};
}

std::string BeyondText(int32_t places) {
  std::string out = "+";
  out += std::to_string(places);
  return out;
}

std::string FormatHashValue(double v) {
  if (!std::isfinite(v)) return "0";
  char buf[64];
  // The sign is left out here and added last, so a tiny negative that rounds to zero shows "." and
  // not "-.". Likewise 0.25 gives ".25" and 3 gives "3.".
  std::snprintf(buf, sizeof buf, "%.5f", std::fabs(v));
  std::string t = buf;
  const size_t dot = t.find('.');
  std::string whole = t.substr(0, dot), frac = t.substr(dot + 1);
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  if (whole == "0") whole.clear();
  const bool zero = whole.empty() && frac.empty();
  std::string out;
  if (v < 0 && !zero) out += '-';
  out += whole;
  out += '.';
  out += frac;
  return out;
}

std::string ValueText(const PPV& ppv, int index, double y) {
  switch (index) {
    case 1: return Globals::FormatSinglePrice(ppv, y);  // the cursor's value is single precision
    case 2: return FormatHashValue(y);
    case 3:
    case 4:
    case 5:
    case 6: {
      const double divisor = ppv[PPVPriceDivisor].Number();
      return divisor != 0 ? FormatHashValue(y / divisor) : "";
    }
    default: return "";
  }
}

FeedBar FeedAt(double x, double z1, double z2, double margin) {
  if (x >= z1 - 0.5 && x < z2 + margin + 0.5) {
    // The half bars at both edges snap to the nearest valid position: with z1 = 10, x = 9.6
    // becomes 10. Inside the right margin the bar number can exceed z2.
    const double c = std::clamp(x, z1, z2 + margin);
    return {static_cast<int32_t>(Int(c + 0.5)), c, true};
  }
  return {0, x, false};
}

BarWindow ScrollDrag(const ScrollDragInputs& in) {
  const double f = (in.x - in.scaleLeft) / in.scaleWidth;
  const double h = f - in.startFraction, g = in.endFraction - f;
  const double span = in.dragSpan, r = in.margin;
  // h is the cursor's distance from the start fraction and h + g the whole width, so their
  // quotient is the share of the span left of the cursor. Grabbing 60 with a span of 100 and the
  // cursor a quarter across gives 60 - 25 = 35.
  double first = Int(in.dragStartX - h * span / (h + g) + 0.5);
  // The recorded span includes the right margin, which holds no bars.
  double last = first + span - r;
  if (first < 1) {
    first = 1;
    last = 1 + span - r;
  }
  if (first > in.zoomEnd - 4) {
    first = in.zoomEnd - 4;
    last = first + span - r;
  }
  if (last > in.barCount) {
    last = in.barCount;
    first = in.barCount - span + r;
  }
  // Pinning the end to the last bar can push the start below 1 when the span exceeds the history,
  // so the start is checked again.
  if (first < 1) {
    first = 1;
    last = 1 + span - r;
  }
  return {first, last};
}

std::optional<int32_t> ZoomDrag(const ScrollDragInputs& in) {
  const double f = (in.x - in.scaleLeft) / in.scaleWidth;
  if (!(f < in.endFraction)) return std::nullopt;
  // k is the number of bars per whole scale width that puts the grabbed position under the cursor.
  // With the end at 100, fractions 0 and 1, a grab at 60 and f = 0.5, k is 40 / 0.5 = 80 and the
  // first bar 20.
  const double k = (in.zoomEnd + in.margin - in.dragStartX) / (in.endFraction - f);
  double first = Int(in.zoomEnd + in.margin - (in.endFraction - in.startFraction) * k + 0.5);
  if (first < 1) first = 1;
  if (first > in.zoomEnd - 4) first = in.zoomEnd - 4;
  // Needed again because zoomEnd - 4 is below 1 when the window ends before bar 5.
  if (first < 1) first = 1;
  return static_cast<int32_t>(first);
}

ValueRange PanDrag(const VertDragInputs& in) {
  const float f = (in.y - in.scaleTop) / in.scaleHeight;
  // The first term is the margin above the range, negative because scale heights are negative.
  // With scale top 110, height -120, maximum 100, a grab at 50 and f = 0.25, g is 1/6 and the new
  // maximum 70; the span is unchanged.
  const float g = (in.dragScaleTop - in.dragYMax) / in.dragScaleHeight + f;
  const float newMax = in.dragStartY - g * in.dragScaleHeight;
  return {newMax, newMax - in.dragValueSpan};
}

std::optional<float> StretchDrag(const VertDragInputs& in) {
  const float f = (in.y - in.scaleTop) / in.scaleHeight;
  // s is the distance from the cursor down to the bottom of the value range, as a share of the
  // pane height.
  const float s = (1 - f) + (-in.dragScaleHeight - in.dragValueSpan) / in.dragScaleHeight -
                  (in.dragScaleTop - in.dragYMax) / in.dragScaleHeight;
  if (!(s > 0.001f)) return std::nullopt;
  const float b = in.dragScaleTop + in.dragScaleHeight;
  // The pane's bottom b stays fixed and t is the scale top that puts the grabbed value at f; o
  // then takes off the same share of margin as before. With the PanDrag numbers, b = -10, t = 70
  // and the new maximum is about 63.3.
  const float t = b + (in.dragStartY - b) / (1 - f);
  const float o = (in.dragScaleTop - in.dragYMax) / in.dragScaleHeight;
  const float newMax = t + (t - b) * o;
  if (!std::isfinite(newMax)) return std::nullopt;
  return newMax;
}

bool RangeMoved(float currentMax, float newMax, float dragScaleHeight) {
  return std::fabs(currentMax - newMax) / (-dragScaleHeight) >= 0.005f;
}

bool StretchAllowed(float dragStartFractionY, float dragValueSpan, float dragScaleHeight) {
  // Equivalent to the press fraction being below span / height: a span of 100 in a height of 120
  // allows presses in the upper 83 %.
  return 1 - dragValueSpan / (-dragScaleHeight) < 1 - dragStartFractionY;
}

ZoomBoxResult ZoomBoxRelease(double x1, double x2, float y1, float y2, int32_t n) {
  if (x1 > x2) std::swap(x1, x2);
  ZoomBoxResult r;
  r.x1 = static_cast<int32_t>(std::max(1.0, Int(x1 + 0.5)));
  r.x2 = static_cast<int32_t>(std::min<double>(n, Int(x2 + 0.5)));
  if (y1 > y2) std::swap(y1, y2);
  // Equal heights are spread slightly so that the range is never empty at ordinary price sizes.
  if (y1 == y2) y2 = y1 + 0.01f;
  r.y1 = y1;
  r.y2 = y2;
  r.apply = std::abs(r.x2 - r.x1) > 2 && r.x1 != 0 && r.x2 != 0;
  return r;
}

}  // namespace vantaro::nav
