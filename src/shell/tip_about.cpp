#include "shell/tip_about.h"

#include "common/files.h"
#include "common/services.h"
#include "platform/process.h"
#include "platform/raster_surface.h"
#include "platform/timer.h"
#include "shell/core/about_box.h"
#include "shell/main_frame.h"

namespace vantaro::shell {

namespace {
constexpr double kTipWidth = 5412, kTipHeight = 3288;
constexpr OleColor kWhite = 0xFFFFFF;

// The system-information programs started: collected when they end, so none is left behind
// as a finished process the program never waited for.
std::vector<int>& StartedPrograms() {
  static std::vector<int> pids;
  return pids;
}
std::unique_ptr<Timer>& Reaper() {
  static std::unique_ptr<Timer> timer;
  return timer;
}
void WatchStarted(int pid) {
  StartedPrograms().push_back(pid);
  if (!Reaper()) {
    Reaper() = std::make_unique<Timer>("TimerSysInfo", 2000, false);
    Reaper()->onTimer = [] {
      auto& pids = StartedPrograms();
      std::erase_if(pids, [](int p) { return ProcessFinished(p); });
      if (pids.empty()) Reaper()->SetEnabled(false);
    };
  }
  Reaper()->SetEnabled(true);
}

void TakeFrameIcon(Form& f) {
  if (const auto icon = FindNoCase(AppPath(), "VQ.ico")) {
    try {
      f.SetIcon(*icon);
    } catch (...) {
    }
  }
}
}  // namespace

TipWindow::TipWindow() {
  form_.SetBorderStyle(3);
  form_.SetCaption(kTipCaption);
  form_.Move((ScreenWidth() - kTipWidth) / 2, (ScreenHeight() - kTipHeight) / 2, kTipWidth, kTipHeight);
  picture_ = &form_.Add<PictureBox>(nullptr, "Picture1");
  picture_->SetBorderStyle(1);
  picture_->SetAutoRedraw(true);
  picture_->SetBackColor(kWhite);
  // The panel takes the room down to the check box: the notice of a missing tips file runs to
  // eight lines in the fonts that stand in for the Windows ones.
  picture_->Move(120, 120, 3900, 2580);
  auto& heading = form_.Add<Label>(picture_, "Label1");
  heading.SetCaption("Did you know...");
  heading.SetBackColor(kWhite);
  heading.SetFont("MS Sans Serif", 12, true);
  heading.Move(660, 150, 3000, 360);
  tipText_ = &form_.Add<Label>(picture_, "lblTipText");
  tipText_->SetBackColor(kWhite);
  tipText_->SetWordWrap(true);
  tipText_->SetAlignment(0);  // a short tip stands under the heading, not in the middle of the panel
  tipText_->SetFont("MS Sans Serif", 9);
  tipText_->Move(660, 570, 3150, 1920);
  check_ = &form_.Add<CheckBox>(nullptr, "chkLoadTipsAtStartup");
  check_->SetCaption("&Show Tips at Startup");
  check_->Move(120, 2820, 3000, 315);
  ok_ = &form_.Add<CommandButton>(nullptr, "cmdOK");
  ok_->SetCaption("&OK");
  ok_->SetDefault(true);
  ok_->SetCancel(true);
  ok_->Move(4140, 120, 1095, 375);
  next_ = &form_.Add<CommandButton>(nullptr, "cmdNextTip");
  next_->SetCaption("&Next Tip");
  next_->Move(4140, 600, 1095, 375);
  DrawBulb();

  TipHooks h;
  h.setTipText = [this](const std::string& t) { tipText_->SetCaption(t); };
  h.setCheck = [this](int v) { check_->SetValue(v); };
  controller_ = std::make_unique<TipController>(std::move(h));
  ok_->onClick = [this] { form_.Unload(); };
  next_->onClick = [this] { controller_->cmdNextTip_Click(); };
  check_->onClick = [this] {
    // Ticking the box while loading is no choice of the user's.
    if (!loading_) controller_->chkLoadTipsAtStartup_Click(check_->Value() == 1 ? 1 : 0);
  };
}

void TipWindow::DrawBulb() {
  // The built-in picture: a light bulb at the left of the white panel.
  PictureBox& p = *picture_;
  p.SetFillStyle(vbFSSolid);
  p.SetFillColor(RGB(255, 230, 90));
  p.Circle(330, 420, 180, RGB(160, 120, 0));
  p.Line(250, 600, 410, 760, RGB(128, 128, 128), LineKind::BoxFill);
  p.Line(270, 780, 390, 830, RGB(90, 90, 90), LineKind::BoxFill);
}

bool TipWindow::Form_Load() {
  TakeFrameIcon(form_);
  loading_ = true;
  const bool shown = controller_->Form_Load(AppPath());
  loading_ = false;
  return shown;
}

void ShowTipWindow() {
  TipWindow tip;
  if (!tip.Form_Load()) return;
  tip.form().Show(true);
}

AboutBox::AboutBox() {
  form_.SetBorderStyle(3);
  back_ = &form_.Add<PictureBox>(nullptr, "picBack");
  back_->SetBorderStyle(0);
  back_->SetBackColor(kWhite);
  back_->Move(0, 0, kAboutWidth, kAboutHeight);
  image_ = &form_.Add<ImageBox>(nullptr, "Image1");
  image_->SetStretch(true);
  image_->Move(0, 0, kAboutWidth, kAboutHeight);
  title_ = &form_.Add<Label>(nullptr, "lblTitle");
  title_->SetBackStyle(0);
  title_->SetFont("Arial", 16.2, true);
  // The theme picture is dark at the top left: light name and version read on it.
  title_->SetForeColor(kWhite);
  title_->Move(240, 240, 6500, 480);
  version_ = &form_.Add<Label>(nullptr, "lblVersion");
  version_->SetBackStyle(0);
  version_->SetFont("MS Sans Serif", 9, true);
  version_->SetForeColor(kWhite);
  version_->Move(240, 780, 6500, 300);
  credits_ = &form_.Add<Label>(nullptr, "lblDescription");
  // The credits sit on white so that the picture's lines do not run through them.
  credits_->SetBackStyle(1);
  credits_->SetBackColor(kWhite);
  credits_->SetWordWrap(true);
  credits_->SetFont("MS Sans Serif", 8.25);
  credits_->Move(240, 1200, 5760, 2700);
  ok_ = &form_.Add<CommandButton>(nullptr, "cmdOK");
  ok_->SetCaption("&OK");
  ok_->SetDefault(true);
  ok_->SetCancel(true);
  ok_->Move(5520, 4080, 1260, 375);
  sysInfo_ = &form_.Add<CommandButton>(nullptr, "cmdSysInfo");
  sysInfo_->SetCaption("&System Info...");
  sysInfo_->Move(4140, 4080, 1260, 375);
  ok_->onClick = [this] { form_.Unload(); };
  sysInfo_->onClick = [this] {
    SystemInfoHooks h;
    h.start = [](const std::string& program, const std::vector<std::string>& args) {
      const auto pid = StartProcess(program, args);
      if (pid) WatchStarted(*pid);
      return pid.has_value();
    };
    StartSystemInfo(h);
    // Back in the box, Enter is OK again, not a second "System Info...".
    try {
      ok_->SetFocus();
    } catch (...) {
    }
  };
}

void AboutBox::Form_Load() {
  double fl = (ScreenWidth() - kAboutWidth) / 2 + kAboutWidth / 2, ft = (ScreenHeight() - kAboutHeight) / 2 + kAboutHeight / 2;
  double fw = 0, fh = 0;
  if (MainFrame* m = MainFrame::IfLoaded()) {
    Form& f = m->form();
    fl = f.Left(), ft = f.Top(), fw = f.Width(), fh = f.Height();
  }
  const AboutPlace p = CentreOnFrame(fl, ft, fw, fh);
  form_.Move(p.left, p.top, kAboutWidth, kAboutHeight);
  form_.SetCaption(AboutCaption());
  credits_->SetCaption(AboutCredits());
  version_->SetCaption(AboutVersion());
  title_->SetCaption(AboutTitle());
  if (const auto theme = FindNoCase(AppPath(), "VQTheme.gif")) {
    theme_ = LoadPicture(*theme);
    image_->SetPicture(theme_);
  }
}

void ReleaseSystemInfoWatch() { Reaper().reset(); }

void ShowAboutBox() {
  AboutBox box;
  box.Form_Load();
  box.form().Show(true);
}

}  // namespace vantaro::shell
