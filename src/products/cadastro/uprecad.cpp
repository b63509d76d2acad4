// The product register: opening, defaults, load, the tax combos' rules, the barcode, the save,
// the keys, the hover panel and the side buttons. The other pages are in uprecad_paginas.cpp.
#include "products/cadastro/uprecad.h"
#include "products/precos/ucnjpre.h"
#include "products/tabelas/ubscncm.h"

#include <cstdint>

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/forms/calculadora.h"
#include "core/funcs/funcoes.h"
#include "core/funcs/urecurso.h"
#include "core/menu/instancia.h"
#include "platform/fiscal/validador.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "products/cadastro/estatistica.h"
#include "products/cadastro/nutricao.h"
#include "products/cadastro/ucrgbaldet.h"
#include "products/etiquetas/etiquetas.h"
#include "fprecad.form.h"

TFPreCad* FPreCad = nullptr;

namespace {

// The order matters: an entry's index is its button's Tag and its distance from F4, so F4 opens
// "CadBas" and F9 "InfPrd". The names are also the tails of component names ("pan", "img", "lab",
// "ts") and the middle of the picture names, so renaming one means renaming those too.
const char* const kAbas[] = {"CadBas", "AltDer", "CadCmp", "InfNut", "CmpPrd", "InfPrd"};

std::string Num(const std::string& mascara, double v) { return NumSQL(FormatFloat(mascara, v)); }

}  // namespace

TFPreCad::TFPreCad(TComponent* owner) : TFormPadrao(owner) {
  LoadFormFile(*this, formfiles::fprecad, formfiles::fprecad_file);
  OnCreate = Method(this, &TFPreCad::FormCreate);
  OnShow = Method(this, &TFPreCad::FormShow);
  OnClose = Method(this, &TFPreCad::FormClose);
  OnKeyDown = Method(this, &TFPreCad::FormKeyDown);

  edtCba.OnExit = Method(this, &TFPreCad::edtCbaExit);
  edtDsc.OnKeyPress = Method(this, &TFPreCad::edtDscKeyPress);
  edtVal.OnOutOfRange = Method(this, &TFPreCad::edtValOutOfRange);
  cmbImp.OnClick = Method(this, &TFPreCad::cmbImpClick);
  cmbIPI.OnClick = Method(this, &TFPreCad::cmbIPIClick);
  cmbPIS.OnClick = Method(this, &TFPreCad::cmbPISClick);
  cmbCOF.OnClick = Method(this, &TFPreCad::cmbCOFClick);
  cmbCnjPre.OnKeyDown = Method(this, &TFPreCad::cmbCnjPreKeyDown);
  edtNcm.OnKeyDown = Method(this, &TFPreCad::edtNcmKeyDown);
  dbgIUF.OnKeyDown = Method(this, &TFPreCad::dbgIUFKeyDown);
  // The NCM field and its copy on the information page share handlers, which read the text from
  // whichever field sent the event. The CEST pair below works the same way.
  for (TEdit* e : {&edtNcm, &edtInfNcm}) {
    e->OnMouseEnter = Method(this, &TFPreCad::edtNcmMouseEnter);
    e->OnMouseLeave = Method(this, &TFPreCad::HintMouseLeave);
  }
  for (TEdit* e : {&edtCEST, &edtInfCEST}) {
    e->OnMouseEnter = Method(this, &TFPreCad::edtCESTMouseEnter);
    e->OnMouseLeave = Method(this, &TFPreCad::HintMouseLeave);
  }
  // A side button is its panel, picture and labels.
  for (const char* const& k : kAbas)   // by reference: the tag is k's place in the list
    for (std::string nome : {std::string("pan") + k, std::string("img") + k, std::string("lab") + k + "1",
                             std::string("lab") + k + "2", std::string("lab") + k + "3"})
      if (auto* c = dynamic_cast<TControl*>(FindComponent(nome))) {
        c->Tag = int(&k - kAbas);
        c->OnClick = Method(this, &TFPreCad::BotaoClick);
        c->OnMouseEnter = Method(this, &TFPreCad::BotaoMouseEnter);
        c->OnMouseLeave = Method(this, &TFPreCad::BotaoMouseLeave);
      }
  // The buttons start slid away with their texts hidden, the state BotaoMouseLeave returns them
  // to.
  for (std::size_t i = 0; i < std::size(kAbas); ++i) Desliza(int(i), false);
  cmdOK.OnClick = Method(this, &TFPreCad::cmdOKClick);

  dsAlt.DataSet = &cdsAlt;
  cdsAlt.Provider = &DM->qrPreDer;
  cdsAlt.AfterScroll = [this](TDataSet& d) { cdsAltAfterScroll(d); };
  dbgAlt.OnKeyDown = Method(this, &TFPreCad::dbgAltKeyDown);
  dsIUF.DataSet = &cdsIUF;
  cdsIUF.Provider = &DM->qrPreIUF;
  cmdOKCompl.OnClick = Method(this, &TFPreCad::cmdOKComplClick);
  for (TNumEdit* e : {&edtEne, &edtCar, &edtPro, &edtGTo, &edtGSt, &edtFib, &edtSod})
    e->OnChange = Method(this, &TFPreCad::NutrienteChange);
  memInf.OnKeyPress = Method(this, &TFPreCad::memInfKeyPress);
  memInf.OnChange = Method(this, &TFPreCad::memInfChange);
  cmdInfNut.OnClick = Method(this, &TFPreCad::cmdInfNutClick);
  dsEstxFil.DataSet = &cdsEstxFil;
  cdsEstxFil.Provider = &DM->qrEstxFil;
  cdsEstxFil.AfterScroll = [this](TDataSet& d) { cdsEstxFilAfterScroll(d); };
  ckbAtv.OnClick = Method(this, &TFPreCad::ckbAtvClick);
  cmbTipMov.OnChange = Method(this, &TFPreCad::MovimentoChange);
  edtIni.OnExit = Method(this, &TFPreCad::MovimentoChange);
  edtFim.OnExit = Method(this, &TFPreCad::MovimentoChange);
  dsMov.DataSet = &dwmInfoMoviment;
  pgcInf.OnChange = Method(this, &TFPreCad::pgcInfChange);
}

