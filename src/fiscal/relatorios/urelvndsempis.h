#pragma once
// "Demonstração de Segregação de PIS/COFINS": the products sold at the tills whose PIS code marks
// a special PIS/COFINS treatment (any code but 01, 02, 03, 05 and 99), with the period's
// quantities, sales, costs and margins, for one branch or all of them, and its printed list.
#include <functional>
#include <string>

#include "core/forms/csezform.h"
#include "core/forms/escolhas.h"
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/stdctrls.h"

class TFRelVndSemPis : public TcsEZForm {
public:
  explicit TFRelVndSemPis(TComponent* owner = nullptr);

  TComboBox cmbFil{this, "cmbFil"};           // "TODOS" and the branches, each item with its code
  TDateEdit edtIni{this, "edtIni"}, edtFim{this, "edtFim"};
  TButton cmdFiltro{this, "cmdFiltro"};       // "FILTRAR"
  TButton cmdListagem{this, "cmdListagem"};   // "IMPRIMIR"
  TClientDataSet cds;
  TDataSource ds{this, "ds"};
  TDBGrid dbg{this, "dbg"};

  // The product register, opened with Space on a row in change mode (acao 2) for the row's
  // product and sale price; it answers the register's modal result (1 saved). The product
  // register installs it when it is part of the program; without it Space does nothing.
  using TAbreProduto = std::function<int(int cod, double vndUnt)>;
  static TAbreProduto AbreProduto;

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void cmdFiltroClick(TObject* Sender);
  void cmdListagemClick(TObject* Sender);
  void dbgKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);

  // The list statement for the period and branch (0: every branch).
  static std::string Sql(TDateTime ini, TDateTime fim, int filial);

private:
  TEscolhasDaLista escolhas_;   // what the list was filtered by
};

extern TFRelVndSemPis* FRelVndSemPis;
