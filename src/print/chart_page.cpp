// The printed chart page: its frame, footer, page scale, date band and pane bands.
#include "print/chart_page.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "common/price_text.h"
#include "common/services.h"
#include "common/vb.h"
#include "layout/core/pane_table.h"
#include "print/printer_routines.h"
#include "render/titles.h"

namespace vantaro::print {

namespace {
constexpr const char* kRightsNotice = "Vantaro charting software. All rights reserved.";
constexpr double kScaleReserve = 1106.25;  // twips of a shown value scale
constexpr double kLadderRoom = 2000;       // twips of the signal ladder

// Decides whether RangeText adds clock times: only the period codes "n" and "h" count, and other
// codes print dates alone.
bool Intraday(const PPV& ppv) {
  const std::string t = ppv[PPVTimePeriod].Text();
  return IEquals(t, "n") || IEquals(t, "h");
}

// The year is taken in UTC, so within hours of New Year it can differ from the local one. tm_year
// counts from 1900, so 98 gives 1998.
int ThisYear() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  return tm.tm_year + 1900;
}

// The printer's font as the date axis measures it, in device pixels, at a size of its own.
class PageFontMeasurer : public dateaxis::TextMeasurer {
 public:
  PageFontMeasurer(Surface& p, double size) : p_(p), size_(size) {}
  // Sized sets the measurer's size first and puts the old one back after the result is computed.
  // Dividing by PixelWidth turns scale units into pixels: 3 units at 0.01 a pixel give 300. fabs
  // keeps the result positive on an inverted scale.
  double TextWidth(std::string_view text) override {
    Sized s(*this);
    return std::fabs(p_.TextWidth(std::string(text)) / p_.PixelWidth());
  }
  double TextHeight(std::string_view text) override {
    Sized s(*this);
    return std::fabs(p_.TextHeight(std::string(text)) / p_.PixelHeight());
  }

 private:
  struct Sized {
    // old_ is read in the initialiser list, before the body changes the size, so the destructor
    // has the true earlier size to restore.
    explicit Sized(PageFontMeasurer& m) : m_(m), old_(m.p_.FontSize()) { m.p_.SetFontSize(m.size_); }
    // An exception leaving a destructor during unwinding would end the program, so a failed
    // restore is swallowed.
    ~Sized() {
      try {
        m_.p_.SetFontSize(old_);
      } catch (...) {
      }
    }
    PageFontMeasurer& m_;
    double old_;
  };
  Surface& p_;
  double size_;
};

// Band share of a kind: its part of the page height.
double BandShare(const PageContext& c, int kind) {
  // Needs dateShare and footerShare already in c.m. With 0.06 for the dates, 0.04 for the footer
  // and a pane share of 0.5, the band gets 0.9 * 0.5 = 0.45 of the page.
  return (1 - c.m.dateShare - c.m.footerShare) * c.v.in.panes->Share(kind);
}

}  // namespace

std::string RangeText(const PPV& ppv, const PriceSeries& bars) {
  // The zoom limits are bar numbers used to look up dates; the cast drops any fraction.
  const auto z1 = static_cast<int64_t>(ppv[PPVZoomStart].Number()), z2 = static_cast<int64_t>(ppv[PPVZoomEnd].Number());
  const double d1 = AtD(bars.D, z1), d2 = AtD(bars.D, z2);
  if (Intraday(ppv))
    return Join({" ", FormatDate(d1, "dd-mmm-yy"), " at ", FormatDate(d1, "hh:nn"), " to ",
                 FormatDate(d2, "dd-mmm-yy"), " at ", FormatDate(d2, "hh:nn")});
  return Join({" ", FormatDate(d1, "dd-mmm-yy"), " to ", FormatDate(d2, "dd-mmm-yy")});
}

std::string NoticeText(int year) { return Join({" ", kRightsNotice, " ", std::to_string(year)}); }
// The leading blank parts the version from the year when the footer joins it to the notice.
std::string VersionText() { return Join({" v", kVersionText, " "}); }

