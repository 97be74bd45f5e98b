/*
 * Keeps a formatted text in memory, converts it to and from RTF, and joins RTF files. The document
 * stores UTF-8 bytes with one character format per byte, plus a start and a format per paragraph,
 * and these arrays must grow together. For writing, Paragraphs() cuts the text into runs of equal
 * format, from which WriteRtf builds the colour table and then the body. For reading, RtfReader
 * walks the source with a stack of group states and appends to a fresh document, which replaces
 * the caller's one only on success. Merging works on the RTF source itself and builds no document.
 */
#include "common/rtf.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "common/files.h"
#include "common/vb_error.h"

namespace vantaro {

// ---- the document -----------------------------------------------------------------------

RichDocument::RichDocument(std::string fontName, float fontSize)
    : fontName_(std::move(fontName)), fontSize_(fontSize) {}

// Changes the font name and the default size only. Characters already in the text keep the size
// stored in their own format.
void RichDocument::SetFont(std::string name, float size) {
  fontName_ = std::move(name);
  fontSize_ = size;
}

// Resets all four arrays together. A single paragraph starting at 0 remains even for empty text,
// because Append and SetLastParagraphFormat use paras_.back() and ParagraphAt needs a start at 0.
void RichDocument::SetText(std::string_view text) {
  text_.clear();
  chars_.clear();
  paraStart_.assign(1, 0);
  paras_.assign(1, RichParaFormat{});
  RichCharFormat plain;
  plain.size = fontSize_;
  Append(text, plain);
}

// Stores the format once per byte, so a two-byte UTF-8 character takes two equal entries and
// positions throughout the document are byte offsets.
void RichDocument::Append(std::string_view text, const RichCharFormat& format) {
  text_.reserve(text_.size() + text.size());
  chars_.reserve(chars_.size() + text.size());
  for (const char c : text) {
    text_.push_back(c);
    chars_.push_back(format);
    const size_t k = text_.size() - 1;
    // Looks back into text_ and not into the argument, so a break is found even when "\r" and "\n"
    // come in separate calls. In "ab\r\ncd" the "\n" is at 3 and the next paragraph starts at 4,
    // with a copy of the previous paragraph's format. A lone "\r" or "\n" starts no paragraph.
    if (c == '\n' && k > 0 && text_[k - 1] == '\r') {
      paraStart_.push_back(static_cast<int32_t>(k + 1));
      paras_.push_back(paras_.back());
    }
  }
}

void RichDocument::SetLastParagraphFormat(const RichParaFormat& format) { paras_.back() = format; }

// Turns a start and a length into a half-open byte range. Negative values raise an error, while a
// range past the end is cut: with 10 bytes, start 8 and length 5 give 8 to 10.
RichDocument::Range RichDocument::Select(int32_t start, int32_t length) const {
  if (start < 0 || length < 0) RaiseError(kErrInvalidProperty);
  const size_t n = text_.size();
  const size_t b = std::min(static_cast<size_t>(start), n);
  const size_t e = std::min(n, b + static_cast<size_t>(length));
  return {b, e};
}

// Applies f to each paragraph the selection touches. An empty selection still counts as the
// paragraph it stands in.
template <class F>
void RichDocument::ForParagraphs(int32_t start, int32_t length, F f) {
  const Range r = Select(start, length);
  const int32_t first = ParagraphAt(static_cast<int32_t>(r.begin));
  // Uses the last selected byte, not the end, so a selection that stops just after a break leaves
  // the next paragraph alone: in "ab\r\ncd", start 0 and length 4 reach paragraph 0 only.
  const int32_t last = r.end > r.begin ? ParagraphAt(static_cast<int32_t>(r.end - 1)) : first;
  for (int32_t p = first; p <= last; ++p) f(paras_[static_cast<size_t>(p)]);
}

void RichDocument::SetBold(int32_t start, int32_t length, bool bold) {
  const Range r = Select(start, length);
  for (size_t i = r.begin; i < r.end; ++i) chars_[i].bold = bold;
}

void RichDocument::SetColor(int32_t start, int32_t length, int32_t color) {
  const Range r = Select(start, length);
  for (size_t i = r.begin; i < r.end; ++i) chars_[i].color = color;
}

void RichDocument::SetSize(int32_t start, int32_t length, float points) {
  const Range r = Select(start, length);
  for (size_t i = r.begin; i < r.end; ++i) chars_[i].size = points;
}

void RichDocument::SetCentred(int32_t start, int32_t length, bool centred) {
  ForParagraphs(start, length, [&](RichParaFormat& p) { p.centred = centred; });
}

void RichDocument::SetBullet(int32_t start, int32_t length, bool bullet, int32_t indent) {
  ForParagraphs(start, length, [&](RichParaFormat& p) {
    p.bullet = bullet;
    p.indent = indent;
  });
}

// Stricter than Select: a position equal to the text length raises an error, since no character
// has a format there.
const RichCharFormat& RichDocument::CharFormatAt(int32_t pos) const {
  if (pos < 0 || static_cast<size_t>(pos) >= chars_.size()) RaiseError(kErrSubscript);
  return chars_[static_cast<size_t>(pos)];
}

// Finds the first start beyond pos and steps back one. With starts 0 and 4, position 3 gives
// paragraph 0 and position 4 gives paragraph 1. The clamp and the fixed start at 0 keep the result
// from going below 0.
int32_t RichDocument::ParagraphAt(int32_t pos) const {
  pos = std::clamp(pos, 0, Length());
  const auto it = std::upper_bound(paraStart_.begin(), paraStart_.end(), pos);
  return static_cast<int32_t>(it - paraStart_.begin()) - 1;
}

const RichParaFormat& RichDocument::ParagraphFormat(int32_t paragraph) const {
  if (paragraph < 0 || paragraph >= ParagraphCount()) RaiseError(kErrSubscript);
  return paras_[static_cast<size_t>(paragraph)];
}

// Splits the text for the writer. Runs exclude the "\r\n" of a paragraph, whose format goes into
// mark instead, and an empty paragraph has no runs.
std::vector<RichParagraph> RichDocument::Paragraphs() const {
  std::vector<RichParagraph> out;
  out.reserve(paraStart_.size());
  for (size_t p = 0; p < paraStart_.size(); ++p) {
    RichParagraph para;
    para.format = paras_[p];
    const size_t begin = static_cast<size_t>(paraStart_[p]);
    const bool last = p + 1 == paraStart_.size();
    // The 2 is the length of "\r\n", which stands before every paragraph start but the first. The
    // last paragraph has no break and runs to the end of the text.
    const size_t end = last ? text_.size() : static_cast<size_t>(paraStart_[p + 1]) - 2;
    if (!last) para.mark = chars_[end];
    for (size_t i = begin; i < end; ++i) {
      if (para.runs.empty() || !(para.runs.back().format == chars_[i])) para.runs.push_back({"", chars_[i]});
      para.runs.back().text.push_back(text_[i]);
    }
    out.push_back(std::move(para));
  }
  return out;
}

// ---- text encoding ----------------------------------------------------------------------

namespace {

// Windows-1252 code points of bytes 0x80..0x9F (0 where the code page defines none).
constexpr std::array<uint16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Bytes the code page leaves undefined map to the code point of the same number, so 0x81 becomes
// U+0081 and no byte is lost.
uint32_t Cp1252ToUnicode(uint8_t b) {
  if (b >= 0x80 && b < 0xA0) {
    const uint16_t u = kCp1252High[b - 0x80];
    return u ? u : b;
  }
  return b;
}

// The Windows-1252 byte of a code point, or -1 when the code page has none.
int UnicodeToCp1252(uint32_t u) {
  // Code point 0 returns here, so the zeros that mark undefined bytes in the table can never match
  // in the search below.
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<int>(u);
  for (size_t i = 0; i < kCp1252High.size(); ++i)
    if (kCp1252High[i] == u) return static_cast<int>(0x80 + i);
  return -1;
}

// Surrogates and values above 0x10FFFF have no UTF-8 form and become U+FFFD. This also catches
// half of a surrogate pair that the reader passes on alone.
void AppendUtf8(std::string& out, uint32_t u) {
  if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) u = 0xFFFD;
  if (u < 0x80) {
    out.push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (u >> 6)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else if (u < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (u >> 12)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (u >> 18)));
    out.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
}

// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 when the bytes are no valid
// sequence (the byte is then taken as Windows-1252).
size_t DecodeUtf8(std::string_view s, size_t i, uint32_t& u) {
  // The lead byte fixes the length. C0 and C1 could only begin overlong forms and F5 upwards would
  // exceed U+10FFFF, so they fall through to 0, as does a stray continuation byte.
  const auto b0 = static_cast<uint8_t>(s[i]);
  size_t len;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    u = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    u = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    u = b0 & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<uint8_t>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    u = (u << 6) | (b & 0x3F);
  }
  // Rejects values that a shorter sequence could hold, such as E0 80 80, as well as surrogates and
  // values above the Unicode range. After a return of 0, u holds no usable value.
  if ((len == 3 && u < 0x800) || (len == 4 && (u < 0x10000 || u > 0x10FFFF)) || (u >= 0xD800 && u <= 0xDFFF))
    return 0;
  return len;
}

