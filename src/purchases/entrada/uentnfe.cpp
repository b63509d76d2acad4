/*
 * Shows the supplier XML documents held in cdentnfe and hands the chosen one back through seq. The
 * caller sets frn before showing the form, because FormShow starts the first reading and
 * cmbFltChange builds its statement from frn and the filter box. Choosing a row ends in Escolhe
 * with mrOk, while Escape clears seq and ends with mrCancel. Export and supplier update work on
 * the current row and leave the form open.
 */
#include "purchases/entrada/uentnfe.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/pessoa/upessoa.h"
#include "platform/os/os.h"
#include "platform/ui/formfile.h"
#include "purchases/entrada/urecebidos.h"
#include "uentnfe.form.h"

TfEntNfe* fEntNfe = nullptr;

TfEntNfe::TfEntNfe(TComponent* owner) : TForm(owner), FFornec(std::make_unique<TPessoa>()) {
  LoadFormFile(*this, formfiles::uentnfe, formfiles::uentnfe_file, {{"cdsNfe", cdsNfe}});
  FFornec->PFC = "F";
  cmbFlt.OnChange = Method(this, &TfEntNfe::cmbFltChange);
  dbgNfe.OnKeyDown = Method(this, &TfEntNfe::dbgNfeKeyDown);
  dbgNfe.OnDblClick = Method(this, &TfEntNfe::dbgNfeDblClick);
  dbgNfe.OnDrawColumnCell = Method(this, &TfEntNfe::dbgNfeDrawColumnCell);
  popAtuFor.OnClick = Method(this, &TfEntNfe::popAtuForClick);
  popExpXml.OnClick = Method(this, &TfEntNfe::popExpXmlClick);
  popNfe.OnPopup = Method(this, &TfEntNfe::popNfePopup);
  OnShow = Method(this, &TfEntNfe::FormShow);
  OnKeyDown = Method(this, &TfEntNfe::FormKeyDown);
}

// Defined here, where TPessoa is complete: the header only declares it, and unique_ptr needs the
// full type to delete it.
TfEntNfe::~TfEntNfe() = default;

void TfEntNfe::FormShow(TObject*) {
  // Cleared on each showing, so a reused form cannot return an earlier choice.
  seq = 0;
  cmbFlt.SetItemIndex(1);
  // Called directly so the list is read whether or not setting the index raises OnChange.
  cmbFltChange(nullptr);
}

// Item 1 of the filter keeps the rows with EntAut 'N'; any other item lists them regardless of it.
void TfEntNfe::cmbFltChange(TObject*) {
  cdsNfe.Close();
  const bool naoRecebidas = cmbFlt.ItemIndex() == 1;
  std::string sql =
      "select n.EntSeq, n.EntForCod,n.EntForNom,n.EntForCgc, n.EntNotNum,n.EntNotDat,n.EntNotVal,n.EntNotDtr,"
      "n.EntNotArq, n.EntAut from cdentnfe n";
  // The supplier code comes from the caller as typed: only digits reach the statement.
  const std::string cod = Trim(frn);
  if (!cod.empty()) {
    // " 12 " is trimmed and filters on 12, while "12a" becomes -1, so a bad code does not widen
    // the list to all suppliers.
    sql += " where n.EntForCod=" + (udm::SoDigitos(cod) ? cod : std::string("-1"));
    if (naoRecebidas) sql += "   and n.EntAut=" + QuotedStr("N");
  } else if (naoRecebidas) {
    sql += " where n.EntAut=" + QuotedStr("N");
  }
  sql += " order by n.EntFornom,n.EntNotNum";
  cdsNfe.Provider = &DM->qrEntNfe;
  cdsNfe.CommandText = sql;
  cdsNfe.Open();
  if (dbgNfe.CanFocus()) dbgNfe.SetFocus();
}

// Without a row nothing happens and the form stays open, so mrOk always comes with a row's EntSeq.
void TfEntNfe::Escolhe() {
  if (!cdsNfe.Active() || cdsNfe.IsEmpty()) return;
  seq = static_cast<int>(cdsNfe.FieldByName("EntSeq").AsInteger());
  SetModalResult(mrOk);
}

void TfEntNfe::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  seq = 0;
  SetModalResult(mrCancel);
}

void TfEntNfe::dbgNfeKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_RETURN) return;
  Key = 0;
  Escolhe();
}

void TfEntNfe::dbgNfeDblClick(TObject*) { Escolhe(); }

void TfEntNfe::dbgNfeDrawColumnCell(TObject*, const TRect& Rect, int DataCol, TColumn* Column, unsigned State) {
  if ((State & gdSelected) || cdsNfe.RecNo() % 2 != 0) return;
  dbgNfe.Canvas.Brush.Color = DM->CliPel.corDbg;
  dbgNfe.DefaultDrawColumnCell(Rect, DataCol, Column, State);
}

void TfEntNfe::popNfePopup(TObject*) {
  const bool linha = cdsNfe.Active() && !cdsNfe.IsEmpty();
  // The supplier update is offered only while EntNotDtr is null; popAtuForClick tests it again.
  popAtuFor.Enabled = linha && cdsNfe.FieldByName("EntNotDtr").IsNull();
  popExpXml.Enabled = linha;
}

void TfEntNfe::popExpXmlClick(TObject*) {
  if (!cdsNfe.Active() || cdsNfe.IsEmpty()) return;
  dlgSalva.FileName = NomeXmlPendente(static_cast<int>(cdsNfe.FieldByName("EntSeq").AsInteger()),
                                      cdsNfe.FieldByName("EntNotArq").AsString());
  if (!dlgSalva.Execute()) return;
  std::string escrito;
  if (!ExportaXmlPendente(static_cast<int>(cdsNfe.FieldByName("EntSeq").AsInteger()), dlgSalva.FileName, &escrito)) {
    ShowMessage("O XML não pôde ser gravado em " + dlgSalva.FileName + " !!!");
    return;
  }
  // The name written can differ from the one asked for, and the operator has to know where to find
  // the file.
  if (escrito != dlgSalva.FileName)
    ShowMessage("A pasta não aceita o nome " + ExtractFileName(dlgSalva.FileName) + "; o XML foi gravado em " + escrito +
                " !!!");
}

// Looks the supplier up by the document's CPF or CNPJ and, failing that, lets the operator search
// for one. A code of 0 after both means none was chosen, and nothing is changed.
void TfEntNfe::popAtuForClick(TObject*) {
  if (!cdsNfe.Active() || cdsNfe.IsEmpty() || !cdsNfe.FieldByName("EntNotDtr").IsNull()) return;
  if (!DM->UsuPode("NFEATUFOR")) return;
  TPessoa& f = *FFornec;
  // Set again because Fornec() lends this same object to callers, who may have changed it.
  f.PFC = "F";
  const int s = static_cast<int>(cdsNfe.FieldByName("EntSeq").AsInteger());
  int c = 0;
  // buscaCPFJ returns 0 on success, and only then is f.cod taken.
  if (f.buscaCPFJ(Trim(cdsNfe.FieldByName("EntForCgc").AsString())) == 0) c = f.cod;
  if (c == 0) c = f.pesquisa(0);
  if (c == 0) return;
  std::string erro = AtualizaFornecedorPendente(s, c);
  if (!erro.empty()) ShowMessage(erro);
  cdsNfe.Refresh();
}
