/*
 * Lists the purchase entries of one supplier and passes the one under the cursor to the item
 * dialog. The caller has to set forn and ord before showing the form, since FormShow builds the
 * query from forn and dbgKeyDown hands ord on. Both handlers share cds: FormShow opens it, and
 * dbgKeyDown takes EntIde from its current row.
 */
#include "fiscal/emissao/unotent.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/menu/instancia.h"
#include "fiscal/emissao/comuns.h"
#include "fiscal/emissao/unotentite.h"
#include "platform/ui/formfile.h"
#include "unotent.form.h"

using namespace udm;

TFNotEnt* FNotEnt = nullptr;

TFNotEnt::TFNotEnt(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::unotent, formfiles::unotent_file);
  cds.Name = "cds";
  cds.Provider = &DM->qrBsc;
  ds.DataSet = &cds;
  OnShow = Method(this, &TFNotEnt::FormShow);
  dbg.OnKeyDown = Method(this, &TFNotEnt::dbgKeyDown);
  // Odd rows and selected cells return early and keep the drawing they already have; rows 2, 4, 6
  // and so on are drawn again over the corDbg brush.
  dbg.OnDrawColumnCell = [this](TObject*, const TRect& r, int c, TColumn* col, unsigned s) {
    if ((s & gdSelected) || !cds.Active() || cds.RecNo() % 2 != 0) return;
    dbg.Canvas.Brush.Color = DM->CliPel.corDbg;
    dbg.DefaultDrawColumnCell(r, c, col, s);
  };
}

void TFNotEnt::FormShow(TObject*) {
  // Condition, launch kind and entry kind are descriptions only: an entry without their rows
  // is listed all the same. An entry taken in from its XML without a launch kind (an import
  // of before the kind was written) is merchandise.
  cds.CommandText =
      "select c.EntIde,c.EntTipEnt,te.TipDsc  as TipEntMsk, c.EntFat,t.TipDsc, c.EntFor, c.EntVco,c.EntBas,c.EntIcm,"
      "c.EntTot, c.EntIpi,c.EntOut,c.EntDes, c.EntPed, c.EntNot,c.EntNotSer,c.EntNotDt, c.EntTip,c.EntDat,c.EntPrc, "
      "c.EntTipLnc,l.TipDsc as TipLncDsc, c.EntFil,fi.FilRed, c.EntUsu,u.UsuNom from cdent000 c left outer join "
      "tbtip006 t on (t.TipCod=c.EntFat) left outer join tbTip008 l on (l.TipCod=c.EntTipLnc) left outer join cdfil000 "
      "fi on (fi.FilCod=c.EntFil) left outer join cdusu000 u on (u.UsuCod=c.EntUsu) left outer join tbtip023 te on "
      "(te.TipCod=c.EntTipEnt) where c.EntFor=" + std::to_string(forn) + "   and c.EntPrc=" + QuotedStr("S") +
      "   and (c.EntTipLnc=" + QuotedStr("M") + " or (ifnull(c.EntTipLnc,'')='' and exists (select 1 from cdent00x x "
      "where x.EntFil=c.EntFil and x.EntIde=c.EntIde and length(x.EntXml)>0))) order by EntDat desc,c.EntIde desc";
  try {
    // Closed first, so that showing the form again runs the query with the new command text.
    cds.Close();
    cds.Open();
    FormataCampos(cds, {"EntDat", "EntNotDt"}, "dd-mm-yyyy");
    FormataCampos(cds, {"EntTot"}, "###,###,##0.00");
  } catch (const std::exception&) {
  }
  if (dbg.CanFocus()) dbg.SetFocus();
}

void TFNotEnt::dbgKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    SetModalResult(mrCancel);
  } else if (Key == VK_RETURN && cds.Active() && !cds.IsEmpty()) {
    Key = 0;
    TInstancia<TFNotEntIte> t(FNotEntIte);
    // Both keys must be in place before ShowModal, because the dialog's own FormShow loads its
    // items from them.
    t->Ide = Int(cds, "EntIde");
    t->ord = ord;
    t->ShowModal();
  }
}
