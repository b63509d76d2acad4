// The program block: one copy only, the application's title, the main window and the message
// loop. The parts of the core that join the main window's start-up are wired here.
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSocketNotifier>
#include <cfenv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "core/cfg/ucnfsist.h"
#include "core/comando/ufrmcmd.h"
#include "core/dm/udm.h"
#include "core/funcs/urecurso.h"
#include "core/login/ulogin.h"
#include "core/login/uusuman.h"
#include "core/main/umain.h"
#include "core/menu/instancia.h"
#include "core/menu/umanvei.h"
#include "core/menu/umaninv.h"
#include "core/menu/umenu.h"
#include "core/ncm/uatuncm.h"
#include "core/perfil/uusuprf.h"
#include "fiscal/email/uenvemail.h"
#include "finance/banco/ubcomanlan.h"
#include "finance/caixa/ufeccai.h"
#include "finance/cadastros/ucontrola.h"
#include "finance/cadastros/ucrtman.h"
#include "finance/cadastros/uferramentas.h"
#include "finance/cadastros/urelcrt.h"
#include "finance/cadastros/umotman.h"
#include "finance/clientes/ucliposcco.h"
#include "finance/clientes/uclimanl.h"
#include "finance/convenios/umancnv.h"
#include "finance/contas/ucntger.h"
#include "finance/contas/ulncdsp.h"
#include "finance/pagar/ulistapag.h"
#include "fiscal/emissao/umannfe.h"
#include "gui/preview/preview.h"
#include "gui/qtdriver.h"
#include "platform/os/os.h"
#include "platform/ui/dialogs.h"
#include "products/precos/ucnjpre.h"
#include "products/precos/uprealt.h"
#include "products/tabelas/utabelas.h"
#include "sped/tela/ufspdfscman.h"
#include "purchases/entrada/uentnfe.h"
#include "purchases/notas/urelentnot.h"
#include "purchases/composto/uprdcmpent.h"
#include "purchases/cotacao/utomprc.h"
#include "purchases/entrada/uentmov.h"
#include "purchases/relatorios/urelmovent.h"
#include "purchases/relatorios/urelmovfinest.h"
#include "purchases/fornecedores/uforman.h"
#include "fiscal/relatorios/urelvndsempis.h"
#include "products/cadastro/uprecad.h"
#include "fiscal/relatorios/ureleminot.h"
#include "products/estoque/umovest.h"
#include "products/estoque/utrfest.h"
#include "products/auditoria/uprdaud.h"
#include "products/auditoria/urelinv.h"
#include "fiscal/relatorios/umapfis.h"
#include "finance/pets/upetcad.h"
#include "finance/pets/uracman.h"
#include "finance/pets/usrvman.h"
#include "finance/comandas/ugerncom.h"
#include "finance/comandas/uposorc.h"
#include "finance/comandas/uvercom.h"
#include "products/relatorios/comum.h"
#include "products/relatorios/urelabc.h"
#include "products/relatorios/urelfortrc.h"
#include "products/relatorios/urelmov.h"
#include "products/relatorios/urelprealt.h"
#include "products/relatorios/urelpro.h"
#include "products/composto/uprdcmp.h"
#include "products/balanca/ucrgbal.h"
#include "products/controle/ucntprd.h"

