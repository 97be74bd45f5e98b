// Long series drawn by device columns against the same drawing item by item: every pane of a
// chart, on random, trending, gapped and flat histories, on panes from far fewer pixel columns
// than bars to more, with bar colours changing from bar to bar inside one column, in every bar
// style, at thin and thick pens; on the test surface and on the screen's raster surface with
// its real glyphs.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "common/services.h"
#include "common/vb.h"
#include "platform/pixel_surface.h"
#include "platform/raster_surface.h"
#include "render/column_series.h"
#include "render/pane_renderer.h"
#include "sample_chart.h"

using namespace vantaro;
using namespace vantaro::testing;

namespace {

template <class S>
class Panes : public PaneHost {
 public:
  Panes(const PPV& ppv, int w0, int height) : w0_(w0) {
    const int room = (IsSet(ppv[PPVLeftScaleShow]) ? 52 : 0) + (IsSet(ppv[PPVRightScaleShow]) ? 52 : 0);
    for (int k = 1; k <= 6; ++k) panes_[static_cast<size_t>(k)] = std::make_unique<S>(w0 + room, height);
  }
  Surface* InnerWindow(int kind) override { return kind >= 1 && kind <= 6 ? panes_[static_cast<size_t>(kind)].get() : nullptr; }
  int32_t DateStripWidthPixels() const override { return w0_; }
  bool AbortDrawing() const override { return abort; }
  bool TitleBarVisible(int) const override { return titleBars; }
  S& pane(int k) { return *panes_[static_cast<size_t>(k)]; }
  bool abort = false, titleBars = false;

 private:
  static bool IsSet(const Variant& v) { return v.IsSet() || v.ValOf() != 0; }
  int w0_;
  std::array<std::unique_ptr<S>, 7> panes_;
};

template <class S>
std::unique_ptr<Panes<S>> DrawAll(SampleChart& chart, SeriesForm form, int w0, int height) {
  auto host = std::make_unique<Panes<S>>(chart.ppv, w0, height);
  PaneRenderer renderer;
  renderer.state.seriesForm = form;
  const PaneRenderInputs in = chart.Inputs();
  std::vector<bool> redraw(7, true), repaint(7, false);
  for (int k = 1; k <= 6; ++k) {
    const auto r = renderer.Sys_ZQ_DrawInnerWindows(in, *host, {&redraw, &repaint});
    EXPECT_EQ(r.result, PaneDrawResult::Finished) << "pane " << r.pane;
  }
  return host;
}

// The first pixel where two drawings differ, as text; empty when they are the same.
template <class S>
std::string FirstDifference(Panes<S>& a, Panes<S>& b) {
  for (int k = 1; k <= 6; ++k) {
    S& p = a.pane(k);
    S& q = b.pane(k);
    for (int y = 0; y < p.DeviceHeight(); ++y)
      for (int x = 0; x < p.DeviceWidth(); ++x)
        if (p.PixelAt(x, y) != q.PixelAt(x, y))
          return "pane " + std::to_string(k) + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
  }
  return {};
}

// A chart whose bar colours change from bar to bar and which holds a fill or an exit at every
// third bar, so that the items falling on one column differ.
SampleChart Busy(int32_t n, SampleShape shape, uint32_t seed) {
  SampleChart c = MakeSampleChart(n, seed, 100, shape);
  const int32_t colours[] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 220), RGB(90, 90, 90)};
  for (int32_t i = 1; i <= n; ++i) c.BarColor[static_cast<size_t>(i)] = colours[(i * 7 + i / 3) % 4];
  for (int32_t i = 3; i + 1 <= n; i += 3) {
    c.signalTable.at(i, i % 2 ? kSigBuyAO : kSigSellBL) = c.bars.C[static_cast<size_t>(i)];
    if (i % 5 == 0) c.signalTable.at(i, kSigLongExit) = c.bars.L[static_cast<size_t>(i)];
  }
  return c;
}

struct Case {
  SampleShape shape;
  int32_t bars, z1, z2;
  int w0;
  int format, lineWidth, doubleGreen, ladder;
};

const Case kCases[] = {
    {SampleShape::Random, 3000, 1, 3000, 37, 2, 1, 0, 0},
    {SampleShape::Random, 3000, 1, 3000, 160, 3, 1, 1, 1},
    {SampleShape::Random, 3000, 801, 2600, 700, 1, 3, 1, 0},
    {SampleShape::Random, 900, 1, 900, 2600, 2, 2, 0, 1},
    {SampleShape::Random, 700, 1, 700, 1800, 2, 1, 1, 0},
    {SampleShape::Random, 1200, 1, 1200, 900, 2, 1, 0, 0},
    {SampleShape::Trending, 4000, 1, 4000, 90, 3, 1, 0, 0},
    {SampleShape::Trending, 4000, 2000, 3900, 1300, 2, 4, 1, 0},
    {SampleShape::Gapped, 3000, 1, 3000, 53, 1, 1, 1, 1},
    {SampleShape::Gapped, 3000, 500, 2999, 611, 3, 2, 0, 0},
    {SampleShape::Gapped, 800, 1, 800, 1900, 3, 3, 1, 0},
    {SampleShape::Flat, 2000, 1, 2000, 70, 2, 1, 0, 0},
    {SampleShape::Flat, 2000, 1, 2000, 900, 3, 3, 1, 1},
    {SampleShape::Flat, 600, 1, 600, 1500, 1, 1, 0, 0},
    // Batches of columns planned side by side, one after another.
    {SampleShape::Random, 20000, 1, 20000, 300, 2, 1, 0, 0},
    {SampleShape::Gapped, 20000, 1, 20000, 230, 2, 1, 1, 0},
    {SampleShape::Trending, 20000, 3000, 19000, 270, 3, 2, 0, 0},
};

