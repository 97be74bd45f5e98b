#pragma once
// Stop-gaps for what the platform layer does not offer yet; each is installed as a hook.
#include "platform/window.h"

namespace vantaro::app {

// A docked control keeps the given height (twips).
void FixDockedHeight(Control& c, double heightTwips);

}  // namespace vantaro::app
