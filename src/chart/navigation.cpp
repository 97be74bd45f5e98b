// The chart's bottom tool bars (scroll arrows, zoom, period and favourites buttons), their
// hover and pressed borders, the keyboard commands and the zoom sub-menu.
#include <algorithm>
#include <cmath>
#include <memory>

#include "chart/chart_window.h"
#include "chart/core/navigation.h"
#include "chart/core/trapped.h"
#include "chart/nav_engine_link.h"
#include "common/services.h"
#include "common/settings.h"
#include "common/vb.h"
#include "platform/handler_trap.h"
#include "shell/core/shell_globals.h"
#include "shell/main_frame.h"

namespace vantaro {

namespace {

constexpr const char* kArrowTips[] = {"", " Back to Beginning ", " Back Half Page ", " Back  One Bar ",
                                      " Forward One Bar ", " Forward Half Page ", " Forward To End "};
constexpr const char* kBarTips[] = {" Date Compression ", " Rescale Y-Axis ", " Zoom Reset ", " Zoom Out ",
                                    " Zoom In ", " Show Favorites Folder ", " Elliott Control Panel "};
// Buttons stand 240 twips (16 pixels) apart; sizes in pixels from the twips of the layout.
constexpr int kButtonPitch = 16, kFirstButtonLeft = 4;
// Button index at each place from the left: zoom out (3) stands first, the folder (5) sixth. Index
// 6 is missing because it is made separately.
constexpr int kRightOrder[] = {3, 4, 1, 2, 0, 5};

// A filled triangle pointing left (dir -1) or right (+1), its tip at x.
void Triangle(PictureBox& b, int tip, int mid, int half, int dir) {
  // Each step moves one pixel away from the tip and makes the vertical line one pixel longer at
  // both ends. With tip 3, mid 5, half 3 and dir -1 the columns run from x = 3 to x = 6, the last
  // one from y = 2 to the end point 9.
  for (int k = 0; k <= half; ++k) b.Line(tip - dir * k, mid - k, tip - dir * k, mid + k + 1, vbBlack);
}

void DrawArrowIcon(PictureBox& b, int index) {
  const int mid = 5;
  switch (index) {
    case 1: b.Line(2, 2, 2, 10, vbBlack); Triangle(b, 3, mid, 3, -1); break;
    case 2: Triangle(b, 2, mid, 3, -1); Triangle(b, 6, mid, 3, -1); break;
    case 3: Triangle(b, 4, mid, 3, -1); break;
    case 4: Triangle(b, 7, mid, 3, 1); break;
    case 5: Triangle(b, 5, mid, 3, 1); Triangle(b, 9, mid, 3, 1); break;
    case 6: Triangle(b, 8, mid, 3, 1); b.Line(9, 2, 9, 10, vbBlack); break;
    default: break;
  }
}

void DrawBarIcon(PictureBox& b, int index) {
  switch (index) {
    case 1:  // rescale: an up-down arrow
      b.Line(5, 2, 5, 9, vbBlack);
      b.Line(3, 4, 6, 1, vbBlack);
      b.Line(5, 1, 8, 4, vbBlack);
      b.Line(3, 7, 6, 10, vbBlack);
      b.Line(5, 10, 8, 7, vbBlack);
      break;
    case 2: b.Line(2, 2, 9, 8, vbBlack, LineKind::Box); break;  // reset: the whole frame
    case 3: b.Line(3, 5, 9, 5, vbBlack); break;                  // zoom out: minus
    case 4:
      b.Line(3, 5, 9, 5, vbBlack);
      b.Line(6, 2, 6, 9, vbBlack);
      break;
    case 5:  // a folder
      b.Line(1, 3, 9, 8, vbBlack, LineKind::Box);
      b.Line(1, 2, 4, 2, vbBlack);
      break;
    default: break;
  }
}

PictureBox& MakeButton(Form& form, PictureBox* bar, const char* name, int index, int left, int w, int h,
                       const char* tip) {
  auto& b = form.Add<PictureBox>(bar, name, index);
  b.SetScaleMode(vbPixels);
  b.SetAutoRedraw(true);
  // Centres the button in a height of 19 with whole-number division: h = 12 gives a top of 3, h =
  // 15 gives 2. A button taller than that starts at 0 instead of above the bar. DrawPaneFrame
  // centres the buttons again with the bar's real height.
  b.Move(left, std::max(0, (19 - h) / 2), w, h);
  b.SetBackColor(vbButtonFace);
  b.SetToolTipText(tip);
  return b;
}

}  // namespace

// Makes both rows of buttons and ties the mouse, key and focus events of buttons, form and panes
// to the chart's methods. The two tool bars and the panes in `inner_` must exist before it runs.
void Chart::BuildNavigation() {
  PictureBox* left = toolBarLeft_;
  PictureBox* right = toolBarRight_;
  // The arrows are numbered from 1 like their tips and icons, so slot 0 stays null and loops over
  // the arrows must start at 1.
  btArrow_.assign(7, nullptr);
  for (int i = 1; i <= 6; ++i) {
    PictureBox& b = MakeButton(form_, left, "BTArrow", i, kFirstButtonLeft + (i - 1) * kButtonPitch, 12, 12,
                               kArrowTips[i]);
    DrawArrowIcon(b, i);
    // The handlers capture the index by value, since they run long after the loop variable is
    // gone.
    b.onMouseDown = [this, i](const MouseArgs& a) {
      Use use(*this);
      BTArrow_MouseDown(i, a.button, a.shift, a.x, a.y);
    };
    b.onMouseMove = [this, i](const MouseArgs& a) {
      Use use(*this);
      BTArrow_MouseMove(i, a.button, a.shift, a.x, a.y);
    };
    b.onClick = Guarded([i](Chart& c) { c.BTArrow_Click(i); });
    btArrow_[static_cast<size_t>(i)] = &b;
  }
  btBar_.assign(7, nullptr);
  for (int k = 0; k < 6; ++k) {
    // `k` is the place in the row and `i` the button's identity: k = 4 puts button 0 at 4 + 4 * 16
    // = 68. Handlers, tips and icons all go by `i`.
    const int i = kRightOrder[k];
    const int w = i == 0 ? 15 : i == 5 ? 11 : 12;
    const int h = i == 0 ? 15 : i == 5 ? 10 : 11;
    PictureBox& b = MakeButton(form_, right, "BTBar", i, kFirstButtonLeft + k * kButtonPitch, w, h, kBarTips[i]);
    if (i == 0) {
      b.TrySetFontName("MS Sans Serif");
      b.SetFontSize(7.8);
      b.SetFontBold(true);
    }
    DrawBarIcon(b, i);
    btBar_[static_cast<size_t>(i)] = &b;
  }
  // Hidden, but it has to exist: the wiring below and ClearButtonBorder go through the indices 0
  // to 6 without a null test.
  btBar_[6] = &MakeButton(form_, right, "BTBar", 6, kFirstButtonLeft + 6 * kButtonPitch, 12, 11, kBarTips[6]);
  btBar_[6]->SetVisible(false);
  // The bar ends a little after its last shown button, the folder.
  right->SetWidth(std::floor(btBar_[5]->Left() + 1.2 * btBar_[5]->Width() + 0.5));
  for (int i = 0; i <= 6; ++i) {
    PictureBox& b = *btBar_[static_cast<size_t>(i)];
    b.onMouseDown = [this, i](const MouseArgs& a) {
      Use use(*this);
      BTBar_MouseDown(i, a.button, a.shift, a.x, a.y);
    };
    b.onMouseMove = [this, i](const MouseArgs& a) {
      Use use(*this);
      BTBar_MouseMove(i, a.button, a.shift, a.x, a.y);
    };
    b.onClick = Guarded([i](Chart& c) { c.BTBar_Click(i); });
  }

  // The window sees keys before its controls.
  form_.onKeyDown = [this](int& keyCode, int shift) {
    // Form_KeyDown takes the key code by value, so the code held by reference here goes back
    // unchanged.
    Use use(*this);
    Form_KeyDown(keyCode, shift);
  };
  form_.onMouseMove = [this](const MouseArgs& a) {
    Use use(*this);
    Form_MouseMove(a.button, a.shift, a.x, a.y);
  };
  for (int i = 0; i < static_cast<int>(inner_.size()); ++i) {
    PictureBox& pane = *inner_[static_cast<size_t>(i)];
    pane.onMouseDown = [this, i](const MouseArgs& a) {
      Use use(*this);
      InnerWindow_MouseDown(i, a.button, a.shift, a.x, a.y);
    };
    pane.onMouseMove = [this, i](const MouseArgs& a) {
      Use use(*this);
      InnerWindow_MouseMove(i, a.button, a.shift, a.x, a.y);
    };
    pane.onMouseUp = [this, i](const MouseArgs& a) {
      Use use(*this);
      InnerWindow_MouseUp(i, a.button, a.shift, a.x, a.y);
    };
    if (i == 0) {
      // The strip is also drawn outside the staged redraw (at once when scrolling): a drawing
      // into its picture takes its cross-hair off the screen.
      pane.onRecord = [this](const DrawRecord&) {
        // With AutoRedraw off the drawing goes to the screen and the cross-hair mark is kept. The
        // test for empty protects the access to the first element.
        if (inner_[0]->AutoRedraw() && !core_.IWCrossHair.empty()) core_.IWCrossHair[0][0] = 0;
      };
    }
    pane.onDblClick = Guarded([i](Chart& c) { c.InnerWindow_DblClick(i); });
    pane.onLostFocus = Guarded([i](Chart& c) { c.InnerWindow_LostFocus(i); });
  }
}

// ---- borders ----

void Chart::DrawBorderLines(PictureBox& b, OleColor topLeft, OleColor bottomRight, bool fullTop) {
  const double w = b.ScaleWidth(), h = b.ScaleHeight();
  // The size of one pixel in the control's own scale units, so that the right and bottom lines
  // fall just inside the area.
  const double px = b.PixelWidth(), py = b.PixelHeight();
  b.SetDrawWidth(1);
  b.SetDrawMode(vbCopyPen);
  b.Line(0, 0, 0, h, topLeft);
  b.Line(0, 0, fullTop ? w : w - px, 0, topLeft);
  // The bottom and right lines come last and so decide the colour of the two corners they share
  // with the left and top lines.
  b.Line(0, h - py, w, h - py, bottomRight);
  b.Line(w - px, 0, w - px, h, bottomRight);
}

// Draws the raised look, light above and dark below, and records the button as current so that
// further moves over it return early. A flag or index out of range neither draws nor records.
void Chart::DrawButtonBorder(int32_t TBFlag, int index) {
  if (TBFlag == 1 && index >= 0 && index <= 6) {
    DrawBorderLines(*btBar_[static_cast<size_t>(index)], vb3DHighlight, vbButtonShadow, false);
    CurrentBTBar = index;
  } else if (TBFlag == 2 && index >= 1 && index <= 6) {
    DrawBorderLines(*btArrow_[static_cast<size_t>(index)], vb3DHighlight, vbButtonShadow, false);
    CurrentBTArrow = index;
  }
}

// The value -2 means that no button of the row has a border, which makes repeated calls cheap.
// Otherwise the whole row is painted over in the face colour, so it does not matter which of its
// buttons carried the border.
void Chart::ClearButtonBorder() {
  if (CurrentBTBar != -2) {
    for (int i = 0; i <= 6; ++i) DrawBorderLines(*btBar_[static_cast<size_t>(i)], vbButtonFace, vbButtonFace, true);
    CurrentBTBar = -2;
  }
  if (CurrentBTArrow != -2) {
    for (int i = 1; i <= 6; ++i)
      DrawBorderLines(*btArrow_[static_cast<size_t>(i)], vbButtonFace, vbButtonFace, true);
    CurrentBTArrow = -2;
  }
}

void Chart::BTArrow_MouseMove(int index, int, int, double, double) {
  // Moves within the current button are ignored, which also keeps a pressed border from being
  // replaced by the raised one while the mouse stays on it.
  if (index == CurrentBTArrow) return;
  ClearButtonBorder();
  DrawButtonBorder(2, index);
}

void Chart::BTBar_MouseMove(int index, int, int, double, double) {
  if (index == CurrentBTBar) return;
  // Clears both rows, so a border left on an arrow also goes when the mouse passes to this bar.
  ClearButtonBorder();
  DrawButtonBorder(1, index);
}

void Chart::BTArrow_MouseDown(int index, int, int, double, double) {
  if (index < 1 || index > 6) return;
  // The raised colours swapped: dark above and light below make the button look sunken.
  DrawBorderLines(*btArrow_[static_cast<size_t>(index)], vbButtonShadow, vb3DHighlight, true);
  // The pressed border is cleared with the others.
  if (CurrentBTArrow == -2) CurrentBTArrow = index;
}

void Chart::BTBar_MouseDown(int index, int button, int, double, double) {
  // The click event brings no button number, so it is kept here for BTBar_Click, which zooms in or
  // out only for the left one.
  BTBarButton = button;
  if (index < 0 || index > 6) return;
  DrawBorderLines(*btBar_[static_cast<size_t>(index)], vbButtonShadow, vb3DHighlight, true);
  if (CurrentBTBar == -2) CurrentBTBar = index;
}

// ---- commands ----

void Chart::ApplyBarWindowAfterScroll(double start, double end) {
  // Lines drawn straight to the screen would be doubled by the strip drawn at once.
  RemoveCrossHairs();
  // Both ends of the window go into the vector before the recalculation is launched, so that it
  // does not start from a new start paired with an old end.
  core_.ppv[PPVZoomStart] = start;
  core_.ppv[PPVZoomEnd] = end;
  Launch_NewZoomSelection();
  Form_ResizeSameDateHeight();
}

// The counterpart of ApplyBarWindowAfterScroll for a changed zoom: it ends in the full Form_Resize
// instead of the variant that keeps the date height.
void Chart::ApplyZoom(double start, double end) {
  core_.ppv[PPVZoomStart] = start;
  core_.ppv[PPVZoomEnd] = end;
  Launch_NewZoomSelection();
  Form_Resize();
}

// A window minimised (before the command or while its redraw let events run) has its drawing
// area off the screen: the area takes no focus then, and the command stands all the same.
void Chart::FocusDrawingArea() {
  // A failure swallowed here stays out of the callers' catch blocks, which would report an error
  // and skip the rest of the command, including ClearButtonBorder.
  try {
    if (background_->Visible()) background_->SetFocus();
  } catch (...) {
  }
}

// Serves both the arrow buttons and the scroll keys of Form_KeyDown. An error is reported and goes
// no further, and the mouse pointer is reset on both paths.
void Chart::BTArrow_Click(int index) {
  try {
    frame_.SetMousePointer(vbHourglass);
    FocusDrawingArea();
    const double s = core_.ppv[PPVZoomStart].Number(), e = core_.ppv[PPVZoomEnd].Number();
    // An empty result means there is nothing to scroll: the vector stays as it is and no
    // recalculation starts.
    if (auto w = nav::ScrollCommand(index, s, e, core_.BarCount())) ApplyBarWindowAfterScroll(w->start, w->end);
    frame_.SetMousePointer(vbDefault);
    FocusDrawingArea();
    ClearButtonBorder();
  } catch (...) {
    frame_.SetMousePointer(vbDefault);
    ReportUnexpectedError("Chart: BTArrow_Click", CurrentError().number);
  }
}

void Chart::BTBar_Click(int index) {
  try {
    frame_.SetMousePointer(vbHourglass);
    FocusDrawingArea();
    const double s = core_.ppv[PPVZoomStart].Number(), e = core_.ppv[PPVZoomEnd].Number();
    const int32_t n = core_.BarCount();
    // A menu command has no mouse press of its own, so `menuCommand_` stands in for the left
    // button. Without it, a last press with the right button, still held in BTBarButton, would
    // make the zoom menu items do nothing.
    const bool left = BTBarButton == 1 || menuCommand_;
    switch (index) {
      case 0:
        // Beside the period button near the window's right edge, at the height of the mouse.
        if (MenuItem* m = form_.FindMenu("MnuPUTimePeriod")) form_.PopupMenu(*m, form_.Width() - 1700);
        break;
      case 1:
        // The zoom window is left as it is; only the recalculation and the layout run again.
        Launch_NewZoomSelection();
        Form_Resize();
        break;
      case 2:
        if (auto w = nav::ZoomResetCommand(s, e, n)) ApplyZoom(w->start, w->end);
        break;
      case 3:
        if (left)
          if (auto w = nav::ZoomOutCommand(s, e, n)) ApplyZoom(w->start, w->end);
        break;
      case 4:
        if (left)
          if (auto w = nav::ZoomInCommand(s, e)) ApplyZoom(w->start, w->end);
        break;
      case 5:
        PlaceNextFavoriteWindow();
        break;
      default: break;
    }
    frame_.SetMousePointer(vbDefault);
    FocusDrawingArea();
    ClearButtonBorder();
  } catch (...) {
    frame_.SetMousePointer(vbDefault);
    ReportUnexpectedError("Chart: BTBar_Click", CurrentError().number);
  }
}

void Chart::PlaceNextFavoriteWindow() {
  nav::FavoritePlaceInputs in;
  SettingsStore& st = Settings();
  // The stored sizes are handed on as text, with 2000 and 1500 when nothing is stored;
  // PlaceNextFavorite works out the place from them and from the two windows' positions.
  in.storedHeight = st.GetSetting(kChartSection, "NextFavoriteWindowHeight", "2000");
  in.storedWidth = st.GetSetting(kChartSection, "NextFavoriteWindowWidth", "1500");
  in.mainLeft = frame_.Left();
  in.mainTop = frame_.Top();
  in.chartLeft = form_.Left();
  in.chartTop = form_.Top();
  in.chartWidth = form_.Width();
  in.chartHeight = form_.Height();
  const nav::WindowPlace p = nav::PlaceNextFavorite(in);
  // With no callback set there is no window to open, and the command ends without an error.
  if (!showNextFavorite) return;
  if (YieldDepth() == 0) {
    showNextFavorite(*this, p.left, p.top, p.width, p.height);
    return;
  }
  // Asked for while a yield lets events run, the modal window would hold the drawing below it
  // half done: it opens once that lets go.
  Later([p](Chart& c) {
    // The callback is tested again because it may have been cleared by the time this runs. The
    // place was worked out at the time of the request and is captured by value.
    if (showNextFavorite) showNextFavorite(c, p.left, p.top, p.width, p.height);
  });
}

// The menu items reuse the tool bar's commands, so these numbers are BTBar indices and must follow
// the cases of BTBar_Click.
void Chart::MZoomIN_Click() { RunMenuCommand(4); }
void Chart::MnuZoomOut_Click() { RunMenuCommand(3); }
void Chart::MZoomRescale_Click() { RunMenuCommand(1); }
void Chart::MnuZoomReset_Click() { RunMenuCommand(2); }

// The flag must be set only during the call, or a later right click on a zoom button would count
// as a left one. BTBar_Click catches the errors of its command, so the reset is also reached after
// a failed one.
void Chart::RunMenuCommand(int index) {
  menuCommand_ = true;
  BTBar_Click(index);
  menuCommand_ = false;
}

// KeyDownCommand turns the key and shift state into an action, and the actions run the same
// methods as the buttons, so keys and mouse behave alike.
void Chart::Form_KeyDown(int keyCode, int shift) {
  const nav::KeyCommand k = nav::KeyDownCommand(keyCode, shift);
  switch (k.action) {
    case nav::KeyAction::Scroll: BTArrow_Click(k.scrollIndex); break;
    case nav::KeyAction::BrokerFocus:
      if (Globals::BrokerWindowOpen)
        if (Form* b = FindForm("BrokerWindow")) b->SetFocus();
      break;
    case nav::KeyAction::FavoritePrevious:
    case nav::KeyAction::FavoriteNext: {
      const std::string stored = Settings().GetSetting("File", "FavoriteListIndex", "-1");
      // The position in the favourites list lives in the settings as text, with "-1" when none is
      // stored. The new index is saved before the window is asked for, so it moves on even if no
      // window opens.
      const int32_t i = nav::NextFavoriteIndex(stored, k.action == nav::KeyAction::FavoriteNext);
      Settings().SaveSetting("File", "FavoriteListIndex", std::to_string(i));
      PlaceNextFavoriteWindow();
      break;
    }
    case nav::KeyAction::None: break;
  }
}

// ---- recalculation ----

void Chart::Sys_ZQ_NewZoomSelection() {
  // The null pointer says that the bars are unchanged, so only the vector is copied before the
  // engine recalculates.
  chartwin::SysNewZoomSelection(*engine_, core_.ppv, nullptr);
  const chartwin::EngineView v = chartwin::ViewOf(*engine_);
  // The ranges are read back after the recalculation. Slot 0 is left alone because pane kinds
  // start at 1, and the smaller of the two sizes bounds the copy; IWYMin must be as long as IWYMax
  // on both sides.
  const size_t n = std::min(core_.IWYMax.size(), v.IWYMax->size());
  for (size_t k = 1; k < n; ++k) {
    core_.IWYMax[k] = (*v.IWYMax)[k];
    core_.IWYMin[k] = (*v.IWYMin)[k];
  }
}

// An error from the engine is reported here and does not reach the caller, whereas
// Sys_ZQ_NewZoomSelection lets it through.
void Chart::Sys_ZQ_CalcTradesforNewZoom() {
  try {
    chartwin::CalcTradesforNewZoom(*engine_, core_.ppv);
  } catch (...) {
    ReportUnexpectedError("Chart: Sys_ZQ_CalcTradesforNewZoom", CurrentError().number);
  }
}

}  // namespace vantaro
