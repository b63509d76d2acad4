#include "products/relatorios/urelabc.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/dm/uobj.h"
#include "core/forms/relatorio.h"
#include "core/funcs/urecurso.h"
#include "platform/db/filter.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "products/comum/telas.h"
#include "products/relatorios/comum.h"

using namespace prd;
using namespace prd::rel;

TFRelABC* FRelABC = nullptr;

namespace {
const char* const kOrdens[][2] = {
    {"Alfabética", " Order By PreDsc"},           {"Maior Rotatividade", " Order By PreToQ DESC"},
    {"Menor Rotatividade", " Order By PreToQ"},   {"Maior Captação", " Order By PreToV DESC"},
    {"Menor Captação", " Order By PreToV"},       {"Maior Lucratividade", " Order By PreToL DESC"},
    {"Menor Lucratividade", " Order By PreToL"},
};
}  // namespace

TFRelABC::TFRelABC(TComponent* owner) : TcsEZForm(owner) {
  Name = "FRelABC";
  Caption = "Movimentação de Vendas - ABC";
  Position = poScreenCenter;
  Width = 1000;
  Height = 500;
  KeyPreview = true;

  Poe(panTop, this, 0, 0, 1000, 100);
  panTop.Align = alTop;
  Campo(labIni, "Período", edtIni, &panTop, 8, 4, 95);
  Campo(labFim, "a", edtFim, &panTop, 108, 4, 95);
  Campo(labOrd, "Ordem", cmbOrd, &panTop, 212, 4, 150);
  Campo(labLim, "Limite", edtLim, &panTop, 370, 4, 60);
  Campo(labFil, "Filial", cmbFil, &panTop, 438, 4, 150);
  Campo(labQbr, "Quebra", cmbQbr, &panTop, 8, 50, 100);
  Campo(labIde, "Identificador", cmbIde, &panTop, 116, 50, 200);
  Campo(labSbg, "Subgrupo", cmbSbg, &panTop, 324, 50, 180);
  edtLim.SetDecimals(0);
  edtLim.SetShowSeparator(false);
  for (TComboBox* c : {&cmbOrd, &cmbFil, &cmbQbr, &cmbIde, &cmbSbg}) c->Style = csDropDownList;
  for (const auto& o : kOrdens) cmbOrd.Items.Add(o[0]);
  cmbQbr.Items.Add("Grupo");
  cmbQbr.Items.Add("Marca");
  cmbFil.OnClick = Method(this, &TFRelABC::Consulta);
  cmbOrd.OnClick = Method(this, &TFRelABC::Consulta);
  edtFim.OnExit = Method(this, &TFRelABC::Consulta);
  edtLim.OnExit = Method(this, &TFRelABC::Consulta);
  cmbQbr.OnClick = Method(this, &TFRelABC::cmbQbrClick);
  cmbIde.OnClick = Method(this, &TFRelABC::Filtra);
  cmbSbg.OnClick = Method(this, &TFRelABC::Filtra);

  Poe(btnImp, &panTop, 600, 20, 100, 26);
  btnImp.Caption = "Imprimir";
  btnImp.TabStop = true;
  btnImp.OnClick = Method(this, &TFRelABC::btnImpClick);
  Poe(imgCot, &panTop, 720, 14, 32, 32);
  imgCot.Hint = "Ativer Cotação";
  imgCot.ShowHint = true;
  imgCot.Proportional = true;
  CarregaImagem("ENGRENAGEM", imgCot.Picture);
  imgCot.OnClick = Method(this, &TFRelABC::imgCotClick);
  Poe(labCot, &panTop, 760, 22, 150, 16);
  labCot.Caption = "ATIVA COTAÇÃO";
  Poe(grbCot, this, 0, 500, 1000, 43);
  grbCot.Align = alBottom;
  grbCot.Caption = "Cotação Direcionada";
  grbCot.SetVisible(false);
  Poe(cmbCot, &grbCot, 8, 16, 400);
  cmbCot.Style = csDropDownList;

  Poe(dbg, this, 0, 100, 1000, 360);
  dbg.Align = alClient;
  Grade(dbg, ds, cdsAbc,
        {{"GrpDsc", "Grupo", 91}, {"MarDsc", "Marca", 91}, {"PreDsc", "Descrição", 230}, {"PreVnd", "Venda", 60, true},
         {"PreToQ", "Total  QTD", 80, true}, {"PreUnd", "UND", 36}, {"PreEst", "Estoque", 70, true},
         {"PreToC", "CUSTO R$", 80, true}, {"PreToV", "TOTAL R$", 80, true}, {"PreToL", "Lucro R$", 80, true},
         {"PrePrc", "Lucro %", 70, true}});
  dbg.Columns[1].Visible = false;
  memDbgCot.Caption = "Incluir na Cotação";
  memDbgCot.OnClick = Method(this, &TFRelABC::memDbgCotClick);
  menDbg.Items.Add(&memDbgCot);
  menDbg.OnPopup = Method(this, &TFRelABC::menDbgPopup);
  dbg.PopupMenu = &menDbg;
  cdsAbc.Name = "cdsAbc";
  cdsAbc.AfterOpen = [](TDataSet& d) {
    Formata(d, {{"PreVnd", "###,###,##0.00"}, {"PreToQ", "###,###,##0.000"}, {"PreEst", "###,##0.000"},
                {"PreToC", "###,###,##0.00"}, {"PreToV", "###,###,##0.00"}, {"PreToL", "###,###,##0.00"},
                {"PrePrc", "###,##0.000"}});
  };
  OnShow = Method(this, &TFRelABC::FormShow);
  OnKeyDown = Method(this, &TFRelABC::FormKeyDown);
}

