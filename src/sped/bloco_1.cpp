/*
 * Writes block 1 of the file from registers nested up to five levels deep. The New methods walk
 * down from TRegistro1001 to the parent a child needs, and the writers go through the same tree,
 * parent line first, so the output follows the nesting. WriteRegistro1001 opens the block, works
 * out whether there is anything to write and calls the other writers; WriteRegistro1990 closes it.
 * The layout version decides which trailing columns appear, and together with the state in block 0
 * it decides whether Pernambuco's registers do.
 */
#include "sped/bloco_1.h"

namespace sped {

namespace {

// The enum's ordinal is an index into the table and not the code itself. Ordinal 3 gives "04", but
// 4 gives "06" and 13 gives "16", because of the gaps. An ordinal outside 0 to 21 gives an empty
// field, so a new enumerator needs an entry here and a larger limit below.
std::string TextoConhecimento(TConhecEmbarque c) {
  // The codes of the bill-of-lading table skip 05 and 15.
  static const char* const k[] = {"01", "02", "03", "04", "06", "07", "08", "09", "10", "11", "12",
                                  "13", "14", "16", "17", "18", "19", "20", "91", "92", "93", "99"};
  int o = static_cast<int>(c);
  return (o >= 0 && o < 22) ? k[o] : "";
}

// Turns 7 into "07"; a number that already has two digits is unchanged.
std::string DoisDigitos(int n) { return SpedZerosEsquerda(std::to_string(n), 2); }

// Spaces around the number are tolerated and spaces within it are not: " 123 " passes and "1 23"
// fails. A blank value is refused, so a field tested with this is mandatory.
bool SoDigitos(std::string_view s) {
  std::string t = Trim(s);
  if (t.empty()) return false;
  for (char c : t)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

TBloco_1::TBloco_1() { Cria(); }

// Pointers obtained from the New methods belong to the old tree and dangle after this. Assigning a
// default-built base sets the register counters back to zero.
void TBloco_1::Cria() {
  r1001_ = std::make_unique<TRegistro1001>();
  r1990_ = std::make_unique<TRegistro1990>();
  static_cast<TContadoresBloco_1&>(*this) = TContadoresBloco_1{};
}

// Text and registers are dropped together, so the next generation starts from nothing.
void TBloco_1::LimpaRegistros() {
  Conteudo.Clear();
  Cria();
}

// ---- creating operations -------------------------------------------------------------------------

TRegistro1105* TBloco_1::Registro1105New() {
  return Pai(r1001_->Registro1100, "1105", "1100").Registro1105.New();
}
// A grandchild takes two steps: first the 1100, then a 1105 within it. The first step names "1105"
// as the child, since that is the level that cannot exist without a 1100.
TRegistro1110* TBloco_1::Registro1110New() {
  auto& r1100 = Pai(r1001_->Registro1100, "1105", "1100");
  return Pai(r1100.Registro1105, "1110", "1105").Registro1110.New();
}
TRegistro1210* TBloco_1::Registro1210New() {
  return Pai(r1001_->Registro1200, "1210", "1200").Registro1210.New();
}
TRegistro1255* TBloco_1::Registro1255New() {
  return Pai(r1001_->Registro1250, "1255", "1250").Registro1255.New();
}
TRegistro1310* TBloco_1::Registro1310New() {
  return Pai(r1001_->Registro1300, "1310", "1300").Registro1310.New();
}
// Same two steps as for 1110: a pump nozzle goes into a tank, and the tank into a fuel's daily
// record. Both must have been created before.
TRegistro1320* TBloco_1::Registro1320New() {
  auto& r1300 = Pai(r1001_->Registro1300, "1310", "1300");
  return Pai(r1300.Registro1310, "1320", "1310").Registro1320.New();
}
TRegistro1360* TBloco_1::Registro1360New() {
  return Pai(r1001_->Registro1350, "1360", "1350").Registro1360.New();
}
TRegistro1370* TBloco_1::Registro1370New() {
  return Pai(r1001_->Registro1350, "1370", "1350").Registro1370.New();
}
TRegistro1391* TBloco_1::Registro1391New() {
  return Pai(r1001_->Registro1390, "1391", "1390").Registro1391.New();
}
TRegistro1510* TBloco_1::Registro1510New() {
  return Pai(r1001_->Registro1500, "1510", "1500").Registro1510.New();
}
TRegistro1710* TBloco_1::Registro1710New() {
  return Pai(r1001_->Registro1700, "1710", "1700").Registro1710.New();
}
TRegistro1910* TBloco_1::Registro1910New() {
  return Pai(r1001_->Registro1900, "1910", "1900").Registro1910.New();
}
// Finds the 1910 that a new child will hang from. The outer step uses filho, so the code given is
// that of the register being created, while the inner step looks for the 1900.
TRegistro1910& TBloco_1::R1910(std::string_view filho) {
  return Pai(Pai(r1001_->Registro1900, "1910", "1900").Registro1910, filho, "1910");
}
// Builds on R1910, as R1921 builds on this one. Creating a 1922 calls R1921("1922"), then
// R1920("1921"), then R1910("1920"), which starts from the 1900 list. Each level names the next
// one down as the child in need.
TRegistro1920& TBloco_1::R1920(std::string_view filho) {
  return Pai(R1910("1920").Registro1920, filho, "1920");
}
TRegistro1921& TBloco_1::R1921(std::string_view filho) {
  return Pai(R1920("1921").Registro1921, filho, "1921");
}
// From here on each method asks for the parent one level up and adds to its list. 1922 and 1923
// hang from a 1921, while 1925 and 1926 hang directly from the 1920.
TRegistro1920* TBloco_1::Registro1920New() { return R1910("1920").Registro1920.New(); }
TRegistro1921* TBloco_1::Registro1921New() { return R1920("1921").Registro1921.New(); }
TRegistro1922* TBloco_1::Registro1922New() { return R1921("1922").Registro1922.New(); }
TRegistro1923* TBloco_1::Registro1923New() { return R1921("1923").Registro1923.New(); }
TRegistro1925* TBloco_1::Registro1925New() { return R1920("1925").Registro1925.New(); }
TRegistro1926* TBloco_1::Registro1926New() { return R1920("1926").Registro1926.New(); }
TRegistro1975* TBloco_1::Registro1975New() {
  return Pai(r1001_->Registro1970, "1975", "1970").Registro1975.New();
}

// ---- writers -------------------------------------------------------------------------------------

void TBloco_1::WriteRegistro1001() {
  // A line count of zero means the block has not started, so counters left by an earlier
  // generation are cleared before they are added to. If lines have already been counted, the
  // counters are kept.
  if (r1990_->QTD_LIN_1 == 0) static_cast<TContadoresBloco_1&>(*this) = TContadoresBloco_1{};
  const TRegistro1001& r = *r1001_;
  // Needs the layout, block 0 and the state together. The pointer is tested before it is used, so
  // without a block 0 the result is simply false.
  const bool pernambuco = Versao() >= vlVersao112 && Bloco_0 && Bloco_0->Registro0000().UF == "PE";
  // The third argument is true when at least one list has content. Pernambuco's three lists count
  // only for its own taxpayers: with only 1960 filled and the state "SP" the result is false, so
  // the block is not opened as holding data that would then not be written.
  Abertura("1001", *r1001_,
           !(r.Registro1010.Vazia() && r.Registro1100.Vazia() && r.Registro1200.Vazia() &&
             r.Registro1250.Vazia() && r.Registro1300.Vazia() && r.Registro1350.Vazia() &&
             r.Registro1390.Vazia() && r.Registro1400.Vazia() && r.Registro1500.Vazia() &&
             r.Registro1600.Vazia() && r.Registro1700.Vazia() && r.Registro1800.Vazia() &&
             r.Registro1900.Vazia() &&
             (!pernambuco || (r.Registro1960.Vazia() && r.Registro1970.Vazia() &&
                              r.Registro1980.Vazia()))));
  // Without data only the opening line is written here, and none of the writers below runs.
  if (r1001_->IND_MOV != imComDados) return;
  WriteRegistro1010();
  WriteRegistro1100();
  WriteRegistro1200();
  WriteRegistro1250();
  WriteRegistro1300();
  WriteRegistro1350();
  WriteRegistro1390();
  WriteRegistro1400();
  WriteRegistro1500();
  WriteRegistro1600();
  WriteRegistro1700();
  WriteRegistro1800();
  WriteRegistro1900();
  // Pernambuco's registers exist from layout 013, for its taxpayers only.
  if (pernambuco) {
    WriteRegistro1960();
    WriteRegistro1970();
    WriteRegistro1980();
  }
}

// Columns are only ever added at the end. The two tests are not exclusive: version 113 also meets
// the first, so it gets the three GIAF columns and then the last one, while 112 gets just the
// three.
void TBloco_1::WriteRegistro1010() {
  const TCodVer ver = Versao();
  for (const auto& r : r1001_->Registro1010) {
    TLinhaSped l(*this, "1010");
    l.LFill(r.IND_EXP)
        .LFill(r.IND_CCRF)
        .LFill(r.IND_COMB)
        .LFill(r.IND_USINA)
        .LFill(r.IND_VA)
        .LFill(r.IND_EE)
        .LFill(r.IND_CART)
        .LFill(r.IND_FORM)
        .LFill(r.IND_AER);
    if (ver >= vlVersao112) l.LFill(r.IND_GIAF1).LFill(r.IND_GIAF3).LFill(r.IND_GIAF4);
    if (ver >= vlVersao113) l.LFill(r.IND_REST_RESSARC_COMPL_ICMS);
    Linha(l, Registro1010Count);
  }
}

void TBloco_1::WriteRegistro1100() {
  for (const auto& r : r1001_->Registro1100) {
    {
      // The braces end the parent's line object before the lines of its children are begun. The
      // same shape recurs in the other registers that have children.
      TLinhaSped l(*this, "1100");
      l.LFill(static_cast<int64_t>(r.IND_DOC))
          .LFill(r.NRO_DE)
          .LFill(r.DT_DE, "ddmmyyyy")
          .LFill(static_cast<int64_t>(r.NAT_EXP))
          .LFill(r.NRO_RE)
          .LFill(r.DT_RE, "ddmmyyyy")
          .LFill(r.CHC_EMB)
          .LFill(r.DT_CHC, "ddmmyyyy")
          .LFill(r.DT_AVB, "ddmmyyyy")
          .LFill(TextoConhecimento(r.TP_CHC))
          .LFill(r.PAIS);
      Linha(l, Registro1100Count);
    }
    // Each 1105 is followed at once by its own 1110 lines and only then by the next 1105. Writing
    // one level after the other would attach the 1110 lines to the wrong document.
    for (const auto& n : r.Registro1105) {
      {
        TLinhaSped l(*this, "1105");
        l.LFill(n.COD_MOD)
            .LFill(n.SERIE)
            .LFill(n.NUM_DOC)
            .LFill(n.CHV_NFE)
            .LFill(n.DT_DOC, "ddmmyyyy")
            .LFill(n.COD_ITEM);
        Linha(l, Registro1105Count);
      }
      for (const auto& d : n.Registro1110) {
        TLinhaSped l(*this, "1110");
        l.LFill(d.COD_PART)
            .LFill(d.COD_MOD)
            .LFill(d.SER)
            .LFill(d.NUM_DOC)
            .LFill(d.DT_DOC, "ddmmyyyy")
            .LFill(d.CHV_NFE)
            .LFill(d.NR_MEMO)
            .DFill(d.QTD, 3)
            .LFill(d.UNID);
        Linha(l, Registro1110Count);
      }
    }
  }
}

void TBloco_1::WriteRegistro1200() {
  for (const auto& r : r1001_->Registro1200) {
    {
      TLinhaSped l(*this, "1200");
      l.LFill(r.COD_AJ_APUR);
      // The order of the values in the braces is the column order. They are all of one type, so
      // swapping two of them compiles and puts the amounts in the wrong columns.
      for (double v : {r.SLD_CRED, r.CRED_APR, r.CRED_RECEB, r.CRED_UTIL, r.SLD_CRED_FIM})
        l.LFill(v, 0, 2);
      Linha(l, Registro1200Count);
    }
    // Uses of a credit follow the balance they draw from; a credit without uses yields just the
    // 1200 line.
    for (const auto& u : r.Registro1210) {
      TLinhaSped l(*this, "1210");
      l.LFill(u.TIPO_UTIL).LFill(u.NR_DOC).LFill(u.VL_CRED_UTIL, 0, 2).LFill(u.CHV_DOCe);
      Linha(l, Registro1210Count);
    }
  }
}

void TBloco_1::WriteRegistro1250() {
  for (const auto& r : r1001_->Registro1250) {
    {
      TLinhaSped l(*this, "1250");
      for (double v : {r.VL_CREDITO_ICMS_OP, r.VL_ICMS_ST_REST, r.VL_FCP_ST_REST,
                       r.VL_ICMS_ST_COMPL, r.VL_FCP_ST_COMPL})
        l.LFill(v, 0, 2);
      Linha(l, Registro1250Count);
    }
    // The five amounts repeat those of 1250 in the same order, split by reason. Nothing here
    // compares their sum with the parent's totals.
    for (const auto& m : r.Registro1255) {
      TLinhaSped l(*this, "1255");
      l.LFill(m.COD_MOT_REST_COMPL);
      for (double v : {m.VL_CREDITO_ICMS_OP_MOT, m.VL_ICMS_ST_REST_MOT, m.VL_FCP_ST_REST_MOT,
                       m.VL_ICMS_ST_COMPL_MOT, m.VL_FCP_ST_COMPL_MOT})
        l.LFill(v, 0, 2);
      Linha(l, Registro1255Count);
    }
  }
}

void TBloco_1::WriteRegistro1300() {
  for (const auto& r : r1001_->Registro1300) {
    {
      TLinhaSped l(*this, "1300");
      l.LFill(r.COD_ITEM).LFill(r.DT_FECH, "ddmmyyyy");
      // Volumes go through DFill with three decimals, unlike the amounts of money elsewhere in the
      // block. The balance is written as supplied; it is not worked out from the other columns.
      for (double v : {r.ESTQ_ABERT, r.VOL_ENTR, r.VOL_DISP, r.VOL_SAIDAS, r.ESTQ_ESCR,
                       r.VAL_AJ_PERDA, r.VAL_AJ_GANHO, r.FECH_FISICO})
        l.DFill(v, 3);
      Linha(l, Registro1300Count);
    }
    for (const auto& t : r.Registro1310) {
      {
        TLinhaSped l(*this, "1310");
        l.LFill(t.NUM_TANQUE);
        // The same eight columns as in 1300, for one tank. Keep both lists in the same order when
        // changing either.
        for (double v : {t.ESTQ_ABERT, t.VOL_ENTR, t.VOL_DISP, t.VOL_SAIDAS, t.ESTQ_ESCR,
                         t.VAL_AJ_PERDA, t.VAL_AJ_GANHO, t.FECH_FISICO})
          l.DFill(v, 3);
        Linha(l, Registro1310Count);
      }
      for (const auto& b : t.Registro1320) {
        TLinhaSped l(*this, "1320");
        l.LFill(b.NUM_BICO)
            .LFill(b.NR_INTERV)
            .LFill(b.MOT_INTERV)
            .LFill(b.NOM_INTERV)
            .LFill(b.CNPJ_INTERV)
            .LFill(b.CPF_INTERV);
        // The closing reading comes before the opening one in this register.
        for (double v : {b.VAL_FECHA, b.VAL_ABERT, b.VOL_AFERI, b.VOL_VENDAS}) l.DFill(v, 3);
        Linha(l, Registro1320Count);
      }
    }
  }
}

void TBloco_1::WriteRegistro1350() {
  for (const auto& r : r1001_->Registro1350) {
    {
      TLinhaSped l(*this, "1350");
      l.LFill(r.SERIE).LFill(r.FABRICANTE).LFill(r.MODELO).LFill(
          static_cast<int64_t>(r.TIPO_MEDICAO));
      Linha(l, Registro1350Count);
    }
    // The seals of a pump all come before its nozzles, since both lists are children of the same
    // 1350.
    for (const auto& s : r.Registro1360) {
      TLinhaSped l(*this, "1360");
      l.LFill(s.NUM_LACRE).LFill(s.DT_APLICACAO, "ddmmyyyy");
      Linha(l, Registro1360Count);
    }
    for (const auto& b : r.Registro1370) {
      TLinhaSped l(*this, "1370");
      l.LFill(b.NUM_BICO).LFill(b.COD_ITEM).LFill(b.NUM_TANQUE);
      Linha(l, Registro1370Count);
    }
  }
}

void TBloco_1::WriteRegistro1390() {
  // Read once, so the lines of one generation share the same number of columns.
  const bool residuos = Versao() >= vlVersao113;
  for (const auto& r : r1001_->Registro1390) {
    {
      TLinhaSped l(*this, "1390");
      l.LFill(r.COD_PROD);
      Linha(l, Registro1390Count);
    }
    for (const auto& d : r.Registro1391) {
      TLinhaSped l(*this, "1391");
      l.LFill(d.DT_REGISTRO, "ddmmyyyy");
      // Fourteen quantities for one day, in column order. Molasses and the alcohol made from it
      // take the last four places, after the closing stock of the product.
      for (double v : {d.QTD_MOID, d.ESTQ_INI, d.QTD_PRODUZ, d.ENT_ANID_HID, d.OUTR_ENTR, d.PERDA,
                       d.CONS, d.SAI_ANI_HID, d.SAIDAS, d.ESTQ_FIN, d.ESTQ_INI_MEL,
                       d.PROD_DIA_MEL, d.UTIL_MEL, d.PROD_ALC_MEL})
        l.LFill(v, 0, 2);
      l.LFill(d.OBS);
      // The three residue columns come after OBS, so older layouts end at the remark and the
      // columns before it do not move.
      if (residuos)
        l.LFill(d.COD_ITEM).LFill(static_cast<int64_t>(d.TP_RESIDUO)).LFill(d.QTD_RESIDUO, 0, 2);
      Linha(l, Registro1391Count);
    }
  }
}

// A flat register: one line for each item and municipality, with no children and no checks.
void TBloco_1::WriteRegistro1400() {
  for (const auto& r : r1001_->Registro1400) {
    TLinhaSped l(*this, "1400");
    l.LFill(r.COD_ITEM).LFill(r.MUN).LFill(r.VALOR, 0, 2);
    Linha(l, Registro1400Count);
  }
}

// The columns are spread over several statements because the types differ, but they form one line:
// the loop of ten amounts must stay between DT_E_S and COD_INF.
void TBloco_1::WriteRegistro1500() {
  for (const auto& r : r1001_->Registro1500) {
    {
      TLinhaSped l(*this, "1500");
      l.LFill(r.IND_OPER)
          .LFill(r.IND_EMIT)
          .LFill(r.COD_PART)
          .LFill(r.COD_MOD)
          .LFill(SpedTextoSituacao(r.COD_SIT))
          .LFill(r.SER)
          .LFill(r.SUB)
          .LFill(DoisDigitos(static_cast<int>(r.COD_CONS) + 1))
          .LFill(r.NUM_DOC)
          .LFill(r.DT_DOC, "ddmmyyyy")
          .LFill(r.DT_E_S, "ddmmyyyy");
      for (double v : {r.VL_DOC, r.VL_DESC, r.VL_FORN, r.VL_SERV_NT, r.VL_TERC, r.VL_DA,
                       r.VL_BC_ICMS, r.VL_ICMS, r.VL_BC_ICMS_ST, r.VL_ICMS_ST})
        l.LFill(v, 0, 2);
      // A connection of no kind is an empty field, as in the electricity bills of block C.
      l.LFill(r.COD_INF)
          .LFill(r.VL_PIS, 0, 2)
          .LFill(r.VL_COFINS, 0, 2)
          .LFill(static_cast<int64_t>(SpedNumeroLigacao(r.TP_LIGACAO)), 0, true)
          .LFill(SpedTextoGrupoTensao(r.COD_GRUPO_TENSAO));
      Linha(l, Registro1500Count);
    }
    // CST_ICMS takes width 3 and CFOP width 4. The six tax values that follow mix bases, rates and
    // amounts, all in the same format.
    for (const auto& i : r.Registro1510) {
      TLinhaSped l(*this, "1510");
      l.LFill(i.NUM_ITEM)
          .LFill(i.COD_ITEM)
          .LFill(i.COD_CLASS)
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
      Linha(l, Registro1510Count);
    }
  }
}

void TBloco_1::WriteRegistro1600() {
  for (const auto& r : r1001_->Registro1600) {
    TLinhaSped l(*this, "1600");
    l.LFill(r.COD_PART).LFill(r.TOT_CREDITO, 0, 2).LFill(r.TOT_DEBITO, 0, 2);
    Linha(l, Registro1600Count);
  }
}

// Reports through Check only when the test fails. The message needs one %s, which receives the
// value as it was entered, spaces included.
void TBloco_1::ChecaNumeracao(const std::string& valor, const char* mensagem) {
  if (!SoDigitos(valor)) Check(false, mensagem, {valor});
}

void TBloco_1::WriteRegistro1700() {
  // All three numbers are tested before the line is built, and an empty authorization number is
  // refused like an empty document number. Nothing here compares the first number with the last.
  for (const auto& r : r1001_->Registro1700) {
    ChecaNumeracao(r.NUM_DOC_INI,
                   "(1-1700) Documento Fiscal: Numeração incorreta \"%s\" para Documento Inicial");
    ChecaNumeracao(r.NUM_DOC_FIN,
                   "(1-1700) Documento Fiscal: Numeração incorreta \"%s\" para Documento Final");
    ChecaNumeracao(r.NUM_AUT,
                   "(1-1700) Documento Fiscal: Numeração incorreta \"%s\" para Número Autorização");
    {
      TLinhaSped l(*this, "1700");
      // The ordinal is the code, so ordinal 0 gives "00". Reordering the enum would change the
      // codes in the file.
      l.LFill(DoisDigitos(static_cast<int>(r.COD_DISP)), 2)
          .LFill(r.COD_MOD, 2)
          .LFill(r.SER, 4)
          .LFill(r.SUB, 3)
          .LFill(r.NUM_DOC_INI, 12)
          .LFill(r.NUM_DOC_FIN, 12)
          .LFill(r.NUM_AUT, 60);
      Linha(l, Registro1700Count);
    }
    for (const auto& c : r.Registro1710) {
      // A cancelled range is tested when its turn comes, after the 1700 line and the earlier
      // ranges have already been added.
      ChecaNumeracao(c.NUM_DOC_INI, "(1-1710) Documento Fiscal Cancelado: Numeração incorreta "
                                    "\"%s\" para Documento Inicial");
      ChecaNumeracao(c.NUM_DOC_FIN, "(1-1710) Documento Fiscal Cancelado: Numeração incorreta "
                                    "\"%s\" para Documento Final");
      TLinhaSped l(*this, "1710");
      l.LFill(c.NUM_DOC_INI, 12).LFill(c.NUM_DOC_FIN, 12);
      Linha(l, Registro1710Count);
    }
  }
}

void TBloco_1::WriteRegistro1800() {
  for (const auto& r : r1001_->Registro1800) {
    TLinhaSped l(*this, "1800");
    // Every number of this register passes true as its last argument, which sets it apart from the
    // other amounts in the block.
    l.LFill(r.VL_CARGA, 0, 2, true)
        .LFill(r.VL_PASS, 0, 2, true)
        .LFill(r.VL_FAT, 0, 2, true)
        .DFill(r.IND_RAT, 6, true);  // a proration index of six decimals
    for (double v : {r.VL_ICMS_ANT, r.VL_BC_ICMS, r.VL_ICMS_APUR, r.VL_BC_ICMS_APUR, r.VL_DIF})
      l.LFill(v, 0, 2, true);
    Linha(l, Registro1800Count);
  }
}

// Covers the upper two levels of the tree and leaves the deeper ones to WriteRegistro1920, called
// once for each period.
void TBloco_1::WriteRegistro1900() {
  for (const auto& r : r1001_->Registro1900) {
    {
      TLinhaSped l(*this, "1900");
      l.LFill(r.IND_APUR_ICMS, 1).LFill(r.DESCR_COMPL_OUT_APUR);
      Linha(l, Registro1900Count);
    }
    for (const auto& p : r.Registro1910) {
      {
        TLinhaSped l(*this, "1910");
        l.LFill(p.DT_INI, "ddmmyyyy").LFill(p.DT_FIN, "ddmmyyyy");
        Linha(l, Registro1910Count);
      }
      WriteRegistro1920(p);
    }
  }
}

// Must be called right after the line of its 1910. For each assessment the adjustments come first,
// each with its processes (1922) and documents (1923), then the additional values and the
// obligations.
void TBloco_1::WriteRegistro1920(const TRegistro1910& pai) {
  for (const auto& r : pai.Registro1920) {
    {
      TLinhaSped l(*this, "1920");
      // Twelve totals in column order, written as supplied. The adjustments below are not added up
      // here, so the caller must keep the two in agreement.
      for (double v : {r.VL_TOT_TRANSF_DEBITOS_OA, r.VL_TOT_AJ_DEBITOS_OA, r.VL_ESTORNOS_CRED_OA,
                       r.VL_TOT_TRANSF_CREDITOS_OA, r.VL_TOT_AJ_CREDITOS_OA,
                       r.VL_ESTORNOS_DEB_OA, r.VL_SLD_CREDOR_ANT_OA, r.VL_SLD_APURADO_OA,
                       r.VL_TOT_DED, r.VL_ICMS_RECOLHER_OA, r.VL_SLD_CREDOR_TRANSP_OA,
                       r.DEB_ESP_OA})
        l.LFill(v, 0, 2);
      Linha(l, Registro1920Count);
    }
    for (const auto& a : r.Registro1921) {
      {
        TLinhaSped l(*this, "1921");
        l.LFill(a.COD_AJ_APUR).LFill(a.DESCR_COMPL_AJ).LFill(a.VL_AJ_APUR, 0, 2);
        Linha(l, Registro1921Count);
      }
      for (const auto& i : a.Registro1922) {
        TLinhaSped l(*this, "1922");
        l.LFill(i.NUM_DA).LFill(i.NUM_PROC).LFill(i.IND_PROC).LFill(i.PROC).LFill(i.TXT_COMPL);
        Linha(l, Registro1922Count);
      }
      for (const auto& d : a.Registro1923) {
        TLinhaSped l(*this, "1923");
        l.LFill(d.COD_PART)
            .LFill(d.COD_MOD)
            .LFill(d.SER)
            .LFill(d.SUB)
            .LFill(d.NUM_DOC)
            .LFill(d.DT_DOC, "ddmmyyyy")
            .LFill(d.COD_ITEM)
            .LFill(d.VL_AJ_ITEM, 0, 2)
            .LFill(d.CHV_DOCe);
        Linha(l, Registro1923Count);
      }
    }
    // Back at the level of 1920: these lines belong to the assessment and not to the last
    // adjustment written above them.
    for (const auto& i : r.Registro1925) {
      TLinhaSped l(*this, "1925");
      l.LFill(i.COD_INF_ADIC).LFill(i.VL_INF_ADIC, 0, 2).LFill(i.DESCR_COMPL_AJ);
      Linha(l, Registro1925Count);
    }
    for (const auto& o : r.Registro1926) {
      TLinhaSped l(*this, "1926");
      l.LFill(o.COD_OR)
          .LFill(o.VL_OR, 0, 2)
          .LFill(o.DT_VCTO, "ddmmyyyy")
          .LFill(o.COD_REC)
          .LFill(o.NUM_PROC)
          .LFill(o.IND_PROC)
          .LFill(o.PROC)
          .LFill(o.TXT_COMPL)
          .LFill(o.MES_REF);
      Linha(l, Registro1926Count);
    }
  }
}

// Reached only when WriteRegistro1001 has found a taxpayer of Pernambuco in a layout that has the
// register; there is no test of its own.
void TBloco_1::WriteRegistro1960() {
  for (const auto& r : r1001_->Registro1960) {
    TLinhaSped l(*this, "1960");
    l.LFill(r.IND_AP);
    for (double v : {r.G1_01, r.G1_02, r.G1_03, r.G1_04, r.G1_05, r.G1_06, r.G1_07, r.G1_08,
                     r.G1_09, r.G1_10, r.G1_11})
      l.LFill(v, 0, 2);
    Linha(l, Registro1960Count);
  }
}

void TBloco_1::WriteRegistro1970() {
  for (const auto& r : r1001_->Registro1970) {
    {
      TLinhaSped l(*this, "1970");
      l.LFill(r.IND_AP);
      // G3_T stands between G3_07 and G3_08, so the columns do not simply follow the numbering.
      for (double v : {r.G3_01, r.G3_02, r.G3_03, r.G3_04, r.G3_05, r.G3_06, r.G3_07, r.G3_T,
                       r.G3_08, r.G3_09})
        l.LFill(v, 0, 2);
      Linha(l, Registro1970Count);
    }
    for (const auto& a : r.Registro1975) {
      TLinhaSped l(*this, "1975");
      // The numbering goes on from the parent, which ends at G3_09, with the rate in front.
      for (double v : {a.ALIQ_IMP_BASE, a.G3_10, a.G3_11, a.G3_12}) l.LFill(v, 0, 2);
      Linha(l, Registro1975Count);
    }
  }
}

// Last of the three registers of Pernambuco and last before the closing line: IND_AP and then
// twelve amounts.
void TBloco_1::WriteRegistro1980() {
  for (const auto& r : r1001_->Registro1980) {
    TLinhaSped l(*this, "1980");
    l.LFill(r.IND_AP);
    for (double v : {r.G4_01, r.G4_02, r.G4_03, r.G4_04, r.G4_05, r.G4_06, r.G4_07, r.G4_08,
                     r.G4_09, r.G4_10, r.G4_11, r.G4_12})
      l.LFill(v, 0, 2);
    Linha(l, Registro1980Count);
  }
}

// Must come after WriteRegistro1001, when the other lines of the block have been added.
void TBloco_1::WriteRegistro1990() { Fechamento("1990"); }

}  // namespace sped
