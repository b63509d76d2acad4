// Price sets: names by the dialog (codes from the insert), the members' list and its removal
// right, the deletion of a set with its memberships in one unit, and the register's Insert.
#include "products/cadastro/cadastro.h"
#include "products/precos/ucnjpre.h"
#include "support/outra_estacao.h"

namespace quirel::test {
namespace {

class Conjuntos : public Cadastro {
protected:
  void SetUp() override {
    Cadastro::SetUp();
    Produto(1, 7891000000011, "GUARANA 2L");
    Produto(2, 7891000000028, "COLA 2L");
    Produto(3, 7891000000035, "AGUA 500ML");
  }
  TModalResult Lista(const std::function<void(TFManCnjPre&)>& roteiro) {
    return Abre<TFManCnjPre>(FManCnjPre, {}, roteiro);
  }
  // The name dialog's answer to the next Insert or Space.
  void Nome(const std::string& nome, bool esc = false) {
    drv.OnModal("FCnjPreCad", [=, this](TForm& t) {
      auto& d = static_cast<TFCnjPreCad&>(t);
      if (esc) {
        drv.Key(VK_ESCAPE);
        return;
      }
      Digita(d.edtNom, nome);
      drv.Click(d.cmdOK);
      if (nome.empty()) {
        EXPECT_EQ(d.ModalResult(), mrNone);   // stays open, the caret in the name
        EXPECT_EQ(drv.Focused(), &d.edtNom);
        drv.Key(VK_ESCAPE);
      }
    });
  }
};

TEST_F(Conjuntos, NamesGetTheirOwnCodesAndAnEmptyNameIsNotWritten) {
  Lista([&](TFManCnjPre& f) {
    for (const char* n : {"REFRIGERANTES 2L", "", "AGUAS"}) {
      Nome(n);
      drv.Key(VK_INSERT);
    }
    Nome("", true);
    drv.Key(VK_INSERT);
    ASSERT_TRUE(f.cds.Locate("CnjDsc", {Variant("AGUAS")}));
    Nome("AGUAS MINERAIS");
    drv.Key(VK_SPACE);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Linhas("select CnjCod,CnjDsc from cdcnj000 order by CnjCod"),
            (std::vector<std::string>{"1|REFRIGERANTES 2L", "2|AGUAS MINERAIS"}));
  EXPECT_TRUE(drv.Failures.empty());
}

TEST_F(Conjuntos, DeletingASetAsksForEachMembershipAndTakesThemTogether) {
  Exec("insert into cdcnj000 (CnjCod,CnjDsc) values (1,'REFRIGERANTES'),(2,'VAZIO')");
  Exec("insert into cdpre00c (PreCod,PreCnj) values (1,1),(2,1)");
  struct Caso {
    const char* conjunto;
    std::vector<TModalResult> respostas;
    size_t perguntas;
    const char* falha;   // table whose delete the server refuses
    int conjuntos, membros;
  };
  const Caso casos[] = {
      {"REFRIGERANTES", {mrNo}, 1, nullptr, 2, 2},
      {"REFRIGERANTES", {mrYes, mrNo}, 2, nullptr, 2, 2},
      {"REFRIGERANTES", {mrYes, mrYes}, 2, "cdcnj000", 2, 2},
      {"VAZIO", {mrYes}, 1, nullptr, 1, 2},
      {"REFRIGERANTES", {mrYes, mrYes}, 2, nullptr, 0, 0},
  };
  for (const Caso& c : casos) {
    if (c.falha) Falha(c.falha, "delete");
    size_t antes = drv.Dialogs.size();
    Lista([&](TFManCnjPre& f) {
      ASSERT_TRUE(f.cds.Locate("CnjDsc", {Variant(c.conjunto)}));
      for (TModalResult r : c.respostas) drv.Answer(r);
      drv.Key(VK_DELETE);
      drv.Key(VK_ESCAPE);
    });
    if (c.falha) Repara(c.falha, "delete");
    size_t perguntas = drv.Dialogs.size() - antes - (c.falha ? 1 : 0);
    EXPECT_EQ(perguntas, c.perguntas) << c.conjunto;
    EXPECT_EQ(Conta("cdcnj000"), c.conjuntos) << c.conjunto;
    EXPECT_EQ(Conta("cdpre00c"), c.membros) << c.conjunto;
  }
}

// The deletion locks the set and looks at its members again there: a product that joined an
// empty set on another workstation after the list looked (no unlinking was asked) keeps it; with
// the unlinking agreed, the members there are taken.
TEST_F(Conjuntos, ASetAProductJoinedAfterTheListLookedIsKeptUnlessUnlinkingWasAgreed) {
  OutraEstacao outra(DM->dbQUIREL.Params);
  Exec("insert into cdcnj000 (CnjCod,CnjDsc) values (1,'REFRIGERANTES'),(2,'VAZIO')");
  Exec("insert into cdpre00c (PreCod,PreCnj) values (1,1)");
  struct Caso {
    const char* conjunto;
    std::vector<TModalResult> respostas;
    std::string mensagem;   // the last one
    std::string depois;     // the sets and their members
  } casos[] = {
      {"VAZIO", {mrYes}, "Produtos foram associados ao conjunto em outra estação; reabra a tela.", "1:1|2:2"},
      {"REFRIGERANTES", {mrYes, mrYes}, "Confirma Exclusão deste Conjunto ?", "2:2"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.conjunto);
    Lista([&](TFManCnjPre& f) {
      ASSERT_TRUE(f.cds.Locate("CnjDsc", {Variant(c.conjunto)}));
      const std::string cnj = f.cds.FieldByName("CnjCod").AsString();
      outra.Em(Momento::AntesDaTrava, [&, cnj] {
        return DM->FazGeral("insert into cdpre00c (PreCod,PreCnj) values (" + std::string(cnj == "1" ? "3" : "2") + "," +
                                cnj + ")",
                            'E')
                   ? ""
                   : "x";
      });
      for (TModalResult r : c.respostas) drv.Answer(r);
      drv.Key(VK_DELETE);
      drv.Key(VK_ESCAPE);
    });
    EXPECT_TRUE(outra.Agiu());
    EXPECT_EQ(drv.LastMessage(), c.mensagem);
    EXPECT_EQ(Valor("select group_concat(concat(c.CnjCod,':',(select group_concat(PreCod order by PreCod) from cdpre00c "
                    "where PreCnj=c.CnjCod)) order by c.CnjCod separator '|') from cdcnj000 c"),
              c.depois);
  }
}

// A set renamed while another workstation deletes it: the new name goes to the set under its
// lock, so it is refused, the set not made again, and the list read again without it.
TEST_F(Conjuntos, ASetDeletedOnAnotherWorkstationIsNotRenamedAsIfItWereThere) {
  OutraEstacao outra(DM->dbQUIREL.Params);
  Exec("insert into cdcnj000 (CnjCod,CnjDsc) values (2,'VAZIO')");
  Lista([&](TFManCnjPre& f) {
    ASSERT_TRUE(f.cds.Locate("CnjDsc", {Variant("VAZIO")}));
    outra.Em(Momento::AntesDaTrava, [] { return TFManCnjPre::ExcluiConjunto(2, false); });
    Nome("AGUAS");
    drv.Key(VK_SPACE);
    EXPECT_TRUE(outra.Agiu());
    EXPECT_EQ(outra.Resultado(), "");
    EXPECT_EQ(drv.LastMessage(), "O conjunto de preços foi excluído em outra estação; reabra a tela.");
    EXPECT_TRUE(f.cds.IsEmpty());
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Conta("cdcnj000"), 0);
}

TEST_F(Conjuntos, TheMembersListIsByDescriptionAndARemovalNeedsItsRight) {
  Exec("insert into cdcnj000 (CnjCod,CnjDsc) values (1,'BEBIDAS')");
  Exec("insert into cdpre00c (PreCod,PreCnj) values (1,1),(2,1),(3,1)");
  auto membros = [&](const std::function<void(TFCnjPreMst&)>& roteiro) {
    Lista([&](TFManCnjPre&) {
      drv.OnModal("FCnjPreMst", [&](TForm& t) { roteiro(static_cast<TFCnjPreMst&>(t)); });
      drv.Key(VK_F4);
      drv.Key(VK_ESCAPE);
    });
  };
  membros([&](TFCnjPreMst& m) {
    EXPECT_EQ(m.panCnj.Caption, "BEBIDAS");
    std::vector<std::string> nomes;
    for (m.cds.First(); !m.cds.Eof(); m.cds.Next()) nomes.push_back(Trim(m.cds.FieldByName("PreDsc").AsString()));
    EXPECT_EQ(nomes, (std::vector<std::string>{"AGUA 500ML", "COLA 2L", "GUARANA 2L"}));
    m.cds.First();
    drv.Answer(mrYes);
    drv.Key(VK_DELETE);
    EXPECT_EQ(drv.LastMessage(), "Devo excluir AGUA 500ML\r\ndo conjunto BEBIDAS ?");
    EXPECT_EQ(m.cds.RecordCount(), 2);
    drv.Answer(mrYes);
    EXPECT_TRUE(drv.Popup(m.dbg, "mnuExc"));   // the pop-up item does the same
    EXPECT_EQ(m.cds.RecordCount(), 1);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Linhas("select PreCod from cdpre00c"), std::vector<std::string>{"1"});
  Rotina("EXCPROCNJ", 100);
  size_t antes = drv.Dialogs.size();
  membros([&](TFCnjPreMst&) {
    drv.Key(VK_DELETE);   // silently ignored
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(drv.Dialogs.size(), antes);
  EXPECT_EQ(Conta("cdpre00c"), 1);
}

TEST_F(Conjuntos, InsertInTheRegistersComboOpensTheListAndRefillsIt) {
  Registro(2, 1, [&](TFPreCad& f) {
    drv.OnModal("FManCnjPre", [&](TForm&) {
      Nome("SUCOS");
      drv.Key(VK_INSERT);
      drv.Key(VK_ESCAPE);
    });
    drv.Focus(f.cmbCnjPre);
    drv.Key(VK_INSERT);
    EXPECT_NE(f.cmbCnjPre.Items.IndexOf("SUCOS"), -1);
    EXPECT_EQ(f.cmbCnjPre.ItemIndex(), -1);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_TRUE(drv.Failures.empty());
}

}  // namespace
}  // namespace quirel::test
