/*
 * Turns a folder of HTML or text pages into blocks of formatted runs, searches them, renders a
 * page as rich text and tracks what a viewer shows. Either parser feeds its text through
 * PageBuilder, which cleans up blanks and appends finished blocks to the page. HelpBook::Load
 * parses the files first and resolves links between them afterwards. HelpViewerModel finds the
 * folder from a help file path, loads the book and from then on works with page indexes into it.
 * Those indexes hold for one loaded book, so opening another resets the history and the list.
 */
#include "shell/core/help_book.h"

#include <algorithm>
#include <filesystem>

#include "common/files.h"
#include "common/vb.h"

namespace vantaro::shell {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// Zero, surrogates and values above 0x10FFFF become "?", so the output stays valid UTF-8.
// Otherwise the value's size picks one to four bytes: 0x2014 falls below 0x10000 and gives E2 80
// 94.
void AppendUtf8(std::string& out, unsigned long cp) {
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = '?';
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// An entity at s[i] ('&'): appends its character and returns the length used, or 0.
size_t DecodeEntity(std::string_view s, size_t i, std::string& out) {
  const size_t semi = s.find(';', i);
  // A semicolon more than ten bytes away belongs to later text, not to this "&". The result 0
  // tells FoldText to keep the "&" as an ordinary character.
  if (semi == std::string_view::npos || semi - i > 10) return 0;
  const std::string_view name = s.substr(i + 1, semi - i - 1);
  // nbsp decodes to an ordinary blank, so PageBuilder trims it at a block's edges like the others.
  // Names are compared with case, so "&AMP;" is left as written.
  static const struct {
    const char* name;
    unsigned long cp;
  } named[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", ' '},
               {"mdash", 0x2014}, {"ndash", 0x2013}, {"hellip", 0x2026}, {"copy", 0xA9}};
  for (const auto& n : named)
    if (name == n.name) {
      AppendUtf8(out, n.cp);
      return semi - i + 1;
    }
  if (name.size() >= 2 && name[0] == '#') {
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    // Seven digits at most keep cp well inside 32 bits: the largest is 0xFFFFFFF in hexadecimal or
    // 9999999 in decimal. Values past the Unicode range get this far and turn into "?" in
    // AppendUtf8.
    if (digits.empty() || digits.size() > 7) return 0;
    unsigned long cp = 0;
    for (char c : digits) {
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return 0;
      cp = cp * (hex ? 16 : 10) + d;
    }
    AppendUtf8(out, cp);
    return semi - i + 1;
  }
  return 0;
}

// The value of an attribute inside a tag's text, or "".
std::string Attribute(std::string_view tag, std::string_view attr) {
  // The search runs on the lower-case copy but the value is cut from tag, so its case survives.
  // Offsets are shared between the two, which requires LCase to keep the byte length. The attr
  // argument must be lower case already.
  const std::string lower = LCase(tag);
  size_t at = 0;
  while ((at = lower.find(attr, at)) != std::string::npos) {
    // A blank must stand before the name, or "href" would also match the end of "data-href".
    const bool startOk = at > 0 && IsSpace(lower[at - 1]);
    size_t p = at + attr.size();
    while (p < lower.size() && IsSpace(lower[p])) ++p;
    if (startOk && p < lower.size() && lower[p] == '=') {
      ++p;
      while (p < lower.size() && IsSpace(lower[p])) ++p;
      if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
        const char q = tag[p];
        const size_t end = tag.find(q, p + 1);
        // Without a closing quote the value runs to the end of the tag.
        return std::string(tag.substr(p + 1, end == std::string_view::npos ? std::string_view::npos : end - p - 1));
      }
      size_t end = p;
      while (end < tag.size() && !IsSpace(tag[end]) && tag[end] != '>') ++end;
      return std::string(tag.substr(p, end - p));
    }
    at += attr.size();
  }
  return {};
}

// A link target inside the book: a plain file name, without a fragment.
std::string BookLink(const std::string& href) {
  // "page.html#part" becomes "page.html", while "#part" alone becomes empty and its text is shown
  // as plain text. A slash, backslash or colon marks a target outside the book's flat folder and
  // gives an empty link too.
  std::string target = href.substr(0, href.find('#'));
  if (target.find('/') != std::string::npos || target.find(':') != std::string::npos ||
      target.find('\\') != std::string::npos)
    return {};
  return target;
}

// Collects runs into one open block at a time and appends it to the page when it ends. The page is
// held by reference and must outlive the builder. There is no flush on destruction, so a parser
// has to call End after its last text or lose the open block.
class PageBuilder {
 public:
  explicit PageBuilder(HelpPage& page) : page_(page) {}
  // Ending the open block first means a missing closing tag costs nothing: "<p>one<p>two" gives
  // two paragraphs.
  void Start(HelpBlock::Kind kind) {
    End();
    block_.kind = kind;
    open_ = true;
  }
  void End() {
    if (!open_) return;
    // Blanks at the block's edges are dropped; empty blocks vanish.
    auto& runs = block_.runs;
    // A run of nothing but blanks is removed and the next one is then trimmed in turn, because
    // formatting can split the edge: the runs "  " and " word" leave just "word". Line breaks are
    // not blanks here and stay.
    while (!runs.empty()) {
      std::string& t = runs.front().text;
      const size_t k = t.find_first_not_of(" ");
      if (k == std::string::npos) runs.erase(runs.begin());
      else {
        t.erase(0, k);
        break;
      }
    }
    while (!runs.empty()) {
      std::string& t = runs.back().text;
      const size_t k = t.find_last_not_of(" ");
      if (k == std::string::npos) runs.pop_back();
      else {
        t.erase(k + 1);
        break;
      }
    }
    if (!runs.empty()) page_.blocks.push_back(block_);
    block_ = HelpBlock{};
    open_ = false;
  }
  // Text outside a block opens a paragraph of its own. A blank between "</p>" and "<p>" does so
  // too, but it is dropped below and End discards the empty block.
  void Text(const std::string& text, bool bold, const std::string& link) {
    if (text.empty()) return;
    if (!open_) Start(HelpBlock::Paragraph);
    auto& runs = block_.runs;
    // Collapse a blank after a blank or at the block's start.
    std::string t = text;
    const bool lastBlank = runs.empty() || (!runs.back().text.empty() && runs.back().text.back() == ' ') ||
                           (!runs.back().text.empty() && runs.back().text.back() == '\n');
    // One blank is removed at most, since FoldText has already folded runs of them. "a " followed
    // by " b" thus reads "a b", even when the two differ in format.
    if (lastBlank && !t.empty() && t.front() == ' ') t.erase(0, 1);
    if (t.empty()) return;
    // Neighbours with the same weight and link merge into one run. A new run starts with link page
    // -1, which HelpBook::Load fills in later.
    if (!runs.empty() && runs.back().bold == bold && runs.back().link == link) runs.back().text += t;
    else runs.push_back({t, bold, link, -1});
  }
  // Blanks before the break are removed here and a blank after it is dropped by Text, so neither
  // line carries a stray one. Outside a block a break does nothing.
  void LineBreak(bool bold, const std::string& link) {
    if (!open_) return;
    if (!block_.runs.empty()) {
      std::string& t = block_.runs.back().text;
      while (!t.empty() && t.back() == ' ') t.pop_back();
    }
    Text("\n", bold, link);
  }

