/*
 * Holds the part of drawing that does not depend on the device: scales, colours, fonts, text
 * decoding and the current position. A drawing call converts user coordinates to device pixels,
 * reports itself through Record and then hands pixel values to the Dev functions of the concrete
 * surface. The current position links the calls, as LineTo and Print start where the last one
 * ended. Scale and font settings are shared by all of them, so a change affects later drawing and
 * measuring alike. The free functions for colours, aliases and text need no surface.
 */
#include "platform/surface.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/vb.h"
#include "common/vb_error.h"
#include "platform/pixel_raster.h"

namespace vantaro {

namespace {

// The classic Windows standard scheme, so drawings look the same on every machine.
std::array<OleColor, 25>& Scheme() {
  // One table for the whole program: SetSystemColor writes into it, and ResolveColor reads it at
  // each use, so a change shows in whatever is drawn next.
  static std::array<OleColor, 25> s = {
      RGB(212, 208, 200), RGB(58, 110, 165), RGB(10, 36, 106),  RGB(128, 128, 128), RGB(212, 208, 200),
      RGB(255, 255, 255), RGB(0, 0, 0),      RGB(0, 0, 0),      RGB(0, 0, 0),       RGB(255, 255, 255),
      RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),  RGB(255, 255, 255),
      RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),      RGB(212, 208, 200),
      RGB(255, 255, 255), RGB(64, 64, 64),   RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225)};
  return s;
}

int Round(double v) { return DeviceRound(v); }

}  // namespace

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2. The range is tested before the
// cast because converting a double that does not fit an int is undefined.
int DeviceRound(double v) {
  if (!std::isfinite(v)) RaiseError(kErrOverflow);
  const double r = std::floor(v + 0.5);
  if (r > 2147483647.0 || r < -2147483648.0) RaiseError(kErrOverflow);
  return static_cast<int>(r);
}

OleColor ResolveColor(OleColor c) {
  // The top bit marks a system colour whose index is in the low byte: 0x80000005 picks entry 5,
  // white. An index past the table gives black.
  if (c & 0x80000000u) {
    const unsigned index = c & 0xFFu;
    return index < Scheme().size() ? Scheme()[index] : 0;
  }
  return c & 0xFFFFFFu;
}

void SetSystemColor(int index, OleColor rgb) {
  // An index outside the table is ignored without an error.
  if (index >= 0 && index < static_cast<int>(Scheme().size())) Scheme()[static_cast<size_t>(index)] = rgb & 0xFFFFFFu;
}

// Combines the pixel d already there with the pen colour p, bit by bit. With vbXorPen, white under
// 0x0000FF becomes 0xFFFF00, and drawing the same again brings white back.
OleColor ApplyRop2(int mode, OleColor d, OleColor p) {
  OleColor r;
  switch (mode) {
    case vbBlackness: r = 0; break;
    case vbNotMergePen: r = ~(d | p); break;
    case vbMaskNotPen: r = d & ~p; break;
    case vbNotCopyPen: r = ~p; break;
    case vbMaskPenNot: r = p & ~d; break;
    case vbInvert: r = ~d; break;
    case vbXorPen: r = d ^ p; break;
    case vbNotMaskPen: r = ~(d & p); break;
    case vbMaskPen: r = d & p; break;
    case vbNotXorPen: r = ~(d ^ p); break;
    case vbNop: r = d; break;
    case vbMergeNotPen: r = d | ~p; break;
    case vbMergePenNot: r = p | ~d; break;
    case vbMergePen: r = d | p; break;
    case vbWhiteness: r = 0xFFFFFF; break;
    default: r = p; break;
  }
  // The complements above also set the top byte, which is no part of a colour.
  return r & 0xFFFFFFu;
}

// ---- fonts and text ----

