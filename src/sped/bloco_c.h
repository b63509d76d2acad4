#pragma once
// Writer of block C (goods documents): opener C001, closer C990
// and the register counters the component reads for block 9. Its register tree and list
// writers follow the pattern of block 0.
#include "sped/bloco_0.h"

#include <memory>

namespace sped {

class TSPEDFiscal;

class TRegistroC001 : public TOpenBlocos {
public:
  TRegistroC001() { IND_MOV = imSemDados; }
};

class TRegistroC990 {
public:
  int QTD_LIN_C = 0;
};

// Lines of each register written in this generation, read by the component for block 9.
struct TContadoresBloco_C {
  int RegistroC100Count = 0, RegistroC101Count = 0, RegistroC110Count = 0, RegistroC105Count = 0,
      RegistroC112Count = 0, RegistroC113Count = 0, RegistroC114Count = 0, RegistroC115Count = 0,
      RegistroC116Count = 0, RegistroC111Count = 0, RegistroC120Count = 0, RegistroC130Count = 0,
      RegistroC140Count = 0, RegistroC141Count = 0, RegistroC160Count = 0, RegistroC165Count = 0,
      RegistroC170Count = 0, RegistroC171Count = 0, RegistroC172Count = 0, RegistroC173Count = 0,
      RegistroC174Count = 0, RegistroC175Count = 0, RegistroC176Count = 0, RegistroC177Count = 0,
      RegistroC178Count = 0, RegistroC179Count = 0, RegistroC180Count = 0, RegistroC185Count = 0,
      RegistroC190Count = 0, RegistroC191Count = 0, RegistroC195Count = 0, RegistroC197Count = 0,
      RegistroC300Count = 0, RegistroC310Count = 0, RegistroC320Count = 0, RegistroC321Count = 0,
      RegistroC330Count = 0, RegistroC350Count = 0, RegistroC370Count = 0, RegistroC380Count = 0,
      RegistroC390Count = 0, RegistroC400Count = 0, RegistroC405Count = 0, RegistroC410Count = 0,
      RegistroC420Count = 0, RegistroC425Count = 0, RegistroC430Count = 0, RegistroC460Count = 0,
      RegistroC465Count = 0, RegistroC470Count = 0, RegistroC480Count = 0, RegistroC490Count = 0,
      RegistroC495Count = 0, RegistroC500Count = 0, RegistroC510Count = 0, RegistroC590Count = 0,
      RegistroC591Count = 0, RegistroC595Count = 0, RegistroC597Count = 0, RegistroC600Count = 0,
      RegistroC601Count = 0, RegistroC610Count = 0, RegistroC690Count = 0, RegistroC700Count = 0,
      RegistroC790Count = 0, RegistroC791Count = 0, RegistroC800Count = 0, RegistroC810Count = 0,
      RegistroC850Count = 0, RegistroC860Count = 0, RegistroC870Count = 0, RegistroC890Count = 0;
};

class TBloco_C : public TSPED, public TContadoresBloco_C {
public:
  explicit TBloco_C(TSPEDFiscal* owner = nullptr);

  TBloco_0* Bloco_0 = nullptr;  // set by the component, not owned
  TSPEDFiscal* FOwner = nullptr;  // not owned

  TRegistroC001& RegistroC001() { return *rC001_; }
  TRegistroC990& RegistroC990() { return *rC990_; }
  TRegistroC001* RegistroC001New() { return rC001_.get(); }

  void LimpaRegistros() override;
  void WriteRegistroC001();
  void WriteRegistroC990();

private:
  void Cria();
  std::unique_ptr<TRegistroC001> rC001_;
  std::unique_ptr<TRegistroC990> rC990_;
};

// Write hooks of block C, handed to the writer by the component.
class TEventsBloco_C {};

// The register checks of block C, handed to the writer by the component.
class TChecksBloco_C {};

}  // namespace sped
