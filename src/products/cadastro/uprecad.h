#pragma once
// The product register "Cadastro de Produtos": one product's record on six pages chosen by
// side buttons and F4 to F9 (basic data, alternative and derived codes, complementary data,
// nutrition facts and recipe, composition, information). Callers set `acao` (1 new, 2 alter)
// and `cod`, show it modally and read the outcome in cmdOK.ModalResult (1 OK, 2 Esc). The
// design is in fprecad.form; the handlers of the record are in uprecad.cpp, those of the other
// pages in uprecad_paginas.cpp.
#include <memory>
#include <string>

#include "core/dm/ufillcmb.h"
#include "core/dm/ustructs.h"
#include "core/forms/formpadrao.h"
#include "core/forms/numedit.h"
#include "platform/rtl/currency.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

class TFPreCad : public TFormPadrao {
public:
  explicit TFPreCad(TComponent* owner = nullptr);
  ~TFPreCad() override;

  // ---- calling protocol
  int acao = 1;          // 1 new product, 2 alter product `cod`
  int cod = 0;
  Currency vndUnt;       // handed on to the alternatives dialog
  Currency vnPUnt;

  // The barcode proposed after code `c` when looking for a free one: a code with its GS1 check
  // digit (EAN-8, UPC-A, EAN-13, DUN-14) is followed by the next such code of its length, so the
  // proposal is again a code a scanner reads; any other code (an internal or scale code) by the
  // next number.
  static int64_t ProximoCodigo(int64_t c);

  // ---- the pages' datasets, made before the grids (a grid lets go of its dataset when it is
  // destroyed, so the dataset must outlive it)
  TClientDataSet cdsAlt, cdsIUF, cdsEstxFil, dwmInfoMoviment;

  // ---- the side buttons and the pages
  TPanel panLat{this, "panLat"};
  TPageControl pgcCad{this, "pgcCad"};
  TTabSheet tsCadBas{this, "tsCadBas"}, tsAltDer{this, "tsAltDer"}, tsCadCmp{this, "tsCadCmp"};
  TTabSheet tsInfNut{this, "tsInfNut"}, tsCmpPrd{this, "tsCmpPrd"}, tsInfPrd{this, "tsInfPrd"};
  TButton cmdOK{this, "cmdOK"};

  // ---- basic page
  TNumEdit edtCba{this, "edtCba"};
  TEdit edtDsc{this, "edtDsc"};
  TNumEdit edtForCod{this, "edtForCod"};
  TEdit edtForNom{this, "edtForNom"};
  TNumEdit edtVnd{this, "edtVnd"};
  TPanel panVndEsp{this, "panVndEsp"};
  TNumEdit edtVndEsp{this, "edtVndEsp"};
  TComboBox cmbCnjPre{this, "cmbCnjPre"};
  TEdit edtRef{this, "edtRef"};
  TNumEdit edtLcr{this, "edtLcr"};
  TComboBox cmbGrp{this, "cmbGrp"}, cmbSbg{this, "cmbSbg"}, cmbMar{this, "cmbMar"};
  TEdit edtNcm{this, "edtNcm"};
  TEdit edtNcmEx{this, "edtNcmEx"};
  TEdit edtCEST{this, "edtCEST"};
  TComboBox cmbImp{this, "cmbImp"};
  TNumEdit edtImpAlq{this, "edtImpAlq"}, edtImpBas{this, "edtImpBas"}, edtMVA{this, "edtMVA"};
  TComboBox cmbIPI{this, "cmbIPI"};
  TNumEdit edtIpiAlq{this, "edtIpiAlq"};
  TComboBox cmbPIS{this, "cmbPIS"};
  TNumEdit edtPISAlq{this, "edtPISAlq"};
  TComboBox cmbCOF{this, "cmbCOF"};
  TNumEdit edtCOFAlq{this, "edtCOFAlq"};
  TComboBox cmbOri{this, "cmbOri"}, cmbUnd{this, "cmbUnd"};
  TNumEdit edtVal{this, "edtVal"};
  TEdit edtSec{this, "edtSec"};
  TComboBox cmbTipItem{this, "cmbTipItem"};
  TFloatingPanel panHnt{this, "panHnt"};
  TMemo memHnt{this, "memHnt"};

