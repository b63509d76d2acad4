// Fiscal lookups of the data module against the real server: NCM and CEST data, NF-e numbers
// per environment and under two workstations, the issuer and the taxpayer, the certificate,
// operation natures, ICMS accumulators, cards, branches, municipalities and bank balances.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <filesystem>
#include <set>
#include <thread>

#include "core/banco/banco.h"
#include "core/dm/uobj.h"
#include "platform/ui/stdctrls.h"
#include "platform/os/os.h"

using quirel::test::BancoServicos;

namespace {

// Sets up two contrasting branches for the tests. Branch 1 is the current one, with every address,
// mail and accountant field filled and its municipality in the table. Branch 2 is nearly blank and
// points at municipality 9999999, which has no row. The expected values in the tests are these
// literals, so a change here has to be carried into them.
class Fiscal : public BancoServicos {
protected:
  void SetUp() override {
    BancoServicos::SetUp();
    // The certificate test lays its expiry dates around this day: 2024-03-14 must count as
    // expired, 2024-04-01 and 2024-06-01 as still valid.
    Relogio(2024, 3, 15);
    Exec("delete from tbcid000");   // the municipalities of this test only
    Exec("insert into tbcid000 (CidCod,CidNom,CidEst,CidEstIBGE) values ('3549904','SAO JOSE DOS CAMPOS','SP','35'),"
         "('3304557','RIO DE JANEIRO','RJ','33')");
    Exec("insert into cdfil000 (FilCod,FilRaz,FilFan,FilRed,FilAtu,FilCGC,FilIns,FilInsMun,FilCNAE,FilCrt,FilAlqICM,"
         "FilEnd,FilEndNum,FilBai,FilCep,FilMunIBG,FilTel,FilEma,FilEmaCC,FilSmt,FilSmtUsr,FilSmtSen,FilSmtPrt,FilSmtSSL,"
         "FilSmtTLS,FilAmb,FilNFeMod,FilNfeVer,FilNotSer,FilNfeNPr,FilNfeNHo,FilInd,FilCntNom,FilCntEma,FilCntECC,"
         "FilCntCpf,FilCntCrc,FilCntCgc,FilCntCep,FilCntEnd,FilCntEndNum,FilCntCmp,FilCntBai,FilCntTel,FilCntEmC,"
         "FilCntCid,FilPrfSpd,FilPrtSeg,FilDFeHabTrc) values "
         "(1,'Mercado Sol Ltda','Mercado Sol','SOL','S','12345678000195','645123456111','98765','4711302','3',18,"
         "'Rua das Flores','120','Centro','12245000','3549904','1239001000','nfe@sol.com.br','copia@sol.com.br',"
         "'smtp.sol.com.br','nfe@sol.com.br','segredo',587,'S','N',2,55,'4.00',3,1000,7,'N','Ana Contadora',"
         "'ana@contab.com.br','ana2@contab.com.br','11122233396','SP-123456','11222333000181','12246000',"
         "'Av Brasil','45','sala 2','Jardim','1239002000','ana.sped@contab.com.br','3549904','B',5,'S'),"
         "(2,'Mercado Sol Ltda','Sol Bairro','SOL2','N','12345678000276','','','','1',0,'','','','','9999999','','','',"
         "'','','',587,'N','N',1,55,'4.00',1,50,1,'S','','','','','','','','','','','','','','','A',0,'N')");
    // Comes after the inserts, because the module takes its current branch when it connects and
    // the rows have to be there by then.
    Reconecta();
  }
};

// The description is prefixed with the code's first two digits, so 19053100 gives "19.Bolachas e
// biscoitos". The segment's text is found by the same two digits but carries another number: 05
// for 19 and 02 for 22.
TEST_F(Fiscal, GetDadosNCMTakesTheTaxTableOrTheDefaultsAndDescribesEightDigitCodes) {
  // Only exception 0 of this code has rates. The same code with exception 1 must therefore fall
  // back to the default 26.28 and 30.91, which shows that the lookup uses both keys.
  Exec("insert into ibptax (codigo,ex,aliqnac,aliqimp) values (19053100,0,13.45,15.2)");
  // The seven-digit code is given a row on purpose: its description must still come back empty, so
  // the length decides and not a missing row.
  Exec("replace into tbtip900 (TipCod,TipDsc) values ('19053100','Bolachas e biscoitos'),('22021000','Refrigerantes'),"
       "('1905310','Sete digitos')");
  Exec("replace into tbtip901 (Tipcod,TipDsc) values ('19','Preparacoes a base de cereais'),('22','Bebidas')");
  struct Caso {
    const char* ncm;
    int ex;
    double nac, imp;
    const char* dsc;
    const char* seg;
  };
  const Caso casos[] = {
      {"19053100", 0, 13.45, 15.2, "19.Bolachas e biscoitos", "05.Preparacoes a base de cereais"},
      {"19053100", 1, 26.28, 30.91, "19.Bolachas e biscoitos", "05.Preparacoes a base de cereais"},
      {"22021000", 0, 26.28, 30.91, "22.Refrigerantes", "02.Bebidas"},
      {"1905310", 0, 26.28, 30.91, "", ""},
      {"99999999", 0, 26.28, 30.91, "", ""},
  };
  for (const Caso& c : casos) {
    TNCM n = dm_->GetDadosNCM(c.ncm, c.ex);
    EXPECT_EQ(n.NCM, c.ncm);
    EXPECT_EQ(n.EX, c.ex);
    // Filled from the code itself, even when no table knows it: 99999999 still yields "99" while
    // its description and segment stay empty.
    EXPECT_EQ(n.codSeg, std::string(c.ncm).substr(0, 2));
    EXPECT_DOUBLE_EQ(n.ImpTotNac, c.nac) << c.ncm << " ex " << c.ex;
    EXPECT_DOUBLE_EQ(n.ImpTotImp, c.imp) << c.ncm << " ex " << c.ex;
    EXPECT_EQ(n.dsc, c.dsc) << c.ncm;
    EXPECT_EQ(n.seg, c.seg) << c.ncm;
  }
}

// GetDadosCEST looks a code up directly, while BuscaCEST goes from a product's NCM to the CEST
// whose stored NCM is the longest prefix of it.
TEST_F(Fiscal, CestByCodeAndByTheLongestMatchingNcm) {
  // The stored NCMs cover three forms: a short prefix without dots, a full code with dots, and an
  // empty one. The empty one must not act as a prefix of everything, or 22021000 would find
  // 0300700.
  Exec("replace into tbtip800 (TipCod,TipDsc,TipIte,TipNcm) values ('1705600','Biscoitos em geral','46','1905'),"
       "('1705700','Biscoitos doces','47','1905.31.00'),('0300700','Refrigerantes','7','')");
  Exec("replace into tbtip801 (Tipcod,TipDsc) values ('17','PRODUTOS ALIMENTICIOS')");
  TCEST c = dm_->GetDadosCEST("1705700");
  EXPECT_EQ(c.cod, "1705700");
  EXPECT_EQ(c.codSeg, "17");
  EXPECT_EQ(c.dsc, "Biscoitos doces");
  EXPECT_EQ(c.item, "47");
  EXPECT_EQ(c.seg, "PRODUTOS ALIMENTICIOS");
  // An unknown code is echoed back with its first two digits as segment code; only the texts stay
  // empty.
  c = dm_->GetDadosCEST("9999999");
  EXPECT_EQ(c.cod, "9999999");
  EXPECT_EQ(c.codSeg, "99");
  EXPECT_EQ(c.dsc, "");

  // 19053100 starts with both 1905 and 1905.31.00 once dots are ignored, and the longer one wins.
  // 19059090 fits only 1905. An empty NCM finds nothing.
  const std::pair<const char*, const char*> casos[] = {
      {"19053100", "1705700"}, {"1905.31.00", "1705700"}, {"19059090", "1705600"}, {"22021000", ""}, {"", ""}};
  for (auto [ncm, cest] : casos) {
    TCEST b = dm_->BuscaCEST(ncm);
    EXPECT_EQ(b.cod, cest) << ncm;
    if (*cest) {
      EXPECT_EQ(b.seg, "PRODUTOS ALIMENTICIOS") << ncm;
    }
  }
}

// A call returns the counter as it stood and leaves it one higher. Environment 1 uses FilNfeNPr
// with the branch's own series; the other values tried here, 0 and 3 included, use FilNfeNHo with
// the fixed series 99.
TEST_F(Fiscal, PegaNumNfeTakesTheCounterOfTheEnvironment) {
  struct Caso {
    int amb;
    const char* serie;
    int numero;
    const char* contadores;   // FilNfeNPr|FilNfeNHo afterwards
  };
  const Caso casos[] = {
      {1, "3", 1000, "1001|7"},
      {2, "99", 7, "1000|8"},
      {0, "99", 7, "1000|8"},
      {3, "99", 7, "1000|8"},
  };
  for (const Caso& c : casos) {
    // Each case advances a counter, so both are put back first; otherwise the expected numbers
    // would depend on the order of the cases.
    Exec("update cdfil000 set FilNfeNPr=1000,FilNfeNHo=7 where FilCod=1");
    TNNFe n = dm_->PegaNumNfe(1, c.amb);
    EXPECT_EQ(n.Ambiente, c.amb);
    EXPECT_EQ(n.modelo, "55");
    EXPECT_EQ(n.Versao, "4.00");
    EXPECT_EQ(n.Serie, c.serie) << c.amb;
    EXPECT_EQ(n.Numero, c.numero) << c.amb;
    EXPECT_EQ(Linhas("select FilNfeNPr,FilNfeNHo from cdfil000 where FilCod=1"), std::vector<std::string>{c.contadores})
        << c.amb;
  }
  // the other branch keeps its counters; a branch that does not exist takes nothing
  EXPECT_EQ(Linhas("select FilNfeNPr,FilNfeNHo from cdfil000 where FilCod=2"), std::vector<std::string>{"50|1"});
  TNNFe n = dm_->PegaNumNfe(9, 1);
  EXPECT_EQ(n.Numero, 0);
  EXPECT_EQ(n.Serie, "");
  // NumNfe, the older form: the current branch's production counter
  Exec("update cdfil000 set FilNfeNPr=500 where FilCod=1");
  // The argument decides whether the number is consumed. false only reads 500, the first true
  // returns 500 and stores 501, the second returns 501 and stores 502.
  EXPECT_EQ(dm_->NumNfe(false), 500);
  EXPECT_EQ(dm_->NumNfe(true), 500);
  EXPECT_EQ(dm_->NumNfe(true), 501);
  EXPECT_EQ(Scalar("select FilNfeNPr from cdfil000 where FilCod=1"), "502");
}

// Reading the counter and advancing it must be one indivisible step on the server. If two modules
// could read the same value before either stored the next, the set below would hold fewer numbers
// than were drawn.
TEST_F(Fiscal, TwoWorkstationsNeverGetTheSameNfeNumber) {
  Exec("update cdfil000 set FilNfeNPr=1000,FilNfeNHo=1 where FilCod=1");
  // This second module plays the other workstation. Each thread has its own module and its own
  // vector, so what they compete for is the branch's row in the database.
  auto outro = NovoModulo(false);
  const int porEstacao = 60;
  std::vector<int> a, b;
  auto toma = [porEstacao](TDM* dm, std::vector<int>* out) {
    for (int i = 0; i < porEstacao; ++i) out->push_back(dm->PegaNumNfe(1, 1).Numero);
  };
  std::thread t1(toma, dm_.get(), &a), t2(toma, outro.get(), &b);
  t1.join();
  t2.join();
  std::set<int> todos(a.begin(), a.end());
  todos.insert(b.begin(), b.end());
  // With 60 draws each, 120 distinct numbers running from 1000 to 1119 leave neither a duplicate
  // nor a gap, and the stored counter must end at 1120.
  EXPECT_EQ(todos.size(), 2u * porEstacao);   // no number handed out twice
  EXPECT_EQ(*todos.begin(), 1000);
  EXPECT_EQ(*todos.rbegin(), 1000 + 2 * porEstacao - 1);
  EXPECT_EQ(Scalar("select FilNfeNPr from cdfil000 where FilCod=1"), std::to_string(1000 + 2 * porEstacao));
  // The other thread's draws may fall in between, but one workstation's own numbers still have to
  // rise.
  EXPECT_TRUE(std::is_sorted(a.begin(), a.end()));
}

// PegaDadosEmi and PegaDadosContr read the same branch row into two different records. Most fields
// are plain copies; the ones to watch are those renamed, converted to text, or filled without any
// column behind them.
TEST_F(Fiscal, IssuerAndTaxpayerComeFromTheBranchAndItsMunicipality) {
  TCli e = dm_->PegaDadosEmi(1);
  EXPECT_EQ(e.cod, 1);
  EXPECT_EQ(e.CPFJ, "12345678000195");
  EXPECT_EQ(e.ins, "645123456111");
  EXPECT_EQ(e.insMun, "98765");
  EXPECT_EQ(e.CNAE, "4711302");
  EXPECT_EQ(e.CRT, "3");
  EXPECT_EQ(e.amb, "2");
  EXPECT_EQ(e.raz, "Mercado Sol Ltda");
  // In this record nom is the trade name (FilFan) and raz the legal one. The taxpayer record
  // further down names them FANTASIA and NOME.
  EXPECT_EQ(e.nom, "Mercado Sol");
  EXPECT_EQ(e.ender, "Rua das Flores");
  EXPECT_EQ(e.endNum, "120");
  EXPECT_EQ(e.bai, "Centro");
  EXPECT_EQ(e.cep, "12245000");
  EXPECT_EQ(e.tel, "1239001000");
  EXPECT_EQ(e.mun.codIBGE, "3549904");
  EXPECT_EQ(e.mun.nom, "SAO JOSE DOS CAMPOS");
  EXPECT_EQ(e.mun.est, "SP");
  EXPECT_EQ(e.mun.estIBGE, "35");
  // The country's name and code are in none of the rows inserted here; the module supplies them
  // itself.
  EXPECT_EQ(e.mun.nac, "Brasil");
  EXPECT_EQ(e.mun.nacIBGE, "1058");
  EXPECT_EQ(e.email, "nfe@sol.com.br");
  EXPECT_EQ(e.emaCC, "copia@sol.com.br");
  EXPECT_EQ(e.CntNom, "Ana Contadora");
  EXPECT_EQ(e.CntEma, "ana@contab.com.br");
  EXPECT_EQ(e.CntECC, "ana2@contab.com.br");
  EXPECT_EQ(e.smtHost, "smtp.sol.com.br");
  EXPECT_EQ(e.smtPort, "587");
  EXPECT_EQ(e.smtUser, "nfe@sol.com.br");
  EXPECT_EQ(e.smtPass, "segredo");
  EXPECT_TRUE(e.smtSSL);
  EXPECT_FALSE(e.smtTLS);
  EXPECT_DOUBLE_EQ(e.alqICM, 18);
  EXPECT_EQ(e.ind, "N");
  // a branch whose municipality is unknown yields nothing
  e = dm_->PegaDadosEmi(2);
  // Branch 2 does have a row, and a legal name in it. The missing municipality alone is enough to
  // empty the whole result, so callers can test cod for 0.
  EXPECT_EQ(e.cod, 0);
  EXPECT_EQ(e.raz, "");

  TCONTRIB c = dm_->PegaDadosContr(1);
  EXPECT_EQ(c.NOME, "Mercado Sol Ltda");
  EXPECT_EQ(c.FANTASIA, "Mercado Sol");
  EXPECT_EQ(c.CNPJ, "12345678000195");
  EXPECT_EQ(c.IE, "645123456111");
  EXPECT_EQ(c.IM, "98765");
  EXPECT_EQ(c.LOGR, "Rua das Flores");
  EXPECT_EQ(c.NUM, "120");
  // The fixture gives a complement only to the accountant's address, which is checked as "sala 2"
  // below; the branch's own must not pick it up.
  EXPECT_EQ(c.COMPL, "");
  EXPECT_EQ(c.BAIRRO, "Centro");
  EXPECT_EQ(c.CEP, "12245000");
  EXPECT_EQ(c.FONE, "1239001000");
  EXPECT_EQ(c.EMAIL, "nfe@sol.com.br");
  EXPECT_EQ(c.UF, "SP");
  EXPECT_EQ(c.COD_MUN, "3549904");
  EXPECT_EQ(c.SUFRAMA, "");
  EXPECT_EQ(c.PERFIL, "B");
  EXPECT_EQ(c.IND_ATIV, "N");
  // Neither rate is stored in the branch row; both are set by the module, for a branch that has
  // FilCrt 3 here.
  EXPECT_DOUBLE_EQ(c.pPIS, 0.65);
  EXPECT_DOUBLE_EQ(c.pCOFINS, 3.0);
  EXPECT_EQ(c.CONTADOR.NOME, "Ana Contadora");
  EXPECT_EQ(c.CONTADOR.CPF, "11122233396");
  EXPECT_EQ(c.CONTADOR.CRC, "SP-123456");
  EXPECT_EQ(c.CONTADOR.CNPJ, "11222333000181");
  EXPECT_EQ(c.CONTADOR.CEP, "12246000");
  EXPECT_EQ(c.CONTADOR.LOGR, "Av Brasil");
  EXPECT_EQ(c.CONTADOR.NUM, "45");
  EXPECT_EQ(c.CONTADOR.COMPL, "sala 2");
  EXPECT_EQ(c.CONTADOR.BAIRRO, "Jardim");
  EXPECT_EQ(c.CONTADOR.FONE, "1239002000");
  // The accountant has two addresses: this one comes from FilCntEmC, while the issuer's CntEma
  // above comes from FilCntEma.
  EXPECT_EQ(c.CONTADOR.EMAIL, "ana.sped@contab.com.br");
  EXPECT_EQ(c.CONTADOR.COD_MUN, "3549904");
}

// A PKCS#12 file with a fresh key and a self-signed certificate, as an A1 certificate is kept.
std::string NovoPFX(const std::string& senha, const std::string& nome) {
  EVP_PKEY* key = EVP_RSA_gen(2048);
  X509* x = X509_new();
  ASN1_INTEGER_set(X509_get_serialNumber(x), 4242);
  X509_gmtime_adj(X509_getm_notBefore(x), 0);
  // One year in seconds, counted from the machine's real time and not from the date the fixture
  // sets.
  X509_gmtime_adj(X509_getm_notAfter(x), 86400L * 365);
  X509_set_pubkey(x, key);
  X509_NAME* n = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(nome.c_str()), -1, -1, 0);
  // Issuer equal to subject is what makes the certificate self-signed. It has to be set before the
  // signature, which covers all the fields filled in above.
  X509_set_issuer_name(x, n);
  X509_sign(x, key, EVP_sha256());
  // The zeros leave encryption, iteration counts and key type to the library's defaults.
  PKCS12* p12 = PKCS12_create(senha.c_str(), nome.c_str(), key, x, nullptr, 0, 0, 0, 0, 0);
  unsigned char* der = nullptr;
  // Given a null pointer, i2d_PKCS12 allocates the buffer itself, hence OPENSSL_free below. The
  // string is built with the length because DER data may contain zero bytes.
  int len = i2d_PKCS12(p12, &der);
  std::string out(reinterpret_cast<char*>(der), len);
  OPENSSL_free(der);
  PKCS12_free(p12);
  X509_free(x);
  EVP_PKEY_free(key);
  return out;
}

