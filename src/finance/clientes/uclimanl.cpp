/*
 * Runs the customer register's screen, with `oque` as its mode: 0 browsing, 1 a new customer, 2
 * changing one, 10 the account history. While browsing, a scroll of cdsCli loads the row's
 * customer into `cliente` and Preenche copies it to the fields; on OK, LeTela copies the fields
 * back and GravaCliente saves them. Navega switches among the first three modes, Historico enters
 * the fourth, where a scroll of cdsHis shows the move's coupon. Phones and photos are written at
 * once, apart from OK, and so need a person or customer already stored.
 */
#include "finance/clientes/uclimanl.h"

#include "core/dm/trava.h"
#include "core/dm/uobj.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/pessoa/ucidade.h"
#include "core/pessoa/upessoa.h"
#include "core/funcs/dvs.h"
#include "core/funcs/funcoes.h"
#include "core/menu/instancia.h"
#include "finance/clientes/gravacao.h"
#include "finance/clientes/ucaptura.h"
#include "core/forms/relatorio.h"
#include "core/forms/filiais.h"
#include "finance/cupom/ucupom.h"
#include "finance/comum/telas.h"
#include "platform/fiscal/leiaute_sped.h"
#include "platform/fiscal/validador.h"
#include "platform/os/imagem.h"
#include "platform/os/os.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/formfile.h"
#include "fcliman.form.h"
#include "fpegtel.form.h"

TfCliMan* fCliMan = nullptr;
TFPegTel* FPegTel = nullptr;

namespace {

const char* const kSexos[] = {"MASCULINO", "FEMININO", "EMPRESA"};
const char* const kFalhaComando = "Comando não pode ser executado, tente mais tarde !!!";

// Gives the code kept with the selected item, or its position when the item carries none. No
// selection also gives 0, so callers cannot tell it from a code 0.
int Chave(const TComboBox& c) {
  int i = c.ItemIndex();
  if (i < 0) return 0;
  auto g = c.Items.Object<TGener>(i);
  return g ? g->ipar() : i;
}

// The counterpart of Chave: it selects by the item's code, not by its position.
void PoeChave(TComboBox& c, int chave) { c.SetItemIndex(DM->AchaCmbGen(c, std::to_string(chave), "N")); }

std::string Completa(const std::string& s, size_t n) {
  std::string r = Copy(s, 1, int(n));
  // Padding counts characters, not bytes: accented letters are two bytes in UTF-8.
  size_t chars = 0;
  // Continuation bytes have the top bits 10 and are not counted: "São" is four bytes but three
  // characters, so a width of 5 adds two spaces.
  for (unsigned char c : r)
    if ((c & 0xC0) != 0x80) ++chars;
  return r + std::string(chars < n ? n - chars : 0, ' ');
}

}  // namespace

TfCliMan::TfCliMan(TComponent* owner) : TForm(owner) {
  LoadFormFile(*this, formfiles::fcliman, formfiles::fcliman_file,
               {{"cdsTel", cdsTel}, {"cdsHis", cdsHis}, {"cdsPag", cdsPag}, {"cdsIte", cdsIte}});
  cliente = std::make_unique<TPessoa>();
  cliente->PFC = "C";

  ckbAtv.OnClick = Method(this, &TfCliMan::ckbAtvClick);
  edtNom.OnExit = Method(this, &TfCliMan::edtNomExit);
  edtFan.OnExit = Method(this, &TfCliMan::edtNomExit);
  edtCpf.OnExit = Method(this, &TfCliMan::edtCpfExit);
  cmbPes.OnChange = Method(this, &TfCliMan::cmbPesChange);
  cmbPes.OnSelect = cmbPes.OnChange;
  cmbEst.OnChange = Method(this, &TfCliMan::cmbEstChange);
  cmbEst.OnSelect = cmbEst.OnChange;
  edtDtn.OnExit = Method(this, &TfCliMan::edtDtnExit);
  edtPai.OnExit = Method(this, &TfCliMan::edtPaiExit);
  edtMae.OnExit = Method(this, &TfCliMan::edtPaiExit);
  dbgTel.OnKeyDown = Method(this, &TfCliMan::dbgTelKeyDown);
  // ListaTelefones sets this query's person code before it opens the list.
  cdsTel.Provider = &DM->qrTel;
  mnuArq.OnClick = Method(this, &TfCliMan::mnuArqClick);
  mnuCam.OnClick = Method(this, &TfCliMan::mnuCamClick);
  btnOK.OnClick = Method(this, &TfCliMan::btnOKClick);

  // ---- history page
  cmbFilHis.OnChange = Method(this, &TfCliMan::cmbFilHisChange);
  cmbFilHis.OnSelect = cmbFilHis.OnChange;
  btnImp.OnClick = Method(this, &TfCliMan::btnImpClick);
  cdsHis.AddCalculatedField("CliSalMsk", TFieldType::Float);
  cdsHis.AddCalculatedField("CliSalD_C", TFieldType::String, 1);
  // Splits the signed balance for display: -12.5 becomes 12.5 with "D", 12.5 stays with "C", and
  // zero gets a blank.
  cdsHis.OnCalcFields = [](TDataSet& d) {
    const double sal = udm::Flt(d, "CliSal");
    d.FieldByName("CliSalMsk").SetAsFloat(sal < 0 ? -sal : sal);
    d.FieldByName("CliSalD_C").SetAsString(sal > 0 ? "C" : sal < 0 ? "D" : " ");
  };
  // filHis_ 0 lets all branches through. btnImpClick replaces this filter for its report and sets
  // the same one again, so a change here must be made there too.
  cdsHis.OnFilterRecord = [this](TDataSet& d) { return filHis_ == 0 || udm::Int(d, "CliFil") == filHis_; };
  // The cursor also moves while the list is being opened outside the history; the mode check keeps
  // those moves from running the coupon queries.
  cdsHis.AfterScroll = [this](TDataSet&) {
    if (oque == 10) MostraMovimento();
  };
  btnReimp.OnClick = Method(this, &TfCliMan::btnReimpClick);
  pgc.OnChange = Method(this, &TfCliMan::pgcChange);

  // Opening: the person kinds, the list (all customers), the cities of the default state.
  DM->FazDMConsult("select * from tbtip021 order by TipCod");
  DM->FillCmb(cmbPes, DM->qrDMConsult, "TipDsc", "", "TipCod", "N");
  cdsCli.Provider = &DM->qrCli;
  // Scrolling loads a customer only while browsing. In the other modes it would overwrite
  // `cliente` under the operator's typing or under the open history.
  cdsCli.AfterScroll = [this](TDataSet&) {
    if (oque == 0) MostraCliente();
  };
  cdsCli.Open();
  PoeCidade("SP", "");

  OnShow = Method(this, &TfCliMan::FormShow);
  OnKeyDown = Method(this, &TfCliMan::FormKeyDown);
  OnKeyPress = Method(this, &TfCliMan::FormKeyPress);
}

