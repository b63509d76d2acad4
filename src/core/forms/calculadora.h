#pragma once
// The calculator dialog of the price fields (Alt+C): the operator types an account
// ("12,50*3+1", with parentheses), Enter shows the result, a second Enter (or OK) hands it back.
#include <optional>
#include <string>

#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

class TNumEdit;

class TFCalculadora : public TForm {
public:
  explicit TFCalculadora(TComponent* owner = nullptr);
  TLabel labExp{this, "labExp"};
  TEdit edtExp{this, "edtExp"};
  TLabel labRes{this, "labRes"};
  TButton cmdOK{this, "cmdOK"};
  TButton cmdCan{this, "cmdCan"};
  double Valor = 0;     // the result handed back
  void edtExpKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtExpChange(TObject* Sender);
  void cmdOKClick(TObject* Sender);

private:
  std::optional<double> resultado_;
};

extern TFCalculadora* FCalculadora;

// The value of an account typed with the decimal comma: numbers, + - * /, parentheses;
// nothing when it is not an account, divides by zero, is longer than 1000 characters or nested
// more than 100 deep, or its result (or a step of it) is no amount (beyond the range of amounts,
// an infinity).
std::optional<double> AvaliaConta(const std::string& texto);

// Shows the calculator starting from `valor`; true with the result in `valor` when confirmed.
bool Calculadora(double& valor);

// Alt+C in a screen of prices: the calculator starts from the price field that has the focus
// (`foco`; the sale price when neither has it) and its result goes into that field. A text typed
// there that does not read is refused first, as on leaving: the calculator would start from
// another amount, and its result replace what was typed.
void CalculadoraDoPreco(TNumEdit& venda, TNumEdit& especial, TWinControl* foco);
