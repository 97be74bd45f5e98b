#pragma once
// The chart window's side of printing: what the print command needs of one chart window
// (its zoom, its redraw and the wait on it, its pointer) and the page's view of its panes,
// date axis and pane boxes as the screen left them.
#include <functional>

#include "print/print_view.h"

namespace vantaro {

class Chart;

namespace chartwin {

// The page's view of a chart window as it is drawn now: the renderer's inputs, the date axis
// and the pane boxes' scales.
print::PrintView PrintViewOf(Chart& chart);

// Runs a print the user asked for; when it wrote a page with the "Vantaro PDF" printer, says
// which file holds it (or that the file could not be written).
void PrintAndTellWhere(const std::function<void()>& print);

class ChartPrintHost : public print::PrintHost {
 public:
  explicit ChartPrintHost(Chart& chart) : chart_(chart) {}
  void Launch_NewZoomSelection() override;
  void Form_Resize() override;
  // A minimised chart redraws nothing: its page waits until the window is restored.
  bool RedrawRadar() const override;
  bool Closed() const override;
  bool DrawingCanGoOn() const override;
  void SetMousePointer(int pointer) override;
  print::PrintView View() override { return PrintViewOf(chart_); }

 private:
  Chart& chart_;
};

}  // namespace chartwin
}  // namespace vantaro
