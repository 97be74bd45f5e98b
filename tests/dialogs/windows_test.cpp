// The three dialogs driven as a user would under the offscreen platform: scripted colour,
// font and file choosers, Apply, OK and Cancel, "Set as default", the saved tabs, and the
// non-decimal choice through the chart's command.
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "common/ini_settings.h"
#include "common/services.h"
#include "common/settings.h"
#include "dialogs/chart_properties.h"
#include "dialogs/core/indicator_props.h"
#include "dialogs/dialog_env.h"
#include "dialogs/indicator_properties.h"
#include "dialogs/non_decimal_dialog.h"
#include "fixtures.h"
#include "platform/dialogs.h"
#include "platform/system.h"

namespace vantaro::dialogs {
namespace {

using vantaro::testing::ChangedEntries;
using vantaro::testing::DefaultTextPPV;
using vantaro::testing::DefaultTypedPPV;
using vantaro::testing::FakeChart;

// Opens the real dialog classes on a FakeChart, works their controls by name and then looks at
// what reached the chart, the settings and the error reporter. The fixture puts scripted or
// recording services in place of the shared ones before each test and restores them afterwards. A
// chooser's answer has to be queued before the button that opens the chooser is pressed. Where a
// chart command opens the dialog, a modal hook plays the user and presses the closing button
// itself.
struct Report {
  std::string where;
  int number;
};

// The callbacks installed in SetUp hold a pointer to this fixture, so TearDown has to remove them
// before the fixture is destroyed.
class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousSettings = SetSettings(std::make_unique<MemorySettingsStore>());
    auto d = std::make_unique<ScriptedDialogs>();
    // Taken before the ownership moves on. The tests queue answers through this pointer, which
    // stays good until TearDown puts the previous service back.
    dialogs = d.get();
    previousDialogs = SetDialogs(std::move(d));
    // Copied before the first callback is replaced, so TearDown can restore the whole set in one
    // assignment.
    savedServices = AppServices();
    // Keeps the place and the number of a reported error and drops its text, so the tests do not
    // depend on the wording.
    AppServices().reportUnexpectedError = [this](const std::string& where, int number, const std::string&) {
      reports.push_back({where, number});
    };
    AppServices().msgBox = [this](const std::string& prompt, int, const std::string& title) {
      // The title comes first, so a warning is found as "Warning: " followed by its prompt.
      messages.push_back(title + " " + prompt);
      return 1;
    };
    DialogEnv().frame = [] { return std::optional<FrameBox>(FrameBox{0, 0, 12000, 9000}); };
    DialogEnv().icon = [] { return std::string(); };
    DialogEnv().setFramePointer = [this](int p) { framePointers.push_back(p); };
    DialogEnv().showConfirmation = [this] { ++confirmations; };
  }
  void TearDown() override {
    ResetDialogEnv();
    AppServices() = savedServices;
    SetDialogs(std::move(previousDialogs));
    SetSettings(std::move(previousSettings));
    // The hooks refer to locals of the test that set them; one left in place would reach into a
    // finished test when the next dialog opens.
    SetModalHook(nullptr);
  }
  // Finds a control by name, and by index where several share the name, as the "Option1" buttons
  // do. A control that is missing or of another type throws, which fails the test with the name
  // instead of following a null pointer.
  template <class T>
  static T& Get(Form& f, const std::string& name, int index = -1) {
    T* c = f.FindAs<T>(name, index);
    if (!c) throw std::runtime_error("no control " + name);
    return *c;
  }
  static void Toggle(CheckBox& c) { c.SetValue(c.Value() ? 0 : 1); }

  std::unique_ptr<SettingsStore> previousSettings;
  std::unique_ptr<DialogService> previousDialogs;
  ScriptedDialogs* dialogs = nullptr;
  Services savedServices;
  std::vector<Report> reports;
  std::vector<std::string> messages;
  std::vector<int> framePointers;
  int confirmations = 0;
};

// ---- indicator properties ----

