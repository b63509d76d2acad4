/*
 * Holds the registers of block 0 in memory and declares the class that turns them into lines.
 * TBloco_0 owns four root objects; the tables hang from TRegistro0001, and child registers sit
 * inside their parent, so the nesting in memory is the nesting of the output. The caller fills the
 * objects returned by the New methods, then calls the public writers. The counters in
 * TContadoresBloco_0 stay readable afterwards, until LimpaRegistros clears everything.
 */
#pragma once
// Block 0 of the EFD ICMS/IPI file: the taxpayer, the block's registers of participants, units,
// items and the other tables the later blocks refer to, and the closing line count.
#include "sped/sped_base.h"

#include <memory>
#include <string>

namespace sped {

class TRegistro0000 {
public:
  TCodVer COD_VER = vlVersao100;
  TCodFin COD_FIN = raOriginal;
  // The period printed in the line. It is separate from the block's DT_INI and DT_FIN, which the
  // writers use for their date rules, so both pairs have to be set to the same period.
  TDateTime DT_INI = 0;
  TDateTime DT_FIN = 0;
  std::string NOME, CNPJ, CPF, UF, IE;
  // Kept as a number and written with width 7; the validator is called on it even when it is still
  // 0.
  int64_t COD_MUN = 0;
  std::string IM, SUFRAMA;
  TIndPerfil IND_PERFIL = pfPerfilA;
  TIndAtiv IND_ATIV = atIndustrial;
};

// Filled by the caller but written only when Registro0002Devido is true; CLAS_ESTAB_IND may not be
// empty then.
class TRegistro0002 {
public:
  std::string CLAS_ESTAB_IND;
};

// A single object inside 0001. It is written whenever the block has data, even if no field was
// filled.
class TRegistro0005 {
public:
  std::string FANTASIA, CEP, ENDERECO, NUM, COMPL, BAIRRO, FONE, FAX, EMAIL;
};

// One substitute registration per element; IE_ST is validated by the rules of UF_ST, so the two
// must belong together.
class TRegistro0015 {
public:
  std::string UF_ST, IE_ST;
};
using TRegistro0015List = TRegistroLista<TRegistro0015>;

// A single object, checked and written whenever the block has data: a block with data but no
// accountant's name fails its check.
class TRegistro0100 {
public:
  std::string NOME, CPF, CRC, CNPJ, CEP, ENDERECO, NUM, COMPL, BAIRRO, FONE, FAX, EMAIL;
  int64_t COD_MUN = 0;
};

// One changed field of a participant: when it changed, which field, and the content it had before.
// DT_ALT must lie within the block's period.
class TRegistro0175 {
public:
  TDateTime DT_ALT = 0;
  std::string NR_CAMPO, CONT_ANT;
};
using TRegistro0175List = TRegistroLista<TRegistro0175>;

// NOME and ENDERECO are required. COD_MUN is used only for participants in Brazil.
class TRegistro0150 {
public:
  std::string COD_PART, NOME, COD_PAIS, CNPJ, CPF, IE;
  int64_t COD_MUN = 0;
  std::string SUFRAMA, ENDERECO, NUM, COMPL, BAIRRO;
  TRegistro0175List Registro0175;
};

class TRegistro0150List : public TRegistroLista<TRegistro0150> {
public:
  // By CNPJ when the value has 14 characters, by CPF with 11, otherwise by participant code.
  bool LocalizaRegistro(std::string_view Value) const;
};

class TRegistro0190 {
public:
  std::string UNID, DESCR;
};

class TRegistro0190List : public TRegistroLista<TRegistro0190> {
public:
  bool LocalizaRegistro(std::string_view pUNID) const;
};

class TRegistro0205 {
public:
  // The earlier description or code of an item, with the dates between which it applied. These
  // dates are written as they come, without a check against the block's period.
  std::string DESCR_ANT_ITEM;
  TDateTime DT_INI = 0;
  TDateTime DT_FIN = 0;
  std::string COD_ANT_ITEM;
};
using TRegistro0205List = TRegistroLista<TRegistro0205>;

class TRegistro0206 {
public:
  std::string COD_COMB;
};

class TRegistro0206List : public TRegistroLista<TRegistro0206> {
public:
  bool LocalizaRegistro(std::string_view pCOD_COMB) const;
};

// The line puts QTD_COMP before PERDA, the reverse of the declaration. The writer's order is the
// one that counts.
class TRegistro0210 {
public:
  std::string COD_ITEM_COMP;
  double PERDA = 0;
  double QTD_COMP = 0;
};
using TRegistro0210List = TRegistroLista<TRegistro0210>;

class TRegistro0220 {
public:
  std::string UNID_CONV;
  // Starts at 0, so a conversion that is never filled is written with a zero factor.
  double FAT_CONV = 0;
};
using TRegistro0220List = TRegistroLista<TRegistro0220>;

// An item with its four lists of children, written under it in the order in which they are
// declared.
class TRegistro0200 {
public:
  std::string COD_ITEM, DESCR_ITEM, COD_BARRA, COD_ANT_ITEM, UNID_INV;
  TTipoItem TIPO_ITEM = tiMercadoriaRevenda;
  // COD_GEN may be changed by the writer, which pads it to two digits; an empty one is left empty
  // and not checked.
  std::string COD_NCM, EX_IPI, COD_GEN, COD_LST;
  Variant ALIQ_ICMS;
  // Ignored for periods before 2017, so it can be filled regardless of the period.
  std::string CEST;
  TRegistro0205List Registro0205;
  TRegistro0206List Registro0206;
  TRegistro0210List Registro0210;
  TRegistro0220List Registro0220;
};

class TRegistro0200List : public TRegistroLista<TRegistro0200> {
public:
  bool LocalizaRegistro(std::string_view pCOD_ITEM) const;
};

// Has no list type because an asset holds exactly one. Empty COD_CCUS or FUNC means there is none
// to write.
class TRegistro0305 {
public:
  std::string COD_CCUS, FUNC;
  int VIDA_UTIL = 0;
};

class TRegistro0300 {
public:
  std::string COD_IND_BEM;
  int IDENT_MERC = 0;
  std::string DESCR_ITEM, COD_PRNC, COD_CTA;
  double NR_PARC = 0;
  TRegistro0305 Registro0305;
};

class TRegistro0300List : public TRegistroLista<TRegistro0300> {
public:
  bool LocalizaRegistro(std::string_view pCOD_IND_BEM) const;
};

class TRegistro0400 {
public:
  std::string COD_NAT, DESCR_NAT;
};

class TRegistro0400List : public TRegistroLista<TRegistro0400> {
public:
  bool LocalizaRegistro(std::string_view pCOD_NAT) const;
};

class TRegistro0450 {
public:
  std::string COD_INF, TXT;
};

// The number of arguments chooses the search: one gives a yes or no by code, two give a position.
class TRegistro0450List : public TRegistroLista<TRegistro0450> {
public:
  bool LocalizaRegistro(std::string_view pCOD_INF) const;
  // 1-based position (as text) of the first register whose text (or code) equals the value;
  // empty when none does.
  std::string LocalizaRegistro(std::string_view valor, bool pesquisaTexto) const;
};

class TRegistro0460 {
public:
  std::string COD_OBS, TXT;
};

class TRegistro0460List : public TRegistroLista<TRegistro0460> {
public:
  bool LocalizaRegistro(std::string_view pCOD_OBS) const;
  // Returns what the two-argument search of the 0450 list returns: a 1-based position as text, or
  // an empty string.
  std::string LocalizaRegistro(std::string_view valor, bool pesquisaTexto) const;
};

class TRegistro0500 {
public:
  TDateTime DT_ALT = 0;
  // COD_NAT_CC may come with one digit, and the check pads it. IND_CTA must be "S" or "A".
  std::string COD_NAT_CC, IND_CTA, NIVEL, COD_CTA, NOME_CTA;
};
using TRegistro0500List = TRegistroLista<TRegistro0500>;

class TRegistro0600 {
public:
  TDateTime DT_ALT = 0;
  std::string COD_CCUS, CCUS;
};
using TRegistro0600List = TRegistroLista<TRegistro0600>;

class TRegistro0001 : public TOpenBlocos {
public:
  // A new block counts as empty. Filling a list does not change this, because New is called on the
  // list itself and IND_MOV stays as it was.
  TRegistro0001() { IND_MOV = imSemDados; }
  TRegistro0005 Registro0005;
  TRegistro0100 Registro0100;
  TRegistro0015List Registro0015;
  TRegistro0150List Registro0150;
  TRegistro0190List Registro0190;
  TRegistro0200List Registro0200;
  TRegistro0300List Registro0300;
  TRegistro0400List Registro0400;
  TRegistro0450List Registro0450;
  TRegistro0460List Registro0460;
  TRegistro0500List Registro0500;
  TRegistro0600List Registro0600;
};

// The running count of the block's lines, raised as they are added and printed by the closing
// register.
class TRegistro0990 {
public:
  int QTD_LIN_0 = 0;
};

// Lines of each repeatable register written in this generation, read by the component for
// block 9.
struct TContadoresBloco_0 {
  // Kept in a struct of their own so that assigning a fresh one resets them all. A counter added
  // here with an initializer is reset with the rest.
  int Registro0005Count = 0, Registro0015Count = 0, Registro0150Count = 0, Registro0175Count = 0,
      Registro0200Count = 0, Registro0190Count = 0, Registro0205Count = 0, Registro0206Count = 0,
      Registro0210Count = 0, Registro0220Count = 0, Registro0300Count = 0, Registro0305Count = 0,
      Registro0400Count = 0, Registro0450Count = 0, Registro0460Count = 0, Registro0500Count = 0,
      Registro0600Count = 0;
};

class TBloco_0 : public TSPED, public TContadoresBloco_0 {
public:
  TBloco_0();

