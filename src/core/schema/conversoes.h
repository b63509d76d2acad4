#pragma once
// Conversions in code that some upgrade steps run besides their statements.
#include <functional>
#include <string>

#include "core/schema/esquema.h"

namespace esquema {

// Runs the conversion; `aposEscrita` is called after each of its writes. Every conversion
// gives the same rows when it runs again after being stopped half way: the tables it fills are
// recreated empty by its step's statements, or its writes leave what is already there alone.
void Converte(TDM& dm, TConversao c, const std::function<void()>& aposEscrita = {});

// Copies the rows of `tabela`_ant, set aside by a step before it created `tabela` anew, into
// the new table (the columns both have) and drops the old one once the copy succeeded.
void RestauraGuardada(TDM& dm, const std::string& tabela);

// The SQL condition that the stored XML in column `xml` is an authorised document: an nfeProc
// whose protocol grants the use (cStat 100, or 150 when authorised late).
std::string DocumentoAutorizado(const std::string& xml);

}  // namespace esquema
