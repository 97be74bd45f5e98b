#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include <unistd.h>

#include "common/files.h"
#include "common/rtf.h"
#include "common/vb_error.h"

using namespace vantaro;

namespace {

constexpr int32_t kRed = 255;
constexpr int32_t kGrey = 8421504;
constexpr int32_t kGreen = 2410753;

// A small broker-like document: centred bold heading, bulleted orders, grey brackets,
// coloured phrases, bold prices.
RichDocument Sample(const std::string& name) {
  RichDocument d("Arial", 10);
  const std::string text = name + "\r\nProduced: today\r\n\r\nsummary\r\n\r\n"
                           "Place a buy stop to buy 1 unit if price rises to 12.5 or higher. (F+)\r\n"
                           "Red Line Short Exit Strategy: rises to 9 or higher. (Above) \r\n\r\n";
  d.SetText(text);
  const auto at = [&](const std::string& what) { return static_cast<int32_t>(text.find(what)); };
  d.SetCentred(0, 1, true);
  d.SetBold(0, static_cast<int32_t>(name.size()), true);
  d.SetSize(0, static_cast<int32_t>(name.size()), 11);
  d.SetCentred(at("Produced"), 3, true);
  d.SetBullet(at("Place"), 1, true, 165);
  d.SetBullet(at("Red Line"), 1, true, 165);
  d.SetColor(at("(F+)"), 4, kGrey);
  d.SetColor(at("Place"), 23, kGreen);
  d.SetColor(at("Red Line"), 28, kRed);
  d.SetBold(at("12.5"), 4, true);
  d.SetBold(at("9 or"), 1, true);
  return d;
}

RichDocument Read(const std::string& rtf, const RichDocument& like) {
  RichDocument d(like.FontName(), like.FontSize());
  std::string error;
  EXPECT_TRUE(ReadRtf(rtf, d, error)) << error;
  return d;
}

int ErrorOf(auto&& f) {
  try {
    f();
  } catch (const VbError& e) {
    return e.number();
  }
  return 0;
}

// What the combined instructions' merge does to a file: the lines joined with nothing.
std::string Joined(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

}  // namespace

TEST(RichDocument, SelectionsLikeARichTextBox) {
  RichDocument d("MS Sans Serif", 8);
  d.SetText("ab\r\ncd\r\n\r\nef");
  ASSERT_EQ(d.ParagraphCount(), 4);
  EXPECT_EQ(d.ParagraphAt(3), 0);  // the line feed belongs to the paragraph it ends
  EXPECT_EQ(d.ParagraphAt(4), 1);
  EXPECT_EQ(d.ParagraphAt(d.Length()), 3);
  // A selection from the second character of a line through its line break touches only it.
  d.SetCentred(5, 3, true);
  EXPECT_FALSE(d.ParagraphFormat(0).centred);
  EXPECT_TRUE(d.ParagraphFormat(1).centred);
  EXPECT_FALSE(d.ParagraphFormat(2).centred);
  // An empty selection touches the paragraph it is in; a start beyond the end is the end.
  d.SetBullet(99, 1, true, 165);
  EXPECT_TRUE(d.ParagraphFormat(3).bullet);
  EXPECT_EQ(d.ParagraphFormat(3).indent, 165);
  d.SetBold(1, 100, true);  // clamped to the text
  EXPECT_FALSE(d.CharFormatAt(0).bold);
  EXPECT_TRUE(d.CharFormatAt(d.Length() - 1).bold);
  EXPECT_EQ(ErrorOf([&] { d.SetBold(0, -1, true); }), kErrInvalidProperty);
  EXPECT_EQ(ErrorOf([&] { d.SetColor(-1, 1, 0); }), kErrInvalidProperty);
  // SetText resets every format.
  d.SetText("x");
  EXPECT_EQ(d.CharFormatAt(0), (RichCharFormat{false, 0, 8}));
  EXPECT_EQ(d.ParagraphFormat(0), RichParaFormat{});

  const auto paras = Sample("Name").Paragraphs();
  ASSERT_EQ(paras.size(), 9u);
  EXPECT_TRUE(paras[0].format.centred);
  EXPECT_EQ(paras[0].runs[0].text, "Name");
  EXPECT_TRUE(paras[5].format.bullet);
  EXPECT_EQ(paras[8].runs.size(), 0u);
}

TEST(Rtf, WriterProducesStandardRtf) {
  const std::string rtf = WriteRtf(Sample("Name"));
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252\\deff0", 0), 0u);
  EXPECT_NE(rtf.find("{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}"), std::string::npos);
  EXPECT_NE(rtf.find("\\red255\\green0\\blue0;"), std::string::npos);
  EXPECT_NE(rtf.find("\\red128\\green128\\blue128;"), std::string::npos);
  EXPECT_NE(rtf.find("\\red1\\green201\\blue36;"), std::string::npos);  // 2410753
  EXPECT_NE(rtf.find("\\qc"), std::string::npos);
  EXPECT_NE(rtf.find("{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt"), std::string::npos);
  EXPECT_NE(rtf.find("\\fi-165\\li165"), std::string::npos);
  EXPECT_NE(rtf.find("\\fs22\\b"), std::string::npos);
  EXPECT_EQ(rtf.substr(rtf.size() - 3), "}\r\n");
  // Balanced groups, so the file is one group.
  int depth = 0, minDepth = 1;
  for (size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '\\') {
      ++i;
      continue;
    }
    if (rtf[i] == '{') ++depth;
    if (rtf[i] == '}') --depth;
    if (i > 0 && i + 3 < rtf.size()) minDepth = std::min(minDepth, depth);
  }
  EXPECT_EQ(depth, 0);
  EXPECT_GE(minDepth, 1);
}

