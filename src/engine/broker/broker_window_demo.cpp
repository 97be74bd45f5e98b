// The broker window and the data window over a generated series, for looking at them on
// screen without the rest of the program:
//   vantaro-broker-window-demo [--seed=N] [--bars=N]
// A frame, one computed chart behind ToolWindowChart, the broker window showing the bar
// with the most orders (through the 333 ms debounce) and the data window showing that bar.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/chart_engine.h"
#include "common/price_text.h"
#include "common/settings.h"
#include "common/vb.h"
#include "engine/broker/broker_window.h"
#include "engine/broker/data_window.h"
#include "fixtures.h"
#include "platform/application.h"
#include "platform/window.h"

using namespace vantaro;

namespace {

// Gives the two feeds the chart they ask for, out of a computed engine. It holds only a reference,
// so the engine must outlive it, and the functions in BrokerInputs hold this, so they must not be
// called after the chart is gone.
class DemoChart : public ToolWindowChart {
 public:
  explicit DemoChart(const ChartEngine& e) : e_(e) {}
  BrokerInput BrokerInputs() const override {
    return BrokerInput{e_.ppv,
                       e_.bars,
                       e_.signalTable,
                       e_.BLLong,
                       e_.BLMedium,
                       e_.BLShort,
                       e_.Ticksize,
                       [this](int32_t a) { return e_.Sys_ZQ_GreenRed(a); },
                       [this](int32_t cp) { return Summary(cp); }};
  }
  DataWindowInput DataWindowInputs() const override {
    return DataWindowInput{e_.ppv,   e_.bars,     e_.signalTable, e_.AO,     e_.AC,     e_.EO,
                           e_.BLLong, e_.BLMedium, e_.BLShort,     e_.AligUp, e_.AligDn, e_.FracUp,
                           e_.FracDn, e_.Ticksize, 1};
  }
  int32_t BarCount() const override { return e_.BarCount(); }
  bool IsMinimised() const override { return false; }

 private:
  // The bar's one-line summary, as a chart's title bar reads.
  std::string Summary(int32_t cp) const {
    // cp serves directly as the index, because main fills the series from slot 1.
    const auto i = static_cast<size_t>(cp);
    const PriceSeries& s = e_.bars;
    return FormatDate(s.D[i], "dd-mmm-yyyy") + "  O:" + Globals::FormatNonDecimal(e_.ppv, s.O[i]) +
           " H:" + Globals::FormatNonDecimal(e_.ppv, s.H[i]) + " L:" + Globals::FormatNonDecimal(e_.ppv, s.L[i]) +
           " C:" + Globals::FormatNonDecimal(e_.ppv, s.C[i]) + " V:" + std::to_string(s.V[i]);
  }
  const ChartEngine& e_;
};

int Option(int argc, char** argv, const std::string& name, int deflt) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // The name includes the equals sign, so what follows it is the value: --bars=200 gives 200.
    // The first match wins.
    if (a.rfind(name, 0) == 0) return static_cast<int>(Val(a.substr(name.size())));
  }
  return deflt;
}

}  // namespace

