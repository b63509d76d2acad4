#pragma once
// TfCntPrd, "Centro de Controle de Produtos": one product at a glance — classification and
// taxes, stock, costs and real mark-up in every branch, its last purchases, its price set and
// the quantities sold in the five months of "AAMM.ini"; it also switches the product between
// active and inactive, opens the minimum/maximum stock editor and the product register.
#include <string>

#include "core/dm/ustructs.h"
#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "platform/db/db.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

class TfCntPrd : public TForm {
public:
  explicit TfCntPrd(TComponent* owner = nullptr);

  TAAMMS Meses{};

  TClientDataSet cdsCba, cdsEstxFil, cdsUltCmp, cdsProd;
  TDataSource dsEstxFil{this, "dsEstxFil"}, dsUltCmp{this, "dsUltCmp"}, dsProd{this, "dsProd"};

  TEdit edtCba{this, "edtCba"};
  TEdit edtDsc{this, "edtDsc"};
  TDBGrid dbgProd{this, "dbgProd"};
  TPageControl pgc{this, "pgc"};
  TTabSheet tabBsc{this, "tabBsc"}, tabCmp{this, "tabCmp"};
  // page "Básico"
  TEdit edtForNom{this, "edtForNom"}, edtGrp{this, "edtGrp"}, edtSbg{this, "edtSbg"}, edtMar{this, "edtMar"};
  TEdit edtUnd{this, "edtUnd"}, edtSec{this, "edtSec"}, edtRef{this, "edtRef"}, edtImp{this, "edtImp"};
  TEdit edtNcm{this, "edtNcm"}, edtMkp{this, "edtMkp"}, edtCnj{this, "edtCnj"};
  TCheckBox ckbAtv{this, "ckbAtv"};
  TGroupBox grpEst{this, "grpEst"};
  TDBGrid dbgEst{this, "dbgEst"};
  TPopupMenu pmnEst{this, "pmnEst"};
  TMenuItem mnuMinMax{this, "mnuMinMax"};
  TEdit edtUltCst{this, "edtUltCst"}, edtVnd{this, "edtVnd"}, edtCsm{this, "edtCsm"}, edtCsv{this, "edtCsv"};
  TEdit edtRealUlt{this, "edtRealUlt"}, edtRealCsv{this, "edtRealCsv"}, edtRealCsm{this, "edtRealCsm"};
  TGroupBox grpEstat{this, "grpEstat"};
  TLabel labMes1{this, "labMes1"}, labMes2{this, "labMes2"}, labMes3{this, "labMes3"}, labMes4{this, "labMes4"},
      labMes5{this, "labMes5"};
  TNumEdit edtQtd1{this, "edtQtd1"}, edtQtd2{this, "edtQtd2"}, edtQtd3{this, "edtQtd3"}, edtQtd4{this, "edtQtd4"},
      edtQtd5{this, "edtQtd5"};
  // page "Ultimas Compras"
  TDBGrid dbgCmp{this, "dbgCmp"};

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void edtCbaExit(TObject* Sender);
  void edtCbaKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtCbaKeyPress(TObject* Sender, TChar& Key);
  void dbgProdKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgEstKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgEstCellClick(TColumn* Column);
  void ckbAtvClick(TObject* Sender);
  void mnuMinMaxClick(TObject* Sender);
  void pgcChange(TObject* Sender);

  // Loads the product of the barcode edit (a main, alternative or derived code) into the page.
  void CarregaProduto();
  // "% Real", last cost and costs of the branch grid's current row.
  void FiguraFilial();
  // Sales of the five months: every branch (`filial` 0) or one.
  void Estatistica(int filial);
  // The grid's "Estoque": nothing for 0, else the stock (whole numbers without decimals) and
  // the unit.
  static std::string TextoEstoque(double qtd, const std::string& und);

private:
  int Codigo();
  void Preenche();
  void AbreLista();
  void LetraDigitada(TChar& Key);
  void AbreCadastro(bool novo);
  void SegueLista();
  bool preenchendo_ = false;
  bool seguindo_ = false;   // the list is moved to the product shown: nothing to load
};

extern TfCntPrd* fCntPrd;
