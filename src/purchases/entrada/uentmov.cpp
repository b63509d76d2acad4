// The purchase entries list.
#include "purchases/entrada/uentmov.h"

#include <memory>

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "finance/comum/filiais.h"
#include "core/forms/relatorio.h"
#include "platform/os/os.h"
#include "platform/rtl/currency.h"
#include "platform/ui/formfile.h"
#include "purchases/entrada/uentest.h"
#include "purchases/entrada/uentlista.h"
#include "purchases/entrada/unfe.h"
#include "uentmov.form.h"

using namespace udm;

TFMovEnt* FMovEnt = nullptr;

// cdsEnt has no name of its own, unlike the controls, so it is handed to the form loader by name.
// The handlers are wired after the load; the date box and the mode box share edtDatKeyDown, so
// Escape closes the form from either.
TFMovEnt::TFMovEnt(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::uentmov, formfiles::uentmov_file, {{"cdsEnt", cdsEnt}});
  cmbFil.OnChange = Method(this, &TFMovEnt::cmbFilChange);
  ckbNaoPrc.OnClick = Method(this, &TFMovEnt::ckbNaoPrcClick);
  ckbNaoPrc.OnKeyDown = Method(this, &TFMovEnt::edtDatKeyDown);
  edtDat.OnExit = Method(this, &TFMovEnt::edtDatExit);
  edtDat.OnKeyDown = Method(this, &TFMovEnt::edtDatKeyDown);
  btnImp.OnClick = Method(this, &TFMovEnt::btnImpClick);
  dbgEnt.OnKeyDown = Method(this, &TFMovEnt::dbgEntKeyDown);
  dbgEnt.OnDblClick = Method(this, &TFMovEnt::dbgEntDblClick);
  dbgEnt.OnDrawColumnCell = Method(this, &TFMovEnt::dbgEntDrawColumnCell);
  popNov.OnClick = Method(this, &TFMovEnt::popNovClick);
  popAlt.OnClick = Method(this, &TFMovEnt::popAltClick);
  popExp.OnClick = Method(this, &TFMovEnt::popExpClick);
  popTrc.OnClick = Method(this, &TFMovEnt::popTrcClick);
  popDanfe.OnClick = Method(this, &TFMovEnt::popDanfeClick);
  popExc.OnClick = Method(this, &TFMovEnt::popExcClick);
  popEnt.OnPopup = Method(this, &TFMovEnt::popEntPopup);
  OnShow = Method(this, &TFMovEnt::FormShow);
  OnClose = Method(this, &TFMovEnt::FormClose);
  escolhas_.Acompanha({&ckbNaoPrc, &edtDat, &cmbFil});
}

// The branch list is filled before LimitaFilial works on it, and both come before the first read,
// because Carrega takes its branch from the box. ckbNaoPrcClick is called by hand to bring labels,
// date group and list in line with the mode box.
void TFMovEnt::FormShow(TObject*) {
  Label1.Caption = "";
  labTotDia.Caption = "";
  labSem.Caption = "";
  edtDat.SetDate(Date());
  ListaFiliais(*DM, cmbFil, "Todas");
  LimitaFilial(cmbFil);
  ckbNaoPrcClick(nullptr);
  if (dbgEnt.CanFocus()) dbgEnt.SetFocus();
}

void TFMovEnt::FormClose(TObject*, TCloseAction&) { cdsEnt.Close(); }

