// The shop's branch as the installation writes it: from an ini file or from questions on the
// terminal, every field checked before anything is written, a branch the data module then loads
// whole, a second run that changes nothing, and a file that corrects one field of a branch.
#include "core/filial/filial.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <tuple>

#include "core/dm/udm.h"
#include "platform/rtl/sysutils.h"
#include "support/newest_schema.h"
#include "support/temp_folder.h"

using quirel::test::NewestSchemaDatabase;
using quirel::test::TempDrives;
using filial::TResultado;

namespace {

const std::string kBoa =
    "[FILIAL]\r\n"
    "RAZAO=Mercadinho Bom Preço Ltda\r\n"
    "FANTASIA=Bom Preço\r\n"
    "CNPJ=11.222.333/0001-81\r\n"
    "IE=110.042.490.114\r\n"
    "ENDERECO=Rua das Flores\r\n"
    "NUMERO=120\r\n"
    "BAIRRO=Centro\r\n"
    "CEP=01310-100\r\n"
    "MUNICIPIO=3550308\r\n"
    "UF=SP\r\n"
    "CRT=1\r\n"
    "FONE=(11) 3333-4444\r\n"
    "EMAIL=contato@bompreco.com.br\r\n";

// kBoa with one key given another value (nullptr: the key left out), or a key added.
std::string Com(const std::string& chave, const char* valor) {
  std::string r;
  bool trocou = false;
  for (std::string linha : SplitString(kBoa, '\n')) {
    linha = Trim(linha);
    if (linha.empty()) continue;
    if (linha.rfind(chave + "=", 0) == 0) {
      trocou = true;
      if (valor) r += chave + "=" + valor + "\r\n";
    } else {
      r += linha + "\r\n";
    }
  }
  if (!trocou && valor) r += chave + "=" + valor + "\r\n";
  return r;
}

class Filial : public ::testing::Test {
protected:
  TempDrives drives;
  NewestSchemaDatabase db;
  std::unique_ptr<TDM> dm;

