/*
 * Lists the printers Qt reports plus a built-in PDF one, remembers which is current, and draws
 * surface operations on a page through a QPainter. The chosen name and orientation sit in
 * function-local statics shared by the whole program, and CurrentPrintJob copies them into a job.
 * The PrinterSurface constructor turns a job into a QPdfWriter or a QPrinter, and later steps
 * reach either one through the same device pointer. Drawing works from construction until EndDoc
 * or KillDoc; after that the drawing calls return without effect, while NewPage raises an error.
 */
#include "platform/printer.h"

#include <QDateTime>
#include <QDir>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>

#include "common/app_folder.h"
#include "common/files.h"
#include "common/services.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "platform/qt_bridge.h"
#include "platform/raster_surface.h"

namespace vantaro {

// The PDF entry is marked default just when Qt names no default printer, the same rule as in
// DefaultPrinterName. It must stay last and unconditional: CurrentPrinter falls back on
// list.back(), which needs a list that is not empty.
std::vector<PrinterInfo> Printers() {
  std::vector<PrinterInfo> list;
  const QString def = QPrinterInfo::defaultPrinterName();
  for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
    list.push_back({FromQ(info.printerName()), FromQ(info.makeAndModel()), info.printerName() == def, false});
  list.push_back({kPdfPrinterName, "PDF", def.isEmpty(), true});
  return list;
}

namespace {
// Empty means that no printer has been chosen; CurrentPrinter then looks up the default afresh on
// each call, so a change of the system default is followed.
std::string& CurrentName() {
  static std::string name;
  return name;
}
}  // namespace

// The catalogue is read anew each time, so a chosen printer that has since been removed is no
// longer found and the PDF printer at the end of the list takes its place. The stored name stays,
// so the printer is current again once it comes back.
PrinterInfo CurrentPrinter() {
  const auto list = Printers();
  const std::string want = CurrentName().empty() ? DefaultPrinterName() : CurrentName();
  for (const auto& p : list)
    if (IEquals(p.deviceName, want)) return p;
  return list.back();
}

namespace {
int& Orientation() {
  static int o = vbPRORPortrait;
  return o;
}
}  // namespace

int CurrentPrinterOrientation() { return Orientation(); }
void SetCurrentPrinterOrientation(int orientation) {
  // Checked before the assignment, so a refused value leaves the earlier orientation in force.
  if (orientation != vbPRORPortrait && orientation != vbPRORLandscape) RaiseError(kErrInvalidProperty);
  Orientation() = orientation;
}

// A file that is missing or has zero bytes counts as not written, and so does one whose checks
// throw: `written` then keeps its false and the user still gets a message.
void TellWherePdfWent(const std::string& file, const std::string& printed) {
  bool written = false;
  try {
    written = !file.empty() && FileExists(file) && FileLen(file) > 0;
  } catch (...) {
  }
  if (written) MsgBox(printed + " to the file " + file + ".", vbInformation, kPdfPrinterName);
  else MsgBox("The PDF file " + file + " could not be written.", vbExclamation, kPdfPrinterName);
}

// Takes the name from CurrentPrinter and not from the stored choice, so a vanished printer is
// already replaced by the PDF one. The other fields keep PrintJob's defaults; with pdfPath empty,
// PDF output goes to the "Printed" folder.
PrintJob CurrentPrintJob() {
  PrintJob job;
  job.deviceName = CurrentPrinter().deviceName;
  job.orientation = CurrentPrinterOrientation();
  return job;
}

bool SetCurrentPrinter(const std::string& deviceName) {
  for (const auto& p : Printers())
    if (IEquals(p.deviceName, deviceName)) {
      // Keeps the catalogue's spelling of the name, not the caller's.
      CurrentName() = p.deviceName;
      return true;
    }
  return false;
}

std::string DefaultPrinterName() {
  const QString def = QPrinterInfo::defaultPrinterName();
  return def.isEmpty() ? std::string(kPdfPrinterName) : FromQ(def);
}

// `device` owns nothing: it points at whichever of `printer` and `pdf` was made. The painter is
// declared after both, so it is destroyed before the device it paints on; keep that order.
struct PrinterSurface::Impl {
  std::unique_ptr<QPrinter> printer;
  std::unique_ptr<QPdfWriter> pdf;
  QPagedPaintDevice* device = nullptr;
  QPainter painter;
  QFont font;
  int width = 0, height = 0;
  double dpiX = 600, dpiY = 600;
  bool open = false;
};

PrinterSurface::PrinterSurface(const PrintJob& job) : job_(job), impl_(std::make_unique<Impl>()) {
  const auto layout = job.orientation == vbPRORLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
  if (IEquals(job.deviceName, kPdfPrinterName)) {
    outputFile_ = job.pdfPath;
    if (outputFile_.empty()) {
      const std::string folder = JoinPath(AppPath(), "Printed");
      QDir().mkpath(QString::fromStdString(folder));
      // The result of mkpath is not looked at; this test decides. It runs before the writer is
      // made, so the user reads which folder is at fault instead of a bare printer error.
      if (!FolderWritable(folder))
        throw NoticeError(kErrPrinter482,
                          "The page could not be printed to " + std::string(kPdfPrinterName) + ": the folder " + folder +
                              " cannot be written (it is read-only or its disk is full).",
                          kPdfPrinterName);
      // The name goes down to milliseconds so that documents printed in quick succession get
      // separate files, and it sorts by time.
      outputFile_ = JoinPath(folder, FromQ(QDateTime::currentDateTime().toString("yyyy-MM-dd_HHmmss_zzz")) + ".pdf");
    }
    impl_->pdf = std::make_unique<QPdfWriter>(QString::fromStdString(outputFile_));
    // Resolution, paper and orientation are set before the painter begins, because begin starts
    // the first page with whatever layout the writer has then.
    impl_->pdf->setResolution(job.resolution);
    impl_->pdf->setPageSize(QPageSize(QPageSize::A4));
    impl_->pdf->setPageOrientation(layout);
    impl_->pdf->setTitle(ToQ(job.documentName));
    impl_->device = impl_->pdf.get();
  } else {
    const QPrinterInfo info = QPrinterInfo::printerInfo(ToQ(job.deviceName));
    // The name may come from an older job whose printer no longer exists; Qt then returns a null
    // info.
    if (info.isNull()) RaiseError(kErrPrinter482, "Printer error");
    impl_->printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    impl_->printer->setPageOrientation(layout);
    impl_->printer->setDocName(ToQ(job.documentName));
    impl_->device = impl_->printer.get();
  }
  // If this throws, the destructor does not run, but impl_ is already complete and frees the
  // painter and the device.
  if (!impl_->painter.begin(impl_->device)) RaiseError(kErrPrinter482, "Printer error");
  impl_->open = true;
  impl_->width = impl_->device->width();
  impl_->height = impl_->device->height();
  // At least 1, since TwipsPerPixelX and TwipsPerPixelY divide by these.
  impl_->dpiX = std::max(1, impl_->device->logicalDpiX());
  impl_->dpiY = std::max(1, impl_->device->logicalDpiY());
  InitDeviceFont();
  SetForeColor(vbBlack);
  SetBackColor(vbWhite);
}

// A document that was not ended explicitly is finished here, not abandoned; dropping it takes
// KillDoc.
PrinterSurface::~PrinterSurface() {
  if (impl_->open) impl_->painter.end();
}

int PrinterSurface::DeviceWidth() const { return impl_->width; }
int PrinterSurface::DeviceHeight() const { return impl_->height; }
// An inch has 1440 twips, so a 600-dpi device gives 1440 / 600 = 2.4 twips per pixel.
double PrinterSurface::TwipsPerPixelX() const { return 1440.0 / impl_->dpiX; }
double PrinterSurface::TwipsPerPixelY() const { return 1440.0 / impl_->dpiY; }

void PrinterSurface::NewPage() {
  if (!impl_->open) RaiseError(kErrPrinter482, "Printer error");
  if (!impl_->device->newPage()) RaiseError(kErrPrinter482, "Printer error");
  // Reached only when the device accepted the new page, so a failure leaves the page count and the
  // current position as they were.
  ++page_;
  SetCurrentX(0);
  SetCurrentY(0);
}

// May be called twice: the cleared flag makes a second call, and the destructor, skip the painter.
void PrinterSurface::EndDoc() {
  if (impl_->open) impl_->painter.end();
  impl_->open = false;
}

// The abort comes before the painter ends, since ending it would send the job. The PDF is removed
// after the end, when the writer has finished with it. outputFile_ is empty for a real printer, so
// no file is touched then. Called after EndDoc, this still deletes the finished PDF.
void PrinterSurface::KillDoc() {
  if (impl_->printer) impl_->printer->abort();
  if (impl_->open) impl_->painter.end();
  impl_->open = false;
  if (!outputFile_.empty()) QFile::remove(QString::fromStdString(outputFile_));
}

namespace {
QPen Pen(OleColor rgb, int width, int style) {
  QPen pen(ToQColor(rgb));
  // Qt treats width 0 as a cosmetic pen, so the width is raised to 1. Wider pens get round ends;
  // styles not listed below stay solid.
  pen.setWidth(std::max(width, 1));
  pen.setCapStyle(width > 1 ? Qt::RoundCap : Qt::FlatCap);
  pen.setJoinStyle(Qt::RoundJoin);
  switch (style) {
    case vbDash: pen.setStyle(Qt::DashLine); break;
    case vbDot: pen.setStyle(Qt::DotLine); break;
    case vbDashDot: pen.setStyle(Qt::DashDotLine); break;
    case vbDashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
    default: break;
  }
  return pen;
}
}  // namespace

// A printer page has no raster operations: every mode but "no operation" prints as the pen.
void PrinterSurface::DevLine(int x1, int y1, int x2, int y2, OleColor rgb, int width, int style, int mode) {
  if (!impl_->open || mode == vbNop) return;
  impl_->painter.setPen(Pen(rgb, width, style));
  impl_->painter.drawLine(x1, y1, x2, y2);
}

void PrinterSurface::DevRect(int x1, int y1, int x2, int y2, OleColor rgb, bool fill, int width, int mode) {
  if (!impl_->open || mode == vbNop) return;
  if (fill) {
    // A QRect built from two points includes both corners: (10, 10) to (12, 12) fills 3 x 3
    // pixels.
    impl_->painter.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), ToQColor(rgb));
  } else {
    impl_->painter.setPen(Pen(rgb, width, vbSolid));
    // The painter keeps its brush between calls, so one left by a filled ellipse would otherwise
    // fill this box. The size passed below is the plain difference, because Qt's outline reaches
    // one pixel further: from 10 to 12 the width is 2 and a thin pen marks columns 10 and 12.
    impl_->painter.setBrush(Qt::NoBrush);
    impl_->painter.drawRect(x1, y1, x2 - x1, y2 - y1);
  }
}