SampleChart ChartFor(const Case& c, uint32_t seed) {
  SampleChart chart = Busy(c.bars, c.shape, seed);
  chart.SetZoom(c.z1, c.z2);
  chart.ppv[PPVMainFormat] = c.format;
  chart.ppv[PPVDoubleGreen] = c.doubleGreen;
  chart.ppv[PPVZQCallsShow] = c.ladder;
  chart.lineWidth = c.lineWidth;
  return chart;
}

std::string Name(const Case& c) {
  const char* shapes[] = {"random", "trending", "gapped", "flat"};
  return std::string(shapes[static_cast<int>(c.shape)]) + " " + std::to_string(c.z2 - c.z1 + 1) + " bars on " +
         std::to_string(c.w0) + " px, style " + std::to_string(c.format) + ", pen " + std::to_string(c.lineWidth);
}

struct QuietServices {
  Services saved = AppServices();
  QuietServices() {
    AppServices().doEvents = [] {};
    AppServices().reportUnexpectedError = [](const std::string& where, int number, const std::string&) {
      ADD_FAILURE() << where << " " << number;
    };
  }
  ~QuietServices() { AppServices() = saved; }
};

}  // namespace

TEST(SeriesByColumns, EveryPaneMatchesTheDrawingItemByItem) {
  QuietServices quiet;
  for (const Case& c : kCases) {
    SampleChart chart = ChartFor(c, 11);
    auto literal = DrawAll<RecordingSurface>(chart, SeriesForm::Literal, c.w0, 160);
    auto columns = DrawAll<RecordingSurface>(chart, SeriesForm::Columns, c.w0, 160);
    EXPECT_EQ(FirstDifference(*literal, *columns), "") << Name(c);
  }
}

TEST(SeriesByColumns, GlyphsAndMarkersOnTheScreenSurfaceMatchToo) {
  QuietServices quiet;
  for (const Case& c : kCases) {
    if (c.w0 > 1000) continue;  // the raster case is slower: the wide panes are covered above
    SampleChart chart = ChartFor(c, 23);
    auto literal = DrawAll<RasterSurface>(chart, SeriesForm::Literal, c.w0, 140);
    auto columns = DrawAll<RasterSurface>(chart, SeriesForm::Columns, c.w0, 140);
    EXPECT_EQ(FirstDifference(*literal, *columns), "") << Name(c);
  }
}

