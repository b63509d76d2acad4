// The entry notes report: list, XML export, DANFE, entry form, movement date, supplier-item rows,
// follow-ups and reprocessing.
#include "purchases/notas/urelentnot.h"

#include <memory>

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "platform/os/os.h"
#include "platform/rtl/currency.h"
#include "platform/ui/formfile.h"
#include "purchases/entrada/uentest.h"
#include "purchases/entrada/uentlista.h"
#include "purchases/entrada/uconfxml.h"
#include "purchases/entrada/unfe.h"
#include "purchases/notas/reprocessa.h"
#include "purchases/notas/urelacoent.h"
#include "urelentnot.form.h"

using namespace udm;

// Lists the purchase entries of a period in a grid and runs actions on one row or on the whole
// list. ListaNotas fills `cds`, and the row actions take the entry's keys from its current row, so
// they ask Linha first. The list may be older than the database: the date change and the deletion
// therefore go through NaEntradaListada, which checks the entry again under a lock and answers
// with an empty text or the reason to show. The loops over the list note the row number, disable
// the grid's controls and put both back.
TFRelEntNot* FRelEntNot = nullptr;

namespace {

// Asked by memDelOriClick and cmdReprClick before they touch anything; an answer other than mrYes
// gives up.
const char* const kConfirma =
    "Não aconselhamos a continuação deste procedimento.\r\n"
    "Ele deverá ser feito sob supervisão da PELMO Tecnologia.\r\n"
    "Vamos continuar mesmo assim ?\r\n";

// `sql` for the entry `ide` of the list's row, in one transaction under the entry's lock and
// only while it is there in the branch the list showed (`fil`): "" when written, else what
// became of it, or "Erro no procedimento..." when a statement failed.
std::string NaEntradaListada(int ide, int fil, const std::string& sql) {
  const std::string falha = "Erro no procedimento...";
  try {
    // The transaction comes first because the lock is taken inside it. A refusal returns before
    // Executa, so `sql` never runs against an entry that is gone or in another branch.
    TTransacao t(*DM);
    TTravaEntradaNaFilial entrada(t, ide, fil);
    if (std::string recusa = entrada.Recusa(); !recusa.empty()) return recusa;
    // Confirma is reached only when the statement ran; a failure of either gives the same text.
    return t.Executa(sql) && t.Confirma() ? "" : falha;
  } catch (const std::exception&) {
    // Exceptions end here as text too, so callers have only the returned string to test.
    return falha;
  }
}

}  // namespace

TFRelEntNot::TFRelEntNot(TComponent* owner) : TcsEZForm(owner) {
  // Unlike the controls, the three datasets are built without owner or name, so they are handed to
  // the loader by name.
  LoadFormFile(*this, formfiles::urelentnot, formfiles::urelentnot_file,
               {{"cds", cds}, {"cdsSnt", cdsSnt}, {"cdsAna", cdsAna}});
  cmdLstNot.OnClick = Method(this, &TFRelEntNot::cmdLstNotClick);
  cmdExpNot.OnClick = Method(this, &TFRelEntNot::cmdExpNotClick);
  cmdAcoEntSnt.OnClick = Method(this, &TFRelEntNot::cmdAcoEntSntClick);
  cmdAcoEntAna.OnClick = Method(this, &TFRelEntNot::cmdAcoEntAnaClick);
  cmdRepr.OnClick = Method(this, &TFRelEntNot::cmdReprClick);
  cmdOK.OnClick = Method(this, &TFRelEntNot::cmdOKClick);
  dbg.OnKeyDown = Method(this, &TFRelEntNot::dbgKeyDown);
  dbg.OnKeyPress = Method(this, &TFRelEntNot::dbgKeyPress);
  dbg.OnDblClick = [this](TObject* s) { memExiEntClick(s); };
  dbg.OnDrawColumnCell = Method(this, &TFRelEntNot::dbgDrawColumnCell);
  memAltDatMov.OnClick = Method(this, &TFRelEntNot::memAltDatMovClick);
  memExiDNF.OnClick = Method(this, &TFRelEntNot::memExiDNFClick);
  memExiEnt.OnClick = Method(this, &TFRelEntNot::memExiEntClick);
  memExpXML.OnClick = Method(this, &TFRelEntNot::memExpXMLClick);
  memDelOri.OnClick = Method(this, &TFRelEntNot::memDelOriClick);
  OnShow = Method(this, &TFRelEntNot::FormShow);
  OnKeyDown = Method(this, &TFRelEntNot::FormKeyDown);
}

