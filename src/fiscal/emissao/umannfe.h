#pragma once
// TFManNfe ("Formulário de Emissão de NF-e"): the screen on which the office composes, issues and
// follows its outgoing NF-e. The list of notes with their states; for the selected note the
// header and recipient (umannfe_capa.cpp), the items with their tax panel (umannfe_itens.cpp),
// the linked and imported documents (umannfe_vinculos.cpp) and the billing; the build of the
// document into the NF-e component (umannfe_gera.cpp). The design is umannfe.form.
//
// States of a note (cdnot000.NotSta): "D" typed, "S" sent, "A" authorised, "N" not authorised,
// "I" printed, "C" cancelled, "G" denied. Only "D" and "N" notes may change.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/dm/ustructs.h"
#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "core/pessoa/upessoa.h"
#include "platform/db/db.h"
#include "platform/ui/buttons.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace nfe {
class TNFeComponente;
class TNFeDANFE;
struct TSituacaoNota;
}  // namespace nfe
class TFMstAco;

class TFManNfe : public TcsEZForm {
public:
  explicit TFManNfe(TComponent* owner = nullptr);
  ~TFManNfe() override;

  // ---- datasets
  TClientDataSet cdsNot, cdsCap, cdsIte, cdsImp, cdsFat, dwmEventos;
  TDataSource dsNot{this, "dsNot"}, dsIte{this, "dsIte"}, dsImp{this, "dsImp"}, dsFat{this, "dsFat"},
      dsEve{this, "dsEve"};

  TPageControl pgNfe{this, "pgNfe"};
  TTabSheet tsNfe{this, "tsNfe"}, tsCapa{this, "tsCapa"}, tsIte{this, "tsIte"}, tsVnc{this, "tsVnc"},
      tsFatur{this, "tsFatur"}, tsEnt{this, "tsEnt"}, tsGNRE{this, "tsGNRE"};

  // ---- list
  TDBGrid dbgNfe{this, "dbgNfe"};
  TComboBox cmbSit{this, "cmbSit"}, cmbFilNfe{this, "cmbFilNfe"}, cmbDstNFe{this, "cmbDstNFe"};
  TSpeedButton cmdGerNFe{this, "cmdGerNFe"}, cmdStaSEFAZ{this, "cmdStaSEFAZ"}, cmdNova{this, "cmdNova"},
      cmdPrd{this, "cmdPrd"}, cmdConsNfe{this, "cmdConsNfe"}, cmdEmail{this, "cmdEmail"},
      cmdImpDanfe{this, "cmdImpDanfe"}, cmdCorr{this, "cmdCorr"}, cmdCncNfe{this, "cmdCncNfe"},
      cmdPag{this, "cmdPag"}, cmdEspNot{this, "cmdEspNot"};
  TLabel labHom1{this, "labHom1"}, labHom2{this, "labHom2"}, labHom3{this, "labHom3"};
  TPopupMenu popNfe{this, "popNfe"};
  TMenuItem mnuGerNFe{this, "mnuGerNFe"}, mnuConNFe{this, "mnuConNFe"}, mnuImpNFe{this, "mnuImpNFe"},
      mnuEmaNFe{this, "mnuEmaNFe"}, mnuOutEma{this, "mnuOutEma"}, mnuCCe{this, "mnuCCe"},
      mnuCncNFe{this, "mnuCncNFe"}, mnuExcNFe{this, "mnuExcNFe"};
  TPanel panOutroEmail{this, "panOutroEmail"}, panOutEmailCap{this, "panOutEmailCap"};
  TEdit edtOutroEmail{this, "edtOutroEmail"};
  TDBGrid dbgEve{this, "dbgEve"};

