/*
 * Runs the guided tour: it saves the user's settings, gives the frame a reduced place beside the
 * help window and puts everything back at the end. MmnuGTPart_Click copies seven settings sections
 * into global snapshots when a tour begins, and MmnuGTClose_Click writes them back.
 * Globals::TourActive links the two and also tells the frame's unload not to store the tour's
 * frame.
 */
#include "shell/core/guided_tour.h"

#include <array>

#include "common/services.h"
#include "common/settings.h"
#include "common/vb_error.h"
#include "shell/core/globals_routines.h"
#include "shell/core/help_commands.h"

namespace vantaro::Globals {

// Writes only the keys in the snapshot: a key added since then stays. A failed write drops the
// rest of this section, but the caller still goes on to the next one.
void RestoreSettingsSection(const std::string& section, const SectionSnapshot& snapshot) {
  try {
    for (const auto& [key, value] : snapshot) Settings().SaveSetting(section, key, value);
  } catch (...) {
  }
}

}  // namespace vantaro::Globals

namespace vantaro::shell {

namespace {
// This is 0.71875, so a screen 15360 wide gives the frame 11040.
constexpr double kTourWidthShare = 6900.0 / 9600.0;

// The snapshot variables beside their sections, in the order of TourSnapshotSections.
std::array<Globals::SectionSnapshot*, 7> SnapshotVariables() {
  // Paired with the section names by position, so a change to one list needs the same change in
  // the other.
  return {&Globals::TourSavedCHTProperties, &Globals::TourSavedFile,       &Globals::TourSavedMainProperties,
          &Globals::TourSavedPrinter,       &Globals::TourSavedTips,       &Globals::TourSavedIndicators,
          &Globals::TourSavedNonDecimal};
}

int ErrorNumberOf(const std::exception& e) {
  if (const auto* vb = dynamic_cast<const VbError*>(&e)) return vb->number();
  return kErrInvalidCall;
}
}  // namespace

const std::vector<TourPart>& TourParts() {
  static const std::vector<TourPart> parts = {
      {1, "&Introduction", "vqgt.hlp", 1100},          {2, "&Placing Trades", "vqgt.hlp", 1200},
      {3, "&Words of Halvers", "vqgt2.hlp", 1100},     {4, "&Loading Data Files", "vqgt.hlp", 1400},
      {5, "&Chart Utilities", "vqgt.hlp", 1500},       {6, "Customizing the &Display", "vqgt.hlp", 1600},
      {7, "&Indicators Explained", "vqgt.hlp", 1700},  {8, "&Final Word", "vqgt.hlp", 1800},
  };
  return parts;
}

const std::vector<std::string>& TourSnapshotSections() {
  static const std::vector<std::string> s = {"CHTProperties", "File",       "MainProperties", "Printer",
                                             "Tips",          "Indicators", "NonDecimal"};
  return s;
}

void WriteBackTourSnapshots() {
  const auto vars = SnapshotVariables();
  for (size_t i = 0; i < vars.size(); ++i) Globals::RestoreSettingsSection(TourSnapshotSections()[i], *vars[i]);
}

void GuidedTour::MmnuGTPart_Click(int index) {
  const bool chart = h_.chartActive && h_.chartActive();
  if (chart && h_.activeChartBusy && h_.activeChartBusy()) return;
  if (chart) {
    try {
      h_.closeAllCharts();
    } catch (...) {
    }
  }
  try {
    if (index < 1 || index > static_cast<int>(TourParts().size())) RaiseError(kErrSubscript);
    const int state = h_.frameWindowState();
    if (state == 1 || state == 2) h_.setFrameWindowState(0);
    // Taken only when no tour is running. Going from part 2 to part 5 would otherwise store the
    // tour's settings over the user's own.
    if (!Globals::TourActive) {
      const auto vars = SnapshotVariables();
      for (size_t i = 0; i < vars.size(); ++i) *vars[i] = Settings().GetAllSettings(TourSnapshotSections()[i]);
    }
    // Must follow the snapshot, from which the deleted sections are later restored. Part 1 leaves
    // the settings as they are.
    if (index > 1) Globals::DeleteAllSettings();
    const double sw = h_.screenWidth(), sh = h_.screenHeight();
    h_.moveFrame(0, 0, sw * kTourWidthShare, sh);
    const TourPart& part = TourParts()[index - 1];
    CommonDialogHelp dlgGT;
    dlgGT.HelpFile = HelpFilePath("vqgt.hlp");
    dlgGT.HelpCommand = cdlHelpContext;
    dlgGT.HelpContext = part.context;
    if (index == 3) {
      // Part 3 alone runs maximised and from its own help file, so this undoes the reduced place
      // just given.
      h_.setFrameWindowState(2);
      dlgGT.HelpFile = HelpFilePath(part.helpFile);
    }
    dlgGT.ShowHelp();
    Globals::TourActive = true;
  } catch (const std::exception& e) {
    ReportUnexpectedError("Mainform: menuGTPart", ErrorNumberOf(e));
  }
}

void GuidedTour::MmnuGTClose_Click() {
  if (!Globals::TourActive) return;
  try {
    CommonDialogHelp dlgGT;
    dlgGT.HelpFile = HelpFilePath("vqgt.hlp");
    dlgGT.HelpCommand = cdlHelpQuit;
    dlgGT.ShowHelp();
    WriteBackTourSnapshots();
    // dlgGT still holds cdlHelpQuit, so this second call closes the help file that part 3 opens.
    dlgGT.HelpFile = HelpFilePath("vqgt2.hlp");
    dlgGT.ShowHelp();
    Globals::TourActive = false;
    h_.setFrameWindowState(2);
  } catch (const std::exception& e) {
    // On a failure the tour still counts as over and the frame is maximised; the report comes
    // before endProgram so that the user can read it.
    Globals::TourActive = false;
    try {
      h_.setFrameWindowState(2);
    } catch (...) {
    }
    ReportUnexpectedError("Mainform: MmnuGTClose_Click", ErrorNumberOf(e));
    if (h_.endProgram) h_.endProgram();
  }
}

}  // namespace vantaro::shell
