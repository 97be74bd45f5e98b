#include "platform/more_controls.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTableView>
#include <QTableWidget>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "common/vb.h"
#include "common/vb_error.h"
#include "platform/qt_bridge.h"
#include "platform/control_events_p.h"
#include "platform/widgets_p.h"

namespace vantaro {

namespace {
template <typename W>
W* WidgetOf(const Control& c) {
  return static_cast<W*>(c.impl().widget.data());
}
constexpr int kErrBadRow = 30009;
constexpr int kErrBadCol = 30010;
constexpr int kErrLastRow = 30015;
const QColor kFixedBack(212, 208, 200);
}  // namespace

// ---- Grid ----

namespace {
// The fixed rows stay at the top of the grid while the other rows scroll under them: a second
// view of the same cells, as tall as the fixed rows and never scrolled down, lies over the top
// of the grid's viewport.
class FrozenRows : public QObject {
 public:
  explicit FrozenRows(QTableWidget* t) : QObject(t), t_(t), view_(new QTableView(t)) {
    setObjectName("FrozenRows");
    view_->setModel(t->model());
    view_->horizontalHeader()->hide();
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setDefaultSectionSize(t->verticalHeader()->defaultSectionSize());
    view_->setFrameShape(QFrame::NoFrame);
    view_->setFocusPolicy(Qt::NoFocus);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setAutoScroll(false);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setHorizontalScrollMode(t->horizontalScrollMode());
    view_->hide();
    connect(t->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int) { SyncColumn(c); });
    connect(t->verticalHeader(), &QHeaderView::sectionResized, this, [this](int r, int, int h) {
      view_->setRowHeight(r, h);
      Place();
    });
    connect(t->horizontalScrollBar(), &QScrollBar::valueChanged, view_->horizontalScrollBar(), &QScrollBar::setValue);
    connect(t->model(), &QAbstractItemModel::rowsInserted, this, [this] { Place(); });
    connect(t->model(), &QAbstractItemModel::rowsRemoved, this, [this] { Place(); });
    t->viewport()->installEventFilter(this);
    view_->viewport()->installEventFilter(this);
    gridViewport_ = t->viewport();
    ownViewport_ = view_->viewport();
  }
  QWidget* Viewport() const { return view_->viewport(); }
  void SetCount(int n) {
    count_ = n;
    Place();
  }
  void SyncColumns() {
    for (int c = 0; c < t_->columnCount(); ++c) SyncColumn(c);
    view_->horizontalScrollBar()->setValue(t_->horizontalScrollBar()->value());
  }
  // Height in pixels that the fixed rows cover at the top of the viewport.
  int Height() const {
    int h = 0;
    for (int r = 0; r < count_ && r < t_->rowCount(); ++r) h += t_->rowHeight(r);
    return h;
  }
  // A row of the scrolling part that lies under the fixed rows is brought out below them.
  void Reveal(int row) {
    const int h = Height();
    QScrollBar* bar = t_->verticalScrollBar();
    if (row < count_ || row >= t_->rowCount()) return;
    while (bar->value() > bar->minimum() && t_->rowViewportPosition(row) < h) {
      const int before = bar->value();
      bar->setValue(before - (t_->verticalScrollMode() == QAbstractItemView::ScrollPerItem ? 1 : h));
      if (bar->value() == before) break;
    }
  }
  // The viewports are compared as kept at the start: while the grid is destroyed its viewport
  // still has events, and the grid is no scroll area any more by then.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Resize && o == gridViewport_) Place();
    // The wheel over the fixed rows scrolls the grid, not the fixed rows.
    if (e->type() == QEvent::Wheel && o == ownViewport_) {
      QCoreApplication::sendEvent(t_->viewport(), e);
      return true;
    }
    return false;
  }