std::optional<FontResolution> FontAlias(std::string_view name,
                                        const std::function<bool(const std::string&)>& installed) {
  struct Alias {
    const char* name;
    const char* family;    // as wide as the Windows face, letter for letter
    const char* fallback;  // always installed, but wider
    bool symbol;
  };
  // The texts and the areas that hold them were laid out for these faces; a stand-in of
  // their widths keeps labels such as "107^26" inside the 52-pixel value scale.
  static const Alias kAliases[] = {
      {"MS Sans Serif", "Liberation Sans", "DejaVu Sans", false},
      {"Microsoft Sans Serif", "Liberation Sans", "DejaVu Sans", false},
      {"Arial", "Liberation Sans", "DejaVu Sans", false},
      {"Helvetica", "Liberation Sans", "DejaVu Sans", false},
      {"Tahoma", "Liberation Sans", "DejaVu Sans", false},
      {"Small Fonts", "Liberation Sans", "DejaVu Sans", false},
      {"Verdana", "DejaVu Sans", "DejaVu Sans", false},
      {"System", "DejaVu Sans", "DejaVu Sans", false},
      {"Times New Roman", "Liberation Serif", "DejaVu Serif", false},
      {"MS Serif", "Liberation Serif", "DejaVu Serif", false},
      {"Courier New", "DejaVu Sans Mono", "DejaVu Sans Mono", false},
      {"Courier", "DejaVu Sans Mono", "DejaVu Sans Mono", false},
      // The symbol glyphs (arrows, boxes) are DejaVu's.
      {"Wingdings", "DejaVu Sans", "DejaVu Sans", true},
  };
  // Names match without regard to case. An alias yields its family if installed() confirms it, and
  // otherwise the fallback, unchecked; an empty function counts as not installed. Names outside
  // the table give nullopt, and the caller then tries the name itself.
  for (const auto& a : kAliases)
    if (IEquals(a.name, name))
      return FontResolution{installed && installed(a.family) ? a.family : a.fallback, a.symbol};
  return std::nullopt;
}

char32_t SymbolFontGlyph(unsigned code) {
  switch (code) {
    case 108: return U'\u25CF';  // filled circle
    case 110: return U'\u25A0';  // filled square
    case 120: return U'\u2327';  // box with a cross: exits
    case 217: return U'\u25B2';  // up arrowhead: up fractal
    case 218: return U'\u25BC';  // down arrowhead: down fractal
    case 223: return U'\u2B05';
    case 224: return U'\u27A1';
    case 225: return U'\u2B06';  // upward arrow
    case 226: return U'\u2B07';  // downward arrow
    case 227: return U'\u2B09';
    case 228: return U'\u2B08';  // up-right arrow: long entry
    case 229: return U'\u2B0B';
    case 230: return U'\u2B0A';  // down-right arrow: short entry
    case 233: return U'\u21E7';  // heavy upward arrow
    case 234: return U'\u21E9';  // heavy downward arrow
    // Other codes keep their value, so they show as ordinary characters.
    default: return static_cast<char32_t>(code);
  }
}

namespace {
char32_t Cp1252(unsigned char b) {
  static const char16_t k80[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  // Windows-1252 differs from Latin-1 in this range only, so other bytes already are their code
  // points. 0x93 reads entry 19, U+201C; the five unassigned bytes map to themselves.
  if (b >= 0x80 && b < 0xA0) return k80[b - 0x80];
  return b;
}
}  // namespace

// Reads UTF-8 and falls back to Windows-1252 one byte at a time, so mixed text decodes as well and
// no input fails. The bytes C3 A9 give U+00E9, and so does a lone E9 at the end of the text,
// because the two bytes it announces are absent.
std::u32string DecodeText(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The leading bits give the length; 0 marks a byte that cannot start a sequence.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    bool ok = len > 0 && i + len <= s.size();
    char32_t cp = 0;
    if (ok) {
      cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
      for (int k = 1; k < len && ok; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) ok = false;
        cp = (cp << 6) | (c & 0x3F);
      }
      // Overlong forms and surrogates are not UTF-8: read those bytes as code page text.
      if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                 (cp >= 0xD800 && cp <= 0xDFFF)))
        ok = false;
    }
    if (ok) {
      out.push_back(cp);
      i += static_cast<size_t>(len);
    } else {
      out.push_back(Cp1252(b));
      // Just one byte is used up, so a valid sequence right behind a bad byte is still recognised.
      ++i;
    }
  }
  return out;
}

// The range picks one to four bytes, the first holding the top bits: U+20AC becomes E2 82 AC.
// Values are not checked for being valid code points.
std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// ---- line rasterisation ----

void RasterizeLine(int x1, int y1, int x2, int y2, int style, const std::function<void(int, int)>& plot,
                   int64_t phase) {
  raster::PatternLine(x1, y1, x2, y2, style, phase, plot);
}

// ---- the surface ----

Surface::Surface() = default;