namespace {

// Series made to hit the corners of the drawing by columns.
enum class Hard {
  RowEdges,     // dense integer prices and stepped indicator values: both sides of every row edge
  EqualValues,  // long runs of one price, bars of no height, indicator values equal to the one before
  Extremes,     // prices at the ends of 32 bits and indicator values near the ends of single precision
  Abnormal,     // highs below lows, opens and closes outside them, missing opens, prices below 0
  OffPane,      // value ranges that leave most values above and below the panes
  Unplaceable,  // besides, a few values whose rows do not fit 32 bits: the drawing fails there
  NoNumber,     // a histogram or line value that is no number: the drawing fails there
  Returning,    // lines that end on their last column's highest or lowest row after leaving it
                // and coming back to it: that row is set there only when the line came back
};

SampleChart HardChart(Hard kind, int32_t n, uint32_t seed) {
  SampleChart c = Busy(n, SampleShape::Random, seed);
  auto& b = c.bars;
  uint32_t r = seed * 2654435761u + 1;
  const auto next = [&](uint32_t m) {
    r = r * 1664525u + 1013904223u;
    return static_cast<int32_t>((r >> 8) % m);
  };
  const auto every = [&](auto&& f) {
    for (int32_t i = 1; i <= n; ++i) f(static_cast<size_t>(i));
  };
  const auto series = [&](auto&& f) {
    for (auto* v : {&c.AO, &c.AC, &c.EO, &c.BLLong, &c.BLMedium, &c.BLShort, &c.AligUp, &c.AligDn})
      for (size_t i = 1; i < v->size(); ++i) f(*v, i);
  };
  switch (kind) {
    case Hard::RowEdges:
      every([&](size_t i) {
        const int32_t p = 5000 + static_cast<int32_t>(i * 37 % 61);
        b.H[i] = p + next(3);
        b.L[i] = p - next(4);
        b.O[i] = next(2) ? b.H[i] : b.L[i];
        b.C[i] = next(5) ? b.L[i] + next(b.H[i] - b.L[i] + 1) : b.H[i];
        b.V[i] = 1000 * static_cast<int32_t>(i * 13 % 50);
      });
      series([&](std::vector<float>& v, size_t i) {
        v[i] = &v == &c.AligUp || &v == &c.AligDn ? 0.5f * static_cast<float>(i * 7 % 23)
               : &v == &c.BLLong || &v == &c.BLMedium || &v == &c.BLShort
                   ? static_cast<float>(5000 + i * 11 % 61)
                   : 0.25f * static_cast<float>(static_cast<int>(i * 11 % 41) - 20);
      });
      break;
    case Hard::EqualValues:
      every([&](size_t i) {
        const int32_t p = 5000 + 40 * static_cast<int32_t>(i / 97 % 3);
        b.O[i] = b.H[i] = b.L[i] = b.C[i] = p;
        if (i % 50 == 0) b.H[i] = p + 30;
        b.V[i] = i % 300 < 200 ? 50000 : 0;
      });
      series([&](std::vector<float>& v, size_t i) { v[i] = i % 200 < 120 ? v[i - 1] : v[i]; });
      break;
    case Hard::Extremes:
      break;  // after the value ranges, which then take them in
    case Hard::Abnormal:
      every([&](size_t i) {
        if (i % 3 == 0) std::swap(b.H[i], b.L[i]);
        if (i % 7 == 0) b.O[i] = b.H[i] + 25;
        if (i % 11 == 0) b.C[i] = b.L[i] - 25;
        if (i % 13 == 0) b.O[i] = 0;
        if (i % 17 == 0) b.L[i] = -b.L[i];
      });
      {
        // A stretch where each bar's high and low are the low and high of the bar before: a
        // bar drawn upwards sets the row below the line of a later bar drawn downwards.
        const int32_t p = b.L[static_cast<size_t>(n / 2)], q = b.H[static_cast<size_t>(n / 2)] + 20;
        for (int32_t i = n / 2; i < n / 2 + 1500; ++i) {
          b.H[static_cast<size_t>(i)] = i % 2 ? q : p;
          b.L[static_cast<size_t>(i)] = i % 2 ? p : q;
        }
      }
      break;
    case Hard::Returning: {
      int32_t high = INT32_MIN, low = INT32_MAX;
      every([&](size_t i) {
        high = std::max(high, b.H[i]);
        low = std::min(low, b.L[i]);
      });
      // Towards the end: one bar on the row the line ends on, ten off it, then on it to the
      // end (the last columns of the narrow pane hold some hundred bars).
      const auto returning = [n](size_t i, float off, float on) {
        const auto k = static_cast<int32_t>(i);
        return k >= n - 39 || k == n - 50 ? on : off;
      };
      const auto at = [&](double f) { return static_cast<float>(low + f * (high - low)); };
      series([&](std::vector<float>& v, size_t i) {
        v[i] = &v == &c.BLLong     ? returning(i, at(0.3), at(0.7))
               : &v == &c.BLMedium ? returning(i, at(0.8), at(0.2))
               : &v == &c.BLShort  ? returning(i, at(0.4), at(0.6))
               : &v == &c.EO       ? returning(i, 10.0f, 20.0f)
                                   : v[i];
      });
      // The marks would hide most of the lines.
      c.ppv[PPVZQFractShow] = 0;
      c.ppv[PPVZQHitsShow] = 0;
      break;
    }
    case Hard::OffPane:
    case Hard::Unplaceable:
    case Hard::NoNumber:
      break;
  }
  c.SetZoom(1, n);
  if (kind == Hard::Extremes) {
    every([&](size_t i) {
      if (i % 211 == 0) b.H[i] = INT32_MAX - next(3);
      if (i % 223 == 0) b.L[i] = INT32_MIN + next(3);
      if (i % 227 == 0) b.O[i] = INT32_MAX;
      if (i % 229 == 0) b.C[i] = INT32_MIN;
      if (i % 233 == 0) b.V[i] = INT32_MAX;
    });
    series([&](std::vector<float>& v, size_t i) {
      if (i % 173 == 0) v[i] = 3.4e38f;
      if (i % 179 == 0) v[i] = -3.4e38f;
      if (i % 181 == 0) v[i] = 1e-40f;
    });
    c.IWYMax[1] = 2147483647.0f;
    c.IWYMin[1] = -2147483648.0f;
    c.IWYMax[2] = 2147483647.0f;
    for (int k = 3; k <= 6; ++k) {
      c.IWYMax[static_cast<size_t>(k)] = 3.4e38f;
      c.IWYMin[static_cast<size_t>(k)] = -3.4e38f;
    }
  }
  if (kind == Hard::OffPane || kind == Hard::Unplaceable) {
    // The value ranges of the middle third: a zoom box drawn on the panes does as much.
    for (int k = 1; k <= 6; ++k) {
      const float span = c.IWYMax[static_cast<size_t>(k)] - c.IWYMin[static_cast<size_t>(k)];
      c.IWYMax[static_cast<size_t>(k)] -= span / 3;
      c.IWYMin[static_cast<size_t>(k)] += span / 3;
    }
  }
  if (kind == Hard::Unplaceable) {
    b.H[static_cast<size_t>(n / 2)] = 2000000000;  // rows far beyond 32 bits
    b.L[static_cast<size_t>(n / 3)] = -2000000000;
    b.C[static_cast<size_t>(2 * n / 3)] = 1900000000;
    b.O[static_cast<size_t>(n / 4)] = 300000000;  // rows beyond the fast rounding, within 32 bits
    b.V[static_cast<size_t>(n / 2)] = 2000000000;
    for (auto* v : {&c.AO, &c.AC, &c.EO, &c.BLMedium, &c.AligUp, &c.AligDn}) (*v)[static_cast<size_t>(n / 2)] = 3e37f;
  }
  if (kind == Hard::NoNumber)
    for (auto* v : {&c.AO, &c.AC, &c.AligUp, &c.AligDn, &c.BLLong, &c.EO})
      (*v)[static_cast<size_t>(n / 3 + (v == &c.AC))] = NAN;
  return c;
}

// What a drawing reported, by pane stage.
struct Reports {
  Services saved = AppServices();
  std::vector<std::string> seen;
  Reports() {
    AppServices().doEvents = [] {};
    AppServices().reportUnexpectedError = [this](const std::string& where, int number, const std::string&) {
      seen.push_back(where + " " + std::to_string(number));
    };
  }
  ~Reports() { AppServices() = saved; }
};

template <class S = RecordingSurface>
std::unique_ptr<Panes<S>> DrawHard(SampleChart& chart, SeriesForm form, int w0, std::vector<std::string>& outcome,
                                   int lastPane = 6) {
  auto host = std::make_unique<Panes<S>>(chart.ppv, w0, 160);
  PaneRenderer renderer;
  renderer.state.seriesForm = form;
  const PaneRenderInputs in = chart.Inputs();
  Reports reports;
  for (int k = 1; k <= lastPane; ++k) {
    std::vector<bool> redraw(7, false), repaint(7, false);
    redraw[static_cast<size_t>(k)] = true;
    const auto r = renderer.Sys_ZQ_DrawInnerWindows(in, *host, {&redraw, &repaint});
    // The pane's result, and the current point and colour a finished drawing leaves on the
    // surface (one that failed is drawn again whole).
    const S& pane = host->pane(k);
    std::ostringstream left;
    left << r.pane << ":" << static_cast<int>(r.result);
    if (r.result == PaneDrawResult::Finished)
      left << " at " << pane.CurrentX() << ", " << pane.CurrentY() << " in " << pane.ForeColor();
    outcome.push_back(left.str());
  }
  outcome.insert(outcome.end(), reports.seen.begin(), reports.seen.end());
  return host;
}

}  // namespace