void HexByte(std::string& out, int b) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\'%02x", b & 0xFF);
  out += buf;
}

void EscapeText(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (c == '\\' || c == '{' || c == '}') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
      ++i;
    } else if (c == '\t') {
      // The space ends the control word and is swallowed on reading. Without it a following letter
      // would join the word.
      out += "\\tab ";
      ++i;
    } else if (c < 0x20 || c == 0x7F) {
      HexByte(out, c);
      ++i;
    } else if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
    } else {
      uint32_t u = 0;
      const size_t len = DecodeUtf8(text, i, u);
      if (len == 0) {
        HexByte(out, c);  // not UTF-8: the byte as it stands, read back as Windows-1252
        ++i;
        continue;
      }
      i += len;
      const int b = UnicodeToCp1252(u);
      if (b >= 0) {
        HexByte(out, b);
      } else if (u < 0x10000) {
        out += "\\u" + std::to_string(static_cast<int16_t>(static_cast<uint16_t>(u))) + "?";
      } else {
        // Beyond U+FFFF a surrogate pair is needed. For U+1F600, v is 0xF600 and the halves are
        // D83D and DE00, written as -10179 and -8704, each with its own fallback.
        const uint32_t v = u - 0x10000;
        out += "\\u" + std::to_string(static_cast<int16_t>(static_cast<uint16_t>(0xD800 + (v >> 10)))) + "?";
        out += "\\u" + std::to_string(static_cast<int16_t>(static_cast<uint16_t>(0xDC00 + (v & 0x3FF)))) + "?";
      }
    }
  }
}

