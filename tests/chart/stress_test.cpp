// Charts driven through their stages while, at every point where they let events run, a user
// event arrives in a seeded random order: scrolls, zooms, period picks, file reloads, window
// sizes, pane commands, closes, new charts and, in the fuller mix, prints and commands that
// open a modal window. Run under the sanitizer build it must never touch freed memory; in any
// build it must report no error, leave no chart busy for ever, and leave every pane showing
// what a fresh full redraw of its chart draws. The long mix does the same on histories of many
// more bars than a pane has pixel columns, drawn by columns with their plans made side by side.
#include <gtest/gtest.h>

#include <QApplication>
#include <array>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "chart/core/chart_counters.h"
#include "chart/shell_link.h"
#include "common/files.h"
#include "common/services.h"
#include "common/vb.h"
#include "platform/dialogs.h"
#include "print/print_command.h"
#include "render/column_plans.h"
#include "selection/window/next_favorite.h"
#include "shell/core/neighbours.h"
#include "shell/core/shell_globals.h"
#include "shell/core/toolbar.h"
#include "print_support.h"
#include "window_support.h"

namespace vantaro {
namespace {

using testing_support::ChartWindowTest;
using testing_support::RecordingPrinter;

// Kinds of injected events. The usual mix draws from the first kUsualKinds, as the runs of
// old did (the seeds that once crashed take the same course); the fuller mix adds prints and
// commands that open modal windows; the long mix takes the fuller one's kinds on long histories,
// its zoom buttons "Zoom Reset" among them.
enum Kind {
  kScrollKey, kScrollKey2, kZoomButton, kPeriod, kReload, kWindowSize, kPaneCommand, kClose, kCloseAll,
  kMinimise, kNewChart, kUsualKinds,
  kPropertyDialog = kUsualKinds, kNextFavorite, kTickSizeBox, kPrintMenu, kPrintButton, kSaveLayout, kKinds
};

enum class Mix { Usual, WithModals, Long };
int KindsOf(Mix mix) { return mix == Mix::Usual ? kUsualKinds : kKinds; }

// A printer that counts the pages printed while every open chart showed more bars than the
// page has pixel columns.
class LongPagePrinter : public RecordingPrinter {
 public:
  void EndDoc() override {
    bool allLong = open && page;
    for (Chart* c : OpenCharts())
      if (allLong && IsOpenChart(c) && !c->Closed())
        allLong = c->core().ppv[PPVZoomEnd].Number() - c->core().ppv[PPVZoomStart].Number() > page->DeviceWidth();
    if (allLong) ++longPages;
    RecordingPrinter::EndDoc();
  }
  int longPages = 0;
};

// Message and input boxes that stay open a while, as a user reads them, the program running
// on below them as under any modal window.
class SlowDialogs : public ScriptedDialogs {
 public:
  std::function<void()> whileOpen;
  int MsgBox(const std::string& prompt, int style, const std::string& title) override {
    if (whileOpen) whileOpen();
    return ScriptedDialogs::MsgBox(prompt, style, title);
  }
  std::string InputBox(const std::string& prompt, const std::string& title, const std::string& deflt) override {
    if (whileOpen) whileOpen();
    return ScriptedDialogs::InputBox(prompt, title, deflt);
  }
};

class ChartStressTest : public ChartWindowTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    ChartWindowTest::SetUp();
    auto d = std::make_unique<SlowDialogs>();
    dialogs = d.get();
    dialogs->whileOpen = [this] { Linger(); };
    previousDialogs_ = SetDialogs(std::move(d));
    previousLoader_ = Chart::Ports().reloadLoader;
    // Reloads read generated bars of the period and let events run as the readers do; in the
    // long mix 20,000 to 60,000 days, a fifth as many weeks, a twentieth as many months.
    Chart::Ports().reloadLoader = [this](PPV& ppv, PriceSeries& bars) {
      const std::string period = LCase(ppv[PPVTimePeriod].Text());
      int32_t n = period == "w" ? 120 : period == "m" ? 40 : 500;
      if (long_) {
        n = 20000 + 10000 * (reloads_++ % 5);
        n = period == "w" ? n / 5 : period == "m" ? n / 20 : n;
      }
      for (int block = 0; block < 3; ++block) DoEvents();
      bars = MakeFixtureSeries(period, n, 11);
    };
    previousNeighbours_ = shell::AppNeighbours();
    const ChartEnvironment env = ChartEnv();
    InstallChartsInShell();
    InstallNextFavorite();
    ChartEnv() = env;  // the test's frame stays the charts' frame
    Globals::InitLineBreaks();
    auto p = std::make_unique<LongPagePrinter>();
    printer = p.get();
    print::SetPrinter(std::move(p));
    shell::AppNeighbours().printer = [] { return static_cast<shell::PrinterPort*>(print::Printer()); };
  }
  void TearDown() override {
    onDoEvents = nullptr;
    SetPopupMenuHook([](MenuItem&) {});
    Chart::showNextFavorite = nullptr;
    Chart::Ports().reloadLoader = previousLoader_;
    SetDialogs(std::move(previousDialogs_));
    ChartWindowTest::TearDown();
    shell::AppNeighbours() = previousNeighbours_;
    print::SetPrinter(nullptr);
  }

