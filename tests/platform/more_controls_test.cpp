#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <filesystem>

#include "common/files.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "platform/controls.h"
#include "platform/more_controls.h"
#include "platform/printer.h"
#include "platform/widgets_p.h"

using namespace vantaro;

TEST(Grid, RowsFromTabTextSortAndHighlight) {
  Form f("LoadWindow");
  auto& g = f.Add<Grid>(nullptr, "Grid1");
  g.SetCols(3);
  g.SetRows(1);
  g.SetTextMatrix(0, 1, "Security");
  g.AddItem("\tIBM\t10");
  g.AddItem("\tacme\t9");
  g.AddItem("\tBeta\t100", 1);
  ASSERT_EQ(g.Rows(), 4);
  EXPECT_EQ(g.TextMatrix(1, 1), "Beta");
  struct Case {
    int col, order;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {2, Grid::flexSortNumericAscending, {"9", "10", "100"}},
      {2, Grid::flexSortNumericDescending, {"100", "10", "9"}},
      {1, Grid::flexSortStringNoCaseAscending, {"acme", "Beta", "IBM"}},
      {1, Grid::flexSortStringNoCaseDescending, {"IBM", "Beta", "acme"}},
  };
  for (const auto& c : cases) {
    g.SetCol(c.col);
    g.Sort(c.order);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(g.TextMatrix(r + 1, c.col), c.want[static_cast<size_t>(r)]) << c.order;
  }
  EXPECT_EQ(g.TextMatrix(0, 1), "Security");  // the fixed row stays
  EXPECT_THROW(g.Sort(7), VbError);
  g.SetSelectionMode(Grid::flexSelectionByRow);
  g.SetRow(1);
  g.SetRowSel(2);
  g.SetCellBackColor(RGB(192, 192, 192));
  EXPECT_EQ(g.CellBackColorAt(2, 2), RGB(192, 192, 192));
  EXPECT_NE(g.CellBackColorAt(3, 2), RGB(192, 192, 192));
  EXPECT_THROW(g.TextMatrix(9, 0), VbError);
  g.RemoveItem(1);
  g.RemoveItem(1);
  try {
    g.RemoveItem(1);
    FAIL();
  } catch (const VbError& e) {
    EXPECT_EQ(e.number(), 30015);
  }
}

