// The connection and queries against the real server: quoting, parameters, typed fields,
// errors and the lazy reconnect.
#include <gtest/gtest.h>

#include "support/test_database.h"

using quirel::test::TestDatabase;

namespace {

class DbTest : public ::testing::Test {
protected:
  void SetUp() override {
    db_.Configure(conn_);
    db_.Exec("create table cdcli000 (CliCod int primary key, CliNom varchar(60), CliSal double,"
             " CliDat date, CliHor datetime, CliObs mediumtext, CliFot blob, CliVal decimal(12,2), CliBig bigint)");
  }
  // The refusal of a statement on the connection, "gravado" when it went through.
  std::string recusa(const std::string& sentenca) {
    try {
      conn_.ExecuteDirect(sentenca);
    } catch (const EDatabaseError& e) {
      return e.Message();
    }
    return "gravado";
  }
  TestDatabase db_;
  TSQLConnection conn_;
};

TEST_F(DbTest, HostileNamesAreStoredAndFoundIntact) {
  const std::string names[] = {"O'Brien\\", "a\\'b", "x\" or \"1\"=\"1", std::string("nul\0l", 5),
                               "'; drop table cdcli000; --", "linha\r\nnova\x1a", "ação 😀", "\\"};
  int cod = 1;
  for (const std::string& n : names) {
    // as text pasted through the quoting helper ...
    conn_.ExecuteDirect("insert into cdcli000 set CliCod=" + std::to_string(cod) + ", CliNom=" + QuotedStr(n));
    // ... and as a parameter
    TSQLQuery q(&conn_);
    q.SQL.Add("insert into cdcli000 set CliCod=:cod, CliNom=:nom");
    q.ParamByName("cod").SetAsInteger(cod + 100);
    q.ParamByName("nom").SetAsString(n);
    EXPECT_EQ(q.ExecSQL(), 1);
    TSQLQuery f(&conn_);
    f.SQL.Add("select CliCod, CliNom from cdcli000 where CliNom=" + QuotedStr(n) + " order by CliCod");
    f.Open();
    ASSERT_EQ(f.RecordCount(), 2) << n;
    EXPECT_EQ(f.FieldByName("CliNom").AsString(), n);
    f.Next();
    EXPECT_EQ(f.FieldByName("CliCod").AsInteger(), cod + 100);
    ++cod;
  }
  EXPECT_EQ(db_.Scalar("select count(*) from cdcli000"), std::to_string(2 * std::size(names)));
}

TEST_F(DbTest, CraftedValuesCannotChangeTheStatement) {
  conn_.ExecuteDirect("insert into cdcli000 (CliCod, CliNom) values (1,'Ana'),(2,'Bia')");
  const char* attacks[] = {"x' or '1'='1", "x\\' or 1=1 -- ", "x'; delete from cdcli000; --",
                           "x\\\\' or 1=1 #", "\xbf' or 1=1 -- "};
  for (const char* a : attacks) {
    TSQLQuery q(&conn_);
    q.SQL.Add("select count(*) as n from cdcli000 where CliNom = :nom");
    q.ParamByName("nom").SetAsString(a);
    q.Open();
    EXPECT_EQ(q.FieldByName("n").AsInteger(), 0) << a;
    q.SQL.Clear();
    q.SQL.Add("update cdcli000 set CliObs='x' where CliNom = " + QuotedStr(a));
    EXPECT_EQ(q.ExecSQL(), 0) << a;
  }
  EXPECT_EQ(db_.Scalar("select count(*) from cdcli000 where CliObs is null"), "2");
  // the session never runs with NO_BACKSLASH_ESCAPES, which would undo the quoting helper
  std::string mode = conn_.Run("select @@session.sql_mode").rows[0][0].AsString();
  EXPECT_EQ(mode.find("NO_BACKSLASH_ESCAPES"), std::string::npos);
  conn_.ExecuteDirect("insert into cdcli000 set CliCod=9, CliNom=" + QuotedStr("O'Brien\\"));
  EXPECT_EQ(db_.Scalar("select CliNom from cdcli000 where CliCod=9"), "O'Brien\\");
}

TEST_F(DbTest, ParametersExpandOutsideQuotedTextAndComments) {
  TSQLQuery q(&conn_);
  q.SQL.Add("select ':nao' as a, \":nao\" as b, `CliNom` as c, :sim as d -- :comentario");
  q.SQL.Add("from cdcli000 /* :outro */ where CliCod = :cod and @x:=1 # :fim");
  q.ParamByName("SIM").SetAsFloat(1.5);
  q.ParamByName("cod").SetAsInteger(7);
  EXPECT_EQ(q.ParamNames(), (std::vector<std::string>{"sim", "cod"}));
  EXPECT_EQ(q.ExpandedSQL(),
            "select ':nao' as a, \":nao\" as b, `CliNom` as c, 1.5 as d -- :comentario\r\n"
            "from cdcli000 /* :outro */ where CliCod = 7 and @x:=1 # :fim");
  struct { Variant v; const char* literal; } lits[] = {
      {Variant(), "NULL"}, {Variant(int64_t(-3)), "-3"}, {Variant(7LL), "7"}, {Variant(2u), "2"}, {Variant(0.1), "0.1"},
      {Variant("it's"), "'it\\'s'"}, {Variant::Date(EncodeDate(2024, 2, 29)), "'2024-02-29'"},
      {Variant::Date(EncodeDate(2024, 2, 29) + 0.5), "'2024-02-29 12:00:00'"}};
  for (auto& l : lits) EXPECT_EQ(SqlLiteral(l.v), l.literal);
  TParam blob;
  blob.SetAsBlob(std::string("\0\xff'", 3));
  EXPECT_EQ(SqlLiteral(blob.Value), "X'00FF27'");
  TSQLQuery missing(&conn_);
  missing.SQL.Add("select :semvalor");
  EXPECT_THROW(missing.Open(), EDatabaseError);
  TSQLQuery colons(&conn_);
  colons.SQL.Add("select 'a::b' as x, concat('1','::') as y");
  colons.Open();
  EXPECT_EQ(colons.FieldByName("x").AsString(), "a::b");
}

TEST_F(DbTest, FieldsAreTypedFromTheResult) {
  TSQLQuery w(&conn_);
  w.SQL.Add("insert into cdcli000 set CliCod=1, CliNom=:n, CliSal=:s, CliDat=:d, CliHor=:h, CliObs=:o,"
            " CliFot=:f, CliVal=12.34, CliBig=9007199254740993");
  w.ParamByName("n").SetAsString("Zé");
  w.ParamByName("s").SetAsCurrency(Currency::FromRaw(12345));
  w.ParamByName("d").SetAsDate(EncodeDate(2023, 12, 31) + 0.75);
  w.ParamByName("h").SetAsDateTime(EncodeDate(2023, 12, 31) + EncodeTime(18, 30, 5, 0));
  w.ParamByName("o").SetAsString(std::string(70000, 'x'));
  w.ParamByName("f").SetAsBlob(std::string("\x89PNG\0\r\n", 7));
  w.ExecSQL();
  conn_.ExecuteDirect("insert into cdcli000 set CliCod=2");

  TSQLQuery q(&conn_);
  q.SQL.Add("select c.*, sum(CliCod) over () as tot, time('10:15:30') as tm, '0000-00-00' + interval 0 day as z"
            " from cdcli000 c order by CliCod");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 2);
  EXPECT_EQ(q.FieldByName("CliCod").DataType(), TFieldType::Integer);
  EXPECT_EQ(q.FieldByName("CliNom").DataType(), TFieldType::String);
  EXPECT_EQ(q.FieldByName("CliNom").Size(), 60);
  EXPECT_EQ(q.FieldByName("clisal").DataType(), TFieldType::Float);
  EXPECT_EQ(q.FieldByName("CliDat").DataType(), TFieldType::Date);
  EXPECT_EQ(q.FieldByName("CliHor").DataType(), TFieldType::DateTime);
  EXPECT_EQ(q.FieldByName("CliObs").DataType(), TFieldType::Memo);
  EXPECT_EQ(q.FieldByName("CliFot").DataType(), TFieldType::Blob);
  EXPECT_EQ(q.FieldByName("CliBig").DataType(), TFieldType::LargeInt);
  EXPECT_EQ(q.FieldByName("tm").DataType(), TFieldType::Time);

