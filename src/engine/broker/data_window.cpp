#include "engine/broker/data_window.h"

#include "common/services.h"
#include "common/vb_error.h"
#include "platform/controls.h"
#include "platform/window.h"

namespace vantaro {

namespace {

constexpr const char* kMiddleDot = "\xC2\xB7";

// Never destroyed at exit: windows must not be taken down after the toolkit (Destroy()).
std::unique_ptr<DataWindow>& Slot() {
  static auto* window = new std::unique_ptr<DataWindow>();
  return *window;
}

}  // namespace

DataWindow& DataWindow::Get() {
  auto& w = Slot();
  if (!w) w.reset(new DataWindow());
  else if (!w->loaded_) w->Form_Load();
  return *w;
}

DataWindow* DataWindow::IfLoaded() {
  auto& w = Slot();
  return w && w->loaded_ ? w.get() : nullptr;
}

void DataWindow::Destroy() { Slot().reset(); }

DataWindow::DataWindow() {
  form_ = std::make_unique<Form>("DataWindow");
  form_->SetBorderStyle(4);  // fixed tool window: no minimise or maximise, not in the task bar
  box_ = &form_->Add<PictureBox>(nullptr, "DWBackGround");
  box_->SetBackColor(vbWindowBackground);
  box_->SetForeColor(vbWindowText);
  box_->SetFontName("MS Sans Serif");
  box_->SetFontSize(kDataWindowFontSize);
  // Opaque text: each cell is filled with the back colour, so blanks erase what was there.
  box_->SetFontTransparent(false);
  form_->onUnload = [this](int&) { Form_Unload(); };
  Form_Load();
}

DataWindow::~DataWindow() {
  loaded_ = false;
  if (form_) form_->onUnload = nullptr;
}

void DataWindow::Form_Load() {
  form_->SetCaption(kDataWindowCaption);
  if (const auto& icon = ToolWindowEnv().iconPath; !icon.empty()) form_->SetIcon(icon);
  loaded_ = true;
}

void DataWindow::Form_Unload() {
  if (unloading_) return;
  unloading_ = true;
  PressOwnToolButton(DataWindowOpenFlag(), 3);
  unloading_ = false;
  loaded_ = false;
}

double DataWindow::DotX() const { return box_->ScaleWidth() / 2 - box_->TextWidth("-") / 2; }
double DataWindow::ValueX() const { return box_->ScaleWidth() / 2 + box_->TextWidth("  "); }

void DataWindow::Sys_ZQ_InitDataWindow() {
  box_->SetAutoRedraw(true);
  // With no place of its own (or one off the screen) the window stands in the frame's
  // corner below its menu and tool bars, not over them at the screen's origin.
  Form* frame = ToolWindowEnv().frame ? ToolWindowEnv().frame() : nullptr;
  const double cornerLeft = frame ? frame->InnerScreenLeft() : 0, cornerTop = frame ? frame->InnerScreenTop() : 0;
  const double left = SavedPlace("DataWindowXpos", cornerLeft, ScreenWidth(), cornerLeft);
  const double top = SavedPlace("DataWindowYpos", cornerTop, ScreenHeight(), cornerTop);
  form_->SetWindowState(vbNormal);
  form_->Move(left, top, kDataWindowWidth, kDataWindowHeight);
  form_->SetOwner(frame);
  form_->Show(false);
  box_->Move(0, 0, form_->ScaleWidth(), form_->ScaleHeight());
  // A window opened again starts from empty captions, as a newly loaded one.
  box_->Cls();
  box_->SetCurrentY(0);
  for (int row = 0; row < kDataWindowRows; ++row) {
    box_->SetCurrentX(DotX());
    box_->Print(kMiddleDot);
  }
  box_->SetCurrentX(0);
  box_->SetCurrentY(0);
  for (const char* caption : kDataWindowCaptions) box_->Print(caption);
  box_->SetAutoRedraw(false);
}

void DataWindow::WriteValues(const DataWindowValues& values) {
  box_->SetCurrentY(0);
  if (values.blank) {
    box_->Refresh();
    return;
  }
  const std::string blanks(kDataWindowTrailingBlanks, ' ');
  for (int row = 0; row < values.rows && row < kDataWindowRows; ++row) {
    box_->SetCurrentX(ValueX());
    box_->Print(values.text[static_cast<size_t>(row)] + blanks);
  }
}

void DataWindow::Sys_ZQ_UpdateDataWindow(const DataWindowInput& in, int32_t x, float y) {
  int number = 0;
  std::string description;
  try {
    const DataWindowValues values = DataWindowValueTexts(in, x, y);
    WriteValues(values);
    number = values.errorNumber;
  } catch (const VbError& e) {
    number = e.number();
    description = e.description();
  } catch (const std::exception& e) {
    number = kErrInvalidCall;
    description = e.what();
  }
  if (number != 0) ReportUnexpectedError(kDataWindowErrorWhere, number, description);
}

double DataWindow::Left() const { return form_->Left(); }
double DataWindow::Top() const { return form_->Top(); }
double DataWindow::Width() const { return form_->Width(); }
double DataWindow::Height() const { return form_->Height(); }
bool DataWindow::Visible() const { return form_->Visible(); }

void DataWindow::Close() {
  if (!loaded_) return;
  form_->Unload(vbFormCode);
  loaded_ = false;
}

// ---- the chart's side ----

DataWindowFeed::DataWindowFeed(ToolWindowChart& chart) : chart_(chart) {
  timer_.onTimer = [this] { TimerData_Timer(); };
}

void DataWindowFeed::Launch_UpdateDataWindow(int32_t x, float y) {
  bar_ = x;
  value_ = y;
  timer_.SetEnabled(false);
  timer_.SetInterval(kIntervalMs);
  timer_.SetEnabled(true);
}

void DataWindowFeed::TimerData_Timer() {
  if (chart_.IsMinimised()) return;
  timer_.SetEnabled(false);
  if (DataWindow* w = DataWindow::IfLoaded()) w->Sys_ZQ_UpdateDataWindow(chart_.DataWindowInputs(), bar_, value_);
}

void DataWindowFeed::Launch_InitDataWindow() { DataWindow::Get().Sys_ZQ_InitDataWindow(); }

}  // namespace vantaro
