/*
 * Holds the goods documents of a period as a tree of plain records and writes them out as block C.
 * A caller fills the tree through the New methods of the writer, parents before children, because
 * a child's New method takes no parent and finds it in the lists already filled. The top-level
 * lists hang from one C001 record, and the line count sits in one C990 record that the writer
 * shares with its base class. The writing methods go down the same tree, take version, profile and
 * state from block 0, and reach the hooks through the owner. A run is one or more calls of
 * WriteRegistroC001, the last with its flag set, and then WriteRegistroC990.
 */
#pragma once
// Block C of the EFD ICMS/IPI file: the goods documents of the period. Invoices with their
// children (C100 to C197), daily summaries and series documents (C300 to C390), fiscal printers
// (C400 to C495), utility bills and their consolidations (C500 to C791) and SAT coupons (C800 to
// C890). The block can be written in portions: every top-level list goes once written, so a
// caller keeps one portion in memory.
#include "sped/bloco_0.h"
#include "sped/bloco_sped.h"
#include "sped/enumeracoes.h"

#include <memory>
#include <string>

namespace sped {

// A forward declaration is enough because this header uses the component only through pointers.
// Code that calls its members needs the full definition.
class TSPEDFiscal;

// These enums are unscoped, so their enumerators live directly in the namespace. The short prefix
// of each keeps them apart, and a new value that reuses an existing name will not compile.
enum TIndOperST { toCombustiveisLubrificantes, toLeasingVeiculos };
enum TDoctoArrecada { daEstadualArrecadacao, daGNRE };
enum TDoctoImporta { diImportacao, diSimplificadaImport };
// Fields of the enum types declared here start at the first enumerator. An untouched IND_TIT
// therefore says tcDuplicata, not "unset", and moving another value to the front would not change
// that default, since the fields name it explicitly.
enum TTipoTitulo { tcDuplicata, tcCheque, tcPromissoria, tcRecibo, tcOutros };
enum TIndMovFisica { mfSim, mfNao };
enum TTipoBaseMedicamento {
  bmCalcTabeladoSugerido, bmCalMargemAgregado, bmCalListNegativa, bmCalListaPositiva,
  bmCalListNeutra
};
enum TTipoProduto { tpSimilar, tpGenerico, tpMarca };
enum TTipoArmaFogo { tafPermitido, tafRestrito };
enum TIndVeicOper { tovVendaPConcess, tovFaturaDireta, tovVendaDireta, tovVendaDConcess, tovVendaOutros };

// ---- documents (C100 and its children) -----------------------------------------------------------

class TRegistroC101 {
public:
  // The amounts start at 0, so a record is usable as soon as it is created. The price is that a
  // double cannot tell a value left out from a real zero; C815 uses Variant where that difference
  // matters.
  double VL_FCP_UF_DEST = 0, VL_ICMS_UF_DEST = 0, VL_ICMS_UF_REM = 0;
};
class TRegistroC105 {
public:
  TIndOperST OPER = toCombustiveisLubrificantes;
  std::string UF;
};
class TRegistroC111 {
public:
  std::string NUM_PROC;
  TOrigemProcesso IND_PROC = opSefaz;
};
class TRegistroC112 {
public:
  TDoctoArrecada COD_DA = daEstadualArrecadacao;
  std::string UF, NUM_DA, COD_AUT;
  double VL_DA = 0;
  // Dates start at 0, which gives an unfilled date one known value instead of an undefined one.
  TDateTime DT_VCTO = 0, DT_PGTO = 0;
};
class TRegistroC113 {
public:
  TIndOper IND_OPER = tpEntradaAquisicao;
  TIndEmit IND_EMIT = edEmissaoPropria;
  // Document numbers and series are text, so leading zeros survive: "000123" stays as it is, where
  // an int would keep only 123.
  std::string COD_PART, COD_MOD, SER, SUB, NUM_DOC;
  TDateTime DT_DOC = 0;
  std::string CHV_DOCe;
};
class TRegistroC114 {
public:
  std::string COD_MOD, ECF_FAB, ECF_CX, NUM_DOC;
  TDateTime DT_DOC = 0;
};
class TRegistroC115 {
public:
  TTipoTransporte IND_CARGA = ttRodoviario;
  std::string CNPJ_COL, IE_COL, CPF_COL, COD_MUN_COL, CNPJ_ENTG, IE_ENTG, CPF_ENTG, COD_MUN_ENTG;
};
class TRegistroC116 {
public:
  std::string COD_MOD, NR_SAT, CHV_CFE, NUM_CFE;
  TDateTime DT_DOC = 0;
};
// The six lists are siblings under one complementary note. The New methods for C111 to C116 attach
// to a C110 that must already exist under a C100, so a new note has to be added before its own
// references.
class TRegistroC110 {
public:
  std::string COD_INF, TXT_COMPL;
  TRegistroLista<TRegistroC111> RegistroC111;
  TRegistroLista<TRegistroC112> RegistroC112;
  TRegistroLista<TRegistroC113> RegistroC113;
  TRegistroLista<TRegistroC114> RegistroC114;
  TRegistroLista<TRegistroC115> RegistroC115;
  TRegistroLista<TRegistroC116> RegistroC116;
};
class TRegistroC120 {
public:
  TDoctoImporta COD_DOC_IMP = diImportacao;
  std::string NUM_DOC__IMP;
  double PIS_IMP = 0, COFINS_IMP = 0;
  std::string NUM_ACDRAW;
};
class TRegistroC130 {
public:
  double VL_SERV_NT = 0, VL_BC_ISSQN = 0, VL_ISSQN = 0, VL_BC_IRRF = 0, VL_IRRF = 0,
         VL_BC_PREV = 0, VL_PREV = 0;
};
class TRegistroC141 {
public:
  std::string NUM_PARC;
  TDateTime DT_VCTO = 0;
  double VL_PARC = 0;
};
class TRegistroC140 {
public:
  TIndEmit IND_EMIT = edEmissaoPropria;
  TTipoTitulo IND_TIT = tcDuplicata;
  std::string DESC_TIT, NUM_TIT;
  // QTD_PARC is a plain number kept apart from the list below. Adding a C141 to that list does not
  // change it, so the caller keeps the two in step.
  int QTD_PARC = 0;
  double VL_TIT = 0;
  TRegistroLista<TRegistroC141> RegistroC141;
};
class TRegistroC160 {
public:
  std::string COD_PART, VEIC_ID;
  int QTD_VOL = 0;
  double PESO_BRT = 0, PESO_LIQ = 0;
  std::string UF_ID;
};
class TRegistroC165 {
public:
  // HORA is text, unlike the dates of this header, so it carries no TDateTime default and stays
  // empty until it is filled.
  std::string COD_PART, VEIC_ID, COD_AUT, NR_PASSE, HORA, TEMPER;
  int QTD_VOL = 0;
  double PESO_BRT = 0, PESO_LIQ = 0;
  std::string NOM_MOT, CPF, UF_ID;
};
class TRegistroC171 {
public:
  std::string NUM_TANQUE;
  double QTDE = 0;
};
class TRegistroC172 {
public:
  double VL_BC_ISSQN = 0, ALIQ_ISSQN = 0, VL_ISSQN = 0;
};
class TRegistroC173 {
public:
  std::string LOTE_MED;
  double QTD_ITEM = 0;
  TDateTime DT_FAB = 0, DT_VAL = 0;
  // Both indicators have a real value as default. A medicine whose base or product type was not
  // set goes on as bmCalcTabeladoSugerido and tpSimilar, so the caller should set them each time.
  TTipoBaseMedicamento IND_MED = bmCalcTabeladoSugerido;
  TTipoProduto TP_PROD = tpSimilar;
  double VL_TAB_MAX = 0;
};
class TRegistroC174 {
public:
  TTipoArmaFogo IND_ARM = tafPermitido;
  std::string NUM_ARM, DESCR_COMPL;
};
class TRegistroC175 {
public:
  TIndVeicOper IND_VEIC_OPER = tovVendaPConcess;
  std::string CNPJ, UF, CHASSI_VEIC;
};
class TRegistroC176 {
public:
  std::string COD_MOD_ULT_E, NUM_DOC_ULT_E, SER_ULT_E;
  TDateTime DT_ULT_E = 0;
  std::string COD_PART_ULT_E;
  double QUANT_ULT_E = 0, VL_UNIT_ULT_E = 0, VL_UNIT_BC_ST = 0;
  std::string CHAVE_NFE_ULT_E, NUM_ITEM_ULT_E;
  double VL_UNIT_BC_ICMS_ULT_E = 0, ALIQ_ICMS_ULT_E = 0, VL_UNIT_LIMITE_BC_ICMS_ULT_E = 0,
         VL_UNIT_ICMS_ULT_E = 0, ALIQ_ST_ULT_E = 0, VL_UNIT_RES = 0;
  std::string COD_RESP_RET;
  // The reason also starts at a concrete case, a sale to another state, so any other reason has to
  // be assigned explicitly.
  TMotivoRessarcimento COD_MOT_RES = tmrVendaOutraUF;
  std::string CHAVE_NFE_RET, COD_PART_NFE_RET, SER_NFE_RET, NUM_NFE_RET, ITEM_NFE_RET, COD_DA,
      NUM_DA;
  double VL_UNIT_RES_FCP_ST = 0;
};
class TRegistroC177 {
public:
  std::string COD_SELO_IPI;
  double QT_SELO_IPI = 0;
  std::string COD_INF_ITEM;
};
class TRegistroC178 {
public:
  std::string CL_ENQ;
  double VL_UNID = 0, QUANT_PAD = 0;
};
class TRegistroC179 {
public:
  double BC_ST_ORIG_DEST = 0, ICMS_ST_REP = 0, ICMS_ST_COMPL = 0, BC_RET = 0, ICMS_RET = 0;
};
class TRegistroC180 {
public:
  std::string COD_RESP_RET;
  double QUANT_CONV = 0;
  std::string UNID;
  double VL_UNIT_CONV = 0, VL_UNIT_ICMS_OP_CONV = 0, VL_UNIT_BC_ICMS_ST_CONV = 0,
         VL_UNIT_ICMS_ST_CONV = 0, VL_UNIT_FCP_ST_CONV = 0;
  std::string COD_DA, NUM_DA;
};
// One item of a C100 document and the parent of C171 to C180. Child types are declared before this
// one because each list member has to name a type the compiler already knows; keep that order when
// adding a child.
class TRegistroC170 {
public:
  std::string NUM_ITEM, COD_ITEM, DESCR_COMPL;
  double QTD = 0;
  std::string UNID;
  double VL_ITEM = 0, VL_DESC = 0;
  // Not the IND_MOV that C001 gets from its base. This one tells whether the item moved
  // physically, the other whether the block has data, and their enum types differ.
  TIndMovFisica IND_MOV = mfSim;
  std::string CST_ICMS, CFOP, COD_NAT;
  double VL_BC_ICMS = 0, ALIQ_ICMS = 0, VL_ICMS = 0, VL_BC_ICMS_ST = 0, ALIQ_ST = 0,
         VL_ICMS_ST = 0;
  TApuracaoIPI IND_APUR = iaMensal;
  std::string CST_IPI, COD_ENQ;
  double VL_BC_IPI = 0, ALIQ_IPI = 0, VL_IPI = 0;
  std::string CST_PIS;
  // PIS has two pairs of base and rate here, a value with a percentage and a quantity with an
  // amount per unit. Nothing in the record picks one or computes VL_PIS from them; the caller
  // supplies the result. COFINS below follows the same pattern.
  double VL_BC_PIS = 0, ALIQ_PIS_PERC = 0, QUANT_BC_PIS = 0, ALIQ_PIS_R = 0, VL_PIS = 0;
  std::string CST_COFINS;
  double VL_BC_COFINS = 0, ALIQ_COFINS_PERC = 0, QUANT_BC_COFINS = 0, ALIQ_COFINS_R = 0,
         VL_COFINS = 0;
  std::string COD_CTA;
  double VL_ABAT_NT = 0;
  TRegistroLista<TRegistroC171> RegistroC171;
  TRegistroLista<TRegistroC172> RegistroC172;
  TRegistroLista<TRegistroC173> RegistroC173;
  TRegistroLista<TRegistroC174> RegistroC174;
  TRegistroLista<TRegistroC175> RegistroC175;
  TRegistroLista<TRegistroC176> RegistroC176;
  TRegistroLista<TRegistroC177> RegistroC177;
  TRegistroLista<TRegistroC178> RegistroC178;
  TRegistroLista<TRegistroC179> RegistroC179;
  TRegistroLista<TRegistroC180> RegistroC180;
};
// Carries the same restitution values as TRestituicaoST but does not derive from it. A field added
// to that base does not reach this class, and a C185 cannot be passed to WriteRestituicao.
class TRegistroC185 {
public:
  std::string NUM_ITEM, COD_ITEM, CST_ICMS, CFOP, COD_MOT_REST_COMPL;
  double QUANT_CONV = 0;
  std::string UNID;
  double VL_UNIT_CONV = 0, VL_UNIT_ICMS_NA_OPERACAO_CONV = 0, VL_UNIT_ICMS_OP_CONV = 0,
         VL_UNIT_ICMS_OP_ESTOQUE_CONV = 0, VL_UNIT_ICMS_ST_ESTOQUE_CONV = 0,
         VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV = 0, VL_UNIT_ICMS_ST_CONV_REST = 0,
         VL_UNIT_FCP_ST_CONV_REST = 0, VL_UNIT_ICMS_ST_CONV_COMPL = 0,
         VL_UNIT_FCP_ST_CONV_COMPL = 0;
};
class TRegistroC191 {
public:
  double VL_FCP_OP = 0, VL_FCP_ST = 0, VL_FCP_RET = 0;
};
// Totals per combination of tax situation, operation code and rate. The record does not sum the
// C170 items; its values are whatever the caller stores.
class TRegistroC190 {
public:
  std::string CST_ICMS, CFOP;
  double ALIQ_ICMS = 0, VL_OPR = 0, VL_BC_ICMS = 0, VL_ICMS = 0, VL_BC_ICMS_ST = 0,
         VL_ICMS_ST = 0, VL_RED_BC = 0, VL_IPI = 0;
  std::string COD_OBS;
  TRegistroLista<TRegistroC191> RegistroC191;
};
// Adds no field to the shared adjustment record. The separate type keeps the C197 lists and the
// C597 lists from being mixed up by the compiler.
class TRegistroC197 : public TAjusteDocumento {};
class TRegistroC195 {
public:
  std::string COD_OBS, TXT_COMPL;
  TRegistroLista<TRegistroC197> RegistroC197;
};

// Root of one document. C110, C140, C170, C190 and C195 have children of their own, so the tree
// below a C100 is up to three levels deep, for example C100, C170, C171. The lists are members, so
// they live exactly as long as the document.
class TRegistroC100 {
public:
  TIndOper IND_OPER = tpEntradaAquisicao;
  TIndEmit IND_EMIT = edEmissaoPropria;
  std::string COD_PART, COD_MOD;
  TCodSit COD_SIT = sdRegular;
  std::string SER, NUM_DOC, CHV_NFE;
  TDateTime DT_DOC = 0, DT_E_S = 0;
  double VL_DOC = 0;
  TIndPgto IND_PGTO = tpVista;
  double VL_DESC = 0, VL_ABAT_NT = 0, VL_MERC = 0;
  TIndFrt IND_FRT = tfPorContaEmitente;
  double VL_FRT = 0, VL_SEG = 0, VL_OUT_DA = 0, VL_BC_ICMS = 0, VL_ICMS = 0, VL_BC_ICMS_ST = 0,
         VL_ICMS_ST = 0, VL_IPI = 0, VL_PIS = 0, VL_COFINS = 0, VL_PIS_ST = 0, VL_COFINS_ST = 0;
  // The lists stand in register order, which makes them easy to compare with the writer. Their
  // position in the class does not by itself decide the order of the output lines.
  TRegistroLista<TRegistroC101> RegistroC101;
  TRegistroLista<TRegistroC105> RegistroC105;
  TRegistroLista<TRegistroC110> RegistroC110;
  TRegistroLista<TRegistroC120> RegistroC120;
  TRegistroLista<TRegistroC130> RegistroC130;
  TRegistroLista<TRegistroC140> RegistroC140;
  TRegistroLista<TRegistroC160> RegistroC160;
  TRegistroLista<TRegistroC165> RegistroC165;
  TRegistroLista<TRegistroC170> RegistroC170;
  TRegistroLista<TRegistroC185> RegistroC185;
  TRegistroLista<TRegistroC190> RegistroC190;
  TRegistroLista<TRegistroC195> RegistroC195;
};
using TRegistroC100List = TRegistroLista<TRegistroC100>;

// ---- summaries and fiscal printers (C300 to C495) ----------------------------------------------

// The restitution and complement of ICMS-ST of an item (C330, C380, C430, C480).
class TRestituicaoST {
public:
  std::string COD_MOT_REST_COMPL;
  double QUANT_CONV = 0;
  std::string UNID;
  double VL_UNIT_CONV = 0, VL_UNIT_ICMS_NA_OPERACAO_CONV = 0, VL_UNIT_ICMS_OP_CONV = 0,
         VL_UNIT_ICMS_OP_ESTOQUE_CONV = 0, VL_UNIT_ICMS_ST_ESTOQUE_CONV = 0,
         VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV = 0, VL_UNIT_ICMS_ST_CONV_REST = 0,
         VL_UNIT_FCP_ST_CONV_REST = 0, VL_UNIT_ICMS_ST_CONV_COMPL = 0,
         VL_UNIT_FCP_ST_CONV_COMPL = 0;
};
// Kept as a class of its own without extra fields. Since it is not a TRegistroC380, it has no tax
// situation or operation code to hand to WriteRestituicao.
class TRegistroC330 : public TRestituicaoST {};
// The same with the item's tax situation and operation code (C380, C430, C480).
class TRegistroC380 : public TRestituicaoST {
public:
  // C430 and C480 are aliases of this class, not new types. A field added here appears in all
  // three, and overloads cannot tell them apart, which is why the shared writing method receives
  // the register code as an argument.
  std::string CST_ICMS, CFOP;
};
using TRegistroC430 = TRegistroC380;
using TRegistroC480 = TRegistroC380;

class TRegistroC310 {
public:
  std::string NUM_DOC_CANC;
};
class TRegistroC321 {
public:
  std::string COD_ITEM;
  double QTD = 0;
  std::string UNID;
  double VL_ITEM = 0, VL_DESC = 0, VL_BC_ICMS = 0, VL_ICMS = 0, VL_PIS = 0, VL_COFINS = 0;
  TRegistroLista<TRegistroC330> RegistroC330;
};
// Middle level of the daily summary: C300 holds C320 totals, each C320 holds C321 items, and each
// C321 holds its C330 restitutions. A new C321 therefore belongs to one particular total, not to
// the summary as a whole.
class TRegistroC320 {
public:
  std::string CST_ICMS, CFOP;
  double ALIQ_ICMS = 0, VL_OPR = 0, VL_BC_ICMS = 0, VL_ICMS = 0, VL_RED_BC = 0;
  std::string COD_OBS;
  TRegistroLista<TRegistroC321> RegistroC321;
};
// One summary covers a span of documents, from NUM_DOC_INI to NUM_DOC_FIN. The cancelled numbers
// are kept one by one in C310, separate from the totals in C320.
class TRegistroC300 {
public:
  std::string COD_MOD, SER, SUB, NUM_DOC_INI, NUM_DOC_FIN;
  TDateTime DT_DOC = 0;
  double VL_DOC = 0, VL_PIS = 0, VL_COFINS = 0;
  std::string COD_CTA;
  TRegistroLista<TRegistroC310> RegistroC310;
  TRegistroLista<TRegistroC320> RegistroC320;
};
class TRegistroC370 {
public:
  std::string NUM_ITEM, COD_ITEM;
  double QTD = 0;
  std::string UNID;
  double VL_ITEM = 0, VL_DESC = 0;
  TRegistroLista<TRegistroC380> RegistroC380;
};
class TRegistroC390 {
public:
  std::string CST_ICMS, CFOP;
  double ALIQ_ICMS = 0, VL_OPR = 0, VL_BC_ICMS = 0, VL_ICMS = 0, VL_RED_BC = 0;
  std::string COD_OBS;
};
// Items and totals are parallel children here: C390 hangs directly from the document, whereas in
// C300 the items sit below the totals. Code that walks one tree cannot be copied unchanged to the
// other.
class TRegistroC350 {
public:
  std::string SER, SUB_SER, NUM_DOC;
  TDateTime DT_DOC = 0;
  std::string CNPJ_CPF;
  double VL_MERC = 0, VL_DOC = 0, VL_DESC = 0, VL_PIS = 0, VL_COFINS = 0;
  std::string COD_CTA;
  TRegistroLista<TRegistroC370> RegistroC370;
  TRegistroLista<TRegistroC390> RegistroC390;
};
class TRegistroC410 {
public:
  double VL_PIS = 0, VL_COFINS = 0;
};
class TRegistroC425 {
public:
  std::string COD_ITEM;
  double QTD = 0;
  std::string UNID;
  double VL_ITEM = 0, VL_PIS = 0, VL_COFINS = 0;
  TRegistroLista<TRegistroC430> RegistroC430;
};
class TRegistroC420 {
public:
  std::string COD_TOT_PAR;
  double VLR_ACUM_TOT = 0;
  int NR_TOT = 0;
  std::string DESCR_NR_TOT;
  TRegistroLista<TRegistroC425> RegistroC425;
};
class TRegistroC465 {
public:
  std::string CHV_CFE, NUM_CCF;
};
// An item of a printer coupon. Its quantity and cancelled quantity are separate fields, and the
// record does not subtract one from the other.
class TRegistroC470 {
public:
  std::string COD_ITEM;
  double QTD = 0, QTD_CANC = 0;
  std::string UNID;
  double VL_ITEM = 0;
  std::string CST_ICMS, CFOP;
  double ALIQ_ICMS = 0, VL_PIS = 0, VL_COFINS = 0;
  TRegistroLista<TRegistroC480> RegistroC480;
};
class TRegistroC460 {
public:
  std::string COD_MOD;
  TCodSit COD_SIT = sdRegular;
  std::string NUM_DOC;
  TDateTime DT_DOC = 0;
  double VL_DOC = 0, VL_PIS = 0, VL_COFINS = 0;
  std::string CPF_CNPJ, NOM_ADQ;
  TRegistroLista<TRegistroC465> RegistroC465;
  TRegistroLista<TRegistroC470> RegistroC470;
};
class TRegistroC490 {
public:
  std::string CST_ICMS, CFOP;
  double ALIQ_ICMS = 0, VL_OPR = 0, VL_BC_ICMS = 0, VL_ICMS = 0;
  std::string COD_OBS;
};
// One reduction of a fiscal printer and the hub of its tree. The C410, C420, C460 and C490 records
// hang from here, so a C405 has to exist before any of them is added.
class TRegistroC405 {
public:
  TDateTime DT_DOC = 0;
  int CRO = 0, CRZ = 0, NUM_COO_FIN = 0;
  double GT_FIN = 0, VL_BRT = 0;
  TRegistroLista<TRegistroC410> RegistroC410;
  TRegistroLista<TRegistroC420> RegistroC420;
  TRegistroLista<TRegistroC460> RegistroC460;
  TRegistroLista<TRegistroC490> RegistroC490;
};
// Identifies one printer, whose C405 records follow in its list. A C405 has no field naming its
// printer; only its place in this list links the two.
class TRegistroC400 {
public:
  std::string COD_MOD, ECF_MOD, ECF_FAB, ECF_CX;
  TRegistroLista<TRegistroC405> RegistroC405;
};
// Extends the plain list with a lookup, which lets a caller check for a printer before adding it a
// second time.
class TRegistroC400List : public TRegistroLista<TRegistroC400> {
public:
  // Gives only yes or no and, being const, leaves the list as it is. Because written lists go, the
  // answer covers the portion in memory: a printer written in an earlier portion is not found.
  bool LocalizaRegistro(std::string_view ECF_FAB) const;
};
// Hangs directly from C001, not from a printer or a reduction, so it can be added without any
// C400.
class TRegistroC495 {
public:
  double ALIQ_ICMS = 0;
  std::string COD_ITEM;
  double QTD = 0, QTD_CANC = 0;
  std::string UNID;
  double VL_ITEM = 0, VL_DESC = 0, VL_CANC = 0, VL_ACMO = 0, VL_BC_ICMS = 0, VL_ICMS = 0,
         VL_ISEN = 0, VL_NT = 0, VL_ICMS_ST = 0;
};

// ---- utility bills and SAT coupons (C500 to C890) -----------------------------------------------

class TRegistroC510 {
public:
  std::string NUM_ITEM, COD_ITEM, COD_CLASS;
  double QTD = 0;
  std::string UNID;
  double VL_ITEM = 0, VL_DESC = 0;
  std::string CST_ICMS, CFOP;
  double VL_BC_ICMS = 0, ALIQ_ICMS = 0, VL_ICMS = 0, VL_BC_ICMS_ST = 0, ALIQ_ST = 0,
         VL_ICMS_ST = 0;
  // The default trPropria is a real classification, so an item with revenue of another kind must
  // have this set.
  TIndRec IND_REC = trPropria;
  std::string COD_PART;
  double VL_PIS = 0, VL_COFINS = 0;
  std::string COD_CTA;
};
class TRegistroC591 {
public:
  double VL_FCP_OP = 0, VL_FCP_ST = 0;
};
// The analytical line of a bill (C590) and of a consolidated list of bills (C790).
class TRegistroC590 {
public:
  std::string CST_ICMS, CFOP;
  double ALIQ_ICMS = 0, VL_OPR = 0, VL_BC_ICMS = 0, VL_ICMS = 0, VL_BC_ICMS_ST = 0,
         VL_ICMS_ST = 0, VL_RED_BC = 0;
  std::string COD_OBS;
  TRegistroLista<TRegistroC591> RegistroC591;
};
// Empty for the same reason as C197: the fields come from the shared adjustment record, and the
// type ties them to C595.
class TRegistroC597 : public TAjusteDocumento {};
class TRegistroC595 {
public:
  std::string COD_OBS, TXT_COMPL;
  TRegistroLista<TRegistroC597> RegistroC597;
};
class TRegistroC500 {
public:
  TIndOper IND_OPER = tpEntradaAquisicao;
  TIndEmit IND_EMIT = edEmissaoPropria;
  std::string COD_PART, COD_MOD;
  TCodSit COD_SIT = sdRegular;
  std::string SER, SUB, COD_CONS, NUM_DOC;
  TDateTime DT_DOC = 0, DT_E_S = 0;
  double VL_DOC = 0, VL_DESC = 0, VL_FORN = 0, VL_SERV_NT = 0, VL_TERC = 0, VL_DA = 0,
         VL_BC_ICMS = 0, VL_ICMS = 0, VL_BC_ICMS_ST = 0, VL_ICMS_ST = 0;
  std::string COD_INF;
  double VL_PIS = 0, VL_COFINS = 0;
  // These two and FIN_DOCe start at an explicit "none" or "undefined" value, so an untouched field
  // can be recognised. IND_DEST below has no such start: it begins as iedaContribuinteICMS, a real
  // answer.
  TTpLigacao TP_LIGACAO = tlNenhum;
  TGrupoTensao COD_GRUPO_TENSAO = gtNenhum;
  std::string CHV_DOCe;
  TFinalidadeEmissaoDocumentoEletronico FIN_DOCe = fedcNaoDefinida;
  std::string CHV_DOCe_REF;
  TIndicadorDestinatarioAcessante IND_DEST = iedaContribuinteICMS;
  std::string COD_MUN_DEST, COD_CTA;
  TRegistroLista<TRegistroC510> RegistroC510;
  TRegistroLista<TRegistroC590> RegistroC590;
  TRegistroLista<TRegistroC595> RegistroC595;
};
class TRegistroC601 {
public:
  std::string NUM_DOC_CANC;
};
class TRegistroC610 {
public:
  std::string COD_CLASS, COD_ITEM;
  double QTD = 0;
  std::string UNID;
  double VL_ITEM = 0, VL_DESC = 0;
  std::string CST_ICMS, CFOP;
  double ALIQ_ICMS = 0, VL_BC_ICMS = 0, VL_ICMS = 0, VL_BC_ICMS_ST = 0, VL_ICMS_ST = 0,
         VL_PIS = 0, VL_COFINS = 0;
  std::string COD_CTA;
};
// Holds the same values as C590 but in another order and without children, so the two are not
// interchangeable.
class TRegistroC690 {
public:
  std::string CST_ICMS, CFOP;
  double ALIQ_ICMS = 0, VL_OPR = 0, VL_BC_ICMS = 0, VL_ICMS = 0, VL_RED_BC = 0,
         VL_BC_ICMS_ST = 0, VL_ICMS_ST = 0;
  std::string COD_OBS;
};
class TRegistroC600 {
public:
  std::string COD_MOD, COD_MUN, SER, SUB, COD_CONS;
  double QTD_CONS = 0, QTD_CANC = 0;
  TDateTime DT_DOC = 0;
  double VL_DOC = 0, VL_DESC = 0, CONS = 0, VL_FORN = 0, VL_SERV_NT = 0, VL_TERC = 0, VL_DA = 0,
         VL_BC_ICMS = 0, VL_ICMS = 0, VL_BC_ICMS_ST = 0, VL_ICMS_ST = 0, VL_PIS = 0,
         VL_COFINS = 0;
  TRegistroLista<TRegistroC601> RegistroC601;
  TRegistroLista<TRegistroC610> RegistroC610;
  TRegistroLista<TRegistroC690> RegistroC690;
};
class TRegistroC791 {
public:
  std::string UF;
  double VL_BC_ICMS_ST = 0, VL_ICMS_ST = 0;
};
// A class of its own, not an alias of C590, though the fields are the same. The difference is the
// child list: C791 splits the ICMS-ST by state, where C590 has C591. A field added to one does not
// reach the other.
class TRegistroC790 {
public:
  std::string CST_ICMS, CFOP;
  double ALIQ_ICMS = 0, VL_OPR = 0, VL_BC_ICMS = 0, VL_ICMS = 0, VL_BC_ICMS_ST = 0,
         VL_ICMS_ST = 0, VL_RED_BC = 0;
  std::string COD_OBS;
  TRegistroLista<TRegistroC791> RegistroC791;
};
class TRegistroC700 {
public:
  std::string COD_MOD, SER;
  // The order numbers are integers here, unlike the document numbers elsewhere, so a number such
  // as 000123 is kept as 123.
  int NRO_ORD_INI = 0, NRO_ORD_FIN = 0;
  TDateTime DT_DOC_INI = 0, DT_DOC_FIN = 0;
  std::string NOM_MEST, CHV_COD_DIG;
  TRegistroLista<TRegistroC790> RegistroC790;
};

// The restitution complement of a SAT item (C815, C880): unit values that may be missing.
class TRegistroC815 {
public:
  std::string COD_MOT_REST_COMPL;
  // The quantity and the converted unit value stay plain doubles, so 0 is their only "empty"
  // state. The Variants below can be left without a value: one assigned 0.0 means a zero amount,
  // one never assigned means there is none.
  double QUANT_CONV = 0;
  std::string UNID;
  double VL_UNIT_CONV = 0;
  Variant VL_UNIT_ICMS_NA_OPERACAO_CONV, VL_UNIT_ICMS_OP_CONV, VL_UNIT_ICMS_OP_ESTOQUE_CONV,
      VL_UNIT_ICMS_ST_ESTOQUE_CONV, VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV, VL_UNIT_ICMS_ST_CONV_REST,
      VL_UNIT_FCP_ST_CONV_REST, VL_UNIT_ICMS_ST_CONV_COMPL, VL_UNIT_FCP_ST_CONV_COMPL;
};
using TRegistroC880 = TRegistroC815;

class TRegistroC810 {
public:
  std::string NUM_ITEM, COD_ITEM;
  double QTD = 0;
  std::string UNID;
  double VL_ITEM = 0;
  std::string CST_ICMS, CFOP;
  // A single member, not a list: an item has exactly one, present from the start. There is no New
  // method for it, and the caller fills its fields directly.
  TRegistroC815 RegistroC815;
};
// The analytical line of a SAT coupon (C850) and of a SAT daily summary (C890).
class TRegistroC850 {
public:
  std::string CST_ICMS, CFOP;
  double ALIQ_ICMS = 0, VL_OPR = 0, VL_BC_ICMS = 0, VL_ICMS = 0;
  // C890 is an alias of this class, so a change here affects both the coupon and the daily
  // summary.
  std::string COD_OBS;
};
using TRegistroC890 = TRegistroC850;
class TRegistroC800 {
public:
  std::string COD_MOD;
  TCodSit COD_SIT = sdRegular;
  std::string NUM_CFE;
  TDateTime DT_DOC = 0;
  double VL_CFE = 0, VL_PIS = 0, VL_COFINS = 0;
  std::string CNPJ_CPF, NR_SAT, CHV_CFE;
  double VL_DESC = 0, VL_MERC = 0, VL_OUT_DA = 0, VL_ICMS = 0, VL_PIS_ST = 0, VL_COFINS_ST = 0;
  // The writer offers no New method for C810, so items are added through this list on the pointer
  // that RegistroC800New returned.
  TRegistroLista<TRegistroC810> RegistroC810;
  TRegistroLista<TRegistroC850> RegistroC850;
};
class TRegistroC870 {
public:
  std::string COD_ITEM;
  double QTD = 0;
  std::string UNID, CST_ICMS, CFOP;
  // The same single member as in C810, under its alias. The C870 records themselves are added
  // through the list of their C860.
  TRegistroC880 RegistroC880;
};
class TRegistroC860 {
public:
  std::string COD_MOD, NR_SAT;
  TDateTime DT_DOC = 0;
  std::string DOC_INI, DOC_FIN;
  TRegistroLista<TRegistroC870> RegistroC870;
  TRegistroLista<TRegistroC890> RegistroC890;
};

// ---- the block -----------------------------------------------------------------------------------

class TRegistroC001 : public TOpenBlocos {
public:
  // Starts the block as having no data. IND_MOV belongs to the base class, so it is assigned in
  // the body; a member initialiser list cannot set an inherited field.
  TRegistroC001() { IND_MOV = imSemDados; }
  // These are the ten lists that can be filled without a parent record. The other registers are
  // reached through one of them.
  TRegistroC100List RegistroC100;
  TRegistroLista<TRegistroC300> RegistroC300;
  TRegistroLista<TRegistroC350> RegistroC350;
  TRegistroC400List RegistroC400;
  TRegistroLista<TRegistroC495> RegistroC495;
  TRegistroLista<TRegistroC500> RegistroC500;
  TRegistroLista<TRegistroC600> RegistroC600;
  TRegistroLista<TRegistroC700> RegistroC700;
  TRegistroLista<TRegistroC800> RegistroC800;
  TRegistroLista<TRegistroC860> RegistroC860;
};

class TRegistroC990 {
public:
  // Grows line by line through QtdLin. It has to survive from one portion to the next, because the
  // closing line reports the whole block.
  int QTD_LIN_C = 0;
};

// Lines of each register written in this generation, read by the component for block 9.
struct TContadoresBloco_C {
  // The counts must add up over the portions and cannot be rebuilt from the list sizes, since
  // written lists go. With 3 C100 lines in the first portion and 2 in the second,
  // RegistroC100Count has to end at 5 while the list no longer holds them.
  int RegistroC100Count = 0, RegistroC101Count = 0, RegistroC110Count = 0, RegistroC105Count = 0,
      RegistroC112Count = 0, RegistroC113Count = 0, RegistroC114Count = 0, RegistroC115Count = 0,
      RegistroC116Count = 0, RegistroC111Count = 0, RegistroC120Count = 0, RegistroC130Count = 0,
      RegistroC140Count = 0, RegistroC141Count = 0, RegistroC160Count = 0, RegistroC165Count = 0,
      RegistroC170Count = 0, RegistroC171Count = 0, RegistroC172Count = 0, RegistroC173Count = 0,
      RegistroC174Count = 0, RegistroC175Count = 0, RegistroC176Count = 0, RegistroC177Count = 0,
      RegistroC178Count = 0, RegistroC179Count = 0, RegistroC180Count = 0, RegistroC185Count = 0,
      RegistroC190Count = 0, RegistroC191Count = 0, RegistroC195Count = 0, RegistroC197Count = 0,
      RegistroC300Count = 0, RegistroC310Count = 0, RegistroC320Count = 0, RegistroC321Count = 0,
      RegistroC330Count = 0, RegistroC350Count = 0, RegistroC370Count = 0, RegistroC380Count = 0,
      RegistroC390Count = 0, RegistroC400Count = 0, RegistroC405Count = 0, RegistroC410Count = 0,
      RegistroC420Count = 0, RegistroC425Count = 0, RegistroC430Count = 0, RegistroC460Count = 0,
      RegistroC465Count = 0, RegistroC470Count = 0, RegistroC480Count = 0, RegistroC490Count = 0,
      RegistroC495Count = 0, RegistroC500Count = 0, RegistroC510Count = 0, RegistroC590Count = 0,
      RegistroC591Count = 0, RegistroC595Count = 0, RegistroC597Count = 0, RegistroC600Count = 0,
      RegistroC601Count = 0, RegistroC610Count = 0, RegistroC690Count = 0, RegistroC700Count = 0,
      RegistroC790Count = 0, RegistroC791Count = 0, RegistroC800Count = 0, RegistroC810Count = 0,
      RegistroC850Count = 0, RegistroC860Count = 0, RegistroC870Count = 0, RegistroC890Count = 0;
};

// The write hooks of block C, as the component publishes them; the writer reads them through its
// owner. C460 has only its OnWrite hook.
class TEventsBloco_C {
public:
  // The hooks share one type so that a pointer to member can select any of them. A hook of another
  // type could not be passed to Gancho or AntesOuDepois.
  TWriteRegistroEvent OnBeforeWriteRegistroC111, OnBeforeWriteRegistroC120,
      OnBeforeWriteRegistroC170, OnBeforeWriteRegistroC470, OnBeforeWriteRegistroC465,
      OnBeforeWriteRegistroC510;
  TWriteRegistroEvent OnWriteRegistroC111, OnWriteRegistroC120, OnWriteRegistroC170,
      OnWriteRegistroC460, OnWriteRegistroC465, OnWriteRegistroC470, OnWriteRegistroC510;
  TWriteRegistroEvent OnAfterWriteRegistroC111, OnAfterWriteRegistroC120,
      OnAfterWriteRegistroC170, OnAfterWriteRegistroC465, OnAfterWriteRegistroC470,
      OnAfterWriteRegistroC510;
};

// A check of each document before its line: setting AAbortar leaves that document out.
using TCheckRegistroEvent = std::function<void(TRegistroC100& ARegistro, bool& AAbortar)>;

// Separate from the write hooks because the signature differs: it takes the document and a flag,
// so Gancho cannot select it.
class TChecksBloco_C {
public:
  // The document arrives by non-const reference, so the hook can also correct it before it is
  // written. An unassigned std::function throws when called, so it has to be tested first.
  TCheckRegistroEvent OnCheckRegistroC100;
};

// Owns the record tree and writes it. The counters are a base class, so they can be read directly
// on the block, as in bloco.RegistroC100Count. The unique_ptr members make the block impossible to
// copy.
class TBloco_C : public TBlocoSPED, public TContadoresBloco_C {
public:
  // Without an owner the block still works, but has no hooks to call. The constructor is explicit
  // so that a component pointer is not silently turned into a block.
  explicit TBloco_C(TSPEDFiscal* owner = nullptr);
  ~TBloco_C() override;

