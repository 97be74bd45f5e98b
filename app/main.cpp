// The vantaro program: starts the platform layer and opens the frame window.
#include "common/files.h"
#include "common/services.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/process.h"
#include "platform/window.h"

using namespace vantaro;

int main(int argc, char** argv) {
  Application app(argc, argv);
  const PlatformStart start = app.Start();
  // One copy at a time: a second start ends at once.
  SingleInstance instance(JoinPath(start.appFolder, ".vantaro.lock"));
  if (instance.AnotherInstanceRunning()) return 0;

  MdiForm main("Main");
  main.SetCaption(kProductName);
  auto& file = main.AddMenu("MmnuFile", "&File");
  file.Add("MMnuExit", "E&xit").onClick = [&main] { main.Unload(vbFormCode); };
  main.AddMenu("MmnuHelp", "&Help");
  auto& status = main.Add<StatusBar>(nullptr, "StatusBar1");
  status.AddPanel("", 3000);
  status.AddPanel("", 6000);
  status.AddPanel("", 1440, true);
  main.Dock(status, vbAlignBottom);
  main.onUnload = [](int&) { Application::Quit(0); };
  main.Move(1200, 900, 12000, 8400);
  main.Show();
  return app.Run();
}
