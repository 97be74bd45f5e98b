/*
 * Opens the property dialogs modally and places them over the main frame. What they need of the
 * frame comes through hooks in one shared DialogEnvironment, whose defaults look the frame up at
 * every call, so it may load or close in between. Each opener builds its dialog as a local, which
 * also loads it, then picks the page and stays in Show until the dialog closes.
 */
#include "dialogs/dialog_env.h"

#include "common/files.h"
#include "common/services.h"
#include "dialogs/chart_properties.h"
#include "dialogs/indicator_properties.h"
#include "dialogs/non_decimal_dialog.h"
#include "shell/error_window.h"
#include "shell/main_frame.h"

namespace vantaro::dialogs {

namespace {
DialogEnvironment Defaults() {
  DialogEnvironment env;
  env.frame = []() -> std::optional<FrameBox> {
    shell::MainFrame* f = shell::MainFrame::IfLoaded();
    if (!f) return std::nullopt;
    Form& m = f->form();
    return FrameBox{m.Left(), m.Top(), m.Width(), m.Height()};
  };
  env.icon = []() -> std::string {
    const auto icon = FindNoCase(AppPath(), "VQ.ico");
    return icon ? *icon : std::string();
  };
  env.setFramePointer = [](int pointer) {
    if (shell::MainFrame* f = shell::MainFrame::IfLoaded()) f->form().SetMousePointer(pointer);
  };
  env.showConfirmation = [] {
    shell::MainFrame* f = shell::MainFrame::IfLoaded();
    shell::ShowConfirmation(f ? &f->form() : nullptr);
  };
  return env;
}
}  // namespace

DialogEnvironment& DialogEnv() {
  static DialogEnvironment env = Defaults();
  return env;
}

void ResetDialogEnv() { DialogEnv() = Defaults(); }

void PlaceOnFrame(Form& dialog, bool icon) {
  if (icon && DialogEnv().icon) {
    const std::string path = DialogEnv().icon();
    if (!path.empty()) dialog.SetIcon(path);
  }
  // An unset hook and a frame that is not loaded both fall back to the whole screen.
  std::optional<FrameBox> box = DialogEnv().frame ? DialogEnv().frame() : std::nullopt;
  if (!box) box = FrameBox{0, 0, ScreenWidth(), ScreenHeight()};
  // A frame at left 1000 and 9000 wide puts a 6000 wide dialog at 1000 + 4500 - 3000 = 2500.
  dialog.Move(box->left + box->width / 2 - dialog.Width() / 2, box->top + box->height / 2 - dialog.Height() / 2);
}

void ShowIndicatorProperties(ActiveChart& chart, std::optional<int> tab) {
  ZQProperties dialog(chart);
  // Construction ends on a page of its own choosing, so a requested tab must be set afterwards.
  if (tab) dialog.ZQTAB().SetTab(*tab);
  dialog.Show();
}

void ShowChartProperties(ActiveChart& chart, std::optional<int> tab) {
  ChartProperties dialog(chart);
  if (tab) dialog.SSTab1().SetTab(*tab);
  dialog.Show();
}

void ShowNonDecimalDialog() {
  frmNonDecimal dialog;
  dialog.Show();
}

void InstallPropertyDialogs() {
  PropertyDialogs().showIndicatorProperties = ShowIndicatorProperties;
  PropertyDialogs().showChartProperties = ShowChartProperties;
  PropertyDialogs().showNonDecimal = ShowNonDecimalDialog;
}

}  // namespace vantaro::dialogs
