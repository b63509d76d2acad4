// The schema upgrade against the real server: a new database, databases stopped at older steps,
// the conversions in code, repeated runs, failing statements, unreadable versions, and the
// per-group numbering of the phone and reference tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "core/dm/udm.h"
#include "core/schema/esquema.h"
#include "core/schema/sementes.h"
#include "platform/rtl/sysutils.h"
#include "support/temp_folder.h"
#include "support/test_database.h"

using quirel::test::TempDrives;
using quirel::test::TempFolder;
using quirel::test::TestDatabase;
using Caso = esquema::TResultado::Caso;

namespace {

// Records what the upgrade shows while it runs.
class Registro : public esquema::IProgresso {
public:
  void Inicio(const std::string& instalada, const std::string& passo) override {
    abertos.push_back(passo);
    instaladas.push_back(instalada);
  }
  void Fim(const std::string& passo, bool carimbado) override {
    if (!carimbado) falhos.push_back(passo);
  }
  std::vector<std::string> abertos, instaladas, falhos;
};

// The steps before a number, and the version they leave.
std::vector<esquema::TPasso> Antes(const std::string& num) {
  std::vector<esquema::TPasso> r;
  for (const auto& p : esquema::Passos())
    if (p.num < num) r.push_back(p);
  return r;
}

std::vector<esquema::TPasso> Ate(const std::string& num) {
  std::vector<esquema::TPasso> r;
  for (const auto& p : esquema::Passos())
    if (p.num <= num) r.push_back(p);
  return r;
}

// A database of its own with a data module connected to it through server.dat.
class Instalacao {
public:
  Instalacao() { Inicia(); }
  // The program starts (again): a new data module reads server.dat and connects.
  void Inicia() {
    dm.reset();
    SaveFile(TDM::ServerDatPath(), "[SERVER]\r\nPRIMARIO=" + TestDatabase::Host() + "\r\nDB=" + db.Name() + "\r\n");
    dm = std::make_unique<TDM>(TDM::NoConnect);
    dm->dbQUIREL.Params.SetValue("Port", std::to_string(TestDatabase::Port()));
    dm->DataModuleCreate();
  }
  esquema::TResultado Roda(const std::vector<esquema::TPasso>& passos, Registro* r = nullptr) {
    return esquema::Atualiza(*dm, passos, r);
  }
  std::string Um(const std::string& sql) { return db.Scalar(sql); }
  int Conta(const std::string& sql) { return std::stoi(Um(sql)); }
  std::string Versao() { return Um("select SisVerBco from tbsis000"); }
  std::vector<std::string> Lista(const std::string& sql) {
    TSQLConnection c;
    db.Configure(c);
    std::vector<std::string> r;
    for (auto& row : c.Run(sql).rows) {
      std::string l;
      for (auto& v : row) {
        if (!l.empty()) l += "|";
        if (v.IsNull()) l += "<null>";
        else if (auto s = std::get_if<std::string>(&v.v)) l += *s;
        else if (auto i = std::get_if<int64_t>(&v.v)) l += std::to_string(*i);
        else if (auto d = std::get_if<double>(&v.v)) l += FloatToStr(*d);
        else l += DateTimeToSQL(std::get<TDateValue>(v.v).value);
      }
      r.push_back(l);
    }
    return r;
  }
  // Tables with their columns (type, default, key), row counts and triggers.
  std::vector<std::string> Retrato() {
    auto r = Lista("select table_name,column_name,column_type,column_default,column_key from information_schema.columns "
                   "where table_schema=database() order by 1,ordinal_position");
    for (auto& t : Lista("select table_name from information_schema.tables where table_schema=database() order by 1"))
      r.push_back(t + "=" + Um("select count(*) from `" + t + "`"));
    for (auto& t : Lista("select trigger_name from information_schema.triggers where trigger_schema=database() order by 1"))
      r.push_back(t);
    return r;
  }

  TestDatabase db;
  std::unique_ptr<TDM> dm;
};

class EsquemaTest : public ::testing::Test {
protected:
  void SetUp() override {
    TDM::ShowMessage = [](const std::string&) {};
    TDM::ShowError = [](const std::string&) {};
    bd_ = std::make_unique<Instalacao>();
    ASSERT_TRUE(bd_->dm->dbQUIREL.Connected());
  }
  void TearDown() override { bd_.reset(); }

  std::vector<std::string> LogsInt() {
    std::vector<std::string> r;
    if (!DirectoryExists(TDM::LogDir())) return r;
    for (auto& e : std::filesystem::directory_iterator(TDM::LogDir()))
      if (e.path().filename().string().rfind("Int", 0) == 0) r.push_back(LoadFile(e.path().string()));
    return r;
  }
  esquema::TResultado Roda(const std::vector<esquema::TPasso>& passos, Registro* r = nullptr) {
    return bd_->Roda(passos, r);
  }
  std::string Um(const std::string& sql) { return bd_->Um(sql); }
  int Conta(const std::string& sql) { return bd_->Conta(sql); }
  std::string Versao() { return bd_->Versao(); }
  void Exec(const std::string& sql) { bd_->db.Exec(sql); }
  std::vector<std::string> Lista(const std::string& sql) { return bd_->Lista(sql); }
  // Step `num` once more, as a start killed before its stamp runs it again after the stamp of
  // `anterior`; no statement of it may fail.
  void RodaDeNovo(const std::string& num, const std::string& anterior) {
    std::vector<esquema::TPasso> passo;
    for (const auto& p : esquema::Passos())
      if (p.num == num) passo.push_back(p);
    ASSERT_EQ(passo.size(), 1u);
    const std::string versao = Versao();
    Exec("update tbsis000 set SisVerBco='" + anterior + "'");
    Registro r;
    Roda(passo, &r);
    EXPECT_TRUE(r.falhos.empty());
    Exec("update tbsis000 set SisVerBco='" + versao + "'");
  }

