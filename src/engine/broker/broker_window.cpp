/*
 * Keeps one formatted text in doc_ and mirrors it in the window's rich-text box. Procedures that
 * change the text work on doc_ first and then call Render, which refills the box; typing travels
 * the other way through BrokerText_Change, and rendering_ stops a refill from being read back as
 * typing. Copy and save use doc_, while printing goes through the box. The single window lives in
 * Slot: Get creates or reloads it, Form_Unload keeps the object but marks it unloaded, and Destroy
 * removes it. BrokerWindowFeed waits for the requested bar to settle, then hands that bar's
 * instructions to ShowInstructions.
 */
#include "engine/broker/broker_window.h"

#include <cstdio>

#include "common/files.h"
#include "common/services.h"
#include "common/settings.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "platform/dialogs.h"
#include "platform/more_controls.h"
#include "platform/printer.h"
#include "platform/system.h"
#include "platform/window.h"

namespace vantaro {

namespace {

// The first `length` positions of a document, with their formats.
RichDocument FirstPositions(const RichDocument& d, int32_t length) {
  // A line break costs two positions, as in the box. With paragraphs AB and CD and a length of 5,
  // AB leaves 3, the break leaves 1, and only C still fits.
  RichDocument out(d.FontName(), d.FontSize());
  int32_t left = length;
  bool first = true;
  RichCharFormat mark;
  for (const RichParagraph& p : d.Paragraphs()) {
    if (!first) {
      // A break is taken whole or not at all, so the copy never ends inside a CR LF pair.
      if (left < 2) break;
      out.Append(kLineBreak, mark);
      left -= 2;
    }
    first = false;
    out.SetLastParagraphFormat(p.format);
    for (const RichRun& r : p.runs) {
      if (left <= 0) break;
      const std::string part = r.text.substr(0, static_cast<size_t>(left));
      out.Append(part, r.format);
      left -= static_cast<int32_t>(part.size());
    }
    mark = p.mark;
  }
  return out;
}

constexpr const char* kSection = "CHTProperties";
constexpr const char* kFontNameKey = "BrokerText.Font.Name";
constexpr const char* kFontSizeKey = "BrokerText.Font.Size";
constexpr const char* kUseColorKey = "BrokerTextUseColor";
constexpr const char* kDefaultFont = "MS Sans Serif";
constexpr double kDefaultFontSize = 8;
// A print whose step fails again after its report is abandoned.
constexpr int kPrintReports = 2;

// Never destroyed at exit: windows must not be taken down after the toolkit (Destroy()).
std::unique_ptr<BrokerWindow>& Slot() {
  static auto* window = new std::unique_ptr<BrokerWindow>();
  return *window;
}

// A single-precision number as settings text ("8", "10.5", "7.8").
std::string SingleText(double v) {
  char buf[40];
  // Going through float and seven digits drops conversion noise: 7.8 held as 7.800000190734863 is
  // written as 7.8.
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(static_cast<float>(v)));
  return buf;
}

// Truth values as the settings hold them; anything unreadable keeps the default.
bool SavedFlag(const std::string& text, bool deflt) {
  const std::string t = Trim(text);
  if (IEquals(t, "True")) return true;
  if (IEquals(t, "False")) return false;
  // Numbers count too, zero being false: -1 gives true and 0 gives false. A text that is neither,
  // or that CDbl refuses, ends at deflt.
  if (!t.empty() && IsNumeric(t)) {
    try {
      return CDbl(t) != 0;
    } catch (...) {
    }
  }
  return deflt;
}

bool UsableFontSize(double size) { return size >= 1 && size <= 1638; }

}  // namespace

// ---- the window ----

BrokerWindow& BrokerWindow::Get() {
  auto& w = Slot();
  if (!w) w.reset(new BrokerWindow());
  else if (!w->loaded_) w->Form_Load();
  return *w;
}

BrokerWindow* BrokerWindow::IfLoaded() {
  auto& w = Slot();
  return w && w->loaded_ ? w.get() : nullptr;
}

