/*
 * Gives the standard controls their behaviour: edit, memo, button, check box, combo, radio button
 * and list box. Key and mouse events change a text buffer, an index or a flag, then ask for a
 * repaint, and only then notify through Change, Click or the On... events, so handlers see the new
 * state. In the edit, typed and pasted text meets in InsertText, which holds the digit, case,
 * length and Fits checks. The memo treats CR LF as one unit and leaves the rest to the edit. The
 * combo keeps its item index in step with its text.
 */
#include "platform/ui/stdctrls.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"

namespace {
// Converts one character through the string functions. If the result is not exactly one character,
// the original is kept, so a text's length and caret positions do not shift.
TChar CaseOf(TChar c, TEditCharCase cc) {
  if (cc == ecNormal) return c;
  std::string s = U32ToUtf8(std::u32string(1, c));
  s = cc == ecUpperCase ? UpperCase(s) : LowerCase(s);
  std::u32string u = Utf8ToU32(s);
  return u.size() == 1 ? u[0] : c;
}
std::u32string CaseOf(std::u32string s, TEditCharCase cc) {
  for (auto& c : s) c = CaseOf(c, cc);
  return s;
}
}  // namespace

// ---- TCustomEdit --------------------------------------------------------------------------
TCustomEdit::TCustomEdit(TComponent* owner, std::string_view name) : TWinControl(owner, name) {
  TabStop = true;
  Color = clWindow;
  Width = 121;
  Height = 21;
}

std::string TCustomEdit::Text() const { return U32ToUtf8(buf_.text); }

void TCustomEdit::SetText(std::string_view s) {
  // Case is applied before the comparison: setting "abc" on an upper-case edit that shows "ABC" is
  // no change and fires no Change. MaxLength and NumbersOnly are not applied to text set here.
  std::u32string t = CaseOf(Utf8ToU32(s), CharCase);
  if (t == buf_.text) return;
  buf_.Assign(std::move(t));
  Invalidate();
  Change();
}

std::string TCustomEdit::SelText() const { return U32ToUtf8(buf_.SelText()); }

void TCustomEdit::SetSelText(std::string_view s) {
  buf_.ReplaceSelection(Utf8ToU32(s));
  Invalidate();
  Change();
}

void TCustomEdit::ClearSelection() {
  if (buf_.SelLength() == 0) return;
  buf_.ReplaceSelection(U"");
  Invalidate();
  Change();
}

TChar TCustomEdit::ApplyCase(TChar c) const { return CaseOf(c, CharCase); }

// The way in for typed and pasted text. A refusal beeps and leaves the buffer, the selection and
// the handlers untouched.
void TCustomEdit::InsertText(std::u32string s) {
  // A digits-only edit refuses a pasted text with anything else whole, as it refuses each key:
  // keeping its digits alone would make another number of it ("REC-12" is not 12).
  if (NumbersOnly && std::any_of(s.begin(), s.end(), [](char32_t c) { return c < U'0' || c > U'9'; })) {
    MessageBeep(0);
    return;
  }
  s = CaseOf(std::move(s), CharCase);
  if (MaxLength > 0) {
    // The selection is about to be replaced, so its length counts as free: with MaxLength 10 and 8
    // characters, 3 of them selected, the room is 10 - (8 - 3) = 5.
    int room = MaxLength - (buf_.Length() - buf_.SelLength());
    if (room <= 0) {
      MessageBeep(0);
      return;
    }
    if (int(s.size()) > room) {
      s.resize(room);   // a pasted text takes what fits; the rest is refused audibly
      MessageBeep(0);
    }
  }
  // Fits judges the whole text as it would become, so the edit is tried on a copy before the
  // buffer is touched.
  std::u32string after = buf_.text;
  after.replace(size_t(buf_.SelStart()), size_t(buf_.SelLength()), s);
  if (!Fits(after)) {
    MessageBeep(0);
    return;
  }
  buf_.ReplaceSelection(s);
  Invalidate();
  Change();
}