  // The references point into objects that LimpaRegistros replaces, so they must be fetched again
  // after it.
  TRegistro0000& Registro0000() { return *r0000_; }
  TRegistro0001& Registro0001() { return *r0001_; }
  TRegistro0002& Registro0002() { return *r0002_; }
  TRegistro0990& Registro0990() { return *r0990_; }

  // The "before" and "after" events surround the whole set of a register's lines, while the
  // OnWrite ones go along with each line. Only these six registers have them.
  TWriteRegistroEvent OnBeforeWriteRegistro0000, OnBeforeWriteRegistro0200,
      OnBeforeWriteRegistro0206, OnBeforeWriteRegistro0500, OnBeforeWriteRegistro0600,
      OnBeforeWriteRegistro0990;
  TWriteRegistroEvent OnWriteRegistro0000, OnWriteRegistro0200, OnWriteRegistro0206,
      OnWriteRegistro0500, OnWriteRegistro0600, OnWriteRegistro0990;
  TWriteRegistroEvent OnAfterWriteRegistro0000, OnAfterWriteRegistro0200,
      OnAfterWriteRegistro0206, OnAfterWriteRegistro0500, OnAfterWriteRegistro0600,
      OnAfterWriteRegistro0990;

  void LimpaRegistros() override;

  // For the single registers New creates nothing: it returns the existing object with whatever it
  // already holds. For the lists it adds an element at each call.
  TRegistro0000* Registro0000New() { return r0000_.get(); }
  TRegistro0001* Registro0001New() { return r0001_.get(); }
  TRegistro0002* Registro0002New() { return r0002_.get(); }
  TRegistro0005* Registro0005New() { return &r0001_->Registro0005; }
  TRegistro0100* Registro0100New() { return &r0001_->Registro0100; }
  TRegistro0015* Registro0015New() { return r0001_->Registro0015.New(); }
  TRegistro0150* Registro0150New() { return r0001_->Registro0150.New(); }
  TRegistro0175* Registro0175New();
  TRegistro0190* Registro0190New() { return r0001_->Registro0190.New(); }
  TRegistro0200* Registro0200New() { return r0001_->Registro0200.New(); }
  TRegistro0205* Registro0205New();
  TRegistro0206* Registro0206New();
  TRegistro0210* Registro0210New();
  TRegistro0220* Registro0220New();
  TRegistro0300* Registro0300New() { return r0001_->Registro0300.New(); }
  TRegistro0305* Registro0305New();
  TRegistro0400* Registro0400New() { return r0001_->Registro0400.New(); }
  TRegistro0450* Registro0450New() { return r0001_->Registro0450.New(); }
  TRegistro0460* Registro0460New() { return r0001_->Registro0460.New(); }
  TRegistro0500* Registro0500New() { return r0001_->Registro0500.New(); }
  TRegistro0600* Registro0600New() { return r0001_->Registro0600.New(); }

