#pragma once
// The richer controls: flex grid, tab control, spin control, calendar and rich-text box.
#include <string>
#include <vector>

#include "platform/window.h"

namespace vantaro {

class PrinterSurface;

// A flex grid: Rows x Cols text cells numbered from 0, the first FixedRows rows and
// FixedCols columns being fixed headers. Row/Col is the current cell, RowSel/ColSel the
// other end of the selection.
class Grid : public Control {
 public:
  enum SortOrder : int { flexSortNumericAscending = 3, flexSortNumericDescending = 4,
                         flexSortStringNoCaseAscending = 5, flexSortStringNoCaseDescending = 6 };
  enum SelectionModeConstants : int { flexSelectionFree = 0, flexSelectionByRow = 1 };
  Grid(Control* container, std::string name, int index = -1);
  int Rows() const;
  void SetRows(int n);  // error 30009 below FixedRows
  int Cols() const;
  void SetCols(int n);
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int n);
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int n);
  // error 381 outside the grid
  std::string TextMatrix(int row, int col) const;
  void SetTextMatrix(int row, int col, const std::string& text);
  // The current cell's text.
  std::string Text() const { return TextMatrix(row_, col_); }
  void SetText(const std::string& text) { SetTextMatrix(row_, col_, text); }
  int Row() const { return row_; }
  void SetRow(int r);  // also sets RowSel
  int Col() const { return col_; }
  void SetCol(int c);  // also sets ColSel
  int RowSel() const { return rowSel_; }
  void SetRowSel(int r);
  int ColSel() const { return colSel_; }
  void SetColSel(int c);
  // Adds a row from tab-separated cell texts, at the end or before a row.
  void AddItem(const std::string& tabText, int row = -1);
  // Removes a row; the last non-fixed row cannot go (error 30015), as the classic grid.
  void RemoveItem(int row);
  // Empties every cell.
  void Clear();
  // Back colour of every cell in the selected range.
  void SetCellBackColor(OleColor c);
  // The back colour of one row's non-fixed cells, leaving the current cell and the view as they are.
  void SetRowBackColor(int row, OleColor c);
  OleColor CellBackColorAt(int row, int col) const;
  void SetColWidth(int col, double twips);
  double ColWidth(int col) const;
  void SetSelectionMode(int mode) { selectionMode_ = mode; }
  int SelectionMode() const { return selectionMode_; }
  // Sorts the data rows by column Col in one of the orders 3 to 6 (error 5 otherwise).
  void Sort(int order);
  int TopRow() const;
  void SetTopRow(int r);
  std::function<void()> onSelChange, onRowColChange;

 private:
  void CheckCell(int row, int col) const;
  void ShowSelection();
  int fixedRows_ = 1, fixedCols_ = 1;
  int row_ = 1, col_ = 1, rowSel_ = 1, colSel_ = 1;
  int selectionMode_ = flexSelectionFree;
};

// A tab control: tabs numbered from 0; controls placed on it belong to the tab that was
// current when they were made (or the tab given to Place).
class TabControl : public Control {
 public:
  TabControl(Control* container, std::string name, int index = -1, int tabs = 3);
  int Tabs() const;
  void SetTabs(int n);
  int Tab() const;
  void SetTab(int t);  // raises Click; error 380 outside
  std::string TabCaption(int t) const;
  void SetTabCaption(int t, const std::string& caption);
  void SetTabEnabled(int t, bool on);
  // True while some tab caption lies outside the row on screen (the row scrolls or cuts it).
  bool TabsCut() const;
  // The width in twips the control needs to show every tab caption in one row.
  double TabRowWidth() const;
  // Moves a control made on this tab control to a tab.
  void Place(Control& c, int tab);
  double ChildOriginY() const override { return 0; }
};

// A spin control: Value from Min to Max by Increment; Change on every step.
class UpDown : public Control {
 public:
  UpDown(Control* container, std::string name, int index = -1);
  int Value() const;
  void SetValue(int v);  // held inside Min..Max
  int Min() const;
  int Max() const;
  void SetMin(int v);
  void SetMax(int v);
  void SetIncrement(int v);
  // Wraps round at the ends.
  void SetWrap(bool on);
  std::function<void()> onChange;
  // As the arrows do.
  void StepUp();
  void StepDown();
};

// A calendar: its Value is a date value (days since 30 December 1899).
class Calendar : public Control {
 public:
  Calendar(Control* container, std::string name, int index = -1);
  double Value() const;
  void SetValue(double date);  // error 380 for a date outside 1753..9999
  int Year() const;
  int Month() const;
  int Day() const;
  std::function<void()> onAfterUpdate;
};

// A rich-text box. Positions count a line break as two characters, as the classic control.
class RichTextBox : public Control {
 public:
  RichTextBox(Control* container, std::string name, int index = -1);
  std::string Text() const;  // lines joined by CR LF
  void SetText(const std::string& text);
  std::string TextRTF() const;
  void SetTextRTF(const std::string& rtf);
  int SelStart() const;
  void SetSelStart(int pos);
  int SelLength() const;
  void SetSelLength(int n);
  std::string SelText() const;
  // Replaces the selection (inserts at the caret) in the selection's format.
  void SetSelText(const std::string& text);
  void SetSelBold(bool on);
  bool SelBold() const;
  void SetSelFontSize(double points);
  double SelFontSize() const;
  void SetSelColor(OleColor c);
  OleColor SelColor() const;
  // 0 left, 1 right, 2 centre.
  void SetSelAlignment(int a);
  int SelAlignment() const;
  void SetSelBullet(bool on);
  bool SelBullet() const;
  // Indent of bulleted paragraphs in twips.
  void SetBulletIndent(double twips) { bulletIndent_ = twips; }
  double BulletIndent() const { return bulletIndent_; }
  // The control's font.
  void SetFont(const std::string& name, double size, bool bold = false);
  std::string FontName() const { return fontName_; }
  double FontSize() const;
  bool Locked() const;
  void SetLocked(bool on);
  // Rich text files; error 75 when the file cannot be written or read.
  void SaveFile(const std::string& path) const;
  void LoadFile(const std::string& path);
  // Prints the selection (everything when nothing is selected) onto a printer page.
  void SelPrint(PrinterSurface& printer) const;
  std::function<void()> onChange;
  // A click on linked text (a HYPERLINK field of the rich text) with the link's target; the
  // pointer is a hand over links.
  std::function<void(const std::string& target)> onLinkClick;

 private:
  double bulletIndent_ = 360;
  std::string fontName_ = "MS Sans Serif";
};

// Rich text conversion on its own, for files and the clipboard: plain text with CR LF
// line breaks to RTF, and RTF to plain text.
std::string PlainTextToRtf(const std::string& text, const std::string& fontName = "MS Sans Serif",
                           double fontSize = 8.25);
std::string RtfToPlainText(const std::string& rtf);

}  // namespace vantaro
