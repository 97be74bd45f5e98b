/*
 * Carries a chart window's state to the print page and passes the print command's requests back to
 * the window. PrintViewOf gathers the renderer's inputs and the pane boxes' scales as they stand,
 * while ChartPrintHost forwards each call to its chart, which creates the host on first use and
 * owns it. PrintAndTellWhere wraps a whole print and reports the file it produced.
 */
#include "chart/print_link.h"

#include "chart/chart_window.h"
#include "common/files.h"
#include "common/services.h"
#include "common/vb.h"
#include "print/print_command.h"
#include "print/program_printer.h"
#include "render/pane_inputs.h"

namespace vantaro {
namespace chartwin {

print::PrintView PrintViewOf(Chart& chart) {
  print::PrintView v;
  v.in = chart.RenderInputs();
  // The view keeps a pointer to the chart's own axis, so it must not outlive the chart.
  v.axis = &chart.dateAxis();
  v.seriesForm = chart.RenderState().seriesForm;
  v.boxes[0].visible = chart.InnerWindow(0).Visible();
  for (size_t k = 1; k < v.boxes.size(); ++k) {
    PictureBox& pane = chart.InnerWindow(static_cast<int>(k));
    // The panes sit in the background area, whose scale is in pixels.
    v.boxes[k] = {pane.Visible(), pane.ScaleTop(), pane.ScaleHeight(), pane.Height()};
  }
  return v;
}

void PrintAndTellWhere(const std::function<void()>& print) {
  auto* printer = dynamic_cast<print::ProgramPrinter*>(print::Printer());
  const int before = printer ? printer->EndedDocuments() : 0;
  print::ForgetPrintNotices();
  print();
  // Comparing the count of ended documents shows whether this call finished one: 4 before and 4
  // after means no page was written, and the file name of an earlier print must not be reported.
  if (!printer || printer->EndedDocuments() == before || !IEquals(printer->CurrentDevice(), kPdfPrinterName)) return;
  TellWherePdfWent(printer->LastOutputFile(), "The chart was printed");
}

void ChartPrintHost::Launch_NewZoomSelection() { chart_.Launch_NewZoomSelection(); }
void ChartPrintHost::Form_Resize() { chart_.Form_Resize(); }
// A minimised chart does not draw: its page waits until the window is restored.
bool ChartPrintHost::RedrawRadar() const { return chart_.core().RedrawRadar; }
bool ChartPrintHost::Closed() const { return chart_.Closed(); }
bool ChartPrintHost::DrawingCanGoOn() const { return chart_.core().DrawingCanGoOn(); }
void ChartPrintHost::SetMousePointer(int pointer) { chart_.form().SetMousePointer(pointer); }

}  // namespace chartwin

chartwin::ChartPrintHost& Chart::PrintHost() {
  if (!printHost_) printHost_ = std::make_unique<chartwin::ChartPrintHost>(*this);
  return *printHost_;
}

}  // namespace vantaro
