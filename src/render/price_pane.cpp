// The price pane: bars in three styles coloured bar by bar, the balance lines into the right
// margin, fractal marks and executed-signal markers.
#include <algorithm>
#include <cmath>

#include "common/signal_table.h"
#include "render/column_series.h"
#include "render/pane_kinds.h"
#include "render/scales.h"

namespace vantaro::render {

namespace {
const std::string kUpFractal = Chr(217), kDownFractal = Chr(218);
}  // namespace

// The common scale comes first because TextWidth and TextHeight answer in scale units: bars
// across, prices down. The font then grows until the glyph is wider than 1.5 bars or G reaches 14,
// and the final scale is widened by that glyph's height. With ymax 110, ymin 100 and g = 1 the
// range becomes 12, the top 111.72 and the height -13.44, so the bottom lies at 98.28.
double ApplyPriceYScale(Context&, Surface& pic, double ymax, double ymin) {
  ApplyYScale(pic, CommonYScale(ymax, ymin));
  const std::string noted = pic.FontName();
  pic.TrySetFontName("Wingdings");
  pic.SetFontSize(3);
  double G = 3;
  // The size grows by at least a quarter point a round, so this ends well within the bound.
  for (int round = 0; round < 200; ++round) {
    pic.SetFontSize(pic.FontSize() + 1);
    // Read back from the surface, which may settle on another size than the one asked for.
    G = CInt(pic.FontSize());
    if (pic.TextWidth(kUpFractal) > 1.5 || G >= 14) break;
  }
  const double g = std::fabs(pic.TextHeight(kUpFractal));
  pic.SetScaleTop(ymax + g + 0.06 * (ymax - ymin + 2 * g));
  pic.SetScaleHeight(-(1 + 2 * 0.06) * (ymax - ymin + 2 * g));
  pic.TrySetFontName(noted);
  return G;
}

// Paints in layers: bars, balance lines, fractal marks, signal markers, so a later layer covers an
// earlier one. G must be the size ApplyPriceYScale returned, as the room above and below the bars
// was measured with it. A stop is passed up at once, and the stage then keeps the pane's flags so
// that it is drawn again.
bool DrawPriceSeries(Context& ctx, Surface& pic, double G) {
  const PPV& ppv = ctx.ppv();
  const PriceSeries& bars = ctx.bars();
  const PaneRenderInputs& in = ctx.in;
  // The zoom limits are cut to whole bars while the margin is rounded: 10.7 gives bar 10, but a
  // margin of 11.
  const auto z1 = static_cast<int32_t>(Num(ppv, PPVZoomStart));
  const auto z2 = static_cast<int32_t>(Num(ppv, PPVZoomEnd));
  const int32_t margin = CLng(Num(ppv, PPVRightMargin));
  const int32_t lw = std::clamp(in.LineWidthLevel, 1, 32767);
  const double format = Num(ppv, PPVMainFormat);

  // Bars.
  if (PixelSurface* px = ColumnSurface(ctx.state.seriesForm, pic, int64_t{z2} - z1 + 1)) {
    // Without a column surface the loops below do the work; a format other than 1, 2 or 3 draws no
    // bars in them.
    if (ColumnPriceBars(ctx, *px, format, z1, z2)) return true;
  } else if (format == 1) {
    // Each round draws the segment ending at bar i, so with z1 = 5 the first one runs from 5 to 6.
    // With z1 = 1 the loop starts at 3 and bar 1 is left out of the line.
    for (int32_t i = (z1 == 1 ? 2 : z1) + 1; i <= z2; ++i) {
      pic.Line(i - 1, BarAt(bars.C, i - 1), i, BarAt(bars.C, i), static_cast<OleColor>(in.BarColor.at(i)));
      if (ctx.Step()) return true;
    }
  } else if (format == 2) {
    for (int32_t i = z1; i <= z2; ++i) {
      const auto c = static_cast<OleColor>(in.BarColor.at(i));
      pic.SetForeColor(c);
      // Open as a tick to the left, close as a tick to the right, then the stem from high to low.
      const double o = BarAt(bars.O, i), cl = BarAt(bars.C, i);
      pic.Line(i - 0.35, o, i, o, c);
      pic.Line(i + 0.35, cl, i, cl, c);
      pic.Line(i, BarAt(bars.H, i), i, BarAt(bars.L, i), c);
      if (ctx.Step()) return true;
    }
  } else if (format == 3) {
    for (int32_t i = z1; i <= z2; ++i) {
      const auto c = static_cast<OleColor>(in.BarColor.at(i));
      const int32_t o = BarAt(bars.O, i), cl = BarAt(bars.C, i), h = BarAt(bars.H, i), l = BarAt(bars.L, i);
      // A rising bar has a hollow body, so its stem is drawn in two pieces that stay outside the
      // box. For open 100, close 105, high 107 and low 98 they run from 107 to 105 and from 100 to
      // 98. Otherwise the body is filled and hides a stem drawn in one piece.
      if (o < cl && o != 0) {
        pic.Line(i, h, i, cl, c);
        pic.Line(i, o, i, l, c);
        pic.Line(i - 0.2, o, i + 0.2, cl, c, LineKind::Box);
      } else {
        pic.Line(i, h, i, l, c);
        if (o != 0) pic.Line(i - 0.2, o, i + 0.2, cl, c, LineKind::BoxFill);  // 0 is a missing open; below 0 a real one
      }
      if (ctx.Step()) return true;
    }
  }

  // Balance lines, long first; each may run a few bars into the right margin.
  struct BL {
    const SeriesView<float>* series;
    // `show` and `color` are PPV indices. `limit` is the number of bars the line may run past z2,
    // `lowest` the earliest bar it may start from.
    int show, color, limit, lowest;
  };
  const BL lines[3] = {{&in.BLLong, PPVZQBLLongShow, PPVZQBLLongColor, 8, 22},
                       {&in.BLMedium, PPVZQBLMediumShow, PPVZQBLMediumColor, 5, 14},
                       {&in.BLShort, PPVZQBLShortShow, PPVZQBLShortColor, 3, 9}};
  for (const BL& b : lines) {
    if (!IsOne(ppv, b.show)) continue;
    const OleColor c = Color(ppv, b.color);
    pic.SetForeColor(c);
    const int64_t ub = b.series->UBound();
    // The lower bound is applied last and wins over the other two. For the long line with z1 = 10,
    // z2 = 100, a margin of 12 and 200 as the last index, `first` is 22 and `last` 108. If the
    // series ends at 15, both become 22 and the test below skips the line, so no index past the
    // end is read.
    const auto clampBar = [&](int64_t v) {
      if (v > ub) v = ub;
      if (v > int64_t{z2} + b.limit) v = int64_t{z2} + b.limit;
      if (v < b.lowest) v = b.lowest;
      return v;
    };
    const int64_t first = clampBar(z1), last = clampBar(int64_t{z2} + margin);
    // At least two segments are needed; a shorter span is not drawn.
    if (!(last > first + 1)) continue;
    if (PixelSurface* px = ColumnSurface(ctx.state.seriesForm, pic, last - first)) {
      if (ColumnLine(ctx, *px, first, last, *b.series, c)) return true;
      continue;
    }
    for (int64_t i = first + 1; i <= last; ++i) {
      pic.Line(static_cast<double>(i - 1), b.series->at(i - 1), static_cast<double>(i), b.series->at(i), c);
      if (ctx.Step()) return true;
    }
  }

  // Fractal marks.
  if (IsOne(ppv, PPVZQFractShow)) {
    const OleColor up = Color(ppv, PPVZQFractUPColor), dn = Color(ppv, PPVZQFractDNColor);
    const std::string noted = pic.FontName();
    pic.TrySetFontName("Wingdings");
    pic.SetFontSize(G);
    pic.SetFontTransparent(true);
    // Measured only after face and size are set, since both sizes depend on them: w is in bars, gh
    // in prices.
    const double w = pic.TextWidth(kUpFractal);
    const double gh = std::fabs(pic.TextHeight(kUpFractal));
    int columns = -1;
    if (PixelSurface* px = ColumnSurface(ctx.state.seriesForm, pic, int64_t{z2} - z1))
      columns = ColumnFractals(ctx, *px, z1, z2, kUpFractal, kDownFractal, up, dn);
    if (columns > 0) return true;
    // The column drawing's answer decides: 0 means the marks are done, so the loop starts past z2
    // and does nothing; -1 means they are still to be drawn here. Marks begin at z1 + 1, so the
    // leftmost bar gets none.
    for (int32_t i = columns == 0 ? z2 + 1 : z1 + 1; i <= z2; ++i) {
      if (in.FracUp.at(i) != 0) {
        pic.SetCurrentX(i - w / 2);
        // CurrentY is the top of the text, so one glyph height is added to rest the mark on the
        // high: with a high of 120 and gh = 3 it spans 123 to 120. The lower mark hangs from the
        // low and needs no shift.
        pic.SetCurrentY(BarAt(bars.H, i) + gh);
        pic.SetForeColor(up);
        pic.Print(kUpFractal);
        if (ctx.Step()) return true;
      }
      if (in.FracDn.at(i) != 0) {
        pic.SetCurrentX(i - w / 2);
        pic.SetCurrentY(BarAt(bars.L, i));
        pic.SetForeColor(dn);
        pic.Print(kDownFractal);
        if (ctx.Step()) return true;
      }
    }
    pic.SetFontSize(Num(ppv, PPVRightScaleFontSize));
    pic.TrySetFontName(noted);
  }

  // Executed-signal markers.
  if (IsOne(ppv, PPVZQHitsShow)) {
    if (!in.signalTable) RaiseError(kErrObjectNotSet);
    const SignalTable& table = *in.signalTable;
    using Marker = HitMarker;
    // Each entry covers a whole run of table columns, so those from its first to its last must lie
    // side by side in the table. The last number shifts the glyph: 0.5 centres it on the price, 0
    // hangs it below.
    const Marker markers[4] = {{kSigBuyF, kSigBuyZone, Color(ppv, PPVZQHitsLEntryCol), Chr(228), 0.65},
                               {kSigSellF, kSigSellZone, Color(ppv, PPVZQHitsSEntryCol), Chr(230), 0.0},
                               {kSigLongExit, kSigLongExit, Color(ppv, PPVZQHitsLExitCol), Chr(120), 0.5},
                               {kSigShortExit, kSigShortExit, Color(ppv, PPVZQHitsSExitCol), Chr(120), 0.5}};
    pic.SetDrawWidth(lw);
    pic.SetFontTransparent(true);
    const std::string noted = pic.FontName();
    pic.TrySetFontName("Wingdings");
    pic.SetFontSize(0.55 * G);
    double heights[4];
    // The glyphs are measured once, after the marker font is set, because heights taken at the
    // fractal size would misplace them.
    for (int m = 0; m < 4; ++m) heights[m] = std::fabs(pic.TextHeight(markers[m].glyph));
    int columns = -1;
    if (PixelSurface* px = ColumnSurface(ctx.state.seriesForm, pic, int64_t{z2} - z1))
      columns = ColumnHits(ctx, *px, z1, z2, table, markers, 4);
    for (int32_t i = columns == 0 ? z2 + 1 : z1 + 1; i <= z2; ++i) {
      for (int m = 0; m < 4; ++m) {
        for (int col = markers[m].firstCol; col <= markers[m].lastCol; ++col) {
          const int32_t v = table.at(i, col);
          if (v == 0) continue;  // none; a fill or exit below zero is marked where it lies
          pic.SetForeColor(markers[m].color);
          // A dot marks the exact price, and the glyph starts at the bar's centre and runs right.
          // At price 100 with a glyph height of 4, a factor of 0.65 puts the text's top at 102.6.
          pic.PSet(i, v);
          pic.SetCurrentX(i);
          pic.SetCurrentY(v + markers[m].topFactor * heights[m]);
          pic.Print(markers[m].glyph);
        }
      }
    }
    pic.SetFontSize(Num(ppv, PPVRightScaleFontSize));
    pic.TrySetFontName(noted);
  }
  return false;
}

}  // namespace vantaro::render
