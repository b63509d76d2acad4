/*
 * Shows the profiles in a grid fed by the data module's query, hands creating or editing one to a
 * modal TfManPrf, then re-reads the list and returns to the profile handled.
 */
#include "core/perfil/uusuprf.h"

#include "core/dm/udm.h"
#include "core/menu/instancia.h"
#include "core/perfil/umanprf.h"
#include "platform/ui/formfile.h"
#include "uusuprf.form.h"

TFUsuPrf* FUsuPrf = nullptr;

TFUsuPrf::TFUsuPrf(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::uusuprf, formfiles::uusuprf_file, {{"cdsPrf", cdsPrf}});
  dbgPrf.OnKeyDown = Method(this, &TFUsuPrf::dbgPrfKeyDown);
  OnCreate = Method(this, &TFUsuPrf::FormCreate);
}

void TFUsuPrf::FormCreate(TObject*) {
  cdsPrf.Provider = &DM->qrUsuPrf;
  cdsPrf.Open();
}

void TFUsuPrf::dbgPrfKeyDown(TObject*, WORD& Key, TShiftState) {
  switch (Key) {
    case VK_ESCAPE:
      Close();
      break;
    case VK_INSERT:
      if (DM->UsuPode("PRFUSUINC")) AbrePerfil("I");
      break;
    case VK_SPACE:
      // Space needs a current row, since AbrePerfil("A") reads its fields; Insert works on an
      // empty list too.
      if (DM->UsuPode("PRFUSUALT") && cdsPrf.Active() && !cdsPrf.IsEmpty()) AbrePerfil("A");
      break;
    default:
      return;
  }
  // Handled keys are swallowed even when the right is missing; others return untouched.
  Key = 0;
}

void TFUsuPrf::AbrePerfil(const std::string& oque) {
  const bool novo = oque == "I";
  int cod = 0;
  {
    TInstancia<TfManPrf> prf(fManPrf);
    prf->oque = oque;
    prf->codPrf = novo ? 0 : int(cdsPrf.FieldByName("UsuCod").AsInteger());
    prf->edtNom.SetText(novo ? "" : cdsPrf.FieldByName("UsuNom").AsString());
    prf->edtDsc.SetText(novo ? "" : cdsPrf.FieldByName("UsuObs").AsString());
    prf->ckbMst.SetChecked(!novo && cdsPrf.FieldByName("UsuMst").AsString() == "S");
    prf->ShowModal();
    cod = prf->codPrf;
  }
  cdsPrf.Close();
  cdsPrf.Open();
  // A code still 0, as when an insert leaves codPrf unset, skips the search.
  if (cod) cdsPrf.Locate("UsuCod", {Variant(int64_t(cod))});
}
