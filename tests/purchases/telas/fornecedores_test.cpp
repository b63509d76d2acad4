// The supplier register and the goods held for exchange with a supplier: the CPF/CNPJ field and
// its checks, a new supplier's defaults, the save as one unit, and the exchange row with its
// stock movement, an alteration moving only the difference.
#include <gtest/gtest.h>

#include "core/dm/udm.h"
#include "core/pessoa/upessoabsc.h"
#include "products/busca/upreman.h"
#include "purchases/fornecedores/fornecedores.h"
#include "purchases/fornecedores/uesttrcind.h"
#include "purchases/fornecedores/uforman.h"
#include "purchases/support/tela_compras.h"
#include "support/outra_estacao.h"

using quirel::test::TelaCompras;

namespace {

class Fornecedores : public TelaCompras {
protected:
  void SetUp() override {
    TelaCompras::SetUp();
    // Two suppliers registered through the person rows only: cdfor000.ForCGC stays empty.
    Exec("insert into cdpes000 (PesCod,PesNom,PesFan,PesCPFJ,PesTip,PesCnt) values "
         "(1,'ATACADO BOM PRECO LTDA','BOM PRECO','11222333000181',1,'S'),"
         "(2,'DISTRIBUIDORA CENTRAL LTDA','CENTRAL','',1,'S')");
    Exec("insert into cdfor000 (ForCod,ForCad,ForAtv) values (1,1,'S'),(2,2,'S')");
    Produto(10, "7891000100103");
  }

  // Shows the supplier register while `roteiro` acts on it.
  void Tela(const std::function<void(TfForMan&)>& roteiro) {
    Abre<TfForMan>(fForMan, {}, [&](TfForMan& f) {
      roteiro(f);
      if (f.ModalResult() == mrNone) f.SetModalResult(mrCancel);
    });
  }

  // The messages shown since `desde` dialogs were counted.
  std::vector<std::string> Mensagens(size_t desde) {
    std::vector<std::string> r;
    for (size_t i = desde; i < drv.Dialogs.size(); ++i) r.push_back(drv.Dialogs[i].request.text);
    return r;
  }
};

TEST_F(Fornecedores, TheNumberTakesTheCnpjMaskFromItsTwelfthDigitAndIsCheckedOnLeaving) {
  struct Caso {
    const char* digitos;
    const char* visto;
    std::vector<std::string> mensagens;
  } casos[] = {
      {"52998224725", "529.982.247-25 ", {}},
      {"52998224724", "529.982.247-24 ", {"CPF Inválido"}},
      // the eleven digits of a good CPF and a twelfth are no number at all
      {"529982247251", "52.998.224/7251-  ", {"CPF Inválido"}},
      {"11444777000161", "11.444.777/0001-61", {}},
      {"11444777000162", "11.444.777/0001-62", {"CGC Inválido"}},
      {"1144477700016", "11.444.777/0001-6 ", {"CGC Inválido"}},
  };
  Tela([&](TfForMan& f) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.digitos);
      drv.Key(VK_INSERT);
      ASSERT_EQ(f.oque, 1);
      ASSERT_EQ(drv.Focused(), &f.edtCpf);
      drv.Type(c.digitos);
      EXPECT_EQ(f.edtCpf.EditText(), c.visto);
      const size_t antes = drv.Dialogs.size();
      drv.Focus(f.edtNom);
      EXPECT_EQ(Mensagens(antes), c.mensagens);
      // a refused number keeps the field
      EXPECT_EQ(drv.Focused(), c.mensagens.empty() ? static_cast<TWinControl*>(&f.edtNom) : &f.edtCpf);
      drv.Key(VK_ESCAPE);
      ASSERT_EQ(f.oque, 0);
    }
  });
}

// Two suppliers may share a trade name: the one chosen in the search is the one shown (and the
// one Space changes), never the first of the list whose trade name begins like it.
TEST_F(Fornecedores, TheSupplierChosenInTheSearchIsTheOneShownAmongNamesakes) {
  Exec("insert into cdpes000 (PesCod,PesNom,PesFan,PesTip,PesCnt) values (3,'DISTRIBUIDORA CENTRAL SUL LTDA',"
       "'CENTRAL',1,'S')");
  Exec("insert into cdfor000 (ForCod,ForCad,ForAtv) values (3,3,'S')");
  Tela([&](TfForMan& f) {
    drv.OnModal("FPesPsq", [&](TForm& p) {
      EXPECT_EQ(FPesPsq->edtPes.Text(), "C");
      FPesPsq->Cod = 3;
      p.SetModalResult(mrOk);
    });
    drv.Type("c");
    EXPECT_EQ(f.edtCod.Text(), "3");
    EXPECT_EQ(f.edtNom.Text(), "DISTRIBUIDORA CENTRAL SUL LTDA");
    EXPECT_EQ(f.cdsFor.FieldByName("ForCod").AsInteger(), 3);
  });
  EXPECT_TRUE(drv.Failures.empty());
}