TfCliMan::~TfCliMan() {
  cdsCli.Close();
  cdsTel.Close();
}

void TfCliMan::FormShow(TObject*) {
  tabPet.TabVisible = DM->_MOD_PET_;
  cmbFilHis.Items.Clear();
  DM->FazConsult("select FilCod,FilRed from cdfil000 order by FilCod");
  for (TDataSet& q = DM->qrConsult; q.Active() && !q.Eof(); q.Next()) {
    int i = cmbFilHis.Items.Add(udm::Txt(q, "FilRed"));
    // The branch code travels with the item, where PoeChave and cmbFilHisChange look for it; the
    // position in the list says nothing about the code.
    cmbFilHis.Items.SetObject(i, std::make_shared<TGener>(udm::Int(q, "FilCod"), ""));
  }
  cmbFilHis.SetEnabled(PodeTrocarFilial());
  pgc.SetActivePage(&tabDad);
  Navega(0);
}

void TfCliMan::Habilita(bool sim) {
  for (TControl* c : std::initializer_list<TControl*>{
           &ckbCliAtv, &edtNom, &edtFan, &edtCpf, &cmbPes, &ckbCnt, &edtDoc, &edtExp, &edtIns, &edtSuf, &edtEnd,
           &edtNum, &edtRef1, &edtRef2, &edtBai, &cmbEst, &cmbCid, &edtCep, &edtEma, &edtLim, &ckbIfi, &edtDtn,
           &cmbSex, &edtPai, &edtMae})
    c->SetEnabled(sim);
  btnOK.SetVisible(sim);
}

void TfCliMan::Navega(int oq) {
  // Set before anything else, since the scroll and change handlers look at the mode to decide
  // whether they may touch the fields.
  oque = oq;
  Habilita(oq != 0);
  if (oq == 0) {
    MostraCliente();
    return;
  }
  if (oq == 1) {
    cliente->Limpa();
    ckbCliAtv.SetChecked(true);
    edtCod.SetText("0");
    cmbPes.SetItemIndex(0);
    ckbIfi.SetChecked(false);
    for (TEdit* e : {&edtNom, &edtFan, &edtEnd, &edtNum, &edtRef1, &edtRef2, &edtEma, &edtPai, &edtMae, &edtDoc,
                     &edtIns, &edtSuf})
      e->SetText("");
    edtCpf.SetText("");
    edtBai.SetText("CENTRO");
    // The installation's home city and CEP: the current branch's (São Paulo state without one).
    const TCli loja = DM->PegaDadosEmi(DM->mLoja);
    PoeCidade(loja.mun.est.empty() ? "SP" : loja.mun.est, loja.mun.codIBGE);
    edtCep.SetText(SoNumeros(loja.cep));
    cmbSex.SetItemIndex(0);
    edtDtn.SetText("");
    edtExp.SetText("SSP/SP");
    ckbCnt.SetChecked(false);
    edtLim.SetValue(0);
    // Comes after the person kind and the sex were set, because it reads the first and may change
    // the second.
    AjustaTipo();
    // A new customer has no person code yet, so the phones and photo of the one shown before must
    // go.
    cdsTel.Close();
    imgFot.Picture.Clear();
    edtCpf.SetFocus();
  } else {
    // Kept for btnOKClick, which compares it with the box to decide whether the balances are to be
    // recomputed; LeTela overwrites cliente->ifi itself.
    ifiGravado_ = cliente->ifi;
    edtNom.SetFocus();
  }
}

void TfCliMan::PoeCidade(const std::string& est, const std::string& cidIBGE) {
  cidade_.Mostra(cmbEst, cmbCid, est, cidIBGE);
}

void TfCliMan::MostraCliente() {
  // With an empty list, or one filtered down to nothing, `cliente` is emptied so that its codes
  // are 0 and the phone, photo and history actions decline.
  if (!udm::TemLinha(cdsCli)) {
    cliente->Limpa();
  } else {
    cliente->buscaCod(udm::Int(cdsCli, "CliCod"));
  }
  Preenche();
}

