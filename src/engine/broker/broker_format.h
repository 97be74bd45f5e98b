#pragma once
// How the broker window formats the instruction text, as data: the list of selections it
// formats (positions count a line break as two characters, as the rich-text box does), and
// applying them to a rich-text document, which a rich-text box or the RTF writer renders.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/rtf.h"
#include "engine/broker/broker_text.h"

namespace vantaro {

enum class BrokerFormatKind { Bold, Color, Size, Centred, Bullet };

// One formatting step: a selection (0-based start, length) and what it gets. `value` is 1/0
// for bold and centred, the colour number for a colour, the indent in twips for a bullet and
// the size in points for a size.
struct BrokerFormatOp {
  BrokerFormatKind kind;
  int32_t start;
  int32_t length;
  double value;
  bool operator==(const BrokerFormatOp&) const = default;
};

struct BrokerColors {
  int32_t longEntry = 0, longExit = 0, shortEntry = 0, shortExit = 0;
};

inline constexpr int32_t kBrokerGrey = 128 + 256 * 128 + 65536 * 128;  // the brackets
inline constexpr int32_t kBrokerBulletIndent = 165;                    // twips

// The fourteen coloured phrases, in the order they are coloured; `which` names the colour.
enum class BrokerPhraseColor { LongEntry, LongExit, ShortEntry, ShortExit };
struct BrokerPhrase {
  const char* text;
  BrokerPhraseColor which;
};
extern const BrokerPhrase kBrokerPhrases[14];

struct BrokerFormatting {
  std::vector<BrokerFormatOp> ops;
  // False when a step could not select (a text without the heading's line breaks): the
  // formatting ends there, keeping the steps before it, as the window does.
  bool complete = false;
};

// The steps of the window's formatting for a text placed in a box whose font size is
// `fontSize`: heading lines centred (line 1 bold, one point larger), bullets, grey brackets
// (colouring on), bold prices, the coloured phrases (colouring on).
BrokerFormatting BrokerFormatOps(std::string_view text, const BrokerColors& colors, bool useColor, float fontSize);

// The steps that colour every occurrence of `searchString` in `mesStr` (exact case) from the
// 1-based position `progLimit` on; nothing when progLimit is not positive or not below the
// text's length.
std::vector<BrokerFormatOp> ColorBrokerTextOps(int32_t progLimit, std::string_view mesStr,
                                               std::string_view searchString, int32_t color);

void ApplyBrokerFormat(RichDocument& box, const std::vector<BrokerFormatOp>& ops);

// The window's placing: the whole text replaced (formatting reset to the box's plain
// format), then formatted. Returns false when the formatting ended early.
bool PlaceFormatBrokerWindowText(RichDocument& box, const std::string& mesStr, const BrokerColors& colors,
                                 bool useColor);
// The colours of built instructions.
BrokerColors ColorsOf(const BrokerInstructions& instructions);

// Colours a phrase in the box; `mesStr` must be the box's text.
void ColorBrokerText(RichDocument& box, int32_t progLimit, const std::string& mesStr, const std::string& searchString,
                     int32_t color);

}  // namespace vantaro