  // ---- header ("Capa de Documento")
  TLabel labIde{this, "labIde"};
  TComboBox cmbE_S{this, "cmbE_S"}, cmbNat{this, "cmbNat"}, cmbFil{this, "cmbFil"};
  TGroupBox grbDst{this, "grbDst"};
  TNumEdit edtCliCod{this, "edtCliCod"};
  TEdit edtCliNom{this, "edtCliNom"};
  TMaskEdit edtCliCpf{this, "edtCliCpf"};
  TEdit edtCliIns{this, "edtCliIns"}, edtCliInsMun{this, "edtCliInsMun"}, edtCliEnd{this, "edtCliEnd"},
      edtCliEndNum{this, "edtCliEndNum"}, edtCliBai{this, "edtCliBai"};
  TComboBox cmbCliEst{this, "cmbCliEst"}, cmbCliCid{this, "cmbCliCid"};
  TMaskEdit edtCliCep{this, "edtCliCep"};
  TEdit edtCliEma{this, "edtCliEma"};
  TMemo memObs{this, "memObs"};
  TComboBox cmbNotFrt{this, "cmbNotFrt"};
  TGroupBox grbNot{this, "grbNot"}, grbDat{this, "grbDat"}, grbTot{this, "grbTot"};
  TEdit edtNotNum{this, "edtNotNum"};
  TDateEdit edtNotDat{this, "edtNotDat"}, edtDat{this, "edtDat"};
  TNumEdit edtVco{this, "edtVco"}, edtBas{this, "edtBas"}, edtICM{this, "edtICM"}, edtBasST{this, "edtBasST"},
      edtICMST{this, "edtICMST"}, edtIPI{this, "edtIPI"}, edtFrt{this, "edtFrt"}, edtOut{this, "edtOut"},
      edtDes{this, "edtDes"}, edtTot{this, "edtTot"}, edtPis{this, "edtPis"}, edtCof{this, "edtCof"};
  TSpeedButton cmdCapOK{this, "cmdCapOK"};

  // ---- items ("Ítens do Documento")
  TDBGrid dbgIte{this, "dbgIte"};
  TLabel labTotIte{this, "labTotIte"};
  TPanel panIteNotDet{this, "panIteNotDet"};
  TEdit edtVisCFOP{this, "edtVisCFOP"}, edtVisIcmCST{this, "edtVisIcmCST"}, edtVisPisCST{this, "edtVisPisCST"},
      edtVisCofCST{this, "edtVisCofCST"}, edtVisIpiCST{this, "edtVisIpiCST"}, edtVisIpiEnq{this, "edtVisIpiEnq"};
  TNumEdit edtVisIcmRed{this, "edtVisIcmRed"}, edtVisIcmBas{this, "edtVisIcmBas"}, edtVisIcmAlq{this, "edtVisIcmAlq"},
      edtVisIcmImp{this, "edtVisIcmImp"}, edtMva{this, "edtMva"}, edtVisISTRed{this, "edtVisISTRed"},
      edtVisISTBas{this, "edtVisISTBas"}, edtVisISTAlq{this, "edtVisISTAlq"}, edtVisISTImp{this, "edtVisISTImp"},
      edtVisPisBas{this, "edtVisPisBas"}, edtVisPisAlq{this, "edtVisPisAlq"}, edtVisPisImp{this, "edtVisPisImp"},
      edtVisCofBas{this, "edtVisCofBas"}, edtVisCofAlq{this, "edtVisCofAlq"}, edtVisCofImp{this, "edtVisCofImp"},
      edtVisIpiBas{this, "edtVisIpiBas"}, edtVisIpiAlq{this, "edtVisIpiAlq"}, edtVisIpiImp{this, "edtVisIpiImp"};

