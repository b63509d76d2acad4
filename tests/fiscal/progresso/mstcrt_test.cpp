// The certificate list over the branches' stored certificates: only A1 certificates that open
// and carry a CNPJ are offered; Enter picks the row's serial, Esc picks nothing.
#include "fiscal/progresso/umstcrt.h"

#include "support/certificados.h"
#include "support/screen_test.h"

namespace quirel::test {
namespace {

class MstCrt : public ScreenTest {
protected:
  void Certificado(int fil, const std::string& ser, const OpcoesCertificado& o, const std::string& tipo = "1",
                   const std::string& senha = "1234") {
    Exec("insert into cdfil00c (FilCod,FilSer,FilSen,FilVnc,FilTip,FilCrt) values (" + std::to_string(fil) + ",'" + ser +
         "','" + senha + "','2099-12-31','" + tipo + "'," + LiteralHex(AcCompartilhada().PFX(o)) + ")");
  }
};

TEST_F(MstCrt, OnlyCertificatesThatOpenAndCarryACnpjAreOffered) {
  OpcoesCertificado loja;
  loja.cn = "LOJA UM LTDA:11222333000181";
  loja.cnpjOtherName = "11222333000181";
  loja.serial = 0x1A2B;
  Certificado(1, "1A2B", loja);
  OpcoesCertificado pessoa;   // a person's certificate: no CNPJ
  pessoa.cn = "MARIA DA SILVA";
  pessoa.cnpjOtherName = "";
  Certificado(2, "P1", pessoa);
  Certificado(2, "ERRADA", loja, "1", "outra");   // does not open
  Certificado(1, "TOKEN", loja, "3");            // card or token
  for (auto [tecla, resultado, serie] : {std::tuple{VK_RETURN, mrOk, std::string("1A2B")}, {VK_ESCAPE, mrCancel, ""}}) {
    TModalResult r = Abre<TFMstCrt>(
        FMstCrt, nullptr,
        [&](TFMstCrt& t) {
          EXPECT_EQ(t.stgCrtDig.Cells(0, 0), "Num.Série");
          EXPECT_EQ(t.stgCrtDig.RowCount(), 2);
          EXPECT_EQ(t.stgCrtDig.Rows(1), (std::vector<std::string>{"1A2B", "LOJA UM LTDA", "11222333000181",
                                                                   t.stgCrtDig.Cells(3, 1), "AC QUIREL TESTE"}));
          t.stgCrtDig.SetRow(1);
          drv.Focus(t.stgCrtDig);
          drv.Key(WORD(tecla));
        },
        [&](TFMstCrt& t) { EXPECT_EQ(t.NSerie, serie); });
    EXPECT_EQ(r, resultado);
  }
}

}  // namespace
}  // namespace quirel::test
