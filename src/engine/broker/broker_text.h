#pragma once
// The broker instructions of one bar: the orders to place for the next bar, in the plain
// sentences the broker window shows and formats. Built from the chart's inputs only; no
// window in sight.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "common/ppv.h"
#include "common/price_series.h"
#include "common/signal_table.h"

namespace vantaro {

// What the chart hands over; everything is only read.
struct BrokerInput {
  const PPV& ppv;
  const PriceSeries& bars;
  const SignalTable& signals;
  // Balance lines, elements 1..N+8 (element 0 unused): BLLong at the bar, BLShort (green)
  // and BLMedium (red) at the bar after it.
  std::span<const float> blLong;
  std::span<const float> blMedium;
  std::span<const float> blShort;
  int32_t tickSize = 0;  // one tick in stored price units
  // The chart's green-red code of a bar (+1 green, -1 red, 0 otherwise).
  std::function<int32_t(int32_t)> greenRed;
  // The chart's one-line summary of a bar (its title-bar text).
  std::function<std::string(int32_t)> titleBarString;
};

struct BrokerInstructions {
  // Always set: "Suggested Broker Instructions for " and the security.
  std::string caption;
  // False when the text could not be built (a run-time error, such as a price plus one
  // tick beyond the 32-bit range); the window must then not keep the previous text under
  // the new caption. `errorNumber` holds the error.
  bool built = false;
  int errorNumber = 0;
  int32_t bar = 0;   // the bar the text describes (forced into the visible bars)
  std::string text;  // MesStr: ends with a blank and a paragraph break
  int32_t longEntryColor = 0, longExitColor = 0, shortEntryColor = 0, shortExitColor = 0;
};

inline constexpr const char* kBrokerCaptionPrefix = "Suggested Broker Instructions for ";
inline constexpr const char* kLineBreak = "\r\n";
inline constexpr const char* kParagraphBreak = "\r\n\r\n";

// The instructions for bar cp: heading, and when the last visible bar is computed the long
// part and (short trades switched on) the short part. A bar outside the visible bars gives
// the last visible bar's instructions.
BrokerInstructions BuildBrokerInstructions(const BrokerInput& in, int32_t cp);

// The line-exit price: from `start` (the bar's high for a long exit, its low for a short
// exit) step one tick at a time, 1.005 ticks when `fractional`, until the price in single
// precision is at or below the line (long) or at or above it (short). A tick that is not
// positive cannot step and gives the line's value.
double LongLineExitPrice(double start, float line, int32_t tick, bool fractional);
double ShortLineExitPrice(double start, float line, int32_t tick, bool fractional);

}  // namespace vantaro
