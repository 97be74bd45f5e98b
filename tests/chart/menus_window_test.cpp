// The chart's menus on real windows, offscreen: each item through MenuItem::Click, the
// dialogs scripted, the reloads on a scripted loader and the price-file watch on the test clock.
#include <gtest/gtest.h>

#include <QApplication>
#include <sys/stat.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "chart/core/colour_scheme.h"
#include "chart/core/export_text.h"
#include "chart/core/security_settings.h"
#include "chart/engine_link.h"
#include "chart/fibo_entry.h"
#include "common/files.h"
#include "common/ini_settings.h"
#include "common/services.h"
#include "common/vb.h"
#include "platform/dialogs.h"
#include "shell/core/shell_globals.h"
#include "fixtures.h"
#include "window_support.h"

namespace vantaro {
namespace {

using testing_support::ChartWindowTest;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2) out.push_back(text.substr(start, at - start));
  return out;
}

class ChartMenusTest : public ChartWindowTest {
 protected:
  void SetUp() override {
    ChartWindowTest::SetUp();
    auto d = std::make_unique<ScriptedDialogs>();
    dialogs = d.get();
    previousDialogs_ = SetDialogs(std::move(d));
    // The program's messages go to the dialogs, as the program's services send them.
    AppServices().msgBox = [](const std::string& prompt, int style, const std::string& title) {
      return Dialogs().MsgBox(prompt, style, title);
    };
    previousPorts_ = Chart::Ports();
    Chart::Ports() = Chart::MenuPorts{};
    Chart::Ports().reloadLoader = [this](PPV& ppv, PriceSeries& bars) {
      ++loads;
      const std::string period = LCase(ppv[PPVTimePeriod].Text());
      const auto found = barsByPeriod.find(period);
      const int32_t n = found == barsByPeriod.end() ? 0 : found->second;
      ppv[PPVPriceDivisor] = loadedDivisor;  // the loaders rewrite it in place
      if (n > 0) bars = MakeFixtureSeries(period, n, loadSeed);
    };
    FiboGlobals() = FiboSets{};
    Globals::BrokerWindowOpen = Globals::CrossHairsMode = Globals::DataWindowOpen = false;
  }
  void TearDown() override {
    UnloadEnterPoints();
    Chart::Ports() = previousPorts_;  // the chart's own commands stay for the tests after these
    AppServices().msgBox = nullptr;
    SetDialogs(std::move(previousDialogs_));
    ChartWindowTest::TearDown();
  }
  Chart* OpenIdle(const std::string& period = "d", int32_t count = 300, int32_t shown = 0) {
    Chart* c = Open(period, count, shown);
    if (c) RunUntilIdle();
    return c;
  }
  MenuItem& Item(Chart& c, const std::string& name, int index = -1) {
    MenuItem* m = c.form().FindMenu(name, index);
    EXPECT_NE(m, nullptr) << name;
    static MenuItem* none = nullptr;
    return m ? *m : *none;
  }
  // A pop-up as the window opens it: its open handler, then the item (the holder is hidden
  // from the menu bar, so it is shown for the click as the real pop-up shows it).
  void Pop(Chart& c, const std::string& holder, const std::string& name, int index = -1) {
    MenuItem& h = Item(c, holder);
    h.SetVisible(true);
    if (h.onClick) h.onClick();
    if (!name.empty()) Item(c, name, index).Click();
    h.SetVisible(false);
  }
  std::vector<std::string> MsgBoxes() const {
    std::vector<std::string> out;
    for (const auto& call : dialogs->calls())
      if (call.kind == "MsgBox") out.push_back(call.title + ": " + call.prompt);
    return out;
  }
  std::string SourceFile(Chart& c) { return JoinPath(c.core().ppv[PPVFilePath].Text(), c.core().ppv[PPVFilename].Text()); }

  ScriptedDialogs* dialogs = nullptr;
  std::map<std::string, int32_t> barsByPeriod{{"d", 300}, {"w", 62}, {"m", 2}};
  double loadedDivisor = 100;
  int loads = 0;
  uint64_t loadSeed = 11;  // the walk the reloads give

 private:
  std::unique_ptr<DialogService> previousDialogs_;
  Chart::MenuPorts previousPorts_;
};

TEST_F(ChartMenusTest, MenuBarAndPopUpsAsTheUserSeesThem) {
  Chart* c = OpenIdle();
  ASSERT_NE(c, nullptr);
  std::vector<std::string> shown;
  for (const auto& m : c->form().Menus())
    if (m->Visible()) shown.push_back(m->Caption());
  EXPECT_EQ(shown, (std::vector<std::string>{"&File", "&Edit", "&View", "&Tools", "&Guided Tour", "&Window", "&Help"}));
  std::vector<std::string> file;
  for (const auto& m : Item(*c, "mnuFile").Items()) file.push_back(m->Caption());
  EXPECT_EQ(file, (std::vector<std::string>{"&Open...", "&Export...", "-", "&Close", "Close &All", "-", "Print ...",
                                            "Print in &Color", "-", "E&xit"}));
  for (const char* hidden : {"mnuOutAscii", "mnuToolsfibo", "mnuToolsZoom", "mnuZoomBox", "mnuColorExport",
                             "mnuColorImport", "mnuSecurityDetails", "MnuRadarProperties", "mnuDemonstration"})
    EXPECT_FALSE(Item(*c, hidden).Visible()) << hidden;
  EXPECT_FALSE(Item(*c, "MnuTimePeriod", 7).Visible());
  EXPECT_FALSE(Item(*c, "MnuPUDateList", 1).Visible());
  // The first calculation checked the chart's period.
  EXPECT_TRUE(Item(*c, "MnuTimePeriod", 2).Checked());
  EXPECT_EQ(c->PeriodButtonLetter, "D");
}