  // Must be set before writing if version, profile and state are to come from the file's opening
  // register. While it is null, the fallbacks in Versao, Perfil and UF apply.
  TBloco_0* Bloco_0 = nullptr;    // set by the component, not owned
  TSPEDFiscal* FOwner = nullptr;  // not owned

  // Both accessors dereference the owning pointer without a test, so they rely on the records
  // having been created.
  TRegistroC001& RegistroC001() { return *rC001_; }
  TRegistroC990& RegistroC990() { return *rC990_; }

  // Unlike the other New methods it creates nothing: it returns the one C001 the block already
  // owns. Calling it twice gives the same record, and the caller must not delete it.
  TRegistroC001* RegistroC001New() { return rC001_.get(); }
  // Needs no parent, as the list hangs directly from C001. Do not keep the returned pointer past
  // the writing of the portion, because the list goes then.
  TRegistroC100* RegistroC100New() { return rC001_->RegistroC100.New(); }
  // The pattern for a direct child: C100("C101") finds the parent document, then New appends to
  // that document's list. The code passed in names the child being added.
  TRegistroC101* RegistroC101New() { return C100("C101").RegistroC101.New(); }
  TRegistroC105* RegistroC105New() { return C100("C105").RegistroC105.New(); }
  TRegistroC110* RegistroC110New() { return C100("C110").RegistroC110.New(); }
  // One level deeper: C110("C111") has to find a C110 inside a C100, so both must have been added
  // before.
  TRegistroC111* RegistroC111New() { return C110("C111").RegistroC111.New(); }
  TRegistroC112* RegistroC112New() { return C110("C112").RegistroC112.New(); }
  TRegistroC113* RegistroC113New() { return C110("C113").RegistroC113.New(); }
  TRegistroC114* RegistroC114New() { return C110("C114").RegistroC114.New(); }
  TRegistroC115* RegistroC115New() { return C110("C115").RegistroC115.New(); }
  TRegistroC116* RegistroC116New() { return C110("C116").RegistroC116.New(); }
  TRegistroC120* RegistroC120New() { return C100("C120").RegistroC120.New(); }
  TRegistroC130* RegistroC130New() { return C100("C130").RegistroC130.New(); }
  TRegistroC140* RegistroC140New() { return C100("C140").RegistroC140.New(); }
  // The parent, C140, has no accessor among the private helpers, so the body is not written inline
  // here. The same holds for the other New methods declared without a body.
  TRegistroC141* RegistroC141New();
  TRegistroC160* RegistroC160New() { return C100("C160").RegistroC160.New(); }
  TRegistroC165* RegistroC165New() { return C100("C165").RegistroC165.New(); }
  TRegistroC170* RegistroC170New() { return C100("C170").RegistroC170.New(); }
  TRegistroC171* RegistroC171New() { return C170("C171").RegistroC171.New(); }
  TRegistroC172* RegistroC172New() { return C170("C172").RegistroC172.New(); }
  TRegistroC173* RegistroC173New() { return C170("C173").RegistroC173.New(); }
  TRegistroC174* RegistroC174New() { return C170("C174").RegistroC174.New(); }
  TRegistroC175* RegistroC175New() { return C170("C175").RegistroC175.New(); }
  TRegistroC176* RegistroC176New() { return C170("C176").RegistroC176.New(); }
  TRegistroC177* RegistroC177New() { return C170("C177").RegistroC177.New(); }
  TRegistroC178* RegistroC178New() { return C170("C178").RegistroC178.New(); }
  TRegistroC179* RegistroC179New() { return C170("C179").RegistroC179.New(); }
  TRegistroC180* RegistroC180New() { return C170("C180").RegistroC180.New(); }
  TRegistroC185* RegistroC185New() { return C100("C185").RegistroC185.New(); }
  TRegistroC190* RegistroC190New() { return C100("C190").RegistroC190.New(); }
  TRegistroC191* RegistroC191New();
  TRegistroC195* RegistroC195New() { return C100("C195").RegistroC195.New(); }
  TRegistroC197* RegistroC197New();
  TRegistroC300* RegistroC300New() { return rC001_->RegistroC300.New(); }
  TRegistroC310* RegistroC310New();
  TRegistroC320* RegistroC320New();
  TRegistroC321* RegistroC321New();
  TRegistroC330* RegistroC330New();
  TRegistroC350* RegistroC350New() { return rC001_->RegistroC350.New(); }
  TRegistroC370* RegistroC370New();
  TRegistroC380* RegistroC380New();
  TRegistroC390* RegistroC390New();
  TRegistroC400* RegistroC400New() { return rC001_->RegistroC400.New(); }
  TRegistroC405* RegistroC405New();
  TRegistroC410* RegistroC410New() { return C405("C410").RegistroC410.New(); }
  TRegistroC420* RegistroC420New() { return C405("C420").RegistroC420.New(); }
  TRegistroC425* RegistroC425New();
  TRegistroC430* RegistroC430New();
  TRegistroC460* RegistroC460New() { return C405("C460").RegistroC460.New(); }
  TRegistroC465* RegistroC465New();
  // This name, registroC480New and registroC791New begin with a lower-case letter. C++ is
  // case-sensitive, so callers must spell them that way.
  TRegistroC470* registroC470New();
  TRegistroC480* registroC480New();
  TRegistroC490* RegistroC490New() { return C405("C490").RegistroC490.New(); }
  TRegistroC495* RegistroC495New() { return rC001_->RegistroC495.New(); }
  TRegistroC500* RegistroC500New() { return rC001_->RegistroC500.New(); }
  TRegistroC510* RegistroC510New() { return C500("C510").RegistroC510.New(); }
  TRegistroC590* RegistroC590New() { return C500("C590").RegistroC590.New(); }
  TRegistroC591* RegistroC591New();
  TRegistroC595* RegistroC595New() { return C500("C595").RegistroC595.New(); }
  TRegistroC597* RegistroC597New();
  TRegistroC600* RegistroC600New() { return rC001_->RegistroC600.New(); }
  TRegistroC601* RegistroC601New() { return C600("C601").RegistroC601.New(); }
  TRegistroC610* RegistroC610New() { return C600("C610").RegistroC610.New(); }
  TRegistroC690* RegistroC690New() { return C600("C690").RegistroC690.New(); }
  TRegistroC700* RegistroC700New() { return rC001_->RegistroC700.New(); }
  TRegistroC790* RegistroC790New();
  TRegistroC791* registroC791New();
  TRegistroC800* RegistroC800New() { return rC001_->RegistroC800.New(); }
  TRegistroC850* RegistroC850New();
  TRegistroC860* RegistroC860New() { return rC001_->RegistroC860.New(); }
  TRegistroC890* RegistroC890New();