// RTF counts font sizes in half points: 8.25 points are 16.5 half points and round to 17. The
// limits are the same 1 to 3276 that the reader accepts for \fs.
int HalfPoints(float size) {
  const long v = std::lround(static_cast<double>(size) * 2.0);
  return static_cast<int>(std::clamp(v, 1L, 3276L));
}

}  // namespace

// ---- writer -----------------------------------------------------------------------------

std::string WriteRtf(const RichDocument& doc) {
  const std::vector<RichParagraph> paras = doc.Paragraphs();
  std::vector<int32_t> colors;
  bool anyBullet = false;
  auto useColor = [&](int32_t c) {
    if (std::find(colors.begin(), colors.end(), c) == colors.end()) colors.push_back(c);
  };
  for (size_t p = 0; p < paras.size(); ++p) {
    anyBullet = anyBullet || paras[p].format.bullet;
    for (const RichRun& r : paras[p].runs) useColor(r.format.color);
    // The break's colour must be collected too, because its format is stated before \par. The last
    // paragraph writes no \par, so its mark is left out.
    if (p + 1 < paras.size()) useColor(paras[p].mark.color);
  }
  if (colors.empty()) useColor(0);
  // Adds 1 because the table opens with a bare ";", which takes index 0. The first collected
  // colour is therefore \cf1.
  auto colorIndex = [&](int32_t c) {
    return static_cast<int>(std::find(colors.begin(), colors.end(), c) - colors.begin()) + 1;
  };

  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 ";
  // Leaves out characters that would end the font entry or act as RTF syntax inside the table.
  for (const char c : doc.FontName())
    if (c != ';' && c != '{' && c != '}' && c != '\\' && static_cast<uint8_t>(c) >= 0x20) out.push_back(c);
  out += ";}";
  if (anyBullet) out += "{\\f1\\fnil\\fcharset2 Symbol;}";
  out += "}\r\n{\\colortbl ;";
  for (const int32_t c : colors) {
    // Colours hold red in the lowest byte, so 0x0000FF gives \red255\green0\blue0. The reader
    // packs them the same way.
    out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
           std::to_string((c >> 16) & 0xFF) + ";";
  }
  out += "}\r\n\\viewkind4\\uc1\r\n";

  for (size_t p = 0; p < paras.size(); ++p) {
    const RichParagraph& para = paras[p];
    out += "\\pard";
    // States the bullet twice: \pntext carries it as ordinary text for programs that don't know
    // \pn, and the \pn group defines it. RtfReader skips the first and takes the bullet from
    // \pnlvlblt in the second.
    if (para.format.bullet) out += "{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}";
    // With an indent of 360, a bulleted paragraph gets \fi-360\li360, which moves the first line
    // back by as much as the whole paragraph is shifted in.
    if (para.format.indent != 0) {
      // A bullet hangs in the indent; the text starts at it.
      if (para.format.bullet) out += "\\fi" + std::to_string(-static_cast<int64_t>(para.format.indent));
      out += "\\li" + std::to_string(para.format.indent);
    }
    if (para.format.centred) out += "\\qc";
    // The first run states the whole character format; later runs state what changes.
    bool first = true;
    RichCharFormat cur;
    auto state = [&](const RichCharFormat& f) {
      if (first) {
        // \plain clears what the previous paragraph left switched on, so bold needs a word only
        // when it is on.
        out += "\\plain\\f0\\fs" + std::to_string(HalfPoints(f.size));
        if (f.bold) out += "\\b";
        out += "\\cf" + std::to_string(colorIndex(f.color));
        first = false;
      } else {
        if (HalfPoints(f.size) != HalfPoints(cur.size)) out += "\\fs" + std::to_string(HalfPoints(f.size));
        if (f.bold != cur.bold) out += f.bold ? "\\b" : "\\b0";
        if (f.color != cur.color) out += "\\cf" + std::to_string(colorIndex(f.color));
      }
      out.push_back(' ');
      cur = f;
    };
    for (const RichRun& r : para.runs) {
      if (first || !(r.format == cur)) state(r.format);
      EscapeText(out, r.text);
    }
    if (p + 1 < paras.size()) {
      // The break has a format of its own. It is stated before \par because the reader gives the
      // break whatever format is current when \par arrives.
      if (first || !(para.mark == cur)) state(para.mark);
      out += "\\par\r\n";
    } else if (first) {
      // A last paragraph without characters has no run to take a format from, so the document's
      // default size is written.
      RichCharFormat f;
      f.size = doc.FontSize();
      state(f);
    }
  }
  out += "}\r\n";
  return out;
}