TEST_F(DialogsTest, IndicatorApplyHandsBackExactlyTheChangedEntries) {
  // Starts from typed entries: with texts, the conversion to numbers on Apply would itself count
  // as a change and hide which entries the user edited.
  FakeChart chart(DefaultTypedPPV());
  // A copy is needed, because the put writes the new entries into chart.ppv.
  const PPV before = chart.ppv;
  ZQProperties d(chart);
  Form& f = d.form();
  EXPECT_EQ(f.Caption(), "Indicator Properties");
  EXPECT_EQ(d.ZQTAB().Tab(), 3);  // a fresh dialog shows "&BL"
  EXPECT_EQ(d.ZQTAB().TabCaption(10), "&Hits");
  auto& apply = Get<CommandButton>(f, "BtnApply");
  EXPECT_FALSE(apply.Enabled());  // loading ticked boxes, yet nothing is pending
  EXPECT_FALSE(Get<CommandButton>(f, "Command45").Enabled());
  EXPECT_TRUE(Get<CheckBox>(f, "Check10").Value() == 1 && !Get<CheckBox>(f, "Check10").Enabled());

  dialogs->PushColor(0x123456);
  Get<CommandButton>(f, "Command1").Press();  // fractal "Upper..."
  EXPECT_TRUE(apply.Enabled());
  FontChoice font;
  font.name = "Courier New";
  font.size = 12;
  font.bold = true;  // not taken
  dialogs->PushFont(font);
  Get<CommandButton>(f, "Command26").Press();
  EXPECT_EQ(dialogs->calls().back().prompt, "MS Sans Serif");  // opened on the calls font
  Toggle(Get<CheckBox>(f, "ZQShowFractal"));
  Toggle(Get<CheckBox>(f, "CHKShowSquat"));
  Get<CommandButton>(f, "BtnApply").Press();

  ASSERT_EQ(chart.puts.size(), 1u);
  const PPV& put = chart.puts[0];
  // Four edits give five entries, since the font chooser sets both name and size. The list follows
  // the index order in which ChangedEntries walks the vector.
  EXPECT_EQ(ChangedEntries(before, put),
            (std::vector<int>{PPVZQCallsFontName, PPVZQCallsFontSize, PPVZQFractShow, PPVZQFractUPColor,
                              PPVZQOHLCSquatEnabled}));
  EXPECT_EQ(put[PPVZQFractUPColor], Variant(0x123456));
  EXPECT_EQ(put[PPVZQCallsFontName], Variant("Courier New"));
  EXPECT_EQ(put[PPVZQCallsFontSize], Variant(12));
  EXPECT_EQ(put[PPVZQFractShow], Variant(0));
  EXPECT_EQ(put[PPVZQOHLCSquatEnabled], Variant(1));
  EXPECT_FALSE(apply.Enabled());
  // One Apply sets the frame's pointer to 11 and then back to 0; a pointer left at 11 would show
  // here as a missing second call.
  EXPECT_EQ(framePointers, (std::vector<int>{11, 0}));
  EXPECT_TRUE(reports.empty());

  // OK without a change still hands the vector back, then the dialog closes.
  Get<CommandButton>(f, "BtnCommand").Press();
  EXPECT_EQ(chart.puts.size(), 2u);
  EXPECT_TRUE(ChangedEntries(chart.puts[0], chart.puts[1]).empty());
  EXPECT_FALSE(f.Loaded());
}

using IndicatorProps = DialogsTest;

// The dialog's colour buttons and check boxes, as the dialog's description lists them: every
// one edits its own entry and no other, through the dialog's Apply; the tables the dialog is
// built from hold exactly these entries, each once.
TEST_F(IndicatorProps, TablesCoverEveryEditedEntryOnce) {
  enum Kind { kColour, kCheck };
  const struct {
    const char* control;
    int entry;
    Kind kind;
  } kEdited[] = {
      {"ZQSC", PPVZQCallsShow, kCheck},
      {"Command6", PPVZQCallsLongColor, kColour},
      {"Command24", PPVZQCallsMOMColor, kColour},
      {"Command25", PPVZQCallsShortColor, kColour},
      {"Command31", PPVZQCallsDisabledColor, kColour},
      {"Command21", PPVZQAligUI, kColour},
      {"Command20", PPVZQAligUD, kColour},
      {"Command22", PPVZQAligLI, kColour},
      {"Command23", PPVZQAligLD, kColour},
      {"ZQShowFractal", PPVZQFractShow, kCheck},
      {"Command1", PPVZQFractUPColor, kColour},
      {"Command3", PPVZQFractDNColor, kColour},
      {"ZQShortBLShow", PPVZQBLShortShow, kCheck},
      {"ZQMediumBLShow", PPVZQBLMediumShow, kCheck},
      {"ZQLongBLShow", PPVZQBLLongShow, kCheck},
      {"Command5", PPVZQBLShortColor, kColour},
      {"Command13", PPVZQBLMediumColor, kColour},
      {"Command14", PPVZQBLLongColor, kColour},
      {"Command9", PPVZQAOIncColor, kColour},
      {"Command11", PPVZQAODecColor, kColour},
      {"Command15", PPVZQACIncColor, kColour},
      {"Command10", PPVZQACDecColor, kColour},
      {"Command18", PPVZQEOBeforeColor, kColour},
      {"Command17", PPVZQEOAfterColor, kColour},
      {"ChkShortsInc", PPVZQShortsInc, kCheck},
      {"chkFInc", PPVZQFInc, kCheck},
      {"ChkBLInc", PPVZQBLInc, kCheck},
      {"ChkAOInc", PPVZQAOInc, kCheck},
      {"chkACInc", PPVZQACInc, kCheck},
      {"chkZInc", PPVZQZInc, kCheck},
      {"ChkPLVCautiousExitInc", PPVZQPLVCautiousExitInc, kCheck},
      {"ChkPLCautiousExitInc", PPVZQPLCautiousExitInc, kCheck},
      {"ChkPLRConfidentExitInc", PPVZQPLRConfidentExitInc, kCheck},
      {"CHKShowSquat", PPVZQOHLCSquatEnabled, kCheck},
      {"Command29", PPVZQOHLCBullish, kColour},
      {"Command28", PPVZQOHLCNeutral, kColour},
      {"Command30", PPVZQOHLCBearish, kColour},
      {"Command32", PPVZQOHLCSquatColor, kColour},
      {"Command34", PPVZQVolColor, kColour},
      {"ChkHitsShow", PPVZQHitsShow, kCheck},
      {"Command40", PPVZQHitsLEntryCol, kColour},
      {"Command38", PPVZQHitsLExitCol, kColour},
      {"Command37", PPVZQHitsSEntryCol, kColour},
      {"Command39", PPVZQHitsSExitCol, kColour},
  };
  // The tables: every entry once, and the same entries as the list (with the profit line's
  // colour, which travels through the dialog though no one can change it).
  std::set<int> tables;
  // insert answers false for an entry already in the set. Colours and checks share one set, so an
  // entry listed once in each table is caught as well.
  for (const auto& b : IndicatorColourButtons()) EXPECT_TRUE(tables.insert(b.entry).second) << b.entry;
  for (const auto& c : IndicatorChecks()) EXPECT_TRUE(tables.insert(c.entry).second) << c.entry;
  std::set<int> listed{PPVZQPLColor};
  for (const auto& e : kEdited) EXPECT_TRUE(listed.insert(e.entry).second) << e.control;
  // Comparing whole sets works both ways: it finds a table entry that the list above lacks and a
  // listed one that no table holds.
  EXPECT_EQ(tables, listed);
  for (int e : tables) EXPECT_TRUE(e >= 61 && e <= 119) << e;

  // Raised before each use, so every colour button gets a colour of its own and the value of one
  // cannot pass for that of another.
  OleColor colour = 0x010203;
  for (const auto& e : kEdited) {
    SCOPED_TRACE(e.control);
    // Each control gets a new chart and a new dialog, so an entry that changed can only stem from
    // this one press.
    FakeChart chart(DefaultTypedPPV());
    const PPV before = chart.ppv;
    ZQProperties d(chart);
    Form& f = d.form();
    if (e.kind == kColour) {
      auto& button = Get<CommandButton>(f, e.control);
      ASSERT_TRUE(button.Enabled());
      dialogs->PushColor(++colour);
      button.Press();
    } else {
      auto& box = Get<CheckBox>(f, e.control);
      ASSERT_TRUE(box.Enabled());
      Toggle(box);
    }
    Get<CommandButton>(f, "BtnApply").Press();
    ASSERT_EQ(chart.puts.size(), 1u);
    // Comparing with a list of one entry also fails when the control changed nothing at all.
    EXPECT_EQ(ChangedEntries(before, chart.puts[0]), std::vector<int>{e.entry});
    if (e.kind == kColour) {
      EXPECT_EQ(chart.puts[0][e.entry], Variant(static_cast<int32_t>(colour)));
    }
  }
  // The profit line's button stays disabled: its colour cannot be changed.
  FakeChart chart(DefaultTypedPPV());
  ZQProperties d(chart);
  EXPECT_FALSE(Get<CommandButton>(d.form(), "Command45").Enabled());
  EXPECT_TRUE(reports.empty());
}

