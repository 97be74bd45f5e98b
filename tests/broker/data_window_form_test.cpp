/*
 * Drives the data window through a DataWindowFeed on a manual clock and checks what its box prints
 * and what its images hold. A launch draws dots and captions into the persistent image, while a
 * cursor move starts a timer whose expiry prints one value per row onto the screen image. Tests
 * that watch values call Open(), which starts recording after the launch, so `printed` begins
 * empty. Expiry comes through Clock().Advance, never by waiting.
 */
#include <gtest/gtest.h>

#include "common/services.h"
#include "common/vb_error.h"
#include "platform/controls.h"
#include "window_fixture.h"

using namespace vantaro;
using vantaro::test::FakeChart;

namespace {

// One Print record: its text and the first two numbers of the record's user data, which the tests
// compare with positions in the box's own scale.
struct Printed {
  std::string text;
  double x, y;
};

class DataWindowFormTest : public vantaro::test::ToolWindowTest {
 protected:
  // Opens the window as button 3 does and starts listening to what its box prints.
  DataWindow& Open(DataWindowFeed& feed) {
    // The launch comes before the hook below, otherwise the dots and captions it prints would be
    // counted as values.
    feed.Launch_InitDataWindow();
    // Set by hand because the fixture's button 3 does nothing while this flag is false; closing
    // the window through the button depends on it.
    dataOpen = true;
    DataWindow& w = DataWindow::Get();
    w.DWBackGround().onRecord = [this](const DrawRecord& r) {
      if (r.op == "Print") printed.push_back({r.text, r.user.at(0), r.user.at(1)});
    };
    return w;
  }
  // Grows with each Print until a test clears it; prints of successive bars are appended, not
  // replaced.
  std::vector<Printed> printed;
};

// Each value ends in these blanks. They are part of the printed text, so expected strings must
// include them.
const std::string kBlanks(kDataWindowTrailingBlanks, ' ');

}  // namespace

TEST_F(DataWindowFormTest, CaptionsAndDotsLiveInThePersistentImage) {
  FakeChart chart;
  DataWindowFeed feed(chart);
  std::vector<Printed> init;
  DataWindow& w = DataWindow::Get();
  // Here the hook goes in before the launch, the reverse of Open(), since the prints made by the
  // launch are what this test examines.
  w.DWBackGround().onRecord = [&](const DrawRecord& r) {
    if (r.op == "Print") init.push_back({r.text, r.user.at(0), r.user.at(1)});
  };
  feed.Launch_InitDataWindow();
  EXPECT_TRUE(w.Visible());
  EXPECT_EQ(w.form().Caption(), "Data");
  // With AutoRedraw off after the launch, later prints leave the persistent image alone, which the
  // cursor test below relies on.
  EXPECT_FALSE(w.DWBackGround().AutoRedraw());
  EXPECT_DOUBLE_EQ(w.DWBackGround().Height(), w.form().ScaleHeight());
  // All dots come first, then all captions: row 2 has its dot at index 2 and its caption at index
  // kDataWindowRows + 2, both at y = 2 * line.
  ASSERT_EQ(init.size(), 2u * kDataWindowRows);
  const double line = w.DWBackGround().TextHeight("X");
  for (int row = 0; row < kDataWindowRows; ++row) {
    const Printed& dot = init[static_cast<size_t>(row)];
    const Printed& caption = init[static_cast<size_t>(kDataWindowRows + row)];
    // The two bytes are the UTF-8 form of the middle dot.
    EXPECT_EQ(dot.text, "\xC2\xB7");
    EXPECT_DOUBLE_EQ(dot.x, w.DotX());
    EXPECT_DOUBLE_EQ(dot.y, row * line);
    EXPECT_EQ(caption.text, kDataWindowCaptions[static_cast<size_t>(row)]);
    EXPECT_DOUBLE_EQ(caption.x, 0);
    EXPECT_DOUBLE_EQ(caption.y, row * line);
  }
  // The dot stands at the middle less half a hyphen; values start two blanks past it.
  EXPECT_LT(w.DotX(), w.DWBackGround().ScaleWidth() / 2);
  EXPECT_GT(w.ValueX(), w.DWBackGround().ScaleWidth() / 2);
  // Nothing but the back colour before: the captions are in the image itself.
  const Picture image = w.DWBackGround().Image();
  bool inked = false;
  // One pixel that differs from the first is enough to show that something was drawn.
  for (uint32_t px : image.pixels) inked = inked || px != image.pixels[0];
  EXPECT_TRUE(inked);
}

