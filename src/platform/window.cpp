#include "platform/window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QKeySequence>
#include <QListWidget>
#include <QStyle>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cmath>

#include "common/files.h"
#include "common/services.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "platform/control_events_p.h"
#include "platform/controls.h"
#include "platform/qt_bridge.h"
#include "platform/widgets_p.h"

namespace vantaro {

namespace {

const char* kControlProperty = "vantaroControl";
std::vector<Form*>& FormRegistry() {
  static std::vector<Form*> forms;
  return forms;
}
std::function<void(Form&)>& ModalHook() {
  static std::function<void(Form&)> hook;
  return hook;
}
std::function<void(MenuItem&)>& PopupHook() {
  static std::function<void(MenuItem&)> hook;
  return hook;
}
int g_screenPointer = vbDefault;

// The form that takes input in place of a disabled one: the shown form kept in front of
// it, followed as far as it goes; the form itself when it is enabled or nothing stands in.
Form* InputFormFor(Form* f) {
  for (int depth = 0; f && depth < 8; ++depth) {
    QWidget* w = f->impl().widget;
    if (!w || w->isEnabled()) return f;
    Form* front = nullptr;
    for (Form* g : FormRegistry())
      if (g->KeptAbove() == f && g->impl().widget && g->impl().widget->isVisible()) front = g;
    if (!front) return f;
    f = front;
  }
  return f;
}

// Moves a shown window onto the screen as soon as the window manager's frame is known (the
// frame extents arrive after the window is mapped), then lets the user place it freely.
class OnScreenKeeper : public QObject {
 public:
  explicit OnScreenKeeper(QWidget* w) : QObject(w), w_(w) { w->installEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o != w_) return false;
    if (e->type() == QEvent::Hide) {
      deleteLater();
      return false;
    }
    if (e->type() != QEvent::Paint && e->type() != QEvent::Move && e->type() != QEvent::Resize) return false;
    const QRect frame = w_->frameGeometry();
    if (frame.size() == w_->size()) return false;  // not framed yet
    const QScreen* s = w_->screen();
    if (s) {
      const QRect room = s->availableGeometry();
      int dx = 0, dy = 0;
      if (frame.right() > room.right()) dx = room.right() - frame.right();
      if (frame.left() + dx < room.left()) dx = room.left() - frame.left();
      if (frame.bottom() > room.bottom()) dy = room.bottom() - frame.bottom();
      if (frame.top() + dy < room.top()) dy = room.top() - frame.top();
      if (dx || dy) w_->move(w_->pos() + QPoint(dx, dy));
    }
    w_->removeEventFilter(this);
    deleteLater();
    return false;
  }

 private:
  QWidget* w_;
};

void StayInFrontOf(QWidget* top, QWidget* owner) {
  top->winId();
  owner->winId();
  if (top->windowHandle() && owner->windowHandle()) top->windowHandle()->setTransientParent(owner->windowHandle());
}

// The control being dragged, and the control under it last time.
Control* g_dragSource = nullptr;
Control* g_dragOver = nullptr;

int Round(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// An input event a control has handled: when the toolkit passes it on to the container's
// widgets (the control did not take it), the container must not see it as its own.
// The toolkit passes a copy to each container, so an event is known by its kind, time and
// place (synthetic events get distinct times).
struct EventSeen {
  quint64 time = 0;
  QEvent::Type type = QEvent::None;
  int detail = 0;
  QPointF where;
  static int DetailOf(QInputEvent* e) {
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) return static_cast<QKeyEvent*>(e)->key();
    return 0;
  }
  static QPointF WhereOf(QInputEvent* e) {
    if (auto* m = dynamic_cast<QMouseEvent*>(e)) return QPointF(m->globalPosition().toPoint());
    return {};
  }
  bool Is(QInputEvent* e) const {
    return type == e->type() && time == e->timestamp() && detail == DetailOf(e) && where == WhereOf(e);
  }
  void Set(QInputEvent* e) { *this = {e->timestamp(), e->type(), DetailOf(e), WhereOf(e)}; }
};
// Keys handled lately: a handler may run a modal window (whose Enter and Esc are seen
// meanwhile) before the toolkit hands the same key on to the containers, so one remembered
// key is not enough to know it again.
class KeysSeen {
 public:
  bool Is(QInputEvent* e) const {
    return std::any_of(seen_.begin(), seen_.end(), [e](const EventSeen& s) { return s.Is(e); });
  }
  void Set(QInputEvent* e) {
    seen_[next_].Set(e);
    next_ = (next_ + 1) % seen_.size();
  }

 private:
  std::array<EventSeen, 32> seen_{};
  size_t next_ = 0;
};
KeysSeen g_keySeen;
EventSeen g_mouseSeen;
// Marks a mouse event as handled; false when a control inside has had it already.
bool FirstToSee(QEvent* e) {
  auto* m = static_cast<QInputEvent*>(e);
  if (g_mouseSeen.Is(m)) return false;
  g_mouseSeen.Set(m);
  return true;
}

// Forwards a widget's input to its control's events.
class Bridge : public QObject {
 public:
  Bridge(Control* c, QWidget* w) : QObject(w), c_(c), w_(w) {
    w->setProperty(kControlProperty, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(c)));
    w->installEventFilter(this);
  }
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  MouseArgs Args(QMouseEvent* m, int buttons) const {
    const QPoint origin = c_->impl().origin;
    return {buttons, ShiftOf(m->modifiers()), c_->PixelToOwnX(m->position().x() - origin.x()),
            c_->PixelToOwnY(m->position().y() - origin.y())};
  }
  void DragMove(QMouseEvent* m);
  void DragDrop(QMouseEvent* m);
  Control* c_;
  QWidget* w_;
};

// A key goes to the form first when the form previews keys, then to the control itself
// unless the form's handler cleared the key (0). `key` is the handler's first argument.
template <class Handler, class... Rest>
void KeyToFormThenControl(Control& c, Handler Control::*handler, const char* event, int& key, Rest... rest) {
  Form& form = c.GetForm();
  if (form.KeyPreview && &form != &c && form.*handler) Handle(form, event, [&] { (form.*handler)(key, rest...); });
  if (key != 0 && c.*handler) Handle(c, event, [&] { (c.*handler)(key, rest...); });
}

Form* FormOfTop(QWidget* w) {
  Control* c = ControlOf(w);
  return dynamic_cast<Form*>(c);
}