std::optional<FontResolution> Surface::DevAlias(const std::string& name) const {
  // Asks this device which families it has, so the same name may resolve differently on another
  // surface.
  return FontAlias(name, [this](const std::string& f) { return DevHasFamily(f); });
}

// Depends on the device functions of the concrete surface, which the base constructor cannot
// reach, so it has to run once the device is ready.
void Surface::InitDeviceFont() {
  // The default face resolves on this device, as a name set later does.
  if (auto alias = DevAlias(font_.name)) font_.family = alias->family;
  UpdateFontPixels();
}

void Surface::SetScaleMode(int mode) {
  if (mode != vbUser && mode != vbTwips && mode != vbPixels) RaiseError(kErrInvalidProperty);
  if (mode == vbUser) {
    // Read while the old mode is still in force, so a user scale begins with the extent in use:
    // 200 pixels in pixel mode become a width of 200. Setting scaleMode_ first would return the
    // old stored value.
    scaleWidth_ = ScaleWidth();
    scaleHeight_ = ScaleHeight();
  } else {
    // Twips and pixels count from the top left corner.
    scaleLeft_ = scaleTop_ = 0;
  }
  scaleMode_ = mode;
}

// Twip and pixel extents are computed from the device size at each call and follow a resize; only
// a user scale is stored.
double Surface::ScaleWidth() const {
  switch (scaleMode_) {
    case vbUser: return scaleWidth_;
    case vbPixels: return DeviceWidth();
    default: return DeviceWidth() * TwipsPerPixelX();
  }
}
double Surface::ScaleHeight() const {
  switch (scaleMode_) {
    case vbUser: return scaleHeight_;
    case vbPixels: return DeviceHeight();
    default: return DeviceHeight() * TwipsPerPixelY();
  }
}

void Surface::SetScaleLeft(double v) {
  // Changing one value turns the scale into a user scale, and the others keep what they were in
  // the old mode.
  if (scaleMode_ != vbUser) SetScaleMode(vbUser);
  scaleLeft_ = v;
}
void Surface::SetScaleTop(double v) {
  if (scaleMode_ != vbUser) SetScaleMode(vbUser);
  scaleTop_ = v;
}
void Surface::SetScaleWidth(double v) {
  // A zero width would make PixelWidth zero, by which ToDeviceX divides. Negative values are
  // allowed and reverse the axis.
  if (v == 0 || !std::isfinite(v)) RaiseError(kErrInvalidProperty);
  if (scaleMode_ != vbUser) SetScaleMode(vbUser);
  scaleWidth_ = v;
}
void Surface::SetScaleHeight(double v) {
  if (v == 0 || !std::isfinite(v)) RaiseError(kErrInvalidProperty);
  if (scaleMode_ != vbUser) SetScaleMode(vbUser);
  scaleHeight_ = v;
}
// The corners may run backwards. Scale(0, 100, 200, 0) on a device 50 pixels high makes a pixel -2
// units high, so y grows upwards: 100 lands on row 0 and 0 on row 50.
void Surface::Scale(double x1, double y1, double x2, double y2) {
  if (x2 == x1 || y2 == y1) RaiseError(kErrInvalidProperty);
  scaleMode_ = vbUser;
  scaleLeft_ = x1;
  scaleTop_ = y1;
  scaleWidth_ = x2 - x1;
  scaleHeight_ = y2 - y1;
}

// Nothing to adjust: a user scale keeps its extent and is stretched over the new size, and the
// other modes read the size when asked.
void Surface::DeviceResized() {}

double Surface::PixelWidth() const {
  switch (scaleMode_) {
    // max guards against dividing by zero on a device without width. The result has the sign of
    // the scale.
    case vbUser: return scaleWidth_ / std::max(1, DeviceWidth());
    case vbPixels: return 1.0;
    default: return TwipsPerPixelX();
  }
}
double Surface::PixelHeight() const {
  switch (scaleMode_) {
    case vbUser: return scaleHeight_ / std::max(1, DeviceHeight());
    case vbPixels: return 1.0;
    default: return TwipsPerPixelY();
  }
}
// Not rounded; Px and Py add the rounding and raise an overflow error for values beyond an int.
double Surface::ToDeviceX(double x) const { return (x - scaleLeft_) / PixelWidth(); }
double Surface::ToDeviceY(double y) const { return (y - scaleTop_) / PixelHeight(); }
double Surface::FromDeviceX(double px) const { return scaleLeft_ + px * PixelWidth(); }
double Surface::FromDeviceY(double py) const { return scaleTop_ + py * PixelHeight(); }
// A snapshot for converting many points without repeated calls. It does not follow later changes
// of scale or size.
DeviceScale Surface::Device() const {
  DeviceScale d;
  d.left = scaleLeft_;
  d.top = scaleTop_;
  d.pixelW = PixelWidth();
  d.pixelH = PixelHeight();
  d.invW = 1.0 / d.pixelW;
  d.invH = 1.0 / d.pixelH;
  d.width = DeviceWidth();
  d.height = DeviceHeight();
  return d;
}
void Surface::NoteDrawing(const char* op) { Record(op, {}, {}, foreColor_); }
int Surface::Px(double x) const { return Round(ToDeviceX(x)); }
int Surface::Py(double y) const { return Round(ToDeviceY(y)); }

