/*
 * Lists a day's stock movements for one branch and direction, adds to them, and sets a product's
 * stock limits. The list hands its date, branch and direction to the entry window before showing
 * it, then reads its rows again whatever the outcome. In the entry window, leaving the code loads
 * the product and its branch figures, and OK passes them to GravaMovimento, which does the
 * writing. CodInt links the two steps: it is nonzero only after a load that ran to its end.
 */
#include "products/estoque/umovest.h"

#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/menu/instancia.h"
#include "core/forms/filiais.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "products/comum/telas.h"
#include "products/estoque/estoque.h"
#include "products/estoque/produto.h"
#include "fmovest.form.h"
#include "fmovestind.form.h"
#include "fprdaltprop.form.h"

using namespace prd;

TFMovEst* FMovEst = nullptr;
TfMovEstInd* fMovEstInd = nullptr;
TFPrdAltProp* FPrdAltProp = nullptr;

// ---- TfMovEstInd ----------------------------------------------------------------------------

TfMovEstInd::TfMovEstInd(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fmovestind, formfiles::fmovestind_file, {{"cdsCba", cdsCba}});
  edtCba.OnExit = Method(this, &TfMovEstInd::edtCbaExit);
  edtCba.OnKeyPress = Method(this, &TfMovEstInd::edtCbaKeyPress);
  cmbOK.OnClick = Method(this, &TfMovEstInd::cmbOKClick);
  OnShow = Method(this, &TfMovEstInd::FormShow);
  OnKeyDown = Method(this, &TfMovEstInd::FormKeyDown);
}

void TfMovEstInd::FormShow(TObject*) {
  std::string sql = "select TipCod,TipDsc from tbtip009 ";
  // Exits filter on TipSai; entries and counts share TipEnt, where "S" marks a kind for entries
  // and "A" one for counts.
  if (E_S == "S") sql += " where TipSai=" + QuotedStr("S");
  else if (E_S == "E") sql += " where TipEnt=" + QuotedStr("S");
  else sql += " where TipEnt=" + QuotedStr("A");
  sql += " order by TipDsc";
  cmbTipMov.Clear();
  if (DM->FazGeral(sql, 'A'))
    for (DM->qrGeral.First(); !DM->qrGeral.Eof(); DM->qrGeral.Next())
      cmbTipMov.Items.Add(udm::Txt(DM->qrGeral, "TipCod") + " " + udm::Txt(DM->qrGeral, "TipDsc"));
  cmbTipMov.SetItemIndex(cmbTipMov.Items.Count() ? 0 : -1);
  edtCba.SetFocus();
}

void TfMovEstInd::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

// The picked product is loaded at once, as leaving the code would.
void TfMovEstInd::edtCbaKeyPress(TObject*, TChar& Key) {
  if (estoque::EscolheNoCodigo(Key, edtCba)) edtCbaExit(nullptr);
}

void TfMovEstInd::edtCbaExit(TObject*) {
  // With a modal result already set, as after Escape, the window is closing and the lookup and its
  // messages are skipped.
  if (ModalResult() != mrNone) return;
  // What was loaded before belongs to another code.
  CodInt = 0;
  edtNom.SetText("");
  // On failure the previous product's prices and balance stay in their fields, but CodInt is 0, so
  // cmbOKClick writes nothing.
  if (!estoque::CarregaProduto(edtCba, cdsCba)) return;
  vnd = udm::Flt(cdsCba, "PreVnd");
  DM->FazConsult("select PreCod,PreFil,PreQtd,PreCst,PreCsm,PreCsv from cdpre00e where PreCod=" +
                 std::to_string(udm::Int(cdsCba, "PreCod")) + "   and PreFil=" + std::to_string(fil));
  // A product without a stock row in this branch counts as balance and costs of zero. The balance
  // is for display: for a count, GravaMovimento reads it again under lock.
  const bool tem = udm::TemLinha(DM->qrConsult);
  edtSldAnt.SetValue(tem ? udm::Flt(DM->qrConsult, "PreQtd") : 0);
  cst = tem ? udm::Flt(DM->qrConsult, "PreCst") : 0;
  csm = tem ? udm::Flt(DM->qrConsult, "PreCsm") : 0;
  csv = tem ? udm::Flt(DM->qrConsult, "PreCsv") : 0;
  edtNom.SetText(udm::Txt(cdsCba, "PreDsc"));
  // Set last, so an exception on the way here leaves it 0 and OK refuses the movement.
  CodInt = udm::Int(cdsCba, "PreCod");
}

void TfMovEstInd::cmbOKClick(TObject*) {
  const double q = edtQtd.Value();
  if (q < 0) {
    ShowMessage("Quantidade não pode ser menor que ZERO");
    return;
  }
  // Zero is a valid count: with 5 in stock, counting 0 makes GravaMovimento record an exit of 5.
  if (q == 0 && E_S != "A") {
    ShowMessage("Quantidade igual a ZERO somente em acerto de estoque");
    return;
  }
  // A movement belongs to a product.
  if (CodInt == 0) {
    ShowMessage("Produto não cadastrado...");
    edtCba.SetFocus();
    return;
  }
  estoque::TMovimento m;
  m.cod = CodInt;
  m.fil = fil;
  m.dat = dat;
  m.E_S = E_S;
  // FormShow builds each item as code, space, description; the first character is what is stored
  // as the kind.
  m.mov = Copy(cmbTipMov.Text(), 1, 1);
  m.qtd = q;
  m.cst = cst;
  m.csm = csm;
  m.csv = csv;
  m.vnd = vnd;
  m.usu = DM->Usuario.cod;
  std::string recusa;
  TVigiaFalha vigia(*DM);
  // Only Gravado goes on to close the window. The other outcomes return with it open and the typed
  // values kept.
  switch (estoque::GravaMovimento(*DM, m, &recusa)) {
    case estoque::TGravacao::SemAcerto:
      ShowMessage("Estoque não necessita de acerto");
      return;
    case estoque::TGravacao::Recusada:
      ShowMessage(recusa);
      return;
    case estoque::TGravacao::Falhou:
      ShowMessage(vigia.Mensagem("Movimento não gravado, tente novamente !!!"));
      return;
    case estoque::TGravacao::Gravado:
      break;
  }
  SetModalResult(mrOk);
}

