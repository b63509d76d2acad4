// The configuration's page "Contador" in its real window, the accountant's CPF, CEP and phone
// typed key by key as people write them, punctuation included: each box takes the whole of it
// (they once kept "123.456.789", "01310-10" and "+55 21 2222-333"), and the save stores the
// digits.
#include <gtest/gtest.h>

#include "core/cfg/ucnfsist.h"
#include "support/screen_test.h"

#include <QTimer>

#include "gui/formwindow.h"
#include "gui/qtdriver.h"
#include "support/tela_janela.h"

namespace {

using namespace quirel::test;

class CfgSistJanela : public TelaNaJanela<ScreenTest> {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Exec("replace into tbcid000 (CidCod,CidNom,CidEst,CidEstIBGE) values ('3550308','SAO PAULO','SP','35')");
    Exec("update cdfil000 set FilCGC='12345678000195',FilMunIBG='3550308',FilNotSer=1,FilNfeNPr=1,FilNfeNHo=1,"
         "FilAmb=2,FilCntCpf='',FilCntCep='',FilCntTel=''");
    AbreJanelas("core_cnfsist_janela_test");
  }
};

TEST_F(CfgSistJanela, TheAccountantsDocumentsTypedInTheWindowAreTakenWholeAndStoredAsDigits) {
  FCfgSist = NewForm<TFCfgSist>().release();
  TFCfgSist& f = *FCfgSist;
  struct Caixa {
    TEdit* caixa;
    std::string escrito;
  } caixas[] = {
      {&f.edtCntCpf, "123.456.789-09"},
      {&f.edtCntCep, "01310-100"},
      {&f.edtCntTel, "+55 21 2222-3333"},
  };
  size_t atual = 0;
  std::unique_ptr<Digitador> teclas;
  // Each box gets the focus on its page, then its keys; the next one once the box shows them all.
  QTimer digita;
  QObject::connect(&digita, &QTimer::timeout, [&] {
    FormWindow* w = janela->WindowOf(&f);
    if (!w || !w->isVisible() || !w->windowHandle()) return;
    if (teclas && !teclas->Acabou()) return;
    if (teclas && caixas[atual].caixa->Text() != caixas[atual].escrito) return;   // still on its way
    if (teclas) ++atual;
    teclas.reset();
    if (atual == std::size(caixas)) {
      digita.stop();
      f.SetModalResult(mrOk);
      return;
    }
    f.pgCfgEma.SetActivePage(&f.tsCnt);
    caixas[atual].caixa->SetFocus();
    janela->Sync();
    teclas = std::make_unique<Digitador>(TeclasDoTexto(caixas[atual].escrito));
    teclas->Digita(-1, w->windowHandle());
  });
  digita.start(5);
  QTimer guarda;
  guarda.setSingleShot(true);
  QObject::connect(&guarda, &QTimer::timeout, [&] {
    if (QWidget* m = QApplication::activeModalWidget(); m && m != janela->WindowOf(&f)) m->close();
    f.SetModalResult(mrCancel);
  });
  guarda.start(10000);
  const TModalResult r = f.ShowModal();
  EXPECT_EQ(r, mrOk);
  for (const Caixa& c : caixas) EXPECT_EQ(c.caixa->Text(), c.escrito) << c.caixa->Name;

  // Saved as the button saves it, its message answered by the test.
  janela.reset();
  QApplication::processEvents();
  Application->SetDriver(&drv);
  f.btnSalvarConfig.Click();
  EXPECT_EQ(drv.LastMessage(), "Configurações gravadas com sucesso !!!");
  delete FCfgSist;
  FCfgSist = nullptr;
  EXPECT_EQ(Valor("select concat(FilCntCpf,'|',FilCntCep,'|',FilCntTel) from cdfil000 where FilCod=1"),
            "12345678909|01310100|2122223333");
}

}  // namespace
