#include "core/pessoa/upessoabsc.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/libfuncs.h"
#include "core/pessoa/upessoa.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "upessoabsc.form.h"

TFPesPsq* FPesPsq = nullptr;

namespace {

// A letter of any alphabet: the ASCII ones, and every character beyond ASCII the edit takes
// (accented capitals, the cedilla).
bool TemLetra(const std::string& s) {
  for (unsigned char c : s)
    if (EhLetra(static_cast<char>(c)) || c >= 0x80) return true;
  return false;
}

}  // namespace

TFPesPsq::TFPesPsq(TComponent* owner) : TForm(owner) {
  LoadFormFile(*this, formfiles::upessoabsc, formfiles::upessoabsc_file, {{"qr", qr}, {"cds", cds}});
  edtPes.OnKeyDown = Method(this, &TFPesPsq::edtPesKeyDown);
  dbg.OnKeyDown = Method(this, &TFPesPsq::dbgKeyDown);
  dbg.OnDblClick = Method(this, &TFPesPsq::dbgDblClick);
  dbg.OnDrawColumnCell = Method(this, &TFPesPsq::dbgDrawColumnCell);
  OnShow = Method(this, &TFPesPsq::FormShow);
  OnKeyDown = Method(this, &TFPesPsq::FormKeyDown);
}

std::string TFPesPsq::Codigo() const { return PFC == "F" ? "f.ForCod" : "c.CliCod"; }

void TFPesPsq::FormShow(TObject*) {
  TDM& m = dm ? *dm : *DM;
  qr.Connection = &m.dbQUIREL;
  bool fornecedor = PFC == "F";
  qr.SQL.Clear();
  for (const char* l : {fornecedor ? "select f.ForCod as codigo," : "select c.CliCod as codigo,", "p.PesCod,p.PesCPFJ,",
                        "p.PesNom,", "p.PesFan,", "p.PesEnd,", "p.PesEndNum,", "p.PesBai,", "p.PesCidIBGE,m.CidNom,",
                        "m.CidEstIBGE,m.CidEst", fornecedor ? "from cdfor000 f" : "from cdcli000 c",
                        fornecedor ? "left outer join cdpes000 p on (p.PesCod=f.ForCad)"
                                   : "left outer join cdpes000 p on (p.PesCod=c.CliCad)",
                        "left outer join tbcid000 m on (m.CidCod=p.PesCidIBGE)"})
    qr.SQL.Add(l);
  qr.SQL.Add("where p.PesNom like " + QuotedStr("A%"));
  qr.SQL.Add("order by p.PesNom");
  // attached only now: the text set before showing searches nothing by itself
  edtPes.OnChange = Method(this, &TFPesPsq::edtPesChange);
  edtPes.OnKeyPress = Method(this, &TFPesPsq::edtPesKeyPress);
  Nom.clear();
  Cod = 0;
  // What the search opens with is listed at once, as though typed here: a code, the beginning of
  // a CPF/CNPJ or of a name. Enter then takes the one row it lists, never the first of a wider
  // search that happens to hold the code among others.
  std::string t = edtPes.Text();
  if (Length(t) == 2) edtPes.SetText(Copy(t, 2, 1));
  else if (!t.empty()) edtPesChange(&edtPes);
  edtPes.SetFocus();
  edtPes.SetSelStart(static_cast<int>(Length(edtPes.Text())));
}

void TFPesPsq::Abre(const std::string& onde) {
  cds.Close();
  qr.SQL[kLinhaOnde] = onde;
  cds.Open();
}

void TFPesPsq::edtPesChange(TObject*) {
  std::string t = edtPes.Text();
  if (t.empty()) {
    edtPes.NumbersOnly = false;
    cds.Close();
    return;
  }
  int64_t n = 0;
  if (TryStrToInt(t, n)) {
    // a code (and, from five digits on, the beginning of a CPF/CNPJ); the number written into
    // the statement is the one read, never the text typed
    edtPes.NumbersOnly = true;
    cds.Close();
    if (Length(t) < 5)
      Abre("where    (" + Codigo() + "=" + std::to_string(n) + ")");
    else
      Abre("where (p.PesCPFJ like " + QuotedStr(LikeText(t) + "%") + ")" + "   or (" + Codigo() + "=" + std::to_string(n) + ")");
    return;
  }
  cds.Close();
  Abre("where p.PesNom like " + QuotedStr(LikeText(t) + "%"));
}

