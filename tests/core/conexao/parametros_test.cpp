// System parameters of tbsis001 read and written through the connection layer, on a database of
// the test's own, and the layer's database connection and query.
#include <gtest/gtest.h>

#include <cmath>

#include "ambienteservico.h"
#include "core/conexao/controllerconexoes.h"
#include "core/conexao/modelconexoes.h"
#include "support/drop_proxy.h"
#include "support/test_database.h"

namespace {

using quirel::test::TestDatabase;

// The layer finds the test's own database through a Server.dat written for it, while db_ reaches
// the same tables directly. Tests use that second way to plant rows and to check what the layer
// really stored.
class Parametros : public ::testing::Test {
protected:
  void SetUp() override {
    EscreveServerDat(drives_.Path(), "[SERVER]\r\nPRIMARIO=" + TestDatabase::Host() + "\r\nDB=" + db_.Name() + "\r\n");
    // The Server.dat above has no PORTA, so the test server's port is given as an override.
    // TearDown must clear it, because the setting outlives the test object.
    SetPortaBanco(TestDatabase::Port());
    // The table as the schema defines it, with some of its seed rows.
    db_.Exec("create table tbsis001 (SisPar CHAR(12) NOT NULL, SisVal CHAR(50), SisTip CHAR(1), primary key (SisPar))");
    db_.Exec("insert into tbsis001 values ('TAMLINRECBAL','56','I'),('QTDLINRECBAL','85','I'),('TABCEST','','I')");
  }
  void TearDown() override { SetPortaBanco(0); }

  // Reads the row without the accessor under test, as value and type letter: the seed row
  // TAMLINRECBAL gives "56|I".
  std::string Linha(const std::string& nome) {
    return db_.Scalar("select concat(SisVal,'|',SisTip) from tbsis001 where SisPar=" + QuotedStr(nome));
  }
  // Each call opens a connection through a new controller, which is released when the statement
  // ends; the accessor returned lives on without it.
  std::shared_ptr<iModelPegaParam> Param() { return TControllerFactoryPegaParam::New()->PegaParam(); }