// Rebuilds the statement from the mode, date and branch controls and reopens the list. The place
// is kept by row number, not by entry, so after a deletion the cursor stands on the row that moved
// up.
void TFMovEnt::Carrega() {
  const int rec = cdsEnt.Active() ? cdsEnt.RecNo() : 1;
  cdsEnt.Close();
  // The supplier's name comes from its person row; the supplier row's old column stands in.
  std::string sql =
      "select e.EntIde,e.EntFil,e.EntDat,e.EntNot,e.EntNotSer,e.EntNotDt,e.EntFor,e.EntCpe,e.EntTipEnt,e.EntTipLnc,"
      "e.EntPrc,e.EntTot,e.EntUsu,c.FilRed,t.TipDsc as TipEntMsk,ifnull(p.PesNom,f.ForRaz) as ForRaz,"
      "p.PesFan as ForFan,x.EntArq,x.EntAut,u.UsuNom,e.EntChvUni,e.EntChv "
      "from cdent000 e left outer join cdfil000 c on (c.FilCod=e.EntFil) "
      "left outer join tbtip023 t on (t.TipCod=e.EntTipEnt) left outer join cdpes000 p on (p.PesCod=e.EntCpe) "
      "left outer join cdfor000 f on (f.ForCod=e.EntFor) "
      "left outer join cdent00x x on (x.EntFil=e.EntFil and x.EntIde=e.EntIde) "
      "left outer join cdusu000 u on (u.UsuCod=e.EntUsu) ";
  // Both branches open the where clause, so the conditions added below can start with "and".
  if (ckbNaoPrc.Checked()) {
    // Goods entries; an imported header leaves its launch kind empty.
    sql += "where e.EntPrc='N' and (e.EntTipLnc='M' or e.EntTipLnc='' or e.EntTipLnc is null)";
  } else {
    // An invalid date reads today's entries; edtDatExit falls back the same way for the weekday,
    // and the two must agree.
    sql += "where e.EntPrc='S' and e.EntDat=" + Data(edtDat.ValidDate() ? edtDat.Date() : Date());
  }
  // Item 0 is "Todas" and adds no condition. The condition after it needs its ifnull: a null
  // EntTip compared with 'D' gives null, and the row would drop out.
  if (cmbFil.ItemIndex() > 0) sql += " and e.EntFil=" + std::to_string(FilialDoItem(cmbFil));
  // Expenses (EntTip "D") share the table but are no purchase entries: they have their own list.
  sql += " and ifnull(e.EntTip,'')<>'D' order by ForRaz,e.EntNot";
  cdsEnt.Provider = &DM->qrMovEnt;
  cdsEnt.CommandText = sql;
  cdsEnt.Open();
  // The old row number is held within the new list: from row 8 with 5 rows left, max gives 8 and
  // min gives 5. An empty list is skipped, having no row to go to.
  if (!cdsEnt.IsEmpty()) cdsEnt.SetRecNo(std::min(std::max(rec, 1), cdsEnt.RecordCount()));
  // The total belongs to the day mode only; ckbNaoPrcClick blanks its label in the other one.
  if (!ckbNaoPrc.Checked()) TotalDia();
  // Marks the current choices as the ones the list was read for; btnImpClick relies on this to
  // tell whether the list is up to date.
  escolhas_.Carregou();
}

// Adds up EntTot by walking the list itself, so the cursor moves and has to be put back on the row
// Carrega chose. The sum is held in Currency, not in a double, to keep cents exact over many rows.
// A closed list shows zero.
void TFMovEnt::TotalDia() {
  Currency t;
  if (cdsEnt.Active()) {
    const int rec = cdsEnt.RecNo();
    for (cdsEnt.First(); !cdsEnt.Eof(); cdsEnt.Next()) t += Currency(Flt(cdsEnt, "EntTot"));
    if (rec > 0) cdsEnt.SetRecNo(rec);
  }
  labTotDia.Caption = FormatCurr("###,###,##0.00", t);
}

// The unprocessed mode needs no date and reads at once. The day mode only closes the list and
// sends the operator to the date; the reading happens in edtDatExit. Until then the list stays
// closed, which cmbFilChange takes into account.
void TFMovEnt::ckbNaoPrcClick(TObject*) {
  if (ckbNaoPrc.Checked()) {
    Label1.Caption = "";
    labTotDia.Caption = "";
    grbDat.SetVisible(false);
    labSem.Caption = "";
    Carrega();
  } else {
    cdsEnt.Close();
    Label1.Caption = "Total do dia";
    labTotDia.Caption = "";
    grbDat.SetVisible(true);
    labSem.Caption = "";
    // FormShow calls this too, so the focus moves only when the form is visible and the date can
    // take it.
    if (Visible() && edtDat.CanFocus()) edtDat.SetFocus();
  }
}