bool Bridge::eventFilter(QObject* o, QEvent* e) {
  if (o != w_) return false;
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (!FirstToSee(e)) return false;
      if (c_->DragMode == 1 && m->button() == Qt::LeftButton) {
        c_->Drag(vbBeginDrag);
        return true;
      }
      if (c_->onMouseDown) Handle(*c_, "MouseDown", [&] { c_->onMouseDown(Args(m, ButtonOf(m->button()))); });
      return false;
    }
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (!FirstToSee(e)) return false;
      if (g_dragSource == c_) {
        DragMove(m);
        return true;
      }
      if (c_->onMouseMove) Handle(*c_, "MouseMove", [&] { c_->onMouseMove(Args(m, ButtonsOf(m->buttons()))); });
      return false;
    }
    case QEvent::MouseButtonRelease: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (!FirstToSee(e)) return false;
      if (g_dragSource == c_) {
        DragDrop(m);
        return true;
      }
      // The mouse-up handler may close the window: the release point and kind are read first.
      QPointer<QWidget> w = w_;
      const bool inside = w && !qobject_cast<QAbstractButton*>(w.data()) && m->button() == Qt::LeftButton &&
                          w->rect().contains(m->position().toPoint());
      if (c_->onMouseUp) Handle(*c_, "MouseUp", [&] { c_->onMouseUp(Args(m, ButtonOf(m->button()))); });
      // Buttons raise Click themselves; other controls on a release inside them.
      if (inside && w && c_->onClick) Handle(*c_, "Click", [&] { c_->onClick(); });
      return false;
    }
    case QEvent::MouseButtonDblClick: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (!FirstToSee(e)) return false;
      if (c_->onMouseDown) Handle(*c_, "MouseDown", [&] { c_->onMouseDown(Args(m, ButtonOf(m->button()))); });
      if (c_->onDblClick) Handle(*c_, "DblClick", [&] { c_->onDblClick(); });
      return false;
    }
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(e);
      if (g_keySeen.Is(k)) return false;
      g_keySeen.Set(k);
      const int pressed = VirtualKeyOf(k->key(), k->modifiers());
      int code = pressed;
      const int shift = ShiftOf(k->modifiers());
      KeyToFormThenControl(*c_, &Control::onKeyDown, "KeyDown", code, shift);
      if (code == 0) return true;
      // A handler that changed the key code has the control act on the new key in its place
      // (the list's "+" becomes Down); the character of the key pressed still comes.
      const bool swapped = code != pressed;
      if (swapped) {
        QKeyEvent other(QEvent::KeyPress, QtKeyOf(code), k->modifiers() & ~Qt::KeypadModifier, QString());
        other.setTimestamp(k->timestamp());
        g_keySeen.Set(&other);
        QCoreApplication::sendEvent(w_, &other);
      }
      const QString text = k->text();
      if (!text.isEmpty() && text[0].unicode() < 256 && (text[0].unicode() >= 32 || text[0].unicode() == 8 ||
                                                          text[0].unicode() == 13 || text[0].unicode() == 27)) {
        int ascii = text[0].unicode();
        KeyToFormThenControl(*c_, &Control::onKeyPress, "KeyPress", ascii);
        if (ascii == 0) return true;
      }
      return swapped;
    }
    case QEvent::KeyRelease: {
      auto* k = static_cast<QKeyEvent*>(e);
      if (g_keySeen.Is(k)) return false;
      g_keySeen.Set(k);
      int code = VirtualKeyOf(k->key(), k->modifiers());
      const int shift = ShiftOf(k->modifiers());
      KeyToFormThenControl(*c_, &Control::onKeyUp, "KeyUp", code, shift);
      return code == 0;
    }
    case QEvent::FocusIn:
      if (c_->onGotFocus) Handle(*c_, "GotFocus", [&] { c_->onGotFocus(); });
      return false;
    case QEvent::FocusOut:
      if (c_->onLostFocus) Handle(*c_, "LostFocus", [&] { c_->onLostFocus(); });
      return false;
    case QEvent::Resize:
      if (!dynamic_cast<PictureBox*>(c_) && !dynamic_cast<Form*>(c_) && c_->onResize)
        Handle(*c_, "Resize", [&] { c_->onResize(); });
      return false;
    default: return false;
  }
}

void Bridge::DragMove(QMouseEvent* m) {
  Control* target = ControlOf(QApplication::widgetAt(m->globalPosition().toPoint()));
  if (target != g_dragOver) {
    if (g_dragOver && g_dragOver->onDragOver)
      Handle(*g_dragOver, "DragOver", [&] { g_dragOver->onDragOver(*c_, 0, 0, vbLeave); });
    g_dragOver = target;
    if (target && target->onDragOver) Handle(*target, "DragOver", [&] { target->onDragOver(*c_, 0, 0, vbEnter); });
  }
  if (target && target->onDragOver && target->impl().widget) {
    const QPointF p = target->impl().widget->mapFromGlobal(m->globalPosition());
    Handle(*target, "DragOver",
           [&] { target->onDragOver(*c_, target->PixelToOwnX(p.x()), target->PixelToOwnY(p.y()), vbOver); });
  }
}

void Bridge::DragDrop(QMouseEvent* m) {
  Control* target = ControlOf(QApplication::widgetAt(m->globalPosition().toPoint()));
  Control* source = c_;
  g_dragSource = nullptr;
  g_dragOver = nullptr;
  QApplication::restoreOverrideCursor();
  if (target && target->onDragDrop && target->impl().widget) {
    const QPointF p = target->impl().widget->mapFromGlobal(m->globalPosition());
    Handle(*target, "DragDrop",
           [&] { target->onDragDrop(*source, target->PixelToOwnX(p.x()), target->PixelToOwnY(p.y())); });
  }
}

// Enter that no control of the window took presses the focused command button, else the
// window's default one, as on the classic forms.
bool PressDefaultButton(QWidget* top, const QKeyEvent* k) {
  if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
  if (k->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) return false;
  QPushButton* target = qobject_cast<QPushButton*>(QApplication::focusWidget());
  if (target && !top->isAncestorOf(target)) target = nullptr;
  if (!target)
    for (QPushButton* b : top->findChildren<QPushButton*>())
      if (b->isDefault() && b->isVisibleTo(top) && b->isEnabled()) {
        target = b;
        break;
      }
  if (!target) return false;
  target->click();
  return true;
}

// Makes a document the frame's active one. A disabled frame (the Open window in front) has its
// area refuse that; the document still counts as the active one and the area is told again
// when the frame is enabled.
void ActivateSubWindow(Control::Impl& frame, QMdiSubWindow* sub) {
  QMdiArea* area = frame.area;
  if (!area || !sub) return;
  area->setActiveSubWindow(sub);
  frame.pendingActive = sub->isEnabled() && area->activeSubWindow() == sub ? nullptr : sub;
}
void ActivatePending(Control::Impl& frame) {
  QMdiSubWindow* sub = frame.pendingActive;
  if (!sub || !frame.area || !frame.area->subWindowList().contains(sub)) {
    frame.pendingActive = nullptr;
    return;
  }
  ActivateSubWindow(frame, sub);
}
// Disabling the frame took the keyboard focus out of its documents; when its window is active
// again the focus would fall on the first document and make that one the active one, so the
// active document is given the focus back first.
void RefocusActiveDocument(Control::Impl& frame) {
  QMdiSubWindow* sub = frame.area ? frame.area->activeSubWindow() : nullptr;
  if (!sub || !frame.widget) return;
  QWidget* focus = frame.widget->focusWidget();
  if (focus && sub->isAncestorOf(focus)) return;
  QWidget* target = sub->widget() ? sub->widget() : sub;
  if (QWidget* inner = target->focusWidget()) target = inner;
  target->setFocus(Qt::OtherFocusReason);
}

// A form's top-level window asks the form before it closes.
class FormCloser : public QObject {
 public:
  FormCloser(Form* f, QWidget* top) : QObject(top), f_(f) { top->installEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o != f_->impl().widget.data()) return false;
    if (e->type() == QEvent::Close) {
      if (f_->impl().closing) return false;
      const bool closed = f_->Unload(vbFormControlMenu);
      e->setAccepted(closed);
      return !closed;
    }
    if (e->type() == QEvent::KeyPress && PressDefaultButton(static_cast<QWidget*>(o), static_cast<QKeyEvent*>(e))) {
      e->accept();
      return true;
    }
    if (e->type() == QEvent::EnabledChange && f_->impl().area && f_->impl().widget->isEnabled()) {
      ActivatePending(f_->impl());
      RefocusActiveDocument(f_->impl());
    }
    if (e->type() == QEvent::Hide && f_->impl().modalLoop) f_->impl().modalLoop->quit();
    if (e->type() == QEvent::Resize && f_->onResize) Handle(*f_, "Resize", [&] { f_->onResize(); });
    if (e->type() == QEvent::WindowActivate && !f_->MdiParent()) {
      // A click on a disabled window brings the window kept in front of it back on top.
      Form* front = InputFormFor(f_);
      if (front != f_) {
        QWidget* w = front->impl().widget;
        w->raise();
        w->activateWindow();
      } else if (f_->onActivate) {
        Handle(*f_, "Activate", [&] { f_->onActivate(); });
      }
    }
    if (e->type() == QEvent::WindowDeactivate && !f_->MdiParent() && f_->onDeactivate)
      Handle(*f_, "Deactivate", [&] { f_->onDeactivate(); });
    return false;
  }

 private:
  Form* f_;
};

// Synthetic events get stamps of their own, so two of them are never taken for one.
quint64 NextStamp() {
  static quint64 stamp = 0;
  return ++stamp;
}

QMouseEvent MakeMouse(QEvent::Type type, QWidget* w, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons,
                      int shift) {
  Qt::KeyboardModifiers mods;
  if (shift & vbShiftMask) mods |= Qt::ShiftModifier;
  if (shift & vbCtrlMask) mods |= Qt::ControlModifier;
  if (shift & vbAltMask) mods |= Qt::AltModifier;
  return QMouseEvent(type, pos, w->mapToGlobal(pos), button, buttons, mods);
}
void SendMouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               int shift) {
  QMouseEvent e = MakeMouse(type, w, pos, button, buttons, shift);
  e.setTimestamp(NextStamp());
  QCoreApplication::sendEvent(w, &e);
}

