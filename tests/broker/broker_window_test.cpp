#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "common/files.h"
#include "common/rtf.h"
#include "common/services.h"
#include "common/vb_error.h"
#include "platform/more_controls.h"
#include "platform/printer.h"
#include "platform/system.h"
#include "window_fixture.h"

// After the program's headers: the toolkit's keyword macros would clash with their names.
#include <QApplication>
#include <QTextEdit>
#include <QWindow>
#include <QtTest/QTest>

#include "platform/widgets_p.h"

using namespace vantaro;
using vantaro::test::FakeChart;

namespace {

class BrokerWindowTest : public vantaro::test::ToolWindowTest {};

int32_t At(const std::string& text, const std::string& what) {
  const auto at = text.find(what);
  EXPECT_NE(at, std::string::npos) << what;
  return static_cast<int32_t>(at);
}

// The format the box shows for one character at a position (a line break counting two).
struct BoxFormat {
  bool bold;
  OleColor color;
  double size;
};
BoxFormat FormatAt(RichTextBox& box, int32_t pos) {
  box.SetSelStart(pos);
  box.SetSelLength(1);
  return {box.SelBold(), box.SelColor(), box.SelFontSize()};
}

// Every character and paragraph of the box carries the document's format.
void ExpectBoxShowsDocument(BrokerWindow& w) {
  RichTextBox& box = w.BrokerText();
  const RichDocument& doc = w.Document();
  ASSERT_EQ(box.Text(), doc.Text());
  const std::string& text = doc.Text();
  for (int32_t i = 0; i < doc.Length(); ++i) {
    if (text[static_cast<size_t>(i)] == '\r' || text[static_cast<size_t>(i)] == '\n') continue;
    const BoxFormat f = FormatAt(box, i);
    const RichCharFormat& d = doc.CharFormatAt(i);
    ASSERT_EQ(f.bold, d.bold) << i << " in " << text.substr(static_cast<size_t>(i), 20);
    ASSERT_EQ(f.color, static_cast<OleColor>(d.color)) << i;
    ASSERT_DOUBLE_EQ(f.size, d.size) << i;
    const RichParaFormat& p = doc.ParagraphFormat(doc.ParagraphAt(i));
    ASSERT_EQ(box.SelAlignment() == 2, p.centred) << i;
    ASSERT_EQ(box.SelBullet(), p.bullet) << i;
  }
}

}  // namespace

TEST_F(BrokerWindowTest, TheCursorBarReachesTheWindowOneDebounceLater) {
  FakeChart chart;
  BrokerWindowFeed feed(chart);
  BrokerWindow& w = BrokerWindow::Get();
  w.Launch_InitBrokerWindow();
  ASSERT_TRUE(brokerOpen);

  feed.Launch_UpdateBrokerWindow(9);
  Clock().Advance(332);
  EXPECT_EQ(chart.brokerBuilds, 0);
  EXPECT_EQ(w.Text(), "");
  Clock().Advance(1);
  EXPECT_EQ(chart.brokerBuilds, 1);
  EXPECT_EQ(w.Text(), chart.chart.Build(9).text);
  EXPECT_EQ(w.BrokerText().Text(), chart.chart.Build(9).text);
  EXPECT_EQ(w.Caption(), "Suggested Broker Instructions for ACME Corp");

  // The same bar again restarts nothing; the one-shot timer is off after its build.
  feed.Launch_UpdateBrokerWindow(9);
  EXPECT_FALSE(feed.TimerBroker().Running());
  Clock().Advance(1000);
  EXPECT_EQ(chart.brokerBuilds, 1);

  // Back and forth within the debounce: only the last bar is built, 333 ms after its call.
  feed.Launch_UpdateBrokerWindow(7);
  Clock().Advance(200);
  feed.Launch_UpdateBrokerWindow(8);
  Clock().Advance(200);
  feed.Launch_UpdateBrokerWindow(8);  // no restart: still due 333 ms after the change
  Clock().Advance(133);
  EXPECT_EQ(chart.brokerBuilds, 2);
  EXPECT_NE(w.Text().find("bar 8 summary"), std::string::npos);
  EXPECT_EQ(feed.BrokerBar(), 8);

  // A later call with bar 0 builds the last visible bar.
  feed.Launch_UpdateBrokerWindow(0);
  Clock().Advance(333);
  EXPECT_NE(w.Text().find("bar 10 summary"), std::string::npos);
}

