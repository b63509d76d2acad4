#include "finance/contas/ulncdsp.h"

#include <cctype>
#include <limits>

#include "core/dm/transacao.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/libfuncs.h"
#include "core/menu/instancia.h"
#include "core/pessoa/codigopessoa.h"
#include "finance/comum/filiais.h"
#include "finance/comum/telas.h"
#include "finance/contas/ucntger.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "fcfgfin.form.h"
#include "flncdsp.form.h"
#include "flncdspdet.form.h"

TFLncDsp* FLncDsp = nullptr;
TFLncDspDet* FLncDspDet = nullptr;
TFCfgFin* FCfgFin = nullptr;

namespace {

const char* const kValorIncompativel = "Valor incompatível com o lançamento !!!";

Currency ValorDe(const TNumEdit& e) { return Currency(e.Value()); }

// The code typed, 0 when none. A number beyond any code is -1, which no supplier or account has
// (so it is said unknown), never the other code its low digits would make.
int Numero(const TEdit& e) {
  const std::string d = SoNumeros(e.Text());
  int64_t v = 0;
  if (d.empty()) return 0;
  return TryStrToInt(d, v) && v <= std::numeric_limits<int32_t>::max() ? int(v) : -1;
}

}  // namespace

// ---- one expense

TFLncDspDet::TFLncDspDet(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::flncdspdet, formfiles::flncdspdet_file, {{"cdsFat", cdsFat}});
  Fornec = std::make_unique<TPessoa>();
  Fornec->PFC = "F";

  edtCntPer.OnKeyPress = Method(this, &TFLncDspDet::edtCntPerKeyPress);   // "+" and "-" step it
  edtEntFor.OnKeyPress = Method(this, &TFLncDspDet::edtEntForKeyPress);
  edtEntFor.OnKeyDown = Method(this, &TFLncDspDet::edtEntForKeyDown);
  edtEntFor.OnExit = Method(this, &TFLncDspDet::edtEntForExit);
  edtEntTot.OnExit = Method(this, &TFLncDspDet::edtValorExit);
  edtEntCntGer.OnExit = Method(this, &TFLncDspDet::edtEntCntGerExit);
  edtEntCntGer.OnKeyPress = Method(this, &TFLncDspDet::edtEntCntGerKeyPress);
  edtEntObs.OnExit = Method(this, &TFLncDspDet::edtMostraParcela);
  edtPrcVal.OnExit = Method(this, &TFLncDspDet::edtValorExit);
  edtPrcDtv.OnExit = Method(this, &TFLncDspDet::edtPrcDtvExit);
  edtEntNot.OnExit = Method(this, &TFLncDspDet::edtMostraParcela);
  btnGravar.OnClick = Method(this, &TFLncDspDet::btnGravarClick);

  OnShow = Method(this, &TFLncDspDet::FormShow);
  OnKeyDown = Method(this, &TFLncDspDet::FormKeyDown);
  OnClose = Method(this, &TFLncDspDet::FormClose);

  dat_ = Date();
  edtEntDat.SetText(FormatDateTime("dd/mm/yyyy", dat_));
}

despesa::TDespesa TFLncDspDet::Despesa() const {
  despesa::TDespesa d;
  d.fornecedor = Fornec->cod;
  d.ide = IDE;
  d.fil = fil;
  d.dat = dat_;
  return d;
}

void TFLncDspDet::FormShow(TObject*) {
  edtCntPer.SetText(TDM::ConvRef(ref));
  edtEntFor.SetFocus();
}

void TFLncDspDet::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

void TFLncDspDet::FormClose(TObject*, TCloseAction&) {
  // Closing is never refused, and an expense closed without "GRAVAR" never stays behind as open
  // payables of an entry no list shows: complete (its instalments make its total and its account
  // takes expenses) it is saved as "GRAVAR" saves it; otherwise it goes with its instalments, in
  // one unit.
  if (!JaLanc || IDE == 0 || gravado_) return;
  if (totDoc > Currency() && totFat == totDoc && despesa::ContaRecusada(*DM, Numero(edtEntCntGer)).empty() &&
      despesa::Grava(*DM, Despesa(), totDoc, Numero(edtEntNot), Numero(edtEntCntGer), edtEntObs.Text())) {
    gravado_ = true;
    return;
  }
  if (std::string erro = despesa::Exclui(*DM, Despesa()); !erro.empty()) ShowMessage(erro);
}

