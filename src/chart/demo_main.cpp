// A frame with charts of generated series, for looking at the chart window on screen:
//   vantaro-chart-demo --open-fixture=d:400,n:600 [--tile] [--size=WxH]
// (or VANTARO_OPEN_FIXTURE). It has none of the program's start-up; it exists to see and
// measure the chart's drawing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "chart/chart_registry.h"
#include "chart/chart_window.h"
#include "chart/fixture_chart.h"
#include "common/settings.h"
#include "common/vb.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/timer.h"
#include "platform/window.h"

using namespace vantaro;

int main(int argc, char** argv) {
  Application app(argc, argv);
  app.Start();
  bool tile = false;
  double width = 1200, height = 800;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--tile") tile = true;
    if (a.rfind("--size=", 0) == 0) {
      const std::string v = a.substr(7);
      const auto x = v.find('x');
      if (x != std::string::npos) {
        width = Val(v.substr(0, x));
        height = Val(v.substr(x + 1));
      }
    }
  }
  // Tiled charts open in the normal state.
  if (tile) Settings().SaveSetting("CHTProperties", "Windowstate", "0");
  MdiForm main("Main");
  main.SetCaption("Vantaro");
  main.AddMenu("MmnuFile", "&File").Add("MMnuExit", "E&xit").onClick = [&main] { main.Unload(vbFormCode); };
  auto& status = main.Add<StatusBar>(nullptr, "StatusBar1");
  for (int i = 0; i < 6; ++i) status.AddPanel("", i == 2 ? 6000 : 1800, i == 2);
  main.Dock(status, vbAlignBottom);
  main.onUnload = [](int&) { Application::Quit(0); };
  main.Move(0, 0, width * 15, height * 15);
  main.Show();
  ChartEnv().frame = [&main] { return &main; };
  ChartEnv().setStatusPanel = [&status](int panel, const std::string& text) {
    if (panel >= 1 && panel <= status.PanelCount()) status.SetPanelText(panel, text);
  };
  ScheduleFixtureCharts(FixtureOption(argc, argv));
  Timer tiler("Tile", 300, tile);
  tiler.onTimer = [&] {
    if (OpenCharts().size() < ParseFixtureSpecs(FixtureOption(argc, argv).value_or("")).size()) return;
    tiler.SetEnabled(false);
    main.Arrange(1);
  };
  // --measure: once every chart is open, lay them all out again and report the longest
  // redraw tick (each runs one stage) and the longest gap between two event passes.
  bool measure = false;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--measure") measure = true;
  auto longestTick = std::make_shared<double>(0);
  // The longest time no timer could run: how long the event loop was blocked at a stretch.
  auto longestGap = std::make_shared<double>(0);
  auto lastBeat = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
  Timer heartbeat("Heartbeat", 5, false);
  heartbeat.onTimer = [longestGap, lastBeat] {
    const auto now = std::chrono::steady_clock::now();
    *longestGap = std::max(*longestGap, std::chrono::duration<double, std::milli>(now - *lastBeat).count());
    *lastBeat = now;
  };
  Timer measurer("Measure", 500, measure);
  int phase = 0;
  measurer.onTimer = [&] {
    const auto wanted = ParseFixtureSpecs(FixtureOption(argc, argv).value_or(""));
    if (phase == 0) {
      if (OpenCharts().size() < wanted.size()) return;
      for (Chart* c : OpenCharts()) {
        Timer& t = c->RedrawTimer();
        auto inner = t.onTimer;
        t.onTimer = [inner, longestTick] {
          const auto start = std::chrono::steady_clock::now();
          inner();
          const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
          *longestTick = std::max(*longestTick, ms);
        };
        c->Form_Resize();
      }
      *lastBeat = std::chrono::steady_clock::now();
      *longestGap = 0;
      heartbeat.SetEnabled(true);
      phase = 1;
      return;
    }
    for (Chart* c : OpenCharts())
      if (c->ChartBusy()) return;
    std::printf("charts %zu, longest redraw tick (with the events it let run) %.1f ms, longest blocked stretch %.1f ms\n",
                OpenCharts().size(), *longestTick, *longestGap);
    measurer.SetEnabled(false);
    main.Unload(vbFormCode);
  };
  const int code = app.Run();
  DestroyAllCharts();
  return code;
}
