// The scale loading writer: its checks, the files it lists, progress, the duplicate rules and
// the values that do not fit their fields.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <tuple>

#include "fixture.h"

namespace fs = std::filesystem;

namespace {

// Runs the loading writer on real temporary folders and checks its messages, the files left
// behind, their bytes and the list of generated files. A test usually fills a TCargaBal, by hand
// or with the three products of CargaExemplo, sets Modelo, calls GerarArquivos and then compares
// ArquivosGerados with the folder. Modelo has to be set before the call, since it decides the
// files, the field widths and the rules for repeated lines. MensagemDe serves the refusals: it
// returns the text of an ECargaBal, or "(no error)" when the run succeeds. It lets other
// exceptions through, so they fail the test instead of passing for a message.
std::string MensagemDe(TCargaBal& bal, const std::string& dir) {
  try {
    bal.GerarArquivos(dir);
  } catch (const ECargaBal& e) {
    return e.Message();
  }
  return "(no error)";
}

}  // namespace

// The checks that come before any writing. A directory of blanks counts as not given, but a blank
// after a real name is not trimmed away, so that folder is reported as missing.
TEST(CargaBal, VerificacoesAntesDeEscrever) {
  PastaTemp pasta;
  TCargaBal comItens;
  CargaExemplo(comItens);
  // Stays without products and is paired with an existing folder, so that the missing products are
  // the only thing left to refuse.
  TCargaBal vazio;
  struct Caso {
    const char* nome;
    // A pointer, because several rows use the same load.
    TCargaBal* bal;
    std::string dir;
    const char* mensagem;
  } casos[] = {
      {"blank directory", &comItens, "  ", "Informe o diretório onde serão gerados os arquivos de carga!"},
      {"empty directory", &comItens, "", "Informe o diretório onde serão gerados os arquivos de carga!"},
      {"directory name and a blank", &comItens, pasta.Caminho() + " ", "Diretorio informado não existe!"},
      {"missing directory", &comItens, pasta / "nao-existe", "Diretorio informado não existe!"},
      {"no products", &vazio, pasta.Caminho(), "Não foram informados os produtos para a geração!"},
  };
  for (auto& c : casos) EXPECT_EQ(MensagemDe(*c.bal, c.dir), c.mensagem) << c.nome;
  // The rows share one folder, which works only because none of them may write to it; one file
  // here means a check came too late.
  EXPECT_TRUE(pasta.Arquivos().empty());
}

// Fixes both the set of files of each model and the order they are written in. The order matters
// when a write fails halfway, because the files before the failure stay.
TEST(CargaBal, ArquivosGeradosPorModeloNaOrdemDeEscrita) {
  struct Caso {
    TCargaBalModelo modelo;
    std::vector<std::string> arquivos;
  } casos[] = {
      {modFilizola, {"CADTXT.TXT", "SETORTXT.TXT", "REC_ASS.TXT", "NUTRI.TXT"}},
      {modToledo, {"TXITENS.TXT"}},
      {modUrano, {"PRODUTOS.TXT"}},
      {modUranoS, {"PRODUTOS.TXT"}},
      {modToledoMGV5, {"ITENSMGV.TXT", "DEPTO.TXT", "TXINFO.TXT", "INFNUTRI.TXT", "TARA.TXT", "TXFORN.TXT"}},
      {modToledoMGV6, {"ITENSMGV.TXT", "DEPTO.TXT", "TXINFO.TXT", "INFNUTRI.TXT", "TARA.TXT", "TXFORN.TXT"}},
      {modUranoURF32,
       {"PRODUTOS.TXT", "RECEITAS.TXT", "INFORMACOESNUTRICIONAIS.TXT",
        "PRODUTOSINFORMACOESNUTRICIONAIS.TXT", "PRODUTOSRECEITAS.TXT"}},
      {modRamuza, {"RAMUZA_ORIGINAL.TXT"}},
      {modToledoMGV5Ver1, {"ITENSMGV.TXT", "DEPTO.TXT", "TXINFO.TXT", "INFNUTRI.TXT", "TARA.TXT", "TXFORN.TXT"}},
  };
  for (const auto& c : casos) {
    // A new folder for each model: several models use the same names, such as PRODUTOS.TXT or
    // ITENSMGV.TXT, and a file left by one could hide that the next did not write its own.
    PastaTemp pasta;
    TCargaBal bal;
    CargaExemplo(bal);
    bal.Produtos[0]->Nutricional.Sodio = Currency::FromRaw(45000);   // Ramuza holds nutrients below 10
    bal.Modelo = c.modelo;
    bal.GerarArquivos(pasta.Caminho());
    EXPECT_EQ(NomesGerados(bal), c.arquivos) << bal.ModeloStr();
    // The list holds full paths; NomesGerados compares the names alone.
    EXPECT_EQ(bal.ArquivosGerados()[0], pasta / c.arquivos[0]);
    // The folder is compared in name order, not in writing order, so a sorted copy is needed. This
    // second comparison also finds a file that was written but not listed.
    auto ordenados = c.arquivos;
    std::sort(ordenados.begin(), ordenados.end());
    EXPECT_EQ(pasta.Arquivos(), ordenados);
  }
}