  EXPECT_EQ(q.FieldByName("CliNom").AsString(), "Zé");
  EXPECT_EQ(q.FieldByName("CliSal").AsCurrency(), Currency::FromRaw(12345));
  EXPECT_EQ(q.FieldByName("CliSal").AsString(), "1,2345");
  EXPECT_EQ(q.FieldByName("CliDat").AsString(), "31/12/2023");
  EXPECT_EQ(q.FieldByName("CliDat").AsDateTime(), EncodeDate(2023, 12, 31));
  EXPECT_EQ(q.FieldByName("CliHor").AsString(), "31/12/2023 18:30:05");
  EXPECT_EQ(q.FieldByName("CliObs").AsString().size(), 70000u);
  EXPECT_EQ(q.FieldByName("CliFot").AsString(), std::string("\x89PNG\0\r\n", 7));
  EXPECT_EQ(q.FieldByName("CliVal").AsCurrency(), Currency::FromRaw(123400));
  EXPECT_EQ(q.FieldByName("CliBig").AsInteger(), 9007199254740993);   // beyond double precision
  EXPECT_EQ(q.FieldByName("tot").AsInteger(), 3);
  EXPECT_EQ(q.FieldByName("tm").AsString(), "10:15:30");
  EXPECT_TRUE(q.FieldByName("z").IsNull());
  EXPECT_THROW(q.FieldByName("CliNom").AsInteger(), EConvertError);
  q.Next();
  EXPECT_TRUE(q.FieldByName("CliNom").IsNull());
  EXPECT_EQ(q.FieldByName("CliNom").AsString(), "");
  EXPECT_EQ(q.FieldByName("CliSal").AsFloat(), 0);
  EXPECT_EQ(q.FieldByName("CliDat").AsDateTime(), 0);
  EXPECT_THROW(q.FieldByName("inexistente"), EDatabaseError);
  EXPECT_THROW(q.Edit(), EDatabaseError);   // a query is read-only
}

