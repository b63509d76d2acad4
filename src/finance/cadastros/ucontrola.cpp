#include "finance/cadastros/ucontrola.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/funcoes.h"
#include "core/menu/instancia.h"
#include "core/pessoa/codigopessoa.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "fbcoindman.form.h"
#include "fbcoman.form.h"
#include "fcrtindadm.form.h"
#include "fcrtmanadm.form.h"

TFCrtManAdm* FCrtManAdm = nullptr;
TFCrtIndAdm* FCrtIndAdm = nullptr;
TFBcoMan* FBcoMan = nullptr;
TFBcoIndMan* FBcoIndMan = nullptr;

namespace {

// The digits of a typed number, "0" when there are none: what the statements take as a whole
// number whatever was typed.
std::string Numero(const std::string& s) {
  const std::string d = SoNumeros(s);
  const size_t i = d.find_first_not_of('0');
  return i == std::string::npos ? "0" : d.substr(i);
}

}  // namespace

// ---- the record, one design

TFCtlInd::TFCtlInd(TComponent* owner) : TcsEZForm(owner) {
  Fornec = std::make_unique<TPessoa>();
  Fornec->PFC = "F";
  edtFor.OnKeyPress = Method(this, &TFCtlInd::edtForKeyPress);
  edtFor.OnExit = Method(this, &TFCtlInd::edtForExit);
  btnConfirma.OnClick = Method(this, &TFCtlInd::btnConfirmaClick);
  for (TEdit* e : {&edtDsc, &edtFor}) e->OnKeyDown = Method<TFCtlInd>(this, &TFCtlInd::CancelaKeyDown);
  OnShow = Method(this, &TFCtlInd::FormShow);
}

void TFCtlInd::FormShow(TObject*) {
  if (oque == "I") {
    edtCod.SetText("INC");
    edtFor.SetText("0");
  }
  edtDsc.SetFocus();
}

void TFCtlInd::CancelaKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrAbort);
}

// Read as every person's code box reads it: a text that is no code is -1, which no supplier has,
// never the code its first digits make.
int TFCtlInd::Fornecedor() const { return CodigoDigitado(edtFor.Text()); }

// The key that opens the supplier search opens it with it (the keys typed after it go on into the
// search); the supplier chosen there is the code. Other keys are typed as the code.
void TFCtlInd::edtForKeyPress(TObject*, TChar& Key) { PesquisaPelaCaixa(*Fornec, edtFor, Key, abrePesquisa); }

void TFCtlInd::edtForExit(TObject*) {
  if (ModalResult() != mrNone) return;   // leaving with Esc checks nothing
  ControladoraAceita();
}

bool TFCtlInd::ControladoraAceita() {
  const int cod = Fornecedor();
  TFor f = DM->PegaDadosFor(cod);
  if (cod != 0 && f.cod == 0) {
    // A code of no supplier is said as typed, and stays there to be mended.
    edtForNom.SetText("");
    edtCGC.SetText("");
    return RecusaCodigo(edtFor, "Fornecedor não conhecido");
  }
  if (!f.CPFJ.empty()) {
    edtForNom.SetText(f.nom);
    edtCGC.SetText(MascaraCNPJ(f.CPFJ));
    return true;
  }
  ShowMessage("Controladora não possui CNPJ/MF");
  edtFor.SetText("0");
  edtForNom.SetText("");
  edtCGC.SetText("");
  edtFor.SetFocus();
  return false;
}

void TFCtlInd::btnConfirmaClick(TObject*) {
  btnConfirma.ModalResult = mrCancel;
  if (Fornecedor() == 0) {
    ShowMessage("Controladora não selecionada");
    return edtFor.SetFocus();
  }
  // A code typed and confirmed without leaving the box is checked as leaving it checks.
  if (!ControladoraAceita()) return;
  std::string cod = edtCod.Text(), sql;
  if (oque == "I") {
    DM->FazConsult(ProximoCodigo());
    cod = std::to_string((udm::TemLinha(DM->qrConsult) ? udm::Int(DM->qrConsult, "Cod") : 0) + 1);
    edtCod.SetText(cod);
    sql = "insert into " + Tabela() + " set" + Atribuicoes(cod);
  }
  const std::string onde = CampoCod() + "=" + cod;
  if (oque != "I") sql = "update " + Tabela() + " set" + Atribuicoes(cod) + " where " + onde;
  // A refused save says so and keeps what was typed on screen (another workstation may have
  // taken the code meanwhile: confirming again takes the next one); a record deleted on another
  // workstation is not changed.
  const std::string erro = GravaRegistro(oque == "I", Tabela(), onde, sql, Sumiu());
  if (!erro.empty() && oque == "I") edtCod.SetText("INC");
  if (RecusaGravacao(*this, erro, edtDsc)) return;
  btnConfirma.ModalResult = mrOk;
  SetModalResult(mrOk);
}

// ---- acquirer

TFCrtIndAdm::TFCrtIndAdm(TComponent* owner) : TFCtlInd(owner) {
  LoadFormFile(*this, formfiles::fcrtindadm, formfiles::fcrtindadm_file);
  edtDsc.OnExit = Method(this, &TFCrtIndAdm::edtDscExit);
}

void TFCrtIndAdm::edtDscExit(TObject*) {
  if (ModalResult() == mrNone) edtFor.SetFocus();
}

std::string TFCrtIndAdm::ProximoCodigo() const { return "select max(CrtCod) as Cod from cdcrtadm"; }

std::string TFCrtIndAdm::Atribuicoes(const std::string& cod) const {
  return " CrtCod=" + cod + ",CrtDsc=" + QuotedStr(Trim(edtDsc.Text())) + ",CrtFor=" + Numero(edtFor.Text());
}

