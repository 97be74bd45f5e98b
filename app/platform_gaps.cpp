/*
 * Reaches through the platform wrappers to the Qt widgets behind them, and does nothing where a
 * widget is absent.
 */
#include "platform_gaps.h"

#include <QLabel>

#include "platform/qt_bridge.h"
#include "platform/widgets_p.h"

namespace vantaro::app {

void SetDocumentAreaColor(MdiForm& frame, OleColor color) {
  if (QMdiArea* area = frame.impl().area) area->setBackground(ToQColor(color));
}

void SetPanelToolTip(StatusBar& bar, int panel, const std::string& tip) {
  // Labels are found by object name: panel 2 is the QLabel called "Panel2".
  if (QWidget* w = bar.impl().widget)
    if (auto* label = w->findChild<QLabel*>(QString("Panel%1").arg(panel))) label->setToolTip(QString::fromStdString(tip));
}

void ActivateWindow(Form& f) {
  if (auto* w = static_cast<QWidget*>(f.TopWidget())) {
    w->raise();
    w->activateWindow();
  }
}

}  // namespace vantaro::app