void Surface::SetBackColor(OleColor c) {
  backColor_ = c;
  // A new back colour clears the drawing and resets the current position.
  Cls();
}
void Surface::SetDrawWidth(int w) {
  if (w < 1 || w > 32767) RaiseError(kErrInvalidProperty);
  drawWidth_ = w;
}
void Surface::SetDrawStyle(int s) {
  if (s < 0 || s > 6) RaiseError(kErrInvalidProperty);
  drawStyle_ = s;
}
void Surface::SetDrawMode(int m) {
  if (m < 1 || m > 16) RaiseError(kErrInvalidProperty);
  drawMode_ = m;
}
void Surface::SetFillStyle(int s) {
  if (s < 0 || s > 7) RaiseError(kErrInvalidProperty);
  fillStyle_ = s;
}

bool Surface::TrySetFontName(const std::string& name) {
  // An alias wins over an installed font of that name. font_.name keeps the name asked for while
  // family is the one drawn with, and a refused name leaves the font as it was.
  if (auto alias = DevAlias(name)) {
    font_.name = name;
    font_.family = alias->family;
    font_.symbol = alias->symbol;
  } else if (!name.empty() && DevHasFamily(name)) {
    font_.name = name;
    font_.family = name;
    font_.symbol = false;
  } else {
    return false;
  }
  DevFontChanged();
  return true;
}
void Surface::SetFontName(const std::string& name) {
  if (!TrySetFontName(name)) RaiseError(kErrInvalidProperty);
}
void Surface::SetFontSize(double points) {
  // The negated comparison also refuses NaN.
  if (!(points > 0) || points > 2160) RaiseError(kErrInvalidProperty);
  font_.size = points;
  UpdateFontPixels();
}
void Surface::UpdateFontPixels() {
  const double dpi = DeviceDpi();
  // Fonts have whole pixel heights, and the size is set back to what that height means. At 96 dpi,
  // 8 points are 10.67 pixels, become 11, and the size then reads 8.25.
  fontPixels_ = std::max(1, Round(font_.size * dpi / 72.0));
  font_.size = fontPixels_ * 72.0 / dpi;
  DevFontChanged();
}
void Surface::SetFontBold(bool b) {
  font_.bold = b;
  DevFontChanged();
}
void Surface::SetFontItalic(bool b) {
  font_.italic = b;
  DevFontChanged();
}

std::u32string Surface::GlyphsOf(const std::string& text) const {
  std::u32string t = DecodeText(text);
  if (font_.symbol)
    for (auto& c : t)
      if (c < 256) c = SymbolFontGlyph(c);
  return t;
}

void Surface::Record(const char* op, std::vector<double> user, std::vector<int> device, OleColor color,
                     const std::string& text) {
  // Runs even when nobody records, so a drawing method has to call Record before it touches the
  // device.
  BeforeDraw();
  if (!onRecord) return;
  DrawRecord r;
  r.op = op;
  r.user = std::move(user);
  r.device = std::move(device);
  r.text = text;
  r.color = color;
  // The record holds the colour as given and as resolved now, since a system colour may change
  // later.
  r.rgb = ResolveColor(color);
  r.drawWidth = drawWidth_;
  r.drawStyle = drawStyle_;
  r.drawMode = drawMode_;
  r.fillStyle = fillStyle_;
  r.fillColor = fillColor_;
  r.font = font_;
  onRecord(r);
}

