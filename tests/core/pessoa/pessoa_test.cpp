// The person entity against the real server: loading by role code and by CPF/CNPJ, the save
// outcomes (new codes, columns the save does not list, failures, two creators at once), the
// existence checks, the records for other modules and the customer's current account.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "core/banco/banco.h"
#include "core/pessoa/upessoa.h"

using quirel::test::BancoServicos;

namespace {

class Pessoa : public BancoServicos {
protected:
  void SetUp() override {
    BancoServicos::SetUp();
    Relogio(2024, 3, 15);
    Exec("replace into tbcid000 (CidCod,CidNom,CidEst,CidEstIBGE,CidNac,CidNacIBGE) values "
         "('3549904','SAO JOSE DOS CAMPOS','SP','35','BRASIL','1058')");
    // Maria is a customer; Alfa is a supplier who is not a customer; customer 9 has no person
    Exec("insert into cdpes000 (PesCod,PesNom,PesFan,PesCnt,PesCPFJ,PesDoc,PesDocExp,PesInsMun,PesSuf,PesTip,PesEnd,"
         "PesEndNum,PesCmp,PesBai,PesEst,PesCidIBGE,PesCep,PesEma,PesDti,PesUsi) values "
         "(4,'MARIA DA SILVA','MARIA','N','12345678909','223344556','SSP/SP','','',0,'RUA DAS FLORES','120','APTO 3',"
         "'CENTRO','SP','3549904',12245000,'maria@mail.com','2020-05-04 00:00:00','07'),"
         "(6,'ALFA DISTRIBUIDORA LTDA','ALFA','S','11222333000181','645123456111','','998877','123456789',1,"
         "'AV BRASIL','45','','JARDIM','SP','3549904',12246000,'vendas@alfa.com.br','2019-01-02 00:00:00','03')");
    Exec("insert into cdcli000 (CliCod,CliCad,CliLim,CliCtaIFI,CliAtv,CliTrt,CliPrf,CliDtn,CliCiv,CliSex,CliAte,CliEndRef,"
         "CliPai,CliMae,CliNom,CliTl1) values "
         "(15,4,1500.5,'N','S','2','3','1980-07-21','C','F','ATENDER PELA MANHA','PROXIMO A PADARIA','JOSE','ANA',"
         "'MARIA S.','0112    39001000CASA'),(9,0,0,'S','S','','','2000-01-01','','','','','','','SEM PESSOA','')");
    Exec("insert into cdfor000 (ForCod,ForCad,ForAtv,ForCon,ForVnd,ForVndEma,ForCrt,ForAlqSmp,ForRaz,ForTl1) values "
         "(31,6,'S','CARLOS','PEDRO','pedro@alfa.com.br','1',2.56,'ALFA DISTR','0112    39005555')");
  }
};

TEST_F(Pessoa, buscaCodLoadsTheRoleRowWithItsPerson) {
  TPessoa p;
  p.PFC = "C";
  ASSERT_EQ(p.buscaCod(15), 0);
  EXPECT_EQ(p.cod, 15);
  EXPECT_EQ(p.codPes, 4);
  EXPECT_EQ(p.nom, "MARIA DA SILVA");
  EXPECT_EQ(p.fan, "MARIA");
  EXPECT_EQ(p.cnt, "N");
  EXPECT_EQ(p.cpfj, "12345678909");
  EXPECT_EQ(p.doc, "223344556");
  EXPECT_EQ(p.docExp, "SSP/SP");
  EXPECT_EQ(p.pes, 0);
  EXPECT_EQ(p.ender, "RUA DAS FLORES");
  EXPECT_EQ(p.endnum, "120");
  EXPECT_EQ(p.cmp, "APTO 3");
  EXPECT_EQ(p.bairro, "CENTRO");
  EXPECT_EQ(p.est, "SP");
  EXPECT_EQ(p.estIBGE(), "35");
  EXPECT_EQ(p.cidIBGE, "3549904");
  EXPECT_EQ(p.cid(), "SAO JOSE DOS CAMPOS");
  EXPECT_EQ(p.nac(), "BRASIL");
  EXPECT_EQ(p.nacIBGE, "1058");
  EXPECT_EQ(p.cep, "12245000");
  EXPECT_EQ(p.email, "maria@mail.com");
  EXPECT_EQ(p.dti, EncodeDate(2020, 5, 4));
  EXPECT_EQ(p.usi(), "07");
  EXPECT_EQ(p.lim, Currency(1500.5));
  EXPECT_EQ(p.ifi, "N");
  EXPECT_EQ(p.atvcli, "S");
  EXPECT_EQ(p.trt, 2);
  EXPECT_EQ(p.prf, 3);
  EXPECT_EQ(p.dtn, EncodeDate(1980, 7, 21));
  EXPECT_EQ(p.civ, "C");
  EXPECT_EQ(p.sex, "F");
  EXPECT_EQ(p.ate, "ATENDER PELA MANHA");
  EXPECT_EQ(p.endref, "PROXIMO A PADARIA");
  EXPECT_EQ(p.pai, "JOSE");
  EXPECT_EQ(p.mae, "ANA");
  // The postal code column is a number: a São Paulo code comes back with its leading zero.
  Exec("update cdpes000 set PesCep=1310100 where PesCod=4");
  ASSERT_EQ(p.buscaCod(15), 0);
  EXPECT_EQ(p.cep, "01310100");
  // 0 is what a person without a postal code is saved with: it comes back as none, not as the
  // postal code 00000-000 that the registers refuse.
  Exec("update cdpes000 set PesCep=0 where PesCod=4");
  ASSERT_EQ(p.buscaCod(15), 0);
  EXPECT_EQ(p.cep, "");

  struct Caso {
    const char* pfc;
    int codigo, resultado, codPes;
    const char* nom;
  };
  const Caso casos[] = {
      {"C", 0, -1, 0, ""},          // code 0: nothing to look for
      {"C", 99, -1, 0, ""},         // no such customer
      {"C", 9, 0, 0, ""},           // a customer without a person row
      {"C", 31, -1, 0, ""},         // a supplier's code is no customer's
      {"F", 31, 0, 6, "ALFA DISTRIBUIDORA LTDA"},
      {"F", 15, -1, 0, ""},
      {"", 15, -1, 0, ""},          // no role
  };
  for (const Caso& c : casos) {
    TPessoa q;
    q.PFC = c.pfc;
    EXPECT_EQ(q.buscaCod(c.codigo), c.resultado) << c.pfc << c.codigo;
    EXPECT_EQ(q.codPes, c.codPes) << c.pfc << c.codigo;
    EXPECT_EQ(q.nom, c.nom) << c.pfc << c.codigo;
  }
}

TEST_F(Pessoa, SupplierTaxRegimeReadsUnknownCodesAsTheNormalRegime) {
  const std::pair<const char*, nfe::TdfCRT> casos[] = {{"1", nfe::crtSimplesNacional},
                                                       {"2", nfe::crtSimplesExcessoReceita},
                                                       {"3", nfe::crtRegimeNormal},
                                                       {"", nfe::crtRegimeNormal},
                                                       {"7", nfe::crtRegimeNormal}};
  for (auto [codigo, crt] : casos) {
    Exec(std::string("update cdfor000 set ForCrt='") + codigo + "' where ForCod=31");
    TPessoa p;
    p.PFC = "F";
    ASSERT_EQ(p.buscaCod(31), 0);
    EXPECT_EQ(p.CRT, crt) << codigo;
    EXPECT_EQ(p.atvfor, "S");
    EXPECT_EQ(p.con, "CARLOS");
    EXPECT_EQ(p.vend, "PEDRO");
    EXPECT_EQ(p.venema, "pedro@alfa.com.br");
    EXPECT_DOUBLE_EQ(p.alqIcms, 2.56);
  }
}

TEST_F(Pessoa, buscaCPFJLooksUpTheDigitsAndTellsWhenTheRoleRowIsMissing) {
  struct Caso {
    const char* pfc;
    const char* cpfj;
    int resultado, cod, codPes;
  };
  const Caso casos[] = {
      {"C", "123.456.789-09", 0, 15, 4},
      {"C", "12345678909", 0, 15, 4},
      {"C", "11.222.333/0001-81", 1, 0, 6},   // a supplier who is not a customer yet
      {"F", "11.222.333/0001-81", 0, 31, 6},
      {"F", "123.456.789-09", 0, 0, 4},       // a person without supplier row: role fields stay cleared
      {"C", "999.999.999-99", -1, 0, 0},
      {"C", "' or ''='", -1, 0, 0},
  };
  for (const Caso& c : casos) {
    TPessoa p;
    p.PFC = c.pfc;
    EXPECT_EQ(p.buscaCPFJ(c.cpfj), c.resultado) << c.pfc << " " << c.cpfj;
    EXPECT_EQ(p.cod, c.cod) << c.pfc << " " << c.cpfj;
    EXPECT_EQ(p.codPes, c.codPes) << c.pfc << " " << c.cpfj;
  }
  TPessoa p;
  p.PFC = "F";
  p.buscaCPFJ("123.456.789-09");
  EXPECT_EQ(p.nom, "MARIA DA SILVA");
  EXPECT_EQ(p.vend, "");
  EXPECT_EQ(p.CRT, nfe::crtRegimeNormal);
}

TEST_F(Pessoa, ExistenceChecks) {
  TPessoa p;
  p.PFC = "C";
  EXPECT_EQ(p.existeCPFJ(" 12345678909 "), 4);
  EXPECT_EQ(p.existeCPFJ("123.456.789-09"), -1);   // compared as typed, punctuation included
  EXPECT_EQ(p.existeCPFJ("00000000000"), -1);
  EXPECT_EQ(p.JaUsado(4), 15);
  EXPECT_EQ(p.JaUsado(6), -1);
  p.codPes = 6;
  EXPECT_EQ(p.ValidaNomeJaExiste("MARIA DA SILVA"), 1);
  p.codPes = 4;
  EXPECT_EQ(p.ValidaNomeJaExiste("MARIA DA SILVA"), 0);   // its own name
  EXPECT_EQ(p.ValidaNomeJaExiste("O'HARA"), 0);
  TPessoa f;
  f.PFC = "F";
  EXPECT_EQ(f.JaUsado(4), 0);
  EXPECT_EQ(f.ChecarCRT(nfe::crtRegimeNormal), 0);
  EXPECT_EQ(f.ChecarCRT(nfe::crtSimplesNacional), 1);
  EXPECT_EQ(f.CRT, nfe::crtSimplesNacional);
}

TEST_F(Pessoa, SavingANewCustomerAllocatesBothCodes) {
  TPessoa p;
  p.PFC = "C";
  p.nom = "JOAO D'AVILA";
  p.fan = "JOAO";
  p.cpfj = "52998224725";
  p.cidIBGE = "3549904";
  p.est = "SP";
  p.cep = "12245010";
  p.lim = Currency(250.75);
  p.ifi = "S";
  p.atvcli = "S";
  p.sex = "M";
  p.dtn = EncodeDate(1990, 2, 28);
  p.dti = EncodeDate(2024, 3, 15) + EncodeTime(15, 30, 0, 0);
  ASSERT_EQ(p.grava(), 0);
  EXPECT_EQ(p.codPes, 7);   // highest plus one
  EXPECT_EQ(p.cod, 16);
  EXPECT_EQ(Linhas("select PesCod,PesNom,PesFan,PesCPFJ,PesEst,PesCidIBGE,PesCep,PesDti from cdpes000 where PesCod=7"),
            std::vector<std::string>{"7|JOAO D'AVILA|JOAO|52998224725|SP|3549904|12245010|15/03/2024"});
  EXPECT_EQ(Linhas("select CliCod,CliCad,CliLim,CliCtaIFI,CliAtv,CliSex,CliDtn from cdcli000 where CliCod=16"),
            std::vector<std::string>{"16|7|250,75|S|S|M|28/02/1990"});
  // a second save of the same object rewrites the same rows
  p.fan = "JOAOZINHO";
  ASSERT_EQ(p.grava(), 0);
  EXPECT_EQ(Scalar("select count(*) from cdpes000"), "3");
  EXPECT_EQ(Scalar("select count(*) from cdcli000"), "3");
  EXPECT_EQ(Scalar("select PesFan from cdpes000 where PesCod=7"), "JOAOZINHO");

  // a supplier who becomes a customer: only the customer row is added
  TPessoa c;
  c.PFC = "C";
  ASSERT_EQ(c.buscaCPFJ("11222333000181"), 1);
  ASSERT_EQ(c.grava(), 0);
  EXPECT_EQ(c.cod, 17);
  EXPECT_EQ(c.codPes, 6);
  EXPECT_EQ(Scalar("select count(*) from cdpes000"), "3");
  EXPECT_EQ(Scalar("select CliCad from cdcli000 where CliCod=17"), "6");
}

TEST_F(Pessoa, SavingKeepsTheColumnsTheSaveDoesNotList) {
  TPessoa c;
  c.PFC = "C";
  ASSERT_EQ(c.buscaCod(15), 0);
  c.nom = "MARIA DA SILVA SANTOS";
  c.ate = "OUTRO TEXTO";   // kept in memory only: the stored one stays
  c.lim = Currency(2000);
  ASSERT_EQ(c.grava(), 0);
  EXPECT_EQ(Linhas("select CliCad,CliLim,CliAte,CliCiv,CliTrt,CliPrf,CliNom,CliTl1 from cdcli000 where CliCod=15"),
            std::vector<std::string>{"4|2000|ATENDER PELA MANHA|C|2|3|MARIA S.|0112    39001000CASA"});
  EXPECT_EQ(Scalar("select PesNom from cdpes000 where PesCod=4"), "MARIA DA SILVA SANTOS");

  TPessoa f;
  f.PFC = "F";
  ASSERT_EQ(f.buscaCod(31), 0);
  f.vend = "PAULO";
  f.CRT = nfe::crtSimplesExcessoReceita;
  f.alqIcms = 1.25;
  ASSERT_EQ(f.grava(), 0);
  EXPECT_EQ(Linhas("select ForCad,ForVnd,ForCrt,ForAlqSmp,ForRaz,ForTl1,ForPes from cdfor000 where ForCod=31"),
            std::vector<std::string>{"6|PAULO|2|1,25|ALFA DISTR|0112    39005555|2"});
  EXPECT_EQ(Scalar("select count(*) from cdfor000"), "1");
}

// A supplier taken in from its NF-e brings each text at most as long as the layout allows (60
// characters for the names, the address and the e-mail, 14 digits of state registration, 15 of
// municipal registration): the register keeps each whole where its column holds it and the first
// characters of the number, whose column holds 15, an accented letter at the cut kept whole.
TEST_F(Pessoa, ASupplierAtTheNfeLayoutsMaximaKeepsEachTextsFirstLetters) {
  // `n` characters, the accented pair at `corte` and `corte` + 1
  auto texto = [](int n, int corte, const std::string& par) {
    return std::string(corte - 1, 'A') + par + std::string(n - corte - 1, 'B');
  };
  struct Campo {
    std::string TPessoa::*membro;
    const char* coluna;
    std::string valor, guardado;
  } campos[] = {
      {&TPessoa::nom, "PesNom", texto(60, 59, "ÇÃ"), texto(60, 59, "ÇÃ")},
      {&TPessoa::fan, "PesFan", texto(60, 59, "ÉÍ"), texto(60, 59, "ÉÍ")},
      {&TPessoa::ender, "PesEnd", texto(60, 59, "ÓÚ"), texto(60, 59, "ÓÚ")},
      {&TPessoa::endnum, "PesEndNum", texto(60, 15, "ÁÊ"), std::string(14, 'A') + "Á"},
      {&TPessoa::cmp, "PesCmp", texto(60, 59, "ÔÕ"), texto(60, 59, "ÔÕ")},
      {&TPessoa::bairro, "PesBai", texto(60, 59, "ÂÇ"), texto(60, 59, "ÂÇ")},
      {&TPessoa::email, "PesEma", std::string(49, 'v') + "é@" + std::string(9, 'x'),
       std::string(49, 'v') + "é@" + std::string(9, 'x')},
      {&TPessoa::doc, "PesDoc", "12345678901234", "12345678901234"},
      {&TPessoa::insmun, "PesInsMun", "123456789012345", "123456789012345"},
  };
  ASSERT_TRUE(DM->dbQUIREL.Strict());   // the program's session, which refuses what it cannot hold
  TPessoa f;
  f.PFC = "F";
  f.cpfj = "11444777000161";
  f.pes = 1;
  f.est = "SP";
  f.cidIBGE = "3549904";
  f.cep = "12246000";
  for (const Campo& c : campos) f.*c.membro = c.valor;
  ASSERT_EQ(f.grava(), 0);
  for (const Campo& c : campos)
    EXPECT_EQ(Scalar(std::string("select ") + c.coluna + " from cdpes000 where PesCod=" + std::to_string(f.codPes)),
              c.guardado)
        << c.coluna;
  EXPECT_EQ(Scalar("select ForCad from cdfor000 where ForCod=" + std::to_string(f.cod)), std::to_string(f.codPes));
}

TEST_F(Pessoa, SaveFailuresTellWhichRowWasNotWritten) {
  {
    Exec("alter table cdcli000 drop CliPai");   // the customer statement cannot run
    TPessoa p;
    p.PFC = "C";
    p.nom = "NOVA PESSOA";
    EXPECT_EQ(p.grava(), -2);
    EXPECT_EQ(p.codPes, 7);
    EXPECT_EQ(Scalar("select PesNom from cdpes000 where PesCod=7"), "NOVA PESSOA");   // the person row stays
    EXPECT_EQ(Scalar("select count(*) from cdcli000"), "2");
  }
  {
    Exec("alter table cdpes000 drop PesSuf");   // now the person statement cannot run either
    TPessoa p;
    p.PFC = "F";
    p.nom = "OUTRA PESSOA";
    EXPECT_EQ(p.grava(), -1);
    EXPECT_EQ(p.codPes, 0);
    EXPECT_EQ(Scalar("select count(*) from cdpes000"), "3");
    EXPECT_EQ(Scalar("select count(*) from cdfor000"), "1");
  }
  bool logado = false;   // both failures were logged by the internal runner's rule
  for (const std::string& l : Logs()) logado = logado || l.rfind("Int", 0) == 0;
  EXPECT_TRUE(logado);
}

TEST_F(Pessoa, TwoCreatorsAtOnceDoNotOverwriteEachOther) {
  auto outro = NovoModulo(false);
  const int porEstacao = 30;
  auto cria = [porEstacao](TDM* dm, const std::string& prefixo, std::vector<std::pair<int, int>>* codigos) {
    for (int i = 0; i < porEstacao; ++i) {
      TPessoa p(dm);
      p.PFC = "C";
      p.nom = prefixo + std::to_string(i);
      if (p.grava() == 0) codigos->emplace_back(p.codPes, p.cod);
    }
  };
  std::vector<std::pair<int, int>> a, b;
  std::thread t1(cria, dm_.get(), "ESTACAO A ", &a), t2(cria, outro.get(), "ESTACAO B ", &b);
  t1.join();
  t2.join();
  ASSERT_EQ(a.size(), size_t(porEstacao));
  ASSERT_EQ(b.size(), size_t(porEstacao));
  EXPECT_EQ(Scalar("select count(*) from cdpes000"), std::to_string(2 + 2 * porEstacao));
  EXPECT_EQ(Scalar("select count(*) from cdcli000"), std::to_string(2 + 2 * porEstacao));
  // every object's codes name its own rows, and each customer points to its own person
  for (auto [v, prefixo] : {std::pair{&a, "ESTACAO A "}, std::pair{&b, "ESTACAO B "}})
    for (size_t i = 0; i < v->size(); ++i) {
      auto [codPes, cod] = (*v)[i];
      EXPECT_EQ(Scalar("select PesNom from cdpes000 where PesCod=" + std::to_string(codPes)), prefixo + std::to_string(i));
      EXPECT_EQ(Scalar("select CliCad from cdcli000 where CliCod=" + std::to_string(cod)), std::to_string(codPes));
    }
}

TEST_F(Pessoa, RecordsForOtherModules) {
  TCli c = dm_->PegaDadosCli(15);
  EXPECT_EQ(c.cod, 15);
  EXPECT_EQ(c.codPes, 4);
  EXPECT_EQ(c.raz, "MARIA DA SILVA");   // the legal name
  EXPECT_EQ(c.nom, "MARIA");            // the trade name
  EXPECT_EQ(c.CPFJ, "12345678909");
  EXPECT_EQ(c.ins, "223344556");
  EXPECT_EQ(c.exp, "SSP/SP");
  EXPECT_EQ(c.mun.nom, "SAO JOSE DOS CAMPOS");
  EXPECT_EQ(c.mun.estIBGE, "35");
  EXPECT_EQ(c.CntIFI, "N");
  EXPECT_EQ(c.lim, Currency(1500.5));
  EXPECT_EQ(c.ate, "ATENDER PELA MANHA");
  EXPECT_EQ(c.endRef, "PROXIMO A PADARIA");
  EXPECT_EQ(dm_->PegaDadosCli(99).cod, 0);

  TFor f = dm_->PegaDadosFor(31);
  EXPECT_EQ(f.cod, 31);
  EXPECT_EQ(f.nom, "ALFA DISTRIBUIDORA LTDA");
  EXPECT_EQ(f.fan, "ALFA");
  EXPECT_EQ(f.insMun, "998877");
  EXPECT_EQ(f.CRT, "1");
  EXPECT_DOUBLE_EQ(f.alqICM, 2.56);
  EXPECT_EQ(f.mun.codIBGE, "3549904");
  EXPECT_EQ(dm_->PegaDadosFor(15).cod, 0);
}

TEST_F(Pessoa, CustomerPhotoIsReadAsBytes) {
  std::string foto("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  TSQLConnection c;
  db_.Configure(c);
  TSQLQuery q(&c);
  q.SQL.Add("insert into cdcli00f (CliCod,CliFot) values (15,:fot)");
  q.ParamByName("fot").SetAsBlob(foto);
  q.ExecSQL();
  TPessoa p;
  p.PFC = "C";
  p.buscaCod(15);
  EXPECT_EQ(p.GetFoto(), foto);
  p.buscaCod(9);
  EXPECT_EQ(p.GetFoto(), std::nullopt);
}

// A move of the current account: branch, moment, sequence, kind and amount.
struct Mov {
  int fil;
  const char* dat;
  int seq;
  const char* dc;
  double val;
};

class ContaCorrente : public Pessoa {
protected:
  void Movimentos(std::initializer_list<Mov> movs) {
    for (const Mov& m : movs)
      Exec("insert into cdcli00r (CliCod,CliFil,CliDat,CliSeq,CliD_C,CliVal,CliSal) values (15," + std::to_string(m.fil) +
           ",'" + m.dat + "'," + std::to_string(m.seq) + ",'" + m.dc + "'," + std::to_string(m.val) + ",-1)");
  }
  std::vector<std::string> Saldos() {
    return Linhas("select CliFil,CliDat,CliSeq,CliSal from cdcli00r order by CliDat,CliSeq,CliFil");
  }
};

TEST_F(ContaCorrente, PerBranchAccountsAreRecomputedFromTheLastBalanceBeforeTheDate) {
  Movimentos({{1, "2024-03-01 09:00:00", 1, "D", 100},
              {1, "2024-03-10 10:00:00", 1, "C", 30},
              {2, "2024-03-10 11:00:00", 1, "D", 999},
              {1, "2024-03-12 08:15:00", 1, "D", 12.35},
              {1, "2024-03-12 08:15:00", 3, "C", 0.35}});   // same moment: the sequence orders them
  Exec("update cdcli00r set CliSal=100 where CliDat='2024-03-01 09:00:00'");
  TPessoa p;
  p.PFC = "C";
  ASSERT_EQ(p.buscaCod(15), 0);   // ifi "N": one account per branch
  EXPECT_EQ(p.AcertaSaldoCli(1, EncodeDate(2024, 3, 5), 55, "C", "E"), 0);
  EXPECT_EQ(Saldos(), (std::vector<std::string>{"1|01/03/2024 09:00:00|1|100", "1|10/03/2024 10:00:00|1|70",
                                                "2|10/03/2024 11:00:00|1|-1", "1|12/03/2024 08:15:00|1|82,35",
                                                "1|12/03/2024 08:15:00|3|82"}));
  TDateTime ult = 0;
  EXPECT_DOUBLE_EQ(p.PegaSaldoCli(1, EncodeDate(2024, 3, 11)), 70);
  EXPECT_DOUBLE_EQ(p.PegaSaldoCliPlus(1, EncodeDate(2024, 3, 13), ult), 82);   // the last of the same moment
  EXPECT_EQ(ult, EncodeDate(2024, 3, 12) + EncodeTime(8, 15, 0, 0));
  EXPECT_DOUBLE_EQ(p.PegaSaldoCliPlus(1, EncodeDate(2024, 3, 1), ult), 0);
  EXPECT_EQ(ult, 0);
  // the other branch's account starts from 0: no move before the date
  EXPECT_EQ(p.AcertaSaldoCli(2, EncodeDate(2024, 1, 1), 0, "", ""), 0);
  EXPECT_EQ(Scalar("select CliSal from cdcli00r where CliFil=2"), "999");
}

TEST_F(ContaCorrente, AnAccountAcrossBranchesIsOneSequence) {
  Exec("update cdcli000 set CliCtaIFI='S' where CliCod=15");
  // inserted out of order, with two branches sharing moment and sequence
  Movimentos({{2, "2024-03-10 11:00:00", 1, "D", 50},
              {1, "2024-03-10 11:00:00", 2, "C", 20},
              {1, "2024-03-10 11:00:00", 1, "D", 10},
              {1, "2024-03-02 09:00:00", 1, "D", 40.1}});
  TPessoa p;
  p.PFC = "C";
  ASSERT_EQ(p.buscaCod(15), 0);
  EXPECT_EQ(p.AcertaSaldoCli(0, EncodeDate(2024, 3, 1), 0, "", ""), 0);
  EXPECT_EQ(Saldos(), (std::vector<std::string>{"1|02/03/2024 09:00:00|1|40,1", "1|10/03/2024 11:00:00|1|50,1",
                                                "2|10/03/2024 11:00:00|1|100,1", "1|10/03/2024 11:00:00|2|80,1"}));
  EXPECT_DOUBLE_EQ(p.PegaSaldoCli(7, EncodeDate(2024, 3, 11)), 80.1);   // the branch does not matter
}

}  // namespace
