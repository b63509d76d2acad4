/*
 * Sums a period's sales per product, leaving out products with certain PIS codes, shows them in a
 * grid and prints them. The filter button opens the shared dataset cds and then tells escolhas_
 * that rows and choices agree; printing asks escolhas_ first, so the heading matches the rows. The
 * space key passes the current product to the AbreProduto hook and may reload the list.
 */
#include "fiscal/relatorios/urelvndsempis.h"

#include "core/dm/udm.h"
#include "finance/comum/filiais.h"
#include "core/forms/relatorio.h"
#include "fiscal/relatorios/pacote.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "urelvndsempis.form.h"

TFRelVndSemPis* FRelVndSemPis = nullptr;
// One hook for all instances of the form; while it is unset, dbgKeyDown ignores the space key.
TFRelVndSemPis::TAbreProduto TFRelVndSemPis::AbreProduto;

namespace {
std::string DataSql(TDateTime d) { return QuotedStr(FormatDateTime("yyyy-mm-dd", d)); }
}  // namespace

TFRelVndSemPis::TFRelVndSemPis(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::urelvndsempis, formfiles::urelvndsempis_file, {{"cdsRel", cds}});
  cmdFiltro.OnClick = Method(this, &TFRelVndSemPis::cmdFiltroClick);
  cmdListagem.OnClick = Method(this, &TFRelVndSemPis::cmdListagemClick);
  dbg.OnKeyDown = Method(this, &TFRelVndSemPis::dbgKeyDown);
  OnShow = Method(this, &TFRelVndSemPis::FormShow);
  OnKeyDown = Method(this, &TFRelVndSemPis::FormKeyDown);
  // These three choices make up the statement, so a new filter box would have to be added here
  // too.
  escolhas_.Acompanha({&cmbFil, &edtIni, &edtFim});
}

// The PIS codes are excluded in the join, not in the where: a sale of such a product finds no
// product row, its PreCba is null and the having clause drops the group. Products with a null
// PreCba go the same way. For the sums, CupQtd 2, CupBai 12, CupCst 1.50 and CupTot 50.00 give a
// quantity of 24, a cost of 36.00 and a difference of 14.00.
std::string TFRelVndSemPis::Sql(TDateTime ini, TDateTime fim, int filial) {
  std::string s =
      "select v.CupInt as PreCod ,p.PreCba,p.PreDsc,p.PreFor, p.PreNcm, p.PrePISCod,pis.TipDsc as PrePisMsk, "
      "p.PreGrp,g.GrpDsc, p.PreSbg,s.GrpDsc as SbgDsc, p.PreMar,m.MarDsc, p.PreUnd,u.TipDsc as PreUndMsk, "
      "p.PreCst,p.PreVnd,p.PreVnP, p.PreImp,i.IcmDsc as PreImpMsk, p.PreOri, p.PreSec, p.PreLcr, p.PreRef, p.PreVal, "
      "sum(v.CupQtd*v.CupBai) as PreToQ, sum(v.CupTot) as PreToV, sum(v.CupCst*(v.CupQtd*v.CupBai)) as PreToC, "
      "sum(v.CupTot-(v.CupCst*(v.CupQtd*v.CupBai))) as PreToL from cdcup00d v "
      "left join cdpre000 p on (p.PreCod=v.CupInt and p.PrePisCod<>01 and p.PrePisCod<>02 and p.PrePisCod<>03 "
      "and p.PrePisCod<>05 and p.PrePisCod<>99) left join tbtip015 pis on (pis.TipCod=p.prepiscod) "
      "left join cdgrp000 g on (g.GrpCod=p.PreGrp) left join cdgrp001 s on (s.GrpCod=p.PreSbg) "
      "left join cdmar000 m on (m.MarCod=p.PreMar) left join tbtip003 u on (u.TipCod=p.PreUnd) "
      "left join cdicm000 i on (i.IcmCod=p.PreImp) where v.CupDat between " +
      DataSql(ini) + " and " + DataSql(fim) + " and v.CupDev='N'";
  if (filial > 0) s += "   and v.CupFil=" + std::to_string(filial);
  return s + " group by v.CupInt having not isnull(PreCba) Order By PrePisCod,PreDsc";
}

void TFRelVndSemPis::FormShow(TObject*) {
  ListaFiliais(*DM, cmbFil, "TODOS");
  LimitaFilial(cmbFil);
  edtIni.SetDate(Date());
  edtFim.SetDate(Date());
  edtIni.SetFocus();
}

void TFRelVndSemPis::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    Close();
  }
}

void TFRelVndSemPis::cmdFiltroClick(TObject*) {
  if (!edtIni.ValidDate() || !edtFim.ValidDate()) {
    ShowMessage("Período inválido !!!");
    edtIni.SetFocus();
    return;
  }
  cds.Close();
  cds.Provider = &DM->qrProdMovRel;
  cds.CommandText = Sql(edtIni.Date(), edtFim.Date(), FilialDoItem(cmbFil));
  cds.Open();
  // Comes after Open, so an opening that throws does not mark the choices as loaded.
  escolhas_.Carregou();
  if (dbg.CanFocus()) dbg.SetFocus();
}

void TFRelVndSemPis::cmdListagemClick(TObject*) {
  if (!DM->UsuPode("RELSEGPIS")) return;
  // The heading is made of the choices: a list filtered by others is filtered again first.
  if (!escolhas_.EmDia(cds, [this] { cmdFiltroClick(nullptr); })) return;
  // The list sums the chosen branch's sales or every branch's: its heading names them, never the
  // clerk's own branch over another's.
  const TCabecalhoFilial cab = CabecalhoFilial(FilialDoItem(cmbFil));
  MostraRelatorio("DemVndSemPis", &cds,
                  {{"NomRel", "Demonstração de Segregação de PIS/COFINS"},
                   {"NomCli", cab.nomCli},
                   {"NomUsu", DM->Usuario.nom},
                   {"NomFil", cab.filial},
                   {"Periodo", "Período : " + FormatDateTime("dd/mm/yyyy", edtIni.Date()) + " a " +
                                   FormatDateTime("dd/mm/yyyy", edtFim.Date())}});
}

void TFRelVndSemPis::dbgKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_SPACE || !AbreProduto || !cds.Active() || cds.IsEmpty()) return;
  Key = 0;
  int cod = cds.FieldByName("PreCod").AsInteger();
  // A result of 1 reloads the list with the statement of the last filter run, not with the boxes
  // as they are now, and then looks for the same product again. If the product no longer
  // qualifies, Locate finds nothing.
  if (AbreProduto(cod, cds.FieldByName("PreVnd").AsFloat()) == 1) {
    cds.Close();
    cds.Open();
    cds.Locate("PreCod", {Variant(int64_t(cod))});
  }
}
