// Access profiles: the list and its keys with their rights, creating a profile (validations,
// master profiles, a refused insert), editing one (its row written back), and granting the
// routines of the catalogue through the tree.
#include <algorithm>

#include "core/menu/catalogo.h"
#include "core/perfil/umanprf.h"
#include "core/perfil/uusuprf.h"
#include "support/outra_estacao.h"
#include "support/screen_test.h"

using quirel::test::ScreenTest;

namespace {

class Perfil : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The catalogue a new installation starts with (written before its first operator).
    Exec("delete from cdusu000");
    ASSERT_EQ(GravaCatalogoInicial(*DM), TGravacaoCatalogo::Gravado);
    Operador("01", "MARIA", 99);
  }

  void PerfilExiste(int cod, const std::string& nome, const std::string& dsc, const std::string& mst = "N") {
    Exec("insert into cdusuprf (UsuCod,UsuNom,UsuObs,UsuMst) values (" + std::to_string(cod) + "," + QuotedStr(nome) +
         "," + QuotedStr(dsc) + "," + QuotedStr(mst) + ")");
  }

  // Opens the list; `roteiro` runs on it (the list is closed with Esc afterwards).
  void Lista(const std::function<void(TFUsuPrf&)>& roteiro) {
    Abre<TFUsuPrf>(FUsuPrf, {}, [&](TFUsuPrf& f) {
      drv.Focus(f.dbgPrf);
      roteiro(f);
      drv.Key(VK_ESCAPE);
    });
  }
  // Types name and description of a new profile in the creating window.
  void Preenche(TfManPrf& f, const std::string& nome, const std::string& dsc) {
    drv.Type(nome);
    drv.Key(VK_RETURN);
    drv.Type(dsc);
    drv.Key(VK_RETURN);
  }
  // The tree as "group/picture" and "  routine/picture" lines.
  std::vector<std::string> Arvore(TfManPrf& f) {
    std::vector<std::string> r;
    for (TTreeNode* n = f.trvPrf.Items.GetFirstNode(); n; n = n->GetNext())
      r.push_back(std::string(n->Level() ? "  " : "") + n->Text + "/" + std::to_string(n->ImageIndex));
    return r;
  }
  TTreeNode* No(TfManPrf& f, const std::string& texto) {
    for (TTreeNode* n = f.trvPrf.Items.GetFirstNode(); n; n = n->GetNext())
      if (n->Text == texto) return n;
    ADD_FAILURE() << "sem nó " << texto;
    return nullptr;
  }
  std::vector<std::string> Concedidas(int cod) {
    return Linhas("select PrfRot from cdprf001 where PrfCod=" + std::to_string(cod) + " order by PrfRot");
  }
};