  // Both members are built before SetUp runs, so the folder and the database name exist when
  // Server.dat is written.
  quirel::test::TempDrives drives_;
  TestDatabase db_;
};

TEST_F(Parametros, ReadsTheRecipeSizesAsTheProductRegisterDoes) {
  EXPECT_EQ(TControllerFactoryPegaParam::New()->PegaParam()->getInt("TAMLINRECBAL"), 56);
  EXPECT_EQ(TControllerFactoryPegaParam::New()->PegaParam()->getInt("QTDLINRECBAL"), 85);
}

TEST_F(Parametros, AMissingOrEmptyParameterIsAnEmptyTextAndNoNumberOrDate) {
  // NAOEXISTE has no row and TABCEST has a row with an empty value; readers cannot tell the two
  // apart.
  for (const char* nome : {"NAOEXISTE", "TABCEST"}) {
    SCOPED_TRACE(nome);
    auto p = Param();
    EXPECT_EQ(p->getString(nome), "");
    EXPECT_THROW(p->getInt(nome), EConvertError);
    EXPECT_THROW(p->getFloat(nome), EConvertError);
    EXPECT_THROW(p->getDate(nome), EConvertError);
  }
}

TEST_F(Parametros, EachValueKindIsWrittenAsTextWithItsLetterAndReadsBack) {
  auto p = Param();
  const TDateTime quando = EncodeDate(2024, 3, 5) + EncodeTime(10, 30, 5, 0);

  // The C++ type of the argument picks the Setar overload and with it the letter in SisTip, hence
  // the explicit int32_t, the f suffixes and the std::string.
  ASSERT_TRUE(p->parametro("INTEIRO")->Setar(int32_t(-12345))->Gravar());
  ASSERT_TRUE(p->parametro("REAL")->Setar(1234.5f)->Gravar());
  ASSERT_TRUE(p->parametro("DECIMO")->Setar(0.1f)->Gravar());
  // Every part of this text could upset a statement: the quote and backslash end or alter a
  // literal, ":ok" looks like a named parameter, "--" starts a comment and ";" separates
  // statements.
  ASSERT_TRUE(p->parametro("TEXTO")->Setar(std::string("O'Brien\\ :ok -- ; ção"))->Gravar());
  ASSERT_TRUE(p->parametro("QUANDO")->Setar(quando)->Gravar());

  EXPECT_EQ(Linha("INTEIRO"), "-12345|I");
  // The decimal sign is a comma and there is no thousands separator, the only form getFloat is
  // shown to accept further down.
  EXPECT_EQ(Linha("REAL"), "1234,5|F");
  // The float's own value, to 15 significant digits, not the 0.1 it was written from.
  EXPECT_EQ(Linha("DECIMO"), "0,100000001490116|F");
  EXPECT_EQ(Linha("TEXTO"), "O'Brien\\ :ok -- ; ção|C");
  EXPECT_EQ(Linha("QUANDO"), "2024-03-05 10:30:05|D");

  auto outro = Param();   // another controller, another connection
  EXPECT_EQ(outro->getInt("INTEIRO"), -12345);
  EXPECT_DOUBLE_EQ(outro->getFloat("REAL"), 1234.5);
  // The stored text reads back as the double 0.100000001490116, which differs from 0.1; narrowed
  // to float it is 0.1f again.
  EXPECT_EQ(float(outro->getFloat("DECIMO")), 0.1f);
  EXPECT_EQ(outro->getString("TEXTO"), "O'Brien\\ :ok -- ; ção");
  // A TDateTime counts days, so 1e-9 is about 0.09 milliseconds, far below the one second the
  // stored text resolves.
  EXPECT_NEAR(outro->getDate("QUANDO"), quando, 1e-9);
}

TEST_F(Parametros, GravarReplacesTheValueAndTypeOfAnExistingName) {
  auto p = Param();
  ASSERT_TRUE(p->parametro("TAMLINRECBAL")->usuario("01")->Setar(std::string("longo"))->Gravar());
  EXPECT_EQ(Linha("TAMLINRECBAL"), "longo|C");
  // Still the three rows of SetUp: the name was replaced, not added a second time.
  EXPECT_EQ(db_.Scalar("select count(*) from tbsis001"), "3");
  // The accessor keeps name and value: a second Gravar writes the same row again.
  db_.Exec("delete from tbsis001 where SisPar='TAMLINRECBAL'");
  ASSERT_TRUE(p->Gravar());
  EXPECT_EQ(Linha("TAMLINRECBAL"), "longo|C");
}

TEST_F(Parametros, DatesAreReadByPositionAndOtherLayoutsRefused) {
  // D1 passes with slashes and a T because its digits stand where they are expected. D2 puts the
  // day first, D3 names a 30 February and D4 lacks the time. N2 fails on its thousands point,
  // while the blanks around the 7 of I2 do no harm.
  db_.Exec("insert into tbsis001 values ('D1','2024/03/05T23:59:58','D'),('D2','05/03/2024 10:30:00','D'),"
           "('D3','2024-02-30 10:00:00','D'),('D4','2024-03-05','D'),('N1','12,5','F'),('N2','1.234,5','F'),"
           "('I1','99999999999','I'),('I2',' 7 ','I')");
  auto p = Param();
  EXPECT_NEAR(p->getDate("D1"), EncodeDate(2024, 3, 5) + EncodeTime(23, 59, 58, 0), 1e-9);
  for (const char* ruim : {"D2", "D3", "D4"}) EXPECT_THROW(p->getDate(ruim), EConvertError) << ruim;
  EXPECT_DOUBLE_EQ(p->getFloat("N1"), 12.5);
  EXPECT_THROW(p->getFloat("N2"), EConvertError);
  EXPECT_THROW(p->getInt("I1"), EConvertError);   // beyond 32 bits
  EXPECT_EQ(p->getInt("I2"), 7);
}

TEST_F(Parametros, ANameOrValueTooLongForItsColumnIsRefusedInsteadOfCut) {
  auto p = Param();
  // Cut to 12 characters this name would overwrite TAMLINRECBAL.
  try {
    // The name has 13 characters, one more than SisPar holds.
    p->parametro("TAMLINRECBALX")->Setar(int32_t(1))->Gravar();
    FAIL() << "gravou um nome longo demais";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Erro : o nome do parâmetro TAMLINRECBALX tem mais de 12 caracteres");
  }
  EXPECT_EQ(Linha("TAMLINRECBAL"), "56|I");

  std::string valor(51, 'x');
  EXPECT_THROW(p->parametro("LONGO")->Setar(valor)->Gravar(), Exception);
  // No row at all, so the value was refused before anything was written, not stored as its first
  // 50 characters.
  EXPECT_EQ(db_.Scalar("select count(*) from tbsis001 where SisPar='LONGO'"), "0");
  // Fifty characters, accented ones counted as one each, fit.
  std::string cabe;
  // 25 pairs make 50 characters but 100 bytes in UTF-8; a limit counted in bytes would refuse this
  // value.
  for (int i = 0; i < 25; ++i) cabe += "çã";
  ASSERT_TRUE(p->parametro("LONGO")->Setar(cabe)->Gravar());
  EXPECT_EQ(p->getString("LONGO"), cabe);
}

TEST_F(Parametros, StatementFailuresRaiseWithErroPrefixAndReadingFailuresUnchanged) {
  auto con = TControllerConexoesFactoryConexao::New()->Conexao();
  auto ds = TModelConexaoFactoryDataSet::New()->FireDac(con);
  try {
    ds->Sentenca("insert into naoexiste set x=1")->EndExecute();
    FAIL();
  } catch (const EDatabaseError&) {
    FAIL() << "a falha do comando deve vir como Exception com \"Erro : \"";
  } catch (const Exception& e) {
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(e.Message().rfind("Erro : ", 0), 0u) << e.Message();
    EXPECT_NE(e.Message().find("naoexiste"), std::string::npos) << e.Message();
  }

  // The accessor works on the same data set whose statement has just failed.
  auto p = TModelConexaoFactoryPegaParam::New()->FireDac(ds);
  db_.Exec("drop table tbsis001");
  EXPECT_THROW(p->parametro("X")->Setar(int32_t(1))->Gravar(), Exception);
  try {
    p->getString("TAMLINRECBAL");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message().rfind("Erro : ", 0), std::string::npos) << e.Message();
  }
}

