/*
 * Implements the rich text box on top of QTextEdit, with its own RTF writer and reader.
 * DocumentToRtf walks a QTextDocument and writes a small set of control words; ParseRtf turns RTF
 * into an RtfDoc of paragraphs and runs, which BuildDocument then pours into a document. The
 * selection methods keep no state of their own: they work on the widget's text cursor and
 * translate positions between one-character paragraph breaks and CR LF. Links live in the document
 * as character formats, and LinkClicks turns mouse events over them into the box's callback.
 */
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QMouseEvent>
#include <QTextList>
#include <algorithm>
#include <cmath>

#include "common/files.h"
#include "common/vb_error.h"
#include "platform/control_events_p.h"
#include "platform/more_controls.h"
#include "platform/printer.h"
#include "platform/qt_bridge.h"
#include "platform/widgets_p.h"

namespace vantaro {

// The way to the printer's Qt painter and paint device; SelPrint treats a null from either as a
// printer error.
QPainter* PainterOf(PrinterSurface& p);
QPaintDevice* DeviceOf(PrinterSurface& p);

namespace {

// ---- RTF writing ----

void AppendEscaped(std::string& out, const QString& text) {
  for (QChar ch : text) {
    const char16_t u = ch.unicode();
    // These three are RTF syntax and count as text only behind a backslash.
    if (u == '\\' || u == '{' || u == '}') {
      out.push_back('\\');
      out.push_back(static_cast<char>(u));
    } else if (u == '\t') {
      // The space ends the control word and the reader swallows it; without it, letters that
      // follow would join the word.
      out += "\\tab ";
    } else if (u == QChar::LineSeparator) {
      out += "\\line ";
    } else if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x100) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\'";
      out.push_back(kHex[u >> 4]);
      out.push_back(kHex[u & 15]);
    } else {
      out += "\\u" + std::to_string(static_cast<int16_t>(u)) + "?";
    }
  }
}

// The body is built first because the colours are collected while its runs are written, and the
// colour table has to stand in front of them. fontSize serves runs that carry no size of their
// own.
std::string DocumentToRtf(const QTextDocument& doc, const std::string& fontName, double fontSize) {
  std::vector<QColor> colors;
  // Returns the number of a colour, adding it on first use. Numbers start at 1, as 0 is the
  // automatic colour, written as the empty first entry of the table; two different colours become
  // \cf1 and \cf2.
  const auto colorIndex = [&](const QColor& c) {
    for (size_t i = 0; i < colors.size(); ++i)
      if (colors[i] == c) return static_cast<int>(i) + 1;
    colors.push_back(c);
    return static_cast<int>(colors.size());
  };
  std::string body;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const QTextBlockFormat bf = b.blockFormat();
    // \pard drops the alignment and bullet of the paragraph before, which would otherwise carry on
    // over \par.
    body += "\\pard";
    if (bf.alignment() & Qt::AlignHCenter) body += "\\qc";
    else if (bf.alignment() & Qt::AlignRight) body += "\\qr";
    if (b.textList()) {
      // One indent level is 360 twips, so level 2 gives 720; a list block without an indent counts
      // as one level.
      const int indent = static_cast<int>(std::lround(bf.indent() > 0 ? bf.indent() * 360 : 360));
      // The bullet is given twice: \pntext is literal text for readers that know no numbering, the
      // \pn group describes it for the others. ParseRtf hides the first and acts on the \pnlvlblt
      // of the second. The negative \fi hangs the bullet to the left of the text.
      body += "{\\pntext\\f0\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent" + std::to_string(indent) +
              "{\\pntxtb\\'b7}}\\fi-" + std::to_string(indent) + "\\li" + std::to_string(indent);
    }
    body += " ";
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (!f.isValid()) continue;
      const QTextCharFormat cf = f.charFormat();
      const QString href = cf.isAnchor() ? cf.anchorHref() : QString();
      if (!href.isEmpty()) {
        body += "{\\field{\\*\\fldinst{HYPERLINK \"";
        // The target stands between quotes, so a quote inside it would end it early when read
        // back.
        AppendEscaped(body, QString(href).remove('"'));
        body += "\"}}{\\fldrslt";
      }
      // A group for each run confines its bold, italic, size and colour, so nothing has to be
      // switched off afterwards.
      body += "{";
      if (cf.fontWeight() >= QFont::Bold) body += "\\b";
      if (cf.fontItalic()) body += "\\i";
      const double pt = cf.fontPointSize() > 0 ? cf.fontPointSize() : fontSize;
      // \fs counts half points: 12 points give \fs24, and 8.25 rounds to \fs17.
      body += "\\fs" + std::to_string(static_cast<int>(std::lround(pt * 2)));
      if (cf.hasProperty(QTextFormat::ForegroundBrush)) body += "\\cf" + std::to_string(colorIndex(cf.foreground().color()));
      body += " ";
      AppendEscaped(body, f.text());
      body += "}";
      if (!href.isEmpty()) body += "}}";
    }
    // Written between paragraphs only; the end of the function adds the \par of the last one, so
    // two blocks give two.
    if (b.next().isValid()) body += "\\par\n";
  }
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil ";
  AppendEscaped(out, ToQ(fontName));
  out += ";}}\n{\\colortbl ;";
  for (const QColor& c : colors)
    out += "\\red" + std::to_string(c.red()) + "\\green" + std::to_string(c.green()) + "\\blue" +
           std::to_string(c.blue()) + ";";
  out += "}\n\\viewkind4\\uc1";
  out += body;
  out += "\\par\n}\n";
  return out;
}

