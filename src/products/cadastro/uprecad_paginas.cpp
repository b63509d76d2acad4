// The product register's pages beyond the record: alternative and derived codes, complementary
// data, nutrition facts and recipe, and the information page with its statistics and movements.
#include <cmath>

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/funcs/funcoes.h"
#include "core/menu/instancia.h"
#include "core/servico/controllerservicos.h"
#include "core/servico/jsondataset.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "products/cadastro/ativacao.h"
#include "products/cadastro/estatistica.h"
#include "products/cadastro/nutricao.h"
#include "products/cadastro/upreltind.h"
#include "products/cadastro/uprecad.h"
#include "products/etiquetas/uimpetq.h"
#include "products/tabelas/uimpiuf.h"

namespace {
// The mask fixes how many decimals are kept and NumSQL then prepares the text for use inside a
// statement, so callers can concatenate the result straight after a column name.
std::string Num(const std::string& mascara, double v) { return NumSQL(FormatFloat(mascara, v)); }

// Reopens a client dataset over its provider query with the parameter given.
void Reabre(TClientDataSet& cds, const char* param, int64_t valor) {
  // Both ends are closed before the parameter changes, because a dataset that is still open would
  // keep showing the rows of the product read earlier. Open then runs the provider query with the
  // new value.
  cds.Close();
  cds.Provider->Close();
  cds.Provider->ParamByName(param).SetAsInteger(valor);
  cds.Open();
}
}  // namespace

// ---- alternative and derived codes --------------------------------------------------------
void TFPreCad::AbreAltDer() {
  // The display formats come after the reopening, when the fields are there to be found. FindField
  // gives null for an absent column, which skips its format instead of failing.
  Reabre(cdsAlt, "cod", CodInt);
  if (TField* f = cdsAlt.FindField("PreVnd")) f->DisplayFormat = "###,##0.00";
  if (TField* f = cdsAlt.FindField("PreVnp")) f->DisplayFormat = "###,##0.00";
  if (TField* f = cdsAlt.FindField("PreBai")) f->DisplayFormat = "###,##0.000";
  // The special price column is shown only when the client's esp flag is "S". The grid is 59
  // pixels narrower without it (669 against 610), so a change to that column's width has to be
  // carried into these two numbers.
  bool esp = DM->CliPel.esp == "S";
  for (int i = 0; i < dbgAlt.Columns.Count(); ++i)
    if (dbgAlt.Columns[i].FieldName == "PreVnp") dbgAlt.Columns[i].Visible = esp;
  dbgAlt.Width = esp ? 669 : 610;
  // Called directly so that the hint agrees with the current row, or disappears on an empty list,
  // whether or not the reopening fired the scroll event.
  cdsAltAfterScroll(cdsAlt);
  if (dbgAlt.CanFocus()) dbgAlt.SetFocus();
}

void TFPreCad::cdsAltAfterScroll(TDataSet& ds) {
  // The order of the tests matters: the field is read only once the dataset is known to be open
  // and to have a row.
  labHntAlt.SetVisible(ds.Active() && !ds.IsEmpty() && ds.FieldByName("PreTipMask").AsString() == "DERIVADO");
}

void TFPreCad::RecalculaDerivado() { produtos::RecalculaPreDer(CodInt); }