TEST_F(BrokerWindowTest, FirstBarZeroMinimisedChartsAndTheImmediateBuild) {
  FakeChart chart;
  BrokerWindowFeed feed(chart);
  feed.Launch_UpdateBrokerWindow(0);  // LastBrokerBar starts at 0
  EXPECT_FALSE(feed.TimerBroker().Running());

  // A minimised chart leaves the timer armed; the build follows on the first tick after.
  chart.minimised = true;
  feed.Launch_UpdateBrokerWindow(5);
  Clock().Advance(1000);
  EXPECT_EQ(chart.brokerBuilds, 0);
  EXPECT_TRUE(feed.TimerBroker().Running());
  chart.minimised = false;
  Clock().Advance(333);
  EXPECT_EQ(chart.brokerBuilds, 1);
  EXPECT_NE(BrokerWindow::Get().Text().find("bar 5 summary"), std::string::npos);

  // The immediate build: the last bar, the plain text returned, LastBrokerBar kept.
  EXPECT_EQ(feed.GetCurrentBrokerWindow(), chart.chart.Build(10).text);
  EXPECT_EQ(feed.LastBrokerBar(), 5);
  EXPECT_EQ(feed.BrokerBar(), 10);
  // The window was never opened: the text is placed, the window stays hidden.
  EXPECT_FALSE(BrokerWindow::Get().Visible());
}

TEST_F(BrokerWindowTest, TheBoxShowsTheFormattingWithLineBreaksCountedAsTwo) {
  FakeChart chart;
  BrokerWindow& w = BrokerWindow::Get();
  const BrokerInstructions built = chart.chart.Build();
  w.ShowInstructions(built);
  RichTextBox& box = w.BrokerText();
  const std::string text = box.Text();
  ASSERT_EQ(text, built.text);
  ExpectBoxShowsDocument(w);

  // The instruction layout (bold prices), read through the box's own positions.
  const int32_t price = At(text, "10.21 or");
  EXPECT_TRUE(FormatAt(box, price).bold);
  EXPECT_TRUE(FormatAt(box, price + 4).bold);
  EXPECT_FALSE(FormatAt(box, price + 5).bold);
  EXPECT_TRUE(FormatAt(box, 0).bold);  // heading line 1, one point larger
  EXPECT_DOUBLE_EQ(FormatAt(box, 0).size, 9);
  EXPECT_EQ(box.SelAlignment(), 2);
  EXPECT_FALSE(FormatAt(box, At(text, "Produced")).bold);
  EXPECT_EQ(box.SelAlignment(), 2);
  EXPECT_EQ(FormatAt(box, At(text, "(F+ AO+)")).color, static_cast<OleColor>(kBrokerGrey));
  EXPECT_EQ(FormatAt(box, At(text, "Place a buy stop to buy 2 units")).color, 2410753u);
  EXPECT_TRUE(box.SelBullet());
  EXPECT_EQ(FormatAt(box, At(text, "Long Five")).color, 16711680u);
  EXPECT_EQ(FormatAt(box, At(text, "Green Line Short")).color, 16711935u);
  EXPECT_EQ(FormatAt(box, At(text, " if close is")).color, 0u);
  // The selection ends at the start, empty.
  w.ShowInstructions(built);
  EXPECT_EQ(box.SelStart(), 0);
  EXPECT_EQ(box.SelLength(), 0);
}

TEST_F(BrokerWindowTest, ColourSwitchTakesEffectAtTheNextUpdateAndIsSaved) {
  FakeChart chart;
  BrokerWindow& w = BrokerWindow::Get();
  EXPECT_TRUE(w.UseColor());
  w.ShowInstructions(chart.chart.Build());
  const int32_t grey = At(w.Text(), "(F+ AO+)");
  w.MnuColor().onClick();
  EXPECT_FALSE(w.UseColor());
  EXPECT_EQ(Settings().GetSetting("CHTProperties", "BrokerTextUseColor"), "False");
  EXPECT_EQ(FormatAt(w.BrokerText(), grey).color, static_cast<OleColor>(kBrokerGrey));  // kept until then

  w.ShowInstructions(chart.chart.Build());
  for (int32_t i = 0; i < w.Document().Length(); ++i) ASSERT_EQ(w.Document().CharFormatAt(i).color, 0) << i;
  ExpectBoxShowsDocument(w);
  EXPECT_TRUE(FormatAt(w.BrokerText(), 0).bold);
  EXPECT_TRUE(FormatAt(w.BrokerText(), At(w.Text(), "11 or higher")).bold);

  // A window loaded afterwards starts with the saved state.
  DestroyToolWindows();
  EXPECT_FALSE(BrokerWindow::Get().UseColor());
  BrokerWindow::Get().MnuColor().onClick();
  EXPECT_EQ(Settings().GetSetting("CHTProperties", "BrokerTextUseColor"), "True");
}

