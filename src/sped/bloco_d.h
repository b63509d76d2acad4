/*
 * Holds one block's registers as a tree in memory and declares the class that fills that tree and
 * writes it out. The record classes carry the fields of a line, and a parent holds its children in
 * TRegistroLista members, so a record's place in the tree decides whose child it is. TBloco_D owns
 * the root and hands out new records through its New methods, which need the parent to exist
 * before the child. Its write methods take their data from the same tree, while QTD_LIN_D holds
 * the line total of the block and TContadoresBloco_D the count for each register. TEventsBloco_D
 * gives outside code access to the hooks stored in TBloco_D.
 */
#pragma once
// Block D of the EFD ICMS/IPI file: documents of transport and communication services. The
// transport documents (D100 with D101 to D197), consolidated passenger tickets (D300), fiscal
// printers of transport companies (D350), passenger-ticket summaries (D400), communication and
// telecommunication documents (D500 and their consolidation D600) and the single-copy regime
// (D695). Write hooks around the D100, D110 and D510 lists.
#include "sped/bloco_0.h"
#include "sped/bloco_sped.h"
#include "sped/enumeracoes.h"

#include <memory>
#include <string>

namespace sped {

// These enums are unscoped, so their enumerators all land in namespace sped and the prefixes keep
// them apart: frNenhum here and assNenhum below would clash without them. Values run from 0 in the
// order written, which makes frNenhum 4. Inserting a name earlier in the list shifts the ones
// after it, which matters to any code that converts by position.
enum TTipoFreteRedespacho {
  frSemRedespacho, frPorContaEmitente, frPorContaDestinatario, frOutros, frNenhum
};
enum TTipoVeiculo { tvEmbarcacao, tvEmpuradorRebocador };
enum TTipoNavegacao { tnInterior, tnCabotagem };
enum TTipoTarifa { tipExp, tipEnc, tipCI, tipOutra };
enum TNaturezaFrete { nfNegociavel, nfNaoNegociavel };
// The list starts with assNenhum at 0, so the first real class, assComercialIndustrial, has the
// value 1. The other enums declared here that are used as field defaults likewise start with their
// default.
enum TTpAssinante {
  assNenhum, assComercialIndustrial, assPodrPublico, assResidencial, assPublico, assSemiPublico,
  assOutros
};
enum TIndReceita {
  recServicoPrestado, recCobrancaDebitos, recVendaMerc, recServicoPrePago, recOutrasProprias,
  recTerceiroCoFaturamento, recTerceiroOutras
};
enum TServicoPrestado {
  spTelefonia, spComunicacaoDados, spTVAssinatura, spAcessoInternet, spMultimidia, spOutros
};

// ---- transport documents -------------------------------------------------------------------------

class TRegistroD101 {
public:
  // Amounts are binary doubles, where 0.1 + 0.2 is not exactly 0.3. Totals built by adding them
  // should be compared after rounding to cents, not with ==.
  double VL_FCP_UF_DEST = 0, VL_ICMS_UF_DEST = 0, VL_ICMS_UF_REM = 0;
};
using TRegistroD101List = TRegistroLista<TRegistroD101>;

// Children are defined before their parents throughout, because a parent names the child's list
// type in a member. Here D120 has to come before D110, and D110 before D100.
class TRegistroD120 {
public:
  std::string COD_MUN_ORIG, COD_MUN_DEST, VEIC_ID, UF_ID;
};
using TRegistroD120List = TRegistroLista<TRegistroD120>;

class TRegistroD110 {
public:
  std::string COD_ITEM;
  // An integer here but text in D510, so a typed "001" becomes 1 in this record and keeps its
  // zeros in that one.
  int NUM_ITEM = 0;
  double VL_SERV = 0, VL_OUT = 0;
  TRegistroD120List RegistroD120;
};
using TRegistroD110List = TRegistroLista<TRegistroD110>;

class TRegistroD130 {
public:
  std::string COD_PART_CONSG, COD_PART_RED;
  // The default states that there is no redispatch. A caller that fills COD_PART_RED has to set
  // this indicator too, since nothing in the record links the two.
  TTipoFreteRedespacho IND_FRT_RED = frSemRedespacho;
  std::string COD_MUN_ORIG, COD_MUN_DEST, VEIC_ID;
  double VL_LIQ_FRT = 0, VL_SEC_CAT = 0, VL_DESP = 0, VL_PEDG = 0, VL_OUT = 0, VL_FRT = 0;
  std::string UF_ID;
};
using TRegistroD130List = TRegistroLista<TRegistroD130>;

class TRegistroD140 {
public:
  std::string COD_PART_CONSG, COD_MUN_ORIG, COD_MUN_DEST;
  TTipoVeiculo IND_VEIC = tvEmbarcacao;
  std::string VEIC_ID;
  TTipoNavegacao IND_NAV = tnInterior;
  std::string VIAGEM;
  double VL_FRT_LIQ = 0, VL_DESP_PORT = 0, VL_DESP_CAR_DESC = 0, VL_OUT = 0, VL_FRT_BRT = 0,
         VL_FRT_MM = 0;
};
using TRegistroD140List = TRegistroLista<TRegistroD140>;

class TRegistroD150 {
public:
  std::string COD_MUN_ORIG, COD_MUN_DEST, VEIC_ID, VIAGEM;
  TTipoTarifa IND_TFA = tipExp;
  double VL_PESO_TX = 0, VL_TX_TERR = 0, VL_TX_RED = 0, VL_OUT = 0, VL_TX_ADV = 0;
};
using TRegistroD150List = TRegistroLista<TRegistroD150>;

class TRegistroD161 {
public:
  TTipoTransporte IND_CARGA = ttRodoviario;
  std::string CNPJ_COL, IE_COL, COD_MUN_COL, CNPJ_ENTG, IE_ENTG, COD_MUN_ENTG;
};
using TRegistroD161List = TRegistroLista<TRegistroD161>;

class TRegistroD162 {
public:
  std::string COD_MOD, SER, NUM_DOC;
  TDateTime DT_DOC = 0;
  double VL_DOC = 0, VL_MERC = 0;
  int QTD_VOL = 0;
  double PESO_BRT = 0, PESO_LIQ = 0;
};
using TRegistroD162List = TRegistroLista<TRegistroD162>;

// D161 and D162 hang from this record and not from D100, so a second D160 under the same document
// starts with its own empty lists.
class TRegistroD160 {
public:
  std::string DESPACHO, CNPJ_CPF_REM, IE_REM, COD_MUN_ORI, CNPJ_CPF_DEST, IE_DEST, COD_MUN_DEST;
  TRegistroD161List RegistroD161;
  TRegistroD162List RegistroD162;
};
using TRegistroD160List = TRegistroLista<TRegistroD160>;

class TRegistroD170 {
public:
  std::string COD_PART_CONSG, COD_PART_RED, COD_MUN_ORIG, COD_MUN_DEST, OTM;
  TNaturezaFrete IND_NAT_FRT = nfNegociavel;
  double VL_LIQ_FRT = 0, VL_GRIS = 0, VL_PDG = 0, VL_OUT = 0, VL_FRT = 0;
  std::string VEIC_ID, UF_ID;
};
using TRegistroD170List = TRegistroLista<TRegistroD170>;

class TRegistroD180 {
public:
  std::string NUM_SEQ;
  // Concerns the document described by this record and is independent of IND_EMIT in the parent
  // D100. Both start as own issue, and changing one leaves the other as it was.
  TIndEmit IND_EMIT = edEmissaoPropria;
  std::string CNPJ_EMIT, UF_EMIT, IE_EMIT, COD_MUN_ORIG, CNPJ_CPF_TOM, UF_TOM, IE_TOM,
      COD_MUN_DEST, COD_MOD, SER, SUB, NUM_DOC;
  TDateTime DT_DOC = 0;
  double VL_DOC = 0;
};
using TRegistroD180List = TRegistroLista<TRegistroD180>;

class TRegistroD190 {
public:
  std::string CST_ICMS;
  double ALIQ_ICMS = 0, VL_OPR = 0, VL_BC_ICMS = 0, VL_ICMS = 0, VL_RED_BC = 0;
  std::string COD_OBS;
  // Returns a reference to the stored text, not a copy. A caller that keeps the reference sees the
  // new code after the next SetCFOP, and must not use it once the record is gone.
  const std::string& CFOP() const { return cfop_; }
  // Stored without the blanks and punctuation of a typed code ("5.353" becomes "5353").
  void SetCFOP(std::string_view v);

private:
  // Private so that a code can enter only through SetCFOP. The other records with a CFOP expose it
  // as a plain string and keep whatever is assigned, so "5.353" stays "5.353" there.
  std::string cfop_;
};
using TRegistroD190List = TRegistroLista<TRegistroD190>;

// A class of its own and not an alias, so it remains a distinct type for overloads and templates.
// It adds no fields: a change to the layout belongs in TAjusteDocumento and reaches every other
// type built on that base.
class TRegistroD197 : public TAjusteDocumento {};
using TRegistroD197List = TRegistroLista<TRegistroD197>;

class TRegistroD195 {
public:
  std::string COD_OBS, TXT_COMPL;
  TRegistroD197List RegistroD197;
};
using TRegistroD195List = TRegistroLista<TRegistroD195>;

class TRegistroD100 {
public:
  // A new record already holds meaningful indicators: inbound, own issue, regular situation,
  // freight on the issuer's account. One left unset by mistake therefore looks like a deliberate
  // choice, so the caller has to assign each one that differs.
  TIndOper IND_OPER = tpEntradaAquisicao;
  TIndEmit IND_EMIT = edEmissaoPropria;
  std::string COD_PART, COD_MOD;
  TCodSit COD_SIT = sdRegular;
  std::string SER, SUB, NUM_DOC, CHV_CTE;
  TDateTime DT_DOC = 0, DT_A_P = 0;
  std::string TP_CT_e, CHV_CTE_REF;
  double VL_DOC = 0, VL_DESC = 0;
  TIndFrt IND_FRT = tfPorContaEmitente;
  double VL_SERV = 0, VL_BC_ICMS = 0, VL_ICMS = 0, VL_NT = 0;
  std::string COD_INF, COD_CTA, COD_MUN_ORIG, COD_MUN_DEST;
  // Each document carries its own ten child lists, which start out separate from those of any
  // other D100. D120, D161, D162 and D197 are missing here because they sit one level lower,
  // inside D110, D160 and D195.
  TRegistroD101List RegistroD101;
  TRegistroD110List RegistroD110;
  TRegistroD130List RegistroD130;
  TRegistroD140List RegistroD140;
  TRegistroD150List RegistroD150;
  TRegistroD160List RegistroD160;
  TRegistroD170List RegistroD170;
  TRegistroD180List RegistroD180;
  TRegistroD190List RegistroD190;
  TRegistroD195List RegistroD195;
};
using TRegistroD100List = TRegistroLista<TRegistroD100>;

// ---- passenger tickets and fiscal printers --------------------------------------------------------

class TRegistroD301 {
public:
  // D411 is an alias of this class, so the two are one type to the compiler and a field added here
  // appears in both. Only the list that holds a record, in D300 or in D410, tells which register
  // it is.
  std::string NUM_DOC_CANC;
};
using TRegistroD301List = TRegistroLista<TRegistroD301>;
using TRegistroD411 = TRegistroD301;
using TRegistroD411List = TRegistroLista<TRegistroD411>;

class TRegistroD310 {
public:
  // Shared with D420 through an alias, in the same way as D301 with D411: an overload taking
  // TRegistroD420 would collide with one taking TRegistroD310.
  std::string COD_MUN_ORIG;
  double VL_SERV = 0, VL_BC_ICMS = 0, VL_ICMS = 0;
};
using TRegistroD310List = TRegistroLista<TRegistroD310>;
using TRegistroD420 = TRegistroD310;
using TRegistroD420List = TRegistroLista<TRegistroD420>;

class TRegistroD300 {
public:
  // The ends of the number range are text, so they compare character by character: "99" sorts
  // after "100" unless both are padded to the same width. Convert them before testing whether a
  // cancelled number in RegistroD301 lies inside the range.
  std::string COD_MOD, SER, SUB, NUM_DOC_INI, NUM_DOC_FIN, CST_ICMS, CFOP;
  double ALIQ_ICMS = 0;
  TDateTime DT_DOC = 0;
  double VL_OPR = 0, VL_DESC = 0, VL_SERV = 0, VL_SEG = 0, VL_OUT_DESP = 0, VL_BC_ICMS = 0,
         VL_ICMS = 0, VL_RED_BC = 0;
  std::string COD_OBS, COD_CTA;
  TRegistroD301List RegistroD301;
  TRegistroD310List RegistroD310;
};
using TRegistroD300List = TRegistroLista<TRegistroD300>;

class TRegistroD360 {
public:
  double VL_PIS = 0, VL_COFINS = 0;
};
using TRegistroD360List = TRegistroLista<TRegistroD360>;

class TRegistroD370 {
public:
  std::string COD_MUN_ORIG;
  double VL_SERV = 0;
  int QTD_BILH = 0;
  double VL_BC_ICMS = 0, VL_ICMS = 0;
};
using TRegistroD370List = TRegistroLista<TRegistroD370>;

class TRegistroD365 {
public:
  std::string COD_TOT_PAR;
  double VLR_ACUM_TOT = 0;
  std::string NR_TOT, DESCR_NR_TOT;
  // This is the deepest branch of the block: D350 holds D355, which holds D365, which holds D370.
  // All three ancestors must exist before a D370 can be added.
  TRegistroD370List RegistroD370;
};
using TRegistroD365List = TRegistroLista<TRegistroD365>;

class TRegistroD390 {
public:
  std::string CST_ICMS, CFOP;
  double ALIQ_ICMS = 0, VL_OPR = 0, VL_BC_ISSQN = 0, ALIQ_ISSQN = 0, VL_ISSQN = 0,
         VL_BC_ICMS = 0, VL_ICMS = 0;
  std::string COD_OBS;
};
using TRegistroD390List = TRegistroLista<TRegistroD390>;

class TRegistroD355 {
public:
  TDateTime DT_DOC = 0;
  int CRO = 0, CRZ = 0, NUM_COO_FIN = 0;
  double GT_FIN = 0, VL_BRT = 0;
  TRegistroD360List RegistroD360;
  TRegistroD365List RegistroD365;
  TRegistroD390List RegistroD390;
};
using TRegistroD355List = TRegistroLista<TRegistroD355>;

class TRegistroD350 {
public:
  std::string COD_MOD, ECF_MOD, ECF_FAB, ECF_CX;
  TRegistroD355List RegistroD355;
};
using TRegistroD350List = TRegistroLista<TRegistroD350>;

class TRegistroD410 {
public:
  std::string COD_MOD, SER, SUB, NUM_DOC_INI, NUM_DOC_FIN;
  TDateTime DT_DOC = 0;
  std::string CST_ICMS, CFOP;
  double ALIQ_ICMS = 0, VL_OPR = 0, VL_DESC = 0, VL_SERV = 0, VL_BC_ICMS = 0, VL_ICMS = 0;
  TRegistroD411List RegistroD411;
};
using TRegistroD410List = TRegistroLista<TRegistroD410>;

class TRegistroD400 {
public:
  std::string COD_PART, COD_MOD;
  TCodSit COD_SIT = sdRegular;
  std::string SER, SUB, NUM_DOC;
  TDateTime DT_DOC = 0;
  double VL_DOC = 0, VL_DESC = 0, VL_SERV = 0, VL_BC_ICMS = 0, VL_ICMS = 0, VL_PIS = 0,
         VL_COFINS = 0;
  std::string COD_CTA;
  // D410 and D420 are siblings directly under the summary, while the cancelled numbers of D411
  // belong to one D410 and not to the summary as a whole.
  TRegistroD410List RegistroD410;
  TRegistroD420List RegistroD420;
};
using TRegistroD400List = TRegistroLista<TRegistroD400>;

// ---- communication services ----------------------------------------------------------------------

class TRegistroD510 {
public:
  std::string NUM_ITEM, COD_ITEM, COD_CLASS;
  double QTD = 0;
  std::string UNID;
  double VL_ITEM = 0, VL_DESC = 0;
  std::string CST_ICMS, CFOP;
  double VL_BC_ICMS = 0, ALIQ_ICMS = 0, VL_ICMS = 0, VL_BC_ICMS_UF = 0, VL_ICMS_UF = 0;
  TIndReceita IND_REC = recServicoPrestado;
  std::string COD_PART;
  double VL_PIS = 0, VL_COFINS = 0;
  std::string COD_CTA;
};
using TRegistroD510List = TRegistroLista<TRegistroD510>;

class TRegistroD530 {
public:
  TServicoPrestado IND_SERV = spTelefonia;
  TDateTime DT_INI_SERV = 0, DT_FIN_SERV = 0;
  std::string PER_FISCAL, COD_AREA, TERMINAL;
};
using TRegistroD530List = TRegistroLista<TRegistroD530>;

// The consolidation of a document's items by tax situation (D590) and of the single-copy
// regime's (D696) share one layout.
class TRegistroD590 {
public:
  // Also the type of D690 through an alias and the base of D696, so a field added here shows up in
  // three registers. WriteRegistroD590 takes this type for the same reason.
  std::string CST_ICMS, CFOP;
  double ALIQ_ICMS = 0, VL_OPR = 0, VL_BC_ICMS = 0, VL_ICMS = 0, VL_BC_ICMS_UF = 0,
         VL_ICMS_UF = 0, VL_RED_BC = 0;
  std::string COD_OBS;
};
using TRegistroD590List = TRegistroLista<TRegistroD590>;

class TRegistroD500 {
public:
  // The indicators start at the same inbound, own-issue and regular values as in D100, while
  // TP_ASSINANTE starts at assNenhum, which names no subscriber class.
  TIndOper IND_OPER = tpEntradaAquisicao;
  TIndEmit IND_EMIT = edEmissaoPropria;
  std::string COD_PART, COD_MOD;
  TCodSit COD_SIT = sdRegular;
  std::string SER, SUB, NUM_DOC;
  TDateTime DT_DOC = 0, DT_A_P = 0;
  double VL_DOC = 0, VL_DESC = 0, VL_SERV = 0, VL_SERV_NT = 0, VL_TERC = 0, VL_DA = 0,
         VL_BC_ICMS = 0, VL_ICMS = 0;
  std::string COD_INF;
  double VL_PIS = 0, VL_COFINS = 0;
  std::string COD_CTA;
  TTpAssinante TP_ASSINANTE = assNenhum;
  TRegistroD510List RegistroD510;
  TRegistroD530List RegistroD530;
  TRegistroD590List RegistroD590;
};
using TRegistroD500List = TRegistroLista<TRegistroD500>;

// The consolidated communication services of a month, by model, municipality and consumer class,
// with their items (D610) and their totals by tax situation (D690): the fields of the layout.
class TRegistroD610 {
public:
  std::string COD_CLASS, COD_ITEM;
  double QTD = 0;
  std::string UNID;
  double VL_ITEM = 0, VL_DESC = 0;
  std::string CST_ICMS, CFOP;
  double ALIQ_ICMS = 0, VL_BC_ICMS = 0, VL_ICMS = 0, VL_BC_ICMS_UF = 0, VL_ICMS_UF = 0,
         VL_RED_BC = 0, VL_PIS = 0, VL_COFINS = 0;
  std::string COD_CTA;
};
using TRegistroD610List = TRegistroLista<TRegistroD610>;

using TRegistroD690 = TRegistroD590;
using TRegistroD690List = TRegistroLista<TRegistroD690>;

class TRegistroD600 {
public:
  std::string COD_MOD, COD_MUN, SER, SUB, COD_CONS;
  int QTD_CONS = 0;
  TDateTime DT_DOC_INI = 0, DT_DOC_FIN = 0;
  double VL_DOC = 0, VL_DESC = 0, VL_SERV = 0, VL_SERV_NT = 0, VL_TERC = 0, VL_DA = 0,
         VL_BC_ICMS = 0, VL_ICMS = 0, VL_PIS = 0, VL_COFINS = 0;
  TRegistroD610List RegistroD610;
  TRegistroD690List RegistroD690;
};
using TRegistroD600List = TRegistroLista<TRegistroD600>;

class TRegistroD697 {
public:
  std::string UF;
  double VL_BC_ICMS = 0, VL_ICMS = 0;
};
using TRegistroD697List = TRegistroLista<TRegistroD697>;

// Derives from D590 instead of being an alias because it needs a child list. Seen through a
// TRegistroD590 reference the record loses sight of RegistroD697, so code that writes those
// children has to hold the D696 itself.
class TRegistroD696 : public TRegistroD590 {
public:
  TRegistroD697List RegistroD697;
};
using TRegistroD696List = TRegistroLista<TRegistroD696>;

class TRegistroD695 {
public:
  std::string COD_MOD, SER;
  // The order numbers are integers here, unlike the text ranges of D300 and D410, so they compare
  // by value but cannot keep leading zeros.
  int NRO_ORD_INI = 0, NRO_ORD_FIN = 0;
  TDateTime DT_DOC_INI = 0, DT_DOC_FIN = 0;
  std::string NOM_MEST, CHV_COD_DIG;
  TRegistroD696List RegistroD696;
};
using TRegistroD695List = TRegistroLista<TRegistroD695>;

// ---- the block -----------------------------------------------------------------------------------

class TRegistroD001 : public TOpenBlocos {
public:
  // The block starts marked as having no data. The inline New methods in TBloco_D only add to a
  // list and leave this flag alone, so adding a D100 through them does not by itself change it.
  TRegistroD001() { IND_MOV = imSemDados; }
  TRegistroD100List RegistroD100;
  TRegistroD300List RegistroD300;
  TRegistroD350List RegistroD350;
  TRegistroD400List RegistroD400;
  TRegistroD500List RegistroD500;
  TRegistroD600List RegistroD600;
  TRegistroD695List RegistroD695;
};

class TRegistroD990 {
public:
  int QTD_LIN_D = 0;
};

// Lines of each register written in this generation, read by the component for block 9.
struct TContadoresBloco_D {
  // There is one counter per register, including those that share a class, such as D301 and D411;
  // D001 and D990 have none. A register added to the block needs its counter here as well as a
  // list in its parent and a New method. Counts left standing between two generations would add
  // up: three D100 lines written twice would read 6. Assigning a fresh TContadoresBloco_D{} sets
  // them all to 0 at once.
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

// Inheriting the counters makes them public members of the block and lets the whole set be passed
// or reset as one object. The class cannot be copied, because it owns its records through
// unique_ptr.
class TBloco_D : public TBlocoSPED, public TContadoresBloco_D {
public:
  TBloco_D();