TEST(MoreControls, TabSpinAndCalendar) {
  Form f("ChartProperties");
  auto& tabs = f.Add<TabControl>(nullptr, "SSTab1", -1, 4);
  int clicks = 0;
  tabs.onClick = [&] { ++clicks; };
  tabs.SetTabCaption(1, "&BL");
  tabs.SetTab(1);
  EXPECT_EQ(tabs.Tab(), 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(tabs.TabCaption(1), "&BL");
  auto& b = f.Add<CommandButton>(&tabs, "cmdApply");
  tabs.Place(b, 3);
  EXPECT_THROW(tabs.SetTab(4), VbError);

  auto& spin = f.Add<UpDown>(nullptr, "UpDown1");
  spin.SetMin(1);
  spin.SetMax(5);
  int changes = 0;
  spin.onChange = [&] { ++changes; };
  spin.SetValue(9);
  EXPECT_EQ(spin.Value(), 5);
  spin.StepDown();
  EXPECT_EQ(spin.Value(), 4);
  EXPECT_EQ(changes, 2);

  auto& cal = f.Add<Calendar>(nullptr, "Calendar1");
  cal.SetValue(DateSerial(2001, 2, 28));
  EXPECT_EQ(cal.Value(), DateSerial(2001, 2, 28));
  EXPECT_EQ(cal.Month(), 2);
  EXPECT_THROW(cal.SetValue(DateSerial(1700, 1, 1)), VbError);
}

TEST(RichTextBox, PositionsCountLineBreaksAsTwo) {
  Form f("BrokerWindow");
  auto& r = f.Add<RichTextBox>(nullptr, "RichTextBox1");
  r.SetText("Buy\r\nSell 100");
  EXPECT_EQ(r.Text(), "Buy\r\nSell 100");
  r.SetSelStart(5);
  r.SetSelLength(4);
  EXPECT_EQ(r.SelText(), "Sell");
  EXPECT_EQ(r.SelStart(), 5);
  EXPECT_EQ(r.SelLength(), 4);
  r.SetSelStart(0);
  r.SetSelLength(9);
  EXPECT_EQ(r.SelText(), "Buy\r\nSell");
}

TEST(RichTextBox, FormatsSurviveRtfAndFiles) {
  Form f("BrokerWindow");
  auto& r = f.Add<RichTextBox>(nullptr, "RichTextBox1");
  r.SetText("");
  r.SetSelAlignment(2);
  r.SetSelBold(true);
  r.SetSelFontSize(12);
  r.SetSelText("Broker {Instructions} \xC2\xB7 \\");
  r.SetSelBold(false);
  r.SetSelText("\r\n");
  r.SetSelAlignment(0);
  r.SetSelBullet(true);
  r.SetSelColor(RGB(255, 0, 0));
  r.SetSelFontSize(8);
  r.SetSelText("Place a stop at 101.5");
  const std::string rtf = r.TextRTF();
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
  EXPECT_NE(rtf.find("\\qc"), std::string::npos);
  EXPECT_NE(rtf.find("\\red255\\green0\\blue0"), std::string::npos);

  auto& copy = f.Add<RichTextBox>(nullptr, "RichTextBox2");
  copy.SetTextRTF(rtf);
  EXPECT_EQ(copy.Text(), "Broker {Instructions} \xC2\xB7 \\\r\nPlace a stop at 101.5");
  copy.SetSelStart(1);
  EXPECT_TRUE(copy.SelBold());
  EXPECT_EQ(copy.SelAlignment(), 2);
  EXPECT_DOUBLE_EQ(copy.SelFontSize(), 12);
  copy.SetSelStart(30);
  EXPECT_TRUE(copy.SelBullet());
  EXPECT_EQ(copy.SelColor(), RGB(255, 0, 0));
  EXPECT_FALSE(copy.SelBold());

  const auto dir = std::filesystem::temp_directory_path() / ("vantaro_rtf_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "brokertext.rtf").string();
  r.SaveFile(file);
  auto& loaded = f.Add<RichTextBox>(nullptr, "RichTextBox3");
  loaded.LoadFile(file);
  EXPECT_EQ(loaded.Text(), copy.Text());
  try {
    loaded.LoadFile((dir / "missing.rtf").string());
    FAIL();
  } catch (const VbError& e) {
    EXPECT_EQ(e.number(), kErrFileNotFound);
  }
  PrintJob job;
  job.pdfPath = (dir / "broker.pdf").string();
  {
    PrinterSurface p(job);
    r.SelPrint(p);
    p.EndDoc();
  }
  EXPECT_GT(FileLen(job.pdfPath), 500);
  std::filesystem::remove_all(dir);
}

TEST(RichTextBox, PlainTextAndRtfConversions) {
  const std::string text = "Line 1\r\n{braces} and \\ and caf\xC3\xA9";
  const std::string rtf = PlainTextToRtf(text);
  EXPECT_EQ(RtfToPlainText(rtf), text);
  // Damaged input: unbalanced groups and a cut escape end cleanly.
  EXPECT_EQ(RtfToPlainText("{\\rtf1 abc{\\b def"), "abcdef");
  EXPECT_EQ(RtfToPlainText("{\\rtf1 x\\'4"), "x");
  std::string deep = "{\\rtf1 ";
  for (int i = 0; i < 100000; ++i) deep += "{";
  deep += "x";
  EXPECT_NO_THROW(RtfToPlainText(deep));
}

TEST(RichTextBox, LinksAreFieldsWhoseResultIsTheText) {
  Form f("frmHelp");
  auto& r = f.Add<RichTextBox>(nullptr, "rtfPage");
  r.SetTextRTF("{\\rtf1 Go {\\field{\\*\\fldinst{HYPERLINK \"next page.html\"}}{\\fldrslt{\\b on}}} now "
               "{\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}}");
  EXPECT_EQ(r.Text(), "Go on now 3");
  const std::string rtf = r.TextRTF();
  EXPECT_NE(rtf.find("HYPERLINK \"next page.html\""), std::string::npos) << rtf;
  EXPECT_EQ(rtf.find("PAGE"), std::string::npos) << rtf;  // other fields keep only their text
  auto& copy = f.Add<RichTextBox>(nullptr, "rtfCopy");
  copy.SetTextRTF(rtf);
  EXPECT_EQ(copy.Text(), "Go on now 3");
  EXPECT_EQ(copy.TextRTF(), rtf);
  EXPECT_EQ(RtfToPlainText(rtf), "Go on now 3");
}

namespace {
// A left click where the window system puts it: on the deepest widget under the point.
QWidget* ClickAt(QWidget* w, QPoint p) {
  static ulong stamp = 1000000;
  QWidget* hit = w->childAt(p);
  if (!hit) return nullptr;
  const QPointF local = hit->mapFrom(w, p);
  const QPointF global = hit->mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  press.setTimestamp(++stamp);
  QCoreApplication::sendEvent(hit, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  release.setTimestamp(++stamp);
  QCoreApplication::sendEvent(hit, &release);
  return hit;
}

// The Open window's list as these tests want it: two columns under a fixed header row.
Grid& SecurityList(Form& f) {
  auto& g = f.Add<Grid>(nullptr, "Grid1");
  g.Move(0, 0, 4500, 1500);
  g.SetFixedCols(0);
  g.SetFixedRows(1);
  g.SetCols(2);
  g.SetRows(1);
  g.SetTextMatrix(0, 0, "Security");
  return g;
}
}  // namespace

// While a load runs the grid is disabled; the security being loaded is the highlighted
// (light grey) row, and its text must not fade into that grey.
// Each cell shows the colour written last, whether by its row, by a range over it or by the
// fixed styling, and a sort carries every row's colours with it.
TEST(Grid, CellColoursFollowTheLastWriterAndMoveWithTheirRows) {
  Form f("LoadWindow");
  auto& g = f.Add<Grid>(nullptr, "Grid1");
  g.SetCols(4);
  g.SetRows(1);
  for (const char* r : {"\tb\t1", "\ta\t2", "\tc\t3"}) g.AddItem(r);
  const OleColor fixed = g.CellBackColorAt(0, 1), plain = g.CellBackColorAt(1, 1);
  const OleColor red = RGB(200, 0, 0), blue = RGB(0, 0, 200);
  EXPECT_EQ(g.CellBackColorAt(1, 0), fixed);  // the fixed column
  g.SetRowBackColor(1, red);
  g.SetRow(1);
  g.SetCol(2);
  g.SetCellBackColor(blue);  // one cell over its row's colour
  EXPECT_EQ(g.CellBackColorAt(1, 0), fixed);
  EXPECT_EQ(g.CellBackColorAt(1, 1), red);
  EXPECT_EQ(g.CellBackColorAt(1, 2), blue);
  g.SetRow(2);
  g.SetCol(3);
  g.SetCellBackColor(blue);
  g.SetRowBackColor(2, red);  // the row's colour over the cell's
  EXPECT_EQ(g.CellBackColorAt(2, 3), red);
  g.SetCol(2);
  g.Sort(Grid::flexSortNumericDescending);  // rows 3, 2, 1
  EXPECT_EQ(g.TextMatrix(3, 1), "b");
  EXPECT_EQ(g.CellBackColorAt(3, 2), blue);
  EXPECT_EQ(g.CellBackColorAt(3, 1), red);
  EXPECT_EQ(g.CellBackColorAt(2, 3), red);
  EXPECT_EQ(g.CellBackColorAt(1, 1), plain);
  g.SetFixedRows(3);  // rows made fixed take the fixed colour again
  EXPECT_EQ(g.CellBackColorAt(2, 3), fixed);
  EXPECT_EQ(g.CellBackColorAt(3, 2), blue);
  g.Clear();
  EXPECT_EQ(g.TextMatrix(3, 1), "");
  EXPECT_EQ(g.CellBackColorAt(3, 2), blue);  // emptying keeps the colours
}

TEST(Grid, AHighlightedRowStaysReadableWhileTheGridIsDisabled) {
  Form f("LoadWindow");
  auto& g = SecurityList(f);
  g.AddItem("Dunmore Steel\tD");
  g.AddItem("Arcadia Motors\tD");
  g.SetSelectionMode(Grid::flexSelectionByRow);
  g.SetRow(1);
  g.SetRowSel(1);
  g.SetCellBackColor(RGB(192, 192, 192));
  f.Show();
  auto* t = static_cast<QTableView*>(g.impl().widget.data());
  for (bool enabled : {true, false}) {
    g.SetEnabled(enabled);
    QApplication::processEvents();
    const QImage shot = t->viewport()->grab().toImage();
    for (int row : {1, 2}) {
      const QRect cell = t->visualRect(t->model()->index(row, 0));
      int dark = 0;
      for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
          if (qGray(shot.pixel(x, y)) < 130) ++dark;
      EXPECT_GT(dark, 20) << "row " << row << (enabled ? " enabled" : " disabled");
    }
  }
}

// Scrolled down, the grid still shows its fixed row at the top: a click there is a click on
// the header band, a click just below it picks the first row seen, and a row made current
// under the header is brought out below it.
TEST(Grid, FixedRowStaysAtTheTopWhileTheRowsScroll) {
  Form f("LoadWindow");
  auto& g = SecurityList(f);
  for (int i = 1; i <= 40; ++i) g.AddItem("Row " + std::to_string(i) + "\tx");
  std::vector<double> downs;
  g.onMouseDown = [&](const MouseArgs& a) { downs.push_back(a.y); };
  int selChanges = 0;
  g.onSelChange = [&] { ++selChanges; };
  f.Show();
  QApplication::processEvents();
  auto* t = static_cast<QTableView*>(g.impl().widget.data());
  t->verticalScrollBar()->setValue(t->verticalScrollBar()->maximum());
  QApplication::processEvents();
  ASSERT_GT(g.TopRow(), 2);

  const QPoint top = t->viewport()->geometry().topLeft() + QPoint(10, 4);
  QWidget* hit = t->childAt(top);
  ASSERT_NE(hit, nullptr);
  auto* view = qobject_cast<QAbstractItemView*>(hit->parentWidget());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->indexAt(hit->mapFrom(t, top)).data().toString(), "Security");
  ClickAt(t, top);
  EXPECT_EQ(selChanges, 0);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_LT(downs[0], 200);  // in the header band at the grid's top

  const int first = g.TopRow();
  // The first pixel row below the header band (the row there may show only in part).
  ClickAt(t, t->viewport()->geometry().topLeft() + QPoint(10, t->rowHeight(0)));
  EXPECT_EQ(selChanges, 1);
  EXPECT_EQ(g.Row(), first);
  EXPECT_EQ(g.TextMatrix(g.Row(), 0), "Row " + std::to_string(first));

  g.SetRow(first - 1);
  EXPECT_GE(t->rowViewportPosition(first - 1), t->rowHeight(0));
  EXPECT_EQ(g.TopRow(), first - 1);
  g.SetTopRow(5);
  EXPECT_EQ(g.TopRow(), 5);
}

// Making a cell far to the right current, as the batch runs do with the selection column,
// leaves the columns where they were; the row still comes into sight.
TEST(Grid, CurrentCellKeepsTheColumnsInPlace) {
  Form f("LoadWindow");
  auto& g = f.Add<Grid>(nullptr, "Grid1");
  g.Move(0, 0, 3000, 1500);
  g.SetFixedCols(0);
  g.SetFixedRows(1);
  g.SetCols(14);
  g.SetRows(40);
  for (int c = 0; c < 14; ++c) g.SetColWidth(c, 1500);
  f.Show();
  QApplication::processEvents();
  auto* t = static_cast<QTableView*>(g.impl().widget.data());
  ASSERT_GT(t->horizontalScrollBar()->maximum(), 0);
  g.SetRow(35);
  g.SetCol(13);
  EXPECT_EQ(t->horizontalScrollBar()->value(), 0);
  EXPECT_GE(g.TopRow() + 3, 35);
  // A run that moves the current cell while the window is hidden (the summary hides the Open
  // window) finds the columns where they were when the window is shown again.
  f.Hide();
  QApplication::processEvents();
  g.SetRow(2);
  g.SetCol(13);
  f.Show();
  QApplication::processEvents();
  EXPECT_EQ(t->horizontalScrollBar()->value(), 0);
}

TEST(Grid, MouseAndKeysReachTheGridsEvents) {
  Form f("LoadWindow");
  auto& g = f.Add<Grid>(nullptr, "Grid1");
  g.Move(0, 0, 3000, 3000);
  g.SetCols(3);
  g.SetRows(5);
  std::vector<std::string> seen;
  g.onMouseDown = [&](const MouseArgs& a) { seen.push_back("down " + std::to_string(a.button)); };
  g.onMouseUp = [&](const MouseArgs&) { seen.push_back("up"); };
  g.onClick = [&] { seen.push_back("click"); };
  g.onDblClick = [&] { seen.push_back("dbl"); };
  g.onKeyDown = [&](int& k, int) { seen.push_back("key " + std::to_string(k)); };
  int formDowns = 0;
  f.onMouseDown = [&](const MouseArgs&) { ++formDowns; };
  g.SendMouseDown(vbRightButton, 0, 300, 300);
  g.SendKey(vbKeyDown);
  EXPECT_EQ(seen, (std::vector<std::string>{"down 2", "key 40"}));
  EXPECT_EQ(formDowns, 0);
}
