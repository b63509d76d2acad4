/*
 * Checks and writes the lines of block K, one settlement period at a time. The New methods build a
 * tree under the opener and WriteRegistroK001 walks it; where a register has tests, they run just
 * before its own line goes out. Tests and output are thus interleaved, so an exception can come
 * after earlier lines were added and counted. LimpaRegistros drops the content together with the
 * tree. WriteRegistroK990 comes last because its line carries the block's line count.
 */
#include "sped/bloco_k.h"

namespace sped {

namespace {

TDateTime D2018() { static const TDateTime d = EncodeDate(2018, 1, 1); return d; }

// A failed consistency test stops the generation with its message.
void Testa(bool condicao, const char* mensagem) {
  if (!condicao) throw Exception(mensagem);
}
// Used by K210 alone: its failures are raised as ESPEDFiscalException, those of the other
// registers as Exception.
void TestaOS(bool condicao, const char* mensagem) {
  if (!condicao) throw ESPEDFiscalException(mensagem);
}

// Both ends count as inside: for a period of 1 to 31 January, the 1st and the 31st pass. With
// whole dates in the K100, a time of day on the 31st lies above DT_FIN and fails.
bool Dentro(TDateTime d, const TRegistroK100& k) { return d >= k.DT_INI && d <= k.DT_FIN; }

const char* const kForaDoPeriodoK100 =
    "A data deve estar compreendida no período informado nos campos DT_INI e DT_FIN do Registro "
    "K100";

}  // namespace

TBloco_K::TBloco_K() { Cria(); }

// Frees the whole old tree, so a pointer that a New method returned before is dangling afterwards.
// Bloco_0 is not touched.
void TBloco_K::Cria() {
  rK001_ = std::make_unique<TRegistroK001>();
  rK990_ = std::make_unique<TRegistroK990>();
  static_cast<TContadoresBloco_K&>(*this) = TContadoresBloco_K{};
}

void TBloco_K::LimpaRegistros() {
  Conteudo.Clear();
  Cria();
}

// K100 finds the period first and Pai then the K210 in it, so parents must be added before
// children: K100, K210, K215.
TRegistroK215* TBloco_K::RegistroK215New() {
  return Pai(K100("K210").RegistroK210, "K215", "K210").RegistroK215.New();
}
TRegistroK235* TBloco_K::RegistroK235New() {
  return Pai(K100("K230").RegistroK230, "K235", "K230").RegistroK235.New();
}
TRegistroK255* TBloco_K::RegistroK255New() {
  return Pai(K100("K250").RegistroK250, "K255", "K250").RegistroK255.New();
}
TRegistroK265* TBloco_K::RegistroK265New() {
  return Pai(K100("K260").RegistroK260, "K265", "K260").RegistroK265.New();
}
TRegistroK275* TBloco_K::RegistroK275New() {
  return Pai(K100("K270").RegistroK270, "K275", "K270").RegistroK275.New();
}
// K291 and K292 share one record type but go to separate lists of the K290; the method called
// decides under which code the item is written.
TRegistroK291* TBloco_K::RegistroK291New() {
  return Pai(K100("K290").RegistroK290, "K291", "K290").RegistroK291.New();
}
TRegistroK292* TBloco_K::RegistroK292New() {
  return Pai(K100("K290").RegistroK290, "K292", "K290").RegistroK292.New();
}
TRegistroK301* TBloco_K::RegistroK301New() {
  return Pai(K100("K300").RegistroK300, "K301", "K300").RegistroK301.New();
}
TRegistroK302* TBloco_K::RegistroK302New() {
  return Pai(K100("K300").RegistroK300, "K302", "K300").RegistroK302.New();
}

TLinhaSped& TBloco_K::Quantidade(TLinhaSped& l, double v, bool vazioSeNaoPositivo) {
  // Without Bloco_0 the layout is unknown here and three decimals are used.
  bool seis = Bloco_0 && Bloco_0->Registro0000().COD_VER >= vlVersao112;
  return l.DFill(v, seis ? 6 : 3, vazioSeNaoPositivo && v <= 0);
}

void TBloco_K::WriteRegistroK001() {
  // The counters restart only while the line count is still zero, so this must precede Abertura,
  // which adds the first line.
  if (rK990_->QTD_LIN_K == 0) static_cast<TContadoresBloco_K&>(*this) = TContadoresBloco_K{};
  Abertura("K001", *rK001_, !rK001_->RegistroK100.Vazia());
  // Abertura sets "without data" when there is no K100 but never sets the opposite: filled periods
  // are written only if the caller put imComDados in IND_MOV.
  if (rK001_->IND_MOV != imComDados) return;
  for (const auto& k : rK001_->RegistroK100) WriteRegistroK100(k);
}

void TBloco_K::WriteRegistroK100(const TRegistroK100& r) {
  // The period of block 0 wins over the block's own when Bloco_0 is set. A K100 may cover part of
  // it: within 1 to 31 January, one of 1 to 10 January passes both tests.
  TDateTime ini = Bloco_0 ? Bloco_0->DT_INI : DT_INI;
  TDateTime fin = Bloco_0 ? Bloco_0->DT_FIN : DT_FIN;
  Testa(r.DT_INI >= ini && r.DT_INI <= fin, "A data inicial está fora do periodo do EFD!");
  Testa(r.DT_FIN >= ini && r.DT_FIN <= fin, "A data final está fora do periodo do EFD!");
  {
    TLinhaSped l(*this, "K100");
    l.LFill(r.DT_INI, "ddmmyyyy").LFill(r.DT_FIN, "ddmmyyyy");
    Linha(l, RegistroK100Count);
  }
  WriteRegistroK200(r);
  WriteRegistroK210(r);
  WriteRegistroK220(r);
  WriteRegistroK230(r);
  WriteRegistroK250(r);
  WriteRegistroK260(r);
  WriteRegistroK270(r);
  WriteRegistroK280(r);
  WriteRegistroK290(r);
  WriteRegistroK300(r);
}

void TBloco_K::WriteRegistroK200(const TRegistroK100& k) {
  for (const auto& r : k.RegistroK200) {
    Testa(r.DT_EST == k.DT_FIN,
          "A data do estoque deve ser igual à data final do período de apuração – campo DT_FIN "
          "do Registro K100");
    // Only estPropInformantePoder may go without a participant code. The value is trimmed, so
    // blanks alone count as missing.
    Testa(r.IND_EST == estPropInformantePoder || !Trim(r.COD_PART).empty(),
          "O campo COD_PART será obrigatório conforme informação do campo IND_EST");
    TLinhaSped l(*this, "K200");
    // A stock quantity keeps three decimals in every layout.
    l.LFill(r.DT_EST, "ddmmyyyy")
        .LFill(r.COD_ITEM)
        .DFill(r.QTD, 3)
        .LFill(static_cast<int64_t>(r.IND_EST))
        .LFill(r.COD_PART);
    Linha(l, RegistroK200Count);
  }
}

void TBloco_K::WriteRegistroK210(const TRegistroK100& k) {
  for (const auto& r : k.RegistroK210) {
    // The three order fields are tied together: a document or an end date needs a start, and a
    // start needs a document. All empty is accepted, and so is a start with a document and no end.
    bool temDoc = !r.COD_DOC_OS.empty();
    TestaOS(r.DT_INI_OS > 0 || (!temDoc && r.DT_FIN_OS <= 0),
            "O campo DT_INI_OS será obrigatório quando informado o campo COD_DOC_OS ou DT_FIN_OS");
    TestaOS(r.DT_INI_OS <= 0 || temDoc,
            "O campo COD_DOC_OS será obrigatório quando informado o campo DT_INI_OS.");
    if (temDoc) {
      TestaOS(r.DT_INI_OS <= k.DT_FIN,
              "O campo DT_INI_OS deve ser menor ou igual a DT_FIN do registro K100.");
      // An order still open at the end of the period has no end date: only a given one must
      // fall in the period.
      TestaOS(r.DT_FIN_OS <= 0 || Dentro(r.DT_FIN_OS, k),
              "O campo DT_FIN_OS deve estar compreendido no período de apuração do Registro K100");
    }
    TestaOS(r.DT_FIN_OS <= 0 || r.DT_FIN_OS >= r.DT_INI_OS,
            "O campo DT_INI_OS não pode ser maior do que o campo DT_FIN_OS");
    {
      TLinhaSped l(*this, "K210");
      l.LFill(r.DT_INI_OS, "ddmmyyyy")
          .LFill(r.DT_FIN_OS, "ddmmyyyy")
          .LFill(r.COD_DOC_OS)
          .LFill(r.COD_ITEM_ORI);
      Quantidade(l, r.QTD_ORI);
      Linha(l, RegistroK210Count);
    }
    for (const auto& d : r.RegistroK215) {
      TLinhaSped l(*this, "K215");
      l.LFill(d.COD_ITEM_DES);
      Quantidade(l, d.QTD_DES);
      Linha(l, RegistroK215Count);
    }
  }
}

void TBloco_K::WriteRegistroK220(const TRegistroK100& k) {
  // Decided once, from the block's DT_INI and not the K100's, so the K220 lines of a period all
  // have the same fields.
  bool comDestino = DT_INI >= D2018();
  for (const auto& r : k.RegistroK220) {
    Testa(Dentro(r.DT_MOV, k), kForaDoPeriodoK100);
    TLinhaSped l(*this, "K220");
    l.LFill(r.DT_MOV, "ddmmyyyy").LFill(r.COD_ITEM_ORI).LFill(r.COD_ITEM_DEST);
    Quantidade(l, r.QTD);
    if (comDestino) Quantidade(l, r.QTD_DEST);
    Linha(l, RegistroK220Count);
  }
}

void TBloco_K::WriteRegistroK230(const TRegistroK100& k) {
  for (const auto& r : k.RegistroK230) {
    // Together the two tests leave three valid forms: nothing, a start with a document, or those
    // two plus an end date.
    Testa(r.DT_INI_OP > 0 || (r.COD_DOC_OP.empty() && r.DT_FIN_OP <= 0),
          "O campo DT_INI_OS será obrigatório conforme informação do campo COD_DOC_OP ou "
          "DT_FIN_OP");
    Testa(!r.COD_DOC_OP.empty() || (r.DT_INI_OP <= 0 && r.DT_FIN_OP <= 0),
          "O campo COD_DOC_OP será obrigatório conforme informação do campo DT_INI_OS ou "
          "DT_FIN_OS");
    {
      TLinhaSped l(*this, "K230");
      l.LFill(r.DT_INI_OP, "ddmmyyyy")
          .LFill(r.DT_FIN_OP, "ddmmyyyy")
          .LFill(r.COD_DOC_OP)
          .LFill(r.COD_ITEM);
      Quantidade(l, r.QTD_ENC);
      Linha(l, RegistroK230Count);
    }
    for (const auto& c : r.RegistroK235) {
      Testa(c.DT_SAIDA >= r.DT_INI_OP,
            "A data de saída deve ser igual ou posterior ao início da produção, informado em "
            "DT_INI_OP do Registro K230");
      TLinhaSped l(*this, "K235");
      l.LFill(c.DT_SAIDA, "ddmmyyyy").LFill(c.COD_ITEM);
      Quantidade(l, c.QTD);
      l.LFill(c.COD_INS_SUBST);
      Linha(l, RegistroK235Count);
    }
  }
}

void TBloco_K::WriteRegistroK250(const TRegistroK100& k) {
  for (const auto& r : k.RegistroK250) {
    Testa(Dentro(r.DT_PROD, k), kForaDoPeriodoK100);
    {
      TLinhaSped l(*this, "K250");
      l.LFill(r.DT_PROD, "ddmmyyyy").LFill(r.COD_ITEM);
      Quantidade(l, r.QTD);
      Linha(l, RegistroK250Count);
    }
    for (const auto& c : r.RegistroK255) {
      TLinhaSped l(*this, "K255");
      l.LFill(c.DT_CONS, "ddmmyyyy").LFill(c.COD_ITEM);
      Quantidade(l, c.QTD);
      l.LFill(c.COD_INS_SUBST);
      Linha(l, RegistroK255Count);
    }
  }
}

void TBloco_K::WriteRegistroK260(const TRegistroK100& k) {
  for (const auto& r : k.RegistroK260) {
    // Only the upper end is tested, so an exit from an earlier period is accepted: for 1 to 31
    // January, 20 December passes and 2 February raises.
    Testa(r.DT_SAIDA <= k.DT_FIN, "A data de saída deve ser menor ou igual a DT_FIN do Registro K100");
    {
      TLinhaSped l(*this, "K260");
      l.LFill(r.COD_OP_OS).LFill(r.COD_ITEM).LFill(r.DT_SAIDA, "ddmmyyyy");
      Quantidade(l, r.QTD_SAIDA);
      l.LFill(r.DT_RET, "ddmmyyyy");
      Quantidade(l, r.QTD_RET);
      Linha(l, RegistroK260Count);
    }
    for (const auto& c : r.RegistroK265) {
      TLinhaSped l(*this, "K265");
      l.LFill(c.COD_ITEM);
      Quantidade(l, c.QTD_CONS);
      Quantidade(l, c.QTD_RET);
      Linha(l, RegistroK265Count);
    }
  }
}

void TBloco_K::WriteRegistroK270(const TRegistroK100& k) {
  for (const auto& r : k.RegistroK270) {
    {
      TLinhaSped l(*this, "K270");
      l.LFill(r.DT_INI_AP, "ddmmyyyy")
          .LFill(r.DT_FIN_AP, "ddmmyyyy")
          .LFill(r.COD_OP_OS)
          .LFill(r.COD_ITEM);
      // With the flag set, a side that is zero or less becomes an empty field: QTD_COR_POS 5 with
      // QTD_COR_NEG 0 fills only the first.
      Quantidade(l, r.QTD_COR_POS, true);
      Quantidade(l, r.QTD_COR_NEG, true);
      l.LFill(r.ORIGEM);
      Linha(l, RegistroK270Count);
    }
    for (const auto& c : r.RegistroK275) {
      TLinhaSped l(*this, "K275");
      l.LFill(c.COD_ITEM);
      Quantidade(l, c.QTD_COR_POS, true);
      Quantidade(l, c.QTD_COR_NEG, true);
      l.LFill(c.COD_INS_SUBST);
      Linha(l, RegistroK275Count);
    }
  }
}

void TBloco_K::WriteRegistroK280(const TRegistroK100& k) {
  for (const auto& r : k.RegistroK280) {
    // The comparison is strict: for a period starting on 1 February, 31 January passes and 1
    // February raises.
    Testa(r.DT_EST < k.DT_INI,
          "A data do estoque que está sendo corrigido deve ser anterior à data informada no "
          "campo DT_INI do Registro K100");
    // These are stock quantities, so they go to DFill with three decimals instead of through
    // Quantidade.
    TLinhaSped l(*this, "K280");
    l.LFill(r.DT_EST, "ddmmyyyy")
        .LFill(r.COD_ITEM)
        .DFill(r.QTD_COR_POS, 3, r.QTD_COR_POS <= 0)
        .DFill(r.QTD_COR_NEG, 3, r.QTD_COR_NEG <= 0)
        .LFill(static_cast<int64_t>(r.IND_EST))
        .LFill(r.COD_PART);
    Linha(l, RegistroK280Count);
  }
}

// Serves K291, K292, K301 and K302, whose lists are one and the same type. The compiler cannot
// catch a mix-up, so codigo and contador must name the same register or the counts for block 9 go
// wrong. Zero is refused as well as negative values.
void TBloco_K::WriteItens(const TRegistroK291List& lista, std::string_view codigo, int& contador) {
  for (const auto& r : lista) {
    if (r.QTD <= 0)
      throw Exception(
          "Não é admitida quantidade negativa, valor deve ser maior que zero, informado em QTD do "
          "Registro " +
          std::string(codigo));
    TLinhaSped l(*this, codigo);
    l.LFill(r.COD_ITEM);
    Quantidade(l, r.QTD);
    Linha(l, contador);
  }
}

void TBloco_K::WriteRegistroK290(const TRegistroK100& k) {
  for (const auto& r : k.RegistroK290) {
    // The same three forms as in K230 are valid here.
    Testa(r.DT_INI_OP > 0 || (r.COD_DOC_OP.empty() && r.DT_FIN_OP <= 0),
          "O campo DT_INI_OP será obrigatório conforme informação do campo COD_DOC_OP ou "
          "DT_FIN_OP");
    Testa(!r.COD_DOC_OP.empty() || (r.DT_INI_OP <= 0 && r.DT_FIN_OP <= 0),
          "O campo COD_DOC_OP será obrigatório conforme informação do campo DT_INI_OP ou "
          "DT_FIN_OP");
    {
      TLinhaSped l(*this, "K290");
      l.LFill(r.DT_INI_OP, "ddmmyyyy").LFill(r.DT_FIN_OP, "ddmmyyyy").LFill(r.COD_DOC_OP);
      Linha(l, RegistroK290Count);
    }
    WriteItens(r.RegistroK291, "K291", RegistroK291Count);
    WriteItens(r.RegistroK292, "K292", RegistroK292Count);
  }
}

void TBloco_K::WriteRegistroK300(const TRegistroK100& k) {
  for (const auto& r : k.RegistroK300) {
    Testa(Dentro(r.DT_PROD, k), kForaDoPeriodoK100);
    {
      TLinhaSped l(*this, "K300");
      l.LFill(r.DT_PROD, "ddmmyyyy");
      Linha(l, RegistroK300Count);
    }
    WriteItens(r.RegistroK301, "K301", RegistroK301Count);
    WriteItens(r.RegistroK302, "K302", RegistroK302Count);
  }
}

// Fechamento counts the closing line before writing it: after 9 lines, K990 carries 10.
void TBloco_K::WriteRegistroK990() { Fechamento("K990"); }

}  // namespace sped
