// The pane stage: scales, the choice of pane, redraw and repaint, yielding, stopping, and
// errors reported once.
#include "render_fixture.h"

using namespace vantaro;
using namespace vantaro::testing;

namespace {

struct Stage : ::testing::Test {
  SampleChart chart = MakeSampleChart(260);
  RecordingHost host;
  ServicesScope services;
  PaneRenderer renderer;
  Flags flags;
  PaneStageResult Run() {
    const PaneRenderInputs in = chart.Inputs();
    return renderer.RedrawInnerWindows(in, host, flags.view());
  }
};

}  // namespace

TEST(HorizontalScales, WorkedExample) {
  PPV ppv;
  ppv[PPVZoomStart] = 101;
  ppv[PPVZoomEnd] = 200;
  ppv[PPVRightMargin] = 8;
  ppv[PPVLeftScaleShow] = "1";
  ppv[PPVRightScaleShow] = 1;
  ppv[PPVZQCallsShow] = 0;
  HorizontalScales h = ComputeHorizontalScales(ppv, 540);
  EXPECT_NEAR(h.axis.left, 90.1, 1e-4);
  EXPECT_NEAR(h.axis.width, 128.8, 1e-4);
  EXPECT_EQ(h.plot.left, h.axis.left);
  EXPECT_EQ(h.plot.width, h.axis.width);
  EXPECT_NEAR(644.0 / h.axis.width, 5.0, 1e-4);  // every slot 5 pixels
  ppv[PPVZQCallsShow] = "1";
  h = ComputeHorizontalScales(ppv, 540);
  EXPECT_NEAR(h.plot.left, 88.097, 1e-3);
  EXPECT_NEAR(h.plot.width, 153.606, 1e-3);
  EXPECT_NEAR(h.axis.left, 90.1, 1e-4);
  // Right scale only, ladder room: slots end 104 x 520 / 624 pixels before the scale room.
  ppv[PPVLeftScaleShow] = 0;
  h = ComputeHorizontalScales(ppv, 520);
  const double px = h.plot.width / 572.0;
  const double marginEnd = (200 + 8 + 0.5 - h.plot.left) / px;
  EXPECT_NEAR(h.plot.left, 100.5, 1e-4);  // first slot at the pane's left edge
  EXPECT_NEAR(572 - 52 - marginEnd, 104.0 * 520 / 624, 1e-2);
  EXPECT_THROW(ComputeHorizontalScales(ppv, 0), VbError);
}

TEST_F(Stage, FractionsOfTheWorkedExample) {
  chart.SetZoom(101, 200);
  chart.ppv[PPVLeftScaleShow] = 1;
  chart.ppv[PPVRightScaleShow] = 1;
  chart.ppv[PPVZQCallsShow] = 0;
  host = RecordingHost(540, 300, 104);
  flags.redraw[1] = true;
  EXPECT_EQ(Run().result, PaneDrawResult::Finished);
  EXPECT_NEAR(renderer.state.IWStartFraction, 0.0846, 1e-4);
  EXPECT_NEAR(renderer.state.IWEndFraction, 0.9154, 1e-4);
}

TEST_F(Stage, LowestFlaggedKindFirstAndCaption) {
  flags.redraw[3] = true;
  flags.repaint[1] = true;
  PaneStageResult r = Run();
  EXPECT_EQ(r.pane, 1);
  EXPECT_FALSE(flags.repaint[1]);
  EXPECT_TRUE(flags.redraw[3]);
  EXPECT_EQ(Run().pane, 3);
  EXPECT_FALSE(flags.redraw[3]);
  // Nothing flagged: only the caption.
  host.pane(1).ClearRecords();
  EXPECT_EQ(Run().pane, 0);
  EXPECT_TRUE(host.pane(1).records().empty());
  ASSERT_GE(host.captions.size(), 2u);
  EXPECT_EQ(host.captions[host.captions.size() - 2], "Sample Industries");
  EXPECT_EQ(host.captions.back(),
            "Sample Industries - SMPL" + TitleBarString(chart.ppv, chart.bars, chart.ppv[PPVZoomEnd].Long()));
  EXPECT_EQ(host.captions.back().rfind("Sample Industries - SMPL      ", 0), 0u);
}