// The same load is generated several times into one folder. Both spellings of the path must give
// identical entries in the list, so no doubled slash may appear in them.
TEST(CargaBal, CaminhoComOuSemBarraFinalESegundaGeracao) {
  PastaTemp pasta;
  TCargaBal bal;
  CargaExemplo(bal);
  bal.GerarArquivos(pasta.Caminho());
  // Copies of the first and last of Filizola's four paths, taken now because the next run replaces
  // the list.
  const std::vector<std::string> sem = {bal.ArquivosGerados()[0], bal.ArquivosGerados()[3]};
  bal.GerarArquivos(pasta.Caminho() + "/");
  EXPECT_EQ(bal.ArquivosGerados().Count(), 4);   // cleared, not appended to
  EXPECT_EQ(sem, (std::vector<std::string>{bal.ArquivosGerados()[0], bal.ArquivosGerados()[3]}));

  // Toledo writes only its items file; the list shows the second run alone.
  bal.Modelo = modToledo;
  // The folder still holds the Filizola files at this point, so the list is what tells which files
  // belong to the latest run.
  bal.GerarArquivos(pasta.Caminho());
  EXPECT_EQ(NomesGerados(bal), std::vector<std::string>{"TXITENS.TXT"});
}

// A side file without lines is not created at all. The item has no department, tare, supplier or
// nutrition data, and its recipe of two characters is below the three that a recipe needs, so
// TXINFO.TXT is missing too.
TEST(CargaBal, SoOArquivoDeItensQuandoAsOutrasListasFicamVazias) {
  PastaTemp pasta;
  TCargaBal bal;
  bal.Modelo = modToledoMGV5;
  TCargaBalItem* i = bal.Produtos.New();
  i->Codigo = 1;
  i->Descricao = "X";
  i->InformacaoExtra.Receita = "ab";
  bal.GerarArquivos(pasta.Caminho());
  EXPECT_EQ(NomesGerados(bal), std::vector<std::string>{"ITENSMGV.TXT"});
  EXPECT_EQ(pasta.Arquivos(), std::vector<std::string>{"ITENSMGV.TXT"});
}

// The names are matched by the numeric value of the model, 0 to 8. A model added or moved in the
// enum needs the same change in this array and in the loop's limit.
TEST(CargaBal, ModeloStr) {
  const char* nomes[] = {"Filizola",    "Toledo",      "Urano",  "Urano (S)",       "Toledo MGV5",
                         "Toledo MGV6", "Urano URF32", "Ramuza", "Toledo MGV5 Ver1"};
  TCargaBal bal;
  EXPECT_EQ(bal.Modelo, modFilizola);
  for (int m = 0; m < 9; ++m) {
    bal.Modelo = static_cast<TCargaBalModelo>(m);
    EXPECT_EQ(bal.ModeloStr(), nomes[m]);
  }
}