  // ---- alternative and derived codes
  TDBGrid dbgAlt{this, "dbgAlt"};
  TLabel labHntAlt{this, "labHntAlt"};
  TDataSource dsAlt{this, "dsAlt"};

  // ---- complementary data
  TNumEdit edtEstMin{this, "edtEstMin"}, edtEstRep{this, "edtEstRep"}, edtEstMax{this, "edtEstMax"};
  TDBGrid dbgIUF{this, "dbgIUF"};
  TDataSource dsIUF{this, "dsIUF"};
  TComboBox cmbCmp{this, "cmbCmp"};
  TButton cmdOKCompl{this, "cmdOKCompl"};

  // ---- nutrition facts and recipe
  TNumEdit edtQtdPrc{this, "edtQtdPrc"};
  TComboBox cmbPrc{this, "cmbPrc"}, cmbCas{this, "cmbCas"};
  TNumEdit edtInt{this, "edtInt"}, edtEne{this, "edtEne"}, edtCar{this, "edtCar"}, edtPro{this, "edtPro"};
  TNumEdit edtGTo{this, "edtGTo"}, edtGSt{this, "edtGSt"}, edtGTr{this, "edtGTr"}, edtFib{this, "edtFib"};
  TNumEdit edtSod{this, "edtSod"};
  TNumEdit edtVdEne{this, "edtVdEne"}, edtVdCar{this, "edtVdCar"}, edtVdPro{this, "edtVdPro"};
  TNumEdit edtVdGTo{this, "edtVdGTo"}, edtVdGSt{this, "edtVdGSt"}, edtVdFib{this, "edtVdFib"};
  TNumEdit edtVdSod{this, "edtVdSod"};
  TMemo memInf{this, "memInf"};
  TButton cmdInfNut{this, "cmdInfNut"};

  // ---- information
  TEdit edtInfCba{this, "edtInfCba"}, edtInfDsc{this, "edtInfDsc"};
  TPageControl pgcInf{this, "pgcInf"};
  TTabSheet tsInfoBasico{this, "tsInfoBasico"}, tsInfoMoviment{this, "tsInfoMoviment"};
  TEdit edtInfSec{this, "edtInfSec"}, edtInfNcm{this, "edtInfNcm"}, edtInfNEx{this, "edtInfNEx"};
  TEdit edtInfCEST{this, "edtInfCEST"}, edtInfRef{this, "edtInfRef"}, edtInfCnj{this, "edtInfCnj"};
  TEdit edtInfGrp{this, "edtInfGrp"}, edtInfSbg{this, "edtInfSbg"}, edtInfMar{this, "edtInfMar"};
  TEdit edtInfUnd{this, "edtInfUnd"}, edtInfTip{this, "edtInfTip"}, edtInfLcr{this, "edtInfLcr"};
  TEdit edtInfVnd{this, "edtInfVnd"};
  TDBGrid dbgEstxFil{this, "dbgEstxFil"};
  TDataSource dsEstxFil{this, "dsEstxFil"};
  TNumEdit edtCstUlt{this, "edtCstUlt"}, edtCstVnd{this, "edtCstVnd"}, edtCstMed{this, "edtCstMed"};
  TNumEdit edtMkpUlt{this, "edtMkpUlt"}, edtMkpVnd{this, "edtMkpVnd"}, edtMkpMed{this, "edtMkpMed"};
  TPanel labMes{this, "labMes"}, labMes1{this, "labMes1"}, labMes2{this, "labMes2"}, labMes3{this, "labMes3"};
  TPanel labAno{this, "labAno"};
  TNumEdit edtMes{this, "edtMes"}, edtMes1{this, "edtMes1"}, edtMes2{this, "edtMes2"}, edtMes3{this, "edtMes3"};
  TNumEdit edtAno{this, "edtAno"};
  TCheckBox ckbAtv{this, "ckbAtv"};
  TComboBox cmbTipMov{this, "cmbTipMov"};
  TDateEdit edtIni{this, "edtIni"}, edtFim{this, "edtFim"};
  TDBGrid dbgMov{this, "dbgMov"};
  TDataSource dsMov{this, "dsMov"};

