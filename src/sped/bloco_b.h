/*
 * Defines the records of the block and the class that owns and writes them. TRegistroB001 holds
 * the top-level lists, and child lists sit by value inside their parents, so dropping a parent
 * drops its children. A caller fills the tree through the New methods, sets Bloco_0, and then
 * calls WriteRegistroB001 and WriteRegistroB990 in that order. The counters are kept in a separate
 * base struct so that they can be reset in one go and read after writing.
 */
#pragma once
// Block B of the EFD ICMS/IPI file: the municipal service tax (ISS) of taxpayers of the Distrito
// Federal. Service documents (B020 with B025), consolidated documents (B030 with B035), ISS by
// account (B350), the assessment (B420 to B470) and the sole-practitioner professionals (B500 with
// B510). Only a taxpayer whose 0000 state is "DF" gets registers below B001.
#include "sped/bloco_0.h"
#include "sped/bloco_sped.h"

#include <memory>
#include <string>

namespace sped {

// Also serves as TRegistroB035 through an alias, so a field added here appears in both registers.
class TRegistroB025 {
public:
  // The order of the columns is set by WriteRegistroB025, not by this declaration: there
  // VL_ISNT_ISS_P comes last of the numbers and COD_SERV after it.
  double VL_CONT_P = 0, VL_BC_ISS_P = 0, ALIQ_ISS = 0, VL_ISS_P = 0, VL_ISNT_ISS_P = 0;
  std::string COD_SERV;
};
using TRegistroB025List = TRegistroLista<TRegistroB025>;
using TRegistroB035 = TRegistroB025;
using TRegistroB035List = TRegistroLista<TRegistroB035>;

class TRegistroB020 {
public:
  // The indicators have no unset state: a record the caller leaves untouched is written with these
  // defaults as if they had been chosen.
  TIndOper IND_OPER = tpEntradaAquisicao;
  TIndEmit IND_EMIT = edEmissaoPropria;
  std::string COD_PART, COD_MOD;
  TCodSit COD_SIT = sdRegular;
  std::string SER, NUM_DOC, CHV_NFE;
  TDateTime DT_DOC = 0;
  std::string COD_MUN_SERV;
  double VL_CONT = 0, VL_MAT_TERC = 0, VL_SUB = 0, VL_ISNT_ISS = 0, VL_DED_BC = 0, VL_BC_ISS = 0,
         VL_BC_ISS_RT = 0, VL_ISS_RT = 0, VL_ISS = 0;
  std::string COD_INF_OBS;
  // Held by value, so these children are released when the written B020 list is cleared.
  TRegistroB025List RegistroB025;
};
using TRegistroB020List = TRegistroLista<TRegistroB020>;

class TRegistroB030 {
public:
  std::string COD_MOD, SER, NUM_DOC_INI, NUM_DOC_FIN;
  TDateTime DT_DOC = 0;
  // QTD_CANC is a double like the amounts beside it, but the writer gives it no decimals.
  double QTD_CANC = 0, VL_CONT = 0, VL_ISNT_ISS = 0, VL_BC_ISS = 0, VL_ISS = 0;
  std::string COD_INF_OBS;
  TRegistroB035List RegistroB035;
};
using TRegistroB030List = TRegistroLista<TRegistroB030>;

class TRegistroB350 {
public:
  std::string COD_CTD, CTA_ISS, CTA_COSIF;
  double QTD_OCOR = 0;
  std::string COD_SERV;
  double VL_CONT = 0, VL_BC_ISS = 0, ALIQ_ISS = 0, VL_ISS = 0;
  std::string COD_INF_OBS;
};
using TRegistroB350List = TRegistroLista<TRegistroB350>;

class TRegistroB420 {
public:
  double VL_CONT = 0, VL_BC_ISS = 0, ALIQ_ISS = 0, VL_ISNT_ISS = 0, VL_ISS = 0;
  std::string COD_SERV;
};
using TRegistroB420List = TRegistroLista<TRegistroB420>;

class TRegistroB440 {
public:
  TIndOper IND_OPER = tpEntradaAquisicao;
  std::string COD_PART;
  double VL_CONT_RT = 0, VL_BC_ISS_RT = 0, VL_ISS_RT = 0;
};
using TRegistroB440List = TRegistroLista<TRegistroB440>;

class TRegistroB460 {
public:
  // As in B020, the three indicators of this record start at a real value and have to be set
  // whenever the default is not meant.
  TIndicadorDeducao IND_DED = tidCompensacaoISS;
  double VL_DED = 0;
  std::string NUM_PROC;
  TIndicadorProcesso IND_PROC = tipSefin;
  std::string PROC, COD_INF_OBS;
  TIndicadorObrigacao IND_OBR = tioISSProprio;
};
using TRegistroB460List = TRegistroLista<TRegistroB460>;

class TRegistroB470 {
public:
  double VL_CONT = 0, VL_MAT_TERC = 0, VL_MAT_PROP = 0, VL_SUB = 0, VL_ISNT = 0, VL_DED_BC = 0,
         VL_BC_ISS = 0, VL_BC_ISS_RT = 0, VL_ISS = 0, VL_ISS_RT = 0, VL_DED = 0, VL_ISS_REC = 0,
         VL_ISS_ST = 0, VL_ISS_REC_UNI = 0;
};
using TRegistroB470List = TRegistroLista<TRegistroB470>;

class TRegistroB510 {
public:
  std::string IND_PROF, IND_ESC, IND_SOC, CPF, NOME;
};
using TRegistroB510List = TRegistroLista<TRegistroB510>;

class TRegistroB500 {
public:
  // QTD_PROF is written as filled and is not taken from the child list: adding three B510 records
  // does not make it 3.
  double VL_REC = 0, QTD_PROF = 0, VL_OR = 0;
  TRegistroB510List RegistroB510;
};
using TRegistroB500List = TRegistroLista<TRegistroB500>;

class TRegistroB001 : public TOpenBlocos {
public:
  // Starts as a block without data; the flag WriteRegistroB001 passes to Abertura is worked out
  // from the lists at writing time.
  TRegistroB001() { IND_MOV = imSemDados; }
  TRegistroB020List RegistroB020;
  TRegistroB030List RegistroB030;
  TRegistroB350List RegistroB350;
  TRegistroB420List RegistroB420;
  TRegistroB440List RegistroB440;
  TRegistroB460List RegistroB460;
  TRegistroB470List RegistroB470;
  TRegistroB500List RegistroB500;
};

class TRegistroB990 {
public:
  // Zero also means that the block has not been opened yet in this generation, which is what
  // WriteRegistroB001 tests before it writes.
  int QTD_LIN_B = 0;
};

// Lines of each register written in this generation, read by the component for block 9.
struct TContadoresBloco_B {
  // A new register needs its counter in this struct, because both resets assign a fresh struct and
  // reach only what is declared here.
  int RegistroB020Count = 0, RegistroB025Count = 0, RegistroB030Count = 0, RegistroB035Count = 0,
      RegistroB350Count = 0, RegistroB420Count = 0, RegistroB440Count = 0, RegistroB460Count = 0,
      RegistroB470Count = 0, RegistroB500Count = 0, RegistroB510Count = 0;
};

class TBloco_B : public TBlocoSPED, public TContadoresBloco_B {
public:
  TBloco_B();

