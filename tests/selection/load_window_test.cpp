// The Open window under the offscreen platform: its controls, the listing of the bundled
// Samples folder, opening highlighted rows through the chart hook, the chart limit, Done
// during a load, closing, favourites and the TradeStation version dialog.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>

#include "chart/core/chart_counters.h"
#include "common/files.h"
#include "common/settings.h"
#include "common/vb.h"
#include "data/load_routines.h"
#include "data/source_table.h"
#include "data/tc2000_object.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/more_controls.h"
#include "platform/widgets_p.h"
#include "selection/list_files.h"
#include "selection/window/load_window.h"
#include "fixtures.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace vantaro::testing {
namespace {

std::string Quoted(const std::string& text) {
  std::string q(1, '"');
  q.append(text);
  q.push_back('"');
  return q;
}

struct Opened {
  std::string security, format, filename, timePeriod;
  int bars = 0;
};

class LoadWindowTest : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    SetSettings(std::make_unique<MemorySettingsStore>());
    fs::create_directories(dir_ / "Samples");
    for (const auto& e : fs::directory_iterator(VANTARO_SOURCE_SHARE "/Samples"))
      fs::copy_file(e.path(), dir_ / "Samples" / e.path().filename());
    auto& n = LoadWindowNeighbours();
    n = LoadWindowLinks{};
    n.openChartCount = [this] { return chartsBefore_ + static_cast<int>(opened_.size()); };
    n.today = [] { return DateSerial(2026, 12, 21); };
    n.createNewChart = [this](PPV& request, PriceSeries& series) {
      opened_.push_back({request[PPVSecurity].Text(), request[PPVFormat].Text(), request[PPVFilename].Text(),
                         request[PPVTimePeriod].Text(), series.BarCount()});
      if (duringChart_) duringChart_();
    };
    frame_ = std::make_unique<Form>("Main");
    frame_->Show();
  }
  void TearDown() override {
    SetModalHook({});
    LoadWindow::Destroy();
    frame_.reset();
    LoadWindowNeighbours() = LoadWindowLinks{};
    SelectionTest::TearDown();
  }
  LoadWindow& ShowWindow() {
    ShowLoadWindow(*frame_);
    return LoadWindow::Instance();
  }
  Grid& Grid1() { return *LoadWindow::Instance().form().FindAs<Grid>("Grid1"); }
  CommandButton& Button(const std::string& name) {
    return *LoadWindow::Instance().form().FindAs<CommandButton>(name);
  }
  // A left click on a data row with modifier keys, as the grid delivers it.
  void ClickRow(int row, int shift = 0) {
    Grid1().SetRow(row);
    Grid1().SendMouseDown(vbLeftButton, shift, 300, 400);
    Grid1().SendMouseUp(vbLeftButton, shift, 300, 400);
  }
  std::vector<std::string> Lines(const std::string& name) {
    std::ifstream in(Path(name));
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  // The window shown on a MetaStock folder of one security, written as `sec` says.
  LoadWindow& ShowMetaStockFolder(const fixtures::MsSecurity& sec) {
    fixtures::WriteMetaStockFolder((dir_ / "ms").string(), {sec});
    Settings().SaveSetting("File", "DirPath", (dir_ / "ms").string());
    return ShowWindow();
  }
  void OpenRow(int row) {
    ClickRow(row);
    Button("BtnOpen").SendClick();
  }
  int MessagesTitled(const std::string& title) const {
    return static_cast<int>(std::count_if(shown_.begin(), shown_.end(), [&](const testing::Shown& s) { return s.title == title; }));
  }

  std::unique_ptr<Form> frame_;
  std::vector<Opened> opened_;
  int chartsBefore_ = 0;
  std::function<void()> duringChart_;
};

// Shown, the window holds every named control of its kind, with its caption, on the screen
// within the window and not covered by another control's place; Command1 alone lies outside.
TEST_F(LoadWindowTest, BuildsWithEveryNamedControl) {
  Form& f = ShowWindow().form();
  EXPECT_EQ(f.Caption(), "Open");
  auto* top = static_cast<QWidget*>(f.TopWidget());
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  // The control's place in the window's own area, or an empty rectangle when it is not shown.
  auto placeOf = [&](Control* c) -> QRect {
    QWidget* w = c ? c->impl().widget.data() : nullptr;
    if (!w || !w->isVisibleTo(top)) return {};
    return QRect(w->mapTo(top, QPoint(0, 0)), w->size());
  };
  auto expectShown = [&](Control* c, const std::string& what) {
    ASSERT_NE(c, nullptr) << what;
    const QRect r = placeOf(c);
    EXPECT_FALSE(r.isEmpty()) << what << " is not shown";
    EXPECT_TRUE(top->rect().contains(r)) << what << " lies outside the window";
  };
  const struct {
    const char* name;
    int index;
    const char* caption;  // null: none to check
  } kButtons[] = {{"BtnOpen", -1, "&Open"},     {"BtnExtra1", -1, nullptr}, {"BtnExtra2", -1, nullptr},
                  {"BtnExit", -1, "&Done"},     {"cmdDefineASCII", -1, "Define ASCII"}};
  for (const auto& b : kButtons) {
    auto* button = f.FindAs<CommandButton>(b.name);
    expectShown(button, b.name);
    if (button && b.caption) {
      EXPECT_EQ(button->Caption(), b.caption) << b.name;
    }
  }
  expectShown(f.FindAs<Grid>("Grid1"), "Grid1");
  expectShown(f.FindAs<ComboBox>("Drive1"), "Drive1");
  expectShown(f.FindAs<ListBox>("Dir1"), "Dir1");
  expectShown(f.FindAs<ComboBox>("CMOFavorites"), "CMOFavorites");
  expectShown(f.FindAs<StatusBar>("StatusBar1"), "StatusBar1");
  expectShown(f.FindAs<ProgressBar>("ProgressBar1"), "ProgressBar1");
  for (const char* name : {"LoadPeriods", "DisplayPeriods", "NumberofPeriods"}) expectShown(f.FindAs<TextBox>(name), name);
  for (const char* name : {"UpDown1", "UpDown2", "UpDown3"}) expectShown(f.FindAs<UpDown>(name), name);
  const struct {
    const char* name;
    const char* caption;
  } kFrames[] = {{"Frame1", "Load Options: "}, {"Frame2", "Compression: "}, {"SSPanel2", nullptr}, {"SSPanel3", nullptr}};
  for (const auto& fr : kFrames) {
    auto* frame = f.FindAs<Frame>(fr.name);
    expectShown(frame, fr.name);
    if (frame && fr.caption) {
      EXPECT_EQ(frame->Caption(), fr.caption) << fr.name;
    }
  }
  auto* label3 = f.FindAs<Label>("Label3");
  expectShown(label3, "Label3");
  if (label3) {
    EXPECT_EQ(label3->Caption(), "Favorite Folder:");
  }
  auto* check1 = f.FindAs<CheckBox>("Check1");
  expectShown(check1, "Check1");
  if (check1) {
    EXPECT_EQ(check1->Caption(), "Display");
  }
  const char* kLoad[] = {"Load all.", "Load", nullptr};  // the third names the dates at run time
  for (int i = 0; i <= 2; ++i) {
    auto* o = f.FindAs<OptionButton>("Option1", i);
    expectShown(o, "Option1 " + std::to_string(i));
    if (o && kLoad[i]) {
      EXPECT_EQ(o->Caption(), kLoad[i]) << i;
    }
  }
  const char* kCompression[] = {"Mi&nute", "&Hour", "&Day", "&Week", "&Month", "&Quarter", "&Year"};
  for (int i = 0; i <= 6; ++i) {
    auto* o = f.FindAs<OptionButton>("OBCompression", i);
    expectShown(o, "OBCompression " + std::to_string(i));
    if (o) {
      EXPECT_EQ(o->Caption(), kCompression[i]) << i;
    }
  }
  for (int i = 0; i <= 1; ++i) expectShown(f.FindAs<Calendar>("Calendar1", i), "Calendar1 " + std::to_string(i));
  // The seven tool buttons stand side by side, none over another.
  std::vector<QRect> tools;
  for (int i = 1; i <= 7; ++i) {
    auto* b = f.FindAs<PictureBox>("OpenTB", i);
    expectShown(b, "OpenTB " + std::to_string(i));
    tools.push_back(placeOf(b));
  }
  for (size_t i = 0; i < tools.size(); ++i)
    for (size_t j = i + 1; j < tools.size(); ++j) EXPECT_FALSE(tools[i].intersects(tools[j])) << i + 1 << " " << j + 1;
  // Command1 relists the folder; it lies just outside the window's visible area.
  auto* command1 = f.FindAs<CommandButton>("Command1");
  ASSERT_NE(command1, nullptr);
  EXPECT_EQ(command1->Caption(), "Command1");
  EXPECT_FALSE(top->rect().intersects(placeOf(command1)));
  ASSERT_NE(f.FindMenu("pm_grid"), nullptr);
  for (const char* item : {"pm_Grid_RDR", "pm_grid_Delete", "pm_grid_DeSelect", "pm_grid_SelectAll",
                           "pm_grid_DeSelectAll"})
    EXPECT_NE(f.FindMenu(item), nullptr) << item;
  EXPECT_EQ(f.FindAs<CommandButton>("BtnOpen")->ToolTipText(), " Open all highlighted securities ");
  EXPECT_EQ(f.FindAs<PictureBox>("OpenTB", 4)->ToolTipText(), " Search Sub-directories for Data Files ");
}

