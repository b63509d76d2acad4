// The manual item dialog of an entry typed by hand.
#include "purchases/entrada/uentite.h"

#include <cctype>

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "platform/db/db.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "products/busca/upreman.h"
#include "uentite.form.h"

using namespace udm;

// Edits one item of an entry: it resolves the product, reworks cost, tax and price figures as
// boxes are left, and hands the result to GravaItemManual. The boxes are the working state: the
// calculating handlers read them into a TItemManual with Le, change that copy and put it back with
// Mostra. The product, unit and ICMS codes live beside them in codint, und and imp. A stored row
// must go through CarregaDaLinha before the form shows, because FormShow selects by imp and
// snapshots the loaded values that cmdOKClick later compares.
TfEntIte* fEntIte = nullptr;

TfEntIte::TfEntIte(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::uentite, formfiles::uentite_file);
  edtCba.OnKeyPress = Method(this, &TfEntIte::edtCbaKeyPress);
  edtCba.OnExit = Method(this, &TfEntIte::edtCbaExit);
  cmbImp.OnExit = Method(this, &TfEntIte::cmbImpExit);
  edtEmb.OnExit = Method(this, &TfEntIte::EmbExit);
  edtCstEmb.OnExit = Method(this, &TfEntIte::EmbExit);
  for (TNumEdit* e : {&edtTotEmb, &edtIPI, &edtIcmST}) e->OnExit = Method(this, &TfEntIte::ImpostosExit);
  edtBasICM.OnExit = Method(this, &TfEntIte::edtBasICMExit);
  edtMVA.OnEnter = Method(this, &TfEntIte::edtMVAEnter);
  edtMVA.OnExit = Method(this, &TfEntIte::edtMVAExit);
  edtPreLcr.OnExit = Method(this, &TfEntIte::edtPreLcrExit);
  cmdOK.OnClick = Method(this, &TfEntIte::cmdOKClick);
  OnShow = Method(this, &TfEntIte::FormShow);
  OnKeyDown = Method(this, &TfEntIte::FormKeyDown);
}

TfEntIte::~TfEntIte() = default;

void TfEntIte::CarregaDaLinha(TDataSet& r) {
  // The item as stored: its computed figures keep three decimals where most boxes show two, so
  // the boxes remember them and a figure the clerk leaves as shown is written back unrounded.
  edtNcm.SetText(Txt(r, "PreNcm"));
  edtFrt.Carrega(Flt(r, "EntFrt"));
  edtOut.Carrega(Flt(r, "EntOut"));
  edtDes.Carrega(Flt(r, "EntDes"));
  edtCstUnt.Carrega(Flt(r, "EntCst"));
  edtCstVnd.Carrega(Flt(r, "EntCstVnd"));
  edtQtd.Carrega(Flt(r, "EntQtd"));
  edtEmb.Carrega(Flt(r, "EntEmb"));
  edtCstEmb.Carrega(Flt(r, "EntCstEmb"));
  edtTotEmb.Carrega(Flt(r, "EntTotEmb"));
  edtTot.Carrega(Flt(r, "EntTot"));
  edtBasICM.Carrega(Flt(r, "EntBasICM"));
  edtValICM.Carrega(Flt(r, "EntICM"));
  edtBasST.Carrega(Flt(r, "EntBasST"));
  edtIcmST.Carrega(Flt(r, "EntIcmST"));
  edtIPI.Carrega(Flt(r, "EntIPI"));
  edtVndSug.Carrega(Flt(r, "EntVndSug"));
  edtPreLcr.Carrega(Flt(r, "EntLcr"));
  edtPreVnd.Carrega(Flt(r, "EntVnd"));
  edtAlqST.Carrega(Flt(r, "EntAlqST"));
  edtMVA.Carrega(Flt(r, "EntMVA"));
  // Older rows hold the shop's ICMS code in EntAlq; newer ones the rate there and the code apart.
  if (Int(r, "EntIcmCod") != 0) {
    imp = Int(r, "EntIcmCod");
    edtAlqICM.Carrega(Flt(r, "EntAlq"));
    // Keeps FormShow from replacing the item's own rate with the one registered for the code.
    FAlqCarregada = true;
  } else {
    // The rate box is not filled here, so FormShow looks the rate up by code: EntIcmCod 0 with
    // EntAlq 3 gives imp 3 and then the rate of code 3.
    imp = static_cast<int>(Flt(r, "EntAlq"));
  }
}