TFPreCad::~TFPreCad() = default;

// ---- opening ------------------------------------------------------------------------------
void TFPreCad::FormCreate(TObject*) {
  // Read once here, so a change to the system parameters shows the next time the screen is
  // created.
  FReceitaMaxCol = produtos::ColunasDaReceita();
  FReceitaMaxLin = produtos::LinhasMaximasDaReceita();
  vndUnt = Currency();
  vnPUnt = Currency();
  // PIS and COFINS can be edited only under CRT "3". RegraPisCofins is given the same test, so
  // choosing a code does not open the rate again in another regime.
  bool normal = DM->CliPel.CRT == "3";
  for (TWinControl* c : std::initializer_list<TWinControl*>{&cmbPIS, &edtPISAlq, &cmbCOF, &edtCOFAlq}) c->SetEnabled(normal);
  bool industria = DM->CliPel.ind == "S";
  cmbIPI.SetEnabled(industria);
  edtIpiAlq.SetEnabled(industria);
  qrCas_ = std::make_unique<TSQLQuery>(&DM->dbQUIREL);
  qrCas_->SQL.Add("select TipCod,TipDsc from tbtip036 order by TipCod");
  MedCas = std::make_unique<TFillCmb>(*qrCas_, "TipDsc", "", "TipCod", "N");
  MedCas->Fill(cmbCas);
  for (const char* k : kAbas) {
    static_cast<TPanel*>(FindComponent(std::string("pan") + k))->Left = -114;
    CarregaImagem("IC" + UpperCase(k) + "_NRM", static_cast<TImage*>(FindComponent(std::string("img") + k))->Picture);
  }
  // Disabled, the panel does not slide out on hover, as BotaoMouseEnter leaves disabled panels
  // alone. Its key, F8, is refused separately in FormKeyDown.
  static_cast<TPanel*>(FindComponent("panCmpPrd"))->SetEnabled(false);
  int ano, mes, dia;
  DecodeDate(Date(), ano, mes, dia);
  // The movement period starts as the first day of the current month up to today.
  edtIni.SetDate(EncodeDate(ano, mes, 1));
  edtFim.SetDate(Date());
}

void TFPreCad::FormShow(TObject* Sender) {
  TFormPadrao::FormShow(Sender);
  Meses = produtos::LeMesesEstatistica(Date());
  bool esp = DM->CliPel.esp == "S";
  panVndEsp.SetVisible(esp);
  edtVndEsp.SetVisible(esp);
  // Esc leaves mrCancel on the button, and cmdOKClick reads it to tell leaving from saving, so it
  // is set back at each showing.
  cmdOK.ModalResult = mrOk;
  // The combos must be filled before Padroes or Carrega, which choose items by searching the
  // lists.
  PreencheCombos();
  if (acao == 1) {
    AtivaAba("CadBas");
    // A new product has no row yet, so the other pages are closed; FormKeyDown refuses their keys
    // for the same reason.
    Padroes();
    for (const char* k : kAbas)
      if (std::string(k) != "CadBas") DesativaAba(k);
    edtCba.SetFocus();
  } else {
    AtivaAba("CadBas");
    pgcInf.SetActivePage(&tsInfoBasico);
    Carrega();
    edtCba.SetFocus();
  }
}

void TFPreCad::FormClose(TObject*, TCloseAction&) {
  if (MedCas) MedCas->KillObj();
  MedCas.reset();
}

void TFPreCad::PreencheCombos() {
  // The column arguments decide what an item carries: a number for "N", read with ipar, a text for
  // "A", read with spar, and both for "D". AchaCmbGen must search a combo by a kind it was filled
  // with.
  DM->FillCmb(cmbGrp, DM->qrGrp, "GrpDsc", "", "GrpCod", "N");
  DM->FillCmb(cmbSbg, DM->qrSbg, "GrpDsc", "", "GrpCod", "N");
  DM->FillCmb(cmbMar, DM->qrMar, "MarDsc", "", "MarCod", "N");
  DM->FillCmb(cmbUnd, DM->qrTipUnd, "TipDsc", "TipCod", "", "A");
  DM->FillCmb(cmbImp, DM->qrIcm, "IcmDsc", "IcmImp", "IcmCod", "D");
  DM->FillCmb(cmbCnjPre, DM->qrCnj, "CnjDsc", "", "CnjCod", "N");
  DM->FillCmb(cmbOri, DM->qrOri, "TipDsc", "TipCod", "", "A");
  DM->FillCmb(cmbPIS, DM->qrPIS, "TipDsc", "TipAlq", "TipCod", "D");
  DM->FillCmb(cmbCOF, DM->qrPIS, "TipDsc", "TipAlq", "TipCod", "D");
  TSQLQuery q(&DM->dbQUIREL);
  q.SQL.Add("select * from tbtip025 order by TipCod");
  DM->FillCmb(cmbTipItem, q, "TipDsc", "TipCod", "", "A");
  // The query is used a second time, and without Clear the new statement would be added to the old
  // one.
  q.SQL.Clear();
  q.SQL.Add("select * from tbtip027 order by TipCod");
  DM->FillCmb(cmbIPI, q, "TipDsc", "TipClc", "TipCod", "D");
}

