#pragma once
// Report buttons of the finance screens: the template is extracted, its variables set, the report
// previewed, and the extracted file deleted afterwards, also when an error interrupts.
#include <string>
#include <utility>
#include <vector>

class TDataSet;

using TVariaveis = std::vector<std::pair<std::string, std::string>>;

// False when nothing could be shown (the operator was told why).
bool MostraRelatorio(const std::string& nome, TDataSet* dados, const TVariaveis& variaveis);
