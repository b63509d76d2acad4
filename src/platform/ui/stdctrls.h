#pragma once
// Edits, memos, labels, buttons, check boxes, group boxes and combo boxes.
#include <string>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/editbuffer.h"

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// A single-line text box. The model owns text, caret and selection; typing goes through
// KeyPress so handlers see (and may change or drop) every character.
class TCustomEdit : public TWinControl {
public:
  explicit TCustomEdit(TComponent* owner, std::string_view name = {});

  virtual std::string Text() const;
  // Sets the text (letters cased as CharCase says), caret at the start; OnChange when it differs.
  virtual void SetText(std::string_view s);
  // The text as it is being edited (a masked edit's blanks shown as its blank character).
  virtual std::string EditText() const { return Text(); }

  int MaxLength = 0;                 // characters; 0: no limit
  TEditCharCase CharCase = ecNormal;
  TChar PasswordChar = 0;            // shown in place of every character when not 0
  bool NumbersOnly = false;          // only the digits 0-9 may be typed or pasted
  bool ReadOnly = false;
  bool AutoSelect = true;            // entering by keyboard selects the whole text
  TAlignment Alignment = taLeftJustify;
  TFormBorderStyle BorderStyle = bsSingle;  // bsNone: drawn without a frame
  TNotifyEvent OnChange;

  int SelStart() const { return buf_.SelStart(); }
  int SelLength() const { return buf_.SelLength(); }
  void SetSelStart(int pos) { buf_.SetCaret(pos, false); }
  void SetSelLength(int len) { buf_.Select(buf_.SelStart(), len); }
  // The caret (the moving end of the selection).
  int CaretPos() const { return buf_.caret; }
  std::string SelText() const;
  void SetSelText(std::string_view s);
  void SelectAll() { buf_.SelectAll(); }
  void ClearSelection();
  void Clear() { SetText(""); }
  int TextLength() const { return buf_.Length(); }

  // What the window shows while the control does not have the focus.
  virtual std::string DisplayText() const { return Text(); }
  // True for multi-line edits.
  virtual bool MultiLine() const { return false; }

  void DoEnter() override;
  bool WantsKey(WORD key, TShiftState shift) const override;
  void DefaultKeyDown(WORD& key, TShiftState shift) override;
  void DefaultKeyPress(TChar& key) override;
  bool FocusOnClick() const override { return true; }
  void MouseDown(TMouseButton b, TShiftState s, int x, int y, int caretPos, bool gainedFocus) override;

protected:
  TEditBuffer buf_;
  void Change() { if (OnChange) OnChange(this); }
  TChar ApplyCase(TChar c) const;
  // Inserts typed or pasted text at the selection, within MaxLength and what Fits.
  void InsertText(std::u32string s);
  // Whether the edit can hold this text; edits that do not scroll refuse what would not show.
  virtual bool Fits(const std::u32string& text) const { return true; }
};

class TEdit : public TCustomEdit {
public:
  explicit TEdit(TComponent* owner, std::string_view name = {}) : TCustomEdit(owner, name) {}
};

// Masked edits (and the data-aware edits built on them) count as edits for the arrow-key
// navigation of the base forms. The mask is the toolkit's: "mask;save literals;blank", with
// 0 (digit), 9 (digit or blank), L/l (letter), A/a (letter or digit), C/c (any character),
// # (digit, sign or blank), > and < (upper and lower case from there on), \ (next character
// literal); everything else is a literal the caret skips. Typing overwrites the place at the
// caret, or the first of the blank places the caret stands in; Backspace and Delete blank places.
// Text gives blanks as spaces (literals only when saved), EditText as the operator sees it.
// Without a mask it is a plain edit. (Definitions in mask.cpp.)
class TCustomMaskEdit : public TCustomEdit {
public:
  explicit TCustomMaskEdit(TComponent* owner, std::string_view name = {}) : TCustomEdit(owner, name) {}
  const std::string& EditMask() const { return mask_; }
  void SetEditMask(std::string_view mask);
  bool IsMasked() const { return !pos_.empty(); }
  std::string Text() const override;
  void SetText(std::string_view s) override;
  std::string EditText() const override;
  std::string DisplayText() const override { return IsMasked() ? EditText() : TCustomEdit::DisplayText(); }
  // True when no position holds a character.
  bool IsBlank() const;
  void DefaultKeyDown(WORD& key, TShiftState shift) override;
  void DefaultKeyPress(TChar& key) override;

private:
  struct Pos {
    char kind = 0;       // 0 for a literal
    TChar literal = 0;
    int caseMode = 0;    // 1 upper, -1 lower
  };
  std::string mask_;
  std::vector<Pos> pos_;
  bool saveLiterals_ = true;
  TChar blank_ = '_';
  bool Accepts(const Pos& p, TChar c) const;
  TChar Cased(const Pos& p, TChar c) const;
  void BlankRange(int from, int to);
  bool TypeChar(TChar c);
};

class TMaskEdit : public TCustomMaskEdit {
public:
  explicit TMaskEdit(TComponent* owner, std::string_view name = {}) : TCustomMaskEdit(owner, name) {}
};

// A date typed as dd/mm/yyyy. Leaving it with a date that does not exist shows
// "Data inválida !!!" and keeps the focus (CheckOnExit); a blank edit is the date 0.
class TDateEdit : public TCustomMaskEdit {
public:
  explicit TDateEdit(TComponent* owner, std::string_view name = {});
  TDateTime Date() const;
  void SetDate(TDateTime d);
  bool ValidDate() const;
  bool CheckOnExit = true;
  void DoExit() override;
};