 private:
  HelpPage& page_;
  HelpBlock block_;
  bool open_ = false;
};

// Text with blanks, tabs and line ends folded into one blank each, entities decoded.
std::string FoldText(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (IsSpace(c)) {
      if (out.empty() || out.back() != ' ') out += ' ';
    } else if (c == '&') {
      const size_t used = DecodeEntity(s, i, out);
      // The loop adds one itself, hence used - 1. An unknown entity keeps its "&" and the
      // characters after it follow as ordinary text.
      if (used) i += used - 1;
      else out += '&';
    } else {
      out += c;
    }
  }
  return out;
}

// Walks the source once, taking either the text up to the next "<" or one whole tag. Formatting
// lives in the bold depth and the current link, which carry over from block to block until their
// closing tags. Tags not named below are ignored while their text is kept.
HelpPage ParseHtml(std::string_view s, const std::string& fileName) {
  HelpPage page;
  page.fileName = fileName;
  PageBuilder b(page);
  int bold = 0;
  std::string link;
  std::string skipUntil;  // inside <head>, <script>, <style>: up to this closing tag
  bool inTitle = false;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '<') {
      size_t next = s.find('<', i);
      if (next == std::string_view::npos) next = s.size();
      const std::string text = FoldText(s.substr(i, next - i));
      // The title is tested before skipUntil because it normally stands inside the skipped head.
      if (inTitle) page.title += text;
      else if (skipUntil.empty()) b.Text(text, bold > 0, link);
      i = next;
      continue;
    }
    // Comments are handled before tags, since a ">" inside one would otherwise end it early. An
    // unclosed comment swallows the rest of the page.
    if (s.substr(i, 4) == "<!--") {
      const size_t end = s.find("-->", i + 4);
      i = end == std::string_view::npos ? s.size() : end + 3;
      continue;
    }
    const size_t close = s.find('>', i);
    if (close == std::string_view::npos) break;  // a cut-off tag ends the page
    const std::string_view tag = s.substr(i + 1, close - i - 1);
    i = close + 1;
    const bool ending = !tag.empty() && tag[0] == '/';
    size_t n = ending ? 1 : 0;
    // The name stops at a blank or slash, so "<br/>" and "<br />" both give "br". For a closing
    // tag n is 1, which steps over the leading slash.
    size_t e = n;
    while (e < tag.size() && !IsSpace(tag[e]) && tag[e] != '/') ++e;
    const std::string name = LCase(tag.substr(n, e - n));
    // While skipping, just the matching closing tag and the title tags count; a script inside the
    // head does not replace "head" as the tag waited for. If that closing tag never comes, no
    // further blocks are made.
    if (!skipUntil.empty()) {
      if (ending && name == skipUntil) skipUntil.clear();
      else if (name == "title") inTitle = !ending;
      continue;
    }
    if (name == "title") {
      inTitle = !ending;
    } else if (name == "head" || name == "script" || name == "style") {
      if (!ending) skipUntil = name;
    } else if (name == "h1") {
      if (ending) b.End();
      else b.Start(HelpBlock::Heading1);
    } else if (name == "h2" || name == "h3" || name == "h4") {
      if (ending) b.End();
      else b.Start(HelpBlock::Heading2);
    } else if (name == "p" || name == "div" || name == "pre" || name == "tr" || name == "dt" || name == "dd") {
      if (ending) b.End();
      else b.Start(HelpBlock::Paragraph);
    } else if (name == "li") {
      if (ending) b.End();
      else b.Start(HelpBlock::Bullet);
    } else if (name == "ul" || name == "ol" || name == "table" || name == "dl" || name == "body") {
      // Opening and closing tags alike just end the block before them; the content gets its blocks
      // from li, tr, dt, dd and the like.
      b.End();
    } else if (name == "br") {
      b.LineBreak(bold > 0, link);
    } else if (name == "b" || name == "strong" || name == "em" || name == "i") {
      // A depth rather than a flag, so "<b>a<i>b</i>c</b>" counts 1, 2, 1, 0 and c stays bold.
      // Italic tags count as bold, and stray closing tags cannot take it below zero.
      bold = std::max(0, bold + (ending ? -1 : 1));
    } else if (name == "a") {
      link = ending ? std::string() : BookLink(Attribute(tag, "href"));
    } else if (name == "td" || name == "th") {
      // Keeps the words of neighbouring cells apart, as a row is a single paragraph. The blank
      // before the first cell is dropped at the block's start.
      if (!ending) b.Text(" ", bold > 0, link);
    }
  }
  b.End();
  // Trimmed first so that a title of blanks counts as missing. Then the first level-one heading
  // stands in, and after that the file name, so a page has a title to list.
  page.title = Trim(page.title);
  if (page.title.empty()) {
    for (const auto& blk : page.blocks)
      if (blk.kind == HelpBlock::Heading1) {
        page.title = blk.Text();
        break;
      }
  }
  if (page.title.empty()) page.title = fileName;
  return page;
}