TEST_F(BrokerWindowTest, AFailedBuildLeavesNoEarlierOrdersUnderTheNewCaption) {
  FakeChart chart;
  BrokerWindow& w = BrokerWindow::Get();
  w.ShowInstructions(chart.chart.Build());
  ASSERT_NE(w.Text(), "");
  chart.chart.ppv[PPVSecurity] = "Other Inc";
  chart.chart.tick = 2147483647;  // a price plus one tick overflows
  BrokerWindowFeed feed(chart);
  EXPECT_EQ(feed.GetCurrentBrokerWindow(), "");
  EXPECT_EQ(w.Caption(), "Suggested Broker Instructions for Other Inc");
  EXPECT_EQ(w.BrokerText().Text(), "");
}

TEST_F(BrokerWindowTest, CopyPutsRichTextAndPlainTextOnTheClipboard) {
  FakeChart chart;
  BrokerWindow& w = BrokerWindow::Get();
  w.ShowInstructions(chart.chart.Build());
  ClipboardSetText("something else");
  w.MnuClipboard_Click();
  EXPECT_EQ(ClipboardGetText(), w.Text());
  const std::string rtf = ClipboardGetRtf();
  ASSERT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
  RichDocument back;
  std::string error;
  ASSERT_TRUE(ReadRtf(rtf, back, error)) << error;
  EXPECT_EQ(back, w.Document());
  EXPECT_EQ(w.BrokerText().SelLength(), 0);
  // A plain editor gets the text without formatting: the platform's own reading agrees.
  EXPECT_EQ(RtfToPlainText(rtf).substr(0, 15), "ACME Corp - ACM");
}

// The user may type into the box: what it then shows is what the copy and the save carry,
// and the next update replaces it.
TEST_F(BrokerWindowTest, TypedTextIsWhatTheCopyAndTheSaveCarry) {
  FakeChart chart;
  BrokerWindow& w = BrokerWindow::Get();
  w.Launch_InitBrokerWindow();
  w.ShowInstructions(chart.chart.Build());
  RichTextBox& box = w.BrokerText();
  EXPECT_FALSE(box.Locked());
  const std::string built = w.Text();
  box.SetFocus();
  box.SetSelStart(0);
  box.SetSelLength(0);
  box.SendText("Note ");
  ASSERT_EQ(box.Text().rfind("Note ", 0), 0u) << box.Text().substr(0, 40);
  EXPECT_EQ(w.Text(), "Note " + built);
  EXPECT_EQ(w.Text(), box.Text());
  w.MnuClipboard_Click();
  EXPECT_EQ(ClipboardGetText(), "Note " + built);
  RichDocument copied;
  std::string error;
  ASSERT_TRUE(ReadRtf(ClipboardGetRtf(), copied, error)) << error;
  EXPECT_EQ(copied.Text(), "Note " + built);
  EXPECT_TRUE(copied.CharFormatAt(At(copied.Text(), "ACME")).bold);  // the formats stay
  EXPECT_TRUE(copied.CharFormatAt(At(copied.Text(), "11 or higher")).bold);
  EXPECT_FALSE(copied.CharFormatAt(At(copied.Text(), " or higher. (F+")).bold);
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("vantaro_typed_" + std::to_string(::getpid()) + ".rtf")).string();
  w.SaveFile(file);
  RichDocument saved;
  ASSERT_TRUE(ReadRtfFile(file, saved, error)) << error;
  EXPECT_EQ(saved.Text(), "Note " + built);
  std::filesystem::remove(file);
  // The next update writes the built text again.
  w.ShowInstructions(chart.chart.Build());
  EXPECT_EQ(w.Text(), built);
  ExpectBoxShowsDocument(w);
}