TEST_F(LoadWindowTest, FirstShowListsTheSamplesFolderWithDefaultOptions) {
  LoadWindow& w = ShowWindow();
  EXPECT_FALSE(frame_->Enabled());
  EXPECT_TRUE(LoadWindowShown());
  EXPECT_EQ(w.Dir1Path(), Path("Samples"));
  ASSERT_GE(w.Rows().RowCount(), 2);
  EXPECT_EQ(Grid1().Rows(), w.Rows().RowCount() + 1);
  EXPECT_EQ(Grid1().TextMatrix(0, kColSecurity), "Security");
  EXPECT_EQ(Grid1().TextMatrix(0, kColS), "S");
  for (int r = 1; r <= w.Rows().RowCount(); ++r) {
    EXPECT_EQ(Grid1().TextMatrix(r, kColS), "0");
    EXPECT_EQ(Grid1().TextMatrix(r, kColFilePath), Path("Samples") + "/");
    EXPECT_FALSE(Grid1().TextMatrix(r, kColSecurity).empty());
  }
  const LoadOptions o = w.Options();
  EXPECT_EQ(o.loadOption, kLoadPeriods);
  EXPECT_EQ(o.loadPeriods, "1000");
  EXPECT_TRUE(o.displayChecked);
  EXPECT_EQ(o.compression, kDay);
  EXPECT_EQ(o.endDate, DateSerial(2026, 12, 21));
  EXPECT_EQ(o.startDate, DateSerial(2025, 12, 21));
  EXPECT_TRUE(LoadRoutines::RetrieveDateRange);
}

TEST_F(LoadWindowTest, OpenCreatesOneChartPerHighlightedRowAndClosesTheWindow) {
  LoadWindow& w = ShowWindow();
  ASSERT_GE(w.Rows().RowCount(), 3);
  ClickRow(1);
  ClickRow(3, vbCtrlMask);
  EXPECT_EQ(Grid1().TextMatrix(1, kColS), "-1");
  EXPECT_EQ(Grid1().TextMatrix(2, kColS), "0");
  EXPECT_EQ(Grid1().CellBackColorAt(3, 0), OleColor{12632256});
  const GridRow first = w.Rows().Row(1), third = w.Rows().Row(3);
  Button("BtnOpen").SendClick();
  ASSERT_EQ(opened_.size(), 2u);
  EXPECT_EQ(opened_[0].security, Trim(first[kColSecurity]));
  EXPECT_EQ(opened_[0].format, first[kColFormat]);
  EXPECT_EQ(opened_[0].filename, first[kColFilename]);
  EXPECT_EQ(opened_[0].timePeriod, "d");
  EXPECT_GE(opened_[0].bars, 2);
  EXPECT_EQ(opened_[1].security, Trim(third[kColSecurity]));
  EXPECT_FALSE(LoadWindowShown());
  EXPECT_TRUE(frame_->Enabled());
  const auto rl = Lines("RL.txt");
  ASSERT_EQ(rl.size(), 2u);
  EXPECT_EQ(rl[0].rfind(Quoted(Trim(third[kColSecurity])), 0), 0u);
  EXPECT_EQ(rl[1].rfind(Quoted(Trim(first[kColSecurity])), 0), 0u);
}

TEST_F(LoadWindowTest, TheChartLimitStopsThePressAfterTheSeventhChart) {
  chartsBefore_ = 6;
  LoadWindow& w = ShowWindow();
  ASSERT_GE(w.Rows().RowCount(), 3);
  ClickRow(1);
  ClickRow(3, vbShiftMask);
  Button("BtnOpen").SendClick();
  EXPECT_EQ(opened_.size(), 1u);
  EXPECT_EQ(MessagesTitled("Warning:"), 1);
  EXPECT_EQ(shown_.back().prompt, "Too many charts open. Please close at least one chart before continuing.");
  EXPECT_FALSE(LoadWindowShown());
}

// The warning comes once the press is over: the options saved, the inputs enabled and the
// exit button back to "&Done" while it is shown.
TEST_F(LoadWindowTest, NoHighlightedRowWarnsAndStaysOpen) {
  LoadWindow& w = ShowWindow();
  Settings().DeleteSetting("File", "DirPath");
  bool enabled = false, saved = false;
  std::string exitCaption;
  const auto record = AppServices().msgBox;
  AppServices().msgBox = [&](const std::string& p, int style, const std::string& t) {
    enabled = Grid1().Enabled() && Button("BtnOpen").Enabled() && w.form().FindAs<ComboBox>("CMOFavorites")->Enabled();
    exitCaption = Button("BtnExit").Caption();
    saved = !Settings().GetSetting("File", "DirPath").empty();
    return record(p, style, t);
  };
  Button("BtnOpen").SendClick();
  AppServices().msgBox = record;
  EXPECT_TRUE(opened_.empty());
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].prompt, "Cannot load. No file selected.");
  EXPECT_EQ(shown_[0].title, "Warning:");
  EXPECT_TRUE(enabled);
  EXPECT_EQ(exitCaption, "&Done");
  EXPECT_TRUE(saved);
  EXPECT_TRUE(LoadWindowShown());
  EXPECT_EQ(Button("BtnExit").Caption(), "&Done");
}

TEST_F(LoadWindowTest, DoneDuringALoadClosesOnlyAfterTheLoadHasReturned) {
  LoadWindow& w = ShowWindow();
  ASSERT_GE(w.Rows().RowCount(), 2);
  ClickRow(1);
  ClickRow(2, vbShiftMask);
  bool alive = false;
  duringChart_ = [&] {
    EXPECT_EQ(Button("BtnExit").Caption(), "&Abort");
    Button("BtnExit").SendClick();  // "&Abort": stops the rows
    EXPECT_EQ(Button("BtnExit").Caption(), "&Done");
    Button("BtnExit").SendClick();  // "&Done" while the load still runs: deferred
    alive = LoadWindowShown() && w.form().Loaded() && !frame_->Enabled();
  };
  Button("BtnOpen").SendClick();
  EXPECT_TRUE(alive);
  EXPECT_EQ(opened_.size(), 1u);
  EXPECT_FALSE(LoadWindowShown());
  EXPECT_TRUE(frame_->Enabled());
}

TEST_F(LoadWindowTest, DoneClosesTheWindowAndEnablesTheFrame) {
  ShowWindow();
  ASSERT_FALSE(frame_->Enabled());
  Button("BtnExit").SendClick();
  EXPECT_FALSE(LoadWindowShown());
  EXPECT_TRUE(frame_->Enabled());
  EXPECT_EQ(Settings().GetSetting("File", "DirPath"), Path("Samples"));
  // Shown again, the window comes back on the same folder.
  LoadWindow& w = ShowWindow();
  EXPECT_EQ(w.Dir1Path(), Path("Samples"));
  EXPECT_GE(w.Rows().RowCount(), 2);
}

// Records the text of a label each time it is painted.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QLabel* label) : label_(label) { label->installEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == label_ && e->type() == QEvent::Paint) painted.push_back(label_->text().toStdString());
    return false;
  }
  std::vector<std::string> painted;

 private:
  QLabel* label_;
};

// A run that leaves the grid's current cell in the far right column (the summary and the
// batch print walk the selection cells) does not carry the grid there: the next folder
// listed shows its rows from the Security column on.
TEST_F(LoadWindowTest, AListingAfterAWalkOfTheSelectionCellsStartsAtTheLeft) {
  LoadWindow& w = ShowWindow();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  auto* t = static_cast<QTableView*>(Grid1().impl().widget.data());
  ASSERT_NE(t, nullptr);
  ASSERT_GE(Grid1().Rows(), 4);
  for (int row = 1; row < Grid1().Rows(); ++row) {
    Grid1().SetRow(row);
    Grid1().SetCol(13);
  }
  QApplication::processEvents();
  EXPECT_EQ(t->horizontalScrollBar()->value(), 0);
  EXPECT_EQ(t->horizontalHeader()->offset(), 0);
  // The folder shown listed again, as a double click on it in the folder list does.
  ListBox& dirs = *w.form().FindAs<ListBox>("Dir1");
  ASSERT_GE(dirs.ListIndex(), 0);
  dirs.SendDblClick();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  ASSERT_GE(Grid1().Rows(), 4);
  EXPECT_EQ(t->horizontalHeader()->offset(), 0);
  EXPECT_EQ(t->horizontalScrollBar()->value(), 0);
}

