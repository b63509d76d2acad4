#include "finance/contas/ulncdsp.h"

#include <cctype>

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/libfuncs.h"
#include "core/funcs/urecurso.h"
#include "core/menu/instancia.h"
#include "finance/comum/filiais.h"
#include "finance/comum/telas.h"
#include "finance/contas/ucntger.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"

TFLncDsp* FLncDsp = nullptr;
TFLncDspDet* FLncDspDet = nullptr;
TFCfgFin* FCfgFin = nullptr;

namespace {

const char* const kValorIncompativel = "Valor incompatível com o lançamento !!!";

void SoLeitura(TEdit& e) {
  e.ReadOnly = true;
  e.TabStop = false;
}

Currency ValorDe(const TNumEdit& e) { return Currency(e.Value()); }

int Numero(const TEdit& e) { return StrToIntDef(SoNumeros(e.Text()), 0); }

}  // namespace

// ---- one expense

TFLncDspDet::TFLncDspDet(TComponent* owner) : TcsEZForm(owner) {
  Name = "FLncDspDet";
  Caption = "Detalhe de Lançamento de Despesas";
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  Width = 600;
  Height = 470;
  KeyPreview = true;

  Fornec = std::make_unique<TPessoa>();
  Fornec->PFC = "F";

  Campo(lblDat, "Data", edtEntDat, this, 8, 8, 80);
  SoLeitura(edtEntDat);
  Campo(lblPer, "Período de Referência", edtCntPer, this, 96, 8, 150);
  edtCntPer.ReadOnly = true;   // "+" and "-" step it
  edtCntPer.OnKeyPress = Method(this, &TFLncDspDet::edtCntPerKeyPress);
  Poe(labIde, this, 500, 24, 80, 16);
  labIde.AutoSize = false;
  labIde.Alignment = taRightJustify;

  Campo(lblFor, "Fornecedor", edtEntFor, this, 8, 52, 70);
  edtEntFor.NumbersOnly = true;
  edtEntFor.OnKeyPress = Method(this, &TFLncDspDet::edtEntForKeyPress);
  edtEntFor.OnKeyDown = Method(this, &TFLncDspDet::edtEntForKeyDown);
  edtEntFor.OnExit = Method(this, &TFLncDspDet::edtEntForExit);
  Poe(edtForNom, this, 84, 68, 330);
  SoLeitura(edtForNom);
  Campo(lblTot, "Valor Total", edtEntTot, this, 422, 52, 100);
  edtEntTot.SetDecimals(2);
  edtEntTot.OnExit = Method(this, &TFLncDspDet::edtValorExit);

  Campo(lblCnt, "Conta de Despesa", edtEntCntGer, this, 8, 96, 70);
  edtEntCntGer.OnExit = Method(this, &TFLncDspDet::edtEntCntGerExit);
  edtEntCntGer.OnKeyPress = Method(this, &TFLncDspDet::edtEntCntGerKeyPress);
  Poe(edtCntDsc, this, 84, 112, 330);
  SoLeitura(edtCntDsc);
  Campo(lblObs, "Histórico", edtEntObs, this, 8, 140, 406);
  edtEntObs.CharCase = ecUpperCase;
  edtEntObs.MaxLength = 40;
  edtEntObs.OnExit = Method(this, &TFLncDspDet::edtMostraParcela);

  Poe(panLncFat, this, 8, 186, 406, 56);
  Campo(lblPrcVal, "Valor da Parcela", edtPrcVal, &panLncFat, 8, 4, 100);
  edtPrcVal.SetDecimals(2);
  edtPrcVal.OnExit = Method(this, &TFLncDspDet::edtValorExit);
  Campo(lblPrcDtv, "Vencimento", edtPrcDtv, &panLncFat, 116, 4, 90);
  edtPrcDtv.OnExit = Method(this, &TFLncDspDet::edtPrcDtvExit);

  Campo(lblNot, "Nota/Recibo", edtEntNot, this, 422, 140, 100);
  edtEntNot.NumbersOnly = true;
  edtEntNot.MaxLength = 9;
  edtEntNot.OnExit = Method(this, &TFLncDspDet::edtMostraParcela);

  Poe(labFat, this, 8, 250, 200, 16);
  labFat.Caption = "FATURAMENTO";
  cdsFat.Name = "cdsFat";
  Grade(dbgFat, dsFat, cdsFat, "dbgFat");
  dbgFat.TabStop = false;
  Poe(dbgFat, this, 8, 268, 576, 130);
  Colunas(dbgFat, {{"ForDes", "Desd", 40, aDir},
                   {"ForVal", "Valor", 90, aDir},
                   {"ForDtv", "Dt Vencimento", 90},
                   {"ForSitMsk", "Situação", 110},
                   {"ForDtp", "Data Pagto", 90},
                   {"ForVap", "Valor Pago", 90, aDir}});
  Poe(btnGravar, this, 484, 406, 100, 28);
  btnGravar.Caption = "GRAVAR";
  btnGravar.TabStop = true;
  btnGravar.OnClick = Method(this, &TFLncDspDet::btnGravarClick);

  OnShow = Method(this, &TFLncDspDet::FormShow);
  OnKeyDown = Method(this, &TFLncDspDet::FormKeyDown);
  // Enter in the supplier code moves on only when the supplier is known and the expense exists
  // (the key's character comes after its key-down).
  OnKeyPress = [this](TObject*, TChar& Key) {
    if (Key == 13 && engoleEnter_) Key = 0;
    engoleEnter_ = false;
  };
  OnClose = Method(this, &TFLncDspDet::FormClose);

  labIde.Caption = "INC";
  dat_ = Date();
  edtEntDat.SetText(FormatDateTime("dd/mm/yyyy", dat_));
  panLncFat.SetVisible(false);
  labFat.SetVisible(false);
  dbgFat.SetVisible(false);
  btnGravar.SetVisible(false);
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
  if (!despesa::Exclui(*DM, Despesa())) ShowMessage("O lançamento incompleto não pôde ser removido !!!");
}

