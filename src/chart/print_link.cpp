#include "chart/print_link.h"

#include "chart/chart_window.h"
#include "render/pane_inputs.h"

namespace vantaro {
namespace chartwin {

print::PrintView PrintViewOf(Chart& chart) {
  print::PrintView v;
  v.in = chart.RenderInputs();
  v.axis = &chart.dateAxis();
  v.boxes[0].visible = chart.InnerWindow(0).Visible();
  for (size_t k = 1; k < v.boxes.size(); ++k) {
    PictureBox& pane = chart.InnerWindow(static_cast<int>(k));
    // The panes sit in the background area, whose scale is in pixels.
    v.boxes[k] = {pane.Visible(), pane.ScaleTop(), pane.ScaleHeight(), pane.Height()};
  }
  return v;
}

void ChartPrintHost::Launch_NewZoomSelection() { chart_.Launch_NewZoomSelection(); }
void ChartPrintHost::Form_Resize() { chart_.Form_Resize(); }
bool ChartPrintHost::RedrawRadar() const { return chart_.core().RedrawRadar && !chart_.core().IsMinimised(); }
bool ChartPrintHost::Closed() const { return chart_.Closed(); }
void ChartPrintHost::SetMousePointer(int pointer) { chart_.form().SetMousePointer(pointer); }

}  // namespace chartwin

chartwin::ChartPrintHost& Chart::PrintHost() {
  if (!printHost_) printHost_ = std::make_unique<chartwin::ChartPrintHost>(*this);
  return *printHost_;
}

}  // namespace vantaro