// ---- reader -----------------------------------------------------------------------------

namespace {

// Says where characters of a group go: into the text, a font name or the colour table, or nowhere.
// For Skip and Pn, Emit drops them.
enum class Dest { Text, Skip, FontTable, FontEntry, ColorTable, Pn };

// What a closing brace restores. The paragraph format is deliberately not part of it but lives in
// para_, so a bullet found inside a \pn group outlasts that group.
struct GroupState {
  Dest dest = Dest::Text;
  RichCharFormat format;
  int unicodeSkip = 1;
  int font = 0;
};

// Limits the size of stack_, which includes the base state, so at most 511 groups can be open at
// once.
constexpr size_t kMaxDepth = 512;

// Parses one source into doc_. An instance serves a single Run, since the stack, the colours and
// the font fields are not reset at its start.
class RtfReader {
 public:
  RtfReader(std::string_view src, RichDocument& doc) : s_(src), doc_(doc) {}

  // Fails only if the text does not begin with {\rtf after white space, or if it is nested too
  // deeply. A source that stops before its closing braces still yields the text read so far.
  bool Run(std::string& error) {
    size_t i = 0;
    while (i < s_.size() && (s_[i] == ' ' || s_[i] == '\r' || s_[i] == '\n' || s_[i] == '\t')) ++i;
    if (s_.substr(i, 5) != "{\\rtf") {
      error = "The file is not a rich-text file.";
      return false;
    }
    doc_.SetText("");
    pos_ = i;
    GroupState base;
    base.format.size = 12;  // the RTF default until \fs says otherwise
    // This state stays below the document's own group, so stack_ is not empty when that group
    // closes and the loop ends.
    stack_.push_back(base);
    bool started = false;
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      if (c == '{') {
        ++pos_;
        if (stack_.size() >= kMaxDepth) {
          error = "The rich-text file is nested too deeply.";
          return false;
        }
        // A group starts with a copy of its parent's state, and the pop at its end undoes its
        // changes. A group opened directly in the font table becomes one font entry.
        stack_.push_back(stack_.back());
        started = true;
        if (Top().dest == Dest::FontTable) Top().dest = Dest::FontEntry;
      } else if (c == '}') {
        ++pos_;
        // Covers a font entry that closes without a ";". After a ";" entryDone_ is already set and
        // the name is not taken again.
        if (Top().dest == Dest::FontEntry) FinishFontEntry();
        stack_.pop_back();
        if (stack_.size() <= 1 && started) break;  // the document's group is closed
      } else if (c == '\\') {
        ControlWord();
      } else if (c == '\r' || c == '\n') {
        // Line ends in the source are mere layout; only \par, or a backslash before the line end,
        // starts a paragraph.
        ++pos_;
      } else {
        ++pos_;
        Char(static_cast<uint8_t>(c));
      }
    }
    doc_.SetLastParagraphFormat(para_);
    if (!fontName_.empty()) doc_.SetFont(fontName_, doc_.FontSize());
    return true;
  }