  // ---- imports and links ("Importação/Vinculação")
  TDBGrid dbgVnc{this, "dbgVnc"};
  TLabel labTotVnc{this, "labTotVnc"};
  TSpeedButton cmdImpNfe{this, "cmdImpNfe"}, cmdVncNfe{this, "cmdVncNfe"};
  TPanel panImpNfe{this, "panImpNfe"};
  TComboBox cmbTipImp{this, "cmbTipImp"};
  TPanel panChv{this, "panChv"}, panEcf{this, "panEcf"}, panCFe{this, "panCFe"}, panPed{this, "panPed"};
  TEdit edtVncChv{this, "edtVncChv"};
  TComboBox cmbModEcf{this, "cmbModEcf"}, cmbModCFe{this, "cmbModCFe"};
  TNumEdit edtEcfCup{this, "edtEcfCup"}, edtCooCup{this, "edtCooCup"}, edtValCup{this, "edtValCup"},
      edtEqpCFe{this, "edtEqpCFe"}, edtCFe{this, "edtCFe"}, edtValCFe{this, "edtValCFe"}, edtPedNum{this, "edtPedNum"},
      edtPedVal{this, "edtPedVal"};
  TDateEdit edtPedDat{this, "edtPedDat"};
  TLabel labVer{this, "labVer"};
  TProgressBar pbImp{this, "pbImp"};

  // ---- billing ("Faturamento")
  TDBGrid dbgFat{this, "dbgFat"};

  // ---- state
  std::string oque;              // "", "INC", "ALT", "PRD", "PAG"
  std::string NotOUEve = "NOT";  // "NOT" list focused, "EVE" events grid focused
  int fil = 0;
  TNatOp fNatOp;
  std::string IsEst = "I";       // "I" internal, "E" interstate, "F" abroad
  std::string IsContrib = "N";
  int dPes = 0;                  // the recipient's person kind
  int CPE = 0;                   // the recipient's person code
  std::string OutroEmail, oqueOE, VncImp;
  TDateTime cupDat = 0;
  std::string cupDHA;
  int cupTrn = 0;
  TPessoa pessoa;
  std::unique_ptr<nfe::TNFeComponente> NFE;
  std::unique_ptr<nfe::TNFeDANFE> DANFE;
  TFMstAco* aMstAco = nullptr;

  // ---- the screen (umannfe.cpp)
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void AbreModo(const std::string& modo);
  void AbreLista();
  void RefrescaLista();   // reopens the list, keeping the selected note
  void AbreFaturas();
  void cdsNotAfterScroll();
  void HabilitaBotao(TSpeedButton& b, bool habilitado);
  void CarregaDestinatarios();
  void FiltraLista(TObject* Sender);
  void popNfePopup(TObject* Sender);
  void ExcluiNFeClick(TObject* Sender);
  void ListaEventos(int fil, int ord);
  void dbgNfeKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgNfeDblClick(TObject* Sender);
  void dbgEveKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgFatKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void pgNfeChange(TObject* Sender);
  void PintaLinha(TDBGrid& g, const TRect& Rect, int DataCol, TColumn* Column, unsigned State);
  // The branch the list shows: the one its filter names, else the selected note's, else the
  // header's; the homologation banner follows its environment.
  int FilialListada();

  // ---- header (umannfe_capa.cpp)
  void CapaPadrao();
  void DestinoPadrao();
  void CarregaNaturezas(const std::string& letra);
  void ListaNaturezas(const std::string& letra);
  bool ValidaDestinatario(int codigo);
  // The recipient of the code typed, taken; false after saying why not, the code kept as typed.
  bool ConfereDestinatario();
  void CarregaCapa();
  void cmdCapOKClick(TObject* Sender);
  void cmbE_SExit(TObject* Sender);
  void cmbNatExit(TObject* Sender);
  void cmbCliEstClick(TObject* Sender);
  void cmbFilClick(TObject* Sender);
  void edtCliCodKeyPress(TObject* Sender, TChar& Key);
  void edtCliCodKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtCliCodExit(TObject* Sender);
  void edtCliCpfEnter(TObject* Sender);
  void edtCliCpfChange(TObject* Sender);
  void edtCliCpfExit(TObject* Sender);
  void edtVcoExit(TObject* Sender);
  void CapaEscKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void CarregaNatureza();       // fNatOp, IsEst and the person role of the selected nature
  int FilialCapa() const;       // the header's branch