int PrintedLineWidth(const PPV& ppv, double paperWidthTwips) {
  if (!ppv[PPVUseThickLines].EqualsOne()) return 1;
  // This is one less than the N of DrawChartPage, which also counts the first bar.
  const double slots = ppv[PPVZoomEnd].Number() + ppv[PPVRightMargin].Number() - ppv[PPVZoomStart].Number();
  // One bar and no margin leave no slot to divide by: the thinnest pen.
  if (slots == 0) return 1;
  // Twips per slot, scaled by the thickness setting. With 12240 twips, 102 slots and thickness 5,
  // t is 120 * 5 / 5 = 120, past the first step (100) and within the second (400), so the pen is 2
  // pixels wide.
  const double t = ppv[PPVPrintThickness].Number() * (paperWidthTwips / slots) / 5;
  // The first step whose limit is not below t wins, so the limits must stay in ascending order.
  static const struct {
    double upTo;
    int width;
  } kSteps[] = {{100, 1},     {400, 2},     {900, 3},     {1300, 4},    {1700, 5},     {2500, 7},     {3500, 9},
                {5000, 11},   {7500, 13},   {10000, 16},  {15000, 19},  {25000, 21},   {35000, 24},   {50000, 28},
                {75000, 32},  {100000, 36}, {150000, 40}, {250000, 45}, {350000, 50},  {500000, 55},  {750000, 60}};
  for (const auto& s : kSteps)
    if (t <= s.upTo) return s.width;
  return 70;
}

void SetXScale(Surface& p, double left, double width) {
  // Top and height are read before the horizontal change and written back after it, so the
  // vertical scale ends as it began.
  const double top = p.ScaleTop(), height = p.ScaleHeight();
  p.SetScaleLeft(left);
  p.SetScaleWidth(width);
  p.SetScaleTop(top);
  p.SetScaleHeight(height);
}

// Turns the twip reserves into bars; N, paperWidth and both reserves must already be in c.m. With
// W = 11062.5, N = 100, z1 = 1 and both reserves 1106.25, each side gets 10 bars: left is 0.5 - 10
// = -9.5 and width 100 * 1.2 = 120.
BandLayouts ComputeBandLayouts(const PageContext& c) {
  const double z1 = c.Num(PPVZoomStart), N = c.m.N, W = c.m.paperWidth;
  const double reserves = 1 + (c.m.leftReserve + c.m.rightReserve) / W;
  BandLayouts b;
  b.plainLeft = z1 - 0.5 - (c.m.leftReserve / W) * N;
  b.plainWidth = N * reserves;
  if (c.IsOne(PPVZQCallsShow)) {
    // With W = 10000, f is 1.2. Without reserves, 100 bars then become a width of 120 with the
    // left edge unmoved, so the ladder's room opens on the right.
    const double f = 1 + kLadderRoom / W;
    b.ladderLeft = z1 - 0.5 - (c.m.leftReserve / W) * N * f;
    b.ladderWidth = N * f * reserves;
  } else {
    b.ladderLeft = b.plainLeft;
    b.ladderWidth = b.plainWidth;
  }
  return b;
}

