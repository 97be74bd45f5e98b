// The help pages that stand in for the platform's help files: reading a page, finding a
// book for a help file, topics by context number, the search, and the shipped books.
#include <filesystem>
#include <fstream>

#include "shell/core/guided_tour.h"
#include "shell/core/help_book.h"
#include "fixtures.h"

namespace vantaro::shell::test {
namespace {

namespace fs = std::filesystem;

// Covers the reduction of HTML to a flat list of blocks, each holding runs of text that share one
// style and one link. The source mixes markup that yields blocks (headings, paragraphs, list
// items) with markup that must yield none (style, comment, blank paragraph).
TEST(HelpPageTest, HtmlBlocksRunsAndLinks) {
  const HelpPage p = ParseHelpPage(
      "<html><head><title> Opening a chart </title><style>p{}</style></head><body>"
      "<h1>Opening &amp; loading</h1>\n<p>Choose  <b>Open...</b>\n from the <a href=\"20-menu.html#x\">File menu</a>."
      "</p><!-- <p>hidden</p> --><ul><li>one</li><li>two &lt;3&gt; &#233;</li></ul>"
      "<p>line<br>next</p><p>   </p><h2>More</h2><p><a href=\"http://x/y\">outside</a></p></body></html>",
      "10-open.html");
  EXPECT_EQ(p.title, "Opening a chart");
  // The seven are the h1, the first paragraph, two bullets, the paragraph with the line break, the
  // h2 and the last paragraph. The paragraph inside the comment and the one holding only spaces
  // would make nine if they were counted.
  ASSERT_EQ(p.blocks.size(), 7u);
  EXPECT_EQ(p.blocks[0].kind, HelpBlock::Heading1);
  EXPECT_EQ(p.blocks[0].Text(), "Opening & loading");
  const HelpBlock& para = p.blocks[1];
  EXPECT_EQ(para.Text(), "Choose Open... from the File menu.");
  // A run ends wherever bold or link changes: "Choose ", "Open...", " from the ", "File menu" and
  // ".". Double spaces and the newline in the source collapse to one space, which stays outside
  // the bold and link runs.
  ASSERT_EQ(para.runs.size(), 5u);
  EXPECT_TRUE(para.runs[1].bold);
  EXPECT_EQ(para.runs[1].text, "Open...");
  // The "#x" fragment is cut off, leaving a bare file name that can be matched against the pages
  // of the book.
  EXPECT_EQ(para.runs[3].link, "20-menu.html");
  EXPECT_EQ(para.runs[3].text, "File menu");
  EXPECT_EQ(p.blocks[2].kind, HelpBlock::Bullet);
  // Text is held as UTF-8, so the numeric entity 233 comes out as the two bytes C3 A9.
  EXPECT_EQ(p.blocks[3].Text(), "two <3> \xC3\xA9");
  EXPECT_EQ(p.blocks[4].Text(), "line\nnext");
  EXPECT_EQ(p.blocks[5].kind, HelpBlock::Heading2);
  EXPECT_EQ(p.blocks[6].runs[0].link, "");  // links out of the book are plain text
}

TEST(HelpPageTest, DamagedHtmlEndsCleanly) {
  // The expected titles show the order of fallback: the title tag, then the h1 text, then the file
  // name. The block counts show that a paragraph still open at the end of input is kept, while an
  // unclosed comment swallows everything after it.
  const struct {
    const char* source;
    const char* title;
    size_t blocks;
  } cases[] = {
      {"", "x.html", 0},
      {"<p>cut off <b", "x.html", 1},
      {"<h1>No title tag</h1><p>text", "No title tag", 2},
      {"</b></b><b>bold</b> &unknown; &#xZZ; &#99999999;", "x.html", 1},
      {"<!-- never closed <p>a</p>", "x.html", 0},
      {"<head><title>T</title>", "T", 0},
  };
  for (const auto& c : cases) {
    const HelpPage p = ParseHelpPage(c.source, "x.html");
    EXPECT_EQ(p.title, c.title) << c.source;
    EXPECT_EQ(p.blocks.size(), c.blocks) << c.source;
  }
}

TEST(HelpPageTest, PlainTextPages) {
  // The third argument selects plain text. Blank lines separate paragraphs, single line breaks
  // inside one become spaces, and lines starting with "- " or "* " become bullets without their
  // mark.
  const HelpPage p = ParseHelpPage("Using the viewer\r\n\r\nThe list on the left\nshows pages.\n\n- one\n* two\n", "a.txt", true);
  EXPECT_EQ(p.title, "Using the viewer");
  // The first line serves as the title and also stays as block 0, so the joined paragraph is block
  // 1 and the bullets are 2 and 3.
  ASSERT_EQ(p.blocks.size(), 4u);
  EXPECT_EQ(p.blocks[1].Text(), "The list on the left shows pages.");
  EXPECT_EQ(p.blocks[2].kind, HelpBlock::Bullet);
  EXPECT_EQ(p.blocks[3].Text(), "two");
}

TEST(HelpPageTest, RichTextEscapesAndMarksLinks) {
  const HelpPage p = ParseHelpPage("<h1>A {b}</h1><p>back\\slash <a href='x.html'>link</a> caf\xC3\xA9 \xFF<br>end</p>",
                                   "a.html");
  const std::string rtf = HelpPageRtf(p);
  // Braces and backslashes are control characters in RTF. Unescaped, a brace in a page's text
  // would open or close a group and upset the rest of the document.
  EXPECT_NE(rtf.find("\\fs32\\b\\cf1 A \\{b\\}"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("back\\\\slash "), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\cf2 link}"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("caf\\u233? ?\\line end"), std::string::npos) << rtf;
}

class HelpBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep runs in parallel out of each other's folder; anything left
    // there by an earlier run is removed first.
    dir = fs::temp_directory_path() / ("vq_help_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    // The folder is upper case while the tests ask for "vqgt.hlp", so the lookup has to ignore
    // case. No .hlp file is ever written; its path only serves to find the folder.
    fs::create_directories(dir / "Help" / "VQGT");
    // The link is in capitals while the page is named 1200.html, so resolving links must ignore
    // case too.
    Page("Help/VQGT/index.html", "<title>Tour</title><p>Start <a href='1200.HTML'>here</a></p>");
    Page("Help/VQGT/1100.html", "<title>Introduction</title><p>The balance lines and the gator.</p>");
    Page("Help/VQGT/1200.html", "<title>Placing trades</title><p>Stops above the fractal, gator awake.</p>");
    Page("Help/VQGT/notes.txt", "Notes\n\nA text page about stops.\n");
    Page("Help/VQGT/picture.gif", "GIF89a");
  }
  void TearDown() override { fs::remove_all(dir); }
  // The temporary stream closes at the end of the statement, so the page is complete on disk
  // before the next call. The folder has to exist already.
  void Page(const std::string& rel, const std::string& text) { std::ofstream(dir / rel, std::ios::binary) << text; }
  std::string HelpFile(const char* name) { return (dir / name).string(); }
  fs::path dir;
};

TEST_F(HelpBookTest, BookOfAHelpFileWithTopicsAndSearch) {
  const auto folder = HelpBookFolder(HelpFile("vqgt.hlp"));
  ASSERT_TRUE(folder);
  const auto book = HelpBook::Load(*folder);
  ASSERT_TRUE(book);
  EXPECT_EQ(book->Title(), "Tour");
  ASSERT_EQ(book->Pages().size(), 4u);  // the picture is no page
  // The index page comes first although the numbered pages would sort before it. The order is
  // index, 1100, 1200, notes, and the page numbers below are positions in it.
  EXPECT_EQ(book->Pages()[0].fileName, "index.html");
  EXPECT_EQ(book->Pages()[3].title, "Notes");
  EXPECT_EQ(book->Pages()[0].blocks[0].runs[1].linkPage, 2);
  // A topic's number is matched with the page's file name: 1100 finds 1100.html at position 1, and
  // a number without a page gives -1.
  EXPECT_EQ(book->TopicPage(1100), 1);
  EXPECT_EQ(book->TopicPage(1200), 2);
  EXPECT_EQ(book->TopicPage(1300), -1);
  // Results are page positions in book order. Case is ignored, "tour" is found through a title
  // alone, and a key that is empty or blank finds nothing rather than everything.
  const struct {
    const char* key;
    std::vector<int> pages;
  } searches[] = {{"gator", {1, 2}}, {"GATOR awake", {2}}, {"stops", {2, 3}}, {"", {}}, {"  ", {}}, {"zebra", {}},
                  {"tour", {0}}};
  for (const auto& s : searches) EXPECT_EQ(book->Search(s.key), s.pages) << s.key;

  EXPECT_FALSE(HelpBookFolder(HelpFile("qxtslink.hlp")));
  fs::create_directories(dir / "help" / "empty");
  // A folder that exists but holds no page does not count as a book.
  EXPECT_FALSE(HelpBook::Load((dir / "help" / "empty").string()));
  EXPECT_NE(HelpFileMissingText(HelpFile("qxtslink.hlp")).find("qxtslink.hlp"), std::string::npos);
}

TEST_F(HelpBookTest, ViewerModelContentsTopicSearchAndBack) {
  HelpViewerModel m;
  EXPECT_FALSE(m.Open(HelpFile("vqhelp.hlp")));
  EXPECT_FALSE(m.IsOpen());
  ASSERT_TRUE(m.Open(HelpFile("vqgt.hlp")));
  EXPECT_EQ(m.Current(), 0);
  EXPECT_EQ(m.ListPages(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_FALSE(m.CanGoBack());

  // The history built here is page 2, page 0 for the unknown topic, then page 1 as the first hit
  // for "gator". The search for "zebra" changes no page and adds no step, so the two Back calls
  // below reach 0 and then 2.
  EXPECT_TRUE(m.ShowTopic(1200));
  EXPECT_EQ(m.CurrentPage()->title, "Placing trades");
  EXPECT_FALSE(m.ShowTopic(4711));  // no such topic: the contents
  EXPECT_EQ(m.Current(), 0);

  EXPECT_EQ(m.Search("gator"), 2);
  EXPECT_TRUE(m.SearchMode());
  EXPECT_EQ(m.ListPages(), (std::vector<int>{1, 2}));
  EXPECT_EQ(m.Current(), 1);
  EXPECT_EQ(m.Search("zebra"), 0);
  EXPECT_EQ(m.Current(), 1);  // nothing found: the page stays

  EXPECT_TRUE(m.Back());
  EXPECT_EQ(m.Current(), 0);
  EXPECT_TRUE(m.Back());
  EXPECT_EQ(m.Current(), 2);
  m.ShowContents();
  EXPECT_FALSE(m.SearchMode());
  EXPECT_EQ(m.ListPages().size(), 4u);
}

TEST(HelpCallTest, HelpOnHelpOpensTheViewersOwnBook) {
  // Command 4 asks for help on using help. Only the file name is swapped and the folder is kept;
  // with other commands, such as 3, the path passes through as it is.
  EXPECT_EQ(HelpFileOfCall("/opt/vq/vqhelp.hlp", 4), "/opt/vq/usinghelp.hlp");
  EXPECT_EQ(HelpFileOfCall("/opt/vq/vqhelp.hlp", 3), "/opt/vq/vqhelp.hlp");
}

// Every help file the program opens has its shipped book, and every tour topic its page.
TEST(ShippedHelpTest, BooksAndTourTopicsExist) {
  const std::string share = VANTARO_SHARE_DIR;
  for (const char* file : {"vqhelp.hlp", "qxtslink.hlp", "vqgt.hlp", "vqgt2.hlp", "usinghelp.hlp"}) {
    const auto folder = HelpBookFolder(share + "/" + file);
    ASSERT_TRUE(folder) << file;
    const auto book = HelpBook::Load(*folder);
    ASSERT_TRUE(book) << file;
    EXPECT_EQ(book->Pages()[0].fileName, "index.html") << file;
    for (const auto& p : book->Pages())
      for (const auto& b : p.blocks)
        for (const auto& r : b.runs)
          if (!r.link.empty()) {
            // Links out of the book were emptied when the page was read, so a link still present
            // here must name a page of this book. A negative linkPage marks one that was not
            // found.
            EXPECT_GE(r.linkPage, 0) << file << ": " << p.fileName << " -> " << r.link;
          }
  }
  for (const auto& part : TourParts()) {
    const auto book = HelpBook::Load(*HelpBookFolder(share + "/" + part.helpFile));
    // TopicPage gives -1 for a number without a page, so zero or more proves that the tour part
    // has something to open.
    EXPECT_GE(book->TopicPage(part.context), 0) << part.caption;
  }
}

}  // namespace
}  // namespace vantaro::shell::test
