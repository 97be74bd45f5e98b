/*
 * Turns drawing primitives into writes on 32-bit pixel rows. The shape templates in
 * vantaro::raster choose which pixels a line, box or ellipse covers, and the methods here combine
 * each with the colour already there through ApplyRop2. Pictures and clearing overwrite instead.
 * Drawing is cut to the device before a row is indexed. The recording surface at the end supplies
 * its own pixel buffer, keeps a list of draw records, and stands in for text with boxes sized by
 * arithmetic.
 */
#include "platform/pixel_surface.h"

#include <algorithm>
#include <cmath>

#include "common/vb.h"
#include "platform/pixel_raster.h"

namespace vantaro {

namespace {
constexpr uint32_t kOpaque = 0xFF000000u;
}  // namespace

void PixelSurface::DevPixel(int x, int y, OleColor rgb, int mode) {
  if (x < 0 || y < 0 || x >= DeviceWidth() || y >= DeviceHeight()) return;
  uint32_t& p = PixelRow(y)[x];
  p = kOpaque | ApplyRop2(mode, p & 0xFFFFFFu, rgb);
}

void PixelSurface::FillRectRop(int x1, int y1, int x2, int y2, OleColor rgb, int mode) {
  // Both corners are included, so x from -5 to 3 sets the four pixels 0 to 3. A rectangle that is
  // reversed or wholly off the device leaves the loops empty.
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, DeviceWidth() - 1);
  y2 = std::min(y2, DeviceHeight() - 1);
  for (int y = y1; y <= y2; ++y) {
    uint32_t* row = PixelRow(y);
    for (int x = x1; x <= x2; ++x) row[x] = kOpaque | ApplyRop2(mode, row[x] & 0xFFFFFFu, rgb);
  }
}

void PixelSurface::ApplyMask(int bx, int by, int bw, int bh, const std::vector<uint8_t>& mask, OleColor rgb,
                             int mode) {
  // The mask is row by row, bw bytes to a row, and must hold bw * bh of them; any nonzero byte
  // sets its pixel.
  for (int j = 0; j < bh; ++j)
    for (int i = 0; i < bw; ++i)
      if (mask[static_cast<size_t>(j) * bw + i]) DevPixel(bx + i, by + j, rgb, mode);
}

void PixelSurface::DevLine(int x1, int y1, int x2, int y2, OleColor rgb, int width, int style, int mode) {
  const auto plot = [&](int x, int y) { DevPixel(x, y, rgb, mode); };
  // Only thin lines use the style and leave out the end pixel: (0,0) to (3,0) sets x 0 to 2, while
  // width 3 reaches from -1 to 4.
  if (width <= 1) {
    const int W = DeviceWidth(), H = DeviceHeight();
    int64_t phase = 0;
    // This may move the ends; phase then carries the dash pattern on as if drawn from the original
    // start. Shorter lines pass uncut, so the plot below still needs its bounds test.
    if (!raster::CutLongLine(W, H, x1, y1, x2, y2, phase)) return;
    // The device's size and the row last set are looked up once, not for each pixel.
    int rowY = -1;
    uint32_t* row = nullptr;
    // In copy pen a pixel is set without being read: a vertical line's pixels lie on as many
    // rows, each read a wait on memory.
    const bool copy = mode == vbCopyPen;
    raster::PatternLine(x1, y1, x2, y2, style, phase, [&](int x, int y) {
      if (x < 0 || y < 0 || x >= W || y >= H) return;
      // Negative rows are already rejected, so the initial -1 never matches and row is set before
      // its first use.
      if (y != rowY) {
        row = PixelRow(y);
        rowY = y;
      }
      uint32_t& p = row[x];
      p = kOpaque | (copy ? rgb & 0xFFFFFFu : ApplyRop2(mode, p & 0xFFFFFFu, rgb));
    });
    return;
  }
  // A wide pen has round ends and covers both end points; each pixel is touched once.
  raster::WideLine(DeviceWidth(), DeviceHeight(), x1, y1, x2, y2, width, plot);
}

void PixelSurface::DevRect(int x1, int y1, int x2, int y2, OleColor rgb, bool fill, int width, int mode) {
  if (fill) {
    FillRectRop(x1, y1, x2, y2, rgb, mode);
    return;
  }
  // The bands must not overlap, since a mode such as xor would undo a pixel filled twice. Width 3
  // around (10,10)-(20,20) fills 9 to 21 and leaves 12 to 18 open.
  raster::BoxOutline(x1, y1, x2, y2, width,
                     [&](int l, int t, int r, int b) { FillRectRop(l, t, r, b, rgb, mode); });
}

