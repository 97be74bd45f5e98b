#pragma once
// What the printed page reads of a chart: the pane renderer's plain view of its data, the
// pane boxes as the screen left them, the chart's date axis; what the print command needs of
// the chart window; and the printer it prints on.
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/multiplier_note.h"
#include "dateaxis/date_axis.h"
#include "platform/surface.h"
#include "render/pane_inputs.h"
#include "shell/core/neighbours.h"

namespace vantaro::print {

// InnerWindow(k) as the page reads it: shown or not, and its vertical scale as the pane
// renderer left it (ScaleTop, a negative ScaleHeight, the height in screen pixels).
struct PaneBox {
  bool visible = false;
  double scaleTop = 0;
  double scaleHeight = 0;
  double heightPixels = 0;
};

// The chart as the page prints it. `in` is the pane renderer's view (bars, PPV, indicator
// series, signal table, IWYMax/IWYMin, pane table, LineWidthLevel); boxes[0] is the date
// strip (only Visible is read), boxes[1..6] the panes by kind.
struct PrintView {
  PaneRenderInputs in;
  std::array<PaneBox, 7> boxes{};
  // The chart's date axis, whose printed boundary lists every print rebuilds; nullptr
  // prints without a date band.
  dateaxis::DateAxis* axis = nullptr;
  // How series over more bars than the page has device columns are printed (the screen's
  // choice): with the lines that later ones cover left out, or every line (Literal).
  SeriesForm seriesForm = SeriesForm::Auto;
};

// What one page keeps while it is drawn: the two multiplier notes of the band in hand and
// the warnings already shown on this page.
struct PageState {
  MultiplierNote LeftMultiplier, RightMultiplier;
  bool denominatorWarned = false;
  // The printer routines that reported an error on this page: each reports once a page,
  // not once for every band.
  std::set<std::string> reported;
};

// The page quantities worked out once per page (device pixels and twips).
struct PageMetrics {
  double pageWidth = 0, pageHeight = 0;    // printable area, device pixels
  double paperWidth = 0, paperHeight = 0;  // twips
  double pxPerTwipX = 0, pxPerTwipY = 0;
  double footerHeight = 0, footerShare = 0;
  double N = 0;                            // bar slots: visible bars plus the right margin
  double leftReserve = 0, rightReserve = 0;
  bool pageLadderRoom = false;             // the page-level scale keeps room for the ladder
  double ladderFactor = 1;
  int dateLayout = -1;                     // -1: no date band
  double dateBandHeight = 0, dateShare = 0;
  int lineWidth = 1;                       // the printed line width
  std::string nameLine, rightText;         // footer texts as printed ("" = nothing)
  bool printed = false;                    // the whole page went to the printer
};

// The current printer as printing uses it: the catalogue and orientation of the shell's
// printer port, the driver name for error texts, and the document.
class PrintDevice : public shell::PrinterPort {
 public:
  virtual std::string CurrentDriver() const = 0;
  // Starts a document on the current printer with its orientation and returns its page, in
  // device pixels of the printable area; error 482 when the printer cannot be opened.
  virtual Surface& StartDoc() = 0;
  virtual bool DocOpen() const = 0;
  // Ends the document (what was drawn goes to the printer); nothing without one.
  virtual void EndDoc() = 0;
  // Abandons the document: nothing is printed.
  virtual void KillDoc() = 0;
  // The paper in twips for the current orientation; 0 = the page's device size.
  virtual double PaperWidthTwips() const { return 0; }
  virtual double PaperHeightTwips() const { return 0; }
};

// The printer printing uses (none until the program or a test installs one: a print then
// fails with error 482).
PrintDevice* Printer();
std::unique_ptr<PrintDevice> SetPrinter(std::unique_ptr<PrintDevice> device);

// What the print command needs of the chart window.
class PrintHost {
 public:
  virtual ~PrintHost() = default;
  virtual void Launch_NewZoomSelection() = 0;
  virtual void Form_Resize() = 0;
  // The chart's RedrawRadar flag: set until every pane has been redrawn.
  virtual bool RedrawRadar() const = 0;
  // The chart went away (closed) while the print waited for its redraw.
  virtual bool Closed() const { return false; }
  // The chart's redraw can go on while the print waits: no stage of its own is under way below
  // the print (which would wait for ever) and its redraw timer is on.
  virtual bool DrawingCanGoOn() const { return true; }
  virtual void SetMousePointer(int /*pointer*/) {}
  // The view of the chart as it is now (after the redraw the print waited for).
  virtual PrintView View() = 0;
};

}  // namespace vantaro::print