void BrokerWindow::Destroy() { Slot().reset(); }

BrokerWindow::BrokerWindow() : doc_(kDefaultFont, static_cast<float>(kDefaultFontSize)) {
  form_ = std::make_unique<Form>("BrokerWindow");
  // Form_Load uses the box and the menus through plain pointers, so they must exist before it
  // runs.
  BuildControls();
  Form_Load();
}

// The handlers call into this object. They are detached because form_, the first member declared,
// is destroyed last, when doc_ and printStep_ are already gone.
BrokerWindow::~BrokerWindow() {
  loaded_ = false;
  if (form_) {
    form_->onUnload = nullptr;
    form_->onResize = nullptr;
  }
}

void BrokerWindow::BuildControls() {
  Form& f = *form_;
  f.SetBorderStyle(5);  // sizable tool window: no minimise button, not in the task bar
  text_ = &f.Add<RichTextBox>(nullptr, "BrokerText");
  text_->Move(0, 0, kBrokerWindowDefaultWidth, kBrokerWindowDefaultHeight);
  text_->onMouseDown = [this](const MouseArgs& a) { BrokerText_MouseDown(a.button); };
  // A refill by Render must not be read back, or doc_ would be replaced by a half-filled box.
  text_->onChange = [this] {
    if (!rendering_) BrokerText_Change();
  };
  f.onResize = [this] { Form_Resize(); };
  f.onUnload = [this](int&) { Form_Unload(); };

  mnuPopUp_ = &f.AddMenu("mnuPopUp", "PopUp");
  mnuPopUp_->Add("MnuClipboard", "&Save to Clipboard").onClick = [this] { MnuClipboard_Click(); };
  MenuItem& print = mnuPopUp_->Add("mnuPrintRTF", "&Print Contents");
  print.SetVisible(false);
  print.onClick = [this] { mnuPrintRTF_Click(); };
  mnuPopUp_->Add("MnuFont", "&Select Font").onClick = [this] { MnuFont_Click(); };
  mnuColor_ = &mnuPopUp_->Add("MnuColor", "&Use Color");
  mnuColor_->onClick = [this] { MnuColor_Click(); };
  MenuItem& options = f.AddMenu("MnuOptions", "&Options");
  options.Add("MnuOptionsClipboard", "Save to &Clipboard");
  options.Add("MnuOptionsCurrentDay", "&Display Current Day Only");
  options.Add("MnuOptionsFont", "&Select Font");
}

// Serves the first load and every reload, so it sets caption, font, colour choice and text afresh.
// loaded_ comes last: a load that throws does not count, and the next Get tries again.
void BrokerWindow::Form_Load() {
  Form& f = *form_;
  if (const auto& icon = ToolWindowEnv().iconPath; !icon.empty()) f.SetIcon(icon);
  f.SetCaption(kBrokerWindowCaption);
  f.FindMenu("MnuOptions")->SetVisible(false);
  mnuPopUp_->SetVisible(false);

  std::string name = Settings().GetSetting(kSection, kFontNameKey, kDefaultFont);
  double size = SavedNumber(kSection, kFontSizeKey, kDefaultFontSize);
  if (!UsableFontSize(size)) size = kDefaultFontSize;
  try {
    text_->SetFont(name, size);
  } catch (const VbError&) {
    // A saved font that is not installed any more: the window keeps the default.
    name = kDefaultFont;
    text_->SetFont(name, size);
  }
  // The document takes the name and size the box accepted, not the saved ones, so the RTF written
  // from it agrees with what is shown.
  doc_.SetFont(name, static_cast<float>(size));
  mnuColor_->SetChecked(SavedFlag(Settings().GetSetting(kSection, kUseColorKey, "True"), true));

  doc_.SetText("");
  Render();
  loaded_ = true;
}

void BrokerWindow::Form_Resize() {
  const double w = form_->Width(), h = form_->Height();
  // Below these limits the box keeps its last size, so it never gets a zero or negative one. At
  // 8000 by 3000 the box becomes 7900 by 2650.
  if (w > 200) text_->SetWidth(w - 100);
  if (h > 700) text_->SetHeight(h - 350);
}

