/*
 * Checks the drawing rules of a pixel surface: which pixels a shape lights, how user units map to
 * pixels, and how fonts, text bytes and colours resolve. Tests draw on a fresh Canvas and then
 * look at the pixels or at the recorded operations, which keep user and device coordinates,
 * colours and drawing state. The system colour table is shared between surfaces, so the test that
 * changes it puts the old value back.
 */
#include <gtest/gtest.h>

#include "common/vb_error.h"
#include "platform/pixel_surface.h"

using namespace vantaro;

namespace {
// A small white pixel canvas.
struct Canvas : RecordingSurface {
  // Clearing the records last means records()[0] is the first thing a test draws, whatever the
  // set-up calls leave behind.
  Canvas(int w = 20, int h = 10) : RecordingSurface(w, h) {
    SetScaleMode(vbPixels);
    SetBackColor(vbWhite);
    ClearRecords();
  }
};
}  // namespace

TEST(Surface, PlainLineLeavesOutItsEndPixel) {
  struct Case {
    int x1, y1, x2, y2, lit;
  };
  // The lit count is the larger of the x and y distances: (1,1) to (6,6) lights 5 pixels, and a
  // line of no length lights none. The last case runs right to left and lights x 9 down to 3.
  const Case cases[] = {{2, 3, 9, 3, 7}, {4, 1, 4, 8, 7}, {1, 1, 6, 6, 5}, {5, 5, 5, 5, 0}, {9, 3, 2, 3, 7}};
  for (const auto& c : cases) {
    Canvas s;
    s.Line(c.x1, c.y1, c.x2, c.y2, vbBlack);
    EXPECT_EQ(s.CountPixels(vbBlack), c.lit) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    // With no length the start is also the unlit end, so the two pixel checks would contradict
    // each other.
    if (c.lit) {
      EXPECT_EQ(s.PixelAt(c.x1, c.y1), vbBlack);
      EXPECT_EQ(s.PixelAt(c.x2, c.y2), vbWhite);
    }
    // The current point moves to the end although that pixel stays unlit, so a continued line
    // starts there without a gap.
    EXPECT_EQ(s.CurrentX(), c.x2);
    EXPECT_EQ(s.CurrentY(), c.y2);
  }
}

TEST(Surface, BoxesCoverBothCorners) {
  Canvas s;
  // The corners come in reverse order and must give the same box: x 2 to 7 by y 2 to 6.
  s.Line(7, 6, 2, 2, vbRed, LineKind::BoxFill);
  EXPECT_EQ(s.CountPixels(vbRed), 6 * 5);
  EXPECT_EQ(s.PixelAt(2, 2), vbRed);
  EXPECT_EQ(s.PixelAt(7, 6), vbRed);
  Canvas o;
  o.SetFillStyle(vbFSSolid);
  o.SetFillColor(vbBlue);
  o.Line(2, 2, 7, 6, vbRed, LineKind::Box);
  // Two full rows of 6 and two columns of the 3 rows between them make 18 red pixels, leaving x 3
  // to 6 by y 3 to 5 for the fill.
  EXPECT_EQ(o.CountPixels(vbRed), 2 * 6 + 2 * 3);  // outline
  EXPECT_EQ(o.CountPixels(vbBlue), 4 * 3);         // interior filled by FillStyle
}

TEST(Surface, XorTwiceRestoresAndAndMasks) {
  Canvas s;
  s.Line(0, 0, 19, 9, RGB(10, 200, 30), LineKind::BoxFill);
  s.SetDrawMode(vbXorPen);
  s.SetDrawWidth(3);
  // XOR with white inverts each channel, so 10 becomes 245 and a second identical stroke makes it
  // 10 again. The undo works only if both strokes touch exactly the same pixels.
  s.Line(1, 1, 18, 8, vbWhite);
  s.PSet(5, 5, vbWhite);
  EXPECT_LT(s.CountPixels(RGB(10, 200, 30)), 200);
  s.PSet(5, 5, vbWhite);
  s.Line(1, 1, 18, 8, vbWhite);
  EXPECT_EQ(s.CountPixels(RGB(10, 200, 30)), 200);
  s.SetDrawMode(vbMaskPen);
  s.SetDrawWidth(1);
  // The mask pen ANDs channel by channel: (10, 200, 30) with (255, 0, 255) keeps red and blue and
  // clears green.
  s.PSet(0, 0, RGB(255, 0, 255));
  EXPECT_EQ(s.PixelAt(0, 0), RGB(10, 0, 30));
  EXPECT_THROW(s.SetDrawMode(17), VbError);
}