 private:
  GroupState& Top() { return stack_.back(); }

  // One character of the current destination; `unicode` is already a code point.
  void Emit(uint32_t u) {
    switch (Top().dest) {
      case Dest::Text: {
        std::string utf8;
        AppendUtf8(utf8, u);
        doc_.Append(utf8, Top().format);
        doc_.SetLastParagraphFormat(para_);
        break;
      }
      case Dest::FontEntry:
      case Dest::FontTable:
        if (u == ';') {
          FinishFontEntry();
        } else {
          AppendUtf8(entryName_, u);
        }
        break;
      case Dest::ColorTable:
        if (u == ';') {
          // For \red255\green0\blue0; the entry is 255. The leading bare ";" has no component and
          // adds a 0, which keeps index 0 occupied so that \cf1 finds the first real colour.
          colors_.push_back(haveComponent_ ? red_ + 256 * green_ + 65536 * blue_ : 0);
          red_ = green_ = blue_ = 0;
          haveComponent_ = false;
        }
        break;
      default:
        break;
    }
  }

  void Char(uint8_t b) {
    if (skipChars_ > 0) {
      --skipChars_;
      return;
    }
    Emit(Cp1252ToUnicode(b));
  }

  // Takes the entry's name as the document font if its number is the default one and no name has
  // been taken yet. entryDone_ starts as true, so nothing counts before the first \f.
  void FinishFontEntry() {
    if (!entryDone_) {
      // The box's font is the default font of the first font table.
      if (fontName_.empty() && Top().font == defaultFont_) {
        std::string name = entryName_;
        while (!name.empty() && name.back() == ' ') name.pop_back();
        while (!name.empty() && name.front() == ' ') name.erase(0, 1);
        fontName_ = name;
      }
    }
    entryName_.clear();
    entryDone_ = true;
  }

