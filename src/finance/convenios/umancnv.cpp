/*
 * Keeps agreements in cdcnv000 and their member customers in cdcnv00c, with a tab of vouchers for
 * agreements stored as type "V". The main form works as a set of states held in oque: Opera enters
 * browsing ("NB"), including or altering an agreement ("IB", "AB"), or a member operation ("IC",
 * "AC", "DC"), and the key handlers mostly just pick one. The current row of cdsCnv drives the
 * rest: Mostra copies it to the boxes and then has Membros read its members and vouchers. The
 * member dialog gets its starting values from Opera before it is shown and writes its own row,
 * after which Opera reads the members again.
 */
#include "finance/convenios/umancnv.h"

#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/extenso.h"
#include "core/funcs/funcoes.h"
#include "core/menu/instancia.h"
#include "core/pessoa/codigopessoa.h"
#include "finance/cadastros/registro.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "fmancnv.form.h"
#include "fmancnvcli.form.h"

TFManCnv* FManCnv = nullptr;
TfManCnvCli* fManCnvCli = nullptr;

namespace {

// The position of a stored letter in the string of the combo's first letters.
void PoeLetra(TComboBox& c, const std::string& letras, const std::string& valor) {
  // letras must follow the order of the combo's items. With "NIE", a stored "E" selects item 2; an
  // empty value or a letter not in the string selects nothing (-1).
  const size_t p = valor.empty() ? std::string::npos : letras.find(valor[0]);
  c.SetItemIndex(p == std::string::npos ? -1 : int(p));
}

// The way back from PoeLetra: the first letter of the chosen item's text is what gets stored, or
// "" with nothing chosen.
std::string Letra(const TComboBox& c) { return c.ItemIndex() < 0 ? "" : Copy(c.Items[c.ItemIndex()], 1, 1); }

}  // namespace

TFManCnv::TFManCnv(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fmancnv, formfiles::fmancnv_file,
               {{"cdsCnv", cdsCnv}, {"cdsCli", cdsCli}, {"cdsVal", cdsVal}});
  cliente = std::make_unique<TPessoa>();
  cliente->PFC = "C";
  dbgCnv.OnKeyDown = Method(this, &TFManCnv::dbgCnvKeyDown);
  edtDsc.OnKeyDown = Method(this, &TFManCnv::EscKeyDown);
  edtAdm.OnKeyPress = Method(this, &TFManCnv::edtAdmKeyPress);
  edtAdm.OnKeyDown = Method(this, &TFManCnv::edtAdmKeyDown);
  btnOK.OnClick = Method(this, &TFManCnv::btnOKClick);
  dbgCli.OnKeyDown = Method(this, &TFManCnv::dbgCliKeyDown);

  // The voucher list's amount in words is worked out for each row from CnvVal and is not read from
  // the query.
  cdsVal.AddCalculatedField("CnvValMsk", TFieldType::String, 200);
  cdsVal.OnCalcFields = [](TDataSet& d) {
    d.FieldByName("CnvValMsk").SetAsString(ValorPorExtenso(d.FieldByName("CnvVal").AsCurrency()));
  };

  cdsCnv.Provider = &DM->qrCnv;
  // Scrolling refreshes the boxes only while browsing; in "IB" or "AB" a refresh would overwrite
  // what is being typed.
  cdsCnv.AfterScroll = [this](TDataSet&) {
    if (oque == "NB") Mostra();
  };
  cdsCnv.Open();
  OnShow = Method(this, &TFManCnv::FormShow);
}

TFManCnv::~TFManCnv() {
  cdsCnv.Close();
  cdsCli.Close();
  cdsVal.Close();
}

void TFManCnv::FormShow(TObject*) { Opera("NB"); }

// 0 stands for "no agreement", and the other methods test for it. The casts let this const method
// pass the data set to the udm helpers.
int TFManCnv::Atual() const {
  return udm::TemLinha(const_cast<TClientDataSet&>(cdsCnv)) ? udm::Int(const_cast<TClientDataSet&>(cdsCnv), "CnvCod")
                                                             : 0;
}

