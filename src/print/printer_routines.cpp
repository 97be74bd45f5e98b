/*
 * Draws what surrounds the series on a printed page: value scales, multiplier notes, the ladder of
 * signal levels and the vertical grid. The axis routine turns the label font's height into tick
 * steps, picks a multiplier that suits the room beside the axis, and records in the page state
 * where each note goes. printerDrawMultiplier draws those notes afterwards, so it has to run in
 * the same scale and before another band's axis replaces them. The routines share the surface's
 * pen, colour and font, and their drawing runs inside TrappedRoutine.
 */
#include "print/printer_routines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "common/price_text.h"
#include "common/signal_table.h"
#include "common/vb.h"
#include "layout/core/pane_table.h"
#include "render/signal_ladder.h"

namespace vantaro::print {

// Fraction steps from ChooseAxisSteps are kept as they are. Otherwise label and minor are replaced
// by steps built from the mantissa m and exponent e of `raw`, while the other fields, such as the
// unknown denominator flag, stay. For m up to 10 the label step is at least m times 10 to the e,
// so labels do not crowd.
AxisSteps PrintedAxisSteps(double raw, bool fractionLabels, double nonDecimal) {
  AxisSteps st = ChooseAxisSteps(raw, fractionLabels, nonDecimal);
  if (st.fraction) return st;
  double m = 0;
  int e = 0;
  MantissaExponent(raw, m, e);
  const double p = std::pow(10.0, e);
  // With e 0, m 7 gives labels every 10 and ticks every 2; m 3 gives 5 and 1; m 1.5 gives 2 and
  // 0.5; m 1 gives 1 and 0.2.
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
    st.minor = 2 * std::pow(10.0, e - 1);
  }
  return st;
}

// The fraction text is made from y undivided, and `divisor` and `M` are ignored there. The part
// before the caret is the whole number and Val reads the number after it: "0^0" becomes "0", while
// "0^4" is returned unchanged.
std::string PrintedLabelText(const PPV& ppv, double y, int32_t divisor, double M, bool fraction) {
  if (!fraction) return DecimalLabelText(y / divisor, M);
  std::string t = Globals::FormatNonDecimal(ppv, y);
  const auto caret = t.find('^');
  const std::string whole = caret == std::string::npos ? t : t.substr(0, caret);
  const std::string num = caret == std::string::npos ? "0" : t.substr(caret + 1);
  if (Val(whole) == 0 && Val(num) == 0) return "0";
  return t;
}

namespace {

// A font is selected by name, size and name again; a refused name keeps the old font.
void SelectFont(Surface& p, const std::string& name, double size) {
  p.TrySetFontName(name);
  p.SetFontSize(size);
  p.TrySetFontName(name);
}

// What tells the left scale from the right, so that one lambda draws both; `note` points at the
// page state's record for that side.
struct AxisSide {
  bool left;
  int colorEntry, fontEntry, sizeEntry;
  MultiplierNote* note;
};

}  // namespace

