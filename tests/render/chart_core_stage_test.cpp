// The renderer as the chart core's pane stage: one pane per tick of the redraw timer, and a
// paint that arrives while a pane is drawn stops it and has it drawn again.
#include "chart/core/chart_core.h"
#include "render_fixture.h"

using namespace vantaro;
using namespace vantaro::testing;

namespace {

class CoreWindow : public RecordingHost, public ChartHost {
 public:
  explicit CoreWindow(SampleChart& c) : chart(c) {}
  int32_t DateStripWidthPixels() const override { return 540; }
  bool AbortDrawing() const override { return core.AbortDrawing; }
  PaneDrawResult RedrawInnerWindows(int32_t) override {
    PaneRenderInputs in = chart.Inputs();
    in.LineWidthLevel = core.LineWidthLevel;
    const PaneStageResult r = renderer.RedrawInnerWindows(in, *this, {&core.IWRedraw, &core.IWRepaint});
    drawn.push_back(std::to_string(r.pane) + (r.result == PaneDrawResult::Finished  ? "" :
                                              r.result == PaneDrawResult::Aborted ? " aborted" : " failed"));
    return r.result;
  }
  SampleChart& chart;
  ChartCore core{*this};
  PaneRenderer renderer;
  std::vector<std::string> drawn;
};

std::vector<std::string> TickUntilIdle(ChartCore& core) {
  std::vector<std::string> stages;
  for (int i = 0; i < 50; ++i) {
    const RedrawStage s = core.Tick();
    if (s == RedrawStage::Idle || s == RedrawStage::NotRun) break;
    stages.push_back(RedrawStageName(s));
  }
  return stages;
}

}  // namespace

TEST(ChartCoreStage, SixPaneTicksAndAPaintThatStopsAPane) {
  ServicesScope services;
  SampleChart chart = MakeSampleChart(200);
  CoreWindow w(chart);
  w.core.Form_Load();
  w.core.ppv = chart.ppv;
  w.core.OpenDefaultInnerWindows();
  w.core.InitializeTimers();
  const auto stages = TickUntilIdle(w.core);
  EXPECT_EQ(std::count(stages.begin(), stages.end(), "Pane"), 6);
  EXPECT_EQ(w.drawn, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(w.pane(k).records().front().op, "Cls") << k;
  EXPECT_FALSE(w.core.ChartBusy());
  EXPECT_TRUE(services.errors.empty());

  // A resize; while the price pane draws, the AO pane is uncovered.
  w.drawn.clear();
  bool painted = false;
  services.onPump = [&](int) {
    if (!painted && !Ops(w.pane(1), "Line").empty()) {
      painted = true;
      w.core.InnerWindow_Paint(3);
    }
  };
  for (int k = 1; k <= 6; ++k) w.pane(k).ClearRecords();
  w.core.FlagAllPanes();
  TickUntilIdle(w.core);
  EXPECT_EQ(w.drawn, (std::vector<std::string>{"1 aborted", "1", "2", "3", "4", "5", "6"}));
  EXPECT_FALSE(w.core.IWRepaint[3]);
  EXPECT_FALSE(w.core.ChartBusy());
}
