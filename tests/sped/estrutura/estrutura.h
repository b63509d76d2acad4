#pragma once
// An EFD ICMS/IPI structure checker written from the register layouts of the published guide,
// not from the writer: line shape, field counts per register and period, block order, the
// closing counts of every block, the 9900 rows against the lines actually present, 9990 and 9999;
// units listed once in 0190 and every unit 0200 and 0220 name among them.
#include <string>
#include <string_view>
#include <vector>

namespace sped_teste {

// Every problem found, one message each; empty when the file is sound.
std::vector<std::string> ConfereEstrutura(std::string_view bytes);
std::vector<std::string> ConfereArquivo(const std::string& caminho);

// The lines of a file without their CR LF (for comparisons in the tests).
std::vector<std::string> Linhas(std::string_view bytes);

// The fields of a line, its register code first ("|C100|0|1|" gives C100, 0, 1).
std::vector<std::string> Campos(std::string_view linha);
// The lines (as their fields) of one register.
std::vector<std::vector<std::string>> Registros(const std::vector<std::vector<std::string>>& linhas,
                                                const std::string& reg);

// Messages one a line, so that a failed comparison shows them all.
std::string Todos(const std::vector<std::string>& mensagens);

}  // namespace sped_teste
