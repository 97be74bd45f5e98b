// Tools > "Export Color Scheme" and "Import Color Scheme": the chart's 32 colour entries to
// and from a file in the program's folder, through the colour-scheme dialog.
#include <string>

#include "chart/chart_registry.h"
#include "chart/chart_window.h"
#include "chart/core/colour_scheme.h"
#include "chart/engine_link.h"
#include "chart/engine_ops.h"
#include "common/files.h"
#include "common/services.h"
#include "common/vb_error.h"
#include "platform/dialogs.h"

namespace vantaro {

namespace {

// Hands over to the dialog and waits, letting events run, until it is done. Without a
// dialog there is nothing to wait for: the command goes no further.
bool WaitForSchemeDialog(Chart& chart, bool exporting) {
  if (!Chart::Ports().colorSchemeDialog) return false;
  Globals::ColorSchemeWait = true;
  Chart::Ports().colorSchemeDialog(exporting);
  while (Globals::ColorSchemeWait && IsOpenChart(&chart) && !chart.Closed()) WaitForEvents();
  Globals::ColorSchemeWait = false;
  return true;
}

// A scheme file name stays inside the program's folder.
bool SafeName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name != "." &&
         name != "..";
}

}  // namespace

void Chart::mnuColorExport_Click() {
  Use use(*this);
  Globals::ColorSchemeExportOK = true;
  if (!WaitForSchemeDialog(*this, true) || !Globals::ColorSchemeExportOK) {
    Globals::ColorSchemeExportOK = false;
    return;
  }
  const std::string name = Globals::ColorSchemeExportFile;
  bool ok = SafeName(name);
  if (ok) ok = WriteFileAtomic(JoinPath(AppPath(), name), colourscheme::SchemeText(Globals::ColorSchemeTitle, core_.ppv));
  if (!ok) {
    Dialogs().MsgBox("An error has occured while exporting the color scheme.  Export terminated.", vbCritical,
                     "Export Error");
    return;
  }
  Globals::ColorSchemeExportOK = false;
}

void Chart::mnuColorImport_Click() {
  Use use(*this);
  Globals::ColorSchemeImportOK = true;
  if (!WaitForSchemeDialog(*this, false) || !Globals::ColorSchemeImportOK) return;
  const std::string name = Globals::ColorSchemeImportFile;
  std::optional<std::string> text;
  if (SafeName(name)) text = ReadFileText(JoinPath(AppPath(), name), 1 << 20);
  PPV imported = core_.ppv;
  if (!text || !colourscheme::ReadScheme(*text, imported)) {
    // A missing, unreadable or short file changes nothing.
    Dialogs().MsgBox("The color scheme file could not be read: " + name, vbExclamation, "Import Error");
    return;
  }
  core_.ppv = imported;
  try {
    chartwin::FillBarColors(*engine_, core_.ppv);
  } catch (const VbError& e) {
    ReportUnexpectedError("Chart: mnuColorImport_Click", e.number());
  }
  Form_Resize();
}

const std::vector<int32_t>& Chart::BarColors() const { return *chartwin::ViewOf(*engine_).BarColor; }

}  // namespace vantaro
