/*
 * Lists active products whose NCM code is missing, out of use or too short, and lets the user
 * correct them from the list. btnNCMClick picks the audit, btnListarClick builds the columns and
 * the statement and opens cds, and from then on the grid handlers draw the flags, filter by title
 * and open the register. The order of the three flags is shared by the statement, kFlags, the
 * first three columns and the title filters, and must stay the same in all of them. A second,
 * smaller window shows a grid with one check box.
 */
#include "products/auditoria/uprdaud.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "fcntetq.form.h"
#include "fprdaud.form.h"

TFPrdAud* FPrdAud = nullptr;
TFCntEtq* FCntEtq = nullptr;
// Empty until the program assigns it; dbgKeyDown tests it before calling, so without a register
// Space does nothing more.
std::function<bool(TForm*, int, std::string&)> TFPrdAud::AbreCadastro;

namespace {
// Indexed by grid column: 0, 1 and 2 match the first three columns that btnListarClick adds.
const char* const kFlags[] = {"NCMSem", "NCMDes", "NCMInv"};
}

TFPrdAud::TFPrdAud(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fprdaud, formfiles::fprdaud_file, {{"cds", cds}});
  btnNCM.OnClick = Method(this, &TFPrdAud::btnNCMClick);
  btnListar.OnClick = Method(this, &TFPrdAud::btnListarClick);
  OnKeyDown = Method(this, &TFPrdAud::FormKeyDown);
}

void TFPrdAud::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  Close();
}

void TFPrdAud::btnNCMClick(TObject*) {
  QAudit = "NCM";
  TStringList obs;
  for (const char* l : {"Este módulo auditará ítens como :", " > Produtos sem NCM", " > Produtos com NCM desatualizados",
                        " > Produtos com NCM Inválidos"})
    obs.Add(l);
  memObs.SetLines(obs);
  btnListar.SetEnabled(true);
  cds.Close();
  // The handlers are taken off along with the closed data, so the grid does not react to keys or
  // title clicks until btnListarClick attaches them again.
  dbg.OnDrawColumnCell = nullptr;
  dbg.OnKeyDown = nullptr;
  dbg.OnTitleClick = nullptr;
}

void TFPrdAud::btnListarClick(TObject*) {
  if (QAudit != "NCM") return;
  // Columns are rebuilt on each listing; without the clear, a second click would add them all
  // again.
  dbg.Columns.Clear();
  // Wide enough for "Em Desuso" in the window's font (the toolkit's 55 cut it).
  for (const char* t : {"Sem NCM", "Em Desuso", "Inválido"}) {
    TColumn& c = dbg.Columns.Add();
    c.Title.Caption = t;
    c.Width = 70;
    c.Alignment = taCenter;
  }
  TColumn& d = dbg.Columns.Add();
  d.FieldName = "PreDsc";
  d.Title.Caption = "Descrição do Produto";
  d.Width = 300;
  TColumn& n = dbg.Columns.Add();
  n.FieldName = "PreNcm";
  n.Title.Caption = "NCM/SH";
  n.Width = 60;
  dbg.Columns.Add();
  dbg.OnDrawColumnCell = [this](TObject* s, const TRect& r, int c, TColumn* col, unsigned st) {
    dbgDrawColumnCell(s, r, c, col, st);
  };
  dbg.OnKeyDown = Method(this, &TFPrdAud::dbgKeyDown);
  dbg.OnTitleClick = [this](TColumn* c) { dbgTitleClick(c); };

  const std::string S = QuotedStr("S");
  // Without the NCM table there is nothing to call a code out of use against: that part of the
  // audit is left out and said so, rather than listing every product's code as out of use.
  const bool temTabela = DM->FazGeral("select TipCod from tbtip900 limit 1", 'A') && udm::TemLinha(DM->qrGeral);
  cds.Close();
  // A title filter left from the previous listing would hide rows of the new one, so it is
  // switched off before the statement changes.
  cds.SetFiltered(false);
  cds.Provider = &DM->qrDiv;
  // Each SELECT sets one flag to 1 and the other two to 0, so the flag tells which test put the
  // row there. An empty code comes from the first, "12345678" from the second when tbtip900 lacks
  // it, and "1234567" from the third for having fewer than 8 characters. The closing "order by"
  // sorts the whole union by description.
  cds.CommandText =
      "(select 1 as NCMSem,0 as NCMDes,0 as NCMInv,PreCod,PreCba,PreDsc,PreNcm from cdpre000 where PreNcm=" +
      QuotedStr("") + "   and PreAtv=" + S + ")" +
      (temTabela ? " union (select 0 as NCMSem,1 as NCMDes,0 as NCMInv,PreCod,PreCba,PreDsc,PreNcm from cdpre000"
                   " where PreNcm not in (select TipCod from tbtip900 order by TipCod)   and length(PreNcm)=8   and PreAtv=" +
                       S + ")"
                 : std::string()) +
      " union (select 0 as NCMSem,0 as NCMDes,1 as NCMInv,PreCod,PreCba,PreDsc,PreNcm from cdpre000"
      " where length(PreNcm)<8   and length(PreNcm)>0   and PreAtv=" + S + ")" + " order by PreDsc";
  cds.Open();
  dbg.SetFocus();
  if (!temTabela)
    ShowMessage("A tabela de NCM está vazia: nenhum NCM foi conferido como em desuso.\r\n"
                "Atualize a tabela de NCM para conferir os códigos.");
}

