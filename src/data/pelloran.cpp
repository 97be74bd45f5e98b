// The exchange with the reader program: argument lists, profile strings, dates, the port.
#include "data/pelloran.h"

#include <chrono>
#include <thread>

#include "common/files.h"
#include "common/services.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "data/readers/reader_frame.h"

namespace vantaro {

namespace {

// Limit on how much of a profile file is read, 1 MiB.
constexpr uint64_t kMaxIniBytes = uint64_t{1} << 20;
// Longest value handed back by ParseProfileString; the rest is cut off.
constexpr size_t kMaxValue = 254;

// Returns the pointer by reference, so SetReaderProgram can assign through it. It starts null, and
// ReaderProgram then falls back to the port whose Start raises file not found.
ReaderProgramPort*& Installed() {
  static ReaderProgramPort* p = nullptr;
  return p;
}

std::string InAppFolder(const char* name) {
  const std::string app = AppPath();
  if (auto found = FindNoCase(app, name)) return *found;
  return JoinPath(app, name);
}

// A carriage return is trimmed at the end only. The result is a view, valid as long as the text
// behind it.
std::string_view TrimView(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The lines of a text, each without its line end.
std::vector<std::string_view> Lines(std::string_view text) {
  // The views point into the text. Empty lines are kept, but a final line end adds none:
  // "a\r\n\r\nb\r\n" gives "a", "" and "b".
  std::vector<std::string_view> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    start = end + 1;
  }
  return out;
}

// The section name of a "[name]" line, or nullopt.
std::optional<std::string_view> SectionOf(std::string_view line) {
  line = TrimView(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  const size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return TrimView(line.substr(1, close - 1));
}

// The key is trimmed and compared without regard to case, and the value starts after the first
// '=', so it may itself contain '='. The value is left untrimmed; pass null to test the key alone.
bool IsKeyLine(std::string_view line, std::string_view key, std::string_view* value) {
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos || !IEquals(TrimView(line.substr(0, eq)), key)) return false;
  if (value) *value = line.substr(eq + 1);
  return true;
}

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// Waits by the steady clock, so setting the system time does not change the length. Events are
// handled between the short sleeps, which means other handlers can run before this returns.
void ReaderProgramPort::WaitOneSecond() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (std::chrono::steady_clock::now() < until) {
    DoEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void ReaderProgramPort::Idle() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }

void NoReaderProgram::Start(const std::vector<std::string>&) { RaiseError(kErrFileNotFound); }

ReaderProgramPort& ReaderProgram() {
  static NoReaderProgram none;
  return Installed() ? *Installed() : none;
}
void SetReaderProgram(ReaderProgramPort* port) { Installed() = port; }

namespace Pelloran {

std::vector<std::string> ListArguments(const std::string& folder, bool withDates) {
  if (withDates) return {"/m", "/d", "/p" + folder + ";"};
  return {"/m", "/p" + folder + ";"};
}

std::vector<std::string> PriceArguments(const std::string& folder, const std::string& symbol) {
  return {"/c", "/p" + folder + ";", "/f" + symbol + ";"};
}

std::string IniPath() { return InAppFolder(kPelloranIni); }
std::string ListFilePath() { return InAppFolder(kPelloranListFile); }
std::string DataFilePath() { return InAppFolder(kPelloranDataFile); }

// The first matching key wins, and a section that appears twice is searched in both places. One
// pair of enclosing quotes is removed before the cut to kMaxValue, so the quotes do not count
// towards the length. No match gives an empty string.
std::string ParseProfileString(std::string_view text, std::string_view section, std::string_view key) {
  bool inSection = false;
  for (std::string_view line : Lines(text)) {
    if (auto s = SectionOf(line)) {
      inSection = IEquals(*s, section);
      continue;
    }
    std::string_view value;
    if (!inSection || !IsKeyLine(line, key, &value)) continue;
    value = TrimView(value);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return std::string(value.substr(0, kMaxValue));
  }
  return {};
}

// A missing file, a failed read and an absent key all give an empty string, so callers cannot tell
// them apart.
std::string GetProfileString(const std::string& path, std::string_view section, std::string_view key) {
  std::optional<std::vector<uint8_t>> bytes;
  try {
    if (FileExists(path)) {
      const int64_t len = FileLen(path);
      if (len >= 0 && static_cast<uint64_t>(len) <= kMaxIniBytes) {
        bytes = ReadFileBytes(path, kMaxIniBytes);
      } else {
        // Of a file above the limit only the first kMaxIniBytes are searched; a key further on is
        // not found.
        bytes.emplace(kMaxIniBytes);
        readers::ByteFile f;
        f.Open(path);
        if (!f.Read(0, bytes->data(), bytes->size())) bytes.reset();
      }
    }
  } catch (const VbError&) {
    bytes.reset();
  }
  if (!bytes) return {};
  return ParseProfileString(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), section,
                            key);
}

// Rebuilds the whole text with one entry set, and all line ends become CR LF. An existing key is
// replaced where it stands. A key missing from its section goes in just before the next section
// header, or at the end if no header follows. A missing section is appended together with its
// header.
std::string SetProfileString(std::string_view text, std::string_view section, std::string_view key,
                             std::string_view value) {
  const std::string entry = std::string(key) + "=" + std::string(value);
  std::string out;
  bool inSection = false, done = false;
  std::vector<std::string_view> lines = Lines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (auto s = SectionOf(line)) {
      // The wanted section ends here without the key: for "[A]", "x=1", "[B]", setting y in A puts
      // it between "x=1" and "[B]".
      if (inSection && !done) {
        out += entry + "\r\n";
        done = true;
      }
      inSection = IEquals(*s, section);
    } else if (inSection && !done && IsKeyLine(line, key, nullptr)) {
      out += entry + "\r\n";
      done = true;
      continue;
    }
    out += std::string(line) + "\r\n";
  }
  if (!done) {
    if (!inSection) {
      out.push_back('[');
      out.append(section);
      out.append("]\r\n");
    }
    out.append(entry);
    out.append("\r\n");
  }
  return out;
}

bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value) {
  std::string text;
  if (FileExists(path)) {
    auto old = ReadFileText(path, kMaxIniBytes);
    // Going on with empty text would replace the user's whole file with this single entry.
    if (!old) return false;
    text = std::move(*old);
  }
  return WriteFileAtomic(path, SetProfileString(text, section, key, value));
}

