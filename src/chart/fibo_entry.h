#pragma once
// The Fibonacci sets shared by every chart and the prompt window "Fibonacci Points" that
// is shown while the two points of a set are clicked.
#include <cstdint>

#include "render/pane_inputs.h"

namespace vantaro {

class Form;

// The sets of `Globals` (FiboCount, FiboPoint1/2, the entry flags).
FiboSets& FiboGlobals();
// The bar a click at bar coordinate x takes: Int(x) up to a fraction of 0.5, else Int(x) + 1.
int32_t FiboBarOfClick(double x);
// `EnterPoints`: shown (null while not loaded); `EnterPoints.cmdAbort_Click`.
Form* EnterPointsWindow();
void EnterPoints_cmdAbort_Click();
// Unloads the prompt without changing the sets.
void UnloadEnterPoints();

}  // namespace vantaro
