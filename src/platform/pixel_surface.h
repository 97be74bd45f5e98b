#pragma once
// A surface over a plain pixel grid (one 32-bit word per pixel, 0x..BBGGRR, top byte
// ignored): lines, boxes, points, circles and pictures are set pixel by pixel with the
// raster operation, so XOR drawn twice restores exactly. Text is left to the subclass.
#include <cstdint>
#include <vector>

#include "platform/surface.h"

namespace vantaro {

struct ColumnMask;

class PixelSurface : public Surface {
 protected:
  friend class ColumnPainter;
  // The pixels that DevText sets for transparent text in copy pen, relative to the rounded
  // device point it is given, as runs down each column; false when this backend cannot tell.
  virtual bool DevTextColumns(const std::u32string& /*glyphs*/, ColumnMask& /*out*/) const { return false; }

  // Row y of the grid (0 <= y < DeviceHeight()).
  virtual uint32_t* PixelRow(int y) = 0;
  virtual const uint32_t* PixelRow(int y) const = 0;

  void DevLine(int x1, int y1, int x2, int y2, OleColor rgb, int width, int style, int mode) override;
  void DevRect(int x1, int y1, int x2, int y2, OleColor rgb, bool fill, int width, int mode) override;
  void DevPixel(int x, int y, OleColor rgb, int mode) override;
  void DevEllipse(double cx, double cy, double rx, double ry, OleColor rgb, int width, std::optional<OleColor> fill,
                  int mode) override;
  void DevPicture(const Picture& pic, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) override;
  void DevClear(OleColor rgb) override;
  int64_t DevGetPixel(int x, int y) const override;

  // Applies the pen once to every pixel set in a mask covering (bx, by, bw x bh).
  void ApplyMask(int bx, int by, int bw, int bh, const std::vector<uint8_t>& mask, OleColor rgb, int mode);
  void FillRectRop(int x1, int y1, int x2, int y2, OleColor rgb, int mode);
};

// The test backend: a pixel grid in memory, a log of every operation with its user and
// device coordinates and state, and fixed text metrics that need no fonts: a character is
// ceil(px / 2) pixels wide and a line round(1.2 * px) pixels high, px being the font's
// pixel size. Installed families: "Liberation Sans", "Liberation Serif", "DejaVu Sans",
// "DejaVu Serif", "DejaVu Sans Mono".
class RecordingSurface : public PixelSurface {
 public:
  RecordingSurface(int width, int height, double twipsPerPixel = 15.0);
  int DeviceWidth() const override { return width_; }
  int DeviceHeight() const override { return height_; }
  double TwipsPerPixelX() const override { return tpp_; }
  double TwipsPerPixelY() const override { return tpp_; }
  void Resize(int width, int height);

  const std::vector<DrawRecord>& records() const { return records_; }
  void ClearRecords() { records_.clear(); }
  // The RGB value of a device pixel.
  OleColor PixelAt(int x, int y) const { return PixelRow(y)[x] & 0xFFFFFFu; }
  // Number of device pixels of a colour.
  int CountPixels(OleColor rgb) const;

 protected:
  uint32_t* PixelRow(int y) override { return &pixels_[static_cast<size_t>(y) * width_]; }
  const uint32_t* PixelRow(int y) const override { return &pixels_[static_cast<size_t>(y) * width_]; }
  void DevText(double x, double y, const std::u32string& text, OleColor rgb, OleColor back, int mode) override;
  void DevMeasure(const std::u32string& text, int& width, int& height) const override;
  bool DevHasFamily(const std::string& family) const override;
  // Transparent text leaves no pixels here.
  bool DevTextColumns(const std::u32string&, ColumnMask&) const override { return true; }

 private:
  int width_, height_;
  double tpp_;
  std::vector<uint32_t> pixels_;
  std::vector<DrawRecord> records_;
};

}  // namespace vantaro
