/*
 * Sums the sale lines of one branch and period per product, shows them in a grid and prints them.
 * Consulta builds the statement with Sql, reads it into cdsAbc and hands over to Filtra, which
 * narrows the rows already read without going back to the database. Picking a branch or an order,
 * or leaving the end date or the limit, runs Consulta; the break, name and subgroup boxes end in
 * Filtra. escolhas_ keeps the choices of the last read, and btnImpClick consults it so that the
 * printed heading matches the rows.
 */
#include "products/relatorios/urelabc.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/dm/uobj.h"
#include "core/forms/relatorio.h"
#include "core/forms/filiais.h"
#include "platform/db/filter.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "products/comum/telas.h"
#include "products/relatorios/comum.h"
#include "frelabc.form.h"

using namespace prd;
using namespace prd::rel;

TFRelABC* FRelABC = nullptr;

namespace {
// The statement's order for each item of the order box.
const char* const kOrdens[] = {" Order By PreDsc",      " Order By PreToQ DESC", " Order By PreToQ",
                               " Order By PreToV DESC", " Order By PreToV",      " Order By PreToL DESC",
                               " Order By PreToL"};
}  // namespace

TFRelABC::TFRelABC(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::frelabc, formfiles::frelabc_file, {{"cdsAbc", cdsAbc}});
  cmbFil.OnClick = Method(this, &TFRelABC::Consulta);
  cmbOrd.OnClick = Method(this, &TFRelABC::Consulta);
  edtFim.OnExit = Method(this, &TFRelABC::Consulta);
  edtLim.OnExit = Method(this, &TFRelABC::Consulta);
  cmbQbr.OnClick = Method(this, &TFRelABC::cmbQbrClick);
  cmbIde.OnClick = Method(this, &TFRelABC::Filtra);
  cmbSbg.OnClick = Method(this, &TFRelABC::Filtra);
  btnImp.OnClick = Method(this, &TFRelABC::btnImpClick);
  imgCot.OnClick = Method(this, &TFRelABC::imgCotClick);
  memDbgCot.OnClick = Method(this, &TFRelABC::memDbgCotClick);
  menDbg.OnPopup = Method(this, &TFRelABC::menDbgPopup);
  OnShow = Method(this, &TFRelABC::FormShow);
  OnKeyDown = Method(this, &TFRelABC::FormKeyDown);
  // edtIni is watched although leaving it runs no query: a new initial date is picked up by the
  // next Consulta, or by btnImpClick through EmDia.
  escolhas_.Acompanha({&edtIni, &edtFim, &cmbOrd, &edtLim, &cmbFil, &cmbQbr, &cmbIde, &cmbSbg});
}

// The dates, order and branch are set before Consulta because Sql reads them. The subgroup list is
// filled before cmbQbrClick, whose Filtra looks at its selection.
void TFRelABC::FormShow(TObject*) {
  edtIni.SetDate(Date());
  edtFim.SetDate(Date());
  cmbOrd.SetItemIndex(0);
  cmbFil.SetItemIndex(std::max(0, ListaFiliais(cmbFil, DM->mLoja)));
  LimitaFilial(cmbFil);
  Consulta(nullptr);
  cmbQbr.SetItemIndex(0);
  ListaTodos(cmbSbg, DM->qrSbg, "GrpDsc");
  cmbQbrClick(nullptr);
  ListaCotacoes(cmbCot, "Não Selecionado");
}

void TFRelABC::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

std::string TFRelABC::Sql() const {
  // The cost of a line is its unit cost times the units sold (packs opened), as in the sales
  // movement; returned lines are left out; products lacking a group, subgroup, brand, unit or
  // stock row in the branch stay in the list.
  const std::string fil = std::to_string(FilialDoItem(cmbFil));
  // Worked line: 2 packs of 6 at a unit cost of 1.50 cost 1.50*(2*6) = 18.00; sold for 24.00 they
  // give a profit of 6.00 and a PrePrc of 33.33. Where the summed cost is zero, nullif makes the
  // percentage null instead of dividing by zero.
  const std::string cst = "v.CupCst*(v.CupQtd*v.CupBai)";
  std::string s =
      "select p.PreCod,p.PreCba,p.PreDsc, p.PreGrp,g.GrpDsc, p.PreSbg,s.GrpDsc as SbgDsc, p.PreMar,m.MarDsc, "
      "p.PreUnd, p.PreCst,p.PreVnd,p.PreVnP, p.PreImp, p.PreOri,u.TipTip as PreTip,p.PreSec, "
      "p.PreLcr,p.PreRef,p.PreVal,sum(v.CupTot-" + cst + ") as PreToL, sum(" + cst + ") as PreToC,"
      "sum(v.CupQtd*v.CupBai) as PreToQ,sum(v.CupTot) as PreToV, "
      "(sum(v.CupTot)-sum(" + cst + "))/nullif(sum(" + cst + "),0)*100 as PrePrc, "
      "e.PreQtd as PreEst,e.PreUltVnd,e.PreUltCmp "
      "from cdcup00d v join cdpre000 p on (p.PreCod=v.CupInt) "
      "left join cdgrp000 g on (g.GrpCod=p.PreGrp) left join cdgrp001 s on (s.GrpCod=p.PreSbg) "
      "left join cdmar000 m on (m.MarCod=p.PreMar) left join cdpre00e e on (e.PreCod=p.PreCod and e.PreFil=" + fil +
      ") left join tbtip003 u on (u.TipCod=p.PreUnd) "
      "where v.CupDat between " + udm::Data(edtIni.Date()) + " and " + udm::Data(edtFim.Date()) +
      " and v.CupFil=" + fil + " and v.CupDev=" + QuotedStr("N") + " group by p.PreCod";
  // ItemIndex is -1 with nothing chosen; that falls back to the order by name.
  const int o = cmbOrd.ItemIndex();
  s += kOrdens[o >= 0 && o < 7 ? o : 0];
  // The limit cuts before Filtra runs. With 50 and the order PreToQ DESC, choosing a group shows
  // those of its products that are among the 50 best sellers, not the group's own first 50. Zero
  // or less leaves the list uncut.
  if (const int lim = static_cast<int>(edtLim.Value()); lim > 0) s += " limit " + std::to_string(lim);
  return s;
}

