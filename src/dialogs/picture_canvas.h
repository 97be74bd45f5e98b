/*
 * Lets drawing code written against PreviewCanvas draw on a platform Surface. Calls are passed on
 * with nothing cached here, so colours, font, draw width and style live in the surface and carry
 * over from one call to the next.
 */
#pragma once
// The previews' canvas over a picture box (or any surface).
#include "dialogs/core/previews.h"
#include "platform/surface.h"

namespace vantaro::dialogs {

class SurfaceCanvas : public PreviewCanvas {
 public:
  explicit SurfaceCanvas(Surface& s) : s_(s) {}
  double ScaleLeft() const override { return s_.ScaleLeft(); }
  double ScaleTop() const override { return s_.ScaleTop(); }
  double ScaleWidth() const override { return s_.ScaleWidth(); }
  double ScaleHeight() const override { return s_.ScaleHeight(); }
  void Clear(uint32_t back) override;
  void SetDrawWidth(int width) override { s_.SetDrawWidth(width); }
  void SetDrawStyle(int style) override { s_.SetDrawStyle(style); }
  void Line(double x1, double y1, double x2, double y2, uint32_t colour) override;
  void Box(double x1, double y1, double x2, double y2, uint32_t colour, bool fill) override;
  void PSet(double x, double y, uint32_t colour) override { s_.PSet(x, y, colour); }
  // The surface's own answer is handed back; FontName() then reads the name from the surface, not
  // the one asked for.
  bool SetFontName(const std::string& name) override { return s_.TrySetFontName(name); }
  std::string FontName() const override { return s_.FontName(); }
  void SetFontSize(double points) override { s_.SetFontSize(points); }
  void SetFontPlain() override;
  void SetFontTransparent(bool on) override { s_.SetFontTransparent(on); }
  double TextWidth(const std::string& text) const override { return s_.TextWidth(text); }
  double TextHeight(const std::string& text) const override { return s_.TextHeight(text); }
  void PrintAt(double x, double y, const std::string& text, uint32_t colour) override;

 private:
  // Not owned: the surface must outlive this canvas, which keeps a bare reference to it.
  Surface& s_;
};

}  // namespace vantaro::dialogs