// Reads line by line with no entity or tag decoding. inParagraph says whether the next line
// continues the open block or starts a new one.
HelpPage ParseText(std::string_view s, const std::string& fileName) {
  HelpPage page;
  page.fileName = fileName;
  PageBuilder b(page);
  bool inParagraph = false;
  size_t i = 0;
  // The bound includes s.size(), so a source ending in a line end gives one last empty line, which
  // merely ends the open block. As i becomes end + 1, the loop stops after that.
  while (i <= s.size()) {
    size_t end = s.find('\n', i);
    if (end == std::string_view::npos) end = s.size();
    std::string line(s.substr(i, end - i));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    i = end + 1;
    const std::string t = Trim(line);
    if (t.empty()) {
      b.End();
      inParagraph = false;
      continue;
    }
    // The first line with text serves as both the title and a heading block.
    if (page.title.empty()) {
      page.title = t;
      b.Start(HelpBlock::Heading1);
      b.Text(t, false, {});
      b.End();
      continue;
    }
    // Setting inParagraph makes the lines after a bullet continue it, until a blank line or
    // another bullet.
    if (t.size() > 2 && (t[0] == '-' || t[0] == '*') && t[1] == ' ') {
      b.Start(HelpBlock::Bullet);
      b.Text(Trim(t.substr(2)), false, {});
      inParagraph = true;
      continue;
    }
    if (!inParagraph) b.Start(HelpBlock::Paragraph);
    else b.Text(" ", false, {});
    b.Text(t, false, {});
    inParagraph = true;
  }
  b.End();
  if (page.title.empty()) page.title = fileName;
  return page;
}