void TfCliMan::Preenche() {
  TPessoa& c = *cliente;
  edtCod.SetText(std::to_string(c.cod));
  ckbCliAtv.SetChecked(c.atvcli != "N");
  edtNom.SetText(c.nom);
  edtFan.SetText(c.fan);
  edtCpf.SetText(c.cpfj);
  PoeChave(cmbPes, c.pes);
  ckbCnt.SetChecked(c.cnt == "S");
  edtDoc.SetText(c.doc);
  edtExp.SetText(c.docExp);
  edtIns.SetText(c.insmun);
  edtSuf.SetText(c.suframa);
  edtEnd.SetText(c.ender);
  edtNum.SetText(c.endnum);
  // One stored text fills two boxes: characters 1 to 50 and 51 to 100. LeTela pads the first box
  // to 50, which is what makes the second start at 51.
  edtRef1.SetText(TrimRight(Copy(c.endref, 1, 50)));
  edtRef2.SetText(TrimRight(Copy(c.endref, 51, 50)));
  edtBai.SetText(c.bairro);
  PoeCidade(c.est.empty() ? "SP" : c.est, c.cidIBGE);
  edtCep.SetText(c.cep);
  edtEma.SetText(c.email);
  edtLim.SetValue(c.lim.ToDouble());
  ckbIfi.SetChecked(c.ifi == "S");
  // A date of 1 or less counts as no date and leaves the box empty; LeTela writes 0 when the box
  // holds no valid date.
  if (c.dtn > 1) edtDtn.SetDate(c.dtn);
  else edtDtn.SetText("");
  // Matches the stored letter with the first letter of the names: "M" gives 0, "F" gives 1. The
  // search stops at 2, so "E" and any other value, blank included, show EMPRESA.
  int sx = 0;
  while (sx < 2 && Copy(kSexos[sx], 1, 1) != c.sex) ++sx;
  cmbSex.SetItemIndex(sx);
  edtPai.SetText(c.pai);
  edtMae.SetText(c.mae);
  AjustaTipo();
  ListaTelefones();
  MostraFoto();
}

void TfCliMan::AjustaTipo() {
  const bool fisica = PessoaFisica(Chave(cmbPes));
  for (TControl* c : std::initializer_list<TControl*>{&lblDtn, &edtDtn, &lblSex, &cmbSex, &lblExp, &edtExp})
    c->SetVisible(fisica);
  for (TControl* c : std::initializer_list<TControl*>{&lblIns, &edtIns, &lblSuf, &edtSuf}) c->SetVisible(!fisica);
  lblDoc.Caption = fisica ? "Doc Identidade" : "Insc Estadual";
  // Visibility and labels follow the person kind in every mode, but values are corrected only
  // during editing, so browsing shows what is stored.
  if (!Editando()) return;
  if (fisica) {
    // EMPRESA does not fit a natural person, so the choice falls back to the first entry; a
    // company is set to EMPRESA below.
    if (cmbSex.ItemIndex() == 2) cmbSex.SetItemIndex(0);
    ckbCnt.SetChecked(false);
  } else {
    cmbSex.SetItemIndex(2);
  }
}

void TfCliMan::cmbPesChange(TObject*) { AjustaTipo(); }

void TfCliMan::cmbEstChange(TObject*) {
  if (cmbEst.ItemIndex() >= 0) PoeCidade(cmbEst.Items[cmbEst.ItemIndex()], "");
}

void TfCliMan::ckbAtvClick(TObject*) {
  SoAtv = ckbAtv.Checked();
  // The name on screen is taken before the filter changes, as filtering can move the list to
  // another row.
  CliAtual = edtNom.Text();
  cdsCli.SetFilter(SoAtv ? "CliAtv<>'N'" : "");
  cdsCli.SetFiltered(SoAtv);
  if (!CliAtual.empty()) cdsCli.Locate("CliNom", {Variant(CliAtual)});
  if (oque == 0) MostraCliente();
}

// Decides what a typed taxpayer number means for the record being edited. An invalid number
// returns the focus, an unknown one is simply taken over, and one that belongs to a stored person
// brings that person's data to the screen.
void TfCliMan::edtCpfExit(TObject*) {
  if (!Editando()) return;
  const std::string d = SoNumeros(edtCpf.Text());
  if (!d.empty()) {
    // The length picks the check: up to 11 digits is tested as a CPF, more as a CNPJ. An empty
    // number passes, since it is not required here.
    if (d.size() <= 11 && !ValidaCPF(d)) {
      ShowMessage("CPF Inválido");
      return edtCpf.SetFocus();
    }
    if (d.size() > 11 && !ValidaCNPJ(d)) {
      ShowMessage("CGC Inválido");
      return edtCpf.SetFocus();
    }
  }
  if (d.empty() && cliente->cpfj.empty()) return;
  if (!cliente->cpfj.empty()) {
    // Leaving the field unchanged must not reload the person, which would discard what was typed
    // in the other fields.
    if (d == cliente->cpfj) return;
    // Another number: the person that owns it, or a person of that number alone.
    if (cliente->buscaCPFJ(d) < 0) {
      cliente->cpfj = d;
      return;
    }
  } else {
    // The record has no number yet, so the owner is only looked up at first; `cliente` stays
    // untouched until it is known that no other customer uses that person.
    const int pes = cliente->existeCPFJ(d);
    if (pes < 0) {
      cliente->cpfj = d;
      cliente->dti = Date();
      return;
    }
    // A positive result is the number of the customer that already has this person; the typed
    // number is cleared and nothing is loaded.
    const int usado = cliente->JaUsado(pes);
    if (usado > 0) {
      ShowMessage("CPF/CNPJ já usado no cliente nº " + std::to_string(usado));
      edtCpf.SetText("");
      return edtCpf.SetFocus();
    }
    cliente->buscaCPFJ(d);
  }
  // The person found is shown (and the customer, when the person already is one).
  Preenche();
}

