/*
 * Keeps the list of products sold by scale, turns it into loading files and prints it. One
 * dataset, cds, feeds the grid, the export and the report; Ativa opens it when needed and
 * reapplies the chosen order. Export walks the rows, has PreencheItem build one scale item from
 * each, and only then calls the writer, whose progress comes back through crgBALProgresso. Edits
 * go through a detail dialog, after which the list is closed and reopened. Folder and scale model
 * live in the controls and are copied to the ini file by GravaIni.
 */
#include "products/balanca/ucrgbal.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/dm/udm.h"
#include "core/forms/relatorio.h"
#include "core/funcs/funcoes.h"
#include "core/menu/instancia.h"
#include "core/forms/filiais.h"
#include "nfe/conversao.h"
#include "platform/os/os.h"
#include "platform/report/report.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "products/cadastro/nutricao.h"
#include "products/cadastro/ucrgbaldet.h"
#include "products/comum/telas.h"
#include "fcrgbal.form.h"

TFCrgBal* FCrgBal = nullptr;

namespace {

constexpr const char* kSecao = "BALANCA";

// The two lists are parallel: a new measure needs its text and its enumerator at the same position
// in both, or the labels after it shift.
std::string MedidaCaseira(int v) {
  using M = TCargaBalNutriMedCaseira;
  return nfe::EnumeradoToStr<M>(
      static_cast<M>(v),
      {"Colher de Sopa", "Colher de Cafe", "Colher de Cha", "Xicara", "de Xicara", "Unidade", "Pacote", "Fatia",
       "Fatia Fina", "Pedaco", "Folha", "Pao", "Biscoito", "Bisnaguinha", "Disco", "Copo", "Porcao", "Tablete", "Sache",
       "Almodegas", "Bife", "File", "Concha", "Bala", "Prato Fundo", "Pitada", "Lata"},
      {tpColherSopa, tpColherCafe, tpColherCha, tpXicara, tpDeXicara, tpUnidade, tpPacote, tpFatia, tpFatiaFina,
       tpPedaco, tpFolha, tpPao, tpBiscoito, tpBisnaguinha, tpDisco, tpCopo, tpPorcao, tpTablete, tpSache, tpAlmodega,
       tpBife, tpFile, tpConcha, tpBala, tpPratoFundo, tpPitada, tpLata});
}

std::string UnidadePorcao(int v) {
  using U = TCargaBalNutriUndPorcao;
  return nfe::EnumeradoToStr<U>(static_cast<U>(v), {"gramas", "mililitros", "unidades"},
                                {tpGramas, tpMililitros, tpUnidades});
}

// Rounds to four decimals, halves away from zero: 1.23456 becomes 12345.6, then 12346, then
// 1.2346.
Currency Quatro(TDataSet& d, const char* campo) {
  return Currency(std::round(d.FieldByName(campo).AsFloat() * 10000.0) / 10000.0);
}

}  // namespace

std::string TFCrgBal::CaminhoIni() { return ArquivoInstalado("c:\\pelmo\\QUIREL\\ret\\dat\\balanca.ini"); }

// Pixels become millimetres at 3.75 to one, plus 20 mm for what surrounds the rows, rounded down.
// With 100 rows of 17 pixels: 1700 / 3.75 + 20 = 473.33, so 473 mm; an empty list still gets 20.
int TFCrgBal::AlturaUmaColuna(int linhas, int alturaDetalhePixels) {
  return static_cast<int>(std::floor(linhas * alturaDetalhePixels / 3.75 + 20));
}