// Works in chart units, dividing by `divisor` for label values. The steps are fixed once for grid
// and scales, so both sides carry ticks at the same values, and the grid comes first to lie under
// ticks and labels.
void Printer_DrawYAxis(PageContext& c, const PaneBox& box, int32_t displayType, int32_t divisor) {
  if (!box.visible) return;
  TrappedRoutine(c.st, "Chart: Printer_DrawYAxis", [&] {
    Surface& p = c.p;
    const bool leftOn = c.IsSet(PPVLeftScaleShow), rightOn = c.IsSet(PPVRightScaleShow);
    const bool gridOn = c.IsSet(PPVShowHorizontalGrid);
    if (!leftOn && !rightOn && !gridOn) return;
    const std::string leftName = c.Text(PPVLeftScaleFontName), rightName = c.Text(PPVRightScaleFontName);
    const double leftSize = c.Num(PPVLeftScaleFontSize), rightSize = c.Num(PPVRightScaleFontSize);
    if (leftOn && !rightOn) {
      SelectFont(p, leftName, leftSize);
    } else if (rightOn && !leftOn) {
      SelectFont(p, rightName, rightSize);
    } else if (leftOn && rightOn) {
      // With both scales on, the taller font is left selected, because its height sets the shared
      // step and the labels of neither side may overlap.
      SelectFont(p, leftName, leftSize);
      const double hl = std::fabs(p.TextHeight("X"));
      SelectFont(p, rightName, rightSize);
      if (hl > std::fabs(p.TextHeight("X"))) SelectFont(p, leftName, leftSize);
    }
    if (divisor == 0) RaiseError(kErrDivisionByZero);
    // The least label distance, in displayed units. A text height of 50 and divisor 100 give 0.6,
    // for which the decimal steps are 1 and 0.2; times the divisor that is a label every 100 chart
    // units and a tick every 20.
    const double raw = 1.2 * std::fabs(p.TextHeight("X")) / divisor;
    const double nonDecimal = c.Num(PPVNonDecimal);
    const bool wantFraction = displayType == 1 && nonDecimal != 0;
    const AxisSteps steps = PrintedAxisSteps(raw, wantFraction, nonDecimal);
    if (steps.unknownDenominator && !c.st.denominatorWarned) {
      // Once a page: the decimal steps stand in for a denominator without fraction steps.
      c.st.denominatorWarned = true;
      MsgBox(Join({kUnknownDenominatorText, c.ppv()[PPVNonDecimal].Text()}), vbOKOnly, "Warning:");
    }
    const bool fraction = wantFraction && !steps.unknownDenominator;
    const double major = static_cast<float>(steps.label * divisor), minor = static_cast<float>(steps.minor * divisor);
    // Values rise up the page, so `scaleHeight` is negative and T is the larger value; the tests
    // on T and B below depend on that.
    const double T = box.scaleTop, B = box.scaleTop + box.scaleHeight;
    const std::vector<double> majors = TickValues(T, B, major), minors = TickValues(T, B, minor);
    const double z1 = c.Num(PPVZoomStart), z2 = c.Num(PPVZoomEnd), margin = c.Num(PPVRightMargin);
    // The axes stand half a bar outside the first and last bar, the right one also beyond the
    // margin.
    const double xL = z1 - 0.5, xR = z2 + 0.5 + margin;

    p.SetDrawWidth(1);
    p.SetDrawMode(vbCopyPen);
    p.SetFontTransparent(true);

    if (gridOn) {
      const OleColor g = NoWhite(c.Pick(PPVColorHorizontalGrid));
      p.SetDrawStyle(vbDot);
      for (double y : majors) p.Line(xL, y, xR, y, g);
      p.SetDrawStyle(vbSolid);
    }

    const auto drawSide = [&](const AxisSide& s) {
      const double dir = s.left ? -1 : 1;
      const double x = s.left ? xL : xR;
      const OleColor col = Globals::ColorPrinting ? NoWhite(c.Color(s.colorEntry)) : vbBlack;
      p.SetForeColor(col);
      p.TrySetFontName(c.Text(s.fontEntry));
      p.SetFontSize(c.Num(s.sizeEntry));
      const double h = std::fabs(p.TextHeight("X"));
      p.Line(x, T, x, B, col);
      for (double y : minors) p.Line(x + dir * c.TwX(75), y, x, y, col);
      // Labels start this far off the axis, clear of the longest ticks; `room` is what is left
      // from there to the edge of the scale.
      const double edge = x + dir * c.TwX(200);
      const double room = s.left ? edge - p.ScaleLeft() : p.ScaleLeft() + p.ScaleWidth() - edge;
      double widest = 0;
      size_t widestLen = 0;
      bool any = false;
      // Finds the tick with the longest whole-number text; the first one wins a tie.
      // ChooseMultiplier then has one value to fit into the room.
      for (double y : majors) {
        const size_t len = Trim(FormatWholeHashes(y / divisor)).size();
        if (!any || len > widestLen) {
          widestLen = len;
          widest = y;
          any = true;
        }
      }
      const double M = fraction || !any ? 1 : ChooseMultiplier(widest, divisor, room, p);
      bool printed = false;
      for (double y : majors) {
        // A label is printed only when it lies wholly inside the band. With T 1000 and a height of
        // 40, the tick at 985 would reach 1005, so it gets its line but no text.
        if (y + h / 2 < T && y - h / 2 > B) {
          const std::string text = PrintedLabelText(c.ppv(), y, divisor, M, fraction);
          p.SetCurrentX(s.left ? edge - p.TextWidth(text) : edge);
          p.SetCurrentY(y + h / 2);
          p.Print(text, false);
          printed = true;
        }
        p.Line(x + dir * c.TwX(150), y, x, y, col);
      }
      MultiplierNote& n = *s.note;
      // The note is wanted only if at least one label was printed for it to explain.
      if (M > 1 && printed) {
        n.Shown = true;
        // Three quarters of the label size, at most 30: 12 gives 9, 44 gives 30. The size is read
        // back so that the note is drawn later in the size measured here.
        const double size = c.Num(s.sizeEntry) * 0.75;
        p.SetFontSize(size > 30 ? 30 : size);
        n.FontSize = p.FontSize();
        n.Text = Join({"x", FormatWholeHashes(M)});
        const double sp = p.TextWidth(" "), wn = p.TextWidth(n.Text), hn = std::fabs(p.TextHeight(n.Text));
        if (s.left) {
          n.X1 = std::max((xL - c.TwX(75)) - wn - 1.4 * sp, p.ScaleLeft());
        } else {
          const double right = p.ScaleLeft() + p.ScaleWidth();
          n.X1 = (xR + c.TwX(75)) + 0.7 * sp;
          // A box that would run past the right edge is moved left until it fits; the left note is
          // held at the left edge in the same way.
          if (n.X1 + wn + sp + c.TwX(2) > right) n.X1 = right - wn - sp - c.TwX(2);
        }
        n.X2 = n.X1 + wn + sp + c.TwX(1);
        n.TextX = n.X1 + sp / 2 + c.TwX(1);
        // Two device pixels in chart units: a range of 1000 over 500 pixels gives 4. The box
        // stands that far above the band's bottom.
        const double g = box.heightPixels > 0 ? (T - B) * 2 / box.heightPixels : 0;
        n.Y1 = B + g + hn;
        n.Y2 = B + g;
        n.TextY = n.Y1;
      } else {
        n.Shown = false;
      }
    };
    if (leftOn) drawSide({true, PPVLeftScaleForeColor, PPVLeftScaleFontName, PPVLeftScaleFontSize, &c.st.LeftMultiplier});
    if (rightOn)
      drawSide({false, PPVRightScaleForeColor, PPVRightScaleFontName, PPVRightScaleFontSize, &c.st.RightMultiplier});
    // A scale not drawn leaves no note of an earlier band on show.
    if (!leftOn) c.st.LeftMultiplier.Shown = false;
    if (!rightOn) c.st.RightMultiplier.Shown = false;
    SelectFont(p, leftName, leftSize);
    p.SetDrawStyle(vbSolid);
  });
}

