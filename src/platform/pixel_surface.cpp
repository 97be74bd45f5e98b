#include "platform/pixel_surface.h"

#include <algorithm>
#include <cmath>

#include "common/vb.h"

namespace vantaro {

namespace {
constexpr uint32_t kOpaque = 0xFF000000u;
// Distance from a point to a segment, squared.
double SegDist2(double px, double py, double ax, double ay, double bx, double by) {
  const double vx = bx - ax, vy = by - ay;
  const double len2 = vx * vx + vy * vy;
  double t = len2 > 0 ? ((px - ax) * vx + (py - ay) * vy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double dx = px - (ax + t * vx), dy = py - (ay + t * vy);
  return dx * dx + dy * dy;
}
}  // namespace

void PixelSurface::DevPixel(int x, int y, OleColor rgb, int mode) {
  if (x < 0 || y < 0 || x >= DeviceWidth() || y >= DeviceHeight()) return;
  uint32_t& p = PixelRow(y)[x];
  p = kOpaque | ApplyRop2(mode, p & 0xFFFFFFu, rgb);
}

void PixelSurface::FillRectRop(int x1, int y1, int x2, int y2, OleColor rgb, int mode) {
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
  for (int j = 0; j < bh; ++j)
    for (int i = 0; i < bw; ++i)
      if (mask[static_cast<size_t>(j) * bw + i]) DevPixel(bx + i, by + j, rgb, mode);
}

void PixelSurface::DevLine(int x1, int y1, int x2, int y2, OleColor rgb, int width, int style, int mode) {
  if (width <= 1) {
    // A line far longer than the device (a degenerate scale) is cut to it first, so drawing
    // it costs the device's size, not the line's. Lines of usual length stay exact.
    const int64_t W = DeviceWidth(), H = DeviceHeight();
    const int64_t limit = 4 * std::max(W, H) + 10000;
    const int64_t len = std::max(std::abs(int64_t{x2} - x1), std::abs(int64_t{y2} - y1));
    int64_t phase = 0;
    if (len > limit) {
      // Liang-Barsky against the device grown by one pixel on every side.
      double t0 = 0, t1 = 1;
      const double dx = double(x2) - x1, dy = double(y2) - y1;
      const double p[4] = {-dx, dx, -dy, dy};
      const double q[4] = {x1 + 1.0, double(W) - x1, y1 + 1.0, double(H) - y1};
      for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
          if (q[k] < 0) return;
          continue;
        }
        const double r = q[k] / p[k];
        if (p[k] < 0) t0 = std::max(t0, r);
        else t1 = std::min(t1, r);
      }
      if (t0 > t1) return;
      phase = static_cast<int64_t>(std::floor(t0 * len));
      const int nx1 = static_cast<int>(std::lround(x1 + t0 * dx)), ny1 = static_cast<int>(std::lround(y1 + t0 * dy));
      const int nx2 = static_cast<int>(std::lround(x1 + t1 * dx)), ny2 = static_cast<int>(std::lround(y1 + t1 * dy));
      // The far end, when cut, lies outside the device: leaving it out changes nothing seen.
      RasterizeLine(nx1, ny1, nx2, ny2, style, [&](int x, int y) { DevPixel(x, y, rgb, mode); }, phase);
      return;
    }
    RasterizeLine(x1, y1, x2, y2, style, [&](int x, int y) { DevPixel(x, y, rgb, mode); });
    return;
  }
  // A wide pen has round ends and covers both end points; each pixel is touched once.
  const double r = width / 2.0;
  const int pad = static_cast<int>(std::ceil(r));
  const int bx = std::max(std::min(x1, x2) - pad, 0), by = std::max(std::min(y1, y2) - pad, 0);
  const int ex = std::min(std::max(x1, x2) + pad, DeviceWidth() - 1);
  const int ey = std::min(std::max(y1, y2) + pad, DeviceHeight() - 1);
  if (ex < bx || ey < by) return;
  const int bw = ex - bx + 1, bh = ey - by + 1;
  std::vector<uint8_t> mask(static_cast<size_t>(bw) * bh, 0);
  const double r2 = r * r - 0.25;
  for (int j = 0; j < bh; ++j)
    for (int i = 0; i < bw; ++i)
      if (SegDist2(bx + i, by + j, x1, y1, x2, y2) <= r2) mask[static_cast<size_t>(j) * bw + i] = 1;
  ApplyMask(bx, by, bw, bh, mask, rgb, mode);
}

