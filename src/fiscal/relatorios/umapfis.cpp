/*
 * Shows, prints and mails the sales map of a period, by coupon or by day and terminal. The filter
 * controls become a TFiltro, from which the Sql methods build their statements; AbreMapa opens one
 * and adds up its totals. cmdFltClick keeps that result in cds, resumo_ and filtro_, which
 * printing and mailing use later. A change of filter therefore disables the output buttons until
 * the map is opened again. The same form serves the general map (tipMov "G") and the fiscal one,
 * and only "F" can be mailed.
 */
#include "fiscal/relatorios/umapfis.h"

#include <algorithm>
#include <map>
#include <memory>

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/dm/uobj.h"
#include "core/main/umain.h"
#include "finance/caixa/demonstrativo.h"
#include "finance/comum/filiais.h"
#include "core/forms/relatorio.h"
#include "finance/comum/telas.h"
#include "fiscal/relatorios/pacote.h"
#include "platform/os/os.h"
#include "platform/report/report.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "umapfis.form.h"

TFMapFis* FMapFis = nullptr;

namespace {

std::string Dia(TDateTime d, const char* f) { return FormatDateTime(f, d); }
std::string DataSql(TDateTime d) { return QuotedStr(Dia(d, "yyyy-mm-dd")); }

// Opens the where clause, with both days included; Filtros only adds " and ..." terms, so it has
// to come after this one.
std::string Periodo(const TFMapFis::TFiltro& f) {
  return " where c.CupDat>=" + DataSql(f.ini) + " and c.CupDat<=" + DataSql(f.fim);
}
// BRANCH-FILTER and FISCAL-FILTER of the map's statements.
std::string Filtros(const TFMapFis::TFiltro& f) {
  std::string s;
  // A terminal counts only together with its branch: with fil 0, pdv is ignored.
  if (f.fil > 0) {
    s += " and c.CupFil=" + std::to_string(f.fil);
    if (f.pdv > 0) s += " and c.CupPdv=" + std::to_string(f.pdv);
  }
  if (f.fiscal) s += " and c.CupCup<>0";
  return s;
}

// Items are split by CupSit into three classes that add up to the map's total: items of 10 (FF), 5
// (II) and 20 (another code) give CupSub 10, CupIse 5, CupTrb 20 and CupTot 35. For a coupon
// without items the left join gives nulls: the three classes come out 0 and CupTot null.
const char* const kClasses =
    "sum(if(d.CupSit='FF',d.CupTot,0)) as CupSub,sum(if(d.CupSit='II',d.CupTot,0)) as CupIse,"
    "sum(if(d.CupSit<>'II' and d.CupSit<>'FF',d.CupTot,0)) as CupTrb,sum(d.CupTot) as CupTot";
// The CupDev='N' test belongs to the join, not to the where clause: a coupon whose items are all
// returned keeps its row instead of vanishing from the map.
const char* const kItens =
    " left join cdcup00d d on ( d.CupPdv=c.CupPdv and d.CupDHA=c.CupDHA and d.CupTrn=c.CupTrn and d.CupDev='N')";
// The coupon's branch and the line that heads its rows in the printed reports.
std::string ColunasFilial() { return ",c.CupFil," + SqlCabecalhoFilial("fil", "c.CupFil") + " as FilCab"; }
// A left join, so coupons of a branch missing from cdfil000 stay in the map, headed by the branch
// code.
const char* const kFilial = " left join cdfil000 fil on (fil.FilCod=c.CupFil)";


}  // namespace