// Expects a freshly created item: a null recipe or a portion of zero skips its whole block, so old
// contents of the item would survive there.
void TFCrgBal::PreencheItem(TDataSet& d, TCargaBalItem& it, int colunasReceita) {
  const std::string dsc = d.FieldByName("PreDsc").AsString();
  const int64_t cba = d.FieldByName("PreCba").AsInteger();
  // The item code is a 32-bit number: a longer barcode would reach the scale as another code.
  if (cba < 0 || cba > std::numeric_limits<int32_t>::max())
    throw ECargaBal("Produto " + std::to_string(cba) + " - " + dsc +
                    ": o código de barras não cabe no código do item da balança!");
  it.ModeloEtiqueta = 1;
  // Anything other than "P", an empty type included, is sold by unit.
  it.Tipo = d.FieldByName("PreTip").AsString() == "P" ? tpvPeso : tpvUnidade;
  it.Codigo = static_cast<int32_t>(cba);
  it.Descricao = dsc;
  it.ValorVenda = Currency(d.FieldByName("PreVnd").AsFloat());
  it.Validade = static_cast<int16_t>(d.FieldByName("PreVal").AsInteger());
  it.Tecla = static_cast<int32_t>(d.FieldByName("PreBalTec").AsInteger());
  if (!d.FieldByName("PreInf").IsNull()) {
    it.InformacaoExtra.Codigo = it.Codigo;
    // The scale prints its text field a line every so many characters: each line of the recipe
    // starts one, as in the register.
    it.InformacaoExtra.Receita = produtos::ReceitaParaBalanca(d.FieldByName("PreInf").AsString(), colunasReceita);
  }
  // The stored sector is a two-digit code followed directly by its name, and Copy counts from 1:
  // "07Padaria" gives code 7 and name "Padaria". An empty sector makes StrToInt raise.
  const std::string setor = d.FieldByName("PreBalSet").AsString();
  it.Setor.Codigo = static_cast<int32_t>(StrToInt(Copy(setor, 1, 2)));
  it.Setor.Descricao = Trim(Copy(setor, 3, 20));
  const int qtd = static_cast<int>(d.FieldByName("PreQtd").AsInteger());   // null reads 0
  if (qtd > 0) {
    TCargaBalNutricional& n = it.Nutricional;
    n.Codigo = it.Codigo;
    n.Qtd = qtd;
    const int und = static_cast<int>(d.FieldByName("PrePrc").AsInteger());
    const int cas = static_cast<int>(d.FieldByName("PreCas").AsInteger());
    // The stored number is taken as the enumerator itself, here and for the household measure, so
    // renumbering either enum would change the meaning of products already registered.
    n.UndPorcao = static_cast<TCargaBalNutriUndPorcao>(und);
    n.PartInteira = static_cast<int32_t>(d.FieldByName("PreInt").AsInteger());
    // The register records no fraction of the household measure: none is added to it.
    n.PartDecimal = tpPara0;
    n.MedCaseira = static_cast<TCargaBalNutriMedCaseira>(cas);
    // With 2 as the whole part, the tablespoon measure, a portion of 30 and grams, this reads "2
    // Colher de Sopa ou 30 gramas".
    n.Descricao = std::to_string(n.PartInteira) + " " + MedidaCaseira(cas) + " ou " + std::to_string(qtd) + " " +
                  UnidadePorcao(und);
    n.ValorEnergetico = static_cast<int32_t>(d.FieldByName("PreEne").AsInteger());
    n.Carboidrato = Quatro(d, "PreCar");
    n.Proteina = Quatro(d, "PrePro");
    n.GorduraTotal = Quatro(d, "PreGTo");
    n.GorduraSaturada = Quatro(d, "PreGSt");
    n.GorduraTrans = Quatro(d, "PreGTr");
    n.Fibra = Quatro(d, "PreFib");
    n.Sodio = Quatro(d, "PreSod");
  }
}

TFCrgBal::TFCrgBal(TComponent* owner) : TForm(owner) {
  LoadFormFile(*this, formfiles::fcrgbal, formfiles::fcrgbal_file, {{"cdsCrg", cds}});
  cds.Provider = &DM->qrCrgBal;

  // The settings in effect are written back at once, so the file shows them from now on.
  {
    // The inner block closes this reader before GravaIni opens the same file for writing.
    TIniFile ini(CaminhoIni());
    edtDir.SetText(ini.ReadString(kSecao, "TARGET", "c:\\pelmo"));
    int tipo = static_cast<int>(ini.ReadInteger(kSecao, "TIPO", 3));
    // A model number outside the combo's items selects nothing, and GravaIni then stores that as
    // -1.
    cmbBal.SetItemIndex(tipo >= 0 && tipo < cmbBal.Items.Count() ? tipo : -1);
  }
  GravaIni();
  if (prd::ListaFiliais(cmbFil, 0) < 0 && cmbFil.Items.Count() > 0) cmbFil.SetItemIndex(0);
  LimitaFilial(cmbFil);

  OnShow = Method(this, &TFCrgBal::FormShow);
  OnClose = Method(this, &TFCrgBal::FormClose);
  OnKeyDown = Method(this, &TFCrgBal::FormKeyDown);
  dbg.OnKeyDown = Method(this, &TFCrgBal::dbgKeyDown);
  cmbOrd.OnChange = Method(this, &TFCrgBal::cmbOrdChange);
  btnGerar.OnClick = Method(this, &TFCrgBal::btnGerarClick);
  btnImprimir.OnClick = Method(this, &TFCrgBal::btnImprimirClick);
  // Both menu items share the button's handler, which tells them apart by Sender.
  Imp1Col.OnClick = Method(this, &TFCrgBal::btnImprimirClick);
  Imp2Col.OnClick = Method(this, &TFCrgBal::btnImprimirClick);
}