// Progress counts items, not files: URF32 writes five files, yet each of the three products is
// announced once. The first number is how many items are already done, so the first product comes
// with 0 and only the closing event reaches 3 of 3.
TEST(CargaBal, ProgressoDeCadaItem) {
  PastaTemp pasta;
  TCargaBal bal;
  CargaExemplo(bal);
  bal.Modelo = modUranoURF32;
  std::vector<std::tuple<std::string, int, int>> eventos;
  // Keeps the events in order, so the comparison also fails on an extra, missing or swapped one.
  bal.OnProgresso = [&](const std::string& m, int32_t a, int32_t t) { eventos.emplace_back(m, a, t); };
  bal.GerarArquivos(pasta.Caminho());
  const std::vector<std::tuple<std::string, int, int>> esperados = {
      {"Iniciando a geração dos arquivos", 0, 3},
      {"Gerando produto 001234 Queijo Minas Frescal", 0, 3},
      {"Gerando produto 000056 Pão de Queijo", 1, 3},
      {"Gerando produto 000777 Alcatra Bovina", 2, 3},
      {"Terminado", 3, 3},
  };
  EXPECT_EQ(eventos, esperados);
}

// One character must take one byte in the file, or the fixed positions after it would shift. The
// description mixes an accent, the euro sign, a character outside Windows-1252 and a line break to
// put this to the test.
TEST(CargaBal, ArquivoEmWindows1252ComCrLfSemBom) {
  PastaTemp pasta;
  TCargaBal bal;
  CargaExemplo(bal);
  bal.Produtos[1]->Descricao = "Pão € \"日\"\r\nx";
  bal.GerarArquivos(pasta.Caminho());
  const std::string t = LerArquivo(pasta / "CADTXT.TXT");
  // Three records of 39 bytes, each with its CR LF, make 123 bytes. The test stops here on another
  // size, since the fixed offsets below would then point at the wrong places or past the end.
  ASSERT_EQ(t.size(), 3u * (39 + 2));
  EXPECT_EQ(t.substr(0, 6), "001234");   // no byte-order mark
  EXPECT_EQ(t.substr(39, 2), "\r\n");
  // The second record starts at 41, after 39 + 2 bytes, and its description 7 bytes further on.
  // The line break inside the text has become two blanks, so it cannot split the record.
  EXPECT_EQ(t.substr(41 + 7, 22), Campo("P\xE3o \x80 \"?\"  x", 22));
  EXPECT_EQ(t.substr(t.size() - 2), "\r\n");
}

// ---- duplicates -----------------------------------------------------------------------------