void TfCliMan::edtNomExit(TObject* Sender) {
  if (!Editando()) return;
  auto* e = static_cast<TEdit*>(Sender);
  // This only warns: two customers may share a name, so neither the focus nor the save is held
  // back.
  if (!Trim(e->Text()).empty() && cliente->ValidaNomeJaExiste(Trim(e->Text())) == 1)
    ShowMessage("Existe cadastro com mesmo nome !");
}

void TfCliMan::edtDtnExit(TObject*) {
  if (!Editando() || !edtDtn.ValidDate()) return;
  // Compared with the present moment, so today's date, which counts from midnight, is accepted.
  if (edtDtn.Date() > Now()) {
    MessageDlg("A data de nascimento não pode ser posterior à data de hoje", TMsgDlgType::mtError, mbOK);
    edtDtn.SetFocus();
  }
}

void TfCliMan::edtPaiExit(TObject* Sender) {
  auto* e = static_cast<TEdit*>(Sender);
  // The limit counts characters, not bytes: a name of 40 letters with accents takes more than 40
  // bytes and is still left whole.
  if (std::u32string t = Utf8ToU32(e->Text()); t.size() > 40) {
    e->SetText(U32ToUtf8(t.substr(0, 40)));
    ShowMessage("Tamanho máximo 40");
  }
}

// Copies the fields into `cliente`, the reverse of Preenche; a field added to one belongs in the
// other. The customer's code is not read from the screen.
void TfCliMan::LeTela() {
  TPessoa& c = *cliente;
  c.atvcli = ckbCliAtv.Checked() ? "S" : "N";
  c.nom = Trim(edtNom.Text());
  c.fan = Trim(edtFan.Text());
  c.cpfj = SoNumeros(edtCpf.Text());
  c.pes = Chave(cmbPes);
  c.cnt = ckbCnt.Checked() ? "S" : "N";
  c.doc = Trim(edtDoc.Text());
  c.docExp = Trim(edtExp.Text());
  c.insmun = Trim(edtIns.Text());
  c.suframa = Trim(edtSuf.Text());
  c.ender = Trim(edtEnd.Text());
  c.endnum = SoNumeros(edtNum.Text());
  c.endref = Completa(edtRef1.Text(), 50) + Completa(edtRef2.Text(), 50);
  c.bairro = Trim(edtBai.Text());
  c.est = cmbEst.ItemIndex() >= 0 ? cmbEst.Items[cmbEst.ItemIndex()] : "SP";
  // A municipality the list could not show keeps its stored code.
  c.cidIBGE = cidade_.Codigo(cmbCid, c.est);
  c.cep = SoNumeros(edtCep.Text());
  c.email = Trim(edtEma.Text());
  c.lim = Currency(edtLim.Value());
  c.ifi = ckbIfi.Checked() ? "S" : "N";
  c.dtn = edtDtn.ValidDate() ? edtDtn.Date() : 0;
  // With nothing selected ItemIndex is -1; max turns it into 0 and the letter becomes "M", instead
  // of reading before the array.
  c.sex = Copy(kSexos[std::max(cmbSex.ItemIndex(), 0)], 1, 1);
  c.pai = Trim(edtPai.Text());
  c.mae = Trim(edtMae.Text());
  if (c.dti < 1) c.dti = Date();
}

void TfCliMan::btnOKClick(TObject*) {
  if (!Editando()) return;
  // The box holds a company's state registration ("Insc Estadual"), the one the month's SPED file
  // carries and refuses when it cannot: refused here, where it can be corrected. A natural
  // person's box is the identity document ("Doc Identidade"), taxpayer or not, and no registration.
  if (!PessoaFisica(Chave(cmbPes)))
    if (const std::string erro = sped::ConfereInscricaoEstadual(Trim(edtDoc.Text())); !erro.empty()) {
      ShowMessage(erro);
      edtDoc.SetFocus();
      edtDoc.SelectAll();
      return;
    }
  // A CEP is its 8 digits: one typed short (the mask's last three places are optional) would be
  // kept as another postal code.
  if (std::string cep, erro = ConfereCEP(edtCep.Text(), cep); !erro.empty()) {
    ShowMessage("CEP não aceito: " + erro + " !!!");
    edtCep.SetFocus();
    return;
  }
  // Taken while oque still tells a new customer from a changed one, as both the number shown and
  // the way back after a refusal depend on it.
  const bool novo = oque == 1;
  if (novo) {
    // Shows the highest code plus one, or 1 for an empty register. It is display only, as LeTela
    // does not read edtCod, and it goes back to 0 when the save is refused.
    DM->FazConsult("select max(CliCod) as CliCod from cdcli000");
    edtCod.SetText(std::to_string((udm::TemLinha(DM->qrConsult) ? udm::Int(DM->qrConsult, "CliCod") : 0) + 1));
  }
  // True only when an existing customer's mode really changed: stored "N" with the box ticked
  // compares false with true and recomputes, while stored "S" with the box ticked does not.
  const bool trocou = oque == 2 && ((ifiGravado_ == "S") != ckbIfi.Checked());
  LeTela();
  if (trocou) ShowMessage("Foi Trocado o modo de acerto de contas deste cliente e os saldos serão recalculados!");
  // Person, customer row and recomputed balances are written whole or not at all; on a refusal
  // the screen stays as typed.
  if (std::string erro = GravaCliente(*DM, *cliente, trocou); !erro.empty()) {
    if (novo) edtCod.SetText("0");
    MessageDlg(erro, TMsgDlgType::mtError, mbOK);
    return;
  }
  CliAtual = cliente->nom;
  const int cod = cliente->cod;
  // The list is read again while oque is still 1 or 2, so AfterScroll does not load each row
  // passed over; Navega(0) then shows the row that was located.
  cdsCli.Close();
  cdsCli.Open();
  if (!cdsCli.Locate("CliCod", {Variant(cod)})) cdsCli.Locate("CliNom", {Variant(CliAtual)});
  pgc.SetActivePage(&tabDad);
  Navega(0);
}

