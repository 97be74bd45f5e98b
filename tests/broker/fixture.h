#pragma once
// A small hand-made chart for the broker and data-window tests: ten daily bars priced in
// cents, balance lines, green-red codes and a signal table whose last row is computed.
#include <string>
#include <vector>

#include "common/ppv.h"
#include "common/price_series.h"
#include "common/signal_table.h"
#include "common/vb.h"
#include "engine/broker/broker_text.h"

namespace vantaro::test {

struct Chart {
  static constexpr int32_t N = 10;
  PPV ppv;
  PriceSeries bars;
  SignalTable signals{N};
  std::vector<float> blLong = std::vector<float>(N + 9, 0.f);
  std::vector<float> blMedium = std::vector<float>(N + 9, 0.f);
  std::vector<float> blShort = std::vector<float>(N + 9, 0.f);
  std::vector<int32_t> greenRed = std::vector<int32_t>(N + 1, 0);
  int32_t tick = 1;

  Chart() {
    ppv[PPVSecurity] = "ACME Corp";
    ppv[PPVSymbol] = "ACM";
    ppv[PPVTimePeriod] = "d";
    ppv[PPVPriceDivisor] = 100;
    ppv[PPVNonDecimal] = 0;
    ppv[PPVZoomStart] = 1;
    ppv[PPVZoomEnd] = N;
    // Switches as the settings give them: texts.
    for (int i : {PPVZQShortsInc, PPVZQZInc, PPVZQPLVCautiousExitInc, PPVZQPLCautiousExitInc,
                  PPVZQPLRConfidentExitInc})
      ppv[i] = "0";
    ppv[PPVZQHitsLEntryCol] = "2410753";
    ppv[PPVZQHitsLExitCol] = 16711680.7;
    ppv[PPVZQHitsSEntryCol] = 255;
    ppv[PPVZQHitsSExitCol] = "16711935";
    bars.Resize(N);
    for (int32_t i = 0; i <= N; ++i) bars.D[static_cast<size_t>(i)] = DateSerial(2016, 1, 3) + i;
    for (int32_t i = 1; i <= N; ++i) {
      const auto k = static_cast<size_t>(i);
      bars.O[k] = 1000 + i;
      bars.H[k] = 1050 + i;
      bars.L[k] = 950 + i;
      bars.C[k] = 1000 + 2 * i;
      bars.V[k] = 5000 + i;
    }
    // Lines far away by default so that no line exit is written.
    for (auto& v : blMedium) v = 5000;
    for (auto& v : blShort) v = 5000;
    signals.at(N, kSigComputed) = -1;
  }

  void On(int index) { ppv[index] = "1"; }
  int32_t& Cell(int col, int32_t row = N) { return signals.at(row, col); }

  BrokerInput Input() const {
    return BrokerInput{ppv,
                       bars,
                       signals,
                       blLong,
                       blMedium,
                       blShort,
                       tick,
                       [this](int32_t a) { return greenRed.at(static_cast<size_t>(a)); },
                       [](int32_t cp) { return "      bar " + std::to_string(cp) + " summary  "; }};
  }
  BrokerInstructions Build(int32_t cp = N) const { return BuildBrokerInstructions(Input(), cp); }
};

// The lines of a text (split at carriage return and line feed).
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find("\r\n", start);
    if (at == std::string::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, at - start));
    start = at + 2;
  }
}

}  // namespace vantaro::test
