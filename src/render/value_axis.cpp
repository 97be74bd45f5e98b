/*
 * Works out where a pane's value labels go and what they say, then draws them with their ticks and
 * grid lines. DrawYAxis turns the text height into a smallest label distance, ChooseAxisSteps
 * rounds that to a readable step, and TickValues lists the positions shared by both sides and the
 * grid. Pane positions are in stored units, steps and decimal labels in displayed units, and the
 * divisor converts between them. When labels are too wide, a power of ten is taken out and
 * described in a MultiplierNote in the chart state, which DrawMultiplier paints later, so
 * DrawYAxis has to run first.
 */
#include "render/value_axis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "common/price_text.h"
#include "common/services.h"
#include "common/vb.h"
#include "render/render_context.h"

namespace vantaro {

using namespace render;

// Reading the printed text instead of taking a logarithm keeps m below 10 after rounding:
// 9.99999999 prints as 1.0000000e+01 and gives m = 1, e = 1. The sign of r is dropped, and an
// infinite or NaN r leaves both results at 0.
void MantissaExponent(double r, double& m, int& e) {
  m = 0;
  e = 0;
  if (!std::isfinite(r)) return;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.7e", std::fabs(r));
  // The mantissa is the text before the letter e, the exponent the text after it.
  const std::string text(buf);
  const auto at = text.find('e');
  if (at == std::string::npos) return;
  m = std::strtod(text.substr(0, at).c_str(), nullptr);
  e = static_cast<int>(std::strtol(text.c_str() + at + 1, nullptr, 10));
}

AxisSteps ChooseAxisSteps(double r, bool fractionLabels, double nonDecimal) {
  double m = 0;
  int e = 0;
  MantissaExponent(r, m, e);
  AxisSteps st;
  if (fractionLabels && nonDecimal != 0 && r < 1) {
    // A fractional or huge denominator becomes 0 and so ends in the unknown case; the size test
    // also keeps the cast to int within range.
    const int nd = nonDecimal == std::floor(nonDecimal) && std::fabs(nonDecimal) < 1e6 ? static_cast<int>(nonDecimal) : 0;
    struct Row {
      double mOver;
      int eFrom;
      double label, minor;
    };
    // Rows tested in order; the last row of each list is its fallback.
    static const Row k1{4, -1, 1, 0.25}, k2{2, -1, 0.5, 0.25}, k3{1, -1, 0.25, 0.125}, k4{4, -2, 0.125, 0.0625},
        k5{2, -2, 0.0625, 0.03125};
    std::vector<Row> rows;
    Row fallback{};
    switch (nd) {
      case 2: case 4: rows = {k1}; fallback = {0, 0, 0.5, 0.25}; break;
      case 8: rows = {k1, k2}; fallback = {0, 0, 0.25, 0.125}; break;
      case 16: rows = {k1, k2, k3}; fallback = {0, 0, 0.125, 0.0625}; break;
      case 32: rows = {k1, k2, k3, k4}; fallback = {0, 0, 0.0625, 0.03125}; break;
      case 64: rows = {k1, k2, k3, k4, k5}; fallback = {0, 0, 0.03125, 0.015625}; break;
      default: st.unknownDenominator = true; break;
    }
    if (!st.unknownDenominator) {
      st.fraction = true;
      // The first row with m above mOver and e at least eFrom wins. With denominator 8 and r = 0.3
      // (m = 3, e = -1), k1 fails as 3 is not above 4, then k2 gives labels every 0.5 and minor
      // ticks every 0.25.
      for (const Row& row : rows)
        if (m > row.mOver && e >= row.eFrom) {
          st.label = row.label;
          st.minor = row.minor;
          return st;
        }
      st.label = fallback.label;
      st.minor = fallback.minor;
      return st;
    }
  }
  const double p = std::pow(10.0, e);
  // The label step is rounded up from r: 0.37 (m = 3.7, e = -1) gives 0.5 with minor ticks at 0.1,
  // and 12 (m = 1.2, e = 1) gives 20 with minor ticks at 5. The comparisons are strict, so an m of
  // exactly 5 keeps the label step at 5 x 10^e.
  if (m > 5) {
    st.label = std::pow(10.0, e + 1);
    st.minor = 2 * p;
  } else if (m > 2) {
    st.label = 5 * p;
    st.minor = p;
  } else if (m > 1) {
    st.label = 2 * p;
    st.minor = 5 * std::pow(10.0, e - 1);
  } else {
    st.label = p;
    st.minor = 2 * std::pow(10.0, e - 2);
  }
  return st;
}

std::vector<double> TickValues(double top, double bottom, double step, int maxCount) {
  std::vector<double> v;
  // Written as !(step > 0) so that a NaN step is refused too.
  if (!(step > 0) || !std::isfinite(step) || !std::isfinite(top) || !std::isfinite(bottom) || bottom > top) return v;
  const double first = std::floor(top / step) * step;
  const double span = (first - bottom) / step;
  // The count is tested while still a double, before the cast, so a tiny step can neither overflow
  // the integer nor reserve a huge list.
  if (!std::isfinite(span) || span + 1 > maxCount) return v;
  const auto n = static_cast<int64_t>(std::floor(span)) + 1;
  v.reserve(static_cast<size_t>(std::max<int64_t>(n, 0)));
  // One turn more than the computed count, in case the division rounded just below a whole number;
  // the test against bottom ends the list. Top 103, bottom 98 and step 2 give 102, 100 and 98, and
  // the extra 96 is dropped.
  for (int64_t i = 0; i < n + 1; ++i) {
    const double y = first - static_cast<double>(i) * step;
    if (y < bottom) break;
    v.push_back(y);
  }
  return v;
}

namespace {

// |x| rounded at `decimals` places, halves away from zero, as text without exponent.
std::string Rounded(double x, int decimals) {
  const double scale = std::pow(10.0, decimals);
  // Halves are rounded here because printf may round a tie to the even digit: 2.5 at no decimals
  // has to become 3, not 2.
  const double a = std::floor(std::fabs(x) * scale + 0.5) / scale;
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, a);
  return buf;
}

// Tests the rounded text rather than the number, so a tiny negative value counts as zero and never
// shows as "-0".
bool IsZeroText(const std::string& t) {
  return t.find_first_not_of("0.") == std::string::npos;
}

}  // namespace