TEST(Rtf, RoundTripKeepsTextAndEveryFormat) {
  RichDocument d = Sample("Caf\xc3\xa9 {Co} \\ \xe2\x82\xac \xe4\xb8\xad \xf0\x9f\x98\x80\tx");
  const std::string rtf = WriteRtf(d);
  EXPECT_NE(rtf.find("\\'e9"), std::string::npos);   // é in the code page
  EXPECT_NE(rtf.find("\\'80"), std::string::npos);   // € in the code page
  EXPECT_NE(rtf.find("\\u20013?"), std::string::npos);  // 中 as a Unicode character
  EXPECT_EQ(Read(rtf, d), d);
  // Its lines joined with nothing between them read the same.
  EXPECT_EQ(Read(Joined(rtf), d), d);
  // Edge documents: empty, a lone line break, bytes that are no UTF-8 (kept as Windows-1252).
  for (const std::string& text : {std::string(), std::string("\r\n"), std::string("a\rb\nc\r\r\n\n")}) {
    RichDocument e;
    e.SetText(text);
    EXPECT_EQ(Read(WriteRtf(e), e), e) << text.size();
  }
}

TEST(Rtf, ConcatenationOfThreeDocumentsReadsBackInOrder) {
  const RichDocument a = Sample("Alpha"), b = Sample("Beta (B)"), c = Sample("Gamma");
  std::string error;
  // The summary's steps: the first document as it is, then each newer one merged in front.
  std::string combined = WriteRtf(a);
  auto merged = MergeRtfDocuments(WriteRtf(b), combined, error);
  ASSERT_TRUE(merged) << error;
  combined = *merged;
  merged = MergeRtfDocuments(WriteRtf(c), combined, error);
  ASSERT_TRUE(merged) << error;
  combined = *merged;
  EXPECT_EQ(combined.front(), '{');
  EXPECT_EQ(combined.substr(combined.size() - 3), "}\r\n");

  const RichDocument r = Read(combined, a);
  ASSERT_EQ(r.Text(), c.Text() + b.Text() + a.Text());
  EXPECT_EQ(r.FontName(), "Arial");
  int32_t offset = 0;
  for (const RichDocument* src : {&c, &b, &a}) {
    for (int32_t i = 0; i < src->Length(); ++i) {
      ASSERT_EQ(r.CharFormatAt(offset + i), src->CharFormatAt(i)) << offset + i;
      ASSERT_EQ(r.ParagraphFormat(r.ParagraphAt(offset + i)), src->ParagraphFormat(src->ParagraphAt(i)))
          << offset + i;
    }
    offset += src->Length();
  }
}

