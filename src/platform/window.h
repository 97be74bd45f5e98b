#pragma once
// Windows and controls as the classic programs see them: forms, the multiple-document
// frame with its document windows, menus, and the base of every control. Positions and
// sizes are in the container's units: twips (15 a pixel) on forms and frames, the scale of
// a picture box for the controls placed on it. Events are plain callbacks; tests find
// controls by name and drive them with the Send... functions, which go through the same
// path as real input. No toolkit types appear here.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "platform/timer.h"

namespace vantaro {

inline constexpr int kTwipsPerPixel = 15;

enum MouseButtonConstants : int { vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4 };
enum ShiftConstants : int { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };
enum MousePointerConstants : int {
  vbDefault = 0, vbArrow = 1, vbCrosshair = 2, vbIbeam = 3, vbIconPointer = 4, vbSizePointer = 5, vbSizeNESW = 6,
  vbSizeNS = 7, vbSizeNWSE = 8, vbSizeWE = 9, vbUpArrow = 10, vbHourglass = 11, vbNoDrop = 12,
  vbArrowHourglass = 13, vbArrowQuestion = 14, vbSizeAll = 15,
};
// Windows virtual key codes.
enum KeyCodeConstants : int {
  vbKeyBack = 8, vbKeyTab = 9, vbKeyReturn = 13, vbKeyShift = 16, vbKeyControl = 17, vbKeyMenu = 18,
  vbKeyEscape = 27, vbKeySpace = 32, vbKeyPageUp = 33, vbKeyPageDown = 34, vbKeyEnd = 35, vbKeyHome = 36,
  vbKeyLeft = 37, vbKeyUp = 38, vbKeyRight = 39, vbKeyDown = 40, vbKeyInsert = 45, vbKeyDelete = 46,
  vbKey0 = 48, vbKeyA = 65, vbKeyNumpad0 = 96, vbKeyMultiply = 106, vbKeyAdd = 107, vbKeySubtract = 109,
  vbKeyDecimal = 110, vbKeyDivide = 111, vbKeyF1 = 112, vbKeyF12 = 123,
};
enum WindowStateConstants : int { vbNormal = 0, vbMinimized = 1, vbMaximized = 2 };
// Why a form is asked to close.
enum QueryUnloadConstants : int { vbFormControlMenu = 0, vbFormCode = 1, vbAppWindows = 2, vbFormMDIForm = 4 };
enum DragConstants : int { vbCancel_ = 0, vbBeginDrag = 1, vbEndDrag = 2 };
enum DragOverConstants : int { vbEnter = 0, vbLeave = 1, vbOver = 2 };
enum AlignConstants : int { vbAlignNone = 0, vbAlignTop = 1, vbAlignBottom = 2, vbAlignLeft = 3, vbAlignRight = 4 };

class Form;
class MenuItem;

// Mouse arguments: the buttons held or pressed (1/2/4), the shift keys (1/2/4) and the
// position in the control's own units.
struct MouseArgs {
  int button = 0;
  int shift = 0;
  double x = 0;
  double y = 0;
};

class Control {
 public:
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return name_; }
  // Element of a control array, -1 for a single control.
  int Index() const { return index_; }
  Control* Container() const { return container_; }
  Form& GetForm() const;

  // Geometry in the container's units.
  double Left() const;
  double Top() const;
  double Width() const;
  double Height() const;
  void Move(double left, std::optional<double> top = {}, std::optional<double> width = {},
            std::optional<double> height = {});
  void SetLeft(double v) { Move(v); }
  void SetTop(double v) { Move(Left(), v); }
  void SetWidth(double v) { Move(Left(), Top(), v); }
  void SetHeight(double v) { Move(Left(), Top(), Width(), v); }
  bool Visible() const;
  void SetVisible(bool on);
  bool Enabled() const;
  void SetEnabled(bool on);
  int MousePointer() const { return mousePointer_; }
  void SetMousePointer(int pointer);
  std::string ToolTipText() const;
  void SetToolTipText(const std::string& text);
  // The width in twips the control needs to show its caption or items whole in its own font
  // (with the mark of an option button or check box, the arrow of a drop-down list).
  double ContentWidth() const;
  // Widens the control, its left edge kept, when its caption or items would be cut.
  void FitToContent();
  std::string Tag;
  void SetFocus();
  bool HasFocus() const;
  // Redraws the control now.
  virtual void Refresh();
  // 0 manual, 1 automatic: an automatic control starts a drag when pressed.
  int DragMode = 0;
  // Starts, ends (drops where the mouse is) or cancels a drag of this control.
  void Drag(int action = vbBeginDrag);

  // Events.
  std::function<void(const MouseArgs&)> onMouseDown, onMouseUp, onMouseMove;
  std::function<void()> onClick, onDblClick, onGotFocus, onLostFocus, onResize;
  // keyCode may be set to 0 to swallow the key.
  std::function<void(int& keyCode, int shift)> onKeyDown, onKeyUp;
  // The character typed; 0 swallows it.
  std::function<void(int& keyAscii)> onKeyPress;
  std::function<void(Control& source, double x, double y)> onDragDrop;
  std::function<void(Control& source, double x, double y, int state)> onDragOver;

