/*
 * Opens real chart windows for many periods, bar counts and widths, and checks each date strip
 * against a second picture that separate code draws from the strip's rules. That code picks a
 * layout by how many bars a label and a period take up, raises it to suit the bar period, then
 * draws lines, labels and ticks at the bars where a date field changes. Closing lines come last
 * and may still shrink the height. The chart must have finished drawing before the second picture
 * is made.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <array>
#include <string>
#include <vector>

#include "common/vb.h"
#include "platform/raster_surface.h"
#include "window_support.h"

namespace vantaro {
namespace {

using testing_support::ChartWindowTest;

// The date strip drawn straight from its rules, level by level and walk by walk, on a surface
// of the strip's own width, font and colours: the chart's strip must show the same pixels.
class LiteralStrip {
 public:
  // Keeps references to the properties and the dates, so both must outlive this object. The height
  // of 25 is only a start, as Draw sizes the surface again.
  LiteralStrip(const PPV& ppv, const std::vector<double>& d, int width, const PictureBox& strip)
      : ppv_(ppv), d_(d), s_(width, 25) {
    s_.SetFontName(strip.FontName());
    s_.SetFontSize(strip.FontSize());
    s_.SetFontBold(strip.FontBold());
    s_.SetFontItalic(strip.FontItalic());
    fore_ = static_cast<OleColor>(ppv[PPVDateForeColor].Long()) & 0xFFFFFFu;
    s_.SetBackColor(static_cast<OleColor>(ppv[PPVDateBackColor].Long()) & 0xFFFFFFu);
    s_.SetFontTransparent(true);
  }

  Picture Draw(int& layout, int& height) {
    const double z1 = ppv_[PPVZoomStart].Number(), z2 = ppv_[PPVZoomEnd].Number();
    const double margin = ppv_[PPVRightMargin].Number();
    // Each visible bar takes one unit: bars 181 to 300 with a margin of 5 give 300 - 181 + 1 + 5 =
    // 125 units.
    const double span = z2 - z1 + 1 + margin;
    Scale(span, 25);
    const float p = static_cast<float>(span / s_.DeviceWidth());
    // The row height is needed in pixels, so the text is measured in pixel mode; the bar scale
    // must then come back, because the label widths below are in bars.
    s_.SetScaleMode(vbPixels);
    R_ = static_cast<int>(CLng(s_.TextHeight("X") + 2));
    Scale(span, 25);
    const auto label = [&](const char* t, int pixels) { return static_cast<float>(s_.TextWidth(t) + pixels * p); };
    const float hourL = label("16", 4), dayL = label("55", 4), weekL = label("66", 4), monthL = label("MM", 4);
    const float yearL = dayL, gap = 3.5f * p;
    const float hour = Width("h", 1), day = Width("d", 1), week = Width("ww", 1), month = Width("m", 1);
    const float quarter = Width("q", 1), year = Width("yyyy", 1), decade = Width("yyyy", 10), century = Width("yyyy", 100);
    // The first match wins, from fine labels to coarse. Layouts 7 to 20 come in pairs with the
    // same label level, where the odd one also needs room for finer ticks: one pixel for hours,
    // 3.5 for the others.
    if (hour >= hourL) layout = 5;
    else if (3 * hour >= hourL) layout = 6;
    else if (day >= dayL && hour >= p) layout = 7;
    else if (day >= dayL) layout = 8;
    else if (week >= weekL && day >= gap) layout = 9;
    else if (week >= weekL) layout = 10;
    else if (month >= monthL && week >= gap) layout = 11;
    else if (month >= monthL) layout = 12;
    else if (quarter >= monthL && month >= gap) layout = 13;
    else if (quarter >= monthL) layout = 14;
    else if (year >= yearL && quarter >= gap) layout = 15;
    else if (year >= yearL) layout = 16;
    else if (decade >= yearL && year >= gap) layout = 17;
    else if (decade >= yearL) layout = 18;
    else if (century >= yearL && decade >= gap) layout = 19;
    else if (century >= yearL) layout = 20;
    else layout = 21;
    const std::string period = ppv_[PPVTimePeriod].Text();
    // Raises a layout but never lowers it, so labels do not get finer than the bars: a daily chart
    // wide enough for layout 5 gets 8, while one at 9 stays at 9.
    const auto raise = [&](bool when, int to) { layout = when && layout < to ? to : layout; };
    raise(IEquals(period, "h"), 6);
    raise(IEquals(period, "d"), 8);
    raise(IStartsWith(period, "w"), 10);
    raise(IEquals(period, "m"), 12);
    raise(IEquals(period, "q"), 14);
    raise(IStartsWith(period, "y"), 16);

    // The band is a 4 pixel zone for ticks above row 1. With rows of 15 pixels, layout 5 is 3 * 15
    // + 4 = 49 high, layout 10 is 30 and layout 21, which has no labels, is 15.
    const bool band = layout == 5 || layout == 7 || layout == 8 || layout == 9 || (layout % 2 == 1 && layout >= 11);
    const int rows = layout <= 6 ? 3 : layout <= 10 ? 2 : 1;
    height = rows * R_ + (band && layout != 21 ? 4 : 0);
    Scale(span, height);
    const double B = band && layout != 21 ? 4 : 0;
    const auto top = [&](int k) { return B + (k - 1) * R_; };
    const auto at = [&](int k) { return top(k) + 1; };  // a row's label top
    const double full = height;
    switch (layout) {
      case 5:
      case 6:
        Walk("h", at(1), 0, top(2), "hour");
        if (layout == 5 && Width("n", 15) >= label("12:25", 4)) Ticks("15", 4);
        if (layout == 5 && Width("n", 5) >= label("12:25", 3)) Ticks("5", 3);
        Walk("d", at(2), top(2), top(3), "day");
        Walk("m", at(3), top(3), top(4), "month");
        // Coarsest level first: a month boundary draws both separators and keeps three rows; a day
        // boundary alone leaves 2 * 15 + 4 + 1 = 35 pixels; with neither, the strip ends at 20.
        Closing({{"m", {top(2), top(3)}, 0}, {"d", {top(2)}, 2 * R_ + B + 1}}, R_ + B + 1, height);
        break;
      case 7:
      case 9:
        Walk(layout == 7 ? "d" : "ww", at(1), 0, top(2), "day");
        Ticks(layout == 7 ? "h" : "d", 4);
        Walk("m", at(2), top(2), full, "month");
        Closing({{"m", {top(2)}, 0}}, R_ + 5, height);
        break;
      case 8:
        // Days get short 4 pixel lines here, while the week ticks run down through the whole of
        // row 1, which sets the weeks apart.
        Walk("d", at(1), 0, 4, "day");
        Ticks("ww", top(2));
        Walk("m", at(2), top(2), top(3), "month");
        Closing({{"m", {top(2)}, 0}}, R_ + 5, height);
        break;
      case 10:
        Walk("ww", at(1), 0, R_, "day");
        Walk("m", at(2), R_, 2 * R_, "month");
        Closing({{"m", {double(R_)}, 0}}, R_ + 1, height);
        break;
      case 11: Walk("m", at(1), 0, full, "month"); Ticks("ww", 4); break;
      case 12: Walk("m", at(1), 0, full, "month"); break;
      case 13: Walk("q", at(1), 0, full, "month"); Ticks("m", 4); break;
      case 14: Walk("q", at(1), 0, full, "month"); break;
      case 15: Walk("yyyy", at(1), 0, full, "year"); Ticks("q", 4); break;
      case 16: Walk("yyyy", at(1), 0, full, "year"); break;
      case 17: Walk("10", at(1), 0, full, "year"); Ticks("yyyy", 4); break;
      case 18: Walk("10", at(1), 0, full, "year"); break;
      case 19: Walk("100", at(1), 0, full, "century"); Ticks("10", 4); break;
      case 20: Walk("100", at(1), 0, full, "century"); break;
      default: Ticks("100", 4); break;
    }
    // One-row layouts never reach Closing, which draws this top line for the others.
    if (layout >= 11) s_.Line(z1 - 0.5, 0, z1 - 0.5 + span, 0, fore_);
    // Closing may have lowered the height after the surface was sized, so the picture is cut to
    // match.
    Picture out = s_.ToPicture();
    out.height = height;
    out.pixels.resize(static_cast<size_t>(out.width) * height);
    return out;
  }

 private:
  // The value a level compares, from the date's own fields.
  std::string Value(const std::string& level, double date) const {
    const DateParts t = SplitDate(date);
    if (level == "n") return std::to_string(t.minute);
    if (level == "5") return std::to_string(t.minute / 5);
    if (level == "15") return std::to_string(t.minute / 15);
    if (level == "h") return std::to_string(t.hour);
    if (level == "d") return std::to_string(t.day);
    if (level == "ww") {
      // Week 1 holds 1 January and the count starts again each year. If Weekday gives 4 for 1
      // January, day 4 yields (3 + 3) / 7 + 1 = 1 and day 5 yields 7 / 7 + 1 = 2.
      const double jan1 = DateSerial(t.year, 1, 1);
      const int dayOfYear = static_cast<int>(DateSerial(t.year, t.month, t.day) - jan1) + 1;
      return std::to_string((dayOfYear - 1 + Weekday(jan1) - 1) / 7 + 1);
    }
    if (level == "m") return std::to_string(t.month);
    if (level == "q") return std::to_string((t.month - 1) / 3 + 1);
    if (level == "yyyy") return std::to_string(t.year);
    if (level == "10") return std::to_string(t.year / 10);
    return std::to_string(t.year / 100);
  }
  // The boundary list of a level over the visible bars, as the screen scans it.
  std::vector<int> List(const std::string& level) const {
    // Sorted from fine to coarse. The case numbers below are positions in this list, so the two
    // must change together: hours are at 3 and daily bars start at 4, which leaves them no hour
    // boundaries.
    static const std::vector<std::string> order = {"n", "5", "15", "h", "d", "ww", "m", "q", "yyyy", "10", "100"};
    const std::string period = LCase(ppv_[PPVTimePeriod].Text().substr(0, 1));
    size_t from = 99;  // the first level the period's letter scans
    switch (period.empty() ? ' ' : period[0]) {
      case 'n': case 't': from = 0; break;
      case 'h': from = 3; break;
      case 'd': from = 4; break;
      case 'w': from = 5; break;
      case 'm': from = 6; break;
      case 'q': from = 7; break;
      case 'y': from = 8; break;
      default: break;
    }
    // The search has no end check, so the level must be one of the names listed above.
    size_t at = 0;
    while (order[at] != level) ++at;
    std::vector<int> out;
    if (at < from) return out;
    const int z1 = ppv_[PPVZoomStart].Long(), z2 = ppv_[PPVZoomEnd].Long();
    // Each entry is the first bar of a new period. Bar 1 has no earlier bar to compare with; in a
    // later window the first visible bar is compared with the hidden one before it and can be a
    // boundary.
    for (int i = z1 == 1 ? 2 : z1; i <= z2; ++i)
      if (Value(level, d_[static_cast<size_t>(i - 1)]) != Value(level, d_[static_cast<size_t>(i)])) out.push_back(i);
    return out;
  }
  // Average number of bars that n periods take: 119 steps over 24 weeks give about 4.96 bars a
  // week. A count of zero gives a huge width, so that any label counts as fitting.
  float Width(const char* code, int n) const {
    const int z1 = ppv_[PPVZoomStart].Long(), z2 = ppv_[PPVZoomEnd].Long();
    const int64_t count = DateDiff(code, d_[static_cast<size_t>(z1)], d_[static_cast<size_t>(z2)]);
    if (count == 0) return 2147483648.0f;
    return static_cast<float>((ppv_[PPVZoomEnd].Number() - ppv_[PPVZoomStart].Number()) / count * n);
  }
  // Puts bar i at x = i, in the middle of its slot, since the left edge lies half a bar before the
  // first one. Vertically one unit is one pixel.
  void Scale(double span, int height) {
    s_.Resize(s_.DeviceWidth(), height);
    s_.SetScaleMode(vbPixels);
    s_.SetScaleLeft(ppv_[PPVZoomStart].Number() - 0.5);
    s_.SetScaleWidth(span);
    s_.SetScaleTop(0);
    s_.SetScaleHeight(height);
  }
  // Label texts from longest to shortest, with empty strings as unused places; Walk prints the
  // first that fits.
  std::array<std::string, 3> Forms(const std::string& kind, double date) const {
    if (kind == "day") return {Left(FormatDate(date, "d"), 2), "", ""};
    if (kind == "hour") {
      const int h = static_cast<int>(Val(FormatDate(date, "h")));
      if (h <= 12) return {FormatDate(date, "h") + "am", FormatDate(date, "h"), ""};
      return {" " + std::to_string(h - 12) + "pm", std::to_string(h - 12), ""};
    }
    const std::string yyyy = FormatDate(date, "yyyy"), yy = FormatDate(date, "yy");
    if (kind == "century") return {yyyy, Left(yyyy, 2), Left(yyyy, 2)};
    if (kind == "year") return {yyyy, std::to_string(static_cast<int>(Val(yy))), std::to_string(static_cast<int>(Val(Right(yy, 1))))};
    const std::string mmm = FormatDate(date, "mmm");
    // A boundary in January carries the year instead of the month name: 2024, 24, 4 where March
    // would offer March, Mar, M.
    if (IEquals(mmm, "Jan")) return {yyyy, yy, Right(yy, 1)};
    return {FormatDate(date, "mmmm"), mmm, Left(mmm, 1)};
  }
  void Walk(const std::string& level, double labelY, double t0, double t1, const std::string& kind) {
    const std::vector<int> l = List(level);
    const double p = s_.ScaleWidth() / s_.DeviceWidth();
    for (size_t i = 0; i < l.size(); ++i) {
      const int b = l[i];
      const auto forms = Forms(kind, d_[static_cast<size_t>(b)]);
      s_.Line(b, t0, b, t1, fore_);
      // Room runs to the next boundary, or from the last one to the strip's right edge, less 3
      // pixels, 2 of them before the text. At 0.2 bars a pixel, boundaries 200 and 205 leave 5 -
      // 0.6 = 4.4 bars. If no form fits, the line stands without a label.
      const float room = i + 1 < l.size() ? static_cast<float>((l[i + 1] - b) - 3 * static_cast<float>(p))
                                          : static_cast<float>(ppv_[PPVZoomEnd].Number() + 0.5 +
                                                               ppv_[PPVRightMargin].Number() - b - 3 * static_cast<float>(p));
      for (const std::string& f : forms) {
        if (f.empty() || !(room >= s_.TextWidth(f))) continue;
        s_.SetForeColor(fore_);
        s_.SetCurrentX(b + 2 * p);
        s_.SetCurrentY(labelY);
        s_.Print(f, false);
        break;
      }
    }
  }
  void Ticks(const std::string& level, double h) {
    for (int b : List(level)) s_.Line(b, 0, b, h, fore_);
  }
  struct Rule {
    std::string level;
    std::vector<double> separators;
    double heightWhenLowest;  // 0: the strip keeps its height
  };
  // Closing lines of a layout with rows below row 1: the first rule whose list holds a
  // boundary draws its separators; with none the strip keeps row 1 only.
  void Closing(const std::vector<Rule>& rules, int onlyRowOne, int& height) {
    const double left = ppv_[PPVZoomStart].Number() - 0.5, right = left + s_.ScaleWidth();
    s_.Line(left, 0, right, 0, fore_);
    for (const Rule& r : rules) {
      if (List(r.level).empty()) continue;
      for (double y : r.separators) s_.Line(left, y, right, y, fore_);
      if (r.heightWhenLowest != 0) height = static_cast<int>(r.heightWhenLowest);
      return;
    }
    height = onlyRowOne;
  }

  const PPV& ppv_;
  const std::vector<double>& d_;
  RasterSurface s_;
  OleColor fore_ = 0;
  int R_ = 0;
};

TEST_F(ChartWindowTest, DateStripShowsWhatItsRulesDraw) {
  // Bars, the latest of them shown (0: the default), and the window's width in twips.
  struct Case { const char* period; int32_t bars, shown, width; } cases[] = {
      {"n", 600, 0, 12000},    {"n", 2000, 120, 12000}, {"n", 3000, 30, 12000}, {"n", 3000, 900, 5000},
      {"h", 700, 0, 12000},    {"h", 400, 20, 12000},   {"d", 300, 0, 12000},   {"d", 2500, 0, 12000},
      {"d", 400, 40, 12000},   {"d", 60, 15, 14000},    {"d", 700, 0, 4000},    {"d", 2500, 0, 4000},
      {"w", 400, 0, 12000},    {"w", 60, 20, 14000},    {"w", 1500, 0, 12000},  {"m", 300, 0, 12000},
      {"m", 60, 0, 14000},     {"m", 600, 0, 4000},     {"q", 200, 0, 12000},   {"q", 40, 0, 14000},
      {"yyyy", 150, 0, 12000}, {"yyyy", 40, 0, 12000},  {"yyyy", 400, 0, 4000}, {"yyyy", 1500, 0, 4000},
      {"yyyy", 1500, 0, 12000}, {"d", 9000, 0, 4000},  {"w", 4000, 0, 4000},   {"m", 4000, 0, 4000},
      {"q", 3000, 0, 4000},     {"yyyy", 1800, 0, 4000},
  };
  for (const auto& c : cases) {
    Chart* chart = Open(c.period, c.bars, c.shown);
    ASSERT_NE(chart, nullptr) << c.period;
    chart->core().ppv[PPVZQCallsShow] = "0";  // the signal ladder's room widens the panes' scale
    chart->core().ppv[PPVDateForeColor] = std::to_string(vbBlue);
    // The size is set in the normal state, as a maximised window takes its size from its
    // surroundings. RunUntilIdle then lets the redraw finish, so the strip's final width and zoom
    // can be read.
    chart->form().SetWindowState(vbNormal);
    chart->form().Move(0, 0, c.width, 8000);
    chart->Form_Resize();
    RunUntilIdle();
    PictureBox& strip = chart->InnerWindow(0);
    int layout = 0, height = 0;
    LiteralStrip literal(chart->core().ppv, chart->core().Series().D, strip.DeviceWidth(), strip);
    const Picture want = literal.Draw(layout, height);
    const Picture shown = strip.Image();
    EXPECT_EQ(chart->DateLayout, layout) << c.period << " " << c.bars;
    EXPECT_EQ(strip.DeviceHeight(), height) << c.period << " " << c.bars << " layout " << layout;
    ASSERT_EQ(shown.width, want.width);
    // The width is already asserted, so equal heights keep i inside both pixel arrays. The mask
    // leaves the top byte out of the comparison.
    if (shown.height == want.height) {
      int differ = 0;
      for (size_t i = 0; i < shown.pixels.size(); ++i) differ += (shown.pixels[i] & 0xFFFFFFu) != (want.pixels[i] & 0xFFFFFFu);
      EXPECT_EQ(differ, 0) << c.period << " " << c.bars << " layout " << layout;
    }
    chart->form().Unload();
    RunUntilIdle();
  }
}

}  // namespace
}  // namespace vantaro