  void SetUp() override {
    TDM::ShowMessage = [](const std::string&) {};
    TDM::ShowError = TDM::ShowMessage;
    dm = Modulo();
    db.Exec("insert ignore into tbcid000 (CidCod,CidNom,CidEst,CidEstIBGE) values "
            "('3550308','São Paulo','SP','35'),('3304557','Rio de Janeiro','RJ','33'),"
            "('3509502','Campinas','SP','35')");
  }
  std::unique_ptr<TDM> Modulo() {
    auto m = std::make_unique<TDM>(TDM::NoConnect);
    m->dbQUIREL.Params.Assign(db.Params());
    return m;
  }
  std::string Arquivo(const std::string& texto) {
    const std::string caminho = drives / "filial.ini";
    SaveFile(caminho, texto);
    return caminho;
  }
  TResultado Grava(const std::string& texto, std::string& mensagem) {
    return filial::GravaDeArquivo(*dm, Arquivo(texto), mensagem);
  }
  // Every branch with every column, one line each.
  std::string Filiais() {
    std::string colunas;
    for (const std::string& c :
         {"FilCod", "FilRaz", "FilFan", "FilRed", "FilEtq", "FilAtu", "FilCGC", "FilIns", "FilInsMun", "FilCNAE",
          "FilCrt", "FilEnd", "FilEndNum", "FilBai", "FilCep", "FilMunIBG", "FilTel", "FilEma", "FilAmb", "FilNFeMod",
          "FilNfeVer", "FilNotSer", "FilNfeNPr", "FilNfeNHo"})
      colunas += (colunas.empty() ? "" : ",") + c;
    return db.Scalar("select ifnull(group_concat(concat_ws('|'," + colunas +
                     ") order by FilCod separator '\\n'),'') from cdfil000");
  }
};

TEST_F(Filial, ABranchFromAFileIsOneTheProgramLoadsWhole) {
  std::string msg;
  ASSERT_EQ(Grava(kBoa, msg), TResultado::Incluida) << msg;
  EXPECT_EQ(msg, "Gravada a filial 1 - Mercadinho Bom Preço Ltda (CNPJ 11222333000181), filial atual deste computador.");
  EXPECT_EQ(Filiais(),
            "1|Mercadinho Bom Preço Ltda|Bom Preço|Bom Preço|Bom Preço|S|11222333000181|110042490114|||1|Rua das Flores|"
            "120|Centro|01310100|3550308|1133334444|contato@bompreco.com.br|2|55|4.00|1|1|1");

  // The data module's branch record after a connect, and the issuer's data with its city.
  auto m = Modulo();
  m->FazConsult("select 1");
  EXPECT_EQ(m->mLoja, 1);
  EXPECT_EQ(m->mMatriz, "S");
  EXPECT_EQ(m->CliPel.nom, "Mercadinho Bom Preço Ltda");
  EXPECT_EQ(m->CliPel.nomFan, "Bom Preço");
  EXPECT_EQ(m->CliPel.nomRed, "Bom Preço");
  EXPECT_EQ(m->CliPel.CNPJ, "11222333000181");
  EXPECT_EQ(m->CliPel.CRT, "1");
  const TCli emi = m->PegaDadosEmi(1);
  EXPECT_EQ(emi.cod, 1);
  EXPECT_EQ(emi.mun.nom, "São Paulo");
  EXPECT_EQ(emi.mun.est, "SP");
  EXPECT_EQ(emi.mun.codIBGE, "3550308");
  EXPECT_EQ(emi.ins, "110042490114");
  EXPECT_EQ(emi.cep, "01310100");
  // The supplier notes addressed to this CNPJ belong to the shop.
  EXPECT_EQ(m->PegaFil("11222333000181"), 1);
}

TEST_F(Filial, BadIdentitiesAreRefusedNamingTheFieldAndNothingIsWritten) {
  std::string msg;
  ASSERT_EQ(Grava(kBoa, msg), TResultado::Incluida) << msg;
  const std::string antes = Filiais();
  struct Caso {
    const char* chave;
    const char* valor;     // nullptr: the key left out
    const char* campo;     // the field the refusal names
    bool soNova = false;   // left out of an existing branch's file, the branch keeps its own
  };
  const std::string longa(61, 'A');
  const Caso casos[] = {
      {"CNPJ", "11.222.333/0001-82", "CNPJ"},   // wrong check digit
      {"CNPJ", "11.222.333/0001-8", "CNPJ"},    // 13 digits
      {"CNPJ", "00.000.000/0000-00", "CNPJ"},   // passes the check digits, names nobody
      {"CNPJ", "11.222.333/0001-8X", "CNPJ"},
      {"CNPJ", nullptr, "CNPJ", true},
      {"MUNICIPIO", "3550309", "MUNICIPIO"},    // not in the municipalities table
      {"MUNICIPIO", "355030", "MUNICIPIO"},
      {"MUNICIPIO", "São Paulo", "MUNICIPIO"},
      {"MUNICIPIO", nullptr, "MUNICIPIO", true},
      {"CEP", "01310-10", "CEP"},
      {"CEP", "013101000", "CEP"},
      {"CEP", "0131O100", "CEP"},
      {"CEP", "", "CEP"},
      {"RAZAO", nullptr, "RAZAO", true},
      {"RAZAO", "", "RAZAO"},
      {"RAZAO", "Mercadinho\tBom Preço", "RAZAO"},
      {"RAZAO", longa.c_str(), "RAZAO"},
      {"UF", "RJ", "UF"},                        // not the municipality's state
      {"UF", "S", "UF"},
      {"CRT", "4", "CRT"},
      {"MODELO", "57", "MODELO"},
      {"IE", "12A", "IE"},
      {"IE", "110.042.490.115", "IE"},            // its state's check digit does not match
      {"FONE", "123", "FONE"},
      {"EMAIL", "contato@", "EMAIL"},
      {"EMAIL", "contato@bompreco.com.br>, x@y.com", "EMAIL"},
      {"CODIGO", "0", "CODIGO"},
      {"CODIGO", "256", "CODIGO"},
      {"RAZAOSOCIAL", "Outra", "RAZAOSOCIAL"},   // a key the file may not carry
  };
  for (const Caso& c : casos) {
    for (const char* codigo : {"1", "2"}) {
      if (c.soNova && std::string(codigo) == "1") continue;
      SCOPED_TRACE(std::string(c.chave) + "=" + (c.valor ? c.valor : "(ausente)") + " filial " + codigo);
      std::string texto = Com(c.chave, c.valor);
      if (std::string(c.chave) != "CODIGO") texto += "CODIGO=" + std::string(codigo) + "\r\n";
      if (std::string(codigo) == "2") texto = StringReplace(texto, "0001-81", "0002-62");
      EXPECT_EQ(Grava(texto, msg), TResultado::Recusada) << msg;
      EXPECT_NE(msg.find(std::string(c.campo)), std::string::npos) << msg;
      EXPECT_NE(msg.find("Nenhuma filial foi gravada"), std::string::npos) << msg;
      EXPECT_EQ(Filiais(), antes);
    }
  }
}

TEST_F(Filial, ASecondRunChangesNothingAndAFileCorrectsOneField) {
  std::string msg;
  ASSERT_EQ(Grava(kBoa, msg), TResultado::Incluida) << msg;
  const std::string escrita = Filiais();
  EXPECT_EQ(Grava(kBoa, msg), TResultado::SemMudanca) << msg;
  EXPECT_EQ(Filiais(), escrita);
  // Keys named after the columns, in any case, read the same.
  const std::string porColuna =
      "[filial]\r\nFilRaz=Mercadinho Bom Preço Ltda\r\nfilfan=Bom Preço\r\nFILCGC=11222333000181\r\n"
      "FilIns=110042490114\r\nFilEnd=Rua das Flores\r\nFilEndNum=120\r\nFilBai=Centro\r\nFilCep=01310100\r\n"
      "FilMunIBG=3550308\r\nFilCrt=1\r\nFilTel=1133334444\r\nFilEma=contato@bompreco.com.br\r\nFilCod=1\r\n";
  EXPECT_EQ(Grava(porColuna, msg), TResultado::SemMudanca) << msg;
  EXPECT_EQ(Filiais(), escrita);

  // A file that names one field of an existing branch changes that field alone.
  EXPECT_EQ(Grava("[FILIAL]\r\nCODIGO=1\r\nFONE=(11) 2222-1111\r\n", msg), TResultado::Alterada) << msg;
  EXPECT_EQ(Filiais(), StringReplace(escrita, "|1133334444|", "|1122221111|"));

  // Another branch: current only when its file says so, and then the only one.
  const std::string segunda = StringReplace(kBoa, "0001-81", "0002-62") + "CODIGO=2\r\n";
  EXPECT_EQ(Grava(segunda, msg), TResultado::Incluida) << msg;
  EXPECT_EQ(db.Scalar("select group_concat(concat(FilCod,FilAtu) order by FilCod) from cdfil000"), "1S,2N");
  EXPECT_EQ(Grava("[FILIAL]\r\nCODIGO=2\r\nATUAL=S\r\n", msg), TResultado::Alterada) << msg;
  EXPECT_EQ(db.Scalar("select group_concat(concat(FilCod,FilAtu) order by FilCod) from cdfil000"), "1N,2S");

  // The notes' model: 55 unless a file says 65, and changed by a file naming it alone.
  EXPECT_EQ(db.Scalar("select group_concat(FilNFeMod order by FilCod) from cdfil000"), "55,55");
  EXPECT_EQ(Grava("[FILIAL]\r\nCODIGO=2\r\nMODELO=65\r\n", msg), TResultado::Alterada) << msg;
  EXPECT_EQ(db.Scalar("select group_concat(FilNFeMod order by FilCod) from cdfil000"), "55,65");
  EXPECT_EQ(Grava("[FILIAL]\r\nCODIGO=2\r\nFONE=1133334444\r\n", msg), TResultado::SemMudanca) << msg;
  EXPECT_EQ(db.Scalar("select group_concat(FilNFeMod order by FilCod) from cdfil000"), "55,65");
}

// Answers given one a line, as a person (or a script) types them.
class Respostas {
public:
  explicit Respostas(std::vector<std::string> r) : r_(std::move(r)) {}
  filial::TLe Le() {
    return [this](const std::string& pergunta, std::string& resposta) {
      perguntas.push_back(pergunta);
      if (i_ >= r_.size()) return false;
      resposta = r_[i_++];
      return true;
    };
  }
  filial::TDiz Diz() {
    return [this](const std::string& l) { ditas += l + "\n"; };
  }
  std::vector<std::string> perguntas;
  std::string ditas;

private:
  std::vector<std::string> r_;
  size_t i_ = 0;
};

TEST_F(Filial, TheQuestionsOnTheTerminalAskAgainWhatIsRefusedAndWriteBranchOne) {
  Respostas r({"Mercadinho Bom Preço Ltda", "", "", "11.222.333/0001-82", "11.222.333/0001-81", "isento",
               "Rua das Flores", "120", "Centro", "01310-10", "01310-100", "sp", "Sao Paulo", "", "", "3", "S"});
  EXPECT_EQ(filial::PerguntaFilial(*dm, r.Le(), r.Diz()), TResultado::Incluida) << r.ditas;
  EXPECT_NE(r.ditas.find("CNPJ: dígito verificador não confere"), std::string::npos) << r.ditas;
  EXPECT_NE(r.ditas.find("CEP: deve ter 8 dígitos"), std::string::npos) << r.ditas;
  EXPECT_EQ(r.perguntas.size(), 17u);
  EXPECT_EQ(Filiais(),
            "1|Mercadinho Bom Preço Ltda|Mercadinho Bom Preço Ltda|Mercadinho Bom|Mercadinho Bom Preço Ltda|S|"
            "11222333000181|ISENTO|||3|Rua das Flores|120|Centro|01310100|3550308|||2|55|4.00|1|1|1");

  // A database with a branch is asked nothing.
  Respostas outra({"X"});
  EXPECT_EQ(filial::PerguntaFilial(*dm, outra.Le(), outra.Diz()), TResultado::SemMudanca);
  EXPECT_TRUE(outra.perguntas.empty());
}

TEST_F(Filial, AnswersThatEndBeforeTheLastQuestionWriteNothing) {
  struct Caso {
    const char* nome;
    std::vector<std::string> respostas;
  };
  const Caso casos[] = {
      {"in the middle", {"Mercadinho Bom Preço Ltda", "", "", "11.222.333/0001-81"}},
      {"a municipality the state lacks, then nothing",
       {"Mercadinho", "", "", "11.222.333/0001-81", "", "Rua A", "1", "Centro", "01310100", "RJ", "Campinas"}},
      {"not confirmed",
       {"Mercadinho", "", "", "11.222.333/0001-81", "", "Rua A", "1", "Centro", "01310100", "SP", "Campinas", "", "",
        "1", "N"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Respostas r(c.respostas);
    EXPECT_EQ(filial::PerguntaFilial(*dm, r.Le(), r.Diz()), TResultado::Recusada);
    EXPECT_NE(r.ditas.find("nenhuma filial foi gravada"), std::string::npos) << r.ditas;
    EXPECT_EQ(Filiais(), "");
  }
}

// The short name the lists show: asked after the trade name with a proposal cut at a word
// (Enter takes it), or typed; a file that leaves it out gets the same cut.
TEST_F(Filial, TheShortNameIsAskedWithAProposalCutAtAWord) {
  struct Caso {
    const char* fantasia;
    const char* reduzido;    // the answer to its question
    const char* proposta;    // what the question offers
    const char* gravado;
  } casos[] = {{"SUPERMERCADO BOAVENTURA", "", "SUPERMERCADO", "SUPERMERCADO"},
               {"MERCADINHO BOA VISTA", "", "MERCADINHO BOA", "MERCADINHO BOA"},
               {"MERCADINHO BOA VISTA", "BOA VISTA", "MERCADINHO BOA", "BOA VISTA"},
               {"", "", "Mercadinho", "Mercadinho"}};   // no trade name: from the legal one
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.fantasia) + "/" + c.reduzido);
    db.Exec("delete from cdfil000");
    Respostas r({"Mercadinho Boaventura Ltda", c.fantasia, c.reduzido, "11.222.333/0001-81", "", "Rua A", "1",
                 "Centro", "01310100", "SP", "3550308", "", "", "1", "S"});
    ASSERT_EQ(filial::PerguntaFilial(*dm, r.Le(), r.Diz()), TResultado::Incluida) << r.ditas;
    ASSERT_GE(r.perguntas.size(), 3u);
    EXPECT_EQ(r.perguntas[2], std::string("Nome reduzido (até 15 caracteres; Enter: ") + c.proposta + "): ");
    EXPECT_EQ(db.Scalar("select FilRed from cdfil000"), c.gravado);
  }
  // From a file: the short name given, or the trade name cut at a word.
  db.Exec("delete from cdfil000");
  std::string msg;
  ASSERT_EQ(Grava(Com("FANTASIA", "SUPERMERCADO BOAVENTURA"), msg), TResultado::Incluida) << msg;
  EXPECT_EQ(db.Scalar("select concat_ws('|',FilRed,FilEtq) from cdfil000"), "SUPERMERCADO|SUPERMERCADO BOAVENTURA");
  ASSERT_EQ(Grava(Com("FANTASIA", "SUPERMERCADO BOAVENTURA") + "REDUZIDO=BOAVENTURA\r\n", msg), TResultado::Alterada)
      << msg;
  EXPECT_EQ(db.Scalar("select FilRed from cdfil000"), "BOAVENTURA");
}

