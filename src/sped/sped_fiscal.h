#pragma once
// TSPEDFiscal: produces one EFD ICMS/IPI text file for one period. It owns one writer per block,
// writes the blocks in the fixed order 0, B, C, D, E, G, H, K, 1, 9, keeps the register counts
// for block 9 and closes the file with them.
//
// The file is written into a temporary file created afresh in its own folder (the final name
// plus ".tmp" and characters nobody can foresee), held open by every block until block 9 is
// complete, and only then renamed to its final name: a generation that fails or is cancelled
// never leaves a partial file where a complete one is expected, and no block opens a name that
// another user of the machine could have put a file or a link at. A work file of the same name
// that a killed generation left behind goes when the next generation starts (one that a live
// generation holds stays: TAtomicFile). Refusals by the disk name the file and say their cause
// in Portuguese.
#include "sped/bloco_0.h"
#include "sped/bloco_1.h"
#include "sped/bloco_9.h"
#include "sped/bloco_b.h"
#include "sped/bloco_c.h"
#include "sped/bloco_d.h"
#include "sped/bloco_e.h"
#include "sped/bloco_g.h"
#include "sped/bloco_h.h"
#include "sped/bloco_k.h"

#include <memory>
#include <string>
#include <string_view>

namespace sped {

class TSPEDFiscal {
public:
  TSPEDFiscal();
  ~TSPEDFiscal();
  TSPEDFiscal(const TSPEDFiscal&) = delete;
  TSPEDFiscal& operator=(const TSPEDFiscal&) = delete;

  // Output folder, always ending in a path separator (a backslash for Windows paths).
  const std::string& Path() const { return path_; }
  void SetPath(std::string_view path);
  // File name; a folder part given with it goes to Path.
  const std::string& Arquivo() const { return arquivo_; }
  void SetArquivo(std::string_view arquivo);
  int LinhasBuffer() const { return txt_.LinhasBuffer(); }
  void SetLinhasBuffer(int n) { txt_.SetLinhasBuffer(n); }
  const std::string& Delimitador() const { return delimitador_; }
  void SetDelimitador(std::string_view d);
  bool TrimString() const { return trimString_; }
  void SetTrimString(bool t);
  const std::string& CurMascara() const { return curMascara_; }
  void SetCurMascara(std::string_view m);
  const TErrorEvent& OnError() const { return onError_; }
  void SetOnError(TErrorEvent h);
  TDateTime DT_INI() const { return dtIni_; }
  void SetDT_INI(TDateTime d);
  TDateTime DT_FIN() const { return dtFin_; }
  void SetDT_FIN(TDateTime d);

  TLinhas& Conteudo() { return txt_.Conteudo; }
  // Full name of the file being produced (Path + Arquivo), set by IniciaGeracao.
  const std::string& NomeArquivo() const { return txt_.NomeArquivo(); }

  TChecksBloco_C& ChecksBloco_C() { return *checksC_; }
  TEventsBloco_0& EventsBloco_0() { return *events0_; }
  TEventsBloco_B& EventsBloco_B() { return *eventsB_; }
  TEventsBloco_C& EventsBloco_C() { return *eventsC_; }
  TEventsBloco_D& EventsBloco_D() { return *eventsD_; }
  TEventsBloco_E& EventsBloco_E() { return *eventsE_; }

  TBloco_0& Bloco_0() { return *b0_; }
  TBloco_1& Bloco_1() { return *b1_; }
  TBloco_9& Bloco_9() { return *b9_; }
  TBloco_B& Bloco_B() { return *bB_; }
  TBloco_C& Bloco_C() { return *bC_; }
  TBloco_D& Bloco_D() { return *bD_; }
  TBloco_E& Bloco_E() { return *bE_; }
  TBloco_G& Bloco_G() { return *bG_; }
  TBloco_H& Bloco_H() { return *bH_; }
  TBloco_K& Bloco_K() { return *bK_; }

  void IniciaGeracao();
  void SaveFileTXT();
  void CancelaGeracao();

  // Each writes its block, after writing the blocks before it that are not written yet.
  void WriteBloco_0();
  void WriteBloco_B();
  void WriteBloco_C(bool FechaBloco);
  void WriteBloco_D();
  void WriteBloco_E();
  void WriteBloco_G();
  void WriteBloco_H();
  void WriteBloco_K();
  void WriteBloco_1();
  void WriteBloco_9();

private:
  template <class F>
  void ParaCadaBloco(F f);
  void Add9900(std::string_view registro, int quantidade);
  void Add9900Contador(std::string_view registro, int contador);
  void Grava(TSPED& bloco);
  void Termina();

  TTXTClass txt_;
  std::string arquivo_;
  std::string path_;
  std::unique_ptr<TAtomicFile> temporario_;
  bool inicializado_ = false;
  TErrorEvent onError_;
  TDateTime dtIni_ = 0;
  TDateTime dtFin_ = 0;
  std::string delimitador_;
  bool trimString_ = true;
  std::string curMascara_;

  std::unique_ptr<TBloco_0> b0_;
  std::unique_ptr<TBloco_1> b1_;
  std::unique_ptr<TBloco_B> bB_;
  std::unique_ptr<TBloco_C> bC_;
  std::unique_ptr<TBloco_D> bD_;
  std::unique_ptr<TBloco_E> bE_;
  std::unique_ptr<TBloco_G> bG_;
  std::unique_ptr<TBloco_H> bH_;
  std::unique_ptr<TBloco_K> bK_;
  std::unique_ptr<TBloco_9> b9_;
  std::unique_ptr<TEventsBloco_0> events0_;
  std::unique_ptr<TEventsBloco_B> eventsB_;
  std::unique_ptr<TEventsBloco_C> eventsC_;
  std::unique_ptr<TChecksBloco_C> checksC_;
  std::unique_ptr<TEventsBloco_D> eventsD_;
  std::unique_ptr<TEventsBloco_E> eventsE_;
};

}  // namespace sped
