#include "products/precos/uprealt.h"

#include <memory>

#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/forms/calculadora.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "products/busca/upreman.h"
#include "products/cadastro/uprecad.h"
#include "products/etiquetas/uimpetq.h"
#include "core/menu/instancia.h"
#include "fprealt.form.h"

TFPreAlt* FPreAlt = nullptr;

namespace {

// A question whose default answer (Enter) is "Não": Enter, Enter never changes a price.
bool ConfirmaNao(const std::string& texto) {
  return MessageBox(texto, "Confirmação", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

}  // namespace

TFPreAlt::TFPreAlt(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fprealt, formfiles::fprealt_file, {{"cds", cds}});
  cds.Provider = &DM->qrAltPre;
  cds.AddCalculatedField("ANTES", TFieldType::String, 20);
  cds.AddCalculatedField("DEPOIS", TFieldType::String, 20);
  // A tax-code change shows its two codes; a price change its two prices.
  cds.OnCalcFields = [](TDataSet& d) {
    bool imposto = d.FieldByName("PreMot").AsString() == "M";
    d.FieldByName("ANTES").SetAsString(imposto ? std::to_string(d.FieldByName("PreAPr").AsInteger())
                                               : FormatFloat("###,##0.00", d.FieldByName("PrePre").AsFloat()));
    d.FieldByName("DEPOIS").SetAsString(imposto ? std::to_string(d.FieldByName("PreAPo").AsInteger())
                                                : FormatFloat("###,##0.00", d.FieldByName("PrePos").AsFloat()));
  };
  cds.AfterOpen = [](TDataSet& d) {
    if (TField* h = d.FindField("PreHor")) h->DisplayFormat = "hh:nn";
  };

  OnShow = Method(this, &TFPreAlt::FormShow);
  OnKeyDown = Method(this, &TFPreAlt::FormKeyDown);
  edtCba.OnEnter = Method(this, &TFPreAlt::edtCbaEnter);
  edtCba.OnExit = Method(this, &TFPreAlt::edtCbaExit);
  edtCba.OnKeyDown = Method(this, &TFPreAlt::edtCbaKeyDown);
  edtCba.OnKeyPress = Method(this, &TFPreAlt::edtCbaKeyPress);
  for (TNumEdit* e : {&edtVnd, &edtVndEsp}) {
    e->OnEnter = Method(this, &TFPreAlt::PrecoEnter);
    e->OnKeyDown = Method(this, &TFPreAlt::PrecoKeyDown);
  }
  dbg.OnDblClick = Method(this, &TFPreAlt::dbgDblClick);
  dbg.OnKeyUp = Method(this, &TFPreAlt::dbgKeyUp);
  dbg.OnDrawColumnCell = Method(this, &TFPreAlt::dbgDrawColumnCell);
}

void TFPreAlt::AbreHistorico() {
  cds.Close();
  DM->qrAltPre.ParamByName("dat").SetAsDateTime(Date());
  try {
    cds.Open();
    cds.First();
  } catch (const std::exception&) {
    // the list stays empty; the changes themselves are recorded
  }
}

void TFPreAlt::FormShow(TObject*) {
  bool especial = DM->CliPel.esp != "N";
  grbVndEsp.SetVisible(especial);
  Width = especial ? 800 : 675;
  AbreHistorico();
  edtCba.SetValue(0);
  edtVnd.SetValue(0);
  labDsc.Caption = "";
  edtCba.SetFocus();
}

void TFPreAlt::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  if (Key == 'C' && Shift.Contains(ssAlt)) {
    Key = 0;
    CalculadoraDoPreco(edtVnd, edtVndEsp, FocusedControl());
  } else if (Key == VK_F2 && Shift.NoKeys()) {
    // The label of the product on screen, at the sale price it sells by. A price being typed is
    // left first, as any price left (recorded, or asked about, or refused).
    Key = 0;
    if (saidaLigada_) {
      edtCba.SetFocus();
      if (FocusedControl() != &edtCba) return;
    }
    if (cod == 0) return;
    TInstancia<TFImpEtq> etq(FImpEtq);
    etq->dsc = labDsc.Caption;
    etq->val = vnd;
    etq->cba = cba_;
    etq->cod = cod;
    etq->ShowModal();
  }
}