void TFPrdAud::dbgDrawColumnCell(TObject*, const TRect& r, int DataCol, TColumn*, unsigned State) {
  // Columns after the third are left alone; only the flag columns are painted here.
  if (DataCol > 2) return;
  dbg.Canvas.Brush.Color = dbg.Color;
  dbg.Canvas.FillRect(r);
  // Subtracting 8 centres an image 16 pixels wide: in a 70-pixel column it starts 27 pixels from
  // the left edge.
  const int x = r.Left + (r.Right - r.Left) / 2 - 8, y = r.Top + 1;
  iml.Draw(dbg.Canvas, x, y, 0);
  // Image 0 is drawn in each flag cell and image 1 goes over it when the row's flag is 1. The
  // checks come first because the grid can also paint while there is no row to read.
  if (cds.Active() && !cds.IsEmpty() && udm::Int(cds, kFlags[DataCol]) == 1) iml.Draw(dbg.Canvas, x, y, 1);
  (void)State;
}

void TFPrdAud::dbgTitleClick(TColumn* Column) {
  // The filter is removed before the column is looked at, so a click on any title past the third
  // shows the full list again.
  cds.SetFiltered(false);
  if (!Column) return;
  const int i = Column->Index();
  if (i > 2) return;
  const char* filtros[] = {"NcmSem=1", "NcmDes=1", "NcmInv=1"};
  cds.SetFilter(filtros[i]);
  cds.SetFiltered(true);
}

void TFPrdAud::dbgKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_SPACE || !cds.Active() || cds.IsEmpty()) return;
  Key = 0;
  if (!AbreCadastro) return;
  const int cod = udm::Int(cds, "PreCod");
  const bool desatualizado = udm::Int(cds, "NCMDes") == 1;
  // The old code is kept before the register opens, because the update below finds the other
  // products by it.
  const std::string antigo = udm::Txt(cds, "PreNcm");
  std::string novo;
  if (!AbreCadastro(this, cod, novo)) return;
  novo = Trim(novo);
  // An outdated code corrected to a full one is replaced in every product that carries it.
  if (desatualizado && QAudit == "NCM" && Length(novo) == 8)
    DM->FazGeral("update cdpre000 set PreNcm=" + QuotedStr(novo) + " where PreNcm=" + QuotedStr(antigo), 'E');
  // Running the statement again drops a product that no longer meets a test. It happens after each
  // accepted change, with or without the update above.
  cds.Close();
  cds.Open();
}

// ---- TFCntEtq -------------------------------------------------------------------------------

TFCntEtq::TFCntEtq(TComponent* owner) : TFormPadrao(owner) {
  LoadFormFile(*this, formfiles::fcntetq, formfiles::fcntetq_file, {{"cds", cds}});
  ckbCnj.OnClick = Method(this, &TFCntEtq::ckbCnjClick);
  dbg.OnKeyDown = Method(this, &TFCntEtq::dbgKeyDown);
}

void TFCntEtq::ckbCnjClick(TObject*) { ckbCnj.Font.Style = ckbCnj.Checked() ? unsigned(fsBold) : 0u; }

// Attached to the grid, so it sees Escape while the grid has the focus. Key is zeroed to mark the
// key as handled.
void TFCntEtq::dbgKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  Close();
}
