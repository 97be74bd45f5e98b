/*
 * Checks the shell's shared routines: the wording of their message boxes, the printer orientation
 * taken from settings, the saving of a tool window's geometry as it closes, and which settings
 * sections a reset removes. Because the routines work on process-wide state, a test prepares
 * settings, flags or neighbours, calls the routine, and then reads back the settings, the recorded
 * boxes or a fake's fields. The reading of flag text, on which the saved tool bar modes depend, is
 * covered as well.
 */
#include "shell/core/globals_routines.h"

#include "common/vb_error.h"
#include "fixtures.h"

namespace vantaro::shell::test {
namespace {

using GlobalsTest = ShellTest;

TEST_F(GlobalsTest, DataManager4WarningText) {
  Globals::WarnDataManager4Missing();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Warning:");
  EXPECT_EQ(boxes[0].style, vbOKOnly);
  EXPECT_EQ(boxes[0].prompt,
            "The Omega DataManager Version 4 load routines failed to initialize. Ensure that the following files are "
            "in your Windows System directory:\r\n\r\n"
            "     * FMGR.DLL\r\n     * LBULTD.DLL\r\n     * OR_DATA.DLL\r\n     * OR_SHARE.DLL\r\n     * OR_UNI.DLL\r\n"
            "     * PKWDCL.DLL\r\n\r\n"
            "Copy the missing files from the OMEGA\\PROG directory to your Windows System directory and try again."
            "\r\n\r\nAlternatively, you may have this software look for Omega Tradestation Version 3 data only. Do "
            "this by selecting 'Select TS Version' from the Tools pull down menu.");
}

TEST_F(GlobalsTest, PathReadErrorTextAndTitle) {
  Globals::ShowPathReadError("/data/prices");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Read Error");
  EXPECT_EQ(boxes[0].prompt,
            "Unable to access path : /data/prices. If this drive is on a network, the error may be caused because the "
            "drive is shared as Read Only rather than Full Access.");
}

// Landscape (2) is the fallback for a missing key and for unknown text; Portrait (1) is recognised
// whatever its letter case.
TEST_F(GlobalsTest, PrinterOrientationFromSettings) {
  const struct {
    const char* saved;  // nullptr: key absent
    int orientation;
  } cases[] = {{nullptr, 2}, {"Landscape", 2}, {"Portrait", 1}, {"portrait", 1}, {"PORTRAIT", 1}, {"sideways", 2}};
  for (const auto& c : cases) {
    Settings().DeleteSection("Printer");
    if (c.saved) Settings().SaveSetting("Printer", "Orientation", c.saved);
    FakePrinter p;
    // 0 is neither outcome, so a routine that left the printer alone would fail each case; the
    // fake's own default of 1 would let the Portrait cases pass.
    p.orientation = 0;
    Globals::ApplyPrinterOrientation(p);
    EXPECT_EQ(p.orientation, c.orientation) << (c.saved ? c.saved : "(absent)");
  }
}

TEST_F(GlobalsTest, CloseBrokerWindowSavesPositiveGeometryOnly) {
  FakeToolWindow w;
  w.left = 0;  // at the screen's left edge: the saved value stays
  w.top = 1200;
  w.width = 8000;
  w.height = -15;
  AppNeighbours().brokerWindow = [&w] { return &w; };
  // Seeded with 3000, a value the fake window does not have, so a kept setting can be told from a
  // written one.
  Settings().SaveSetting("MainProperties", "BrokerWindowXpos", "3000");
  Settings().SaveSetting("MainProperties", "BrokerWindowHeight", "3000");

  Globals::CloseBrokerWindow();  // flag clear: nothing
  EXPECT_EQ(w.closed, 0);

  // Each measure is judged by itself: 1200 and 8000 are positive and get saved, while 0 and -15
  // are skipped, so the seeded Xpos and Height remain.
  Globals::BrokerWindowOpen = true;
  Globals::CloseBrokerWindow();
  EXPECT_FALSE(Globals::BrokerWindowOpen);
  EXPECT_EQ(w.closed, 1);
  EXPECT_EQ(Get("MainProperties", "BrokerWindowXpos"), "3000");
  EXPECT_EQ(Get("MainProperties", "BrokerWindowYpos"), "1200");
  EXPECT_EQ(Get("MainProperties", "BrokerWindowWidth"), "8000");
  EXPECT_EQ(Get("MainProperties", "BrokerWindowHeight"), "3000");
}

TEST_F(GlobalsTest, DeleteAllSettingsKeepsPrinterTipsAndPerSecuritySections) {
  for (const char* s : {"CHTProperties", "File", "MainProperties", "Indicators", "NonDecimal", "Printer", "Tips",
                        "LoadWindow", "LoadMultiplier", "Ticksize"})
    Settings().SaveSetting(s, "k", "v");
  // Five of the ten filled sections go and five stay. A section added to the reset must also move
  // between the two lists below.
  Globals::DeleteAllSettings();
  for (const char* s : {"CHTProperties", "File", "MainProperties", "Indicators", "NonDecimal"})
    EXPECT_EQ(Get(s, "k"), "<absent>") << s;
  for (const char* s : {"Printer", "Tips", "LoadWindow", "LoadMultiplier", "Ticksize"}) EXPECT_EQ(Get(s, "k"), "v") << s;
  Globals::DeleteAllSettings();  // missing sections are no failure
}

TEST_F(GlobalsTest, ResetAllDefaultsTellsTheUser) {
  Settings().SaveSetting("File", "y2k", "30");
  Globals::ResetAllDefaults();
  EXPECT_EQ(Get("File", "y2k"), "<absent>");
  // Exactly one box: the user is told once, after the settings are gone, and is not asked to
  // confirm through a box first.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Reset Complete");
  EXPECT_EQ(boxes[0].prompt, "All defaults values have been reset. You will need to restart to complete this process.");
}

TEST_F(GlobalsTest, ReadFlagForms) {
  const struct {
    const char* text;
    bool set;
  } cases[] = {{"-1", true}, {"1", true}, {"True", true}, {"true", true}, {"0", false}, {"False", false}, {"2", true}};
  // A number other than 0 counts as set, so 2 reads the same as -1.
  for (const auto& c : cases) EXPECT_EQ(ReadFlag(c.text), c.set) << c.text;
  // Empty text throws too and does not read as false, so a caller that allows for a missing key
  // has to supply a readable default, as the frame tests do with "False".
  for (const char* bad : {"yes", "", "abc"}) EXPECT_THROW(ReadFlag(bad), VbError) << bad;
}

}  // namespace
}  // namespace vantaro::shell::test
