/*
 * Turns mouse events on the tool-bar buttons into border lines for the view and into commands for
 * the chart, printer and tool windows. The mode flags and the number of the bordered button live
 * in Globals, shared with the chart windows. A press draws the sunken border; the click then runs
 * the command and clears the borders of buttons that are not latched, which leaves a latched one
 * looking pressed.
 */
#include "shell/core/toolbar.h"

#include "common/settings.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "shell/core/globals_routines.h"
#include "shell/core/neighbours.h"
#include "shell/core/shell_globals.h"

namespace vantaro::shell {

const std::vector<ToolButtonSpec>& ToolButtonSpecs() {
  static const std::vector<ToolButtonSpec> buttons = {
      {1, " Open ", 120},
      {2, " Print ", 840},
      {3, " Data Window ", 2160},
      {4, " Zoom Box Mode ", 1800},
      {5, " Cross Hair Mode ", 1440},
      {6, " Broker Instructions Window ", 2520},
      {7, "", 2880},
  };
  return buttons;
}

bool ToolBar::Latched(int index) {
  switch (index) {
    case 3: return Globals::DataWindowOpen;
    case 4: return Globals::ZoomBoxMode;
    case 5: return Globals::CrossHairsMode;
    case 6: return Globals::BrokerWindowOpen;
    default: return false;
  }
}

static std::vector<EdgeLine> Edges(double w, double h, EdgeColor lt, EdgeColor rb) {
  const double l = 0, t = 0;
  // The right and bottom lines lie 15 twips inside the edge: for 360 by 330 the bottom line runs
  // at y 315 and the right one at x 345, from y 330 up to -15.
  return {{l, t, l, h, lt}, {l, t, w, t, lt}, {l, h - 15, w, h - 15, rb}, {w - 15, h, w - 15, t - 15, rb}};
}

std::vector<EdgeLine> ToolBar::BorderLines(double w, double h, bool sunken) {
  return sunken ? Edges(w, h, EdgeColor::Shadow, EdgeColor::Highlight)
                : Edges(w, h, EdgeColor::Highlight, EdgeColor::Shadow);
}

std::vector<EdgeLine> ToolBar::FaceLines(double w, double h) { return Edges(w, h, EdgeColor::Face, EdgeColor::Face); }

EdgeLine ToolBar::TopLine(double stripWidth) { return {0, 0, stripWidth, 0, EdgeColor::Shadow}; }

std::vector<EdgeLine> ToolBar::PanelLines(double stripWidth, double hb) {
  return {TopLine(stripWidth),
          {0, 15, kPanelWidth, 15, EdgeColor::Highlight},
          {0, hb - 15, kPanelWidth, hb - 15, EdgeColor::Shadow},
          {0, 15, 0, hb - 15, EdgeColor::Highlight},
          {kPanelWidth, 15, kPanelWidth, hb, EdgeColor::Shadow},
          {960, 30, 960, hb - 15, EdgeColor::Shadow},
          {975, 30, 975, hb - 15, EdgeColor::Highlight}};
}

void ToolBar::DrawButtonBorder(int index) {
  // A latched button keeps its sunken border and is not recorded as current, so hovering does not
  // paint it raised.
  if (Latched(index)) return;
  for (const auto& l : BorderLines(view_.ButtonScaleWidth(index), view_.ButtonScaleHeight(index), false))
    view_.DrawButtonLine(index, l);
  Globals::CurrentToolButton = index;
}

void ToolBar::ClearButtonBorder() {
  // With 0 there is nothing to clear, which spares a repaint on every mouse move. Otherwise all
  // unlatched buttons are repainted, not just the current one, which also catches a latch released
  // in the meantime.
  if (Globals::CurrentToolButton == 0) return;
  for (int i = 1; i <= 7; ++i) {
    if (Latched(i)) continue;
    for (const auto& l : FaceLines(view_.ButtonScaleWidth(i), view_.ButtonScaleHeight(i))) view_.DrawButtonLine(i, l);
  }
  Globals::CurrentToolButton = 0;
}

void ToolBar::toolbarbuttons_MouseDown(int index, int, int, double, double) {
  if (index < 1 || index > 7) return;
  for (const auto& l : BorderLines(view_.ButtonScaleWidth(index), view_.ButtonScaleHeight(index), true))
    view_.DrawButtonLine(index, l);
  // The pressed border counts as the one to clear, so a released latch loses it at once.
  Globals::CurrentToolButton = index;
}

void ToolBar::ToolBarButtons_MouseMove(int index, int button, int, double, double) {
  // While the left button is held, the sunken border must stay; a raised one would hide the press.
  if (button == 1) return;
  if (index != Globals::CurrentToolButton) {
    ClearButtonBorder();
    DrawButtonBorder(index);
  }
}

// The click alone changes the flag but draws no sunken border, so the mouse-down step has to come
// first.
void ToolBar::Press(int index) {
  Globals::CurrentToolButton = index;
  toolbarbuttons_MouseDown(index, 1, 0, 0, 0);
  toolbarbuttons_Click(index);
}

// The saved device is matched by name without regard to case; when none matches, the current
// printer stays. The printer is set up before the chart is looked for, so device and orientation
// change even when error 91 follows.
void ToolBar::PrintActiveChart() {
  auto& n = AppNeighbours();
  PrinterPort* printer = n.printer ? n.printer() : nullptr;
  if (!printer) RaiseError(kErrPrinter482);
  const std::string orientation = Settings().GetSetting("Printer", "Orientation", "Landscape");
  const std::string device = Settings().GetSetting("Printer", "Device", printer->CurrentDevice());
  for (const auto& name : printer->DeviceNames()) {
    if (UCase(name) == UCase(device)) {
      printer->SelectDevice(name);
      break;
    }
  }
  // Any saved text other than "Landscape", in whatever case, gives portrait.
  printer->SetOrientation(UCase(orientation) == "LANDSCAPE" ? 2 : 1);
  RequireActiveChart().Sys_ZQ_Print();
}

void SaveDataWindowPlace(const ToolWindowPort& w) {
  // The cast drops fractions toward zero: 120.9 is stored as "120".
  Settings().SaveSetting("MainProperties", "DataWindowXpos", std::to_string(static_cast<long long>(w.Left())));
  Settings().SaveSetting("MainProperties", "DataWindowYpos", std::to_string(static_cast<long long>(w.Top())));
}

void ToolBar::RunCommand(int index) {
  auto& n = AppNeighbours();
  switch (index) {
    case 1:
      if (openCommand) openCommand();
      break;
    case 2: PrintActiveChart(); break;
    case 3:
      try {
        if (Globals::DataWindowOpen) {
          Globals::DataWindowOpen = false;
          ToolWindowPort* w = n.dataWindow ? n.dataWindow() : nullptr;
          if (!w) RaiseError(91);
          SaveDataWindowPlace(*w);
          w->Close();
        } else {
          RequireActiveChart().Launch_InitDataWindow();
          Globals::DataWindowOpen = true;
        }
      } catch (...) {
        // A failed opening or closing leaves the button released. The rethrow lets
        // toolbarbuttons_Click stop before it clears borders or moves the focus.
        Globals::DataWindowOpen = false;
        throw;
      }
      break;
    case 4: Globals::ZoomBoxMode = !Globals::ZoomBoxMode; break;
    case 5:
      try {
        if (Globals::CrossHairsMode) {
          // The lines go while the mode is still on. Without a chart, error 91 leads to the
          // handler below, which ends the mode all the same.
          RequireActiveChart().RemoveCrossHairs();
          Globals::CrossHairsMode = false;
        } else {
          Globals::CrossHairsMode = true;
        }
      } catch (...) {
        Globals::CrossHairsMode = false;
        throw;
      }
      break;
    case 6:
      try {
        // No flag is set here after opening, because the chart's launch sets BrokerWindowOpen
        // itself; for button 3 this method does it.
        if (Globals::BrokerWindowOpen) Globals::CloseBrokerWindow();
        else RequireActiveChart().Launch_InitBrokerWindow();
      } catch (...) {
        Globals::BrokerWindowOpen = false;
        throw;
      }
      break;
    default: break;
  }
}

void ToolBar::toolbarbuttons_Click(int index) {
  // Any error ends the command at once, without a message.
  try {
    RunCommand(index);
  } catch (...) {
    // After a press, CurrentToolButton still names this button, so moving to another button or the
    // strip clears its border.
    return;
  }
  ClearButtonBorder();
  view_.FocusToolBox();
}

// Press toggles, so both modes must still be off when this runs; one already on would be released.
// A bad first text raises its error before the zoom mode is read.
void RestoreToolBarModes(ToolBar& bar) {
  if (ReadFlag(Settings().GetSetting("MainProperties", "CrossHairsButtonState", "False"))) bar.Press(5);
  if (ReadFlag(Settings().GetSetting("MainProperties", "ZoomButtonActiveState", "False"))) bar.Press(4);
}

void SaveToolBarModes() {
  Settings().SaveSetting("MainProperties", "CrossHairsButtonState", FlagText(Globals::CrossHairsMode));
  Settings().SaveSetting("MainProperties", "ZoomButtonActiveState", FlagText(Globals::ZoomBoxMode));
}

}  // namespace vantaro::shell
