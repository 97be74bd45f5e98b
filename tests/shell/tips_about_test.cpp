// The tip window's tips, place and start-up switch, and the about box's texts and its
// "&System Info..." command.
#include <filesystem>
#include <fstream>

#include "common/files.h"
#include "shell/core/about_box.h"
#include "shell/core/tips.h"
#include "fixtures.h"

namespace vantaro::shell::test {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own for the tips file and records what the two hooks receive.
// The folder also serves the system information tests, which build on this class.
class TipsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    dir = fs::temp_directory_path() / ("vq_tips_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    ShellTest::TearDown();
  }
  void WriteTips(const std::string& text, const char* name = kTipsFileName) {
    // Binary mode keeps the line endings exactly as the test spells them, since both CR LF and LF
    // are tried.
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  TipHooks Hooks() {
    return {[this](const std::string& t) { shown.push_back(t); }, [this](int v) { check = v; }};
  }
  fs::path dir;
  std::vector<std::string> shown;
  // Neither state of the check box is -1, so it means that the box was never set.
  int check = -1;
};

TEST_F(TipsTest, EachShowingAdvancesOneTipAndWrapsAfterTheLast) {
  WriteTips("First tip\r\nSecond tip\r\nThird tip\r\n");
  // The stored number counts from 1 and names the tip shown last, so it is also the zero-based
  // index of the next: "1" shows the second tip and stores "2". A number at or past the end, a
  // negative one, or text starts over with the first tip. "1.4" is rounded to 1.
  const struct {
    const char* stored;  // nullptr: absent
    const char* shown;
    const char* saved;
  } cases[] = {
      {nullptr, "First tip", "1"}, {"1", "Second tip", "2"}, {"2", "Third tip", "3"},
      {"3", "First tip", "1"},     {"7", "First tip", "1"},  {"abc", "First tip", "1"},
      {"-4", "First tip", "1"},    {"1e30", "First tip", "1"}, {"1.4", "Second tip", "2"},
  };
  for (const auto& c : cases) {
    if (c.stored) Settings().SaveSetting("Tips", "CurrentTip", c.stored);
    else Settings().DeleteSetting("Tips", "CurrentTip");
    shown.clear();
    // A new controller each round, so the place can come only from the settings, as it does
    // between two program starts.
    TipController tip(Hooks());
    ASSERT_TRUE(tip.Form_Load(dir.string()));
    ASSERT_EQ(shown.size(), 1u) << (c.stored ? c.stored : "(absent)");
    EXPECT_EQ(shown[0], c.shown) << (c.stored ? c.stored : "(absent)");
    EXPECT_EQ(Get("Tips", "CurrentTip"), c.saved);
    EXPECT_EQ(check, 1);
    EXPECT_EQ(tip.TipList().size(), 3u);
  }
}

TEST_F(TipsTest, NextTipButtonAndEmptyLines) {
  WriteTips("one\n\nthree");  // LF endings, an empty tip, no final line break
  TipController tip(Hooks());
  ASSERT_TRUE(tip.Form_Load(dir.string()));
  // A blank line between tips counts as a tip of its own, so it takes a place in the order. The
  // last line counts without a line break too.
  EXPECT_EQ(tip.TipList(), (std::vector<std::string>{"one", "", "three"}));
  tip.cmdNextTip_Click();
  tip.cmdNextTip_Click();
  tip.cmdNextTip_Click();
  // Loading shows the first tip and the three clicks show the others, the last one wrapping round
  // to "one".
  EXPECT_EQ(shown, (std::vector<std::string>{"one", "", "three", "one"}));
  EXPECT_EQ(Get("Tips", "CurrentTip"), "1");
}

TEST_F(TipsTest, FileNameMatchesWithoutRegardToCase) {
  // Differs in case from the name that the missing-file text gives, which matters on file systems
  // that tell the two apart.
  WriteTips("only tip\n", "vqtipofday.TXT");
  TipController tip(Hooks());
  ASSERT_TRUE(tip.Form_Load(dir.string()));
  EXPECT_EQ(shown, (std::vector<std::string>{"only tip"}));
}

TEST_F(TipsTest, MissingFileExplainsAndKeepsThePlace) {
  Settings().SaveSetting("Tips", "CurrentTip", "5");
  TipController tip(Hooks());
  // The load still succeeds: the window opens with the explanation in place of a tip.
  ASSERT_TRUE(tip.Form_Load(dir.string()));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0],
            "That the VQTipOfDay.txt file was not found? \r\n\r\nCreate a text file named VQTipOfDay.txt using "
            "NotePad with 1 tip per line. Then place it in the same directory as the application. ");
  // The stored place is not reset, so the tips continue where they were once the file is back.
  EXPECT_EQ(Get("Tips", "CurrentTip"), "5");
  EXPECT_FALSE(tip.LoadTips(""));
  EXPECT_FALSE(tip.LoadTips((dir / "nothing.txt").string()));
}

