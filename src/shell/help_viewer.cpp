/*
 * Shows help files in windows of their own, each with a topic list, a search box, a list of links
 * and the page. A request arrives through the function set by InstallHelpViewer() and goes to
 * HelpViewers::Show, which finds or makes the window for that file, changes its model and then
 * shows it. Every control handler follows the same path: change model_ first, then call Refresh(),
 * which rewrites the controls from the model. filling_ marks the times when the lists are being
 * rewritten by code, so that their click handlers stay quiet.
 */
#include "shell/help_viewer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "common/services.h"
#include "common/vb.h"
#include "shell/main_frame.h"

namespace vantaro::shell {

namespace {
// Sizes and positions are in twips, 15 to a pixel at 96 dpi, so the margin of 120 is 8 pixels.
constexpr double kViewerWidth = 10200, kViewerHeight = 7800;
constexpr double kMargin = 120, kRowHeight = 345;
constexpr double kViewerTop = 600, kCascadeStep = 450;

// The key the windows are kept by: the help file's path, letter case ignored.
std::string Key(const std::string& helpFile) { return LCase(std::filesystem::path(helpFile).lexically_normal().string()); }
}  // namespace

HelpViewerWindow::HelpViewerWindow() {
  form_.SetBorderStyle(2);
  form_.SetCaption(kHelpViewerTitle);
  // The window starts 240 twips short of the right screen edge: on a screen 19200 wide, left is
  // 19200 - 10200 - 240 = 8760. A screen narrower than 10440 gives 0.
  form_.Move(std::max(0.0, ScreenWidth() - kViewerWidth - 240), kViewerTop, kViewerWidth, kViewerHeight);
  search_ = &form_.Add<TextBox>(nullptr, "txtSearch");
  searchButton_ = &form_.Add<CommandButton>(nullptr, "cmdSearch");
  searchButton_->SetCaption("&Search");
  searchButton_->SetDefault(true);
  contents_ = &form_.Add<CommandButton>(nullptr, "cmdContents");
  contents_->SetCaption("&Contents");
  back_ = &form_.Add<CommandButton>(nullptr, "cmdBack");
  back_->SetCaption("&Back");
  listLabel_ = &form_.Add<Label>(nullptr, "lblList");
  topics_ = &form_.Add<ListBox>(nullptr, "lstTopics");
  linksLabel_ = &form_.Add<Label>(nullptr, "lblLinks");
  linksLabel_->SetCaption("See also:");
  links_ = &form_.Add<ListBox>(nullptr, "lstLinks");
  page_ = &form_.Add<RichTextBox>(nullptr, "rtfPage");
  page_->SetFont("Arial", 10);
  page_->SetLocked(true);

  searchButton_->onClick = [this] { Search(search_->Text()); };
  contents_->onClick = [this] {
    model_.ShowContents();
    Refresh();
  };
  back_->onClick = [this] {
    if (model_.Back()) Refresh();
  };
  topics_->onClick = [this] {
    // ShowList() changes this list while filling_ is true. Without the test, a click raised by
    // that change would start another ShowPage and Refresh inside the running one.
    if (filling_) return;
    const int i = topics_->ListIndex();
    // The row is a position in ListPages(), not a page number: after a search, row 0 may stand for
    // page 7. A negative index means that no row is chosen.
    if (i >= 0 && i < static_cast<int>(model_.ListPages().size())) {
      model_.ShowPage(model_.ListPages()[i]);
      Refresh();
    }
  };
  links_->onClick = [this] {
    if (filling_) return;
    // Rows of this list match linkPages_ one to one, and Refresh() rebuilds both together.
    const int i = links_->ListIndex();
    if (i >= 0 && i < static_cast<int>(linkPages_.size())) {
      model_.ShowPage(linkPages_[i]);
      Refresh();
    }
  };
  page_->onLinkClick = [this](const std::string& target) {
    if (!model_.IsOpen()) return;
    // A negative result means that the book has no page for the target. The reader is told and
    // taken to the contents, and the Refresh() below serves both outcomes.
    const int p = model_.Book().FindPage(target);
    if (p < 0) {
      MsgBox(kHelpTopicMissingText, vbOKOnly | vbExclamation, kHelpViewerTitle);
      model_.ShowContents();
    } else {
      model_.ShowPage(p);
    }
    Refresh();
  };
  // Hooked up only after all controls exist, because Layout() uses every control pointer. The
  // form_.Move() above therefore cannot reach it too early, and the direct call sets the first
  // layout.
  form_.onResize = [this] { Layout(); };
  Layout();
}

// Places all controls from the inner size, with design values while the form reports none. With w
// = 9960 the list is 2988 wide (30%); a longest title of 3400 makes it 3400, and one of 5000 is
// cut to 4482 (45%). The 3000 in the upper limit keeps it above the lower limit of 2400, as clamp
// requires.
void HelpViewerWindow::Layout() {
  const double w = form_.ScaleWidth() > 0 ? form_.ScaleWidth() : kViewerWidth - 240;
  const double h = form_.ScaleHeight() > 0 ? form_.ScaleHeight() : kViewerHeight - 600;
  const double buttonW = 1095;
  // The lists are as wide as their longest title, but a narrow window (the tour's, beside
  // the frame) still gives the page the larger share.
  const double kListWidth = std::clamp(std::max(w * 0.3, listFit_), 2400.0, std::max(3000.0, w * 0.45));
  search_->Move(kMargin, kMargin, kListWidth - buttonW - 60, 315);
  searchButton_->Move(kMargin + kListWidth - buttonW, kMargin - 15, buttonW, kRowHeight);
  contents_->Move(kMargin + kListWidth + kMargin, kMargin - 15, buttonW, kRowHeight);
  back_->Move(kMargin + kListWidth + kMargin + buttonW + 60, kMargin - 15, buttonW, kRowHeight);
  const double top = kMargin + kRowHeight + kMargin;
  // The topic list with its label takes 62% of the height below the buttons, and the links get the
  // rest. The minimum heights keep the lists usable in a low window, even if they then run past
  // its edge.
  const double listH = (h - top - kMargin) * 0.62;
  listLabel_->Move(kMargin, top, kListWidth, 240);
  topics_->Move(kMargin, top + 255, kListWidth, std::max(600.0, listH - 255));
  const double linksTop = top + listH + kMargin;
  linksLabel_->Move(kMargin, linksTop, kListWidth, 240);
  links_->Move(kMargin, linksTop + 255, kListWidth, std::max(400.0, h - linksTop - 255 - kMargin));
  const double pageLeft = kMargin + kListWidth + kMargin;
  page_->Move(pageLeft, top, std::max(1200.0, w - pageLeft - kMargin), std::max(1200.0, h - top - kMargin));
}

bool HelpViewerWindow::Open(const std::string& helpFile) {
  if (!model_.Open(helpFile)) {
    MsgBox(HelpFileMissingText(helpFile), vbOKOnly | vbExclamation, kHelpViewerTitle);
    return false;
  }
  Refresh();
  return true;
}

void HelpViewerWindow::ShowList() {
  // Set before Clear(), since clearing, filling and selecting can each raise a click.
  filling_ = true;
  topics_->Clear();
  const auto& pages = model_.Book().Pages();
  for (int p : model_.ListPages()) topics_->AddItem(pages[p].title);
  // Marks the row of the current page. When that page is not among the pages found, no row is
  // selected here.
  for (size_t i = 0; i < model_.ListPages().size(); ++i)
    if (model_.ListPages()[i] == model_.Current()) topics_->SetListIndex(static_cast<int>(i));
  filling_ = false;
}

void HelpViewerWindow::Refresh() {
  if (!model_.IsOpen()) return;
  const HelpPage* page = model_.CurrentPage();
  // The program's own book is titled as the viewer: its name once, not "Vantaro Help - Vantaro Help".
  const std::string& book = model_.Book().Title();
  form_.SetCaption(book.empty() || book == kHelpViewerTitle ? std::string(kHelpViewerTitle)
                                                            : std::string(kHelpViewerTitle) + " - " + book);
  listLabel_->SetCaption(model_.SearchMode() ? "Pages found: " + std::to_string(model_.ListPages().size()) : "Contents:");
  ShowList();
  // Without a current page an empty RTF document replaces the text, so the previous page does not
  // stay in view.
  page_->SetTextRTF(page ? HelpPageRtf(*page) : std::string("{\\rtf1 }"));
  page_->SetSelStart(0);
  // ShowList() has just set the flag back to false, so it must be raised again for the links.
  filling_ = true;
  links_->Clear();
  linkPages_.clear();
  if (page) {
    // Collects each linked page once, in order of first appearance; a negative linkPage is no
    // link. Runs with 4, 2, -1, 4 give the rows 4 and 2.
    for (const auto& b : page->blocks)
      for (const auto& r : b.runs)
        if (r.linkPage >= 0 && std::find(linkPages_.begin(), linkPages_.end(), r.linkPage) == linkPages_.end()) {
          linkPages_.push_back(r.linkPage);
          links_->AddItem(model_.Book().Pages()[r.linkPage].title);
        }
  }
  filling_ = false;
  back_->SetEnabled(model_.CanGoBack());
  // The lists only widen, so that moving between pages does not make them jump.
  const double fit = std::max(topics_->ContentWidth(), links_->ContentWidth());
  // Layout() runs only when a longer title than any before has turned up; it still caps the width
  // for the window's size.
  if (fit > listFit_) {
    listFit_ = fit;
    Layout();
  }
}

void HelpViewerWindow::Search(const std::string& key) {
  if (!model_.IsOpen()) return;
  // The key may come from a help call instead of the box, so it is written there for the reader to
  // see and change.
  search_->SetText(key);
  model_.Search(key);
  Refresh();
}

// An unloaded viewer keeps its place in the map, so the result may be a window whose form is not
// loaded.
HelpViewerWindow* HelpViewers::Find(const std::string& helpFile) {
  const auto it = windows_.find(Key(helpFile));
  return it == windows_.end() ? nullptr : it->second.get();
}

void HelpViewers::PlaceBesideOthers(HelpViewerWindow& w) {
  std::vector<Form*> others;
  for (auto& [key, other] : windows_)
    if (other && other.get() != &w && other->form().Loaded() && other->form().Visible()) others.push_back(&other->form());
  if (others.empty()) return;
  Form& f = w.form();
  const double width = f.Width(), height = f.Height();
  // Tests whether a window of this size at the given place would overlap an open viewer. The
  // comparisons are strict, so windows that only touch count as free.
  const auto free = [&](double left, double top) {
    for (Form* o : others)
      if (left < o->Left() + o->Width() && o->Left() < left + width && top < o->Top() + o->Height() &&
          o->Top() < top + height)
        return false;
    return true;
  };
  // Beside the open viewers while the screen has room, else a step down and to the left of
  // them, so that every one keeps its title and part of its page in sight.
  for (double left = f.Left(); left >= 0; left -= width + kMargin)
    if (free(left, f.Top())) {
      f.Move(left, f.Top());
      return;
    }
  // No free place was left, so the search restarts from the window's own position. With 8760, 600
  // taken, the next try is 8310, 1050.
  double left = f.Left(), top = f.Top();
  for (int step = 1; step <= static_cast<int>(others.size()); ++step) {
    const bool taken = std::any_of(others.begin(), others.end(), [&](Form* o) {
      // Less than 225 twips apart in both directions counts as the same place, so a viewer moved
      // slightly by hand still blocks it.
      return std::abs(o->Left() - left) < kCascadeStep / 2 && std::abs(o->Top() - top) < kCascadeStep / 2;
    });
    if (!taken) break;
    left = std::max(0.0, left - kCascadeStep);
    // Keeps the bottom edge on the screen, or the top at 0 when the window is taller than the
    // screen.
    top = std::min(std::max(0.0, ScreenHeight() - height), top + kCascadeStep);
  }
  f.Move(left, top);
}

void HelpViewers::Show(const HelpCall& call) {
  const std::string file = HelpFileOfCall(call.helpFile, call.command);
  const std::string key = Key(file);
  if (call.command == cdlHelpQuit) {
    // Handled before the map is touched, so closing help that was never opened creates no window.
    if (HelpViewerWindow* w = Find(file)) w->form().Unload();
    return;
  }
  // Adds an empty slot for a new file. The reference stays valid while other entries come and go,
  // but not after the erase below, which must be followed by the return.
  auto& slot = windows_[key];
  if (!slot) slot = std::make_unique<HelpViewerWindow>();
  HelpViewerWindow& w = *slot;
  // True for a new viewer and for one whose form was unloaded since; both read the file again.
  const bool opening = !w.model().IsOpen() || !w.form().Loaded();
  if (opening) {
    if (!w.Open(file)) {
      windows_.erase(key);
      return;
    }
    // Help stands over the frame it belongs to, so a click on the frame does not bury it.
    if (MainFrame* frame = MainFrame::IfLoaded()) w.form().StayAbove(&frame->form());
  }
  switch (call.command) {
    case cdlHelpContext:
      // The tour's topics stand beside the reduced frame, in the screen's right part.
      w.form().Move(ScreenWidth() * 6900 / 9600, 0, ScreenWidth() * 2700 / 9600, ScreenHeight());
      // A missing topic is reported, but the window is still refreshed and shown.
      if (!w.model().ShowTopic(call.context)) MsgBox(kHelpTopicMissingText, vbOKOnly | vbExclamation, kHelpViewerTitle);
      w.Refresh();
      break;
    case cdlHelpPartialKey:
      w.Search(call.key);
      break;
    default:  // contents, help on help
      // Only a viewer being opened is placed; one already open stays where the user put it.
      if (opening) PlaceBesideOthers(w);
      w.model().ShowContents();
      w.Refresh();
      break;
  }
  w.form().Show();
}

void HelpViewers::CloseAll() {
  // Unloads the forms but keeps the map entries, so the loop's iterators stay valid; Destroy() is
  // what drops the objects.
  for (auto& [key, w] : windows_)
    if (w) w->form().Unload();
}

// Never destroyed at exit: windows must not be taken down after the toolkit (Destroy()).
HelpViewers& TheHelpViewers() {
  static auto* viewers = new HelpViewers();
  return *viewers;
}

void InstallHelpViewer() {
  // The viewers are looked up at each call, so installing creates no window.
  HelpViewer() = [](const HelpCall& call) { TheHelpViewers().Show(call); };
}

}  // namespace vantaro::shell
