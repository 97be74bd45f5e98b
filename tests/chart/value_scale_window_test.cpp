#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/vb.h"
#include "data/load_routines.h"
#include "fixtures.h"
#include "window_support.h"

namespace vantaro {
namespace {

using testing_support::ChartWindowTest;

// A bond future quoted in 32nds about 107, written as a CSI file and loaded as the Open
// window loads it: its value scales label in whole-and-32nds texts such as "107^26", which
// must show whole in the room the panes keep for them, at the left edge as at the right.
TEST_F(ChartWindowTest, FractionLabelsOfThePricePaneFitTheirValueScales) {
  fixtures::HistoryOptions o;
  o.seed = 5;
  o.count = 300;
  o.firstDate = DateSerial(2021, 3, 1);
  o.startPrice = 107.8;
  o.volatility = 0.004;
  o.tick = 1.0 / 32;
  o.floorPrice = 101;
  o.ceilingPrice = 118;
  fixtures::CsiSecurity bond;
  bond.name = "Treasury Bond";
  bond.kind = 'F';
  bond.priceCode = -3;  // 32nds
  bond.symbol = "TB";
  bond.bars = fixtures::GenerateHistory(o);
  fixtures::WriteCsiFolder(tempFolder, {bond});

  PPV request;
  request[PPVFormat] = "CSI";
  request[PPVSecurity] = bond.name;
  request[PPVFilePath] = tempFolder + "/";
  request[PPVFilename] = fixtures::CsiFileName(1);
  request[PPVRL] = bond.priceCode;
  request[PPVLoadPeriods] = 0;
  request[PPVTimePeriod] = "d";
  request[PPVNumberofPeriods] = 1;
  PriceSeries bars;
  LoadRoutines::LoadFile(request, bars, 0);
  LoadRoutines::SelectData(request, bars);
  ASSERT_EQ(bars.BarCount(), o.count);
  Chart* chart = Globals::CreateNewChart(request, bars, 1);
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->core().ppv[PPVNonDecimal].Number(), 32);

  // The scales' texts in a colour nothing else on the pane uses, both scales shown.
  const OleColor ink = RGB(200, 0, 200);
  PPV& ppv = chart->core().ppv;
  ppv[PPVLeftScaleShow] = "1";
  ppv[PPVRightScaleShow] = "1";
  ppv[PPVLeftScaleForeColor] = std::to_string(ink);
  ppv[PPVRightScaleForeColor] = std::to_string(ink);
  chart->form().SetWindowState(vbNormal);
  chart->form().Move(0, 0, 12000, 8000);
  chart->Form_Resize();
  RunUntilIdle();
  ASSERT_TRUE(reports.empty()) << reports.front();

  const Picture pane = chart->InnerWindow(1).Image();
  ASSERT_GT(pane.width, 2 * 52);
  // Columns of the scales' ink: the axis lines and ticks lie 52 pixels in from each edge,
  // the labels 10 pixels beyond them; a label cut by the edge leaves ink in its last column.
  int leftmost = pane.width, rightmost = -1, rightLabelColumns = 0, leftLabelColumns = 0;
  for (int x = 0; x < pane.width; ++x) {
    bool any = false;
    for (int y = 0; y < pane.height && !any; ++y) any = (pane.at(x, y) & 0xFFFFFFu) == ink;
    if (!any) continue;
    leftmost = std::min(leftmost, x);
    rightmost = std::max(rightmost, x);
    rightLabelColumns += x >= pane.width - 42;
    leftLabelColumns += x < 42;
  }
  EXPECT_GT(rightLabelColumns, 30) << "the right scale's labels are drawn";
  EXPECT_GT(leftLabelColumns, 30) << "the left scale's labels are drawn";
  EXPECT_LE(rightmost, pane.width - 2) << "a right-scale label runs into the pane's edge";
  EXPECT_GE(leftmost, 1) << "a left-scale label runs into the pane's edge";

  chart->form().Unload();
  RunUntilIdle();
}

}  // namespace
}  // namespace vantaro