void TFPreCad::dbgAltKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  // Only plain keys are handled here; a combination such as Ctrl+Delete or Shift+Insert leaves
  // with Key untouched.
  if (!Shift.NoKeys()) return;
  switch (Key) {
    case VK_ESCAPE:
      break;   // the form's Esc closes the register
    case VK_INSERT:
    case VK_SPACE: {
      // Space alters the current row, so it needs one, while Insert also works on an empty list.
      if (Key == VK_SPACE && cdsAlt.IsEmpty()) return;
      bool novo = Key == VK_INSERT;
      Key = 0;
      {
        // The dialog lives only inside this inner block, so it is finished with before AbreAltDer
        // rereads the list. All its fields must be filled before ShowModal, since FormShow reads
        // them.
        TInstancia<TfPreAltInd> dlg(fPreAltInd);
        dlg->CodInt = CodInt;
        dlg->vndUnt = vndUnt;
        dlg->vnpUnt = vnPUnt;
        if (novo) {
          dlg->oque = 1;
          // FormShow looks this unit code up in the unit table and selects its description,
          // falling back to the first unit when the code is not found.
          dlg->und = "UN";
          dlg->tip = "A";
          // FormShow picks the type from tipAlt, and whatever is not "D" opens as an alternative.
          // For that type cmbTipChange disables the derived group and resets it: pack and
          // stock-out 1, no reference, prices zero.
          dlg->tipAlt = "A";
          dlg->edtCbaAlt.SetValue(0);
          dlg->edtRef.Clear();
          dlg->edtEmb.SetValue(0);
          dlg->edtBai.SetValue(1);
          dlg->edtVnd.SetValue(edtVnd.Value());
          dlg->edtVnP.SetValue(edtVndEsp.Value());
        } else {
          // With 2, FormShow copies the code box into altAnt and cmdOKClick uses altAnt to find
          // the row to update. PreAlt must therefore be in the box before ShowModal. If the clerk
          // changes 1001 to 1002, the statement sets PreAlt to 1002 where it is still 1001.
          dlg->oque = 2;
          // FormShow also derives the normal price from this quantity: a pack of 12 at a unit
          // price of 2.50 shows 30.00 beside the derived price.
          dlg->edtEmb.SetValue(cdsAlt.FieldByName("PreEmb").AsFloat());
          dlg->edtBai.SetValue(cdsAlt.FieldByName("PreBai").AsFloat());
          dlg->edtCbaAlt.SetText(std::to_string(cdsAlt.FieldByName("PreAlt").AsInteger()));
          dlg->edtRef.SetText(cdsAlt.FieldByName("PreRef").AsString());
          dlg->edtVnd.SetValue(cdsAlt.FieldByName("PreVnd").AsFloat());
          dlg->edtVnP.SetValue(cdsAlt.FieldByName("PreVnp").AsFloat());
          dlg->und = cdsAlt.FieldByName("PreUnd").AsString();
          dlg->tip = cdsAlt.FieldByName("PreTip").AsString();
          dlg->tipAlt = cdsAlt.FieldByName("PreTipAlt").AsString();
        }
        dlg->ShowModal();
      }
      // The list is reread whatever the dialog returned, so a cancel also brings in changes made
      // elsewhere in the meantime.
      AbreAltDer();
      return;
    }
    case VK_DELETE: {
      // Consumed before any test, so the grid never acts on Delete itself, even when the list is
      // empty or the clerk answers no.
      Key = 0;
      if (cdsAlt.IsEmpty()) return;
      bool alternativo = cdsAlt.FieldByName("PreTipAlt").AsString() == "A";
      if (MessageDlg(std::string("Deseja excluir esse ") + (alternativo ? "Alternativo" : "Derivado") + " ?",
                     TMsgDlgType::mtConfirmation, mbYesNo) != mrYes)
        return;
      // The code and the product's derived flag go together.
      TVigiaFalha vigia(*DM);
      // The unit starts only after the question is answered, so no transaction stays open while
      // the clerk decides.
      TTransacao t(*DM);
      // PreCod and PreAlt together identify the row. The code passes through a double, which holds
      // whole numbers of up to 15 digits exactly, so a 13-digit barcode arrives unchanged.
      t.Executa("delete from cdpre00d where PreCod=" + std::to_string(CodInt) + "   and PreAlt=" +
                FormatFloat("##############0", double(cdsAlt.FieldByName("PreAlt").AsInteger())));
      // The recount must follow the delete, as it counts the "D" rows that remain. With one
      // derived and two alternative codes, deleting the derived one leaves a count of 0 and a
      // blank flag; deleting an alternative leaves 1 and "*". A failed recount marks the whole
      // unit as failed, so Confirma does not keep the delete alone.
      if (t.Ok() && !produtos::RecalculaPreDer(CodInt)) t.Falhou();
      if (!t.Confirma()) ShowMessage(vigia.Mensagem("O código não foi excluído, tente novamente !!!"));
      AbreAltDer();
      return;
    }
    case VK_F2: {
      // A derived code's label: the register's description with the row's reference, the
      // derived price, and the derived code itself, which the tills sell at that price (the
      // product's own barcode would ring up the base item at its own price).
      if (cdsAlt.IsEmpty() || cdsAlt.FieldByName("PreTipMask").AsString() != "DERIVADO") return;
      Key = 0;
      TInstancia<TFImpEtq> etq(FImpEtq);
      etq->dsc = Trim(edtDsc.Text()) + " " + Trim(cdsAlt.FieldByName("PreRef").AsString());
      etq->val = cdsAlt.FieldByName("PreVnd").AsFloat();
      etq->cba = std::to_string(cdsAlt.FieldByName("PreAlt").AsInteger());
      etq->inf.clear();
      etq->ShowModal();
      return;
    }
    default:
      return;
  }
}