TEST_F(TipsTest, EmptyFileShowsNothingAndStoresOne) {
  WriteTips("");
  Settings().SaveSetting("Tips", "CurrentTip", "5");
  TipController tip(Hooks());
  // An empty file is not treated as a missing one: there is no explanation and no tip, and the
  // stored place goes back to 1.
  ASSERT_TRUE(tip.Form_Load(dir.string()));
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(Get("Tips", "CurrentTip"), "1");
}

TEST_F(TipsTest, StartUpSwitch) {
  WriteTips("a\nb\n");
  // The switch is on when absent or when its value is not zero; "True" counts as -1, as in Visual
  // Basic. Text that is not a number counts as zero and turns the tips off.
  const struct {
    const char* stored;  // nullptr: absent
    bool shows;
  } cases[] = {{nullptr, true}, {"1", true}, {"0", false}, {"-1", true}, {"True", true}, {" 0 ", false}, {"x", false}};
  for (const auto& c : cases) {
    if (c.stored) Settings().SaveSetting("Tips", "Show Tips at Startup", c.stored);
    else Settings().DeleteSetting("Tips", "Show Tips at Startup");
    // From 0 a showing stores 1, so the place tells whether the load went past the switch.
    Settings().SaveSetting("Tips", "CurrentTip", "0");
    shown.clear();
    check = -1;
    TipController tip(Hooks());
    EXPECT_EQ(tip.Form_Load(dir.string()), c.shows) << (c.stored ? c.stored : "(absent)");
    EXPECT_EQ(shown.empty(), !c.shows);
    EXPECT_EQ(check, c.shows ? 1 : -1);
    // Switched off: the place is not moved.
    EXPECT_EQ(Get("Tips", "CurrentTip"), c.shows ? "1" : "0");
  }
  TipController tip(Hooks());
  // The click handler writes its value at once and works without a load before it.
  tip.chkLoadTipsAtStartup_Click(0);
  EXPECT_EQ(Get("Tips", "Show Tips at Startup"), "0");
  tip.chkLoadTipsAtStartup_Click(1);
  EXPECT_EQ(Get("Tips", "Show Tips at Startup"), "1");
}

TEST_F(TipsTest, ShippedTipsFileHasTips) {
  const auto text = ReadFileText(std::string(VANTARO_SHARE_DIR) + "/VQTipOfDay.txt");
  ASSERT_TRUE(text);
  TipController tip(Hooks());
  ASSERT_TRUE(tip.LoadTips(std::string(VANTARO_SHARE_DIR) + "/VQTipOfDay.txt"));
  EXPECT_GE(tip.TipList().size(), 10u);
  // LoadTips keeps blank lines as tips, so a blank line in the shipped file would show the user an
  // empty window.
  for (const auto& t : tip.TipList()) EXPECT_FALSE(t.empty());
}

// ---- about box ------------------------------------------------------------------------

using AboutTest = ShellTest;

TEST_F(AboutTest, Texts) {
  EXPECT_EQ(AboutCaption(), "About Vantaro");
  EXPECT_EQ(AboutTitle(), "Vantaro");
  EXPECT_EQ(AboutVersion(), "Version 1.5.4");
  // Eleven lines in the fixed order, "|" shown as line breaks.
  std::vector<std::string> lines;
  std::string credits = AboutCredits();
  EXPECT_EQ(credits.find('|'), std::string::npos);
  size_t at = 0;
  // Splits at CR LF by hand. The piece after the last break is added before the loop ends, so a
  // trailing break would give an extra empty line and change the count of eleven.
  while (true) {
    const size_t lb = credits.find("\r\n", at);
    lines.push_back(credits.substr(at, lb == std::string::npos ? std::string::npos : lb - at));
    if (lb == std::string::npos) break;
    at = lb + 2;
  }
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], "Trading Methods by:");
  EXPECT_NE(lines[1].find("Zelmora"), std::string::npos);
  // The blank line separates two groups of five lines, each with a heading first and a contact
  // line last.
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6], "Software Created by:");
  EXPECT_NE(lines[7].find("Korvane"), std::string::npos);
  EXPECT_NE(lines[4].find("@"), std::string::npos);
  EXPECT_NE(lines[10].find("@"), std::string::npos);
}

