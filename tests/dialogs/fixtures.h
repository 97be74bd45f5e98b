#pragma once
// A chart that records what the dialogs hand back, and vectors as a new chart holds them.
#include <vector>

#include "chart/core/chart_properties.h"
#include "common/settings.h"
#include "common/vb.h"
#include "dialogs/core/active_chart.h"

namespace vantaro::testing {

// Entries 18..119 as a new chart reads them from empty settings (texts).
inline PPV DefaultTextPPV() {
  PPV ppv;
  MemorySettingsStore empty;
  ReadChartDefaultProperties(ppv, empty);
  ppv[PPVSecurity] = Variant("Dow Jones Industrials");
  ppv[PPVNonDecimal] = Variant(0);
  ppv[PPVZoomStart] = Variant(10);
  ppv[PPVZoomEnd] = Variant(90);
  return ppv;
}

// The same after an earlier Apply: numbers typed; the two thickness texts stay texts, as
// the chart dialog hands them on unchanged.
inline PPV DefaultTypedPPV() {
  PPV ppv = DefaultTextPPV();
  for (int i = 18; i <= 119; ++i) {
    if (i == PPVChartThickness || i == PPVPrintThickness || !ppv[i].IsText()) continue;
    const std::string t = ppv[i].Text();
    if (IEquals(t, "True")) ppv[i] = Variant(1);
    else if (IsNumeric(t)) ppv[i] = Variant(CDbl(t));
  }
  return ppv;
}

// Entries of 18..120 whose value or kind differs.
inline std::vector<int> ChangedEntries(const PPV& a, const PPV& b) {
  std::vector<int> out;
  for (int i = 18; i <= 120; ++i)
    if (!(a[i] == b[i])) out.push_back(i);
  return out;
}

class FakeChart : public ActiveChart {
 public:
  explicit FakeChart(PPV start) { ppv.CopyFrom(start); }
  void GetPPV(PPV& out) override {
    ++gets;
    out.CopyFrom(ppv);
  }
  void PutPPV(const PPV& in) override {
    puts.push_back(in);
    ppv.CopyDisplayFrom(in);
  }
  uint32_t PricePaneBackColor() override { return paneBack; }
  void SetNonDecimal(int32_t value) override {
    nonDecimalSet.push_back(value);
    ppv[PPVNonDecimal] = Variant(value);
  }
  PPV ppv;
  int gets = 0;
  std::vector<PPV> puts;
  uint32_t paneBack = 0xFFFFFF;
  std::vector<int32_t> nonDecimalSet;
};

}  // namespace vantaro::testing