void TFRelEntNot::FormShow(TObject*) {
  dbg.Columns[0].Width = 292;
  edtIni.SetDate(Date());
  edtFim.SetDate(Date());
  // The export folder is emptied at each showing and has to be chosen again before cmdExpNotClick
  // will write. No list is read here.
  edtDir.SetText("");
  labNot.Caption = "";
  labTot.Caption = "";
  if (edtIni.CanFocus()) edtIni.SetFocus();
}

void TFRelEntNot::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  // Esc in the new date only gives up the date change.
  if (panDat.Visible() && ActiveControl() == &edtNovDat) {
    FechaData();
    return;
  }
  SetModalResult(mrCancel);
}

// True when the list has a current row to read. A list not yet read, one that failed to open and
// one without rows all give false.
bool TFRelEntNot::Linha() { return cds.Active() && !cds.IsEmpty(); }

void TFRelEntNot::cmdLstNotClick(TObject*) {
  cds.Close();
  cds.SetFiltered(false);
  ListaNotas();
  if (dbg.CanFocus()) dbg.SetFocus();
}

void TFRelEntNot::ListaNotas() {
  cds.Close();
  // An invalid date counts as today. Both ends belong to the period, and a start after the end
  // simply lists nothing.
  const TDateTime ini = edtIni.ValidDate() ? edtIni.Date() : Date();
  const TDateTime fim = edtFim.ValidDate() ? edtFim.Date() : Date();
  // The supplier's name comes from its person row; the supplier row's old column stands in.
  std::string sql =
      "select c.EntIde,c.EntTipEnt,c.EntFat,t.TipDsc,c.EntFor as Entfor,pe.PesFan as ForFan,"
      "ifnull(pe.PesNom,f.ForRaz) as ForRaz,pe.PesCPFJ as ForCgc,c.EntCPe,c.EntNotDt,c.EntDat,c.EntVco,c.EntBas,"
      "c.EntIcm,c.EntTot,c.EntIpi,c.EntOut,c.EntDes,c.EntPed,c.EntNot,c.EntTip,c.EntPrc,c.EntTipLnc,"
      "l.TipDsc as TipLncDsc,l.TipIte as TipLncIte,c.EntFil,fi.FilRed,c.EntUsu,u.UsuNom,x.EntArq,x.EntAut,x.EntXML,"
      "c.EntChvUni,c.EntChv "
      "from cdent000 c left outer join cdfil000 fi on (fi.FilCod=c.EntFil) "
      "left outer join tbTip008 l on (l.TipCod=c.EntTipLnc) left outer join tbtip006 t on (t.TipCod=c.EntFat) "
      "left outer join cdfor000 f on (f.ForCod=c.EntFor) left outer join cdpes000 pe on (pe.PesCod=f.ForCad) "
      "left outer join cdusu000 u on (u.UsuCod=c.EntUsu) "
      "left outer join cdent00x x on (x.EntFil=c.EntFil and x.EntIde=c.EntIde) "
      "where c.EntDat between " + QuotedStr(FormatDateTime("yyyymmdd", ini)) + " and " +
      QuotedStr(FormatDateTime("yyyymmdd", fim));
  // Any other choice, no selection included, adds no condition and lists both kinds.
  if (cmbPrc.ItemIndex() == 1) sql += " and c.EntPrc=" + QuotedStr("S");
  if (cmbPrc.ItemIndex() == 2) sql += " and c.EntPrc=" + QuotedStr("N");
  switch (cmbOrd.ItemIndex()) {
    case 1: sql += " order by c.EntDat,ForRaz,c.EntNot"; break;
    case 2: sql += " order by c.EntTot"; break;
    // Supplier order is also the fallback; dbgKeyPress relies on it for its search by first
    // letter.
    default: sql += " order by ForRaz,c.EntNot"; break;
  }
  cds.Provider = &DM->qrRelNotEnt;
  cds.CommandText = sql;
  cds.Open();
  Currency total;
  int n = 0;
  // When the query could not be opened the loop is skipped, and the labels show zero instead of
  // the previous list's figures.
  if (cds.Active()) {
    // Without this the grid would follow the loop row by row.
    cds.DisableControls();
    for (cds.First(); !cds.Eof(); cds.Next()) {
      total += Currency(Flt(cds, "EntTot"));
      ++n;
    }
    cds.First();
    cds.EnableControls();
  }
  labTot.Caption = FormatCurr("###,###,##0.00", total);
  labNot.Caption = FormatFloat("#######0", n);
  // Exporting is offered only when there are rows.
  labDir.SetVisible(n > 0);
  edtDir.SetVisible(n > 0);
  cmdExpNot.SetVisible(n > 0);
}

