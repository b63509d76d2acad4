// A working session from start to end: the start-up asks for the login, the operator reaches
// the hidden user maintenance through the command box, makes a new user with a password, logs
// out, logs in as that user (whose level now decides the rights), logs out, and Esc in the
// empty user box ends the program.
#include "core/comando/ufrmcmd.h"
#include "core/login/fixture.h"
#include "core/login/usenha.h"
#include "core/login/uusucad.h"

using quirel::test::Login;

namespace {

class Sessao : public Login {};

TEST_F(Sessao, ANewUserIsMadeLogsInAndTheProgramEndsAtLogout) {
  Usuario("01", "ADMIN", 99, FormaGravada("segredo"));
  Rotina("MANUSU", 90, 100100);
  NomeRotina("USUARIOS", "MANUSU");
  delete FMain;
  TFMain::Steps.MontaMenu = MontaMenu;
  TFMain::Steps.Login = ExecutaLogin;
  TFMain::Steps.Comando = AbreComando;
  CriaJanela();

  auto entra = [&](const char* usuario, const char* senha) {
    drv.OnModal("FLogin", [=, this](TForm&) {
      drv.Type(usuario);
      drv.Key(VK_RETURN);
      drv.Type(senha);
      drv.Key(VK_RETURN);
    });
  };
  entra("admin", "segredo");
  FMain->Show();
  EXPECT_EQ(DM->Usuario.cod, "01");
  EXPECT_EQ(FMain->stMain.Panels[4].Text, "ADMIN");

  // The user list through the command box: a new user, then its password.
  drv.OnModal("fFrmCmd", [&](TForm&) {
    drv.Type("suarios");
    drv.Key(VK_RETURN);
  });
  drv.OnModal("fUsuMan", [&](TForm&) {
    drv.OnModal("fUsuCad", [&](TForm&) {
      drv.Type("12");
      drv.Key(VK_RETURN);
      drv.Type("nina");
      drv.Key(VK_RETURN);
      drv.Type("90");
      drv.Key(VK_RETURN);
    });
    drv.Key(VK_INSERT);
    ASSERT_TRUE(fUsuMan->cdsUsu.Locate("UsuCod", {Variant("12")}));
    drv.OnModal("fUsuSen", [&](TForm&) {
      drv.Type("nina");
      drv.Key(VK_RETURN);
      drv.Type("nina");
      drv.Key(VK_RETURN);
    });
    drv.Key(VK_F9);
    drv.Key(VK_ESCAPE);
  });
  drv.Type("u");
  EXPECT_EQ(db.Scalar("select concat(UsuNom,'|',UsuNiv) from cdusu000 where UsuCod='12'"), "NINA|90");

  // Logout, and the new user logs in with a four-character password.
  entra("nina", "nina");
  drv.Click(FMain->tbtLogout);
  EXPECT_EQ(DM->Usuario.cod, "12");
  EXPECT_EQ(DM->Usuario.niv, 90);
  EXPECT_EQ(FMain->stMain.Panels[4].Text, "NINA");

  // Logout, then nobody: the program ends.
  drv.OnModal("FLogin", [&](TForm&) { drv.Key(VK_ESCAPE); });
  drv.Click(FMain->tbtLogout);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(DM, nullptr);
  EXPECT_EQ(drv.ModalShown,
            (std::vector<std::string>{"FLogin", "fFrmCmd", "fUsuMan", "fUsuCad", "fUsuSen", "FLogin", "FLogin"}));
}

}  // namespace
