#pragma once
// The frame Main without its widgets: the menu table, the status-bar panels, the guided
// tour captions, the rules for saved geometry and window state, and the order of its load
// and unload. The window supplies the hooks.
#include <functional>
#include <string>
#include <vector>

namespace vantaro::shell {

// One row of the frame's menu tree. A caption "-" is a separator; index >= 0 marks an
// element of a menu array (the tour parts).
struct MenuRow {
  const char* menu;      // name of the top-level menu
  const char* menuCaption;
  const char* item;      // handler's control name
  const char* caption;
  int index = -1;
  bool visible = true;
};
const std::vector<MenuRow>& FrameMenuTable();

// The captions the load gives the eight tour items, in order.
const std::vector<std::string>& GuidedTourCaptions();
// The tool tips of the five status-bar panels.
const std::vector<std::string>& StatusPanelToolTips();

inline constexpr const char* kSecondInstanceFrameText =
    "A previous instance of this program is already running. Only one instance can be executed at a time.";
inline constexpr double kMinimumFrameWidth = 3645;

struct FrameGeometry {
  double width = 0, height = 0, left = 0, top = 0;
  int windowState = 2;  // 0 normal, 1 minimised, 2 maximised
};
// Load steps 5 and 6: saved values or the defaults (two thirds of the screen, centred,
// maximised); a saved minimised state comes back normal. A saved text that is no number,
// or a window state other than 0, 1 or 2, raises error 13 or 380. A saved place that leaves
// the title bar out of reach is brought onto the screen (BringOntoScreen).
FrameGeometry RestoreFrameGeometry(double screenWidth, double screenHeight);
// How much of the title bar must lie on the screen for a stored place to be kept, twips.
inline constexpr double kTitleReach = 300;
// A place from which the frame's title bar is not in reach (a screen that is gone, a damaged
// file) goes wholly onto the screen, moved as little as that needs; a frame larger than the
// screen is cut to it, and a size that is no size is the default.
void BringOntoScreen(FrameGeometry& g, double screenWidth, double screenHeight);
// Unload steps 2 and 3: the state always, the geometry only in the normal state.
void SaveFrameGeometry(const FrameGeometry& g);
// Resize: the width a normal frame is given (raised to the minimum); other states keep it.
double ResizedFrameWidth(int windowState, double width);

// Load step 2: the default data folder in the program's folder; errors are ignored.
void CreateSamplesFolder(const std::string& appFolder);

struct FrameHooks {
  std::function<bool()> otherInstanceRunning;
  std::function<void()> endProgram;
  std::function<void(int pointer)> setPointer;
  std::function<void(bool on)> setEnabled;
  std::function<double()> screenWidth;
  std::function<double()> screenHeight;
  std::function<void(const FrameGeometry& g)> applyGeometry;  // size, position, then state
  std::function<FrameGeometry()> currentGeometry;
  std::function<void(const std::string& path)> loadIcon;      // may raise: ignored
  std::function<void()> layoutToolBar;                        // step 8
  std::function<void()> showFrame;                            // step 9, with the panel lines
  std::function<void()> restoreToolBarModes;                  // step 10
};

class FrameController {
 public:
  explicit FrameController(FrameHooks hooks) : h_(std::move(hooks)) {}
  // MDIForm_Load; reports "Mainform: formLoad" on an error. False when it ended the program.
  bool MDIForm_Load();
  // MDIForm_Unload steps 1 to 5; the caller ends the program afterwards.
  void MDIForm_Unload();
  // The program ends without its unload (the display is gone): what the unload saves is
  // saved (the data window's place, the frame, the tool-bar modes, the tour's snapshots),
  // and no window is touched. Never raises.
  void SaveStateWithoutWindows();

 private:
  FrameHooks h_;
};

}  // namespace vantaro::shell