void TFManCnv::Membros() {
  // The members and the vouchers of the agreement shown (never a fixed agreement's).
  for (auto [cds, q] : {std::pair{&cdsCli, &DM->qrCnvCli}, {&cdsVal, &DM->qrCnvVal}}) {
    // Closing first makes the Open below run the query with the new parameter instead of keeping
    // the previous agreement's rows. With no current agreement the parameter is 0.
    cds->Close();
    q->ParamByName("cnv").SetAsInteger(Atual());
    cds->Provider = q;
    cds->Open();
  }
}

// With no current agreement the boxes are emptied and the combos take "N", "A" and "C": items 0
// and 0, but item 1 for the type, since its letters are "VC".
void TFManCnv::Mostra() {
  const bool tem = Atual() > 0;
  lblCod.Caption = tem ? udm::Txt(cdsCnv, "CnvCod") : "";
  edtDsc.SetText(tem ? udm::Txt(cdsCnv, "CnvDsc") : "");
  edtAdm.SetText(tem ? udm::Txt(cdsCnv, "CnvAdm") : "");
  PoeLetra(cmbPrd, "NIE", tem ? udm::Txt(cdsCnv, "CnvPrd") : "N");
  PoeLetra(cmbSit, "AI", tem ? udm::Txt(cdsCnv, "CnvSit") : "A");
  PoeLetra(cmbTip, "VC", tem ? udm::Txt(cdsCnv, "CnvTip") : "C");
  edtAdmNom.SetText(tem ? udm::Txt(cdsCnv, "CliNom") : "");
  edtAdmTel.SetText(tem ? udm::Txt(cdsCnv, "CliTl1") : "");
  edtAdmEnd.SetText(tem ? udm::Txt(cdsCnv, "CliEnd") : "");
  edtAdmNum.SetText(tem ? udm::Txt(cdsCnv, "CliEndNum") : "");
  edtAdmBai.SetText(tem ? udm::Txt(cdsCnv, "CliBai") : "");
  edtAdmCid.SetText(tem ? udm::Txt(cdsCnv, "CidNom") : "");
  // Item 0 is "N", so only "I" and "E" open the restriction tab and its controls; an unknown
  // letter (-1) keeps them closed. The combo has no change handler here, so a new choice counts
  // once it is saved and shown again.
  const bool restringe = tem && cmbPrd.ItemIndex() > 0;
  tabRes.TabVisible = restringe;
  lblRes.Caption = "Tipo de Restrição : " + (cmbPrd.ItemIndex() >= 0 ? cmbPrd.Items[cmbPrd.ItemIndex()] : "");
  dbgPrd.SetEnabled(restringe);
  grbGrp.SetEnabled(restringe);
  tabVal.TabVisible = tem && udm::Txt(cdsCnv, "CnvTip") == "V";
  Membros();
}

