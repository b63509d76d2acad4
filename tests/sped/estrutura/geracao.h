#pragma once
// A SPED component set up for one month in a temporary folder, with a taxpayer whose documents
// are valid, collecting every message of the error event.
#include "sped/sped_fiscal.h"

#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace sped_teste {

// Names of the files in a folder, in order.
inline std::vector<std::string> ArquivosEm(const std::string& pasta) {
  std::vector<std::string> r;
  for (const auto& e : std::filesystem::directory_iterator(pasta)) r.push_back(e.path().filename());
  std::sort(r.begin(), r.end());
  return r;
}

struct Geracao {
  quirel::test::TempFolder pasta;
  sped::TSPEDFiscal sf;
  std::vector<std::string> erros;
  static constexpr const char* kArquivo = "SpedFiscal-teste.txt";

  Geracao(int ano, int mes) {
    sf.SetPath(pasta.Path());
    sf.SetArquivo(kArquivo);
    sf.SetOnError([this](const std::string& m) { erros.push_back(m); });
    Periodo(ano, mes);
    sped::TRegistro0000& r = sf.Bloco_0().Registro0000();
    r.COD_VER = sped::vlVersao109;
    r.NOME = "MERCADO BOM PRECO LTDA";
    r.CNPJ = "11222333000181";
    r.UF = "SP";
    r.IE = "110042490114";
    r.COD_MUN = 3550308;
    r.IND_PERFIL = sped::pfPerfilB;
    r.IND_ATIV = sped::atOutros;
  }

  void Periodo(int ano, int mes) {
    sf.SetDT_INI(EncodeDate(ano, mes, 1));
    sf.SetDT_FIN(EncodeDate(ano, mes, DaysInAMonth(ano, mes)));
  }

  std::string Caminho() const { return pasta / kArquivo; }
  std::vector<std::string> Arquivos() const { return ArquivosEm(pasta.Path()); }
  std::string Bytes() const { return LoadFile(Caminho()); }
};

}  // namespace sped_teste
