#pragma once
// How every benchmark compares its side with its yardstick, so that the ratio measures the code
// and not the allocator or a noisy neighbour:
//  - ManterMemoria, first thing in main: memory freed by one round stays in the process for the
//    next, for both sides alike. By default glibc gives a large freed block back to the kernel
//    (trim and mmap thresholds), and the next round that allocates it pays a page fault per page
//    inside its clock, while a side that keeps its buffers does not. Set here, not by the caller's
//    environment, so the figures are the same however the benchmark is started; the malloc
//    settings of that environment are taken out of it, so that programs the benchmark starts run
//    with glibc's defaults, as they run for the shop.
//  - Intercalar: warm-up rounds of both sides outside the record, then rounds interleaved (side,
//    yardstick, side, yardstick...), so that a busy neighbour weighs on both; each side's figure
//    is the median of its rounds. Each side times only its work (Cronometrar), its preparation
//    and its freeing outside the clock.
//  - Each benchmark names its yardstick in its output (MostrarRegua) and still ends with its
//    ratio line, "razão ...: X (meta: ...)".
//  - A writer whose files are synced to the disk is also compared with both sides writing into
//    memory (PastaEmMemoria), where the disk's wait, the same on both sides, no longer hides it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

extern char** environ;

namespace bench {

inline void ManterMemoria() {
#if defined(__GLIBC__)
  mallopt(M_TRIM_THRESHOLD, -1);                  // the top of the heap is never given back
  mallopt(M_TOP_PAD, 256 * 1024 * 1024);          // and grows in large steps
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);    // blocks up to 32 MiB come from the heap
#endif
  std::vector<std::string> nomes;
  for (char** e = environ; *e; ++e) {
    std::string_view v(*e);
    std::string_view nome = v.substr(0, v.find('='));
    if (nome.rfind("MALLOC_", 0) == 0 || nome == "GLIBC_TUNABLES") nomes.emplace_back(nome);
  }
  for (const std::string& n : nomes) unsetenv(n.c_str());
}

using Relogio = std::chrono::steady_clock;

// Milliseconds `trabalho` takes.
template <class F>
double Cronometrar(F&& trabalho) {
  const auto t0 = Relogio::now();
  trabalho();
  return std::chrono::duration<double, std::milli>(Relogio::now() - t0).count();
}

inline double Mediana(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The rounds of one comparison, in milliseconds.
struct Comparacao {
  std::vector<double> lado, regua;
  int aquecimento = 0;
  double Lado() const { return Mediana(lado); }
  double Regua() const { return Mediana(regua); }
  double Razao() const { return Regua() > 0 ? Lado() / Regua() : 0; }
  // The smallest and largest ratio of one round's side to the same round's yardstick: how much
  // the machine moved the figure.
  std::pair<double, double> Faixa() const {
    double lo = 0, hi = 0;
    for (size_t i = 0; i < lado.size() && i < regua.size(); ++i) {
      if (regua[i] <= 0) continue;
      double r = lado[i] / regua[i];
      if (lo == 0 || r < lo) lo = r;
      hi = std::max(hi, r);
    }
    return {lo, hi};
  }
};

// `aquecimento` rounds of each side unrecorded, then `rodadas` of each interleaved. Each side
// is called with no argument and returns the milliseconds of its work (see Cronometrar).
template <class Lado, class Regua>
Comparacao Intercalar(int aquecimento, int rodadas, Lado&& lado, Regua&& regua) {
  Comparacao c;
  c.aquecimento = aquecimento;
  for (int i = 0; i < aquecimento; ++i) {
    lado();
    regua();
  }
  for (int i = 0; i < std::max(rodadas, 1); ++i) {
    c.lado.push_back(lado());
    c.regua.push_back(regua());
  }
  return c;
}

// A folder whose files live in memory (tmpfs: a sync there waits for no disk): /dev/shm where
// the system has one, else the temporary folder.
inline std::filesystem::path PastaEmMemoria() {
  std::error_code e;
  const std::filesystem::path shm = "/dev/shm";
  return std::filesystem::is_directory(shm, e) ? shm : std::filesystem::temp_directory_path();
}

// The same with several yardsticks: each round runs the side, then every yardstick in turn; one
// comparison per yardstick, all sharing the side's rounds.
template <class Lado, class... Reguas>
std::vector<Comparacao> IntercalarReguas(int aquecimento, int rodadas, Lado&& lado, Reguas&&... reguas) {
  std::vector<Comparacao> c(sizeof...(Reguas));
  for (Comparacao& k : c) k.aquecimento = aquecimento;
  for (int i = 0; i < aquecimento; ++i) {
    lado();
    (reguas(), ...);
  }
  for (int i = 0; i < std::max(rodadas, 1); ++i) {
    const double l = lado();
    size_t k = 0;
    auto registra = [&](double r) {
      c[k].lado.push_back(l);
      c[k].regua.push_back(r);
      ++k;
    };
    (registra(reguas()), ...);
  }
  return c;
}

inline void MostrarRegua(const char* descricao) { std::printf("régua: %s\n", descricao); }

// "medianas de n rodadas intercaladas (k de aquecimento fora da conta); razão por rodada a..b"
inline void MostrarRodadas(const Comparacao& c) {
  auto [lo, hi] = c.Faixa();
  std::printf("medianas de %zu rodadas intercaladas (%d de aquecimento fora da conta); razão por rodada %.2f a %.2f\n",
              c.lado.size(), c.aquecimento, lo, hi);
}

}  // namespace bench