void TFPreCad::Padroes() {
  edtCba.SetValue(0);
  for (TEdit* e : {&edtDsc, &edtNcm, &edtNcmEx, &edtCEST, &edtSec, &edtRef, &edtForNom}) e->Clear();
  for (TNumEdit* e : {&edtVnd, &edtVndEsp, &edtLcr, &edtForCod, &edtVal}) e->SetValue(0);
  // Where the list has no "DIVERSOS", nothing is chosen and ValidaCombos asks for a group at the
  // save. The subgroup, the brand, the unit and the item type behave alike.
  cmbGrp.SetItemIndex(cmbGrp.Items.IndexOf("DIVERSOS"));
  cmbSbg.SetItemIndex(cmbSbg.Items.IndexOf("DIVERSOS"));
  cmbMar.SetItemIndex(cmbMar.Items.IndexOf("DIVERSOS"));
  cmbUnd.SetItemIndex(cmbUnd.Items.IndexOf("UNIDADE"));
  // The unit that cmdOKClick and Grava compare with. Starting from "UN", a new product saved in
  // "Kg" counts as having become weighable.
  UndAntes = "UN";
  cmbTipItem.SetItemIndex(cmbTipItem.Items.IndexOf("MERCADORIA PARA REVENDA"));
  cmbOri.SetItemIndex(cmbOri.Items.Count() > 0 ? 0 : -1);
  cmbCnjPre.SetItemIndex(0);
  cmbImp.SetItemIndex(cmbImp.Items.Count() - 1);
  // IPI: the first code of the list, which is what the designed defaults leave.
  cmbIPI.SetItemIndex(cmbIPI.Items.Count() > 0 ? 0 : -1);
  if (DM->CliPel.CRT == "1") {
    cmbPIS.SetItemIndex(DM->AchaCmbGen(cmbPIS, "49", "N"));
    cmbCOF.SetItemIndex(DM->AchaCmbGen(cmbCOF, "49", "N"));
  } else {
    cmbPIS.SetItemIndex(cmbPIS.Items.Count() > 0 ? 0 : -1);
    cmbCOF.SetItemIndex(cmbCOF.Items.Count() > 0 ? 0 : -1);
  }
  // The rules run after the choices above, because they set the rate fields and what can be edited
  // from the item now selected.
  cmbImpClick(&cmbImp);
  cmbIPIClick(&cmbIPI);
  cmbPISClick(&cmbPIS);
  cmbCOFClick(&cmbCOF);
}

// ---- load ---------------------------------------------------------------------------------
void TFPreCad::Carrega() {
  // Set to 0 first, so a product that cannot be read leaves no code from an earlier load behind.
  CodInt = 0;
  std::string sql =
      "select p.PreCod,p.PreCba,p.PreDsc,p.PreGrp,p.PreSbg,p.PreMar,p.PreSec,PreAtv,p.PreImp,p.PreMVA,p.PreIST,p.PreBST,"
      "p.PreOri,p.PreLcr,u.TipTip as PreTip,p.PreUnd,p.PreDsb,p.PreRef,p.PreNcm,p.PreCEST,n.TipDsc as PreNcmMsk,p.PreNEx,"
      "p.PreVal,p.PreVnd,p.PreVnP,p.PreBalSet,p.PrePISCod,p.PrePISAlq,p.PreCOFCod,p.PreCOFAlq,p.PreTipIte,p.PreIpiCod,"
      "p.PreIpiAlq,p.PreFor from cdpre000 p left join tbtip003       u on (u.TipCod=p.PreUnd) left outer join tbtip900 n "
      "on (n.TipCod=p.PreNcm) where p.PreCod=" +
      std::to_string(cod);
  if (!DM->FazGeral(sql, 'A') || DM->qrGeral.IsEmpty()) {
    ShowMessage("Produto não encontrado !!!");
    return;
  }
  // q is the data module's shared query. All that is needed from the row is copied out before the
  // price set is read further down, which puts another result in the same query.
  TSQLQuery& q = DM->qrGeral;
  auto txt = [&](const char* f) { return q.FieldByName(f).AsString(); };
  auto flt = [&](const char* f) { return q.FieldByName(f).AsFloat(); };
  auto num = [&](const char* f) { return std::to_string(q.FieldByName(f).AsInteger()); };
  CodInt = int(q.FieldByName("PreCod").AsInteger());
  edtCba.SetText(std::to_string(q.FieldByName("PreCba").AsInteger()));
  edtDsc.SetText(txt("PreDsc"));
  edtVnd.SetValue(flt("PreVnd"));
  edtVndEsp.SetValue(flt("PreVnP"));
  edtSec.SetText(txt("PreSec"));
  edtRef.SetText(txt("PreRef"));
  edtNcm.SetText(Trim(txt("PreNcm")));
  edtNcmEx.SetText(Trim(txt("PreNEx")));
  edtCEST.SetText(Trim(txt("PreCEST")));
  edtLcr.SetValue(flt("PreLcr"));
  edtVal.SetValue(flt("PreVal"));
  edtForCod.SetValue(flt("PreFor"));
  edtImpAlq.SetValue(flt("PreIST"));
  edtImpBas.SetValue(flt("PreBST"));
  edtMVA.SetValue(flt("PreMVA"));
  edtIpiAlq.SetValue(flt("PreIpiAlq"));
  edtPISAlq.SetValue(flt("PrePISAlq"));
  edtCOFAlq.SetValue(flt("PreCOFAlq"));
  cmbGrp.SetItemIndex(DM->AchaCmbGen(cmbGrp, num("PreGrp"), "N"));
  cmbSbg.SetItemIndex(DM->AchaCmbGen(cmbSbg, num("PreSbg"), "N"));
  cmbMar.SetItemIndex(DM->AchaCmbGen(cmbMar, num("PreMar"), "N"));
  cmbIPI.SetItemIndex(DM->AchaCmbGen(cmbIPI, num("PreIpiCod"), "N"));
  cmbImp.SetItemIndex(DM->AchaCmbGen(cmbImp, num("PreImp"), "N"));
  cmbPIS.SetItemIndex(DM->AchaCmbGen(cmbPIS, num("PrePISCod"), "N"));
  cmbCOF.SetItemIndex(DM->AchaCmbGen(cmbCOF, num("PreCOFCod"), "N"));
  cmbUnd.SetItemIndex(DM->AchaCmbGen(cmbUnd, txt("PreUnd"), "A"));
  cmbTipItem.SetItemIndex(DM->AchaCmbGen(cmbTipItem, txt("PreTipIte"), "A"));
  cmbOri.SetItemIndex(DM->AchaCmbGen(cmbOri, txt("PreOri"), "A"));
  // Kept as loaded, not as chosen later: the save needs the old unit to see a product enter or
  // leave the scales.
  UndAntes = txt("PreUnd");
  imp = int(q.FieldByName("PreImp").AsInteger());
  aAtv = txt("PreAtv");
  BalSet = txt("PreBalSet");
  ckbAtv.SetEnabled(DM->UsuPode("PREATV") == 1);
  {
    auto click = ckbAtv.OnClick;
    ckbAtv.OnClick = nullptr;   // showing the flag is no click
    ckbAtv.SetChecked(aAtv == "S");
    ckbAtv.OnClick = click;
  }
  int fornecedor = int(edtForCod.Value());
  // The tax rules once, with the stored rates kept where the code carries them.
  double ist = edtImpAlq.Value(), bst = edtImpBas.Value(), mva = edtMVA.Value();
  double pis = edtPISAlq.Value(), cof = edtCOFAlq.Value();
  // This clears the IPI rate just loaded unless the code is one of the first two in the list; that
  // rate is not among those kept above. The PIS and COFINS rules are not run here: with the first
  // code chosen they would put the shop's rate over the product's.
  cmbIPIClick(&cmbIPI);
  cmbImpClick(&cmbImp);
  edtImpAlq.SetValue(ist);
  edtImpBas.SetValue(bst);
  edtMVA.SetValue(mva);
  edtPISAlq.SetValue(pis);
  edtCOFAlq.SetValue(cof);
  if (fornecedor != 0) edtForNom.SetText(DM->PegaDadosFor(fornecedor).nom);
  // No row and set 0 mean the same, as Grava stores a row only for a set other than 0.
  int cnj = 0;
  if (DM->FazGeral("select PreCnj from cdpre00c where PreCod=" + std::to_string(CodInt), 'A') && !DM->qrGeral.IsEmpty())
    cnj = int(DM->qrGeral.FieldByName("PreCnj").AsInteger());
  int i = DM->AchaCmbGen(cmbCnjPre, std::to_string(cnj), "N");
  // A set no longer in the list falls back to the first item, so the combo is not left without a
  // choice.
  cmbCnjPre.SetItemIndex(i < 0 ? 0 : i);
  // Comes last, because it copies what the fields and combos show by now.
  CopiaInformacoes();
}