void TCustomEdit::DoEnter() {
  // Not while the left button is down: a click that brings the focus is meant to place the caret,
  // and selecting everything would undo that.
  if (AutoSelect && !MultiLine() && !LButtonDown()) SelectAll();
  TWinControl::DoEnter();
}

bool TCustomEdit::WantsKey(WORD key, TShiftState) const {
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

void TCustomEdit::DefaultKeyDown(WORD& key, TShiftState shift) {
  if (buf_.MoveKey(key, shift.Contains(ssShift))) {
    Invalidate();
    return;
  }
  if (key == VK_DELETE && !ReadOnly) {
    if (shift.Contains(ssShift)) {   // Shift+Del cuts
      if (PasswordChar == 0 && buf_.SelLength() > 0) Application->Driver().SetClipboardText(SelText());
    }
    if (buf_.DeleteForward()) {
      Invalidate();
      Change();
    }
  }
}

void TCustomEdit::DefaultKeyPress(TChar& key) {
  switch (key) {
    case 8:   // Backspace
      if (!ReadOnly && buf_.Backspace()) {
        Invalidate();
        Change();
      }
      return;
    case 1:   // Ctrl+A
      SelectAll();
      Invalidate();
      return;
    case 3:   // Ctrl+C
      if (PasswordChar == 0 && buf_.SelLength() > 0) Application->Driver().SetClipboardText(SelText());
      return;
    case 24:  // Ctrl+X
      // With PasswordChar set or in a read-only edit, nothing is copied and nothing is removed.
      if (PasswordChar == 0 && !ReadOnly && buf_.SelLength() > 0) {
        Application->Driver().SetClipboardText(SelText());
        ClearSelection();
      }
      return;
    case 22: {  // Ctrl+V: the first line of the clipboard
      if (ReadOnly) return;
      std::string clip = Application->Driver().ClipboardText();
      if (!MultiLine()) {
        // A single-line edit takes the text up to the first break: "ab\r\ncd" pastes "ab", and a
        // clipboard that starts with a break pastes nothing. The digits check in InsertText then
        // sees only this part.
        auto eol = clip.find_first_of("\r\n");
        if (eol != std::string::npos) clip.resize(eol);
      }
      if (!clip.empty()) InsertText(Utf8ToU32(clip));
      return;
    }
    default: break;
  }
  // ReadOnly is tested after the switch, so selecting all and copying still work in a read-only
  // edit. Control characters without a case above are dropped here.
  if (IsControlChar(key) || ReadOnly) return;
  if (NumbersOnly && (key < '0' || key > '9')) {
    MessageBeep(0);
    return;
  }
  InsertText(std::u32string(1, key));
}

void TCustomEdit::MouseDown(TMouseButton b, TShiftState s, int x, int y, int caretPos, bool gainedFocus) {
  // A negative position means the caller has none. Without the focus, as when another field
  // refused to let it go, the caret stays put.
  if (b == TMouseButton::mbLeft && caretPos >= 0 && Focused()) {
    buf_.SetCaret(caretPos, s.Contains(ssShift));
    Invalidate();
  }
  TWinControl::MouseDown(b, s, x, y, caretPos, gainedFocus);
}

// ---- TMemo --------------------------------------------------------------------------------
TMemo::TMemo(TComponent* owner, std::string_view name) : TCustomEdit(owner, name) {
  Width = 185;
  Height = 89;
}

TStringList TMemo::Lines() const {
  TStringList l;
  l.SetText(Text());
  return l;
}

void TMemo::SetLines(const TStringList& lines) {
  std::string t = lines.Text();
  // The toolkit's memo text has no line break after the last line.
  if (t.size() >= 2 && t.compare(t.size() - 2, 2, "\r\n") == 0) t.resize(t.size() - 2);
  SetText(t);
}

namespace {
// Line starts of a memo text (lines end in CR LF, LF or CR).
std::vector<int> LineStarts(const std::u32string& t) {
  std::vector<int> starts{0};
  for (int i = 0; i < int(t.size()); ++i) {
    if (t[i] == U'\r' && i + 1 < int(t.size()) && t[i + 1] == U'\n') ++i;
    if (t[i] == U'\n' || t[i] == U'\r') starts.push_back(i + 1);
  }
  return starts;
}
// Where line `line` ends (before its line break).
int LineEnd(const std::u32string& t, const std::vector<int>& starts, int line) {
  int end = line + 1 < int(starts.size()) ? starts[line + 1] : int(t.size());
  while (end > starts[line] && (t[end - 1] == U'\n' || t[end - 1] == U'\r')) --end;
  return end;
}
}  // namespace

int TMemo::CaretLine() const {
  auto starts = LineStarts(buf_.text);
  return int(std::upper_bound(starts.begin(), starts.end(), buf_.caret) - starts.begin()) - 1;
}

int TMemo::CaretCol() const {
  auto starts = LineStarts(buf_.text);
  return buf_.caret - starts[CaretLine()];
}

void TMemo::SetCaretLineCol(int line, int col) {
  auto starts = LineStarts(buf_.text);
  // Out-of-range input is pulled in, not refused: a line past the end means the last line, and a
  // column past the line's end means its end.
  line = std::clamp(line, 0, int(starts.size()) - 1);
  int end = LineEnd(buf_.text, starts, line);
  buf_.SetCaret(std::min(starts[line] + std::max(col, 0), end), false);
  Invalidate();
}

void TMemo::DefaultKeyDown(WORD& key, TShiftState shift) {
  bool ext = shift.Contains(ssShift);
  auto starts = LineStarts(buf_.text);
  // The column is read afresh at each key, not remembered: from column 10, passing a line of 3
  // characters leaves the caret at column 3 for the following move.
  int line = CaretLine(), col = CaretCol();
  auto moveTo = [&](int l) {
    int end = LineEnd(buf_.text, starts, l);
    buf_.SetCaret(std::min(starts[l] + col, end), ext);
    Invalidate();
  };
  switch (key) {
    case VK_UP:
      if (line > 0) moveTo(line - 1);
      return;
    case VK_DOWN:
      if (line + 1 < int(starts.size())) moveTo(line + 1);
      return;
    case VK_HOME:
      // With Ctrl the key is not a line move, so it goes on to the edit's own handling; the same
      // holds for End.
      if (shift.Contains(ssCtrl)) break;
      buf_.SetCaret(starts[line], ext);
      Invalidate();
      return;
    case VK_END:
      if (shift.Contains(ssCtrl)) break;
      buf_.SetCaret(LineEnd(buf_.text, starts, line), ext);
      Invalidate();
      return;
    case VK_LEFT:
    case VK_RIGHT: {
      // A line break is one step for the caret.
      TCustomEdit::DefaultKeyDown(key, shift);
      int c = buf_.caret;
      // The edit moves by one character and may land between CR and LF. The caret then goes one
      // further the same way: in "ab\r\ncd", Right from 2 passes 3 and ends at 4, and Left from 4
      // ends at 2.
      if (c > 0 && c < buf_.Length() && buf_.text[c - 1] == U'\r' && buf_.text[c] == U'\n')
        buf_.SetCaret(key == VK_LEFT ? c - 1 : c + 1, ext);
      return;
    }
    default: break;
  }
  // Selects a CR LF that follows the caret, so the deletion below removes both characters and
  // leaves no lone LF. The length test comes first because it guards the index caret + 1.
  if (key == VK_DELETE && !ReadOnly && buf_.SelLength() == 0 && buf_.caret + 1 < buf_.Length() &&
      buf_.text[buf_.caret] == U'\r' && buf_.text[buf_.caret + 1] == U'\n')
    buf_.Select(buf_.caret, 2);
  TCustomEdit::DefaultKeyDown(key, shift);
}

bool TMemo::WantsKey(WORD key, TShiftState shift) const {
  if (key == VK_RETURN || key == VK_ESCAPE) return WantReturns;
  if (key == VK_TAB) return WantTabs;
  return TCustomEdit::WantsKey(key, shift);
}

void TMemo::DefaultKeyPress(TChar& key) {
  // Enter and Tab end here whether or not they insert anything, so the edit's handler does not see
  // them.
  if (key == 13) {
    if (WantReturns && !ReadOnly) InsertText(U"\r\n");
    return;
  }
  if (key == 9) {
    if (WantTabs && !ReadOnly) InsertText(U"\t");
    return;
  }
  // Backspace after a line break takes the whole CR LF.
  if (key == 8 && !ReadOnly && buf_.SelLength() == 0 && buf_.caret >= 2 && buf_.text[buf_.caret - 1] == U'\n' &&
      buf_.text[buf_.caret - 2] == U'\r')
    buf_.Select(buf_.caret - 2, 2);
  TCustomEdit::DefaultKeyPress(key);
}

// ---- TButton ------------------------------------------------------------------------------
TButton::TButton(TComponent* owner, std::string_view name) : TWinControl(owner, name) {
  TabStop = true;
  Width = 75;
  Height = 25;
}

void TButton::Click() {
  // The form's result is set before the inherited Click, so code that runs from there finds it set
  // and can still change it.
  if (ModalResult != mrNone)
    if (TForm* f = ParentForm()) f->SetModalResult(ModalResult);
  TWinControl::Click();
}

bool TButton::DialogKey(WORD key, TShiftState shift) {
  if (!shift.NoKeys() || !CanFocus()) return false;
  TForm* f = ParentForm();
  if (key == VK_RETURN) {
    // Active: the focused button, or the default one while no button has the focus.
    bool buttonFocused = f && dynamic_cast<TButton*>(f->FocusedControl()) != nullptr;
    // A focused button takes Enter from the default one: with the focus on a Close button, Enter
    // clicks Close and the default button declines. With the focus in an edit, the default button
    // acts.
    bool active = buttonFocused ? Focused() : Default;
    if (!active) return false;
  } else if (key != VK_ESCAPE || !Cancel) {
    return false;
  }
  Click();
  return true;
}

void TButton::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  // A button that lost the focus while pressed (a field refused to let it go) does not click.
  if (EndPress(b, s, x, y) && Focused()) Click();
}