TEST_F(Stage, RedrawClearsRepaintDrawsOverWithPictureFirst) {
  chart.ppv[PPVGeneralBackShowImage] = 1;
  host.picture = Picture{4, 10, std::vector<uint32_t>(40, 0x123456)};
  flags.redraw[2] = flags.repaint[2] = true;
  Run();
  const auto& full = host.pane(2).records();
  ASSERT_GE(full.size(), 2u);
  EXPECT_EQ(full[0].op, "Cls");
  EXPECT_EQ(full[0].color, static_cast<OleColor>(chart.ppv[PPVGeneralBackColor].Long()));
  EXPECT_EQ(full[1].op, "PaintPicture");
  host.pane(2).ClearRecords();
  flags.repaint[2] = true;
  Run();
  const auto& over = host.pane(2).records();
  ASSERT_FALSE(over.empty());
  EXPECT_EQ(over[0].op, "PaintPicture");
  EXPECT_TRUE(Ops(host.pane(2), "Cls").empty());
  EXPECT_FALSE(flags.repaint[2]);
}

TEST_F(Stage, HiddenOrFlatPaneGetsBackgroundAndTitleOnly) {
  chart.panes.IWVisible[4] = 0;
  chart.IWYMax[6] = chart.IWYMin[6] = 5;
  for (int k : {4, 6}) {
    flags.redraw[k] = true;
    EXPECT_EQ(Run().result, PaneDrawResult::Finished);
    EXPECT_FALSE(flags.redraw[k]);
    const auto prints = Ops(host.pane(k), "Print");
    ASSERT_EQ(prints.size(), 1u) << k;
    EXPECT_EQ(prints[0].text, k == 4 ? " AC" : " EO");
    EXPECT_TRUE(Ops(host.pane(k), "Line").empty());
  }
}

// A pane prints its title at its top left; with its title bar shown the bar carries the title
// and the pane draws the same lines without printing it.
TEST_F(Stage, TitleBarShownTakesTheTitlesPlace) {
  for (const auto& [kind, title] : {std::pair{1, std::string(" Sample Industries")}, {2, std::string(" Vol")}}) {
    SCOPED_TRACE(kind);
    std::vector<size_t> titles, lines;
    for (bool bar : {false, true}) {
      host.titleBars[static_cast<size_t>(kind)] = bar;
      host.pane(kind).ClearRecords();
      flags.redraw[kind] = true;
      Run();
      const auto prints = Ops(host.pane(kind), "Print");
      titles.push_back(static_cast<size_t>(
          std::count_if(prints.begin(), prints.end(), [&](const auto& p) { return p.text == title; })));
      lines.push_back(Ops(host.pane(kind), "Line").size());
    }
    EXPECT_EQ(titles, (std::vector<size_t>{1, 0}));
    EXPECT_GT(lines[0], 10u);  // the pane's own drawing, with and without the bar
    EXPECT_EQ(lines[1], lines[0]);
  }
}