void TFRelEntNot::cmdExpNotClick(TObject*) {
  const std::string dir = Trim(edtDir.Text());
  if (dir.empty()) {
    ShowMessage("Diretório para exportação ainda não definido !!!");
    return;
  }
  if (!Linha()) return;
  std::string falhas;
  // The loop leaves the dataset past its last row, so the user's row is noted here and restored
  // after it.
  const int rec = cds.RecNo();
  cds.DisableControls();
  // Each note under a name of its own inside the chosen folder (a stored name never leads out of
  // it), never over another file: two entries whose stored names are one, or a file of another
  // document already there, make the note take its key's name.
  TExportacaoXml exportacao(dir);
  for (cds.First(); !cds.Eof(); cds.Next()) {
    const std::string guardado = Trim(Txt(cds, "EntArq"));
    // An entry with no stored file name is passed over and not reported as a failure.
    if (guardado.empty()) continue;
    const std::string chave = ChaveDaEntrada(Txt(cds, "EntChvUni"), Txt(cds, "EntChv"));
    const int ide = Int(cds, "EntIde");
    // Caught per note, so that one failure adds a line to `falhas` and the others are still
    // written. An empty result from Grava means the name was refused; an exception is any other
    // failure.
    try {
      if (exportacao.Grava(guardado, chave, ide, DocumentoArquivado(cds.FieldByName("EntXML").AsString())).empty())
        falhas += "\r\n" + NomeXmlDaEntrada(guardado, chave, ide) + " (a pasta já tem outro arquivo com este nome)";
    } catch (const std::exception&) {
      falhas += "\r\n" + NomeXmlDaEntrada(guardado, chave, ide);
    }
  }
  if (rec > 0) cds.SetRecNo(rec);
  cds.EnableControls();
  if (!falhas.empty()) ShowMessage("Os arquivos abaixo não puderam ser gravados em " + dir + " :" + falhas);
}

void TFRelEntNot::memExpXMLClick(TObject*) {
  if (!Linha() || Txt(cds, "EntAut").empty()) return;
  dlgSalva.FileName =
      NomeXmlDaEntrada(Txt(cds, "EntArq"), ChaveDaEntrada(Txt(cds, "EntChvUni"), Txt(cds, "EntChv")), Int(cds, "EntIde"));
  if (!dlgSalva.Execute()) return;
  // The archived document as judged (as stored, whatever its line breaks and encoding, unless it
  // holds comments or CDATA).
  std::string escrito;
  // Only branch and entry number are passed, not the row's EntXML. The name really written comes
  // back in `escrito` and may differ from the one chosen.
  if (!ExportaXmlEntrada(Int(cds, "EntFil"), Int(cds, "EntIde"), dlgSalva.FileName, &escrito)) {
    ShowMessage("O XML não pôde ser gravado em " + dlgSalva.FileName + " !!!");
    return;
  }
  if (escrito != dlgSalva.FileName)
    ShowMessage("A pasta não aceita o nome " + ExtractFileName(dlgSalva.FileName) + "; o XML foi gravado em " + escrito +
                " !!!");
}

void TFRelEntNot::memExiDNFClick(TObject*) {
  if (!Linha() || Txt(cds, "EntAut").empty()) return;
  try {
    // A folder of this showing alone, which goes with the file afterwards.
    TPastaTemporaria pasta;
    // Entry number and the last six digits of the note number: entry 57 with note 1234 gives
    // "000057-001234.xml", and note 1234567 gives "234567" as its second part.
    const std::string arquivo = pasta.Arquivo(FormatFloat("000000", Int(cds, "EntIde")) + "-" +
                                              FormatFloat("000000000000000", Int(cds, "EntNot")).substr(9) + ".xml");
    SaveFile(arquivo, cds.FieldByName("EntXML").AsString());
    // Declared after `pasta`, so it is destroyed first and the folder lasts as long as `v` does.
    TFNFe v;
    // Only a result of 0 goes on to the DANFE.
    if (v.CarregaXML(arquivo) == 0) v.ExibeDANFE();
  } catch (const std::exception& e) {
    ShowMessage(ExceptionText(e));
  }
}