  void LimpaRegistros() override;
  // Writes the portion filled since the last run. `ultimaPorcao` says no portion follows before
  // the closing line, so that an opening line still waiting for documents is written now.
  void WriteRegistroC001(bool ultimaPorcao);
  // The form for a portion with others to follow. With three portions, the first two calls can use
  // this one and the third passes true; otherwise an opening line still waiting for documents
  // would not be written.
  void WriteRegistroC001() { WriteRegistroC001(false); }
  // Belongs after the last portion, when QTD_LIN_C has taken in the lines of the earlier ones.
  void WriteRegistroC990();
  // Some register below C001 is waiting to be written.
  bool TemDados() const;

protected:
  // Returns a reference, so a base class that adds to the count changes the field of C990 itself
  // and no second counter has to be kept in step.
  int& QtdLin() override { return rC990_->QTD_LIN_C; }

private:
  void Cria();
  // Reads block 0 at each call and keeps no copy, so a version changed there takes effect at once.
  // Without block 0 it assumes vlVersao113.
  TCodVer Versao() const { return Bloco_0 ? Bloco_0->Registro0000().COD_VER : vlVersao113; }
  // Without block 0 the answer is pfNenhum, so code that compares against a particular profile
  // must allow for none being known.
  TIndPerfil Perfil() const {
    return Bloco_0 ? Bloco_0->Registro0000().IND_PERFIL : pfNenhum;
  }
  // Returns by value because the fallback is a temporary string; a reference to it would dangle.
  std::string UF() const { return Bloco_0 ? Bloco_0->Registro0000().UF : std::string(); }
  TEventsBloco_C* Eventos() const;
  // A hook of the component's events object, or none when the writer stands alone.
  const TWriteRegistroEvent* Gancho(TWriteRegistroEvent TEventsBloco_C::*h) const;
  // Takes a pointer to member, for example &TEventsBloco_C::OnBeforeWriteRegistroC111, so one
  // method serves the before and after hooks of different registers.
  void AntesOuDepois(TWriteRegistroEvent TEventsBloco_C::*h);
  void AvisoPerfil(bool temRegistros, TIndPerfil perfil, const char* mensagem);

