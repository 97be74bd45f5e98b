#include <gtest/gtest.h>

#include "engine/broker/broker_format.h"
#include "fixture.h"

using namespace vantaro;
using vantaro::test::Chart;

namespace {

constexpr BrokerColors kColors{111, 222, 333, 444};

Chart Full() {
  Chart c;
  for (int i : {PPVZQShortsInc, PPVZQZInc, PPVZQPLVCautiousExitInc, PPVZQPLCautiousExitInc, PPVZQPLRConfidentExitInc})
    c.On(i);
  c.Cell(kSigZonePlus) = -1;
  for (int i = 6; i <= 10; ++i) c.greenRed[static_cast<size_t>(i)] = 1;
  c.blLong[10] = 990;
  c.Cell(kSigFPlus) = 1100;
  c.Cell(kSigAOPlus) = 1100;
  c.Cell(kSigACPlus) = -1200;
  c.Cell(kSigAOMinus) = -980;
  c.blShort[11] = 1040.5f;
  c.blMedium[11] = 1030;
  return c;
}

RichDocument Placed(const std::string& text, bool useColor = true) {
  RichDocument box("MS Sans Serif", 8);
  EXPECT_TRUE(PlaceFormatBrokerWindowText(box, text, kColors, useColor));
  return box;
}

int32_t At(const std::string& text, const std::string& what) {
  const auto at = text.find(what);
  EXPECT_NE(at, std::string::npos) << what;
  return static_cast<int32_t>(at);
}

// Every position of `what` in the box has the colour.
void ExpectColor(const RichDocument& box, const std::string& what, int32_t color) {
  const int32_t at = At(box.Text(), what);
  for (int32_t i = 0; i < static_cast<int32_t>(what.size()); ++i)
    EXPECT_EQ(box.CharFormatAt(at + i).color, color) << what << " at " << i;
}

}  // namespace

TEST(BrokerFormat, PositionsCountALineBreakAsTwoCharacters) {
  const std::string text = Full().Build().text;
  const BrokerFormatting f = BrokerFormatOps(text, kColors, true, 8);
  ASSERT_TRUE(f.complete);
  // Line 1: centred, bold, one point larger, up to (not including) its line break.
  const int32_t line1 = At(text, "\r\n");
  ASSERT_GE(f.ops.size(), 8u);
  EXPECT_EQ(f.ops[0], (BrokerFormatOp{BrokerFormatKind::Centred, 0, line1, 1}));
  EXPECT_EQ(f.ops[1], (BrokerFormatOp{BrokerFormatKind::Bold, 0, line1, 1}));
  EXPECT_EQ(f.ops[2], (BrokerFormatOp{BrokerFormatKind::Size, 0, line1, 9}));
  // Line 2 from its second character through its line break.
  const int32_t line2 = line1 + 2;
  const int32_t line2End = At(text, "\r\n\r\n");
  EXPECT_EQ(f.ops[3], (BrokerFormatOp{BrokerFormatKind::Centred, line2 + 1, line2End + 2 - (line2 + 1), 1}));
  // The first order's bullet lies inside line 6; the next lines start after ")" and a break.
  const int32_t line6 = At(text, "Place a buy stop to buy 1 unit on close");
  EXPECT_EQ(f.ops[7], (BrokerFormatOp{BrokerFormatKind::Bullet, line6 + 4, 1, 165}));
  EXPECT_EQ(f.ops[8], (BrokerFormatOp{BrokerFormatKind::Bullet, At(text, "Place a buy stop to buy 2 units"), 1, 165}));
  EXPECT_EQ(f.ops[9], (BrokerFormatOp{BrokerFormatKind::Bullet, At(text, "Long Five"), 1, 165}));

  const RichDocument box = Placed(text);
  for (int p = 0; p < box.ParagraphCount(); ++p) {
    EXPECT_EQ(box.ParagraphFormat(p).centred, p <= 3) << p;  // name, date, empty line, summary
    EXPECT_EQ(box.ParagraphFormat(p).bullet, p >= 5 && p < box.ParagraphCount() - 2) << p;
  }
  EXPECT_EQ(box.ParagraphFormat(5).indent, 165);
  EXPECT_EQ(box.CharFormatAt(0), (RichCharFormat{true, 0, 9}));
  EXPECT_EQ(box.CharFormatAt(line1), (RichCharFormat{false, 0, 8}));
  EXPECT_EQ(box.CharFormatAt(line2), (RichCharFormat{false, 0, 8}));
}