// A time of day typed as hh:nn:ss (hh:nn without ShowSeconds).
class TTimeEdit : public TCustomMaskEdit {
public:
  explicit TTimeEdit(TComponent* owner, std::string_view name = {});
  void SetShowSeconds(bool s);
  bool ShowSeconds() const { return seconds_; }
  TDateTime Time() const;   // the fraction of a day; 0 when blank or invalid
  void SetTime(TDateTime t);
  bool ValidTime() const;
  void DoExit() override;

private:
  bool seconds_ = true;
};

class TMemo : public TCustomEdit {
public:
  explicit TMemo(TComponent* owner, std::string_view name = {});
  bool WantReturns = true;
  bool WantTabs = false;
  TStringList Lines() const;
  void SetLines(const TStringList& lines);
  bool MultiLine() const override { return true; }
  bool WantsKey(WORD key, TShiftState shift) const override;
  void DefaultKeyDown(WORD& key, TShiftState shift) override;
  void DefaultKeyPress(TChar& key) override;
  TScrollStyle ScrollBars = ssNone;
  bool WordWrap = true;
  // The caret as line and column, both counted from 0 (the toolkit's CaretPos.Y and .X).
  int CaretLine() const;
  int CaretCol() const;
  void SetCaretLineCol(int line, int col);
  int LineCount() const { return Lines().Count(); }
};

class TLabel : public TControl {
public:
  explicit TLabel(TComponent* owner, std::string_view name = {}) : TControl(owner, name) {}
  TWinControl* FocusControl = nullptr;   // the field this label names
  TAlignment Alignment = taLeftJustify;
  bool Transparent = false;
  bool WordWrap = false;
  bool AutoSize = true;
};

class TButton : public TWinControl {
public:
  explicit TButton(TComponent* owner, std::string_view name = {});
  TModalResult ModalResult = mrNone;   // given to the form when clicked
  bool Default = false;                // Enter clicks it when no other button has the focus
  bool Cancel = false;                 // Esc clicks it
  void Click() override;
  // Enter or Esc sent to the form: true when this button took it.
  bool DialogKey(WORD key, TShiftState shift);
  bool FocusOnClick() const override { return true; }
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;
  void DefaultKeyUp(WORD& key, TShiftState shift) override;
};

class TCheckBox : public TWinControl {
public:
  explicit TCheckBox(TComponent* owner, std::string_view name = {});
  bool Checked() const { return checked_; }
  // Changing the state runs OnClick, as a click does.
  void SetChecked(bool c);
  void Toggle() { SetChecked(!checked_); }
  TAlignment Alignment = taRightJustify;
  bool FocusOnClick() const override { return true; }
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;
  void DefaultKeyUp(WORD& key, TShiftState shift) override;

private:
  bool checked_ = false;
};

class TGroupBox : public TWinControl {
public:
  explicit TGroupBox(TComponent* owner, std::string_view name = {}) : TWinControl(owner, name) {}
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };

// A combo box. Items may carry objects (the key objects the screens fill them with).
class TComboBox : public TWinControl {
public:
  explicit TComboBox(TComponent* owner, std::string_view name = {});
  TStringList Items;
  TComboBoxStyle Style = csDropDown;
  TEditCharCase CharCase = ecNormal;
  int DropDownCount = 8;
  int MaxLength = 0;
  TNotifyEvent OnChange, OnSelect;

  int ItemIndex() const { return itemIndex_; }
  // Selects by code: no events, as the toolkit's.
  void SetItemIndex(int i);
  std::string Text() const;
  void SetText(std::string_view s);
  void Clear();
  // The operator picked an item (list, arrows or a typed letter): OnClick, then OnSelect
  // (OnChange when there is no OnSelect).
  void SelectByUser(int i);

  bool WantsKey(WORD key, TShiftState shift) const override;
  void DefaultKeyDown(WORD& key, TShiftState shift) override;
  void DefaultKeyPress(TChar& key) override;
  bool FocusOnClick() const override { return true; }
  int SelStart() const { return buf_.SelStart(); }
  int SelLength() const { return buf_.SelLength(); }
  void DoEnter() override;

private:
  int itemIndex_ = -1;
  TEditBuffer buf_;
};

// A radio button: checking one unchecks the other radio buttons of the same parent.
class TRadioButton : public TWinControl {
public:
  explicit TRadioButton(TComponent* owner, std::string_view name = {});
  bool Checked() const { return checked_; }
  // Checking runs OnClick (as a click does); unchecking by code runs nothing.
  void SetChecked(bool c);
  TAlignment Alignment = taRightJustify;
  bool FocusOnClick() const override { return true; }
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;
  void DefaultKeyUp(WORD& key, TShiftState shift) override;

private:
  bool checked_ = false;
};

// A list of texts with one current item (or several chosen ones with MultiSelect).
class TListBox : public TWinControl {
public:
  explicit TListBox(TComponent* owner, std::string_view name = {});
  TStringList Items;
  bool MultiSelect = false;
  bool Sorted = false;
  int Columns = 0;
  int Count() const { return Items.Count(); }
  int ItemIndex() const { return itemIndex_ < Items.Count() ? itemIndex_ : -1; }
  // By code: no event.
  void SetItemIndex(int i);
  bool Selected(int i) const;
  void SetSelected(int i, bool s);
  int SelCount() const;
  virtual void Clear();
  // The operator clicked item i (or reached it with the arrows): it becomes current, OnClick.
  virtual void ItemClicked(int i);
  bool WantsKey(WORD key, TShiftState shift) const override;
  void DefaultKeyDown(WORD& key, TShiftState shift) override;
  bool FocusOnClick() const override { return true; }

protected:
  int itemIndex_ = -1;
  std::vector<char> selected_;
  void Fit();
};