// A folder scan lets no events run, so each builder's status text is painted on the spot.
TEST_F(LoadWindowTest, AFolderScanPaintsEachBuildersStatusText) {
  LoadWindow& w = ShowWindow();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  auto* panel1 = static_cast<QWidget*>(w.form().TopWidget())->findChild<QLabel*>("Panel1");
  ASSERT_NE(panel1, nullptr);
  PaintWatch watch(panel1);
  ListBox& dirs = *w.form().FindAs<ListBox>("Dir1");
  int samples = -1;
  for (int i = 0; i < dirs.ListCount(); ++i)
    if (Trim(dirs.List(i)).find("Samples") != std::string::npos) samples = i;
  ASSERT_GE(samples, 0);
  dirs.SetListIndex(samples);
  dirs.SendDblClick();
  // CSI's text is replaced by MetaStock's within the same scan: seen only if painted at once.
  EXPECT_NE(std::find(watch.painted.begin(), watch.painted.end(), " Loading CSI File List"), watch.painted.end());
  EXPECT_NE(std::find(watch.painted.begin(), watch.painted.end(), " Loading Metastock File List"), watch.painted.end());
}

// The TeleChart 2000 version 4 object is asked for at every opening until it is found; on
// this platform there is none, which is said once a run.
TEST_F(LoadWindowTest, TheTeleChartObjectIsLookedForAgainUntilFound) {
  LoadRoutines::TC2000Available = false;
  LoadRoutines::ResetTC2000ObjectForTests();
  auto openAndClose = [&](int times) {
    for (int i = 0; i < times; ++i) {
      ShowWindow();
      Button("BtnExit").SendClick();
    }
  };
  ::testing::internal::CaptureStderr();
  openAndClose(3);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(LoadRoutines::TC2000Available);
  const std::string notice = "TeleChart 2000 version 4 is not available on this system.";
  size_t times = 0;
  for (size_t at = said.find(notice); at != std::string::npos; at = said.find(notice, at + 1)) ++times;
  EXPECT_EQ(times, 1u) << said;
  // Where an object cannot be created yet, every opening asks again; once it can, the next
  // opening finds it and the search stops.
  class NoSymbols : public TC2000ObjectPort {
   public:
    void GetSymbols(std::vector<std::string>&, std::vector<int32_t>&) override {}
    std::string CompanyName(int32_t&) override { return {}; }
    int32_t Category(int32_t&) override { return 1; }
    void GetPrices(int32_t, std::vector<float>&, std::vector<float>&, std::vector<float>&, std::vector<float>&,
                   std::vector<int32_t>&, std::vector<int32_t>&, int32_t) override {}
  };
  int asked = 0;
  bool installed = false;
  SetTC2000ObjectFactory([&](const std::string& id) -> std::unique_ptr<TC2000ObjectPort> {
    ++asked;
    return installed && id == kTC2000ProgId ? std::make_unique<NoSymbols>() : nullptr;
  });
  openAndClose(2);
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(LoadRoutines::TC2000Available);
  installed = true;
  openAndClose(2);
  SetTC2000ObjectFactory({});
  EXPECT_EQ(asked, 3);
  EXPECT_TRUE(LoadRoutines::TC2000Available);
  LoadRoutines::TC2000Available = false;
  LoadRoutines::ResetTC2000ObjectForTests();
}

// The frame stays disabled while the Open window is up; a click on it (which the window
// system answers by activating the frame) must not bury the Open window behind it.
TEST_F(LoadWindowTest, AClickOnTheFrameLeavesTheOpenWindowInFrontAndUsable) {
  ShowWindow();
  auto* frameTop = static_cast<QWidget*>(frame_->TopWidget());
  auto* openTop = static_cast<QWidget*>(LoadWindow::Instance().form().TopWidget());
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  ASSERT_FALSE(frame_->Enabled());
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent click(type, QPointF(20, 20), frameTop->mapToGlobal(QPointF(20, 20)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(frameTop, &click);
  }
  frameTop->activateWindow();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), openTop);
  ASSERT_NE(openTop->windowHandle(), nullptr);
  EXPECT_EQ(openTop->windowHandle()->transientParent(), frameTop->windowHandle());
  EXPECT_TRUE(openTop->isEnabled());
  // A dialog the frame owns meanwhile goes over the Open window and takes input.
  Form dialog("Dialog");
  dialog.SetOwner(frame_.get());
  bool enabled = false;
  SetModalHook([&](Form& f) {
    enabled = f.Enabled();
    f.Unload();
  });
  dialog.Show(true);
  EXPECT_TRUE(enabled);
  ClickRow(1);
  EXPECT_EQ(Trim(Grid1().TextMatrix(1, kColS)), "-1");
  Button("BtnExit").SendClick();
  EXPECT_FALSE(LoadWindowShown());
  EXPECT_TRUE(frame_->Enabled());
}

// One damaged price file must not hide the folder: with "Retrieve Date Range" on (the
// default) the intact files are listed with their dates and the damaged one without; a file
// cut short says it is damaged, with no unexpected-error window before that.
TEST_F(LoadWindowTest, ACsiFolderWithDamagedFilesListsEverySecurity) {
  const fs::path folder = dir_ / "csi";
  fs::create_directories(folder);
  std::vector<fixtures::CsiSecurity> securities(3);
  const char* names[] = {"ALPHA", "BROKEN", "CUT"};
  for (int i = 0; i < 3; ++i) {
    securities[i].name = names[i];
    securities[i].symbol = names[i];
    securities[i].bars = {fixtures::Bar{DateSerial(2001, 1, 15), 1, 1, 1, 1, 5},
                          fixtures::Bar{DateSerial(2001, 1, 16), 1, 1, 1, 1, 5}};
  }
  fixtures::WriteCsiFolder(folder.string(), securities);
  // BROKEN: its header's last-record number below 1; CUT: the file ends before its first record.
  std::vector<uint8_t> broken = fixtures::CsiDtaBytes(securities[1]);
  const auto quarter = fixtures::SingleToMBF(0.25f);
  std::copy(quarter.begin(), quarter.end(), broken.begin() + 4);
  fixtures::WriteBytes((folder / fixtures::CsiFileName(2)).string(), broken);
  std::vector<uint8_t> cut = fixtures::CsiDtaBytes(securities[2]);
  cut.resize(40);
  fixtures::WriteBytes((folder / fixtures::CsiFileName(3)).string(), cut);
  Settings().SaveSetting("File", "DirPath", folder.string());

  LoadWindow& w = ShowWindow();
  ASSERT_EQ(w.Rows().RowCount(), 3);
  int cutRow = 0;
  for (int row = 1; row <= 3; ++row) {
    const GridRow& r = w.Rows().Row(row);
    const std::string name = Trim(r[kColSecurity]);
    if (name == "ALPHA") {
      EXPECT_EQ(r[kColStartDate], "15-Jan-2001");
    }
    if (name == "BROKEN") {
      EXPECT_EQ(r[kColStartDate], "");
    }
    if (name == "CUT") cutRow = row;
  }
  ASSERT_NE(cutRow, 0);
  EXPECT_TRUE(shown_.empty());
  EXPECT_TRUE(reports_.empty());
  ClickRow(cutRow);
  Button("BtnOpen").SendClick();
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(reports_.empty()) << reports_.front();
  // The reader says what is wrong with CUT; the Open window adds no notice of its own.
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].prompt, "F003.DTA is cut short: it holds none of the 2 price records its header counts.");
}

// A share priced past the scale: the reader's own message says why nothing is charted, and the
// Open window adds no notice of a file "corrupted or deleted", which it is not.
TEST_F(LoadWindowTest, AFileRefusedForItsPricesGetsNoCorruptedNotice) {
  fixtures::MsSecurity sec;
  sec.name = "BERKSHIRE";
  for (const double p : {212000.0, 213500.0, 215130.0, 216000.0})
    sec.bars.push_back(fixtures::Bar{DateSerial(2014, 3, 3) + static_cast<double>(sec.bars.size()), p, p, p, p, 500});
  ASSERT_EQ(ShowMetaStockFolder(sec).Rows().RowCount(), 1);
  OpenRow(1);
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(reports_.empty()) << reports_.front();
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].prompt, "F1.DAT holds prices of 214,748.36 or more (or -214,748.36 or less), which cannot be charted.");
}