void TButton::DefaultKeyUp(WORD& key, TShiftState shift) {
  // Space acts on release, as the mouse does, and only with no shift key held.
  if (key == VK_SPACE && shift.NoKeys()) Click();
}

// ---- TCheckBox ----------------------------------------------------------------------------
TCheckBox::TCheckBox(TComponent* owner, std::string_view name) : TWinControl(owner, name) {
  TabStop = true;
  Width = 97;
  Height = 17;
}

void TCheckBox::SetChecked(bool c) {
  // Click also runs when code changes the state, so this test matters: setting the same value
  // again fires nothing, and a handler that sets the current value does not loop.
  if (c == checked_) return;
  checked_ = c;
  Invalidate();
  Click();
}

void TCheckBox::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  if (EndPress(b, s, x, y) && Focused()) Toggle();
}

void TCheckBox::DefaultKeyUp(WORD& key, TShiftState shift) {
  if (key == VK_SPACE && shift.NoKeys()) Toggle();
}

// ---- TComboBox ----------------------------------------------------------------------------
TComboBox::TComboBox(TComponent* owner, std::string_view name) : TWinControl(owner, name) {
  TabStop = true;
  Color = clWindow;
  Width = 145;
  Height = 21;
}

void TComboBox::SetItemIndex(int i) {
  // An index out of range means no selection and empties the text. This changes the state without
  // OnChange or Click; callers that need events raise them.
  if (i < -1 || i >= Items.Count()) i = -1;
  itemIndex_ = i;
  buf_.Assign(i >= 0 ? Utf8ToU32(Items[i]) : std::u32string());
  Invalidate();
}