TFMapFis::TFMapFis(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::umapfis, formfiles::umapfis_file, {{"cdsMap", cds}});
  dbg.OnDrawColumnCell = [this](TObject*, const TRect&, int, TColumn*, unsigned) {
    dbg.Canvas.Font.Color = cds.FindField("CupDev") && udm::Txt(cds, "CupDev") == "S" ? clRed : clBlack;
  };
  cmbFil.OnClick = Method(this, &TFMapFis::cmbFilClick);
  cmbFil.OnSelect = Method(this, &TFMapFis::cmbFilClick);
  cmbFil.OnExit = Method(this, &TFMapFis::cmbFilClick);
  edtIni.OnChange = Method(this, &TFMapFis::FiltroMudou);
  edtFim.OnChange = Method(this, &TFMapFis::FiltroMudou);
  cmbDet.OnSelect = Method(this, &TFMapFis::FiltroMudou);
  cmbPdv.OnSelect = Method(this, &TFMapFis::FiltroMudou);
  cmdFlt.OnClick = Method(this, &TFMapFis::cmdFltClick);
  cmdImp.OnClick = Method(this, &TFMapFis::cmdImpClick);
  cmdPrd.OnClick = Method(this, &TFMapFis::cmdPrdClick);
  cmdPag.OnClick = Method(this, &TFMapFis::cmdPagClick);
  cmdEnv.OnClick = Method(this, &TFMapFis::cmdEnvClick);
  OnShow = Method(this, &TFMapFis::FormShow);
  OnKeyDown = Method(this, &TFMapFis::FormKeyDown);
}

void TFMapFis::FormShow(TObject*) {
  // tipMov has to be set before the form is shown: it decides the mail button and the title here,
  // and the fiscal filter later.
  cmdEnv.SetVisible(tipMov == "F");
  Caption = tipMov == "G" ? "MAPA GERAL DE VENDAS" : "MAPA FISCAL DE VENDAS";
  mostrar = true;
  edtIni.SetDate(Date());
  edtFim.SetDate(Date());
  cmbDet.SetItemIndex(0);
  // The branch list is filled and limited before cmbFilClick runs, because that method reads the
  // chosen branch to list its terminals.
  ListaFiliais(*DM, cmbFil, "TODOS");
  LimitaFilial(cmbFil);
  cmbFilClick(nullptr);
  edtIni.SetFocus();
}

void TFMapFis::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    Close();
  }
}

void TFMapFis::FiltroMudou(TObject*) {
  // Imprime takes the period from the date boxes but the totals from the last opened map; with the
  // buttons disabled after a change, the two cannot disagree on paper.
  for (TButton* b : {&cmdImp, &cmdPrd, &cmdPag, &cmdEnv}) b->SetEnabled(false);
}

void TFMapFis::cmbFilClick(TObject*) {
  const int fil = FilialDoItem(cmbFil);
  const int antes = cmbPdv.ItemIndex() >= 0 && cmbPdv.Items.Object<TGener>(cmbPdv.ItemIndex())
                        ? cmbPdv.Items.Object<TGener>(cmbPdv.ItemIndex())->ipar()
                        : 0;
  cmbPdv.Clear();
  cmbPdv.Items.Add("TODOS");
  cmbPdv.Items.SetObject(0, std::make_shared<TGener>(0, ""));
  if (fil > 0 && DM->FazInterno("select TerObs,TerFil,TerCod from cdter000 where TerFil=" + std::to_string(fil) +
                                    " order by TerCod", 'A'))
    for (DM->qrInterno.First(); !DM->qrInterno.Eof(); DM->qrInterno.Next()) {
      int i = cmbPdv.Items.Add(udm::Txt(DM->qrInterno, "TerObs"));
      cmbPdv.Items.SetObject(i, std::make_shared<TGener>(udm::Int(DM->qrInterno, "TerCod"), ""));
    }
  cmbPdv.SetItemIndex(0);
  // Leaving the branch box without changing it keeps the terminal chosen.
  for (int i = 1; i < cmbPdv.Items.Count(); ++i)
    if (cmbPdv.Items.Object<TGener>(i)->ipar() == antes) cmbPdv.SetItemIndex(i);
  cmbPdv.SetEnabled(fil > 0);
  if (cmbPdv.ItemIndex() == 0 || antes == 0) FiltroMudou(nullptr);
}

