#pragma once
// The about box helpAbout without its widgets: its texts, its place over the frame and the
// "&System Info..." command.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vantaro::shell {

inline constexpr double kAboutWidth = 7140, kAboutHeight = 5124;
inline constexpr const char* kSystemInfoUnavailable = "System Information Is Unavailable At This Time";

// The credits text as stored: eleven lines separated by "|".
const std::string& CreditsText();
// The texts the load gives the box.
std::string AboutCaption();         // "About Vantaro"
std::string AboutCredits();         // the credits with LineBreak for every "|"
std::string AboutVersion();         // "Version 1.5.4"
std::string AboutTitle();           // "Vantaro"

// Left and top that centre the box on the frame.
struct AboutPlace {
  double left, top;
};
AboutPlace CentreOnFrame(double frameLeft, double frameTop, double frameWidth, double frameHeight,
                         double boxWidth = kAboutWidth, double boxHeight = kAboutHeight);

// A system-information program this platform may have: its name and arguments.
struct SystemInfoProgram {
  const char* name;
  std::vector<std::string> args;
};
// The known programs, in the order they are tried.
const std::vector<SystemInfoProgram>& SystemInfoPrograms();
// The full path of an executable name found in the folders of a PATH text, or nullopt.
std::optional<std::string> FindOnPath(const std::string& name, const std::string& pathList);

struct SystemInfoHooks {
  // The PATH to search; unset: the environment's.
  std::function<std::string()> pathList;
  // Starts a program with an argument list (no shell); false when it did not start.
  std::function<bool(const std::string& program, const std::vector<std::string>& args)> start;
};
// cmdSysInfo_Click: starts the first known program that is installed and starts; when none
// does, shows "System Information Is Unavailable At This Time". Returns the program started.
std::optional<std::string> StartSystemInfo(const SystemInfoHooks& hooks);

}  // namespace vantaro::shell
