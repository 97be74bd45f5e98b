#pragma once
// A printer whose document is a recording surface, and the frame's tool bar without its
// pictures: the printing paths of real charts, the page kept for the test to read.
#include <memory>
#include <string>
#include <vector>

#include "platform/pixel_surface.h"
#include "print/print_command.h"
#include "shell/core/toolbar.h"

namespace vantaro::testing_support {

// A printer whose document is a recording surface.
class RecordingPrinter : public print::PrintDevice {
 public:
  std::vector<std::string> DeviceNames() const override { return {"Office Laser", "Back Room"}; }
  std::string CurrentDevice() const override { return current; }
  void SelectDevice(const std::string& name) override { current = name; }
  void SetOrientation(int o) override { orientation = o; }
  int Orientation() const override { return orientation; }
  std::string CurrentDriver() const override { return "laser.drv"; }
  Surface& StartDoc() override {
    ++docs;
    page = std::make_unique<RecordingSurface>(1100, 800);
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

  bool HasText(const std::string& prefix) const {
    if (!page) return false;
    for (const DrawRecord& r : page->records())
      if (r.op == "Print" && r.text.rfind(prefix, 0) == 0) return true;
    return false;
  }

  std::string current = "Office Laser";
  int orientation = 1;
  int docs = 0, ended = 0, killed = 0;
  std::unique_ptr<RecordingSurface> page;
  bool open = false;
};

class NoToolBarView : public shell::ToolBarView {
 public:
  double ButtonScaleWidth(int) const override { return 360; }
  double ButtonScaleHeight(int) const override { return 360; }
  void DrawButtonLine(int, const shell::EdgeLine&) override {}
  void FocusToolBox() override {}
};

}  // namespace vantaro::testing_support
