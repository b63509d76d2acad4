// Seconds to write the scale loading files of 50,000 products for every scale model, beside
// the seconds to write the same bytes the same durable way with a plain fwrite loop (a line per
// call into a temporary file, synced to the disk, then renamed, as the program commits each
// file), and their ratio per model, medians of interleaved rounds. The disk's sync weighs the
// same on both sides and hides the writer, so each model is measured again with both sides
// writing into a folder in memory (tmpfs, where a sync has nothing to wait for; the fwrite loop
// does not sync there): the last two lines are the largest ratio of each comparison, the one in
// memory last.
//   bench_scale_files [products] [--rapido]   (quick: 500 products, one round)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "products/scale/cargabal.h"

#include "../comum/medicao.h"
#include "../comum/pasta.h"
#include "../comum/rapido.h"

namespace fs = std::filesystem;

namespace {

int kRepeticoes = 3;

// Products that every model can take. The limits of the layouts shape the load: Filizola and
// Ramuza number the products in four places (Filizola only those with a department or key),
// URF32 gives recipes a four-digit number, MGV5 Ver1 a four-digit nutrition number, Ramuza
// keeps nutrients below 10.
void Preencher(TCargaBal& bal, int n) {
  const TCargaBalModelo m = bal.Modelo;
  for (int k = 1; k <= n; ++k) {
    TCargaBalItem* i = bal.Produtos.New();
    i->Codigo = k;
    i->Tipo = k % 2 ? tpvPeso : tpvUnidade;
    i->ModeloEtiqueta = 1;
    i->Descricao = "PRODUTO " + std::to_string(k) + " DE BALANÇA";
    i->ValorVenda = Currency::FromRaw(10000 + static_cast<int64_t>(k) * 2537 % 20000000);
    i->Validade = static_cast<int16_t>(k % 90);
    if (m != modFilizola || k <= 9999) {
      i->Setor.Codigo = 1 + k % 20;
      i->Setor.Descricao = "SETOR " + std::to_string(1 + k % 20);
      i->Tecla = k % 7 == 0 ? k % 999 : 0;
    }
    if (m != modUranoURF32 || k <= 9999)
      i->InformacaoExtra.Receita = "Ingredientes do produto " + std::to_string(k) +
                                   ": farinha de trigo enriquecida com ferro e ácido fólico, açúcar, "
                                   "gordura vegetal, sal, fermento. Contém glúten.";
    auto& nu = i->Nutricional;
    if (k % 3 != 0) {
      nu.Codigo = m == modToledoMGV5Ver1 && k > 9999 ? 0 : k;
      nu.Descricao = "1 Fatia ou 30 gramas";
      nu.Qtd = 30;
      nu.PartInteira = 1;
      nu.PartDecimal = tpPara12;
      nu.MedCaseira = tpFatia;
      nu.ValorEnergetico = 85;
      nu.Carboidrato = Currency::FromRaw(45000);
      nu.Proteina = Currency::FromRaw(32000);
      nu.GorduraTotal = Currency::FromRaw(21000);
      nu.GorduraSaturada = Currency::FromRaw(10000);
      nu.Fibra = Currency::FromRaw(5000);
      nu.Sodio = Currency::FromRaw(85000);
    }
    i->Tara.Codigo = 1 + k % 20;
    i->Tara.Descricao = "BANDEJA " + std::to_string(1 + k % 20);
    i->Tara.Valor = Currency::FromRaw(150);
    i->CodigoTara = i->Tara.Codigo;
    i->Fornecedor.Codigo = static_cast<int16_t>(1 + k % 50);
    i->Fornecedor.Descricao1 = "FORNECEDOR " + std::to_string(1 + k % 50);
    i->CodigoFornecedor = i->Fornecedor.Codigo;
    i->EAN13Fornecedor = "789" + std::to_string(1000000000 + k);
  }
  // A handler like the loading screen's, so the progress texts are built as they would be.
  bal.OnProgresso = [](const std::string& m, int32_t, int32_t) { static size_t total; total += m.size(); };
}

std::string Ler(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The files as lines with their CR LF, ready for the fwrite loop.
struct Arquivo {
  std::string nome;
  std::vector<std::string> linhas;
};

// The yardstick: each file's lines, one fwrite each, into a temporary file beside the
// destination, synced to the disk (unless `sincroniza` is false) and renamed over it.
bool Gravar(const fs::path& pasta, const std::vector<Arquivo>& arquivos, bool sincroniza) {
  for (const auto& a : arquivos) {
    const std::string destino = (pasta / a.nome).string(), tmp = destino + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    for (const auto& l : a.linhas) std::fwrite(l.data(), 1, l.size(), f);
    bool ok = std::fflush(f) == 0 && (!sincroniza || ::fdatasync(fileno(f)) == 0);
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), destino.c_str()) != 0) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bench::ManterMemoria();
  const bool rapido = bench::Rapido(argc, argv);
  const int produtos = rapido ? 500 : argc > 1 ? std::atoi(argv[1]) : 50000;
  if (rapido) kRepeticoes = 1;
  double pior = 0, piorMemoria = 0;
  const bench::PastaPropria emDisco("bench-balanca"), emMemoria("bench-balanca", bench::PastaEmMemoria());
  const fs::path raiz = emDisco.Caminho(), memoria = emMemoria.Caminho();
  for (const fs::path& p : {raiz, memoria}) {
    fs::create_directories(p / "carga");
    fs::create_directories(p / "fwrite");
  }

