/*
 * Runs the dialog that edits one payable title, from filling the lists to saving. The caller sets
 * the public fields first, because FormShow reads them to load the kinds and accounts and to
 * preset the choices. Leaving the value field calls Grava, which gathers the screen into a
 * TTituloEditado and lets GravaTitulo do the locking and writing. The modal result ends the
 * dialog; after an invalid date or an ordinary failure it stays unset, so the operator can correct
 * and leave the field again.
 */
#include "finance/pagar/uforfatind.h"

#include "core/dm/trava.h"
#include "core/dm/uobj.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/funcoes.h"
#include "finance/comum/contas.h"
#include "finance/pagar/titulos.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "uforfatind.form.h"

TfForFatInd* fForFatInd = nullptr;

TfForFatInd::TfForFatInd(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::uforfatind, formfiles::uforfatind_file);
  cmbTip.OnChange = Method(this, &TfForFatInd::cmbTipChange);
  cmbTip.OnSelect = cmbTip.OnChange;
  edtVal.OnExit = Method(this, &TfForFatInd::edtValExit);
  OnShow = Method(this, &TfForFatInd::FormShow);
  OnKeyDown = Method(this, &TfForFatInd::FormKeyDown);
}

// Gives "" with nothing selected; an item without an attached TGener falls back to the first two
// characters of its text.
std::string TfForFatInd::TipoEscolhido() const {
  int i = cmbTip.ItemIndex();
  if (i < 0) return "";
  auto g = cmbTip.Items.Object<TGener>(i);
  return g ? g->spar() : Copy(cmbTip.Items[i], 1, 2);
}

int TfForFatInd::ContaEscolhida() const {
  int i = cmbBco.ItemIndex();
  if (i < 0) return 0;
  auto g = cmbBco.Items.Object<TGener>(i);
  return g ? g->ipar() : 0;
}

void TfForFatInd::FormShow(TObject*) {
  cmbTip.Clear();
  // Offers the kinds of the caller's VP plus those marked "T". If the query fails the list stays
  // empty and the selection ends at -1.
  if (DM->FazGeral("select TipCod,TipDsc from tbtip007  where TipOpe=" + QuotedStr(VP) +
                       "    or TipOpe=" + QuotedStr("T") + " order by TipDsc",
                   'A')) {
    for (DM->qrGeral.First(); !DM->qrGeral.Eof(); DM->qrGeral.Next()) {
      std::string cod = udm::Txt(DM->qrGeral, "TipCod");
      int i = cmbTip.Items.Add(cod + " " + udm::Txt(DM->qrGeral, "TipDsc"));
      cmbTip.Items.SetObject(i, std::make_shared<TGener>(0, cod));
    }
  }
  ListaContas(*DM, cmbBco, "00", " ");
  if (oque == 1) {
    edtDtv.SetDate(IncDay(Date(), 30));
    edtDes.SetEnabled(true);
    edtVal.SetValue(0);
    cmbTip.SetItemIndex(cmbTip.Items.Count() > 0 ? 0 : -1);
    cmbBco.SetItemIndex(cmbBco.Items.Count() > 0 ? 0 : -1);
  } else {
    // The account is matched by its whole number (a two-digit text made 341 into 34).
    cmbBco.SetItemIndex(-1);
    // With no match the index stays -1, which ContaEscolhida reports as 0.
    for (int i = 0; i < cmbBco.Items.Count(); ++i)
      if (cmbBco.Items.Object<TGener>(i)->ipar() == bco) cmbBco.SetItemIndex(i);
    cmbTip.SetItemIndex(-1);
    for (int i = 0; i < cmbTip.Items.Count(); ++i)
      if (cmbTip.Items.Object<TGener>(i)->spar() == tipfat) cmbTip.SetItemIndex(i);
    // The instalment is part of the key that finds the title, so editing it during a change would
    // address another one.
    edtDes.SetEnabled(false);
  }
  cmbTipChange(&cmbTip);
  cmbTip.SetFocus();
}

void TfForFatInd::cmbTipChange(TObject*) {
  bool cheque = TipoEscolhido() == "CH";
  // Hiding keeps the selected account, so it reappears unchanged when another kind is picked.
  cmbBco.SetVisible(!cheque);
  lblBco.SetVisible(!cheque);
}

void TfForFatInd::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

void TfForFatInd::edtValExit(TObject*) {
  // Once a result is set the dialog is closing; without this test, losing focus after Esc could
  // still save.
  if (ModalResult() != mrNone) return;
  Grava();
}

void TfForFatInd::Grava() {
  TTituloEditado e;
  e.oque = oque;
  e.dtv = edtDtv.Date();
  if (e.dtv == 0) {
    ShowMessage("Data de vencimento inválida !!!");
    edtDtv.SetFocus();
    return;
  }
  // Text that is not a number becomes 0.
  e.chave = {codfor, ide, int(StrToIntDef(Trim(edtDoc.Text()), 0)), int(StrToIntDef(Trim(edtDes.Text()), 0))};
  e.sit = sit;
  e.tit = edtCmp.Text();
  e.tip = TipoEscolhido();
  e.bco = ContaEscolhida();
  e.dti = dti;
  // Money stays a fixed-point amount from the edit to the statement.
  e.val = Currency(edtVal.Value());
  int incrementos = 0;
  // May advance e.chave.des: if 1 is asked while 1 and 2 are taken, it returns 3 with incrementos
  // at 2.
  const std::string erro = GravaTitulo(*DM, e, incrementos);
  // Tested before the general error because retrying from outdated data cannot help, so the dialog
  // closes.
  if (MudouEmOutraEstacao(erro)) {
    ShowMessage(erro);
    SetModalResult(mrCancel);
    return;
  }
  if (!erro.empty()) {
    ShowMessage(erro);
    edtVal.SetFocus();
    return;
  }
  // Said once for each instalment found taken, now that the title is written.
  for (int i = 0; i < incrementos; ++i) ShowMessage("Desdobramento deste documento já existe, irei incrementar este");
  edtDes.SetText(std::to_string(e.chave.des));
  SetModalResult(mrOk);
}
