/*
 * Puts classic form controls on top of Qt widgets: a constructor makes the Qt widget, connects the
 * signals that stand for events and passes it to AttachWidget, and later calls fetch that widget
 * again and translate text, colours, sizes and indexes. A signal leads to a lambda that tests the
 * event's function and runs it through Handle. The picture box adds two images, one persistent and
 * one for the screen: drawing marks the screen's copy stale or goes straight to it, SyncScreen
 * brings it up to date, and the widget's paint event shows the result.
 */
#include "platform/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTimer>
#include <QElapsedTimer>
#include <cmath>

#include "common/vb_error.h"
#include "platform/qt_bridge.h"
#include "platform/control_events_p.h"
#include "platform/widgets_p.h"

namespace vantaro {

// Turns a size in points into whole pixels at 96 per inch, rounding to nearest: 8.25 points give
// 11 pixels, 10 points give 13.33 and so 13. The lower bound of 1 keeps a zero or negative size
// from reaching ToQFont.
QFont MakeFont(const std::string& name, double size, bool bold, bool italic) {
  FontState fs;
  fs.name = name;
  // A name without an alias is used as the family itself.
  if (auto a = FontAlias(name, FontFamilyInstalled)) fs.family = a->family;
  else fs.family = name;
  fs.bold = bold;
  fs.italic = italic;
  QFont f = ToQFont(fs, std::max(1, static_cast<int>(std::floor(size * 96.0 / 72.0 + 0.5))));
  f.setStyleStrategy(QFont::PreferDefault);
  return f;
}

namespace {
// The cast is unchecked and the pointer is not tested for null: W must be the class, or a base of
// it, that this control's constructor attached.
template <typename W>
W* WidgetOf(const Control& c) {
  return static_cast<W*>(c.impl().widget.data());
}
}  // namespace

// ---- PictureBox ----

class PictureWidget : public QFrame {
 public:
  // The widget owns neither the box nor the two images. It keeps their addresses, so they must
  // stay in place for as long as it lives.
  PictureWidget(PictureBox* owner, QImage* screen, QImage* image) : owner_(owner), screen_(screen), image_(image) {
    setFrameStyle(QFrame::NoFrame);
    // Tells Qt not to erase the background before a paint event, because paintEvent draws the
    // image over the content area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends mouse moves only while a button is held down.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
  }

 protected:
  // Shows one of the two images at the inner corner of the frame. While the screen's copy is stale
  // the persistent image is drawn directly, which saves a full copy for each repaint during
  // AutoRedraw drawing.
  void paintEvent(QPaintEvent* e) override {
    QFrame::paintEvent(e);
    QPainter p(this);
    // The screen's copy of a persistent image drawn since is made only when read.
    if (owner_->ScreenIsImage()) {
      p.drawImage(contentsRect().topLeft(), *image_);
      return;
    }
    owner_->SyncScreen();
    p.drawImage(contentsRect().topLeft(), *screen_);
  }
  void resizeEvent(QResizeEvent* e) override {
    QFrame::resizeEvent(e);
    // The drawing surface is as large as the area inside the frame, not as the widget.
    owner_->WidgetResized(contentsRect().width(), contentsRect().height());
  }

 private:
  PictureBox* owner_;
  QImage *screen_, *image_;
};

// Drawing into the persistent image shows on screen at most this often: a long drawing
// that yields every few steps would otherwise copy and repaint the whole image each time.
constexpr int kScreenIntervalMs = 40;

// The picture box's on-screen side. The widget holds the address of the screen image in here, so
// the box must outlive the widget.
struct PictureBox::Box {
  QImage screen;
  PictureWidget* widget = nullptr;
  // Set by a drawing made with AutoRedraw on and reset when DevClear wipes the persistent image.
  // It tells a clear without AutoRedraw whether there are kept drawings to spare.
  bool persistentUsed = false;
  // The screen's next showing of new drawings, and the time since the last one.
  QTimer showTimer;
  QElapsedTimer sinceShown;

