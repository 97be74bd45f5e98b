#pragma once
// The start-up run by the splash window: its load steps, the two timer ticks, the click
// and key that close it early, and its unload (TeleChart 4 object, tip window). The window
// side is a set of hooks, so the order can be tested without a display.
#include <functional>
#include <string>

namespace vantaro::shell {

inline constexpr const char* kSecondInstanceSplashText =
    "Another instance of this software is executing on this computer. Only one instance may execute at a time.";
inline constexpr const char* kFloppyText = "This software cannot be booted off a floppy disk (A: or B:)";
inline constexpr const char* kFatalErrorTitle = "Fatal Error";
inline constexpr int kSplashFirstInterval = 1000;
inline constexpr int kSplashSecondInterval = 5000;
// The marker in the program's folder that the first start after installation wipes the
// settings: the shipped file holds "1"; the program writes "0" after the wipe.
inline constexpr const char* kFirstStartMarker = "VQInstall.txt";

// Step 8 of the load: on the first start after installation deletes the settings sections
// of the factory reset and records that the first start happened. True when it wiped.
bool FirstStartWipe(const std::string& appFolder);

struct SplashHooks {
  std::function<bool()> otherInstanceRunning;
  std::function<std::string()> appFolder;
  std::function<void(const std::string& path)> loadPicture;  // VQTheme.gif, when it exists
  std::function<void(int ms)> setTimerInterval;
  std::function<void(bool on)> enableTimer;
  std::function<void()> showFrame;    // shows Main, loading it at the first call
  std::function<void()> focusSplash;
  std::function<void()> focusFrame;
  std::function<void()> hideSplash;
  std::function<void()> closeSplash;  // unloads the splash window (runs Form_Unload)
  // Mouse pointer of the splash window and the frame (11 hourglass, 0 default); the screen's.
  std::function<void(int pointer)> setPointers;
  std::function<void(int pointer)> setScreenPointer;
};

class SplashController {
 public:
  explicit SplashController(SplashHooks hooks) : h_(std::move(hooks)) {}
  // Steps 1 to 3 and 5 to 8 (the label layout is the window's); errors go to the caller,
  // which reports "Splash Screen: Form_Load" and ends the program.
  void Form_Load();
  void Timer1_Timer();
  void Image1_Click();
  void Form_KeyPress(int keyAscii);
  void Form_Unload();

  bool FrameShown() const { return frameShown_; }
  bool PictureClicked() const { return pictureClicked_; }
  bool Closed() const { return closed_; }

 private:
  void Close();
  SplashHooks h_;
  bool frameShown_ = false;
  bool pictureClicked_ = false;
  bool closed_ = false;
};

}  // namespace vantaro::shell