TEST_F(DbTest, ServerErrorsCarryMessageAndNumber) {
  conn_.ExecuteDirect("insert into cdcli000 set CliCod=1");
  try {
    conn_.ExecuteDirect("insert into cdcli000 set CliCod=1");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.ErrorCode, 1062u);
    EXPECT_NE(e.Message().find("Duplicate"), std::string::npos);
  }
  try {
    conn_.ExecuteDirect("select * from naoexiste");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.ErrorCode, 1146u);
  }
  TSQLConnection bad;
  bad.Params.Assign(db_.Params());
  bad.Params.SetValue("Password", "errada");
  try {
    bad.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.ErrorCode, 1045u);
  }
  EXPECT_FALSE(bad.Connected());
  // an update opened as a query runs and opens empty
  TSQLQuery q(&conn_);
  q.SQL.Add("update cdcli000 set CliNom='x'");
  q.Open();
  EXPECT_TRUE(q.Active());
  EXPECT_TRUE(q.IsEmpty());
  EXPECT_EQ(db_.Scalar("select CliNom from cdcli000"), "x");
}

// The session runs strict: a value its column cannot hold fails the statement, in Portuguese and
// naming the column, instead of being cut; inside a transaction the whole of it is undone.
TEST_F(DbTest, AValueItsColumnCannotHoldIsRefusedInPortugueseAndTheTransactionUndone) {
  db_.Exec("create table cdpre00m (PreCod int not null, PreVnd double(8,3) unsigned default 0, PreUsu char(3) default '',"
           " PreDat date, PreQtd double(15,4) default 0, PreRef char(20) not null)");
  std::string mode = conn_.Run("select @@session.sql_mode").rows[0][0].AsString();
  EXPECT_NE(mode.find("STRICT_TRANS_TABLES"), std::string::npos) << mode;
  EXPECT_EQ(mode.find("NO_BACKSLASH_ESCAPES"), std::string::npos) << mode;
  struct Caso {
    const char* sentenca;
    unsigned codigo;
    const char* mensagem;
  } casos[] = {
      {"insert into cdpre00m set PreCod=1,PreRef='',PreVnd=123456.78", 1264,
       "O valor informado não cabe no campo PreVnd; nada foi gravado."},
      {"insert into cdpre00m set PreCod=1,PreRef='',PreVnd=-1", 1264,
       "O valor informado não cabe no campo PreVnd; nada foi gravado."},
      {"insert into cdpre00m set PreCod=1", 1364,
       "O campo PreRef não foi informado e não tem valor padrão; nada foi gravado."},
      {"insert into cdpre00m set PreCod=1,PreRef='',PreQtd=''", 1366,
       "O valor '' não é válido para o campo PreQtd; nada foi gravado."},
      {"insert into cdpre00m set PreCod=1,PreRef='',PreDat='31/12/2024'", 1292,
       "O valor '31/12/2024' não é válido para o campo PreDat; nada foi gravado."},
      {"insert into cdpre00m set PreCod=1,PreRef='',PreQtd='1,5'", 1265,
       "O valor informado não cabe no campo PreQtd; nada foi gravado."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sentenca);
    for (bool transacao : {false, true}) {
      if (transacao) {
        conn_.StartTransaction();
        conn_.ExecuteDirect("insert into cdpre00m set PreCod=9,PreRef='antes'");
      }
      try {
        conn_.ExecuteDirect(c.sentenca);
        ADD_FAILURE() << "gravado";
      } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode, c.codigo);
        EXPECT_EQ(e.Message(), c.mensagem);
      }
      if (transacao) {
        // the transaction is failed: nothing more of it goes, and its commit says why
        EXPECT_TRUE(conn_.TransactionFailed());
        EXPECT_THROW(conn_.ExecuteDirect("insert into cdpre00m set PreCod=10,PreRef=''"), EDatabaseError);
        try {
          conn_.Commit();
          ADD_FAILURE() << "confirmada";
        } catch (const EDatabaseError& e) {
          EXPECT_EQ(e.Message(), c.mensagem);
        }
        EXPECT_FALSE(conn_.InTransaction());
      }
      EXPECT_EQ(db_.Scalar("select count(*) from cdpre00m"), "0");
    }
  }
  // Reconnected, the session is strict again; turned off (the schema upgrade), the server cuts.
  conn_.Close();
  EXPECT_THROW(conn_.ExecuteDirect("insert into cdpre00m set PreCod=1,PreRef='',PreVnd=123456.78"), EDatabaseError);
  conn_.SetStrict(false);
  conn_.ExecuteDirect("insert into cdpre00m set PreCod=1,PreRef='',PreVnd=123456.78");
  EXPECT_EQ(db_.Scalar("select PreVnd from cdpre00m"), "99999,999");
  conn_.Close();
  conn_.ExecuteDirect("insert into cdpre00m set PreCod=2,PreRef='',PreUsu='ABCD'");
  EXPECT_EQ(db_.Scalar("select PreUsu from cdpre00m where PreCod=2"), "ABC");
  conn_.SetStrict(true);
  EXPECT_THROW(conn_.ExecuteDirect("insert into cdpre00m set PreCod=3,PreRef='',PreVnd=123456.78"), EDatabaseError);
}