std::string FormatWholeHashes(double x) {
  if (!std::isfinite(x)) return "";
  std::string t = Rounded(x, 0);
  if (IsZeroText(t)) return "";
  return Join({x < 0 ? "-" : "", t});
}

std::string FormatFourDecimals(double x) {
  if (!std::isfinite(x)) return "";
  std::string t = Rounded(x, 4);
  if (IsZeroText(t)) return "";
  while (!t.empty() && t.back() == '0') t.pop_back();
  // The zeros go first and the point after them: 12.0000 becomes "12." and then "12". As the zero
  // loop stops at the point, 100 keeps its own zeros. A leading zero goes last, so 0.2500 ends as
  // ".25".
  if (!t.empty() && t.back() == '.') t.pop_back();
  if (t.size() > 1 && t[0] == '0' && t[1] == '.') t.erase(0, 1);
  return Join({x < 0 ? "-" : "", t});
}

std::string DecimalLabelText(double v, double M) {
  // The whole-number test looks at the value itself, at four decimals.
  const std::string four = Rounded(v, 4);
  const bool whole = four.size() >= 5 && four.compare(four.size() - 4, 4, "0000") == 0;
  std::string t = Trim(whole ? FormatWholeHashes(v / M) : FormatFourDecimals(v / M));
  Globals::CommaToPoint(t);
  // The formatters return an empty text for zero, but an axis label at zero has to be visible.
  if (t.empty() || Val(t) == 0) return std::string(1, '0');
  return t;
}

// Widths are measured in the font now set on the surface, so the side's font must be applied
// before the call. If 25000 and 2500 are too wide but 250 fits, the result is 100. An empty text
// reads as 0 and ends the loop.
double ChooseMultiplier(double w, double divisor, double room, const Surface& pic) {
  double M = 1;
  std::string t = Trim(FormatWholeHashes(w / divisor / M));
  while (t.size() != 1 && pic.TextWidth(t) > room && w != 0 && std::fabs(Val(t)) >= 10) {
    M *= 10;
    t = Trim(FormatWholeHashes(w / divisor / M));
  }
  return M;
}

namespace {

// What one call of drawSide needs to know about its side; note points into the chart state and is
// filled by the drawing.
struct Side {
  bool left;
  OleColor color;
  std::string fontName;
  double fontSize;
  MultiplierNote* note;
};

void ApplyFont(Surface& pic, const std::string& name, double size, bool nameAgain) {
  pic.TrySetFontName(name);
  pic.SetFontSize(size);
  if (nameAgain) pic.TrySetFontName(name);
}

}  // namespace

