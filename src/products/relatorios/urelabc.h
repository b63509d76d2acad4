#pragma once
// TFRelABC: "Movimentação de Vendas - ABC". The sales of a period and branch per product, with
// their cost, profit and profit %, in one of seven orders and up to a limit; filtered by group
// and subgroup or brand; a listed product can go into an open purchase quotation. Printed with
// the template "PelPrd".
#include <string>

#include "core/forms/csezform.h"
#include "core/forms/escolhas.h"
#include "core/forms/numedit.h"
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

class TFRelABC : public TcsEZForm {
public:
  explicit TFRelABC(TComponent* owner = nullptr);

  TPanel panTop{this, "panTop"};
  TLabel labSbg{this, "labSbg"};   // shown with the subgroup box
  TDateEdit edtIni{this, "edtIni"}, edtFim{this, "edtFim"};
  TComboBox cmbOrd{this, "cmbOrd"};
  TNumEdit edtLim{this, "edtLim"};
  TComboBox cmbFil{this, "cmbFil"};   // the branches, each item carrying its code
  TComboBox cmbQbr{this, "cmbQbr"};   // "Grupo", "Marca"
  TComboBox cmbIde{this, "cmbIde"}, cmbSbg{this, "cmbSbg"};
  TButton btnImp{this, "btnImp"};
  TImage imgCot{this, "imgCot"};
  TLabel labCot{this, "labCot"};
  TGroupBox grbCot{this, "grbCot"};
  TComboBox cmbCot{this, "cmbCot"};
  TClientDataSet cdsAbc;
  TDataSource ds{this, "ds"};
  TDBGrid dbg{this, "dbg"};
  TPopupMenu menDbg{this, "menDbg"};
  TMenuItem memDbgCot{this, "memDbgCot"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void Consulta(TObject* Sender);
  void cmbQbrClick(TObject* Sender);
  void Filtra(TObject* Sender);
  void imgCotClick(TObject* Sender);
  void menDbgPopup(TObject* Sender);
  void memDbgCotClick(TObject* Sender);
  void btnImpClick(TObject* Sender);

  // The list statement and the client filter of the current choices.
  std::string Sql() const;
  std::string Filtro() const;

private:
  TEscolhasDaLista escolhas_;   // what the list was read for
};

extern TFRelABC* FRelABC;