TEST(NomeCortado, CutsAtTheLastWordThatFits) {
  const std::tuple<const char*, int, const char*> casos[] = {
      {"SUPERMERCADO BOAVENTURA", 15, "SUPERMERCADO"},
      {"MERCADINHO BOA VISTA", 15, "MERCADINHO BOA"},
      {"MERCADINHO BOAS VINDAS", 15, "MERCADINHO BOAS"},   // the cut falls between two words
      {"AÇOUGUE SÃO JOSÉ DO RIO", 15, "AÇOUGUE SÃO"},     // characters, not bytes
      {"HIPERMERCADOCENTRAL", 15, "HIPERMERCADOCEN"},       // one long word is cut where it must
      {"  PADARIA  ", 15, "PADARIA"},
      {"PADARIA", 7, "PADARIA"},
  };
  for (const auto& [nome, n, esperado] : casos) EXPECT_EQ(filial::NomeCortado(nome, n), esperado) << nome;
}

// A CNPJ names one branch: a file giving another branch's CNPJ (typed with or without its
// separators) is refused naming that branch, and nothing is written.
TEST_F(Filial, ACnpjAnotherBranchHasIsRefusedNamingThatBranch) {
  std::string msg;
  ASSERT_EQ(Grava(kBoa, msg), TResultado::Incluida) << msg;
  const std::string antes = Filiais();
  for (const char* digitado : {"11222333000181", "11.222.333/0001-81"}) {
    SCOPED_TRACE(digitado);
    EXPECT_EQ(Grava(Com("CNPJ", digitado) + "CODIGO=2\r\n", msg), TResultado::Recusada);
    EXPECT_EQ(msg, "Filial recusada, CNPJ: 11222333000181 já é o CNPJ da filial 1 - Mercadinho Bom Preço Ltda. "
                   "Nenhuma filial foi gravada.");
    EXPECT_EQ(Filiais(), antes);
  }
  // The branch's own CNPJ in its own file is no clash.
  EXPECT_EQ(Grava(Com("FONE", "(11) 2222-1111"), msg), TResultado::Alterada) << msg;
}

