#pragma once
// The plain value records that the data module's lookups return and that screens and classes of
// every area carry in their fields. They are copied by value, own their texts and point to
// nothing. Every member starts at zero or empty, which is also what a lookup that finds nothing
// returns (TCli.cod, TFor.cod, TProd.cod, TSaldoEstoque.Cod 0; TCrtDig.NumSer empty).
// TIdOper (the operator) and TCliPel (the branch) belong to the data module itself (udm.h).
//
// Types: texts are UTF-8 std::string (the records documented as ANSI text too: they become
// Windows-1252 only where a file is written), amounts Currency, floats double, dates TDateTime,
// words uint16_t, integers int32_t, flags bool.
#include <cstdint>
#include <string>

#include "platform/rtl/currency.h"
#include "platform/rtl/datetime.h"

// The consumer named on a till receipt (coupon reprint).
struct TIdCons {
  int32_t cli = 0;       // customer code
  std::string cpf;       // CPF or CNPJ
  std::string nom;
  std::string ender;
};

// A municipality (tbcid000).
struct TMunic {
  std::string codIBGE;
  std::string nom;
  std::string est;       // state abbreviation
  std::string estIBGE;
  std::string nac;       // "Brasil"
  std::string nacIBGE;   // "1058"
};

// A party of an NF-e or e-mail: a customer, or the issuing branch with its mail settings.
struct TCli {
  std::string atv;
  int32_t cod = 0;       // customer code (branch code for the issuer); 0 when not found
  int32_t codPes = 0;    // PesCod
  std::string CPFJ;
  int32_t pes = 0;       // PesTip
  std::string ins;       // PesDoc (FilIns for the issuer)
  std::string exp;       // PesDocExp
  std::string insMun;
  std::string nom;       // trade name
  std::string raz;       // legal name
  std::string ender;
  std::string endNum;
  std::string endRef;    // CliEndRef
  std::string bai;
  TMunic mun;
  std::string cep;
  std::string ate;       // CliAte
  std::string sex;       // CliSex
  std::string civ;       // CliCiv
  TDateTime dtn = 0;     // CliDtn
  int32_t prf = 0;       // CliPrf
  int32_t trt = 0;       // CliTrt
  std::string pai;
  std::string mae;
  std::string tel;       // issuer only
  std::string email;
  std::string emaCC;     // issuer only
  std::string smtHost;   // issuer only
  std::string smtPort;
  std::string smtUser;
  std::string smtPass;
  bool smtSSL = false;
  bool smtTLS = false;
  std::string CntNom;    // accountant (issuer only)
  std::string CntEma;
  std::string CntECC;
  std::string CNAE;      // issuer only
  std::string CRT;       // issuer only
  std::string amb;       // NF-e environment (issuer only)
  std::string suf;       // PesSuf
  double alqICM = 0;     // issuer only
  std::string ind;       // industry flag (issuer only)
  std::string cnt;       // PesCnt
  Currency lim;          // CliLim
  std::string CntIFI;    // CliCtaIFI
};

// A supplier.
struct TFor {
  int32_t cod = 0;       // 0 when not found
  int32_t codPes = 0;
  std::string atv;
  std::string CPFJ;
  int32_t pes = 0;       // PesTip
  std::string ins;       // PesDoc
  std::string insMun;
  std::string nom;       // PesNom
  std::string fan;       // PesFan
  std::string ender;
  std::string endNum;
  std::string bai;
  TMunic mun;
  std::string cep;
  std::string tel;
  std::string email;
  std::string emaCC;
  std::string CNAE;
  std::string CRT;       // ForCRT as its code text
  std::string amb;
  double alqICM = 0;
  std::string ind;
  std::string cnt;       // PesCnt
};

// A phone of a person.
struct TTel {
  int32_t seq = 0;
  int32_t tip = 0;       // tbtip001; kind 8 is shown without area code
  int32_t ddd = 0;
  std::string num;       // right-aligned in 12 characters
  std::string obs;       // up to 20 characters
};

// A routine found by the command box.
struct TRotina {
  int32_t cod = 0;       // tbrot000.RotCod, the main-menu item's tag
  std::string abr;       // RotAbr, the rights key
  std::string tip;       // RotTip
};

