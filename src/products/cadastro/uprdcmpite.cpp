#include "products/cadastro/uprdcmpite.h"

#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/funcs/funcoes.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "products/busca/upreman.h"
#include "products/composto/formula.h"
#include "fprdcmpite.form.h"

TFPrdCmpIte* FPrdCmpIte = nullptr;

TFPrdCmpIte::TFPrdCmpIte(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fprdcmpite, formfiles::fprdcmpite_file);
  OnKeyDown = Method(this, &TFPrdCmpIte::FormKeyDown);
  edtCba.OnExit = Method(this, &TFPrdCmpIte::edtCbaExit);
  edtCba.OnKeyPress = Method(this, &TFPrdCmpIte::edtCbaKeyPress);
  cmdOK.OnClick = Method(this, &TFPrdCmpIte::cmdOKClick);
}

void TFPrdCmpIte::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

void TFPrdCmpIte::edtCbaExit(TObject*) {
  if (Trim(edtCba.Text()).empty()) edtCba.SetText("0");
  if (StrToIntDef(edtCba.Text(), 0) == 0) edtCba.SetFocus();
  int achado = DM->SeekProd(Trim(edtCba.Text()));
  if (!DM->FazGeral("select PreCba,PreCod,PreDsc,PreVnd from cdpre000 where PreCod=" + std::to_string(achado), 'A')) {
    edtCba.Clear();
    edtCba.SetFocus();
    return;
  }
  edtDsc.Clear();
  cod = 0;
  if (DM->qrGeral.IsEmpty()) {
    edtCba.SetFocus();
    return;
  }
  edtCba.SetText(std::to_string(DM->qrGeral.FieldByName("PreCba").AsInteger()));
  edtDsc.SetText(DM->qrGeral.FieldByName("PreDsc").AsString());
  cod = int(DM->qrGeral.FieldByName("PreCod").AsInteger());
}

void TFPrdCmpIte::cmdOKClick(TObject*) {
  if (edtPrc.Value() <= 0) {
    edtPrc.SetFocus();
    return;
  }
  if (cod == 0) {
    edtCba.SetFocus();
    return;
  }
  // A product is in a formula once.
  if (DM->FazGeral("select PreCod from cdcmp001 where PreCmp=" + std::to_string(cmp) + " and PreCod=" + std::to_string(cod),
                   'A') &&
      !DM->qrGeral.IsEmpty()) {
    ShowMessage("Produto já faz parte desta composição !!!");
    edtCba.SetFocus();
    return;
  }
  const std::string participacao = FormatFloat("########0.0000", edtPrc.Value());
  // The formula's shares never pass 100 %: they are added up under the formula's lock, so two
  // workstations adding at once cannot pass it together, and the loss is stored with the
  // component from the components stored.
  TVigiaFalha vigia(*DM);
  TTransacao t(*DM);
  composto::TTravaFormula formula(t, cmp);
  const std::string semFormula = formula.Recusa();
  std::string recusa = semFormula;
  // The component next: one deleted on another workstation since the dialog looked it up is no
  // part of any formula.
  if (recusa.empty()) recusa = TTravaProduto(t, cod).Recusa();
  if (recusa.empty() &&
      t.Abre("select ifnull(sum(PrePrc),0) as Soma from cdcmp001 where PreCmp=" + std::to_string(cmp))) {
    const double soma = DM->qrGeral.FieldByName("Soma").AsFloat() + StrToFloat(participacao);
    if (composto::PassaDe100(soma)) recusa = composto::SomaRecusada(Trim(formula.Txt("PreDsc")), soma);
  }
  if (!recusa.empty()) {
    t.Falhou();
    t.Confirma();
    // A formula deleted on another workstation takes nothing more: the dialog closes, and its
    // editor with it.
    if (MudouEmOutraEstacao(semFormula)) {
      ShowMessage(recusa);
      return SetModalResult(mrAbort);
    }
    RecusaTexto(edtPrc, recusa);
    return;
  }
  t.Executa("insert into cdcmp001 set PreCmp=" + std::to_string(cmp) + ",PreCod=" + std::to_string(cod) +
            ",PrePrc=" + NumSQL(participacao));
  composto::GravaPerdas(t, cmp);
  if (!t.Confirma()) {
    ShowMessage(vigia.Mensagem("O item não foi incluído na composição, tente novamente !!!"));
    return;
  }
  SetModalResult(mrOk);
}

// A letter opens the product list (for operators who may keep products); the picked barcode,
// or nothing, comes back into the barcode edit.
void TFPrdCmpIte::edtCbaKeyPress(TObject*, TChar& Key) {
  if (!LetraAbreSeletor(Key) || DM->UsuPode("MANPRO") != 1) return;
  TChar letra = Key;
  Key = 0;
  TProdutoEscolhido p = EscolheProduto(letra);
  edtCba.Clear();
  if (p.cba != 0) edtCba.SetText(std::to_string(p.cba));
  edtCba.SetFocus();
}