// ---- complementary data -------------------------------------------------------------------
void TFPreCad::AbreIUF() {
  Reabre(cdsIUF, "CodInt", CodInt);
  for (const char* f : {"PreMva", "PreIST", "PreBst"})
    if (TField* x = cdsIUF.FindField(f)) x->DisplayFormat = "##,##0.00";
}

// The interstate grid: Insert a new state, Space the selected one, Delete it after a question;
// the grid shows what was stored, on the row that was worked on.
void TFPreCad::dbgIUFKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_INSERT && Key != VK_SPACE && Key != VK_DELETE) return;
  // The key is remembered before Key is cleared, because the rest of the method still has to tell
  // the three actions apart.
  const WORD k = Key;
  Key = 0;
  const bool linha = cdsIUF.Active() && !cdsIUF.IsEmpty();
  if (k != VK_INSERT && !linha) return;
  std::string est = linha ? Trim(cdsIUF.FieldByName("PreEst").AsString()) : "";
  if (k == VK_DELETE) {
    if (MessageDlg("Confirma Exclusão da tributação de " + est + " ?", TMsgDlgType::mtConfirmation, mbYesNo) != mrYes)
      return;
    std::string erro = ExcluiIUF(CodInt, est);
    if (!erro.empty()) ShowMessage(erro);
    // The deleted state is forgotten so that no search for it is made after the grid is reopened.
    est.clear();
  } else {
    auto w = NewForm<TFImpIUF>(this);
    w->cod = CodInt;
    w->acao = k == VK_INSERT ? 1 : 2;
    w->est = k == VK_INSERT ? "" : est;
    w->edtDsc.SetText(Trim(edtDsc.Text()));
    // The state is taken back from the dialog only on OK, since an insert learns it there. With SP
    // selected, inserting RJ ends on RJ, and cancelling the insert ends on SP again.
    if (w->ShowModal() == mrOk) est = w->est;
  }
  AbreIUF();
  // The search has to follow AbreIUF, because reopening the dataset loses the current row.
  if (!est.empty()) cdsIUF.Locate("PreEst", {Variant(est)});
  if (dbgIUF.CanFocus()) dbgIUF.SetFocus();
}

void TFPreCad::AbreCadCmp() {
  AbreIUF();
  // The reference stocks as the current branch holds them; OK writes them only when the clerk
  // changed one (the boxes show them without decimals, other screens store decimals).
  double mn = 0, rp = 0, mx = 0;
  // Without a row for this branch the three values stay at zero. They are copied out at once
  // because qrGeral is shared and the next general query replaces its contents.
  if (DM->FazGeral("select PreMin,PreRep,PreMax from cdpre00e where PreCod=" + std::to_string(CodInt) +
                       " and PreFil=" + std::to_string(DM->mLoja),
                   'A') &&
      !DM->qrGeral.IsEmpty()) {
    mn = DM->qrGeral.FieldByName("PreMin").AsFloat();
    rp = DM->qrGeral.FieldByName("PreRep").AsFloat();
    mx = DM->qrGeral.FieldByName("PreMax").AsFloat();
  }
  edtEstMin.Carrega(mn);
  edtEstRep.Carrega(rp);
  edtEstMax.Carrega(mx);
  if (edtEstMin.CanFocus()) edtEstMin.SetFocus();
}