// A free text longer than its column is kept as the column's first characters, as the shops'
// non-strict servers keep it, whatever writes it (a plain statement, a transaction, several
// rows, a copy from a wider column); a code, a number, a date or bytes the same statement would
// change refuse it whole, naming that value.
TEST_F(DbTest, ATextLongerThanItsColumnKeepsItsFirstCharactersAndNothingElseIsCut) {
  db_.Exec("create table cdpes000 (PesCod int primary key, PesNom char(6) default '', PesEndNum varchar(4) default '',"
           " PesVal double(8,2) default 0, PesDat date, PesObs tinytext, PesBin varbinary(4) default '',"
           " PesCPFJ varchar(14) default '')");
  db_.Exec("create table cdfor000 (ForCod int primary key, ForNom char(60) default '', ForCgc char(20) default '')");
  db_.Exec("insert into cdfor000 values (1,'COMERCIO DE ALIMENTOS ÁGUA BOA','11222333000181'), (2,'ÇÃÕ','')");
  // the name, the address's number and the note are free texts; the CNPJ/CPF is a code
  conn_.SetFreeTexts({"cdpes000.PesNom", "CDPES000.PESENDNUM", "cdpes000.PesObs"});
  const char* const kCodigo = "O texto informado é longo demais para o campo PesCPFJ; nada foi gravado.";
  struct Caso {
    const char* sentenca;
    const char* nome;   // what PesNom of row 1 keeps; nullptr: refused
    const char* recusa;
  } casos[] = {
      {"insert into cdpes000 set PesCod=1, PesNom='SUPERMERCADO'", "SUPERM", nullptr},
      // counted in characters: accented letters at the cut stay whole
      {"insert into cdpes000 set PesCod=1, PesNom='AÇÚCAR CRISTAL'", "AÇÚCAR", nullptr},
      {"insert into cdpes000 set PesCod=1, PesNom='ÁÉÍÓÚÇÃ'", "ÁÉÍÓÚÇ", nullptr},
      {"insert into cdpes000 set PesCod=1, PesNom='😀😀😀😀😀😀😀'", "😀😀😀😀😀😀", nullptr},
      // several texts of one row, and several rows of one statement
      {"insert into cdpes000 (PesCod, PesNom, PesEndNum) values (1,'RODOVIA SP 55','KM 120 GALPAO 3'), (2,'X','12345')",
       "RODOVI", nullptr},
      {"insert into cdpes000 (PesCod, PesNom) select ForCod, ForNom from cdfor000", "COMERC", nullptr},
      {"insert into cdpes000 set PesCod=1, PesObs=repeat('á', 300), PesNom='ANTONIO CARLOS'", "ANTONI", nullptr},
      // what else the statement would change refuses it, naming that
      {"insert into cdpes000 set PesCod=1, PesNom='SUPERMERCADO', PesVal=1234567", nullptr,
       "O valor informado não cabe no campo PesVal; nada foi gravado."},
      {"insert into cdpes000 set PesCod=1, PesNom='SUPERMERCADO', PesDat='31/12/2024'", nullptr,
       "O valor informado não cabe no campo PesDat; nada foi gravado."},
      {"insert into cdpes000 set PesCod=1, PesNom='SUPERMERCADO', PesVal=''", nullptr,
       "O valor '' não é válido para o campo PesVal; nada foi gravado."},
      {"insert into cdpes000 (PesCod, PesNom, PesVal) values (1,'SUPERMERCADO',1), (2,'X',1234567)", nullptr,
       "O valor informado não cabe no campo PesVal; nada foi gravado."},
      // half a letter (a text cut by bytes before it came) is no text to keep
      {"insert into cdpes000 set PesCod=1, PesNom='CAF\xC3'", nullptr,
       "O valor '\\xC3' não é válido para o campo PesNom; nada foi gravado."},
      // bytes are never cut
      {"insert into cdpes000 set PesCod=1, PesNom='SUPERMERCADO', PesBin='abcde'", nullptr,
       "O valor informado não cabe no campo PesBin; nada foi gravado."},
      {"insert into cdpes000 set PesCod=1, PesBin='abcde'", nullptr,
       "O valor informado não cabe no campo PesBin; nada foi gravado."},
      // a code is never cut into another: alone, beside a free text cut, or copied from a wider column
      {"insert into cdpes000 set PesCod=1, PesNom='SUPER', PesCPFJ='112223330001819'", nullptr, kCodigo},
      {"insert into cdpes000 set PesCod=1, PesNom='SUPERMERCADO', PesCPFJ='112223330001819'", nullptr, kCodigo},
      {"insert into cdpes000 (PesCod, PesNom, PesCPFJ) values (1,'SUPERMERCADO','1'), (2,'X','112223330001819')",
       nullptr, kCodigo},
      {"insert into cdpes000 (PesCod, PesNom, PesCPFJ) select ForCod, ForNom, ForCgc from cdfor000", "COMERC", nullptr},
      {"insert into cdpes000 (PesCod, PesNom, PesCPFJ) select ForCod, ForNom, concat(ForCgc, '9') from cdfor000",
       nullptr, kCodigo},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sentenca);
    for (bool transacao : {false, true}) {
      SCOPED_TRACE(transacao ? "na transação" : "sozinha");
      db_.Exec("delete from cdpes000");
      if (transacao) {
        conn_.StartTransaction();
        conn_.ExecuteDirect("insert into cdpes000 set PesCod=9, PesNom='ANTES'");
      }
      try {
        conn_.ExecuteDirect(c.sentenca);
        EXPECT_EQ(c.recusa, nullptr) << "gravado";
      } catch (const EDatabaseError& e) {
        EXPECT_EQ(c.recusa ? c.recusa : "", e.Message());
      }
      if (transacao) {
        EXPECT_EQ(conn_.TransactionFailed(), c.recusa != nullptr);
        if (c.recusa) {
          EXPECT_THROW(conn_.Commit(), EDatabaseError);
        } else {
          conn_.ExecuteDirect("insert into cdpes000 set PesCod=10, PesNom='DEPOIS DE CORTAR'");
          conn_.Commit();
          EXPECT_EQ(db_.Scalar("select PesNom from cdpes000 where PesCod=10"), "DEPOIS");
          EXPECT_EQ(db_.Scalar("select PesNom from cdpes000 where PesCod=9"), "ANTES");
        }
      }
      if (c.recusa) {
        EXPECT_EQ(db_.Scalar("select count(*) from cdpes000"), "0");
      } else {
        EXPECT_EQ(db_.Scalar("select PesNom from cdpes000 where PesCod=1"), c.nome);
      }
    }
  }
  db_.Exec("delete from cdpes000");
  // an update cuts the same way, and several texts of a row each to its own width
  conn_.ExecuteDirect("insert into cdpes000 set PesCod=1");
  EXPECT_EQ(conn_.ExecuteDirect("update cdpes000 set PesNom='MERCADO SÃO JOÃO', PesEndNum='S/N KM 4' where PesCod=1"), 1);
  EXPECT_EQ(db_.Scalar("select concat(PesNom, '|', PesEndNum) from cdpes000"), "MERCAD|S/N ");
  // a text kind that counts bytes keeps its last whole letter
  db_.Exec("delete from cdpes000");
  conn_.ExecuteDirect("insert into cdpes000 set PesCod=1, PesObs=concat('a', repeat('á', 300))");
  EXPECT_EQ(db_.Scalar("select concat(char_length(PesObs), '/', length(PesObs)) from cdpes000"), "128/255");
  // the session stays strict after a cut: a number alone is still refused
  EXPECT_THROW(conn_.ExecuteDirect("update cdpes000 set PesVal=1234567"), EDatabaseError);
  EXPECT_EQ(db_.Scalar("select PesVal from cdpes000"), "0");
  // a temporary table's columns are not known to be text: its writers cut their own texts
  conn_.ExecuteDirect("create temporary table tmp_sem (Dsc char(3))");
  EXPECT_THROW(conn_.ExecuteDirect("insert into tmp_sem set Dsc='ABCD'"), EDatabaseError);
  // a column name another table keeps as a code is refused in both, since a refusal names no
  // table; and a connection told of no free text cuts nothing
  db_.Exec("create table cdpes00t (PesCod int, PesObs char(3) default '')");
  conn_.SetFreeTexts({"cdpes000.PesNom", "cdpes000.PesObs"});
  EXPECT_EQ(recusa("update cdpes000 set PesObs=repeat('x', 300)"),
            "O texto informado é longo demais para o campo PesObs; nada foi gravado.");
  EXPECT_EQ(recusa("update cdpes000 set PesNom='SUPERMERCADO'"), "gravado");
  conn_.SetFreeTexts({});
  EXPECT_EQ(recusa("update cdpes000 set PesNom='HIPERMERCADO'"),
            "O texto informado é longo demais para o campo PesNom; nada foi gravado.");
  EXPECT_EQ(db_.Scalar("select PesNom from cdpes000"), "SUPERM");
}

