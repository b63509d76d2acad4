/*
 * Keeps the documents of block C as a tree of records and turns them into lines. The creating
 * methods hang a new child under a parent already in the tree, so parents come first.
 * WriteRegistroC001 opens the block and runs the top-level writers in code order; each writes a
 * parent before its children, passes lines to Linha and then empties its list, which lets a caller
 * fill and write in portions. WriteRegistroC990 closes the block. The owner supplies hooks and
 * checks, while the start of the period and the layout version decide which fields a line has.
 */
#include "sped/bloco_c.h"

#include "sped/sped_fiscal.h"

namespace sped {

namespace {

// First day of a month, used as a threshold for DT_INI. The layout therefore follows the start of
// the period and not the date of a document: with DT_INI at 1 December 2011, a document dated
// January 2012 still gets the fields of 2011.
TDateTime Desde(int ano, int mes) { return EncodeDate(ano, mes, 1); }

const char* const kCancelados[] = {"02", "03", "04", "05"};

// Cancelled, cancelled late, denied or voided: a document without amounts.
bool Anulado(TCodSit s) {
  // WriteRegistroC100 and WriteRegistroC800 use the result to pass the amounts as optional; C100
  // also blanks dates, freight and payment because of it.
  return s == sdCancelado || s == sdCanceladoExtemp || s == sdDoctoDenegado ||
         s == sdDoctoNumInutilizada;
}

// The freight code of C100 changed in 2012 and again in 2018.
std::string TextoFrete(TIndFrt f, TDateTime ini) {
  // The three tables are indexed by the ordinal of TIndFrt, so its enumerators and these entries
  // must keep the same order. Ordinal 3, for instance, gives "1" for a period of 2011, "0" for one
  // of 2015 and "3" from 2018 on.
  static const char* const ate2011[] = {"1", "2", "0", "1", "2", "9", ""};
  static const char* const ate2017[] = {"0", "1", "2", "0", "1", "9", ""};
  static const char* const desde2018[] = {"0", "1", "2", "3", "4", "9", ""};
  int o = static_cast<int>(f);
  // The tables have seven entries, 0 to 6. A value outside them, such as one cast from a number,
  // yields an empty text instead of a read past the end.
  if (o < 0 || o > 6) return {};
  if (ini < Desde(2012, 1)) return ate2011[o];
  if (ini < Desde(2018, 1)) return ate2017[o];
  return desde2018[o];
}

// The payment code of C100; false when the value has no code in the period's layout.
bool TextoPagamento(TIndPgto p, TDateTime ini, std::string& codigo) {
  // Two values depend on this date. For a period starting in June 2012 tpOutros has no code and
  // tpSemPagamento gives "9"; from July 2012 tpOutros gives "2" and tpSemPagamento has none.
  // tpNenhum is different from both: its text is empty too, but the result is true, because
  // nothing was meant to be written.
  bool desde2012_07 = ini >= Desde(2012, 7);
  switch (p) {
    case tpVista: codigo = "0"; return true;
    case tpPrazo: codigo = "1"; return true;
    case tpOutros: codigo = desde2012_07 ? "2" : ""; return desde2012_07;
    case tpSemPagamento: codigo = desde2012_07 ? "" : "9"; return !desde2012_07;
    case tpNenhum: codigo.clear(); return true;
  }
  // Reached by a value that matches no enumerator. The text is emptied because the caller's string
  // may hold something from before.
  codigo.clear();
  return false;
}

// The codes do not run on with the ordinals: ordinal 3 gives "03" but ordinal 4 gives "99".
// Anything outside 0 to 4 gives an empty text.
std::string TextoTitulo(TTipoTitulo t) {
  static const char* const k[] = {"00", "01", "02", "03", "99"};
  int o = static_cast<int>(t);
  return (o >= 0 && o < 5) ? k[o] : "";
}

// Turns the last enumerator of a type into code 9 and leaves the earlier ones as they are: with
// ultimo at 4, 3 stays 3 while 4 and above become 9. The callers pass the enumerator for "others"
// as ultimo, so it must remain the last of its type.
int Codigo9(int ordinal, int ultimo) { return ordinal >= ultimo ? 9 : ordinal; }

}  // namespace

// Searches the list from the start and compares the text exactly. WriteRegistroC400 empties the
// list once it is written, so equipment from an earlier portion is no longer found.
bool TRegistroC400List::LocalizaRegistro(std::string_view ECF_FAB) const {
  for (const auto& r : *this)
    if (r.ECF_FAB == ECF_FAB) return true;
  return false;
}

// The owner is a plain pointer that this class does not delete. It may be null: hooks and the
// document check are then skipped.
TBloco_C::TBloco_C(TSPEDFiscal* owner) : FOwner(owner) { Cria(); }

TBloco_C::~TBloco_C() { FOwner = nullptr; }

// Replaces both records and zeroes the counters through their base class. Every pointer obtained
// from a New method before this call refers to an object that no longer exists.
void TBloco_C::Cria() {
  rC001_ = std::make_unique<TRegistroC001>();
  rC990_ = std::make_unique<TRegistroC990>();
  static_cast<TContadoresBloco_C&>(*this) = TContadoresBloco_C{};
}

void TBloco_C::LimpaRegistros() {
  Conteudo.Clear();
  Cria();
}

TEventsBloco_C* TBloco_C::Eventos() const { return FOwner ? &FOwner->EventsBloco_C() : nullptr; }

// Takes a pointer to member, so one method serves all the write events. The address returned lies
// inside the owner's event object, which means a null result stands for a missing owner and not
// for an event nobody has assigned.
const TWriteRegistroEvent* TBloco_C::Gancho(TWriteRegistroEvent TEventsBloco_C::*h) const {
  TEventsBloco_C* e = Eventos();
  return e ? &(e->*h) : nullptr;
}

// Used for the hooks that run before and after a list of children. The callers do not test the
// list, so these hooks run once per parent even when the list is empty.
void TBloco_C::AntesOuDepois(TWriteRegistroEvent TEventsBloco_C::*h) {
  if (const TWriteRegistroEvent* g = Gancho(h)) HookExtra(*g);
}

// Reports a list that the taxpayer's profile should not bring. Nothing is returned, so callers
// have no branch that would drop the registers. The message needs one %s, which takes the name of
// the profile; an empty list or another profile gives no report.
void TBloco_C::AvisoPerfil(bool temRegistros, TIndPerfil perfil, const char* mensagem) {
  if (!temRegistros || Perfil() != perfil) return;
  Check(false, mensagem, {perfil == pfPerfilA ? "PerfilA" : "PerfilB"});
}

// ---- creating operations -------------------------------------------------------------------------

TRegistroC110& TBloco_C::C110(std::string_view filho) {
  // The parent is resolved from the outside in: first the C100, then the C110 inside it. filho is
  // the code of the register about to be created and goes to Pai together with the parent's code.
  // C170 and C405 below work in the same way.
  return Pai(C100("C110").RegistroC110, filho, "C110");
}
TRegistroC170& TBloco_C::C170(std::string_view filho) {
  return Pai(C100("C170").RegistroC170, filho, "C170");
}
TRegistroC405& TBloco_C::C405(std::string_view filho) {
  // Two levels are resolved here, the C400 and the C405 inside it, so C420 and C460 and their
  // descendants share one lookup.
  return Pai(Pai(rC001_->RegistroC400, "C405", "C400").RegistroC405, filho, "C405");
}
TRegistroC141* TBloco_C::RegistroC141New() {
  return Pai(C100("C140").RegistroC140, "C141", "C140").RegistroC141.New();
}
TRegistroC191* TBloco_C::RegistroC191New() {
  return Pai(C100("C190").RegistroC190, "C191", "C190").RegistroC191.New();
}
TRegistroC197* TBloco_C::RegistroC197New() {
  return Pai(C100("C195").RegistroC195, "C197", "C195").RegistroC197.New();
}
TRegistroC310* TBloco_C::RegistroC310New() {
  return Pai(rC001_->RegistroC300, "C310", "C300").RegistroC310.New();
}
TRegistroC320* TBloco_C::RegistroC320New() {
  return Pai(rC001_->RegistroC300, "C320", "C300").RegistroC320.New();
}
TRegistroC321* TBloco_C::RegistroC321New() {
  // The grandparent is tested by hand because Ultimo is called on the C300 list before Pai sees
  // the C320 list. Without the test an empty C300 list would reach Ultimo, and the message could
  // not describe the whole chain.
  if (rC001_->RegistroC300.Vazia())
    throw ESPEDFiscalException(
        "O registro C321 deve ser filho de um registro C320 filho de um registro C300, e não "
        "existe nenhum C300 pai!");
  return Pai(rC001_->RegistroC300.Ultimo()->RegistroC320, "C321", "C320").RegistroC321.New();
}
TRegistroC330* TBloco_C::RegistroC330New() {
  // Two levels lie above the C321 that Pai looks up, so both are tested in turn. With a C300 but
  // no C320 this first test passes and the second one throws, naming the level that is absent.
  if (rC001_->RegistroC300.Vazia())
    throw ESPEDFiscalException(
        "O registro C330 deve ser filho de um registro C321 filho de um registro C320 filho de "
        "um registro C300, e não existe nenhum C300 pai!");
  auto& c320s = rC001_->RegistroC300.Ultimo()->RegistroC320;
  if (c320s.Vazia())
    throw ESPEDFiscalException(
        "O registro C330 deve ser filho do registro C321 filho de um registro C320, e não existe "
        "nenhum C320 pai!");
  return Pai(c320s.Ultimo()->RegistroC321, "C330", "C321").RegistroC330.New();
}
TRegistroC370* TBloco_C::RegistroC370New() {
  return Pai(rC001_->RegistroC350, "C370", "C350").RegistroC370.New();
}
TRegistroC380* TBloco_C::RegistroC380New() {
  // Goes down one level per call to Pai, and each call gets the codes of its own level: C370 under
  // C350, then C380 under C370. C430, C480 and C791 are reached in the same manner.
  auto& c350 = Pai(rC001_->RegistroC350, "C370", "C350");
  return Pai(c350.RegistroC370, "C380", "C370").RegistroC380.New();
}
TRegistroC390* TBloco_C::RegistroC390New() {
  return Pai(rC001_->RegistroC350, "C390", "C350").RegistroC390.New();
}
TRegistroC405* TBloco_C::RegistroC405New() {
  return Pai(rC001_->RegistroC400, "C405", "C400").RegistroC405.New();
}
TRegistroC425* TBloco_C::RegistroC425New() {
  return Pai(C405("C420").RegistroC420, "C425", "C420").RegistroC425.New();
}
TRegistroC430* TBloco_C::RegistroC430New() {
  auto& c420 = Pai(C405("C420").RegistroC420, "C425", "C420");
  return Pai(c420.RegistroC425, "C430", "C425").RegistroC430.New();
}
TRegistroC465* TBloco_C::RegistroC465New() {
  return Pai(C405("C460").RegistroC460, "C465", "C460").RegistroC465.New();
}
TRegistroC470* TBloco_C::registroC470New() {
  return Pai(C405("C460").RegistroC460, "C470", "C460").RegistroC470.New();
}
TRegistroC480* TBloco_C::registroC480New() {
  auto& c460 = Pai(C405("C460").RegistroC460, "C470", "C460");
  return Pai(c460.RegistroC470, "C480", "C470").RegistroC480.New();
}
TRegistroC591* TBloco_C::RegistroC591New() {
  return Pai(C500("C590").RegistroC590, "C591", "C590").RegistroC591.New();
}
TRegistroC597* TBloco_C::RegistroC597New() {
  return Pai(C500("C595").RegistroC595, "C597", "C595").RegistroC597.New();
}
TRegistroC790* TBloco_C::RegistroC790New() {
  return Pai(rC001_->RegistroC700, "C790", "C700").RegistroC790.New();
}
TRegistroC791* TBloco_C::registroC791New() {
  auto& c700 = Pai(rC001_->RegistroC700, "C790", "C700");
  return Pai(c700.RegistroC790, "C791", "C790").RegistroC791.New();
}
TRegistroC850* TBloco_C::RegistroC850New() {
  return Pai(rC001_->RegistroC800, "C850", "C800").RegistroC850.New();
}
TRegistroC890* TBloco_C::RegistroC890New() {
  return Pai(rC001_->RegistroC860, "C890", "C860").RegistroC890.New();
}

// ---- the block -----------------------------------------------------------------------------------

bool TBloco_C::TemDados() const {
  // Looks at the top-level lists alone, which is enough because a child cannot be created without
  // its parent. Since the writers empty these lists, the answer concerns what has been filled
  // since the last writing and not the block as a whole.
  const TRegistroC001& r = *rC001_;
  return !(r.RegistroC100.Vazia() && r.RegistroC300.Vazia() && r.RegistroC350.Vazia() &&
           r.RegistroC400.Vazia() && r.RegistroC495.Vazia() && r.RegistroC500.Vazia() &&
           r.RegistroC600.Vazia() && r.RegistroC700.Vazia() && r.RegistroC800.Vazia() &&
           r.RegistroC860.Vazia());
}

void TBloco_C::WriteRegistroC001(bool ultimaPorcao) {
  // The opening line once per generation; every run writes the portion filled since the last.
  // Its indicator follows the block's contents, so while no portion has brought anything and
  // more may come, the line waits (for a portion with documents, or for the closing line).
  if (rC990_->QTD_LIN_C == 0) {
    // Asked before the writers run, because they empty the very lists this looks at.
    const bool dados = TemDados();
    // The wait applies only if the caller has set the indicator to imComDados and this is not the
    // last portion. With imSemDados the opening line is written at once.
    if (!dados && !ultimaPorcao && rC001_->IND_MOV == imComDados) return;
    // The counters restart with the opening line and not with each portion, so they add up over
    // the generation: portions of 3 and 2 documents leave RegistroC100Count at 5 under a single
    // C001.
    static_cast<TContadoresBloco_C&>(*this) = TContadoresBloco_C{};
    Abertura("C001", *rC001_, dados);
  }
  // Later portions skip the opening and arrive here directly. A block opened without data gets no
  // registers below C001, whatever is filled afterwards.
  if (rC001_->IND_MOV != imComDados) return;
  // The calls follow the order of the register codes, and that order is the one the lines take in
  // the file.
  WriteRegistroC100();
  WriteRegistroC300();
  WriteRegistroC350();
  WriteRegistroC400();
  WriteRegistroC495();
  WriteRegistroC500();
  WriteRegistroC600();
  WriteRegistroC700();
  WriteRegistroC800();
  WriteRegistroC860();
}

void TBloco_C::WriteRegistroC990() {
  if (rC990_->QTD_LIN_C == 0) WriteRegistroC001(true);  // an opening line still waiting
  // Has to come after the last portion, since the closing line carries the number of lines of the
  // block.
  Fechamento("C990");
}

// ---- C100 and its children -----------------------------------------------------------------------

void TBloco_C::WriteRegistroC100() {
  auto& lista = rC001_->RegistroC100;
  // Worked out once before the loop. It is null when there is no owner or nobody has assigned the
  // check, and documents then pass without being judged.
  const TCheckRegistroEvent* checa =
      FOwner && FOwner->ChecksBloco_C().OnCheckRegistroC100 ? &FOwner->ChecksBloco_C().OnCheckRegistroC100
                                                            : nullptr;
  // The reference is not const, because the check may change the document and the step for void
  // documents below overwrites some of its fields.
  for (auto& r : lista) {
    if (checa) {
      // Each document is judged on its own: one left out does not take the next with it.
      bool abortar = false;
      (*checa)(r, abortar);
      // Leaves out the document with all its children and counts nothing. The document is not kept
      // for a later portion either, since the whole list is cleared after the loop.
      if (abortar) continue;
    }
    // An electronic invoice of model 55 needs its access key, and a key of blanks counts as none.
    // Voided numbers are exempt, while a cancelled invoice is still expected to have one. The
    // report lists the fields that identify the document, so the user can find it.
    if (r.COD_MOD == "55" && r.COD_SIT != sdDoctoNumInutilizada && Trim(r.CHV_NFE).empty())
      Check(false,
            "(C-C100) Nota: %s\r\n         Série: %s\r\n         Emitida no dia: %s\r\n"
            "         Modelo: %s\r\n         ChaveNF: %s\r\n",
            {r.NUM_DOC, r.SER, FormatDateTime("dd/mm/yyyy", r.DT_DOC), r.COD_MOD, r.CHV_NFE});
    bool anulado = Anulado(r.COD_SIT);
    if (anulado) {
      // Changes the record itself, and does so before the payment and freight texts are worked out
      // from it. The dates become zero, which stands for no date, and the two indicators take
      // their empty value.
      r.DT_DOC = 0;
      r.DT_E_S = 0;
      r.IND_FRT = tfNenhum;
      r.IND_PGTO = tpNenhum;
    }
    std::string pagamento;
    // Comes after the reset above: tpNenhum returns true with an empty text, so a void document
    // never causes this report. A valid document with tpOutros in a period before July 2012 does.
    if (!TextoPagamento(r.IND_PGTO, DT_INI, pagamento))
      Check(false,
            "(C-C100) Nota %s, série %s: o indicador de pagamento não tem código no leiaute do "
            "período e foi gravado vazio!",
            {r.NUM_DOC, r.SER});
    bool nfce = r.COD_MOD == "65";
    {
      TLinhaSped l(*this, "C100");
      // The order of these calls is the order of the columns, and the same holds for the braced
      // lists of amounts. The last argument of the amounts makes them optional when the document
      // is void.
      l.LFill(static_cast<int64_t>(r.IND_OPER))
          .LFill(static_cast<int64_t>(r.IND_EMIT))
          .LFill(r.COD_PART)
          .LFill(r.COD_MOD)
          .LFill(SpedTextoSituacao(r.COD_SIT))
          .LFill(r.SER)
          .LFill(r.NUM_DOC)
          .LFill(r.CHV_NFE)
          .LFill(r.DT_DOC, "ddmmyyyy")
          .LFill(r.DT_E_S, "ddmmyyyy")
          .LFill(r.VL_DOC, 0, 2, anulado)
          .LFill(pagamento)
          .LFill(r.VL_DESC, 0, 2, anulado)
          .LFill(r.VL_ABAT_NT, 0, 2, anulado)
          .LFill(r.VL_MERC, 0, 2, anulado)
          .LFill(TextoFrete(r.IND_FRT, DT_INI));
      for (double v : {r.VL_FRT, r.VL_SEG, r.VL_OUT_DA, r.VL_BC_ICMS, r.VL_ICMS})
        l.LFill(v, 0, 2, anulado);
      // Substitution and IPI follow the void flag, but are always optional on an NFC-e.
      for (double v : {r.VL_BC_ICMS_ST, r.VL_ICMS_ST, r.VL_IPI}) l.LFill(v, 0, 2, anulado || nfce);
      // These four are optional on every document, void or not.
      for (double v : {r.VL_PIS, r.VL_COFINS, r.VL_PIS_ST, r.VL_COFINS_ST}) l.LFill(v, 0, 2, true);
      // When Linha does not take the line, the children are skipped as well; otherwise they would
      // stand below the previous document and be read as belonging to it.
      if (!Linha(l, RegistroC100Count)) continue;
    }
    WriteFilhosC100(r);
  }
  // Written documents go: the block is filled and written in portions.
  lista.Clear();
}

// Writes what hangs below one C100 in ascending order of register codes, finishing the children of
// a register before going on to the next. It is called right after the line of the document,
// because in the file a child belongs to the parent line above it.
void TBloco_C::WriteFilhosC100(const TRegistroC100& d) {
  for (const auto& r : d.RegistroC101) {
    TLinhaSped l(*this, "C101");
    l.LFill(r.VL_FCP_UF_DEST, 0, 2).LFill(r.VL_ICMS_UF_DEST, 0, 2).LFill(r.VL_ICMS_UF_REM, 0, 2);
    Linha(l, RegistroC101Count);
  }
  for (const auto& r : d.RegistroC105) {
    // The state is reported when it is not valid, but the line is still built with the text as
    // filled.
    Check(SpedValidaUF(r.UF), "(C-C105) UF DESTINO: A UF \"%s\" informada é inválida!", {r.UF});
    TLinhaSped l(*this, "C105");
    l.LFill(std::to_string(static_cast<int>(r.OPER))).LFill(r.UF);
    Linha(l, RegistroC105Count);
  }
  WriteRegistroC110(d);
  // C120 describes imports and so belongs to incoming documents. The two %s take both profile
  // names because the rule does not depend on the profile, which is why AvisoPerfil is not used
  // here.
  if (!d.RegistroC120.Vazia() && d.IND_OPER == tpSaidaPrestacao)
    Check(false,
          "O RegistroC120, não deve ser gerado em movimentações de saída, no %s e no %s, conforme "
          "ATO COTEPE 09/08",
          {"PerfilA", "PerfilB"});
  // This hook and its counterpart below run for every document, including those with no C120, so a
  // handler must not take a call as proof that lines follow.
  AntesOuDepois(&TEventsBloco_C::OnBeforeWriteRegistroC120);
  for (const auto& r : d.RegistroC120) {
    TLinhaSped l(*this, "C120");
    l.LFill(static_cast<int64_t>(r.COD_DOC_IMP))
        .LFill(r.NUM_DOC__IMP)
        .LFill(r.PIS_IMP, 0, 2)
        .LFill(r.COFINS_IMP, 0, 2)
        .LFill(r.NUM_ACDRAW);
    // The write event goes along with the line, so it is tied to this one C120, unlike the hooks
    // around the loop.
    Linha(l, RegistroC120Count, Gancho(&TEventsBloco_C::OnWriteRegistroC120));
  }
  AntesOuDepois(&TEventsBloco_C::OnAfterWriteRegistroC120);
  // The direction is the reverse of that for C120: C130, C160 and C165 go with outgoing documents,
  // and an incoming one that has them is reported.
  if (!d.RegistroC130.Vazia() && d.IND_OPER == tpEntradaAquisicao)
    Check(false,
          "O RegistroC130, não deve ser gerado em movimentações de entrada, no %s e no %s, "
          "conforme ATO COTEPE 09/08",
          {"PerfilA", "PerfilB"});
  for (const auto& r : d.RegistroC130) {
    TLinhaSped l(*this, "C130");
    for (double v : {r.VL_SERV_NT, r.VL_BC_ISSQN, r.VL_ISSQN, r.VL_BC_IRRF, r.VL_IRRF,
                     r.VL_BC_PREV, r.VL_PREV})
      l.LFill(v, 2, 0);
    Linha(l, RegistroC130Count);
  }
  for (const auto& r : d.RegistroC140) {
    {
      TLinhaSped l(*this, "C140");
      l.LFill(static_cast<int64_t>(r.IND_EMIT))
          .LFill(TextoTitulo(r.IND_TIT))
          .LFill(r.DESC_TIT)
          .LFill(r.NUM_TIT)
          .LFill(static_cast<int64_t>(r.QTD_PARC), 2)
          .LFill(r.VL_TIT, 0, 2);
      Linha(l, RegistroC140Count);
    }
    // The instalments are written straight after their own C140. A document with two C140 of three
    // instalments each gives C140, three C141, C140, three C141.
    for (const auto& p : r.RegistroC141) {
      TLinhaSped l(*this, "C141");
      l.LFill(p.NUM_PARC).LFill(p.DT_VCTO, "ddmmyyyy").LFill(p.VL_PARC, 0, 2);
      Linha(l, RegistroC141Count);
    }
  }
  if (!d.RegistroC160.Vazia() && d.IND_OPER == tpEntradaAquisicao)
    Check(false,
          "O RegistroC160, não deve ser gerado em movimentações de entrada, no %s e no %s, "
          "conforme ATO COTEPE 09/08",
          {"PerfilA", "PerfilB"});
  for (const auto& r : d.RegistroC160) {
    TLinhaSped l(*this, "C160");
    l.LFill(r.COD_PART)
        .LFill(r.VEIC_ID)
        .LFill(static_cast<int64_t>(r.QTD_VOL))
        .LFill(r.PESO_BRT, 0, 2)
        .LFill(r.PESO_LIQ, 0, 2)
        .LFill(r.UF_ID);
    Linha(l, RegistroC160Count);
  }
  if (!d.RegistroC165.Vazia() && d.IND_OPER == tpEntradaAquisicao)
    Check(false,
          "O RegistroC165, não deve ser gerado em movimentações de entrada, no %s e no %s, "
          "conforme ATO COTEPE 09/08",
          {"PerfilA", "PerfilB"});
  for (const auto& r : d.RegistroC165) {
    TLinhaSped l(*this, "C165");
    l.LFill(r.COD_PART)
        .LFill(r.VEIC_ID)
        .LFill(r.COD_AUT)
        .LFill(r.NR_PASSE)
        .LFill(r.HORA)
        .LFill(r.TEMPER)
        .LFill(static_cast<int64_t>(r.QTD_VOL))
        .LFill(r.PESO_BRT, 0, 2)
        .LFill(r.PESO_LIQ, 0, 2)
        .LFill(r.NOM_MOT)
        .LFill(r.CPF)
        .LFill(r.UF_ID);
    Linha(l, RegistroC165Count);
  }
  // Sits between C165 and C185 to keep the codes ascending, and brings the items with all their
  // own children.
  WriteRegistroC170(d);
  for (const auto& r : d.RegistroC185) {
    TLinhaSped l(*this, "C185");
    l.LFill(r.NUM_ITEM).LFill(r.COD_ITEM).LFill(r.CST_ICMS).LFill(r.CFOP).LFill(
        r.COD_MOT_REST_COMPL);
    // Converted quantities and unit values carry the six decimals of the layout.
    l.DFill(r.QUANT_CONV, 6).LFill(r.UNID);
    for (double v : {r.VL_UNIT_CONV, r.VL_UNIT_ICMS_NA_OPERACAO_CONV, r.VL_UNIT_ICMS_OP_CONV,
                     r.VL_UNIT_ICMS_OP_ESTOQUE_CONV, r.VL_UNIT_ICMS_ST_ESTOQUE_CONV,
                     r.VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV, r.VL_UNIT_ICMS_ST_CONV_REST,
                     r.VL_UNIT_FCP_ST_CONV_REST, r.VL_UNIT_ICMS_ST_CONV_COMPL,
                     r.VL_UNIT_FCP_ST_CONV_COMPL})
      l.DFill(v, 6);
    Linha(l, RegistroC185Count);
  }
  // Governs only C191 in this method. The version is read once, before the loop, as it is the same
  // for all lines of the document.
  const bool fcp = Versao() >= vlVersao112;
  for (const auto& r : d.RegistroC190) {
    {
      TLinhaSped l(*this, "C190");
      l.LFill(r.CST_ICMS, 3).LFill(r.CFOP, 4).LFill(r.ALIQ_ICMS, 6, 2);
      for (double v : {r.VL_OPR, r.VL_BC_ICMS, r.VL_ICMS, r.VL_BC_ICMS_ST, r.VL_ICMS_ST,
                       r.VL_RED_BC, r.VL_IPI})
        l.LFill(v, 0, 2);
      l.LFill(r.COD_OBS);
      Linha(l, RegistroC190Count);
    }
    // C190 goes out in every layout version. In an older one its C191 children are ignored even if
    // the caller has filled them.
    if (!fcp) continue;
    for (const auto& f : r.RegistroC191) {
      TLinhaSped l(*this, "C191");
      l.LFill(f.VL_FCP_OP, 0, 2).LFill(f.VL_FCP_ST, 0, 2).LFill(f.VL_FCP_RET, 0, 2);
      Linha(l, RegistroC191Count);
    }
  }
  for (const auto& r : d.RegistroC195) {
    {
      TLinhaSped l(*this, "C195");
      l.LFill(r.COD_OBS).LFill(r.TXT_COMPL);
      Linha(l, RegistroC195Count);
    }
    // C197 and C597 share one writer for document adjustments; the code and the counter passed
    // along keep them apart.
    for (const auto& a : r.RegistroC197) {
      AjusteDocumento("C197", a, RegistroC197Count);
    }
  }
}

void TBloco_C::WriteRegistroC110(const TRegistroC100& d) {
  // From vlVersao110 on, C113 has one more column at its end for the document key. In older
  // layouts the column is left out altogether and not written empty, because an empty column would
  // still change the number of fields on the line.
  const bool chave = Versao() >= vlVersao110;
  for (const auto& r : d.RegistroC110) {
    {
      TLinhaSped l(*this, "C110");
      l.LFill(r.COD_INF).LFill(r.TXT_COMPL);
      Linha(l, RegistroC110Count);
    }
    // These hooks run once for each C110, so a document with two C110 calls them twice, even if
    // neither has a C111.
    AntesOuDepois(&TEventsBloco_C::OnBeforeWriteRegistroC111);
    for (const auto& p : r.RegistroC111) {
      TLinhaSped l(*this, "C111");
      // The last origin of a process is written as 9 and the others by their ordinal. C115 below
      // treats the kind of transport in the same way.
      l.LFill(p.NUM_PROC).LFill(static_cast<int64_t>(Codigo9(p.IND_PROC, opOutros)));
      Linha(l, RegistroC111Count, Gancho(&TEventsBloco_C::OnWriteRegistroC111));
    }
    AntesOuDepois(&TEventsBloco_C::OnAfterWriteRegistroC111);
    for (const auto& a : r.RegistroC112) {
      TLinhaSped l(*this, "C112");
      l.LFill(static_cast<int64_t>(a.COD_DA))
          .LFill(a.UF)
          .LFill(a.NUM_DA)
          .LFill(a.COD_AUT)
          .LFill(a.VL_DA, 0, 2)
          .LFill(a.DT_VCTO, "ddmmyyyy")
          .LFill(a.DT_PGTO, "ddmmyyyy");
      Linha(l, RegistroC112Count);
    }
    for (const auto& n : r.RegistroC113) {
      TLinhaSped l(*this, "C113");
      l.LFill(static_cast<int64_t>(n.IND_OPER))
          .LFill(static_cast<int64_t>(n.IND_EMIT))
          .LFill(n.COD_PART)
          .LFill(n.COD_MOD)
          .LFill(n.SER)
          .LFill(n.SUB)
          .LFill(n.NUM_DOC)
          .LFill(n.DT_DOC, "ddmmyyyy");
      if (chave) l.LFill(n.CHV_DOCe);
      Linha(l, RegistroC113Count);
    }
    for (const auto& c : r.RegistroC114) {
      TLinhaSped l(*this, "C114");
      l.LFill(c.COD_MOD).LFill(c.ECF_FAB).LFill(c.ECF_CX).LFill(c.NUM_DOC).LFill(c.DT_DOC,
                                                                               "ddmmyyyy");
      Linha(l, RegistroC114Count);
    }
    for (const auto& t : r.RegistroC115) {
      TLinhaSped l(*this, "C115");
      l.LFill(static_cast<int64_t>(Codigo9(t.IND_CARGA, ttOutros)))
          .LFill(t.CNPJ_COL)
          .LFill(t.IE_COL)
          .LFill(t.CPF_COL)
          .LFill(t.COD_MUN_COL)
          .LFill(t.CNPJ_ENTG)
          .LFill(t.IE_ENTG)
          .LFill(t.CPF_ENTG)
          .LFill(t.COD_MUN_ENTG);
      Linha(l, RegistroC115Count);
    }
    for (const auto& s : r.RegistroC116) {
      TLinhaSped l(*this, "C116");
      l.LFill(s.COD_MOD).LFill(s.NR_SAT).LFill(s.CHV_CFE).LFill(s.NUM_CFE).LFill(s.DT_DOC,
                                                                               "ddmmyyyy");
      Linha(l, RegistroC116Count);
    }
  }
}

void TBloco_C::WriteRegistroC170(const TRegistroC100& d) {
  // The percentage rates of PIS and COFINS get four decimals in periods from January 2012 and two
  // before: a rate of 1.65 is written with four places or with two. Mask and number of decimals
  // have to change together, since both are passed for the same field.
  const bool desde2012 = DT_INI >= Desde(2012, 1);
  const char* mascaraP = desde2012 ? "#0.0000" : "#0.00";
  const int decimaisP = desde2012 ? 4 : 2;
  // Adds VL_ABAT_NT as the last column. As with the key of C113, older layouts get no column at
  // all.
  const bool abatimento = Versao() >= vlVersao112;
  // Runs once per document, before the first item, and not once per item.
  AntesOuDepois(&TEventsBloco_C::OnBeforeWriteRegistroC170);
  for (const auto& r : d.RegistroC170) {
    {
      static const char* const apuracao[] = {"0", "1", " "};
      TLinhaSped l(*this, "C170");
      l.LFill(r.NUM_ITEM)
          .LFill(r.COD_ITEM)
          .LFill(r.DESCR_COMPL)
          .LFill(r.QTD, 0, 4, false, '0', "#0.00000")
          .LFill(r.UNID)
          .LFill(r.VL_ITEM, 0, 2)
          .LFill(r.VL_DESC, 0, 2)
          .LFill(static_cast<int64_t>(r.IND_MOV))
          .LFill(r.CST_ICMS, 3)
          .LFill(r.CFOP, 4)
          .LFill(r.COD_NAT);
      for (double v : {r.VL_BC_ICMS, r.ALIQ_ICMS, r.VL_ICMS, r.VL_BC_ICMS_ST, r.ALIQ_ST,
                       r.VL_ICMS_ST})
        l.LFill(v, 0, 2);
      // The remainder keeps the index within the three texts. Ordinals 0 and 1 give their own
      // digit and ordinal 2 a single blank, which is not the same as an empty text.
      l.LFill(apuracao[static_cast<int>(r.IND_APUR) % 3])
          .LFill(r.CST_IPI, 2, true)
          .LFill(r.COD_ENQ)
          .LFill(r.VL_BC_IPI, 0, 2)
          .LFill(r.ALIQ_IPI, 0, 2)
          .LFill(r.VL_IPI, 0, 2)
          .LFill(r.CST_PIS, 2, true)
          .LFill(r.VL_BC_PIS, 0, 2, true)
          .LFill(r.ALIQ_PIS_PERC, 0, decimaisP, true, '0', mascaraP)
          .LFill(r.QUANT_BC_PIS, 0, 3, true, '0', "#0.000")
          .LFill(r.ALIQ_PIS_R, 0, 4, true, '0', "#0.0000")
          .LFill(r.VL_PIS, 0, 2, true)
          .LFill(r.CST_COFINS, 2, true)
          .LFill(r.VL_BC_COFINS, 0, 2, true)
          .LFill(r.ALIQ_COFINS_PERC, 0, decimaisP, true, '0', mascaraP)
          .LFill(r.QUANT_BC_COFINS, 0, 3, true, '0', "#0.000")
          .LFill(r.ALIQ_COFINS_R, 0, 4, true, '0', "#0.0000")
          .LFill(r.VL_COFINS, 0, 2, true)
          .LFill(r.COD_CTA);
      if (abatimento) l.LFill(r.VL_ABAT_NT, 0, 2, true);
      Linha(l, RegistroC170Count, Gancho(&TEventsBloco_C::OnWriteRegistroC170));
    }
    // The children go below their item before the next C170 starts, since their lines carry no
    // number that would tie them to it.
    WriteFilhosC170(r);
  }
  AntesOuDepois(&TEventsBloco_C::OnAfterWriteRegistroC170);
}

// Writes what hangs below one item, again in ascending order of codes. Three conditions shape the
// result: the start of the period widens C176, the layout version adds a field to C176 and changes
// C177, and the state decides whether C177 is written.
void TBloco_C::WriteFilhosC170(const TRegistroC170& i) {
  for (const auto& r : i.RegistroC171) {
    TLinhaSped l(*this, "C171");
    l.LFill(r.NUM_TANQUE, 3).DFill(r.QTDE, 3);
    Linha(l, RegistroC171Count);
  }
  for (const auto& r : i.RegistroC172) {
    TLinhaSped l(*this, "C172");
    l.LFill(r.VL_BC_ISSQN, 0, 2).LFill(r.ALIQ_ISSQN, 0, 2).LFill(r.VL_ISSQN, 0, 2);
    Linha(l, RegistroC172Count);
  }
  for (const auto& r : i.RegistroC173) {
    TLinhaSped l(*this, "C173");
    l.LFill(r.LOTE_MED)
        .DFill(r.QTD_ITEM, 3)
        .LFill(r.DT_FAB, "ddmmyyyy")
        .LFill(r.DT_VAL, "ddmmyyyy")
        .LFill(static_cast<int64_t>(r.IND_MED))
        .LFill(static_cast<int64_t>(r.TP_PROD))
        .LFill(r.VL_TAB_MAX, 0, 2);
    Linha(l, RegistroC173Count);
  }
  for (const auto& r : i.RegistroC174) {
    TLinhaSped l(*this, "C174");
    l.LFill(static_cast<int64_t>(r.IND_ARM)).LFill(r.NUM_ARM).LFill(r.DESCR_COMPL);
    Linha(l, RegistroC174Count);
  }
  for (const auto& r : i.RegistroC175) {
    TLinhaSped l(*this, "C175");
    // The last kind of vehicle operation becomes 9; the earlier ones keep their ordinal.
    l.LFill(static_cast<int64_t>(Codigo9(r.IND_VEIC_OPER, tovVendaOutros)))
        .LFill(r.CNPJ)
        .LFill(r.UF)
        .LFill(r.CHASSI_VEIC);
    Linha(l, RegistroC175Count);
  }
  // Periods from January 2017 add the columns on the withholding and the reimbursement to C176.
  // Before that the line ends with VL_UNIT_BC_ST.
  const bool desde2017 = DT_INI >= Desde(2017, 1);
  const bool fcp = Versao() >= vlVersao112;
  for (const auto& r : i.RegistroC176) {
    TLinhaSped l(*this, "C176");
    l.LFill(r.COD_MOD_ULT_E)
        .LFill(r.NUM_DOC_ULT_E)
        .LFill(r.SER_ULT_E)
        .LFill(r.DT_ULT_E, "ddmmyyyy")
        .LFill(r.COD_PART_ULT_E)
        .DFill(r.QUANT_ULT_E, 3)
        .DFill(r.VL_UNIT_ULT_E, 3)
        .DFill(r.VL_UNIT_BC_ST, 3);
    if (desde2017) {
      l.LFill(r.CHAVE_NFE_ULT_E)
          .LFill(r.NUM_ITEM_ULT_E)
          .DFill(r.VL_UNIT_BC_ICMS_ULT_E, 2)
          .DFill(r.ALIQ_ICMS_ULT_E, 2)
          .DFill(r.VL_UNIT_LIMITE_BC_ICMS_ULT_E, 2)
          .DFill(r.VL_UNIT_ICMS_ULT_E, 3)
          .DFill(r.ALIQ_ST_ULT_E, 2)
          .DFill(r.VL_UNIT_RES, 3)
          .LFill(r.COD_RESP_RET)
          .LFill(SpedTextoMotivoRessarcimento(r.COD_MOT_RES))
          .LFill(r.CHAVE_NFE_RET)
          .LFill(r.COD_PART_NFE_RET)
          .LFill(r.SER_NFE_RET)
          .LFill(r.NUM_NFE_RET)
          .LFill(r.ITEM_NFE_RET)
          .LFill(r.COD_DA)
          .LFill(r.NUM_DA);
      // Nested in the test for 2017 because this column follows the ones added there: on its own
      // it would land directly behind VL_UNIT_BC_ST and be read as another field.
      if (fcp) l.DFill(r.VL_UNIT_RES_FCP_ST, 3);
    }
    Linha(l, RegistroC176Count);
  }
  // The IPI stamp and, from layout 013, the item's additional information: Pernambuco only.
  if (UF() == "PE") {
    // The register code is C177 in both layouts, but the fields differ: one information code in
    // the newer layout, stamp code and quantity in the older. The third constructor argument tells
    // the two forms apart. For other states the records are passed over and nothing is counted.
    for (const auto& r : i.RegistroC177) {
      TLinhaSped l(*this, "C177", fcp ? "C177" : "C177/selo");
      if (fcp) l.LFill(r.COD_INF_ITEM);
      else l.LFill(r.COD_SELO_IPI).DFill(r.QT_SELO_IPI, 0);
      Linha(l, RegistroC177Count);
    }
  }
  for (const auto& r : i.RegistroC178) {
    TLinhaSped l(*this, "C178");
    l.LFill(r.CL_ENQ).LFill(r.VL_UNID, 0, 2).DFill(r.QUANT_PAD, 3);
    Linha(l, RegistroC178Count);
  }
  for (const auto& r : i.RegistroC179) {
    TLinhaSped l(*this, "C179");
    for (double v : {r.BC_ST_ORIG_DEST, r.ICMS_ST_REP, r.ICMS_ST_COMPL, r.BC_RET, r.ICMS_RET})
      l.LFill(v, 0, 2);
    Linha(l, RegistroC179Count);
  }
  // Tests the list and the profile directly, to the same effect as AvisoPerfil: the report is made
  // for profile A and the records are written in the loop below.
  if (!i.RegistroC180.Vazia() && Perfil() == pfPerfilA)
    Check(false, "O RegistroC180, não deve ser gerado em movimentações de saída, no %s, conforme "
                 "ATO COTEPE 09/08",
          {"PerfilA"});
  for (const auto& r : i.RegistroC180) {
    TLinhaSped l(*this, "C180");
    // Six decimals are used for the converted quantity and for the unit values, so that small
    // amounts per unit are not lost: 0.000125 would come out as zero with two decimals.
    l.LFill(r.COD_RESP_RET).DFill(r.QUANT_CONV, 6).LFill(r.UNID);
    for (double v : {r.VL_UNIT_CONV, r.VL_UNIT_ICMS_OP_CONV, r.VL_UNIT_BC_ICMS_ST_CONV,
                     r.VL_UNIT_ICMS_ST_CONV, r.VL_UNIT_FCP_ST_CONV})
      l.DFill(v, 6);
    l.LFill(r.COD_DA).LFill(r.NUM_DA);
    Linha(l, RegistroC180Count);
  }
}

// ---- C300 to C495 --------------------------------------------------------------------------------

void TBloco_C::WriteRestituicao(const TRestituicaoST& r, std::string_view codigo, int& contador,
                                const TRegistroC380* situacao) {
  // One writer for C330, C380, C430 and C480, which share the reason, the quantity and the unit
  // values. The caller supplies code and counter, so each register is still counted on its own.
  TLinhaSped l(*this, codigo);
  l.LFill(r.COD_MOT_REST_COMPL).DFill(r.QUANT_CONV, 6).LFill(r.UNID);
  // The order in this list is the order of the columns; moving a name would put a value under
  // another heading without any error.
  for (double v : {r.VL_UNIT_CONV, r.VL_UNIT_ICMS_NA_OPERACAO_CONV, r.VL_UNIT_ICMS_OP_CONV,
                   r.VL_UNIT_ICMS_OP_ESTOQUE_CONV, r.VL_UNIT_ICMS_ST_ESTOQUE_CONV,
                   r.VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV, r.VL_UNIT_ICMS_ST_CONV_REST,
                   r.VL_UNIT_FCP_ST_CONV_REST, r.VL_UNIT_ICMS_ST_CONV_COMPL,
                   r.VL_UNIT_FCP_ST_CONV_COMPL})
    l.DFill(v, 6);
  // The tax situation and the operation code close the line of C380, C430 and C480. C330 passes
  // null and ends with the unit values, as its C320 ancestor already states both codes.
  if (situacao) l.LFill(situacao->CST_ICMS).LFill(situacao->CFOP);
  Linha(l, contador);
}

void TBloco_C::WriteRegistroC300() {
  auto& lista = rC001_->RegistroC300;
  // Reports once for the whole list. The checks further down lie inside the loops, so they can
  // report once for each parent that has such children.
  AvisoPerfil(!lista.Vazia(), pfPerfilA,
              "O RegistroC300, não deve ser gerado em movimentações de saída, no %s, conforme ATO "
              "COTEPE 09/08");
  for (const auto& r : lista) {
    {
      TLinhaSped l(*this, "C300");
      l.LFill(r.COD_MOD, 2)
          .LFill(r.SER)
          .LFill(r.SUB)
          .LFill(r.NUM_DOC_INI)
          .LFill(r.NUM_DOC_FIN)
          .LFill(r.DT_DOC, "ddmmyyyy")
          .LFill(r.VL_DOC, 0, 2)
          .LFill(r.VL_PIS, 0, 2)
          .LFill(r.VL_COFINS, 0, 2)
          .LFill(r.COD_CTA);
      Linha(l, RegistroC300Count);
    }
    AvisoPerfil(!r.RegistroC310.Vazia(), pfPerfilA,
                "O RegistroC310, não deve ser gerado em movimentações de saída, no %s, conforme "
                "ATO COTEPE 09/08");
    for (const auto& c : r.RegistroC310) {
      TLinhaSped l(*this, "C310");
      l.LFill(c.NUM_DOC_CANC);
      Linha(l, RegistroC310Count);
    }
    AvisoPerfil(!r.RegistroC320.Vazia(), pfPerfilA,
                "O RegistroC320, não deve ser gerado em movimentações de saída, no %s, conforme "
                "ATO COTEPE 09/08");
    // Three levels are nested here: the totals by tax situation (C320), their items (C321) and the
    // restitution of an item (C330). Each scope ends the parent's line before the loop over its
    // children begins.
    for (const auto& a : r.RegistroC320) {
      {
        TLinhaSped l(*this, "C320");
        l.LFill(a.CST_ICMS, 3).LFill(a.CFOP, 4).LFill(a.ALIQ_ICMS, 6, 2);
        for (double v : {a.VL_OPR, a.VL_BC_ICMS, a.VL_ICMS, a.VL_RED_BC}) l.LFill(v, 0, 2);
        l.LFill(a.COD_OBS);
        Linha(l, RegistroC320Count);
      }
      AvisoPerfil(!a.RegistroC321.Vazia(), pfPerfilA,
                  "O RegistroC321, não deve ser gerado em movimentações de saída, no %s, conforme "
                  "ATO COTEPE 09/08");
      for (const auto& i : a.RegistroC321) {
        {
          TLinhaSped l(*this, "C321");
          l.LFill(i.COD_ITEM).DFill(i.QTD, 3).LFill(i.UNID);
          for (double v : {i.VL_ITEM, i.VL_DESC, i.VL_BC_ICMS, i.VL_ICMS, i.VL_PIS, i.VL_COFINS})
            l.LFill(v, 0, 2);
          Linha(l, RegistroC321Count);
        }
        for (const auto& s : i.RegistroC330) WriteRestituicao(s, "C330", RegistroC330Count, nullptr);
      }
    }
  }
  // Drops the complete tree, so pointers obtained from the New methods for any level of it are
  // dead from here on.
  lista.Clear();
}

void TBloco_C::WriteRegistroC350() {
  auto& lista = rC001_->RegistroC350;
  // The profile is the opposite of that for C300: there consolidated documents are reported for
  // profile A, here individual ones for profile B.
  AvisoPerfil(!lista.Vazia(), pfPerfilB,
              "O RegistroC350, não deve ser gerado em movimentações de saída, no %s, conforme ATO "
              "COTEPE 09/08");
  for (const auto& r : lista) {
    {
      TLinhaSped l(*this, "C350");
      l.LFill(r.SER).LFill(r.SUB_SER).LFill(r.NUM_DOC).LFill(r.DT_DOC, "ddmmyyyy").LFill(r.CNPJ_CPF);
      for (double v : {r.VL_MERC, r.VL_DOC, r.VL_DESC, r.VL_PIS, r.VL_COFINS}) l.LFill(v, 0, 2);
      l.LFill(r.COD_CTA);
      Linha(l, RegistroC350Count);
    }
    AvisoPerfil(!r.RegistroC370.Vazia(), pfPerfilB,
                "O RegistroC370, não deve ser gerado em movimentações de saída, no %s, conforme "
                "ATO COTEPE 09/08");
    for (const auto& i : r.RegistroC370) {
      {
        TLinhaSped l(*this, "C370");
        l.LFill(i.NUM_ITEM, 3)
            .LFill(i.COD_ITEM)
            .DFill(i.QTD, 3)
            .LFill(i.UNID)
            .LFill(i.VL_ITEM, 0, 3)
            .LFill(i.VL_DESC, 0, 3);
        Linha(l, RegistroC370Count);
      }
      // The record is passed twice, once for the shared values and once as the source of the two
      // closing codes.
      for (const auto& s : i.RegistroC380) WriteRestituicao(s, "C380", RegistroC380Count, &s);
    }
    AvisoPerfil(!r.RegistroC390.Vazia(), pfPerfilB,
                "O RegistroC390, não deve ser gerado em movimentações de saída, no %s, conforme "
                "ATO COTEPE 09/08");
    for (const auto& a : r.RegistroC390) {
      TLinhaSped l(*this, "C390");
      l.LFill(a.CST_ICMS, 3).LFill(a.CFOP, 4).LFill(a.ALIQ_ICMS, 0, 2);
      for (double v : {a.VL_OPR, a.VL_BC_ICMS, a.VL_ICMS, a.VL_RED_BC}) l.LFill(v, 0, 2);
      l.LFill(a.COD_OBS);
      Linha(l, RegistroC390Count);
    }
  }
  lista.Clear();
}

void TBloco_C::WriteRegistroC400() {
  auto& lista = rC001_->RegistroC400;
  // One C400 per piece of equipment, followed by its daily reductions. No profile is tested at
  // this level; the tests come with C425 and C460.
  for (const auto& r : lista) {
    {
      TLinhaSped l(*this, "C400");
      l.LFill(r.COD_MOD).LFill(r.ECF_MOD).LFill(r.ECF_FAB).LFill(r.ECF_CX);
      Linha(l, RegistroC400Count);
    }
    WriteRegistroC405(r);
  }
  lista.Clear();
}

void TBloco_C::WriteRegistroC405(const TRegistroC400& ecf) {
  // The coupon counter took nine digits in October 2013.
  const int digitosCoo = DT_INI >= Desde(2013, 10) ? 9 : 6;
  // Below each C405 the lines run C410, C420 with its items, C460 with its items and finally C490.
  // WriteRegistroC460 is a method of its own but has to be called at that point to keep the order.
  for (const auto& z : ecf.RegistroC405) {
    {
      TLinhaSped l(*this, "C405");
      l.LFill(z.DT_DOC, "ddmmyyyy")
          .LFill(static_cast<int64_t>(z.CRO), 3)
          .LFill(static_cast<int64_t>(z.CRZ), 6)
          .LFill(static_cast<int64_t>(z.NUM_COO_FIN), digitosCoo)
          .LFill(z.GT_FIN, 0, 2)
          .LFill(z.VL_BRT, 0, 2);
      Linha(l, RegistroC405Count);
    }
    for (const auto& p : z.RegistroC410) {
      TLinhaSped l(*this, "C410");
      l.LFill(p.VL_PIS, 0, 2).LFill(p.VL_COFINS, 0, 2);
      Linha(l, RegistroC410Count);
    }
    for (const auto& t : z.RegistroC420) {
      {
        TLinhaSped l(*this, "C420");
        l.LFill(t.COD_TOT_PAR)
            .LFill(t.VLR_ACUM_TOT, 0, 2)
            .LFill(static_cast<int64_t>(t.NR_TOT), 2, true)
            .LFill(t.DESCR_NR_TOT);
        Linha(l, RegistroC420Count);
      }
      // Same helper as elsewhere, but the text only says that the register is not required in
      // profile A.
      AvisoPerfil(!t.RegistroC425.Vazia(), pfPerfilA, "O RegistroC425, não é obrigatório no %s.");
      for (const auto& i : t.RegistroC425) {
        // The item has to be in the 0200 list of block 0 while block C is being written, so that
        // list must be filled earlier and still be there. Without a Bloco_0 every item counts as
        // unknown and is reported. Each C425 is looked up by itself, so an item used three times
        // gives three reports.
        if (!Bloco_0 || !Bloco_0->Registro0001().Registro0200.LocalizaRegistro(i.COD_ITEM))
          Check(false, "(C-C425) ITENS: O código do item \"%s\" não existe no registro 0200!",
                {i.COD_ITEM});
        {
          TLinhaSped l(*this, "C425");
          l.LFill(i.COD_ITEM)
              .DFill(i.QTD, 3)
              .LFill(i.UNID)
              .LFill(i.VL_ITEM, 0, 2)
              .LFill(i.VL_PIS, 0, 2)
              .LFill(i.VL_COFINS, 0, 2);
          Linha(l, RegistroC425Count);
        }
        for (const auto& s : i.RegistroC430) WriteRestituicao(s, "C430", RegistroC430Count, &s);
      }
    }
    WriteRegistroC460(z);
    for (const auto& a : z.RegistroC490) {
      TLinhaSped l(*this, "C490");
      l.LFill(a.CST_ICMS, 3)
          .LFill(a.CFOP, 4)
          .LFill(a.ALIQ_ICMS, 6, 2)
          .LFill(a.VL_OPR, 0, 2)
          .LFill(a.VL_BC_ICMS, 0, 2)
          .LFill(a.VL_ICMS, 0, 2)
          .LFill(a.COD_OBS);
      Linha(l, RegistroC490Count);
    }
  }
}

void TBloco_C::WriteRegistroC460(const TRegistroC405& z) {
  // Same threshold as the coupon counter of C405, so that a coupon number has the same width in
  // both registers: six digits for a period starting in September 2013, nine from October 2013.
  const int digitosDoc = DT_INI >= Desde(2013, 10) ? 9 : 6;
  AvisoPerfil(!z.RegistroC460.Vazia(), pfPerfilB,
              "O RegistroC460, não deve ser gerado em movimentações de saída, no %s, conforme ATO "
              "COTEPE 09/08");
  for (const auto& c : z.RegistroC460) {
    {
      TLinhaSped l(*this, "C460");
      l.LFill(c.COD_MOD)
          .LFill(SpedTextoSituacao(c.COD_SIT))
          .LFill(c.NUM_DOC, digitosDoc)
          .LFill(c.DT_DOC, "ddmmyyyy")
          .LFill(c.VL_DOC, 0, 2, true)
          .LFill(c.VL_PIS, 0, 2, true)
          .LFill(c.VL_COFINS, 0, 2, true)
          .LFill(c.CPF_CNPJ)
          .LFill(c.NOM_ADQ);
      // The event is passed with the line itself; C460 has no hooks before and after its list
      // here, whereas C465 and C470 below have both.
      Linha(l, RegistroC460Count, Gancho(&TEventsBloco_C::OnWriteRegistroC460));
    }
    AvisoPerfil(!c.RegistroC465.Vazia(), pfPerfilB,
                "O RegistroC465, não deve ser gerado em movimentações de saída, no %s, conforme "
                "ATO COTEPE 09/08");
    // Runs for each coupon, with or without C465 lines, and its counterpart runs before the hooks
    // of C470 start.
    AntesOuDepois(&TEventsBloco_C::OnBeforeWriteRegistroC465);
    for (const auto& s : c.RegistroC465) {
      TLinhaSped l(*this, "C465");
      l.LFill(s.CHV_CFE).LFill(s.NUM_CCF);
      Linha(l, RegistroC465Count, Gancho(&TEventsBloco_C::OnWriteRegistroC465));
    }
    AntesOuDepois(&TEventsBloco_C::OnAfterWriteRegistroC465);
    AvisoPerfil(!c.RegistroC470.Vazia(), pfPerfilB,
                "O RegistroC470, não deve ser gerado em movimentações de saída, no %s, conforme "
                "ATO COTEPE 09/08");
    AntesOuDepois(&TEventsBloco_C::OnBeforeWriteRegistroC470);
    for (const auto& i : c.RegistroC470) {
      {
        TLinhaSped l(*this, "C470");
        l.LFill(i.COD_ITEM)
            .DFill(i.QTD, 3)
            .DFill(i.QTD_CANC, 3)
            .LFill(i.UNID)
            .LFill(i.VL_ITEM, 0, 2)
            .LFill(i.CST_ICMS, 3)
            .LFill(i.CFOP, 4)
            .LFill(i.ALIQ_ICMS, 6, 2)
            .LFill(i.VL_PIS, 0, 2)
            .LFill(i.VL_COFINS, 0, 2);
        Linha(l, RegistroC470Count, Gancho(&TEventsBloco_C::OnWriteRegistroC470));
      }
      // Written inside the loop over the items, so the restitution follows its own C470 and not
      // the last item of the coupon.
      for (const auto& s : i.RegistroC480) WriteRestituicao(s, "C480", RegistroC480Count, &s);
    }
    AntesOuDepois(&TEventsBloco_C::OnAfterWriteRegistroC470);
  }
}

void TBloco_C::WriteRegistroC495() {
  auto& lista = rC001_->RegistroC495;
  if (DT_INI >= Desde(2014, 1) && UF() == "BA")
    Check(false, "A partir de 01/01/2014, os contribuintes situados na Bahia obrigados a este "
                 "registro devem apresentar o registro C425.");
  // A flat register without children, so the loop needs no inner scope to end the line early.
  // Quantities get three decimals and amounts two.
  for (const auto& r : lista) {
    TLinhaSped l(*this, "C495");
    l.LFill(r.ALIQ_ICMS, 6, 2).LFill(r.COD_ITEM).DFill(r.QTD, 3).DFill(r.QTD_CANC, 3).LFill(r.UNID);
    for (double v : {r.VL_ITEM, r.VL_DESC, r.VL_CANC, r.VL_ACMO, r.VL_BC_ICMS, r.VL_ICMS,
                     r.VL_ISEN, r.VL_NT, r.VL_ICMS_ST})
      l.LFill(v, 0, 2);
    Linha(l, RegistroC495Count);
  }
  lista.Clear();
}

// ---- C500 to C890 --------------------------------------------------------------------------------

void TBloco_C::WriteRegistroC500() {
  auto& lista = rC001_->RegistroC500;
  // From vlVersao113 on the line ends with six more columns, CHV_DOCe to COD_CTA. They are added
  // as a group, so an older layout ends with the voltage group.
  const bool leiaute2020 = Versao() >= vlVersao113;
  for (const auto& r : lista) {
    std::string modelo = UpperCase(r.COD_MOD);
    if (modelo != "06" && modelo != "28" && modelo != "29")
      Check(false,
            "Registro C500 : O código do modelo \"%s\" não está na lista de valores válidos \"%s\" !",
            {r.COD_MOD, "[06, 28, 29]"});
    // The consumption class is judged together with the model, because the valid values depend on
    // it: electricity and gas share the classes 01 to 08, while water uses a table of its own.
    if (!SpedValidaConsumo(r.COD_MOD, r.COD_CONS))
      Check(false,
            "Registro C500 : Se o modelo for 06 (energia elétrica) ou 28 (gás canalizado), os "
            "valores válidos são \"%s\". Se o modelo for 29 (água canalizada), o valor deve "
            "constar da Tabela 4.4.2 do Ato COTEPE/ICMS nº 09, de 18 de abril de 2008. !",
            {"[01, 02, 03, 04, 05, 06, 07, 08]"});
    // The purpose exists only for model 66; for the others the text stays empty. It is used
    // further down only if the layout has the column.
    std::string finalidade = r.COD_MOD == "66" ? SpedTextoFinalidade(r.FIN_DOCe) : std::string();
    int destinatario = SpedNumeroDestinatario(r.IND_DEST);
    {
      TLinhaSped l(*this, "C500");
      l.LFill(static_cast<int64_t>(r.IND_OPER))
          .LFill(static_cast<int64_t>(r.IND_EMIT))
          .LFill(r.COD_PART)
          .LFill(r.COD_MOD, 2)
          .LFill(SpedTextoSituacao(r.COD_SIT))
          .LFill(r.SER)
          .LFill(r.SUB)
          .LFill(r.COD_CONS)
          .LFill(r.NUM_DOC, 9)
          .LFill(r.DT_DOC, "ddmmyyyy")
          .LFill(r.DT_E_S, "ddmmyyyy");
      for (double v : {r.VL_DOC, r.VL_DESC, r.VL_FORN, r.VL_SERV_NT, r.VL_TERC, r.VL_DA,
                       r.VL_BC_ICMS, r.VL_ICMS, r.VL_BC_ICMS_ST, r.VL_ICMS_ST})
        l.LFill(v, 0, 2);
      l.LFill(r.COD_INF)
          .LFill(r.VL_PIS, 0, 2, true)
          .LFill(r.VL_COFINS, 0, 2, true)
          .LFill(static_cast<int64_t>(SpedNumeroLigacao(r.TP_LIGACAO)), 0, true)
          .LFill(SpedTextoGrupoTensao(r.COD_GRUPO_TENSAO));
      if (leiaute2020)
        l.LFill(r.CHV_DOCe)
            .LFill(finalidade)
            .LFill(r.CHV_DOCe_REF)
            .LFill(static_cast<int64_t>(destinatario), 0, true)
            .LFill(r.COD_MUN_DEST)
            .LFill(r.COD_CTA);
      // As in C100, a line that Linha does not take brings no children with it. The document still
      // goes when the list is cleared.
      if (!Linha(l, RegistroC500Count)) continue;
    }
    AvisoPerfil(!r.RegistroC510.Vazia(), pfPerfilB,
                "O RegistroC510, não deve ser gerado em movimentações de entrada nem saída, no %s "
                ", conforme ATO COTEPE 09/08");
    // Called once per C500, even if it has no C510.
    AntesOuDepois(&TEventsBloco_C::OnBeforeWriteRegistroC510);
    for (const auto& i : r.RegistroC510) {
      TLinhaSped l(*this, "C510");
      l.LFill(i.NUM_ITEM, 3)
          .LFill(i.COD_ITEM)
          .LFill(i.COD_CLASS, 4)
          .DFill(i.QTD, 3)
          .LFill(i.UNID)
          .LFill(i.VL_ITEM, 0, 2)
          .LFill(i.VL_DESC, 0, 2)
          .LFill(i.CST_ICMS, 3)
          .LFill(i.CFOP, 4);
      for (double v : {i.VL_BC_ICMS, i.ALIQ_ICMS, i.VL_ICMS, i.VL_BC_ICMS_ST, i.ALIQ_ST,
                       i.VL_ICMS_ST})
        l.LFill(v, 0, 2);
      l.LFill(static_cast<int64_t>(i.IND_REC))
          .LFill(i.COD_PART)
          .LFill(i.VL_PIS, 0, 2)
          .LFill(i.VL_COFINS, 0, 2)
          .LFill(i.COD_CTA);
      Linha(l, RegistroC510Count, Gancho(&TEventsBloco_C::OnWriteRegistroC510));
    }
    AntesOuDepois(&TEventsBloco_C::OnAfterWriteRegistroC510);
    // The totals by tax situation follow the items, each with its own C591 lines, and the
    // observations with their adjustments come last.
    for (const auto& a : r.RegistroC590) {
      {
        TLinhaSped l(*this, "C590");
        l.LFill(a.CST_ICMS, 3).LFill(a.CFOP, 4).LFill(a.ALIQ_ICMS, 6, 2);
        for (double v : {a.VL_OPR, a.VL_BC_ICMS, a.VL_ICMS, a.VL_BC_ICMS_ST, a.VL_ICMS_ST,
                         a.VL_RED_BC})
          l.LFill(v, 0, 2);
        l.LFill(a.COD_OBS);
        Linha(l, RegistroC590Count);
      }
      for (const auto& f : a.RegistroC591) {
        TLinhaSped l(*this, "C591");
        l.LFill(f.VL_FCP_OP, 0, 2).LFill(f.VL_FCP_ST, 0, 2);
        Linha(l, RegistroC591Count);
      }
    }
    for (const auto& o : r.RegistroC595) {
      {
        TLinhaSped l(*this, "C595");
        l.LFill(o.COD_OBS).LFill(o.TXT_COMPL);
        Linha(l, RegistroC595Count);
      }
      for (const auto& a : o.RegistroC597) {
        AjusteDocumento("C597", a, RegistroC597Count);
      }
    }
  }
  lista.Clear();
}

void TBloco_C::WriteRegistroC600() {
  auto& lista = rC001_->RegistroC600;
  // Daily summaries are reported for profile A, as with C300, while the detailed C510 items are
  // reported for profile B. The same test is repeated for each kind of child below.
  AvisoPerfil(!lista.Vazia(), pfPerfilA,
              "O RegistroC600, não deve ser gerado em movimentações de entrada nem saída, no %s , "
              "conforme ATO COTEPE 09/08");
  for (const auto& r : lista) {
    {
      TLinhaSped l(*this, "C600");
      l.LFill(r.COD_MOD, 2)
          .LFill(r.COD_MUN, 7)
          .LFill(r.SER, 4)
          .LFill(r.SUB, 3)
          .LFill(r.COD_CONS, 2)
          .DFill(r.QTD_CONS, 0)  // counts of consumers and of cancelled bills
          .DFill(r.QTD_CANC, 0)
          .LFill(r.DT_DOC, "ddmmyyyy");
      // Thirteen values share two decimals, and their place in this list is their place on the
      // line.
      for (double v : {r.VL_DOC, r.VL_DESC, r.CONS, r.VL_FORN, r.VL_SERV_NT, r.VL_TERC, r.VL_DA,
                       r.VL_BC_ICMS, r.VL_ICMS, r.VL_BC_ICMS_ST, r.VL_ICMS_ST, r.VL_PIS,
                       r.VL_COFINS})
        l.LFill(v, 0, 2);
      Linha(l, RegistroC600Count);
    }
    AvisoPerfil(!r.RegistroC601.Vazia(), pfPerfilA,
                "O RegistroC601, não deve ser gerado em movimentações de entrada nem saída, no %s "
                ", conforme ATO COTEPE 09/08");
    for (const auto& c : r.RegistroC601) {
      TLinhaSped l(*this, "C601");
      l.LFill(c.NUM_DOC_CANC);
      Linha(l, RegistroC601Count);
    }
    AvisoPerfil(!r.RegistroC610.Vazia(), pfPerfilA,
                "O RegistroC610, não deve ser gerado em movimentações de entrada nem saída, no %s "
                ", conforme ATO COTEPE 09/08");
    for (const auto& i : r.RegistroC610) {
      TLinhaSped l(*this, "C610");
      l.LFill(i.COD_CLASS, 4)
          .LFill(i.COD_ITEM)
          .DFill(i.QTD, 3)  // a quantity keeps its three decimals
          .LFill(i.UNID)
          .LFill(i.VL_ITEM, 0, 2)
          .LFill(i.VL_DESC, 0, 2)
          .LFill(i.CST_ICMS, 3)
          .LFill(i.CFOP, 4)
          .LFill(i.ALIQ_ICMS, 0, 3);
      for (double v : {i.VL_BC_ICMS, i.VL_ICMS, i.VL_BC_ICMS_ST, i.VL_ICMS_ST, i.VL_PIS,
                       i.VL_COFINS})
        l.LFill(v, 0, 2);
      l.LFill(i.COD_CTA);
      Linha(l, RegistroC610Count);
    }
    AvisoPerfil(!r.RegistroC690.Vazia(), pfPerfilA,
                "O RegistroC690, não deve ser gerado em movimentações de entrada nem saída, no %s "
                ", conforme ATO COTEPE 09/08");
    for (const auto& a : r.RegistroC690) {
      TLinhaSped l(*this, "C690");
      l.LFill(a.CST_ICMS, 3).LFill(a.CFOP, 4).LFill(a.ALIQ_ICMS, 6, 2);
      for (double v : {a.VL_OPR, a.VL_BC_ICMS, a.VL_ICMS, a.VL_RED_BC, a.VL_BC_ICMS_ST,
                       a.VL_ICMS_ST})
        l.LFill(v, 0, 2);
      l.LFill(a.COD_OBS);
      Linha(l, RegistroC690Count);
    }
  }
  lista.Clear();
}

void TBloco_C::WriteRegistroC700() {
  auto& lista = rC001_->RegistroC700;
  // A C700 covers a range of numbers and dates. Its C790 lines split the amounts by tax situation,
  // and the C791 lines split the substitution tax of one C790 by state.
  for (const auto& r : lista) {
    {
      TLinhaSped l(*this, "C700");
      l.LFill(r.COD_MOD, 2)
          .LFill(r.SER, 4)
          .LFill(static_cast<int64_t>(r.NRO_ORD_INI), 9)
          .LFill(static_cast<int64_t>(r.NRO_ORD_FIN), 9)
          .LFill(r.DT_DOC_INI, "ddmmyyyy")
          .LFill(r.DT_DOC_FIN, "ddmmyyyy")
          .LFill(r.NOM_MEST)
          .LFill(r.CHV_COD_DIG);
      Linha(l, RegistroC700Count);
    }
    for (const auto& a : r.RegistroC790) {
      {
        TLinhaSped l(*this, "C790");
        l.LFill(a.CST_ICMS, 3).LFill(a.CFOP, 4).LFill(a.ALIQ_ICMS, 6, 2);
        for (double v : {a.VL_OPR, a.VL_BC_ICMS, a.VL_ICMS, a.VL_BC_ICMS_ST, a.VL_ICMS_ST,
                         a.VL_RED_BC})
          l.LFill(v, 0, 2);
        l.LFill(a.COD_OBS);
        Linha(l, RegistroC790Count);
      }
      // Stands inside the loop over C790, so the states follow the total they divide.
      for (const auto& u : a.RegistroC791) {
        TLinhaSped l(*this, "C791");
        l.LFill(u.UF).LFill(u.VL_BC_ICMS_ST, 0, 2).LFill(u.VL_ICMS_ST, 0, 2);
        Linha(l, RegistroC791Count);
      }
    }
  }
  lista.Clear();
}

// C815 and C880: the restitution complement of a SAT item, its unit values with six decimals.
void TBloco_C::WriteRegistroC815(const TRegistroC815& r, std::string_view codigo) {
  // Each item holds exactly one such record by value, and the callers pass it without a test, so
  // the call is made for every item.
  TLinhaSped l(*this, codigo);
  l.LFill(r.COD_MOT_REST_COMPL).DFill(r.QUANT_CONV, 6).LFill(r.UNID).DFill(r.VL_UNIT_CONV, 6);
  // These fields are Variants and go through VDFill, unlike the plain numbers before them. The
  // list holds pointers because a braced list of Variants would copy each one.
  for (const Variant* v :
       {&r.VL_UNIT_ICMS_NA_OPERACAO_CONV, &r.VL_UNIT_ICMS_OP_CONV, &r.VL_UNIT_ICMS_OP_ESTOQUE_CONV,
        &r.VL_UNIT_ICMS_ST_ESTOQUE_CONV, &r.VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV,
        &r.VL_UNIT_ICMS_ST_CONV_REST, &r.VL_UNIT_FCP_ST_CONV_REST, &r.VL_UNIT_ICMS_ST_CONV_COMPL,
        &r.VL_UNIT_FCP_ST_CONV_COMPL})
    l.VDFill(*v, 6);
  Linha(l);  // counted with its C810 (C870) in block 9
}

void TBloco_C::WriteAnaliticoSAT(const TRegistroC850& r, std::string_view codigo, int& contador) {
  // Serves C850 and C890, which have the same columns. Code and counter come from the caller, so
  // the two are counted separately.
  TLinhaSped l(*this, codigo);
  l.LFill(r.CST_ICMS, 3)
      .LFill(r.CFOP, 4)
      .LFill(r.ALIQ_ICMS, 6, 2)
      .LFill(r.VL_OPR, 0, 2)
      .LFill(r.VL_BC_ICMS, 0, 2)
      .LFill(r.VL_ICMS, 0, 2)
      .LFill(r.COD_OBS);
  Linha(l, contador);
}

void TBloco_C::WriteRegistroC800() {
  auto& lista = rC001_->RegistroC800;
  for (const auto& r : lista) {
    // Unlike C100, the record is not changed for a void coupon; the flag only makes the amounts
    // optional.
    bool anulado = Anulado(r.COD_SIT);
    // A coupon that is not void has a date; without one the field stays empty, never a date of
    // 1899.
    if (!anulado && r.DT_DOC == 0)
      Check(false, "(C-C800) CF-e %s do equipamento SAT %s sem data de emissão: campo gravado vazio!",
            {r.NUM_CFE, r.NR_SAT});
    {
      TLinhaSped l(*this, "C800");
      l.LFill(r.COD_MOD, 2)
          .LFill(SpedTextoSituacao(r.COD_SIT))
          .LFill(r.NUM_CFE, 6)
          .LFill(r.DT_DOC, "ddmmyyyy", true)
          .LFill(r.VL_CFE, 0, 2, anulado)
          .LFill(r.VL_PIS, 0, 2, anulado)
          .LFill(r.VL_COFINS, 0, 2, anulado)
          .LFill(r.CNPJ_CPF)
          .LFill(r.NR_SAT, 9)
          .LFill(r.CHV_CFE);
      for (double v : {r.VL_DESC, r.VL_MERC, r.VL_OUT_DA, r.VL_ICMS, r.VL_PIS_ST, r.VL_COFINS_ST})
        l.LFill(v, 0, 2, anulado);
      // A coupon that Linha does not take is left without items and totals.
      if (!Linha(l, RegistroC800Count)) continue;
    }
    for (const auto& i : r.RegistroC810) {
      {
        TLinhaSped l(*this, "C810");
        l.LFill(i.NUM_ITEM)
            .LFill(i.COD_ITEM)
            .DFill(i.QTD, 5)  // the quantity of a SAT item has five decimals
            .LFill(i.UNID)
            .LFill(i.VL_ITEM, 0, 2)
            .LFill(i.CST_ICMS)
            .LFill(i.CFOP);
        Linha(l, RegistroC810Count);
      }
      // The complement follows its own item, so two items give C810, C815, C810, C815.
      WriteRegistroC815(i.RegistroC815, "C815");
    }
    // The totals come after the last item of the coupon, not after each item.
    for (const auto& a : r.RegistroC850) WriteAnaliticoSAT(a, "C850", RegistroC850Count);
  }
  lista.Clear();
}

void TBloco_C::WriteRegistroC860() {
  auto& lista = rC001_->RegistroC860;
  // Built like C800, with items, their complement and then the totals, but for a range of coupons
  // of one device and day. There is no status and so no step for void documents.
  for (const auto& r : lista) {
    {
      TLinhaSped l(*this, "C860");
      l.LFill(r.COD_MOD, 2).LFill(r.NR_SAT).LFill(r.DT_DOC, "ddmmyyyy").LFill(r.DOC_INI).LFill(
          r.DOC_FIN);
      Linha(l, RegistroC860Count);
    }
    for (const auto& i : r.RegistroC870) {
      {
        TLinhaSped l(*this, "C870");
        l.LFill(i.COD_ITEM).DFill(i.QTD, 5).LFill(i.UNID).LFill(i.CST_ICMS).LFill(i.CFOP);
        Linha(l, RegistroC870Count);
      }
      // Reuses the writer of C815 with another code, since the columns are the same.
      WriteRegistroC815(i.RegistroC880, "C880");
    }
    for (const auto& a : r.RegistroC890) WriteAnaliticoSAT(a, "C890", RegistroC890Count);
  }
  // Ends the last writer of the block. After it the top-level lists are all empty and the next
  // portion can be filled.
  lista.Clear();
}

}  // namespace sped