  // The only writers open to callers. The rest are reached through WriteRegistro0001, which keeps
  // the order of the registers.
  void WriteRegistro0000();
  void WriteRegistro0001();
  void WriteRegistro0990();

  // True when register 0002 is due: an industrial taxpayer in a period from 2020.
  bool Registro0002Devido() const;

private:
  // Shared by the constructor and LimpaRegistros, so a new block and a cleared one start from the
  // same state.
  void Cria();
  // Pass the event for registers that have one; with the default null the line is added and
  // counted without it.
  void Linha(TLinhaSped& l, const TWriteRegistroEvent* onWrite = nullptr);
  void WriteRegistro0002();
  void WriteRegistro0005();
  void WriteRegistro0015();
  void WriteRegistro0100();
  void WriteRegistro0150();
  void WriteRegistro0175(const TRegistro0150& pai);
  template <class Lista, class Registro>
  void WriteDoisTextos(const Lista& lista, std::string_view codigo, int& contador,
                       std::string Registro::*campo1, std::string Registro::*campo2);
  void WriteRegistro0200();
  void WriteRegistro0205(const TRegistro0200& pai);
  void WriteRegistro0206(const TRegistro0200& pai);
  void WriteRegistro0210(const TRegistro0200& pai);
  void WriteRegistro0220(const TRegistro0200& pai);
  void WriteRegistro0300();
  void WriteRegistro0305(const TRegistro0300& pai);
  void WriteRegistro0500();
  void WriteRegistro0600();