void PixelSurface::DevRect(int x1, int y1, int x2, int y2, OleColor rgb, bool fill, int width, int mode) {
  if (fill) {
    FillRectRop(x1, y1, x2, y2, rgb, mode);
    return;
  }
  const int h = (std::max(width, 1) - 1) / 2;
  const int w = std::max(width, 1);
  const int ox1 = x1 - h, oy1 = y1 - h, ox2 = x2 + (w - 1 - h), oy2 = y2 + (w - 1 - h);
  const int ix1 = ox1 + w, iy1 = oy1 + w, ix2 = ox2 - w, iy2 = oy2 - w;
  // Top and bottom bands, then the side bands between them: each pixel once.
  FillRectRop(ox1, oy1, ox2, std::min(iy1 - 1, oy2), rgb, mode);
  if (iy2 + 1 > iy1 - 1) FillRectRop(ox1, std::max(iy2 + 1, iy1), ox2, oy2, rgb, mode);
  if (iy1 <= iy2) {
    FillRectRop(ox1, iy1, std::min(ix1 - 1, ox2), iy2, rgb, mode);
    if (ix2 + 1 > ix1 - 1) FillRectRop(std::max(ix2 + 1, ix1), iy1, ox2, iy2, rgb, mode);
  }
}

void PixelSurface::DevEllipse(double cx, double cy, double rx, double ry, OleColor rgb, int width,
                              std::optional<OleColor> fill, int mode) {
  const double w = std::max(width, 1);
  // Clamped as real numbers first: a huge circle must not overflow the pixel type.
  const int bx = static_cast<int>(std::clamp(std::floor(cx - rx - w), 0.0, double(DeviceWidth())));
  const int by = static_cast<int>(std::clamp(std::floor(cy - ry - w), 0.0, double(DeviceHeight())));
  const int ex = static_cast<int>(std::clamp(std::ceil(cx + rx + w), -1.0, double(DeviceWidth() - 1)));
  const int ey = static_cast<int>(std::clamp(std::ceil(cy + ry + w), -1.0, double(DeviceHeight() - 1)));
  if (ex < bx || ey < by) return;
  const int bw = ex - bx + 1, bh = ey - by + 1;
  std::vector<uint8_t> inner(static_cast<size_t>(bw) * bh, 0), ring(inner.size(), 0);
  const auto inside = [&](double x, double y, double ax, double ay) {
    if (ax <= 0 || ay <= 0) return false;
    const double u = (x - cx) / ax, v = (y - cy) / ay;
    return u * u + v * v <= 1.0;
  };
  const bool filledDot = fill && *fill == rgb;
  for (int j = 0; j < bh; ++j)
    for (int i = 0; i < bw; ++i) {
      const double x = bx + i, y = by + j;
      const bool outer = inside(x, y, rx + w / 2, ry + w / 2);
      const bool in = inside(x, y, rx - w / 2, ry - w / 2);
      const size_t k = static_cast<size_t>(j) * bw + i;
      if (filledDot) {
        ring[k] = outer;
      } else {
        ring[k] = outer && !in;
        inner[k] = in;
      }
    }
  if (fill && !filledDot) ApplyMask(bx, by, bw, bh, inner, *fill, mode);
  ApplyMask(bx, by, bw, bh, ring, rgb, mode);
}

void PixelSurface::DevPicture(const Picture& pic, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) {
  const bool flipX = dw < 0, flipY = dh < 0;
  const int aw = std::abs(dw), ah = std::abs(dh);
  const int left = flipX ? dx + dw : dx, top = flipY ? dy + dh : dy;
  // Only the part on the device is visited, however large the target rectangle.
  const int jFrom = std::max(0, -top), jTo = std::min(ah, DeviceHeight() - top);
  const int iFrom = std::max(0, -left), iTo = std::min(aw, DeviceWidth() - left);
  for (int j = jFrom; j < jTo; ++j) {
    const int y = top + j;
    const int jj = flipY ? ah - 1 - j : j;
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
  onRecord = [this](const DrawRecord& r) { records_.push_back(r); };
  InitDeviceFont();
}

void RecordingSurface::Resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixels_.assign(static_cast<size_t>(width_) * height_, kOpaque | ResolveColor(BackColor()));
}

int RecordingSurface::CountPixels(OleColor rgb) const {
  return static_cast<int>(std::count_if(pixels_.begin(), pixels_.end(),
                                        [&](uint32_t p) { return (p & 0xFFFFFFu) == (rgb & 0xFFFFFFu); }));
}

void RecordingSurface::DevMeasure(const std::u32string& text, int& width, int& height) const {
  const int px = FontPixelSize();
  width = static_cast<int>(text.size()) * ((px + 1) / 2);
  height = (px * 6 + 2) / 5;
}

void RecordingSurface::DevText(double x, double y, const std::u32string& text, OleColor, OleColor back, int mode) {
  if (FontTransparent()) return;
  int w = 0, h = 0;
  DevMeasure(text, w, h);
  const int l = static_cast<int>(std::floor(x + 0.5)), t = static_cast<int>(std::floor(y + 0.5));
  if (w > 0) FillRectRop(l, t, l + w - 1, t + h - 1, back, mode == vbCopyPen ? vbCopyPen : mode);
}

bool RecordingSurface::DevHasFamily(const std::string& family) const {
  return IEquals(family, "DejaVu Sans") || IEquals(family, "DejaVu Serif") || IEquals(family, "DejaVu Sans Mono");
}

}  // namespace vantaro