namespace {

int signalPipe[2] = {-1, -1};

void OnSignal(int) {
  char c = 1;
  [[maybe_unused]] auto n = write(signalPipe[1], &c, 1);
}

// QUIREL_TRACE=1 writes the start-up milestones to the error output (for checks and support).
void Trace(const std::string& line) {
  if (std::getenv("QUIREL_TRACE")) std::fprintf(stderr, "quirel: %s\n", line.c_str());
}

bool HasDisplay() {
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    if (const char* s = std::getenv(v); s && *s) return true;
  return false;
}

// The data module's messages go to the dialog service; its waits let the window paint.
void LigaModuloDeDados() {
  TDM::ShowMessage = [](const std::string& text) { ShowMessage(text); };
  TDM::ShowError = [](const std::string& text) { MessageDlg(text, TMsgDlgType::mtError, mbOK); };
  TDM::ProcessMessages = [] { Application->ProcessMessages(); };
  // A failure that escaped a screen's handler goes to the error output and, as the SQL runners'
  // failures do, to a log of its own ("Apl" + time stamp) beside theirs; the clerk sees it too.
  Application->OnLogException = [](const std::exception& e) {
    std::fprintf(stderr, "quirel: erro num tratador de evento: %s\n", e.what());
    GravaLogErro("Apl", "(tratador de evento da janela)", e);
  };
}

// The screens the main menu opens, by class: one line per screen (with the public fields
// that menu entries set before showing it, see ItensMenu). A menu entry whose screen has no
// line here stays in the menu, disabled.
void LigaTelas() {
  LigaTela("TFManVei", Tela(FManVei));
  LigaTela("TFManInv", Tela(FManInv));
  LigaTela("TfUsuMan", Tela(fUsuMan));
  LigaTela("TFUsuPrf", Tela(FUsuPrf));
  LigaTela("TFCfgSist", Tela(FCfgSist));
  LigaTela("TFAtuNCM", Tela(FAtuNCM));
  LigaTela("TfEntNfe", Tela(fEntNfe));
  LigaTela("TFMovEnt", Tela(FMovEnt));
  LigaTela("TFRelEntNot", Tela(FRelEntNot));
  LigaTela("TFPrdCmpEnt", Tela(FPrdCmpEnt));
  LigaTela("TfForMan", Tela(fForMan));
  LigaTela("TfRelMovFinEst", Tela(fRelMovFinEst));
  LigaTela("TFRelMovEnt", Tela(FRelMovEnt));
  LigaTela("TFTomPrc", Tela(FTomPrc));
  LigaTela("TfPrvCtaPag", Tela(fPrvCtaPag));
  LigaTela("TfMovPagBai", Tela(fMovPagBai));
  LigaTela("TfMovPagEnt", Tela(fMovPagEnt));
  LigaTela("TfPosCtaPag", Tela(fPosCtaPag));
  LigaTela("TfBcoManLan", Tela(fBcoManLan));
  LigaTela("TFFecCai", Tela(FFecCai));
  LigaTela("TFPreAlt", Tela(FPreAlt));
  LigaTela("TFManCnjPre", Tela(FManCnjPre));
  LigaTela("TFGrpMan", Tela(FGrpMan));
  LigaTela("TFSbgMan", Tela(FSbgMan));
  LigaTela("TFMarMan", Tela(FMarMan));
  LigaTela("TFImpMan", Tela(FImpMan));
  LigaTela("TFMotMan", Tela(FMotMan));
  LigaTela("TFManCntGer", Tela(FManCntGer));
  LigaTela("TFLncDsp", Tela(FLncDsp));
  LigaTela("TFCfgFin", Tela(FCfgFin));
  LigaTela("TFCrtManAdm", Tela(FCrtManAdm));
  LigaTela("TFCrtMan", Tela(FCrtMan));
  LigaTela("TFBcoMan", Tela(FBcoMan));
  LigaTela("TfSpedFscMan", Tela(fSpedFscMan));
  LigaTela("TFManNfe", Tela(FManNfe));
  LigaTela("TfCliMan", Tela(fCliMan));
  LigaTela("TFManCnv", Tela(FManCnv));
  LigaTela("TFVerLncCC", Tela(FVerLncCC));
  LigaTela("TFImpRecAvu", Tela(FImpRecAvu));
  LigaTela("TfCliPosCco", Tela(fCliPosCco));
  LigaTela("TfRelMovCtaCor", Tela(fRelMovCtaCor));
  LigaTela("TfRelCrt", Tela(fRelCrt));
  LigaTela("TFRelVndSemPis", Tela(FRelVndSemPis));
  LigaTela("TFRelEmiNot", Tela(FRelEmiNot));
  LigaTela("TFMovEst", Tela(FMovEst));
  LigaTela("TfTrfEst", Tela(fTrfEst));
  LigaTela("TfRelInv", Tela(fRelInv));
  LigaTela("TFPrdAud", Tela(FPrdAud));
  LigaTela("TFCntEtq", Tela(FCntEtq));
  LigaTela("TFMapFis", Tela(FMapFis).Campo("tipMov", &TFMapFis::tipMov));
  LigaTela("TFPetCad", Tela(FPetCad).Campo("oper", &TFPetCad::oper));
  LigaTela("TFRacMan", Tela(FRacMan));
  LigaTela("TFSrvMan", Tela(FSrvMan).Campo("oper", &TFSrvMan::oper));
  LigaTela("TFVerCom", Tela(FVerCom));
  LigaTela("TFGerNCom", Tela(FGerNCom));
  LigaTela("TfPosOrc", Tela(fPosOrc));
  LigaTela("TFRelPro", Tela(FRelPro));
  LigaTela("TFRelMov", Tela(FRelMov));
  LigaTela("TFRelABC", Tela(FRelABC));
  LigaTela("TfRelForTrc", Tela(fRelForTrc));
  LigaTela("TFRelPreAlt", Tela(FRelPreAlt));
  LigaTela("TFPrdCmp", Tela(FPrdCmp).Campo("Qual", &TFPrdCmp::Qual));
  LigaTela("TFCrgBal", Tela(FCrgBal));
  LigaTela("TfCntPrd", Tela(fCntPrd));
}

// The start-up steps of the other parts of the core join the main window here.
void LigaEtapas() {
  LigaTelas();
  // Space on a row of the PIS/COFINS segregation list opens that product in the register.
  TFRelVndSemPis::AbreProduto = [](int cod, double vndUnt) {
    auto cad = NewForm<TFPreCad>();
    cad->acao = 2;
    cad->cod = cod;
    cad->vndUnt = Currency(vndUnt);
    cad->ShowModal();
    return static_cast<int>(cad->cmdOK.ModalResult);
  };
  // Space on a row of the product audit opens that product in the register; its NCM comes back.
  TFPrdAud::AbreCadastro = [](TForm* dono, int cod, std::string& ncm) {
    auto cad = NewForm<TFPreCad>(dono);
    cad->acao = 2;
    cad->cod = cod;
    cad->ShowModal();
    if (cad->cmdOK.ModalResult != mrOk) return false;
    ncm = cad->edtNcm.Text();
    return true;
  };
  // "Incluir na Cotação" of the product reports opens the quotation line dialog.
  prd::rel::AbreLinhaCotacao = [](int cot, int cod) {
    TInstancia<TFCotDet> d(FCotDet);
    d->cot = cot;
    d->cod = cod;
    d->ShowModal();
  };
  LigaEnvioEmail(EnviaPorEnvEmail);   // the one mail sender, for the core's screens
  TFMain::Steps.MontaMenu = MontaMenu;
  TFMain::Steps.Login = [] {
    Trace("pedindo login: " + FMain->Caption + " " + FMain->stMain.Panels[1].Text);
    ExecutaLogin();
  };
  TFMain::Steps.Comando = AbreComando;
  TFMain::Steps.ChecaMudanca = [] {
    if (DM->vChecaMudanca() == 0) return true;
    TDM::ShowError(DM->ErroAtualizacao);
    return false;
  };
  TFMain::Steps.PegaVersaoBD = [] { return DM->PegaVersaoBD(); };
}

}  // namespace