  // The format is set before the break so that it reaches a paragraph without text, for example a
  // bullet from a \pn group that has not been applied yet. It is set again on the new paragraph,
  // as RTF formats hold until \pard.
  void Paragraph() {
    if (Top().dest != Dest::Text) return;
    doc_.SetLastParagraphFormat(para_);
    doc_.Append("\r\n", Top().format);
    doc_.SetLastParagraphFormat(para_);
  }

  void ControlWord() {
    ++pos_;  // the backslash
    if (pos_ >= s_.size()) return;
    const char c = s_[pos_];
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++pos_;
      switch (c) {
        case '\\': case '{': case '}':
          Char(static_cast<uint8_t>(c));
          break;
        case '\'': {
          // Reads at most two hex digits, so \'e9 gives 14 * 16 + 9 = 233, the byte for "é".
          // Without a digit nothing is shown.
          int v = 0, digits = 0;
          while (digits < 2 && pos_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[pos_]))) {
            const char h = static_cast<char>(std::tolower(static_cast<unsigned char>(s_[pos_])));
            v = v * 16 + (h <= '9' ? h - '0' : h - 'a' + 10);
            ++pos_;
            ++digits;
          }
          if (digits > 0) Char(static_cast<uint8_t>(v));
          break;
        }
        case '*':
          pendingStar_ = true;
          // Returns early to keep pendingStar_ set for the control word that follows; the other
          // symbols clear it below.
          return;
        case '~':
          Symbol(0x00A0);
          break;
        case '_':
          Symbol('-');
          break;
        case '\r': case '\n':
          Paragraph();
          break;
        default:  // "\-" optional hyphen and other symbols show nothing
          break;
      }
      pendingStar_ = false;
      return;
    }
    const size_t start = pos_;
    while (pos_ < s_.size() && std::isalpha(static_cast<unsigned char>(s_[pos_])) && pos_ - start < 32) ++pos_;
    const std::string_view word = s_.substr(start, pos_ - start);
    bool hasParam = false;
    bool negative = false;
    int64_t param = 0;
    // A minus belongs to the number only when a digit follows. In "\b-x" the dash stays text.
    if (pos_ < s_.size() && s_[pos_] == '-' && pos_ + 1 < s_.size() &&
        std::isdigit(static_cast<unsigned char>(s_[pos_ + 1]))) {
      negative = true;
      ++pos_;
    }
    while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
      // Once param exceeds the limit, further digits are consumed but not added, so a very long
      // number cannot overflow the 64-bit value.
      if (param <= int64_t{10000000000}) param = param * 10 + (s_[pos_] - '0');  // clamped below
      hasParam = true;
      ++pos_;
    }
    if (negative) param = -param;
    // Exactly one space belongs to the control word; a second one is text.
    if (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
    const bool star = pendingStar_;
    pendingStar_ = false;
    Word(word, hasParam, static_cast<int32_t>(std::clamp<int64_t>(param, INT32_MIN, INT32_MAX)), star);
  }

  // Like Char, but for values that are already code points and must not pass through the
  // Windows-1252 table. It too counts as one skipped fallback character.
  void Symbol(uint32_t u) {
    if (skipChars_ > 0) {
      --skipChars_;
      return;
    }
    Emit(u);
  }

  // The order of the tests matters: words that open a destination come first, then those with a
  // meaning inside the current one, then text and formats. The reference g stays valid because
  // only Run pushes or pops states.
  void Word(std::string_view w, bool hasParam, int32_t n, bool star) {
    GroupState& g = Top();
    if (g.dest == Dest::Skip) return;
    // Destinations.
    if (w == "fonttbl") {
      g.dest = Dest::FontTable;
      fontTables_++;
      return;
    }
    if (w == "colortbl") {
      g.dest = Dest::ColorTable;
      // A later colour table replaces the earlier one. In a merged file each part brings its own
      // table, so its \cf numbers refer to its own colours.
      colors_.clear();
      red_ = green_ = blue_ = 0;
      haveComponent_ = false;
      return;
    }
    // Must come before the star test below, because the bullet group is written as {\*\pn and
    // would otherwise be skipped.
    if (w == "pn") {
      g.dest = Dest::Pn;
      return;
    }
    if (w == "pntext" || w == "pntxtb" || w == "pntxta" || w == "stylesheet" || w == "info" || w == "pict" ||
        w == "header" || w == "footer" || w == "fldinst" || w == "listtable" || w == "listoverridetable" ||
        w == "listtext" || w == "object" || w == "themedata" || w == "colorschememapping" || w == "latentstyles" ||
        w == "generator" || star) {
      g.dest = Dest::Skip;
      return;
    }
    if (g.dest == Dest::Pn) {
      if (w == "pnlvlblt") para_.bullet = true;
      return;
    }
    if (g.dest == Dest::ColorTable) {
      // Limits each component to one byte, so that none can spill into its neighbour when the
      // colour is packed.
      const int32_t v = std::clamp(n, 0, 255);
      if (w == "red") red_ = v;
      else if (w == "green") green_ = v;
      else if (w == "blue") blue_ = v;
      else return;
      haveComponent_ = true;
      return;
    }
    if (g.dest == Dest::FontEntry || g.dest == Dest::FontTable) {
      if (w == "f") {
        g.font = n;
        entryDone_ = false;
        entryName_.clear();
      }
      return;
    }
    if (w == "deff") {
      // Only a \deff before the first font table counts, so the header of the second part of a
      // merged file cannot change the default font.
      if (fontTables_ == 0) defaultFont_ = n;
      return;
    }
    // Text and its formats.
    if (w == "par") return Paragraph();
    if (w == "line") return Symbol('\v');
    if (w == "tab") return Symbol('\t');
    if (w == "emdash") return Symbol(0x2014);
    if (w == "endash") return Symbol(0x2013);
    if (w == "bullet") return Symbol(0x2022);
    if (w == "lquote") return Symbol(0x2018);
    if (w == "rquote") return Symbol(0x2019);
    if (w == "ldblquote") return Symbol(0x201C);
    if (w == "rdblquote") return Symbol(0x201D);
    if (w == "u" && hasParam) {
      // Undoes the signed form: -10179 + 65536 is 55357, or 0xD83D.
      const uint32_t unit = static_cast<uint32_t>(n < 0 ? n + 65536 : n) & 0xFFFF;
      skipChars_ = 0;
      if (unit >= 0xD800 && unit <= 0xDBFF) {
        highSurrogate_ = unit;
      } else if (unit >= 0xDC00 && unit <= 0xDFFF && highSurrogate_) {
        Emit(0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00));
        highSurrogate_ = 0;
      } else {
        highSurrogate_ = 0;
        Emit(unit);
      }
      skipChars_ = g.unicodeSkip;
      return;
    }
    if (w == "uc") {
      g.unicodeSkip = std::clamp(n, 0, 8);
      return;
    }
    if (w == "b") {
      // \b alone and \b1 switch bold on, \b0 switches it off.
      g.format.bold = !hasParam || n != 0;
    } else if (w == "cf") {
      // An index outside the table gives colour 0 and no error.
      g.format.color = (n >= 0 && static_cast<size_t>(n) < colors_.size()) ? colors_[static_cast<size_t>(n)] : 0;
    } else if (w == "fs") {
      // \fs24 means 12 points. A value out of range leaves the current size unchanged.
      if (n >= 1 && n <= 3276) g.format.size = static_cast<float>(n) / 2.0f;
    } else if (w == "plain") {
      g.format = RichCharFormat{};
      g.format.size = 12;
    } else if (w == "pard") {
      para_ = RichParaFormat{};
    } else if (w == "qc") {
      para_.centred = true;
    } else if (w == "ql" || w == "qr" || w == "qj") {
      // The model knows only centred or not, so right-aligned and justified paragraphs are kept as
      // not centred.
      para_.centred = false;
    } else if (w == "li") {
      para_.indent = n;
    } else {
      return;  // anything else changes nothing this model holds
    }
    // Applies the change at once, so a paragraph word that comes after some of the text still
    // formats the whole current paragraph.
    if (g.dest == Dest::Text) doc_.SetLastParagraphFormat(para_);
  }

  std::string_view s_;
  RichDocument& doc_;
  size_t pos_ = 0;
  std::vector<GroupState> stack_;
  RichParaFormat para_;
  std::vector<int32_t> colors_;
  int32_t red_ = 0, green_ = 0, blue_ = 0;
  bool haveComponent_ = false;
  bool pendingStar_ = false;
  int skipChars_ = 0;
  uint32_t highSurrogate_ = 0;
  int fontTables_ = 0;
  int defaultFont_ = 0;
  std::string fontName_;
  std::string entryName_;
  bool entryDone_ = true;
};

}  // namespace