// Chooses one set of steps for the whole pane, draws the grid, then the left and the right side. A
// true result from Pump or Step abandons the rest of the drawing.
void DrawYAxis(Context& ctx, Surface& pic, int32_t displayType, int32_t divisor) {
  Trapped(ctx.state, "Chart: DrawYAxis", ctx.kind, [&] {
    const PPV& ppv = ctx.ppv();
    DoEvents();
    const bool leftOn = IsTrue(ppv, PPVLeftScaleShow), rightOn = IsTrue(ppv, PPVRightScaleShow);
    const bool gridOn = IsTrue(ppv, PPVShowHorizontalGrid);
    if (!leftOn && !rightOn && !gridOn) {
      // Nothing drawn: no note of an earlier pane may stay on show.
      ctx.state.LeftMultiplier.Shown = ctx.state.RightMultiplier.Shown = false;
      return;
    }
    const std::string leftName = Text(ppv, PPVLeftScaleFontName), rightName = Text(ppv, PPVRightScaleFontName);
    const double leftSize = Num(ppv, PPVLeftScaleFontSize), rightSize = Num(ppv, PPVRightScaleFontSize);
    if (leftOn && !rightOn) {
      ApplyFont(pic, leftName, leftSize, true);
    } else if (rightOn && !leftOn) {
      ApplyFont(pic, rightName, rightSize, true);
    } else if (leftOn && rightOn) {
      // Both sides share the same tick values, so the taller of the two fonts has to set the
      // spacing, or its labels would crowd. It is left on the surface for the measurement of r.
      ApplyFont(pic, leftName, leftSize, true);
      const double hl = std::fabs(pic.TextHeight("X"));
      ApplyFont(pic, rightName, rightSize, true);
      const double hr = std::fabs(pic.TextHeight("X"));
      if (hl > hr) ApplyFont(pic, leftName, leftSize, true);
    }
    // A floating-point division by zero would give infinity and quietly no ticks, so the error is
    // raised explicitly.
    if (divisor == 0) RaiseError(kErrDivisionByZero);
    // The smallest label distance is 1.2 text heights in displayed units. A height of 40 with
    // divisor 100 gives 0.48, for which the decimal rule picks 0.5 and 0.1, or 50 and 10 in stored
    // units.
    const double r = std::fabs(pic.TextHeight("X") * 1.2) / divisor;
    const double nonDecimal = Num(ppv, PPVNonDecimal);
    const AxisSteps steps = ChooseAxisSteps(r, displayType != 0, nonDecimal);
    // A denominator without a fraction rule labels the pane by the decimal rule.
    const bool fractionLabels = displayType != 0 && nonDecimal != 0 && !steps.unknownDenominator;
    if (steps.unknownDenominator) {
      // Warned once per denominator: the pane is drawn at every tick, the message is not.
      if (!ctx.state.denominatorWarned || ctx.state.warnedDenominator != nonDecimal) {
        ctx.state.denominatorWarned = true;
        ctx.state.warnedDenominator = nonDecimal;
        MsgBox(kUnknownDenominatorText + ppv[PPVNonDecimal].Text(), vbOKOnly, "Warning:");
      }
    } else if (steps.fraction) {
      ctx.state.denominatorWarned = false;
    }
    const double S = static_cast<float>(steps.label * divisor), s = static_cast<float>(steps.minor * divisor);
    // ScaleHeight is added with its sign: values grow upwards, so it has to be negative here. With
    // bottom above top in value, TickValues would return nothing.
    const double top = pic.ScaleTop(), bottom = pic.ScaleTop() + pic.ScaleHeight();
    const std::vector<double> majors = TickValues(top, bottom, S);
    const std::vector<double> minors = TickValues(top, bottom, s);
    const double px = std::fabs(pic.PixelWidth()), py = std::fabs(pic.PixelHeight());
    const double z1 = Num(ppv, PPVZoomStart), z2 = Num(ppv, PPVZoomEnd), margin = Num(ppv, PPVRightMargin);
    // The axes stand half a bar outside the visible range, the left one a further pixel out. A
    // zoom end of 100 with a margin of 5 puts the right axis at 105.5.
    const double leftAxis = z1 - 0.5 - px, rightAxis = z2 + margin + 0.5;

    pic.SetDrawWidth(1);
    pic.SetDrawMode(vbCopyPen);
    pic.SetFontTransparent(true);
    if (ctx.Pump()) return;

    if (gridOn) {
      pic.SetForeColor(Color(ppv, PPVColorHorizontalGrid));
      pic.SetDrawWidth(1);
      pic.SetDrawMode(vbCopyPen);
      pic.SetDrawStyle(vbDot);
      for (double y : majors) {
        pic.Line(leftAxis, y, rightAxis, y);
        if (ctx.Step()) {
          // The dotted style belongs to the surface, so it is reset before leaving early too;
          // otherwise later lines would come out dotted.
          pic.SetDrawStyle(vbSolid);
          return;
        }
      }
      pic.SetDrawStyle(vbSolid);
    }
    if (ctx.Pump()) return;

    // Draws one side outwards from its axis, with dir mirroring the offsets: minor ticks 3 pixels
    // long, major ticks 7, and text from 10. False means the drawing was abandoned, and the caller
    // must return at once.
    const auto drawSide = [&](const Side& side) -> bool {
      const double dir = side.left ? -1 : 1;
      const double axis = side.left ? leftAxis : rightAxis;
      pic.SetForeColor(side.color);
      ApplyFont(pic, side.fontName, side.fontSize, false);
      const double h = std::fabs(pic.TextHeight("X"));
      pic.Line(axis, top, axis, bottom);
      for (double y : minors) pic.Line(axis + dir * 3 * px, y, axis, y);
      // The widest label decides the multiplier; a tie goes to the higher value.
      double w = 0;
      size_t widest = 0;
      bool any = false;
      for (double y : majors) {
        const size_t len = Trim(FormatWholeHashes(y / divisor)).size();
        // The values run downwards, so the strict comparison keeps the higher of two equally long
        // labels. The flag any admits the first value even when its text is empty, as it is for 0.
        if (!any || len > widest) {
          widest = len;
          w = y;
          any = true;
        }
      }
      const double labelEdge = axis + dir * 10 * px;
      const double room = side.left ? labelEdge - pic.ScaleLeft() : pic.ScaleLeft() + pic.ScaleWidth() - labelEdge;
      // Fraction labels are never scaled, and a side without major values has nothing to measure.
      const double M = fractionLabels || !any ? 1 : ChooseMultiplier(w, divisor, room, pic);
      bool printed = false;
      for (double y : majors) {
        // A label is printed only if its full height fits inside the pane, while its tick is drawn
        // regardless. With top 110 and height 4, a label at 108 would touch the edge and is left
        // out; one at 107 is printed.
        if (y + h / 2 < top && y - h / 2 > bottom) {
          // FormatNonDecimal is given the stored value, the decimal text the displayed one.
          const std::string text =
              fractionLabels ? Globals::FormatNonDecimal(ppv, y) : DecimalLabelText(y / divisor, M);
          pic.SetCurrentX(side.left ? labelEdge - pic.TextWidth(text) : labelEdge);
          pic.SetCurrentY(y + h / 2);
          pic.Print(text);
          printed = true;
        }
        pic.Line(axis + dir * 7 * px, y, axis, y);
        if (ctx.Step()) return false;
      }
      MultiplierNote& note = *side.note;
      // The note is needed only if at least one printed label was really divided by M.
      if (M > 1 && printed) {
        note.Shown = true;
        // Three quarters of the label size, at most 15: size 12 gives 9, while size 24 would give
        // 18 and is held at 15.
        const double sz = side.fontSize * 0.75 > 15 ? 15 : side.fontSize * 0.75;
        pic.SetFontSize(sz);
        // Read back from the surface, so that DrawMultiplier repeats the size in which the box is
        // measured below.
        note.FontSize = pic.FontSize();
        note.Text = Join({"x", FormatWholeHashes(M)});
        const double sp = pic.TextWidth(" "), tw = pic.TextWidth(note.Text), th = std::fabs(pic.TextHeight(note.Text));
        if (side.left) {
          // The box is held inside the pane's left edge even when the text is wider than the space
          // beside the axis; the right side is pushed back in the same way.
          note.X1 = std::max((axis - 3 * px) - tw - 1.4 * sp, pic.ScaleLeft());
        } else {
          note.X1 = (axis + 3 * px) + 0.7 * sp;
          const double right = pic.ScaleLeft() + pic.ScaleWidth();
          if (note.X1 + tw + sp + 2 * px > right) note.X1 = right - tw - sp - 2 * px;
        }
        // Y1 is the upper edge, since values grow upwards: the box is one text height tall and
        // ends two pixels above the bottom of the pane.
        note.Y1 = bottom + th + 2 * py;
        note.X2 = note.X1 + tw + sp + px;
        note.Y2 = note.Y1 - th;
        note.TextX = note.X1 + sp / 2 + px;
        note.TextY = note.Y1;
      } else {
        note.Shown = false;
      }
      return true;
    };

    if (leftOn && !drawSide({true, Color(ppv, PPVLeftScaleForeColor), leftName, leftSize, &ctx.state.LeftMultiplier}))
      return;
    if (ctx.Pump()) return;
    if (rightOn &&
        !drawSide({false, Color(ppv, PPVRightScaleForeColor), rightName, rightSize, &ctx.state.RightMultiplier}))
      return;
    // A side switched off shows no note of an earlier drawing.
    if (!leftOn) ctx.state.LeftMultiplier.Shown = false;
    if (!rightOn) ctx.state.RightMultiplier.Shown = false;
    ApplyFont(pic, leftName, leftSize, true);
    DoEvents();
  });
}

