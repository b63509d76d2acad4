#include "products/estoque/utrfest.h"

#include <filesystem>
#include <fstream>

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/menu/instancia.h"
#include "core/forms/filiais.h"
#include "platform/os/os.h"
#include "platform/print/rprint.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "products/comum/telas.h"
#include "products/estoque/estoque.h"
#include "products/estoque/produto.h"
#include "ftrfest.form.h"
#include "ftrfestdet.form.h"
#include "ftrfestind.form.h"

using namespace prd;

namespace {

const char* const kNaoGravado = "nao gravado";

// Runs the statement in one transaction under the transfer's lock, while it is unprocessed, and
// for an item under its product's lock, while the product exists (a deletion meanwhile would
// leave the item naming nothing). "" when written, kNaoGravado when the statement failed, else
// why it was refused.
std::string GravaComTransferenciaAberta(int ide, const std::string& sentenca, int produto = 0) {
  try {
    TTransacao t(*DM);
    if (std::string recusa = TTravaTransferencia(t, ide).Recusa(); !recusa.empty()) return recusa;
    if (produto != 0)
      if (std::string recusa = TTravaProduto(t, produto).Recusa(); !recusa.empty()) return recusa;
    return t.Executa(sentenca) && t.Confirma() ? "" : kNaoGravado;
  } catch (const std::exception&) {
    return kNaoGravado;
  }
}

}  // namespace

TfTrfEst* fTrfEst = nullptr;
TfTrfEstInd* fTrfEstInd = nullptr;
TfTrfEstDet* fTrfEstDet = nullptr;

// ---- TfTrfEstDet ----------------------------------------------------------------------------

TfTrfEstDet::TfTrfEstDet(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::ftrfestdet, formfiles::ftrfestdet_file, {{"cdsCba", cdsCba}});
  edtCba.OnExit = Method(this, &TfTrfEstDet::CarregaProduto);
  edtCba.OnKeyPress = Method(this, &TfTrfEstDet::CodigoKeyPress);
  edtQtd.OnKeyPress = Method(this, &TfTrfEstDet::CodigoKeyPress);
  cmbOK.OnClick = Method(this, &TfTrfEstDet::cmbOKClick);
  OnShow = Method(this, &TfTrfEstDet::FormShow);
  OnKeyDown = Method(this, &TfTrfEstDet::FormKeyDown);
}

void TfTrfEstDet::FormShow(TObject*) {
  // A change shows its product already: what OK writes needs its prices and code.
  if (oque == 2) {
    CarregaProduto(nullptr);
    edtQtd.SetFocus();
    return;
  }
  edtCba.SetFocus();
}

void TfTrfEstDet::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

// From the code or the quantity: the picked barcode goes into the code and its product is loaded.
void TfTrfEstDet::CodigoKeyPress(TObject*, TChar& Key) {
  if (estoque::EscolheNoCodigo(Key, edtCba)) CarregaProduto(nullptr);
}

void TfTrfEstDet::CarregaProduto(TObject*) {
  if (ModalResult() != mrNone) return;
  CodInt = 0;
  if (!estoque::CarregaProduto(edtCba, cdsCba)) {
    edtNom.SetText("");
    return;
  }
  edtNom.SetText(udm::Txt(cdsCba, "PreDsc"));
  CodInt = udm::Int(cdsCba, "PreCod");
  PVnd = udm::Flt(cdsCba, "PreVnd");
  PVnP = udm::Flt(cdsCba, "PreVnP");
  PCst = udm::Flt(cdsCba, "PreCst");
}

