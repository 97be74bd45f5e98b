/*
 * Passes printer selection on to the platform and keeps at most one open document. StartDoc
 * creates the page that callers draw on, and EndDoc or KillDoc closes it, after which the
 * reference StartDoc returned is no longer valid.
 */
#include "print/program_printer.h"

#include "common/vb_error.h"

namespace vantaro::print {

std::vector<std::string> ProgramPrinter::DeviceNames() const {
  std::vector<std::string> names;
  for (const auto& p : Printers()) names.push_back(p.deviceName);
  return names;
}
std::string ProgramPrinter::CurrentDevice() const { return CurrentPrinter().deviceName; }
void ProgramPrinter::SelectDevice(const std::string& deviceName) {
  if (!SetCurrentPrinter(deviceName)) RaiseError(kErrPrinter484);
}
void ProgramPrinter::SetOrientation(int orientation) {
  // Any value other than landscape selects portrait.
  SetCurrentPrinterOrientation(orientation == vbPRORLandscape ? vbPRORLandscape : vbPRORPortrait);
}
int ProgramPrinter::Orientation() const { return CurrentPrinterOrientation(); }
std::string ProgramPrinter::CurrentDriver() const { return CurrentPrinter().driverName; }

Surface& ProgramPrinter::StartDoc() {
  // A document still open is ended, not discarded, and so counts as ended.
  if (page_) EndDoc();
  PrintJob job = CurrentPrintJob();
  job.pdfPath = pdfPath;
  page_ = std::make_unique<PrinterSurface>(job);
  lastFile_ = page_->OutputFile();
  return *page_;
}

void ProgramPrinter::EndDoc() {
  if (!page_) return;
  page_->EndDoc();
  page_.reset();
  ++ended_;
}

void ProgramPrinter::KillDoc() {
  // With no open document this does nothing; a discarded one leaves the count unchanged.
  if (!page_) return;
  page_->KillDoc();
  page_.reset();
}

// The paper of the document in hand, else an A4 sheet in the current orientation.
double ProgramPrinter::PaperWidthTwips() const {
  if (page_) return page_->DeviceWidth() * page_->TwipsPerPixelX();
  return Orientation() == vbPRORLandscape ? 16838 : 11906;
}
double ProgramPrinter::PaperHeightTwips() const {
  if (page_) return page_->DeviceHeight() * page_->TwipsPerPixelY();
  return Orientation() == vbPRORLandscape ? 11906 : 16838;
}

ProgramPrinter& InstallProgramPrinter() {
  auto p = std::make_unique<ProgramPrinter>();
  // Taken before the move, since p cannot be used once ownership is handed on.
  ProgramPrinter& ref = *p;
  SetPrinter(std::move(p));
  return ref;
}

}  // namespace vantaro::print