TEST(Surface, UserScaleWithNegativeHeight) {
  Canvas s(100, 50);
  s.SetScaleLeft(10);
  s.SetScaleWidth(20);   // x 10..30 over 100 pixels
  s.SetScaleTop(500);
  s.SetScaleHeight(-100);  // y 500 at the top, 400 at the bottom
  // Setting the scale's edges or extents one by one switches the mode to vbUser.
  EXPECT_EQ(s.ScaleMode(), vbUser);
  // x maps to (20 - 10) * 100 / 20 = 50 and y to (450 - 500) * 50 / -100 = 25.
  s.PSet(20, 450, vbBlack);
  ASSERT_EQ(s.records().size(), 1u);
  EXPECT_EQ(s.records()[0].device, (std::vector<int>{50, 25}));
  EXPECT_EQ(s.PixelAt(50, 25), vbBlack);
  EXPECT_EQ(s.Point(20, 450), vbBlack);
  // x 5 is left of the scale's edge at 10, off the surface, where Point gives -1 instead of a
  // colour.
  EXPECT_EQ(s.Point(5, 450), -1);
  // Text height is signed like the scale: downwards on the screen is negative here.
  const double th = s.TextHeight("Ag");
  EXPECT_LT(th, 0);
  EXPECT_DOUBLE_EQ(th, -13 * 2.0);  // 11-pixel font: 13-pixel line, 2 units a pixel
  EXPECT_GT(s.TextWidth("Ag"), 0);
  s.SetCurrentX(12);
  s.SetCurrentY(490);
  s.Print("one");
  // Print ends the line: y moves by the signed height, 490 - 26 = 464, and x returns to the
  // scale's left edge at 10, not to the 12 where the text began.
  EXPECT_DOUBLE_EQ(s.CurrentY(), 490 + th);
  EXPECT_DOUBLE_EQ(s.CurrentX(), 10);
  // A height of zero would leave no way to turn units into pixels.
  EXPECT_THROW(s.SetScaleHeight(0), VbError);
  // Choosing a fixed mode discards the user scale, origin included.
  s.SetScaleMode(vbPixels);
  EXPECT_EQ(s.ScaleHeight(), 50);
  EXPECT_EQ(s.ScaleTop(), 0);
}

TEST(Surface, TwipsScaleIsFifteenPerPixel) {
  Canvas s(40, 30);
  s.SetScaleMode(vbTwips);
  EXPECT_EQ(s.ScaleWidth(), 600);
  s.Line(0, 0, 300, 0, vbBlack);
  EXPECT_EQ(s.records().back().device, (std::vector<int>{0, 0, 20, 0}));
  EXPECT_EQ(s.CountPixels(vbBlack), 20);
}

