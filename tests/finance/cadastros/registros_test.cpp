// The finance registers: reasons, acquirers, bank accounts and electronic payment forms. What
// each delete guard lets through, the controlling supplier's CNPJ, the instalment bands, the
// rates as typed, and a refused save that keeps its screen open with a message.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>

#include "core/dm/udm_sql.h"
#include "finance/cadastros/ucontrola.h"
#include "finance/cadastros/ucrtman.h"
#include "finance/cadastros/uferramentas.h"
#include "finance/cadastros/urelcrt.h"
#include "finance/comum/filiais.h"
#include "platform/os/imagem.h"
#include "platform/os/os.h"
#include "platform/report/report.h"
#include "platform/rtl/sysutils.h"
#include "finance/banco/lancamento.h"
#include "finance/cadastros/umotman.h"
#include "support/digitacao.h"
#include "support/imagens.h"
#include "support/jpegs.h"
#include "support/outra_estacao.h"
#include "support/screen_test.h"

namespace {

using quirel::test::ScreenTest;

class Registros : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Suppliers 7 (with a CNPJ) and 8 (without), each on a person of its own.
    Exec("insert into cdpes000 (PesCod,PesNom,PesFan,PesCPFJ) values "
         "(70,'REDE PAGAMENTOS SA','REDE','12345678000195'),(80,'JOAO DA SILVA','JOAO','')");
    Exec("insert into cdfor000 (ForCod,ForCad) values (7,70),(8,80)");
  }
  // Opens a list screen and runs `acoes` while it is shown.
  template <class T>
  void Lista(T*& global, const std::function<void(T&)>& acoes) {
    Abre<T>(global, {}, [&](T& t) {
      acoes(t);
      t.SetModalResult(mrCancel);
    });
  }
};

// ---- reasons

TEST_F(Registros, AReasonUsedByACouponOrAnItemIsNeverDeleted) {
  Exec("insert into cdmot000 (MotCod,MotDsc) values (1,'DESISTENCIA'),(2,'PRECO ERRADO'),(3,'SEM USO')");
  Exec("insert into cdcup000 set CupPdv=1,CupDHA='20240315080000',CupTrn=1,CupMot=1");
  Exec("insert into cdcup00d set CupPdv=1,CupDHA='20240315080000',CupTrn=1,CupSeq=1,CupMot=2");
  struct Caso {
    int cod;
    const char* mensagem;
    bool fica;
  } casos[] = {{1, "Motivo já utilizado e não pode ser excluído", true},
               {2, "Motivo já utilizado e não pode ser excluído", true},
               {3, "Confirma Exclusão deste motivo ?", false}};
  for (const Caso& c : casos) {
    Lista<TFMotMan>(FMotMan, [&](TFMotMan& t) {
      ASSERT_TRUE(t.cds.Locate("MotCod", {Variant(c.cod)}));
      drv.Answer(mrYes);
      drv.Key(VK_DELETE);
      EXPECT_EQ(drv.LastMessage(), c.mensagem);
    });
    EXPECT_EQ(Conta("cdmot000", "MotCod=" + std::to_string(c.cod)), c.fica ? 1 : 0) << c.cod;
  }
}

TEST_F(Registros, ANewReasonServesBothUsesAndARefusedSaveKeepsTheScreen) {
  Falha("cdmot000", "insert");
  Lista<TFMotMan>(FMotMan, [&](TFMotMan& t) {
    drv.OnModal("FMotCad", [&](TForm& f) {
      auto& cad = static_cast<TFMotCad&>(f);
      EXPECT_EQ(cad.edtCnc.Text(), "S");
      EXPECT_EQ(cad.edtDes.Text(), "S");
      drv.Type("troca de produto");
      drv.Focus(cad.edtDes);
      drv.Type("x");   // leaving it turns anything but "S" into "N"
      drv.Focus(cad.btnOK);
      EXPECT_EQ(cad.edtDes.Text(), "N");
      cad.btnOK.Click();
      EXPECT_EQ(drv.LastMessage(), "Operação não efetuada...");
      EXPECT_EQ(f.ModalResult(), mrNone);
      Repara("cdmot000", "insert");
      cad.btnOK.Click();
      EXPECT_EQ(f.ModalResult(), mrOk);
    });
    drv.Key(VK_INSERT);
    EXPECT_EQ(t.cds.RecordCount(), 1);
  });
  EXPECT_EQ(Linhas("select MotDsc,MotCnc,MotDes from cdmot000"), std::vector<std::string>{"TROCA DE PRODUTO|S|N"});
}

// ---- acquirers and bank accounts

TEST_F(Registros, TheControllingSupplierNeedsACnpjAndAnIncludeTakesTheNextCode) {
  Exec("insert into cdcrtadm (CrtCod,CrtDsc,CrtFor) values (4,'CIELO',7)");
  Lista<TFCrtManAdm>(FCrtManAdm, [&](TFCrtManAdm& t) {
    EXPECT_EQ(udm::Txt(t.cds, "ForCGCMsk"), "12.345.678/0001-95");
    drv.OnModal("FCrtIndAdm", [&](TForm& f) {
      auto& cad = static_cast<TFCrtIndAdm&>(f);
      EXPECT_EQ(cad.edtCod.Text(), "INC");
      drv.Type("rede");
      drv.Key(VK_RETURN);
      EXPECT_EQ(drv.Focused(), &cad.edtFor);
      cad.edtFor.SetText("8");
      drv.Focus(cad.btnConfirma);
      EXPECT_EQ(drv.LastMessage(), "Controladora não possui CNPJ/MF");
      EXPECT_EQ(cad.edtFor.Text(), "0");
      EXPECT_EQ(drv.Focused(), &cad.edtFor);
      cad.btnConfirma.Click();
      EXPECT_EQ(drv.LastMessage(), "Controladora não selecionada");
      cad.edtFor.SetText("7");
      drv.Focus(cad.btnConfirma);
      EXPECT_EQ(cad.edtForNom.Text(), "REDE PAGAMENTOS SA");
      EXPECT_EQ(cad.edtCGC.Text(), "12.345.678/0001-95");
      cad.btnConfirma.Click();
      EXPECT_EQ(f.ModalResult(), mrOk);
    });
    drv.Key(VK_INSERT);
    EXPECT_EQ(t.cds.RecordCount(), 2);
  });
  EXPECT_EQ(Linhas("select CrtCod,CrtDsc,CrtFor from cdcrtadm order by CrtCod"),
            (std::vector<std::string>{"4|CIELO|7", "5|REDE|7"}));
}

