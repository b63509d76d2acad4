/*
 * Finds a code in two steps: a section number in edtSec narrows tbtip900 to codes starting with
 * it, and text in edtBsc narrows that to matching descriptions. Enter or a double click in the
 * grid puts the code in NCM and closes with mrOk. Escape goes back from the grid to the text, then
 * to the section, and there cancels with NCM empty. The section lookup and the grid's dataset
 * share DM->qrGeral.
 */
#include "products/tabelas/ubscncm.h"

#include "core/dm/udm.h"
#include "core/funcs/libfuncs.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/formfile.h"
#include "fbscncm.form.h"

TFBscNCM* FBscNCM = nullptr;

TFBscNCM::TFBscNCM(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fbscncm, formfiles::fbscncm_file, {{"cds", cds}});
  cds.Provider = &DM->qrGeral;
  OnShow = Method(this, &TFBscNCM::FormShow);
  edtSec.OnChange = Method(this, &TFBscNCM::edtSecChange);
  edtSec.OnKeyDown = Method(this, &TFBscNCM::edtSecKeyDown);
  edtBsc.OnChange = Method(this, &TFBscNCM::edtBscChange);
  edtBsc.OnKeyDown = Method(this, &TFBscNCM::edtBscKeyDown);
  dbg.OnKeyDown = Method(this, &TFBscNCM::dbgKeyDown);
  dbg.OnDblClick = Method(this, &TFBscNCM::dbgDblClick);
}

// Padded to two digits, so 5 gives "05", which the first two characters of TipCod can equal.
std::string TFBscNCM::Secao() const { return FormatFloat("00", edtSec.Value()); }

void TFBscNCM::FormShow(TObject*) {
  NCM.clear();
  dbg.Columns[0].Width = 67;
  dbg.Columns[1].Width = 461;
  edtSecChange(nullptr);
  edtSec.SetFocus();
}

void TFBscNCM::edtSecChange(TObject*) {
  memDsc.Clear();
  // A failed query or an unknown section leaves the memo cleared, never showing the previous
  // section's description.
  if (DM->FazGeral("select TipCod,TipDsc from tbtip901 where TipCod=" + QuotedStr(Secao()), 'A') &&
      !DM->qrGeral.IsEmpty())
    memDsc.SetText(Trim(DM->qrGeral.FieldByName("TipDsc").AsString()));
}

void TFBscNCM::edtSecKeyDown(TObject*, WORD& Key, TShiftState) {
  double s = edtSec.Value();
  if (Key == VK_UP) {
    Key = 0;
    if (s > 1) edtSec.SetValue(s - 1);
  } else if (Key == VK_DOWN) {
    Key = 0;
    if (s < 99) edtSec.SetValue(s + 1);
  } else if (Key == VK_ESCAPE) {
    Key = 0;
    NCM.clear();
    SetModalResult(mrCancel);
  }
}

void TFBscNCM::Busca(const std::string& condicao) {
  cds.Close();
  // condicao is appended as it stands, so it must bring its own leading space, "and" and quoted
  // values.
  cds.CommandText = "select TipCod,TipDsc from tbtip900 where substr(TipCod,1,2)=" + QuotedStr(Secao()) + condicao +
                    " order by TipDsc";
  // A failed search leaves cds closed, which is why its readers test Active before IsEmpty.
  try {
    cds.Open();
  } catch (const std::exception&) {
  }
}

void TFBscNCM::edtBscChange(TObject*) {
  std::string t = edtBsc.Text();
  // Typing searches from the third character and matches the start of the description; Enter
  // matches the text anywhere, or lists the whole section when it is empty.
  if (Length(t) > 2) Busca("   and TipDsc like" + QuotedStr(LikeText(t) + "%"));
}

void TFBscNCM::edtBscKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_RETURN) {
    Key = 0;
    std::string t = edtBsc.Text();
    Busca(t.empty() ? "" : "   and TipDsc like " + QuotedStr("%" + LikeText(t) + "%"));
    if (cds.Active() && !cds.IsEmpty()) dbg.SetFocus();
  } else if (Key == VK_ESCAPE) {
    Key = 0;
    edtSec.SetFocus();
  }
}

void TFBscNCM::dbgKeyDown(TObject* Sender, WORD& Key, TShiftState) {
  if (Key == VK_RETURN) {
    Key = 0;
    dbgDblClick(Sender);
  } else if (Key == VK_ESCAPE) {
    Key = 0;
    edtBsc.SetFocus();
  }
}

void TFBscNCM::dbgDblClick(TObject*) {
  if (!cds.Active() || cds.IsEmpty()) return;
  NCM = Trim(cds.FieldByName("TipCod").AsString());
  ex.clear();
  SetModalResult(mrOk);
}
