// The quotation's line dialog in its real window, typed as a scanner types: the code, Tab, the
// quantity, Tab and Enter on OK, a millisecond a key. Tab in the code looks the product up (the
// window layer took it as a move to the next field, the quantity went into the description and
// OK, with no product, did nothing).
#include <gtest/gtest.h>

// Before Qt's headers: the purchase fixtures name a variable as Qt names a macro ("emit").
#include "purchases/cotacao/utomprc.h"
#include "purchases/support/tela_compras.h"

#include "gui/formwindow.h"
#include "gui/qtdriver.h"
#include "support/tela_janela.h"

namespace {

using namespace quirel::test;

class CotacaoJanela : public TelaNaJanela<TelaCompras> {
protected:
  void SetUp() override {
    TelaCompras::SetUp();
    Produto(10, "7891000100103");
    Exec("insert into cdcot000 (CotNum,CotDsc,CotDti,CotSit,CotQtd) values (1,'FEIRA',curdate(),'A','N')");
    AbreJanelas("purchases_cotacao_janela_test");
  }
};

TEST_F(CotacaoJanela, CodeTabQuantityTabAtAMillisecondAKeySavesTheLine) {
  FCotDet = NewForm<TFCotDet>().release();
  TFCotDet& d = *FCotDet;
  d.cot = 1;
  Digitador teclas(Teclas("7 8 9 1 0 0 0 1 0 0 1 0 3 Tab 5 Tab Return"));
  // Typed as soon as the dialog shows; never left hanging (a message box included).
  DigitaAoAbrir digita(
      teclas,
      [&]() -> QWindow* {
        FormWindow* w = janela->WindowOf(&d);
        return w && w->isVisible() ? w->windowHandle() : nullptr;
      },
      [&] { d.SetModalResult(mrCancel); });
  const TModalResult r = d.ShowModal();
  const std::string dsc = d.edtDsc.Text(), qtd = d.edtQtd.Text();
  delete FCotDet;
  FCotDet = nullptr;
  EXPECT_TRUE(teclas.Acabou());
  EXPECT_EQ(dsc, "PRODUTO 10");
  EXPECT_EQ(r, mrOk) << "quantidade " << qtd;
  EXPECT_EQ(Linhas("select CotCod,CotQtd,CotUsu from cdcot00d"),
            (std::vector<std::string>{"10|5|" + DM->Usuario.cod}));
}

}  // namespace