void TFLncDspDet::edtCntPerKeyPress(TObject*, TChar& Key) {
  if (Key != '+' && Key != '-') return;
  ref = despesa::PassaPeriodo(ref, Key == '+' ? 1 : -1);
  Key = 0;
  edtCntPer.SetText(TDM::ConvRef(ref));
}

// A digit 1 to 9 or a letter opens the supplier search with it (the keys typed after it go on
// into the search); the supplier chosen there is the code, and a search left without a choice
// leaves the box as it was (it once put 0 there). "0" is typed.
void TFLncDspDet::edtEntForKeyPress(TObject*, TChar& Key) {
  // The expense's supplier is fixed once its header is written (its titles carry it).
  if (JaLanc) {
    if (AbrePesquisaDePessoa(Key, TAbrePesquisa::LetraOuDigito)) Key = 0;
    return;
  }
  Fornec->PFC = "F";
  if (PesquisaPelaCaixa(*Fornec, edtEntFor, Key, TAbrePesquisa::LetraOuDigito) > 0) edtForNom.SetText(Fornec->nom);
}

// Enter in the supplier code moves on only when the supplier is known and the expense exists: a
// refusal keeps the focus in the code.
void TFLncDspDet::edtEntForKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_RETURN) ConfirmaFornecedor();
}

void TFLncDspDet::edtEntForExit(TObject*) {
  // Leaving the code by Tab or a click confirms a supplier typed or chosen as Enter does: the
  // expense's header is written now, not left for the instalments to find missing. An empty code
  // is left alone; "0" is refused naming it.
  if (ModalResult() != mrNone || JaLanc || (Trim(edtEntFor.Text()).empty() && Fornec->cod == 0)) return;
  ConfirmaFornecedor();
}

bool TFLncDspDet::ConfirmaFornecedor() {
  // Once the header is written the box is read-only and shows the expense's own supplier.
  Fornec->PFC = "F";
  if (!ConferePessoaDaCaixa(*Fornec, edtEntFor, edtForNom, "Fornecedor não conhecido")) return false;
  // A second Enter writes no second header.
  if (oque == "I" && !JaLanc) {
    despesa::TDespesa d = Despesa();
    if (!despesa::CriaCabecalho(*DM, d, ValorDe(edtEntTot), DM->Usuario.cod)) {
      ShowMessage("Erro no lançamento !!!");
      edtEntFor.SetFocus();
      return false;
    }
    IDE = d.ide;
    JaLanc = true;
    labIde.Caption = FormatFloat("#####0", IDE);
    edtEntFor.ReadOnly = true;
  }
  return true;
}

void TFLncDspDet::edtValorExit(TObject* Sender) {
  if (ModalResult() != mrNone) return;
  auto* e = static_cast<TNumEdit*>(Sender);
  Currency v = ValorDe(*e);
  // An instalment cannot go beyond what the total leaves.
  const bool parcela = e == &edtPrcVal;
  if (v <= Currency() || (parcela && v > totDoc - totFat)) {
    ShowMessage(kValorIncompativel);
    e->SetFocus();
    return;
  }
  if (!parcela) totDoc = v;
  totFat = despesa::SomaParcelas(*DM, Despesa());
  AtualizaFaturamento();
}

void TFLncDspDet::edtMostraParcela(TObject*) {
  if (ModalResult() != mrNone || oque != "I") return;
  const Currency resta = totDoc - totFat;
  if (resta <= Currency()) return;
  panLncFat.SetVisible(true);
  edtPrcVal.SetValue(resta.ToDouble());
  if (edtPrcDtv.Date() == 0) edtPrcDtv.SetDate(IncDay(Date(), 30));
}

