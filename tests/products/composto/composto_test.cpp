// Composite products: formulas kept through the list and the editor, their loss, and the
// deletion of a formula with its components.
#include "products/cadastro/cadastro.h"
#include "products/cadastro/uprdcmpite.h"
#include "products/composto/uprdcmp.h"
#include "core/menu/umenu.h"
#include "support/outra_estacao.h"

namespace quirel::test {
namespace {

class Composto : public Cadastro {
protected:
  void SetUp() override {
    Cadastro::SetUp();
    Produto(1, 7891000000011, "FARINHA");
    Produto(2, 7891000000028, "ACUCAR");
    Produto(3, 7891000000035, "OVOS");
  }
  void Lista(const std::function<void(TFPrdCmp&)>& roteiro) {
    Abre<TFPrdCmp>(FPrdCmp, [](TFPrdCmp& f) { f.Qual = 1; }, roteiro);
  }
  // Insert in the editor's grid: the item dialog takes `cba` with share `prc`.
  void Componente(TFPrdCmpCad& e, const std::string& cba, const std::string& prc) {
    drv.OnModal("FPrdCmpIte", [=, this](TForm& f) {
      auto& d = static_cast<TFPrdCmpIte&>(f);
      Digita(d.edtCba, cba);
      Digita(d.edtPrc, prc);
      drv.Click(d.cmdOK);
    });
    drv.Focus(e.dbg);
    drv.Key(VK_INSERT);
  }
};

TEST_F(Composto, NewFormulasTakeTheirOwnNumbersAndTheLossFollowsTheComponents) {
  std::vector<int> codigos;
  Lista([&](TFPrdCmp& f) {
    for (const char* nome : {"BOLO", "PAO DOCE"}) {
      drv.OnModal("FPrdCmpCad", [&, nome](TForm& t) {
        auto& e = static_cast<TFPrdCmpCad&>(t);
        EXPECT_EQ(e.qual, 1);
        Digita(e.edtNom, nome);
        drv.Focus(e.dbg);   // leaving the name saves the formula
        EXPECT_EQ(e.qual, 2);
        EXPECT_EQ(e.edtPrd.Value(), 100);
        codigos.push_back(e.cmp);
        Componente(e, "7891000000011", "30");
        Componente(e, "7891000000028", "45,5");
        EXPECT_DOUBLE_EQ(e.edtPrd.Value(), 24.5);
        ASSERT_TRUE(e.cds.Locate("PreCod", {Variant(2)}));
        drv.Key(VK_DELETE);
        EXPECT_DOUBLE_EQ(e.edtPrd.Value(), 70);
        drv.Key(VK_ESCAPE);
      });
      drv.Key(VK_INSERT);
    }
    EXPECT_EQ(f.cds.RecordCount(), 2);
    drv.Key(VK_ESCAPE);
  });
  ASSERT_EQ(codigos.size(), 2u);
  EXPECT_NE(codigos[0], codigos[1]);
  for (int c : codigos) {
    EXPECT_EQ(Valor("select PrePrd from cdcmp000 where PreCod=" + std::to_string(c)), "70");
    EXPECT_EQ(Linhas("select PreCod from cdcmp001 where PreCmp=" + std::to_string(c)), std::vector<std::string>{"1"});
  }
}

// A formula's shares may leave a loss, never pass 100 %: the component that would take them past
// is refused where it is added, naming the formula, with the dialog open to correct the share;
// exactly 100 % is a formula without loss. Deleting the last component gives a loss of 100.
TEST_F(Composto, SharesPassingAHundredAreRefusedAndDeletingTheLastComponentGivesAHundred) {
  Exec("insert into cdcmp000 (PreCod,PreDsc,PrePrd) values (7,'MASSA',100)");
  Lista([&](TFPrdCmp&) {
    drv.OnModal("FPrdCmpCad", [&](TForm& t) {
      auto& e = static_cast<TFPrdCmpCad&>(t);
      EXPECT_EQ(e.cmp, 7);
      Componente(e, "7891000000011", "60");
      drv.OnModal("FPrdCmpIte", [&](TForm& f) {
        auto& d = static_cast<TFPrdCmpIte&>(f);
        Digita(d.edtCba, "7891000000035");
        Digita(d.edtPrc, "50");
        drv.Click(d.cmdOK);
        EXPECT_EQ(drv.LastMessage(), "As participações da composição MASSA somam 110,0000%, mais que 100% !!!");
        EXPECT_EQ(d.ModalResult(), mrNone);
        EXPECT_EQ(drv.Focused(), &d.edtPrc);
        EXPECT_EQ(Conta("cdcmp001"), 1);
        // The share refused is selected, as it shows: what is typed replaces it.
        EXPECT_EQ(d.edtPrc.SelLength(), d.edtPrc.TextLength());
        drv.Type("40");
        drv.Click(d.cmdOK);
      });
      drv.Focus(e.dbg);
      drv.Key(VK_INSERT);
      EXPECT_EQ(e.edtPrd.Value(), 0);
      EXPECT_EQ(Valor("select PrePrd from cdcmp000 where PreCod=7"), "0");
      drv.Key(VK_DELETE);
      drv.Key(VK_DELETE);
      EXPECT_EQ(e.edtPrd.Value(), 100);
      drv.Key(VK_ESCAPE);
    });
    drv.Key(VK_SPACE);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Valor("select PrePrd from cdcmp000 where PreCod=7"), "100");
  EXPECT_EQ(Conta("cdcmp001"), 0);
  EXPECT_TRUE(drv.Failures.empty());
}

TEST_F(Composto, DuplicateNamesEscapeAndDeletionWriteNothingHalfway) {
  Exec("insert into cdcmp000 (PreCod,PreDsc,PrePrd) values (7,'MASSA',20)");
  Exec("insert into cdcmp001 (PreCmp,PreCod,PrePrc) values (7,1,50),(7,2,30)");
  Lista([&](TFPrdCmp& f) {
    // Insert proposes the current row's name: leaving it unchanged is refused.
    drv.OnModal("FPrdCmpCad", [&](TForm& t) {
      auto& e = static_cast<TFPrdCmpCad&>(t);
      EXPECT_EQ(e.edtNom.Text(), "MASSA");
      drv.Focus(e.dbg);
      EXPECT_EQ(drv.LastMessage(), "Nome já utilizado !!!");
      EXPECT_EQ(drv.Focused(), &e.edtNom);
      Digita(e.edtNom, "OUTRA");
      drv.Key(VK_ESCAPE);   // leaves without saving
      EXPECT_EQ(e.cmp, 0);
    });
    drv.Key(VK_INSERT);
    EXPECT_EQ(Conta("cdcmp000"), 1);
    // The formula and its components go together or not at all.
    Falha("cdcmp000", "delete");
    drv.Answer(mrOk);
    drv.Key(VK_DELETE);
    EXPECT_EQ(drv.LastMessage(), "O produto composto não foi excluído, tente novamente !!!");
    EXPECT_EQ(Conta("cdcmp001"), 2);
    Repara("cdcmp000", "delete");
    drv.Answer(mrCancel);
    drv.Key(VK_DELETE);
    EXPECT_EQ(Conta("cdcmp000"), 1);
    drv.Answer(mrOk);
    drv.Key(VK_DELETE);
    EXPECT_TRUE(f.cds.IsEmpty());
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Conta("cdcmp000"), 0);
  EXPECT_EQ(Conta("cdcmp001"), 0);
}

// A formula worked on while another workstation changes it: every write locks the formula's row
// first, reads what is stored there and writes in the same transaction, so the stored loss is
// always what the stored components leave, a name is never taken twice, and a formula deleted
// meanwhile is said so instead of being named, emptied or deleted as if it were there.
TEST_F(Composto, AFormulaChangedOnAnotherWorkstationMeanwhileIsWrittenAsItStands) {
  OutraEstacao outra(DM->dbQUIREL.Params);
  auto arma = [&](std::vector<std::string> sqls) {
    outra.Em(Momento::AntesDaTrava, [sqls] {
      for (const std::string& s : sqls)
        if (!DM->FazGeral(s, 'E')) return std::string("falhou: ") + s;
      return std::string();
    });
  };
  const std::vector<std::string> excluiFormula = {"delete from cdcmp001 where PreCmp=7",
                                                  "delete from cdcmp000 where PreCod=7"};
  // The editor of formula 7 from the list, while `roteiro` acts on it.
  auto editor = [&](const std::function<void(TFPrdCmpCad&)>& roteiro) {
    Lista([&](TFPrdCmp& f) {
      ASSERT_TRUE(f.cds.Locate("PreCod", {Variant(7)}));
      drv.OnModal("FPrdCmpCad", [&](TForm& t) {
        auto& e = static_cast<TFPrdCmpCad&>(t);
        roteiro(e);
        if (e.ModalResult() == mrNone) drv.Key(VK_ESCAPE);
      });
      drv.Key(VK_SPACE);
      drv.Key(VK_ESCAPE);
    });
  };
  struct Caso {
    const char* nome;
    std::function<void()> faz;
    std::string disse;
    std::vector<std::string> formulas;       // code, name and loss afterwards
    std::vector<std::string> componentes;    // formula, product and share afterwards
  };
  const Caso casos[] = {
      {"componente excluído enquanto outro entra",
       [&] {
         editor([&](TFPrdCmpCad& e) {
           drv.Focus(e.dbg);
           ASSERT_TRUE(e.cds.Locate("PreCod", {Variant(2)}));
           arma({"insert into cdcmp001 (PreCmp,PreCod,PrePrc) values (7,3,15)",
                 "update cdcmp000 set PrePrd=35 where PreCod=7"});
           drv.Key(VK_DELETE);
           EXPECT_EQ(e.cds.RecordCount(), 2);
           EXPECT_DOUBLE_EQ(e.edtPrd.Value(), 55);
         });
       },
       "", {"7|MASSA|55", "8|PAO|100"}, {"7|1|30", "7|3|15"}},
      {"componente incluído enquanto outro sai",
       [&] {
         editor([&](TFPrdCmpCad& e) {
           drv.OnModal("FPrdCmpIte", [&](TForm& f) {
             auto& d = static_cast<TFPrdCmpIte&>(f);
             Digita(d.edtCba, "7891000000035");
             Digita(d.edtPrc, "15");
             arma({"delete from cdcmp001 where PreCmp=7 and PreCod=1", "update cdcmp000 set PrePrd=80 where PreCod=7"});
             drv.Click(d.cmdOK);
             // Stored with the component, in its transaction.
             EXPECT_EQ(Valor("select PrePrd from cdcmp000 where PreCod=7"), "65");
           });
           drv.Focus(e.dbg);
           drv.Key(VK_INSERT);
           EXPECT_DOUBLE_EQ(e.edtPrd.Value(), 65);
         });
       },
       "", {"7|MASSA|65", "8|PAO|100"}, {"7|2|20", "7|3|15"}},
      {"renomeada, excluída",
       [&] {
         editor([&](TFPrdCmpCad& e) {
           Digita(e.edtNom, "MASSA FINA");
           arma(excluiFormula);
           drv.Focus(e.dbg);
           EXPECT_EQ(e.ModalResult(), mrCancel);
         });
       },
       "O produto composto foi excluído em outra estação; reabra a tela.", {"8|PAO|100"}, {}},
      {"renomeada, nome tomado",
       [&] {
         editor([&](TFPrdCmpCad& e) {
           Digita(e.edtNom, "MASSA FINA");
           arma({"update cdcmp000 set PreDsc='MASSA FINA' where PreCod=8"});
           drv.Focus(e.dbg);
           EXPECT_EQ(drv.Focused(), &e.edtNom);
         });
       },
       "Nome já utilizado !!!", {"7|MASSA|50", "8|MASSA FINA|100"}, {"7|1|30", "7|2|20"}},
      {"nova, nome tomado",
       [&] {
         Lista([&](TFPrdCmp&) {
           drv.OnModal("FPrdCmpCad", [&](TForm& t) {
             auto& e = static_cast<TFPrdCmpCad&>(t);
             Digita(e.edtNom, "BOLO");
             arma({"insert into cdcmp000 (PreCod,PreDsc,PrePrd) values (9,'BOLO',100)"});
             drv.Focus(e.dbg);
             EXPECT_EQ(e.cmp, 0);
             drv.Key(VK_ESCAPE);
           });
           drv.Key(VK_INSERT);
           drv.Key(VK_ESCAPE);
         });
       },
       "Nome já utilizado !!!", {"7|MASSA|50", "8|PAO|100", "9|BOLO|100"}, {"7|1|30", "7|2|20"}},
      {"excluída, já excluída",
       [&] {
         Lista([&](TFPrdCmp& f) {
           ASSERT_TRUE(f.cds.Locate("PreCod", {Variant(7)}));
           arma(excluiFormula);
           drv.Answer(mrOk);
           drv.Key(VK_DELETE);
           EXPECT_FALSE(f.cds.Locate("PreCod", {Variant(7)}));
           drv.Key(VK_ESCAPE);
         });
       },
       "O produto composto foi excluído em outra estação; reabra a tela.", {"8|PAO|100"}, {}},
      {"excluída com o componente que entrou",
       [&] {
         Lista([&](TFPrdCmp& f) {
           ASSERT_TRUE(f.cds.Locate("PreCod", {Variant(7)}));
           arma({"insert into cdcmp001 (PreCmp,PreCod,PrePrc) values (7,3,15)"});
           drv.Answer(mrOk);
           drv.Key(VK_DELETE);
           drv.Key(VK_ESCAPE);
         });
       },
       "Confirma Exclusão de MASSA\r do cadastro de Produtos compostos ?", {"8|PAO|100"}, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("delete from cdcmp000");
    Exec("delete from cdcmp001");
    Exec("insert into cdcmp000 (PreCod,PreDsc,PrePrd) values (7,'MASSA',50),(8,'PAO',100)");
    Exec("insert into cdcmp001 (PreCmp,PreCod,PrePrc) values (7,1,30),(7,2,20)");
    drv.Dialogs.clear();
    c.faz();
    EXPECT_TRUE(outra.Agiu());
    EXPECT_EQ(outra.Resultado(), "");
    EXPECT_EQ(drv.Dialogs.empty() ? "" : drv.LastMessage(), c.disse);
    EXPECT_EQ(Linhas("select PreCod,PreDsc,PrePrd from cdcmp000 order by PreCod"), c.formulas);
    EXPECT_EQ(Linhas("select PreCmp,PreCod,PrePrc from cdcmp001 order by PreCmp,PreCod"), c.componentes);
  }
  EXPECT_TRUE(drv.Failures.empty());
}

TEST_F(Composto, TheMenuOpensTheListWithItsField) {
  LigaTela("TFPrdCmp", Tela(FPrdCmp).Campo("Qual", &TFPrdCmp::Qual));
  auto it = std::find_if(ItensMenu().begin(), ItensMenu().end(), [](const TItemMenu& e) { return e.tela == "TFPrdCmp"; });
  ASSERT_NE(it, ItensMenu().end());
  int qual = -1;
  drv.OnModal("FPrdCmp", [&](TForm& f) {
    qual = static_cast<TFPrdCmp&>(f).Qual;
    drv.Key(VK_ESCAPE);
  });
  DespachaTela(*it);
  EXPECT_EQ(qual, 1);
  EXPECT_EQ(FPrdCmp, nullptr);
  DesligaTelas();
}

}  // namespace
}  // namespace quirel::test