  TempDrives drives_;
  std::unique_ptr<Instalacao> bd_;
};

TEST_F(EsquemaTest, NewDatabaseReachesTheNewestVersionWithEveryTableColumnAndSeedRow) {
  EXPECT_EQ(bd_->dm->vChecaMudanca(), 0);
  EXPECT_EQ(bd_->dm->PegaVersaoBD(), esquema::VersaoAtual);
  EXPECT_EQ(Um("select ParVal from tbpar000 where ParCod='SISVERBCO' and ParUsu='GERAL'"), esquema::VersaoAtual);
  EXPECT_EQ(Conta("select count(*) from tbsis000"), 1);

  // every table and column the program reads or writes
  std::ifstream f(std::string(std::getenv("QUIREL_SOURCE_DIR")) + "/tests/core/schema/colunas_esperadas.txt");
  std::string linha;
  int tabelas = 0;
  while (std::getline(f, linha)) {
    std::istringstream in(linha);
    std::string tabela, coluna;
    in >> tabela;
    ++tabelas;
    std::set<std::string> existentes;
    for (auto& c : Lista("select lower(column_name) from information_schema.columns where table_schema=database() "
                         "and table_name='" + tabela + "'"))
      existentes.insert(c);
    EXPECT_FALSE(existentes.empty()) << "missing table " << tabela;
    while (in >> coluna) EXPECT_TRUE(existentes.count(coluna)) << tabela << "." << coluna;
  }
  EXPECT_EQ(tabelas, 151);
  EXPECT_EQ(Conta("select count(*) from information_schema.tables where table_schema=database()"), 151);

  // seed rows: every code table the steps fill, and nothing in those no step fills
  const std::pair<const char*, int> sementes[] = {
      {"tbtip007", 4},  {"tbtip015", 10}, {"tbtip021", 7},  {"tbtip022", 5},   {"tbtip023", 4},  {"tbtip024", 20},
      {"tbtip025", 12}, {"tbtip026", 149}, {"tbtip027", 8}, {"tbtip028", 32},  {"tbtip029", 27}, {"tbtip030", 4},
      {"tbtip031", 8},  {"tbtip032", 11}, {"tbtip033", 3},  {"tbtip034", 2},   {"tbtip035", 11}, {"tbtip036", 27},
      {"tbtip037", 12}, {"tbtip038", 6},  {"tbtip801", 28}, {"tbtip901", 96},  {"tbtip013d", 28}, {"tbtip013p", 28},
      {"cdcad001", 2},  {"cdcnt000", 10}, {"cdcnt001", 63}, {"tbsis001", 6},   {"tbpar000", 1},  {"tbtip013", 16},
      {"tbtip003", 20}, {"tbtip009", 10}, {"tbtip012", 7},  {"tbtip001", 1},   {"tbtip000", 16}, {"tbtip900", 0},
      {"tbtip800", 0},  {"tbcid000", 5570}, {"tbrot000", 0}, {"cdusu000", 0},  {"cdfil000", 0},  {"tbtip005", 3},
      {"tbtip006", 4},  {"tbtip008", 6},  {"tbtip017", 6},  {"tbtip018", 4},   {"cdrac000", 6},  {"cdspd0f0", 0},
      {"cdhis010", 14},
  };
  for (auto [t, n] : sementes) EXPECT_EQ(Conta(std::string("select count(*) from ") + t), n) << t;

  // rows the later steps correct in place
  const std::pair<const char*, const char*> valores[] = {
      {"select TipDsc from tbtip015 where TipCod=49", "OUTRAS"},
      {"select count(*) from tbtip015 where TipCod=99", "0"},
      {"select group_concat(CntCod order by CntCod) from cdcnt001 where CntMan='N'", "1,2,3,8,9"},
      {"select count(*) from cdcnt001 where CntCod=35", "0"},
      {"select TipGer from tbtip031 where TipCod='DSCCNC'", "64"},
      {"select concat(TipCFS,'/',TipICSI,'/',TipICSS,'/',TipICSSRed) from tbtip013d where TipCod=3 and TipCrt=1",
       "6102/00/00/00"},
      {"select concat(TipICSI,'/',TipICSTRed,'/',TipICSSRed) from tbtip013p where TipCod=3 and TipCrt=3", "00/00/10"},
      {"select concat(TipPisCST,'/',TipPisAlq,'/',TipCofAlq) from tbtip013d where TipCod=2 and TipCrt=3", "0/0.650/3.000"},
      {"select concat(TipPisCST,'/',TipCofCST,'/',TipCofAlq) from tbtip013p where TipCod=6 and TipCrt=3", "49/01/0.000"},
      {"select concat(TipTnf,TipPes,TipMov,TipCFn,TipOpr) from tbtip013 where TipCod=9999", "-----"},
      {"select concat(TipCFn,TipOpr) from tbtip013 where TipCod=13", "NI"},
      {"select concat(TipCFn,TipOpr) from tbtip013 where TipCod=11", "SI"},
      {"select TipOpe from tbtip026 where TipCod=2652", "I"},
      {"select TipOpe from tbtip026 where TipCod=6661", "E"},
      {"select TipDsc from tbtip026 where TipCod=5929", "VENDA JA REGISTRADA EM CUPOM FISCAL"},
      {"select concat(TipDsc,'/',TipAlq) from tbtip029 where TipSlg='MA'", "MARANHÃO/7.00"},
      {"select group_concat(TipSlg order by TipSlg) from tbtip029 where TipAlq=12", "MG,PR,RJ,RS,SC"},
      {"select TipAlq from tbtip029 where TipSlg='SP'", "0"},
      {"select TipDsc from tbtip901 where Tipcod='22'", "Bebidas, líquidos alcoólicos e vinagres."},
      {"select count(*) from tbtip901 where Tipcod='77'", "0"},
      {"select TipUso from tbtip028 where TipCod='MDN'", "ManifDestOperNaoRealizada"},
      {"select concat(SisVal,SisTip) from tbsis001 where SisPar='BCOQRL'", "01010134I"},
      {"select TipDsc from tbtip021 where Tipcod=6", "ESTRANGEIRO"},
      // municipalities by their IBGE codes, with state and country
      {"select concat_ws('|',CidNom,CidEst,CidEstIBGE,CidNac,CidNacIBGE) from tbcid000 where CidCod='3550308'",
       "São Paulo|SP|35|BRASIL|1058"},
      {"select concat_ws('|',CidNom,CidEst) from tbcid000 where CidCod='3304557'", "Rio de Janeiro|RJ"},
      {"select concat_ws('|',CidNom,CidEst) from tbcid000 where CidCod='3509502'", "Campinas|SP"},
      {"select concat_ws('|',CidNom,CidEst) from tbcid000 where CidCod='5300108'", "Brasília|DF"},
      {"select count(distinct CidEst) from tbcid000", "27"},
      {"select count(*) from tbcid000 where left(CidCod,2)<>CidEstIBGE", "0"},
      // the units the suppliers' notes carry, the weighed ones of kind "P"
      {"select group_concat(TipCod order by TipCod) from tbtip003 where TipTip='P'", "g,Kg"},
      {"select TipDsc from tbtip003 where TipCod='PCT'", "PACOTE"},
      // the movement kinds each direction of the movement window offers
      {"select group_concat(TipCod order by TipCod) from tbtip009 where TipEnt='S'", "B,D,R"},
      {"select group_concat(TipCod order by TipCod) from tbtip009 where TipSai='S'", "Q,S,U,V"},
      {"select group_concat(TipCod order by TipCod) from tbtip009 where TipEnt='A'", "A"},
      // till payment kinds: only means of payment are offered as payment forms
      {"select group_concat(TipCod order by TipCod) from tbtip000 where TipTip='D'", "FIM,INI,SAN,TEF,TRC,TRE,TRS"},
      // every species starts with its breed "RND"
      {"select count(*) from tbtip017 t where not exists (select 1 from cdrac000 r where r.RacEsp=t.TipCod "
       "and r.RacNom='RND')", "0"},
      // the bank ledger's histories: money in adds ("D"), money out takes ("C")
      {"select group_concat(HisDsc order by HisCod separator '/') from cdhis010 where HisDC='D'",
       "DEPOSITO/TRANSFERENCIA RECEBIDA/JUROS RECEBIDOS/RECEBIMENTO DE CARTAO/DEPOSITO EM CHEQUE/RESGATE DE APLICACAO"},
      {"select group_concat(HisDsc order by HisCod separator '/') from cdhis010 where HisDC='C'",
       "CHEQUE EMITIDO/CHEQUE DEVOLVIDO/SAQUE/TARIFA BANCARIA/PAGAMENTO DE TITULO/TRANSFERENCIA ENVIADA/JUROS PAGOS/"
       "APLICACAO FINANCEIRA"},
  };
  for (auto [sql, v] : valores) EXPECT_EQ(Um(sql), v) << sql;

  // keys the steps rebuilt
  const std::pair<const char*, const char*> chaves[] = {
      {"cdcup00p", "PagPdv,PagDHA,PagTrn,PagSeq"}, {"cdnotxml", "NotFil,NotOrd,NotSeq"},
      {"cdorc00d", "OrcNum,OrcSeq"},                {"cdent00d", "EntIde,EntIte"},
      {"cdpre00ed", "PreFil,PreCod,PreDat"},        {"cdicm001", "IcmFil,IcmIde,IcmCST,IcmCFOP,IcmAlq"},
      {"cdent00x", "EntFil,EntIde"},                {"cdfil00c", "FilSer"},
      {"cdnot00e", "NotFil,NotOrd,NotSeq"},         {"tbtip900", "TipCod,TipEx"},
      {"cdpes00t", "PesCod,PesSeq"},                {"cdnot00i", "NotFil,NotOrd,NotSeq"},
  };
  for (auto [t, k] : chaves)
    EXPECT_EQ(Um(std::string("select group_concat(column_name order by seq_in_index) from information_schema.statistics "
                             "where table_schema=database() and index_name='PRIMARY' and table_name='") + t + "'"),
              k)
        << t;
  EXPECT_EQ(Um("select column_type from information_schema.columns where table_schema=database() "
               "and table_name='cdent00do' and column_name='EntIpiExt'"),
            "char(3)");
  EXPECT_EQ(Um("select group_concat(column_name) from information_schema.columns where table_schema=database() "
               "and table_name='cdent000' and column_name like 'EntSig%'"),
            "");
}

// Some steps meet, on a database that never saw them, statements whose work is already there
// (a column another step added, a table to drop or set aside that does not exist yet): those
// steps are done all the same and stamped.
TEST_F(EsquemaTest, NewDatabaseRunsAndStampsEveryStep) {
  Registro r;
  auto res = Roda(esquema::Passos(), &r);
  EXPECT_EQ(res.caso, Caso::BancoNovo);
  EXPECT_EQ(res.versaoLida, "");
  EXPECT_EQ(r.abertos.size(), esquema::Passos().size());
  EXPECT_EQ(r.falhos, std::vector<std::string>{});
  EXPECT_EQ(res.parouEm, "");
  EXPECT_EQ(Versao(), esquema::VersaoAtual);
}


TEST_F(EsquemaTest, RunningTheUpgradeAgainChangesNothing) {
  bd_->dm->vChecaMudanca();
  Exec("insert into cdpes000 set PesNom='MARIA'");
  Exec("insert into cdpes00t set PesCod=1,PesTel='99999999'");
  auto antes = bd_->Retrato();
  Registro r;
  auto res = Roda(esquema::Passos(), &r);
  EXPECT_EQ(res.caso, Caso::Normal);
  EXPECT_TRUE(r.abertos.empty());
  bd_->dm->vChecaMudanca();
  EXPECT_EQ(bd_->Retrato(), antes);
}

TEST_F(EsquemaTest, DatabasesStoppedAtOlderStepsReachTheSameNewestSchema) {
  Roda(esquema::Passos());
  const auto novo = bd_->Retrato();
  struct Parada {
    const char* versao;
    const char* primeiro;
  };
  const Parada paradas[] = {{"01010041", "01010042"}, {"01010094", "01010096"}, {"01010154", "01010155"}};
  for (const Parada& p : paradas) {
    Instalacao antiga;
    antiga.Roda(Ate(p.versao));
    ASSERT_EQ(antiga.Versao(), p.versao);
    Registro r;
    auto res = antiga.Roda(esquema::Passos(), &r);
    EXPECT_EQ(res.caso, Caso::Normal) << p.versao;
    ASSERT_FALSE(r.abertos.empty()) << p.versao;
    EXPECT_EQ(r.abertos.front(), p.primeiro);
    EXPECT_EQ(std::set<std::string>(r.instaladas.begin(), r.instaladas.end()), std::set<std::string>{p.versao});
    EXPECT_EQ(r.falhos, std::vector<std::string>{}) << p.versao;
    EXPECT_EQ(antiga.Versao(), esquema::VersaoAtual) << p.versao;
    EXPECT_EQ(antiga.Retrato(), novo) << p.versao;
  }
}

TEST_F(EsquemaTest, OldCustomersSuppliersAndPackedPhonesBecomePersonsWithPhones) {
  Roda(Ate("01010061"));
  auto tel = [](const char* tip, const char* ddd, const char* num, const char* obs) {
    return QuotedStr(std::string(tip) + ddd + PadRight(num, 12) + obs);
  };
  Exec("insert into cdcli000 set CliCod=1,CliNom='ANA',CliCep='',CliTl1=" + tel("00", "11", "33334444", "RECADO") +
       ",CliTl2=" + tel("01", "00", "987654321", ""));
  Exec("insert into cdcli000 set CliCod=2,CliNom='  ',CliTl1=" + tel("00", "11", "912345678", ""));
  Exec("insert into cdcli000 set CliCod=3,CliNom='BETO',CliPes=1,CliCep='12.245-000',CliDti='2020-05-06 10:00:00',"
       "CliFun='ADM',CliTl1=" + tel("00", "11", "1234", "") + ",CliTl2='  x'");
  Exec("insert into cdfor000 set ForCod=10,ForRaz='DISTRIBUIDORA X',ForPes=null,ForMun='',ForInsMun='IM9',"
       "ForTl1=" + tel("01", "12", "32221111", "") + ",ForTl2=" + tel("01", "00", "11112222", "") +
       ",ForTlc=" + tel("02", "19", "40041234", "FAX") + ",ForVndTel=''");
  Exec("insert into cdfor000 set ForCod=11,ForRaz='',ForTl1=" + tel("01", "12", "55556666", ""));
  Exec("insert into cdent000 set EntIde=1,EntFor=10");
  Exec("insert into cdnot000 set NotFil=1,NotOrd=1,NotPes='C',NotCod=1,NotNat=0");
  Exec("insert into cdnot000 set NotFil=1,NotOrd=2,NotPes='C',NotCod=10,NotNat=5");

  bd_->dm->vChecaMudanca();
  EXPECT_EQ(Versao(), esquema::VersaoAtual);
  EXPECT_EQ(Lista("select CliCod,CliSeq,CliTip,CliDDD,CliTel,CliObs from cdcli00t order by 1,2"),
            (std::vector<std::string>{"1|1|1|11|33334444|RECADO", "1|2|2|12|987654321|", "2|1|1|11|912345678|"}));
  // customers first, suppliers after; blank names make no person
  EXPECT_EQ(Lista("select PesCod,PesNom,PesTip,PesCep,PesInsMun,PesDti,PesUsi from cdpes000 order by 1"),
            (std::vector<std::string>{"1|ANA|0|<null>||<null>|<null>", "2|BETO|1|12245000||2020-05-06 00:00:00|ADM",
                                      "3|DISTRIBUIDORA X|2|<null>|IM9|<null>|<null>"}));
  EXPECT_EQ(Lista("select CliCod,CliCad from cdcli000 order by 1"), (std::vector<std::string>{"1|1", "2|0", "3|2"}));
  EXPECT_EQ(Lista("select ForCod,ForCad from cdfor000 order by 1"), (std::vector<std::string>{"10|3", "11|0"}));
  EXPECT_EQ(Lista("select PesCod,PesSeq,PesTip,PesDDD,PesTel,PesObs from cdpes00t order by 1,2"),
            (std::vector<std::string>{"1|1|1|11|33334444|RECADO", "1|2|2|12|987654321|", "3|1|2|12|32221111|",
                                      "3|2|2|19|40041234|FAX"}));
  EXPECT_EQ(Um("select EntCpe from cdent000 where EntIde=1"), "3");
  EXPECT_EQ(Lista("select NotOrd,NotPes,NotCpe from cdnot000 order by 1"),
            (std::vector<std::string>{"1|C|1", "2|F|3"}));
}

TEST_F(EsquemaTest, IssuedDocumentsEntryItemsAndCertificatesAreCarriedOver) {
  Roda(Ate("01010052"));
  Exec("insert into cdnot000 set NotFil=1,NotOrd=1,NotSta='A',NotPrt='135210000000001',NotDte='2021-03-04',"
       "NotID='NFe35210300000000000000550010000000011000000011'");
  Exec("insert into cdnot000 set NotFil=1,NotOrd=2,NotSta='D',NotID='NFe-em-digitacao'");
  Exec("insert into cdnot000 set NotFil=2,NotOrd=3,NotSta=null,NotPrt='P3',NotDte='2021-04-05',NotID='NFe3'");
  Exec("insert into cdnotxml (NotFil,NotOrd,NotXml) values (1,1,'<a/>'),(1,2,'<b/>'),(2,3,'<c/>')");
  Exec("insert into cdent00d (EntIde,EntIte,EntCod) values (7,1,1),(7,1,2),(7,1,3),(7,2,4),(8,1,5),(8,1,6)");
  Exec("insert into cdfil000 set FilCod=1,FilCerSer='ABCDEF0123456789ABCDEF0123456789',FilCerSen='senha'");
  Exec("insert into cdfil000 set FilCod=2,FilCerSer=''");
  // a certificate table made before the steps knew it: its certificate must survive step 01010118
  Exec("create table cdfil00c (FilCod tinyint, FilSer char(20), FilSen char(20), FilCrt blob)");
  Exec("insert into cdfil00c values (2,'OLD','s2','pfx-bytes')");

  Registro r;
  Roda(esquema::Passos(), &r);
  EXPECT_EQ(Versao(), esquema::VersaoAtual);
  EXPECT_EQ(std::count(r.falhos.begin(), r.falhos.end(), "01010118"), 0);
  EXPECT_EQ(Lista("select NotFil,NotOrd,NotSeq,NotEve,NotSeqEve,NotPrt,NotDat from cdnot00e order by 1,2"),
            (std::vector<std::string>{"1|1|0|NFE|1|135210000000001|2021-03-04 00:00:00",
                                      "2|3|0|NFE|1|P3|2021-04-05 00:00:00"}));
  EXPECT_EQ(Lista("select NotFil,NotOrd,NotSeq,ifnull(NotID,'-') from cdnotxml order by 1,2"),
            (std::vector<std::string>{"1|1|0|NFe35210300000000000000550010000000011000000011", "1|2|0|-",
                                      "2|3|0|NFe3"}));
  EXPECT_EQ(Lista("select EntIde,EntIte,count(*) from cdent00d group by 1,2 order by 1,2"),
            (std::vector<std::string>{"7|1|1", "7|2|1", "8|1|1"}));
  EXPECT_EQ(Lista("select FilCod,FilSer,ifnull(FilSen,'-'),ifnull(FilCrt,'-') from cdfil00c order by 1"),
            (std::vector<std::string>{"1|ABCDEF0123456789ABCDEF0123456789|senha|-", "2|OLD|s2|pfx-bytes"}));
  EXPECT_EQ(Conta("select count(*) from information_schema.tables where table_schema=database() "
                  "and table_name like '%\\_ant'"),
            0);
}

// Notes issued before the date of issue had a column of its own take the date of the XML they
// keep (dhEmi of layout 3.10 and later, dEmi before), else their authorisation date; a note
// being typed has none. Run again, the step changes nothing.
TEST_F(EsquemaTest, IssuedNotesTakeTheirDateOfIssueFromTheirXml) {
  Roda(Ate("01010165"));
  Exec("insert into cdnot000 (NotFil,NotOrd,NotSta,NotDte) values (1,1,'A','2024-05-01'),(1,2,'A','2024-03-04'),"
       "(1,3,'C','2013-07-01'),(1,4,'D',null),(2,5,'A','2024-06-10')");
  Exec("insert into cdnotxml (NotFil,NotOrd,NotSeq,NotXML) values "
       "(1,1,0,'<nfeProc><NFe><infNFe><ide><dhEmi>2024-04-30T23:58:30-03:00</dhEmi></ide></infNFe></NFe></nfeProc>'),"
       "(1,3,0,'<NFe><infNFe><ide><dEmi>2013-06-30</dEmi></ide></infNFe></NFe>'),"
       "(2,5,1,'<procEventoNFe><dhEmi>2024-01-01T10:00:00-03:00</dhEmi></procEventoNFe>')");
  Roda(esquema::Passos());
  const std::vector<std::string> esperado = {"1|1|2024-04-30", "1|2|2024-03-04", "1|3|2013-06-30", "1|4|-",
                                             "2|5|2024-06-10"};
  EXPECT_EQ(Lista("select NotFil,NotOrd,ifnull(NotDtEmi,'-') from cdnot000 order by 1,2"), esperado);
  // The step again, as a start killed before its stamp runs it.
  RodaDeNovo("01010190", "01010165");
  EXPECT_EQ(Lista("select NotFil,NotOrd,ifnull(NotDtEmi,'-') from cdnot000 order by 1,2"), esperado);
}

// Notes keeping their document take the environment it went out in; notes still typed, their
// branch's (the column's default called them all "production"); the others keep theirs. Run
// again, the step changes nothing.
TEST_F(EsquemaTest, NotesTakeTheEnvironmentOfTheirDocumentOrOfTheirBranch) {
  Roda(Ate("01010193"));
  Exec("insert into cdfil000 (FilCod,FilAmb) values (1,2),(2,1) on duplicate key update FilAmb=values(FilAmb)");
  Exec("insert into cdnot000 (NotFil,NotOrd,NotSta,NotNum) values (1,1,'A',1),(1,2,'C',2),(1,3,'D',0),(2,4,'D',0),"
       "(2,5,'A',5),(1,6,'A',6),(1,7,'D',7)");
  Exec("insert into cdnotxml (NotFil,NotOrd,NotSeq,NotXML) values "
       "(1,1,0,'<nfeProc><NFe><infNFe><ide><tpAmb>2</tpAmb></ide></infNFe></NFe><protNFe><infProt><tpAmb>2</tpAmb>"
       "</infProt></protNFe></nfeProc>'),"
       "(1,2,0,'<NFe><infNFe><ide><tpAmb>1</tpAmb></ide></infNFe></NFe>'),"
       "(2,5,0,'<NFe><infNFe><ide><tpAmb>2</tpAmb></ide></infNFe></NFe>'),"
       "(1,6,1,'<procEventoNFe><tpAmb>2</tpAmb></procEventoNFe>')");
  Roda(esquema::Passos());
  // 3 and 4 are typed on branches 1 (homologation) and 2 (production); 6 keeps no document of
  // its own (an event is not one) and 7, numbered, keeps what its numbering wrote
  const std::vector<std::string> esperado = {"1|1|2", "1|2|1", "1|3|2", "2|4|1", "2|5|2", "1|6|1", "1|7|1"};
  EXPECT_EQ(Lista("select NotFil,NotOrd,NotAmb from cdnot000 order by NotOrd"), esperado);
  RodaDeNovo("01010198", "01010197");
  EXPECT_EQ(Lista("select NotFil,NotOrd,NotAmb from cdnot000 order by NotOrd"), esperado);
}

// A supplier's note is entered once whatever its access key: the entries already there keep
// their rows; the first entry of each note (emitter, series and number, read from its key) takes
// the note, a copy entered under another key or in another branch and a typed entry do not.
// Run again, the step changes nothing; afterwards a further copy is refused.
TEST_F(EsquemaTest, EntriesTakeTheirNoteOnceAndNotesEnteredTwiceKeepTheirRows) {
  Roda(Ate("01010193"));
  // keys of one note (emitter 11222333000181, series 1, number 1234) under two random codes, and
  // of another number
  const std::string k1 = "35240311222333000181550010000012341123456780";
  const std::string k2 = "35240311222333000181550010000012341876543210";
  const std::string k3 = "35240311222333000181550010000012351123456781";
  Exec("insert into cdent000 (EntIde,EntFil,EntTipEnt,EntChv,EntChvUni) values "
       "(1,1,'X','" + k1 + "','" + k1 + "'),(2,1,'X','" + k2 + "','" + k2 + "'),(3,2,'X','" + k1 + "','" + k1 +
       "'),(4,1,'M','',null),(5,1,'X','" + k3 + "','" + k3 + "'),(6,1,'X','" + k1 + "',null)");
  Roda(esquema::Passos());
  const std::string nota = "11222333000181001000001234";
  const std::vector<std::string> esperado = {"1|" + nota, "2|<null>", "3|<null>", "4|<null>",
                                             "5|11222333000181001000001235", "6|<null>"};
  EXPECT_EQ(Lista("select EntIde,EntNotUni from cdent000 order by EntIde"), esperado);
  RodaDeNovo("01010199", "01010198");
  EXPECT_EQ(Lista("select EntIde,EntNotUni from cdent000 order by EntIde"), esperado);
  EXPECT_THROW(Exec("insert into cdent000 (EntIde,EntFil,EntNotUni) values (7,2,'" + nota + "')"), EDatabaseError);
}

// Entries taken in from their XML before the import wrote a launch kind are merchandise: those
// keeping an archived XML and no launch kind take "M"; a typed entry keeps its own kind, an
// expense and an entry with no XML stay as they were. Run again, the step changes nothing.
TEST_F(EsquemaTest, EntriesTakenInFromTheirXmlAreMerchandise) {
  Roda(Ate("01010199"));
  Exec("insert into cdent000 (EntIde,EntFil,EntTip,EntTipEnt,EntTipLnc) values (1,1,'N','X',null),(2,2,'N','X',''),"
       "(3,1,'N','M','F'),(4,1,'D','',''),(5,1,'N','X',null),(6,1,'N','C','')");
  Exec("insert into cdent00x (EntFil,EntIde,EntXml,EntArq) values (1,1,'<nfeProc/>','a.xml'),(2,2,'<NFe/>','b.xml'),"
       "(1,3,'<nfeProc/>','c.xml'),(1,4,'<NFe/>','d.xml'),(1,5,'',''),(2,6,'<NFe/>','f.xml')");
  Roda(esquema::Passos());
  // 6's archive row is another branch's: not its XML
  const std::vector<std::string> esperado = {"1|M", "2|M", "3|F", "4|", "5|<null>", "6|"};
  EXPECT_EQ(Lista("select EntIde,EntTipLnc from cdent000 order by EntIde"), esperado);
  RodaDeNovo("01010200", "01010199");
  EXPECT_EQ(Lista("select EntIde,EntTipLnc from cdent000 order by EntIde"), esperado);
}

// A branch whose accountant was never configured names no accountant's city (the column's old
// default); one whose accountant has an identity keeps the city, even that one; a new branch
// starts without one. Run again, the step changes nothing.
TEST_F(EsquemaTest, AnAccountantNeverConfiguredHasNoCity) {
  Roda(Ate("01010200"));
  Exec("insert into cdfil000 (FilCod) values (1),(2),(3),(4) on duplicate key update FilCod=values(FilCod)");
  Exec("update cdfil000 set FilCntCid='3555406',FilCntNom='',FilCntCpf='',FilCntCrc='',FilCntCgc=''");
  Exec("update cdfil000 set FilCntNom='JOSE CONTADOR' where FilCod=2");
  Exec("update cdfil000 set FilCntCrc='SP123456' where FilCod=3");
  Exec("update cdfil000 set FilCntCid='3550308' where FilCod=4");
  Roda(esquema::Passos());
  const std::vector<std::string> esperado = {"1|", "2|3555406", "3|3555406", "4|3550308"};
  EXPECT_EQ(Lista("select FilCod,FilCntCid from cdfil000 where FilCod<=4 order by FilCod"), esperado);
  RodaDeNovo("01010201", "01010200");
  EXPECT_EQ(Lista("select FilCod,FilCntCid from cdfil000 where FilCod<=4 order by FilCod"), esperado);
  Exec("insert into cdfil000 (FilCod) values (9)");
  EXPECT_EQ(Lista("select FilCntCid from cdfil000 where FilCod=9"), std::vector<std::string>{""});
}

// Notes keeping their authorised document take its vNF as their total (the substitution, the IPI
// and the returned IPI included, which the goods' total left out). A note without one keeps its
// total and is named in the step's log: typed, sent and never answered (a signed document without
// protocol), denied (a protocol that grants no use), or keeping only an event. Run again, the step
// changes nothing.
TEST_F(EsquemaTest, NotesTakeTheTotalOfTheirAuthorisedDocument) {
  Roda(Ate("01010201"));
  auto proc = [](const char* vNF, int cStat) {
    return std::string("<nfeProc><NFe><infNFe><total><ICMSTot><vProd>1.00</vProd><vNF>") + vNF +
           "</vNF></ICMSTot></total></infNFe></NFe><protNFe><infProt><cStat>" + std::to_string(cStat) +
           "</cStat></infProt></protNFe></nfeProc>";
  };
  Exec("insert into cdnot000 (NotFil,NotOrd,NotSta,NotNum,NotTot) values (1,1,'A',1,457.44),(1,2,'C',2,120),"
       "(1,3,'D',0,50),(1,4,'S',4,80),(2,5,'A',5,100),(1,6,'G',6,30),(2,7,'I',7,10)");
  Exec("insert into cdnotxml (NotFil,NotOrd,NotSeq,NotXML) values (1,1,0,'" + proc("482.49", 100) + "'),(1,2,0,'" +
       proc("132.00", 100) + "'),(1,4,0,'<NFe><infNFe><total><ICMSTot><vNF>90.00</vNF></ICMSTot></total></infNFe></NFe>'),"
       "(2,5,1,'" + proc("140.00", 100) + "'),(1,6,0,'" + proc("35.00", 302) + "'),(2,7,0,'" + proc("12.34", 150) + "')");
  Roda(esquema::Passos());
  const std::vector<std::string> esperado = {"1|1|482.49", "1|2|132.00", "1|3|50.00", "1|4|80.00",
                                             "2|5|100.00", "1|6|30.00",  "2|7|12.34"};
  const std::string totais = "select NotFil,NotOrd,format(NotTot,2) from cdnot000 order by NotOrd";
  EXPECT_EQ(Lista(totais), esperado);
  // the log names the notes left as they were, and only those
  std::vector<std::string> logs;
  for (auto& e : std::filesystem::directory_iterator(TDM::LogDir()))
    if (e.path().filename().string().rfind("Passo01010202_", 0) == 0) logs.push_back(LoadFile(e.path().string()));
  ASSERT_EQ(logs.size(), 1u);
  for (const char* nota : {"Filial 1 ordem 3 ", "Filial 1 ordem 4 ", "Filial 2 ordem 5 ", "Filial 1 ordem 6 "})
    EXPECT_NE(logs[0].find(nota), std::string::npos) << nota << logs[0];
  for (const char* nota : {"ordem 1 ", "ordem 2 ", "ordem 7 "}) EXPECT_EQ(logs[0].find(nota), std::string::npos) << nota;
  EXPECT_NE(logs[0].find("4 nota(s) sem documento autorizado"), std::string::npos) << logs[0];
  EXPECT_NE(logs[0].find(" situa\xe7\xe3o S total 80,00\r\n"), std::string::npos) << logs[0];
  RodaDeNovo("01010202", "01010201");
  EXPECT_EQ(Lista(totais), esperado);
}

// A note keeps its recipient's whole e-mail (the register's width), and one stored with the first
// 50 letters of its person's longer address (seen mailed as "RCPT TO:<...filial.centr>") takes
// that address back; a note whose 50 letters are anything else keeps them. Run again, the step
// changes nothing.
TEST_F(EsquemaTest, NotesKeepTheWholeAddressAndTheCutOnesTakeTheirPersonsBack) {
  Roda(Ate("01010204"));
  const std::string longo = "departamento.de.compras.e.suprimentos.filial.centro@distribuidoraalimentos.com.br";
  const std::string outro = "compras_e_suprimentos_da_filial_centro_de_campinas@loja.com.br";
  struct Caso {
    const char* nome;
    std::string cadastro, nota, depois;
  } casos[] = {
      {"cortada no domínio", longo, longo.substr(0, 50), longo},
      {"cortada, em maiúsculas no cadastro", UpperCase(outro), outro.substr(0, 50), outro},
      {"outro endereço de 50 letras", longo, std::string(38, 'x') + "@loja.com.br", std::string(38, 'x') + "@loja.com.br"},
      {"mais curta que o corte", longo, "compras@loja.com.br", "compras@loja.com.br"},
      {"acento diferente no cadastro", "joão" + outro.substr(4), "joao" + outro.substr(4, 46), "joao" + outro.substr(4, 46)},
      {"cadastro vazio", "", longo.substr(0, 50), longo.substr(0, 50)},
  };
  int k = 0;
  for (const Caso& c : casos) {
    ++k;
    Exec("insert into cdpes000 (PesCod,PesNom,PesEma) values (" + std::to_string(k) + ",'PESSOA'," + QuotedStr(c.cadastro) +
         ")");
    Exec("insert into cdnot000 (NotFil,NotOrd,NotCpe,NotEma) values (1," + std::to_string(k) + "," + std::to_string(k) +
         "," + QuotedStr(c.nota) + ")");
  }
  Roda(esquema::Passos());
  auto confere = [&] {
    k = 0;
    for (const Caso& c : casos)
      EXPECT_EQ(Um("select NotEma from cdnot000 where NotOrd=" + std::to_string(++k)), c.depois) << c.nome;
  };
  confere();
  EXPECT_EQ(Um("select column_type from information_schema.columns where table_schema=database() and "
               "table_name='cdnot000' and column_name='NotEma'"),
            Um("select column_type from information_schema.columns where table_schema=database() and "
               "table_name='cdpes000' and column_name='PesEma'"));
  RodaDeNovo("01010206", "01010205");
  confere();
}

// The upgrade runs as the servers its steps were written for, not strict, so an old shop's rows
// never stop it; the program's work around it is strict, and after the widening step a movement
// row keeps a price above 99.999,999 whole.
TEST_F(EsquemaTest, TheUpgradeRunsNotStrictAndTheProgramStrictAroundIt) {
  class Modos : public Registro {
  public:
    explicit Modos(TDM& dm) : dm_(dm) {}
    void Inicio(const std::string& instalada, const std::string& passo) override {
      Registro::Inicio(instalada, passo);
      modos.push_back(dm_.dbQUIREL.Run("select @@session.sql_mode").rows[0][0].AsString());
    }
    std::vector<std::string> modos;

  private:
    TDM& dm_;
  };
  auto estrita = [&] {
    const std::string m = bd_->dm->dbQUIREL.Run("select @@session.sql_mode").rows[0][0].AsString();
    return m.find("STRICT_TRANS_TABLES") != std::string::npos;
  };
  EXPECT_TRUE(estrita());
  Roda(Ate("01010202"));
  EXPECT_TRUE(estrita());
  Exec("insert into cdpre00m (PreCod,PreFil,PreVnd) values (1,1,99999.999)");
  Modos m(*bd_->dm);
  Roda(esquema::Passos(), &m);
  std::vector<std::string> depois;
  for (const auto& p : esquema::Passos())
    if (p.num > "01010202") depois.push_back(p.num);
  ASSERT_EQ(m.abertos, depois);
  ASSERT_GE(depois.size(), 2u);
  EXPECT_EQ(m.modos[0].find("STRICT_TRANS_TABLES"), std::string::npos) << m.modos[0];
  EXPECT_TRUE(estrita());
  EXPECT_TRUE(bd_->dm->FazGeral("insert into cdpre00m set PreCod=2,PreFil=1,PreCst=234567.891,PreVnd=123456.78", 'E'));
  EXPECT_EQ(Lista("select PreCod,PreCst,PreVnd from cdpre00m order by PreCod"),
            (std::vector<std::string>{"1|0|99999,999", "2|234567,891|123456,78"}));
}

// A supplier file's name is kept whole from the widening on, the names stored before stay as they
// were, and the step runs again without a failure (its index made once).
TEST_F(EsquemaTest, TheNamesOfTheSuppliersFilesAreKeptWhole) {
  Roda(Ate("01010204"));
  Exec("insert into cdent00x (EntFil,EntIde,EntArq) values (1,1,'nota.xml')");
  Exec("insert into cdentnfe (EntNotArq,EntArq) values ('recebida.xml','')");
  Roda(esquema::Passos());
  RodaDeNovo("01010205", "01010204");
  EXPECT_EQ(Lista("select concat(table_name,'.',column_name),column_type from information_schema.columns where "
                  "table_schema=database() and column_name in ('EntArq','EntNotArq') order by 1"),
            (std::vector<std::string>{"cdent00x.EntArq|varchar(255)", "cdentnfe.EntArq|varchar(255)",
                                      "cdentnfe.EntNotArq|varchar(255)"}));
  EXPECT_EQ(Lista("select concat(column_name,'(',sub_part,')') from information_schema.statistics where "
                  "table_schema=database() and table_name='cdentnfe' and index_name='PorArq'"),
            std::vector<std::string>{"EntNotArq(191)"});
  EXPECT_EQ(Lista("select EntArq from cdent00x union all select EntNotArq from cdentnfe"),
            (std::vector<std::string>{"nota.xml", "recebida.xml"}));
  const std::string nome = std::string(200, 'N') + ".xml";
  EXPECT_TRUE(bd_->dm->FazGeral("update cdent00x set EntArq='" + nome + "'", 'E'));
  EXPECT_EQ(Um("select EntArq from cdent00x"), nome);
}

TEST_F(EsquemaTest, NutritionFactsAndRecipesSurviveTheRecreationOfTheirTables) {
  Roda(Ate("01010130"));
  // the tables as an installation had them before the steps that recreate them
  Exec("create table tbtip036 (TipCod tinyint, TipDsc char(20))");
  Exec("create table cdpre00n (PreCod int primary key, PreQtd int, PreEne int, PreCar double, PreObs char(10))");
  Exec("insert into cdpre00n values (10,100,250,12.5,'x'),(11,30,90,1,'y')");
  Exec("create table cdpre00in (PreCod int primary key, PreInf text)");
  Exec("insert into cdpre00in values (10,'Farinha, ovos e leite.')");
  Exec("create table tbsis001 (SisPar char(12) primary key, SisVal char(50), SisTip char(1))");
  Exec("create table tbsis001p (SisPar char(12), SisUsu char(3), SisVal char(50), SisTip char(1))");

  Registro r;
  Roda(esquema::Passos(), &r);
  EXPECT_TRUE(r.falhos.empty()) << r.falhos.front();
  EXPECT_EQ(Versao(), esquema::VersaoAtual);
  EXPECT_EQ(Lista("select PreCod,PreQtd,PreEne,PreCar,PreInt,PreDec from cdpre00n order by 1"),
            (std::vector<std::string>{"10|100|250|12,5|1|3", "11|30|90|1|1|3"}));
  EXPECT_EQ(Um("select PreInf from cdpre00in where PreCod=10"), "Farinha, ovos e leite.");
  EXPECT_EQ(Conta("select count(*) from tbtip036"), 27);
  EXPECT_EQ(Conta("select count(*) from information_schema.tables where table_schema=database() "
                  "and table_name like '%\\_ant'"),
            0);
}

TEST_F(EsquemaTest, CompositeProductsNumberedByTheInsertKeepTheFirstFormulaAndItsComponents) {
  Roda(Ate("01010163"));
  // the first formula an installation saved got the column's default, 0
  Exec("insert into cdcmp000 (PreCod,PreDsc,PrePrd) values (0,'BOLO',10),(4,'PAO',5)");
  Exec("insert into cdcmp001 (PreCmp,PreCod,PrePrc) values (0,1,50),(0,2,40),(4,1,95)");
  Registro r;
  Roda(esquema::Passos(), &r);
  EXPECT_TRUE(r.falhos.empty()) << r.falhos.front();
  EXPECT_EQ(Lista("select c.PreCod,c.PreDsc,i.PreCod from cdcmp000 c join cdcmp001 i on i.PreCmp=c.PreCod order by 1,3"),
            (std::vector<std::string>{"4|PAO|1", "5|BOLO|1", "5|BOLO|2"}));
  Exec("insert into cdcmp000 set PreDsc='BROA',PrePrd=100");
  EXPECT_EQ(Um("select PreCod from cdcmp000 where PreDsc='BROA'"), "6");
}

TEST_F(EsquemaTest, AFailingStepStopsTheUpgradeUnstampedSaysWhichAndTheNextStartFinishesIt) {
  Roda(Ate("01010154"));
  ASSERT_EQ(Versao(), "01010154");
  // the second copy of the version cannot be written: step 01010155 fails
  Exec("rename table tbpar000 to tbpar000_x");
  Exec("create view tbpar000 as select ParCod,ParUsu,max(ParVal) as ParVal from tbpar000_x group by ParCod,ParUsu");
  EXPECT_EQ(bd_->dm->vChecaMudanca(), -1);
  EXPECT_EQ(Versao(), "01010154");
  EXPECT_EQ(Conta("select count(*) from information_schema.tables where table_schema=database() "
                  "and table_name='tbtok000'"),
            1);   // the step's other statement ran
  EXPECT_EQ(Um("select column_type from information_schema.columns where table_schema=database() "
               "and table_name='tbrot000' and column_name='RotAbr'"),
            "char(9)");   // no later step ran
  const std::string& erro = bd_->dm->ErroAtualizacao;
  EXPECT_NE(erro.find("passo 01010155: "), std::string::npos) << erro;
  EXPECT_NE(erro.find("tbpar000"), std::string::npos) << erro;   // the server's own words
  auto logs = LogsInt();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("Sentenca :  replace into tbpar000"), std::string::npos) << logs[0];

