/*
 * Runs the window from which an operator picks a period row and generates its SPED file. Showing
 * the form opens the period list, and a calculation handler turns the stored codes of each row
 * into readable text. Both buttons lead to one routine that checks the row, asks before replacing
 * a file, runs the generation and shows its result. Progress comes back through a callback that
 * also pumps window messages, so the form keeps responding during the run.
 */
#include "sped/tela/ufspdfscman.h"

#include "core/dm/udm.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "ufspdfscman.form.h"

TfSpedFscMan* fSpedFscMan = nullptr;

TfSpedFscMan::TfSpedFscMan(TComponent* owner) : TForm(owner) {
  LoadFormFile(*this, formfiles::ufspdfscman, formfiles::ufspdfscman_file, {{"cds", cds}});
  // Added before FormShow opens the dataset; cdsCalcFields finds these three fields by name, so
  // both places must change together.
  cds.AddCalculatedField("SpdRefMsk", TFieldType::String, 5);
  cds.AddCalculatedField("SpdStaMsk", TFieldType::String, 20);
  cds.AddCalculatedField("SpdResMsk", TFieldType::String, 10);
  cds.OnCalcFields = [this](TDataSet& d) { cdsCalcFields(d); };
  cmdGerar.OnClick = Method(this, &TfSpedFscMan::cmdGerarClick);
  cmdGerarVaz.OnClick = Method(this, &TfSpedFscMan::cmdGerarVazClick);
  OnShow = Method(this, &TfSpedFscMan::FormShow);
  OnKeyDown = Method(this, &TfSpedFscMan::FormKeyDown);
}

void TfSpedFscMan::FormShow(TObject*) {
  cds.Close();
  cds.Provider = &DM->qrSFMan;
  cds.Open();
  dbg.SetFocus();
}

void TfSpedFscMan::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  Close();
}

void TfSpedFscMan::cdsCalcFields(TDataSet& d) {
  // The reference "yymm" shown as month/year.
  std::string ref = d.FieldByName("SpdRef").AsString();
  // "2401" becomes "01/24"; a reference shorter than four characters is shown as stored.
  d.FieldByName("SpdRefMsk").SetAsString(ref.size() >= 4 ? ref.substr(2, 2) + "/" + ref.substr(0, 2) : ref);
  std::string sta = d.FieldByName("SpdSta").AsString();
  if (sta == "N") d.FieldByName("SpdStaMsk").SetAsString("NÃO GERADO");
  else if (sta == "G") d.FieldByName("SpdStaMsk").SetAsString("GERADO");
  else if (sta == "V") d.FieldByName("SpdStaMsk").SetAsString("GERADO VAZIO");
  else if (sta == "S") d.FieldByName("SpdStaMsk").SetAsString("GERADO SUBSTITUTIVO");
  std::string res = d.FieldByName("SpdRes").AsString();
  d.FieldByName("SpdResMsk").SetAsString(res == "C" ? "CREDOR" : res == "D" ? "DEVEDOR" : "");
}

// Returns a copy, so moving to another row while Status pumps messages does not change the period
// being generated.
sped::TPeriodoSped TfSpedFscMan::Periodo() {
  sped::TPeriodoSped p;
  p.SpdFil = static_cast<int>(cds.FieldByName("SpdFil").AsInteger());
  p.SpdRef = cds.FieldByName("SpdRef").AsString();
  p.SpdDti = cds.FieldByName("SpdDti").AsDateTime();
  p.SpdDtf = cds.FieldByName("SpdDtf").AsDateTime();
  return p;
}

void TfSpedFscMan::cmdGerarClick(TObject*) { Gera(sped::TModoGeracao::Original); }

void TfSpedFscMan::cmdGerarVazClick(TObject*) { Gera(sped::TModoGeracao::Vazio); }

void TfSpedFscMan::Status(const std::string& texto) {
  labAction.Caption = texto;
  labAction.Invalidate();
  Application->ProcessMessages();
}

void TfSpedFscMan::Gera(sped::TModoGeracao modo) {
  if (!cds.Active() || cds.IsEmpty()) {
    ShowMessage("Nenhum período selecionado.");
    return;
  }
  sped::TPeriodoSped p = Periodo();
  if (p.SpdDti == 0 || p.SpdDtf == 0) {
    ShowMessage("O período selecionado não tem data inicial e final.");
    return;
  }
  // A file of the same branch and period already written (sent to the accountant, perhaps) is
  // replaced only when the operator says so.
  std::string destino = sped::CaminhoArquivoSped(p);
  // The path depends on the period alone, not on the mode, so an empty file also asks before
  // replacing a full one. Answering no keeps the previous run's messages, which are cleared only
  // below.
  if (FileExists(destino) &&
      MessageDlg("Já existe o arquivo SPED desta filial e período:\n" + destino + "\n\nSubstituir?",
                 TMsgDlgType::mtConfirmation, mbYesNo) != mrYes)
    return;
  Mensagens.clear();
  Arquivo.clear();
  memMsg.SetLines(TStringList());
  // Nothing else is started while a file is being written.
  cmdGerar.SetEnabled(false);
  cmdGerarVaz.SetEnabled(false);
  // The error text is kept until after the try, so that success and failure both re-enable the
  // buttons and list the messages gathered so far.
  std::string erro;
  try {
    CONTRIB = DM->PegaDadosContr(p.SpdFil);
    Arquivo = sped::GeraSped(SF, p, *DM, modo, Mensagens, [this](const std::string& s) { Status(s); });
  } catch (const std::exception& e) {
    erro = ExceptionText(e);
  }
  cmdGerar.SetEnabled(true);
  cmdGerarVaz.SetEnabled(true);
  TStringList linhas;
  for (const auto& m : Mensagens) linhas.Add(m);
  memMsg.SetLines(linhas);
  if (!erro.empty()) {
    Status("");
    MessageDlg("O arquivo SPED não foi gerado:\n" + erro, TMsgDlgType::mtError, mbOK);
    return;
  }
  Status("");
  std::string texto = "Arquivo SPED gravado:\n" + Arquivo;
  // One message gives "1 aviso, listado abaixo e gravado"; three give "3 avisos, listados abaixo e
  // gravados".
  if (!Mensagens.empty())
    texto += "\n\n" + std::to_string(Mensagens.size()) +
             (Mensagens.size() == 1 ? " aviso, listado abaixo" : " avisos, listados abaixo") +
             " e gravado" + (Mensagens.size() == 1 ? "" : "s") + " ao lado do arquivo.";
  MessageDlg(texto, Mensagens.empty() ? TMsgDlgType::mtInformation : TMsgDlgType::mtWarning, mbOK);
}