// The read-only copies of the information page.
void TFPreCad::CopiaInformacoes() {
  // These copies are plain texts taken once, at the end of Carrega; later typing in the register
  // does not reach them by itself.
  edtInfCba.SetText(edtCba.Text());
  edtInfDsc.SetText(edtDsc.Text());
  edtInfVnd.SetText(FormatFloat("###,##0.00", edtVnd.Value()));
  edtInfSec.SetText(edtSec.Text());
  edtInfRef.SetText(edtRef.Text());
  edtInfNcm.SetText(edtNcm.Text());
  edtInfNEx.SetText(edtNcmEx.Text());
  edtInfCEST.SetText(edtCEST.Text());
  edtInfGrp.SetText(cmbGrp.Text());
  edtInfSbg.SetText(cmbSbg.Text());
  edtInfMar.SetText(cmbMar.Text());
  edtInfUnd.SetText(cmbUnd.Text());
  edtInfTip.SetText(cmbTipItem.Text());
  edtInfLcr.SetText(FormatFloat("##0.00", edtLcr.Value()));
  edtInfCnj.SetText(cmbCnjPre.Text());
}

// ---- tax combos ---------------------------------------------------------------------------
const TGener* TFPreCad::Escolha(TComboBox& c) const { return GenerDoItem(c, c.ItemIndex()); }

void TFPreCad::cmbImpClick(TObject*) {
  const TGener* g = Escolha(cmbImp);
  // Only codes whose text is "FF" open the three fields. For other codes their values stay where
  // they are, locked, and Grava still writes them.
  bool st = g && g->spar() == "FF";
  for (TNumEdit* e : {&edtImpAlq, &edtImpBas, &edtMVA}) e->SetEnabled(st);
}

void TFPreCad::cmbIPIClick(TObject*) {
  // The test is by position: the list is ordered by TipCod, so these are the two lowest codes of
  // tbtip027. A new lower code in that table would shift which ones carry a rate. Other codes set
  // the rate to 0, and even a taxed one can be edited only when ind is "S".
  bool taxado = cmbIPI.ItemIndex() == 0 || cmbIPI.ItemIndex() == 1;
  if (!taxado) edtIpiAlq.SetValue(0);
  edtIpiAlq.SetEnabled(taxado && DM->CliPel.ind == "S");
}

namespace {
void RegraPisCofins(TComboBox& cmb, TNumEdit& alq, double aliquotaLoja, bool habilitado) {
  const TGener* g = GenerDoItem(cmb, cmb.ItemIndex());
  // There are three outcomes. No choice or a code marked "N" sets the rate to 0 and locks it; the
  // first item brings in the shop's rate; any other item keeps the rate already there. With a shop
  // rate of 1.65, going from the first item to another not marked "N" leaves 1.65 in the field.
  if (g && g->spar() != "N") {
    alq.SetEnabled(habilitado);
    if (cmb.ItemIndex() == 0) alq.SetValue(aliquotaLoja);
  } else {
    alq.SetValue(0);
    alq.SetEnabled(false);
  }
}
}  // namespace

void TFPreCad::cmbPISClick(TObject*) { RegraPisCofins(cmbPIS, edtPISAlq, DM->CliPel.PIS, DM->CliPel.CRT == "3"); }
void TFPreCad::cmbCOFClick(TObject*) { RegraPisCofins(cmbCOF, edtCOFAlq, DM->CliPel.COF, DM->CliPel.CRT == "3"); }