void printerDrawMultiplier(PageContext& c) {
  TrappedRoutine(c.st, "Chart: printerDrawMultiplier", [&] {
    Surface& p = c.p;
    p.SetDrawWidth(1);
    const auto draw = [&](const MultiplierNote& n, int colorEntry, int fontEntry) {
      if (!n.Shown) return;
      const OleColor col = Globals::ColorPrinting ? NoWhite(c.Color(colorEntry)) : vbBlack;
      p.SetForeColor(col);
      p.TrySetFontName(c.Text(fontEntry));
      p.SetFontSize(n.FontSize);
      // The white box wipes out grid and ticks beneath the note. CurrentX and CurrentY are set
      // after it because drawing a line moves the current point, and the outline comes last to
      // stay whole.
      p.Line(n.X1, n.Y1, n.X2, n.Y2, vbWhite, LineKind::BoxFill);
      p.SetCurrentX(n.TextX);
      p.SetCurrentY(n.TextY);
      p.Print(n.Text, false);
      p.Line(n.X1, n.Y1, n.X2, n.Y2, col, LineKind::Box);
    };
    draw(c.st.LeftMultiplier, PPVLeftScaleForeColor, PPVLeftScaleFontName);
    draw(c.st.RightMultiplier, PPVRightScaleForeColor, PPVRightScaleFontName);
  });
}

