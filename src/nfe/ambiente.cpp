#include "nfe/ambiente.h"

#include <chrono>
#include <ctime>
#include <random>

namespace nfe {

namespace {

TFonteFusoMaquina& FonteFuso() {
  static TFonteFusoMaquina f;
  return f;
}
TFonteAleatoria& FonteAleatoria() {
  static TFonteAleatoria f;
  return f;
}

int FusoDoSistema(TDateTime momento) {
  int ano, mes, dia, hora, min, seg, ms;
  DecodeDate(momento, ano, mes, dia);
  DecodeTime(momento, hora, min, seg, ms);
  std::tm t{};
  t.tm_year = ano - 1900;
  t.tm_mon = mes - 1;
  t.tm_mday = dia;
  t.tm_hour = hora;
  t.tm_min = min;
  t.tm_sec = seg;
  t.tm_isdst = -1;   // let the zone rules say whether daylight time was in force
  std::time_t tt = std::mktime(&t);
  std::tm local{};
  localtime_r(&tt, &local);
  return static_cast<int>(local.tm_gmtoff / 60);
}

// Seeded once, from the system's entropy source mixed with the clock, so that numeric codes of
// access keys cannot be guessed from the time the program started.
std::mt19937_64& Gerador() {
  static std::mt19937_64 g = [] {
    std::random_device rd;
    std::seed_seq seed{static_cast<uint64_t>(rd()), static_cast<uint64_t>(rd()),
                       static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
    return std::mt19937_64(seed);
  }();
  return g;
}

}  // namespace

void DefinirFusoMaquina(TFonteFusoMaquina fonte) { FonteFuso() = std::move(fonte); }

int FusoMaquinaMinutos(TDateTime momentoLocal) {
  return FonteFuso() ? FonteFuso()(momentoLocal) : FusoDoSistema(momentoLocal);
}

void DefinirFonteAleatoria(TFonteAleatoria fonte) { FonteAleatoria() = std::move(fonte); }

int64_t NumeroAleatorio(int64_t limite) {
  if (limite <= 1) return 0;
  if (FonteAleatoria()) return FonteAleatoria()(limite);
  return std::uniform_int_distribution<int64_t>(0, limite - 1)(Gerador());
}

}  // namespace nfe
