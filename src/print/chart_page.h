#pragma once
// The printed chart page: frame, footer, page scale, date band, one band per visible pane
// with its value scale, series, price bars, hit markers, overlays, notes and title.
#include <cstdint>
#include <string>

#include "print/page_context.h"

namespace vantaro::print {

// The footer's range text: " 05-Jan-98 to 20-Mar-98", with " at hh:mm" for minute and hour bars.
std::string RangeText(const PPV& ppv, const PriceSeries& bars);
// The rights notice between blanks followed by the year, and " v1.5.4 ".
std::string NoticeText(int year);
std::string VersionText();
// The printed line width (1 to 70 device pixels) for `PPVUseThickLines` and `PPVPrintThickness`.
int PrintedLineWidth(const PPV& ppv, double paperWidthTwips);

struct PageOptions {
  double paperWidthTwips = 0, paperHeightTwips = 0;  // 0: the page's device size
  int year = 0;                                      // of the printing date; 0 = today
};

// Steps 8 to 20 of `Chart.Sys_ZQ_Print` on an open page: everything but starting and ending
// the document. Errors other than those the printer routines trap pass to the caller.
PageMetrics DrawChartPage(const PrintView& v, Surface& page, PageState& st, const PageOptions& opt = {});

// The band's two horizontal layouts (left edge and width in bars): without and with the room
// of the signal ladder (the latter only when `PPVZQCallsShow` is 1).
struct BandLayouts {
  double plainLeft = 0, plainWidth = 0, ladderLeft = 0, ladderWidth = 0;
};
BandLayouts ComputeBandLayouts(const PageContext& c);
void SetXScale(Surface& p, double left, double width);

// The steps of one band and of the price band, for the page and for tests.
void PrintPaneBand(PageContext& c, int kind);
void Printer_DrawBars(PageContext& c);
void sys_ZQ_PrintHitSignals(PageContext& c, double markSize);
// The price band's overlay step; returns the mark size it found (0 when it drew nothing).
double PrintPriceOverlays(PageContext& c);
// The band's series by kind after its value axis (one step of the band between its set-up and its finish).
void PrintPaneSeries(PageContext& c, int kind);

}  // namespace vantaro::print