TEST_F(DialogsTest, IndicatorApplyStoresTextsAsNumbers) {
  FakeChart chart(DefaultTextPPV());
  ZQProperties d(chart);
  // The handler is called directly, since the button stays disabled as long as nothing has been
  // edited.
  d.BtnApply_Click();
  ASSERT_EQ(chart.puts.size(), 1u);
  const PPV& put = chart.puts[0];
  EXPECT_EQ(put[PPVZQAligUI], Variant(65280));  // arrived as the text "65280"
  EXPECT_EQ(put[PPVZQCallsShow], Variant(1));
  EXPECT_EQ(put[PPVZQPLColor], Variant(16711680));
  // A fresh default vector serves for comparison. These entries must still be the texts they were,
  // because this dialog's apply converts none of them.
  for (int i = 18; i <= 60; ++i) EXPECT_EQ(put[i], DefaultTextPPV()[i]) << i;
}

TEST_F(DialogsTest, CancelledColourChooserChangesNothing) {
  FakeChart chart(DefaultTypedPPV());
  ZQProperties d(chart);
  Form& f = d.form();
  // A copy, so that the colours and the font name can be compared after each cancelled chooser.
  const IndicatorState before = d.State();
  dialogs->PushCancel();
  Get<CommandButton>(f, "Command1").Press();  // "&Fractal": Apply stays disabled
  EXPECT_FALSE(Get<CommandButton>(f, "BtnApply").Enabled());
  EXPECT_EQ(d.State().colours, before.colours);
  dialogs->PushCancel();
  Get<CommandButton>(f, "Command6").Press();  // "&Calls": enabled before the chooser opened
  EXPECT_TRUE(Get<CommandButton>(f, "BtnApply").Enabled());
  EXPECT_EQ(d.State().colours, before.colours);
  dialogs->PushCancel();
  Get<CommandButton>(f, "Command26").Press();
  EXPECT_EQ(d.State().fontName, before.fontName);
  // Each cancel reached the reporter as error 32755, which it shows nothing for.
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].where, "ZQProperties: Command1_Click");
  EXPECT_EQ(reports[2].where, "ZQProperties: Command26_Click");
  for (const auto& r : reports) EXPECT_EQ(r.number, 32755);
  EXPECT_TRUE(chart.puts.empty());
}

