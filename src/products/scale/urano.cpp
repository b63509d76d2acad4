// Loading files of the Urano scales (Urano, Urano S, URF32) and of the Ramuza scale.
#include "products/scale/carga.h"

namespace cargabal {

namespace {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;

// Fields 3 to 8 of every Urano record: code, sale type, name, price, shelf life, "D".
Registro& Produto(Registro& r, const TCargaBalItem& it) {
  return r.Numero(it.Codigo, 5, campo::Codigo)
      .Codigo(CodigoLetra(it.Tipo), campo::Tipo, NomeTipo(it.Tipo))
      .Texto(it.Descricao, 20)
      .Preco(PrecoUrano(it.ValorVenda), it.ValorVenda, campo::Preco)
      .Numero(it.Validade, 4, campo::Validade)
      .Const("D");
}

// A framed Urano record added to the product file: its two leading control characters, the
// product fields, the rest given by `corpo`, then the checksum of everything before it and ETX.
template <class Corpo>
void RegistroUrano(Carga& c, const TCargaBalItem& it, char abertura, Corpo corpo) {
  Registro r = c.Novo(it, lsItens);
  const char inicio[] = {abertura, STX};
  r.Const(std::string_view(inicio, 2));
  corpo(Produto(r, it));
  r.Soma(0, true).Const(std::string_view(&ETX, 1));
  c[lsItens].Add(r);
}

}  // namespace

void EscreverUrano(Carga& c) {
  const bool s = c.bal.Modelo == modUranoS;
  c.ParaCadaItem([&](TCargaBalItem& it, int i) {
    const bool nutricao = it.Nutricional.Qtd > 0;

    if (s) {
      // Urano S product record: six-digit code, thirty-character name; its checksum leaves
      // out the two leading control characters and is written in lower case.
      Registro r = c.Novo(it, lsItens);
      r.Const(std::string_view("\x10\x02", 2))
          .Numero(it.Codigo, 6, campo::Codigo)
          .Codigo(CodigoLetra(it.Tipo), campo::Tipo, NomeTipo(it.Tipo))
          .Texto(it.Descricao, 30)
          .Preco(PrecoUrano(it.ValorVenda), it.ValorVenda, campo::Preco)
          .Numero(it.Validade, 4, campo::Validade)
          .Const("D0000")
          .Brancos(28)
          .Soma(2, false)
          .Const(std::string_view(&ETX, 1));
      c[lsItens].Add(r);
    } else {
      RegistroUrano(c, it, 0x0A, [](Registro&) {});
    }

    if (nutricao)
      RegistroUrano(c, it, 0x0B, [](Registro& r) { r.Brancos(209); });

    if (!it.InformacaoExtra.Receita.empty())
      RegistroUrano(c, it, 0x0C, [&](Registro& r) {
        if (!nutricao) r.Brancos(209);
        r.Texto(it.InformacaoExtra.Receita, 615);
      });
  });
}

void EscreverUranoURF32(Carga& c) {
  c.ParaCadaItem([&](TCargaBalItem& it, int i) {
    const auto& nu = it.Nutricional;

    c[lsItens].Add(c.Novo(it, lsItens)
                       .NumeroBrancos(it.Codigo, 6, campo::Codigo)
                       .Const("*")
                       .Codigo(CodigoDigitoC(it.Tipo), campo::Tipo, NomeTipo(it.Tipo))
                       .Texto(it.Descricao, 20)
                       .Preco(PrecoURF32(it.ValorVenda), it.ValorVenda, campo::Preco)
                       .NumeroBrancos(it.Validade, 5, campo::Validade)
                       .Codigo(it.TipoValidade == tpvDias    ? "D"
                               : it.TipoValidade == tpvMeses ? "M"
                                                             : "",
                               campo::TipoValidade, std::to_string(static_cast<int>(it.TipoValidade))));

    Registro r = c.Novo(it, lsNutricional);
    r.NumeroBrancos(it.Codigo, 5, campo::Codigo)
        .Numero(nu.Qtd, 6, campo::Porcao)
        .Numero(nu.ValorEnergetico, 5, campo::ValorEnergetico);
    // Carbohydrate to fibre in six places with one decimal; sodium in five with two.
    for (int k = 0; k < kSodio; ++k) r.Decimal(nu.*kNutrientes[k].valor, 6, 1, kNutrientes[k].campo);
    r.Decimal(nu.Sodio, 5, 2, campo::Sodio);
    c[lsNutricional].Add(r);

    // A link names the product twice: in six places, then in five.
    auto vinculo = [&](Lista l) {
      c[l].Add(c.Novo(it, l).NumeroBrancos(it.Codigo, 6, campo::Codigo).NumeroBrancos(it.Codigo, 5, campo::Codigo));
    };
    if (nu.Qtd > 0) vinculo(lsProdutoNutricional);

    if (TemCaracteres(it.InformacaoExtra.Receita, 3) &&
        c[lsInfoExtra].AddSeNova(c.Novo(it, lsInfoExtra)
                                     .Numero(it.Codigo, 4, campo::Codigo)
                                     .Brancos(1)
                                     .Texto(it.InformacaoExtra.Receita, 254)))
      vinculo(lsProdutoReceita);
  });
}

void EscreverRamuza(Carga& c) {
  c.ParaCadaItem([&](TCargaBalItem& it, int i) {
    const auto& nu = it.Nutricional;
    Registro r = c.Novo(it, lsItens);
    r.Numero(i + 1, 4, campo::Posicao)
        .Const("A")
        .Const("0")
        .Numero(it.Codigo, 6, campo::Codigo)
        .Decimal(it.ValorVenda, 6, 2, campo::Preco)
        .Codigo(CodigoDigitoA(it.Tipo), campo::Tipo, NomeTipo(it.Tipo))
        .Numero(it.Validade, 3, campo::Validade)
        .Zeros(13)
        .Decimal(it.Tara.Valor, 5, 4, campo::Tara)
        .Numero(it.ModeloEtiqueta, 2, campo::ModeloEtiqueta)
        .Const("01").Numero(nu.Qtd, 5, campo::Porcao).Numero(nu.ValorEnergetico, 3, campo::ValorEnergetico);
    // Nutrients 02 to 08, each with the portion size in front.
    for (int k = 0; k <= kSodio; ++k)
      r.Numero(k + 2, 2, kNutrientes[k].campo)
          .Numero(nu.Qtd, 5, campo::Porcao)
          .Decimal(nu.*kNutrientes[k].valor, 3, 2, kNutrientes[k].campo);
    r.Zeros(40).Const("##").Texto(it.Descricao, 24).Const("####");
    c[lsItens].Add(r);
  });
}

}  // namespace cargabal