// Leaving the date is what loads the day mode. The list is closed first, so rows of the former day
// never stay under a new date.
void TFMovEnt::edtDatExit(TObject*) {
  cdsEnt.Close();
  TWinControl* foco = ActiveControl();
  // Going to the mode box leaves the list closed: a click there runs ckbNaoPrcClick, which decides
  // what to read.
  if (foco == &ckbNaoPrc) return;
  Carrega();
  labSem.Caption = FormatDateTime("dddd", edtDat.ValidDate() ? edtDat.Date() : Date());
  // The grid takes the focus unless the operator was heading for the branch box, which would
  // otherwise lose it at once.
  if (foco != &cmbFil && dbgEnt.CanFocus()) dbgEnt.SetFocus();
}

void TFMovEnt::edtDatKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

// In day mode with the list still closed nothing is read yet; leaving the date will read it with
// the new branch.
void TFMovEnt::cmbFilChange(TObject*) {
  if (ckbNaoPrc.Checked() || cdsEnt.Active()) Carrega();
}

// True when there is a current row; the handlers that read fields of the row test it first, since
// keys and double clicks reach them without the menu.
bool TFMovEnt::Linha() { return cdsEnt.Active() && !cdsEnt.IsEmpty(); }

// Escape steps back to the date, or to the mode box when the date is hidden, and a second Escape
// there closes the form. Each key handled is zeroed before its action, so it is not processed
// again afterwards.
void TFMovEnt::dbgEntKeyDown(TObject*, WORD& Key, TShiftState) {
  switch (Key) {
    case VK_ESCAPE:
      Key = 0;
      if (grbDat.Visible() && edtDat.CanFocus())
        edtDat.SetFocus();
      else if (ckbNaoPrc.CanFocus())
        ckbNaoPrc.SetFocus();
      break;
    case VK_INSERT:
      Key = 0;
      popNovClick(nullptr);
      break;
    case VK_SPACE:
      Key = 0;
      popAltClick(nullptr);
      break;
    case VK_DELETE:
      Key = 0;
      popExcClick(nullptr);
      break;
  }
}

void TFMovEnt::dbgEntDblClick(TObject*) { popAltClick(nullptr); }

// Shades rows 2, 4, 6 and so on. Selected and odd rows return early and keep the grid's own
// drawing. The canvas must be set before DefaultDrawColumnCell, which paints with it.
void TFMovEnt::dbgEntDrawColumnCell(TObject*, const TRect& Rect, int DataCol, TColumn* Column, unsigned State) {
  if ((State & gdSelected) || cdsEnt.RecNo() % 2 != 0) return;
  dbgEnt.Canvas.Brush.Color = DM->CliPel.corDbg;
  if (Column && Column->FieldName == "EntAut") {
    const std::string a = Txt(cdsEnt, "EntAut");
    if (a == "N") dbgEnt.Canvas.Font.Color = clRed;
    if (a == "S") dbgEnt.Canvas.Font.Color = clNavy;
  }
  dbgEnt.DefaultDrawColumnCell(Rect, DataCol, Column, State);
}

// Sets the menu for the current row. EntAut comes from the outer join with cdent00x, so null
// covers an entry without a row there, and export and DANFE are then off.
void TFMovEnt::popEntPopup(TObject*) {
  const bool l = Linha();
  popAlt.Enabled = l && Int(cdsEnt, "EntIde") > 0;
  // Only an unprocessed entry can be deleted. popExcClick repeats the test because the Delete key
  // does not pass through here.
  popExc.Enabled = l && Txt(cdsEnt, "EntPrc") == "N";
  const bool xml = l && !cdsEnt.FieldByName("EntAut").IsNull();
  popExp.Enabled = xml;
  popDanfe.Enabled = xml;
  popTrc.Enabled = true;
  popTrc.Caption = l && Txt(cdsEnt, "EntTipEnt") == "M" ? "Importar XML Válido" : "Trocar por XML Válido";
}

