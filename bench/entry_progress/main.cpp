// What the entry screen's progress bar costs the clerk: milliseconds to import a 500-item supplier
// NF-e (bench/comum/nota_compra.h, against 200,000 products) with the entry screen (TFEntEst)
// open and its own progress (TFEntEst::Progresso) told of every item, the screen in a real window
// (the Qt driver on Qt's offscreen platform, so each message pump does the window's real work),
// beside the same import with the same screen open and no progress; and the same for processing
// the imported entry (ProcessaEntrada), the screen open on that entry's items. Medians of rounds
// interleaved screen, bare, the previous round's rows removed and the file written before each
// clock starts; each part ends with its ratio over the bare work.
//
// Server: 127.0.0.1:3309 (or QUIREL_TEST_DB_HOST / QUIREL_TEST_DB_PORT), a database of its own
// at the newest schema, made by the tests' account.
// Usage: bench_entry_progress [rounds] [--rapido]   (default 5 after one of warm-up, medians;
// quick: 6 items against 2,000 products, one round)
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/dm/udm.h"
#include "core/pessoa/upessoa.h"
#include "gui/qtdriver.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/forms.h"
#include "purchases/entrada/uentest.h"
#include "purchases/entrada/uentregras.h"
#include "purchases/entrada/uprocessa.h"
#include "support/newest_schema.h"

#include "../comum/medicao.h"
#include "../comum/nota_compra.h"
#include "../comum/pasta.h"
#include "../comum/rapido.h"

