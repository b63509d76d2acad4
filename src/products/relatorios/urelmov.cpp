/*
 * Sums the sale lines of a period per product, for one branch or for all of them, and prints the
 * list. Nothing is read when the form opens: cmdFiltrarClick runs the statement from Sql into cds,
 * then cmbIdeClick lays the client filter from Filtro over the rows. Changing the break goes
 * through cmbQbrClick, which refills the name box and filters again without a new query.
 * cmdImprimirClick first has escolhas_ confirm that the list still matches the choices its heading
 * quotes.
 */
#include "products/relatorios/urelmov.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/forms/relatorio.h"
#include "core/forms/filiais.h"
#include "platform/db/filter.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "products/relatorios/comum.h"
#include "frelmov.form.h"

using namespace prd::rel;

TFRelMov* FRelMov = nullptr;

namespace {
// Grid columns by position.
enum { cGrp, cMar, cSbg, cPis, cNcm, cCba, cDsc, cSec };
}  // namespace

// Fornec has to exist before campoFor_, whose initializer dereferences it; the class declares them
// in that order, and members are built in declaration order.
TFRelMov::TFRelMov(TComponent* owner) : TcsEZForm(owner), Fornec(std::make_unique<TPessoa>()) {
  LoadFormFile(*this, formfiles::frelmov, formfiles::frelmov_file, {{"fdsMovVnd", cds}});
  cmbQbr.OnClick = Method(this, &TFRelMov::cmbQbrClick);
  cmbIde.OnClick = Method(this, &TFRelMov::cmbIdeClick);
  cmbSbg.OnClick = Method(this, &TFRelMov::cmbIdeClick);
  cmdFiltrar.OnClick = Method(this, &TFRelMov::cmdFiltrarClick);
  cmdImprimir.OnClick = Method(this, &TFRelMov::cmdImprimirClick);
  dbg.OnKeyDown = Method(this, &TFRelMov::dbgKeyDown);
  OnShow = Method(this, &TFRelMov::FormShow);
  OnKeyDown = Method(this, &TFRelMov::FormKeyDown);
  escolhas_.Acompanha({&edtIni, &edtFim, &cmbFil, &cmbOrd, &cmbQbr, &cmbIde, &cmbSbg});
}

void TFRelMov::FormShow(TObject*) {
  dbg.Columns[cGrp].Width = dbg.Columns[cMar].Width = 115;
  dbg.Columns[cDsc].Width = 250;
  edtIni.SetDate(Date());
  edtFim.SetDate(Date());
  cmbOrd.SetItemIndex(0);
  ListaFiliais(cmbFil);
  // "TODAS" plus a single branch makes two items, which leaves nothing to choose.
  cmbFil.SetEnabled(cmbFil.Items.Count() > 2);
  LimitaFilial(cmbFil);
  cmbQbr.SetItemIndex(0);
  cmbQbrClick(nullptr);
  ListaTodos(cmbSbg, DM->qrSbg, "GrpDsc");
  ListaCotacoes(cmbCot, "Não Selecionado");
  edtIni.SetFocus();
}

