/*
 * Builds the text of the chart's two exports, one line per bar from bar 1 to the last. The full
 * export joins prices, volume, indicator series and signal table cells under a header; the shorter
 * one holds date, prices and volume only. Small helpers turn absent inputs into zeros, so each
 * line keeps its number of fields. Nothing is written to disk here: the caller gets strings.
 */
#include "chart/core/export_text.h"

#include "common/price_text.h"
#include "common/vb.h"

namespace vantaro::chartexport {

namespace {

// A null series, or one shorter than the bars, yields zero instead of a read past its end.
template <class T>
T At(const std::vector<T>* v, int32_t i) {
  return v != nullptr && i >= 0 && static_cast<size_t>(i) < v->size() ? (*v)[static_cast<size_t>(i)] : T{};
}

// Rows count from 1, so row 0 gives 0 like a missing table. The column is not checked; callers
// must pass a valid one.
int32_t Cell(const SignalTable* t, int32_t row, int col) {
  return t != nullptr && row >= 1 && row <= t->Rows() ? t->at(row, col) : 0;
}

// An unreadable divisor is reported as 0, the value for which the quotient fields become "0".
double Divisor(const PPV& ppv) {
  try {
    return ppv[PPVPriceDivisor].Number();
  } catch (...) {
    return 0;
  }
}

}  // namespace

std::string QuotientText(float value, double divisor) {
  if (divisor == 0) return "0";  // a divisor of 0 has no quotient; the field stays a number
  return FormatNumber(static_cast<double>(value) / divisor);
}

// Field by field (the compiler's overlap check misreads "," + text).
static void Field(std::string& line, const std::string& text) {
  line += ',';
  line += text;
}

// The bar arrays are indexed directly, so i must lie between 1 and the bar count; only the
// indicator series and the table tolerate a missing row.
std::string ExportLine(const ExportInputs& in, int32_t i) {
  const PPV& ppv = *in.ppv;
  const PriceSeries& s = *in.bars;
  const auto at = static_cast<size_t>(i);
  const auto price = [&](double v) { return Globals::FormatNonDecimal(ppv, v); };
  const double div = Divisor(ppv);
  std::string line = Trim(FormatGeneralDate(s.D[at]));
  for (int32_t p : {s.O[at], s.H[at], s.L[at], s.C[at]}) Field(line, price(p));
  Field(line, std::to_string(s.V[at]));
  Field(line, std::to_string(At(in.FracUp, i)));
  Field(line, std::to_string(At(in.FracDn, i)));
  for (const auto* bl : {in.BLShort, in.BLMedium, in.BLLong}) Field(line, price(At(bl, i)));
  for (const auto* q : {in.AO, in.AC, in.AligUp, in.AligDn}) Field(line, QuotientText(At(q, i), div));
  for (int col : {10, 11, 12, 13, 14, 17, 18, 19, 20, 21, 22, 23}) Field(line, price(Cell(in.signalTable, i, col)));
  return line;
}

std::string ExportText(const ExportInputs& in) {
  std::string text = std::string(kExportHeader) + kLineEnd;
  const int32_t n = in.bars->BarCount();
  for (int32_t i = 1; i <= n; ++i) text += ExportLine(in, i) + kLineEnd;
  return text;
}

std::string ExportFileName(const std::string& chosen) {
  std::string name = Trim(chosen);
  // Only the last four characters are searched for a dot: "bars.txt" stays, "bars" becomes
  // "bars.csv", and "bars.html" becomes "bars.html.csv".
  if (Right(name, 4).find('.') == std::string::npos) name += ".csv";
  return name;
}

std::string AsciiOutText(const PPV& ppv, const PriceSeries& bars) {
  const double div = Divisor(ppv);
  // Divides the integer directly as a double. Going through QuotientText would pass it as a float,
  // which turns 16777217 into 16777216.
  const auto q = [&](int32_t v) { return div == 0 ? std::string("0") : FormatNumber(v / div); };
  std::string text;
  for (int32_t i = 1; i <= bars.BarCount(); ++i) {
    const auto at = static_cast<size_t>(i);
    text += FormatDate(bars.D[at], "dd-mmm-yyyy");
    text += ',';
    text += q(bars.O[at]);
    for (int32_t v : {bars.H[at], bars.L[at], bars.C[at]}) Field(text, q(v));
    Field(text, std::to_string(bars.V[at]));
    text += kLineEnd;
  }
  return text;
}

}  // namespace vantaro::chartexport
