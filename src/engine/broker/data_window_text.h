#pragma once
// The data window's texts: its 28 row captions and the value texts of one bar under the
// cursor, as pure functions; the window draws them.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "common/ppv.h"
#include "common/price_series.h"
#include "common/signal_table.h"

namespace vantaro {

inline constexpr int kDataWindowRows = 28;
extern const std::array<const char*, kDataWindowRows> kDataWindowCaptions;
// The text the chart passes to the error reporter when forming the values fails.
inline constexpr const char* kDataWindowErrorWhere = "Chart: Sys_ZQ_UpdateDataWindow";
inline constexpr int kPanePrice = 1;  // IWPrice

struct DataWindowInput {
  const PPV& ppv;
  const PriceSeries& bars;
  const SignalTable& signals;
  std::span<const float> ao, ac, eo;                 // 1..N
  std::span<const float> blLong, blMedium, blShort;  // 1..N+8
  std::span<const float> aligUp, aligDn;             // 1..N+8
  std::span<const int32_t> fracUp, fracDn;           // 1..PPVZoomEnd, 0 = no mark
  int32_t tickSize = 0;
  int32_t mouseIW = 0;  // pane kind under the mouse; 1 is the price pane
};

struct DataWindowValues {
  bool blank = false;  // bar 0: the window is repainted (captions only), no value written
  std::array<std::string, kDataWindowRows> text{};
  int rows = 0;         // rows formed, from the top; fewer than 28 after an error
  int errorNumber = 0;  // the error that stopped the rows (report it with kDataWindowErrorWhere)
};

// The values of bar x (0 = nothing under the cursor) with the value y under the cursor.
DataWindowValues DataWindowValueTexts(const DataWindowInput& in, int32_t x, float y);

// "########0.####": at least one whole digit, at most four decimals without trailing zeros,
// the decimal point always written ("12." for twelve).
std::string FormatOscillator(double value);
// The fraction name after the tick size: " (1/2's)", " (1/4's)", " (8ths)", " (16ths)",
// " (32nds)", " (64ths)"; nothing for 0 and any other denominator.
std::string TickFractionName(double nonDecimal);

}  // namespace vantaro
