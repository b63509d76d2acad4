#pragma once
// A database of its own for one test: created with a unique name on the test server
// (127.0.0.1:3309, or QUIREL_TEST_DB_HOST / QUIREL_TEST_DB_PORT) and dropped by the destructor,
// so test programs run in parallel.
//
// Tests connect with an account of their own, which may create and drop the test databases
// ("qtest_..."). The program connects with its own account, which has rights on the program's
// database only: while the test lives, that account is lent the rights on the test's database
// too, so the program started against it (server.dat naming it) works as on its own database.
#include <string>
#include <vector>

#include "platform/db/db.h"

namespace quirel::test {

class TestDatabase {
public:
  TestDatabase();
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  const std::string& Name() const { return name_; }
  static std::string Host();
  static int Port();
  static const char* User() { return "QrlTeste"; }
  static const char* Password() { return "QrlTeste.3309"; }
  // The server.dat lines that send the program to this database ([SERVER] PRIMARIO, PORTA, DB).
  std::string ServerDat() const;

  // Params lines for a TSQLConnection to this database (HostName, Database, User_Name, ...).
  TStringList Params() const;
  void Configure(TSQLConnection& conn) const;
  // Runs statements on an administrative connection to this database (fixtures, checks).
  void Exec(std::string_view sql);
  // The first column of the first row as text ("" when no row).
  std::string Scalar(std::string_view sql);
  // Rows of a select, each as its fields' texts joined by "|" (floats with a decimal comma), as
  // the program's own queries read them.
  std::vector<std::string> Linhas(std::string_view sql) const;

protected:
  // Takes over a database that exists already (one reused from run to run): kept afterwards.
  explicit TestDatabase(std::string existing);

private:
  std::string name_;
  TSQLConnection admin_;
  bool keep_ = false;
};

}  // namespace quirel::test