std::string TComboBox::Text() const { return U32ToUtf8(buf_.text); }

void TComboBox::SetText(std::string_view s) {
  std::u32string t = CaseOf(Utf8ToU32(s), CharCase);
  // The lookup uses the text after CharCase is applied, since that is what the combo will show.
  int idx = Items.IndexOf(U32ToUtf8(t));
  if (Style == csDropDownList) {
    // A list-only combo shows only its items: text that is none of them selects nothing.
    SetItemIndex(idx);
    return;
  }
  // The index is updated even when the text stays the same, because the items may have changed
  // since the text was set.
  itemIndex_ = idx;
  if (t == buf_.text) return;
  buf_.Assign(std::move(t));
  Invalidate();
  if (OnChange) OnChange(this);
}

void TComboBox::Clear() {
  Items.Clear();
  itemIndex_ = -1;
  buf_.Assign(U"");
  Invalidate();
}

// A choice by the operator, as opposed to SetItemIndex: it runs Click and then OnSelect, or
// OnChange only when OnSelect has no handler.
void TComboBox::SelectByUser(int i) {
  if (i < 0 || i >= Items.Count()) return;
  SetItemIndex(i);
  buf_.SelectAll();
  Click();
  if (OnSelect) OnSelect(this);
  else if (OnChange) OnChange(this);
}