// Parses into a separate document that starts with the caller's font, so doc is unchanged when
// reading fails and keeps its font name when the source gives none.
bool ReadRtf(std::string_view rtf, RichDocument& doc, std::string& error) {
  RichDocument out(doc.FontName(), doc.FontSize());
  RtfReader reader(rtf, out);
  if (!reader.Run(error)) return false;
  doc = std::move(out);
  return true;
}

// ---- merge and files --------------------------------------------------------------------

namespace {

// The lines of a file joined with nothing between them, as reading it line by line does.
std::string JoinLines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text)
    if (c != '\r' && c != '\n') out.push_back(c);
  return out;
}

}  // namespace

// Puts both texts into a single RTF group, the newest first. The result ends in "}" and a line end
// that JoinLines removes, so it can serve as the older text of the next merge.
std::optional<std::string> MergeRtfDocuments(std::string_view newest, std::string_view older, std::string& error) {
  std::string a = JoinLines(newest);
  std::string b = JoinLines(older);
  if (a.size() < 2 || a.front() != '{' || a.back() != '}' || b.size() < 2 || b.front() != '{' || b.back() != '}') {
    error = "The broker text is not a rich-text document.";
    return std::nullopt;
  }
  // Without the first text's closing brace and the second's opening one, the second continues
  // inside the first group. Otherwise a reader would stop at the end of the first, as Run does.
  a.pop_back();
  b.erase(0, 1);
  return a + "\r\n\r\n\r\n\r\n" + b + "\r\n";
}