// Opens a PFX from memory with its password; the subject's common name, "" when it cannot.
std::string NomeDoPFX(const std::string& pfx, const std::string& senha) {
  // d2i_PKCS12 moves the pointer it is given past what it has read, so it works on this local
  // copy.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(pfx.data());
  PKCS12* p12 = d2i_PKCS12(nullptr, &p, static_cast<long>(pfx.size()));
  if (!p12) return "";
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  std::string nome;
  // A wrong password makes the parse fail and leaves the name empty. The key is required too,
  // since a certificate without its private key could not sign.
  if (PKCS12_parse(p12, senha.c_str(), &key, &cert, nullptr) && key && cert) {
    char buf[256] = {};
    X509_NAME_get_text_by_NID(X509_get_subject_name(cert), NID_commonName, buf, sizeof buf);
    nome = buf;
  }
  // These free functions accept null, so a failed parse needs no path of its own.
  EVP_PKEY_free(key);
  X509_free(cert);
  PKCS12_free(p12);
  return nome;
}

// The paths come in the iterator's order, unsorted. Comparing two such lists shows files added or
// removed, not changed contents.
std::vector<std::string> ArquivosEm(const std::string& pasta) {
  std::vector<std::string> out;
  for (auto& e : std::filesystem::recursive_directory_iterator(pasta))
    if (e.is_regular_file()) out.push_back(e.path().string());
  return out;
}

