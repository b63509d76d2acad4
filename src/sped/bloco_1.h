/*
 * Holds block 1 in memory as a tree of plain records and declares the class that builds and writes
 * it. Each register class has public fields with neutral defaults, and a parent keeps its children
 * in lists held by value, so the nesting of the lists is the nesting of the registers in the file.
 * A caller obtains records through the New methods of the block class and fills their fields
 * directly. The write methods then go from the opening register to the closing one, which carries
 * the line count. The counters and the block 0 pointer are the state shared with the rest of the
 * generator.
 */
#pragma once
// Block 1 of the EFD ICMS/IPI file: other information of the period. The indicators of the
// block (1010), exports (1100), transfers of accumulated credit (1200), ICMS-ST restitution and
// complement (1250), fuel stock, tanks and pumps (1300, 1350), ethanol and sugar (1390), value
// added per municipality (1400), electricity (1500), card operations (1600), document forms used
// (1700), air transport (1800), separate ICMS settlements (1900) and the three registers of
// Pernambuco (1960, 1970, 1980).
#include "sped/bloco_0.h"
#include "sped/bloco_sped.h"
#include "sped/enumeracoes.h"

#include <memory>
#include <string>

namespace sped {

// Unscoped, as are the other enums here, so their enumerators land directly in namespace sped; the
// short prefix of each group keeps them from clashing.
enum TTipoDocto {
  docDeclaracaoExportacao, docDeclaracaoSimplesExportacao, docDeclaracaoUnicaExportacao
};
enum TExportacao { exDireta, exIndireta };
// The values run from 0 for ceAWB to 21 for ceCOutros. Inserting a name in the middle shifts all
// those after it, so any table indexed by this enum has to change with it.
enum TConhecEmbarque {
  ceAWB, ceMAWB, ceHAWB, ceCOMAT, ceRExpressas, ceEtiqREspressas, ceHrExpressas, ceAV7, ceBL,
  ceMBL, ceHBL, ceCTR, ceDSIC, ceComatBL, ceRWB, ceHRWB, ceTifDta, ceCP2, ceNaoIATA, ceMNaoIATA,
  ceHNaoIATA, ceCOutros
};
enum TMedicao { medAnalogico, medDigital };
enum TClasseConsumo {
  ccComercial, ccConsumoProprio, ccIluminacaoPublica, ccIndustrial, ccPoderPublico,
  ccResidencial, ccRural, ccServicoPublico
};
enum TDispositivo { cdaFormSeguranca, cdaFSDA, cdaNFe, cdaFormContinuo, cdaBlocos, cdaJogosSoltos };

// The indicators that say which registers of the block the file holds ("S" or "N").
class TRegistro1010 {
public:
  // Plain strings that start empty. This type does not tie them to the lists of the block, so
  // filling Registro1100, for instance, does not by itself set IND_EXP.
  std::string IND_EXP, IND_CCRF, IND_COMB, IND_USINA, IND_VA, IND_EE, IND_CART, IND_FORM,
      IND_AER, IND_GIAF1, IND_GIAF3, IND_GIAF4, IND_REST_RESSARC_COMPL_ICMS;
};
using TRegistro1010List = TRegistroLista<TRegistro1010>;

// Innermost level of the export registers. Children are declared before their parents throughout,
// because a parent holds the child list by value and needs its alias to exist already.
class TRegistro1110 {
public:
  std::string COD_PART, COD_MOD, SER, NUM_DOC;
  TDateTime DT_DOC = 0;
  std::string CHV_NFE, NR_MEMO;
  double QTD = 0;
  std::string UNID;
};
using TRegistro1110List = TRegistroLista<TRegistro1110>;

class TRegistro1105 {
public:
  std::string COD_MOD, SERIE, NUM_DOC, CHV_NFE;
  TDateTime DT_DOC = 0;
  std::string COD_ITEM;
  TRegistro1110List Registro1110;
};
using TRegistro1105List = TRegistroLista<TRegistro1105>;

class TRegistro1100 {
public:
  // The default is a real document type, not a "none" value, so a record whose IND_DOC was never
  // set looks the same as one set to docDeclaracaoExportacao. NAT_EXP and TP_CHC below behave
  // alike.
  TTipoDocto IND_DOC = docDeclaracaoExportacao;
  std::string NRO_DE;
  // Dates start at 0, which is how an unset date can be told from a filled one; the same holds for
  // the other TDateTime fields of the block.
  TDateTime DT_DE = 0;
  TExportacao NAT_EXP = exDireta;
  std::string NRO_RE;
  TDateTime DT_RE = 0;
  std::string CHC_EMB;
  TDateTime DT_CHC = 0, DT_AVB = 0;
  TConhecEmbarque TP_CHC = ceAWB;
  std::string PAIS;
  TRegistro1105List Registro1105;
};
using TRegistro1100List = TRegistroLista<TRegistro1100>;

class TRegistro1210 {
public:
  std::string TIPO_UTIL, NR_DOC;
  double VL_CRED_UTIL = 0;
  std::string CHV_DOCe;
};
using TRegistro1210List = TRegistroLista<TRegistro1210>;

class TRegistro1200 {
public:
  std::string COD_AJ_APUR;
  // Five independent fields: the closing balance is not derived from the others. Setting SLD_CRED
  // to 100 and CRED_UTIL to 30 leaves SLD_CRED_FIM at 0 until the caller fills it.
  double SLD_CRED = 0, CRED_APR = 0, CRED_RECEB = 0, CRED_UTIL = 0, SLD_CRED_FIM = 0;
  TRegistro1210List Registro1210;
};
using TRegistro1200List = TRegistroLista<TRegistro1200>;

// Carries the five amounts of its parent again, with the suffix _MOT, for one reason code. Neither
// type adds them up: two children of 30 and 70 do not make the parent field 100.
class TRegistro1255 {
public:
  std::string COD_MOT_REST_COMPL;
  double VL_CREDITO_ICMS_OP_MOT = 0, VL_ICMS_ST_REST_MOT = 0, VL_FCP_ST_REST_MOT = 0,
         VL_ICMS_ST_COMPL_MOT = 0, VL_FCP_ST_COMPL_MOT = 0;
};
using TRegistro1255List = TRegistroLista<TRegistro1255>;

class TRegistro1250 {
public:
  double VL_CREDITO_ICMS_OP = 0, VL_ICMS_ST_REST = 0, VL_FCP_ST_REST = 0, VL_ICMS_ST_COMPL = 0,
         VL_FCP_ST_COMPL = 0;
  TRegistro1255List Registro1255;
};
using TRegistro1250List = TRegistroLista<TRegistro1250>;

class TRegistro1320 {
public:
  // Numbers and tax identifiers are kept as text, which preserves leading zeros that a numeric
  // type would drop.
  std::string NUM_BICO, NR_INTERV, MOT_INTERV, NOM_INTERV, CNPJ_INTERV, CPF_INTERV;
  double VAL_FECHA = 0, VAL_ABERT = 0, VOL_AFERI = 0, VOL_VENDAS = 0;
};
using TRegistro1320List = TRegistroLista<TRegistro1320>;

class TRegistro1310 {
public:
  std::string NUM_TANQUE;
  // The same eight quantities as in the parent 1300, here for one tank. The two levels are stored
  // separately, so a change to a tank must also be made in the parent by whoever fills the
  // records.
  double ESTQ_ABERT = 0, VOL_ENTR = 0, VOL_DISP = 0, VOL_SAIDAS = 0, ESTQ_ESCR = 0,
         VAL_AJ_PERDA = 0, VAL_AJ_GANHO = 0, FECH_FISICO = 0;
  TRegistro1320List Registro1320;
};
using TRegistro1310List = TRegistroLista<TRegistro1310>;

class TRegistro1300 {
public:
  std::string COD_ITEM;
  TDateTime DT_FECH = 0;
  double ESTQ_ABERT = 0, VOL_ENTR = 0, VOL_DISP = 0, VOL_SAIDAS = 0, ESTQ_ESCR = 0,
         VAL_AJ_PERDA = 0, VAL_AJ_GANHO = 0, FECH_FISICO = 0;
  TRegistro1310List Registro1310;
};
using TRegistro1300List = TRegistroLista<TRegistro1300>;

class TRegistro1360 {
public:
  std::string NUM_LACRE;
  TDateTime DT_APLICACAO = 0;
};
using TRegistro1360List = TRegistroLista<TRegistro1360>;

class TRegistro1370 {
public:
  // Refers to nozzle, item and tank by their codes only. No pointer leads to the 1310 or 1320
  // records, so a renumbered tank has to be changed in both places.
  std::string NUM_BICO, COD_ITEM, NUM_TANQUE;
};
using TRegistro1370List = TRegistroLista<TRegistro1370>;

class TRegistro1350 {
public:
  std::string SERIE, FABRICANTE, MODELO;
  TMedicao TIPO_MEDICAO = medAnalogico;
  // Two sibling lists under the same pump: seals and nozzles are independent of each other, and
  // either may be empty.
  TRegistro1360List Registro1360;
  TRegistro1370List Registro1370;
};
using TRegistro1350List = TRegistroLista<TRegistro1350>;

class TRegistro1391 {
public:
  TDateTime DT_REGISTRO = 0;
  double QTD_MOID = 0, ESTQ_INI = 0, QTD_PRODUZ = 0, ENT_ANID_HID = 0, OUTR_ENTR = 0, PERDA = 0,
         CONS = 0, SAI_ANI_HID = 0, SAIDAS = 0, ESTQ_FIN = 0, ESTQ_INI_MEL = 0, PROD_DIA_MEL = 0,
         UTIL_MEL = 0, PROD_ALC_MEL = 0;
  std::string OBS, COD_ITEM;
  // An integer code starting at 0, unlike most codes of the block, which are strings starting
  // empty.
  int TP_RESIDUO = 0;
  double QTD_RESIDUO = 0;
};
using TRegistro1391List = TRegistroLista<TRegistro1391>;

class TRegistro1390 {
public:
  std::string COD_PROD;
  TRegistro1391List Registro1391;
};
using TRegistro1390List = TRegistroLista<TRegistro1390>;

class TRegistro1400 {
public:
  std::string COD_ITEM, MUN;
  double VALOR = 0;
};
using TRegistro1400List = TRegistroLista<TRegistro1400>;

class TRegistro1510 {
public:
  std::string NUM_ITEM, COD_ITEM, COD_CLASS;
  double QTD = 0;
  std::string UNID;
  double VL_ITEM = 0, VL_DESC = 0;
  std::string CST_ICMS, CFOP;
  double VL_BC_ICMS = 0, ALIQ_ICMS = 0, VL_ICMS = 0, VL_BC_ICMS_ST = 0, ALIQ_ST = 0,
         VL_ICMS_ST = 0;
  // The default counts as a real choice, so it has to be overwritten whenever the item's revenue
  // is not of the trPropria kind.
  TIndRec IND_REC = trPropria;
  std::string COD_PART;
  double VL_PIS = 0, VL_COFINS = 0;
  std::string COD_CTA;
};
using TRegistro1510List = TRegistroLista<TRegistro1510>;

class TRegistro1500 {
public:
  std::string IND_OPER, IND_EMIT, COD_PART, COD_MOD;
  // Defaults to a regular document; any other situation has to be set explicitly. COD_CONS
  // likewise starts at a real class, ccComercial.
  TCodSit COD_SIT = sdRegular;
  std::string SER, SUB;
  TClasseConsumo COD_CONS = ccComercial;
  std::string NUM_DOC;
  TDateTime DT_DOC = 0, DT_E_S = 0;
  double VL_DOC = 0, VL_DESC = 0, VL_FORN = 0, VL_SERV_NT = 0, VL_TERC = 0, VL_DA = 0,
         VL_BC_ICMS = 0, VL_ICMS = 0, VL_BC_ICMS_ST = 0, VL_ICMS_ST = 0;
  std::string COD_INF;
  double VL_PIS = 0, VL_COFINS = 0;
  // This field and the next start at an explicit "none" value, so here an unfilled field can be
  // recognised, unlike COD_CONS above.
  TTpLigacao TP_LIGACAO = tlNenhum;
  TGrupoTensao COD_GRUPO_TENSAO = gtNenhum;
  TRegistro1510List Registro1510;
};
using TRegistro1500List = TRegistroLista<TRegistro1500>;

class TRegistro1600 {
public:
  std::string COD_PART;
  double TOT_CREDITO = 0, TOT_DEBITO = 0;
};
using TRegistro1600List = TRegistroLista<TRegistro1600>;

class TRegistro1710 {
public:
  std::string NUM_DOC_INI, NUM_DOC_FIN;
};
using TRegistro1710List = TRegistroLista<TRegistro1710>;

class TRegistro1700 {
public:
  TDispositivo COD_DISP = cdaFormSeguranca;
  std::string COD_MOD, SER, SUB, NUM_DOC_INI, NUM_DOC_FIN, NUM_AUT;
  TRegistro1710List Registro1710;
};
using TRegistro1700List = TRegistroLista<TRegistro1700>;

class TRegistro1800 {
public:
  // IND_RAT is a number among the amounts, although the other IND_ fields of this block are
  // strings or enums.
  double VL_CARGA = 0, VL_PASS = 0, VL_FAT = 0, IND_RAT = 0, VL_ICMS_ANT = 0, VL_BC_ICMS = 0,
         VL_ICMS_APUR = 0, VL_BC_ICMS_APUR = 0, VL_DIF = 0;
};
using TRegistro1800List = TRegistroLista<TRegistro1800>;

class TRegistro1922 {
public:
  std::string NUM_DA, NUM_PROC, IND_PROC, PROC, TXT_COMPL;
};
using TRegistro1922List = TRegistroLista<TRegistro1922>;

class TRegistro1923 {
public:
  std::string COD_PART, COD_MOD, SER, SUB, NUM_DOC;
  TDateTime DT_DOC = 0;
  std::string COD_ITEM;
  double VL_AJ_ITEM = 0;
  std::string CHV_DOCe;
};
using TRegistro1923List = TRegistroLista<TRegistro1923>;

class TRegistro1921 {
public:
  std::string COD_AJ_APUR, DESCR_COMPL_AJ;
  double VL_AJ_APUR = 0;
  // Two separate child lists for one adjustment. A 1922 and a 1923 under the same 1921 are
  // siblings and carry no link to each other.
  TRegistro1922List Registro1922;
  TRegistro1923List Registro1923;
};
using TRegistro1921List = TRegistroLista<TRegistro1921>;

class TRegistro1925 {
public:
  std::string COD_INF_ADIC;
  double VL_INF_ADIC = 0;
  std::string DESCR_COMPL_AJ;
};
using TRegistro1925List = TRegistroLista<TRegistro1925>;

class TRegistro1926 {
public:
  std::string COD_OR;
  double VL_OR = 0;
  TDateTime DT_VCTO = 0;
  std::string COD_REC, NUM_PROC, IND_PROC, PROC, TXT_COMPL, MES_REF;
};
using TRegistro1926List = TRegistroLista<TRegistro1926>;

// The settlement's totals and the parent of three lists. This is the fourth level of the block
// (1001, 1900, 1910, 1920), and 1922 and 1923 lie two levels further down.
class TRegistro1920 {
public:
  // None of these totals is computed from the child lists by the type itself; each is 0 until
  // assigned.
  double VL_TOT_TRANSF_DEBITOS_OA = 0, VL_TOT_AJ_DEBITOS_OA = 0, VL_ESTORNOS_CRED_OA = 0,
         VL_TOT_TRANSF_CREDITOS_OA = 0, VL_TOT_AJ_CREDITOS_OA = 0, VL_ESTORNOS_DEB_OA = 0,
         VL_SLD_CREDOR_ANT_OA = 0, VL_SLD_APURADO_OA = 0, VL_TOT_DED = 0,
         VL_ICMS_RECOLHER_OA = 0, VL_SLD_CREDOR_TRANSP_OA = 0, DEB_ESP_OA = 0;
  TRegistro1921List Registro1921;
  TRegistro1925List Registro1925;
  TRegistro1926List Registro1926;
};
using TRegistro1920List = TRegistroLista<TRegistro1920>;

class TRegistro1910 {
public:
  // The period belongs to this level, so one 1900 can hold several periods, each with its own 1920
  // list.
  TDateTime DT_INI = 0, DT_FIN = 0;
  TRegistro1920List Registro1920;
};
using TRegistro1910List = TRegistroLista<TRegistro1910>;

class TRegistro1900 {
public:
  std::string IND_APUR_ICMS, DESCR_COMPL_OUT_APUR;
  TRegistro1910List Registro1910;
};
using TRegistro1900List = TRegistroLista<TRegistro1900>;

// The three registers of Pernambuco's assessment information (GIAF).
class TRegistro1960 {
public:
  std::string IND_AP;
  // The digits after G1_ are part of the field names, and the order of declaration follows them.
  // G3_ and G4_ do the same in 1970 and 1980.
  double G1_01 = 0, G1_02 = 0, G1_03 = 0, G1_04 = 0, G1_05 = 0, G1_06 = 0, G1_07 = 0, G1_08 = 0,
         G1_09 = 0, G1_10 = 0, G1_11 = 0;
};
using TRegistro1960List = TRegistroLista<TRegistro1960>;

class TRegistro1975 {
public:
  double ALIQ_IMP_BASE = 0, G3_10 = 0, G3_11 = 0, G3_12 = 0;
};
using TRegistro1975List = TRegistroLista<TRegistro1975>;

class TRegistro1970 {
public:
  std::string IND_AP;
  // G3_T stands between G3_07 and G3_08, and G3_10 to G3_12 live in the child 1975 rather than
  // here.
  double G3_01 = 0, G3_02 = 0, G3_03 = 0, G3_04 = 0, G3_05 = 0, G3_06 = 0, G3_07 = 0, G3_T = 0,
         G3_08 = 0, G3_09 = 0;
  TRegistro1975List Registro1975;
};
using TRegistro1970List = TRegistroLista<TRegistro1970>;

class TRegistro1980 {
public:
  std::string IND_AP;
  double G4_01 = 0, G4_02 = 0, G4_03 = 0, G4_04 = 0, G4_05 = 0, G4_06 = 0, G4_07 = 0, G4_08 = 0,
         G4_09 = 0, G4_10 = 0, G4_11 = 0, G4_12 = 0;
};
using TRegistro1980List = TRegistroLista<TRegistro1980>;

// Root of the tree: every top-level list of the block hangs from here, and the deeper registers
// are reached through their parents.
class TRegistro1001 : public TOpenBlocos {
public:
  // A new block starts out marked as having no data. IND_MOV belongs to the base class, so it is
  // assigned in the body, not in an initialiser list. Filling the lists directly does not change
  // it.
  TRegistro1001() { IND_MOV = imSemDados; }
  TRegistro1010List Registro1010;
  TRegistro1100List Registro1100;
  TRegistro1200List Registro1200;
  TRegistro1250List Registro1250;
  TRegistro1300List Registro1300;
  TRegistro1350List Registro1350;
  TRegistro1390List Registro1390;
  TRegistro1400List Registro1400;
  TRegistro1500List Registro1500;
  TRegistro1600List Registro1600;
  TRegistro1700List Registro1700;
  TRegistro1800List Registro1800;
  TRegistro1900List Registro1900;
  TRegistro1960List Registro1960;
  TRegistro1970List Registro1970;
  TRegistro1980List Registro1980;
};

class TRegistro1990 {
public:
  int QTD_LIN_1 = 0;
};

// Lines of each register written in this generation, read by the component for block 9.
struct TContadoresBloco_1 {
  // One counter per detail register. The opening 1001 and closing 1990 have none here. A new
  // register needs its own counter, and because the struct is separate, assigning a fresh one
  // returns all counters to 0 at once.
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

// Inherits the counters publicly, so they read as members of the block, and a reference to it can
// be passed where only the counters are wanted. The unique_ptr members make the class
// non-copyable.
class TBloco_1 : public TBlocoSPED, public TContadoresBloco_1 {
public:
  TBloco_1();

