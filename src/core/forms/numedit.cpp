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
      else if (SameText(p, "PontoDecimal")) e.SetPontoDecimal(v.AsBool());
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

namespace {

bool Digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Digits grouped by thousands points: a first group of one to three digits, then groups of three.
// The digits go into `out`.
bool Grouped(std::string_view s, std::string& out) {
  size_t at = s.find('.');
  if (at == 0 || at > 3 || at == std::string_view::npos || !Digits(s.substr(0, at))) return false;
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

bool LeNumeroDigitado(std::string_view texto, int decimais, bool pontoDecimal, double& valor) {
  valor = 0;
  std::string_view body = texto;
  const bool negative = !body.empty() && body[0] == '-';
  if (negative) body.remove_prefix(1);
  if (body.empty()) return true;
  std::string whole, fraction;
  const size_t comma = body.find(DecimalSeparator);
  std::string_view before = body.substr(0, comma);
  if (comma != std::string_view::npos) {
    fraction = body.substr(comma + 1);
    if (!Digits(fraction)) return false;   // a second separator, a point or anything else after it
  } else if (size_t point = body.find('.'); point != std::string_view::npos &&
                                            body.find('.', point + 1) == std::string_view::npos) {
    // A lone point is the decimal separator when one or two digits follow it ("12.5", "1.25":
    // no group of thousands has fewer than three), and any lone point in a box of quantities,
    // weights or rates ("1.250" kg). Three digits after it group thousands in money ("2.500",
    // whatever the box's decimals); anything else does not read ("1.2.3" cut to "1.23" once paid
    // 1,23 for 1.250,00).
    const size_t depois = body.size() - point - 1;
    if (pontoDecimal || depois == 1 || depois == 2) {
      before = body.substr(0, point);
      fraction = body.substr(point + 1);
      if (!Digits(fraction)) return false;
    }
  }
  if (before.find('.') != std::string_view::npos) {
    if (!Grouped(before, whole)) return false;
  } else {
    if (!Digits(before)) return false;
    whole = before;
  }
  if (whole.empty() && fraction.empty()) return false;   // a separator alone is no number
  if (int(fraction.size()) > decimais) return false;
  std::string acc = (whole.empty() ? "0" : whole) + DecimalSeparator + (fraction.empty() ? "0" : fraction);
  if (!TryStrToFloat(acc, valor)) return false;
  if (negative) valor = -valor;
  return true;
}

bool TNumEdit::ReadWhole(double& value) const {
  const std::string t = Text();
  if (!Name.empty() && t == Name) {
    value = 0;
    return true;
  }
  return LeNumeroDigitado(t, FDecimals, FPontoDecimal, value);
}

bool TNumEdit::ReadsWhole() const {
  double v = 0;
  return ReadWhole(v);
}

double TNumEdit::Value() const {
  double v = 0;
  if (ReadWhole(v)) return v;
  std::string t = Text();
  // A text that does not read whole is refused on leaving; a screen that reads it before (a key
  // handler) gets the first point that groups no thousands as the decimal point, never the digits
  // run together: "1.2.3" is 1,23 and "1.250.0" 1.250,0, not 123 and 12500.
  if (t.find(DecimalSeparator) == std::string::npos) {
    for (size_t p = t.find('.'); p != std::string::npos; p = t.find('.', p + 1)) {
      const bool grupo = t.size() >= p + 4 && Digits(std::string_view(t).substr(p + 1, 3)) &&
                         (p + 4 == t.size() || t[p + 4] == '.');
      if (!grupo) {
        t[p] = DecimalSeparator;
        break;
      }
    }
  }
  return ParseValue(t);
}

bool TNumEdit::Plausible(const std::u32string& text) const {
  std::string t = U32ToUtf8(text);
  double v = 0;
  // An unfinished group of thousands needs at most three more digits.
  for (const char* more : {"", "0", "00", "000"})
    if (LeNumeroDigitado(t + more, FDecimals, FPontoDecimal, v)) return true;
  return false;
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

void TNumEdit::SetPontoDecimal(bool p) {
  if (p == FPontoDecimal) return;
  FPontoDecimal = p;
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
  // keyboard layout gives it: in a money edit a point groups thousands only.
  if (keypadDecimal_ && key == '.') key = sep;
  keypadDecimal_ = false;
  auto refuse = [&key] {
    key = 0;
    MessageBeep(0);
  };
  std::u32string text = buf_.text;
  int len = int(text.size());
  int selStart = SelStart(), selLen = SelLength();
  bool allSelected = selLen == len;

  // 1. Filter. The comma is the decimal separator; a point stays a point, read as the keypad's
  // decimal separator or as a thousands point by what follows it.
  if (key != 0) {
    bool allowed = key == 3 || key == 8 || key == 22 || key == 24 || key == sep || key == '-' ||
                   key == '.' || (key >= '0' && key <= '9');
    if (!allowed) refuse();
  }
  // A pasted text is a number or nothing: its digits alone would be another number ("REC-12"
  // is not 12), and a number that does not read whole would be cut.
  if (key == 22 && !ReadOnly) {
    std::string clip = Application->Driver().ClipboardText();
    clip = clip.substr(0, clip.find_first_of("\r\n"));
    for (size_t i = 0; i < clip.size() && key != 0; ++i) {
      const char c = clip[i];
      if (!((c >= '0' && c <= '9') || c == ',' || c == '.' || (c == '-' && i == 0))) refuse();
    }
    double v = 0;
    if (key != 0 && !LeNumeroDigitado(clip, FDecimals, FPontoDecimal, v)) refuse();
  }
  if (key != 0 && Value() < 0 && selStart == 0 && selLen == 0 && key != '-') refuse();
  if ((key == sep || key == '.') && FDecimals == 0) refuse();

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

  // 3. At the end of the text a digit or a comma goes in only when the text can still read whole:
  // a second decimal separator, a separator leaving more decimals than the edit takes, a digit
  // beyond them, are refused, never cut (what stands is the start of what was typed). A digit
  // typed inside full decimals takes the place of the last one. A point, and any key typed into
  // a value (text after it), stays as typed even where the text no longer reads ("1.2.3" at the
  // end, "1.2.3" or "1,5" typed before "25,90"): dropped, the digits typed after it would run
  // into the others and make another amount that reads (12325,90, 1525,90); kept, the text is
  // refused on leaving and mended.
  if (key == sep || key == '.' || (key >= '0' && key <= '9')) {
    std::u32string typed = text;
    typed.replace(size_t(selStart), size_t(selLen), 1, key);
    const bool noFim = selStart + selLen >= len;
    if (key != '.' && Plausible(text) && !Plausible(typed)) {
      auto at = text.find(sep);
      std::u32string shorter = text.substr(0, text.size() - 1);
      if (key >= '0' && key <= '9' && at != std::u32string::npos && selStart > int(at) && selLen == 0 &&
          selStart < len && Plausible(shorter.insert(size_t(selStart), 1, key))) {
        text.pop_back();
        SetText(U32ToUtf8(text));
        SetSelStart(selStart);
      } else if (noFim) {
        refuse();
      }
    }
  }

  if (key != 0) TCustomEdit::DefaultKeyPress(key);
}
