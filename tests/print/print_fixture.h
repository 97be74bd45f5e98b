#pragma once
// A printed page on the recording surface: a fake printer whose document is a recording
// surface, a chart host over a generated chart, and recording services.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/services.h"
#include "common/settings.h"
#include "platform/pixel_surface.h"
#include "print/chart_page.h"
#include "print/print_command.h"
#include "render/scales.h"
#include "sample_chart.h"
#include "shell/core/shell_globals.h"

namespace vantaro::print::testing {

using vantaro::testing::SampleChart;

// A landscape page of 1100 x 800 pixels at 96 dots per inch (16500 x 12000 twips).
inline constexpr int kPageW = 1100, kPageH = 800;

class FakePrinter : public PrintDevice {
 public:
  std::vector<std::string> names{"Office Laser", "Vantaro PDF"};
  std::string current = "Office Laser";
  std::string driver = "laser.drv";
  int orientation = 1;
  int startError = 0;        // StartDoc raises it
  size_t failAfter = 0;      // the page raises error 482 at this many drawing operations
  int orientationError = 0;  // SetOrientation raises it
  int orientationCalls = 0;
  int docs = 0, ended = 0, killed = 0;
  std::unique_ptr<RecordingSurface> page;
  bool open = false;

  std::vector<std::string> DeviceNames() const override { return names; }
  std::string CurrentDevice() const override { return current; }
  void SelectDevice(const std::string& name) override { current = name; }
  void SetOrientation(int o) override {
    ++orientationCalls;
    if (orientationError) RaiseError(orientationError);
    orientation = o;
  }
  int Orientation() const override { return orientation; }
  std::string CurrentDriver() const override { return driver; }
  Surface& StartDoc() override {
    if (startError) RaiseError(startError);
    ++docs;
    page = std::make_unique<RecordingSurface>(kPageW, kPageH);
    if (failAfter > 0)
      page->onRecord = [this, record = page->onRecord](const DrawRecord& r) {
        if (page->records().size() >= failAfter) RaiseError(kErrPrinter482);
        record(r);
      };
    open = true;
    return *page;
  }
  bool DocOpen() const override { return open; }
  void EndDoc() override {
    if (open) ++ended;
    open = false;
  }
  void KillDoc() override {
    if (open) ++killed;
    open = false;
  }
};

// The chart side of a print: its redraw finishes after a few pumps.
class FakeChart : public PrintHost {
 public:
  explicit FakeChart(SampleChart& c) : chart(c) {}
  void Launch_NewZoomSelection() override { ++zooms; }
  void Form_Resize() override {
    ++resizes;
    redrawRadar = true;
  }
  bool RedrawRadar() const override { return redrawRadar; }
  bool Closed() const override { return closed; }
  void SetMousePointer(int p) override { pointers.push_back(p); }
  PrintView View() override;

  SampleChart& chart;
  dateaxis::DateAxis axis;
  bool redrawRadar = false, closed = false, dateStrip = true;
  SeriesForm seriesForm = SeriesForm::Auto;
  int zooms = 0, resizes = 0;
  std::vector<int> pointers;
};

// The view of a generated chart with the screen's scales (6 % room above and below).
inline PrintView ViewOf(SampleChart& c, dateaxis::DateAxis* axis, bool dateStrip = true) {
  PrintView v;
  v.in = c.Inputs();
  v.axis = axis;
  v.boxes[0].visible = dateStrip;
  for (int k = 1; k <= 6; ++k) {
    PaneBox& b = v.boxes[static_cast<size_t>(k)];
    b.visible = c.panes.Visible(k);
    const YScale y = CommonYScale(c.IWYMax[static_cast<size_t>(k)], c.IWYMin[static_cast<size_t>(k)]);
    b.scaleTop = y.top;
    b.scaleHeight = y.height != 0 ? y.height : -1;
    b.heightPixels = 100;
  }
  return v;
}

inline PrintView FakeChart::View() {
  PrintView v = ViewOf(chart, &axis, dateStrip);
  v.seriesForm = seriesForm;
  return v;
}

// Recording services, a memory settings store and a fresh fake printer for each test.
class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = AppServices();
    AppServices().doEvents = [this] {
      ++pumps;
      if (onPump) onPump();
    };
    AppServices().msgBox = [this](const std::string& prompt, int, const std::string& title) {
      messages.push_back(Join({title, "|", prompt}));
      return 1;
    };
    AppServices().reportUnexpectedError = [this](const std::string& where, int number, const std::string&) {
      errors.push_back(Join({where, "|", std::to_string(number)}));
    };
    SetSettings(std::make_unique<MemorySettingsStore>());
    Globals::InitLineBreaks();
    Globals::ColorPrinting = Globals::PrintConfirmed = Globals::PrintSetupOpen = false;
    Globals::PrintStep.clear();
    auto p = std::make_unique<FakePrinter>();
    printer = p.get();
    SetPrinter(std::move(p));
  }
  void TearDown() override {
    SetPrinter(nullptr);
    AppServices() = saved_;
    Globals::ColorPrinting = false;
  }

  FakePrinter* printer = nullptr;
  int pumps = 0;
  std::function<void()> onPump;
  std::vector<std::string> messages, errors;

 private:
  Services saved_;
};

// Records of one operation.
inline std::vector<DrawRecord> Ops(const RecordingSurface& s, const std::string& op) {
  std::vector<DrawRecord> out;
  for (const auto& r : s.records())
    if (r.op == op) out.push_back(r);
  return out;
}
inline std::vector<std::string> Texts(const RecordingSurface& s) {
  std::vector<std::string> out;
  for (const auto& r : s.records())
    if (r.op == "Print" && !r.text.empty()) out.push_back(r.text);
  return out;
}
inline bool HasText(const RecordingSurface& s, const std::string& t) {
  for (const auto& x : Texts(s))
    if (x == t) return true;
  return false;
}

// A page context over a recording surface in a price-band-like scale: bars z1 - 0.5 ..
// z2 + margin + 0.5 (plus room) across, `top` to `bottom` down.
struct BandPage {
  BandPage(SampleChart& c, double top, double bottom, double extraBars = 0)
      : view(ViewOf(c, nullptr)), surface(kPageW, kPageH), ctx{view, surface, state, {}} {
    const double z1 = c.ppv[PPVZoomStart].Number(), z2 = c.ppv[PPVZoomEnd].Number();
    const double m = c.ppv[PPVRightMargin].Number();
    ctx.m.paperWidth = kPageW * 15.0;
    ctx.m.paperHeight = kPageH * 15.0;
    ctx.m.N = z2 - z1 + 1 + m;
    surface.SetBackColor(vbWhite);
    surface.Scale(z1 - 0.5, top, z2 + m + 0.5 + extraBars, bottom);
    surface.SetForeColor(vbBlack);
    surface.ClearRecords();
  }
  PrintView view;
  RecordingSurface surface;
  PageState state;
  PageContext ctx;
};

}  // namespace vantaro::print::testing