TEST_F(Registros, DeleteGuardsOfAcquirersAndBankAccounts) {
  Exec("insert into cdcrtadm (CrtCod,CrtDsc,CrtFor) values (1,'USADA',7),(2,'LIVRE',7)");
  Exec("insert into cdbco000 (BcoCod,BcoNom,BcoFor) values (1,'COM LANCAMENTO',7),(2,'DO CARTAO',7),(3,'LIVRE',7),"
       "(4,'NO CONTROLE',7)");
  Exec("insert into cdbco00d (BanBco) values (1)");
  Exec("insert into qrl081 (BanLan,BanBco,BanDat,BanHis,BanVal) values (1,4,'2024-03-15',1,10)");   // the ledger
  Exec("insert into cdcrt000 (CrtDsc,CrtD_C,CrtAdm,CrtBco) values ('VISA DEBITO','D',1,2)");
  struct Caso {
    int cod;
    const char* mensagem;
    bool fica;
  };
  for (const Caso& c : {Caso{1, "Administradora/Credenciadora não pode ser excluída", true},
                        Caso{2, "Confirma Exclusão desta Credenciadora ?", false}}) {
    Lista<TFCrtManAdm>(FCrtManAdm, [&](TFCrtManAdm& t) {
      ASSERT_TRUE(t.cds.Locate("CrtCod", {Variant(c.cod)}));
      drv.Answer(mrYes);
      drv.Key(VK_DELETE);
      EXPECT_EQ(drv.LastMessage(), c.mensagem);
    });
    EXPECT_EQ(Conta("cdcrtadm", "CrtCod=" + std::to_string(c.cod)), c.fica ? 1 : 0) << c.cod;
  }
  for (const Caso& c :
       {Caso{1, "Conta Bancária não pode ser excluída : Existem lançamento efetuados !!", true},
        Caso{4, "Conta Bancária não pode ser excluída : Existem lançamento efetuados !!", true},
        Caso{2, "Conta Bancária não pode ser excluída : É Conta de Relacionamento de Pagamento Eletrônico", true},
        Caso{3, "Confirma Exclusão desta Conta Bancária ?", false}}) {
    Lista<TFBcoMan>(FBcoMan, [&](TFBcoMan& t) {
      ASSERT_TRUE(t.cds.Locate("BcoCod", {Variant(c.cod)}));
      drv.Answer(mrYes);
      drv.Key(VK_DELETE);
      EXPECT_EQ(drv.LastMessage(), c.mensagem);
    });
    EXPECT_EQ(Conta("cdbco000", "BcoCod=" + std::to_string(c.cod)), c.fica ? 1 : 0) << c.cod;
  }
}

