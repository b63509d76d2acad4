/*
 * Declares the registers of block E as plain data classes nested by lists, and TBloco_E, which
 * owns the tree, creates registers in it and writes it out. Callers create from the parent down,
 * fill the public fields, then call WriteRegistroE001 and after it WriteRegistroE990;
 * LimpaRegistros returns the block to empty. Registers with identical fields share one class
 * through aliases, so the writers receive the register code as a string. Children are declared
 * ahead of their parents because the parents hold lists of them as members.
 */
#pragma once
// Block E of the EFD ICMS/IPI file: the tax assessments of the period. The taxpayer's own ICMS
// (E100 with its E110 and the adjustments below it), ICMS withheld by substitution per state
// (E200), the interstate rate difference and the poverty fund per state (E300, from layout 010)
// and IPI (E500). Several lines depend on the layout version of register 0000 or on the period.
#include "sped/bloco_0.h"
#include "sped/bloco_sped.h"
#include "sped/enumeracoes.h"

#include <memory>
#include <string>

namespace sped {

// The position is the number written in the E210 line, 0 or 1, so the order of the values is part
// of the file format.
enum TMovimentoST { mstSemOperacaoST, mstComOperacaoST };
// Written by position in the E310 line: 0 without operations, 1 with them.
enum TMovimentoDIFAL { mDifalSemOperacaoICMS, mDifalComOperacaoICMS };
// Written by position in the E530 line: ajDebito gives 0 and ajCredito gives 1.
enum TTipoAjuste { ajDebito, ajCredito };
// The E530 writer sends positions 0 to 3 as they are and turns everything from odOutros upward
// into 9. A new value placed after odOutros would also come out as 9.
enum TOrigemDocto { odPorcessoJudicial, odProcessoAdminist, odPerDcomp, odDocumentoFiscal, odOutros };

// Information on an adjustment: a collection document or a process (E112, E230, E312).
class TRegistroE112 {
public:
  std::string NUM_DA, NUM_PROC;
  // Starts as opSefaz, not opNenhum, so a register left untouched declares that origin in its
  // line.
  TOrigemProcesso IND_PROC = opSefaz;
  std::string PROC, TXT_COMPL;
};
using TRegistroE112List = TRegistroLista<TRegistroE112>;
using TRegistroE230 = TRegistroE112;
using TRegistroE230List = TRegistroLista<TRegistroE230>;
using TRegistroE312 = TRegistroE112;
using TRegistroE312List = TRegistroLista<TRegistroE312>;

// A document of an adjustment (E113, E240, E531).
class TRegistroE113 {
public:
  std::string COD_PART, COD_MOD, SER, SUB, NUM_DOC;
  TDateTime DT_DOC = 0;
  // A filled CHV_NFE does not always reach the file: the register code, the layout version and the
  // period decide whether it is written and where.
  std::string CHV_NFE, COD_ITEM;
  double VL_AJ_ITEM = 0;
};
using TRegistroE113List = TRegistroLista<TRegistroE113>;
using TRegistroE240 = TRegistroE113;
using TRegistroE240List = TRegistroLista<TRegistroE240>;
using TRegistroE531 = TRegistroE113;
using TRegistroE531List = TRegistroLista<TRegistroE531>;

// Not an alias of TRegistroE113, as the key has another name and another place in the line, before
// the date. The E300 writer therefore builds this line itself.
class TRegistroE313 {
public:
  std::string COD_PART, COD_MOD, SER, SUB, NUM_DOC;
  TDateTime DT_DOC = 0;
  std::string CHV_DOCe, COD_ITEM;
  double VL_AJ_ITEM = 0;
};
using TRegistroE313List = TRegistroLista<TRegistroE313>;

// An adjustment of an assessment with its information and documents (E111, E220, E311).
class TRegistroE111 {
public:
  // WriteAjuste reads these field names through its template parameter, so they must stay the same
  // in E111, E220 and E311.
  std::string COD_AJ_APUR, DESCR_COMPL_AJ;
  double VL_AJ_APUR = 0;
  TRegistroE112List RegistroE112;
  TRegistroE113List RegistroE113;
};
using TRegistroE111List = TRegistroLista<TRegistroE111>;

// Has the same adjustment fields as TRegistroE111 but its children carry their own codes, which is
// why it is a separate class although the child types are aliases.
class TRegistroE220 {
public:
  std::string COD_AJ_APUR, DESCR_COMPL_AJ;
  double VL_AJ_APUR = 0;
  TRegistroE230List RegistroE230;
  TRegistroE240List RegistroE240;
};
using TRegistroE220List = TRegistroLista<TRegistroE220>;

// Its information registers share the type of E112, while its documents have the separate type
// TRegistroE313.
class TRegistroE311 {
public:
  std::string COD_AJ_APUR, DESCR_COMPL_AJ;
  double VL_AJ_APUR = 0;
  TRegistroE312List RegistroE312;
  TRegistroE313List RegistroE313;
};
using TRegistroE311List = TRegistroLista<TRegistroE311>;

// Additional information on the whole assessment; it belongs to the E110, not to a single
// adjustment.
class TRegistroE115 {
public:
  std::string COD_INF_ADIC;
  double VL_INF_ADIC = 0;
  std::string DESCR_COMPL_AJ;
};
using TRegistroE115List = TRegistroLista<TRegistroE115>;

// An obligation to pay (E116, E250, E316).
class TRegistroE116 {
public:
  std::string COD_OR;
  double VL_OR = 0;
  TDateTime DT_VCTO = 0;
  std::string COD_REC, NUM_PROC;
  // Only an explicit opNenhum makes this field empty in the line; the default writes the number of
  // opSefaz.
  TOrigemProcesso IND_PROC = opSefaz;
  // MES_REF goes out in each E316, but in E116 and E250 only for versions after vlVersao102. In
  // vlVersao102 a filled month is left out of those lines.
  std::string PROC, TXT_COMPL, MES_REF;
};
using TRegistroE116List = TRegistroLista<TRegistroE116>;
using TRegistroE250 = TRegistroE116;
using TRegistroE250List = TRegistroLista<TRegistroE250>;
using TRegistroE316 = TRegistroE116;
using TRegistroE316List = TRegistroLista<TRegistroE316>;

// Has no list type because exactly one lives inside each E100. The amounts are written as the
// caller set them: the writer adds nothing up from the adjustments below.
class TRegistroE110 {
public:
  double VL_TOT_DEBITOS = 0, VL_AJ_DEBITOS = 0, VL_TOT_AJ_DEBITOS = 0, VL_ESTORNOS_CRED = 0,
         VL_TOT_CREDITOS = 0, VL_AJ_CREDITOS = 0, VL_TOT_AJ_CREDITOS = 0, VL_ESTORNOS_DEB = 0,
         VL_SLD_CREDOR_ANT = 0, VL_SLD_APURADO = 0, VL_TOT_DED = 0, VL_ICMS_RECOLHER = 0,
         VL_SLD_CREDOR_TRANSPORTAR = 0, DEB_ESP = 0;
  TRegistroE111List RegistroE111;
  TRegistroE115List RegistroE115;
  TRegistroE116List RegistroE116;
};

// Creating an E100 creates its E110 too, as a member. RegistroE110New therefore returns the
// address of the existing one and does not add a second.
class TRegistroE100 {
public:
  TDateTime DT_INI = 0, DT_FIN = 0;
  TRegistroE110 RegistroE110;
};
using TRegistroE100List = TRegistroLista<TRegistroE100>;

class TRegistroE210 {
public:
  TMovimentoST IND_MOV_ST = mstSemOperacaoST;
  // Amounts are named, not positional, here; the order in the file comes from the list in
  // WriteRegistroE200.
  double VL_SLD_CRED_ANT_ST = 0, VL_DEVOL_ST = 0, VL_RESSARC_ST = 0, VL_OUT_CRED_ST = 0,
         VL_AJ_CREDITOS_ST = 0, VL_RETENCAO_ST = 0, VL_OUT_DEB_ST = 0, VL_AJ_DEBITOS_ST = 0,
         VL_SLD_DEV_ANT_ST = 0, VL_DEDUCOES_ST = 0, VL_ICMS_RECOL_ST = 0,
         VL_SLD_CRED_ST_TRANSPORTAR = 0, DEB_ESP_ST = 0;
  TRegistroE220List RegistroE220;
  TRegistroE250List RegistroE250;
};
using TRegistroE210List = TRegistroLista<TRegistroE210>;

// The dates are written as given and may differ from the block's own period, which is held
// elsewhere.
class TRegistroE200 {
public:
  std::string UF;
  TDateTime DT_INI = 0, DT_FIN = 0;
  TRegistroE210List RegistroE210;
};
using TRegistroE200List = TRegistroLista<TRegistroE200>;

// Carries the fields of both line forms at once; the end of the file's period chooses which are
// written. Fields of the form not chosen are ignored without notice.
class TRegistroE310 {
public:
  TMovimentoDIFAL IND_MOV_DIFAL = mDifalSemOperacaoICMS;
  // VL_RECOL and VL_SLD_CRED_TRANSPORTAR belong to the older line alone; the other ten are used by
  // both. With the ten added below, the 2017 line reaches its twenty amounts, for example VL_RECOL
  // split into VL_RECOL_DIFAL and VL_RECOL_FCP.
  double VL_SLD_CRED_ANT_DIF = 0, VL_TOT_DEBITOS_DIFAL = 0, VL_OUT_DEB_DIFAL = 0,
         VL_TOT_DEB_FCP = 0, VL_TOT_CREDITOS_DIFAL = 0, VL_TOT_CRED_FCP = 0,
         VL_OUT_CRED_DIFAL = 0, VL_SLD_DEV_ANT_DIFAL = 0, VL_DEDUCOES_DIFAL = 0, VL_RECOL = 0,
         VL_SLD_CRED_TRANSPORTAR = 0, DEB_ESP_DIFAL = 0;
  // The fields of the 2017 layout.
  double VL_SLD_DEV_ANT_FCP = 0, VL_RECOL_DIFAL = 0, VL_SLD_CRED_TRANSPORTAR_DIFAL = 0,
         VL_SLD_CRED_ANT_FCP = 0, VL_RECOL_FCP = 0, VL_SLD_CRED_TRANSPORTAR_FCP = 0,
         VL_OUT_CRED_FCP = 0, VL_OUT_DEB_FCP = 0, VL_DEDUCOES_FCP = 0, DEB_ESP_FCP = 0;
  TRegistroE311List RegistroE311;
  TRegistroE316List RegistroE316;
};
using TRegistroE310List = TRegistroLista<TRegistroE310>;

// Up to vlVersao108 these registers stay in memory but are not written, and they do not make the
// block count as having data.
class TRegistroE300 {
public:
  std::string UF;
  TDateTime DT_INI = 0, DT_FIN = 0;
  TRegistroE310List RegistroE310;
};
using TRegistroE300List = TRegistroLista<TRegistroE300>;

class TRegistroE510 {
public:
  // CFOP is passed with a size of 4 when written, CST_IPI without one.
  std::string CFOP, CST_IPI;
  double VL_CONT_IPI = 0, VL_BC_IPI = 0, VL_IPI = 0;
};
using TRegistroE510List = TRegistroLista<TRegistroE510>;

class TRegistroE530 {
public:
  // VL_AJ is written as it stands; the direction of the adjustment is told by this indicator.
  TTipoAjuste IND_AJ = ajDebito;
  double VL_AJ = 0;
  std::string COD_AJ;
  TOrigemDocto IND_DOC = odPorcessoJudicial;
  std::string NUM_DOC, DESCR_AJ;
  TRegistroE531List RegistroE531;
};
using TRegistroE530List = TRegistroLista<TRegistroE530>;

// Like E110, its balances come from the caller and are not derived from the E530 adjustments
// below.
class TRegistroE520 {
public:
  double VL_SD_ANT_IPI = 0, VL_DEB_IPI = 0, VL_CRED_IPI = 0, VL_OD_IPI = 0, VL_OC_IPI = 0,
         VL_SC_IPI = 0, VL_SD_IPI = 0;
  TRegistroE530List RegistroE530;
};
using TRegistroE520List = TRegistroLista<TRegistroE520>;

// Two independent child lists: the totals in E510 and the assessment in E520, so either can be
// created without the other.
class TRegistroE500 {
public:
  TApuracaoIPI IND_APUR = iaMensal;
  TDateTime DT_INI = 0, DT_FIN = 0;
  TRegistroE510List RegistroE510;
  TRegistroE520List RegistroE520;
};
using TRegistroE500List = TRegistroLista<TRegistroE500>;

// The root of the tree. It starts without data, and WriteRegistroE001 later goes by IND_MOV to
// decide whether to write more than the opening line.
class TRegistroE001 : public TOpenBlocos {
public:
  TRegistroE001() { IND_MOV = imSemDados; }
  TRegistroE100List RegistroE100;
  TRegistroE200List RegistroE200;
  TRegistroE300List RegistroE300;
  TRegistroE500List RegistroE500;
};

class TRegistroE990 {
public:
  // QtdLin() hands the base class a reference to this field. A value of 0 also tells
  // WriteRegistroE001 to reset the register counters.
  int QTD_LIN_E = 0;
};

// Lines of each register written in this generation, read by the component for block 9.
struct TContadoresBloco_E {
  // Grouped in one struct so that a single assignment of a fresh value clears them all. A counter
  // added here is covered by that reset as long as it has its = 0.
  int RegistroE100Count = 0, RegistroE110Count = 0, RegistroE111Count = 0, RegistroE112Count = 0,
      RegistroE113Count = 0, RegistroE115Count = 0, RegistroE116Count = 0, RegistroE200Count = 0,
      RegistroE210Count = 0, RegistroE220Count = 0, RegistroE230Count = 0, RegistroE240Count = 0,
      RegistroE250Count = 0, RegistroE300Count = 0, RegistroE310Count = 0, RegistroE311Count = 0,
      RegistroE312Count = 0, RegistroE313Count = 0, RegistroE316Count = 0, RegistroE500Count = 0,
      RegistroE510Count = 0, RegistroE520Count = 0, RegistroE530Count = 0, RegistroE531Count = 0;
};

// Inherits the counters publicly, so they can be read as members of the block itself. The
// unique_ptr members make it impossible to copy.
class TBloco_E : public TBlocoSPED, public TContadoresBloco_E {
public:
  TBloco_E();