  TBloco_0* Bloco_0 = nullptr;  // set by the component, not owned

  TRegistro1001& Registro1001() { return *r1001_; }
  TRegistro1990& Registro1990() { return *r1990_; }

  // Creates nothing, unlike the other New methods: the root already exists, and repeated calls
  // return the same object until r1001_ is replaced.
  TRegistro1001* Registro1001New() { return r1001_.get(); }
  TRegistro1010* Registro1010New() { return r1001_->Registro1010.New(); }
  TRegistro1100* Registro1100New() { return r1001_->Registro1100.New(); }
  // Takes no parent argument, as do the other New methods of nested registers. The parent has to
  // come from the tree built so far, so create each parent first and then its children before
  // moving on to the next parent.
  TRegistro1105* Registro1105New();
  TRegistro1110* Registro1110New();
  TRegistro1200* Registro1200New() { return r1001_->Registro1200.New(); }
  TRegistro1210* Registro1210New();
  TRegistro1250* Registro1250New() { return r1001_->Registro1250.New(); }
  TRegistro1255* Registro1255New();
  TRegistro1300* Registro1300New() { return r1001_->Registro1300.New(); }
  TRegistro1310* Registro1310New();
  TRegistro1320* Registro1320New();
  TRegistro1350* Registro1350New() { return r1001_->Registro1350.New(); }
  TRegistro1360* Registro1360New();
  TRegistro1370* Registro1370New();
  TRegistro1390* Registro1390New() { return r1001_->Registro1390.New(); }
  TRegistro1391* Registro1391New();
  TRegistro1400* Registro1400New() { return r1001_->Registro1400.New(); }
  TRegistro1500* Registro1500New() { return r1001_->Registro1500.New(); }
  TRegistro1510* Registro1510New();
  TRegistro1600* Registro1600New() { return r1001_->Registro1600.New(); }
  TRegistro1700* Registro1700New() { return r1001_->Registro1700.New(); }
  TRegistro1710* Registro1710New();
  TRegistro1800* Registro1800New() { return r1001_->Registro1800.New(); }
  TRegistro1900* Registro1900New() { return r1001_->Registro1900.New(); }
  TRegistro1910* Registro1910New();
  TRegistro1920* Registro1920New();
  TRegistro1921* Registro1921New();
  TRegistro1922* Registro1922New();
  TRegistro1923* Registro1923New();
  TRegistro1925* Registro1925New();
  TRegistro1926* Registro1926New();
  TRegistro1960* Registro1960New() { return r1001_->Registro1960.New(); }
  TRegistro1970* Registro1970New() { return r1001_->Registro1970.New(); }
  TRegistro1975* Registro1975New();
  TRegistro1980* Registro1980New() { return r1001_->Registro1980.New(); }

