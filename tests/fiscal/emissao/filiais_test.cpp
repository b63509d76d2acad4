// A note of another branch than the one the operator works in: what goes into its items and its
// document is the note's branch's own (its regime, whether it is an industry, its state, city,
// registration), never the current branch's, and a branch outside São Paulo issues under its own
// state.
#include <string>

#include "fiscal/emissao/comuns.h"
#include "fiscal/emissao/umannfe.h"
#include "fiscal/emissao/nota_teste.h"
#include "support/sample_shop.h"
#include "support/screen_test.h"

namespace quirel::test {
namespace {

class NotaDeOutraFilial : public TelaNfe {
protected:
  void SetUp() override {
    TelaNfe::SetUp();
    // Note 1 belongs to branch 2: a sale to a company of its own state, without items.
    Exec("delete from cdnot00d where NotOrd=1");
    Exec("update cdnot000 set NotFil=2,NotNat=2,NotTipPes=2,"
         "NotCnt='S',NotCfn='N',NotIns='110042490114' where NotOrd=1");
    // Product 2 is of the shop's own production.
    Exec("update cdpre000 set PreTipIte='04' where PreCod=2");
  }
  static std::string Codigo(int cod) { return std::to_string(SampleShop::ProductAt(cod, 1).cba); }

  // The issue screen with note 1 selected, the list showing every branch.
  template <typename F>
  void NaNota(F&& f) {
    Abre<TFManNfe>(FManNfe, nullptr, [&](TFManNfe& t) {
      t.cmbFilNfe.SetItemIndex(0);
      t.FiltraLista(nullptr);
      ASSERT_TRUE(t.cdsNot.Locate("NotOrd", {Variant(1)}));
      t.cdsNotAfterScroll();
      ASSERT_EQ(t.cdsNot.FieldByName("NotFil").AsInteger(), 2);
      f(t);
      t.SetModalResult(mrCancel);
    });
  }

