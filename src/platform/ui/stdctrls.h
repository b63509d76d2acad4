#pragma once
// Edits, memos, labels, buttons, check boxes, group boxes and combo boxes.
#include <string>

#include "platform/rtl/classes.h"
#include "platform/ui/controls.h"
#include "platform/ui/editbuffer.h"

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// A single-line text box. The model owns text, caret and selection; typing goes through
// KeyPress so handlers see (and may change or drop) every character.
class TCustomEdit : public TWinControl {
public:
  explicit TCustomEdit(TComponent* owner);

  std::string Text() const;
  // Sets the text (letters cased as CharCase says), caret at the start; OnChange when it differs.
  void SetText(std::string_view s);

  int MaxLength = 0;                 // characters; 0: no limit
  TEditCharCase CharCase = ecNormal;
  TChar PasswordChar = 0;            // shown in place of every character when not 0
  bool NumbersOnly = false;          // only the digits 0-9 may be typed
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
  explicit TEdit(TComponent* owner) : TCustomEdit(owner) {}
};

// Masked edits (and the data-aware edits built on them) count as edits for the arrow-key
// navigation of the base forms; the mask itself enters with the first screen that needs one.
class TCustomMaskEdit : public TCustomEdit {
public:
  explicit TCustomMaskEdit(TComponent* owner) : TCustomEdit(owner) {}
  std::string EditMask;
};

class TMemo : public TCustomEdit {
public:
  explicit TMemo(TComponent* owner);
  bool WantReturns = true;
  bool WantTabs = false;
  TStringList Lines() const;
  void SetLines(const TStringList& lines);
  bool MultiLine() const override { return true; }
  bool WantsKey(WORD key, TShiftState shift) const override;
  void DefaultKeyPress(TChar& key) override;
};

class TLabel : public TControl {
public:
  explicit TLabel(TComponent* owner) : TControl(owner) {}
  TWinControl* FocusControl = nullptr;   // the field this label names
  TAlignment Alignment = taLeftJustify;
  bool Transparent = false;
  bool WordWrap = false;
  bool AutoSize = true;
};

class TButton : public TWinControl {
public:
  explicit TButton(TComponent* owner);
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
  explicit TCheckBox(TComponent* owner);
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
  explicit TGroupBox(TComponent* owner) : TWinControl(owner) {}
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };

// A combo box. Items may carry objects (the key objects the screens fill them with).
class TComboBox : public TWinControl {
public:
  explicit TComboBox(TComponent* owner);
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
