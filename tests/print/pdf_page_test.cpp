// One page of a generated chart on the built-in PDF printer.
#include <unistd.h>
#include <cstdlib>
#include <filesystem>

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

}  // namespace
}  // namespace vantaro::print::testing
