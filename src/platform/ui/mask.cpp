// Masked edits, and the date and time edits built on them.
#include <algorithm>

#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

namespace {
bool IsDigit(TChar c) { return c >= '0' && c <= '9'; }
// The two codes left out, 0xD7 and 0xF7, are the multiplication and division signs, which lie
// inside the letter range.
bool IsLetter(TChar c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  // Accented Latin letters count as letters.
  return c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7;
}
}  // namespace

// Splits the mask into its fields, then compiles the first into pos_, one entry per character
// shown: either a literal or a kind that Accepts checks. The old text is read before anything
// changes, because Text depends on the old positions and literal setting.
void TCustomMaskEdit::SetEditMask(std::string_view mask) {
  std::string keep = Text();
  mask_ = std::string(mask);
  pos_.clear();
  saveLiterals_ = true;
  blank_ = '_';
  std::u32string m = Utf8ToU32(mask);
  // "mask;save;blank": the last two fields are optional; a ';' after '\' belongs to the mask.
  std::vector<std::u32string> parts{U""};
  for (size_t i = 0; i < m.size(); ++i) {
    if (m[i] == U'\\' && i + 1 < m.size()) {
      // The backslash is kept with its character, since the second loop needs it to tell an
      // escaped literal from a mask code.
      parts.back() += m[i];
      parts.back() += m[++i];
    } else if (m[i] == U';' && parts.size() < 3) {
      parts.emplace_back();
    } else {
      parts.back() += m[i];
    }
  }
  if (parts.size() >= 2 && !parts[1].empty()) saveLiterals_ = parts[1][0] != U'0';
  if (parts.size() >= 3 && !parts[2].empty()) blank_ = parts[2][0];
  int caseMode = 0;
  const std::u32string& body = parts[0];
  for (size_t i = 0; i < body.size(); ++i) {
    TChar c = body[i];
    if (c == U'!' ) continue;
    // This pair ends a case mode and must be tested before the single signs, or it would read as
    // lower case followed by upper case.
    if (c == U'<' && i + 1 < body.size() && body[i + 1] == U'>') { caseMode = 0; ++i; continue; }
    if (c == U'>') { caseMode = 1; continue; }
    if (c == U'<') { caseMode = -1; continue; }
    Pos p;
    p.caseMode = caseMode;
    if (c == U'\\' && i + 1 < body.size()) {
      p.literal = body[++i];
    } else if (c == U'0' || c == U'9' || c == U'L' || c == U'l' || c == U'A' || c == U'a' || c == U'C' ||
               c == U'c' || c == U'#') {
      p.kind = char(c);
    } else {
      p.literal = c;
    }
    pos_.push_back(p);
  }
  if (pos_.empty()) {
    buf_.Assign(Utf8ToU32(keep));
  } else {
    std::u32string t;
    for (const Pos& p : pos_) t += p.kind ? blank_ : p.literal;
    // The blank form goes in first, so the buffer already has the new length when SetText compares
    // against it. An empty old text then equals the buffer, and SetText returns without calling
    // Change.
    buf_.Assign(std::move(t));
    SetText(keep);
  }
  Invalidate();
}

bool TCustomMaskEdit::Accepts(const Pos& p, TChar c) const {
  switch (p.kind) {
    case '0': case '9': return IsDigit(c);
    case '#': return IsDigit(c) || c == '+' || c == '-';
    case 'L': case 'l': return IsLetter(c);
    case 'A': case 'a': return IsLetter(c) || IsDigit(c);
    case 'C': case 'c': return !IsControlChar(c);
    default: return false;
  }
}

// Changes case by way of a string; when the result is not exactly one character the original is
// kept, because a position holds just one.
TChar TCustomMaskEdit::Cased(const Pos& p, TChar c) const {
  if (p.caseMode == 0) return c;
  std::string s = U32ToUtf8(std::u32string(1, c));
  s = p.caseMode > 0 ? UpperCase(s) : LowerCase(s);
  std::u32string u = Utf8ToU32(s);
  return u.size() == 1 ? u[0] : c;
}

std::string TCustomMaskEdit::EditText() const { return U32ToUtf8(buf_.text); }

// An open position still blank comes out as a space, so a half-typed date 12/__/____ reads as
// "12", a slash, two spaces, a slash and four spaces. ValidDate and ValidTime look for those
// spaces.
std::string TCustomMaskEdit::Text() const {
  if (!IsMasked()) return TCustomEdit::Text();
  std::u32string out;
  for (size_t i = 0; i < pos_.size() && i < buf_.text.size(); ++i) {
    if (!pos_[i].kind) {
      if (saveLiterals_) out += pos_[i].literal;
      continue;
    }
    out += buf_.text[i] == blank_ ? U' ' : buf_.text[i];
  }
  return U32ToUtf8(out);
}

