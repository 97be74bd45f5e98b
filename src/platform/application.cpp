/*
 * Connects the program to Qt: timers built on QTimer, the standard dialogs, and the application
 * object with its event loop. Start prepares the folder, opens the settings and then installs the
 * services. The msgBox and doEvents hooks look up the current dialog service or timer engine at
 * the moment they are called. The destructor removes services and hooks before the QApplication
 * goes. A cancelled colour, font, file or printer dialog raises kErrCancel, while the message box
 * and input box answer with a value.
 */
#include "platform/application.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QHash>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <vector>

#include "common/app_folder.h"
#include "common/ini_settings.h"
#include "common/services.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "platform/dialogs.h"
#include "platform/printer.h"
#include "platform/qt_bridge.h"
#include "platform/widgets_p.h"
#include "platform/timer.h"
#include "platform/handler_trap.h"

#ifndef VANTARO_SOURCE_SHARE
#define VANTARO_SOURCE_SHARE ""
#endif

namespace vantaro {

namespace {

// Keeps one QTimer for each armed Timer, keyed by the Timer's address. The map and the timeout
// connection both hold a bare pointer, so a Timer must be disarmed before it is destroyed.
class QtTimerEngine : public TimerEngine {
 public:
  QtTimerEngine() { clock_.start(); }
  ~QtTimerEngine() override {
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      // Timers still armed are marked as having no engine, so none keeps a pointer to this one.
      // The QTimers are deleted at once, because deleteLater would need an event loop that may not
      // run again.
      SetArmed(*it.key(), nullptr);
      delete it.value();
    }
  }
  void Arm(Timer& t) override {
    // Arming a Timer twice replaces its QTimer, so a changed interval takes effect and one Timer
    // never fires from two.
    Disarm(t);
    auto* q = new QTimer();
    q->setInterval(t.Interval());
    Timer* target = &t;
    QObject::connect(q, &QTimer::timeout, [target] { target->Fire(); });
    timers_.insert(target, q);
    SetArmed(t, this);
    q->start();
  }
  void Disarm(Timer& t) override {
    if (QTimer* q = timers_.take(&t)) {
      q->stop();
      // Disarm may be reached from the timeout of this very QTimer, when a handler turns its own
      // timer off. Deleting the sender there would destroy it in the middle of its signal, so
      // deletion waits for the event loop.
      q->deleteLater();
    }
    SetArmed(t, nullptr);
  }
  void DoEvents() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
  // Milliseconds since the engine was made, with the fraction kept: 1,500,000 ns gives 1.5.
  double NowMs() const override { return static_cast<double>(clock_.nsecsElapsed()) / 1e6; }

 private:
  QHash<Timer*, QTimer*> timers_;
  QElapsedTimer clock_;
};

QString ProgramTitle(const std::string& title) { return title.empty() ? QString(kProductName) : ToQ(title); }

// Turns the description and pattern pairs into Qt's form, "Text (*.a *.b)" joined by ";;". The
// pattern "*.Txt;*.csv" becomes "*.Txt *.txt *.TXT *.csv *.CSV".
QString QtFilter(const std::string& filter) {
  QStringList out;
  for (const auto& [desc, pattern] : ParseFileFilter(filter)) {
    // File names here tell letter case apart: "*.CSV" lists "data.csv" too.
    QStringList patterns;
    for (const QString& one : ToQ(pattern).split(';', Qt::SkipEmptyParts)) {
      patterns << one;
      if (one.toLower() != one) patterns << one.toLower();
      if (one.toUpper() != one) patterns << one.toUpper();
    }
    // A filter that already names both cases, such as "*.csv;*.CSV", would otherwise list each
    // pattern twice.
    patterns.removeDuplicates();
    out << ToQ(desc) + " (" + patterns.join(' ') + ")";
  }
  return out.join(";;");
}

class QtDialogs : public DialogService {
 public:
  int MsgBox(const std::string& prompt, int style, const std::string& title) override {
    QMessageBox box(DialogParentWidget());
    box.setWindowTitle(ProgramTitle(title));
    box.setText(ToQ(prompt));
    // The style packs three choices: bits 4 to 6 the icon, the low three bits the button set, bits
    // 8 and 9 the default button. For 292 (4 + 32 + 256) these give Yes and No, the question icon,
    // and No as the default.
    switch (style & 0x70) {
      case vbCritical: box.setIcon(QMessageBox::Critical); break;
      case vbQuestion: box.setIcon(QMessageBox::Question); break;
      case vbExclamation: box.setIcon(QMessageBox::Warning); break;
      case vbInformation: box.setIcon(QMessageBox::Information); break;
      default: break;
    }
    struct B {
      const char* text;
      int result;
      QMessageBox::ButtonRole role;
    };
    std::vector<B> buttons;
    switch (style & 7) {
      case vbOKCancel: buttons = {{"OK", vbOK, QMessageBox::AcceptRole}, {"Cancel", vbCancel, QMessageBox::RejectRole}}; break;
      case vbAbortRetryIgnore:
        buttons = {{"&Abort", vbAbort, QMessageBox::RejectRole}, {"&Retry", vbRetry, QMessageBox::AcceptRole},
                   {"&Ignore", vbIgnore, QMessageBox::AcceptRole}};
        break;
      case vbYesNoCancel:
        buttons = {{"&Yes", vbYes, QMessageBox::YesRole}, {"&No", vbNo, QMessageBox::NoRole},
                   {"Cancel", vbCancel, QMessageBox::RejectRole}};
        break;
      case vbYesNo: buttons = {{"&Yes", vbYes, QMessageBox::YesRole}, {"&No", vbNo, QMessageBox::NoRole}}; break;
      case vbRetryCancel: buttons = {{"&Retry", vbRetry, QMessageBox::AcceptRole}, {"Cancel", vbCancel, QMessageBox::RejectRole}}; break;
      default: buttons = {{"OK", vbOK, QMessageBox::AcceptRole}}; break;
    }
    std::vector<QPushButton*> made;
    for (const auto& b : buttons) made.push_back(box.addButton(b.text, b.role));
    // A default beyond the last button falls back to the last one: 512 asks for the third, and
    // with Yes and No it selects No. Each button set has at least one entry, so the subtraction
    // cannot wrap.
    const size_t def = std::min<size_t>(static_cast<size_t>((style >> 8) & 3), made.size() - 1);
    box.setDefaultButton(made[def]);
    // Escape answers Cancel where there is one, else the only button.
    for (size_t i = 0; i < buttons.size(); ++i)
      if (buttons[i].result == vbCancel || buttons.size() == 1) box.setEscapeButton(made[i]);
    box.exec();
    for (size_t i = 0; i < made.size(); ++i)
      if (box.clickedButton() == made[i]) return buttons[i].result;
    // Reached when none of the buttons made here counts as clicked.
    return (style & 7) == vbOKOnly ? vbOK : vbCancel;
  }