  // Asks for a repaint now, or when the interval since the last one has passed.
  void ShowDrawing() {
    // A showing that is already due will include this drawing too, so many drawings in a row lead
    // to one repaint.
    if (showTimer.isActive()) return;
    // Before the first showing there is no elapsed time to read, so the interval counts as passed
    // and the first drawing shows without delay.
    const qint64 since = sinceShown.isValid() ? sinceShown.elapsed() : kScreenIntervalMs;
    if (since >= kScreenIntervalMs) {
      widget->update();
      sinceShown.start();
    } else {
      // Waits for the rest of the interval: 15 ms after the last showing the timer runs for 25 ms.
      showTimer.start(static_cast<int>(kScreenIntervalMs - since));
    }
  }
};

PictureBox::PictureBox(Control* container, std::string name, int index)
    : Control(container, std::move(name), index), RasterSurface(0, 0), box_(std::make_unique<Box>()) {
  box_->widget = new PictureWidget(this, &box_->screen, &RasterSurface::impl().image);
  box_->showTimer.setSingleShot(true);
  // The widget is the connection's context object, so Qt drops the connection when the widget is
  // destroyed and the lambda cannot reach it afterwards.
  QObject::connect(&box_->showTimer, &QTimer::timeout, box_->widget, [b = box_.get()] {
    b->widget->update();
    b->sinceShown.start();
  });
  box_->screen = RasterSurface::impl().image;
  // AutoRedraw starts off, so drawing goes to the screen image. SetAutoRedraw moves this pointer
  // whenever the mode changes.
  RasterSurface::impl().target = &box_->screen;
  AttachWidget(box_->widget);
  SetScaleMode(vbTwips);
}

PictureBox::~PictureBox() {
  // The widget goes while the box is whole: none of its events may reach a half-gone box.
  delete Control::impl().widget.data();
  // The target may still point into box_, which is destroyed before the RasterSurface base.
  // Pointing it at the surface's own image leaves no dangling pointer for the base's teardown.
  RasterSurface::impl().target = &RasterSurface::impl().image;
}

// Makes the delayed copy of the persistent image, and does nothing when the screen is already
// current. The copy has its own pixels, so direct drawings on the screen leave the persistent
// image untouched.
void PictureBox::SyncScreen() {
  if (!screenStale_) return;
  screenStale_ = false;
  box_->screen = RasterSurface::impl().image.copy();
}

void PictureBox::SetAutoRedraw(bool on) {
  if (on == autoRedraw_) return;
  autoRedraw_ = on;
  // Direct drawing is about to go onto the screen image, so that must first hold what AutoRedraw
  // drew. The other way round nothing is copied, and the direct drawings stay until the screen is
  // next renewed.
  if (!on) SyncScreen();
  RasterSurface::impl().target = on ? &RasterSurface::impl().image : &box_->screen;
}

void PictureBox::SetBorderStyle(int style) {
  if (style == 1) {
    box_->widget->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    box_->widget->setLineWidth(2);
  } else {
    box_->widget->setFrameStyle(QFrame::NoFrame);
  }
  const int fw = box_->widget->frameWidth();
  // Moves the origin inside the frame. With the sunken border the frame is 2 pixels wide, so the
  // origin becomes (2, 2) and a widget 100 pixels wide leaves 96 for drawing.
  Control::impl().origin = QPoint(fw, fw);
  WidgetResized(-1, -1);
}

// Brings both images to the widget's inner size and then raises the events. A negative width or
// height means the caller does not know the size, and it is read from the widget.
void PictureBox::WidgetResized(int w, int h) {
  if (w < 0 || h < 0) {
    const QRect r = box_->widget->contentsRect();
    w = r.width();
    h = r.height();
  }
  QImage& persistent = RasterSurface::impl().image;
  // An unchanged size ends here without events, so calling this again after Qt has already
  // delivered the resize does no harm.
  if (w == persistent.width() && h == persistent.height()) return;
  SyncScreen();
  Resize(w, h);
  // The on-screen layer is lost with the old size: the screen shows the persistent image.
  box_->screen = persistent.copy();
  screenStale_ = false;
  box_->widget->update();
  if (onResize) Handle(*this, "Resize", [&] { onResize(); });
  // Resize comes before Paint, so the Paint handler can use what the Resize handler set up. The
  // inPaint_ flag keeps a Paint handler that resizes or refreshes the box from starting Paint
  // again inside itself.
  if (!autoRedraw_ && onPaint && !inPaint_) {
    inPaint_ = true;
    ++paintCount_;
    Handle(*this, "Paint", [&] { onPaint(); });
    inPaint_ = false;
  }
}

// Prepares for a drawing according to its target. With AutoRedraw the screen is only marked stale
// and shown at a limited rate; otherwise the screen must be current before it is drawn on, and a
// repaint is requested at once.
void PictureBox::BeforeDraw() {
  if (autoRedraw_) {
    box_->persistentUsed = true;
    screenStale_ = true;
    box_->ShowDrawing();
  } else {
    SyncScreen();
    box_->widget->update();
  }
}

void PictureBox::DevClear(OleColor rgb) {
  QImage& persistent = RasterSurface::impl().image;
  // Without AutoRedraw the persistent image takes the new colour only if no AutoRedraw drawing has
  // been made since it was last wiped. If there is one, it is kept, and the clear removes just the
  // direct drawings above it.
  if (autoRedraw_ || !box_->persistentUsed) {
    persistent.fill(ToQColor(rgb));
    // The background picture belongs to the cleared state, so it is drawn again over the fill.
    if (!picture_.empty()) {
      QPainter p(&persistent);
      p.drawImage(0, 0, ToQImage(picture_));
    }
    box_->persistentUsed = false;
  }
  // Without AutoRedraw the screen returns to what the persistent image holds; with it the
  // drawing that follows goes there too, and the screen takes it when it is shown.
  if (autoRedraw_) {
    screenStale_ = true;
  } else {
    box_->screen = persistent.copy();
    screenStale_ = false;
  }
  box_->widget->update();
}

void PictureBox::SetPicture(const Picture& pic) {
  picture_ = pic;
  if (AutoSize && !pic.empty()) {
    const int fw = box_->widget->frameWidth();
    // The frame lies outside the picture: with a 2 pixel frame, a picture of 100 by 80 needs a
    // widget of 104 by 84.
    box_->widget->resize(pic.width + 2 * fw, pic.height + 2 * fw);
    // Qt holds back the resize event of a hidden widget until it is shown, but the persistent
    // image needs its new size now, before the picture is drawn into it.
    WidgetResized(-1, -1);
  }
  QImage& persistent = RasterSurface::impl().image;
  {
    // The painter lives in its own block so that it has finished with the image before the copy
    // below is taken.
    QPainter p(&persistent);
    if (!pic.empty()) p.drawImage(0, 0, ToQImage(pic));
  }
  box_->screen = persistent.copy();
  screenStale_ = false;
  box_->widget->update();
}

Picture PictureBox::Image() const { return FromQImage(RasterSurface::impl().image); }
Picture PictureBox::ScreenImage() const {
  // Reading the screen may first require the delayed copy. That changes the cached image but not
  // what the box shows, hence the cast in a const method.
  const_cast<PictureBox*>(this)->SyncScreen();
  return FromQImage(box_->screen);
}

void PictureBox::Refresh() {
  // What was drawn straight to the screen is gone; without AutoRedraw the program repaints.
  box_->screen = RasterSurface::impl().image.copy();
  screenStale_ = false;
  // Unlike update(), repaint() paints before it returns, so the restored image is on screen before
  // a Paint handler starts drawing over it.
  box_->widget->repaint();
  if (!autoRedraw_ && onPaint && !inPaint_) {
    inPaint_ = true;
    ++paintCount_;
    Handle(*this, "Paint", [&] { onPaint(); });
    inPaint_ = false;
  }
}

// ---- ImageBox ----

ImageBox::ImageBox(Control* container, std::string name, int index) : Control(container, std::move(name), index) {
  AttachWidget(new QLabel());
}
void ImageBox::SetPicture(const Picture& pic) {
  picture_ = pic;
  auto* l = WidgetOf<QLabel>(*this);
  l->setPixmap(QPixmap::fromImage(ToQImage(pic)));
  // Without Stretch the control takes the picture's size; with it the control keeps its own size
  // and Qt scales the pixmap. An empty picture leaves the size alone.
  if (!stretch_ && !pic.empty()) l->resize(pic.width, pic.height);
}
// Switching Stretch off does not resize the control; the next SetPicture with a picture does.
void ImageBox::SetStretch(bool on) {
  stretch_ = on;
  WidgetOf<QLabel>(*this)->setScaledContents(on);
}

// ---- CommandButton ----

CommandButton::CommandButton(Control* container, std::string name, int index)
    : Control(container, std::move(name), index) {
  auto* b = new QPushButton();
  // In a QDialog Qt makes push buttons auto-default, and Enter would then press whichever has the
  // focus. With this off, SetDefault alone decides.
  b->setAutoDefault(false);
  QObject::connect(b, &QPushButton::clicked, [this] {
    if (onClick) Handle(*this, "Click", [&] { onClick(); });
  });
  AttachWidget(b);
}
std::string CommandButton::Caption() const { return FromQ(WidgetOf<QPushButton>(*this)->text()); }
void CommandButton::SetCaption(const std::string& c) { WidgetOf<QPushButton>(*this)->setText(ToQ(c)); }
double CommandButton::CaptionWidth() const {
  // The size hint is in pixels and covers the caption, the font and the style's frame. It does not
  // depend on the button's present width.
  return WidgetOf<QPushButton>(*this)->sizeHint().width() * double(kTwipsPerPixel);
}
void CommandButton::SetDefault(bool on) { WidgetOf<QPushButton>(*this)->setDefault(on); }
void CommandButton::SetCancel(bool on) {
  auto* b = WidgetOf<QPushButton>(*this);
  // Escape is bound as the button's shortcut, and an empty key sequence takes it away again. Qt
  // keeps one shortcut per button, so this replaces whatever it had.
  b->setShortcut(on ? QKeySequence(Qt::Key_Escape) : QKeySequence());
}
// click() emits the same signal as a mouse press, so onClick runs through the constructor's
// lambda. A disabled button stays silent.
void CommandButton::Press() {
  if (Enabled()) WidgetOf<QPushButton>(*this)->click();
}

// ---- Label ----

Label::Label(Control* container, std::string name, int index) : Control(container, std::move(name), index) {
  auto* l = new QLabel();
  // Qt would otherwise guess the format, and a caption that looks like markup would be shown as
  // rich text instead of as written.
  l->setTextFormat(Qt::PlainText);
  AttachWidget(l);
}
std::string Label::Caption() const { return FromQ(WidgetOf<QLabel>(*this)->text()); }
void Label::SetCaption(const std::string& c) { WidgetOf<QLabel>(*this)->setText(ToQ(c)); }
// Values other than 1 and 2 align left. The text stays at the top in each case, where Qt's default
// would centre it vertically.
void Label::SetAlignment(int a) {
  WidgetOf<QLabel>(*this)->setAlignment((a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft) |
                                        Qt::AlignTop);
}
void Label::SetForeColor(OleColor c) {
  auto* l = WidgetOf<QLabel>(*this);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, ToQColor(c));
  l->setPalette(p);
}
// The colour is stored in the palette but becomes visible only once SetBackStyle(1) lets the label
// fill its background. The two calls may come in either order.
void Label::SetBackColor(OleColor c) {
  auto* l = WidgetOf<QLabel>(*this);
  QPalette p = l->palette();
  p.setColor(QPalette::Window, ToQColor(c));
  l->setPalette(p);
}
void Label::SetBackStyle(int style) { WidgetOf<QLabel>(*this)->setAutoFillBackground(style == 1); }
void Label::SetFont(const std::string& name, double size, bool bold, bool italic) {
  WidgetOf<QLabel>(*this)->setFont(MakeFont(name, size, bold, italic));
}
void Label::SetWordWrap(bool on) { WidgetOf<QLabel>(*this)->setWordWrap(on); }

