/*
 * Writes the chart's colours as text and reads them back. One table drives both directions: the
 * writer puts out its entries in order, and the reader cuts the text into fields and assigns the
 * values by position, without looking at the names. The order of the table is therefore part of
 * the file format.
 */
#include "chart/core/colour_scheme.h"

#include <tuple>
#include <vector>

#include "common/vb.h"

namespace vantaro::colourscheme {

// Reordering or inserting rows would make existing files load their colours into the wrong
// entries. Each literal ends in its comma, so the writer only has to append the value.
const std::array<SchemeEntry, 32> kSchemeEntries{{
    {"PPV(PPVLeftScaleForeColor),", PPVLeftScaleForeColor},
    {"PPV(PPVRightScaleForeColor),", PPVRightScaleForeColor},
    {"PPV(PPVDateForeColor),", PPVDateForeColor},
    {"PPV(PPVDateBackColor),", PPVDateBackColor},
    {"PPV(PPVColorVerticalGrid),", PPVColorVerticalGrid},
    {"PPV(PPVColorHorizontalGrid),", PPVColorHorizontalGrid},
    {"PPV(PPVGeneralBackColor),", PPVGeneralBackColor},
    {"PPV(PPVIWTitleColor),", PPVIWTitleColor},
    {"PPV(PPVZQCallsLongColor),", PPVZQCallsLongColor},
    {"PPV(PPVZQCallsMOMColor),", PPVZQCallsMOMColor},
    {"PPV(PPVZQCallsShortColor),", PPVZQCallsShortColor},
    {"PPV(PPVZQCallsDisabledColor),", PPVZQCallsDisabledColor},
    {"PPV(PPVZQFractUPColor),", PPVZQFractUPColor},
    {"PPV(PPVZQFractDNColor),", PPVZQFractDNColor},
    {"PPV(PPVZQBLShortColor),", PPVZQBLShortColor},
    {"PPV(PPVZQBLMediumColor),", PPVZQBLMediumColor},
    {"PPV(PPVZQBLLongColor),", PPVZQBLLongColor},
    {"PPV(PPVZQAOIncColor),", PPVZQAOIncColor},
    {"PPV(PPVZQAODecColor),", PPVZQAODecColor},
    {"PPV(PPVZQACIncColor),", PPVZQACIncColor},
    {"PPV(PPVZQACDecColor),", PPVZQACDecColor},
    {"PPV(PPVZQEOBeforeColor),", PPVZQEOBeforeColor},
    {"PPV(PPVZQEOAfterColor),", PPVZQEOAfterColor},
    {"PPV(PPVZQOHLCBullish),", PPVZQOHLCBullish},
    {"PPV(PPVZQOHLCNeutral),", PPVZQOHLCNeutral},
    {"PPV(PPVZQOHLCBearish),", PPVZQOHLCBearish},
    {"PPV(PPVZQOHLCSquatColor),", PPVZQOHLCSquatColor},
    {"PPV(PPVZQVolColor),", PPVZQVolColor},
    {"PPV(PPVZQHitsLEntryCol),", PPVZQHitsLEntryCol},
    {"PPV(PPVZQHitsLExitCol),", PPVZQHitsLExitCol},
    {"PPV(PPVZQHitsSEntryCol),", PPVZQHitsSEntryCol},
    {"PPV(PPVZQHitsSExitCol),", PPVZQHitsSExitCol},
}};

std::string SchemeText(const std::string& title, const PPV& ppv) {
  std::string text = title + "\r\n";
  for (const SchemeEntry& e : kSchemeEntries) text += std::string(e.literal) + ppv[e.index].Text() + "\r\n";
  return text;
}

namespace {
// The comma-separated fields of the whole text.
std::vector<std::string> Fields(const std::string& text) {
  std::vector<std::string> out;
  std::string field;
  // True while the current field has characters. A line end closes a field only then, so a blank
  // line, or a line end right after a comma, adds nothing; two commas in a row do add an empty
  // field, because a comma closes unconditionally.
  bool open = false;
  const auto end = [&] {
    out.push_back(LTrim(field));
    field.clear();
    open = false;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == ',') {
      end();
    } else if (ch == '\r' || ch == '\n') {
      if (open) end();
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      // A comma just before the line end closed its field already.
    } else {
      field += ch;
      open = true;
    }
    if (ch == ',') open = false;
  }
  // The last field may lack a line end and is still kept.
  if (open) end();
  return out;
}
}  // namespace

bool ReadScheme(const std::string& text, PPV& ppv) {
  const std::vector<std::string> f = Fields(text);
  // The title plus 32 pairs makes 65 fields; extra ones at the end are ignored.
  if (f.size() < 1 + 2 * kSchemeEntries.size()) return false;
  // Every value is read before any entry changes: a value out of range leaves the chart as it was.
  std::array<double, std::tuple_size_v<decltype(kSchemeEntries)>> values{};
  try {
    // Field 0 is the title and field 1 the first name, so values sit at the even places: k = 0
    // reads field 2 and k = 31 reads field 64, the last one required.
    for (size_t k = 0; k < kSchemeEntries.size(); ++k) values[k] = Val(f[2 + 2 * k]);
  } catch (...) {
    return false;
  }
  for (size_t k = 0; k < kSchemeEntries.size(); ++k) ppv[kSchemeEntries[k].index] = values[k];
  return true;
}

}  // namespace vantaro::colourscheme