TEST_F(DialogsTest, IndicatorDefaultsWriteTheTabsKeysAndLeaveTheChart) {
  FakeChart chart(DefaultTypedPPV());
  ZQProperties d(chart);
  Form& f = d.form();
  dialogs->PushColor(255);
  Get<CommandButton>(f, "Command34").Press();  // volume colour, not applied
  Get<CommandButton>(f, "Command33").Press();  // its "Set as default"
  // The default is taken from the dialog's state, so a colour the chart never received is stored
  // all the same.
  EXPECT_EQ(Settings().GetSetting("Indicators", "PPVZQVolColor"), "255");
  Get<CommandButton>(f, "Command35").Press();  // "&General": nine keys
  // One key from the volume tab and nine from this one: a button stores the keys of its own tab
  // and nothing else.
  EXPECT_EQ(Settings().GetAllSettings("Indicators").size(), 1u + 9u);
  EXPECT_EQ(Settings().GetSetting("Indicators", "PPVZQPLRConfidentExitInc"), "0");
  Toggle(Get<CheckBox>(f, "CHKShowSquat"));
  Get<CommandButton>(f, "Command27").Press();
  EXPECT_EQ(Settings().GetSetting("Indicators", "PPVZQOHLCSquatEnabled"), "1");
  EXPECT_EQ(confirmations, 3);
  // Three defaults were stored, yet the chart received nothing; that takes Apply or OK.
  EXPECT_TRUE(chart.puts.empty());
  EXPECT_TRUE(Get<CommandButton>(f, "BtnApply").Enabled());  // still pending from the colour
  // A chart created afterwards reads the new default.
  PPV fresh;
  ReadChartDefaultProperties(fresh, Settings());
  // The settings hold texts, so the colour arrives as "255" and not as a number; the next Apply on
  // such a chart converts it.
  EXPECT_EQ(fresh[PPVZQVolColor], Variant("255"));
}