TEST(BrokerFormat, BoldPricesGreyBracketsAndColouredPhrases) {
  const std::string text = Full().Build().text;
  const RichDocument box = Placed(text);
  // Prices bold from their first digit 1 to 9 up to the next blank.
  const int32_t price = At(text, "10.21 or");
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(box.CharFormatAt(price + i).bold);
  EXPECT_FALSE(box.CharFormatAt(price + 5).bold);
  EXPECT_TRUE(box.CharFormatAt(At(text, "2 units")).bold);
  EXPECT_TRUE(box.CharFormatAt(At(text, "5 or more")).bold);
  EXPECT_FALSE(box.CharFormatAt(At(text, "(Zone+)")).bold);
  // Brackets grey, phrases in their colours; the zone phrase is coloured by phrases 1 and 2.
  ExpectColor(box, "(Zone+)", kBrokerGrey);
  ExpectColor(box, "(F+ AO+)", kBrokerGrey);
  ExpectColor(box, "Place a buy stop to buy 1 unit on close", 111);
  ExpectColor(box, "Long Five Consecutive Bars Exit Strategy", 222);
  ExpectColor(box, "Green Line Short Exit Strategy", 444);
  ExpectColor(box, "No Short orders.", 333);
  EXPECT_EQ(box.CharFormatAt(At(text, "(No Short orders.)")).color, kBrokerGrey);
  ExpectColor(box, " if close is", 0);
  const auto ops = BrokerFormatOps(text, kColors, true, 8).ops;
  const int32_t zone = At(text, "Place a buy stop to buy 1 unit on close");
  EXPECT_EQ(std::count(ops.begin(), ops.end(), BrokerFormatOp{BrokerFormatKind::Color, zone, 39, 111}), 1);
  EXPECT_EQ(std::count(ops.begin(), ops.end(), BrokerFormatOp{BrokerFormatKind::Color, zone, 23, 111}), 1);

  // Colouring off: bold heading, bold prices and bullets stay; no colour at all.
  const RichDocument plain = Placed(text, false);
  for (int32_t i = 0; i < plain.Length(); ++i) ASSERT_EQ(plain.CharFormatAt(i).color, 0) << i;
  EXPECT_TRUE(plain.CharFormatAt(0).bold);
  EXPECT_TRUE(plain.CharFormatAt(price).bold);
  EXPECT_TRUE(plain.ParagraphFormat(5).bullet);
}

TEST(BrokerFormat, HandWrittenTextsAndTheirEdges) {
  // Bold from the first digit 1 to 9 ("0.59" bolds "59"); "[" starts a run too; a phrase in
  // the heading keeps its colour, the heading's brackets turn grey; an unclosed bracket ends
  // the greying without stalling.
  const std::string text =
      "Red Line Long Exit Strategy (X)\r\nProduced: today\r\n\r\nsum\r\n\r\n"
      "Red Line Long Exit Strategy: falls to 0.59 or lower. [12] (Below)\r\n"
      "Place a sell stop to sell (open 7 \r\n\r\n";
  const RichDocument box = Placed(text);
  const int32_t price = At(text, "0.59");
  EXPECT_FALSE(box.CharFormatAt(price).bold);
  EXPECT_FALSE(box.CharFormatAt(price + 1).bold);
  EXPECT_TRUE(box.CharFormatAt(price + 2).bold);
  EXPECT_TRUE(box.CharFormatAt(price + 3).bold);
  EXPECT_TRUE(box.CharFormatAt(At(text, "[12]") + 3).bold);
  ExpectColor(box, "(X)", kBrokerGrey);
  EXPECT_EQ(box.CharFormatAt(0).color, 0);
  EXPECT_EQ(box.CharFormatAt(At(text, "Red Line Long Exit Strategy:")).color, 222);
  ExpectColor(box, "(open", 0);
  ExpectColor(box, "Place a sell stop to sell", 333);
  EXPECT_TRUE(box.CharFormatAt(At(text, "7 \r\n")).bold);

  // A text without the heading's line breaks ends the formatting where a selection fails.
  for (const auto& [t, count] : {std::pair{std::string("no breaks"), size_t{0}}, std::pair{std::string("a\r\nb"), size_t{3}}}) {
    const BrokerFormatting f = BrokerFormatOps(t, kColors, true, 8);
    EXPECT_FALSE(f.complete);
    EXPECT_EQ(f.ops.size(), count);
    RichDocument b;
    EXPECT_FALSE(PlaceFormatBrokerWindowText(b, t, kColors, true));
    EXPECT_EQ(b.Text(), t);
  }

  // The heading alone: its lines centred; the first-order bullet falls on the empty last line.
  Chart c;
  c.Cell(kSigComputed) = 0;
  const RichDocument heading = Placed(c.Build().text);
  EXPECT_TRUE(heading.ParagraphFormat(3).centred);
  EXPECT_FALSE(heading.ParagraphFormat(4).bullet);
  EXPECT_TRUE(heading.ParagraphFormat(heading.ParagraphCount() - 1).bullet);
}

