/*
 * Writes the service tax block from the lists held under the opening record. WriteRegistroB001
 * decides whether the block has data, writes its opening line and, if data was declared, runs one
 * writer per register family in code order. Parents come before their children, and each line
 * passes through Linha with the counter of its register. The line total doubles as the mark that
 * the block was already written, so a new generation needs LimpaRegistros first. WriteRegistroB990
 * comes last.
 */
#include "sped/bloco_b.h"

namespace sped {

TBloco_B::TBloco_B() { Cria(); }

// Replaces both records, so pointers and references handed out earlier by the accessors and the
// New methods no longer refer to live objects. The counters form a base class of their own, which
// lets one assignment zero them all.
void TBloco_B::Cria() {
  rB001_ = std::make_unique<TRegistroB001>();
  rB990_ = std::make_unique<TRegistroB990>();
  static_cast<TContadoresBloco_B&>(*this) = TContadoresBloco_B{};
}

void TBloco_B::LimpaRegistros() {
  Conteudo.Clear();
  Cria();
}

// Pai picks the B020 that receives the new B025 from the list, so a B020 has to be created first.
// B035 and B510 follow the same pattern.
TRegistroB025* TBloco_B::RegistroB025New() {
  return Pai(rB001_->RegistroB020, "B025", "B020").RegistroB025.New();
}
TRegistroB035* TBloco_B::RegistroB035New() {
  return Pai(rB001_->RegistroB030, "B035", "B030").RegistroB035.New();
}
TRegistroB510* TBloco_B::RegistroB510New() {
  return Pai(rB001_->RegistroB500, "B510", "B500").RegistroB510.New();
}

void TBloco_B::WriteRegistroB001() {
  // The block is written once per generation, however often the component asks for it.
  if (rB990_->QTD_LIN_B != 0) return;
  // The counters restart here and not at the closing, so they can still be read once the block is
  // finished.
  static_cast<TContadoresBloco_B&>(*this) = TContadoresBloco_B{};
  // Only the Distrito Federal keeps ISS in this file: elsewhere the block is declared without
  // data before its opening line is written, so the line and block 9 say the same.
  const TRegistroB001& r = *rB001_;
  // Without a Bloco_0 the taxpayer counts as being outside the Distrito Federal. The comparison is
  // exact, so "df" in lower case does not match.
  const bool df = Bloco_0 && Bloco_0->Registro0000().UF == "DF";
  // One filled list is enough: with state "DF" and a single B350 the inner test is false, its
  // negation true, and the block is opened with data.
  Abertura("B001", *rB001_,
           df && !(r.RegistroB020.Vazia() && r.RegistroB030.Vazia() && r.RegistroB350.Vazia() &&
                   r.RegistroB420.Vazia() && r.RegistroB440.Vazia() && r.RegistroB460.Vazia() &&
                   r.RegistroB470.Vazia() && r.RegistroB500.Vazia()));
  if (rB001_->IND_MOV != imComDados) return;
  WriteRegistroB020();
  WriteRegistroB030();
  WriteRegistroB350();
  WriteRegistroB420();
  WriteRegistroB440();
  WriteRegistroB460();
  WriteRegistroB470();
  WriteRegistroB500();
}

void TBloco_B::WriteRegistroB020() {
  auto& lista = rB001_->RegistroB020;
  // The inner scope ends the B020 line object before the lines of its children are built;
  // WriteRegistroB030 and WriteRegistroB500 do the same.
  for (const auto& r : lista) {
    {
      TLinhaSped l(*this, "B020");
      l.LFill(static_cast<int64_t>(r.IND_OPER))
          .LFill(static_cast<int64_t>(r.IND_EMIT))
          .LFill(r.COD_PART)
          .LFill(r.COD_MOD)
          .LFill(SpedTextoSituacao(r.COD_SIT))
          .LFill(r.SER)
          .LFill(r.NUM_DOC)
          .LFill(r.CHV_NFE)
          .LFill(r.DT_DOC, "ddmmyyyy")
          .LFill(r.COD_MUN_SERV);
      for (double v : {r.VL_CONT, r.VL_MAT_TERC, r.VL_SUB, r.VL_ISNT_ISS, r.VL_DED_BC, r.VL_BC_ISS,
                       r.VL_BC_ISS_RT, r.VL_ISS_RT, r.VL_ISS})
        l.LFill(v, 0, 2);
      l.LFill(r.COD_INF_OBS);
      Linha(l, RegistroB020Count);
    }
    WriteRegistroB025(r.RegistroB025, "B025", RegistroB025Count);
  }
  // The documents are the bulk of the block: they go as soon as they are written.
  lista.Clear();
}

// B025 and B035 share their layout (the ISS parts of a document).
void TBloco_B::WriteRegistroB025(const TRegistroB025List& lista, std::string_view codigo,
                                 int& contador) {
  // Code and counter come from the caller, so B035 lines are counted apart from B025 lines
  // although the same loop writes them.
  for (const auto& r : lista) {
    TLinhaSped l(*this, codigo);
    for (double v : {r.VL_CONT_P, r.VL_BC_ISS_P, r.ALIQ_ISS, r.VL_ISS_P, r.VL_ISNT_ISS_P})
      l.LFill(v, 0, 2);
    l.LFill(r.COD_SERV);
    Linha(l, contador);
  }
}

void TBloco_B::WriteRegistroB030() {
  auto& lista = rB001_->RegistroB030;
  for (const auto& r : lista) {
    {
      TLinhaSped l(*this, "B030");
      l.LFill(r.COD_MOD)
          .LFill(r.SER)
          .LFill(r.NUM_DOC_INI)
          .LFill(r.NUM_DOC_FIN)
          .LFill(r.DT_DOC, "ddmmyyyy")
          .DFill(r.QTD_CANC, 0);  // a count of documents: no decimals
      for (double v : {r.VL_CONT, r.VL_ISNT_ISS, r.VL_BC_ISS, r.VL_ISS}) l.LFill(v, 0, 2, true);
      l.LFill(r.COD_INF_OBS);
      Linha(l, RegistroB030Count);
    }
    WriteRegistroB025(r.RegistroB035, "B035", RegistroB035Count);
  }
  // The B035 children live inside their B030 and are released with it, so this must follow the
  // loop.
  lista.Clear();
}

// Unlike B020 and B030, this list stays filled after writing, and so do those of B420 to B500;
// LimpaRegistros drops them with the record.
void TBloco_B::WriteRegistroB350() {
  for (const auto& r : rB001_->RegistroB350) {
    TLinhaSped l(*this, "B350");
    l.LFill(r.COD_CTD)
        .LFill(r.CTA_ISS)
        .LFill(r.CTA_COSIF, 8)
        .DFill(r.QTD_OCOR, 0)  // a count of occurrences: no decimals
        .LFill(r.COD_SERV, 4);
    for (double v : {r.VL_CONT, r.VL_BC_ISS, r.ALIQ_ISS, r.VL_ISS}) l.LFill(v, 0, 2);
    l.LFill(r.COD_INF_OBS);
    Linha(l, RegistroB350Count);
  }
}

void TBloco_B::WriteRegistroB420() {
  for (const auto& r : rB001_->RegistroB420) {
    TLinhaSped l(*this, "B420");
    for (double v : {r.VL_CONT, r.VL_BC_ISS, r.ALIQ_ISS, r.VL_ISNT_ISS, r.VL_ISS}) l.LFill(v, 0, 2);
    l.LFill(r.COD_SERV);
    Linha(l, RegistroB420Count);
  }
}

void TBloco_B::WriteRegistroB440() {
  for (const auto& r : rB001_->RegistroB440) {
    TLinhaSped l(*this, "B440");
    l.LFill(SpedTextoByte(r.IND_OPER)).LFill(r.COD_PART);
    for (double v : {r.VL_CONT_RT, r.VL_BC_ISS_RT, r.VL_ISS_RT}) l.LFill(v, 0, 2);
    Linha(l, RegistroB440Count);
  }
}

void TBloco_B::WriteRegistroB460() {
  for (const auto& r : rB001_->RegistroB460) {
    TLinhaSped l(*this, "B460");
    l.LFill(SpedTextoDeducao(r.IND_DED))
        .LFill(r.VL_DED, 0, 2)
        .LFill(r.NUM_PROC)
        .LFill(SpedTextoProcesso(r.IND_PROC))
        .LFill(r.PROC)
        .LFill(r.COD_INF_OBS)
        .LFill(SpedTextoObrigacao(r.IND_OBR));
    Linha(l, RegistroB460Count);
  }
}

void TBloco_B::WriteRegistroB470() {
  for (const auto& r : rB001_->RegistroB470) {
    TLinhaSped l(*this, "B470");
    for (double v : {r.VL_CONT, r.VL_MAT_TERC, r.VL_MAT_PROP, r.VL_SUB, r.VL_ISNT, r.VL_DED_BC,
                     r.VL_BC_ISS, r.VL_BC_ISS_RT, r.VL_ISS, r.VL_ISS_RT, r.VL_DED, r.VL_ISS_REC,
                     r.VL_ISS_ST, r.VL_ISS_REC_UNI})
      l.LFill(v, 0, 2);
    Linha(l, RegistroB470Count);
  }
}

void TBloco_B::WriteRegistroB500() {
  for (const auto& r : rB001_->RegistroB500) {
    {
      TLinhaSped l(*this, "B500");
      l.LFill(r.VL_REC, 0, 2).DFill(r.QTD_PROF, 0).LFill(r.VL_OR, 0, 2);
      Linha(l, RegistroB500Count);
    }
    for (const auto& p : r.RegistroB510) {
      TLinhaSped l(*this, "B510");
      l.LFill(p.IND_PROF).LFill(p.IND_ESC).LFill(p.IND_SOC).LFill(p.CPF).LFill(p.NOME);
      Linha(l, RegistroB510Count);
    }
  }
}

void TBloco_B::WriteRegistroB990() { Fechamento("B990"); }

}  // namespace sped
