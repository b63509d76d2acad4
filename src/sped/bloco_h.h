#pragma once
// Block H of the EFD ICMS/IPI file: the physical inventory. One H005 per inventory (date, total,
// reason) with its items H010 and, per item, the ICMS (H020) and ICMS-ST (H030) information.
#include "sped/bloco_0.h"
#include "sped/bloco_sped.h"

#include <memory>
#include <string>

namespace sped {

enum TMotInv {
  miFinalPeriodo, miMudancaTributacao, miBaixaCadastral, miRegimePagamento, miDeterminacaoFiscos,
  miControleMercadoriaSujeitaST
};
enum TIndProp { piInformante, piInformanteNoTerceiro, piTerceiroNoInformante };

class TRegistroH020 {
public:
  std::string CST_ICMS;
  double BC_ICMS = 0, VL_ICMS = 0;
};
using TRegistroH020List = TRegistroLista<TRegistroH020>;

class TRegistroH030 {
public:
  double VL_ICMS_OP = 0, VL_BC_ICMS_ST = 0, VL_ICMS_ST = 0, VL_FCP = 0;
};
using TRegistroH030List = TRegistroLista<TRegistroH030>;

class TRegistroH010 {
public:
  std::string COD_ITEM, UNID;
  double QTD = 0, VL_UNIT = 0, VL_ITEM = 0;
  TIndProp IND_PROP = piInformante;
  std::string COD_PART, TXT_COMPL, COD_CTA;
  double VL_ITEM_IR = 0;
  TRegistroH020List RegistroH020;
  TRegistroH030List RegistroH030;
};

class TRegistroH010List : public TRegistroLista<TRegistroH010> {
public:
  bool LocalizaRegistro(std::string_view pCOD_ITEM) const;
};

class TRegistroH005 {
public:
  TDateTime DT_INV = 0;
  double VL_INV = 0;
  TMotInv MOT_INV = miFinalPeriodo;
  TRegistroH010List RegistroH010;
};
using TRegistroH005List = TRegistroLista<TRegistroH005>;

class TRegistroH001 : public TOpenBlocos {
public:
  TRegistroH001() { IND_MOV = imSemDados; }
  TRegistroH005List RegistroH005;
};

class TRegistroH990 {
public:
  int QTD_LIN_H = 0;
};

// Lines of each register written in this generation, read by the component for block 9.
struct TContadoresBloco_H {
  int RegistroH005Count = 0, RegistroH010Count = 0, RegistroH020Count = 0, RegistroH030Count = 0;
};

class TBloco_H : public TBlocoSPED, public TContadoresBloco_H {
public:
  TBloco_H();

  TBloco_0* Bloco_0 = nullptr;  // set by the component, not owned

  TRegistroH001& RegistroH001() { return *rH001_; }
  TRegistroH990& RegistroH990() { return *rH990_; }

  TRegistroH001* RegistroH001New() { return rH001_.get(); }
  TRegistroH005* RegistroH005New() { return rH001_->RegistroH005.New(); }
  TRegistroH010* RegistroH010New();
  TRegistroH020* RegistroH020New();
  TRegistroH030* RegistroH030New();

  void LimpaRegistros() override;
  void WriteRegistroH001();
  void WriteRegistroH990();

protected:
  int& QtdLin() override { return rH990_->QTD_LIN_H; }

private:
  void Cria();
  TCodVer Versao() const { return Bloco_0 ? Bloco_0->Registro0000().COD_VER : vlVersao113; }
  TRegistroH010& H010(std::string_view filho);
  void WriteRegistroH005();
  void WriteRegistroH010(const TRegistroH005& pai);

  std::unique_ptr<TRegistroH001> rH001_;
  std::unique_ptr<TRegistroH990> rH990_;
};

}  // namespace sped