 private:
  void SyncColumn(int c) {
    const bool hidden = t_->isColumnHidden(c);
    view_->setColumnHidden(c, hidden);
    if (!hidden) view_->setColumnWidth(c, t_->columnWidth(c));
  }
  void Place() {
    const int h = Height();
    const QRect vp = t_->viewport()->geometry();
    view_->setGeometry(vp.x(), vp.y(), vp.width(), std::min(h, vp.height()));
    view_->setVisible(h > 0);
    view_->raise();
  }
  QTableWidget* t_;
  QTableView* view_;
  const QObject* gridViewport_ = nullptr;
  const QObject* ownViewport_ = nullptr;
  int count_ = 0;
};

FrozenRows* FrozenOf(QTableWidget* t) { return t->findChild<FrozenRows*>("FrozenRows", Qt::FindDirectChildrenOnly); }
}  // namespace

Grid::Grid(Control* container, std::string name, int index) : Control(container, std::move(name), index) {
  auto* t = new QTableWidget(2, 2);
  t->horizontalHeader()->hide();
  t->verticalHeader()->hide();
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionMode(QAbstractItemView::NoSelection);
  t->verticalHeader()->setDefaultSectionSize(QFontMetrics(t->font()).height() + 4);
  // The grid is disabled while a load runs: its greyed text stays readable on the light grey
  // of the highlighted rows.
  QPalette greyed = t->palette();
  greyed.setColor(QPalette::Disabled, QPalette::Text, QColor(112, 112, 112));
  t->setPalette(greyed);
  auto* frozen = new FrozenRows(t);
  QObject::connect(t, &QTableWidget::cellPressed, [this](int r, int c) {
    const bool extend = QApplication::keyboardModifiers() & Qt::ShiftModifier;
    if (r < fixedRows_ || c < fixedCols_) return;
    if (!extend) {
      row_ = r;
      col_ = c;
    }
    rowSel_ = r;
    colSel_ = c;
    ShowSelection();
    if (!extend && onRowColChange) Handle(*this, "RowColChange", [&] { onRowColChange(); });
    if (onSelChange) Handle(*this, "SelChange", [&] { onSelChange(); });
  });
  AttachWidget(t);
  BridgeWidget(this, t->viewport());
  // Presses on the fixed rows reach the grid's events as presses at the top of the grid.
  BridgeWidget(this, frozen->Viewport());
  SetRows(2);
  SetCols(2);
  frozen->SetCount(fixedRows_);
}

int Grid::Rows() const { return WidgetOf<QTableWidget>(*this)->rowCount(); }
int Grid::Cols() const { return WidgetOf<QTableWidget>(*this)->columnCount(); }

namespace {
QTableWidgetItem* Cell(QTableWidget* t, int r, int c) {
  QTableWidgetItem* it = t->item(r, c);
  if (!it) {
    it = new QTableWidgetItem();
    t->setItem(r, c, it);
  }
  return it;
}
void StyleFixed(QTableWidget* t, int fixedRows, int fixedCols) {
  for (int r = 0; r < t->rowCount(); ++r)
    for (int c = 0; c < t->columnCount(); ++c)
      if (r < fixedRows || c < fixedCols) Cell(t, r, c)->setBackground(kFixedBack);
}
}  // namespace

void Grid::SetRows(int n) {
  if (n < fixedRows_ || n > 2000000) RaiseError(kErrBadRow, "Invalid Row value");
  auto* t = WidgetOf<QTableWidget>(*this);
  t->setRowCount(n);
  StyleFixed(t, fixedRows_, fixedCols_);
  row_ = std::min(row_, std::max(n - 1, 0));
  rowSel_ = std::min(rowSel_, std::max(n - 1, 0));
}
void Grid::SetCols(int n) {
  if (n < fixedCols_ || n > 5000) RaiseError(kErrBadCol, "Invalid Col value");
  auto* t = WidgetOf<QTableWidget>(*this);
  t->setColumnCount(n);
  StyleFixed(t, fixedRows_, fixedCols_);
  FrozenOf(t)->SyncColumns();
  col_ = std::min(col_, std::max(n - 1, 0));
  colSel_ = std::min(colSel_, std::max(n - 1, 0));
}
void Grid::SetFixedRows(int n) {
  if (n < 0 || n > Rows()) RaiseError(kErrBadRow, "Invalid Row value");
  fixedRows_ = n;
  auto* t = WidgetOf<QTableWidget>(*this);
  StyleFixed(t, fixedRows_, fixedCols_);
  FrozenOf(t)->SetCount(n);
}
void Grid::SetFixedCols(int n) {
  if (n < 0 || n > Cols()) RaiseError(kErrBadCol, "Invalid Col value");
  fixedCols_ = n;
  StyleFixed(WidgetOf<QTableWidget>(*this), fixedRows_, fixedCols_);
}