TEST(BrokerFormat, ColorBrokerTextFindsEveryOccurrenceFromItsStart) {
  const std::string text = "xx Place a sell stop to sell aa Place a sell stop to sell";
  const auto n = static_cast<int32_t>(std::string("Place a sell stop to sell").size());
  EXPECT_EQ(ColorBrokerTextOps(1, text, "Place a sell stop to sell", 5),
            (std::vector<BrokerFormatOp>{{BrokerFormatKind::Color, 3, n, 5}, {BrokerFormatKind::Color, 32, n, 5}}));
  EXPECT_EQ(ColorBrokerTextOps(5, text, "Place a sell stop to sell", 5).size(), 1u);
  EXPECT_TRUE(ColorBrokerTextOps(0, text, "Place", 5).empty());
  EXPECT_TRUE(ColorBrokerTextOps(static_cast<int32_t>(text.size()), text, "l", 5).empty());
  EXPECT_TRUE(ColorBrokerTextOps(1, text, "", 5).empty());
  EXPECT_TRUE(ColorBrokerTextOps(1, text, "place", 5).empty());  // case matters
  // The short five-bar phrase is coloured only with its leading blank.
  EXPECT_TRUE(ColorBrokerTextOps(1, "Short Five Consecutive Bars Exit Strategy", kBrokerPhrases[8].text, 5).empty());

  // On a box, as the combined instructions use it after loading their file.
  RichDocument box;
  box.SetText(text);
  ColorBrokerText(box, 1, box.Text(), "Place a sell stop to sell", 255);
  EXPECT_EQ(box.CharFormatAt(3).color, 255);
  EXPECT_EQ(box.CharFormatAt(56).color, 255);
  EXPECT_EQ(box.CharFormatAt(2).color, 0);
}

TEST(BrokerFormat, PlacingReplacesTheOldFormattingAndRendersToRtf) {
  RichDocument box("Arial", 10);
  ASSERT_TRUE(PlaceFormatBrokerWindowText(box, Full().Build().text, kColors, true));
  EXPECT_EQ(box.CharFormatAt(0).size, 11);
  Chart c;
  c.Cell(kSigComputed) = 0;
  const std::string heading = c.Build().text;
  ASSERT_TRUE(PlaceFormatBrokerWindowText(box, heading, kColors, true));
  EXPECT_EQ(box.Text(), heading);
  EXPECT_FALSE(box.ParagraphFormat(4).bullet);
  EXPECT_EQ(box.CharFormatAt(At(heading, "bar 10")), (RichCharFormat{false, 0, 10}));

  ASSERT_TRUE(PlaceFormatBrokerWindowText(box, Full().Build().text, kColors, true));
  RichDocument back("Arial", 10);
  std::string error;
  ASSERT_TRUE(ReadRtf(WriteRtf(box), back, error)) << error;
  EXPECT_EQ(back, box);
}
