#pragma once
// The chart window's side of printing: what the print command needs of one chart window
// (its zoom, its redraw and the wait on it, its pointer) and the page's view of its panes,
// date axis and pane boxes as the screen left them.
#include "print/print_view.h"

namespace vantaro {

class Chart;

namespace chartwin {

// The page's view of a chart window as it is drawn now: the renderer's inputs, the date axis
// and the pane boxes' scales.
print::PrintView PrintViewOf(Chart& chart);

class ChartPrintHost : public print::PrintHost {
 public:
  explicit ChartPrintHost(Chart& chart) : chart_(chart) {}
  void Launch_NewZoomSelection() override;
  void Form_Resize() override;
  // A minimised chart redraws nothing until it is restored: the page takes it as last drawn
  // rather than wait for ever.
  bool RedrawRadar() const override;
  bool Closed() const override;
  void SetMousePointer(int pointer) override;
  print::PrintView View() override { return PrintViewOf(chart_); }

 private:
  Chart& chart_;
};

}  // namespace chartwin
}  // namespace vantaro