void Grid::CheckCell(int row, int col) const {
  if (row < 0 || row >= Rows() || col < 0 || col >= Cols()) RaiseError(kErrSubscript);
}
std::string Grid::TextMatrix(int row, int col) const {
  CheckCell(row, col);
  const QTableWidgetItem* it = WidgetOf<QTableWidget>(*this)->item(row, col);
  return it ? FromQ(it->text()) : std::string();
}
void Grid::SetTextMatrix(int row, int col, const std::string& text) {
  CheckCell(row, col);
  Cell(WidgetOf<QTableWidget>(*this), row, col)->setText(ToQ(text));
}

void Grid::SetRow(int r) {
  if (r < 0 || r >= Rows()) RaiseError(kErrBadRow, "Invalid Row value");
  row_ = rowSel_ = r;
  ShowSelection();
}
void Grid::SetCol(int c) {
  if (c < 0 || c >= Cols()) RaiseError(kErrBadCol, "Invalid Col value");
  col_ = colSel_ = c;
  ShowSelection();
}
void Grid::SetRowSel(int r) {
  if (r < 0 || r >= Rows()) RaiseError(kErrBadRow, "Invalid Row value");
  rowSel_ = r;
  ShowSelection();
}
void Grid::SetColSel(int c) {
  if (c < 0 || c >= Cols()) RaiseError(kErrBadCol, "Invalid Col value");
  colSel_ = c;
  ShowSelection();
}

void Grid::ShowSelection() {
  auto* t = WidgetOf<QTableWidget>(*this);
  // A new current cell brings its row into sight, but the columns stay where the user left
  // them: the program writes into cells far to the right without the grid jumping there.
  QScrollBar* across = t->horizontalScrollBar();
  const int left = across->value();
  if (row_ < Rows() && col_ < Cols()) t->setCurrentCell(row_, col_, QItemSelectionModel::NoUpdate);
  across->setValue(left);
  FrozenOf(t)->Reveal(rowSel_);
}

void Grid::AddItem(const std::string& tabText, int row) {
  auto* t = WidgetOf<QTableWidget>(*this);
  if (row < -1 || row > Rows()) RaiseError(kErrBadRow, "Invalid Row value");
  const int at = row < 0 ? Rows() : row;
  t->insertRow(at);
  std::vector<std::string> cells;
  std::string cur;
  for (char ch : tabText) {
    if (ch == '\t') {
      cells.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(ch);
    }
  }
  cells.push_back(cur);
  for (int c = 0; c < Cols(); ++c) {
    QTableWidgetItem* it = Cell(t, at, c);
    if (c < static_cast<int>(cells.size())) it->setText(ToQ(cells[static_cast<size_t>(c)]));
    if (at < fixedRows_ || c < fixedCols_) it->setBackground(kFixedBack);
  }
}

void Grid::RemoveItem(int row) {
  if (row < 0 || row >= Rows()) RaiseError(kErrBadRow, "Invalid Row value");
  if (Rows() - fixedRows_ <= 1 && row >= fixedRows_) RaiseError(kErrLastRow, "Cannot remove last non-fixed row");
  WidgetOf<QTableWidget>(*this)->removeRow(row);
  if (row_ >= Rows()) row_ = Rows() - 1;
  if (rowSel_ >= Rows()) rowSel_ = Rows() - 1;
}

void Grid::Clear() {
  auto* t = WidgetOf<QTableWidget>(*this);
  for (int r = 0; r < Rows(); ++r)
    for (int c = 0; c < Cols(); ++c)
      if (QTableWidgetItem* it = t->item(r, c)) it->setText(QString());
}