void TFPreCad::cmdOKComplClick(TObject*) {
  // Escolha returns null when no item is selected; the test must stay ahead of the update, which
  // dereferences tip.
  const TGener* tip = Escolha(cmbTipItem);
  if (!tip) {
    ShowMessage("Escolha um item em TIPO DE ÍTEM !!!");
    return;
  }
  // A box left as shown writes back the stored value, never its rounding.
  const double mn = edtEstMin.ValorAGravar(), rp = edtEstRep.ValorAGravar(), mx = edtEstMax.ValorAGravar();
  const bool estoques = edtEstMin.Alterado() || edtEstRep.Alterado() || edtEstMax.Alterado();
  // Both or neither, and only for a product still there: an update of a product deleted on
  // another workstation would change nothing and say it was done.
  std::string erro = ComProduto(CodInt, [&]() -> std::string {
    if (!DM->FazGeral("update cdpre000 set PreTipIte=" + QuotedStr(tip->spar()) + " where PreCod=" + std::to_string(CodInt),
                      'E'))
      return "Tipo de ítem não foi atualizado, tente mais tarde !!!";
    if (estoques && !DM->FazGeral("update cdpre00e set PreMin=" + Num("#########0.####", mn) + ",PreRep=" +
                                      Num("#########0.####", rp) + ",PreMax=" + Num("#########0.####", mx) +
                                      " where PreCod=" + std::to_string(CodInt),
                                  'E'))
      return "Estoques Referenciais não foram gravados, tente mais tarde !!!";
    return "";
  });
  if (!erro.empty()) {
    ShowMessage(erro);
    return;
  }
  // The form stays open, so the saved values become the new starting point of the boxes. Without
  // this, a second OK would still find them altered and write them again.
  if (estoques) {
    edtEstMin.Carrega(mn);
    edtEstRep.Carrega(rp);
    edtEstMax.Carrega(mx);
  }
  AtivaAba("CadBas");
}

// ---- nutrition facts and recipe -----------------------------------------------------------
void TFPreCad::AbreInfNut() {
  // While this flag is up, memInfChange neither breaks lines nor refuses text, so a stored recipe
  // appears as it was saved. It still records that text as the state to return to when a later
  // edit is refused.
  CarregandoNut_ = true;
  // Everything is reset first, because a product without a nutrition row would otherwise show the
  // figures of the product opened before it.
  for (TNumEdit* e : {&edtQtdPrc, &edtInt, &edtEne, &edtCar, &edtPro, &edtGTo, &edtGSt, &edtGTr, &edtFib, &edtSod})
    e->SetValue(0);
  cmbPrc.SetItemIndex(0);
  cmbCas.SetItemIndex(cmbCas.Items.Count() > 0 ? 0 : -1);
  std::string c = std::to_string(CodInt);
  if (DM->FazGeral("select * from cdpre00n where PreCod=" + c, 'A') && !DM->qrGeral.IsEmpty()) {
    TSQLQuery& q = DM->qrGeral;
    auto f = [&](const char* n) { return q.FieldByName(n).AsFloat(); };
    edtQtdPrc.SetValue(f("PreQtd"));
    edtInt.SetValue(f("PreInt"));
    edtEne.SetValue(f("PreEne"));
    edtCar.SetValue(f("PreCar"));
    edtPro.SetValue(f("PrePro"));
    edtGTo.SetValue(f("PreGTo"));
    edtGSt.SetValue(f("PreGSt"));
    edtGTr.SetValue(f("PreGTr"));
    edtFib.SetValue(f("PreFib"));
    edtSod.SetValue(f("PreSod"));
    // PrePrc and PreCas hold positions in the combo lists, not codes. Reordering the items or
    // inserting one in the middle would change the meaning of rows already saved.
    cmbPrc.SetItemIndex(int(q.FieldByName("PrePrc").AsInteger()));
    cmbCas.SetItemIndex(int(q.FieldByName("PreCas").AsInteger()));
  }
  memInf.Clear();
  if (DM->FazGeral("select * from cdpre00in where PreCod=" + c, 'A') && !DM->qrGeral.IsEmpty())
    memInf.SetText(DM->qrGeral.FieldByName("PreInf").AsString());
  CarregandoNut_ = false;
  // Called once at the end, so the percentages are worked out from the complete set of values,
  // zeros included when there was no row.
  NutrienteChange(nullptr);
  if (edtQtdPrc.CanFocus()) edtQtdPrc.SetFocus();
}