TEST(SeriesByColumns, HardSeriesMatchTheDrawingItemByItem) {
  const char* names[] = {"row edges",   "equal values", "extremes",  "abnormal bars",
                         "off the panes", "unplaceable", "no number", "returning lines"};
  for (const Hard kind : {Hard::RowEdges, Hard::EqualValues, Hard::Extremes, Hard::Abnormal, Hard::OffPane,
                          Hard::Unplaceable, Hard::NoNumber, Hard::Returning})
    for (const int w0 : {37, 420})
      for (const int format : {1, 2, 3})
        for (const int pen : {1, 2})
          for (const bool bare : {false, true}) {
            if (pen == 2 && w0 == 420) continue;  // the wide pens take the path of each item
            // The balance lines and marks drawn over the bars hide much of them: at one pixel on
            // the narrow pane the bars are drawn alone too.
            if (bare && (pen == 2 || w0 == 420)) continue;
            SampleChart chart = HardChart(kind, 5000, 3 + static_cast<uint32_t>(format));
            chart.ppv[PPVMainFormat] = format;
            chart.ppv[PPVDoubleGreen] = format == 2 ? 1 : 0;
            chart.lineWidth = pen;
            if (bare)
              for (const int show :
                   {PPVZQBLShortShow, PPVZQBLMediumShow, PPVZQBLLongShow, PPVZQFractShow, PPVZQHitsShow})
                chart.ppv[show] = 0;
            std::vector<std::string> literalOutcome, columnsOutcome;
            auto literal = DrawHard(chart, SeriesForm::Literal, w0, literalOutcome);
            auto columns = DrawHard(chart, SeriesForm::Columns, w0, columnsOutcome);
            const std::string name = std::string(names[static_cast<int>(kind)]) + " on " + std::to_string(w0) +
                                     " px, style " + std::to_string(format) + ", pen " + std::to_string(pen) +
                                     (bare ? ", bars alone" : "");
            EXPECT_EQ(FirstDifference(*literal, *columns), "") << name;
            EXPECT_EQ(literalOutcome, columnsOutcome) << name;
            if ((kind == Hard::Unplaceable || kind == Hard::NoNumber) && format == 2 && pen == 1 && w0 == 37) {
              EXPECT_GT(literalOutcome.size(), 6u) << "the unplaceable values made no pane fail";
            }
          }
}