Qt::MouseButton QtButton(int b) {
  if (b & vbRightButton) return Qt::RightButton;
  if (b & vbMiddleButton) return Qt::MiddleButton;
  return Qt::LeftButton;
}
Qt::MouseButtons QtButtons(int b) {
  Qt::MouseButtons out;
  if (b & vbLeftButton) out |= Qt::LeftButton;
  if (b & vbRightButton) out |= Qt::RightButton;
  if (b & vbMiddleButton) out |= Qt::MiddleButton;
  return out;
}

}  // namespace

void BridgeWidget(Control* c, QWidget* w) {
  w->setMouseTracking(true);
  c->impl().filters.emplace_back(new Bridge(c, w));
}

// ---- key and mouse codes ----

Control* ControlOf(QWidget* w) {
  for (; w; w = w->parentWidget()) {
    const QVariant v = w->property(kControlProperty);
    if (v.isValid()) return reinterpret_cast<Control*>(v.value<quintptr>());
  }
  return nullptr;
}

int ShiftOf(Qt::KeyboardModifiers mods) {
  return ((mods & Qt::ShiftModifier) ? vbShiftMask : 0) | ((mods & Qt::ControlModifier) ? vbCtrlMask : 0) |
         ((mods & Qt::AltModifier) ? vbAltMask : 0);
}
int ButtonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return vbLeftButton;
    case Qt::RightButton: return vbRightButton;
    case Qt::MiddleButton: return vbMiddleButton;
    default: return 0;
  }
}
int ButtonsOf(Qt::MouseButtons b) {
  return ((b & Qt::LeftButton) ? vbLeftButton : 0) | ((b & Qt::RightButton) ? vbRightButton : 0) |
         ((b & Qt::MiddleButton) ? vbMiddleButton : 0);
}

int VirtualKeyOf(int k, Qt::KeyboardModifiers mods) {
  const bool pad = mods & Qt::KeypadModifier;
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return (pad ? vbKeyNumpad0 : vbKey0) + (k - Qt::Key_0);
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return vbKeyA + (k - Qt::Key_A);
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return vbKeyF1 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Backspace: return vbKeyBack;
    case Qt::Key_Tab: case Qt::Key_Backtab: return vbKeyTab;
    case Qt::Key_Return: case Qt::Key_Enter: return vbKeyReturn;
    case Qt::Key_Shift: return vbKeyShift;
    case Qt::Key_Control: return vbKeyControl;
    case Qt::Key_Alt: return vbKeyMenu;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return vbKeyEscape;
    case Qt::Key_Space: return vbKeySpace;
    case Qt::Key_PageUp: return vbKeyPageUp;
    case Qt::Key_PageDown: return vbKeyPageDown;
    case Qt::Key_End: return vbKeyEnd;
    case Qt::Key_Home: return vbKeyHome;
    case Qt::Key_Left: return vbKeyLeft;
    case Qt::Key_Up: return vbKeyUp;
    case Qt::Key_Right: return vbKeyRight;
    case Qt::Key_Down: return vbKeyDown;
    case Qt::Key_Insert: return vbKeyInsert;
    case Qt::Key_Delete: return vbKeyDelete;
    case Qt::Key_Asterisk: return vbKeyMultiply;
    case Qt::Key_Plus: return pad ? vbKeyAdd : 187;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Minus: return pad ? vbKeySubtract : 189;
    case Qt::Key_Period: return pad ? vbKeyDecimal : 190;
    case Qt::Key_Slash: return pad ? vbKeyDivide : 191;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_QuoteLeft: return 192;
    case Qt::Key_BracketLeft: return 219;
    case Qt::Key_Backslash: return 220;
    case Qt::Key_BracketRight: return 221;
    case Qt::Key_Apostrophe: return 222;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    default: return 0;
  }
}

int QtKeyOf(int vk) {
  if (vk >= vbKey0 && vk <= vbKey0 + 9) return Qt::Key_0 + (vk - vbKey0);
  if (vk >= vbKeyNumpad0 && vk <= vbKeyNumpad0 + 9) return Qt::Key_0 + (vk - vbKeyNumpad0);
  if (vk >= vbKeyA && vk <= vbKeyA + 25) return Qt::Key_A + (vk - vbKeyA);
  if (vk >= vbKeyF1 && vk <= vbKeyF1 + 23) return Qt::Key_F1 + (vk - vbKeyF1);
  switch (vk) {
    case vbKeyBack: return Qt::Key_Backspace;
    case vbKeyTab: return Qt::Key_Tab;
    case vbKeyReturn: return Qt::Key_Return;
    case vbKeyShift: return Qt::Key_Shift;
    case vbKeyControl: return Qt::Key_Control;
    case vbKeyMenu: return Qt::Key_Alt;
    case vbKeyEscape: return Qt::Key_Escape;
    case vbKeySpace: return Qt::Key_Space;
    case vbKeyPageUp: return Qt::Key_PageUp;
    case vbKeyPageDown: return Qt::Key_PageDown;
    case vbKeyEnd: return Qt::Key_End;
    case vbKeyHome: return Qt::Key_Home;
    case vbKeyLeft: return Qt::Key_Left;
    case vbKeyUp: return Qt::Key_Up;
    case vbKeyRight: return Qt::Key_Right;
    case vbKeyDown: return Qt::Key_Down;
    case vbKeyInsert: return Qt::Key_Insert;
    case vbKeyDelete: return Qt::Key_Delete;
    case vbKeyMultiply: return Qt::Key_Asterisk;
    case vbKeyAdd: case 187: return Qt::Key_Plus;
    case vbKeySubtract: case 189: return Qt::Key_Minus;
    case vbKeyDecimal: case 190: return Qt::Key_Period;
    case vbKeyDivide: case 191: return Qt::Key_Slash;
    case 188: return Qt::Key_Comma;
    default: return Qt::Key_unknown;
  }
}

Qt::CursorShape CursorOf(int p) {
  switch (p) {
    case vbArrow: return Qt::ArrowCursor;
    case vbCrosshair: return Qt::CrossCursor;
    case vbIbeam: return Qt::IBeamCursor;
    case vbSizePointer: case vbSizeAll: return Qt::SizeAllCursor;
    case vbSizeNESW: return Qt::SizeBDiagCursor;
    case vbSizeNS: return Qt::SizeVerCursor;
    case vbSizeNWSE: return Qt::SizeFDiagCursor;
    case vbSizeWE: return Qt::SizeHorCursor;
    case vbUpArrow: return Qt::UpArrowCursor;
    case vbHourglass: return Qt::WaitCursor;
    case vbNoDrop: return Qt::ForbiddenCursor;
    case vbArrowHourglass: return Qt::BusyCursor;
    case vbArrowQuestion: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
  }
}

// ---- Control ----

Control::Control(Control* container, std::string name, int index)
    : name_(std::move(name)), index_(index), container_(container), impl_(std::make_unique<Impl>()) {}

static void DropFilters(Control::Impl& im) {
  for (auto& f : im.filters) delete f.data();
  im.filters.clear();
}

Control::~Control() {
  DropFilters(*impl_);
  if (g_dragSource == this) g_dragSource = nullptr;
  if (g_dragOver == this) g_dragOver = nullptr;
  if (impl_->widget) {
    impl_->widget->setProperty(kControlProperty, QVariant());
    delete impl_->widget.data();
  }
}

void Control::AttachWidget(void* widget) {
  auto* w = static_cast<QWidget*>(widget);
  impl_->widget = w;
  if (!impl_->host) impl_->host = w;
  if (container_) {
    w->setParent(container_->impl().host);
    w->move(container_->impl().origin);
    w->show();
  }
  impl_->bridge = new Bridge(this, w);
  impl_->filters.emplace_back(impl_->bridge);
}

Form& Control::GetForm() const {
  const Control* c = this;
  while (c->container_) c = c->container_;
  return *const_cast<Form*>(static_cast<const Form*>(c));
}