void TfCliMan::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  // The phone list's own keys.
  if (ActiveControl() == &dbgTel &&
      (Key == VK_INSERT || Key == VK_SPACE || Key == VK_DELETE || Key == VK_RETURN))
    return;
  // The history takes Escape or F4 to go back and F5 to show the move again; other keys go through
  // to the grid.
  if (oque == 10) {
    if (Key == VK_F4 || Key == VK_ESCAPE) {
      pgc.SetActivePage(&tabDad);
      Navega(0);
    } else if (Key == VK_F5) {
      MostraMovimento();
    } else {
      return;
    }
    Key = 0;
    return;
  }
  // While editing, Escape is the one key handled here. It drops what was typed, because Navega(0)
  // loads the customer from the list's row again.
  if (oque != 0) {
    if (Key == VK_ESCAPE) {
      Key = 0;
      pgc.SetActivePage(&tabDad);
      Navega(0);
    }
    return;
  }
  switch (Key) {
    case VK_ESCAPE: Close(); break;
    case VK_INSERT:
      pgc.SetActivePage(&tabDad);
      Navega(1);
      break;
    case VK_SPACE:
      // Changing needs a row in the list and the data page in front; elsewhere Space does nothing.
      if (pgc.ActivePage() != &tabDad || !udm::TemLinha(cdsCli)) break;
      Navega(2);
      break;
    case VK_HOME: cdsCli.First(); break;
    case VK_END: cdsCli.Last(); break;
    case VK_PRIOR: cdsCli.Prior(); break;
    case VK_NEXT: cdsCli.Next(); break;
    case VK_F5: Historico(); break;
    // Returning before Key is cleared lets other keys go on, such as the letters and digits that
    // FormKeyPress turns into a search.
    default: return;
  }
  Key = 0;
}

// ---- history

void TfCliMan::pgcChange(TObject*) {
  if (pgc.ActivePage() == &tabHis) {
    // Historico sets the mode before it changes the page, so a change event caused by it ends here
    // and does not open the history twice.
    if (oque == 10) return;
    // The history cannot be entered in the middle of an edit, nor when Historico refuses; the data
    // page is put back in both cases.
    if (oque != 0 || !Historico()) pgc.SetActivePage(&tabDad);
  } else if (oque == 10) {
    Navega(0);
  }
}

bool TfCliMan::Historico() {
  // Without a customer or the operator's permission nothing has changed yet, and false tells
  // pgcChange to return to the data page.
  if (cliente->cod <= 0 || DM->UsuPode("HISTORICO CLIENTE") != 1) return false;
  oque = 10;
  pgc.SetActivePage(&tabHis);
  filHis_ = 0;
  // The former customer's branch filter is taken off before the new list opens, or it would hide
  // moves of the new one.
  cdsHis.SetFiltered(false);
  // The coupon and the operator are outer joined, so moves with no matching coupon are listed as
  // well. The order by date and sequence makes the last row the latest move.
  AbreSql(cdsHis,
          "select m.CliFil,f.FilRed,m.CliDat,m.CliSeq,m.CliFnt,m.CliVal,m.CliD_C,m.CliVap,m.CliSal,m.CliPdv,m.CliDHA,"
          "m.CliTrn,m.CliTsq,m.CliDoc,c.CupOpe,u.UsuNom from cdcli00r m join cdfil000 f on (f.FilCod=m.CliFil) "
          "left outer join cdcup000 c on (c.CupPdv=m.CliPdv and c.CupDHA=m.CliDHA and c.CupTrn=m.CliTrn) "
          "left outer join cdusu000 u on (u.UsuCod=c.CupOpe) where m.CliCod=" +
              FormatFloat("#####0", cliente->cod) + " order by m.CliDat,m.CliSeq");
  // An account kept per branch shows one branch at a time, the first move's to begin with; an
  // operator who may not change branches sees the current branch's.
  const bool porFilial = cliente->ifi != "S";
  lblFilHis.SetVisible(porFilial);
  cmbFilHis.SetVisible(porFilial);
  // Here the branch comes from the current shop, even if the customer has no move there; the list
  // is then empty rather than showing another branch.
  if (porFilial && !PodeTrocarFilial()) {
    filHis_ = DM->mLoja;
    PoeChave(cmbFilHis, filHis_);
    cdsHis.SetFiltered(true);
  } else if (porFilial && udm::TemLinha(cdsHis)) {
    cdsHis.First();
    filHis_ = udm::Int(cdsHis, "CliFil");
    PoeChave(cmbFilHis, filHis_);
    cdsHis.SetFiltered(true);
  }
  cdsHis.Last();
  // Called directly as well as through the scroll, so that an empty list also clears the labels
  // and the coupon grids.
  MostraMovimento();
  dbgHis.SetFocus();
  return true;
}