void TfEntIte::FormShow(TObject*) {
  // Both lists are filled first, because SelecionaUnidade and SelecionaIcms do nothing until FUnd
  // and FIcm exist.
  FUnd = std::make_unique<TFillCmb>(DM->qrTipUnd, "TipDsc", "TipCod", "", "A");
  FUnd->Fill(cmbUnd);
  FIcm = std::make_unique<TFillCmb>(DM->qrIcm, "IcmDsc", "IcmImp", "IcmCod", "D");
  FIcm->Fill(cmbImp);
  if (oque == 2) {
    DM->FazConsult("select PreCba,PreDsc,PreVnd from cdpre000 where PreCod=" + std::to_string(codint));
    // qrConsult is shared by all these lookups, so barcode, name and price are read before the
    // next FazConsult refills it.
    edtCba.SetText(TemLinha(DM->qrConsult) ? Txt(DM->qrConsult, "PreCba") : "0");
    edtNom.SetText(Txt(DM->qrConsult, "PreDsc"));
    edtPreAnt.SetValue(Flt(DM->qrConsult, "PreVnd"));
    SelecionaUnidade(und);
    SelecionaIcms(imp);
    if (!FAlqCarregada && cmbImp.ItemIndex() >= 0) {
      DM->FazConsult("select IcmAlq from cdicm000 where IcmCod=" + std::to_string(imp));
      edtAlqICM.SetValue(Flt(DM->qrConsult, "IcmAlq"));
    }
    DM->FazConsult("select PreQtd,PreMin from cdpre00e where PreCod=" + std::to_string(codint) +
                   " and PreFil=" + std::to_string(fil));
    edtEstAtu.SetValue(Flt(DM->qrConsult, "PreQtd"));
    edtEstMin.SetValue(Flt(DM->qrConsult, "PreMin"));
    edtMrgAtu.SetValue(MarkupAtual(Le()));
  } else {
    SelecionaUnidade(und);
    edtEmb.SetValue(1);
  }
  // The snapshots come after every load above; taken earlier, loaded values would look like the
  // clerk's edits in cmdOKClick.
  FNcmLido = Trim(edtNcm.Text());
  FAlqSTLida = edtAlqST.Value();
  FMvaLida = edtMVA.Value();
  const bool manual = tipEnt == "M";
  for (TNumEdit* e : {&edtQtd, &edtEmb, &edtCstEmb, &edtBasICM, &edtAlqICM, &edtRedBas, &edtValICM, &edtMVA,
                      &edtAlqST, &edtBasST, &edtIcmST, &edtIPI, &edtTotEmb, &edtTot})
    e->ReadOnly = !manual;
  // A proc other than "N" or "S" hides the button but leaves the boxes open; only "S" locks them
  // as well.
  cmdOK.SetVisible(proc == "N");
  if (proc == "S") {
    edtCba.ReadOnly = true;
    edtNcm.ReadOnly = true;
    grbEmb.SetEnabled(false);
    grbPre.SetEnabled(false);
  }
  if (edtCba.CanFocus()) edtCba.SetFocus();
}

void TfEntIte::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

void TfEntIte::SelecionaUnidade(const std::string& u) {
  if (FUnd) cmbUnd.SetItemIndex(FUnd->AchaCmbObj(u, "A"));
}

void TfEntIte::SelecionaIcms(int cod) {
  if (!FIcm) return;
  int i = FIcm->AchaCmbObj(std::to_string(cod), "N");
  // Without a match the first code is shown, as the list opens.
  cmbImp.SetItemIndex(i >= 0 ? i : (cmbImp.Items.Count() > 0 ? 0 : -1));
}

// A letter opens the product picker starting from that letter. Characters below 32, such as
// Backspace, pass through untouched.
void TfEntIte::edtCbaKeyPress(TObject*, TChar& Key) {
  if (edtCba.ReadOnly) return;
  const bool letra = (Key >= 'A' && Key <= 'Z') || (Key >= 'a' && Key <= 'z');
  if (!letra) {
    if (Key >= 32 && !(Key >= '0' && Key <= '9')) Key = 0;   // a barcode holds digits only
    return;
  }
  const TChar c = Key;
  Key = 0;
  // Set before the picker opens, so leaving it without a choice gives 0 and not the previous
  // barcode. The product itself is loaded later, by edtCbaExit.
  edtCba.SetText("0");
  TProdutoEscolhido p = EscolheProduto(c);
  if (p.cba != 0) edtCba.SetText(std::to_string(p.cba));
  if (edtCba.CanFocus()) edtCba.SetFocus();
}

