// The program's own start-up (the splash window, the frame, a chart opened from the command
// line, the tip window) on Qt's real timers and event loops: a key that closes the splash
// while the chart makes its first calculation opens the modal tip window, and the chart goes
// on to its finished drawing all the same.
//
// Nothing here races the clock. The splash closes itself five seconds after it shows the
// frame; the chart is opened by a timer due a fifth of a second after the frame loads, which
// fires first however late the event loop gets to both, and the key is pressed as the chart
// is made. A pressed key is delivered at the next yield before any timer due there, so how
// fast the machine generates and calculates the history does not decide what comes first
// (only a frame that took nearly five seconds to load could).
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "chart/chart_registry.h"
#include "chart/chart_window.h"
#include "chart/shell_link.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/widgets_p.h"
#include "platform/window.h"
#include "shell/core/tips.h"
#include "shell/shell_app.h"

namespace vantaro {
namespace {

Form* ShownTipWindow() {
  for (Form* f : AllForms())
    if (f->Visible() && f->Caption() == shell::kTipCaption) return f;
  return nullptr;
}

// Notes whether the key reached the splash while a yield let events run, and while the
// splash was still showing (not already closed by its own timer).
class KeySeen : public QObject {
 public:
  bool inYield = false, delivered = false, splashShowing = false;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress && !delivered) {
      delivered = true;
      inYield = InYield();
      Form* splash = FindForm("frmSplash");
      splashShowing = splash && splash->Visible();
    }
    return false;
  }
};

// What a watching user saw, and the steps taken in the program's event loops.
struct Watch {
  Chart* chart = nullptr;
  bool keySent = false;
  KeySeen seen;
  bool tipSeen = false;
  bool drawnBehindTip = false;
  bool tipClosed = false;
  QElapsedTimer sinceTip;

  // Pressed as the chart is made, before its first calculation; the event loop delivers it,
  // as it would a real key, in the first of the chart's yields.
  void PressKey() {
    Form* splash = FindForm("frmSplash");
    if (!splash || !splash->Visible()) return;
    keySent = true;
    QWidget* w = splash->impl().widget;
    w->installEventFilter(&seen);
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
  }

  void Tick() {
    Form* tip = ShownTipWindow();
    if (!tip) return;
    if (!tipSeen) {
      tipSeen = true;
      sinceTip.start();
    }
    // The chart is given a while behind the open tip window to finish its first drawing. A
    // working program has finished it long before; the limit only ends the test of a program
    // whose chart stays half drawn under the tip window, on however loaded a machine.
    const bool finished = chart && IsOpenChart(chart) && chart->form().Visible() && !chart->ChartBusy();
    if (finished) drawnBehindTip = true;
    if (finished || sinceTip.elapsed() > 90000) {
      tipClosed = true;
      tip->FindAs<CommandButton>("cmdOK")->Press();
      QTimer::singleShot(200, [] { QCoreApplication::exit(0); });
    }
  }
};

TEST(StartUp, TheChartGoesOnDrawingBehindTheTipWindowOpenedInItsYield) {
  const std::string home = (std::filesystem::temp_directory_path() / ("vantaro_startup_" + std::to_string(::getpid()))).string();
  std::filesystem::remove_all(home);
  setenv("VANTARO_HOME", (home + "/data").c_str(), 1);
  setenv("VANTARO_CONFIG", (home + "/config").c_str(), 1);
  setenv("TMPDIR", home.c_str(), 1);
  std::filesystem::create_directories(home);

  Watch watch;
  // A history of a few months of minute bars: the key lands in the chart's first yield
  // whatever its length, so a longer one would only make the test slower on a loaded machine.
  InstallChartsInShell(std::string("n:30000"));
  // The watch ticks from the chart's creation on, in whichever event loop runs: the yields,
  // the tip window's own loop, the main one.
  ChartEnv().onCreated = [&](Chart& c) {
    watch.chart = &c;
    watch.PressKey();
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, [&] { watch.Tick(); });
    poll->start(2);
    QTimer::singleShot(200000, [] { QCoreApplication::exit(2); });  // never hang the suite
  };
  char name[] = "vantaro";
  char* argv[] = {name, nullptr};
  int argc = 1;
  const int code = shell::RunShell(argc, argv);
  EXPECT_EQ(code, 0);
  ASSERT_NE(watch.chart, nullptr);
  EXPECT_TRUE(watch.keySent);
  EXPECT_TRUE(watch.seen.delivered);
  EXPECT_TRUE(watch.seen.inYield);
  EXPECT_TRUE(watch.seen.splashShowing) << "the splash had closed itself before the key";
  EXPECT_TRUE(watch.tipSeen);
  EXPECT_TRUE(watch.drawnBehindTip) << "the chart stayed half drawn while the tip window was open";
  EXPECT_TRUE(watch.tipClosed);
  std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace vantaro
