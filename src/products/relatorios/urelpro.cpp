/*
 * Lists the product register with its stock and prints it grouped by the chosen break. The choices
 * work in two places: status, break and branch go into the statement built by Sql, while supplier
 * and stock conditions go into the client filter built by Filtro. Neither takes effect until
 * cmdFiltrarClick applies both and records the choices in escolhas_. The quotation box decides
 * whether the grid has a popup menu, through which the current product goes to the quotation line
 * dialog.
 */
#include "products/relatorios/urelpro.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/dm/uobj.h"
#include "core/forms/relatorio.h"
#include "core/forms/filiais.h"
#include "core/pessoa/codigopessoa.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "products/relatorios/comum.h"
#include "frelpro.form.h"

using namespace prd::rel;

TFRelPro* FRelPro = nullptr;

TFRelPro::TFRelPro(TComponent* owner) : TcsEZForm(owner), Fornec(std::make_unique<TPessoa>()) {
  LoadFormFile(*this, formfiles::frelpro, formfiles::frelpro_file, {{"cdsProd", cds}});
  cmbQbr.OnClick = Method(this, &TFRelPro::cmbQbrClick);
  cmdFiltrar.OnClick = Method(this, &TFRelPro::cmdFiltrarClick);
  cmdListagem.OnClick = Method(this, &TFRelPro::cmdListagemClick);
  imgCot.OnClick = Method(this, &TFRelPro::imgCotClick);
  cmbCot.OnClick = Method(this, &TFRelPro::cmbCotClick);
  dbg.OnKeyDown = Method(this, &TFRelPro::dbgKeyDown);
  dbg.OnDrawColumnCell = Method(this, &TFRelPro::dbgDrawColumnCell);
  memDbgCot.OnClick = Method(this, &TFRelPro::memDbgCotClick);
  menDbg.OnPopup = Method(this, &TFRelPro::menDbgPopup);

  // The value of the stock at cost, per row.
  cds.AddCalculatedField("PreTot", TFieldType::Currency);
  // A cost of 2.50 and a stock of 40 give 100.00; a negative stock gives a negative value.
  cds.OnCalcFields = [](TDataSet& d) {
    d.FieldByName("PreTot").SetAsCurrency(Currency(udm::Flt(d, "PreCst") * udm::Flt(d, "PreQtd")));
  };

  OnShow = Method(this, &TFRelPro::FormShow);
  OnKeyDown = Method(this, &TFRelPro::FormKeyDown);

  // The branches are read once, when the form is built; FormShow only selects the first item
  // again.
  ListaFiliais(cmbFil);
  cmbFil.SetEnabled(cmbFil.Items.Count() > 2);
  escolhas_.Acompanha({&cmbAtv, &cmbQbr, &cmbIde, &cmbSbg, &cmbFil, &edtForCod, &ckbEstNeg, &ckbEstZer, &ckbEstPos,
                       &ckbEstMin});
}

// No products are read here. cmbQbr is set before cmbQbrClick because that method reads its index.
void TFRelPro::FormShow(TObject*) {
  cmbAtv.SetItemIndex(0);
  cmbFil.SetItemIndex(0);
  LimitaFilial(cmbFil);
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

// The items carry the codes that Sql compares, so the third query renames its fields to the PisCod
// and PisDsc that Preenche is told to read. The rows on screen stay as they are until the next
// cmdFiltrarClick.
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
      "from cdpre00e e right join cdpre000 p  on (p.PreCod=e.PreCod";
  // The stock of the branch chosen, or of every branch summed ("TODAS"), as the heading says.
  if (const int fil = FilialDoItem(cmbFil); fil != 0) s += " and e.PreFil=" + std::to_string(fil);
  // The branch condition belongs inside the join. In a where clause it would drop the products
  // that have no stock row in that branch, which the right join is there to keep.
  s += ") "
       "left join cdgrp000 g on (g.GrpCod=p.PreGrp) left join cdgrp001 s on (s.GrpCod=p.PreSbg) "
       "left join cdmar000 m on (m.MarCod=p.PreMar) left join cdicm000 i on (i.IcmCod=p.PreImp) "
       "left join tbtip003 u on (u.TipCod=p.PreUnd) left join tbtip015 pi on (pi.TipCod=p.PrePisCod)";
  std::vector<std::string> c;
  // Any other item of cmbAtv adds no condition, so active and inactive products are both listed.
  if (cmbAtv.ItemIndex() == 0) c.push_back(" p.PreAtv=" + QuotedStr("S"));
  if (cmbAtv.ItemIndex() == 1) c.push_back(" p.PreAtv=" + QuotedStr("N"));
  const int q = cmbQbr.ItemIndex();
  if (q == 0) {
    if (cmbIde.ItemIndex() > 0) c.push_back(" p.PreGrp=" + std::to_string(ChaveEscolhida(cmbIde)));
    if (cmbSbg.ItemIndex() > 0) c.push_back(" p.PreSbg=" + std::to_string(ChaveEscolhida(cmbSbg)));
  } else if (cmbIde.ItemIndex() > 0) {
    c.push_back((q == 1 ? " p.PreMar=" : " p.PrePisCod=") + std::to_string(ChaveEscolhida(cmbIde)));
  }
  // The first condition opens the clause and the others extend it: active products of group 12 and
  // subgroup 7 give " where p.PreAtv='S' and p.PreGrp=12 and p.PreSbg=7".
  for (size_t k = 0; k < c.size(); ++k) s += (k == 0 ? " where" : " and") + c[k];
  // By the product's own code: every product is one row, with or without stock rows.
  return s + " group by p.PreCod order by p.PreDsc";
}

