#pragma once
// TFEntEstDet: one item of an imported entry settled against the register: the supplier's item
// beside the linked product, divergences in colour, linking by barcode or picker, "Alterar
// Vínculo", unit, pack and conversion index, markup, NCM, CEST, ICMS code, minimum stock, and the
// sale price to put into effect; leaving the sale price saves. TFEntEstInd: the small popup of
// the pack size and conversion index. Opened by TEntPrd::EditaItem (InstalaEdicaoItem).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/dm/ufillcmb.h"
#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

class TEntPrd;

class TFEntEstInd : public TcsEZForm {
public:
  explicit TFEntEstInd(TComponent* owner = nullptr);
  TNumEdit edtQtd{this, "edtQtd"};   // items per package
  TNumEdit edtInd{this, "edtInd"};   // conversion index
  TMemo memExp{this, "memExp"};
  void edtIndExit(TObject* Sender);
  void EditKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
};

class TFEntEstDet : public TcsEZForm {
public:
  explicit TFEntEstDet(TComponent* owner = nullptr);
  ~TFEntEstDet() override;

  TEntPrd* Item = nullptr;   // set by the opener; not owned

  // "DADOS ORIGINAIS DA NFe"
  TGroupBox grbOri{this, "grbOri"};
  TEdit edtEntIte{this, "edtEntIte"}, edtoEntCod{this, "edtoEntCod"}, edtoEntDsc{this, "edtoEntDsc"},
      edtoEntQtd{this, "edtoEntQtd"}, edtoEntUnd{this, "edtoEntUnd"}, edtoEntUnt{this, "edtoEntUnt"},
      edtoEntTot{this, "edtoEntTot"}, edtoIcmDsc{this, "edtoIcmDsc"}, edtoEntNCM{this, "edtoEntNCM"},
      edtoEntCEST{this, "edtoEntCEST"};
  // "DADOS DO NOSSO CADASTRO"
  TGroupBox grbCad{this, "grbCad"};
  TEdit edtpCba{this, "edtpCba"}, edtpDsc{this, "edtpDsc"};
  TButton cmdAltVnc{this, "cmdAltVnc"};
  TComboBox cmbpIcm{this, "cmbpIcm"};
  TEdit edtpNCM{this, "edtpNCM"}, edtpCEST{this, "edtpCEST"};
  TNumEdit edtpEstAtu{this, "edtpEstAtu"}, edtpEstMin{this, "edtpEstMin"}, edtVnd{this, "edtVnd"};
  // "ESTA ENTRADA DE NOTA FISCAL"
  TGroupBox grbEnt{this, "grbEnt"};
  TNumEdit edtQtd{this, "edtQtd"};
  TComboBox cmbUnd{this, "cmbUnd"};
  TEdit edtEmb{this, "edtEmb"};
  TNumEdit edtCst{this, "edtCst"}, edtDescontos{this, "edtDescontos"}, edtOutCst{this, "edtOutCst"},
      edtCstVnd{this, "edtCstVnd"}, edtLcr{this, "edtLcr"}, edtMrg{this, "edtMrg"}, edtVndSug{this, "edtVndSug"},
      edtVndEfe{this, "edtVndEfe"};
  TLabel labVndMenor{this, "labVndMenor"};
  TPanel panNCM{this, "panNCM"};
  TLabel labNcm01{this, "labNcm01"}, labNcm02{this, "labNcm02"}, labNcm03{this, "labNcm03"},
      labNcm04{this, "labNcm04"}, labNcm05{this, "labNcm05"}, labNcm06{this, "labNcm06"}, labNcm07{this, "labNcm07"},
      labNCM08{this, "labNCM08"};
  TLabel* LinhaDica(int i);

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtpCbaExit(TObject* Sender);
  void edtpCbaKeyPress(TObject* Sender, TChar& Key);
  void cmdAltVncClick(TObject* Sender);
  void edtoEntNCMDblClick(TObject* Sender);
  void edtpNCMDblClick(TObject* Sender);
  void edtVndEfeKeyPress(TObject* Sender, TChar& Key);
  void cmbpIcmExit(TObject* Sender);
  void cmbUndExit(TObject* Sender);
  void edtpDscExit(TObject* Sender);
  void edtQtdExit(TObject* Sender);
  void edtLcrExit(TObject* Sender);
  void edtEmbExit(TObject* Sender);
  void edtEmbKeyPress(TObject* Sender, TChar& Key);
  void edtVndEfeExit(TObject* Sender);
  void DicaEntra(TObject* Sender);
  void DicaSai(TObject* Sender);

  // Shows the item (run when shown and after every change that recomputes).
  void Atualiza();

private:
  std::unique_ptr<TFillCmb> Icm, Und;
  void Recalcula();
  // The register's boxes whose values the item takes only when it is saved (minimum stock, NCM,
  // CEST): what they hold goes into the item before every refresh that keeps the product, so the
  // refresh shows what the clerk typed, never the stored value again. A product linked anew
  // brings its own values; the supplier's NCM taken by its double click replaces the NCM typed.
  void TomaDigitado();
  void Dica(int largura, int altura, TControl& junto, bool abaixo, const std::vector<std::pair<std::string, TColor>>& l);
};

// Makes TEntPrd::EditaItem open the item dialog.
void InstalaEdicaoItem();

extern TFEntEstDet* FEntEstDet;