void TFLncDspDet::edtCntPerKeyPress(TObject*, TChar& Key) {
  if (Key != '+' && Key != '-') return;
  ref = despesa::PassaPeriodo(ref, Key == '+' ? 1 : -1);
  Key = 0;
  edtCntPer.SetText(TDM::ConvRef(ref));
}

void TFLncDspDet::edtEntForKeyPress(TObject*, TChar& Key) {
  const bool digito = Key >= '1' && Key <= '9';
  const bool letra = Key < 128 && EhLetra(static_cast<char>(Key));
  if (!digito && !letra) return;
  const char32_t car = Key;
  Key = 0;
  // The expense's supplier is fixed once its header is written (its titles carry it).
  if (JaLanc) return;
  const int cod = Fornec->pesquisa(car);
  if (cod == 0) Fornec->Limpa();
  Fornec->PFC = "F";
  edtEntFor.SetText(std::to_string(cod));
  edtForNom.SetText(Fornec->nom);
}

void TFLncDspDet::edtEntForKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_RETURN) return;
  engoleEnter_ = !ConfirmaFornecedor();
}

void TFLncDspDet::edtEntForExit(TObject*) {
  // Leaving the code by Tab or a click confirms a supplier typed or chosen as Enter does: the
  // expense's header is written now, not left for the instalments to find missing. An empty code
  // is left alone.
  if (ModalResult() != mrNone || JaLanc || (Numero(edtEntFor) == 0 && Fornec->cod == 0)) return;
  ConfirmaFornecedor();
}

bool TFLncDspDet::ConfirmaFornecedor() {
  if (!JaLanc) {
    const int cod = Numero(edtEntFor);
    if (cod != Fornec->cod && (cod == 0 || Fornec->buscaCod(cod) != 0)) {
      Fornec->Limpa();
      Fornec->PFC = "F";
    }
  }
  edtForNom.SetText(Fornec->nom);
  if (Fornec->cod == 0) {
    ShowMessage("Fornecedor não conhecido !!!");
    edtEntFor.SetFocus();
    return false;
  }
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
    FormatoMoeda(cdsFat, {"ForVal", "ForVap"});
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
  if (!despesa::Grava(*DM, Despesa(), totDoc, Numero(edtEntNot), Numero(edtEntCntGer), edtEntObs.Text())) {
    ShowMessage("Erro na gravação do lançamento, tente novamente !!!");
    return;
  }
  gravado_ = true;
  SetModalResult(mrOk);
}