// A settings file that cannot be written (its folder is a regular file, which binds root
// too): "Set as default" says so once, in place of its confirmation, in both dialogs.
TEST_F(DialogsTest, DefaultsThatCannotBeSavedAreNeverConfirmed) {
  // The process id in the name keeps test runs going on at the same time out of each other's way.
  const auto dir = std::filesystem::temp_directory_path() / ("vantaro_defaults_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::ofstream(dir.string()) << "not a folder";
  int notices = 0;
  SetSettingsWriteNotice([&] { ++notices; });
  // The in-memory store returned here may be dropped: the store from before the test is held by
  // the fixture, and TearDown restores that one.
  SetSettings(std::make_unique<IniSettingsStore>((dir / "Vantaro.ini").string()));
  FakeChart chart(DefaultTypedPPV());
  {
    ZQProperties d(chart);
    Toggle(Get<CheckBox>(d.form(), "CHKShowSquat"));
    Get<CommandButton>(d.form(), "Command27").Press();
  }
  {
    // The first dialog is already gone at this point, so the two messages counted below come one
    // from each dialog.
    ChartProperties d(chart);
    Get<CommandButton>(d.form(), ChartTabs()[0].defaultButton).Press();
  }
  EXPECT_EQ(confirmations, 0);
  // One message for each press, although each of the two buttons covers five keys.
  ASSERT_EQ(messages.size(), 2u);
  for (const auto& m : messages) EXPECT_EQ(m, std::string("Warning: ") + kDefaultsNotSavedText);
  EXPECT_EQ(notices, 0);  // the dialogs told the user themselves
  EXPECT_TRUE(reports.empty());
  // The notice refers to the local counter, so it has to be taken out before the test ends.
  SetSettingsWriteNotice(nullptr);
  std::filesystem::remove(dir);
}

TEST_F(DialogsTest, IndicatorTabComesFromTheCommandAndIsSavedOnClose) {
  // Connects the chart's commands with the real dialogs; the hook below then acts in each dialog
  // that a command shows.
  InstallPropertyDialogs();
  FakeChart chart(DefaultTypedPPV());
  int shownTab = -1;
  SetModalHook([&](Form& f) {
    shownTab = Get<TabControl>(f, "ZQTAB").Tab();
    Get<TabControl>(f, "ZQTAB").SetTab(10);
    // Leaves through Cancel on purpose: the tab is saved on closing even when the edits are not
    // wanted.
    Get<CommandButton>(f, "BtnCancel").Press();
  });
  MnuZQIndicators_Click(chart);  // nothing saved: "&General"
  EXPECT_EQ(shownTab, 7);
  EXPECT_EQ(Settings().GetSetting("Indicators", "Tab"), "10");
  // Nothing is passed by the test itself, so the 10 can only come from the setting written when
  // the first dialog closed.
  MnuZQIndicators_Click(chart);
  EXPECT_EQ(shownTab, 10);
  // This command names no tab, so the dialog opens on its own tab 3 although 10 is stored.
  MnuPUZQProperties_Click(chart);
  EXPECT_EQ(shownTab, 3);
  EXPECT_TRUE(chart.puts.empty());
}

TEST_F(DialogsTest, IndicatorTabRowShowsEveryCaptionWithoutScrolling) {
  InstallPropertyDialogs();
  FakeChart chart(DefaultTypedPPV());
  // Starts as true, so the test also fails when the hook never ran.
  bool cut = true;
  int tabs = 0;
  std::string last;
  SetModalHook([&](Form& f) {
    // Measured inside the hook, while the dialog is shown; the command returns only after it has
    // closed.
    auto& tab = Get<TabControl>(f, "ZQTAB");
    tabs = tab.Tabs();
    last = tab.TabCaption(tabs - 1);
    cut = tab.TabsCut();
    // The buttons below the tabs and the previews on the tabs stay inside the dialog.
    for (const char* name : {"BtnCancel", "BtnApply", "BtnCommand"}) {
      const auto& b = Get<CommandButton>(f, name);
      EXPECT_LE(b.Left() + b.Width(), f.ScaleWidth()) << name;
    }
    EXPECT_LE(tab.Left() + tab.Width(), f.ScaleWidth());
    Get<CommandButton>(f, "BtnCancel").Press();
  });
  MnuZQIndicators_Click(chart);
  EXPECT_EQ(tabs, 11);
  EXPECT_EQ(last, "&Hits");
  EXPECT_FALSE(cut);
}

// "Upper Decreasing..." and its neighbours are cut in a button as narrow as the classic font needed.
TEST_F(DialogsTest, IndicatorColourButtonsShowTheirWholeCaptionLeftOfThePreview) {
  InstallPropertyDialogs();
  FakeChart chart(DefaultTypedPPV());
  int seen = 0;
  SetModalHook([&](Form& f) {
    // Added by hand: the first opens the font chooser and so is no colour button, the second is
    // the profit line's. With the 28 visible rows of the table that makes the 30 counted at the
    // end.
    std::vector<std::string> names{"Command26", "Command45"};
    for (const auto& b : IndicatorColourButtons())
      if (!b.hidden) names.push_back(b.button);
    for (const std::string& name : names) {
      const auto& b = Get<CommandButton>(f, name);
      EXPECT_LE(b.CaptionWidth(), b.Width()) << b.Caption();
      // The left edge of this one preview serves as the limit for the buttons of every tab.
      EXPECT_LT(b.Left() + b.Width(), Get<PictureBox>(f, "ZQAlligPic").Left()) << b.Caption();
      ++seen;
    }
    Get<CommandButton>(f, "BtnCancel").Press();
  });
  MnuZQIndicators_Click(chart);
  EXPECT_EQ(seen, 30);  // the 29 colour buttons and "Define Font..."
}

TEST_F(DialogsTest, FailedIndicatorLoadIsReportedAndNeverHandsBack) {
  PPV bad = DefaultTypedPPV();
  bad[PPVZQAligUI] = Variant("green");
  FakeChart chart(bad);
  // The constructor already runs the load, so the error has been reported before a button is
  // pressed.
  ZQProperties d(chart);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].where, "ZQProperties: Form_Load");
  EXPECT_EQ(reports[0].number, 13);
  EXPECT_TRUE(d.LoadFailed());
  // After a failed load even OK hands nothing back, as the state may be half filled; it still
  // closes the dialog.
  d.BtnCommand_Click();
  EXPECT_TRUE(chart.puts.empty());
  EXPECT_FALSE(d.form().Loaded());
}

// ---- chart properties ----

TEST_F(DialogsTest, ChartApplyHandsBackExactlyTheChangedEntries) {
  FakeChart chart(DefaultTypedPPV());
  const PPV before = chart.ppv;
  ChartProperties d(chart);
  Form& f = d.form();
  EXPECT_EQ(f.Caption(), "Chart Properties");
  EXPECT_EQ(d.SSTab1().TabCaption(3), "G&rid");
  auto& apply = Get<CommandButton>(f, "BtnApply");
  EXPECT_FALSE(apply.Enabled());
  dialogs->PushColor(0x00FF00);
  Get<CommandButton>(f, "Command6").Press();  // background colour
  // The chooser's call notes the colour it was opened with.
  EXPECT_EQ(dialogs->calls().back().style, 16777215);  // preset with the current one
  FontChoice font;
  font.name = "Times New Roman";
  font.size = 12;
  // The font chooser also returns a colour, and the date takes it over; the calls font of the
  // indicator dialog has no such entry.
  font.color = 255;
  dialogs->PushFont(font);
  Get<CommandButton>(f, "Command1").Press();  // date font
  Toggle(Get<CheckBox>(f, "CPShowDate"));
  Get<TextBox>(f, "CPRightMargin").SetText("12");
  EXPECT_TRUE(apply.Enabled());
  apply.Press();
  ASSERT_EQ(chart.puts.size(), 1u);
  const PPV& put = chart.puts[0];
  // Three of the six entries come from the date font alone: its colour, name and size. The others
  // are the margin, the date's check box and the background.
  EXPECT_EQ(ChangedEntries(before, put), (std::vector<int>{PPVRightMargin, PPVShowDate, PPVDateForeColor,
                                                            PPVDateFontName, PPVDateFontSize, PPVGeneralBackColor}));
  EXPECT_EQ(put[PPVRightMargin], Variant(12));
  EXPECT_EQ(put[PPVGeneralBackColor], Variant(0x00FF00));
  EXPECT_EQ(put[PPVDateForeColor], Variant(255));
  EXPECT_EQ(put[PPVDateFontName], Variant("Times New Roman"));
  EXPECT_FALSE(apply.Enabled());
  EXPECT_TRUE(reports.empty());
  // Apply gave the scale and grid previews the new background.
  EXPECT_EQ(d.State().gridBack, 0x00FF00);
}