void BrokerWindow::Form_Unload() {
  // Should pressing the tool button lead back into closing this window, the inner call returns
  // here. loaded_ is cleared only after the press, so IfLoaded still finds the window during it.
  if (unloading_) return;
  unloading_ = true;
  // Button 6 keeps the tool bar and the window in step.
  PressOwnToolButton(BrokerWindowOpenFlag(), 6);
  unloading_ = false;
  loaded_ = false;
}

void BrokerWindow::BrokerText_MouseDown(int button) {
  if (button == vbRightButton) form_->PopupMenu(*mnuPopUp_);
}

void BrokerWindow::MnuColor_Click() {
  // Text already placed keeps its colours; the check mark is read again when the next instructions
  // are placed.
  mnuColor_->SetChecked(!mnuColor_->Checked());
  Settings().SaveSetting(kSection, kUseColorKey, mnuColor_->Checked() ? "True" : "False");
}

bool BrokerWindow::UseColor() const { return mnuColor_->Checked(); }

void BrokerWindow::Render() {
  // The box reads the document's RTF in one pass; its reader leaves out a last paragraph
  // without text, so missing line breaks at the end are typed after it.
  struct Filling {
    bool& on;
    explicit Filling(bool& flag) : on(flag) { on = true; }
    // Clears the flag on every way out, also when a call below throws; left set, it would make the
    // window ignore typing from then on.
    ~Filling() { on = false; }
  } filling(rendering_);
  RichTextBox& box = *text_;
  box.SetTextRTF(WriteRtf(doc_));
  const std::string want = EncodeUtf8(DecodeText(doc_.Text()));
  const std::string have = box.Text();
  // Only a box text that is a true beginning of the wanted text can be completed. With A and two
  // breaks wanted but one break shown, the rest is a single CR LF, typed at the end.
  if (have != want && want.size() > have.size() && want.compare(0, have.size(), have) == 0) {
    const std::string rest = want.substr(have.size());
    bool breaksOnly = rest.size() % 2 == 0;
    for (size_t i = 0; breaksOnly && i < rest.size(); i += 2) breaksOnly = rest.compare(i, 2, kLineBreak) == 0;
    if (breaksOnly) {
      box.SetSelStart(static_cast<int>(want.size()) * 2 + 2);  // past the end: the caret goes there
      box.SetSelText(rest);
    }
  }
  // Compares afresh, since the typed breaks may have settled it; the slow way runs only if the
  // texts still differ.
  if (box.Text() != want) TypeDocument();
  box.SetSelStart(0);
  box.SetSelLength(0);
}

void BrokerWindow::BrokerText_Change() {
  RichDocument typed(doc_.FontName(), doc_.FontSize());
  std::string error;
  if (!ReadRtf(text_->TextRTF(), typed, error)) return;
  // The box's rich text may end in an empty paragraph more than its text shows.
  const std::string shown = text_->Text();
  if (typed.Text() != shown) {
    // Only a surplus at the end is cut: AB shown, but AB and a break read, gives AB. A difference
    // anywhere else leaves doc_ as it was.
    if (typed.Text().compare(0, shown.size(), shown) != 0) return;
    typed = FirstPositions(typed, static_cast<int32_t>(shown.size()));
  }
  typed.SetFont(doc_.FontName(), doc_.FontSize());  // the box keeps its own font
  doc_ = std::move(typed);
}