int main(int argc, char** argv) {
  Application app(argc, argv);
  app.Start();
  // The demo keeps its settings to itself: every exit strategy on, windows placed in view.
  SetSettings(std::make_unique<MemorySettingsStore>());
  for (const char* key : {"PPVZQPLVCautiousExitInc", "PPVZQPLCautiousExitInc", "PPVZQPLRConfidentExitInc"})
    Settings().SaveSetting("Indicators", key, "1");
  // The places must be stored before the windows open, since the windows read them while opening.
  Settings().SaveSetting("MainProperties", "DataWindowXpos", "600");
  Settings().SaveSetting("MainProperties", "DataWindowYpos", "1500");
  Settings().SaveSetting("MainProperties", "BrokerWindowXpos", "3600");
  Settings().SaveSetting("MainProperties", "BrokerWindowYpos", "1500");
  Settings().SaveSetting("MainProperties", "BrokerWindowWidth", "13500");
  Settings().SaveSetting("MainProperties", "BrokerWindowHeight", "7200");

  fixtures::HistoryOptions options;
  options.seed = static_cast<uint64_t>(Option(argc, argv, "--seed=", 7));
  // The count is held between 50 and 20000: --bars=10 runs with 50.
  options.count = std::clamp(Option(argc, argv, "--bars=", 400), 50, 20000);
  options.firstDate = DateSerial(2015, 1, 5);
  const std::vector<fixtures::Bar> history = fixtures::GenerateHistory(options);
  PriceSeries bars;
  bars.Resize(static_cast<int32_t>(history.size()));
  // Slot 0 lies before the first bar and only gets a date, one day earlier; the loop puts history
  // item i into slot i + 1.
  bars.D[0] = history.front().date - 1;
  for (size_t i = 0; i < history.size(); ++i) {
    bars.D[i + 1] = history[i].date;
    // Prices become whole hundredths, matching the price divisor of 100 below. Rounding matters:
    // 0.29 * 100 comes out just under 29, and a plain cast would give 28.
    bars.O[i + 1] = static_cast<int32_t>(std::lround(history[i].open * 100));
    bars.H[i + 1] = static_cast<int32_t>(std::lround(history[i].high * 100));
    bars.L[i + 1] = static_cast<int32_t>(std::lround(history[i].low * 100));
    bars.C[i + 1] = static_cast<int32_t>(std::lround(history[i].close * 100));
    // Capped because a 32-bit integer ends at 2147483647.
    bars.V[i + 1] = static_cast<int32_t>(std::min(history[i].volume, 2e9));
  }
  PPV request;
  request[PPVSecurity] = "Generated Industries";
  request[PPVSymbol] = "GEN";
  request[PPVTimePeriod] = "d";
  request[PPVPriceDivisor] = 100;
  request[PPVNonDecimal] = 0;
  request[PPVZQHitsLEntryCol] = 2410753;
  request[PPVZQHitsLExitCol] = 16711680;
  request[PPVZQHitsSEntryCol] = 255;
  request[PPVZQHitsSExitCol] = 16711935;
  ChartEngine engine;
  RunFirstCalculation(engine, request, bars);
  DemoChart chart(engine);

  MdiForm main("Main");
  main.SetCaption("Vantaro - broker and data windows");
  // Closing the main window ends app.Run below.
  main.onUnload = [](int&) { Application::Quit(0); };
  // At 15 twips to the pixel this is 1580 by 980 pixels, or 23700 by 14700 twips.
  main.Move(0, 0, 1580 * 15, 980 * 15);
  main.Show();
  // Must be set before the tool windows open, because they ask for the frame to place themselves
  // and to be owned by it.
  ToolWindowEnv().frame = [&main] { return static_cast<Form*>(&main); };

  // The bar among the last fifty with the longest instructions.
  int32_t best = chart.BarCount();
  size_t longest = 0;
  for (int32_t cp = std::max(7, chart.BarCount() - 50); cp <= chart.BarCount(); ++cp) {
    const BrokerInstructions b = BuildBrokerInstructions(chart.BrokerInputs(), cp);
    // The strict comparison keeps the earliest of equally long texts; if no bar can be built, best
    // stays at the last bar.
    if (b.built && b.text.size() > longest) {
      longest = b.text.size();
      best = cp;
    }
  }

  // The feeds refer to chart, so they are declared after it and destroyed before it.
  BrokerWindowFeed brokerFeed(chart);
  DataWindowFeed dataFeed(chart);
  BrokerWindow::Get().Launch_InitBrokerWindow();
  // The data window must be open before its update is due, as that timer fills only a loaded
  // window.
  dataFeed.Launch_InitDataWindow();
  // Launch_InitBrokerWindow sets its own open flag; the data window's launch does not, so it is
  // set here.
  SetDataWindowOpenFlag(true);
  // This only starts the timer; the text is built once app.Run handles its tick.
  brokerFeed.Launch_UpdateBrokerWindow(best);
  dataFeed.Launch_UpdateDataWindow(best, static_cast<float>(bars.C[static_cast<size_t>(best)]));

  const int code = app.Run();
  // The windows are never destroyed at exit, so they are taken down here, while the application
  // and the frame still exist.
  DestroyToolWindows();
  return code;
}