void TCustomMaskEdit::SetText(std::string_view s) {
  if (!IsMasked()) {
    TCustomEdit::SetText(s);
    return;
  }
  std::u32string in = Utf8ToU32(s);
  std::u32string t(pos_.size(), U' ');
  size_t k = 0;   // next input character (without saved literals they fill the open positions)
  for (size_t i = 0; i < pos_.size(); ++i) {
    const Pos& p = pos_[i];
    if (!p.kind) {
      t[i] = p.literal;
      // With saved literals the input must carry them, as one character is used up here whatever
      // it is: 12/05/2024 fits the date mask, while 12052024 loses a digit at each slash and gives
      // 12/52/24__.
      if (saveLiterals_) ++k;
      continue;
    }
    TChar c = k < in.size() ? in[k] : U' ';
    ++k;
    // A character that does not fit leaves a blank, and those after it keep their places.
    t[i] = c != U' ' && c != blank_ && Accepts(p, c) ? Cased(p, c) : blank_;
  }
  if (t == buf_.text) return;
  buf_.Assign(std::move(t));
  Invalidate();
  Change();
}

// Under a mask only open positions count, so __/__/____ is blank despite its slashes.
bool TCustomMaskEdit::IsBlank() const {
  if (!IsMasked()) return Trim(Text()).empty();
  for (size_t i = 0; i < pos_.size(); ++i)
    if (pos_[i].kind && buf_.text[i] != blank_) return false;
  return true;
}

// The range excludes `to` and is clipped to the mask; literals inside it stay.
void TCustomMaskEdit::BlankRange(int from, int to) {
  for (int i = std::max(from, 0); i < to && i < int(pos_.size()); ++i)
    if (pos_[size_t(i)].kind) buf_.text[size_t(i)] = blank_;
}

// Puts one character into the mask and moves the caret, returning false when it is refused. It
// calls neither Invalidate nor Change; the callers do that, so a paste of many characters reports
// one change.
bool TCustomMaskEdit::TypeChar(TChar c) {
  int n = int(pos_.size());
  int at = buf_.SelStart();
  if (buf_.SelLength() > 0) BlankRange(at, at + buf_.SelLength());
  int i = at;
  // Typing the literal that stands at the caret steps over it; typing the one the caret has
  // just stepped over is taken as done.
  if (i < n && !pos_[size_t(i)].kind && pos_[size_t(i)].literal == c) {
    buf_.SetCaret(i + 1, false);
    return true;
  }
  // After 12 in a date the caret already stands at 3, beyond the slash, so a typed slash changes
  // nothing and still succeeds.
  if (i > 0 && !pos_[size_t(i - 1)].kind && pos_[size_t(i - 1)].literal == c && buf_.SelLength() == 0) return true;
  // A caret put into the blank part of the mask (a click into an empty-looking box, or past what
  // was typed) types into the first blank place of that part: the characters go where the
  // clerk reads them from, none is lost at the mask's end.
  while (i < n && !pos_[size_t(i)].kind) ++i;
  // Walks back over blanks and literals, remembering the leftmost open blank, and stops at the
  // first filled place. In 12/__/____ with the caret at 8 it passes 7, 6, 4 and 3 and stops at the
  // 2, so typing goes to position 3.
  if (i >= n || buf_.text[size_t(i)] == blank_)
    for (int j = i - 1; j >= 0 && (!pos_[size_t(j)].kind || buf_.text[size_t(j)] == blank_); --j)
      if (pos_[size_t(j)].kind) i = j;
  if (i >= n || !Accepts(pos_[size_t(i)], c)) {
    buf_.SetCaret(at, false);
    return false;
  }
  // Overwrites the place; the buffer keeps the mask's length, so nothing after it shifts.
  buf_.text[size_t(i)] = Cased(pos_[size_t(i)], c);
  ++i;
  while (i < n && !pos_[size_t(i)].kind) ++i;
  buf_.SetCaret(i, false);
  return true;
}

void TCustomMaskEdit::DefaultKeyDown(WORD& key, TShiftState shift) {
  if (!IsMasked() || key != VK_DELETE) {
    TCustomEdit::DefaultKeyDown(key, shift);
    return;
  }
  if (ReadOnly) return;
  int at = buf_.SelStart();
  // Without a selection only the place at the caret is blanked, and a literal there stays. The
  // text to the right does not close up, as it would leave its mask positions.
  BlankRange(at, buf_.SelLength() > 0 ? at + buf_.SelLength() : at + 1);
  buf_.SetCaret(at, false);
  Invalidate();
  Change();
}

