// The editor dialog, its prompt and the TeleChart notice under the offscreen platform.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/services.h"
#include "common/settings.h"
#include "data/window/ascii_define_window.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/more_controls.h"
#include "platform/window.h"
#include "test_support.h"

namespace vantaro {
namespace {

// Binary mode keeps the CR LF line ends as stored. A file that can't be opened gives an empty
// string, the same as an empty file.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test points the program folder at a temporary folder, less the last character of its path,
// so the layout file is read and written there. The destructor clears the modal hook because the
// tests' hooks hold references to locals that are gone by then.
class DataWindowTest : public ::testing::Test {
 protected:
  DataWindowTest() {
    AppServices().appPath = [this] { return app.path().substr(0, app.path().size() - 1); };
  }
  ~DataWindowTest() override { SetModalHook({}); }
  testing::Recorder rec;
  testing::TempFolder app;
};

TEST_F(DataWindowTest, InputFormAcceptsTheTextOrLeavesCancel) {
  struct Case {
    const char* typed;
    const char* button;
    const char* result;
  } cases[] = {{"txt", "CmdEnter", "txt"}, {"txt", "CmdCancel", "Cancel"}, {"", "CmdEnter", ""}};
  // An accepted empty entry returns "", which keeps it apart from the word "Cancel" that the
  // cancel button returns.
  for (const auto& c : cases) {
    SetModalHook([&](Form& f) {
      EXPECT_EQ(f.Caption(), "Input");
      EXPECT_EQ(f.FindAs<TextBox>("InputBox")->Text(), "");
      f.FindAs<TextBox>("InputBox")->SetText(c.typed);
      f.FindAs<CommandButton>(c.button)->SendClick();
    });
    EXPECT_EQ(ShowInputForm(), c.result) << c.typed << c.button;
    EXPECT_EQ(Globals::InputFormResult, c.result);
  }
}

TEST_F(DataWindowTest, NoticeReportsTheTickedBox) {
  for (bool tick : {false, true}) {
    SetModalHook([&](Form& f) {
      EXPECT_EQ(f.Caption(), "TC2000 V4 Warning");
      if (tick) f.FindAs<CheckBox>("Check1")->SetValue(1);
      f.FindAs<CommandButton>("Command1")->SendClick();
    });
    EXPECT_EQ(ShowTC2000Notice(), tick);
  }
}

TEST_F(DataWindowTest, EditorAddsALayoutAndSavesIt) {
  SetModalHook([&](Form& f) {
    // Clicking cmdAdd below opens the prompt while the editor's hook is still running, so this
    // hook is entered a second time. It answers the prompt here and returns before the editor's
    // checks.
    if (f.Name() == "InputForm") {
      f.FindAs<TextBox>("InputBox")->SetText(".CSV");
      f.FindAs<CommandButton>("CmdEnter")->SendClick();
      return;
    }
    ASSERT_EQ(f.Caption(), "Define ASCII File Formats");
    f.FindAs<CommandButton>("cmdAdd")->SendClick();
    auto* type = f.FindAs<ComboBox>("ComboType");
    ASSERT_EQ(type->ListCount(), 1);
    // The typed ".CSV" is stored without its dot and in lower case.
    EXPECT_EQ(type->List(0), "csv");
    EXPECT_EQ(f.FindAs<ComboBox>("ComboOrder", 0)->ListIndex(), 1);
    f.FindAs<CommandButton>("cmdClose")->SendClick();
  });
  ShowASCIIDefine();
  const std::string text = ReadAll(app.File("ASCIIDef.txt"));
  // Searching backwards from position 0 can match only at the start, so the new layout must be the
  // file's first entry.
  EXPECT_EQ(text.rfind("\"csv\",", 0), 0u) << text;
  EXPECT_NE(text.find(",\"1\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\",\"0\",\"0\",\"0\","), std::string::npos) << text;
}

// Every column box shows its longest entry ("Volume", not "Volur") and the row, the sample
// and the buttons still fit in the window.
TEST_F(DataWindowTest, EditorColumnBoxesShowTheirEntriesWhole) {
  // Without this flag the test would pass even if the editor never opened, because the size checks
  // sit inside the hook.
  bool seen = false;
  SetModalHook([&](Form& f) {
    if (f.Name() != "ASCIIDefine") {
      f.Unload();
      return;
    }
    seen = true;
    for (int k = 0; k < 10; ++k) {
      auto* box = f.FindAs<ComboBox>("ComboOrder", k);
      if (!box) break;
      EXPECT_GE(box->Width(), box->ContentWidth()) << k;
      EXPECT_LE(box->Left() + box->Width(), box->Container()->Width()) << k;
    }
    for (const char* name : {"cmdClose", "cmdCancel", "FrameSample"}) {
      Control* c = f.Find(name);
      ASSERT_NE(c, nullptr) << name;
      EXPECT_LE(c->Left() + c->Width(), f.ScaleWidth()) << name;
    }
    f.FindAs<CommandButton>("cmdCancel")->SendClick();
  });
  ShowASCIIDefine();
  EXPECT_TRUE(seen);
}

TEST_F(DataWindowTest, EditorCancelKeepsTheFile) {
  // The temporary stream is closed at the end of this statement, so the text is on disk before it
  // is read back. In the row, the fifth value belongs to ComboOrder 0 and the sixth, "6", to
  // ComboOrder 1, which is why index 6 is expected there.
  std::ofstream(app.File("ASCIIDef.txt"), std::ios::binary)
      << "\"txt\",\"/\",\"/tmp\",\"0\",\"1\",\"6\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"1\",\"0\",\"0\",\"0\"\r\n";
  const std::string before = ReadAll(app.File("ASCIIDef.txt"));
  SetModalHook([&](Form& f) {
    if (f.Name() != "ASCIIDefine") {
      f.Unload();
      return;
    }
    EXPECT_EQ(f.FindAs<ComboBox>("ComboType")->ListIndex(), 0);
    EXPECT_EQ(f.FindAs<ComboBox>("ComboOrder", 1)->ListIndex(), 6);
    f.FindAs<CommandButton>("cmdDelete")->SendClick();  // the message box answers OK: not deleted
    EXPECT_EQ(f.FindAs<ComboBox>("ComboType")->ListCount(), 1);
    f.FindAs<CommandButton>("cmdCancel")->SendClick();
  });
  ShowASCIIDefine();
  EXPECT_EQ(ReadAll(app.File("ASCIIDef.txt")), before);
}

}  // namespace
}  // namespace vantaro

int main(int argc, char** argv) {
  // The last argument 0 keeps a platform already set in the environment. This must come before the
  // Application is built, since Qt picks its platform plugin at that point.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  vantaro::Application app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