namespace {
// A window's place is its frame's top-left corner and its size the window without the
// frame: what the window manager adds is not known before it is shown, and a size read
// back must be the size set, or saved geometry would creep at every start.
QRect OuterRect(const QWidget* w) { return w->isWindow() ? QRect(w->pos(), w->size()) : w->geometry(); }

// What the window manager adds around a top-level window: the window's own frame once it has
// one, else that of another framed window of the program (one manager frames them alike).
QSize FrameExtra(const QWidget* w) {
  const QSize own = w->frameGeometry().size() - w->size();
  if (own.width() > 0 || own.height() > 0) return own;
  for (const QWidget* t : QApplication::topLevelWidgets()) {
    if (t == w || !t->isVisible() || t->isMinimized()) continue;
    const QSize other = t->frameGeometry().size() - t->size();
    if (other.width() > 0 || other.height() > 0) return other;
  }
  return {0, 0};
}
}  // namespace

double Control::Left() const {
  const QWidget* w = impl_->widget;
  if (!w) return 0;
  if (!container_) return OuterRect(w).x() * double(kTwipsPerPixel);
  return container_->ChildOriginX() + (w->x() - container_->impl().origin.x()) * container_->ChildUnitsPerPixelX();
}
double Control::Top() const {
  const QWidget* w = impl_->widget;
  if (!w) return 0;
  if (!container_) return OuterRect(w).y() * double(kTwipsPerPixel);
  return container_->ChildOriginY() + (w->y() - container_->impl().origin.y()) * container_->ChildUnitsPerPixelY();
}
double Control::Width() const {
  const QWidget* w = impl_->widget;
  if (!w) return 0;
  if (!container_) return OuterRect(w).width() * double(kTwipsPerPixel);
  return w->width() * std::abs(container_->ChildUnitsPerPixelX());
}
double Control::Height() const {
  const QWidget* w = impl_->widget;
  if (!w) return 0;
  if (!container_) return OuterRect(w).height() * double(kTwipsPerPixel);
  return w->height() * std::abs(container_->ChildUnitsPerPixelY());
}

void Control::Move(double left, std::optional<double> top, std::optional<double> width, std::optional<double> height) {
  QWidget* w = impl_->widget;
  if (!w) return;
  const double t = top.value_or(Top()), wd = width.value_or(Width()), ht = height.value_or(Height());
  if (wd < 0 || ht < 0) RaiseError(kErrInvalidProperty);
  int x, y, pw, ph;
  if (!container_) {
    x = Round(left / kTwipsPerPixel);
    y = Round(t / kTwipsPerPixel);
    pw = std::max(0, Round(wd / kTwipsPerPixel));
    ph = std::max(0, Round(ht / kTwipsPerPixel));
    if (w->isWindow()) {
      // A window sized to reach the screen's edge keeps its frame on the screen too: where a
      // size meets the edge it is the whole window's, frame included.
      if (const QScreen* screen = w->screen()) {
        const QRect room = screen->availableGeometry();
        const QSize extra = FrameExtra(w);
        const int right = room.x() + room.width(), bottom = room.y() + room.height();
        if (x + pw <= right && x + pw + extra.width() > right) pw = std::max(1, right - x - extra.width());
        if (y + ph <= bottom && y + ph + extra.height() > bottom) ph = std::max(1, bottom - y - extra.height());
      }
      w->move(x, y);
      if (w->property("vantaroFixedSize").toBool()) w->setFixedSize(pw, ph);
      else w->resize(pw, ph);
      return;
    }
  } else {
    const double ux = container_->ChildUnitsPerPixelX(), uy = container_->ChildUnitsPerPixelY();
    x = Round((left - container_->ChildOriginX()) / ux) + container_->impl().origin.x();
    y = Round((t - container_->ChildOriginY()) / uy) + container_->impl().origin.y();
    pw = Round(wd / std::abs(ux));
    ph = Round(ht / std::abs(uy));
  }
  // A docked strip keeps the layout's place; only its height is the program's.
  if (w->property("vantaroDocked").toBool()) w->setFixedHeight(ph);
  else w->setGeometry(x, y, pw, ph);
  // A hidden widget hears of its new size only when shown; a picture box must know now.
  if (auto* pb = dynamic_cast<PictureBox*>(this)) pb->WidgetResized(-1, -1);
}

bool Control::Visible() const { return impl_->widget && !impl_->widget->isHidden(); }
void Control::SetVisible(bool on) {
  if (impl_->widget) impl_->widget->setVisible(on);
}
bool Control::Enabled() const { return impl_->widget && impl_->widget->isEnabled(); }
void Control::SetEnabled(bool on) {
  if (impl_->widget) impl_->widget->setEnabled(on);
}
void Control::SetMousePointer(int pointer) {
  if (pointer < 0 || pointer > 15) RaiseError(kErrInvalidProperty);
  mousePointer_ = pointer;
  if (!impl_->widget) return;
  if (pointer == vbDefault) impl_->widget->unsetCursor();
  else impl_->widget->setCursor(CursorOf(pointer));
}
double Control::ContentWidth() const {
  const QWidget* w = impl_->widget;
  if (!w) return 0;
  // A list's own size hint is a fixed default; its items decide, with the frame and a scroll bar.
  if (const auto* l = qobject_cast<const QListWidget*>(w)) {
    const int items = l->count() > 0 ? l->sizeHintForColumn(0) : 0;
    const int px = items + 2 * l->frameWidth() + l->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, l);
    return px * double(kTwipsPerPixel);
  }
  return w->sizeHint().width() * double(kTwipsPerPixel);
}
void Control::FitToContent() {
  const double need = ContentWidth();
  if (Width() < need) Move(Left(), Top(), need, Height());
}
std::string Control::ToolTipText() const { return impl_->widget ? FromQ(impl_->widget->toolTip()) : ""; }
void Control::SetToolTipText(const std::string& text) {
  if (impl_->widget) impl_->widget->setToolTip(ToQ(text));
}
void Control::SetFocus() {
  if (!impl_->widget || !impl_->widget->isEnabled() || !impl_->widget->isVisible()) RaiseError(kErrInvalidCall);
  impl_->widget->setFocus(Qt::OtherFocusReason);
}
bool Control::HasFocus() const { return impl_->widget && impl_->widget->hasFocus(); }
void Control::Refresh() {
  if (impl_->widget) impl_->widget->repaint();
}

void Control::Drag(int action) {
  if (action == vbBeginDrag) {
    g_dragSource = this;
    g_dragOver = nullptr;
    QApplication::setOverrideCursor(Qt::DragMoveCursor);
    return;
  }
  if (g_dragSource != this) return;
  g_dragSource = nullptr;
  g_dragOver = nullptr;
  QApplication::restoreOverrideCursor();
  if (action == vbEndDrag) {
    Control* target = ControlOf(QApplication::widgetAt(QCursor::pos()));
    if (target && target->onDragDrop && target->impl().widget) {
      const QPointF p = target->impl().widget->mapFromGlobal(QPointF(QCursor::pos()));
      Handle(*target, "DragDrop",
             [&] { target->onDragDrop(*this, target->PixelToOwnX(p.x()), target->PixelToOwnY(p.y())); });
    }
  }
}

void Control::SendMouseDown(int button, int shift, double x, double y) {
  QWidget* w = impl_->widget;
  if (!w) return;
  const QPointF p(OwnToPixelX(x) + impl_->origin.x(), OwnToPixelY(y) + impl_->origin.y());
  SendMouse(w, QEvent::MouseButtonPress, p, QtButton(button), QtButtons(button), shift);
}
void Control::SendMouseMove(int buttons, int shift, double x, double y) {
  QWidget* w = impl_->widget;
  if (!w) return;
  const QPointF p(OwnToPixelX(x) + impl_->origin.x(), OwnToPixelY(y) + impl_->origin.y());
  SendMouse(w, QEvent::MouseMove, p, Qt::NoButton, QtButtons(buttons), shift);
}
void Control::SendMouseUp(int button, int shift, double x, double y) {
  QWidget* w = impl_->widget;
  if (!w) return;
  const QPointF p(OwnToPixelX(x) + impl_->origin.x(), OwnToPixelY(y) + impl_->origin.y());
  SendMouse(w, QEvent::MouseButtonRelease, p, QtButton(button), Qt::NoButton, shift);
}
void Control::SendClick() {
  QWidget* w = impl_->widget;
  if (!w || !w->isEnabled()) return;
  const QPointF p(w->width() / 2.0, w->height() / 2.0);
  SendMouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, 0);
  SendMouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, 0);
}
void Control::SendDblClick() {
  QWidget* w = impl_->widget;
  if (!w || !w->isEnabled()) return;
  SendClick();
  const QPointF p(w->width() / 2.0, w->height() / 2.0);
  SendMouse(w, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton, 0);
  SendMouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, 0);
}