void Surface::DrawLineOrBox(double x1, double y1, double x2, double y2, OleColor color, LineKind kind) {
  // Converted before the current position moves, so an overflow error leaves the position
  // unchanged.
  const int a = Px(x1), b = Py(y1), c = Px(x2), d = Py(y2);
  const OleColor rgb = ResolveColor(color);
  currentX_ = x2;
  currentY_ = y2;
  const char* op = kind == LineKind::Line ? "Line" : kind == LineKind::Box ? "Box" : "BoxFill";
  Record(op, {x1, y1, x2, y2}, {a, b, c, d}, color);
  if (kind == LineKind::Line) {
    // Patterns exist for lines one pixel wide only; wider ones are drawn solid.
    if (drawStyle_ != vbInvisible) DevLine(a, b, c, d, rgb, drawWidth_, drawWidth_ > 1 ? vbSolid : drawStyle_, drawMode_);
    return;
  }
  // The corners may come in any order, so they are sorted for DevRect.
  const int l = std::min(a, c), r = std::max(a, c), t = std::min(b, d), bo = std::max(b, d);
  if (kind == LineKind::BoxFill) {
    // A filled box uses the line colour throughout and ignores the fill and draw styles.
    DevRect(l, t, r, bo, rgb, true, 1, drawMode_);
    return;
  }
  // The interior goes first so that the outline lies on top of it. With an invisible draw style
  // only the interior is painted.
  if (fillStyle_ != vbFSTransparent) DevRect(l, t, r, bo, ResolveColor(fillColor_), true, 1, drawMode_);
  if (drawStyle_ == vbInvisible) return;
  if (drawWidth_ > 1 || drawStyle_ == vbSolid) {
    DevRect(l, t, r, bo, rgb, false, drawWidth_, drawMode_);
  } else {
    // A styled outline: four styled edges around the box, corners included once.
    DevLine(l, t, r, t, rgb, 1, drawStyle_, drawMode_);
    DevLine(r, t, r, bo, rgb, 1, drawStyle_, drawMode_);
    DevLine(r, bo, l, bo, rgb, 1, drawStyle_, drawMode_);
    DevLine(l, bo, l, t, rgb, 1, drawStyle_, drawMode_);
  }
}

void Surface::Line(double x1, double y1, double x2, double y2, std::optional<OleColor> color, LineKind kind) {
  DrawLineOrBox(x1, y1, x2, y2, color.value_or(foreColor_), kind);
}
void Surface::LineTo(double x2, double y2, std::optional<OleColor> color, LineKind kind) {
  DrawLineOrBox(currentX_, currentY_, x2, y2, color.value_or(foreColor_), kind);
}

void Surface::PSet(double x, double y, std::optional<OleColor> color) {
  const OleColor c = color.value_or(foreColor_);
  const int a = Px(x), b = Py(y);
  currentX_ = x;
  currentY_ = y;
  Record("PSet", {x, y}, {a, b}, c);
  if (drawWidth_ <= 1) {
    DevPixel(a, b, ResolveColor(c), drawMode_);
  } else {
    // A wide point is a disc in one colour: a draw width of 5 gives a radius of 2.5 pixels.
    const double r = drawWidth_ / 2.0;
    DevEllipse(a, b, r, r, ResolveColor(c), 1, ResolveColor(c), drawMode_);
  }
}

void Surface::Circle(double x, double y, double radius, std::optional<OleColor> color) {
  const OleColor c = color.value_or(foreColor_);
  // abs because a reversed scale has a negative pixel width.
  const double rx = std::abs(radius / PixelWidth());
  const double ry = std::abs(radius / PixelWidth());  // a circle stays round: radius in x units
  currentX_ = x;
  currentY_ = y;
  Record("Circle", {x, y, radius}, {Px(x), Py(y), Round(rx)}, c);
  std::optional<OleColor> fill;
  if (fillStyle_ != vbFSTransparent) fill = ResolveColor(fillColor_);
  // The centre goes to the device unrounded; the whole numbers in the record are for the report
  // alone.
  DevEllipse(ToDeviceX(x), ToDeviceY(y), rx, ry, ResolveColor(c), drawWidth_, fill, drawMode_);
}

namespace {
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '\r' || ch == '\n') {
      lines.push_back(cur);
      cur.clear();
      // CR LF counts as one break. A break at the end leaves an empty last line, and empty text
      // gives one empty line, so printing "" still moves down a line.
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur.push_back(ch);
    }
  }
  lines.push_back(cur);
  return lines;
}
}  // namespace

