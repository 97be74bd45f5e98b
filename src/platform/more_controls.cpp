#include "platform/more_controls.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTableView>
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
// The cells of a grid, kept compactly: a list of a hundred thousand securities costs a few
// hundred bytes a row, where an item object per cell cost kilobytes.
class CellModel : public QAbstractTableModel {
 public:
  struct Row {
    std::vector<std::string> text;
    uint32_t back = 0;  // kNoBack: the cells take the fixed or the window colour
    std::vector<std::pair<int, uint32_t>> cellBack;  // cells coloured apart from their row
  };
  static constexpr uint32_t kNoBack = 0xFFFFFFFFu;

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols_; }
  QVariant data(const QModelIndex& i, int role) const override {
    if (!i.isValid()) return {};
    if (role == Qt::DisplayRole) return ToQ(Text(i.row(), i.column()));
    if (role == Qt::BackgroundRole) {
      const uint32_t b = Back(i.row(), i.column());
      if (b != kNoBack) return QBrush(QColor::fromRgb(b));
    }
    return {};
  }
  Qt::ItemFlags flags(const QModelIndex&) const override { return Qt::ItemIsEnabled | Qt::ItemIsSelectable; }

  const std::string& Text(int r, int c) const {
    static const std::string kEmpty;
    const auto& t = rows_[static_cast<size_t>(r)].text;
    return static_cast<size_t>(c) < t.size() ? t[static_cast<size_t>(c)] : kEmpty;
  }
  void SetText(int r, int c, std::string text) {
    auto& t = rows_[static_cast<size_t>(r)].text;
    if (static_cast<size_t>(c) >= t.size()) {
      if (text.empty()) return;
      t.resize(static_cast<size_t>(c) + 1);
    }
    if (t[static_cast<size_t>(c)] == text) return;
    t[static_cast<size_t>(c)] = std::move(text);
    emit dataChanged(index(r, c), index(r, c), {Qt::DisplayRole});
  }
  // The colour of a cell, as the last of the fixed styling, the row's and the cell's own set it.
  uint32_t Back(int r, int c) const {
    const Row& row = rows_[static_cast<size_t>(r)];
    for (const auto& [col, b] : row.cellBack)
      if (col == c) return b;
    if (row.back != kNoBack && c >= fixedCols_) return row.back;
    if (r < fixedRows_ || c < fixedCols_) return qRgb(212, 208, 200);
    return kNoBack;
  }
  // Columns from `c1` on take the colour: the row's colour when that covers the rest of the row.
  void SetBack(int r, int c1, int c2, uint32_t b) {
    Row& row = rows_[static_cast<size_t>(r)];
    if (c1 <= fixedCols_ && c2 >= cols_ - 1) {
      row.back = b;
      std::erase_if(row.cellBack, [&](const auto& cb) { return cb.first >= fixedCols_; });
      c2 = fixedCols_ - 1;
    }
    for (int c = c1; c <= c2; ++c) {
      std::erase_if(row.cellBack, [&](const auto& cb) { return cb.first == c; });
      row.cellBack.emplace_back(c, b);
    }
    emit dataChanged(index(r, 0), index(r, std::max(cols_ - 1, 0)), {Qt::BackgroundRole});
  }
  // The fixed cells show the fixed colour again, whatever was set on them before.
  void StyleFixed(int fixedRows, int fixedCols) {
    fixedRows_ = fixedRows;
    fixedCols_ = fixedCols;
    for (size_t r = 0; r < rows_.size(); ++r) {
      Row& row = rows_[r];
      if (static_cast<int>(r) < fixedRows_) {
        row.back = kNoBack;
        row.cellBack.clear();
      } else if (!row.cellBack.empty()) {
        std::erase_if(row.cellBack, [&](const auto& cb) { return cb.first < fixedCols_; });
      }
    }
    if (!rows_.empty() && cols_ > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, cols_ - 1));
  }
  void SetRowCount(int n) {
    const int old = rowCount();
    if (n > old) {
      beginInsertRows({}, old, n - 1);
      rows_.resize(static_cast<size_t>(n));
      endInsertRows();
    } else if (n < old) {
      beginRemoveRows({}, n, old - 1);
      rows_.resize(static_cast<size_t>(n));
      endRemoveRows();
    }
  }
  void SetColumnCount(int n) {
    if (n > cols_) {
      beginInsertColumns({}, cols_, n - 1);
      cols_ = n;
      endInsertColumns();
    } else if (n < cols_) {
      beginRemoveColumns({}, n, cols_ - 1);
      cols_ = n;
      for (Row& row : rows_) {
        if (row.text.size() > static_cast<size_t>(n)) row.text.resize(static_cast<size_t>(n));
        std::erase_if(row.cellBack, [&](const auto& cb) { return cb.first >= n; });
      }
      endRemoveColumns();
    }
  }
  void InsertRow(int at, Row row) {
    beginInsertRows({}, at, at);
    rows_.insert(rows_.begin() + at, std::move(row));
    endInsertRows();
  }
  void RemoveRow(int at) {
    beginRemoveRows({}, at, at);
    rows_.erase(rows_.begin() + at);
    endRemoveRows();
  }
  void ClearText() {
    for (Row& row : rows_) row.text.clear();
    if (!rows_.empty() && cols_ > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, cols_ - 1));
  }
  // Rows from `first` on, in a new order (the indexes of the old rows).
  void Reorder(int first, const std::vector<size_t>& order) {
    emit layoutAboutToBeChanged();
    std::vector<Row> sorted;
    sorted.reserve(order.size());
    for (size_t k : order) sorted.push_back(std::move(rows_[static_cast<size_t>(first) + k]));
    std::move(sorted.begin(), sorted.end(), rows_.begin() + first);
    emit layoutChanged();
  }

 private:
  std::vector<Row> rows_;
  int cols_ = 0, fixedRows_ = 0, fixedCols_ = 0;
};

