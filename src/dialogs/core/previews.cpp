/*
 * Draws the small sample pictures of the property dialogs on a PreviewCanvas. DrawIndicatorPreview
 * clears the canvas and hands over to Signals, Hits or Curves, which take their colours from the
 * indicator state with at(), so the state must be loaded first. Random shapes draw their numbers
 * from the RandomSource passed in; the order of those calls is part of the result, and a fixed
 * source gives a repeatable picture. DrawCentredSample and DrawGridSample stand apart and need
 * just the canvas and their arguments.
 */
#include "dialogs/core/previews.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <random>

#include "common/vb.h"

namespace vantaro {

namespace {
constexpr uint32_t kZeroLine = 0xC0C0C0;  // light grey
const std::string kSymbolFont = "Wingdings";

// Gives a one-byte string, also for codes above 127, so the text is a raw character code for a
// symbol font and not UTF-8.
std::string Chr(unsigned code) { return std::string(1, static_cast<char>(code)); }
uint32_t C(int32_t colour) { return static_cast<uint32_t>(colour); }

void ZeroLine(PreviewCanvas& c, double W, double H) { c.Line(0, H / 2, W, H / 2, kZeroLine); }

// The calls font comes back even when a row fails after switching to the symbol font.
class FontRestore {
 public:
  explicit FontRestore(PreviewCanvas& c) : c_(c), name_(c.FontName()) {}
  ~FontRestore() { c_.SetFontName(name_); }

