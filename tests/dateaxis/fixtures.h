#pragma once
// Small builders shared by the date-axis tests: a fixed-width font, property vectors and
// date arrays.
#include <string_view>
#include <vector>

#include "common/ppv.h"
#include "common/vb.h"
#include "dateaxis/measures.h"

namespace vantaro::dateaxis::test {

// Every character `charWidth` pixels wide, every text `height` pixels high.
class FixedMeasurer : public TextMeasurer {
 public:
  explicit FixedMeasurer(double charWidth = 6, double height = 10) : w_(charWidth), h_(height) {}
  double TextWidth(std::string_view text) override { return w_ * static_cast<double>(text.size()); }
  double TextHeight(std::string_view) override { return h_; }

 private:
  double w_, h_;
};

inline PPV MakePPV(const char* period, Variant zoomStart, Variant zoomEnd, Variant margin = 8) {
  PPV p;
  p[PPVTimePeriod] = period;
  p[PPVZoomStart] = zoomStart;
  p[PPVZoomEnd] = zoomEnd;
  p[PPVRightMargin] = margin;
  p[PPVShowVerticalGrid] = "1";
  return p;
}

inline double At(int y, int m, int d, int h = 0, int n = 0) { return DateSerial(y, m, d) + TimeSerial(h, n, 0); }

// Element 0 one day before `first`, then `count` consecutive days.
inline std::vector<double> Days(double first, int count) {
  std::vector<double> d;
  for (int i = 0; i <= count; ++i) d.push_back(first + i - 1);
  return d;
}

}  // namespace vantaro::dateaxis::test