void PrintPaneBand(PageContext& c, int kind) {
  Surface& p = c.p;
  const PaneTable& panes = *c.v.in.panes;
  const PaneBox& box = c.v.boxes[static_cast<size_t>(kind)];
  // 1. The band's share and the shares of the visible bands above it.
  const double share = BandShare(c, kind);
  // The negated test also stops a NaN share, and it guards the divisions by share below.
  if (!(share > 0)) return;  // a visible pane of no height takes no band
  double above = 0;
  const int positions = std::min<int>(GetInnerWindowKinds(), panes.Count());
  for (int pos = 1; pos <= positions; ++pos) {
    const int k = panes.IWDisplayOrder[static_cast<size_t>(pos)];
    if (k == kind) break;
    // Hidden panes take no room, so only visible ones ahead in display order push this band down.
    if (panes.Visible(k)) above += BandShare(c, k);
  }
  // 2, 3. The band copies the pane's value range; the page runs on in the same units.
  const double screenTop = box.scaleTop;
  // A zero range would give a scale of no height, so -1 stands in; a negative height means values
  // grow upwards.
  const double screenRange = box.scaleHeight != 0 ? box.scaleHeight : -1;
  const double pageRange = screenRange / share;
  const BandLayouts lay = ComputeBandLayouts(c);
  // Example: top 110, range -20, share 0.25 and above 0.5 give a page range of -80 and a page top
  // of 110 + 2 * 20 = 150. Halfway down the page the value is 110, and at three quarters it is 90,
  // just the pane's own limits.
  p.SetScaleTop(screenTop - (above / share) * screenRange);
  p.SetScaleHeight(pageRange);
  // 4. No-ladder layout for the value scale.
  SetXScale(p, lay.plainLeft, lay.plainWidth);

  PrintPaneSeries(c, kind);

  // 5 to 7. Notes where the scales were drawn, then the ladder layout for the title.
  p.SetDrawWidth(1);
  // Set again so that the notes do not depend on the scale the series drawing leaves behind.
  SetXScale(p, lay.plainLeft, lay.plainWidth);
  printerDrawMultiplier(c);
  SetXScale(p, lay.ladderLeft, lay.ladderWidth);
  // 8. Title.
  if (!c.IsSet(PPVShowIWTitles)) return;
  p.SetFontSize(c.Num(PPVIWTitleFontSize));
  p.TrySetFontName(c.Text(PPVIWTitleFontName));
  if (Globals::ColorPrinting) p.SetForeColor(c.Color(PPVIWTitleColor));
  const double hXj = p.TextHeight("Xj");
  // Ranges can be negative, so sizes are compared without sign. A band no taller than one and a
  // half text lines gets no title; the float casts make near-equal values count as equal.
  if (!(static_cast<float>(std::fabs(screenRange)) > static_cast<float>(std::fabs(1.5 * hXj)))) return;
  p.SetCurrentX(c.Num(PPVZoomStart) - 0.25);
  p.SetCurrentY(screenTop + 0.25 * hXj);
  p.SetFontTransparent(true);
  p.Print(" ", false);
  // The title is printed with an opaque background so lines already drawn do not run through it;
  // transparency is put back afterwards for later text.
  p.SetFontTransparent(false);
  const std::string title = kind == IWPrice
                                ? Join({c.Text(PPVSecurity), "   ", BarStatusText(c.ppv(), c.bars(), c.bars().BarCount())})
                                : GetInnerWindowTitle(kind);
  p.Print(title, false);
  p.SetFontTransparent(true);
}