void TFPreCad::cmbCnjPreKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_DELETE) {
    cmbCnjPre.SetItemIndex(0);
    Key = 0;
  } else if (Key == VK_INSERT) {
    Key = 0;
    // The sets' list, then the combo refilled with what it now holds (no set chosen).
    auto lista = NewForm<TFManCnjPre>(this);
    lista->ShowModal();
    // The list window is destroyed before the query is closed and read again, so the combo is
    // filled from fresh rows.
    lista.reset();
    DM->qrCnj.Close();
    DM->FillCmb(cmbCnjPre, DM->qrCnj, "CnjDsc", "", "CnjCod", "N");
    // The old position may now be another set, so the choice is dropped and ValidaCombos asks for
    // one before saving.
    cmbCnjPre.SetItemIndex(-1);
  }
}

// F1 in the NCM field: the NCM search, started at the NCM's chapter.
void TFPreCad::edtNcmKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  if (Key != VK_F1 || !Shift.NoKeys()) return;
  Key = 0;
  auto b = NewForm<TFBscNCM>(this);
  // An NCM of "22030000" opens the search at 22; an empty or non-numeric field gives 0.
  b->edtSec.SetValue(StrToIntDef(Copy(Trim(edtNcm.Text()), 1, 2), 0));
  b->ShowModal();
  // An empty result means nothing was picked and the fields stay as they were. The exception is
  // replaced along with the NCM, since it belongs to it.
  if (!b->NCM.empty()) {
    edtNcm.SetText(b->NCM);
    edtNcmEx.SetText(b->ex);
  }
}

// ---- barcode and description --------------------------------------------------------------
void TFPreCad::edtCbaExit(TObject*) {
  std::string cba = std::to_string(int64_t(edtCba.Value()));
  int dono = DM->SeekProd(cba);
  if (acao == 1) {
    // SeekProd gives the code of the product that holds the barcode, and 0 means it is free.
    if (dono == 0) return;
    // Asked once per code typed: after "Não" the code stays and the field may be left (the
    // save still refuses a code another product holds).
    if (cbaPerguntado_ == int64_t(edtCba.Value())) return;
    cbaPerguntado_ = int64_t(edtCba.Value());
    if (MessageDlg("Código já utilizado em outro produto,\rDeseja que eu encontre o mais próximo ??",
                   TMsgDlgType::mtConfirmation, mbYesNo) == mrYes)
      edtCba.SetText(std::to_string(MenorCodigoLivre(int64_t(edtCba.Value()))));
    edtCba.SetFocus();
  } else if (dono != 0 && dono != CodInt) {
    // For a registered product, finding itself (dono equal to CodInt) is no conflict. Here no
    // other code is offered: the clerk has to type one.
    ShowMessage("Código já utilizado em outro produto !!!");
    edtCba.SetFocus();
  }
}

int64_t TFPreCad::ProximoCodigo(int64_t c) {
  const std::string t = std::to_string(c);
  // A code counts as a GTIN when it has 8, 12, 13 or 14 digits and its last one is the check digit
  // of the rest. Adding 1 to such a code would break the check digit, so the body is raised and
  // the digit worked out again: 12345670 has body 1234567, the next body is 1234568 with digit 7,
  // giving 12345687. A code such as 10 simply becomes 11.
  const bool gtin = (t.size() == 8 || t.size() == 12 || t.size() == 13 || t.size() == 14) &&
                    DigitoGTIN(std::string_view(t).substr(0, t.size() - 1)) == t.back() - '0';
  if (gtin) {
    const std::string corpo = std::to_string(c / 10 + 1);
    // A body of nines grows by one digit, as 9999999 does to 10000000, and would no longer fit the
    // length; the plain c + 1 is used then.
    if (corpo.size() == t.size() - 1) return std::stoll(corpo + char('0' + DigitoGTIN(corpo)));
  }
  return c + 1;
}

int64_t TFPreCad::MenorCodigoLivre(int64_t depois) {
  // The search starts after the code given and never returns that code itself, even if it is free.
  int64_t c = ProximoCodigo(depois);
  while (DM->SeekProd(std::to_string(c)) != 0) {
    c = ProximoCodigo(c);
    // Each step is a database lookup, so a long run of used codes would freeze the window without
    // this.
    Application->ProcessMessages();
  }
  return c;
}

// The description keeps these accented letters out (the tills and the scales print it), as
// their plain letters: "PÃO FRANCÊS" is stored "PAO FRANCES", never "PO FRANCS".
void TFPreCad::edtDscKeyPress(TObject*, TChar& Key) { Key = produtos::LetraSimples(Key); }

void TFPreCad::edtValOutOfRange(TObject*) { ShowMessage("Validade máxima : 999 dias"); }

namespace {
const char* const kProdutoNaoGravado = "O produto não foi gravado, tente novamente !!!";
}  // namespace

// ---- keys ---------------------------------------------------------------------------------
void TFPreCad::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    // Esc leaves through the OK button: with mrCancel on it, cmdOKClick returns before any check
    // or write.
    cmdOK.ModalResult = mrCancel;
    cmdOK.Click();
    return;
  }
  if (Key == 'C' && Shift.Contains(ssAlt)) {
    Key = 0;
    CalculadoraDoPreco(edtVnd, edtVndEsp, FocusedControl());
    return;
  }
  if (Key >= VK_F4 && Key <= VK_F9 && Shift.NoKeys()) {
    // The key's distance from F4 picks the page, so F6 gives entry 2, "CadCmp". The range has
    // exactly as many keys as kAbas has entries; changing one side alone would read past the list
    // or leave a page without a key.
    const char* k = kAbas[Key - VK_F4];
    Key = 0;
    if (std::string(k) == "CmpPrd") {
      ShowMessage("Esta aba só é permitida a produtos compostos");
      AtivaAba("CadBas");
      return;
    }
    // The other pages hang on a product code, which a new product gets only from Grava.
    if (acao == 1 && std::string(k) != "CadBas") {
      ShowMessage("Esta aba só é permitida a produtos já cadastrados\rPor Favor termine o cadastro !!!");
      AtivaAba("CadBas");
      edtCba.SetFocus();
      return;
    }
    AtivaAba(k);
  }
}