  TWriteRegistroEvent OnBeforeWriteRegistroD100, OnBeforeWriteRegistroD110,
      OnBeforeWriteRegistroD510;
  TWriteRegistroEvent OnWriteRegistroD100, OnWriteRegistroD110, OnWriteRegistroD510;
  TWriteRegistroEvent OnAfterWriteRegistroD100, OnAfterWriteRegistroD110,
      OnAfterWriteRegistroD510;

  // Null until that assignment, so code that reaches block 0 through it has to run afterwards or
  // test the pointer first.
  TBloco_0* Bloco_0 = nullptr;  // set by the component, not owned

  // Both accessors dereference without a check, so rD001_ and rD990_ must never be empty while the
  // block is in use. The references last only as long as the objects those pointers hold now.
  TRegistroD001& RegistroD001() { return *rD001_; }
  TRegistroD990& RegistroD990() { return *rD990_; }

  // Creates nothing, despite the name: it returns the existing root, so a second call gives the
  // same object with its lists intact. The pointer is borrowed from rD001_ and must not be
  // deleted.
  TRegistroD001* RegistroD001New() { return rD001_.get(); }
  TRegistroD100* RegistroD100New() { return rD001_->RegistroD100.New(); }
  // The direct children of D100 follow one pattern: D100() finds the parent, then New() adds to
  // that parent's list. The code passed must match the register in the method's name, as the
  // compiler cannot notice a wrong one.
  TRegistroD101* RegistroD101New() { return D100("D101").RegistroD101.New(); }
  TRegistroD110* RegistroD110New() { return D100("D110").RegistroD110.New(); }
  // Not inline like its neighbours, since the list is two levels down: a D100 must exist, then a
  // D110 inside it, before there is a D120 list to add to. D161, D162 and D197 have the same
  // depth.
  TRegistroD120* RegistroD120New();
  TRegistroD130* RegistroD130New() { return D100("D130").RegistroD130.New(); }
  TRegistroD140* RegistroD140New() { return D100("D140").RegistroD140.New(); }
  TRegistroD150* RegistroD150New() { return D100("D150").RegistroD150.New(); }
  TRegistroD160* RegistroD160New() { return D100("D160").RegistroD160.New(); }
  TRegistroD161* RegistroD161New();
  TRegistroD162* RegistroD162New();
  TRegistroD170* RegistroD170New() { return D100("D170").RegistroD170.New(); }
  TRegistroD180* RegistroD180New() { return D100("D180").RegistroD180.New(); }
  TRegistroD190* RegistroD190New() { return D100("D190").RegistroD190.New(); }
  TRegistroD195* RegistroD195New() { return D100("D195").RegistroD195.New(); }
  TRegistroD197* RegistroD197New();
  TRegistroD300* RegistroD300New() { return rD001_->RegistroD300.New(); }
  TRegistroD301* RegistroD301New();
  TRegistroD310* RegistroD310New();
  TRegistroD350* RegistroD350New() { return rD001_->RegistroD350.New(); }
  TRegistroD355* RegistroD355New();
  TRegistroD360* RegistroD360New();
  TRegistroD365* RegistroD365New();
  TRegistroD370* RegistroD370New();
  TRegistroD390* RegistroD390New();
  TRegistroD400* RegistroD400New() { return rD001_->RegistroD400.New(); }
  TRegistroD410* RegistroD410New();
  // Returns the same C++ type as RegistroD301New, so a mix-up between the two compiles. This one
  // belongs to the D410 list under D400.
  TRegistroD411* RegistroD411New();
  TRegistroD420* RegistroD420New();
  TRegistroD500* RegistroD500New() { return rD001_->RegistroD500.New(); }
  TRegistroD510* RegistroD510New();
  TRegistroD530* RegistroD530New();
  TRegistroD590* RegistroD590New();
  TRegistroD600* RegistroD600New() { return rD001_->RegistroD600.New(); }
  TRegistroD610* RegistroD610New();
  TRegistroD690* RegistroD690New();
  TRegistroD695* RegistroD695New() { return rD001_->RegistroD695.New(); }
  TRegistroD696* RegistroD696New();
  // Needs a D696, which in turn needs a D695, so the calls run RegistroD695New, RegistroD696New,
  // RegistroD697New.
  TRegistroD697* RegistroD697New();

