// vantaro-dump COMMAND ...: one function per command.
#include <cstdio>
#include <exception>
#include <string_view>

#include "common/ini_settings.h"
#include "common/settings.h"
#include "dump.h"

namespace {

// Dispatches the command line through a table that pairs each command name with its function and
// usage text. main looks for an exact, case-sensitive match of the first argument, passes the
// remaining arguments to that function and returns its exit code. Usage prints the same table, so
// a new row appears in the help by itself. An exception or a failed settings write makes the
// result 1, whatever the command returned.
struct Command {
  std::string_view name;
  int (*run)(const vantaro::dump::Args&);
  std::string_view usage;
};

const Command kCommands[] = {
    {"list", vantaro::dump::CmdList, "list FOLDER [--omega 35|40] [--dates]"},
    {"load", vantaro::dump::CmdLoad, "load FOLDER ROW [--period n|h|d|w|m|q|yyyy] [--periods K] [--count N]"},
    {"engine", vantaro::dump::CmdEngine, "engine FOLDER ROW [load options as for load]"},
    {"request", vantaro::dump::CmdRequest, "request FOLDER ROW [load options as for load]"},
};

int Usage() {
  std::fprintf(stderr, "usage:\n");
  for (const Command& c : kCommands) std::fprintf(stderr, "  vantaro-dump %s\n", std::string(c.usage).c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string_view name = argv[1];
  for (const Command& c : kCommands) {
    if (name != c.name) continue;
    // A setting the command stores (the --omega answer, a security's price fraction) that does
    // not reach the settings file is a failed run, not a silent success.
    const vantaro::SettingsWriteCheck writes;
    int code = 1;
    try {
      code = c.run(vantaro::dump::Args(argv + 2, argv + argc));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "vantaro-dump %s: %s\n", argv[1], e.what());
      return 1;
    }
    if (!writes.Ok()) {
      // The cast gives null when the active store is not the ini kind, and the message then uses
      // general words instead of a path.
      const auto* file = dynamic_cast<const vantaro::IniSettingsStore*>(&vantaro::Settings());
      std::fprintf(stderr, "vantaro-dump %s: the settings could not be saved to %s.\n", argv[1],
                   file ? file->path().c_str() : "the settings file");
      return 1;
    }
    return code;
  }
  std::fprintf(stderr, "vantaro-dump: unknown command '%s'\n", argv[1]);
  return Usage();
}