namespace {

// Fills and exits made to hit the corners of drawing them by columns.
enum class Marks {
  EveryCell,    // every cell a marker reads, in every row, at prices about the bar's
  Alternating,  // entries and exits of both sides taking turns row by row, each in its own colour
  OneColour,    // the same with the entries of both sides in one colour: their points are of one
                // kind, their glyphs of two
  Sparse,       // a mark in one row of 150: most words of the table's mark bits hold none
  Unplaceable,  // every cell, with values beyond the fast rounding early on and one whose row
                // does not fit 32 bits later: the drawing fails there
  ShortTable,   // every cell, in a table of fewer rows than the bars shown: the drawing fails at its end
};

// How the table's mark bits stand when the pane is drawn.
enum class Bits {
  Settled,  // worked out after the last write, as a finished run leaves them
  Written,  // rows written since, as while a run is under way
  Stale,    // worked out, then rows changed through their addresses, as by a later run
  Again,    // stale, then worked out again from the middle of a block of rows on
};

constexpr int kMarkCells[] = {kSigBuyF,  kSigBuyBL,  kSigBuyAO,  kSigBuyAC,  kSigBuyZone,  kSigSellF,
                              kSigSellBL, kSigSellAO, kSigSellAC, kSigSellZone, kSigLongExit, kSigShortExit};

SampleChart MarksChart(Marks kind, Bits bits, int32_t n) {
  SampleChart c = MakeSampleChart(n, 5, 100, SampleShape::Random);
  c.SetZoom(1, n);
  c.ppv[PPVZQHitsLEntryCol] = static_cast<int32_t>(RGB(0, 150, 0));
  c.ppv[PPVZQHitsSEntryCol] = static_cast<int32_t>(RGB(200, 0, 0));
  c.ppv[PPVZQHitsLExitCol] = static_cast<int32_t>(RGB(0, 0, 230));
  c.ppv[PPVZQHitsSExitCol] = static_cast<int32_t>(RGB(150, 0, 150));
  if (kind == Marks::OneColour) c.ppv[PPVZQHitsSEntryCol] = c.ppv[PPVZQHitsLEntryCol];
  SignalTable& t = c.signalTable;
  t.Redim(kind == Marks::ShortTable ? n - 400 : n);
  const auto& b = c.bars;
  // A narrow price range for the unplaceable values, so that the row of 2,000,000,000 lies
  // beyond 32 bits; the marks lie within it.
  if (kind == Marks::Unplaceable) {
    c.IWYMin[1] = 5000;
    c.IWYMax[1] = 5040;
  }
  const auto price = [&](int32_t i, int k) {
    const auto at = static_cast<size_t>(i);
    if (kind == Marks::Unplaceable) return 5000 + (k * 37 + i * 11) % 41;
    return b.L[at] + (k * 37 + i * 11) % std::max(1, b.H[at] - b.L[at] + 1);
  };
  const auto fill = [&](int32_t i, int* row) {
    if (kind == Marks::Alternating || kind == Marks::OneColour) {
      const int k = i % 7 == 0 ? i / 7 % 12 : (i * 5 + i / 3) % 12;
      row[kMarkCells[k]] = price(i, k);
      return;
    }
    if (kind == Marks::Sparse) {
      if (i % 150 == 17) row[kMarkCells[i / 150 % 12]] = price(i, 0);
      return;
    }
    for (int k = 0; k < 12; ++k) row[kMarkCells[k]] = price(i, k);
  };
  for (int32_t i = 1; i <= t.Rows(); ++i) fill(i, t.Row(i));
  if (kind == Marks::Unplaceable) {
    for (int32_t i = 89; i < n / 2; i += 89) t.at(i, kMarkCells[i % 12]) = 300000000;
    t.at(2 * n / 3, kSigSellAO) = 2000000000;
  }
  if (bits == Bits::Written) return c;
  t.SettleMarks();
  if (bits == Bits::Settled) return c;
  // A later run: rows that held marks lose them or change, rows that held none gain some.
  for (int32_t i = n / 4; i <= std::min(t.Rows(), n / 2); ++i) {
    int32_t* row = t.Row(i);
    if (i % 3 == 0)
      for (const int col : kMarkCells) row[col] = 0;
    else
      row[kMarkCells[(i + 5) % 12]] = price(i, 3) + 1;
  }
  if (bits == Bits::Again) t.SettleMarks();
  return c;
}

}  // namespace