// A vendor's index entry with a negative last date: the list shows no last date, and "load all"
// opens every bar (the invented 09-May-2007 of -8770 ended the load there).
TEST_F(LoadWindowTest, ANegativeIndexDateListsEmptyAndEndsNoLoad) {
  fixtures::MsSecurity sec;
  sec.name = "VENDOR";
  sec.writeDop = true;
  for (int i = 0; i < 60; ++i)
    sec.bars.push_back(fixtures::Bar{DateSerial(2007, 4, 2) + i, 31, 31.5, 30.5, 31.25, 1000});
  sec.indexLastDate = -8770;
  Settings().SaveSetting("File", "LoadOption", std::to_string(kLoadAll));
  LoadWindow& w = ShowMetaStockFolder(sec);
  ASSERT_EQ(w.Rows().RowCount(), 1);
  EXPECT_EQ(w.Rows().Row(1)[kColStartDate], "02-Apr-2007");
  EXPECT_EQ(w.Rows().Row(1)[kColEndDate], "");
  OpenRow(1);
  EXPECT_TRUE(shown_.empty()) << shown_.front().prompt;
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].bars, 60);
}

// A MetaStock file shorter than its header says: the user is told, and the bars it holds open
// as a chart when there are enough of them; no "corrupted" notice follows.
TEST_F(LoadWindowTest, AMetaStockFileCutShortSaysSoAndOpensWhatItHolds) {
  fixtures::MsSecurity sec;
  sec.name = "BROKEN OFF";
  for (int i = 0; i < 1800; ++i) sec.bars.push_back(fixtures::Bar{DateSerial(1997, 1, 2) + i, 18, 18.5, 17.5, 18.25, 1000});
  Settings().SaveSetting("File", "LoadOption", std::to_string(kLoadAll));
  for (const auto& [length, bars, told] :
       {std::tuple{100, 2, "F1.DAT is cut short: it holds 2 of the 1,800 price records its header counts; the 2 bars "
                           "read from them are loaded."},
        std::tuple{40, 0, "F1.DAT is cut short: it holds none of the 1,800 price records its header counts."}}) {
    shown_.clear();
    opened_.clear();
    LoadWindow& w = ShowMetaStockFolder(sec);
    ASSERT_EQ(w.Rows().RowCount(), 1);
    EXPECT_EQ(w.Rows().Row(1)[kColEndDate], FormatDateDMY(sec.bars.back().date));  // the index lists it whole
    fs::resize_file(dir_ / "ms" / "F1.DAT", static_cast<uintmax_t>(length));
    OpenRow(1);
    EXPECT_TRUE(reports_.empty()) << reports_.front();
    ASSERT_EQ(shown_.size(), 1u) << length;
    EXPECT_EQ(shown_[0].prompt, told);
    ASSERT_EQ(opened_.size(), bars > 0 ? 1u : 0u) << length;
    if (bars > 0) {
      EXPECT_EQ(opened_[0].bars, bars);
    }
    if (LoadWindowShown()) Button("BtnExit").SendClick();
  }
}

// A price file deleted after the folder was listed, in a source whose reader reports its
// failures (CSI) and in one that fails without a word (MetaStock): the load error alone.
TEST_F(LoadWindowTest, APriceFileDeletedAfterTheListingGivesOnlyTheLoadError) {
  const fs::path csi = dir_ / "csi";
  std::vector<fixtures::CsiSecurity> securities(1);
  securities[0].name = securities[0].symbol = "GONE";
  securities[0].bars = {fixtures::Bar{DateSerial(2001, 1, 15), 1, 1, 1, 1, 5},
                        fixtures::Bar{DateSerial(2001, 1, 16), 1, 1, 1, 1, 5}};
  fixtures::WriteCsiFolder(csi.string(), securities);
  const fs::path ms = dir_ / "ms";
  fixtures::MsSecurity sec;
  sec.name = "VANISHED";
  sec.bars = securities[0].bars;
  fixtures::WriteMetaStockFolder(ms.string(), {sec});
  for (const auto& [folder, file, security] : {std::tuple{csi, fixtures::CsiFileName(1), "GONE"},
                                               std::tuple{ms, std::string("F1.DAT"), "VANISHED"}}) {
    Settings().SaveSetting("File", "DirPath", folder.string());
    LoadWindow& w = ShowWindow();
    ASSERT_EQ(w.Rows().RowCount(), 1) << file;
    fs::remove(folder / file);
    shown_.clear();
    OpenRow(1);
    EXPECT_TRUE(opened_.empty()) << file;
    EXPECT_TRUE(reports_.empty()) << reports_.front();
    ASSERT_EQ(shown_.size(), 1u) << file;
    EXPECT_EQ(shown_[0].prompt, std::string(security) + " appears to be either corrupted or deleted from this folder.");
    Button("BtnExit").SendClick();
  }
}

TEST_F(LoadWindowTest, AnInvertedDateRangeIsRefusedBeforeAnyLoad) {
  LoadWindow& w = ShowWindow();
  auto& f = w.form();
  f.FindAs<Calendar>("Calendar1", 0)->SetValue(DateSerial(2026, 6, 1));
  f.FindAs<Calendar>("Calendar1", 1)->SetValue(DateSerial(2026, 1, 1));
  EXPECT_TRUE(f.FindAs<OptionButton>("Option1", 2)->Value());
  EXPECT_EQ(f.FindAs<OptionButton>("Option1", 2)->Caption(), "Load from 01-Jun-2026 to 01-Jan-2026.");
  ClickRow(1);
  Button("BtnOpen").SendClick();
  EXPECT_TRUE(opened_.empty());
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].title, "Load Error:");
  EXPECT_TRUE(LoadWindowShown());
}

TEST_F(LoadWindowTest, HeaderClicksSortDescendingFirstAndSaveTheSort) {
  LoadWindow& w = ShowWindow();
  ASSERT_GE(w.Rows().RowCount(), 2);
  Grid1().SendMouseDown(vbLeftButton, 0, 100, 100);  // the Security header
  Grid1().SendMouseUp(vbLeftButton, 0, 100, 100);
  EXPECT_EQ(Settings().GetSetting("File", "GridSortCol"), "0");
  EXPECT_EQ(Settings().GetSetting("File", "GridSortType"), "6");
  for (int r = 2; r <= w.Rows().RowCount(); ++r)
    EXPECT_GE(LCase(Grid1().TextMatrix(r - 1, 0)), LCase(Grid1().TextMatrix(r, 0)));
}

TEST_F(LoadWindowTest, FavouritesFolderIsMadeFilledAndShown) {
  LoadWindow& w = ShowWindow();
  ASSERT_GE(w.Rows().RowCount(), 2);
  SetModalHook([](Form& dialog) {
    ASSERT_EQ(dialog.Caption(), "Add New Favorites Folder");
    dialog.FindAs<TextBox>("txtEntry")->SetText("  Metals ");
    dialog.FindAs<CommandButton>("Command2")->SendClick();
  });
  w.form().FindAs<PictureBox>("OpenTB", 5)->SendClick();
  SetModalHook({});
  EXPECT_EQ(w.form().Caption(), "Favorites: Metals");
  EXPECT_EQ(w.Favorites().Count(), 2);
  w.form().FindAs<PictureBox>("OpenTB", 2)->SendClick();  // back to the folder
  EXPECT_EQ(w.form().Caption(), "Open");
  const std::string name1 = Trim(w.Rows().Row(1)[kColSecurity]), name2 = Trim(w.Rows().Row(2)[kColSecurity]);
  ClickRow(1);
  ClickRow(2, vbCtrlMask);
  w.form().FindAs<PictureBox>("OpenTB", 3)->SendClick();
  EXPECT_EQ(shown_.back().title, "Files Added");
  w.form().FindAs<PictureBox>("OpenTB", 2)->SendClick();
  EXPECT_EQ(w.form().Caption(), "Favorites: Metals");
  ASSERT_EQ(w.Rows().RowCount(), 2);
  const auto favor1 = Lines("Favor1.txt");  // last added first
  ASSERT_EQ(favor1.size(), 2u);
  EXPECT_EQ(favor1[0].rfind(Quoted(name2), 0), 0u);
  EXPECT_EQ(favor1[1].rfind(Quoted(name1), 0), 0u);
  // The saved sort (Security, ascending by default) orders the list on show.
  EXPECT_EQ(w.Rows().Row(1)[kColSecurity], std::min(name1, name2));
  Button("BtnExit").SendClick();
  EXPECT_EQ(Lines("Favor.txt"), (std::vector<std::string>{"0,\"Favorites\"\r", "1,\"Metals\"\r"}));
  EXPECT_EQ(Settings().GetSetting("File", "LoadWindowState"), "2");
  // The next showing comes back on the favourites folder, and its rows open.
  ShowWindow();
  EXPECT_EQ(LoadWindow::Instance().form().Caption(), "Favorites: Metals");
  ClickRow(2);
  Button("BtnOpen").SendClick();
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].security, std::max(name1, name2));
}