void PrinterSurface::DevPixel(int x, int y, OleColor rgb, int mode) {
  if (!impl_->open || mode == vbNop) return;
  impl_->painter.fillRect(x, y, 1, 1, ToQColor(rgb));
}

void PrinterSurface::DevEllipse(double cx, double cy, double rx, double ry, OleColor rgb, int width,
                                std::optional<OleColor> fill, int mode) {
  if (!impl_->open || mode == vbNop) return;
  impl_->painter.setPen(Pen(rgb, width, vbSolid));
  impl_->painter.setBrush(fill ? QBrush(ToQColor(*fill)) : QBrush(Qt::NoBrush));
  impl_->painter.drawEllipse(QPointF(cx, cy), rx, ry);
}

void PrinterSurface::DevFontChanged() { impl_->font = ToQFont(Font(), FontPixelSize()); }

void PrinterSurface::DevMeasure(const std::u32string& text, int& width, int& height) const {
  // Measured against the print device, as in DevText, so that layout and drawn text agree at the
  // printer's resolution.
  const QFontMetrics fm(impl_->font, impl_->device);
  width = fm.horizontalAdvance(QString::fromStdU32String(text));
  height = fm.height();
}

void PrinterSurface::DevText(double x, double y, const std::u32string& text, OleColor rgb, OleColor back, int mode) {
  if (!impl_->open || mode == vbNop || text.empty()) return;
  const QString s = QString::fromStdU32String(text);
  impl_->painter.setFont(impl_->font);
  const QFontMetrics fm(impl_->font, impl_->device);
  if (!FontTransparent()) impl_->painter.fillRect(QRectF(x, y, fm.horizontalAdvance(s), fm.height()), ToQColor(back));
  impl_->painter.setPen(ToQColor(rgb));
  // `y` is the top of the text cell but Qt wants the baseline: with y = 100 and an ascent of 40
  // the text is drawn at 140.
  impl_->painter.drawText(QPointF(x, y + fm.ascent()), s);
}

