/*
 * Keeps the G001 register tree of block G and writes it as text lines. Registers are created
 * parent first and fetched through Pai; WriteRegistroG001 then resets the counters, writes the
 * opening line and descends from G110 through G125 to G130 and G140, and WriteRegistroG990 closes
 * the block. Each writer receives its parent register and reads the layout version from block 0,
 * which decides whether a line exists and which fields it has. Item codes are also looked up in
 * register 0200 there.
 */
#include "sped/bloco_g.h"

namespace sped {

TBloco_G::TBloco_G() { Cria(); }

// Destroys the previous G001 and G990, so references obtained before this call are no longer
// valid.
void TBloco_G::Cria() {
  rG001_ = std::make_unique<TRegistroG001>();
  rG990_ = std::make_unique<TRegistroG990>();
  static_cast<TContadoresBloco_G&>(*this) = TContadoresBloco_G{};
}

// Clears the text along with the registers, so that the line count of 0 in the new G990 matches an
// empty Conteudo.
void TBloco_G::LimpaRegistros() {
  Conteudo.Clear();
  Cria();
}

// Cannot use G125(), which requires a G125 to exist already.
TRegistroG125* TBloco_G::RegistroG125New() {
  return Pai(rG001_->RegistroG110, "G125", "G110").RegistroG125.New();
}
// Two levels are checked, first a G110 and then a G125 in it; filho names the child to be created
// and matters only to the second check.
TRegistroG125& TBloco_G::G125(std::string_view filho) {
  return Pai(Pai(rG001_->RegistroG110, "G125", "G110").RegistroG125, filho, "G125");
}
TRegistroG126* TBloco_G::RegistroG126New() { return G125("G126").RegistroG126.New(); }
TRegistroG130* TBloco_G::RegistroG130New() { return G125("G130").RegistroG130.New(); }
// Three levels are needed here. The first call names G130 as the child because that is the link
// below G125; the last check names G140.
TRegistroG140* TBloco_G::RegistroG140New() {
  return Pai(G125("G130").RegistroG130, "G140", "G130").RegistroG140.New();
}

void TBloco_G::WriteRegistroG001() {
  // Only a new generation, with no line counted yet, clears the register counters.
  if (rG990_->QTD_LIN_G == 0) static_cast<TContadoresBloco_G&>(*this) = TContadoresBloco_G{};
  Abertura("G001", *rG001_, !rG001_->RegistroG110.Vazia());
  // Without a G110 the block consists of its opening and closing lines.
  if (rG001_->IND_MOV != imComDados) return;
  WriteRegistroG110();
}

// The layouts before 003 define no line for G110 and G125: their children are still written, and
// only what was written is counted.
void TBloco_G::WriteRegistroG110() {
  const TCodVer ver = Versao();
  for (const auto& r : rG001_->RegistroG110) {
    if (ver >= vlVersao102) {
      // The dates are the file's period, whatever the register holds.
      TLinhaSped l(*this, "G110");
      l.LFill(DT_INI, "ddmmyyyy").LFill(DT_FIN, "ddmmyyyy");
      // vlVersao102 alone has this field and the closing balance below; later versions leave both
      // out, which shifts the fields after them.
      if (ver == vlVersao102) l.LFill(r.MODO_CIAP);
      l.LFill(r.SALDO_IN_ICMS, 0, 2);
      if (ver == vlVersao102) l.LFill(r.SALDO_FN_ICMS, 0, 2);
      l.LFill(r.SOM_PARC, 0, 2)
          .LFill(r.VL_TRIB_EXP, 0, 2)
          .LFill(r.VL_TOTAL, 0, 2)
          .DFill(r.IND_PER_SAI, 8)
          .LFill(r.ICMS_APROP, 0, 2)
          .LFill(r.SOM_ICMS_OC, 0, 2);
      Linha(l, RegistroG110Count);
    }
    // Outside the version test, so the walk goes on below a G110 that has no line.
    WriteRegistroG125(r);
  }
}

void TBloco_G::WriteRegistroG125(const TRegistroG110& pai) {
  const TCodVer ver = Versao();
  for (const auto& r : pai.RegistroG125) {
    if (ver >= vlVersao102) {
      TLinhaSped l(*this, "G125");
      l.LFill(r.COD_IND_BEM)
          .LFill(r.DT_MOV, "ddmmyyyy")
          .LFill(SpedTextoMovimentoBem(r.TIPO_MOV))
          .LFill(r.VL_IMOB_ICMS_OP, 0, 2)
          .LFill(r.VL_IMOB_ICMS_ST, 0, 2)
          .LFill(r.VL_IMOB_ICMS_FRT, 0, 2)
          .LFill(r.VL_IMOB_ICMS_DIF, 0, 2)
          .LFill(static_cast<int64_t>(r.NUM_PARC), 3)
          .LFill(r.VL_PARC_PASS, 0, 2);
      // Up to vlVersao102 the appropriated instalment closes the line; from vlVersao103 on the
      // field is dropped.
      if (ver == vlVersao102) l.LFill(r.VL_PARC_APROP, 0, 2);
      Linha(l, RegistroG125Count);
    }
    // Starts one version later than G125: with vlVersao102 the G125 is written and its G126
    // registers are skipped, neither written nor counted.
    if (ver >= vlVersao103) {
      for (const auto& o : r.RegistroG126) {
        TLinhaSped l(*this, "G126");
        l.LFill(o.DT_INI, "ddmmyyyy")
            .LFill(o.DT_FIN, "ddmmyyyy")
            .LFill(static_cast<int64_t>(o.NUM_PARC), 3)
            .LFill(o.VL_PARC_PASS, 0, 2)
            .LFill(o.VL_TRIB_OC, 0, 2)
            .LFill(o.VL_TOTAL, 0, 2)
            .DFill(o.IND_PER_SAI, 8)
            .LFill(o.VL_PARC_APROP, 0, 2);
        Linha(l, RegistroG126Count);
      }
    }
    // Comes after the G126 lines, so both kinds of children follow their G125 in order of code.
    WriteRegistroG130(r);
  }
}

void TBloco_G::WriteRegistroG130(const TRegistroG125& pai) {
  // Used for both registers below: it adds NUM_DA to G130 and the quantity, unit and tax amounts
  // to G140.
  const bool leiaute2020 = Versao() >= vlVersao113;
  for (const auto& r : pai.RegistroG130) {
    {
      TLinhaSped l(*this, "G130");
      l.LFill(static_cast<int64_t>(r.IND_EMIT))
          .LFill(r.COD_PART)
          .LFill(r.COD_MOD)
          .LFill(r.SERIE)
          .LFill(r.NUM_DOC)
          .LFill(r.CHV_NFE_CTE)
          .LFill(r.DT_DOC, "ddmmyyyy");
      if (leiaute2020) l.LFill(r.NUM_DA);
      Linha(l, RegistroG130Count);
    }
    for (const auto& i : r.RegistroG140) {
      // The null test comes first, so a block without a linked block 0 reports the item as not
      // found instead of dereferencing a null pointer.
      if (!Bloco_0 || !Bloco_0->Registro0001().Registro0200.LocalizaRegistro(i.COD_ITEM))
        Check(false, "(G-G140) ITENS: O código do item \"%s\" não existe no registro 0200!",
              {i.COD_ITEM});
      TLinhaSped l(*this, "G140");
      l.LFill(i.NUM_ITEM, 3).LFill(i.COD_ITEM);
      // Before vlVersao113 the line ends after the item code, and quantities or amounts that were
      // filled in are not written.
      if (leiaute2020) {
        l.DFill(i.QTDE, 5)  // the quantity keeps the five decimals of the layout
            .LFill(i.UNID)
            .LFill(i.VL_ICMS_OP_APLICADO, 0, 2)
            .LFill(i.VL_ICMS_ST_APLICADO, 0, 2)
            .LFill(i.VL_ICMS_FRT_APLICADO, 0, 2)
            .LFill(i.VL_ICMS_DIF_APLICADO, 0, 2);
      }
      Linha(l, RegistroG140Count);
    }
  }
}

// No events are passed here, so block G has no hooks around its closing line.
void TBloco_G::WriteRegistroG990() { Fechamento("G990"); }

}  // namespace sped