TEST_F(ChartMenusTest, ToolBarItemsPressTheFrameButtonsAndViewShowsTheModes) {
  Chart* c = OpenIdle();
  ASSERT_NE(c, nullptr);
  std::vector<int> pressed;
  Chart::Ports().pressToolButton = [&](int b) { pressed.push_back(b); };
  Item(*c, "MnuDataWindow").Click();
  Item(*c, "MnuCrossHairs").Click();
  Item(*c, "MnuBrokerWindow").Click();
  EXPECT_EQ(pressed, (std::vector<int>{3, 5, 6}));

  Globals::CrossHairsMode = true;
  Item(*c, "MnuView").Click();  // opening the menu
  EXPECT_TRUE(Item(*c, "MnuCrossHairs").Checked());
  EXPECT_FALSE(Item(*c, "MnuDataWindow").Checked());
  EXPECT_FALSE(Item(*c, "MnuBrokerWindow").Checked());
  EXPECT_TRUE(Item(*c, "MnuDisplayRadarChart").Checked());  // "True" by default
}

TEST_F(ChartMenusTest, ColourPrintingSwitchAndPrint) {
  Chart* c = OpenIdle();
  ASSERT_NE(c, nullptr);
  int printed = 0;
  bool colourAtPrint = false;
  SetModalHook([&](Form& f) {
    // The printer set-up dialog: note the colour switch it got, then cancel.
    if (f.Name() == "PrintSetup") ++printed;
    colourAtPrint = Globals::ColorPrinting;
    if (auto* b = f.FindAs<CommandButton>("Cancel")) b->SendClick();
  });
  Item(*c, "mnuFile").Click();
  EXPECT_FALSE(Item(*c, "mnucolprint").Checked());
  Item(*c, "mnucolprint").Click();
  EXPECT_EQ(store->GetSetting("MainProperties", "ColorPrinter"), "True");
  Item(*c, "mnucolprint").Click();
  EXPECT_EQ(store->GetSetting("MainProperties", "ColorPrinter"), "False");
  store->SaveSetting("MainProperties", "ColorPrinter", "tRUE");
  Item(*c, "mnuFile").Click();
  EXPECT_TRUE(Item(*c, "mnucolprint").Checked());
  Item(*c, "mnuPrint").Click();
  EXPECT_EQ(printed, 1);
  EXPECT_TRUE(colourAtPrint);
  Globals::ColorPrinting = false;
}

TEST_F(ChartMenusTest, PropertyDialogsOpenOnTheirTabs) {
  Chart* c = OpenIdle();
  ASSERT_NE(c, nullptr);
  std::vector<std::string> opened;
  Chart::Ports().showChartProperties = [&](Chart&, int tab) { opened.push_back("chart " + std::to_string(tab)); };
  Chart::Ports().showIndicatorProperties = [&](Chart&, int tab) { opened.push_back("zq " + std::to_string(tab)); };
  Item(*c, "MnuchartProperties").Click();
  Pop(*c, "MNUPUChart", "MNUPUChartList");
  Pop(*c, "MnuPUVertical", "MnuVertical", 0);
  Pop(*c, "MnuPUVertical", "MnuVertical", 1);
  Pop(*c, "MnuPUDate", "MnuPUDateList", 0);
  Item(*c, "MNUzqMIndicators").Click();
  store->SaveSetting("Indicators", "Tab", "3");
  Pop(*c, "MNUPUChart", "MnuZQIndicators");
  Pop(*c, "MnuPUVertical", "MnuPUZQProperties");
  EXPECT_EQ(opened, (std::vector<std::string>{"chart 0", "chart -1", "chart 4", "chart 0", "chart 0", "zq 7", "zq 3",
                                              "zq -1"}));
}

TEST_F(ChartMenusTest, PaneMenuEnablesItsItemsAsItOpens) {
  Chart* c = OpenIdle();
  ASSERT_NE(c, nullptr);
  std::vector<std::string> commands;
  Chart::Ports().paneCommand = [&](Chart&, const std::string& command) { commands.push_back(command); };
  // A right press over the bars of a pane opens it, running its open handler as it opens.
  std::vector<std::string> popped;
  SetPopupMenuHook([&](MenuItem& menu) {
    popped.push_back(menu.Name());
    menu.RunClick();
  });
  PictureBox& pane = c->InnerWindow(2);
  const double z = c->core().ppv[PPVZoomStart].Number() + 5;
  Item(*c, "MnuHIW").SetEnabled(false);
  pane.SendMouseDown(vbRightButton, 0, z, pane.ScaleTop() + pane.ScaleHeight() / 2);
  SetPopupMenuHook(nullptr);
  EXPECT_EQ(popped, (std::vector<std::string>{"MNUPUChart"}));
  EXPECT_TRUE(Item(*c, "MnuHIW").Enabled());
  EXPECT_TRUE(Item(*c, "MnuMiw").Enabled());
  EXPECT_FALSE(Item(*c, "MnuNormalize").Enabled());
  EXPECT_FALSE(Item(*c, "MnuBIWCopy").Enabled());
  Pop(*c, "MNUPUChart", "MnuHIW");
  Pop(*c, "MNUPUChart", "MnuAI");
  EXPECT_EQ(commands, (std::vector<std::string>{"MnuHIW", "MnuFAIW"}));

  PaneTable& panes = c->core().panes;
  for (int k = 2; k <= 6; ++k) panes.IWVisible[static_cast<size_t>(k)] = 0;
  Globals::BrokerWindowOpen = true;
  Pop(*c, "MNUPUChart", "");
  EXPECT_FALSE(Item(*c, "MnuHIW").Enabled());
  EXPECT_FALSE(Item(*c, "MnuMiw").Enabled());
  EXPECT_TRUE(Item(*c, "MnuNormalize").Enabled());
  EXPECT_TRUE(Item(*c, "MnuBIWFont").Enabled());
  // Without a pane port "&All InnerWindows" still lays out the default panes.
  Chart::Ports().paneCommand = nullptr;
  Item(*c, "MnuFAIW").Click();
  EXPECT_EQ(panes.countVisibleIW(), 6);
}

