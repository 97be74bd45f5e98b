#pragma once
// The broker-instructions window: one tool window for the whole program, owned by the frame,
// showing one bar's instructions as formatted rich text. The text lives in a RichDocument
// (the broker text's fixed format: the RTF of the clipboard and of brokertext.rtf); the
// rich-text box BrokerText shows it, positions counting a line break as two characters in
// both. BrokerWindowFeed is the chart's side: the debounced update and the immediate build.
#include <cstdint>
#include <memory>
#include <string>

#include "common/rtf.h"
#include "engine/broker/broker_format.h"
#include "engine/broker/broker_text.h"
#include "engine/broker/tool_window_host.h"
#include "platform/timer.h"

namespace vantaro {

class Form;
class MenuItem;
class RichTextBox;

inline constexpr const char* kBrokerWindowCaption = "Suggested Broker Instructions";
inline constexpr double kBrokerWindowDefaultWidth = 8000;   // twips
inline constexpr double kBrokerWindowDefaultHeight = 3000;  // twips

class BrokerWindow {
 public:
  // The window, created (loaded, hidden) at its first use; an unloaded window loads again.
  static BrokerWindow& Get();
  // The window while loaded, else null (what Globals.CloseBrokerWindow reads).
  static BrokerWindow* IfLoaded();

  ~BrokerWindow();
  BrokerWindow(const BrokerWindow&) = delete;
  BrokerWindow& operator=(const BrokerWindow&) = delete;

  Form& form() { return *form_; }
  RichTextBox& BrokerText() { return *text_; }
  // What the box shows, with its formatting.
  const RichDocument& Document() const { return doc_; }
  MenuItem& MnuColor() { return *mnuColor_; }
  MenuItem& MnuPopUp() { return *mnuPopUp_; }
  // The check mark of "&Use Color".
  bool UseColor() const;

  // ---- public procedures, in the order of the window's interface ----
  // Places MesStr and formats it (heading, bullets, grey brackets, bold prices, phrases).
  // An error ends the formatting silently, keeping what was done.
  void sys_ZQ_PlaceFormatBrokerWindowText(const std::string& mesStr, int32_t longEntryColor, int32_t longExitColor,
                                          int32_t shortEntryColor, int32_t shortExitColor);
  // Colours every occurrence of searchString from the 1-based position progLimit on;
  // mesStr must be the box's text.
  void ColorBrokerText(int32_t progLimit, const std::string& mesStr, const std::string& searchString,
                       int32_t color);
  // Clipboard: the whole text as RTF and as plain text.
  void MnuClipboard_Click();
  // The font dialog preset with the box's font; saves "BrokerText.Font.Name"/".Size".
  void MnuFont_Click();
  // Prints the whole text on the current printer.
  void mnuPrintRTF_Click();

  // ---- what the chart and the combined instructions use ----
  // One build of the chart: the caption names the security; built text is placed and
  // formatted, a failed build empties the box (no earlier orders under the new caption).
  void ShowInstructions(const BrokerInstructions& instructions);
  // Chart.Launch_InitBrokerWindow: placed from the settings, shown owned by the frame,
  // BrokerWindowOpen set.
  void Launch_InitBrokerWindow();
  // The plain text (line breaks CR LF); setting it clears every format.
  std::string Text() const { return doc_.Text(); }
  void SetText(const std::string& text);
  // The whole content as RTF to a file (replaced atomically), and back; error 75 when the
  // file cannot be written or read, 53 when it is missing.
  void SaveFile(const std::string& path) const;
  void LoadFile(const std::string& path);
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  bool Visible() const;
  void SetVisible(bool on);
  void SetFocus();
  // Geometry in twips, and closing (for Globals.CloseBrokerWindow).
  double Left() const;
  double Top() const;
  double Width() const;
  double Height() const;
  void Close();

  // The step the print command is at ("Broker Select", "Init Printer", ...).
  const std::string& PrintStep() const { return printStep_; }

  // Destroys the window (DestroyToolWindows).
  static void Destroy();

 private:
  BrokerWindow();
  void BuildControls();
  void Form_Load();
  void Form_Resize();
  void Form_Unload();
  void MnuColor_Click();
  void BrokerText_MouseDown(int button);
  // Shows the document in the box with every paragraph and run format.
  void Render();
  void TypeDocument();
  // What the user typed into the box becomes the document, which copy, save and print use.
  void BrokerText_Change();
  void SetPrintStep(const std::string& step);

  std::unique_ptr<Form> form_;
  RichTextBox* text_ = nullptr;
  MenuItem* mnuPopUp_ = nullptr;
  MenuItem* mnuColor_ = nullptr;
  RichDocument doc_;
  std::string printStep_;
  bool loaded_ = false;
  bool unloading_ = false;
  bool rendering_ = false;  // the box is being filled from the document
};

// The chart's side of the broker window: LastBrokerBar, BrokerBar and the one-shot
// TimerBroker. A chart holds one and forwards Launch_UpdateBrokerWindow,
// GetCurrentBrokerWindow and TimerBroker_Timer to it.
class BrokerWindowFeed {
 public:
  explicit BrokerWindowFeed(ToolWindowChart& chart);
  // Only a change of bar restarts the 333 ms timer; the first call with bar 0 does nothing.
  void Launch_UpdateBrokerWindow(int32_t x);
  // Builds BrokerBar's instructions into the window (nothing while the chart is minimised:
  // the timer stays armed), then gives BrokerText the focus when the window is open.
  void TimerBroker_Timer();
  // Builds the last bar's instructions at once; the box's plain text, "" after an error.
  std::string GetCurrentBrokerWindow();

  Timer& TimerBroker() { return timer_; }
  int32_t BrokerBar() const { return brokerBar_; }
  int32_t LastBrokerBar() const { return lastBrokerBar_; }
  static constexpr int kIntervalMs = 333;

 private:
  ToolWindowChart& chart_;
  Timer timer_{"TimerBroker", 0, false};
  int32_t brokerBar_ = 0;
  int32_t lastBrokerBar_ = 0;
};

}  // namespace vantaro
