#pragma once
// The Open window LoadWindow: the data-file grid Grid1, the drive and folder lists, the tool
// bar OpenTB with the favourites box, the load options, the compression, the buttons, the
// status and progress bars and the grid's pop-up menu. Shown modeless while the frame is
// disabled; it enables the frame again when it closes. The logic lives in the window-free
// core (src/selection); this class wires it to the controls.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/ppv.h"
#include "common/price_series.h"
#include "platform/controls.h"
#include "platform/more_controls.h"
#include "selection/selection_core.h"

namespace vantaro {

class Chart;

// What the Open window uses of windows built elsewhere. An unset command is not offered
// (its button stays disabled).
struct LoadWindowLinks {
  // In place of Globals.CreateNewChart with showStatus 1 (tests record the calls); unset:
  // the chart window's own, which creates the chart and waits for its first drawing.
  std::function<void(PPV& request, PriceSeries& series)> createNewChart;
  // OpenChartCount; unset: the chart counters' own.
  std::function<int()> openChartCount;
  // TourActive: the window stands at the screen's left edge while a tour part runs.
  std::function<bool()> tourActive;
  // The text-layout editor ASCIIDefine, shown modally.
  std::function<void()> showASCIIDefine;
  // "&Print" and "&Summary" over the highlighted rows.
  std::function<void()> printHighlighted;
  std::function<void()> summaryHighlighted;
  // Today's date (tests fix it); unset: the system clock.
  std::function<double()> today;
};
LoadWindowLinks& LoadWindowNeighbours();

// State the Open window shares with the chart and the frame.
namespace Globals {
inline int32_t LoadListState = 0;
}
namespace LoadRoutines {
inline SearchControl Search;  // SearchRunning, SearchAbort
}

class LoadWindow {
 public:
  // The default instance, created at first use; it lives until Destroy so that its anchor,
  // sort flag and last mouse button survive closing and showing again.
  static LoadWindow& Instance();
  static LoadWindow* IfCreated();
  static void Destroy();
  ~LoadWindow();

  Form& form() { return *form_; }
  bool Shown() const { return shown_; }
  // Sets up (Form_Load) and shows the window modeless; `frame` is disabled meanwhile.
  void Show(Form* frame);

  // The window's event handlers, named after the control and the event.
  void Form_Load();
  void Form_Unload();
  void Dir1_Change();
  void Drive1_Change();
  void Command1_Click();
  void BtnOpen_Click();
  void BtnExit_Click();
  void cmdDefineASCII_Click();
  bool CheckLoadDateRange();
  void SaveLoadOptions();
  void OpenTB_Click(int index);
  void OpenTB_MouseDown(int index, int button, int shift, double x, double y);
  void OpenTB_MouseMove(int index, int button, int shift, double x, double y);
  void DrawButtonBorder(int index);
  void ClearButtonBorder();
  void CMOFavorites_Click();
  void Grid1_MouseDown(int button, int shift, double x, double y);
  void Grid1_MouseUp(int button, int shift, double x, double y);
  void Grid1_MouseMove(int button, int shift, double x, double y);
  void Grid1_Click();
  void Grid1_DblClick();
  void Grid1_KeyDown(int keyCode, int shift);
  void Grid1_KeyPress(int keyAscii);
  void RestoreGridSort();
  void pm_grid_Click();
  void pm_Grid_RDR_Click();
  void pm_grid_Delete_Click();
  void pm_grid_DeSelect_Click();
  void pm_grid_SelectAll_Click();
  void pm_grid_DeSelectAll_Click();
  void SaveGridColumnWidths();
  void RestoreGridColumnWidths();

  // The folder shown in Dir1 (no trailing separator but at the root), and showing another
  // one, which lists it unless listing is suspended. Error 76 when it cannot be read.
  std::string Dir1Path() const { return dirPath_; }
  void SetDir1Path(const std::string& path);
  std::string Drive1Drive() const;
  // The rows the grid shows.
  const GridModel& Rows() const { return model_; }
  FavoritesFolders& Favorites() { return favorites_; }
  const ExitButton& ExitState() const { return exit_; }
  LoadOptions Options() const;

  // LoadWindowHooks for the loaders: progress, status, folder list.
  void SetProgressMax(int32_t max);
  void SetProgressValue(int32_t value);
  void SetStatusPanel(int panel, const std::string& text);
  // Paints the status bar now (a scan runs without letting events run in between).
  void RefreshStatusBar();

