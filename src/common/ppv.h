/*
 * Gives each chart setting a fixed number and keeps the values in one array, so that a whole set
 * can be copied or compared at once. Callers reach a value through operator[] with one of the
 * constants and convert the variant where they use it, as the price formatting does with Number().
 * The copies work by position and not by name, so the number of a constant decides whether
 * CopyDisplayFrom carries it over. Entries 1 to 17 keep their values in the target of such a
 * display copy.
 */
#pragma once
// The chart property vector: 120 variant entries, 1-based, addressed by named index constants.
#include <array>

#include "common/variant.h"

namespace vantaro {

// Index constants of the property vector.
inline constexpr int PPVFormat = 1;
inline constexpr int PPVSecurity = 2;
inline constexpr int PPVSymbol = 3;
inline constexpr int PPVChartID = 4;
inline constexpr int PPVFilePath = 5;
inline constexpr int PPVFilename = 6;
inline constexpr int PPVLoadPeriods = 7;
inline constexpr int PPVStartDate = 8;
inline constexpr int PPVEndDate = 9;
inline constexpr int PPVTimePeriod = 10;
inline constexpr int PPVExpiry = 11;
inline constexpr int PPVNumberofPeriods = 12;
inline constexpr int PPVRL = 13;
inline constexpr int PPVE = 14;
// Stored prices are divided by this entry before they are shown: 1250 with a divisor of 100 reads
// as 12.5. It must not be 0, for which the price formatting gives "0".
inline constexpr int PPVPriceDivisor = 15;
// The denominator for fractional price text, where 0 means decimal text. With 32 here and a
// divisor of 100, a stored 1250 becomes "12^16", since half of 32 is 16.
inline constexpr int PPVNonDecimal = 16;
// The first entry that CopyDisplayFrom takes. Index 17 has no constant, yet operator[] accepts it
// like any other index in range.
inline constexpr int PPVShowRadar = 18;
inline constexpr int PPVRightMargin = 19;
inline constexpr int PPVShowDate = 20;
inline constexpr int PPVShowSplitters = 21;
inline constexpr int PPVShowTitleBars = 22;
inline constexpr int PPVLeftScaleShow = 23;
inline constexpr int PPVRightScaleShow = 24;
inline constexpr int PPVLeftScaleForeColor = 27;
inline constexpr int PPVRightScaleForeColor = 28;
inline constexpr int PPVLeftScaleFontName = 29;
inline constexpr int PPVRightScaleFontName = 30;
inline constexpr int PPVLeftScaleFontSize = 31;
inline constexpr int PPVRightScaleFontSize = 32;
inline constexpr int PPVDateForeColor = 33;
inline constexpr int PPVDateBackColor = 34;
inline constexpr int PPVDateFontName = 35;
inline constexpr int PPVDateFontSize = 36;
inline constexpr int PPVShowVerticalGrid = 37;
inline constexpr int PPVColorVerticalGrid = 38;
inline constexpr int PPVShowHorizontalGrid = 39;
inline constexpr int PPVColorHorizontalGrid = 40;
// The numbers have gaps (41, 43 and 44 here, 81 to 84 further down), so a loop over the vector
// must go by index and cannot assume that every index has a constant.
inline constexpr int PPVZoomStart = 42;
inline constexpr int PPVZoomEnd = 45;
inline constexpr int PPVInnerWindowCount = 46;
inline constexpr int PPVGeneralBackColor = 47;
inline constexpr int PPVGeneralBackImage = 48;
inline constexpr int PPVGeneralBackShowImage = 49;
inline constexpr int PPVDisplayPeriods = 50;
inline constexpr int PPVShowIWTitles = 51;
inline constexpr int PPVIWTitleColor = 52;
inline constexpr int PPVIWTitleFontName = 53;
inline constexpr int PPVIWTitleFontSize = 54;
inline constexpr int PPVUseThickLines = 55;
inline constexpr int PPVDoubleGreen = 56;
inline constexpr int PPVChartThickness = 57;
inline constexpr int PPVPrintThickness = 59;
inline constexpr int PPVMainFormat = 60;
inline constexpr int PPVZQCallsShow = 61;
inline constexpr int PPVZQCallsLongColor = 62;
inline constexpr int PPVZQCallsMOMColor = 63;
inline constexpr int PPVZQCallsShortColor = 64;
inline constexpr int PPVZQCallsDisabledColor = 65;
inline constexpr int PPVZQCallsFontName = 66;
inline constexpr int PPVZQCallsFontSize = 67;
inline constexpr int PPVZQAligUI = 68;
inline constexpr int PPVZQAligUD = 69;
inline constexpr int PPVZQAligLI = 70;
inline constexpr int PPVZQAligLD = 71;
inline constexpr int PPVZQFractShow = 72;
inline constexpr int PPVZQFractUPColor = 73;
inline constexpr int PPVZQFractDNColor = 74;
inline constexpr int PPVZQBLShortShow = 75;
inline constexpr int PPVZQBLMediumShow = 76;
inline constexpr int PPVZQBLLongShow = 77;
inline constexpr int PPVZQBLShortColor = 78;
inline constexpr int PPVZQBLMediumColor = 79;
inline constexpr int PPVZQBLLongColor = 80;
inline constexpr int PPVZQAOIncColor = 85;
inline constexpr int PPVZQAODecColor = 86;
inline constexpr int PPVZQACIncColor = 87;
inline constexpr int PPVZQACDecColor = 88;
inline constexpr int PPVZQEOBeforeColor = 89;
inline constexpr int PPVZQEOAfterColor = 90;
inline constexpr int PPVZQOHLCBullish = 91;
inline constexpr int PPVZQOHLCNeutral = 92;
inline constexpr int PPVZQOHLCBearish = 93;
inline constexpr int PPVZQOHLCSquatColor = 94;
inline constexpr int PPVZQOHLCSquatEnabled = 95;
inline constexpr int PPVZQVolColor = 96;
inline constexpr int PPVZQShortsInc = 100;
inline constexpr int PPVZQFInc = 101;
inline constexpr int PPVZQBLInc = 102;
inline constexpr int PPVZQAOInc = 103;
inline constexpr int PPVZQACInc = 104;
inline constexpr int PPVZQZInc = 105;
inline constexpr int PPVZQPLVCautiousExitInc = 106;
inline constexpr int PPVZQPLCautiousExitInc = 107;
inline constexpr int PPVZQPLRConfidentExitInc = 108;
inline constexpr int PPVZQPLColor = 110;
inline constexpr int PPVZQHitsShow = 115;
inline constexpr int PPVZQHitsLEntryCol = 116;
inline constexpr int PPVZQHitsLExitCol = 117;
inline constexpr int PPVZQHitsSEntryCol = 118;
inline constexpr int PPVZQHitsSExitCol = 119;

// The highest valid index, not the length of the array, which is one longer. Index 120 is valid
// although no constant names it.
inline constexpr int kPPVSize = 120;

class PPV {
 public:
  // Entries 1..120; any other index raises error 9 (Subscript out of range).
  Variant& operator[](int index);
  const Variant& operator[](int index) const;
  // The whole-vector copies: every entry, and entries 18..120 only.
  void CopyFrom(const PPV& other) { entries_ = other.entries_; }
  // Leaves entries 1 to 17 of this vector as they are, among them the price divisor and the
  // fraction denominator, so prices keep their scale when the look of another chart is taken over.
  void CopyDisplayFrom(const PPV& other);
  bool operator==(const PPV&) const = default;

 private:
  // One element more than kPPVSize, so that the 1-based index needs no shift. Element 0 is out of
  // reach through operator[], but CopyFrom and the defaulted comparison include it.
  std::array<Variant, kPPVSize + 1> entries_{};
};

// The name of an entry ("PPVPriceDivisor"), or "" for entries that hold nothing.
const char* PPVName(int index);

}  // namespace vantaro
