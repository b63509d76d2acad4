#pragma once
// A SPED component set up for one month in a temporary folder, with a taxpayer whose documents
// are valid, collecting every message of the error event.
#include "sped/sped_fiscal.h"

#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace sped_teste {

struct PastaTemp {
  std::filesystem::path p;
  PastaTemp() {
    std::string modelo = (std::filesystem::temp_directory_path() / "sped_XXXXXX").string();
    p = mkdtemp(modelo.data());
  }
  ~PastaTemp() { std::filesystem::remove_all(p); }
  PastaTemp(const PastaTemp&) = delete;
  PastaTemp& operator=(const PastaTemp&) = delete;
  // Names of the files left in the folder.
  std::vector<std::string> Arquivos() const {
    std::vector<std::string> r;
    for (const auto& e : std::filesystem::directory_iterator(p)) r.push_back(e.path().filename());
    return r;
  }
};

struct Geracao {
  PastaTemp pasta;
  sped::TSPEDFiscal sf;
  std::vector<std::string> erros;
  static constexpr const char* kArquivo = "SpedFiscal-teste.txt";

  Geracao(int ano, int mes) {
    sf.SetPath(pasta.p.string());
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

  std::string Caminho() const { return (pasta.p / kArquivo).string(); }
  std::string Bytes() const { return LoadFile(Caminho()); }
};

}  // namespace sped_teste
