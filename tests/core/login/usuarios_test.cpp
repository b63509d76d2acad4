// The user list with its record and password windows: new users, changes, the checks of
// each box, the list read again on the remembered row, the level-99 mark, passwords changed.
#include <functional>

#include "core/login/fixture.h"
#include "core/login/usenha.h"
#include "core/login/uusucad.h"

using quirel::test::Login;

namespace {

// Drives the user list and its record and password windows with scripted keys, then reads cdusu000
// or tries a login to see what was really stored. SetUp leaves two rows, ADMIN (01, level 99, with
// a password) and BETO (02, level 5), and expected counts and texts build on them. NaLista opens
// the list, runs a test's actions inside it and closes it. A handler has to be registered with
// OnModal before the key or click that opens its window, because it runs while that window is up.
class Usuarios : public Login {
protected:
  void SetUp() override {
    Login::SetUp();
    Usuario("01", "ADMIN", 99, FormaGravada("segredo"));
    Usuario("02", "BETO", 5);
    Operador(99);
  }
  // Opens the list on the user `cod` (when given), runs the actions, closes it with Esc.
  void NaLista(const std::string& cod, const std::function<void()>& acoes) {
    // ASSERT_TRUE leaves only this handler: when the code is not found, neither the actions nor
    // the closing Esc run.
    drv.OnModal("fUsuMan", [&, cod](TForm&) {
      if (!cod.empty()) {
        ASSERT_TRUE(fUsuMan->cdsUsu.Locate("UsuCod", {Variant(cod)}));
      }
      acoes();
      drv.Key(VK_ESCAPE);
    });
    // The click returns once the list has closed, so the actions, captured by reference, have
    // finished by then. The null pointer afterwards shows the window was really let go and the
    // next call starts afresh.
    Item("memManUsu")->Click();
    EXPECT_EQ(fUsuMan, nullptr);
  }
  // Gives name and level in one text, "BETO|5" for user 02, so one comparison checks both.
  std::string Linha(const std::string& cod) {
    return db.Scalar("select concat(UsuNom,'|',UsuNiv) from cdusu000 where UsuCod=" + QuotedStr(cod));
  }
  int Linhas() { return std::stoi(db.Scalar("select count(*) from cdusu000")); }
};

// Each Enter confirms a box and the one after the level saves. The name typed as "carla" must be
// stored as CARLA.
TEST_F(Usuarios, InsertMakesAUserWhoCannotLogInBeforeAPasswordIsSet) {
  NaLista("02", [&] {
    drv.OnModal("fUsuCad", [&](TForm& f) {
      EXPECT_EQ(fUsuCad->oque, "I");
      EXPECT_TRUE(fUsuCad->edtUsuCod.Enabled());
      EXPECT_EQ(drv.Focused(), &fUsuCad->edtUsuCod);
      EXPECT_EQ(fUsuCad->edtUsuNiv.Text(), "0");
      drv.Type("c3");
      drv.Key(VK_RETURN);
      drv.Type("carla");
      drv.Key(VK_RETURN);
      drv.Type("7");
      drv.Key(VK_RETURN);
      EXPECT_EQ(f.ModalResult(), mrOk);
    });
    drv.Key(VK_INSERT);
    // Two rows from SetUp plus the new one make three. The cursor stays on 02, where NaLista put
    // it, and does not jump to C3.
    EXPECT_EQ(fUsuMan->cdsUsu.RecordCount(), 3);   // read again
    EXPECT_EQ(fUsuMan->Atual("UsuCod"), "02");     // on the remembered row
  });
  EXPECT_EQ(Linha("C3"), "CARLA|7");
  EXPECT_EQ(db.Scalar("select UsuSen from cdusu000 where UsuCod='C3'"), "");
  // With an empty stored form, an empty password, six "#" pad characters and an ordinary password
  // must all fail.
  for (const char* senha : {"", "######", "carla1"}) EXPECT_EQ(Entra("CARLA", senha), "") << senha;
}

TEST_F(Usuarios, TheRecordWindowRefusesEmptyOrUsedCodesAndEmptyNames) {
  struct Caso {
    const char* codigo;
    const char* nome;
    const char* mensagem;
    const char* volta;   // the box the focus goes back to
  };
  const Caso casos[] = {{"", "", "Código não pode ser em branco", "edtUsuCod"},
                        {"01", "", "Código já utilizado", "edtUsuCod"},
                        {"09", "", "Nome não pode ser em branco", "edtUsuNom"}};
  for (const Caso& c : casos) {
    // Cleared for each case, so that the count of one below belongs to this case alone.
    drv.Dialogs.clear();
    NaLista("", [&] {
      drv.OnModal("fUsuCad", [&](TForm& f) {
        drv.Type(c.codigo);
        drv.Key(VK_RETURN);
        // Codes "" and "01" are refused at the first Enter, with the focus back in the code box.
        // Only "09" gets as far as the name and needs a second Enter to leave it empty.
        if (*c.codigo && std::string(c.codigo) != "01") drv.Key(VK_RETURN);   // past the empty name
        EXPECT_EQ(drv.LastMessage(), c.mensagem) << c.codigo;
        EXPECT_EQ(drv.Focused(), f.FindComponent(c.volta)) << c.codigo;
        drv.Key(VK_ESCAPE);   // leaves without saving
        EXPECT_EQ(f.ModalResult(), mrCancel);
      });
      drv.Key(VK_INSERT);
    });
    // Exactly one message: leaving with Esc must not set off the checks again.
    EXPECT_EQ(drv.Dialogs.size(), 1u) << c.codigo;
  }
  EXPECT_EQ(Linhas(), 2);
}

TEST_F(Usuarios, SpaceChangesTheCurrentUserAndEscChangesNothing) {
  // Esc goes first on purpose: it leaves BETO|5 untouched, which the second pass expects to find
  // in the boxes. Saving first would leave level 0 and break the check for "5".
  for (bool esc : {true, false}) {
    NaLista("02", [&] {
      drv.OnModal("fUsuCad", [&](TForm&) {
        EXPECT_EQ(fUsuCad->oque, "A");
        EXPECT_FALSE(fUsuCad->edtUsuCod.Enabled());
        EXPECT_EQ(fUsuCad->edtUsuCod.Text(), "02");
        EXPECT_EQ(fUsuCad->edtUsuNiv.Text(), "5");
        EXPECT_EQ(drv.Focused(), &fUsuCad->edtUsuNom);
        fUsuCad->edtUsuNom.SetText("ROBERTO");
        drv.Key(VK_RETURN);
        // An emptied level box is saved as 0, hence ROBERTO|0 in the second pass.
        fUsuCad->edtUsuNiv.SetText("");
        drv.Key(esc ? VK_ESCAPE : VK_RETURN);
      });
      drv.Key(VK_SPACE);
      EXPECT_EQ(fUsuMan->Atual("UsuCod"), "02");
    });
    EXPECT_EQ(Linha("02"), esc ? "BETO|5" : "ROBERTO|0") << esc;
  }
  EXPECT_EQ(Linhas(), 2);
}

TEST_F(Usuarios, OnAnEmptyListSpaceOpensNothingAndF9SavesNoRow) {
  db.Exec("delete from cdusu000");
  NaLista("", [&] {
    // No handler is set for the record window here; the list of modal windows at the end proves
    // Space opened none.
    drv.Key(VK_SPACE);
    drv.OnModal("fUsuSen", [&](TForm& f) {
      EXPECT_EQ(fUsuSen->oque, "I");
      EXPECT_FALSE(fUsuSen->edtSenAnt.Enabled());
      EXPECT_EQ(drv.Focused(), &fUsuSen->edtSenNov);
      drv.Type("nova12");
      drv.Key(VK_RETURN);
      drv.Type("nova12");
      drv.Key(VK_RETURN);
      // The window ends with mrOk although there is no user to change, so the row count of zero is
      // what shows nothing was inserted.
      EXPECT_EQ(f.ModalResult(), mrOk);
    });
    drv.Key(VK_F9);
  });
  EXPECT_EQ(drv.ModalShown, (std::vector<std::string>{"fUsuMan", "fUsuSen"}));
  EXPECT_EQ(Linhas(), 0);
}

TEST_F(Usuarios, Level99UsersCarryTheMarkInTheThirdColumn) {
  // Level 98 lies just under the limit, so a mark on this row would show a wrong comparison.
  Usuario("03", "CARLA", 98);
  NaLista("", [&] {
    TDBGrid& g = fUsuMan->dbgUsu;
    ASSERT_EQ(g.VisibleColumns().size(), 3u);
    EXPECT_EQ(g.Columns[0].Title.Caption, "Codigo");
    EXPECT_EQ(g.Columns[1].Title.Caption, "Nome");
    // Records count from 1 and columns from 0, so column 2 is the third one.
    for (int rec = 1; rec <= 3; ++rec) {
      // The mark sits 4 to the right of the cell's left edge and 3 below its top: 178 + 4 = 182
      // and 20 + 3 = 23.
      auto ops = g.DrawCell(rec, 2, Rect(178, 20, 203, 38), 0);
      // The code is read from the row itself, so the check does not depend on the order of the
      // list.
      std::string cod = g.CellText(rec, 0);
      bool marca = false;
      for (const TCanvasOp& op : ops)
        if (op.kind == TCanvasOp::Draw) {
          marca = true;
          EXPECT_EQ(op.x, 182);
          EXPECT_EQ(op.y, 23);
          EXPECT_EQ(op.picture, &FMain->imlMain.Get(imlNivel99));
        }
      EXPECT_EQ(marca, cod == "01") << cod;
    }
  });
}

TEST_F(Usuarios, ThePasswordWindowChecksTheOldPasswordAndTheConfirmation) {
  struct Caso {
    const char* anterior;
    const char* nova;
    const char* confirma;
    const char* mensagem;   // "" when saved
    const char* volta;
  };
  // Only the last case saves, and it must stay last: once "nova12" is stored, "segredo" no longer
  // passes as the old password.
  const Caso casos[] = {
      {"segrxdo", "nova12", "nova12", "Senha Anterior não confere", "edtSenAnt"},
      {"", "nova12", "nova12", "Senha Anterior não confere", "edtSenAnt"},
      {"segredo", "nova12", "nova13", "Senhas não conferem, reentre nova senha !!!", "edtSenNov"},
      {"segredo", "nova12", "nova12", "", ""},
  };
  for (const Caso& c : casos) {
    drv.Dialogs.clear();
    NaLista("01", [&] {
      drv.OnModal("fUsuSen", [&](TForm& f) {
        EXPECT_EQ(fUsuSen->oque, "A");
        EXPECT_EQ(drv.Focused(), &fUsuSen->edtSenAnt);
        drv.Type(c.anterior);
        drv.Key(VK_RETURN);
        drv.Type(c.nova);
        drv.Key(VK_RETURN);
        drv.Type(c.confirma);
        drv.Key(VK_RETURN);
        EXPECT_EQ(drv.LastMessage(), c.mensagem) << c.anterior << " " << c.confirma;
        // A refused change leaves the window open and needs Esc; the saved one has already closed
        // at the last Enter.
        if (*c.mensagem) {
          EXPECT_EQ(drv.Focused(), f.FindComponent(c.volta));
          drv.Key(VK_ESCAPE);
        }
      });
      drv.Key(VK_F9);
    });
  }
  EXPECT_EQ(Entra("ADMIN", "segredo"), "");
  EXPECT_EQ(Entra("ADMIN", "nova12"), "01");
}

TEST_F(Usuarios, APasswordStoredByTheFormerWindowIsAcceptedAsTheOldOne) {
  // Stores the form made from "abcd" and two blanks, while the test types only "abcd" as the old
  // password.
  db.Exec("update cdusu000 set UsuSen=" + QuotedStr(Cp1252ToUtf8(Embaralha("abcd  ", "QYZT"))) + " where UsuCod='02'");
  NaLista("02", [&] {
    drv.OnModal("fUsuSen", [&](TForm& f) {
      EXPECT_EQ(fUsuSen->oque, "A");
      drv.Type("abcd");
      drv.Key(VK_RETURN);
      drv.Type("wxyz");
      drv.Key(VK_RETURN);
      drv.Type("wxyz");
      drv.Key(VK_RETURN);
      EXPECT_EQ(f.ModalResult(), mrOk);
    });
    drv.Key(VK_F9);
  });
  EXPECT_TRUE(drv.Dialogs.empty());
  // Saving writes the new password in the form FormaGravada makes, so the blank-padded form is
  // gone after the change.
  EXPECT_EQ(db.Scalar("select UsuSen from cdusu000 where UsuCod='02'"), FormaGravada("wxyz"));
  EXPECT_EQ(Entra("BETO", "wxyz"), "02");
}

}  // namespace