int main(int argc, char** argv) {
  // Floating-point faults anywhere give infinities or not-a-number instead of stopping the
  // program: all the floating-point exceptions stay masked.
  fedisableexcept(FE_ALL_EXCEPT);
  if (!HasDisplay()) {
    std::fprintf(stderr,
                 "quirel: não há tela (DISPLAY) nesta sessão. Para abrir o programa numa tela virtual:\n"
                 "    xvfb-run -a scripts/run\n");
    return 1;
  }
  TInstanceLock lock(kTravaInstancia);
  QApplication qapp(argc, argv);
  QApplication::setApplicationName("QUIREL");
  QtDriver driver;
  InstallReportPreview();
  Application->Title = "Retaguarda Operacional QUIREL";
  if (!lock.Acquired()) Trace(lock.Error().empty() ? "outra cópia em execução" : lock.Error());
  if (!InstanciaUnica(lock)) return 0;
  try {
    QPixmap icon;
    std::string png = PegaRecurso("ICONE");
    if (icon.loadFromData(reinterpret_cast<const uchar*>(png.data()), uint(png.size())))
      QApplication::setWindowIcon(QIcon(icon));
  } catch (const std::exception&) {
  }

  // A request to end (SIGTERM from the session, Ctrl+C) closes the main window the normal way.
  if (pipe(signalPipe) == 0) {
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &qapp);
    QObject::connect(notifier, &QSocketNotifier::activated, &qapp, [] {
      char c;
      [[maybe_unused]] auto n = read(signalPipe[0], &c, 1);
      Trace("pedido de encerramento");
      if (TForm* main = Application->MainForm()) Application->Guard([&] { main->Close(); });
      else Application->Terminate();
    });
  }

  LigaModuloDeDados();
  LigaEtapas();
  Application->Initialize();
  Application->MainFormOnTaskBar = true;
  Application->CreateForm(FMain);
  FMain->OnActivate = [](TObject*) {
    Trace("janela principal aberta: " + FMain->Caption + " " + FMain->stMain.Panels[1].Text);
    FMain->OnActivate = nullptr;
  };
  Application->Run();
  if (DM) {
    DM->FechaDB();
    delete DM;
    DM = nullptr;
  }
  Trace("encerrado");
  return 0;
}
