#pragma once
// The classic picture-box drawing model: a user scale over a device of pixels, a current
// point, pen and fill state, fonts, lines, points, text and pictures. The state and the
// coordinate arithmetic live here; a backend only puts device pixels somewhere (an image,
// a printer page, a log). No toolkit types appear in this header.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantaro {

// A colour as the classic programs store it: red + 256 * green + 65536 * blue, or a system
// colour 0x80000000 | index, resolved only when something is drawn with it.
using OleColor = uint32_t;

constexpr OleColor RGB(int r, int g, int b) {
  return static_cast<OleColor>((r & 255) | ((g & 255) << 8) | ((b & 255) << 16));
}
constexpr int RedOf(OleColor c) { return static_cast<int>(c & 255); }
constexpr int GreenOf(OleColor c) { return static_cast<int>((c >> 8) & 255); }
constexpr int BlueOf(OleColor c) { return static_cast<int>((c >> 16) & 255); }

enum SystemColorIndex : int {
  COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_ACTIVECAPTION = 2, COLOR_INACTIVECAPTION = 3,
  COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6, COLOR_MENUTEXT = 7, COLOR_WINDOWTEXT = 8,
  COLOR_CAPTIONTEXT = 9, COLOR_ACTIVEBORDER = 10, COLOR_INACTIVEBORDER = 11, COLOR_APPWORKSPACE = 12,
  COLOR_HIGHLIGHT = 13, COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15, COLOR_BTNSHADOW = 16,
  COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18, COLOR_INACTIVECAPTIONTEXT = 19, COLOR_3DHILIGHT = 20,
  COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22, COLOR_INFOTEXT = 23, COLOR_INFOBK = 24,
};
constexpr OleColor SystemColor(int index) { return 0x80000000u | static_cast<OleColor>(index); }
inline constexpr OleColor vbButtonFace = SystemColor(COLOR_BTNFACE);
inline constexpr OleColor vbButtonShadow = SystemColor(COLOR_BTNSHADOW);
inline constexpr OleColor vb3DHighlight = SystemColor(COLOR_3DHILIGHT);
inline constexpr OleColor vb3DDKShadow = SystemColor(COLOR_3DDKSHADOW);
inline constexpr OleColor vb3DLight = SystemColor(COLOR_3DLIGHT);
inline constexpr OleColor vbWindowBackground = SystemColor(COLOR_WINDOW);
inline constexpr OleColor vbWindowText = SystemColor(COLOR_WINDOWTEXT);
inline constexpr OleColor vbButtonText = SystemColor(COLOR_BTNTEXT);
inline constexpr OleColor vbInactiveTitleBar = SystemColor(COLOR_INACTIVECAPTION);
inline constexpr OleColor vbTitleBarText = SystemColor(COLOR_CAPTIONTEXT);
inline constexpr OleColor vbBlack = 0x000000, vbWhite = 0xFFFFFF, vbRed = 0x0000FF, vbGreen = 0x00FF00,
                          vbBlue = 0xFF0000, vbYellow = 0x00FFFF, vbMagenta = 0xFF00FF, vbCyan = 0xFFFF00;

// The plain RGB value of a colour; system colours come from the current scheme, any other
// high byte is masked off.
OleColor ResolveColor(OleColor c);
// Changes one colour of the scheme (drawings made afterwards pick it up).
void SetSystemColor(int index, OleColor rgb);

enum ScaleModeConstants : int { vbUser = 0, vbTwips = 1, vbPixels = 3 };
enum DrawStyleConstants : int { vbSolid = 0, vbDash = 1, vbDot = 2, vbDashDot = 3, vbDashDotDot = 4, vbInvisible = 5 };
// The sixteen binary raster operations with their classic numbers.
enum DrawModeConstants : int {
  vbBlackness = 1, vbNotMergePen = 2, vbMaskNotPen = 3, vbNotCopyPen = 4, vbMaskPenNot = 5, vbInvert = 6,
  vbXorPen = 7, vbNotMaskPen = 8, vbMaskPen = 9, vbNotXorPen = 10, vbNop = 11, vbMergeNotPen = 12,
  vbCopyPen = 13, vbMergePenNot = 14, vbMergePen = 15, vbWhiteness = 16,
};
enum FillStyleConstants : int { vbFSSolid = 0, vbFSTransparent = 1 };
// Line variants: a plain line, a box outline ("B") and a filled box ("BF").
enum class LineKind { Line, Box, BoxFill };