// Writes what the controls hold now, so a change made to these two keys by hand while the screen
// is open is overwritten when it closes.
void TFCrgBal::GravaIni() {
  ForceDirectories(ExtractFilePath(CaminhoIni()));
  TIniFile ini(CaminhoIni());
  ini.WriteString(kSecao, "TARGET", edtDir.Text());
  ini.WriteInteger(kSecao, "TIPO", cmbBal.ItemIndex());
}

void TFCrgBal::FormShow(TObject*) {
  btnImprimir.SetEnabled(DM->UsuPode("IMPPRDBAL") == 1);
  // The menu items follow the button, so the one permission governs all three ways to print.
  Imp1Col.Enabled = Imp2Col.Enabled = btnImprimir.Enabled();
  Ativa();
  dbg.SetFocus();
}

void TFCrgBal::FormClose(TObject*, TCloseAction&) { GravaIni(); }

// Does nothing when the list is already open, so a caller that wants fresh rows must close it
// first. A failed open is swallowed and leaves the list closed, which is why the key and print
// handlers test Active().
void TFCrgBal::Ativa() {
  if (cds.Active()) return;
  try {
    cds.Open();
    cmbOrdChange(nullptr);
  } catch (const std::exception&) {
  }
}

void TFCrgBal::cmbOrdChange(TObject*) {
  // Same order as the items of cmbOrd; with no item selected the current order stays.
  static const char* const indices[] = {"PreDsc", "PreCod", "PreBalTec"};
  int i = cmbOrd.ItemIndex();
  if (i >= 0 && i < 3 && cds.Active()) cds.SetIndexFieldNames(indices[i]);
}

void TFCrgBal::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

void TFCrgBal::dbgKeyDown(TObject*, WORD& Key, TShiftState) {
  const bool tem = cds.Active() && !cds.IsEmpty();
  switch (Key) {
    case VK_DELETE: {
      Key = 0;
      if (!tem) return;
      if (MessageDlg("Confirma Exclusão de " + Trim(cds.FieldByName("PreDsc").AsString()) + "\r\n" +
                         "do cadastro das Balanças",
                     TMsgDlgType::mtConfirmation, mbOKCancel) != mrOk)
        return;
      // The product itself stays in the register; only its scale data is cleared, and the empty
      // sector takes it off this list.
      DM->FazInterno("update cdpre000 set PreBalSet='',PreBalInd=0,PreBalTec=0,PreVal=0 where PreCod=" +
                         std::to_string(cds.FieldByName("PreCod").AsInteger()),
                     'E');
      cds.Refresh();
      cmbOrdChange(nullptr);
      return;
    }
    case VK_SPACE:
    case VK_INSERT: {
      // Read before Key is zeroed, since both keys share the code below.
      const bool novo = Key == VK_INSERT;
      Key = 0;
      if (!novo && !tem) return;
      // Declared outside the block because the dialog is gone at its end, while the code is still
      // needed to find the row again.
      int cod = 0;
      {
        TInstancia<TFCrgBalDet> det(FCrgBalDet);
        det->oper = novo ? "I" : "A";
        det->fil = FilialDoItem(cmbFil);
        if (novo) {
          det->cod = 0;
          det->edtCba.SetValue(0);
          det->edtDsc.Clear();
          det->edtVnd.SetValue(0);
          det->edtVal.SetValue(0);
          det->edtTec.SetValue(0);
          det->cmbSetor.SetItemIndex(det->cmbSetor.Items.Count() > 0 ? 0 : -1);
        } else {
          det->cod = static_cast<int>(cds.FieldByName("PreCod").AsInteger());
          det->edtCba.SetValue(double(cds.FieldByName("PreCba").AsInteger()));
          det->edtDsc.SetText(cds.FieldByName("PreDsc").AsString());
          det->edtVnd.SetValue(cds.FieldByName("PreVnd").AsFloat());
          // The sector stored for the product (the list carries each stored value whole).
          const std::string setor = cds.FieldByName("PreBalSet").AsString();
          // The name alone is the fallback; an entry whose whole stored value matches, code
          // included, replaces it in the loop below.
          int achado = det->cmbSetor.Items.IndexOf(Trim(Copy(setor, 3, 20)));
          for (int i = 0; i < det->cmbSetor.Items.Count(); ++i)
            if (det->ValorSetor(i) == setor) achado = i;
          det->cmbSetor.SetItemIndex(achado);
          det->edtVal.SetValue(double(cds.FieldByName("PreVal").AsInteger()));
          det->edtTec.SetValue(double(cds.FieldByName("PreBalTec").AsInteger()));
        }
        det->ShowModal();
        cod = det->cod;
      }
      // Still 0 when an insertion produced no product, so the list is left as it was. Otherwise it
      // is closed first, because Ativa ignores an open list, and the row is located again after
      // reopening.
      if (cod != 0) {
        cds.Close();
        Ativa();
        cds.Locate("PreCod", {Variant(cod)});
      }
      return;
    }
    default:
      return;
  }
}

