#include "products/relatorios/urelpro.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/dm/uobj.h"
#include "core/funcs/urecurso.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "products/comum/telas.h"
#include "products/relatorios/comum.h"

using namespace prd;
using namespace prd::rel;

TFRelPro* FRelPro = nullptr;

TFRelPro::TFRelPro(TComponent* owner) : TcsEZForm(owner), Fornec(std::make_unique<TPessoa>()) {
  Name = "FRelPro";
  Caption = "Relatório de Produtos";
  Position = poScreenCenter;
  Width = 900;
  Height = 500;
  KeyPreview = true;

  Poe(panTop, this, 0, 0, 900, 176);
  panTop.Align = alTop;
  Campo(labAtv, "PRODUTOS ATIVOS", cmbAtv, &panTop, 8, 4, 150);
  Campo(labQbr, "QUEBRA", cmbQbr, &panTop, 166, 4, 110);
  Campo(labIde, "IDENTIFICADOR", cmbIde, &panTop, 284, 4, 190);
  Campo(labSbg, "", cmbSbg, &panTop, 482, 4, 170);
  Campo(labFil, "FILIAL", cmbFil, &panTop, 8, 50, 150);
  Campo(labFor, "FORNECEDOR PRINCIPAL", edtForCod, &panTop, 166, 50, 70);
  labFor.Width = 300;
  Poe(edtForNom, &panTop, 240, 66, 234);
  for (TComboBox* c : {&cmbAtv, &cmbQbr, &cmbIde, &cmbSbg, &cmbFil}) c->Style = csDropDownList;
  for (const char* s : {"SOMENTE ATIVOS", "SOMENTE INATIVOS", "TODOS"}) cmbAtv.Items.Add(s);
  for (const char* s : {"GRUPO", "MARCA", "PIS/COFINS"}) cmbQbr.Items.Add(s);
  cmbQbr.OnClick = Method(this, &TFRelPro::cmbQbrClick);

  Poe(grbIte, &panTop, 8, 100, 560, 52);
  grbIte.Caption = "Itens";
  struct Caixa {
    TCheckBox* c;
    const char* texto;
    int x, y;
  };
  for (const Caixa& k : {Caixa{&ckbEstNeg, "Estoque Negativo", 8, 22}, Caixa{&ckbEstZer, "Estoque Zerado", 144, 22},
                         Caixa{&ckbEstPos, "Estoque Positivo", 280, 22}, Caixa{&ckbEstMin, "Abaixo do Mínimo", 416, 22}}) {
    Poe(*k.c, &grbIte, k.x, k.y, 130, 18);
    k.c->Caption = k.texto;
    k.c->TabStop = true;
  }
  for (TCheckBox* c : {&ckbEstNeg, &ckbEstZer, &ckbEstPos}) c->SetChecked(true);

  // The buttons and the quotation switch stand apart, on the right.
  Poe(panBtn, &panTop, 730, 0, 170, 176);
  panBtn.Align = alRight;
  panBtn.BevelOuter = bvNone;
  Poe(cmdFiltrar, &panBtn, 20, 8, 110, 26);
  cmdFiltrar.Caption = "FILTRAR";
  cmdFiltrar.OnClick = Method(this, &TFRelPro::cmdFiltrarClick);
  Poe(cmdListagem, &panBtn, 20, 44, 110, 26);
  cmdListagem.Caption = "Listagem";
  cmdListagem.OnClick = Method(this, &TFRelPro::cmdListagemClick);
  for (TButton* b : {&cmdFiltrar, &cmdListagem}) b->TabStop = true;
  Poe(imgCot, &panBtn, 8, 84, 32, 32);
  imgCot.Hint = "Ativer Cotação";
  imgCot.ShowHint = true;
  imgCot.Proportional = true;
  CarregaImagem("ENGRENAGEM", imgCot.Picture);
  imgCot.OnClick = Method(this, &TFRelPro::imgCotClick);
  Poe(labCot, &panBtn, 44, 92, 124, 16);
  labCot.Caption = "ATIVA COTAÇÃO";

  Poe(grbCot, this, 0, 500, 900, 43);
  grbCot.Align = alBottom;
  grbCot.Caption = "Cotação Direcionada";
  grbCot.SetVisible(false);
  Poe(cmbCot, &grbCot, 8, 16, 400);
  cmbCot.Style = csDropDownList;
  cmbCot.OnClick = Method(this, &TFRelPro::cmbCotClick);

  Poe(dbg, this, 0, 176, 900, 280);
  dbg.Align = alClient;
  Grade(dbg, ds, cds,
        {{"GrpDsc", "Grupo", 110}, {"MarDsc", "Marca", 110}, {"PreCba", "Barras", 100}, {"PreDsc", "Descrição", 212},
         {"IcmDsc", "ICMS Saída", 72}, {"PreSec", "Seção", 39}, {"PreCst", "Custo", 64, true},
         {"PreVnd", "Venda", 67, true}, {"PreUnd", "UND", 36}, {"PreQtd", "Estoque", 54, true},
         {"PreMin", "Est Mínimo", 64, true}});
  dbg.Columns[1].Visible = false;
  dbg.OnKeyDown = Method(this, &TFRelPro::dbgKeyDown);
  dbg.DefaultDrawing = false;
  dbg.OnDrawColumnCell = Method(this, &TFRelPro::dbgDrawColumnCell);
  memDbgCot.Caption = "Incluir na Cotação";
  memDbgCot.OnClick = Method(this, &TFRelPro::memDbgCotClick);
  menDbg.Items.Add(&memDbgCot);
  menDbg.OnPopup = Method(this, &TFRelPro::menDbgPopup);

  cds.Name = "cdsProd";
  // The value of the stock at cost, per row.
  cds.AddCalculatedField("PreTot", TFieldType::Currency);
  cds.OnCalcFields = [](TDataSet& d) {
    d.FieldByName("PreTot").SetAsCurrency(Currency(udm::Flt(d, "PreCst") * udm::Flt(d, "PreQtd")));
  };
  cds.AfterOpen = [](TDataSet& d) {
    Formata(d, {{"PreCst", "###,##0.00"}, {"PreVnd", "###,##0.00"}, {"PreQtd", "###,##0.000"},
                {"PreMin", "###,##0.000"}, {"PreMax", "###,##0.000"}, {"PreTot", "###,###,##0.00"}});
  };

  OnShow = Method(this, &TFRelPro::FormShow);
  OnKeyDown = Method(this, &TFRelPro::FormKeyDown);
  OnKeyPress = [this](TObject*, TChar& Key) { campoFor_.FormKeyPress(Key); };

  Preenche(cmbFil, "select FilCod,FilRed from cdfil000 order by FilCod", "FilCod", "FilRed", "TODAS");
  cmbFil.SetEnabled(cmbFil.Items.Count() > 2);
}

