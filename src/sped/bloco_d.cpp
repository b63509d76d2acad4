/*
 * Holds the D block of a SPED fiscal file as a tree of records under one D001 object and writes it
 * out as text lines. Callers first fill the tree through the New methods, which hang a child under
 * a parent record picked by Pai, and then run WriteRegistroD001, which walks the tree depth first
 * so that children follow their own parent. Each line is built field by field in a TLinhaSped and
 * handed to Linha with the counter of its record type. WriteRegistroD990 closes the block as a
 * separate call, and LimpaRegistros empties everything for another round.
 */
#include "sped/bloco_d.h"

namespace sped {

namespace {

// The static local is computed on the first call and then reused, so the date needs no work at
// program start. The writers compare DT_INI with >=, so a period that starts on 1 July 2012 itself
// already counts as new.
TDateTime D2012_07() { static const TDateTime d = EncodeDate(2012, 7, 1); return d; }
TDateTime D2018() { static const TDateTime d = EncodeDate(2018, 1, 1); return d; }

// The freight code changed with the layout of July 2012.
std::string TextoFrete(TIndFrt f, bool desde2012_07) {
  // Both tables are indexed by the ordinal of TIndFrt, so its member order must match them.
  // Ordinals 3 and 4 repeat the codes of 0 and 1: ordinal 3 gives "0" in the newer layout and "1"
  // in the older one, just as ordinal 0 does. Ordinal 6 stands for an empty field.
  static const char* const atual[] = {"0", "1", "2", "0", "1", "9", ""};
  static const char* const antes[] = {"1", "2", "0", "1", "2", "9", ""};
  int o = static_cast<int>(f);
  // Guards the array read: a value cast from outside the enum gives an empty text instead of
  // reading past the seven entries.
  if (o < 0 || o > 6) return {};
  return desde2012_07 ? atual[o] : antes[o];
}

// Cancelled, denied and voided documents carry no amounts.
bool SemValores(TCodSit s) {
  // The D100 and D500 writers pass this result on to LFill as its last argument. A new situation
  // without amounts has to be added here to take effect in both.
  return s == sdCancelado || s == sdCanceladoExtemp || s == sdDoctoDenegado ||
         s == sdDoctoNumInutilizada;
}

// Codes whose last member means "other" ("9").
int Codigo9(int ordinal, int ultimo) { return ordinal >= ultimo ? 9 : ordinal; }

std::string TextoRedespacho(TTipoFreteRedespacho f) {
  // Codigo9 does not fit here because an empty choice follows the "other" member: ordinals 0 to 2
  // give their own digit, 3 gives "9", and 4 or anything out of range gives an empty text.
  static const char* const k[] = {"0", "1", "2", "9", ""};
  int o = static_cast<int>(f);
  return (o >= 0 && o < 5) ? k[o] : "";
}

}  // namespace

// Stores the operation code without separators, so "5.102" and "(5-102)" both end up as "5102".
// Other characters, letters included, are kept as they are, and neither length nor content is
// checked.
void TRegistroD190::SetCFOP(std::string_view v) {
  if (v == cfop_) return;
  // The result is built in a separate string and moved in at the end, so a view into cfop_ itself
  // stays readable throughout the loop.
  std::string r;
  for (char c : v)
    if (c != ' ' && c != '(' && c != ')' && c != ',' && c != '-' && c != '.' && c != '/') r += c;
  cfop_ = std::move(r);
}

TBloco_D::TBloco_D() { Cria(); }

// Shared by the constructor and LimpaRegistros, so a new block and an emptied one start from the
// same state. Replacing the two unique_ptr values destroys the former D001 and D990, and
// references to those objects must not be used afterwards.
void TBloco_D::Cria() {
  rD001_ = std::make_unique<TRegistroD001>();
  rD990_ = std::make_unique<TRegistroD990>();
  // The counters live in a base class, so assigning a fresh base object resets them together
  // without touching the rest of the block. A counter added to that base is covered with no change
  // here.
  static_cast<TContadoresBloco_D&>(*this) = TContadoresBloco_D{};
}

// Drops the text already produced along with the records. Clearing just one of them would leave
// lines whose records and counts are gone.
void TBloco_D::LimpaRegistros() {
  Conteudo.Clear();
  Cria();
}

// ---- creating operations -------------------------------------------------------------------------

TRegistroD120* TBloco_D::RegistroD120New() {
  // The codes passed along name the link being followed at that step, not the final target: D100
  // is asked on behalf of "D110", and then Pai is asked for the D110 that receives the "D120". The
  // other nested New methods follow the same pattern.
  return Pai(D100("D110").RegistroD110, "D120", "D110").RegistroD120.New();
}
TRegistroD161* TBloco_D::RegistroD161New() {
  return Pai(D100("D160").RegistroD160, "D161", "D160").RegistroD161.New();
}
TRegistroD162* TBloco_D::RegistroD162New() {
  return Pai(D100("D160").RegistroD160, "D162", "D160").RegistroD162.New();
}
TRegistroD197* TBloco_D::RegistroD197New() {
  return Pai(D100("D195").RegistroD195, "D197", "D195").RegistroD197.New();
}
TRegistroD301* TBloco_D::RegistroD301New() {
  return Pai(rD001_->RegistroD300, "D301", "D300").RegistroD301.New();
}
TRegistroD310* TBloco_D::RegistroD310New() {
  return Pai(rD001_->RegistroD300, "D310", "D300").RegistroD310.New();
}
TRegistroD355* TBloco_D::RegistroD355New() {
  return Pai(rD001_->RegistroD350, "D355", "D350").RegistroD355.New();
}
TRegistroD360* TBloco_D::RegistroD360New() {
  // Three levels are resolved from the top down: a D350, then a D355 inside it, then the new D360.
  // The result is bound by reference so that the new record lands in the stored tree and not in a
  // copy.
  auto& d350 = Pai(rD001_->RegistroD350, "D355", "D350");
  return Pai(d350.RegistroD355, "D360", "D355").RegistroD360.New();
}
TRegistroD365* TBloco_D::RegistroD365New() {
  auto& d350 = Pai(rD001_->RegistroD350, "D355", "D350");
  return Pai(d350.RegistroD355, "D365", "D355").RegistroD365.New();
}
TRegistroD370* TBloco_D::RegistroD370New() {
  // The deepest path of the block: D350, D355, D365 and finally D370. Each step searches just the
  // list of the parent found before it.
  auto& d350 = Pai(rD001_->RegistroD350, "D355", "D350");
  auto& d355 = Pai(d350.RegistroD355, "D365", "D355");
  return Pai(d355.RegistroD365, "D370", "D365").RegistroD370.New();
}
TRegistroD390* TBloco_D::RegistroD390New() {
  // D390 hangs directly under D355, beside D360 and D365, so no D365 is needed to create one.
  auto& d350 = Pai(rD001_->RegistroD350, "D355", "D350");
  return Pai(d350.RegistroD355, "D390", "D355").RegistroD390.New();
}
TRegistroD410* TBloco_D::RegistroD410New() {
  return Pai(rD001_->RegistroD400, "D410", "D400").RegistroD410.New();
}
TRegistroD411* TBloco_D::RegistroD411New() {
  auto& d400 = Pai(rD001_->RegistroD400, "D410", "D400");
  return Pai(d400.RegistroD410, "D411", "D410").RegistroD411.New();
}
TRegistroD420* TBloco_D::RegistroD420New() {
  return Pai(rD001_->RegistroD400, "D420", "D400").RegistroD420.New();
}
TRegistroD510* TBloco_D::RegistroD510New() {
  return Pai(rD001_->RegistroD500, "D510", "D500").RegistroD510.New();
}
TRegistroD530* TBloco_D::RegistroD530New() {
  return Pai(rD001_->RegistroD500, "D530", "D500").RegistroD530.New();
}
TRegistroD590* TBloco_D::RegistroD590New() {
  return Pai(rD001_->RegistroD500, "D590", "D500").RegistroD590.New();
}
TRegistroD610* TBloco_D::RegistroD610New() {
  return Pai(rD001_->RegistroD600, "D610", "D600").RegistroD610.New();
}
TRegistroD690* TBloco_D::RegistroD690New() {
  return Pai(rD001_->RegistroD600, "D690", "D600").RegistroD690.New();
}
TRegistroD696* TBloco_D::RegistroD696New() {
  return Pai(rD001_->RegistroD695, "D696", "D695").RegistroD696.New();
}
TRegistroD697* TBloco_D::RegistroD697New() {
  // D697 belongs to a D696 and not to the D695 above it, which is why the writer emits it inside
  // the D696 loop.
  auto& d695 = Pai(rD001_->RegistroD695, "D696", "D695");
  return Pai(d695.RegistroD696, "D697", "D696").RegistroD697.New();
}

// ---- writers -------------------------------------------------------------------------------------

void TBloco_D::WriteRegistroD001() {
  // A new generation's writing starts the counters again.
  if (rD990_->QTD_LIN_D == 0) static_cast<TContadoresBloco_D&>(*this) = TContadoresBloco_D{};
  const TRegistroD001& r = *rD001_;
  // The last argument is true as soon as one of the seven top-level lists has a record. A new
  // top-level record type must be added to this test as well as to the calls below, or a block
  // holding nothing else would be announced as empty.
  Abertura("D001", *rD001_,
           !(r.RegistroD100.Vazia() && r.RegistroD300.Vazia() && r.RegistroD350.Vazia() &&
             r.RegistroD400.Vazia() && r.RegistroD500.Vazia() && r.RegistroD600.Vazia() &&
             r.RegistroD695.Vazia()));
  // IND_MOV is read after Abertura has been given the record. With any value other than imComDados
  // the block consists of its opening alone, and the closing still has to be written by its own
  // call.
  if (rD001_->IND_MOV != imComDados) return;
  // The calls run in ascending record code, which is the order of the lines in the file. An
  // exception from one of them stops the later ones, while the earlier lines have already been
  // handed over.
  WriteRegistroD100();
  WriteRegistroD300();
  WriteRegistroD350();
  WriteRegistroD400();
  WriteRegistroD500();
  WriteRegistroD600();
  WriteRegistroD695();
}

void TBloco_D::WriteRegistroD100() {
  // The layout follows the start of the reporting period, not the date of each document. With
  // DT_INI at 1 June 2012, a document dated in July of that year still gets the older freight
  // code.
  bool frete2012 = DT_INI >= D2012_07();
  bool municipios = DT_INI >= D2018();
  // The before and after hooks enclose the whole list, so they run once each and also when there
  // is no D100 at all. The hook handed to Linha goes with the individual line.
  HookExtra(OnBeforeWriteRegistroD100);
  for (const auto& r : rD001_->RegistroD100) {
    bool semValores = SemValores(r.COD_SIT);
    {
      TLinhaSped l(*this, "D100");
      // Enum ordinals go into the line as numbers, so the member order of these enums is part of
      // the file format: inserting a member in the middle would change the codes written. The
      // access key is blanked just for sdDoctoNumInutilizada, while a cancelled or denied document
      // keeps its key, even though its amounts get the semValores flag.
      l.LFill(static_cast<int64_t>(r.IND_OPER))
          .LFill(static_cast<int64_t>(r.IND_EMIT))
          .LFill(r.COD_PART)
          .LFill(r.COD_MOD)
          .LFill(SpedTextoSituacao(r.COD_SIT))
          .LFill(r.SER)
          .LFill(r.SUB)
          .LFill(r.NUM_DOC)
          .LFill(r.COD_SIT == sdDoctoNumInutilizada ? std::string() : r.CHV_CTE)
          .LFill(r.DT_DOC, "ddmmyyyy")
          .LFill(r.DT_A_P, "ddmmyyyy")
          .LFill(r.TP_CT_e)
          .LFill(r.CHV_CTE_REF)
          .LFill(r.VL_DOC, 0, 2, semValores)
          .LFill(r.VL_DESC, 0, 2, semValores)
          .LFill(TextoFrete(r.IND_FRT, frete2012))
          .LFill(r.VL_SERV, 0, 2, semValores)
          .LFill(r.VL_BC_ICMS, 0, 2, semValores)
          .LFill(r.VL_ICMS, 0, 2, semValores)
          .LFill(r.VL_NT, 0, 2, semValores)
          .LFill(r.COD_INF)
          .LFill(r.COD_CTA);
      // For periods before 2018 the two municipality fields are left out altogether, not written
      // empty, so the line is two fields shorter. This must come before Linha, which takes the
      // finished line.
      if (municipios) l.LFill(r.COD_MUN_ORIG).LFill(r.COD_MUN_DEST);
      Linha(l, RegistroD100Count, &OnWriteRegistroD100);
    }
    // The children come after the block that holds the D100 line object, so that object is gone
    // before the first child line is built.
    WriteFilhosD100(r);
  }
  HookExtra(OnAfterWriteRegistroD100);
}

// Writes everything below one D100, list by list in code order, with grandchildren directly after
// their own parent. It runs once per D100, so the D110 hooks also fire once per document, with or
// without items.
void TBloco_D::WriteFilhosD100(const TRegistroD100& d) {
  for (const auto& r : d.RegistroD101) {
    TLinhaSped l(*this, "D101");
    l.LFill(r.VL_FCP_UF_DEST, 0, 2).LFill(r.VL_ICMS_UF_DEST, 0, 2).LFill(r.VL_ICMS_UF_REM, 0, 2);
    Linha(l, RegistroD101Count);
  }
  HookExtra(OnBeforeWriteRegistroD110);
  for (const auto& r : d.RegistroD110) {
    {
      TLinhaSped l(*this, "D110");
      l.LFill(static_cast<int64_t>(r.NUM_ITEM), 3)
          .LFill(r.COD_ITEM)
          .LFill(r.VL_SERV, 0, 2)
          .LFill(r.VL_OUT, 0, 2);
      Linha(l, RegistroD110Count, &OnWriteRegistroD110);
    }
    for (const auto& m : r.RegistroD120) {
      TLinhaSped l(*this, "D120");
      l.LFill(m.COD_MUN_ORIG).LFill(m.COD_MUN_DEST).LFill(m.VEIC_ID).LFill(m.UF_ID);
      Linha(l, RegistroD120Count);
    }
  }
  HookExtra(OnAfterWriteRegistroD110);
  for (const auto& r : d.RegistroD130) {
    TLinhaSped l(*this, "D130");
    l.LFill(r.COD_PART_CONSG)
        .LFill(r.COD_PART_RED)
        .LFill(TextoRedespacho(r.IND_FRT_RED))
        .LFill(r.COD_MUN_ORIG)
        .LFill(r.COD_MUN_DEST)
        .LFill(r.VEIC_ID);
    // The order inside the braces is the order of the fields in the line, so an amount may not be
    // moved for tidiness. UF_ID follows separately because it is text and belongs after the
    // amounts.
    for (double v : {r.VL_LIQ_FRT, r.VL_SEC_CAT, r.VL_DESP, r.VL_PEDG, r.VL_OUT, r.VL_FRT})
      l.LFill(v, 0, 2);
    l.LFill(r.UF_ID);
    Linha(l, RegistroD130Count);
  }
  for (const auto& r : d.RegistroD140) {
    TLinhaSped l(*this, "D140");
    l.LFill(r.COD_PART_CONSG)
        .LFill(r.COD_MUN_ORIG)
        .LFill(r.COD_MUN_DEST)
        .LFill(static_cast<int64_t>(r.IND_VEIC))
        .LFill(r.VEIC_ID)
        .LFill(static_cast<int64_t>(r.IND_NAV))
        .LFill(r.VIAGEM);
    for (double v : {r.VL_FRT_LIQ, r.VL_DESP_PORT, r.VL_DESP_CAR_DESC, r.VL_OUT, r.VL_FRT_BRT,
                     r.VL_FRT_MM})
      l.LFill(v, 0, 2);
    Linha(l, RegistroD140Count);
  }
  for (const auto& r : d.RegistroD150) {
    TLinhaSped l(*this, "D150");
    // Codigo9 passes ordinals below tipOutra through and turns tipOutra itself into 9. If the last
    // ordinal were 4, for example, 0 to 3 would be written unchanged and 4 as 9, so a new member
    // must be placed before the last one.
    l.LFill(r.COD_MUN_ORIG)
        .LFill(r.COD_MUN_DEST)
        .LFill(r.VEIC_ID)
        .LFill(r.VIAGEM)
        .LFill(static_cast<int64_t>(Codigo9(r.IND_TFA, tipOutra)));
    for (double v : {r.VL_PESO_TX, r.VL_TX_TERR, r.VL_TX_RED, r.VL_OUT, r.VL_TX_ADV})
      l.LFill(v, 0, 2);
    Linha(l, RegistroD150Count);
  }
  for (const auto& r : d.RegistroD160) {
    {
      TLinhaSped l(*this, "D160");
      l.LFill(r.DESPACHO)
          .LFill(r.CNPJ_CPF_REM)
          .LFill(r.IE_REM)
          .LFill(r.COD_MUN_ORI)
          .LFill(r.CNPJ_CPF_DEST)
          .LFill(r.IE_DEST)
          .LFill(r.COD_MUN_DEST);
      Linha(l, RegistroD160Count);
    }
    // All D161 lines of a D160 come before its D162 lines. Mixing the two loops would break the
    // ascending order under the parent.
    for (const auto& c : r.RegistroD161) {
      TLinhaSped l(*this, "D161");
      l.LFill(static_cast<int64_t>(Codigo9(c.IND_CARGA, ttOutros)))
          .LFill(c.CNPJ_COL)
          .LFill(c.IE_COL)
          .LFill(c.COD_MUN_COL)
          .LFill(c.CNPJ_ENTG)
          .LFill(c.IE_ENTG)
          .LFill(c.COD_MUN_ENTG);
      Linha(l, RegistroD161Count);
    }
    for (const auto& n : r.RegistroD162) {
      TLinhaSped l(*this, "D162");
      l.LFill(n.COD_MOD)
          .LFill(n.SER)
          .LFill(n.NUM_DOC)
          .LFill(n.DT_DOC, "ddmmyyyy")
          .LFill(n.VL_DOC, 0, 2)
          .LFill(n.VL_MERC, 0, 2)
          .LFill(static_cast<int64_t>(n.QTD_VOL))
          .LFill(n.PESO_BRT, 0, 2)
          .LFill(n.PESO_LIQ, 0, 2);
      Linha(l, RegistroD162Count);
    }
  }
  for (const auto& r : d.RegistroD170) {
    TLinhaSped l(*this, "D170");
    l.LFill(r.COD_PART_CONSG)
        .LFill(r.COD_PART_RED)
        .LFill(r.COD_MUN_ORIG)
        .LFill(r.COD_MUN_DEST)
        .LFill(r.OTM)
        .LFill(static_cast<int64_t>(r.IND_NAT_FRT));
    for (double v : {r.VL_LIQ_FRT, r.VL_GRIS, r.VL_PDG, r.VL_OUT, r.VL_FRT}) l.LFill(v, 0, 2);
    l.LFill(r.VEIC_ID).LFill(r.UF_ID);
    Linha(l, RegistroD170Count);
  }
  for (const auto& r : d.RegistroD180) {
    TLinhaSped l(*this, "D180");
    l.LFill(r.NUM_SEQ)
        .LFill(static_cast<int64_t>(r.IND_EMIT))
        .LFill(r.CNPJ_EMIT)
        .LFill(r.UF_EMIT)
        .LFill(r.IE_EMIT)
        .LFill(r.COD_MUN_ORIG)
        .LFill(r.CNPJ_CPF_TOM)
        .LFill(r.UF_TOM)
        .LFill(r.IE_TOM)
        .LFill(r.COD_MUN_DEST)
        .LFill(r.COD_MOD)
        .LFill(r.SER)
        .LFill(r.SUB)
        .LFill(r.NUM_DOC)
        .LFill(r.DT_DOC, "ddmmyyyy")
        .LFill(r.VL_DOC, 0, 2);
    Linha(l, RegistroD180Count);
  }
  for (const auto& r : d.RegistroD190) {
    TLinhaSped l(*this, "D190");
    // CFOP() is an accessor here because this record takes its code through SetCFOP, which has
    // already removed the separators. D300, D390 and D410 read a plain field instead.
    l.LFill(r.CST_ICMS).LFill(r.CFOP());
    for (double v : {r.ALIQ_ICMS, r.VL_OPR, r.VL_BC_ICMS, r.VL_ICMS, r.VL_RED_BC}) l.LFill(v, 0, 2);
    l.LFill(r.COD_OBS);
    Linha(l, RegistroD190Count);
  }
  for (const auto& r : d.RegistroD195) {
    {
      TLinhaSped l(*this, "D195");
      l.LFill(r.COD_OBS).LFill(r.TXT_COMPL);
      Linha(l, RegistroD195Count);
    }
    for (const auto& a : r.RegistroD197) {
      // The adjustment line is built by a shared routine, which needs the record code and the
      // counter because neither is fixed inside it.
      AjusteDocumento("D197", a, RegistroD197Count);
    }
  }
}

void TBloco_D::WriteRegistroD300() {
  for (const auto& r : rD001_->RegistroD300) {
    {
      TLinhaSped l(*this, "D300");
      l.LFill(r.COD_MOD)
          .LFill(r.SER)
          .LFill(r.SUB)
          .LFill(r.NUM_DOC_INI)
          .LFill(r.NUM_DOC_FIN)
          .LFill(r.CST_ICMS)
          .LFill(r.CFOP)
          .LFill(r.ALIQ_ICMS, 0, 2)
          .LFill(r.DT_DOC, "ddmmyyyy");
      for (double v : {r.VL_OPR, r.VL_DESC, r.VL_SERV, r.VL_SEG, r.VL_OUT_DESP, r.VL_BC_ICMS,
                       r.VL_ICMS, r.VL_RED_BC})
        l.LFill(v, 0, 2);
      l.LFill(r.COD_OBS).LFill(r.COD_CTA);
      Linha(l, RegistroD300Count);
    }
    // Cancelled numbers are listed as one D301 line each, under the D300 whose number range they
    // belong to, and come before the totals by municipality.
    for (const auto& c : r.RegistroD301) {
      TLinhaSped l(*this, "D301");
      l.LFill(c.NUM_DOC_CANC);
      Linha(l, RegistroD301Count);
    }
    for (const auto& m : r.RegistroD310) {
      TLinhaSped l(*this, "D310");
      l.LFill(m.COD_MUN_ORIG).LFill(m.VL_SERV, 0, 2).LFill(m.VL_BC_ICMS, 0, 2).LFill(m.VL_ICMS, 0, 2);
      Linha(l, RegistroD310Count);
    }
  }
}

// Nests four levels deep. Under each D355 come its D360 lines, then each D365 with its own D370
// lines, and last the D390 lines, so the output for one D355 is complete before the next begins.
void TBloco_D::WriteRegistroD350() {
  for (const auto& r : rD001_->RegistroD350) {
    {
      TLinhaSped l(*this, "D350");
      l.LFill(r.COD_MOD).LFill(r.ECF_MOD).LFill(r.ECF_FAB).LFill(r.ECF_CX);
      Linha(l, RegistroD350Count);
    }
    for (const auto& z : r.RegistroD355) {
      {
        TLinhaSped l(*this, "D355");
        l.LFill(z.DT_DOC, "ddmmyyyy")
            .LFill(static_cast<int64_t>(z.CRO), 3)
            .LFill(static_cast<int64_t>(z.CRZ), 6)
            .LFill(static_cast<int64_t>(z.NUM_COO_FIN), 6)
            .LFill(z.GT_FIN, 0, 2)
            .LFill(z.VL_BRT, 0, 2);
        Linha(l, RegistroD355Count);
      }
      for (const auto& p : z.RegistroD360) {
        TLinhaSped l(*this, "D360");
        l.LFill(p.VL_PIS, 0, 2).LFill(p.VL_COFINS, 0, 2);
        Linha(l, RegistroD360Count);
      }
      for (const auto& t : z.RegistroD365) {
        {
          TLinhaSped l(*this, "D365");
          l.LFill(t.COD_TOT_PAR).LFill(t.VLR_ACUM_TOT, 0, 2).LFill(t.NR_TOT).LFill(t.DESCR_NR_TOT);
          Linha(l, RegistroD365Count);
        }
        // Has to stay inside the D365 loop: a D370 line carries no reference to its totaliser, and
        // its position after the D365 is what ties the two together.
        for (const auto& m : t.RegistroD370) {
          TLinhaSped l(*this, "D370");
          l.LFill(m.COD_MUN_ORIG)
              .LFill(m.VL_SERV, 0, 2)
              .LFill(static_cast<int64_t>(m.QTD_BILH))
              .LFill(m.VL_BC_ICMS, 0, 2)
              .LFill(m.VL_ICMS, 0, 2);
          Linha(l, RegistroD370Count);
        }
      }
      for (const auto& a : z.RegistroD390) {
        TLinhaSped l(*this, "D390");
        l.LFill(a.CST_ICMS).LFill(a.CFOP);
        for (double v : {a.ALIQ_ICMS, a.VL_OPR, a.VL_BC_ISSQN, a.ALIQ_ISSQN, a.VL_ISSQN,
                         a.VL_BC_ICMS, a.VL_ICMS})
          l.LFill(v, 0, 2);
        l.LFill(a.COD_OBS);
        Linha(l, RegistroD390Count);
      }
    }
  }
}

void TBloco_D::WriteRegistroD400() {
  for (const auto& r : rD001_->RegistroD400) {
    {
      TLinhaSped l(*this, "D400");
      l.LFill(r.COD_PART)
          .LFill(r.COD_MOD)
          .LFill(SpedTextoSituacao(r.COD_SIT))
          .LFill(r.SER)
          .LFill(r.SUB)
          .LFill(r.NUM_DOC)
          .LFill(r.DT_DOC, "ddmmyyyy");
      for (double v : {r.VL_DOC, r.VL_DESC, r.VL_SERV, r.VL_BC_ICMS, r.VL_ICMS, r.VL_PIS,
                       r.VL_COFINS})
        l.LFill(v, 0, 2);
      l.LFill(r.COD_CTA);
      Linha(l, RegistroD400Count);
    }
    // Each D410 is followed at once by its D411 cancellations. The D420 lines belong to the D400
    // and wait until all of its D410 groups are out.
    for (const auto& s : r.RegistroD410) {
      {
        TLinhaSped l(*this, "D410");
        l.LFill(s.COD_MOD)
            .LFill(s.SER)
            .LFill(s.SUB)
            .LFill(s.NUM_DOC_INI)
            .LFill(s.NUM_DOC_FIN)
            .LFill(s.DT_DOC, "ddmmyyyy")
            .LFill(s.CST_ICMS)
            .LFill(s.CFOP);
        for (double v : {s.ALIQ_ICMS, s.VL_OPR, s.VL_DESC, s.VL_SERV, s.VL_BC_ICMS, s.VL_ICMS})
          l.LFill(v, 0, 2);
        Linha(l, RegistroD410Count);
      }
      for (const auto& c : s.RegistroD411) {
        TLinhaSped l(*this, "D411");
        l.LFill(c.NUM_DOC_CANC);
        Linha(l, RegistroD411Count);
      }
    }
    for (const auto& m : r.RegistroD420) {
      TLinhaSped l(*this, "D420");
      l.LFill(m.COD_MUN_ORIG).LFill(m.VL_SERV, 0, 2).LFill(m.VL_BC_ICMS, 0, 2).LFill(m.VL_ICMS, 0, 2);
      Linha(l, RegistroD420Count);
    }
  }
}

void TBloco_D::WriteRegistroD500() {
  for (const auto& r : rD001_->RegistroD500) {
    bool semValores = SemValores(r.COD_SIT);
    {
      TLinhaSped l(*this, "D500");
      // Unlike in D100, the flag for documents without amounts also goes to descriptive fields:
      // participant, subseries, additional information, account and subscriber type. Number, dates
      // and situation are written without it, so the document can still be identified.
      l.LFill(static_cast<int64_t>(r.IND_OPER))
          .LFill(static_cast<int64_t>(r.IND_EMIT))
          .LFill(r.COD_PART, 0, semValores)
          .LFill(r.COD_MOD)
          .LFill(SpedTextoSituacao(r.COD_SIT))
          .LFill(r.SER)
          .LFill(r.SUB, 0, semValores)
          .LFill(r.NUM_DOC)
          .LFill(r.DT_DOC, "ddmmyyyy")
          .LFill(r.DT_A_P, "ddmmyyyy");
      for (double v : {r.VL_DOC, r.VL_DESC, r.VL_SERV, r.VL_SERV_NT, r.VL_TERC, r.VL_DA,
                       r.VL_BC_ICMS, r.VL_ICMS})
        l.LFill(v, 0, 2, semValores);
      // VL_PIS and VL_COFINS get a fixed true where the other amounts get semValores, so on every
      // D500 they are treated like the amounts of a cancelled document, whatever the situation.
      l.LFill(r.COD_INF, 0, semValores)
          .LFill(r.VL_PIS, 0, 2, true)
          .LFill(r.VL_COFINS, 0, 2, true)
          .LFill(r.COD_CTA, 0, semValores)
          .LFill(static_cast<int64_t>(r.TP_ASSINANTE), 0, semValores);
      Linha(l, RegistroD500Count);
    }
    // Runs for each D500, even one without items, so a handler may not assume that a D510 line
    // follows.
    HookExtra(OnBeforeWriteRegistroD510);
    for (const auto& i : r.RegistroD510) {
      TLinhaSped l(*this, "D510");
      l.LFill(i.NUM_ITEM)
          .LFill(i.COD_ITEM)
          .LFill(i.COD_CLASS)
          .DFill(i.QTD, 3)  // a quantity keeps its three decimals
          .LFill(i.UNID)
          .LFill(i.VL_ITEM, 0, 2)
          .LFill(i.VL_DESC, 0, 2)
          .LFill(i.CST_ICMS, 3)
          .LFill(i.CFOP, 4);
      for (double v : {i.VL_BC_ICMS, i.ALIQ_ICMS, i.VL_ICMS, i.VL_BC_ICMS_UF, i.VL_ICMS_UF})
        l.LFill(v, 0, 2);
      l.LFill(static_cast<int64_t>(Codigo9(i.IND_REC, recTerceiroOutras)))
          .LFill(i.COD_PART)
          .LFill(i.VL_PIS, 0, 2)
          .LFill(i.VL_COFINS, 0, 2)
          .LFill(i.COD_CTA);
      Linha(l, RegistroD510Count, &OnWriteRegistroD510);
    }
    HookExtra(OnAfterWriteRegistroD510);
    for (const auto& s : r.RegistroD530) {
      TLinhaSped l(*this, "D530");
      l.LFill(static_cast<int64_t>(Codigo9(s.IND_SERV, spOutros)))
          .LFill(s.DT_INI_SERV, "ddmmyyyy")
          .LFill(s.DT_FIN_SERV, "ddmmyyyy")
          .LFill(s.PER_FISCAL)
          .LFill(s.COD_AREA)
          .LFill(s.TERMINAL);
      Linha(l, RegistroD530Count);
    }
    for (const auto& a : r.RegistroD590) WriteRegistroD590(a, "D590", RegistroD590Count);
  }
}

// D590, D690 and D696: a document's totals by tax situation, operation code and rate.
void TBloco_D::WriteRegistroD590(const TRegistroD590& r, std::string_view codigo, int& contador) {
  // The code and the counter come from the caller, and the counter is a reference, so the three
  // record types share one layout while their lines are counted apart. A change to the fields here
  // alters all three.
  TLinhaSped l(*this, codigo);
  l.LFill(r.CST_ICMS, 3).LFill(r.CFOP, 4).LFill(r.ALIQ_ICMS, 6, 2);
  for (double v : {r.VL_OPR, r.VL_BC_ICMS, r.VL_ICMS, r.VL_BC_ICMS_UF, r.VL_ICMS_UF, r.VL_RED_BC})
    l.LFill(v, 0, 2);
  l.LFill(r.COD_OBS);
  Linha(l, contador);
}

void TBloco_D::WriteRegistroD600() {
  const auto& lista = rD001_->RegistroD600;
  // The empty list leaves before the profile test, so a profile A file without D600 records is
  // generated normally and not rejected.
  if (lista.Vazia()) return;
  // The consolidation of communication services is not kept under profile A, which reports
  // every document one by one.
  auto perfilA = [this] { return Bloco_0 && Bloco_0->Registro0000().IND_PERFIL == pfPerfilA; };
  // Tested before the loop, so no D600 line goes out ahead of the exception, though the lines from
  // D001 to D500 have already been handed over. Without a Bloco_0 the profile is unknown and the
  // records are written.
  if (perfilA())
    throw ESPEDFiscalException(
        "O RegistroD600, não deve ser gerado em movimentações de entrada nem saída, no PerfilA");
  for (const auto& r : lista) {
    {
      TLinhaSped l(*this, "D600");
      l.LFill(r.COD_MOD)
          .LFill(r.COD_MUN)
          .LFill(r.SER)
          .LFill(r.SUB)
          .LFill(r.COD_CONS)
          .LFill(static_cast<int64_t>(r.QTD_CONS))
          .LFill(r.DT_DOC_INI, "ddmmyyyy")
          .LFill(r.DT_DOC_FIN, "ddmmyyyy");
      for (double v : {r.VL_DOC, r.VL_DESC, r.VL_SERV, r.VL_SERV_NT, r.VL_TERC, r.VL_DA,
                       r.VL_BC_ICMS, r.VL_ICMS, r.VL_PIS, r.VL_COFINS})
        l.LFill(v, 0, 2);
      Linha(l, RegistroD600Count);
    }
    for (const auto& i : r.RegistroD610) {
      // Close to D510 but not interchangeable with it: here the class precedes the item code, and
      // the rate precedes the tax base.
      TLinhaSped l(*this, "D610");
      l.LFill(i.COD_CLASS)
          .LFill(i.COD_ITEM)
          .DFill(i.QTD, 3)
          .LFill(i.UNID)
          .LFill(i.VL_ITEM, 0, 2)
          .LFill(i.VL_DESC, 0, 2)
          .LFill(i.CST_ICMS, 3)
          .LFill(i.CFOP, 4);
      for (double v : {i.ALIQ_ICMS, i.VL_BC_ICMS, i.VL_ICMS, i.VL_BC_ICMS_UF, i.VL_ICMS_UF,
                       i.VL_RED_BC, i.VL_PIS, i.VL_COFINS})
        l.LFill(v, 0, 2);
      l.LFill(i.COD_CTA);
      Linha(l, RegistroD610Count);
    }
    for (const auto& a : r.RegistroD690) WriteRegistroD590(a, "D690", RegistroD690Count);
  }
}

void TBloco_D::WriteRegistroD695() {
  for (const auto& r : rD001_->RegistroD695) {
    {
      TLinhaSped l(*this, "D695");
      l.LFill(r.COD_MOD)
          .LFill(r.SER)
          .LFill(static_cast<int64_t>(r.NRO_ORD_INI), 9)
          .LFill(static_cast<int64_t>(r.NRO_ORD_FIN), 9)
          .LFill(r.DT_DOC_INI, "ddmmyyyy")
          .LFill(r.DT_DOC_FIN, "ddmmyyyy")
          .LFill(r.NOM_MEST)
          .LFill(r.CHV_COD_DIG);
      Linha(l, RegistroD695Count);
    }
    for (const auto& a : r.RegistroD696) {
      // The shared writer sees a D696 just as a D590 and knows nothing of its D697 list, so that
      // list is written here, right after the line it belongs to.
      WriteRegistroD590(a, "D696", RegistroD696Count);
      for (const auto& u : a.RegistroD697) {
        TLinhaSped l(*this, "D697");
        l.LFill(u.UF, 2).LFill(u.VL_BC_ICMS, 0, 2).LFill(u.VL_ICMS, 0, 2);
        Linha(l, RegistroD697Count);
      }
    }
  }
}

// Not called by WriteRegistroD001, so the caller must run it after that method, also for a block
// without data.
void TBloco_D::WriteRegistroD990() { Fechamento("D990"); }

}  // namespace sped