// The link of a supplier's product code to a product of the shop.
struct TProdFor {
  int32_t cod = 0;       // 0 when not linked
  std::string und;
  int32_t emb = 0;
  double ind = 0;        // conversion factor; the lookup sets 1 when not linked
};

// The commercial or the taxable view of an NF-e item.
struct TIteNfePrd {
  double qtd = 0;
  double unt = 0;
  Currency tot;
  std::string und;
  int32_t emb = 0;
  std::string ean;
};

// One tax of an item.
struct TImp {
  std::string cCst;
  double vTot = 0;
  double vBas = 0;
  double pRed = 0;
  double vRed = 0;
  double pIcm = 0;
  double vIcm = 0;
  std::string cEnq;      // IPI framing code
  std::string cSmp;      // code under the simplified regime
};

// ICMS of a product for a destination state.
struct TIUF {
  std::string est;
  double IcmIUF = 0;
  std::string icmImp;
  int32_t icmCod = 0;
  double icmAlq = 0;
  double icmBas = 0;     // 100 after a reset
  double mva = 0;
  int32_t prtCod = 0;
  std::string prtDsc;
  std::string prtSig;
};

// A product as an NF-e item (TProd, integer code) or as the supplier's document describes it
// (TPrdOri, text code): the same fields in the same order.
template <class Code>
struct TProdRecord {
  Code cod{};            // TProd: 0 when not found
  std::string cba;
  std::string dsc;
  std::string ref;
  std::string ncm;
  std::string cest;
  std::string sit;
  std::string und;
  std::string ori;
  int32_t emb = 0;
  double qtd = 0;
  double cst = 0, csm = 0, csv = 0;   // cost, average cost, sale cost of the branch, times the pack
  double vnd = 0, vnp = 0;            // sale price, special price
  double des = 0;
  double tot = 0;
  std::string tip;
  double mva = 0;
  TImp icm, icmST, pis, cof;
  std::string TipIte;
  std::string icmImp;    // "FF" tax substitution
  int32_t icmCod = 0;
  double icmAlq = 0;
  double icmBas = 0;
  std::string icmBasSmp;
  int32_t IpiCod = 0;
  std::string IpiCst;
  std::string IpiClc;
  double IpiAlq = 0;
  std::string pisCod, cofCod;         // two digits
  double iss = 0;
  TIteNfePrd coml, trib;
  TIUF IUF;
  std::string ex_IPI;
  std::string cod_Gen;
};
using TProd = TProdRecord<int32_t>;
using TPrdOri = TProdRecord<std::string>;

// A daily stock snapshot.
struct TSaldoEstoque {
  int32_t fil = 0;       // 0 when none
  int32_t Cod = 0;       // 0 when none
  TDateTime dat = 0;
  double qtd = 0;
  double csm = 0;
  double cst = 0;
  double csv = 0;
  double vnd = 0;
};

// A card type with its acquirer.
struct TCrtInfo {
  int32_t Cod = 0;
  std::string D_C;       // "D" debit, "C" credit
  std::string Dsc;
  int32_t Ban = 0;
  int32_t Prc = 0;       // instalments
  std::string Aut;
  std::string Tef;
  int32_t Max = 0;
  int32_t AdmCod = 0;
  std::string AdmDsc;
  std::string AdmCGC;
};

// The branch's signing certificate.
struct TCrtDig {
  std::string NumSer;    // empty when there is no valid certificate
  std::string PFX;       // path of a PFX file; empty for a file certificate read from the database,
                         // which comes in PFXDados instead (its private key never touches the disk)
  std::string Sen;
  TDateTime Valid = 0;
  std::string libSeg;    // "W" certificate store, "O" OpenSSL with a PFX file
  std::string NFeVer;
  int32_t Prt = 0;
  int32_t Amb = 0;       // 1 production, 2 homologation
  std::string Trace;
  std::string UF;
  std::string PFXDados;  // the PFX file's bytes (password-protected) of a file certificate ("O")
};

// The number taken for a new NF-e.
struct TNNFe {
  int32_t Ambiente = 0;
  std::string modelo;
  std::string Serie;     // "99" in homologation
  int32_t Numero = 0;
  std::string Versao;
};