// A blank name is a name like any other: accepted while no folder bears one, then in use (the
// dialog stays with "Naming Error"); the folder reads back from "Favor.txt". The labels of both
// dialogs show whole.
TEST_F(LoadWindowTest, FavouritesFolderWithABlankNameAndDialogsWithWholeLabels) {
  LoadWindow& w = ShowWindow();
  bool labelsWhole = true;
  const auto press = [&](int button, const std::string& name, bool& stayed) {
    SetModalHook([&](Form& dialog) {
      auto* box = dialog.FindAs<TextBox>(button == 5 ? "txtEntry" : "newName");
      ASSERT_NE(box, nullptr);
      for (const char* label : {"Label1", "Label2"})
        if (auto* l = dialog.FindAs<Label>(label)) {
          labelsWhole = labelsWhole && l->Width() >= l->ContentWidth() && l->Left() + l->Width() <= box->Left();
          if (auto* cur = dialog.FindAs<TextBox>("CurrentName"))
            labelsWhole = labelsWhole && l->Left() + l->Width() <= cur->Left();
        }
      box->SetText(name);
      dialog.FindAs<CommandButton>("Command2")->SendClick();
      stayed = dialog.Loaded();
      if (stayed) dialog.FindAs<CommandButton>("Command1")->SendClick();
    });
    w.form().FindAs<PictureBox>("OpenTB", button)->SendClick();
    SetModalHook({});
  };
  bool stayed = true;
  press(5, "   ", stayed);
  EXPECT_FALSE(stayed);
  EXPECT_TRUE(shown_.empty());
  ASSERT_EQ(w.Favorites().Count(), 2);
  EXPECT_EQ(w.Favorites().Folders()[1], (FavoritesFolder{"", 1}));
  EXPECT_EQ(w.form().Caption(), "Favorites: ");
  // Now a blank name is in use, for a new folder and for a new name alike.
  for (int button : {5, 6}) {
    SCOPED_TRACE(button);
    const size_t before = shown_.size();
    press(button, button == 5 ? "" : " ", stayed);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(shown_.size(), before + 1);
    EXPECT_EQ(shown_.back().prompt, (button == 5 ? "" : " ") + std::string(" is currently being used. Please try again."));
    EXPECT_EQ(shown_.back().title, "Naming Error");
    EXPECT_EQ(w.Favorites().Count(), 2);
  }
  EXPECT_TRUE(labelsWhole);
  Button("BtnExit").SendClick();
  EXPECT_EQ(Lines("Favor.txt"), (std::vector<std::string>{"0,\"Favorites\"\r", "1,\"\"\r"}));
  // The next showing reads the blank-named folder back and shows it.
  LoadWindow& again = ShowWindow();
  ASSERT_EQ(again.Favorites().Count(), 2);
  EXPECT_EQ(again.Favorites().Folders()[1], (FavoritesFolder{"", 1}));
  EXPECT_EQ(again.form().Caption(), "Favorites: ");
  auto* box = again.form().FindAs<ComboBox>("CMOFavorites");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->ListCount(), 2);
  EXPECT_EQ(box->ListIndex(), 1);
}

// "Define ASCII" runs the set-up again, which reads "Favor.txt": a folder made in this
// session is kept, written first, and kept in the box even when it cannot be written.
TEST_F(LoadWindowTest, DefineAsciiKeepsTheFavouritesFoldersMadeThisSession) {
  LoadWindowNeighbours().showASCIIDefine = [] {};  // the editor, closed at once
  for (bool writable : {true, false}) {
    SCOPED_TRACE(writable ? "written" : "cannot be written");
    LoadWindow& w = ShowWindow();
    const std::string name = writable ? "Metals" : "Grains";
    SetModalHook([&](Form& dialog) {
      dialog.FindAs<TextBox>("txtEntry")->SetText(name);
      dialog.FindAs<CommandButton>("Command2")->SendClick();
    });
    w.form().FindAs<PictureBox>("OpenTB", 5)->SendClick();
    SetModalHook({});
    const int folders = w.Favorites().Count();
    const std::string blocker = Path("Favor.txt") + ".tmp" + std::to_string(::getpid());
    if (!writable) fs::create_directories(blocker);
    Button("cmdDefineASCII").SendClick();
    EXPECT_EQ(w.Favorites().Count(), folders);
    ASSERT_NE(w.Favorites().Selected(), nullptr);
    EXPECT_EQ(w.Favorites().Selected()->name, name);
    auto* box = w.form().FindAs<ComboBox>("CMOFavorites");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->ListCount(), folders);
    EXPECT_EQ(box->Text(), name);
    if (writable) {
      EXPECT_EQ(Lines("Favor.txt").back(), "1,\"Metals\"\r");
      EXPECT_TRUE(reports_.empty());
    } else {
      EXPECT_TRUE(reports_.empty());
      EXPECT_EQ(MessagesTitled("Warning:"), 1) << "the folders made now are not saved";
      fs::remove(blocker);
    }
    Button("BtnExit").SendClick();
  }
  EXPECT_EQ(Lines("Favor.txt"), (std::vector<std::string>{"0,\"Favorites\"\r", "1,\"Metals\"\r", "2,\"Grains\"\r"}));
}

TEST_F(LoadWindowTest, RecentListShowsTheLastOpenedFirst) {
  LoadWindow& w = ShowWindow();
  ClickRow(2);
  const std::string name = Trim(w.Rows().Row(2)[kColSecurity]);
  Button("BtnOpen").SendClick();
  ASSERT_EQ(opened_.size(), 1u);
  ShowWindow();
  w.form().FindAs<PictureBox>("OpenTB", 1)->SendClick();
  EXPECT_EQ(w.form().Caption(), "Recently Opened");
  ASSERT_EQ(w.Rows().RowCount(), 1);
  EXPECT_EQ(w.Rows().Row(1)[kColSecurity], name);
  // Closed on the list, the window comes back on it at the next showing, without an error.
  Button("BtnExit").SendClick();
  EXPECT_EQ(Settings().GetSetting("File", "LoadWindowState"), "1");
  ShowWindow();
  EXPECT_TRUE(reports_.empty()) << reports_.front();
  EXPECT_EQ(LoadWindow::Instance().form().Caption(), "Recently Opened");
  ASSERT_EQ(LoadWindow::Instance().Rows().RowCount(), 1);
  EXPECT_EQ(LoadWindow::Instance().Rows().Row(1)[kColSecurity], name);
  LoadWindow::Instance().form().FindAs<PictureBox>("OpenTB", 1)->SendClick();
  EXPECT_EQ(LoadWindow::Instance().form().Caption(), "Open");
  EXPECT_GT(LoadWindow::Instance().Rows().RowCount(), 1);
}

TEST_F(LoadWindowTest, SubFolderSearchListsEveryFolderBelowAndReturnsToTheFolder) {
  fs::create_directories(dir_ / "tree" / "a" / "deep");
  fs::create_directories(dir_ / "tree" / "b");
  for (const char* name : {"MASTER", "F1.DAT", "F2.DAT", "F3.DAT", "F4.DAT", "F5.DAT", "F5.DOP"})
    fs::copy_file(dir_ / "Samples" / name, dir_ / "tree" / "a" / "deep" / name);
  LoadWindow& w = ShowWindow();
  w.SetDir1Path(Path("tree"));
  EXPECT_EQ(w.Rows().RowCount(), 0);  // the folder itself holds no data file
  w.form().FindAs<PictureBox>("OpenTB", 4)->SendClick();
  EXPECT_EQ(w.form().Caption(), "Found");
  EXPECT_EQ(Globals::LoadListState, kListSearch);
  ASSERT_GE(w.Rows().RowCount(), 1);
  for (const auto& row : w.Rows().rows()) EXPECT_EQ(row[kColFilePath], Path("tree/a/deep") + "/");
  EXPECT_EQ(w.Dir1Path(), Path("tree"));
  EXPECT_EQ(LoadRoutines::Search.running, 0);
  w.form().FindAs<PictureBox>("OpenTB", 4)->SendClick();
  EXPECT_EQ(w.form().Caption(), "Open");
  EXPECT_EQ(Globals::LoadListState, kListFolder);
}