TEST_F(Fornecedores, ANumberAnotherSupplierHasInItsPersonRowIsWarnedAboutButSaved) {
  Tela([&](TfForMan& f) {
    // a new supplier with the number of the first
    drv.Key(VK_INSERT);
    drv.Type("11222333000181");
    size_t antes = drv.Dialogs.size();
    drv.Focus(f.edtFan);
    EXPECT_EQ(Mensagens(antes), std::vector<std::string>{"Fornecedor já cadastrado !!!"});
    drv.Key(VK_ESCAPE);

    // the first supplier keeps its own number without a warning
    ASSERT_EQ(f.Fornec->cod, 1);
    drv.Key(VK_SPACE);
    ASSERT_EQ(f.oque, 2);
    drv.Focus(f.edtCpf);
    antes = drv.Dialogs.size();
    drv.Focus(f.edtNom);
    EXPECT_TRUE(Mensagens(antes).empty());
    drv.Key(VK_ESCAPE);

    // the second one given it is warned, and saved all the same
    drv.Key(VK_NEXT);
    ASSERT_EQ(f.Fornec->cod, 2);
    drv.Key(VK_SPACE);
    drv.Focus(f.edtCpf);
    drv.Type("11222333000181");
    antes = drv.Dialogs.size();
    drv.Focus(f.edtNom);
    EXPECT_EQ(Mensagens(antes), std::vector<std::string>{"Fornecedor já cadastrado !!!"});
    drv.Click(f.cmdOK);
    EXPECT_EQ(f.oque, 0);
  });
  EXPECT_EQ(Valor("select PesCPFJ from cdpes000 where PesCod=2"), "11222333000181");
}

TEST_F(Fornecedores, ANewSupplierSavedAsOfferedGetsTheDefaultsAndTheListShowsIt) {
  Tela([&](TfForMan& f) {
    drv.Key(VK_INSERT);
    EXPECT_EQ(f.edtBai.Text(), "CENTRO");
    EXPECT_EQ(f.cmbPes.Text(), "JURIDICA - SIMPLES NACIONAL");
    EXPECT_TRUE(f.ckbCnt.Checked());
    drv.Focus(f.edtFan);
    drv.Type("novo");
    drv.Click(f.cmdOK);
    EXPECT_EQ(f.oque, 0);
    EXPECT_EQ(f.Fornec->cod, 3);
    EXPECT_EQ(f.edtCod.Text(), "3");
    EXPECT_EQ(f.edtFan.Text(), "NOVO");
    EXPECT_FALSE(f.edtFan.Enabled());
  });
  EXPECT_EQ(Linhas("select p.PesFan,p.PesBai,p.PesEst,p.PesTip,p.PesCnt,f.ForAtv from cdfor000 f join cdpes000 p on "
                   "(p.PesCod=f.ForCad) where f.ForCod=3"),
            std::vector<std::string>{"NOVO|CENTRO|SP|1|S|S"});
}

TEST_F(Fornecedores, AMunicipalityTheListCannotShowKeepsItsCodeWhenTheSupplierIsSavedAndAChosenOneReplacesIt) {
  Exec("delete from tbcid000 where CidCod in ('3550308','3509502')");
  Exec("insert into tbcid000 (CidCod,CidNom,CidEst) values ('3509502','CAMPINAS','SP')");
  Exec("update cdpes000 set PesEst='SP',PesCidIBGE='3550308' where PesCod=1");
  Tela([&](TfForMan& f) {
    ASSERT_TRUE(f.cdsFor.Locate("ForCod", {Variant(1)}));
    drv.Key(VK_SPACE);
    EXPECT_EQ(f.cmbCid.ItemIndex(), -1);   // not in the city table
    drv.Focus(f.edtFan);
    drv.Type("X");
    drv.Click(f.cmdOK);
    EXPECT_EQ(f.oque, 0);
  });
  EXPECT_EQ(Linhas("select PesFan,PesEst,PesCidIBGE from cdpes000 where PesCod=1"),
            std::vector<std::string>{"X|SP|3550308"});
  Tela([&](TfForMan& f) {
    ASSERT_TRUE(f.cdsFor.Locate("ForCod", {Variant(1)}));
    drv.Key(VK_SPACE);
    f.cmbCid.SetItemIndex(f.cmbCid.Items.IndexOf("CAMPINAS"));
    drv.Click(f.cmdOK);
  });
  EXPECT_EQ(Valor("select PesCidIBGE from cdpes000 where PesCod=1"), "3509502");
}