// A reference added (or the record deleted) on another workstation while the question "Confirma
// Exclusão ...?" is on the screen: the delete asks its guards again under the record's lock, so
// the record stays and the clerk is told why.
TEST_F(Registros, AReferenceAddedWhileTheDeleteIsAskedKeepsTheRecord) {
  using quirel::test::Momento;
  quirel::test::OutraEstacao outra(DM->dbQUIREL.Params);
  auto executa = [](std::string sql) {
    return [sql] { return DM->FazGeral(sql, 'E') ? std::string() : std::string("falhou"); };
  };
  auto lancamento = [] {
    TLancBco l;
    l.dat = l.pre = EncodeDate(2024, 3, 15);
    l.his = 1;
    l.dc = "D";
    l.val = Currency(10);
    return GravaLancamento(*DM, 3, "I", TLancBco(), l);
  };
  struct Caso {
    const char* nome;
    std::function<void()> lista;   // opens the list on the record and deletes it, answering Yes
    std::function<std::string()> outra;
    std::string disse;
    std::string conta;             // the record's rows afterwards
  };
  auto motivo = [&] {
    Lista<TFMotMan>(FMotMan, [&](TFMotMan& t) {
      ASSERT_TRUE(t.cds.Locate("MotCod", {Variant(3)}));
      drv.Answer(mrYes);
      drv.Key(VK_DELETE);
    });
  };
  auto credenciadora = [&] {
    Lista<TFCrtManAdm>(FCrtManAdm, [&](TFCrtManAdm& t) {
      ASSERT_TRUE(t.cds.Locate("CrtCod", {Variant(2)}));
      drv.Answer(mrYes);
      drv.Key(VK_DELETE);
    });
  };
  auto conta = [&] {
    Lista<TFBcoMan>(FBcoMan, [&](TFBcoMan& t) {
      ASSERT_TRUE(t.cds.Locate("BcoCod", {Variant(3)}));
      drv.Answer(mrYes);
      drv.Key(VK_DELETE);
    });
  };
  const std::string registros = "select concat((select count(*) from cdmot000 where MotCod=3),"
                                "(select count(*) from cdcrtadm where CrtCod=2),(select count(*) from cdbco000 where "
                                "BcoCod=3))";
  Caso casos[] = {
      {"motivo usado num cupom", motivo,
       executa("insert into cdcup000 set CupPdv=1,CupDHA='20240315080000',CupTrn=7,CupMot=3"),
       "Motivo já utilizado e não pode ser excluído", "111"},
      {"motivo excluído", motivo, executa("delete from cdmot000 where MotCod=3"),
       "O motivo foi excluído em outra estação; reabra a tela.", "011"},
      {"credenciadora numa forma de pagamento", credenciadora,
       executa("insert into cdcrt000 (CrtDsc,CrtD_C,CrtAdm) values ('MASTER','C',2)"),
       "Administradora/Credenciadora não pode ser excluída", "111"},
      {"conta lançada", conta, lancamento, "Conta Bancária não pode ser excluída : Existem lançamento efetuados !!",
       "111"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    for (const char* t : {"cdmot000", "cdcrtadm", "cdbco000", "cdcrt000", "cdcup000", "qrl081", "qrl080s"})
      Exec(std::string("delete from ") + t);
    Exec("insert into cdmot000 (MotCod,MotDsc) values (3,'SEM USO')");
    Exec("insert into cdcrtadm (CrtCod,CrtDsc,CrtFor) values (2,'LIVRE',7)");
    Exec("insert into cdbco000 (BcoCod,BcoNom,BcoFor) values (3,'LIVRE',7)");
    outra.Em(Momento::AntesDaTrava, c.outra);
    c.lista();
    EXPECT_TRUE(outra.Agiu());
    EXPECT_EQ(outra.Resultado(), "");
    EXPECT_EQ(drv.LastMessage(), c.disse);
    EXPECT_EQ(Valor(registros), c.conta);
  }
}

// A record changed from its screen while another workstation deletes it (or the acquirer or
// bank account a payment form points at): the save locks the rows under the record's lock and is
// refused with what became of them, nothing is made again or left pointing at a deleted row, the
// screen closes and the list is read again.
TEST_F(Registros, ARecordDeletedOnAnotherWorkstationIsNotChangedAsIfItWereThere) {
  using quirel::test::Momento;
  quirel::test::OutraEstacao outra(DM->dbQUIREL.Params);
  struct Fim {
    TModalResult registro = mrNone;   // how the record screen ended
    bool listada = true;              // the list shows the record afterwards
  };
  // On `global`'s list, Space on the row whose `chave` is `cod`; `confirma` changes the record
  // screen `registro` and confirms it.
  auto altera = [&]<class T>(T*& global, const char* registro, const char* chave, int cod,
                             std::function<void(TForm&)> confirma) {
    Fim fim;
    Lista<T>(global, [&](T& t) {
      ASSERT_TRUE(t.cds.Locate(chave, {Variant(cod)}));
      drv.OnModal(registro, [&](TForm& f) {
        confirma(f);
        fim.registro = f.ModalResult();
      });
      drv.Key(VK_SPACE);
      fim.listada = t.cds.Locate(chave, {Variant(cod)});
    });
    return fim;
  };
  auto motivo = [&] {
    return altera(FMotMan, "FMotCad", "MotCod", 3, [](TForm& f) {
      auto& cad = static_cast<TFMotCad&>(f);
      cad.edtDsc.SetText("NOVO NOME");
      cad.btnOK.Click();
    });
  };
  auto credenciadora = [&] {
    return altera(FCrtManAdm, "FCrtIndAdm", "CrtCod", 2, [](TForm& f) {
      auto& cad = static_cast<TFCtlInd&>(f);
      cad.edtDsc.SetText("NOVO NOME");
      cad.btnConfirma.Click();
    });
  };
  auto conta = [&] {
    return altera(FBcoMan, "FBcoIndMan", "BcoCod", 3, [](TForm& f) {
      auto& cad = static_cast<TFCtlInd&>(f);
      cad.edtDsc.SetText("NOVO NOME");
      cad.btnConfirma.Click();
    });
  };
  // The form moved to acquirer 2 and bank account 3, both free until then.
  auto forma = [&] {
    return altera(FCrtMan, "FCrtCad", "CrtCod", 5, [](TForm& f) {
      auto& cad = static_cast<TFCrtCad&>(f);
      cad.edtDsc.SetText("NOVO NOME");
      cad.cmbAdm.SetItemIndex(cad.cmbAdm.Items.IndexOf("LIVRE - 12345678000195"));
      cad.cmbBco.SetItemIndex(cad.cmbBco.Items.IndexOf("LIVRE"));
      ASSERT_GT(cad.cmbAdm.ItemIndex(), -1);
      ASSERT_GT(cad.cmbBco.ItemIndex(), 0);
      cad.btnOK.Click();
    });
  };
  auto exclui = [](std::string sql) {
    return [sql] { return DM->FazGeral(sql, 'E') ? std::string() : std::string("falhou"); };
  };
  struct Caso {
    const char* nome;
    std::function<Fim()> altera;
    std::function<std::string()> outra;
    std::string disse;
    bool listada;
    std::vector<std::string> forma;   // the payment form afterwards
  };
  const std::vector<std::string> intacta{"DESCONTO|1|0"};
  const Caso casos[] = {
      {"motivo", motivo, exclui("delete from cdmot000 where MotCod=3"),
       "O motivo foi excluído em outra estação; reabra a tela.", false, intacta},
      {"credenciadora", credenciadora, exclui("delete from cdcrtadm where CrtCod=2"),
       "A credenciadora foi excluída em outra estação; reabra a tela.", false, intacta},
      {"conta bancária", conta, exclui("delete from cdbco000 where BcoCod=3"),
       "A conta bancária foi excluída em outra estação; reabra a tela.", false, intacta},
      {"forma de pagamento", forma, exclui("delete from cdcrt000 where CrtCod=5"),
       "A forma de pagamento foi excluída em outra estação; reabra a tela.", false, {}},
      {"credenciadora da forma", forma, exclui("delete from cdcrtadm where CrtCod=2"),
       "A credenciadora escolhida foi excluída em outra estação; reabra a tela.", true, intacta},
      {"conta da forma", forma, exclui("delete from cdbco000 where BcoCod=3"),
       "A conta bancária escolhida foi excluída em outra estação; reabra a tela.", true, intacta},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    for (const char* t : {"cdmot000", "cdcrtadm", "cdbco000", "cdcrt000"}) Exec(std::string("delete from ") + t);
    Exec("insert into cdmot000 (MotCod,MotDsc) values (3,'DESCONTO')");
    Exec("insert into cdcrtadm (CrtCod,CrtDsc,CrtFor) values (1,'REDE',7),(2,'LIVRE',7)");
    Exec("insert into cdbco000 (BcoCod,BcoNom,BcoFor) values (3,'LIVRE',7)");
    Exec("insert into cdcrt000 (CrtCod,CrtDsc,CrtD_C,CrtAdm,CrtBco) values (5,'DESCONTO','D',1,0)");
    drv.Dialogs.clear();
    outra.Em(Momento::AntesDaTrava, c.outra);
    const Fim fim = c.altera();
    EXPECT_TRUE(outra.Agiu());
    EXPECT_EQ(outra.Resultado(), "");
    EXPECT_EQ(drv.LastMessage(), c.disse);
    EXPECT_EQ(fim.registro, mrCancel);
    EXPECT_EQ(fim.listada, c.listada);
    EXPECT_EQ(Linhas("select concat(CrtDsc,'|',CrtAdm,'|',CrtBco) from cdcrt000"), c.forma);
    EXPECT_EQ(Conta("cdmot000", "MotDsc='NOVO NOME'") + Conta("cdcrtadm", "CrtDsc='NOVO NOME'") +
                  Conta("cdbco000", "BcoNom='NOVO NOME'"),
              0);
  }
  EXPECT_TRUE(drv.Failures.empty());
}

TEST_F(Registros, ABankAccountStoresItsNumbersAndListsOnlyWithItsSupplier) {
  Exec("insert into cdbco000 (BcoCod,BcoNom,BcoFor) values (1,'SEM CONTROLADORA',99)");
  Lista<TFBcoMan>(FBcoMan, [&](TFBcoMan& t) {
    EXPECT_EQ(t.cds.RecordCount(), 0);   // the list joins the supplier
    drv.OnModal("FBcoIndMan", [&](TForm& f) {
      auto& cad = static_cast<TFBcoIndMan&>(f);
      drv.Type("conta movimento");
      cad.edtFor.SetText("7");
      drv.Focus(cad.edtBco);
      drv.Type("341");
      drv.Focus(cad.edtAge);
      drv.Type("0123");
      drv.Focus(cad.edtCta);
      drv.Type(" 45678-9 ");
      cad.edtLan.SetText("");   // empty last entry and cheque are stored as 0
      cad.edtChq.SetText("");
      cad.btnConfirma.Click();
      EXPECT_EQ(f.ModalResult(), mrOk);
    });
    drv.Key(VK_SPACE);   // on an empty list Space includes
    ASSERT_EQ(t.cds.RecordCount(), 1);
    EXPECT_EQ(udm::Txt(t.cds, "ForFan"), "REDE");
  });
  EXPECT_EQ(Linhas("select BcoCod,BcoNom,BcoFor,BcoBco,BcoAge,BcoCta,BcoLan,BcoChq from cdbco000 where BcoFor=7"),
            std::vector<std::string>{"2|CONTA MOVIMENTO|7|341|0123|45678-9|0|0"});
}

// The controlling supplier's code typed ahead and left: on the acquirer, whose box opens the
// search on letters only, the digits are the code; on the bank account a digit opens the search
// with it, the rest go on into it and Enter takes the one supplier listed. A supplier with the
// code is taken with its name and CNPJ; a code no supplier has is refused naming it, by the box
// (kept as typed, confirming refuses it too) or by the search (left with Esc, the box as it was).
TEST_F(Registros, AControllingSupplierCodeTypedIsTakenOrRefusedNamingIt) {
  struct Caso {
    const char* tela;      // the record screen
    const char* teclas;    // typed ahead into the supplier's code
    int pesquisas;         // times the supplier search opens
    const char* disse;     // "" when taken
    const char* codigo;    // the box afterwards
    const char* nome;      // shown beside it
    const char* gravado;   // the record's supplier afterwards, "" when nothing was saved
  } casos[] = {
      {"FCrtIndAdm", "7\t", 0, "", "7", "REDE PAGAMENTOS SA", "7"},
      {"FCrtIndAdm", "64\t", 0, "Fornecedor não conhecido: 64 !!!", "64", "", ""},
      {"FBcoIndMan", "7\r\t", 1, "", "7", "REDE PAGAMENTOS SA", "7"},
      {"FBcoIndMan", "64\r\x1b", 1, "Fornecedor não conhecido: 64 !!!", "0", "", ""},
  };
  for (const Caso& c : casos) {
    const bool banco = std::string(c.tela) == "FBcoIndMan";
    SCOPED_TRACE(std::string(c.tela) + " " + c.teclas);
    Exec("delete from cdbco000");
    Exec("delete from cdcrtadm");
    drv.Dialogs.clear();
    auto registro = [&](TForm& f) {
      auto& cad = dynamic_cast<TFCtlInd&>(f);
      drv.Type("conta movimento");
      drv.Focus(cad.edtFor);
      cad.edtFor.SelectAll();
      quirel::test::DigitaAdiante(drv, c.teclas, "FPesPsq", c.pesquisas);
      EXPECT_EQ(drv.Dialogs.empty() ? "" : drv.LastMessage(), c.disse);
      EXPECT_EQ(cad.edtFor.Text(), c.codigo);
      EXPECT_EQ(cad.edtForNom.Text(), c.nome);
      if (*c.disse) {
        EXPECT_EQ(drv.Focused(), &cad.edtFor);
        if (!c.pesquisas) {
          // confirming without leaving the box refuses it too
          cad.btnConfirma.Click();
          EXPECT_EQ(f.ModalResult(), mrNone);
          EXPECT_EQ(drv.LastMessage(), c.disse);
        }
        drv.Key(VK_ESCAPE);
        return;
      }
      EXPECT_EQ(cad.edtCGC.Text(), "12.345.678/0001-95");
      cad.btnConfirma.Click();
      EXPECT_EQ(f.ModalResult(), mrOk);
    };
    drv.OnModal(c.tela, registro);
    if (banco) Lista<TFBcoMan>(FBcoMan, [&](TFBcoMan&) { drv.Key(VK_INSERT); });
    else Lista<TFCrtManAdm>(FCrtManAdm, [&](TFCrtManAdm&) { drv.Key(VK_INSERT); });
    EXPECT_EQ(Valor(banco ? "select ifnull(group_concat(BcoFor),'') from cdbco000"
                          : "select ifnull(group_concat(CrtFor),'') from cdcrtadm"),
              c.gravado);
  }
  EXPECT_TRUE(drv.Failures.empty());
}

// ---- payment forms

class Formas : public Registros {
protected:
  void SetUp() override {
    Registros::SetUp();
    Exec("insert into cdcrtadm (CrtCod,CrtDsc,CrtFor) values (1,'REDE',7)");
    Exec("insert into cdbco000 (BcoCod,BcoNom,BcoFor) values (3,'ITAU MOVIMENTO',7)");
  }
};

TEST_F(Formas, BandsMustGrowAndFimClearsTheBandsAfterIt) {
  Abre<TFCrtCad>(FCrtCad, {}, [&](TFCrtCad& t) {
    // index: "FIM" 0, "02 Parcelas" 1 ... "12 Parcelas" 11
    struct Passo {
      int faixa, item;
      bool recusa;
    } passos[] = {{0, 2, false}, {1, 5, false}, {2, 3, true}, {2, 7, false}, {3, 9, false}};
    for (const Passo& p : passos) {
      drv.Dialogs.clear();
      drv.Focus(t.cmbPc[p.faixa]);
      t.cmbPc[p.faixa].SelectByUser(p.item);
      t.edtTx[p.faixa].SetValue(1.5);
      drv.Focus(t.edtTx[p.faixa]);
      EXPECT_EQ(drv.LastMessage(), p.recusa ? "Faixa de Parcelas inválida" : "") << p.faixa << " " << p.item;
      if (p.recusa) {
        EXPECT_EQ(drv.Focused(), &t.cmbPc[p.faixa]);
      }
    }
    EXPECT_EQ(t.Limite(3), 10);
    drv.Focus(t.cmbPc[1]);
    t.cmbPc[1].SelectByUser(0);   // "FIM" in band 2
    drv.Focus(t.edtTx[1]);
    EXPECT_EQ(t.Limite(0), 3);
    for (int k = 1; k < 5; ++k) {
      EXPECT_EQ(t.Limite(k), 0) << k;
      EXPECT_EQ(t.edtTx[k].Value(), 0) << k;
    }
    t.SetModalResult(mrCancel);
  });
}

TEST_F(Formas, ANewFormStartsAsDebitAndKeepsFourDecimalsOfItsRates) {
  Lista<TFCrtMan>(FCrtMan, [&](TFCrtMan& t) {
    drv.OnModal("FCrtCad", [&](TForm& f) {
      auto& cad = static_cast<TFCrtCad&>(f);
      EXPECT_EQ(cad.cmbTip.Text(), "DEBITO");
      EXPECT_EQ(cad.edtDia.Text(), "30");
      EXPECT_EQ(cad.cmbBan.Text(), "OUTROS");
      EXPECT_EQ(cad.cmbBco.Text(), "Nenhum");
      EXPECT_EQ(cad.cmbAdm.Text(), "REDE - 12345678000195");
      EXPECT_EQ(cad.Limite(0), 0);
      cad.btnOK.Click();   // no description: nothing saved, still open
      EXPECT_EQ(f.ModalResult(), mrNone);
      EXPECT_EQ(drv.Focused(), &cad.edtDsc);
      drv.Type("rede credito");
      cad.cmbTip.SetItemIndex(1);
      cad.cmbBan.SetItemIndex(1);
      cad.cmbBco.SetItemIndex(1);
      cad.edtTxV.SetValue(2.3456);
      cad.cmbPc[0].SetItemIndex(5);
      cad.edtTx[0].SetValue(3.1234);
      Falha("cdcrt000", "insert");
      cad.btnOK.Click();
      EXPECT_EQ(drv.LastMessage(), "Operação não efetuada...");
      EXPECT_EQ(f.ModalResult(), mrNone);
      Repara("cdcrt000", "insert");
      cad.btnOK.Click();
      EXPECT_EQ(f.ModalResult(), mrOk);
    });
    drv.Key(VK_INSERT);
    ASSERT_EQ(t.cds.RecordCount(), 1);
    EXPECT_EQ(udm::Txt(t.cds, "CrtD_CMsk"), "CREDITO");
    EXPECT_EQ(t.lblPar[1].Caption, "Até 6 Parcelas");
    EXPECT_EQ(t.lblTax[0].Caption, "2,3456 %");
    EXPECT_EQ(t.lblTax[1].Caption, "3,1234 %");
    EXPECT_EQ(t.lblPar[2].Caption, "");
  });
  EXPECT_EQ(Linhas("select CrtDsc,CrtD_C,CrtBan,CrtBco,CrtAdm,CrtDia,CrtPc1,CrtPc2,format(CrtTxV,4),format(CrtTx1,4) "
                   "from cdcrt000"),
            std::vector<std::string>{"REDE CREDITO|C|1|3|1|30|6|0|2.3456|3.1234"});
}

TEST_F(Formas, WithoutAcquirersTheRecordSaysSoAndCloses) {
  Exec("delete from cdcrtadm");
  TModalResult r = Abre<TFCrtCad>(FCrtCad, {}, [&](TFCrtCad&) { ADD_FAILURE() << "the screen should not stay"; });
  EXPECT_EQ(r, mrCancel);
  EXPECT_EQ(drv.LastMessage(), "Não há Administradoras Cadastradas !!!");
}

}  // namespace

