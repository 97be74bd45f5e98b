#pragma once
// The platform's modal dialogs behind one service: message box, input box and the common
// dialogs (colour, font, file open and save, printer). A cancelled common dialog raises
// error 32755. The program installs the Qt service; tests install ScriptedDialogs, which
// answers from a queue and logs every question.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace vantaro {

struct FontChoice {
  std::string name = "MS Sans Serif";
  double size = 8.25;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikethru = false;
  OleColor color = 0;
};

struct FileDialogOptions {
  std::string title;
  std::string initDir;
  std::string fileName;
  // Classic filter text: "Text files (*.txt)|*.txt|All files (*.*)|*.*".
  std::string filter;
  int filterIndex = 1;
  std::string defaultExt;
  bool overwritePrompt = true;  // save: ask before replacing a file
  bool fileMustExist = true;    // open: only existing files
};

struct PrinterChoice {
  std::string deviceName;
  int orientation = 1;  // 1 portrait, 2 landscape
  int copies = 1;
};

class DialogService {
 public:
  virtual ~DialogService() = default;
  // Returns the button pressed (vbOK, vbYes, ...). An empty title means the program's name.
  virtual int MsgBox(const std::string& prompt, int style, const std::string& title) = 0;
  // The text entered; "" when cancelled, as the classic input box.
  virtual std::string InputBox(const std::string& prompt, const std::string& title, const std::string& deflt) = 0;
  virtual OleColor ShowColor(OleColor initial) = 0;
  virtual FontChoice ShowFont(const FontChoice& initial) = 0;
  virtual std::string ShowOpen(const FileDialogOptions& options) = 0;
  virtual std::string ShowSave(const FileDialogOptions& options) = 0;
  virtual PrinterChoice ShowPrinter(const PrinterChoice& initial) = 0;
};

// The installed service (scripted with an empty queue until the program installs Qt's).
DialogService& Dialogs();
std::unique_ptr<DialogService> SetDialogs(std::unique_ptr<DialogService> service);

class ScriptedDialogs : public DialogService {
 public:
  struct Call {
    std::string kind;   // "MsgBox", "InputBox", "Color", "Font", "Open", "Save", "Printer"
    std::string prompt;  // prompt, or the file dialog's title
    std::string title;
    int style = 0;
  };
  struct Answer {
    bool cancel = false;
    int button = 1;
    std::string text;
    OleColor color = 0;
    FontChoice font;
    PrinterChoice printer;
  };
  // Queue answers in the order the questions will come.
  void PushButton(int button) { answers_.push_back({false, button, {}, 0, {}, {}}); }
  void PushText(std::string text) { answers_.push_back({false, 1, std::move(text), 0, {}, {}}); }
  void PushColor(OleColor c) { answers_.push_back({false, 1, {}, c, {}, {}}); }
  void PushFont(FontChoice f) { answers_.push_back({false, 1, {}, 0, std::move(f), {}}); }
  void PushPrinter(PrinterChoice p) { answers_.push_back({false, 1, {}, 0, {}, std::move(p)}); }
  void PushCancel() { answers_.push_back({true, 2, {}, 0, {}, {}}); }
  const std::vector<Call>& calls() const { return calls_; }
  size_t pending() const { return answers_.size(); }

  // With nothing queued: a message box answers its first button, an input box its
  // default, a common dialog is cancelled.
  int MsgBox(const std::string& prompt, int style, const std::string& title) override;
  std::string InputBox(const std::string& prompt, const std::string& title, const std::string& deflt) override;
  OleColor ShowColor(OleColor initial) override;
  FontChoice ShowFont(const FontChoice& initial) override;
  std::string ShowOpen(const FileDialogOptions& options) override;
  std::string ShowSave(const FileDialogOptions& options) override;
  PrinterChoice ShowPrinter(const PrinterChoice& initial) override;

 private:
  bool Next(Answer& a);
  std::deque<Answer> answers_;
  std::vector<Call> calls_;
};

// The first button of a message-box style (vbOK for vbOKOnly, vbYes for vbYesNo, ...).
int FirstButtonOf(int style);
// The filter pairs of a classic filter text: description and pattern list. A text that is one
// pattern alone ("*.CSV") gives that pattern as description and pattern.
std::vector<std::pair<std::string, std::string>> ParseFileFilter(const std::string& filter);

}  // namespace vantaro
