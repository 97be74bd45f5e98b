/*
 * Turns highlighted grid rows into load requests and runs them one after another, and keeps the
 * load options in the settings. OpenHighlightedRows checks the dates, clears LoadAbort and hands
 * each highlighted row to LoadCurrentFile, which fills the request, loads the bars, selects the
 * range and asks the hooks for a chart. One request and one series serve the whole run, so each
 * row must overwrite what the row before it left. LoadAbort is the shared stop signal: it is
 * polled between the steps of a row and again after the row.
 */
#include "selection/load_request.h"

#include <exception>

#include "common/files.h"
#include "common/services.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "data/load_routines.h"
#include "selection/list_files.h"

namespace vantaro {

std::string CompressionCode(int compression) {
  static const char* const kCodes[] = {"n", "h", "d", "w", "m", "q", "yyyy"};
  // Guards the array index. The empty result for an unselected group (-1) makes FillLoadRequest
  // skip PPVTimePeriod.
  if (compression < kMinute || compression > kYear) return {};
  return kCodes[compression];
}

std::string LongDateText(double date) {
  // The long form of the program's fixed locale, in a shape the date reader takes back.
  return FormatDate(date, "mmmm d, yyyy");
}

std::string DateRangeCaption(double startDate, double endDate) {
  return "Load from " + FormatDateDMY(startDate) + " to " + FormatDateDMY(endDate) + ".";
}

namespace {
template <typename Exists>
std::string ExactOrTrimmed(const std::string& text, Exists&& exists) {
  // The existence test runs only when trimming changes the text, and the untrimmed form wins only
  // if it is found. For " Data" the result is " Data" when that folder exists and "Data"
  // otherwise.
  const std::string trimmed = Trim(text);
  return trimmed != text && exists(text) ? text : trimmed;
}
}  // namespace

// OpenHighlightedRows passes the same request for every row, so an entry skipped here (the range
// with no option selected, the period with no compression selected) keeps the value it already
// had.
void FillLoadRequest(const GridRow& row, const LoadOptions& o, double today, PPV& request) {
  auto cell = [&](int c) { return Trim(row[static_cast<size_t>(c)]); };
  const std::string format = cell(kColFormat);
  request[PPVFormat] = format;
  request[PPVRL] = ValOrZero(cell(kColRL));
  request[PPVE] = cell(kColE);
  request[PPVSecurity] = cell(kColSecurity);
  request[PPVSymbol] = cell(kColSymbol);
  // A blank at either end of a file or folder name is part of it when such a file is there;
  // lists written before names were kept exactly have trimmed them.
  request[PPVFilePath] = ExactOrTrimmed(row[kColFilePath], [](const std::string& p) { return FolderExists(p); });
  // The folder has to be settled before the file name, because the name's blanks are judged by
  // looking it up in this very folder.
  const std::string folder = request[PPVFilePath].Text();
  request[PPVFilename] = ExactOrTrimmed(row[kColFilename], [&](const std::string& n) {
    return !n.empty() && FindNoCase(folder, n).has_value();
  });
  request[PPVExpiry] = cell(kColExpiry);
  switch (o.loadOption) {
    case kLoadAll:
      request[PPVStartDate] = Variant();
      request[PPVEndDate] = IEquals(format, "AIQ") ? Variant(LongDateText(today)) : Variant(cell(kColEndDate));
      request[PPVLoadPeriods] = 0;
      break;
    case kLoadPeriods:
      request[PPVStartDate] = Variant();
      request[PPVEndDate] = cell(kColEndDate);
      request[PPVLoadPeriods] = ValOrZero(o.loadPeriods);
      break;
    case kLoadDateRange:
      request[PPVStartDate] = Variant::Date(o.startDate);
      request[PPVEndDate] = Variant::Date(o.endDate);
      request[PPVLoadPeriods] = 0;
      break;
    default:
      break;  // no option selected: the range entries stay as they are
  }
  request[PPVDisplayPeriods] = o.displayChecked ? ValOrZero(o.displayPeriods) : 0.0;
  if (const std::string code = CompressionCode(o.compression); !code.empty()) request[PPVTimePeriod] = code;
  request[PPVNumberofPeriods] = ValOrZero(o.numberOfPeriods);
}

bool CheckLoadDateRange(const LoadOptions& o) {
  if (o.loadOption == kLoadDateRange && o.startDate > o.endDate) {
    MsgBox("You have selected a start load date that it beyond the end load date. Please correct the start and "
           "load date selections and try again.",
           vbOKOnly, "Load Error:");
    return false;
  }
  return true;
}

// With a minimum of 10, "7" becomes "10" and "250" stays "250".
std::string NormaliseCount(const std::string& text, double minimum) {
  const double v = ValOrZero(text);
  return FormatNumber(v < minimum ? minimum : v);
}

// With a minimum of 10, "12" gives "11" and "10" gives "10" again. With a minimum of 1, a text at
// or below 1 is handed back exactly as typed, without being reformatted.
std::string SpinDown(const std::string& text, double minimum) {
  const double v = ValOrZero(text);
  if (v > minimum) return FormatNumber(v - 1);
  // NumberofPeriods stays as it is at its minimum; the period boxes read "10".
  return minimum == 1 ? text : FormatNumber(minimum);
}

std::string SpinUp(const std::string& text) { return FormatNumber(ValOrZero(text) + 1); }

std::string ShortDateText(double date) { return FormatDate(date, "m/d/yyyy"); }

namespace {
double ReadDate(const SettingsStore& s, const char* key, double fallback) {
  double d = 0;
  const std::string t = s.GetSetting("File", key, ShortDateText(fallback));
  // The order matters: d holds a date only once ParseDate has succeeded. A text that fails either
  // test costs just this one date, which takes its fallback.
  return ParseDate(t, d) && IsValidDateValue(d) ? DateOnly(d) : fallback;
}
int ReadIndex(const SettingsStore& s, const char* key, int fallback, int last) {
  const double v = RoundHalfEven(ValOrZero(s.GetSetting("File", key, std::to_string(fallback))));
  // The range is tested on the double, before the cast, so a huge saved number cannot overflow the
  // int. With last = 2, "2" is accepted while "3" and "-1" give the fallback.
  return v >= 0 && v <= last ? static_cast<int>(v) : fallback;
}
}  // namespace

LoadOptions ReadLoadOptions(const SettingsStore& s, double today) {
  LoadOptions o;
  const double day = DateOnly(today);
  o.loadPeriods = s.GetSetting("File", "LoadPeriods", "1000");
  o.displayPeriods = s.GetSetting("File", "DisplayPeriods", "100");
  o.displayChecked = ValOrZero(s.GetSetting("File", "DisplayPeriodsCHK", "1")) != 0;
  o.startDate = ReadDate(s, "StartLoadDate", DateAdd("yyyy", -1, day));
  o.endDate = ReadDate(s, "EndLoadDate", day);
  o.loadOption = ReadIndex(s, "LoadOption", kLoadPeriods, kLoadDateRange);
  o.numberOfPeriods = s.GetSetting("File", "NumberofPeriods", "1");
  o.compression = ReadIndex(s, "Compression", kDay, kYear);
  return o;
}

void SaveLoadOptions(SettingsStore& s, const LoadOptions& o, bool withButtons) {
  auto save = [&](const char* key, const std::string& value) {
    try {
      s.SaveSetting("File", key, value);
    } catch (const std::exception&) {
      // a value that cannot be saved keeps its old one; the next key is still tried
    }
  };
  save("LoadPeriods", o.loadPeriods);
  save("DisplayPeriodsCHK", o.displayChecked ? "1" : "0");
  save("DisplayPeriods", o.displayPeriods);
  save("StartLoadDate", ShortDateText(o.startDate));
  save("EndLoadDate", ShortDateText(o.endDate));
  save("NumberofPeriods", o.numberOfPeriods);
  if (!withButtons) return;
  if (o.loadOption < kLoadAll || o.loadOption > kLoadDateRange) return;
  save("LoadOption", std::to_string(o.loadOption));
  if (o.compression < kMinute || o.compression > kYear) return;
  save("Compression", std::to_string(o.compression));
}

void LoadCurrentFile(const GridRow& row, const LoadOptions& options, PPV& request, PriceSeries& series,
                     OpenRunHooks& hooks, int32_t* rowBars) {
  // Stays false until the load is about to begin. It tells a row refused by the chart limit, which
  // must not touch rowBars, from one that tried to load and got nothing.
  bool loading = false;
  int32_t handedOver = 0;
  // Writes the bar count on every way out, after an exception too, since it is declared outside
  // the try block. It holds references, so it sees the final values, and it must be declared after
  // loading and handedOver so that it is destroyed before them.
  struct Outcome {
    const bool& loading;
    const int32_t& handedOver;
    const PriceSeries& series;
    int32_t* rowBars;
    ~Outcome() {
      if (loading && rowBars) *rowBars = handedOver > 0 ? handedOver : series.UBoundC();
    }
  } outcome{loading, handedOver, series, rowBars};
  try {
    DoEvents();
    // Raising LoadAbort here is what ends the loop in OpenHighlightedRows; without it the message
    // would come again for each further highlighted row.
    if (ChartLimitReached(hooks.OpenChartCount())) {
      MsgBox(kTooManyChartsText, vbOKOnly, kTooManyChartsTitle);
      LoadRoutines::LoadAbort = true;
      return;
    }
    // The list is updated before the load, so a row that fails to load is still first.
    hooks.PutRecentFirst(row);
    FillLoadRequest(row, options, hooks.Today(), request);
    const std::string security = request[PPVSecurity].Text();
    hooks.SetStatus("Loading " + security + "...");
    // A tag that matches no reader leaves the series as passed: never chart the last row again.
    loading = true;
    series.Clear();
    // Cleared for each row, since a flag left over from an earlier row would suppress the general
    // "Load Error" message below.
    LoadRoutines::LoadExplained = false;
    hooks.LoadFile(request, series);
    // An abort can leave part of the bars in the series. Clearing them keeps a half-loaded file
    // from being charted and leads on to the "aborted" message. The test is repeated after
    // SelectData for an abort raised during that step.
    if (LoadRoutines::LoadAbort) series.Clear();
    if (series.UBoundC() > 1) hooks.SelectData(request, series);
    if (LoadRoutines::LoadAbort) series.Clear();
    if (series.UBoundC() >= 2) {
      // Must be noted before CreateNewChart, which may empty the series. Without it a chart made
      // from 200 bars could be counted as none, and the window would stay open.
      handedOver = series.UBoundC();
      hooks.CreateNewChart(request, series);
      if (series.C.empty()) series.Clear();  // taken over: back to the empty series
    } else if (LoadRoutines::LoadAbort) {
      MsgBox("Loading of '" + security + "' has been aborted.", vbOKOnly, "Abort");
    } else if (!LoadRoutines::LoadExplained) {  // else the reader has said what is wrong
      MsgBox(security + " appears to be either corrupted or deleted from this folder.", vbOKOnly, "Load Error");
    }
  } catch (const VbError& e) {
    // Errors end here and do not raise LoadAbort, so the run goes on with the next highlighted
    // row.
    ReportUnexpectedError("LoadWindow: LoadCurrentFile", e.number());
  } catch (const std::bad_alloc&) {
    ReportUnexpectedError("LoadWindow: LoadCurrentFile", kErrOutOfMemory);
  } catch (const std::exception& e) {
    ReportUnexpectedError("LoadWindow: LoadCurrentFile", kErrInvalidCall, e.what());
  }
}

OpenRunResult OpenHighlightedRows(GridModel& grid, const LoadOptions& options, bool searchRunning,
                                  OpenRunHooks& hooks) {
  OpenRunResult result;
  if (!CheckLoadDateRange(options)) return result;
  // A flag still set from an earlier abort would make the first row drop its bars and end the run.
  LoadRoutines::LoadAbort = false;
  hooks.LoadStarting();
  PriceSeries series;
  int32_t rowBars = 1;  // a press that loads nothing counts as no chart made
  if (searchRunning) return result;
  result.started = true;
  PPV request;
  hooks.SetInputsEnabled(false);
  // Enables the inputs again on every exit, including the early return after a VbError and
  // exceptions not caught below.
  struct Enable {
    OpenRunHooks& h;
    ~Enable() { h.SetInputsEnabled(true); }
  } enableAtEnd{hooks};
  try {
    const int rows = grid.RowCount();
    for (int r = 1; r <= rows; ++r) {
      // Loads let events run: the grid may be listed anew between two rows.
      if (r > grid.RowCount() || !grid.TakeSelection(r)) continue;
      result.anyHighlighted = true;
      ++result.rowsTried;
      // Held as an object of its own, because events handled during the load may change the grid.
      const GridRow picked = grid.Row(r);
      LoadCurrentFile(picked, options, request, series, hooks, &rowBars);
      if (LoadRoutines::LoadAbort) break;
    }
  } catch (const VbError& e) {
    ReportUnexpectedError("LoadWindow: BtnOpen_Click", e.number());
    return result;
  }
  // The last row that began loading decides. After rows of 200 and then 0 bars the window stays
  // open; after 200 bars and then a row refused by the chart limit, rowBars is still 200 and it
  // closes.
  result.closeWindow = rowBars > 1;
  return result;
}

}  // namespace vantaro
