#include "dateaxis/date_plan.h"

#include <array>

#include "common/vb_error.h"
#include "dateaxis/layout_choice.h"

namespace vantaro::dateaxis {

namespace {

// A y position of a layout: the top edge, the bottom of row k below the tick band, the
// strip's full height, or a short tick inside the tick band.
struct Y {
  enum Kind : uint8_t { Zero, Edge, Full, Tick, FiveTick } kind = Zero;
  int8_t k = 0;
};
constexpr Y kZero{Y::Zero, 0};
constexpr Y kFull{Y::Full, 0};
constexpr Y kTick{Y::Tick, 0};
constexpr Y kFiveTick{Y::FiveTick, 0};
constexpr Y Edge(int k) { return Y{Y::Edge, static_cast<int8_t>(k)}; }

enum class When : uint8_t { Always, FifteenMinuteWide, FiveMinuteWide };

struct Walk {
  DateLevel level;
  FormKind forms;  // None: tick-only walk
  int row;
  Y from, to;
  When when = When::Always;
};

struct LayoutSpec {
  bool hasGrid;
  DateLevel grid;
  int walkCount;
  std::array<Walk, 5> walks;
};

using L = DateLevel;
using F = FormKind;
constexpr Walk LabelWalk(L l, F f, int row, Y from, Y to) { return {l, f, row, from, to, When::Always}; }
constexpr Walk TickWalk(L l, Y to, When w = When::Always) { return {l, F::None, 0, kZero, to, w}; }

const LayoutSpec& Spec(int layout) {
  static const std::array<LayoutSpec, 17> kSpecs = {{
      // 5: hours, days, months below a tick band with 15- and 5-minute ticks
      {true, L::Hour, 5,
       {LabelWalk(L::Hour, F::Hour, 1, kZero, Edge(1)), TickWalk(L::FifteenMinute, kTick, When::FifteenMinuteWide),
        TickWalk(L::FiveMinute, kFiveTick, When::FiveMinuteWide), LabelWalk(L::Day, F::Day, 2, Edge(1), Edge(2)),
        LabelWalk(L::Month, F::Month, 3, Edge(2), Edge(3))}},
      // 6: hours, days, months
      {true, L::Hour, 3,
       {LabelWalk(L::Hour, F::Hour, 1, kZero, Edge(1)), LabelWalk(L::Day, F::Day, 2, Edge(1), Edge(2)),
        LabelWalk(L::Month, F::Month, 3, Edge(2), Edge(3))}},
      // 7: days with hour ticks, months
      {true, L::Day, 3,
       {LabelWalk(L::Day, F::Day, 1, kZero, Edge(1)), TickWalk(L::Hour, kTick),
        LabelWalk(L::Month, F::Month, 2, Edge(1), kFull)}},
      // 8: days beside short ticks, week ticks through row 1, months
      {true, L::Day, 3,
       {LabelWalk(L::Day, F::Day, 1, kZero, kTick), TickWalk(L::Week, Edge(1)),
        LabelWalk(L::Month, F::Month, 2, Edge(1), Edge(2))}},
      // 9: weeks as day numbers with day ticks, months
      {true, L::Week, 3,
       {LabelWalk(L::Week, F::Day, 1, kZero, Edge(1)), TickWalk(L::Day, kTick),
        LabelWalk(L::Month, F::Month, 2, Edge(1), kFull)}},
      // 10: weeks as day numbers, months
      {true, L::Week, 2,
       {LabelWalk(L::Week, F::Day, 1, kZero, Edge(1)), LabelWalk(L::Month, F::Month, 2, Edge(1), Edge(2))}},
      // 11: months with week ticks
      {true, L::Month, 2, {LabelWalk(L::Month, F::Month, 1, kZero, kFull), TickWalk(L::Week, kTick)}},
      // 12: months
      {true, L::Month, 1, {LabelWalk(L::Month, F::Month, 1, kZero, kFull)}},
      // 13: quarters as their month, with month ticks
      {true, L::Quarter, 2, {LabelWalk(L::Quarter, F::Month, 1, kZero, kFull), TickWalk(L::Month, kTick)}},
      // 14: quarters
      {true, L::Quarter, 1, {LabelWalk(L::Quarter, F::Month, 1, kZero, kFull)}},
      // 15: years with quarter ticks
      {true, L::Year, 2, {LabelWalk(L::Year, F::Year, 1, kZero, kFull), TickWalk(L::Quarter, kTick)}},
      // 16: years
      {true, L::Year, 1, {LabelWalk(L::Year, F::Year, 1, kZero, kFull)}},
      // 17: decades labelled with years, with year ticks
      {true, L::Decade, 2, {LabelWalk(L::Decade, F::Year, 1, kZero, kFull), TickWalk(L::Year, kTick)}},
      // 18: decades
      {true, L::Decade, 1, {LabelWalk(L::Decade, F::Year, 1, kZero, kFull)}},
      // 19: centuries with decade ticks
      {true, L::Century, 2, {LabelWalk(L::Century, F::Century, 1, kZero, kFull), TickWalk(L::Decade, kTick)}},
      // 20: centuries
      {true, L::Century, 1, {LabelWalk(L::Century, F::Century, 1, kZero, kFull)}},
      // 21: century ticks only; the panes keep the grid list they had
      {false, L::Century, 1, {TickWalk(L::Century, kTick)}},
  }};
  return kSpecs[static_cast<size_t>(layout - kFirstDateLayout)];
}

struct Frame {
  float band, row, full, tick, fiveTick;
  float At(Y y) const {
    switch (y.kind) {
      case Y::Zero: return 0;
      case Y::Edge: return band + static_cast<float>(y.k) * row;
      case Y::Full: return full;
      case Y::Tick: return tick;
      case Y::FiveTick: return fiveTick;
    }
    return 0;
  }
};

double DateOf(const std::vector<double>& d, int32_t bar) {
  if (bar < 0 || static_cast<size_t>(bar) >= d.size()) RaiseError(kErrSubscript);
  return d[static_cast<size_t>(bar)];
}

}  // namespace

void PlanLayout(const LayoutInputs& in, TextMeasurer& font, DatePlan& plan) {
  const DateMeasures& m = *in.measures;
  const bool paper = m.surface == Surface::Paper;
  int layout = in.layout;
  if (layout < kFirstDateLayout || layout > kLastDateLayout) RaiseError(kErrInvalidCall);
  plan.layout = layout;
  plan.surface = m.surface;
  const LayoutFrame lf = DateLayoutFrame(layout);
  plan.rows = lf.rows;
  plan.tickBand = lf.tickBand;
  plan.layoutHeight = LayoutHeight(layout, m);
  plan.stripHeight = plan.layoutHeight;
  plan.scaleLeft = in.scaleLeft;
  plan.scaleWidth = in.scaleWidth;
  plan.measures = m;
  plan.widths = *in.widths;
  plan.ticks.clear();
  plan.labels.clear();
  plan.lines.clear();

  // On paper the century layouts carry no labels and no grid: they draw like layout 21.
  const LayoutSpec& def = Spec(paper && layout >= 19 ? 21 : layout);
  const float p = m.pixelWidth;
  const Frame fr{lf.tickBand ? m.tickBand : 0.0f, static_cast<float>(m.rowHeight), static_cast<float>(plan.layoutHeight),
                 m.tickBand, m.fiveMinuteTick};
  const DateBoundarySet& lists = *in.lists;
  const std::vector<double>& d = *in.dates;

  plan.handsGridList = def.hasGrid;
  plan.gridLevel = def.grid;
  plan.gridList = def.hasGrid ? lists[def.grid] : BoundaryList{};

  const double rightEnd = in.zoomEnd + 0.5 + in.rightMargin;
  int lastRowInUse = 1;
  for (int w = 0; w < def.walkCount; ++w) {
    const Walk& walk = def.walks[static_cast<size_t>(w)];
    const BoundaryList& list = lists[walk.level];
    if (walk.when == When::FifteenMinuteWide && !(in.widths->fifteenMinute >= m.timeLabel)) continue;
    if (walk.when == When::FiveMinuteWide && !(in.widths->fiveMinute >= m.timeTick)) continue;
    const float y0 = fr.At(walk.from), y1 = fr.At(walk.to);
    const auto bars = list.Bars();
    if (walk.forms == FormKind::None) {
      for (int32_t b : bars) {
        const auto x = static_cast<float>(b);
        plan.ticks.push_back({x, y0, x, y1});
      }
      continue;
    }
    if (walk.row >= 2 && !list.Empty() && walk.row > lastRowInUse) lastRowInUse = walk.row;
    const float labelY = fr.At(Edge(walk.row - 1)) + 1;
    const size_t n = bars.size();
    for (size_t i = 0; i < n; ++i) {
      const int32_t b = bars[i];
      const LabelForms forms = MakeLabelForms(walk.forms, DateOf(d, b));
      const auto x = static_cast<float>(b);
      plan.ticks.push_back({x, y0, x, y1});
      const double roomD = i + 1 < n ? static_cast<double>(int64_t{bars[i + 1]} - b) - 3.0 * p
                                     : rightEnd - b - 3.0 * p;
      const auto room = static_cast<float>(roomD);
      for (int f = 0; f < forms.count; ++f) {
        const std::string& text = forms.text[static_cast<size_t>(f)];
        if (room >= static_cast<float>(font.TextWidth(text)) * p) {
          plan.labels.push_back({text, x + 2 * p, labelY, walk.row, walk.level});
          break;
        }
      }
    }
  }

  // Closing lines: the top line, then the separators of the rows in use (on paper all).
  const auto left = static_cast<float>(in.scaleLeft);
  const auto right = static_cast<float>(in.scaleLeft + in.scaleWidth);
  plan.lines.push_back({left, 0, right, 0});
  const int lastRow = paper ? lf.rows : lastRowInUse;
  for (int k = 1; k < lastRow; ++k) {
    const float y = fr.At(Edge(k));
    plan.lines.push_back({left, y, right, y});
  }
  if (!paper && lastRow < lf.rows) {
    plan.stripHeight = (lf.tickBand ? 4 : 0) + lastRow * m.rowHeight + 1;
  }
}

}  // namespace vantaro::dateaxis