// ---- barcode ------------------------------------------------------------------------------
void TFPreAlt::edtCbaEnter(TObject*) { edtCba.SetValue(0); }

void TFPreAlt::edtCbaKeyPress(TObject*, TChar& Key) {
  if (!LetraAbreSeletor(Key) || DM->UsuPode("MANPRO") != 1) return;
  TChar letra = Key;
  Key = 0;
  TProdutoEscolhido p = EscolheProduto(letra);
  edtCba.SetValue(static_cast<double>(p.cba));
  edtCba.SetFocus();
  CarregaCodigo();
}

void TFPreAlt::edtCbaKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    SetModalResult(mrCancel);
    return;
  }
  if (Key != VK_F10 || !Shift.NoKeys()) return;
  Key = 0;
  // A new product, created here and then loaded for its price.
  auto cad = NewForm<TFPreCad>(this);
  cad->acao = 1;
  cad->cod = 0;
  cad->ShowModal();
  if (cad->cmdOK.ModalResult != mrOk) return;
  AbreHistorico();
  edtCba.SetText(cad->edtCba.Text());
  cad.reset();
  edtVnd.SetFocus();   // leaving the barcode loads the product
  criado_ = cod;
  // Back to the code, ready for the next barcode (one typed into the price would become the
  // price). A price it was created with goes out as any price left; created without one, it has
  // nothing to record or send, and is priced when it is called up again.
  if (cod != 0 && vnd == 0) SoltaPrecos();
  edtCba.SetFocus();
}

void TFPreAlt::edtCbaExit(TObject*) {
  // On the way to the history or to "CARGA RÁPIDA" nothing is looked up: the lookup sends the
  // focus back to the code or on to the price, and the box clicked would never change.
  if (ActiveControl() == &dbg || ActiveControl() == &ckbCrgRap) return;
  CarregaCodigo();
}

std::string TFPreAlt::SqlProduto(int cod) {
  return "select p.PreCba,p.PreCod,p.PreDsc,p.PreVnd,p.PreVnP,c.PreCnj from cdpre000 p left outer join cdpre00c c on "
         "(c.PreCod=p.PreCod) where p.PreCod=" +
         std::to_string(cod);
}

void TFPreAlt::CarregaCodigo() {
  if (Trim(edtCba.Text()).empty()) edtCba.SetValue(0);
  if (edtCba.Value() == 0) edtCba.SetFocus();
  int achado = DM->SeekProd(Trim(edtCba.Text()));
  labDsc.Caption = "";
  edtVnd.SetValue(0);
  cod = 0;
  criado_ = 0;
  if (!DM->FazGeral(SqlProduto(achado), 'A')) {
    edtCba.SetValue(0);
    edtCba.SetFocus();
    return;
  }
  TDataSet& q = DM->qrGeral;
  if (!MostraProduto(q)) {
    edtCba.SetFocus();
    return;
  }
  edtVnd.SetFocus();
}

bool TFPreAlt::MostraProduto(TDataSet& q) {
  if (q.IsEmpty() || Trim(q.FieldByName("PreDsc").AsString()).empty()) return false;
  cba_ = std::to_string(q.FieldByName("PreCba").AsInteger());
  edtCba.SetText(cba_);
  labDsc.Caption = Trim(q.FieldByName("PreDsc").AsString());
  cod = static_cast<int>(q.FieldByName("PreCod").AsInteger());
  vnd = q.FieldByName("PreVnd").AsFloat();
  vnp = q.FieldByName("PreVnP").AsFloat();
  edtVnd.SetValue(vnd);
  edtVndEsp.SetValue(vnp);
  return true;
}