  Exec("drop view tbpar000");
  Exec("rename table tbpar000_x to tbpar000");
  Registro r;
  auto res = Roda(esquema::Passos(), &r);
  std::vector<std::string> depois;   // the failed step again, then every later one
  for (const auto& p : esquema::Passos())
    if (p.num > "01010154") depois.push_back(p.num);
  EXPECT_EQ(r.abertos, depois);
  EXPECT_TRUE(r.falhos.empty());
  EXPECT_EQ(res.parouEm, "");
  EXPECT_EQ(Versao(), esquema::VersaoAtual);
  EXPECT_EQ(Um("select ParVal from tbpar000 where ParCod='SISVERBCO'"), esquema::VersaoAtual);
  EXPECT_EQ(bd_->dm->vChecaMudanca(), 0);
  EXPECT_EQ(bd_->dm->ErroAtualizacao, "");
}

TEST_F(EsquemaTest, AFailedStatementIsRolledBackAloneItsStepGoesOnAndNoLaterStepRuns) {
  const std::vector<esquema::TPasso> passos = {
      {"09990001", {"create table t (id int primary key) engine=InnoDB;"}},
      {"09990002", {"insert into t values (1);", "insert into u values (2),(1);", "insert into t", "values (3);"}},
      {"09990003", {"insert into t values (4);"}},
  };
  Registro r;
  auto res = Roda(passos, &r);
  EXPECT_EQ(Lista("select id from t order by id"), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(r.abertos, (std::vector<std::string>{"09990001", "09990002"}));
  EXPECT_EQ(r.falhos, (std::vector<std::string>{"09990002"}));
  EXPECT_EQ(res.parouEm, "09990002");
  EXPECT_EQ(res.sentencaFalha, " insert into u values (2),(1)");
  EXPECT_NE(res.erro.find(".u' doesn't exist"), std::string::npos) << res.erro;
  EXPECT_EQ(Versao(), "09990001");
  // once the cause is gone, the next start runs the step again whole and goes on
  Exec("create table u (id int primary key)");
  Registro r2;
  res = Roda(passos, &r2);
  EXPECT_EQ(r2.abertos, (std::vector<std::string>{"09990002", "09990003"}));
  EXPECT_TRUE(r2.falhos.empty());
  EXPECT_EQ(Lista("select id from t order by id"), (std::vector<std::string>{"1", "3", "4"}));
  EXPECT_EQ(Lista("select id from u order by id"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Versao(), "09990003");
}

// A step met again on a database that went part of the way (a start killed in the middle, a
// failure after some statements) finds its columns, indexes, tables and rows there already: it
// is done all the same, and the rows of a seed insert that are missing still come in.
TEST_F(EsquemaTest, AStepThatWentPartOfTheWayIsDoneWhenItRunsAgain) {
  const esquema::TPasso passo{"09990002",
                              {"alter table t add b int, add index PorB (b);", "create table v (x int);",
                               "drop table w;", "alter table t drop c;", "insert into t (id) values (1),(2),(3);",
                               "create trigger t_b before insert on t for each row set NEW.b=1;"}};
  struct Caso {
    const char* nome;
    std::vector<std::string> antes;
  };
  const Caso casos[] = {
      {"nothing done yet", {"create table w (x int)", "alter table t add c int"}},
      {"everything but the last", {"alter table t add b int, add index PorB (b)", "create table v (x int)",
                                   "insert into t (id,b) values (1,0),(2,0),(3,0)"}},
      {"some of it", {"alter table t add b int, add index PorB (b)", "create table v (x int)",
                      "create trigger t_b before insert on t for each row set NEW.b=1",
                      "insert into t (id,b) values (2,0)"}},
  };
  Roda({{"09990001", {}}});
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("update tbsis000 set SisVerBco='09990001'");
    Exec("drop table if exists t, v, w");
    Exec("create table t (id int primary key) engine=InnoDB");
    for (const std::string& s : c.antes) Exec(s);
    Registro r;
    auto res = Roda({passo}, &r);
    EXPECT_TRUE(r.falhos.empty());
    EXPECT_EQ(res.parouEm, "") << res.sentencaFalha << " " << res.erro;
    EXPECT_EQ(Versao(), "09990002");
    EXPECT_EQ(Lista("select id from t order by id"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(Conta("select count(*) from information_schema.columns where table_schema=database() "
                    "and table_name='t' and column_name='c'"),
              0);
    EXPECT_EQ(Conta("select count(*) from information_schema.tables where table_schema=database() "
                    "and table_name in ('v','w')"),
              1);
  }
}

TEST_F(EsquemaTest, AnUnreadableVersionNeverRebuildsTablesOfADatabaseInUse) {
  struct Situacao {
    const char* nome;
    std::function<void(Instalacao&)> prepara;
    Caso caso;
    bool rodaTudo;
    const char* versaoDepois;
  };
  auto comDados = [](Instalacao& i) {
    i.Roda(esquema::Passos());
    i.db.Exec("insert into cdpes000 set PesCod=1,PesNom='ANA'");
    i.db.Exec("insert into cdpes00t set PesCod=1,PesTel='33334444'");
  };
  const Situacao situacoes[] = {
      {"row of tbsis000 gone, second copy gone, data present",
       [&](Instalacao& i) {
         comDados(i);
         i.db.Exec("delete from tbsis000");
         i.db.Exec("delete from tbpar000");
       },
       Caso::Recusado, false, ""},
      {"tbsis000 gone, data present",
       [&](Instalacao& i) {
         comDados(i);
         i.db.Exec("drop table tbsis000");
         i.db.Exec("delete from tbpar000");
       },
       Caso::Recusado, false, ""},
      {"row of tbsis000 gone, second copy kept",
       [&](Instalacao& i) {
         comDados(i);
         i.db.Exec("delete from tbsis000");
       },
       Caso::VersaoRecuperada, false, esquema::VersaoAtual},
      {"version emptied, steps ran, nothing but seed rows",
       [&](Instalacao& i) {
         i.Roda(esquema::Passos());
         i.db.Exec("update tbsis000 set SisVerBco=''");
         i.db.Exec("delete from tbpar000");
       },
       Caso::SemDados, true, esquema::VersaoAtual},
      {"database from before the first step, with a customer",
       [&](Instalacao& i) {
         for (const auto& s : esquema::JuntaSentencas(esquema::SentencasBase())) i.db.Exec(s);
         i.db.Exec("insert into cdcli000 set CliCod=1,CliNom='ANA',CliTl1='0011333344445555'");
       },
       Caso::BancoNovo, true, esquema::VersaoAtual},
  };
  for (const Situacao& s : situacoes) {
    Instalacao i;
    s.prepara(i);
    const auto antes = i.Retrato();
    Registro r;
    auto res = i.Roda(esquema::Passos(), &r);
    EXPECT_EQ(res.versaoLida, "") << s.nome;
    EXPECT_EQ(res.caso, s.caso) << s.nome;
    EXPECT_EQ(r.abertos.size(), s.rodaTudo ? esquema::Passos().size() : 0u) << s.nome;
    if (!s.rodaTudo && s.caso == Caso::Recusado) {
      EXPECT_EQ(i.Retrato(), antes) << s.nome;
    }
    if (s.caso != Caso::Recusado && std::string(s.versaoDepois) != "") {
      EXPECT_EQ(i.Versao(), s.versaoDepois) << s.nome;
    }
  }
  // the refusals were logged for whoever looks after the installation
  auto logs = LogsInt();
  EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const std::string& l) {
    return l.find("SisVerBco") != std::string::npos;
  }));
}