TEST_F(Fornecedores, ARefusedSaveLeavesNoRowAndKeepsWhatWasTyped) {
  Falha("cdfor000", "insert");
  Tela([&](TfForMan& f) {
    drv.Key(VK_INSERT);
    drv.Focus(f.edtNom);
    drv.Type("MERCANTIL SUL");
    drv.Click(f.cmdOK);
    EXPECT_EQ(drv.LastMessage(), "Não foi possível gravar o fornecedor, nada foi alterado !!!");
    EXPECT_EQ(f.oque, 1);
    EXPECT_EQ(f.edtNom.Text(), "MERCANTIL SUL");
    EXPECT_EQ(Conta("cdpes000"), 2);
    EXPECT_EQ(Conta("cdfor000"), 2);
    Repara("cdfor000", "insert");
    drv.Click(f.cmdOK);
    EXPECT_EQ(f.oque, 0);
  });
  EXPECT_EQ(Linhas("select f.ForCod,p.PesCod,p.PesNom from cdfor000 f join cdpes000 p on (p.PesCod=f.ForCad) "
                   "where p.PesNom like 'MERC%'"),
            std::vector<std::string>{"3|3|MERCANTIL SUL"});
}

// The month's SPED file carries a participant's state registration in at most 14 characters once
// its dots, hyphens and blanks are gone: a longer one is refused where it is typed.
TEST_F(Fornecedores, AStateRegistrationTheSpedFileCannotCarryIsRefusedOnSavingAndNothingIsWritten) {
  struct Caso {
    const char* digitado;
    const char* gravado;   // nullptr: refused
  };
  const Caso casos[] = {
      {"123456789012345", nullptr},
      {"123.456.789.012.345", nullptr},
      {"12.345.678.901-234", "12.345.678.901-234"},   // 14 digits
      {"110.042.490.114", "110.042.490.114"},
      {"isento", "ISENTO"},
      {"", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.digitado);
    Exec("update cdpes000 set PesDoc='ANTES' where PesCod=1");
    Tela([&](TfForMan& f) {
      ASSERT_EQ(f.Fornec->cod, 1);
      drv.Key(VK_SPACE);
      ASSERT_EQ(f.oque, 2);
      drv.Focus(f.edtIns);
      f.edtIns.SetText("");
      drv.Type(c.digitado);
      const size_t antes = drv.Dialogs.size();
      drv.Click(f.cmdOK);
      if (c.gravado) {
        EXPECT_TRUE(Mensagens(antes).empty());
        EXPECT_EQ(f.oque, 0);
        return;
      }
      EXPECT_EQ(Mensagens(antes), std::vector<std::string>{std::string("Inscrição Estadual inválida: ") + c.digitado +
                                                           " (até 14 algarismos, ou ISENTO) !!!"});
      EXPECT_EQ(f.oque, 2);   // still typing
      EXPECT_EQ(drv.Focused(), &f.edtIns);
      EXPECT_EQ(f.edtIns.Text(), c.digitado);
      EXPECT_EQ(f.edtIns.SelText(), c.digitado);
    });
    EXPECT_EQ(Valor("select PesDoc from cdpes000 where PesCod=1"), c.gravado ? c.gravado : "ANTES");
  }
}

// The CPF or CNPJ and the CEP typed key by key as people write them, punctuation included: the
// masks take them whole and the person keeps their digits; a CEP typed short (its last three
// places are optional in the mask) is refused naming it, never kept as another postal code.
TEST_F(Fornecedores, DocumentsTypedAsPeopleWriteThemAreKeptWholeOrRefused) {
  struct Caso {
    const char* cpfj;
    const char* cep;
    const char* gravado;   // PesCPFJ|PesCep; nullptr: refused
  } casos[] = {
      {"123.456.789-09", "01310-100", "12345678909|01310100"},
      {"44.333.222/0001-00", "01310-100", "44333222000100|01310100"},
      {"123.456.789-09", "01310-10", nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.cpfj) + " " + c.cep);
    Exec("update cdpes000 set PesCPFJ='11222333000181',PesCep=4000000 where PesCod=1");
    Tela([&](TfForMan& f) {
      ASSERT_EQ(f.Fornec->cod, 1);
      drv.Key(VK_SPACE);
      drv.Focus(f.edtCpf);
      f.edtCpf.SetText("");
      drv.Type(c.cpfj);
      drv.Focus(f.edtCep);
      f.edtCep.SetText("");
      drv.Type(c.cep);
      const size_t antes = drv.Dialogs.size();
      drv.Click(f.cmdOK);
      if (c.gravado) {
        EXPECT_TRUE(Mensagens(antes).empty());
        EXPECT_EQ(f.oque, 0);
        return;
      }
      EXPECT_EQ(Mensagens(antes), std::vector<std::string>{"CEP não aceito: CEP deve ter 8 dígitos !!!"});
      EXPECT_EQ(f.oque, 2);
      EXPECT_EQ(drv.Focused(), &f.edtCep);
    });
    EXPECT_EQ(Valor("select concat(PesCPFJ,'|',lpad(PesCep,8,'0')) from cdpes000 where PesCod=1"),
              c.gravado ? c.gravado : "11222333000181|04000000");
  }
}