void TfCliMan::cmbFilHisChange(TObject*) {
  const int i = cmbFilHis.ItemIndex();
  if (i < 0 || oque != 10) return;
  filHis_ = cmbFilHis.Items.Object<TGener>(i)->ipar();
  // Switched off and on again so that the rows are tested anew with the changed filHis_.
  cdsHis.SetFiltered(false);
  cdsHis.SetFiltered(true);
  cdsHis.Last();
  MostraMovimento();
}

void TfCliMan::MostraMovimento() {
  const bool tem = udm::TemLinha(cdsHis);
  const TDateTime dat = tem ? udm::Dat(cdsHis, "CliDat") : 0;
  lblDatHis.Caption = "Data : " + (tem ? FormatDateTime("dd-mm-yyyy", dat) : "");
  lblHorHis.Caption = "Hora : " + (tem ? FormatDateTime("hh:nn:ss", dat) : "");
  lblOpeHis.Caption = "Operador : " + (tem ? udm::Txt(cdsHis, "UsuNom") : "");
  lblFilMov.Caption = "Filial : " + (tem ? udm::Txt(cdsHis, "FilRed") : "");
  btnReimp.SetVisible(tem && udm::Txt(cdsHis, "CliD_C") == "D");
  // The coupon behind the move, in the till keys.
  auto chave = [&](const char* t, const char* pre) {
    // Without a move the condition matches no row, so the payment and item grids open empty but
    // keep their columns. Otherwise chave("p", "Pag") builds conditions on p.PagPdv, p.PagDHA and
    // p.PagTrn, and chave("d", "Cup") the same on the item table.
    if (!tem) return std::string(" where 1=0");
    const std::string k = std::string(" ") + t + "." + pre;
    return " where" + k + "Pdv=" + udm::Txt(cdsHis, "CliPdv") + " and" + k + "DHA=" +
           QuotedStr(udm::Txt(cdsHis, "CliDHA")) + " and" + k + "Trn=" + udm::Txt(cdsHis, "CliTrn");
  };
  AbreSql(cdsPag, "select p.PagSeq,p.PagEsp,t.TipDsc,p.PagVal,p.PagTot,p.PagDoc from cdcup00p p "
                  "left outer join tbtip000 t on (t.TipCod=p.PagEsp)" + chave("p", "Pag") + " order by p.PagSeq");
  AbreSql(cdsIte, "select d.CupSeq,d.CupCba,d.CupDsc,d.CupUnd,d.CupQtd,d.CupVnd,d.CupDes,d.CupTot,d.CupDev "
                  "from cdcup00d d" + chave("d", "Cup") + " order by d.CupSeq");
  // A move that has no coupon items, such as one without a coupon, hides the item grid.
  dbgIte.SetVisible(udm::TemLinha(cdsIte));
}

void TfCliMan::btnReimpClick(TObject*) {
  if (!udm::TemLinha(cdsHis)) return;
  try {
    TCupom cup;
    cup.FCons.cli = cliente->cod;
    cup.FCons.nom = cliente->nom;
    cup.FCons.cpf = cliente->cpfj;
    const TDateTime dat = udm::Dat(cdsHis, "CliDat");
    cup.FDataCupom = FormatDateTime("dd-mm-yyyy", dat);
    cup.FHoraCupom = FormatDateTime("hh:nn:ss", dat);
    cup.IdOper(udm::Txt(cdsHis, "CupOpe"), udm::Txt(cdsHis, "UsuNom"));
    cup.FTrn = udm::Int(cdsHis, "CliTrn");
    cup.FTip = udm::Txt(cdsHis, "CliD_C") == "D" ? "V" : "R";
    // Here and in the calls below, a nonzero result means the step failed. The cause is not shown
    // on the spot: Falhou and MsgErro report it once at the end.
    if (!cup.ImpCab()) {
      for (cdsIte.First(); cdsIte.Active() && !cdsIte.Eof(); cdsIte.Next()) {
        // Only items marked "N" in CupDev are printed again.
        if (udm::Txt(cdsIte, "CupDev") != "N") continue;
        if (cup.nfVendeItem(udm::Txt(cdsIte, "CupCba"), udm::Txt(cdsIte, "CupDsc"),
                            cdsIte.FieldByName("CupTot").AsCurrency(), "D", "$", udm::Txt(cdsIte, "CupUnd"),
                            cdsIte.FieldByName("CupDes").AsCurrency(), cdsIte.FieldByName("CupVnd").AsCurrency(),
                            udm::Flt(cdsIte, "CupQtd")) != 0)
          break;
      }
      // The first payment row supplies the coupon's total, and the loop below starts from that
      // same row, so no payment is skipped. Without payments the total is zero.
      cdsPag.First();
      cup.FTCup = udm::TemLinha(cdsPag) ? cdsPag.FieldByName("PagTot").AsCurrency() : Currency();
      cup.nfSubTotalizacupom(Currency());
      for (; cdsPag.Active() && !cdsPag.Eof(); cdsPag.Next())
        if (cup.nfEfetuaPagamento(udm::Txt(cdsPag, "TipDsc"), cdsPag.FieldByName("PagVal").AsCurrency()) != 0) break;
      cup.FechaCupom();
    }
    if (cup.Falhou()) ShowMessage("Erro na criaçao do Cupom : " + cup.MsgErro());
  } catch (const std::exception& e) {
    ShowMessage("Erro na criaçao do Cupom : " + ExceptionText(e));
  }
  // Printing walked both grids to their end; showing the move again reopens them at the first row.
  MostraMovimento();
}