// Puts the added file in front of the combined one. Both must be readable, and combinedPath is
// written only after the merge has succeeded, so an earlier failure leaves it as it was.
bool MergeRtfFiles(const std::string& combinedPath, const std::string& addedPath, std::string& error) {
  constexpr uint64_t kMax = uint64_t{64} << 20;
  const auto added = ReadFileText(addedPath, kMax);
  if (!added) {
    error = "Unable to read " + addedPath + ".";
    return false;
  }
  const auto combined = ReadFileText(combinedPath, kMax);
  if (!combined) {
    error = "Unable to read " + combinedPath + ".";
    return false;
  }
  const auto merged = MergeRtfDocuments(*added, *combined, error);
  if (!merged) return false;
  if (!WriteFileAtomic(combinedPath, *merged)) {
    error = "Unable to write " + combinedPath + ".";
    return false;
  }
  return true;
}

bool WriteRtfFile(const std::string& path, const RichDocument& doc, std::string& error) {
  if (!WriteFileAtomic(path, WriteRtf(doc))) {
    error = "Unable to write " + path + ".";
    return false;
  }
  return true;
}

// Passes a limit of 64 * 1048576 bytes to the file read, the same as the merge. On failure doc
// keeps its content and error holds the reason.
bool ReadRtfFile(const std::string& path, RichDocument& doc, std::string& error) {
  const auto text = ReadFileText(path, uint64_t{64} << 20);
  if (!text) {
    error = "Unable to read " + path + ".";
    return false;
  }
  return ReadRtf(*text, doc, error);
}

}  // namespace vantaro