TEST(CargaBal, RegrasDeDuplicidade) {
  // Each row loads two items and counts the lines of one file: 1 when the second line is merged
  // into the first, 2 when both stay. Merging looks at the whole line and ignores letter case. Two
  // tares of 0.020 and 0.021 under the same number therefore stay apart, while "Pote" and "POTE"
  // of equal weight become one.
  struct Caso {
    const char* nome;
    TCargaBalModelo modelo;
    std::function<void(TCargaBalItem&, int)> preencher;   // item and its index (0 or 1)
    const char* arquivo;
    size_t linhas;
  } casos[] = {
      {"MGV recipe in another letter case, accents included", modToledoMGV5,
       [](TCargaBalItem& i, int k) {
         // A number given by hand puts both recipes under 5. Without it each would take its item's
         // code, 10 and 11, and the lines would differ, as the next row shows.
         i.InformacaoExtra.Codigo = 5;
         i.InformacaoExtra.Receita = k ? "CONTÉM LACTOSE E GLÚTEN" : "Contém lactose e glúten";
       },
       "TXINFO.TXT", 1},
      {"MGV same recipe under each item's own code", modToledoMGV5,
       [](TCargaBalItem& i, int) { i.InformacaoExtra.Receita = "Contém lactose"; }, "TXINFO.TXT", 2},
      {"MGV same tare", modToledoMGV6,
       [](TCargaBalItem& i, int k) { i.Tara = {3, k ? "POTE" : "Pote", Currency::FromRaw(200)}; },
       "TARA.TXT", 1},
      {"MGV tare with another weight", modToledoMGV6,
       [](TCargaBalItem& i, int k) { i.Tara = {3, "Pote", Currency::FromRaw(200 + 10 * k)}; },
       "TARA.TXT", 2},
      {"MGV same department", modToledoMGV5Ver1,
       [](TCargaBalItem& i, int) { i.Setor = {2, "Padaria"}; }, "DEPTO.TXT", 1},
      {"MGV same supplier block", modToledoMGV5,
       [](TCargaBalItem& i, int) { i.Fornecedor.Codigo = 4; i.Fornecedor.Descricao1 = "Sitio"; },
       "TXFORN.TXT", 1},
      {"MGV same nutrition record", modToledoMGV5,
       [](TCargaBalItem& i, int) { i.Nutricional.Codigo = 8; i.Nutricional.Qtd = 100; },
       "INFNUTRI.TXT", 1},
      {"Filizola nutrition is never merged", modFilizola,
       [](TCargaBalItem& i, int) { i.Codigo = 10; i.Nutricional.Descricao = "1 Unidade"; },
       "NUTRI.TXT", 2},
      {"Filizola departments are never merged", modFilizola,
       [](TCargaBalItem& i, int) { i.Codigo = 10; i.Setor.Descricao = "Padaria"; }, "SETORTXT.TXT", 2},
      {"Filizola same product listed twice with its recipe", modFilizola,
       [](TCargaBalItem& i, int k) { i.Codigo = 10; i.InformacaoExtra.Receita = k ? "FARINHA" : "farinha"; },
       "REC_ASS.TXT", 1},
      {"URF32 same recipe line", modUranoURF32,
       [](TCargaBalItem& i, int) { i.Codigo = 10; i.InformacaoExtra.Receita = "Farinha"; },
       "RECEITAS.TXT", 1},
      {"URF32 no link for a merged recipe", modUranoURF32,
       [](TCargaBalItem& i, int) { i.Codigo = 10; i.InformacaoExtra.Receita = "Farinha"; },
       "PRODUTOSRECEITAS.TXT", 1},
      {"URF32 nutrition lines are never merged", modUranoURF32,
       [](TCargaBalItem& i, int) { i.Codigo = 10; }, "INFORMACOESNUTRICIONAIS.TXT", 2},
      {"Urano records are never merged", modUrano,
       [](TCargaBalItem& i, int) { i.Codigo = 10; }, "PRODUTOS.TXT", 2},
  };
  for (const auto& c : casos) {
    PastaTemp pasta;
    TCargaBal bal;
    bal.Modelo = c.modelo;
    for (int k = 0; k < 2; ++k) {
      TCargaBalItem* i = bal.Produtos.New();
      // The codes differ by default, 10 and 11. Rows that need the same product twice set the code
      // to 10 themselves, which works because preencher runs after these defaults.
      i->Codigo = 10 + k;
      i->Descricao = "Pao";
      c.preencher(*i, k);
    }
    bal.GerarArquivos(pasta.Caminho());
    // Only the file named in the row is counted; the other files of the model may follow another
    // rule.
    const auto linhas = LinhasDe(pasta / c.arquivo);
    EXPECT_EQ(linhas.size(), c.linhas) << c.nome;
  }
}