  // Hands Pai the list to search together with the codes of the child and the parent. It returns a
  // reference, so there must be a C100 in the list for it to refer to.
  TRegistroC100& C100(std::string_view filho) { return Pai(rC001_->RegistroC100, filho, "C100"); }
  // This accessor and the two below have to pass through a grandparent first: C110 and C170
  // through C100, and C405 through C400.
  TRegistroC110& C110(std::string_view filho);
  TRegistroC170& C170(std::string_view filho);
  TRegistroC405& C405(std::string_view filho);
  TRegistroC500& C500(std::string_view filho) { return Pai(rC001_->RegistroC500, filho, "C500"); }
  TRegistroC600& C600(std::string_view filho) { return Pai(rC001_->RegistroC600, filho, "C600"); }

  void WriteRegistroC100();
  // The helpers that write children take their parent by const reference, so they cannot change
  // the records. The check hook wants a modifiable document and so cannot be called from inside
  // them.
  void WriteFilhosC100(const TRegistroC100& d);
  void WriteRegistroC110(const TRegistroC100& d);
  void WriteRegistroC170(const TRegistroC100& d);
  void WriteFilhosC170(const TRegistroC170& i);
  void WriteRegistroC300();
  void WriteRegistroC350();
  void WriteRegistroC400();
  void WriteRegistroC405(const TRegistroC400& ecf);
  void WriteRegistroC460(const TRegistroC405& z);
  void WriteRegistroC495();
  void WriteRegistroC500();
  void WriteRegistroC600();
  void WriteRegistroC700();
  void WriteRegistroC800();
  // Writes C815 and C880 alike, since both names are one type; codigo says which register the line
  // belongs to.
  void WriteRegistroC815(const TRegistroC815& r, std::string_view codigo);
  void WriteRegistroC860();
  // Shared by the restitution registers that derive from TRestituicaoST. The contador reference
  // lets the caller choose the counter: for a C430, codigo is "C430" and contador is
  // RegistroC430Count. As a pointer, situacao can be null for C330, which has no tax situation or
  // operation code.
  void WriteRestituicao(const TRestituicaoST& r, std::string_view codigo, int& contador,
                        const TRegistroC380* situacao);
  // Serves C850 and C890 through their common type, with the code and the counter telling them
  // apart.
  void WriteAnaliticoSAT(const TRegistroC850& r, std::string_view codigo, int& contador);

  // The block is the sole owner of both records, and they are freed with it. Pointers and
  // references given out by the accessors only borrow them.
  std::unique_ptr<TRegistroC001> rC001_;
  std::unique_ptr<TRegistroC990> rC990_;
};

}  // namespace sped