// Each line is measured, recorded and drawn on its own.
void Surface::Print(const std::string& text, bool newline) {
  const auto lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::u32string glyphs = GlyphsOf(lines[i]);
    int w = 0, h = 0;
    DevMeasure(glyphs, w, h);
    const double dx = ToDeviceX(currentX_), dy = ToDeviceY(currentY_);
    Record("Print", {currentX_, currentY_}, {Round(dx), Round(dy), w, h}, foreColor_, lines[i]);
    DevText(dx, dy, glyphs, ResolveColor(foreColor_), ResolveColor(backColor_), drawMode_);
    if (i + 1 < lines.size() || newline) {
      // The next line starts at the left edge of the scale, not below the point where the text
      // began.
      currentX_ = scaleLeft_;
      // PixelHeight carries the sign of the scale, so the text runs down the device on a reversed
      // axis too.
      currentY_ += h * PixelHeight();
    } else {
      currentX_ += w * PixelWidth();
    }
  }
}

// The widest line counts, in user units; on a reversed scale the result is negative.
double Surface::TextWidth(const std::string& text) const {
  int best = 0;
  for (const auto& line : SplitLines(text)) {
    int w = 0, h = 0;
    DevMeasure(GlyphsOf(line), w, h);
    best = std::max(best, w);
  }
  return best * PixelWidth();
}

// The heights of all lines add up, empty ones included, in step with how far Print moves down.
double Surface::TextHeight(const std::string& text) const {
  int total = 0;
  for (const auto& line : SplitLines(text)) {
    int w = 0, h = 0;
    DevMeasure(GlyphsOf(line), w, h);
    total += h;
  }
  return total * PixelHeight();
}

void Surface::PaintPicture(const Picture& pic, double x, double y, std::optional<double> w, std::optional<double> h,
                           std::optional<double> srcX, std::optional<double> srcY, std::optional<double> srcW,
                           std::optional<double> srcH) {
  // Without a size, one picture pixel covers one device pixel.
  const double uw = w.value_or(pic.width * PixelWidth());
  const double uh = h.value_or(pic.height * PixelHeight());
  const int dx = Px(x), dy = Py(y);
  // The size is the distance between rounded edges, so pictures side by side neither overlap nor
  // leave a gap. In pixels, x 0.4 and width 10.4 cover 0 to 11, and the next one at 10.8 starts at
  // 11.
  const int dw = Px(x + uw) - dx, dh = Py(y + uh) - dy;
  const int sx = Round(srcX.value_or(0)), sy = Round(srcY.value_or(0));
  const int sw = Round(srcW.value_or(pic.width - sx)), sh = Round(srcH.value_or(pic.height - sy));
  Record("PaintPicture", {x, y, uw, uh, double(sx), double(sy), double(sw), double(sh)}, {dx, dy, dw, dh}, 0);
  // Nothing to draw is no error, though the call has been recorded; a source area reaching outside
  // the picture is one.
  if (pic.empty() || dw == 0 || dh == 0 || sw <= 0 || sh <= 0) return;
  if (sx < 0 || sy < 0 || sx + sw > pic.width || sy + sh > pic.height) RaiseError(kErrInvalidCall);
  DevPicture(pic, dx, dy, dw, dh, sx, sy, sw, sh);
}

void Surface::Cls() {
  Record("Cls", {}, {}, backColor_);
  DevClear(ResolveColor(backColor_));
  // The position becomes 0, 0 in user units, wherever the scale puts that point.
  currentX_ = 0;
  currentY_ = 0;
}

int64_t Surface::Point(double x, double y) const {
  const double dx = ToDeviceX(x), dy = ToDeviceY(y);
  // Px would raise an error for far-off points, whereas here they simply lie outside. The limit
  // keeps the casts below within an int, and NaN fails the comparison as well.
  if (!(std::abs(dx) < 1e9) || !(std::abs(dy) < 1e9)) return -1;
  // Rounds as DeviceRound does, so a point is read from the pixel PSet would draw it to.
  const int a = static_cast<int>(std::floor(dx + 0.5)), b = static_cast<int>(std::floor(dy + 0.5));
  if (a < 0 || b < 0 || a >= DeviceWidth() || b >= DeviceHeight()) return -1;
  return DevGetPixel(a, b);
}

}  // namespace vantaro