void TFCrgBal::crgBALProgresso(const std::string& Mensagem, int32_t ProgressoAtual, int32_t ProgressoTotal) {
  panAnd.Caption = Mensagem;
  // The maximum goes first, so the position is measured against this run's total.
  pbr.SetMax(ProgressoTotal);
  pbr.SetPosition(ProgressoAtual);
  Application->ShowProgress(ProgressoAtual, ProgressoTotal);
}

void TFCrgBal::btnGerarClick(TObject*) {
  TCargaBal bal;
  try {
    const int modelo = cmbBal.ItemIndex();
    // The items of cmbBal must follow the order of TCargaBalModelo; with nothing selected, bal
    // keeps the model it was constructed with.
    if (modelo >= 0 && modelo <= 6) bal.Modelo = static_cast<TCargaBalModelo>(modelo);
    bal.OnProgresso = [this](const std::string& m, int32_t a, int32_t t) { crgBALProgresso(m, a, t); };
    bal.Produtos.Clear();
    Ativa();
    // Every item is built before the writer runs, so a row it cannot take leaves no file.
    const int colunas = produtos::ColunasDaReceita();
    // Rows go out in the order shown in the grid. An exception from PreencheItem ends the loop and
    // reaches the message below, leaving the screen open for the product to be corrected.
    for (cds.First(); !cds.Eof(); cds.Next()) PreencheItem(cds, *bal.Produtos.New(), colunas);
    bal.GerarArquivos(MapPath(edtDir.Text()));
    ShowMessage("Arquivo gerado com sucesso!");
  } catch (const std::exception& e) {
    ShowMessage("Ocorreu o seguinte erro:\r\n" + ExceptionText(e));
    return;
  }
  SetModalResult(mrOk);
}

void TFCrgBal::btnImprimirClick(TObject* Sender) {
  if (!btnImprimir.Enabled()) return;
  // Only Imp1Col asks for one column; the button itself and Imp2Col both print two.
  const bool umaColuna = Sender == &Imp1Col;
  Ativa();
  const bool linhas = cds.Active() && !cds.IsEmpty();
  // The report shares cds with the grid, so the operator's row is remembered here and restored
  // inside the callback. An empty or closed list has no row to mark.
  TBookmark marca = linhas ? cds.GetBookmark() : 0;
  // Paired with EnableControls at the end; an early return added between them would leave the grid
  // no longer following the dataset.
  cds.DisableControls();
  MostraRelatorio("PrdBal", &cds, {}, [&](TReport& rep) {
    rep.Title = "Produtos de Balança";
    rpt::Template& t = rep.Modelo();
    for (const char* b : {"titulo", "rodape", "cabecalho2"})
      if (rpt::Band* x = t.Named(b)) x->visible = !umaColuna;
    if (rpt::Band* x = t.Named("cabecalho1")) x->visible = umaColuna;
    rpt::Band* det = t.Named("detalhe");
    if (det) det->columns = umaColuna ? 1 : 2;
    if (umaColuna) {
      t.marginLeft = t.marginTop = t.marginRight = t.marginBottom = 1;
      // A strip as long as the list: the detail's height in screen pixels (3.75 to the mm).
      const int px = det ? static_cast<int>(std::lround(det->height * 3.75)) : 17;
      t.pageHeight = AlturaUmaColuna(cds.Active() ? cds.RecordCount() : 0, px);
    } else {
      // Two columns go on A4, 210 by 297 mm, with 10 mm margins.
      t.marginLeft = t.marginTop = t.marginRight = t.marginBottom = 10;
      t.pageWidth = 210;
      t.pageHeight = 297;
    }
    if (linhas) cds.GotoBookmark(marca);
  });
  cds.EnableControls();
}