TEST_F(ChartMenusTest, SaveLayoutWritesTheDefaultsAndConfirms) {
  Chart* c = OpenIdle();
  ASSERT_NE(c, nullptr);
  int notices = 0;
  Chart::Ports().confirmation = [&] { ++notices; };
  c->core().panes.IWVisible[3] = 0;
  Pop(*c, "MNUPUChart", "MNUPUSaveLayout");
  EXPECT_EQ(store->GetSetting("CHTProperties", "IWVisible003"), "0");
  Item(*c, "MnuMSLD").Click();
  EXPECT_EQ(notices, 2);
  EXPECT_TRUE(MsgBoxes().empty());

  // A settings file that cannot be written (its folder is a regular file, which binds root
  // too): each save says so once, in place of the confirmation.
  const std::string notAFolder = tempFolder + "/config";
  std::ofstream(notAFolder) << "not a folder";
  int settingsNotices = 0;
  SetSettingsWriteNotice([&] { ++settingsNotices; });
  auto kept = SetSettings(std::make_unique<IniSettingsStore>(notAFolder + "/Vantaro.ini"));
  Pop(*c, "MNUPUChart", "MNUPUSaveLayout");
  Item(*c, "MnuMSLD").Click();
  SetSettingsWriteNotice(nullptr);
  SetSettings(std::move(kept));
  EXPECT_EQ(notices, 2);
  EXPECT_EQ(settingsNotices, 0);
  const std::string told =
      "Warning:: The layout could not be saved as the default: the settings file cannot be written. Charts opened "
      "later keep the old layout.";
  EXPECT_EQ(MsgBoxes(), (std::vector<std::string>{told, told}));
}

// Tools > Restore Factory Defaults claims the reset only when it reached the settings file.
TEST_F(ChartMenusTest, FactoryResetThatCannotBeWrittenSaysSo) {
  Chart* c = OpenIdle();
  ASSERT_NE(c, nullptr);
  const std::string folder = tempFolder + "/config";
  std::filesystem::create_directories(folder);
  const std::string file = folder + "/Vantaro.ini";
  std::ofstream(file) << "[File]\ny2k=30\n";
  auto kept = SetSettings(std::make_unique<IniSettingsStore>(file));
  int settingsNotices = 0;
  SetSettingsWriteNotice([&] { ++settingsNotices; });
  Item(*c, "MnuResetAll").Click();
  EXPECT_EQ(Settings().GetSetting("File", "y2k", "<absent>"), "<absent>");
  EXPECT_EQ(MsgBoxes(), (std::vector<std::string>{"Reset Complete: All defaults values have been reset. You will need "
                                                  "to restart to complete this process."}));

  // The same file behind a regular file where its folder should be (which binds root too).
  std::filesystem::remove_all(folder);
  std::ofstream(folder) << "not a folder";
  SetSettings(std::make_unique<IniSettingsStore>(file));
  Settings().SaveSetting("File", "y2k", "30");  // in memory only: the file cannot be written
  settingsNotices = 0;
  Item(*c, "MnuResetAll").Click();
  Item(*c, "MnuResetAll").Click();
  SetSettingsWriteNotice(nullptr);
  SetSettings(std::move(kept));
  EXPECT_EQ(settingsNotices, 0);
  const std::string told =
      "Warning:: The defaults could not be reset: the settings file cannot be written. The saved settings stay as "
      "they were and come back at the next start.";
  const std::vector<std::string> boxes = MsgBoxes();
  EXPECT_EQ(std::vector<std::string>(boxes.begin() + 1, boxes.end()), (std::vector<std::string>{told, told}));
}

TEST_F(ChartMenusTest, PeriodChangeReloadsAndRejectsTooFewBars) {
  Chart* c = OpenIdle("d", 300);
  ASSERT_NE(c, nullptr);
  const PriceSeries before = c->core().Series();
  // Too few bars: the message, the old bars and the old entries.
  loadedDivisor = 1;
  Pop(*c, "MnuPUTimePeriod", "MnuTimePeriod", 4);  // month: 2 bars
  EXPECT_EQ(MsgBoxes(), (std::vector<std::string>{"Time Period Error: Not enough data points to display in this time format."}));
  EXPECT_EQ(c->core().Series(), before);
  EXPECT_EQ(c->core().ppv[PPVTimePeriod].Text(), "d");
  EXPECT_EQ(c->core().ppv[PPVPriceDivisor].Number(), 100);
  EXPECT_TRUE(Item(*c, "MnuTimePeriod", 2).Checked());
  EXPECT_EQ(c->PeriodButtonLetter, "D");
  EXPECT_TRUE(c->core().RedrawTimerEnabled());

  // Enough bars: replaced, the window the whole series (it showed everything), redrawn.
  loadedDivisor = 100;
  loadSeed = 5;  // other prices than the first load's
  Pop(*c, "MnuPUTimePeriod", "MnuTimePeriod", 3);  // week: 62 bars
  EXPECT_EQ(c->core().BarCount(), 62);
  EXPECT_EQ(c->core().ppv[PPVTimePeriod].Text(), "w");
  EXPECT_EQ(c->core().ppv[PPVZoomStart].Number(), 1);
  EXPECT_EQ(c->core().ppv[PPVZoomEnd].Number(), 62);
  EXPECT_TRUE(Item(*c, "MnuTimePeriod", 3).Checked());
  EXPECT_FALSE(Item(*c, "MnuTimePeriod", 2).Checked());
  EXPECT_EQ(c->PeriodButtonLetter, "W");
  EXPECT_TRUE(c->ChartBusy());
  RunUntilIdle();
  EXPECT_TRUE(reports.empty()) << reports.front();
  // The engine works on the new bars: its value ranges are those of an engine given them
  // afresh, and stay so over a zoom step that hands it nothing new.
  const auto sameAsFresh = [&] {
    chartwin::EnginePtr fresh = chartwin::MakeEngine();
    PPV ppv;
    ppv.CopyFrom(c->core().ppv);
    chartwin::NewZoomSelection(*fresh, ppv, &c->core().Series());
    const chartwin::EngineView v = chartwin::ViewOf(*fresh);
    for (size_t k = 1; k < c->core().IWYMax.size() && k < v.IWYMax->size(); ++k) {
      EXPECT_EQ(c->core().IWYMax[k], (*v.IWYMax)[k]) << k;
      EXPECT_EQ(c->core().IWYMin[k], (*v.IWYMin)[k]) << k;
    }
  };
  sameAsFresh();
  c->core().ppv[PPVZoomStart] = 11;
  c->Launch_NewZoomSelection();
  sameAsFresh();
}