// ---- bank account

TFBcoIndMan::TFBcoIndMan(TComponent* owner) : TFCtlInd(owner) {
  LoadFormFile(*this, formfiles::fbcoindman, formfiles::fbcoindman_file);
  for (TEdit* e : {&edtAge, &edtCta, &edtBco}) e->OnKeyDown = Method<TFCtlInd>(this, &TFCtlInd::CancelaKeyDown);
  abrePesquisa = TAbrePesquisa::LetraOuDigito;
}

std::string TFBcoIndMan::ProximoCodigo() const { return "select max(BcoCod) as Cod from cdbco000"; }

std::string TFBcoIndMan::Atribuicoes(const std::string& cod) const {
  return " BcoCod=" + cod + ",BcoNom=" + QuotedStr(Trim(edtDsc.Text())) + ",BcoFor=" + Numero(edtFor.Text()) +
         ",BcoBco=" + Numero(edtBco.Text()) + ",BcoAge=" + QuotedStr(Trim(edtAge.Text())) +
         ",BcoCta=" + QuotedStr(Trim(edtCta.Text())) + ",BcoLan=" + Numero(edtLan.Text()) +
         ",BcoChq=" + Numero(edtChq.Text());
}

// ---- the lists

TFCrtManAdm::TFCrtManAdm(TComponent* owner) : TFListaReg(owner, DM->qrCrtAdm, "CrtCod") {
  LoadFormFile(*this, formfiles::fcrtmanadm, formfiles::fcrtmanadm_file);
  espacoInclui = true;
  cds.AddCalculatedField("ForCGCMsk", TFieldType::String, 18);
  cds.OnCalcFields = [](TDataSet& d) {
    d.FieldByName("ForCGCMsk").SetAsString(MascaraCNPJ(udm::Txt(d, "ForCGC")));
  };
  cds.Open();
}

void TFCrtManAdm::Abre(const std::string& oque) {
  {
    TInstancia<TFCrtIndAdm> cad(FCrtIndAdm);
    cad->oque = oque;
    if (oque == "A") {
      cad->edtCod.SetText(udm::Txt(cds, "CrtCod"));
      cad->edtDsc.SetText(udm::Txt(cds, "CrtDsc"));
      cad->edtFor.SetText(udm::Txt(cds, "CrtFor"));
      cad->edtForNom.SetText(udm::Txt(cds, "ForRaz"));
      cad->edtCGC.SetText(udm::Txt(cds, "ForCGCMsk"));
    }
    cad->ShowModal();
  }
  Rele();
}

void TFCrtManAdm::Exclui() {
  const std::string cod = std::to_string(udm::Int(cds, "CrtCod"));
  const std::vector<TGuarda> guardas = {
      {"select CrtCod from cdcrt000 where CrtAdm=" + cod + " limit 1", "Administradora/Credenciadora não pode ser excluída"}};
  ConfirmaExclusao(guardas, "Confirma Exclusão desta Credenciadora ?", "cdcrtadm", "CrtCod=" + cod,
                   TFCrtIndAdm::kSumiu);
  Rele();
}

TFBcoMan::TFBcoMan(TComponent* owner) : TFListaReg(owner, DM->qrBco, "BcoCod") {
  LoadFormFile(*this, formfiles::fbcoman, formfiles::fbcoman_file);
  espacoInclui = true;
  cds.Open();
}

void TFBcoMan::Abre(const std::string& oque) {
  {
    TInstancia<TFBcoIndMan> cad(FBcoIndMan);
    cad->oque = oque;
    if (oque == "A") {
      cad->edtCod.SetText(udm::Txt(cds, "BcoCod"));
      cad->edtDsc.SetText(udm::Txt(cds, "BcoNom"));
      cad->edtFor.SetText(udm::Txt(cds, "BcoFor"));
      cad->edtForNom.SetText(udm::Txt(cds, "ForRaz"));
      cad->edtCGC.SetText(MascaraCNPJ(udm::Txt(cds, "ForCGC")));
      cad->edtBco.SetText(FormatFloat("000", udm::Int(cds, "BcoBco")));
      cad->edtAge.SetText(udm::Txt(cds, "BcoAge"));
      cad->edtCta.SetText(udm::Txt(cds, "BcoCta"));
      cad->edtChq.SetText(FormatFloat("000000", udm::Int(cds, "BcoChq")));
      cad->edtLan.SetText(udm::Txt(cds, "BcoLan"));
    } else {
      cad->edtChq.SetText("0");
      cad->edtLan.SetText("0");
    }
    cad->ShowModal();
  }
  Rele();
}

void TFBcoMan::Exclui() {
  const std::string cod = std::to_string(udm::Int(cds, "BcoCod"));
  // The bank ledger keeps the account's entries in qrl081 by its code.
  const std::string lancada = "Conta Bancária não pode ser excluída : Existem lançamento efetuados !!";
  const std::vector<TGuarda> guardas = {
      {"select BanBco from qrl081 where BanBco=" + cod + " limit 1", lancada},
      {"select BanBco from cdbco00d where BanBco=" + cod + " limit 1", lancada},
      {"select CrtBco from cdcrt000 where CrtBco=" + cod + " limit 1",
       "Conta Bancária não pode ser excluída : É Conta de Relacionamento de Pagamento Eletrônico"}};
  ConfirmaExclusao(guardas, "Confirma Exclusão desta Conta Bancária ?", "cdbco000", "BcoCod=" + cod,
                   TFBcoIndMan::kSumiu);
  Rele();
}