// ---- RTF reading (the subset rich-text boxes write) ----

struct Run {
  QString text;
  bool bold = false, italic = false;
  // 0 means that no size was given; BuildDocument then uses its default size.
  int halfPoints = 0;
  // Index into RtfDoc::colors.
  int color = 0;
  QString link;  // the target of a HYPERLINK field, empty outside links
};
struct Para {
  int align = 0;  // 0 left, 1 right, 2 centre
  bool bullet = false;
  int indent = 0;
  std::vector<Run> runs;
};
struct RtfDoc {
  std::vector<Para> paras;
  std::vector<QColor> colors;  // index 0 = automatic
};

// The target of a field instruction HYPERLINK "target" (quotes optional), else empty.
QString HyperlinkTarget(const QString& inst) {
  const QString t = inst.trimmed();
  if (!t.startsWith("HYPERLINK", Qt::CaseInsensitive)) return QString();
  QString rest = t.mid(9).trimmed();
  if (rest.startsWith('"')) {
    const qsizetype end = rest.indexOf('"', 1);
    // Without a closing quote the rest of the instruction is the target.
    return end < 0 ? rest.mid(1) : rest.mid(1, end - 1);
  }
  // An unquoted target ends at the first space, which cuts off any switches behind it.
  return rest.section(' ', 0, 0);
}