  // Added for the batch runs (batch_runs.cpp): one row opened as "&Open" opens it, and the
  // runs' access to the grid, the locked controls and the exit button. Returns the chart
  // the opening made when it was still open as the opening returned, else null.
  Chart* LoadCurrentFile(const GridRow& row, PPV& request, PriceSeries& series);
  friend class BatchRunWindow;

 private:
  LoadWindow();
  class OpenRun;
  class SearchRun;
  void Build();
  void BuildToolBar();
  void BuildOptions();
  void BuildMenu();
  void DrawToolPicture(int index);
  void ResetGrid();
  void RenderGrid();
  void RenderRow(int row);
  void PaintRow(int row);
  void AppendRows(const FileList& list, bool progress);
  void FillDirList();
  void ShowFolderOrSamples(const std::string& path);
  void SetCaption(const std::string& caption);
  void SetPointer(int pointer);
  void SetInputsEnabled(bool on);
  void SyncFavoritesBox();
  void SetFavoriteTips();
  void ApplyExitButton();
  void CalendarChanged();
  void CountBoxLostFocus(TextBox& box, double minimum);
  void ListRecent();
  void ListFavorites();
  void StartSearch();
  void RunSearch(const std::string& folder);
  void ShowListFile(const std::string& path);
  void CloseWindow();
  int ColumnAtX(double x) const;
  void GridPressed();
  double Today() const;
  void PressToolButton(int index);
  void RefreshSelection();
  void DrawEdges(int index, OleColor topLeft, OleColor bottomRight);
  void HeaderClick(int column);

  std::unique_ptr<Form> form_;
  Form* frame_ = nullptr;
  bool shown_ = false;
  bool loading_ = false;  // Form_Load runs

  // Controls.
  Grid* grid_ = nullptr;
  ComboBox* drive_ = nullptr;
  ListBox* dir_ = nullptr;
  Frame* panel2_ = nullptr;
  Frame* panel3_ = nullptr;
  std::vector<PictureBox*> tb_;  // OpenTB(1..7) at [1..7]
  Label* label3_ = nullptr;
  ComboBox* favBox_ = nullptr;
  Frame* optFrame_ = nullptr;
  Frame* compFrame_ = nullptr;
  std::vector<OptionButton*> option1_;
  std::vector<OptionButton*> compression_;
  TextBox* loadPeriods_ = nullptr;
  TextBox* displayPeriods_ = nullptr;
  TextBox* numberOfPeriods_ = nullptr;
  UpDown* upDown1_ = nullptr;
  UpDown* upDown2_ = nullptr;
  UpDown* upDown3_ = nullptr;
  CheckBox* check1_ = nullptr;
  std::vector<Calendar*> calendar_;
  CommandButton* btnOpen_ = nullptr;
  CommandButton* btnExtra1_ = nullptr;
  CommandButton* btnExtra2_ = nullptr;
  CommandButton* btnExit_ = nullptr;
  CommandButton* cmdDefineASCII_ = nullptr;
  CommandButton* command1_ = nullptr;
  StatusBar* status_ = nullptr;
  ProgressBar* progress_ = nullptr;
  MenuItem* pmGrid_ = nullptr;

  // Window state.
  GridModel model_;
  GridSelection selection_;
  GridSorter sorter_;
  FavoritesFolders favorites_;
  ExitButton exit_;
  std::vector<std::string> dirEntries_;  // the paths of Dir1's entries
  std::vector<std::string> drives_;
  std::string dirPath_;
  std::string driveShown_;
  bool listingSuspended_ = false;
  bool syncingFavorites_ = false;
  bool listWhole_ = true;  // the list file on show was read whole: rows may be removed from it
  bool syncingDrive_ = false;
  bool fillingDir_ = false;
  OleColor highlightColor_ = 12632256;
  OleColor gridBackColor_ = 0xFFFFFF;
  int lastGridButton_ = 0;
  int borderedButton_ = 0;
  bool openRunning_ = false;
  // A grid press waiting for the grid to move to the cell pressed (see GridPressed).
  bool pressPending_ = false;
  MouseArgs pendingPress_;
  int pressColumn_ = -1;
  std::vector<int> savedWidths_;  // the widths last saved
};

// The entry the frame's "&Open..." and tool-bar button 1 call: LoadListState := 0, the frame
// disabled, the Open window set up and shown modeless.
void ShowLoadWindow(Form& frame);
// Is the Open window on screen?
bool LoadWindowShown();
// The frame's "Set TradeStation &Data Version..." (TSOption, modal).
void ShowTSOptionDialog();
// Installs the window's LoadWindowHooks for the loaders (the TradeStation version dialog
// among them); ShowLoadWindow and ShowTSOptionDialog do it too.
void InstallLoadWindowHooks();

}  // namespace vantaro
