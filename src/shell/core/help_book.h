#pragma once
// The program's help pages in place of the platform's help files: a help file
// "<folder>/vqhelp.hlp" is the book of pages in "<folder>/help/vqhelp/", its contents page
// "index.html" and the topic of context n the page "n.html". Pages are simple HTML
// (headings, paragraphs, lists, bold, links) or plain text; this reads them into blocks
// that the viewer window shows, and searches them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantaro::shell {

inline constexpr const char* kHelpFolder = "help";
inline constexpr const char* kUsingHelpBook = "usinghelp";
inline constexpr const char* kHelpViewerTitle = "Vantaro Help";
// Bounds on what a book may hold: larger pages and further pages are left out.
inline constexpr size_t kMaxHelpPageBytes = size_t{512} << 10;
inline constexpr size_t kMaxHelpPages = 400;

// A piece of text of one format; a link names the page it leads to (-1: none in the book).
struct HelpRun {
  std::string text;
  bool bold = false;
  std::string link;  // target file name as written, empty for plain text
  int linkPage = -1;
};

struct HelpBlock {
  enum Kind { Heading1, Heading2, Paragraph, Bullet };
  Kind kind = Paragraph;
  std::vector<HelpRun> runs;
  std::string Text() const;
};

struct HelpPage {
  std::string fileName;
  std::string title;
  std::vector<HelpBlock> blocks;
  // Title and blocks as one text, for the search.
  std::string PlainText() const;
};

// A page from its source: HTML, or plain text when isText (first line the title, blank
// lines between paragraphs, "- " or "* " starting a bullet).
HelpPage ParseHelpPage(std::string_view source, const std::string& fileName, bool isText = false);

class HelpBook {
 public:
  // The pages of a book folder (index first, then by name); nullopt when the folder or its
  // pages are missing.
  static std::optional<HelpBook> Load(const std::string& folder);
  const std::string& Folder() const { return folder_; }
  const std::string& Title() const { return title_; }
  const std::vector<HelpPage>& Pages() const { return pages_; }
  // The page of a file name (without regard to case), or -1.
  int FindPage(std::string_view fileName) const;
  // The page of a context number ("1100.html"), or -1.
  int TopicPage(int context) const;
  // Pages whose title or text holds every word of the key (without regard to case), in
  // contents order; nothing for an empty key.
  std::vector<int> Search(std::string_view key) const;

 private:
  std::string folder_;
  std::string title_;
  std::vector<HelpPage> pages_;
};

// A page as rich text for the viewer: headings large and bold, links in blue, bullets.
std::string HelpPageRtf(const HelpPage& page);

// The book folder for a help file path: "<dir>/help/<name without extension>", found
// without regard to case; nullopt when there is none.
std::optional<std::string> HelpBookFolder(const std::string& helpFile);
// The help file a call opens: the viewer's own book for help on help.
std::string HelpFileOfCall(const std::string& helpFile, int command);
// The message the viewer gives for a help file without pages.
std::string HelpFileMissingText(const std::string& helpFile);
inline constexpr const char* kHelpTopicMissingText = "The topic does not exist. The contents are shown instead.";

// What the viewer window shows: a book, its current page, the list beside it (the contents
// or the pages found) and the pages seen before.
class HelpViewerModel {
 public:
  // Opens the book of a help file at its contents; false (nothing changed) when missing.
  bool Open(const std::string& helpFile);
  bool IsOpen() const { return book_.has_value(); }
  const HelpBook& Book() const { return *book_; }
  const std::string& HelpFile() const { return helpFile_; }
  int Current() const { return current_; }
  const HelpPage* CurrentPage() const;
  void ShowContents();
  // The topic of a context number; false when the book has none (the contents are shown).
  bool ShowTopic(int context);
  // A page of the book (a list entry, a link); the page before is kept for Back.
  void ShowPage(int page);
  // Lists the pages found; the first one is shown. Returns the number found.
  int Search(const std::string& key);
  bool Back();
  bool CanGoBack() const { return !history_.empty(); }
  bool SearchMode() const { return searchMode_; }
  const std::vector<int>& ListPages() const { return list_; }

 private:
  std::optional<HelpBook> book_;
  std::string helpFile_;
  int current_ = -1;
  bool searchMode_ = false;
  std::vector<int> list_;
  std::vector<int> history_;
};

}  // namespace vantaro::shell