struct TCEST {
  std::string cod;
  std::string dsc;
  std::string item;
  std::string codSeg;    // first two characters of the code
  std::string seg;
};

struct TNCM {
  std::string NCM;
  int32_t EX = 0;
  std::string codSeg;    // chapter: first two characters of the code
  std::string seg;
  std::string dsc;
  double ImpTotNac = 0;
  double ImpTotImp = 0;
  int32_t ICMCod = 0;
  int32_t PISCod = 0;
  double PISAlq = 0;
  int32_t COFCod = 0;
  double COFAlq = 0;
  double pFCP = 0;
};

// The CFOP and tax situations of one tax situation of a nature.
struct TCST {
  std::string CFOP;
  std::string CST_ICMS;
  std::string CST_ICMS_RED;
  std::string CST_PIS;
  double ALQ_PIS = 0;
  std::string CST_COF;
  double ALQ_COF = 0;
};

struct TTrib {
  TCST TRIB;             // taxed
  TCST ISENTO;           // exempt
  TCST SUBST;            // tax substitution
};

// An operation nature.
struct TNatOp {
  int32_t cod = 0;
  std::string dsc;
  std::string Tip;       // entry or exit
  std::string Pes;
  std::string CFn;
  std::string IUFSig;
  double IUFAlq = 0;
  TTrib Terc;            // goods of third parties
  TTrib Prop;            // own production
  std::string idDest;    // "1" internal, "2" interstate, "3" abroad
};

// An age.
struct TIdade {
  TDateTime dtN = 0;
  TDateTime dtH = 0;
  int32_t tot = 0;       // days
  uint16_t dia = 0;
  uint16_t mes = 0;
  uint16_t ano = 0;
  std::string ext;
};

struct TAAMM {
  uint16_t MM = 0;       // 1-12
  uint16_t AA = 0;
};

// The five months of the product statistics.
struct TAAMMS {
  TAAMM AAMM1, AAMM2, AAMM3, AAMM4, AAMM5;
};

// The accountant in the SPED file.
struct TCONTADOR {
  std::string NOME, CPF, CRC, CNPJ, CEP, LOGR, NUM, COMPL, BAIRRO, FONE, EMAIL, COD_MUN;
};

// The taxpayer of the SPED file.
struct TCONTRIB {
  std::string NOME, FANTASIA, CNPJ, IE, LOGR, NUM, COMPL, CEP, BAIRRO, FONE, EMAIL, UF, COD_MUN, IM,
      SUFRAMA, PERFIL, IND_ATIV;
  double pPIS = 0;
  double pCOFINS = 0;
  TCONTADOR CONTADOR;
};

// One document item under the SPED field names.
struct TNFD {
  int32_t NUM_ITEM = 0;
  std::string COD_ITEM, DESCR_COMPL;
  double QTD = 0;
  std::string UNID;
  Currency VL_ITEM, VL_DESC;
  std::string IND_MOV, CST_ICMS, CFOP, CEST, COD_NAT;
  Currency VL_BC_ICMS, VL_RED_BC;
  double ALIQ_ICMS = 0;
  Currency VL_ICMS, VL_BC_ICMS_ST, VL_RED_BC_ST;
  double ALIQ_ST = 0;
  Currency VL_ICMS_ST;
  std::string IND_APUR, CST_IPI, COD_ENQ;
  Currency VL_BC_IPI;
  double ALIQ_IPI = 0;
  Currency VL_IPI;
  std::string CST_PIS;
  Currency VL_BC_PIS;
  double ALIQ_PIS = 0, QUANT_BC_PIS = 0;
  Currency ALIQ_PIS_R, VL_PIS;          // ALIQ_PIS_R is an amount, ALIQ_COFINS_R a float
  std::string CST_COFINS;
  Currency VL_BC_COFINS;
  double ALIQ_COFINS = 0, QUANT_BC_COFINS = 0, ALIQ_COFINS_R = 0;
  Currency VL_COFINS;
  std::string COD_CTA;
  Currency VL_OUTROS, VL_ICMS_DESON;
};