TEST_F(EsquemaTest, ADatabaseFromBeforeTheFirstStepKeepsItsCustomerAsAPerson) {
  for (const auto& s : esquema::JuntaSentencas(esquema::SentencasBase())) Exec(s);
  Exec("insert into cdcli000 set CliCod=7,CliNom='ANA',CliTl1='0011333344445555'");
  bd_->dm->vChecaMudanca();
  EXPECT_EQ(Versao(), esquema::VersaoAtual);
  EXPECT_EQ(Lista("select c.CliCod,p.PesNom,t.PesSeq,t.PesDDD,t.PesTel from cdcli000 c join cdpes000 p on "
                  "p.PesCod=c.CliCad join cdpes00t t on t.PesCod=p.PesCod"),
            (std::vector<std::string>{"7|ANA|1|11|333344445555"}));
}

TEST_F(EsquemaTest, RowsNumberedWithinTheirGroupKeepTheirNumberingWhateverTheEngine) {
  bd_->dm->vChecaMudanca();
  struct Tabela {
    const char* nome;
    const char* grupoA;
    const char* grupoB;
    const char* seq;
    const char* grupo;   // how the group reads back
    const char* rotA;
    const char* rotB;
  };
  const Tabela tabelas[] = {
      {"cdpes00t", "PesCod=5", "PesCod=6", "PesSeq", "PesCod", "5", "6"},
      {"cdcli00t", "CliCod=5", "CliCod=6", "CliSeq", "CliCod", "5", "6"},
      {"cdnot00i", "NotFil=1,NotOrd=9", "NotFil=2,NotOrd=9", "NotSeq", "concat(NotFil,'-',NotOrd)", "1-9", "2-9"},
      {"cdtrf00d", "TrfIde=5", "TrfIde=6", "TrfSeq", "TrfIde", "5", "6"},
  };
  for (const char* motor : {"MyISAM", "InnoDB", "Aria"}) {
    for (const Tabela& t : tabelas) {
      std::string n = t.nome, a = t.rotA, b = t.rotB;
      Exec("delete from " + n);
      Exec("alter table " + n + " engine=" + motor);
      Exec("insert into " + n + " set " + t.grupoA);
      Exec("insert into " + n + " set " + t.grupoA);
      Exec("insert into " + n + " set " + t.grupoB);
      Exec("insert into " + n + " set " + t.grupoA + "," + t.seq + "=7");   // a number given is kept
      Exec("insert into " + n + " set " + t.grupoA);
      EXPECT_EQ(Lista(std::string("select ") + t.grupo + "," + t.seq + " from " + n + " order by 1,2"),
                (std::vector<std::string>{a + "|1", a + "|2", a + "|7", a + "|8", b + "|1"}))
          << n << " " << motor;
    }
  }
}