// The rows are removed one by one to walk down the order of choice: a valid file certificate
// first, then a valid token, then nothing. An expired row is never chosen, even when it is the
// last one left.
TEST_F(Fiscal, CertificateOfAFileComesInMemoryAndNeverTouchesTheDisk) {
  std::string pfx = NovoPFX("s3nh@", "MERCADO SOL LTDA:12345678000195");
  // Taken before any certificate is stored or read, so a temporary file left by either step would
  // show up in the later comparisons.
  auto antes = ArquivosEm(drives_.Path());
  TSQLConnection c;
  db_.Configure(c);
  TSQLQuery q(&c);
  q.SQL.Add("insert into cdfil00c (FilCod,FilDsc,FilSer,FilSen,FilVnc,FilTip,FilCrt) values (1,'A1',:ser,:sen,:vnc,'1',:crt)");
  struct Linha {
    const char* ser;
    const char* sen;
    TDateTime vnc;
  };
  for (Linha l : {Linha{"VENCIDO", "x", EncodeDate(2024, 3, 14)}, Linha{"A1SOL", "s3nh@", EncodeDate(2024, 6, 1)}}) {
    q.ParamByName("ser").SetAsString(l.ser);
    q.ParamByName("sen").SetAsString(l.sen);
    q.ParamByName("vnc").SetAsDate(l.vnc);
    // Both rows carry the same bytes, so it is the FilVnc column, and not the date inside the
    // certificate, that rules out VENCIDO.
    q.ParamByName("crt").SetAsBlob(pfx);
    q.ExecSQL();
  }
  // The token expires earlier than A1SOL, so choosing A1SOL first cannot be a matter of the
  // nearest date. It has no FilCrt, which is why PFXDados is empty once it is chosen.
  Exec("insert into cdfil00c (FilCod,FilDsc,FilSer,FilSen,FilVnc,FilTip) values (1,'A3','TOKEN1','1234','2024-04-01','3')");

  TCrtDig d = dm_->PegaCertDig(1);   // the file certificate goes before the token
  EXPECT_EQ(d.NumSer, "A1SOL");
  EXPECT_EQ(d.Sen, "s3nh@");
  EXPECT_EQ(d.Valid, EncodeDate(2024, 6, 1));
  EXPECT_EQ(d.libSeg, "O");
  EXPECT_EQ(d.PFX, "");
  EXPECT_EQ(d.PFXDados, pfx);
  EXPECT_EQ(NomeDoPFX(d.PFXDados, d.Sen), "MERCADO SOL LTDA:12345678000195");   // loadable from memory
  // From here on the values belong to the branch and not to the certificate: FilNfeVer, FilPrtSeg,
  // FilAmb, FilDFeHabTrc, and the state of its municipality.
  EXPECT_EQ(d.NFeVer, "4.00");
  EXPECT_EQ(d.Prt, 5);
  EXPECT_EQ(d.Amb, 2);
  EXPECT_EQ(d.Trace, "S");
  EXPECT_EQ(d.UF, "SP");
  EXPECT_EQ(ArquivosEm(drives_.Path()), antes);   // nothing written anywhere

  Exec("delete from cdfil00c where FilSer='A1SOL'");
  d = dm_->PegaCertDig(1);
  EXPECT_EQ(d.NumSer, "TOKEN1");
  EXPECT_EQ(d.libSeg, "W");
  EXPECT_EQ(d.PFXDados, "");

  Exec("delete from cdfil00c where FilSer='TOKEN1'");   // only the expired one is left
  d = dm_->PegaCertDig(1);
  EXPECT_EQ(d.NumSer, "");
  EXPECT_EQ(d.Sen, "");
  EXPECT_EQ(d.PFXDados, "");
  // The branch still has its municipality, yet the state is empty too: without a usable
  // certificate the branch's data is not handed out either.
  EXPECT_EQ(d.UF, "");
  EXPECT_EQ(ArquivosEm(drives_.Path()), antes);
}