void TfTrfEstDet::cmbOKClick(TObject*) {
  // An item is a product.
  if (CodInt == 0) {
    ShowMessage("Produto não cadastrado...");
    edtCba.SetFocus();
    return;
  }
  const double q = edtQtd.Value();
  auto n = [](double v) { return udm::Num("#######0.00", v); };
  std::string s = oque == 1 ? "insert into cdtrf00d set" : "update cdtrf00d set";
  // The quantity keeps the three decimals it was typed with.
  s += " TrfIde=" + std::to_string(ide) + ",TrfCod=" + std::to_string(CodInt) +
       ",TrfQtd=" + udm::Num("########0.000", q);
  if (oque == 1) {
    // The cost and prices as stored (two decimals), so the totals are the products of the
    // figures the item keeps: 65 % of 25,90 is stored 16,84, and 10 of it total 168,40.
    if (PCst == 0) PCst = PVnd * 0.65;
    PCst = RoundTo(PCst, 2);
    PVnd = RoundTo(PVnd, 2);
    s += ",TrfCst=" + n(PCst) + ",TrfVnd=" + n(PVnd) + ",TrfVnP=" + n(PVnP);
  }
  s += ",TrfToV=" + n(q * PVnd) + ",TrfToC=" + n(q * PCst);
  if (oque != 1) s += " where TrfIde=" + std::to_string(ide) + "   and TrfSeq=" + std::to_string(seq);
  // Only while the transfer is unprocessed, as the screen showed it: an item added or changed
  // after the stock moved would never move.
  TVigiaFalha vigia(*DM);
  std::string recusa = GravaComTransferenciaAberta(ide, s, CodInt);
  if (!recusa.empty()) {
    ShowMessage(recusa == kNaoGravado ? vigia.Mensagem("Ítem não gravado, tente novamente !!!") : recusa);
    if (recusa != kNaoGravado) SetModalResult(mrCancel);
    return;
  }
  SetModalResult(mrOk);
}

// ---- TfTrfEstInd ----------------------------------------------------------------------------

TfTrfEstInd::TfTrfEstInd(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::ftrfestind, formfiles::ftrfestind_file, {{"cds", cds}});
  for (TWinControl* c : {static_cast<TWinControl*>(&cmbFilOri), static_cast<TWinControl*>(&cmbFilDst),
                         static_cast<TWinControl*>(&edtDsc)}) {
    c->OnEnter = Method(this, &TfTrfEstInd::CabecalhoEnter);
    c->OnKeyDown = Method(this, &TfTrfEstInd::CabecalhoKeyDown);
  }
  dbg.OnKeyDown = Method(this, &TfTrfEstInd::dbgKeyDown);
  cmdPrc.OnClick = Method(this, &TfTrfEstInd::cmdPrcClick);
  cmdRom.OnClick = Method(this, &TfTrfEstInd::cmdRomClick);
  OnShow = Method(this, &TfTrfEstInd::FormShow);
}

void TfTrfEstInd::FormShow(TObject*) {
  ListaFiliais(cmbFilOri, 0);
  ListaFiliais(cmbFilDst, 0);
  if (oque == 1) {
    cmbFilOri.SetItemIndex(cmbFilOri.Items.Count() > 0 ? 0 : -1);
    cmbFilDst.SetItemIndex(cmbFilDst.Items.Count() > 1 ? 1 : -1);
    // Goods leave another branch only for an operator who may act for it; the destination
    // then starts on the first other branch.
    if (!LimitaFilial(cmbFilOri)) {
      const int o = FilialDoItem(cmbFilOri);
      for (int i = 0; FilialDoItem(cmbFilDst) == o && i < cmbFilDst.Items.Count(); ++i) cmbFilDst.SetItemIndex(i);
    }
    dbg.SetEnabled(false);
    cmdPrc.Caption = "Gravar";
    cmdPrc.TabStop = true;
    PrimeiroDoCabecalho().SetFocus();
    return;
  }
  cmbFilOri.SetItemIndex(ListaFiliais(cmbFilOri, ori));
  cmbFilDst.SetItemIndex(ListaFiliais(cmbFilDst, dst));
  // An existing transfer keeps its origin; only an operator who may act for other branches
  // changes it.
  cmbFilOri.SetEnabled(PodeTrocarFilial());
  cmdPrc.Caption = "Processar";
  cmdPrc.TabStop = false;
  CarregaItens();
  dbg.SetFocus();
}

TWinControl& TfTrfEstInd::PrimeiroDoCabecalho() {
  if (cmbFilOri.Enabled()) return cmbFilOri;
  return cmbFilDst;
}

