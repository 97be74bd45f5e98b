#include "chart/fibo_entry.h"

#include <cmath>
#include <memory>
#include <string>

#include "chart/chart_window.h"
#include "common/services.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/handler_trap.h"
#include "platform/window.h"
#include "render/fibonacci_lines.h"

namespace vantaro {

namespace {

struct Prompt {
  std::unique_ptr<Form> form;
  Label* point1 = nullptr;
  Label* point2 = nullptr;
};

// Never destroyed at exit: its window must not be taken down after the toolkit.
Prompt& ThePrompt() {
  static auto* p = new Prompt();
  return *p;
}

void ShowPrompt(MdiForm& owner) {
  Prompt& p = ThePrompt();
  if (!p.form) {
    p.form = std::make_unique<Form>("EnterPoints");
    Form& f = *p.form;
    f.SetCaption("Fibonacci Points");
    f.SetBorderStyle(1);
    f.Move(0, 0, 3528, 912);
    auto& msg = f.Add<Label>(nullptr, "lblmsg");
    msg.SetCaption("Click on your selected start and end points:");
    msg.Move(120, 60, 3300, 195);
    p.point1 = &f.Add<Label>(nullptr, "point1");
    p.point1->SetCaption("Point 1: ");
    p.point1->Move(420, 360, 1800, 195);
    p.point2 = &f.Add<Label>(nullptr, "point2");
    p.point2->SetCaption("Point 2:");
    p.point2->Move(420, 600, 1800, 195);
    auto& abort = f.Add<CommandButton>(nullptr, "cmdAbort");
    abort.SetCaption("&Abort");
    abort.Move(2520, 480, 855, 315);
    abort.onClick = [] { EnterPoints_cmdAbort_Click(); };
    // Closing the prompt by other means abandons the set as its button does.
    f.onUnload = [](int&) {
      FiboSets& s = FiboGlobals();
      if (s.FiboEnteringPoint1 || s.FiboEnteringPoint2) s.AbortEntering();
    };
  }
  Form& f = *p.form;
  f.SetOwner(&owner);
  f.Move(ScreenWidth() / 2 - f.Width() / 2, 0, f.Width(), f.Height());
  f.Show();
}

}  // namespace

FiboSets& FiboGlobals() {
  static FiboSets sets;
  return sets;
}

int32_t FiboBarOfClick(double x) {
  const double whole = std::floor(x);
  return static_cast<int32_t>(x - whole <= 0.5 ? whole : whole + 1);
}

Form* EnterPointsWindow() {
  Prompt& p = ThePrompt();
  return p.form && p.form->Visible() ? p.form.get() : nullptr;
}

void UnloadEnterPoints() {
  Prompt& p = ThePrompt();
  if (!p.form) return;
  std::unique_ptr<Form> gone = std::move(p.form);
  p.point1 = p.point2 = nullptr;
  gone->onUnload = nullptr;
  gone->Hide();
  // Its own button's click, or a pane's event at a yield, may be what closes it: the toolkit
  // still handles the window further up the stack.
  FreeAtOutermostLevel(std::move(gone));
}

void EnterPoints_cmdAbort_Click() {
  FiboSets& s = FiboGlobals();
  s.FiboEnteringPoint1 = s.FiboEnteringPoint2 = false;
  // A clear during the entry left the count at 0: it never goes below.
  if (s.FiboCount > 0) --s.FiboCount;
  UnloadEnterPoints();
}

// ---- the chart's side ----

void Chart::mnuFiboSet_Click() {
  FiboSets& s = FiboGlobals();
  if (s.FiboCount > 9) {
    Dialogs().MsgBox("Limit of 10 Fibonacci sets.", vbOKOnly, "Limit!");
    return;
  }
  ++s.FiboCount;
  s.FiboEnteringPoint1 = true;
  ShowPrompt(frame_);
}

void Chart::mnuFiboClear_Click() {
  FiboSets& s = FiboGlobals();
  if (s.FiboCount <= 0) return;
  for (int32_t i = 1; i <= s.FiboCount && i < static_cast<int32_t>(s.FiboPoint1.size()); ++i)
    s.FiboPoint1[static_cast<size_t>(i)] = s.FiboPoint2[static_cast<size_t>(i)] = 0;
  s.FiboCount = 0;
  // A set under entry goes with the others: its prompt closes.
  if (s.FiboEnteringPoint1 || s.FiboEnteringPoint2) {
    s.FiboEnteringPoint1 = s.FiboEnteringPoint2 = false;
    UnloadEnterPoints();
  }
  Launch_NewZoomSelection();
  Form_Resize();
}

void Chart::FiboPromptMove(double x) {
  Prompt& p = ThePrompt();
  if (EnterPointsWindow() == nullptr) return;
  const FiboSets& s = FiboGlobals();
  if (s.FiboEnteringPoint1) {
    p.point1->SetCaption("Point 1: " + std::to_string(FiboBarOfClick(x)));
  } else if (s.FiboEnteringPoint2) {
    p.point2->SetCaption("Point 2: " + std::to_string(FiboBarOfClick(x)));
  }
}

bool Chart::FiboPointAwaited() {
  const FiboSets& s = FiboGlobals();
  return s.FiboEnteringPoint1 || s.FiboEnteringPoint2;
}

bool Chart::FiboTakePoint(double x) {
  FiboSets& s = FiboGlobals();
  const auto slot = static_cast<size_t>(std::max(0, std::min(s.FiboCount, 11)));
  if (s.FiboEnteringPoint1) {
    s.FiboPoint1[slot] = FiboBarOfClick(x);
    s.FiboEnteringPoint1 = false;
    s.FiboEnteringPoint2 = true;
    return true;
  }
  if (s.FiboEnteringPoint2) {
    s.FiboPoint2[slot] = FiboBarOfClick(x);
    s.FiboEnteringPoint2 = false;
    UnloadEnterPoints();
    if (!FiboSetUsable(s.FiboPoint1[slot], s.FiboPoint2[slot], core_.BarCount())) {
      // Refused as the answer to the pick; taken at a yield, the message waits for the drawing.
      const auto refuse = [](Chart&) {
        MsgBox(kFiboInvalidText, vbOKOnly, kFiboInvalidTitle);
        EnterPoints_cmdAbort_Click();
      };
      if (YieldDepth() == 0) refuse(*this);
      else Later(refuse);
      return true;
    }
    // Drawn by the price pane's own stage, in its own scale: taken while the pane draws, the
    // set would land in whatever scale the pane held at that instant.
    draw_fibo();
    return true;
  }
  return false;
}

}  // namespace vantaro
