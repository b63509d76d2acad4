#pragma once
// Writer of block D (transport and communication services): opener D001, closer D990
// and the register counters the component reads for block 9. Its register tree and list
// writers follow the pattern of block 0.
#include "sped/bloco_0.h"

#include <memory>

namespace sped {

class TRegistroD001 : public TOpenBlocos {
public:
  TRegistroD001() { IND_MOV = imSemDados; }
};

class TRegistroD990 {
public:
  int QTD_LIN_D = 0;
};

// Lines of each register written in this generation, read by the component for block 9.
struct TContadoresBloco_D {
  int RegistroD100Count = 0, RegistroD101Count = 0, RegistroD110Count = 0, RegistroD120Count = 0,
      RegistroD130Count = 0, RegistroD140Count = 0, RegistroD150Count = 0, RegistroD160Count = 0,
      RegistroD161Count = 0, RegistroD162Count = 0, RegistroD170Count = 0, RegistroD180Count = 0,
      RegistroD190Count = 0, RegistroD195Count = 0, RegistroD197Count = 0, RegistroD300Count = 0,
      RegistroD301Count = 0, RegistroD310Count = 0, RegistroD350Count = 0, RegistroD355Count = 0,
      RegistroD360Count = 0, RegistroD365Count = 0, RegistroD370Count = 0, RegistroD390Count = 0,
      RegistroD400Count = 0, RegistroD410Count = 0, RegistroD411Count = 0, RegistroD420Count = 0,
      RegistroD500Count = 0, RegistroD510Count = 0, RegistroD530Count = 0, RegistroD590Count = 0,
      RegistroD600Count = 0, RegistroD610Count = 0, RegistroD690Count = 0, RegistroD695Count = 0,
      RegistroD696Count = 0, RegistroD697Count = 0;
};

class TBloco_D : public TSPED, public TContadoresBloco_D {
public:
  TBloco_D();

  TBloco_0* Bloco_0 = nullptr;  // set by the component, not owned

  TRegistroD001& RegistroD001() { return *rD001_; }
  TRegistroD990& RegistroD990() { return *rD990_; }
  TRegistroD001* RegistroD001New() { return rD001_.get(); }

  void LimpaRegistros() override;
  void WriteRegistroD001();
  void WriteRegistroD990();

private:
  void Cria();
  std::unique_ptr<TRegistroD001> rD001_;
  std::unique_ptr<TRegistroD990> rD990_;
};

// Write hooks of block D, handed to the writer by the component.
class TEventsBloco_D {};

}  // namespace sped
