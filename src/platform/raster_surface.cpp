/*
 * Backs a drawing surface with a 32-bit QImage, converts pictures to and from Qt, loads picture
 * files within size limits, and draws and measures text. PixelRow hands rows to the PixelSurface
 * base, which sets lines and shapes itself; text is drawn here with Qt, or as a mask given to
 * ApplyMask. Drawing and the device size go by `target`, while Resize, ToPicture, FromPicture and
 * SavePng work on `image`, so they differ while `target` points elsewhere.
 */
#include "platform/raster_surface.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "common/files.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "platform/column_painter.h"
#include "platform/qt_bridge.h"

namespace vantaro {

namespace {
// Far above any picture a chart background or the splash shows.
constexpr uint64_t kMaxPictureFileBytes = uint64_t{256} << 20;
}  // namespace

// The RGBX8888 format stores bytes in the order R, G, B, X, which on a little-endian machine is
// the word layout of a Picture. The unused byte must be 0xFF in this format: red, 0x0000FF,
// becomes 0xFF0000FF.
QImage ToQImage(const Picture& pic) {
  QImage img(pic.width, pic.height, QImage::Format_RGBX8888);
  for (int y = 0; y < pic.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
    for (int x = 0; x < pic.width; ++x) row[x] = 0xFF000000u | (pic.at(x, y) & 0xFFFFFFu);
  }
  return img;
}

// A null image, such as a failed read, gives an empty Picture. Other formats are converted first,
// so that a row can be read as words; the top byte is then dropped, and any transparency with it.
Picture FromQImage(const QImage& src) {
  Picture p;
  if (src.isNull()) return p;
  const QImage img = src.convertToFormat(QImage::Format_RGBX8888);
  p.width = img.width();
  p.height = img.height();
  // Widened before multiplying, so a large image does not overflow int.
  p.pixels.resize(static_cast<size_t>(p.width) * p.height);
  for (int y = 0; y < p.height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
    for (int x = 0; x < p.width; ++x) p.pixels[static_cast<size_t>(y) * p.width + x] = row[x] & 0xFFFFFFu;
  }
  return p;
}

QFont ToQFont(const FontState& f, int pixelSize) {
  QFont font(QString::fromStdString(f.family));
  font.setPixelSize(std::max(1, pixelSize));
  font.setBold(f.bold);
  font.setItalic(f.italic);
  // Without antialiasing a glyph pixel is either set or not; DevTextColumns gives up on partly
  // covered ones.
  font.setStyleStrategy(QFont::NoAntialias);
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

// This is the surface's own image, even while drawing is switched to another target.
QImage& ImageOf(RasterSurface& s) { return s.impl().image; }
const QImage& ImageOf(const RasterSurface& s) { return s.impl().image; }

bool FontFamilyInstalled(const std::string& family) {
  // Read once, at the first call; families that are added later are not seen.
  static const QStringList families = QFontDatabase::families();
  const QString f = QString::fromStdString(family);
  return std::any_of(families.begin(), families.end(),
                     [&](const QString& x) { return x.compare(f, Qt::CaseInsensitive) == 0; });
}

Picture LoadPicture(const std::string& path) {
  // Read through the common reader, so a FIFO or device of a picture's name never blocks the
  // program and a file larger than any picture is never read whole.
  const auto bytes = ReadFileBytes(path, kMaxPictureFileBytes);
  if (!bytes) return {};
  QByteArray data(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // A damaged or huge file must not exhaust memory.
  const QSize size = reader.size();
  if (size.isValid() && static_cast<int64_t>(size.width()) * size.height() > 64LL * 1024 * 1024) return {};
  return FromQImage(reader.read());
}

// Separates the two failures that LoadPicture reports alike as an empty picture: a missing file
// and one that cannot be read as a picture.
Picture LoadPictureFile(const std::string& path) {
  if (!FileExists(path)) RaiseError(kErrFileNotFound);
  Picture p = LoadPicture(path);
  if (p.empty()) RaiseError(481, "Invalid picture");
  return p;
}

RasterSurface::RasterSurface(int width, int height) : impl_(std::make_unique<Impl>()) {
  // Negative sizes become 0, which gives a null image; DevText tests for a zero size before it
  // draws.
  impl_->image = QImage(std::max(width, 0), std::max(height, 0), QImage::Format_RGBX8888);
  impl_->image.fill(ToQColor(BackColor()));
  InitDeviceFont();
}
RasterSurface::~RasterSurface() = default;

int RasterSurface::DeviceWidth() const { return impl_->target->width(); }
int RasterSurface::DeviceHeight() const { return impl_->target->height(); }
uint32_t* RasterSurface::PixelRow(int y) { return reinterpret_cast<uint32_t*>(impl_->target->scanLine(y)); }
// Uses constScanLine because scanLine would first make a deep copy of an image that shares its
// data.
const uint32_t* RasterSurface::PixelRow(int y) const {
  return reinterpret_cast<const uint32_t*>(impl_->target->constScanLine(y));
}

void RasterSurface::Resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // Does nothing for the same size. Otherwise the old picture stays at the top left, cut off or
  // surrounded by the back colour.
  if (width == impl_->image.width() && height == impl_->image.height()) return;
  QImage next(width, height, QImage::Format_RGBX8888);
  next.fill(ToQColor(BackColor()));
  if (!impl_->image.isNull() && width > 0 && height > 0) {
    QPainter p(&next);
    p.drawImage(0, 0, impl_->image);
  }
  // Replaces the contents, not the QImage object, so a `target` that points at it stays valid.
  impl_->image = std::move(next);
}

Picture RasterSurface::ToPicture() const { return FromQImage(impl_->image); }
// Takes over the picture's size as well as its pixels.
void RasterSurface::FromPicture(const Picture& pic) { impl_->image = ToQImage(pic); }
bool RasterSurface::SavePng(const std::string& path) const {
  return impl_->image.save(QString::fromStdString(path), "PNG");
}

void RasterSurface::DevFontChanged() { impl_->font = ToQFont(Font(), FontPixelSize()); }

void RasterSurface::DevMeasure(const std::u32string& text, int& width, int& height) const {
  const QFontMetrics fm(impl_->font);
  width = fm.horizontalAdvance(QString::fromStdU32String(text));
  height = fm.height();
}

bool RasterSurface::DevHasFamily(const std::string& family) const { return FontFamilyInstalled(family); }

// Draws the text on a transparent mask and turns each column into runs of covered rows. The
// painter's block closes before the pixels are read, so that drawing is finished by then.
bool RasterSurface::DevTextColumns(const std::u32string& glyphs, ColumnMask& out) const {
  out.runs.clear();
  if (glyphs.empty()) return true;
  const QString s = QString::fromStdU32String(glyphs);
  const QFontMetrics fm(impl_->font);
  const int w = fm.horizontalAdvance(s), h = fm.height();
  // The glyphs as DevText draws them in copy pen, with room for ink beyond the text cell.
  const int pad = h + 2;
  // The padding is on all four sides: text 10 wide and 12 high has pad 14 and a mask of 38 x 40.
  QImage mask(std::max(w, 1) + 2 * pad, h + 2 * pad, QImage::Format_ARGB32);
  mask.fill(Qt::transparent);
  {
    QPainter p(&mask);
    p.setFont(impl_->font);
    p.setPen(Qt::black);
    p.drawText(pad, pad + fm.ascent(), s);
  }
  for (int i = 0; i < mask.width(); ++i) {
    int start = -1;
    // Goes one row past the mask, where alpha counts as 0, so a run that touches the bottom edge
    // is closed too.
    for (int j = 0; j <= mask.height(); ++j) {
      const int alpha = j < mask.height() ? qAlpha(mask.pixel(i, j)) : 0;
      // Glyphs drawn with partial cover blend with what lies under them: no mask says that.
      if (alpha != 0 && alpha != 255) return false;
      const bool on = alpha != 0;
      if (on && start < 0) start = j;
      if (!on && start >= 0) {
        // Takes the padding off again, with both ends included: with pad 14, covered rows 17 to 19
        // end the run at j = 20 and give 3 to 5. Ink above or left of the cell comes out negative.
        out.runs.push_back({i - pad, start - pad, j - 1 - pad});
        start = -1;
      }
    }
  }
  return true;
}

void RasterSurface::DevText(double x, double y, const std::u32string& text, OleColor rgb, OleColor back, int mode) {
  if (text.empty() || DeviceWidth() == 0 || DeviceHeight() == 0) return;
  const QString s = QString::fromStdU32String(text);
  const QFontMetrics fm(impl_->font);
  // Rounds halves upward for negative values too: 2.5 becomes 3 and -2.5 becomes -2. The runs of
  // DevTextColumns are relative to this point.
  const int l = static_cast<int>(std::floor(x + 0.5)), t = static_cast<int>(std::floor(y + 0.5));
  const int w = fm.horizontalAdvance(s), h = fm.height();
  // The box behind opaque text is copied whatever the mode; the raster operation applies to the
  // glyphs alone.
  if (!FontTransparent()) FillRectRop(l, t, l + w - 1, t + h - 1, back, vbCopyPen);
  if (mode == vbCopyPen) {
    QPainter p(impl_->target);
    p.setFont(impl_->font);
    p.setPen(ToQColor(rgb));
    p.drawText(l, t + fm.ascent(), s);
    return;
  }
  // Other raster operations: the glyphs as a mask, then the pen once per covered pixel.
  QImage mask(std::max(w, 1), h, QImage::Format_ARGB32);
  mask.fill(Qt::transparent);
  {
    QPainter p(&mask);
    p.setFont(impl_->font);
    p.setPen(Qt::black);
    p.drawText(0, fm.ascent(), s);
  }
  // One byte per pixel, row by row, set where at least half covered. The row length is
  // mask.width(), not w, since the mask is at least 1 wide even when w is 0; ApplyMask must be
  // given the same width.
  std::vector<uint8_t> bits(static_cast<size_t>(mask.width()) * h, 0);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < mask.width(); ++i) bits[static_cast<size_t>(j) * mask.width() + i] = qAlpha(mask.pixel(i, j)) > 127;
  ApplyMask(l, t, mask.width(), h, bits, rgb, mode);
}

}  // namespace vantaro