void BrokerWindow::TypeDocument() {
  // Run by run in each run's format; exact, but every alignment change lays the box out again.
  RichTextBox& box = *text_;
  box.SetText("");
  bool first = true;
  // No paragraph has alignment -1, so the first one sets its own; later only a change is sent. It
  // follows the line break so that it falls on the new paragraph.
  int alignment = -1;
  for (const RichParagraph& p : doc_.Paragraphs()) {
    if (!first) box.SetSelText(kLineBreak);
    first = false;
    if (const int a = p.format.centred ? 2 : 0; a != alignment) {
      box.SetSelAlignment(a);
      alignment = a;
    }
    if (p.format.bullet) box.SetBulletIndent(p.format.indent);
    box.SetSelBullet(p.format.bullet);
    for (const RichRun& r : p.runs) {
      if (r.text.empty()) continue;
      box.SetSelBold(r.format.bold);
      box.SetSelFontSize(UsableFontSize(r.format.size) ? r.format.size : doc_.FontSize());
      // Keeps the low 24 bits, the blue, green and red parts: 0x020000FF becomes 0x0000FF.
      box.SetSelColor(static_cast<OleColor>(r.format.color) & 0xFFFFFF);
      box.SetSelText(r.text);
    }
  }
}

// ---- public procedures ----

void BrokerWindow::sys_ZQ_PlaceFormatBrokerWindowText(const std::string& mesStr, int32_t longEntryColor,
                                                      int32_t longExitColor, int32_t shortEntryColor,
                                                      int32_t shortExitColor) {
  try {
    PlaceFormatBrokerWindowText(doc_, mesStr, {longEntryColor, longExitColor, shortEntryColor, shortExitColor},
                                UseColor());
  } catch (...) {
    // The formatting ends where it failed; what was done stays.
  }
  Render();
}

void BrokerWindow::ColorBrokerText(int32_t progLimit, const std::string& mesStr, const std::string& searchString,
                                   int32_t color) {
  // The qualifier is needed: inside the class the plain name finds this member, which hides the
  // free function. An error passes to the caller before Render, so the box is not refilled.
  vantaro::ColorBrokerText(doc_, progLimit, mesStr, searchString, color);
  Render();
}

void BrokerWindow::MnuClipboard_Click() {
  ClipboardClear();
  text_->SetSelStart(0);
  text_->SetSelLength(doc_.Length());
  ClipboardSetTextAndRtf(doc_.Text(), WriteRtf(doc_));
  text_->SetSelLength(0);
}

void BrokerWindow::MnuFont_Click() {
  FontChoice preset;
  preset.name = doc_.FontName();
  preset.size = doc_.FontSize();
  // Starts as the preset, so after a cancel the rest runs with the font in use and saves it again.
  FontChoice chosen = preset;
  try {
    chosen = Dialogs().ShowFont(preset);
  } catch (const VbError& e) {
    if (e.number() != kErrCancel) throw;  // a cancelled dialog answers the preset font
  }
  if (!UsableFontSize(chosen.size)) chosen.size = preset.size;
  try {
    text_->SetFont(chosen.name, chosen.size);
  } catch (const VbError&) {
    chosen = preset;  // a name the box refuses keeps the font it had
    text_->SetFont(chosen.name, chosen.size);
  }
  // By now chosen holds what the box accepted. The document needs it before Render writes the RTF,
  // and only an accepted font reaches the settings.
  doc_.SetFont(chosen.name, static_cast<float>(chosen.size));
  Render();
  Settings().SaveSetting(kSection, kFontNameKey, chosen.name);
  Settings().SaveSetting(kSection, kFontSizeKey, SingleText(chosen.size));
}

void BrokerWindow::SetPrintStep(const std::string& step) {
  printStep_ = step;
  if (const auto& set = ToolWindowEnv().setPrintStep) set(step);
}

