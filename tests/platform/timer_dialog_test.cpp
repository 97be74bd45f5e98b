/*
 * Tests timers, dialogs, child processes and the single-instance lock without a user at the
 * screen. The timer tests install an engine whose clock moves only when told: Advance passes time
 * and delivers ticks, while Stall passes time without events until DoEvents runs. Scripted dialogs
 * take queued answers in call order and log the calls. The process tests start real programs and
 * work in the temp folder.
 */
#include <gtest/gtest.h>

#include <memory>

#include "common/services.h"
#include "common/vb_error.h"
#include "platform/dialogs.h"
#include "platform/timer.h"

using namespace vantaro;

namespace {
struct ManualTime : ::testing::Test {
  // Borrowed pointer: the engine belongs to whatever SetTimerEngine keeps, so this is usable only
  // until TearDown.
  ManualTimerEngine* clock = nullptr;
  void SetUp() override {
    auto e = std::make_unique<ManualTimerEngine>();
    // Must be taken before the move, which leaves e empty.
    clock = e.get();
    SetTimerEngine(std::move(e));
  }
  void TearDown() override { SetTimerEngine(nullptr); }
};
}  // namespace

TEST_F(ManualTime, IntervalZeroNeverTicks) {
  Timer t("RedrawTimer", 0);
  int n = 0;
  t.onTimer = [&] { ++n; };
  clock->Advance(100000);
  clock->DoEvents();
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(t.Running());
  t.SetInterval(40);
  clock->Advance(100);
  // The new interval starts at 100000, so ticks fall 40 and 80 ms later and the third is still to
  // come.
  EXPECT_EQ(n, 2);  // counted from the change, not from the start
  t.SetInterval(0);
  clock->Advance(1000);
  EXPECT_EQ(n, 2);
}

TEST_F(ManualTime, OneEventPerTickAndNoCatchUpBurst) {
  Timer t("RedrawTimer", 40);
  std::vector<double> at;
  t.onTimer = [&] { at.push_back(clock->NowMs()); };
  clock->Advance(130);
  EXPECT_EQ(at, (std::vector<double>{40, 80, 120}));
  clock->Stall(1000);  // busy: a second passes with no events
  clock->DoEvents();
  EXPECT_EQ(at.size(), 4u);  // one late tick, not twenty-five
  // The late tick comes at 1130 and the next is counted from there, due at 1170: 39 ms is just too
  // early.
  clock->Advance(39);
  EXPECT_EQ(at.size(), 4u);
  clock->Advance(1);
  EXPECT_EQ(at.size(), 5u);
}

TEST_F(ManualTime, EnabledRestartsAndHandlersDoNotReenter) {
  Timer t("TimerData", 10);
  int n = 0, depth = 0, maxDepth = 0;
  t.onTimer = [&] {
    ++n;
    maxDepth = std::max(maxDepth, ++depth);
    // Makes the timer several intervals overdue inside its own handler, so DoEvents would call it
    // again if nothing held it back.
    clock->Stall(50);
    clock->DoEvents();  // events run inside the handler; the timer must not re-enter
    --depth;
  };
  clock->Advance(10);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(maxDepth, 1);
  t.SetEnabled(false);
  clock->Advance(1000);
  EXPECT_EQ(n, 1);
  // Enabling starts a full new interval, so nothing fires 9 ms later.
  t.SetEnabled(true);
  const double start = clock->NowMs();
  t.onTimer = [&] { ++n; t.SetEnabled(false); };  // a one-shot debounce timer
  clock->Advance(9);
  EXPECT_EQ(n, 1);
  clock->Advance(100);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(clock->NowMs(), start + 109);
  // -1 and 65536 lie just outside the accepted range.
  EXPECT_THROW(t.SetInterval(-1), VbError);
  EXPECT_THROW(t.SetInterval(65536), VbError);
}

TEST_F(ManualTime, TimersMayBeDestroyedFromHandlers) {
  auto other = std::make_unique<Timer>("ChkSourceFileTimer", 20);
  Timer killer("Killer", 10);
  int n = 0;
  other->onTimer = [&] { ++n; };
  // Runs at 10 ms, before the other timer's first tick at 20, so the engine must forget a timer
  // destroyed during a tick. Later runs reset an already empty pointer, which does nothing.
  killer.onTimer = [&] { other.reset(); };
  clock->Advance(100);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(killer.TickCount(), 10);
}