// Reads month/day/year and raises a type mismatch for anything else. Only the last two digits of
// the year count: "3/15/1998" and "3/15/98" both pass 98 on, and the pivot decides the century.
double DateFromText(std::string_view text, int pivot) {
  text = TrimView(text);
  const size_t a = text.find('/');
  // With no first slash, b is also npos, so a single test covers both missing slashes.
  const size_t b = a == std::string_view::npos ? a : text.find('/', a + 1);
  if (b == std::string_view::npos) RaiseError(kErrTypeMismatch);
  const std::string_view m = text.substr(0, a), d = text.substr(a + 1, b - a - 1), y = text.substr(b + 1);
  // A third slash ends up in the year part and fails the digit test, as do signs and inner blanks.
  // The length limits keep the numbers small enough for the int casts below.
  if (!AllDigits(m) || !AllDigits(d) || !AllDigits(y) || m.size() > 2 || d.size() > 2 ||
      (y.size() != 2 && y.size() != 4))
    RaiseError(kErrTypeMismatch);
  const int month = static_cast<int>(Val(m)), day = static_cast<int>(Val(d));
  const int year = readers::CenturyYearWithPivot(static_cast<int32_t>(Val(y)) % 100, pivot);
  // The month is tested first, so DaysInMonth is only asked about months 1 to 12. The year is
  // already complete here, which lets 29 February pass in leap years only.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) RaiseError(kErrTypeMismatch);
  return DateSerial(year, month, day);
}

}  // namespace Pelloran
}  // namespace vantaro