TEST_F(ChartMenusTest, APeriodChangeOfAFileNowPricedPastTheScaleSaysSoOnce) {
  Chart* c = OpenIdle("d", 300);
  ASSERT_NE(c, nullptr);
  const PriceSeries before = c->core().Series();
  // The chart's price file, read by the program's own loader, has risen past 214,748.36.
  fixtures::MsSecurity sec;
  sec.name = "RISEN";
  for (const double p : {213000.0, 214000.0, 215130.0})
    sec.bars.push_back(fixtures::Bar{DateSerial(2014, 3, 3) + static_cast<double>(sec.bars.size()), p, p, p, p, 500});
  fixtures::WriteMetaStockFolder(tempFolder, {sec});
  PPV& ppv = c->core().ppv;
  ppv[PPVFormat] = "MS";
  ppv[PPVFilePath] = tempFolder + "/";
  ppv[PPVFilename] = "F1.DAT";
  ppv[PPVRL] = 7;
  Chart::Ports().reloadLoader = nullptr;
  Pop(*c, "MnuPUTimePeriod", "MnuTimePeriod", 3);  // week
  EXPECT_EQ(MsgBoxes(), (std::vector<std::string>{
                            "Load Error: F1.DAT holds prices of 214,748.36 or more (or -214,748.36 or less), which "
                            "cannot be charted."}));
  EXPECT_EQ(c->core().Series(), before);
  RunUntilIdle();
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(ChartMenusTest, LoadOverTakesAnotherSecurityOrRestoresTheOldEntries) {
  Chart* c = OpenIdle("d", 300);
  ASSERT_NE(c, nullptr);
  FiboGlobals().FiboCount = 1;
  FiboGlobals().FiboPoint1[1] = 10;
  FiboGlobals().FiboPoint2[1] = 20;
  PPV pass;
  pass[PPVFormat] = "KVS";
  pass[PPVSecurity] = "Other";
  pass[PPVSymbol] = "OTH";
  pass[PPVFilePath] = c->core().ppv[PPVFilePath];
  pass[PPVFilename] = c->core().ppv[PPVFilename];
  pass[PPVExpiry] = "Any";
  pass[PPVRL] = "12abc";
  pass[PPVE] = 0;
  pass[PPVTimePeriod] = "m";  // ignored: the chart keeps its own compression
  c->LoadOver(pass);
  EXPECT_EQ(c->core().ppv[PPVSecurity].Text(), "Other");
  EXPECT_EQ(c->core().ppv[PPVRL].Number(), 12);
  EXPECT_EQ(c->core().ppv[PPVTimePeriod].Text(), "d");
  EXPECT_EQ(FiboGlobals().FiboCount, 0);  // the sets are cleared by every reload
  EXPECT_EQ(FiboGlobals().FiboPoint1[1], 0);
  EXPECT_EQ(c->ChkSourceFileTimer().Interval(), 30000);
  EXPECT_TRUE(MsgBoxes().empty());

  barsByPeriod["d"] = 1;
  const PriceSeries before = c->core().Series();
  pass[PPVSecurity] = "Broken";
  c->LoadOver(pass);
  EXPECT_EQ(MsgBoxes(), (std::vector<std::string>{"Load Compatibility Error: Unable to load this file with current paramters."}));
  EXPECT_EQ(c->core().ppv[PPVSecurity].Text(), "Other");
  EXPECT_EQ(c->core().Series(), before);
  EXPECT_EQ(c->ChkSourceFileTimer().Interval(), 30000);
  RunUntilIdle();
}

TEST_F(ChartMenusTest, PriceFileWatchReloadsOnAChangedLengthOrDate) {
  Chart* c = OpenIdle("d", 300);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->ChkSourceFileTimer().Interval(), 30000);
  c->core().ppv[PPVE] = 3;
  const std::string path = SourceFile(*c);
  // Unchanged: ticks do nothing.
  clock->Advance(30001);
  clock->Advance(30001);
  EXPECT_EQ(loads, 0);
  // A longer file: one reload, PPVE cleared for a non-text format, the new length kept.
  std::ofstream(path, std::ios::app) << "more bars\n";
  clock->Advance(30001);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(c->core().ppv[PPVE].Number(), 0);
  EXPECT_EQ(c->core().SourceFileLength, FileLen(path));
  EXPECT_EQ(c->ChkSourceFileTimer().Interval(), 30000);
  clock->Advance(30001);
  EXPECT_EQ(loads, 1);
  // Only the date-time changes: reloads too; a text file keeps its layout index.
  c->core().ppv[PPVFormat] = "ascii";
  c->core().ppv[PPVE] = 2;
  const auto t = std::filesystem::last_write_time(path);
  std::filesystem::last_write_time(path, t - std::chrono::hours(30));
  clock->Advance(30001);
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(c->core().ppv[PPVE].Number(), 2);
  // Only the length changes, the date-time stays: reloads as well.
  const auto kept = std::filesystem::last_write_time(path);
  std::ofstream(path, std::ios::app) << "x";
  std::filesystem::last_write_time(path, kept);
  clock->Advance(30001);
  EXPECT_EQ(loads, 3);
  // A missing file: silent, and the watch stays armed.
  std::filesystem::remove(path);
  clock->Advance(30001);
  EXPECT_EQ(loads, 3);
  EXPECT_EQ(c->ChkSourceFileTimer().Interval(), 30000);
  EXPECT_TRUE(reports.empty()) << reports.front();
  RunUntilIdle();
}

