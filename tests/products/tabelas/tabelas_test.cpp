// The four classification tables through their list and record screens, the tax code's own
// rules, the NCM search and the interstate window.
#include "products/cadastro/cadastro.h"
#include "products/tabelas/ubscncm.h"
#include "products/tabelas/uimpiuf.h"
#include "products/tabelas/utabelas.h"
#include "support/outra_estacao.h"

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

// A row deleted from a list while another workstation gives a product that row between the
// list's check (and its question) and the deletion: checked again under the row's lock, the
// deletion is refused with the list's own reason and the row stays.
TEST_F(Tabelas, ARowAProductTookBeforeTheYesIsNotDeleted) {
  OutraEstacao outra(DM->dbQUIREL.Params);
  Produto(1, 7891000000011, "GUARANA 2L");
  for (TTabelaTipo tipo : {TTabelaTipo::Grupo, TTabelaTipo::SubGrupo, TTabelaTipo::Marca, TTabelaTipo::Imposto}) {
    const TTabela& t = Tabela(tipo);
    SCOPED_TRACE(t.tabela);
    Exec(std::string("insert into ") + t.tabela + " (" + t.chave + "," + t.descricao + ") values (99,'SEM USO')");
    if (tipo == TTabelaTipo::SubGrupo)   // a subgroup is listed with its kind
      Exec("update cdgrp001 set GrpTip=(select TipCod from tbtip011 limit 1) where GrpCod=99");
    ListaDe(tipo, [&](TFTabMan& f) {
      ASSERT_TRUE(f.cds.Locate(t.descricao, {Variant("SEM USO")}));
      outra.Em(Momento::AntesDaTrava, [&] {
        return DM->FazGeral(std::string("update cdpre000 set ") + t.usoProduto + "=99 where PreCod=1", 'E') ? "" : "x";
      });
      drv.Answer(mrYes);
      drv.Key(VK_DELETE);
      EXPECT_TRUE(outra.Agiu());
      EXPECT_EQ(drv.LastMessage(), t.recusa);
      drv.Key(VK_ESCAPE);
    });
    EXPECT_EQ(Conta(t.tabela, std::string(t.chave) + "=99"), 1);
    Exec(std::string("update cdpre000 set ") + t.usoProduto + "=1 where PreCod=1");
  }
}