TEST_F(BrokerWindowTest, TheRightButtonOpensThePopUpMenu) {
  FakeChart chart;
  BrokerWindow& w = BrokerWindow::Get();
  w.Launch_InitBrokerWindow();
  w.ShowInstructions(chart.chart.Build());
  std::vector<std::string> shown;
  SetPopupMenuHook([&](MenuItem& menu) {
    shown.push_back(menu.Name());
    std::vector<std::string> items;
    for (const auto& item : menu.Items())
      if (item->Visible()) items.push_back(item->Caption());
    EXPECT_EQ(items, (std::vector<std::string>{"&Save to Clipboard", "&Select Font", "&Use Color"}));
    menu.Find("MnuClipboard")->onClick();
  });
  ClipboardSetText("");
  w.BrokerText().SendMouseDown(vbLeftButton, 0, 300, 300);
  EXPECT_TRUE(shown.empty());
  w.BrokerText().SendMouseDown(vbRightButton, 0, 300, 300);
  SetPopupMenuHook(nullptr);
  EXPECT_EQ(shown, std::vector<std::string>{"mnuPopUp"});
  EXPECT_EQ(ClipboardGetText(), w.Text());
  // Neither menu shows in the window's menu bar.
  EXPECT_FALSE(w.MnuPopUp().Visible());
  EXPECT_FALSE(w.form().FindMenu("MnuOptions")->Visible());
}

// A right click in the instructions, as the mouse gives it, shows the window's own pop-up
// menu only: the text box's built-in edit menu (undo, cut, paste into the instructions) does
// not follow it.
TEST_F(BrokerWindowTest, TheRightButtonShowsNoEditMenuOfTheBox) {
  FakeChart chart;
  BrokerWindow& w = BrokerWindow::Get();
  w.Launch_InitBrokerWindow();
  w.ShowInstructions(chart.chart.Build());
  int popups = 0;
  SetPopupMenuHook([&](MenuItem&) { ++popups; });
  auto* edit = static_cast<QTextEdit*>(w.BrokerText().impl().widget.data());
  ASSERT_NE(edit, nullptr);
  QWidget* cells = edit->viewport();
  QWidget* top = cells->window();
  top->activateWindow();
  QApplication::processEvents();
  QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, cells->mapTo(top, QPoint(20, 10)));
  QApplication::processEvents();
  SetPopupMenuHook(nullptr);
  QWidget* other = QApplication::activePopupWidget();
  if (other) other->close();
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(other, nullptr) << "a second menu followed the window's own";
}

TEST_F(BrokerWindowTest, PlacedFromTheSettingsAndClosedThroughButtonSix) {
  struct Case {
    const char *x, *y, *width, *height;
    double left, top, w, h;
  } cases[] = {
      // Defaults: a quarter into the frame, 8000 by 3000 twips.
      {nullptr, nullptr, nullptr, nullptr, 1500 + 12000 / 4, 1200 + 9000 / 4, 8000, 3000},
      {"3000", "2250", "6000", "4500", 3000, 2250, 6000, 4500},
      // At or beyond the screen's edge: 0; a negative position is used as it is.
      {"9999999", "-300", "6000", "4500", 0, -300, 6000, 4500},
      // Unreadable or impossible values: the defaults.
      {"abc", "1500", "-5", "0", 1500 + 12000 / 4, 1500, 8000, 3000},
  };
  for (const auto& k : cases) {
    Settings().DeleteSection("MainProperties");
    const std::pair<const char*, const char*> keys[] = {{"BrokerWindowXpos", k.x}, {"BrokerWindowYpos", k.y},
                                                        {"BrokerWindowWidth", k.width}, {"BrokerWindowHeight", k.height}};
    for (auto [key, value] : keys)
      if (value) Settings().SaveSetting("MainProperties", key, value);
    BrokerWindow& w = BrokerWindow::Get();
    w.Launch_InitBrokerWindow();
    EXPECT_TRUE(brokerOpen);
    EXPECT_TRUE(w.Visible());
    // Twips round to whole pixels of 15.
    EXPECT_NEAR(w.Left(), k.left, 15) << (k.x ? k.x : "default");
    EXPECT_NEAR(w.Top(), k.top, 15);
    EXPECT_NEAR(w.Width(), k.w, 15);
    EXPECT_NEAR(w.Height(), k.h, 15);
    // The box: 100 twips narrower than the window, as tall as its inner height.
    EXPECT_NEAR(w.BrokerText().Width(), w.Width() - 100, 15);
    EXPECT_DOUBLE_EQ(w.BrokerText().Height(), w.form().ScaleHeight());
    // The close box presses button 6, which saves the geometry, clears the flag and closes.
    pressed.clear();
    EXPECT_TRUE(w.form().Unload(vbFormControlMenu));
    EXPECT_EQ(pressed, std::vector<int>{6});
    EXPECT_FALSE(brokerOpen);
    EXPECT_EQ(BrokerWindow::IfLoaded(), nullptr);
    EXPECT_FALSE(w.Visible());
  }
  // Reopening restores the saved geometry; a left edge of 0 kept the earlier saved value.
  Settings().SaveSetting("MainProperties", "BrokerWindowXpos", "2000");
  BrokerWindow& w = BrokerWindow::Get();
  w.Launch_InitBrokerWindow();
  w.form().Move(0, 900, 7000, 3300);
  EXPECT_TRUE(w.form().Unload(vbFormControlMenu));
  EXPECT_EQ(Settings().GetSetting("MainProperties", "BrokerWindowXpos"), "2000");
  BrokerWindow::Get().Launch_InitBrokerWindow();
  EXPECT_NEAR(BrokerWindow::Get().Left(), 2000, 15);
  EXPECT_NEAR(BrokerWindow::Get().Top(), 900, 15);
  EXPECT_NEAR(BrokerWindow::Get().Width(), 7000, 15);
  // A user's resize keeps the box 350 twips lower than the window.
  BrokerWindow::Get().form().Move(2000, 900, 7500, 4000);
  EXPECT_NEAR(BrokerWindow::Get().BrokerText().Height(), BrokerWindow::Get().Height() - 350, 15);
  // Closed by the tool bar (flag already clear): the unload presses nothing.
  brokerOpen = false;
  pressed.clear();
  BrokerWindow::Get().Close();
  EXPECT_TRUE(pressed.empty());
  // A window loaded again starts empty under its plain caption.
  EXPECT_EQ(BrokerWindow::Get().Text(), "");
  EXPECT_EQ(BrokerWindow::Get().Caption(), "Suggested Broker Instructions");
}

