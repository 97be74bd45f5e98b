#pragma once
// The frame's tool bar: six hand-drawn buttons, their hover and pressed borders, the four
// mode latches and the two commands. The drawing goes to a view, so the logic runs
// without a window; positions are twips in each button's own coordinates.
#include <functional>
#include <string>
#include <vector>

namespace vantaro::shell {

enum class EdgeColor { Highlight, Shadow, Face };

struct EdgeLine {
  double x1, y1, x2, y2;
  EdgeColor color;
  bool operator==(const EdgeLine&) const = default;
};

struct ToolButtonSpec {
  int index;
  const char* toolTip;
  double designLeft;  // where it is laid out before the load moves buttons 2 to 7
};
// Buttons 1 to 7 in index order; button 7 is hidden at load.
const std::vector<ToolButtonSpec>& ToolButtonSpecs();
inline constexpr double kToolBoxHeight = 405;
inline constexpr double kButtonShift = 360;   // the load moves buttons 2 to 7 left by this
inline constexpr double kPanelWidth = 2610;

// What the tool bar draws on and hands over to.
class ToolBarView {
 public:
  virtual ~ToolBarView() = default;
  virtual double ButtonScaleWidth(int index) const = 0;
  virtual double ButtonScaleHeight(int index) const = 0;
  virtual void DrawButtonLine(int index, const EdgeLine& line) = 0;
  virtual void FocusToolBox() = 0;
};

class ToolBar {
 public:
  explicit ToolBar(ToolBarView& view) : view_(view) {}

  // Is a latch button latched now (3, 4, 5, 6 by their flags)?
  static bool Latched(int index);
  // The four lines of a button's border: raised (hover) or sunken (pressed).
  static std::vector<EdgeLine> BorderLines(double w, double h, bool sunken);
  static std::vector<EdgeLine> FaceLines(double w, double h);
  // The strip's top line and its raised panel with the groove, for a strip of width x height.
  static EdgeLine TopLine(double stripWidth);
  static std::vector<EdgeLine> PanelLines(double stripWidth, double stripHeight);

  void DrawButtonBorder(int index);
  void ClearButtonBorder();
  void toolbarbuttons_MouseDown(int index, int button, int shift, double x, double y);
  void toolbarbuttons_Click(int index);
  void ToolBarButtons_MouseMove(int index, int button, int shift, double x, double y);
  void ToolBox_MouseMove() { ClearButtonBorder(); }

  // Presses a button as the chart's menus and the frame's load do.
  void Press(int index);

  // Button 1: the frame's "&Open..." command.
  std::function<void()> openCommand;

 private:
  void RunCommand(int index);
  void PrintActiveChart();
  ToolBarView& view_;
};

// Frame load step 10: latch the saved cross-hair and zoom-box modes (a text that is no
// truth value raises error 13).
void RestoreToolBarModes(ToolBar& bar);
// Frame unload step 4.
void SaveToolBarModes();
class ToolWindowPort;
// The data window's place, as tool-bar button 3 saves it when it closes the window.
void SaveDataWindowPlace(const ToolWindowPort& w);

}  // namespace vantaro::shell