int main(int argc, char** argv) {
  bench::ManterMemoria();
  TDM::ShowMessage = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
  TDM::ShowError = TDM::ShowMessage;
  const bool rapido = bench::Rapido(argc, argv);
  const int rodadas = rapido ? 1 : argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const int produtos = rapido ? 2000 : 200000;
  const int itens = rapido ? 6 : 500;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qtArgc = 1;
  char nome[] = "bench_entry_progress";
  char* qtArgv[] = {nome, nullptr};
  QApplication app(qtArgc, qtArgv);
  // The offscreen platform's notes ("does not support raise()") are no figures.
  qInstallMessageHandler([](QtMsgType t, const QMessageLogContext&, const QString& m) {
    if (t != QtDebugMsg && t != QtInfoMsg && t != QtWarningMsg) std::fprintf(stderr, "%s\n", qPrintable(m));
  });

  const bench::PastaPropria pasta("bench-entrada-tela");
  const std::string& tmp = pasta.Caminho();
  setenv("QUIREL_DRIVES", tmp.c_str(), 1);

  int rc = 0;
  {
    quirel::test::NewestSchemaDatabase db;
    TDM dm(TDM::NoConnect);
    dm.dbQUIREL.Params.Assign(db.Params());
    DM = &dm;
    bench::compra::Semeia(dm, produtos, itens);
    DM->FechaDB();   // the branch record is read again at the next statement
    QtDriver driver;

    const std::string xml = bench::compra::Documento(itens);
    const std::string arquivo = tmp + "/" + bench::compra::kChave + "-nfe.xml";
    auto limpa = [&] {
      for (const char* t : {"cdent000", "cdent00d", "cdent00do", "cdent00x", "cdfor00p"})
        bench::compra::Exec(dm, std::string("delete from ") + t);
    };
    double naBarraImp = 0, naBarraPrc = 0;   // inside the screen's progress, all rounds
    // A screen as the clerk finds it when starting the work: shown, laid out and painted, with
    // nothing left pending for the first pump inside the clock.
    auto assenta = [] {
      for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        Application->ProcessMessages();
      }
    };
    // A new entry's screen, as the menu opens it, on the method page the import starts from.
    auto nova = NewForm<TFEntEst>();
    nova->oque = 1;
    nova->fil = 1;
    nova->Show();
    assenta();
    auto importa = [&](bool tela) {
      limpa();
      SaveFile(arquivo, xml);
      TPessoa f;
      if (tela) assenta();
      int ide = 0;
      const double ms = bench::Cronometrar([&] {
        ide = tela ? ImportaEntrada(arquivo, 1, 0, f,
                                    [&](int p, int m) { naBarraImp += bench::Cronometrar([&] { nova->Progresso(p, m); }); })
                   : ImportaEntrada(arquivo, 1, 0, f);
      });
      return std::make_pair(ms, ide);
    };
    const bench::Comparacao imp = bench::Intercalar(
        rapido ? 0 : 1, rodadas, [&] { return importa(true).first; }, [&] { return importa(false).first; });
    nova->Hide();
    nova.reset();

    // The entry screen open on entry `ide`'s items, as the clerk has it.
    auto AbreNosItens = [](int ide) {
      auto f = NewForm<TFEntEst>();
      f->oque = 2;
      f->fil = 1;
      f->cdsCap.ParamByName("fil").SetAsInteger(1);
      f->cdsCap.ParamByName("ide").SetAsInteger(ide);
      f->Show();
      f->pgEntEst.SetActivePage(&f->tsIte);
      f->pgEntEstChange(nullptr);
      return f;
    };

    // Processing: a fresh import each round (outside the clock), the screen open on it as the
    // clerk has it (an existing entry, the items page), then the entry processed.
    auto processa = [&](bool tela) {
      const int ide = importa(false).second;
      auto f = AbreNosItens(ide);
      assenta();
      const double ms = bench::Cronometrar([&] {
        if (tela)
          ProcessaEntrada(ide, Date(), false, [&](int p, int m) { naBarraPrc += bench::Cronometrar([&] { f->Progresso(p, m); }); });
        else ProcessaEntrada(ide, Date(), false);
      });
      dm.FazConsult("select EntPrc from cdent000 where EntIde=" + std::to_string(ide));
      if (dm.qrConsult.FieldByName("EntPrc").AsString() != "S") {
        std::fprintf(stderr, "a entrada %d não foi processada\n", ide);
        rc = 1;
      }
      f->Hide();
      f.reset();
      QApplication::processEvents();
      return ms;
    };
    const bench::Comparacao prc =
        bench::Intercalar(rapido ? 0 : 1, rodadas, [&] { return processa(true); }, [&] { return processa(false); });

    // One message pump with the screen open on an entry's items: with nothing changed, and after
    // one step of the bar (medians of many, in microseconds).
    double vazio = 0, passo = 0;
    {
      const int ide = importa(false).second;
      auto f = AbreNosItens(ide);
      f->prbImp.SetMax(1000);
      f->prbImp.SetVisible(true);
      assenta();
      std::vector<double> v, p;
      for (int i = 0; i < 200; ++i) {
        v.push_back(1000 * bench::Cronometrar([&] { Application->ProcessMessages(); }));
        p.push_back(1000 * bench::Cronometrar([&] {
          f->prbImp.SetPosition(i + 1);
          Application->ProcessMessages();
        }));
      }
      vazio = bench::Mediana(v);
      passo = bench::Mediana(p);
      f->Hide();
      f.reset();
      QApplication::processEvents();
    }
    limpa();
    DM = nullptr;

    bench::MostrarRegua("a mesma importação e o mesmo processamento, com a mesma tela aberta, sem a barra de "
                        "progresso");
    std::printf("documento: %d itens; cadastro: %d produtos\n", itens, produtos);
    bench::MostrarRodadas(imp);
    std::printf("importação com a barra de progresso da tela: %.1f ms; sem ela: %.1f ms\n", imp.Lado(), imp.Regua());
    bench::MostrarRodadas(prc);
    std::printf("processamento com a barra de progresso da tela: %.1f ms; sem ela: %.1f ms\n", prc.Lado(),
                prc.Regua());
    const double voltas = double(imp.lado.size() + size_t(imp.aquecimento));
    std::printf("dentro da barra da tela, por rodada: %.1f ms ao importar, %.1f ms ao processar\n",
                naBarraImp / voltas, naBarraPrc / voltas);
    std::printf("uma volta de mensagens com a tela nos itens: %.0f µs sem mudança; %.0f µs com um passo da barra\n",
                vazio, passo);
    std::printf("razão com a barra de progresso: %.2f (meta: < 1.2)\n", imp.Razao());
    std::printf("razão com a barra de progresso (processar): %.2f (meta: < 1.2)\n", prc.Razao());
  }
  return rc;
}
