// The four classification tables through their list and record screens, the tax code's own
// rules, the NCM search and the interstate window.
#include "products/cadastro/cadastro.h"
#include "products/tabelas/ubscncm.h"
#include "products/tabelas/utabelas.h"

namespace quirel::test {
namespace {

class Tabelas : public Cadastro {
protected:
  template <class T>
  void Lista(T*& global, const std::function<void(T&)>& roteiro) {
    Abre<T>(global, {}, roteiro);
  }
  void Ficha(const TTabela& t, const std::function<void(TFTabCad&)>& roteiro) {
    drv.OnModal(t.cadNome, [=](TForm& f) { roteiro(static_cast<TFTabCad&>(f)); });
  }
  // Runs `roteiro` on the list screen of table `t`.
  void ListaDe(TTabelaTipo t, const std::function<void(TFTabMan&)>& roteiro) {
    auto como = [&](auto& f) { roteiro(f); };
    switch (t) {
      case TTabelaTipo::Grupo: return Lista<TFGrpMan>(FGrpMan, como);
      case TTabelaTipo::SubGrupo: return Lista<TFSbgMan>(FSbgMan, como);
      case TTabelaTipo::Marca: return Lista<TFMarMan>(FMarMan, como);
      case TTabelaTipo::Imposto: return Lista<TFImpMan>(FImpMan, como);
    }
  }
  std::vector<std::string> Descricoes(TFTabMan& f) {
    std::vector<std::string> r;
    for (f.cds.First(); !f.cds.Eof(); f.cds.Next()) r.push_back(Trim(f.cds.FieldByName(f.tab.descricao).AsString()));
    return r;
  }
};

TEST_F(Tabelas, EachTableCreatesRenamesAndDeletesOnlyWhatNoProductUses) {
  for (TTabelaTipo tipo : {TTabelaTipo::Grupo, TTabelaTipo::SubGrupo, TTabelaTipo::Marca, TTabelaTipo::Imposto}) {
    const TTabela& t = Tabela(tipo);
    int inicial = Conta(t.tabela);
    std::string novo = tipo == TTabelaTipo::Imposto ? "ISENTO" : "BEBIDAS";
    ListaDe(tipo, [&](TFTabMan& f) {
      EXPECT_EQ(drv.Focused(), &f.dbg) << t.tabela;
      Ficha(t, [&](TFTabCad& r) {
        EXPECT_EQ(r.acao, 1);
        Digita(r.edtNom, novo);
        if (tipo == TTabelaTipo::SubGrupo) Digita(r.edtTip, Valor("select TipCod from tbtip011 limit 1"));
        drv.Click(r.cmdOK);
      });
      drv.Key(VK_INSERT);
      auto d = Descricoes(f);
      ASSERT_NE(std::find(d.begin(), d.end(), novo), d.end()) << t.tabela;   // listed at once
      ASSERT_TRUE(f.cds.Locate(t.descricao, {Variant(novo)}));
      Ficha(t, [&](TFTabCad& r) {
        EXPECT_EQ(r.acao, 2);
        EXPECT_EQ(r.edtNom.Text(), novo);
        Digita(r.edtNom, novo + "X");
        drv.Click(r.cmdOK);
      });
      drv.Key(VK_SPACE);
      // The start set's row is used by a product: refused without a question.
      Produto(1, 7891000000011, "GUARANA 2L");
      f.cds.First();
      while (Trim(f.cds.FieldByName(t.descricao).AsString()) == novo + "X") f.cds.Next();
      Exec(std::string("update cdpre000 set ") + t.usoProduto + "=" + std::to_string(f.cds.FieldByName(t.chave).AsInteger()));
      size_t antes = drv.Dialogs.size();
      drv.Key(VK_DELETE);
      EXPECT_EQ(drv.Dialogs.size(), antes + 1) << t.tabela;
      EXPECT_EQ(drv.LastMessage(), t.recusa);
      ASSERT_TRUE(f.cds.Locate(t.descricao, {Variant(novo + "X")}));
      drv.Answer(mrYes);
      drv.Key(VK_DELETE);
      EXPECT_EQ(drv.LastMessage(), t.confirmacao);
      drv.Key(VK_ESCAPE);
    });
    Exec("delete from cdpre000");
    Exec("delete from cdpre00e");
    EXPECT_EQ(Conta(t.tabela), inicial) << t.tabela;
  }
  EXPECT_TRUE(drv.Failures.empty());
}

TEST_F(Tabelas, RecordScreensKeepTheirRules) {
  // Empty description, then Esc: nothing written and the list not refreshed.
  Lista<TFMarMan>(FMarMan, [&](TFMarMan&) {
    Ficha(Tabela(TTabelaTipo::Marca), [&](TFTabCad& r) {
      drv.Click(r.cmdOK);
      EXPECT_EQ(r.ModalResult(), mrNone);
      EXPECT_EQ(drv.Focused(), &r.edtNom);
      Digita(r.edtNom, "NESTLE");
      drv.Key(VK_ESCAPE);
    });
    drv.Key(VK_INSERT);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Conta("cdmar000", "MarDsc='NESTLE'"), 0);
  // A subgroup type that does not exist.
  Lista<TFSbgMan>(FSbgMan, [&](TFSbgMan&) {
    Ficha(Tabela(TTabelaTipo::SubGrupo), [&](TFTabCad& r) {
      Digita(r.edtNom, "FRIOS");
      Digita(r.edtTip, "Z");
      drv.Click(r.cmdOK);
      EXPECT_EQ(drv.LastMessage(), "Tipo de Subgrupo não encontrado !!!");
      EXPECT_EQ(drv.Focused(), &r.edtTip);
      drv.Key(VK_ESCAPE);
    });
    drv.Key(VK_INSERT);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Conta("cdgrp001", "GrpDsc='FRIOS'"), 0);
  // A tax code: the proposal, and the Simples box that only a true reduction frees.
  Lista<TFImpMan>(FImpMan, [&](TFImpMan&) {
    Ficha(Tabela(TTabelaTipo::Imposto), [&](TFTabCad& r) {
      EXPECT_EQ(r.edtBas.Value(), 100);
      EXPECT_EQ(r.edtAlq.Value(), 18);
      EXPECT_EQ(r.edtECF.Text(), "18");
      EXPECT_TRUE(r.ckbSmp.Checked());
      struct Caso {
        const char* base;
        bool livre;
      };
      for (Caso c : {Caso{"0", false}, Caso{"61,11", true}, Caso{"100", false}}) {
        Digita(r.edtBas, c.base);
        r.ckbSmp.SetChecked(false);
        drv.Focus(r.edtAlq);
        EXPECT_EQ(r.ckbSmp.Enabled(), c.livre) << c.base;
        EXPECT_EQ(r.ckbSmp.Checked(), !c.livre) << c.base;
      }
      Digita(r.edtNom, "RED 61");
      Digita(r.edtBas, "61,11");
      Digita(r.edtAlq, "12");
      EXPECT_TRUE(r.ckbSmp.Enabled());
      drv.Click(r.ckbSmp);   // this reduction does not serve the Simples
      drv.Click(r.cmdOK);
    });
    drv.Key(VK_INSERT);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Linhas("select IcmDsc,IcmBas,IcmAlq,IcmSmp,IcmImp from cdicm000 where IcmDsc='RED 61'"),
            std::vector<std::string>{"RED 61|61,11|12|N|18"});
  EXPECT_TRUE(drv.Failures.empty());
}

TEST_F(Tabelas, TheNcmSearchFindsWithinAChapterAndHandsTheCodeBack) {
  Exec("replace into tbtip901 (TipCod,TipDsc) values ('22','BEBIDAS, LIQUIDOS ALCOOLICOS E VINAGRES'),"
       "('21','PREPARACOES ALIMENTICIAS DIVERSAS')");
  Exec("replace into tbtip900 (TipCod,TipDsc) values ('22021000','AGUAS MINERAIS COM ACUCAR'),"
       "('22011000','AGUAS MINERAIS E GASEIFICADAS'),('22030000','CERVEJAS DE MALTE'),('21069010','AGUAS 100% AROMA')");
  Abre<TFBscNCM>(
      FBscNCM, [](TFBscNCM& f) { f.edtSec.SetValue(22); },
      [&](TFBscNCM& f) {
        EXPECT_EQ(Trim(f.memDsc.Text()), "BEBIDAS, LIQUIDOS ALCOOLICOS E VINAGRES");
        drv.Key(VK_UP);
        EXPECT_EQ(Trim(f.memDsc.Text()), "PREPARACOES ALIMENTICIAS DIVERSAS");
        drv.Key(VK_DOWN);
        drv.Focus(f.edtBsc);
        drv.Type("AG");
        EXPECT_FALSE(f.cds.Active());   // two letters: the previous list stays
        drv.Type("U");
        EXPECT_EQ(f.cds.RecordCount(), 2);   // the chapter's, not 21's
        drv.Focus(f.edtBsc);
        f.edtBsc.SetText("GASEI");
        drv.Key(VK_RETURN);
        EXPECT_EQ(drv.Focused(), &f.dbg);
        EXPECT_EQ(f.cds.RecordCount(), 1);
        drv.Key(VK_RETURN);
      },
      [&](TFBscNCM& f) {
        EXPECT_EQ(f.NCM, "22011000");
        EXPECT_EQ(f.ex, "");
      });
  // Up at 1 and Down at 99 stay; Esc returns nothing.
  Abre<TFBscNCM>(
      FBscNCM, [](TFBscNCM& f) { f.edtSec.SetValue(1); },
      [&](TFBscNCM& f) {
        drv.Key(VK_UP);
        EXPECT_EQ(f.edtSec.Value(), 1);
        f.edtSec.SetValue(99);
        drv.Key(VK_DOWN);
        EXPECT_EQ(f.edtSec.Value(), 99);
        drv.Key(VK_ESCAPE);
      },
      [&](TFBscNCM& f) { EXPECT_EQ(f.NCM, ""); });
}

TEST_F(Tabelas, TheRegisterOffersTheNcmSearchAndTheInterstateWindow) {
  Produto(1, 7891000000011, "GUARANA 2L");
  Exec("update cdpre000 set PreNcm='22021000' where PreCod=1");
  Exec("replace into tbtip900 (TipCod,TipDsc) values ('22021000','AGUAS COM ACUCAR'),('22029900','OUTRAS BEBIDAS')");
  Registro(2, 1, [&](TFPreCad& f) {
    drv.OnModal("FBscNCM", [&](TForm& t) {
      auto& b = static_cast<TFBscNCM&>(t);
      EXPECT_EQ(b.edtSec.Value(), 22);
      drv.Focus(b.edtBsc);
      drv.Type("OUTRAS");
      drv.Key(VK_RETURN);
      drv.Key(VK_RETURN);
    });
    drv.Focus(f.edtNcm);
    drv.Key(VK_F1);
    EXPECT_EQ(f.edtNcm.Text(), "22029900");
    EXPECT_EQ(f.edtNcmEx.Text(), "");
    drv.Key(VK_F6);
    drv.OnModal("FImpIUF", [&](TForm& t) {
      auto& w = static_cast<TFImpIUF&>(t);
      EXPECT_EQ(w.edtDsc.Text(), "GUARANA 2L");
      EXPECT_GT(w.cmbUF.Items.Count(), 0);
      drv.Key(VK_ESCAPE);
    });
    drv.Focus(f.dbgIUF);
    drv.Key(VK_INSERT);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_TRUE(drv.Failures.empty());
}

}  // namespace
}  // namespace quirel::test