TEST(Surface, FontsAliasesSizesAndRefusedNames) {
  Canvas s;
  EXPECT_EQ(s.FontName(), "MS Sans Serif");
  // 8 points at 96 dpi is 10.67 pixels, rounded to 11, which reads back as 8.25; 12 points is
  // exactly 16 pixels and reads back unchanged.
  s.SetFontSize(8);
  EXPECT_DOUBLE_EQ(s.FontSize(), 8.25);  // whole pixels: 11 px at 96 dpi
  s.SetFontSize(12);
  EXPECT_DOUBLE_EQ(s.FontSize(), 12);
  EXPECT_EQ(s.Font().family, "Liberation Sans");  // the default face resolves as a set one does
  // FontName keeps the name that was asked for, while Font().family holds the installed face that
  // stands in for it.
  EXPECT_TRUE(s.TrySetFontName("Arial"));
  EXPECT_EQ(s.Font().family, "Liberation Sans");
  // Where the faces of the Windows widths are missing, the wider DejaVu ones stand in.
  const auto onlyDejaVu = [](const std::string& f) { return f.rfind("DejaVu", 0) == 0; };
  // The predicate says which families count as installed, so the choice of substitute is tested
  // independently of the machine's fonts.
  EXPECT_EQ(FontAlias("ms sans serif", onlyDejaVu)->family, "DejaVu Sans");
  EXPECT_EQ(FontAlias("Times New Roman", onlyDejaVu)->family, "DejaVu Serif");
  EXPECT_EQ(FontAlias("Times New Roman", [](const std::string&) { return true; })->family, "Liberation Serif");
  EXPECT_FALSE(FontAlias("DejaVu Sans", onlyDejaVu).has_value());
  EXPECT_FALSE(s.TrySetFontName("No Such Font 42"));
  EXPECT_EQ(s.FontName(), "Arial");
  EXPECT_THROW(s.SetFontName("Nope"), VbError);
  EXPECT_EQ(s.FontName(), "Arial");
  // Names match without regard to case.
  EXPECT_TRUE(s.TrySetFontName("dejavu serif"));
  EXPECT_TRUE(s.TrySetFontName("WingDings"));
  EXPECT_TRUE(s.Font().symbol);
  s.SetFontBold(true);
  s.Print(std::string(1, char(217)), false);
  EXPECT_EQ(s.records().back().font.name, "WingDings");
  EXPECT_TRUE(s.records().back().font.bold);
  EXPECT_EQ(SymbolFontGlyph(217), U'\u25B2');
  EXPECT_EQ(SymbolFontGlyph(120), U'\u2327');
}

TEST(Surface, TextDecodingAcceptsUtf8AndCodePageBytes) {
  // The literal is split because b is a hex digit and would otherwise be read as part of the \xB7
  // escape.
  EXPECT_EQ(DecodeText("a\xB7" "b"), U"a\u00B7b");   // a lone byte is Windows-1252
  EXPECT_EQ(DecodeText("a\xC2\xB7" "b"), U"a\u00B7b");  // the same as UTF-8
  EXPECT_EQ(DecodeText("\x80"), U"\u20AC");
  EXPECT_EQ(EncodeUtf8(U"\u00B7x"), "\xC2\xB7x");
}

TEST(Surface, SystemColoursResolveWhenDrawn) {
  Canvas s;
  s.SetForeColor(vbButtonShadow);
  // PSet without a colour uses ForeColor. The record keeps both the symbolic colour and the RGB it
  // stood for at that moment, so the later change must not alter it.
  s.PSet(1, 1);
  SetSystemColor(COLOR_BTNSHADOW, RGB(1, 2, 3));
  s.PSet(2, 1);
  EXPECT_EQ(s.records()[0].color, vbButtonShadow);
  EXPECT_EQ(s.records()[0].rgb, RGB(128, 128, 128));
  EXPECT_EQ(s.PixelAt(2, 1), RGB(1, 2, 3));
  // Restores the shared table for the tests that follow.
  SetSystemColor(COLOR_BTNSHADOW, RGB(128, 128, 128));
}

TEST(Surface, ContinuedLinesAndRecordsCarryState) {
  Canvas s;
  s.SetDrawStyle(vbDot);
  s.SetCurrentX(1);
  s.SetCurrentY(1);
  // LineTo starts at the current point, so the second call continues from (13, 1).
  s.LineTo(13, 1, vbBlack);
  s.LineTo(13, 8, vbBlack);
  ASSERT_EQ(s.records().size(), 2u);
  EXPECT_EQ(s.records()[1].user, (std::vector<double>{13, 1, 13, 8}));
  EXPECT_EQ(s.records()[1].drawStyle, vbDot);
  // Dots: three on, three off.
  EXPECT_EQ(s.PixelAt(1, 1), vbBlack);
  EXPECT_EQ(s.PixelAt(3, 1), vbBlack);
  EXPECT_EQ(s.PixelAt(4, 1), vbWhite);
  // The pattern repeats every six pixels from the start at x 1: 1 to 3 lit, 4 to 6 left out, 7 lit
  // again.
  EXPECT_EQ(s.PixelAt(7, 1), vbBlack);
}