// The form is reached through the global FEntEst but owned by dono. It is destroyed and the global
// cleared before the list is read again. oque is 1 for a new entry and 2 for an existing one.
void TFMovEnt::popNovClick(TObject*) {
  if (!DM->UsuPode("INCNOTENT")) return;
  FEntEst = new TFEntEst(nullptr);
  std::unique_ptr<TFEntEst> dono(FEntEst);
  FEntEst->oque = 1;
  // Item 0 of the branch box means all branches and cannot give an entry its branch, so mLoja is
  // used instead.
  if (PodeTrocarFilial())
    FEntEst->fil = DM->mLoja;
  else
    FEntEst->fil = cmbFil.ItemIndex() > 0 ? FilialDoItem(cmbFil) : DM->mLoja;
  // In day mode the new entry starts on the day being listed; with the date hidden the form keeps
  // its own.
  if (grbDat.Visible() && edtDat.ValidDate()) FEntEst->edtDat.SetDate(edtDat.Date());
  FEntEst->ShowModal();
  dono.reset();
  FEntEst = nullptr;
  Carrega();
}

void TFMovEnt::popAltClick(TObject*) {
  if (!Linha() || !DM->UsuPode("ALTNOTENT")) return;
  FEntEst = new TFEntEst(nullptr);
  std::unique_ptr<TFEntEst> dono(FEntEst);
  FEntEst->oque = 2;
  FEntEst->fil = Int(cdsEnt, "EntFil");
  // Branch and identifier together select the header, and must be set before the form is shown.
  FEntEst->cdsCap.ParamByName("fil").SetAsInteger(Int(cdsEnt, "EntFil"));
  FEntEst->cdsCap.ParamByName("ide").SetAsInteger(Int(cdsEnt, "EntIde"));
  FEntEst->ShowModal();
  dono.reset();
  FEntEst = nullptr;
  Carrega();
}

// Asks first, showing the numbers padded to four digits (entry 37 reads 0037). When the entry has
// an XML, the question also says in which folder it will be kept.
void TFMovEnt::popExcClick(TObject*) {
  if (!Linha() || Txt(cdsEnt, "EntPrc") != "N") return;
  const std::string pergunta = "Confirma exclusão da Entrada " + FormatFloat("##0000", Int(cdsEnt, "EntIde")) +
                               "\r\nref ao fornecedor " + Txt(cdsEnt, "ForRaz") + "\r\n Documento : " +
                               FormatFloat("####0000", Int(cdsEnt, "EntNot")) + "\r\n Valor R$  : " +
                               FormatFloat("###,##0.00", Flt(cdsEnt, "EntTot")) +
                               (cdsEnt.FieldByName("EntAut").IsNull()
                                    ? std::string()
                                    : "\r\n\r\nO XML do fornecedor será guardado em\r\n" + PastaEntradasExcluidas());
  if (MessageDlg(pergunta, TMsgDlgType::mtConfirmation, mbYesNo) != mrYes) return;
  std::string erro = ExcluiEntrada(Int(cdsEnt, "EntIde"));
  if (!erro.empty()) ShowMessage(erro);
  // Read again even after an error, so the list shows what the database holds.
  Carrega();
}

