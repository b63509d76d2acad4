// The entries movement screen.
#include "purchases/relatorios/urelmovent.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "finance/comum/filiais.h"
#include "platform/db/filter.h"
#include "platform/os/os.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "urelmovent.form.h"

using namespace udm;

// Sums processed entry items per product and narrows the result on screen. Choosing a branch runs
// the query again, while the break and the group or brand only change visible columns and the
// filter on `cds`. The handlers call one another: a new break refills the choices and resets the
// filter, and a new query applies the current choice again.
TFRelMovEnt* FRelMovEnt = nullptr;

TFRelMovEnt::TFRelMovEnt(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::urelmovent, formfiles::urelmovent_file, {{"cds", cds}});
  cmbFil.OnChange = Method(this, &TFRelMovEnt::cmbFilClick);
  cmbQbr.OnChange = Method(this, &TFRelMovEnt::cmbQbrClick);
  cmbIde.OnChange = Method(this, &TFRelMovEnt::cmbIdeClick);
  Button1.OnClick = Method(this, &TFRelMovEnt::Button1Click);
  OnShow = Method(this, &TFRelMovEnt::FormShow);
  OnKeyDown = Method(this, &TFRelMovEnt::FormKeyDown);
}

void TFRelMovEnt::FormShow(TObject*) {
  edtIni.SetDate(Date());
  edtFim.SetDate(Date());
  // The branches come from the branch register, each item carrying its code.
  ListaFiliais(*DM, cmbFil, "");
  // The list's first item is dropped before the station's branch is looked up, or the index found
  // would be one too high.
  cmbFil.Items.Delete(0);
  // A branch that is not found falls back to the first item.
  cmbFil.SetItemIndex(std::max(0, ItemDaFilial(cmbFil, DM->mLoja)));
  LimitaFilial(cmbFil);
  cmbFilClick(nullptr);
  cmbQbr.SetItemIndex(0);
  cmbQbrClick(nullptr);
}

void TFRelMovEnt::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

void TFRelMovEnt::cmbFilClick(TObject*) {
  cds.Close();
  // With nothing selected, the station's own branch is used.
  const int fil = cmbFil.ItemIndex() >= 0 ? FilialDoItem(cmbFil) : DM->mLoja;
  cds.Provider = &DM->qrMovEntDet;
  // Quantity is multiplied by packing, so 3 packs of 12 count as 36. The joins are inner: a
  // product without its group, subgroup or brand row does not appear.
  cds.CommandText =
      "select p.PreCod,p.PreCba,p.PreDsc,p.PreGrp,p.PreUnd,p.PreSbg,p.PreMar,g.GrpDsc,s.GrpDsc as SbgDsc,m.MarDsc,"
      "'' as PreSec,sum(n.EntQtd*n.EntEmb) as EntToQ,sum(n.EntTot) as EntToV "
      "from cdent000 e,cdent00d as n,cdpre000 p,cdgrp000 g,cdgrp001 s,cdmar000 m "
      "where e.EntDat between " + Data(edtIni.ValidDate() ? edtIni.Date() : Date()) + " and " +
      Data(edtFim.ValidDate() ? edtFim.Date() : Date()) + " and e.EntFil=" + std::to_string(fil) +
      " and n.EntIde=e.EntIde and n.EntPrc='S' and p.PreCod=n.EntCod and g.GrpCod=p.PreGrp and s.GrpCod=p.PreSbg"
      " and m.MarCod=p.PreMar group by p.PreCod order By p.PreDsc";
  cds.Open();
  // A group or brand already chosen stays in force over the new rows.
  if (cmbIde.ItemIndex() > 0) cmbIdeClick(nullptr);
}

void TFRelMovEnt::cmbQbrClick(TObject*) {
  const bool marca = cmbQbr.ItemIndex() == 1;
  for (int i = 0; i < dbg.Columns.Count(); ++i) {
    TColumn& c = dbg.Columns[i];
    // Columns are found by field name, so their order in the grid does not matter.
    if (c.FieldName == "GrpDsc") c.Visible = !marca;
    if (c.FieldName == "MarDsc") c.Visible = marca;
  }
  cmbIde.Clear();
  // Must stay at index 0, which cmbIdeClick takes as no filter. If the query below fails, it is
  // the only choice.
  cmbIde.Items.Add("TODOS");
  const std::string sql = marca ? "select MarDsc as d from cdmar000 order by MarDsc"
                                : "select GrpDsc as d from cdgrp000 order by GrpDsc";
  if (DM->FazInterno(sql, 'A'))
    for (DM->qrInterno.First(); !DM->qrInterno.Eof(); DM->qrInterno.Next()) cmbIde.Items.Add(Txt(DM->qrInterno, "d"));
  cmbIde.SetItemIndex(0);
  // Called by hand to remove a filter left from the other break.
  cmbIdeClick(nullptr);
}

void TFRelMovEnt::cmbIdeClick(TObject*) {
  cds.SetFiltered(false);
  cds.SetFilter("");
  if (cmbIde.ItemIndex() > 0) {
    // The filter compares descriptions, as the items carry no code; two groups with the same
    // description are shown together.
    cds.SetFilter(std::string(cmbQbr.ItemIndex() == 1 ? "MarDsc=" : "GrpDsc=") + FilterLiteral(cmbIde.Text()));
    cds.SetFiltered(true);
  }
  if (cds.Active()) cds.First();
}

void TFRelMovEnt::Button1Click(TObject*) {
  if (DM->UsuPode("RELPRO") && !FileExists("PelPrd.dat")) ShowMessage("Relatório não disponível !!!");
}