void Grid::SetCellBackColor(OleColor color) {
  auto* t = WidgetOf<QTableWidget>(*this);
  const int r1 = std::min(row_, rowSel_), r2 = std::max(row_, rowSel_);
  const int c1 = selectionMode_ == flexSelectionByRow ? fixedCols_ : std::min(col_, colSel_);
  const int c2 = selectionMode_ == flexSelectionByRow ? Cols() - 1 : std::max(col_, colSel_);
  for (int r = r1; r <= r2; ++r)
    for (int c = c1; c <= c2; ++c) Cell(t, r, c)->setBackground(ToQColor(color));
}

void Grid::SetRowBackColor(int row, OleColor color) {
  if (row < 0 || row >= Rows()) RaiseError(kErrBadRow, "Invalid Row value");
  auto* t = WidgetOf<QTableWidget>(*this);
  for (int c = fixedCols_; c < Cols(); ++c) Cell(t, row, c)->setBackground(ToQColor(color));
}

OleColor Grid::CellBackColorAt(int row, int col) const {
  CheckCell(row, col);
  const QTableWidgetItem* it = WidgetOf<QTableWidget>(*this)->item(row, col);
  if (!it || it->background().style() == Qt::NoBrush) return ResolveColor(vbWindowBackground);
  return FromQColor(it->background().color());
}

void Grid::SetColWidth(int col, double twips) {
  if (col < 0 || col >= Cols()) RaiseError(kErrBadCol, "Invalid Col value");
  auto* t = WidgetOf<QTableWidget>(*this);
  if (twips <= 0) t->setColumnHidden(col, true);
  else {
    t->setColumnHidden(col, false);
    t->setColumnWidth(col, static_cast<int>(std::lround(twips / kTwipsPerPixel)));
  }
}
double Grid::ColWidth(int col) const {
  if (col < 0 || col >= Cols()) RaiseError(kErrBadCol, "Invalid Col value");
  auto* t = WidgetOf<QTableWidget>(*this);
  return t->isColumnHidden(col) ? 0 : t->columnWidth(col) * double(kTwipsPerPixel);
}

void Grid::Sort(int order) {
  if (order < flexSortNumericAscending || order > flexSortStringNoCaseDescending) RaiseError(kErrInvalidCall);
  auto* t = WidgetOf<QTableWidget>(*this);
  struct RowData {
    std::vector<QString> text;
    std::vector<QBrush> back;
  };
  std::vector<RowData> rows;
  for (int r = fixedRows_; r < Rows(); ++r) {
    RowData d;
    for (int c = 0; c < Cols(); ++c) {
      const QTableWidgetItem* it = t->item(r, c);
      d.text.push_back(it ? it->text() : QString());
      d.back.push_back(it ? it->background() : QBrush());
    }
    rows.push_back(std::move(d));
  }
  const size_t key = static_cast<size_t>(col_);
  const bool numeric = order <= flexSortNumericDescending;
  const bool descending = order == flexSortNumericDescending || order == flexSortStringNoCaseDescending;
  std::stable_sort(rows.begin(), rows.end(), [&](const RowData& a, const RowData& b) {
    int cmp;
    if (numeric) {
      const double x = Val(FromQ(a.text[key])), y = Val(FromQ(b.text[key]));
      cmp = x < y ? -1 : x > y ? 1 : 0;
    } else {
      cmp = a.text[key].compare(b.text[key], Qt::CaseInsensitive);
    }
    return descending ? cmp > 0 : cmp < 0;
  });
  for (size_t i = 0; i < rows.size(); ++i)
    for (int c = 0; c < Cols(); ++c) {
      QTableWidgetItem* it = Cell(t, fixedRows_ + static_cast<int>(i), c);
      it->setText(rows[i].text[static_cast<size_t>(c)]);
      it->setBackground(rows[i].back[static_cast<size_t>(c)]);
    }
}