TEST(ScriptedDialogs, AnswersInOrderAndCancelIsError32755) {
  ScriptedDialogs d;
  d.PushButton(vbNo);
  d.PushText("12");
  d.PushCancel();
  d.PushColor(RGB(1, 2, 3));
  EXPECT_EQ(d.MsgBox("Save?", vbYesNo + vbQuestion, "Title"), vbNo);
  EXPECT_EQ(d.InputBox("How many?", "", "5"), "12");
  // A cancelled common dialog reports through an error, unlike a cancelled input box, which
  // returns empty text.
  try {
    d.ShowSave({});
    FAIL() << "no error";
  } catch (const VbError& e) {
    EXPECT_EQ(e.number(), kErrCancel);
  }
  EXPECT_EQ(d.ShowColor(0), RGB(1, 2, 3));
  // Nothing queued: first button, the default text, cancelled common dialogs.
  EXPECT_EQ(d.MsgBox("x", vbYesNoCancel, ""), vbYes);
  EXPECT_EQ(d.MsgBox("x", vbRetryCancel, ""), vbRetry);
  EXPECT_EQ(d.InputBox("p", "", "dflt"), "dflt");
  EXPECT_THROW(d.ShowFont({}), VbError);
  // Four answered calls and four with an empty queue; the two that threw are logged too.
  ASSERT_EQ(d.calls().size(), 8u);
  EXPECT_EQ(d.calls()[0].kind, "MsgBox");
  EXPECT_EQ(d.calls()[0].style, vbYesNo + vbQuestion);
  EXPECT_EQ(d.calls()[2].kind, "Save");
  d.PushCancel();
  EXPECT_EQ(d.InputBox("p", "", "dflt"), "");  // a cancelled input box gives empty text
}

TEST(ScriptedDialogs, FilterTextParses) {
  const auto f = ParseFileFilter("Text (*.txt)|*.txt|All files (*.*)|*.*");
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[1].first, "All files (*.*)");
  EXPECT_EQ(f[1].second, "*.*");
  EXPECT_TRUE(ParseFileFilter("").empty());
  // A single part that is not a pattern gives no entry, whereas a lone pattern serves as its own
  // description.
  EXPECT_EQ(ParseFileFilter("odd").size(), 0u);
  // The export's "*.CSV" alone is still a filter.
  const auto csv = ParseFileFilter("*.CSV");
  ASSERT_EQ(csv.size(), 1u);
  EXPECT_EQ(csv[0], (std::pair<std::string, std::string>{"*.CSV", "*.CSV"}));
}

#include <unistd.h>

#include <filesystem>

#include "common/files.h"
#include "platform/process.h"

TEST(Process, ArgumentsArePassedAsGivenNeverThroughAShell) {
  const auto dir = std::filesystem::temp_directory_path() / ("vantaro_proc_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // A shell would expand these; the program must see them literally.
  const std::vector<std::string> args = {"-c", "printf '%s|%s' \"$0\" \"$1\" > out.txt", "a b;$(rm -rf x)", "*"};
  const auto code = RunProcess("sh", args, dir.string(), 10000);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(ReadFileText((dir / "out.txt").string()).value(), "a b;$(rm -rf x)|*");
  // A non-zero exit code is still a result; an empty optional means there is none, as after a
  // timeout.
  EXPECT_EQ(RunProcess("sh", {"-c", "exit 3"}).value(), 3);
  EXPECT_FALSE(RunProcess("sleep", {"5"}, "", 50).has_value());  // killed at the timeout
  EXPECT_FALSE(StartProcess("", {}).has_value());
  std::filesystem::remove_all(dir);
}

TEST(Process, SingleInstanceLockRefusesASecondCopy) {
  const auto lock = std::filesystem::temp_directory_path() / ("vantaro_lock_" + std::to_string(::getpid()));
  {
    SingleInstance first(lock.string());
    EXPECT_FALSE(first.AnotherInstanceRunning());
    // Both holders live in one process, so the lock must conflict within a process as well as
    // between two.
    SingleInstance second(lock.string());
    EXPECT_TRUE(second.AnotherInstanceRunning());
  }
  SingleInstance again(lock.string());  // the lock went with its holder
  EXPECT_FALSE(again.AnotherInstanceRunning());
  std::filesystem::remove(lock);
}