void PixelSurface::DevEllipse(double cx, double cy, double rx, double ry, OleColor rgb, int width,
                              std::optional<OleColor> fill, int mode) {
  const bool filledDot = fill && *fill == rgb;
  // Without a fill the inner callback is never called, so the fallback colour is not drawn.
  const OleColor inner = fill.value_or(rgb);
  raster::Ellipse(
      DeviceWidth(), DeviceHeight(), cx, cy, rx, ry, width, fill.has_value(), filledDot,
      [&](int x, int y) { DevPixel(x, y, rgb, mode); }, [&](int x, int y) { DevPixel(x, y, inner, mode); });
}

void PixelSurface::DevPicture(const Picture& pic, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) {
  // A negative size mirrors: dx 10 with dw -4 covers x 6 to 9, read from the source right to left.
  const bool flipX = dw < 0, flipY = dh < 0;
  const int aw = std::abs(dw), ah = std::abs(dh);
  const int left = flipX ? dx + dw : dx, top = flipY ? dy + dh : dy;
  // Only the part on the device is visited, however large the target rectangle.
  const int jFrom = std::max(0, -top), jTo = std::min(ah, DeviceHeight() - top);
  const int iFrom = std::max(0, -left), iTo = std::min(aw, DeviceWidth() - left);
  for (int j = jFrom; j < jTo; ++j) {
    const int y = top + j;
    const int jj = flipY ? ah - 1 - j : j;
    // Nearest source row: 2 rows stretched to 4 give 0, 0, 1, 1. The 64-bit product avoids
    // overflow, and a zero height never reaches the division.
    const int srcY = sy + static_cast<int>((static_cast<int64_t>(jj) * sh) / ah);
    uint32_t* row = PixelRow(y);
    for (int i = iFrom; i < iTo; ++i) {
      const int x = left + i;
      const int ii = flipX ? aw - 1 - i : i;
      const int srcX = sx + static_cast<int>((static_cast<int64_t>(ii) * sw) / aw);
      row[x] = kOpaque | (pic.at(srcX, srcY) & 0xFFFFFFu);
    }
  }
}

void PixelSurface::DevClear(OleColor rgb) {
  for (int y = 0; y < DeviceHeight(); ++y) std::fill_n(PixelRow(y), DeviceWidth(), kOpaque | rgb);
}

int64_t PixelSurface::DevGetPixel(int x, int y) const { return PixelRow(y)[x] & 0xFFFFFFu; }

// ---- the recording backend ----

RecordingSurface::RecordingSurface(int width, int height, double twipsPerPixel)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), tpp_(twipsPerPixel) {
  pixels_.assign(static_cast<size_t>(width_) * height_, kOpaque | ResolveColor(BackColor()));
  // The handler holds this object's address, so it is valid only while the object stays in place.
  onRecord = [this](const DrawRecord& r) { records_.push_back(r); };
  InitDeviceFont();
}

void RecordingSurface::Resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  // Resizing discards the drawing but keeps the records.
  pixels_.assign(static_cast<size_t>(width_) * height_, kOpaque | ResolveColor(BackColor()));
}

int RecordingSurface::CountPixels(OleColor rgb) const {
  return static_cast<int>(std::count_if(pixels_.begin(), pixels_.end(),
                                        [&](uint32_t p) { return (p & 0xFFFFFFu) == (rgb & 0xFFFFFFu); }));
}

void RecordingSurface::DevMeasure(const std::u32string& text, int& width, int& height) const {
  const int px = FontPixelSize();
  // No font is consulted, so sizes are repeatable: at 13 pixels, five characters measure 35 by 16.
  width = static_cast<int>(text.size()) * ((px + 1) / 2);
  height = (px * 6 + 2) / 5;
}

void RecordingSurface::DevText(double x, double y, const std::u32string& text, OleColor, OleColor back, int mode) {
  // No glyphs are drawn, only the background box, so transparent text leaves the pixels untouched.
  if (FontTransparent()) return;
  int w = 0, h = 0;
  DevMeasure(text, w, h);
  const int l = static_cast<int>(std::floor(x + 0.5)), t = static_cast<int>(std::floor(y + 0.5));
  if (w > 0) FillRectRop(l, t, l + w - 1, t + h - 1, back, mode == vbCopyPen ? vbCopyPen : mode);
}

bool RecordingSurface::DevHasFamily(const std::string& family) const {
  for (const char* f : {"Liberation Sans", "Liberation Serif", "DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"})
    if (IEquals(family, f)) return true;
  return false;
}

}  // namespace vantaro
