#pragma once
// Writer of block G (ICMS credit on fixed assets): opener G001, closer G990
// and the register counters the component reads for block 9. Its register tree and list
// writers follow the pattern of block 0.
#include "sped/bloco_0.h"

#include <memory>

namespace sped {

class TRegistroG001 : public TOpenBlocos {
public:
  TRegistroG001() { IND_MOV = imSemDados; }
};

class TRegistroG990 {
public:
  int QTD_LIN_G = 0;
};

// Lines of each register written in this generation, read by the component for block 9.
struct TContadoresBloco_G {
  int RegistroG110Count = 0, RegistroG125Count = 0, RegistroG126Count = 0, RegistroG130Count = 0,
      RegistroG140Count = 0;
};

class TBloco_G : public TSPED, public TContadoresBloco_G {
public:
  TBloco_G();

  TBloco_0* Bloco_0 = nullptr;  // set by the component, not owned

  TRegistroG001& RegistroG001() { return *rG001_; }
  TRegistroG990& RegistroG990() { return *rG990_; }
  TRegistroG001* RegistroG001New() { return rG001_.get(); }

  void LimpaRegistros() override;
  void WriteRegistroG001();
  void WriteRegistroG990();

private:
  void Cria();
  std::unique_ptr<TRegistroG001> rG001_;
  std::unique_ptr<TRegistroG990> rG990_;
};

}  // namespace sped