  // While it is null the block is declared without data, even when the lists are filled.
  TBloco_0* Bloco_0 = nullptr;  // set by the component, not owned

  TRegistroB001& RegistroB001() { return *rB001_; }
  TRegistroB990& RegistroB990() { return *rB990_; }

  // Hands out the opening record that already exists and creates nothing, so repeated calls return
  // the same pointer until LimpaRegistros replaces the record.
  TRegistroB001* RegistroB001New() { return rB001_.get(); }
  TRegistroB020* RegistroB020New() { return rB001_->RegistroB020.New(); }
  TRegistroB025* RegistroB025New();
  TRegistroB030* RegistroB030New() { return rB001_->RegistroB030.New(); }
  TRegistroB035* RegistroB035New();
  TRegistroB350* RegistroB350New() { return rB001_->RegistroB350.New(); }
  TRegistroB420* RegistroB420New() { return rB001_->RegistroB420.New(); }
  TRegistroB440* RegistroB440New() { return rB001_->RegistroB440.New(); }
  TRegistroB460* RegistroB460New() { return rB001_->RegistroB460.New(); }
  TRegistroB470* RegistroB470New() { return rB001_->RegistroB470.New(); }
  TRegistroB500* RegistroB500New() { return rB001_->RegistroB500.New(); }
  TRegistroB510* RegistroB510New();

  void LimpaRegistros() override;
  void WriteRegistroB001();
  void WriteRegistroB990();

protected:
  // Gives the base class access to this block's own line total, held in the closing record.
  int& QtdLin() override { return rB990_->QTD_LIN_B; }

private:
  void Cria();
  void WriteRegistroB020();
  // contador is a reference to one of the counters of the base struct, so the caller's choice
  // decides which register the lines are counted under.
  void WriteRegistroB025(const TRegistroB025List& lista, std::string_view codigo, int& contador);
  void WriteRegistroB030();
  void WriteRegistroB350();
  void WriteRegistroB420();
  void WriteRegistroB440();
  void WriteRegistroB460();
  void WriteRegistroB470();
  void WriteRegistroB500();

  std::unique_ptr<TRegistroB001> rB001_;
  std::unique_ptr<TRegistroB990> rB990_;
};

// Block B has no write hooks; the object exists so that the component offers one per block.
class TEventsBloco_B {};

}  // namespace sped