TEST(SeriesByColumns, FillsAndExitsMatchTheDrawingItemByItem) {
  const char* kinds[] = {"every cell", "alternating", "one colour", "sparse", "unplaceable", "short table"};
  const char* states[] = {"settled", "written", "stale", "worked out again"};
  for (const Marks kind : {Marks::EveryCell, Marks::Alternating, Marks::OneColour, Marks::Sparse, Marks::Unplaceable,
                           Marks::ShortTable})
    for (const Bits bits : {Bits::Settled, Bits::Written, Bits::Stale, Bits::Again})
      // From columns of several blocks of the table's rows (whose marks may be passed unread) to
      // fewer rows than pixels.
      for (const int w0 : {5, 37, 500}) {
        SampleChart chart = MarksChart(kind, bits, 1500);
        const std::string name = std::string(kinds[static_cast<int>(kind)]) + ", " +
                                 states[static_cast<int>(bits)] + ", on " + std::to_string(w0) + " px";
        std::vector<std::string> literalOutcome, columnsOutcome;
        auto literal = DrawHard(chart, SeriesForm::Literal, w0, literalOutcome, 1);
        auto columns = DrawHard(chart, SeriesForm::Columns, w0, columnsOutcome, 1);
        EXPECT_EQ(FirstDifference(*literal, *columns), "") << name;
        EXPECT_EQ(literalOutcome, columnsOutcome) << name;
        const bool fails = kind == Marks::Unplaceable || kind == Marks::ShortTable;
        EXPECT_EQ(literalOutcome.size() > 1, fails) << name;
        if (w0 != 500) continue;
        // The screen's glyphs.
        std::vector<std::string> a, b;
        auto shownLiteral = DrawHard<RasterSurface>(chart, SeriesForm::Literal, w0, a, 1);
        auto shownColumns = DrawHard<RasterSurface>(chart, SeriesForm::Columns, w0, b, 1);
        EXPECT_EQ(FirstDifference(*shownLiteral, *shownColumns), "") << name << " on the screen's surface";
        EXPECT_EQ(a, b) << name << " on the screen's surface";
      }
  // A long history on a narrow pane, as a million bars shown whole: most blocks of rows hold only
  // marks that later ones of the column cover, and are passed unread.
  for (const Marks kind : {Marks::Alternating, Marks::OneColour})
    for (const Bits bits : {Bits::Settled, Bits::Again}) {
      SampleChart chart = MarksChart(kind, bits, 40000);
      const std::string name = std::string(kinds[static_cast<int>(kind)]) + ", " + states[static_cast<int>(bits)] +
                               ", 40,000 bars";
      std::vector<std::string> literalOutcome, columnsOutcome;
      auto literal = DrawHard(chart, SeriesForm::Literal, 70, literalOutcome, 1);
      auto columns = DrawHard(chart, SeriesForm::Columns, 70, columnsOutcome, 1);
      EXPECT_EQ(FirstDifference(*literal, *columns), "") << name;
      EXPECT_EQ(literalOutcome, columnsOutcome) << name;
    }
}

// Values a float (or one unit) apart across the row edges of their panes, in steps that climb
// an edge from each bar to the one before it: each bar is drawn a row beyond the later ones of
// its column, and a test of many values at a time that took one a bound too far would leave
// out a row.
TEST(SeriesByColumns, HistogramsOfValuesAcrossEveryRowEdgeMatchTheDrawingItemByItem) {
  QuietServices quiet;
  const int32_t n = 4000;
  for (const int w0 : {37, 420})
    for (const int pen : {1, 2}) {
      SampleChart chart = Busy(n, SampleShape::Random, 31);
      chart.SetZoom(1, n);
      chart.lineWidth = pen;
      chart.ppv[PPVDoubleGreen] = pen == 2 ? 1 : 0;
      // The panes' scales, as a drawing sets them.
      std::vector<std::string> ignored;
      auto first = DrawHard(chart, SeriesForm::Literal, w0, ignored);
      const auto edges = [&](int pane) {
        const DeviceScale d = first->pane(pane).Device();
        std::vector<double> out;  // the least value on each row, from the bottom one up
        for (int row = d.height; row > -2; --row) {
          double lo = d.top + d.pixelH * (row + 2), hi = d.top + d.pixelH * (row - 2);
          for (int k = 0; k < 200; ++k) {
            const double mid = lo + (hi - lo) / 2;
            if (mid == lo || mid == hi) break;
            (d.FastY(mid) <= row ? hi : lo) = mid;
          }
          out.push_back(hi);
        }
        return out;
      };
      // Bar i lies one edge further from bar i + 1, within runs that turn at random, upwards and
      // downwards by turns of 700 bars.
      const auto climb = [&](int pane, auto&& set) {
        const std::vector<double> e = edges(pane);
        const auto count = static_cast<int32_t>(e.size());
        for (int32_t i = 1; i <= n; ++i) {
          const int32_t m = (i + i / 97 * 13) % count;
          set(i, e[static_cast<size_t>((i / 700) % 2 ? m : count - 1 - m)], i % 3);
        }
      };
      const auto floats = [&](std::vector<float>& v) {
        return [&v](int32_t i, double edge, int side) {
          const float f = static_cast<float>(edge);
          v[static_cast<size_t>(i)] =
              side == 0 ? std::nextafter(f, -HUGE_VALF) : side == 1 ? f : std::nextafter(f, HUGE_VALF);
        };
      };
      climb(2, [&](int32_t i, double edge, int side) {
        const double unit = side == 0 ? std::floor(edge) : std::ceil(edge);
        chart.bars.V[static_cast<size_t>(i)] = static_cast<int32_t>(std::fabs(unit));
      });
      climb(3, floats(chart.AO));
      climb(4, floats(chart.AC));
      climb(5, floats(chart.AligUp));
      climb(5, floats(chart.AligDn));
      std::vector<std::string> literalOutcome, columnsOutcome;
      auto literal = DrawHard(chart, SeriesForm::Literal, w0, literalOutcome);
      auto columns = DrawHard(chart, SeriesForm::Columns, w0, columnsOutcome);
      const std::string name = "on " + std::to_string(w0) + " px, pen " + std::to_string(pen);
      EXPECT_EQ(FirstDifference(*literal, *columns), "") << name;
      EXPECT_EQ(literalOutcome, columnsOutcome) << name;
    }
}


