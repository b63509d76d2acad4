#pragma once
// TFRelPro: "Relatório de Produtos". The product file with the stock of the branch chosen (or
// summed over the branches, "TODAS"), filtered by active state, group and subgroup, brand or PIS/COFINS code, main supplier and stock
// state; printed with the template "RelPro"; a row can go into an open purchase quotation.
#include <memory>
#include <string>

#include "core/forms/csezform.h"
#include "core/forms/escolhas.h"
#include "core/forms/numedit.h"
#include "core/pessoa/upessoa.h"
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "products/relatorios/comum.h"

class TFRelPro : public TcsEZForm {
public:
  explicit TFRelPro(TComponent* owner = nullptr);

  std::unique_ptr<TPessoa> Fornec;

  TPanel panTop{this, "panTop"}, panBtn{this, "panBtn"};
  TComboBox cmbAtv{this, "cmbAtv"};   // "SOMENTE ATIVOS", "SOMENTE INATIVOS", "TODOS"
  TComboBox cmbQbr{this, "cmbQbr"};   // "GRUPO", "MARCA", "PIS/COFINS"
  TComboBox cmbIde{this, "cmbIde"}, cmbSbg{this, "cmbSbg"}, cmbFil{this, "cmbFil"};
  TNumEdit edtForCod{this, "edtForCod"};
  TEdit edtForNom{this, "edtForNom"};
  TGroupBox grbIte{this, "grbIte"};
  TCheckBox ckbEstNeg{this, "ckbEstNeg"}, ckbEstZer{this, "ckbEstZer"}, ckbEstPos{this, "ckbEstPos"},
      ckbEstMin{this, "ckbEstMin"};
  TButton cmdFiltrar{this, "cmdFiltrar"}, cmdListagem{this, "cmdListagem"};
  TGroupBox grbCot{this, "grbCot"};
  TComboBox cmbCot{this, "cmbCot"};
  TLabel labCot{this, "labCot"};
  TImage imgCot{this, "imgCot"};
  TClientDataSet cds;
  TDataSource ds{this, "ds"};
  TDBGrid dbg{this, "dbg"};
  TPopupMenu menDbg{this, "menDbg"};
  TMenuItem memDbgCot{this, "memDbgCot"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void cmbQbrClick(TObject* Sender);
  void cmdFiltrarClick(TObject* Sender);
  void cmdListagemClick(TObject* Sender);
  void dbgKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgDrawColumnCell(TObject* Sender, const TRect& Rect, int DataCol, TColumn* Column, unsigned State);
  void cmbCotClick(TObject* Sender);
  void menDbgPopup(TObject* Sender);
  void memDbgCotClick(TObject* Sender);
  void imgCotClick(TObject* Sender);

  // The list statement and the client filter of the current choices.
  std::string Sql() const;
  std::string Filtro() const;

private:
  TEscolhasDaLista escolhas_;   // what the list was filtered by
  prd::rel::TCampoFornecedor campoFor_{*Fornec, edtForCod, edtForNom, TAbrePesquisa::Letra};
};

extern TFRelPro* FRelPro;