TEST_F(ChartMenusTest, ExportWritesEveryBarInTwentySevenColumns) {
  Chart* c = OpenIdle("d", 300, 120);
  ASSERT_NE(c, nullptr);
  c->core().ppv[PPVZoomEnd] = 200;
  c->Launch_NewZoomSelection();
  const std::string base = JoinPath(tempFolder, "prices");
  dialogs->PushText("  " + base + " ");
  Item(*c, "mnuFileExport").Click();
  const auto text = ReadFileText(base + ".csv");
  ASSERT_TRUE(text.has_value());
  const std::vector<std::string> lines = Lines(*text);
  ASSERT_EQ(lines.size(), 301u);
  EXPECT_EQ(lines[0], chartexport::kExportHeader);
  int fractalsUpTo200 = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t at; (at = lines[i].find(',', start)) != std::string::npos; start = at + 1)
      fields.push_back(lines[i].substr(start, at - start));
    fields.push_back(lines[i].substr(start));
    ASSERT_EQ(fields.size(), 27u) << i;
    // The fractal flags reach only the last visible bar.
    if (i > 200) {
      EXPECT_EQ(fields[6], "0") << i;
      EXPECT_EQ(fields[7], "0") << i;
    } else {
      fractalsUpTo200 += fields[6] == "1";
    }
  }
  EXPECT_GT(fractalsUpTo200, 0);
  EXPECT_EQ(dialogs->calls().back().prompt, "Export Data");
  EXPECT_EQ(ScreenMousePointer(), vbDefault);

  // Cancel writes nothing and says nothing.
  std::filesystem::remove(base + ".csv");
  dialogs->PushCancel();
  Item(*c, "mnuFileExport").Click();
  EXPECT_FALSE(FileExists(base + ".csv"));
  EXPECT_TRUE(reports.empty()) << reports.front();

  // A folder that does not exist is told in plain words, not as an unexpected error.
  const std::string lost = JoinPath(JoinPath(tempFolder, "no such folder"), "prices.csv");
  dialogs->PushText(lost);
  Item(*c, "mnuFileExport").Click();
  EXPECT_TRUE(reports.empty()) << reports.front();
  EXPECT_EQ(MsgBoxes(), (std::vector<std::string>{"Write Error: The data could not be exported: the file " + lost +
                                                  " could not be written (its folder is missing or read-only, or "
                                                  "the disk is full)."}));
  EXPECT_EQ(ScreenMousePointer(), vbDefault);
}

TEST_F(ChartMenusTest, AsciiOutputGoesToTheProgramFolder) {
  Chart* c = OpenIdle("d", 50);
  ASSERT_NE(c, nullptr);
  c->mnuOutAscii_Click();
  const auto text = ReadFileText(JoinPath(tempFolder, "ASCIIOUT.txt"));
  ASSERT_TRUE(text.has_value());
  const std::vector<std::string> lines = Lines(*text);
  ASSERT_EQ(lines.size(), 50u);
  const PriceSeries& s = c->core().Series();
  EXPECT_EQ(lines[0], FormatDate(s.D[1], "dd-mmm-yyyy") + "," + FormatNumber(s.O[1] / 100.0) + "," +
                          FormatNumber(s.H[1] / 100.0) + "," + FormatNumber(s.L[1] / 100.0) + "," +
                          FormatNumber(s.C[1] / 100.0) + "," + std::to_string(s.V[1]));
  EXPECT_EQ(MsgBoxes(), (std::vector<std::string>{"Success: Data successfully written out to: " + tempFolder + "/ASCIIOut.txt"}));
}