// ---- NCM and CEST hover panel -------------------------------------------------------------
void TFPreCad::MostraHint(TControl* campo, const std::string& linha1, const std::string& linha2) {
  TStringList l;
  l.Add(linha1);
  l.Add(linha2);
  l.Add("");
  memHnt.SetLines(l);
  // Beside the right edge when the field lies in the right half of the pages' area.
  bool direita = campo->Left + campo->Width / 2 > (Width - panLat.Width) / 2;
  panHnt.ShowBelow(campo, direita);
}

void TFPreCad::edtNcmMouseEnter(TObject* Sender) {
  auto* e = static_cast<TEdit*>(Sender);
  // An empty field shows no panel and costs no lookup.
  if (Trim(e->Text()).empty()) return;
  TNCM n = DM->GetDadosNCM(Trim(e->Text()), 0);
  MostraHint(e, n.seg, n.dsc);
}

void TFPreCad::edtCESTMouseEnter(TObject* Sender) {
  auto* e = static_cast<TEdit*>(Sender);
  if (Trim(e->Text()).empty()) return;
  TCEST c = DM->GetDadosCEST(Trim(e->Text()));
  MostraHint(e, c.seg, c.dsc);
}

void TFPreCad::HintMouseLeave(TObject*) { panHnt.HideFloating(); }

// ---- side buttons -------------------------------------------------------------------------
void TFPreCad::AtivaAba(const std::string& key) {
  // The button of the page being left gets its normal picture back. This is skipped when the same
  // page is opened again, and at the first call, when abAtv is still empty.
  if (!abAtv.empty() && abAtv != key) {
    auto* img = static_cast<TImage*>(FindComponent("img" + abAtv));
    CarregaImagem("IC" + UpperCase(abAtv) + "_NRM", img->Picture);
    auto* pan = static_cast<TPanel*>(FindComponent("pan" + abAtv));
    // A disabled button keeps the silver DesativaAba gave it and does not turn gray as if it could
    // be used.
    if (pan->Enabled()) pan->Color = clGray;
    img->Invalidate();
  }
  abAtv = key;
  auto* pan = static_cast<TPanel*>(FindComponent("pan" + key));
  auto* img = static_cast<TImage*>(FindComponent("img" + key));
  pan->Color = clBlue;
  CarregaImagem("IC" + UpperCase(key) + "_ATV", img->Picture);
  img->Invalidate();
  auto* ts = static_cast<TTabSheet*>(FindComponent("ts" + key));
  pgcCad.SetActivePage(ts);
  // The four pages named here run their own opening step each time they are activated, also when
  // they are already in front.
  if (key == "AltDer") AbreAltDer();
  else if (key == "CadCmp") AbreCadCmp();
  else if (key == "InfNut") AbreInfNut();
  else if (key == "InfPrd") AbreInfPrd();
}

void TFPreCad::DesativaAba(const std::string& key) {
  auto* pan = static_cast<TPanel*>(FindComponent("pan" + key));
  auto* img = static_cast<TImage*>(FindComponent("img" + key));
  // Disabling the panel is what keeps it from sliding out later; the colour, picture and position
  // below only show that state.
  pan->SetEnabled(false);
  pan->Color = clSilver;
  CarregaImagem("IC" + UpperCase(key) + "_NRM", img->Picture);
  pan->Left = -114;
  pan->Invalidate();
}

void TFPreCad::BotaoClick(TObject* Sender) {
  auto* c = static_cast<TControl*>(Sender);
  // A click is replayed as the button's function key, so mouse and keyboard meet the same
  // refusals: Tag 3 becomes F7. The key needs a variable of its own because FormKeyDown takes it
  // by reference and sets it to 0.
  WORD key = WORD(VK_F4 + c->Tag);
  FormKeyDown(this, key, {});
}

void TFPreCad::BotaoMouseEnter(TObject* Sender) {
  auto* pan = static_cast<TPanel*>(FindComponent(std::string("pan") + kAbas[static_cast<TControl*>(Sender)->Tag]));
  // Sliding out is limited to enabled buttons, while BotaoMouseLeave slides any of them back,
  // which does no harm to one already away.
  if (!pan->Enabled()) return;
  Desliza(static_cast<TControl*>(Sender)->Tag, true);
}

void TFPreCad::BotaoMouseLeave(TObject* Sender) { Desliza(static_cast<TControl*>(Sender)->Tag, false); }

// A side button shows its texts only while it is slid out: slid away, only its last 36 pixels
// stand inside the window, and its texts would show there cut ("car", "ionais").
void TFPreCad::Desliza(int aba, bool fora) {
  const std::string k = kAbas[aba];
  auto* pan = static_cast<TPanel*>(FindComponent("pan" + k));
  // -114 is also the value used by FormCreate and DesativaAba; the three must agree, or a button
  // would rest at different places.
  pan->Left = fora ? 1 : -114;
  for (const char* n : {"1", "2", "3"})
    if (auto* l = dynamic_cast<TControl*>(FindComponent("lab" + k + n))) l->SetVisible(fora);
  pan->Invalidate();
}

// ---- save ---------------------------------------------------------------------------------
// Every combo needs a choice before anything is written; the one without is named.
bool TFPreCad::ValidaCombos() {
  struct Combo {
    TComboBox* c;
    const char* nome;
  };
  // Grava reads the chosen item of these combos without testing for a missing one, so a combo it
  // comes to use must be added here as well. The first one without a choice stops the check, and
  // the focus goes to it.
  const Combo combos[] = {{&cmbGrp, "GRUPO"},   {&cmbSbg, "SUBGRUPO"},   {&cmbMar, "MARCA"},
                          {&cmbUnd, "EMBALAGEM"}, {&cmbImp, "I C M S"},    {&cmbIPI, "I P I"},
                          {&cmbPIS, "P I S"},   {&cmbCOF, "C O F I N S"}, {&cmbOri, "ORIGEM"},
                          {&cmbTipItem, "TIPO DE ÍTEM"}, {&cmbCnjPre, "Conjunto de Preços"}};
  for (const Combo& c : combos)
    if (!Escolha(*c.c)) {
      ShowMessage("Escolha um item em " + std::string(c.nome) + " !!!");
      AtivaAba("CadBas");
      if (c.c->CanFocus()) c.c->SetFocus();
      return false;
    }
  return true;
}