// An empty box is looked up as "0". Text with other characters, or a lookup that throws, resets
// the box and brings the focus back without touching the product held.
void TfEntIte::edtCbaExit(TObject*) {
  if (edtCba.ReadOnly) return;
  std::string cba = Trim(edtCba.Text());
  if (cba.empty()) cba = "0";
  if (!SoDigitos(cba)) {
    edtCba.SetText("0");
    edtCba.SetFocus();
    return;
  }
  int cod = 0;
  try {
    cod = DM->SeekProd(cba);
  } catch (const std::exception&) {
    edtCba.SetText("0");
    edtCba.SetFocus();
    return;
  }
  // Only a new item (oque 1) takes the register's markup and ICMS code; a stored one keeps its own
  // when its product changes.
  CarregaProduto(cod, oque == 1);
}

void TfEntIte::CarregaProduto(int cod, bool novo) {
  DM->FazConsult("select PreCba,PreCod,PreDsc,PreVnd,PreNCM,PreLcr,PreImp,PreMva,PreIST from cdpre000 where PreCod=" +
                 std::to_string(cod));
  TDataSet& q = DM->qrConsult;
  if (!TemLinha(q)) {
    // Drops the product held before, so its code does not stay behind an empty name.
    codint = 0;
    edtNom.SetText("");
    ShowMessage("Produto não cadastrado...");
    edtCba.SetFocus();
    return;
  }
  edtCba.SetText(Txt(q, "PreCba"));
  edtNcm.SetText(Txt(q, "PreNCM"));
  FNcmLido = Trim(edtNcm.Text());
  edtPreAnt.SetValue(Flt(q, "PreVnd"));
  if (novo) edtPreLcr.SetValue(Flt(q, "PreLcr"));
  edtNom.SetText(Txt(q, "PreDsc"));
  codint = Int(q, "PreCod");
  // Copied out now because q is qrConsult itself, which the stock query below refills.
  const double mva = Flt(q, "PreMva"), ist = Flt(q, "PreIST");
  if (novo) {
    und = "CX";
    imp = Int(q, "PreImp");
  }
  DM->FazConsult("select PreQtd,PreMin from cdpre00e where PreCod=" + std::to_string(codint) +
                 " and PreFil=" + std::to_string(fil));
  edtEstAtu.SetValue(Flt(DM->qrConsult, "PreQtd"));
  edtEstMin.SetValue(Flt(DM->qrConsult, "PreMin"));
  SelecionaUnidade(und);
  SelecionaIcms(imp);
  // Other ICMS codes leave the MVA and ST rate boxes as they were.
  if (FIcm && cmbImp.ItemIndex() >= 0 && FIcm->getStr(cmbImp.ItemIndex()) == "FF") {
    edtMVA.SetValue(mva);
    edtAlqST.SetValue(ist);
  }
  // Taken again so that values brought by the product do not count as edits in cmdOKClick.
  FAlqSTLida = edtAlqST.Value();
  FMvaLida = edtMVA.Value();
  edtMrgAtu.SetValue(MarkupAtual(Le()));
}

TRateio TfEntIte::Rateio() const {
  // Only an entry typed by hand shares the note's values out to its items.
  if (tipEnt != "M") return {};
  return {prcFrt, prcOut, prcDes};
}

// The sale price to apply and the minimum stock are not part of this copy; cmdOKClick reads those
// boxes itself.
TItemManual TfEntIte::Le() const {
  TItemManual v;
  v.qtd = edtQtd.ValorAGravar();
  v.emb = edtEmb.ValorAGravar();
  v.cstEmb = edtCstEmb.ValorAGravar();
  v.totEmb = edtTotEmb.ValorAGravar();
  v.tot = edtTot.ValorAGravar();
  v.frt = edtFrt.ValorAGravar();
  v.out = edtOut.ValorAGravar();
  v.des = edtDes.ValorAGravar();
  v.ipi = edtIPI.ValorAGravar();
  v.icmST = edtIcmST.ValorAGravar();
  v.basICM = edtBasICM.ValorAGravar();
  v.alq = edtAlqICM.ValorAGravar();
  v.valICM = edtValICM.ValorAGravar();
  v.mva = edtMVA.ValorAGravar();
  v.alqST = edtAlqST.ValorAGravar();
  v.basST = edtBasST.ValorAGravar();
  v.cstUnt = edtCstUnt.ValorAGravar();
  v.cstVnd = edtCstVnd.ValorAGravar();
  v.vndSug = edtVndSug.ValorAGravar();
  v.lcr = edtPreLcr.ValorAGravar();
  v.vndAnt = edtPreAnt.Value();
  return v;
}

