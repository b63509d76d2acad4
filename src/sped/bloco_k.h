/*
 * Holds the data of block K as plain records nested in lists and declares the block that writes
 * them. Callers fill the tree through the New methods, parent before child, then call
 * WriteRegistroK001 and after it WriteRegistroK990. The records check nothing when they are
 * assigned; the rules are tested only during writing. Dates start at 0, which the tests on order
 * dates read as not informed.
 */
#pragma once
// Block K of the EFD ICMS/IPI file: production and stock control per settlement period (K100).
// Closing stock (K200), dismantling (K210/K215), internal movements (K220), own production
// (K230/K235), production by third parties (K250/K255), reprocessing (K260/K265), corrections of
// earlier periods (K270/K275, K280) and joint production (K290 to K302). Unlike the other blocks
// it refuses inconsistent data: a failed test raises and stops the generation.
#include "sped/bloco_0.h"
#include "sped/bloco_sped.h"

#include <memory>
#include <string>

namespace sped {

// The values 0, 1 and 2 go into the file as they stand, through a cast to an integer, so
// reordering the names would change the codes written.
enum TIndEstoque { estPropInformantePoder, estPropInformanteTerceiros, estPropTerceirosInformante };

class TRegistroK200 {
public:
  // Must equal DT_FIN of the K100 it belongs to.
  TDateTime DT_EST = 0;
  std::string COD_ITEM;
  double QTD = 0;
  TIndEstoque IND_EST = estPropInformantePoder;
  // Required for any IND_EST other than estPropInformantePoder.
  std::string COD_PART;
};
using TRegistroK200List = TRegistroLista<TRegistroK200>;

class TRegistroK215 {
public:
  std::string COD_ITEM_DES;
  double QTD_DES = 0;
};
using TRegistroK215List = TRegistroLista<TRegistroK215>;

class TRegistroK210 {
public:
  // A start date and COD_DOC_OS must be given together. An end date needs both, must lie in the
  // K100 period and may not precede the start.
  TDateTime DT_INI_OS = 0, DT_FIN_OS = 0;
  std::string COD_DOC_OS, COD_ITEM_ORI;
  double QTD_ORI = 0;
  TRegistroK215List RegistroK215;
};
using TRegistroK210List = TRegistroLista<TRegistroK210>;

class TRegistroK220 {
public:
  TDateTime DT_MOV = 0;
  std::string COD_ITEM_ORI, COD_ITEM_DEST;
  // QTD_DEST is written only when the block's period starts on or after 1 January 2018.
  double QTD = 0, QTD_DEST = 0;
};
using TRegistroK220List = TRegistroLista<TRegistroK220>;

// An input consumed (K235 of own production, K255 of production by third parties).
class TRegistroK235 {
public:
  // Must not be earlier than DT_INI_OP of the K230 above it.
  TDateTime DT_SAIDA = 0;
  std::string COD_ITEM;
  double QTD = 0;
  std::string COD_INS_SUBST;
};
using TRegistroK235List = TRegistroLista<TRegistroK235>;

class TRegistroK230 {
public:
  // COD_DOC_OP and a start date must be given together; an end date needs both.
  TDateTime DT_INI_OP = 0, DT_FIN_OP = 0;
  std::string COD_DOC_OP, COD_ITEM;
  double QTD_ENC = 0;
  TRegistroK235List RegistroK235;
};
using TRegistroK230List = TRegistroLista<TRegistroK230>;

class TRegistroK255 {
public:
  TDateTime DT_CONS = 0;
  std::string COD_ITEM;
  double QTD = 0;
  std::string COD_INS_SUBST;
};
using TRegistroK255List = TRegistroLista<TRegistroK255>;

class TRegistroK250 {
public:
  TDateTime DT_PROD = 0;
  std::string COD_ITEM;
  double QTD = 0;
  TRegistroK255List RegistroK255;
};
using TRegistroK250List = TRegistroLista<TRegistroK250>;

class TRegistroK265 {
public:
  std::string COD_ITEM;
  double QTD_CONS = 0, QTD_RET = 0;
};
using TRegistroK265List = TRegistroLista<TRegistroK265>;

class TRegistroK260 {
public:
  std::string COD_OP_OS, COD_ITEM;
  // Tested only against the end of the K100 period.
  TDateTime DT_SAIDA = 0;
  double QTD_SAIDA = 0;
  TDateTime DT_RET = 0;
  double QTD_RET = 0;
  TRegistroK265List RegistroK265;
};
using TRegistroK260List = TRegistroLista<TRegistroK260>;

class TRegistroK275 {
public:
  std::string COD_ITEM;
  double QTD_COR_POS = 0, QTD_COR_NEG = 0;
  std::string COD_INS_SUBST;
};
using TRegistroK275List = TRegistroLista<TRegistroK275>;

class TRegistroK270 {
public:
  TDateTime DT_INI_AP = 0, DT_FIN_AP = 0;
  std::string COD_OP_OS, COD_ITEM;
  // Each direction has its own field, and only a value above zero is printed in it. A reduction
  // therefore goes into QTD_COR_NEG as a positive number.
  double QTD_COR_POS = 0, QTD_COR_NEG = 0;
  std::string ORIGEM;
  TRegistroK275List RegistroK275;
};
using TRegistroK270List = TRegistroLista<TRegistroK270>;

class TRegistroK280 {
public:
  // Must lie before DT_INI of the K100, since K280 corrects stock already reported.
  TDateTime DT_EST = 0;
  std::string COD_ITEM;
  double QTD_COR_POS = 0, QTD_COR_NEG = 0;
  TIndEstoque IND_EST = estPropInformantePoder;
  std::string COD_PART;
};
using TRegistroK280List = TRegistroLista<TRegistroK280>;

// An item of joint production: produced (K291, K301) or consumed (K292, K302).
class TRegistroK291 {
public:
  std::string COD_ITEM;
  // Must be above zero in all four uses; WriteItens raises otherwise.
  double QTD = 0;
};
using TRegistroK291List = TRegistroLista<TRegistroK291>;
using TRegistroK292 = TRegistroK291;
using TRegistroK292List = TRegistroLista<TRegistroK292>;
using TRegistroK301 = TRegistroK291;
using TRegistroK301List = TRegistroLista<TRegistroK301>;
using TRegistroK302 = TRegistroK291;
using TRegistroK302List = TRegistroLista<TRegistroK302>;

class TRegistroK290 {
public:
  TDateTime DT_INI_OP = 0, DT_FIN_OP = 0;
  std::string COD_DOC_OP;
  TRegistroK291List RegistroK291;
  TRegistroK292List RegistroK292;
};
using TRegistroK290List = TRegistroLista<TRegistroK290>;

class TRegistroK300 {
public:
  TDateTime DT_PROD = 0;
  TRegistroK301List RegistroK301;
  TRegistroK302List RegistroK302;
};
using TRegistroK300List = TRegistroLista<TRegistroK300>;

class TRegistroK100 {
public:
  // Both dates must fall within the period of block 0. The dates of K200, K210, K220, K250, K260,
  // K280 and K300 are in turn tested against them.
  TDateTime DT_INI = 0, DT_FIN = 0;
  TRegistroK200List RegistroK200;
  TRegistroK210List RegistroK210;
  TRegistroK220List RegistroK220;
  TRegistroK230List RegistroK230;
  TRegistroK250List RegistroK250;
  TRegistroK260List RegistroK260;
  TRegistroK270List RegistroK270;
  TRegistroK280List RegistroK280;
  TRegistroK290List RegistroK290;
  TRegistroK300List RegistroK300;
};
using TRegistroK100List = TRegistroLista<TRegistroK100>;

class TRegistroK001 : public TOpenBlocos {
public:
  // Adding a K100 to the list does not change the indicator, so the caller has to set it for the
  // periods to be written.
  TRegistroK001() { IND_MOV = imSemDados; }
  TRegistroK100List RegistroK100;
};

class TRegistroK990 {
public:
  int QTD_LIN_K = 0;
};

// Lines of each register written in this generation, read by the component for block 9.
struct TContadoresBloco_K {
  int RegistroK100Count = 0, RegistroK200Count = 0, RegistroK210Count = 0, RegistroK215Count = 0,
      RegistroK220Count = 0, RegistroK230Count = 0, RegistroK235Count = 0, RegistroK250Count = 0,
      RegistroK255Count = 0, RegistroK260Count = 0, RegistroK265Count = 0, RegistroK270Count = 0,
      RegistroK275Count = 0, RegistroK280Count = 0, RegistroK290Count = 0, RegistroK291Count = 0,
      RegistroK292Count = 0, RegistroK300Count = 0, RegistroK301Count = 0, RegistroK302Count = 0;
};

// Owns the register tree: what the accessors and the New methods return still belongs to the block
// and becomes invalid with LimpaRegistros. The counters sit in a base of their own, so they can be
// reset by one assignment without touching the rest. The unique_ptr members make the block
// impossible to copy.
class TBloco_K : public TBlocoSPED, public TContadoresBloco_K {
public:
  TBloco_K();