void TFPreCad::cmdOKClick(TObject*) {
  if (cmdOK.ModalResult == mrCancel) return;   // Esc: the screen closes without saving
  // Anything refused below keeps the screen open.
  SetModalResult(mrNone);
  // The checks run before any write. Those that refuse return with the modal result at mrNone,
  // most of them after bringing the basic page forward and focusing the field to mend.
  if (!ValidaCombos()) return;
  if (Trim(edtDsc.Text()).empty()) {
    AtivaAba("CadBas");
    edtDsc.SetFocus();
    return;
  }
  // A pasted line break, CR or other control character would end up in the tills' files and in
  // every label printed; the clerk mends the description instead.
  if (etiquetas::TemControles(edtDsc.Text())) {
    ShowMessage("A descrição tem caracteres de controle (quebra de linha, tabulação ou outro caractere "
                "invisível), provavelmente colados: apague-os e grave de novo !!!");
    AtivaAba("CadBas");
    edtDsc.SetFocus();
    return;
  }
  std::string ncm = Trim(edtNcm.Text());
  // An empty NCM is accepted; one that is typed needs at least 6 characters.
  if (!ncm.empty() && ncm.size() < 6) {
    ShowMessage("NCM Inválido");
    AtivaAba("CadBas");
    edtNcm.SetFocus();
    return;
  }
  std::string und = Escolha(cmbUnd)->spar();
  // Weighable products are held to four digits, the same limit the scale dialog applies. Answering
  // no stops the save and returns to the barcode.
  if (und == "Kg" && edtCba.Value() > 9999) {
    if (MessageDlg("Código é muito grande para um produto pesável,\r\ndevo procurar o menor código disponível ?",
                   TMsgDlgType::mtConfirmation, mbYesNo) != mrYes) {
      AtivaAba("CadBas");
      edtCba.SetFocus();
      return;
    }
    // The search goes up from 10, so 11 is the first code tried.
    edtCba.SetText(std::to_string(MenorCodigoLivre(10)));
  }
  // A barcode another product or alternative code uses is never saved.
  int dono = edtCba.Value() != 0 ? DM->SeekProd(std::to_string(int64_t(edtCba.Value()))) : 0;
  // For a new product CodInt is 0, so any owner is another product. Barcode 0 was not looked up
  // above, so it passes without this test.
  if (dono != 0 && dono != CodInt) {
    ShowMessage("Código já utilizado em outro produto !!!");
    AtivaAba("CadBas");
    edtCba.SetFocus();
    return;
  }
  // True only on the change into "Kg"; a product that was already weighable does not bring up the
  // scale dialog at each save.
  bool ficouPesavel = und == "Kg" && UndAntes != "Kg";
  TVigiaFalha vigia(*DM);
  if (std::string erro = Grava(); !erro.empty()) {
    ShowMessage(vigia.Mensagem(erro));
    return;
  }
  // The scale dialog is offered only where some product already has a sector, that is, where
  // scales are in use.
  if (ficouPesavel && DM->FazGeral("select PreCod from cdpre000 where PreBalSet<>" + QuotedStr("") + " limit 1", 'A') &&
      !DM->qrGeral.IsEmpty()) {
    TInstancia<TFCrgBalDet> bal(FCrgBalDet);
    // Mode "A" locks the barcode and works on the cod given here. CodInt is right for new and
    // changed products alike, as Grava has stored the new code in it by now.
    bal->oper = "A";
    bal->fil = 1;
    bal->cod = CodInt;
    bal->edtCba.SetText(edtCba.Text());
    bal->edtDsc.SetText(edtDsc.Text());
    bal->edtVnd.SetValue(edtVnd.Value());
    bal->edtVal.SetValue(edtVal.Value());
    bal->edtTec.SetValue(0);
    if (bal->cmbSetor.Items.Count() > 0) bal->cmbSetor.SetItemIndex(0);
    bal->ShowModal();
  }
  // The product is already saved at this point, so the register closes with mrOk even if the scale
  // dialog was cancelled.
  SetModalResult(mrOk);
}

