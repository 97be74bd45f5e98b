// Long, mostly-zero files (a few KB on a sparse disk): the readers and list builders keep
// memory and time to what the files really hold, and refuse what their format cannot hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "common/files.h"
#include "common/vb.h"
#include "data/load_routines.h"
#include "data/readers/reader_frame.h"
#include "fixtures.h"
#include "source_fixtures.h"
#include "test_support.h"

namespace vantaro {
namespace {

using fixtures::MakeDate;

constexpr uintmax_t k2GiB = uintmax_t{2} << 30;

std::vector<fixtures::Bar> Days(int count) {
  fixtures::HistoryOptions o;
  o.count = count;
  o.firstDate = MakeDate(2001, 1, 2);
  o.seed = 3;
  return fixtures::GenerateHistory(o);
}

// Bars on consecutive weekdays with whole prices, which every AIQ record form holds.
std::vector<fixtures::Bar> AiqDays(int count) {
  std::vector<fixtures::Bar> bars;
  double date = MakeDate(2001, 1, 2);
  for (int i = 0; i < count; ++i) {
    fixtures::Bar b;
    b.date = date;
    b.open = b.high = b.low = b.close = 10 + i;
    b.volume = 100;
    bars.push_back(b);
    date += Weekday(date) == 6 ? 3 : 1;
  }
  return bars;
}

class HostileFiles : public ::testing::Test {
 protected:
  PriceSeries Load(const std::string& tag, const std::string& folder, const std::string& file) {
    PPV ppv;
    ppv[PPVFormat] = tag;
    ppv[PPVSecurity] = "SEC";
    ppv[PPVFilePath] = folder;
    ppv[PPVFilename] = file;
    ppv[PPVLoadPeriods] = 0;
    ppv[PPVTimePeriod] = "d";
    ppv[PPVNumberofPeriods] = 1;
    PriceSeries s;
    LoadRoutines::LoadFile(ppv, s, 1);
    return s;
  }
  vantaro::testing::Recorder rec;
  vantaro::testing::TempFolder dir;
};

// A real file grown to 2 GiB of zeros is more than its format holds: the empty series, no
// error report (the Open window then calls the file corrupted), and no allocation by length.
TEST_F(HostileFiles, PriceFilesLongerThanTheirFormatAreRefused) {
  struct Case {
    const char* tag;
    std::string folder, file;
    std::function<void()> write;
  };
  const std::string d = dir.path();
  fixtures::AiqSecurity aiq;
  aiq.symbol = "IBM";
  aiq.name = "IBM";
  aiq.bars = AiqDays(30);
  fixtures::Tc2000Security tc;
  tc.symbol = "IBM";
  tc.description = "International Business";
  tc.bars = Days(30);
  fixtures::Od35Security od;
  od.fileNumber = 4;
  od.name = od.symbol = "IBM";
  od.lastBarOfHeader = 0;
  od.bars = Days(30);
  auto bytes = fixtures::Od35OrdBytes(od);
  bytes[74] ^= 0x55;  // the header's last date is found in no bar
  const Case cases[] = {
      {"KR", d, "IBM.PRO", [&] { fixtures::WriteBytes(d + "IBM.PRO", fixtures::KrProBytes(Days(30))); }},
      {"TT", d, "IBM.ttd", [&] { fixtures::WriteBytes(d + "IBM.ttd", fixtures::TtdBytes(Days(30), 2)); }},
      {"AIQ", d, "IBM.DTA", [&] { fixtures::WriteBytes(d + "IBM.DTA", fixtures::AiqDtaBytes(aiq)); }},
      {"TC", d + "I/", "IBM.NDX", [&] { fixtures::WriteTc2000Folder(d, {tc}); }},
      {"OD35", d, fixtures::Od35FileName(4), [&] { fixtures::WriteBytes(d + fixtures::Od35FileName(4), bytes); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    c.write();
    ASSERT_GT(Load(c.tag, c.folder, c.file).BarCount(), 0) << "the file before it grew";
    std::filesystem::resize_file(c.folder + c.file, k2GiB);
    const PriceSeries s = Load(c.tag, c.folder, c.file);
    EXPECT_EQ(s.BarCount(), 0);
    EXPECT_TRUE(rec.errors.empty());
    rec.errors.clear();
  }
}

// A file longer than needed but whose last bar the format can still find loads as before.
TEST_F(HostileFiles, Od35FileWithItsLastBarEarlyStillLoads) {
  fixtures::Od35Security od;
  od.fileNumber = 5;
  od.name = od.symbol = "IBM";
  od.bars = Days(40);
  fixtures::WriteBytes(dir.File(fixtures::Od35FileName(5)), fixtures::Od35OrdBytes(od));
  std::filesystem::resize_file(dir.File(fixtures::Od35FileName(5)), k2GiB);
  EXPECT_EQ(Load("OD35", dir.path(), fixtures::Od35FileName(5)).BarCount(), 40);
  EXPECT_TRUE(rec.errors.empty());
}

// The list builders make rows for the records that name a security, never one per slot of
// a long run of zeros.
TEST_F(HostileFiles, ListsGrowByTheRecordsThatNameASecurity) {
  fixtures::AiqSecurity a;
  a.symbol = "IBM";
  a.name = "IBM";
  a.bars = AiqDays(3);
  fixtures::AiqSecurity b = a;
  b.symbol = "MSFT";
  fixtures::WriteAiqFolder(dir.path(), {a, b});
  fixtures::Od35Security o1;
  o1.fileNumber = 1;
  o1.name = o1.symbol = "IBM";
  o1.bars = Days(3);
  fixtures::WriteOd35Folder(dir.path(), {o1});
  for (const char* name : {"TicList.Dat", "Master.Omg"}) {
    // Zeros between the real records and one more at the end, as a damaged disk leaves them.
    const std::string path = dir.File(name);
    auto head = *ReadFileBytes(path);
    std::filesystem::resize_file(path, k2GiB);
    std::FILE* f = std::fopen(path.c_str(), "ab");
    std::fwrite(head.data(), 1, head.size(), f);
    std::fclose(f);
  }
  LoadRoutines::RetrieveDateRange = false;
  int32_t count = 0;
  FileList list;
  std::string folder = dir.path();
  LoadRoutines::GetDirAIQ(folder, list, count);
  EXPECT_EQ(count, 4);
  folder = dir.path();
  LoadRoutines::GetDirOD35(folder, list, count);
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(rec.errors.empty());
}

// Passing the holes of a sparse file at once lists exactly what reading every record lists:
// the same bytes written out in full give the same rows, wherever the records after a hole
// fall against the disk's blocks.
TEST_F(HostileFiles, SparseHolesListAsTheirZerosDo) {
  fixtures::AiqSecurity a;
  a.symbol = "IBM";
  a.name = "IBM";
  a.bars = AiqDays(3);
  fixtures::AiqSecurity b = a;
  b.symbol = "MSFT";
  fixtures::Od35Security o1;
  o1.fileNumber = 1;
  o1.name = o1.symbol = "IBM";
  o1.bars = Days(3);
  vantaro::testing::TempFolder sparse, dense;
  for (const auto* d : {&sparse, &dense}) {
    fixtures::WriteAiqFolder(d->path(), {a, b});
    fixtures::WriteOd35Folder(d->path(), {o1});
  }
  std::map<std::string, std::vector<uint8_t>> heads;
  for (const char* name : {"TicList.Dat", "Master.Omg"}) heads[name] = *ReadFileBytes(dense.File(name));
  const int64_t kMiB = int64_t{1} << 20;
  for (const int64_t hole : {kMiB, kMiB + 147 * 7 + 50, kMiB + 4096 - 20, 3 * kMiB + 1, kMiB / 8 * 9}) {
    SCOPED_TRACE(hole);
    for (const char* name : {"TicList.Dat", "Master.Omg"}) {
      const std::vector<uint8_t>& head = heads[name];
      // Sparse: the records, a hole, the records again; dense: the same bytes, zeros written.
      fixtures::WriteBytes(sparse.File(name), head);
      std::filesystem::resize_file(sparse.File(name), static_cast<uintmax_t>(hole));
      std::FILE* f = std::fopen(sparse.File(name).c_str(), "ab");
      std::fwrite(head.data(), 1, head.size(), f);
      std::fclose(f);
      std::vector<uint8_t> full(head);
      full.resize(static_cast<size_t>(hole));
      full.insert(full.end(), head.begin(), head.end());
      fixtures::WriteBytes(dense.File(name), full);
      ASSERT_EQ(*ReadFileBytes(sparse.File(name)), full);

      // Before the offset it names, every byte is zero.
      readers::ByteFile file;
      file.Open(sparse.File(name));
      for (int64_t at : {int64_t{0}, static_cast<int64_t>(head.size()), int64_t{4096}, hole / 2, hole - 1, hole,
                         static_cast<int64_t>(full.size()) - 1}) {
        const int64_t next = file.NextData(at);
        ASSERT_GE(next, at);
        ASSERT_LE(next, static_cast<int64_t>(full.size()));
        for (int64_t i = at; i < next; ++i) ASSERT_EQ(full[static_cast<size_t>(i)], 0) << at << " " << i;
      }
    }
    for (const bool dates : {false, true}) {
      LoadRoutines::RetrieveDateRange = dates;
      auto list = [&](auto getDir, const vantaro::testing::TempFolder& d) {
        FileList out;
        int32_t count = 0;
        std::string folder = d.path();
        getDir(folder, out, count);
        for (auto& row : out.rows()) row[7].clear();  // the folder differs
        return std::make_pair(count, out.rows());
      };
      EXPECT_EQ(list(LoadRoutines::GetDirAIQ, sparse), list(LoadRoutines::GetDirAIQ, dense));
      EXPECT_EQ(list(LoadRoutines::GetDirOD35, sparse), list(LoadRoutines::GetDirOD35, dense));
      EXPECT_GE(list(LoadRoutines::GetDirAIQ, sparse).first, 2);
    }
    LoadRoutines::RetrieveDateRange = false;
  }
  EXPECT_TRUE(rec.errors.empty());
}

}  // namespace
}  // namespace vantaro