void TfTrfEstInd::CarregaItens() {
  cds.Close();
  cds.Provider = &DM->qrTrfDet;
  cds.ParamByName("ide").SetAsInteger(ide);
  cds.Open();
}

void TfTrfEstInd::CabecalhoEnter(TObject*) {
  dbg.SetEnabled(false);
  cmdPrc.Caption = "Gravar";
  cmdPrc.TabStop = true;
}

void TfTrfEstInd::CabecalhoKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  Close();
}

void TfTrfEstInd::dbgKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    Close();
    return;
  }
  if (Key != VK_INSERT && Key != VK_SPACE && Key != VK_DELETE) return;
  const bool novo = Key == VK_INSERT;
  Key = 0;
  if (!cmdPrc.Enabled()) return;
  if (!novo && (!cds.Active() || cds.IsEmpty())) return;
  {
    TInstancia<TfTrfEstDet> f(fTrfEstDet);
    f->ide = ide;
    f->oque = novo ? 1 : 2;
    if (!novo) {
      // Delete opens the item as Space does: items are changed, never removed.
      f->edtCba.SetText(udm::Txt(cds, "PreCba"));
      f->edtQtd.SetValue(udm::Flt(cds, "TrfQtd"));
      f->edtNom.SetText(udm::Txt(cds, "PreDsc"));
      f->seq = udm::Int(cds, "TrfSeq");
    }
    f->ShowModal();
  }
  CarregaItens();
  if (dbg.CanFocus()) dbg.SetFocus();
}

void TfTrfEstInd::GravaCabecalho() {
  const int o = FilialDoItem(cmbFilOri), d = FilialDoItem(cmbFilDst);
  if (o == d) {
    ShowMessage("Filiais não podem ser iguais !");
    PrimeiroDoCabecalho().SetFocus();
    return;
  }
  if (Trim(edtDsc.Text()).empty()) {
    ShowMessage("Transferência deve ter uma especificação !");
    edtDsc.SetFocus();
    return;
  }
  TVigiaFalha vigia(*DM);
  bool ok;
  if (ide == 0) {
    // The number is the one this insert got, whatever other workstations insert meanwhile.
    ok = DM->FazGeral("insert into cdtrf000 set TrfDat=" + udm::Data(dat) + ",TrfOri=" + std::to_string(o) +
                          ",TrfDst=" + std::to_string(d) + ",TrfDsc=" + QuotedStr(edtDsc.Text()) +
                          ",TrfUsu=" + QuotedStr(DM->Usuario.cod),
                      'E') &&
         DM->FazGeral("select last_insert_id() as ide", 'A') && udm::TemLinha(DM->qrGeral);
    if (ok) {
      ide = udm::Int(DM->qrGeral, "ide");
      oque = 2;   // a second "Gravar" updates this header
    }
  } else {
    // A processed transfer keeps the branches its stock moved between.
    std::string recusa = GravaComTransferenciaAberta(
        ide, "update cdtrf000 set TrfOri=" + std::to_string(o) + ",TrfDst=" + std::to_string(d) +
                 ",TrfDsc=" + QuotedStr(edtDsc.Text()) + " where TrfIde=" + std::to_string(ide));
    ok = recusa.empty();
    if (!ok && recusa != kNaoGravado) {
      ShowMessage(recusa);
      return;
    }
  }
  if (!ok) {
    ShowMessage(vigia.Mensagem("Transferência não gravada, tente novamente !!!"));
    return;
  }
  dbg.SetEnabled(true);
  cmdPrc.Caption = "Processar";
  cmdPrc.TabStop = false;
  CarregaItens();
  dbg.SetFocus();
}

