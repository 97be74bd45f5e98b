#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>

#include "common/app_folder.h"
#include "common/files.h"
#include "common/ini_settings.h"
#include "common/settings.h"
#include "common/vb.h"

using namespace vantaro;
namespace fs = std::filesystem;

namespace {
struct TempDir {
  fs::path path;
  explicit TempDir(const std::string& tag)
      : path(fs::temp_directory_path() / ("vantaro_" + tag + "_" + std::to_string(::getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};
}  // namespace

TEST(IniSettings, CaseInsensitiveNamesSurviveAReload) {
  TempDir dir("ini1");
  const std::string file = (dir.path / "Vantaro.ini").string();
  {
    IniSettingsStore s(file);
    s.SaveSetting("MainProperties", "MainLeft", "120");
    s.SaveSetting("mainproperties", "MAINLEFT", "240");
    s.SaveSetting("Printer", "Device", "Vantaro PDF");
    EXPECT_TRUE(s.lastWriteOk());
  }
  IniSettingsStore s(file);
  EXPECT_EQ(s.GetSetting("MAINPROPERTIES", "mainleft", "0"), "240");
  EXPECT_EQ(s.GetAllSettings("MainProperties").size(), 1u);
  EXPECT_EQ(s.GetSetting("Printer", "device"), "Vantaro PDF");
  EXPECT_EQ(s.GetSetting("Printer", "Orientation", "Portrait"), "Portrait");
}

TEST(IniSettings, DeleteKeyAndWholeSection) {
  TempDir dir("ini2");
  const std::string file = (dir.path / "Vantaro.ini").string();
  IniSettingsStore s(file);
  s.SaveSetting("CHTProperties", "a", "1");
  s.SaveSetting("CHTProperties", "b", "2");
  s.SaveSetting("File", "y2k", "30");
  s.DeleteSetting("chtproperties", "A");
  EXPECT_EQ(IniSettingsStore(file).GetAllSettings("CHTProperties").size(), 1u);
  s.DeleteSection("CHTPROPERTIES");
  IniSettingsStore again(file);
  EXPECT_TRUE(again.GetAllSettings("CHTProperties").empty());
  EXPECT_EQ(again.GetSetting("File", "Y2K"), "30");
}

TEST(IniSettings, OddCharactersRoundTrip) {
  TempDir dir("ini3");
  const std::string file = (dir.path / "Vantaro.ini").string();
  const std::pair<std::string, std::string> cases[] = {
      {"S&P 500 = Index [cash]", "a=b"},
      {";starts like a comment", "#also"},
      {"two\nlines", "cr\r\nlf"},
      {" padded ", "  both  "},
      {"back\\slash\\", "\\x41 not an escape"},
      {"tab\tand\x01", ""},
      {"Caf\xC3\xA9", "\xE2\x82\xAC"},
      {"[Printer]", "]"},
  };
  {
    IniSettingsStore s(file);
    for (const auto& [k, v] : cases) s.SaveSetting("Ticksize", k, v);
    s.SaveSetting("odd=section]\n", "k", "v");
  }
  const std::string text = ReadFileText(file).value();
  IniSettingsStore s(file);
  for (const auto& [k, v] : cases) EXPECT_EQ(s.GetSetting("Ticksize", k, "<missing>"), v) << k;
  EXPECT_EQ(s.GetAllSettings("Ticksize").size(), std::size(cases));
  EXPECT_EQ(s.GetSetting("odd=section]\n", "K"), "v");
  // Every entry is one line: no raw line break inside a name or value.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 1 + static_cast<long>(std::size(cases)) + 1);
}

TEST(IniSettings, DamagedLinesAreSkippedAndNothingElseLost) {
  TempDir dir("ini4");
  const std::string file = (dir.path / "Vantaro.ini").string();
  std::ofstream(file) << "key outside=1\n[File]\r\ny2k=30\r\nno equals sign\n[broken\n; comment\nODM Version=4\n";
  IniSettingsStore s(file);
  EXPECT_EQ(s.GetSetting("File", "y2k"), "30");
  EXPECT_EQ(s.GetSetting("File", "ODM Version"), "4");
  // A store that cannot write keeps its values and says so.
  IniSettingsStore bad((dir.path / "missing" / "Vantaro.ini").string());
  bad.SaveSetting("A", "b", "c");
  EXPECT_FALSE(bad.lastWriteOk());
  EXPECT_EQ(bad.GetSetting("a", "B"), "c");
}

TEST(IniSettings, PathFollowsTheEnvironment) {
  TempDir dir("ini5");
  setenv("VANTARO_CONFIG", (dir.path / "cfg").c_str(), 1);
  EXPECT_EQ(DefaultSettingsPath(), (dir.path / "cfg" / "Vantaro.ini").string());
  EXPECT_TRUE(fs::is_directory(dir.path / "cfg"));
  unsetenv("VANTARO_CONFIG");
  setenv("XDG_CONFIG_HOME", dir.path.c_str(), 1);
  EXPECT_EQ(DefaultSettingsPath(), (dir.path / "vantaro" / "Vantaro.ini").string());
  unsetenv("XDG_CONFIG_HOME");
}

TEST(AppFolder, SeedsMissingFilesOnlyAndNeverOverwrites) {
  TempDir dir("appdir");
  const fs::path ship = dir.path / "share", home = dir.path / "home";
  fs::create_directories(ship / "Samples");
  std::ofstream(ship / "VQTipOfDay.txt") << "shipped tips\n";
  std::ofstream(ship / "Samples" / "MASTER") << "m";
  fs::create_directories(home);
  std::ofstream(home / "VQTipOfDay.txt") << "user's own\n";
  int copied = -1;
  ASSERT_TRUE(PrepareAppFolder(home.string(), {(dir.path / "nowhere").string(), ship.string()}, &copied));
  EXPECT_EQ(copied, 1);
  EXPECT_EQ(ReadFileText((home / "VQTipOfDay.txt").string()).value(), "user's own\n");
  EXPECT_TRUE(fs::exists(home / "Samples" / "MASTER"));
  ASSERT_TRUE(PrepareAppFolder(home.string(), {ship.string()}, &copied));
  EXPECT_EQ(copied, 0);
  setenv("VANTARO_HOME", home.c_str(), 1);
  EXPECT_EQ(DefaultAppFolder(), home.string());
  unsetenv("VANTARO_HOME");
  // A folder that cannot be made is reported, not thrown.
  std::ofstream(dir.path / "file") << "x";
  EXPECT_FALSE(PrepareAppFolder((dir.path / "file" / "sub").string(), {}));
}

// A run killed while it wrote a list or the settings leaves "<file>.tmp<pid>" behind; the
// next start removes it, but never the temporary file of a run that still lives (another
// instance writing now), nor one that only looks alike.
TEST(AppFolder, TemporaryFilesOfKilledRunsGoAtTheNextStart) {
  TempDir dir("stale_tmp");
  const fs::path home = dir.path / "home", config = dir.path / "config";
  fs::create_directories(home);
  fs::create_directories(config);
  // A run killed in the middle of its writes.
  const pid_t killed = ::fork();
  ASSERT_GE(killed, 0);
  if (killed == 0) {
    const std::string pid = std::to_string(::getpid());
    std::ofstream(home / ("RL.txt.tmp" + pid)) << "\"half a list";
    std::ofstream(config / ("Vantaro.ini.tmp" + pid)) << "[Tips]\nCurr";
    ::raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(killed, &status, 0), killed);
  ASSERT_TRUE(WIFSIGNALED(status));
  // A run that lives and is writing now.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t live = ::fork();
  ASSERT_GE(live, 0);
  if (live == 0) {
    std::ofstream(home / ("Favor0.txt.tmp" + std::to_string(::getpid()))) << "being written";
    std::ofstream(config / ("Vantaro.ini.tmp" + std::to_string(::getpid()))) << "being written";
    (void)!::write(ready[1], "x", 1);
    ::pause();
    ::_exit(0);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  const std::string dead = std::to_string(killed), alive = std::to_string(live);
  // A file of a run that ended long ago, whose number a later process (the live one) took.
  const fs::path reused = home / ("Favor3.txt.tmp" + alive);
  std::ofstream(reused) << "old";
  fs::last_write_time(reused, fs::last_write_time(reused) - std::chrono::hours(1));
  std::ofstream(home / "notes.tmp") << "not ours";
  fs::create_directory(home / ("Samples.tmp" + dead));

  ASSERT_TRUE(PrepareAppFolder(home.string(), {}));
  IniSettingsStore settings((config / "Vantaro.ini").string());
  EXPECT_FALSE(fs::exists(home / ("RL.txt.tmp" + dead)));
  EXPECT_FALSE(fs::exists(config / ("Vantaro.ini.tmp" + dead)));
  EXPECT_FALSE(fs::exists(reused));
  EXPECT_TRUE(fs::exists(home / ("Favor0.txt.tmp" + alive)));
  EXPECT_TRUE(fs::exists(config / ("Vantaro.ini.tmp" + alive)));
  EXPECT_TRUE(fs::exists(home / "notes.tmp"));
  EXPECT_TRUE(fs::is_directory(home / ("Samples.tmp" + dead)));
  ::kill(live, SIGKILL);
  ::waitpid(live, &status, 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST(IniSettings, HostileTextNeverBreaksTheParser) {
  std::string big(1 << 20, 'k');
  const std::string cases[] = {
      std::string("[A]\nkey=\\", 9),
      std::string("[A\\]\nx=1\n", 10),
      std::string("[A]\n\0=\0\n", 9),
      "[A]\n" + big + "=" + big + "\n",
      "\\x\\x4\\xZZ[=]",
      "[A]\nk=\\x4",
  };
  for (const auto& text : cases) {
    IniSettingsStore s("/nonexistent/never-written.ini");
    EXPECT_NO_THROW(s.Parse(text));
    EXPECT_NO_THROW(s.Serialize());
  }
  IniSettingsStore s("/nonexistent/never-written.ini");
  s.Parse("[A]\nk=\\x4");
  EXPECT_EQ(s.GetSetting("A", "k"), "x4");  // a cut escape keeps its characters
  s.Parse(cases[3]);
  EXPECT_EQ(s.GetSetting("A", big).size(), big.size());
}

// A settings file that is there but cannot be read holds the user's settings: the store
// starts empty, says so, and never writes over it.
TEST(IniSettings, UnreadableFileIsNeverOverwritten) {
  TempDir dir("ini_unreadable");
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
      {"over 16 MB (sparse)", [](const std::string& f) {
         std::ofstream(f) << "[Tips]\nCurrentTip=4\n";
         fs::resize_file(f, kMaxSettingsFileBytes + 1);
       }},
      {"a FIFO", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
      {"a looping link", [](const std::string& f) { fs::create_symlink(f, f); }},
      {"a folder", [](const std::string& f) { fs::create_directory(f); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = (dir.path / "Vantaro.ini").string();
    fs::remove_all(file);
    c.make(file);
    const auto before = fs::symlink_status(file);
    const auto size = fs::is_regular_file(before) ? fs::file_size(file) : 0;
    IniSettingsStore s(file);
    EXPECT_TRUE(s.unreadable());
    EXPECT_NE(s.UnreadableNotice().find(file), std::string::npos);
    {
      SettingsWriteCheck check;
      s.SaveSetting("Tips", "CurrentTip", "1");
      EXPECT_FALSE(check.Ok());
      EXPECT_FALSE(s.lastWriteOk());
    }
    EXPECT_EQ(s.GetSetting("Tips", "CurrentTip"), "1");  // the value still serves this run
    EXPECT_EQ(fs::symlink_status(file).type(), before.type());
    if (size) {
      EXPECT_EQ(fs::file_size(file), size);
    }
    EXPECT_FALSE(fs::exists(file + ".tmp" + std::to_string(::getpid())));
  }
  // A missing file is no damage: the first save makes it.
  fs::remove_all(dir.path / "Vantaro.ini");
  IniSettingsStore fresh((dir.path / "Vantaro.ini").string());
  EXPECT_FALSE(fresh.unreadable());
  fresh.SaveSetting("Tips", "CurrentTip", "1");
  EXPECT_TRUE(fresh.lastWriteOk());
}

// A file its user may not read: root reads any file, so the check runs in a child that
// has given up root first; any other user reads it as it is.
TEST(IniSettings, FileWithoutReadPermissionIsNeverOverwritten) {
  TempDir dir("ini_noperm");
  fs::permissions(dir.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  const std::string file = (dir.path / "Vantaro.ini").string();
  const std::string text = "[Tips]\nCurrentTip=4\n[MainProperties]\nWidth=9000\n";
  std::ofstream(file) << text;
  fs::permissions(file, fs::perms::none);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
    IniSettingsStore s(file);
    if (!s.unreadable()) ::_exit(11);
    s.SaveSetting("Tips", "CurrentTip", "1");
    if (s.lastWriteOk()) ::_exit(12);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadFileText(file).value(), text);
}

// Writes that fail for reasons no user can override (the folder is a regular file) reach
// the user once per run of failures; a check opened by a caller takes over the telling.
TEST(IniSettings, FailedWritesAreToldOnce) {
  TempDir dir("ini_fail");
  const fs::path notAFolder = dir.path / "config";
  std::ofstream(notAFolder) << "x";
  int notices = 0;
  SetSettingsWriteNotice([&] { ++notices; });
  IniSettingsStore s((notAFolder / "Vantaro.ini").string());
  EXPECT_FALSE(s.unreadable());
  for (int i = 0; i < 25; ++i) s.SaveSetting("MainProperties", "Left", std::to_string(i));
  EXPECT_FALSE(s.lastWriteOk());
  EXPECT_EQ(notices, 1);
  // A caller with its own message is not doubled by the general notice.
  fs::remove(notAFolder);
  fs::create_directory(notAFolder);
  s.SaveSetting("MainProperties", "Left", "ok");
  EXPECT_TRUE(s.lastWriteOk());
  fs::remove_all(notAFolder);
  std::ofstream(notAFolder) << "x";
  {
    SettingsWriteCheck check;
    s.SaveSetting("MainProperties", "Top", "1");
    EXPECT_FALSE(check.Ok());
  }
  s.SaveSetting("MainProperties", "Top", "2");
  EXPECT_EQ(notices, 1);
  // The same value again is no success while the file still lacks it.
  {
    SettingsWriteCheck check;
    s.SaveSetting("MainProperties", "Top", "2");
    EXPECT_FALSE(check.Ok());
  }
  SetSettingsWriteNotice(nullptr);
}

namespace {
// The reading as written first, line by line with a search of every earlier section and key:
// the reference the store's own reading must equal.
std::string LiteralParseSerialized(const std::string& text) {
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> sections;
  int current = -1;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    line = line.substr(first, line.find_last_not_of(" \t") - first + 1);
    if (line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      size_t close = std::string::npos;
      for (size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '\\') ++i;
        else if (line[i] == ']') { close = i; break; }
      }
      if (close == std::string::npos) continue;
      const std::string name = IniUnescape(line.substr(1, close - 1));
      current = -1;
      for (size_t s = 0; s < sections.size(); ++s)
        if (IEquals(sections[s].first, name)) { current = static_cast<int>(s); break; }
      if (current < 0) {
        current = static_cast<int>(sections.size());
        sections.push_back({name, {}});
      }
      continue;
    }
    if (current < 0) continue;
    size_t eq = std::string::npos;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\\') ++i;
      else if (line[i] == '=') { eq = i; break; }
    }
    if (eq == std::string::npos) continue;
    const std::string key = IniUnescape(line.substr(0, eq)), value = IniUnescape(line.substr(eq + 1));
    auto& entries = sections[static_cast<size_t>(current)].second;
    bool found = false;
    for (auto& [k, v] : entries)
      if (IEquals(k, key)) { v = value; found = true; break; }
    if (!found) entries.emplace_back(key, value);
  }
  std::string out;
  for (const auto& [name, entries] : sections) {
    if (!out.empty()) out += "\n";
    out += "[" + IniEscape(name) + "]\n";
    for (const auto& [k, v] : entries) out += IniEscape(k) + "=" + IniEscape(v) + "\n";
  }
  return out;
}
}  // namespace

// Reading keeps every rule of the line-by-line form: a section named twice (in any case) is
// one section at its first place, a key given twice keeps its first place and its last value,
// damaged lines and lines before any section are passed over. Random files of few names, so
// that repeats in other letter cases are common, and hand-made hostile ones.
TEST(IniSettings, ReadingEqualsTheLineByLineForm) {
  std::vector<std::string> texts = {
      "[A]\nk=1\n[a]\nK=2\nx=3\n[B]\n[A]\nk=4\n",
      "k=outside\n[A\\]]\n\\==eq\n\\x41=hex\na=lower\n",
      "[A]\r\n  k = v  \r\n\tK=\\x20w\\x20\n; k=comment\n#k=hash\n[broken\nk=after broken header\n",
      "[\xC4]\n\xE4=1\n\xC4=2\n[\xE4]\nk=3\n",
      "[A]\nk=\\\n[A]\n=\n==\n\\=k=v\n",
      "",
      "\n\n[A]",
  };
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  const char* names[] = {"a", "A", "ab", "aB", "AB", "\\x41", "a\\=b", " a", "a ", "\xC4", "\xE4", "k\\]"};
  const char* values[] = {"1", "", "x=y", "\\n", "\\x4", " v ", "[A]", "\\"};
  for (int t = 0; t < 300; ++t) {
    std::string text;
    const int lines = static_cast<int>(next() % 60);
    for (int l = 0; l < lines; ++l) {
      const char* name = names[next() % std::size(names)];
      switch (next() % 9) {
        case 0: text += std::string("[") + name + "]"; break;
        case 1: text += std::string(" [") + name; break;
        case 2: text += std::string(";") + name + "=1"; break;
        case 3: text += "   "; break;
        case 4: text += name; break;
        default: text += std::string(next() % 2 ? " " : "") + name + "=" + values[next() % std::size(values)];
      }
      text += next() % 4 ? "\n" : "\r\n";
    }
    texts.push_back(text);
  }
  for (const auto& text : texts) {
    IniSettingsStore s("/nonexistent/never-written.ini");
    s.Parse(text);
    EXPECT_EQ(s.Serialize(), LiteralParseSerialized(text)) << text;
  }
}