// Of two lines that differ only in letter case, the first one written stays as it was typed. The
// order of the products thus decides the spelling that reaches the scale.
TEST(CargaBal, PrimeiraLinhaDefineORegistroRepetido) {
  PastaTemp pasta;
  TCargaBal bal;
  bal.Modelo = modToledoMGV5;
  for (const char* r : {"Contém lactose", "CONTÉM LACTOSE"}) {
    TCargaBalItem* i = bal.Produtos.New();
    // Both items share the code 10, which becomes the number of their recipes since none was
    // given.
    i->Codigo = 10;
    i->InformacaoExtra.Receita = r;
  }
  bal.GerarArquivos(pasta.Caminho());
  const auto linhas = LinhasDe(pasta / "TXINFO.TXT");
  ASSERT_EQ(linhas.size(), 1u);
  // The recipe text begins at byte 106 of the line. The 14 bytes count é as one, as in the file.
  EXPECT_EQ(linhas[0].substr(106, 14), "Cont\xE9m lactose");
}

// The lines go to the file in blocks while the load is built; a repeated line is still found
// when the one it repeats is already in the file.
TEST(CargaBal, RepetidaDeLinhaJaGravadaNoArquivo) {
  PastaTemp pasta;
  TCargaBal bal;
  bal.Modelo = modToledoMGV5;
  const int n = 600;   // 600 recipe lines of 946 bytes: beyond one block
  // The loop makes 601 items, and the last one gets the recipe text of the first. About 567,600
  // bytes of other lines lie between the two.
  for (int k = 1; k <= n + 1; ++k) {
    TCargaBalItem* i = bal.Produtos.New();
    i->Codigo = k;
    i->InformacaoExtra.Receita = "Receita número " + std::to_string(k == n + 1 ? 1 : k);
  }
  // Index n is the 601st item, as the list counts from 0. It needs the number 1 of the first
  // recipe; with its own code, 601, the line would not be a repetition.
  bal.Produtos[n]->InformacaoExtra.Codigo = 1;
  // Upper case, so the comparison that ignores case is also checked against a line already in the
  // file.
  bal.Produtos[n]->InformacaoExtra.Receita = "RECEITA NÚMERO 1";
  bal.GerarArquivos(pasta.Caminho());
  const auto linhas = LinhasDe(pasta / "TXINFO.TXT");
  ASSERT_EQ(linhas.size(), static_cast<size_t>(n));
  EXPECT_EQ(linhas[0].substr(0, 6), "000001");
  EXPECT_EQ(linhas[0].substr(106, 16), "Receita n\xFAmero 1");
  // The last line is recipe 600, which shows that the repeated one was dropped and not put at the
  // end.
  EXPECT_EQ(linhas[n - 1].substr(0, 6), "000600");
  // Only the recipe is merged; the product that repeats it keeps its own line among the 601 items.
  EXPECT_EQ(LinhasDe(pasta / "ITENSMGV.TXT").size(), static_cast<size_t>(n + 1));
  EXPECT_EQ(pasta.Arquivos().size(), 2u);   // no temporary file left beside them
}

// ---- extra-information numbers across runs ----------------------------------------------------

TEST(CargaBal, NumeroDaInformacaoExtraFicaNoItem) {
  PastaTemp pasta;
  TCargaBal bal;
  CargaExemplo(bal);
  bal.Modelo = modToledoMGV5Ver1;   // takes the item's code, changes nothing
  bal.GerarArquivos(pasta.Caminho());
  EXPECT_EQ(bal.Produtos[0]->InformacaoExtra.Codigo, 0);
  EXPECT_EQ(bal.Produtos[2]->InformacaoExtra.Codigo, 9);

  bal.Modelo = modToledoMGV5;
  bal.GerarArquivos(pasta.Caminho());
  EXPECT_EQ(bal.Produtos[0]->InformacaoExtra.Codigo, 1234);   // recipe without a number
  EXPECT_EQ(bal.Produtos[2]->InformacaoExtra.Codigo, 0);      // two-character recipe
}

// ---- values that do not fit -------------------------------------------------------------------