namespace {
// Widened before the sign change, since the lowest int32_t has no positive counterpart in 32 bits.
int64_t Abs64(int32_t v) { return v < 0 ? -static_cast<int64_t>(v) : v; }
}  // namespace

void Sys_ZQ_Printer_Calls(PageContext& c) {
  Surface& p = c.p;
  const SignalTable* table = c.v.in.signalTable;
  const auto L = static_cast<int32_t>(Int(c.Num(PPVZoomEnd)));
  // A row the table does not hold is a row not computed.
  if (!table || L < 1 || L > table->Rows() || table->at(L, kSigComputed) != -1) return;
  // Halves go to the even number, so 8.5 is restored as 8; a size that rounds to 0 is restored as
  // 1.
  const double oldSize = RoundHalfEven(p.FontSize());
  const std::string oldName = p.FontName();
  const double callsSize = c.Num(PPVZQCallsFontSize);
  const std::string callsName = c.Text(PPVZQCallsFontName);
  p.SetFontSize(callsSize);
  p.TrySetFontName(callsName);
  TrappedRoutine(c.st, "Chart: Sys_ZQ_Printer_Calls", [&] {
    const int32_t close = At(c.bars().C, L);
    std::array<int32_t, 9> cols{};
    for (int col = 1; col <= 9; ++col) cols[static_cast<size_t>(col - 1)] = table->at(L, col);
    if (c.v.in.IWYMax.size() <= IWPrice || c.v.in.IWYMin.size() <= IWPrice) RaiseError(kErrSubscript);
    const double h = std::fabs(p.TextHeight("X"));
    const LadderLayout lay =
        PlaceLadder(LadderEntries(cols, close), close, h, c.v.in.IWYMax[IWPrice], c.v.in.IWYMin[IWPrice]);
    // Each leader is laid out in units of u: a level stub of 5, a slant of 6 and a run of 2 to the
    // box. With zoom end 200, margin 5 and u 0.2 the corners lie at 205.75, 206.75, 207.95 and
    // 208.35.
    const double u = 0.15 * p.TextWidth("x");
    const double x0 = c.Num(PPVZoomEnd) + c.Num(PPVRightMargin) + 0.35 + 2 * u;
    const double x1 = x0 + 5 * u, x2 = x1 + 6 * u, x3 = x2 + 2 * u;
    p.SetFontTransparent(true);
    p.SetDrawWidth(1);
    for (const LadderEntry& e : lay.entries) {
      // The first entry with level 0 ends the ladder; whatever follows it is not drawn.
      if (e.level == 0) break;
      const double y = e.y;
      if (e.label != "MOM") {
        // The sign is only a flag: a level below zero is drawn at its positive price, dotted and,
        // in colour, in the disabled colour. A level equal to the close takes the short colour.
        const double P = static_cast<double>(Abs64(e.level));
        if (Globals::ColorPrinting) {
          p.SetForeColor(c.Color(P > close ? PPVZQCallsLongColor : PPVZQCallsShortColor));
          if (e.level < 0) p.SetForeColor(c.Color(PPVZQCallsDisabledColor));
        }
        const OleColor col = p.ForeColor();
        if (e.level < 0) p.SetDrawStyle(vbDot);
        p.Line(x0, P, x1, P, col);
        // The slant joins the true price to the y that PlaceLadder gave the label, as the two can
        // differ.
        p.Line(x1, P, x2, y, col);
        p.Line(x2, y, x3, y, col);
        const std::string text = Join({" ", Globals::FormatNonDecimal(c.ppv(), P), " ", e.label, " "});
        p.SetFontSize(callsSize);
        p.TrySetFontName(callsName);
        const double th = std::fabs(p.TextHeight("X")), w = p.TextWidth(text);
        p.Line(x3, y + th / 2, x3 + w, y - th / 2.1, vbWhite, LineKind::BoxFill);
        p.Line(x3, y + th / 2, x3 + w, y - th / 2.1, col, LineKind::Box);
        p.SetDrawStyle(vbSolid);
        p.SetCurrentX(x3);
        p.SetCurrentY(y + th / 2);
        p.Print(text, false);
      } else {
        // This entry has no leader, only a box of glyphs at its y. The font name is put back
        // afterwards for what follows.
        if (Globals::ColorPrinting) p.SetForeColor(c.Color(PPVZQCallsMOMColor));
        const OleColor col = p.ForeColor();
        const std::string text = Join({" ", MomentumGlyphs(table->at(L, kSigMOM)), " "});
        const std::string name = p.FontName();
        p.TrySetFontName("WingDings");
        p.SetFontSize(callsSize);
        const double th = std::fabs(p.TextHeight("X")), w = p.TextWidth(text);
        p.Line(x3, y + th / 1.8, x3 + w, y - th / 1.8, vbWhite, LineKind::BoxFill);
        p.Line(x3, y + th / 1.8, x3 + w, y - th / 1.8, col, LineKind::Box);
        p.SetCurrentX(x3);
        p.SetCurrentY(y + th / 2);
        p.Print(text, false);
        p.TrySetFontName(name);
      }
    }
    p.SetFontSize(oldSize > 0 ? oldSize : 1);
    p.TrySetFontName(oldName);
  });
}

