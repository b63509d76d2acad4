// The municipalities a new database lacks, from the program's resource "tabelas/municipios.txt"
// (the IBGE list: code;name;state, one municipality a line, "#" lines are comments). The rows
// become statements of the upgrade step that fills tbcid000, so the step stays a list of
// statements and the template of the tests changes with the file. A file that cannot be found
// or read, or any line that is not a municipality, makes the step a single statement that fails
// naming the line: the step is then not stamped, and no partial list is taken for the whole.
#include <map>

#include "core/schema/sementes.h"
#include "platform/os/os.h"
#include "platform/rtl/sysutils.h"

namespace esquema::sementes {
namespace {

constexpr const char* kRecurso = "tabelas/municipios.txt";
constexpr size_t kPorSentenca = 500;

// The IBGE state codes with their abbreviations.
const std::map<std::string, std::string>& Estados() {
  static const std::map<std::string, std::string> m = {
      {"11", "RO"}, {"12", "AC"}, {"13", "AM"}, {"14", "RR"}, {"15", "PA"}, {"16", "AP"}, {"17", "TO"},
      {"21", "MA"}, {"22", "PI"}, {"23", "CE"}, {"24", "RN"}, {"25", "PB"}, {"26", "PE"}, {"27", "AL"},
      {"28", "SE"}, {"29", "BA"}, {"31", "MG"}, {"32", "ES"}, {"33", "RJ"}, {"35", "SP"}, {"41", "PR"},
      {"42", "SC"}, {"43", "RS"}, {"50", "MS"}, {"51", "MT"}, {"52", "GO"}, {"53", "DF"}};
  return m;
}

std::string Falha(const std::string& motivo) {
  return "signal sqlstate '45000' set message_text=" + QuotedStr("Tabela de municípios: " + motivo) + ";";
}

bool SoDigitos(const std::string& s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}

// A name is printable UTF-8 text of 1 to 60 characters.
bool NomeValido(const std::string& nome) {
  if (nome.empty() || !IsValidUtf8(nome)) return false;
  std::u32string u = Utf8ToU32(nome);
  if (u.size() > 60) return false;
  for (char32_t c : u)
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
  return Trim(nome) == nome;
}

}  // namespace

std::vector<std::string> Municipios(const std::string& arquivo) {
  std::string texto;
  try {
    texto = LoadFile(arquivo);
  } catch (const std::exception&) {
    return {Falha("o arquivo " + ExtractFileName(arquivo) + " não pôde ser lido")};
  }
  std::vector<std::string> r;
  std::string valores;
  size_t n = 0, linha = 0;
  auto fecha = [&] {
    if (n == 0) return;
    r.push_back("insert ignore into tbcid000 (CidCod,CidNom,CidEst,CidEstIBGE,CidNac,CidNacIBGE) values " + valores +
                ";");
    valores.clear();
    n = 0;
  };
  for (std::string l : SplitString(texto, '\n')) {
    ++linha;
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l.empty() || l[0] == '#') continue;
    std::vector<std::string> c = SplitString(l, ';');
    auto estado = c.size() == 3 && c[0].size() == 7 && SoDigitos(c[0]) ? Estados().find(c[0].substr(0, 2))
                                                                      : Estados().end();
    if (estado == Estados().end() || estado->second != c[2] || !NomeValido(c[1]))
      return {Falha("linha " + std::to_string(linha) + " de " + ExtractFileName(arquivo) + " inválida")};
    valores += std::string(n ? "," : "") + "(" + QuotedStr(c[0]) + "," + QuotedStr(c[1]) + "," + QuotedStr(c[2]) +
               "," + QuotedStr(estado->first) + ",'BRASIL','1058')";
    if (++n == kPorSentenca) fecha();
  }
  fecha();
  if (r.empty()) return {Falha(ExtractFileName(arquivo) + " não traz nenhum município")};
  return r;
}

std::vector<std::string> Municipios() {
  for (const std::string& raiz : ResourceRoots())
    if (FileExists(raiz + "/" + kRecurso)) return Municipios(raiz + "/" + kRecurso);
  return {Falha(std::string(kRecurso) + " não foi encontrado entre os recursos do programa")};
}

}  // namespace esquema::sementes
