#include "finance/comandas/uvercom.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "finance/cadastros/registro.h"
#include "finance/comum/telas.h"
#include "platform/rtl/sysutils.h"

TFVerCom* FVerCom = nullptr;

TFVerCom::TFVerCom(TComponent* owner) : TForm(owner) {
  Name = "FVerCom";
  Caption = "Verificação de Comandas Abertas";
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  Width = 780;
  Height = 480;
  KeyPreview = true;
  Rotulo(lblF5, this, "F5 - Atualiza", 8, 8);
  lblCnt.Name = "lblCnt";
  Rotulo(lblCnt, this, "15", 100, 8);
  cmbFlt.Name = "cmbFlt";
  Poe(cmbFlt, this, 140, 4, 220);
  cmbFlt.Style = csDropDownList;
  for (const char* t : {"APENAS OS ABERTOS", "TODOS", "APENAS COM CANCELAMENTOS"}) cmbFlt.Items.Add(t);
  cmbFlt.SetItemIndex(0);
  cmbFlt.TabStop = true;
  cmbFlt.OnChange = Method(this, &TFVerCom::cmbFltChange);
  cmbFlt.OnSelect = cmbFlt.OnChange;
  Grade(dbgAbt, dsAbt, cdsAbt, "dbgAbt");
  Poe(dbgAbt, this, 8, 32, 272, 400);
  Colunas(dbgAbt, {{"OrcCom", "Comanda", 52, aDir}, {"OrcTot", "Valor", 73, aDir}, {"OrcDat", "Aberto às", 122}});
  Grade(dbgDet, dsDet, cdsDet, "dbgDet");
  Poe(dbgDet, this, 288, 32, 480, 400);
  Colunas(dbgDet, {{"OrcQtd", "QTD", 64, aDir}, {"OrcEmb", "EMB", 24}, {"PreDsc", "DESCRICAO DO PRODUTO", 316},
                   {"OrcVnd", "VENDA", 64, aDir}});
  dbgDet.OnDrawColumnCell = Method(this, &TFVerCom::dbgDetDrawColumnCell);
  cdsAbt.Provider = &DM->qrOrcAbt;
  cdsAbt.AfterOpen = [](TDataSet& d) {
    FormatoMoeda(d, {"OrcTot"});
    if (TField* f = d.FindField("OrcDat")) f->DisplayFormat = "dd-mm-yyyy hh:nn:ss";
  };
  cdsAbt.AfterScroll = [this](TDataSet&) { CarregaItens(); };
  cdsDet.Provider = &DM->qrOrcDet;
  cdsDet.AfterOpen = [](TDataSet& d) {
    FormatoMoeda(d, {"OrcQtd"}, "###,##0.000");
    FormatoMoeda(d, {"OrcVnd"}, "###,###,##0.00");
  };
  tmr.SetInterval(1000);
  tmr.SetEnabled(false);
  tmr.OnTimer = Method(this, &TFVerCom::tmrTimer);
  OnShow = Method(this, &TFVerCom::FormShow);
  OnClose = Method(this, &TFVerCom::FormClose);
  OnKeyDown = Method(this, &TFVerCom::FormKeyDown);
}

TFVerCom::~TFVerCom() {
  tmr.SetEnabled(false);
  cdsDet.Close();
  cdsAbt.Close();
}

void TFVerCom::FormShow(TObject*) {
  dbgAbt.Columns[0].Width = 52;
  dbgAbt.Columns[1].Width = 73;
  dbgAbt.Columns[2].Width = 122;   // the whole date and time in the window's font
  dbgDet.Columns[0].Width = 64;
  dbgDet.Columns[1].Width = 24;
  dbgDet.Columns[2].Width = 316;
  dbgDet.Columns[3].Width = 64;
  try {
    cdsAbt.Close();
    cdsAbt.Open();
  } catch (const std::exception& e) {
    GravaLogErro("Int", "open tabs", e);
  }
  CarregaItens();
  cnt = 0;
  tmr.SetEnabled(true);
  dbgAbt.SetFocus();
}

void TFVerCom::FormClose(TObject*, TCloseAction&) { tmr.SetEnabled(false); }

void TFVerCom::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  switch (Key) {
    case VK_ESCAPE: Close(); break;
    case VK_F5: Atualiza(); break;
    default: return;
  }
  Key = 0;
}

void TFVerCom::tmrTimer(TObject*) {
  ++cnt;
  lblCnt.Caption = FormatFloat("00", 15 - cnt);
  if (cnt > 14) Atualiza();
}

void TFVerCom::Atualiza() {
  try {
    ReleMantendo(cdsAbt, "OrcCom");
  } catch (const std::exception& e) {
    // A reading the server refused waits for the next one; the tills go on meanwhile.
    GravaLogErro("Int", "open tabs", e);
  }
  CarregaItens();
  cnt = 0;
}

void TFVerCom::CarregaItens() {
  cdsDet.Close();
  if (!udm::TemLinha(cdsAbt) || udm::Int(cdsAbt, "OrcNum") == 0) return;
  // The items of the tab's own branch: the tills of every branch write to these tables.
  cdsDet.ParamByName("fil").SetAsInteger(udm::Int(cdsAbt, "OrcFil"));
  cdsDet.ParamByName("orc").SetAsInteger(udm::Int(cdsAbt, "OrcNum"));
  try {
    cdsDet.Open();
  } catch (const std::exception& e) {
    GravaLogErro("Int", "tab items", e);
  }
}

void TFVerCom::cmbFltChange(TObject*) {
  // Only "APENAS OS ABERTOS" has a list of its own; the other choices leave the list as it is.
  if (cmbFlt.ItemIndex() != 0) return;
  dbgAbt.Width = 272;
  cdsAbt.CommandText = DM->qrOrcAbt.SQL.Text();
}

void TFVerCom::dbgDetDrawColumnCell(TObject*, const TRect& Rect, int DataCol, TColumn* Column, unsigned State) {
  if (udm::Txt(cdsDet, "OrcCnc") != "S") return;
  // Cancelled lines: drawn again in red over the default drawing.
  dbgDet.Canvas.Font.Color = clRed;
  dbgDet.DefaultDrawColumnCell(Rect, DataCol, Column, State);
}