void TfCliMan::btnImpClick(TObject*) {
  if (oque != 10 || !udm::TemLinha(cdsHis) || DM->UsuPode("RELESPCCO") != 1) return;
  // The time is dropped, so a move chosen at 15:00 also brings in those made earlier that day.
  const TDateTime desde = DateOf(udm::Dat(cdsHis, "CliDat"));
  // The row number is noted under the present filter, and it fits again at the end because the
  // same filter is restored before it is used.
  const int recno = cdsHis.RecNo();
  // The statement reads the moves from the chosen one's day on; the list is put back afterwards.
  cdsHis.OnFilterRecord = [this, desde](TDataSet& d) {
    return (filHis_ == 0 || udm::Int(d, "CliFil") == filHis_) && udm::Dat(d, "CliDat") >= desde;
  };
  cdsHis.SetFiltered(false);
  cdsHis.SetFiltered(true);
  MostraRelatorio("EspCtaCor", &cdsHis,
                  {{"NomRel", "Espelho de Conta Corrente"},
                   {"NomCli", DM->CliPel.nom},
                   {"NomUsu", DM->Usuario.nom},
                   {"NomFor", cliente->nom},
                   {"dti", "A partir de " + FormatDateTime("dd/mm/yyyy", desde)}});
  cdsHis.OnFilterRecord = [this](TDataSet& d) { return filHis_ == 0 || udm::Int(d, "CliFil") == filHis_; };
  cdsHis.SetFiltered(false);
  // A list that showed all branches goes back to unfiltered, as filHis_ is 0 there.
  cdsHis.SetFiltered(filHis_ > 0);
  cdsHis.SetRecNo(recno);
}

void TfCliMan::FormKeyPress(TObject*, TChar& Key) {
  if (oque != 0) return;
  // Codes from 0xC0 up let accented letters start a search too; the digits 1 to 9 are accepted by
  // the next test, 0 is not.
  const bool letra = (Key >= 'a' && Key <= 'z') || (Key >= 'A' && Key <= 'Z') || Key >= 0xC0;
  if (!letra && !(Key >= '1' && Key <= '9')) return;
  const TChar c = Key;
  // The character is passed to the search as its first one, and cleared here so that the focused
  // control does not take it as well.
  Key = 0;
  TPessoa busca;
  busca.PFC = "C";
  if (busca.pesquisa(c) <= 0) return;
  // The customer chosen, never the first of the list named like it (two customers may share a
  // name, and Space would change the other): one registered on another workstation since the
  // list was read is found once it is read again.
  if (!cdsCli.Locate("CliCod", {Variant(busca.cod)})) {
    cdsCli.Refresh();
    cdsCli.Locate("CliCod", {Variant(busca.cod)});
  }
  // Needed when the customer chosen is already the current row, where locating it need not cause a
  // scroll.
  MostraCliente();
}

// ---- phones

void TfCliMan::ListaTelefones() {
  // Closed before the person code changes, so the phones are read anew; with no person it stays
  // closed and the grid is empty.
  cdsTel.Close();
  if (cliente->codPes <= 0) return;
  DM->qrTel.ParamByName("cod").SetAsInteger(cliente->codPes);
  cdsTel.Open();
}

void TfCliMan::dbgTelKeyDown(TObject*, WORD& Key, TShiftState) {
  // Phones hang on the person's code, so a new customer must be saved before any can be added.
  if (cliente->codPes <= 0) return;
  switch (Key) {
    case VK_RETURN: btnOK.SetFocus(); break;
    case VK_INSERT: AbreTelefone(true); break;
    case VK_SPACE:
      if (udm::TemLinha(cdsTel)) AbreTelefone(false);
      break;
    case VK_DELETE: {
      if (!udm::TemLinha(cdsTel)) break;
      if (MessageDlg("Confirma exclusão do número de telefone " + udm::Txt(cdsTel, "PesTel") + " ,\ndeste cliente??",
                     TMsgDlgType::mtConfirmation, mbYesNo) != mrYes)
        break;
      TVigiaFalha vigia(*DM);
      if (!DM->FazGeral("delete from cdpes00t where PesCod=" + std::to_string(cliente->codPes) +
                            " and PesSeq=" + udm::Txt(cdsTel, "PesSeq"),
                        'E'))
        ShowMessage(vigia.Mensagem(kFalhaComando));
      // Read again after a failure too, so the grid shows the phones as the database has them.
      ListaTelefones();
      break;
    }
    default: return;
  }
  Key = 0;
}

