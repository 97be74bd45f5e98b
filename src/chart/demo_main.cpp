// A frame with charts of generated series, for looking at the chart window on screen:
//   vantaro-chart-demo --open-fixture=d:400,n:600 [--tile] [--size=WxH]
// (or VANTARO_OPEN_FIXTURE). It has none of the program's start-up; it exists to see and
// measure the chart's drawing.
#include <cstdlib>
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
  const int code = app.Run();
  DestroyAllCharts();
  return code;
}