// Paints from the stored notes alone, without measuring again, so positions are those of the last
// DrawYAxis that filled them. A note not marked as shown is skipped.
void DrawMultiplier(Context& ctx, Surface& pic) {
  Trapped(ctx.state, "Chart: DrawMultiplier", ctx.kind, [&] {
    const PPV& ppv = ctx.ppv();
    pic.SetDrawWidth(1);
    const auto draw = [&](const MultiplierNote& n, int colorEntry, int fontEntry) {
      if (!n.Shown) return;
      const OleColor c = Color(ppv, colorEntry);
      pic.SetForeColor(c);
      pic.TrySetFontName(Text(ppv, fontEntry));
      pic.SetFontSize(n.FontSize);
      // The filled box comes first to blank out ticks and labels beneath it; the text and then the
      // border go on top.
      pic.Line(n.X1, n.Y1, n.X2, n.Y2, pic.BackColor(), LineKind::BoxFill);
      pic.SetCurrentX(n.TextX);
      pic.SetCurrentY(n.TextY);
      pic.Print(n.Text);
      pic.Line(n.X1, n.Y1, n.X2, n.Y2, c, LineKind::Box);
    };
    draw(ctx.state.LeftMultiplier, PPVLeftScaleForeColor, PPVLeftScaleFontName);
    draw(ctx.state.RightMultiplier, PPVRightScaleForeColor, PPVRightScaleFontName);
  });
}