namespace {
void SendKeyEvent(QWidget* w, QEvent::Type type, int key, Qt::KeyboardModifiers mods, const QString& text) {
  QKeyEvent e(type, key, mods, text);
  e.setTimestamp(NextStamp());
  QCoreApplication::sendEvent(w, &e);
}
}  // namespace

void Control::SendKey(int keyCode, int shift) {
  QWidget* w = impl_->widget;
  if (!w) return;
  Qt::KeyboardModifiers mods;
  if (shift & vbShiftMask) mods |= Qt::ShiftModifier;
  if (shift & vbCtrlMask) mods |= Qt::ControlModifier;
  if (shift & vbAltMask) mods |= Qt::AltModifier;
  if (keyCode >= vbKeyNumpad0 && keyCode <= vbKeyDivide) mods |= Qt::KeypadModifier;
  const int key = QtKeyOf(keyCode);
  QString text;
  if (!(shift & (vbCtrlMask | vbAltMask))) {
    if (keyCode >= vbKeyA && keyCode < vbKeyA + 26)
      text = QChar((shift & vbShiftMask) ? keyCode : keyCode + 32);
    else if (keyCode >= vbKey0 && keyCode < vbKey0 + 10)
      text = QChar(keyCode);
    else if (keyCode >= vbKeyNumpad0 && keyCode < vbKeyNumpad0 + 10)
      text = QChar('0' + keyCode - vbKeyNumpad0);
    else if (keyCode == vbKeySpace)
      text = " ";
    else if (keyCode == vbKeyReturn)
      text = "\r";
    else if (keyCode == vbKeyBack)
      text = "\b";
    else if (keyCode == vbKeyEscape)
      text = QChar(27);
  }
  SendKeyEvent(w, QEvent::KeyPress, key, mods, text);
  if (impl_->widget) SendKeyEvent(w, QEvent::KeyRelease, key, mods, text);
}

void Control::SendText(const std::string& text) {
  QWidget* w = impl_->widget;
  if (!w) return;
  for (QChar ch : ToQ(text)) {
    int key = Qt::Key_unknown;
    if (ch.isLetter() && ch.unicode() < 128) key = Qt::Key_A + (ch.toUpper().unicode() - 'A');
    else if (ch.isDigit() && ch.unicode() < 128) key = Qt::Key_0 + (ch.unicode() - '0');
    else if (ch == ' ') key = Qt::Key_Space;
    const Qt::KeyboardModifiers mods = ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
    SendKeyEvent(w, QEvent::KeyPress, key, mods, QString(ch));
    if (!impl_->widget) return;
    SendKeyEvent(w, QEvent::KeyRelease, key, mods, QString(ch));
  }
}

void Control::SendDragDrop(Control& target, double x, double y) {
  if (target.onDragOver) {
    Handle(target, "DragOver", [&] { target.onDragOver(*this, x, y, vbEnter); });
    Handle(target, "DragOver", [&] { target.onDragOver(*this, x, y, vbOver); });
  }
  if (target.onDragDrop) Handle(target, "DragDrop", [&] { target.onDragDrop(*this, x, y); });
}

// ---- menus ----

MenuItem::MenuItem(Form& form, MenuItem* parent, std::string name, std::string caption, int index)
    : form_(form), parent_(parent), name_(std::move(name)), caption_(std::move(caption)), index_(index),
      impl_(std::make_unique<Impl>()) {
  impl_->action = new QAction(caption_ == "-" ? QString() : ToQ(caption_), form.impl().menuOwner);
  // Some styles print a separator's text as a heading: a "-" has none.
  impl_->action->setSeparator(caption_ == "-");
  impl_->action->setMenuRole(QAction::NoRole);
  QObject::connect(impl_->action, &QAction::triggered, [this] {
    // The program sets Checked itself; undo the toolkit's own toggle.
    impl_->action->setChecked(checked_);
    RunClick();
  });
}

MenuItem::~MenuItem() {
  items_.clear();
  delete impl_->submenu;
  delete impl_->action;
}

void MenuItem::SetCaption(const std::string& caption) {
  caption_ = caption;
  impl_->action->setText(caption == "-" ? QString() : ToQ(caption));
  impl_->action->setSeparator(caption == "-");
}
void MenuItem::SetChecked(bool on) {
  checked_ = on;
  impl_->action->setCheckable(on || impl_->action->isCheckable());
  impl_->action->setChecked(on);
}
void MenuItem::SetEnabled(bool on) {
  enabled_ = on;
  impl_->action->setEnabled(on);
}
void MenuItem::SetVisible(bool on) {
  visible_ = on;
  impl_->action->setVisible(on);
  if (!parent_) form_.MenusChanged();
}
void MenuItem::SetShortcut(const std::string& keys) { impl_->action->setShortcut(QKeySequence(ToQ(keys))); }

MenuItem& MenuItem::Add(const std::string& name, const std::string& caption, int index) {
  if (!impl_->submenu) {
    impl_->submenu = new QMenu();
    impl_->submenu->setTitle(ToQ(caption_));
    impl_->action->setMenu(impl_->submenu);
    // A menu title raises Click as it opens, so the program can set its items' checks.
    QObject::connect(impl_->submenu, &QMenu::aboutToShow, [this] { Opening(); });
  }
  items_.push_back(std::unique_ptr<MenuItem>(new MenuItem(form_, this, name, caption, index)));
  impl_->submenu->addAction(items_.back()->impl_->action);
  return *items_.back();
}

MenuItem* MenuItem::Find(const std::string& name, int index) {
  if (IEquals(name_, name) && (index < 0 || index == index_)) return this;
  for (auto& i : items_)
    if (MenuItem* f = i->Find(name, index)) return f;
  return nullptr;
}

void MenuItem::RunClick() {
  if (!onClick) return;
  const std::string where = HandlerText(form_.Name(), name_, "Click");
  RunHandler([&] { return where; }, onClick);
}

void MenuItem::Click() {
  for (const MenuItem* m = this; m; m = m->parent_)
    if (!m->enabled_ || !m->visible_) return;
  if (impl_->submenu) {
    Opening();
  } else {
    impl_->action->trigger();
  }
}

namespace {
const char* kWindowListEntry = "WindowListEntry";
const char* kWindowListSeparator = "WindowListSeparator";
}  // namespace

void MenuItem::Opening() {
  if (windowList_) RefreshWindowList();
  RunClick();
}

void MenuItem::RefreshWindowList() {
  std::erase_if(items_, [](const std::unique_ptr<MenuItem>& i) {
    return i->name_ == kWindowListEntry || i->name_ == kWindowListSeparator;
  });
  MdiForm* frame = form_.MdiParent();
  if (!frame) frame = dynamic_cast<MdiForm*>(&form_);
  if (!frame) return;
  std::vector<Form*> docs;
  for (QMdiSubWindow* sub : frame->impl().area->subWindowList(QMdiArea::CreationOrder))
    if (Form* f = FormOfTop(sub); f && f->Loaded()) docs.push_back(f);
  if (docs.empty()) return;
  Add(kWindowListSeparator, "-");
  const Form* active = frame->ActiveForm();
  for (size_t i = 0; i < docs.size() && i < 9; ++i) {
    Form* f = docs[i];
    std::string label = "&";  // built piece by piece: GCC 12 warns falsely on the chained form
    label += std::to_string(i + 1);
    label += ' ';
    label += f->Caption();
    MenuItem& entry = Add(kWindowListEntry, label, static_cast<int>(i + 1));
    entry.SetChecked(f == active);
    entry.onClick = [frame, f] {
      // The window may have closed while the menu was open.
      for (Form* d : frame->Documents())
        if (d == f) frame->ActivateDocument(*f);
    };
  }
}

// ---- Form ----

