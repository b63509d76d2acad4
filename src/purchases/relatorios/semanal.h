#pragma once
// The weekly stock finance figures: what came in through purchase entries against what left
// through till sales, per group (and subgroup) and weekday, in a work table the report reads.
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"

// One row of the entries or sales query: a weekday (1 Sunday to 7 Saturday), group, subgroup,
// value and quantity.
struct TMovSemana {
  int dia = 0;
  int grp = 0, sbg = 0;
  std::string nGr, nSb;
  double tot = 0, qtd = 0;
};

// One line of the report: a group (and subgroup) with entry and sales value and quantity per
// weekday (index 1 to 7; 0 unused).
struct TLinhaSemana {
  int grp = 0, sbg = 0;
  std::string nGr, nSb;
  double ev[8] = {}, eq[8] = {}, sv[8] = {}, sq[8] = {};
};

// The lines of both row sets: rows of one group and subgroup (of one group when `soGrupos`; it
// keeps the subgroup of its first row) add up per weekday. Ordered by group and subgroup name.
std::vector<TLinhaSemana> PivoSemana(const std::vector<TMovSemana>& entradas, const std::vector<TMovSemana>& saidas,
                                     bool soGrupos);

// The report's variables "D1" ... "D7": the dates ("dd/mm") of the week starting at `inicio`,
// under their weekday numbers.
std::vector<std::pair<std::string, std::string>> DiasSemana(TDateTime inicio);

// Reads the week's entries and sales (of group `grupo`, 0 for all) and fills the work table
// `tabela` (TEMPORARY, on the data module's connection; created here). False when the table
// could not be made or filled.
bool MontaSemana(const std::string& tabela, TDateTime inicio, bool soGrupos, int grupo);
