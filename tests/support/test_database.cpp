/*
 * Gives a test its own database for the life of one object. Construction opens an administrative
 * connection, creates or adopts the database and grants the program's account rights on it;
 * destruction takes the rights back, then drops the database unless it was adopted. Exec and
 * Scalar share that connection and its session state, while Linhas opens a new one on each call.
 */
#include "support/test_database.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <unistd.h>

namespace quirel::test {

namespace {

// The process id separates programs running in parallel and the counter separates objects within
// one program; the suffix, 0 to 999999, makes a clash with a leftover database unlikely when a
// process id comes round again.
std::string UniqueName() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  return "qtest_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
         std::to_string((static_cast<uint64_t>(rd()) ^ static_cast<uint64_t>(now)) % 1000000);
}

void ServerParams(TStringList& p, const std::string& db) {
  p.Clear();
  p.Add("HostName=" + TestDatabase::Host());
  p.Add("Port=" + std::to_string(TestDatabase::Port()));
  p.Add(std::string("User_Name=") + TestDatabase::User());
  p.Add(std::string("Password=") + TestDatabase::Password());
  p.Add("ConnectTimeout=10");
  // Left out for an empty name, so the server can be reached before the database exists.
  if (!db.empty()) p.Add("Database=" + db);
}

// The program's own account, lent the rights on a test database while the test uses it.
void LendToProgram(TSQLConnection& admin, const std::string& db, bool lend) {
  std::string exact;   // "_" is a wildcard in the database names of grants
  // For example, qtest_7_0_42 becomes qtest\_7\_0\_42; the revoke must spell the name just as the
  // grant did to match it.
  for (char c : db) exact += c == '_' ? std::string("\\_") : std::string(1, c);
  for (const char* host : {"127.0.0.1", "localhost"}) {
    // Caught per host, so a refusal for one still lets the other be tried.
    try {
      admin.ExecuteDirect((lend ? "GRANT ALL PRIVILEGES ON `" : "REVOKE ALL PRIVILEGES ON `") + exact + "`.* " +
                          (lend ? "TO" : "FROM") + " 'CyaOovb'@'" + host + "'");
    } catch (const EDatabaseError&) {
      // a server without the program's account: the tests that start the program say so
    }
  }
}

}  // namespace

std::string TestDatabase::Host() {
  const char* h = std::getenv("QUIREL_TEST_DB_HOST");
  return h && *h ? h : "127.0.0.1";
}

int TestDatabase::Port() {
  const char* p = std::getenv("QUIREL_TEST_DB_PORT");
  // Text that is not a number gives 0, not the default port.
  return p && *p ? std::atoi(p) : 3309;
}

TestDatabase::TestDatabase() : name_(UniqueName()) {
  ServerParams(admin_.Params, "");
  admin_.Open();
  admin_.ExecuteDirect("CREATE DATABASE `" + name_ + "` CHARACTER SET utf8mb4");
  // The connection was opened without a database, and unqualified table names in Exec and Scalar
  // need one.
  admin_.ExecuteDirect("USE `" + name_ + "`");
  LendToProgram(admin_, name_, true);
}

TestDatabase::TestDatabase(std::string existing) : name_(std::move(existing)), keep_(true) {
  ServerParams(admin_.Params, name_);
  admin_.Open();
  LendToProgram(admin_, name_, true);
}

TestDatabase::~TestDatabase() {
  try {
    // Dropping a database leaves its grants behind, so they are revoked separately, for a kept
    // database too. Neither step may throw out of the destructor.
    LendToProgram(admin_, name_, false);
  } catch (...) {
  }
  if (keep_) return;
  try {
    admin_.ExecuteDirect("DROP DATABASE IF EXISTS `" + name_ + "`");
  } catch (...) {
  }
}

std::string TestDatabase::ServerDat() const {
  return "[SERVER]\r\nPRIMARIO=" + Host() + "\r\nPORTA=" + std::to_string(Port()) + "\r\nDB=" + name_ + "\r\n";
}

TStringList TestDatabase::Params() const {
  TStringList p;
  ServerParams(p, name_);
  return p;
}

void TestDatabase::Configure(TSQLConnection& conn) const { conn.Params.Assign(Params()); }

void TestDatabase::Exec(std::string_view sql) { admin_.ExecuteDirect(sql); }

std::string TestDatabase::Scalar(std::string_view sql) {
  TSQLConnection::Result r = admin_.Run(sql);
  if (r.rows.empty() || r.rows[0].empty()) return {};
  const Variant& v = r.rows[0][0];
  // NULL reads the same as no row or an empty string.
  if (v.IsNull()) return {};
  if (auto s = std::get_if<std::string>(&v.v)) return *s;
  if (auto i = std::get_if<int64_t>(&v.v)) return std::to_string(*i);
  if (auto d = std::get_if<double>(&v.v)) return FloatToStr(*d);
  return DateTimeToSQL(std::get<TDateValue>(v.v).value);
}

std::vector<std::string> TestDatabase::Linhas(std::string_view sql) const {
  TSQLConnection c;
  Configure(c);
  TSQLQuery q(&c);
  q.SQL.Add(std::string(sql));
  q.Open();
  std::vector<std::string> out;
  for (q.First(); !q.Eof(); q.Next()) {
    std::string l;
    // The separator goes before every field but the first: 1 and NULL-free text a give "1|a".
    for (int i = 0; i < q.FieldCount(); ++i) l += (i ? "|" : "") + q.Fields(i).AsString();
    out.push_back(l);
  }
  return out;
}

}  // namespace quirel::test
