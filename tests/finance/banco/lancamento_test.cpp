// Bank ledger postings: after every kind of change over three days each daily balance equals the
// signed sum of the bank's entries up to that day; a refusing statement changes nothing.
#include <gtest/gtest.h>

#include "core/dm/udm.h"
#include "finance/banco/lancamento.h"
#include "support/outra_estacao.h"
#include "platform/rtl/datetime.h"
#include "support/temp_folder.h"
#include "support/test_database.h"

namespace {

using quirel::test::TempDrives;
using quirel::test::TestDatabase;

class Razao : public ::testing::Test {
protected:
  void SetUp() override {
    dm_.dbQUIREL.Params.Assign(db_.Params());
    dm_.vChecaMudanca();
    db_.Exec("insert into qrl080 (BcoCod,Banco,Nome) values (1,341,'ITAU'),(2,1,'BRASIL')");
    // the histories a new database has: 1 a deposit ("D"), 2 a cheque issued ("C")
  }
  static TLancBco L(int dia, int his, double val, int lan = 0) {
    TLancBco l;
    l.lan = lan;
    l.dat = l.pre = EncodeDate(2024, 3, dia);
    l.his = his;
    l.val = Currency(val);
    l.dc = his == 1 ? "D" : "C";
    l.cmp = "doc d'água";   // a quote in the typed text
    return l;
  }
  // Every balance row of the bank that differs from the entries' running sum, as text.
  std::string Diferencas(int banco) {
    return db_.Scalar(
        "select ifnull(group_concat(concat(s.Data,'=',s.Saldo,'<>',ifnull((select sum(if(h.HisDC='C',-b.BanVal,b.BanVal)) "
        "from qrl081 b join cdhis010 h on h.HisCod=b.BanHis where b.BanBco=s.Banco and b.BanDat<=s.Data),0))),'') "
        "from qrl080s s where s.Banco=" + std::to_string(banco) +
        " and abs(s.Saldo-ifnull((select sum(if(h.HisDC='C',-b.BanVal,b.BanVal)) from qrl081 b join cdhis010 h "
        "on h.HisCod=b.BanHis where b.BanBco=s.Banco and b.BanDat<=s.Data),0))>0.001");
  }
  std::string Retrato() {
    return db_.Scalar("select group_concat(concat(BanBco,'/',BanLan,'/',BanDat,'/',BanVal,'/',BanFlg) order by "
                      "BanBco,BanLan) from qrl081") +
           "|" + db_.Scalar("select group_concat(concat(Banco,'/',Data,'/',Saldo) order by Banco,Data) from qrl080s");
  }
  int Lan(int dia, double val) {
    return std::stoi(db_.Scalar("select BanLan from qrl081 where BanBco=341 and BanDat='2024-03-" +
                                std::to_string(dia) + "' and BanVal=" + std::to_string(val)));
  }
  TempDrives drives_;
  TestDatabase db_;
  TDM dm_{TDM::NoConnect};
};

TEST_F(Razao, BalancesFollowEveryChangeOverThreeDays) {
  const TLancBco nada;
  struct Passo {
    const char* nome;
    std::function<std::string()> faz;
  };
  const std::vector<Passo> passos = {
      {"inclui dia 11", [&] { return GravaLancamento(dm_, 341, "I", nada, L(11, 1, 100)); }},
      {"inclui dia 13", [&] { return GravaLancamento(dm_, 341, "I", nada, L(13, 1, 50)); }},
      {"inclui dia 12", [&] { return GravaLancamento(dm_, 341, "I", nada, L(12, 2, 30)); }},
      {"outro banco", [&] { return GravaLancamento(dm_, 1, "I", nada, L(12, 1, 7)); }},
      {"valor", [&] { return GravaLancamento(dm_, 341, "A", L(12, 2, 30, Lan(12, 30)), L(12, 2, 45)); }},
      {"data", [&] { return GravaLancamento(dm_, 341, "A", L(11, 1, 100, Lan(11, 100)), L(13, 1, 100)); }},
      {"historico", [&] { return GravaLancamento(dm_, 341, "A", L(13, 1, 50, Lan(13, 50)), L(13, 2, 50)); }},
      {"exclui", [&] { return GravaLancamento(dm_, 341, "E", L(12, 2, 45, Lan(12, 45)), nada); }},
  };
  for (const Passo& p : passos) {
    SCOPED_TRACE(p.nome);
    ASSERT_EQ(p.faz(), "");
    EXPECT_EQ(Diferencas(341), "");
    EXPECT_EQ(Diferencas(1), "");
  }
  // entries numbered per bank; the moved entry is a new row
  EXPECT_EQ(db_.Scalar("select group_concat(BanLan order by BanLan) from qrl081 where BanBco=341"), "2,4");
  EXPECT_EQ(db_.Scalar("select BanLan from qrl081 where BanBco=1"), "1");
  EXPECT_EQ(db_.Scalar("select BanCmp from qrl081 where BanLan=4 and BanBco=341"), "doc d'água");
  EXPECT_EQ(db_.Scalar("select group_concat(Saldo order by Data) from qrl080s where Banco=341"),
            "0.0000,0.0000,50.0000");
  ASSERT_EQ(MarcaConciliado(dm_, 341, EncodeDate(2024, 3, 13), 4, true), "");
  EXPECT_EQ(db_.Scalar("select BanFlg from qrl081 where BanBco=341 and BanLan=4"), "S");
  ASSERT_EQ(MarcaConciliado(dm_, 341, EncodeDate(2024, 3, 13), 4, false), "");
  EXPECT_EQ(db_.Scalar("select BanFlg from qrl081 where BanBco=341 and BanLan=4"), "N");
  EXPECT_DOUBLE_EQ(dm_.PegaSaldoBco(341, EncodeDate(2024, 3, 20)), 50);
}

TEST_F(Razao, ARefusedStatementLeavesEntriesAndBalancesAsTheyWere) {
  const TLancBco nada;
  ASSERT_EQ(GravaLancamento(dm_, 341, "I", nada, L(11, 1, 100)), "");
  ASSERT_EQ(GravaLancamento(dm_, 341, "I", nada, L(12, 2, 30)), "");
  db_.Exec("create trigger recusa before insert on qrl081 for each row "
           "signal sqlstate '45000' set message_text='recusado'");
  const std::string antes = Retrato();
  // an include, and a date change (its delete runs, its insert is refused)
  EXPECT_NE(GravaLancamento(dm_, 341, "I", nada, L(13, 1, 70)), "");
  EXPECT_EQ(Retrato(), antes);
  EXPECT_NE(GravaLancamento(dm_, 341, "A", L(11, 1, 100, Lan(11, 100)), L(13, 1, 100)), "");
  EXPECT_EQ(Retrato(), antes);
  db_.Exec("drop trigger recusa");
  db_.Exec("create trigger recusa before delete on qrl081 for each row "
           "signal sqlstate '45000' set message_text='recusado'");
  EXPECT_NE(GravaLancamento(dm_, 341, "E", L(12, 2, 30, Lan(12, 30)), nada), "");
  EXPECT_EQ(Retrato(), antes);
  EXPECT_EQ(Diferencas(341), "");
}

// Two workstations on one entry of 30,00 (a cheque on the 12th): the one that alters or deletes
// it second, on a picture of it the other changed, is told and changes nothing, so the balances
// are never corrected twice or by an amount the entry no longer has.
TEST_F(Razao, TwoWorkstationsOnOneEntryNeverCorrectTheBalancesByAStaleAmount) {
  using quirel::test::Momento;
  quirel::test::OutraEstacao outra(db_.Params());
  const TLancBco nada;
  const std::string excluido = "O lançamento foi excluído em outra estação; reabra a tela.";
  const std::string alterado = "O lançamento foi alterado em outra estação; reabra a tela.";
  struct Caso {
    const char* nome;
    std::string outraFaz;   // "E" deletes the entry, "A" changes it to 60,00
    Momento quando;
    std::string estaFaz;    // "E" or "A" (to 45,00), on the entry as shown
    std::string disse, outraDisse;
    const char* valor;      // the entry's amount afterwards, "-" when gone
  } casos[] = {
      {"excluir, excluído antes", "E", Momento::AntesDaTrava, "E", excluido, "", "-"},
      {"alterar, excluído antes", "E", Momento::AntesDaTrava, "A", excluido, "", "-"},
      {"excluir, alterado antes", "A", Momento::AntesDaTrava, "E", alterado, "", "60.00"},
      {"alterar, alterado antes", "A", Momento::AntesDaTrava, "A", alterado, "", "60.00"},
      {"alterar, excluído com a trava", "E", Momento::ComATrava, "A", "", "Registro em uso por outra estação",
       "45.00"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    db_.Exec("delete from qrl081");
    db_.Exec("delete from qrl080s");
    ASSERT_EQ(GravaLancamento(dm_, 341, "I", nada, L(11, 1, 100)), "");
    ASSERT_EQ(GravaLancamento(dm_, 341, "I", nada, L(12, 2, 30)), "");
    const TLancBco mostrado = L(12, 2, 30, Lan(12, 30));
    outra.Em(c.quando, [&] {
      return GravaLancamento(*DM, 341, c.outraFaz, mostrado, c.outraFaz == "A" ? L(12, 2, 60) : nada);
    });
    EXPECT_EQ(GravaLancamento(dm_, 341, c.estaFaz, mostrado, c.estaFaz == "A" ? L(12, 2, 45) : nada), c.disse);
    EXPECT_EQ(outra.Resultado().substr(0, c.outraDisse.size()), c.outraDisse);
    EXPECT_EQ(db_.Scalar("select ifnull((select BanVal from qrl081 where BanDat='2024-03-12'),'-')"), c.valor);
    EXPECT_EQ(Diferencas(341), "");
  }
  // reconciling an entry another workstation deleted
  EXPECT_EQ(MarcaConciliado(dm_, 341, EncodeDate(2024, 3, 12), Lan(12, 45), true), "");
  const int lan = Lan(12, 45);
  EXPECT_EQ(outra.Faz([&] { return GravaLancamento(*DM, 341, "E", L(12, 2, 45, lan), nada); }), "");
  EXPECT_EQ(MarcaConciliado(dm_, 341, EncodeDate(2024, 3, 12), lan, false), excluido);
}

}  // namespace
