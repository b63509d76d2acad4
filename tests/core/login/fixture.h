#pragma once
// The login and the user windows over the test database: users made by hand or through the
// user list, passwords set through the password window, login attempts.
#include <string>

#include "core/funcs/funcoes.h"
#include "core/login/ulogin.h"
#include "core/login/uusuman.h"
#include "core/login/uususen.h"
#include "core/menu/ambiente.h"
#include "platform/rtl/cp1252.h"

namespace quirel::test {

// The password as a person would have to type it to get this stored form.
inline std::string SenhaDaForma(const std::string& formaBytes) { return Cp1252ToUtf8(Embaralha(formaBytes, "QYZT")); }

class Login : public Ambiente {
protected:
  void SetUp() override {
    Ambiente::SetUp();
    LigaTela("TfUsuMan", Tela(fUsuMan));
    CriaJanela();
  }

  void Usuario(const std::string& cod, const std::string& nom, int niv, const std::string& formaUtf8 = "") {
    db.Exec("insert into cdusu000 (UsuCod, UsuNom, UsuNiv, UsuSen) values (" + QuotedStr(cod) + "," + QuotedStr(nom) +
            "," + std::to_string(niv) + "," + QuotedStr(formaUtf8) + ")");
  }

  // Sets the password of a user as the operator does: user list, F9, new password twice.
  void DefineSenha(const std::string& cod, const std::string& senha) {
    drv.OnModal("fUsuMan", [&](TForm&) {
      ASSERT_TRUE(fUsuMan->cdsUsu.Locate("UsuCod", {Variant(cod)}));
      drv.Key(VK_F9);
      drv.Key(VK_ESCAPE);
    });
    drv.OnModal("fUsuSen", [&](TForm&) {
      EXPECT_EQ(fUsuSen->oque, "I");
      fUsuSen->edtSenNov.SetText(senha);
      drv.Key(VK_RETURN);
      fUsuSen->edtSenCnf.SetText(senha);
      drv.Key(VK_RETURN);
    });
    Operador(99);
    Item("memManUsu")->Click();
  }

  // One login attempt; afterwards the window is closed (Esc twice when it stayed open).
  // Returns the code of the operator logged in.
  std::string Entra(const std::string& usuario, const std::string& senha, bool* ficouAberta = nullptr) {
    drv.OnModal("FLogin", [&](TForm& f) {
      drv.Type(usuario);
      drv.Key(VK_RETURN);
      EXPECT_EQ(drv.Focused(), &FLogin->edtSen);
      FLogin->edtSen.SetText(senha);
      drv.Key(VK_RETURN);
      if (ficouAberta) *ficouAberta = f.ModalResult() == mrNone;
      // Esc leaves the password box for the user box, and closes from the empty user box.
      for (int i = 0; i < 3 && f.ModalResult() == mrNone; ++i) drv.Key(VK_ESCAPE);
    });
    ExecutaLogin();
    EXPECT_EQ(FLogin, nullptr);
    return DM->Usuario.cod;
  }
};

}  // namespace quirel::test
