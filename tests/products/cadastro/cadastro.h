#pragma once
// The product register's tests: the screen fixture plus products made by hand and the register
// opened as its callers open it.
#include <functional>
#include <string>

#include "products/cadastro/ucrgbaldet.h"
#include "products/cadastro/uprecad.h"
#include "support/screen_test.h"

namespace quirel::test {

class Cadastro : public ScreenTest {
protected:
  // A product with a stock row in branches 1 and 2.
  void Produto(int cod, int64_t cba, const std::string& dsc, const std::string& und = "UN", int imp = 1,
               double qtd1 = 0, double qtd2 = 0) {
    Exec("insert into cdpre000 (PreCod,PreCba,PreDsc,PreUnd,PreImp,PreGrp,PreSbg,PreMar,PreOri,PreTipIte,PreIpiCod,"
         "PrePISCod,PreCOFCod,PreVnd,PreAtv) values (" +
         std::to_string(cod) + "," + std::to_string(cba) + "," + QuotedStr(dsc) + "," + QuotedStr(und) + "," +
         std::to_string(imp) + ",1,1,1,'0','00',1,1,1,5.5,'S')");
    Exec("insert into cdpre00e (PreCod,PreFil,PreQtd) values (" + std::to_string(cod) + ",1," + std::to_string(qtd1) +
         "),(" + std::to_string(cod) + ",2," + std::to_string(qtd2) + ")");
  }
  // Opens the register (acao 1 new, 2 alter `cod`); returns what its callers read: the OK
  // button's modal result.
  TModalResult Registro(int acao, int cod, const std::function<void(TFPreCad&)>& roteiro) {
    TModalResult r = mrNone;
    Abre<TFPreCad>(
        FPreCad,
        [&](TFPreCad& f) {
          f.acao = acao;
          f.cod = cod;
        },
        roteiro, [&](TFPreCad& f) { r = f.cmdOK.ModalResult; });
    return r;
  }
  // Types into a field as the operator does: the focus there, its text replaced.
  void Digita(TWinControl& c, const std::string& texto) {
    drv.Focus(c);
    if (auto* e = dynamic_cast<TCustomEdit*>(&c)) e->SelectAll();
    drv.Type(texto);
  }
  static void Escolhe(TComboBox& c, const std::string& texto) { c.SelectByUser(c.Items.IndexOf(texto)); }
};

}  // namespace quirel::test