// Only a plain file of a branch's size is read, and its section once: a pipe with nobody
// writing, a device or a link to one named as the file, a file larger than a branch's
// description can be (none of it is read), and a file whose [FILIAL] header is written twice
// (the keys under the second would be left out unsaid) are refused at once, and nothing is
// written.
TEST_F(Filial, APipeADeviceAHugeFileOrARepeatedSectionIsRefusedNeverWaitedOn) {
  const std::string fifo = drives / "filial.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string zero = drives / "zero.ini";
  ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
  const std::string grande = drives / "grande.ini";
  {
    const int fd = open(grande.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, int64_t(1536) * 1024 * 1024), 0);   // 1,5 GB, none of it on the disk
    close(fd);
  }
  // branch 1 is there; a file changing its phone under a header written twice changes nothing
  std::string msg;
  ASSERT_EQ(Grava(kBoa, msg), TResultado::Incluida) << msg;
  const std::string antes = Filiais();
  const std::string repetida = drives / "repetida.ini";
  SaveFile(repetida, "[FILIAL]\r\n" + Com("FONE", "(11) 2222-1111"));
  const std::string repetidaAbaixo = drives / "repetida-abaixo.ini";
  SaveFile(repetidaAbaixo, kBoa + "[filial]\r\nFONE=(11) 2222-1111\r\n");
  const std::string comum = "não é um arquivo comum";
  struct Caso {
    std::string caminho;
    std::string mensagem;
  } casos[] = {
      {fifo, comum},
      {"/dev/null", comum},
      {zero, comum},
      {grande, "tem 1.610.612.736 bytes; um arquivo de filial tem no máximo 65.536 bytes"},
      {repetida, "A seção [FILIAL] aparece mais de uma vez no arquivo " + repetida},
      {repetidaAbaixo, "A seção [FILIAL] aparece mais de uma vez no arquivo " + repetidaAbaixo},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.caminho);
    auto lido = std::async(std::launch::async, [&] { return filial::GravaDeArquivo(*dm, c.caminho, msg); });
    if (lido.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      // What a tool that waits would need: a writer, then the end of the pipe.
      const int w = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (w >= 0) close(w);
      lido.wait();
      ADD_FAILURE() << "waited on " << c.caminho;
      continue;
    }
    EXPECT_EQ(lido.get(), TResultado::Recusada);
    EXPECT_NE(msg.find(c.mensagem), std::string::npos) << msg;
    EXPECT_NE(msg.find("Nenhuma filial foi gravada"), std::string::npos) << msg;
    EXPECT_EQ(Filiais(), antes);
  }
}

