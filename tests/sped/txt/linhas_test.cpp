// Lines and the file: what Add keeps, the exact bytes WriteBuffer puts on disk, batches, and the
// failures that must not pass as success.
#include "sped/txt_class.h"

#include "platform/rtl/sysutils.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

#include <string>
#include <vector>

namespace {

using PastaTemp = quirel::test::TempFolder;
using sped::TTXTClass;

// Sets no OnError handler, so a test that wants to see the warnings installs its own before
// writing.
struct Builder : TTXTClass {
  Builder() {
    Delimitador = "|";
    CurMascara = "#0.00";
    TrimString = true;
  }
};

// Add returns the index of the stored line, or -1 when nothing but blanks is left, and then the
// list does not grow. Outer blanks go before the closing delimiter is put on: "  |C001|1  " is
// kept as "|C001|1|".
TEST(SpedLinhas, AddFechaComDelimitadorERecusaVazia) {
  Builder b;
  EXPECT_EQ(b.Add("|0990|12"), 0);
  EXPECT_EQ(b.Add("  |C001|1  "), 1);
  EXPECT_EQ(b.Add("   "), -1);
  EXPECT_EQ(b.Add(""), -1);
  // Passing false leaves the closing delimiter off.
  EXPECT_EQ(b.Add("|X", false), 2);
  ASSERT_EQ(b.Conteudo.Count(), 3);
  EXPECT_EQ(b.Conteudo[0], "|0990|12|");
  EXPECT_EQ(b.Conteudo[1], "|C001|1|");
  EXPECT_EQ(b.Conteudo[2], "|X");
}

TEST(SpedLinhas, BytesNoDiscoWindows1252CRLFSemBOM) {
  PastaTemp t;
  Builder b;
  b.SetNomeArquivo(t / "a.txt");
  b.Add(b.LFill("0150") + b.LFill("AÇÃO é €") + b.LFill("→"));
  b.Add("|9999|2");
  b.WriteBuffer();
  // On disk a character takes one byte: Ç is C7, Ã is C3, é is E9 and € is 80. The arrow has no
  // such byte and becomes "?", even with no handler installed.
  EXPECT_EQ(LoadFile(t / "a.txt"), "|0150|A\xC7\xC3O \xE9 \x80|?|\r\n|9999|2|\r\n");
}

// A character Windows-1252 cannot hold is written "?" and said, with its line; the C1 controls
// (U+0081 and the others Windows-1252 leaves unassigned) are no exception.
TEST(SpedLinhas, CaractereSemFormaWindows1252ViraInterrogacaoEAvisa) {
  PastaTemp t;
  Builder b;
  std::vector<std::string> erros;
  b.OnError = [&](const std::string& m) { erros.push_back(m); };
  b.SetNomeArquivo(t / "c.txt");
  b.Add(b.LFill("0200") + b.LFill("CAFÉ Ω 500G") + b.LFill("A\u0081B\u009DC"));
  b.Add("|0990|2");
  b.WriteBuffer();
  EXPECT_EQ(LoadFile(t / "c.txt"), "|0200|CAF\xC9 ? 500G|A?B?C|\r\n|0990|2|\r\n");
  // One message per lost character, in the order they stand in the line. The quoted line is still
  // the UTF-8 text from before the replacement.
  EXPECT_EQ(erros, (std::vector<std::string>{
                       "(0-0200) O caractere \"Ω\" não existe em Windows-1252 e foi gravado como \"?\" na linha "
                       "\"|0200|CAFÉ Ω 500G|A\u0081B\u009DC|\"!",
                       "(0-0200) O caractere \"\u0081\" não existe em Windows-1252 e foi gravado como \"?\" na linha "
                       "\"|0200|CAFÉ Ω 500G|A\u0081B\u009DC|\"!",
                       "(0-0200) O caractere \"\u009D\" não existe em Windows-1252 e foi gravado como \"?\" na linha "
                       "\"|0200|CAFÉ Ω 500G|A\u0081B\u009DC|\"!"}));
}

TEST(SpedLinhas, LoteDescarregaEAcrescentaNoMesmoArquivo) {
  PastaTemp t;
  Builder b;
  b.SetNomeArquivo(t / "b.txt");
  b.SetLinhasBuffer(3);
  b.Add("|1");
  b.Add("|2");
  EXPECT_FALSE(FileExists(t / "b.txt"));
  b.Add("|3");  // the third line writes the batch and empties the list
  EXPECT_EQ(b.Conteudo.Count(), 0);
  EXPECT_EQ(LoadFile(t / "b.txt"), "|1|\r\n|2|\r\n|3|\r\n");
  // One line is below the batch of three, so it waits in the list until WriteBuffer. The file then
  // holds four lines because the second write appends instead of starting over.
  b.Add("|4");
  b.WriteBuffer();
  EXPECT_EQ(LoadFile(t / "b.txt"), "|1|\r\n|2|\r\n|3|\r\n|4|\r\n");
}

TEST(SpedLinhas, SemLoteAsLinhasFicamNaLista) {
  PastaTemp t;
  Builder b;
  b.SetNomeArquivo(t / "c.txt");
  b.SetLinhasBuffer(-5);
  // A negative batch size is stored as 0, which turns the automatic write off.
  EXPECT_EQ(b.LinhasBuffer(), 0);
  for (int i = 0; i < 1500; ++i) b.Add("|L");
  EXPECT_FALSE(FileExists(t / "c.txt"));
  b.WriteBuffer();
  // Without a batch size WriteBuffer leaves the list filled, unlike the batch write, which empties
  // it.
  EXPECT_EQ(b.Conteudo.Count(), 1500);
  // "|L|" plus CR and LF is 5 bytes, so 1500 lines make 7500.
  EXPECT_EQ(LoadFile(t / "c.txt").size(), 1500u * 5);
}

TEST(SpedLinhas, ListaVaziaCriaArquivoVazio) {
  PastaTemp t;
  Builder b;
  b.SetNomeArquivo(t / "d.txt");
  b.WriteBuffer();
  EXPECT_TRUE(FileExists(t / "d.txt"));
  EXPECT_EQ(LoadFile(t / "d.txt"), "");
}

TEST(SpedLinhas, FalhasDeArquivoSobemComoExcecao) {
  PastaTemp t;
  Builder b;
  b.Add("|1");
  try {
    b.WriteBuffer();
    FAIL();
  } catch (const sped::ETXTClassErro& e) {
    EXPECT_EQ(e.Message(), "\"NomeArquivo\" não especificado");
  }
  try {
    b.LoadFromFile();
    FAIL();
  } catch (const sped::ETXTClassErro& e) {
    EXPECT_EQ(e.Message(), "\"Nome do Arquivo\" não especificado");
  }
  // A folder that does not exist is not created, and the failure is not swallowed.
  b.SetNomeArquivo(t / "falta/e.txt");
  EXPECT_THROW(b.WriteBuffer(), sped::ETXTClassErro);
  // The failed write keeps the line in the list, so its content is not lost.
  EXPECT_EQ(b.Conteudo.Count(), 1);
}

TEST(SpedLinhas, ResetApagaOArquivoELoadFromFileLeDeVolta) {
  PastaTemp t;
  Builder b;
  b.SetNomeArquivo(t / "f.txt");
  b.Add("|0000|AÇÃO");
  b.Add("|9999|2");
  b.WriteBuffer();
  // A second builder, so the lines checked below can come from the disk alone, converted back to
  // UTF-8 and with the closing delimiter not doubled.
  Builder c;
  c.SetNomeArquivo(t / "f.txt");
  c.LoadFromFile();
  ASSERT_EQ(c.Conteudo.Count(), 2);
  EXPECT_EQ(c.Conteudo[0], "|0000|AÇÃO|");
  c.Reset();
  EXPECT_EQ(c.Conteudo.Count(), 0);
  EXPECT_FALSE(FileExists(t / "f.txt"));
  EXPECT_NO_THROW(c.Reset());  // nothing left to delete
}

}  // namespace
