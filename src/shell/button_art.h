#pragma once
// The tool-bar button pictures, drawn by the program (24 by 21 pixels each), and the edge
// lines of the tool bar in the system's three-dimensional colours.
#include "platform/controls.h"
#include "shell/core/toolbar.h"

namespace vantaro::shell {

void DrawEdge(Surface& s, const EdgeLine& line);
// Draws the picture of button 1 (open), 2 (print), 3 (data window), 4 (zoom box),
// 5 (cross-hairs) or 6 (broker window) into the button's persistent image.
void DrawButtonPicture(PictureBox& button, int index);

}  // namespace vantaro::shell