// The branch's phone goes into every SPED file of the branch (register 0005, area code and
// number, at most 11 digits): the set-up keeps it that way, from a file or from the terminal,
// and refuses what the file cannot carry instead of letting every month's file be refused.
TEST_F(Filial, APhoneIsKeptAsAreaCodeAndNumberOrRefused) {
  struct Caso {
    const char* digitado;
    const char* gravado;  // nullptr: refused
  } casos[] = {
      {"(011) 98765-4321", "11987654321"},
      {"+55 11 3285-1234", "1132851234"},
      {"+5511 3333-4444", "1133334444"},
      {"(55) 3222-1234", "5532221234"},  // 55 is also an area code
      {"0800 772 1234", "08007721234"},  // a number of no area keeps its 0
      {"0xx11 3285-1234", "1132851234"}, // the carrier prefix is no part of it
      {"3285-1234", nullptr},            // no area code
      {"+55 11 98765-43210", nullptr},   // one digit too many
      {"(11) 3333-4444 r. 21", nullptr},
  };
  std::string msg;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.digitado);
    db.Exec("delete from cdfil000");
    if (c.gravado) {
      EXPECT_EQ(Grava(Com("FONE", c.digitado), msg), TResultado::Incluida) << msg;
      EXPECT_EQ(db.Scalar("select FilTel from cdfil000"), c.gravado);
    } else {
      EXPECT_EQ(Grava(Com("FONE", c.digitado), msg), TResultado::Recusada) << msg;
      EXPECT_NE(msg.find(std::string("FONE: o telefone \"") + c.digitado +
                         "\" deve ter DDD e número, 10 ou 11 algarismos (fora o 0 antes do DDD e o 55 do país)"),
                std::string::npos)
          << msg;
      EXPECT_EQ(Filiais(), "");
    }
  }
  // On the terminal the question is asked again.
  db.Exec("delete from cdfil000");
  Respostas r({"Mercadinho Bom Preço Ltda", "", "", "11.222.333/0001-81", "", "Rua A", "1", "Centro", "01310100",
               "SP", "3550308", "3285-1234", "800 772 1234", "(011) 3285-1234", "", "1", "S"});
  ASSERT_EQ(filial::PerguntaFilial(*dm, r.Le(), r.Diz()), TResultado::Incluida) << r.ditas;
  EXPECT_NE(r.ditas.find("FONE: o telefone \"3285-1234\" deve ter DDD e número"), std::string::npos) << r.ditas;
  EXPECT_NE(r.ditas.find("FONE: o telefone \"800 772 1234\" tem o DDD 80, que não existe"), std::string::npos)
      << r.ditas;
  EXPECT_EQ(db.Scalar("select FilTel from cdfil000"), "1132851234");
}

}  // namespace
