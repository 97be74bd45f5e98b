/*
 * Draws on in-memory raster surfaces, prints a short job to a PDF, and exercises the clipboard,
 * the printer catalogue and the picture loader. The surface tests draw in pixel or user units and
 * then read back single pixels, colour counts or whole snapshots. The clipboard and the current
 * printer outlive a single call, so those tests set them before reading them. Files go to the temp
 * folder under names holding the process id, which keeps parallel runs apart.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/files.h"
#include "common/vb_error.h"
#include "platform/printer.h"
#include "platform/raster_surface.h"

using namespace vantaro;

namespace {
// With the pixel scale set, user coordinates and device pixels are the same numbers, so a test can
// draw at (3, 4) and probe PixelAt(3, 4).
struct Screen : RasterSurface {
  Screen(int w = 30, int h = 20) : RasterSurface(w, h) {
    SetScaleMode(vbPixels);
    SetBackColor(vbWhite);
  }
  // Compares exact colours, so a blended shade at the edge of a shape is not counted.
  int Count(OleColor c) const {
    int n = 0;
    for (int y = 0; y < DeviceHeight(); ++y)
      for (int x = 0; x < DeviceWidth(); ++x) n += PixelAt(x, y) == c;
    return n;
  }
};
}  // namespace

TEST(RasterSurface, LineEndPixelBoxAndXor) {
  Screen s;
  s.Line(3, 4, 10, 4, vbBlack);
  EXPECT_EQ(s.PixelAt(3, 4), vbBlack);
  EXPECT_EQ(s.PixelAt(9, 4), vbBlack);
  // A plain line stops short of its end point: x 3 to 9 is black and x 10 keeps the background.
  EXPECT_EQ(s.PixelAt(10, 4), vbWhite);
  s.Line(12, 10, 15, 12, vbRed, LineKind::BoxFill);
  // A filled box includes both corners: columns 12 to 15 by rows 10 to 12.
  EXPECT_EQ(s.Count(vbRed), 4 * 3);
  const Picture before = s.ToPicture();
  s.SetDrawMode(vbXorPen);
  s.Line(0, 0, 29, 19, vbWhite);
  s.SetFontTransparent(true);
  s.Print("Xor");
  EXPECT_NE(s.ToPicture().pixels, before.pixels);
  s.SetCurrentX(0);
  s.SetCurrentY(19);
  s.Line(0, 0, 29, 19, vbWhite);
  s.SetCurrentX(0);
  s.SetCurrentY(0);
  s.Print("Xor");
  EXPECT_EQ(s.ToPicture().pixels, before.pixels);
}

TEST(RasterSurface, TextMetricsAndFonts) {
  Screen s(100, 100);
  s.Scale(0, 1000, 100, 0);  // y grows upwards
  const double h = s.TextHeight("Ag");
  EXPECT_LT(h, 0);
  EXPECT_GT(s.TextWidth("Ag"), 0);
  s.SetFontName("MS Sans Serif");
  // A refused name must leave the font chosen before it in place.
  EXPECT_FALSE(s.TrySetFontName("Surely Not Installed"));
  EXPECT_EQ(s.FontName(), "MS Sans Serif");
  s.SetFontSize(20);
  EXPECT_LT(s.TextHeight("Ag"), h);  // bigger font, more negative
  EXPECT_TRUE(FontFamilyInstalled("DejaVu Sans"));
  s.SetFontName("Wingdings");
  EXPECT_GT(s.TextWidth(std::string(1, char(217))), 0);
  s.SetForeColor(vbBlack);
  s.SetCurrentX(10);
  // y 900 lies 100 units below the top at 1000; with 10 units a pixel the text starts at device
  // pixel (10, 10).
  s.SetCurrentY(900);
  s.Print(std::string(1, char(217)));
  const Picture p = s.ToPicture();
  int black = 0;
  for (auto px : p.pixels) black += px == vbBlack;
  // The bound is loose because the number of fully black pixels depends on the installed symbol
  // face.
  EXPECT_GT(black, 10);
}

TEST(RasterSurface, ResizeKeepsPixels) {
  Screen s(10, 10);
  s.PSet(2, 2, vbRed);
  // Grows the width and cuts the height at once: (2, 2) lies inside both sizes and survives, while
  // (15, 2) is new and takes the background colour.
  s.Resize(20, 5);
  EXPECT_EQ(s.PixelAt(2, 2), vbRed);
  EXPECT_EQ(s.ScaleWidth(), 20);
  EXPECT_EQ(s.PixelAt(15, 2), vbWhite);
}

TEST(PrinterSurface, PdfPrinterWritesAFile) {
  const auto file = std::filesystem::temp_directory_path() / ("vantaro_print_" + std::to_string(::getpid()) + ".pdf");
  PrintJob job;
  job.pdfPath = file.string();
  job.orientation = vbPRORLandscape;
  {
    // The inner scope destroys the printer before the file is measured and removed.
    PrinterSurface p(job);
    EXPECT_GT(p.ScaleWidth(), p.ScaleHeight());  // landscape, in twips
    // An inch is 1440 twips, so 600 dots an inch makes 2.4 twips a pixel.
    EXPECT_NEAR(p.TwipsPerPixelX(), 1440.0 / 600, 1e-9);
    p.SetFontName("Arial");
    p.SetFontSize(10);
    // The tolerance leaves room for rounding to whole pixels: 83 pixels at 600 dots an inch is
    // 9.96 points.
    EXPECT_NEAR(p.FontSize(), 10, 0.1);
    p.Print("Vantaro");
    p.Line(0, 0, 1440, 1440);
    p.Line(100, 100, 500, 500, vbRed, LineKind::BoxFill);
    p.NewPage();
    p.Print("Page 2");
    p.EndDoc();
  }
  EXPECT_GT(FileLen(file.string()), 500);
  std::filesystem::remove(file);
  const auto list = Printers();
  ASSERT_FALSE(list.empty());
  // The PDF printer is expected last, so the check does not depend on which other printers the
  // machine has.
  EXPECT_EQ(list.back().deviceName, kPdfPrinterName);
  EXPECT_TRUE(list.back().isPdf);
}

#include "platform/system.h"

TEST(System, ClipboardHoldsTextAndRtf) {
  ClipboardSetTextAndRtf("Buy 100", "{\\rtf1 Buy 100}");
  EXPECT_EQ(ClipboardGetText(), "Buy 100");
  EXPECT_EQ(ClipboardGetRtf(), "{\\rtf1 Buy 100}");
  // Setting plain text alone must also drop the RTF left by the previous call.
  ClipboardSetText("plain");
  EXPECT_EQ(ClipboardGetText(), "plain");
  EXPECT_EQ(ClipboardGetRtf(), "");
  Beep();
}

TEST(PrinterCatalogue, CurrentPrinterAndPictureFiles) {
  EXPECT_FALSE(SetCurrentPrinter("No Such Printer"));
  ASSERT_TRUE(SetCurrentPrinter("vantaro pdf"));
  EXPECT_EQ(CurrentPrinter().deviceName, kPdfPrinterName);
  EXPECT_FALSE(CurrentPrinter().driverName.empty());
  SetCurrentPrinterOrientation(vbPRORLandscape);
  EXPECT_EQ(CurrentPrintJob().orientation, vbPRORLandscape);
  EXPECT_EQ(CurrentPrintJob().deviceName, kPdfPrinterName);
  EXPECT_THROW(SetCurrentPrinterOrientation(3), VbError);
  // Puts portrait back, since the orientation belongs to the shared current printer and would
  // carry over.
  SetCurrentPrinterOrientation(vbPRORPortrait);
  const auto dir = std::filesystem::temp_directory_path() / ("vantaro_pic_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  Screen s(4, 3);
  s.PSet(1, 1, vbRed);
  ASSERT_TRUE(s.SavePng((dir / "a.png").string()));
  const Picture p = LoadPictureFile((dir / "a.png").string());
  EXPECT_EQ(p.width, 4);
  EXPECT_EQ(p.at(1, 1), vbRed);
  WriteFileAtomic((dir / "bad.gif").string(), "not a picture");
  for (const auto& [file, err] : {std::pair{"bad.gif", 481}, std::pair{"missing.bmp", 53}}) {
    try {
      LoadPictureFile((dir / file).string());
      // Reached only when the load returns without an error; ADD_FAILURE lets the loop go on to
      // the next file.
      ADD_FAILURE() << file;
    } catch (const VbError& e) {
      EXPECT_EQ(e.number(), err);
    }
  }
  // A FIFO, a folder or a dangling link of a picture's name gives no picture at once: the
  // check runs in a child that the alarm ends should the read wait for a writer.
  ::mkfifo((dir / "fifo.gif").c_str(), 0600);
  std::filesystem::create_directories(dir / "folder.png");
  std::filesystem::create_symlink(dir / "nowhere.png", dir / "dangling.png");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(10);
    // The child answers through its exit code alone, because a failed EXPECT there would be
    // recorded in its own copy of the test state and lost.
    bool empty = true;
    for (const char* name : {"fifo.gif", "folder.png", "dangling.png"}) empty = empty && LoadPicture((dir / name).string()).empty();
    ::_exit(empty ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child ended by the alarm has not exited normally, so WIFEXITED is false and a hung read
  // fails the test.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  std::filesystem::remove_all(dir);
}