void TFLncDspDet::edtPrcDtvExit(TObject*) {
  if (ModalResult() != mrNone || ActiveControl() == &edtPrcVal) return;
  if (!JaLanc) {
    ShowMessage("Fornecedor não conhecido !!!");
    edtEntFor.SetFocus();
    return;
  }
  const TDateTime dtv = edtPrcDtv.Date();
  if (dtv == 0) {
    ShowMessage("Data de vencimento inválida !!!");
    edtPrcDtv.SetFocus();
    return;
  }
  const Currency v = ValorDe(edtPrcVal);
  if (v <= Currency() || v > totDoc - totFat) {
    ShowMessage(kValorIncompativel);
    edtPrcVal.SetFocus();
    return;
  }
  if (!despesa::GravaParcela(*DM, Despesa(), Numero(edtEntNot), dtv, v)) {
    ShowMessage("Não foi possível gravar o título !!!");
    edtPrcVal.SetFocus();
    return;
  }
  totFat = despesa::SomaParcelas(*DM, Despesa());
  AtualizaFaturamento();
  if (totFat < totDoc) {
    edtPrcVal.SetValue((totDoc - totFat).ToDouble());
    edtPrcDtv.SetDate(IncDay(dtv, 30));
    edtPrcVal.SetFocus();
  } else {
    edtEntNot.SetFocus();
  }
}

void TFLncDspDet::AtualizaFaturamento() {
  const bool temParcelas = totFat > Currency();
  labFat.SetVisible(temParcelas);
  dbgFat.SetVisible(temParcelas);
  if (temParcelas) {
    AbreSql(cdsFat,
            "select p.ForDes,p.ForVal,p.ForDtv,coalesce(t.TipDsc,p.ForSit) as ForSitMsk,p.ForDtp,p.ForVap from cdfor00p p"
            " left join tbtip005 t on t.TipCod=p.ForSit where p.ForCod=" +
                std::to_string(Fornec->cod) + " and p.ForIde=" + std::to_string(IDE) + " order by p.ForDes");
  } else {
    cdsFat.Close();
  }
  const bool fechado = JaLanc && totDoc > Currency() && totFat == totDoc;
  if (fechado) panLncFat.SetVisible(false);
  btnGravar.SetVisible(fechado);
}

bool TFLncDspDet::ContaAceita() {
  std::string dsc;
  const std::string msg = despesa::ContaRecusada(*DM, Numero(edtEntCntGer), &dsc);
  if (!msg.empty()) {
    ShowMessage(msg);
    edtEntCntGer.SetFocus();
    return false;
  }
  edtCntDsc.SetText(dsc);
  return true;
}

void TFLncDspDet::edtEntCntGerExit(TObject*) {
  if (ModalResult() == mrNone) ContaAceita();
}

void TFLncDspDet::edtEntCntGerKeyPress(TObject*, TChar& Key) {
  if (Key >= 128 || !EhLetra(static_cast<char>(Key))) return;
  const char letra = static_cast<char>(std::toupper(static_cast<unsigned char>(Key)));
  Key = 0;
  TInstancia<TfEscCntGer> esc(fEscCntGer);
  esc->ggr = 4;
  esc->edtPsq.SetText(std::string(1, letra));
  esc->ShowModal();
  if (esc->cnt > 0) {
    edtEntCntGer.SetText(std::to_string(esc->cnt));
    edtCntDsc.SetText(esc->cntDsc);
  }
}

void TFLncDspDet::btnGravarClick(TObject*) {
  if (!ContaAceita()) return;
  if (!JaLanc || totDoc <= Currency() || totFat != totDoc) {
    ShowMessage(kValorIncompativel);
    return;
  }
  TVigiaFalha vigia(*DM);
  if (!despesa::Grava(*DM, Despesa(), totDoc, Numero(edtEntNot), Numero(edtEntCntGer), edtEntObs.Text())) {
    ShowMessage(vigia.Mensagem("Erro na gravação do lançamento, tente novamente !!!"));
    return;
  }
  gravado_ = true;
  SetModalResult(mrOk);
}

