// The printer set-up dialog as a user meets it: the saved printer and orientation, the colour
// box, Print and Cancel, and a printer that keeps failing.
#include <QGroupBox>
#include <QImage>

#include "print/print_setup.h"
#include "print_fixture.h"

namespace vantaro::print::testing {
namespace {

class SetupDialogTest : public PrintTest {
 protected:
  void TearDown() override {
    SetModalHook(nullptr);
    PrintTest::TearDown();
  }
  std::string Saved(const char* section, const char* key) { return Settings().GetSetting(section, key, "<none>"); }
};

TEST_F(SetupDialogTest, LoadsSavedPrinterAndOrientation) {
  printer->names = {"Office Laser", "Colour Jet", "Vantaro PDF"};
  Settings().SaveSetting("Printer", "Device", "Colour Jet");
  Settings().SaveSetting("Printer", "Orientation", "Portrait");
  PrintSetup dlg;
  EXPECT_EQ(dlg.form().Caption(), "Printer Setup");
  ASSERT_EQ(dlg.Combo1().ListCount(), 3);
  EXPECT_EQ(dlg.Combo1().ListIndex(), 1);
  EXPECT_EQ(printer->current, "Colour Jet");
  EXPECT_TRUE(dlg.Option1().Value());
  EXPECT_EQ(printer->orientation, 1);
  EXPECT_EQ(dlg.ShownPicture(), "printP");
  EXPECT_EQ(Saved("Printer", "Orientation"), "Portrait");
  EXPECT_FALSE(Globals::PrintConfirmed);
  EXPECT_TRUE(errors.empty());
}

TEST_F(SetupDialogTest, DefaultsWhenNothingIsSaved) {
  PrintSetup dlg;
  EXPECT_EQ(dlg.Combo1().ListIndex(), 0);
  EXPECT_EQ(Saved("Printer", "Device"), "Office Laser");
  EXPECT_TRUE(dlg.Option2().Value());
  EXPECT_EQ(printer->orientation, 2);
  EXPECT_EQ(Saved("Printer", "Orientation"), "Landscape");
  EXPECT_EQ(dlg.ShownPicture(), "printL");
  EXPECT_EQ(Saved("MainProperties", "ColorPrinter"), "<none>");  // box clear: nothing written
}

// The captions drawn for a narrower font ("Portra", "Landscap", "Print In Colo") are whole
// in this platform's font, and the widened boxes stay inside the dialog.
TEST_F(SetupDialogTest, EveryCaptionIsWhole) {
  PrintSetup dlg;
  for (Control* c : {static_cast<Control*>(&dlg.Option1()), static_cast<Control*>(&dlg.Option2()),
                     static_cast<Control*>(&dlg.Check1())}) {
    EXPECT_GE(c->Width(), c->ContentWidth()) << c->Name();
    EXPECT_LE(c->Left() + c->Width(), dlg.form().ScaleWidth()) << c->Name();
  }
}

// Pixels of the frame's caption row (above the frame's line) near `colour`.
int CaptionInk(QGroupBox& box, OleColor colour) {
  const QImage image = box.grab().toImage();
  const QColor want(RedOf(colour), GreenOf(colour), BlueOf(colour));
  int n = 0;
  for (int y = 0; y < std::min(image.height(), 12); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      n += std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) + std::abs(c.blue() - want.blue()) < 90;
    }
  return n;
}

// The orientation frame's caption stands out, bold in the highlight colour, while the option
// buttons inside the frame keep the plain font.
TEST_F(SetupDialogTest, OrientationCaptionIsBoldInTheHighlightColour) {
  PrintSetup dlg;
  auto* box = static_cast<QWidget*>(dlg.form().TopWidget())->findChild<QGroupBox*>();
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->title().toStdString(), "Orientation: ");
  const OleColor highlight = ResolveColor(SystemColor(COLOR_HIGHLIGHT));
  const int ink = CaptionInk(*box, highlight);
  EXPECT_GT(ink, 20);
  // The same caption in the plain weight, and in the text colour, on a frame of its own.
  Form plain("Plain");
  Frame& other = plain.Add<Frame>(nullptr, "Frame1");
  other.SetCaption("Orientation: ");
  other.Move(120, 480, 2535, 855);
  auto* otherBox = static_cast<QWidget*>(plain.TopWidget())->findChild<QGroupBox*>();
  ASSERT_NE(otherBox, nullptr);
  EXPECT_EQ(CaptionInk(*otherBox, highlight), 0);
  other.SetCaptionStyle("MS Sans Serif", 7.8, false, SystemColor(COLOR_HIGHLIGHT));
  const int thin = CaptionInk(*otherBox, highlight);
  EXPECT_GT(thin, 0);
  EXPECT_GT(ink, thin + thin / 8);  // bold strokes are wider
  // The option buttons are not bold: as wide as the same caption outside any frame.
  OptionButton& loose = plain.Add<OptionButton>(nullptr, "Loose");
  loose.SetCaption("Landscape");
  EXPECT_EQ(dlg.Option2().ContentWidth(), loose.ContentWidth());
}