// A writer that knows what the clerk calls a column names it; the refusal says both.
TEST_F(DbTest, ARefusalNamesTheFieldAsTheWriterCallsIt) {
  db_.Exec("create table cdent00d (EntIde int, EntBasIcm double(10,4) default 0, EntQtd double(10,4) default 0)");
  const std::string base = "insert into cdent00d set EntIde=1, EntBasIcm=1000000";
  EXPECT_EQ(recusa(base), "O valor informado não cabe no campo EntBasIcm; nada foi gravado.");
  {
    TColumnLabels fora({{"EntBasIcm", "a base do ICMS"}, {"EntQtd", "a quantidade"}});
    {
      TColumnLabels item({{"entbasicm", "a base do ICMS do item 3 no XML"}});
      EXPECT_EQ(recusa(base), "O valor informado não cabe no campo EntBasIcm (a base do ICMS do item 3 no XML); nada foi gravado.");
      EXPECT_EQ(recusa("insert into cdent00d set EntQtd=''"),
                "O valor '' não é válido para o campo EntQtd (a quantidade); nada foi gravado.");
    }
    EXPECT_EQ(recusa(base), "O valor informado não cabe no campo EntBasIcm (a base do ICMS); nada foi gravado.");
  }
  EXPECT_EQ(recusa(base), "O valor informado não cabe no campo EntBasIcm; nada foi gravado.");
}

