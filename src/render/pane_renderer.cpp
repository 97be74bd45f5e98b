#include "render/pane_renderer.h"

#include "common/vb.h"
#include "render/fibonacci_lines.h"
#include "render/pane_kinds.h"
#include "render/signal_ladder.h"
#include "render/titles.h"
#include "render/value_axis.h"

namespace vantaro {

namespace render {

void ReportOnce(PaneRenderState& state, const std::string& where, int kind, int number,
                const std::string& description) {
  const auto key = std::make_pair(where, kind);
  auto it = state.reportedErrors.find(key);
  // Out of memory always goes through: the reporter ends the program then.
  if (it != state.reportedErrors.end() && it->second == number && number != kErrOutOfMemory) return;
  state.reportedErrors[key] = number;
  ReportUnexpectedError(where, number, description);
}

void ClearReported(PaneRenderState& state, const std::string& where, int kind) {
  if (!state.reportedErrors.empty()) state.reportedErrors.erase(std::make_pair(where, kind));
}

}  // namespace render

using namespace render;

namespace {
constexpr const char* kWhere = "Chart: Sys_ZQ_DrawInnerWindows";

bool Flagged(const PaneFlags& f, int k) {
  const auto at = static_cast<size_t>(k);
  return (f.IWRedraw && at < f.IWRedraw->size() && (*f.IWRedraw)[at]) ||
         (f.IWRepaint && at < f.IWRepaint->size() && (*f.IWRepaint)[at]);
}
bool RedrawSet(const PaneFlags& f, int k) {
  const auto at = static_cast<size_t>(k);
  return f.IWRedraw && at < f.IWRedraw->size() && (*f.IWRedraw)[at];
}
bool RepaintSet(const PaneFlags& f, int k) {
  const auto at = static_cast<size_t>(k);
  return f.IWRepaint && at < f.IWRepaint->size() && (*f.IWRepaint)[at];
}
// Sets again the flags a stopped pane had; those set while it drew stay.
void KeepFlags(PaneFlags& f, int k, bool redraw, bool repaint) {
  const auto at = static_cast<size_t>(k);
  if (redraw && f.IWRedraw && at < f.IWRedraw->size()) (*f.IWRedraw)[at] = true;
  if (repaint && f.IWRepaint && at < f.IWRepaint->size()) (*f.IWRepaint)[at] = true;
}
void ClearFlags(PaneFlags& f, int k) {
  const auto at = static_cast<size_t>(k);
  if (f.IWRedraw && at < f.IWRedraw->size()) (*f.IWRedraw)[at] = false;
  if (f.IWRepaint && at < f.IWRepaint->size()) (*f.IWRepaint)[at] = false;
}
}  // namespace

PaneStageResult PaneRenderer::RedrawInnerWindows(const PaneRenderInputs& in, PaneHost& host, PaneFlags flags) {
  if (host.IsMinimised()) return {0, PaneDrawResult::Aborted};
  if (in.ppv) host.SetCaption(Trim(in.ppv->operator[](PPVSecurity).Text()));
  return Sys_ZQ_DrawInnerWindows(in, host, flags);
}

PaneStageResult PaneRenderer::Sys_ZQ_DrawInnerWindows(const PaneRenderInputs& in, PaneHost& host, PaneFlags flags) {
  PaneStageResult out;
  for (int k = IWPrice; k <= IWEO && out.pane == 0; ++k)
    if (Flagged(flags, k)) out.pane = k;
  try {
    Context ctx{in, host, state};
    host.SetCaption(PaneStageCaption(ctx.ppv(), ctx.bars()));
    scales = ComputeHorizontalScales(ctx.ppv(), host.DateStripWidthPixels());
    ClearReported(state, kWhere, 0);
  } catch (...) {
    try {
      throw;
    } catch (const VbError& e) {
      ReportOnce(state, kWhere, 0, e.number(), e.description());
    } catch (const std::exception& e) {
      ReportOnce(state, kWhere, 0, kErrInvalidCall, e.what());
    }
    out.result = PaneDrawResult::Failed;
    if (out.pane) ClearFlags(flags, out.pane);
    return out;
  }
  if (out.pane == 0) return out;
  const bool redraw = RedrawSet(flags, out.pane), repaint = RepaintSet(flags, out.pane);
  // Taken off while the pane draws: a request made at one of its yields sets them again and
  // outlives the drawing, which shows the state of before.
  ClearFlags(flags, out.pane);
  out.result = DrawInnerWindow(in, host, out.pane, redraw);
  // A stop asked for after the pane's last check (the AO, AC and EO panes look only at their
  // yields) has it drawn again all the same.
  if (out.result == PaneDrawResult::Finished && host.AbortDrawing()) out.result = PaneDrawResult::Aborted;
  if (out.result == PaneDrawResult::Aborted) KeepFlags(flags, out.pane, redraw, repaint);
  return out;
}

PaneDrawResult PaneRenderer::DrawInnerWindow(const PaneRenderInputs& in, PaneHost& host, int k, bool redraw) {
  Context ctx{in, host, state, k};
  const auto aborted = PaneDrawResult::Aborted;
  try {
    const PPV& ppv = ctx.ppv();
    Surface* window = host.InnerWindow(k);
    if (!window || k < IWPrice || k > IWEO) RaiseError(kErrSubscript);
    Surface& pic = *window;
    // 1. A complete drawing starts from the back colour.
    if (redraw) pic.SetBackColor(Color(ppv, PPVGeneralBackColor));
    // 2. Font and background picture (the AO and AC panes in the other order).
    const bool showImage = IsTrue(ppv, PPVGeneralBackShowImage);
    if (k == IWAO || k == IWAC) {
      if (showImage) BgImg(ctx, pic, k);
      pic.SetFontItalic(false);
      pic.SetFontBold(false);
    } else {
      pic.SetFontItalic(false);
      pic.SetFontBold(false);
      if (showImage) BgImg(ctx, pic, k);
    }
    // 3. First horizontal scale.
    ApplyXScale(pic, k == IWPrice ? scales.axis : scales.plot);
    // 4. Value-range test.
    if (in.IWYMax.size() <= static_cast<size_t>(k) || in.IWYMin.size() <= static_cast<size_t>(k))
      RaiseError(kErrSubscript);
    if (!in.panes) RaiseError(kErrObjectNotSet);
    const double ymax = in.IWYMax[static_cast<size_t>(k)], ymin = in.IWYMin[static_cast<size_t>(k)];
    const bool stopsEarly = k == IWPrice || k == IWVolume || k == IWGator;
    if (ymax != ymin && in.panes->Visible(k)) {
      // 5. Axis X scale and the vertical scale.
      ApplyXScale(pic, scales.axis);
      double G = 0;
      if (k == IWPrice)
        G = ApplyPriceYScale(ctx, pic, ymax, ymin);
      else
        ApplyYScale(pic, CommonYScale(ymax, ymin));
      // 6. Value axis and horizontal grid.
      const int32_t divisor = k == IWVolume ? 1 : CLng(Fix(Num(ppv, PPVPriceDivisor)));
      DrawYAxis(ctx, pic, k == IWPrice ? 1 : 0, divisor);
      if (stopsEarly && ctx.Abort()) return aborted;
      // 7. Plot X scale; the mouse handler's fractions.
      ApplyXScale(pic, scales.plot);
      if (k == IWPrice) {
        const float sl = static_cast<float>(pic.ScaleLeft()), sw = static_cast<float>(pic.ScaleWidth());
        const float span = (sl + sw) - sl;
        if (span == 0) RaiseError(kErrDivisionByZero);
        state.IWStartFraction = static_cast<float>((Num(ppv, PPVZoomStart) - sl) / span);
        state.IWEndFraction = static_cast<float>((Num(ppv, PPVZoomEnd) + Num(ppv, PPVRightMargin) - sl) / span);
      }
      // 8. Vertical grid.
      DrawVerticalGrid(ctx, pic);
      if (stopsEarly && ctx.Abort()) return aborted;
      // 9. The series.
      pic.SetDrawMode(vbCopyPen);
      pic.SetDrawWidth(std::clamp(in.LineWidthLevel, 1, 32767));
      const bool stopped = k == IWPrice ? DrawPriceSeries(ctx, pic, G) : DrawIndicatorSeries(ctx, pic, k);
      if (stopped) return aborted;
      // 10. Ladder, multiplier notes.
      pic.SetDrawWidth(1);
      if (k == IWPrice && IsOne(ppv, PPVZQCallsShow)) Sys_ZQ_DrawCurrentSignals(ctx, pic);
      ApplyXScale(pic, scales.axis);
      DrawMultiplier(ctx, pic);
      ApplyXScale(pic, scales.plot);
    }
    // 11. Title (the price pane: its Fibonacci sets first).
    if (k == IWPrice) {
      const FiboSets* f = in.fibo;
      if (f && f->FiboPoint1[1] != 0 && f->FiboPoint2[1] != 0) draw_fibo(ctx, pic, FiboCaller::Pane);
      DrawPriceTitle(ppv, pic, host.TitleBarVisible(k));
    } else {
      DrawIWTitle(ppv, pic, GetInnerWindowTitle(k), host.TitleBarVisible(k));
    }
    // 12. Done.
    ClearReported(state, kWhere, k);
    return PaneDrawResult::Finished;
  } catch (const VbError& e) {
    ReportOnce(state, kWhere, k, e.number(), e.description());
  } catch (const std::bad_alloc&) {
    ReportOnce(state, kWhere, k, kErrOutOfMemory, ErrorDescription(kErrOutOfMemory));
  } catch (const std::exception& e) {
    ReportOnce(state, kWhere, k, kErrInvalidCall, e.what());
  }
  return PaneDrawResult::Failed;
}

}  // namespace vantaro
