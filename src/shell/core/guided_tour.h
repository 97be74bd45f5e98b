#pragma once
// The guided tour: eight help topics read beside a reduced frame, with a snapshot of the
// settings sections taken when the first part starts and written back when the tour ends;
// and the settings routines it shares with the factory reset.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vantaro::Globals {

// The (key, value) pairs of one section, in the store's order; empty for no keys.
using SectionSnapshot = std::vector<std::pair<std::string, std::string>>;

// True while a tour part runs; small dialogs stand at the screen's left edge then.
inline bool TourActive = false;
inline SectionSnapshot TourSavedCHTProperties;
inline SectionSnapshot TourSavedFile;
inline SectionSnapshot TourSavedMainProperties;
inline SectionSnapshot TourSavedPrinter;
inline SectionSnapshot TourSavedTips;
inline SectionSnapshot TourSavedIndicators;
// The tour deletes the fraction displays chosen per security too; they come back with the rest.
inline SectionSnapshot TourSavedNonDecimal;

// Every pair of the snapshot saved in the section, first to last; keys the section gained
// since stay. An error ends it silently.
void RestoreSettingsSection(const std::string& section, const SectionSnapshot& snapshot);

}  // namespace vantaro::Globals

namespace vantaro::shell {

// One tour part: its help file and context number.
struct TourPart {
  int index;
  const char* caption;
  const char* helpFile;
  int context;
};
// The tour's eight sections, in order.
const std::vector<TourPart>& TourParts();

// The snapshot sections, in the order they are taken and written back.
const std::vector<std::string>& TourSnapshotSections();

// What the tour needs of the frame and its charts.
struct TourHooks {
  // Is a chart window active, and is it busy drawing (Chart.ChartBusy)?
  std::function<bool()> chartActive;
  std::function<bool()> activeChartBusy;
  // Chart.MnuCloseAll_Click on the active chart.
  std::function<void()> closeAllCharts;
  std::function<int()> frameWindowState;  // 0 normal, 1 minimised, 2 maximised
  std::function<void(int state)> setFrameWindowState;
  std::function<void(double left, double top, double width, double height)> moveFrame;
  std::function<double()> screenWidth;
  std::function<double()> screenHeight;
  // Ends the program (after a failure while closing the tour).
  std::function<void()> endProgram;
};

// The settings part of the tour's end: every snapshot written back into its section.
void WriteBackTourSnapshots();

class GuidedTour {
 public:
  explicit GuidedTour(TourHooks hooks) : h_(std::move(hooks)) {}
  // Main.MmnuGTPart_Click: index 1 to 8.
  void MmnuGTPart_Click(int index);
  // Main.MmnuGTClose_Click: nothing unless a tour runs.
  void MmnuGTClose_Click();

 private:
  TourHooks h_;
};

}  // namespace vantaro::shell
