// Shows one property dialog on a sample chart for a screenshot:
//   dialog_screens indicators|chart|nondecimal [tab]
#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "dialogs/chart_properties.h"
#include "dialogs/dialog_env.h"
#include "dialogs/indicator_properties.h"
#include "dialogs/non_decimal_dialog.h"
#include "fixtures.h"
#include "platform/application.h"

// Builds one of the three dialogs on a FakeChart filled with default entries and shows it, with
// the dialog and its starting tab taken from the command line. Without arguments, or with an
// unknown name, the indicator dialog appears.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  vantaro::InstallQtServices();
  using namespace vantaro;
  testing::FakeChart chart(testing::DefaultTextPPV());
  dialogs::DialogEnv().frame = [] { return std::optional<dialogs::FrameBox>(dialogs::FrameBox{0, 0, 12000, 9000}); };
  const std::string which = argc > 1 ? argv[1] : "indicators";
  // -1 means no tab was given and keeps the dialog's own; atoi turns a text without a number into
  // tab 0.
  const int tab = argc > 2 ? std::atoi(argv[2]) : -1;
  if (which == "chart") {
    dialogs::ChartProperties d(chart);
    if (tab >= 0) d.SSTab1().SetTab(tab);
    d.Show();
  } else if (which == "nondecimal") {
    Globals::NonDecimalChoice = 16;
    dialogs::frmNonDecimal d;
    d.Show();
  } else {
    dialogs::ZQProperties d(chart);
    if (tab >= 0) d.ZQTAB().SetTab(tab);
    d.Show();
  }
  return 0;
}