void TFRelABC::FormShow(TObject*) {
  edtIni.SetDate(Date());
  edtFim.SetDate(Date());
  cmbOrd.SetItemIndex(0);
  cmbFil.SetItemIndex(std::max(0, ListaFiliais(cmbFil, DM->mLoja)));
  if (!DM->UsuPode("TRCFIL")) cmbFil.SetEnabled(false);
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
  const std::string fil = std::to_string(FilialEscolhida(cmbFil));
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
  const int o = cmbOrd.ItemIndex();
  s += kOrdens[o >= 0 && o < 7 ? o : 0][1];
  if (const int lim = static_cast<int>(edtLim.Value()); lim > 0) s += " limit " + std::to_string(lim);
  return s;
}

void TFRelABC::Consulta(TObject*) {
  if (!edtIni.ValidDate() || !edtFim.ValidDate()) return;
  cdsAbc.Close();
  cdsAbc.Provider = &DM->qrProdRelABC;
  cdsAbc.CommandText = Sql();
  cdsAbc.Open();
  Filtra(nullptr);
}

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

void TFRelABC::memDbgCotClick(TObject*) {
  const int cot = ChaveEscolhida(cmbCot);
  if (cot == 0 || !udm::TemLinha(cdsAbc) || !AbreLinhaCotacao) return;
  AbreLinhaCotacao(cot, udm::Int(cdsAbc, "PreCod"));
}

void TFRelABC::btnImpClick(TObject*) {
  if (!DM->UsuPode("RELABC")) return;
  if (!cdsAbc.Active()) Consulta(nullptr);
  std::string filtro = cmbIde.ItemIndex() > 0 ? cmbQbr.Text() + " : " + cmbIde.Text() : "";
  if (cmbQbr.ItemIndex() == 0 && cmbSbg.ItemIndex() > 0)
    filtro += (filtro.empty() ? "" : " - ") + ("Subgrupo : " + cmbSbg.Text());
  MostraRelatorio("PelPrd", &cdsAbc,
                  {{"NomRel", "Movimentação de Vendas - ABC"},
                   {"NomCli", DM->CliPel.nomFan},
                   {"NomUsu", DM->Usuario.nom},
                   {"dti", "De " + FormatDateTime("dd/mm/yyyy", edtIni.Date()) + " a " +
                               FormatDateTime("dd/mm/yyyy", edtFim.Date()) + " - Filial : " + cmbFil.Text()},
                   {"dtf", "Ordem : " + cmbOrd.Text()},
                   {"Filtro", filtro}});
}
