/*
 * Maintains composite products through two modal forms: a list, and an editor that the list opens
 * with a formula's number, name and loss already filled in. Names, component removals and formula
 * deletions go through the composto functions, whose returned text is empty on success and is
 * otherwise shown. The editor saves as it goes, the name on leaving its edit and components one by
 * one, so there is no final save to confirm. After component changes it rereads the rows and the
 * loss, and the list is reopened when the editor closes.
 */
#include "products/composto/uprdcmp.h"

#include <cmath>

#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/funcoes.h"
#include "core/menu/instancia.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "products/cadastro/uprdcmpite.h"
#include "products/comum/telas.h"
#include "products/composto/formula.h"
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

// `qual`, `cmp` and `perdas` must be set before the form is shown, as they are used from here on.
// A new formula has no components to open, so its grid stays closed until the name is saved.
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
  // Taken before the call, because GravaNome puts the new formula's number in `cmp` and the test
  // would then fail.
  const bool novo = cmp == 0;
  if (std::string recusa = composto::GravaNome(cmp, nome); !recusa.empty()) {
    ShowMessage(recusa);
    // A formula deleted on another workstation is not named again: the editor closes.
    if (MudouEmOutraEstacao(recusa)) {
      // Detached first, so that the edit losing the focus while the form closes does not try to
      // save again.
      edtNom.OnExit = nullptr;
      SetModalResult(mrCancel);
      return;
    }
    edtNom.SetFocus();
    return;
  }
  if (!novo) return;
  // The same 100 that GravaNome stores for a formula without components; from here on the editor
  // works as for an existing one.
  perdas = 100;
  edtPrd.SetValue(perdas);
  qual = 2;
  AbreItens();
}

void TFPrdCmpCad::edtNomKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  edtNom.OnExit = nullptr;   // leaves without saving the name
  // Clears only the editor's copy of the number; a stored formula keeps its row and name.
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
      TModalResult r;
      {
        TInstancia<TFPrdCmpIte> ite(FPrdCmpIte);
        ite->cmp = cmp;
        r = ite->ShowModal();
      }
      // The dialog stored the component and the loss together; one that found the formula
      // deleted on another workstation closed, and so does the editor.
      if (r == mrAbort) return SetModalResult(mrCancel);
      AbreItens();
      MostraPerdas();
      return;
    }
    case VK_DELETE: {
      Key = 0;
      if (!cds.Active() || cds.IsEmpty()) return;
      const std::string recusa =
          composto::ExcluiComponente(cmp, static_cast<int>(cds.FieldByName("PreCod").AsInteger()));
      if (!recusa.empty()) {
        ShowMessage(recusa);
        // Other refusals fall through to the reread, so the grid and the loss go back to what is
        // stored.
        if (MudouEmOutraEstacao(recusa)) return SetModalResult(mrCancel);
      }
      AbreItens();
      MostraPerdas();
      return;
    }
    default:
      return;
  }
}

// Reads the loss back from the formula's row; when the query fails or the row is gone, the figure
// already shown stays. Components of 60 and 45 store 100 - 105 = -5, which is shown and triggers
// the warning.
void TFPrdCmpCad::MostraPerdas() {
  if (!DM->FazGeral("select PrePrd from cdcmp000 where PreCod=" + std::to_string(cmp), 'A') ||
      !udm::TemLinha(DM->qrGeral))
    return;
  perdas = udm::Flt(DM->qrGeral, "PrePrd");
  edtPrd.SetValue(perdas);
  // Shares above 100 % (a formula stored so before they were refused) leave a negative loss:
  // kept, as the operator may still be correcting them, but said.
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
      // Space needs a row to edit, while Insert also works on an empty list.
      if (!novo && !tem) return;
      {
        TInstancia<TFPrdCmpCad> cad(FPrdCmpCad);
        cad->qual = novo ? 1 : 2;
        cad->edtNom.SetText(texto("PreDsc"));
        cad->cmp = novo ? 0 : static_cast<int>(cds.FieldByName("PreCod").AsInteger());
        cad->perdas = novo ? 0 : cds.FieldByName("PrePrd").AsFloat();
        cad->ShowModal();
      }
      // Reread whatever way the editor closed, since Escape there does not undo names or
      // components already saved.
      Atualiza();
      return;
    }
    case VK_DELETE: {
      Key = 0;
      if (!tem) return;
      if (MessageDlg("Confirma Exclusão de " + texto("PreDsc") + "\r" + " do cadastro de Produtos compostos ?",
                     TMsgDlgType::mtConfirmation, mbOKCancel) == mrCancel)
        return;
      if (std::string recusa = composto::ExcluiFormula(static_cast<int>(cds.FieldByName("PreCod").AsInteger()));
          !recusa.empty())
        ShowMessage(recusa);
      // Also done after a refusal, so a formula deleted on another workstation leaves the list.
      Atualiza();
      return;
    }
    default:
      return;
  }
}
