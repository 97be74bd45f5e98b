#include "platform_gaps.h"

#include "platform/widgets_p.h"

namespace vantaro::app {

void FixDockedHeight(Control& c, double heightTwips) {
  if (QWidget* w = c.impl().widget) w->setFixedHeight(static_cast<int>(heightTwips / kTwipsPerPixel + 0.5));
}

}  // namespace vantaro::app