// The tool buttons, the favourites box, the refresh button and a click in the folder list move
// the grid between the folder, the recently opened list, a favourites folder and the search
// result; buttons 3, 5, 6 and 7 leave the list as it is.
TEST_F(LoadWindowTest, TheToolButtonsMoveTheGridBetweenItsLists) {
  WriteFileAtomic(Path("RL.txt"), ListFileText({FormatListLine(MakeRow("Recent"))}));
  WriteFileAtomic(Path("Favor.txt"), "0,\"Stocks\"\r\n1,\"Metals\"\r\n");
  WriteFileAtomic(Path("Favor0.txt"), ListFileText({FormatListLine(MakeRow("Apple")), FormatListLine(MakeRow("Birch"))}));
  WriteFileAtomic(Path("Favor1.txt"), ListFileText({FormatListLine(MakeRow("Gold"))}));
  LoadWindow& w = ShowWindow();
  const GridModel folder = w.Rows();
  ASSERT_GE(folder.RowCount(), 2);
  auto tool = [&](int k) { return [&w, k] { w.form().FindAs<PictureBox>("OpenTB", k)->SendClick(); }; };
  auto pick = [&](int i) { return [&w, i] { w.form().FindAs<ComboBox>("CMOFavorites")->SetListIndex(i); }; };
  auto refresh = [&] { Button("Command1").SendClick(); };
  auto folderClick = [&] { w.form().FindAs<ListBox>("Dir1")->SendClick(); };
  const std::vector<std::string> kFolder, kRecent{"Recent"}, kStocks{"Apple", "Birch"}, kMetals{"Gold"}, kFound{};
  const struct {
    const char* what;
    std::function<void()> act;
    ListState state;
    const char* caption;
    const std::vector<std::string>* rows;  // kFolder: the folder's own rows
  } kSteps[] = {
      {"1 from the folder", tool(1), kListRecent, "Recently Opened", &kRecent},
      {"1 again", tool(1), kListFolder, "Open", &kFolder},
      {"2 from the folder", tool(2), kListFavorites, "Favorites: Stocks", &kStocks},
      {"1 from favourites", tool(1), kListRecent, "Recently Opened", &kRecent},
      {"2 from the recent list", tool(2), kListFavorites, "Favorites: Stocks", &kStocks},
      {"2 again", tool(2), kListFolder, "Open", &kFolder},
      {"4 from the folder", tool(4), kListSearch, "Found", &kFound},
      {"1 from the search", tool(1), kListRecent, "Recently Opened", &kRecent},
      {"4 from the recent list", tool(4), kListSearch, "Found", &kFound},
      {"2 from the search", tool(2), kListFavorites, "Favorites: Stocks", &kStocks},
      {"4 from favourites", tool(4), kListSearch, "Found", &kFound},
      {"4 again", tool(4), kListFolder, "Open", &kFolder},
      {"a folder chosen from the folder", pick(1), kListFavorites, "Favorites: Metals", &kMetals},
      {"a folder chosen from favourites", pick(0), kListFavorites, "Favorites: Stocks", &kStocks},
      {"refresh from favourites", refresh, kListFolder, "Open", &kFolder},
      {"1 once more", tool(1), kListRecent, "Recently Opened", &kRecent},
      {"a folder-list click from the recent list", folderClick, kListFolder, "Open", &kFolder},
      {"2 once more", tool(2), kListFavorites, "Favorites: Stocks", &kStocks},
      {"a folder-list click from favourites", folderClick, kListFavorites, "Favorites: Stocks", &kStocks},
      {"4 once more", tool(4), kListSearch, "Found", &kFound},
      {"a folder chosen from the search", pick(1), kListFavorites, "Favorites: Metals", &kMetals},
      {"4 from favourites again", tool(4), kListSearch, "Found", &kFound},
      {"refresh from the search", refresh, kListFolder, "Open", &kFolder},
  };
  auto expectList = [&](ListState state, const std::string& caption, const std::vector<std::string>& rows) {
    EXPECT_EQ(Globals::LoadListState, state);
    EXPECT_EQ(w.form().Caption(), caption);
    // The lists are compared as sets: a listing of the folder keeps the order it was read in.
    auto sorted = [](std::vector<std::string> names) {
      std::sort(names.begin(), names.end());
      return names;
    };
    EXPECT_EQ(sorted(Names(w.Rows())), sorted(&rows == &kFolder ? Names(folder) : rows));
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.what);
    step.act();
    expectList(step.state, step.caption, *step.rows);
  }
  EXPECT_TRUE(reports_.empty()) << reports_.front();

  // Buttons 3, 5, 6 and 7 keep the list shown (the dialogs cancelled, the deletion refused).
  tool(2)();
  tool(3)();
  EXPECT_EQ(shown_.back().prompt, "Cannot add a file in Favorites List to Favorites List.");
  EXPECT_EQ(shown_.back().title, "Warning:");
  expectList(kListFavorites, "Favorites: Metals", kMetals);
  tool(1)();
  ClickRow(1);
  tool(3)();
  EXPECT_EQ(shown_.back().title, "Files Added");
  expectList(kListRecent, "Recently Opened", kRecent);
  EXPECT_EQ(Lines("Favor1.txt").size(), 2u);  // added to the chosen folder, Metals
  std::vector<std::string> dialogs;
  SetModalHook([&](Form& dialog) {
    dialogs.push_back(dialog.Caption());
    dialog.FindAs<CommandButton>("Command1")->SendClick();
  });
  tool(5)();
  tool(6)();
  answer_ = vbNo;
  tool(7)();
  EXPECT_EQ(dialogs, (std::vector<std::string>{"Add New Favorites Folder", "Rename a Favorite Folder"}));
  EXPECT_EQ(shown_.back().title, "Confirm Delete:");
  expectList(kListRecent, "Recently Opened", kRecent);
  EXPECT_EQ(w.Favorites().Count(), 2);
}

// A rename shows at once wherever the folder's name stands: the caption of the folder on
// show, the favourites box and the buttons' tips.
TEST_F(LoadWindowTest, RenamingAFavoritesFolderShowsTheNewNameInTheCaption) {
  WriteFileAtomic(Path("Favor.txt"), "0,\"Tech Stocks\"\r\n1,\"Metals\"\r\n");
  WriteFileAtomic(Path("Favor0.txt"), ListFileText({FormatListLine(MakeRow("Apple"))}));
  LoadWindow& w = ShowWindow();
  auto rename = [&](const std::string& name) {
    SetModalHook([&](Form& dialog) {
      dialog.FindAs<TextBox>("newName")->SendText(name);
      dialog.FindAs<CommandButton>("Command2")->SendClick();
    });
    w.form().FindAs<PictureBox>("OpenTB", 6)->SendClick();
    SetModalHook(nullptr);
  };
  w.form().FindAs<PictureBox>("OpenTB", 2)->SendClick();
  ASSERT_EQ(w.form().Caption(), "Favorites: Tech Stocks");
  rename("Tech Leaders");
  EXPECT_EQ(w.form().Caption(), "Favorites: Tech Leaders");
  EXPECT_EQ(w.form().FindAs<ComboBox>("CMOFavorites")->Text(), "Tech Leaders");
  EXPECT_EQ(w.form().Find("OpenTB", 2)->ToolTipText(), " Look in Favorites Folder: Tech Leaders ");
  EXPECT_EQ(Names(w.Rows()), std::vector<std::string>{"Apple"});
  // With the folder listing on show, the caption stays "Open".
  w.form().FindAs<PictureBox>("OpenTB", 2)->SendClick();
  rename("Growth");
  EXPECT_EQ(w.form().Caption(), "Open");
  EXPECT_EQ(w.form().FindAs<ComboBox>("CMOFavorites")->Text(), "Growth");
  EXPECT_TRUE(reports_.empty()) << reports_.front();
}

