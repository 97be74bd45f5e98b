#pragma once
// Conversions between the layer's plain types and Qt's, for the layer's own sources only.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <string>

#include "platform/raster_surface.h"
#include "platform/surface.h"

namespace vantaro {

inline QString ToQ(const std::string& s) { return QString::fromStdU32String(DecodeText(s)); }
inline std::string FromQ(const QString& s) { return s.toStdString(); }
inline QColor ToQColor(OleColor c) {
  const OleColor rgb = ResolveColor(c);
  return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
}
inline OleColor FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
QImage ToQImage(const Picture& pic);
Picture FromQImage(const QImage& img);
// The Qt font for a surface font at a pixel size.
QFont ToQFont(const FontState& f, int pixelSize);
// The font of a control: a face name (or its alias) at a size in points, as on a 96-dpi screen.
QFont MakeFont(const std::string& name, double size, bool bold, bool italic);
struct RasterSurface::Impl {
  QImage image;
  QImage* target = &image;  // where drawing goes (a picture box switches it)
  QFont font;
};
// The image a raster surface draws into.
QImage& ImageOf(RasterSurface& s);
const QImage& ImageOf(const RasterSurface& s);

}  // namespace vantaro