void BrokerWindow::mnuPrintRTF_Click() {
  static const char* const kSteps[] = {"Broker Select", "Init Printer", "Broker SelPrint", "Print BI"};
  std::unique_ptr<PrinterSurface> printer;
  int reports = 0;
  // step advances only when its case ends without an exception; after a first report the same step
  // runs again. If SelPrint fails once, the printer is dropped and the retry makes a new one.
  // reports counts over all steps, so a second report ends the command even at another step.
  for (int step = 0; step < 4;) {
    SetPrintStep(kSteps[step]);
    int number = 0;
    std::string description;
    try {
      switch (step) {
        case 0:
          text_->SetSelStart(0);
          text_->SetSelLength(doc_.Length());
          break;
        case 1:
          printer = std::make_unique<PrinterSurface>(CurrentPrintJob());
          printer->Print("", false);
          break;
        case 2:
          // After a report the document was ended; printing again opens a new one.
          if (!printer) printer = std::make_unique<PrinterSurface>(CurrentPrintJob());
          text_->SelPrint(*printer);
          break;
        case 3: {
          // The file name must be read before the printer is released. A failed end also drops the
          // printer, so a retry of this step finds none and the loop finishes without a message.
          const std::string file = printer ? printer->OutputFile() : std::string();
          if (printer) printer->EndDoc();
          printer.reset();
          // Only the built-in PDF printer writes a file, and the user is told where it went.
          if (!file.empty()) TellWherePdfWent(file, "The broker instructions were printed");
          break;
        }
      }
      ++step;
      continue;
    } catch (const NoticeError& e) {
      // The PDF printer's folder cannot be written: told as it stands, and nothing to retry.
      MsgBox(e.description(), vbOKOnly | vbExclamation, e.title());
      return;
    } catch (const VbError& e) {
      number = e.number();
      description = e.description();
    } catch (const std::exception& e) {
      number = kErrInvalidCall;
      description = e.what();
    }
    if (number == kErrCancel) return;
    std::string where = "Broker: mnuPrintRTF_Click: " + printStep_;
    if (number == kErrPrinter482 || number == kErrPrinter483 || number == kErrPrinter484) {
      const PrinterInfo p = CurrentPrinter();
      const auto& colorPrinting = ToolWindowEnv().colorPrinting;
      where += std::string(kLineBreak) + "Printer Device: " + p.deviceName + kLineBreak + "Printer Driver: " +
               p.driverName + kLineBreak + "Color Option: " + (colorPrinting && colorPrinting() ? "ON" : "OFF");
    }
    ReportUnexpectedError(where, number, description);
    try {
      if (printer) printer->EndDoc();
    } catch (...) {
    }
    printer.reset();
    // A printer that keeps failing must not hold the user in a round of reports.
    if (++reports >= kPrintReports) return;
  }
}

// ---- what the chart and the combined instructions use ----

void BrokerWindow::ShowInstructions(const BrokerInstructions& instructions) {
  SetCaption(instructions.caption);
  // Built text goes through the procedure that keeps partial formatting after an error and renders
  // by itself; the other path works on doc_ directly and needs its own Render.
  if (instructions.built) {
    sys_ZQ_PlaceFormatBrokerWindowText(instructions.text, instructions.longEntryColor, instructions.longExitColor,
                                       instructions.shortEntryColor, instructions.shortExitColor);
    return;
  }
  PlaceBrokerInstructions(doc_, instructions, UseColor());
  Render();
}

void BrokerWindow::Launch_InitBrokerWindow() {
  Form* frame = ToolWindowEnv().frame ? ToolWindowEnv().frame() : nullptr;
  // The proposed place lies a quarter of the frame's size inside it: left 0 and width 23700
  // propose 5925. Without a frame the proposal is 0, 0.
  const double fl = frame ? frame->Left() : 0, ft = frame ? frame->Top() : 0;
  const double fw = frame ? frame->Width() : 0, fh = frame ? frame->Height() : 0;
  const double left = SavedPlace("BrokerWindowXpos", fl + fw / 4, ScreenWidth(), 0);
  const double top = SavedPlace("BrokerWindowYpos", ft + fh / 4, ScreenHeight(), 0);
  form_->SetWindowState(vbNormal);
  double width = SavedNumber("MainProperties", "BrokerWindowWidth", kBrokerWindowDefaultWidth);
  double height = SavedNumber("MainProperties", "BrokerWindowHeight", kBrokerWindowDefaultHeight);
  // A size that no window can have would keep the window from opening ever again.
  if (!(width > 0 && width < kFarTwips)) width = kBrokerWindowDefaultWidth;
  if (!(height > 0 && height < kFarTwips)) height = kBrokerWindowDefaultHeight;
  form_->Move(left, top, width, height);
  form_->SetOwner(frame);
  form_->Show(false);
  text_->SetHeight(form_->ScaleHeight());
  SetBrokerWindowOpenFlag(true);
}

