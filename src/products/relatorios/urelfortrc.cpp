#include "products/relatorios/urelfortrc.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/forms/relatorio.h"
#include "platform/rtl/sysutils.h"
#include "products/comum/telas.h"
#include "products/relatorios/comum.h"

using namespace prd;
using namespace prd::rel;

TfRelForTrc* fRelForTrc = nullptr;

TfRelForTrc::TfRelForTrc(TComponent* owner) : TcsEZForm(owner) {
  Name = "fRelForTrc";
  Caption = "Relatório de Trocas";
  Position = poScreenCenter;
  Width = 620;
  Height = 420;
  KeyPreview = true;
  Poe(panBot, this, 0, 380, 620, 40);
  panBot.Align = alBottom;
  struct Botao {
    TButton* b;
    const char* texto;
    int x;
  };
  for (const Botao& k : {Botao{&btnImpTot, "Imprimir Totais", 8}, Botao{&btnImpDet, "Imprimir Detalhes", 150},
                         Botao{&btnSair, "Sair", 500}}) {
    Poe(*k.b, &panBot, k.x, 7, 130, 26);
    k.b->Caption = k.texto;
    k.b->TabStop = true;
  }
  btnImpTot.OnClick = Method(this, &TfRelForTrc::btnImpTotClick);
  btnImpDet.OnClick = Method(this, &TfRelForTrc::btnImpDetClick);
  btnSair.OnClick = [this](TObject*) { SetModalResult(mrCancel); };

  Poe(dbg, this, 0, 0, 620, 380);
  dbg.Align = alClient;
  Grade(dbg, ds, cdsTrcTot,
        {{"ForRaz", "Nome Empresarial", 330}, {"PreQtd", "QUANTIDADE", 100, true}, {"PreCst", "CUSTO TOTAL", 110, true}});
  cdsTrcTot.Name = "cdsTrcTot";
  cdsTrcTot.AfterOpen = [](TDataSet& d) { Formata(d, {{"PreQtd", "###,##0.000"}, {"PreCst", "###,##0.00"}}); };
  cdsTrcAll.Name = "cdsTrcAll";
  cdsTrcAll.AddCalculatedField("PreTot", TFieldType::Float);
  cdsTrcAll.OnCalcFields = [](TDataSet& d) {
    d.FieldByName("PreTot").SetAsFloat(udm::Flt(d, "PreQtd") * udm::Flt(d, "PreCst"));
  };
  cdsTrcAll.AfterOpen = [](TDataSet& d) {
    Formata(d, {{"PreQtd", "###,##0.000"}, {"PreCst", "###,##0.00"}, {"PreTot", "###,##0.00"}});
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
  MostraRelatorio("TrcTot", &cdsTrcTot,
                  {{"NomRel", "Relatório de Trocas"}, {"NomCli", DM->CliPel.nomFan}, {"NomUsu", DM->Usuario.nom},
                   {"dti", "Totais por fornecedor"}, {"dtf", ""}});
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
                  {{"NomRel", "Relatório de Trocas"}, {"NomCli", DM->CliPel.nomFan}, {"NomUsu", DM->Usuario.nom},
                   {"dti", "Detalhes por fornecedor"}, {"dtf", ""}});
  cdsTrcAll.Close();
  dbg.SetFocus();
}
