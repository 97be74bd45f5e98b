#pragma once
// Starting the platform layer: the toolkit's application object, the program's folder,
// the settings file, Qt's timers, event pump and dialogs, and the AppServices hooks
// (message box, DoEvents, AppPath). The shell installs its own error reporter.
#include <functional>
#include <memory>
#include <string>

namespace vantaro {

struct PlatformStart {
  std::string appFolder;     // the program's folder, created and seeded
  std::string settingsFile;  // the INI file in use
  bool appFolderOk = true;   // false: the folder could not be created
  std::string settingsNotice;  // not empty: the settings file exists but cannot be read
};

class Application {
 public:
  // Makes the toolkit application; argv must outlive it.
  Application(int& argc, char** argv);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  // Program folder, settings, timers, dialogs and services. Call once before any window.
  PlatformStart Start();
  // Runs the event loop until Quit or the last window closes; returns the exit code.
  int Run();
  static void Quit(int code = 0);
  // The display is gone (its server ended, the connection to it broke): the toolkit would
  // end the process from inside its event loop, the windows still up. `onLost` runs first
  // instead (it may save settings; it must not touch a window), then the process ends at
  // once with status 1 (std::quick_exit: what is registered with at_quick_exit runs). Call
  // after Start.
  static void OnDisplayLost(std::function<void()> onLost);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Is a yield (DoEvents) letting events run just now?
bool InYield();
// Runs `action` now, or, when it is asked for inside a yield (or a handler nested in another),
// as soon as the program is back in its own event loop: a modal window opened inside a yield
// would hold the drawing (or load) that yielded, half done, until the window closed.
void RunOutsideYields(std::function<void()> action);

// Installs only Qt's timer engine, event pump and dialogs plus the msgBox and doEvents
// hooks (Application::Start does this too); for tests that build real windows.
void InstallQtServices();
// The Qt dialog service, for tests that need it alone.
class DialogService;
std::unique_ptr<DialogService> MakeQtDialogs();

}  // namespace vantaro