void Printer_DrawVerticalGrid(PageContext& c, std::span<const int32_t> list, float dateShare, float captionShare) {
  TrappedRoutine(c.st, "Chart: Printer_DrawVerticalGrid", [&] {
    // Compared as text with 0: "0" and 0 (and an empty entry) switch the grid off.
    const Variant& show = c.ppv()[PPVShowVerticalGrid];
    if (show.IsEmpty() || show.Text() == "0") return;
    // The copy: element 0 and the bars up to the list's upper bound.
    const std::vector<int32_t> bars(list.begin(), list.end());
    // Element 0 is not a bar, so a list of one element has no line to draw.
    if (bars.size() <= 1) return;
    Surface& p = c.p;
    if (Globals::ColorPrinting) p.SetForeColor(c.Color(PPVColorVerticalGrid));
    p.SetDrawWidth(1);
    p.SetDrawMode(vbCopyPen);
    p.SetDrawStyle(vbDot);
    // White lines would not show on paper, so they are drawn black. Without colour printing this
    // tests the colour the surface already had.
    if ((p.ForeColor() & 0xFFFFFFu) == vbWhite) p.SetForeColor(vbBlack);
    for (size_t j = 1; j < bars.size(); ++j) {
      const double top = p.ScaleTop(), height = p.ScaleHeight();
      const double b = bars[j];
      // With top 0, height 1000 and shares of 0.05 and 0.03 the lines end at 920, above the date
      // and caption bands.
      p.Line(b, top, b, top + height - height * (static_cast<double>(dateShare) + captionShare), p.ForeColor());
    }
    p.SetDrawStyle(vbSolid);
  });
}

}  // namespace vantaro::print
