// TeleChart 2000 version 4: the list builder and the reader over what a fuzzed automation
// object hands back (symbols, ids, categories, bars with arrays of uneven length).
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/source_table.h"
#include "data/tc2000_object.h"
#include "fuzz_support.h"

namespace {

using namespace vantaro;

// Every answer is drawn from the shared Input at the moment of the call, so the order of calls
// decides which bytes become which value. Once the input runs out Byte gives 0, and the counts and
// numbers become 0 too.
class FuzzedObject : public TC2000ObjectPort {
 public:
  // Not owned; it must point to a live Input before any method is called.
  fuzzing::Input* in = nullptr;
  // Takes four bytes, highest first: 1, 2, 3, 4 give 0x01020304. The shift is done unsigned so
  // that a set top bit causes no signed overflow.
  int32_t Int() {
    int32_t v = 0;
    for (int i = 0; i < 4; ++i) v = static_cast<int32_t>(static_cast<uint32_t>(v) << 8 | in->Byte());
    return v;
  }
  // Any bit pattern can come out, including NaN and the infinities.
  float Float() {
    const int32_t bits = Int();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
  size_t Count() { return in->Byte() % 40; }
  void GetSymbols(std::vector<std::string>& s, std::vector<int32_t>& ids) override {
    s.assign(Count(), "");
    for (auto& x : s) x = std::string(in->Byte() % 6, static_cast<char>('A' + in->Byte() % 26));
    // A second Count, so there may be more or fewer ids than symbols.
    ids.resize(Count());
    for (auto& x : ids) x = Int();
  }
  std::string CompanyName(int32_t&) override { return std::string(in->Byte() % 10, 'n'); }
  int32_t Category(int32_t&) override { return in->Byte() % 7; }
  void GetPrices(int32_t, std::vector<float>& o, std::vector<float>& h, std::vector<float>& l, std::vector<float>& c,
                 std::vector<int32_t>& v, std::vector<int32_t>& d, int32_t) override {
    for (auto* a : {&o, &h, &l, &c}) {
      a->resize(Count());
      for (auto& x : *a) x = Float();
    }
    for (auto* a : {&v, &d}) {
      a->resize(Count());
      for (auto& x : *a) x = Int();
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Reset();
  // Set by the factory and not owned here: the unique_ptr it returns holds the object.
  static FuzzedObject* object = nullptr;
  // Runs on the first input only; the object is made here, before the line below that hands it the
  // input.
  static bool once = [] {
    SetTC2000ObjectFactory([](const std::string&) {
      auto o = std::make_unique<FuzzedObject>();
      // Taken before the move, which leaves o null.
      object = o.get();
      return std::unique_ptr<TC2000ObjectPort>(std::move(o));
    });
    SetTC2000Notice([] { return false; });
    return LoadRoutines::CreateTC2000Object();
  }();
  (void)once;
  fuzzing::Input in(data, size);
  // Renewed on each run, as the Input is a local of this function.
  object->in = &in;
  const uint8_t options = in.Byte();
  std::string folder = fuzzing::Folder();
  FileList list;
  int32_t count = 0;
  // The list builder draws its bytes first, and the reader works on what is left.
  LoadRoutines::GetDirTC2000(folder, list, count);
  if (count != list.RowCount()) __builtin_trap();
  PPV ppv = fuzzing::Request("TC4", "", Variant(7), options);
  PriceSeries s;
  LoadRoutines::LoadFileTC2000v4(ppv, s, static_cast<int16_t>(options & 1));
  const size_t n = s.C.size();
  if (s.D.size() != n || s.O.size() != n || s.H.size() != n || s.L.size() != n || s.V.size() != n) __builtin_trap();
  return 0;
}
