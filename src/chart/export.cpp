// File > "&Export..." and Tools > "Output Data as ASCII": the chart's bars written as text.
#include <string>

#include "chart/chart_window.h"
#include "chart/core/export_text.h"
#include "chart/core/trapped.h"
#include "chart/engine_link.h"
#include "common/files.h"
#include "common/services.h"
#include "platform/dialogs.h"

namespace vantaro {

void Chart::mnuFileExport_Click() {
  Use use(*this);
  SetScreenMousePointer(vbHourglass);
  try {
    FileDialogOptions o;
    o.title = "Export Data";
    o.filter = "*.CSV";
    o.defaultExt = "csv";
    o.overwritePrompt = false;  // an existing file of the chosen name is replaced
    o.fileMustExist = false;
    const std::string path = chartexport::ExportFileName(Dialogs().ShowSave(o));
    if (path.empty()) RaiseError(kErrCancel);
    const chartwin::EngineView v = chartwin::ViewOf(*engine_);
    chartexport::ExportInputs in;
    in.ppv = &core_.ppv;
    in.bars = &core_.Series();
    in.AO = v.AO;
    in.AC = v.AC;
    in.BLShort = v.BLShort;
    in.BLMedium = v.BLMedium;
    in.BLLong = v.BLLong;
    in.AligUp = v.AligUp;
    in.AligDn = v.AligDn;
    in.FracUp = v.FracUp;
    in.FracDn = v.FracDn;
    in.signalTable = v.signalTable;
    // Written whole or not at all: a failed write never leaves half a file behind. A folder that
    // is missing or read-only is the user's to mend, so it is told as it stands.
    if (!WriteFileAtomic(path, chartexport::ExportText(in))) {
      SetScreenMousePointer(vbDefault);
      Dialogs().MsgBox("The data could not be exported: the file " + path +
                           " could not be written (its folder is missing or read-only, or the disk is full).",
                       vbOKOnly | vbExclamation, "Write Error");
      return;
    }
  } catch (...) {
    const CaughtError e = CurrentError();
    SetScreenMousePointer(vbDefault);
    // Cancel in the dialog ends the command silently.
    if (e.number != kErrCancel) ReportUnexpectedError("Chart: mnuFileExport_Click", e.number, e.description);
    return;
  }
  SetScreenMousePointer(vbDefault);
}

void Chart::mnuOutAscii_Click() {
  Use use(*this);
  const std::string shown = AppPath() + "/ASCIIOut.txt";
  bool ok = false;
  try {
    ok = WriteFileAtomic(JoinPath(AppPath(), chartexport::kAsciiOutFile), chartexport::AsciiOutText(core_.ppv, core_.Series()));
  } catch (...) {
    ok = false;
  }
  if (ok) {
    Dialogs().MsgBox("Data successfully written out to: " + shown, vbOKOnly, "Success");
  } else {
    Dialogs().MsgBox("Error writing data to: " + shown, vbOKOnly, "Write Error");
  }
}

}  // namespace vantaro
