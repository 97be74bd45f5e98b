#pragma once
// The layer's own bridge between Qt widgets and the controls they show (private).
#include <QAction>
#include <QEventLoop>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <vector>

#include "platform/window.h"

namespace vantaro {

struct Control::Impl {
  QPointer<QWidget> widget;  // the control's widget (a form: its top-level window)
  QPointer<QWidget> host;    // where child controls are placed
  QObject* bridge = nullptr;
  std::vector<QPointer<QObject>> filters;  // event filters that call back into the control
  QPoint origin;  // where the control's own area starts inside its widget (a border)
  // Forms only.
  QPointer<QMainWindow> main;
  QPointer<QMdiSubWindow> sub;
  QPointer<QMdiArea> area;  // an MDI frame's document area
  // An MDI frame's document made active while the frame was disabled, which the area does not
  // take then; it is handed to the area again when the frame is enabled.
  QPointer<QMdiSubWindow> pendingActive;
  QWidget* client = nullptr;
  QVBoxLayout* topDocks = nullptr;
  QVBoxLayout* bottomDocks = nullptr;
  QObject* menuOwner = nullptr;
  QEventLoop* modalLoop = nullptr;
  bool closing = false;
};

struct MenuItem::Impl {
  QAction* action = nullptr;
  QMenu* submenu = nullptr;
};

// Sends a further widget's input (a scroll area's viewport) to a control's events.
void BridgeWidget(Control* c, QWidget* w);
// The control a widget shows (or its nearest ancestor's).
Control* ControlOf(QWidget* w);
// The window a dialog goes over: the active window, or while that one is disabled, the
// window kept in front of it (see Form::KeepAbove); null when none can take input.
QWidget* DialogParentWidget();
// Virtual key code of a Qt key.
int VirtualKeyOf(int qtKey, Qt::KeyboardModifiers mods);
int QtKeyOf(int vk);
int ShiftOf(Qt::KeyboardModifiers mods);
int ButtonOf(Qt::MouseButton b);
int ButtonsOf(Qt::MouseButtons b);
Qt::CursorShape CursorOf(int pointer);

}  // namespace vantaro