// A row renamed from its record while another workstation deletes it: the change locks the row
// and is refused, the row not made again, and the list is read again without it.
TEST_F(Tabelas, ARowDeletedOnAnotherWorkstationIsNotChangedAsIfItWereThere) {
  OutraEstacao outra(DM->dbQUIREL.Params);
  for (TTabelaTipo tipo : {TTabelaTipo::Grupo, TTabelaTipo::SubGrupo, TTabelaTipo::Marca, TTabelaTipo::Imposto}) {
    const TTabela& t = Tabela(tipo);
    SCOPED_TRACE(t.tabela);
    Exec(std::string("insert into ") + t.tabela + " (" + t.chave + "," + t.descricao + ") values (99,'SEM USO')");
    if (tipo == TTabelaTipo::SubGrupo)
      Exec("update cdgrp001 set GrpTip=(select TipCod from tbtip011 limit 1) where GrpCod=99");
    ListaDe(tipo, [&](TFTabMan& f) {
      ASSERT_TRUE(f.cds.Locate(t.descricao, {Variant("SEM USO")}));
      Ficha(t, [&](TFTabCad& r) {
        Digita(r.edtNom, "RENOMEADO");
        outra.Em(Momento::AntesDaTrava, [&] { return ExcluiSemUso(t, 99); });
        drv.Click(r.cmdOK);
        EXPECT_EQ(drv.LastMessage(), "O registro foi excluído em outra estação; reabra a tela.");
      });
      drv.Key(VK_SPACE);
      EXPECT_TRUE(outra.Agiu());
      EXPECT_EQ(outra.Resultado(), "");
      EXPECT_FALSE(f.cds.Locate(t.chave, {Variant(99)}));
      drv.Key(VK_ESCAPE);
    });
    EXPECT_EQ(Conta(t.tabela, std::string(t.chave) + "=99"), 0);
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

// The register's interstate grid writes the rows a sale to another state reads: Insert a state,
// Space changes it, Delete removes it after the question; the grid shows what was stored.
TEST_F(Tabelas, TheInterstateGridStoresChangesAndDeletesAStatesTaxes) {
  Produto(1, 7891000000011, "GUARANA 2L");
  Exec("insert into cdicm000 (IcmCod,IcmDsc,IcmImp,IcmAlq,IcmBas,IcmIss,IcmSmp) values "
       "(5,'SUBST TRIB','FF',0,100,0,'S')");
  const std::string ff = "SUBST TRIB", trib = Valor("select IcmDsc from cdicm000 where IcmCod=1");
  auto janela = [&](const std::function<void(TFImpIUF&)>& roteiro) {
    drv.OnModal("FImpIUF", [=](TForm& t) { roteiro(static_cast<TFImpIUF&>(t)); });
  };
  auto linhas = [&] { return Linhas("select PreCod,PreEst,PreImp,PreMva,PreIST,PreBst,PrePrt from cdpre00i"); };
  Registro(2, 1, [&](TFPreCad& f) {
    drv.Key(VK_F6);
    drv.Focus(f.dbgIUF);
    // a new state: nothing chosen yet, the product's own tax code and the whole base proposed
    janela([&](TFImpIUF& w) {
      EXPECT_EQ(w.edtDsc.Text(), "GUARANA 2L");
      EXPECT_EQ(w.cmbUF.ItemIndex(), -1);
      EXPECT_EQ(w.cmbImp.Text(), trib);
      EXPECT_EQ(w.edtBst.Value(), 100);
      Escolhe(w.cmbUF, "RIO DE JANEIRO");
      Escolhe(w.cmbImp, ff);
      Digita(w.edtMva, "40,5");
      Digita(w.edtAlq, "20");
      Digita(w.edtBst, "0");
      Escolhe(w.cmbPrt, "Protocolo 21/1991");
      drv.Click(w.cmdOK);
    });
    drv.Key(VK_INSERT);
    EXPECT_EQ(linhas(), std::vector<std::string>{"1|RJ|5|40,5|20|0|2"});
    ASSERT_EQ(f.cdsIUF.RecordCount(), 1);
    EXPECT_EQ(f.cdsIUF.FieldByName("IcmDsc").AsString(), ff);
    EXPECT_EQ(f.cdsIUF.FieldByName("CadNom").AsString(), "Protocolo 21/1991");
    EXPECT_EQ(drv.Focused(), &f.dbgIUF);

    // a second state, then the first one changed: its state fixed, its values shown
    janela([&](TFImpIUF& w) {
      Escolhe(w.cmbUF, "MINAS GERAIS");
      Digita(w.edtAlq, "4");
      drv.Click(w.cmdOK);
    });
    drv.Key(VK_INSERT);
    ASSERT_TRUE(f.cdsIUF.Locate("PreEst", {Variant("RJ")}));
    janela([&](TFImpIUF& w) {
      EXPECT_EQ(w.acao, 2);
      EXPECT_FALSE(w.cmbUF.Enabled());
      EXPECT_EQ(w.cmbUF.Text(), "RIO DE JANEIRO");
      EXPECT_EQ(w.cmbImp.Text(), ff);
      EXPECT_EQ(w.edtMva.Value(), 40.5);
      EXPECT_EQ(w.cmbPrt.Text(), "Protocolo 21/1991");
      Digita(w.edtAlq, "18");
      Escolhe(w.cmbPrt, "NENHUM");
      drv.Click(w.cmdOK);
    });
    drv.Key(VK_SPACE);
    EXPECT_EQ(linhas(), (std::vector<std::string>{"1|MG|1|0|4|100|0", "1|RJ|5|40,5|18|0|0"}));
    EXPECT_EQ(f.cdsIUF.FieldByName("PreEst").AsString(), "RJ");   // the row worked on stays selected

    // the same state again is refused; Esc leaves the window without writing
    janela([&](TFImpIUF& w) {
      Escolhe(w.cmbUF, "RIO DE JANEIRO");
      drv.Click(w.cmdOK);
      EXPECT_EQ(drv.LastMessage(), "Este produto já tem a tributação de RJ: altere-a na lista !!!");
      EXPECT_EQ(drv.Focused(), &w.cmbUF);
      Digita(w.edtAlq, "7");
      drv.Key(VK_ESCAPE);
    });
    drv.Key(VK_INSERT);
    EXPECT_EQ(linhas().size(), 2u);

    // deleting asks first
    ASSERT_TRUE(f.cdsIUF.Locate("PreEst", {Variant("MG")}));
    drv.Answer(mrNo);
    drv.Key(VK_DELETE);
    EXPECT_EQ(drv.LastMessage(), "Confirma Exclusão da tributação de MG ?");
    EXPECT_EQ(linhas().size(), 2u);
    drv.Answer(mrYes);
    drv.Key(VK_DELETE);
    EXPECT_EQ(linhas(), std::vector<std::string>{"1|RJ|5|40,5|18|0|0"});
    EXPECT_EQ(f.cdsIUF.RecordCount(), 1);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_TRUE(drv.Failures.empty());
}

// Values that cannot be right are refused naming the field, the field takes the focus and
// nothing is written; what the lists do not offer (a state or an agreement nobody registered,
// a tax code deleted meanwhile) is refused when the row is written. An agreement is taken only
// for a state it binds.
TEST_F(Tabelas, TheInterstateWindowRefusesWhatCannotBeRight) {
  Produto(1, 7891000000011, "GUARANA 2L");
  Exec("update cdfil000 set FilMunIBG='3550308' where FilCod=1");   // the branch is in São Paulo
  Reconecta();
  struct Caso {
    const char* nome;
    const char* estado;   // "" none chosen
    std::function<TWinControl&(TFImpIUF&)> campo;
    const char* texto;
    const char* mensagem;
    const char* convenio = nullptr;
  } casos[] = {
      {"sem estado", "", [](TFImpIUF& w) -> TWinControl& { return w.cmbUF; }, nullptr,
       "Informe o Estado de destino !!!"},
      {"convênio de outros Estados", "BAHIA", [](TFImpIUF& w) -> TWinControl& { return w.cmbPrt; }, nullptr,
       "Protocolo 28/2009 não abrange o Estado BA (Estados do acordo: SP, MG) !!!", "Protocolo 28/2009"},
      {"alíquota acima de 100", "BAHIA", [](TFImpIUF& w) -> TWinControl& { return w.edtAlq; }, "100,01",
       "Alíquota deve estar entre 0 e 100 !!!"},
      {"base acima de 100", "BAHIA", [](TFImpIUF& w) -> TWinControl& { return w.edtBst; }, "150",
       "Base Calc deve estar entre 0 e 100 !!!"},
      {"MVA de mil", "BAHIA", [](TFImpIUF& w) -> TWinControl& { return w.edtMva; }, "1000",
       "MVA Ajst deve estar entre 0 e 999,999 !!!"},
  };
  Registro(2, 1, [&](TFPreCad& f) {
    drv.Key(VK_F6);
    drv.Focus(f.dbgIUF);
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      drv.OnModal("FImpIUF", [&](TForm& t) {
        auto& w = static_cast<TFImpIUF&>(t);
        if (*c.estado) Escolhe(w.cmbUF, c.estado);
        if (c.texto) Digita(c.campo(w), c.texto);
        if (c.convenio) Escolhe(w.cmbPrt, c.convenio);
        drv.Click(w.cmdOK);
        EXPECT_EQ(drv.LastMessage(), c.mensagem);
        EXPECT_EQ(drv.Focused(), &c.campo(w));
        EXPECT_EQ(w.ModalResult(), mrNone);
        drv.Key(VK_ESCAPE);
      });
      drv.Key(VK_INSERT);
      EXPECT_EQ(Conta("cdpre00i"), 0);
    }
    drv.Key(VK_ESCAPE);
  });
  // written by other means than the lists
  TCampoIUF campo = TCampoIUF::Nenhum;
  struct Direto {
    TLinhaIUF l;
    const char* mensagem;
    TCampoIUF campo;
  } diretos[] = {
      {{1, "XX", 1, 0, 12, 0, 0}, "Estado desconhecido: XX !!!", TCampoIUF::Estado},
      {{1, "BA", 99, 0, 12, 0, 0}, "ICMS IntraEst desconhecido: código 99 !!!", TCampoIUF::Imposto},
      {{1, "BA", 1, 0, 12, 0, 77}, "Convênio/Protocolo desconhecido: código 77 !!!", TCampoIUF::Convenio},
      {{1, "BA", 1, -1, 12, 0, 0}, "MVA Ajst deve estar entre 0 e 999,999 !!!", TCampoIUF::Mva},
      {{1, "RJ", 1, 0, 12, 100, 1}, "Protocolo 28/2009 não abrange o Estado RJ (Estados do acordo: SP, MG) !!!",
       TCampoIUF::Convenio},
  };
  for (const Direto& d : diretos) {
    EXPECT_EQ(GravaIUF(d.l, true, &campo), d.mensagem);
    EXPECT_EQ(campo, d.campo) << d.mensagem;
  }
  EXPECT_EQ(Conta("cdpre00i"), 0);
  EXPECT_EQ(GravaIUF({1, "BA", 1, 0, 12, 0, 2}, true), "");   // Protocolo 21/1991 binds Bahia
  EXPECT_EQ(Conta("cdpre00i"), 1);
  EXPECT_TRUE(drv.Failures.empty());
}

// The rows are the shop's, not the workstation's: at a computer of a São Paulo branch the clerk
// types the row of São Paulo (what a branch there sells inside the state with, and the other
// branches into it) as any other state's, through the window and by GravaIUF alike.
TEST_F(Tabelas, TheInterstateWindowTakesTheStateOfTheClerksBranch) {
  Produto(1, 7891000000011, "GUARANA 2L");
  Exec("update cdfil000 set FilMunIBG='3550308' where FilCod=1");   // the branch is in São Paulo
  Reconecta();
  Registro(2, 1, [&](TFPreCad& f) {
    drv.Key(VK_F6);
    drv.Focus(f.dbgIUF);
    drv.OnModal("FImpIUF", [&](TForm& t) {
      auto& w = static_cast<TFImpIUF&>(t);
      Escolhe(w.cmbUF, "SAO PAULO");
      Digita(w.edtAlq, "18");
      drv.Click(w.cmdOK);
      EXPECT_EQ(w.ModalResult(), mrOk) << drv.LastMessage();
    });
    drv.Key(VK_INSERT);
    EXPECT_EQ(f.cdsIUF.RecordCount(), 1);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Linhas("select PreCod,PreEst,PreIST from cdpre00i"), std::vector<std::string>{"1|SP|18"});
  EXPECT_EQ(GravaIUF({1, "SP", 1, 0, 20, 100, 0}, false), "");
  EXPECT_EQ(Valor("select PreIST from cdpre00i where PreCod=1 and PreEst='SP'"), "20");
  EXPECT_TRUE(drv.Failures.empty());
}

}  // namespace
}  // namespace quirel::test