namespace {

using quirel::test::ScreenTest;
class Registros2 : public ScreenTest {};

// ---- the current-account check and the receipt

TEST_F(Registros2, TheCheckReportsOnlyPaymentsWithoutAMoveFromTheDayOn) {
  Exec("replace into tbtip000 (TipCod,TipDsc,TipTip) values ('COR','CONTA CORRENTE','P')");
  struct Pag {
    int trn;
    const char* dha;
    const char* dev;
    const char* nome;
  } pags[] = {{1, "20240310080000", "N", "ANTES"},     // before the day
              {2, "20240315080000", "N", "COM MOVIMENTO"},
              {3, "20240315080000", "N", "SEM MOVIMENTO"},
              {4, "20240315080000", "S", "CANCELADO"}};
  for (const Pag& p : pags) {
    Exec(std::string("insert into cdcup000 set CupPdv=1,CupDHA='") + p.dha + "',CupTrn=" + std::to_string(p.trn) +
         ",CupDat='" + std::string(p.dha).substr(0, 8) + "',CupTip='R'");
    Exec(std::string("insert into cdcup00p set PagPdv=1,PagDHA='") + p.dha + "',PagTrn=" + std::to_string(p.trn) +
         ",PagSeq=1,PagEsp='COR',PagVal=25.5,PagCli=5,PagFil=1,PagDev='" + p.dev + "',PagNom='" + p.nome + "'");
  }
  Exec("insert into cdcli00r (CliCod,CliFil,CliDat,CliSeq,CliTrn,CliTsq,CliVal) values (5,1,'2024-03-15 08:10:00',1,2,1,25.5)");
  Abre<TFVerLncCC>(FVerLncCC, {}, [&](TFVerLncCC& t) {
    t.edtDat.SetText("15/03/2024");
    drv.Focus(t.btnIni);
    EXPECT_EQ(t.cds.RecordCount(), 2);
    t.btnIni.Click();
    EXPECT_EQ(t.Faltando, 1);
    EXPECT_EQ(drv.LastMessage(), "SEM MOVIMENTO\nData : 15/03/2024\nValor: 25,50");
    drv.Dialogs.clear();
    t.edtDat.SetText("16/03/2024");   // after the last payment: nothing listed, nothing reported
    drv.Focus(t.edtDat);
    drv.Focus(t.btnIni);
    t.btnIni.Click();
    EXPECT_EQ(t.cds.RecordCount(), 0);
    EXPECT_TRUE(drv.Dialogs.empty());
    t.SetModalResult(mrCancel);
  });
}

TEST_F(Registros2, AReceiptPrintsItsAmountInWords) {
  const std::string pdf = drives / "recibo.pdf";
  TReport::SetPreviewHandler([&](TReport& r) { r.SaveToPDF(pdf); });
  Abre<TFImpRecAvu>(FImpRecAvu, {}, [&](TFImpRecAvu& t) {
    EXPECT_EQ(t.rgTip.ItemIndex(), 1);
    t.edtCpf.SetText("52998224725");
    t.rgTip.SetItemIndex(0);   // paying a third party: the CPF/CNPJ is emptied
    EXPECT_EQ(t.edtCpf.Text(), "");
    t.rgTip.SetItemIndex(1);
    t.edtVal.SetValue(1000000.01);
    t.edtObj1.SetText("servicos de pintura da fachada");
    t.edtNom.SetText("JOAO PINTOR");
    t.btnImp.Click();
    t.SetModalResult(mrCancel);
  });
  TReport::SetPreviewHandler(nullptr);
  const std::string txt = drives / "recibo.txt";
  ASSERT_EQ(std::system(("pdftotext " + pdf + " " + txt).c_str()), 0);
  std::string texto = LoadFile(txt);
  for (char& c : texto)
    if (c == '\n') c = ' ';
  for (const char* s : {"RECIBO", "R$ 1.000.000,01", "Recebemos de JOAO PINTOR", "um milhão de Reais e um Centavo",
                        "servicos de pintura da fachada"})
    EXPECT_NE(texto.find(s), std::string::npos) << s << "\n" << texto;
}

// The receipt screen's logo is read as every picture the installation holds is: a valid one of
// any kind a shop has (CMYK as print shops deliver it, plain, Adobe's or YCCK, progressive, a
// phone's 8000 x 4000) is shown in its colours; a pipe at its name, a file beyond a picture's
// size (it was read whole, whatever its size), a header declaring more than can be drawn or a
// file padded with empty scans is left out, the screen opening at once and the clerk told,
// naming the file and why.
TEST_F(Registros2, TheReceiptLogoIsShownOnlyWhenItIsAPictureWithinItsSize) {
  using quirel::test::CodificacaoJpeg;
  using quirel::test::JpegCodificado;
  const std::string logo = MapPath("c:\\pelmo\\QUIREL\\ret\\dat\\logclirec.jpg");
  TImagemRGB img{16, 8, std::string(16 * 8 * 3, '\x80')};
  const std::string jpg = CodificaJpeg(img);
  const TImagemRGB vermelho = quirel::test::ImagemDeUmaCor(64, 32, 220, 20, 20);
  auto poe = [&](std::string bytes) { return [&logo, bytes] { SaveFile(logo, bytes); }; };
  struct Caso {
    const char* nome;
    std::function<void()> poe;
    std::string porque;   // "" for a logo shown
    std::array<int, 3> cor = {128, 128, 128};
  } casos[] = {
      {"JPEG", [&] { SaveFile(logo, jpg); }, ""},
      {"CMYK", poe(JpegCodificado(vermelho, CodificacaoJpeg::Cmyk)), "", {220, 20, 20}},
      {"CMYK da Adobe", poe(JpegCodificado(vermelho, CodificacaoJpeg::CmykAdobe)), "", {220, 20, 20}},
      {"YCCK", poe(JpegCodificado(vermelho, CodificacaoJpeg::Ycck)), "", {220, 20, 20}},
      {"progressivo", poe(JpegCodificado(vermelho, CodificacaoJpeg::Progressivo)), "", {220, 20, 20}},
      {"8000 x 4000", poe(JpegCodificado(quirel::test::ImagemDeUmaCor(8000, 4000, 220, 20, 20), CodificacaoJpeg::Rgb)),
       "", {220, 20, 20}},
      {"20.000 varreduras vazias",
       poe(quirel::test::ComVarredurasVazias(
           JpegCodificado(quirel::test::ImagemDeUmaCor(1024, 768, 220, 20, 20), CodificacaoJpeg::Progressivo), 1024, 768,
           20000)),
       "JPEG com varreduras demais"},
      {"pipe", [&] { ASSERT_EQ(mkfifo(logo.c_str(), 0600), 0); }, "não é um arquivo comum"},
      {"arquivo enorme",
       [&] {
         SaveFile(logo, jpg);
         ASSERT_EQ(truncate(logo.c_str(), kMaiorArquivoDeImagem + 1), 0);
       },
       std::to_string(kMaiorArquivoDeImagem + 1) + " bytes"},
      {"cabeçalho de 40000 de largura",
       [&] { SaveFile(logo, quirel::test::JpegQueDeclara(jpg, 40000, 8)); },
       "Imagem grande demais"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::filesystem::remove(logo);
    c.poe();
    Abre<TFImpRecAvu>(FImpRecAvu, [&](TFImpRecAvu&) { drv.Dialogs.clear(); }, [&](TFImpRecAvu& t) {
      if (c.porque.empty()) {
        EXPECT_TRUE(drv.Dialogs.empty()) << drv.LastMessage();
        ASSERT_FALSE(t.imgLogo.Picture.Empty());
        TImagemRGB mostrado;
        std::string erro;
        ASSERT_TRUE(DecodificaImagem(t.imgLogo.Picture.Png(), mostrado, erro)) << erro;
        const auto* p = reinterpret_cast<const uint8_t*>(mostrado.rgb.data()) +
                        (size_t(mostrado.altura / 2) * mostrado.largura + size_t(mostrado.largura / 2)) * 3;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], c.cor[size_t(k)], 10) << k;
      } else {
        ASSERT_EQ(drv.Dialogs.size(), 1u);
        EXPECT_EQ(drv.LastMessage().rfind("O logotipo do recibo não será mostrado:\r\n", 0), 0u) << drv.LastMessage();
        EXPECT_NE(drv.LastMessage().find(logo), std::string::npos) << drv.LastMessage();
        EXPECT_NE(drv.LastMessage().find(c.porque), std::string::npos) << drv.LastMessage();
        EXPECT_TRUE(t.imgLogo.Picture.Empty());
      }
      t.SetModalResult(mrCancel);
    });
  }
  std::filesystem::remove(logo);
}