// The branch's regime picks the row of the nature, and the first digit of that row's CFOP then
// decides the destination and whether the other state's rate is needed.
TEST_F(Fiscal, LoadNatOpTakesTheSituationsOfTheRegimeAndTheDestination) {
  Exec("delete from tbtip029 where TipSlg in ('RJ','SP')");
  Exec("insert into tbtip029 (TipCod,TipDsc,TipSlg,TipAlq) values (33,'RIO DE JANEIRO','RJ',12),(35,'SAO PAULO','SP',18)");
  Exec("insert into tbtip013 (TipCod,TipDsc,TipTnf,TipPes,TipCFn) values (90,'VENDA TESTE','S','C','N')");
  struct Caso {
    const char* cft;
    const char* idDest;
    const char* sig;
    double alq;
  };
  // A leading 1 or 5 means inside the state, 6 another state, 7 abroad; 9 is no known group and
  // leaves idDest empty. Only 6102 brings the state and its rate, so RJ gives 12 there and 0 in
  // the other cases.
  const Caso casos[] = {
      {"5102", "1", "", 0}, {"6102", "2", "RJ", 12}, {"7102", "3", "", 0}, {"1102", "1", "", 0}, {"9102", "", "", 0}};
  for (const Caso& c : casos) {
    Exec("delete from tbtip013d where TipCod=90");
    // Two rows for one nature: the branch has regime 3, so the values of the regime 1 row, such as
    // 102 and 500, must not appear. The blank in ' 40' is there to be trimmed.
    Exec(std::string("insert into tbtip013d (TipCod,TipCrt,TipCFT,TipCFS,TipICSI,TipICST,TipICSTRed,TipICSS,TipICSSRed,"
                     "TipPisCST,TipPisAlq,TipCofCST,TipCofAlq) values "
                     "(90,3,'") + c.cft + "','5405',' 40','00','20','60','70','01',1.65,'01',7.6),"
                     "(90,1,'5102','5405','102','102','102','500','500','49',0,'49',0)");
    TNatOp n = dm_->LoadNatOp(1, 90, 0, "RJ");
    EXPECT_EQ(n.cod, 90);
    EXPECT_EQ(n.dsc, "VENDA TESTE");
    EXPECT_EQ(n.Tip, "S");
    EXPECT_EQ(n.Pes, "C");
    EXPECT_EQ(n.CFn, "N");
    EXPECT_EQ(n.Terc.TRIB.CFOP, c.cft);
    EXPECT_EQ(n.Terc.TRIB.CST_ICMS, "00");
    EXPECT_EQ(n.Terc.TRIB.CST_ICMS_RED, "20");
    EXPECT_EQ(n.Terc.TRIB.CST_PIS, "01");
    EXPECT_DOUBLE_EQ(n.Terc.TRIB.ALQ_PIS, 1.65);
    EXPECT_EQ(n.Terc.TRIB.CST_COF, "01");
    EXPECT_DOUBLE_EQ(n.Terc.TRIB.ALQ_COF, 7.6);
    EXPECT_EQ(n.Terc.ISENTO.CFOP, c.cft);
    EXPECT_EQ(n.Terc.ISENTO.CST_ICMS, "40");   // trimmed
    EXPECT_EQ(n.Terc.ISENTO.CST_ICMS_RED, "");
    EXPECT_EQ(n.Terc.SUBST.CFOP, "5405");
    EXPECT_EQ(n.Terc.SUBST.CST_ICMS, "60");
    EXPECT_EQ(n.Terc.SUBST.CST_ICMS_RED, "70");
    EXPECT_EQ(n.Prop.TRIB.CFOP, "");   // a trading branch: no own production
    EXPECT_EQ(n.idDest, c.idDest) << c.cft;
    EXPECT_EQ(n.IUFSig, c.sig) << c.cft;
    EXPECT_DOUBLE_EQ(n.IUFAlq, c.alq) << c.cft;
  }

  // an industry also gets the situations of its own production
  Exec("update cdfil000 set FilInd='S' where FilCod=1");
  // The change to FilInd is followed by a reconnect, whereas the change to FilCrt further down
  // takes effect on the next call without one.
  Reconecta();
  Exec("delete from tbtip013p where TipCod=90");
  Exec("insert into tbtip013p (TipCod,TipCrt,TipCFT,TipCFS,TipICSI,TipICST,TipICSTRed,TipICSS,TipICSSRed,TipPisCST,"
       "TipPisAlq,TipCofCST,TipCofAlq) values (90,3,'5101','5401','41','00','20','10','70','01',1.65,'01',7.6)");
  TNatOp n = dm_->LoadNatOp(1, 90, 0, "SP");
  EXPECT_EQ(n.Prop.TRIB.CFOP, "5101");
  EXPECT_EQ(n.Prop.SUBST.CFOP, "5401");
  EXPECT_EQ(n.Prop.SUBST.CST_ICMS, "10");
  // a nature without a row for the regime gives its name only
  Exec("update cdfil000 set FilCrt='2' where FilCod=1");
  n = dm_->LoadNatOp(1, 90, 0, "SP");
  EXPECT_EQ(n.dsc, "VENDA TESTE");
  EXPECT_EQ(n.Terc.TRIB.CFOP, "");
  // With no row there is no CFOP, hence no first digit to derive a destination from.
  EXPECT_EQ(n.idDest, "");
}