TEST(CargaBal, ValorQueNaoCabeNaoGeraArquivo) {
  struct Caso {
    TCargaBalModelo modelo;
    std::function<void(TCargaBal&)> alterar;
    const char* mensagem;
  } casos[] = {
      {modFilizola, [](TCargaBal& b) { b.Produtos[0]->Codigo = 1234567; },
       "Produto 1234567 - Queijo Minas Frescal: o campo \"código\" (1234567) não cabe nas 6 posições do arquivo CADTXT.TXT!"},
      {modFilizola, [](TCargaBal& b) { b.Produtos[1]->ValorVenda = Currency::FromInt(100000); },
       "Produto 56 - Pão de Queijo: o campo \"preço de venda\" (100000) não cabe nas 7 posições do arquivo CADTXT.TXT!"},
      {modFilizola, [](TCargaBal& b) { b.Produtos[2]->Validade = -1; },
       "Produto 777 - Alcatra Bovina: o campo \"validade\" não aceita valor negativo (-1) no arquivo CADTXT.TXT!"},
      {modFilizola, [](TCargaBal& b) { b.Produtos[2]->Tipo = tpvEAN13; },
       "Produto 777 - Alcatra Bovina: o campo \"tipo de venda\" (EAN-13) não tem código no arquivo CADTXT.TXT!"},
      {modFilizola, [](TCargaBal& b) { b.Produtos[2]->Tecla = 1000; },
       "Produto 777 - Alcatra Bovina: o campo \"tecla\" (1000) não cabe nas 3 posições do arquivo SETORTXT.TXT!"},
      {modFilizola, [](TCargaBal& b) { b.Produtos[0]->Nutricional.Sodio = Currency::FromInt(10000); },
       "Produto 1234 - Queijo Minas Frescal: o campo \"sódio\" (10000) não cabe nas 5 posições do arquivo NUTRI.TXT!"},
      {modToledo, [](TCargaBal& b) { b.Produtos[2]->Setor.Codigo = 123; },
       "Produto 777 - Alcatra Bovina: o campo \"código do setor\" (123) não cabe nas 2 posições do arquivo TXITENS.TXT!"},
      {modToledo, [](TCargaBal& b) { b.Produtos[2]->ModeloEtiqueta = 100; },
       "Produto 777 - Alcatra Bovina: o campo \"modelo de etiqueta\" (100) não cabe nas 2 posições do arquivo TXITENS.TXT!"},
      {modToledoMGV5, [](TCargaBal& b) { b.Produtos[0]->Nutricional.Proteina = Currency::FromRaw(1234000); },
       "Produto 1234 - Queijo Minas Frescal: o campo \"proteínas\" (123,4) não cabe nas 3 posições do arquivo INFNUTRI.TXT!"},
      {modToledoMGV5, [](TCargaBal& b) { b.Produtos[0]->Nutricional.MedCaseira = static_cast<TCargaBalNutriMedCaseira>(27); },
       "Produto 1234 - Queijo Minas Frescal: o campo \"medida caseira\" (27) não tem código no arquivo INFNUTRI.TXT!"},
      {modToledoMGV6, [](TCargaBal& b) { b.Produtos[0]->Tara.Valor = Currency::FromInt(1000); },
       "Produto 1234 - Queijo Minas Frescal: o campo \"tara\" (1000) não cabe nas 6 posições do arquivo TARA.TXT!"},
      {modToledoMGV6, [](TCargaBal& b) { b.Produtos[0]->Fornecedor.Codigo = 10000; },
       "Produto 1234 - Queijo Minas Frescal: o campo \"código do fornecedor\" (10000) não cabe nas 4 posições do arquivo TXFORN.TXT!"},
      {modToledoMGV6, [](TCargaBal& b) { b.Produtos[0]->EAN13Fornecedor = "78912345678951"; },
       "Produto 1234 - Queijo Minas Frescal: o campo \"EAN-13 do fornecedor\" (78912345678951) não cabe nas 12 posições do arquivo ITENSMGV.TXT!"},
      // The field is numeric: letters or punctuation never go into it.
      {modToledoMGV6, [](TCargaBal& b) { b.Produtos[0]->EAN13Fornecedor = "ABC-12"; },
       "Produto 1234 - Queijo Minas Frescal: o campo \"EAN-13 do fornecedor\" (ABC-12) só aceita dígitos no arquivo ITENSMGV.TXT!"},
      {modToledoMGV5, [](TCargaBal& b) { b.Produtos[0]->EAN13Fornecedor = "789123456789X"; },
       "Produto 1234 - Queijo Minas Frescal: o campo \"EAN-13 do fornecedor\" (789123456789X) só aceita dígitos no arquivo ITENSMGV.TXT!"},
      {modToledoMGV5Ver1, [](TCargaBal& b) { b.Produtos[0]->Nutricional.Codigo = 12345; },
       "Produto 1234 - Queijo Minas Frescal: o campo \"código da informação nutricional\" (12345) não cabe nas 4 posições do arquivo ITENSMGV.TXT!"},
      {modUrano, [](TCargaBal& b) { b.Produtos[1]->Codigo = 123456; },
       "Produto 123456 - Pão de Queijo: o campo \"código\" (123456) não cabe nas 5 posições do arquivo PRODUTOS.TXT!"},
      {modUrano, [](TCargaBal& b) { b.Produtos[1]->ValorVenda = Currency::FromInt(1000000); },
       "Produto 56 - Pão de Queijo: o campo \"preço de venda\" (1000000) não cabe nas 9 posições do arquivo PRODUTOS.TXT!"},
      {modUranoS, [](TCargaBal& b) { b.Produtos[0]->Codigo = 123456; },   // its nutrition record has five places
       "Produto 123456 - Queijo Minas Frescal: o campo \"código\" (123456) não cabe nas 5 posições do arquivo PRODUTOS.TXT!"},
      {modUranoURF32, [](TCargaBal& b) { b.Produtos[0]->Codigo = 12345; },   // recipe number in four places
       "Produto 12345 - Queijo Minas Frescal: o campo \"código\" (12345) não cabe nas 4 posições do arquivo RECEITAS.TXT!"},
      {modUranoURF32, [](TCargaBal& b) { b.Produtos[0]->Nutricional.Sodio = Currency::FromInt(1000); },
       "Produto 1234 - Queijo Minas Frescal: o campo \"sódio\" (1000) não cabe nas 5 posições do arquivo INFORMACOESNUTRICIONAIS.TXT!"},
      {modUranoURF32, [](TCargaBal& b) { b.Produtos[1]->ValorVenda = Currency::FromRaw(-10000); },
       "Produto 56 - Pão de Queijo: o campo \"preço de venda\" não aceita valor negativo (-1) no arquivo PRODUTOS.TXT!"},
      {modUranoURF32, [](TCargaBal& b) { b.Produtos[1]->TipoValidade = static_cast<TCargaBalTipoValidade>(2); },
       "Produto 56 - Pão de Queijo: o campo \"tipo de validade\" (2) não tem código no arquivo PRODUTOS.TXT!"},
      {modRamuza, [](TCargaBal& b) { b.Produtos[0]->Nutricional.Carboidrato = Currency::FromRaw(123000); },
       "Produto 1234 - Queijo Minas Frescal: o campo \"carboidratos\" (12,3) não cabe nas 3 posições do arquivo RAMUZA_ORIGINAL.TXT!"},
      {modRamuza, [](TCargaBal& b) { b.Produtos[0]->Tara.Valor = Currency::FromInt(10); },
       "Produto 1234 - Queijo Minas Frescal: o campo \"tara\" (10) não cabe nas 5 posições do arquivo RAMUZA_ORIGINAL.TXT!"},
      {modRamuza, [](TCargaBal& b) { b.Produtos[1]->Tipo = tpvEAN13Und; },
       "Produto 56 - Pão de Queijo: o campo \"tipo de venda\" (EAN-13 por unidade) não tem código no arquivo RAMUZA_ORIGINAL.TXT!"},
  };
  for (const auto& c : casos) {
    PastaTemp pasta;
    TCargaBal bal;
    CargaExemplo(bal);
    // 4.5 is small enough for Ramuza, whose rows would otherwise stop at the sodium and not at the
    // field they are about. It is set before alterar, so the rows about sodium can still replace
    // it.
    bal.Produtos[0]->Nutricional.Sodio = Currency::FromRaw(45000);
    bal.Modelo = c.modelo;
    c.alterar(bal);
    EXPECT_EQ(MensagemDe(bal, pasta.Caminho()), c.mensagem);
    // Holds also for fields of late files, such as TXFORN.TXT, the sixth of its model: the earlier
    // files must not appear before the whole load has been accepted.
    EXPECT_TRUE(pasta.Arquivos().empty()) << c.mensagem;
    EXPECT_EQ(bal.ArquivosGerados().Count(), 0);
  }
}

