#pragma once
// The data window: one small tool window for the whole program, owned by the frame, listing
// 28 values of the bar under the mouse. Captions and the middle dots live in the persistent
// image of DWBackGround; values are written straight to the screen in opaque text, so a
// repaint shows the captions alone. DataWindowFeed is the chart's side: the 10 ms debounce.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/broker/data_window_text.h"
#include "engine/broker/tool_window_host.h"
#include "platform/timer.h"

namespace vantaro {

class Form;
class PictureBox;

inline constexpr const char* kDataWindowCaption = "Data";
inline constexpr double kDataWindowWidth = 2400;   // twips
inline constexpr double kDataWindowHeight = 5850;  // twips
inline constexpr double kDataWindowFontSize = 7.8;
// Written after each value, painting over the rest of a longer previous one.
inline constexpr int kDataWindowTrailingBlanks = 30;

class DataWindow {
 public:
  // The window, created (loaded, hidden) at its first use; an unloaded window loads again.
  static DataWindow& Get();
  // The window while loaded, else null.
  static DataWindow* IfLoaded();

  ~DataWindow();
  DataWindow(const DataWindow&) = delete;
  DataWindow& operator=(const DataWindow&) = delete;

  Form& form() { return *form_; }
  PictureBox& DWBackGround() { return *box_; }

  // Chart.Sys_ZQ_InitDataWindow: placed from "DataWindowXpos"/"DataWindowYpos", 2400 by
  // 5850 twips, shown owned by the frame; captions and dots drawn into the persistent image.
  // It traps nothing (the frame's button 3 does). DataWindowOpen is the frame's to set.
  void Sys_ZQ_InitDataWindow();
  // Chart.Sys_ZQ_UpdateDataWindow: the values of bar x (0 repaints: captions only). An
  // error is reported as "Chart: Sys_ZQ_UpdateDataWindow"; the rows after it stay as they were.
  void Sys_ZQ_UpdateDataWindow(const DataWindowInput& in, int32_t x, float y);
  // Writes formed values (rows from the top); blank values repaint the box.
  void WriteValues(const DataWindowValues& values);

  // Where a value starts and where the dot stands, in the box's units (twips).
  double ValueX() const;
  double DotX() const;

  double Left() const;
  double Top() const;
  double Width() const;
  double Height() const;
  bool Visible() const;
  void Close();

  static void Destroy();

 private:
  DataWindow();
  void Form_Load();
  void Form_Unload();

  std::unique_ptr<Form> form_;
  PictureBox* box_ = nullptr;
  bool loaded_ = false;
  bool unloading_ = false;
};

// The chart's side of the data window: DataWindowBar, DataWindowValue and the one-shot
// TimerData. A chart holds one and forwards Launch_UpdateDataWindow and TimerData_Timer.
class DataWindowFeed {
 public:
  explicit DataWindowFeed(ToolWindowChart& chart);
  // Every call restarts the 10 ms timer with the newest bar and value.
  void Launch_UpdateDataWindow(int32_t x, float y);
  // Writes the values of DataWindowBar into the window (nothing while the chart is
  // minimised: the timer stays armed, or when no data window is loaded).
  void TimerData_Timer();
  // Chart.Launch_InitDataWindow.
  void Launch_InitDataWindow();

  Timer& TimerData() { return timer_; }
  int32_t DataWindowBar() const { return bar_; }
  float DataWindowValue() const { return value_; }
  static constexpr int kIntervalMs = 10;

 private:
  ToolWindowChart& chart_;
  Timer timer_{"TimerData", 0, false};
  int32_t bar_ = 0;
  float value_ = 0;
};

}  // namespace vantaro