void TFPreAlt::RecarregaProduto() {
  // The register may have changed the barcode or the prices: the screen shows, and the tills'
  // quick load is sent with, the product as it is stored now. A price typed here before the
  // register opened stays typed.
  const int carregado = cod;
  const Currency vndDigitado(edtVnd.Value()), vnpDigitado(edtVndEsp.Value());
  const bool mudouVnd = vndDigitado != Currency(vnd), mudouVnp = vnpDigitado != Currency(vnp);
  if (!DM->FazGeral(SqlProduto(carregado), 'A') || !MostraProduto(DM->qrGeral)) return;
  if (mudouVnd) edtVnd.SetValue(vndDigitado.ToDouble());
  if (mudouVnp) edtVndEsp.SetValue(vnpDigitado.ToDouble());
}

// ---- prices -------------------------------------------------------------------------------
void TFPreAlt::PrecoEnter(TObject*) { LigaPrecos(); }

void TFPreAlt::LigaPrecos() {
  saidaLigada_ = true;
  edtVnd.OnExit = Method(this, &TFPreAlt::PrecoExit);
  edtVndEsp.OnExit = Method(this, &TFPreAlt::PrecoExit);
}

void TFPreAlt::SoltaPrecos() {
  saidaLigada_ = false;
  edtVnd.OnExit = nullptr;
  edtVndEsp.OnExit = nullptr;
}

void TFPreAlt::PrecoKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    SoltaPrecos();
    edtCba.SetFocus();
  } else if (Key == VK_SPACE) {
    Key = 0;
    if (cod == 0) return;
    auto cad = NewForm<TFPreCad>(this);
    cad->acao = 2;
    cad->cod = cod;
    cad->ShowModal();
    const bool ok = cad->cmdOK.ModalResult == mrOk;
    cad.reset();
    RecarregaProduto();
    // Saved: back to the code, ready for the next barcode, as after F10 (a barcode scanned into
    // the price would become the price). A price typed before goes out as any price left.
    if (ok) edtCba.SetFocus();
  }
}

void TFPreAlt::PrecoExit(TObject* Sender) {
  if (!saidaLigada_) return;
  GravaPreco(Sender == &edtVndEsp);
}

std::string TFPreAlt::PrecoRecusado(bool especial, double valor) {
  const std::string campo = especial ? "Venda Especial" : "Venda";
  if (valor < 0)
    return "O preço em " + campo + " não pode ser negativo (" + FormatFloat("###,##0.00", valor) + ") !!!";
  if (!(valor <= PrecoMaximo().ToDouble()))
    return "O preço em " + campo + " (" + FormatFloat("###,###,###,###,##0.00", valor) + ") passa do máximo de " +
           FormatCurr("###,###,##0.00", PrecoMaximo()) + " !!!";
  return "";
}