Form::Form(std::string name, MdiForm* mdiParent) : Control(nullptr, std::move(name), -1), mdiParent_(mdiParent) {
  auto& im = impl();
  im.menuOwner = new QObject();
  im.client = new QWidget();
  im.client->setAutoFillBackground(true);
  QWidget* top;
  if (mdiParent) {
    im.sub = new QMdiSubWindow();
    im.sub->setWidget(im.client);
    im.sub->setAttribute(Qt::WA_DeleteOnClose, false);
    mdiParent->impl().area->addSubWindow(im.sub);
    im.sub->hide();
    top = im.sub;
  } else {
    im.main = new QMainWindow();
    im.main->setCentralWidget(im.client);
    im.main->setWindowTitle(kProductName);
    top = im.main;
  }
  im.host = im.client;
  // Forms and what they hold start in the face and size their layouts in twips were made for;
  // set for the whole program, so a box with a style sheet of its own hands it on as well.
  static const bool defaultFontSet = [] {
    const FontState start;
    QApplication::setFont(MakeFont(start.name, start.size, false, false));
    return true;
  }();
  (void)defaultFontSet;
  im.client->setProperty(kControlProperty, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(this)));
  AttachWidget(top);
  // The client area's input is the form's own.
  im.filters.emplace_back(new Bridge(this, im.client));
  im.filters.emplace_back(new FormCloser(this, top));
  FormRegistry().push_back(this);
}

Form::~Form() {
  DropFilters(impl());
  std::erase(FormRegistry(), this);
  for (Form* f : FormRegistry()) {
    if (f->keptAbove_ == this) f->keptAbove_ = nullptr;
    if (f->stayAbove_ == this) f->stayAbove_ = nullptr;
  }
  if (mdiParent_ && mdiParent_->activeDoc_ == this) mdiParent_->activeDoc_ = nullptr;
  if (mdiParent_ && mdiParent_->shownMenusOf_ == this) {
    mdiParent_->shownMenusOf_ = nullptr;
    mdiParent_->RefreshMenuBar();
  }
  timers_.clear();
  // Controls go first, newest first, so children leave before their containers.
  while (!controls_.empty()) controls_.pop_back();
  menus_.clear();
  delete impl().menuOwner;
  if (impl().client) impl().client->setProperty(kControlProperty, QVariant());
}

std::string Form::Caption() const { return impl().widget ? FromQ(impl().widget->windowTitle()) : ""; }
void Form::SetCaption(const std::string& caption) {
  if (impl().widget) impl().widget->setWindowTitle(ToQ(caption));
}

void Form::Show(bool modal) {
  loaded_ = true;
  QWidget* top = impl().widget;
  if (!top) return;
  if (mdiParent_) {
    if (!mdiParent_->impl().area->subWindowList().contains(impl().sub)) mdiParent_->impl().area->addSubWindow(impl().sub);
    top->show();
    ActivateSubWindow(mdiParent_->impl(), impl().sub);
    mdiParent_->DocumentActivated(this);
    return;
  }
  if (owner_ && owner_->impl().widget && !top->parentWidget()) {
    // A disabled owner would disable the form too: it goes over the window in front instead.
    Form* owner = InputFormFor(owner_);
    if (owner->impl().widget->isEnabled()) top->setParent(owner->impl().widget, Qt::Tool);
    else StayInFrontOf(top, owner->impl().widget);
  }
  if (keptAbove_ && keptAbove_->impl().widget && !top->parentWidget()) StayInFrontOf(top, keptAbove_->impl().widget);
  if (stayAbove_ && stayAbove_->impl().widget && !top->parentWidget()) {
    // Window managers keep a dialog, not a plain window, over the window it belongs to; a
    // sizable window keeps its minimise and maximise buttons.
    if ((top->windowFlags() & Qt::WindowType_Mask) == Qt::Window && !top->isVisible())
      top->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint);
    StayInFrontOf(top, stayAbove_->impl().widget);
  }
  if (keepOnScreen_ && !top->isVisible()) new OnScreenKeeper(top);
  if (!modal) {
    top->show();
    top->raise();
    return;
  }
  top->setWindowModality(Qt::ApplicationModal);
  top->show();
  if (ModalHook()) {
    ModalHook()(*this);
    top->setWindowModality(Qt::NonModal);
    return;
  }
  QEventLoop loop;
  impl().modalLoop = &loop;
  loop.exec();
  impl().modalLoop = nullptr;
  top->setWindowModality(Qt::NonModal);
}

namespace {
// A window shown while its owner was disabled went over the window in front of the owner;
// when that window goes, it returns to its owner, or the owner would cover it when it is
// active again.
void HandBackOwnedWindows(Form& going) {
  QWidget* gone = going.impl().widget;
  if (!gone) return;
  for (Form* f : FormRegistry()) {
    QWidget* w = f->impl().widget;
    Form* owner = f->Owner();
    if (f == &going || !owner || owner == &going || !w || !w->isWindow() || w->parentWidget() != gone) continue;
    QWidget* home = owner->impl().widget;
    if (!home || home == gone) continue;
    const bool shown = w->isVisible();
    const QRect where = w->geometry();
    w->setParent(home, w->windowFlags());
    w->setGeometry(where);
    if (shown) w->show();
  }
}
}  // namespace

void Form::Hide() {
  if (!impl().widget) return;
  HandBackOwnedWindows(*this);
  impl().widget->hide();
}

namespace {
// Marks a form's Unload handler as running for as long as it runs.
struct UnloadRunning {
  bool& flag;
  explicit UnloadRunning(bool& f) : flag(f) { flag = true; }
  ~UnloadRunning() { flag = false; }
};
}  // namespace

bool Form::Unload(int reason) {
  if (!loaded_ || unloading_) return true;
  auto* mdi = dynamic_cast<MdiForm*>(this);
  int cancel = 0;
  if (onQueryUnload) Handle(*this, "QueryUnload", [&] { onQueryUnload(cancel, reason); });
  if (cancel) return false;
  if (mdi) {
    // Every document is asked first; one refusal keeps the frame open. The handlers may let
    // events run, and a document closed meanwhile is gone: the list is taken afresh each time.
    std::vector<const Form*> asked;
    for (;;) {
      Form* d = nullptr;
      for (Form* f : mdi->Documents())
        if (std::find(asked.begin(), asked.end(), f) == asked.end()) {
          d = f;
          break;
        }
      if (!d) break;
      asked.push_back(d);
      int c = 0;
      if (d->onQueryUnload) Handle(*d, "QueryUnload", [&] { d->onQueryUnload(c, vbFormMDIForm); });
      if (c) return false;
    }
    for (std::vector<Form*> docs = mdi->Documents(); !docs.empty(); docs = mdi->Documents()) {
      Form* d = docs.front();
      int c = 0;
      {
        UnloadRunning running(d->unloading_);
        if (d->onUnload) Handle(*d, "Unload", [&] { d->onUnload(c); });
      }
      if (c) return false;
      d->loaded_ = false;
      d->impl().closing = true;
      d->impl().widget->hide();
      mdi->impl().area->removeSubWindow(d->impl().sub);
      d->impl().closing = false;
    }
  }
  {
    UnloadRunning running(unloading_);
    if (onUnload) Handle(*this, "Unload", [&] { onUnload(cancel); });
  }
  if (cancel) return false;
  loaded_ = false;
  impl().closing = true;
  // The active document hands the frame to the one active before it, in its own state (as a
  // maximised document keeps the next one maximised); the focus would pick the first one.
  QMdiSubWindow* next = nullptr;
  bool maximised = false;
  if (mdiParent_ && impl().sub && mdiParent_->impl().area->activeSubWindow() == impl().sub) {
    maximised = impl().sub->isMaximized();
    for (QMdiSubWindow* sub : mdiParent_->impl().area->subWindowList(QMdiArea::ActivationHistoryOrder))
      if (sub != impl().sub && sub->isVisible()) next = sub;
  }
  QPointer<QMdiSubWindow> nextSub = next;
  if (impl().widget) {
    HandBackOwnedWindows(*this);
    impl().widget->hide();
  }
  if (mdiParent_) {
    mdiParent_->impl().area->removeSubWindow(impl().sub);
    if (nextSub && mdiParent_->impl().area->subWindowList().contains(nextSub)) {
      if (maximised && !nextSub->isMaximized() && !nextSub->isMinimized()) nextSub->showMaximized();
      ActivateSubWindow(mdiParent_->impl(), nextSub);
    }
    if (mdiParent_->shownMenusOf_ == this) mdiParent_->DocumentActivated(mdiParent_->ActiveForm());
  }
  impl().closing = false;
  return true;
}

