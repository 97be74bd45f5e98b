#pragma once
// The texts of the chart's data export: the 27-column comma-separated file of bars,
// indicators and executed signals, and the "ASCIIOUT.txt" lines of dates, prices and volumes.
#include <cstdint>
#include <string>
#include <vector>

#include "common/ppv.h"
#include "common/price_series.h"
#include "common/signal_table.h"

namespace vantaro::chartexport {

inline constexpr const char* kExportHeader =
    "Date, Open, High, Low, Close, Vol, Up Fractal, Dn Fractal, BL Short, BL Medium, BL Long, AO, AC, Up Alig, "
    "Dn Alig, Fractal Buy, BL Buy, AO Buy, AC Buy, Zone Buy, Fractal Sell, BL Sell, AO Sell, AC Sell, Zone Sell, "
    "Long Exit, Short Exit";
inline constexpr const char* kAsciiOutFile = "ASCIIOUT.txt";
inline constexpr const char* kLineEnd = "\r\n";

// What the export reads of a chart; a series shorter than a bar index counts as 0 there.
struct ExportInputs {
  const PPV* ppv = nullptr;
  const PriceSeries* bars = nullptr;
  const std::vector<float>*AO = nullptr, *AC = nullptr, *BLShort = nullptr, *BLMedium = nullptr,
                           *BLLong = nullptr, *AligUp = nullptr, *AligDn = nullptr;
  const std::vector<int32_t>*FracUp = nullptr, *FracDn = nullptr;
  const SignalTable* signalTable = nullptr;
};

// A single-precision value widened and divided by the price divisor, as general number text.
std::string QuotientText(float value, double divisor);
// The 27 fields of bar i joined by commas (no line end).
std::string ExportLine(const ExportInputs& in, int32_t i);
// The header and every bar line, each ended by CR LF.
std::string ExportText(const ExportInputs& in);
// The chosen name trimmed, with ".csv" appended when its last four characters hold no ".".
std::string ExportFileName(const std::string& chosen);
// "dd-mmm-yyyy,o,h,l,c,v" for every bar, prices in decimals, each line ended by CR LF.
std::string AsciiOutText(const PPV& ppv, const PriceSeries& bars);

}  // namespace vantaro::chartexport
