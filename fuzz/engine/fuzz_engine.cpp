// Random bar series through the first calculation, zoom moves, switch changes and wave
// marks: no crash, hang, overflow or out-of-range access, whatever the prices.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/services.h"
#include "common/settings.h"
#include "common/vb_error.h"
#include "engine/chart_engine.h"

namespace {

// Walks the input without owning it. Once the bytes run out each read gives 0, so a short input
// still fills a whole series.
struct Reader {
  const uint8_t* p;
  size_t n;
  uint8_t Byte() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  uint16_t Word() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
};

}  // namespace

// The input holds two bytes for the bar count, one for mode, one for switches, three per bar, then
// the moves. With 2 bars the moves start after 10 bytes; a shorter input makes none.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantaro;
  AppServices().reportUnexpectedError = [](const std::string&, int, const std::string&) {};
  // A new store for each input, so a Ticksize saved below cannot carry over into the next run.
  SetSettings(std::make_unique<MemorySettingsStore>());
  Reader in{data, size};
  const int32_t n = 2 + in.Word() % 1500;
  const uint8_t mode = in.Byte();
  const uint8_t switches = in.Byte();
  // Price base: ordinary, near the top or the bottom of the 32-bit range, or all equal.
  int64_t price = (mode & 3) == 1 ? INT32_MAX - 3000 : (mode & 3) == 2 ? INT32_MIN + 3000 : 100000;
  const int step = (mode & 4) ? 1 : 250;
  const bool flat = (mode & 8) != 0;
  PriceSeries bars;
  bars.Resize(n);
  for (int32_t i = 1; i <= n; ++i) {
    const uint8_t a = in.Byte(), b = in.Byte(), c = in.Byte();
    // The sum is 64-bit, so it can pass the 32-bit limits before being clamped. With step 250, a =
    // 0 moves the price by -32000.
    if (!flat) price += (static_cast<int>(a) - 128) * step;
    if (price > INT32_MAX) price = INT32_MAX;
    if (price < INT32_MIN) price = INT32_MIN;
    auto clamp = [](int64_t v) {
      return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
    };
    bars.C[i] = clamp(price);
    // Open is chosen apart from high and low and may lie outside them: b = 4 puts it two steps
    // above a high equal to the close.
    bars.O[i] = clamp(price + (flat ? 0 : (b % 5 - 2) * step));
    bars.H[i] = clamp(price + (flat ? 0 : (b >> 4) * step));
    bars.L[i] = clamp(price - (flat ? 0 : (c & 15) * step));
    bars.V[i] = (mode & 16) ? 0 : c * 10;
    bars.D[i] = 40000 + i;
  }
  if (mode & 32) Settings().SaveSetting("Ticksize", "F-F", (mode & 64) ? "0.001" : "1e15");
  PPV request;
  request[PPVSecurity] = "F";
  request[PPVSymbol] = "F";
  request[PPVPriceDivisor] = (mode & 128) ? 1 : 100;
  ChartEngine engine;
  RunFirstCalculation(engine, request, bars);
  // Bit 0 sets the first switch, bit 1 the next; bit 0 also sets the squat switch below.
  for (int k = PPVZQShortsInc; k <= PPVZQPLRConfidentExitInc; ++k)
    engine.ppv[k] = (switches >> (k - PPVZQShortsInc) & 1) ? "1" : "0";
  engine.ppv[PPVZQOHLCSquatEnabled] = (switches & 1) ? "1" : "0";
  engine.RecreateSignalTable();
  engine.Sys_ZQ_CalcTrades();
  for (int move = 0; move < 4 && in.n > 0; ++move) {
    const int32_t s = 1 + in.Word() % n, z = 1 + in.Word() % n;
    // Zoom ends are put in order and may be equal; the wave marks below are left unordered, and an
    // even byte makes one 0.
    engine.ppv[PPVZoomStart] = s < z ? s : z;
    engine.ppv[PPVZoomEnd] = s < z ? z : s;
    engine.ElliottBegBar = in.Byte() % 2 ? 1 + in.Word() % n : 0;
    engine.ElliottEndBar = in.Byte() % 2 ? 1 + in.Word() % n : 0;
    // A VbError ends only this move, and the next uses the same engine. Other exceptions, or a
    // VbError from the first calculation, end the run.
    try {
      engine.Launch_NewZoomSelection();
      engine.Sys_ZQ_CalcTradesforNewZoom();
    } catch (const VbError&) {
    }
  }
  return 0;
}
