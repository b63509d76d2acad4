#include "products/composto/uprdcmp.h"

#include <cmath>

#include "core/dm/transacao.h"
#include "core/dm/udm.h"
#include "core/funcs/funcoes.h"
#include "core/menu/instancia.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "products/cadastro/uprdcmpite.h"
#include "products/comum/telas.h"
#include "fprdcmp.form.h"
#include "fprdcmpcad.form.h"

TFPrdCmp* FPrdCmp = nullptr;
TFPrdCmpCad* FPrdCmpCad = nullptr;

// ---- the editor --------------------------------------------------------------------------
TFPrdCmpCad::TFPrdCmpCad(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fprdcmpcad, formfiles::fprdcmpcad_file, {{"cds", cds}});
  cds.Provider = &DM->qrProCmpIte;
  OnShow = Method(this, &TFPrdCmpCad::FormShow);
  edtNom.OnExit = Method(this, &TFPrdCmpCad::edtNomExit);
  edtNom.OnKeyDown = Method(this, &TFPrdCmpCad::edtNomKeyDown);
  dbg.OnKeyDown = Method(this, &TFPrdCmpCad::dbgKeyDown);
}

void TFPrdCmpCad::FormShow(TObject*) {
  cds.Close();
  edtPrd.SetValue(perdas);
  if (qual == 2) AbreItens();
  edtNom.SetFocus();
}

void TFPrdCmpCad::AbreItens() {
  cds.Close();
  DM->qrProCmpIte.ParamByName("cmp").SetAsInteger(cmp);
  prd::AbreLista(cds);
}

void TFPrdCmpCad::edtNomExit(TObject*) {
  std::string nome = Trim(edtNom.Text());
  // A formula without a name would be a row nobody can find; the name is asked again.
  if (nome.empty()) {
    edtNom.SetFocus();
    return;
  }
  if (!DM->FazGeral("select PreCod from cdcmp000 where PreDsc=" + QuotedStr(nome) +
                        "   and PreCod<>" + std::to_string(cmp),
                    'A') ||
      !DM->qrGeral.IsEmpty()) {
    ShowMessage("Nome já utilizado !!!");
    edtNom.SetFocus();
    return;
  }
  if (qual == 2) {
    DM->FazGeral("update cdcmp000 set PreDsc=" + QuotedStr(nome) + " where PreCod=" + std::to_string(cmp), 'E');
    return;
  }
  // The new formula's number is the one its insert got: looking it up by name could find
  // another workstation's formula saved meanwhile.
  if (!DM->FazGeral("insert into cdcmp000 set PreDsc=" + QuotedStr(nome) + ",PrePrd=100", 'E')) {
    ShowMessage("O produto composto não foi gravado, tente novamente !!!");
    edtNom.SetFocus();
    return;
  }
  cmp = static_cast<int>(DM->dbQUIREL.LastInsertId());
  perdas = 100;
  edtPrd.SetValue(perdas);
  qual = 2;
  AbreItens();
}

void TFPrdCmpCad::edtNomKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  edtNom.OnExit = nullptr;   // leaves without saving the name
  cmp = 0;
  SetModalResult(mrCancel);
}

void TFPrdCmpCad::dbgKeyDown(TObject*, WORD& Key, TShiftState) {
  switch (Key) {
    case VK_ESCAPE:
      Key = 0;
      SetModalResult(mrCancel);
      return;
    case VK_INSERT: {
      Key = 0;
      // Components belong to a saved formula only; without one they would be nobody's.
      if (cmp == 0) {
        edtNom.SetFocus();
        return;
      }
      {
        TInstancia<TFPrdCmpIte> ite(FPrdCmpIte);
        ite->cmp = cmp;
        ite->ShowModal();
      }
      AbreItens();
      RecalculaPerdas();
      return;
    }
    case VK_DELETE: {
      Key = 0;
      if (!cds.Active() || cds.IsEmpty()) return;
      DM->FazGeral("delete from cdcmp001 where PreCmp=" + std::to_string(cds.FieldByName("PreCmp").AsInteger()) +
                       "   and PreCod=" + std::to_string(cds.FieldByName("PreCod").AsInteger()),
                   'E');
      AbreItens();
      RecalculaPerdas();
      return;
    }
    default:
      return;
  }
}

