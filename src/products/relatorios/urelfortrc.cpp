#include "products/relatorios/urelfortrc.h"

#include <set>

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/forms/filiais.h"
#include "core/forms/relatorio.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/formfile.h"
#include "products/relatorios/comum.h"
#include "frelfortrc.form.h"

using namespace prd::rel;

TfRelForTrc* fRelForTrc = nullptr;

TfRelForTrc::TfRelForTrc(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::frelfortrc, formfiles::frelfortrc_file,
               {{"cdsTrcTot", cdsTrcTot}, {"cdsTrcAll", cdsTrcAll}});
  btnImpTot.OnClick = Method(this, &TfRelForTrc::btnImpTotClick);
  btnImpDet.OnClick = Method(this, &TfRelForTrc::btnImpDetClick);
  btnSair.OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  cdsTrcAll.AddCalculatedField("PreTot", TFieldType::Float);
  cdsTrcAll.OnCalcFields = [](TDataSet& d) {
    d.FieldByName("PreTot").SetAsFloat(udm::Flt(d, "PreQtd") * udm::Flt(d, "PreCst"));
  };
  OnShow = Method(this, &TfRelForTrc::FormShow);
  OnKeyDown = Method(this, &TfRelForTrc::FormKeyDown);
}

void TfRelForTrc::FormShow(TObject*) {
  cdsTrcTot.Close();
  cdsTrcTot.Provider = &DM->qrForTrcTot;
  cdsTrcTot.Open();
  dbg.SetFocus();
}

void TfRelForTrc::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

void TfRelForTrc::btnImpTotClick(TObject*) {
  if (!DM->UsuPode("RELTRC")) return;
  // A supplier of goods in more than one unit has a row for each: the suppliers are counted apart.
  std::set<int> fornecedores;
  if (cdsTrcTot.Active())
    for (cdsTrcTot.First(); !cdsTrcTot.Eof(); cdsTrcTot.Next()) fornecedores.insert(udm::Int(cdsTrcTot, "ForCod"));
  cdsTrcTot.First();
  // The exchanges of every branch: the heading names them all, not the clerk's branch.
  MostraRelatorio("TrcTot", &cdsTrcTot,
                  {{"NomRel", "Relatório de Trocas"}, {"NomCli", NomeDasFiliais(0)}, {"NomUsu", DM->Usuario.nom},
                   {"dti", "Totais por fornecedor"}, {"dtf", ""}, {"NumFor", std::to_string(fornecedores.size())}});
  dbg.SetFocus();
}

void TfRelForTrc::btnImpDetClick(TObject*) {
  if (!DM->UsuPode("RELTRC")) return;
  // Every exchanged item by supplier; an item whose operator or branch is gone is still listed,
  // so the details add up to the totals.
  cdsTrcAll.Close();
  cdsTrcAll.Provider = &DM->qrForTrcAll;
  cdsTrcAll.CommandText =
      "select t.PreCod,p.PreDsc,p.PreUnd,t.PreIde, t.PreFil,l.FilRed, t.PreQtd,t.PreDat,t.PreCst, "
      "t.PreUsu,u.UsuNom, t.PreFor,f.ForFan,f.ForRaz from cdpre00t t join cdfor000 f on (f.ForCod=t.PreFor) "
      "left join cdpre000 p on (p.PreCod=t.PreCod) left join cdusu000 u on (u.UsuCod=t.PreUsu) "
      "left join cdfil000 l on (l.FilCod=t.PreFil) order by f.ForRaz,t.PreFor,p.PreDsc";
  cdsTrcAll.Open();
  MostraRelatorio("TrcDet", &cdsTrcAll,
                  {{"NomRel", "Relatório de Trocas"}, {"NomCli", NomeDasFiliais(0)}, {"NomUsu", DM->Usuario.nom},
                   {"dti", "Detalhes por fornecedor"}, {"dtf", ""}});
  cdsTrcAll.Close();
  dbg.SetFocus();
}
