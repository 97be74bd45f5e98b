/*
 * Draws the signal levels of the last zoomed bar as labels right of the margin, moved apart so
 * that they do not overlap. The drawing procedure reads nine table columns, has them labelled,
 * sorted and spaced, then links each true price to its shifted label. A level of 0 means no entry;
 * sorting by size puts those last, so the loops can stop at the first one. A negative level is
 * placed by its magnitude and drawn in the disabled colour.
 */
#include "render/signal_ladder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/price_text.h"
#include "common/signal_table.h"
#include "render/render_context.h"

namespace vantaro {

using namespace render;

namespace {
// Widened before the sign is turned, since the lowest 32-bit value has no positive counterpart in
// 32 bits.
int64_t Abs64(int32_t v) { return v < 0 ? -static_cast<int64_t>(v) : v; }
}  // namespace

std::array<LadderEntry, 9> LadderEntries(const std::array<int32_t, 9>& c, int32_t close) {
  static const char* const kLabels[9] = {"F+", "BL+", "AO+", "AC+", "MOM", "AC-", "AO-", "BL-", "F-"};
  std::array<LadderEntry, 9> e;
  for (int i = 0; i < 9; ++i) {
    e[i].label = kLabels[i];
    // The MOM column holds a code and not a price, so its entry stands at the close whenever the
    // code is nonzero.
    e[i].level = i == 4 ? (c[4] != 0 ? close : 0) : c[static_cast<size_t>(i)];
  }
  return e;
}

// Sorts the entries from high to low, spaces them away from the close in both directions, then
// fits them into the value range. `level` keeps the true price; only `y` is moved.
LadderLayout PlaceLadder(const std::array<LadderEntry, 9>& entries, int32_t close, double t, double ymax,
                         double ymin) {
  LadderLayout out;
  auto& e = out.entries;
  e = entries;
  for (auto& x : e) x.y = 0;
  for (int i = 0; i < 8; ++i)
    for (int j = i + 1; j < 9; ++j)
      if (Abs64(e[i].level) < Abs64(e[j].level)) std::swap(e[i], e[j]);
  int s = 0;
  // s is the position, counted from 1, of the first entry below the close.
  for (int i = 0; i < 9 && s == 0; ++i)
    if (Abs64(e[i].level) < close) s = i + 1;
  out.s = s;
  // All nine at or above the close: the whole ladder is the upper group.
  const int split = s == 0 ? 10 : s;
  const double gap = 1.2 * t;
  if (Abs64(e[0].level) > 0) {
    double p = close;
    // Walks upwards from the close, each label at its own price or one gap above the one before,
    // whichever is higher. With close 100, gap 3 and levels 101 and 102, the labels land at 103
    // and 106.
    for (int pos = split - 1; pos >= 1; --pos) {
      LadderEntry& x = e[pos - 1];
      x.y = x.label == "MOM" ? close : std::max(static_cast<double>(Abs64(x.level)), p + gap);
      p = x.y;
    }
    p = close;
    // The mirror image downwards: levels 99 and 98 land at 97 and 94.
    for (int pos = split; pos <= 9; ++pos) {
      LadderEntry& x = e[pos - 1];
      if (x.level == 0) break;
      x.y = std::min(static_cast<double>(Abs64(x.level)), p - gap);
      p = x.y;
    }
  }
  if (e[0].level != 0) {
    if (e[0].y > ymax) e[0].y = ymax;
    // Lowering the top label may crowd those below, so they are pushed down in turn. The pass
    // further down then lifts from the bottom and has the last word: a ladder too tall for the
    // range runs over the top and keeps its gaps.
    for (int j = 1; j < 9 && e[j].level != 0; ++j) e[j].y = std::min(e[j].y, e[j - 1].y - gap);
    int k = 0;
    for (int i = 0; i < 9; ++i)
      if (e[i].level != 0) k = i;
    if (e[k].y < ymin) e[k].y = ymin;
    for (int i = k - 1; i >= 0; --i) e[i].y = std::max(e[i].y, e[i + 1].y + gap);
  }
  return out;
}

// The units digit picks the first glyph and the tens digit the second, so 23 gives 234 then 226. A
// digit outside 1 to 4 gives an empty text.
std::string MomentumGlyphs(int32_t code) {
  const int units = code % 10, tens = code / 10;
  static const int kFirst[5] = {0, 226, 225, 234, 233};
  static const int kSecond[5] = {0, 225, 226, 233, 234};
  if (code < 11 || code > 44 || units < 1 || units > 4 || tens < 1 || tens > 4) return "";
  return Join({Chr(kFirst[units]), Chr(kSecond[tens])});
}

void Sys_ZQ_DrawCurrentSignals(Context& ctx, Surface& target) {
  // With its own trap, an error here is reported under this procedure's name and the pane goes on
  // to its remaining steps.
  Trapped(ctx.state, "Chart: Sys_ZQ_DrawCurrentSignals", ctx.kind, [&] {
    const PPV& ppv = ctx.ppv();
    if (!ctx.in.signalTable) RaiseError(kErrObjectNotSet);
    const SignalTable& table = *ctx.in.signalTable;
    const auto z2 = static_cast<int32_t>(Int(Num(ppv, PPVZoomEnd)));
    // Leaves before the font is touched, so there is nothing to put back.
    if (table.at(z2, kSigComputed) == 0) return;
    const double oldSize = target.FontSize();
    const std::string oldName = target.FontName();
    target.SetFontSize(Num(ppv, PPVZQCallsFontSize));
    target.TrySetFontName(Text(ppv, PPVZQCallsFontName));
    const int32_t close = BarAt(ctx.bars().C, z2);
    std::array<int32_t, 9> cols{};
    for (int c = 1; c <= 9; ++c) cols[static_cast<size_t>(c - 1)] = table.at(z2, c);
    // The label font must be set by now, as this height decides the gaps between labels.
    const double t = std::fabs(target.TextHeight("X"));
    if (ctx.in.IWYMax.size() <= IWPrice || ctx.in.IWYMin.size() <= IWPrice) RaiseError(kErrSubscript);
    const LadderLayout lay =
        PlaceLadder(LadderEntries(cols, close), close, t, ctx.in.IWYMax[IWPrice], ctx.in.IWYMin[IWPrice]);
    const double px = std::fabs(target.PixelWidth());
    // Positions are in bars, so pixel distances are multiplied by px. The link is 13 pixels long:
    // 5 level at the price, 6 slanting to the label's height, 2 level into the box.
    const double x0 = Num(ppv, PPVZoomEnd) + Num(ppv, PPVRightMargin) + 0.35 + 2 * px;
    const double x1 = x0 + 5 * px, x2 = x1 + 6 * px, x3 = x2 + 2 * px;
    const OleColor back = Color(ppv, PPVGeneralBackColor);
    const OleColor longC = Color(ppv, PPVZQCallsLongColor), shortC = Color(ppv, PPVZQCallsShortColor);
    const OleColor greyC = Color(ppv, PPVZQCallsDisabledColor), momC = Color(ppv, PPVZQCallsMOMColor);
    target.SetFontTransparent(true);
    target.SetDrawWidth(1);
    for (const LadderEntry& e : lay.entries) {
      if (e.level == 0) break;
      const double P = static_cast<double>(Abs64(e.level));
      if (e.label != "MOM") {
        // A level equal to the close takes the short colour.
        const OleColor c = e.level < 0 ? greyC : (P > close ? longC : shortC);
        target.SetForeColor(c);
        target.Line(x0, P, x1, P, c);
        target.Line(x1, P, x2, e.y, c);
        target.Line(x2, e.y, x3, e.y, c);
        const std::string T = Join({" ", Globals::FormatNonDecimal(ppv, P), " ", e.label, " "});
        const double th = std::fabs(target.TextHeight("X"));
        const double w = target.TextWidth(T);
        // The filled box goes first to cover links passing behind the label; the outline and text
        // follow on top.
        target.Line(x3, e.y + th / 2, x3 + w, e.y - th / 2.1, back, LineKind::BoxFill);
        target.Line(x3, e.y + th / 2, x3 + w, e.y - th / 2.1, c, LineKind::Box);
        target.SetCurrentX(x3);
        target.SetCurrentY(e.y + th / 2);
        target.Print(T);
      } else {
        target.SetForeColor(momC);
        const std::string T = Join({" ", MomentumGlyphs(table.at(z2, kSigMOM)), " "});
        const std::string name = target.FontName();
        // Changed before measuring, because the box must fit the symbols; the label face returns
        // afterwards for the entries that follow.
        target.SetFontName("WingDings");
        const double th = std::fabs(target.TextHeight("X"));
        const double w = target.TextWidth(T);
        target.Line(x3, e.y + th / 1.8, x3 + w, e.y - th / 1.8, back, LineKind::BoxFill);
        target.Line(x3, e.y + th / 1.8, x3 + w, e.y - th / 1.8, momC, LineKind::Box);
        target.SetCurrentX(x3);
        target.SetCurrentY(e.y + th / 2);
        target.Print(T);
        target.TrySetFontName(name);
      }
    }
    target.SetFontTransparent(true);
    target.SetFontSize(oldSize);
    target.TrySetFontName(oldName);
  });
}

}  // namespace vantaro