void TFMovEnt::popExpClick(TObject*) {
  if (!Linha() || cdsEnt.FieldByName("EntAut").IsNull()) return;
  dlgSalva.FileName = NomeXmlDaEntrada(Txt(cdsEnt, "EntArq"),
                                       ChaveDaEntrada(Txt(cdsEnt, "EntChvUni"), Txt(cdsEnt, "EntChv")),
                                       Int(cdsEnt, "EntIde"));
  if (!dlgSalva.Execute()) return;
  // Receives the path really written, which can differ from the one chosen; the operator is then
  // told the new name.
  std::string escrito;
  if (!ExportaXmlEntrada(Int(cdsEnt, "EntFil"), Int(cdsEnt, "EntIde"), dlgSalva.FileName, &escrito)) {
    ShowMessage("O XML não pôde ser gravado em " + dlgSalva.FileName + " !!!");
    return;
  }
  if (escrito != dlgSalva.FileName)
    ShowMessage("A pasta não aceita o nome " + ExtractFileName(dlgSalva.FileName) + "; o XML foi gravado em " + escrito +
                " !!!");
}

void TFMovEnt::popDanfeClick(TObject*) {
  if (!Linha() || cdsEnt.FieldByName("EntAut").IsNull()) return;
  // The stored name only names the file, inside a folder of this showing alone, which goes
  // with it afterwards.
  std::unique_ptr<TPastaTemporaria> pasta;
  // pasta is declared outside this block so that the folder lasts until the method returns, after
  // the DANFE has been shown.
  try {
    pasta = std::make_unique<TPastaTemporaria>();
  } catch (const std::exception& e) {
    ShowMessage(ExceptionText(e));
    return;
  }
  std::string arquivo =
      pasta->Arquivo(Txt(cdsEnt, "EntArq"), std::to_string(Int(cdsEnt, "EntIde")) + "-nfe.xml");
  // arquivo goes in as the wanted path and comes back as the path written, which is the one
  // ExibeDANFE must open.
  if (!ExportaXmlEntrada(Int(cdsEnt, "EntFil"), Int(cdsEnt, "EntIde"), arquivo, &arquivo)) {
    ShowMessage("O XML não pôde ser gravado em " + arquivo + " !!!");
    return;
  }
  try {
    TFNFe v;
    v.ExibeDANFE(arquivo);
  } catch (const std::exception& e) {
    ShowMessage(ExceptionText(e));
  }
}

// The menu leaves this item enabled without a row, so the test here is what stops it. Questions
// raised during the exchange come through the callback, where any answer but Yes counts as a
// refusal.
void TFMovEnt::popTrcClick(TObject*) {
  if (!Linha()) return;
  if (!dlgAbre.Execute()) return;
  std::string erro = TrocaXmlEntrada(Int(cdsEnt, "EntIde"), Int(cdsEnt, "EntFil"), dlgAbre.FileName,
                                     [](const std::string& pergunta) {
                                       return MessageDlg(pergunta, TMsgDlgType::mtConfirmation, mbYesNo) == mrYes;
                                     });
  if (!erro.empty()) ShowMessage(erro);
  Carrega();
}

void TFMovEnt::btnImpClick(TObject*) {
  if (!DM->UsuPode("RELENTNOT")) return;
  const bool pendentes = ckbNaoPrc.Checked();
  TVariaveis v = {{"NomRel", pendentes ? "Relatório de Notas Pendentes" : "Relatório de Entrada de Notas"},
                  {"dti", pendentes ? "Não Processados " : FormatDateTime("dd/mm/yyyy", edtDat.Date())},
                  {"NomCli", NomeDasFiliais(cmbFil.ItemIndex() > 0 ? FilialDoItem(cmbFil) : 0)},
                  {"NomUsu", DM->Usuario.nom}};
  // The heading names the day: a day typed and printed without leaving it (the button takes no
  // focus) is read first.
  if (!escolhas_.EmDia(cdsEnt, [this] { Carrega(); })) return;
  // The report is given the list's own dataset and may move its cursor, so the row is noted after
  // any new reading and restored if the list is still open and has rows.
  const int rec = cdsEnt.RecNo();
  MostraRelatorio("EntNot", &cdsEnt, v);
  if (rec > 0 && cdsEnt.Active() && !cdsEnt.IsEmpty()) cdsEnt.SetRecNo(rec);
  if (dbgEnt.CanFocus()) dbgEnt.SetFocus();
}