// A number too large for any range, pasted with Ctrl+V over the whole text or typed key by
// key, is bad input like any other out-of-range one, never an error that stops the program.
TEST_F(DialogsTest, ChartNumbersBeyondAnyRangeAreBadInput) {
  FakeChart chart(DefaultTypedPPV());
  ChartProperties d(chart);
  Form& f = d.form();
  struct Case {
    const char* box;
    const char* text;
    bool pasted;
    const char* shown;
  } cases[] = {
      {"CPRightMargin", "1e999", true, "0"},       {"CPRightMargin", "-1e999", true, "0"},
      {"txtChartThickness", "1e999", true, "100"}, {"txtPrintThickness", "1e999", true, "999"},
      {"txtChartThickness", "-1e999", true, "1"},
      // Typed, "1e9" is already out of range and replaced before the rest arrives.
      {"CPRightMargin", "1e999", false, "099"},    {"txtChartThickness", "1e999", false, "100"},
  };
  for (const Case& c : cases) {
    auto& box = Get<TextBox>(f, c.box);
    // Selecting the whole text first lets both the paste and the typed keys replace what the case
    // before left in the box.
    box.SetSelStart(0);
    box.SetSelLength(static_cast<int>(box.Text().size()));
    if (c.pasted) {
      ClipboardSetText(c.text);
      // Letter key codes follow each other, so adding the distance from A to V gives the code of
      // the V key.
      box.SendKey(vbKeyA + ('V' - 'A'), vbCtrlMask);
    } else {
      box.SendText(c.text);
    }
    // Typed texts are checked after each key. In the margin "1e9" becomes "0" and the last two
    // nines make "099", which is in range. In the thickness "1e9" becomes "100", and each further
    // nine makes "1009", which is cut back to "100".
    EXPECT_EQ(box.Text(), c.shown) << c.box << " " << c.text;
  }
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(f.Loaded());
}

TEST_F(DialogsTest, ChartTextChecksSpinnersAndSplitterRule) {
  FakeChart chart(DefaultTypedPPV());
  ChartProperties d(chart);
  Form& f = d.form();
  auto& margin = Get<TextBox>(f, "CPRightMargin");
  // Setting the text runs the same check as typing, so the box already holds the replacement on
  // the next line.
  margin.SetText("200000");
  EXPECT_EQ(margin.Text(), "0");
  // A pasted number beyond any range is bad input like any other out-of-range one.
  margin.SetText("1e999");
  EXPECT_EQ(margin.Text(), "0");
  auto& down = Get<UpDown>(f, "UpDown1");
  down.StepDown();  // at 0: nothing
  EXPECT_EQ(margin.Text(), "0");
  down.StepUp();
  EXPECT_EQ(margin.Text(), "1");
  auto& chartThickness = Get<TextBox>(f, "txtChartThickness");
  chartThickness.SetText("1e999");
  EXPECT_EQ(chartThickness.Text(), "100");
  Get<TextBox>(f, "txtPrintThickness").SetText("1e999");
  EXPECT_EQ(Get<TextBox>(f, "txtPrintThickness").Text(), "999");
  // An empty thickness becomes the minimum 1 at once, which also gives the spinner below its
  // starting point.
  chartThickness.SetText("");
  EXPECT_EQ(chartThickness.Text(), "1");
  Get<UpDown>(f, "UpDown2").StepDown();  // wraps from 1 to 100
  EXPECT_EQ(chartThickness.Text(), "100");
  Get<UpDown>(f, "UpDown2").StepUp();
  EXPECT_EQ(chartThickness.Text(), "1");
  auto& printThickness = Get<TextBox>(f, "txtPrintThickness");
  // Too much for the chart thickness with its limit of 100, but within the 999 allowed for
  // printing.
  printThickness.SetText("150");
  EXPECT_EQ(printThickness.Text(), "150");
  Get<UpDown>(f, "UpDown3").StepDown();
  EXPECT_EQ(printThickness.Text(), "149");
  // Unticking the splitters disables the title bars but keeps their tick.
  auto& titles = Get<CheckBox>(f, "CPShowTitleBars");
  // Ticked explicitly, so the tick found in the applied vector is known to have outlived the
  // disabling.
  titles.SetValue(1);
  Get<CheckBox>(f, "CPShowSplitters").SetValue(0);
  EXPECT_FALSE(titles.Enabled());
  d.BtnApply_Click();
  ASSERT_EQ(chart.puts.size(), 1u);
  EXPECT_EQ(chart.puts[0][PPVShowTitleBars], Variant(1));
  EXPECT_EQ(chart.puts[0][PPVShowSplitters], Variant(0));
  // The chart thickness wrapped from 1 to 100 and back to 1, the print one went from 150 to 149.
  // Both travel as texts, unlike the check boxes, which arrive as numbers.
  EXPECT_EQ(chart.puts[0][PPVChartThickness], Variant("1"));
  EXPECT_EQ(chart.puts[0][PPVPrintThickness], Variant("149"));
  EXPECT_TRUE(reports.empty());
}