TFMapFis::TFiltro TFMapFis::Filtro() const {
  TFiltro f;
  f.ini = edtIni.Date();
  f.fim = edtFim.Date();
  f.fil = FilialDoItem(cmbFil);
  if (f.fil > 0 && cmbPdv.ItemIndex() > 0)
    if (auto g = cmbPdv.Items.Object<TGener>(cmbPdv.ItemIndex())) f.pdv = g->ipar();
  f.fiscal = tipMov != "G";
  return f;
}

// A coupon is its terminal, its shift's opening stamp and its transaction: coupons of other days
// or branches with the same number stay apart, and the cancellation documents follow the branch
// filter too.
std::string TFMapFis::SqlCupons(const TFiltro& f) {
  // The first half gives one row per coupon with its sums; the second adds a row for each
  // cancellation document, numbered one above its coupon and with zero values. Coupon 120
  // cancelled thus appears as 120 and 121, next to each other through the final order. The
  // cancellation's CupDev is a blank, which AbreMapa relies on to keep it out of the totals. Both
  // halves need the same columns in the same order for the union.
  return std::string("(select c.CupDat,c.CupHor,c.CupPdv,c.CupCup,c.CupDev,x.CupChv,") + kClasses +
         ",c.CupDHA,c.CupTrn" + ColunasFilial() + " from cdcup000 c" + kItens +
         " left join cdcup00x x on ( x.CupPdv=c.CupPdv and x.CupDHA=c.CupDHA and x.CupTrn=c.CupTrn)" + kFilial +
         Periodo(f) + Filtros(f) +
         " group by c.CupPdv,c.CupDHA,c.CupTrn) union all (select c.CupDat,c.CupHor,c.CupPdv,c.CupCup+1 as CupCup,"
         "' ' as CupDev,x.CupChv,0 as CupSub,0 as CupIse,0 as CupTrb,0 as CupTot,c.CupDHA,c.CupTrn" + ColunasFilial() +
         " from cdcup000 c join cdcup00xc x on ( x.CupPdv=c.CupPdv and x.CupDHA=c.CupDHA and x.CupTrn=c.CupTrn)" +
         kFilial + Periodo(f) + Filtros(f) + ") order by CupPdv,CupCup,CupDHA,CupTrn";
}

std::string TFMapFis::SqlDias(const TFiltro& f) {
  // Returned coupons are left out in the statement itself, as a day's row has no CupDev by which
  // AbreMapa could skip them. Two terminals selling on one day give two rows.
  return std::string("select c.CupDat,c.CupPdv,") + kClasses + ColunasFilial() + " from cdcup000 c" + kItens +
         kFilial + Periodo(f) + Filtros(f) +
         " and c.CupDev='N' group by c.CupFil,c.CupPdv,c.CupDat order by c.CupDat,c.CupPdv";
}

std::string TFMapFis::SqlXml(const TFiltro& f) {
  // The left join keeps coupons that have no stored document, so that cmdEnvClick can name them to
  // the user; cancellations come only where their document row exists.
  return "(select c.CupFil,c.CupPdv,c.CupCup,x.CupChv,x.CupXML from cdcup000 c left join cdcup00x x on "
         "( x.CupPdv=c.CupPdv and x.CupDHA=c.CupDHA and x.CupTrn=c.CupTrn)" + Periodo(f) + Filtros(f) +
         ") union all (select c.CupFil,c.CupPdv,c.CupCup+1 as CupCup,x.CupChv,x.CupXML from cdcup000 c join cdcup00xc x "
         "on ( x.CupPdv=c.CupPdv and x.CupDHA=c.CupDHA and x.CupTrn=c.CupTrn)" + Periodo(f) + Filtros(f) +
         ") order by CupFil,CupPdv,CupCup";
}

