#pragma once
// Stop-gaps for what the platform layer does not offer yet; each is installed as a hook.
#include <string>

#include "platform/controls.h"

namespace vantaro::app {

// The background of an MDI frame's document area.
void SetDocumentAreaColor(MdiForm& frame, OleColor color);
// One status-bar panel's tool tip.
void SetPanelToolTip(StatusBar& bar, int panel, const std::string& tip);
// Makes a top-level form the active window.
void ActivateWindow(Form& f);

}  // namespace vantaro::app
