/*
 * Paints the six tool-bar button pictures from lines, boxes and circles, and the tool bar's edge
 * lines in system colours. DrawButtonPicture clears the button, wraps it in a Pen and hands that
 * to the drawing function its index selects. The pictures count in pixels and Pen multiplies by 15
 * to reach twips, while DrawEdge passes its coordinates on as they come.
 */
#include "shell/button_art.h"

namespace vantaro::shell {

namespace {
// The bytes run blue, green, red from the high end: 0x0000C0 is a pure red of 192 and 0x800000 a
// pure blue of 128.
constexpr OleColor kInk = 0x000000, kWhite = 0xFFFFFF, kGrey = 0x808080, kLight = 0xC0C0C0;
constexpr OleColor kYellow = 0x00D7FF, kDarkYellow = 0x0080C0, kBlue = 0x800000, kGreen = 0x008000,
                   kRed = 0x0000C0, kNavy = 0x400000;

// Pixel helpers: the button keeps twips, the pictures are laid out in pixels.
struct Pen {
  Surface& s;
  void Line(int x1, int y1, int x2, int y2, OleColor c) {
    s.Line(x1 * 15.0, y1 * 15.0, x2 * 15.0, y2 * 15.0, c);
    // Sets the end point by itself, so a line whose two ends are equal still leaves a dot; ZoomBox
    // builds its dotted frame from such lines.
    s.PSet(x2 * 15.0, y2 * 15.0, c);
  }
  void Box(int x1, int y1, int x2, int y2, OleColor c) { s.Line(x1 * 15.0, y1 * 15.0, x2 * 15.0, y2 * 15.0, c, LineKind::Box); }
  void Fill(int x1, int y1, int x2, int y2, OleColor c) {
    s.Line(x1 * 15.0, y1 * 15.0, x2 * 15.0, y2 * 15.0, c, LineKind::BoxFill);
  }
};

void Open(Pen& p) {
  p.Fill(3, 6, 19, 17, kYellow);
  p.Box(3, 6, 19, 17, kDarkYellow);
  p.Fill(3, 4, 9, 6, kYellow);
  p.Box(3, 4, 9, 6, kDarkYellow);
  p.Fill(6, 9, 21, 17, 0x40E0FF);
  p.Line(6, 9, 21, 9, kDarkYellow);
  p.Line(21, 9, 19, 17, kDarkYellow);
  p.Line(6, 9, 3, 17, kDarkYellow);
}

void Print(Pen& p) {
  p.Fill(7, 3, 16, 9, kWhite);
  p.Box(7, 3, 16, 9, kInk);
  p.Fill(3, 9, 20, 15, kLight);
  p.Box(3, 9, 20, 15, kInk);
  p.Line(5, 11, 6, 11, kGreen);
  p.Fill(7, 13, 16, 18, kWhite);
  p.Box(7, 13, 16, 18, kInk);
  p.Line(9, 15, 14, 15, kGrey);
}

void DataWindow(Pen& p) {
  p.Fill(4, 2, 18, 18, kWhite);
  p.Box(4, 2, 18, 18, kInk);
  p.Fill(5, 3, 17, 5, kNavy);
  for (int y = 7; y <= 16; y += 3) {
    p.Line(6, y, 9, y, kGrey);
    p.Line(11, y, 16, y, kBlue);
  }
}

void ZoomBox(Pen& p) {
  for (int x = 2; x <= 14; x += 2) {
    p.Line(x, 3, x, 3, kInk);
    p.Line(x, 13, x, 13, kInk);
  }
  for (int y = 3; y <= 13; y += 2) {
    p.Line(2, y, 2, y, kInk);
    p.Line(14, y, 14, y, kInk);
  }
  // Circle takes twips directly, so the factor 15 is written out. The handle starts 3 right and 3
  // down of the centre, about 4.2 pixels away and so just outside the radius of 4.
  p.s.Circle(13 * 15.0, 10 * 15.0, 4 * 15.0, kBlue);
  p.Line(16, 13, 20, 17, kInk);
  p.Line(17, 13, 21, 17, kInk);
}

void CrossHairs(Pen& p) {
  p.Line(11, 1, 11, 19, kInk);
  p.Line(2, 10, 20, 10, kInk);
  p.s.Circle(11 * 15.0, 10 * 15.0, 5 * 15.0, kRed);
}

void BrokerWindow(Pen& p) {
  p.Fill(5, 2, 17, 18, kWhite);
  p.Box(5, 2, 17, 18, kInk);
  p.Line(7, 5, 15, 5, kGreen);
  p.Line(7, 8, 13, 8, kInk);
  p.Line(7, 11, 15, 11, kRed);
  p.Line(7, 14, 12, 14, kInk);
}
}  // namespace

void DrawEdge(Surface& s, const EdgeLine& l) {
  OleColor c = vbButtonFace;
  if (l.color == EdgeColor::Highlight) c = vb3DHighlight;
  if (l.color == EdgeColor::Shadow) c = vbButtonShadow;
  s.Line(l.x1, l.y1, l.x2, l.y2, c);
}

void DrawButtonPicture(PictureBox& b, int index) {
  // Clearing first means an index outside 1 to 6 leaves an empty button, not the previous picture.
  b.Cls();
  Pen p{b};
  switch (index) {
    case 1: Open(p); break;
    case 2: Print(p); break;
    case 3: DataWindow(p); break;
    case 4: ZoomBox(p); break;
    case 5: CrossHairs(p); break;
    case 6: BrokerWindow(p); break;
    default: break;
  }
}

}  // namespace vantaro::shell
