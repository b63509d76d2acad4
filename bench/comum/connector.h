#pragma once
// The baseline of the benchmarks that read the database: the statements sent, stored and read
// row by row through MariaDB Connector/C, with nothing made of the values. The connection is
// made, and each result freed, outside the clock, as the program's side frees its datasets
// after its own.
#include <mysql.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/test_database.h"

#include "medicao.h"

namespace bench {

inline double Segundos(Relogio::time_point t0) { return std::chrono::duration<double>(Relogio::now() - t0).count(); }

// Milliseconds the statements take on the database `db`; with `mostra`, each statement's own.
// With `fotografia`, they run in one read-only transaction of a consistent snapshot, begun on
// the clock, as the reads of a SPED generation do.
inline double PeloConnector(const quirel::test::TestDatabase& db, const std::vector<std::string>& sentencas,
                            bool mostra, bool fotografia = false) {
  using quirel::test::TestDatabase;
  MYSQL* m = mysql_init(nullptr);
  if (!mysql_real_connect(m, TestDatabase::Host().c_str(), TestDatabase::User(), TestDatabase::Password(),
                          db.Name().c_str(), static_cast<unsigned>(TestDatabase::Port()), nullptr, 0)) {
    std::fprintf(stderr, "Connector/C: %s\n", mysql_error(m));
    std::exit(1);
  }
  mysql_set_character_set(m, "utf8mb4");
  double ms = 0;
  size_t bytes = 0;
  if (fotografia) {
    auto ti = Relogio::now();
    for (const char* s : {"SET TRANSACTION ISOLATION LEVEL REPEATABLE READ",
                          "START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY"})
      if (mysql_query(m, s) != 0) {
        std::fprintf(stderr, "Connector/C: %s\n", mysql_error(m));
        std::exit(1);
      }
    ms += std::chrono::duration<double, std::milli>(Relogio::now() - ti).count();
  }
  for (const auto& s : sentencas) {
    auto ti = Relogio::now();
    if (mysql_real_query(m, s.data(), s.size()) != 0) {
      std::fprintf(stderr, "Connector/C: %s\n", mysql_error(m));
      std::exit(1);
    }
    MYSQL_RES* r = mysql_store_result(m);
    unsigned nf = mysql_num_fields(r);
    while (MYSQL_ROW row = mysql_fetch_row(r)) {
      unsigned long* lens = mysql_fetch_lengths(r);
      for (unsigned i = 0; i < nf; ++i) bytes += row[i] ? lens[i] : 0;
    }
    const double esta = std::chrono::duration<double, std::milli>(Relogio::now() - ti).count();
    ms += esta;
    mysql_free_result(r);
    if (mostra) std::printf("  consulta %-50.50s %.3f s\n", s.c_str(), esta / 1000);
  }
  mysql_close(m);
  if (bytes == 0) std::fprintf(stderr, "nenhum dado lido\n");
  return ms;
}

}  // namespace bench
