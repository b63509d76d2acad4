#pragma once
// TFRelMov: "Movimentação de Vendas". The till sale items of a period summed per product, ordered
// by name, quantity or value, filtered by group and subgroup, brand or PIS/COFINS description;
// printed with the template "MovVnd".
#include <memory>
#include <string>

#include "core/forms/csezform.h"
#include "core/forms/escolhas.h"
#include "core/forms/numedit.h"
#include "core/pessoa/upessoa.h"
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "products/relatorios/comum.h"

class TFRelMov : public TcsEZForm {
public:
  explicit TFRelMov(TComponent* owner = nullptr);

  std::unique_ptr<TPessoa> Fornec;

  TPanel panTop{this, "panTop"};
  TGroupBox grbPer{this, "grbPer"};
  TDateEdit edtIni{this, "edtIni"}, edtFim{this, "edtFim"};
  TComboBox cmbOrd{this, "cmbOrd"};   // "Alfabética", "Maior/Menor Rotatividade", "Maior/Menor Captação"
  TComboBox cmbQbr{this, "cmbQbr"};   // "GRUPO/SUBGRUPO", "MARCA", "PIS/COFINS"
  TComboBox cmbIde{this, "cmbIde"}, cmbSbg{this, "cmbSbg"}, cmbFil{this, "cmbFil"};
  TNumEdit edtForCod{this, "edtForCod"};
  TEdit edtForNom{this, "edtForNom"};
  TComboBox cmbVisao{this, "cmbVisao"}, cmbDetVis{this, "cmbDetVis"}, cmbCot{this, "cmbCot"};
  TButton cmdFiltrar{this, "cmdFiltrar"}, cmdImprimir{this, "cmdImprimir"};
  TClientDataSet cds;
  TDataSource ds{this, "ds"};
  TDBGrid dbg{this, "dbg"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void cmbQbrClick(TObject* Sender);
  void cmbIdeClick(TObject* Sender);
  void cmdFiltrarClick(TObject* Sender);
  void cmdImprimirClick(TObject* Sender);
  void dbgKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);

  // The list statement and the client filter of the current choices.
  std::string Sql() const;
  std::string Filtro() const;

private:
  TEscolhasDaLista escolhas_;   // what the list was filtered by
  prd::rel::TCampoFornecedor campoFor_{*Fornec, edtForCod, edtForNom, TAbrePesquisa::LetraOuDigito};
};

extern TFRelMov* FRelMov;