// Each operation checks that it has a row to work on before it sets oque, so a refused one leaves
// the form in the state it was in.
void TFManCnv::Opera(const std::string& op) {
  if (op == "NB") {
    oque = op;
    pgc.SetActivePage(&tabBas);
    dbgCnv.SetEnabled(true);
    btnOK.SetVisible(false);
    for (TControl* c : std::initializer_list<TControl*>{&edtDsc, &cmbPrd, &cmbSit, &cmbTip, &grbAdm})
      c->SetEnabled(false);
    // The code is taken before the reopening, which loses the position, and Locate returns to it.
    // If that agreement is gone, Mostra shows whichever row is then current.
    const int cod = Atual();
    cdsCnv.Close();
    cdsCnv.Open();
    if (cod > 0) cdsCnv.Locate("CnvCod", {Variant(cod)});
    Mostra();
    dbgCnv.SetFocus();
  } else if (op == "IB" || op == "AB") {
    if (op == "AB" && Atual() == 0) return;
    oque = op;
    for (TControl* c : std::initializer_list<TControl*>{&edtDsc, &cmbPrd, &cmbTip, &grbAdm}) c->SetEnabled(true);
    // A new agreement's situation cannot be chosen: it stays on the first item set below, "A".
    // Only altering opens the combo.
    cmbSit.SetEnabled(op == "AB");
    btnOK.SetVisible(true);
    // The list is locked while editing because btnOKClick builds the update's condition from its
    // current row; moving it would save the typed data over another agreement.
    dbgCnv.SetEnabled(false);
    if (op == "IB") {
      lblCod.Caption = "INC";
      edtDsc.SetText("");
      edtAdm.SetText("");
      for (TEdit* e : {&edtAdmNom, &edtAdmTel, &edtAdmEnd, &edtAdmNum, &edtAdmBai, &edtAdmCid}) e->SetText("");
      for (TComboBox* c : {&cmbPrd, &cmbSit, &cmbTip}) c->SetItemIndex(0);
    }
    edtDsc.SetFocus();
  } else if (op == "IC" || op == "AC") {
    if (Atual() == 0 || (op == "AC" && !udm::TemLinha(cdsCli))) return;
    oque = op;
    {
      TInstancia<TfManCnvCli> dlg(fManCnvCli);
      dlg->cnv = Atual();
      dlg->oque = op == "IC" ? "I" : "A";
      // The dialog's own FormShow fills only the code box, from cli, so name, limit and situation
      // have to be set here. A stored situation other than "A" shows as item 1, which the dialog
      // saves as "B".
      dlg->cli = op == "IC" ? 0 : udm::Int(cdsCli, "CnvCli");
      dlg->edtCliNom.SetText(op == "IC" ? "" : udm::Txt(cdsCli, "CliNom"));
      dlg->edtLim.SetValue(op == "IC" ? 0 : udm::Flt(cdsCli, "CnvLim"));
      dlg->cmbSit.SetItemIndex(op == "IC" || udm::Txt(cdsCli, "CnvSit") == "A" ? 0 : 1);
      dlg->ShowModal();
    }
    Membros();
    pgc.SetActivePage(&tabCli);
  } else if (op == "DC") {
    if (!udm::TemLinha(cdsCli) || udm::Int(cdsCli, "CnvCli") <= 0) return;
    oque = op;
    // The conditions run in order: the delete is sent only after a yes, and the message appears
    // only when the delete then fails. Answering no just reads the members again.
    if (MessageDlg("Excluir o Conveniado " + udm::Txt(cdsCli, "CliNom") + "\ndo convênio " + udm::Txt(cdsCnv, "CnvDsc") +
                       " ?",
                   TMsgDlgType::mtConfirmation, mbYesNo) == mrYes &&
        !DM->FazGeral("delete from cdcnv00c where CnvCod=" + std::to_string(Atual()) +
                          " and CnvCli=" + udm::Txt(cdsCli, "CnvCli"),
                      'E'))
      ShowMessage("Operação não realizada");
    Membros();
  }
}

// A key handled here is zeroed so that the grid does not act on it too; the others return early
// and reach the grid unchanged.
void TFManCnv::dbgCnvKeyDown(TObject*, WORD& Key, TShiftState) {
  switch (Key) {
    case VK_ESCAPE: Close(); break;
    case VK_INSERT: Opera("IB"); break;
    case VK_SPACE: Opera("AB"); break;
    default: return;
  }
  Key = 0;
}

void TFManCnv::dbgCliKeyDown(TObject*, WORD& Key, TShiftState) {
  switch (Key) {
    case VK_ESCAPE: Opera("NB"); break;
    case VK_INSERT: Opera("IC"); break;
    case VK_SPACE: Opera("AC"); break;
    case VK_DELETE: Opera("DC"); break;
    default: return;
  }
  Key = 0;
}

void TFManCnv::EscKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  // Going back to browsing reads the list again and refills the boxes, which drops whatever was
  // typed.
  Opera("NB");
}

// A digit 1 to 9 or a letter opens the customer search with it (the keys typed after it go on
// into the search); the customer chosen there is the code.
void TFManCnv::edtAdmKeyPress(TObject*, TChar& Key) {
  // Name and address are not filled here; they come when Enter confirms the code in edtAdmKeyDown.
  PesquisaPelaCaixa(*cliente, edtAdm, Key, TAbrePesquisa::LetraOuDigito);
}

void TFManCnv::MostraAdm(bool achou) {
  edtAdmNom.SetText(achou ? cliente->nom : "");
  edtAdmEnd.SetText(achou ? cliente->ender : "");
  edtAdmNum.SetText(achou ? cliente->endnum : "");
  edtAdmBai.SetText(achou ? cliente->bairro : "");
  edtAdmCid.SetText(achou ? cliente->cid() : "");
  // The phone is not taken from cliente, so it is cleared rather than left showing the previous
  // administrator's; Mostra fills it from the list's CliTl1.
  edtAdmTel.SetText("");
}

