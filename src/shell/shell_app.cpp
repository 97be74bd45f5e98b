#include "shell/shell_app.h"

#include <memory>

#include "common/app_folder.h"
#include "common/files.h"
#include "common/services.h"
#include "common/settings.h"
#include "platform/application.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "platform/timer.h"
#include "shell/core/globals_routines.h"
#include "shell/core/neighbours.h"
#include "shell/error_window.h"
#include "shell/main_frame.h"
#include "shell/shell_ports.h"
#include "shell/splash.h"

namespace vantaro::shell {

namespace {
std::unique_ptr<SingleInstance>& Lock() {
  static std::unique_ptr<SingleInstance> lock;
  return lock;
}

// The program's printer object: the layer's catalogue and current printer.
class ProgramPrinter : public PrinterPort {
 public:
  std::vector<std::string> DeviceNames() const override {
    std::vector<std::string> names;
    for (const auto& p : Printers()) names.push_back(p.deviceName);
    return names;
  }
  std::string CurrentDevice() const override { return CurrentPrinter().deviceName; }
  void SelectDevice(const std::string& deviceName) override { SetCurrentPrinter(deviceName); }
  void SetOrientation(int orientation) override {
    SetCurrentPrinterOrientation(orientation == 2 ? vbPRORLandscape : vbPRORPortrait);
  }
  int Orientation() const override { return CurrentPrinterOrientation(); }
};

// A failed settings write is told once, from a timer of its own, so the message never
// opens in the middle of the drawing or handler whose save failed.
void InstallSettingsWriteNotice(const std::string& settingsFile) {
  static Timer timer("SettingsNotice", 1, false);
  timer.onTimer = [settingsFile] {
    timer.SetEnabled(false);
    MsgBox("The settings could not be saved to " + settingsFile +
               ". Changes of options made now may be lost when the program ends.",
           vbOKOnly | vbExclamation, "Warning:");
  };
  SetSettingsWriteNotice([] { timer.SetEnabled(true); });
}

ProgramPrinter& ThePrinter() {
  static ProgramPrinter p;
  return p;
}
}  // namespace

bool OtherInstanceRunning() { return Lock() && Lock()->AnotherInstanceRunning(); }

int RunShell(int& argc, char** argv) {
  Application app(argc, argv);
  const PlatformStart start = app.Start();

  // Never destroyed at exit: it holds the error window.
  static auto* errorPort = new ScreenErrorPort();
  InstallShellServices(*errorPort);
  AppNeighbours().printer = [] { return static_cast<PrinterPort*>(&ThePrinter()); };
  InstallShellPorts();
  // A display that goes away (its server ends, the connection breaks) ends the program at
  // once: what the frame's unload saves is saved first, no window touched.
  Application::OnDisplayLost([] {
    if (MainFrame* frame = MainFrame::IfLoaded()) frame->SaveStateWithoutWindows();
  });

  Lock() = std::make_unique<SingleInstance>(JoinPath(start.appFolder, ".vantaro.lock"));
  InstallSettingsWriteNotice(start.settingsFile);
  if (!start.settingsNotice.empty()) {
    NoteSettingsFailureShown();
    MsgBox(start.settingsNotice, vbOKOnly | vbExclamation, "Warning:");
  }
  if (!start.appFolderOk) {
    NoteAppFolderFailureShown();
    MsgBox("The program's folder " + start.appFolder + " could not be created. Lists and settings may not be saved.",
           vbOKOnly | vbExclamation, "Warning:");
  } else if (!FolderWritable(start.appFolder)) {
    // Said once here; the lists, layouts and prints that cannot be saved later add nothing.
    NoteAppFolderFailureShown();
    MsgBox(AppFolderNotWritableText(start.appFolder), vbOKOnly | vbExclamation, "Warning:");
  }

  auto splash = std::make_unique<SplashWindow>();
  splash->LoadAndShow();
  const int code = app.Run();
  splash.reset();
  ReleaseShellPorts();
  MainFrame::Destroy();
  Lock().reset();
  return code;
}

}  // namespace vantaro::shell