// One pass over the bytes. Character formatting lives in a State that is copied at "{" and dropped
// at "}"; the paragraph, the colour components and the field instruction are kept outside the
// stack because they outlive the group that sets them. Unknown control words are ignored, and
// input that breaks off or nests too deeply yields what was read up to there.
RtfDoc ParseRtf(const std::string& rtf) {
  struct State {
    // skip hides the text of a group; fldinst sends it to fieldInst instead.
    bool bold = false, italic = false, skip = false, colortbl = false, fldinst = false;
    int halfPoints = 0, color = 0, uc = 1;
    QString link;
  };
  RtfDoc doc;  // the colour table's first entry (before its first ";") is "automatic"
  std::vector<State> stack(1);
  Para para;
  int red = 0, green = 0, blue = 0;
  int skipChars = 0;
  QString fieldInst;  // the instruction of the field being read
  const auto addText = [&](QChar ch) {
    State& s = stack.back();
    // This test comes before the one for skip, because the instruction sits in a \* group, which
    // is marked as skipped too.
    if (s.fldinst) {
      if (fieldInst.size() < 4096) fieldInst += ch;
      return;
    }
    if (s.skip) return;
    if (skipChars > 0) {
      --skipChars;
      return;
    }
    // A new run starts only when the formatting changes, so neighbouring groups of the same look
    // end up in one run.
    if (para.runs.empty() || para.runs.back().bold != s.bold || para.runs.back().italic != s.italic ||
        para.runs.back().halfPoints != s.halfPoints || para.runs.back().color != s.color ||
        para.runs.back().link != s.link)
      para.runs.push_back({QString(), s.bold, s.italic, s.halfPoints, s.color, s.link});
    para.runs.back().text += ch;
  };
  size_t i = 0;
  const size_t n = rtf.size();
  // Deep nesting is refused rather than followed into exhausted memory.
  constexpr size_t kMaxDepth = 256;
  while (i < n) {
    const char c = rtf[i];
    if (c == '{') {
      if (stack.size() >= kMaxDepth) break;
      // The copy hands down the formatting and also skip, so groups nested in a hidden one stay
      // hidden.
      stack.push_back(stack.back());
      ++i;
      if (i + 1 < n && rtf[i] == '\\' && rtf[i + 1] == '*') stack.back().skip = true;
      continue;
    }
    if (c == '}') {
      // The outermost state is never popped, which keeps stack.back() valid after a surplus brace.
      if (stack.size() > 1) stack.pop_back();
      ++i;
      continue;
    }
    // Line ends in the file are mere layout; breaks in the text come from \par and \line.
    if (c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c != '\\') {
      State& s = stack.back();
      if (s.colortbl) {
        if (c == ';') {
          // Each semicolon closes an entry. The one straight after \colortbl fills index 0, so
          // \cf1 finds the first real colour at index 1.
          doc.colors.push_back(QColor(red, green, blue));
          red = green = blue = 0;
        }
      } else {
        addText(QChar(static_cast<unsigned char>(c)));
      }
      ++i;
      continue;
    }
    // A control symbol or word.
    ++i;
    if (i >= n) break;
    const char d = rtf[i];
    if (d == '\\' || d == '{' || d == '}') {
      addText(QChar(d));
      ++i;
      continue;
    }
    if (d == '\'') {
      const auto hex = [](char h) {
        if (h >= '0' && h <= '9') return h - '0';
        if (h >= 'a' && h <= 'f') return h - 'a' + 10;
        if (h >= 'A' && h <= 'F') return h - 'A' + 10;
        return 0;
      };
      if (i + 2 >= n) break;  // a cut escape ends the text
      // For example \'93 gives 0x93. A lone byte from 0x80 up is never valid UTF-8, so DecodeText
      // falls back to the code page and returns U+201C.
      const int v = hex(rtf[i + 1]) * 16 + hex(rtf[i + 2]);
      i += 3;
      // The byte is a Windows-1252 character.
      addText(QChar(static_cast<char16_t>(DecodeText(std::string(1, static_cast<char>(v)))[0])));
      continue;
    }
    if (!std::isalpha(static_cast<unsigned char>(d))) {
      if (d == '~') addText(QChar(0xA0));
      if (d == '*') stack.back().skip = true;
      ++i;
      continue;
    }
    std::string word;
    while (i < n && std::isalpha(static_cast<unsigned char>(rtf[i])) && word.size() < 32) word.push_back(rtf[i++]);
    bool hasArg = false;
    long arg = 0;
    bool neg = false;
    if (i < n && rtf[i] == '-') {
      neg = true;
      ++i;
    }
    int digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(rtf[i]))) {
      // At most nine digits enter the value, which keeps it within a 32-bit long; the rest are
      // read past.
      if (digits++ < 9) arg = arg * 10 + (rtf[i] - '0');
      hasArg = true;
      ++i;
    }
    if (neg) arg = -arg;
    // One space belongs to the control word; a second one is text.
    if (i < n && rtf[i] == ' ') ++i;
    State& s = stack.back();
    // Groups without document text. This test and those for colours and fields come before the
    // general skip test because they must still act inside a hidden group, as \red does in the
    // colour table.
    if (word == "fonttbl" || word == "stylesheet" || word == "info" || word == "pict" || word == "pntext" ||
        word == "header" || word == "footer" || word == "object") {
      s.skip = true;
    } else if (word == "colortbl") {
      s.colortbl = true;
      s.skip = true;
    } else if (word == "field") {
      // Without this, a field that has no instruction would take over the link of the field before
      // it.
      fieldInst.clear();
    } else if (word == "fldinst") {
      s.fldinst = true;
    } else if (word == "fldrslt") {
      // Links are the only fields kept; the result of any other field is plain text.
      s.link = HyperlinkTarget(fieldInst);
    } else if (word == "red") {
      red = static_cast<int>(arg);
    } else if (word == "green") {
      green = static_cast<int>(arg);
    } else if (word == "blue") {
      blue = static_cast<int>(arg);
    } else if (s.skip && word != "pnlvlblt") {
      // \pnlvlblt is let through because it stands in a hidden \* group and is what marks the
      // paragraph as bulleted.
      continue;
    } else if (word == "b") {
      // \b and \b1 switch bold on, \b0 switches it off.
      s.bold = !hasArg || arg != 0;
    } else if (word == "i") {
      s.italic = !hasArg || arg != 0;
    } else if (word == "fs") {
      s.halfPoints = static_cast<int>(arg);
    } else if (word == "cf") {
      s.color = static_cast<int>(arg);
    } else if (word == "plain") {
      s.bold = s.italic = false;
      s.halfPoints = 0;
      s.color = 0;
    } else if (word == "pard") {
      para.align = 0;
      para.bullet = false;
      para.indent = 0;
    } else if (word == "qc") {
      para.align = 2;
    } else if (word == "qr") {
      para.align = 1;
    } else if (word == "ql") {
      para.align = 0;
    } else if (word == "pnlvlblt") {
      para.bullet = true;
    } else if (word == "li") {
      para.indent = static_cast<int>(arg);
    } else if (word == "par") {
      // Only the runs are emptied: alignment, bullet and indent pass to the next paragraph until
      // \pard resets them.
      doc.paras.push_back(para);
      para.runs.clear();
    } else if (word == "line") {
      addText(QChar::LineSeparator);
    } else if (word == "tab") {
      addText(QChar('\t'));
    } else if (word == "uc") {
      s.uc = static_cast<int>(arg);
    } else if (word == "u") {
      // The cast undoes the sign: -3913 becomes 61623, U+F0B7. skipChars is set after addText,
      // which would otherwise drop the character itself as a substitute.
      addText(QChar(static_cast<char16_t>(static_cast<uint16_t>(arg))));
      skipChars = s.uc;
    }
  }
  // Text behind the last \par still becomes a paragraph, while an end right after \par adds no
  // empty one.
  if (!para.runs.empty()) doc.paras.push_back(para);
  return doc;
}

