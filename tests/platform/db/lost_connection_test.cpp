// The connection when the server goes away: restarts while idle, requests and answers lost on
// the way, inside and outside transactions; and transactions the server refuses (deadlocks,
// rows another workstation holds locked).
// The server is reached through a proxy that drops connections on demand.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "support/drop_proxy.h"
#include "support/test_database.h"

using quirel::test::DropProxy;
using quirel::test::TestDatabase;

namespace {

class LostConnection : public ::testing::Test {
protected:
  void SetUp() override {
    db_.Exec("create table t (n int) engine=InnoDB");   // no key: a statement sent twice shows
  }
  // A connection to the test database through the proxy, already connected.
  std::unique_ptr<TSQLConnection> Connect() {
    auto c = std::make_unique<TSQLConnection>();
    db_.Configure(*c);
    c->Params.SetValue("HostName", "127.0.0.1");
    c->Params.SetValue("Port", std::to_string(proxy_.Port()));
    c->Open();
    return c;
  }
  std::string Rows() { return db_.Scalar("select ifnull(group_concat(n order by n),'') from t"); }

  TestDatabase db_;
  DropProxy proxy_;
};

// How the connection goes: the server restarts while it is idle, a request never reaches the
// server, or the answer of a request that ran never comes back.
using Cut = std::function<void(DropProxy&)>;
const Cut kRestart = [](DropProxy& p) { p.DropAll(); };
const Cut kRequestLost = [](DropProxy& p) { p.DropNextRequest(); };
const Cut kAnswerLost = [](DropProxy& p) { p.DropNextAnswer(); };

TEST_F(LostConnection, AStatementOutsideATransactionRunsOnceOrIsReported) {
  struct Case {
    const char* name;
    Cut cut;
    bool write;
    bool reported;      // the caller gets an exception
    const char* kept;   // rows of t afterwards
  };
  const Case cases[] = {
      {"server restarted while idle, a read", kRestart, false, false, "7"},
      {"server restarted while idle, a write", kRestart, true, false, "1,7"},
      {"request lost on the way, a read", kRequestLost, false, false, "7"},
      {"request lost on the way, a write", kRequestLost, true, true, "7"},
      {"answer lost, a read", kAnswerLost, false, false, "7"},
      {"answer lost, a write", kAnswerLost, true, true, "1,7"},
  };
  for (const Case& c : cases) {
    db_.Exec("delete from t");
    db_.Exec("insert into t values (7)");
    auto conn = Connect();
    int connects = 0;
    conn->AfterConnect = [&](TSQLConnection&) { ++connects; };
    c.cut(proxy_);
    bool reported = false;
    std::string read;
    try {
      if (c.write) conn->ExecuteDirect("insert into t values (1)");
      else read = conn->Run("select group_concat(n) from t").rows.at(0).at(0).AsString();
    } catch (const EDatabaseError& e) {
      reported = true;
      EXPECT_TRUE(e.ErrorCode == 2013 || e.ErrorCode == 2006) << c.name << ": " << e.ErrorCode;
    }
    EXPECT_EQ(reported, c.reported) << c.name;
    if (!c.write) {
      EXPECT_EQ(read, "7") << c.name;
    }
    EXPECT_EQ(Rows(), c.kept) << c.name;   // never twice
    // whatever happened, the next statement finds a connection
    EXPECT_EQ(conn->Run("select group_concat(n order by n) from t").rows.at(0).at(0).AsString(), c.kept) << c.name;
    EXPECT_EQ(connects, 1) << c.name;
  }
}

TEST_F(LostConnection, ATransactionCutShortKeepsNothingAndSaysSoUntilItEnds) {
  struct Case {
    const char* name;
    Cut cut;
    bool beforeCommit;    // cut before the commit (else the commit itself is cut)
    const char* kept;
  };
  const Case cases[] = {
      {"server restarted between two statements", kRestart, false, ""},
      {"a statement lost on the way", kRequestLost, false, ""},
      {"a statement's answer lost", kAnswerLost, false, ""},
      {"server restarted before the commit", kRestart, true, ""},
      {"the commit lost on the way", kRequestLost, true, ""},
      // the server committed, the answer never came: all of it is kept, and the caller is
      // told that it cannot know
      {"the commit's answer lost", kAnswerLost, true, "10,11,12"},
  };
  for (const Case& c : cases) {
    db_.Exec("delete from t");
    auto conn = Connect();
    conn->StartTransaction();
    conn->ExecuteDirect("insert into t values (10)");
    if (!c.beforeCommit) {
      c.cut(proxy_);
      EXPECT_THROW(conn->ExecuteDirect("insert into t values (11)"), EDatabaseError) << c.name;
      // nothing of the transaction runs on its own in autocommit
      EXPECT_THROW(conn->ExecuteDirect("insert into t values (12)"), EDatabaseError) << c.name;
      EXPECT_THROW(conn->Run("select count(*) from t"), EDatabaseError) << c.name;
      EXPECT_TRUE(conn->InTransaction()) << c.name;
    } else {
      conn->ExecuteDirect("insert into t values (11)");
      conn->ExecuteDirect("insert into t values (12)");
      c.cut(proxy_);
    }
    EXPECT_THROW(conn->Commit(), EDatabaseError) << c.name;
    EXPECT_FALSE(conn->InTransaction()) << c.name;
    EXPECT_EQ(Rows(), c.kept) << c.name;
    // the transaction ended: the connection serves again
    conn->ExecuteDirect("insert into t values (99)");
    EXPECT_NE(Rows().find("99"), std::string::npos) << c.name;
  }
  // a rollback ends a failed transaction as quietly as a commit does loudly
  db_.Exec("delete from t");
  auto conn = Connect();
  conn->StartTransaction();
  conn->ExecuteDirect("insert into t values (1)");
  proxy_.DropAll();
  EXPECT_THROW(conn->ExecuteDirect("insert into t values (2)"), EDatabaseError);
  EXPECT_NO_THROW(conn->Rollback());
  conn->ExecuteDirect("insert into t values (3)");
  EXPECT_EQ(Rows(), "3");
}

TEST_F(LostConnection, ATransactionBegunOnADeadConnectionBeginsOnANewOne) {
  auto conn = Connect();
  proxy_.DropAll();
  conn->StartTransaction();
  conn->ExecuteDirect("insert into t values (5)");
  conn->Commit();
  EXPECT_EQ(Rows(), "5");
  // an idle connection is asked before use: the ping, not the statement, meets the loss
  conn->IdleCheckSeconds = 0;
  proxy_.DropNextRequest();
  conn->ExecuteDirect("insert into t values (6)");
  EXPECT_EQ(Rows(), "5,6");
}

TEST_F(LostConnection, ADeadlockUndoesTheWholeTransactionOfItsVictim) {
  db_.Exec("insert into t values (1),(2)");
  db_.Exec("alter table t add primary key (n)");
  auto a = Connect(), b = Connect();
  a->StartTransaction();
  b->StartTransaction();
  a->ExecuteDirect("insert into t values (10)");
  a->ExecuteDirect("update t set n=n where n=1");
  b->ExecuteDirect("insert into t values (20)");
  b->ExecuteDirect("update t set n=n where n=2");
  std::atomic<bool> aFailed{false};
  std::thread other([&] {
    try {
      a->ExecuteDirect("update t set n=n where n=2");   // waits for b
    } catch (const EDatabaseError&) {
      aFailed = true;
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  bool bFailed = false;
  try {
    b->ExecuteDirect("update t set n=n where n=1");     // closes the circle: one of them is refused
  } catch (const EDatabaseError& e) {
    bFailed = true;
    EXPECT_EQ(e.ErrorCode, 1213u);
  }
  other.join();
  ASSERT_NE(aFailed.load(), bFailed);
  TSQLConnection& victim = aFailed ? *a : *b;
  TSQLConnection& winner = aFailed ? *b : *a;
  EXPECT_THROW(victim.ExecuteDirect("insert into t values (30)"), EDatabaseError);
  winner.Commit();
  EXPECT_THROW(victim.Commit(), EDatabaseError);
  EXPECT_EQ(Rows(), aFailed ? "1,2,20" : "1,2,10");   // nothing of the victim, its first insert included
}

// A row another workstation holds: a session waits a few seconds, not the server's 50 three
// times over, and then hears that the record is in use, on its own or inside a transaction;
// nothing of the refused work is kept.
TEST_F(LostConnection, ARowHeldElsewhereIsWaitedForAFewSecondsThenReportedInUse) {
  db_.Exec("insert into t values (1)");
  db_.Exec("alter table t add primary key (n)");
  auto holder = Connect();
  EXPECT_EQ(holder->Run("select @@session.innodb_lock_wait_timeout").rows.at(0).at(0).AsInteger(), 5);
  holder->StartTransaction();
  holder->ExecuteDirect("update t set n=n where n=1");
  for (bool inTransaction : {false, true}) {
    SCOPED_TRACE(inTransaction ? "inside a transaction" : "on its own");
    auto clerk = std::make_unique<TSQLConnection>();
    db_.Configure(*clerk);
    clerk->LockWaitSeconds = 1;
    if (inTransaction) {
      clerk->StartTransaction();
      clerk->ExecuteDirect("insert into t values (7)");
    }
    auto t0 = std::chrono::steady_clock::now();
    try {
      clerk->ExecuteDirect("update t set n=9 where n=1");
      ADD_FAILURE() << "the held row was changed";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.ErrorCode, 1205u);
      EXPECT_EQ(e.Message().rfind("Registro em uso por outra estação", 0), 0u) << e.Message();
    }
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(s, 0.9);
    EXPECT_LT(s, 2.5);   // one wait, not one per retry
    if (inTransaction) {
      EXPECT_THROW(clerk->Commit(), EDatabaseError);
    }
  }
  holder->Rollback();
  EXPECT_EQ(Rows(), "1");
}

// What reaches the caller when the connection itself fails is in Portuguese and keeps the error
// number, and each such failure counts once (ConnectionFailures), where the statement would
// otherwise vanish into a runner's "false"; a read sent again on a new connection is no failure,
// and a refusal of the server keeps its own words and is no failure of the connection.
TEST_F(LostConnection, TheConnectionsOwnFailuresAreToldInPortugueseAndCounted) {
  const std::string porta = std::to_string(proxy_.Port());
  struct Case {
    const char* name;
    std::function<void(TSQLConnection&)> cut;   // done before the statement, on a working connection
    const char* sql;
    std::string message;   // the start of what the caller is told, "" when told nothing
    int failures;
  };
  const std::string naoConecta = "Não foi possível conectar ao servidor de banco de dados em 127.0.0.1:" + porta;
  const Case cases[] = {
      {"a read lost and sent again", [&](TSQLConnection&) { proxy_.DropNextRequest(); }, "select 1", "", 0},
      {"a write lost", [&](TSQLConnection&) { proxy_.DropNextRequest(); }, "insert into t values (1)",
       "A conexão com o banco de dados foi perdida", 1},
      {"a restart, then the new connection's handshake cut",
       [&](TSQLConnection&) {
         proxy_.DropAll();
         proxy_.DropNextRequest();
       },
       "select 1", naoConecta + " (erro 2013)", 1},
      {"a restart, then the new session's set-up cut",
       [&](TSQLConnection&) {
         proxy_.DropAll();
         proxy_.DropNextRequest(1);
       },
       "select 1", naoConecta + " (erro 2013)", 1},
      {"no server at the address", [&](TSQLConnection& c) {
         c.Close();
         c.Params.SetValue("Port", "1");
       },
       "select 1", "Não foi possível conectar ao servidor de banco de dados em 127.0.0.1:1 (erro 20", 1},
      {"a statement the server refuses", [](TSQLConnection&) {}, "selec 1", "You have an error in your SQL syntax",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto conn = Connect();
    const uint64_t before = conn->ConnectionFailures();
    c.cut(*conn);
    std::string told;
    try {
      conn->Run(c.sql);
    } catch (const EDatabaseError& e) {
      told = e.Message();
      EXPECT_NE(e.ErrorCode, 0u);
    }
    EXPECT_EQ(told.substr(0, c.message.size()), c.message);
    EXPECT_EQ(told.empty(), c.message.empty()) << told;
    EXPECT_EQ(conn->ConnectionFailures() - before, static_cast<uint64_t>(c.failures));
  }
}

// A statement run while connecting (the data module reloads its branch there) may lose the new
// connection and fail to make another; its error is its own to swallow, but the statement that
// asked for the connection must not go out over none.
TEST_F(LostConnection, AConnectionLostWhileItWasBeingMadeFailsTheStatementThatAskedForIt) {
  auto conn = Connect();
  int stage = 0;
  conn->AfterConnect = [&](TSQLConnection& c) {
    if (stage != 1) return;
    stage = 2;
    proxy_.DropNextRequest();   // the branch reload is lost...
    try {
      c.Run("select 2");
    } catch (const EDatabaseError&) {
    }
  };
  conn->AfterDisconnect = [&](TSQLConnection&) {
    if (stage != 2) return;
    stage = 3;
    proxy_.DropNextRequest();   // ...and so is the handshake of the connection that replaces it
  };
  proxy_.DropAll();
  stage = 1;
  EXPECT_THROW(conn->Run("select 1"), EDatabaseError);
  EXPECT_EQ(stage, 3);
  EXPECT_EQ(conn->Run("select 3").rows.at(0).at(0).AsInteger(), 3);
}

}  // namespace
