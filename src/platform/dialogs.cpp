/*
 * Keeps the one dialog service in use and answers dialogs from a script. Dialogs() hands out what
 * Current() holds, and SetDialogs swaps that slot, which never stays null. A scripted dialog first
 * logs its question in calls_, then Next takes the front answer, from which the dialog reads only
 * the field it needs. Answers carry no kind, so one queued out of turn is used up by whichever
 * dialog asks next.
 */
#include "platform/dialogs.h"

#include "common/services.h"
#include "common/vb_error.h"

namespace vantaro {

namespace {
std::unique_ptr<DialogService>& Current() {
  static std::unique_ptr<DialogService> s = std::make_unique<ScriptedDialogs>();
  return s;
}
}  // namespace

DialogService& Dialogs() { return *Current(); }
// Hands the previous service to the caller; references taken earlier from Dialogs() last only as
// long as the caller keeps it. Null installs a fresh scripted service.
std::unique_ptr<DialogService> SetDialogs(std::unique_ptr<DialogService> service) {
  if (!service) service = std::make_unique<ScriptedDialogs>();
  std::swap(Current(), service);
  return service;
}

int FirstButtonOf(int style) {
  // The low three bits hold the button set, the higher ones icon and default button: 36 (32 + 4)
  // gives 4, vbYesNo.
  switch (style & 7) {
    case vbAbortRetryIgnore: return vbAbort;
    case vbYesNoCancel:
    case vbYesNo: return vbYes;
    case vbRetryCancel: return vbRetry;
    default: return vbOK;
  }
}

std::vector<std::pair<std::string, std::string>> ParseFileFilter(const std::string& filter) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : filter) {
    if (c == '|') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  // The last part has no bar after it; "A|" thus gives "A" and an empty pattern.
  if (!filter.empty()) parts.push_back(cur);
  // A lone pattern ("*.CSV") is its own description: the dialog still offers it.
  if (parts.size() == 1 && parts[0].find_first_of("*?") != std::string::npos) return {{parts[0], parts[0]}};
  std::vector<std::pair<std::string, std::string>> out;
  // An odd part at the end is dropped: "A|*.a|B" gives one pair.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) out.emplace_back(parts[i], parts[i + 1]);
  return out;
}

bool ScriptedDialogs::Next(Answer& a) {
  if (answers_.empty()) return false;
  a = answers_.front();
  answers_.pop_front();
  return true;
}

int ScriptedDialogs::MsgBox(const std::string& prompt, int style, const std::string& title) {
  calls_.push_back({"MsgBox", prompt, title, style});
  Answer a;
  if (!Next(a)) return FirstButtonOf(style);
  // A queued cancel wins over the button stored with it.
  return a.cancel ? vbCancel : a.button;
}

std::string ScriptedDialogs::InputBox(const std::string& prompt, const std::string& title, const std::string& deflt) {
  calls_.push_back({"InputBox", prompt, title, 0});
  Answer a;
  if (!Next(a)) return deflt;
  return a.cancel ? std::string() : a.text;
}

OleColor ScriptedDialogs::ShowColor(OleColor initial) {
  calls_.push_back({"Color", "", "", static_cast<int>(initial)});
  Answer a;
  if (!Next(a) || a.cancel) RaiseError(kErrCancel);
  return a.color;
}

FontChoice ScriptedDialogs::ShowFont(const FontChoice& initial) {
  calls_.push_back({"Font", initial.name, "", 0});
  Answer a;
  if (!Next(a) || a.cancel) RaiseError(kErrCancel);
  return a.font;
}

std::string ScriptedDialogs::ShowOpen(const FileDialogOptions& o) {
  calls_.push_back({"Open", o.title, o.fileName, 0});
  Answer a;
  if (!Next(a) || a.cancel) RaiseError(kErrCancel);
  return a.text;
}

std::string ScriptedDialogs::ShowSave(const FileDialogOptions& o) {
  calls_.push_back({"Save", o.title, o.fileName, 0});
  Answer a;
  if (!Next(a) || a.cancel) RaiseError(kErrCancel);
  return a.text;
}

PrinterChoice ScriptedDialogs::ShowPrinter(const PrinterChoice& initial) {
  calls_.push_back({"Printer", initial.deviceName, "", initial.orientation});
  Answer a;
  if (!Next(a) || a.cancel) RaiseError(kErrCancel);
  return a.printer;
}

}  // namespace vantaro