TEST_F(AboutTest, CentredOnTheFrame) {
  // Half the frame's size is added to its corner and half the box's own size, 7140 by 5124, is
  // taken off: left is 1000 + 6000 - 3570 = 3430 and top is 500 + 4500 - 2562 = 2438.
  const AboutPlace p = CentreOnFrame(1000, 500, 12000, 9000);
  EXPECT_EQ(p.left, 1000 + 6000 - 7140 / 2);
  EXPECT_EQ(p.top, 500 + 4500 - 5124 / 2);
}

class SystemInfoTest : public TipsTest {
 protected:
  void MakeProgram(const std::string& folder, const std::string& name, bool executable = true) {
    fs::create_directories(dir / folder);
    std::ofstream(dir / folder / name) << "#!/bin/sh\n";
    // Without the execute bit the file exists but cannot be started, which the search has to
    // notice.
    fs::permissions(dir / folder / name, executable ? fs::perms::owner_all : fs::perms::owner_read);
  }
};

TEST_F(SystemInfoTest, FirstInstalledProgramStartsWithoutAShell) {
  MakeProgram("bin1", "gnome-system-monitor");
  MakeProgram("bin2", "hardinfo", false);  // not executable: passed over
  MakeProgram("bin2", "kinfocenter");
  // The list includes a relative entry and an empty one between the two colons. Neither may stop
  // the search from reaching the folders that follow.
  const std::string path = "relative:" + (dir / "bin1").string() + "::" + (dir / "bin2").string();
  std::vector<std::string> started;
  SystemInfoHooks hooks;
  hooks.pathList = [&] { return path; };
  hooks.start = [&](const std::string& program, const std::vector<std::string>& args) {
    // The program and its arguments arrive separately, so no command line is put together. The
    // suffix would reveal an unexpected argument.
    started.push_back(program + (args.empty() ? "" : " +args"));
    return true;
  };
  const auto r = StartSystemInfo(hooks);
  ASSERT_TRUE(r);
  // The order of the known programs decides, not the order of the folders: kinfocenter in the
  // second folder wins over gnome-system-monitor in the first.
  EXPECT_EQ(*r, (dir / "bin2" / "kinfocenter").string());
  EXPECT_EQ(started, (std::vector<std::string>{(dir / "bin2" / "kinfocenter").string()}));
  EXPECT_TRUE(boxes.empty());

  // One that fails to start gives way to the next.
  started.clear();
  hooks.start = [&](const std::string& program, const std::vector<std::string>&) {
    started.push_back(program);
    // Lets only the GNOME program start, so the preferred one is found but fails.
    return program.find("gnome") != std::string::npos;
  };
  EXPECT_EQ(StartSystemInfo(hooks), (dir / "bin1" / "gnome-system-monitor").string());
  // Two attempts: kinfocenter, which was refused, and then the one that started.
  EXPECT_EQ(started.size(), 2u);
}

TEST_F(SystemInfoTest, NoneInstalledShowsTheMessage) {
  SystemInfoHooks hooks;
  hooks.pathList = [&] { return (dir / "empty").string(); };
  // Starting would succeed, so the message can only come from finding no program.
  hooks.start = [](const std::string&, const std::vector<std::string>&) { return true; };
  EXPECT_FALSE(StartSystemInfo(hooks));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].prompt, "System Information Is Unavailable At This Time");
  // A name with a path in it is not looked up, since it could lead out of the listed folders.
  EXPECT_FALSE(FindOnPath("../x", "/bin"));
  // Joined to a folder, an empty name would give the folder itself, which exists but is no
  // program.
  EXPECT_FALSE(FindOnPath("", "/bin"));
}

}  // namespace
}  // namespace vantaro::shell::test