// ---- TFMovEst -------------------------------------------------------------------------------

TFMovEst::TFMovEst(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fmovest, formfiles::fmovest_file, {{"cds", cds}});
  edtDat.OnExit = Method(this, &TFMovEst::Carrega);
  cmbFil.OnClick = Method(this, &TFMovEst::Carrega);
  cmbE_S.OnClick = Method(this, &TFMovEst::Carrega);
  dbg.OnKeyDown = Method(this, &TFMovEst::dbgKeyDown);
  cmbFil.OnKeyDown = Method(this, &TFMovEst::cmbKeyDown);
  cmbE_S.OnKeyDown = Method(this, &TFMovEst::cmbKeyDown);
  edtDat.OnKeyDown = Method(this, &TFMovEst::edtDatKeyDown);
  OnShow = Method(this, &TFMovEst::FormShow);
}

int TFMovEst::Filial() const { return FilialDoItem(cmbFil); }

// The first letter of the chosen text serves as the code for the query and for TfMovEstInd::E_S,
// so the combo's items must begin with it.
std::string TFMovEst::Direcao() const { return Copy(cmbE_S.Text(), 1, 1); }

void TFMovEst::FormShow(TObject*) {
  // Carrega reads branch, direction and date from the controls, so all three are filled before it
  // is called.
  cmbFil.SetItemIndex(ListaFiliais(cmbFil, DM->mLoja));
  cmbE_S.SetItemIndex(0);
  edtDat.SetDate(Date());
  LimitaFilial(cmbFil);
  Carrega(nullptr);
  edtDat.SetFocus();
}

void TFMovEst::Carrega(TObject* Sender) {
  if (ModalResult() != mrNone) return;
  cds.Close();
  cds.Provider = &DM->qrMovEst;
  cds.ParamByName("dat").SetAsDate(edtDat.Date());
  cds.ParamByName("fil").SetAsInteger(Filial());
  cds.ParamByName("E_S").SetAsString(Direcao());
  cds.Open();
  // A control's event passes a Sender, and the focus moves on to the grid. FormShow and dbgKeyDown
  // pass nullptr because they place the focus themselves.
  if (Sender && dbg.CanFocus()) dbg.SetFocus();
}

void TFMovEst::dbgKeyDown(TObject*, WORD& Key, TShiftState) {
  // Escape goes back one step at a time: from the grid or a combo to the date, and from the date
  // out of the window.
  if (Key == VK_ESCAPE) {
    Key = 0;
    edtDat.SetFocus();
    return;
  }
  if (Key != VK_INSERT) return;
  Key = 0;
  {
    TInstancia<TfMovEstInd> f(fMovEstInd);
    // Filled before ShowModal, since FormShow chooses the kinds by E_S and the product load looks
    // up the stock row by fil.
    f->dat = edtDat.Date();
    f->fil = Filial();
    f->E_S = Direcao();
    f->ShowModal();
  }
  Carrega(nullptr);
  dbg.SetFocus();
}

void TFMovEst::cmbKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  edtDat.SetFocus();
}

void TFMovEst::edtDatKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  Close();
}

// ---- TFPrdAltProp ---------------------------------------------------------------------------

TFPrdAltProp::TFPrdAltProp(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fprdaltprop, formfiles::fprdaltprop_file);
  btnOK.OnClick = Method(this, &TFPrdAltProp::btnOKClick);
  OnKeyDown = Method(this, &TFPrdAltProp::FormKeyDown);
}

void TFPrdAltProp::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  // Escape cancels only from the two limit edits; with the focus elsewhere the key is left
  // untouched.
  if (Key != VK_ESCAPE || (ActiveControl() != &edtEstMin && ActiveControl() != &edtEstMax)) return;
  Key = 0;
  SetModalResult(mrCancel);
}

void TFPrdAltProp::btnOKClick(TObject*) {
  // Only what the clerk changed is written; a figure left as shown goes back as it was stored
  // (with more decimals than the boxes show), never rounded.
  if (!edtEstMin.Alterado() && !edtEstMax.Alterado()) {
    SetModalResult(mrOk);
    return;
  }
  // Only for a product still there: for one deleted on another workstation the update would
  // change nothing and the window would close as if it had.
  const std::string erro = ComProduto(cod, [&]() -> std::string {
    // Both columns go in one update, so changing only the minimum writes the maximum too, with the
    // value ValorAGravar gives for it.
    return DM->FazGeral("update cdpre00e set PreMin=" + udm::Num("######0.0000", edtEstMin.ValorAGravar()) +
                            ",PreMax=" + udm::Num("######0.0000", edtEstMax.ValorAGravar()) + " where PreFil=" +
                            std::to_string(fil) + "   and PreCod=" + std::to_string(cod),
                        'E')
               ? ""
               : "Estoque mínimo e máximo não gravados, tente novamente !!!";
  });
  if (!erro.empty()) {
    ShowMessage(erro);
    // A change made on another workstation closes the window as cancelled, while after another
    // failure it stays open for a new try.
    if (MudouEmOutraEstacao(erro)) SetModalResult(mrCancel);
    return;
  }
  SetModalResult(mrOk);
}