  // ---- items (umannfe_itens.cpp)
  void AbreItens();
  double TotalizaItens();
  void GravaImpostosItem();
  void dbgIteKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgIteDblClick(TObject* Sender);
  void cdsIteAfterScroll();
  void edtVisCFOPKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtVisIpiImpExit(TObject* Sender);
  void PainelMudou(TObject* Sender);

  // ---- imports and links (umannfe_vinculos.cpp)
  void cmdImpNfeClick(TObject* Sender);
  void cmbTipImpChange(TObject* Sender);
  void edtCooCupExit(TObject* Sender);
  void edtVncChvExit(TObject* Sender);
  void edtCupEnter(TObject* Sender);
  void edtVncChvEnter(TObject* Sender);
  void VncEscKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgVncKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  double TotalVinculos();
  void AbreVinculos();

  // ---- the document build (umannfe_gera.cpp)
  int GeraIdentificacao();
  int GeraEmitente();
  int GeraDestinatario();
  int GeraDetalhes();
  int GeraPagamentos();
  // Reopens header and items of the selected note and runs the five steps into NFE; false (the
  // reason shown) when one of them stopped.
  bool MontaDocumento();

  // ---- the road to the tax authority (umannfe_envio.cpp)
  // Waits that many milliseconds on the program's clock, the windows repainting; a test sets
  // Pausa to record the waits instead.
  std::function<void(int ms)> Pausa;
  int ConfiguraNFe(int fil, const std::string& certificado);   // 0 ready; -1, -2, -3 certificate problems
  int GravaXml(int fil, int ord, int seq, const std::string& xml);
  int ArquivaXml(int fil, int ord);
  int CarregaXml(int seq);
  int CCePendente(int fil, int ord, int& seq, std::string& texto);
  std::vector<std::string> CorpoEmail();
  void cmdGerNFeClick(TObject* Sender);
  void cmdConsNfeClick(TObject* Sender);
  void cmdCncNfeClick(TObject* Sender);
  void CancelaNFe();
  void cmdStaSEFAZClick(TObject* Sender);
  void cmdImpDanfeClick(TObject* Sender);
  void cmdEmailClick(TObject* Sender);
  void mnuOutEmaClick(TObject* Sender);
  void cmdCorrClick(TObject* Sender);
  void edtOutroEmailEnter(TObject* Sender);
  void edtOutroEmailExit(TObject* Sender);
  void edtOutroEmailKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);

private:
  void CriaAco(bool mostrar);
  void FechaAco();
  void Aviso(const std::string& texto, int ms);   // the authority line, then a pause
  void Espera(int ms);
  bool VinculosExigidos(int fil, int ord, int natureza);
  std::string CarregaArquivada(int fil, int ord, const std::string& arquivo);
  // The state the authority gave, with its XML, under the note's lock, only while the stored
  // state is one of `eram` (the states the answer was asked from) or already `estado`; "" when
  // written, else what to tell the clerk.
  std::string GravaSituacao(int fil, int ord, const std::string& eram, const std::string& estado,
                            const std::string& eventoXml = "");
  void ConsultaDepoisDoEnvio(int fil, int ord, TObject* Sender);
  // `gravado`: the state already stored from the protocol the batch brought ("S" when none).
  void FinalizaEnvio(int fil, int ord, const nfe::TSituacaoNota& s, TObject* Sender,
                     const std::string& gravado = "S");
  void AbrePainel(const std::string& para, const std::string& titulo);
  void FechaPainel();
  std::string serieCarregada_;   // the certificate the component holds
  void LigaCapa();
  void LigaItens();
  void LigaVinculos();
  void LigaEnvio();
  int destinatario_ = 0;       // the recipient code whose data the header shows
  void Status(const std::string& texto);
  void AbreCap(int fil, int ord);
  bool carregandoPainel_ = false;   // the panel's edits are being filled: no recomputation
};

extern TFManNfe* FManNfe;
