#pragma once
// Printing: the printer catalogue (installed printers and the built-in PDF printer) and the
// printer page, a surface whose device is the printable area of the page.
#include <memory>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace vantaro {

// The built-in printer: it writes each document as a PDF file, so printing works everywhere.
inline constexpr const char* kPdfPrinterName = "Vantaro PDF";

enum PrinterOrientation : int { vbPRORPortrait = 1, vbPRORLandscape = 2 };

struct PrinterInfo {
  std::string deviceName;
  std::string driverName;
  bool isDefault = false;
  bool isPdf = false;  // the built-in PDF printer
};

// Installed printers followed by the built-in PDF printer (always present, last).
std::vector<PrinterInfo> Printers();
// The default printer's device name (the PDF printer when nothing is installed).
std::string DefaultPrinterName();
// The program's current printer: the default until one is chosen.
PrinterInfo CurrentPrinter();
// Makes a printer of the catalogue current (names match without regard to case); false
// and no change for a name that is not in it.
bool SetCurrentPrinter(const std::string& deviceName);

// After a document of the built-in PDF printer has ended: tells the user in a message where
// the file went (`printed`, such as "The chart was printed", then " to the file ..."), or that
// it could not be written.
void TellWherePdfWent(const std::string& file, const std::string& printed);

// The current printer's orientation (portrait until set); error 380 for other values.
int CurrentPrinterOrientation();
void SetCurrentPrinterOrientation(int orientation);

struct PrintJob {
  std::string deviceName = kPdfPrinterName;
  int orientation = vbPRORPortrait;
  // Where the PDF printer writes; empty = the "Printed" folder in the program's folder.
  std::string pdfPath;
  std::string documentName = "Vantaro";
  int resolution = 600;  // dots per inch asked of the device
};

// A job on the current printer with its orientation.
PrintJob CurrentPrintJob();

class PrinterSurface : public Surface {
 public:
  // Starts a document; error 482 when the printer cannot be opened (a NoticeError when the
  // PDF printer's "Printed" folder cannot be written).
  explicit PrinterSurface(const PrintJob& job);
  ~PrinterSurface() override;
  int DeviceWidth() const override;
  int DeviceHeight() const override;
  double TwipsPerPixelX() const override;
  double TwipsPerPixelY() const override;
  const std::string& DeviceName() const { return job_.deviceName; }
  int Orientation() const { return job_.orientation; }
  // The file the PDF printer writes (empty for a real printer).
  const std::string& OutputFile() const { return outputFile_; }
  void NewPage();
  // Ends the document and sends it (for the PDF printer: closes the file).
  void EndDoc();
  // Abandons the document.
  void KillDoc();
  int Page() const { return page_; }

  struct Impl;
  Impl& impl() { return *impl_; }

 protected:
  void DevLine(int x1, int y1, int x2, int y2, OleColor rgb, int width, int style, int mode) override;
  void DevRect(int x1, int y1, int x2, int y2, OleColor rgb, bool fill, int width, int mode) override;
  void DevPixel(int x, int y, OleColor rgb, int mode) override;
  void DevEllipse(double cx, double cy, double rx, double ry, OleColor rgb, int width, std::optional<OleColor> fill,
                  int mode) override;
  void DevText(double x, double y, const std::u32string& text, OleColor rgb, OleColor back, int mode) override;
  void DevMeasure(const std::u32string& text, int& width, int& height) const override;
  void DevPicture(const Picture& pic, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) override;
  void DevClear(OleColor rgb) override;
  int64_t DevGetPixel(int x, int y) const override;
  bool DevHasFamily(const std::string& family) const override;
  void DevFontChanged() override;

 private:
  PrintJob job_;
  std::string outputFile_;
  int page_ = 1;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vantaro
