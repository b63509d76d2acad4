// Writing speed of the EFD file: a 1,000,000-line file (block 0 with 200,000 items, the rest in
// participants, units and conversions) written by the SPED component, against writing the same
// bytes with a plain fwrite loop, one call per line, into the same kind of file (a temporary one
// synced to the disk and renamed). Prints both rates (medians of interleaved rounds, since the
// machine is shared) and their ratio.
//   sped_write [--rapido]   (quick: a 10,000-line file, one round)
#include "sped/sped_fiscal.h"

#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "../comum/medicao.h"
#include "../comum/rapido.h"

namespace {

constexpr int kConversoesPorItem = 2;
int kLinhas = 1000000;
int kItens = 200000;
int kParticipantes = 300000;
// 53 lines are fixed: 0000, 0001, 0005, 0100, 0990, the openers and closers of the other blocks
// and block 9 with its 29 rows.
int Unidades() { return kLinhas - 53 - kItens - kParticipantes - kItens * kConversoesPorItem; }

const char* const kDescricoes[] = {"ARROZ TIPO 1 5KG", "FEIJÃO CARIOCA 1KG", "AÇÚCAR CRISTAL 2KG",
                                   "CAFÉ TORRADO 500G", "ÓLEO DE SOJA 900ML", "SABÃO EM PÓ 1KG"};

// A distinct unit code within the six characters of 0190's field: "U" and up to five letters
// or digits.
std::string Unidade(int n) {
  static const char kDigitos[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string r;
  for (; n > 0; n /= 36) r.insert(r.begin(), kDigitos[n % 36]);
  return "U" + r;
}

void Preenche(sped::TSPEDFiscal& sf) {
  sped::TBloco_0& b = sf.Bloco_0();
  sped::TRegistro0000& r = b.Registro0000();
  r.COD_VER = sped::vlVersao109;
  r.NOME = "MERCADO BOM PREÇO LTDA";
  r.CNPJ = "11222333000181";
  r.UF = "SP";
  r.IE = "110042490114";
  r.COD_MUN = 3550308;
  r.IND_PERFIL = sped::pfPerfilB;
  r.IND_ATIV = sped::atOutros;
  b.Registro0001().IND_MOV = sped::imComDados;
  b.Registro0005New()->CEP = "01310100";
  sped::TRegistro0100* c = b.Registro0100New();
  c->NOME = "JOÃO CONTADOR";
  c->COD_MUN = 3550308;
  for (int i = 0; i < kParticipantes; ++i) {
    sped::TRegistro0150* p = b.Registro0150New();
    p->COD_PART = std::to_string(i + 1);
    p->NOME = "FORNECEDOR E CLIENTE NÚMERO " + std::to_string(i + 1);
    p->COD_PAIS = "1058";
    p->CNPJ = "33000167000101";
    p->IE = "110042490114";
    p->COD_MUN = 3550308;
    p->ENDERECO = "AVENIDA DAS NAÇÕES UNIDAS";
    p->NUM = std::to_string(100 + i % 900);
    p->BAIRRO = "VILA OLÍMPIA";
  }
  for (int i = 0, n = Unidades(); i < n; ++i) {
    sped::TRegistro0190* u = b.Registro0190New();
    u->UNID = Unidade(i + 1);
    u->DESCR = "CAIXA C/ " + std::to_string(i + 1);
  }
  for (int i = 0; i < kItens; ++i) {
    sped::TRegistro0200* it = b.Registro0200New();
    it->COD_ITEM = std::to_string(100000 + i);
    it->DESCR_ITEM = kDescricoes[i % 6];
    it->COD_BARRA = "7894900011517";
    it->UNID_INV = "UN";
    it->COD_NCM = "10063021";
    it->COD_GEN = "10";
    it->ALIQ_ICMS = (i % 3 == 0) ? sped::Variant{} : sped::Variant{18.0};
    it->CEST = "1700100";
    for (int k = 0; k < kConversoesPorItem; ++k) {
      sped::TRegistro0220* f = b.Registro0220New();
      f->UNID_CONV = "CX" + std::to_string(k * 6 + 6);
      f->FAT_CONV = k * 6 + 6 + 0.125 * (i % 4);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  bench::ManterMemoria();
  const bool rapido = bench::Rapido(argc, argv);
  if (rapido) {
    kLinhas = 10000;
    kItens = 2000;
    kParticipantes = 3000;
  }
  std::string modelo = (fs::temp_directory_path() / "sped_write_XXXXXX").string();
  fs::path pasta = mkdtemp(modelo.data());
  const std::string arquivo = (pasta / "SpedFiscal-2024jan.txt").string();
  const std::string bruto = (pasta / "bruto.txt").string();
  const std::string brutoTmp = bruto + ".tmp";

  std::vector<double> preenchimentos;
  std::string bytes;
  bool falhou = false;
  auto sped = [&] {
    sped::TSPEDFiscal sf;
    sf.SetPath(pasta.string());
    sf.SetArquivo("SpedFiscal-2024jan.txt");
    sf.SetDT_INI(EncodeDate(2024, 1, 1));
    sf.SetDT_FIN(EncodeDate(2024, 1, 31));
    preenchimentos.push_back(bench::Cronometrar([&] { Preenche(sf); }));
    return bench::Cronometrar([&] { sf.SaveFileTXT(); });
  };
  // The same bytes, line by line, each written with one fwrite, into the same kind of file as
  // the component's: a temporary one beside the destination, its data synced to the disk before
  // it is renamed. The lines are cut from the component's file outside the clock.
  std::vector<std::string_view> linhas;
  auto bruta = [&] {
    if (linhas.empty()) {
      bytes = LoadFile(arquivo);
      linhas.reserve(kLinhas);
      for (size_t i = 0; i < bytes.size();) {
        size_t j = bytes.find("\r\n", i) + 2;
        linhas.emplace_back(bytes.data() + i, j - i);
        i = j;
      }
    }
    return bench::Cronometrar([&] {
      std::FILE* f = std::fopen(brutoTmp.c_str(), "wbx");
      if (!f) {
        falhou = true;
        return;
      }
      for (std::string_view l : linhas) std::fwrite(l.data(), 1, l.size(), f);
      std::fflush(f);
      ::fdatasync(fileno(f));
      std::fclose(f);
      std::rename(brutoTmp.c_str(), bruto.c_str());
    });
  };
  bench::Comparacao c = bench::Intercalar(rapido ? 0 : 1, rapido ? 1 : 5, sped, bruta);
  if (falhou) {
    std::fprintf(stderr, "a gravação bruta não abriu o seu arquivo\n");
    return 1;
  }
  std::printf("linhas: %zu\nbytes: %zu\n", linhas.size(), bytes.size());
  if (linhas.size() != size_t(kLinhas)) {
    std::fprintf(stderr, "o arquivo tem %zu linhas, e não %d\n", linhas.size(), kLinhas);
    return 1;
  }

  bench::MostrarRegua("os mesmos bytes, um fwrite por linha, num arquivo temporário sincronizado com o disco e "
                      "renomeado, como o do componente");
  bench::MostrarRodadas(c);
  const double mb = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
  const double sSped = c.Lado() / 1000, sBruta = c.Regua() / 1000;
  std::printf("preenchimento dos registros: %.3f s\n", bench::Mediana(preenchimentos) / 1000);
  std::printf("gravação pelo componente SPED: %.3f s, %.1f MB/s\n", sSped, mb / sSped);
  std::printf("gravação bruta (fwrite por linha): %.3f s, %.1f MB/s\n", sBruta, mb / sBruta);
  std::printf("razão SPED/bruta: %.3f (meta: pelo menos 0,25)\n", sBruta / sSped);
  fs::remove_all(pasta);
  return 0;
}