// ---- TextBox ----

TextBox::TextBox(Control* container, std::string name, int index, bool multiLine)
    : Control(container, std::move(name), index) {
  // The choice of widget is fixed here for the control's life. Later methods find out which one it
  // is through Line, and use Multi when Line gives null.
  if (multiLine) {
    auto* t = new QPlainTextEdit();
    QObject::connect(t, &QPlainTextEdit::textChanged, [this] {
      if (onChange) Handle(*this, "Change", [&] { onChange(); });
    });
    AttachWidget(t);
    // The text area of a QPlainTextEdit is a child widget, the viewport, which receives the mouse
    // events itself. It is therefore bridged in addition to the outer widget.
    BridgeWidget(this, t->viewport());
  } else {
    auto* t = new QLineEdit();
    QObject::connect(t, &QLineEdit::textChanged, [this] {
      if (onChange) Handle(*this, "Change", [&] { onChange(); });
    });
    AttachWidget(t);
  }
}
namespace {
// These casts check the type, unlike WidgetOf, and give null for the other kind of text box.
QLineEdit* Line(const Control& c) { return qobject_cast<QLineEdit*>(c.impl().widget.data()); }
QPlainTextEdit* Multi(const Control& c) { return qobject_cast<QPlainTextEdit*>(c.impl().widget.data()); }
}  // namespace
std::string TextBox::Text() const {
  if (auto* l = Line(*this)) return FromQ(l->text());
  QString s = Multi(*this)->toPlainText();
  s.replace("\n", "\r\n");  // the classic text box separates lines with CR LF
  return FromQ(s);
}
void TextBox::SetText(const std::string& text) {
  if (auto* l = Line(*this)) {
    const QString q = ToQ(text);
    // Setting the same text again would still move the cursor and drop the selection, so it is
    // skipped.
    if (l->text() == q) return;
    l->setText(q);
  } else {
    QString q = ToQ(text);
    // Undoes the line ending change that Text makes, so text read from the box can be put back
    // without gaining line breaks.
    q.replace("\r\n", "\n");
    Multi(*this)->setPlainText(q);
  }
}
bool TextBox::Locked() const {
  if (auto* l = Line(*this)) return l->isReadOnly();
  return Multi(*this)->isReadOnly();
}
void TextBox::SetLocked(bool on) {
  if (auto* l = Line(*this)) l->setReadOnly(on);
  else Multi(*this)->setReadOnly(on);
}
void TextBox::SetMaxLength(int n) {
  // Zero or less means no limit of its own, for which QLineEdit's usual maximum of 32767 is set.
  if (auto* l = Line(*this)) l->setMaxLength(n <= 0 ? 32767 : n);
}
void TextBox::SetPasswordChar(const std::string& c) {
  if (auto* l = Line(*this)) l->setEchoMode(c.empty() ? QLineEdit::Normal : QLineEdit::Password);
}
int TextBox::SelStart() const {
  // QLineEdit reports -1 as the selection start when nothing is selected, so the cursor position
  // stands in for it.
  if (auto* l = Line(*this)) return l->hasSelectedText() ? l->selectionStart() : l->cursorPosition();
  return Multi(*this)->textCursor().selectionStart();
}
// Positions outside the text are pulled to its ends: 10 in a text of 4 characters becomes 4.
// Moving the cursor also drops the selection, so the start must be set before the length.
void TextBox::SetSelStart(int n) {
  if (auto* l = Line(*this)) {
    l->setCursorPosition(std::clamp(n, 0, static_cast<int>(l->text().size())));
  } else {
    QTextCursor c = Multi(*this)->textCursor();
    c.setPosition(std::clamp(n, 0, static_cast<int>(Multi(*this)->toPlainText().size())));
    Multi(*this)->setTextCursor(c);
  }
}
int TextBox::SelLength() const {
  if (auto* l = Line(*this)) return static_cast<int>(l->selectedText().size());
  const QTextCursor c = Multi(*this)->textCursor();
  return c.selectionEnd() - c.selectionStart();
}
void TextBox::SetSelLength(int n) {
  const int start = SelStart();
  if (auto* l = Line(*this)) {
    l->setSelection(start, std::max(0, n));
  } else {
    // The first setPosition places both anchor and cursor at the start, and the second moves only
    // the cursor. The end is limited to the text: start 3 with length 10 in a text of 5 characters
    // selects up to 5.
    QTextCursor c = Multi(*this)->textCursor();
    c.setPosition(start);
    c.setPosition(std::min(start + std::max(0, n), static_cast<int>(Multi(*this)->toPlainText().size())),
                  QTextCursor::KeepAnchor);
    Multi(*this)->setTextCursor(c);
  }
}
std::string TextBox::SelText() const {
  if (auto* l = Line(*this)) return FromQ(l->selectedText());
  return FromQ(Multi(*this)->textCursor().selectedText());
}
void TextBox::SetFont(const std::string& name, double size, bool bold, bool italic) {
  Control::impl().widget->setFont(MakeFont(name, size, bold, italic));
}

