// A member added in the real window, typed as a scanner types, a millisecond a key: the code
// (its digit opens the customer search, Enter there takes the customer), Enter, the limit, Enter,
// Enter, and Enter on OK. The Enter that loaded the customer also moved the keyboard a second
// time, past the limit: the limit went nowhere and the member was saved with 0,00.
#include <gtest/gtest.h>

#include "finance/convenios/umancnv.h"
#include "support/screen_test.h"

#include "gui/formwindow.h"
#include "gui/qtdriver.h"
#include "support/tela_janela.h"

namespace {

using namespace quirel::test;

class ConveniosJanela : public TelaNaJanela<ScreenTest> {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Exec("insert into cdpes000 (PesCod,PesNom) values (10,'SINDICATO DOS COMERCIARIOS'),(12,'MARIA PRADO')");
    Exec("insert into cdcli000 (CliCod,CliCad) values (1,10),(3,12)");
    Exec("insert into cdcnv000 (CnvCod,CnvDsc,CnvAdm,CnvPrd,CnvSit,CnvTip) values (1,'SINDICATO',1,'N','A','C')");
    AbreJanelas("finance_convenios_janela_test");
  }
};

TEST_F(ConveniosJanela, CodeEnterLimitEnterEnterAtAMillisecondAKeySavesTheLimitTyped) {
  // As the members page opens it for Insert.
  fManCnvCli = NewForm<TfManCnvCli>().release();
  TfManCnvCli& d = *fManCnvCli;
  d.cnv = 1;
  d.oque = "I";
  d.cli = 0;
  d.edtCliNom.SetText("");
  d.edtLim.SetValue(0);
  d.cmbSit.SetItemIndex(0);
  Digitador teclas(Teclas("3 Return Return 7 5 0 , 5 Return Return Return"));
  DigitaAoAbrir digita(
      teclas,
      [&]() -> QWindow* {
        FormWindow* w = janela->WindowOf(&d);
        return w && w->isVisible() ? w->windowHandle() : nullptr;
      },
      [] {
        for (TForm* f : Application->ModalForms()) f->SetModalResult(mrCancel);
      },
      8000);
  const TModalResult r = d.ShowModal();
  const std::string lim = d.edtLim.Text();
  delete fManCnvCli;
  fManCnvCli = nullptr;
  EXPECT_TRUE(teclas.Acabou());
  EXPECT_EQ(r, mrOk) << "limite " << lim;
  EXPECT_EQ(Linhas("select CnvCod,CnvCli,cast(cast(CnvLim as decimal(12,2)) as char),CnvSit from cdcnv00c"),
            (std::vector<std::string>{"1|3|750.50|A"}));
}

}  // namespace