// While a search runs, every tool button but the search's own does nothing, and neither does
// "&Open"; the search's button stops the search, whose rows found so far stay on show.
TEST_F(LoadWindowTest, WhileASearchRunsEveryButtonButTheSearchDoesNothing) {
  for (const char* sub : {"a", "b", "c"}) {
    fs::create_directories(dir_ / "tree" / sub);
    for (const char* name : {"MASTER", "F1.DAT", "F2.DAT", "F3.DAT", "F4.DAT", "F5.DAT", "F5.DOP"})
      fs::copy_file(dir_ / "Samples" / name, dir_ / "tree" / sub / name);
  }
  WriteFileAtomic(Path("RL.txt"), ListFileText({FormatListLine(MakeRow("Recent"))}));
  WriteFileAtomic(Path("Favor.txt"), "0,\"Stocks\"\r\n1,\"Metals\"\r\n");
  WriteFileAtomic(Path("Favor0.txt"), ListFileText({FormatListLine(MakeRow("Apple"))}));
  WriteFileAtomic(Path("Favor1.txt"), ListFileText({FormatListLine(MakeRow("Gold"))}));
  LoadWindow& w = ShowWindow();
  w.SetDir1Path(Path("tree"));
  std::vector<std::string> dialogs;
  SetModalHook([&](Form& dialog) {
    dialogs.push_back(dialog.Caption());
    dialog.Unload();
  });
  answer_ = vbYes;  // a deletion, were it asked, would go ahead
  auto tool = [&](int k) { w.form().FindAs<PictureBox>("OpenTB", k)->SendClick(); };
  bool pressed = false;
  std::string captionDuring;
  int stateDuring = -1, rowsDuring = 0;
  size_t messagesDuring = 0;
  AppServices().doEvents = [&] {
    if (pressed || LoadRoutines::Search.running != 1 || w.Rows().RowCount() == 0) return;
    pressed = true;
    rowsDuring = w.Rows().RowCount();
    ClickRow(1);
    for (int k : {1, 2, 3, 5, 6, 7}) tool(k);
    Button("BtnOpen").SendClick();
    captionDuring = w.form().Caption();
    stateDuring = Globals::LoadListState;
    messagesDuring = shown_.size();
    EXPECT_EQ(w.Rows().RowCount(), rowsDuring);
    tool(4);  // stops the search
  };
  tool(4);
  AppServices().doEvents = [] {};
  ASSERT_TRUE(pressed);
  EXPECT_EQ(captionDuring, "Searching...");
  EXPECT_EQ(stateDuring, kListSearch);
  EXPECT_EQ(messagesDuring, 0u);
  EXPECT_TRUE(dialogs.empty());
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(Lines("Favor0.txt").size(), 1u);
  EXPECT_EQ(Lines("Favor1.txt").size(), 1u);
  EXPECT_EQ(w.Favorites().Count(), 2);
  // Stopped after the first folder: its rows stay, the other two folders are not searched.
  EXPECT_EQ(w.form().Caption(), "Found");
  EXPECT_EQ(Globals::LoadListState, kListSearch);
  EXPECT_EQ(w.Rows().RowCount(), rowsDuring);
  EXPECT_EQ(LoadRoutines::Search.running, 0);
  EXPECT_EQ(LoadRoutines::Search.abort, 0);
  // The search over, the buttons work again.
  tool(1);
  EXPECT_EQ(w.form().Caption(), "Recently Opened");
}

// Sub-folders that cannot be read (here: gone by the time the search reaches them) give
// one report for the whole search, and the rest of the tree is still searched.
TEST_F(LoadWindowTest, UnreadableSubFoldersGiveOneReportForTheSearch) {
  for (const char* sub : {"a/gone", "b/gone", "c/gone", "d/deep"}) fs::create_directories(dir_ / "tree" / sub);
  for (const char* name : {"MASTER", "F1.DAT", "F2.DAT", "F3.DAT", "F4.DAT", "F5.DAT", "F5.DOP"})
    fs::copy_file(dir_ / "Samples" / name, dir_ / "tree" / "d" / "deep" / name);
  LoadWindow& w = ShowWindow();
  w.SetDir1Path(Path("tree"));
  // Each "gone" goes once its folder's level has listed it: the second pause while the search
  // stands in that folder (the first ends the folder's own listing).
  std::map<std::string, int> pauses;
  AppServices().doEvents = [&] {
    for (const char* sub : {"a", "b", "c"})
      if (w.Dir1Path() == Path(std::string("tree/") + sub) && ++pauses[sub] == 2)
        fs::remove_all(dir_ / "tree" / sub / "gone");
  };
  w.form().FindAs<PictureBox>("OpenTB", 4)->SendClick();
  AppServices().doEvents = [] {};
  EXPECT_EQ(reports_.size(), 1u);
  ASSERT_GE(w.Rows().RowCount(), 1);
  for (const auto& row : w.Rows().rows()) EXPECT_EQ(row[kColFilePath], Path("tree/d/deep") + "/");
}

TEST_F(LoadWindowTest, PopUpMenuSwitchesRetrieveDateRangeAndSavesIt) {
  LoadWindow& w = ShowWindow();
  ASSERT_GE(w.Rows().RowCount(), 1);
  bool removeEnabled = true;
  SetPopupMenuHook([&](MenuItem& menu) {
    removeEnabled = menu.Find("pm_grid_Delete")->Enabled();
    // Click() refuses items under a hidden top menu; the shown pop-up triggers the item.
    menu.Find("pm_Grid_RDR")->onClick();
  });
  Grid1().SetRow(1);
  Grid1().SendMouseDown(vbRightButton, 0, 300, 400);
  Grid1().SendMouseUp(vbRightButton, 0, 300, 400);
  SetPopupMenuHook({});
  EXPECT_FALSE(removeEnabled);  // nothing to remove from a folder listing
  EXPECT_EQ(Settings().GetSetting("LoadWindow", "RDR"), "0");
  EXPECT_FALSE(LoadRoutines::RetrieveDateRange);
  EXPECT_EQ(Grid1().TextMatrix(1, kColS), "0");  // a right press changes no highlight
}

TEST_F(LoadWindowTest, DeleteKeyRemovesHighlightedRowsFromTheRecentList) {
  LoadWindow& w = ShowWindow();
  ClickRow(1);
  ClickRow(2, vbCtrlMask);
  w.form().FindAs<CommandButton>("BtnOpen")->SendClick();
  ASSERT_EQ(opened_.size(), 2u);
  ShowWindow();
  w.form().FindAs<PictureBox>("OpenTB", 1)->SendClick();
  ASSERT_EQ(w.Rows().RowCount(), 2);
  const std::string kept = Trim(w.Rows().Row(2)[kColSecurity]);
  ClickRow(1);
  Grid1().SendKey(vbKeyDelete);
  ASSERT_EQ(w.Rows().RowCount(), 1);
  const auto rl = Lines("RL.txt");
  ASSERT_EQ(rl.size(), 1u);
  EXPECT_EQ(rl[0].rfind(Quoted(kept), 0), 0u);
}

// A recently opened list with a 30 MB security name in one line (under the size bound): the
// line is refused with a plain message, the other rows are shown, and the list, not read
// whole, is never rewritten by a removal. A list over the size bound says so, not "Error 75".
TEST_F(LoadWindowTest, AListLineWithAHugeFieldIsRefusedWithAMessage) {
  const std::string huge(size_t{30} << 20, 'N');
  GridRow hugeRow = MakeRow("Huge");
  const std::string text = FormatListLine(MakeRow("First")) + "\r\n\"" + huge + "\"" +
                           FormatListLine(hugeRow).substr(6) + "\r\n" + FormatListLine(MakeRow("Last")) + "\r\n";
  ASSERT_TRUE(WriteFileAtomic(Path("RL.txt"), text));
  LoadWindow& w = ShowWindow();
  shown_.clear();
  w.form().FindAs<PictureBox>("OpenTB", 1)->SendClick();
  EXPECT_EQ(w.form().Caption(), "Recently Opened");
  EXPECT_EQ(Names(w.Rows()), (std::vector<std::string>{"First", "Last"}));
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].prompt, "The list file " + Path("RL.txt") +
                                  " holds 1 entry with a field longer than 4,096 characters (at line 2), more than "
                                  "any security needs. It is not shown, and the file was left as it is.");
  EXPECT_TRUE(reports_.empty());
  ClickRow(1);
  Grid1().SendKey(vbKeyDelete);
  EXPECT_EQ(shown_.back().prompt.rfind("The list file " + Path("RL.txt") + " was not read whole", 0), 0u);
  EXPECT_EQ(w.Rows().RowCount(), 2);
  EXPECT_TRUE(*ReadFileText(Path("RL.txt")) == text);

  // Over the size bound (a sparse file): a plain message, and the list stays as it is.
  w.form().FindAs<PictureBox>("OpenTB", 1)->SendClick();
  std::filesystem::resize_file(Path("RL.txt"), (uint64_t{32} << 20) + 1);
  shown_.clear();
  w.form().FindAs<PictureBox>("OpenTB", 1)->SendClick();
  EXPECT_EQ(w.Rows().RowCount(), 0);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].prompt, "The list file " + Path("RL.txt") +
                                  " is larger than 32 MB, more than a list of securities can hold, so it was not read. "
                                  "It was left as it is.");
  EXPECT_TRUE(reports_.empty());
  Grid1().SendKey(vbKeyDelete);
  EXPECT_EQ(fs::file_size(Path("RL.txt")), (uint64_t{32} << 20) + 1);
}

