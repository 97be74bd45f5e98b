#pragma once
// One value scale's multiplier note ("x10" or "x" and the power).
#include <string>

namespace vantaro {

struct MultiplierNote {
  bool Shown = false;
  double FontSize = 0;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // box corners
  double TextX = 0, TextY = 0;            // text position
  std::string Text;
};

}  // namespace vantaro