void TFManCnv::edtAdmKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE) return EscKeyDown(Sender, Key, Shift);
  if (Key != VK_RETURN) return;
  const std::string t = Trim(edtAdm.Text());
  // Nine digits at most keep std::stoi within an int (999999999 fits, 9999999999 would throw).
  // buscaCod gives 0 when the customer is found.
  const bool achou = udm::SoDigitos(t) && t.size() <= 9 && cliente->buscaCod(std::stoi(t)) == 0;
  Key = 0;
  MostraAdm(achou);
  // Emptying the box makes the test below also catch an unknown code, so both cases share one
  // message.
  if (!achou) edtAdm.SetText("");
  if (Trim(edtAdm.Text()).empty()) {
    ShowMessage("Convenente não conhecido !!!");
    edtAdm.SetFocus();
  }
}

void TFManCnv::btnOKClick(TObject*) {
  if (oque != "IB" && oque != "AB") return;
  // The code is looked up again because it may have been typed without the Enter that checks it.
  // The digit test also matters because adm goes into the SQL unquoted.
  const std::string adm = Trim(edtAdm.Text());
  // An agreement without a known administrator would not show in the list (it joins him).
  if (!udm::SoDigitos(adm) || adm.size() > 9 || cliente->buscaCod(std::stoi(adm)) != 0) {
    ShowMessage("Convenente não conhecido !!!");
    return edtAdm.SetFocus();
  }
  std::string sql = oque == "IB" ? "insert into cdcnv000 set" : "update cdcnv000 set";
  sql += " CnvAdm=" + adm + ",CnvDsc=" + QuotedStr(Trim(edtDsc.Text())) + ",CnvPrd=" + QuotedStr(Letra(cmbPrd)) +
         ",CnvSit=" + QuotedStr(Letra(cmbSit)) + ",CnvTip=" + QuotedStr(Letra(cmbTip));
  // When including, this is still the code of the row the list stands on, so it is added to the
  // statement only when altering.
  const std::string onde = "CnvCod=" + std::to_string(Atual());
  if (oque == "AB") sql += " where " + onde;
  // A refused save says so and keeps the typed agreement on screen; an agreement deleted on
  // another workstation is not changed, and the list is read again without it.
  const std::string erro = GravaRegistro(oque == "IB", "cdcnv000", onde, sql,
                                         "O convênio foi excluído em outra estação; reabra a tela.");
  if (!erro.empty()) {
    ShowMessage(erro);
    if (MudouEmOutraEstacao(erro)) return Opera("NB");
    return edtDsc.SetFocus();
  }
  // The insert names no CnvCod, so the new code is asked of the server. last_insert_id() is kept
  // per connection and has to be read before another insert replaces it.
  int novo = 0;
  if (oque == "IB" && DM->FazGeral("select last_insert_id() as Cod", 'A') && udm::TemLinha(DM->qrGeral))
    novo = udm::Int(DM->qrGeral, "Cod");
  Opera("NB");
  // Opera has just returned to the agreement that was current before the insert; this moves on to
  // the new one.
  if (novo > 0 && cdsCnv.Locate("CnvCod", {Variant(novo)})) Mostra();
}

// ---- member dialog

TfManCnvCli::TfManCnvCli(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fmancnvcli, formfiles::fmancnvcli_file);
  cliente = std::make_unique<TPessoa>();
  cliente->PFC = "C";
  edtCli.OnKeyPress = Method(this, &TfManCnvCli::edtCliKeyPress);
  edtCli.OnKeyDown = Method(this, &TfManCnvCli::edtCliKeyDown);
  edtCli.OnExit = Method(this, &TfManCnvCli::edtCliExit);
  edtLim.OnKeyDown = Method(this, &TfManCnvCli::CancelaKeyDown);
  cmbSit.OnKeyDown = Method(this, &TfManCnvCli::CancelaKeyDown);
  btnOK.OnClick = Method(this, &TfManCnvCli::btnOKClick);
  OnShow = Method(this, &TfManCnvCli::FormShow);
}