// ---- the day's expenses

TFLncDsp::TFLncDsp(TComponent* owner) : TcsEZForm(owner) {
  Name = "FLncDsp";
  Caption = "Lançamento de Despesas";
  Position = poScreenCenter;
  Width = 760;
  Height = 480;
  KeyPreview = true;

  Campo(lblDat, "Data de Lançamento", edtDat, this, 8, 8, 90);
  edtDat.OnExit = Method(this, &TFLncDsp::edtDatExit);
  edtDat.OnKeyDown = Method(this, &TFLncDsp::edtDatKeyDown);
  Campo(lblFil, "Filial", cmbFil, this, 110, 8, 160);
  cmbFil.Style = csDropDownList;
  cmbFil.OnChange = Method(this, &TFLncDsp::cmbFilChange);
  cmbFil.OnSelect = cmbFil.OnChange;
  Poe(btnImp, this, 660, 22, 90, 25);
  btnImp.Caption = "Imprimir";
  btnImp.OnClick = Method(this, &TFLncDsp::btnImpClick);

  cds.Name = "cdsDsp";
  Grade(dbg, ds, cds, "dbg");
  Poe(dbg, this, 8, 56, 742, 300);
  Colunas(dbg, {{"EntIde", "LANC", 60, aDir},
                {"ForRaz", "Fornecedor", 260},
                {"EntNot", "Nota/Recibo", 90, aDir},
                {"EntTot", "Valor", 100, aDir},
                {"UsuNom", "Observações", 190}});
  dbg.OnKeyDown = Method(this, &TFLncDsp::dbgKeyDown);
  cds.AfterScroll = [this](TDataSet&) { MostraAtual(); };

  Poe(panDet, this, 8, 364, 742, 70);
  panDet.SetEnabled(false);
  Campo(lblDetCnt, "Conta de Despesa", edtDetCnt, &panDet, 8, 6, 360);
  Campo(lblDetFil, "FILIAL", edtDetFil, &panDet, 376, 6, 160);
  Campo(lblDetUsu, "USUÁRIO", edtDetUsu, &panDet, 544, 6, 190);
  for (TEdit* e : {&edtDetCnt, &edtDetFil, &edtDetUsu}) SoLeitura(*e);

  OnShow = Method(this, &TFLncDsp::FormShow);
}

void TFLncDsp::FormShow(TObject*) {
  ListaFiliais(*DM, cmbFil, "TODAS");
  cmbFil.SetItemIndex(ItemDaFilial(cmbFil, DM->mLoja));
  if (!DM->UsuPode("TRCFIL")) cmbFil.SetEnabled(false);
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
  FormatoMoeda(cds, {"EntTot"});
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
  Name = "FCfgFin";
  Caption = "Configurações do Módulo Financeiro";
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  Width = 520;
  Height = 340;
  EscCancela(*this);
  Poe(pgc, this, 8, 8, 496, 290);
  pgc.Style = tsButtons;
  tabPag.Caption = "Contas a Pagar";
  tabPag.SetPageControl(&pgc);
  Poe(memExp, &tabPag, 8, 8, 330, 110);
  memExp.ReadOnly = true;
  memExp.TabStop = false;
  memExp.SetText("Escolha como as contas a pagar são liquidadas.");
  Rotulo(lblLiq, &tabPag, "Liquidação das Contas a Pagar", 8, 130);
  Poe(cmbLiq, &tabPag, 8, 146, 330);
  cmbLiq.Style = csDropDownList;
  Poe(imgCfg, &tabPag, 360, 8, 110, 110);
  imgCfg.Stretch = true;
  imgCfg.Proportional = true;
  Poe(btnSalvar, &tabPag, 300, 210, 170, 28);
  btnSalvar.Caption = "Salvar Configurações";
  // There is no setting of this page to store yet: the button saves nothing, so nothing fails.
  btnSalvar.OnClick = [](TObject*) {};
  OnShow = Method(this, &TFCfgFin::FormShow);
}

void TFCfgFin::FormShow(TObject*) {
  CarregaImagem("ENGRENAGEM", imgCfg.Picture);
  pgc.SetActivePage(&tabPag);
}