// The position is the item's place in the list and not its code. The code 10000 fits the six
// places Filizola gives it, so the refusal comes from the position alone.
TEST(CargaBal, PosicaoNaCargaAlemDeQuatroDigitos) {
  // Filizola and Ramuza number the items of the load in four places: the 10 000th item would
  // be written as 1000, a position an earlier item already holds.
  for (TCargaBalModelo modelo : {modFilizola, modRamuza}) {
    PastaTemp pasta;
    TCargaBal bal;
    bal.Modelo = modelo;
    for (int k = 1; k <= 10000; ++k) {
      TCargaBalItem* i = bal.Produtos.New();
      i->Codigo = k;
      i->Descricao = "Item";
    }
    // Index 9999 is the item at position 10000. The key is a field of SETORTXT.TXT, the Filizola
    // file that the message names; the items before it have no key.
    bal.Produtos[9999]->Tecla = 1;
    EXPECT_EQ(MensagemDe(bal, pasta.Caminho()),
              std::string("Produto 10000 - Item: o campo \"posição na carga\" (10000) não cabe nas 4 posições do arquivo ") +
                  (modelo == modFilizola ? "SETORTXT.TXT!" : "RAMUZA_ORIGINAL.TXT!"));
    EXPECT_TRUE(pasta.Arquivos().empty());
  }
}

