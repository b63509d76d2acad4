/*
 * Writes block 0 of the file from registers the caller has filled, and answers lookups by code
 * over their lists. WriteRegistro0000, WriteRegistro0001 and WriteRegistro0990 must run in that
 * order; 0001 drives the private writers in register order, and a parent puts out its own line
 * before those of its children. A line is built in a TLinhaSped, handed to AddRegistro and counted
 * in QTD_LIN_0, which 0990 prints at the end. The block's own DT_INI, not the field of register
 * 0000, decides which registers and fields the period takes.
 */
#include "sped/bloco_0.h"

namespace sped {

namespace {

// Period starts from which registers and fields exist.
TDateTime Desde(int ano, int mes) { return EncodeDate(ano, mes, 1); }
// Periods that start before July 2010 leave out registers 0300 and 0500. The date is computed on
// the first call and kept in the static, so later calls only read it.
TDateTime D2010_07() { static const TDateTime d = Desde(2010, 7); return d; }
TDateTime D2015() { static const TDateTime d = Desde(2015, 1); return d; }
TDateTime D2017() { static const TDateTime d = Desde(2017, 1); return d; }
TDateTime D2020() { static const TDateTime d = Desde(2020, 1); return d; }

// An enumerator without a case gives an empty text, which leaves the field blank in register 0000.
const char* TextoPerfil(TIndPerfil p) {
  switch (p) {
    case pfPerfilA: return "A";
    case pfPerfilB: return "B";
    case pfPerfilC: return "C";
    default: return "";
  }
}

// The code is the enumerator's ordinal in two digits, so ordinal 4 gives "04". tiOutras is
// answered first, so its "99" does not depend on its place in the enum. Inserting an enumerator in
// the middle would shift the codes of those after it.
std::string TextoTipoItem(TTipoItem t) {
  if (t == tiOutras) return "99";
  return SpedZerosEsquerda(std::to_string(static_cast<int>(t)), 2);
}

// Linear scan shared by the bool searches; the member pointer picks the field to compare. The
// match is exact, with case and spaces counting, and an empty list gives false. Each lookup costs
// a pass over the list, which matters when it is called once per document item.
template <class Lista, class Campo>
bool Localiza(const Lista& lista, std::string_view valor, Campo campo) {
  for (const auto& r : lista)
    if (r.*campo == valor) return true;
  return false;
}

}  // namespace

// ---- searches ------------------------------------------------------------------------------------

bool TRegistro0150List::LocalizaRegistro(std::string_view Value) const {
  // The length alone chooses the field, and the value must be written as the register holds it. A
  // CNPJ typed with its punctuation has 18 characters, so it would be compared with COD_PART and
  // not with CNPJ.
  if (Value.size() == 14) return Localiza(*this, Value, &TRegistro0150::CNPJ);
  if (Value.size() == 11) return Localiza(*this, Value, &TRegistro0150::CPF);
  return Localiza(*this, Value, &TRegistro0150::COD_PART);
}

bool TRegistro0190List::LocalizaRegistro(std::string_view pUNID) const {
  return Localiza(*this, pUNID, &TRegistro0190::UNID);
}

bool TRegistro0200List::LocalizaRegistro(std::string_view pCOD_ITEM) const {
  return Localiza(*this, pCOD_ITEM, &TRegistro0200::COD_ITEM);
}

bool TRegistro0206List::LocalizaRegistro(std::string_view pCOD_COMB) const {
  return Localiza(*this, pCOD_COMB, &TRegistro0206::COD_COMB);
}

bool TRegistro0300List::LocalizaRegistro(std::string_view pCOD_IND_BEM) const {
  return Localiza(*this, pCOD_IND_BEM, &TRegistro0300::COD_IND_BEM);
}

bool TRegistro0400List::LocalizaRegistro(std::string_view pCOD_NAT) const {
  return Localiza(*this, pCOD_NAT, &TRegistro0400::COD_NAT);
}

bool TRegistro0450List::LocalizaRegistro(std::string_view pCOD_INF) const {
  return Localiza(*this, pCOD_INF, &TRegistro0450::COD_INF);
}

// The counter goes up before the comparison, so a match on the first register gives "1" and one on
// the third gives "3". With duplicates the earliest wins, and the position stays valid only while
// nothing is inserted before it.
std::string TRegistro0450List::LocalizaRegistro(std::string_view valor, bool pesquisaTexto) const {
  int i = 0;
  for (const auto& r : *this) {
    ++i;
    if ((pesquisaTexto ? r.TXT : r.COD_INF) == valor) return std::to_string(i);
  }
  return {};
}

bool TRegistro0460List::LocalizaRegistro(std::string_view pCOD_OBS) const {
  return Localiza(*this, pCOD_OBS, &TRegistro0460::COD_OBS);
}

// Same search as in the 0450 list, with COD_OBS as the code field: pesquisaTexto true compares
// TXT, false compares COD_OBS.
std::string TRegistro0460List::LocalizaRegistro(std::string_view valor, bool pesquisaTexto) const {
  int i = 0;
  for (const auto& r : *this) {
    ++i;
    if ((pesquisaTexto ? r.TXT : r.COD_OBS) == valor) return std::to_string(i);
  }
  return {};
}

// ---- the writer ----------------------------------------------------------------------------------

TBloco_0::TBloco_0() { Cria(); }

// Replaces the four root registers, so pointers and references obtained earlier from the New
// methods or the accessors dangle after this. The fresh 0990 restarts the line count at zero, and
// assigning a default-built base resets the register counters in one step. The event handlers are
// left as they are.
void TBloco_0::Cria() {
  r0000_ = std::make_unique<TRegistro0000>();
  r0001_ = std::make_unique<TRegistro0001>();
  r0002_ = std::make_unique<TRegistro0002>();
  r0990_ = std::make_unique<TRegistro0990>();
  static_cast<TContadoresBloco_0&>(*this) = TContadoresBloco_0{};
}

// The text already produced and the registers go together; keeping either one would mix two
// generations in the next output.
void TBloco_0::LimpaRegistros() {
  Conteudo.Clear();
  Cria();
}

// A child joins the last 0150 in the list, so a participant's changes must be added before the
// next participant is. The result of UltimoPai is dereferenced at once, so a 0150 has to exist by
// then. The two codes name the child and the parent it needs.
TRegistro0175* TBloco_0::Registro0175New() {
  return UltimoPai(r0001_->Registro0150, "0175", "0150")->Registro0175.New();
}
TRegistro0205* TBloco_0::Registro0205New() {
  // The four children of an item follow the same rule as 0175: they go to the last 0200 created,
  // whichever item the caller has in mind.
  return UltimoPai(r0001_->Registro0200, "0205", "0200")->Registro0205.New();
}
TRegistro0206* TBloco_0::Registro0206New() {
  return UltimoPai(r0001_->Registro0200, "0206", "0200")->Registro0206.New();
}
TRegistro0210* TBloco_0::Registro0210New() {
  return UltimoPai(r0001_->Registro0200, "0210", "0200")->Registro0210.New();
}
TRegistro0220* TBloco_0::Registro0220New() {
  return UltimoPai(r0001_->Registro0200, "0220", "0200")->Registro0220.New();
}
// There is one 0305 inside each 0300, not a list. A second call for the same asset returns the
// same object, and filling it again overwrites the first values.
TRegistro0305* TBloco_0::Registro0305New() {
  return &UltimoPai(r0001_->Registro0300, "0305", "0300")->Registro0305;
}

// IND_ATIV starts as atIndustrial, so a caller who leaves it alone gets register 0002 in periods
// from January 2020 on.
bool TBloco_0::Registro0002Devido() const {
  return DT_INI >= D2020() && r0000_->IND_ATIV == atIndustrial;
}

// The lines of the block pass through here to be counted, except two: 0001 hands the counter to
// EscreveAbertura, and 0990 counts itself before it is built.
void TBloco_0::Linha(TLinhaSped& l, const TWriteRegistroEvent* onWrite) {
  AddRegistro(l, onWrite);
  ++r0990_->QTD_LIN_0;
}

// The checks come before the line is built. CNPJ and CPF go to their validators even when empty,
// unlike in 0150, where an empty document is skipped.
void TBloco_0::WriteRegistro0000() {
  const TRegistro0000& r = *r0000_;
  Check(SpedValidaCNPJ(r.CNPJ), "(0-0000) ENTIDADE: O CNPJ \"%s\" digitado é inválido!", {r.CNPJ});
  Check(SpedValidaCPF(r.CPF), "(0-0000) ENTIDADE: O CPF \"%s\" digitado é inválido!", {r.CPF});
  Check(SpedValidaUF(r.UF), "(0-0000) ENTIDADE: A UF \"%s\" digitada é inválido!", {r.UF});
  Check(SpedValidaIE(r.IE, r.UF),
        "(0-0000) ENTIDADE: A inscrição estadual \"%s\" digitada é inválida!", {r.IE});
  // The test stands outside Check so that the number is turned into text only for an invalid
  // municipality. The same pattern is used in 0100.
  if (!SpedValidaMunicipio(r.COD_MUN))
    Check(false, "(0-0000) ENTIDADE: O código do município \"%s\" digitado é inválido!",
          {std::to_string(r.COD_MUN)});

  HookExtra(OnBeforeWriteRegistro0000);
  {
    // The inner braces destroy the line object before the "after" hook runs. The order of the
    // LFill calls is the column order of the register, so moving one shifts the fields that
    // follow.
    TLinhaSped l(*this, "0000");
    l.LFill(SpedTextoVersao(r.COD_VER))
        .LFill(static_cast<int64_t>(r.COD_FIN), 1)
        .LFill(r.DT_INI, "ddmmyyyy")
        .LFill(r.DT_FIN, "ddmmyyyy")
        .LFill(r.NOME)
        .LFill(r.CNPJ)
        .LFill(r.CPF)
        .LFill(r.UF)
        .LFill(r.IE)
        .LFill(r.COD_MUN, 7)
        .LFill(r.IM)
        .LFill(r.SUFRAMA)
        .LFill(TextoPerfil(r.IND_PERFIL))
        .LFill(static_cast<int64_t>(r.IND_ATIV), 1);
    Linha(l, &OnWriteRegistro0000);
  }
  HookExtra(OnAfterWriteRegistro0000);
}

// The order of the calls is the order of the registers in the file. 0002 stands before the IND_MOV
// test, so an industrial taxpayer gets it even in a block without data.
void TBloco_0::WriteRegistro0001() {
  EscreveAbertura("0001", *r0001_, r0990_->QTD_LIN_0);
  WriteRegistro0002();
  // The constructor of TRegistro0001 sets imSemDados. Unless IND_MOV is imComDados by this point,
  // the lists are not written, however full they are.
  if (r0001_->IND_MOV != imComDados) return;
  WriteRegistro0005();
  WriteRegistro0015();
  WriteRegistro0100();
  WriteRegistro0150();
  WriteDoisTextos(r0001_->Registro0190, "0190", Registro0190Count, &TRegistro0190::UNID,
                  &TRegistro0190::DESCR);
  WriteRegistro0200();
  WriteRegistro0300();
  WriteDoisTextos(r0001_->Registro0400, "0400", Registro0400Count, &TRegistro0400::COD_NAT,
                  &TRegistro0400::DESCR_NAT);
  WriteDoisTextos(r0001_->Registro0450, "0450", Registro0450Count, &TRegistro0450::COD_INF,
                  &TRegistro0450::TXT);
  WriteDoisTextos(r0001_->Registro0460, "0460", Registro0460Count, &TRegistro0460::COD_OBS,
                  &TRegistro0460::TXT);
  WriteRegistro0500();
  WriteRegistro0600();
}

// The classification is demanded only when the register is due; in other cases its content is
// ignored.
void TBloco_0::WriteRegistro0002() {
  if (!Registro0002Devido()) return;
  Check(!r0002_->CLAS_ESTAB_IND.empty(),
        "(0-0002) Contribuinte Industrial ou equiparado a industrial deve ser informada a "
        "classificação do estabelecimento conforme tabela 4.5.5!");
  TLinhaSped l(*this, "0002");
  l.LFill(r0002_->CLAS_ESTAB_IND);
  Linha(l);
}

// The CEP is checked against the state held in register 0000, so that one must be filled first.
// This register is a single object, hence the counter goes up by one and not by a list's size.
void TBloco_0::WriteRegistro0005() {
  const TRegistro0005& r = r0001_->Registro0005;
  const std::string& uf = r0000_->UF;
  Check(SpedValidaCEP(r.CEP, uf),
        "(0-0005) COMPLEMENTO DA ENTIDADE \"%s\": O CEP \"%s\" digitada é inválido para a unidade "
        "de federação \"%s\"!",
        {r.FANTASIA, r.CEP, uf});
  TLinhaSped l(*this, "0005");
  l.LFill(r.FANTASIA)
      .LFill(r.CEP, 8)
      .LFill(r.ENDERECO)
      .LFill(r.NUM)
      .LFill(r.COMPL)
      .LFill(r.BAIRRO)
      .LFill(r.FONE)
      .LFill(r.FAX)
      .LFill(r.EMAIL);
  Linha(l);
  ++Registro0005Count;
}

void TBloco_0::WriteRegistro0015() {
  const auto& lista = r0001_->Registro0015;
  for (const auto& r : lista) {
    Check(SpedValidaUF(r.UF_ST), "(0-0015) CONTRIBUINTE SUBSTITUTO: A UF \"%s\" digitada é inválido!",
          {r.UF_ST});
    Check(SpedValidaIE(r.IE_ST, r.UF_ST),
          "(0-0015) CONTRIBUINTE SUBSTITUTO: A Inscrição Estadual \"%s\" digitada é inválida!",
          {r.IE_ST});
    TLinhaSped l(*this, "0015");
    l.LFill(r.UF_ST).LFill(r.IE_ST);
    Linha(l);
  }
  // One line was written per element, so the list's size is the number of lines. The counters are
  // added to and not assigned, so they accumulate until Cria resets them.
  Registro0015Count += lista.Count();
}

// The name is required whether the accountant is identified by CPF or CNPJ. This register has no
// counter of its own; its line shows only in QTD_LIN_0.
void TBloco_0::WriteRegistro0100() {
  const TRegistro0100& r = r0001_->Registro0100;
  Check(SpedValidaCPF(r.CPF), "(0-0100) CONTADOR: %s, o CPF \"%s\" digitado é inválido!",
        {r.NOME, r.CPF});
  Check(SpedValidaCNPJ(r.CNPJ), "(0-0100) CONTADOR: %s, o CNPJ \"%s\" digitado é inválido!",
        {r.NOME, r.CNPJ});
  if (!SpedValidaMunicipio(r.COD_MUN))
    Check(false, "(0-0100) CONTADOR: %s, o código do município \"%s\" digitado é inválido!",
          {r.NOME, std::to_string(r.COD_MUN)});
  Check(!r.NOME.empty(), "(0-0100) CONTADOR: O nome do contabilista/escritório é obrigatório!");
  TLinhaSped l(*this, "0100");
  l.LFill(r.NOME)
      .LFill(r.CPF)
      .LFill(r.CRC)
      .LFill(r.CNPJ)
      .LFill(r.CEP, 8)
      .LFill(r.ENDERECO)
      .LFill(r.NUM)
      .LFill(r.COMPL)
      .LFill(r.BAIRRO)
      .LFill(r.FONE)
      .LFill(r.FAX)
      .LFill(r.EMAIL)
      .LFill(r.COD_MUN, 7);
  Linha(l);
}

// Documents are validated only when filled, so a participant may have neither.
void TBloco_0::WriteRegistro0150() {
  const auto& lista = r0001_->Registro0150;
  for (const auto& r : lista) {
    if (!r.CNPJ.empty())
      Check(SpedValidaCNPJ(r.CNPJ), "(0-0150) %s-%s, o CNPJ \"%s\" digitado é inválido!",
            {r.COD_PART, r.NOME, r.CNPJ});
    if (!r.CPF.empty())
      Check(SpedValidaCPF(r.CPF), "(0-0150) %s-%s, o CPF \"%s\" digitado é inválido!",
            {r.COD_PART, r.NOME, r.CPF});
    // The outer test spares the joining of the two documents for complete participants. With only
    // one filled, the joined text is just that document, which is what the message needs.
    if (r.NOME.empty() || r.ENDERECO.empty()) {
      std::string doc = r.CNPJ + r.CPF;
      Check(!r.NOME.empty(), "(0-0150) O nome do participante com CPF/CNPJ %s é obrigatório!", {doc});
      Check(!r.ENDERECO.empty(),
            "(0-150) O Endereço do participante \"%s - %s - CPF/CNPJ %s\" é obrigatório!",
            {r.COD_PART, r.NOME, doc});
    }
    {
      // The parent's line is added in this scope, before WriteRegistro0175 adds the children,
      // because a child line belongs to the parent line above it. Brazil's country code is
      // accepted with or without its leading zero; other values, an empty one included, give
      // 9999999 and COD_MUN is ignored.
      TLinhaSped l(*this, "0150");
      l.LFill(r.COD_PART).LFill(r.NOME).LFill(r.COD_PAIS).LFill(r.CNPJ).LFill(r.CPF).LFill(r.IE);
      // Participants abroad carry the municipality of the exterior.
      if (r.COD_PAIS != "01058" && r.COD_PAIS != "1058") l.LFill("9999999");
      else l.LFill(r.COD_MUN, 7);
      l.LFill(r.SUFRAMA).LFill(r.ENDERECO).LFill(r.NUM).LFill(r.COMPL).LFill(r.BAIRRO);
      Linha(l);
    }
    WriteRegistro0175(r);
  }
  Registro0150Count += lista.Count();
}

void TBloco_0::WriteRegistro0175(const TRegistro0150& pai) {
  for (const auto& r : pai.Registro0175) {
    // Both ends of the period are accepted. For January, changes dated the 1st and the 31st pass
    // and one dated 1 February does not.
    if (r.DT_ALT < DT_INI || r.DT_ALT > DT_FIN)
      Check(false,
            "(0-0175) ALTERAÇÃO NO CADASTRO DE CLIENTES/FORNECEDORES: A data da alteração deve "
            "estar no intervalo de: %s a %s!",
            {DateToStr(DT_INI), DateToStr(DT_FIN)});
    TLinhaSped l(*this, "0175");
    l.LFill(r.DT_ALT, "ddmmyyyy").LFill(r.NR_CAMPO, 2).LFill(r.CONT_ANT);
    Linha(l);
  }
  Registro0175Count += pai.Registro0175.Count();
}

// Registers of two text fields (units, natures, complementary information, observations).
template <class Lista, class Registro>
void TBloco_0::WriteDoisTextos(const Lista& lista, std::string_view codigo, int& contador,
                               std::string Registro::*campo1, std::string Registro::*campo2) {
  // The two member pointers give the columns in order, and contador is a reference to the
  // register's own counter. The template's body is in this source file, so it can be used only
  // from here.
  for (const auto& r : lista) {
    TLinhaSped l(*this, codigo);
    l.LFill(r.*campo1).LFill(r.*campo2);
    Linha(l);
  }
  contador += lista.Count();
}

// The list is not const because COD_GEN is padded in place: "1" becomes "01" in the register
// itself. Writing the item again is harmless, since a padded code stays as it is.
void TBloco_0::WriteRegistro0200() {
  auto& lista = r0001_->Registro0200;
  bool comCEST = DT_INI >= D2017();
  HookExtra(OnBeforeWriteRegistro0200);
  for (auto& r : lista) {
    if (!r.COD_GEN.empty()) {
      r.COD_GEN = SpedZerosEsquerda(r.COD_GEN, 2);
      Check(SpedValidaGenero(r.COD_GEN),
            "(0-0200) O código do gênero \"%s\" digitado é inválido! Produto %s %s",
            {r.COD_GEN, r.COD_BARRA, r.DESCR_ITEM});
    }
    {
      TLinhaSped l(*this, "0200");
      l.LFill(r.COD_ITEM)
          .LFill(r.DESCR_ITEM)
          .LFill(r.COD_BARRA)
          .LFill(r.COD_ANT_ITEM)
          .LFill(r.UNID_INV)
          .LFill(TextoTipoItem(r.TIPO_ITEM))
          .LFill(r.COD_NCM)
          .LFill(r.EX_IPI)
          .LFill(r.COD_GEN)
          .LFill(r.COD_LST)
          .VLFill(r.ALIQ_ICMS, 0, 2);
      // CEST is the last column and is added only for periods from 2017 on. A 2016 line ends at
      // ALIQ_ICMS, without even an empty field in its place.
      if (comCEST) l.LFill(r.CEST);
      Linha(l, &OnWriteRegistro0200);
    }
    WriteRegistro0205(r);
    WriteRegistro0206(r);
    WriteRegistro0210(r);
    WriteRegistro0220(r);
  }
  HookExtra(OnAfterWriteRegistro0200);
  Registro0200Count += lista.Count();
}

void TBloco_0::WriteRegistro0205(const TRegistro0200& pai) {
  for (const auto& r : pai.Registro0205) {
    TLinhaSped l(*this, "0205");
    l.LFill(r.DESCR_ANT_ITEM)
        .LFill(r.DT_INI, "ddmmyyyy")
        .LFill(r.DT_FIN, "ddmmyyyy")
        .LFill(r.COD_ANT_ITEM);
    Linha(l);
  }
  Registro0205Count += pai.Registro0205.Count();
}

// This runs once per item, so the "before" and "after" hooks are reached for each 0200, including
// those without fuel codes.
void TBloco_0::WriteRegistro0206(const TRegistro0200& pai) {
  HookExtra(OnBeforeWriteRegistro0206);
  for (const auto& r : pai.Registro0206) {
    TLinhaSped l(*this, "0206");
    l.LFill(r.COD_COMB);
    Linha(l, &OnWriteRegistro0206);
  }
  HookExtra(OnAfterWriteRegistro0206);
  Registro0206Count += pai.Registro0206.Count();
}

void TBloco_0::WriteRegistro0210(const TRegistro0200& pai) {
  // Returning before the counter is touched keeps Registro0210Count equal to the lines written,
  // even if children were filled for an earlier period.
  if (DT_INI < D2015()) return;
  for (const auto& r : pai.Registro0210) {
    TLinhaSped l(*this, "0210");
    l.LFill(r.COD_ITEM_COMP).DFill(r.QTD_COMP, 6).DFill(r.PERDA, 4);
    Linha(l);
  }
  Registro0210Count += pai.Registro0210.Count();
}

void TBloco_0::WriteRegistro0220(const TRegistro0200& pai) {
  for (const auto& r : pai.Registro0220) {
    TLinhaSped l(*this, "0220");
    l.LFill(r.UNID_CONV).DFill(r.FAT_CONV, 6);
    Linha(l);
  }
  Registro0220Count += pai.Registro0220.Count();
}

void TBloco_0::WriteRegistro0300() {
  // Leaving here drops the 0305 children as well, because they are reached only through this loop.
  if (DT_INI < D2010_07()) return;
  const auto& lista = r0001_->Registro0300;
  for (const auto& r : lista) {
    {
      TLinhaSped l(*this, "0300");
      l.LFill(r.COD_IND_BEM)
          .LFill(static_cast<int64_t>(r.IDENT_MERC), 1)
          .LFill(r.DESCR_ITEM)
          .LFill(r.COD_PRNC)
          .LFill(r.COD_CTA)
          .DFill(r.NR_PARC, 0);
      Linha(l);
    }
    WriteRegistro0305(r);
  }
  Registro0300Count += lista.Count();
}

void TBloco_0::WriteRegistro0305(const TRegistro0300& pai) {
  const TRegistro0305& r = pai.Registro0305;
  // A 0305 exists in memory for each asset, so filled fields are what tells a real one. Both
  // COD_CCUS and FUNC are needed; VIDA_UTIL alone writes nothing.
  if (r.COD_CCUS.empty() || r.FUNC.empty()) return;
  TLinhaSped l(*this, "0305");
  l.LFill(r.COD_CCUS).LFill(r.FUNC).DFill(r.VIDA_UTIL, 0);
  Linha(l);
  ++Registro0305Count;
}

void TBloco_0::WriteRegistro0500() {
  if (DT_INI < D2010_07()) return;
  const auto& lista = r0001_->Registro0500;
  HookExtra(OnBeforeWriteRegistro0500);
  for (const auto& r : lista) {
    // The nature of the account must be one code of the table, as it is written (two digits).
    static const char* const kNaturezas[] = {"01", "02", "03", "04", "05", "09", "10", "99"};
    // The check works on the padded copy, so "1" passes as "01", while "6" becomes "06" and is
    // refused. The message shows the code as it was entered.
    std::string natureza = SpedZerosEsquerda(r.COD_NAT_CC, 2);
    bool naturezaOk = false;
    for (const char* n : kNaturezas) naturezaOk = naturezaOk || natureza == n;
    Check(naturezaOk,
          "(0-0500) O código da natureza da conta/grupo de contas \"%s\" digitado é inválido!",
          {r.COD_NAT_CC});
    // Only the capital letters pass; "s" or an empty value fails.
    Check(r.IND_CTA == "S" || r.IND_CTA == "A",
          "(0-0500) O indicador \"%s\" do tipo de conta, deve ser informado  S ou A!", {r.IND_CTA});
    TLinhaSped l(*this, "0500");
    l.LFill(r.DT_ALT, "ddmmyyyy")
        .LFill(r.COD_NAT_CC, 2)
        .LFill(r.IND_CTA, 1)
        .LFill(r.NIVEL)
        .LFill(r.COD_CTA)
        .LFill(r.NOME_CTA);
    Linha(l, &OnWriteRegistro0500);
  }
  HookExtra(OnAfterWriteRegistro0500);
  Registro0500Count += lista.Count();
}

// Unlike 0300 and 0500, this register has no period test. Its outer hooks are reached even when
// the list is empty.
void TBloco_0::WriteRegistro0600() {
  const auto& lista = r0001_->Registro0600;
  HookExtra(OnBeforeWriteRegistro0600);
  for (const auto& r : lista) {
    TLinhaSped l(*this, "0600");
    l.LFill(r.DT_ALT, "ddmmyyyy").LFill(r.COD_CCUS).LFill(r.CCUS);
    Linha(l, &OnWriteRegistro0600);
  }
  HookExtra(OnAfterWriteRegistro0600);
  Registro0600Count += lista.Count();
}

void TBloco_0::WriteRegistro0990() {
  HookExtra(OnBeforeWriteRegistro0990);
  // The count is raised before the line is built, so after 20 lines the field says 21. The line
  // goes straight to AddRegistro, because Linha would count it a second time.
  ++r0990_->QTD_LIN_0;  // the closing line itself
  {
    TLinhaSped l(*this, "0990");
    l.LFill(static_cast<int64_t>(r0990_->QTD_LIN_0), 0);
    AddRegistro(l, &OnWriteRegistro0990);
  }
  HookExtra(OnAfterWriteRegistro0990);
}

}  // namespace sped
