/*
 * Lists the users in a grid and opens the record or the password window from its keys. The rows
 * come from DM->qrUsu through `cdsUsu`, so DM must exist before the form is created. After either
 * window closes, cancelled or not, the list is read again and the cursor put back on the same
 * code.
 */
#include "core/login/uusuman.h"

#include "core/dm/udm.h"
#include "core/login/uusucad.h"
#include "core/login/uususen.h"
#include "core/main/umain.h"
#include "core/menu/instancia.h"
#include "platform/ui/formfile.h"
#include "uusuman.form.h"

TfUsuMan* fUsuMan = nullptr;

TfUsuMan::TfUsuMan(TComponent* owner) : TForm(owner) {
  // `cdsUsu` is built without owner or name, so it is handed over under the name the form file
  // uses.
  LoadFormFile(*this, formfiles::uusuman, formfiles::uusuman_file, {{"cdsUsu", cdsUsu}});
  dbgUsu.OnKeyDown = Method(this, &TfUsuMan::dbgUsuKeyDown);
  dbgUsu.OnDrawColumnCell = Method(this, &TfUsuMan::dbgUsuDrawColumnCell);
  OnCreate = Method(this, &TfUsuMan::FormCreate);
}

void TfUsuMan::FormCreate(TObject*) {
  cdsUsu.Provider = &DM->qrUsu;
  cdsUsu.Open();
}

std::string TfUsuMan::Atual(const char* campo) {
  if (!cdsUsu.Active() || cdsUsu.IsEmpty()) return "";
  return cdsUsu.FieldByName(campo).AsString();
}

void TfUsuMan::dbgUsuKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  switch (Key) {
    case VK_ESCAPE:
      Close();
      break;
    case VK_INSERT:
      AbreCad("I");
      break;
    case VK_SPACE:
      // On an empty list Atual gives "", so Space opens nothing.
      if (!Atual("UsuNom").empty()) AbreCad("A");
      break;
    case VK_F9:
      // An empty UsuSen means that no password is set yet, hence "I".
      AbreSen(Atual("UsuSen").empty() ? "I" : "A");
      break;
    default:
      return;
  }
  // Zeroing the key keeps the grid from acting on it as well; other keys have returned above and
  // reach the grid.
  Key = 0;
}

void TfUsuMan::dbgUsuDrawColumnCell(TObject*, const TRect& Rect, int DataCol, TColumn*, unsigned) {
  if (DataCol != 2 || !FMain || cdsUsu.IsEmpty()) return;
  if (cdsUsu.FieldByName("UsuNiv").AsInteger() == 99)
    FMain->imlMain.Draw(dbgUsu.Canvas, Rect.Left + 4, Rect.Top + 3, imlNivel99);
}

void TfUsuMan::AbreCad(const std::string& oque) {
  TInstancia<TfUsuCad> cad(fUsuCad);
  cad->oque = oque;
  if (oque == "A") {
    // Filled before ShowModal, since the window's FormShow keeps the boxes for "A" and clears them
    // for "I".
    cad->edtUsuCod.SetText(Atual("UsuCod"));
    cad->edtUsuNom.SetText(Atual("UsuNom"));
    cad->edtUsuNiv.SetText(Atual("UsuNiv"));
  }
  cad->ShowModal();
  Rele();
}

void TfUsuMan::AbreSen(const std::string& oque) {
  TInstancia<TfUsuSen> sen(fUsuSen);
  sen->oque = oque;
  sen->ShowModal();
  Rele();
}

void TfUsuMan::Rele() {
  // Read before Close, because Atual gives "" on a closed set. After an insert too the cursor
  // returns to the former row, not to the new user.
  std::string cod = Atual("UsuCod");
  cdsUsu.Close();
  cdsUsu.Open();
  if (!cod.empty()) cdsUsu.Locate("UsuCod", {Variant(cod)});
}