// 9 is one past the last model. The load is filled, so that the check for missing products does
// not answer first.
TEST(CargaBal, ModeloDesconhecido) {
  PastaTemp pasta;
  TCargaBal bal;
  CargaExemplo(bal);
  bal.Modelo = static_cast<TCargaBalModelo>(9);
  EXPECT_EQ(MensagemDe(bal, pasta.Caminho()), "Modelo de balança desconhecido (9)!");
  EXPECT_TRUE(pasta.Arquivos().empty());
}

// Values are checked before any file appears, but a failure of the disk can still come halfway
// through. The files already finished then stay in the folder and in the list, and those after the
// failure are not written.
TEST(CargaBal, ErroAoGravarMantemOsArquivosAnteriores) {
  PastaTemp pasta;
  fs::create_directory(pasta / "TXINFO.TXT");   // a folder in the place of the third file
  TCargaBal bal;
  CargaExemplo(bal);
  bal.Modelo = modToledoMGV5;
  // Accepts an exception of any type, since the failure comes from the file system and not from a
  // check of the load.
  EXPECT_ANY_THROW(bal.GerarArquivos(pasta.Caminho()));
  EXPECT_EQ(NomesGerados(bal), (std::vector<std::string>{"ITENSMGV.TXT", "DEPTO.TXT"}));
  // TXINFO.TXT is the folder created above, still in its place. The exact list also shows that no
  // temporary file remains after the failure.
  EXPECT_EQ(pasta.Arquivos(), (std::vector<std::string>{"DEPTO.TXT", "ITENSMGV.TXT", "TXINFO.TXT"}));
}