TEST_F(DataWindowFormTest, PlacedFromTheSettings) {
  // With no place of its own the window stands in the frame's document area, not at the
  // screen's origin over the frame's bars.
  const double cornerLeft = frame->InnerScreenLeft(), cornerTop = frame->InnerScreenTop();
  ASSERT_GE(cornerLeft, frame->Left());
  ASSERT_GE(cornerTop, frame->Top());
  // A null text means the setting is not written at all. Negative positions are valid and kept,
  // whereas a position past the screen falls back to the corner of the document area.
  struct Case {
    const char *x, *y;
    double left, top;
  } cases[] = {
      {nullptr, nullptr, cornerLeft, cornerTop},
      {"1500", "750", 1500, 750},
      {"99999999", "99999999", cornerLeft, cornerTop},  // at or beyond the screen's edge
      {"-450", "-300", -450, -300},
  };
  FakeChart chart;
  DataWindowFeed feed(chart);
  for (const auto& k : cases) {
    // Clears what the previous case stored, so the case with null texts really runs without a
    // setting.
    Settings().DeleteSection("MainProperties");
    if (k.x) Settings().SaveSetting("MainProperties", "DataWindowXpos", k.x);
    if (k.y) Settings().SaveSetting("MainProperties", "DataWindowYpos", k.y);
    feed.Launch_InitDataWindow();
    DataWindow& w = DataWindow::Get();
    EXPECT_DOUBLE_EQ(w.Left(), k.left) << (k.x ? k.x : "default");
    EXPECT_DOUBLE_EQ(w.Top(), k.top);
    EXPECT_DOUBLE_EQ(w.Width(), kDataWindowWidth);
    EXPECT_DOUBLE_EQ(w.Height(), kDataWindowHeight);
    // Closed so that the next launch has to place the window anew from that case's settings.
    w.Close();
  }
}

TEST_F(DataWindowFormTest, ValuesFollowTheCursorTenMillisecondsAfterTheLastMove) {
  FakeChart chart;
  // The price divisor is 100, so this oscillator value becomes exactly 1 and is written as "1." in
  // row 14.
  chart.ao[5] = 100;
  DataWindowFeed feed(chart);
  DataWindow& w = Open(feed);
  // Taken before any value is printed, as the reference for both images further down.
  const Picture captions = w.DWBackGround().Image();

  feed.Launch_UpdateDataWindow(4, 1234.5f);
  Clock().Advance(5);
  feed.Launch_UpdateDataWindow(5, 1000);  // every move restarts the timer
  // Now at 14 ms: the move to bar 4 is 14 ms old, but the one to bar 5 only 9, so nothing may be
  // printed. One more millisecond prints a single set of rows, for bar 5.
  Clock().Advance(9);
  EXPECT_TRUE(printed.empty());
  Clock().Advance(1);
  ASSERT_EQ(printed.size(), static_cast<size_t>(kDataWindowRows));
  // Built by the same text function as the window's values, so the loop checks order, blanks and
  // position; the literal strings after it check the wording.
  const DataWindowValues expected = DataWindowValueTexts(chart.DataWindowInputs(), 5, 1000);
  const double line = w.DWBackGround().TextHeight("X");
  for (int row = 0; row < kDataWindowRows; ++row) {
    const Printed& p = printed[static_cast<size_t>(row)];
    EXPECT_EQ(p.text, expected.text[static_cast<size_t>(row)] + kBlanks) << row;
    EXPECT_DOUBLE_EQ(p.x, w.ValueX());
    EXPECT_DOUBLE_EQ(p.y, row * line);
  }
  EXPECT_EQ(printed[0].text, "5" + kBlanks);
  EXPECT_EQ(printed[14].text, "1." + kBlanks);  // AO of exactly 1
  EXPECT_EQ(feed.DataWindowBar(), 5);
  // Values go to the screen only: the persistent image still holds the captions alone.
  EXPECT_EQ(w.DWBackGround().Image().pixels, captions.pixels);
  EXPECT_NE(w.DWBackGround().ScreenImage().pixels, captions.pixels);

  // Bar 0 repaints: captions and dots, no value.
  printed.clear();
  feed.Launch_UpdateDataWindow(0, 0);
  Clock().Advance(10);
  EXPECT_TRUE(printed.empty());
  EXPECT_EQ(w.DWBackGround().ScreenImage().pixels, captions.pixels);
}