TEST_F(EsquemaTest, IsnumericAcceptsOnlyWholeSignedDecimalNumbers) {
  bd_->dm->vChecaMudanca();
  const std::pair<const char*, int> casos[] = {
      {"123", 1}, {"-1.5", 1}, {"+.5", 1}, {"1.", 1},  {"0007", 1}, {"abc", 0}, {"", 0},
      {"1e5", 0}, {" 1", 0},   {"1-", 0},  {".", 0},   {"--1", 0},  {"1.2.3", 0}, {"12a", 0},
  };
  for (auto [texto, esperado] : casos)
    EXPECT_EQ(Um("select isnumeric(" + QuotedStr(texto) + ")"), std::to_string(esperado)) << "'" << texto << "'";
}

TEST_F(EsquemaTest, RecordedVersionIsReadAsItsDigits) {
  EXPECT_EQ(bd_->dm->PegaVersaoBD(), "");   // no tbsis000
  Exec("create table tbsis000 (SisVerBco char(10))");
  EXPECT_EQ(bd_->dm->PegaVersaoBD(), "");   // no row
  const std::pair<const char*, const char*> casos[] = {
      {"01010094", "01010094"}, {"v01010094.", "01010094"}, {" 0101-0094 ", "01010094"}, {"", ""}};
  Exec("insert into tbsis000 values ('')");
  for (auto [gravado, lido] : casos) {
    Exec(std::string("update tbsis000 set SisVerBco=") + QuotedStr(gravado));
    EXPECT_EQ(bd_->dm->PegaVersaoBD(), lido) << gravado;
  }
}