bool IsPageName(const std::string& name) {
  const std::string l = LCase(name);
  // The name must be longer than the extension, so a file called just ".html" is no page.
  auto ends = [&](std::string_view ext) { return l.size() > ext.size() && l.compare(l.size() - ext.size(), ext.size(), ext) == 0; };
  return ends(".html") || ends(".htm") || ends(".txt");
}

// Cuts at the last dot: "a.b.html" gives "a.b".
std::string Stem(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The words of a search key, lower case.
std::vector<std::string> Words(std::string_view key) {
  std::vector<std::string> words;
  std::string w;
  for (char c : key) {
    if (IsSpace(c)) {
      if (!w.empty()) words.push_back(LCase(w));
      w.clear();
    } else {
      w += c;
    }
  }
  if (!w.empty()) words.push_back(LCase(w));
  return words;
}

}  // namespace

std::string HelpBlock::Text() const {
  std::string t;
  for (const auto& r : runs) t += r.text;
  return t;
}

// The line end between blocks keeps the last word of one from joining the first of the next, which
// would give Search false matches.
std::string HelpPage::PlainText() const {
  std::string t = title;
  for (const auto& b : blocks) {
    t += '\n';
    t += b.Text();
  }
  return t;
}

HelpPage ParseHelpPage(std::string_view source, const std::string& fileName, bool isText) {
  return isText ? ParseText(source, fileName) : ParseHtml(source, fileName);
}

// Files that cannot be read are skipped and do not count towards kMaxHelpPages. A book that is
// returned has at least one page, which the title below and ShowContents rely on.
std::optional<HelpBook> HelpBook::Load(const std::string& folder) {
  if (!FolderExists(folder)) return std::nullopt;
  std::vector<std::string> names;
  for (const auto& n : ListFiles(folder, "*"))
    if (IsPageName(n)) names.push_back(n);
  // The contents page leads; the rest follow in name order.
  std::stable_partition(names.begin(), names.end(), [](const std::string& n) { return IEquals(Stem(n), "index"); });
  HelpBook book;
  book.folder_ = folder;
  for (const auto& n : names) {
    if (book.pages_.size() >= kMaxHelpPages) break;
    const auto text = ReadFileText(JoinPath(folder, n), kMaxHelpPageBytes);
    if (!text) continue;
    const std::string l = LCase(n);
    book.pages_.push_back(ParseHelpPage(*text, n, l.size() > 4 && l.compare(l.size() - 4, 4, ".txt") == 0));
  }
  if (book.pages_.empty()) return std::nullopt;
  book.title_ = book.pages_.front().title;
  // Links wait until the pages are all loaded, since one may point to a page that comes later. A
  // name not in the book leaves -1.
  for (auto& p : book.pages_)
    for (auto& b : p.blocks)
      for (auto& r : b.runs)
        if (!r.link.empty()) r.linkPage = book.FindPage(r.link);
  return book;
}