void TFMapFis::MostraColunas(bool analitico) {
  for (int i = 0; i < dbg.Columns.Count(); ++i) {
    const std::string& campo = dbg.Columns[i].FieldName;
    // These four columns exist only in the statement by coupon; SqlDias does not select them.
    if (campo == "CupHor" || campo == "CupCup" || campo == "CupDev" || campo == "CupChv") dbg.Columns[i].Visible = analitico;
  }
}

void TFMapFis::cmdFltClick(TObject*) {
  if (!edtIni.ValidDate() || !edtFim.ValidDate()) {
    ShowMessage("Período inválido !!!");
    edtIni.SetFocus();
    return;
  }
  const bool analitico = cmbDet.ItemIndex() != 1;
  const TFiltro f = Filtro();
  MostraColunas(analitico);
  // The totals and the filter are stored only after the map has opened, so they describe the rows
  // now in cds. r.cupons counts rows, which are not coupons in the view by day: the box shows 0
  // there, but the count still decides whether the buttons are enabled.
  const TResumo r = AbreMapa(cds, f, analitico);
  resumo_ = r;
  filtro_ = f;
  edtNumCup.SetText(FormatFloat("###,###,##0", analitico ? r.cupons : 0));
  edtCupSub.SetText(FormatCurr("###,###,##0.00", r.sub));
  edtCupIse.SetText(FormatCurr("###,###,##0.00", r.ise));
  edtCupTrb.SetText(FormatCurr("###,###,##0.00", r.trb));
  edtCupTot.SetText(FormatCurr("###,###,##0.00", r.sub + r.ise + r.trb));
  for (TButton* b : {&cmdImp, &cmdPrd, &cmdPag, &cmdEnv}) b->SetEnabled(r.cupons > 0);
  if (dbg.CanFocus()) dbg.SetFocus();
}

// The parameter hides the form's own cds on purpose of reuse: cmdEnvClick passes a local dataset
// and leaves the map on screen untouched.
TFMapFis::TResumo TFMapFis::AbreMapa(TClientDataSet& cds, const TFiltro& f, bool analitico) {
  AbreSql(cds, analitico ? SqlCupons(f) : SqlDias(f));
  TResumo r;
  TField* dev = analitico ? cds.FindField("CupDev") : nullptr;
  TField& sub = cds.FieldByName("CupSub");
  TField& ise = cds.FieldByName("CupIse");
  TField& trb = cds.FieldByName("CupTrb");
  for (cds.First(); !cds.Eof(); cds.Next()) {
    ++r.cupons;
    // Rows other than "N" are counted but not summed: coupon 120 of 50.00 and its cancellation 121
    // give cupons 2 and a total of 50.00.
    if (dev && dev->AsString() != "N") continue;
    // Each value becomes Currency before it is added, so binary rounding remainders do not build
    // up over many rows.
    r.sub += Currency(sub.AsFloat());
    r.ise += Currency(ise.AsFloat());
    r.trb += Currency(trb.AsFloat());
  }
  cds.First();
  return r;
}

void TFMapFis::Imprime(TClientDataSet& mapa, bool analitico, int fil, const TResumo& r, const std::string& pdf) {
  // The rows are headed by their branch (FilCab); the page by the branch of the map, or by every
  // branch's name.
  const TCabecalhoFilial cab = CabecalhoFilial(fil);
  // Lives until the report is done, then gives the dataset its own order back; the rows have to be
  // grouped by branch for the FilCab headings to come once each.
  TLinhasPorFilial porFilial(mapa, "CupFil");
  ImprimeRelatorio(analitico ? "MapFisAna" : "MapFisSnt", &mapa,
                   {{"dti", Dia(edtIni.Date(), "dd/mm/yyyy")},
                    {"dtf", Dia(edtFim.Date(), "dd/mm/yyyy")},
                    {"NomRel", tipMov == "G" ? "Relatório de Mapa Geral de Vendas" : "Relatório de Mapa Fiscal de Saídas"},
                    {"NomCli", cab.nomCli},
                    {"NomFil", fil == 0 ? cab.filial : ""},
                    {"NomUsu", DM->Usuario.nom},
                    {"Subst", FormatCurr("###,###,##0.00", r.sub)},
                    {"Isentas", FormatCurr("###,###,##0.00", r.ise)},
                    {"Tribut", FormatCurr("###,###,##0.00", r.trb)},
                    {"Total", FormatCurr("###,###,##0.00", r.sub + r.ise + r.trb)}},
                   pdf);
}