void BuildDocument(QTextDocument& target, const RtfDoc& rtf, double defaultSize) {
  target.clear();
  QTextCursor cursor(&target);
  QTextList* list = nullptr;
  for (size_t p = 0; p < rtf.paras.size(); ++p) {
    const Para& para = rtf.paras[p];
    QTextBlockFormat bf;
    bf.setAlignment(para.align == 2 ? Qt::AlignHCenter : para.align == 1 ? Qt::AlignRight : Qt::AlignLeft);
    // A cleared document already has one block. Inserting one for the first paragraph as well
    // would leave an empty line on top.
    if (p == 0) cursor.setBlockFormat(bf);
    else cursor.insertBlock(bf);
    if (para.bullet) {
      // Bulleted paragraphs in a row share one list; a plain paragraph ends it, and the next
      // bullet starts another.
      if (list) {
        list->add(cursor.block());
      } else {
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDisc);
        list = cursor.createList(lf);
      }
    } else {
      list = nullptr;
    }
    for (const Run& r : para.runs) {
      QTextCharFormat cf;
      cf.setFontWeight(r.bold ? QFont::Bold : QFont::Normal);
      cf.setFontItalic(r.italic);
      cf.setFontPointSize(r.halfPoints > 0 ? r.halfPoints / 2.0 : defaultSize);
      // Index 0 and numbers outside the table leave the text in its default colour.
      if (r.color > 0 && r.color < static_cast<int>(rtf.colors.size())) cf.setForeground(rtf.colors[static_cast<size_t>(r.color)]);
      if (!r.link.isEmpty()) {
        cf.setAnchor(true);
        cf.setAnchorHref(r.link);
      }
      cursor.insertText(r.text, cf);
    }
  }
}

// The cast holds because the constructor attaches a QTextEdit to the box.
QTextEdit* Edit(const Control& c) { return static_cast<QTextEdit*>(c.impl().widget.data()); }

// Positions: a paragraph break is one character in the document and two (CR LF) outside.
int QtToVb(const QTextDocument* d, int q) {
  const QString t = d->toPlainText();
  q = std::clamp(q, 0, static_cast<int>(t.size()));
  // In "ab", break, "cd" the position before c is 3 in the document and 4 outside.
  return q + static_cast<int>(t.left(q).count('\n'));
}
// The way back, walking until v is covered. In the same text 4 gives 3, and so does 3, which falls
// between CR and LF and is moved behind the break. A negative v gives 0, one past the end gives
// the end.
int VbToQt(const QTextDocument* d, int v) {
  const QString t = d->toPlainText();
  int q = 0, at = 0;
  while (q < t.size() && at < v) {
    at += t[q] == '\n' ? 2 : 1;
    ++q;
  }
  return q;
}