// ---- CheckBox ----

CheckBox::CheckBox(Control* container, std::string name, int index) : Control(container, std::move(name), index) {
  auto* b = new QCheckBox();
  // Qt emits this for user and program changes alike, but not when the state stays the same, so
  // setting the current value again raises no Click.
  QObject::connect(b, &QCheckBox::stateChanged, [this](int) {
    if (onClick) Handle(*this, "Click", [&] { onClick(); });
  });
  AttachWidget(b);
}
std::string CheckBox::Caption() const { return FromQ(WidgetOf<QCheckBox>(*this)->text()); }
void CheckBox::SetCaption(const std::string& c) { WidgetOf<QCheckBox>(*this)->setText(ToQ(c)); }
int CheckBox::Value() const {
  switch (WidgetOf<QCheckBox>(*this)->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
  }
}
void CheckBox::SetValue(int v) {
  if (v < 0 || v > 2) RaiseError(kErrInvalidProperty);
  auto* b = WidgetOf<QCheckBox>(*this);
  if (v == 2) b->setTristate(true);
  b->setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

// ---- OptionButton ----

OptionButton::OptionButton(Control* container, std::string name, int index)
    : Control(container, std::move(name), index) {
  auto* b = new QRadioButton();
  QObject::connect(b, &QRadioButton::toggled, [this](bool on) {
    // Choosing another button makes Qt emit toggled twice, with false for the old one and true for
    // the new one. Testing on gives one Click, from the button that was chosen.
    if (on && onClick) Handle(*this, "Click", [&] { onClick(); });
  });
  AttachWidget(b);
}
std::string OptionButton::Caption() const { return FromQ(WidgetOf<QRadioButton>(*this)->text()); }
void OptionButton::SetCaption(const std::string& c) { WidgetOf<QRadioButton>(*this)->setText(ToQ(c)); }
bool OptionButton::Value() const { return WidgetOf<QRadioButton>(*this)->isChecked(); }
void OptionButton::SetValue(bool on) {
  auto* b = WidgetOf<QRadioButton>(*this);
  if (on) {
    b->setChecked(true);
  } else {
    // An option button is cleared on its own only outside its group's exclusivity.
    b->setAutoExclusive(false);
    b->setChecked(false);
    // Qt refuses to uncheck the chosen button of an exclusive group, so exclusivity is lifted for
    // that step. It must be restored, or choosing this button later would not clear its
    // neighbours.
    b->setAutoExclusive(true);
  }
}

// ---- Frame ----

Frame::Frame(Control* container, std::string name, int index) : Control(container, std::move(name), index) {
  AttachWidget(new QGroupBox());
}
std::string Frame::Caption() const { return FromQ(WidgetOf<QGroupBox>(*this)->title()); }
void Frame::SetCaption(const std::string& c) { WidgetOf<QGroupBox>(*this)->setTitle(ToQ(c)); }
void Frame::SetCaptionStyle(const std::string& fontName, double size, bool bold, OleColor color) {
  // A style sheet's font reaches the box's own title only, not the controls it holds.
  const QFont f = MakeFont(fontName, size, bold, false);
  // The colour goes into the style sheet as a fixed value, so a later change of the system colours
  // shows only after another call.
  const QColor c = ToQColor(ResolveColor(color));
  auto* box = WidgetOf<QGroupBox>(*this);
  box->setStyleSheet(QString("QGroupBox { font-family: \"%1\"; font-size: %2px; font-weight: %3; }"
                             " QGroupBox::title { color: %4; }")
                         .arg(f.family())
                         .arg(f.pixelSize())
                         .arg(bold ? "bold" : "normal")
                         .arg(c.name()));
}

// ---- ComboBox ----

namespace {
// Accepts 0 to count - 1, so an empty list refuses every index, -1 included. The caller passes the
// error number because removing and reading report different ones.
void CheckListIndex(int at, int count, int err) {
  if (at < 0 || at >= count) RaiseError(err);
}
}  // namespace

ComboBox::ComboBox(Control* container, std::string name, int index, int style)
    : Control(container, std::move(name), index) {
  auto* c = new QComboBox();
  c->setEditable(style == 0);
  // Without this Qt adds typed text to an editable combo's list when Enter is pressed.
  c->setInsertPolicy(QComboBox::NoInsert);
  QObject::connect(c, &QComboBox::currentIndexChanged, [this](int) {
    if (onClick) Handle(*this, "Click", [&] { onClick(); });
  });
  QObject::connect(c, &QComboBox::editTextChanged, [this](const QString&) {
    if (onChange) Handle(*this, "Change", [&] { onChange(); });
  });
  AttachWidget(c);
}
void ComboBox::AddItem(const std::string& item, int at) {
  auto* c = WidgetOf<QComboBox>(*this);
  // An index equal to the count is allowed and appends, as the default -1 does.
  if (at < -1 || at > c->count()) RaiseError(kErrInvalidCall);
  const QSignalBlocker block(c);  // adding the first item must not raise Click
  const int keep = c->currentIndex();
  c->insertItem(at < 0 ? c->count() : at, ToQ(item));
  // Qt makes the first item added to an empty combo current. If nothing was selected before, that
  // is undone here, still under the signal block, so ListIndex stays -1.
  if (keep < 0) c->setCurrentIndex(-1);
}
void ComboBox::RemoveItem(int at) {
  auto* c = WidgetOf<QComboBox>(*this);
  CheckListIndex(at, c->count(), kErrInvalidCall);
  c->removeItem(at);
}
void ComboBox::Clear() {
  auto* c = WidgetOf<QComboBox>(*this);
  // The current index falls to -1 when the list is emptied, and the block keeps that from raising
  // Click.
  const QSignalBlocker block(c);
  c->clear();
}
int ComboBox::ListCount() const { return WidgetOf<QComboBox>(*this)->count(); }
std::string ComboBox::List(int at) const {
  auto* c = WidgetOf<QComboBox>(*this);
  CheckListIndex(at, c->count(), 381);
  return FromQ(c->itemText(at));
}
int ComboBox::ListIndex() const { return WidgetOf<QComboBox>(*this)->currentIndex(); }
void ComboBox::SetListIndex(int i) {
  auto* c = WidgetOf<QComboBox>(*this);
  if (i < -1 || i >= c->count()) RaiseError(kErrInvalidProperty);
  c->setCurrentIndex(i);
}
std::string ComboBox::Text() const { return FromQ(WidgetOf<QComboBox>(*this)->currentText()); }
void ComboBox::SetText(const std::string& text) {
  auto* c = WidgetOf<QComboBox>(*this);
  if (c->isEditable()) {
    // The typed text need not be in the list. A change reaches onChange through editTextChanged.
    c->setEditText(ToQ(text));
    return;
  }
  // MatchFixedString compares whole texts without regard to case, so "ABC" finds "abc". Of several
  // equal items the first is taken.
  const int at = c->findText(ToQ(text), Qt::MatchFixedString);
  if (at < 0) RaiseError(383);  // "'Text' property is read-only" for a list without that item
  c->setCurrentIndex(at);
}
int ComboBox::ItemData(int at) const {
  auto* c = WidgetOf<QComboBox>(*this);
  CheckListIndex(at, c->count(), 381);
  // An item that was given no number has an invalid variant here, which reads as 0.
  return c->itemData(at).toInt();
}
void ComboBox::SetItemData(int at, int value) {
  auto* c = WidgetOf<QComboBox>(*this);
  CheckListIndex(at, c->count(), 381);
  c->setItemData(at, value);
}

// ---- ListBox ----

ListBox::ListBox(Control* container, std::string name, int index, bool multiSelect)
    : Control(container, std::move(name), index) {
  auto* l = new QListWidget();
  l->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  QObject::connect(l, &QListWidget::currentRowChanged, [this](int) {
    if (onClick) Handle(*this, "Click", [&] { onClick(); });
  });
  AttachWidget(l);
  // As with the multi-line text box, the items are shown in a viewport that gets the mouse events
  // itself.
  BridgeWidget(this, l->viewport());
}
void ListBox::AddItem(const std::string& item, int at) {
  auto* l = WidgetOf<QListWidget>(*this);
  if (at < -1 || at > l->count()) RaiseError(kErrInvalidCall);
  l->insertItem(at < 0 ? l->count() : at, ToQ(item));
}
void ListBox::RemoveItem(int at) {
  auto* l = WidgetOf<QListWidget>(*this);
  CheckListIndex(at, l->count(), kErrInvalidCall);
  // takeItem hands ownership to the caller, so the item has to be deleted here or it would leak.
  delete l->takeItem(at);
}
void ListBox::Clear() {
  auto* l = WidgetOf<QListWidget>(*this);
  const QSignalBlocker block(l);
  l->clear();
}
int ListBox::ListCount() const { return WidgetOf<QListWidget>(*this)->count(); }
std::string ListBox::List(int at) const {
  auto* l = WidgetOf<QListWidget>(*this);
  CheckListIndex(at, l->count(), 381);
  return FromQ(l->item(at)->text());
}
int ListBox::ListIndex() const { return WidgetOf<QListWidget>(*this)->currentRow(); }
void ListBox::SetListIndex(int i) {
  auto* l = WidgetOf<QListWidget>(*this);
  if (i < -1 || i >= l->count()) RaiseError(kErrInvalidProperty);
  l->setCurrentRow(i);
}
bool ListBox::Selected(int at) const {
  auto* l = WidgetOf<QListWidget>(*this);
  CheckListIndex(at, l->count(), 381);
  return l->item(at)->isSelected();
}
// Changes the item's selection but not the current row, so ListIndex stays as it is and no Click
// follows.
void ListBox::SetSelected(int at, bool on) {
  auto* l = WidgetOf<QListWidget>(*this);
  CheckListIndex(at, l->count(), 381);
  l->item(at)->setSelected(on);
}
std::string ListBox::Text() const {
  auto* l = WidgetOf<QListWidget>(*this);
  return l->currentItem() ? FromQ(l->currentItem()->text()) : "";
}
int ListBox::ItemData(int at) const {
  auto* l = WidgetOf<QListWidget>(*this);
  CheckListIndex(at, l->count(), 381);
  // The number is kept beside the item's text under UserRole and moves with the item when others
  // are inserted or removed. Unset data reads as 0.
  return l->item(at)->data(Qt::UserRole).toInt();
}
void ListBox::SetItemData(int at, int value) {
  auto* l = WidgetOf<QListWidget>(*this);
  CheckListIndex(at, l->count(), 381);
  l->item(at)->setData(Qt::UserRole, value);
}
int ListBox::TopIndex() const {
  auto* l = WidgetOf<QListWidget>(*this);
  // Looks for the item just inside the viewport's top left corner. An empty list has none there
  // and gives 0.
  const QModelIndex i = l->indexAt(QPoint(2, 2));
  return i.isValid() ? i.row() : 0;
}
void ListBox::SetTopIndex(int i) {
  auto* l = WidgetOf<QListWidget>(*this);
  // item() gives null for an index outside the list, so such a request is ignored without an
  // error.
  if (QListWidgetItem* it = l->item(i)) l->scrollToItem(it, QAbstractItemView::PositionAtTop);
}

// ---- StatusBar ----

namespace {
// One row that holds both the simple text and the panels; SetSimple shows one and hides the other.
// The labels are Qt children of this widget and are deleted with it.
class StatusWidget : public QWidget {
 public:
  StatusWidget() {
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(1, 1, 1, 1);
    layout_->setSpacing(2);
    simple_ = new QLabel(this);
    // The text's width is left out of the layout's reckoning, so a long message is cut off instead
    // of widening the window.
    simple_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    simple_->hide();
    layout_->addWidget(simple_, 1);
    setFixedHeight(QFontMetrics(font()).height() + 8);
  }
  QHBoxLayout* layout_;
  QLabel* simple_;
  std::vector<QLabel*> panels;
};
constexpr int kStatusPanelError = 35600;  // "Index out of bounds" of the common controls
}  // namespace

StatusBar::StatusBar(Control* container, std::string name, int index) : Control(container, std::move(name), index) {
  AttachWidget(new StatusWidget());
}
int StatusBar::AddPanel(const std::string& text, double widthTwips, bool spring) {
  auto* s = WidgetOf<StatusWidget>(*this);
  auto* l = new QLabel(ToQ(text), s);
  l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // Counted before the label joins the list, so the first one is Panel1, matching the number
  // AddPanel returns.
  l->setObjectName(QString("Panel%1").arg(s->panels.size() + 1));
  if (spring) {
    // The panel shows what fits of its text: a long text must not widen the window it sits in.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    s->layout_->addWidget(l, 1);
  } else {
    // The fraction of a pixel is dropped, and the minimum of 1 keeps a very small or negative
    // width from hiding the panel.
    l->setFixedWidth(std::max(1, static_cast<int>(widthTwips / kTwipsPerPixel)));
    s->layout_->addWidget(l, 0);
  }
  s->panels.push_back(l);
  return static_cast<int>(s->panels.size());
}
int StatusBar::PanelCount() const { return static_cast<int>(WidgetOf<StatusWidget>(*this)->panels.size()); }
std::string StatusBar::PanelText(int panel) const {
  auto* s = WidgetOf<StatusWidget>(*this);
  // Panels count from 1 while the vector counts from 0: with three panels, 1 to 3 are accepted and
  // read elements 0 to 2.
  if (panel < 1 || panel > static_cast<int>(s->panels.size())) RaiseError(kStatusPanelError, "Index out of bounds");
  return FromQ(s->panels[static_cast<size_t>(panel - 1)]->text());
}
void StatusBar::SetPanelText(int panel, const std::string& text) {
  auto* s = WidgetOf<StatusWidget>(*this);
  if (panel < 1 || panel > static_cast<int>(s->panels.size())) RaiseError(kStatusPanelError, "Index out of bounds");
  s->panels[static_cast<size_t>(panel - 1)]->setText(ToQ(text));
}
void StatusBar::SetPanelWidth(int panel, double widthTwips) {
  auto* s = WidgetOf<StatusWidget>(*this);
  if (panel < 1 || panel > static_cast<int>(s->panels.size())) RaiseError(kStatusPanelError, "Index out of bounds");
  // A fixed width also holds a panel that was added as a spring, which then no longer takes up
  // spare room.
  s->panels[static_cast<size_t>(panel - 1)]->setFixedWidth(std::max(1, static_cast<int>(widthTwips / kTwipsPerPixel)));
}
void StatusBar::SetSimpleText(const std::string& text) { WidgetOf<StatusWidget>(*this)->simple_->setText(ToQ(text)); }
void StatusBar::SetSimple(bool on) {
  auto* s = WidgetOf<StatusWidget>(*this);
  // Both sides keep their texts while hidden, so they can be changed in either mode and appear on
  // the next switch.
  s->simple_->setVisible(on);
  for (auto* p : s->panels) p->setVisible(!on);
}
void StatusBar::Refresh() {
  // Paints before returning, so new text shows even while a long task keeps the event loop
  // waiting.
  if (auto* w = Control::impl().widget.data()) w->repaint();
}

// ---- ProgressBar ----

namespace {
// QProgressBar counts in whole numbers, so the bar has a fixed fine scale and Value is shown as a
// share of it. A Max of 0.5 works as well as one of 5000.
constexpr int kProgressSteps = 10000;
}

ProgressBar::ProgressBar(Control* container, std::string name, int index) : Control(container, std::move(name), index) {
  auto* p = new QProgressBar();
  p->setRange(0, kProgressSteps);
  p->setTextVisible(false);
  AttachWidget(p);
}
void ProgressBar::SetMax(double max) {
  const float m = static_cast<float>(max);
  // Tested after narrowing, so a positive number too small for a float becomes 0 and is refused.
  // Writing the test as not greater than zero also refuses NaN.
  if (!(m > 0) || !std::isfinite(m)) RaiseError(kErrInvalidProperty);
  max_ = m;
  // A lower Max keeps Value inside it.
  if (value_ > max_) value_ = max_;
  // The filled share changes even when Value does not: at 50, raising Max from 100 to 200 moves
  // the bar from 5000 to 2500 steps.
  Show();
}
void ProgressBar::SetValue(double value) {
  const float v = static_cast<float>(value);
  // The narrowed value is compared, so a Value given as the same number as Max passes. For 0.7 the
  // float is slightly below the double, and comparing the double would refuse it.
  if (!(v >= 0) || v > max_) RaiseError(kErrInvalidProperty);
  value_ = v;
  Show();
}
// SetMax lets in only numbers above 0, so the division is defined, and Value never exceeds Max, so
// the result stays within the range. A Value of 25 with Max 200 gives 1250 steps.
void ProgressBar::Show() {
  WidgetOf<QProgressBar>(*this)->setValue(static_cast<int>(std::lround(value_ / max_ * kProgressSteps)));
}

}  // namespace vantaro