TEST_F(DbTest, ClosedConnectionReconnectsOnTheNextStatementAndRunsAfterConnect) {
  conn_.ExecuteDirect("insert into cdcli000 (CliCod, CliNom) values (1,'Ana'),(2,'Bia'),(3,'Caio')");
  conn_.Close();
  TSQLQuery shared(&conn_);   // like the data module's runner query
  int connects = 0;
  std::string seenInside;
  conn_.AfterConnect = [&](TSQLConnection&) {
    ++connects;
    // the handler runs its own statement through the very query that triggered the connect
    shared.Close();
    shared.SQL.Clear();
    shared.SQL.Add("select CliNom from cdcli000 where CliCod=:c");
    shared.ParamByName("c").SetAsInteger(1);
    shared.Open();
    seenInside = shared.FieldByName("CliNom").AsString();
  };
  conn_.Open();
  EXPECT_EQ(connects, 1);
  conn_.Close();
  EXPECT_FALSE(conn_.Connected());

  shared.Close();
  shared.SQL.Clear();
  shared.SQL.Add("select CliNom from cdcli000 where CliCod=:c");
  shared.ParamByName("c").SetAsInteger(3);
  shared.Open();
  EXPECT_TRUE(conn_.Connected());
  EXPECT_EQ(connects, 2);
  EXPECT_EQ(seenInside, "Ana");
  ASSERT_EQ(shared.RecordCount(), 1);
  EXPECT_EQ(shared.FieldByName("CliNom").AsString(), "Caio");   // the triggering statement's own result
  EXPECT_EQ(shared.ParamByName("c").Value.AsInteger(), 3);

  conn_.Close();
  TSQLQuery upd(&conn_);
  upd.SQL.Add("update cdcli000 set CliNom='Bia2' where CliCod=2");
  EXPECT_EQ(upd.ExecSQL(), 1);
  EXPECT_EQ(connects, 3);
}