TEST_F(Perfil, ANewProfileShowsTheCataloguesGroupsAndRoutinesAndGrantsThem) {
  PerfilExiste(4, "CAIXA", "OPERADORES DE CAIXA");
  Lista([&](TFUsuPrf& f) {
    drv.OnModal("fManPrf", [&](TForm& t) {
      auto& m = static_cast<TfManPrf&>(t);
      EXPECT_FALSE(m.trvPrf.Visible());
      EXPECT_EQ(m.Height, 120);
      EXPECT_EQ(drv.Focused(), &m.edtNom);
      Preenche(m, "gerente", "gerencia da loja");
      // The row is written and the form goes on editing it, tree shown.
      EXPECT_EQ(m.oque, "A");
      EXPECT_EQ(m.codPrf, 5);
      EXPECT_TRUE(m.trvPrf.Visible());
      EXPECT_EQ(m.Height, 618);

      const std::vector<std::string> arvore = Arvore(m);
      const TCatalogo c = CatalogoInicial();
      ASSERT_EQ(arvore.size(), c.grupos.size() + c.rotinas.size());
      EXPECT_EQ(arvore[0], "Cadastro/2");
      EXPECT_EQ(arvore[1], "  001 Manutenção de Veículos/1");
      EXPECT_EQ(arvore[2], "Clientes/2");
      // The last group: its two menu routines, then the profiles' own actions.
      const auto usu = std::find(arvore.begin(), arvore.end(), "Usuários/2");
      ASSERT_EQ(arvore.end() - usu, 6);
      EXPECT_EQ(*(usu + 2), "  002 Manutenção de Usuários/1");
      EXPECT_EQ(arvore.back(), "  005 Perfil de Acesso Master/1");

      // Space and a double click toggle; a group does nothing.
      m.trvPrf.SetSelected(No(m, "002 Manutenção de Usuários")->Parent());
      drv.Focus(m.trvPrf);
      m.trvPrf.SetSelected(No(m, "002 Manutenção de Usuários"));
      drv.Key(VK_SPACE);
      EXPECT_EQ(Concedidas(5), std::vector<std::string>{"MANUSU"});
      EXPECT_EQ(No(m, "002 Manutenção de Usuários")->ImageIndex, 0);
      drv.DoubleClick(m.trvPrf);
      EXPECT_TRUE(Concedidas(5).empty());
      EXPECT_EQ(No(m, "002 Manutenção de Usuários")->ImageIndex, 1);
      // A grant the database refuses leaves the picture as it was, and says so.
      Falha("cdprf001", "insert");
      drv.Key(VK_SPACE);
      EXPECT_EQ(drv.LastMessage(), "Rotina não atualizada no perfil, tente novamente !!!");
      EXPECT_EQ(No(m, "002 Manutenção de Usuários")->ImageIndex, 1);
      Repara("cdprf001", "insert");
      drv.Dialogs.clear();
      m.trvPrf.SetSelected(No(m, "Fiscal / Contábil"));
      drv.Key(VK_SPACE);
      EXPECT_EQ(No(m, "Fiscal / Contábil")->ImageIndex, 2);
      m.trvPrf.SetSelected(No(m, "001 Emissão NF-e"));
      drv.Key(VK_SPACE);
      drv.Key(VK_ESCAPE);
    });
    drv.Key(VK_INSERT);
    EXPECT_EQ(f.cdsPrf.FieldByName("UsuNom").AsString(), "GERENTE");
  });
  EXPECT_EQ(Linhas("select concat(UsuCod,'|',UsuNom,'|',UsuObs,'|',UsuMst) from cdusuprf order by UsuCod"),
            (std::vector<std::string>{"4|CAIXA|OPERADORES DE CAIXA|N", "5|GERENTE|GERENCIA DA LOJA|N"}));
  EXPECT_EQ(Concedidas(5), std::vector<std::string>{"MANNFE"});
  EXPECT_TRUE(drv.Dialogs.empty());
}