void DrawVerticalGrid(Context& ctx, Surface& pic) {
  const PPV& ppv = ctx.ppv();
  if (!(ppv[PPVShowVerticalGrid].ValOf() != 0 || ppv[PPVShowVerticalGrid].IsSet())) return;
  DoEvents();
  pic.SetForeColor(Color(ppv, PPVColorVerticalGrid));
  pic.SetDrawWidth(1);
  pic.SetDrawMode(vbCopyPen);
  pic.SetDrawStyle(vbDot);
  const double top = pic.ScaleTop(), bottom = pic.ScaleTop() + pic.ScaleHeight();
  // Bars of one pixel column give the same line: drawn again in copy pen it changes nothing.
  const DeviceScale device = pic.Device();
  // Lies outside the range of an int column, so the first bar is drawn whatever its column. Only
  // the previous column is remembered, so just neighbouring repeats are skipped.
  int64_t lastColumn = INT64_MIN;
  for (int32_t x : ctx.in.gridBars) {
    const int column = device.X(x);
    if (column == lastColumn) continue;
    lastColumn = column;
    pic.Line(x, top, x, bottom);
  }
  // Sets the drawing position to the foot of the last grid bar, so it is the same whether that
  // bar's line was drawn or skipped as a repeat.
  if (!ctx.in.gridBars.empty()) {
    pic.SetCurrentX(ctx.in.gridBars.back());
    pic.SetCurrentY(bottom);
  }
  pic.SetDrawStyle(vbSolid);
  DoEvents();
}

}  // namespace vantaro