TEST_F(DialogsTest, ChartDefaultsWriteTheirKeys) {
  FakeChart chart(DefaultTypedPPV());
  ChartProperties d(chart);
  Form& f = d.form();
  // Never applied to the chart; the default button below reads it from the dialog.
  Get<TextBox>(f, "CPRightMargin").SetText("15");
  Get<CommandButton>(f, "Command7").Press();
  EXPECT_EQ(Settings().GetSetting("CHTProperties", "RightMargin"), "15");
  EXPECT_EQ(Settings().GetSetting("CHTProperties", "ShowRadar"), "1");
  EXPECT_EQ(Settings().GetSetting("CHTProperties", "PPVMainFormat"), "2");
  dialogs->PushColor(255);
  Get<CommandButton>(f, "Command5").Press();  // grid colour
  Get<CommandButton>(f, "Command4").Press();
  EXPECT_EQ(Settings().GetSetting("CHTProperties", "ColorVerticalGrid"), "255");
  // One choice of colour is stored under both keys, as the dialog keeps a single colour for the
  // two directions.
  EXPECT_EQ(Settings().GetSetting("CHTProperties", "ColorHorizontalGrid"), "255");
  Get<CommandButton>(f, "Command2").Press();
  EXPECT_EQ(Settings().GetSetting("CHTProperties", "ShowDate"), "1");
  Get<CommandButton>(f, "Command14").Press();
  EXPECT_EQ(Settings().GetSetting("CHTProperties", "GeneralBackShowImage"), "0");
  // Four default buttons were pressed; choosing the grid colour in between asks for no
  // confirmation.
  EXPECT_EQ(confirmations, 4);
  EXPECT_TRUE(chart.puts.empty());
}

TEST_F(DialogsTest, ChartChoosersCancelledOrRejected) {
  FakeChart chart(DefaultTypedPPV());
  ChartProperties d(chart);
  Form& f = d.form();
  const ChartState before = d.State();
  dialogs->PushCancel();
  Get<CommandButton>(f, "Command13").Press();
  dialogs->PushCancel();
  Get<CommandButton>(f, "Command3").Press();
  dialogs->PushCancel();
  Get<CommandButton>(f, "Command17").Press();
  // Each cancel must reach the reporter once, in the order of the presses; the index used below
  // relies on it.
  ASSERT_EQ(reports.size(), 3u);
  for (const auto& r : reports) EXPECT_EQ(r.number, 32755);  // silent in the reporter
  EXPECT_EQ(reports[1].where, "ChartProperties: Command3_Click");
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(d.State().dateBack, before.dateBack);
  EXPECT_EQ(d.State().titleFont, before.titleFont);
  // None of these three choosers may enable Apply before it has an answer, unlike the calls
  // colours in the indicator dialog.
  EXPECT_FALSE(Get<CommandButton>(f, "BtnApply").Enabled());
  // A file that is no picture: the warning, and everything stays.
  const std::string bad = (std::filesystem::temp_directory_path() / ("vantaro_dialogs_not_a_picture_" + std::to_string(::getpid()) + ".gif")).string();
  std::ofstream(bad) << "not a picture";
  // The file chooser takes its answer as a text, the path of the chosen file.
  dialogs->PushText(bad);
  Get<CommandButton>(f, "Command13").Press();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Warning: The file you selected is not a valid image file.");
  // The path must stay as well: a refused file that was kept in the state would reach the chart
  // with the next Apply.
  EXPECT_EQ(d.State().imagePath, before.imagePath);
  EXPECT_EQ(Get<CheckBox>(f, "CPShowImage").Value(), 0);
  EXPECT_FALSE(Get<CommandButton>(f, "BtnApply").Enabled());
  std::filesystem::remove(bad);
}

TEST_F(DialogsTest, ChosenPictureTicksShowImageAndIsApplied) {
  FakeChart chart(DefaultTypedPPV());
  ChartProperties d(chart);
  Form& f = d.form();
  // A real picture file is needed, because the dialog loads the chosen file before it accepts it.
  const std::string gif = std::string(VANTARO_SHARE_DIR) + "/VQTheme.gif";
  dialogs->PushText(gif);
  Get<CommandButton>(f, "Command13").Press();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Get<CheckBox>(f, "CPShowImage").Value(), 1);
  EXPECT_FALSE(Get<ImageBox>(f, "Image1").GetPicture().empty());
  // A control may count as invisible while its form has not been shown, so its own visibility is
  // demanded only on a visible form.
  EXPECT_TRUE(Get<ImageBox>(f, "Image1").Visible() || !f.Visible());
  d.BtnApply_Click();
  ASSERT_EQ(chart.puts.size(), 1u);
  EXPECT_EQ(chart.puts[0][PPVGeneralBackImage], Variant(gif));
  // The test never touched the check box; choosing a picture ticked it, and Apply passes that on
  // together with the path.
  EXPECT_EQ(chart.puts[0][PPVGeneralBackShowImage], Variant(1));
  // Unticking clears the picture; a ticked box with a missing file shows none.
  Get<CheckBox>(f, "CPShowImage").SetValue(0);
  EXPECT_TRUE(Get<ImageBox>(f, "Image1").GetPicture().empty());
  EXPECT_TRUE(reports.empty());
}

