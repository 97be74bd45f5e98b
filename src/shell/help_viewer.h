#pragma once
// The program's help viewer: one window per help file, showing its pages with the list of
// pages (or the pages found) beside them, a search box, the pages a page refers to, and
// Back. It stands behind the help function of the common dialogs (HelpViewer()).
#include <map>
#include <memory>
#include <string>

#include "platform/controls.h"
#include "platform/more_controls.h"
#include "shell/core/help_book.h"
#include "shell/core/help_commands.h"

namespace vantaro::shell {

class HelpViewerWindow {
 public:
  HelpViewerWindow();
  // Opens the book of a help file; false (with the viewer's message) when it is missing.
  bool Open(const std::string& helpFile);
  HelpViewerModel& model() { return model_; }
  Form& form() { return form_; }
  // Shows the model's state: caption, list, page, links.
  void Refresh();
  void Search(const std::string& key);

 private:
  void Layout();
  void ShowList();
  Form form_{"frmHelp"};
  TextBox* search_ = nullptr;
  CommandButton *searchButton_ = nullptr, *contents_ = nullptr, *back_ = nullptr;
  Label *listLabel_ = nullptr, *linksLabel_ = nullptr;
  ListBox* topics_ = nullptr;
  ListBox* links_ = nullptr;
  RichTextBox* page_ = nullptr;
  HelpViewerModel model_;
  std::vector<int> linkPages_;
  bool filling_ = false;
  double listFit_ = 0;  // twips the lists' longest title needs
};

// The viewers by help file; a call opens, moves or closes the viewer of its file.
class HelpViewers {
 public:
  void Show(const HelpCall& call);
  // The viewer of a help file when it is open, else null.
  HelpViewerWindow* Find(const std::string& helpFile);
  void CloseAll();
  // Drops every viewer window (end of the program).
  void Destroy() { windows_.clear(); }

 private:
  // A viewer opened while others are on show is placed where it covers none of them.
  void PlaceBesideOthers(HelpViewerWindow& w);
  std::map<std::string, std::unique_ptr<HelpViewerWindow>> windows_;
};
HelpViewers& TheHelpViewers();

// Installs the viewers behind HelpViewer().
void InstallHelpViewer();

}  // namespace vantaro::shell