TEST_F(DbTest, ConnectionKilledByTheServerIsReopenedForTheNextStatement) {
  conn_.Open();
  std::string id = conn_.Run("select connection_id()").rows[0][0].AsString();
  db_.Exec("kill " + id);
  TSQLQuery q(&conn_);
  q.SQL.Add("select count(*) as n from cdcli000");
  try {
    q.Open();
  } catch (const EDatabaseError&) {
    q.Open();   // lost in the middle: reported once, then the next statement reconnects
  }
  EXPECT_EQ(q.FieldByName("n").AsInteger(), 0);
  EXPECT_NE(conn_.Run("select connection_id()").rows[0][0].AsString(), id);
}

TEST_F(DbTest, TransactionsCommitAndRollBack) {
  conn_.StartTransaction();
  EXPECT_TRUE(conn_.InTransaction());
  conn_.ExecuteDirect("insert into cdcli000 set CliCod=1");
  conn_.Rollback();
  EXPECT_FALSE(conn_.InTransaction());
  EXPECT_EQ(db_.Scalar("select count(*) from cdcli000"), "0");
  conn_.StartTransaction();
  conn_.ExecuteDirect("insert into cdcli000 set CliCod=2");
  conn_.Commit();
  EXPECT_EQ(db_.Scalar("select count(*) from cdcli000"), "1");
}

}  // namespace