// The receipt's logo taken by a phone is shown upright: its JPEG stored on its side (64 x 32,
// EXIF orientation 6) is shown 32 x 64, green over red as it was seen.
TEST_F(Registros2, TheReceiptLogoIsShownUpright) {
  const std::string logo = MapPath("c:\\pelmo\\QUIREL\\ret\\dat\\logclirec.jpg");
  // Orientation 6: the stored first column is the top, the first row the right side.
  TImagemRGB guardada{64, 32, std::string(64 * 32 * 3, '\0')};
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) guardada.rgb[(size_t(y) * 64 + x) * 3 + (x < 32 ? 1 : 0)] = char(230);
  SaveFile(logo, quirel::test::ComOrientacao(CodificaJpeg(guardada, 95), 6));
  Abre<TFImpRecAvu>(FImpRecAvu, [&](TFImpRecAvu&) { drv.Dialogs.clear(); }, [&](TFImpRecAvu& t) {
    EXPECT_TRUE(drv.Dialogs.empty()) << drv.LastMessage();
    TImagemRGB mostrado;
    std::string erro;
    ASSERT_TRUE(DecodificaImagem(t.imgLogo.Picture.Png(), mostrado, erro)) << erro;
    ASSERT_EQ(mostrado.largura, 32);
    ASSERT_EQ(mostrado.altura, 64);
    auto cor = [&](int y) {
      const auto* p = reinterpret_cast<const uint8_t*>(mostrado.rgb.data()) + (size_t(y) * 32 + 16) * 3;
      return p[0] > 180 ? 'R' : p[1] > 180 ? 'G' : '?';
    };
    EXPECT_EQ(cor(16), 'G');
    EXPECT_EQ(cor(48), 'R');
    t.SetModalResult(mrCancel);
  });
  std::filesystem::remove(logo);
}