TEST_F(Parametros, EachControllerHasAConnectionOfItsOwnThatOutlivesIt) {
  // connection_id() is the server's number for the session, so equal numbers mean the same
  // connection and a new number means a new one.
  auto id = [](const std::shared_ptr<iModelDataSet>& ds) {
    return ds->Sentenca("select connection_id() as id")->Open()->EndDataSet().FieldByName("id").AsInteger();
  };
  auto con = TControllerConexoesFactoryConexao::New()->Conexao();
  TComponenteConexao c = con->EndConexao();
  ASSERT_TRUE(std::get<TSQLConnection*>(c)->Connected());
  auto a = TModelConexaoFactoryDataSet::New()->FireDac(con);
  auto b = TModelConexaoFactoryDataSet::New()->FireDac(TControllerConexoesFactoryConexao::New()->Conexao());
  int64_t primeira = id(a);
  EXPECT_NE(primeira, id(b));
  con->Conectar();   // reconnects
  // The data set was made before the reconnect and follows its connection object to the new
  // session.
  EXPECT_NE(id(a), primeira);

  // The controller is released at once; its accessor keeps the connection it reads through.
  auto p = TControllerFactoryPegaParam::New()->PegaParam();
  EXPECT_EQ(p->getInt("QTDLINRECBAL"), 85);
}

TEST_F(Parametros, TheDatabasePortComesFromServerDat) {
  quirel::test::DropProxy outraPorta;   // the test server, reached through another port
  EscreveServerDat(drives_.Path(), "[SERVER]\r\nPRIMARIO=127.0.0.1\r\nPORTA=" + std::to_string(outraPorta.Port()) +
                                       "\r\nDB=" + db_.Name() + "\r\n");
  // Clears the override from SetUp, which would otherwise win over the PORTA just written.
  SetPortaBanco(0);
  EXPECT_EQ(PortaBanco(), outraPorta.Port());
  EXPECT_EQ(Param()->getInt("QTDLINRECBAL"), 85);
  // One accepted connection proves that the value came through the proxy's port and not straight
  // from the test server.
  EXPECT_EQ(outraPorta.Accepted(), 1);
}

TEST_F(Parametros, WithoutServerDatTheConnectionGoesToLocalHostAndQuirel) {
  // The defaults can be tried only where the test server listens at the very address and port they
  // lead to.
  if (TestDatabase::Port() != 3309 || TestDatabase::Host() != "127.0.0.1")
    GTEST_SKIP() << "o servidor de teste não está em LocalHost:3309";
  EscreveServerDat(drives_.Path(), "");
  SetPortaBanco(0);
  std::shared_ptr<iModelConexao> con;
  try {
    con = TControllerConexoesFactoryConexao::New()->Conexao();
  } catch (const EDatabaseError& e) {
    GTEST_SKIP() << "sem o banco QUIREL no servidor de teste: " << e.Message();
  }
  auto ds = TModelConexaoFactoryDataSet::New()->FireDac(con);
  // The comparison ignores case because a MySQL server may report database names in lower case,
  // depending on its settings.
  EXPECT_TRUE(SameText(ds->Sentenca("select database() as db")->Open()->EndDataSet().FieldByName("db").AsString(),
                       "QUIREL"));
}

}  // namespace