std::string TFRelPro::Filtro() const {
  std::vector<std::string> f;
  // The code as typed: one no supplier has (-1) lists nothing, never the supplier some of its
  // digits make.
  if (const int cod = CodigoDigitado(edtForCod.Text()); cod != 0) f.push_back("PreFor=" + std::to_string(cod));
  // Each unticked box removes its own kind of stock. With only ckbEstPos ticked, PreQtd>=0 and
  // PreQtd<>0 leave the stocks above zero; with none of the three ticked, no row can pass.
  if (!ckbEstNeg.Checked()) f.push_back("PreQtd>=0");
  if (!ckbEstZer.Checked()) f.push_back("PreQtd<>0");
  if (!ckbEstPos.Checked()) f.push_back("PreQtd<=0");
  // This box narrows what the other three let through. A stock of 3 with a minimum of 5 stays; a
  // minimum of 0 counts as none set, so that product is left out.
  if (ckbEstMin.Checked()) f.push_back("(PreQtd<=PreMin and PreMin<>0)");
  std::string r;
  for (const std::string& p : f) r += (r.empty() ? "" : " and ") + p;
  return r;
}

// The statement and the filter are both set while cds is closed, so the rows are already filtered
// when it opens.
void TFRelPro::cmdFiltrarClick(TObject*) {
  cds.Close();
  cds.Provider = &DM->qrProdRel;
  cds.CommandText = Sql();
  const std::string f = Filtro();
  cds.SetFilter(f);
  cds.SetFiltered(!f.empty());
  cds.Open();
  cds.First();
  escolhas_.Carregou();
}

void TFRelPro::cmdListagemClick(TObject*) {
  if (!DM->UsuPode("RELPRO")) return;
  // The heading is made of the choices: a list filtered by others is filtered again first.
  if (!escolhas_.EmDia(cds, [this] { cmdFiltrarClick(nullptr); })) return;
  const std::string qbr = cmbQbr.Text();
  // The third item of cmbAtv puts no condition on the status, so the heading then names the break
  // alone.
  const std::string dti = cmbAtv.ItemIndex() == 2 ? "Filtro : " + qbr : "Filtro : " + cmbAtv.Text() + " - " + qbr;
  // The printed list goes by the break, each group in the list's order, and back afterwards.
  const char* campo = cmbQbr.ItemIndex() == 0 ? "GrpDsc" : cmbQbr.ItemIndex() == 1 ? "MarDsc" : "PisDsc";
  // Sorting by the break's description brings the rows of one group together. Clearing the index
  // afterwards returns the grid to the statement's order, by name.
  cds.SetIndexFieldNames(std::string(campo) + ";PreDsc");
  const TFilialDoRelatorio filial = FilialDoRelatorio(cmbFil);
  MostraRelatorio("RelPro", &cds,
                  {{"dti", dti},
                   {"dtf", cmbIde.Text()},
                   {"NomRel", "Relatório de Produtos"},
                   {"NomCli", filial.nomCli},
                   {"Filial", filial.filial},
                   {"NomUsu", DM->Usuario.nom},
                   {"Qbr", qbr}});
  cds.SetIndexFieldNames("");
}

// Space edits the current product and Insert creates one, even with no list open; in that case
// there is nothing to refresh afterwards. A new product has no code here, so the list reopens
// without looking for it. The key is cleared only once it is acted on.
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
  // The font colour has to be set before DefaultDrawColumnCell writes the cell. The value is read
  // from cds, which relies on the data set standing on the row being drawn.
  if (Column && Column->FieldName == "PreQtd" && udm::Flt(cds, "PreQtd") < 0) dbg.Canvas.Font.Color = clRed;
  dbg.DefaultDrawColumnCell(Rect, DataCol, Column, State);
}



// Without a quotation chosen the grid has no popup menu at all.
void TFRelPro::cmbCotClick(TObject*) { dbg.PopupMenu = cmbCot.ItemIndex() > 0 ? &menDbg : nullptr; }

// An item reads "00123 BEBIDAS": five digits and a blank make six characters, so the caption
// starts at position 6 and takes up to 40. Cutting in UTF-32 keeps accented letters whole.
void TFRelPro::menDbgPopup(TObject*) { memDbgCot.Caption = "Incluir na cotação : " + U32ToUtf8(Utf8ToU32(cmbCot.Text()).substr(6, 40)); }

void TFRelPro::memDbgCotClick(TObject*) {
  const int cot = ChaveEscolhida(cmbCot);
  // Key 0 means no quotation, and AbreLinhaCotacao stays empty until the program joins the dialog.
  if (cot == 0 || !udm::TemLinha(cds) || !AbreLinhaCotacao) return;
  AbreLinhaCotacao(cot, udm::Int(cds, "PreCod"));
}

void TFRelPro::imgCotClick(TObject*) {
  AlternaCotacao(*this, grbCot, labCot, cmbCot, "NÃO SELECIONADO");
  // Switching the group reloads or resets cmbCot, so the grid's menu is brought into line with its
  // new selection.
  cmbCotClick(nullptr);
}