 private:
  PreviewCanvas& c_;
  std::string name_;
};

// Draws four labelled rows, three of them joined to the left edge by a bent line. The font in use
// on entry sets the row spacing, so the caller selects the calls font beforehand.
void Signals(const IndicatorPreviewInputs& in, PreviewCanvas& c, const RandomSource& R) {
  const IndicatorState& s = in.state;
  c.SetFontTransparent(true);
  c.SetDrawWidth(1);
  const double H = c.ScaleHeight();
  const double a = 0, b = 5, cc = 11, d = 13;
  struct Row {
    const char* label;
    double price;
    int32_t colour;
  };
  // Prices are cut to two decimals: a draw of 0.5 gives 9.5 here, 5.5 for p2 and 1.5 for p4. The
  // MOM row shows no price and takes no draw.
  const double p1 = std::floor(R() * 100 + 900) / 100;
  const double p2 = std::floor(R() * 100 + 500) / 100;
  const double p4 = std::floor(R() * 100 + 100) / 100;
  const double h = 1.2 * c.TextHeight("X");
  const double y3 = H / 2 - h / 2;
  const Row rows[4] = {{"BL+", p1, s.colours.at(PPVZQCallsLongColor)},
                       {"AO-", p2, s.colours.at(PPVZQCallsShortColor)},
                       {"MOM", 0, s.colours.at(PPVZQCallsMOMColor)},
                       {"F-", p4, s.colours.at(PPVZQCallsDisabledColor)}};
  // The rows lie evenly around the middle, but not in array order: with H 100 and h 20 the places
  // are 20, 60, 40 and 80, which puts MOM second from the top.
  const double ys[4] = {y3 - h, y3 + h, y3, y3 + 2 * h};
  for (int i = 0; i < 4; ++i) {
    const double y = ys[i];
    const uint32_t colour = C(rows[i].colour);
    if (i == 2) {
      std::string label(4, ' ');
      label[1] = static_cast<char>(226);
      label[2] = static_cast<char>(225);
      // Its scope ends at the continue, so the last row is measured and printed in the calls font
      // again.
      FontRestore restore(c);
      c.SetFontName("WingDings");
      // Measured after the font change, because the box has to fit the symbols.
      const double t = c.TextHeight("X"), w = c.TextWidth(label);
      // The box in the background colour comes first, so that the outline and the text land on top
      // of it.
      c.Box(d, y - t / 1.8, d + w, y + t / 1.8, in.back, true);
      c.Box(d, y - t / 1.8, d + w, y + t / 1.8, colour, false);
      c.PrintAt(d, y - t / 2, label, colour);
      continue;
    }
    // The line starts halfway between the middle and the row: with H 100 and y 20 it runs at 35 up
    // to x 5, slopes to 20 at x 11 and stays level to the label at 13.
    const double m = (H / 2 + y) / 2;
    c.Line(a, m, b, m, colour);
    c.Line(b, m, cc, y, colour);
    c.Line(cc, y, d, y, colour);
    std::string label(1, ' ');
    label.append(FormatNumber(rows[i].price)).append(1, ' ').append(rows[i].label).append(1, ' ');
    const double t = c.TextHeight("X"), w = c.TextWidth(label);
    c.Box(d, y - t / 2, d + w, y + t / 2.1, in.back, true);
    c.Box(d, y - t / 2, d + w, y + t / 2.1, colour, false);
    c.PrintAt(d, y - t / 2, label, colour);
  }
  c.SetFontTransparent(true);
}

// Draws three vertical bars with entry or exit symbols at a quarter, half and three quarters of
// the width. The symbol font, size 10 and line width 2 remain set on return.
void Hits(const IndicatorPreviewInputs& in, PreviewCanvas& c, const RandomSource& R) {
  const auto& col = in.state.colours;
  c.SetFontName(kSymbolFont);  // a refused symbol font leaves the picture's font
  c.SetFontSize(10);
  c.SetDrawWidth(2);
  const double W = c.ScaleWidth(), H = c.ScaleHeight();
  double x = Near(0.25 * W);
  // The ranges keep the entry inside the bar: with H 100 and draws from 0 to 1, top is 5 to 15, e
  // 15 to 50 and bottom 55 to 70.
  double top = Near(H * (0.05 + 0.1 * R())), e = Near(H * (0.15 + 0.35 * R())), bottom = Near(H * (0.55 + 0.15 * R()));
  c.Line(x, top, x, bottom, in.hitsBullish);
  uint32_t pen = C(col.at(PPVZQHitsLEntryCol));
  c.PSet(x, e, pen);
  c.PrintAt(x, e - std::floor(0.65 * c.TextHeight(Chr(228))), Chr(228), pen);

  x = Near(0.5 * W);
  top = Near(H * (0.35 + 0.1 * R()));
  e = Near(H * (0.45 + 0.35 * R()));
  bottom = Near(H * (0.85 + 0.15 * R()));
  c.Line(x, top, x, bottom, in.hitsBearish);
  pen = C(col.at(PPVZQHitsSEntryCol));
  c.PSet(x, e, pen);
  c.PrintAt(x, e, Chr(230), pen);

  x = Near(0.75 * W);
  top = Near(H * (0.3 + 0.1 * R()));
  // The long exit falls at 40 to 50 percent of the height and the short exit at 55 to 65, so the
  // two marks keep their order within the bar.
  const double l = Near(H * (0.4 + 0.1 * R())), s = Near(H * (0.55 + 0.1 * R()));
  bottom = Near(H * (0.65 + 0.1 * R()));
  c.Line(x, top, x, bottom, in.hitsNeutral);
  pen = C(col.at(PPVZQHitsLExitCol));
  c.PSet(x, l, pen);
  // Lifted by half the text height to centre the symbol on the exit price; a height of 20 moves it
  // up by 10.
  c.PrintAt(x, l - std::floor(0.5 * c.TextHeight(Chr(120))), Chr(120), pen);
  pen = C(col.at(PPVZQHitsSExitCol));
  c.PSet(x, s, pen);
  c.PrintAt(x, s - std::floor(0.5 * c.TextHeight(Chr(120))), Chr(120), pen);
}

// Evaluates the curve at both ends, so neighbouring segments meet without gaps.
template <class Y>
void Segment(PreviewCanvas& c, int x, Y y, uint32_t colour) {
  c.Line(x - 1, y(x - 1), x, y(x), colour);
}

void Curves(IndicatorPreview which, const IndicatorPreviewInputs& in, PreviewCanvas& c, const RandomSource& R) {
  const auto& col = in.state.colours;
  const double W = c.ScaleWidth(), H = c.ScaleHeight();
  const int n = static_cast<int>(Near(W));
  switch (which) {
    case IndicatorPreview::EO: {
      ZeroLine(c, W, H);
      // The wave stays between 0.1 and 0.9 of the height.
      auto y = [&](double x) { return H / 2 - 0.4 * H * std::sin((x - 7) / 25); };
      // The colour changes at mid-width: with W 100, x 50 still takes the first colour and 51 the
      // second.
      for (int x = 1; x <= n; ++x)
        Segment(c, x, y, C(x <= W / 2 ? col.at(PPVZQEOBeforeColor) : col.at(PPVZQEOAfterColor)));
      break;
    }
    case IndicatorPreview::BL: {
      // The three curves swing around lower and lower centres with longer and longer periods.
      // Where they cross, the long one covers the others, as it is drawn last in each column.
      auto y1 = [&](double x) { return 0.4 * H - 0.2 * H * std::sin(x / 20); };
      auto y2 = [&](double x) { return 0.55 * H - 0.2 * H * std::sin(x / 30); };
      auto y3 = [&](double x) { return 0.8 * H - 0.2 * H * std::sin(x / 50); };
      for (int x = 1; x <= n; ++x) {
        Segment(c, x, y1, C(col.at(PPVZQBLShortColor)));
        Segment(c, x, y2, C(col.at(PPVZQBLMediumColor)));
        Segment(c, x, y3, C(col.at(PPVZQBLLongColor)));
      }
      break;
    }
    case IndicatorPreview::AO:
    case IndicatorPreview::AC: {
      const bool ao = which == IndicatorPreview::AO;
      const double k = ao ? 15 : 10;
      const uint32_t inc = C(col.at(ao ? PPVZQAOIncColor : PPVZQACIncColor));
      const uint32_t dec = C(col.at(ao ? PPVZQAODecColor : PPVZQACDecColor));
      ZeroLine(c, W, H);
      // A bar is compared with the one two columns back, its left neighbour. At x 1 the sine rises
      // from below zero to above it, so the first bar takes the increasing colour.
      for (int x = 1; x <= n; x += 2)
        c.Line(x, H / 2 - 0.2 * H * std::sin(x / k), x, H / 2, std::sin((x - 2) / k) < std::sin(x / k) ? inc : dec);
      break;
    }
    case IndicatorPreview::Alligator: {
      ZeroLine(c, W, H);
      for (int x = 1; x <= n; x += 2) {
        // The upper bar subtracts the sine and the lower one adds it, so a rising sine lengthens
        // both away from the middle. The divisors are written 15.0 and 9.0 because x is an int and
        // whole-number division would flatten the wave into steps.
        c.Line(x, 0.25 * H - 0.2 * H * std::sin(x / 15.0), x, H / 2,
               C(std::sin((x - 2) / 15.0) < std::sin(x / 15.0) ? col.at(PPVZQAligUI) : col.at(PPVZQAligUD)));
        c.Line(x, 0.75 * H + 0.2 * H * std::sin(x / 9.0), x, H / 2,
               C(std::sin((x - 2) / 9.0) < std::sin(x / 9.0) ? col.at(PPVZQAligLI) : col.at(PPVZQAligLD)));
      }
      break;
    }
    case IndicatorPreview::Fractals: {
      c.SetFontName("WingDings");
      c.SetFontSize(18);
      for (int i = 0; i < 2; ++i) {
        const std::string ch = Chr(i == 0 ? 217 : 218);
        const double y = (i == 0 ? H / 3 : 2 * H / 3);
        const double w = c.TextWidth(ch), t = c.TextHeight(ch);
        c.PrintAt(W / 2 - w / 2, y - t / 2, ch, C(col.at(i == 0 ? PPVZQFractUPColor : PPVZQFractDNColor)));
      }
      break;
    }
    case IndicatorPreview::Vol:
      // Each bar starts at the bottom and ends within the upper 70 percent, so it fills at least
      // 30 percent of the height.
      for (int x = 1; x <= n; x += 2) c.Line(x, H, x, 0.7 * H * R(), C(col.at(PPVZQVolColor)));
      break;
    case IndicatorPreview::OHLC: {
      double level = Near(H / 2);
      for (int x = 1; x <= n; x += 2) {
        // A whole-number step: with H 60, x 1 and a draw of 0.5 the sum is about 0.05, which
        // rounds to 0 and makes the bar neutral. A positive step moves down the picture, hence the
        // bearish colour.
        const double s = Near(R() * H / 30 - H / 60 + std::sin(x / 20.0));
        int32_t colour = s > 0 ? col.at(PPVZQOHLCBearish) : s < 0 ? col.at(PPVZQOHLCBullish) : col.at(PPVZQOHLCNeutral);
        // The extra draw happens just for neutral bars with the switch on, so turning it on also
        // changes the bars that follow from the same source.
        if (in.state.squatEnabled == 1 && s == 0 && R() < 0.5) colour = col.at(PPVZQOHLCSquatColor);
        level += s;
        const double up = R() * H / 10 + H / 40;
        const double down = R() * H / 10 + H / 40;
        c.Line(x, level + up, x, level - down, C(colour));
      }
      break;
    }
    case IndicatorPreview::PL: {
      const uint32_t pen = C(col.at(PPVZQPLColor));
      c.SetDrawWidth(2);
      double level = Near(0.9 * H), lastX = 1;
      c.PSet(1, level, pen);
      for (int x = 2; x <= n; x += 2) {
        // The step leans upward: with H 210 it lies between -6 and 1.
        const double next = level + Near(R() * H / 30 - H / 35);
        c.Line(lastX, level, x, next, pen);
        lastX = x;
        level = next;
      }
      break;
    }
    default: break;
  }
}
}  // namespace

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
double Near(double v) { return RoundHalfEven(v); }

// The generator is held by a shared pointer, so copies of the returned function continue one
// sequence instead of each repeating it.
RandomSource ClockSeededRandom() {
  auto gen = std::make_shared<std::mt19937>(
      static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return [gen] { return std::uniform_real_distribution<double>(0.0, 1.0)(*gen); };
}

const char* IndicatorPreviewProcedure(IndicatorPreview which) {
  switch (which) {
    case IndicatorPreview::Calls: return "PrintSampleSignals";
    case IndicatorPreview::Alligator: return "PrintSampleAlligator";
    case IndicatorPreview::Fractals: return "PrintSampleFractals";
    case IndicatorPreview::BL: return "PrintSampleBL";
    case IndicatorPreview::AO: return "printSampleAO";
    case IndicatorPreview::AC: return "printSampleAC";
    case IndicatorPreview::EO: return "PrintSampleEO";
    case IndicatorPreview::OHLC: return "printSampleOHLC";
    case IndicatorPreview::Vol: return "printSampleVol";
    case IndicatorPreview::Hits: return "printSampleHits";
    case IndicatorPreview::PL: return "printSamplePL";
    default: return "";
  }
}

// Has to match the drawing code: these five kinds take random numbers, while the others look the
// same each time for equal inputs. Update it when a preview starts or stops using the source.
bool IndicatorPreviewIsRandom(IndicatorPreview which) {
  return which == IndicatorPreview::Calls || which == IndicatorPreview::Hits || which == IndicatorPreview::Vol ||
         which == IndicatorPreview::OHLC || which == IndicatorPreview::PL;
}

void DrawIndicatorPreview(IndicatorPreview which, const IndicatorPreviewInputs& in, PreviewCanvas& c,
                          const RandomSource& random) {
  // Returns before the clear, so None leaves the canvas as it is.
  if (which == IndicatorPreview::None) return;
  c.Clear(in.back);
  if (which == IndicatorPreview::Calls) Signals(in, c, random);
  else if (which == IndicatorPreview::Hits) Hits(in, c, random);
  else Curves(which, in, c, random);
}

// Measures with the font now set on the canvas, so the caller sets it first. The height comes from
// "X", which keeps the position independent of the sample's letters. Without clear, back is
// ignored and the text goes over what is there.
void DrawCentredSample(PreviewCanvas& c, const std::string& sample, uint32_t colour, bool clear, uint32_t back) {
  if (clear) c.Clear(back);
  const double x = c.ScaleWidth() / 2 - c.TextWidth(sample) / 2;
  const double y = c.ScaleHeight() / 2 - c.TextHeight("X") / 2;
  c.PrintAt(x, y, sample, colour);
}

void DrawGridSample(PreviewCanvas& c, bool vertical, bool horizontal, uint32_t colour) {
  const double left = c.ScaleLeft(), top = c.ScaleTop(), W = c.ScaleWidth(), H = c.ScaleHeight();
  c.SetDrawStyle(2);
  // A small tolerance keeps the last line whose place lands on the edge by rounding.
  const double eps = 1e-9 * (std::abs(W) + std::abs(H));
  // Starts half a step in: with W 120 the lines fall at 10, 30, 50, 70, 90 and 110.
  if (vertical)
    for (double x = left + W / 12; x <= left + W + eps; x += W / 6) c.Line(x, top, x, top + H, colour);
  // A height of zero would make the step zero and y would not advance. The first line is offset by
  // a sixth of the width: W 120 and H 60 give 20, 40 and 60.
  if (horizontal && H > 0)
    for (double y = top + W / 6; y <= top + H + eps; y += H / 3) c.Line(left, y, left + W, y, colour);
  // Sets style 0 whatever style was in use before the call.
  c.SetDrawStyle(0);
}

}  // namespace vantaro