// A row is identified by document, situation, CFOP and rate together. A call with the same four
// adds to the amounts; a difference in any of them opens another row.
TEST_F(Fiscal, IcmsAccumulatorsAddUpPerSituationCfopAndRate) {
  EXPECT_EQ(dm_->FazAcumNF(1, 77, "000", "1102", 18, 100, 100, 18, 0, 0, 1.5, 0.25), 0);
  EXPECT_EQ(dm_->FazAcumNF(1, 77, "000", "1102", 18, 50.5, 50.5, 9.09, 0, 0, 0, 0), 0);
  EXPECT_EQ(dm_->FazAcumNF(1, 77, "000", "1102", 12, 10, 10, 1.2, 0, 0, 0, 0), 0);
  EXPECT_EQ(dm_->FazAcumNF(1, 77, "060", "1403", 0, 30, 0, 0, 30, 5.4, 0, 0), 0);
  EXPECT_EQ(dm_->FazAcumNF(1, 78, "000", "1102", 18, 1, 1, 0.18, 0, 0, 0, 0), 0);
  // The first two calls share one row: 100 + 50.5 = 150.5 and 18 + 9.09 = 27.09. The 12 percent
  // call stays apart although its situation and CFOP are the same. Linhas gives decimals with a
  // comma.
  EXPECT_EQ(Linhas("select IcmIde,IcmCST,IcmCFOP,IcmAlq,IcmTot,IcmBas,IcmVal,IcmBasST,IcmValST,IcmIPI,IcmDsn from cdicm001 "
                   "order by IcmIde,IcmCST,IcmAlq"),
            (std::vector<std::string>{"77|000|1102|12|10|10|1,2|0|0|0|0", "77|000|1102|18|150,5|150,5|27,09|0|0|1,5|0,25",
                                      "77|060|1403|0|30|0|0|30|5,4|0|0", "78|000|1102|18|1|1|0,18|0|0|0|0"}));
  // Clearing goes by document: the three rows of 77 disappear and 78 keeps its own.
  EXPECT_EQ(dm_->LimpaAcumNF(1, 77), 0);
  EXPECT_EQ(Linhas("select IcmIde from cdicm001"), std::vector<std::string>{"78"});
}

