#include "finance/pagar/uforpagind.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "finance/comum/contas.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"

TfForPagInd* fForPagInd = nullptr;

TfForPagInd::TfForPagInd(TComponent* owner) : TcsEZForm(owner) {
  Name = "fForPagInd";
  Caption = "Pagamento de Título";
  BorderStyle = bsNone;
  Position = poScreenCenter;
  Width = 320;
  Height = 200;
  KeyPreview = true;
  int y = 12;
  auto linha = [&](TLabel& l, const char* rotulo, TWinControl& c, const char* nome, int w) {
    l.SetParent(this);
    l.Caption = rotulo;
    l.Left = 12;
    l.Top = y + 3;
    c.Name = nome;
    c.SetParent(this);
    c.Left = 120;
    c.Top = y;
    c.Width = w;
    c.Height = 21;
    c.TabStop = true;
    y += 30;
  };
  linha(lblTit, "Título", edtTit, "edtTit", 180);
  edtTit.ReadOnly = true;
  edtTit.TabStop = false;
  linha(lblTip, "Tipo Pagamento", cmbTip, "cmbTip", 180);
  linha(lblBco, "Conta", cmbBco, "cmbBco", 180);
  linha(lblNum, "Num Documento", edtNum, "edtNum", 120);
  edtNum.NumbersOnly = true;
  linha(lblVap, "Valor Pago", edtVap, "edtVap", 100);
  edtVap.OnExit = Method(this, &TfForPagInd::edtVapExit);
  OnShow = Method(this, &TfForPagInd::FormShow);
  OnKeyDown = Method(this, &TfForPagInd::FormKeyDown);
}

void TfForPagInd::FormShow(TObject*) {
  edtTit.SetText(tit);
  cmbTip.Clear();
  if (DM->FazGeral("select TipCod,TipDsc from tbtip007  where TipOpe=" + QuotedStr(VP) +
                       "    or TipOpe=" + QuotedStr("T") + " order by TipDsc",
                   'A'))
    for (DM->qrGeral.First(); !DM->qrGeral.Eof(); DM->qrGeral.Next())
      cmbTip.Items.Add(udm::Txt(DM->qrGeral, "TipCod") + " " + udm::Txt(DM->qrGeral, "TipDsc"));
  ListaContas(*DM, cmbBco, "00", " ");
  cmbTip.SetItemIndex(cmbTip.Items.Count() ? 0 : -1);
  cmbBco.SetItemIndex(cmbBco.Items.Count() ? 0 : -1);
  cmbTip.SetEnabled(false);
  cmbBco.SetEnabled(false);
  edtNum.SetFocus();
}

void TfForPagInd::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

void TfForPagInd::edtVapExit(TObject*) {
  if (ModalResult() != mrNone) return;
  if (!PagaTitulo(*DM, {codfor, ide, doc, des}, dtp, Currency(edtVap.Value()))) {
    ShowMessage("Não foi possível pagar o título !!!");
    edtVap.SetFocus();
    return;
  }
  SetModalResult(mrOk);
}