void TFPesPsq::edtPesKeyPress(TObject*, TChar& Key) {
  if (Key != U'\r') return;
  Key = 0;
  std::string t = edtPes.Text();
  std::string onde;
  auto porNome = [&] {
    onde = t.empty() ? std::string()
                     : "where p.PesNom like " + QuotedStr("%" + LikeText(t) + "%") + "   or p.PesFan like " +
                                           QuotedStr("%" + LikeText(t) + "%");
  };
  bool numero = false;   // a code or a CPF/CNPJ, plain or punctuated
  if (!t.empty() && !EhLetra(t[0])) {
    if (cds.Active() && cds.RecordCount() == 1) {
      Escolhe();
      return;
    }
    if (udm::SoDigitos(t)) {
      onde = "where (p.PesCPFJ like " + QuotedStr("%" + t + "%") + ")" + "   or (" + Codigo() + "=" + t + ")";
      numero = true;
    } else if (TemLetra(t)) {
      porNome();   // a name that begins with an accented letter
    } else if (std::string d = SoNumeros(t); !d.empty()) {
      onde = "where (p.PesCPFJ like " + QuotedStr("%" + d + "%") + ")";   // a punctuated CPF/CNPJ
      numero = true;
    } else {
      porNome();
    }
  } else {
    porNome();
  }
  Abre(onde);
  if (!cds.IsEmpty()) {
    dbg.SetFocus();
    return;
  }
  if (!numero) return;
  // A code or document nobody has is said as typed; the text stays, selected, to be mended or
  // left with Esc.
  ShowMessage((PFC == "F" ? "Fornecedor não conhecido: " : "Cliente não cadastrado: ") + t + " !!!");
  edtPes.SelectAll();
}

void TFPesPsq::edtPesKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_DOWN) {
    dbg.SetFocus();
    Key = 0;
  }
}

void TFPesPsq::Escolhe() {
  if (cds.Active() && !cds.IsEmpty()) {
    Cod = static_cast<int>(cds.FieldByName("codigo").AsInteger());
    Nom = cds.FieldByName("PesNom").AsString();
  }
  SetModalResult(mrOk);
}

void TFPesPsq::dbgKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_RETURN) {
    Key = 0;
    Escolhe();
  }
}

void TFPesPsq::dbgDblClick(TObject*) { Escolhe(); }

void TFPesPsq::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    Cod = 0;
    SetModalResult(mrCancel);
  }
}

void TFPesPsq::dbgDrawColumnCell(TObject*, const TRect& Rect, int DataCol, TColumn* Column, unsigned State) {
  TDataSet* d = dbg.DataSet();
  if ((State & gdSelected) || !d || d->RecNo() % 2 != 0) return;
  // every other row in the branch's grid colour
  dbg.Canvas.Brush.Color = (dm ? dm : DM)->CliPel.corDbg;
  dbg.DefaultDrawColumnCell(Rect, DataCol, Column, State);
}

int TPessoa::pesquisa(char32_t car) { return pesquisa("", car); }

int TPessoa::pesquisa(const std::string& texto, char32_t car) {
  if (!FPesPsq) FPesPsq = NewForm<TFPesPsq>().release();
  // the window goes with the search, also when it raises
  struct Libera {
    ~Libera() {
      delete FPesPsq;
      FPesPsq = nullptr;
    }
  } libera;
  FPesPsq->PFC = PFC;
  FPesPsq->dm = dm_;
  // without a typed character (0) the search starts from the text alone
  FPesPsq->edtPes.SetText(car ? texto + U32ToUtf8(std::u32string(1, car)) : texto);
  FPesPsq->ShowModal();
  int escolhido = FPesPsq->Cod;
  if (escolhido == 0) return 0;
  // A person chosen from the list and gone before it was read (another workstation deleted it)
  // is no choice: the object says none, never a code without its person.
  if (buscaCod(escolhido) != 0) {
    Limpa();
    return 0;
  }
  return cod;
}
