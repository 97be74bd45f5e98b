// The series of the printed pane bands, the price bars, the hit markers and the price
// band's overlays.
#include <algorithm>
#include <cmath>
#include <optional>

#include "common/signal_table.h"
#include "common/vb.h"
#include "layout/core/pane_table.h"
#include "print/chart_page.h"
#include "print/hidden_lines.h"
#include "print/printer_routines.h"

namespace vantaro::print {

namespace {

float SeriesAt(const SeriesView<float>& s, int64_t i) { return s.at(i); }

// Compares the limits in single precision, so two that differ only beyond a float's digits count
// as one flat range, and the callers then draw no series. A negative kind turns into a huge size_t
// and fails the same subscript check as one past the end.
bool SameRange(const PageContext& c, int kind) {
  const auto& mx = c.v.in.IWYMax;
  const auto& mn = c.v.in.IWYMin;
  if (static_cast<size_t>(kind) >= mx.size() || static_cast<size_t>(kind) >= mn.size()) RaiseError(kErrSubscript);
  return static_cast<float>(mx[static_cast<size_t>(kind)]) == static_cast<float>(mn[static_cast<size_t>(kind)]);
}

// Without a pane table no pane counts as visible.
bool PaneVisible(const PageContext& c, int kind) { return c.v.in.panes && c.v.in.panes->Visible(kind); }

// The zero line of kinds 2 to 6: dashed or solid, black, at the pen width.
void ZeroLine(PageContext& c, int style, double x1, double x2) {
  c.p.SetDrawStyle(style);
  const std::optional<OleColor> black = Globals::ColorPrinting ? std::optional<OleColor>(vbBlack) : std::nullopt;
  c.p.Line(x1, 0, x2, 0, black);
  // Back to solid at once, or the bars drawn next would take the dashes.
  c.p.SetDrawStyle(vbSolid);
}

// One histogram bar by the colour rule: rising bars in their colour, twice as wide with
// `PPVDoubleGreen` 1.
void HistogramBar(PageContext& c, HiddenLines& out, double i, double value, bool rising, int incEntry, int decEntry) {
  if (Globals::ColorPrinting) out.SetForeColor(c.Color(rising ? incEntry : decEntry));
  // Falling bars keep the single width; the width is put back after a wide bar so that the next
  // one starts from `lineWidth` again.
  const bool wide = rising && c.IsOne(PPVDoubleGreen);
  if (wide) out.SetDrawWidth(2 * c.m.lineWidth);
  out.Line(i, value, i, 0);
  if (wide) out.SetDrawWidth(c.m.lineWidth);
}

// Whether a series of `items` lines on the page leaves out the lines later ones cover.
bool LeaveOutCovered(const PageContext& c, int64_t items) {
  // By default the count decides: 3000 lines on a page 2400 pixels wide must share device columns
  // and are thinned, 2400 lines are not.
  switch (c.v.seriesForm) {
    case SeriesForm::Literal: return false;
    case SeriesForm::Columns: return true;
    default: return items > c.p.DeviceWidth();
  }
}

}  // namespace

// Draws the value axis first, then switches to the x scale of the ladder layout for the series.
// The price band leaves early because PrintPriceOverlays makes its own range and visibility test.
void PrintPaneSeries(PageContext& c, int kind) {
  Surface& p = c.p;
  const double z1 = c.Num(PPVZoomStart), z2 = c.Num(PPVZoomEnd), margin = c.Num(PPVRightMargin);
  // Fix drops the fraction: 100.7 gives 100, and 0.5 gives 0, which the axis routine refuses as a
  // divisor once it has something to draw. Volume passes 1 instead.
  const int32_t divisor = static_cast<int32_t>(Fix(c.Num(PPVPriceDivisor)));
  if (kind >= 1 && kind <= 6) {
    const PaneBox& box = c.v.boxes[static_cast<size_t>(kind)];
    Printer_DrawYAxis(c, box, kind == IWPrice ? 1 : 0, kind == IWVolume ? 1 : divisor);
  }
  const BandLayouts lay = ComputeBandLayouts(c);
  SetXScale(p, lay.ladderLeft, lay.ladderWidth);
  // Has to follow the axis, which sets the pen width to 1.
  p.SetDrawWidth(c.m.lineWidth);
  if (kind == IWPrice) {
    PrintPriceOverlays(c);
    return;
  }
  // The axis step is already done here, so a flat or hidden pane loses just its zero line and
  // series.
  if (SameRange(c, kind) || !PaneVisible(c, kind)) return;
  const auto s = static_cast<int32_t>(z1), e = static_cast<int32_t>(z2);
  const PaneRenderInputs& in = c.v.in;
  switch (kind) {
    case IWVolume: {
      ZeroLine(c, vbDash, z1, z2);
      p.SetForeColor(vbBlack);
      if (Globals::ColorPrinting) p.SetForeColor(c.Color(PPVZQVolColor));
      // The count is worked out in 64 bits so that extreme zoom limits cannot overflow it.
      HiddenLines out(p, LeaveOutCovered(c, int64_t{e} - s + 1));
      for (int32_t i = s; i <= e; ++i) out.Line(i, At(c.bars().V, i), i, 0);
      out.Flush();
      break;
    }
    case IWAO:
    case IWAC: {
      ZeroLine(c, vbSolid, z1, z2);
      const SeriesView<float>& v = kind == IWAO ? in.AO : in.AC;
      const int inc = kind == IWAO ? PPVZQAOIncColor : PPVZQACIncColor;
      const int dec = kind == IWAO ? PPVZQAODecColor : PPVZQACDecColor;
      // The colour test also reads the bar before, so with a zoom from bar 1 `IWAO` draws from bar
      // 35 and reads bar 34.
      const int32_t from = std::max(s, kind == IWAO ? 35 : 39);
      HiddenLines out(p, LeaveOutCovered(c, int64_t{e} - from + 1));
      // Only a strictly greater value rises; a bar equal to the one before takes the falling
      // colour.
      for (int32_t i = from; i <= e; ++i)
        HistogramBar(c, out, i, SeriesAt(v, i), SeriesAt(v, i) > SeriesAt(v, i - 1), inc, dec);
      out.Flush();
      break;
    }
    case IWGator: {
      // The line reaches as far as the upper bars may: a margin of 12 adds 5 bars, a margin of 2
      // adds 2.
      ZeroLine(c, vbSolid, z1, z2 + std::min(margin, 5.0));
      // Capped in floating point first: an absurd right margin is no bar number.
      const double lastBar = std::min(z2 + margin, static_cast<double>(in.AligUp.UBound()));
      const int32_t last = lastBar >= 0 ? static_cast<int32_t>(lastBar) : 0;
      // A zoom from bar 1 starts at bar 2, because the colour test reads bar i - 1.
      const int32_t first = s == 1 ? 2 : s;
      // Each bar can give two lines, one per series, hence the doubled count.
      HiddenLines out(p, LeaveOutCovered(c, 2 * (int64_t{last} - first + 1)));
      for (int32_t i = first; i <= last; ++i) {
        if (i <= e + 5)
          HistogramBar(c, out, i, SeriesAt(in.AligUp, i), SeriesAt(in.AligUp, i) > SeriesAt(in.AligUp, i - 1),
                       PPVZQAligUI, PPVZQAligUD);
        // These lines stop two bars sooner: with e at 200 and enough margin, bar 204 has a line
        // from `AligUp` only. The value is drawn negated but compared as stored, so a larger one,
        // reaching further down, counts as rising.
        if (i <= e + 3)
          HistogramBar(c, out, i, -SeriesAt(in.AligDn, i), SeriesAt(in.AligDn, i) > SeriesAt(in.AligDn, i - 1),
                       PPVZQAligLI, PPVZQAligLD);
      }
      out.Flush();
      break;
    }
    case IWEO: {
      ZeroLine(c, vbDash, z1, z2);
      // The zero line stays even when either bar number is below 1.
      if (in.EOStartBar < 1 || in.EOEndBar < 1) break;
      HiddenLines out(p, LeaveOutCovered(c, int64_t{e} - s));
      out.SetForeColor(vbBlack);
      if (Globals::ColorPrinting) out.SetForeColor(c.Color(PPVZQEOBeforeColor));
      if (c.IsOne(PPVDoubleGreen)) out.SetDrawWidth(2 * c.m.lineWidth);
      // Segment i joins bars i - 1 and i. With start 50, end 90 and a zoom of 60 to 120, this loop
      // draws segments 61 to 90 and the next one 91 to 120, so the two parts meet at bar 90.
      for (int32_t i = std::max(in.EOStartBar, s) + 1; i <= std::min(in.EOEndBar, e); ++i)
        out.Line(i - 1, SeriesAt(in.EO, i - 1), i, SeriesAt(in.EO, i));
      out.SetDrawWidth(c.m.lineWidth);
      if (Globals::ColorPrinting) out.SetForeColor(c.Color(PPVZQEOAfterColor));
      for (int32_t i = std::max(in.EOEndBar, s) + 1; i <= e; ++i)
        out.Line(i - 1, SeriesAt(in.EO, i - 1), i, SeriesAt(in.EO, i));
      out.Flush();
      break;
    }
    default: break;
  }
}

// `PPVMainFormat` selects the form: 1 is a line through the closes, 2 a high-low line with open
// and close ticks, 3 candles. Other values draw nothing.
void Printer_DrawBars(PageContext& c) {
  Surface& p = c.p;
  const PriceSeries& b = c.bars();
  const auto z1 = static_cast<int32_t>(c.Num(PPVZoomStart)), z2 = static_cast<int32_t>(c.Num(PPVZoomEnd));
  HiddenLines out(p, LeaveOutCovered(c, int64_t{z2} - z1 + 1));
  const auto colourOf = [&](int32_t i) {
    // The mask keeps the three colour bytes and drops the top one; without colour printing
    // `BarColor` is not read at all.
    out.SetForeColor(Globals::ColorPrinting ? static_cast<OleColor>(c.v.in.BarColor.at(i)) & 0xFFFFFFu : vbBlack);
  };
  const double style = c.Num(PPVMainFormat);
  if (style == 1) {
    // With a zoom from bar 1 the first segment joins bars 2 and 3.
    const int32_t s = z1 == 1 ? 2 : z1;
    for (int32_t i = s + 1; i <= z2; ++i) {
      colourOf(i);
      out.Line(i - 1, At(b.C, i - 1), i, At(b.C, i));
    }
  } else if (style == 2) {
    for (int32_t i = z1; i <= z2; ++i) {
      colourOf(i);
      out.Line(i - 0.35, At(b.O, i), i, At(b.O, i));
      out.Line(i + 0.35, At(b.C, i), i, At(b.C, i));
      out.Line(i, At(b.H, i), i, At(b.L, i));
    }
  } else if (style == 3) {
    for (int32_t i = z1; i <= z2; ++i) {
      colourOf(i);
      const int32_t o = At(b.O, i), cl = At(b.C, i);
      // With open 100, close 110, high 115 and low 95 the wicks run from 115 to 110 and from 100
      // to 95, which leaves the outlined body hollow. A close at or below the open gets one line
      // from high to low with a filled body over it.
      if (o < cl && o != 0) {
        out.Line(i, At(b.H, i), i, cl);
        out.Line(i, o, i, At(b.L, i));
        out.Line(i - 0.2, o, i + 0.2, cl, std::nullopt, LineKind::Box);
      } else {
        out.Line(i, At(b.H, i), i, At(b.L, i));
        if (o != 0) out.Line(i - 0.2, o, i + 0.2, cl, std::nullopt, LineKind::BoxFill);  // 0 is a missing open; below 0 a real one
      }
    }
  }
  out.Flush();
}

// For each non-zero cell in the listed columns, sets a point at the cell's price and prints a
// glyph by it. The size comes from the search in PrintPriceOverlays and is scaled here: 10 gives
// 6.
void sys_ZQ_PrintHitSignals(PageContext& c, double markSize) {
  TrappedRoutine(c.st, "Chart: sys_ZQ_PrintHitSignals", [&] {
    if (!c.IsOne(PPVZQHitsShow)) return;
    Surface& p = c.p;
    // The pen width decides how large the points set by PSet are.
    p.SetDrawWidth(c.v.in.LineWidthLevel);
    p.SetFontTransparent(true);
    const std::string oldName = p.FontName();
    p.SetFontName("Wingdings");
    p.SetFontSize(markSize * 0.6);
    const OleColor longEntry = c.Pick(PPVZQHitsLEntryCol), longExit = c.Pick(PPVZQHitsLExitCol);
    const OleColor shortEntry = c.Pick(PPVZQHitsSEntryCol), shortExit = c.Pick(PPVZQHitsSExitCol);
    struct Marker {
      int column;
      OleColor color;
      int code;
      double above;  // top edge of the cell, in character heights above the price
    };
    // An `above` of 0.5 centres the cell on the price, 0 hangs it below, and 0.65 lifts about two
    // thirds of it above: at price 1000 with a height of 40 the top lies at 1026. Marks are
    // printed in this order, so on one bar the exits land over the entries.
    const Marker markers[] = {
        {kSigBuyF, longEntry, 228, 0.65},   {kSigBuyBL, longEntry, 228, 0.65},    {kSigBuyAO, longEntry, 228, 0.65},
        {kSigBuyAC, longEntry, 228, 0.65},  {kSigBuyZone, longEntry, 228, 0.65},  {kSigSellF, shortEntry, 230, 0},
        {kSigSellBL, shortEntry, 230, 0},   {kSigSellAO, shortEntry, 230, 0},     {kSigSellAC, shortEntry, 230, 0},
        {kSigSellZone, shortEntry, 230, 0}, {kSigLongExit, longExit, 120, 0.5},   {kSigShortExit, shortExit, 120, 0.5},
    };
    if (!c.v.in.signalTable) RaiseError(kErrNoObject);
    const SignalTable& t = *c.v.in.signalTable;
    const auto z1 = static_cast<int32_t>(c.Num(PPVZoomStart)), z2 = static_cast<int32_t>(c.Num(PPVZoomEnd));
    for (int32_t i = z1 + 1; i <= z2; ++i)
      for (const Marker& mk : markers) {
        const int32_t v = t.at(i, mk.column);
        if (v == 0) continue;  // none; a fill or exit below zero is marked where it lies
        p.SetForeColor(mk.color);
        p.PSet(i, v);
        const std::string ch = Chr(mk.code);
        const double h = std::fabs(p.TextHeight(ch));
        p.SetCurrentX(i);
        p.SetCurrentY(v + mk.above * h);
        p.Print(ch, false);
      }
    p.SetFontSize(c.Num(PPVRightScaleFontSize));
    p.TrySetFontName(oldName);
  });
}

// Layers the band from the bottom up: bars, up and down marks, the three lines, hit markers, then
// the ladder. Returns the glyph size found, or 0 when the band is flat or hidden and nothing is
// drawn.
double PrintPriceOverlays(PageContext& c) {
  if (SameRange(c, IWPrice) || !PaneVisible(c, IWPrice)) return 0;
  Surface& p = c.p;
  const PaneRenderInputs& in = c.v.in;
  const PriceSeries& b = c.bars();
  Printer_DrawBars(c);
  p.SetFontTransparent(true);
  const std::string oldName = p.FontName();
  p.TrySetFontName("Wingdings");
  const std::string up = Chr(217), down = Chr(218);
  p.SetFontSize(3);
  // A bounded search: each pass raises the size by a point, at most seven passes.
  for (int pass = 0; pass < 7; ++pass) {
    p.SetFontSize(p.FontSize() + 1);
    // The width is in x units, which are bars here, so the search ends once the glyph is wider
    // than a bar and a half.
    if (p.TextWidth(up) > 1.5 || p.FontSize() >= 10) break;
  }
  const double markSize = p.FontSize();
  const auto z1 = static_cast<int32_t>(c.Num(PPVZoomStart)), z2 = static_cast<int32_t>(c.Num(PPVZoomEnd));
  if (c.IsOne(PPVZQFractShow)) {
    if (!Globals::ColorPrinting) p.SetForeColor(vbBlack);
    for (int32_t i = z1 + 1; i <= z2; ++i) {
      if (in.FracUp.at(i) != 0) {
        if (Globals::ColorPrinting) p.SetForeColor(c.Color(PPVZQFractUPColor));
        const double w = p.TextWidth(up), h = std::fabs(p.TextHeight(up));
        p.SetCurrentX(i - w / 2);
        // Text hangs down from CurrentY, so starting one height above the high rests the glyph on
        // it; the down mark starts at the low itself.
        p.SetCurrentY(At(b.H, i) + h);
        p.Print(up, false);
      }
      if (in.FracDn.at(i) != 0) {
        if (Globals::ColorPrinting) p.SetForeColor(c.Color(PPVZQFractDNColor));
        const double w = p.TextWidth(up);
        p.SetCurrentX(i - w / 2);
        p.SetCurrentY(At(b.L, i));
        p.Print(down, false);
      }
    }
    p.TrySetFontName(oldName);
  }
  struct Balance {
    int show, color;
    const SeriesView<float>* series;
    double lastExtra, firstBar;
  };
  const Balance lines[] = {{PPVZQBLLongShow, PPVZQBLLongColor, &in.BLLong, 8, 22},
                           {PPVZQBLMediumShow, PPVZQBLMediumColor, &in.BLMedium, 5, 14},
                           {PPVZQBLShortShow, PPVZQBLShortColor, &in.BLShort, 3, 9}};
  for (const Balance& bl : lines) {
    if (!c.IsOne(bl.show)) continue;
    // The limit by `firstBar` comes last and so wins. Zoom 1 to 200, margin 10 and an upper bound
    // of 206 give the first line s 22 and e 206; an upper bound of 10 gives 22 for both, and the
    // line is skipped.
    double s = z1, e = z2 + c.Num(PPVRightMargin);
    const double ub = bl.series->UBound();
    s = std::min(s, ub);
    e = std::min(e, ub);
    s = std::min(s, z2 + bl.lastExtra);
    e = std::min(e, z2 + bl.lastExtra);
    s = std::max(s, bl.firstBar);
    e = std::max(e, bl.firstBar);
    // The span must exceed one bar, so a lone segment is left out.
    if (!(e > s + 1)) continue;
    p.SetForeColor(c.Pick(bl.color));
    HiddenLines out(p, LeaveOutCovered(c, static_cast<int64_t>(e - s)));
    for (auto i = static_cast<int32_t>(s) + 1; i <= static_cast<int32_t>(e); ++i)
      out.Line(i - 1, bl.series->at(i - 1), i, bl.series->at(i));
    out.Flush();
  }
  sys_ZQ_PrintHitSignals(c, markSize);
  if (c.IsOne(PPVZQCallsShow)) Sys_ZQ_Printer_Calls(c);
  return markSize;
}

}  // namespace vantaro::print
