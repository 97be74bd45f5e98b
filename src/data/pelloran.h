#pragma once
// The exchange with the TradeStation 4 reader program "Pelloran.exe" of the program's folder:
// its argument lists, the initialisation file "Pelloran.ini" through which it reports its
// progress, its output files, and the port through which the loaders start and watch it.
#include <string>
#include <string_view>
#include <vector>

namespace vantaro {

inline constexpr const char* kPelloranProgram = "Pelloran.exe";
inline constexpr const char* kPelloranIni = "Pelloran.ini";
inline constexpr const char* kPelloranListFile = "~MASTER.OMG";
inline constexpr const char* kPelloranDataFile = "~data.omg";
inline constexpr const char* kPelloranFinished = "Finished";

// The reader program as the loaders see it. The default finds no reader program.
class ReaderProgramPort {
 public:
  virtual ~ReaderProgramPort() = default;
  // Starts the reader program with the argument list (never through a shell); raises the
  // error of the failed start (53 when there is no reader program).
  virtual void Start(const std::vector<std::string>& args) = 0;
  // Does the started program still run (stands for its window "Pelloran - version 1.2")?
  virtual bool WindowPresent() = 0;
  // One second's wait, letting window events run.
  virtual void WaitOneSecond();
  // A short pause between two looks at the status while the program exports.
  virtual void Idle();
  // Panel 2 of the frame's status bar (the poll number while waiting for "MaxEntries").
  virtual void SetFrameStatus(const std::string& /*text*/) {}
  // Seconds without a change of "Status" after which a run that still shows its window
  // counts as hung.
  virtual double StallSeconds() const { return 120; }
};

// The default port: there is no reader program, so every start fails with error 53.
class NoReaderProgram : public ReaderProgramPort {
 public:
  void Start(const std::vector<std::string>& args) override;
  bool WindowPresent() override { return false; }
};

ReaderProgramPort& ReaderProgram();
// Installs the port (not owned); null restores the default.
void SetReaderProgram(ReaderProgramPort* port);

namespace Pelloran {

// The argument lists: the folder is the database folder without its trailing separator.
std::vector<std::string> ListArguments(const std::string& folderWithoutSeparator, bool withDates);
std::vector<std::string> PriceArguments(const std::string& folderWithoutSeparator, const std::string& symbol);

// Paths in the program's folder (as spelled on disk when the file exists).
std::string IniPath();
std::string ListFilePath();
std::string DataFilePath();

// Profile strings of an initialisation file: sections and keys match without regard to case;
// a value is trimmed, loses one pair of surrounding double quotes and keeps at most 254
// characters; a missing file, section or key reads as empty. Only the first MiB of a file
// is read.
std::string GetProfileString(const std::string& path, std::string_view section, std::string_view key);
std::string ParseProfileString(std::string_view text, std::string_view section, std::string_view key);
// Writes key=value into the section (added when missing), keeping every other line. False
// when the file could not be written.
bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value);
std::string SetProfileString(std::string_view text, std::string_view section, std::string_view key,
                             std::string_view value);

// A date of the reader program's files: "mm/dd/yy" (the list file) or "mm/dd/yyyy"; day and
// month kept, the year's last two digits re-expanded through the pivot. Raises 13 for a text
// that is no date.
double DateFromText(std::string_view text, int pivot);

}  // namespace Pelloran
}  // namespace vantaro