TEST_F(Formas, CardReceivablesByFilterWithTheirDebitAndCreditTotals) {
  Filial(3, "VILA");
  Exec("insert into cdcrtadm (CrtCod,CrtDsc,CrtFor) values (2,'CIELO',7)");
  Exec("insert into cdcrt000 (CrtCod,CrtDsc,CrtD_C,CrtAdm,CrtBan) values (1,'REDE DEBITO','D',1,0),"
       "(2,'REDE CREDITO','C',1,1),(3,'CIELO CREDITO','C',2,1)");
  struct Rec {
    int trn, fil, cod;
    double val, tax;
    const char *venda, *venc;
  } recs[] = {{1, 1, 1, 100, 2, "2024-03-10", "2024-03-11"},
              {2, 1, 2, 300, 9, "2024-03-10", "2024-04-09"},
              {3, 3, 3, 50, 1.5, "2024-03-11", "2024-04-10"},
              {4, 1, 2, 80, 2.4, "2024-03-20", "2024-04-19"}};
  for (const Rec& r : recs) {
    const std::string k = "PagPdv=1,PagDHA='20240310080000',PagTrn=" + std::to_string(r.trn);
    Exec("insert into cdcup000 set CupPdv=1,CupDHA='20240310080000',CupTrn=" + std::to_string(r.trn) + ",CupDat='" +
         r.venda + "',CupHor='10:00:00'");
    Exec("insert into cdcup00p set " + k + ",PagSeq=1,PagEsp='CRT'");
    Exec("insert into cdcup00pd set " + k + ",PagSeq=1,PagFil=" + std::to_string(r.fil) + ",PagCod=" +
         std::to_string(r.cod) + ",PagVal=" + std::to_string(r.val) + ",PagTax=" + std::to_string(r.tax) +
         ",PagLiq=" + std::to_string(r.val - r.tax) + ",PagDtv='" + r.venc + "',PagSit='A'");
  }
  struct Caso {
    int filtro;   // 0 sale, 2 due date
    int fil, adm, tip, ban;
    int quant;
    const char *deb, *cred;   // gross values
  } casos[] = {{0, 0, 0, 0, 0, 3, "100,00", "350,00"},   // sales of 10 to 12/03
               {2, 0, 0, 0, 0, 3, "0,00", "430,00"},     // due 01/04 to 30/04
               {0, 3, 0, 0, 0, 1, "0,00", "50,00"},      // branch 3
               {0, 0, 2, 0, 0, 1, "0,00", "50,00"},      // acquirer CIELO
               {0, 0, 0, 1, 0, 1, "100,00", "0,00"},     // debit only
               {0, 0, 0, 0, 1, 1, "100,00", "0,00"}};    // VISA only
  Abre<TfRelCrt>(fRelCrt, {}, [&](TfRelCrt& t) {
    for (const Caso& c : casos) {
      t.cmbFlt.SetItemIndex(c.filtro);
      t.edtDti.SetText(c.filtro == 0 ? "10/03/2024" : "01/04/2024");
      t.edtDtf.SetText(c.filtro == 0 ? "12/03/2024" : "30/04/2024");
      t.cmbFil.SetItemIndex(c.fil ? ItemDaFilial(t.cmbFil, c.fil) : 0);
      t.cmbAdm.SetItemIndex(c.adm ? t.cmbAdm.Items.IndexOf("CIELO") : 0);
      t.cmbTip.SetItemIndex(c.tip);
      t.cmbBan.SetItemIndex(c.ban);
      t.btnLis.Click();
      EXPECT_EQ(t.cds.RecordCount(), c.quant) << t.Sentenca();
      EXPECT_EQ(t.lblTot[0][1]->Caption, c.deb) << t.Sentenca();
      EXPECT_EQ(t.lblTot[1][1]->Caption, c.cred) << t.Sentenca();
    }
    // the totals of the last full listing: 1 debit and 2 credits
    t.cmbBan.SetItemIndex(0);
    t.cmbFlt.SetItemIndex(0);
    t.edtDti.SetText("10/03/2024");
    t.edtDtf.SetText("12/03/2024");
    t.btnLis.Click();
    EXPECT_EQ(t.lblTot[2][0]->Caption, "3");
    EXPECT_EQ(t.lblTot[2][1]->Caption, "450,00");
    EXPECT_EQ(t.lblTot[2][2]->Caption, "12,50");
    EXPECT_EQ(t.lblTot[2][3]->Caption, "437,50");
    t.SetModalResult(mrCancel);
  });
}