int Form::WindowState() const {
  const QWidget* w = impl().widget;
  if (!w) return vbNormal;
  if (w->isMinimized()) return vbMinimized;
  if (w->isMaximized()) return vbMaximized;
  return vbNormal;
}
void Form::SetWindowState(int state) {
  QWidget* w = impl().widget;
  if (!w) return;
  switch (state) {
    case vbMinimized: w->setWindowState((w->windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized); break;
    case vbMaximized: w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized); break;
    case vbNormal: w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)); break;
    default: RaiseError(kErrInvalidProperty);
  }
}
void Form::SetIcon(const std::string& path) {
  if (!impl().widget) return;
  // Read through the common reader: Qt would open a FIFO of the icon's name with a blocking
  // read when the window is first shown. Every image of an icon file is one size of the icon.
  const auto bytes = ReadFileBytes(path, uint64_t{16} << 20);
  if (!bytes) return;
  QByteArray data(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  QIcon icon;
  const int count = std::clamp(reader.imageCount(), 1, 64);
  for (int i = 0; i < count; ++i) {
    if (i > 0 && !reader.jumpToImage(i)) break;
    const QImage image = reader.read();
    if (image.isNull()) break;
    icon.addPixmap(QPixmap::fromImage(image));
  }
  if (!icon.isNull()) impl().widget->setWindowIcon(icon);
}
void Form::SetIconOf(const Form& other) {
  if (impl().widget && other.impl().widget) impl().widget->setWindowIcon(other.impl().widget->windowIcon());
}
void Form::SetBorderStyle(int style) {
  QWidget* w = impl().widget;
  if (!w || mdiParent_) return;
  Qt::WindowFlags f = Qt::Window;
  switch (style) {
    case 0: f = Qt::Window | Qt::FramelessWindowHint; break;
    case 1: case 3: f = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint; break;
    case 4: f = Qt::Tool | Qt::WindowCloseButtonHint | Qt::WindowTitleHint; break;
    case 5: f = Qt::Tool; break;
    default: break;
  }
  const bool vis = w->isVisible();
  w->setWindowFlags(f);
  // The fixed borders (the fixed tool window too) are not for the user to resize, and a
  // window manager offers no maximise button on a window of fixed size.
  const bool fixed = style == 1 || style == 3 || style == 4;
  if (fixed) {
    w->setFixedSize(w->size());
  } else if (w->property("vantaroFixedSize").toBool()) {
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  w->setProperty("vantaroFixedSize", fixed);
  if (vis) w->show();
}
// An MDI frame's inner area is its document area, without the docked strips.
double Form::ScaleWidth() const {
  const QWidget* w = impl().area ? static_cast<QWidget*>(impl().area.data()) : impl().client;
  return w ? w->width() * double(kTwipsPerPixel) : 0;
}
double Form::ScaleHeight() const {
  const QWidget* w = impl().area ? static_cast<QWidget*>(impl().area.data()) : impl().client;
  return w ? w->height() * double(kTwipsPerPixel) : 0;
}
double Form::InnerScreenLeft() const {
  const QWidget* w = impl().area ? static_cast<QWidget*>(impl().area.data()) : impl().client;
  return w ? w->mapToGlobal(QPoint(0, 0)).x() * double(kTwipsPerPixel) : 0;
}
double Form::InnerScreenTop() const {
  const QWidget* w = impl().area ? static_cast<QWidget*>(impl().area.data()) : impl().client;
  return w ? w->mapToGlobal(QPoint(0, 0)).y() * double(kTwipsPerPixel) : 0;
}
void Form::SetOwner(Form* owner) { owner_ = owner; }
void Form::KeepAbove(Form* owner) { keptAbove_ = owner; }

QWidget* DialogParentWidget() {
  QWidget* active = QApplication::activeWindow();
  if (!active || active->isEnabled()) return active;
  for (Form* f : FormRegistry())
    if (f->impl().widget == active) {
      QWidget* w = InputFormFor(f)->impl().widget;
      return w && w->isEnabled() ? w : nullptr;
    }
  return nullptr;
}

MenuItem& Form::AddMenu(const std::string& name, const std::string& caption, int index) {
  menus_.push_back(std::unique_ptr<MenuItem>(new MenuItem(*this, nullptr, name, caption, index)));
  // A top item gets its drop-down at once, so the bar shows it as a menu.
  MenuItem& m = *menus_.back();
  if (!m.impl().submenu) {
    m.impl().submenu = new QMenu();
    m.impl().submenu->setTitle(ToQ(caption));
    m.impl().action->setMenu(m.impl().submenu);
    MenuItem* mp = &m;
    QObject::connect(m.impl().submenu, &QMenu::aboutToShow, [mp] { mp->Opening(); });
  }
  MenusChanged();
  return m;
}

MenuItem* Form::FindMenu(const std::string& name, int index) {
  for (auto& m : menus_)
    if (MenuItem* f = m->Find(name, index)) return f;
  return nullptr;
}

void Form::MenusChanged() {
  if (mdiParent_) {
    if (mdiParent_->shownMenusOf_ == this || mdiParent_->ActiveForm() == this) mdiParent_->RefreshMenuBar();
    return;
  }
  if (auto* mdi = dynamic_cast<MdiForm*>(this)) {
    mdi->RefreshMenuBar();
    return;
  }
  if (!impl().main) return;
  QMenuBar* bar = impl().main->menuBar();
  bar->clear();
  for (auto& m : menus_) bar->addAction(m->impl().action);
}

void Form::PopupMenu(MenuItem& menu) {
  if (PopupHook()) {
    PopupHook()(menu);
    return;
  }
  menu.RunClick();
  if (menu.impl().submenu) menu.impl().submenu->exec(QCursor::pos());
}

void Form::PopupMenu(MenuItem& menu, double x) {
  if (PopupHook()) {
    PopupHook()(menu);
    return;
  }
  menu.RunClick();
  if (!menu.impl().submenu) return;
  QPoint at = QCursor::pos();
  at.setX(static_cast<int>(std::lround((InnerScreenLeft() + x) / kTwipsPerPixel)));
  menu.impl().submenu->exec(at);
}

Control* Form::Find(const std::string& name, int index) const {
  for (const auto& c : controls_)
    if (IEquals(c->Name(), name) && (index < 0 || c->Index() == index)) return c.get();
  return nullptr;
}

void Form::Remove(Control& c) {
  // Children of the control leave with it.
  for (size_t i = controls_.size(); i-- > 0;) {
    Control* x = controls_[i].get();
    bool inside = false;
    for (Control* p = x; p; p = p->Container())
      if (p == &c) inside = true;
    if (inside) controls_.erase(controls_.begin() + static_cast<long>(i));
  }
}

Timer& Form::AddTimer(const std::string& name, int interval, bool enabled) {
  timers_.push_back(std::make_unique<Timer>(name, interval, enabled));
  return *timers_.back();
}
Timer* Form::FindTimer(const std::string& name) const {
  for (const auto& t : timers_)
    if (IEquals(t->Name(), name)) return t.get();
  return nullptr;
}

void* Form::ClientWidget() const { return impl().client; }
void* Form::TopWidget() const { return impl().widget.data(); }

// ---- MdiForm ----

MdiForm::MdiForm(std::string name) : Form(std::move(name), nullptr) {
  auto& im = impl();
  auto* layout = new QVBoxLayout(im.client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  im.topDocks = new QVBoxLayout();
  im.topDocks->setSpacing(0);
  im.bottomDocks = new QVBoxLayout();
  im.bottomDocks->setSpacing(0);
  im.area = new QMdiArea(im.client);
  im.area->setBackground(ToQColor(SystemColor(COLOR_APPWORKSPACE)));
  // The empty document area is the frame's own surface: its mouse moves are the frame's.
  BridgeWidget(this, im.area->viewport());
  layout->addLayout(im.topDocks);
  layout->addWidget(im.area, 1);
  layout->addLayout(im.bottomDocks);
  QObject::connect(im.area, &QMdiArea::subWindowActivated, [this](QMdiSubWindow* sub) {
    if (!sub) return;
    // The area has taken an active document of its own: nothing is left waiting.
    impl().pendingActive = nullptr;
    DocumentActivated(FormOfTop(sub));
  });
}

MdiForm::~MdiForm() {
  // Documents still alive lose their frame's area with it; they must not be touched later.
  for (Form* f : AllForms())
    if (f->mdiParent_ == this) f->mdiParent_ = nullptr;
  shownMenusOf_ = nullptr;
}

Form* MdiForm::ActiveForm() const {
  QMdiSubWindow* sub = impl().pendingActive;
  if (sub && !(impl().area && impl().area->subWindowList().contains(sub))) sub = nullptr;
  if (!sub) sub = impl().area ? impl().area->currentSubWindow() : nullptr;
  if (!sub) sub = impl().area ? impl().area->activeSubWindow() : nullptr;
  Form* f = sub ? FormOfTop(sub) : nullptr;
  return f && f->Loaded() && !f->unloading_ ? f : nullptr;
}

std::vector<Form*> MdiForm::Documents() const {
  std::vector<Form*> out;
  if (!impl().area) return out;
  for (QMdiSubWindow* sub : impl().area->subWindowList(QMdiArea::ActivationHistoryOrder))
    if (Form* f = FormOfTop(sub); f && f->Loaded() && !f->unloading_) out.push_back(f);  // one closing is gone
  std::reverse(out.begin(), out.end());  // the active one first
  if (Form* active = ActiveForm()) {
    auto it = std::find(out.begin(), out.end(), active);
    if (it != out.end()) std::rotate(out.begin(), it, it + 1);
  }
  return out;
}

void MdiForm::ActivateDocument(Form& f) {
  if (f.MdiParent() != this || !f.Loaded() || !f.impl().sub) return;
  if (f.impl().sub->isMinimized()) f.impl().sub->showNormal();
  ActivateSubWindow(impl(), f.impl().sub);
  DocumentActivated(&f);
}

void MdiForm::Arrange(int how) {
  QMdiArea* area = impl().area;
  if (!area) return;
  QMdiSubWindow* active = area->activeSubWindow();
  std::vector<QMdiSubWindow*> windows, icons;
  for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
    Form* f = FormOfTop(sub);
    if (!f || !f->Loaded() || !sub->isVisible()) continue;
    (sub->isMinimized() ? icons : windows).push_back(sub);
  }
  const QRect room = area->viewport()->rect();
  // The icons keep a row at the bottom; the other arrangements leave it free.
  int iconRow = 0;
  for (QMdiSubWindow* icon : icons) iconRow = std::max(iconRow, icon->height());
  const auto lineUpIcons = [&] {
    int x = 0, y = room.height() - iconRow;
    for (QMdiSubWindow* icon : icons) {
      if (x > 0 && x + icon->width() > room.width()) {
        x = 0;
        y -= iconRow;
      }
      icon->move(x, std::max(y, 0));
      x += icon->width();
    }
  };
  if (how == 3) {
    lineUpIcons();
    return;
  }
  if (windows.empty()) return;
  for (QMdiSubWindow* sub : windows)
    if (sub->isMaximized()) sub->showNormal();
  const int width = room.width(), height = std::max(room.height() - iconRow, 1);
  const int n = static_cast<int>(windows.size());
  if (how == 0) {
    // The active window ends on top, at the last step.
    if (active && std::find(windows.begin(), windows.end(), active) != windows.end()) {
      std::erase(windows, active);
      windows.push_back(active);
    }
    const int step = std::max(windows.front()->widget() ? windows.front()->widget()->y() : 0, 20);
    // Steps that would push the windows below half the room start again at the top.
    const int fit = std::max(1, std::min({n, (width / 2) / step + 1, (height / 2) / step + 1}));
    const int w = width - (fit - 1) * step, h = height - (fit - 1) * step;
    for (int i = 0; i < n; ++i) {
      const int k = i % fit;
      windows[static_cast<size_t>(i)]->setGeometry(k * step, k * step, w, h);
      windows[static_cast<size_t>(i)]->raise();
    }
  } else {
    for (int i = 0; i < n; ++i) {
      QMdiSubWindow* sub = windows[static_cast<size_t>(i)];
      if (how == 1) {
        const int top = height * i / n, bottom = height * (i + 1) / n;
        sub->setGeometry(0, top, width, bottom - top);
      } else {
        const int left = width * i / n, right = width * (i + 1) / n;
        sub->setGeometry(left, 0, right - left, height);
      }
    }
  }
  lineUpIcons();
  // The window system's activation events reach the document windows in no fixed order, so
  // one may take or drop the active state by itself: the active document (the one whose menus
  // the frame shows, when the area lost it) is made the only one drawn active.
  QMdiSubWindow* target = active;
  if (!target && activeDoc_ && activeDoc_->Loaded() && area->subWindowList().contains(activeDoc_->impl().sub))
    target = activeDoc_->impl().sub;
  if (!target || !area->isEnabled()) return;
  bool stray = area->activeSubWindow() != target;
  for (QMdiSubWindow* sub : area->subWindowList()) stray = stray || sub->windowState().testFlag(Qt::WindowActive) != (sub == target);
  if (stray) area->setActiveSubWindow(nullptr);
  area->setActiveSubWindow(target);
  for (QMdiSubWindow* sub : area->subWindowList()) sub->update();
}

void MdiForm::Dock(Control& c, int align) {
  QWidget* w = c.impl().widget;
  if (!w) return;
  const int h = w->height() > 0 ? w->height() : w->sizeHint().height();
  if (align == vbAlignBottom) impl().bottomDocks->addWidget(w);
  else impl().topDocks->addWidget(w);
  w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  w->setFixedHeight(std::max(h, 1));
  w->setProperty("vantaroDocked", true);
}

const std::vector<std::unique_ptr<MenuItem>>& MdiForm::ShownMenus() const {
  return shownMenusOf_ ? shownMenusOf_->Menus() : Menus();
}

void MdiForm::DocumentActivated(Form* f) {
  if (f && !f->Loaded()) f = nullptr;
  Form* before = shownMenusOf_;
  bool anyVisible = false;
  if (f)
    for (auto& m : f->Menus()) anyVisible = anyVisible || m->Visible();
  shownMenusOf_ = anyVisible ? f : nullptr;
  if (activeDoc_ != f) {
    if (activeDoc_ && activeDoc_->onDeactivate) Handle(*activeDoc_, "Deactivate", [&] { activeDoc_->onDeactivate(); });
    activeDoc_ = f;
    if (f && f->onActivate) Handle(*f, "Activate", [&] { f->onActivate(); });
    if (onActiveFormChanged) Handle(*this, "ActiveFormChanged", [&] { onActiveFormChanged(f); });
  }
  (void)before;
  RefreshMenuBar();
}

void MdiForm::RefreshMenuBar() {
  if (!impl().main) return;
  QMenuBar* bar = impl().main->menuBar();
  bar->clear();
  for (auto& m : ShownMenus()) bar->addAction(m->impl().action);
}

// ---- screen ----

double ScreenWidth() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() * double(kTwipsPerPixel) : 0;
}
double ScreenHeight() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() * double(kTwipsPerPixel) : 0;
}
void SetScreenMousePointer(int pointer) {
  if (pointer < 0 || pointer > 15) RaiseError(kErrInvalidProperty);
  if (g_screenPointer != vbDefault) QApplication::restoreOverrideCursor();
  g_screenPointer = pointer;
  if (pointer != vbDefault) QApplication::setOverrideCursor(CursorOf(pointer));
}
int ScreenMousePointer() { return g_screenPointer; }
std::vector<Form*> AllForms() { return FormRegistry(); }
Form* FindForm(const std::string& name) {
  for (Form* f : FormRegistry())
    if (IEquals(f->Name(), name)) return f;
  return nullptr;
}
void SetPopupMenuHook(std::function<void(MenuItem&)> hook) { PopupHook() = std::move(hook); }
void SetModalHook(std::function<void(Form&)> hook) { ModalHook() = std::move(hook); }

}  // namespace vantaro
