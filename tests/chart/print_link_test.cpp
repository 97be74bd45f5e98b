// Printing a chart window: the page on the PDF printer and on a recording printer, the frame's
// tool-bar Print button, and charts that close or are minimised while the print waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "chart/chart_registry.h"
#include "chart/print_link.h"
#include "chart/shell_link.h"
#include "common/services.h"
#include "common/settings.h"
#include "platform/pixel_surface.h"
#include "platform/printer.h"
#include "print/print_command.h"
#include "print/program_printer.h"
#include "shell/core/neighbours.h"
#include "shell/core/shell_globals.h"
#include "shell/core/toolbar.h"
#include "print_support.h"
#include "window_support.h"

namespace vantaro {
namespace {

using testing_support::ChartWindowTest;

using testing_support::RecordingPrinter;

class ChartPrintTest : public ChartWindowTest {
 protected:
  void SetUp() override {
    ChartWindowTest::SetUp();
    Globals::InitLineBreaks();
    Globals::ColorPrinting = false;
    auto p = std::make_unique<RecordingPrinter>();
    printer = p.get();
    print::SetPrinter(std::move(p));
  }
  void TearDown() override {
    print::SetPrinter(nullptr);
    ChartWindowTest::TearDown();
  }

  RecordingPrinter* printer = nullptr;
};

// Pages of a PDF file: its page objects (not the page tree, "/Type /Pages").
int PdfPages(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int pages = 0;
  for (size_t at = bytes.find("/Type /Page"); at != std::string::npos; at = bytes.find("/Type /Page", at + 1))
    if (bytes.compare(at, 12, "/Type /Pages") != 0) ++pages;
  return pages;
}

TEST_F(ChartPrintTest, PrintsOnePageOfTheChartOnTheVantaroPdfPrinter) {
  Chart* chart = Open("d", 300);
  ASSERT_NE(chart, nullptr);
  print::ProgramPrinter& pdf = print::InstallProgramPrinter();
  ASSERT_TRUE(SetCurrentPrinter(kPdfPrinterName));
  chart->Sys_ZQ_Print();
  EXPECT_TRUE(reports.empty()) << reports.front();
  EXPECT_FALSE(pdf.DocOpen());
  // Without a path of its own the document goes to the program folder's "Printed" folder.
  const std::filesystem::path file = pdf.LastOutputFile();
  EXPECT_EQ(file.parent_path(), std::filesystem::path(tempFolder) / "Printed");
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(PdfPages(file.string()), 1);
  EXPECT_GT(std::filesystem::file_size(file), 2000u);
  // The print waited for the redraw it asked for; the chart is idle and open after it.
  EXPECT_FALSE(chart->core().RedrawRadar);
  EXPECT_TRUE(IsOpenChart(chart));
}

TEST_F(ChartPrintTest, PageReadsTheChartAsItIsDrawn) {
  Chart* chart = Open("d", 300);
  ASSERT_NE(chart, nullptr);
  const print::PrintView v = chartwin::PrintViewOf(*chart);
  EXPECT_EQ(v.in.bars, &chart->core().Series());
  EXPECT_EQ(v.in.ppv, &chart->core().ppv);
  EXPECT_EQ(v.in.panes, &chart->core().panes);
  EXPECT_EQ(v.axis, &chart->dateAxis());
  EXPECT_EQ(v.in.AO.UBound(), chart->core().Series().BarCount());  // the engine's series, bars 1..N
  EXPECT_TRUE(v.boxes[0].visible);
  for (int k = 1; k <= 6; ++k) {
    const PictureBox& pane = chart->InnerWindow(k);
    const print::PaneBox& b = v.boxes[static_cast<size_t>(k)];
    EXPECT_EQ(b.visible, pane.Visible()) << k;
    EXPECT_EQ(b.scaleTop, pane.ScaleTop()) << k;
    EXPECT_LT(b.scaleHeight, 0) << k;  // the renderer's value scale runs upwards
    EXPECT_EQ(b.heightPixels, pane.Height()) << k;
    EXPECT_GT(b.heightPixels, 10) << k;
  }

  chart->Sys_ZQ_Print();
  EXPECT_TRUE(reports.empty()) << reports.front();
  EXPECT_EQ(printer->docs, 1);
  EXPECT_EQ(printer->ended, 1);
  EXPECT_EQ(printer->killed, 0);
  EXPECT_EQ(printer->orientation, 2);  // landscape unless saved otherwise
  EXPECT_TRUE(printer->HasText(chart->core().ppv[PPVSecurity].Text() + ":")) << "footer with the security";
  EXPECT_EQ(chart->form().MousePointer(), 0);
}

// The frame's tool bar as the program wires it: the active chart through the shell's port.
class ToolBarPrintTest : public ChartPrintTest {
 protected:

  void SetUp() override {
    ChartPrintTest::SetUp();
    savedNeighbours_ = shell::AppNeighbours();
    const ChartEnvironment env = ChartEnv();
    InstallChartsInShell();
    // The test's frame stays the charts' frame; the printer stays the recording one.
    ChartEnv() = env;
    auto p = std::make_unique<RecordingPrinter>();
    printer = p.get();
    print::SetPrinter(std::move(p));
    shell::AppNeighbours().printer = [] { return static_cast<shell::PrinterPort*>(print::Printer()); };
  }
  void TearDown() override {
    shell::AppNeighbours() = savedNeighbours_;
    ChartPrintTest::TearDown();
  }

  testing_support::NoToolBarView view;
  shell::ToolBar bar{view};

 private:
  shell::Neighbours savedNeighbours_;
};

TEST_F(ToolBarPrintTest, PrintButtonPrintsTheActiveChartOnTheSavedPrinter) {
  Chart* chart = Open("d", 300);
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(ActiveChart(), chart);
  store->SaveSetting("Printer", "Device", "back room");
  store->SaveSetting("Printer", "Orientation", "Portrait");
  bar.Press(2);
  EXPECT_TRUE(reports.empty()) << reports.front();
  EXPECT_EQ(printer->current, "Back Room");
  EXPECT_EQ(printer->orientation, 1);
  EXPECT_EQ(printer->docs, 1);
  EXPECT_EQ(printer->ended, 1);
  EXPECT_TRUE(printer->HasText(chart->core().ppv[PPVSecurity].Text() + ":"));
}

TEST_F(ToolBarPrintTest, PrintButtonOnThePdfPrinterSaysWhereTheFileWent) {
  Chart* chart = Open("d", 300);
  ASSERT_NE(chart, nullptr);
  print::ProgramPrinter& pdf = print::InstallProgramPrinter();
  std::vector<std::string> messages;
  AppServices().msgBox = [&](const std::string& prompt, int, const std::string& title) {
    messages.push_back(title + ": " + prompt);
    return vbOK;
  };
  store->SaveSetting("Printer", "Device", kPdfPrinterName);
  bar.Press(2);
  AppServices().msgBox = nullptr;
  EXPECT_TRUE(reports.empty()) << reports.front();
  const std::string file = pdf.LastOutputFile();
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(messages, (std::vector<std::string>{"Vantaro PDF: The chart was printed to the file " + file + "."}));
  // Another printer says nothing.
  messages.clear();
  print::SetPrinter(std::make_unique<RecordingPrinter>());
  bar.Press(2);
  EXPECT_TRUE(messages.empty());
}

TEST_F(ToolBarPrintTest, PrintButtonWithoutAChartPrintsNothing) {
  bar.Press(2);
  EXPECT_TRUE(reports.empty()) << reports.front();
  EXPECT_EQ(printer->docs, 0);
}

// The chart's "Print ..." command: the set-up dialog over the frame, then the page once the
// dialog's "&Print" confirmed it; colour printing as saved.
TEST_F(ChartPrintTest, PrintMenuShowsTheSetupDialogAndPrintsOnlyWhenConfirmed) {
  Chart* chart = Open("d", 300);
  ASSERT_NE(chart, nullptr);
  const struct {
    const char* button;
    int docs;
  } cases[] = {{"Print", 1}, {"Cancel", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    *printer = RecordingPrinter{};
    store->SaveSetting("MainProperties", "ColorPrinter", "true");
    std::string shown;
    SetModalHook([&](Form& f) {
      shown = f.Name();
      if (auto* b = f.FindAs<CommandButton>(c.button)) b->SendClick();
    });
    chart->mnuPrint_Click();
    SetModalHook([](Form& f) { f.Unload(); });
    EXPECT_EQ(shown, "PrintSetup");
    EXPECT_TRUE(reports.empty()) << reports.front();
    EXPECT_TRUE(Globals::ColorPrinting);
    EXPECT_FALSE(Globals::PrintSetupOpen);
    EXPECT_EQ(printer->docs, c.docs);
    EXPECT_EQ(printer->ended, c.docs);
  }
  Globals::ColorPrinting = false;
}

// A chart that goes while its print waits: unloaded at once (during the redraw wait, or while
// the set-up dialog is up), nothing is printed and the chart is deleted only once the print
// has let go of it; asked to close, it closes when its drawing (and so the page) is done.
TEST_F(ChartPrintTest, ChartClosingWhileThePrintWaitsEndsCleanly) {
  enum class Close { AtOnce, CloseBox, DuringDialog };
  const struct {
    const char* name;
    Close how;
    int docs, ended;
  } cases[] = {{"unloaded at once", Close::AtOnce, 0, 0},
               {"asked to close", Close::CloseBox, 1, 1},
               {"unloaded while the dialog is up", Close::DuringDialog, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Chart* chart = Open("d", 300);
    ASSERT_NE(chart, nullptr);
    *printer = RecordingPrinter{};
    bool closing = false;
    if (c.how == Close::DuringDialog) {
      SetModalHook([&](Form& f) {
        closing = true;
        chart->ForceUnload();
        if (auto* b = f.FindAs<CommandButton>("Print")) b->SendClick();
      });
      chart->mnuPrint_Click();
      SetModalHook([](Form& f) { f.Unload(); });
    } else {
      onDoEvents = [&] {
        if (closing || !chart->core().RedrawRadar) return;  // waiting for the redraw
        closing = true;
        if (c.how == Close::AtOnce)
          chart->ForceUnload();
        else
          chart->CloseWindow();  // the close box: a drawing chart closes when it is idle
      };
      chart->Sys_ZQ_Print();
      onDoEvents = nullptr;
    }
    EXPECT_TRUE(closing);
    EXPECT_TRUE(reports.empty()) << reports.front();
    // A chart gone before its redraw ended starts no document; one closing when idle prints.
    EXPECT_EQ(printer->docs, c.docs);
    EXPECT_EQ(printer->ended, c.ended);
    EXPECT_EQ(printer->killed, 0);
    EXPECT_FALSE(printer->open);
    RunUntilIdle();
    EXPECT_FALSE(IsOpenChart(chart));
    EXPECT_TRUE(OpenCharts().empty());
  }
  Globals::ColorPrinting = false;
}

TEST_F(ChartPrintTest, MinimisedChartWaitsToPrintUntilItIsRestored) {
  Chart* chart = Open("d", 300);
  ASSERT_NE(chart, nullptr);
  RunUntilIdle();
  chart->form().SetWindowState(vbMinimized);
  ASSERT_TRUE(chart->core().IsMinimised());
  doEventsCalls = 0;
  int endedWhileMinimised = -1;
  // The program stays responsive meanwhile; the user restores the window after a while.
  onDoEvents = [&] {
    if (doEventsCalls != 300) return;
    endedWhileMinimised = printer->ended;
    chart->form().SetWindowState(vbNormal);
  };
  chart->Sys_ZQ_Print();
  onDoEvents = nullptr;
  EXPECT_EQ(endedWhileMinimised, 0);
  EXPECT_GE(doEventsCalls, 300);
  EXPECT_TRUE(reports.empty()) << reports.front();
  EXPECT_EQ(printer->ended, 1);
  // The page was drawn from the restored window's fresh drawing.
  EXPECT_TRUE(printer->HasText(chart->core().ppv[PPVSecurity].Text() + ":"));
  EXPECT_FALSE(chart->core().RedrawRadar);
}

TEST_F(ChartPrintTest, MinimisedChartClosedWhileItsPrintWaitsPrintsNothing) {
  Chart* chart = Open("d", 300);
  ASSERT_NE(chart, nullptr);
  chart->SetWindowState(WindowState::Minimised);
  doEventsCalls = 0;
  bool gone = false;
  onDoEvents = [&] {
    if (gone || doEventsCalls < 200) return;
    gone = true;
    chart->ForceUnload();
  };
  chart->Sys_ZQ_Print();
  onDoEvents = nullptr;
  EXPECT_TRUE(reports.empty()) << reports.front();
  EXPECT_EQ(printer->docs, 0);
  EXPECT_EQ(printer->ended, 0);
}

// A print asked for while the chart draws, handled at one of its panes' yields: through the
// chart's "Print ..." and through the frame's Print button. The chart finishes its drawing
// (behind the set-up dialog), the page shows the finished chart, and the chart and the frame
// close normally afterwards.
struct PrintAtAYield {
  const char* name;
  bool frameButton;
};
void PrintTo(const PrintAtAYield& p, std::ostream* os) { *os << p.name; }

class PrintWhileDrawingTest : public ToolBarPrintTest, public ::testing::WithParamInterface<PrintAtAYield> {};

TEST_P(PrintWhileDrawingTest, PrintsTheFinishedChartAndLetsChartAndFrameClose) {
  Chart* chart = Open("d", 300);
  ASSERT_NE(chart, nullptr);
  RunUntilIdle();
  bool drawnBehindDialog = false, dialogShown = false;
  SetModalHook([&](Form& f) {
    dialogShown = true;
    // The user takes a moment over the dialog; the chart draws on behind it meanwhile.
    RunUntil([&] { return !chart->ChartBusy(); }, 2000);
    drawnBehindDialog = !chart->ChartBusy();
    if (auto* b = f.FindAs<CommandButton>("Print")) b->SendClick();
  });
  chart->Form_Resize();
  chart->stageLog.clear();
  bool asked = false;
  int stepsAfter = 0;
  onDoEvents = [&] {
    if (!asked && !chart->stageLog.empty() && chart->stageLog.back() == "Pane2" && chart->core().StageUnderWay()) {
      asked = true;
      if (GetParam().frameButton) {
        bar.Press(2);
      } else {
        MenuItem* file = chart->form().FindMenu("mnuFile");
        file->onClick();
        chart->form().FindMenu("mnuPrint")->Click();
      }
    }
    // A print that would wait for ever for the stage under it: the user gives up and closes.
    if (asked && ++stepsAfter == 20000 && IsOpenChart(chart)) chart->ForceUnload();
  };
  RunUntilIdle();
  RunUntil([&] { return printer->ended > 0 || !IsOpenChart(chart); }, 2000);
  onDoEvents = nullptr;
  SetModalHook([](Form& f) { f.Unload(); });
  ASSERT_TRUE(asked);
  ASSERT_TRUE(IsOpenChart(chart)) << "the print hung the chart";
  EXPECT_LT(stepsAfter, 20000);
  EXPECT_EQ(dialogShown, !GetParam().frameButton);
  if (!GetParam().frameButton) {
    EXPECT_TRUE(drawnBehindDialog) << "the chart stayed half drawn behind the dialog";
  }
  EXPECT_EQ(printer->docs, 1);
  EXPECT_EQ(printer->ended, 1);
  EXPECT_TRUE(printer->HasText(chart->core().ppv[PPVSecurity].Text() + ":"));
  EXPECT_FALSE(chart->ChartBusy());
  EXPECT_TRUE(reports.empty()) << reports.front();
  // Afterwards the chart closes from its close box, and the frame closes.
  EXPECT_TRUE(chart->form().Unload(vbFormControlMenu));
  EXPECT_FALSE(IsOpenChart(chart));
  EXPECT_TRUE(frame->Unload(vbFormCode));
  EXPECT_TRUE(frame->Documents().empty());
}

INSTANTIATE_TEST_SUITE_P(Asked, PrintWhileDrawingTest,
                         ::testing::Values(PrintAtAYield{"ThePrintMenu", false}, PrintAtAYield{"TheFramesButton", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The printed price title is the chart's own read-out of the last bar: a summary run's
// "Portfolio Summary", in any letter case, shows its date alone there too.
TEST_F(ChartPrintTest, ThePrintedPriceTitleIsTheChartsBarReadOut) {
  for (const char* security : {"PORTFOLIO summary", "Fixture h"}) {
    SCOPED_TRACE(security);
    Chart* chart = Open("h", 200);
    ASSERT_NE(chart, nullptr);
    chart->core().ppv[PPVSecurity] = security;
    chart->core().ppv[PPVShowIWTitles] = 1;
    *printer = RecordingPrinter{};
    ASSERT_TRUE(chart->Sys_ZQ_Print());
    const std::string title = std::string(security) + "   " + chart->BarStatusText(200);
    const auto& records = printer->page->records();
    EXPECT_TRUE(std::any_of(records.begin(), records.end(),
                            [&](const DrawRecord& r) { return r.op == "Print" && r.text == title; }))
        << title;
    DestroyAllCharts();
  }
  EXPECT_TRUE(reports.empty()) << reports.front();
}

}  // namespace
}  // namespace vantaro