namespace {

// The price pane with its bars and fractal marks alone.
void MarksAlone(SampleChart& chart) {
  for (const int show : {PPVZQBLShortShow, PPVZQBLMediumShow, PPVZQBLLongShow, PPVZQHitsShow}) chart.ppv[show] = 0;
  chart.ppv[PPVZQFractShow] = 1;
}

}  // namespace

// A long history's fractal marks are worked out a few columns at a time on several threads and
// drawn in their order: every column as the literal drawing leaves it, and a column with a value
// the surface cannot place drawn in order, failing where the literal drawing fails, whichever
// thread found it.
TEST(SeriesByColumns, FractalMarksOfLongHistoriesMatchTheDrawingItemByItem) {
  const char* names[] = {"row edges", "equal values", "extremes", "abnormal bars", "off the pane", "unplaceable"};
  for (const Hard kind : {Hard::RowEdges, Hard::EqualValues, Hard::Extremes, Hard::Abnormal, Hard::OffPane,
                          Hard::Unplaceable})
    for (const int w0 : {37, 420}) {
      SampleChart chart = HardChart(kind, 40000, 7);
      MarksAlone(chart);
      if (kind == Hard::Unplaceable) {
        // Marks at prices beyond the fast rounding early on, and one whose row does not fit 32 bits
        // later, each in a column that a thread of its own works out; the pane shows a narrow range.
        const float mid = (chart.IWYMax[1] + chart.IWYMin[1]) / 2;
        chart.IWYMin[1] = mid - 50;
        chart.IWYMax[1] = mid + 50;
        auto& b = chart.bars;
        for (int32_t i = 9000; i < 24000; i += 5000)
          for (int32_t k = i; k < i + 500; ++k)
            if (chart.FracUp[static_cast<size_t>(k)] != 0) {
              b.H[static_cast<size_t>(k)] = 300000000;
              break;
            }
        for (int32_t k = 31000; k < 32000; ++k)
          if (chart.FracDn[static_cast<size_t>(k)] != 0) {
            b.L[static_cast<size_t>(k)] = -2000000000;
            break;
          }
      }
      std::vector<std::string> literalOutcome, columnsOutcome;
      // The screen's surface: the test surface prints no glyph.
      auto literal = DrawHard<RasterSurface>(chart, SeriesForm::Literal, w0, literalOutcome, 1);
      auto columns = DrawHard<RasterSurface>(chart, SeriesForm::Columns, w0, columnsOutcome, 1);
      const std::string name =
          std::string(names[static_cast<int>(kind)]) + ", 40,000 bars on " + std::to_string(w0) + " px";
      EXPECT_EQ(FirstDifference(*literal, *columns), "") << name;
      EXPECT_EQ(literalOutcome, columnsOutcome) << name;
      EXPECT_EQ(literalOutcome.size() > 1, kind == Hard::Unplaceable) << name;
    }
}

// A stop asked for while the marks are drawn ends the drawing at a column: the columns before it
// are as the whole drawing leaves them, those after it as they were before the marks, and a stop
// asked for later ends it further on.
TEST(SeriesByColumns, AStoppedDrawingOfMarksEndsAtAColumn) {
  SampleChart chart = Busy(40000, SampleShape::Random, 5);
  chart.SetZoom(1, 40000);
  MarksAlone(chart);
  chart.ppv[PPVZQCallsShow] = 0;
  // The price pane (its title in a bar of its own, so that only the marks come after the bars),
  // stopped at the given event; the events it let run.
  const auto draw = [&](int stopAt, int& pumps) {
    auto host = std::make_unique<Panes<RasterSurface>>(chart.ppv, 420, 160);
    host->titleBars = true;
    PaneRenderer renderer;
    renderer.state.seriesForm = SeriesForm::Columns;
    const PaneRenderInputs in = chart.Inputs();
    Services saved = AppServices();
    pumps = 0;
    AppServices().doEvents = [&] { host->abort = ++pumps >= stopAt; };
    std::vector<bool> redraw(7, false), repaint(7, false);
    redraw[1] = true;
    const auto r = renderer.Sys_ZQ_DrawInnerWindows(in, *host, {&redraw, &repaint});
    AppServices() = saved;
    EXPECT_EQ(r.result, stopAt > pumps ? PaneDrawResult::Finished : PaneDrawResult::Aborted) << "stopped at " << stopAt;
    return host;
  };
  int bars = 0, events = 0;
  chart.ppv[PPVZQFractShow] = 0;
  const auto bare = draw(INT32_MAX, bars);
  chart.ppv[PPVZQFractShow] = 1;
  const auto whole = draw(INT32_MAX, events);
  ASSERT_GT(events, bars + 8) << "too few events while the marks are drawn";
  const RasterSurface &all = whole->pane(1), &none = bare->pane(1);
  ASSERT_NE(FirstDifference(*whole, *bare), "") << "the marks left no pixel";
  int before = 0;
  for (const int stopAt : {bars + 2, bars + 4, bars + 8}) {
    int pumps = 0;
    const auto host = draw(stopAt, pumps);
    EXPECT_EQ(pumps, stopAt);
    const RasterSurface& stopped = host->pane(1);
    // The first column that differs from the whole drawing, and the last that differs from the bare one.
    int drawnTo = stopped.DeviceWidth(), keptFrom = 0;
    for (int x = 0; x < stopped.DeviceWidth(); ++x)
      for (int y = 0; y < stopped.DeviceHeight(); ++y) {
        if (stopped.PixelAt(x, y) != all.PixelAt(x, y)) drawnTo = std::min(drawnTo, x);
        if (stopped.PixelAt(x, y) != none.PixelAt(x, y)) keptFrom = std::max(keptFrom, x + 1);
      }
    EXPECT_LE(keptFrom, drawnTo) << "stopped at event " << stopAt;
    EXPECT_GT(drawnTo, before) << "stopped at event " << stopAt;
    EXPECT_LT(drawnTo, stopped.DeviceWidth()) << "stopped at event " << stopAt;
    before = drawnTo;
  }
}

