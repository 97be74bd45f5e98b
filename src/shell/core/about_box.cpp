/*
 * Builds the about box's texts, works out its place over the frame and starts a system-information
 * program. StartSystemInfo walks the program list in order, has FindOnPath turn each name into a
 * full path and stops at the first one the start hook accepts. The message box appears only when
 * none is accepted.
 */
#include "shell/core/about_box.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "common/files.h"
#include "common/services.h"
#include "shell/core/shell_globals.h"

namespace vantaro::shell {

const std::string& CreditsText() {
  static const std::string t =
      "Trading Methods by:|"
      "Dr. Brannoc Halvers, Zelmora|"
      "Zelmora, 41 Quarry Hill Road, Ashvale, AV 20417|"
      "Telephone +1 555 014 2200, Fax +1 555 014 2201|"
      "E-mail: office@zelmora.example, Web: www.zelmora.example|"
      "|"
      "Software Created by:|"
      "Korvane|"
      "Korvane, 7 Foundry Lane, Millbrook, MB 30922|"
      "Telephone +1 555 017 3300, Fax +1 555 017 3301|"
      "E-mail: support@korvane.example, Web: www.korvane.example";
  return t;
}

std::string AboutCaption() { return std::string("About ") + kProductName; }

std::string AboutCredits() {
  const std::string lb = Globals::LineBreak.empty() ? std::string("\r\n") : Globals::LineBreak;
  std::string out;
  for (char c : CreditsText()) {
    if (c == '|') out += lb;
    else out += c;
  }
  return out;
}

std::string AboutVersion() { return std::string("Version ") + kVersionText; }
std::string AboutTitle() { return kProductName; }

AboutPlace CentreOnFrame(double frameLeft, double frameTop, double frameWidth, double frameHeight, double boxWidth,
                         double boxHeight) {
  // With a frame 9600 wide at left 0 and a box of 7140, left is 4800 - 3570 = 1230. A box larger
  // than the frame sticks out equally on both sides, as nothing is clamped.
  return {frameLeft + frameWidth / 2 - boxWidth / 2, frameTop + frameHeight / 2 - boxHeight / 2};
}

const std::vector<SystemInfoProgram>& SystemInfoPrograms() {
  // System profilers first, then the desktops' information centres and monitors.
  static const std::vector<SystemInfoProgram> programs = {
      {"hardinfo2", {}},   {"hardinfo", {}},           {"kinfocenter", {}},          {"xfce4-about", {}},
      {"lxqt-about", {}},  {"gnome-system-monitor", {}}, {"mate-system-monitor", {}}, {"ksysguard", {}},
  };
  return programs;
}

std::optional<std::string> FindOnPath(const std::string& name, const std::string& pathList) {
  if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
  size_t start = 0;
  // For "/usr/bin:/bin" the entries end at 8 and 13; start then becomes 14, past the length of 13,
  // and the loop stops.
  while (start <= pathList.size()) {
    size_t end = pathList.find(':', start);
    if (end == std::string::npos) end = pathList.size();
    const std::string dir = pathList.substr(start, end - start);
    // An empty entry would mean the current folder: not a place to start programs from.
    if (!dir.empty() && dir[0] == '/') {
      const std::string full = JoinPath(dir, name);
      std::error_code ec;
      // Folders can carry the execute bit too, so the regular-file test comes first; with ec it
      // gives false on a failure and does not raise.
      if (std::filesystem::is_regular_file(full, ec) && ::access(full.c_str(), X_OK) == 0) return full;
    }
    start = end + 1;
  }
  return std::nullopt;
}

std::optional<std::string> StartSystemInfo(const SystemInfoHooks& hooks) {
  std::string path;
  if (hooks.pathList) {
    path = hooks.pathList();
  } else if (const char* p = std::getenv("PATH")) {
    path = p;
  }
  for (const auto& program : SystemInfoPrograms()) {
    const auto full = FindOnPath(program.name, path);
    // A program that is found but does not start gives way to the next one. Without a start hook
    // nothing starts and the message below is shown.
    if (full && hooks.start && hooks.start(*full, program.args)) return *full;
  }
  MsgBox(kSystemInfoUnavailable, vbOKOnly, "");
  return std::nullopt;
}

}  // namespace vantaro::shell
