#include "core/forms/numedit.h"

#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "platform/ui/graphics.h"

namespace {
std::string Mask(int decimals, bool thousands) {
  std::string m = thousands ? "#,##0" : "0";
  if (decimals > 0) m += "." + std::string(size_t(decimals), '0');
  return m;
}
}  // namespace

TNumEdit::TNumEdit(TComponent* owner, std::string_view name) : TCustomEdit(owner, name) {
  Alignment = taRightJustify;
}

// Form files know the numeric edit and its own properties.
static const bool kNumEditFormClass = RegisterFormClass<TNumEdit>(
    "TNumEdit", [](TComponent& c, std::string_view p, const TFormValue& v, TFormLoader&) {
      auto& e = static_cast<TNumEdit&>(c);
      if (SameText(p, "Decimals")) e.SetDecimals(uint8_t(v.AsInt()));
      else if (SameText(p, "MaxValue")) e.MaxValue = v.AsFloat();
      else if (SameText(p, "MinValue")) e.MinValue = v.AsFloat();
      else if (SameText(p, "ShowSeparator")) e.SetShowSeparator(v.AsBool());
      else if (SameText(p, "Value")) e.SetValue(v.AsFloat());
      else if (SameText(p, "Alignment"))
        e.SetAlignment(TAlignment(v.AsEnum({{"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}})));
      else return false;
      return true;
    });

std::string TNumEdit::Fixed(double v) const { return FormatFloat(Mask(FDecimals, false), v); }

double TNumEdit::ParseValue(const std::string& text) {
  std::string acc = "0";
  bool sep = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') acc += c;
    else if (c == DecimalSeparator && !sep) {
      acc += c;
      sep = true;
    }
  }
  if (acc.back() == DecimalSeparator) acc += '0';   // "12," reads as 12
  double v = 0;
  if (!TryStrToFloat(acc, v)) v = 0;
  if (acc != "0" && !text.empty() && text[0] == '-') v = -v;
  return v;
}

double TNumEdit::Value() const {
  std::string t = Text();
  if (!Name.empty() && t == Name) return 0;
  return ParseValue(t);
}

void TNumEdit::SetValue(double v) {
  SetText(Fixed(v));
  if (Focused()) SelectAll();
  Invalidate();
}

void TNumEdit::SetAlignment(TAlignment a) {
  if (a == Alignment) return;
  Alignment = a;
  if (Focused()) SelectAll();
  Invalidate();
}

void TNumEdit::SetDecimals(uint8_t d) {
  double v = Value();
  FDecimals = d;
  SetText(Fixed(v));
  if (Focused()) SelectAll();
  Invalidate();
}

void TNumEdit::SetShowSeparator(bool s) {
  if (s == FShowSeparator) return;
  FShowSeparator = s;
  Invalidate();
}

std::string TNumEdit::DisplayText() const {
  if (Focused()) return Text();
  return FormatFloat(Mask(FDecimals, FShowSeparator), Value());
}

void TNumEdit::DoEnter() {
  SetText(Fixed(Value()));
  TCustomEdit::DoEnter();
  SelectAll();
}

bool TNumEdit::InRange() const {
  if (MinValue == 0 && MaxValue == 0) return true;
  double v = Value();
  return MinValue <= v && v <= MaxValue;
}

void TNumEdit::DoExit() {
  if (InRange()) {
    Invalidate();
    TCustomEdit::DoExit();
    return;
  }
  if (OnOutOfRange) OnOutOfRange(this);
  else MessageBeep(0);
  SelectAll();
  SetFocus();
}

bool TNumEdit::Fits(const std::u32string& text) const {
  if (Width <= 0) return true;
  TCanvas c;
  c.Font = Font;
  // Two pixels of border and one of margin on each side.
  return c.TextWidth(U32ToUtf8(text)) <= Width - 6;
}

void TNumEdit::MouseDown(TMouseButton b, TShiftState s, int x, int y, int caretPos, bool gainedFocus) {
  // A click that gives the focus selects all; so does any click in an edit holding zero, whose
  // caret would otherwise land before the "0" and make a typed 6 read 60.
  if (b == TMouseButton::mbLeft && (gainedFocus || (Focused() && Value() == 0 && !s.Contains(ssShift)))) {
    SelectAll();
    TWinControl::MouseDown(b, s, x, y, caretPos, gainedFocus);
    return;
  }
  TCustomEdit::MouseDown(b, s, x, y, caretPos, gainedFocus);
}

void TNumEdit::DefaultKeyPress(TChar& key) {
  const TChar sep = TChar(DecimalSeparator);
  auto refuse = [&key] {
    key = 0;
    MessageBeep(0);
  };
  std::u32string text = buf_.text;
  int len = int(text.size());
  int selStart = SelStart(), selLen = SelLength();
  bool allSelected = selLen == len;

  // 1. Filter.
  if (key != 0) {
    if (key == ',' || key == '.') key = sep;
    bool allowed = key == 3 || key == 8 || key == 22 || key == 24 || key == ',' || key == '-' ||
                   key == '.' || (key >= '0' && key <= '9');
    if (!allowed) refuse();
  }
  // A pasted text is a number or nothing: its digits alone would be another number ("REC-12"
  // is not 12).
  if (key == 22 && !ReadOnly) {
    std::string clip = Application->Driver().ClipboardText();
    clip = clip.substr(0, clip.find_first_of("\r\n"));
    for (size_t i = 0; i < clip.size() && key != 0; ++i) {
      const char c = clip[i];
      if (!((c >= '0' && c <= '9') || c == ',' || c == '.' || (c == '-' && i == 0))) refuse();
    }
  }
  if (key != 0 && Value() < 0 && selStart == 0 && selLen == 0 && key != '-') refuse();
  if (key == sep && FDecimals == 0) refuse();

  // 2. The sign toggles, unless the whole text is selected (then "-" replaces it).
  if (key == '-' && !allSelected) {
    key = 0;
    double v = Value();
    if (v > 0) {
      SetText(U32ToUtf8(U"-" + text));
      SetSelStart(selStart + 1);
    } else if (v < 0) {
      SetText(U32ToUtf8(text.substr(1)));
      SetSelStart(selStart > 0 ? selStart - 1 : 0);
    }
    Invalidate();
    return;
  }

  // 3. The separator: jump behind an existing one, or cut the decimals to fit.
  if (key == sep && !allSelected) {
    auto at = text.find(sep);
    if (at != std::u32string::npos) {
      key = 0;
      SetSelStart(int(at) + 1);
      Invalidate();
      return;
    }
    if (len - selStart > FDecimals) {
      text.resize(size_t(selStart + FDecimals));
      SetText(U32ToUtf8(text));
      SetSelStart(selStart);
    }
  }

  // 4. A digit beyond the decimals: overwrite from the end inside, refuse at the end.
  if (key >= '0' && key <= '9') {
    auto at = text.find(sep);
    if (at != std::u32string::npos && selStart > int(at) && selLen == 0 &&
        len - int(at) - 1 >= FDecimals) {
      if (selStart < len) {
        text.pop_back();
        SetText(U32ToUtf8(text));
        SetSelStart(selStart);
      } else {
        refuse();
      }
    }
  }

  if (key != 0) TCustomEdit::DefaultKeyPress(key);
}