void TfManCnvCli::FormShow(TObject*) {
  // The customer code is half of the row's key, so it can be typed only for a new member.
  edtCli.SetEnabled(oque == "I");
  if (oque == "A") {
    edtCli.SetText(std::to_string(cli));
    edtLim.SetFocus();
  } else {
    edtCli.SetText("");
    edtCli.SetFocus();
  }
}

void TfManCnvCli::CancelaKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

// False means the text did not read as a number; an empty box gives true with cod 0, which each
// caller treats in its own way.
bool TfManCnvCli::Codigo(int& cod) {
  int64_t v = 0;
  if (!LeInteiro(edtCli, "Código do cliente inválido", v)) return false;
  cod = int(v);
  return true;
}

// True only for a customer on file who is not yet a member of cnv. Code 0 is refused without a
// message, and membership is tested before the customer is looked up.
bool TfManCnvCli::Confere() {
  int cod = 0;
  if (!Codigo(cod) || cod == 0) return false;
  DM->FazConsult("select CnvCli  from cdcnv00c  where CnvCod=" + std::to_string(cnv) + "   and CnvCli=" +
                 std::to_string(cod));
  if (udm::TemLinha(DM->qrConsult)) {
    ShowMessage("Cliente já é conveniado");
    return false;
  }
  const bool conhecido = cliente->buscaCod(cod) == 0;
  edtCliNom.SetText(conhecido ? cliente->nom : "");
  return conhecido || RecusaCodigo(edtCli, "Cliente não cadastrado");
}

// A digit 1 to 9 or a letter opens the customer search with it (the keys typed after it go on
// into the search); the customer chosen there is the code, checked on leaving the box.
void TfManCnvCli::edtCliKeyPress(TObject*, TChar& Key) {
  PesquisaPelaCaixa(*cliente, edtCli, Key, TAbrePesquisa::LetraOuDigito);
}

void TfManCnvCli::edtCliKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE) return CancelaKeyDown(Sender, Key, Shift);
  if (Key != VK_RETURN || oque != "I") return;
  Key = 0;
  if (Confere()) edtLim.SetFocus();
  else edtCli.SetFocus();
}

void TfManCnvCli::edtCliExit(TObject*) {
  // Esc sets the modal result first, so leaving the box as the dialog closes is not checked and
  // cannot pull the focus back.
  if (oque != "I" || ModalResult() != mrNone) return;
  if (!Confere()) edtCli.SetFocus();
}

void TfManCnvCli::btnOKClick(TObject*) {
  // When altering, the code is the one the caller put in cli; the disabled box is not read.
  int cod = cli;
  if (oque == "I") {
    // No code is no member to add; a code that does not read, is no customer's or is a member
    // already is said, and stays typed.
    if (!Codigo(cod)) return;
    if (cod == 0) return SetModalResult(mrCancel);
    if (!Confere()) return edtCli.SetFocus();
  }
  std::string sql = oque == "I" ? "insert into cdcnv00c set" : "update cdcnv00c set";
  // The limit is written with two decimals, 150.5 as 150.50. Only item 1 is stored as "B"; no
  // selection counts as "A".
  sql += " CnvCod=" + std::to_string(cnv) + ",CnvCli=" + std::to_string(cod) +
         ",CnvLim=" + udm::Num("#########0.00", edtLim.Value()) +
         ",CnvSit=" + QuotedStr(cmbSit.ItemIndex() == 1 ? "B" : "A");
  const std::string onde = "CnvCod=" + std::to_string(cnv) + "   and CnvCli=" + std::to_string(cod);
  if (oque != "I") sql += " where " + onde;
  // A refused save says so and keeps the dialog open with what was typed; a member removed on
  // another workstation is not changed (the dialog closes and the members are read again).
  if (RecusaGravacao(*this,
                     GravaRegistro(oque == "I", "cdcnv00c", onde, sql,
                                   "O conveniado foi excluído do convênio em outra estação; reabra a tela."),
                     edtLim))
    return;
  // Opera does not look at this result: it reads the members again after a cancel as well.
  SetModalResult(mrOk);
}
