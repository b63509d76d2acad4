// The login window against a users table: passwords of every length set through the password
// window and typed at the login, forms stored by earlier versions, names and passwords that
// try to change the statement, the Esc keys, the operator record and the status bar.
#include "core/funcs/funcoes.h"
#include "core/login/fixture.h"
#include "core/login/usenha.h"
#include "platform/rtl/cp1252.h"

using quirel::test::Login;
using quirel::test::SenhaDaForma;

namespace {

TEST_F(Login, PasswordsSetInThePasswordWindowLogInAtEveryLength) {
  struct Caso {
    const char* senha;
    const char* digitada;
    bool entra;
  };
  const Caso casos[] = {
      {"abcd", "abcd", true},         {"abcd", "abce", false},
      {"vinte", "vinte", true},       {"vinte", "vinta", false},
      {"sete77", "sete77", true},     {"sete77", "sete78", false},
      {"oito8888", "oito8888", true}, {"oito8888", "oito8800", true},   // only six characters count
      {"oito8888", "oitu8888", false},
  };
  for (const Caso& c : casos) {
    db.Exec("delete from cdusu000");
    Usuario("07", "ANA", 42);
    DefineSenha("07", c.senha);
    Operador(0);
    EXPECT_EQ(Entra("ana", c.digitada), c.entra ? "07" : "") << c.senha << " / " << c.digitada;
    if (c.entra) {
      EXPECT_EQ(DM->Usuario.nom, "ANA");
      EXPECT_EQ(DM->Usuario.niv, 42);
      EXPECT_EQ(FMain->stMain.Panels[4].Text, "ANA");
    } else {
      EXPECT_EQ(DM->Usuario.niv, 0);
      EXPECT_EQ(FMain->stMain.Panels[4].Text, "");
    }
  }
}

TEST_F(Login, FormsStoredByEarlierVersionsStillLogIn) {
  // The former login padded short passwords with "#", the former password window with blanks;
  // a blank at the end of a stored form is dropped by the column.
  struct Caso {
    const char* digitada;
    std::string forma;
  };
  const Caso casos[] = {
      {"abcd", Cp1252ToUtf8(Embaralha("abcd##", "QYZT"))},
      {"abcd", Cp1252ToUtf8(Embaralha("abcd  ", "QYZT"))},
      {"abcde", Cp1252ToUtf8(Embaralha("abcde ", "QYZT"))},
      {"pastey", Cp1252ToUtf8(Embaralha("pastey", "QYZT"))},   // ends in a blank
  };
  for (const Caso& c : casos) {
    db.Exec("delete from cdusu000");
    Usuario("03", "JOSE", 10, c.forma);
    EXPECT_EQ(Entra("JOSE", c.digitada), "03") << c.digitada;
    EXPECT_EQ(Entra("JOSE", "outra1"), "") << c.digitada;
  }
}

TEST_F(Login, NamesAndPasswordsCannotChangeTheStatement) {
  Usuario("01", "ADMIN", 99, FormaGravada("segredo"));
  Usuario("02", "X", 1, FormaGravada("qualquer"));
  struct Caso {
    std::string usuario;
    std::string senha;
  };
  const Caso casos[] = {
      // A name ending in a backslash, with a password whose stored form is "or 1#x".
      {"X\\", SenhaDaForma("or 1#x")},
      // A password whose stored form closes the text and adds a condition true for every row.
      {"ADMIN", SenhaDaForma("\\'||1#")},
      {"ADMIN", SenhaDaForma("'or 1#")},
      {"ADMIN' OR ''='", "segredo"},
      {"ADMIN'#", "qualquer"},
  };
  for (const Caso& c : casos) {
    bool aberta = false;
    EXPECT_EQ(Entra(c.usuario, c.senha, &aberta), "") << c.usuario;
    EXPECT_TRUE(aberta) << c.usuario;
  }
  EXPECT_EQ(Entra("ADMIN", "segredo"), "01");
  EXPECT_TRUE(dmMessages.empty());
}

TEST_F(Login, StoredFormsWithAnyByteAreKeptAndFoundAgain) {
  struct Caso {
    const char* senha;
    const char* hexGravado;   // the column's bytes (UTF-8 text of the six scrambled characters)
  };
  const Caso casos[] = {
      {"Qwerty", "002E3F2625"},             // a zero byte first, a blank last (dropped by the column)
      {"vwerty", "272E3F2625"},             // a quote
      {"Q~\xC3\xA9" "aby", "0027C2B33533"},  // zero byte, quote, a character above 0x7F, trailing blank
      {"\xC3\x90" "abcde", "C281383837353C"},  // a byte Windows-1252 leaves unassigned
  };
  for (const Caso& c : casos) {
    db.Exec("delete from cdusu000");
    Usuario("05", "RITA", 3);
    DefineSenha("05", c.senha);
    EXPECT_EQ(db.Scalar("select hex(UsuSen) from cdusu000 where UsuCod='05'"), c.hexGravado) << c.senha;
    EXPECT_EQ(Entra("RITA", c.senha), "05") << c.senha;
    EXPECT_EQ(Entra("RITA", "Qwertz"), "") << c.senha;
  }
  EXPECT_TRUE(dmMessages.empty());
}

TEST_F(Login, ShortPasswordsNeverReachTheDatabase) {
  // A three-character password stored by the former password window (blank pad) would match.
  Usuario("04", "LUIS", 5, Cp1252ToUtf8(Embaralha("abc   ", "QYZT")));
  drv.OnModal("FLogin", [&](TForm& f) {
    drv.Type("LUIS");
    drv.Key(VK_RETURN);
    drv.Type("abc");
    drv.Key(VK_RETURN);
    EXPECT_EQ(drv.Focused(), &FLogin->edtSen);
    EXPECT_EQ(f.ModalResult(), mrNone);
    EXPECT_EQ(FLogin->edtUsu.Text(), "LUIS");
    drv.Key(VK_ESCAPE);   // back to the user box, which empties both
    EXPECT_EQ(drv.Focused(), &FLogin->edtUsu);
    EXPECT_EQ(FLogin->edtUsu.Text(), "");
    drv.Key(VK_ESCAPE);
  });
  ExecutaLogin();
  EXPECT_EQ(DM->Usuario.cod, "");
}

TEST_F(Login, EscEmptiesTheUserBoxThenClosesWithNobodyLoggedIn) {
  FMain->stMain.Panels[4].Text = "MARIA";
  DM->Usuario = TIdOper{"01", "MARIA", 50};
  TModalResult resultado = mrNone;
  drv.OnModal("FLogin", [&](TForm& f) {
    EXPECT_EQ(FMain->stMain.Panels[4].Text, "");   // entering the user box cleared the operator
    EXPECT_EQ(DM->Usuario.cod, "");
    EXPECT_EQ(DM->Usuario.niv, 0);
    EXPECT_EQ(FLogin->labVrs.Caption, "V. " + VersaoExe());
    drv.Type("pedro");
    EXPECT_EQ(FLogin->edtUsu.Text(), "PEDRO");
    drv.Key(VK_ESCAPE);
    EXPECT_EQ(FLogin->edtUsu.Text(), "");
    EXPECT_EQ(f.ModalResult(), mrNone);
    drv.Key(VK_ESCAPE);
    resultado = f.ModalResult();
  });
  ExecutaLogin();
  EXPECT_EQ(resultado, mrAbort);
  EXPECT_EQ(DM->Usuario.cod, "");
}

TEST_F(Login, AWrongPasswordEmptiesBothBoxesAndWaitsForTheUser) {
  Usuario("01", "ADMIN", 99, FormaGravada("segredo"));
  drv.OnModal("FLogin", [&](TForm& f) {
    drv.Type("admin");
    drv.Key(VK_RETURN);
    drv.Type("segrxdo");
    drv.Key(VK_TAB);
    EXPECT_EQ(f.ModalResult(), mrNone);
    EXPECT_EQ(drv.Focused(), &FLogin->edtUsu);
    EXPECT_EQ(FLogin->edtUsu.Text(), "");
    EXPECT_EQ(FLogin->edtSen.Text(), "");
    EXPECT_TRUE(drv.Dialogs.empty());
    drv.Type("admin");
    drv.Key(VK_RETURN);
    drv.Type("segredo");
    drv.Key(VK_RETURN);
    EXPECT_EQ(f.ModalResult(), mrOk);
  });
  ExecutaLogin();
  EXPECT_EQ(DM->Usuario.cod, "01");
  EXPECT_EQ(FMain->stMain.Panels[4].Text, "ADMIN");
}

}  // namespace
