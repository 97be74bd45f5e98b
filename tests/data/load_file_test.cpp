/*
 * Checks how LoadFile finds a reader from the format tag of a request, and what becomes of the
 * series when no reader fits or the file is missing. The messages gathered by the base fixture
 * show what the user is told.
 */
#include <gtest/gtest.h>

#include "data/source_table.h"
#include "pipeline_test_support.h"

namespace vantaro {
namespace {

using namespace LoadRoutines;

class LoadFileTest : public testing::PipelineTest {};

// Letter case is ignored but nothing else is: "MS " with a trailing space and the full name
// "MetaStock" both give no reader.
TEST_F(LoadFileTest, TagsChooseTheirReaderWithoutRegardToCase) {
  const struct {
    const char* tag;
    ReaderFn reader;
  } cases[] = {
      {"AIQ", LoadFileAIQ}, {"csi", LoadFileCSI}, {"Csi", LoadFileCSI}, {"KR", LoadFileKR},
      {"ms", LoadFileMS},   {"TC", LoadFileTC2000}, {"tc4", LoadFileTC2000v4}, {"ASCII", LoadFileASCII},
      {"OD35", LoadFileOD35}, {"od40", LoadFileOD40}, {"TSL", LoadFileTSL}, {"TT", LoadFileTT},
      {"TS", LoadFileTS},   {"kvs", LoadFileKVS},  {"", nullptr}, {"MS ", nullptr}, {"MetaStock", nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(ReaderForTag(c.tag), c.reader) << c.tag;
  const char* order[] = {"AIQ", "CSI", "KR", "MS", "TC", "TC4", "ASCII", "OD35", "OD40", "TSL", "TT", "TS", "KVS"};
  ASSERT_EQ(SourceReaders().size(), 13u);
  // Position matters as well as content: CSI at index 1 and MS at index 3 are slots 2 and 4 of the
  // folder scan.
  for (size_t i = 0; i < 13; ++i) EXPECT_EQ(SourceReaders()[i].tag, order[i]);
}

TEST_F(LoadFileTest, UnknownTagShowsMessageOnceAndKeepsTheSeries) {
  PPV p = testing::MakeRequest("XYZ");
  PriceSeries s = testing::MakeSeries({{43831, 1, 2, 3, 4, 5}, {43832, 6, 7, 8, 9, 10}});
  const PriceSeries before = s;
  LoadFile(p, s, 0);
  EXPECT_EQ(s, before);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].prompt, "Unknown Data Format!");
  EXPECT_TRUE(reports.empty());
}

TEST_F(LoadFileTest, MissingCsiFileGivesTheEmptySeries) {
  PPV p = testing::MakeRequest("csi");
  p[PPVFilePath] = Variant(appDir.string() + "/");
  p[PPVFilename] = Variant("F001.DTA");
  PriceSeries s = testing::MakeSeries({{43831, 1, 2, 3, 4, 5}});
  LoadFile(p, s, 0);
  // Size 1 is the empty series: element 0 is a placeholder and bars start at 1.
  EXPECT_EQ(s.D.size(), 1u);
  EXPECT_EQ(s.C.size(), 1u);
  for (const testing::Message& m : messages) {
    EXPECT_NE(m.prompt, "Unknown Data Format!");
  }
}

}  // namespace
}  // namespace vantaro
