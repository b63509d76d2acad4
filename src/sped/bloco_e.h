#pragma once
// Writer of block E (tax assessments): opener E001, closer E990
// and the register counters the component reads for block 9. Its register tree and list
// writers follow the pattern of block 0.
#include "sped/bloco_0.h"

#include <memory>

namespace sped {

class TRegistroE001 : public TOpenBlocos {
public:
  TRegistroE001() { IND_MOV = imSemDados; }
};

class TRegistroE990 {
public:
  int QTD_LIN_E = 0;
};

// Lines of each register written in this generation, read by the component for block 9.
struct TContadoresBloco_E {
  int RegistroE100Count = 0, RegistroE110Count = 0, RegistroE111Count = 0, RegistroE112Count = 0,
      RegistroE113Count = 0, RegistroE115Count = 0, RegistroE116Count = 0, RegistroE200Count = 0,
      RegistroE210Count = 0, RegistroE220Count = 0, RegistroE230Count = 0, RegistroE240Count = 0,
      RegistroE250Count = 0, RegistroE300Count = 0, RegistroE310Count = 0, RegistroE311Count = 0,
      RegistroE312Count = 0, RegistroE313Count = 0, RegistroE316Count = 0, RegistroE500Count = 0,
      RegistroE510Count = 0, RegistroE520Count = 0, RegistroE530Count = 0, RegistroE531Count = 0;
};

class TBloco_E : public TSPED, public TContadoresBloco_E {
public:
  TBloco_E();

  TBloco_0* Bloco_0 = nullptr;  // set by the component, not owned

  TRegistroE001& RegistroE001() { return *rE001_; }
  TRegistroE990& RegistroE990() { return *rE990_; }
  TRegistroE001* RegistroE001New() { return rE001_.get(); }

  void LimpaRegistros() override;
  void WriteRegistroE001();
  void WriteRegistroE990();

private:
  void Cria();
  std::unique_ptr<TRegistroE001> rE001_;
  std::unique_ptr<TRegistroE990> rE990_;
};

// Write hooks of block E, handed to the writer by the component.
class TEventsBloco_E {};

}  // namespace sped
