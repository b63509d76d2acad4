// The goods-exchange dialog of the supplier register.
#include "purchases/fornecedores/uesttrcind.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/forms/filiais.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "products/busca/upreman.h"
#include "products/comum/telas.h"
#include "purchases/fornecedores/fornecedores.h"
#include "uesttrcind.form.h"

using namespace udm;

TfEstTrcInd* fEstTrcInd = nullptr;

TfEstTrcInd::TfEstTrcInd(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::uesttrcind, formfiles::uesttrcind_file);
  edtCba.OnKeyPress = Method(this, &TfEstTrcInd::edtCbaKeyPress);
  edtCba.OnExit = Method(this, &TfEstTrcInd::edtCbaExit);
  cmbFil.OnChange = Method(this, &TfEstTrcInd::cmbFilChange);
  cmbFil.OnSelect = cmbFil.OnChange;
  cmdOK.OnClick = Method(this, &TfEstTrcInd::cmdOKClick);
  for (TWinControl* c : std::initializer_list<TWinControl*>{&edtCba, &edtQtd, &cmdOK})
    c->OnKeyDown = Method(this, &TfEstTrcInd::EscFecha);
  OnShow = Method(this, &TfEstTrcInd::FormShow);
}

// Loads the barcode, description, code and sale price from the first row of the query. When there
// is no row, the fields and codint keep their earlier values, and clearing them is left to the
// caller.
bool TfEstTrcInd::LeProduto(const std::string& sql) {
  DM->FazConsult(sql);
  if (!TemLinha(DM->qrConsult)) return false;
  edtCba.SetValue(static_cast<double>(Int64(DM->qrConsult, "PreCba")));
  edtDsc.SetText(Txt(DM->qrConsult, "PreDsc"));
  codint = Int(DM->qrConsult, "PreCod");
  vnd_ = Flt(DM->qrConsult, "PreVnd");
  return true;
}

void TfEstTrcInd::FormShow(TObject*) {
  // When altering, the opener has already set fil, codint, cst and the quantity, so only the
  // product's texts and price are read. Barcode and branch are locked because GravaTroca keeps the
  // row's own.
  if (oque == 2) {
    cmbFil.SetItemIndex(prd::ListaFiliais(cmbFil, fil));
    LeProduto("select PreCba,PreCod,PreDsc,PreVnd from cdpre000 where PreCod=" + std::to_string(codint));
    edtCba.SetEnabled(false);
    cmbFil.SetEnabled(false);
    edtQtd.SetFocus();
    return;
  }
  fil = DM->mLoja;
  const int i = prd::ListaFiliais(cmbFil, fil);
  // When the current branch is not in the list, or the list has one item, the first item is
  // chosen; an empty list gives -1. The next line reads fil back, since the item chosen may be
  // another branch.
  cmbFil.SetItemIndex(i < 0 || cmbFil.Items.Count() == 1 ? (cmbFil.Items.Count() > 0 ? 0 : -1) : i);
  fil = FilialDoItem(cmbFil);
  cmbFil.SetEnabled(PodeTrocarFilial() && cmbFil.Items.Count() > 1);
  edtCba.SetFocus();
}

void TfEstTrcInd::EscFecha(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

void TfEstTrcInd::edtCbaKeyPress(TObject*, TChar& Key) {
  if (!LetraAbreSeletor(Key)) return;
  const TChar c = Key;
  // The letter is consumed so that it does not reach the numeric field; the selector's choice
  // supplies the barcode instead.
  Key = 0;
  edtCba.SetValue(static_cast<double>(EscolheProduto(c).cba));
  if (edtCba.CanFocus()) edtCba.SetFocus();
}

void TfEstTrcInd::edtCbaExit(TObject*) {
  if (oque != 1) return;
  try {
    const int c = edtCba.Value() > 0 ? DM->SeekProd(FormatFloat("0", edtCba.Value())) : 0;
    if (c == 0 || !LeProduto("select PreCba,PreCod,PreDsc,PreVnd from cdpre000 where PreCod=" + std::to_string(c))) {
      // With codint at 0, cmdOKClick refuses to save until a valid product is read.
      codint = 0;
      edtDsc.SetText("");
      ShowMessage("Produto não cadastrado...");
      edtCba.SetFocus();
      return;
    }
    // This has to follow LeProduto, which sets the codint and vnd_ used here.
    cst = CustoTroca(*DM, codint, fil, vnd_);
    edtQtd.SetValue(0);
  } catch (const std::exception&) {
    // The barcode goes to 0 because codint may still hold the previous product, and cmdOKClick
    // refuses when either is not positive.
    edtCba.SetValue(0);
  }
}

void TfEstTrcInd::cmbFilChange(TObject*) {
  fil = FilialDoItem(cmbFil);
  // The cost is the chosen branch's.
  if (oque == 1 && codint > 0) cst = CustoTroca(*DM, codint, fil, vnd_);
}

void TfEstTrcInd::cmdOKClick(TObject*) {
  // This holds for alterations too, so a held quantity cannot be brought down to 0 here.
  if (!(edtQtd.Value() > 0)) {
    ShowMessage("Quantidade Inválida");
    edtQtd.SetFocus();
    return;
  }
  if (!(edtCba.Value() > 0) || codint <= 0) {
    ShowMessage("Código inválido");
    edtCba.SetFocus();
    return;
  }
  TTroca t;
  t.ide = oque == 2 ? ide : 0;
  t.cod = codint;
  t.fil = fil;
  t.frn = frn;
  t.cst = cst;
  t.qtd = edtQtd.Value();
  // An alteration also stamps the row with today's date and the current operator.
  t.dat = Date();
  t.usu = DM->Usuario.cod;
  // The general message is set beforehand because GravaTroca replaces it only when the product
  // itself is refused.
  std::string recusa = "Erro gravando dados, refaça a operação";
  const bool ok = GravaTroca(*DM, t, &recusa);
  if (!ok) ShowMessage(recusa);
  // The dialog closes on a failed save as well; only the two checks above keep it open for
  // correction.
  SetModalResult(ok ? mrOk : mrCancel);
}