  void LimpaRegistros() override;
  // These two are the public write steps, D001 to open the block and D990 to close it. D990 has to
  // come last because it carries the line total. The writers of the registers in between are
  // private, so outside code cannot call them out of order.
  void WriteRegistroD001();
  void WriteRegistroD990();

protected:
  // Gives the base class a reference to the field of the closing record, so lines are counted
  // straight into D990 and no second total has to be kept in step. It needs rD990_ to be set
  // before the first line is counted.
  int& QtdLin() override { return rD990_->QTD_LIN_D; }

private:
  void Cria();
  // RegistroD130New, for example, calls D100("D130"), which hands Pai the D100 list with the child
  // code "D130" and the parent code "D100", then adds to the RegistroD130 list of the record
  // returned. The result is a reference, so there must be a D100 for it to refer to.
  TRegistroD100& D100(std::string_view filho) { return Pai(rD001_->RegistroD100, filho, "D100"); }
  void WriteRegistroD100();
  // Takes a single document, so its children can be written right after its own line and before
  // the next D100; the file ties a child to its parent by position alone. The const reference
  // keeps writing from altering the record.
  void WriteFilhosD100(const TRegistroD100& d);
  void WriteRegistroD300();
  void WriteRegistroD350();
  void WriteRegistroD400();
  void WriteRegistroD500();
  // The register code and the counter are parameters because the record type cannot tell D590,
  // D690 and D696 apart. The two must name the same register, or a line would be counted under
  // another one.
  void WriteRegistroD590(const TRegistroD590& r, std::string_view codigo, int& contador);
  void WriteRegistroD600();
  void WriteRegistroD695();