  void LimpaRegistros() override;
  void WriteRegistro1001();
  // Belongs after the other lines of the block, since the total it carries is complete only then.
  void WriteRegistro1990();

protected:
  // Gives the base class a reference to the closing register's own field, so lines counted through
  // it go straight into QTD_LIN_1 with no copying at the end. The reference is valid only while
  // r1990_ keeps the same object.
  int& QtdLin() override { return r1990_->QTD_LIN_1; }

private:
  void Cria();
  // Read from register 0000 on each call, not cached, so a later change of COD_VER takes effect at
  // once. With no block 0 attached it falls back to vlVersao113, which lets the block work alone.
  TCodVer Versao() const { return Bloco_0 ? Bloco_0->Registro0000().COD_VER : vlVersao113; }
  // These three return a reference, so the caller gets a usable parent without a null test; filho
  // names the child register on whose behalf the parent is requested.
  TRegistro1910& R1910(std::string_view filho);
  TRegistro1920& R1920(std::string_view filho);
  TRegistro1921& R1921(std::string_view filho);

  void WriteRegistro1010();
  void WriteRegistro1100();
  void WriteRegistro1200();
  void WriteRegistro1250();
  void WriteRegistro1300();
  void WriteRegistro1350();
  void WriteRegistro1390();
  void WriteRegistro1400();
  void WriteRegistro1500();
  void WriteRegistro1600();
  void WriteRegistro1700();
  void WriteRegistro1800();
  void WriteRegistro1900();
  // Needs its parent passed in because the 1920 list lives inside each 1910, whereas the top-level
  // lists can be reached from r1001_ directly.
  void WriteRegistro1920(const TRegistro1910& pai);
  void WriteRegistro1960();
  void WriteRegistro1970();
  void WriteRegistro1980();
  // The numbering of a fiscal document form: digits only.
  void ChecaNumeracao(const std::string& valor, const char* mensagem);

  // Sole owner of the whole tree. Replacing it destroys the nested lists too, so record pointers
  // obtained from earlier New calls must not be kept beyond that.
  std::unique_ptr<TRegistro1001> r1001_;
  std::unique_ptr<TRegistro1990> r1990_;
};

}  // namespace sped