// Links of the text: the pointer becomes a hand over them, and a click (press and release
// on the same link, no selection dragged) names the target.
class LinkClicks : public QObject {
 public:
  LinkClicks(RichTextBox* box, QTextEdit* edit) : QObject(edit->viewport()), box_(box), edit_(edit) {
    edit->viewport()->installEventFilter(this);
  }
  // Mouse events are only watched: returning false lets the editor go on to place the cursor and
  // select text.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o != edit_->viewport()) return false;
    switch (e->type()) {
      case QEvent::MouseMove: {
        const bool over = !At(static_cast<QMouseEvent*>(e)).isEmpty();
        // A pointer chosen for the box is left alone, and the shape is set only when the mouse
        // enters or leaves a link.
        if (over != overLink_ && box_->MousePointer() == vbDefault) {
          overLink_ = over;
          edit_->viewport()->setCursor(over ? Qt::PointingHandCursor : Qt::IBeamCursor);
        }
        return false;
      }
      case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        pressed_ = m->button() == Qt::LeftButton ? At(m) : QString();
        return false;
      }
      case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        const QString target = m->button() == Qt::LeftButton ? At(m) : QString();
        const bool click = !target.isEmpty() && target == pressed_ && !edit_->textCursor().hasSelection();
        // Cleared on every release, so that one press can serve for one click at most.
        pressed_.clear();
        if (click && box_->onLinkClick) {
          const std::string t = FromQ(target);
          Handle(*box_, "LinkClick", [&] { box_->onLinkClick(t); });
        }
        return false;
      }
      case QEvent::ContextMenu:
        // A box whose window shows its own pop-up on a right press: the toolkit's edit menu
        // (undo, cut, paste) would follow it and offer to change text the program writes.
        if (!box_->onMouseDown) return false;
        e->accept();
        return true;
      default: return false;
    }
  }

 private:
  QString At(QMouseEvent* m) const { return edit_->anchorAt(m->position().toPoint()); }
  RichTextBox* box_;
  QTextEdit* edit_;
  QString pressed_;
  bool overLink_ = false;
};

}  // namespace

std::string PlainTextToRtf(const std::string& text, const std::string& fontName, double fontSize) {
  QTextDocument doc;
  QString q = ToQ(text);
  q.replace("\r\n", "\n");
  QTextCursor c(&doc);
  QTextCharFormat cf;
  cf.setFontPointSize(fontSize);
  // Each LF starts a new block here and so becomes a paragraph in the RTF; the size is set on the
  // characters themselves.
  c.insertText(q, cf);
  return DocumentToRtf(doc, fontName, fontSize);
}

std::string RtfToPlainText(const std::string& rtf) {
  QTextDocument doc;
  BuildDocument(doc, ParseRtf(rtf), 8.25);
  QString t = doc.toPlainText();
  t.replace(QChar::LineSeparator, "\r\n");
  t.replace("\n", "\r\n");
  // A CR LF made by the first replacement gets a second CR from the next one; this folds the two
  // back into one.
  t.replace("\r\r\n", "\r\n");
  return FromQ(t);
}

RichTextBox::RichTextBox(Control* container, std::string name, int index)
    : Control(container, std::move(name), index) {
  auto* e = new QTextEdit();
  e->setAcceptRichText(false);
  QObject::connect(e, &QTextEdit::textChanged, [this] {
    // onChange is looked up when the signal fires, so it may be set after construction. The signal
    // also comes for changes made by the program, such as SetText.
    if (onChange) Handle(*this, "Change", [&] { onChange(); });
  });
  AttachWidget(e);
  BridgeWidget(this, e->viewport());
  impl().filters.emplace_back(new LinkClicks(this, e));
  // Has to follow AttachWidget, since SetFont works on the widget.
  SetFont(fontName_, 8.25);
}

