#pragma once
// The open chart windows of the program: `Globals.CreateNewChart` with its creation wait,
// the close-all loop, and the deferred deletion of closed charts (a chart is deleted only
// once no handler of its own is running and the toolkit is back at its outermost level, so a
// close from inside its own timer, a pane drawing's event pass or a wait never leaves a
// dangling window behind).
#include <cstdint>
#include <string>
#include <vector>

#include "common/ppv.h"
#include "common/price_series.h"

namespace vantaro {

class Chart;
class MdiForm;

namespace Globals {
// Creates and opens a chart for a load request and its bars, then waits, letting events
// run, until its first drawing has finished (or it was closed or minimised meanwhile).
// `showStatus` 1 writes " Preparing Chart for " & PPVSecurity into the Open window's
// status bar. Errors of the creation: "LoadWindow: CreateNewChart". Returns the chart
// while it is still open, else nullptr. Bars passed as a temporary are moved into the chart.
Chart* CreateNewChart(const PPV& request, PriceSeries bars, int16_t showStatus);
}  // namespace Globals

// The charts still open (not yet unloaded), oldest first.
std::vector<Chart*> OpenCharts();
// Is this chart still open? (No dereference: safe on any pointer.)
bool IsOpenChart(const Chart* chart);
// The frame's active document when it is a chart.
Chart* ActiveChart();

// "Close &All": closes the frame's active document again and again, letting events run,
// until no document is left; a chart that is drawing refuses and closes itself when idle.
void CloseAllCharts(MdiForm& frame);

// Called by a chart when it has unloaded.
void ChartClosed(Chart& chart);
// Deletes the closed charts that no handler holds, once the program is at its outermost level
// (no yield under way, no handler nested in the one calling); runs by itself shortly after a
// close, and waits meanwhile.
void ReapClosedCharts();
// Unloads and deletes every chart at once (end of the program, end of a test).
void DestroyAllCharts();

}  // namespace vantaro