TEST_F(Perfil, NameAndDescriptionAreCheckedWhenLeft) {
  PerfilExiste(1, "CAIXA", "OPERADORES");
  PerfilExiste(2, "GERENTE", "GERENCIA");
  struct Caso {
    const char* nome;
    const char* oque;
    int cod;
    const char* texto;      // typed into the field under test
    bool descricao;         // the field is the description (else the name)
    const char* mensagem;   // "" none
  } casos[] = {
      {"nome vazio", "I", 0, "   ", false, "Perfil necessita ter um nome !!!"},
      {"nome de outro perfil", "I", 0, "caixa", false, "Nome já cadastrado para um perfil..."},
      {"editando, o próprio nome", "A", 2, "gerente", false, ""},
      {"editando, nome de outro", "A", 2, "caixa", false, "Nome já cadastrado para um perfil..."},
      {"descrição vazia", "I", 0, "", true, "Descrição necessita ser preenchido !!!"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    drv.Dialogs.clear();
    Abre<TfManPrf>(
        fManPrf,
        [&](TfManPrf& f) {
          f.oque = c.oque;
          f.codPrf = c.cod;
          if (c.cod) {
            f.edtNom.SetText("GERENTE");
            f.edtDsc.SetText("GERENCIA");
          }
        },
        [&](TfManPrf& f) {
          if (c.descricao) {
            drv.Type("novo");
            drv.Key(VK_RETURN);
          }
          TEdit& campo = c.descricao ? f.edtDsc : f.edtNom;
          campo.SetText(c.texto);
          drv.Key(VK_RETURN);
          EXPECT_EQ(drv.LastMessage(), c.mensagem);
          // A refused value keeps the focus in its field.
          EXPECT_EQ(drv.Focused() == &campo, *c.mensagem != 0);
          f.SetModalResult(mrCancel);
        });
  }
  EXPECT_EQ(Conta("cdusuprf"), 2);
  EXPECT_EQ(Valor("select UsuNom from cdusuprf where UsuCod=2"), "GERENTE");
}

TEST_F(Perfil, AMasterProfileClosesOnCreationAndHidesItsTreeWhenEdited) {
  Abre<TfManPrf>(
      fManPrf, [](TfManPrf& f) { f.oque = "I"; },
      [&](TfManPrf& f) {
        EXPECT_TRUE(f.ckbMst.Enabled());
        drv.Type("chefe");
        drv.Key(VK_RETURN);
        drv.Type("tudo");
        f.ckbMst.SetChecked(true);   // nothing on screen while creating
        EXPECT_FALSE(f.trvPrf.Visible());
        drv.Key(VK_RETURN);          // leaving the description writes the row and closes
        EXPECT_EQ(f.ModalResult(), mrCancel);
      });
  EXPECT_EQ(Valor("select concat(UsuCod,'|',UsuNom,'|',UsuObs,'|',UsuMst) from cdusuprf"), "1|CHEFE|TUDO|S");

  // Editing: hidden tree for a master, shown once unticked, and the row follows.
  Abre<TfManPrf>(
      fManPrf,
      [](TfManPrf& f) {
        f.oque = "A";
        f.codPrf = 1;
        f.edtNom.SetText("CHEFE");
        f.edtDsc.SetText("TUDO");
        f.ckbMst.SetChecked(true);
      },
      [&](TfManPrf& f) {
        EXPECT_FALSE(f.trvPrf.Visible());
        EXPECT_EQ(f.Height, 120);
        EXPECT_EQ(Valor("select UsuMst from cdusuprf"), "S");   // the caller's settings write nothing
        drv.Focus(f.ckbMst);
        drv.Key(VK_SPACE);
        EXPECT_TRUE(f.trvPrf.Visible());
        EXPECT_EQ(f.Height, 618);
        EXPECT_EQ(Valor("select UsuMst from cdusuprf"), "N");
        drv.Focus(f.edtDsc);
        f.edtDsc.SetText("QUASE TUDO");
        drv.Focus(f.edtNom);
        f.edtNom.SetText("SUBCHEFE");
        drv.Key(VK_RETURN);
        drv.Key(VK_ESCAPE);
      });
  EXPECT_EQ(Valor("select concat(UsuCod,'|',UsuNom,'|',UsuObs,'|',UsuMst) from cdusuprf"), "1|SUBCHEFE|QUASE TUDO|N");

  // Without the right to make masters the box is disabled.
  Rotina("USUPRFMST", 99);
  Operador("02", "ANA", 50);
  Abre<TfManPrf>(
      fManPrf, [](TfManPrf& f) { f.oque = "I"; },
      [&](TfManPrf& f) {
        EXPECT_FALSE(f.ckbMst.Enabled());
        drv.Key(VK_ESCAPE);
      });
}

TEST_F(Perfil, ARefusedInsertSaysSoAndTheFormStaysCreating) {
  Falha("cdusuprf", "insert");
  Abre<TfManPrf>(
      fManPrf, [](TfManPrf& f) { f.oque = "I"; },
      [&](TfManPrf& f) {
        Preenche(f, "vendas", "balcao");
        EXPECT_EQ(drv.LastMessage(), "Perfil não gravado, tente novamente !!!");
        EXPECT_EQ(f.oque, "I");
        EXPECT_FALSE(f.trvPrf.Visible());
        EXPECT_EQ(drv.Focused(), &f.edtNom);
        Repara("cdusuprf", "insert");
        drv.Key(VK_RETURN);
        drv.Key(VK_RETURN);
        EXPECT_EQ(f.oque, "A");
        drv.Focus(f.trvPrf);
        drv.Key(VK_ESCAPE);
      });
  EXPECT_EQ(Valor("select concat(UsuCod,'|',UsuNom) from cdusuprf"), "1|VENDAS");
}

TEST_F(Perfil, MarkingAllGrantsEveryRoutineAndUnmarkingTakesThemBack) {
  PerfilExiste(3, "TODOS", "TUDO");
  Exec("insert into cdprf001 (PrfCod,PrfRot) values (3,'MANUSU'),(7,'MANNFE')");
  Abre<TfManPrf>(
      fManPrf,
      [](TfManPrf& f) {
        f.oque = "A";
        f.codPrf = 3;
        f.edtNom.SetText("TODOS");
        f.edtDsc.SetText("TUDO");
      },
      [&](TfManPrf& f) {
        EXPECT_FALSE(f.cmdMarFnc.Visible());
        EXPECT_EQ(No(f, "002 Manutenção de Usuários")->ImageIndex, 0);
        f.cmdMarFnc.Click();
        EXPECT_EQ(f.cmdMarFnc.Caption, "DESMARCAR");
        EXPECT_EQ(Conta("cdprf001", "PrfCod=3"), int(CatalogoInicial().rotinas.size()));
        for (const std::string& l : Arvore(f)) EXPECT_TRUE(l.ends_with("/0") || l.ends_with("/2")) << l;
        f.cmdMarFnc.Click();
        EXPECT_EQ(f.cmdMarFnc.Caption, "MARCAR");
        EXPECT_EQ(Conta("cdprf001", "PrfCod=3"), 0);
        for (const std::string& l : Arvore(f)) EXPECT_TRUE(l.ends_with("/1") || l.ends_with("/2")) << l;
        drv.Key(VK_ESCAPE);
      });
  EXPECT_EQ(Concedidas(7), std::vector<std::string>{"MANNFE"});   // another profile's rows stay
}

// A profile edited while another workstation deletes it: its row changed, or a routine granted
// or taken away, only under the profile's lock while it is there; otherwise the screen says so
// and closes, and no routine is left granted to a profile that is gone.
TEST_F(Perfil, AProfileDeletedOnAnotherWorkstationTakesNoChangeNorRoutine) {
  quirel::test::OutraEstacao outra(DM->dbQUIREL.Params);
  struct Caso {
    const char* nome;
    std::function<void(TfManPrf&)> faz;   // arms `outra` right before the write
  };
  auto arma = [&] {
    outra.Em(quirel::test::Momento::AntesDaTrava,
             [] { return DM->FazGeral("delete from cdusuprf where UsuCod=3", 'E') ? "" : "falhou"; });
  };
  const Caso casos[] = {
      {"descrição",
       [&](TfManPrf& f) {
         drv.Focus(f.edtDsc);
         f.edtDsc.SetText("NOVA");
         arma();
         drv.Focus(f.edtNom);
       }},
      {"rotina",
       [&](TfManPrf& f) {
         drv.Focus(f.trvPrf);
         f.trvPrf.SetSelected(No(f, "002 Manutenção de Usuários"));
         arma();
         drv.Key(VK_SPACE);
       }},
      {"marcar todas",
       [&](TfManPrf& f) {
         arma();
         f.cmdMarFnc.Click();
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("delete from cdprf001");
    Exec("delete from cdusuprf");
    PerfilExiste(3, "CAIXA", "BALCAO");
    drv.Dialogs.clear();
    Abre<TfManPrf>(
        fManPrf,
        [](TfManPrf& f) {
          f.oque = "A";
          f.codPrf = 3;
          f.edtNom.SetText("CAIXA");
          f.edtDsc.SetText("BALCAO");
        },
        [&](TfManPrf& f) {
          c.faz(f);
          EXPECT_NE(f.ModalResult(), mrNone);   // closed
          if (f.ModalResult() == mrNone) f.Close();
        });
    EXPECT_TRUE(outra.Agiu());
    EXPECT_EQ(outra.Resultado(), "");
    EXPECT_EQ(drv.LastMessage(), "O perfil foi excluído em outra estação; reabra a tela.");
    EXPECT_EQ(Conta("cdusuprf"), 0);
    EXPECT_EQ(Conta("cdprf001"), 0);
  }
}

TEST_F(Perfil, TheListOpensAProfileOnlyWithItsRight) {
  PerfilExiste(1, "CAIXA", "OPERADORES", "S");
  // Space edits the current profile with what the list shows.
  Lista([&](TFUsuPrf& f) {
    EXPECT_EQ(f.dbgPrf.Columns[0].Title.Caption, "NOME DO PERFIL");
    EXPECT_EQ(f.dbgPrf.Columns[1].Title.Caption, "DESCRIÇÃO DO PERFIL");
    drv.OnModal("fManPrf", [&](TForm& t) {
      auto& m = static_cast<TfManPrf&>(t);
      EXPECT_EQ(m.oque, "A");
      EXPECT_EQ(m.codPrf, 1);
      EXPECT_EQ(m.edtNom.Text(), "CAIXA");
      EXPECT_EQ(m.edtDsc.Text(), "OPERADORES");
      EXPECT_TRUE(m.ckbMst.Checked());
      drv.Key(VK_ESCAPE);
    });
    drv.Key(VK_SPACE);
  });
  // Without the rights neither key opens anything.
  Rotina("PRFUSUINC", 99);
  Rotina("PRFUSUALT", 99);
  Operador("02", "ANA", 50);
  Lista([&](TFUsuPrf&) {
    drv.Key(VK_INSERT);
    drv.Key(VK_SPACE);
  });
  EXPECT_EQ(drv.ModalShown, (std::vector<std::string>{"FUsuPrf", "fManPrf", "FUsuPrf"}));
}

}  // namespace
