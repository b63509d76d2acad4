/*
 * Prepares a database and a connected data module for each screen test, and gives tests short ways
 * to add rows and provoke server errors. SetUp writes the connection file, connects, then inserts
 * the start set, two branches and an operator. The helpers write through the fixture's own
 * database handle, while screens use the global DM, so rows that DM reads at connect need
 * Reconecta afterwards.
 */
#include "support/screen_test.h"

#include "core/conexao/controllerconexoes.h"
#include "core/main/umain.h"
#include "core/menu/umenu.h"
#include "products/cadastro/inicial.h"

namespace quirel::test {

void ScreenTest::SetUp() {
  TDM::ShowMessage = [this](const std::string& m) { dmMessages.push_back(m); };
  TDM::ShowError = TDM::ShowMessage;
  SaveFile(TDM::ServerDatPath(), "[SERVER]\r\nPRIMARIO=" + TestDatabase::Host() + "\r\nDB=" + db.Name() + "\r\n");
  DM = new TDM(TDM::NoConnect);
  DM->dbQUIREL.Params.SetValue("Port", std::to_string(TestDatabase::Port()));
  DM->DataModuleCreate();
  // The connection layer (system parameters) reads server.dat and this port.
  SetPortaBanco(TestDatabase::Port());
  // A failure here leaves SetUp at once, so no branch or operator is added, but TearDown still
  // runs.
  ASSERT_TRUE(produtos::GravaConjuntoInicial(*DM));
  Filial(1, "CENTRO", true);
  Filial(2, "BAIRRO");
  Operador("01", "MARIA", 99);
  Reconecta();
}

void ScreenTest::TearDown() {
  Application->Guard([] {});
  delete DM;
  DM = nullptr;
  SetPortaBanco(0);
  // Turns problems the scripted driver recorded into a test failure.
  EXPECT_TRUE(drv.Failures.empty());
}

std::vector<std::string> ScreenTest::Linhas(std::string_view sql) { return db.Linhas(sql); }

int ScreenTest::Conta(const std::string& tabela, const std::string& onde) {
  return std::stoi(Valor("select count(*) from " + tabela + " where " + onde));
}

void ScreenTest::Filial(int cod, const std::string& nome, bool atual) {
  Exec("insert into cdfil000 (FilCod,FilRaz,FilFan,FilRed,FilAtu) values (" + std::to_string(cod) + "," +
       QuotedStr(nome + " COMERCIO LTDA") + "," + QuotedStr("LOJA " + nome) + "," + QuotedStr(nome) + "," +
       QuotedStr(atual ? "S" : "N") + ")");
}

void ScreenTest::Operador(const std::string& cod, const std::string& nome, int nivel) {
  Exec("replace into cdusu000 (UsuCod,UsuNom,UsuNiv) values (" + QuotedStr(cod) + "," + QuotedStr(nome) + "," +
       std::to_string(nivel) + ")");
  // The latest call decides who is logged in.
  DM->Usuario = TIdOper{cod, nome, nivel};
}

void ScreenTest::Rotina(const std::string& abr, int nivel) {
  Exec("replace into tbrot000 (RotAbr, RotNiv, RotCod, RotTip) values (" + QuotedStr(abr) + "," +
       std::to_string(nivel) + ",0,'M')");
}

void ScreenTest::Reconecta() {
  DM->FechaDB();
  DM->FazConsult("select 1");
}

namespace {
// Falha and Repara must build the same name: "cdfil000" and "insert" give "falha_cdfil000_insert".
std::string NomeGatilho(const std::string& tabela, const std::string& operacao) {
  return "falha_" + tabela + "_" + operacao;
}
}  // namespace

void ScreenTest::Falha(const std::string& tabela, const std::string& operacao, const std::string& condicao) {
  // One trigger exists per table and operation, so a second call replaces the earlier condition.
  Repara(tabela, operacao);
  // With condition "NEW.FilCod = 3" on inserts into cdfil000, branch 3 is refused and branch 4
  // passes.
  Exec("create trigger " + NomeGatilho(tabela, operacao) + " before " + operacao + " on " + tabela +
       " for each row begin if " + condicao +
       " then signal sqlstate '45000' set message_text = 'falha provocada pelo teste'; end if; end");
}

void ScreenTest::Repara(const std::string& tabela, const std::string& operacao) {
  Exec("drop trigger if exists " + NomeGatilho(tabela, operacao));
}

}  // namespace quirel::test