  // While null, the K100 dates are tested against the block's own DT_INI and DT_FIN.
  TBloco_0* Bloco_0 = nullptr;  // set by the component, not owned

  TRegistroK001& RegistroK001() { return *rK001_; }
  TRegistroK990& RegistroK990() { return *rK990_; }

  // Adds nothing: the block has a single opener, made by Cria, and data already in it stays.
  TRegistroK001* RegistroK001New() { return rK001_.get(); }
  TRegistroK100* RegistroK100New() { return rK001_->RegistroK100.New(); }
  // Goes through K100(), so a period must have been added first; without one an exception is
  // raised.
  TRegistroK200* RegistroK200New() { return K100("K200").RegistroK200.New(); }
  TRegistroK210* RegistroK210New() { return K100("K210").RegistroK210.New(); }
  TRegistroK215* RegistroK215New();
  TRegistroK220* RegistroK220New() { return K100("K220").RegistroK220.New(); }
  TRegistroK230* RegistroK230New() { return K100("K230").RegistroK230.New(); }
  TRegistroK235* RegistroK235New();
  TRegistroK250* RegistroK250New() { return K100("K250").RegistroK250.New(); }
  TRegistroK255* RegistroK255New();
  TRegistroK260* RegistroK260New() { return K100("K260").RegistroK260.New(); }
  TRegistroK265* RegistroK265New();
  TRegistroK270* RegistroK270New() { return K100("K270").RegistroK270.New(); }
  TRegistroK275* RegistroK275New();
  TRegistroK280* RegistroK280New() { return K100("K280").RegistroK280.New(); }
  TRegistroK290* RegistroK290New() { return K100("K290").RegistroK290.New(); }
  TRegistroK291* RegistroK291New();
  TRegistroK292* RegistroK292New();
  TRegistroK300* RegistroK300New() { return K100("K300").RegistroK300.New(); }
  TRegistroK301* RegistroK301New();
  TRegistroK302* RegistroK302New();