std::string RichTextBox::Text() const {
  QString t = Edit(*this)->toPlainText();
  t.replace(QChar::LineSeparator, "\n");
  t.replace("\n", "\r\n");
  return FromQ(t);
}
void RichTextBox::SetText(const std::string& text) {
  QString q = ToQ(text);
  q.replace("\r\n", "\n");
  Edit(*this)->setPlainText(q);
}
// Writes the font name that was asked for, not the family standing in for it.
std::string RichTextBox::TextRTF() const { return DocumentToRtf(*Edit(*this)->document(), fontName_, FontSize()); }
void RichTextBox::SetTextRTF(const std::string& rtf) {
  BuildDocument(*Edit(*this)->document(), ParseRtf(rtf), FontSize());
}

int RichTextBox::SelStart() const {
  return QtToVb(Edit(*this)->document(), Edit(*this)->textCursor().selectionStart());
}
// Moving the cursor drops the selection, so SelLength has to be set after SelStart. Positions
// outside the text are moved to its nearest end.
void RichTextBox::SetSelStart(int pos) {
  QTextEdit* e = Edit(*this);
  QTextCursor c = e->textCursor();
  c.setPosition(VbToQt(e->document(), std::max(pos, 0)));
  e->setTextCursor(c);
}
int RichTextBox::SelLength() const {
  const QTextCursor c = Edit(*this)->textCursor();
  return QtToVb(Edit(*this)->document(), c.selectionEnd()) - QtToVb(Edit(*this)->document(), c.selectionStart());
}
void RichTextBox::SetSelLength(int n) {
  QTextEdit* e = Edit(*this);
  QTextCursor c = e->textCursor();
  const int start = c.selectionStart();
  const int startVb = QtToVb(e->document(), start);
  c.setPosition(start);
  // The length counts a break as two: in "ab", break, "cd" with start 1, length 3 ends at outside
  // position 4, document position 3, and selects b and the break.
  c.setPosition(VbToQt(e->document(), startVb + std::max(n, 0)), QTextCursor::KeepAnchor);
  e->setTextCursor(c);
}
std::string RichTextBox::SelText() const {
  QString t = Edit(*this)->textCursor().selectedText();
  // Qt marks paragraph breaks in selected text with U+2029 instead of LF.
  t.replace(QChar::ParagraphSeparator, "\r\n");
  return FromQ(t);
}
void RichTextBox::SetSelText(const std::string& text) {
  QString q = ToQ(text);
  q.replace("\r\n", "\n");
  QTextCursor c = Edit(*this)->textCursor();
  c.insertText(q);
  // textCursor() returns a copy; setting it back moves the widget's cursor behind the inserted
  // text.
  Edit(*this)->setTextCursor(c);
}

namespace {
// Merging changes just the properties set in f, so making text bold keeps its size and colour.
// Without a selection the format applies to what is typed next.
void MergeSel(QTextEdit* e, const QTextCharFormat& f) {
  QTextCursor c = e->textCursor();
  c.mergeCharFormat(f);
  e->mergeCurrentCharFormat(f);
}
}  // namespace

void RichTextBox::SetSelBold(bool on) {
  QTextCharFormat f;
  f.setFontWeight(on ? QFont::Bold : QFont::Normal);
  MergeSel(Edit(*this), f);
}
bool RichTextBox::SelBold() const { return Edit(*this)->currentCharFormat().fontWeight() >= QFont::Bold; }
void RichTextBox::SetSelFontSize(double points) {
  // Written as a negated comparison so that NaN is refused too.
  if (!(points > 0) || points > 1638) RaiseError(kErrInvalidProperty);
  QTextCharFormat f;
  f.setFontPointSize(points);
  MergeSel(Edit(*this), f);
}
double RichTextBox::SelFontSize() const {
  const double s = Edit(*this)->currentCharFormat().fontPointSize();
  // Text without a size of its own reports the default font's.
  return s > 0 ? s : FontSize();
}
void RichTextBox::SetSelColor(OleColor c) {
  QTextCharFormat f;
  f.setForeground(ToQColor(c));
  MergeSel(Edit(*this), f);
}
OleColor RichTextBox::SelColor() const {
  const QTextCharFormat f = Edit(*this)->currentCharFormat();
  return f.hasProperty(QTextFormat::ForegroundBrush) ? FromQColor(f.foreground().color()) : 0;
}
void RichTextBox::SetSelAlignment(int a) {
  if (a < 0 || a > 2) RaiseError(kErrInvalidProperty);
  Edit(*this)->setAlignment(a == 2 ? Qt::AlignHCenter : a == 1 ? Qt::AlignRight : Qt::AlignLeft);
}
int RichTextBox::SelAlignment() const {
  const Qt::Alignment a = Edit(*this)->alignment();
  return (a & Qt::AlignHCenter) ? 2 : (a & Qt::AlignRight) ? 1 : 0;
}
void RichTextBox::SetSelBullet(bool on) {
  QTextCursor c = Edit(*this)->textCursor();
  if (on) {
    if (c.currentList()) return;
    QTextListFormat lf;
    lf.setStyle(QTextListFormat::ListDisc);
    // One list level for each 360 of indent and at least one: 720 gives 2, 100 rounds to 0 and
    // becomes 1.
    lf.setIndent(std::max(1, static_cast<int>(std::lround(bulletIndent_ / 360))));
    c.createList(lf);
  } else if (QTextList* l = c.currentList()) {
    l->remove(c.block());
    // Read after the removal, so that this is the format outside the list; the indent the list
    // leaves behind is then cleared.
    QTextBlockFormat bf = c.blockFormat();
    bf.setIndent(0);
    c.setBlockFormat(bf);
  }
}
bool RichTextBox::SelBullet() const { return Edit(*this)->textCursor().currentList() != nullptr; }

