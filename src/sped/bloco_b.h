#pragma once
// Writer of block B (ISS of the Distrito Federal): opener B001, closer B990
// and the register counters the component reads for block 9. Its register tree and list
// writers follow the pattern of block 0.
#include "sped/bloco_0.h"

#include <memory>

namespace sped {

class TRegistroB001 : public TOpenBlocos {
public:
  TRegistroB001() { IND_MOV = imSemDados; }
};

class TRegistroB990 {
public:
  int QTD_LIN_B = 0;
};

// Lines of each register written in this generation, read by the component for block 9.
struct TContadoresBloco_B {
  int RegistroB020Count = 0, RegistroB025Count = 0, RegistroB030Count = 0, RegistroB035Count = 0,
      RegistroB350Count = 0, RegistroB420Count = 0, RegistroB440Count = 0, RegistroB460Count = 0,
      RegistroB470Count = 0, RegistroB500Count = 0, RegistroB510Count = 0;
};

class TBloco_B : public TSPED, public TContadoresBloco_B {
public:
  TBloco_B();

  TBloco_0* Bloco_0 = nullptr;  // set by the component, not owned

  TRegistroB001& RegistroB001() { return *rB001_; }
  TRegistroB990& RegistroB990() { return *rB990_; }
  TRegistroB001* RegistroB001New() { return rB001_.get(); }

  void LimpaRegistros() override;
  void WriteRegistroB001();
  void WriteRegistroB990();

private:
  void Cria();
  std::unique_ptr<TRegistroB001> rB001_;
  std::unique_ptr<TRegistroB990> rB990_;
};

// Write hooks of block B, handed to the writer by the component.
class TEventsBloco_B {};

}  // namespace sped