TEST_F(BrokerWindowTest, FontDialogPresetChosenOrCancelledAndSaved) {
  Settings().SaveSetting("CHTProperties", "BrokerText.Font.Name", "Arial");
  Settings().SaveSetting("CHTProperties", "BrokerText.Font.Size", "10");
  FakeChart chart;
  BrokerWindow& w = BrokerWindow::Get();
  EXPECT_EQ(w.BrokerText().FontName(), "Arial");
  EXPECT_DOUBLE_EQ(w.BrokerText().FontSize(), 10);
  w.ShowInstructions(chart.chart.Build());
  EXPECT_DOUBLE_EQ(FormatAt(w.BrokerText(), 0).size, 11);  // the heading one point above

  FontChoice chosen;
  chosen.name = "Times New Roman";
  chosen.size = 12;
  Script().PushFont(chosen);
  w.MnuFont_Click();
  ASSERT_EQ(Script().calls().size(), 1u);
  EXPECT_EQ(Script().calls()[0].kind, "Font");
  EXPECT_EQ(w.BrokerText().FontName(), "Times New Roman");
  EXPECT_EQ(Settings().GetSetting("CHTProperties", "BrokerText.Font.Name"), "Times New Roman");
  EXPECT_EQ(Settings().GetSetting("CHTProperties", "BrokerText.Font.Size"), "12");
  w.ShowInstructions(chart.chart.Build());
  EXPECT_DOUBLE_EQ(FormatAt(w.BrokerText(), 0).size, 13);
  EXPECT_DOUBLE_EQ(FormatAt(w.BrokerText(), At(w.Text(), "Produced")).size, 12);

  // Cancelled: the preset comes back and is saved as it was.
  Script().PushCancel();
  w.MnuFont_Click();
  EXPECT_EQ(w.BrokerText().FontName(), "Times New Roman");
  EXPECT_EQ(Settings().GetSetting("CHTProperties", "BrokerText.Font.Size"), "12");

  // A saved font that is no longer there loads as the default font.
  Settings().SaveSetting("CHTProperties", "BrokerText.Font.Name", "No Such Font 123");
  DestroyToolWindows();
  EXPECT_EQ(BrokerWindow::Get().BrokerText().FontName(), "MS Sans Serif");
}