// Each pair links a nutrient's box with the box of its daily value percentage. Trans fat has no
// pair, and the percentages are display only: cmdInfNutClick does not store them.
void TFPreCad::NutrienteChange(TObject*) {
  struct Par {
    TNumEdit* valor;
    TNumEdit* vd;
    produtos::TNutriente n;
  };
  const Par pares[] = {{&edtEne, &edtVdEne, produtos::TNutriente::Energia},
                       {&edtCar, &edtVdCar, produtos::TNutriente::Carboidratos},
                       {&edtPro, &edtVdPro, produtos::TNutriente::Proteinas},
                       {&edtGTo, &edtVdGTo, produtos::TNutriente::GordurasTotais},
                       {&edtGSt, &edtVdGSt, produtos::TNutriente::GordurasSaturadas},
                       {&edtFib, &edtVdFib, produtos::TNutriente::Fibras},
                       {&edtSod, &edtVdSod, produtos::TNutriente::Sodio}};
  for (const Par& p : pares) p.vd->SetValue(produtos::PercentualVD(p.n, p.valor->Value()));
}

// The recipe takes the letters the scales print and breaks its lines where the scales do: a
// character typed into a full line carries its word to a new line instead of being refused.
void TFPreCad::memInfKeyPress(TObject*, TChar& Key) {
  if (memInf.ReadOnly) return;
  // The letter is simplified as it is typed; pasted text does not pass here and is handled in
  // memInfChange.
  Key = produtos::LetraSimples(Key);
  // Enter is refused when the text already has the permitted number of lines: with a limit of 10,
  // it passes at 9 lines and beeps at 10. A limit of zero means no limit.
  if ((Key == 13 || Key == 10) && FReceitaMaxLin > 0 && produtos::LinhasDaReceita(memInf.Text()) >= FReceitaMaxLin) {
    Key = 0;
    MessageBeep(0);
  }
}

// Whatever changed the text (typing, pasting, a selection replaced) is held to the limits: long
// lines broken, accented letters made plain; a change that would pass the last line is refused
// whole, the text as it was before it.
void TFPreCad::memInfChange(TObject*) {
  // The handler is detached around SetText, which would otherwise call this method again from
  // inside itself. The caret is placed last, because replacing the text moves it.
  auto handler = memInf.OnChange;
  auto poe = [&](const std::string& t, int linha, int coluna) {
    memInf.OnChange = nullptr;
    memInf.SetText(t);
    memInf.OnChange = handler;
    memInf.SetCaretLineCol(linha, coluna);
  };
  if (!CarregandoNut_) {
    const std::string t = memInf.Text();
    int linha = memInf.CaretLine(), coluna = memInf.CaretCol();
    const std::string ajustado = produtos::QuebraReceita(t, FReceitaMaxCol, linha, coluna);
    // The limit is checked on the broken text, since breaking can add a line. With a limit of 5
    // and five full lines, one more letter makes a sixth, so the previous text and caret return.
    // Leaving here keeps the recorded state at the last accepted one.
    if (FReceitaMaxLin > 0 && produtos::LinhasDaReceita(ajustado) > FReceitaMaxLin) {
      poe(receitaAnterior_, linhaAnterior_, colunaAnterior_);
      MessageBeep(0);
      return;
    }
    if (ajustado != t) poe(ajustado, linha, coluna);
  }
  // Reached only with accepted text, so these three fields always describe a state that can be
  // restored as a whole.
  receitaAnterior_ = memInf.Text();
  linhaAnterior_ = memInf.CaretLine();
  colunaAnterior_ = memInf.CaretCol();
}

