#pragma once
// A test database that starts at the newest schema without running the upgrade itself.
//
// The upgrade runs once into a template database on the test server, "qtest_modelo_<hash>",
// named by a hash of every statement a new database receives, so a changed step list never finds
// a stale template; a server lock makes parallel test programs build it once. The template keeps
// each table's definition, its rows' checksum, its functions and triggers.
//
// Test databases are reused from run to run: "qtest_modelo_<hash>_<n>", each held by a server
// lock while a test uses it (freed by the server when the test ends, however it ends). A new one
// gets the template by one batch (tables, rows, functions, triggers). A reused one is compared
// with the template first — every table's definition and counter, its rows' checksum, tables a
// test added, functions and triggers — and what differs is put back in one batch, so a test sees
// exactly what a fresh copy would give while creating and dropping tables only when a test
// changed them. The upgrade's own tests start from an empty TestDatabase and run the real steps.
#include <memory>
#include <string>

#include "support/test_database.h"

namespace quirel::test {

class NewestSchemaDatabase : public TestDatabase {
public:
  NewestSchemaDatabase();
  ~NewestSchemaDatabase();

private:
  struct Slot;
  static std::unique_ptr<Slot> Take();
  explicit NewestSchemaDatabase(std::unique_ptr<Slot> slot);
  std::unique_ptr<Slot> slot_;
};

// Brings any database of the test server to the template's schema and rows, as a reused test
// database is brought (for the test of that comparison).
void ResetToNewestSchema(const std::string& database);

}  // namespace quirel::test