bool TComboBox::WantsKey(WORD key, TShiftState) const {
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

void TComboBox::DoEnter() {
  if (Style != csDropDownList && !LButtonDown()) buf_.SelectAll();
  TWinControl::DoEnter();
}

void TComboBox::DefaultKeyDown(WORD& key, TShiftState shift) {
  if (key == VK_UP || key == VK_DOWN) {
    if (Items.Count() == 0) return;
    // With nothing selected, either arrow picks the first item. Otherwise the index moves by one
    // and stops at the ends: Down on the last of 3 items gives 3, which the next line rejects, so
    // no event fires.
    int i = itemIndex_ < 0 ? 0 : itemIndex_ + (key == VK_DOWN ? 1 : -1);
    if (i < 0 || i >= Items.Count() || i == itemIndex_) return;
    SelectByUser(i);
    return;
  }
  if (Style == csDropDownList) return;
  if (buf_.MoveKey(key, shift.Contains(ssShift))) {
    Invalidate();
    return;
  }
  if (key == VK_DELETE && buf_.DeleteForward()) {
    // Edited text may now equal another item or none, so the index is looked up again before
    // OnChange can read it.
    itemIndex_ = Items.IndexOf(Text());
    Invalidate();
    if (OnChange) OnChange(this);
  }
}

void TComboBox::DefaultKeyPress(TChar& key) {
  if (Style == csDropDownList) {
    // A typed character picks the next item that starts with it.
    if (IsControlChar(key) || Items.Count() == 0) return;
    std::string k = UpperCase(U32ToUtf8(std::u32string(1, key)));
    int n = Items.Count();
    for (int step = 1; step <= n; ++step) {
      // The search starts after the current item and wraps: with 3 items and index 1 it tries 2, 0
      // and 1. The current item comes last, so repeated keys cycle through the matches, and a lone
      // match stays selected without an event. With no selection it starts at item 0.
      int i = ((itemIndex_ < 0 ? -1 : itemIndex_) + step + n) % n;
      if (UpperCase(Copy(Items[i], 1, 1)) == k) {
        if (i != itemIndex_) SelectByUser(i);
        return;
      }
    }
    return;
  }
  bool changed = false;
  if (key == 8) changed = buf_.Backspace();
  else if (!IsControlChar(key)) {
    std::u32string s(1, CaseOf(key, CharCase));
    // The length after the key is the text less its selection plus one, so a full combo still
    // accepts a character that replaces selected text.
    if (MaxLength > 0 && buf_.Length() - buf_.SelLength() + 1 > MaxLength) {
      MessageBeep(0);
      return;
    }
    buf_.ReplaceSelection(s);
    changed = true;
  }
  if (changed) {
    itemIndex_ = Items.IndexOf(Text());
    Invalidate();
    if (OnChange) OnChange(this);
  }
}

// ---- TRadioButton -------------------------------------------------------------------------
TRadioButton::TRadioButton(TComponent* owner, std::string_view name) : TWinControl(owner, name) {
  Width = 113;
  Height = 17;
}

void TRadioButton::SetChecked(bool c) {
  if (c == checked_) return;
  checked_ = c;
  Invalidate();
  // Unchecking stops here, without Click. That also ends the recursion below, where the checked
  // button unchecks its siblings through this same method.
  if (!c) return;
  // The radio buttons directly under one parent form the group. They are cleared before Click, so
  // a handler finds only this one checked.
  if (TWinControl* p = Parent())
    for (int i = 0; i < p->ControlCount(); ++i)
      if (auto* r = dynamic_cast<TRadioButton*>(p->Controls(i)); r && r != this) r->SetChecked(false);
  Click();
}

void TRadioButton::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  if (EndPress(b, s, x, y) && Focused()) SetChecked(true);
}