// One raster operation on an RGB pixel (both 0x00BBGGRR).
OleColor ApplyRop2(int drawMode, OleColor dest, OleColor pen);

// A picture held in memory: width x height pixels, row-major 0x00BBGGRR.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  bool empty() const { return width <= 0 || height <= 0; }
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The font a surface draws with, as asked for, with the family it resolved to.
struct FontState {
  std::string name = "MS Sans Serif";  // as set by the program
  std::string family = "Liberation Sans";  // the installed family used
  bool symbol = false;                 // a symbol font: character codes map to glyphs
  double size = 8.25;                  // points, as reported back (whole device pixels)
  bool bold = false;
  bool italic = false;
  bool transparent = true;
};

// What a font name resolves to: an installed family, or an alias to one.
struct FontResolution {
  std::string family;
  bool symbol = false;
};
// Looks the name up in the alias table ("MS Sans Serif", "Arial", ... -> Liberation Sans,
// whose widths are those of the Windows faces; "Wingdings" -> symbol glyphs): the first of
// the alias's families that `installed` knows, else its last, DejaVu; nullopt when it is
// no alias.
std::optional<FontResolution> FontAlias(std::string_view name,
                                        const std::function<bool(const std::string&)>& installed);
// The Unicode code point drawn for a character code of the symbol font.
char32_t SymbolFontGlyph(unsigned code);
// Decodes text: UTF-8 where valid, any other byte taken as its Windows-1252 character
// (so Chr(183) and "\u00B7" both give the middle dot).
std::u32string DecodeText(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

// One drawing operation as a recording surface logs it.
struct DrawRecord {
  std::string op;               // "Line", "Box", "BoxFill", "PSet", "Print", "PaintPicture", "Cls", ...
  std::vector<double> user;     // coordinates as given, in the user scale
  std::vector<int> device;      // the same points in device pixels
  std::string text;             // Print: the text
  OleColor color = 0;           // colour as given (a system colour stays unresolved)
  OleColor rgb = 0;             // colour as drawn
  int drawWidth = 1;
  int drawStyle = vbSolid;
  int drawMode = vbCopyPen;
  int fillStyle = vbFSTransparent;
  OleColor fillColor = 0;
  FontState font;
};

// Device pixel of a device coordinate as a surface rounds it: the nearest pixel, halves
// towards +infinity; error 6 (overflow) for what is no number or lies beyond 32 bits.
int DeviceRound(double v);

// A surface's user scale over its device, for drawing many primitives without the surface's
// calls: X and Y round a user coordinate to its device pixel exactly as the surface does
// (the same arithmetic); FastX and FastY give the same pixel, dividing only for a coordinate
// within rounding distance of a pixel's edge.
struct DeviceScale {
  double left = 0, pixelW = 1, top = 0, pixelH = 1;
  int width = 0, height = 0;
  double invW = 1, invH = 1;

  int X(double x) const { return DeviceRound((x - left) / pixelW); }
  int Y(double y) const { return DeviceRound((y - top) / pixelH); }
  int FastX(double x) const { return Fast(x - left, invW, pixelW); }
  int FastY(double y) const { return Fast(y - top, invH, pixelH); }

 private:
  static int Fast(double a, double inv, double pixel) {
    const double q = a * inv;
    // The product differs from the quotient by a few units in its last place: far from a
    // half-way point both round to the same pixel.
    if (q > -536870912.0 && q < 536870912.0) {
      const double t = q + 0.5;
      int f = static_cast<int>(t);  // towards zero, then down for what lies below zero
      f -= t < f;
      const double frac = t - f;
      if (frac > 1e-6 && frac < 1 - 1e-6) return f;
    }
    return DeviceRound(a / pixel);
  }
};

class Surface {
 public:
  virtual ~Surface() = default;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // --- device size (pixels) ---
  virtual int DeviceWidth() const = 0;
  virtual int DeviceHeight() const = 0;
  // Twips per device pixel: 15 on the screen, 1440 / dpi on a printer.
  virtual double TwipsPerPixelX() const { return 15.0; }
  virtual double TwipsPerPixelY() const { return 15.0; }
  // Dots per inch of the device, for font sizes.
  double DeviceDpi() const { return 1440.0 / TwipsPerPixelY(); }

  // --- scale ---
  int ScaleMode() const { return scaleMode_; }
  void SetScaleMode(int mode);  // vbPixels or vbTwips reset the scale to the device
  double ScaleLeft() const { return scaleLeft_; }
  double ScaleTop() const { return scaleTop_; }
  double ScaleWidth() const;
  double ScaleHeight() const;
  void SetScaleLeft(double v);
  void SetScaleTop(double v);
  void SetScaleWidth(double v);   // error 380 for 0
  void SetScaleHeight(double v);  // error 380 for 0; negative makes y grow upwards
  // Scale (x1, y1)-(x2, y2): the top-left and bottom-right corners in user units.
  void Scale(double x1, double y1, double x2, double y2);
  void ScaleDefault() { SetScaleMode(scaleMode_ == vbUser ? vbTwips : scaleMode_); }
  // Device pixel of a user coordinate, and back.
  double ToDeviceX(double x) const;
  double ToDeviceY(double y) const;
  double FromDeviceX(double px) const;
  double FromDeviceY(double py) const;
  // Size of one device pixel in user units (signed with the scale).
  double PixelWidth() const;
  double PixelHeight() const;
  // The current scale over the device, for DeviceScale's exact rounding.
  DeviceScale Device() const;
  // Notes one drawing made without the surface's calls (a column painter's), as every
  // drawing operation is noted: op is the record's name.
  void NoteDrawing(const char* op);
  // Device size called after a resize: keeps a user scale, refreshes a pixel/twip scale.
  void DeviceResized();

  // --- state ---
  double CurrentX() const { return currentX_; }
  double CurrentY() const { return currentY_; }
  void SetCurrentX(double x) { currentX_ = x; }
  void SetCurrentY(double y) { currentY_ = y; }
  OleColor ForeColor() const { return foreColor_; }
  void SetForeColor(OleColor c) { foreColor_ = c; }
  OleColor BackColor() const { return backColor_; }
  // Setting the back colour clears the surface, as the classic picture box does.
  void SetBackColor(OleColor c);
  int DrawWidth() const { return drawWidth_; }
  void SetDrawWidth(int w);  // error 380 below 1
  int DrawStyle() const { return drawStyle_; }
  void SetDrawStyle(int s);  // error 380 outside 0..6
  int DrawMode() const { return drawMode_; }
  void SetDrawMode(int m);   // error 380 outside 1..16
  int FillStyle() const { return fillStyle_; }
  void SetFillStyle(int s);  // vbFSSolid or vbFSTransparent (hatches draw as solid)
  OleColor FillColor() const { return fillColor_; }
  void SetFillColor(OleColor c) { fillColor_ = c; }

  // --- font ---
  const FontState& Font() const { return font_; }
  std::string FontName() const { return font_.name; }
  // False (and the old font kept) for a name that is neither installed nor an alias.
  bool TrySetFontName(const std::string& name);
  // As TrySetFontName, raising error 380 on a refused name.
  void SetFontName(const std::string& name);
  double FontSize() const { return font_.size; }
  // The size used is whole device pixels; FontSize reports it back (8 -> 8.25 at 96 dpi).
  void SetFontSize(double points);
  bool FontBold() const { return font_.bold; }
  void SetFontBold(bool b);
  bool FontItalic() const { return font_.italic; }
  void SetFontItalic(bool b);
  bool FontTransparent() const { return font_.transparent; }
  void SetFontTransparent(bool b) { font_.transparent = b; }

  // --- drawing ---
  // Line (x1, y1)-(x2, y2): the end pixel of a plain line is left out, as GDI does; a box
  // covers both corners. Afterwards the current point is (x2, y2).
  void Line(double x1, double y1, double x2, double y2, std::optional<OleColor> color = {},
            LineKind kind = LineKind::Line);
  // Line -(x2, y2): from the current point.
  void LineTo(double x2, double y2, std::optional<OleColor> color = {}, LineKind kind = LineKind::Line);
  void PSet(double x, double y, std::optional<OleColor> color = {});
  // Circle at (x, y) with a radius in x units, outline in the colour (filled by FillStyle).
  void Circle(double x, double y, double radius, std::optional<OleColor> color = {});
  // Print text at the current point (top-left of the text cell). With newline the current
  // point goes to the start of the next line (CurrentX = ScaleLeft, CurrentY down one line
  // per line printed); without it, CurrentX moves past the text.
  void Print(const std::string& text, bool newline = true);
  // Width and height of a text in the current font, in user units, signed like the scale.
  double TextWidth(const std::string& text) const;
  double TextHeight(const std::string& text) const;
  // Paints a picture into (x, y, w, h) (user units; w, h omitted = the picture's own size)
  // from the source rectangle (picture pixels; omitted = the whole picture), stretched.
  void PaintPicture(const Picture& pic, double x, double y, std::optional<double> w = {},
                    std::optional<double> h = {}, std::optional<double> srcX = {},
                    std::optional<double> srcY = {}, std::optional<double> srcW = {},
                    std::optional<double> srcH = {});
  // Fills the surface with the back colour; the current point returns to (0, 0).
  void Cls();
  // The RGB colour at a point; -1 outside the surface or where the device cannot tell.
  int64_t Point(double x, double y) const;

  // Every operation, for a recording backend (and anyone else who listens).
  std::function<void(const DrawRecord&)> onRecord;

 protected:
  Surface();

  // --- what a backend implements, all in device pixels ---
  // Line from (x1, y1) towards (x2, y2), end pixel excluded, width w (1 = cosmetic), style.
  virtual void DevLine(int x1, int y1, int x2, int y2, OleColor rgb, int width, int style, int mode) = 0;
  // Rectangle with both corners inside (x1 <= x2, y1 <= y2): filled or an outline.
  virtual void DevRect(int x1, int y1, int x2, int y2, OleColor rgb, bool fill, int width, int mode) = 0;
  virtual void DevPixel(int x, int y, OleColor rgb, int mode) = 0;
  virtual void DevEllipse(double cx, double cy, double rx, double ry, OleColor rgb, int width,
                          std::optional<OleColor> fill, int mode) = 0;
  // Text with the cell's top-left corner at (x, y); back filled when not transparent.
  virtual void DevText(double x, double y, const std::u32string& text, OleColor rgb, OleColor back, int mode) = 0;
  // Text extent in device pixels of one line in the current font.
  virtual void DevMeasure(const std::u32string& text, int& width, int& height) const = 0;
  virtual void DevPicture(const Picture& pic, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) = 0;
  virtual void DevClear(OleColor rgb) = 0;
  virtual int64_t DevGetPixel(int x, int y) const = 0;
  // Is a family installed on this device?
  virtual bool DevHasFamily(const std::string& family) const = 0;
  // The font changed (resolved family, pixel size, bold, italic).
  virtual void DevFontChanged() {}
  // Called once at the start of every drawing operation (a picture box notes the change).
  virtual void BeforeDraw() {}
  int FontPixelSize() const { return fontPixels_; }
  // A backend calls this once its device exists, so the default font fits its resolution.
  void InitDeviceFont();
  // The text as glyphs to draw: symbol codes mapped when the font is a symbol font.
  std::u32string GlyphsOf(const std::string& text) const;

 private:
  // The alias of a name, resolved to the families this device has.
  std::optional<FontResolution> DevAlias(const std::string& name) const;
  void Record(const char* op, std::vector<double> user, std::vector<int> device, OleColor color,
              const std::string& text = "");
  void DrawLineOrBox(double x1, double y1, double x2, double y2, OleColor color, LineKind kind);
  void UpdateFontPixels();
  int Px(double x) const;
  int Py(double y) const;

  int scaleMode_ = vbTwips;
  double scaleLeft_ = 0, scaleTop_ = 0;
  double scaleWidth_ = 0, scaleHeight_ = 0;  // user units (for vbUser); else derived
  double currentX_ = 0, currentY_ = 0;
  OleColor foreColor_ = vbButtonText;
  OleColor backColor_ = vbButtonFace;
  int drawWidth_ = 1;
  int drawStyle_ = vbSolid;
  int drawMode_ = vbCopyPen;
  int fillStyle_ = vbFSTransparent;
  OleColor fillColor_ = 0;
  FontState font_;
  int fontPixels_ = 11;
};

// Rasterises a 1-pixel line from (x1, y1) to (x2, y2) without its end pixel, with the dash
// pattern of a style (solid, dash, dot, dash-dot, dash-dot-dot) started `phase` pixels in,
// calling plot for each pixel.
void RasterizeLine(int x1, int y1, int x2, int y2, int style, const std::function<void(int, int)>& plot,
                   int64_t phase = 0);

}  // namespace vantaro