void TFPreCad::cmdInfNutClick(TObject*) {
  // The facts and the text in one unit: both stay or neither does. The household measure's
  // fraction (PreDec) is the row's own and stays as it is.
  std::string c = std::to_string(CodInt);
  // The same list of assignments serves the insert and the update, so a new column has to be added
  // only here to reach both.
  std::string v = "PreQtd=" + Num("######0.00", edtQtdPrc.Value()) + ",PrePrc=" + std::to_string(cmbPrc.ItemIndex()) +
                  ",PreInt=" + Num("######0.00", edtInt.Value()) + ",PreCas=" + std::to_string(cmbCas.ItemIndex()) +
                  ",PreEne=" + Num("######0.00", edtEne.Value()) + ",PreCar=" + Num("######0.00", edtCar.Value()) +
                  ",PrePro=" + Num("######0.00", edtPro.Value()) + ",PreGTo=" + Num("######0.00", edtGTo.Value()) +
                  ",PreGSt=" + Num("######0.00", edtGSt.Value()) + ",PreGTr=" + Num("######0.00", edtGTr.Value()) +
                  ",PreFib=" + Num("######0.00", edtFib.Value()) + ",PreSod=" + Num("######0.00", edtSod.Value());
  TVigiaFalha vigia(*DM);
  TTransacao t(*DM);
  // Only for a product still there: its facts would outlive it.
  if (std::string recusa = TTravaProduto(t, CodInt).Recusa(); !recusa.empty()) {
    ShowMessage(recusa);
    SetModalResult(mrNone);
    return;
  }
  if (!t.Executa("insert into cdpre00n set PreCod=" + c + "," + v + " on duplicate key update " + v)) {
    t.Confirma();
    ShowMessage(vigia.Mensagem("Problemas com a gravação de informações nutricionais, tente mais tarde"));
    SetModalResult(mrNone);
    return;
  }
  // Replace drops the old row and inserts a new one, so a column added to this table must be named
  // here or it falls back to its default. The result is not tested because Confirma answers for
  // the whole unit.
  t.Executa("replace cdpre00in set PreCod=" + c + ",PreInf=" + QuotedStr(memInf.Text()));
  if (!t.Confirma()) {
    ShowMessage(vigia.Mensagem("Problemas com a gravação de Informações Adicionais / Receita, tente mais tarde"));
    SetModalResult(mrNone);
    return;
  }
  cmdOK.ModalResult = mrOk;
}

// ---- information --------------------------------------------------------------------------
void TFPreCad::AbreInfPrd() {
  CopiaInformacoes();
  TTabSheet* antes = pgcInf.ActivePage();
  pgcInf.SetActivePage(&tsInfoBasico);
  if (antes == &tsInfoBasico || !antes) AbreInfoBasico();
  else AbreInfoBasico();
}

void TFPreCad::pgcInfChange(TObject*) {
  if (pgcInf.ActivePage() == &tsInfoBasico) AbreInfoBasico();
  else {
    // The handler is set aside so that going back to the first movement type does not start a read
    // of its own; AbreMovimentos below does the single read.
    auto handler = cmbTipMov.OnChange;
    cmbTipMov.OnChange = nullptr;
    cmbTipMov.SetItemIndex(0);
    cmbTipMov.OnChange = handler;
    AbreMovimentos();
  }
}

