#pragma once
// Seed rows of the code tables that more than one step writes (a table seeded, emptied and seeded
// again, or recreated later with one more column), kept once and turned into statements here.
#include <string>
#include <vector>

namespace esquema::sementes {

// tbtip013d (goods for resale) and tbtip013p (own production): natures 0 to 13, regimes 1 and 3.
// `comRed` false leaves out TipICSSRed, which the tables gained later.
std::string NaturezasCfop(const std::string& tabela, int natDe, int natAte, bool comRed,
                          const char* verbo = "insert");

// tbtip028: the NF-e, CT-e and MDF-e event kinds; `comUso` adds TipUso.
std::string EventosDFe(bool comUso);

// tbtip032: ICMS CST codes of the normal regime.
std::string CstIcms();

// tbtip026: the CFOP codes of the purchase accumulators.
std::string Cfops();

// tbtip901: the NCM chapters, in twelve inserts of eight chapters.
std::vector<std::string> CapitulosNcm();

// tbcid000: the municipalities of the program's resource "tabelas/municipios.txt", in
// "insert ignore" statements (rows already there are kept). A file that is missing, unreadable
// or holds a line that is not a municipality gives one statement that fails naming why.
std::vector<std::string> Municipios();
std::vector<std::string> Municipios(const std::string& arquivo);

// cdcnt001: the chart of accounts without account 64 (which a later step adds).
std::string ContasGerenciais();

}  // namespace esquema::sementes
