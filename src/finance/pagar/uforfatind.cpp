#include "finance/pagar/uforfatind.h"

#include "core/dm/uobj.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/funcoes.h"
#include "finance/comum/contas.h"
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
    for (int i = 0; i < cmbBco.Items.Count(); ++i)
      if (cmbBco.Items.Object<TGener>(i)->ipar() == bco) cmbBco.SetItemIndex(i);
    cmbTip.SetItemIndex(-1);
    for (int i = 0; i < cmbTip.Items.Count(); ++i)
      if (cmbTip.Items.Object<TGener>(i)->spar() == tipfat) cmbTip.SetItemIndex(i);
    edtDes.SetEnabled(false);
  }
  cmbTipChange(&cmbTip);
  cmbTip.SetFocus();
}

void TfForFatInd::cmbTipChange(TObject*) {
  bool cheque = TipoEscolhido() == "CH";
  cmbBco.SetVisible(!cheque);
  lblBco.SetVisible(!cheque);
}

void TfForFatInd::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

void TfForFatInd::edtValExit(TObject*) {
  if (ModalResult() != mrNone) return;
  if (Grava()) SetModalResult(mrOk);
}

bool TfForFatInd::Grava() {
  TDateTime dtv = edtDtv.Date();
  if (dtv == 0) {
    ShowMessage("Data de vencimento inválida !!!");
    edtDtv.SetFocus();
    return false;
  }
  int64_t nDoc = StrToIntDef(Trim(edtDoc.Text()), 0);
  int64_t nDes = StrToIntDef(Trim(edtDes.Text()), 0);
  auto n = [](int64_t v) { return FormatFloat("######0", double(v)); };
  if (oque == 1) {
    while (DM->FazGeral("select ForCod,ForDoc,ForDes from cdfor00p where ForCod=" + n(codfor) + " and ForIde=" + n(ide) +
                            " and Fordoc=" + n(nDoc) + " and ForDes=" + n(nDes),
                        'A') &&
           udm::TemLinha(DM->qrGeral)) {
      ShowMessage("Desdobramento deste documento já existe, irei incrementar este");
      ++nDes;
      edtDes.SetText(std::to_string(nDes));
    }
  }
  // Money stays a fixed-point amount from the edit to the statement.
  Currency val = Currency(edtVal.Value());
  std::string s = std::string(oque == 1 ? "insert into cdfor00p set" : "update cdfor00p set") + " ForCod=" + n(codfor) +
                  ",ForDoc=" + n(nDoc) + ",ForIde=" + n(ide) + ",ForTit=" + QuotedStr(edtCmp.Text()) +
                  ",ForTip=" + QuotedStr(Copy(TipoEscolhido(), 1, 2)) +
                  ",ForBco=" + FormatFloat("##0", ContaEscolhida()) + ",ForDes=" + n(nDes) +
                  ",ForDtv=" + QuotedStr(FormatDateTime("yyyy-mm-dd", dtv)) + ",ForFil=" + n(fil) +
                  ",ForVal=" + MoedaSQL(val);
  if (oque == 1)
    s += ",ForDti=" + QuotedStr(FormatDateTime("yyyy-mm-dd", dti));
  else
    s += " where ForCod=" + n(codfor) + " and ForIde=" + n(ide) + " and ForDoc=" + n(nDoc) + " and ForDes=" + n(nDes);
  if (!DM->FazGeral(s, 'E')) {
    ShowMessage("Não foi possível gravar o título !!!");
    edtVal.SetFocus();
    return false;
  }
  return true;
}
