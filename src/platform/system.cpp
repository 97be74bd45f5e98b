/*
 * Hands the beep and clipboard calls to Qt, converting between std::string and Qt's strings, so
 * the application object must exist first.
 */
#include "platform/system.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "platform/qt_bridge.h"

namespace vantaro {

void Beep() { QApplication::beep(); }

void ClipboardClear() { QGuiApplication::clipboard()->clear(); }

void ClipboardSetText(const std::string& text) { QGuiApplication::clipboard()->setText(ToQ(text)); }

void ClipboardSetTextAndRtf(const std::string& text, const std::string& rtf) {
  // The clipboard takes ownership in setMimeData, so this object must not be deleted here.
  auto* data = new QMimeData();
  data->setText(ToQ(text));
  const QByteArray bytes = QByteArray::fromStdString(rtf);
  data->setData("text/rtf", bytes);
  data->setData("application/rtf", bytes);
  QGuiApplication::clipboard()->setMimeData(data);
}

std::string ClipboardGetText() { return FromQ(QGuiApplication::clipboard()->text()); }

std::string ClipboardGetRtf() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data) return {};
  // text/rtf wins when both formats are present; an entry with neither gives an empty string.
  for (const char* type : {"text/rtf", "application/rtf"})
    if (data->hasFormat(type)) return data->data(type).toStdString();
  return {};
}

}  // namespace vantaro