void TFRelPro::FormShow(TObject*) {
  cmbAtv.SetItemIndex(0);
  cmbFil.SetItemIndex(0);
  if (!DM->UsuPode("TRCFIL")) {
    for (int i = 1; i < cmbFil.Items.Count(); ++i) {
      auto g = cmbFil.Items.Object<TGener>(i);
      if (g && g->ipar() == DM->mLoja) cmbFil.SetItemIndex(i);
    }
    cmbFil.SetEnabled(false);
  }
  cmbQbr.SetItemIndex(0);
  cmbQbrClick(nullptr);
  Preenche(cmbSbg, "select GrpCod,GrpDsc from cdgrp001 order by GrpDsc", "GrpCod", "GrpDsc", "TODOS");
  ListaCotacoes(cmbCot, "NÃO SELECIONADO");
  cmbAtv.SetFocus();
}

void TFRelPro::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (campoFor_.FormKeyDown(ActiveControl(), Key) || Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

void TFRelPro::cmbQbrClick(TObject*) {
  const int q = cmbQbr.ItemIndex();
  dbg.Columns[0].Visible = q == 0;
  dbg.Columns[1].Visible = q != 0;
  cmbSbg.SetVisible(q == 0);
  if (q == 0) {
    Preenche(cmbIde, "select GrpCod,GrpDsc from cdgrp000 order by GrpDsc", "GrpCod", "GrpDsc", "TODOS");
    cmbSbg.SetItemIndex(0);
  } else if (q == 1) {
    Preenche(cmbIde, "select MarCod,MarDsc from cdmar000 order by MarDsc", "MarCod", "MarDsc", "TODAS");
  } else {
    Preenche(cmbIde, "select TipCod as PisCod,TipDsc as PisDsc from tbtip015 order by TipCod", "PisCod", "PisDsc",
             "TODOS");
  }
}

std::string TFRelPro::Sql() const {
  std::string s =
      "select p.PreCod,p.PreCba,p.PreDsc,p.PreFor,p.PreAtv, p.PreGrp,g.GrpDsc, p.PreSbg,s.GrpDsc as SbgDsc, "
      "p.PreMar,m.MarDsc, p.PreUnd,u.TipDsc, p.PrePisCod,pi.TipDsc as PisDsc, p.PreCst,p.PreVnd,p.PreVnP, "
      "p.PreImp,i.IcmDsc,i.IcmImp,i.IcmAlq,i.IcmBas,i.IcmIss, p.PreOri,u.TipTip as PreTip,p.PreSec, "
      "p.PreNcm,p.PreCest, p.PreLcr,p.PreRef,p.PreVal, "
      // A product without stock rows has no stock: zero, so the stock boxes judge it as such.
      "ifnull(sum(e.PreQtd),0) as PreQtd, ifnull(sum(e.PreMin),0) as PreMin, ifnull(sum(e.PreMax),0) as PreMax "
      "from cdpre00e e right join cdpre000 p  on (p.PreCod=e.PreCod) "
      "left join cdgrp000 g on (g.GrpCod=p.PreGrp) left join cdgrp001 s on (s.GrpCod=p.PreSbg) "
      "left join cdmar000 m on (m.MarCod=p.PreMar) left join cdicm000 i on (i.IcmCod=p.PreImp) "
      "left join tbtip003 u on (u.TipCod=p.PreUnd) left join tbtip015 pi on (pi.TipCod=p.PrePisCod)";
  std::vector<std::string> c;
  if (cmbAtv.ItemIndex() == 0) c.push_back(" p.PreAtv=" + QuotedStr("S"));
  if (cmbAtv.ItemIndex() == 1) c.push_back(" p.PreAtv=" + QuotedStr("N"));
  const int q = cmbQbr.ItemIndex();
  if (q == 0) {
    if (cmbIde.ItemIndex() > 0) c.push_back(" p.PreGrp=" + std::to_string(ChaveEscolhida(cmbIde)));
    if (cmbSbg.ItemIndex() > 0) c.push_back(" p.PreSbg=" + std::to_string(ChaveEscolhida(cmbSbg)));
  } else if (cmbIde.ItemIndex() > 0) {
    c.push_back((q == 1 ? " p.PreMar=" : " p.PrePisCod=") + std::to_string(ChaveEscolhida(cmbIde)));
  }
  for (size_t k = 0; k < c.size(); ++k) s += (k == 0 ? " where" : " and") + c[k];
  // By the product's own code: every product is one row, with or without stock rows.
  return s + " group by p.PreCod order by p.PreDsc";
}

std::string TFRelPro::Filtro() const {
  std::vector<std::string> f;
  if (const int cod = static_cast<int>(edtForCod.Value()); cod != 0) f.push_back("PreFor=" + std::to_string(cod));
  if (!ckbEstNeg.Checked()) f.push_back("PreQtd>=0");
  if (!ckbEstZer.Checked()) f.push_back("PreQtd<>0");
  if (!ckbEstPos.Checked()) f.push_back("PreQtd<=0");
  if (ckbEstMin.Checked()) f.push_back("(PreQtd<=PreMin and PreMin<>0)");
  std::string r;
  for (const std::string& p : f) r += (r.empty() ? "" : " and ") + p;
  return r;
}

void TFRelPro::cmdFiltrarClick(TObject*) {
  cds.Close();
  cds.Provider = &DM->qrProdRel;
  cds.CommandText = Sql();
  const std::string f = Filtro();
  cds.SetFilter(f);
  cds.SetFiltered(!f.empty());
  cds.Open();
  cds.First();
}

void TFRelPro::cmdListagemClick(TObject*) {
  if (!DM->UsuPode("RELPRO")) return;
  if (!cds.Active()) cmdFiltrarClick(nullptr);
  const std::string qbr = cmbQbr.Text();
  const std::string dti = cmbAtv.ItemIndex() == 2 ? "Filtro : " + qbr : "Filtro : " + cmbAtv.Text() + " - " + qbr;
  // The printed list goes by the break, each group in the list's order, and back afterwards.
  const char* campo = cmbQbr.ItemIndex() == 0 ? "GrpDsc" : cmbQbr.ItemIndex() == 1 ? "MarDsc" : "PisDsc";
  cds.SetIndexFieldNames(std::string(campo) + ";PreDsc");
  try {
    Imprime("RelPro", &cds,
            {{"dti", dti},
             {"dtf", cmbIde.Text()},
             {"NomRel", "Relatório de Produtos"},
             {"NomCli", DM->CliPel.nomFan},
             {"NomUsu", DM->Usuario.nom},
             {"Qbr", qbr}});
  } catch (...) {
    cds.SetIndexFieldNames("");
    throw;
  }
  cds.SetIndexFieldNames("");
}

void TFRelPro::dbgKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_SPACE && Key != VK_INSERT) return;
  const bool novo = Key == VK_INSERT;
  if (!novo && !udm::TemLinha(cds)) return;
  Key = 0;
  const int cod = novo ? 0 : udm::Int(cds, "PreCod");
  const bool ok = AbreCadastro(novo ? 1 : 2, cod);
  if (!ok || !cds.Active()) return;
  cds.Close();
  cds.Open();
  if (cod != 0) cds.Locate("PreCod", {Variant(int64_t(cod))});
}

void TFRelPro::dbgDrawColumnCell(TObject*, const TRect& Rect, int DataCol, TColumn* Column, unsigned State) {
  if (Column && Column->FieldName == "PreQtd" && udm::Flt(cds, "PreQtd") < 0) dbg.Canvas.Font.Color = clRed;
  dbg.DefaultDrawColumnCell(Rect, DataCol, Column, State);
}



void TFRelPro::cmbCotClick(TObject*) { dbg.PopupMenu = cmbCot.ItemIndex() > 0 ? &menDbg : nullptr; }

void TFRelPro::menDbgPopup(TObject*) { memDbgCot.Caption = "Incluir na cotação : " + U32ToUtf8(Utf8ToU32(cmbCot.Text()).substr(6, 40)); }

void TFRelPro::memDbgCotClick(TObject*) {
  const int cot = ChaveEscolhida(cmbCot);
  if (cot == 0 || !udm::TemLinha(cds) || !AbreLinhaCotacao) return;
  AbreLinhaCotacao(cot, udm::Int(cds, "PreCod"));
}

void TFRelPro::imgCotClick(TObject*) {
  AlternaCotacao(*this, grbCot, labCot, cmbCot, "NÃO SELECIONADO");
  cmbCotClick(nullptr);
}