void TFMapFis::cmdImpClick(TObject*) {
  if (!DM->UsuPode("RELMAPFIS") || !cds.Active()) return;
  const std::string pdf = mostrar ? "" : PastaDeTrabalho(MapPath("c:\\pelmo\\tmp\\")) + "MapaFiscal.pdf";
  // With mostrar false one call writes the PDF instead of showing a preview; it is set back here
  // so that the next click previews again.
  mostrar = true;
  Imprime(cds, cmbDet.ItemIndex() != 1, filtro_.fil, resumo_, pdf);
}

void TFMapFis::cmdPrdClick(TObject*) {
  if (!DM->UsuPode("RELMAPFISPRD")) return;
  // The products sold in the map's period on the fiscal coupons of every branch and terminal,
  // whichever branch or terminal the map shows and from either map; each branch's products apart
  // under its heading, and the page says every branch.
  TFiltro f = Filtro();
  // With fil and pdv at 0, Filtros adds only the CupCup<>0 term. The grouping includes CupVnd, so
  // a product with two different CupVnd values takes two rows within its branch.
  f.fiscal = true;
  f.fil = 0;
  f.pdv = 0;
  TClientDataSet prd;
  AbreSql(prd,
          "select d.CupCod,d.CupInt,sum(d.CupQtd*d.CupEmb) as CupQtd,p.PreDsc,p.PreNcm,d.CupCst,d.CupVnd,d.CupUnd,"
          "sum(d.CupTot) as CupTot" + ColunasFilial() + " from cdcup000 c" + kItens +
              " left join cdpre000 p on (p.PreCod=d.CupInt)" + kFilial + Periodo(f) + Filtros(f) +
              " and c.CupDev='N' group by c.CupFil,CupInt,CupVnd order by c.CupFil,PreDsc");
  const TCabecalhoFilial cab = CabecalhoFilial(f.fil);
  MostraRelatorio("MapFisPrd", &prd,
                  {{"dti", Dia(f.ini, "dd/mm/yyyy")},
                   {"dtf", Dia(f.fim, "dd/mm/yyyy")},
                   {"NomRel", "Mapa Fiscal de Saídas : Produtos"},
                   {"NomCli", cab.nomCli},
                   {"NomFil", f.fil == 0 ? cab.filial : ""},
                   {"NomUsu", DM->Usuario.nom}});
}