void BrokerWindow::SetText(const std::string& text) {
  doc_.SetText(text);
  Render();
}

void BrokerWindow::SaveFile(const std::string& path) const {
  std::string error;
  if (!WriteRtfFile(path, doc_, error)) RaiseError(kErrPathFileAccess, error);
}

void BrokerWindow::LoadFile(const std::string& path) {
  if (!FileExists(path)) RaiseError(kErrFileNotFound);
  // Read into a separate document, so a file that cannot be read leaves the shown text alone.
  RichDocument loaded(doc_.FontName(), doc_.FontSize());
  std::string error;
  if (!ReadRtfFile(path, loaded, error)) RaiseError(kErrPathFileAccess, error);
  // The box keeps its own font; the loaded text keeps its formats.
  const std::string name = doc_.FontName();
  const float size = doc_.FontSize();
  // The font is copied out first because this move replaces it along with the text.
  doc_ = std::move(loaded);
  doc_.SetFont(name, size);
  Render();
}

std::string BrokerWindow::Caption() const { return form_->Caption(); }
void BrokerWindow::SetCaption(const std::string& caption) { form_->SetCaption(caption); }
bool BrokerWindow::Visible() const { return form_->Visible(); }
void BrokerWindow::SetVisible(bool on) {
  if (on) form_->Show(false);
  else form_->Hide();
}
void BrokerWindow::SetFocus() { form_->SetFocus(); }
double BrokerWindow::Left() const { return form_->Left(); }
double BrokerWindow::Top() const { return form_->Top(); }
double BrokerWindow::Width() const { return form_->Width(); }
double BrokerWindow::Height() const { return form_->Height(); }

void BrokerWindow::Close() {
  // Unloading runs Form_Unload, which clears loaded_. It is cleared below as well, because
  // Form_Unload returns early when an unload is already under way.
  if (!loaded_) return;
  form_->Unload(vbFormCode);
  loaded_ = false;
}

// ---- the chart's side ----

BrokerWindowFeed::BrokerWindowFeed(ToolWindowChart& chart) : chart_(chart) {
  // The handler holds this, so the feed must stay in place while the timer lives, and the chart
  // must outlive the feed. The timer is stopped before a build starts, so a failed build is not
  // repeated by the next tick.
  timer_.onTimer = [this] {
    try {
      TimerBroker_Timer();
    } catch (...) {
      // A build that fails ends silently.
    }
  };
}

void BrokerWindowFeed::Launch_UpdateBrokerWindow(int32_t x) {
  // The same bar again leaves a running wait alone. Another bar begins the wait anew: bars 10, 11
  // and 12 requested within 333 ms lead to one build, for bar 12.
  if (x == lastBrokerBar_) return;
  lastBrokerBar_ = x;
  brokerBar_ = x;
  timer_.SetEnabled(false);
  timer_.SetInterval(kIntervalMs);
  timer_.SetEnabled(true);
}

void BrokerWindowFeed::TimerBroker_Timer() {
  // Must come before the timer is stopped: each tick returns here until the chart is restored, and
  // then the waiting build runs.
  if (chart_.IsMinimised()) return;
  timer_.SetEnabled(false);
  BrokerWindow& w = BrokerWindow::Get();
  w.ShowInstructions(BuildBrokerInstructions(chart_.BrokerInputs(), brokerBar_));
  try {
    if (w.Visible() && BrokerWindowOpenFlag()) w.BrokerText().SetFocus();
  } catch (...) {
  }
}

std::string BrokerWindowFeed::GetCurrentBrokerWindow() {
  try {
    brokerBar_ = chart_.BarCount();
    // Called directly, without the wait; on the way it also stops a timer still running for an
    // earlier request.
    TimerBroker_Timer();
    return BrokerWindow::Get().Text();
  } catch (...) {
    return "";
  }
}

}  // namespace vantaro