  // Daily bars with a half-year gap near their end, so the strip's layout changes as it scrolls.
  Chart* OpenGapped(int32_t count, int32_t shown) {
    PriceSeries bars = MakeFixtureSeries("d", count, 11);
    for (size_t i = static_cast<size_t>(count) - 20; i < bars.D.size(); ++i) bars.D[i] += 182;
    return Globals::CreateNewChart(MakeFixtureRequest(FixtureSpec{"d", count, shown}, tempFolder), bars, 1);
  }

  static void ClickMenu(Chart& c, const char* holder, const char* name, int index = -1) {
    MenuItem* h = c.form().FindMenu(holder);
    MenuItem* m = c.form().FindMenu(name, index);
    if (!h || !m) return;
    const bool shown = h->Visible();
    h->SetVisible(true);
    if (h->onClick) h->onClick();
    m->Click();
    if (IsOpenChart(&c)) h->SetVisible(shown);
  }

  // The program runs on while a modal window is open: timers tick and windows paint, but no
  // other window takes the user's input. None opens in the middle of a drawing stage, where
  // the chart's drawing would wait below it, half done.
  void Linger() {
    ++modals;
    for (Chart* c : OpenCharts())
      if (c->core().StageUnderWay()) ADD_FAILURE() << "a modal window opened while a chart was in a drawing stage";
    ++modalDepth_;
    const int steps = static_cast<int>(rng_() % 30);
    for (int i = 0; i < steps; ++i) Step();
    --modalDepth_;
  }

  // A modal window as a user meets it: open a while, then answered.
  void WhileModalIsOpen(Form& f) {
    Linger();
    if (!f.Loaded()) return;
    // The print set-up's "Print" or "Cancel", a property dialog's "OK", "Apply" or "Cancel",
    // the notice's "OK"; anything else is closed by its close box.
    const char* answers[][3] = {{"Print", "Cancel", "Print"}, {"BtnCommand", "BtnApply", "BtnCancel"}, {"BtnOK"}};
    for (const auto& names : answers) {
      const char* name = names[rng_() % (names[2] ? 3 : 1)];
      if (auto* b = f.FindAs<CommandButton>(name)) {
        b->SendClick();
        if (f.Loaded() && std::string(name) == "BtnApply") {
          if (auto* ok = f.FindAs<CommandButton>("BtnCommand")) ok->SendClick();
        }
        if (f.Loaded()) f.Unload();
        return;
      }
    }
    f.Unload();
  }

