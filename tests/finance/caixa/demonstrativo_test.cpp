// The takings statement: its figures as a pure function of the sum rows, the sums of a fixture
// day (two terminals opening in the same second, cancelled coupons and payments, a second branch
// numbered 3), and the re-allocation of a coupon's payment forms.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "support/outra_estacao.h"
#include "finance/caixa/demonstrativo.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "support/temp_folder.h"
#include "support/test_database.h"

namespace {

using quirel::test::TempDrives;
using quirel::test::TestDatabase;

Currency R(double v) { return Currency(v); }

std::map<std::string, std::string> Mapa(const TDemonstrativo& d) {
  std::map<std::string, std::string> m;
  for (auto& [k, v] : VariaveisDemonstrativo(d)) m[k] = v;
  return m;
}

TEST(Demonstrativo, FiguresFollowTheSumRows) {
  struct Caso {
    const char* nome;
    std::vector<TSomaPag> somas;
    int atend;
    std::map<std::string, std::string> esperado;
  };
  const std::vector<TSomaPag> turno = {
      {"V", "DIN", R(500)}, {"V", "TRC", R(20.5)}, {"V", "CHQ", R(100)}, {"V", "CRT", R(10)}, {"V", "CRE", R(20)},
      {"V", "DEB", R(30)},  {"V", "TEF", R(40)},   {"V", "TKT", R(5)},   {"V", "COR", R(60)}, {"V", "DSC", R(3)},
      {"R", "DIN", R(80)},  {"R", "TRC", R(1)},    {"R", "CHQ", R(7)},   {"R", "DEB", R(2)},  {"R", "DSC", R(1.25)},
      {"I", "DEV", R(45)},  {"I", "SAN", R(300)},  {"S", "DIN", R(999)},  // a coupon with a reason counts nowhere
  };
  const Caso casos[] = {
      {"um turno",
       turno,
       3,
       {{"VndDin", "479,50"},
        {"VndChq", "100,00"},
        {"VndCrt", "100,00"},
        {"VndTkt", "5,00"},
        {"VndCor", "60,00"},
        {"Devol", "45,00"},
        {"VndTot", "699,50"},
        {"Descnt", "4,25"},
        {"RecDin", "79,00"},
        {"RecChq", "7,00"},
        {"RecCrt", "2,00"},
        {"RecTkt", "0,00"},
        {"RecTot", "88,00"},
        {"Feria", "787,50"},
        {"Atend", "3"},
        {"TktMedio", "233,17"}}},
      // without "I" rows there are no returns to lower the sales
      {"sem linhas I",
       {{"V", "DIN", R(1000)}, {"V", "TRC", R(0.01)}},
       1234,
       {{"VndDin", "999,99"}, {"Devol", "0,00"}, {"VndTot", "999,99"}, {"Atend", "1.234"}, {"TktMedio", "0,81"}}},
      {"sem venda", {{"R", "DIN", R(50)}}, 0, {{"VndTot", "0,00"}, {"Feria", "50,00"}, {"Atend", "1"}, {"TktMedio", "0,00"}}},
      {"vazio", {}, 0, {{"Feria", "0,00"}, {"Atend", "1"}}},
      // the first row of a type and code counts, as the statement reads them
      {"linha repetida", {{"V", "DIN", R(10)}, {"V", "DIN", R(99)}}, 2, {{"VndDin", "10,00"}, {"TktMedio", "5,00"}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto m = Mapa(CalculaDemonstrativo(c.somas, c.atend));
    EXPECT_EQ(m.size(), 16u);
    for (auto& [k, v] : c.esperado) EXPECT_EQ(m[k], v) << k;
  }
}

class Caixa : public ::testing::Test {
protected:
  void SetUp() override {
    dm_.dbQUIREL.Params.Assign(db_.Params());
    dm_.vChecaMudanca();
    db_.Exec("insert into cdfil000 (FilCod,FilRed) values (1,'CENTRO'),(3,'BAIRRO')");
    db_.Exec("insert into cdusu000 (UsuCod,UsuNom) values ('01','ANA'),('02','BIA')");
  }
  void Cupom(int pdv, const char* dha, int trn, int fil, const char* tip, double tot, const char* dev = "N",
             const char* dat = "2024-03-15") {
    db_.Exec("insert into cdcup000 set CupPdv=" + std::to_string(pdv) + ",CupDHA='" + dha + "',CupTrn=" +
             std::to_string(trn) + ",CupFil=" + std::to_string(fil) + ",CupTip='" + tip + "',CupTot=" +
             std::to_string(tot) + ",CupDev='" + dev + "',CupDat='" + dat + "',CupOpe='0" + std::to_string(pdv) +
             "',CupDHT='" + dha + "'");
  }
  void Pag(int pdv, const char* dha, int trn, int seq, int fil, const char* esp, double val, const char* sta = "A") {
    db_.Exec("insert into cdcup00p set PagPdv=" + std::to_string(pdv) + ",PagDHA='" + dha + "',PagTrn=" +
             std::to_string(trn) + ",PagSeq=" + std::to_string(seq) + ",PagFil=" + std::to_string(fil) +
             ",PagEsp='" + esp + "',PagVal=" + std::to_string(val) + ",PagSta='" + sta + "'");
  }
  // The fixture day: terminals 1 (branch 1) and 2 (branch 3) open at the same second.
  void Dia() {
    const char* h = "20240315080000";
    Cupom(1, h, 1, 1, "V", 50);
    Pag(1, h, 1, 1, 1, "DIN", 60);
    Pag(1, h, 1, 2, 1, "TRC", 10);
    Cupom(1, h, 2, 1, "V", 30, "S");   // cancelled: its payment counts nowhere
    Pag(1, h, 2, 1, 1, "DIN", 30);
    Cupom(1, h, 3, 1, "R", 20);
    Pag(1, h, 3, 1, 1, "CHQ", 20);
    Pag(1, h, 3, 2, 1, "DIN", 20, "C");   // a cancelled payment row
    Pag(1, h, 3, 3, 1, "DIN", 5, "X");    // a pending re-allocation row
    Pag(1, h, 9, 1, 1, "SAN", 100);       // withdrawal, a shift row of its own
    Cupom(1, h, 9, 1, "S", 0);
    Cupom(2, h, 1, 3, "V", 70);
    Pag(2, h, 1, 1, 3, "DEB", 70);
    Cupom(2, h, 2, 3, "V", 15);
    Pag(2, h, 2, 1, 3, "DIN", 15);
    Pag(2, h, 3, 1, 3, "DEV", 8);
    Cupom(2, h, 3, 3, "S", 0);
  }
  static std::map<std::string, double> Somas(const std::vector<TSomaPag>& v) {
    std::map<std::string, double> m;
    for (auto& s : v) m[s.tip + s.esp] = s.val.ToDouble();
    return m;
  }
  TempDrives drives_;
  TestDatabase db_;
  TDM dm_{TDM::NoConnect};
};

TEST_F(Caixa, SumsOfAShiftABranchAndTheCompanyOnAFixtureDay) {
  Dia();
  const TDateTime dia = EncodeDate(2024, 3, 15);
  using M = std::map<std::string, double>;
  // terminal 1's shift: terminal 2's payments of the same second and transaction stay out
  EXPECT_EQ(Somas(LeSomas(dm_, {2, 0, 1, "20240315080000", dia})),
            (M{{"VDIN", 60}, {"VTRC", 10}, {"RCHQ", 20}, {"SSAN", 100}, {"ISAN", 100}}));
  EXPECT_EQ(Somas(LeSomas(dm_, {2, 3, 2, "20240315080000", dia})),
            (M{{"VDEB", 70}, {"VDIN", 15}, {"SDEV", 8}, {"IDEV", 8}}));
  EXPECT_EQ(Somas(LeSomas(dm_, {3, 3, 0, "", dia})), (M{{"VDEB", 70}, {"VDIN", 15}, {"SDEV", 8}, {"IDEV", 8}}));
  EXPECT_EQ(Somas(LeSomas(dm_, {4, 0, 0, "", dia})),
            (M{{"VDIN", 75}, {"VTRC", 10}, {"VDEB", 70}, {"RCHQ", 20}, {"SSAN", 100}, {"SDEV", 8}, {"ISAN", 100},
               {"IDEV", 8}}));
  EXPECT_EQ(ContaAtendimentos(dm_, {2, 1, 1, "20240315080000", dia}), 1);   // the cancelled sale is not one
  EXPECT_EQ(ContaAtendimentos(dm_, {3, 3, 0, "", dia}), 2);
  EXPECT_EQ(ContaAtendimentos(dm_, {4, 0, 0, "", dia}), 3);

  auto d = CalculaDemonstrativo(LeSomas(dm_, {2, 3, 2, "20240315080000", dia}), 2);
  EXPECT_EQ(d.VndTot, R(77));   // 70 + 15 - 8 returned
  EXPECT_EQ(d.TktMedio, R(38.5));
}

// The statement of a branch, and the company's, is the sum of the statements of the shifts it
// sums, line by line, returns included: a shift that sold 186,96 and refunded 5,49 makes 181,47
// in its own statement and in its branch's.
TEST_F(Caixa, TheBranchAndCompanyStatementsAreTheSumOfTheirShifts) {
  struct Turno {
    int pdv;
    const char* dha;
    int fil;
    double din, trc, deb, rec, dev;   // cash, change, debit card, a receipt in cash, a return
  };
  struct Caso {
    const char* nome;
    std::vector<Turno> turnos;
    const char *devFilial1, *totFilial1;   // branch 1's Devol and VndTot
  } casos[] = {
      {"um turno", {{1, "20240315080000", 1, 200, 13.04, 0, 0, 5.49}}, "5,49", "181,47"},
      {"dois turnos",
       {{1, "20240315080000", 1, 200, 13.04, 0, 0, 5.49}, {2, "20240315133000", 1, 50, 0, 27.80, 10, 2.10}},
       "7,59", "257,17"},
      {"duas filiais",
       {{1, "20240315080000", 1, 200, 13.04, 0, 0, 5.49}, {5, "20240315080000", 3, 50, 0, 27.80, 0, 0},
        {6, "20240315100000", 3, 0, 0, 40, 12.5, 3.33}},
       "5,49", "181,47"},
  };
  const TDateTime dia = EncodeDate(2024, 3, 15);
  auto linhas = [](const TDemonstrativo& d) {
    return std::vector<Currency>{d.VndDin, d.VndChq, d.VndCrt, d.VndTkt, d.VndCor, d.Devol, d.VndTot,
                                 d.Descnt, d.RecDin, d.RecChq, d.RecCrt, d.RecTkt, d.RecTot, d.Feria};
  };
  auto soma = [](std::vector<Currency>& a, const std::vector<Currency>& b) {
    if (a.empty()) a.resize(b.size());
    for (size_t i = 0; i < b.size(); ++i) a[i] += b[i];
  };
  auto demonstrativo = [&](const TFiltroCaixa& f) { return CalculaDemonstrativo(LeSomas(dm_, f), 1); };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    db_.Exec("delete from cdcup000");
    db_.Exec("delete from cdcup00p");
    std::map<int, std::vector<Currency>> filiais;
    std::vector<Currency> empresa;
    for (const Turno& t : c.turnos) {
      Cupom(t.pdv, t.dha, 1, t.fil, "V", t.din - t.trc + t.deb);
      Pag(t.pdv, t.dha, 1, 1, t.fil, "DIN", t.din);
      Pag(t.pdv, t.dha, 1, 2, t.fil, "TRC", t.trc);
      Pag(t.pdv, t.dha, 1, 3, t.fil, "DEB", t.deb);
      Cupom(t.pdv, t.dha, 2, t.fil, "R", t.rec);
      Pag(t.pdv, t.dha, 2, 1, t.fil, "DIN", t.rec);
      // The return: a coupon with a reason carrying the refunded amount, and a refund the
      // operator cancelled, which counts nowhere.
      Cupom(t.pdv, t.dha, 3, t.fil, "S", 0);
      Pag(t.pdv, t.dha, 3, 1, t.fil, "DEV", t.dev);
      Pag(t.pdv, t.dha, 3, 2, t.fil, "DEV", 1, "C");
      const auto turno = linhas(demonstrativo({2, t.fil, t.pdv, t.dha, dia}));
      soma(filiais[t.fil], turno);
      soma(empresa, turno);
    }
    for (auto& [fil, esperado] : filiais) {
      SCOPED_TRACE("filial " + std::to_string(fil));
      const TDemonstrativo d = demonstrativo({3, fil, 0, "", dia});
      EXPECT_EQ(linhas(d), esperado);
      if (fil == 1) {
        auto v = Mapa(d);
        EXPECT_EQ(v["Devol"], c.devFilial1);
        EXPECT_EQ(v["VndTot"], c.totFilial1);
      }
    }
    EXPECT_EQ(linhas(demonstrativo({4, 0, 0, "", dia})), empresa);
  }
}

TEST_F(Caixa, ReallocationCancelsTheOldFormsAndActivatesTheNewOnesOnlyWhenTheyAddUp) {
  const char* h = "20240315080000";
  Cupom(1, h, 1, 1, "V", 50);
  Pag(1, h, 1, 1, 1, "DIN", 60);
  Pag(1, h, 1, 2, 1, "TRC", 10);
  Pag(1, h, 1, 3, 1, "CHQ", 9, "X");   // left by an abandoned re-allocation
  Cupom(1, h, 2, 1, "V", 40);          // another coupon of the shift: never touched
  Pag(1, h, 2, 1, 1, "DIN", 40);
  Pag(1, h, 2, 2, 1, "CHQ", 7, "X");
  Cupom(2, h, 1, 1, "V", 50);          // the other terminal's coupon with the same keys
  Pag(2, h, 1, 1, 1, "DIN", 50);
  Cupom(1, h, 3, 1, "V", 10);
  Pag(1, h, 3, 1, 1, "COR", 10);
  auto linhas = [&](int pdv, int trn) {
    return db_.Scalar("select group_concat(concat(PagSeq,PagEsp,PagSta,format(PagVal,2)) order by PagSeq) from "
                      "cdcup00p where PagPdv=" + std::to_string(pdv) + " and PagTrn=" + std::to_string(trn));
  };
  const TCupomChave c{1, 1, h, 1};
  const std::vector<int> mostradas{1, 2};
  EXPECT_EQ(RecusaRealocacao(dm_, c), "");
  EXPECT_NE(RecusaRealocacao(dm_, {1, 1, h, 3}), "");   // paid on account

  const std::string marca = MarcaEstacao(dm_);
  ASSERT_NE(marca, "");
  ASSERT_TRUE(LimpaPendentes(dm_, c));
  EXPECT_EQ(linhas(1, 1), "1DINA60.00,2TRCA10.00");
  EXPECT_EQ(linhas(1, 2), "1DINA40.00,2CHQX7.00");
  ASSERT_TRUE(IncluiPendente(dm_, c, marca, "CHQ", R(30)));
  EXPECT_NE(ConfirmaRealocacao(dm_, c, mostradas, marca, "07"), "");   // 30 of 50: nothing changes
  EXPECT_EQ(linhas(1, 1), "1DINA60.00,2TRCA10.00,3CHQX30.00");

  // a trigger refuses the second update: every row stays as it was, other coupons' too
  db_.Exec("create trigger recusa before update on cdcup00p for each row "
           "if OLD.PagSta='X' and NEW.PagSta='A' then signal sqlstate '45000' set message_text='recusado'; end if");
  ASSERT_TRUE(IncluiPendente(dm_, c, marca, "TKT", R(20)));
  const std::string antes = linhas(1, 1) + "|" + linhas(1, 2) + "|" + linhas(2, 1);
  EXPECT_NE(ConfirmaRealocacao(dm_, c, mostradas, marca, "07"), "");
  EXPECT_EQ(linhas(1, 1) + "|" + linhas(1, 2) + "|" + linhas(2, 1), antes);

  db_.Exec("drop trigger recusa");
  EXPECT_EQ(ConfirmaRealocacao(dm_, c, mostradas, marca, "07"), "");
  EXPECT_EQ(linhas(1, 1), "1DINC60.00,2TRCC10.00,3CHQA30.00,4TKTA20.00");
  EXPECT_EQ(db_.Scalar("select count(*) from cdcup00p where PagPdv=1 and PagTrn=1 and PagSta='C' and PagUsuCnc='07' "
                       "and PagDatCnc is not null"),
            "2");
  // the rows made active carry no workstation's mark
  EXPECT_EQ(db_.Scalar("select count(*) from cdcup00p where PagPdv=1 and PagTrn=1 and PagDoc<>''"), "0");
  EXPECT_EQ(linhas(1, 2) + "|" + linhas(2, 1), "1DINA40.00,2CHQX7.00|1DINA50.00");
  // the statement sums skip the cancelled rows
  EXPECT_EQ(Somas(LeSomas(dm_, {2, 0, 1, h, EncodeDate(2024, 3, 15)})).at("VCHQ"), 30);
}

// Two clerks re-allocating one coupon of 50,00 (paid 60,00 in cash with 10,00 of change), one to
// cheque and one to a voucher. Opening the screen on one workstation leaves the other's pending
// rows alone; whichever confirms first wins, the second is told the coupon changed, and the
// coupon's active payments always add up to its total, once.
TEST_F(Caixa, TwoWorkstationsReallocatingOneCouponNeverPayItTwice) {
  const char* h = "20240315080000";
  const TCupomChave c{1, 1, h, 1};
  const std::vector<int> mostradas{1, 2};
  quirel::test::OutraEstacao outra(db_.Params());
  const std::string alterado = "O cupom foi alterado em outra estação; reabra a tela.";
  struct Caso {
    const char* nome;
    bool outraDepois;   // the other confirms after this one ended
    quirel::test::Momento quando;   // otherwise at this moment of this one's lock
    std::string estaDisse, outraDisse, ativas;
  } casos[] = {
      {"a outra confirma antes", false, quirel::test::Momento::AntesDaTrava, alterado, "", "TKT50.00"},
      {"a outra confirma depois", true, quirel::test::Momento::AntesDaTrava, "", alterado, "CHQ50.00"},
      {"ao mesmo tempo", false, quirel::test::Momento::ComATrava, "", "Registro em uso por outra estação",
       "CHQ50.00"},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    db_.Exec("delete from cdcup000");
    db_.Exec("delete from cdcup00p");
    Cupom(1, h, 1, 1, "V", 50);
    Pag(1, h, 1, 1, 1, "DIN", 60);
    Pag(1, h, 1, 2, 1, "TRC", 10);
    // This workstation opens the screen and chooses cheque; then the other opens it and chooses
    // a voucher, and this one's choice stays.
    const std::string marca = MarcaEstacao(dm_);
    ASSERT_TRUE(LimpaPendentes(dm_, c));
    ASSERT_TRUE(IncluiPendente(dm_, c, marca, "CHQ", R(50)));
    std::string outraMarca;
    outra.Faz([&] {
      outraMarca = MarcaEstacao(*DM);
      EXPECT_NE(outraMarca, marca);
      EXPECT_TRUE(LimpaPendentes(*DM, c));
      EXPECT_TRUE(IncluiPendente(*DM, c, outraMarca, "TKT", R(50)));
      return std::string();
    });
    EXPECT_EQ(TotalPendente(dm_, c, marca), R(50));
    auto confirmaOutra = [&] { return ConfirmaRealocacao(*DM, c, mostradas, outraMarca, "02"); };
    std::string outraDisse;
    if (!k.outraDepois) outra.Em(k.quando, confirmaOutra);
    EXPECT_EQ(ConfirmaRealocacao(dm_, c, mostradas, marca, "01"), k.estaDisse);
    outraDisse = k.outraDepois ? outra.Faz(confirmaOutra) : outra.Resultado();
    EXPECT_EQ(outraDisse.substr(0, k.outraDisse.size()), k.outraDisse);
    EXPECT_EQ(db_.Scalar("select group_concat(concat(PagEsp,format(PagVal,2)) order by PagSeq) from cdcup00p "
                         "where PagTrn=1 and PagSta='A'"),
              k.ativas);
    EXPECT_EQ(db_.Scalar("select count(*) from cdcup00p where PagTrn=1 and PagSta='C'"), "2");
    // the one refused leaves its screen, which takes its pending rows with it
    ASSERT_TRUE(DescartaPendentes(dm_, c, marca));
    outra.Faz([&] { return std::to_string(DescartaPendentes(*DM, c, outraMarca)); });
    EXPECT_EQ(db_.Scalar("select count(*) from cdcup00p where PagTrn=1 and PagSta='X'"), "0");
  }
}

// Pending rows left by a workstation that is gone (its program closed or fell mid re-allocation)
// are removed by the next workstation that opens the coupon; a connected one's stay.
TEST_F(Caixa, OpeningACouponRemovesOnlyThePendingRowsOfWorkstationsThatAreGone) {
  const char* h = "20240315080000";
  const TCupomChave c{1, 1, h, 1};
  Cupom(1, h, 1, 1, "V", 50);
  Pag(1, h, 1, 1, 1, "DIN", 50);
  std::string marca;
  {
    quirel::test::OutraEstacao saiu(db_.Params());
    saiu.Faz([&] {
      marca = MarcaEstacao(*DM);
      EXPECT_TRUE(IncluiPendente(*DM, c, marca, "CHQ", R(20)));
      return std::string();
    });
  }
  // The server lets a closed connection go a moment after the program closed it.
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(dm_.FazInterno("select count(*) as n from information_schema.PROCESSLIST where ID=" + marca, 'A'));
    if (udm::Int(dm_.qrInterno, "n") == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  quirel::test::OutraEstacao ficou(db_.Params());
  ficou.Faz([&] {
    EXPECT_TRUE(IncluiPendente(*DM, c, MarcaEstacao(*DM), "TKT", R(30)));
    return std::string();
  });
  ASSERT_TRUE(LimpaPendentes(dm_, c));
  EXPECT_EQ(db_.Scalar("select group_concat(concat(PagEsp,PagSta) order by PagSeq) from cdcup00p"), "DINA,TKTX");
}

}  // namespace
