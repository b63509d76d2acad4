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
  return v == 0 ? 0 : v;   // "-0" is 0, never a negative zero shown as "-0,00"
}

namespace {

bool Digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Digits grouped by thousands points: a first group of one to three digits, not beginning with 0,
// then groups of three. The digits go into `out`. A first group "0" or "00" groups no thousands:
// "0.875" and "00.500" are decimals written with a point, and a pasted point is never read as the
// decimal comma ("1.500" reads 1.500 and stays so), so they are refused, never taken as 875 or 500.
bool Grouped(std::string_view s, std::string& out) {
  size_t at = s.find('.');
  if (at == 0 || at > 3 || at == std::string_view::npos || s[0] == '0' || !Digits(s.substr(0, at))) return false;
  out.append(s.substr(0, at));
  while (at != std::string_view::npos) {
    std::string_view group = s.substr(at + 1, 3);
    if (group.size() != 3 || !Digits(group)) return false;
    out.append(group);
    at += 4;
    if (at == s.size()) return true;
    if (s[at] != '.') return false;
  }
  return true;
}

}  // namespace

bool LeNumeroDigitado(std::string_view texto, int decimais, double& valor) {
  valor = 0;
  std::string_view body = texto;
  const bool negative = !body.empty() && body[0] == '-';
  if (negative) body.remove_prefix(1);
  if (body.empty()) return true;
  std::string whole;
  std::string_view fraction;
  const size_t comma = body.find(DecimalSeparator);
  const std::string_view before = body.substr(0, comma);
  if (comma != std::string_view::npos) {
    fraction = body.substr(comma + 1);
    if (!Digits(fraction)) return false;   // a second separator, a point or anything else after it
  }
  if (before.find('.') != std::string_view::npos) {
    if (!Grouped(before, whole)) return false;
  } else {
    if (!Digits(before)) return false;
    whole = before;
  }
  if (whole.empty() && fraction.empty()) return false;   // a separator alone is no number
  if (int(fraction.size()) > decimais) return false;
  std::string acc = (whole.empty() ? "0" : whole) + DecimalSeparator + (fraction.empty() ? "0" : std::string(fraction));
  if (!TryStrToFloat(acc, valor)) return false;
  if (negative) valor = -valor;
  if (valor == 0) valor = 0;   // "-0" is 0, never a negative zero
  return true;
}

bool TNumEdit::ReadWhole(double& value) const {
  const std::string t = Text();
  if (!Name.empty() && t == Name) {
    value = 0;
    return true;
  }
  return LeNumeroDigitado(t, FDecimals, value);
}

bool TNumEdit::ReadsWhole() const {
  double v = 0;
  return ReadWhole(v);
}

double TNumEdit::Value() const {
  double v = 0;
  if (ReadWhole(v)) return v;
  std::string t = Text();
  // A text that does not read whole (put there by code) is refused on leaving; a screen that
  // reads it before (a key handler) gets the first point that groups no thousands as the decimal
  // point, never the digits run together: "1.2.3" is 1,23 and "1.250.0" 1.250,0, not 123 and 12500.
  if (t.find(DecimalSeparator) == std::string::npos) {
    const size_t inicio = !t.empty() && t[0] == '-' ? 1 : 0;
    for (size_t p = t.find('.'); p != std::string::npos; p = t.find('.', p + 1)) {
      // A first group beginning with 0 groups no thousands ("0.875" is 0,875).
      const bool grupo = !(t.find('.') == p && p > inicio && t[inicio] == '0') && t.size() >= p + 4 &&
                         Digits(std::string_view(t).substr(p + 1, 3)) && (p + 4 == t.size() || t[p + 4] == '.');
      if (!grupo) {
        t[p] = DecimalSeparator;
        break;
      }
    }
  }
  return ParseValue(t);
}

bool RecusaTexto(TCustomEdit& e, const std::string& mensagem) {
  ShowMessage(mensagem);
  e.SetFocus();
  e.SelectAll();
  return false;
}

namespace {

// Says why the edit's text is refused, naming it as typed.
bool Recusa(TCustomEdit& e, const std::string& porque) { return RecusaTexto(e, porque + ": " + e.Text() + " !!!"); }

}  // namespace

bool TNumEdit::Confere() { return ReadsWhole() || Recusa(*this, "Valor inválido"); }

bool LeInteiro(TCustomEdit& e, const std::string& porque, int64_t& valor, int64_t vazio, int64_t maximo) {
  const std::string t = Trim(e.Text());
  if (t.empty()) {
    valor = vazio;
    return true;
  }
  int64_t v = 0;
  if (!Digits(t) || !TryStrToInt(t, v) || v > maximo) return Recusa(e, porque);
  valor = v;
  return true;
}

void TNumEdit::SetValue(double v) {
  SetText(Fixed(v));
  if (Focused()) SelectAll();
  Invalidate();
}

void TNumEdit::Carrega(double v) {
  SetValue(v);
  carregado_ = v;
  mostrado_ = Value();
}

bool TNumEdit::Alterado() const { return !carregado_ || Value() != mostrado_; }

double TNumEdit::ValorAGravar() const { return Alterado() ? Value() : *carregado_; }

