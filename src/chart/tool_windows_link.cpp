/*
 * Feeds the broker window and the data window from one chart. An inner object reads the chart
 * through pointers and packs its engine state and series into the inputs the windows take; two
 * feeds built on it handle launches and timer ticks, and the outer calls mostly pass straight to
 * them. Two static marks, shared by all links, hold the number of the chart that last claimed each
 * window, so a closing chart empties only what is still its own.
 */
#include "chart/tool_windows_link.h"

#include <utility>

#include "engine/broker/broker_window.h"
#include "engine/broker/data_window.h"
#include "engine/broker/tool_window_host.h"
#include "engine/chart_engine.h"
#include "render/titles.h"

namespace vantaro::chartwin {

// Members are built in declaration order, so both feeds receive *this before src_ is filled: a
// feed's constructor must not ask for inputs.
class ToolWindowsLink::Impl final : public ToolWindowChart {
 public:
  explicit Impl(ToolWindowSources sources) : src_(std::move(sources)) {}

  BrokerInput BrokerInputs() const override {
    const ChartEngine& e = *src_.engine;
    const PPV& ppv = *src_.ppv;
    const PriceSeries& bars = *src_.bars;
    // The bar's summary as the renderer writes it into the caption.
    auto title = [&ppv, &bars](int32_t cp) { return TitleBarString(ppv, bars, cp); };
    // The captures in title refer to the chart's own objects, not to locals of this call, so it
    // stays usable after the return while those objects live.
    return BrokerInput{ppv, bars, e.signalTable, e.BLLong, e.BLMedium, e.BLShort, e.Ticksize, src_.greenRed, title};
  }

  DataWindowInput DataWindowInputs() const override {
    const ChartEngine& e = *src_.engine;
    return DataWindowInput{*src_.ppv,  *src_.bars, e.signalTable, e.AO,     e.AC,     e.EO,     e.BLLong,
                           e.BLMedium, e.BLShort,  e.AligUp,      e.AligDn, e.FracUp, e.FracDn, e.Ticksize,
                           *src_.mouseIW};
  }

  int32_t BarCount() const override { return src_.bars->BarCount(); }
  // An unset callback counts as not minimised; calling an empty std::function would throw.
  bool IsMinimised() const override { return src_.minimised && src_.minimised(); }

  BrokerWindowFeed broker{*this};
  DataWindowFeed data{*this};

 private:
  ToolWindowSources src_;
};

// Numbers start at 1 and rise with each link, which leaves 0 free to mean that no chart owns a
// window.
ToolWindowsLink::ToolWindowsLink(ToolWindowSources sources)
    : impl_(std::make_unique<Impl>(std::move(sources))), number_(++lastNumber_) {}
ToolWindowsLink::~ToolWindowsLink() = default;

void ToolWindowsLink::Launch_UpdateBrokerWindow(int32_t x) { impl_->broker.Launch_UpdateBrokerWindow(x); }
void ToolWindowsLink::TimerBroker_Timer() {
  // The tick claims the window, not the launch, which only asks for a later update.
  brokerShows_ = number_;
  impl_->broker.TimerBroker_Timer();
}
std::string ToolWindowsLink::GetCurrentBrokerWindow() {
  brokerShows_ = number_;
  return impl_->broker.GetCurrentBrokerWindow();
}

void ToolWindowsLink::Launch_InitBrokerWindow() {
  // The text comes with the next update, as the cursor moves over the chart.
  BrokerWindow::Get().Launch_InitBrokerWindow();
}

void ToolWindowsLink::ClearBrokerWindow() {
  BrokerWindow* w = BrokerWindow::IfLoaded();
  if (!w) return;
  w->SetText("");
  w->SetCaption(kBrokerWindowCaption);
}

void ToolWindowsLink::Launch_UpdateDataWindow(int32_t x, float y) { impl_->data.Launch_UpdateDataWindow(x, y); }
void ToolWindowsLink::TimerData_Timer() {
  dataShows_ = number_;
  impl_->data.TimerData_Timer();
}
void ToolWindowsLink::Launch_InitDataWindow() { impl_->data.Launch_InitDataWindow(); }

Timer& ToolWindowsLink::TimerBroker() { return impl_->broker.TimerBroker(); }
Timer& ToolWindowsLink::TimerData() { return impl_->data.TimerData(); }
int32_t ToolWindowsLink::BrokerBar() const { return impl_->broker.BrokerBar(); }
int32_t ToolWindowsLink::LastBrokerBar() const { return impl_->broker.LastBrokerBar(); }
int32_t ToolWindowsLink::DataWindowBar() const { return impl_->data.DataWindowBar(); }
float ToolWindowsLink::DataWindowValue() const { return impl_->data.DataWindowValue(); }

// The claims stay as they are, so EmptyWhatItShows still works after the timers are stopped.
void ToolWindowsLink::Stop() {
  impl_->broker.TimerBroker().SetEnabled(false);
  impl_->data.TimerData().SetEnabled(false);
}

// The windows are checked separately. If chart 1 and then chart 2 claimed the broker window,
// brokerShows_ is 2: closing chart 1 leaves the text, closing chart 2 clears it.
void ToolWindowsLink::EmptyWhatItShows() {
  if (brokerShows_ == number_) {
    brokerShows_ = 0;
    ClearBrokerWindow();
  }
  if (dataShows_ == number_) {
    dataShows_ = 0;
    DataWindowValues none;
    none.blank = true;  // repainted: the captions alone
    if (DataWindow* w = DataWindow::IfLoaded()) w->WriteValues(none);
  }
}

}  // namespace vantaro::chartwin
