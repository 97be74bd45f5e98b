// Printed pages of more bars than the page has device columns, with the lines that later lines
// cover left out, against the same pages with every line printed: the same pixels on the test
// page, for random, trending, gapped and flat histories, every bar style, black and colour
// printing, from fewer bars than columns to many bars a column.
#include <string>

#include "print_fixture.h"

namespace vantaro::print::testing {
namespace {

using vantaro::testing::MakeSampleChart;
using vantaro::testing::SampleShape;

class PrintedColumns : public PrintTest {
 protected:
  // The page of one chart printed in one form.
  std::vector<uint32_t> Page(SampleChart& c, SeriesForm form, size_t& lines) {
    FakeChart host(c);
    host.seriesForm = form;
    onPump = [&] { host.redrawRadar = false; };
    Sys_ZQ_Print(host);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
    std::vector<uint32_t> px;
    const RecordingSurface& page = *printer->page;
    for (int y = 0; y < page.DeviceHeight(); ++y)
      for (int x = 0; x < page.DeviceWidth(); ++x) px.push_back(page.PixelAt(x, y));
    lines = Ops(page, "Line").size();
    return px;
  }
};

TEST_F(PrintedColumns, PagesMatchThePagesWithEveryLine) {
  struct Case {
    SampleShape shape;
    int32_t bars, shown;
    int format;
    bool colour;
  };
  const Case cases[] = {
      {SampleShape::Random, 20000, 20000, 2, true},   {SampleShape::Random, 6000, 5000, 3, true},
      {SampleShape::Random, 900, 600, 1, true},       {SampleShape::Trending, 12000, 12000, 3, false},
      {SampleShape::Trending, 5000, 4000, 1, true},   {SampleShape::Gapped, 15000, 15000, 1, true},
      {SampleShape::Gapped, 4000, 3000, 2, false},    {SampleShape::Flat, 8000, 8000, 2, true},
      {SampleShape::Flat, 3000, 2500, 3, true},
  };
  for (const Case& k : cases) {
    SampleChart c = MakeSampleChart(k.bars, 5, 100, k.shape);
    const int32_t colours[] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 220)};
    for (int32_t i = 1; i <= k.bars; ++i) c.BarColor[static_cast<size_t>(i)] = colours[(i * 5 + i / 7) % 3];
    c.SetZoom(k.bars - k.shown + 1, k.bars);
    c.ppv[PPVMainFormat] = k.format;
    c.ppv[PPVDoubleGreen] = k.format == 3 ? 1 : 0;
    Globals::ColorPrinting = k.colour;
    size_t literalLines = 0, columnLines = 0;
    const auto literal = Page(c, SeriesForm::Literal, literalLines);
    const auto columns = Page(c, SeriesForm::Columns, columnLines);
    const std::string name = std::to_string(k.shown) + " bars, style " + std::to_string(k.format) +
                             ", shape " + std::to_string(static_cast<int>(k.shape));
    ASSERT_EQ(literal.size(), columns.size());
    size_t first = 0;
    while (first < literal.size() && literal[first] == columns[first]) ++first;
    EXPECT_EQ(first, literal.size()) << name << ": first difference at pixel (" << first % kPageW << ", "
                                     << first / kPageW << ")";
    // Many bars a column: most lines are covered by later ones and left out.
    if (k.shown > 10 * kPageW) {
      EXPECT_LT(columnLines * 2, literalLines) << name;
    }
  }
}

}  // namespace
}  // namespace vantaro::print::testing
