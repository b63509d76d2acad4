// Loading files of the Filizola scales and of the Toledo family (Toledo, MGV5, MGV6, MGV5 Ver1).
#include "products/scale/carga.h"

namespace cargabal {

// Builds up to four lines per product: the product line is unconditional, while the department,
// nutrition and recipe lines each have their own test. The first three lists use Add, so repeated
// products repeat their lines; only the recipe list drops duplicates.
void EscreverFilizola(Carga& c) {
  c.ParaCadaItem([&](TCargaBalItem& it, int i) {
    const auto& nu = it.Nutricional;

    c[lsItens].Add(c.Novo(it, lsItens)
                       .Numero(it.Codigo, 6, campo::Codigo)
                       .Codigo(CodigoLetra(it.Tipo), campo::Tipo, NomeTipo(it.Tipo))
                       .Texto(it.Descricao, 22)
                       .Decimal(it.ValorVenda, 7, 2, campo::Preco)
                       .Numero(it.Validade, 3, campo::Validade));

    // The position counts every item of the load, also those without a department line.
    if (!it.Setor.Descricao.empty() || it.Tecla > 0)
      c[lsSetor].Add(c.Novo(it, lsSetor)
                         .Texto(it.Setor.Descricao, 12)
                         .Numero(it.Codigo, 6, campo::Codigo)
                         .Numero(i + 1, 4, campo::Posicao)
                         .Numero(it.Tecla, 3, campo::Tecla));

    // The portion text decides here, not the nutrition number or the portion size. Limpar keeps
    // that text, so a record cleared by it still gets a line, with its numbers at zero.
    if (!nu.Descricao.empty()) {
      Registro r = c.Novo(it, lsNutricional);
      r.Numero(it.Codigo, 6, campo::Codigo)
          .Texto(nu.Descricao, 35)
          .Numero(nu.ValorEnergetico, 5, campo::ValorEnergetico)
          .Zeros(4);
      // Carbohydrate to fibre, each followed by four zeros; two starred groups; sodium.
      for (int k = 0; k < kSodio; ++k) r.Decimal(nu.*kNutrientes[k].valor, 5, 1, kNutrientes[k].campo).Zeros(4);
      // The stars fill two slots of the same 5 + 4 shape as the nutrients around them. Sodium
      // therefore starts after 6 + 35 + 9 + 54 + 18 = 122 places; dropping a group would shift it.
      r.Const("*****").Const("****").Const("*****").Const("****");
      r.Decimal(nu.Sodio, 5, 1, campo::Sodio).Zeros(4);
      c[lsNutricional].Add(r);
    }

    // The product code is part of the line, so AddSeNova only drops a repeat of the same product's
    // recipe; two products sharing a text keep a line each.
    if (TemCaracteres(it.InformacaoExtra.Receita, 3))
      c[lsInfoExtra].AddSeNova(c.Novo(it, lsInfoExtra)
                                   .Brancos(12)
                                   .Numero(it.Codigo, 6, campo::Codigo)
                                   .Numero(CodigoInfoExtra(it, modFilizola), 6, campo::InfoExtra)
                                   .Texto(it.InformacaoExtra.Receita, 840)
                                   .Const("@"));
  });
}

// Everything goes into one record per product. The recipe is a field of that record rather than a
// line of its own, so it is written without a length test and there is nothing to deduplicate.
void EscreverToledo(Carga& c) {
  c.ParaCadaItem([&](TCargaBalItem& it, int i) {
    c[lsItens].Add(c.Novo(it, lsItens)
                       .Numero(it.Setor.Codigo, 2, campo::Setor)
                       .Numero(it.ModeloEtiqueta, 2, campo::ModeloEtiqueta)
                       .Codigo(CodigoDigitoB(it.Tipo), campo::Tipo, NomeTipo(it.Tipo))
                       .Numero(it.Codigo, 6, campo::Codigo)
                       .Decimal(it.ValorVenda, 6, 2, campo::Preco)
                       .Numero(it.Validade, 3, campo::Validade)
                       .Texto(it.Descricao, 50)
                       .Texto(it.InformacaoExtra.Receita, 250));
  });
}

namespace {

// The supplier's EAN-13 in twelve places, zero-filled in front; a thirteen-digit code keeps
// its first twelve digits as the MGV files have them. Anything longer is not an EAN-13 and
// cutting it would give another product's code; the field is numeric, so a letter, hyphen or
// blank in it is refused as well.
void EAN13Fornecedor(Registro& r, const TCargaBalItem& it) {
  // Digits are ASCII: any other byte is (or begins) a character that is no digit in the file.
  const std::string_view t = it.EAN13Fornecedor;
  for (char ch : t)
    if (ch < '0' || ch > '9') r.NaoNumerico(campo::EAN13Fornecedor, it.EAN13Fornecedor);
  // Must come before the cut below, which would shorten a longer code without notice.
  if (t.size() > 13) r.NaoCabe(campo::EAN13Fornecedor, it.EAN13Fornecedor, 12);
  // The two steps together give twelve places: "12345678" gets four zeros in front,
  // "7891234567895" becomes "789123456789", and an empty code becomes twelve zeros.
  if (t.size() < 12) r.Zeros(static_cast<int>(12 - t.size()));
  r.Const(t.substr(0, 12));
}

}  // namespace

// Each product gets an items line that refers by number to texts, nutrition, supplier and
// department kept in other lists. Those lists use AddSeNova because products may share an entry.
// It compares whole lines, ignoring letter case, so one number with two different texts still
// gives two lines.
void EscreverToledoMGV(Carga& c) {
  const TCargaBalModelo modelo = c.bal.Modelo;
  const bool ver1 = modelo == modToledoMGV5Ver1;
  c.ParaCadaItem([&](TCargaBalItem& it, int i) {
    const auto& nu = it.Nutricional;

    Registro item = c.Novo(it, lsItens);
    item.Numero(it.Setor.Codigo, 2, campo::Setor)
        .Codigo(CodigoDigitoB(it.Tipo), campo::Tipo, NomeTipo(it.Tipo))
        .Numero(it.Codigo, 6, campo::Codigo)
        .Decimal(it.ValorVenda, 6, 2, campo::Preco)
        .Numero(it.Validade, 3, campo::Validade)
        .Texto(it.Descricao, 50);
    // Ver1 has a shorter tail, without tare number or supplier EAN-13, and only four places for
    // the nutrition number: 10000 raises ECargaBal here but fits the six places of the other
    // layout.
    if (ver1) {
      item.Numero(it.Codigo, 6, campo::InfoExtra)
          .Zeros(3)
          .Numero(nu.Codigo, 4, campo::NutriCodigo)
          .Const("11")
          .Numero(it.CodigoFornecedor, 4, campo::Fornecedor)
          .Zeros(12).Zeros(11).Const("0").Zeros(2);
    } else {
      item.Numero(CodigoInfoExtra(it, modelo), 6, campo::InfoExtra)
          .Zeros(4)
          .Numero(nu.Codigo, 6, campo::NutriCodigo)
          .Const("11")
          .Numero(it.CodigoFornecedor, 4, campo::Fornecedor)
          .Zeros(12).Zeros(11).Const("0").Zeros(4)
          .Numero(it.CodigoTara, 4, campo::TaraCodigo)
          .Zeros(16);
      EAN13Fornecedor(item, it);
    }
    c[lsItens].Add(item);

    // The number has to be chosen as in the items record above, or the product would point to
    // another text. An observation without a long enough recipe gets no line.
    if (TemCaracteres(it.InformacaoExtra.Receita, 3))
      c[lsInfoExtra].AddSeNova(
          c.Novo(it, lsInfoExtra)
              .Numero(ver1 ? it.Codigo : CodigoInfoExtra(it, modelo), 6, campo::InfoExtra)
              .Texto(it.InformacaoExtra.Observacao, 100)
              .Texto(it.InformacaoExtra.Receita, 840));

    if (nu.Codigo > 0) {
      Registro r = c.Novo(it, lsNutricional);
      // In each Enumerado call the first number matches the size of the enumeration (3, 6 and 27)
      // and the second is the field's width, so a new enumerator needs its count changed here too.
      r.Const("N")
          .Numero(nu.Codigo, 6, campo::NutriCodigo)
          .Const("0")
          .Numero(nu.Qtd, 3, campo::Porcao)
          .Enumerado(nu.UndPorcao, 3, 1, campo::UndPorcao)
          .Numero(nu.PartInteira, 2, campo::PartInteira)
          .Enumerado(nu.PartDecimal, 6, 1, campo::PartDecimal)
          .Enumerado(nu.MedCaseira, 27, 2, campo::MedCaseira)
          .Numero(nu.ValorEnergetico, 4, campo::ValorEnergetico);
      // Carbohydrate to sodium, one implied decimal.
      constexpr int larguras[] = {4, 3, 3, 3, 3, 3, 5};
      // The widths run parallel to kNutrientes up to kSodio and must keep its order. Three places
      // with one decimal hold up to 99.9.
      for (int k = 0; k <= kSodio; ++k) r.Decimal(nu.*kNutrientes[k].valor, larguras[k], 1, kNutrientes[k].campo);
      c[lsNutricional].AddSeNova(r);
    }

    // This number comes from Tara.Codigo, whereas the MGV5/MGV6 items record writes CodigoTara;
    // the caller must fill both alike.
    if (it.Tara.Codigo > 0)
      c[lsTara].AddSeNova(c.Novo(it, lsTara)
                              .Numero(it.Tara.Codigo, 4, campo::TaraCodigo)
                              .Decimal(it.Tara.Valor, 6, 3, campo::Tara)
                              .Texto(it.Tara.Descricao, 20));

    const auto& f = it.Fornecedor;
    // Likewise, the items record takes CodigoFornecedor, not this Fornecedor.Codigo.
    if (f.Codigo > 0)
      c[lsFornecedor].AddSeNova(c.Novo(it, lsFornecedor)
                                    .Numero(f.Codigo, 4, campo::Fornecedor)
                                    .Texto(f.Observacao, 100)
                                    .Texto(f.Descricao1, 56)
                                    .Texto(f.Descricao2, 56)
                                    .Texto(f.Descricao3, 56)
                                    .Texto(f.Descricao4, 56)
                                    .Texto(f.Descricao5, 56));

    // Products of one department yield a single line; if its name differs only in letter case, the
    // first spelling stays.
    if (it.Setor.Codigo > 0)
      c[lsSetor].AddSeNova(c.Novo(it, lsSetor)
                               .Numero(it.Setor.Codigo, 2, campo::Setor)
                               .Texto(it.Setor.Descricao, 40));
  });
}

}  // namespace cargabal