int Grid::TopRow() const {
  auto* t = WidgetOf<QTableWidget>(*this);
  // The first row seen below the fixed rows.
  const int r = t->rowAt(FrozenOf(t)->Height());
  return r < 0 ? fixedRows_ : std::max(r, fixedRows_);
}
void Grid::SetTopRow(int r) {
  auto* t = WidgetOf<QTableWidget>(*this);
  if (r < 0 || r >= Rows()) RaiseError(kErrBadRow, "Invalid Row value");
  // The row goes just below the fixed rows, which cover the first places of the viewport.
  const int under = std::max(r - fixedRows_, 0);
  t->scrollToItem(Cell(t, under, 0), QAbstractItemView::PositionAtTop);
}

// ---- TabControl ----

TabControl::TabControl(Control* container, std::string name, int index, int tabs)
    : Control(container, std::move(name), index) {
  auto* t = new QTabWidget();
  QObject::connect(t, &QTabWidget::currentChanged, [this](int) {
    impl().host = WidgetOf<QTabWidget>(*this)->currentWidget();
    if (onClick) Handle(*this, "Click", [&] { onClick(); });
  });
  AttachWidget(t);
  SetTabs(std::max(tabs, 1));
  impl().host = t->widget(0);
}
int TabControl::Tabs() const { return WidgetOf<QTabWidget>(*this)->count(); }
void TabControl::SetTabs(int n) {
  if (n < 1 || n > 100) RaiseError(kErrInvalidProperty);
  auto* t = WidgetOf<QTabWidget>(*this);
  const QSignalBlocker block(t);
  while (t->count() < n) t->addTab(new QWidget(), QString("Tab %1").arg(t->count()));
  while (t->count() > n) delete t->widget(t->count() - 1);
  impl().host = t->currentWidget();
}
int TabControl::Tab() const { return WidgetOf<QTabWidget>(*this)->currentIndex(); }
void TabControl::SetTab(int tab) {
  if (tab < 0 || tab >= Tabs()) RaiseError(kErrInvalidProperty);
  WidgetOf<QTabWidget>(*this)->setCurrentIndex(tab);
}
std::string TabControl::TabCaption(int tab) const {
  if (tab < 0 || tab >= Tabs()) RaiseError(kErrInvalidProperty);
  return FromQ(WidgetOf<QTabWidget>(*this)->tabText(tab));
}
void TabControl::SetTabCaption(int tab, const std::string& caption) {
  if (tab < 0 || tab >= Tabs()) RaiseError(kErrInvalidProperty);
  WidgetOf<QTabWidget>(*this)->setTabText(tab, ToQ(caption));
}
void TabControl::SetTabEnabled(int tab, bool on) {
  if (tab < 0 || tab >= Tabs()) RaiseError(kErrInvalidProperty);
  WidgetOf<QTabWidget>(*this)->setTabEnabled(tab, on);
}
bool TabControl::TabsCut() const {
  const QTabBar* bar = WidgetOf<QTabWidget>(*this)->tabBar();
  for (const auto* arrow : bar->findChildren<QToolButton*>())
    if (arrow->isVisible()) return true;
  for (int i = 0; i < bar->count(); ++i)
    if (!bar->rect().contains(bar->tabRect(i))) return true;
  return false;
}
double TabControl::TabRowWidth() const {
  const auto* t = WidgetOf<QTabWidget>(*this);
  // The row stands inside the pane's frame on both sides.
  const int frame = t->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, t);
  return (t->tabBar()->sizeHint().width() + 2 * frame + 2) * double(kTwipsPerPixel);
}
void TabControl::Place(Control& c, int tab) {
  if (tab < 0 || tab >= Tabs()) RaiseError(kErrInvalidProperty);
  QWidget* w = c.impl().widget;
  if (!w) return;
  const QRect g = w->geometry();
  w->setParent(WidgetOf<QTabWidget>(*this)->widget(tab));
  w->setGeometry(g);
  w->show();
}

// ---- UpDown ----