void TfTrfEstInd::Processa() {
  if (MessageDlg("Deseja processar essa transferência ??", TMsgDlgType::mtConfirmation, mbYesNo) != mrYes) return;
  int item = 0;
  TVigiaFalha vigia(*DM);
  switch (estoque::ProcessaTransferencia(*DM, ide, &item)) {
    case estoque::TProcessamento::Processada:
      cmdPrc.SetEnabled(false);
      break;
    case estoque::TProcessamento::JaProcessada:
      ShowMessage("Transferência já processada !!!");
      cmdPrc.SetEnabled(false);
      break;
    case estoque::TProcessamento::ItemSemProduto:
      ShowMessage("Transferência não processada: o produto do ítem " + std::to_string(item) +
                  " foi excluído; altere o ítem. Nenhum estoque foi movimentado.");
      break;
    case estoque::TProcessamento::Falhou:
      ShowMessage(vigia.Mensagem("Transferência não processada: nenhum estoque foi movimentado, tente novamente !!!"));
      break;
  }
  CarregaItens();
  if (dbg.CanFocus()) dbg.SetFocus();
}

void TfTrfEstInd::cmdPrcClick(TObject*) {
  if (cmdPrc.Caption == "Gravar") GravaCabecalho();
  else Processa();
}

std::string TfTrfEstInd::Romaneio() {
  const std::string SO = "\x0e", DC4 = "\x14", DC2 = "\x12", fim = "\r\n";
  std::string t;
  auto linha = [&](const std::string& s) { t += s + fim; };
  linha(std::string(48, '='));
  linha(PadRight(DM->NomeCliente(), 32) + FormatDateTime("dd-mm-yyyy hh:nn", Now()));
  linha(std::string(9, ' ') + SO + "R O M A N E I O" + DC4);
  linha("Origem : " + cmbFilOri.Text());
  linha("Destino: " + cmbFilDst.Text());
  linha(std::string(48, '-'));
  linha("ID : " + edtDsc.Text());
  linha(std::string(48, '='));
  double total = 0;
  if (cds.Active()) {
    TBookmark b = cds.GetBookmark();
    cds.DisableControls();
    for (cds.First(); !cds.Eof(); cds.Next()) {
      linha(PadLeft(FormatFloat("#############0", double(udm::Int64(cds, "PreCba"))), 14) + " " +
            Copy(udm::Txt(cds, "PreDsc"), 1, 30));
      // The line's total is the product of the quantity and cost it shows, whatever total the
      // item was stored with; the list's total adds the lines.
      const double qtd = RoundTo(udm::Flt(cds, "TrfQtd"), 3), cst = RoundTo(udm::Flt(cds, "TrfCst"), 2);
      const double toc = RoundTo(qtd * cst, 2);
      linha(PadLeft(FormatFloat("#####0.000", qtd), 10) + " X " + PadLeft(FormatFloat("######0.00", cst), 10) +
            " = " + PadLeft(FormatFloat("######0.00", toc), 10));
      total = RoundTo(total + toc, 2);
    }
    if (cds.BookmarkValid(b)) cds.GotoBookmark(b);
    cds.EnableControls();
  }
  if (total > 0) linha(std::string(15, ' ') + PadRight("TOTAL", 11) + PadLeft(FormatFloat("######0.00", total), 10));
  linha(std::string(48, '='));
  linha(DM->Usuario.nom);
  linha(" ");
  linha(" ");
  linha("   /   /            _________________");
  linha("                       CONFERENTE");
  for (int i = 0; i < 5; ++i) linha(DC2 + DC4 + " ");
  return t;
}

namespace {

// The destination named on the first line of "PortaRomCfg.dat": a Windows path becomes its
// folder under the drives root, a shared printer ("\\server\name") its queue name; anything
// else is a queue, or a device or file path when it starts with "/".
std::string DestinoRomaneio(const std::string& nome) {
  const std::string n = Trim(nome);
  if (n.size() > 2 && std::isalpha(static_cast<unsigned char>(n[0])) && n[1] == ':') return MapPath(n);
  if (n.rfind("\\\\", 0) == 0) {
    const size_t p = n.find_last_of('\\');
    return n.substr(p + 1);
  }
  return n;
}

}  // namespace

std::string TfTrfEstInd::ArquivoCfgRomaneio() { return ArquivoInstalado("PortaRomCfg.dat"); }