  std::string InputBox(const std::string& prompt, const std::string& title, const std::string& deflt) override {
    QInputDialog box(DialogParentWidget());
    box.setWindowTitle(ProgramTitle(title));
    box.setInputMode(QInputDialog::TextInput);
    box.setLabelText(ToQ(prompt));
    box.setTextValue(ToQ(deflt));
    // A long prompt wraps, as in the classic input box, rather than widening the box past the screen.
    if (auto* label = box.findChild<QLabel*>()) label->setWordWrap(true);
    // Cancel and an accepted empty text both give an empty string, so the caller cannot tell them
    // apart.
    return box.exec() == QDialog::Accepted ? FromQ(box.textValue()) : std::string();
  }

  OleColor ShowColor(OleColor initial) override {
    const QColor c = QColorDialog::getColor(ToQColor(initial), DialogParentWidget());
    if (!c.isValid()) RaiseError(kErrCancel);
    return FromQColor(c);
  }

  FontChoice ShowFont(const FontChoice& initial) override {
    FontState fs;
    // The dialog opens on the alias's family when FontAlias finds one, else on the name as given.
    // The name returned is the family Qt reports, so an aliased name may come back changed even if
    // the user altered nothing.
    if (auto alias = FontAlias(initial.name, FontFamilyInstalled)) fs.family = alias->family;
    else fs.family = initial.name;
    QFont f(ToQ(fs.family));
    f.setPointSizeF(initial.size);
    f.setBold(initial.bold);
    f.setItalic(initial.italic);
    f.setUnderline(initial.underline);
    f.setStrikeOut(initial.strikethru);
    bool ok = false;
    const QFont r = QFontDialog::getFont(&ok, f, DialogParentWidget());
    // Only the flag tells a cancel apart, since getFont returns a usable font in both cases.
    if (!ok) RaiseError(kErrCancel);
    FontChoice out = initial;
    out.name = FromQ(r.family());
    out.size = r.pointSizeF();
    out.bold = r.bold();
    out.italic = r.italic();
    out.underline = r.underline();
    out.strikethru = r.strikeOut();
    return out;
  }

  std::string ShowOpen(const FileDialogOptions& o) override { return File(o, false); }
  std::string ShowSave(const FileDialogOptions& o) override { return File(o, true); }

