// Writes the sample price folder that ships with the program: a few MetaStock and CSI
// securities with generated, realistic histories, so a new user can open a chart at once.
// They hold what real folders hold: dates on both sides of 2000, intraday bars with times.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "common/vb.h"
#include "fixtures.h"

namespace fx = vantaro::fixtures;

namespace {

std::vector<fx::Bar> History(uint64_t seed, int count, double firstDate, double startPrice, double volatility,
                             double tick, double baseVolume, int minutesPerBar = 0) {
  fx::HistoryOptions o;
  o.seed = seed;
  o.count = count;
  o.firstDate = firstDate;
  o.startPrice = startPrice;
  o.volatility = volatility;
  o.tick = tick;
  o.baseVolume = baseVolume;
  o.minutesPerBar = minutesPerBar;
  return fx::GenerateHistory(o);
}

fx::MsSecurity Ms(int number, const char* name, const char* symbol, char timeFrame, std::vector<fx::Bar> bars) {
  fx::MsSecurity s;
  s.fileNumber = number;
  s.name = name;
  s.symbol = symbol;
  s.timeFrame = timeFrame;
  s.bars = std::move(bars);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vantaro-samples FOLDER\n");
    return 1;
  }
  const std::string folder = argv[1];
  try {
    std::filesystem::create_directories(folder);
    const double from = vantaro::DateSerial(2001, 1, 2);

    std::vector<fx::MsSecurity> ms;
    ms.push_back(Ms(1, "Arcadia Motors", "ARCM", 'D', History(10, 5000, from, 30.0, 0.015, 0.01, 2200000)));
    ms.push_back(Ms(2, "Brightwell Oil", "BRWE", 'D', History(1, 4000, from + 200, 33.0, 0.012, 0.01, 900000)));
    ms.push_back(Ms(3, "Corvane Software", "CRVS", 'D', History(10, 3600, from + 1500, 8.25, 0.022, 0.01, 5400000)));
    // Kept below 800 points: a four-byte real holds two decimals exactly only up to about there.
    ms.push_back(Ms(4, "Meridian Index", "MRDX", 'D', History(1, 6000, from, 350.0, 0.010, 0.01, 750000000)));
    // Thirty-minute bars of one stock; the field list names the time field.
    fx::MsSecurity intraday =
        Ms(5, "Arcadia 30 Min", "ARCM", 'I', History(1, 3900, vantaro::DateSerial(2023, 1, 3), 41.0, 0.019, 0.01, 2200000, 30));
    intraday.fields = {fx::MsField::Date, fx::MsField::Time, fx::MsField::Open, fx::MsField::High,
                       fx::MsField::Low,  fx::MsField::Close, fx::MsField::Vol};
    intraday.writeDop = true;
    ms.push_back(std::move(intraday));
    // Daily bars from 1997 into 2003: dates on both sides of 2000, as YYMMDD and CYYMMDD.
    ms.push_back(Ms(6, "Dunmore Steel", "DNMS", 'D', History(6, 1500, vantaro::DateSerial(1997, 6, 2), 24.0, 0.014, 0.01, 1300000)));
    // One-minute bars in eight-field records (date, time, open, high, low, close, volume, open
    // interest) and no field list, as intraday writers store them.
    fx::MsSecurity minutes =
        Ms(7, "Brightwell 1 Min", "BRWE", 'I', History(2, 3900, vantaro::DateSerial(2024, 3, 4), 61.0, 0.004, 0.01, 90000, 1));
    minutes.fields = fx::MsFixedOrder(8);
    ms.push_back(std::move(minutes));
    fx::WriteMetaStockFolder(folder, ms);

    std::vector<fx::CsiSecurity> csi(2);
    // Treasury bond futures, quoted in 32nds.
    csi[0].name = "US Treasury Bond";
    csi[0].kind = 'F';
    csi[0].expiryMonth = "06";
    csi[0].expiryYear = "24";
    csi[0].priceCode = -3;
    csi[0].symbol = "US";
    csi[0].bars = History(10, 4200, vantaro::DateSerial(2007, 6, 1), 108.0, 0.006, 1.0 / 32, 180000);
    for (fx::Bar& b : csi[0].bars) b.openInterest = 450000;
    // A stock with two decimals.
    csi[1].name = "Halvorsen Foods";
    csi[1].kind = 'S';
    csi[1].priceCode = 2;
    csi[1].symbol = "HLVF";
    csi[1].bars = History(3, 4000, vantaro::DateSerial(2005, 3, 1), 33.0, 0.012, 0.01, 650000);
    fx::WriteCsiFolder(folder, csi);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vantaro-samples: %s\n", e.what());
    return 1;
  }
  return 0;
}