// A card sale cancelled at the till leaves its receivable behind: it is listed as cancelled, in
// red, and the totals count only what the acquirer owes, as the cash closing leaves the coupon
// out. A payment row cancelled or pending at the closing is treated alike.
TEST_F(Formas, ACancelledSalesCardReceivableIsListedAsCancelledAndLeftOutOfTheTotals) {
  Exec("insert into cdcrt000 (CrtCod,CrtDsc,CrtD_C,CrtAdm,CrtBan) values (1,'REDE DEBITO','D',1,0),"
       "(2,'REDE CREDITO','C',1,1)");
  struct Rec {
    int trn, cod;
    double val, tax;
    const char *cupDev, *pagSta, *sit;
  } recs[] = {{1, 2, 94.27, 2.83, "N", "A", "A"},
              {2, 2, 10.98, 0.33, "S", "A", "A"},    // the sale cancelled at the till
              {3, 1, 20, 0.4, "N", "C", "A"},        // its payment row cancelled
              {4, 1, 30, 0.6, "N", "A", "B"}};       // settled: owed and paid, still counted
  for (const Rec& r : recs) {
    const std::string k = "PagPdv=1,PagDHA='20240310080000',PagTrn=" + std::to_string(r.trn);
    Exec("insert into cdcup000 set CupPdv=1,CupDHA='20240310080000',CupTrn=" + std::to_string(r.trn) +
         ",CupDat='2024-03-10',CupHor='10:0" + std::to_string(r.trn) + ":00',CupDev='" + r.cupDev + "'");
    Exec("insert into cdcup00p set " + k + ",PagSeq=1,PagEsp='CRT',PagSta='" + r.pagSta + "'");
    Exec("insert into cdcup00pd set " + k + ",PagSeq=1,PagFil=1,PagCod=" + std::to_string(r.cod) + ",PagVal=" +
         std::to_string(r.val) + ",PagTax=" + std::to_string(r.tax) + ",PagLiq=" + std::to_string(r.val - r.tax) +
         ",PagDtv='2024-04-09',PagSit='" + r.sit + "'");
  }
  Abre<TfRelCrt>(fRelCrt, {}, [&](TfRelCrt& t) {
    t.cmbFlt.SetItemIndex(0);
    t.edtDti.SetText("10/03/2024");
    t.edtDtf.SetText("10/03/2024");
    t.btnLis.Click();
    std::vector<std::string> linhas;
    for (t.cds.First(); !t.cds.Eof(); t.cds.Next())
      linhas.push_back(t.cds.FieldByName("PagSit").AsString() + " " + t.cds.FieldByName("CrtSitMsk").AsString());
    EXPECT_EQ(linhas, (std::vector<std::string>{"A EM ABERTO", "C CANCELADO", "C CANCELADO", "B BAIXADO"}));
    // debit: the settled 30,00; credit: the 94,27 owed, not the 105,25 of both sales
    const std::vector<std::vector<std::string>> totais = {
        {"1", "30,00", "0,60", "29,40"}, {"1", "94,27", "2,83", "91,44"}, {"2", "124,27", "3,43", "120,84"}};
    for (int l = 0; l < 3; ++l)
      for (int c = 0; c < 4; ++c) EXPECT_EQ(t.lblTot[l][c]->Caption, totais[l][c]) << l << " " << c;
    // Space on the cancelled one opens nothing: there is no fee to try on it
    t.cds.SetRecNo(2);
    drv.Focus(t.dbg);
    WORD k = VK_SPACE;
    t.dbgKeyDown(&t.dbg, k, TShiftState());
    EXPECT_EQ(k, VK_SPACE);
    t.SetModalResult(mrCancel);
  });
}

}  // namespace
