/*
 * Builds the lines of block H from a tree the caller fills through the New methods: the opener
 * holds inventories, each inventory its items, each item its tax lists. WriteRegistroH001 walks
 * that tree top down, and WriteRegistroH990 must come after it, since the closing line carries the
 * running line count. The block's period and the layout version decide which optional fields and
 * child lines go out.
 */
#include "sped/bloco_h.h"

namespace sped {

namespace {

TDateTime D2012_07() { static const TDateTime d = EncodeDate(2012, 7, 1); return d; }
TDateTime D2015() { static const TDateTime d = EncodeDate(2015, 1, 1); return d; }

// The enum starts at 0 and the codes written at 01, so miMudancaTributacao (1) gives "02". A value
// outside 0 to 5 falls back to "01".
std::string TextoMotivo(TMotInv m) {
  int o = static_cast<int>(m);
  if (o < 0 || o > 5) o = 0;
  return "0" + std::to_string(o + 1);
}

}  // namespace

bool TRegistroH010List::LocalizaRegistro(std::string_view pCOD_ITEM) const {
  for (const auto& r : *this)
    if (r.COD_ITEM == pCOD_ITEM) return true;
  return false;
}

TBloco_H::TBloco_H() { Cria(); }

// Replacing both registers destroys the old tree, so pointers obtained earlier are invalid
// afterwards.
void TBloco_H::Cria() {
  rH001_ = std::make_unique<TRegistroH001>();
  rH990_ = std::make_unique<TRegistroH990>();
  static_cast<TContadoresBloco_H&>(*this) = TContadoresBloco_H{};
}

void TBloco_H::LimpaRegistros() {
  Conteudo.Clear();
  Cria();
}

TRegistroH010* TBloco_H::RegistroH010New() {
  return Pai(rH001_->RegistroH005, "H010", "H005").RegistroH010.New();
}
// The inner Pai runs first, so a missing H005 is reported before a missing H010.
TRegistroH010& TBloco_H::H010(std::string_view filho) {
  return Pai(Pai(rH001_->RegistroH005, "H010", "H005").RegistroH010, filho, "H010");
}
TRegistroH020* TBloco_H::RegistroH020New() { return H010("H020").RegistroH020.New(); }
TRegistroH030* TBloco_H::RegistroH030New() { return H010("H030").RegistroH030.New(); }

void TBloco_H::WriteRegistroH001() {
  // A zero line count marks a new generation; test it before Abertura, which raises the count.
  if (rH990_->QTD_LIN_H == 0) static_cast<TContadoresBloco_H&>(*this) = TContadoresBloco_H{};
  Abertura("H001", *rH001_, !rH001_->RegistroH005.Vazia());
  if (rH001_->IND_MOV != imComDados) return;
  WriteRegistroH005();
}

void TBloco_H::WriteRegistroH005() {
  // The reason of the inventory depends on the end of the period.
  bool comMotivo = Versao() >= vlVersao104 && DT_FIN >= D2012_07();
  for (const auto& r : rH001_->RegistroH005) {
    {
      TLinhaSped l(*this, "H005");
      l.LFill(r.DT_INV, "ddmmyyyy").LFill(r.VL_INV, 0, 2);
      if (comMotivo) l.LFill(TextoMotivo(r.MOT_INV));
      Linha(l, RegistroH005Count);
    }
    WriteRegistroH010(r);
  }
}

void TBloco_H::WriteRegistroH010(const TRegistroH005& pai) {
  // The value for income tax and the tax lists depend on its start.
  bool comValorIR = DT_INI >= D2015();
  // Tests the start of the period where the reason tests its end: a period from 15 June to 14 July
  // 2012 can get the reason but no H020 or H030.
  bool comImpostos = Versao() >= vlVersao104 && DT_INI >= D2012_07();
  for (const auto& r : pai.RegistroH010) {
    {
      TLinhaSped l(*this, "H010");
      l.LFill(r.COD_ITEM)
          .LFill(r.UNID)
          .DFill(r.QTD, 3)
          .DFill(r.VL_UNIT, 6)
          .LFill(r.VL_ITEM, 0, 2)
          .LFill(static_cast<int64_t>(r.IND_PROP))
          .LFill(r.COD_PART)
          .LFill(r.TXT_COMPL)
          .LFill(r.COD_CTA);
      if (comValorIR) l.LFill(r.VL_ITEM_IR, 0, 2);
      Linha(l, RegistroH010Count);
    }
    if (!comImpostos) continue;
    for (const auto& i : r.RegistroH020) {
      TLinhaSped l(*this, "H020");
      l.LFill(i.CST_ICMS).LFill(i.BC_ICMS, 0, 2).LFill(i.VL_ICMS, 0, 2);
      Linha(l, RegistroH020Count);
    }
    for (const auto& s : r.RegistroH030) {
      // The layout gives these amounts six decimals.
      TLinhaSped l(*this, "H030");
      l.DFill(s.VL_ICMS_OP, 6).DFill(s.VL_BC_ICMS_ST, 6).DFill(s.VL_ICMS_ST, 6).DFill(s.VL_FCP, 6);
      Linha(l, RegistroH030Count);
    }
  }
}

void TBloco_H::WriteRegistroH990() { Fechamento("H990"); }

}  // namespace sped
