#pragma once
// The pane stage of the staged redraw: one flagged pane per call, the lowest kind first,
// drawn in its two horizontal scales and its vertical scale in twelve steps, yielding to
// pending events every 26 drawing steps and stopping on `AbortDrawing` with the pane's
// flags kept.
//
// The chart window owns one PaneRenderer, fills a PaneRenderInputs view from its engine
// state and implements PaneHost over its picture boxes; its ChartHost::RedrawInnerWindows
// calls RedrawInnerWindows with the chart core's flags:
//
//     PaneFlags flags{&core.IWRedraw, &core.IWRepaint};
//     return renderer.RedrawInnerWindows(inputs, *this, flags).result;
//
// Printing reuses DrawYAxis, the ladder placement, the labels and the titles on a printer
// surface.
#include <cstdint>
#include <vector>

#include "render/fibonacci_lines.h"
#include "render/pane_draw_result.h"
#include "render/pane_inputs.h"
#include "render/scales.h"

namespace vantaro {

struct PaneFlags {
  std::vector<bool>* IWRedraw = nullptr;
  std::vector<bool>* IWRepaint = nullptr;
};

struct PaneStageResult {
  int32_t pane = 0;  // kind drawn (or attempted); 0 when no pane was flagged
  PaneDrawResult result = PaneDrawResult::Finished;
};

class PaneRenderer {
 public:
  // `RedrawInnerWindows`: nothing while minimised; else the caption (trimmed security) and
  // `Sys_ZQ_DrawInnerWindows`.
  PaneStageResult RedrawInnerWindows(const PaneRenderInputs& in, PaneHost& host, PaneFlags flags);
  // `Sys_ZQ_DrawInnerWindows`: the caption, both horizontal scales, then the flagged pane of
  // the lowest kind. Its flags are cleared when it finished, and also when it failed (the
  // error is reported once; the next request draws it again); an aborted pane keeps them, and
  // so does one that finished while `AbortDrawing` was set. Flags set at the pane's yields
  // (a new request) stay set whatever the end.
  PaneStageResult Sys_ZQ_DrawInnerWindows(const PaneRenderInputs& in, PaneHost& host, PaneFlags flags);
  // One pane of kind 1..6, completely (`redraw`) or over its present picture, in the scales
  // of this call. Errors are reported as "Chart: Sys_ZQ_DrawInnerWindows".
  PaneDrawResult DrawInnerWindow(const PaneRenderInputs& in, PaneHost& host, int kind, bool redraw);

  PaneRenderState state;
  // The scales of the last call.
  HorizontalScales scales;
};

}  // namespace vantaro
