/*
 * Pays one title from a small modal dialog. FormShow fills the controls from the fields the caller
 * set, and both leaving the value and pressing OK lead to Paga. Paga hands the key, day and amount
 * to PagaTitulo, whose returned text decides whether the dialog closes or stays open.
 */
#include "finance/pagar/uforpagind.h"

#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "finance/comum/contas.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "uforpagind.form.h"

TfForPagInd* fForPagInd = nullptr;

TfForPagInd::TfForPagInd(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::uforpagind, formfiles::uforpagind_file);
  edtVap.OnExit = Method(this, &TfForPagInd::edtVapExit);
  cmdOK.OnClick = Method(this, &TfForPagInd::cmdOKClick);
  OnShow = Method(this, &TfForPagInd::FormShow);
  OnKeyDown = Method(this, &TfForPagInd::FormKeyDown);
}

void TfForPagInd::FormShow(TObject*) {
  edtTit.SetText(tit);
  // A payment is made the day it is recorded, whatever period the list shows.
  edtDtp.SetDate(dtp != 0 ? dtp : Date());
  cmbTip.Clear();
  // FazGeral leaves its rows in the shared DM->qrGeral, so they are copied into the combo before
  // another call reuses that query.
  if (DM->FazGeral("select TipCod,TipDsc from tbtip007  where TipOpe=" + QuotedStr(VP) +
                       "    or TipOpe=" + QuotedStr("T") + " order by TipDsc",
                   'A'))
    for (DM->qrGeral.First(); !DM->qrGeral.Eof(); DM->qrGeral.Next())
      cmbTip.Items.Add(udm::Txt(DM->qrGeral, "TipCod") + " " + udm::Txt(DM->qrGeral, "TipDsc"));
  ListaContas(*DM, cmbBco, "00", " ");
  // Index -1 leaves a combo without a choice when its list came back empty.
  cmbTip.SetItemIndex(cmbTip.Items.Count() ? 0 : -1);
  cmbBco.SetItemIndex(cmbBco.Items.Count() ? 0 : -1);
  cmbTip.SetEnabled(false);
  cmbBco.SetEnabled(false);
  edtDtp.SetFocus();
}

void TfForPagInd::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

void TfForPagInd::edtVapExit(TObject*) {
  // Once a result is set, leaving the edit while the dialog closes pays nothing: Esc stays a
  // cancel and a payment is not repeated.
  if (ModalResult() == mrNone) Paga();
}

void TfForPagInd::cmdOKClick(TObject*) {
  if (ModalResult() == mrNone) Paga();
}

void TfForPagInd::Paga() {
  const TDateTime dia = edtDtp.Date();
  if (dia == 0) {
    ShowMessage("Data de pagamento inválida !!!");
    edtDtp.SetFocus();
    return;
  }
  const std::string erro = PagaTitulo(*DM, {codfor, ide, doc, des}, dia, Currency(edtVap.Value()));
  if (erro.empty()) {
    SetModalResult(mrOk);
    return;
  }
  ShowMessage(erro);
  // A title paid, cancelled or deleted meanwhile cannot be paid from this dialog.
  if (MudouEmOutraEstacao(erro)) SetModalResult(mrCancel);
  else edtVap.SetFocus();
}