  // One user event on a random open chart (or on none, to open one).
  void Inject(Mix mix) {
    std::mt19937& rng = rng_;
    std::vector<Chart*> open = OpenCharts();
    std::erase_if(open, [](Chart* c) { return c->Closed(); });
    const int kind = static_cast<int>(rng() % KindsOf(mix));
    if (open.empty() || kind == kNewChart) {
      if (mix == Mix::Long) {
        // Shown whole or in part, always more bars than the widest pane has columns.
        if (Globals::OpenChartCount < 3) {
          ++kinds[kNewChart];
          const int32_t count = 20000 + static_cast<int32_t>(rng() % 40001);
          OpenGapped(count, rng() % 2 ? count : 2000 + static_cast<int32_t>(rng() % 8000));
        }
        return;
      }
      if (Globals::OpenChartCount < 4) {
        ++kinds[kNewChart];
        const int32_t count = 300 + static_cast<int32_t>(rng() % 200);
        // The fuller mix also opens windows of a few bars, whose indicator panes draw in fewer
        // steps than lie between two of their yields.
        OpenGapped(count, mix == Mix::Usual || rng() % 2 ? 150 : 8 + static_cast<int32_t>(rng() % 30));
      }
      return;
    }
    Chart& c = *open[rng() % open.size()];
    // The user reaches the menus and buttons only of a window on show (a chart still taking
    // its bars is not yet).
    if (kind >= kUsualKinds && !c.form().Visible()) return;
    const bool minimised = c.form().WindowState() == vbMinimized;
    // Counted as it is delivered: a pane that is not shown takes no command, a minimised
    // window shows no buttons.
    if (kind != kPaneCommand && kind != kCloseAll && ((kind != kZoomButton && kind != kNextFavorite) || !minimised))
      ++kinds[kind];
    switch (kind) {
      case kScrollKey:
      case kScrollKey2: {
        const int shifts[] = {0, vbShiftMask, vbCtrlMask};
        c.form().SendKey(rng() % 2 ? vbKeyLeft : vbKeyRight, shifts[rng() % 3]);
        break;
      }
      case kZoomButton:
        if (!minimised) c.BTBar(mix == Mix::Long ? 2 + static_cast<int>(rng() % 3) : rng() % 2 ? 4 : 3).SendClick();
        break;
      case kPeriod: ClickMenu(c, "MnuPUTimePeriod", "MnuTimePeriod", 2 + static_cast<int>(rng() % 3)); break;
      case kReload: {
        // The price file changes and the watch falls due at the next yield.
        std::ofstream(JoinPath(c.core().ppv[PPVFilePath].Text(), c.core().ppv[PPVFilename].Text()), std::ios::app)
            << "x\n";
        clock->Stall(30001);
        break;
      }
      case kWindowSize: {
        c.form().SetWindowState(rng() % 3 == 0 ? vbMaximized : vbNormal);
        if (IsOpenChart(&c) && c.form().WindowState() == vbNormal)
          c.form().Move(0, 0, 5000 + static_cast<double>(rng() % 8000), 4000 + static_cast<double>(rng() % 5000));
        break;
      }
      case kPaneCommand: {
        const char* items[] = {"MnuHIW", "MnuMiw", "MnuNormalize", "MnuAI"};
        paneItem = items[rng() % 4];
        PictureBox& pane = c.InnerWindow(1 + static_cast<int>(rng() % 6));
        if (!pane.Visible()) break;
        ++kinds[kPaneCommand];
        pane.SendMouseDown(vbRightButton, 0, pane.ScaleLeft() + pane.ScaleWidth() / 2,
                           pane.ScaleTop() + pane.ScaleHeight() / 2);
        if (IsOpenChart(&c) && pane.Visible())
          pane.SendMouseUp(vbRightButton, 0, pane.ScaleLeft() + pane.ScaleWidth() / 2,
                           pane.ScaleTop() + pane.ScaleHeight() / 2);
        break;
      }
      case kClose: c.form().Unload(vbFormControlMenu); break;
      case kCloseAll:
        if (rng() % 4 == 0) {
          ++kinds[kCloseAll];
          ClickMenu(c, "mnuFile", "MnuCloseAll");
        }
        break;
      // The window minimised; a later size or state change brings it back.
      case kMinimise: c.form().SetWindowState(vbMinimized); break;
      // The chart's "Print ..." (the set-up dialog, then the page) and the frame's Print button
      // (the active chart at once).
      case kPrintMenu: ClickMenu(c, "mnuFile", "mnuPrint"); break;
      case kPrintButton: toolBar.Press(2); break;
      case kPropertyDialog:
        ClickMenu(c, "MnuEdit", rng() % 2 ? "MnuchartProperties" : "MNUzqMIndicators");
        break;
      // The bottom tool bar's Next Favorite button.
      case kNextFavorite:
        if (!minimised) c.BTBar(5).SendClick();
        break;
      // "Save Layout as Default" and its notice.
      case kSaveLayout: ClickMenu(c, "MnuEdit", "MnuMSLD"); break;
      // An input box: the user cancels it.
      case kTickSizeBox:
        dialogs->PushCancel();
        ClickMenu(c, "MnuEdit", "MMnuSetTickSize");
        break;
      default: break;
    }
  }