// Quantity, pack, pack cost, IPI, ICMS rate, ST rate and markup are inputs and are not written
// back: a calculation that changed them in v would lose the change here.
void TfEntIte::Mostra(const TItemManual& v) {
  edtTotEmb.SetValue(v.totEmb);
  edtTot.SetValue(v.tot);
  edtFrt.SetValue(v.frt);
  edtOut.SetValue(v.out);
  edtDes.SetValue(v.des);
  edtIcmST.SetValue(v.icmST);
  edtBasICM.SetValue(v.basICM);
  edtValICM.SetValue(v.valICM);
  edtMVA.SetValue(v.mva);
  edtBasST.SetValue(v.basST);
  edtCstUnt.SetValue(v.cstUnt);
  edtCstVnd.SetValue(v.cstVnd);
  edtVndSug.SetValue(v.vndSug);
  edtMrgAtu.SetValue(MarkupAtual(v));
}

void TfEntIte::EmbExit(TObject*) {
  TItemManual v = Le();
  CalculaTotal(v, Rateio());
  Mostra(v);
}

void TfEntIte::ImpostosExit(TObject*) {
  TItemManual v = Le();
  // The gross total typed stands until the pack cost or quantity change it.
  CalculaImpostos(v, Rateio());
  Mostra(v);
}

void TfEntIte::edtBasICMExit(TObject*) {
  TItemManual v = Le();
  // Only the ICMS value follows the base: 200.00 at 18 gives 36.00. Cost and suggested price stay
  // as they are.
  v.valICM = v.basICM * v.alq / 100;
  Mostra(v);
}

// Entering the box runs DerivaMVA and leaving it runs CalculaST, so the clerk starts from the
// derived figure and the ST then follows what the box holds.
void TfEntIte::edtMVAEnter(TObject*) {
  TItemManual v = Le();
  DerivaMVA(v);
  Mostra(v);
}

void TfEntIte::edtMVAExit(TObject*) {
  TItemManual v = Le();
  CalculaST(v);
  Mostra(v);
}

void TfEntIte::edtPreLcrExit(TObject*) {
  TItemManual v = Le();
  // Costs are left alone; only the suggested price depends on the markup typed here.
  v.vndSug = VendaSugerida(v);
  Mostra(v);
}

void TfEntIte::cmbImpExit(TObject*) {
  if (FIcm && cmbImp.ItemIndex() >= 0) imp = FIcm->getInt(cmbImp.ItemIndex());
}

void TfEntIte::cmdOKClick(TObject*) {
  // Guards the handler itself, whatever the button's visibility.
  if (proc != "N") return;
  TGravaItem g;
  g.oque = oque;
  g.fil = fil;
  g.ide = ide;
  g.ite = ite;
  g.codint = codint;
  // With nothing selected in a list, the unit or code held by the form is stored instead.
  g.und = FUnd && cmbUnd.ItemIndex() >= 0 ? FUnd->getStr(cmbUnd.ItemIndex()) : und;
  g.icmCod = FIcm && cmbImp.ItemIndex() >= 0 ? FIcm->getInt(cmbImp.ItemIndex()) : imp;
  g.v = Le();
  g.vnd = edtPreVnd.Value();
  g.estMin = edtEstMin.Value();
  g.ncm = Trim(edtNcm.Text());
  // Both flags compare values, not keystrokes: retyping the same NCM, or 40 over an ST rate of 40,
  // counts as unedited.
  g.ncmEditado = g.ncm != FNcmLido;
  g.stEditado = edtAlqST.Value() != FAlqSTLida || edtMVA.Value() != FMvaLida;
  std::string erro = GravaItemManual(g);
  // Recognised by its exact text, so the wording must match what GravaItemManual returns. This
  // refusal keeps the dialog open for another product; any other error closes it with mrCancel.
  if (erro == "Produto não cadastrado...") {
    ShowMessage(erro);
    if (edtCba.CanFocus()) edtCba.SetFocus();
    return;
  }
  if (!erro.empty()) ShowMessage(erro);
  // Brings back the item number held in g after the call, for whoever opened the dialog.
  ite = g.ite;
  SetModalResult(erro.empty() ? mrOk : mrCancel);
}
