#pragma once
// The standard controls. Each is made on a form with Form::Add<T>(container, name[, index])
// and found again by name; properties and events follow the classic controls.
#include <string>
#include <vector>

#include "platform/raster_surface.h"
#include "platform/window.h"

namespace vantaro {

// A picture box: a drawing surface whose persistent image (what AutoRedraw drawings go
// into, what survives every repaint) and on-screen layer (direct drawings: cross-hairs,
// XOR rubber bands, values) are kept apart. Qt repaints only show them; the Paint event
// runs only when the on-screen content is really lost: after a resize and on Refresh, and
// only while AutoRedraw is off.
class PictureBox : public Control, public RasterSurface {
 public:
  PictureBox(Control* container, std::string name, int index = -1);
  ~PictureBox() override;
  bool AutoRedraw() const { return autoRedraw_; }
  void SetAutoRedraw(bool on);
  // 0 none, 1 fixed single.
  void SetBorderStyle(int style);
  // The background picture (drawn into the persistent image at the top left); AutoSize
  // makes the box take its size.
  void SetPicture(const Picture& pic);
  const Picture& GetPicture() const { return picture_; }
  bool AutoSize = false;
  // The persistent image as a picture.
  Picture Image() const;
  // What the screen shows now.
  Picture ScreenImage() const;
  // Repaints from the persistent image; the on-screen layer is lost (Paint runs).
  void Refresh() override;
  std::function<void()> onPaint;
  int PaintCount() const { return paintCount_; }

  double OwnToPixelX(double v) const override { return ToDeviceX(v); }
  double OwnToPixelY(double v) const override { return ToDeviceY(v); }
  double PixelToOwnX(double px) const override { return FromDeviceX(px); }
  double PixelToOwnY(double py) const override { return FromDeviceY(py); }
  double ChildUnitsPerPixelX() const override { return PixelWidth(); }
  double ChildUnitsPerPixelY() const override { return PixelHeight(); }
  double ChildOriginX() const override { return ScaleLeft(); }
  double ChildOriginY() const override { return ScaleTop(); }

  struct Box;
  // Called by the widget: the box has a new size in pixels.
  void WidgetResized(int w, int h);
  void SyncScreen();
  // Whether the screen shows the persistent image as it is now, drawn with AutoRedraw since
  // the screen's own copy was made.
  bool ScreenIsImage() const { return screenStale_; }

 protected:
  void DevClear(OleColor rgb) override;
  void BeforeDraw() override;

 private:
  bool autoRedraw_ = false;
  bool screenStale_ = false;
  bool inPaint_ = false;
  int paintCount_ = 0;
  Picture picture_;
  std::unique_ptr<Box> box_;
};

// An image box: shows a picture, stretched to the box when Stretch is on.
class ImageBox : public Control {
 public:
  ImageBox(Control* container, std::string name, int index = -1);
  void SetPicture(const Picture& pic);
  const Picture& GetPicture() const { return picture_; }
  void SetStretch(bool on);
  bool Stretch() const { return stretch_; }

