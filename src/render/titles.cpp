/*
 * Builds one-line texts from the values of one bar and prints a title into a pane. The text
 * builders check the 1-based bar number first, then format the date and prices and join the
 * pieces; prices go through Globals::FormatNonDecimal with the caller's settings. PaneStageCaption
 * takes its bar from PPVZoomEnd, while DrawPriceTitle passes the text of PriceTitle to
 * DrawIWTitle, which does the work on the surface. Nothing is kept between calls.
 */
#include "render/titles.h"

#include "common/price_text.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "render/render_context.h"

namespace vantaro {

std::string TitleBarString(const PPV& ppv, const PriceSeries& bars, int32_t cp) {
  if (cp < 1 || cp > bars.BarCount()) return "";
  const auto at = static_cast<size_t>(cp);
  const double d = bars.D.at(at);
  std::string time;
  const std::string period = ppv[PPVTimePeriod].Text();
  if (IEquals(period, "n") || IEquals(period, "h")) time = render::Join({" ", FormatDate(d, "hh:nn")});
  const auto price = [&](double v) { return Globals::FormatNonDecimal(ppv, v); };
  const std::string volume = std::to_string(bars.V[at]);
  using render::Join;
  const std::string head = Join({"      ", FormatDateDMY(d), time});
  // The first bar has no bar before it, so it returns here without the bracketed change; going on
  // would read slot 0 as a previous close.
  if (cp == 1)
    return Join({head, "  o:", price(bars.O[at]), "  h:", price(bars.H[at]), "  L:", price(bars.L[at]), "  c:",
                 price(bars.C[at]), "  v:", volume});
  const int32_t change = SubL(bars.C[at], bars.C[at - 1]);
  // A plus is added to rises and to an unchanged close; a negative change goes to the formatter as
  // it is.
  const std::string changeText = change < 0 ? price(change) : Join({"+", price(change)});
  return Join({head, " o:", price(bars.O[at]), " h:", price(bars.H[at]), " L:", price(bars.L[at]), " c:",
               price(bars.C[at]), " [", changeText, "] v:", volume});
}

std::string BarStatusText(const PPV& ppv, const PriceSeries& s, int32_t bar) {
  if (bar < 1 || bar > s.BarCount()) return "";
  const auto i = static_cast<size_t>(bar);
  std::string text = FormatDate(s.D[i], "dd-mmm-yyyy");
  // The summary of a batch run has one line a day: the date alone, in any letter case.
  if (IEquals(Trim(ppv[PPVSecurity].Text()), "Portfolio Summary")) return text;
  const std::string period = LCase(ppv[PPVTimePeriod].Text());
  if (period == "n" || period == "h") {
    text += ' ';
    text += FormatDate(s.D[i], "hh:nn");
  }
  const auto price = [&](int32_t v) { return Globals::FormatNonDecimal(ppv, v); };
  return render::Join({text, " ", " O:", price(s.O[i]), " H:", price(s.H[i]), " L:", price(s.L[i]), " C:",
                       price(s.C[i]), " V:", std::to_string(s.V[i])});
}

std::string PaneStageCaption(const PPV& ppv, const PriceSeries& bars) {
  // Int drops a fraction, so a zoom end of 120.7 reads bar 120. A bar out of range leaves just the
  // name and symbol.
  const auto cp = static_cast<int32_t>(Int(ppv[PPVZoomEnd].Number()));
  return render::Join({ppv[PPVSecurity].Text(), " - ", ppv[PPVSymbol].Text(), TitleBarString(ppv, bars, cp)});
}

void DrawIWTitle(const PPV& ppv, Surface& pane, const std::string& text, bool titleBarVisible) {
  if (titleBarVisible) return;
  pane.TrySetFontName(ppv[PPVIWTitleFontName].Text());
  pane.SetFontSize(ppv[PPVIWTitleFontSize].Number());
  pane.SetFontBold(false);
  pane.SetFontTransparent(true);
  pane.SetForeColor(static_cast<OleColor>(ppv[PPVIWTitleColor].Long()));
  pane.SetDrawMode(vbCopyPen);
  pane.SetCurrentY(pane.ScaleTop());
  // Half a bar left of the first visible one: a zoom start of 10 puts the title at 9.5, and the
  // leading blank in the text keeps it off that edge.
  pane.SetCurrentX(static_cast<float>(ppv[PPVZoomStart].Number() - 0.5));
  pane.Print(render::Join({" ", text}));
}

std::string PriceTitle(const PPV& ppv) {
  const std::string name = Trim(ppv[PPVSecurity].Text());
  const std::string expiry = Trim(ppv[PPVExpiry].Text());
  if (expiry.empty() || IEquals(expiry, "Any")) return name;
  return render::Join({name, " - ", expiry});
}

void DrawPriceTitle(const PPV& ppv, Surface& pricePane, bool titleBarVisible) {
  DrawIWTitle(ppv, pricePane, PriceTitle(ppv), titleBarVisible);
}

}  // namespace vantaro
