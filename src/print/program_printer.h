#pragma once
// The program's printer: the platform's printer catalogue, current printer and orientation,
// and its printer page (the built-in "Vantaro PDF" printer writes a PDF file).
#include <memory>
#include <string>

#include "platform/printer.h"
#include "print/print_view.h"

namespace vantaro::print {

class ProgramPrinter : public PrintDevice {
 public:
  std::vector<std::string> DeviceNames() const override;
  std::string CurrentDevice() const override;
  void SelectDevice(const std::string& deviceName) override;
  void SetOrientation(int orientation) override;
  int Orientation() const override;
  std::string CurrentDriver() const override;
  Surface& StartDoc() override;
  bool DocOpen() const override { return page_ != nullptr; }
  void EndDoc() override;
  void KillDoc() override;
  double PaperWidthTwips() const override;
  double PaperHeightTwips() const override;

  // Where the PDF printer writes the next document (empty: the "Printed" folder).
  std::string pdfPath;
  // The file the last document of the PDF printer went to.
  const std::string& LastOutputFile() const { return lastFile_; }
  // Documents ended (sent to the printer or written) so far.
  int EndedDocuments() const { return ended_; }

 private:
  int ended_ = 0;
  std::unique_ptr<PrinterSurface> page_;
  std::string lastFile_;
};

// Installs a ProgramPrinter as the printer printing uses; returns it.
ProgramPrinter& InstallProgramPrinter();

}  // namespace vantaro::print
