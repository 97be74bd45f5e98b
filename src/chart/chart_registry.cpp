#include "chart/chart_registry.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "chart/chart_window.h"
#include "chart/core/trapped.h"
#include "common/services.h"
#include "common/vb_error.h"
#include "platform/handler_trap.h"
#include "platform/timer.h"

namespace vantaro {

namespace {

struct Registry {
  std::vector<std::unique_ptr<Chart>> charts;  // open and closed-but-not-yet-deleted
  Timer* reaper = nullptr;
};

// Never destroyed: windows must not outlive the toolkit at the program's end.
Registry& Charts() {
  static Registry* r = new Registry();
  return *r;
}

void ArmReaper() {
  Registry& r = Charts();
  if (!r.reaper) {
    r.reaper = new Timer("ChartReaper", 1, false);
    r.reaper->onTimer = [] { ReapClosedCharts(); };
  }
  r.reaper->SetEnabled(true);
}

}  // namespace

namespace Globals {

Chart* CreateNewChart(const PPV& request, PriceSeries bars, int16_t showStatus) {
  Chart* chart = nullptr;
  detail::Trapped("LoadWindow: CreateNewChart", [&] {
    if (showStatus == 1 && ChartEnv().setOpenWindowStatus)
      ChartEnv().setOpenWindowStatus(" Preparing Chart for " + request[PPVSecurity].Text());
    MdiForm* frame = ChartEnv().frame ? ChartEnv().frame() : nullptr;
    if (frame == nullptr) RaiseError(91);
    auto owned = std::make_unique<Chart>(*frame);
    chart = owned.get();
    Charts().charts.push_back(std::move(owned));
    Chart::Use hold(*chart);
    if (ChartEnv().onCreated) ChartEnv().onCreated(*chart);
    // Each step lets events run, and the chart may be closed in them: the next step is
    // taken only while it is open, so a closed window is never shown again.
    chart->InitChartData(request, std::move(bars));
    if (!chart->Closed()) chart->DrawChartFirstTime();
    if (!chart->Closed() && !chart->form().Visible()) chart->form().Show();
    if (!chart->Closed()) chart->InitializeTimers();
  });
  if (chart == nullptr || chart->Closed()) return nullptr;
  {
    // The chart may be closed or minimised while events run; the hold keeps the window
    // alive and the lookup below notices the close.
    Chart::Use hold(*chart);
    WaitForFirstDrawing([chart]() -> ChartCore* { return chart->Closed() ? nullptr : &chart->core(); });
    if (!chart->Closed()) chart->SyncSourceWatch();
  }
  return chart->Closed() ? nullptr : chart;
}

}  // namespace Globals

std::vector<Chart*> OpenCharts() {
  std::vector<Chart*> out;
  for (const auto& c : Charts().charts)
    if (!c->Closed()) out.push_back(c.get());
  return out;
}

bool IsOpenChart(const Chart* chart) {
  for (const auto& c : Charts().charts)
    if (c.get() == chart) return !c->Closed();
  return false;
}

Chart* ActiveChart() {
  MdiForm* frame = ChartEnv().frame ? ChartEnv().frame() : nullptr;
  if (frame == nullptr) return nullptr;
  Form* active = frame->ActiveForm();
  for (const auto& c : Charts().charts)
    if (!c->Closed() && &c->form() == active) return c.get();
  return nullptr;
}

namespace {

// A chart that refused to close and whose drawing cannot go on while this command waits:
// its stage or reload is the work these events run inside. It was asked, and closes itself
// when that work is over.
bool WaitsOnCaller(const Form* f, const std::vector<const Form*>& asked) {
  if (std::find(asked.begin(), asked.end(), f) == asked.end()) return false;
  for (const auto& c : Charts().charts)
    if (&c->form() == f)
      return !c->Closed() && c->core().CloseRequested && c->ChartBusy() && !c->core().DrawingCanGoOn();
  return false;
}

}  // namespace

void CloseAllCharts(MdiForm& frame) {
  try {
    std::vector<const Form*> asked;
    for (;;) {
      // Looked up afresh every time: charts close (and go away) while events run.
      std::vector<Form*> docs = frame.Documents();
      std::erase_if(docs, [&](const Form* f) { return WaitsOnCaller(f, asked); });
      if (docs.empty()) return;
      Form* target = frame.ActiveForm();
      if (target == nullptr || std::find(docs.begin(), docs.end(), target) == docs.end()) target = docs.front();
      if (std::find(asked.begin(), asked.end(), target) == asked.end()) asked.push_back(target);
      target->Unload(vbFormCode);
      WaitForEvents();
    }
  } catch (...) {
    // The loop ends silently at any error.
  }
}

void ChartClosed(Chart&) { ArmReaper(); }

void ReapClosedCharts() {
  Registry& r = Charts();
  // Inside a yield, or a handler nested in another, the toolkit may still be handling a closed
  // chart's window further up the stack (activating, maximising or focusing another document):
  // such a window goes only once the program is back at its outermost level.
  if (!AtOutermostLevel()) {
    if (std::any_of(r.charts.begin(), r.charts.end(), [](const auto& c) { return c->Closed(); })) ArmReaper();
    return;
  }
  bool waiting = false;
  for (size_t i = 0; i < r.charts.size();) {
    Chart& c = *r.charts[i];
    if (c.Closed() && c.UseDepth() == 0) {
      // Taken out of the list before it goes, so nothing finds it half destroyed.
      std::unique_ptr<Chart> dead = std::move(r.charts[i]);
      r.charts.erase(r.charts.begin() + static_cast<std::ptrdiff_t>(i));
      dead.reset();
      continue;
    }
    if (c.Closed()) waiting = true;
    ++i;
  }
  if (r.reaper) r.reaper->SetEnabled(waiting);
}

void DestroyAllCharts() {
  Registry& r = Charts();
  // Looked up afresh after each: an unload lets events run, and another chart may close and
  // go meanwhile.
  for (std::vector<Chart*> open = OpenCharts(); !open.empty(); open = OpenCharts()) {
    Chart* c = open.front();
    c->core().CloseRequested = false;
    c->ForceUnload();
    if (!c->Closed()) break;  // never asked twice
  }
  std::vector<std::unique_ptr<Chart>> all = std::move(r.charts);
  r.charts.clear();
  all.clear();
  if (r.reaper) r.reaper->SetEnabled(false);
}

}  // namespace vantaro