TEST_F(DataWindowFormTest, AShorterValueLeavesNoRemainsOfTheLongerOne) {
  FakeChart chart;
  // Nine digits on bar 6 against one on bar 7 give the widest difference within the volume row.
  chart.chart.bars.V[6] = 123456789;
  chart.chart.bars.V[7] = 1;
  DataWindowFeed feed(chart);
  DataWindow& w = Open(feed);
  feed.Launch_UpdateDataWindow(6, 0);
  Clock().Advance(10);
  feed.Launch_UpdateDataWindow(7, 0);
  Clock().Advance(10);
  const Picture over = w.DWBackGround().ScreenImage();
  // Brings the screen back to captions and dots, so that bar 7 is next printed on a fresh ground.
  // Equal pixels then prove that printing over bar 6 left nothing behind.
  w.DWBackGround().Refresh();
  feed.Launch_UpdateDataWindow(7, 0);
  Clock().Advance(10);
  EXPECT_EQ(w.DWBackGround().ScreenImage().pixels, over.pixels);
}

TEST_F(DataWindowFormTest, AnErrorIsReportedAndStopsTheRows) {
  std::vector<std::string> reports;
  auto old = AppServices().reportUnexpectedError;
  // The reporter is shared by the whole program and this one writes to a local vector, so the old
  // one must be back before the test returns.
  AppServices().reportUnexpectedError = [&](const std::string& where, int n, const std::string&) {
    reports.push_back(where + "#" + std::to_string(n));
  };
  FakeChart chart;
  // Rows 0 to 2 (bar number, date, time) need no division and are printed; row 3, the value at the
  // mouse, divides 5 by 0 and raises error 11. That leaves three prints and one report.
  chart.chart.ppv[PPVPriceDivisor] = 0;
  chart.mouseIW = 2;  // another pane divides by the divisor
  DataWindowFeed feed(chart);
  Open(feed);
  feed.Launch_UpdateDataWindow(4, 5);
  Clock().Advance(10);
  EXPECT_EQ(printed.size(), 3u);
  EXPECT_EQ(reports, std::vector<std::string>{"Chart: Sys_ZQ_UpdateDataWindow#11"});
  EXPECT_TRUE(DataWindow::Get().Visible());
  AppServices().reportUnexpectedError = old;
}

TEST_F(DataWindowFormTest, MinimisedChartsAndClosedWindowsWriteNothing) {
  FakeChart chart;
  DataWindowFeed feed(chart);
  Open(feed);
  chart.minimised = true;
  feed.Launch_UpdateDataWindow(4, 0);
  Clock().Advance(100);
  EXPECT_TRUE(printed.empty());
  // The pending update is kept while the chart is minimised: the timer goes on running, and the
  // rows appear 10 ms after the chart is restored without another cursor move.
  EXPECT_TRUE(feed.TimerData().Running());
  chart.minimised = false;
  Clock().Advance(10);
  EXPECT_EQ(printed.size(), static_cast<size_t>(kDataWindowRows));

  // The close box presses button 3, which saves the position and clears the flag.
  DataWindow::Get().form().Move(1200, 600);
  pressed.clear();
  // The unload leads to the fixture's PressToolButton(3), which clears dataOpen, stores 1200 and
  // 600, and closes the window.
  EXPECT_TRUE(DataWindow::Get().form().Unload(vbFormControlMenu));
  EXPECT_EQ(pressed, std::vector<int>{3});
  EXPECT_FALSE(dataOpen);
  EXPECT_EQ(Settings().GetSetting("MainProperties", "DataWindowXpos"), "1200");
  EXPECT_EQ(Settings().GetSetting("MainProperties", "DataWindowYpos"), "600");
  // Get() hands out a window even before a launch, as the first test uses it, so absence has to be
  // asked of IfLoaded(), which can answer null.
  EXPECT_EQ(DataWindow::IfLoaded(), nullptr);
  // A timer still pending after the close writes nowhere and loads nothing.
  printed.clear();
  feed.Launch_UpdateDataWindow(4, 0);
  Clock().Advance(10);
  EXPECT_TRUE(printed.empty());
  EXPECT_EQ(DataWindow::IfLoaded(), nullptr);
}