namespace {

// Numbers 0 <= x < 1, the same every run.
class Uniform {
 public:
  double operator()() {
    r_ ^= r_ << 13;
    r_ ^= r_ >> 7;
    r_ ^= r_ << 17;
    return static_cast<double>(r_ >> 11) / 9007199254740992.0;
  }

 private:
  uint64_t r_ = 88172645463325252u;
};

}  // namespace

// The histograms leave out a bar whose value lies within the last value of a later bar's row:
// that value must be the last one of the row, to the last bit, on scales of every size.
TEST(SeriesByColumns, RowEdgesAreTheLastValuesOfTheirRows) {
  struct Scale {
    double top, pixelH;
    int height;
  };
  const Scale scales[] = {{120.5, -1.0 / 3, 140}, {3.4e38, -6.8e38 / 160, 160}, {2147483647.0, -4294967295.0 / 160, 160},
                          {0.75, -1e-9, 900}, {1e6, -7.0, 37}};
  Uniform next;
  for (const Scale& sc : scales) {
    DeviceScale d;
    d.top = sc.top;
    d.pixelH = sc.pixelH;
    d.invH = 1.0 / sc.pixelH;
    d.height = sc.height;
    render::RowEdges edges(d);
    const render::RowBand band(d);
    for (int k = 0; k < 400; ++k) {
      // Values over the pane and a little beyond it, and some exactly on an edge found before.
      double v = d.top + d.pixelH * (next() * (d.height + 40) - 20);
      if (k % 5 == 4) v = edges.Highest(d.FastY(v), v);
      const int row = d.FastY(v);
      const double high = edges.Highest(row, v), low = edges.Lowest(row, v);
      const std::string at = "row " + std::to_string(row) + " of a scale from " + std::to_string(sc.top);
      ASSERT_GE(high, v) << at;
      ASSERT_LE(low, v) << at;
      EXPECT_GE(d.FastY(high), row) << at;
      EXPECT_LE(d.FastY(low), row) << at;
      const double past = std::nextafter(high, HUGE_VAL), before = std::nextafter(low, -HUGE_VAL);
      if (band.Holds(past)) {
        EXPECT_LT(d.FastY(past), row) << at;
      }
      if (band.Holds(before)) {
        EXPECT_GT(d.FastY(before), row) << at;
      }
      EXPECT_EQ(edges.Highest(row, low), high) << at;  // what was found for the row is kept
    }
  }
}

// The fractal marks pass bars by the 32-bit prices whose marks lie in what later ones cover: those
// must be every such price, and none other, whatever the rounding of a price and an offset.
TEST(SeriesByColumns, PricesWithinAValueRangeAreAllFoundAndNoOther) {
  Uniform next;
  const double offsets[] = {0.0, 17506.8125, 0.1, 1e-9, 33554432.7, 1e15, -2.5e9};
  const double centres[] = {0.0, 5000.5, 1e6, 2147483000.0, -2147483000.0, 3e9};
  for (const double offset : offsets)
    for (const double centre : centres)
      for (int k = 0; k < 300; ++k) {
        const double width = k % 3 == 0 ? 0.0 : std::ldexp(next(), static_cast<int>(next() * 30) - 10);
        const double lo = centre + offset + (next() - 0.5) * 64, hi = lo + width;
        int32_t a = 0, b = 0;
        render::IntsWithin(lo, hi, offset, a, b);
        const auto at = [offset](int64_t h) { return static_cast<double>(h) + offset; };
        const auto within = [&](int64_t h) { return at(h) >= lo && at(h) <= hi; };
        const std::string name = "from " + std::to_string(lo) + " to " + std::to_string(hi) + " less " +
                                 std::to_string(offset);
        if (a > b) {
          // None: nor any near where the range lies.
          const int64_t guess = render::IntAtLeast(lo - offset);
          for (int64_t h = guess - 3; h <= guess + 3; ++h)
            if (h >= INT32_MIN && h <= INT32_MAX) {
              EXPECT_FALSE(within(h)) << name << ": " << h;
            }
          continue;
        }
        EXPECT_TRUE(within(a) && within(b)) << name;
        EXPECT_TRUE(a == INT32_MIN || !within(int64_t{a} - 1)) << name;
        EXPECT_TRUE(b == INT32_MAX || !within(int64_t{b} + 1)) << name;
      }
}

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