// A favourites folder far longer than 100,000 rows is read whole: removing one row keeps
// every other.
TEST_F(LoadWindowTest, RemovingARowFromALongFavouritesFolderKeepsEveryOther) {
  std::string text;
  for (int i = 1; i <= 100005; ++i) text += "S" + std::to_string(i) + ",,,,,,,,,,,,,0\r\n";
  ASSERT_TRUE(WriteFileAtomic(Path("Favor0.txt"), text));
  LoadWindow& w = ShowWindow();
  w.form().FindAs<PictureBox>("OpenTB", 2)->SendClick();
  ASSERT_EQ(w.Rows().RowCount(), 100005);
  ClickRow(1);
  Grid1().SendKey(vbKeyDelete);
  const ListReadResult back = ReadListFile(Path("Favor0.txt"));
  ASSERT_EQ(back.rows.size(), 100004u);
  EXPECT_EQ(back.rows.back()[kColSecurity], w.Rows().rows().back()[kColSecurity]);
  EXPECT_TRUE(reports_.empty());
}

// OK stores the chosen version; Cancel, and the Escape key as Cancel does, close the dialog
// with the stored choice as it was, whatever option was picked meanwhile.
TEST_F(LoadWindowTest, TradeStationDialogStoresTheChosenVersion) {
  enum Close { kOk, kCancel, kEscape };
  struct Case {
    std::string stored;
    int pick;  // option picked before closing, -1 for none
    Close close;
    std::string expected;
  };
  const Case cases[] = {{"0", 1, kOk, "40"},      {"40", 0, kOk, "35"},     {"40", -1, kCancel, "40"},
                        {"", -1, kCancel, ""},    {"40", 0, kEscape, "40"}, {"0", 1, kEscape, "0"},
                        {"", 1, kEscape, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored + " " + std::to_string(c.pick) + " " + std::to_string(c.close));
    if (c.stored.empty()) Settings().DeleteSetting("File", "ODM Version");
    else Settings().SaveSetting("File", "ODM Version", c.stored);
    bool sawDefault = false, closed = false;
    SetModalHook([&](Form& dialog) {
      EXPECT_EQ(dialog.Caption(), "Set Trade Station Version");
      sawDefault = dialog.FindAs<OptionButton>("Opt", c.stored == "40" ? 1 : 0)->Value();
      if (c.pick >= 0) dialog.FindAs<OptionButton>("Opt", c.pick)->SetValue(true);
      switch (c.close) {
        case kOk: dialog.FindAs<CommandButton>("BtnOK")->SendClick(); break;
        case kCancel: dialog.FindAs<CommandButton>("BtnCancel")->SendClick(); break;
        case kEscape: {
          // Through the window system, as a key from the keyboard comes, so that the dialog's
          // own key handling (its cancel button) sees it.
          auto* top = static_cast<QWidget*>(dialog.TopWidget());
          top->activateWindow();
          QApplication::processEvents();
          QTest::keyClick(top->windowHandle(), Qt::Key_Escape);
          (void)QTest::qWaitFor([&] { return !dialog.Loaded(); }, 2000);  // a shortcut clicks after a moment
          break;
        }
      }
      closed = !dialog.Loaded();
    });
    ShowTSOptionDialog();
    SetModalHook({});
    EXPECT_TRUE(sawDefault);
    EXPECT_TRUE(closed);
    EXPECT_EQ(Settings().GetSetting("File", "ODM Version"), c.expected);
  }
}

// Both load-date calendars show the whole week: a click in the rightmost cell of a week row
// picks that week's last day, whatever month the calendar was moved to.
TEST_F(LoadWindowTest, EachLoadDateCalendarShowsAllSevenDays) {
  LoadWindow& w = ShowWindow();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  auto* top = static_cast<QWidget*>(w.form().TopWidget());
  const QList<QCalendarWidget*> calendars = top->findChildren<QCalendarWidget*>();
  ASSERT_EQ(calendars.size(), 2);
  for (int index = 0; index <= 1; ++index) {
    Calendar& cal = *w.form().FindAs<Calendar>("Calendar1", index);
    for (double shown : {DateSerial(2025, 12, 10), DateSerial(2025, 11, 12), DateSerial(2026, 3, 11)}) {
      cal.SetValue(shown);
      QCalendarWidget* widget = nullptr;
      for (QCalendarWidget* c : calendars)
        if (c->selectedDate() == QDate(Year(shown), Month(shown), Day(shown))) widget = c;
      ASSERT_NE(widget, nullptr);
      auto* view = widget->findChild<QAbstractItemView*>();
      ASSERT_NE(view, nullptr);
      QWidget* cells = view->viewport();
      // The middle of the fourth row of days, a few pixels inside the right edge.
      const QPointF at(cells->width() - 4, cells->height() * 4.5 / 7.0);
      for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, at, cells->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(cells, &click);
      }
      const QDate picked = widget->selectedDate();
      const int lastDay = widget->firstDayOfWeek() == Qt::Monday ? Qt::Sunday : widget->firstDayOfWeek() - 1;
      EXPECT_EQ(picked.dayOfWeek(), lastDay) << index << " " << picked.toString().toStdString();
      EXPECT_EQ(cal.Value(), DateSerial(picked.year(), picked.month(), picked.day())) << index;
    }
  }
}

// Esc while a load date is being typed into a calendar ends the typing and leaves the window
// open; the next Esc, with nothing being typed, presses "&Done" and closes it.
TEST_F(LoadWindowTest, EscWhileTypingADateKeepsTheWindowOpen) {
  LoadWindow& w = ShowWindow();
  auto* top = static_cast<QWidget*>(w.form().TopWidget());
  top->activateWindow();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  auto* view = top->findChildren<QCalendarWidget*>().value(0)->findChild<QAbstractItemView*>();
  ASSERT_NE(view, nullptr);
  view->setFocus();
  QApplication::processEvents();
  const QDate before = top->findChildren<QCalendarWidget*>().value(0)->selectedDate();
  QTest::keyClick(top->windowHandle(), Qt::Key_5);
  QTest::keyClick(top->windowHandle(), Qt::Key_Escape);
  EXPECT_FALSE(QTest::qWaitFor([&] { return !w.form().Loaded(); }, 300)) << "Esc closed the window while typing";
  ASSERT_TRUE(w.form().Loaded());
  EXPECT_EQ(top->findChildren<QCalendarWidget*>().value(0)->selectedDate(), before);
  QTest::keyClick(top->windowHandle(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w.form().Loaded(); }, 2000));
}

// Picking rows with the mouse leaves the list where it stands: the highlight of one row is
// painted without the grid scrolling, so a second click lands on the row the user saw.
TEST_F(LoadWindowTest, ClickedRowsStayUnderThePointer) {
  // More securities than the grid shows at once.
  std::vector<fixtures::MsSecurity> many(20);
  for (size_t i = 0; i < many.size(); ++i) {
    many[i].fileNumber = static_cast<int>(i) + 1;
    many[i].name = "Share " + std::to_string(i + 1);
    many[i].bars = {fixtures::Bar{DateSerial(2020, 1, 2), 10, 11, 9, 10, 100}};
  }
  fixtures::WriteMetaStockFolder((dir_ / "many").string(), many);
  Settings().SaveSetting("File", "DirPath", (dir_ / "many").string());
  LoadWindow& w = ShowWindow();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  auto* t = static_cast<QTableView*>(Grid1().impl().widget.data());
  ASSERT_NE(t, nullptr);
  ASSERT_GE(w.Rows().RowCount(), 7);
  ASSERT_GT(t->verticalScrollBar()->maximum(), 0);  // more rows than the grid shows
  QWidget* cells = t->viewport();
  static ulong stamp = 5000000;
  auto click = [&](int row, Qt::KeyboardModifiers mods) {
    const QRect r = t->visualRect(t->model()->index(row, 0));
    const QPointF at = r.center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, at, cells->mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, mods);
      stamp += 10000;  // far apart: never a double click
      e.setTimestamp(stamp);
      QApplication::sendEvent(cells, &e);
    }
    QApplication::processEvents();
  };
  const int top = t->verticalScrollBar()->value();
  const QRect third = t->visualRect(t->model()->index(3, 0)), sixth = t->visualRect(t->model()->index(6, 0));
  click(3, Qt::NoModifier);
  EXPECT_EQ(t->verticalScrollBar()->value(), top);
  EXPECT_EQ(t->visualRect(t->model()->index(3, 0)), third);
  click(6, Qt::ControlModifier);
  EXPECT_EQ(t->visualRect(t->model()->index(6, 0)), sixth);
  for (int r = 1; r <= w.Rows().RowCount(); ++r)
    EXPECT_EQ(w.Rows().IsHighlighted(r), r == 3 || r == 6) << r;
}

}  // namespace
}  // namespace vantaro::testing

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  vantaro::Application app(argc, argv);
  vantaro::InstallQtServices();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
