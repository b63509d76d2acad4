#include "core/forms/calculadora.h"

#include <cmath>

#include "core/forms/numedit.h"
#include "core/menu/instancia.h"
#include "platform/ui/formfile.h"
#include "platform/rtl/sysutils.h"
#include "calculadora.form.h"

TFCalculadora* FCalculadora = nullptr;

namespace {
// The decimals an amount of the account may carry (the result shows up to six).
constexpr int kDecimais = 6;
// An account is read by descending into each parenthesis and sign, so what it may hold is
// bounded: a pasted text longer, or nested deeper, gives no result, never a stack run out.
constexpr size_t kTamanhoMaximo = 1000;
constexpr int kProfundidadeMaxima = 100;
// The result goes into a price: beyond the amounts the program holds (or no number at all,
// an infinity or a NaN) it is no result.
constexpr double kMaiorValor = 922337203685477.0;

class Conta {
public:
  explicit Conta(std::u32string t) : t_(std::move(t)) {}
  std::optional<double> Avalia() {
    auto v = Soma();
    Espacos();
    if (!v || i_ != t_.size() || std::fabs(*v) > kMaiorValor) return std::nullopt;
    return v;
  }

private:
  std::u32string t_;
  size_t i_ = 0;
  int profundidade_ = 0;
  // A step of the account: nothing when it is no finite number.
  static std::optional<double> Finito(double v) { return std::isfinite(v) ? std::optional<double>(v) : std::nullopt; }
  // One level deeper (a parenthesis or a sign): nothing beyond the bound.
  std::optional<double> Desce(std::optional<double> (Conta::*passo)()) {
    if (profundidade_ >= kProfundidadeMaxima) return std::nullopt;
    ++profundidade_;
    auto v = (this->*passo)();
    --profundidade_;
    return v;
  }
  void Espacos() {
    while (i_ < t_.size() && t_[i_] == U' ') ++i_;
  }
  std::optional<double> Soma() {
    auto a = Produto();
    for (;;) {
      Espacos();
      if (!a || i_ >= t_.size() || (t_[i_] != U'+' && t_[i_] != U'-')) return a;
      char32_t op = t_[i_++];
      auto b = Produto();
      if (!b) return std::nullopt;
      a = Finito(op == U'+' ? *a + *b : *a - *b);
    }
  }
  std::optional<double> Produto() {
    auto a = Fator();
    for (;;) {
      Espacos();
      if (!a || i_ >= t_.size() || (t_[i_] != U'*' && t_[i_] != U'/' && t_[i_] != U'x')) return a;
      char32_t op = t_[i_++];
      auto b = Fator();
      if (!b) return std::nullopt;
      if (op == U'/') {
        if (*b == 0) return std::nullopt;
        a = Finito(*a / *b);
      } else {
        a = Finito(*a * *b);
      }
    }
  }
  std::optional<double> Fator() {
    Espacos();
    if (i_ >= t_.size()) return std::nullopt;
    if (t_[i_] == U'-') {
      ++i_;
      auto v = Desce(&Conta::Fator);
      return v ? std::optional<double>(-*v) : std::nullopt;
    }
    if (t_[i_] == U'(') {
      ++i_;
      auto v = Desce(&Conta::Soma);
      Espacos();
      if (!v || i_ >= t_.size() || t_[i_] != U')') return std::nullopt;
      ++i_;
      return v;
    }
    std::string n;
    while (i_ < t_.size() && ((t_[i_] >= U'0' && t_[i_] <= U'9') || t_[i_] == U',' || t_[i_] == U'.')) {
      // A point typed is the decimal comma, as in the price fields the account comes from: "12.5"
      // is 12,5 and "2.500" 2,5 there, so here too; a number with two separators is no number
      // ("1.250,00", "1.2.3"), never its digits run together.
      n += t_[i_] == U'.' ? DecimalSeparator : char(t_[i_]);
      ++i_;
    }
    double v;
    if (n.empty() || !LeNumeroDigitado(n, kDecimais, v)) return std::nullopt;
    return Finito(v);
  }
};
}  // namespace

std::optional<double> AvaliaConta(const std::string& texto) {
  if (texto.size() > kTamanhoMaximo || Trim(texto).empty()) return std::nullopt;
  return Conta(Utf8ToU32(texto)).Avalia();
}

TFCalculadora::TFCalculadora(TComponent* owner) : TForm(owner) {
  LoadFormFile(*this, formfiles::calculadora, formfiles::calculadora_file);
  edtExp.OnKeyDown = Method(this, &TFCalculadora::edtExpKeyDown);
  edtExp.OnChange = Method(this, &TFCalculadora::edtExpChange);
  cmdOK.OnClick = Method(this, &TFCalculadora::cmdOKClick);
}

void TFCalculadora::edtExpChange(TObject*) {
  resultado_ = AvaliaConta(edtExp.Text());
  labRes.Caption = resultado_ ? "= " + FormatFloat("#,##0.00####", *resultado_) : "";
}

void TFCalculadora::edtExpKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_RETURN) return;
  Key = 0;
  cmdOKClick(&cmdOK);
}

void TFCalculadora::cmdOKClick(TObject*) {
  if (!resultado_) {
    MessageBeep(0);
    edtExp.SetFocus();
    return;
  }
  Valor = *resultado_;
  SetModalResult(mrOk);
}

bool Calculadora(double& valor) {
  TInstancia<TFCalculadora> janela(FCalculadora);
  if (valor != 0) janela->edtExp.SetText(FormatFloat("0.00##", valor));
  if (janela->ShowModal() != mrOk) return false;
  valor = janela->Valor;
  return true;
}

void CalculadoraDoPreco(TNumEdit& venda, TNumEdit& especial, TWinControl* foco) {
  TNumEdit* campo = foco == &especial ? &especial : foco == &venda ? &venda : nullptr;
  if (campo && !campo->Confere()) return;
  double v = (campo ? *campo : venda).Value();
  if (Calculadora(v) && campo) campo->SetValue(v);
}