int HelpBook::FindPage(std::string_view fileName) const {
  for (size_t i = 0; i < pages_.size(); ++i)
    if (IEquals(pages_[i].fileName, fileName)) return static_cast<int>(i);
  return -1;
}

// Compares the stem as text: 1100 matches "1100.html" or "1100.txt" but not "01100.html". The
// first match in page order wins.
int HelpBook::TopicPage(int context) const {
  const std::string stem = std::to_string(context);
  for (size_t i = 0; i < pages_.size(); ++i)
    if (Stem(pages_[i].fileName) == stem) return static_cast<int>(i);
  return -1;
}

// Words match as parts of longer ones, in any order and any place on the page: "chart" also finds
// "charts".
std::vector<int> HelpBook::Search(std::string_view key) const {
  std::vector<int> found;
  const auto words = Words(key);
  if (words.empty()) return found;
  for (size_t i = 0; i < pages_.size(); ++i) {
    const std::string text = LCase(pages_[i].PlainText());
    if (std::all_of(words.begin(), words.end(), [&](const std::string& w) { return text.find(w) != std::string::npos; }))
      found.push_back(static_cast<int>(i));
  }
  return found;
}

namespace {
// Text for rich text: control characters escaped, UTF-8 as \u code units.
void AppendRtfText(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c == '\n') {
      // The blank after the control word is its delimiter and is not shown.
      out += "\\line ";
      ++i;
    } else if (c < 0x80) {
      // Other control characters, tabs included, are dropped.
      if (c >= 0x20) out += static_cast<char>(c);
      ++i;
    } else {
      // One UTF-8 sequence; a damaged one shows as "?".
      int len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
      unsigned long cp = len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
      // The sequence must fit in the remaining text before its continuation bytes are read.
      bool ok = len > 1 && i + len <= text.size();
      for (int k = 1; ok && k < len; ++k) {
        const unsigned char d = static_cast<unsigned char>(text[i + k]);
        if ((d & 0xC0) != 0x80) ok = false;
        cp = (cp << 6) | (d & 0x3F);
      }
      if (!ok || cp > 0xFFFF) {
        out += '?';
        // A damaged sequence advances one byte so that reading can pick up again at the next
        // character. An intact one above 0xFFFF is passed over whole and shows as one "?".
        i += ok ? len : 1;
        continue;
      }
      out += "\\u" + std::to_string(static_cast<int16_t>(static_cast<uint16_t>(cp))) + "?";
      i += len;
    }
  }
}
}  // namespace

std::string HelpPageRtf(const HelpPage& page) {
  std::string out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue160;}\n";
  const HelpBlock* previous = nullptr;
  for (const auto& b : page.blocks) {
    // A blank line between blocks, but not inside a list.
    if (previous && !(previous->kind == HelpBlock::Bullet && b.kind == HelpBlock::Bullet)) out += "\\pard\\fs12\\par\n";
    // Resets the paragraph format, or a bullet's indent would carry over into the next block.
    out += "\\pard";
    if (b.kind == HelpBlock::Bullet) out += "{\\*\\pn\\pnlvlblt}\\li360";
    // Sizes are in half points: 16, 12 and 10 points.
    const char* size = b.kind == HelpBlock::Heading1 ? "\\fs32" : b.kind == HelpBlock::Heading2 ? "\\fs24" : "\\fs20";
    const bool heading = b.kind == HelpBlock::Heading1 || b.kind == HelpBlock::Heading2;
    for (const auto& r : b.runs) {
      // A link is a HYPERLINK field naming its page, which the viewer opens on a click.
      std::string target = r.link;
      // The name goes between quotes in the field instruction, where a quote of its own would end
      // it early.
      target.erase(std::remove(target.begin(), target.end(), '"'), target.end());
      if (!target.empty()) {
        out += "{\\field{\\*\\fldinst{HYPERLINK \"";
        AppendRtfText(out, target);
        out += "\"}}{\\fldrslt";
      }
      // A group for each run confines its format; \plain clears the character format, so size,
      // weight and colour must come after it.
      out += "{\\plain";
      out += size;
      if (heading || r.bold) out += "\\b";
      out += target.empty() ? "\\cf1 " : "\\cf2 ";
      AppendRtfText(out, r.text);
      out += "}";
      if (!target.empty()) out += "}}";
    }
    out += "\\par\n";
    previous = &b;
  }
  out += "}";
  return out;
}