  TBloco_0* Bloco_0 = nullptr;  // set by the component, not owned

  TWriteRegistroEvent OnBeforeWriteRegistroE990, OnWriteRegistroE990, OnAfterWriteRegistroE990;

  TRegistroE001& RegistroE001() { return *rE001_; }
  TRegistroE990& RegistroE990() { return *rE990_; }

  // Creates nothing: the root exists from construction on. The block keeps ownership, and the
  // pointer holds until LimpaRegistros replaces the root.
  TRegistroE001* RegistroE001New() { return rE001_.get(); }
  // Needs no parent check, since the root it hangs on is always there.
  TRegistroE100* RegistroE100New() { return rE001_->RegistroE100.New(); }
  TRegistroE110* RegistroE110New() { return &E110("E110"); }
  // The string is the code of the register being created; it is handed down so that the parent
  // check knows which child asked.
  TRegistroE111* RegistroE111New() { return E110("E111").RegistroE111.New(); }
  TRegistroE112* RegistroE112New() { return E111("E112").RegistroE112.New(); }
  TRegistroE113* RegistroE113New() { return E111("E113").RegistroE113.New(); }
  TRegistroE115* RegistroE115New() { return E110("E115").RegistroE115.New(); }
  TRegistroE116* RegistroE116New() { return E110("E116").RegistroE116.New(); }
  TRegistroE200* RegistroE200New() { return rE001_->RegistroE200.New(); }
  TRegistroE210* RegistroE210New();
  TRegistroE220* RegistroE220New() { return E210("E220").RegistroE220.New(); }
  TRegistroE230* RegistroE230New() { return E220("E230").RegistroE230.New(); }
  TRegistroE240* RegistroE240New() { return E220("E240").RegistroE240.New(); }
  TRegistroE250* RegistroE250New() { return E210("E250").RegistroE250.New(); }
  TRegistroE300* RegistroE300New() { return rE001_->RegistroE300.New(); }
  TRegistroE310* RegistroE310New();
  TRegistroE311* RegistroE311New() { return E310("E311").RegistroE311.New(); }
  TRegistroE312* RegistroE312New() { return E311("E312").RegistroE312.New(); }
  TRegistroE313* RegistroE313New() { return E311("E313").RegistroE313.New(); }
  TRegistroE316* RegistroE316New() { return E310("E316").RegistroE316.New(); }
  TRegistroE500* RegistroE500New() { return rE001_->RegistroE500.New(); }
  TRegistroE510* RegistroE510New();
  TRegistroE520* RegistroE520New();
  TRegistroE530* RegistroE530New();
  TRegistroE531* RegistroE531New();