  // Sole owners of the registers; what the accessors and New methods return does not own anything.
  std::unique_ptr<TRegistro0000> r0000_;
  std::unique_ptr<TRegistro0001> r0001_;
  std::unique_ptr<TRegistro0002> r0002_;
  std::unique_ptr<TRegistro0990> r0990_;
};

// Gathers the block's events under the same names, one hook for each. An event added to TBloco_0
// must be added both to the constructor's list and to the members here, paired by name, or it
// cannot be reached through this class.
class TEventsBloco_0 {
public:
  explicit TEventsBloco_0(TBloco_0& b)
      : OnBeforeWriteRegistro0000(b.OnBeforeWriteRegistro0000),
        OnBeforeWriteRegistro0200(b.OnBeforeWriteRegistro0200),
        OnBeforeWriteRegistro0206(b.OnBeforeWriteRegistro0206),
        OnBeforeWriteRegistro0500(b.OnBeforeWriteRegistro0500),
        OnBeforeWriteRegistro0600(b.OnBeforeWriteRegistro0600),
        OnBeforeWriteRegistro0990(b.OnBeforeWriteRegistro0990),
        OnWriteRegistro0000(b.OnWriteRegistro0000),
        OnWriteRegistro0200(b.OnWriteRegistro0200),
        OnWriteRegistro0206(b.OnWriteRegistro0206),
        OnWriteRegistro0500(b.OnWriteRegistro0500),
        OnWriteRegistro0600(b.OnWriteRegistro0600),
        OnWriteRegistro0990(b.OnWriteRegistro0990),
        OnAfterWriteRegistro0000(b.OnAfterWriteRegistro0000),
        OnAfterWriteRegistro0200(b.OnAfterWriteRegistro0200),
        OnAfterWriteRegistro0206(b.OnAfterWriteRegistro0206),
        OnAfterWriteRegistro0500(b.OnAfterWriteRegistro0500),
        OnAfterWriteRegistro0600(b.OnAfterWriteRegistro0600),
        OnAfterWriteRegistro0990(b.OnAfterWriteRegistro0990) {}

  THookRegistro OnBeforeWriteRegistro0000, OnBeforeWriteRegistro0200, OnBeforeWriteRegistro0206,
      OnBeforeWriteRegistro0500, OnBeforeWriteRegistro0600, OnBeforeWriteRegistro0990;
  THookRegistro OnWriteRegistro0000, OnWriteRegistro0200, OnWriteRegistro0206,
      OnWriteRegistro0500, OnWriteRegistro0600, OnWriteRegistro0990;
  THookRegistro OnAfterWriteRegistro0000, OnAfterWriteRegistro0200, OnAfterWriteRegistro0206,
      OnAfterWriteRegistro0500, OnAfterWriteRegistro0600, OnAfterWriteRegistro0990;
};

}  // namespace sped