  bench::MostrarRegua(("os mesmos bytes gravados do mesmo jeito durável: um fwrite por linha num arquivo "
                       "temporário, sincronizado com o disco e renomeado, arquivo por arquivo; e, em memória (" +
                       memoria.parent_path().string() + "), os dois lados sem esperar o disco, o fwrite sem "
                       "sincronizar").c_str());
  std::printf("%-17s %9s %6s %12s %11s %11s %7s %13s %11s %11s %7s %13s\n", "model", "products", "files", "bytes",
              "writer s", "fwrite s", "ratio", "per round", "mem wr s", "mem fw s", "mem rt", "per round");
  for (int m = modFilizola; m <= modToledoMGV5Ver1; ++m) {
    TCargaBal bal;
    bal.Modelo = static_cast<TCargaBalModelo>(m);
    // Ramuza numbers every product in four places: 9,999 is its largest load.
    const int n = bal.Modelo == modRamuza ? std::min(produtos, 9999) : produtos;
    Preencher(bal, n);

    // The bytes of the yardstick: the program's own files, written once beforehand.
    bal.GerarArquivos((raiz / "carga").string());
    std::vector<Arquivo> arquivos;
    size_t bytes = 0;
    for (const auto& item : bal.ArquivosGerados()) {
      Arquivo a{fs::path(item.text).filename().string(), {}};
      const std::string t = Ler(item.text);
      bytes += t.size();
      for (size_t i = 0; i < t.size();) {
        const size_t fim = t.find("\r\n", i);
        a.linhas.push_back(t.substr(i, fim + 2 - i));
        i = fim + 2;
      }
      arquivos.push_back(std::move(a));
    }
    if (arquivos.empty() || bytes == 0) {
      std::fprintf(stderr, "nenhum arquivo escrito para %s\n", bal.ModeloStr().c_str());
      return 1;
    }

    bool gravou = true;
    auto comparar = [&](const fs::path& pasta, bool sincroniza) {
      return bench::Intercalar(
          rapido ? 0 : 1, kRepeticoes,
          [&] { return bench::Cronometrar([&] { bal.GerarArquivos((pasta / "carga").string()); }); },
          [&] { return bench::Cronometrar([&] { gravou = Gravar(pasta / "fwrite", arquivos, sincroniza) && gravou; }); });
    };
    const bench::Comparacao c = comparar(raiz, true), mem = comparar(memoria, false);
    if (!gravou) {
      std::fprintf(stderr, "a gravação da régua falhou\n");
      return 1;
    }
    auto [lo, hi] = c.Faixa();
    auto [mlo, mhi] = mem.Faixa();
    std::printf("%-17s %9d %6zu %12zu %11.4f %11.4f %7.2f %6.2f-%-6.2f %11.4f %11.4f %7.2f %6.2f-%-6.2f\n",
                bal.ModeloStr().c_str(), n, arquivos.size(), bytes, c.Lado() / 1000, c.Regua() / 1000, c.Razao(), lo,
                hi, mem.Lado() / 1000, mem.Regua() / 1000, mem.Razao(), mlo, mhi);
    pior = std::max(pior, c.Razao());
    piorMemoria = std::max(piorMemoria, mem.Razao());
  }
  std::printf("medianas de %d rodadas intercaladas por modelo e meio (%d de aquecimento fora da conta)\n",
              kRepeticoes, rapido ? 0 : 1);
  std::printf("razão escritor / fwrite (o maior dos modelos): %.2f (meta: abaixo de 2)\n", pior);
  std::printf("razão em memória: %.2f (meta: < 2)\n", piorMemoria);
  return 0;
}