TEST_F(ChartMenusTest, ColourSchemeRoundTripThroughTheDialog) {
  Chart* c = OpenIdle("d", 120);
  ASSERT_NE(c, nullptr);
  bool cancel = false;
  Chart::Ports().colorSchemeDialog = [&](bool exporting) {
    Globals::ColorSchemeExportFile = Globals::ColorSchemeImportFile = "scheme.txt";
    Globals::ColorSchemeTitle = "Night";
    if (cancel) (exporting ? Globals::ColorSchemeExportOK : Globals::ColorSchemeImportOK) = false;
    Globals::ColorSchemeWait = false;
  };
  PPV& ppv = c->core().ppv;
  ppv[PPVZQAOIncColor] = 111;
  ppv[PPVZQAODecColor] = 222;
  ppv[PPVZQOHLCNeutral] = 333;
  c->mnuColorExport_Click();
  const auto text = ReadFileText(JoinPath(tempFolder, "scheme.txt"));
  ASSERT_TRUE(text.has_value());
  const std::vector<std::string> lines = Lines(*text);
  ASSERT_EQ(lines.size(), 33u);
  EXPECT_EQ(lines[0], "Night");
  EXPECT_EQ(lines[18], "PPV(PPVZQAOIncColor),111");
  EXPECT_EQ(lines[19], "PPV(PPVZQAODecColor),222");
  EXPECT_FALSE(Globals::ColorSchemeExportOK);

  ppv[PPVZQAOIncColor] = 1;
  ppv[PPVZQAODecColor] = 2;
  ppv[PPVZQOHLCNeutral] = 3;
  c->mnuColorImport_Click();
  EXPECT_EQ(ppv[PPVZQAOIncColor].Number(), 111);
  EXPECT_EQ(ppv[PPVZQAODecColor].Number(), 222);
  EXPECT_EQ(c->BarColors()[1], 333);  // recoloured at once
  EXPECT_TRUE(c->ChartBusy());

  // Cancel: nothing read, nothing written.
  cancel = true;
  ppv[PPVZQAOIncColor] = 5;
  c->mnuColorImport_Click();
  EXPECT_EQ(ppv[PPVZQAOIncColor].Number(), 5);
  std::filesystem::remove(JoinPath(tempFolder, "scheme.txt"));
  c->mnuColorExport_Click();
  EXPECT_FALSE(FileExists(JoinPath(tempFolder, "scheme.txt")));

  // A FIFO of the scheme's name neither holds the program nor gives way to the export.
  cancel = false;
  const std::string fifo = JoinPath(tempFolder, "scheme.txt");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  c->mnuColorImport_Click();
  EXPECT_EQ(ppv[PPVZQAOIncColor].Number(), 5);
  c->mnuColorExport_Click();
  EXPECT_EQ(KindOfPath(fifo), PathKind::Other);
  EXPECT_EQ(MsgBoxes(), (std::vector<std::string>{
                            "Import Error: The color scheme file could not be read: scheme.txt",
                            "Export Error: An error has occured while exporting the color scheme.  Export terminated."}));
  std::filesystem::remove(fifo);
  RunUntilIdle();
}