  // Product `cod` typed in the item dialog of note 1 (2 at its price); the item written as
  // "CFOP|situation|rate".
  std::string Item(int cod) {
    Exec("delete from cdnot00d where NotOrd=1");
    NaNota([&](TFManNfe& t) {
      drv.Click(t.cmdPrd);
      ASSERT_EQ(t.pgNfe.ActivePage(), &t.tsIte);
      DigitaItem(t, Codigo(cod), cod);
    });
    return Valor("select concat(ifnull(NotCFOP,''),'|',ifnull(NotICst,''),'|',format(NotIAlq,2)) from cdnot00d "
                 "where NotOrd=1");
  }
};

// The item dialog takes the regime and the industry of the note's branch: a Simples Nacional
// branch's note typed where a branch of the normal regime is current carries the credit rate of
// its own branch, not the product's internal rate; a normal-regime branch's note typed where a
// Simples branch is current carries the product's rate, not the note's credit rate; an industry's
// own product goes under the production natures of the branch that makes it.
TEST_F(NotaDeOutraFilial, TheItemTakesTheRegimeAndTheIndustryOfTheNotesBranch) {
  struct Caso {
    const char* nome;
    const char *crtAtual, *indAtual;   // the branch the operator works in (1)
    const char *crtNota, *indNota;     // the note's branch (2)
    const char* alqNota;               // the note's (and its branch's) credit rate
    int cod;
    const char* item;
  } casos[] = {
      {"nota de filial do Simples", "3", "N", "1", "N", "3.10", 1, "5102|101|3.10"},
      {"nota de filial do regime normal", "1", "N", "3", "N", "0", 1, "5102|0|18.00"},
      {"produção própria de filial industrial", "3", "N", "3", "S", "18", 2, "5101|0|18.00"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec(std::string("update cdfil000 set FilCrt='") + c.crtAtual + "',FilInd='" + c.indAtual + "' where FilCod=1");
    Exec(std::string("update cdfil000 set FilCrt='") + c.crtNota + "',FilInd='" + c.indNota + "',FilAlqICM=" +
         c.alqNota + " where FilCod=2");
    Exec(std::string("update cdnot000 set NotAlqICM=") + c.alqNota + " where NotOrd=1");
    Reconecta();
    EXPECT_EQ(Item(c.cod), c.item);
  }
}

// The header of an industry's note, changed where a branch that is no industry is current,
// lists the natures of the note's branch: the note's own nature (one only an industry may take)
// stays chosen and is saved as it was, instead of the first nature of the list taking its place.
TEST_F(NotaDeOutraFilial, TheHeaderKeepsTheNatureOfAnIndustrysNote) {
  Exec("update cdfil000 set FilInd='N' where FilCod=1");
  Exec("update cdfil000 set FilInd='S' where FilCod=2");
  Exec("update tbtip013 set TipCFn='N' where TipCod=2");
  Reconecta();
  NaNota([&](TFManNfe& t) {
    drv.Focus(t.dbgNfe);
    drv.Key(VK_SPACE);
    ASSERT_EQ(t.oque, "ALT");
    EXPECT_EQ(t.cmbNat.Text(), "VENDA DE MERCADORIA A CONTRIBUINTE");
    drv.Click(t.cmdCapOK);
    EXPECT_NE(t.oque, "ALT") << drv.LastMessage();
  });
  EXPECT_EQ(Valor("select concat(NotFil,'|',NotNat) from cdnot000 where NotOrd=1"), "2|2");
}

// A new note starts with its recipient in the state of the branch that issues it: the current
// branch's, or the branch the list shows.
TEST_F(NotaDeOutraFilial, ANewNoteStartsInTheStateOfItsBranch) {
  const std::string sp = "3550308", rio = "3304557", salvador = "2927408";
  struct Caso {
    std::string filial1, filial2;
    int lista;   // the branch the list shows (0: every branch)
    const char* uf;
  } casos[] = {{sp, rio, 0, "SP"}, {rio, sp, 0, "RJ"}, {salvador, sp, 0, "BA"}, {sp, rio, 2, "RJ"}, {sp, salvador, 2, "BA"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.uf) + " " + std::to_string(c.lista));
    Exec("update cdfil000 set FilMunIBG='" + c.filial1 + "' where FilCod=1");
    Exec("update cdfil000 set FilMunIBG='" + c.filial2 + "' where FilCod=2");
    Reconecta();
    Abre<TFManNfe>(FManNfe, nullptr, [&](TFManNfe& t) {
      for (int i = 0; i < t.cmbFilNfe.Items.Count(); ++i)
        if (ChaveInt(t.cmbFilNfe, i) == c.lista) t.cmbFilNfe.SetItemIndex(i);
      t.FiltraLista(nullptr);
      drv.Focus(t.dbgNfe);
      drv.Key(VK_INSERT);
      ASSERT_EQ(t.oque, "INC");
      EXPECT_EQ(t.cmbCliEst.Text(), c.uf);
      EXPECT_GT(t.cmbCliCid.Items.Count(), 0);
      t.SetModalResult(mrCancel);
    });
  }
}

// Branch 2's note, built where branch 1 (in São Paulo) is current, is issued under branch 2's
// state wherever it is: its key and cUF, the city where the tax falls due, the issuer's address,
// registration and regime are branch 2's.
TEST_F(NotaDeOutraFilial, TheDocumentCarriesTheStateAndTheDataOfTheNotesBranch) {
  Exec(CertificadoDaFilial(size.seed, 2));
  struct Caso {
    const char *uf, *cUF, *cMun, *ie, *crt;
  } casos[] = {
      {"SP", "35", "3550308", "110042490114", "3"},
      {"RJ", "33", "3304557", "81234567", "1"},
      {"BA", "29", "2927408", "12345663", "3"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.uf);
    Exec(std::string("update cdfil000 set FilMunIBG='") + c.cMun + "',FilIns='" + c.ie + "',FilCrt='" + c.crt +
         "',FilAlqICM=3.1 where FilCod=2");
    Exec(std::string("update cdnot000 set NotMunIBGE='") + c.cMun + "',NotAlqICM=3.1 where NotOrd=1");
    Reconecta();
    ASSERT_NE(Item(1), "");
    std::string xml;
    NaNota([&](TFManNfe& t) { xml = NotaAssinada(t, 2); });
    ConfereDocumento(xml, drv.LastMessage());
    EXPECT_EQ(Entre(xml, "cUF"), c.cUF);
    EXPECT_EQ(xml.substr(xml.find("Id=\"NFe") + 7, 2), c.cUF);
    EXPECT_EQ(Entre(xml, "cMunFG"), c.cMun);
    const std::string emit = Entre(xml, "emit");
    EXPECT_EQ(Entre(emit, "CNPJ"), SampleShop::BranchCnpj(2, size.seed));
    EXPECT_EQ(Entre(emit, "UF"), c.uf);
    EXPECT_EQ(Entre(emit, "cMun"), c.cMun);
    EXPECT_EQ(Entre(emit, "IE"), c.ie);
    EXPECT_EQ(Entre(emit, "CRT"), c.crt);
    EXPECT_EQ(Entre(xml, "idDest"), "1");
  }
}

// Each branch sells inside its own state at that state's internal rate: branch 2 in Rio de
// Janeiro takes the rate and the tax code of the product's row for RJ (the rate the substitution
// uses), never the rate of the product's one tax code made for São Paulo; without a row for its
// state (none, or only São Paulo's) it keeps the product's own tax code and rate, as before.
TEST_F(NotaDeOutraFilial, ABranchSellsInsideItsStateAtTheRateOfTheProductsRowForThatState) {
  const std::string rio = "3304557";
  Exec("update cdfil000 set FilMunIBG='" + rio + "',FilCrt='3',FilInd='N' where FilCod=2");
  Exec("update cdnot000 set NotMunIBGE='" + rio + "',NotAlqICM=0 where NotOrd=1");
  Exec("insert into cdicm000 (IcmCod,IcmDsc,IcmImp,IcmAlq,IcmBas,IcmIss,IcmSmp) values (6,'ISENTO RJ','II',0,100,0,'S')");
  struct Caso {
    const char* nome;
    const char* linhas;   // the product's rows: (PreCod,PreEst,PreImp,PreIST,PreBst), "" none
    const char* item;     // CFOP|situation|rate
  } casos[] = {
      {"sem linha", "", "5102|0|18.00"},
      {"só a linha de SP", "(1,'SP',1,12,100)", "5102|0|18.00"},
      {"linha do RJ", "(1,'RJ',1,20,100),(1,'SP',1,12,100)", "5102|0|20.00"},
      {"linha do RJ, isento", "(1,'RJ',6,0,100)", "5102|40|0.00"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("delete from cdpre00i");
    if (*c.linhas) Exec(std::string("insert into cdpre00i (PreCod,PreEst,PreImp,PreIST,PreBst) values ") + c.linhas);
    Reconecta();
    EXPECT_EQ(Item(1), c.item);
  }
}

// The homologation banner speaks of the branch the list shows, not of the one the clerk works
// in: a branch in homologation listed from one in production shows it, a branch in production
// listed from one in homologation hides it; with every branch listed, the selected note's branch.
TEST_F(NotaDeOutraFilial, TheHomologationBannerFollowsTheListedBranch) {
  struct Caso {
    const char *amb1, *amb2;   // FilAmb of branches 1 (current) and 2
    int lista;                 // the branch the list shows (0: every branch, note 1 of branch 2 selected)
    bool banner;
  } casos[] = {{"1", "2", 1, false}, {"1", "2", 2, true}, {"1", "2", 0, true},
               {"2", "1", 1, true},  {"2", "1", 2, false}, {"2", "1", 0, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.amb1) + c.amb2 + " " + std::to_string(c.lista));
    Exec(std::string("update cdfil000 set FilAmb='") + c.amb1 + "' where FilCod=1");
    Exec(std::string("update cdfil000 set FilAmb='") + c.amb2 + "' where FilCod=2");
    Reconecta();
    Abre<TFManNfe>(FManNfe, nullptr, [&](TFManNfe& t) {
      for (int i = 0; i < t.cmbFilNfe.Items.Count(); ++i)
        if (ChaveInt(t.cmbFilNfe, i) == c.lista) t.cmbFilNfe.SelectByUser(i);
      if (c.lista == 0) {
        ASSERT_TRUE(t.cdsNot.Locate("NotOrd", {Variant(1)}));
        t.cdsNotAfterScroll();
      }
      for (TLabel* l : {&t.labHom1, &t.labHom2, &t.labHom3}) EXPECT_EQ(l->Visible(), c.banner);
      t.SetModalResult(mrCancel);
    });
  }
}

// A new note of branch 2 made while the list shows branch 1 becomes the listed and selected
// note: the list shows branch 2, and "Itens" opens the new note, never branch 1's authorised one
// that was selected before. The header follows the branch chosen for it: its recipient starts in
// branch 2's state (Rio de Janeiro).
TEST_F(NotaDeOutraFilial, ANewNoteOfAnotherBranchBecomesTheListedAndSelectedNote) {
  Exec("insert into cdnot000 (NotFil,NotOrd,NotSta,NotNum,NotSer,NotMod,NotRaz,NotAmb) values "
       "(1,50,'A',1,1,55,'CLIENTE AUTORIZADO',2)");
  Exec("update cdfil000 set FilMunIBG='3304557' where FilCod=2");
  Reconecta();
  Abre<TFManNfe>(FManNfe, nullptr, [&](TFManNfe& t) {
    ASSERT_EQ(ChaveInt(t.cmbFilNfe, t.cmbFilNfe.ItemIndex()), 1);
    ASSERT_EQ(t.cdsNot.FieldByName("NotOrd").AsInteger(), 50);
    drv.Click(t.cmdNova);
    ASSERT_EQ(t.oque, "INC");
    EXPECT_EQ(t.cmbCliEst.Text(), "SP");
    for (int i = 0; i < t.cmbFil.Items.Count(); ++i)
      if (ChaveInt(t.cmbFil, i) == 2) t.cmbFil.SelectByUser(i);
    ASSERT_EQ(t.FilialCapa(), 2);
    EXPECT_EQ(t.cmbCliEst.Text(), "RJ");
    drv.Click(t.cmdCapOK);
    const int nova = std::stoi(Valor("select max(NotOrd) from cdnot000"));
    ASSERT_GT(nova, 50) << drv.LastMessage();
    EXPECT_EQ(Valor("select NotFil from cdnot000 where NotOrd=" + std::to_string(nova)), "2");
    EXPECT_EQ(ChaveInt(t.cmbFilNfe, t.cmbFilNfe.ItemIndex()), 2);
    EXPECT_EQ(t.cdsNot.FieldByName("NotOrd").AsInteger(), nova);
    EXPECT_TRUE(t.cmdGerNFe.Enabled());
    drv.Click(t.cmdPrd);
    ASSERT_EQ(t.pgNfe.ActivePage(), &t.tsIte);
    EXPECT_EQ(t.cdsCap.FieldByName("NotOrd").AsInteger(), nova);
    EXPECT_EQ(t.cdsCap.FieldByName("NotFil").AsInteger(), 2);
    t.SetModalResult(mrCancel);
  });
}

}  // namespace
}  // namespace quirel::test