void TFRelEntNot::memExiEntClick(TObject*) {
  if (!Linha()) return;
  // The global points at the form while it is open, but `dono` owns it and frees it.
  FEntEst = new TFEntEst(nullptr);
  std::unique_ptr<TFEntEst> dono(FEntEst);
  // Mode, branch and query parameters must all be in place before ShowModal.
  FEntEst->oque = 2;
  FEntEst->fil = Int(cds, "EntFil");
  FEntEst->cdsCap.ParamByName("ide").SetAsInteger(Int(cds, "EntIde"));
  FEntEst->cdsCap.ParamByName("fil").SetAsInteger(Int(cds, "EntFil"));
  FEntEst->ShowModal();
  dono.reset();
  FEntEst = nullptr;
  // The form's result is not looked at; the list is read again in any case, as the entry may have
  // changed.
  RelistaNaLinha();
}

void TFRelEntNot::RelistaNaLinha() {
  // Taken before ListaNotas closes the dataset. The place is kept by position, not by entry: on
  // row 12 of 12, if one entry left the period, the cursor lands on row 11.
  const int rec = cds.RecNo();
  ListaNotas();
  if (Linha() && rec > 0) cds.SetRecNo(std::min(rec, cds.RecordCount()));
}

void TFRelEntNot::memAltDatMovClick(TObject*) {
  if (!Linha()) return;
  edtNovDat.SetDate(Dat(cds, "EntDat"));
  panDat.SetVisible(true);
  // cmdOKClick takes the entry from the current row, so the grid is locked to keep that row from
  // changing while the date is typed.
  dbg.SetEnabled(false);
  if (edtNovDat.CanFocus()) edtNovDat.SetFocus();
}

void TFRelEntNot::cmdOKClick(TObject*) {
  // An entry deleted or moved to another branch since the list was read is refused, never
  // "changed" without a row to change.
  std::string erro = "Erro no procedimento...";
  // Without a row or a valid date nothing is written, and the initial error text is what gets
  // shown.
  if (Linha() && edtNovDat.ValidDate())
    erro = NaEntradaListada(Int(cds, "EntIde"), Int(cds, "EntFil"),
                            "update cdent000 set EntDat=" + QuotedStr(FormatDateTime("yyyymmdd", edtNovDat.Date())) +
                                " where EntIde=" + std::to_string(Int(cds, "EntIde")));
  // The list is read again after a change, and also when the refusal shows that it is out of date;
  // a plain failure leaves it alone. This comes before the message, so the user reads it over
  // current rows.
  if (erro.empty() || MudouEmOutraEstacao(erro)) RelistaNaLinha();
  if (!erro.empty()) ShowMessage(erro);
  // The panel closes on failure too; another try starts again from the menu.
  FechaData();
}

void TFRelEntNot::FechaData() {
  // Enabled before the focus is asked for, since a disabled grid cannot take it.
  dbg.SetEnabled(true);
  panDat.SetVisible(false);
  if (dbg.CanFocus()) dbg.SetFocus();
}

void TFRelEntNot::memDelOriClick(TObject*) {
  if (!Linha() || Int(cds, "EntIde") <= 0) return;
  if (MessageDlg(kConfirma, TMsgDlgType::mtConfirmation, mbYesNo) != mrYes) return;
  const std::string ide = std::to_string(Int(cds, "EntIde")), fil = std::to_string(Int(cds, "EntFil"));
  const std::string erro =
      NaEntradaListada(Int(cds, "EntIde"), Int(cds, "EntFil"), "delete from cdent00do where EntFil=" + fil + " and EntIde=" + ide);
  // Success is silent and needs no new reading: the list's query does not use cdent00do.
  if (erro.empty()) return;
  if (MudouEmOutraEstacao(erro)) RelistaNaLinha();
  ShowMessage(erro);
}

