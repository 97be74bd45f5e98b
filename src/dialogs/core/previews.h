#pragma once
// The preview pictures of both property dialogs drawn over a small canvas interface, so
// the drawing inputs are plain code: the forms hand a picture box in, tests a recorder.
// Coordinates are the canvas's own scale (pixels for the indicator previews).
#include <cstdint>
#include <functional>
#include <string>

#include "dialogs/core/indicator_props.h"
#include "dialogs/core/chart_props.h"

namespace vantaro {

class PreviewCanvas {
 public:
  virtual ~PreviewCanvas() = default;
  virtual double ScaleLeft() const { return 0; }
  virtual double ScaleTop() const { return 0; }
  virtual double ScaleWidth() const = 0;
  virtual double ScaleHeight() const = 0;
  // Back colour and clearing.
  virtual void Clear(uint32_t back) = 0;
  virtual void SetDrawWidth(int width) = 0;
  virtual void SetDrawStyle(int style) = 0;  // 0 solid, 2 dotted
  virtual void Line(double x1, double y1, double x2, double y2, uint32_t colour) = 0;
  // An outline or a filled box.
  virtual void Box(double x1, double y1, double x2, double y2, uint32_t colour, bool fill) = 0;
  virtual void PSet(double x, double y, uint32_t colour) = 0;
  // False when the name is refused (the font stays).
  virtual bool SetFontName(const std::string& name) = 0;
  virtual std::string FontName() const = 0;
  virtual void SetFontSize(double points) = 0;
  virtual void SetFontPlain() {}
  virtual void SetFontTransparent(bool on) = 0;
  virtual double TextWidth(const std::string& text) const = 0;
  virtual double TextHeight(const std::string& text) const = 0;
  // Text with its top-left corner at (x, y).
  virtual void PrintAt(double x, double y, const std::string& text, uint32_t colour) = 0;
};

// A uniform number from 0 up to 1.
using RandomSource = std::function<double()>;
// A generator seeded from the clock, as the random previews use at every drawing.
RandomSource ClockSeededRandom();

// The whole number nearest to v, halves to even as the classic rounding does.
double Near(double v);

// The eleven indicator previews (after the background and clearing step, which they do
// themselves with entry 47 of the copy). `hitsBars` are entries 91..93 of the copy.
struct IndicatorPreviewInputs {
  const IndicatorState& state;
  uint32_t back;              // entry 47 of the copy
  uint32_t hitsBullish = 0;   // entries 91..93 of the copy
  uint32_t hitsNeutral = 0;
  uint32_t hitsBearish = 0;
};
void DrawIndicatorPreview(IndicatorPreview which, const IndicatorPreviewInputs& in, PreviewCanvas& c,
                          const RandomSource& random);
// The procedure's own name for error texts ("PrintSampleBL").
const char* IndicatorPreviewProcedure(IndicatorPreview which);
// Does the preview seed the generator from the clock (and so differ at every drawing)?
bool IndicatorPreviewIsRandom(IndicatorPreview which);

// Chart-properties previews. The centred sample ("July 1997", "123.45") in the canvas's
// font and `colour`; `clear` false during the load, where the preview is fresh.
void DrawCentredSample(PreviewCanvas& c, const std::string& sample, uint32_t colour, bool clear, uint32_t back);
inline constexpr const char* kDateSample = "July 1997";
inline constexpr const char* kValueSample = "123.45";
// DrawGridSample: dotted lines of the ticked directions, without clearing.
void DrawGridSample(PreviewCanvas& c, bool vertical, bool horizontal, uint32_t colour);
// ShowBackgroundSample's text step: "Dow Jones" at the top-left when titles are shown.
inline constexpr const char* kTitleSample = "Dow Jones";

}  // namespace vantaro
