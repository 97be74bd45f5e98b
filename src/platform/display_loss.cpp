// The end of the program when its X display goes away. Xlib reports a broken connection to
// its I/O error handler, and the toolkit's own event reader warns and then calls exit(); both
// happen inside the event loop with every window up, and exit() would take the windows down
// after the toolkit's own state is gone. Here the program's hook runs at that point instead,
// and the process ends at once.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/application.h"

#ifdef VANTARO_X11
// After the toolkit's headers: the X11 ones define names (None, Bool, Status) the toolkit uses.
#include <X11/Xlib.h>
#include <xcb/xcb.h>
#endif

namespace vantaro {

namespace {

// Never destroyed: it runs while the process ends.
std::function<void()>& LostHook() {
  static auto* hook = new std::function<void()>();
  return *hook;
}

bool OnMainThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

[[noreturn]] void EndForLostDisplay() {
  static bool ending = false;
  if (!ending && OnMainThread()) {
    ending = true;
    try {
      if (LostHook()) LostHook()();
    } catch (...) {
    }
  }
  std::fflush(nullptr);
  // At once, yet with what is to be done even then (at_quick_exit), such as removing the
  // run's own temporary folders.
  std::quick_exit(1);
}

#ifdef VANTARO_X11
xcb_connection_t* gConnection = nullptr;
QtMessageHandler gPreviousHandler = nullptr;

int OnXIOError(Display*) { EndForLostDisplay(); }

// The toolkit tells of a broken connection by a warning just before its exit().
void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (gPreviousHandler) gPreviousHandler(type, context, message);
  else std::fprintf(stderr, "%s\n", qPrintable(message));
  if (gConnection && xcb_connection_has_error(gConnection) && OnMainThread()) EndForLostDisplay();
}
#endif

}  // namespace

void Application::OnDisplayLost(std::function<void()> onLost) {
  LostHook() = std::move(onLost);
#ifdef VANTARO_X11
  auto* guiApp = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  auto* x11 = guiApp ? guiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return;
  gConnection = x11->connection();
  if (x11->display()) XSetIOErrorHandler(&OnXIOError);
  if (!gPreviousHandler) gPreviousHandler = qInstallMessageHandler(&OnMessage);
#endif
}

}  // namespace vantaro