void TFMapFis::cmdPagClick(TObject*) {
  if (!DM->UsuPode("DEMFAT")) return;
  const TFiltro f = Filtro();
  std::vector<TSomaPag> somas;
  // The fiscal condition CupCup<>0 is written into the statement, so f.fiscal plays no part: the
  // general map gets the same figures as the fiscal one.
  std::string sql = "select c.CupTip,p.PagEsp,sum(p.PagVal) as PagVal from cdcup00p p,cdcup000 c where c.CupDat>=" +
                    DataSql(f.ini) + " and c.CupDat<=" + DataSql(f.fim) +
                    (f.fil > 0 ? " and c.CupFil=" + std::to_string(f.fil) : std::string()) +
                    (f.pdv > 0 ? " and c.CupPdv=" + std::to_string(f.pdv) : std::string()) +
                    " and c.CupDev='N' and c.CupCup<>0 and p.PagPdv=c.CupPdv and p.PagDHA=c.CupDHA and "
                    "p.PagTrn=c.CupTrn and p.PagFil=c.CupFil and p.PagDev='N' and " +
                    udm::PagamentoAtivo("p") + " group by c.CupTip,p.PagEsp";
  // The returns ("I" rows) of the shifts whose coupons the statement sums, as each shift's own
  // statement at the cash closing takes them, so that they lower the total here too.
  sql = "(" + sql + ") union all (select 'I' as CupTip,p.PagEsp,sum(p.PagVal) as PagVal " +
        LinhasDeTurno(f.ini, f.fim, f.fil, f.pdv) + " and " + udm::PagamentoAtivo("p") +
        " and p.PagEsp in ('INI','FIM','SAN','DEV') group by p.PagEsp)";
  if (DM->FazInterno(sql, 'A'))
    for (DM->qrInterno.First(); !DM->qrInterno.Eof(); DM->qrInterno.Next())
      somas.push_back({udm::Txt(DM->qrInterno, "CupTip"), udm::Txt(DM->qrInterno, "PagEsp"),
                       Currency(udm::Flt(DM->qrInterno, "PagVal"))});
  const std::string versao = FMain ? FMain->stMain.Panels[1].Text : "";
  // The statement sums the chosen branch, or every branch: its heading names them, not the
  // clerk's own branch.
  UltimasVariaveis = {{"NomCli", CabecalhoFilial(f.fil).nomCli},
                      {"NomUsu", DM->Usuario.nom},
                      {"memVrs", "Sistema QUIREL V." + versao},
                      {"NomRel", "Demonstrativo de Faturamento"},
                      {"IniFim", "Operações do dia " + Dia(f.ini, "dd-mm-yyyy") + " ao dia " + Dia(f.fim, "dd-mm-yyyy")},
                      {"NomOpe", f.fil > 0 ? "Filial : " + cmbFil.Text() + (f.pdv > 0 ? " PDV : " + cmbPdv.Text() : "") : ""}};
  // The fixed headings are set first and the calculated figures appended after them; Atend and
  // TktMedio are replaced with zeros whatever the calculation returned.
  for (auto& [k, v] : VariaveisDemonstrativo(CalculaDemonstrativo(somas, 1))) {
    if (k == "Atend") v = "0";
    else if (k == "TktMedio") v = "0,00";
    UltimasVariaveis.push_back({k, v});
  }
  // The template's withdrawal rows stay empty here.
  TClientDataSet san;
  // The condition 1=0 opens a dataset that has the columns but no rows, so the template finds its
  // fields.
  AbreSql(san, "select c.CupHor,p.PagNom,p.PagTot,u.UsuNom from cdcup00p p join cdcup000 c on (c.CupPdv=p.PagPdv) "
               "left outer join cdusu000 u on (u.UsuCod=c.CupVen) where 1=0");
  MostraRelatorio("DemFat", &san, UltimasVariaveis);
}

