#pragma once
// Six raster panes stacked as the chart window lays them out, for the benchmark and the
// sample picture: left 8, a top margin of 8, 4-pixel gaps, heights by the panes' shares.
#include <array>
#include <memory>
#include <string>

#include "platform/raster_surface.h"
#include "render/pane_renderer.h"
#include "sample_chart.h"

namespace vantaro::testing {

class RasterHost : public PaneHost {
 public:
  // `width` x `height`: the background area; the date strip takes `stripHeight` at the foot.
  RasterHost(const SampleChart& chart, int width, int height, int stripHeight = 25)
      : width_(width), height_(height), strip_(stripHeight) {
    const PPV& ppv = chart.ppv;
    const int lw = ppv[PPVLeftScaleShow].IsSet() ? 52 : 0, rw = ppv[PPVRightScaleShow].IsSet() ? 52 : 0;
    paneWidth_ = width - 15;
    w0_ = paneWidth_ - lw - rw;
    stripLeft_ = 8 + lw;
    const int visible = chart.panes.countVisibleIW();
    const int available = height - 8 - strip_ - 4 * visible - 4;
    int top = 8;
    for (int pos = 1; pos <= chart.panes.Count(); ++pos) {
      const int k = chart.panes.IWDisplayOrder[static_cast<size_t>(pos)];
      if (!chart.panes.Visible(k)) continue;
      const int h = static_cast<int>(chart.panes.Share(k) * available);
      panes_[static_cast<size_t>(k)] = std::make_unique<RasterSurface>(paneWidth_, h);
      tops_[static_cast<size_t>(k)] = top;
      top += h + 4;
    }
    stripTop_ = top;
  }
  Surface* InnerWindow(int kind) override {
    return kind >= 1 && kind <= 6 ? panes_[static_cast<size_t>(kind)].get() : nullptr;
  }
  void SetCaption(const std::string& c) override { caption = c; }
  int32_t DateStripWidthPixels() const override { return w0_; }
  bool AbortDrawing() const override { return false; }

  RasterSurface* pane(int k) { return panes_[static_cast<size_t>(k)].get(); }
  int width() const { return width_; }
  int height() const { return height_; }
  int paneTop(int k) const { return tops_[static_cast<size_t>(k)]; }
  int stripTop() const { return stripTop_; }
  int stripLeft() const { return stripLeft_; }
  int stripWidth() const { return w0_; }
  std::string caption;

 private:
  int width_, height_, strip_, paneWidth_ = 0, w0_ = 0, stripLeft_ = 0, stripTop_ = 0;
  std::array<std::unique_ptr<RasterSurface>, 7> panes_;
  std::array<int, 7> tops_{};
};

}  // namespace vantaro::testing
