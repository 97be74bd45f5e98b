// Charts driven through their stages while, at every point where they let events run, a user
// event arrives in a seeded random order: scrolls, zooms, period picks, file reloads, window
// sizes, pane commands, closes and new charts. Run under the sanitizer build it must never
// touch freed memory; in any build it must report no error and leave no chart busy for ever.
#include <gtest/gtest.h>

#include <QApplication>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "chart/core/chart_counters.h"
#include "common/files.h"
#include "common/services.h"
#include "common/vb.h"
#include "platform/dialogs.h"
#include "window_support.h"

namespace vantaro {
namespace {

using testing_support::ChartWindowTest;

class ChartStressTest : public ChartWindowTest {
 protected:
  void SetUp() override {
    ChartWindowTest::SetUp();
    auto d = std::make_unique<ScriptedDialogs>();
    dialogs = d.get();
    previousDialogs_ = SetDialogs(std::move(d));
    previousLoader_ = Chart::Ports().reloadLoader;
    // Reloads read generated bars of the period and let events run as the readers do.
    Chart::Ports().reloadLoader = [](PPV& ppv, PriceSeries& bars) {
      const std::string period = LCase(ppv[PPVTimePeriod].Text());
      const int32_t n = period == "w" ? 120 : period == "m" ? 40 : 500;
      for (int block = 0; block < 3; ++block) DoEvents();
      bars = MakeFixtureSeries(period, n, 11);
    };
  }
  void TearDown() override {
    onDoEvents = nullptr;
    SetPopupMenuHook([](MenuItem&) {});
    Chart::Ports().reloadLoader = previousLoader_;
    SetDialogs(std::move(previousDialogs_));
    ChartWindowTest::TearDown();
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

  // One user event on a random open chart (or on none, to open one).
  void Inject(std::mt19937& rng) {
    std::vector<Chart*> open = OpenCharts();
    std::erase_if(open, [](Chart* c) { return c->Closed(); });
    const int kind = static_cast<int>(rng() % 11);
    if (open.empty() || kind == 10) {
      if (Globals::OpenChartCount < 4) {
        ++kinds[10];
        OpenGapped(300 + static_cast<int32_t>(rng() % 200), 150);
      }
      return;
    }
    Chart& c = *open[rng() % open.size()];
    // Counted as it is delivered: a pane that is not shown takes no command.
    if (kind != 6 && kind != 8 && (kind != 2 || c.form().WindowState() != vbMinimized)) ++kinds[kind];
    switch (kind) {
      case 0:
      case 1: {
        const int shifts[] = {0, vbShiftMask, vbCtrlMask};
        c.form().SendKey(rng() % 2 ? vbKeyLeft : vbKeyRight, shifts[rng() % 3]);
        break;
      }
      case 2:
        // The zoom buttons of the bottom tool bar, on show unless the window is minimised.
        if (c.form().WindowState() != vbMinimized) c.BTBar(rng() % 2 ? 4 : 3).SendClick();
        break;
      case 3: ClickMenu(c, "MnuPUTimePeriod", "MnuTimePeriod", 2 + static_cast<int>(rng() % 3)); break;
      case 4: {
        // The price file changes and the watch falls due at the next yield.
        std::ofstream(JoinPath(c.core().ppv[PPVFilePath].Text(), c.core().ppv[PPVFilename].Text()), std::ios::app)
            << "x\n";
        clock->Stall(30001);
        break;
      }
      case 5: {
        c.form().SetWindowState(rng() % 3 == 0 ? vbMaximized : vbNormal);
        if (IsOpenChart(&c) && c.form().WindowState() == vbNormal)
          c.form().Move(0, 0, 5000 + static_cast<double>(rng() % 8000), 4000 + static_cast<double>(rng() % 5000));
        break;
      }
      case 6: {
        const char* items[] = {"MnuHIW", "MnuMiw", "MnuNormalize", "MnuAI"};
        paneItem = items[rng() % 4];
        PictureBox& pane = c.InnerWindow(1 + static_cast<int>(rng() % 6));
        if (!pane.Visible()) break;
        ++kinds[6];
        pane.SendMouseDown(vbRightButton, 0, pane.ScaleLeft() + pane.ScaleWidth() / 2,
                           pane.ScaleTop() + pane.ScaleHeight() / 2);
        if (IsOpenChart(&c) && pane.Visible())
          pane.SendMouseUp(vbRightButton, 0, pane.ScaleLeft() + pane.ScaleWidth() / 2,
                           pane.ScaleTop() + pane.ScaleHeight() / 2);
        break;
      }
      case 7: c.form().Unload(vbFormControlMenu); break;
      case 8:
        if (rng() % 4 == 0) {
          ++kinds[8];
          ClickMenu(c, "mnuFile", "MnuCloseAll");
        }
        break;
      // The window minimised; a later size or state change brings it back.
      case 9: c.form().SetWindowState(vbMinimized); break;
      default: break;
    }
  }

  // Runs one seed: charts opened, events injected at yields, then everything left to settle.
  void RunSeed(uint32_t seed, int injections) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    SetPopupMenuHook([this](MenuItem& menu) {
      if (menu.Name() != "MNUPUChart") return;
      if (menu.onClick) menu.onClick();
      for (auto& item : menu.Items())
        if (item->Name() == paneItem && item->Enabled()) item->Click();
    });
    int left = injections, depth = 0;
    onDoEvents = [&] {
      if (left <= 0 || depth >= 2 || rng() % 3 != 0) return;
      --left;
      ++depth;
      Inject(rng);
      --depth;
    };
    OpenGapped(400, 200);
    RunUntil([&] { return left <= 0; }, 200000);
    onDoEvents = nullptr;
    const bool settled = RunUntil(
        [] {
          for (Chart* c : OpenCharts())
            if (!c->Closed() && c->ChartBusy()) return false;
          return true;
        },
        20000);
    EXPECT_TRUE(settled) << "a chart stayed busy";
    EXPECT_EQ(left, 0);
    // Every chart closed on the way was counted down once, however often it was closed.
    EXPECT_EQ(Globals::OpenChartCount, static_cast<int>(OpenCharts().size()));
    for (const std::string& r : reports) ADD_FAILURE() << r;
    reports.clear();
    // Every kind of event arrived, and nothing asked the user anything.
    for (int kind = 0; kind < 11; ++kind) EXPECT_GT(kinds[kind], 0) << "no event of kind " << kind;
    EXPECT_TRUE(dialogs->calls().empty());
    kinds.clear();
    // One at a time, looked up afresh: an unload lets events run, and the others may go then.
    for (int left = 8; left > 0 && !OpenCharts().empty(); --left) OpenCharts().front()->ForceUnload();
    RunUntil([] { return false; }, 50);
  }

  std::map<int, int> kinds;
  ScriptedDialogs* dialogs = nullptr;
  std::string paneItem = "MnuHIW";

 private:
  std::unique_ptr<DialogService> previousDialogs_;
  std::function<void(PPV&, PriceSeries&)> previousLoader_;
};

TEST_F(ChartStressTest, EventsAtEveryYieldNeverBreakAChart) {
  for (uint32_t seed = 1; seed <= 8; ++seed) RunSeed(seed, 120);
}

}  // namespace
}  // namespace vantaro