// Adds or changes one phone: the dialog works on a copy and the database is written only after it
// was confirmed. A sequence of 0 marks a new phone and selects the insert further down; an
// existing one keeps its stored sequence.
void TfCliMan::AbreTelefone(bool novo) {
  TTel t;
  if (novo) {
    t.tip = 1;
  } else {
    t.seq = udm::Int(cdsTel, "PesSeq");
    t.tip = udm::Int(cdsTel, "PesTip");
    t.ddd = int(StrToIntDef(udm::Txt(cdsTel, "PesDDD"), 0));
    t.num = udm::Txt(cdsTel, "PesTel");
    t.obs = udm::Txt(cdsTel, "PesObs");
  }
  std::string ok;
  {
    TInstancia<TFPegTel> dlg(FPegTel);
    // The area code is taken only from a shop number of at least 10 digits, two for the area and
    // eight for the phone: 1134567890 offers 11. A shorter number leaves the dialog without a
    // default.
    const TCli loja = DM->PegaDadosEmi(DM->mLoja);
    // The shop's own area code; a 0800 number has none.
    if (std::string d = SoNumeros(loja.tel), ddd; d.size() >= 10 && sped::ConfereDDD(d.substr(0, 2), ddd).empty())
      dlg->dddPadrao = ddd;
    dlg->FTel = t;
    dlg->ShowModal();
    // Result and phone are copied out before the block ends, since the dialog does not outlive it.
    ok = dlg->OK;
    t = dlg->FTel;
  }
  if (ok != "S") return;
  // Insert and update share this list of columns. The area code is written with two digits, so 0
  // is stored as "00", and the typed texts go through QuotedStr because an apostrophe would
  // otherwise end the literal.
  const std::string campos = " PesCod=" + std::to_string(cliente->codPes) + ",PesTip=" + std::to_string(t.tip) +
                             ",PesDDD=" + QuotedStr(FormatFloat("00", t.ddd)) + ",PesTel=" + QuotedStr(Trim(t.num)) +
                             ",PesObs=" + QuotedStr(Trim(t.obs));
  const std::string onde = "PesCod=" + std::to_string(cliente->codPes) + " and PesSeq=" + std::to_string(t.seq);
  // A phone deleted on another workstation while the dialog was open is not changed (nor made
  // again): the clerk is told so and sees the phones as they are.
  TVigiaFalha vigia(*DM);
  const std::string erro =
      t.seq == 0 ? (DM->FazGeral("insert into cdpes00t set" + campos, 'E') ? "" : kFalhaComando)
                 : AlteraRegistro("cdpes00t", onde, "update cdpes00t set" + campos + " where " + onde,
                                  "O telefone foi excluído em outra estação; reabra a tela.", kFalhaComando);
  if (!erro.empty()) ShowMessage(vigia.Mensagem(erro));
  ListaTelefones();
}

// ---- photo

void TfCliMan::MostraFoto() {
  // Cleared first, so a customer without a photo does not keep showing the previous one's.
  imgFot.Picture.Clear();
  if (cliente->cod <= 0) return;
  if (auto f = cliente->GetFoto(); f && !f->empty()) CarregaPicture(*f, imgFot.Picture);
}

void TfCliMan::mnuArqClick(TObject*) {
  if (cliente->cod <= 0 || !dlgFot.Execute()) return;
  std::string bytes;
  if (std::string erro = LeArquivoDeFoto(dlgFot.FileName, bytes); !erro.empty()) return ShowMessage(erro);
  if (std::string erro = GravaFotoCliente(*DM, cliente->cod, bytes, dlgFot.FileName); !erro.empty()) ShowMessage(erro);
  // The photo is read back from the database rather than from the file, so after a refusal the
  // former one is still shown.
  MostraFoto();
}

void TfCliMan::mnuCamClick(TObject*) {
  if (cliente->cod <= 0) return;
  {
    TInstancia<TfCaptura> cap(fCaptura);
    // Must be set before the dialog is shown: its buttons use this code to store or delete the
    // photo themselves. The result of ShowModal is not needed, as the photo is read again either
    // way.
    cap->CliCod = cliente->cod;
    cap->ShowModal();
  }
  MostraFoto();
}

// ---- phone dialog

TFPegTel::TFPegTel(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fpegtel, formfiles::fpegtel_file);
  edtObs.OnKeyDown = Method(this, &TFPegTel::edtObsKeyDown);
  OnShow = Method(this, &TFPegTel::FormShow);
  EscCancela(*this);
}

void TFPegTel::FormShow(TObject*) {
  DM->FazDMConsult("select * from tbtip001 order by TipCod");
  DM->FillCmb(cmbTip, DM->qrDMConsult, "TipDsc", "", "TipCod", "N");
  PoeChave(cmbTip, FTel.tip);
  // A type that is no longer in the table selects the first entry, so that the phone is not saved
  // with type 0 for want of a selection.
  if (cmbTip.ItemIndex() < 0 && cmbTip.Items.Count() > 0) cmbTip.SetItemIndex(0);
  // An area code of 0 is shown as an empty box, which on saving means the default one.
  edtDDD.SetText(FTel.ddd > 0 ? FormatFloat("00", FTel.ddd) : "");
  edtNum.SetText(Trim(FTel.num));
  edtObs.SetText(FTel.obs);
  cmbTip.SetFocus();
}


void TFPegTel::edtObsKeyDown(TObject*, WORD& Key, TShiftState) {
  // Return in this last field is what confirms the dialog. The checks run before FTel is touched,
  // so a refusal leaves the phone as it came in.
  if (Key != VK_RETURN) return;
  Key = 0;
  // An empty area code is the installation's; one typed as people write it ("011", "(11)") is
  // its two digits, and one that is no area code is said, never replaced by the installation's
  // nor kept cut (the refusal keeps the focus there).
  std::string ddd = dddPadrao;
  if (const std::string t = Trim(edtDDD.Text()); !t.empty() && !sped::ConfereDDD(t, ddd).empty()) {
    RecusaTexto(edtDDD, "DDD inválido: " + t + " !!!");
    return;
  }
  // A phone is its number: without one, nothing is saved.
  if (SoNumeros(edtNum.Text()).empty()) {
    ShowMessage("Telefone sem número: digite o número !!!");
    edtNum.SetFocus();
    return;
  }
  FTel.tip = Chave(cmbTip);
  // With the box empty and no default area code, `ddd` is empty and 0 is kept.
  FTel.ddd = int(StrToIntDef(ddd, 0));
  FTel.num = Trim(edtNum.Text());
  FTel.obs = Trim(edtObs.Text());
  // AbreTelefone writes only when it finds "S" here; a dialog closed in another way changes
  // nothing.
  OK = "S";
  SetModalResult(mrOk);
}
