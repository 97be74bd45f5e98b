#pragma once
// What the tests of the KR, AIQ, KVS and TechTools readers share: a request for a file in
// a temp folder, a load through the reader under test, and a bar made from plain numbers.
#include <gtest/gtest.h>

#include <string>

#include "common/vb.h"
#include "data/load_routines.h"
#include "fixtures.h"
#include "test_support.h"

namespace vantaro::testing {

inline fixtures::Bar MakeBar(double date, double o, double h, double l, double c, double v = 100) {
  fixtures::Bar b;
  b.date = date;
  b.open = o;
  b.high = h;
  b.low = l;
  b.close = c;
  b.volume = v;
  return b;
}

// Consecutive days from a first date, price rising by one a day.
inline std::vector<fixtures::Bar> Daily(double first, int count, double price = 100) {
  std::vector<fixtures::Bar> bars;
  for (int i = 0; i < count; ++i) bars.push_back(MakeBar(first + i, price + i, price + i, price + i, price + i, 10));
  return bars;
}

class ReaderTest : public ::testing::Test {
 protected:
  ReaderTest(const char* tag, LoadRoutines::ReaderFn reader) : tag_(tag), reader_(reader) {}
  PPV Request(const std::string& file) {
    PPV ppv;
    ppv[PPVFormat] = tag_;
    ppv[PPVSecurity] = "SEC";
    ppv[PPVFilePath] = dir.path();
    ppv[PPVFilename] = file;
    ppv[PPVLoadPeriods] = 0;
    ppv[PPVTimePeriod] = "d";
    ppv[PPVNumberofPeriods] = 1;
    return ppv;
  }
  PriceSeries Load(PPV& ppv, int16_t showProgress = 0) {
    PriceSeries s;
    s.Resize(2);  // a stale series is replaced
    reader_(ppv, s, showProgress);
    return s;
  }
  PriceSeries Load(const std::string& file, int16_t showProgress = 0) {
    PPV ppv = Request(file);
    return Load(ppv, showProgress);
  }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) { fixtures::WriteBytes(dir.File(name), bytes); }
  // Lists the folder with a list builder and returns its rows.
  FileList List(LoadRoutines::ListFn builder, int32_t& count) {
    std::string folder = dir.path().substr(0, dir.path().size() - 1);  // without its separator
    FileList list;
    list.AddRow()[1] = "previous";
    count = -1;
    builder(folder, list, count);
    EXPECT_EQ(folder, dir.path());
    return list;
  }

  Recorder rec;
  TempFolder dir;

 private:
  const char* tag_;
  LoadRoutines::ReaderFn reader_;
};

// The series is the empty one: every array holds index 0 only.
inline bool IsEmptySeries(const PriceSeries& s) {
  return s.D.size() == 1 && s.O.size() == 1 && s.H.size() == 1 && s.L.size() == 1 && s.C.size() == 1 &&
         s.V.size() == 1;
}

}  // namespace vantaro::testing