void TFPreCad::AbreInfoBasico() {
  Reabre(cdsEstxFil, "cod", CodInt);
  for (const char* f : {"PreQtd", "PreMin", "PreMax"})
    if (TField* x = cdsEstxFil.FindField(f)) x->DisplayFormat = "###,##0.000";
  for (const char* f : {"PreUltCmp", "PreUltVnd"})
    if (TField* x = cdsEstxFil.FindField(f)) x->DisplayFormat = "dd-mm-yyyy";
  cdsEstxFil.First();
  cdsEstxFilAfterScroll(cdsEstxFil);
  // The three arrays run in parallel: position i ties a caption, a box and a month together, so
  // they must keep the same order and length.
  TPanel* rotulos[] = {&labMes, &labMes1, &labMes2, &labMes3, &labAno};
  TNumEdit* campos[] = {&edtMes, &edtMes1, &edtMes2, &edtMes3, &edtAno};
  const TAAMM* meses[] = {&Meses.AAMM1, &Meses.AAMM2, &Meses.AAMM3, &Meses.AAMM4, &Meses.AAMM5};
  for (int i = 0; i < 5; ++i) {
    rotulos[i]->Caption = produtos::RotuloMes(*meses[i]);
    campos[i]->SetValue(0);
  }
  // Sales are read in a second loop, after every caption is set and every box zeroed, so no figure
  // of the previous product stands under a new month while the queries run.
  for (int i = 0; i < 5; ++i) campos[i]->SetValue(produtos::VendasDoMes(*DM, CodInt, *meses[i]));
}

void TFPreCad::cdsEstxFilAfterScroll(TDataSet& ds) {
  // Costs belong to the branch row under the cursor, and stay at zero when there is none, which
  // also clears the boxes of the previous product.
  double ult = 0, vnd = 0, med = 0;
  if (ds.Active() && !ds.IsEmpty()) {
    ult = ds.FieldByName("PreCst").AsFloat();
    vnd = ds.FieldByName("PreCsv").AsFloat();
    med = ds.FieldByName("PreCsm").AsFloat();
  }
  edtCstUlt.SetValue(ult);
  edtCstVnd.SetValue(vnd);
  edtCstMed.SetValue(med);
  // The price comes from the register's box, not from the database, so the markups follow a price
  // that was typed but not yet saved.
  double venda = edtVnd.Value();
  edtMkpUlt.SetValue(produtos::MarkupReal(venda, ult));
  edtMkpVnd.SetValue(produtos::MarkupReal(venda, vnd));
  edtMkpMed.SetValue(produtos::MarkupReal(venda, med));
}

void TFPreCad::ckbAtvClick(TObject*) {
  // Sets the box without firing its click event, which would bring up the question a second time.
  auto volta = [this](bool marcado) {
    auto handler = ckbAtv.OnClick;
    ckbAtv.OnClick = nullptr;
    ckbAtv.SetChecked(marcado);
    ckbAtv.OnClick = handler;
  };
  // The flag as stored now: another click, or another workstation, may have changed it.
  if (DM->FazGeral("select PreAtv from cdpre000 where PreCod=" + std::to_string(CodInt), 'A') && !DM->qrGeral.IsEmpty())
    aAtv = DM->qrGeral.FieldByName("PreAtv").AsString();
  // The stored flag decides the direction, not the state the click gave the box. Every way out
  // therefore calls volta, so the box ends up showing the flag and not the click.
  if (aAtv == "S") {
    double soma = 0;
    if (DM->FazGeral("select PreQtd from cdpre00e where PreCod=" + std::to_string(CodInt), 'A'))
      for (DM->qrGeral.First(); !DM->qrGeral.Eof(); DM->qrGeral.Next()) soma += DM->qrGeral.FieldByName("PreQtd").AsFloat();
    // The quantities of the product's rows are added up, and a tolerance absorbs floating-point
    // residue: a sum of 0.0003 counts as no stock, while 0.001 prevents the deactivation.
    if (std::fabs(soma) > 0.0005) {
      ShowMessage("Produto somente poderá ser desativado se não possuir estoque!!!");
      volta(true);
      return;
    }
    if (MessageDlg("Este Produto sairá do rol de produtos ativos, Confirma", TMsgDlgType::mtConfirmation, mbYesNo) != mrYes) {
      volta(true);
      return;
    }
    if (std::string erro = produtos::MudaAtivo(CodInt, false); !erro.empty()) {
      ShowMessage(erro);
      volta(true);
      return;
    }
    // Changed only after MudaAtivo returned no error, so a failed change leaves the field as it
    // was.
    aAtv = "N";
    volta(false);
  } else {
    if (MessageDlg("Este Produto retornará ao rol de produtos ativos, Confirma", TMsgDlgType::mtConfirmation, mbYesNo) !=
        mrYes) {
      volta(false);
      return;
    }
    if (std::string erro = produtos::MudaAtivo(CodInt, true); !erro.empty()) {
      ShowMessage(erro);
      volta(false);
      return;
    }
    aAtv = "S";
    volta(true);
  }
}