void TCustomMaskEdit::DefaultKeyPress(TChar& key) {
  if (!IsMasked()) {
    TCustomEdit::DefaultKeyPress(key);
    return;
  }
  // Handled before the ReadOnly test, so selecting all and copying still reach the base edit in a
  // read-only box.
  if (key == 1 || key == 3) {   // Ctrl+A, Ctrl+C
    TCustomEdit::DefaultKeyPress(key);
    return;
  }
  if (ReadOnly) return;
  if (key == 8) {
    int at = buf_.SelStart();
    if (buf_.SelLength() > 0) {
      BlankRange(at, at + buf_.SelLength());
    } else {
      while (at > 0 && !pos_[size_t(at - 1)].kind) --at;
      if (at == 0) return;
      // The loop above has stepped over literals, so Backspace at 3 in a date passes the slash and
      // blanks the digit at 1, leaving the caret there.
      --at;
      BlankRange(at, at + 1);
    }
    buf_.SetCaret(at, false);
    Invalidate();
    Change();
    return;
  }
  if (key == 22 || key == 24) {   // Ctrl+V types the clipboard; Ctrl+X copies and blanks
    if (key == 24) {
      if (buf_.SelLength() == 0) return;
      // The copy must come first, since blanking erases the selected characters.
      Application->Driver().SetClipboardText(SelText());
      BlankRange(buf_.SelStart(), buf_.SelStart() + buf_.SelLength());
      buf_.SetCaret(buf_.SelStart(), false);
    } else {
      // Refused characters are skipped without a beep and the rest go on: 12-05-2024 pasted into
      // an empty date gives 12/05/2024, as the caret passes each slash by itself and the dashes
      // are refused.
      for (TChar c : Utf8ToU32(Application->Driver().ClipboardText()))
        if (!IsControlChar(c)) TypeChar(c);
    }
    Invalidate();
    Change();
    return;
  }
  if (IsControlChar(key)) return;
  if (!TypeChar(key)) {
    MessageBeep(0);
    return;
  }
  Invalidate();
  Change();
}

// ---- TDateEdit ----------------------------------------------------------------------------
TDateEdit::TDateEdit(TComponent* owner, std::string_view name) : TCustomMaskEdit(owner, name) {
  Width = 90;
  SetEditMask("!99/99/9999;1;_");
}

bool TDateEdit::ValidDate() const {
  TDateTime d;
  std::string t = Text();
  // A space means an open place is still blank, so an unfinished date fails before any parsing.
  return t.find(' ') == std::string::npos && TryStrToDate(t, d);
}

TDateTime TDateEdit::Date() const {
  TDateTime d = 0;
  if (!ValidDate() || !TryStrToDate(Text(), d)) return 0;
  return d;
}

// Zero empties the box, matching Date, which returns zero when there is no valid date.
void TDateEdit::SetDate(TDateTime d) { SetText(d == 0 ? std::string() : FormatDateTime("dd/mm/yyyy", d)); }

// A blank date may be left. A wrong one brings the focus back and skips the base DoExit, so the
// exit does not run its normal course.
void TDateEdit::DoExit() {
  if (CheckOnExit && !IsBlank() && !ValidDate()) {
    ShowMessage("Data inválida !!!");
    SetFocus();
    return;
  }
  TCustomMaskEdit::DoExit();
}

// ---- TTimeEdit ----------------------------------------------------------------------------
TTimeEdit::TTimeEdit(TComponent* owner, std::string_view name) : TCustomMaskEdit(owner, name) {
  Width = 70;
  SetEditMask("!99:99:99;1;_");
}

void TTimeEdit::SetShowSeconds(bool s) {
  // The time must be read while seconds_ still matches the old mask, because ValidTime cuts the
  // text by it; SetTime then formats by the new setting, so 12:34:56 becomes 12:34 when seconds
  // are turned off.
  TDateTime t = Time();
  seconds_ = s;
  SetEditMask(s ? "!99:99:99;1;_" : "!99:99;1;_");
  SetTime(t);
}

bool TTimeEdit::ValidTime() const {
  std::string t = Text();
  // Rules out blanks before the conversions below, since std::stoi throws on text without digits.
  // The offsets 0, 3 and 6 are where the mask puts hours, minutes and seconds.
  if (t.find(' ') != std::string::npos) return false;
  int h = std::stoi(t.substr(0, 2)), m = std::stoi(t.substr(3, 2)), s = seconds_ ? std::stoi(t.substr(6, 2)) : 0;
  return h < 24 && m < 60 && s < 60;
}

TDateTime TTimeEdit::Time() const {
  // Zero is also midnight, so a caller that must tell them apart has to ask ValidTime.
  if (!ValidTime()) return 0;
  std::string t = Text();
  return EncodeTime(std::stoi(t.substr(0, 2)), std::stoi(t.substr(3, 2)), seconds_ ? std::stoi(t.substr(6, 2)) : 0, 0);
}

void TTimeEdit::SetTime(TDateTime t) { SetText(FormatDateTime(seconds_ ? "hh:nn:ss" : "hh:nn", t)); }

void TTimeEdit::DoExit() {
  if (!IsBlank() && !ValidTime()) {
    ShowMessage("Hora inválida !!!");
    SetFocus();
    return;
  }
  TCustomMaskEdit::DoExit();
}
