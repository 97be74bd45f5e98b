#pragma once
// The tip window frmTip without its widgets: the tips file, the place in it kept in the
// settings ("Tips"/"CurrentTip"), the start-up switch and the texts the window shows.
#include <functional>
#include <string>
#include <vector>

namespace vantaro::shell {

inline constexpr const char* kTipsFileName = "VQTipOfDay.txt";
inline constexpr const char* kTipCaption = "Tip of the Day";
// Files above this size are not tips files: the window says the file was not found.
inline constexpr size_t kMaxTipsFileBytes = size_t{4} << 20;

// The explanation shown in place of a tip when the tips file is missing.
std::string TipsFileMissingText();
// Does "Show Tips at Startup" read as on (default 1)?
bool ShowTipsAtStartup();

// What the controller shows through the window.
struct TipHooks {
  std::function<void(const std::string& text)> setTipText;  // lblTipText
  std::function<void(int value)> setCheck;                  // chkLoadTipsAtStartup, 0 or 1
};

class TipController {
 public:
  explicit TipController(TipHooks hooks) : h_(std::move(hooks)) {}
  // Form_Load without the icon: false when tips are off (the window closes at once).
  bool Form_Load(const std::string& appFolder);
  // Reads the tips file, one tip a line (empty lines too), then shows the next tip; false
  // when there is no such file.
  bool LoadTips(const std::string& sFile);
  void cmdNextTip_Click() { DoNextTip(); }
  // The check box's new value: 1 ticked, 0 not.
  void chkLoadTipsAtStartup_Click(int value);

  const std::vector<std::string>& TipList() const { return tips_; }
  int CurrentTip() const { return current_; }

 private:
  void DoNextTip();
  void DisplayCurrentTip();
  TipHooks h_;
  std::vector<std::string> tips_;
  int current_ = 0;
};

}  // namespace vantaro::shell