CellModel* CellsOf(QTableView* t) { return static_cast<CellModel*>(t->model()); }

// The fixed rows stay at the top of the grid while the other rows scroll under them: a second
// view of the same cells, as tall as the fixed rows and never scrolled down, lies over the top
// of the grid's viewport.
class FrozenRows : public QObject {
 public:
  explicit FrozenRows(QTableView* t) : QObject(t), t_(t), view_(new QTableView(t)) {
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
    for (int c = 0; c < t_->model()->columnCount(); ++c) SyncColumn(c);
    view_->horizontalScrollBar()->setValue(t_->horizontalScrollBar()->value());
  }
  // Height in pixels that the fixed rows cover at the top of the viewport.
  int Height() const {
    int h = 0;
    for (int r = 0; r < count_ && r < t_->model()->rowCount(); ++r) h += t_->rowHeight(r);
    return h;
  }
  // A row of the scrolling part that lies under the fixed rows is brought out below them.
  void Reveal(int row) {
    const int h = Height();
    QScrollBar* bar = t_->verticalScrollBar();
    if (row < count_ || row >= t_->model()->rowCount()) return;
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
  QTableView* t_;
  QTableView* view_;
  const QObject* gridViewport_ = nullptr;
  const QObject* ownViewport_ = nullptr;
  int count_ = 0;
};

FrozenRows* FrozenOf(QTableView* t) { return t->findChild<FrozenRows*>("FrozenRows", Qt::FindDirectChildrenOnly); }
}  // namespace