void TfTrfEstInd::cmdRomClick(TObject*) {
  const std::string cfg = ArquivoCfgRomaneio();
  if (!std::filesystem::exists(cfg)) {
    ShowMessage("Configuração de Romeneio não presente");
    return;
  }
  std::string destino;
  {
    std::ifstream in(cfg, std::ios::binary);
    std::getline(in, destino);
  }
  destino = DestinoRomaneio(StringReplace(destino, "\r", ""));
  if (destino.empty()) {
    ShowMessage("Configuração de Romeneio vazia: informe na primeira linha de PortaRomCfg.dat a impressora ou o arquivo");
    if (dbg.CanFocus()) dbg.SetFocus();
    return;
  }
  std::string erro;
  TRawPrint p;
  p.DeviceName = destino;
  p.JobName = "Romaneio";
  p.OnError = [&erro](TRawPrint&, std::string& m) {
    if (erro.empty()) erro = m;
  };
  bool ok = p.OpenDevice();
  ok = ok && p.WriteString(Utf8ToCp1252(Romaneio()));
  ok = p.CloseDevice() && ok;
  if (!ok) ShowMessage("Romaneio não impresso em \"" + destino + "\"" + (erro.empty() ? "" : ": " + erro));
  if (dbg.CanFocus()) dbg.SetFocus();
}

// ---- TfTrfEst -------------------------------------------------------------------------------

TfTrfEst::TfTrfEst(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::ftrfest, formfiles::ftrfest_file, {{"cds", cds}});
  // Even rows in the shop's grid colour, unless selected.
  dbg.OnDrawColumnCell = [this](TObject*, const TRect& r, int col, TColumn* c, unsigned state) {
    if (!(state & gdSelected) && cds.Active() && cds.RecNo() % 2 == 0) dbg.Canvas.Brush.Color = TColor(DM->CliPel.corDbg);
    dbg.DefaultDrawColumnCell(r, col, c, state);
  };
  edtDat.OnExit = Method(this, &TfTrfEst::edtDatExit);
  edtDat.OnKeyDown = Method(this, &TfTrfEst::edtDatKeyDown);
  dbg.OnKeyDown = Method(this, &TfTrfEst::dbgKeyDown);
  OnShow = Method(this, &TfTrfEst::FormShow);
}

void TfTrfEst::FormShow(TObject*) {
  edtDat.SetDate(Date());
  edtDat.SetFocus();
}

void TfTrfEst::Carrega() {
  cds.Close();
  cds.Provider = &DM->qrTrf;
  cds.ParamByName("dat").SetAsDate(edtDat.Date());
  cds.Open();
  labSem.Caption = FormatDateTime("dddd", edtDat.Date());
}

void TfTrfEst::edtDatExit(TObject*) {
  if (ModalResult() != mrNone) return;
  Carrega();
  if (dbg.CanFocus()) dbg.SetFocus();
}

void TfTrfEst::edtDatKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  Close();
}

void TfTrfEst::dbgKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    edtDat.SetFocus();
    return;
  }
  if (Key != VK_INSERT && Key != VK_SPACE) return;
  const bool novo = Key == VK_INSERT;
  Key = 0;
  if (!novo && (!cds.Active() || cds.IsEmpty())) return;
  {
    TInstancia<TfTrfEstInd> f(fTrfEstInd);
    f->dat = edtDat.Date();
    f->usu = DM->Usuario.cod;
    f->fil = DM->mLoja;
    if (novo) {
      f->oque = 1;
      f->ide = 0;
    } else {
      f->oque = 2;
      f->ide = udm::Int(cds, "TrfIde");
      f->edtDsc.SetText(udm::Txt(cds, "TrfDsc"));
      f->ori = udm::Int(cds, "TrfOri");
      f->dst = udm::Int(cds, "TrfDst");
      if (udm::Txt(cds, "TrfPrc") == "S") f->cmdPrc.SetEnabled(false);
    }
    f->ShowModal();
  }
  Carrega();
  if (dbg.CanFocus()) dbg.SetFocus();
}
