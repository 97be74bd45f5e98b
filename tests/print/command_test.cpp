// The print command: the wait for the chart's redraw, one page per print, printer errors,
// the set-up dialog's answer, and the settings and flags around them.
#include "print_fixture.h"
#include "shell/core/neighbours.h"

namespace vantaro::print::testing {
namespace {

using vantaro::testing::MakeSampleChart;

class CommandTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    chart_ = std::make_unique<SampleChart>(MakeSampleChart(150));
    host = std::make_unique<FakeChart>(*chart_);
    // The chart's redraw reaches its radar stage after three pumps.
    onPump = [this] {
      if (++redrawPumps >= 3) host->redrawRadar = false;
    };
  }
  std::unique_ptr<SampleChart> chart_;
  std::unique_ptr<FakeChart> host;
  int redrawPumps = 0;
};

TEST_F(CommandTest, PrintsOnePageAfterTheRedraw) {
  Settings().SaveSetting("Printer", "Orientation", "portrait");  // any case: portrait
  const PageMetrics m = Sys_ZQ_Print(*host);
  EXPECT_EQ(host->zooms, 1);
  EXPECT_EQ(host->resizes, 1);
  EXPECT_GE(redrawPumps, 3);
  EXPECT_EQ(printer->orientation, 1);
  EXPECT_EQ(printer->docs, 1);
  EXPECT_EQ(printer->ended, 1);
  EXPECT_EQ(host->pointers, (std::vector<int>{11, 0}));
  EXPECT_TRUE(errors.empty());
  EXPECT_GE(m.dateLayout, 5);
  // The document starts with an empty line.
  ASSERT_FALSE(printer->page->records().empty());
  EXPECT_EQ(printer->page->records()[0].op, "Print");
  EXPECT_EQ(printer->page->records()[0].text, "");
}

TEST_F(CommandTest, PrinterErrorsNameDeviceDriverAndColour) {
  struct Case {
    int number;
    bool colour;
    std::string report;
  } cases[] = {
      {482, false, "Printer Device: Office Laser\r\nPrinter Driver: laser.drv\r\nColor Option: OFF|482"},
      {483, true, "Printer Device: Office Laser\r\nPrinter Driver: laser.drv\r\nColor Option: ON|483"},
      {484, false, "Printer Device: Office Laser\r\nPrinter Driver: laser.drv\r\nColor Option: OFF|484"},
      {5, false, "Chart: mnuPrint_Click: PrintSetup: Combo1: Set Printer|5"},
      {32755, false, ""},
  };
  for (const Case& k : cases) {
    errors.clear();
    Globals::ColorPrinting = k.colour;
    Globals::PrintStep = "PrintSetup: Combo1: Set Printer";
    printer->startError = k.number;
    Sys_ZQ_Print(*host);
    if (k.report.empty())
      EXPECT_TRUE(errors.empty());
    else
      EXPECT_EQ(errors, (std::vector<std::string>{k.report}));
  }
}

TEST_F(CommandTest, PrinterErrorAfterSomeBandsStillPrintsThePage) {
  host->redrawRadar = false;
  printer->failAfter = 400;  // the device fails in the middle of the page
  Sys_ZQ_Print(*host);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Printer Device: Office Laser\r\nPrinter Driver: laser.drv\r\nColor Option: OFF|482");
  EXPECT_EQ(printer->ended, 1);  // what was drawn went to the printer
  EXPECT_EQ(printer->page->records().size(), 400u);
  EXPECT_EQ(host->pointers.back(), 0);
}

TEST_F(CommandTest, OtherErrorsCarryThePrintStep) {
  host->redrawRadar = false;
  chart_->ppv[PPVDateFontSize] = 3000;  // a size the page refuses, after the frame was drawn
  Sys_ZQ_Print(*host);
  EXPECT_EQ(errors, (std::vector<std::string>{"Chart: mnuPrint_Click: |380"}));
  EXPECT_EQ(printer->ended, 1);
}