TEST_F(DialogsTest, ChartTabRestoredChosenAndSaved) {
  InstallPropertyDialogs();
  FakeChart chart(DefaultTypedPPV());
  int shownTab = -1;
  SetModalHook([&](Form& f) {
    shownTab = Get<TabControl>(f, "SSTab1").Tab();
    Get<TabControl>(f, "SSTab1").SetTab(2);
    Get<CommandButton>(f, "BtnCancel").Press();
  });
  Settings().SaveSetting("CHTProperties", "Tab", "7");  // out of range: the first tab
  ShowChartPropertiesOn(chart, std::nullopt);
  EXPECT_EQ(shownTab, 0);
  // The hook moved to tab 2 before it cancelled, so closing replaced the unusable "7".
  EXPECT_EQ(Settings().GetSetting("CHTProperties", "Tab"), "2");
  ShowChartPropertiesOn(chart, std::nullopt);
  EXPECT_EQ(shownTab, 2);
  // A tab named by the caller wins over the stored 2.
  ShowChartPropertiesOn(chart, 4);  // "&Y-Axis Properties..."
  EXPECT_EQ(shownTab, 4);
}

TEST_F(DialogsTest, FailedChartLoadIsReportedAndNeverHandsBack) {
  PPV bad = DefaultTypedPPV();
  bad[PPVMainFormat] = Variant(5);
  FakeChart chart(bad);
  ChartProperties d(chart);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].where, "ChartProperties: Form_Load");
  // Called directly, as OK would do it; a state whose load stopped halfway must not overwrite the
  // chart's entries.
  d.BtnCommand_Click();
  EXPECT_TRUE(chart.puts.empty());
}

// ---- non-decimal ----

TEST_F(DialogsTest, NonDecimalDialogShowsAndReturnsTheChoice) {
  const struct {
    int32_t start;
    int tick;  // -1: none
    bool ok;
    int32_t result;
    int ticked;  // the option ticked at load, -1 none
  } cases[] = {
      {16, -1, true, 16, 4}, {16, 5, false, 16, 4}, {3, -1, true, 0, -1}, {3, -1, false, 3, -1}, {8, 0, true, 0, 3},
  };
  for (const auto& c : cases) {
    // The choice travels through this global in both directions, so it has to be set before the
    // dialog is created. OK writes the ticked option's value back and Cancel leaves it alone: a
    // start of 3 ticks nothing, becomes 0 on OK and stays 3 on Cancel.
    Globals::NonDecimalChoice = c.start;
    frmNonDecimal d;
    Form& f = d.form();
    EXPECT_EQ(f.Caption(), "Non Decimal");
    // Stays at -1 if the loop finds no ticked option, which is what the case starting at 3
    // expects.
    int ticked = -1;
    for (int i = 0; i < 7; ++i)
      if (Get<OptionButton>(f, "Option1", i).Value()) ticked = i;
    EXPECT_EQ(ticked, c.ticked) << c.start;
    if (c.tick >= 0) Get<OptionButton>(f, "Option1", c.tick).SetValue(true);
    Get<CommandButton>(f, c.ok ? "cmdOK" : "cmdCancel").Press();
    EXPECT_EQ(Globals::NonDecimalChoice, c.result) << c.start << " " << c.tick << " " << c.ok;
    EXPECT_FALSE(f.Loaded());
  }
}

TEST_F(DialogsTest, NonDecimalCommandWritesThePerSecuritySetting) {
  InstallPropertyDialogs();
  FakeChart chart(DefaultTypedPPV());
  chart.ppv[PPVNonDecimal] = Variant(16);
  int option = 5;  // "1/32"
  // Takes option by reference, so each later command ticks whatever the test has set by then.
  SetModalHook([&](Form& f) {
    Get<OptionButton>(f, "Option1", option).SetValue(true);
    Get<CommandButton>(f, "cmdOK").Press();
  });
  mnuNonDecimal_Click(chart);
  EXPECT_EQ(Settings().GetSetting("NonDecimal", "Dow Jones Industrials"), "32");
  EXPECT_EQ(chart.nonDecimalSet, std::vector<int32_t>{32});
  option = 5;  // the same again: nothing changes
  // The chart holds 32 since the first command, so the same option is no change and the list of
  // calls must not grow.
  mnuNonDecimal_Click(chart);
  EXPECT_EQ(chart.nonDecimalSet.size(), 1u);
  option = 0;  // "Decimal"
  mnuNonDecimal_Click(chart);
  // Going back to decimal stores a "0" for the security; the setting is not removed.
  EXPECT_EQ(Settings().GetSetting("NonDecimal", "Dow Jones Industrials"), "0");
  EXPECT_EQ(chart.nonDecimalSet, (std::vector<int32_t>{32, 0}));
}

}  // namespace
}  // namespace vantaro::dialogs