TEST(Rtf, MergeJoinsLinesAndRefusesWhatIsNoGroup) {
  std::string error;
  EXPECT_EQ(MergeRtfDocuments("{new\r\nline}\r\n", "{old\r\n}", error), std::string("{newline\r\n\r\n\r\n\r\nold}\r\n"));
  // Earlier seams are lines too: joining them drops their line breaks.
  EXPECT_EQ(MergeRtfDocuments("{c}", "{b\r\n\r\n\r\n\r\na}\r\n", error), std::string("{c\r\n\r\n\r\n\r\nba}\r\n"));
  for (const auto& [n, o] : {std::pair{"", "{a}"}, std::pair{"{a}", ""}, std::pair{"{a", "{b}"}, std::pair{"a}", "{b}"},
                             std::pair{"{a}", "b}"}}) {
    error.clear();
    EXPECT_FALSE(MergeRtfDocuments(n, o, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(Rtf, FilesMergeAtomicallyAndKeepTheOldFileOnFailure) {
  const auto dir = std::filesystem::temp_directory_path() / ("vantaro_rtf_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string combined = (dir / kBrokerTextFile).string(), added = (dir / kBrokerText2File).string();
  std::string error;
  const RichDocument a = Sample("Alpha"), b = Sample("Beta");
  ASSERT_TRUE(WriteRtfFile(combined, a, error)) << error;
  ASSERT_TRUE(WriteRtfFile(added, b, error)) << error;
  ASSERT_TRUE(MergeRtfFiles(combined, added, error)) << error;
  RichDocument r;
  ASSERT_TRUE(ReadRtfFile(combined, r, error)) << error;
  EXPECT_EQ(r.Text(), b.Text() + a.Text());

  const auto before = ReadFileText(combined);
  ASSERT_TRUE(WriteFileAtomic(added, "not rich text"));
  EXPECT_FALSE(MergeRtfFiles(combined, added, error));
  EXPECT_EQ(ReadFileText(combined), before);
  EXPECT_FALSE(MergeRtfFiles(combined, (dir / "missing.rtf").string(), error));
  EXPECT_FALSE(ReadRtfFile((dir / "missing.rtf").string(), r, error));
  std::filesystem::remove_all(dir);
}

TEST(Rtf, ReaderTakesCommonRtfAndRefusesOtherText) {
  // As a word processor might write it: auto colour entry, style sheet, ignorable groups,
  // code-page and Unicode characters, \line and a hex line-feed-free ending.
  const std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Tahoma;}}{\\colortbl;\\red255\\green0\\blue0;}"
      "{\\stylesheet{\\s0 Normal;}}{\\*\\generator Some Writer;}{\\info{\\title T}}\n"
      "\\pard\\qc\\f0\\fs20 Head\\b bold\\b0\\par\n"
      "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-200\\li200 "
      "\\cf1 red\\cf0  \\'80 \\u-3913? \\uc0\\u8364 x\\line y\\par\n"
      "{\\*\\unknowndest {nested} ignored}\\pard end}";
  RichDocument d;
  std::string error;
  ASSERT_TRUE(ReadRtf(rtf, d, error)) << error;
  EXPECT_EQ(d.Text(), "Headbold\r\nred \xe2\x82\xac \xef\x82\xb7 \xe2\x82\xacx\vy\r\nend");
  EXPECT_EQ(d.FontName(), "Tahoma");
  EXPECT_TRUE(d.ParagraphFormat(0).centred);
  EXPECT_TRUE(d.CharFormatAt(4).bold);
  EXPECT_FALSE(d.CharFormatAt(0).bold);
  EXPECT_EQ(d.CharFormatAt(0).size, 10);
  EXPECT_EQ(d.ParagraphFormat(1), (RichParaFormat{false, true, 200}));
  EXPECT_EQ(d.CharFormatAt(10).color, kRed);
  EXPECT_EQ(d.CharFormatAt(13).color, 0);
  EXPECT_EQ(d.ParagraphFormat(2), RichParaFormat{});

  for (const char* bad : {"", "plain text", "{\\pard x}", "\\rtf1"}) {
    error.clear();
    EXPECT_FALSE(ReadRtf(bad, d, error)) << bad;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(d.Text(), "Headbold\r\nred \xe2\x82\xac \xef\x82\xb7 \xe2\x82\xacx\vy\r\nend");  // kept on failure
  EXPECT_FALSE(ReadRtf("{\\rtf1 " + std::string(100000, '{'), d, error));  // nested too deeply
  ASSERT_TRUE(ReadRtf("{\\rtf1 unclosed \\b", d, error));
  EXPECT_EQ(d.Text(), "unclosed ");
}

TEST(Rtf, ReaderSurvivesDamagedFiles) {
  // Damaged copies of a real file: every result is a document or a refusal, never a crash.
  const std::string good = WriteRtf(Sample("Name"));
  std::mt19937 rng(12345);
  const std::string alphabet = "{}\\'*;0123456789-abu ?\r\n";
  for (int round = 0; round < 3000; ++round) {
    std::string s = good;
    const int edits = 1 + static_cast<int>(rng() % 8);
    for (int e = 0; e < edits; ++e) {
      const size_t at = rng() % (s.size() + 1);
      switch (rng() % 3) {
        case 0: s.insert(at, 1, alphabet[rng() % alphabet.size()]); break;
        case 1: if (at < s.size()) s.erase(at, 1); break;
        default: s.resize(at); break;
      }
    }
    RichDocument d;
    std::string error;
    if (ReadRtf(s, d, error)) {
      EXPECT_EQ(static_cast<size_t>(d.Length()), d.Text().size());
      WriteRtf(d);
    }
  }
}
