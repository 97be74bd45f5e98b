#pragma once
// From a highlighted grid row and the Open window's load options to a filled load request,
// the date-range check, the chart limit, and the run of "&Open" over the highlighted rows.
#include <string>

#include "common/ppv.h"
#include "common/price_series.h"
#include "common/settings.h"
#include "selection/grid_model.h"
#include "selection/list_files.h"

namespace vantaro {

// Load option buttons Option1(0..2) and compression buttons OBCompression(0..6).
enum LoadOption : int { kLoadAll = 0, kLoadPeriods = 1, kLoadDateRange = 2 };
enum Compression : int {
  kMinute = 0, kHour = 1, kDay = 2, kWeek = 3, kMonth = 4, kQuarter = 5, kYear = 6,
};

// What the load-option controls hold: the texts of the three count boxes as typed, the
// "Display" tick, the two calendar dates and the selected buttons (-1: none selected).
struct LoadOptions {
  int loadOption = kLoadPeriods;
  std::string loadPeriods = "1000";
  bool displayChecked = true;
  std::string displayPeriods = "100";
  double startDate = 0;  // Calendar1(0)
  double endDate = 0;    // Calendar1(1)
  int compression = kDay;
  std::string numberOfPeriods = "1";
};

// The period code of a compression button: "n", "h", "d", "w", "m", "q", "yyyy".
std::string CompressionCode(int compression);
// The long date text sent as the end date of "Load all." for AIQ rows.
std::string LongDateText(double date);
// The caption of Option1(2): "Load from 04-Jan-2016 to 05-Feb-2016."
std::string DateRangeCaption(double startDate, double endDate);

// Fills entries 1-3, 5-14 and 50 of the request from a row and the options, in the order
// 1, 13, 14, 2, 3, 6, 5, 11, then 8, 9, 7, then 50, 10, 12. `today` is the date sent as
// the end date of "Load all." for AIQ rows. Other entries are left as they are.
void FillLoadRequest(const GridRow& row, const LoadOptions& options, double today, PPV& request);

// The date-range check before any load: with the range option selected and the start date
// after the end date, shows "Load Error:" and returns false; otherwise true.
bool CheckLoadDateRange(const LoadOptions& options);

// The chart limit: no further chart while more than six are open.
inline constexpr int kMaxOpenCharts = 7;
inline constexpr const char* kTooManyChartsText =
    "Too many charts open. Please close at least one chart before continuing.";
inline constexpr const char* kTooManyChartsTitle = "Warning:";
inline bool ChartLimitReached(int openChartCount) { return openChartCount > kMaxOpenCharts - 1; }

// Count boxes: the text's leading number written back, raised to the box's minimum (10 for
// LoadPeriods and DisplayPeriods, 1 for NumberofPeriods) when it loses the focus, and the
// spin steps. There is no upper limit.
std::string NormaliseCount(const std::string& text, double minimum);
std::string SpinDown(const std::string& text, double minimum);
std::string SpinUp(const std::string& text);

// The options as saved in "File" ("LoadPeriods", "DisplayPeriods", "DisplayPeriodsCHK",
// "StartLoadDate", "EndLoadDate", "LoadOption", "NumberofPeriods", "Compression"), with
// the first-start defaults around `today`. Dates are stored as "m/d/yyyy".
LoadOptions ReadLoadOptions(const SettingsStore& settings, double today);
// SaveLoadOptions: every key; `withButtons` false (closing) leaves "LoadOption" and
// "Compression" unsaved, and a group with no button selected stops the saving there.
void SaveLoadOptions(SettingsStore& settings, const LoadOptions& options, bool withButtons);
std::string ShortDateText(double date);

// What the "&Open" run needs of the program around it.
class OpenRunHooks {
 public:
  virtual ~OpenRunHooks() = default;
  virtual int OpenChartCount() = 0;
  virtual double Today() = 0;
  // Status bar panel 1 ("Loading X...").
  virtual void SetStatus(const std::string& /*text*/) {}
  // LoadRoutines.LoadFile with progress shown, and LoadRoutines.SelectData.
  virtual void LoadFile(PPV& request, PriceSeries& series) = 0;
  virtual void SelectData(PPV& request, PriceSeries& series) = 0;
  // Globals.CreateNewChart with the status shown; it waits for the first drawing. It may take
  // the bars over, leaving the series empty, so that the load's copy does not live on beside
  // the chart's while the chart makes its first calculation.
  virtual void CreateNewChart(PPV& request, PriceSeries& series) = 0;
  // The recently opened list's put-first update; a failure is told once per run of failures,
  // a path the list cannot hold is refused with a message.
  virtual void PutRecentFirst(const GridRow& row) { vantaro::PutRecentFirst(row); }
  // The run passed the date check: the exit button reads "&Abort" (also when a running
  // search then stops the run at once).
  virtual void LoadStarting() {}
  // The window's inputs (grid, tool buttons, option frames, folder and drive lists, the
  // favourites box, "&Open", "&Print", "&Summary") are disabled while rows load, so the
  // grid stays as it is for the whole run; false before the rows, true after them.
  virtual void SetInputsEnabled(bool /*enabled*/) {}
};

// One row (LoadCurrentFile): the chart limit, the recently opened list, the request, the
// load, the range selection and the chart. Messages go through MsgBox; unexpected errors are
// reported as "LoadWindow: LoadCurrentFile" and end the row. `rowBars`, when given, is set to
// the bars the series held as the row ended, those the chart took over included; a row
// refused before its load leaves it as it was.
void LoadCurrentFile(const GridRow& row, const LoadOptions& options, PPV& request, PriceSeries& series,
                     OpenRunHooks& hooks, int32_t* rowBars = nullptr);

struct OpenRunResult {
  bool started = false;         // the date check passed and no search was running
  bool anyHighlighted = false;  // false: the window says "Cannot load. No file selected."
  bool closeWindow = false;     // the last load made a chart
  int rowsTried = 0;            // rows handed to LoadCurrentFile
};
// "&Open" over the highlighted rows, in grid order: stops at the first LoadAbort (an abort
// or the chart limit). The grid must stay as it is for the whole run.
OpenRunResult OpenHighlightedRows(GridModel& grid, const LoadOptions& options, bool searchRunning,
                                  OpenRunHooks& hooks);

}  // namespace vantaro
