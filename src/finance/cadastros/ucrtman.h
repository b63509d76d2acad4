#pragma once
// Electronic payment forms (cdcrt000): the list TFCrtMan with the bands and rates of the current
// form under the grid, and the record TFCrtCad. Rates keep the four decimals typed.
#include <array>
#include <string>

#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "finance/cadastros/registro.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

class TFCrtMan : public TFListaReg {
public:
  explicit TFCrtMan(TComponent* owner = nullptr);

  TPanel panFai{this, "panFai"};
  std::array<TLabel, 6> lblPar{TLabel{this, "lblPar1"}, TLabel{this, "lblPar2"}, TLabel{this, "lblPar3"},
                               TLabel{this, "lblPar4"}, TLabel{this, "lblPar5"}, TLabel{this, "lblPar6"}};
  std::array<TLabel, 6> lblTax{TLabel{this, "lblTax1"}, TLabel{this, "lblTax2"}, TLabel{this, "lblTax3"},
                               TLabel{this, "lblTax4"}, TLabel{this, "lblTax5"}, TLabel{this, "lblTax6"}};

  // The labels follow the current row.
  void MostraFaixas();

protected:
  void Inclui() override { Abre(1); }
  void Altera() override { Abre(2); }

private:
  void Abre(int acao);
};

class TFCrtCad : public TcsEZForm {
public:
  explicit TFCrtCad(TComponent* owner = nullptr);

  int acao = 1;   // 1 include, 2 alter
  int cod = 0;    // the form altered
  int adm = 0;    // acquirer to preselect
  int bco = 0;    // bank account to preselect

  TComboBox cmbTip{this, "cmbTip"};   // "DEBITO", "CREDITO"
  TEdit edtDsc{this, "edtDsc"};
  TEdit edtDia{this, "edtDia"};       // "Prazo DD"
  TNumEdit edtTxV{this, "edtTxV"};    // single payment rate
  // the bands: up to "FIM" or "NN Parcelas", each with its rate
  std::array<TComboBox, 5> cmbPc{TComboBox{this, "cmbPc1"}, TComboBox{this, "cmbPc2"}, TComboBox{this, "cmbPc3"},
                                 TComboBox{this, "cmbPc4"}, TComboBox{this, "cmbPc5"}};
  std::array<TNumEdit, 5> edtTx{TNumEdit{this, "edtTx1"}, TNumEdit{this, "edtTx2"}, TNumEdit{this, "edtTx3"},
                                TNumEdit{this, "edtTx4"}, TNumEdit{this, "edtTx5"}};
  TComboBox cmbBan{this, "cmbBan"};   // flags, index = tbtip022 code
  TComboBox cmbAdm{this, "cmbAdm"};   // acquirers, text key the code
  TComboBox cmbBco{this, "cmbBco"};   // "Nenhum" and the bank accounts, text key the code
  TButton btnOK{this, "btnOK"};

  void FormShow(TObject* Sender);
  void cmbPcExit(TObject* Sender);
  void btnOKClick(TObject* Sender);

  // The bound of band k (0 to 4): 0 for "FIM", else the number of instalments.
  int Limite(int k) const;

private:
  void Zera(int desde);
  // Runs `sql`, the form's insert or its change (of the row `onde` picks), with the acquirer and
  // bank account chosen still there: "" saved, else the refusal.
  std::string Grava(const std::string& sql, const std::string& onde) const;
};

extern TFCrtMan* FCrtMan;
extern TFCrtCad* FCrtCad;
