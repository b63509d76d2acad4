#pragma once
// Writer of block K (production and stock control): opener K001, closer K990
// and the register counters the component reads for block 9. Its register tree and list
// writers follow the pattern of block 0.
#include "sped/bloco_0.h"

#include <memory>

namespace sped {

class TRegistroK001 : public TOpenBlocos {
public:
  TRegistroK001() { IND_MOV = imSemDados; }
};

class TRegistroK990 {
public:
  int QTD_LIN_K = 0;
};

// Lines of each register written in this generation, read by the component for block 9.
struct TContadoresBloco_K {
  int RegistroK100Count = 0, RegistroK200Count = 0, RegistroK210Count = 0, RegistroK215Count = 0,
      RegistroK220Count = 0, RegistroK230Count = 0, RegistroK235Count = 0, RegistroK250Count = 0,
      RegistroK255Count = 0, RegistroK260Count = 0, RegistroK265Count = 0, RegistroK270Count = 0,
      RegistroK275Count = 0, RegistroK280Count = 0, RegistroK290Count = 0, RegistroK291Count = 0,
      RegistroK292Count = 0, RegistroK300Count = 0, RegistroK301Count = 0, RegistroK302Count = 0;
};

class TBloco_K : public TSPED, public TContadoresBloco_K {
public:
  TBloco_K();

  TBloco_0* Bloco_0 = nullptr;  // set by the component, not owned

  TRegistroK001& RegistroK001() { return *rK001_; }
  TRegistroK990& RegistroK990() { return *rK990_; }
  TRegistroK001* RegistroK001New() { return rK001_.get(); }

  void LimpaRegistros() override;
  void WriteRegistroK001();
  void WriteRegistroK990();

private:
  void Cria();
  std::unique_ptr<TRegistroK001> rK001_;
  std::unique_ptr<TRegistroK990> rK990_;
};

}  // namespace sped
