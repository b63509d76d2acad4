#pragma once
// Block G of the EFD ICMS/IPI file: the control of ICMS credit on fixed assets (CIAP). Per period
// the balances and the appropriated credit (G110), the movements of each asset (G125) with other
// credits (G126), and the documents of the acquisitions (G130) with their items (G140).
#include "sped/bloco_0.h"
#include "sped/bloco_sped.h"

#include <memory>
#include <string>

namespace sped {

class TRegistroG126 {
public:
  TDateTime DT_INI = 0, DT_FIN = 0;
  int NUM_PARC = 0;
  double VL_PARC_PASS = 0, VL_TRIB_OC = 0, VL_TOTAL = 0, IND_PER_SAI = 0, VL_PARC_APROP = 0;
};
using TRegistroG126List = TRegistroLista<TRegistroG126>;

class TRegistroG140 {
public:
  std::string NUM_ITEM, COD_ITEM;
  double QTDE = 0;
  std::string UNID;
  double VL_ICMS_OP_APLICADO = 0, VL_ICMS_ST_APLICADO = 0, VL_ICMS_FRT_APLICADO = 0,
         VL_ICMS_DIF_APLICADO = 0;
};
using TRegistroG140List = TRegistroLista<TRegistroG140>;

class TRegistroG130 {
public:
  TIndEmit IND_EMIT = edEmissaoPropria;
  std::string COD_PART, COD_MOD, SERIE, NUM_DOC, CHV_NFE_CTE;
  TDateTime DT_DOC = 0;
  std::string NUM_DA;
  TRegistroG140List RegistroG140;
};
using TRegistroG130List = TRegistroLista<TRegistroG130>;

class TRegistroG125 {
public:
  std::string COD_IND_BEM;
  TDateTime DT_MOV = 0;
  TMovimentoBens TIPO_MOV = mbcSI;
  double VL_IMOB_ICMS_OP = 0, VL_IMOB_ICMS_ST = 0, VL_IMOB_ICMS_FRT = 0, VL_IMOB_ICMS_DIF = 0;
  int NUM_PARC = 0;
  double VL_PARC_PASS = 0, VL_PARC_APROP = 0;
  TRegistroG126List RegistroG126;
  TRegistroG130List RegistroG130;
};
using TRegistroG125List = TRegistroLista<TRegistroG125>;

class TRegistroG110 {
public:
  std::string MODO_CIAP;
  double SALDO_IN_ICMS = 0, SALDO_FN_ICMS = 0, SOM_PARC = 0, VL_TRIB_EXP = 0, VL_TOTAL = 0,
         IND_PER_SAI = 0, ICMS_APROP = 0, SOM_ICMS_OC = 0;
  TRegistroG125List RegistroG125;
};
using TRegistroG110List = TRegistroLista<TRegistroG110>;

class TRegistroG001 : public TOpenBlocos {
public:
  TRegistroG001() { IND_MOV = imSemDados; }
  TRegistroG110List RegistroG110;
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

class TBloco_G : public TBlocoSPED, public TContadoresBloco_G {
public:
  TBloco_G();

  TBloco_0* Bloco_0 = nullptr;  // set by the component, not owned

  TRegistroG001& RegistroG001() { return *rG001_; }
  TRegistroG990& RegistroG990() { return *rG990_; }

  TRegistroG001* RegistroG001New() { return rG001_.get(); }
  TRegistroG110* RegistroG110New() { return rG001_->RegistroG110.New(); }
  TRegistroG125* RegistroG125New();
  TRegistroG126* RegistroG126New();
  TRegistroG130* RegistroG130New();
  TRegistroG140* RegistroG140New();

  void LimpaRegistros() override;
  void WriteRegistroG001();
  void WriteRegistroG990();

protected:
  int& QtdLin() override { return rG990_->QTD_LIN_G; }

private:
  void Cria();
  TCodVer Versao() const { return Bloco_0 ? Bloco_0->Registro0000().COD_VER : vlVersao113; }
  TRegistroG125& G125(std::string_view filho);
  void WriteRegistroG110();
  void WriteRegistroG125(const TRegistroG110& pai);
  void WriteRegistroG130(const TRegistroG125& pai);

  std::unique_ptr<TRegistroG001> rG001_;
  std::unique_ptr<TRegistroG990> rG990_;
};

}  // namespace sped
