// quirel-tela <screen> <picture.png>: opens one screen on a database of its own at the newest
// schema with the start set and the sample shop (suppliers, products, purchase entries), as its
// caller does, and saves a picture of the active window after each of the screen's steps
// (<picture>-1.png, -2.png ...), each with the design of the form that takes input beside it
// (<picture>-1.txt ...); then closes every window. Run under a display, e.g.
//     xvfb-run -a build/tools/quirel-tela/quirel-tela TfEntNfe /tmp/entnfe.png
// or offscreen (QT_QPA_PLATFORM=offscreen). The caret does not blink, so two runs of the same
// build draw the same pictures. Without a screen name it lists the screens it knows.
//
// quirel-tela --legendas <screen>: opens the screen the same way and, at each of those moments
// and on every page of its page controls, lists every caption, button text, check box or radio
// text and grid column title wider than its control in the font the window draws it with, one
// line each: <screen>: <control> "<text>" precisa N px, tem M px (form file:line), once the
// screen is closed. A page the screen's steps show is judged as they show it (see
// LegendasDeUmaTela). Exit status 1 when it lists any, 0 when none.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <fstream>
#include <set>

#include "core/dm/udm.h"
#include "gui/formwindow.h"
#include "gui/legendas.h"
#include "gui/qtdriver.h"
#include "gui/preview/preview.h"
#include "platform/ui/forms.h"
#include "products/cadastro/inicial.h"
#include "support/newest_schema.h"
#include "support/sample_shop.h"
#include "support/temp_folder.h"
#include "modelo.h"
#include "telas.h"

using namespace quirel::test;

namespace {

void Grava(const std::string& arquivo) {
  QWidget* w = QApplication::activeModalWidget();
  if (!w) w = QApplication::activeWindow();
  if (!w)
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t->isVisible()) w = t;
  if (w && w->grab().save(QString::fromStdString(arquivo))) std::printf("%s\n", arquivo.c_str());
  if (TForm* f = Application->InputForm()) {
    std::ofstream txt(arquivo.substr(0, arquivo.rfind(".png")) + ".txt", std::ios::binary);
    txt << DescreveModelo(*f);
  }
}

// The captions of the shown windows at this moment, every page of them.
void MedeLegendas(QtDriver& driver, LegendasDeUmaTela& medidas) {
  for (QWidget* t : QApplication::topLevelWidgets()) {
    auto* janela = dynamic_cast<FormWindow*>(t);
    if (!janela || !janela->isVisible() || !janela->Form()) continue;
    medidas.Mede(driver, *janela);
  }
}

// Every caption too wide for its control, each told once; how many.
size_t ContaLegendas(const LegendasDeUmaTela& medidas, const std::string& tela) {
  std::set<std::string> ditas;
  for (const LegendaCortada& l : medidas.Cortadas()) {
    std::string linha = tela + ": " + DescreveLegenda(l);
    if (ditas.insert(linha).second) std::printf("%s\n", linha.c_str());
  }
  std::fflush(stdout);
  return ditas.size();
}

}  // namespace

int main(int argc, char** argv) {
  const bool legendas = argc >= 2 && std::string(argv[1]) == "--legendas";
  if (legendas) {
    if (argc != 3) {
      std::fprintf(stderr, "uso: quirel-tela --legendas <tela>\n");
      return 2;
    }
    --argc;
    ++argv;
  }
  if (argc < 3 && !legendas) {
    for (auto& [nome, t] : Telas()) std::printf("%s\n", nome.c_str());
    return argc == 1 ? 0 : 2;
  }
  auto it = Telas().find(argv[1]);
  if (it == Telas().end()) {
    std::fprintf(stderr, "quirel-tela: tela desconhecida %s\n", argv[1]);
    return 2;
  }
  TempDrives drives;
  NewestSchemaDatabase db;
  QApplication app(argc, argv);
  QApplication::setCursorFlashTime(0);
  QtDriver driver;
  InstallReportPreview();
  SaveFile(TDM::ServerDatPath(), "[SERVER]\r\nPRIMARIO=" + TestDatabase::Host() + "\r\nDB=" + db.Name() + "\r\n");
  DM = new TDM(TDM::NoConnect);
  DM->dbQUIREL.Params.SetValue("Port", std::to_string(TestDatabase::Port()));
  DM->DataModuleCreate();
  produtos::GravaConjuntoInicial(*DM);
  SampleShop::Size size;
  size.entries = 30;
  SampleShop::Fill(db, size);
  db.Exec("update cdfil000 set FilCGC='99888777000166',FilCrt='3' where FilCod=1");
  db.Exec("replace into cdusu000 (UsuCod,UsuNom,UsuNiv) values ('01','MARIA',99)");
  DM->Usuario = TIdOper{"01", "MARIA", 99};
  DM->FechaDB();

  const std::string base = legendas ? "" : std::string(argv[2]).substr(0, std::string(argv[2]).rfind(".png"));
  const TOlhar& olhar = it->second;
  size_t foto = 0;
  LegendasDeUmaTela medidas;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (legendas) MedeLegendas(driver, medidas);
    else Grava(base + "-" + std::to_string(foto + 1) + ".png");
    if (foto < olhar.passos.size()) {
      Application->Guard([&] { olhar.passos[foto](); });
      driver.Sync();
      ++foto;
      return;
    }
    timer.stop();
    // Close whatever is open, innermost first.
    QTimer::singleShot(0, [] {
      for (int i = 0; i < 10; ++i)
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
      Application->Terminate();
    });
  });
  timer.start(legendas ? 150 : 900);
  Application->Guard([&] { olhar.abre(); });
  delete DM;
  DM = nullptr;
  return legendas && ContaLegendas(medidas, it->first) > 0 ? 1 : 0;
}
