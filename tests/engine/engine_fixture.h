#pragma once
// Series builders and service hooks shared by the engine tests.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/services.h"
#include "common/settings.h"
#include "engine/chart_engine.h"

namespace vantaro::testing {

// Records the unexpected-error reports while it lives.
struct ErrorLog {
  struct Entry {
    std::string where;
    int number;
  };
  std::vector<Entry> entries;
  std::function<void(const std::string&, int, const std::string&)> saved;
  ErrorLog() {
    saved = AppServices().reportUnexpectedError;
    AppServices().reportUnexpectedError = [this](const std::string& w, int n, const std::string&) {
      entries.push_back({w, n});
    };
  }
  ~ErrorLog() { AppServices().reportUnexpectedError = saved; }
  int Count(const std::string& where) const {
    int c = 0;
    for (const auto& e : entries) c += e.where == where;
    return c;
  }
};

// A fresh settings store for each test that uses one.
struct FreshSettings {
  std::unique_ptr<SettingsStore> saved;
  FreshSettings() { saved = SetSettings(std::make_unique<MemorySettingsStore>()); }
  ~FreshSettings() { SetSettings(std::move(saved)); }
};

// Bars from highs and lows, with open and close inside them.
inline PriceSeries BarsFrom(const std::vector<int32_t>& highs, const std::vector<int32_t>& lows) {
  PriceSeries s;
  s.Resize(static_cast<int32_t>(highs.size()));
  for (size_t k = 0; k < highs.size(); ++k) {
    const auto i = k + 1;
    s.D[i] = 40000 + static_cast<double>(i);
    s.H[i] = highs[k];
    s.L[i] = lows[k];
    s.O[i] = lows[k] + (highs[k] - lows[k]) / 3;
    s.C[i] = lows[k] + 2 * (highs[k] - lows[k]) / 3;
    s.V[i] = 1000;
  }
  return s;
}

inline PriceSeries ConstantBars(int32_t n, int32_t price) {
  return BarsFrom(std::vector<int32_t>(static_cast<size_t>(n), price), std::vector<int32_t>(static_cast<size_t>(n), price));
}

// Random series of several shapes: coarse steps (many equal highs and lows), long trends,
// waves that cross the oscillators' zero line often.
inline PriceSeries RandomBars(int32_t n, uint32_t seed, int shape) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int32_t> small(-2, 2), wide(-6, 6), range(0, 3), vol(1, 50);
  PriceSeries s;
  s.Resize(n);
  double price = 2000;
  for (int32_t i = 1; i <= n; ++i) {
    switch (shape % 4) {
      case 0: price += small(rng) * 5; break;
      case 1: price += ((i / 60) % 2 ? 3 : -3) + small(rng); break;
      case 2: price = 2000 + 300 * std::sin(i / 9.0) + wide(rng) * 4; break;
      default: price += wide(rng) * (i % 50 < 25 ? 1 : 7); break;
    }
    if (price < 50) price = 50;
    const int32_t c = static_cast<int32_t>(price);
    const int32_t o = c + small(rng) * 5;
    s.O[i] = o;
    s.C[i] = c;
    s.H[i] = std::max(o, c) + range(rng) * 5;
    s.L[i] = std::min(o, c) - range(rng) * 5;
    s.V[i] = vol(rng) * 100;
    s.D[i] = 40000 + i;
  }
  return s;
}

// A request with the defaults of a new chart and a divisor.
inline PPV Request(int divisor = 100) {
  PPV p;
  p[PPVSecurity] = "TEST";
  p[PPVSymbol] = "TST";
  p[PPVPriceDivisor] = divisor;
  return p;
}

}  // namespace vantaro::testing
