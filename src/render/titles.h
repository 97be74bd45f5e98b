#pragma once
// The one-line summary of a bar for the window caption, the in-pane titles and the price
// pane's title.
#include <cstdint>
#include <string>

#include "common/ppv.h"
#include "common/price_series.h"
#include "platform/surface.h"

namespace vantaro {

// `TitleBarString(cp)`: six blanks, the date "dd-mmm-yyyy" (and " hh:nn" for minute and
// hour bars), open, high, low, close, the change from the previous close in brackets and
// the volume; "" for a bar outside 1..BarCount. A change outside 32 bits raises error 6.
std::string TitleBarString(const PPV& ppv, const PriceSeries& bars, int32_t cp);

// `Chart.BarStatusText(bar)`, the status bar's and the printed price title's read-out of a bar:
// "dd-mmm-yyyy" (and " hh:nn" for minute and hour bars), " ", then " O:", " H:", " L:", " C:"
// with the prices and " V:" with the volume; the date alone for a "Portfolio Summary" (in any
// letter case, blanks around it aside); "" for a bar outside 1..BarCount.
std::string BarStatusText(const PPV& ppv, const PriceSeries& bars, int32_t bar);

// The caption the pane stage sets: security as stored, " - ", symbol and the summary of the
// last visible bar.
std::string PaneStageCaption(const PPV& ppv, const PriceSeries& bars);

// `DrawIWTitle`: the title in the pane's top-left corner when its title bar is hidden.
void DrawIWTitle(const PPV& ppv, Surface& pane, const std::string& text, bool titleBarVisible);

// The price pane's title: the trimmed security name, and " - " and the expiry unless that
// is empty or "Any".
std::string PriceTitle(const PPV& ppv);
void DrawPriceTitle(const PPV& ppv, Surface& pricePane, bool titleBarVisible);

}  // namespace vantaro