// The lookup is a chain: card 5 leads to acquirer 1, and that to supplier 12. Card 6 breaks at the
// last link, because acquirer 2 names supplier 99, which does not exist.
TEST_F(Fiscal, CardTypeWithItsAcquirer) {
  Exec("replace into tbtip022 (TipCod,TipDsc,TipBan) values (4,'VISA',1)");
  Exec("insert into cdfor000 (ForCod,ForRaz,ForCgc) values (12,'ADQUIRENTE PAGAMENTOS SA','01027058000191')");
  Exec("insert into cdcrtadm (CrtCod,CrtDsc,CrtFor) values (1,'REDE',12),(2,'OUTRA',99)");
  Exec("insert into cdcrt000 (CrtCod,CrtDsc,CrtD_C,CrtBan,CrtAdm) values (5,'VISA CREDITO','C',4,1),(6,'VISA DEBITO','D',4,2)");
  TCrtInfo c = dm_->PegaCrtInfo(5);
  EXPECT_EQ(c.Cod, 5);
  EXPECT_EQ(c.D_C, "C");
  EXPECT_EQ(c.Dsc, "VISA CREDITO");
  EXPECT_EQ(c.Ban, 4);
  EXPECT_EQ(c.Prc, 1);
  EXPECT_EQ(c.Aut, "");
  EXPECT_EQ(c.Max, 0);
  EXPECT_EQ(c.AdmCod, 1);
  // The name is the supplier's legal name, not the acquirer's own description, which is 'REDE'.
  EXPECT_EQ(c.AdmDsc, "ADQUIRENTE PAGAMENTOS SA");
  EXPECT_EQ(c.AdmCGC, "01027058000191");
  c = dm_->PegaCrtInfo(6);   // the acquirer's supplier does not exist
  // A broken last link keeps the acquirer's code and empties only what the supplier would have
  // given.
  EXPECT_EQ(c.AdmCod, 2);
  EXPECT_EQ(c.AdmDsc, "");
  EXPECT_EQ(c.AdmCGC, "");
  c = dm_->PegaCrtInfo(9);
  // An unknown card still returns the code asked for and one instalment in Prc, so neither of them
  // tells that the card exists; the empty Dsc does.
  EXPECT_EQ(c.Cod, 9);
  EXPECT_EQ(c.Prc, 1);
  EXPECT_EQ(c.Dsc, "");
}

