#pragma once
// Writer of block 1 (other information): opener 1001, closer 1990
// and the register counters the component reads for block 9. Its register tree and list
// writers follow the pattern of block 0.
#include "sped/bloco_0.h"

#include <memory>

namespace sped {

class TRegistro1001 : public TOpenBlocos {
public:
  TRegistro1001() { IND_MOV = imSemDados; }
};

class TRegistro1990 {
public:
  int QTD_LIN_1 = 0;
};

// Lines of each register written in this generation, read by the component for block 9.
struct TContadoresBloco_1 {
  int Registro1010Count = 0, Registro1100Count = 0, Registro1105Count = 0, Registro1110Count = 0,
      Registro1200Count = 0, Registro1210Count = 0, Registro1250Count = 0, Registro1255Count = 0,
      Registro1300Count = 0, Registro1310Count = 0, Registro1320Count = 0, Registro1350Count = 0,
      Registro1360Count = 0, Registro1370Count = 0, Registro1390Count = 0, Registro1391Count = 0,
      Registro1400Count = 0, Registro1500Count = 0, Registro1510Count = 0, Registro1600Count = 0,
      Registro1700Count = 0, Registro1710Count = 0, Registro1800Count = 0, Registro1900Count = 0,
      Registro1910Count = 0, Registro1920Count = 0, Registro1921Count = 0, Registro1922Count = 0,
      Registro1923Count = 0, Registro1925Count = 0, Registro1926Count = 0, Registro1960Count = 0,
      Registro1970Count = 0, Registro1975Count = 0, Registro1980Count = 0;
};

class TBloco_1 : public TSPED, public TContadoresBloco_1 {
public:
  TBloco_1();

  TBloco_0* Bloco_0 = nullptr;  // set by the component, not owned

  TRegistro1001& Registro1001() { return *r1001_; }
  TRegistro1990& Registro1990() { return *r1990_; }
  TRegistro1001* Registro1001New() { return r1001_.get(); }

  void LimpaRegistros() override;
  void WriteRegistro1001();
  void WriteRegistro1990();

private:
  void Cria();
  std::unique_ptr<TRegistro1001> r1001_;
  std::unique_ptr<TRegistro1990> r1990_;
};

}  // namespace sped
