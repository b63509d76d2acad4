#pragma once
// TfEntIte: adds (oque 1) or alters (oque 2) one item of an entry typed by hand. The product is
// picked by barcode (a letter opens the product picker); quantity, unit, pack, pack cost, ICMS,
// ST, IPI and markup are typed; the note's freight, other costs and discounts are shared out by
// the item's gross value; OK writes the item with the product's minimum stock, NCM, ST rate and
// MVA. The opener sets the public fields and, for an alteration, the edits from the item row
// (CarregaDaLinha).
#include <memory>
#include <string>

#include "core/dm/ufillcmb.h"
#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "purchases/entrada/uentmanual.h"

class TDataSet;

class TfEntIte : public TcsEZForm {
public:
  explicit TfEntIte(TComponent* owner = nullptr);
  ~TfEntIte() override;

  // ---- calling protocol
  int oque = 1;        // 1 new item, 2 alter `ite`
  int fil = 0, ide = 0, ite = 0;
  int codint = 0;      // the product
  std::string und = "CX";
  int imp = 0;         // the shop's ICMS code
  std::string tipEnt = "M";
  std::string proc = "N";
  double prcFrt = 0, prcOut = 0, prcDes = 0;   // the note's freight, other costs, discounts over its products

  // The edits of an existing item from its row of the entry's items.
  void CarregaDaLinha(TDataSet& linha);

  TEdit edtCba{this, "edtCba"};
  TEdit edtNom{this, "edtNom"};
  TEdit edtNcm{this, "edtNcm"};
  TEdit edtNcmEx{this, "edtNcmEx"};
  TEdit edtNcmDsc{this, "edtNcmDsc"};
  TEdit edtCEST{this, "edtCEST"};
  TGroupBox grbEmb{this, "grbEmb"};
  TNumEdit edtQtd{this, "edtQtd"};
  TComboBox cmbUnd{this, "cmbUnd"};
  TNumEdit edtEmb{this, "edtEmb"};
  TNumEdit edtCstEmb{this, "edtCstEmb"};
  TComboBox cmbImp{this, "cmbImp"};
  TNumEdit edtBasICM{this, "edtBasICM"}, edtAlqICM{this, "edtAlqICM"}, edtRedBas{this, "edtRedBas"},
      edtValICM{this, "edtValICM"}, edtMVA{this, "edtMVA"}, edtAlqST{this, "edtAlqST"}, edtBasST{this, "edtBasST"},
      edtIcmST{this, "edtIcmST"}, edtIPI{this, "edtIPI"}, edtTotEmb{this, "edtTotEmb"}, edtTot{this, "edtTot"};
  TGroupBox grbFix{this, "grbFix"};
  TNumEdit edtFrt{this, "edtFrt"}, edtOut{this, "edtOut"}, edtDes{this, "edtDes"};
  TGroupBox grbCal{this, "grbCal"};
  TNumEdit edtCstUnt{this, "edtCstUnt"}, edtCstVnd{this, "edtCstVnd"}, edtVndSug{this, "edtVndSug"};
  TGroupBox grbPre{this, "grbPre"};
  TNumEdit edtPreLcr{this, "edtPreLcr"}, edtPreVnd{this, "edtPreVnd"}, edtPreAnt{this, "edtPreAnt"},
      edtMrgAtu{this, "edtMrgAtu"}, edtEstAtu{this, "edtEstAtu"}, edtEstMin{this, "edtEstMin"};
  TButton cmdOK{this, "cmdOK"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtCbaKeyPress(TObject* Sender, TChar& Key);
  void edtCbaExit(TObject* Sender);
  void EmbExit(TObject* Sender);
  void ImpostosExit(TObject* Sender);
  void edtBasICMExit(TObject* Sender);
  void edtMVAEnter(TObject* Sender);
  void edtMVAExit(TObject* Sender);
  void edtPreLcrExit(TObject* Sender);
  void cmbImpExit(TObject* Sender);
  void cmdOKClick(TObject* Sender);

private:
  std::unique_ptr<TFillCmb> FIcm, FUnd;
  std::string FNcmLido;
  double FAlqSTLida = 0, FMvaLida = 0;
  bool FAlqCarregada = false;

  TItemManual Le() const;
  void Mostra(const TItemManual& v);
  TRateio Rateio() const;
  void CarregaProduto(int cod, bool novo);
  void SelecionaIcms(int cod);
  void SelecionaUnidade(const std::string& u);
};

extern TfEntIte* fEntIte;