void RichTextBox::SetFont(const std::string& name, double size, bool bold) {
  FontState fs;
  fs.name = name;
  // An alias wins over an installed font of the same name. An unknown name raises the error before
  // the box's font is touched.
  if (auto a = FontAlias(name, FontFamilyInstalled)) fs.family = a->family;
  else if (FontFamilyInstalled(name)) fs.family = name;
  else RaiseError(kErrInvalidProperty);
  fontName_ = name;
  QFont f(ToQ(fs.family));
  f.setPointSizeF(size);
  f.setBold(bold);
  Edit(*this)->document()->setDefaultFont(f);
  Edit(*this)->setFont(f);
}
double RichTextBox::FontSize() const { return Edit(*this)->document()->defaultFont().pointSizeF(); }
bool RichTextBox::Locked() const { return Edit(*this)->isReadOnly(); }
void RichTextBox::SetLocked(bool on) { Edit(*this)->setReadOnly(on); }

void RichTextBox::SaveFile(const std::string& path) const {
  if (!WriteFileAtomic(path, TextRTF())) RaiseError(kErrPathFileAccess);
}
void RichTextBox::LoadFile(const std::string& path) {
  // Reads at most 64 MiB.
  const auto text = ReadFileText(path, 64u << 20);
  if (!text) RaiseError(FileExists(path) ? kErrPathFileAccess : kErrFileNotFound);
  // The opening characters decide, not the file's extension; anything without them is loaded as
  // plain text.
  if (text->rfind("{\\rtf", 0) == 0) SetTextRTF(*text);
  else SetText(*text);
}

// Prints the selection, or the whole text when nothing is selected, from a temporary document, so
// the box keeps its own layout.
void RichTextBox::SelPrint(PrinterSurface& printer) const {
  QPainter* painter = PainterOf(printer);
  QPaintDevice* device = DeviceOf(printer);
  if (!painter || !device) RaiseError(kErrPrinter482, "Printer error");
  const QTextCursor c = Edit(*this)->textCursor();
  QTextDocument doc;
  doc.setDefaultFont(Edit(*this)->document()->defaultFont());
  if (c.hasSelection()) QTextCursor(&doc).insertFragment(c.selection());
  else QTextCursor(&doc).insertFragment(QTextDocumentFragment(Edit(*this)->document()));
  // Laying the copy out for the printer makes line breaks and sizes follow its resolution, not the
  // screen's.
  doc.documentLayout()->setPaintDevice(device);
  doc.setPageSize(QSizeF(printer.DeviceWidth(), printer.DeviceHeight()));
  painter->save();
  // The text starts at the printer's current position; save and restore keep this shift from
  // affecting later drawing.
  painter->translate(printer.ToDeviceX(printer.CurrentX()), printer.ToDeviceY(printer.CurrentY()));
  doc.drawContents(painter, QRectF(0, 0, printer.DeviceWidth(), printer.DeviceHeight()));
  painter->restore();
}

}  // namespace vantaro
