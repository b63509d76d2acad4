#pragma once
// Conversions in code that some upgrade steps run besides their statements.
#include <string>

#include "core/schema/esquema.h"

namespace esquema {

void Converte(TDM& dm, TConversao c);

// Copies the rows of `tabela`_ant, set aside by a step before it created `tabela` anew, into
// the new table (the columns both have) and drops the old one once the copy succeeded.
void RestauraGuardada(TDM& dm, const std::string& tabela);

}  // namespace esquema