TEST_F(Fornecedores, EscWhileEditingDiscardsTheEdits) {
  Tela([&](TfForMan& f) {
    drv.Key(VK_SPACE);
    drv.Focus(f.edtFan);
    drv.Type("X");
    drv.Key(VK_ESCAPE);
    EXPECT_EQ(f.oque, 0);
    EXPECT_EQ(f.edtFan.Text(), "BOM PRECO");
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Valor("select PesFan from cdpes000 where PesCod=1"), "BOM PRECO");
}

TEST_F(Fornecedores, ThePayablesTabListsTheTermTitlesLatestDueFirst) {
  Exec("insert into cdfor00p (ForCod,ForIde,ForDoc,ForDes,ForTit,ForDti,ForDtv,ForVal) values "
       "(1,1,1,1,'A-1','2024-03-01','2024-04-01',100),(1,1,7,2,'A-2','2024-03-01','2024-05-01',100),"
       "(1,2,2,1,'AVISTA','2024-03-05','2024-03-05',50),(2,3,3,1,'OUTRO','2024-03-01','2024-04-01',10)");
  Tela([&](TfForMan& f) {
    drv.ClickTab(f.pgc, 1);
    EXPECT_EQ(drv.Focused(), &f.dbgPag);
    std::vector<std::string> tit;
    for (f.cdsPag.First(); !f.cdsPag.Eof(); f.cdsPag.Next()) tit.push_back(f.cdsPag.FieldByName("ForTit").AsString());
    EXPECT_EQ(tit, (std::vector<std::string>{"A-2", "A-1"}));
    // the note each title pays, beside the title's own text
    ASSERT_GE(f.dbgPag.VisibleColumns().size(), 2u);
    EXPECT_EQ(f.dbgPag.VisibleColumns()[1]->Title.Caption, "Nota");
    EXPECT_EQ(f.dbgPag.CellText(1, 1), "7");
    EXPECT_EQ(f.dbgPag.CellText(2, 1), "1");
    drv.Key(VK_ESCAPE);
    EXPECT_EQ(f.pgc.ActivePage(), &f.tabCad);
  });
}

// ---- goods held for exchange

TEST_F(Fornecedores, GoodsHeldByARemovedOperatorStillShow) {
  Exec("insert into cdpre00t (PreCod,PreDat,PreFil,PreFor,PreQtd,PreCst,PreUsu) values (10,curdate(),1,1,2,7,'77')");
  Tela([&](TfForMan& f) {
    drv.ClickTab(f.pgc, 2);
    EXPECT_EQ(f.cdsTrc.RecordCount(), 1);
    EXPECT_EQ(f.cdsTrc.FieldByName("UsuNom").AsString(), "");
  });
}

TEST_F(Fornecedores, AnExchangeOf2AlteredTo3LowersTheStockBy3InAll) {
  Tela([&](TfForMan& f) {
    drv.ClickTab(f.pgc, 2);
    ASSERT_EQ(drv.Focused(), &f.dbgTrc);
    EXPECT_FALSE(f.imgTrc.Visible());
    drv.OnModal("fEstTrcInd", [&](TForm&) {
      TfEstTrcInd& d = *fEstTrcInd;
      EXPECT_EQ(d.cmbFil.Text(), "CENTRO");
      drv.Type("7891000100103");
      drv.Focus(d.edtQtd);
      EXPECT_EQ(d.edtDsc.Text(), "PRODUTO 10");
      // no cost in the branch: 70 % of the sale price of 10.00
      EXPECT_DOUBLE_EQ(d.cst, 7);
      drv.Type("2");
      drv.Click(d.cmdOK);
    });
    drv.Key(VK_INSERT);
    EXPECT_EQ(f.cdsTrc.RecordCount(), 1);
    EXPECT_TRUE(f.imgTrc.Visible());
    drv.OnModal("fEstTrcInd", [&](TForm&) {
      TfEstTrcInd& d = *fEstTrcInd;
      EXPECT_FALSE(d.edtCba.Enabled());
      EXPECT_EQ(drv.Focused(), &d.edtQtd);
      drv.Type("3");
      drv.Click(d.cmdOK);
    });
    drv.Key(VK_SPACE);
    EXPECT_EQ(f.cdsTrc.FieldByName("PreQtd").AsFloat(), 3);
  });
  EXPECT_EQ(Linhas("select PreCod,PreFil,PreFor,PreQtd,PreCst,PreUsu from cdpre00t"),
            std::vector<std::string>{"10|1|1|3|7|01"});
  EXPECT_EQ(Linhas("select PreE_S,PreMov,PreQtd from cdpre00m where PreCod=10 and PreFil=1"),
            (std::vector<std::string>{"S|E|2", "S|E|1"}));
  EXPECT_EQ(Valor("select PreQtd from cdpre00e where PreCod=10 and PreFil=1"), "-3");
}

TEST_F(Fornecedores, AnExchangeMovesOneThreeDecimalQuantityOnlyByItsDifferenceAndWhole) {
  Exec("update cdpre00e set PreQtd=10 where PreCod=10");
  auto estoque = [&] { return Valor("select PreQtd from cdpre00e where PreCod=10 and PreFil=1"); };
  TTroca t;
  t.cod = 10;
  t.fil = 1;
  t.frn = 1;
  t.cst = 7;
  t.qtd = 2.0005;   // one quantity for the row, the movement and the stock
  t.dat = EncodeDate(2024, 3, 10);
  t.usu = "01";
  ASSERT_TRUE(GravaTroca(*DM, t));
  EXPECT_EQ(Valor("select PreQtd from cdpre00t"), "2,001");
  EXPECT_EQ(estoque(), "7,999");

  struct Caso {
    double qtd;
    std::string estoque;
  } casos[] = {
      {2.5, "7,5"},
      {1, "9"},   // fewer held: the difference comes back into stock
      {1, "9"},   // no difference, no movement
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.qtd);
    t.qtd = c.qtd;
    ASSERT_TRUE(GravaTroca(*DM, t));
    EXPECT_EQ(estoque(), c.estoque);
  }
  EXPECT_EQ(Linhas("select PreE_S,PreMov,PreQtd from cdpre00m"),
            (std::vector<std::string>{"S|E|2,001", "S|E|0,499", "E|E|1,5"}));
  EXPECT_EQ(Conta("cdpre00t"), 1);

  // A refused movement or stock change leaves the row, the movements and the stock as they were.
  for (auto [tabela, op] : {std::pair{"cdpre00m", "insert"}, {"cdpre00e", "update"}}) {
    SCOPED_TRACE(tabela);
    Falha(tabela, op);
    t.qtd = 4;
    EXPECT_FALSE(GravaTroca(*DM, t));
    TTroca nova = t;
    nova.ide = 0;
    EXPECT_FALSE(GravaTroca(*DM, nova));
    Repara(tabela, op);
    EXPECT_EQ(Valor("select PreQtd from cdpre00t"), "1");
    EXPECT_EQ(Conta("cdpre00t"), 1);
    EXPECT_EQ(Conta("cdpre00m"), 3);
    EXPECT_EQ(estoque(), "9");
  }
}

// An exchange for a product another workstation deleted after the dialog looked it up: written
// under the product's lock, it is refused and leaves no exchange, movement or stock row.
TEST_F(Fornecedores, AnExchangeOfAProductDeletedOnAnotherWorkstationIsRefused) {
  quirel::test::OutraEstacao outra(DM->dbQUIREL.Params);
  TTroca t;
  t.cod = 10;
  t.fil = 1;
  t.frn = 1;
  t.cst = 7;
  t.qtd = 2;
  t.dat = EncodeDate(2024, 3, 10);
  t.usu = "01";
  outra.Em(quirel::test::Momento::AntesDaTrava, [] { return TFPreMan::ExcluiProduto(10); });
  std::string recusa;
  EXPECT_FALSE(GravaTroca(*DM, t, &recusa));
  EXPECT_EQ(recusa, "O produto foi excluído em outra estação; reabra a tela.");
  EXPECT_TRUE(outra.Agiu());
  EXPECT_EQ(outra.Resultado(), "");
  for (const char* tabela : {"cdpre000", "cdpre00t", "cdpre00m", "cdpre00e"}) EXPECT_EQ(Conta(tabela, "PreCod=10"), 0) << tabela;
}

}  // namespace