// The bars show whichever colours were set last: an import recolours them, and the colours
// handed back through PutPPV afterwards (as the property dialog does) recolour them again.
TEST_F(ChartMenusTest, BarColoursFollowAnImportAndTheColoursSetAfterIt) {
  Chart* c = OpenIdle("d", 120);
  ASSERT_NE(c, nullptr);
  Chart::Ports().colorSchemeDialog = [&](bool) {
    Globals::ColorSchemeExportFile = Globals::ColorSchemeImportFile = "scheme.txt";
    Globals::ColorSchemeTitle = "Night";
    Globals::ColorSchemeWait = false;
  };
  PPV original;
  c->GetPPV(original);
  const std::vector<int32_t> before = c->BarColors();
  const int32_t neutral = CLng(original[PPVZQOHLCNeutral].Number());
  ASSERT_EQ(before[1], neutral);
  // A scheme of other bar colours, written by the export and read back by the import.
  PPV night = original;
  for (int k : {PPVZQOHLCBullish, PPVZQOHLCNeutral, PPVZQOHLCBearish, PPVZQOHLCSquatColor})
    night[k] = 1000 + k;
  c->PutPPV(night);
  c->mnuColorExport_Click();
  c->PutPPV(original);
  RunUntilIdle();
  ASSERT_EQ(c->BarColors(), before);
  c->mnuColorImport_Click();
  RunUntilIdle();
  EXPECT_EQ(c->BarColors()[1], 1000 + PPVZQOHLCNeutral);
  int changed = 0;
  for (size_t i = 1; i < before.size(); ++i) changed += c->BarColors()[i] != before[i];
  EXPECT_GT(changed, 100);
  // The colours set back after the import come back on the bars.
  c->PutPPV(original);
  RunUntilIdle();
  EXPECT_EQ(c->BarColors(), before);
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(ChartMenusTest, TickSizeIsSavedPerSecurityAndTakesEffect) {
  Chart* c = OpenIdle("d", 200);
  ASSERT_NE(c, nullptr);
  dialogs->PushText("0.05");
  Item(*c, "MMnuSetTickSize").Click();
  EXPECT_EQ(c->Ticksize(), 5);
  EXPECT_EQ(store->GetSetting("Ticksize", "Fixture d-FIXD"), "0.05");
  // The next question proposes the new tick.
  for (const char* answer : {"0", "-1", "abc"}) {
    dialogs->PushText(answer);
    Pop(*c, "MNUPUChart", "MnuZQSetTickSize");
    EXPECT_EQ(dialogs->calls().back().prompt, security::TickPrompt(0.05f));
    EXPECT_EQ(c->Ticksize(), 5) << answer;
  }
  EXPECT_EQ(dialogs->calls().back().title, "Change TickSize");
  // A tick finer than the stored prices (a hundredth) rounds to 0 and is taken as 0.
  dialogs->PushText("0.001");
  Item(*c, "MMnuSetTickSize").Click();
  EXPECT_EQ(c->Ticksize(), 0);
  EXPECT_EQ(store->GetSetting("Ticksize", "Fixture d-FIXD"), "0");
  RunUntilIdle();
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(ChartMenusTest, LoadMultiplierIsSavedForTheNextLoad) {
  Chart* c = OpenIdle("d", 100);
  ASSERT_NE(c, nullptr);
  const PriceSeries before = c->core().Series();
  dialogs->PushText("2");
  Item(*c, "mnuSetLoadMultiplier").Click();
  EXPECT_EQ(store->GetSetting("LoadMultiplier", "Fixture d-FIXD"), "2");
  EXPECT_EQ(MsgBoxes().back(), std::string("Load Multipler Changed:: ") + security::LoadMultiplierChangedText(2));
  EXPECT_EQ(c->core().Series(), before);  // only the next load multiplies
  const size_t shown = MsgBoxes().size();
  dialogs->PushText("2");  // the same again: nothing
  Item(*c, "mnuSetLoadMultiplier").Click();
  dialogs->PushText("");   // Cancel: nothing
  Item(*c, "mnuSetLoadMultiplier").Click();
  EXPECT_EQ(MsgBoxes().size(), shown);
  dialogs->PushText("-3");
  Item(*c, "mnuSetLoadMultiplier").Click();
  EXPECT_EQ(MsgBoxes().back(), "Warning:: Illegal value entered. Try again.");
  EXPECT_EQ(store->GetSetting("LoadMultiplier", "Fixture d-FIXD"), "2");
}

TEST_F(ChartMenusTest, NonDecimalChoiceIsSavedAndRedraws) {
  Chart* c = OpenIdle("d", 100);
  ASSERT_NE(c, nullptr);
  int32_t answer = 0;
  Chart::Ports().nonDecimalDialog = [&](int32_t current) {
    EXPECT_EQ(current, Globals::NonDecimalChoice);
    return answer;
  };
  Item(*c, "mnuNonDecimal").Click();  // the same choice: nothing saved
  EXPECT_EQ(store->GetSetting("NonDecimal", "Fixture d", "none"), "none");
  answer = 32;
  Pop(*c, "MNUPUChart", "puNonDecimal");
  EXPECT_EQ(store->GetSetting("NonDecimal", "Fixture d"), "32");
  EXPECT_EQ(c->core().ppv[PPVNonDecimal].Number(), 32);
  EXPECT_TRUE(c->ChartBusy());
  RunUntilIdle();
}

TEST_F(ChartMenusTest, WaveMarksRecomputeTheEOOnlyWithBoth) {
  Chart* c = OpenIdle("d", 300);
  ASSERT_NE(c, nullptr);
  c->ClickedBar = 120;
  Pop(*c, "MNUPUChart", "MnuZQSetBegElliottCount");
  EXPECT_EQ(c->ElliottBegBar(), 120);
  EXPECT_FALSE(c->ChartBusy());
  c->ClickedBar = 220;
  Pop(*c, "MNUPUChart", "MnuZQSetEndElliottCount");
  EXPECT_EQ(c->ElliottEndBar(), 220);
  EXPECT_GE(c->core().IWYMax[6], 0.0f);
  EXPECT_LE(c->core().IWYMin[6], 0.0f);
  EXPECT_TRUE(c->core().IWRedraw[6]);
  EXPECT_FALSE(c->core().IWRedraw[1]);
  RunUntilIdle();
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(ChartMenusTest, FibonacciSetsAreEnteredAbortedLimitedAndCleared) {
  Chart* c = OpenIdle("d", 300);
  ASSERT_NE(c, nullptr);
  FiboSets& s = FiboGlobals();
  // The commands sit in a menu the chart keeps hidden; shown, it is the way in.
  EXPECT_FALSE(Item(*c, "mnuToolsfibo").Visible());
  Item(*c, "mnuFiboSet").Click();
  EXPECT_EQ(s.FiboCount, 0);  // hidden: nothing happens
  Item(*c, "mnuToolsfibo").SetVisible(true);
  Item(*c, "mnuFiboSet").Click();
  EXPECT_EQ(s.FiboCount, 1);
  ASSERT_NE(EnterPointsWindow(), nullptr);
  EXPECT_EQ(EnterPointsWindow()->Caption(), "Fibonacci Points");
  const auto label = [](const char* name) { return EnterPointsWindow()->FindAs<Label>(name)->Caption(); };

  // The points go through the pane's own mouse events: the label follows the moves, a left
  // drag neither scrolls nor rescales, the release takes the point.
  PictureBox& pane = c->InnerWindow(1);
  const double y = pane.ScaleTop() + pane.ScaleHeight() / 2;
  const double zoomStart = c->core().ppv[PPVZoomStart].Number(), yMax = c->core().IWYMax[1];
  pane.SendMouseMove(0, 0, 12.5, y);
  EXPECT_EQ(label("point1"), "Point 1: 12");
  pane.SendMouseDown(vbLeftButton, 0, 12.5, y);
  pane.SendMouseMove(vbLeftButton, 0, 60, y + pane.ScaleHeight() / 4);
  pane.SendMouseUp(vbLeftButton, 0, 12.5, y);
  EXPECT_EQ(s.FiboPoint1[1], 12);
  EXPECT_TRUE(s.FiboEnteringPoint2);
  EXPECT_EQ(c->core().ppv[PPVZoomStart].Number(), zoomStart);
  EXPECT_EQ(c->core().IWYMax[1], yMax);
  pane.SendMouseMove(0, 0, 40.51, y);
  EXPECT_EQ(label("point2"), "Point 2: 41");
  pane.SendMouseUp(vbRightButton, 0, 40.51, y);  // a right release takes no point
  EXPECT_TRUE(s.FiboEnteringPoint2);
  pane.SendMouseDown(vbLeftButton, 0, 40.51, y);
  pane.SendMouseUp(vbLeftButton, 0, 40.51, y);
  EXPECT_EQ(s.FiboPoint2[1], 41);
  EXPECT_EQ(EnterPointsWindow(), nullptr);
  EXPECT_TRUE(c->core().IWRedraw[1]);
  RunUntilIdle();
  EXPECT_TRUE(MsgBoxes().empty());
  // With no point awaited a left drag scrolls again.
  pane.SendMouseDown(vbLeftButton, 0, 200, y);
  pane.SendMouseMove(vbLeftButton, 0, 150, y);
  pane.SendMouseUp(vbLeftButton, 0, 150, y);
  EXPECT_EQ(s.FiboCount, 1);
  RunUntilIdle();

  // A second point past the last bar (in the right margin, here on the date strip) is
  // refused as the price pane draws the set: the message, and the slot given back.
  Item(*c, "mnuFiboSet").Click();
  ASSERT_EQ(s.FiboCount, 2);
  PictureBox& strip = c->InnerWindow(0);
  const double end = c->core().ppv[PPVZoomEnd].Number() + c->core().ppv[PPVRightMargin].Number();
  strip.SendMouseDown(vbLeftButton, 0, 100, 1);
  strip.SendMouseUp(vbLeftButton, 0, 100, 1);
  strip.SendMouseDown(vbLeftButton, 0, end - 0.4, 1);
  strip.SendMouseUp(vbLeftButton, 0, end - 0.4, 1);
  ASSERT_GT(s.FiboPoint2[2], c->core().BarCount());
  RunUntilIdle();
  EXPECT_EQ(MsgBoxes(), (std::vector<std::string>{"Invaild Numbers: Invaild Selection - Please choose again."}));
  EXPECT_EQ(s.FiboCount, 1);

  // Abort while a point is awaited: the slot is given back.
  Item(*c, "mnuFiboSet").Click();
  EXPECT_EQ(s.FiboCount, 2);
  EnterPointsWindow()->FindAs<CommandButton>("cmdAbort")->SendClick();
  EXPECT_EQ(s.FiboCount, 1);
  EXPECT_FALSE(s.FiboEnteringPoint1);
  EXPECT_EQ(EnterPointsWindow(), nullptr);

  // Ten sets at most.
  s.FiboCount = 10;
  Item(*c, "mnuFiboSet").Click();
  EXPECT_EQ(s.FiboCount, 10);
  EXPECT_EQ(MsgBoxes(), (std::vector<std::string>{"Invaild Numbers: Invaild Selection - Please choose again.",
                                                  "Limit!: Limit of 10 Fibonacci sets."}));
  s.FiboCount = 9;
  Item(*c, "mnuFiboSet").Click();
  EXPECT_EQ(s.FiboCount, 10);

  // Clear: every set gone, the prompt of a set under entry closed.
  RunUntilIdle();
  Item(*c, "mnuFiboClear").Click();
  EXPECT_EQ(s.FiboCount, 0);
  EXPECT_EQ(s.FiboPoint1[1], 0);
  EXPECT_FALSE(s.FiboEnteringPoint1);
  EXPECT_EQ(EnterPointsWindow(), nullptr);
  EXPECT_TRUE(c->ChartBusy());
  RunUntilIdle();
  Item(*c, "mnuFiboClear").Click();  // nothing to clear: no redraw
  EXPECT_FALSE(c->ChartBusy());
  EnterPoints_cmdAbort_Click();  // never below 0
  EXPECT_EQ(s.FiboCount, 0);
}

TEST_F(ChartMenusTest, WindowItemsArrangeTheFrameAndCloseAllEmptiesIt) {
  Chart* a = OpenIdle("d", 120);
  Chart* b = OpenIdle("w", 120);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  Item(*b, "MnuCascade").Click();
  Item(*b, "MnuColumns").Click();
  // A chart that is drawing refuses "Close &All"; once idle it closes every chart.
  if (b->ChartBusy()) {
    Item(*b, "MnuCloseAll").Click();
    EXPECT_EQ(frame->Documents().size(), 2u);
  }
  RunUntilIdle();
  Item(*b, "MnuCloseAll").Click();
  RunUntilIdle();
  EXPECT_TRUE(frame->Documents().empty());
}

TEST_F(ChartMenusTest, PeriodButtonShowsTheLetterOfTheCurrentPeriod) {
  Chart* c = OpenIdle("d", 300);
  ASSERT_NE(c, nullptr);
  PictureBox& b = c->BTBar(0);
  EXPECT_TRUE(b.AutoRedraw());
  const OleColor face = b.Image().at(0, 0) & 0xFFFFFFu;
  const auto inked = [&] {
    const Picture img = b.Image();
    int n = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        if ((img.at(x, y) & 0xFFFFFFu) != face) ++n;
    return n;
  };
  EXPECT_GT(inked(), 0);  // the first calculation drew "D"
  std::vector<DrawRecord> drawn;
  b.onRecord = [&](const DrawRecord& r) { drawn.push_back(r); };
  struct Case {
    int item;
    std::string letter;
  };
  for (const Case& k : {Case{3, "W"}, Case{4, "W"}, Case{2, "D"}}) {  // month leaves 2 bars: the letter stays
    drawn.clear();
    Pop(*c, "MnuPUTimePeriod", "MnuTimePeriod", k.item);
    RunUntilIdle();
    EXPECT_EQ(c->PeriodButtonLetter, k.letter) << k.item;
    if (k.item == 4) {
      EXPECT_TRUE(drawn.empty());
      continue;
    }
    // Cleared, then the letter alone, centred in the button's bold font.
    ASSERT_EQ(drawn.size(), 2u) << k.item;
    EXPECT_EQ(drawn[0].op, "Cls");
    EXPECT_EQ(drawn[1].op, "Print");
    EXPECT_EQ(drawn[1].text, k.letter);
    EXPECT_TRUE(drawn[1].font.bold);
    ASSERT_GE(drawn[1].user.size(), 2u);
    EXPECT_NEAR(drawn[1].user[0], (b.ScaleWidth() - b.TextWidth(k.letter)) / 2, 1e-9);
    EXPECT_NEAR(drawn[1].user[1], (b.ScaleHeight() - b.TextHeight(k.letter)) / 2, 1e-9);
    EXPECT_GT(inked(), 0);
  }
  b.onRecord = nullptr;
  EXPECT_TRUE(reports.empty()) << reports.front();
}

}  // namespace
}  // namespace vantaro
