#pragma once
// TfForMan: "Manutenção de Fornecedores". One supplier at a time from the list of suppliers
// (browsed with the keyboard), its person data through TPessoa in the supplier role, its
// payables and the goods held for exchange with it.
#include <memory>
#include <string>

#include "core/pessoa/ucidade.h"

#include "core/forms/csezform.h"
#include "core/pessoa/upessoa.h"
#include "platform/db/db.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"

class TfForMan : public TcsEZForm {
public:
  explicit TfForMan(TComponent* owner = nullptr);
  ~TfForMan() override;

  int oque = 0;   // 0 browsing, 1 new supplier, 2 editing the one shown
  std::unique_ptr<TPessoa> Fornec;

  TClientDataSet cdsFor;   // the list the screen moves through (DM->qrFor)
  TPageControl pgc{this, "pgc"};
  TTabSheet tabCad{this, "tabCad"}, tabPag{this, "tabPag"}, tabTrc{this, "tabTrc"};

  // ---- register tab
  TEdit edtCod{this, "edtCod"}, edtFan{this, "edtFan"}, edtNom{this, "edtNom"};
  TMaskEdit edtCpf{this, "edtCpf"};   // the CPF mask, the CNPJ's from the twelfth digit on
  TComboBox cmbPes{this, "cmbPes"};   // tbtip021, each item carrying its code
  TCheckBox ckbCnt{this, "ckbCnt"};   // "Contribuinte"
  TEdit edtEnd{this, "edtEnd"}, edtNum{this, "edtNum"}, edtBai{this, "edtBai"};
  TComboBox cmbEst{this, "cmbEst"}, cmbCid{this, "cmbCid"};   // cities carry their IBGE code
  TMaskEdit edtCep{this, "edtCep"};
  TEdit edtEma{this, "edtEma"}, edtVenEma{this, "edtVenEma"}, edtVen{this, "edtVen"}, edtCon{this, "edtCon"},
      edtIns{this, "edtIns"}, edtMun{this, "edtMun"}, edtSuf{this, "edtSuf"};
  TStringGrid sgrTel{this, "sgrTel"};   // "Telefones": no data behind it
  TImage imgTrc{this, "imgTrc"};        // shown when goods are held for exchange with the supplier
  TButton cmdOK{this, "cmdOK"};

  // ---- payables tab
  TClientDataSet cdsPag;   // DM->qrForMovPag
  TDataSource dsPag{this, "dsPag"};
  TDBGrid dbgPag{this, "dbgPag"};

  // ---- exchange tab
  TClientDataSet cdsTrc;   // DM->qrForTrc
  TDataSource dsTrc{this, "dsTrc"};
  TDBGrid dbgTrc{this, "dbgTrc"};
  TButton cmdImp{this, "cmdImp"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void FormKeyPress(TObject* Sender, TChar& Key);
  void pgcChange(TObject* Sender);
  void edtCpfChange(TObject* Sender);
  void edtCpfExit(TObject* Sender);
  void edtNomExit(TObject* Sender);
  void cmbEstChange(TObject* Sender);
  void cmdOKCadClick(TObject* Sender);
  void dbgPagKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgTrcKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void cmdImpClick(TObject* Sender);

  void FazOque(int oq);
  void LoadFor();   // the list row's supplier into the fields
  void ZeraFor();   // the defaults of a new supplier
  void GravaFor();

private:
  TCidadePessoa cidade_;          // the city combo and a stored code it cannot show
  bool mudandoMascara_ = false;
  void Habilita(bool sim);
  void PoeCidade(const std::string& est, const std::string& cidIBGE);
  void AbrePagar();
  void AbreTrocas();
  void AbreTroca(bool novo);
};

extern TfForMan* fForMan;