  // Test drivers: the same path as real input. Positions in the control's own units.
  void SendMouseDown(int button, int shift, double x, double y);
  void SendMouseMove(int buttons, int shift, double x, double y);
  void SendMouseUp(int button, int shift, double x, double y);
  // Press and release the left button in the middle (or at x, y).
  void SendClick();
  void SendDblClick();
  // A key press and release with its virtual key code; text types characters.
  void SendKey(int keyCode, int shift = 0);
  void SendText(const std::string& text);
  // Drags this control and drops it on a target at (x, y) of the target's units.
  void SendDragDrop(Control& target, double x, double y);

  // Converting this control's own units to pixels and back (twips unless it has a scale).
  virtual double OwnToPixelX(double v) const { return v / kTwipsPerPixel; }
  virtual double OwnToPixelY(double v) const { return v / kTwipsPerPixel; }
  virtual double PixelToOwnX(double px) const { return px * kTwipsPerPixel; }
  virtual double PixelToOwnY(double py) const { return py * kTwipsPerPixel; }
  // The container's units for children placed on this control.
  virtual double ChildUnitsPerPixelX() const { return kTwipsPerPixel; }
  virtual double ChildUnitsPerPixelY() const { return kTwipsPerPixel; }
  virtual double ChildOriginX() const { return 0; }
  virtual double ChildOriginY() const { return 0; }

  struct Impl;
  Impl& impl() const { return *impl_; }

 protected:
  Control(Control* container, std::string name, int index);
  // The concrete control creates its widget and hands it over.
  void AttachWidget(void* widget);

 private:
  friend class Form;
  std::string name_;
  int index_;
  Control* container_;
  int mousePointer_ = vbDefault;
  std::unique_ptr<Impl> impl_;
};

// A menu item: Caption ("&" marks the access key, "-" a separator), Checked, Enabled,
// Visible, a shortcut, sub-items, and the Click event. Items of a control array share a
// name and differ by index.
class MenuItem {
 public:
  ~MenuItem();
  const std::string& Name() const { return name_; }
  int Index() const { return index_; }
  MenuItem* Parent() const { return parent_; }
  std::string Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  bool Checked() const { return checked_; }
  void SetChecked(bool on);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool Visible() const { return visible_; }
  void SetVisible(bool on);
  // "Ctrl+O", "F1", ...
  void SetShortcut(const std::string& keys);
  MenuItem& Add(const std::string& name, const std::string& caption, int index = -1);
  const std::vector<std::unique_ptr<MenuItem>>& Items() const { return items_; }
  MenuItem* Find(const std::string& name, int index = -1);
  std::function<void()> onClick;
  // As if the user chose it: nothing when disabled or hidden.
  void Click();
  // The Click event inside the layer's handler trap.
  void RunClick();
  // A "&Window" menu: below its own items it lists the frame's open document windows
  // ("&1 caption", ...), the active one checked; choosing one activates it.
  void SetWindowList(bool on) { windowList_ = on; }

  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  friend class Form;
  MenuItem(Form& form, MenuItem* parent, std::string name, std::string caption, int index);
  // A menu opens: the window list is brought up to date, then Click runs.
  void Opening();
  void RefreshWindowList();
  Form& form_;
  MenuItem* parent_;
  std::string name_;
  std::string caption_;
  int index_;
  bool checked_ = false, enabled_ = true, visible_ = true, windowList_ = false;
  std::vector<std::unique_ptr<MenuItem>> items_;
  std::unique_ptr<Impl> impl_;
};

class MdiForm;

// A window: a top-level form, a modal dialog, or a document window of an MDI frame.
class Form : public Control {
 public:
  // A top-level form, or a document window when mdiParent is given.
  explicit Form(std::string name, MdiForm* mdiParent = nullptr);
  ~Form() override;

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  // Shows the form; modal waits until it is hidden or closed.
  void Show(bool modal = false);
  void Hide();
  // Asks the form to close: QueryUnload (may cancel), then Unload (may cancel). True when closed,
  // and at once when its close is already under way (asked again while its Unload runs).
  bool Unload(int reason = vbFormCode);
  bool Loaded() const { return loaded_; }
  int WindowState() const;
  void SetWindowState(int state);
  bool KeyPreview = false;
  void SetIcon(const std::string& path);
  // Shows the icon another form shows (a document window takes its frame's).
  void SetIconOf(const Form& other);
  // 0 none, 1 fixed single, 2 sizable, 3 fixed dialog, 4 fixed tool window, 5 sizable tool window.
  void SetBorderStyle(int style);
  // Inner size in twips.
  double ScaleWidth() const;
  double ScaleHeight() const;
  // Where the inner area (a frame's document area, below its menu and tool bars) starts
  // on the screen, twips.
  double InnerScreenLeft() const;
  double InnerScreenTop() const;
  MdiForm* MdiParent() const { return mdiParent_; }
  // An owner keeps a modeless form in front of it.
  void SetOwner(Form* owner);
  // Keeps the form in front of `owner` without sharing its enabled state: for a window shown
  // while its owner is disabled. Activating the disabled owner (a click on it) brings the
  // form back to the front, and a dialog owned by the disabled owner goes over the form.
  void KeepAbove(Form* owner);
  Form* KeptAbove() const { return keptAbove_; }
  // Keeps the form in front of the window it belongs to, as a window manager keeps a window over
  // its main window, with the form's own border and input: for a modeless window such as help
  // that is used beside its owner, whatever the owner is doing.
  void StayAbove(Form* owner) { stayAbove_ = owner; }
  Form* StaysAbove() const { return stayAbove_; }
  Form* Owner() const { return owner_; }
  // Once shown and framed by the window manager, the form is moved as little as needed to have
  // its frame whole on the screen.
  void KeepOnScreen() { keepOnScreen_ = true; }