TEST(Surface, PaintPictureCopiesTheSourceBandStretched) {
  // Pixels are stored row by row: rows 0 and 1 are red, rows 2 and 3 blue.
  Picture pic{2, 4, {vbRed, vbRed, vbRed, vbRed, vbBlue, vbBlue, vbBlue, vbBlue}};
  Canvas s;
  s.PaintPicture(pic, 0, 0, 10.0, 10.0, 0.0, 2.0, 2.0, 2.0);  // the lower, blue half
  EXPECT_EQ(s.CountPixels(vbBlue), 100);
  EXPECT_EQ(s.CountPixels(vbRed), 0);
  // Two rows from row 3 would run past the picture's four, so the call is refused rather than
  // clipped.
  EXPECT_THROW(s.PaintPicture(pic, 0, 0, 4.0, 4.0, 0.0, 3.0, 2.0, 2.0), VbError);
  s.PaintPicture(Picture{}, 0, 0);  // an empty picture paints nothing
  // Changing the background colour clears the whole surface, so the blue square goes as well.
  s.SetBackColor(vbGreen);
  EXPECT_EQ(s.CountPixels(vbGreen), 200);
  EXPECT_EQ(s.Point(3, 3), vbGreen);
}

TEST(Surface, CirclesOutlineAndFill) {
  Canvas s(40, 40);
  s.Circle(20, 20, 10, vbBlack);
  const int ring = s.CountPixels(vbBlack);
  EXPECT_GT(ring, 40);
  EXPECT_EQ(s.PixelAt(20, 20), vbWhite);  // transparent fill by default
  s.SetFillStyle(vbFSSolid);
  s.SetFillColor(vbRed);
  s.Circle(20, 20, 10, vbBlack);
  EXPECT_EQ(s.PixelAt(20, 20), vbRed);
  // The fill must stay inside the ring: an equal count shows it covered none of the outline.
  EXPECT_EQ(s.CountPixels(vbBlack), ring);
  EXPECT_EQ(s.records().back().op, "Circle");
}

TEST(Surface, HugeLinesAndPicturesCostOnlyTheDevice) {
  Canvas s(20, 10);
  s.Line(-1000000000, 5, 1000000000, 5, vbBlack);  // would take seconds pixel by pixel
  EXPECT_EQ(s.CountPixels(vbBlack), 20);
  s.Line(-1000000000, -1000000000, 1000000000, 1000000000, vbRed);
  // The diagonal crosses ten rows of the canvas; the lower bound allows for rounding where the
  // line is clipped.
  EXPECT_GT(s.CountPixels(vbRed), 5);
  EXPECT_THROW(s.Line(0, 0, 1e12, 0), VbError);  // beyond 32 bits: overflow, as the classic
  Picture pic{1, 1, {vbBlue}};
  // One pixel stretched from -500 million to +500 million on both axes covers all 20 x 10 device
  // pixels.
  s.PaintPicture(pic, -500000000, -500000000, 1000000000.0, 1000000000.0);
  EXPECT_EQ(s.CountPixels(vbBlue), 200);
  s.Circle(10, 5, 2000000000, vbGreen);  // a ring far outside: nothing to see, no overflow
  EXPECT_EQ(s.CountPixels(vbGreen), 0);
  // A dotted line keeps its pattern where it is cut.
  Canvas d(30, 3);
  d.SetDrawStyle(vbDot);
  d.Line(-1000000004, 1, 1000000000, 1, vbBlack);  // the same phase as from -2: 10^9 + 2 is a whole number of periods
  Canvas e(30, 3);
  e.SetDrawStyle(vbDot);
  // The reference starts two pixels off the left edge, so x 0 is the last pixel of a lit run and 1
  // to 3 are blank.
  e.Line(-2, 1, 30, 1, vbBlack);
  for (int x = 0; x < 30; ++x) EXPECT_EQ(d.PixelAt(x, 1), e.PixelAt(x, 1)) << x;
}