  void LimpaRegistros() override;
  void WriteRegistroK001();
  void WriteRegistroK990();

protected:
  // Linha and Fechamento raise the count through this reference, so it must lead to the current
  // K990 and not to a copy.
  int& QtdLin() override { return rK990_->QTD_LIN_K; }

private:
  void Cria();
  // filho is the code of the register being added, for the text of the exception.
  TRegistroK100& K100(std::string_view filho) { return Pai(rK001_->RegistroK100, filho, "K100"); }
  void WriteRegistroK100(const TRegistroK100& r);
  void WriteRegistroK200(const TRegistroK100& k);
  void WriteRegistroK210(const TRegistroK100& k);
  void WriteRegistroK220(const TRegistroK100& k);
  void WriteRegistroK230(const TRegistroK100& k);
  void WriteRegistroK250(const TRegistroK100& k);
  void WriteRegistroK260(const TRegistroK100& k);
  void WriteRegistroK270(const TRegistroK100& k);
  void WriteRegistroK280(const TRegistroK100& k);
  void WriteRegistroK290(const TRegistroK100& k);
  void WriteRegistroK300(const TRegistroK100& k);
  void WriteItens(const TRegistroK291List& lista, std::string_view codigo, int& contador);
  // Quantities of the production registers: six decimals from layout 013, three before.
  TLinhaSped& Quantidade(TLinhaSped& l, double v, bool vazioSeNaoPositivo = false);

  // Filled by Cria in the constructor and refilled on each clearing, so the methods dereference
  // both without a null test.
  std::unique_ptr<TRegistroK001> rK001_;
  std::unique_ptr<TRegistroK990> rK990_;
};

}  // namespace sped
