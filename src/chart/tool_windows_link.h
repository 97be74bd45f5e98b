#pragma once
// The chart's side of the broker window and the data window: the chart's engine state as the
// two tool windows read it, and the two feeds that debounce the chart's updates. The source
// reads the engine, so it includes no chart header (their pane-kind names clash); the chart
// hands over pointers to its parts instead. No broker header is included here either: their
// member names clash with Qt's macros in the chart's Qt sources.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/ppv.h"
#include "common/price_series.h"

namespace vantaro {
class ChartEngine;
class Timer;
}  // namespace vantaro

namespace vantaro::chartwin {

// The parts of one chart the tool windows read; all of them outlive the link.
struct ToolWindowSources {
  const PPV* ppv = nullptr;
  const PriceSeries* bars = nullptr;
  const int32_t* mouseIW = nullptr;  // the pane kind under the mouse
  const ChartEngine* engine = nullptr;
  std::function<bool()> minimised;
  std::function<int32_t(int32_t)> greenRed;  // the chart's Sys_ZQ_GreenRed
};

// One per chart: the chart as the windows see it (a ToolWindowChart), with the chart's
// BrokerWindowFeed and DataWindowFeed. The chart's operations forward here one to one.
class ToolWindowsLink {
 public:
  explicit ToolWindowsLink(ToolWindowSources sources);
  ~ToolWindowsLink();
  ToolWindowsLink(const ToolWindowsLink&) = delete;
  ToolWindowsLink& operator=(const ToolWindowsLink&) = delete;

  // Broker window: the debounced update (333 ms, only a new bar restarts it), the timer's
  // build, the immediate build of the last bar (its plain text, "" after an error), and
  // opening the window (its text comes with the next update).
  void Launch_UpdateBrokerWindow(int32_t x);
  void TimerBroker_Timer();
  std::string GetCurrentBrokerWindow();
  void Launch_InitBrokerWindow();
  // Empties the broker window, its caption back to the plain one (new bars came in).
  void ClearBrokerWindow();
  // Data window: the debounced update (10 ms, every call), the timer's write, opening.
  void Launch_UpdateDataWindow(int32_t x, float y);
  void TimerData_Timer();
  void Launch_InitDataWindow();

  Timer& TimerBroker();
  Timer& TimerData();
  int32_t BrokerBar() const;
  int32_t LastBrokerBar() const;
  int32_t DataWindowBar() const;
  float DataWindowValue() const;
  // Stops both timers (the chart unloads: a late tick must find nothing to do).
  void Stop();
  // The chart has closed: the broker window and the data window, when this chart wrote them
  // last, show nothing more of it (the chart that becomes active fills them again).
  void EmptyWhatItShows();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
  // Which chart's read-outs the two windows show: the number of the link that wrote them last.
  const uint64_t number_;
  static inline uint64_t lastNumber_ = 0, brokerShows_ = 0, dataShows_ = 0;
};

}  // namespace vantaro::chartwin
