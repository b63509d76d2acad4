#pragma once
// Writer of block H (inventory): opener H001, closer H990
// and the register counters the component reads for block 9. Its register tree and list
// writers follow the pattern of block 0.
#include "sped/bloco_0.h"

#include <memory>

namespace sped {

class TRegistroH001 : public TOpenBlocos {
public:
  TRegistroH001() { IND_MOV = imSemDados; }
};

class TRegistroH990 {
public:
  int QTD_LIN_H = 0;
};

// Lines of each register written in this generation, read by the component for block 9.
struct TContadoresBloco_H {
  int RegistroH005Count = 0, RegistroH010Count = 0, RegistroH020Count = 0, RegistroH030Count = 0;
};

class TBloco_H : public TSPED, public TContadoresBloco_H {
public:
  TBloco_H();

  TBloco_0* Bloco_0 = nullptr;  // set by the component, not owned

  TRegistroH001& RegistroH001() { return *rH001_; }
  TRegistroH990& RegistroH990() { return *rH990_; }
  TRegistroH001* RegistroH001New() { return rH001_.get(); }

  void LimpaRegistros() override;
  void WriteRegistroH001();
  void WriteRegistroH990();

private:
  void Cria();
  std::unique_ptr<TRegistroH001> rH001_;
  std::unique_ptr<TRegistroH990> rH990_;
};

}  // namespace sped
