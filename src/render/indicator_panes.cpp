// The volume, AO, AC, gator and EO panes: zero line, histograms or line, colour rules.
#include <algorithm>

#include "render/column_series.h"
#include "render/pane_kinds.h"

namespace vantaro::render {

// Draws one pane kind's zero line and series over the zoomed bars and answers true when a step or
// pump asks to stop. Each series has two forms: by columns when ColumnSurface gives a surface,
// otherwise the item-by-item loop, and a change to one form's pixels must be made in the other
// too.
bool DrawIndicatorSeries(Context& ctx, Surface& pic, int kind) {
  const PPV& ppv = ctx.ppv();
  const PaneRenderInputs& in = ctx.in;
  const auto z1 = static_cast<int32_t>(Num(ppv, PPVZoomStart));
  const auto z2 = static_cast<int32_t>(Num(ppv, PPVZoomEnd));
  // The upper limit keeps the doubled width at 32766, within a signed 16-bit integer.
  const int32_t lw = std::clamp(in.LineWidthLevel, 1, 16383);
  const bool doubleGreen = IsOne(ppv, PPVDoubleGreen);
  const int32_t wide = doubleGreen ? 2 * lw : lw;

  switch (kind) {
    case IWVolume: {
      const OleColor c = Color(ppv, PPVZQVolColor);
      const PriceSeries& bars = ctx.bars();
      pic.Line(z1, 0, z2, 0, kZeroLineColor);
      // The count is widened to 64 bits before subtracting, so no pair of zoom bounds can overflow
      // it.
      if (PixelSurface* px = ColumnSurface(ctx.state.seriesForm, pic, int64_t{z2} - z1 + 1)) {
        if (ColumnVolume(ctx, *px, z1, z2, c)) return true;
        return ctx.Pump();
      }
      for (int32_t i = z1; i <= z2; ++i) {
        pic.Line(i, BarAt(bars.V, i), i, 0, c);
        if (ctx.Step()) return true;
      }
      return ctx.Pump();
    }
    case IWAO:
    case IWAC: {
      const SeriesView<float>& S = kind == IWAO ? in.AO : in.AC;
      const OleColor inc = Color(ppv, kind == IWAO ? PPVZQAOIncColor : PPVZQACIncColor);
      const OleColor dec = Color(ppv, kind == IWAO ? PPVZQAODecColor : PPVZQACDecColor);
      pic.Line(z1, 0, z2, 0, kZeroLineColor);
      // Each bar is coloured against the one before it, so with z1 at 10 the AO series starts at
      // bar 35 and first compares it with element 34.
      const int32_t from = std::max(z1, kind == IWAO ? 35 : 39);
      if (PixelSurface* px = ColumnSurface(ctx.state.seriesForm, pic, int64_t{z2} - from + 1))
        return ColumnRising(ctx, *px, from, z2, S, inc, dec, wide);
      for (int32_t i = from; i <= z2; ++i) {
        const float v = S.at(i);
        // Only a strict rise gets the wide pen; an equal value counts as falling. The width goes
        // back to lw at once because the other branch draws with whatever width is set.
        if (v > S.at(i - 1)) {
          pic.SetDrawWidth(wide);
          pic.Line(i, v, i, 0, inc);
          pic.SetDrawWidth(lw);
        } else {
          pic.Line(i, v, i, 0, dec);
        }
        if (ctx.Step()) return true;
      }
      return false;
    }
    case IWGator: {
      const int32_t margin = CLng(Num(ppv, PPVRightMargin));
      const OleColor ui = Color(ppv, PPVZQAligUI), ud = Color(ppv, PPVZQAligUD);
      const OleColor li = Color(ppv, PPVZQAligLI), ld = Color(ppv, PPVZQAligLD);
      pic.Line(z1, 0, z2 + std::min(margin, 5), 0, kZeroLineColor);
      // Bar 1 has no earlier bar to compare with, as the series' values start at element 1.
      const int32_t first = z1 == 1 ? 2 : z1;
      // The series may run into the right margin, but not past the upper array's end. With z2 at
      // 100, a margin of 8 and enough elements, the loop reaches 108, while upper bars stop at 105
      // and lower ones at 103; the remaining items only take a step.
      const int64_t last = std::min<int64_t>(int64_t{z2} + margin, in.AligUp.UBound());
      if (PixelSurface* px = ColumnSurface(ctx.state.seriesForm, pic, last - first + 1))
        return ColumnGator(ctx, *px, first, last, int64_t{z2} + 5, int64_t{z2} + 3, ui, ud, li, ld, wide);
      for (int64_t i = first; i <= last; ++i) {
        const double x = static_cast<double>(i);
        if (i <= int64_t{z2} + 5) {
          const float v = in.AligUp.at(i);
          if (v > in.AligUp.at(i - 1)) {
            pic.SetDrawWidth(wide);
            pic.Line(x, v, x, 0, ui);
            pic.SetDrawWidth(lw);
          } else {
            pic.Line(x, v, x, 0, ud);
          }
        }
        if (i <= int64_t{z2} + 3) {
          const float v = in.AligDn.at(i);
          if (v > in.AligDn.at(i - 1)) {
            pic.SetDrawWidth(wide);
            // The lower series is mirrored below zero: 0.4 is drawn to -0.4. Its colour follows
            // the stored value, so a rise means a longer bar downwards.
            pic.Line(x, -v, x, 0, li);
            pic.SetDrawWidth(lw);
          } else {
            pic.Line(x, -v, x, 0, ld);
          }
        }
        if (ctx.Step()) return true;
      }
      return false;
    }
    case IWEO: {
      const OleColor before = Color(ppv, PPVZQEOBeforeColor), after = Color(ppv, PPVZQEOAfterColor);
      pic.Line(z1, 0, z2, 0, kZeroLineColor);
      const int32_t start = in.EOStartBar, end = in.EOEndBar;
      if (!(start > 0 && end > 0)) return false;
      pic.SetDrawWidth(wide);
      // A segment joins two bars, hence a count of to - from and a loop starting at from + 1: bars
      // 20 to 25 make 5 segments. A range outside the zoom leaves to at or below from and draws
      // none.
      const int32_t from = std::max(start, z1), to = std::min(end, z2);
      if (PixelSurface* px = ColumnSurface(ctx.state.seriesForm, pic, int64_t{to} - from)) {
        if (ColumnLine(ctx, *px, from, to, in.EO, before)) return true;
      } else {
        for (int32_t i = from + 1; i <= to; ++i) {
          pic.Line(i - 1, in.EO.at(i - 1), i, in.EO.at(i), before);
          if (ctx.Step()) return true;
        }
      }
      pic.SetDrawWidth(lw);
      // This part begins at the bar where the first range ends, so its first segment, end to end +
      // 1, continues the line in the second colour and at the plain width. Nothing is drawn when
      // end is at or past z2.
      if (PixelSurface* px = ColumnSurface(ctx.state.seriesForm, pic, int64_t{z2} - end))
        return ColumnLine(ctx, *px, end, z2, in.EO, after);
      for (int32_t i = end + 1; i <= z2; ++i) {
        pic.Line(i - 1, in.EO.at(i - 1), i, in.EO.at(i), after);
        if (ctx.Step()) return true;
      }
      return false;
    }
    default:
      return false;
  }
}

}  // namespace vantaro::render