void TFRelMov::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  // The supplier field sees the key first, so Esc in its code empties the field instead of closing
  // the form.
  if (campoFor_.FormKeyDown(ActiveControl(), Key) || Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

// Item 0 breaks by group and subgroup, 1 by brand, and anything else by PIS/COFINS. The grid shows
// the columns of the chosen break and hides those of the others.
void TFRelMov::cmbQbrClick(TObject*) {
  const int q = cmbQbr.ItemIndex();
  dbg.Columns[cGrp].Visible = q == 0;
  dbg.Columns[cSbg].Visible = q == 0;
  dbg.Columns[cMar].Visible = q == 1;
  dbg.Columns[cPis].Visible = q == 2;
  cmbSbg.SetVisible(q == 0);
  if (q == 0) {
    ListaTodos(cmbIde, DM->qrGrp, "GrpDsc");
    // The subgroup goes back to its first item, so an earlier choice does not narrow the newly
    // listed groups.
    cmbSbg.SetItemIndex(0);
  } else if (q == 1) {
    ListaTodos(cmbIde, DM->qrMar, "MarDsc");
  } else {
    cmbIde.Clear();
    cmbIde.Items.Add("TODOS");
    if (DM->FazInterno("select TipDsc from tbtip015 order by TipCod", 'A')) {
      for (DM->qrInterno.First(); !DM->qrInterno.Eof(); DM->qrInterno.Next())
        cmbIde.Items.Add(udm::Txt(DM->qrInterno, "TipDsc"));
      DM->qrInterno.Close();
    }
    cmbIde.SetItemIndex(0);
  }
  // The filter in force may still name the previous break's field, so it is rebuilt here.
  cmbIdeClick(nullptr);
}

// The subgroup counts only with the group break, the one that shows its box. Item 0 of either box
// adds no condition.
std::string TFRelMov::Filtro() const {
  std::string f;
  const int q = cmbQbr.ItemIndex();
  if (cmbIde.ItemIndex() > 0)
    f = std::string(q == 0 ? "GrpDsc=" : q == 1 ? "MarDsc=" : "PrePisMsk=") + FilterLiteral(cmbIde.Text());
  if (q == 0 && cmbSbg.ItemIndex() > 0) f += (f.empty() ? "" : " and ") + ("SbgDsc=" + FilterLiteral(cmbSbg.Text()));
  return f;
}

void TFRelMov::cmbIdeClick(TObject*) {
  if (!cds.Active()) return;
  const std::string f = Filtro();
  // Filtering is switched off while the text changes, and stays off when there is no condition.
  cds.SetFiltered(false);
  cds.SetFilter(f);
  cds.SetFiltered(!f.empty());
  cds.First();
}

// The product code comes from the sale line and the joins are left joins, so an item sold and
// since removed from the register keeps its row, with empty register fields. Two lines of one
// product, 2 packs of 6 and 3 packs of 1, give a PreToQ of 15.
std::string TFRelMov::Sql() const {
  std::string s =
      "select v.CupInt as PreCod ,p.PreCba,p.PreDsc,p.PreFor, p.PreNcm, p.PrePISCod,pis.TipDsc as PrePisMsk, "
      "p.PreGrp,g.GrpDsc, p.PreSbg,s.GrpDsc as SbgDsc, p.PreMar,m.MarDsc, p.PreUnd,u.TipDsc as PreUndMsk, "
      "p.PreCst,p.PreVnd,p.PreVnP, p.PreImp,i.IcmDsc as PreImpMsk, p.PreOri, p.PreSec, p.PreLcr, p.PreRef, p.PreVal, "
      "sum(v.CupQtd*v.CupBai) as PreToQ, sum(v.CupTot) as PreToV, sum(v.CupCst*(v.CupQtd*v.CupBai)) as PreToC, "
      "sum(v.CupTot-(v.CupCst*(v.CupQtd*v.CupBai))) as PreToL from cdcup00d v "
      "left join cdpre000 p   on (p.PreCod=v.CupInt) left join tbtip015 pis on (pis.TipCod=p.prepiscod) "
      "left join cdgrp000 g   on (g.GrpCod=p.PreGrp) left join cdgrp001 s   on (s.GrpCod=p.PreSbg) "
      "left join cdmar000 m   on (m.MarCod=p.PreMar) left join tbtip003 u   on (u.TipCod=p.PreUnd) "
      "left join cdicm000 i   on (i.IcmCod=p.PreImp)";
  // Both dates are included in the period, and returned lines are left out.
  s += " where v.CupDat between " + udm::Data(edtIni.Date()) + " and " + udm::Data(edtFim.Date()) +
       " and v.CupDev=" + QuotedStr("N");
  // The sales of the branch chosen, or of every branch ("TODAS"), as the heading says.
  if (const int fil = FilialDoItem(cmbFil); fil != 0) s += "   and v.CupFil=" + std::to_string(fil);
  static const char* const ordens[] = {" Order By PreDsc", " Order By PreToQ DESC", " Order By PreToQ",
                                       " Order By PreToV DESC", " Order By PreToV"};
  // With nothing chosen the index is -1 and the list goes by name.
  const int o = cmbOrd.ItemIndex();
  return s + " group by v.CupInt" + ordens[o >= 0 && o < 5 ? o : 0];
}

void TFRelMov::cmdFiltrarClick(TObject*) {
  if (!edtIni.ValidDate() || !edtFim.ValidDate()) {
    ShowMessage("Período inválido !!!");
    edtIni.SetFocus();
    return;
  }
  cds.Close();
  // The old filter comes off before the new rows are read; cmbIdeClick then applies the one for
  // the present choices.
  cds.SetFiltered(false);
  cds.Provider = &DM->qrProdMovRel;
  cds.CommandText = Sql();
  cds.Open();
  cmbIdeClick(nullptr);
  escolhas_.Carregou();
}

void TFRelMov::cmdImprimirClick(TObject*) {
  if (!DM->UsuPode("RELMOVVND")) return;
  // The heading is made of the choices: a list filtered by others is filtered again first.
  if (!escolhas_.EmDia(cds, [this] { cmdFiltrarClick(nullptr); })) return;
  const TFilialDoRelatorio filial = FilialDoRelatorio(cmbFil);
  MostraRelatorio("MovVnd", &cds,
                  {{"dti", "De " + FormatDateTime("dd-mm-yyyy", edtIni.Date()) + " a " +
                               FormatDateTime("dd-mm-yyyy", edtFim.Date())},
                   {"dtf", cmbIde.Text()},
                   {"NomRel", "Relatório de Movimentação de Vendas"},
                   {"NomCli", filial.nomCli},
                   {"Filial", filial.filial},
                   {"NomUsu", DM->Usuario.nom},
                   {"Qbr", cmbQbr.Text()}});
}

// Space opens the register on the current product. The code is taken before the list closes, since
// the row is lost then and Locate needs it to return there. The reopening reuses the last
// CommandText, so dates or a branch changed since then wait for cmdFiltrarClick.
void TFRelMov::dbgKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_SPACE || !udm::TemLinha(cds)) return;
  Key = 0;
  const int cod = udm::Int(cds, "PreCod");
  const bool ok = AbreCadastro(2, cod, udm::Flt(cds, "PreVnd"));
  if (!ok) return;
  cds.Close();
  cds.Open();
  cds.Locate("PreCod", {Variant(int64_t(cod))});
}