void TFPreAlt::GravaPreco(bool especial) {
  std::string tipo = especial ? "B" : "A";
  TNumEdit& campo = especial ? edtVndEsp : edtVnd;
  const double digitado = campo.Value();
  Currency antes(especial ? vnp : vnd);
  // Recorded once per visit: the messages and moves below do not record it again.
  SoltaPrecos();
  if (edtCba.Value() == 0 || cod == 0) {
    criado_ = 0;
    edtCba.SetFocus();
    return;
  }
  // A price is stored as typed or not at all: a negative one, or one the price columns cannot
  // hold (a barcode scanned into the price), is refused with the text kept, back in its field.
  if (const std::string erro = PrecoRecusado(especial, digitado); !erro.empty()) {
    ShowMessage(erro);
    campo.SetFocus();
    LigaPrecos();
    return;
  }
  const Currency novo(digitado);
  const bool recemCriado = criado_ != 0 && criado_ == cod && novo == antes;
  // The price as it was loaded, left unchanged (a Tab through it): no change, so nothing is
  // written, queued, sent or re-activated.
  if (novo == antes && !recemCriado) return;
  // A sale price of 0,00 (a slip, or a field emptied) is asked before it is recorded and sent to
  // the tills.
  if (!especial && novo == Currency() && !ConfirmaNao("Confirma o preço de venda 0,00 para " + labDsc.Caption + " ?")) {
    // Nothing recorded: the price before is back in its field (an empty one would be asked about
    // again at every click), ready to be typed over.
    edtVnd.SetValue(antes.ToDouble());
    edtVnd.SetFocus();
    LigaPrecos();
    return;
  }
  criado_ = 0;
  if (recemCriado) {
    // Created at this price a moment ago (F10): its creation row holds the price, so no change
    // is recorded; the shelf label is queued as for a change.
    if (!especial) DM->FazEtiqueta(Date(), cod, "CAD", novo);
  } else {
    // Only for a product still there: the price's label and history row, and the tills' load,
    // would be written for one deleted on another workstation.
    const std::string erro = ComProduto(cod, [&]() -> std::string {
      return DM->FazAltPro(cod, tipo, DM->Usuario.cod, antes.ToDouble(), novo.ToDouble(), 0, 0)
                 ? ""
                 : "O preço não foi alterado, tente novamente !!!";
    });
    if (!erro.empty()) {
      ShowMessage(erro);
      edtCba.SetFocus();
      return;
    }
  }
  AbreHistorico();
  if (especial) vnp = novo.ToDouble();
  else vnd = novo.ToDouble();
  // The tills get the price they sell by: the sale price, or the special one in special mode.
  const std::string& esp = DM->CliPel.esp;
  if (ckbCrgRap.Checked() && ((esp == "N" && !especial) || (esp == "S" && especial))) {
    // The load goes out for the product whose price was written, not for a code typed in the
    // edit since it was loaded (the code can be left for the quick-load box without a look-up).
    int r = DM->ToIte(StrToIntDef(cba_, 0), Date());
    if (r != 0) ShowMessage("Erro na Gravação da Carga Rápida (" + std::to_string(r) + ")");
  }
  int conjunto = 0;
  try {
    conjunto = DM->TemCnjPre(cod);
  } catch (const std::exception&) {
    conjunto = 0;
  }
  cnj = conjunto;
  if (cnj == 0) return;
  if (!ConfirmaNao("Devo alterar todo o conjunto de preços vinculado a este produto")) return;
  int r = 1;
  TVigiaFalha vigia(*DM);
  try {
    r = DM->AtualizaCnjPre(cnj, ckbCrgRap.Checked(), antes, Currency(edtVnd.Value()), Currency(edtVndEsp.Value()),
                           tipo, DM->Usuario.cod);
  } catch (const std::exception&) {
    r = 1;
  }
  if (r != 0) ShowMessage(vigia.Mensagem("O conjunto de preços não foi alterado, tente novamente !!!"));
  AbreHistorico();
}

// ---- history ------------------------------------------------------------------------------
void TFPreAlt::dbgDblClick(TObject*) {
  if (!cds.Active() || cds.IsEmpty()) return;
  std::string cba = std::to_string(cds.FieldByName("PreCba").AsInteger());
  edtCba.SetFocus();   // entering the barcode empties it: the row's code goes in after
  edtCba.SetText(cba);
  CarregaCodigo();
}

void TFPreAlt::dbgKeyUp(TObject* Sender, WORD& Key, TShiftState) {
  if (Key == VK_RETURN) {
    Key = 0;
    dbgDblClick(Sender);
  } else if (Key == VK_ESCAPE) {
    Key = 0;
    edtCba.SetFocus();
  }
}

void TFPreAlt::dbgDrawColumnCell(TObject*, const TRect& Rect, int DataCol, TColumn* Column, unsigned State) {
  TDataSet* d = dbg.DataSet();
  if ((State & gdSelected) || !d || d->RecNo() % 2 != 0) return;
  dbg.Canvas.Brush.Color = DM->CliPel.corDbg;
  dbg.DefaultDrawColumnCell(Rect, DataCol, Column, State);
}
