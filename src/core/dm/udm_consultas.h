#pragma once
// The data module's named queries: each one's name, its statement as it stands before a screen
// touches it (one entry per SQL line: screens replace lines by number, so the numbering is part
// of the interface), and its :parameters with their kind. TDM binds one TSQLQuery member per
// entry to its connection and gives it these lines.
#include <string>
#include <utility>
#include <vector>

struct TConsultaNomeada {
  std::string nome;
  std::vector<std::string> linhas;
  // Parameter kinds: 'i' integer, 'L' large integer, 's' text, 'd' date, 't' date and time,
  // 'f' number, 'b' bytes.
  std::vector<std::pair<std::string, char>> parametros;
};

// All 128, in the order of the data module; the runner queries have no lines.
const std::vector<TConsultaNomeada>& ConsultasNomeadas();
// nullptr when no named query has that name (case-insensitive).
const TConsultaNomeada* AchaConsultaNomeada(const std::string& nome);