TEST_F(SetupDialogTest, UnknownDeviceAndLowerCasePortrait) {
  Settings().SaveSetting("Printer", "Device", "Gone Printer");
  Settings().SaveSetting("Printer", "Orientation", "portrait");
  PrintSetup dlg;
  EXPECT_EQ(dlg.Combo1().ListIndex(), -1);
  EXPECT_EQ(printer->current, "Office Laser");
  EXPECT_EQ(Saved("Printer", "Device"), "Gone Printer");
  EXPECT_TRUE(dlg.Option2().Value());  // only "Portrait" exactly is portrait
  EXPECT_EQ(printer->orientation, 2);
}

TEST_F(SetupDialogTest, ChoicesApplyAndSaveAtOnceEvenWhenCancelled) {
  Globals::ColorPrinting = true;
  printer->names = {"Office Laser", "Colour Jet"};
  PrintSetup dlg;
  EXPECT_EQ(dlg.Check1().Value(), 1);
  EXPECT_EQ(Saved("MainProperties", "ColorPrinter"), "True");
  dlg.Combo1().SetListIndex(1);
  EXPECT_EQ(printer->current, "Colour Jet");
  EXPECT_EQ(Saved("Printer", "Device"), "Colour Jet");
  EXPECT_EQ(printer->orientation, 2);  // the new printer takes the orientation shown
  dlg.Option1().SetValue(true);
  EXPECT_EQ(Saved("Printer", "Orientation"), "Portrait");
  dlg.Check1().SetValue(0);
  EXPECT_FALSE(Globals::ColorPrinting);
  EXPECT_EQ(Saved("MainProperties", "ColorPrinter"), "False");
  Globals::PrintSetupOpen = true;
  dlg.CancelButton().SendClick();
  EXPECT_FALSE(Globals::PrintConfirmed);
  EXPECT_FALSE(Globals::PrintSetupOpen);
  EXPECT_FALSE(dlg.Open());
}

TEST_F(SetupDialogTest, PrintConfirmsThroughThePrintCommand) {
  SampleChart c = vantaro::testing::MakeSampleChart(120);
  FakeChart host(c);
  onPump = [&] { host.redrawRadar = false; };
  SetModalHook([](Form& f) {
    if (f.Name() == "PrintSetup")
      if (auto* b = f.FindAs<CommandButton>("Print")) b->SendClick();
  });
  Sys_PrintDLG(host, nullptr);
  EXPECT_TRUE(Globals::PrintConfirmed);
  EXPECT_FALSE(Globals::PrintSetupOpen);
  EXPECT_EQ(printer->docs, 1);
  SetModalHook([](Form& f) {
    if (auto* b = f.FindAs<CommandButton>("Cancel")) b->SendClick();
  });
  Sys_PrintDLG(host, nullptr);
  EXPECT_EQ(printer->docs, 1);
}

TEST_F(SetupDialogTest, APrinterThatKeepsFailingIsReportedOncePerStep) {
  printer->orientationError = kErrPrinter483;
  Globals::ColorPrinting = true;
  PrintSetup dlg;
  // The failing orientation step is reported once and run once more, not without end.
  ASSERT_FALSE(errors.empty());
  EXPECT_LE(errors.size(), 2u);
  EXPECT_EQ(errors.back(),
            "PrintSetup: Orientation Landscape\r\nPrinter Device: Office Laser\r\nPrinter Driver: laser.drv\r\n"
            "Color Option: ON|483");
  EXPECT_LE(printer->orientationCalls, 4);
}

}  // namespace
}  // namespace vantaro::print::testing