  // Runs one seed: charts opened, events injected at yields, then everything left to settle
  // and every chart drawn afresh.
  void RunSeed(uint32_t seed, Mix mix, int injections = 120) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    rng_.seed(seed);
    long_ = mix == Mix::Long;
    SetPopupMenuHook([this](MenuItem& menu) {
      if (menu.Name() != "MNUPUChart") return;
      if (menu.onClick) menu.onClick();
      for (auto& item : menu.Items())
        if (item->Name() == paneItem && item->Enabled()) item->Click();
    });
    SetModalHook([this](Form& f) { WhileModalIsOpen(f); });
    int left = injections, depth = 0;
    onDoEvents = [&] {
      if (left <= 0) {
        // The user's last act: windows left minimised are restored, so that every chart (and a
        // print that waits for one to redraw) can finish.
        for (Chart* c : OpenCharts())
          if (IsOpenChart(c) && c->form().WindowState() == vbMinimized) c->form().SetWindowState(vbNormal);
        return;
      }
      if (modalDepth_ > 0 || depth >= 2 || rng_() % 3 != 0) return;
      --left;
      ++depth;
      Inject(mix);
      --depth;
    };
    if (long_)
      OpenGapped(20000 + 10000 * static_cast<int32_t>(seed % 5), 20000);
    else
      OpenGapped(400, 200);
    RunUntil([&] { return left <= 0; }, 200000);
    Step();
    onDoEvents = nullptr;
    const auto settled = [this] {
      return RunUntil(
          [] {
            for (Chart* c : OpenCharts())
              if (!c->Closed() && c->ChartBusy()) return false;
            return true;
          },
          20000);
    };
    EXPECT_TRUE(settled()) << "a chart stayed busy";
    // Whatever was put off to the program's loop has run too.
    for (int i = 0; i < 50; ++i) Step();
    EXPECT_TRUE(settled()) << "a chart stayed busy after the work put off";
    EXPECT_EQ(left, 0);
    // Every chart closed on the way was counted down once, however often it was closed.
    EXPECT_EQ(Globals::OpenChartCount, static_cast<int>(OpenCharts().size()));
    // No pane was left stale: each shows what a fresh redraw of the same state draws.
    for (Chart* c : OpenCharts())
      if (!c->Closed() && c->form().WindowState() != vbMinimized) ExpectPanesAsFreshlyDrawn(*c);
    for (const std::string& r : reports) ADD_FAILURE() << r;
    reports.clear();
    // Nothing asked the user anything but the input boxes injected.
    for (const auto& call : dialogs->calls()) EXPECT_EQ(call.kind, "InputBox") << call.prompt;
    // One at a time, looked up afresh: an unload lets events run, and the others may go then.
    for (int left = 8; left > 0 && !OpenCharts().empty(); --left) OpenCharts().front()->ForceUnload();
    RunUntil([] { return false; }, 50);
    SetModalHook([](Form& f) { f.Unload(); });
  }

  // Over a run (not each seed: a seed of 120 events may miss a kind) every kind of the mix
  // arrived; in the fuller mix modal windows opened and pages went out.
  void ExpectEveryKindArrived(Mix mix) {
    for (int kind = 0; kind < KindsOf(mix); ++kind)
      EXPECT_GT(kinds[static_cast<size_t>(kind)], 0) << "no event of kind " << kind;
    if (mix == Mix::Usual) return;
    EXPECT_GT(printer->ended, 0);
    EXPECT_GT(modals, 0);
  }

  std::array<int, kKinds> kinds{};
  int modals = 0;
  SlowDialogs* dialogs = nullptr;
  LongPagePrinter* printer = nullptr;
  testing_support::NoToolBarView toolBarView;
  shell::ToolBar toolBar{toolBarView};
  std::string paneItem = "MnuHIW";

 private:
  std::mt19937 rng_;
  int modalDepth_ = 0;
  bool long_ = false;
  int reloads_ = 0;
  std::unique_ptr<DialogService> previousDialogs_;
  std::function<void(PPV&, PriceSeries&)> previousLoader_;
  shell::Neighbours previousNeighbours_;
};