void TFMapFis::cmdEnvClick(TObject*) {
  if (tipMov != "F" || !cds.Active()) return;
  const TFiltro f = Filtro();
  const bool analitico = cmbDet.ItemIndex() != 1;
  // The coupons' XML of the same filters, whichever view is shown, by branch: a package speaks for
  // one establishment (its CNPJ and company name, its mail server, its accountant), so the map of
  // every branch goes one package per branch.
  TClientDataSet xml;
  AbreSql(xml, SqlXml(f));
  std::vector<int> filiais;
  std::map<int, std::vector<TEntradaZip>> porFilial;
  std::string semXml;
  for (xml.First(); !xml.Eof(); xml.Next()) {
    const int fil = udm::Int(xml, "CupFil");
    // A branch is listed even when none of its coupons has a document, so that it can be reported
    // later; porFilial receives only branches with something to pack.
    if (std::find(filiais.begin(), filiais.end(), fil) == filiais.end()) filiais.push_back(fil);
    std::string x = udm::Txt(xml, "CupXML");
    if (x.empty()) semXml += (semXml.empty() ? "" : ", ") + udm::Txt(xml, "CupCup");
    else porFilial[fil].push_back({"CFe" + StringReplace(udm::Txt(xml, "CupChv"), " ", "") + ".xml", std::move(x)});
  }
  // Without any coupon there is still one branch to check, so a missing accountant address is
  // reported before the message about the empty period.
  if (filiais.empty()) filiais.push_back(f.fil > 0 ? f.fil : DM->mLoja);
  const bool varias = filiais.size() > 1;
  // Every branch's accountant is checked before anything is written.
  std::vector<std::pair<TCli, TCabecalhoFilial>> emissores;
  for (int fil : filiais) {
    emissores.emplace_back(DM->PegaDadosEmi(fil), CabecalhoFilial(fil));
    if (Trim(emissores.back().first.CntEma).empty())
      return ShowMessage(varias ? "Email do contador da filial " + emissores.back().second.red + " ainda não configurado !!!"
                                : "Email do contador ainda não configurado !!!");
    if (!DestinatariosAceitos(emissores.back().first.CntEma, emissores.back().first.CntECC)) return;
  }
  if (!semXml.empty()) ShowMessage("Verifique XML dos cupons " + semXml);
  // A package without a document is no package: nothing is written or mailed.
  if (porFilial.empty()) return ShowMessage("Nenhum XML de cupom no período: nada foi enviado ao contador.");
  const std::string tmp = PastaDeTrabalho(MapPath("c:\\pelmo\\tmp\\"));
  // The same two file names serve each branch, so a package is written and mailed before the next
  // one overwrites it. An exception while writing ends the loop, with the earlier branches already
  // mailed.
  for (size_t i = 0; i < filiais.size(); ++i) {
    const int fil = filiais[i];
    const TCli& emi = emissores[i].first;
    const std::string& red = emissores[i].second.red;
    if (porFilial[fil].empty()) {
      ShowMessage("Nenhum XML de cupom da filial " + red + " no período: nada foi enviado ao seu contador.");
      continue;
    }
    // 1. The map of this branch as shown, to PDF; 2. the zip.
    if (varias) {
      TFiltro daFilial = f;
      daFilial.fil = fil;
      TClientDataSet mapa;
      const TResumo r = AbreMapa(mapa, daFilial, analitico);
      Imprime(mapa, analitico, fil, r, tmp + "MapaFiscal.pdf");
    } else {
      Imprime(cds, analitico, fil, resumo_, tmp + "MapaFiscal.pdf");
    }
    GravaZipNaJanela(*this, tmp + "MapaFiscal.zip", porFilial[fil]);
    // Printing moves through the dataset, so the grid is put back at its first row.
    cds.First();
    // 3. The mail to this branch's accountant.
    TStringList corpo;
    CorpoPacote(corpo, "Prezado(a) Contador(a) " + Trim(emi.CntNom) + ",",
                "Anexo, estão os arquivos e um breve resumo das operações de venda de nossa empresa :", emi,
                Dia(f.ini, "dd/mm/yyyy") + " a " + Dia(f.fim, "dd/mm/yyyy"));
    // EnviaPacote has to stand before `varias` in the condition: with the order swapped, the short
    // circuit would skip the mail for a single branch. A refusal does not stop the loop, and the
    // extra message tells which of several branches was left out.
    if (!EnviaPacote(emi, emi.CntEma, emi.CntECC, {tmp + "MapaFiscal.pdf", tmp + "MapaFiscal.zip"}, corpo,
                     "Movimentação de Venda ref " + Dia(f.ini, "dd-mm-yyyy") + " - " + Dia(f.fim, "dd-mm-yyyy")) &&
        varias)
      ShowMessage("O pacote da filial " + red + " não foi enviado.");
  }
}
