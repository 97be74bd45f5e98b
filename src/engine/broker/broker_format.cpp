/*
 * Works out the formatting of the broker text as a list of selections, then plays that list onto a
 * RichDocument. BrokerFormatOps finds the places by searching the text, so it depends on the line
 * breaks, brackets and phrases the text builder writes. Searches count from 1 and selections from
 * 0, hence the many "- 1" terms. The list order matters: where selections overlap, the later step
 * is applied over the earlier one.
 */
#include "engine/broker/broker_format.h"

#include "common/vb.h"

namespace vantaro {

// Matched letter for letter against the instruction text, including the leading blank of the Short
// Five phrase, so rewording a sentence in the builder means rewording it here. The second phrase
// also matches the start of the first; both take the same colour, so the overlap changes nothing.
const BrokerPhrase kBrokerPhrases[14] = {
    {"Place a buy stop to buy 1 unit on close", BrokerPhraseColor::LongEntry},
    {"Place a buy stop to buy", BrokerPhraseColor::LongEntry},
    {"Long Five Consecutive Bars Exit Strategy", BrokerPhraseColor::LongExit},
    {"Opposite Direction Long Exit Strategy", BrokerPhraseColor::LongExit},
    {"Green Line Long Exit Strategy", BrokerPhraseColor::LongExit},
    {"Red Line Long Exit Strategy", BrokerPhraseColor::LongExit},
    {"Place a sell stop to sell 1 unit on close", BrokerPhraseColor::ShortEntry},
    {"Place a sell stop to sell", BrokerPhraseColor::ShortEntry},
    {" Short Five Consecutive Bars Exit Strategy", BrokerPhraseColor::ShortExit},
    {"Opposite Direction Short Exit Strategy", BrokerPhraseColor::ShortExit},
    {"Green Line Short Exit Strategy", BrokerPhraseColor::ShortExit},
    {"Red Line Short Exit Strategy", BrokerPhraseColor::ShortExit},
    {"No Long orders.", BrokerPhraseColor::LongEntry},
    {"No Short orders.", BrokerPhraseColor::ShortEntry},
};

namespace {

int32_t Find(std::string_view text, std::string_view what, int32_t start) {
  return InStr(text, what, start < 1 ? 1 : start);
}

int32_t ColorFor(BrokerPhraseColor which, const BrokerColors& c) {
  switch (which) {
    case BrokerPhraseColor::LongEntry: return c.longEntry;
    case BrokerPhraseColor::LongExit: return c.longExit;
    case BrokerPhraseColor::ShortEntry: return c.shortEntry;
    case BrokerPhraseColor::ShortExit: return c.shortExit;
  }
  return 0;
}

}  // namespace

std::vector<BrokerFormatOp> ColorBrokerTextOps(int32_t progLimit, std::string_view mesStr,
                                               std::string_view searchString, int32_t color) {
  std::vector<BrokerFormatOp> ops;
  const auto len = static_cast<int32_t>(mesStr.size());
  if (progLimit >= len || progLimit <= 0 || searchString.empty()) return ops;
  const auto n = static_cast<int32_t>(searchString.size());
  int32_t p = progLimit;
  // A failed search gives 0 and ends the loop. A hit moves p past the whole phrase, so matches
  // don't overlap: "No Long orders." found at 40 gives start 39, length 15, and the search resumes
  // at 55.
  while (p > 0 && p < len) {
    p = Find(mesStr, searchString, p);
    if (p > 0 && p < len) {
      ops.push_back({BrokerFormatKind::Color, p - 1, n, static_cast<double>(color)});
      p += n;
    }
  }
  return ops;
}

BrokerFormatting BrokerFormatOps(std::string_view text, const BrokerColors& colors, bool useColor, float fontSize) {
  BrokerFormatting f;
  auto& ops = f.ops;
  const std::string_view lb = "\r\n";
  const auto n = static_cast<int32_t>(text.size());

  // Heading: line 1 bold and one point larger, lines 1 to 4 centred.
  const int32_t p1 = Find(text, lb, 2);
  if (p1 - 1 < 0) return f;
  ops.push_back({BrokerFormatKind::Centred, 0, p1 - 1, 1});
  ops.push_back({BrokerFormatKind::Bold, 0, p1 - 1, 1});
  ops.push_back({BrokerFormatKind::Size, 0, p1 - 1, fontSize + 1.0});
  const int32_t p2 = Find(text, lb, p1 + 3);
  if (p2 - p1 - 1 < 0) return f;
  ops.push_back({BrokerFormatKind::Centred, p1 + 2, p2 - p1 - 1, 1});
  ops.push_back({BrokerFormatKind::Size, p1 + 2, p2 - p1 - 1, fontSize});
  const int32_t p3 = Find(text, lb, p2 + 3);
  if (p3 - p2 - 1 < 0) return f;
  ops.push_back({BrokerFormatKind::Centred, p2 + 2, p3 - p2 - 1, 1});
  ops.push_back({BrokerFormatKind::Size, p2 + 2, p3 - p2 - 1, fontSize});

  // The first order, then every line after a line that ends in ")".
  const int32_t progLimit = p3 + 2;
  // The heading ends in two breaks, so the first order begins at 0-based p3 + 3; p3 + 7 lies a few
  // characters inside that line.
  ops.push_back({BrokerFormatKind::Bullet, p3 + 7, 1, kBrokerBulletIndent});
  // With ")" at 1-based p, the next line begins at 0-based p + 2, past the bracket and the two
  // break characters.
  for (int32_t p = Find(text, ")\r\n", 1); p > 0; p = Find(text, ")\r\n", p + 2))
    if (p < n) ops.push_back({BrokerFormatKind::Bullet, p + 2, 1, kBrokerBulletIndent});

  // Brackets grey; an opening bracket without a closing one ends the greying.
  if (useColor) {
    // Both brackets are included: "(F+)" with p = 10 has q = 13, giving start 9 and length 4.
    for (int32_t p = Find(text, "(", 1); p > 0 && p < n;) {
      const int32_t q = Find(text, ")", p + 1);
      if (q == 0) break;
      ops.push_back({BrokerFormatKind::Color, p - 1, q - p + 1, kBrokerGrey});
      p = Find(text, "(", q + 1);
    }
  }

  // Prices bold: from a digit 1 to 9 or "[" up to the next blank, line break or the end.
  for (int32_t i = progLimit < 1 ? 1 : progLimit; i <= n;) {
    // The unsigned cast keeps bytes above 127 from turning negative where char is signed. Starting
    // at progLimit leaves the digits of the heading's date alone.
    const auto c = static_cast<unsigned char>(text[static_cast<size_t>(i - 1)]);
    if ((c >= '1' && c <= '9') || c == '[') {
      int32_t j = i + 1;
      while (j <= n && static_cast<unsigned char>(text[static_cast<size_t>(j - 1)]) > ' ') ++j;
      ops.push_back({BrokerFormatKind::Bold, i - 1, j - i, 1});
      i = j;  // the runs starting inside this one end where it ends
    } else {
      ++i;
    }
  }

  // These come after the grey steps so that "No Long orders." gets its entry colour while the
  // brackets around it stay grey.
  if (useColor) {
    for (const BrokerPhrase& ph : kBrokerPhrases) {
      auto more = ColorBrokerTextOps(progLimit, text, ph.text, ColorFor(ph.which, colors));
      ops.insert(ops.end(), more.begin(), more.end());
    }
  }
  f.complete = true;
  return f;
}

void ApplyBrokerFormat(RichDocument& box, const std::vector<BrokerFormatOp>& ops) {
  for (const BrokerFormatOp& op : ops) {
    switch (op.kind) {
      case BrokerFormatKind::Bold: box.SetBold(op.start, op.length, op.value != 0); break;
      case BrokerFormatKind::Color: box.SetColor(op.start, op.length, static_cast<int32_t>(op.value)); break;
      case BrokerFormatKind::Size: box.SetSize(op.start, op.length, static_cast<float>(op.value)); break;
      case BrokerFormatKind::Centred: box.SetCentred(op.start, op.length, op.value != 0); break;
      case BrokerFormatKind::Bullet: box.SetBullet(op.start, op.length, true, static_cast<int32_t>(op.value)); break;
    }
  }
}

bool PlaceFormatBrokerWindowText(RichDocument& box, const std::string& mesStr, const BrokerColors& colors,
                                 bool useColor) {
  // The text goes in first because the selections are positions in mesStr, and the box's font size
  // is read with that text in place.
  box.SetText(mesStr);
  const BrokerFormatting f = BrokerFormatOps(mesStr, colors, useColor, box.FontSize());
  ApplyBrokerFormat(box, f.ops);
  return f.complete;
}

BrokerColors ColorsOf(const BrokerInstructions& in) {
  return {in.longEntryColor, in.longExitColor, in.shortEntryColor, in.shortExitColor};
}

void ColorBrokerText(RichDocument& box, int32_t progLimit, const std::string& mesStr, const std::string& searchString,
                     int32_t color) {
  ApplyBrokerFormat(box, ColorBrokerTextOps(progLimit, mesStr, searchString, color));
}

}  // namespace vantaro