// ---- the day's expenses

TFLncDsp::TFLncDsp(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::flncdsp, formfiles::flncdsp_file, {{"cdsDsp", cds}});
  edtDat.OnExit = Method(this, &TFLncDsp::edtDatExit);
  edtDat.OnKeyDown = Method(this, &TFLncDsp::edtDatKeyDown);
  cmbFil.OnChange = Method(this, &TFLncDsp::cmbFilChange);
  cmbFil.OnSelect = cmbFil.OnChange;
  btnImp.OnClick = Method(this, &TFLncDsp::btnImpClick);
  dbg.OnKeyDown = Method(this, &TFLncDsp::dbgKeyDown);
  cds.AfterScroll = [this](TDataSet&) { MostraAtual(); };
  OnShow = Method(this, &TFLncDsp::FormShow);
}

void TFLncDsp::FormShow(TObject*) {
  ListaFiliais(*DM, cmbFil, "TODAS");
  cmbFil.SetItemIndex(ItemDaFilial(cmbFil, DM->mLoja));
  LimitaFilial(cmbFil);
  edtDat.SetDate(Date());
  Abre();
  edtDat.SetFocus();
}

void TFLncDsp::Abre() {
  cds.Close();
  const TDateTime d = edtDat.Date();
  if (d == 0) return;
  cds.Provider = &DM->qrMovDsp;
  DM->qrMovDsp.ParamByName("dat").SetAsDate(d);
  const int fil = FilialDoItem(cmbFil);
  cds.SetFilter(fil > 0 ? "EntFil=" + std::to_string(fil) : "");
  cds.SetFiltered(fil > 0);
  cds.Open();
  MostraAtual();
}

void TFLncDsp::MostraAtual() {
  const bool tem = udm::TemLinha(cds);
  std::string conta;
  if (tem && DM->FazGeral("select c.CntDsc from cdent00o o join cdcnt001 c on c.CntCod=o.EntCtaGer where o.EntIde=" +
                              std::to_string(udm::Int(cds, "EntIde")),
                          'A') &&
      udm::TemLinha(DM->qrGeral))
    conta = Trim(udm::Txt(DM->qrGeral, "CntDsc"));
  edtDetCnt.SetText(conta);
  edtDetFil.SetText(tem ? Trim(udm::Txt(cds, "FilRed")) : "");
  edtDetUsu.SetText(tem ? Trim(udm::Txt(cds, "UsuNom")) : "");
}

void TFLncDsp::edtDatExit(TObject*) {
  if (ModalResult() != mrNone) return;
  Abre();
}

void TFLncDsp::edtDatKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

void TFLncDsp::cmbFilChange(TObject*) { Abre(); }

void TFLncDsp::dbgKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    edtDat.SetFocus();
    return;
  }
  if (Key != VK_INSERT) return;
  Key = 0;
  if (!DM->UsuPode("LNCDSPINC")) return;
  {
    TInstancia<TFLncDspDet> det(FLncDspDet);
    det->oque = "I";
    det->ref = FormatDateTime("yyyymm", edtDat.Date() == 0 ? Date() : edtDat.Date());
    const int f = FilialDoItem(cmbFil);
    det->fil = f > 0 ? f : DM->mLoja;
    det->ShowModal();
  }
  Abre();
  dbg.SetFocus();
}

void TFLncDsp::btnImpClick(TObject*) { ShowMessage("Relatório não disponível !!!"); }

// ---- finance settings

TFCfgFin::TFCfgFin(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fcfgfin, formfiles::fcfgfin_file);
  EscCancela(*this);
  // There is no setting of this page to store yet: the button saves nothing, so nothing fails.
  btnSalvar.OnClick = [](TObject*) {};
  OnShow = Method(this, &TFCfgFin::FormShow);
}

void TFCfgFin::FormShow(TObject*) {
  pgc.SetActivePage(&tabPag);
}
