/*
 * Builds the E001 register tree that callers fill in, then turns it into the text lines of block
 * E. The creating operations hang a new register on a parent fetched through Pai, so parents must
 * be created before their children. WriteRegistroE001 writes the opening line and walks the tree
 * depth first, a parent's line ahead of its children's, and WriteRegistroE990 closes the block.
 * Line counts gather in the counters inherited from TContadoresBloco_E, which are passed by
 * reference to the helpers that write line shapes shared by several registers. The layout version
 * and the file's period decide which registers and fields appear.
 */
#include "sped/bloco_e.h"

namespace sped {

namespace {

// As a function-local static, the date is computed on the first call and not during program
// start-up; later calls return the same value.
TDateTime D2017() { static const TDateTime d = EncodeDate(2017, 1, 1); return d; }

// The origin of a process: a number in the adjustment information (E112, E230, E312), a text,
// empty when there is none, in the obligations (E116, E250, E316).
int NumeroProcesso(TOrigemProcesso o) { return o >= opOutros ? 9 : static_cast<int>(o); }
// opNenhum gives an empty field instead of a digit. From opOutros upward the text is "9", whatever
// the position of the value in the enum.
std::string TextoProcesso(TOrigemProcesso o) {
  if (o == opNenhum) return {};
  return std::to_string(NumeroProcesso(o));
}

}  // namespace

// Creates the registers at once, so the accessors and QtdLin() can dereference their pointers
// without a null test.
TBloco_E::TBloco_E() { Cria(); }

// Replacing the two owners destroys the old E001 and E990, so pointers and references to them
// handed out earlier dangle after this call. The new E990 starts with a line count of 0.
void TBloco_E::Cria() {
  rE001_ = std::make_unique<TRegistroE001>();
  rE990_ = std::make_unique<TRegistroE990>();
  // The cast limits the assignment to the counter base: the counters return to zero while the
  // events, Bloco_0 and the TBlocoSPED part keep their values.
  static_cast<TContadoresBloco_E&>(*this) = TContadoresBloco_E{};
}

// Text and registers are dropped together; clearing the registers alone would leave old lines in
// Conteudo beside a fresh line count of 0.
void TBloco_E::LimpaRegistros() {
  Conteudo.Clear();
  Cria();
}

// ---- creating operations -------------------------------------------------------------------------

TRegistroE110& TBloco_E::E110(std::string_view filho) {
  // Every E100 carries its E110: the E110 exists exactly when an E100 does.
  if (filho == "E110") return Pai(rE001_->RegistroE100, "E110", "E100").RegistroE110;
  // For a deeper child the pair given to Pai is the child and E110, although the list searched
  // holds E100: creating an E111 in an empty tree is checked as E111 lacking its E110.
  return Pai(rE001_->RegistroE100, filho, "E110").RegistroE110;
}
// Checks from the top down: first the assessment, then an E111 inside it on behalf of filho.
// Creating an E112 under an E110 without adjustments passes the first check and meets the second
// with the pair E112 and E111.
TRegistroE111& TBloco_E::E111(std::string_view filho) {
  return Pai(E110("E111").RegistroE111, filho, "E111");
}
// Needs an E200 and an existing E210 inside it, so it serves the children of E210 and cannot be
// used to create an E210.
TRegistroE210& TBloco_E::E210(std::string_view filho) {
  return Pai(Pai(rE001_->RegistroE200, "E210", "E200").RegistroE210, filho, "E210");
}
TRegistroE220& TBloco_E::E220(std::string_view filho) {
  return Pai(E210("E220").RegistroE220, filho, "E220");
}
TRegistroE310& TBloco_E::E310(std::string_view filho) {
  return Pai(Pai(rE001_->RegistroE300, "E310", "E300").RegistroE310, filho, "E310");
}
TRegistroE311& TBloco_E::E311(std::string_view filho) {
  return Pai(E310("E311").RegistroE311, filho, "E311");
}
// Goes to the E200 directly, because E210() would demand the very register that is about to be
// created.
TRegistroE210* TBloco_E::RegistroE210New() {
  return Pai(rE001_->RegistroE200, "E210", "E200").RegistroE210.New();
}
TRegistroE310* TBloco_E::RegistroE310New() {
  return Pai(rE001_->RegistroE300, "E310", "E300").RegistroE310.New();
}
TRegistroE510* TBloco_E::RegistroE510New() {
  return Pai(rE001_->RegistroE500, "E510", "E500").RegistroE510.New();
}
TRegistroE520* TBloco_E::RegistroE520New() {
  return Pai(rE001_->RegistroE500, "E520", "E500").RegistroE520.New();
}
// The first lookup names E520 as the child, since that is the link concerned when no E500 exists;
// the second names E530, the register being created.
TRegistroE530* TBloco_E::RegistroE530New() {
  auto& e500 = Pai(rE001_->RegistroE500, "E520", "E500");
  return Pai(e500.RegistroE520, "E530", "E520").RegistroE530.New();
}
TRegistroE531* TBloco_E::RegistroE531New() {
  auto& e500 = Pai(rE001_->RegistroE500, "E520", "E500");
  auto& e520 = Pai(e500.RegistroE520, "E530", "E520");
  return Pai(e520.RegistroE530, "E531", "E530").RegistroE531.New();
}

// ---- writers -------------------------------------------------------------------------------------

void TBloco_E::WriteRegistroE001() {
  // A line count of 0 marks the start of a generation, so counters left by an earlier one are
  // cleared. If lines are already counted, the counters go on from where they are.
  if (rE990_->QTD_LIN_E == 0) static_cast<TContadoresBloco_E&>(*this) = TContadoresBloco_E{};
  const TRegistroE001& r = *rE001_;
  const bool difal = Versao() > vlVersao108;  // the DIFAL assessment exists from layout 010
  // The flag says whether the block has data. E300 counts only if it will be written: with E300 as
  // the sole register and version vlVersao108, difal is false and so is the flag.
  Abertura("E001", *rE001_,
           !(r.RegistroE100.Vazia() && r.RegistroE200.Vazia() && r.RegistroE500.Vazia() &&
             (!difal || r.RegistroE300.Vazia())));
  if (rE001_->IND_MOV != imComDados) return;
  // The order of these calls is the order of the registers in the file, ascending by code.
  WriteRegistroE100();
  WriteRegistroE200();
  if (difal) WriteRegistroE300();
  WriteRegistroE500();
}

// A template because E111, E220 and E311 are separate classes that share the names of these three
// fields.
template <class Ajuste>
bool TBloco_E::WriteAjuste(const Ajuste& a, std::string_view codigo, int& contador) {
  TLinhaSped l(*this, codigo);
  l.LFill(a.COD_AJ_APUR).LFill(a.DESCR_COMPL_AJ).LFill(a.VL_AJ_APUR, 0, 2);
  return Linha(l, contador);
}

// E112, E230 and E312 are one type under three names, so codigo alone tells which line is written
// and must match the counter passed with it.
void TBloco_E::WriteInformacao(const TRegistroE112& r, std::string_view codigo, int& contador) {
  TLinhaSped l(*this, codigo);
  l.LFill(r.NUM_DA)
      .LFill(r.NUM_PROC)
      .LFill(static_cast<int64_t>(NumeroProcesso(r.IND_PROC)))
      .LFill(r.PROC)
      .LFill(r.TXT_COMPL);
  Linha(l, contador);
}

// E113, E240 and E531: with the key after the date (layout 003) or at the end of the line.
void TBloco_E::WriteDocumento(const TRegistroE113& r, std::string_view codigo, int& contador,
                              bool chaveNoFim) {
  // In this one case the line keeps the code E113 but passes "E113/102" as a separate third
  // argument, as its field order differs from the usual one.
  bool chaveNoMeio = codigo == "E113" && Versao() == vlVersao102;
  TLinhaSped l(*this, codigo, chaveNoMeio ? "E113/102" : codigo);
  l.LFill(r.COD_PART).LFill(r.COD_MOD).LFill(r.SER).LFill(r.SUB).LFill(r.NUM_DOC).LFill(
      r.DT_DOC, "ddmmyyyy");
  if (chaveNoMeio) l.LFill(r.CHV_NFE);
  l.LFill(r.COD_ITEM).LFill(r.VL_AJ_ITEM, 0, 2);
  // The key goes out at most once, the middle position winning. An E113 in vlVersao102 with a 2017
  // period has both conditions true and gets the key only after the date; with both false the
  // field is left out altogether.
  if (chaveNoFim && !chaveNoMeio) l.LFill(r.CHV_NFE);
  Linha(l, contador);
}

// E116, E250 and E316.
void TBloco_E::WriteObrigacao(const TRegistroE116& r, std::string_view codigo, int& contador,
                              bool comMesRef) {
  // The origin of the process goes out as text here, so an obligation without a process has an
  // empty field where WriteInformacao would write a number.
  TLinhaSped l(*this, codigo);
  l.LFill(r.COD_OR)
      .LFill(r.VL_OR, 0, 2)
      .LFill(r.DT_VCTO, "ddmmyyyy")
      .LFill(r.COD_REC)
      .LFill(r.NUM_PROC)
      .LFill(TextoProcesso(r.IND_PROC))
      .LFill(r.PROC)
      .LFill(r.TXT_COMPL);
  // When the month is not wanted the field itself is missing, not merely empty, so the line is one
  // field shorter.
  if (comMesRef) l.LFill(r.MES_REF);
  Linha(l, contador);
}

void TBloco_E::WriteRegistroE100() {
  const TCodVer ver = Versao();
  for (const auto& r : rE001_->RegistroE100) {
    {
      TLinhaSped l(*this, "E100");
      l.LFill(r.DT_INI, "ddmmyyyy").LFill(r.DT_FIN, "ddmmyyyy");
      Linha(l, RegistroE100Count);
    }
    // E110 is a plain member and not a list, so one E110 line follows each E100 even if its
    // amounts were never filled.
    const TRegistroE110& a = r.RegistroE110;
    {
      TLinhaSped l(*this, "E110");
      // The order of this list is the order of the fields in the line: fourteen amounts with two
      // decimals. Inserting or moving one shifts those after it.
      for (double v : {a.VL_TOT_DEBITOS, a.VL_AJ_DEBITOS, a.VL_TOT_AJ_DEBITOS, a.VL_ESTORNOS_CRED,
                       a.VL_TOT_CREDITOS, a.VL_AJ_CREDITOS, a.VL_TOT_AJ_CREDITOS,
                       a.VL_ESTORNOS_DEB, a.VL_SLD_CREDOR_ANT, a.VL_SLD_APURADO, a.VL_TOT_DED,
                       a.VL_ICMS_RECOLHER, a.VL_SLD_CREDOR_TRANSPORTAR, a.DEB_ESP})
        l.LFill(v, 0, 2);
      Linha(l, RegistroE110Count);
    }
    // This DT_INI is the block's own period, not r.DT_INI. A period starting on 31/12/2016 gives
    // E113 lines without the key at the end; one starting on 01/01/2017 gives lines with it.
    bool chaveE113 = DT_INI >= D2017();
    for (const auto& aj : a.RegistroE111) {
      WriteAjuste(aj, "E111", RegistroE111Count);
      // The information and documents follow their own adjustment before the next one starts, as
      // the order of the lines shows which adjustment they belong to.
      for (const auto& i : aj.RegistroE112) WriteInformacao(i, "E112", RegistroE112Count);
      for (const auto& d : aj.RegistroE113) WriteDocumento(d, "E113", RegistroE113Count, chaveE113);
    }
    // E115 hangs on the E110 itself, so these lines come after the last adjustment and its
    // children.
    for (const auto& i : a.RegistroE115) {
      TLinhaSped l(*this, "E115");
      l.LFill(i.COD_INF_ADIC).LFill(i.VL_INF_ADIC, 0, 2).LFill(i.DESCR_COMPL_AJ);
      Linha(l, RegistroE115Count);
    }
    // The first two layouts have no line for the obligations here: none is written or counted.
    if (ver > vlVersao101)
      for (const auto& o : a.RegistroE116)
        WriteObrigacao(o, "E116", RegistroE116Count, ver > vlVersao102);
  }
}

void TBloco_E::WriteRegistroE200() {
  const TCodVer ver = Versao();
  for (const auto& r : rE001_->RegistroE200) {
    {
      TLinhaSped l(*this, "E200");
      l.LFill(r.UF).LFill(r.DT_INI, "ddmmyyyy").LFill(r.DT_FIN, "ddmmyyyy");
      Linha(l, RegistroE200Count);
    }
    for (const auto& s : r.RegistroE210) {
      {
        TLinhaSped l(*this, "E210");
        l.LFill(static_cast<int64_t>(s.IND_MOV_ST));
        // Thirteen amounts whose order is the field order of the line, after the movement
        // indicator.
        for (double v : {s.VL_SLD_CRED_ANT_ST, s.VL_DEVOL_ST, s.VL_RESSARC_ST, s.VL_OUT_CRED_ST,
                         s.VL_AJ_CREDITOS_ST, s.VL_RETENCAO_ST, s.VL_OUT_DEB_ST,
                         s.VL_AJ_DEBITOS_ST, s.VL_SLD_DEV_ANT_ST, s.VL_DEDUCOES_ST,
                         s.VL_ICMS_RECOL_ST, s.VL_SLD_CRED_ST_TRANSPORTAR, s.DEB_ESP_ST})
          l.LFill(v, 0, 2);
        Linha(l, RegistroE210Count);
      }
      for (const auto& aj : s.RegistroE220) {
        WriteAjuste(aj, "E220", RegistroE220Count);
        for (const auto& i : aj.RegistroE230) WriteInformacao(i, "E230", RegistroE230Count);
        // The key of an E240 depends on the layout version, unlike that of an E113, which follows
        // the period.
        for (const auto& d : aj.RegistroE240)
          WriteDocumento(d, "E240", RegistroE240Count, ver > vlVersao103);
      }
      // Two version steps apply: up to vlVersao101 no E250 is written, vlVersao102 writes it
      // without the reference month, and later versions add the month.
      if (ver > vlVersao101)
        for (const auto& o : s.RegistroE250)
          WriteObrigacao(o, "E250", RegistroE250Count, ver > vlVersao102);
    }
  }
}

// Does not test the version itself: the caller skips it up to vlVersao108.
void TBloco_E::WriteRegistroE300() {
  // The end of the block's period decides, not the dates of the single E300: an end on 31/12/2016
  // selects the older line, an end on 31/01/2017 the newer one.
  bool leiaute2017 = DT_FIN >= D2017();
  for (const auto& r : rE001_->RegistroE300) {
    {
      TLinhaSped l(*this, "E300");
      l.LFill(r.UF).LFill(r.DT_INI, "ddmmyyyy").LFill(r.DT_FIN, "ddmmyyyy");
      Linha(l, RegistroE300Count);
    }
    for (const auto& s : r.RegistroE310) {
      {
        TLinhaSped l(*this, "E310");
        l.LFill(static_cast<int64_t>(s.IND_MOV_DIFAL));
        // The newer line has twenty amounts, first the ten of the rate difference and then the ten
        // of the fund.
        if (leiaute2017) {
          for (double v :
               {s.VL_SLD_CRED_ANT_DIF, s.VL_TOT_DEBITOS_DIFAL, s.VL_OUT_DEB_DIFAL,
                s.VL_TOT_CREDITOS_DIFAL, s.VL_OUT_CRED_DIFAL, s.VL_SLD_DEV_ANT_DIFAL,
                s.VL_DEDUCOES_DIFAL, s.VL_RECOL_DIFAL, s.VL_SLD_CRED_TRANSPORTAR_DIFAL,
                s.DEB_ESP_DIFAL, s.VL_SLD_CRED_ANT_FCP, s.VL_TOT_DEB_FCP, s.VL_OUT_DEB_FCP,
                s.VL_TOT_CRED_FCP, s.VL_OUT_CRED_FCP, s.VL_SLD_DEV_ANT_FCP, s.VL_DEDUCOES_FCP,
                s.VL_RECOL_FCP, s.VL_SLD_CRED_TRANSPORTAR_FCP, s.DEB_ESP_FCP})
            l.LFill(v, 0, 2);
        } else {
          // The older line has twelve amounts and mixes both taxes. It reads VL_RECOL and
          // VL_SLD_CRED_TRANSPORTAR, which the newer line ignores, so the caller must fill the set
          // that fits the period.
          for (double v : {s.VL_SLD_CRED_ANT_DIF, s.VL_TOT_DEBITOS_DIFAL, s.VL_OUT_DEB_DIFAL,
                           s.VL_TOT_DEB_FCP, s.VL_TOT_CREDITOS_DIFAL, s.VL_TOT_CRED_FCP,
                           s.VL_OUT_CRED_DIFAL, s.VL_SLD_DEV_ANT_DIFAL, s.VL_DEDUCOES_DIFAL,
                           s.VL_RECOL, s.VL_SLD_CRED_TRANSPORTAR, s.DEB_ESP_DIFAL})
            l.LFill(v, 0, 2);
        }
        Linha(l, RegistroE310Count);
      }
      for (const auto& aj : s.RegistroE311) {
        WriteAjuste(aj, "E311", RegistroE311Count);
        for (const auto& i : aj.RegistroE312) WriteInformacao(i, "E312", RegistroE312Count);
        for (const auto& d : aj.RegistroE313) {
          // Built here and not in WriteDocumento because the key stands before the date and is
          // written in each E313, whatever the layout.
          TLinhaSped l(*this, "E313");
          l.LFill(d.COD_PART)
              .LFill(d.COD_MOD)
              .LFill(d.SER)
              .LFill(d.SUB)
              .LFill(d.NUM_DOC)
              .LFill(d.CHV_DOCe)
              .LFill(d.DT_DOC, "ddmmyyyy")
              .LFill(d.COD_ITEM)
              .LFill(d.VL_AJ_ITEM, 0, 2);
          Linha(l, RegistroE313Count);
        }
      }
      // The month is unconditional, since the layouts that have E300 are all later than the one
      // that introduced it.
      for (const auto& o : s.RegistroE316) WriteObrigacao(o, "E316", RegistroE316Count, true);
    }
  }
}

void TBloco_E::WriteRegistroE500() {
  for (const auto& r : rE001_->RegistroE500) {
    {
      TLinhaSped l(*this, "E500");
      l.LFill(static_cast<int64_t>(r.IND_APUR))
          .LFill(r.DT_INI, "ddmmyyyy")
          .LFill(r.DT_FIN, "ddmmyyyy");
      Linha(l, RegistroE500Count);
    }
    // All E510 lines of a period come before its first E520.
    for (const auto& c : r.RegistroE510) {
      TLinhaSped l(*this, "E510");
      l.LFill(c.CFOP, 4)
          .LFill(c.CST_IPI)
          .LFill(c.VL_CONT_IPI, 0, 2)
          .LFill(c.VL_BC_IPI, 0, 2)
          .LFill(c.VL_IPI, 0, 2);
      Linha(l, RegistroE510Count);
    }
    for (const auto& a : r.RegistroE520) {
      {
        TLinhaSped l(*this, "E520");
        for (double v : {a.VL_SD_ANT_IPI, a.VL_DEB_IPI, a.VL_CRED_IPI, a.VL_OD_IPI, a.VL_OC_IPI,
                         a.VL_SC_IPI, a.VL_SD_IPI})
          l.LFill(v, 0, 2);
        Linha(l, RegistroE520Count);
      }
      for (const auto& aj : a.RegistroE530) {
        {
          TLinhaSped l(*this, "E530");
          // odOutros sits at position 4 in the enum but is written as 9; the values before it keep
          // their positions, so odDocumentoFiscal is written as 3.
          int doc = aj.IND_DOC >= odOutros ? 9 : static_cast<int>(aj.IND_DOC);
          l.LFill(static_cast<int64_t>(aj.IND_AJ))
              .LFill(aj.VL_AJ, 0, 2)
              .LFill(aj.COD_AJ)
              .LFill(static_cast<int64_t>(doc))
              .LFill(aj.NUM_DOC)
              .LFill(aj.DESCR_AJ);
          Linha(l, RegistroE530Count);
        }
        // The key is asked for at the end in every layout, and the middle position cannot arise as
        // it is tied to the code E113.
        for (const auto& d : aj.RegistroE531) WriteDocumento(d, "E531", RegistroE531Count, true);
      }
    }
  }
}

void TBloco_E::WriteRegistroE990() {
  // Passes the addresses of the events, so a hook must be assigned before this call to have an
  // effect.
  Fechamento("E990", &OnBeforeWriteRegistroE990, &OnWriteRegistroE990, &OnAfterWriteRegistroE990);
}

}  // namespace sped
