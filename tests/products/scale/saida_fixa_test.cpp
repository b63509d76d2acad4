// The files of every scale model for a varied load of products, held by size and fingerprint:
// any byte that moves in any file shows here. The field-by-field expectations live in
// layouts_test.cpp; this table guards the whole files, so that a change in how the lines are
// assembled or written cannot alter what the scales load.
//
// When a layout is changed on purpose, the failure message prints the new rows of the table.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fixture.h"

namespace {

// Texts chosen for what the writers must do with them: accents and the euro sign (one byte in
// Windows-1252), a character with no Windows-1252 byte, line breaks and tabs, blanks at the
// ends, texts longer than every field, an empty text.
const char* const kDescricoes[] = {
    "Queijo Minas Frescal",
    "Pão de Queijo",
    "AÇÚCAR REFINADO UNIÃO 1KG",
    "Café € 500g \"extra forte\"",
    "Linha\tcom\r\nquebra",
    "  Espaços nas pontas  ",
    "Mortadela Defumada Fatiada Especial da Casa com Pistache e Azeitonas Pretas",
    "Chá 日本 verde",
    "",
    "pão de queijo",
    "Ovos Brancos Dúzia",
    "Peito de Frango Congelado",
};

const char* const kReceitas[] = {
    "",
    "ok",
    "Leite pasteurizado, sal e coalho.",
    "LEITE PASTEURIZADO, SAL E COALHO.",
    "Farinha de trigo enriquecida com ferro e ácido fólico, açúcar, gordura vegetal, sal.\r\n"
    "Contém glúten. Pode conter traços de leite.",
};

const char* const kSetores[] = {"FRIOS", "Padaria", "PADARIA", "AÇOUGUE", "Hortifrúti"};

// The load of 24 products, within the limits every model takes: codes below 10,000, prices up
// to 9.999,99 (six places with two decimals), nutrients below 10 (Ramuza), energy below 1,000.
void CargaVariada(TCargaBal& bal) {
  const bool toledo = bal.Modelo == modToledo || bal.Modelo == modToledoMGV5 || bal.Modelo == modToledoMGV6 ||
                      bal.Modelo == modToledoMGV5Ver1;
  std::string longa;
  for (int k = 0; k < 40; ++k) longa += "Ingrediente número " + std::to_string(k) + ", ";
  for (int k = 1; k <= 24; ++k) {
    TCargaBalItem* i = bal.Produtos.New();
    i->Codigo = k == 24 ? 9999 : (k * 389) % 9000 + 1;
    i->Tipo = k % 2 ? tpvPeso : tpvUnidade;
    if (toledo && k % 5 == 0) i->Tipo = tpvEAN13;
    if (toledo && k % 7 == 0) i->Tipo = tpvEAN13Und;
    i->TipoValidade = k % 3 == 0 ? tpvMeses : tpvDias;
    i->ModeloEtiqueta = static_cast<int16_t>(1 + k % 3);
    i->Descricao = kDescricoes[k % std::size(kDescricoes)];
    // Rounding (Urano) against cutting (the others) shows in the prices with four decimals.
    const int64_t precos[] = {0, 39900, 12345678, 99999900, 5, 15055, 1000000, 7777777};
    i->ValorVenda = Currency::FromRaw(precos[k % std::size(precos)]);
    i->Validade = static_cast<int16_t>(k % 4 ? k * 41 % 1000 : 0);
    if (k % 4 != 1) {
      i->Setor.Codigo = 1 + k % std::size(kSetores);
      i->Setor.Descricao = kSetores[k % std::size(kSetores)];
    }
    i->Tecla = k % 6 == 0 ? k * 3 : 0;
    auto& info = i->InformacaoExtra;
    info.Receita = k == 23 ? longa : kReceitas[k % std::size(kReceitas)];
    if (k % 8 == 3) info.Codigo = 50 + k;
    if (k % 3 == 0) info.Observacao = "Manter refrigerado entre 0 °C e 5 °C";
    auto& nu = i->Nutricional;
    if (k % 3 != 2) {
      nu.Codigo = k % 5 == 0 ? 0 : 100 + k % 6;
      nu.Descricao = k % 2 ? "1 Fatia ou 30 gramas" : "2 Colheres de sopa (20 g)";
      nu.Qtd = k % 5 == 0 ? 0 : 10 * k;
      nu.UndPorcao = static_cast<TCargaBalNutriUndPorcao>(k % 3);
      nu.PartInteira = k % 4;
      nu.PartDecimal = static_cast<TCargaBalNutriPartdecimal>(k % 6);
      nu.MedCaseira = static_cast<TCargaBalNutriMedCaseira>(k % 27);
      nu.ValorEnergetico = k * 37 % 1000;
      nu.Carboidrato = Currency::FromRaw(k * 3917 % 99999);
      nu.Proteina = Currency::FromRaw(k * 2113 % 99999);
      nu.GorduraTotal = Currency::FromRaw(k * 1571 % 99999);
      nu.GorduraSaturada = Currency::FromRaw(k * 733 % 99999);
      nu.GorduraTrans = Currency::FromRaw(k % 4 == 0 ? 1234 : 0);
      nu.Fibra = Currency::FromRaw(k * 555 % 99999);
      nu.Sodio = Currency::FromRaw(k * 4409 % 99999);
    }
    if (k % 5 != 4) {
      i->Tara.Codigo = 1 + k % 4;
      i->Tara.Descricao = k % 2 ? "Bandeja P" : "BANDEJA P";
      i->Tara.Valor = Currency::FromRaw(k % 2 ? 150 : 1234);
    }
    i->CodigoTara = i->Tara.Codigo;
    if (k % 4 != 2) {
      i->Fornecedor.Codigo = static_cast<int16_t>(1 + k % 5);
      i->Fornecedor.Observacao = "Laticínio Boa Vista";
      i->Fornecedor.Descricao1 = "Rua A, " + std::to_string(k % 5);
      i->Fornecedor.Descricao2 = k % 3 ? "Cidade" : "";
    }
    i->CodigoFornecedor = i->Fornecedor.Codigo;
    const char* eans[] = {"7891234567895", "", "123", "789123456789"};
    i->EAN13Fornecedor = eans[k % 4];
  }
}

// FNV-1a, 64 bits.
uint64_t Impressao(const std::string& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

struct Arquivo {
  TCargaBalModelo modelo;
  const char* nome;
  size_t bytes;
  uint64_t impressao;
};

const char* const kModelos[] = {"modFilizola", "modToledo", "modUrano", "modUranoS", "modToledoMGV5",
                                "modToledoMGV6", "modUranoURF32", "modRamuza", "modToledoMGV5Ver1"};

// Written by the writers as they stood when this table was made.
const Arquivo kEsperados[] = {
    {modFilizola, "CADTXT.TXT", 984, 0x0a152bdb855a28caull},
    {modFilizola, "SETORTXT.TXT", 486, 0x13dc89af5c572602ull},
    {modFilizola, "REC_ASS.TXT", 13005, 0xc2cf14e547a69803ull},
    {modFilizola, "NUTRI.TXT", 2128, 0xc3bc7473adeeef1full},
    {modToledo, "TXITENS.TXT", 7728, 0xf0d55a9dd9f1e1afull},
    {modUrano, "PRODUTOS.TXT", 19323, 0x99bc2c5f692705ecull},
    {modUranoS, "PRODUTOS.TXT", 20355, 0xa816229dce8d4919ull},
    {modToledoMGV5, "ITENSMGV.TXT", 3648, 0xcbf21730459bcdecull},
    {modToledoMGV5, "DEPTO.TXT", 220, 0x1bd33b55a0096ac2ull},
    {modToledoMGV5, "TXINFO.TXT", 14220, 0x682f13d39d67d62full},
    {modToledoMGV5, "INFNUTRI.TXT", 658, 0xd7db8ecc681ab673ull},
    {modToledoMGV5, "TARA.TXT", 128, 0x2dce80cc5129d8f3ull},
    {modToledoMGV5, "TXFORN.TXT", 3860, 0xeca5e5a5f64d4493ull},
    {modToledoMGV6, "ITENSMGV.TXT", 3648, 0xcbf21730459bcdecull},
    {modToledoMGV6, "DEPTO.TXT", 220, 0x1bd33b55a0096ac2ull},
    {modToledoMGV6, "TXINFO.TXT", 14220, 0x682f13d39d67d62full},
    {modToledoMGV6, "INFNUTRI.TXT", 658, 0xd7db8ecc681ab673ull},
    {modToledoMGV6, "TARA.TXT", 128, 0x2dce80cc5129d8f3ull},
    {modToledoMGV6, "TXFORN.TXT", 3860, 0xeca5e5a5f64d4493ull},
    {modUranoURF32, "PRODUTOS.TXT", 1080, 0x1706a2b2525884c7ull},
    {modUranoURF32, "RECEITAS.TXT", 3915, 0x37b048f3842c8969ull},
    {modUranoURF32, "INFORMACOESNUTRICIONAIS.TXT", 1416, 0x024ac731c996c68bull},
    {modUranoURF32, "PRODUTOSINFORMACOESNUTRICIONAIS.TXT", 182, 0xea8a9d7cb1d02119ull},
    {modUranoURF32, "PRODUTOSRECEITAS.TXT", 195, 0x93f49258da244adeull},
    {modRamuza, "RAMUZA_ORIGINAL.TXT", 4656, 0xdc027224aa2c37a1ull},
    {modToledoMGV5Ver1, "ITENSMGV.TXT", 2760, 0xad1b9776b318c153ull},
    {modToledoMGV5Ver1, "DEPTO.TXT", 220, 0x1bd33b55a0096ac2ull},
    {modToledoMGV5Ver1, "TXINFO.TXT", 14220, 0xee2234b0bd6151dbull},
    {modToledoMGV5Ver1, "INFNUTRI.TXT", 658, 0xd7db8ecc681ab673ull},
    {modToledoMGV5Ver1, "TARA.TXT", 128, 0x2dce80cc5129d8f3ull},
    {modToledoMGV5Ver1, "TXFORN.TXT", 3860, 0xeca5e5a5f64d4493ull},
};

}  // namespace

TEST(CargaBalSaidaFixa, CadaModeloEscreveOsMesmosBytes) {
  struct Obtido {
    TCargaBalModelo modelo;
    std::string nome;
    size_t bytes;
    uint64_t impressao;
  };
  std::vector<Obtido> obtidos;
  for (int m = modFilizola; m <= modToledoMGV5Ver1; ++m) {
    PastaTemp pasta;
    TCargaBal bal;
    bal.Modelo = static_cast<TCargaBalModelo>(m);
    CargaVariada(bal);
    ASSERT_NO_THROW(bal.GerarArquivos(pasta.Caminho())) << bal.ModeloStr();
    for (const std::string& nome : NomesGerados(bal)) {
      const std::string bytes = LerArquivo(pasta / nome);
      obtidos.push_back({bal.Modelo, nome, bytes.size(), Impressao(bytes)});
    }
  }
  std::string tabela;
  bool igual = obtidos.size() == std::size(kEsperados);
  for (size_t k = 0; k < obtidos.size(); ++k) {
    const Obtido& o = obtidos[k];
    char linha[160];
    std::snprintf(linha, sizeof linha, "    {%s, \"%s\", %zu, 0x%016llxull},\n", kModelos[o.modelo],
                  o.nome.c_str(), o.bytes, static_cast<unsigned long long>(o.impressao));
    tabela += linha;
    if (k < std::size(kEsperados)) {
      const Arquivo& e = kEsperados[k];
      const bool mesmo = e.modelo == o.modelo && o.nome == e.nome && e.bytes == o.bytes && e.impressao == o.impressao;
      EXPECT_TRUE(mesmo) << kModelos[o.modelo] << " " << o.nome << ": " << o.bytes << " bytes; expected "
                         << kModelos[e.modelo] << " " << e.nome << ", " << e.bytes << " bytes";
      igual = igual && mesmo;
    }
  }
  EXPECT_TRUE(igual) << "files written now:\n" << tabela;
}