  std::function<void(int& cancel, int unloadMode)> onQueryUnload;
  std::function<void(int& cancel)> onUnload;
  std::function<void()> onActivate, onDeactivate;

  // Menus: the top-level items of the form's menu bar.
  MenuItem& AddMenu(const std::string& name, const std::string& caption, int index = -1);
  const std::vector<std::unique_ptr<MenuItem>>& Menus() const { return menus_; }
  // Any item of the form's menus by name (and index for arrays).
  MenuItem* FindMenu(const std::string& name, int index = -1);
  // Shows a menu's items at the mouse and waits until one is chosen (and handled) or none.
  void PopupMenu(MenuItem& menu);
  // The same with the menu's left edge at x of the form's inner area (twips); its top stays
  // at the height of the mouse.
  void PopupMenu(MenuItem& menu, double x);

  // Controls on the form, found by name (and index for arrays).
  Control* Find(const std::string& name, int index = -1) const;
  template <typename T>
  T* FindAs(const std::string& name, int index = -1) const {
    return dynamic_cast<T*>(Find(name, index));
  }
  // Creates a control owned by the form: Add<CommandButton>(container, "cmdOK").
  template <typename T, typename... Args>
  T& Add(Control* container, Args&&... args) {
    auto c = std::unique_ptr<T>(new T(container ? container : this, std::forward<Args>(args)...));
    T& ref = *c;
    controls_.push_back(std::move(c));
    return ref;
  }
  // Removes a control made with Add (a control-array element loaded at run time).
  void Remove(Control& c);
  // Timers belong to forms too, found by name; they stop when the form is destroyed.
  Timer& AddTimer(const std::string& name, int interval = 0, bool enabled = true);
  Timer* FindTimer(const std::string& name) const;

  // The widget that holds the controls.
  void* ClientWidget() const;
  void* TopWidget() const;

 private:
  friend class MdiForm;
  friend class MenuItem;
  void MenusChanged();
  MdiForm* mdiParent_;
  Form* owner_ = nullptr;
  Form* keptAbove_ = nullptr;
  Form* stayAbove_ = nullptr;
  bool keepOnScreen_ = false;
  bool loaded_ = true;
  // Its Unload handler is running (and may let events run): the close is under way.
  bool unloading_ = false;
  std::vector<std::unique_ptr<MenuItem>> menus_;
  std::vector<std::unique_ptr<Control>> controls_;
  std::vector<std::unique_ptr<Timer>> timers_;
};

// The multiple-document frame: a menu bar that shows the active document's menus while it
// has any, docked strips (tool bar, status bar) and the document area.
class MdiForm : public Form {
 public:
  explicit MdiForm(std::string name);
  ~MdiForm() override;
  Form* ActiveForm() const;
  std::vector<Form*> Documents() const;
  // 0 cascade, 1 tile horizontally (one above the other), 2 tile vertically (side by
  // side), 3 arrange icons (the minimised windows lined up along the bottom).
  void Arrange(int how);
  // Makes a document the active one, restoring it when it is minimised.
  void ActivateDocument(Form& f);
  // Docks a control made on the frame at the top or bottom edge.
  void Dock(Control& c, int align);
  std::function<void(Form* active)> onActiveFormChanged;
  // The menus shown right now (the active document's, else the frame's).
  const std::vector<std::unique_ptr<MenuItem>>& ShownMenus() const;

 private:
  friend class Form;
  void DocumentActivated(Form* f);
  void RefreshMenuBar();
  Form* shownMenusOf_ = nullptr;
  Form* activeDoc_ = nullptr;  // the document that had Activate last
};

// The screen: size in twips, the application-wide mouse pointer, the active form.
double ScreenWidth();
double ScreenHeight();
void SetScreenMousePointer(int pointer);
int ScreenMousePointer();
// The top-level forms and document windows alive.
std::vector<Form*> AllForms();
Form* FindForm(const std::string& name);

// Pop-up menus in tests: the hook chooses instead of a real menu (call item.Click()).
void SetPopupMenuHook(std::function<void(MenuItem& menu)> hook);
// Modal forms in tests: Show(true) shows the form, runs the hook (which plays the user's
// part: fills fields, presses OK) and returns, in place of waiting.
void SetModalHook(std::function<void(Form& form)> hook);

}  // namespace vantaro
