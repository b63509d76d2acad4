// The connection tool's installation modes, run as scripts/run runs them, against a database of
// the tests' server reached through server.dat (its host, port and name): the first operator
// with a password that never shows, and the shop's branch from a file or from the questions.
#include <gtest/gtest.h>

#include <filesystem>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "core/login/usenha.h"
#include "platform/rtl/sysutils.h"
#include "support/temp_folder.h"
#include "support/test_database.h"

namespace {

using quirel::test::TempDrives;
using quirel::test::TestDatabase;

struct Saida {
  int rc = -1;
  std::string out, err;
};

class QuirelConecta : public ::testing::Test {
protected:
  TestDatabase db;
  TempDrives drives;

  void SetUp() override { SaveFile(drives / "c/pelmo/quirel/dat/server.dat", db.ServerDat()); }

  // Runs the tool (or a shell line of tools, "$T" standing for it) with `entrada` as its input.
  Saida Roda(const std::string& args, const std::string& entrada = "") {
    SaveFile(drives / "entrada", entrada);
    const std::string linha = args.find("$T") == std::string::npos ? "\"$T\" " + args : args;
    const std::string cmd = "T='" + std::string(QUIREL_CONECTA) + "'; (" + linha + ") <'" + drives / "entrada" +
                            "' >'" + drives / "out" + "' 2>'" + drives / "err" + "'";
    Saida s;
    const int st = std::system(cmd.c_str());
    s.rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    s.out = LoadFile(drives / "out");
    s.err = LoadFile(drives / "err");
    return s;
  }
  void Cidades() {
    db.Exec("insert ignore into tbcid000 (CidCod,CidNom,CidEst,CidEstIBGE) values "
            "('3550308','São Paulo','SP','35'),('3509502','Campinas','SP','35')");
  }
};

TEST_F(QuirelConecta, TheFirstOperatorsPasswordComesFromTheInputNeverFromArgumentsNorOutput) {
  // The former way, with the password among the arguments, is refused before anything is done.
  Saida s = Roda("--primeiro-operador ADMIN quirel");
  EXPECT_EQ(s.rc, 2);
  EXPECT_EQ(db.Scalar("select count(*) from information_schema.tables where table_schema=database()"), "0");
  // Too short for the login: nothing is written.
  s = Roda("--primeiro-operador ADMIN", "abc\n");
  EXPECT_EQ(s.rc, 1) << s.out << s.err;
  EXPECT_EQ(db.Scalar("select count(*) from cdusu000"), "0");

  s = Roda("--primeiro-operador ADMIN", "Segr3do!x\n");
  ASSERT_EQ(s.rc, 0) << s.out << s.err;
  EXPECT_EQ(s.out.find("Segr3do"), std::string::npos) << s.out;
  EXPECT_EQ(s.err.find("Segr3do"), std::string::npos) << s.err;
  EXPECT_EQ(db.Scalar("select concat(UsuCod,'/',UsuNom,'/',UsuNiv) from cdusu000"), "01/ADMIN/99");
  EXPECT_TRUE(SenhaConfere(db.Scalar("select UsuSen from cdusu000"), "Segr3do!x"));
  EXPECT_FALSE(SenhaConfere(db.Scalar("select UsuSen from cdusu000"), "Segr4do!x"));
  EXPECT_FALSE(db.Scalar("select SisVerBco from tbsis000").empty());

  // A database with operators is asked nothing and keeps them.
  db.Exec("update cdusu000 set UsuNom='OUTRO'");
  s = Roda("--primeiro-operador ADMIN", "");
  EXPECT_EQ(s.rc, 0);
  EXPECT_EQ(s.out, "");
  EXPECT_EQ(db.Scalar("select group_concat(UsuNom) from cdusu000"), "OUTRO");

  EXPECT_EQ(Roda("--desconhecida").rc, 2);
}

TEST_F(QuirelConecta, APasswordTypedOnATerminalIsNotEchoedAndIsAskedTwice) {
  int mestre = -1;
  const pid_t pid = forkpty(&mestre, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    execl(QUIREL_CONECTA, QUIREL_CONECTA, "--primeiro-operador", "ADMIN", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string tela;
  // Reads what the terminal shows until `texto` appears after everything typed so far (or the
  // tool ends): a question shown in an earlier round is not the one now awaited, and typing on
  // its strength would race the tool between two questions, when its echo is back on.
  size_t desde = 0;
  auto espera = [&](const std::string& texto) {
    const auto ate = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (tela.find(texto, desde) == std::string::npos && std::chrono::steady_clock::now() < ate) {
      pollfd p{mestre, POLLIN, 0};
      if (poll(&p, 1, 1000) <= 0) continue;
      char buf[512];
      const ssize_t n = read(mestre, buf, sizeof buf);
      if (n <= 0) return false;
      tela.append(buf, size_t(n));
    }
    return tela.find(texto, desde) != std::string::npos;
  };
  auto digita = [&](const std::string& s) {
    desde = tela.size();
    ASSERT_EQ(write(mestre, s.data(), s.size()), ssize_t(s.size()));
  };
  ASSERT_TRUE(espera("Senha do operador ADMIN")) << tela;
  digita("s3gredo99\n");
  ASSERT_TRUE(espera("Repita a senha")) << tela;
  digita("s3gredo98\n");   // differs: asked again
  ASSERT_TRUE(espera("As senhas não conferem")) << tela;
  ASSERT_TRUE(espera("conferem.\r\nSenha do operador ADMIN (ao menos 4 caracteres): ")) << tela;
  digita("s3gredo99\n");
  ASSERT_TRUE(espera("Repita a senha: ")) << tela;
  const size_t antes = tela.size();
  digita("s3gredo99\n");
  espera("primeiro operador \"ADMIN\"");
  int st = 0;
  waitpid(pid, &st, 0);
  close(mestre);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << tela;
  EXPECT_GT(tela.size(), antes);
  EXPECT_EQ(tela.find("s3gredo"), std::string::npos) << tela;
  EXPECT_TRUE(SenhaConfere(db.Scalar("select UsuSen from cdusu000"), "s3gredo99"));
}

TEST_F(QuirelConecta, TheShopsBranchFromAFileOrFromTheQuestionsAsScriptsRunAnswersThem) {
  // scripts/run's order on a new database, answered from one input: the first operator takes
  // its line and leaves the shop's identity to the next tool.
  Saida s = Roda("$T --primeiro-operador ADMIN && $T --filial-inicial",
                 "quirel\n");   // the identity never comes: nothing is written
  EXPECT_EQ(s.rc, 1) << s.out << s.err;
  EXPECT_NE(s.out.find("nenhuma filial foi gravada"), std::string::npos) << s.out;
  Cidades();
  db.Exec("delete from cdusu000");
  const std::string respostas =
      "quirel\n"
      "Mercadinho Bom Preço Ltda\nBom Preço\n\n11.222.333/0001-81\nISENTO\nRua das Flores\n120\nCentro\n"
      "01310-100\nSP\nSão Paulo\n(11) 3333-4444\ncontato@bompreco.com.br\n1\nS\n";
  s = Roda("$T --primeiro-operador ADMIN && $T --filial-inicial", respostas);
  ASSERT_EQ(s.rc, 0) << s.out << s.err;
  EXPECT_NE(s.out.find("Razão social *: "), std::string::npos) << s.out;
  EXPECT_EQ(db.Scalar("select concat_ws('|',FilCod,FilAtu,FilRaz,FilFan,FilCGC,FilMunIBG,FilCep,FilCrt) from cdfil000"),
            "1|S|Mercadinho Bom Preço Ltda|Bom Preço|11222333000181|3550308|01310100|1");
  EXPECT_EQ(db.Scalar("select UsuNom from cdusu000"), "ADMIN");
  // The next start asks nothing.
  s = Roda("--filial-inicial", respostas);
  EXPECT_EQ(s.rc, 0);
  EXPECT_EQ(s.out, "");

  // A file corrects the branch or adds another; a bad one is refused naming the field.
  SaveFile(drives / "filial.ini", "[FILIAL]\r\nCODIGO=1\r\nFONE=(11) 2222-1111\r\n");
  s = Roda("--filial '" + drives / "filial.ini" + "'");
  EXPECT_EQ(s.rc, 0) << s.err;
  EXPECT_NE(s.out.find("Alterada a filial 1"), std::string::npos) << s.out;
  EXPECT_EQ(db.Scalar("select FilTel from cdfil000"), "1122221111");
  SaveFile(drives / "filial.ini", "[FILIAL]\r\nCODIGO=2\r\nRAZAO=Filial Campinas\r\nCNPJ=11.222.333/0002-61\r\n"
                                  "ENDERECO=Av. Brasil\r\nNUMERO=10\r\nBAIRRO=Centro\r\nCEP=13010-000\r\n"
                                  "MUNICIPIO=3509502\r\nCRT=1\r\n");
  s = Roda("--filial '" + drives / "filial.ini" + "'");
  EXPECT_EQ(s.rc, 1);
  EXPECT_NE(s.err.find("CNPJ: dígito verificador não confere"), std::string::npos) << s.err;
  EXPECT_EQ(db.Scalar("select count(*) from cdfil000"), "1");
  SaveFile(drives / "filial.ini", StringReplace(LoadFile(drives / "filial.ini"), "0002-61", "0002-62"));
  s = Roda("--filial '" + drives / "filial.ini" + "'");
  EXPECT_EQ(s.rc, 0) << s.err;
  EXPECT_EQ(db.Scalar("select group_concat(concat(FilCod,FilAtu,FilRed) order by FilCod) from cdfil000"),
            "1SBom Preço,2NFilial Campinas");
  // A third branch with the first one's CNPJ: refused, naming the branch that has it.
  SaveFile(drives / "filial.ini", StringReplace(StringReplace(LoadFile(drives / "filial.ini"), "CODIGO=2", "CODIGO=3"),
                                                "11.222.333/0002-62", "11.222.333/0001-81"));
  s = Roda("--filial '" + drives / "filial.ini" + "'");
  EXPECT_EQ(s.rc, 1);
  EXPECT_NE(s.err.find("CNPJ: 11222333000181 já é o CNPJ da filial 1 - Mercadinho Bom Preço Ltda"), std::string::npos)
      << s.err;
  EXPECT_EQ(db.Scalar("select count(*) from cdfil000"), "2");
  // A header written twice and a file no branch's description can be: refused, never "nothing
  // changed" nor an abort.
  const std::string grande = drives / "grande.ini";
  SaveFile(grande, "");
  std::filesystem::resize_file(grande, uint64_t(1536) * 1024 * 1024);   // sparse: none of it on the disk
  SaveFile(drives / "filial.ini", "[FILIAL]\r\n[FILIAL]\r\nCODIGO=1\r\nFONE=(11) 4444-5555\r\n");
  for (const auto& [arquivo, motivo] :
       {std::pair<std::string, std::string>{drives / "filial.ini", "A seção [FILIAL] aparece mais de uma vez"},
        {grande, "um arquivo de filial tem no máximo 65.536 bytes"}}) {
    s = Roda("--filial '" + arquivo + "'");
    EXPECT_EQ(s.rc, 1) << arquivo;
    EXPECT_NE(s.err.find(motivo), std::string::npos) << s.out << s.err;
  }
  EXPECT_EQ(db.Scalar("select FilTel from cdfil000 where FilCod=1"), "1122221111");
}

}  // namespace