TEST_F(Fiscal, BranchesMunicipalitiesAndTheServer) {
  EXPECT_EQ(dm_->PegaFil("12345678000276"), 2);
  EXPECT_EQ(dm_->PegaFil("00000000000000"), 0);
  // Spliced into the statement, this text would match every branch; treated as a value, it matches
  // none.
  EXPECT_EQ(dm_->PegaFil("' or ''='"), 0);
  EXPECT_EQ(dm_->NomeCliente(), "Mercado Sol Ltda");
  TMunic m = dm_->PegaDadosMunIBGE("3304557");
  EXPECT_EQ(m.codIBGE, "3304557");
  EXPECT_EQ(m.nom, "RIO DE JANEIRO");
  EXPECT_EQ(m.est, "RJ");
  EXPECT_EQ(m.estIBGE, "33");
  EXPECT_EQ(m.nac, "Brasil");
  EXPECT_EQ(m.nacIBGE, "1058");
  m = dm_->PegaDadosMunNome("SP", "SAO JOSE DOS CAMPOS");
  EXPECT_EQ(m.codIBGE, "3549904");
  m = dm_->PegaDadosMunNome("RJ", "SAO JOSE DOS CAMPOS");
  // The city exists, but in SP. State and name must both match, and only the country is filled
  // regardless.
  EXPECT_EQ(m.codIBGE, "");
  EXPECT_EQ(m.nom, "");
  EXPECT_EQ(m.nac, "Brasil");
  std::string up = dm_->ChecaServer("Uptime");
  EXPECT_FALSE(up.empty());
  EXPECT_EQ(up.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_EQ(dm_->ChecaServer("NaoExiste"), "");
  EXPECT_FALSE(dm_->qrInterno.Active());
  TComboBox cid(nullptr);   // the municipalities of a state, keyed by their IBGE code
  Exec("replace into tbcid000 (CidCod,CidNom,CidEst,CidEstIBGE) values ('3550308','SAO PAULO','SP','35')");
  // An empty state stands for the current branch's own, SP here, so RIO DE JANEIRO is left out.
  // The names come in alphabetical order.
  dm_->PegaMunEst("", cid);
  ASSERT_EQ(cid.Items.Count(), 2);
  EXPECT_EQ(cid.Items[0], "SAO JOSE DOS CAMPOS");
  // Each item carries its municipality code as a number in the attached object, so a caller gets
  // the code without searching by name.
  EXPECT_EQ(cid.Items.Object<TGener>(0)->ipar(), 3549904);
  EXPECT_EQ(cid.Items[1], "SAO PAULO");
  dm_->PegaMunEst("RJ", cid);
  // A second call replaces the list; the two SP entries are gone.
  ASSERT_EQ(cid.Items.Count(), 1);
  EXPECT_EQ(cid.Items.Object<TGener>(0)->ipar(), 3304557);
  EXPECT_FALSE(dm_->qrDMConsult.Active());
  std::string host = TDM::SysComputerName();
  EXPECT_FALSE(host.empty());
  // Fifteen characters is the limit of a NetBIOS computer name.
  EXPECT_LE(host.size(), 15u);
}

// An entry ("I") adds a "D" and subtracts a "C", and removing it ("E") does the reverse. Balances
// are running totals, so the same difference must also reach every later day of that account.
TEST_F(Fiscal, BankBalancesMoveTheDayAndEveryLaterDay) {
  struct Caso {
    const char* dc;
    const char* oque;
    const char* dia;      // Saldo of 2024-03-12 afterwards (100 before the move, a new row)
    const char* depois;   // Saldo of 2024-03-20 afterwards (300 before)
  };
  // Failed statements end up in the logs, so an unchanged list at the end shows that none failed
  // unnoticed.
  auto logs = Logs();
  const Caso casos[] = {
      {"D", "I", "150", "350"},
      {"C", "I", "50", "250"},
      {"D", "E", "50", "250"},
      {"C", "E", "150", "350"},
  };
  for (const Caso& c : casos) {
    Exec("delete from qrl080s");
    Exec("insert into qrl080s (Banco,Data,Saldo) values (3,'2024-03-10',100),(3,'2024-03-20',300),(4,'2024-03-12',7)");
    dm_->AcertaSaldoBco(3, EncodeDate(2024, 3, 12), 50, c.dc, c.oque);
    EXPECT_EQ(Linhas("select Data,Saldo from qrl080s where Banco=3 order by Data"),
              (std::vector<std::string>{"10/03/2024|100", std::string("12/03/2024|") + c.dia,
                                        std::string("20/03/2024|") + c.depois}))
        << c.dc << c.oque;
    EXPECT_EQ(Scalar("select Saldo from qrl080s where Banco=4"), "7");
  }
  // amounts with cents and a day that already has its row
  dm_->AcertaSaldoBco(3, EncodeDate(2024, 3, 12), 1234.56, "D", "I");
  // The last case left 150 on this day, and 150 + 1234.56 = 1384.56. The count below stays at 3
  // because the existing row is updated and no second one is added for the day.
  EXPECT_EQ(Scalar("select Saldo from qrl080s where Banco=3 and Data='2024-03-12'"), "1384,56");
  EXPECT_EQ(Scalar("select count(*) from qrl080s where Banco=3"), "3");
  // the first move of an account: the day starts from a zero balance
  dm_->AcertaSaldoBco(8, EncodeDate(2024, 3, 1), 0.35, "C", "I");
  EXPECT_EQ(Linhas("select Data,Saldo from qrl080s where Banco=8"), std::vector<std::string>{"01/03/2024|-0,35"});
  // The balance of a day without a row is that of the latest earlier one, so March 15 reads March
  // 12. Before the account's first row it is 0.
  EXPECT_DOUBLE_EQ(dm_->PegaSaldoBco(3, EncodeDate(2024, 3, 15)), 1384.56);
  EXPECT_DOUBLE_EQ(dm_->PegaSaldoBco(3, EncodeDate(2024, 3, 9)), 0);
  EXPECT_EQ(Logs(), logs);   // every statement ran
}

// Archiving moves an entry to cdentnfe: the new row is written there, and an older copy of the
// same entry in cdent00x is removed.
TEST_F(Fiscal, PurchaseXmlIsArchivedFromItsFile) {
  std::string xml = "<?xml version=\"1.0\"?><nfeProc><NFe/></nfeProc>";
  ForceDirectories(MapPath("c:\\pelmo\\tmp\\"));
  SaveFile(MapPath("c:\\pelmo\\tmp\\NFe3524.xml"), xml);
  Exec("insert into cdent00x (EntIde,EntXml,EntArq) values (5,'velho','velho.xml')");
  // The caller passes the Windows path and the module maps it to the place where the file was
  // saved above. Only the bare file name is stored in EntArq.
  EXPECT_EQ(dm_->IncXmlEnt(5, "c:\\pelmo\\tmp\\NFe3524.xml"), 0);
  EXPECT_EQ(Linhas("select EntIde,EntArq,EntXml from cdentnfe"), std::vector<std::string>{"5|NFe3524.xml|" + xml});
  EXPECT_EQ(Scalar("select count(*) from cdent00x"), "0");
  // A file that cannot be found is reported by the return value 1 and not by an exception.
  EXPECT_EQ(dm_->IncXmlEnt(6, "c:\\pelmo\\tmp\\naoexiste.xml"), 1);
}

}  // namespace
