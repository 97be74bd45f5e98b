// One page of a generated chart on the built-in PDF printer.
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "platform/printer.h"
#include "print/program_printer.h"
#include "print_fixture.h"

namespace vantaro::print::testing {
namespace {

class PdfPageTest : public PrintTest {};

TEST_F(PdfPageTest, PrintsAChartPageToTheVantaroPdfPrinter) {
  ProgramPrinter& pdf = InstallProgramPrinter();
  ASSERT_TRUE(SetCurrentPrinter(kPdfPrinterName));
  const char* out = std::getenv("VANTARO_PRINT_SAMPLE");
  const std::filesystem::path file =
      out ? std::filesystem::path(out) : std::filesystem::temp_directory_path() / ("vantaro_print_test_" + std::to_string(::getpid()) + ".pdf");
  std::filesystem::remove(file);
  pdf.pdfPath = file.string();
  SampleChart c = vantaro::testing::MakeSampleChart(260);
  c.ppv[PPVSecurity] = "Sample Industries";
  c.ppv[PPVZQCallsShow] = 1;
  c.ppv[PPVZQHitsShow] = 1;
  c.ppv[PPVShowIWTitles] = 1;
  c.ppv[PPVMainFormat] = 3;
  c.ppv[PPVShowSplitters] = 1;
  Globals::ColorPrinting = std::getenv("VANTARO_PRINT_COLOUR") != nullptr;
  FakeChart host(c);
  onPump = [&] { host.redrawRadar = false; };
  const PageMetrics m = Sys_ZQ_Print(host);
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
  EXPECT_EQ(pdf.LastOutputFile(), file.string());
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_GT(std::filesystem::file_size(file), 2000u);
  EXPECT_GE(m.dateLayout, 5);
  EXPECT_GT(m.pageWidth, m.pageHeight);  // landscape by default
  if (!out) std::filesystem::remove(file);
}

// A page of many bars a device column on the PDF printer, with the lines later lines cover left
// out and with every line: the two files set the same dots when a raster printer (here
// Ghostscript, without smoothing, at the file's own 600 dots an inch) makes the page of them.
TEST_F(PdfPageTest, PageOfManyBarsAColumnSetsTheSameDotsAsThePageWithEveryLine) {
  if (std::system("gs --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no raster printer (gs) here";
  ProgramPrinter& pdf = InstallProgramPrinter();
  ASSERT_TRUE(SetCurrentPrinter(kPdfPrinterName));
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("vantaro_pdf_columns_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  SampleChart c = vantaro::testing::MakeSampleChart(30000, 9);
  const int32_t colours[] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 220)};
  for (int32_t i = 1; i <= 30000; ++i) c.BarColor[static_cast<size_t>(i)] = colours[(i * 5 + i / 7) % 3];
  c.SetZoom(1, 30000);
  c.ppv[PPVDoubleGreen] = 1;
  Globals::ColorPrinting = true;
  const auto print = [&](SeriesForm form, const std::string& name) {
    FakeChart host(c);
    host.seriesForm = form;
    onPump = [&] { host.redrawRadar = false; };
    pdf.pdfPath = (dir / (name + ".pdf")).string();
    Sys_ZQ_Print(host);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
    const std::string ppm = (dir / (name + ".ppm")).string();
    const std::string cmd = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r600 -dGraphicsAlphaBits=1 "
                            "-dTextAlphaBits=1 -sOutputFile=" + ppm + " " + pdf.pdfPath;
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return std::make_pair(std::filesystem::file_size(pdf.pdfPath), ppm);
  };
  const auto literal = print(SeriesForm::Literal, "literal");
  const auto columns = print(SeriesForm::Auto, "columns");
  EXPECT_LT(columns.first, literal.first);  // fewer lines written
  std::ifstream a(literal.second, std::ios::binary), b(columns.second, std::ios::binary);
  const std::string da((std::istreambuf_iterator<char>(a)), {}), db((std::istreambuf_iterator<char>(b)), {});
  EXPECT_GT(da.size(), 1000000u);
  EXPECT_TRUE(da == db) << "the rasters differ";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vantaro::print::testing