// "/app/vqhelp.hlp" leads to "/app/help/vqhelp". The .hlp file itself need not exist, and a bare
// file name is looked up from the current folder.
std::optional<std::string> HelpBookFolder(const std::string& helpFile) {
  const std::filesystem::path p(helpFile);
  const std::string dir = p.has_parent_path() ? p.parent_path().string() : std::string(".");
  const auto help = FindNoCase(dir, kHelpFolder);
  if (!help) return std::nullopt;
  const auto book = FindNoCase(*help, Stem(p.filename().string()));
  if (!book || !FolderExists(*book)) return std::nullopt;
  return book;
}

// Command 4 keeps the folder but swaps the file name: "/app/vqhelp.hlp" becomes
// "/app/usinghelp.hlp". Other commands leave the path alone.
std::string HelpFileOfCall(const std::string& helpFile, int command) {
  if (command != 4) return helpFile;
  const std::filesystem::path p(helpFile);
  return (p.parent_path() / (std::string(kUsingHelpBook) + ".hlp")).string();
}

std::string HelpFileMissingText(const std::string& helpFile) {
  const std::string name = std::filesystem::path(helpFile).filename().string();
  return "Cannot find the help file " + name + ". Its pages belong in the folder " + std::string(kHelpFolder) + "/" +
         Stem(name) + " of the program's folder.";
}

bool HelpViewerModel::Open(const std::string& helpFile) {
  const auto folder = HelpBookFolder(helpFile);
  if (!folder) return false;
  auto book = HelpBook::Load(*folder);
  if (!book) return false;
  // Members change from here on, after both steps that can fail, so a failed call leaves the open
  // book in place.
  book_ = std::move(book);
  helpFile_ = helpFile;
  history_.clear();
  // Must be -1 before ShowContents. Otherwise ShowPage would put the old book's page into the new
  // history, or return at once if that page was 0.
  current_ = -1;
  ShowContents();
  return true;
}

// The pointer leads into the open book, so a later successful Open makes it invalid.
const HelpPage* HelpViewerModel::CurrentPage() const {
  if (!book_ || current_ < 0 || current_ >= static_cast<int>(book_->Pages().size())) return nullptr;
  return &book_->Pages()[current_];
}

void HelpViewerModel::ShowContents() {
  if (!book_) return;
  searchMode_ = false;
  list_.clear();
  for (size_t i = 0; i < book_->Pages().size(); ++i) list_.push_back(static_cast<int>(i));
  ShowPage(0);
}

bool HelpViewerModel::ShowTopic(int context) {
  if (!book_) return false;
  const int page = book_->TopicPage(context);
  if (page < 0) {
    ShowContents();
    return false;
  }
  // The contents list is rebuilt here rather than by ShowContents, which would also visit page 0
  // and leave it in the history.
  if (searchMode_) {
    searchMode_ = false;
    list_.clear();
    for (size_t i = 0; i < book_->Pages().size(); ++i) list_.push_back(static_cast<int>(i));
  }
  ShowPage(page);
  return true;
}

// Ignores pages out of range and the page already shown, so repeated clicks add no history
// entries.
void HelpViewerModel::ShowPage(int page) {
  if (!book_ || page < 0 || page >= static_cast<int>(book_->Pages().size()) || page == current_) return;
  if (current_ >= 0) history_.push_back(current_);
  // The pages seen are kept within bounds.
  if (history_.size() > 100) history_.erase(history_.begin());
  current_ = page;
}

// With nothing found, or an empty key, the list is empty and the current page stays, yet search
// mode is on until ShowContents or a topic that is found ends it.
int HelpViewerModel::Search(const std::string& key) {
  if (!book_) return 0;
  searchMode_ = true;
  list_ = book_->Search(key);
  if (!list_.empty()) ShowPage(list_.front());
  return static_cast<int>(list_.size());
}

bool HelpViewerModel::Back() {
  if (history_.empty()) return false;
  // Set directly, because ShowPage would put the page being left back into the history and Back
  // would swing between two pages. The list and search mode stay as they are.
  current_ = history_.back();
  history_.pop_back();
  return true;
}

}  // namespace vantaro::shell
