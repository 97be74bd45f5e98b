#pragma once
// Rich text as the broker window holds it: the plain text (line breaks as carriage return and
// line feed, so a break counts as two positions) with a character format per position and a
// paragraph format per paragraph, edited by selection like a rich-text box. The writer turns
// it into standard RTF that word processors open; the reader reads what the writer wrote
// (and the joined documents of the combined broker instructions) back into the model.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantaro {

struct RichCharFormat {
  bool bold = false;
  int32_t color = 0;  // red + 256 × green + 65536 × blue
  float size = 8;     // points
  bool operator==(const RichCharFormat&) const = default;
};

struct RichParaFormat {
  bool centred = false;
  bool bullet = false;
  int32_t indent = 0;  // left indent of the text, twips (the bullet indent)
  bool operator==(const RichParaFormat&) const = default;
};

struct RichRun {
  std::string text;
  RichCharFormat format;
  bool operator==(const RichRun&) const = default;
};

// One paragraph for a renderer: its format and its runs, without the line break.
struct RichParagraph {
  RichParaFormat format;
  std::vector<RichRun> runs;
  RichCharFormat mark;  // format of the paragraph's line break (the last paragraph has none)
  bool operator==(const RichParagraph&) const = default;
};

class RichDocument {
 public:
  explicit RichDocument(std::string fontName = "MS Sans Serif", float fontSize = 8);

  // The box's font: the name of the whole text and the size that SetText resets to.
  const std::string& FontName() const { return fontName_; }
  float FontSize() const { return fontSize_; }
  void SetFont(std::string name, float size);

  // Replaces the whole text; every position and paragraph gets the default format (not
  // bold, black, the box's size; left aligned, no bullet).
  void SetText(std::string_view text);
  const std::string& Text() const { return text_; }
  int32_t Length() const { return static_cast<int32_t>(text_.size()); }

  // Selection edits, as a rich-text box applies them: start is 0-based, both are clamped to
  // the text; a negative start or length raises error 380 (Invalid property value).
  // Character formats change the selected positions; paragraph formats change every
  // paragraph the selection touches (an empty selection touches the paragraph it is in).
  void SetBold(int32_t start, int32_t length, bool bold);
  void SetColor(int32_t start, int32_t length, int32_t color);
  void SetSize(int32_t start, int32_t length, float points);
  void SetCentred(int32_t start, int32_t length, bool centred);
  void SetBullet(int32_t start, int32_t length, bool bullet, int32_t indent);

  // Appends text in one format; a carriage return and line feed in it start a paragraph,
  // which takes the format of the one before.
  void Append(std::string_view text, const RichCharFormat& format);
  void SetLastParagraphFormat(const RichParaFormat& format);

  const RichCharFormat& CharFormatAt(int32_t pos) const;  // pos in 0..Length-1
  int32_t ParagraphCount() const { return static_cast<int32_t>(paraStart_.size()); }
  int32_t ParagraphAt(int32_t pos) const;  // pos clamped to 0..Length
  const RichParaFormat& ParagraphFormat(int32_t paragraph) const;

  // The renderer's view: paragraphs with maximal runs of equal format.
  std::vector<RichParagraph> Paragraphs() const;

  bool operator==(const RichDocument&) const = default;

 private:
  struct Range {
    size_t begin, end;
  };
  Range Select(int32_t start, int32_t length) const;
  template <class F>
  void ForParagraphs(int32_t start, int32_t length, F f);

  std::string fontName_;
  float fontSize_;
  std::string text_;
  std::vector<RichCharFormat> chars_;   // one per position
  std::vector<int32_t> paraStart_{0};   // first position of each paragraph
  std::vector<RichParaFormat> paras_{RichParaFormat{}};
};

// ---- RTF --------------------------------------------------------------------------------

// Standard RTF of the document: font table (the box's font; Symbol for bullets), colour
// table, \b, \cf, \fs, \qc and bullets in the \pntext / \pn form. Every line of the file ends
// after "}" or after a control word followed by its delimiter, so the lines can be joined
// with nothing between them without changing the document.
std::string WriteRtf(const RichDocument& doc);

// Reads RTF into a document (the box's font from the first font table). Unknown control
// words and destinations are skipped; later font and colour tables (joined documents)
// replace the earlier ones. False, with a message in `error`, when the text is no RTF.
bool ReadRtf(std::string_view rtf, RichDocument& doc, std::string& error);

// The files of the combined broker instructions, in the program's folder.
inline constexpr const char* kBrokerTextFile = "brokertext.rtf";
inline constexpr const char* kBrokerText2File = "brokertext2.rtf";

// The merge of the combined broker instructions: each document's line ends dropped and its
// lines joined; the newest without its last character (the "}" closing its group), four
// line breaks, the older without its first character (the "{" opening its group) and one
// line break. The result is one RTF group holding the newest document first. Nullopt, with
// a message, when either text is not one brace-enclosed group.
std::optional<std::string> MergeRtfDocuments(std::string_view newest, std::string_view older,
                                             std::string& error);

// The same on files: merges `addedPath` (brokertext2.rtf) into `combinedPath`
// (brokertext.rtf), rewriting it atomically. False, with a message, when a file cannot be
// read or written or is not an RTF group; the combined file is then left as it was.
bool MergeRtfFiles(const std::string& combinedPath, const std::string& addedPath, std::string& error);

// Whole-document file helpers: write replaces the file atomically; read refuses files above
// 64 MiB.
bool WriteRtfFile(const std::string& path, const RichDocument& doc, std::string& error);
bool ReadRtfFile(const std::string& path, RichDocument& doc, std::string& error);

}  // namespace vantaro