// Ten seeds a run, so that the runs go side by side; together they cover seeds 1 to 400.
constexpr int kSeedsPerRun = 10;

TEST_P(ChartStressTest, EventsAtEveryYieldNeverBreakAChart) {
  const int first = GetParam() * kSeedsPerRun + 1;
  for (int seed = first; seed < first + kSeedsPerRun; ++seed) RunSeed(static_cast<uint32_t>(seed), Mix::WithModals);
  ExpectEveryKindArrived(Mix::WithModals);
}

// The usual events of the seeds that crashed in runs of old: a closed chart was destroyed
// inside a yield while the toolkit still handled its window.
TEST_F(ChartStressTest, SeedsThatOnceCrashedRunTheirUsualCourse) {
  for (uint32_t seed : {186u, 348u, 383u, 387u}) RunSeed(seed, Mix::Usual);
  ExpectEveryKindArrived(Mix::Usual);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ChartStressTest, ::testing::Range(0, 40), [](const auto& info) {
  return std::to_string(info.param * kSeedsPerRun + 1) + "to" + std::to_string((info.param + 1) * kSeedsPerRun);
});

// Long histories drawn by columns while the fuller mix of events arrives at their yields, two
// seeds a run: the column plans were made partly on the helper threads, and pages of long
// histories printed.
class ChartLongStressTest : public ChartStressTest {};

TEST_P(ChartLongStressTest, EventsAtTheYieldsOfLongHistoriesNeverBreakAChart) {
  const int64_t aside = render::ColumnBatch::PartsPlannedAside();
  for (int seed = 2 * GetParam() + 1; seed <= 2 * GetParam() + 2; ++seed) RunSeed(static_cast<uint32_t>(seed), Mix::Long);
  ExpectEveryKindArrived(Mix::Long);
  EXPECT_GT(render::ColumnBatch::PartsPlannedAside(), aside) << "no column plan was made on a helper thread";
  EXPECT_GT(printer->longPages, 0) << "no page of a long history was printed";
}

INSTANTIATE_TEST_SUITE_P(Seeds, ChartLongStressTest, ::testing::Range(0, 3), [](const auto& info) {
  return std::to_string(2 * info.param + 1) + "to" + std::to_string(2 * info.param + 2);
});

}  // namespace
}  // namespace vantaro