// The product row, its price set, its creation or tax log and its stock rows: all, or nothing.
// A change is written only to a product still there (under its lock), and its tax log records
// the code it had then.
std::string TFPreCad::Grava() {
  std::string und = Escolha(cmbUnd)->spar();
  std::string campos =
      " PreDsc=" + QuotedStr(Trim(edtDsc.Text())) + ",PreNcm=" + QuotedStr(Trim(edtNcm.Text())) +
      ",PreCEST=" + QuotedStr(Trim(edtCEST.Text())) + ",PreCba=" + FormatFloat("#############0", edtCba.Value()) +
      ",PreFor=" + FormatFloat("#####0", edtForCod.Value()) + ",PreGrp=" + std::to_string(Escolha(cmbGrp)->ipar()) +
      ",PreSbg=" + std::to_string(Escolha(cmbSbg)->ipar()) + ",PreMar=" + std::to_string(Escolha(cmbMar)->ipar()) +
      ",PreOri=" + QuotedStr(Escolha(cmbOri)->spar()) + ",PreUnd=" + QuotedStr(und) +
      ",PreImp=" + std::to_string(Escolha(cmbImp)->ipar()) + ",PreTipIte=" + QuotedStr(Escolha(cmbTipItem)->spar()) +
      ",PreIST=" + Num("###0.00", edtImpAlq.Value()) + ",PreBST=" + Num("###0.00", edtImpBas.Value()) +
      ",PreMVA=" + Num("###0.00", edtMVA.Value()) + ",PreLcr=" + Num("###0.00", edtLcr.Value()) +
      ",PreVal=" + FormatFloat("##0", edtVal.Value()) + ",PreVnd=" + Num("######0.00", edtVnd.Value()) +
      ",PreVnP=" + Num("######0.00", edtVndEsp.Value()) + ",PreIpiCod=" + std::to_string(Escolha(cmbIPI)->ipar()) +
      ",PreIpiAlq=" + Num("###0.0000", edtIpiAlq.Value()) + ",PrePISCod=" + std::to_string(Escolha(cmbPIS)->ipar()) +
      ",PrePISAlq=" + Num("###0.0000", edtPISAlq.Value()) + ",PreCOFCod=" + std::to_string(Escolha(cmbCOF)->ipar()) +
      ",PreCOFAlq=" + Num("###0.0000", edtCOFAlq.Value()) + ",PreSec=" + QuotedStr(Trim(edtSec.Text())) +
      ",PreRef=" + QuotedStr(Trim(edtRef.Text())) +
      // The exception typed in its field is stored with the NCM it belongs to.
      ",PreNEx=" + QuotedStr(Trim(edtNcmEx.Text()));
  // Leaving "Kg" takes the product out of the scales and drops its validity. PreVal is already in
  // the list above, and in a MySQL update the later assignment wins, so the 0 stands. A new
  // product never comes here, as its UndAntes is "UN".
  if (UndAntes == "Kg" && und != "Kg")
    campos += ",PreBalSet=" + QuotedStr("") + ",PreBalInd=0,PreBalTec=0,PreVal=0";
  std::string ncm = Trim(edtNcm.Text());
  // The tax share is refreshed from the NCM's data at each save; without an NCM the column is left
  // out and a stored value stays.
  if (!ncm.empty()) campos += ",PreImpTot=" + Num("##0.000", DM->GetDadosNCM(ncm, 0).ImpTotNac);
  int icm = Escolha(cmbImp)->ipar();
  int cnj = Escolha(cmbCnjPre)->ipar();

  // Held by pointer so that a failure to open the transaction can be caught here and returned as a
  // message, while the transaction itself lives on to the end of the method.
  std::unique_ptr<TTransacao> unidade;
  try {
    unidade = std::make_unique<TTransacao>(*DM);
  } catch (const std::exception&) {
    return kProdutoNaoGravado;
  }
  TTransacao& t = *unidade;
  // The class-table rows the product will point at, held (shared) until the save ends, before
  // the product's own lock: one deleted on another workstation since the screen listed it is
  // refused naming its field, and a deletion under way waits for the save and then finds the
  // product using the row (a table's deletion locks its row and then reads the products).
  struct Referencia {
    const char* tabela;
    const char* chave;
    int valor;
    const char* campo;
  };
  const Referencia referencias[] = {{"cdgrp000", "GrpCod", Escolha(cmbGrp)->ipar(), "GRUPO"},
                                    {"cdgrp001", "GrpCod", Escolha(cmbSbg)->ipar(), "SUBGRUPO"},
                                    {"cdmar000", "MarCod", Escolha(cmbMar)->ipar(), "MARCA"},
                                    {"cdicm000", "IcmCod", icm, "I C M S"},
                                    {"cdcnj000", "CnjCod", cnj, "Conjunto de Preços"}};
  for (const Referencia& r : referencias) {
    if (r.valor == 0 && std::string_view(r.tabela) == "cdcnj000") continue;   // no price set
    TTrava linha(t, r.tabela, r.chave, std::string(r.chave) + "=" + std::to_string(r.valor), true);
    // A row that could not be read and a row that is gone are told apart: the first returns the
    // lock's own error, the second names the field to choose again.
    if (!linha.Lida()) return linha.Erro();
    if (!linha.Existe())
      return "O item escolhido em " + std::string(r.campo) + " foi excluído em outra estação; reabra a tela.";
  }
  // The code seen at load is only a starting value: for a change it is read again under the
  // product's lock, so the log has the code really being replaced, even if another workstation
  // changed it meanwhile.
  int impAntes = imp;
  if (acao != 1) {
    TTravaProduto produto(t, cod);
    if (std::string recusa = produto.Recusa(); !recusa.empty()) return recusa;
    if (!t.Abre("select PreImp from cdpre000 where PreCod=" + std::to_string(cod))) return kProdutoNaoGravado;
    impAntes = int(DM->qrGeral.FieldByName("PreImp").AsInteger());
  }
  if (acao == 1) {
    t.Executa("insert into cdpre000 set" + campos);
    // The code the database gave this row, never looked up by barcode.
    int novo = t.Ok() ? int(t.UltimoId()) : 0;
    // A new row without a code cannot be logged or given a price set, so the transaction is marked
    // as failed and the steps guarded by Ok are skipped.
    if (novo == 0) t.Falhou();
    // The creation row carries the price the product was created with.
    if (t.Ok() && !DM->FazIncPro(novo, DM->Usuario.cod, Currency(edtVnd.Value()).ToDouble(), icm)) t.Falhou();
    // Set before the transaction is confirmed, because the price set below needs the code.
    if (t.Ok()) CodInt = novo;
  } else {
    t.Executa("update cdpre000 set" + campos + " where PreCod=" + std::to_string(cod));
    // The log row is written only when the ICMS code really changes, and a failure to write it
    // fails the save as a whole.
    if (t.Ok() && icm != impAntes && !DM->FazAltPro(cod, "M", DM->Usuario.cod, 0, 0, impAntes, icm)) t.Falhou();
  }
  int alvo = acao == 1 ? CodInt : cod;
  // The price set is replaced by deleting and inserting again, which covers a first set, a changed
  // one and, with cnj 0, a removed one without asking which case it is.
  if (t.Ok()) t.Executa("delete from cdpre00c where PreCod=" + std::to_string(alvo));
  if (t.Ok() && cnj != 0)
    t.Executa("insert into cdpre00c set PreCod=" + std::to_string(alvo) + ",PreCnj=" + std::to_string(cnj));
  if (!t.Confirma()) {
    // The code belonged to a row that was not kept. Back at 0, a second try treats the product as
    // new again and tests its barcode against every owner.
    if (acao == 1) CodInt = 0;
    return kProdutoNaoGravado;
  }
  // cod and imp follow only after the commit, so after a failure they still describe what the
  // database holds.
  if (acao == 1) cod = CodInt;
  imp = icm;
  return "";
}