// Fills c.m step by step while drawing, and later steps read what earlier ones stored: page size,
// footer share, bar scale, date share, then the pane bands. Moving a step can leave BandShare or
// ComputeBandLayouts working with zeros.
PageMetrics DrawChartPage(const PrintView& v, Surface& p, PageState& st, const PageOptions& opt) {
  PageContext c{v, p, st, {}};
  const PPV& ppv = c.ppv();
  const PriceSeries& bars = c.bars();
  // Checked before anything is drawn, since the separators and the bands dereference the table.
  if (!v.in.panes) RaiseError(kErrNoObject);
  PageMetrics& m = c.m;

  // 8. Printer state.
  p.SetFontSize(10);
  p.TrySetFontName("MS Sans Serif");
  p.SetFontBold(false);
  p.SetDrawMode(vbCopyPen);
  p.SetDrawStyle(vbSolid);
  p.SetDrawWidth(1);
  p.SetFontTransparent(true);
  p.SetForeColor(vbBlack);

  // 9. Device pixels from the top-left corner of the printable area.
  p.SetScaleMode(vbPixels);
  m.pageWidth = p.ScaleWidth();
  m.pageHeight = p.ScaleHeight();
  m.paperWidth = opt.paperWidthTwips > 0 ? opt.paperWidthTwips : std::round(p.DeviceWidth() * p.TwipsPerPixelX());
  m.paperHeight = opt.paperHeightTwips > 0 ? opt.paperHeightTwips : std::round(p.DeviceHeight() * p.TwipsPerPixelY());
  // These sizes are divisors further down, so a zero or negative one is refused here.
  if (m.paperWidth <= 0 || m.paperHeight <= 0 || m.pageWidth <= 0 || m.pageHeight <= 0) RaiseError(kErrPrinter484);
  m.pxPerTwipX = m.pageWidth / m.paperWidth;
  m.pxPerTwipY = m.pageHeight / m.paperHeight;
  const double ax = m.pxPerTwipX, ay = m.pxPerTwipY;

  // 10. Page frame.
  p.Line(5 * ax, 5 * ay, m.pageWidth - 10 * ax, m.pageHeight - 10 * ay, std::nullopt, LineKind::Box);

  // 11. Footer.
  const std::string range = RangeText(ppv, bars);
  const std::string notice = NoticeText(opt.year > 0 ? opt.year : ThisYear()), version = VersionText();
  // Measured while the font is still 10 points, before the footer's smaller sizes are set. A text
  // height of 40 gives 60 pixels, a share of 0.02 on a page of 3000.
  m.footerHeight = 1.5 * p.TextHeight("Xj");
  m.footerShare = m.footerHeight / m.pageHeight;
  p.SetFontSize(9);
  m.nameLine = Join({c.Text(PPVSecurity), ":  ", range});
  p.SetCurrentX(p.TextWidth(" "));
  p.SetCurrentY(m.pageHeight - m.footerHeight / 2 - p.TextHeight("temp4") / 2);
  p.Print(m.nameLine, false);
  // The pen position after printing tells where the name line ended; the right-hand text must
  // start beyond it.
  const double nameEnd = p.CurrentX();
  p.SetFontSize(6);
  const double textY = m.pageHeight - m.footerHeight / 2 - p.TextHeight("temp$") / 2;
  const std::string full = notice + version;
  // The width includes the outer blanks that Trim removes later, so the printed text stops a
  // little short of the margin.
  double x = m.pageWidth - p.TextWidth(full) - 10 * ax;
  // Falls back in steps: notice with version, version alone, or nothing when even that would touch
  // the name line.
  if (x > nameEnd) {
    m.rightText = Trim(full);
  } else {
    x = m.pageWidth - p.TextWidth(version) - 10 * ax;
    if (x > nameEnd) m.rightText = Trim(version);
  }
  if (!m.rightText.empty()) {
    p.SetCurrentX(x);
    p.SetCurrentY(textY);
    p.Print(m.rightText, false);
  }

  // 12. Rule line just inside the top of the footer band.
  const double ruleY = m.pageHeight - m.footerHeight + 4 * ay;
  p.Line(5 * ax, ruleY, m.pageWidth - 10 * ax, ruleY);

  // 13. Page-level bar scale.
  const double z1 = c.Num(PPVZoomStart), z2 = c.Num(PPVZoomEnd), margin = c.Num(PPVRightMargin);
  // Both end bars count: bars 1 to 100 with a margin of 5 give 105.
  m.N = z2 - z1 + 1 + margin;
  if (!(m.N > 0)) RaiseError(kErrInvalidProperty);
  m.leftReserve = c.IsSet(PPVLeftScaleShow) ? kScaleReserve : 0;
  m.rightReserve = c.IsSet(PPVRightScaleShow) ? kScaleReserve : 0;
  m.pageLadderRoom = c.IsOne(PPVZQCallsShow) && v.boxes[IWPrice].visible;
  m.ladderFactor = m.pageLadderRoom ? 1 + kLadderRoom / m.paperWidth : 1;
  // The same formula as in ComputeBandLayouts, so the page scale and the bands' scales must be
  // changed together.
  const double left = z1 - 0.5 - (m.leftReserve / m.paperWidth) * m.N * m.ladderFactor;
  const double width = m.N * m.ladderFactor * (1 + (m.leftReserve + m.rightReserve) / m.paperWidth);
  p.SetScaleLeft(left);
  p.SetScaleWidth(width);
  p.SetScaleTop(0);
  p.SetScaleHeight(m.pageHeight);

  // 14, 15. Printed boundary lists and the date band's set-up.
  dateaxis::DatePlan plan;
  if (v.axis) {
    const std::string dateFont = c.Text(PPVDateFontName);
    const double dateSize = c.Num(PPVDateFontSize);
    p.TrySetFontName(dateFont);
    p.SetFontSize(dateSize);
    dateaxis::PaperGeometry g;
    g.stripShown = v.boxes[IWDates].visible;
    g.scaleLeft = left;
    g.scaleWidth = width;
    g.widthPixels = m.pageWidth;
    g.pageScaleHeight = m.pageHeight;
    g.pageHeightTwips = m.paperHeight;
    // The row measurer works one point larger than the date font, and both leave the surface's
    // size as they found it.
    PageFontMeasurer dateMeasure(p, dateSize), rowMeasure(p, dateSize + 1);
    plan = v.axis->PlanPaperBand(ppv, bars.D, g, dateMeasure, rowMeasure);
  }
  // Any other layout number counts as no band: its height and share become 0 and the panes take
  // over the room.
  const bool band = v.axis && v.boxes[IWDates].visible && plan.layout >= 5 && plan.layout <= 21;
  m.dateLayout = band ? plan.layout : -1;
  m.dateBandHeight = band ? plan.stripHeight : 0;
  m.dateShare = band ? plan.bandShare : 0;

  // 16. y = 0 at the top edge of the date band.
  const double region = m.pageHeight - m.dateBandHeight - m.footerHeight;
  // With a page of 3000, dates 150 and footer 60, the top becomes -2790: panes lie at negative y
  // and dates start at 0.
  p.SetScaleTop(0 - region);

  // 17. Separator lines between the pane bands.
  const PaneTable& panes = *v.in.panes;
  if (c.IsSet(PPVShowSplitters)) {
    p.SetDrawWidth(1);
    p.SetForeColor(vbBlack);
    p.SetDrawMode(vbCopyPen);
    double y = p.ScaleTop();
    const int count = std::min<int>(static_cast<int>(c.Num(PPVInnerWindowCount)), panes.Count());
    for (int pos = 1; pos <= count; ++pos) {
      const int k = panes.IWDisplayOrder[static_cast<size_t>(pos)];
      if (!panes.Visible(k)) continue;
      if (pos != 1) p.Line(p.ScaleLeft(), y, p.ScaleLeft() + p.ScaleWidth(), y, vbBlack);
      // Moves to the next pane's top edge: from -2790 a share of 0.6 leads to -1116.
      y += region * panes.Share(k);
    }
    p.SetDrawWidth(1);
  }

  // 18. Date band, with the vertical grid over the pane region.
  if (band) {
    p.SetForeColor(Globals::ColorPrinting ? c.Color(PPVDateForeColor) : vbBlack);
    p.TrySetFontName(c.Text(PPVDateFontName));
    p.SetFontSize(c.Num(PPVDateFontSize));
    p.SetDrawWidth(1);
    p.SetDrawMode(vbCopyPen);
    p.SetDrawStyle(vbSolid);
    p.SetFontTransparent(true);
    if (plan.handsGridList)
      Printer_DrawVerticalGrid(c, plan.gridList.Array(), plan.bandShare, static_cast<float>(m.footerShare));
    if (Globals::ColorPrinting) p.SetForeColor(c.Color(PPVDateForeColor));
    // Read back once so that the ticks and lines share the labels' colour after the grid has been
    // drawn.
    const OleColor fore = p.ForeColor();
    for (const auto& t : plan.ticks) p.Line(t.x1, t.y1, t.x2, t.y2, fore);
    for (const auto& l : plan.labels) {
      p.SetCurrentX(l.x);
      p.SetCurrentY(l.y);
      p.Print(l.text, false);
    }
    for (const auto& l : plan.lines) p.Line(l.x1, l.y1, l.x2, l.y2, fore);
  }

  // 19. Printed line width.
  m.lineWidth = PrintedLineWidth(ppv, m.paperWidth);

  // 20. One band per visible pane, in display order.
  const int count = std::min<int>(static_cast<int>(c.Num(PPVInnerWindowCount)), panes.Count());
  for (int pos = 1; pos <= count; ++pos) {
    const int k = panes.IWDisplayOrder[static_cast<size_t>(pos)];
    // The range test comes first, so a kind outside 1 to 6 never reaches the visibility lookup or
    // the box index in PrintPaneBand.
    if (k < 1 || k > 6 || !panes.Visible(k)) continue;
    PrintPaneBand(c, k);
  }
  return m;
}

}  // namespace vantaro::print