void TFPrdCmpCad::RecalculaPerdas() {
  double soma = 0;
  if (cds.Active()) {
    cds.DisableControls();
    for (cds.First(); !cds.Eof(); cds.Next()) soma += cds.FieldByName("PrePrc").AsFloat();
    cds.First();
    cds.EnableControls();
  }
  std::string texto = FormatFloat("########0.0000", 100 - soma);
  DM->FazGeral("update cdcmp000 set PrePrd=" + NumSQL(texto) + " where PreCod=" + std::to_string(cmp), 'E');
  perdas = StrToFloat(texto);
  edtPrd.SetValue(perdas);
  // Shares above 100 % leave a negative loss: kept, as the operator may still be correcting
  // them, but said.
  if (perdas < 0)
    ShowMessage("Atenção: as participações somam mais de 100% (perdas de " + FormatFloat("##0.0000", perdas) + "%) !!!");
}

// ---- the list ----------------------------------------------------------------------------
TFPrdCmp::TFPrdCmp(TComponent* owner) : TForm(owner) {
  LoadFormFile(*this, formfiles::fprdcmp, formfiles::fprdcmp_file, {{"cds", cds}});
  cds.Provider = &DM->qrProCmp;
  dbg.OnKeyDown = Method(this, &TFPrdCmp::dbgKeyDown);
  OnShow = Method(this, &TFPrdCmp::FormShow);
}

void TFPrdCmp::FormShow(TObject*) {
  Atualiza();
  dbg.SetFocus();
}

void TFPrdCmp::Atualiza() {
  cds.Close();
  prd::AbreLista(cds);
}

bool TFPrdCmp::ExcluiFormula(int cod) {
  TTransacao t(*DM);
  t.Executa("delete from cdcmp001 where PreCmp=" + std::to_string(cod));
  t.Executa("delete from cdcmp000 where PreCod=" + std::to_string(cod));
  return t.Confirma();
}

void TFPrdCmp::dbgKeyDown(TObject*, WORD& Key, TShiftState) {
  const bool tem = cds.Active() && !cds.IsEmpty();
  auto texto = [&](const char* campo) { return tem ? Trim(cds.FieldByName(campo).AsString()) : std::string(); };
  switch (Key) {
    case VK_ESCAPE:
      Key = 0;
      SetModalResult(mrCancel);
      return;
    case VK_INSERT:
    case VK_SPACE: {
      const bool novo = Key == VK_INSERT;
      Key = 0;
      if (!novo && !tem) return;
      {
        TInstancia<TFPrdCmpCad> cad(FPrdCmpCad);
        cad->qual = novo ? 1 : 2;
        cad->edtNom.SetText(texto("PreDsc"));
        cad->cmp = novo ? 0 : static_cast<int>(cds.FieldByName("PreCod").AsInteger());
        cad->perdas = novo ? 0 : cds.FieldByName("PrePrd").AsFloat();
        cad->ShowModal();
      }
      Atualiza();
      return;
    }
    case VK_DELETE: {
      Key = 0;
      if (!tem) return;
      if (MessageDlg("Confirma Exclusão de " + texto("PreDsc") + "\r" + " do cadastro de Produtos compostos ?",
                     TMsgDlgType::mtConfirmation, mbOKCancel) == mrCancel)
        return;
      if (!ExcluiFormula(static_cast<int>(cds.FieldByName("PreCod").AsInteger())))
        ShowMessage("O produto composto não foi excluído, tente novamente !!!");
      Atualiza();
      return;
    }
    default:
      return;
  }
}