Grid::Grid(Control* container, std::string name, int index) : Control(container, std::move(name), index) {
  auto* t = new QTableView();
  auto* cells = new CellModel();
  cells->setParent(t);
  t->setModel(cells);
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
  QObject::connect(t, &QTableView::pressed, [this](const QModelIndex& i) {
    const int r = i.row(), c = i.column();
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

namespace {
// Rows going or coming move the view's current cell, and the view would scroll across to
// its column (the far right one after a walk of the selection cells): the columns stay.
class ColumnsStay {
 public:
  explicit ColumnsStay(QTableView* t) : t_(t), left_(t->horizontalScrollBar()->value()), auto_(t->hasAutoScroll()) {
    t_->setAutoScroll(false);
  }
  ~ColumnsStay() {
    t_->setAutoScroll(auto_);
    t_->horizontalScrollBar()->setValue(left_);
  }

 private:
  QTableView* t_;
  int left_;
  bool auto_;
};
}  // namespace

int Grid::Rows() const { return WidgetOf<QTableView>(*this)->model()->rowCount(); }
int Grid::Cols() const { return WidgetOf<QTableView>(*this)->model()->columnCount(); }

void Grid::SetRows(int n) {
  if (n < fixedRows_ || n > 2000000) RaiseError(kErrBadRow, "Invalid Row value");
  auto* t = WidgetOf<QTableView>(*this);
  {
    ColumnsStay stay(t);
    CellsOf(t)->SetRowCount(n);
  }
  CellsOf(t)->StyleFixed(fixedRows_, fixedCols_);
  row_ = std::min(row_, std::max(n - 1, 0));
  rowSel_ = std::min(rowSel_, std::max(n - 1, 0));
}
void Grid::SetCols(int n) {
  if (n < fixedCols_ || n > 5000) RaiseError(kErrBadCol, "Invalid Col value");
  auto* t = WidgetOf<QTableView>(*this);
  CellsOf(t)->SetColumnCount(n);
  CellsOf(t)->StyleFixed(fixedRows_, fixedCols_);
  FrozenOf(t)->SyncColumns();
  col_ = std::min(col_, std::max(n - 1, 0));
  colSel_ = std::min(colSel_, std::max(n - 1, 0));
}
void Grid::SetFixedRows(int n) {
  if (n < 0 || n > Rows()) RaiseError(kErrBadRow, "Invalid Row value");
  fixedRows_ = n;
  auto* t = WidgetOf<QTableView>(*this);
  CellsOf(t)->StyleFixed(fixedRows_, fixedCols_);
  FrozenOf(t)->SetCount(n);
}
void Grid::SetFixedCols(int n) {
  if (n < 0 || n > Cols()) RaiseError(kErrBadCol, "Invalid Col value");
  fixedCols_ = n;
  CellsOf(WidgetOf<QTableView>(*this))->StyleFixed(fixedRows_, fixedCols_);
}

void Grid::CheckCell(int row, int col) const {
  if (row < 0 || row >= Rows() || col < 0 || col >= Cols()) RaiseError(kErrSubscript);
}
std::string Grid::TextMatrix(int row, int col) const {
  CheckCell(row, col);
  return CellsOf(WidgetOf<QTableView>(*this))->Text(row, col);
}
void Grid::SetTextMatrix(int row, int col, const std::string& text) {
  CheckCell(row, col);
  CellsOf(WidgetOf<QTableView>(*this))->SetText(row, col, text);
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
  auto* t = WidgetOf<QTableView>(*this);
  // A new current cell brings its row into sight, but the columns stay where the user left
  // them: the program writes into cells far to the right without the grid jumping there.
  QScrollBar* across = t->horizontalScrollBar();
  const int left = across->value();
  if (row_ < Rows() && col_ < Cols()) {
    // The view's own scrolling is kept out: on a hidden grid it would jump to the cell's
    // column when the window is shown again.
    const QModelIndex at = t->model()->index(row_, col_);
    t->setAutoScroll(false);
    t->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    t->setAutoScroll(true);
    if (t->isVisible()) t->scrollTo(at, QAbstractItemView::EnsureVisible);
  }
  across->setValue(left);
  FrozenOf(t)->Reveal(rowSel_);
}

void Grid::AddItem(const std::string& tabText, int row) {
  auto* t = WidgetOf<QTableView>(*this);
  if (row < -1 || row > Rows()) RaiseError(kErrBadRow, "Invalid Row value");
  const int at = row < 0 ? Rows() : row;
  CellModel::Row cells;
  size_t start = 0;
  for (int c = 0; c < Cols(); ++c) {
    const size_t tab = tabText.find('\t', start);
    cells.text.push_back(tabText.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  ColumnsStay stay(t);
  CellsOf(t)->InsertRow(at, std::move(cells));
}

void Grid::RemoveItem(int row) {
  if (row < 0 || row >= Rows()) RaiseError(kErrBadRow, "Invalid Row value");
  if (Rows() - fixedRows_ <= 1 && row >= fixedRows_) RaiseError(kErrLastRow, "Cannot remove last non-fixed row");
  {
    auto* t = WidgetOf<QTableView>(*this);
    ColumnsStay stay(t);
    CellsOf(t)->RemoveRow(row);
  }
  if (row_ >= Rows()) row_ = Rows() - 1;
  if (rowSel_ >= Rows()) rowSel_ = Rows() - 1;
}

void Grid::Clear() { CellsOf(WidgetOf<QTableView>(*this))->ClearText(); }

void Grid::SetCellBackColor(OleColor color) {
  auto* cells = CellsOf(WidgetOf<QTableView>(*this));
  const int r1 = std::min(row_, rowSel_), r2 = std::max(row_, rowSel_);
  const int c1 = selectionMode_ == flexSelectionByRow ? fixedCols_ : std::min(col_, colSel_);
  const int c2 = selectionMode_ == flexSelectionByRow ? Cols() - 1 : std::max(col_, colSel_);
  const uint32_t b = ToQColor(color).rgb();
  for (int r = r1; r <= r2 && r < Rows(); ++r) cells->SetBack(r, c1, c2, b);
}

void Grid::SetRowBackColor(int row, OleColor color) {
  if (row < 0 || row >= Rows()) RaiseError(kErrBadRow, "Invalid Row value");
  CellsOf(WidgetOf<QTableView>(*this))->SetBack(row, fixedCols_, Cols() - 1, ToQColor(color).rgb());
}

OleColor Grid::CellBackColorAt(int row, int col) const {
  CheckCell(row, col);
  const uint32_t b = CellsOf(WidgetOf<QTableView>(*this))->Back(row, col);
  if (b == CellModel::kNoBack) return ResolveColor(vbWindowBackground);
  return FromQColor(QColor::fromRgb(b));
}

void Grid::SetColWidth(int col, double twips) {
  if (col < 0 || col >= Cols()) RaiseError(kErrBadCol, "Invalid Col value");
  auto* t = WidgetOf<QTableView>(*this);
  if (twips <= 0) t->setColumnHidden(col, true);
  else {
    t->setColumnHidden(col, false);
    t->setColumnWidth(col, static_cast<int>(std::lround(twips / kTwipsPerPixel)));
  }
}
double Grid::ColWidth(int col) const {
  if (col < 0 || col >= Cols()) RaiseError(kErrBadCol, "Invalid Col value");
  auto* t = WidgetOf<QTableView>(*this);
  return t->isColumnHidden(col) ? 0 : t->columnWidth(col) * double(kTwipsPerPixel);
}

void Grid::Sort(int order) {
  if (order < flexSortNumericAscending || order > flexSortStringNoCaseDescending) RaiseError(kErrInvalidCall);
  auto* cells = CellsOf(WidgetOf<QTableView>(*this));
  const bool numeric = order <= flexSortNumericDescending;
  const bool descending = order == flexSortNumericDescending || order == flexSortStringNoCaseDescending;
  // The keys of the sort column, made once: each row moves whole, colours and all.
  const int n = std::max(Rows() - fixedRows_, 0);
  std::vector<QString> text;
  std::vector<double> number;
  for (int r = fixedRows_; r < Rows(); ++r) {
    if (numeric) number.push_back(Val(cells->Text(r, col_)));
    else text.push_back(ToQ(cells->Text(r, col_)));
  }
  std::vector<size_t> moved(static_cast<size_t>(n));
  for (size_t i = 0; i < moved.size(); ++i) moved[i] = i;
  std::stable_sort(moved.begin(), moved.end(), [&](size_t a, size_t b) {
    int cmp;
    if (numeric) cmp = number[a] < number[b] ? -1 : number[a] > number[b] ? 1 : 0;
    else cmp = text[a].compare(text[b], Qt::CaseInsensitive);
    return descending ? cmp > 0 : cmp < 0;
  });
  cells->Reorder(fixedRows_, moved);
}

int Grid::TopRow() const {
  auto* t = WidgetOf<QTableView>(*this);
  // The first row seen below the fixed rows.
  const int r = t->rowAt(FrozenOf(t)->Height());
  return r < 0 ? fixedRows_ : std::max(r, fixedRows_);
}
void Grid::SetTopRow(int r) {
  auto* t = WidgetOf<QTableView>(*this);
  if (r < 0 || r >= Rows()) RaiseError(kErrBadRow, "Invalid Row value");
  // The row goes just below the fixed rows, which cover the first places of the viewport.
  const int under = std::max(r - fixedRows_, 0);
  t->scrollTo(t->model()->index(under, 0), QAbstractItemView::PositionAtTop);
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

// Esc while a date is being typed into the calendar ends the typing only: without this the
// window's Esc button (the Open window's "Done") would take the key and close the window.
class TypedDateKeepsEscape : public QObject {
 public:
  explicit TypedDateKeepsEscape(QCalendarWidget* c) : QObject(c), c_(c) {
    c->installEventFilter(this);
    for (QAbstractItemView* v : c->findChildren<QAbstractItemView*>()) v->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::ShortcutOverride || static_cast<QKeyEvent*>(e)->key() != Qt::Key_Escape) return false;
    if (!Typing()) return false;
    e->accept();
    return true;
  }

 private:
  // The typed date shows in a plain frame of the calendar's own while it is being typed.
  bool Typing() const {
    for (QObject* o : c_->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (w && w->metaObject() == &QFrame::staticMetaObject && w->isVisible()) return true;
    }
    return false;
  }
  QCalendarWidget* c_;
};

}  // namespace

Calendar::Calendar(Control* container, std::string name, int index) : Control(container, std::move(name), index) {
  auto* c = new QCalendarWidget();
  c->setGridVisible(true);
  // No week-number column: with it the seven days overflow the control's width and Sunday is cut off.
  c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  new DayNamesFit(c);
  new TypedDateKeepsEscape(c);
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