  PrinterChoice ShowPrinter(const PrinterChoice& initial) override {
    // The dialog lives on the stack and owns the widgets made with it as parent, so they go with
    // it on the cancel path too.
    QDialog dlg(DialogParentWidget());
    dlg.setWindowTitle("Print");
    auto* combo = new QComboBox(&dlg);
    combo->setObjectName("Printer");
    for (const auto& p : Printers()) combo->addItem(ToQ(p.deviceName));
    const int at = combo->findText(ToQ(initial.deviceName));
    // findText gives -1 for a printer no longer in the list, and the first entry then stays
    // selected. With no printers at all, accepting returns an empty deviceName.
    if (at >= 0) combo->setCurrentIndex(at);
    auto* portrait = new QRadioButton("&Portrait", &dlg);
    auto* landscape = new QRadioButton("&Landscape", &dlg);
    (initial.orientation == vbPRORLandscape ? landscape : portrait)->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    auto* form = new QFormLayout(&dlg);
    form->addRow("&Name:", combo);
    form->addRow("Orientation:", portrait);
    form->addRow("", landscape);
    form->addRow(buttons);
    if (dlg.exec() != QDialog::Accepted) RaiseError(kErrCancel);
    PrinterChoice out = initial;
    out.deviceName = FromQ(combo->currentText());
    out.orientation = landscape->isChecked() ? vbPRORLandscape : vbPRORPortrait;
    return out;
  }

 private:
  // Shared by open and save. fileMustExist counts only when opening, and both file modes select a
  // single file, so the first selection is the whole answer.
  static std::string File(const FileDialogOptions& o, bool save) {
    QFileDialog dlg(DialogParentWidget(), ToQ(o.title));
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : (o.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    if (!o.initDir.empty()) dlg.setDirectory(ToQ(o.initDir));
    if (!o.fileName.empty()) dlg.selectFile(ToQ(o.fileName));
    if (!o.filter.empty()) {
      dlg.setNameFilter(QtFilter(o.filter));
      const QStringList filters = dlg.nameFilters();
      // filterIndex counts from 1, so 2 selects filters[1]. Zero or an index past the end leaves
      // the dialog's own choice.
      if (o.filterIndex >= 1 && o.filterIndex <= filters.size()) dlg.selectNameFilter(filters[o.filterIndex - 1]);
    }
    if (!o.defaultExt.empty()) dlg.setDefaultSuffix(ToQ(o.defaultExt));
    if (!o.overwritePrompt) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) RaiseError(kErrCancel);
    return FromQ(dlg.selectedFiles().first());
  }
};

}  // namespace

std::unique_ptr<DialogService> MakeQtDialogs() { return std::make_unique<QtDialogs>(); }

bool InYield() { return YieldDepth() > 0; }

void RunOutsideYields(std::function<void()> action) { RunAtOutermostLevel(std::move(action)); }

void InstallQtServices() {
  SetTimerEngine(std::make_unique<QtTimerEngine>());
  SetDialogs(MakeQtDialogs());
  auto& s = AppServices();
  s.msgBox = [](const std::string& prompt, int style, const std::string& title) {
    return Dialogs().MsgBox(prompt, style, title);
  };
  s.doEvents = [] { Timers().DoEvents(); };
}

// Keeps Qt types out of the header, so code that includes it needs no Qt headers.
struct Application::Impl {
  std::unique_ptr<QApplication> app;
};

Application::Application(int& argc, char** argv) : impl_(std::make_unique<Impl>()) {
  QApplication::setApplicationName(kProductName);
  QApplication::setOrganizationName(kProductName);
  // QApplication keeps a reference to argc, so that variable must live as long as this object,
  // just like argv.
  impl_->app = std::make_unique<QApplication>(argc, argv);
}

Application::~Application() {
  // Timers and dialogs made with Qt go before the application object.
  SetTimerEngine(nullptr);
  SetDialogs(nullptr);
  // The hooks go as well, because each would look up a service that was just removed. The
  // QApplication inside impl_ is destroyed only after this body ends.
  AppServices().msgBox = nullptr;
  AppServices().doEvents = nullptr;
}

PlatformStart Application::Start() {
  PlatformStart out;
  out.appFolder = DefaultAppFolder();
  // A failure here is only recorded in appFolderOk; the settings and services are still set up,
  // and the caller decides what to do.
  out.appFolderOk = PrepareAppFolder(out.appFolder, ShippedFileFolders(VANTARO_SOURCE_SHARE));
  out.settingsFile = DefaultSettingsPath();
  auto store = std::make_unique<IniSettingsStore>(out.settingsFile);
  // The notice must be read before the store is moved into SetSettings, after which this pointer
  // is empty.
  if (store->unreadable()) out.settingsNotice = store->UnreadableNotice();
  SetSettings(std::move(store));
  InstallQtServices();
  // The hook outlives this call, so it captures its own copy of the path.
  const std::string folder = out.appFolder;
  AppServices().appPath = [folder] { return folder; };
  return out;
}

int Application::Run() { return impl_->app->exec(); }
// Makes a running event loop return, so that Run gives back this code. With no loop running it has
// no effect.
void Application::Quit(int code) { QCoreApplication::exit(code); }

}  // namespace vantaro