TEST_F(Stage, YieldsEvery26StepsAcrossPanes) {
  // Only the volume bars take drawing steps: no scales, grid or titles that pump.
  chart.ppv[PPVLeftScaleShow] = chart.ppv[PPVRightScaleShow] = chart.ppv[PPVShowHorizontalGrid] = 0;
  chart.ppv[PPVShowVerticalGrid] = 0;
  chart.SetZoom(1, 100);
  std::vector<size_t> linesAtPump;
  services.onPump = [&](int) { linesAtPump.push_back(Ops(host.pane(2), "Line").size()); };
  flags.redraw[2] = true;
  Run();
  // DrawYAxis pumps once on entry; then every 26th bar; once more after the loop.
  ASSERT_EQ(linesAtPump.size(), 1u + 3 + 1);
  EXPECT_EQ(linesAtPump[0], 0u);
  EXPECT_EQ(linesAtPump[1], 1u + 26);  // zero line and 26 bars
  EXPECT_EQ(linesAtPump[2], 1u + 52);
  EXPECT_EQ(linesAtPump[3], 1u + 78);
  EXPECT_EQ(renderer.state.DrawStepCount, 22);
  // The counter runs on into the next pane: its first yield comes after 4 bars.
  linesAtPump.clear();
  services.onPump = [&](int) { linesAtPump.push_back(Ops(host.pane(3), "Line").size()); };
  chart.AO.assign(chart.AO.size(), 1.0f);
  flags.redraw[3] = true;
  Run();
  ASSERT_GE(linesAtPump.size(), 2u);
  EXPECT_EQ(linesAtPump[1], 1u + 4);
}

TEST_F(Stage, AbortKeepsFlagsAndTheNextCallDrawsAgain) {
  chart.ppv[PPVMainFormat] = 3;
  chart.SetZoom(1, 200);
  // Stop once candles are on the pane.
  services.onPump = [&](int) {
    host.abort = !Ops(host.pane(1), "Box").empty() || !Ops(host.pane(1), "BoxFill").empty();
  };
  flags.redraw[1] = true;
  flags.redraw[2] = true;
  PaneStageResult r = Run();
  EXPECT_EQ(r.pane, 1);
  EXPECT_EQ(r.result, PaneDrawResult::Aborted);
  EXPECT_TRUE(flags.redraw[1]);
  EXPECT_LT(Ops(host.pane(1), "Box").size() + Ops(host.pane(1), "BoxFill").size(), 200u);
  const size_t halfDrawn = host.pane(1).records().size();
  // The next tick: the stage resets the request, the pane is cleared and drawn completely.
  host.abort = false;
  services.onPump = nullptr;
  host.pane(1).ClearRecords();
  r = Run();
  EXPECT_EQ(r.pane, 1);
  EXPECT_EQ(r.result, PaneDrawResult::Finished);
  EXPECT_FALSE(flags.redraw[1]);
  EXPECT_TRUE(flags.redraw[2]);
  EXPECT_EQ(host.pane(1).records()[0].op, "Cls");
  EXPECT_GT(host.pane(1).records().size(), halfDrawn);
}

TEST_F(Stage, MinimisedDrawsNothing) {
  host.minimised = true;
  flags.redraw[1] = true;
  Run();
  EXPECT_TRUE(flags.redraw[1]);
  EXPECT_TRUE(host.captions.empty());
}

TEST_F(Stage, AFailingPaneReportsOnceAndIsNotRetried) {
  chart.BarColor.clear();  // every bar's colour is missing: error 9
  for (int round = 0; round < 3; ++round) {
    flags.redraw[1] = true;
    const PaneStageResult r = Run();
    EXPECT_EQ(r.result, PaneDrawResult::Failed);
    EXPECT_FALSE(flags.redraw[1]);
  }
  ASSERT_EQ(services.errors.size(), 1u);
  EXPECT_EQ(services.errors[0], "Chart: Sys_ZQ_DrawInnerWindows|9");
  // Mended: after a good drawing the same error is news again.
  chart = MakeSampleChart(260);
  flags.redraw[1] = true;
  EXPECT_EQ(Run().result, PaneDrawResult::Finished);
  chart.BarColor.clear();
  flags.redraw[1] = true;
  Run();
  EXPECT_EQ(services.errors.size(), 2u);
}

TEST_F(Stage, NoDateStripWidthIsReportedOnce) {
  host = RecordingHost(0, 100, 52);
  for (int round = 0; round < 2; ++round) {
    flags.redraw[2] = true;
    EXPECT_EQ(Run().result, PaneDrawResult::Failed);
  }
  EXPECT_EQ(services.errors, std::vector<std::string>{"Chart: Sys_ZQ_DrawInnerWindows|11"});
}