UpDown::UpDown(Control* container, std::string name, int index) : Control(container, std::move(name), index) {
  auto* s = new QSpinBox();
  s->setRange(0, 10);
  QObject::connect(s, &QSpinBox::valueChanged, [this](int) {
    if (onChange) Handle(*this, "Change", [&] { onChange(); });
  });
  AttachWidget(s);
}
int UpDown::Value() const { return WidgetOf<QSpinBox>(*this)->value(); }
void UpDown::SetValue(int v) { WidgetOf<QSpinBox>(*this)->setValue(v); }
int UpDown::Min() const { return WidgetOf<QSpinBox>(*this)->minimum(); }
int UpDown::Max() const { return WidgetOf<QSpinBox>(*this)->maximum(); }
void UpDown::SetMin(int v) { WidgetOf<QSpinBox>(*this)->setMinimum(v); }
void UpDown::SetMax(int v) { WidgetOf<QSpinBox>(*this)->setMaximum(v); }
void UpDown::SetIncrement(int v) {
  if (v <= 0) RaiseError(kErrInvalidProperty);
  WidgetOf<QSpinBox>(*this)->setSingleStep(v);
}
void UpDown::SetWrap(bool on) { WidgetOf<QSpinBox>(*this)->setWrapping(on); }
void UpDown::StepUp() { WidgetOf<QSpinBox>(*this)->stepUp(); }
void UpDown::StepDown() { WidgetOf<QSpinBox>(*this)->stepDown(); }

// ---- Calendar ----

namespace {
QDate ToQDate(double date) {
  const int y = vantaro::Year(date), m = vantaro::Month(date), d = vantaro::Day(date);
  return QDate(y, m, d);
}
}  // namespace

namespace {

// The day names in the header as wide as the columns allow: the short names where they fit
// in this platform's font, else single letters (never names cut to "...").
class DayNamesFit : public QObject {
 public:
  explicit DayNamesFit(QCalendarWidget* c) : QObject(c), c_(c) { c->installEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == c_ && (e->type() == QEvent::Resize || e->type() == QEvent::FontChange || e->type() == QEvent::Show)) Fit();
    return false;
  }
  void Fit() {
    const QFontMetrics fm(c_->font());
    int widest = 0;
    for (int d = 1; d <= 7; ++d) widest = std::max(widest, fm.horizontalAdvance(c_->locale().dayName(d, QLocale::ShortFormat)));
    const int columns = c_->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 7 : 8;
    // A cell keeps a few pixels of margin on each side of its text.
    const int room = (c_->width() - 4) / columns - 2 * fm.averageCharWidth();
    const auto format = widest <= room ? QCalendarWidget::ShortDayNames : QCalendarWidget::SingleLetterDayNames;
    if (c_->horizontalHeaderFormat() != format) c_->setHorizontalHeaderFormat(format);
  }

 private:
  QCalendarWidget* c_;
};

}  // namespace

Calendar::Calendar(Control* container, std::string name, int index) : Control(container, std::move(name), index) {
  auto* c = new QCalendarWidget();
  c->setGridVisible(true);
  // No week-number column: with it the seven days overflow the control's width and Sunday is cut off.
  c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  new DayNamesFit(c);
  QObject::connect(c, &QCalendarWidget::selectionChanged, [this] {
    if (onAfterUpdate) Handle(*this, "AfterUpdate", [&] { onAfterUpdate(); });
  });
  QObject::connect(c, &QCalendarWidget::clicked, [this](QDate) {
    if (onClick) Handle(*this, "Click", [&] { onClick(); });
  });
  AttachWidget(c);
}
double Calendar::Value() const {
  const QDate d = WidgetOf<QCalendarWidget>(*this)->selectedDate();
  return DateSerial(d.year(), d.month(), d.day());
}
void Calendar::SetValue(double date) {
  if (!IsValidDateValue(date) || vantaro::Year(date) < 1753) RaiseError(kErrInvalidProperty);
  auto* c = WidgetOf<QCalendarWidget>(*this);
  c->setSelectedDate(ToQDate(date));
}
int Calendar::Year() const { return WidgetOf<QCalendarWidget>(*this)->selectedDate().year(); }
int Calendar::Month() const { return WidgetOf<QCalendarWidget>(*this)->selectedDate().month(); }
int Calendar::Day() const { return WidgetOf<QCalendarWidget>(*this)->selectedDate().day(); }

}  // namespace vantaro
