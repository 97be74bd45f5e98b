/*
 * Draws stored two-bar sets as horizontal price lines and paints one pane's slice of a shared
 * background picture. draw_fibo puts each set's bars in order, tests them with FiboSetUsable,
 * turns their highs and lows into seven prices through FiboLevels and draws those up to the zoom
 * end. BgImg works apart from these and takes its slice from the pane table.
 */
#include "render/fibonacci_lines.h"

#include <algorithm>
#include <cmath>

#include "common/services.h"
#include "render/render_context.h"

namespace vantaro {

using namespace render;

std::array<float, 7> FiboLevels(float ha, float la, float hb, float lb) {
  // The swing starts at the first bar's high when that is the greater one, otherwise at its low.
  // Highs 100 then 120 with lows 90 then 110 run from 90 to 120, so the 0.5 level is 105.
  const float y1 = ha > hb ? ha : la;
  const float y2 = hb > ha ? hb : lb;
  std::array<float, 7> v{};
  v[0] = std::max(ha, hb);
  v[1] = std::min(la, lb);
  const float r[5] = {0.141f, 0.382f, 0.5f, 0.618f, 0.859f};
  for (int i = 0; i < 5; ++i) v[static_cast<size_t>(i + 2)] = y1 + r[i] * (y2 - y1);
  return v;
}

void draw_fibo(Context& ctx, Surface& pic, FiboCaller caller) {
  Trapped(ctx.state, "Chart: draw_fibo", ctx.kind, [&] {
    FiboSets* sets = ctx.in.fibo;
    if (!sets || sets->FiboCount <= 0) return;
    const PriceSeries& bars = ctx.bars();
    const int32_t n = bars.BarCount();
    const double z2 = Num(ctx.ppv(), PPVZoomEnd);
    const int32_t count = std::min<int32_t>(sets->FiboCount, 11);
    for (int32_t i = 1; i <= count; ++i) {
      auto& p1 = sets->FiboPoint1[static_cast<size_t>(i)];
      auto& p2 = sets->FiboPoint2[static_cast<size_t>(i)];
      // Both are references, so the new order stays in the shared set. The smaller point is now
      // p1, which is why testing p1 alone for a negative index is enough below.
      if (p2 < p1) std::swap(p1, p2);
      const bool usable = FiboSetUsable(p1, p2, n);
      if (!usable) {
        // Refused only as the answer to the pick that made it; a redraw (this chart may
        // have fewer bars than the one it was picked on) passes over it.
        if (caller == FiboCaller::NewSet && i == sets->FiboCount) {
          MsgBox(kFiboInvalidText, vbOKOnly, kFiboInvalidTitle);
          ctx.host.EnterPointsAbort(*sets);
          return;
        }
        continue;
      }
      if (p1 < 0) RaiseError(kErrSubscript);
      const auto a = p1, b = p2;
      const auto lv = FiboLevels(static_cast<float>(BarAt(bars.H, a)), static_cast<float>(BarAt(bars.L, a)),
                                 static_cast<float>(BarAt(bars.H, b)), static_cast<float>(BarAt(bars.L, b)));
      if (a < z2) {
        // Bars 40 and 90 with a zoom end of 70 give lines from 40 to 70.
        const double e = b < z2 ? b : z2;
        for (float y : lv) pic.Line(a, y, e, y, kFiboColor);
      }
    }
  });
}

void BgImg(Context& ctx, Surface& pane, int32_t WinRef) {
  Trapped(ctx.state, "Chart: BgImg", WinRef, [&] {
    pane.SetScaleMode(vbPixels);
    if (!ctx.in.panes) RaiseError(kErrObjectNotSet);
    const PaneTable& t = *ctx.in.panes;
    double above = 0;
    for (int32_t pos = 1; pos <= t.Count(); ++pos) {
      const int32_t kind = t.IWDisplayOrder[static_cast<size_t>(pos)];
      if (kind == WinRef) break;
      if (t.Visible(kind)) above += t.Share(kind);
    }
    if (!t.Visible(WinRef)) return;
    const Picture* pic = ctx.host.BackgroundPicture();
    // An empty holder paints nothing: the pane keeps its back colour.
    if (!pic || pic->empty()) return;
    const double H = pic->height;
    const double top = std::clamp(above * H, 0.0, H - 1);
    // The limit uses the rounded top so the slice ends inside the picture: height 300, top 100.5
    // and share 0.7 ask for 210 but get 300 - 101 = 199.
    const double height = std::clamp(static_cast<double>(t.Share(WinRef)) * H, 1.0, H - std::floor(top + 0.5));
    pane.PaintPicture(*pic, 0, 0, pane.ScaleWidth(), pane.ScaleHeight(), 0, top, pic->width, height);
  });
}

}  // namespace vantaro