void TFRelEntNot::cmdReprClick(TObject*) {
  if (MessageDlg(kConfirma, TMsgDlgType::mtConfirmation, mbYesNo) != mrYes) return;
  if (!cds.Active()) return;
  // The rows are copied first, so the reprocessing works from this vector and not from the
  // dataset's cursor.
  std::vector<TEntradaReprocesso> entradas;
  const int rec = cds.RecNo();
  cds.DisableControls();
  for (cds.First(); !cds.Eof(); cds.Next()) {
    TEntradaReprocesso e;
    e.fil = Int(cds, "EntFil");
    e.ide = Int(cds, "EntIde");
    e.forCod = Int(cds, "Entfor");
    e.nota = Int(cds, "EntNot");
    e.fornecedor = Txt(cds, "ForRaz");
    entradas.push_back(std::move(e));
  }
  if (rec > 0) cds.SetRecNo(rec);
  cds.EnableControls();
  TResultadoReprocesso r = ReprocessaEntradas(entradas, [this](int pos, int max) {
    // The maximum is kept at 1 or more, even when there is nothing to process.
    prbRep.SetMax(std::max(1, max));
    prbRep.SetPosition(pos);
    prbRep.SetVisible(pos < max);
    Application->ShowProgress(pos, max);
  });
  // Hidden here as well, in case the last progress call came before the end.
  prbRep.SetVisible(false);
  ShowMessage(ResumoReprocesso(r));
}

void TFRelEntNot::Acompanhamento(bool analitico) {
  // Both reports share this path; the flag picks the dataset, the class that prepares it and the
  // report form. The dataset is a member of this form, so it is closed at the end instead of
  // destroyed.
  TClientDataSet& dados = analitico ? cdsAna : cdsSnt;
  if (analitico)
    TFRelAcoEntAna::PreparaDados(dados);
  else
    TFRelAcoEntSnt::PreparaDados(dados);
  const TDateTime ini = edtIni.ValidDate() ? edtIni.Date() : Date();
  const TDateTime fim = edtFim.ValidDate() ? edtFim.Date() : Date();
  dados.ParamByName("dti").SetAsDate(ini);
  dados.ParamByName("dtf").SetAsDate(fim);
  dados.Open();
  std::unique_ptr<TFRelAcoEnt> rel;
  if (analitico)
    rel.reset(FRelAcoEntAna = new TFRelAcoEntAna(nullptr));
  else
    rel.reset(FRelAcoEntSnt = new TFRelAcoEntSnt(nullptr));
  rel->dados = &dados;
  rel->nomCli = DM->CliPel.nomFan;
  rel->sub1 = "Período : " + FormatDateTime("dd/mm/yyyy", ini) + " a " + FormatDateTime("dd/mm/yyyy", fim);
  rel->Visualiza();
  // The report holds a pointer to `dados`, so it is freed before the dataset is closed.
  rel.reset();
  // Both globals are cleared, whichever was set, so neither points at a freed form.
  FRelAcoEntAna = nullptr;
  FRelAcoEntSnt = nullptr;
  dados.Close();
}

void TFRelEntNot::cmdAcoEntSntClick(TObject*) { Acompanhamento(false); }
void TFRelEntNot::cmdAcoEntAnaClick(TObject*) { Acompanhamento(true); }

void TFRelEntNot::dbgKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_SPACE) {
    Key = 0;
    // The handler ignores its sender, so null will do.
    memExiEntClick(nullptr);
  }
}

void TFRelEntNot::dbgKeyPress(TObject*, TChar& Key) {
  const bool letra = (Key >= 'A' && Key <= 'Z') || (Key >= 'a' && Key <= 'z');
  // Jumping to a letter makes sense only with the supplier order chosen; otherwise the key is left
  // to the grid.
  if (!letra || cmbOrd.ItemIndex() != 0 || !cds.Active()) return;
  const char c = static_cast<char>(Key >= 'a' ? Key - 'a' + 'A' : Key);
  // Both options are on, ignoring case and accepting a partial value: "m" goes to the first
  // supplier beginning with M. The key is consumed even if none does.
  cds.Locate("ForRaz", {Variant(std::string(1, c))}, TLocateOptions{true, true});
  Key = 0;
}

void TFRelEntNot::dbgDrawColumnCell(TObject*, const TRect& Rect, int DataCol, TColumn* Column, unsigned State) {
  // Even rows get the configured colour, while a selected cell keeps its own. The brush must be
  // set before the default drawing uses it.
  if (!(State & gdSelected) && cds.RecNo() % 2 == 0) dbg.Canvas.Brush.Color = DM->CliPel.corDbg;
  dbg.DefaultDrawColumnCell(Rect, DataCol, Column, State);
}