  void LimpaRegistros() override;
  // To be called before WriteRegistroE990, as it writes the opening line and everything between
  // the two.
  void WriteRegistroE001();
  void WriteRegistroE990();

protected:
  int& QtdLin() override { return rE990_->QTD_LIN_E; }

private:
  void Cria();
  // Read afresh on each call, so a change in register 0000 counts from the next write. With no
  // block 0 linked the version is vlVersao113, which lets the block be written on its own.
  TCodVer Versao() const { return Bloco_0 ? Bloco_0->Registro0000().COD_VER : vlVersao113; }
  // The parent chains of the creating operations, each level checked.
  TRegistroE110& E110(std::string_view filho);
  // In these functions filho is the code of the child to be created, not of the register returned.
  TRegistroE111& E111(std::string_view filho);
  TRegistroE210& E210(std::string_view filho);
  TRegistroE220& E220(std::string_view filho);
  TRegistroE310& E310(std::string_view filho);
  TRegistroE311& E311(std::string_view filho);

  void WriteRegistroE100();
  void WriteRegistroE200();
  void WriteRegistroE300();
  void WriteRegistroE500();
  // Defined in the .cpp file, which suffices because it is private and its uses are in the writers
  // there.
  template <class Ajuste>
  bool WriteAjuste(const Ajuste& a, std::string_view codigo, int& contador);
  void WriteInformacao(const TRegistroE112& r, std::string_view codigo, int& contador);
  void WriteDocumento(const TRegistroE113& r, std::string_view codigo, int& contador,
                      bool chaveNoFim);
  void WriteObrigacao(const TRegistroE116& r, std::string_view codigo, int& contador,
                      bool comMesRef);

  // Sole owners of the two registers, set by Cria() in the constructor and replaced as a pair.
  std::unique_ptr<TRegistroE001> rE001_;
  std::unique_ptr<TRegistroE990> rE990_;
};

// The write hooks of block E (around its closing line): assigning one reaches the writer.
class TEventsBloco_E {
public:
  // Takes the block by non-const reference and ties the hooks to its own events, so the block has
  // to outlive this object.
  explicit TEventsBloco_E(TBloco_E& b)
      : OnBeforeWriteRegistroE990(b.OnBeforeWriteRegistroE990),
        OnWriteRegistroE990(b.OnWriteRegistroE990),
        OnAfterWriteRegistroE990(b.OnAfterWriteRegistroE990) {}

  THookRegistro OnBeforeWriteRegistroE990, OnWriteRegistroE990, OnAfterWriteRegistroE990;
};

}  // namespace sped
