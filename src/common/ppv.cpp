/*
 * Holds a numbered set of Variant values and gives the text name of each number that has one.
 * Callers reach entries by a number from 1 to kPPVSize, and both forms of the subscript operator
 * check it before touching the array. The numbers fall into two blocks split at 18, and the bulk
 * copy moves the upper block only. The name lookup stands apart: it reads no stored value and
 * depends on the same numbering, so a renumbered entry must change there and stay on the right
 * side of 18.
 */
#include "common/ppv.h"

#include "common/vb_error.h"

namespace vantaro {

// Returns a reference into the object itself, so assigning through it changes the stored entry.
Variant& PPV::operator[](int index) {
  // The test comes before the cast because a negative int turned into size_t becomes a huge
  // position; 0 would survive the cast and reach slot 0, which is not a valid number here.
  if (index < 1 || index > kPPVSize) RaiseError(kErrSubscript);
  // The number is used as the array position without subtracting 1: entry 1 sits in slot 1, and
  // entry kPPVSize needs a slot of that same position.
  return entries_[static_cast<size_t>(index)];
}

// Same range rule for a const object, which can be read but not assigned through the result.
const Variant& PPV::operator[](int index) const {
  if (index < 1 || index > kPPVSize) RaiseError(kErrSubscript);
  return entries_[static_cast<size_t>(index)];
}

void PPV::CopyDisplayFrom(const PPV& other) {
  // Entries 1 to 17 keep their own values. The choice goes by number alone, so 42 and 45 (the
  // zoom) and numbers without a name, such as 25, are copied too.
  for (int i = 18; i <= kPPVSize; ++i) entries_[static_cast<size_t>(i)] = other.entries_[static_cast<size_t>(i)];
}

// Never raises and never returns null; the result is a string literal, so the caller must not free
// it.
const char* PPVName(int index) {
  switch (index) {
    case 1: return "PPVFormat";
    case 2: return "PPVSecurity";
    case 3: return "PPVSymbol";
    case 4: return "PPVChartID";
    case 5: return "PPVFilePath";
    case 6: return "PPVFilename";
    case 7: return "PPVLoadPeriods";
    case 8: return "PPVStartDate";
    case 9: return "PPVEndDate";
    case 10: return "PPVTimePeriod";
    case 11: return "PPVExpiry";
    case 12: return "PPVNumberofPeriods";
    case 13: return "PPVRL";
    case 14: return "PPVE";
    case 15: return "PPVPriceDivisor";
    case 16: return "PPVNonDecimal";
    // 17 has no name, so PPVName(17) falls through to the empty string.
    case 18: return "PPVShowRadar";
    case 19: return "PPVRightMargin";
    case 20: return "PPVShowDate";
    case 21: return "PPVShowSplitters";
    case 22: return "PPVShowTitleBars";
    case 23: return "PPVLeftScaleShow";
    case 24: return "PPVRightScaleShow";
    case 27: return "PPVLeftScaleForeColor";
    case 28: return "PPVRightScaleForeColor";
    case 29: return "PPVLeftScaleFontName";
    case 30: return "PPVRightScaleFontName";
    case 31: return "PPVLeftScaleFontSize";
    case 32: return "PPVRightScaleFontSize";
    case 33: return "PPVDateForeColor";
    case 34: return "PPVDateBackColor";
    case 35: return "PPVDateFontName";
    case 36: return "PPVDateFontSize";
    case 37: return "PPVShowVerticalGrid";
    case 38: return "PPVColorVerticalGrid";
    case 39: return "PPVShowHorizontalGrid";
    case 40: return "PPVColorHorizontalGrid";
    case 42: return "PPVZoomStart";
    case 45: return "PPVZoomEnd";
    case 46: return "PPVInnerWindowCount";
    case 47: return "PPVGeneralBackColor";
    case 48: return "PPVGeneralBackImage";
    case 49: return "PPVGeneralBackShowImage";
    case 50: return "PPVDisplayPeriods";
    case 51: return "PPVShowIWTitles";
    case 52: return "PPVIWTitleColor";
    case 53: return "PPVIWTitleFontName";
    case 54: return "PPVIWTitleFontSize";
    case 55: return "PPVUseThickLines";
    case 56: return "PPVDoubleGreen";
    case 57: return "PPVChartThickness";
    case 59: return "PPVPrintThickness";
    case 60: return "PPVMainFormat";
    case 61: return "PPVZQCallsShow";
    case 62: return "PPVZQCallsLongColor";
    case 63: return "PPVZQCallsMOMColor";
    case 64: return "PPVZQCallsShortColor";
    case 65: return "PPVZQCallsDisabledColor";
    case 66: return "PPVZQCallsFontName";
    case 67: return "PPVZQCallsFontSize";
    case 68: return "PPVZQAligUI";
    case 69: return "PPVZQAligUD";
    case 70: return "PPVZQAligLI";
    case 71: return "PPVZQAligLD";
    case 72: return "PPVZQFractShow";
    case 73: return "PPVZQFractUPColor";
    case 74: return "PPVZQFractDNColor";
    case 75: return "PPVZQBLShortShow";
    case 76: return "PPVZQBLMediumShow";
    case 77: return "PPVZQBLLongShow";
    case 78: return "PPVZQBLShortColor";
    case 79: return "PPVZQBLMediumColor";
    case 80: return "PPVZQBLLongColor";
    case 85: return "PPVZQAOIncColor";
    case 86: return "PPVZQAODecColor";
    case 87: return "PPVZQACIncColor";
    case 88: return "PPVZQACDecColor";
    case 89: return "PPVZQEOBeforeColor";
    case 90: return "PPVZQEOAfterColor";
    case 91: return "PPVZQOHLCBullish";
    case 92: return "PPVZQOHLCNeutral";
    case 93: return "PPVZQOHLCBearish";
    case 94: return "PPVZQOHLCSquatColor";
    case 95: return "PPVZQOHLCSquatEnabled";
    case 96: return "PPVZQVolColor";
    case 100: return "PPVZQShortsInc";
    case 101: return "PPVZQFInc";
    case 102: return "PPVZQBLInc";
    case 103: return "PPVZQAOInc";
    case 104: return "PPVZQACInc";
    case 105: return "PPVZQZInc";
    case 106: return "PPVZQPLVCautiousExitInc";
    case 107: return "PPVZQPLCautiousExitInc";
    case 108: return "PPVZQPLRConfidentExitInc";
    case 110: return "PPVZQPLColor";
    case 115: return "PPVZQHitsShow";
    case 116: return "PPVZQHitsLEntryCol";
    case 117: return "PPVZQHitsLExitCol";
    case 118: return "PPVZQHitsSEntryCol";
    case 119: return "PPVZQHitsSExitCol";
    // Gaps in the numbering, such as 81 to 84, and numbers out of range, such as 0 or -1, all end
    // here, so an empty result does not prove that the subscript operator would refuse the number.
    default: return "";
  }
}

}  // namespace vantaro
