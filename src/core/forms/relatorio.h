#pragma once
// Report buttons of every screen: the template is extracted, its variables set (values, printed as
// they are), the rows previewed, and the extracted file deleted afterwards, also when an error
// interrupts.
#include <functional>
#include <string>
#include <utility>
#include <vector>

class TDataSet;
class TReport;

using TVariaveis = std::vector<std::pair<std::string, std::string>>;

// False when nothing could be shown: "Relatório não disponível !!!" without the template, or the
// error that stopped it (the operator was told). `prepara` may adjust the loaded report (title,
// paper, bands) before it is shown.
bool MostraRelatorio(const std::string& nome, TDataSet* dados, const TVariaveis& variaveis,
                     const std::function<void(TReport&)>& prepara = {});