// The steps that convert rows in code or bring back the rows of a table they set aside.
const std::set<std::string> kPassosQueConvertem = {"01010062", "01010075", "01010077", "01010085", "01010100",
                                                   "01010118"};
const std::set<std::string> kPassosQueRestauram = {"01010118", "01010131", "01010132"};

// Stops the upgrade, as a killed program would, when a converting or restoring step reaches a
// moment for the `vez`-th time; once per step, so that the next start goes past it.
class Paradas : public Registro {
public:
  struct Morte {};
  Paradas(esquema::TMomento momento, int vez) : momento_(momento), vez_(vez) {}
  void Inicio(const std::string& instalada, const std::string& passo) override {
    Registro::Inicio(instalada, passo);
    vistos_ = 0;
  }
  void Momento(const std::string& passo, esquema::TMomento m) override {
    if (m != momento_ || parados.count(passo) ||
        !(kPassosQueConvertem.count(passo) || kPassosQueRestauram.count(passo)) || ++vistos_ != vez_)
      return;
    parados.insert(passo);
    throw Morte{};
  }
  std::set<std::string> parados;

private:
  esquema::TMomento momento_;
  int vez_, vistos_ = 0;
};

// A database at 01010061 holding what those steps carry over: customers and suppliers with
// packed phones, an entry and a note that link to them, repeated entry items, branches with
// certificates in their older columns, and the certificate, nutrition and recipe tables as an
// installation made them before the steps.
void SemeiaAntes62(Instalacao& i) {
  i.Roda(Ate("01010061"));
  auto tel = [](const char* tip, const char* ddd, const char* num) {
    return QuotedStr(std::string(tip) + ddd + PadRight(num, 12) + "OBS");
  };
  for (const std::string& s : {
           "insert into cdcli000 set CliCod=1,CliNom='ANA',CliTl1=" + tel("00", "11", "33334444") +
               ",CliTl2=" + tel("01", "12", "987654321"),
           "insert into cdcli000 set CliCod=2,CliNom='',CliTl1=" + tel("00", "11", "912345678"),
           "insert into cdcli000 set CliCod=3,CliNom='BETO',CliTl1=" + tel("00", "19", "32323232"),
           "insert into cdfor000 set ForCod=10,ForRaz='DISTRIBUIDORA X',ForTl1=" + tel("01", "12", "32221111") +
               ",ForTlc=" + tel("02", "19", "40041234"),
           "insert into cdfor000 set ForCod=11,ForRaz='ATACADO Y',ForTl2=" + tel("01", "21", "25252525"),
           std::string("insert into cdent000 set EntIde=1,EntFor=11"),
           std::string("insert into cdnot000 set NotFil=1,NotOrd=1,NotPes='C',NotCod=3,NotNat=0"),
           std::string("insert into cdent00d (EntIde,EntIte,EntCod) values (7,1,1),(7,1,2),(7,2,3),(8,1,4),(8,1,5)"),
           std::string("insert into cdfil000 set FilCod=1,FilCerSer='11112222333344445555666677778888',FilCerSen='s1'"),
           std::string("insert into cdfil000 set FilCod=2,FilCerSer='AAAABBBBCCCCDDDDEEEEFFFF00001111',FilCerSen='s2'"),
           std::string("create table cdfil00c (FilCod tinyint, FilSer char(20), FilSen char(20), FilCrt blob)"),
           std::string("insert into cdfil00c values (3,'OLD','s3','pfx-bytes')"),
           std::string("create table cdpre00n (PreCod int primary key, PreQtd int, PreEne int)"),
           std::string("insert into cdpre00n values (10,100,250),(11,30,90)"),
           std::string("create table cdpre00in (PreCod int primary key, PreInf text)"),
           std::string("insert into cdpre00in values (10,'Farinha, ovos e leite.')"),
       })
    i.db.Exec(s);
}