void PrinterSurface::DevPicture(const Picture& pic, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) {
  if (!impl_->open) return;
  QImage img = ToQImage(pic).copy(sx, sy, sw, sh);
  // A negative size means a flipped picture. The image is mirrored and the target box is turned
  // round to a positive size: dx = 50 with dw = -20 covers 30 to 50.
  if (dw < 0 || dh < 0) img = img.mirrored(dw < 0, dh < 0);
  impl_->painter.drawImage(QRect(std::min(dx, dx + dw), std::min(dy, dy + dh), std::abs(dw), std::abs(dh)), img);
}

// Leaves the page as it is: what has been drawn on it stays.
void PrinterSurface::DevClear(OleColor) {}

// For the rich-text box's printing of its selection.
QPainter* PainterOf(PrinterSurface& p) { return p.impl().open ? &p.impl().painter : nullptr; }
// Unlike PainterOf, which gives null once the document has ended, this still returns the device
// then. The surface keeps ownership.
QPaintDevice* DeviceOf(PrinterSurface& p) { return p.impl().device; }
// A printed page cannot be read back, so each point answers -1, which no RGB colour equals.
int64_t PrinterSurface::DevGetPixel(int, int) const { return -1; }
bool PrinterSurface::DevHasFamily(const std::string& family) const { return FontFamilyInstalled(family); }

}  // namespace vantaro