// An invalid date leaves the previous list as it was.
void TFRelABC::Consulta(TObject*) {
  if (!edtIni.ValidDate() || !edtFim.ValidDate()) return;
  cdsAbc.Close();
  cdsAbc.Provider = &DM->qrProdRelABC;
  cdsAbc.CommandText = Sql();
  cdsAbc.Open();
  Filtra(nullptr);
  escolhas_.Carregou();
}

// The subgroup box is hidden for brands but keeps its selection, which counts again when the break
// returns to groups. The closing Filtra drops the condition built on the other break's field.
void TFRelABC::cmbQbrClick(TObject*) {
  const bool marca = cmbQbr.ItemIndex() == 1;
  dbg.Columns[0].Visible = !marca;
  dbg.Columns[1].Visible = marca;
  if (!marca) dbg.Columns[0].Width = 91;
  ListaTodos(cmbIde, marca ? DM->qrMar : DM->qrGrp, marca ? "MarDsc" : "GrpDsc");
  cmbSbg.SetVisible(!marca);
  labSbg.SetVisible(!marca);
  Filtra(nullptr);
}

std::string TFRelABC::Filtro() const {
  std::string f;
  const bool marca = cmbQbr.ItemIndex() == 1;
  if (cmbIde.ItemIndex() > 0) f = std::string(marca ? "MarDsc=" : "GrpDsc=") + FilterLiteral(cmbIde.Text());
  if (!marca && cmbSbg.ItemIndex() > 0) f += (f.empty() ? "" : " and ") + ("SbgDsc=" + FilterLiteral(cmbSbg.Text()));
  return f;
}

void TFRelABC::Filtra(TObject*) {
  if (!cdsAbc.Active()) return;
  const std::string f = Filtro();
  cdsAbc.SetFiltered(false);
  cdsAbc.SetFilter(f);
  cdsAbc.SetFiltered(!f.empty());
  cdsAbc.First();
}

void TFRelABC::imgCotClick(TObject*) { AlternaCotacao(*this, grbCot, labCot, cmbCot, "Não Selecionado"); }

// Without a quotation chosen there is nothing to add to.
void TFRelABC::menDbgPopup(TObject*) { memDbgCot.Enabled = cmbCot.ItemIndex() > 0 && udm::TemLinha(cdsAbc); }

// The first item of cmbCot carries key 0, meaning no quotation. AbreLinhaCotacao is tested too,
// because calling an empty std::function throws.
void TFRelABC::memDbgCotClick(TObject*) {
  const int cot = ChaveEscolhida(cmbCot);
  if (cot == 0 || !udm::TemLinha(cdsAbc) || !AbreLinhaCotacao) return;
  AbreLinhaCotacao(cot, udm::Int(cdsAbc, "PreCod"));
}

void TFRelABC::btnImpClick(TObject*) {
  if (!DM->UsuPode("RELABC")) return;
  // The heading is made of the choices: a list read for others (the initial date changed, a
  // date typed and not yet left) is read again first.
  if (!escolhas_.EmDia(cdsAbc, [this] { Consulta(nullptr); })) return;
  // With a group and a subgroup chosen this reads "Grupo : X - Subgrupo : Y"; with a subgroup
  // alone, "Subgrupo : Y".
  std::string filtro = cmbIde.ItemIndex() > 0 ? cmbQbr.Text() + " : " + cmbIde.Text() : "";
  if (cmbQbr.ItemIndex() == 0 && cmbSbg.ItemIndex() > 0)
    filtro += (filtro.empty() ? "" : " - ") + ("Subgrupo : " + cmbSbg.Text());
  MostraRelatorio("PelPrd", &cdsAbc,
                  {{"NomRel", "Movimentação de Vendas - ABC"},
                   {"NomCli", NomeDasFiliais(FilialDoItem(cmbFil))},
                   {"NomUsu", DM->Usuario.nom},
                   {"dti", "De " + FormatDateTime("dd/mm/yyyy", edtIni.Date()) + " a " +
                               FormatDateTime("dd/mm/yyyy", edtFim.Date()) + " - Filial : " + cmbFil.Text()},
                   {"dtf", "Ordem : " + cmbOrd.Text()},
                   {"Filtro", filtro}});
}
