#pragma once
// The calculator dialog of the price fields (Alt+C): the operator types an account
// ("12,50*3+1", with parentheses), Enter shows the result, a second Enter (or OK) hands it back.
#include <optional>
#include <string>

#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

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
// nothing when it is not an account (or divides by zero).
std::optional<double> AvaliaConta(const std::string& texto);

// Shows the calculator starting from `valor`; true with the result in `valor` when confirmed.
bool Calculadora(double& valor);
