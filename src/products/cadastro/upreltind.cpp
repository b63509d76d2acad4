#include "products/cadastro/upreltind.h"

#include <cmath>

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/funcs/funcoes.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "fpreltind.form.h"

TfPreAltInd* fPreAltInd = nullptr;

namespace produtos {

bool RecalculaPreDer(int cod) {
  TTransacao t(*DM);
  if (t.Abre("select count(*) as conta from cdpre00d where PreCod=" + std::to_string(cod) + "   and PreTip=" +
             QuotedStr("D"))) {
    bool tem = DM->qrGeral.FieldByName("conta").AsInteger() >= 1;
    t.Executa("update cdpre000 set PreDer=" + QuotedStr(tem ? "*" : " ") + " where PreCod=" + std::to_string(cod));
  }
  return t.Confirma();
}

}  // namespace produtos

TfPreAltInd::TfPreAltInd(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fpreltind, formfiles::fpreltind_file);
  OnShow = Method(this, &TfPreAltInd::FormShow);
  OnKeyDown = Method(this, &TfPreAltInd::FormKeyDown);
  cmbTip.OnChange = Method(this, &TfPreAltInd::cmbTipChange);
  cmbUnd.OnExit = Method(this, &TfPreAltInd::cmbUndExit);
  edtEmb.OnExit = Method(this, &TfPreAltInd::edtEmbExit);
  cmdOK.OnClick = Method(this, &TfPreAltInd::cmdOKClick);
  cdsUnd.Provider = &DM->qrTipUnd;
}

void TfPreAltInd::FormShow(TObject*) {
  bool esp = DM->CliPel.esp == "S";
  for (TControl* c : std::initializer_list<TControl*>{&labVnP, &edtVnPNormal, &edtVnP}) c->SetVisible(esp);
  cdsUnd.Close();
  DM->qrTipUnd.Close();
  cdsUnd.Open();
  cmbUnd.Clear();
  for (cdsUnd.First(); !cdsUnd.Eof(); cdsUnd.Next()) cmbUnd.Items.Add(cdsUnd.FieldByName("TipDsc").AsString());
  if (cdsUnd.Locate("TipCod", {Variant(und)})) cmbUnd.SetItemIndex(cmbUnd.Items.IndexOf(cdsUnd.FieldByName("TipDsc").AsString()));
  else {
    cdsUnd.First();
    cmbUnd.SetItemIndex(cmbUnd.Items.Count() > 0 ? 0 : -1);
  }
  cmbTip.SetItemIndex(tipAlt == "D" ? 1 : 0);
  cmbTipChange(&cmbTip);
  if (oque == 2) {
    edtEmbExit(&edtEmb);
    altAnt = edtCbaAlt.Value();
  }
  edtCbaAlt.SetFocus();
}

void TfPreAltInd::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

void TfPreAltInd::cmbTipChange(TObject*) {
  bool derivado = cmbTip.ItemIndex() == 1;
  grbDer.SetEnabled(derivado);
  if (derivado) return;
  edtEmb.SetValue(1);
  edtRef.Clear();
  edtVnd.SetValue(0);
  edtVnP.SetValue(0);
  edtBai.SetValue(1);
}

void TfPreAltInd::cmbUndExit(TObject*) {
  if (cmbUnd.ItemIndex() >= 0) cdsUnd.Locate("TipDsc", {Variant(cmbUnd.Text())});
}

void TfPreAltInd::edtEmbExit(TObject*) {
  double emb = edtEmb.Value();
  edtVndNormal.SetValue(emb * vndUnt.ToDouble());
  edtVnPNormal.SetValue(emb * vnpUnt.ToDouble());
  if (edtBai.Value() == 1) edtBai.SetValue(emb);
}

void TfPreAltInd::cmdOKClick(TObject*) {
  double alt = edtCbaAlt.Value();
  if (alt <= 0) {
    ShowMessage("Informe o código !!!");
    edtCbaAlt.SetFocus();
    return;
  }
  // A code that finds a product (this one's own barcode or another code included) is taken,
  // unless it is the very code being changed.
  if (!(oque == 2 && alt == altAnt) && DM->SeekProd(FormatFloat("0", alt)) != 0) {
    ShowMessage("Código já utilizado em outro produto !!!");
    edtCbaAlt.SetFocus();
    return;
  }
  // The tills read the stock-out per sale as a whole number of units (their quick-load rows
  // and their sale items keep it in integer columns): a fraction would reach them as another
  // number, so only whole units of at least one are taken here.
  const double bai = edtBai.Value();
  if (bai < 1 || bai != std::floor(bai) || bai > 99999) {
    ShowMessage("Baixar aceita somente unidades inteiras (de 1 a 99999): os PDVs baixam o estoque em unidades inteiras !!!");
    if (edtBai.CanFocus()) edtBai.SetFocus();
    return;
  }
  bool derivado = cmbTip.ItemIndex() == 1;
  std::string s = std::string(oque == 1 ? "insert into cdpre00d set" : "update cdpre00d set") +
                  " PreCod=" + std::to_string(CodInt) + ",PreAlt=" + FormatFloat("#############0", alt) +
                  ",PreTip=" + QuotedStr(derivado ? "D" : "A") + ",PreRef=" + QuotedStr(edtRef.Text()) +
                  ",PreUnd=" + QuotedStr(cdsUnd.Active() && !cdsUnd.IsEmpty() ? cdsUnd.FieldByName("TipCod").AsString() : "") +
                  ",PreEmb=" + FormatFloat("#####0", edtEmb.Value()) +
                  ",PreVnd=" + NumSQL(FormatFloat("#######0.00", derivado ? edtVnd.Value() : 0)) +
                  ",PreVnp=" + NumSQL(FormatFloat("#######0.00", derivado ? edtVnP.Value() : 0)) +
                  ",PreBai=" + FormatFloat("####0", bai) + ",PreUsu=" + QuotedStr(DM->Usuario.cod);
  const std::string onde = "PreCod=" + std::to_string(CodInt) + "   and PreAlt=" + FormatFloat("##############0", altAnt);
  if (oque == 2) s += " where " + onde;
  // The code and the product's derived flag change together, only for a product still there:
  // a code of a product deleted meanwhile would find nothing at the tills. A changed code only
  // while it is there: one deleted on another workstation would change nothing and close as
  // saved.
  TTransacao t(*DM);
  std::string recusa = TTravaProduto(t, CodInt).Recusa();
  if (recusa.empty() && oque == 2)
    recusa = TravaRegistro(t, "cdpre00d", onde,
                           std::string(tipAlt == "D" ? "O código derivado" : "O código alternativo") +
                               " foi excluído em outra estação; reabra a tela.");
  if (!recusa.empty()) {
    ShowMessage(recusa);
    if (MudouEmOutraEstacao(recusa)) SetModalResult(mrCancel);
    return;
  }
  t.Executa(s);
  if (t.Ok() && !produtos::RecalculaPreDer(CodInt)) t.Falhou();
  if (!t.Confirma()) {
    ShowMessage("Erro de cadastro...");
    return;
  }
  SetModalResult(mrOk);
}