TEST_F(CommandTest, AFailingValueAxisIsReportedOnceAPage) {
  host->redrawRadar = false;
  chart_->ppv[PPVLeftScaleShow] = 1;
  chart_->ppv[PPVLeftScaleFontSize] = 5000;  // refused for every band
  Sys_ZQ_Print(*host);
  EXPECT_EQ(errors, (std::vector<std::string>{"Chart: Printer_DrawYAxis|380"}));
  EXPECT_EQ(printer->ended, 1);  // the bands went on after the report
  EXPECT_FALSE(Ops(*printer->page, "BoxFill").empty());
}

TEST_F(CommandTest, AChartClosedDuringTheWaitIsNotPrinted) {
  onPump = [this] { host->closed = true; };
  Sys_ZQ_Print(*host);
  EXPECT_EQ(printer->docs, 0);
  EXPECT_EQ(printer->ended, 0);
  EXPECT_TRUE(errors.empty());
}

TEST_F(CommandTest, AnotherPrintDuringTheWaitLeavesThePageOfTheFirst) {
  SampleChart other = MakeSampleChart(80);
  FakeChart second(other);
  // Another chart is printed while the first waits for its redraw: that print begins and
  // ends its own document, and the first then draws into a page that is still there.
  onPump = [&] {
    if (++redrawPumps == 2) Sys_ZQ_Print(second);
    if (redrawPumps >= 3) host->redrawRadar = second.redrawRadar = false;
  };
  Sys_ZQ_Print(*host);
  EXPECT_EQ(printer->docs, 2);
  EXPECT_EQ(printer->ended, 2);
  EXPECT_TRUE(errors.empty());
  ASSERT_FALSE(printer->page->records().empty());
  EXPECT_EQ(printer->page->records()[0].op, "Print");
  EXPECT_FALSE(Ops(*printer->page, "Line").empty());
}

TEST_F(CommandTest, NoPrinterReports482) {
  SetPrinter(nullptr);
  host->redrawRadar = false;
  Sys_ZQ_Print(*host);
  EXPECT_EQ(errors, (std::vector<std::string>{"Printer Device: \r\nPrinter Driver: \r\nColor Option: OFF|482"}));
}

TEST_F(CommandTest, DialogAnswerDecidesThePrint) {
  struct Case {
    bool confirm;
    int docs;
  } cases[] = {{false, 0}, {true, 1}};
  for (const Case& k : cases) {
    printer->docs = 0;
    bool open = false;
    SetupDialogPort dialog;
    dialog.showModal = [&] {
      EXPECT_TRUE(Globals::PrintSetupOpen);
      open = true;
      Globals::PrintConfirmed = k.confirm;
      // The window unloads a moment later, while the caller waits.
      onPump = [&] {
        open = false;
        Globals::PrintSetupOpen = false;
        onPump = [this] {
          if (++redrawPumps >= 3) host->redrawRadar = false;
        };
      };
    };
    dialog.isOpen = [&] { return open; };
    Sys_PrintDLG(*host, dialog);
    EXPECT_FALSE(Globals::PrintSetupOpen);
    EXPECT_EQ(printer->docs, k.docs);
  }
}

TEST_F(CommandTest, DialogGoneWithoutClearingTheFlagEndsTheWait) {
  SetupDialogPort dialog;
  dialog.showModal = [] {};  // failed to load: never cleared PrintSetupOpen
  dialog.isOpen = [] { return false; };
  Globals::PrintConfirmed = false;
  Sys_PrintDLG(*host, dialog);
  EXPECT_FALSE(Globals::PrintSetupOpen);
  EXPECT_EQ(printer->docs, 0);
}

TEST_F(CommandTest, MenuCommandTakesColourFromTheSettings) {
  SetupDialogPort dialog;
  dialog.showModal = [] { Globals::PrintSetupOpen = false; };
  dialog.isOpen = [] { return false; };
  for (const auto& [stored, colour] : std::vector<std::pair<std::string, bool>>{{"true", true}, {"-1", false}, {"False", false}}) {
    Settings().SaveSetting("MainProperties", "ColorPrinter", stored);
    mnuPrint_Click(*host, dialog);
    EXPECT_EQ(Globals::ColorPrinting, colour) << stored;
  }
}

}  // namespace
}  // namespace vantaro::print::testing