// What the program shows of those rows once the upgrade is through.
std::vector<std::string> Carregados(Instalacao& i) {
  std::vector<std::string> r;
  for (const char* sql : {
           "select c.CliCod,p.PesCod,p.PesNom from cdcli000 c join cdpes000 p on p.PesCod=c.CliCad order by 1",
           "select f.ForCod,p.PesCod,p.PesNom from cdfor000 f join cdpes000 p on p.PesCod=f.ForCad order by 1",
           "select PesCod,PesSeq,PesTip,PesDDD,PesTel from cdpes00t order by 1,2",
           "select CliCod,CliSeq,CliDDD,CliTel from cdcli00t order by 1,2", "select EntIde,EntCpe from cdent000",
           "select NotOrd,NotCpe from cdnot000", "select EntIde,EntIte,count(*) from cdent00d group by 1,2 order by 1,2",
           "select FilCod,FilSer,FilSen,ifnull(FilCrt,'-') from cdfil00c order by 1",
           "select PreCod,PreQtd,PreEne from cdpre00n order by 1", "select PreCod,PreInf from cdpre00in"})
    for (const std::string& l : i.Lista(sql)) r.push_back(l);
  return r;
}

std::string NomeDaParada(const ::testing::TestParamInfo<std::pair<esquema::TMomento, int>>& info) {
  static const char* const nomes[] = {"DepoisDasSentencas", "DepoisDaRestauracao", "NaConversao", "AntesDoCarimbo"};
  return nomes[int(info.param.first)] + std::to_string(info.param.second);
}

class UpgradeInterrompido : public EsquemaTest,
                            public ::testing::WithParamInterface<std::pair<esquema::TMomento, int>> {};

TEST_P(UpgradeInterrompido, StoppedAtEachConvertingStepAndStartedAgainLosesNoRow) {
  auto [momento, vez] = GetParam();
  Instalacao inteira;
  SemeiaAntes62(inteira);
  inteira.Roda(esquema::Passos());
  const auto retrato = inteira.Retrato();
  const auto carregados = Carregados(inteira);
  ASSERT_EQ(carregados.size(), 25u) << ::testing::PrintToString(carregados);

  Instalacao i;
  SemeiaAntes62(i);
  Paradas paradas(momento, vez);
  for (int inicio = 0; inicio < 20; ++inicio) {
    try {
      i.Roda(esquema::Passos(), &paradas);
      break;
    } catch (const Paradas::Morte&) {
      // killed before the stamp: the step runs again at the next start
      EXPECT_LT(i.Versao(), *paradas.parados.rbegin());
      i.Inicia();
    }
  }
  std::set<std::string> esperados = kPassosQueRestauram;
  esperados.insert(kPassosQueConvertem.begin(), kPassosQueConvertem.end());
  if (momento == esquema::TMomento::NaConversao) esperados = kPassosQueConvertem;   // each with two writes or more
  EXPECT_EQ(paradas.parados, esperados);
  EXPECT_EQ(i.Versao(), esquema::VersaoAtual);
  EXPECT_EQ(Carregados(i), carregados);
  EXPECT_EQ(i.Retrato(), retrato);
}

INSTANTIATE_TEST_SUITE_P(Momentos, UpgradeInterrompido,
                         ::testing::Values(std::pair{esquema::TMomento::DepoisDasSentencas, 1},
                                           std::pair{esquema::TMomento::DepoisDaRestauracao, 1},
                                           std::pair{esquema::TMomento::NaConversao, 1},
                                           std::pair{esquema::TMomento::NaConversao, 2},
                                           std::pair{esquema::TMomento::AntesDoCarimbo, 1}),
                         NomeDaParada);