void TNumEdit::SetAlignment(TAlignment a) {
  if (a == Alignment) return;
  Alignment = a;
  if (Focused()) SelectAll();
  Invalidate();
}

void TNumEdit::SetDecimals(uint8_t d) {
  double v = Value();
  const bool comoCarregado = carregado_ && !Alterado();
  FDecimals = d;
  SetText(comoCarregado ? Fixed(*carregado_) : Fixed(v));
  if (comoCarregado) mostrado_ = Value();
  if (Focused()) SelectAll();
  Invalidate();
}

void TNumEdit::SetShowSeparator(bool s) {
  if (s == FShowSeparator) return;
  FShowSeparator = s;
  Invalidate();
}

std::string TNumEdit::DisplayText() const {
  double v = 0;
  if (Focused() || !ReadWhole(v)) return Text();
  return FormatFloat(Mask(FDecimals, FShowSeparator), v);
}

void TNumEdit::DoEnter() {
  // A text that does not read whole stays as it is, to be mended.
  if (ReadsWhole()) SetText(Fixed(Value()));
  TCustomEdit::DoEnter();
  SelectAll();
}

bool TNumEdit::InRange() const {
  if (MinValue == 0 && MaxValue == 0) return true;
  double v = Value();
  return MinValue <= v && v <= MaxValue;
}

void TNumEdit::DoExit() {
  if (!Confere()) return;
  if (InRange()) {
    Invalidate();
    TCustomEdit::DoExit();
    // The screen refused the value and gave the focus back (a message said why): the text is
    // selected, so what is typed next replaces it, as the selection shows.
    if (TForm* f = ParentForm(); f && f->ActiveControl() == this) SelectAll();
    return;
  }
  if (OnOutOfRange) OnOutOfRange(this);
  else MessageBeep(0);
  SetFocus();
  SelectAll();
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

void TNumEdit::KeyDown(WORD& key, TShiftState shift) {
  keypadDecimal_ = key == VK_DECIMAL;
  TCustomEdit::KeyDown(key, shift);
}

void TNumEdit::DefaultKeyPress(TChar& key) {
  const TChar sep = TChar(DecimalSeparator);
  // The numeric keypad's decimal key types the decimal separator, whatever character the
  // keyboard layout gives it.
  if (keypadDecimal_ && key >= ' ') key = sep;
  keypadDecimal_ = false;
  auto refuse = [&key] {
    key = 0;
    MessageBeep(0);
  };
  std::u32string text = buf_.text;
  const int len = int(text.size());
  const int selStart = SelStart(), selLen = SelLength();
  const bool allSelected = selLen == len;
  const auto isDigit = [](TChar c) { return c >= '0' && c <= '9'; };

  // 1. Filter: a comma or a point is the decimal separator; besides it only digits, the sign and
  // the clipboard keys and Backspace go in.
  if (key != 0) {
    if (key == ',' || key == '.') key = sep;
    const bool allowed = key == 3 || key == 8 || key == 22 || key == 24 || key == sep || key == '-' || isDigit(key);
    if (!allowed) refuse();
  }
  // Nothing goes in front of a leading "-", even while the value is still zero ("-", "-0"): a
  // digit there would make a text that reads as another amount or not at all.
  if (key != 0 && key != '-' && !text.empty() && text[0] == U'-' && selStart == 0 && selLen == 0) refuse();
  if (key == sep && FDecimals == 0) refuse();
  // A pasted text goes in whole when the box then reads whole, its points grouping thousands, or
  // not at all: its digits alone would be another number ("REC-12" is not 12), and a number cut
  // (by the box's length) or run into the digits already there would be another amount.
  if (key == 22 && !ReadOnly) {
    std::string clip = Application->Driver().ClipboardText();
    clip = clip.substr(0, clip.find_first_of("\r\n"));
    if (!clip.empty()) {
      std::u32string after = text;
      after.replace(size_t(selStart), size_t(selLen), Utf8ToU32(clip));
      double v = 0;
      if (!LeNumeroDigitado(U32ToUtf8(after), FDecimals, v) || (MaxLength > 0 && int(after.size()) > MaxLength))
        refuse();
    }
  }

  // 2. The sign toggles, unless the whole text is selected (then "-" replaces it); the caret
  // keeps its place among the digits.
  if (key == '-' && !allSelected) {
    key = 0;
    const double v = Value();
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

  // 3. The separator: where the text has one, the caret goes just behind it and nothing is typed;
  // where it has none, the text is cut to end the box's decimals after the separator typed.
  if (key == sep && !allSelected) {
    const size_t at = text.find(sep);
    if (at != std::u32string::npos) {
      key = 0;
      SetSelStart(int(at) + 1);
      Invalidate();
      return;
    }
    const int selEnd = selStart + selLen;
    if (len - selEnd > FDecimals) {
      SetText(U32ToUtf8(text.substr(0, size_t(selEnd + FDecimals))));
      SetSelStart(selStart);
      SetSelLength(selLen);
    }
  }

  // 4. The decimals: a digit typed inside full decimals takes the place of the last one; at the
  // end of full decimals it is refused.
  if (isDigit(key)) {
    const size_t at = text.find(sep);
    if (at != std::u32string::npos && selStart > int(at) && selLen == 0 && len - int(at) - 1 >= FDecimals) {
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