TEST_F(BrokerWindowTest, PrintWritesTheWholeTextAndReportsPrinterFaults) {
  const auto dir = std::filesystem::temp_directory_path() / ("vantaro_bw_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto oldAppPath = AppServices().appPath;
  AppServices().appPath = [&] { return dir.string(); };
  std::vector<std::string> reports;
  auto oldReport = AppServices().reportUnexpectedError;
  AppServices().reportUnexpectedError = [&](const std::string& where, int n, const std::string&) {
    reports.push_back(where + "#" + std::to_string(n));
  };
  std::vector<std::string> steps;
  ToolWindowEnv().setPrintStep = [&](const std::string& s) { steps.push_back(s); };
  ASSERT_TRUE(SetCurrentPrinter(kPdfPrinterName));

  FakeChart chart;
  BrokerWindow& w = BrokerWindow::Get();
  w.ShowInstructions(chart.chart.Build());
  std::vector<std::string> told;
  auto oldMsgBox = AppServices().msgBox;
  AppServices().msgBox = [&](const std::string& prompt, int, const std::string& title) {
    told.push_back(title + ": " + prompt);
    return static_cast<int>(vbOK);
  };
  w.mnuPrintRTF_Click();
  EXPECT_TRUE(reports.empty()) << reports[0];
  EXPECT_EQ(steps, (std::vector<std::string>{"Broker Select", "Init Printer", "Broker SelPrint", "Print BI"}));
  EXPECT_EQ(w.BrokerText().SelStart(), 0);
  EXPECT_EQ(w.BrokerText().SelLength(), static_cast<int>(w.Text().size()));  // stays selected
  std::string pdf;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.path().extension() == ".pdf" && e.file_size() > 500) pdf = e.path().string();
  ASSERT_FALSE(pdf.empty());
  // The user is told where the file went, as after printing a chart.
  EXPECT_EQ(told, (std::vector<std::string>{"Vantaro PDF: The broker instructions were printed to the file " + pdf + "."}));

  // The PDF printer's "Printed" folder cannot be made or written (the program folder is a
  // file here): told once in plain words naming the folder, not reported, and not tried again.
  const std::string notAFolder = (dir / "file").string();
  ASSERT_TRUE(WriteFileAtomic(notAFolder, "x"));
  AppServices().appPath = [&] { return notAFolder; };
  ToolWindowEnv().colorPrinting = [] { return true; };
  told.clear();
  AppServices().msgBox = [&](const std::string& prompt, int, const std::string&) {
    told.push_back(prompt);
    return static_cast<int>(vbOK);
  };
  steps.clear();
  w.mnuPrintRTF_Click();
  AppServices().msgBox = oldMsgBox;
  EXPECT_TRUE(reports.empty()) << reports[0];
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("the folder " + notAFolder + "/Printed cannot be written"), std::string::npos) << told[0];
  EXPECT_EQ(steps, (std::vector<std::string>{"Broker Select", "Init Printer"}));

  AppServices().reportUnexpectedError = oldReport;
  AppServices().appPath = oldAppPath;
  std::filesystem::remove_all(dir);
}

TEST_F(BrokerWindowTest, SavedLoadedAndColouredAsTheCombinedInstructionsUseIt) {
  const auto dir = std::filesystem::temp_directory_path() / ("vantaro_bwc_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string combined = (dir / kBrokerTextFile).string(), added = (dir / kBrokerText2File).string();
  FakeChart first, second(vantaro::test::Chart{});
  second.chart.ppv[PPVSecurity] = "Beta Ltd";
  BrokerWindowFeed a(first), b(second);
  BrokerWindow& w = BrokerWindow::Get();
  a.GetCurrentBrokerWindow();
  w.SaveFile(combined);
  b.GetCurrentBrokerWindow();
  w.SaveFile(added);
  std::string error;
  ASSERT_TRUE(MergeRtfFiles(combined, added, error)) << error;
  w.LoadFile(combined);
  const std::string text = w.Text();
  EXPECT_EQ(w.BrokerText().Text(), text);
  EXPECT_LT(At(text, "Beta Ltd"), At(text, "ACME Corp"));  // the newest first
  ExpectBoxShowsDocument(w);
  // The summary's own colouring from position 1 with its fixed no-orders colour.
  w.ColorBrokerText(1, text, "No Long orders.", 65280);
  EXPECT_EQ(FormatAt(w.BrokerText(), At(text, "No Long orders.")).color, 65280u);
  try {
    w.LoadFile((dir / "missing.rtf").string());
    FAIL();
  } catch (const VbError& e) {
    EXPECT_EQ(e.number(), kErrFileNotFound);
  }
  EXPECT_EQ(w.Text(), text);
  std::filesystem::remove_all(dir);
}