  // ---- handlers of the record (uprecad.cpp)
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtCbaExit(TObject* Sender);
  void edtDscKeyPress(TObject* Sender, TChar& Key);
  void edtValOutOfRange(TObject* Sender);
  void cmbImpClick(TObject* Sender);
  void cmbIPIClick(TObject* Sender);
  void cmbPISClick(TObject* Sender);
  void cmbCOFClick(TObject* Sender);
  void cmbCnjPreKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtNcmKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgIUFKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtNcmMouseEnter(TObject* Sender);
  void edtCESTMouseEnter(TObject* Sender);
  void HintMouseLeave(TObject* Sender);
  void BotaoClick(TObject* Sender);
  void BotaoMouseEnter(TObject* Sender);
  void BotaoMouseLeave(TObject* Sender);
  void Desliza(int aba, bool fora);
  void cmdOKClick(TObject* Sender);

  // ---- handlers of the other pages (uprecad_paginas.cpp)
  void dbgAltKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void cdsAltAfterScroll(TDataSet& ds);
  void cmdOKComplClick(TObject* Sender);
  void NutrienteChange(TObject* Sender);
  void memInfKeyPress(TObject* Sender, TChar& Key);
  void memInfChange(TObject* Sender);
  void cmdInfNutClick(TObject* Sender);
  void cdsEstxFilAfterScroll(TDataSet& ds);
  void ckbAtvClick(TObject* Sender);
  void MovimentoChange(TObject* Sender);
  void pgcInfChange(TObject* Sender);

  // Makes the page of `key` ("CadBas", "AltDer", "CadCmp", "InfNut", "CmpPrd", "InfPrd") the
  // active one and runs its loading; DesativaAba disables a side button.
  void AtivaAba(const std::string& key);
  void DesativaAba(const std::string& key);
  const std::string& AbaAtiva() const { return abAtv; }
  int CodigoInterno() const { return CodInt; }
  int LimiteColunas() const { return FReceitaMaxCol; }
  int LimiteLinhas() const { return FReceitaMaxLin; }
  const TAAMMS& MesesEstatistica() const { return Meses; }

private:
  std::string aAtv;
  std::string abAtv;
  int FReceitaMaxCol = 0, FReceitaMaxLin = 0;
  int imp = 0;
  int CodInt = 0;
  std::string UndAntes;
  std::string BalSet;
  int64_t cbaPerguntado_ = -1;   // the code the duplicate question was last asked for
  std::unique_ptr<TSQLQuery> qrCas_;
  std::unique_ptr<TFillCmb> MedCas;
  TAAMMS Meses;

  void PreencheCombos();
  void Padroes();
  void Carrega();
  // The choice of a combo, nullptr when none.
  const TGener* Escolha(TComboBox& c) const;
  bool ValidaCombos();
  // The first barcode after `depois` that no product and no alternative code uses, stepping by
  // ProximoCodigo.
  int64_t MenorCodigoLivre(int64_t depois);
  std::string Grava();   // "" when saved, else the message
  void CopiaInformacoes();
  void MostraHint(TControl* campo, const std::string& linha1, const std::string& linha2);

  // Pages (uprecad_paginas.cpp).
  void AbreAltDer();
  void RecalculaDerivado();
  void AbreCadCmp();
  void AbreIUF();   // the interstate grid, read again
  void AbreInfNut();
  void AbreInfPrd();
  void AbreInfoBasico();
  void AbreMovimentos();
  bool CarregandoNut_ = false;
  std::string receitaAnterior_;   // the recipe before the last change, which a refused change restores
  int linhaAnterior_ = 0, colunaAnterior_ = 0;
};

extern TFPreCad* FPreCad;