TEST_F(EsquemaTest, ReferenceRowsAnInstallationAlreadyHasAreKept) {
  Roda(Antes("01010170"));
  Exec("insert into tbcid000 (CidCod,CidNom,CidEst,CidEstIBGE) values ('3550308','SAO PAULO','SP','35'),"
       "('9999999','CIDADE DA CASA','SP','35')");
  Exec("insert into tbtip003 (TipCod,TipDsc,TipTip) values ('CX','CAIXA DE PAPELAO','N'),('UN','UNID','N')");
  Exec("insert into tbtip009 (TipCod,TipDsc,TipEnt,TipSai) values ('A','AJUSTE','N','S')");
  Exec("insert into tbtip017 (TipCod,TipDsc) values (1,'CACHORRO')");
  Exec("insert into cdrac000 (RacEsp,RacNom) values (1,'RND')");
  Exec("insert into cdhis010 (HisCod,HisDsc,HisDC) values (4,'DOC RECEBIDO','D')");
  Registro r;
  Roda(esquema::Passos(), &r);
  EXPECT_TRUE(r.falhos.empty());
  EXPECT_EQ(Versao(), esquema::VersaoAtual);
  EXPECT_EQ(Lista("select concat_ws('|',CidCod,CidNom) from tbcid000 where CidCod in ('3550308','9999999','3509502') "
                  "order by CidCod"),
            (std::vector<std::string>{"3509502|Campinas", "3550308|SAO PAULO", "9999999|CIDADE DA CASA"}));
  EXPECT_EQ(Conta("select count(*) from tbcid000"), 5571);
  EXPECT_EQ(Lista("select concat_ws('|',TipCod,TipDsc) from tbtip003 where TipCod in ('CX','UN','PC') order by TipCod"),
            (std::vector<std::string>{"CX|CAIXA DE PAPELAO", "PC|PECA", "UN|UNID"}));
  EXPECT_EQ(Um("select concat_ws('|',TipDsc,TipEnt,TipSai) from tbtip009 where TipCod='A'"), "AJUSTE|N|S");
  EXPECT_EQ(Um("select TipDsc from tbtip017 where TipCod=1"), "CACHORRO");
  EXPECT_EQ(Conta("select count(*) from cdrac000 where RacEsp=1"), 1);
  EXPECT_EQ(Lista("select concat_ws('|',HisCod,HisDsc,HisDC) from cdhis010 where HisCod in (3,4,5) order by HisCod"),
            (std::vector<std::string>{"3|CHEQUE DEVOLVIDO|C", "4|DOC RECEBIDO|D", "5|TARIFA BANCARIA|C"}));
}

TEST_F(EsquemaTest, AMunicipalityFileThatCannotBeTakenWholeFailsItsStepNamingWhy) {
  TempFolder pasta;
  struct Arquivo {
    const char* nome;
    std::string texto;
    const char* motivo;
  };
  const std::string ok = "# lista\n3550308;São Paulo;SP\n";
  const Arquivo arquivos[] = {
      {"missing", "", "não pôde ser lido"},
      {"only comments", "# nada\n\n", "não traz nenhum município"},
      {"state of another code", ok + "3304557;Rio de Janeiro;SP\n", "linha 3 "},
      {"six-digit code", ok + "330455;Rio de Janeiro;RJ\n", "linha 3 "},
      {"unknown state code", ok + "9904557;Lugar;RJ\n", "linha 3 "},
      {"empty name", ok + "3304557;;RJ\n", "linha 3 "},
      {"control character in the name", ok + "3304557;Rio\tde Janeiro;RJ\n", "linha 3 "},
      {"bytes that are not UTF-8", ok + "3304557;Rio de Jan\xE9iro;RJ\n", "linha 3 "},
      {"a fourth field", ok + "3304557;Rio de Janeiro;RJ;X\n", "linha 3 "},
  };
  Roda(Antes("01010170"));
  const std::string versao = Antes("01010170").back().num;
  for (const Arquivo& a : arquivos) {
    const std::string caminho = pasta.Path() + "/" + std::string(a.nome) + ".txt";
    if (std::string(a.nome) != "missing") SaveFile(caminho, a.texto);
    auto sentencas = esquema::sementes::Municipios(caminho);
    ASSERT_EQ(sentencas.size(), 1u) << a.nome;
    EXPECT_NE(sentencas[0].find(a.motivo), std::string::npos) << a.nome << ": " << sentencas[0];
    // the step does not stamp, and leaves no part of the list behind
    EXPECT_FALSE(esquema::AplicaPasso(*bd_->dm, sentencas, "01010170", nullptr, "")) << a.nome;
    EXPECT_EQ(Conta("select count(*) from tbcid000"), 0) << a.nome;
    EXPECT_EQ(Versao(), versao) << a.nome;
  }
  // a CR LF file with comments is read whole
  SaveFile(pasta.Path() + "/bom.txt", "# a\r\n3550308;São Paulo;SP\r\n5300108;Brasília;DF\r\n");
  auto sentencas = esquema::sementes::Municipios(pasta.Path() + "/bom.txt");
  EXPECT_TRUE(esquema::AplicaPasso(*bd_->dm, sentencas, "01010170", nullptr, ""));
  EXPECT_EQ(Lista("select concat_ws('|',CidCod,CidNom,CidEst,CidEstIBGE) from tbcid000 order by CidCod"),
            (std::vector<std::string>{"3550308|São Paulo|SP|35", "5300108|Brasília|DF|53"}));
}

TEST_F(EsquemaTest, EveryProductHasItsStockRowOnEveryBranchWhateverCameFirst) {
  Roda(Antes("01010172"));
  // a product with its stock row and one without, on a branch that existed before the upgrade
  Exec("insert into cdfil000 (FilCod,FilRed) values (1,'MATRIZ')");
  Exec("insert into cdpre000 (PreCod,PreDsc) values (10,'ARROZ'),(11,'FEIJAO')");
  Exec("insert into cdpre00e (PreCod,PreFil,PreQtd,PreCst) values (10,1,5,2.5)");
  Roda(esquema::Passos());
  EXPECT_EQ(Um("select FilDtCad=curdate() from cdfil000 where FilCod=1"), "1");
  // products registered before a branch existed get their rows when it comes
  Exec("insert into cdpre000 (PreCod,PreDsc) values (12,'SAL')");
  Exec("insert into cdfil000 (FilCod,FilRed) values (2,'LOJA 2')");
  EXPECT_EQ(Lista("select concat_ws('|',PreFil,PreCod,PreQtd,PreCst) from cdpre00e order by PreFil,PreCod"),
            (std::vector<std::string>{"1|10|5.0000|2.5000", "1|11|0.0000|0.0000", "2|10|0.0000|0.0000",
                                      "2|11|0.0000|0.0000", "2|12|0.0000|0.0000"}));
  EXPECT_EQ(Um("select FilDtCad=curdate() from cdfil000 where FilCod=2"), "1");
  // a branch whose insert is refused leaves no stock rows either
  EXPECT_THROW(Exec("insert into cdfil000 (FilCod,FilRed) values (2,'OUTRA')"), std::exception);
  EXPECT_EQ(Conta("select count(*) from cdpre00e"), 5);
}

TEST_F(EsquemaTest, EachBranchGetsASpedPeriodForEveryMonthEndedSinceTheMonthBeforeItsRegistration) {
  Roda(esquema::Passos());
  struct Caso {
    const char* cadastro;   // FilDtCad of branch 1 (null: a branch written before the column)
    TDateTime hoje;
    std::vector<std::string> periodos;
  };
  const Caso casos[] = {
      {"2024-03-10", EncodeDate(2024, 3, 15), {"2402|2024-02-01|2024-02-29|N"}},
      {"2024-03-10", EncodeDate(2024, 6, 1),
       {"2402|2024-02-01|2024-02-29|N", "2403|2024-03-01|2024-03-31|N", "2404|2024-04-01|2024-04-30|N",
        "2405|2024-05-01|2024-05-31|N"}},
      {"2023-12-31", EncodeDate(2024, 1, 31), {"2311|2023-11-01|2023-11-30|N", "2312|2023-12-01|2023-12-31|N"}},
      {"2024-02-01", EncodeDate(2024, 1, 20), {}},   // a clock behind the branch's day makes nothing
      {nullptr, EncodeDate(2024, 3, 15), {"2402|2024-02-01|2024-02-29|N"}},
  };
  for (const Caso& c : casos) {
    Exec("delete from cdfil000");
    Exec("delete from cdspd0f0");
    Exec(std::string("insert into cdfil000 (FilCod,FilRed,FilDtCad) values (1,'MATRIZ',") +
         (c.cadastro ? "'" + std::string(c.cadastro) + "'" : "null") + ")");
    EXPECT_TRUE(esquema::AbrePeriodosSped(*bd_->dm, c.hoje));
    EXPECT_EQ(Lista("select concat_ws('|',SpdRef,SpdDti,SpdDtf,SpdSta) from cdspd0f0 where SpdFil=1 order by SpdRef"),
              c.periodos)
        << (c.cadastro ? c.cadastro : "null");
  }
  // a second branch gets its own; rows already there keep what the shop did with them
  Exec("delete from cdspd0f0");
  Exec("update cdfil000 set FilDtCad='2024-03-10'");
  Exec("insert into cdfil000 (FilCod,FilRed,FilDtCad) values (2,'LOJA 2','2024-04-02')");
  Exec("insert into cdspd0f0 (SpdFil,SpdRef,SpdDti,SpdDtf,SpdSta,SpdUsu) values (1,'2403','2024-03-01','2024-03-31','G','01')");
  EXPECT_TRUE(esquema::AbrePeriodosSped(*bd_->dm, EncodeDate(2024, 5, 2)));
  EXPECT_TRUE(esquema::AbrePeriodosSped(*bd_->dm, EncodeDate(2024, 5, 2)));
  EXPECT_EQ(Lista("select concat_ws('|',SpdFil,SpdRef,SpdSta) from cdspd0f0 order by SpdFil,SpdRef"),
            (std::vector<std::string>{"1|2402|N", "1|2403|G", "1|2404|N", "2|2403|N", "2|2404|N"}));
  // the start-up at the newest version, with no step to run, still opens the months that ended
  ASSERT_EQ(Versao(), esquema::VersaoAtual);
  Exec("delete from cdspd0f0");
  EXPECT_EQ(bd_->dm->vChecaMudanca(), 0);
  EXPECT_GT(Conta("select count(*) from cdspd0f0 where SpdFil=2 and SpdRef='2404'"), 0);
}

}  // namespace