  // Sole owners of the tree and of the closing record. Replacing either object invalidates
  // references and pointers to it obtained earlier through the accessors.
  std::unique_ptr<TRegistroD001> rD001_;
  std::unique_ptr<TRegistroD990> rD990_;
};

// The write hooks of block D, as the component publishes them: assigning one reaches the writer.
class TEventsBloco_D {
public:
  // Takes the block by non-const reference because the hooks are tied to its own event members, so
  // the block has to outlive this object.
  explicit TEventsBloco_D(TBloco_D& b)
      : OnBeforeWriteRegistroD100(b.OnBeforeWriteRegistroD100),
        OnBeforeWriteRegistroD110(b.OnBeforeWriteRegistroD110),
        OnBeforeWriteRegistroD510(b.OnBeforeWriteRegistroD510),
        OnWriteRegistroD100(b.OnWriteRegistroD100),
        OnWriteRegistroD110(b.OnWriteRegistroD110),
        OnWriteRegistroD510(b.OnWriteRegistroD510),
        OnAfterWriteRegistroD100(b.OnAfterWriteRegistroD100),
        OnAfterWriteRegistroD110(b.OnAfterWriteRegistroD110),
        OnAfterWriteRegistroD510(b.OnAfterWriteRegistroD510) {}

  // Members are initialised in the order declared here, whatever the order in the constructor's
  // list; keep the two the same when adding a hook, and add the matching event to TBloco_D.
  THookRegistro OnBeforeWriteRegistroD100, OnBeforeWriteRegistroD110, OnBeforeWriteRegistroD510;
  THookRegistro OnWriteRegistroD100, OnWriteRegistroD110, OnWriteRegistroD510;
  THookRegistro OnAfterWriteRegistroD100, OnAfterWriteRegistroD110, OnAfterWriteRegistroD510;
};

}  // namespace sped