void TRadioButton::DefaultKeyUp(WORD& key, TShiftState shift) {
  if (key == VK_SPACE && shift.NoKeys()) SetChecked(true);
}

// ---- TListBox -----------------------------------------------------------------------------
TListBox::TListBox(TComponent* owner, std::string_view name) : TWinControl(owner, name) {
  TabStop = true;
  Color = clWindow;
  Width = 121;
  Height = 97;
}

// Brings the flags to one per item; added ones start unselected. Items can change without telling
// the list box, so this must run before a flag is written.
void TListBox::Fit() { selected_.resize(size_t(Items.Count()), 0); }

void TListBox::SetItemIndex(int i) {
  if (i < -1 || i >= Items.Count()) i = -1;
  itemIndex_ = i;
  // In a multi-select list the index is only the current row, and the selection flags stay as they
  // are.
  if (!MultiSelect) {
    selected_.assign(size_t(Items.Count()), 0);
    if (i >= 0) selected_[size_t(i)] = 1;
  }
  Invalidate();
}

bool TListBox::Selected(int i) const {
  if (i < 0 || i >= Items.Count()) return false;
  if (!MultiSelect) return i == itemIndex_;
  // There may be fewer flags than items until Fit runs; an item without one counts as not
  // selected.
  return size_t(i) < selected_.size() && selected_[size_t(i)];
}

void TListBox::SetSelected(int i, bool s) {
  if (i < 0 || i >= Items.Count()) return;
  if (!MultiSelect) {
    if (s) SetItemIndex(i);
    else if (i == itemIndex_) SetItemIndex(-1);
    return;
  }
  Fit();
  selected_[size_t(i)] = s ? 1 : 0;
  Invalidate();
}

int TListBox::SelCount() const {
  if (!MultiSelect) return ItemIndex() >= 0 ? 1 : 0;
  int n = 0;
  for (int i = 0; i < Items.Count(); ++i) n += Selected(i) ? 1 : 0;
  return n;
}

void TListBox::Clear() {
  Items.Clear();
  selected_.clear();
  itemIndex_ = -1;
  Invalidate();
}

void TListBox::ItemClicked(int i) {
  if (i < 0 || i >= Items.Count()) return;
  // With MultiSelect a click makes the row current and flips its flag, leaving the others alone.
  // Click then runs in both modes, even when the same single item is chosen again.
  if (MultiSelect) {
    itemIndex_ = i;
    SetSelected(i, !Selected(i));
  } else {
    SetItemIndex(i);
  }
  Click();
}

bool TListBox::WantsKey(WORD key, TShiftState) const { return key == VK_UP || key == VK_DOWN; }

void TListBox::DefaultKeyDown(WORD& key, TShiftState) {
  int n = Items.Count();
  if (n == 0) return;
  // May be -1 for no selection. The limits below turn that into a real row: Up and Down both give
  // 0, and Page Down gives 9 or the last row if there are fewer.
  int i = ItemIndex();
  switch (key) {
    case VK_UP: i = std::max(i - 1, 0); break;
    case VK_DOWN: i = std::min(i + 1, n - 1); break;
    case VK_HOME: i = 0; break;
    case VK_END: i = n - 1; break;
    case VK_PRIOR: i = std::max(i - 10, 0); break;
    case VK_NEXT: i = std::min(i + 10, n - 1); break;
    default: return;
  }
  // A key that cannot move any further, such as Down on the last row, fires no Click.
  if (i == ItemIndex()) return;
  if (MultiSelect) {
    // Arrow keys move the current row without touching the flags; going through ItemClicked would
    // flip the selection of each row passed.
    itemIndex_ = i;
    Invalidate();
    Click();
  } else {
    ItemClicked(i);
  }
}