void TFPreCad::MovimentoChange(TObject*) {
  // Filter changes read nothing while another page is in front; pgcInfChange loads the movements
  // when the clerk enters the page.
  if (pgcInf.ActivePage() == &tsInfoMoviment && pgcCad.ActivePage() == &tsInfPrd) AbreMovimentos();
}

void TFPreCad::AbreMovimentos() {
  // Closed first, so an unknown type or a failed read leaves an empty grid and not the movements
  // of the earlier filter.
  dwmInfoMoviment.Close();
  auto fabrica = TControllerServicoFactory::New();
  std::shared_ptr<iModelServicoMovimentoEstoque> mov;
  // Stays unset for the types whose service takes no direction, and MovE_S is then not called at
  // all. Types 1 and 4 share one service and differ only in "E" and "S".
  std::optional<std::string> es;
  // The case numbers are the positions of the items in cmbTipMov, so the list and this switch must
  // change together.
  switch (cmbTipMov.ItemIndex()) {
    case 0: mov = fabrica->MovimentoEstoqueCompras(); break;
    case 1: mov = fabrica->MovimentoEstoqueMovimento(), es = "E"; break;
    case 2: mov = fabrica->MovimentoEstoqueEntradas(), es = "E"; break;
    case 3: mov = fabrica->MovimentoEstoqueVendas(); break;
    case 4: mov = fabrica->MovimentoEstoqueMovimento(), es = "S"; break;
    case 5: mov = fabrica->MovimentoEstoqueSaidas(), es = "S"; break;
    case 6: mov = fabrica->MovimentoEstoqueMovimento(), es = ""; break;
    case 7: mov = fabrica->MovimentoEstoqueTudo(); break;
    default: return;
  }
  // The dates go as year, month and day without separators: 5 March 2024 becomes 20240305. All
  // parameters have to be set before EndParametros, and that before the service is executed.
  auto p = mov->Parametros();
  // The branch the program works on (the shop record's own field is never filled).
  p->Filial(DM->mLoja)->Codigo(CodInt)->DatIni(FormatDateTime("yyyymmdd", edtIni.Date()))->DatFim(
      FormatDateTime("yyyymmdd", edtFim.Date()));
  if (es) p->MovE_S(*es);
  p->EndParametros();
  auto servico = mov->Servico()->Execute();
  if (!servico->Executou()) {
    std::string erro;
    servico->Erro(erro);
    ShowMessage("Não foi possível ler as movimentações: " + erro);
    return;
  }
  std::string lista;
  // The rows are fetched from mov, not from the executed service, and arrive as JSON text that
  // fills the dataset. The cost format waits for that step, which brings in the fields.
  mov->lista(lista);
  JsonParaDataSet(lista, dwmInfoMoviment);
  if (TField* f = dwmInfoMoviment.FindField("EntCstEmb")) f->DisplayFormat = "###,###,##0.00";
  if (!dwmInfoMoviment.Active()) dwmInfoMoviment.Open();
}