 private:
  Picture picture_;
  bool stretch_ = false;
};

class CommandButton : public Control {
 public:
  CommandButton(Control* container, std::string name, int index = -1);
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  // The default button answers Enter, the cancel button Escape.
  void SetDefault(bool on);
  void SetCancel(bool on);
  // As if pressed (the classic Value = True).
  void Press();
  // The width, in twips, that shows the whole caption in the button's font with its frame.
  double CaptionWidth() const;
};

class Label : public Control {
 public:
  Label(Control* container, std::string name, int index = -1);
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  // 0 left, 1 right, 2 centre.
  void SetAlignment(int alignment);
  void SetForeColor(OleColor c);
  void SetBackColor(OleColor c);
  // 0 transparent, 1 opaque.
  void SetBackStyle(int style);
  void SetFont(const std::string& name, double size, bool bold = false, bool italic = false);
  void SetWordWrap(bool on);
};

class TextBox : public Control {
 public:
  TextBox(Control* container, std::string name, int index = -1, bool multiLine = false);
  std::string Text() const;
  // Raises Change (as the classic text box does, also when set by code).
  void SetText(const std::string& text);
  bool Locked() const;
  void SetLocked(bool on);
  void SetMaxLength(int n);
  void SetPasswordChar(const std::string& c);
  int SelStart() const;
  void SetSelStart(int n);
  int SelLength() const;
  void SetSelLength(int n);
  std::string SelText() const;
  void SetFont(const std::string& name, double size, bool bold = false, bool italic = false);
  std::function<void()> onChange;
};

class CheckBox : public Control {
 public:
  CheckBox(Control* container, std::string name, int index = -1);
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  // 0 unchecked, 1 checked, 2 grayed. A change raises Click, also when set by code.
  int Value() const;
  void SetValue(int v);
};

// Option buttons on the same container form one group.
class OptionButton : public Control {
 public:
  OptionButton(Control* container, std::string name, int index = -1);
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  bool Value() const;
  // Setting true clears the others of the group and raises Click.
  void SetValue(bool on);
};

class Frame : public Control {
 public:
  Frame(Control* container, std::string name, int index = -1);
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  // The caption's own font and colour (a system colour follows the scheme as it is now);
  // the controls inside keep theirs.
  void SetCaptionStyle(const std::string& fontName, double size, bool bold, OleColor color);
  double ChildOriginY() const override { return 0; }
};

// List contents shared by the combo and list boxes (indexes from 0; ListIndex -1 = none).
class ComboBox : public Control {
 public:
  // Style 0 drop-down combo (editable), 2 drop-down list.
  ComboBox(Control* container, std::string name, int index = -1, int style = 2);
  void AddItem(const std::string& item, int at = -1);
  void RemoveItem(int at);  // error 5 outside the list
  void Clear();
  int ListCount() const;
  std::string List(int at) const;  // error 381 outside the list
  int ListIndex() const;
  void SetListIndex(int i);  // -1 clears; error 380 outside; raises Click
  std::string Text() const;
  void SetText(const std::string& text);
  int ItemData(int at) const;
  void SetItemData(int at, int value);
  std::function<void()> onChange;
};

class ListBox : public Control {
 public:
  ListBox(Control* container, std::string name, int index = -1, bool multiSelect = false);
  void AddItem(const std::string& item, int at = -1);
  void RemoveItem(int at);
  void Clear();
  int ListCount() const;
  std::string List(int at) const;
  int ListIndex() const;
  void SetListIndex(int i);
  bool Selected(int at) const;
  void SetSelected(int at, bool on);
  std::string Text() const;
  int ItemData(int at) const;
  void SetItemData(int at, int value);
  int TopIndex() const;
  void SetTopIndex(int i);
};

// A status bar with panels numbered from 1.
class StatusBar : public Control {
 public:
  StatusBar(Control* container, std::string name, int index = -1);
  int AddPanel(const std::string& text = "", double widthTwips = 1440, bool spring = false);
  int PanelCount() const;
  std::string PanelText(int panel) const;  // error 35600 outside
  void SetPanelText(int panel, const std::string& text);
  void SetPanelWidth(int panel, double widthTwips);
  // Simple style shows one text across the bar.
  void SetSimpleText(const std::string& text);
  void SetSimple(bool on);
  void Refresh() override;
};

// A progress bar: minimum 0, Max a single-precision number above 0, Value 0..Max. A Max of
// 0 or less, or a Value above Max (or below 0), is refused with error 380 and changes nothing.
class ProgressBar : public Control {
 public:
  ProgressBar(Control* container, std::string name, int index = -1);
  float Max() const { return max_; }
  void SetMax(double max);
  float Value() const { return value_; }
  void SetValue(double value);

 private:
  void Show();
  float max_ = 100;
  float value_ = 0;
};

}  // namespace vantaro
