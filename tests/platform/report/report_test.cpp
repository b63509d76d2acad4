// The report engine filled from in-memory datasets: layout (groups, totals, page breaks, page
// numbers), template errors, and the PDF and page pictures it writes, read back with poppler.
#include <gtest/gtest.h>

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "platform/db/db.h"
#include "platform/os/imagem.h"
#include "platform/report/desenhos.h"
#include "platform/report/report.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "support/imagens.h"
#include "support/jpegs.h"
#include "support/memoria.h"
#include "support/texto_pdf.h"

namespace fs = std::filesystem;

namespace {

std::string SourceDir() {
  const char* d = std::getenv("QUIREL_SOURCE_DIR");
  return d ? d : "../../..";
}
std::string Example() { return SourceDir() + "/resources/reports/Exemplo.fr3"; }

struct Row {
  std::string grp, sbg, cba, dsc;
  double qtd;
  double vnd;
};

void Fill(TClientDataSet& cds, const std::vector<Row>& rows) {
  cds.CreateDataSet({{"GrpDsc", TFieldType::String},
                     {"SbgDsc", TFieldType::String},
                     {"PreCba", TFieldType::String},
                     {"PreDsc", TFieldType::String},
                     {"PreQtd", TFieldType::Float},
                     {"PreVnd", TFieldType::Currency}});
  for (const Row& r : rows) {
    cds.Append();
    cds.FieldByName("GrpDsc").SetAsString(r.grp);
    cds.FieldByName("SbgDsc").SetAsString(r.sbg);
    cds.FieldByName("PreCba").SetAsString(r.cba);
    cds.FieldByName("PreDsc").SetAsString(r.dsc);
    cds.FieldByName("PreQtd").SetAsFloat(r.qtd);
    cds.FieldByName("PreVnd").SetAsFloat(r.vnd);
    cds.Post();
  }
  cds.First();
}

// Three groups; the second has two subgroups. Totals: Bebidas 1.295,00; Limpeza 61,70 (40,50 +
// 21,20); Padaria 7,50; report 1.364,20.
const std::vector<Row> kThreeGroups = {
    {"Bebidas", "Refrigerantes", "7891000100103", "Guaraná Antártica 2 l", 120, 7.95},
    {"Bebidas", "Refrigerantes", "7894900011517", "Coca-Cola lata 350 ml", 100, 2.84},
    {"Bebidas", "Refrigerantes", "7891991010856", "Água tônica Schweppes", 50, 1.14},
    {"Limpeza", "Detergentes", "7891022100105", "Detergente Ypê maçã", 15, 2.70},
    {"Limpeza", "Sabões", "7896098900208", "Sabão em pó Omo 1 kg", 2, 10.60},
    {"Padaria", "Pães", "2000000000015", "Pão francês (kg)", 0.5, 15.00},
};

// Runs a poppler tool on a file and returns what it printed.
std::string Run(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

std::string PdfText(const std::string& pdf, int page = 0) {
  std::string range = page ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
  return Run("pdftotext -layout -enc UTF-8" + range + " '" + pdf + "' -");
}

// Asserts that every piece appears in `text`, each after the previous one.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& pieces) {
  size_t at = 0;
  for (const auto& p : pieces) {
    size_t f = text.find(p, at);
    ASSERT_NE(f, std::string::npos) << "\"" << p << "\" missing after offset " << at << " in:\n" << text;
    at = f + p.size();
  }
}

// Joins the texts of every page, one per line, for order checks without a PDF.
std::string AllTexts(const TReport& r) {
  std::string s;
  for (int i = 0; i < r.PageCount(); ++i)
    for (auto& t : r.PageTexts(i)) s += t + "\n";
  return s;
}

class TempDir {
public:
  TempDir() {
    char tmpl[] = "/tmp/quirel-report-XXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string operator/(const std::string& f) const { return path_ + "/" + f; }

private:
  std::string path_;
};

TReport& Prepared(TReport& r, TDataSet& ds) {
  r.LoadFromFile(Example());
  r.SetDataSet(&ds);
  r.SetVariable("NomRel", "Relatório de Produtos");
  r.SetVariable("NomCli", "Mercado São João Ltda");
  r.SetVariable("NomUsu", "José Antônio");
  r.SetVariable("dti", "Filtro : SOMENTE ATIVOS - GRUPO");
  r.PrepareReport();
  return r;
}

}  // namespace

TEST(ReportPdf, ThreeGroupsPrintTitlesRowsGroupSumsAndPageNumbersInOrder) {
  TClientDataSet cds;
  Fill(cds, kThreeGroups);
  TReport rep;
  Prepared(rep, cds);
  ASSERT_EQ(rep.PageCount(), 1);
  TempDir dir;
  rep.SaveToPDF(dir / "rel.pdf");
  std::string text = PdfText(dir / "rel.pdf");
  ExpectInOrder(text, {"Relatório de Produtos", "Filtro : SOMENTE ATIVOS - GRUPO",
                       "Mercado São João Ltda", "Código", "Descrição", "Estoque", "Venda R$", "Total R$",
                       "Grupo: Bebidas", "Subgrupo: Refrigerantes",
                       "Guaraná Antártica 2 l", "120,000", "7,95", "954,00",
                       "Coca-Cola lata 350 ml", "Água tônica Schweppes", "57,00",
                       "Subtotal Refrigerantes (3 itens):", "1.295,00",
                       "Total do grupo Bebidas:", "1.295,00",
                       "Grupo: Limpeza", "Subgrupo: Detergentes", "Detergente Ypê maçã", "40,50",
                       "Subtotal Detergentes (1 itens):", "40,50",
                       "Subgrupo: Sabões", "Sabão em pó Omo 1 kg", "21,20",
                       "Subtotal Sabões (1 itens):", "21,20",
                       "Total do grupo Limpeza:", "61,70",
                       "Grupo: Padaria", "Pão francês (kg)", "0,500", "15,00", "7,50",
                       "Total do grupo Padaria:", "7,50",
                       "Total geral (6 itens):", "R$ 1.364,20",
                       "Usuário: José Antônio", "Nesta página: 1.364,20", "Página 1 de 1"});
}

TEST(ReportPdf, MoreRowsThanAPageBreakPagesAndRepeatColumnTitles) {
  std::vector<Row> rows;
  for (int i = 1; i <= 130; ++i) rows.push_back({"Mercearia", "Grãos", "789", "Produto número " + std::to_string(i), 1, 1});
  TClientDataSet cds;
  Fill(cds, rows);
  TReport rep;
  Prepared(rep, cds);
  ASSERT_GE(rep.PageCount(), 3);
  TempDir dir;
  rep.SaveToPDF(dir / "rel.pdf");
  const int pages = rep.PageCount();
  int printed = 0;
  for (int p = 1; p <= pages; ++p) {
    std::string text = PdfText(dir / "rel.pdf", p);
    SCOPED_TRACE("page " + std::to_string(p));
    // The column titles sit under the page header of every page; the title only on the first.
    ExpectInOrder(text, {"Mercado São João Ltda", "Código", "Descrição", "Estoque"});
    EXPECT_EQ(text.find("Filtro :") != std::string::npos, p == 1);
    ExpectInOrder(text, {"Página " + std::to_string(p) + " de " + std::to_string(pages)});
    for (int i = 1; i <= 130; ++i)
      if (text.find("Produto número " + std::to_string(i) + " ") != std::string::npos ||
          text.find("Produto número " + std::to_string(i) + "\n") != std::string::npos)
        ++printed;
  }
  EXPECT_EQ(printed, 130);   // every row once, none lost at a page break
  ExpectInOrder(PdfText(dir / "rel.pdf", pages), {"Total geral (130 itens):", "R$ 130,00"});
}

TEST(ReportLayout, PageTotalsRestartOnEveryPageAndRowsKeepTheirOrder) {
  std::vector<Row> rows;
  for (int i = 1; i <= 100; ++i) rows.push_back({"G", "S", "1", "P" + std::to_string(i), 1, 2});
  TClientDataSet cds;
  Fill(cds, rows);
  TReport rep;
  Prepared(rep, cds);
  ASSERT_GE(rep.PageCount(), 2);
  double sum = 0;
  int last = 0;
  for (int p = 0; p < rep.PageCount(); ++p) {
    auto texts = rep.PageTexts(p);
    int onPage = 0;
    for (auto& t : texts)
      if (t.size() > 1 && t[0] == 'P' && std::isdigit(static_cast<unsigned char>(t[1]))) {
        int n = std::stoi(t.substr(1));
        EXPECT_EQ(n, last + 1);
        last = n;
        ++onPage;
      }
    std::string expected = "Nesta página: " + FormatFloat("#,##0.00", onPage * 2.0);
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << "page " << p + 1;
    sum += onPage * 2.0;
  }
  EXPECT_EQ(last, 100);
  EXPECT_EQ(sum, 200);
}

TEST(ReportLayout, GroupHeaderNeverEndsAPageWithoutItsFirstRow) {
  // Each group is one row, so headers and footers fill the pages; a header must always be
  // followed on its page by a row.
  std::vector<Row> rows;
  for (int i = 0; i < 60; ++i) rows.push_back({"Grupo" + std::to_string(1000 + i), "S", "1", "Item", 1, 1});
  TClientDataSet cds;
  Fill(cds, rows);
  TReport rep;
  Prepared(rep, cds);
  ASSERT_GE(rep.PageCount(), 2);
  for (int p = 0; p < rep.PageCount(); ++p) {
    auto texts = rep.PageTexts(p);
    for (size_t i = 0; i < texts.size(); ++i)
      if (texts[i].rfind("Grupo: ", 0) == 0) {
        bool rowFollows = false;
        for (size_t j = i + 1; j < texts.size(); ++j)
          if (texts[j] == "Item") { rowFollows = true; break; }
        EXPECT_TRUE(rowFollows) << texts[i] << " alone at the end of page " << p + 1;
      }
  }
}

TEST(ReportLayout, EmptyDatasetPrintsHeadersSummaryAndFooterOnOnePage) {
  TClientDataSet cds;
  Fill(cds, {});
  TReport rep;
  Prepared(rep, cds);
  ASSERT_EQ(rep.PageCount(), 1);
  std::string all = AllTexts(rep);
  ExpectInOrder(all, {"Relatório de Produtos", "Código", "Total geral (0 itens):", "R$ 0,00", "Página 1 de 1"});
  EXPECT_EQ(all.find("Grupo:"), std::string::npos);
}

TEST(ReportLayout, DatasetCursorIsPutBackAfterPreparing) {
  TClientDataSet cds;
  Fill(cds, kThreeGroups);
  cds.Next();
  cds.Next();
  TReport rep;
  Prepared(rep, cds);
  EXPECT_EQ(cds.FieldByName("PreDsc").AsString(), "Água tônica Schweppes");
  EXPECT_FALSE(cds.ControlsDisabled());
}

// A detail of three columns fills each line across; a group header, the summary and the end
// of the data start below an unfinished line. The screen picks one of two named headers and
// sets the paper's height.
TEST(ReportLayout, DetailColumnsFillEachLineAcrossAndTheScreenAdjustsTheTemplate) {
  const char* modelo =
      "page size=A5 margins=10,10,10,10 font=\"DejaVu Sans 7\"\n"
      "band columns height=6 name=um\n  text 0 0 40 5 \"Cabeçalho um\"\n"
      "band columns height=6 name=dois\n  text 0 0 40 5 \"Cabeçalho dois\"\n"
      "band groupheader height=6 key=\"GrpDsc\"\n  text 0 0 60 5 \"Grupo [GrpDsc]\"\n"
      "band detail height=5 columns=3 name=linhas\n  text 0 0 40 5 \"[PreDsc]\"\n"
      "band summary height=6\n  text 0 0 60 5 \"Fim\"\n";
  TClientDataSet cds;
  Fill(cds, kThreeGroups);
  TReport rep;
  rep.LoadFromString(modelo, "colunas.fr3");
  rep.SetDataSet(&cds);
  rep.Modelo().Named("UM")->visible = false;
  rep.Modelo().pageHeight = 120;
  rep.PrepareReport();
  EXPECT_NEAR(rep.PageHeightPt(), 120 * 72 / 25.4, 1e-9);
  TempDir dir;
  rep.SaveToPDF(dir / "colunas.pdf");
  std::string texto = PdfText(dir / "colunas.pdf");
  std::vector<std::string> linhas;
  for (auto& l : SplitString(texto, '\n'))
    if (!Trim(l).empty()) linhas.push_back(Trim(l));
  auto junta = [](std::initializer_list<const char*> partes) {
    std::string r;
    for (const char* p : partes) r += (r.empty() ? "" : " ") + std::string(p);
    return r;
  };
  auto semBrancosRepetidos = [](std::string s) {
    std::string r;
    for (char c : s)
      if (!(c == ' ' && !r.empty() && r.back() == ' ')) r += c;
    return r;
  };
  for (auto& l : linhas) l = semBrancosRepetidos(l);
  const std::vector<std::string> esperado = {
      "Cabeçalho dois",
      "Grupo Bebidas",
      junta({"Guaraná Antártica 2 l", "Coca-Cola lata 350 ml", "Água tônica Schweppes"}),
      "Grupo Limpeza",
      junta({"Detergente Ypê maçã", "Sabão em pó Omo 1 kg"}),
      "Grupo Padaria",
      "Pão francês (kg)",
      "Fim"};
  EXPECT_EQ(linhas, esperado) << texto;
}

// Small templates over one field show how expressions, formats and totals print.
TEST(ReportExpressions, PrintAsExpected) {
  struct Case {
    const char* content;
    const char* attrs;
    const char* expected;   // text of the summary element
  };
  const Case cases[] = {
      {"[SUM(v)]", "format=\"#,##0.00\"", "1.234.568,02"},
      {"R$ [FormatFloat('#,##0.00', SUM(v))]", "", "R$ 1.234.568,02"},
      {"[COUNT()] / [COUNT(n)]", "", "3 / 2"},
      {"[AVG(q)]", "format=\"0.0\"", "2,0"},
      {"[MIN(v)] a [MAX(v)]", "format=\"0.00\"", "0,01 a 1234567,00"},
      {"[MIN(s)]-[MAX(s)]", "", "Ação-Óleo"},
      {"[IIF(SUM(q) > 5, 'muito', 'pouco')]", "", "muito"},
      {"[UpperCase('ação') + Copy('abcdef', 2, 3)]", "", "AÇÃObcd"},
      {"[1 / 0]", "", ""},
      {"[FormatDateTime('dd/mm/yyyy', d)]", "", "31/01/2024"},
      {"[[literal] [2 * (3 + 4)]", "", "[literal] 14"},
      {"[var1]", "", "valor da tela"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    TClientDataSet cds;
    cds.CreateDataSet({{"v", TFieldType::Currency}, {"q", TFieldType::Integer}, {"s", TFieldType::String},
                       {"n", TFieldType::String}, {"d", TFieldType::Date}});
    struct R { double v; int q; const char* s; bool nNull; };
    for (R r : {R{1234567.0, 1, "Óleo", false}, R{1.01, 2, "Ação", true}, R{0.01, 3, "Feijão", false}}) {
      cds.Append();
      cds.FieldByName("v").SetAsFloat(r.v);
      cds.FieldByName("q").SetAsInteger(r.q);
      cds.FieldByName("s").SetAsString(r.s);
      if (!r.nNull) cds.FieldByName("n").SetAsString("x");
      cds.FieldByName("d").SetAsDateTime(EncodeDate(2024, 1, 31));
      cds.Post();
    }
    std::string tpl = std::string("var var1 \"padrão\"\nband summary height=5\n  text 0 0 100 5 ") + c.attrs +
                      " \"" + c.content + "\"\n";
    TReport rep;
    rep.LoadFromString(tpl, "caso");
    rep.SetDataSet(&cds);
    rep.SetVariable("var1", "valor da tela");
    rep.PrepareReport();
    ASSERT_EQ(rep.PageCount(), 1);
    auto texts = rep.PageTexts(0);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], c.expected);
  }
}

TEST(ReportExpressions, GroupFooterPrintsItsOwnGroupsLastRowAndTotals) {
  TClientDataSet cds;
  cds.CreateDataSet({{"g", TFieldType::String}, {"x", TFieldType::Integer}});
  for (auto [g, x] : std::vector<std::pair<const char*, int>>{{"A", 1}, {"A", 2}, {"B", 10}, {"C", 100}, {"C", 200}}) {
    cds.Append();
    cds.FieldByName("g").SetAsString(g);
    cds.FieldByName("x").SetAsInteger(x);
    cds.Post();
  }
  TReport rep;
  rep.LoadFromString(
      "band groupheader key=\"g\" height=5\n text 0 0 50 5 \"<[g]>\"\n"
      "band detail height=5\n text 0 0 50 5 \"[x] [SUM(x)] [LINE]\"\n"
      "band groupfooter height=5\n text 0 0 50 5 \"</[g] [x] [SUM(x)] [COUNT()]>\"\n"
      "band summary height=5\n text 0 0 50 5 \"=[SUM(x)]\"\n");
  rep.SetDataSet(&cds);
  rep.PrepareReport();
  EXPECT_EQ(AllTexts(rep),
            "<A>\n1 1 1\n2 3 2\n</A 2 3 2>\n"
            "<B>\n10 13 3\n</B 10 10 1>\n"
            "<C>\n100 113 4\n200 313 5\n</C 200 300 2>\n=313\n");
}

// A group header or footer that has nothing to show for its rows (a heading only some groups
// need, written as IIF(..., '...', '')) takes no room: the rows close up as if it were not there,
// while one that shows something, or draws a frame, keeps its height.
TEST(ReportLayout, AGroupBandWithNothingToShowTakesNoRoom) {
  TClientDataSet cds;
  cds.CreateDataSet({{"g", TFieldType::String}, {"x", TFieldType::Integer}});
  for (auto [g, x] : std::vector<std::pair<const char*, int>>{{"", 1}, {"", 2}, {"B", 3}, {"", 4}}) {
    cds.Append();
    cds.FieldByName("g").SetAsString(g);
    cds.FieldByName("x").SetAsInteger(x);
    cds.Post();
  }
  struct Caso {
    const char* nome;
    const char* bandas;   // the group's bands
    int paginas;
    std::string textos;
  } casos[] = {
      {"cabeçalho vazio", "band groupheader key=\"g\" height=10\n text 0 0 50 5 \"[IIF(g = '', '', 'Grupo ' + g)]\"\n",
       1, "1\n2\nGrupo B\n3\n4\n"},
      {"campo vazio", "band groupheader key=\"g\" height=10\n text 0 0 50 5 \"[g]\"\n", 1, "1\n2\nB\n3\n4\n"},
      {"rodapé vazio",
       "band groupheader key=\"g\" height=10\n text 0 0 50 5 \"[IIF(x = 0, g, '')]\"\n"
       "band groupfooter height=10\n text 0 0 50 5 \"[g]\"\n",
       1, "1\n2\n3\nB\n4\n"},
      // a frame, or a literal, is something to show
      {"moldura", "band groupheader key=\"g\" height=10\n text 0 0 50 5 frame=top \"[g]\"\n", 2, "\n1\n2\nB\n3\n\n4\n"},
      {"literal", "band groupheader key=\"g\" height=10\n text 0 0 50 5 \"<[g]>\"\n", 2,
       "<>\n1\n2\n<B>\n3\n<>\n4\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Four rows of 10 and one band of 10 fill a page of 50: a band that takes room for nothing
    // pushes the last row over.
    TReport rep;
    rep.LoadFromString(std::string("page width=100 height=50 margins=0,0,0,0\n") + c.bandas +
                       "band detail height=10\n text 0 0 50 5 \"[x]\"\n");
    rep.SetDataSet(&cds);
    rep.PrepareReport();
    EXPECT_EQ(rep.PageCount(), c.paginas);
    EXPECT_EQ(AllTexts(rep), c.textos);
  }
}

// Quantities of different units are never added together: SUMBY keeps a sum per unit, in each
// group and over the report, rows with no quantity left out.
TEST(ReportExpressions, SumByTotalsEachKeyApart) {
  TClientDataSet cds;
  cds.CreateDataSet({{"g", TFieldType::String}, {"und", TFieldType::String}, {"q", TFieldType::Float}});
  struct R {
    const char* g;
    const char* und;
    double q;
  };
  for (R r : {R{"A", "UN", 2}, R{"A", "Kg", 1.5}, R{"A", "Kg", 2}, R{"B", "UN", 3}, R{"B", "", 4}}) {
    cds.Append();
    cds.FieldByName("g").SetAsString(r.g);
    cds.FieldByName("und").SetAsString(r.und);
    cds.FieldByName("q").SetAsFloat(r.q);
    cds.Post();
  }
  TReport rep;
  rep.LoadFromString(
      "band groupheader key=\"g\" height=5\n text 0 0 50 5 \"<[g]>\"\n"
      "band groupfooter height=5\n text 0 0 80 5 \"[SUMBY(q, und, '#,##0.000')]\"\n"
      "band summary height=5\n text 0 0 80 5 \"=[SUMBY(q, und, '0.0')]\"\n");
  rep.SetDataSet(&cds);
  rep.PrepareReport();
  EXPECT_EQ(AllTexts(rep), "<A>\n3,500 Kg; 2,000 UN\n<B>\n4,000; 3,000 UN\n=4,0; 3,5 Kg; 5,0 UN\n");
}

TEST(ReportTemplate, MistakesAreReportedWithFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"band detail height=5\n  text 0 0 10 5 \"[Nome]\"\n", "linha 2: campo ou variável desconhecida: Nome"},
      {"band detail height=5\n\n  text 0 0 10 5 \"[SUM(x]\"\n", "linha 3: "},
      {"band detalhe height=5\n", "linha 1: tipo de banda desconhecido: detalhe"},
      {"band detail\n", "linha 1: a banda pede height="},
      {"text 0 0 10 5 \"x\"\n", "linha 1: text fora de uma banda"},
      {"band detail height=5\n  text 0 0 10 \"x\"\n", "linha 2: text pede quatro medidas"},
      {"band detail height=5\n  text 0 0 10 5 \"x\n", "linha 2: texto sem as aspas finais"},
      {"band detail height=5\n  text 0 0 10 5 \"[Fmt(1)]\"\n", "função desconhecida Fmt"},
      {"band groupfooter height=5\n", "groupfooter de nível 1 sem groupheader"},
      {"band groupheader height=5\n", "groupheader pede key="},
      {"band summary height=5\n  text 0 0 10 5 \"[SUM(SUM(1))]\"\n", "um total dentro de outro total"},
      {"band summary height=5\n  text 0 0 10 5 \"[SUMBY(1, 2, 3)]\"\n",
       "SUMBY pede o valor, a chave e a máscara entre aspas simples"},
      {"page size=A4 margins=100,10,120,10\n", "linha 1: as margens não deixam espaço na página"},
      {"band detail height=5\n  text 0 0 10 5 align=middle \"x\"\n", "alinhamento desconhecido: middle"},
      {"band columns height=5 name=a\nband columns height=5\n", "linha 2: banda columns repetida"},
      {"band columns height=5 name=a\nband title height=5 name=A\n", "linha 2: banda A repetida"},
      {"band detail height=5 columns=1.5\n", "linha 1: colunas pede um número inteiro"},
      {"band detail height=5 columns=2\n  text 0 0 10 5 grow \"x\"\n", "linha 2: grow não cabe"},
      {"band pagefooter height=5\n  text 0 0 10 5 grow \"x\"\n", "linha 2: grow não cabe"},
      {"band detail height=5\n  text 0 0 10 5 fit grow \"x\"\n", "linha 2: grow e fit não vão juntos"},
      {"band detail height=5\n  image 0 0 10 5 grow \"x\"\n", "linha 2: palavra inesperada: grow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TClientDataSet cds;
    cds.CreateDataSet({{"x", TFieldType::Integer}});
    try {
      TReport rep;
      rep.LoadFromString(c.text, "teste.fr3");
      rep.SetDataSet(&cds);
      rep.PrepareReport();
      ADD_FAILURE() << "no error";
    } catch (const EReportError& e) {
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
      EXPECT_NE(e.Message().find("teste.fr3"), std::string::npos) << e.Message();
    }
  }
}

TEST(ReportFiles, MissingTemplateAndUnwritablePdfAreErrorsAndLeaveNoFile) {
  TReport rep;
  EXPECT_THROW(rep.LoadFromFile("/nao/existe/RelPro.fr3"), EReportError);
  TClientDataSet cds;
  Fill(cds, kThreeGroups);
  Prepared(rep, cds);
  EXPECT_THROW(rep.SaveToPDF("/nao/existe/rel.pdf"), EReportError);
  EXPECT_FALSE(fs::exists("/nao/existe/rel.pdf.part"));
}

TEST(ReportFiles, PlantedLinksAtTheNamesOfAnExportLeaveTheirTargetsUntouched) {
  TClientDataSet cds;
  Fill(cds, kThreeGroups);
  TReport rep;
  Prepared(rep, cds);
  TempDir dir;
  SaveFile(dir / "segredo", "privado");
  // the names an export used to write through before renaming
  fs::create_symlink(dir / "segredo", dir / "rel.pdf.part");
  fs::create_symlink(dir / "segredo", dir / "p1.png.part");
  rep.SaveToPDF(dir / "rel.pdf");
  rep.SavePageToPNG(0, dir / "p1.png", 30);
  EXPECT_EQ(LoadFile(dir / "segredo"), "privado");
  EXPECT_EQ(LoadFile(dir / "rel.pdf").substr(0, 5), "%PDF-");
  EXPECT_EQ(LoadFile(dir / "p1.png").substr(1, 3), "PNG");
}

// A printer that refuses the job (here one that does not exist) leaves no PDF of the report in
// the temporary folders.
TEST(ReportFiles, APrinterThatRefusesTheJobLeavesNoTemporaryPdf) {
  TClientDataSet cds;
  Fill(cds, kThreeGroups);
  TReport rep;
  Prepared(rep, cds);
  TempDir tmp;
  std::string antes = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  ::setenv("TMPDIR", (tmp / "").c_str(), 1);
  EXPECT_THROW(rep.Print("quirel-impressora-que-nao-existe", 1), EReportError);
  if (antes.empty()) ::unsetenv("TMPDIR");
  else ::setenv("TMPDIR", antes.c_str(), 1);
  EXPECT_TRUE(fs::is_empty(tmp / "")) << fs::directory_iterator(tmp / "")->path();
}

// A page cairo cannot draw whole (here a picture from the second page on, placed by the screen
// at a position that is no number: cairo refuses it and, from then on, every drawing and page) is
// a failure naming the page, in the PDF and in printing alike; no PDF is left, nothing printed.
TEST(ReportFiles, APageCairoCouldNotDrawWholeIsAFailureAndNothingIsWrittenOrPrinted) {
  TempDir dir;
  SaveFile(dir / "logo.bmp", quirel::test::BmpDe(quirel::test::ImagemDeUmaCor(8, 8, 0, 0, 255)));
  const std::string tpl =
      "page width=100 height=60 margins=5,5,5,5 font=\"DejaVu Sans 8\"\n"
      "band pageheader firstpage=no height=6\n"
      "  image 0 0 5 5 \"[Logo]\"\n"
      "band detail height=5\n"
      "  text 0 0 90 5 \"LINHA [Num]\"\n";
  TClientDataSet cds;
  cds.CreateDataSet({{"Num", TFieldType::Integer}});
  for (int i = 1; i <= 20; ++i) {
    cds.Append();
    cds.FieldByName("Num").SetAsInteger(i);
    cds.Post();
  }
  cds.First();
  TReport rep;
  rep.LoadFromString(tpl, "quebrado");
  rep.Modelo().bands[0].elements[0].x = std::nan("");
  rep.SetDataSet(&cds);
  rep.SetVariable("Logo", dir / "logo.bmp");
  rep.PrepareReport();
  ASSERT_GE(rep.PageCount(), 3);
  const std::string esperado = "Não foi possível desenhar a página 2 de " + std::to_string(rep.PageCount()) +
                               " do relatório";
  for (const std::string destino : {std::string("pdf"), std::string("impressora")}) {
    SCOPED_TRACE(destino);
    try {
      if (destino == "pdf") rep.SaveToPDF(dir / "rel.pdf");
      else rep.Print("quirel-impressora-que-nao-existe", 1);
      ADD_FAILURE() << "gravado como se estivesse inteiro";
    } catch (const EReportError& e) {
      EXPECT_EQ(e.Message().substr(0, esperado.size()), esperado) << e.Message();
    }
  }
  EXPECT_FALSE(fs::exists(dir / "rel.pdf"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / ""), fs::directory_iterator()), 1);   // the picture
}

TEST(ReportFiles, CsvHasALineForEachRowOfTextsLeftToRightQuotedWhereNeeded) {
  TClientDataSet cds;
  cds.CreateDataSet({{"d", TFieldType::String}, {"v", TFieldType::Float}});
  for (auto [d, v] : std::vector<std::pair<const char*, double>>{{"Arroz", 1234.5}, {"Ovo; \"caipira\"", 7}}) {
    cds.Append();
    cds.FieldByName("d").SetAsString(d);
    cds.FieldByName("v").SetAsFloat(v);
    cds.Post();
  }
  TReport rep;
  // texts placed out of order across the row, and a second row in the same band
  rep.LoadFromString(
      "band title height=6\n text 60 0 30 5 \"Valor\"\n text 0 0 50 5 \"Produto\"\n"
      "band detail height=8\n text 60 0 30 4 format=\"###,##0.00\" \"[v]\"\n text 0 0 50 4 \"[d]\"\n"
      " text 0 4 50 4 \"linha [LINE]\"\n");
  rep.SetDataSet(&cds);
  TempDir dir;
  EXPECT_THROW(rep.SaveToCSV(dir / "nunca.csv"), EReportError);   // not prepared
  rep.PrepareReport();
  rep.SaveToCSV(dir / "rel.csv");
  EXPECT_EQ(LoadFile(dir / "rel.csv"),
            "\xEF\xBB\xBFProduto;Valor\r\nArroz;1.234,50\r\nlinha 1\r\n\"Ovo; \"\"caipira\"\"\";7,00\r\nlinha 2\r\n");
  rep.SaveToCSV(dir / "tab.csv", '\t');
  EXPECT_EQ(LoadFile(dir / "tab.csv").substr(3, 15), "Produto\tValor\r\n");
  EXPECT_THROW(rep.SaveToCSV("/nao/existe/rel.csv"), EReportError);
}

TEST(ReportFiles, PagePictureShowsInkInsideTheMargins) {
  TClientDataSet cds;
  Fill(cds, kThreeGroups);
  TReport rep;
  Prepared(rep, cds);
  TPageImage img = rep.RenderPage(0, 72);
  ASSERT_EQ(img.width, 595);    // A4 at 72 dpi
  ASSERT_EQ(img.height, 842);
  auto dark = [&](int x, int y) {
    uint32_t px;
    std::memcpy(&px, &img.pixels[static_cast<size_t>(y) * img.stride + x * 4], 4);
    return ((px >> 8) & 0xff) < 128;
  };
  int inMargin = 0, inBody = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      if (!dark(x, y)) continue;
      bool margin = x < 27 || x >= img.width - 27 || y < 27 || y >= img.height - 27;   // 10 mm
      (margin ? inMargin : inBody)++;
    }
  EXPECT_EQ(inMargin, 0);
  EXPECT_GT(inBody, 1000);
  TempDir dir;
  rep.SavePageToPNG(0, dir / "p1.png", 100);
  // A4 at 100 dpi, read from the PNG header (width and height, big-endian, at bytes 16 and 20).
  std::ifstream png(dir / "p1.png", std::ios::binary);
  unsigned char h[24] = {};
  png.read(reinterpret_cast<char*>(h), 24);
  ASSERT_EQ(std::string(reinterpret_cast<char*>(h) + 1, 3), "PNG");
  auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
  EXPECT_EQ(be(16), 827);
  EXPECT_EQ(be(20), 1169);
}

// ---- how texts are drawn ---------------------------------------------------------------------

// Characters XML admits but cairo takes as invalid text in a PDF (the Unicode noncharacters of
// every plane), a NUL and bytes that are no UTF-8, in a plain text, a text fitted into its box
// and a growing one: each drawn as the replacement mark, and the document goes on whole, every
// page and every text after it drawn.
TEST(ReportDrawing, ACharacterCairoRefusesIsDrawnAsAReplacementMarkAndTheDocumentGoesOn) {
  const std::string tpl =
      "page width=100 height=60 margins=5,5,5,5 font=\"DejaVu Sans 8\"\n"
      "band pageheader height=6\n"
      "  text 0 0 90 5 fit \"[Cabecalho]\"\n"
      "band detail height=5\n"
      "  text 0 0 60 5 \"[Dsc]\"\n"
      "  text 60 0 30 5 align=right \"[Num]\"\n"
      "band summary height=10\n"
      "  text 0 0 90 10 wrap grow \"[Obs]\"\n"
      "band pagefooter height=5\n"
      "  text 0 0 90 5 align=right \"Página [PAGE] de [PAGES]\"\n";
  const std::string marca = "\xEF\xBF\xBD";
  const struct {
    const char* nome;
    std::string c;
  } casos[] = {
      {"U+FDD0", "\xEF\xB7\x90"},          {"U+FDEF", "\xEF\xB7\xAF"},
      {"U+FFFE", "\xEF\xBF\xBE"},          {"U+FFFF", "\xEF\xBF\xBF"},
      {"U+1FFFE", "\xF0\x9F\xBF\xBE"},     {"U+10FFFF", "\xF4\x8F\xBF\xBF"},
      {"NUL", std::string(1, '\0')},      {"byte solto", "\xC3"},
      {"byte 0xFF", "\xFF"},
  };
  TempDir dir;
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    TClientDataSet cds;
    cds.CreateDataSet({{"Dsc", TFieldType::String}, {"Num", TFieldType::Integer}});
    for (int i = 1; i <= 20; ++i) {
      cds.Append();
      cds.FieldByName("Dsc").SetAsString("ITEM" + std::to_string(i) + (i == 2 ? " " + caso.c : "") + " FIM");
      cds.FieldByName("Num").SetAsInteger(i);
      cds.Post();
    }
    cds.First();
    TReport rep;
    rep.LoadFromString(tpl, "caracteres");
    rep.SetDataSet(&cds);
    rep.SetVariable("Cabecalho", caso.c + "CABECALHO");
    rep.SetVariable("Obs", "OBSERVACAO " + caso.c + " ULTIMA");
    rep.PrepareReport();
    ASSERT_GE(rep.PageCount(), 3);
    ASSERT_NO_THROW(rep.SaveToPDF(dir / "rel.pdf"));
    ASSERT_EQ(std::atoi(::Run("pdfinfo '" + (dir / "rel.pdf") + "' | sed -n 's/^Pages: *//p'").c_str()),
              rep.PageCount());
    std::string todas;
    for (int p = 1; p <= rep.PageCount(); ++p) {
      const std::string t = PdfText(dir / "rel.pdf", p);
      EXPECT_NE(t.find(marca + "CABECALHO"), std::string::npos) << t;
      EXPECT_NE(t.find("Página " + std::to_string(p) + " de " + std::to_string(rep.PageCount())), std::string::npos) << t;
      todas += t;
    }
    for (int i = 1; i <= 20; ++i)
      EXPECT_NE(todas.find("ITEM" + std::to_string(i) + (i == 2 ? " " + marca : "") + " FIM"), std::string::npos) << i;
    EXPECT_NE(todas.find("OBSERVACAO " + marca + " ULTIMA"), std::string::npos) << todas;
  }
}

// A text that reads as a figure: digits with their separators, signs, "%" and "R$".
bool Figura(const std::string& t) {
  bool digito = false;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') digito = true;
    else if (t[i] == 'R' && i + 1 < t.size() && t[i + 1] == '$') ++i;
    else if (!std::strchr(".,-+/:%() ", t[i])) return false;
  }
  return digito;
}

// The texts of a template's first band drawn as the engine drew every text before it set plain
// lines itself: a pango layout each, ellipsized at the end of its box, one line in the middle of
// its box's height; a figure wider than its box whole, drawn as much smaller as it is wider.
void DesenharComLayout(cairo_t* cr, const rpt::Template& t, const std::vector<std::string>& textos) {
  constexpr double kPt = 72.0 / 25.4, kInset = 0.5;
  PangoContext* ctx = pango_cairo_create_context(cr);
  pango_cairo_context_set_resolution(ctx, 72);
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(ctx, fo);
  cairo_font_options_destroy(fo);
  pango_context_set_round_glyph_positions(ctx, FALSE);
  PangoLayout* layout = pango_layout_new(ctx);
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  const rpt::Band& b = t.bands.front();
  for (size_t i = 0; i < b.elements.size() && i < textos.size(); ++i) {
    const rpt::Element& e = b.elements[i];
    const std::string& texto = textos[i];
    double x = (t.marginLeft + e.x) * kPt, y = (t.marginTop + e.y) * kPt, w = e.w * kPt, h = e.h * kPt;
    double inner = w - 2 * kInset * kPt;
    if (texto.empty() || inner <= 0) continue;
    pango_layout_set_font_description(layout, e.fontDesc);
    pango_layout_set_width(layout, static_cast<int>(inner * PANGO_SCALE));
    pango_layout_set_alignment(layout, e.align == rpt::Align::Right    ? PANGO_ALIGN_RIGHT
                                       : e.align == rpt::Align::Center ? PANGO_ALIGN_CENTER
                                                                       : PANGO_ALIGN_LEFT);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    pango_layout_set_single_paragraph_mode(layout, !e.wrap);
    if (e.wrap) pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_height(layout, e.wrap ? static_cast<int>(h * PANGO_SCALE) : -1);
    pango_layout_set_text(layout, texto.data(), static_cast<int>(texto.size()));
    // A figure wider than its box: laid out once at its size and drawn that much smaller, down
    // to a quarter of a point.
    double escala = 1;
    if (!e.wrap && Figura(texto)) {
      const int caixa = static_cast<int>(inner * PANGO_SCALE);
      pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
      pango_layout_set_width(layout, -1);
      int lw, lh;
      pango_layout_get_size(layout, &lw, &lh);
      if (lw > caixa)
        escala = std::max(static_cast<double>(caixa) / lw,
                          std::min(1.0, PANGO_SCALE / 4.0 / pango_font_description_get_size(e.fontDesc)));
      else
        pango_layout_set_width(layout, caixa);
    }
    double top = y;
    if (!e.wrap) {
      int lw, lh;
      pango_layout_get_size(layout, &lw, &lh);
      double extra = h - static_cast<double>(static_cast<int>(lh * escala)) / PANGO_SCALE;
      if (extra > 0) top += extra / 2;
    }
    cairo_save(cr);
    cairo_translate(cr, x + kInset * kPt, top);
    cairo_scale(cr, escala, escala);
    if (escala < 1) {
      // pango sets its font with cairo_set_scaled_font, made for the transformation before this
      // one; cairo takes it as it is when it was the context's font before the transformation
      // changed (and draws it unscaled), but otherwise takes its face and size for the new one. A
      // font of another size set and made first leaves the layout's font that other case.
      cairo_set_font_size(cr, 1);
      cairo_get_scaled_font(cr);
      cairo_set_font_size(cr, 2);
    }
    cairo_move_to(cr, 0, 0);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
  }
  cairo_restore(cr);
  g_object_unref(layout);
  g_object_unref(ctx);
}

// The engine sets a line of plain text (Latin-1 letters, digits and signs, in a font that has
// them all) itself, shaped once per report, and in a PDF draws the lines of one font in one go;
// everything else goes through a layout. Either way a page must come out as the layouts drew it:
// the same picture to the pixel on the screen and in the PDF, and the same text read back from
// the PDF. Texts of every kind, in fonts, sizes, boxes and alignments of every kind: ligatures and
// kerning, accents, signs only, characters beyond Latin-1 or the font, right-to-left scripts,
// combining marks, tabs, texts wider than their box (ellipsized), boxes lower than the text,
// wrapped texts, the same text twice.
TEST(ReportDrawing, PlainLinesComeOutAsTheLayoutDrewThem) {
  std::string tpl = "page size=A4 margins=10,10,10,10 font=\"DejaVu Sans 9\"\nband title height=270\n";
  const char* fontes[] = {
      "", "Bold", "Italic 11", "DejaVu Sans Mono 8", "Serif 10", "Bold 14", "DejaVu Sans Condensed 7"};
  const char* alinhamentos[] = {"left", "center", "right"};
  const double larguras[] = {8, 25, 47, 60};
  int n = 0;
  for (int coluna = 0; coluna < 4; ++coluna)
    for (int linha = 0; linha < 12; ++linha, ++n) {
      const double x = coluna * 47.5, y = linha * 22.0;
      const double w = std::min(larguras[(linha + coluna) % 4], 190 - x);
      tpl += "  text " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
             (linha % 5 == 4 ? "3" : linha % 7 == 6 ? "16 wrap" : "6") + " font=\"" + fontes[n % 7] + "\" align=" +
             alinhamentos[n % 3] + " \"[T" + std::to_string(n) + "]\"\n";
    }
  const std::vector<std::string> especiais = {
      "fi fl ffi AV To WA Yo", "Produto de teste nº 123 açúcar e café", "7891000100123", "1.234,56", "R$ 12,90",
      "×÷µ¿¡ ª º ° ¬", "Ü ï ö ß Ð Þ ÿ Æ Œ", "Preço € 5", "日本語", "árabe مرحبا", "a\u0301 combinado",
      "com\ttab", "muito longo texto que não cabe na caixa de jeito nenhum e termina em reticências no fim",
      "", " ", "\xC2\xA0inseparável\xC2\xA0", "[colchetes] {chaves} <menor> & \"aspas\"", "...", "x"};
  std::mt19937 sorte(3);
  const std::string alfabeto = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:-/()$%&*?!";
  const std::vector<std::string> latinos = {"á", "é", "í", "ó", "ú", "ã", "õ", "ç", "Ç",
                                            "À", "â", "ê", "ô", "ü", "º", "ª", "°", "§"};
  TempDir dir;
  for (int rodada = 0; rodada < 6; ++rodada) {
    TReport rep;
    rep.LoadFromString(tpl, "desenho");
    std::vector<std::string> textos;
    for (int i = 0; i < n; ++i) {
      std::string t;
      if (sorte() % 3 == 0) {
        t = especiais[sorte() % especiais.size()];
      } else {
        for (int k = static_cast<int>(sorte() % 30); k > 0; --k)
          t += sorte() % 6 ? std::string(1, alfabeto[sorte() % alfabeto.size()]) : latinos[sorte() % latinos.size()];
      }
      textos.push_back(t);
      rep.SetVariable("T" + std::to_string(i), t);
    }
    textos[n - 1] = textos[0];   // a text seen before on the page
    rep.SetVariable("T" + std::to_string(n - 1), textos[0]);
    const rpt::Template& t = rep.Modelo();
    rep.PrepareReport();
    ASSERT_EQ(rep.PageCount(), 1);
    ASSERT_EQ(rep.PageTexts(0), textos);

    // The page on the screen, to the pixel.
    TPageImage img = rep.RenderPage(0, 150);
    std::vector<uint8_t> ref(img.pixels.size(), 0);
    {
      cairo_surface_t* s =
          cairo_image_surface_create_for_data(ref.data(), CAIRO_FORMAT_ARGB32, img.width, img.height, img.stride);
      cairo_t* cr = cairo_create(s);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_paint(cr);
      cairo_scale(cr, 150 / 72.0, 150 / 72.0);
      DesenharComLayout(cr, t, textos);
      cairo_destroy(cr);
      cairo_surface_destroy(s);
    }
    size_t diferentes = 0;
    for (size_t k = 0; k < ref.size(); ++k) diferentes += ref[k] != img.pixels[k];
    EXPECT_EQ(diferentes, 0u) << "rodada " << rodada;

    // The PDF: its page picture and its text.
    rep.SaveToPDF(dir / "motor.pdf");
    {
      cairo_surface_t* s =
          cairo_pdf_surface_create((dir / "layout.pdf").c_str(), rep.PageWidthPt(), rep.PageHeightPt());
      cairo_t* cr = cairo_create(s);
      DesenharComLayout(cr, t, textos);
      cairo_show_page(cr);
      cairo_destroy(cr);
      cairo_surface_finish(s);
      cairo_surface_destroy(s);
    }
    ::Run("pdftoppm -r 100 -gray '" + (dir / "motor.pdf") + "' '" + (dir / "motor") + "'");
    ::Run("pdftoppm -r 100 -gray '" + (dir / "layout.pdf") + "' '" + (dir / "layout") + "'");
    const std::string figuraMotor = LoadFile(dir / "motor-1.pgm"), figuraLayout = LoadFile(dir / "layout-1.pgm");
    ASSERT_FALSE(figuraLayout.empty());
    EXPECT_TRUE(figuraMotor == figuraLayout) << "rodada " << rodada;
    EXPECT_EQ(PdfText(dir / "motor.pdf"), PdfText(dir / "layout.pdf")) << "rodada " << rodada;
    EXPECT_EQ(::Run("pdftotext -raw -enc UTF-8 '" + (dir / "motor.pdf") + "' -"),
              ::Run("pdftotext -raw -enc UTF-8 '" + (dir / "layout.pdf") + "' -"))
        << "rodada " << rodada;
  }
}

// ---- growing texts and pictures -------------------------------------------------------------

// Rows of a code, a description that grows and a value, in a page too low for all of them: each
// description comes out whole, wrapped inside its column, the value on its first line; each row
// is as high as its text needs (one that fits keeps the band's height), its frames reach its
// bottom, the next row starts below it, and a row that does not fit what is left of a page goes
// whole to the next one.
TEST(ReportLayout, AGrowingTextWrapsWholeItsRowGrowsAndPagesBreakBetweenRows) {
  const char* tpl =
      "page width=100 height=70 margins=5,5,5,5 font=\"DejaVu Sans 8\"\n"
      "band columns height=5\n"
      "  text 0 0 90 5 frame=all \"LISTA\"\n"
      "band detail height=5\n"
      "  text 0 0 15 5 frame=left,right,bottom \"[Cod]\"\n"
      "  text 15 0 55 5 frame=left,right,bottom grow \"[Dsc]\"\n"
      "  text 70 0 20 5 frame=left,right,bottom align=right \"[Val]\"\n"
      "band summary height=5\n"
      "  text 0 0 90 5 \"FIM DA LISTA\"\n";
  const std::string longa =
      "BISCOITO RECHEADO SABOR CHOCOLATE COM MORANGO PACOTE FAMILIA DE QUATROCENTOS GRAMAS EMBALAGEM "
      "PROMOCIONAL LEVE MAIS PAGUE MENOS";
  std::vector<std::string> descricoes;
  for (int i = 0; i < 12; ++i)
    descricoes.push_back(i % 3 == 1 ? "L" + std::to_string(i) + " " + Trim(longa.substr(0, 60 + 5 * i))
                                    : "C" + std::to_string(i) + " CURTA");
  TClientDataSet cds;
  cds.CreateDataSet({{"Cod", TFieldType::String}, {"Dsc", TFieldType::String}, {"Val", TFieldType::String}});
  for (int i = 0; i < 12; ++i) {
    cds.Append();
    cds.FieldByName("Cod").SetAsString("K" + std::to_string(i));
    cds.FieldByName("Dsc").SetAsString(descricoes[size_t(i)]);
    cds.FieldByName("Val").SetAsString(std::to_string(i) + ",00");
    cds.Post();
  }
  cds.First();
  TReport rep;
  rep.LoadFromString(tpl, "crescer");
  rep.SetDataSet(&cds);
  rep.PrepareReport();
  ASSERT_GT(rep.PageCount(), 1);
  TempDir dir;
  rep.SaveToPDF(dir / "crescer.pdf");

  constexpr double kPt = 72.0 / 25.4;
  const double colunaDe = (5 + 15) * kPt, colunaAte = (5 + 70) * kPt, fundo = (70 - 5) * kPt;
  int linhasCurtas = 0;
  for (int pagina = 1; pagina <= rep.PageCount(); ++pagina) {
    const std::vector<quirel::test::PalavraPDF> ps = quirel::test::PalavrasPDF(dir / "crescer.pdf", pagina);
    for (const auto& p : ps) EXPECT_LE(p.y1, fundo) << p.texto << " na página " << pagina;
    // The rows of this page, by the first word of their description.
    struct Linha {
      int item;
      double topo;
    };
    std::vector<Linha> linhas;
    for (const auto& p : ps)
      for (int i = 0; i < 12; ++i)
        if (p.texto == descricoes[size_t(i)].substr(0, descricoes[size_t(i)].find(' ')) && p.x0 >= colunaDe)
          linhas.push_back({i, p.y0});
    ASSERT_FALSE(linhas.empty()) << "página " << pagina;
    // A picture of the page at 300 dpi: the rows' bottom frames, down the middle of the value
    // cells, where no text stands.
    TPageImage img = rep.RenderPage(pagina - 1, 300);
    const int xMeio = int((5 + 80) * 300 / 25.4);
    std::vector<double> bordas;   // points
    for (int y = 0; y < img.height; ++y) {
      uint32_t px;
      std::memcpy(&px, &img.pixels[size_t(y) * img.stride + size_t(xMeio) * 4], 4);
      if (((px >> 8) & 0xff) < 128 && (bordas.empty() || y * 72.0 / 300 - bordas.back() > 1))
        bordas.push_back(y * 72.0 / 300);
    }
    for (size_t k = 0; k < linhas.size(); ++k) {
      const int i = linhas[k].item;
      SCOPED_TRACE(descricoes[size_t(i)]);
      // Down to the next row, or to the summary after the last one.
      double proxima = k + 1 < linhas.size() ? linhas[k + 1].topo : fundo;
      for (const auto& p : ps)
        if (p.texto == "FIM" && p.y0 > linhas[k].topo) proxima = std::min(proxima, p.y0);
      // Its description, read back in its column from its first line to the next row.
      std::string lida, valor;
      double ultima = linhas[k].topo;
      for (const auto& p : ps) {
        if (p.y0 < linhas[k].topo - 0.5 || p.y0 >= proxima - 0.5) continue;
        const double meio = (p.x0 + p.x1) / 2;
        if (meio > colunaDe && meio < colunaAte) {
          lida += (lida.empty() ? "" : " ") + p.texto;
          EXPECT_LE(p.x1, colunaAte) << p.texto;
          ultima = std::max(ultima, p.y1);
        } else if (meio > colunaAte) {
          valor = p.texto;
          EXPECT_NEAR(p.y0, linhas[k].topo, 0.5) << "o valor na primeira linha";
        }
      }
      EXPECT_EQ(lida, descricoes[size_t(i)]);
      EXPECT_EQ(valor, std::to_string(i) + ",00");
      // Its bottom frame below its last line and above the next row.
      auto borda = std::find_if(bordas.begin(), bordas.end(), [&](double b) { return b > ultima; });
      ASSERT_NE(borda, bordas.end());
      EXPECT_LT(*borda, proxima);
      if (k + 1 < linhas.size() && descricoes[size_t(i)].find("CURTA") != std::string::npos) {
        EXPECT_NEAR(proxima - linhas[k].topo, 5 * kPt, 0.3) << "uma linha que cabe fica da altura da banda";
        ++linhasCurtas;
      }
    }
  }
  EXPECT_GT(linhasCurtas, 0);
  const std::string texto = PdfText(dir / "crescer.pdf");
  EXPECT_NE(texto.find("FIM DA LISTA"), std::string::npos);
  EXPECT_EQ(texto.find("…"), std::string::npos);
}

// Figures too wide for their columns (a six-digit total in bold, a bare amount field, a barcode
// and a date held as text, a count among words) print whole inside their box, the font shrunk:
// never with "…"; a description too long still ends in one.
TEST(ReportDrawing, FiguresTooWideForTheirBoxPrintWholeAndWordsStillEndInAnEllipsis) {
  const char* tpl =
      "page width=120 height=40 margins=5,5,5,5 font=\"DejaVu Sans 8\"\n"
      "band detail height=6\n"
      "  text 0 0 14 5 align=right \"[Val]\"\n"
      "  text 15 0 14 5 align=right format=\"###,###,##0.00\" \"[Val]\"\n"
      "  text 30 0 14 5 \"[Cod]\"\n"
      "  text 45 0 10 5 align=center \"[Dia]\"\n"
      "  text 56 0 20 5 \"[Dsc]\"\n"
      "band summary height=6\n"
      "  text 0 0 14 5 font=\"Bold 9\" align=right format=\"###,###,##0.00\" \"[SUM(Val)]\"\n"
      "  text 15 0 14 5 font=Bold \"Total: [COUNT()] itens\"\n";
  TClientDataSet cds;
  cds.CreateDataSet({{"Val", TFieldType::Currency}, {"Cod", TFieldType::String}, {"Dia", TFieldType::String},
                     {"Dsc", TFieldType::String}});
  cds.FieldByName("Val").DisplayFormat = "###,###,##0.00";
  for (int i = 0; i < 2; ++i) {
    cds.Append();
    cds.FieldByName("Val").SetAsFloat(i ? 987654.32 : 123725.41);
    cds.FieldByName("Cod").SetAsString("7891000100123");
    cds.FieldByName("Dia").SetAsString("31/12/2024");
    cds.FieldByName("Dsc").SetAsString("DESCRICAO LONGA DO PRODUTO");
    cds.Post();
  }
  cds.First();
  TReport rep;
  rep.LoadFromString(tpl, "figuras");
  rep.SetDataSet(&cds);
  rep.PrepareReport();
  TempDir dir;
  rep.SaveToPDF(dir / "figuras.pdf");
  const std::vector<quirel::test::PalavraPDF> ps = quirel::test::PalavrasPDF(dir / "figuras.pdf");
  constexpr double kPt = 72.0 / 25.4;
  struct Caso {
    std::string texto;
    double de, ate;   // the box across the page, mm from its left edge
  } casos[] = {
      {"123.725,41", 5, 19},   {"123.725,41", 20, 34}, {"987.654,32", 5, 19},     {"7891000100123", 35, 49},
      {"31/12/2024", 50, 60},  {"1.111.379,73", 5, 19}, {"2", 20, 34},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    auto p = std::find_if(ps.begin(), ps.end(), [&](const quirel::test::PalavraPDF& w) {
      return w.texto == c.texto && w.x0 >= c.de * kPt - 0.5 && w.x0 < c.ate * kPt;
    });
    ASSERT_NE(p, ps.end());
    EXPECT_LE(p->x1, c.ate * kPt + 0.5) << "inteiro dentro da sua caixa";
    // Drawn glyph by glyph, not cut by a "…" that carries the hidden digits as its text: the
    // word is as wide as its characters at its height (a digit is more than half as wide as
    // the line is high, a separator a quarter).
    EXPECT_GT(p->x1 - p->x0, 0.45 * double(c.texto.size()) * (p->y1 - p->y0));
  }
  EXPECT_NE(PdfText(dir / "figuras.pdf").find("Total: 2 itens"), std::string::npos);
  // The description stays on its one line inside its box.
  for (const auto& w : ps)
    if (w.x0 >= 61 * kPt - 0.5) EXPECT_LE(w.x1, 81 * kPt + 0.5) << w.texto;
}

// A text written fit is drawn whole inside its box, its font as small as that needs: wrapped
// within the box's height, or on its one line, whatever its characters.
TEST(ReportDrawing, FitTextsShrinkUntilTheWholeTextIsInsideTheirBox) {
  std::string longo;
  for (int i = 1; i <= 60; ++i) longo += "RUA" + std::to_string(100 + i) + " ";
  longo = Trim(longo);
  const char* tpl =
      "page width=100 height=50 margins=5,5,5,5 font=\"DejaVu Sans 9\"\n"
      "band title height=30\n"
      "  text 0 0 50 15 align=center wrap fit \"[Longo]\"\n"
      "  text 55 0 30 5 fit \"[Curto]\"\n"
      "  text 55 6 30 5 fit \"CABE\"\n"
      "  text 55 12 30 5 align=right fit \"[Euro]\"\n";
  // A text beyond Latin-1 (the euro sign, a dash) goes through the general layout.
  const std::string euro = "PREÇO € 1.234,56 – À VISTA NO BALCÃO";
  TReport rep;
  rep.LoadFromString(tpl, "caber");
  rep.SetVariable("Longo", longo);
  rep.SetVariable("Curto", "SAO BERNARDO DO CAMPO - SP - CEP 09750-000");
  rep.SetVariable("Euro", euro);
  rep.PrepareReport();
  TempDir dir;
  rep.SaveToPDF(dir / "caber.pdf");
  const std::vector<quirel::test::PalavraPDF> ps = quirel::test::PalavrasPDF(dir / "caber.pdf");
  constexpr double kPt = 72.0 / 25.4;
  auto dentro = [&](double de, double topo, double w, double h) {
    std::string lido;
    for (const auto& p : ps)
      if ((p.x0 + p.x1) / 2 > (5 + de) * kPt && (p.x0 + p.x1) / 2 < (5 + de + w) * kPt &&
          (p.y0 + p.y1) / 2 > (5 + topo) * kPt && (p.y0 + p.y1) / 2 < (5 + topo + h) * kPt) {
        EXPECT_LE(p.x1, (5 + de + w) * kPt + 0.5) << p.texto;
        EXPECT_GE(p.y0, (5 + topo) * kPt - 0.5) << p.texto;
        EXPECT_LE(p.y1, (5 + topo + h) * kPt + 0.5) << p.texto;
        lido += (lido.empty() ? "" : " ") + p.texto;
      }
    return lido;
  };
  EXPECT_EQ(dentro(0, 0, 50, 15), longo);
  EXPECT_EQ(dentro(55, 0, 30, 5), "SAO BERNARDO DO CAMPO - SP - CEP 09750-000");
  EXPECT_EQ(dentro(55, 12, 30, 5), euro);
  // A text that fits keeps its size: as high as a 9-point line.
  auto cabe = std::find_if(ps.begin(), ps.end(), [](const quirel::test::PalavraPDF& p) { return p.texto == "CABE"; });
  ASSERT_NE(cabe, ps.end());
  EXPECT_GT(cabe->y1 - cabe->y0, 8.5);
}

// The remarks at a report's end longer than what is left of the page go on at the top of the
// next pages, between lines, in boxes as high as their lines: the first page filled to its
// footer, every word printed once and in order, nothing below the footer's top; what the other
// texts of the band show prints once; every page counts the pages.
TEST(ReportLayout, AGrowingTextOfTheSummaryGoesOnOverTheNextPagesWhole) {
  const char* tpl =
      "page width=100 height=80 margins=5,5,5,5 font=\"DejaVu Sans 8\"\n"
      "band columns height=5\n"
      "  text 0 0 90 5 frame=all \"LISTA\"\n"
      "band detail height=5\n"
      "  text 0 0 90 5 \"[Dsc]\"\n"
      "band summary height=20\n"
      "  text 0 0 60 18 frame=all \"\"\n"
      "  text 0 0 60 3 font=\"5\" \"OBSERVACOES\"\n"
      "  text 0 3 60 15 wrap grow \"[Obs]\"\n"
      "  text 60 0 30 18 frame=all \"\"\n"
      "  text 60 3 30 15 wrap \"[Fisco]\"\n"
      "band pagefooter height=6\n"
      "  text 0 1 90 5 align=right \"Pag [PAGE]/[PAGES]\"\n";
  std::string obs;
  for (int i = 1; i <= 400; ++i) obs += "W" + std::to_string(1000 + i) + (i % 37 == 0 ? "\n" : " ");
  obs = Trim(obs);
  TClientDataSet cds;
  cds.CreateDataSet({{"Dsc", TFieldType::String}});
  for (int i = 0; i < 3; ++i) {
    cds.Append();
    cds.FieldByName("Dsc").SetAsString("ITEM " + std::to_string(i));
    cds.Post();
  }
  cds.First();
  TReport rep;
  rep.LoadFromString(tpl, "observacoes");
  rep.SetDataSet(&cds);
  rep.SetVariable("Obs", obs);
  rep.SetVariable("Fisco", "FISCO123");
  rep.PrepareReport();
  ASSERT_GE(rep.PageCount(), 3);
  TempDir dir;
  rep.SaveToPDF(dir / "obs.pdf");
  constexpr double kPt = 72.0 / 25.4;
  const double rodape = (80 - 5 - 6) * kPt;
  std::string lidas;
  int fisco = 0;
  for (int pagina = 1; pagina <= rep.PageCount(); ++pagina) {
    SCOPED_TRACE(pagina);
    const std::vector<quirel::test::PalavraPDF> ps = quirel::test::PalavrasPDF(dir / "obs.pdf", pagina);
    double ultima = 0;
    for (const auto& p : ps) {
      if (p.texto == "FISCO123") ++fisco;
      if (p.texto.size() == 5 && p.texto[0] == 'W') {
        lidas += (lidas.empty() ? "" : " ") + p.texto;
        EXPECT_LE(p.y1, rodape + 0.5) << p.texto;
        ultima = std::max(ultima, p.y1);
      }
    }
    // Every page but the last is filled to within two lines of its footer.
    if (pagina < rep.PageCount()) EXPECT_GT(ultima, rodape - 2 * 8 * 1.2) << "página cheia";
    if (pagina == 1) EXPECT_GT(ultima, 0) << "a continuação começa na primeira página";
    EXPECT_NE(PdfText(dir / "obs.pdf", pagina).find("Pag " + std::to_string(pagina) + "/" + std::to_string(rep.PageCount())),
              std::string::npos);
  }
  std::string esperadas = obs;
  std::replace(esperadas.begin(), esperadas.end(), '\n', ' ');
  EXPECT_EQ(lidas, esperadas);
  EXPECT_EQ(fisco, 1);
}

// Every picture a report draws is read through one reader: JPEG, PNG and BMP files are drawn;
// a file the report cannot draw (a header declaring more than can be drawn, a pipe or a device at
// the name, a file beyond the size of a picture) leaves its box empty, the page and the PDF
// made all the same, never waited on; RecusaDaImagem names the file and says why.
TEST(ReportDrawing, EachPictureGoesThroughOneReaderAndOneItCannotDrawLeavesItsBoxEmpty) {
  TempDir dir;
  const TImagemRGB vermelho = quirel::test::ImagemDeUmaCor(16, 16, 255, 0, 0);
  const std::string jpg = CodificaJpeg(vermelho, 95);
  struct Caso {
    std::string nome;
    std::string bytes;      // the file's content, when it is one
    std::string porque;     // "" for a picture drawn
  } casos[] = {
      {"jpeg.jpg", jpg, ""},
      {"png.png", CodificaPng(vermelho), ""},
      {"bmp.bmp", quirel::test::BmpDe(vermelho), ""},
      {"largo.jpg", quirel::test::JpegQueDeclara(jpg, 40000, 16), "40000 x 16 pixels"},
      {"imenso.jpg", quirel::test::JpegQueDeclara(jpg, 20000, 20000), "20000 x 20000 pixels"},
      {"fila.jpg", "", "não é um arquivo comum"},
      {"dispositivo.jpg", "", "não é um arquivo comum"},
      {"enorme.jpg", jpg, std::to_string(kMaiorArquivoDeImagem + 1) + " bytes"},
  };
  ASSERT_EQ(mkfifo((dir / "fila.jpg").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", (dir / "dispositivo.jpg").c_str()), 0);
  for (const Caso& c : casos)
    if (!c.bytes.empty()) SaveFile(dir / c.nome, c.bytes);
  ASSERT_EQ(truncate((dir / "enorme.jpg").c_str(), kMaiorArquivoDeImagem + 1), 0);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string arquivo = dir / c.nome;
    const std::string recusa = rpt::RecusaDaImagem(arquivo);
    if (c.porque.empty()) {
      EXPECT_EQ(recusa, "");
    } else {
      EXPECT_NE(recusa.find(arquivo), std::string::npos) << recusa;
      EXPECT_NE(recusa.find(c.porque), std::string::npos) << recusa;
    }
    TReport rep;
    rep.LoadFromString("page width=40 height=40 margins=5,5,5,5\nband title height=30\n"
                       "  image 5 5 20 20 \"[Img]\"\n  text 0 25 30 5 \"depois da imagem\"\n",
                       "imagem");
    rep.SetVariable("Img", arquivo);
    rep.PrepareReport();
    TPageImage img = rep.RenderPage(0, 72);
    int vermelhos = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        uint32_t px;
        std::memcpy(&px, &img.pixels[size_t(y) * img.stride + size_t(x) * 4], 4);
        vermelhos += ((px >> 16) & 0xff) > 200 && ((px >> 8) & 0xff) < 60 && (px & 0xff) < 60;
      }
    // The box is 20 mm square: 56 points, drawn at 72 dpi.
    if (c.porque.empty()) EXPECT_GT(vermelhos, 50 * 50);
    else EXPECT_EQ(vermelhos, 0);
    rep.SaveToPDF(dir / "imagem.pdf");
    EXPECT_NE(PdfText(dir / "imagem.pdf").find("depois da imagem"), std::string::npos);
  }
}

// A picture is drawn at the size it is printed and read once for the document: a phone's
// 4000 x 3000 photo in a 20 mm box on every page's header is embedded once (every page shows the
// same object), at no more than its box at 300 dpi, so that the PDF stays small (it was tens of
// MB, one copy of the whole photo a page); the page drawn shows it.
TEST(ReportDrawing, APictureIsEmbeddedOnceAtTheSizeItIsPrinted) {
  TempDir dir;
  const std::string arquivo = dir / "logo.jpg";
  SaveFile(arquivo, CodificaJpeg(quirel::test::VermelhoGranulado(4000, 3000, 5)));
  EXPECT_EQ(rpt::RecusaDaImagem(arquivo), "");
  TClientDataSet cds;
  cds.CreateDataSet({{"N", TFieldType::Integer}});
  for (int i = 1; i <= 12; ++i) {
    cds.Append();
    cds.FieldByName("N").SetAsInteger(i);
    cds.Post();
  }
  cds.First();
  TReport rep;
  rep.LoadFromString("page width=100 height=100 margins=5,5,5,5\nband pageheader height=25\n"
                     "  image 0 0 20 20 \"[Img]\"\nband detail height=20\n  text 0 0 80 6 \"linha [N]\"\n",
                     "logo");
  rep.SetVariable("Img", arquivo);
  rep.SetDataSet(&cds);
  rep.PrepareReport();
  ASSERT_GE(rep.PageCount(), 3);
  TPageImage img = rep.RenderPage(1, 72);
  int vermelhos = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      uint32_t px;
      std::memcpy(&px, &img.pixels[size_t(y) * img.stride + size_t(x) * 4], 4);
      vermelhos += ((px >> 16) & 0xff) > 200 && ((px >> 8) & 0xff) < 60 && (px & 0xff) < 60;
    }
  EXPECT_GT(vermelhos, 50 * 40);
  rep.SaveToPDF(dir / "logo.pdf");
  EXPECT_LT(fs::file_size(dir / "logo.pdf"), 400'000u);
  // page num type width height color comp bpc enc interp object ID ...
  std::istringstream linhas(::Run("pdfimages -list '" + (dir / "logo.pdf") + "'"));
  std::set<std::string> objetos;
  int paginas = 0;
  for (std::string l; std::getline(linhas, l);) {
    std::istringstream c(l);
    std::string pagina, num, tipo, cor, comp, bpc, enc, interp, objeto;
    int w = 0, h = 0;
    if (!(c >> pagina >> num >> tipo >> w >> h >> cor >> comp >> bpc >> enc >> interp >> objeto) || tipo != "image")
      continue;
    ++paginas;
    objetos.insert(objeto);
    // The box is 20 mm: 236 pixels at 300 dpi.
    EXPECT_LE(std::max(w, h), 256) << l;
    EXPECT_GE(std::max(w, h), 236) << l;
  }
  EXPECT_EQ(paginas, rep.PageCount());
  EXPECT_EQ(objetos.size(), 1u);
}

// A logo taken by a phone held sideways (its JPEG stored on its side, with the EXIF orientation
// that says how it is seen) is drawn upright, filling a box of its own proportions: red and green
// over blue and white, whichever way it was stored.
TEST(ReportDrawing, APictureIsDrawnUprightAsItsExifOrientationSays) {
  TempDir dir;
  // The stored picture's quadrants (top-left, top-right, bottom-left, bottom-right) of a picture
  // seen as red, green / blue, white, as each orientation stores it.
  const std::pair<int, const char*> casos[] = {{1, "RGBW"}, {3, "WBGR"}, {6, "GWRB"}, {8, "BRWG"}};
  const std::map<char, std::array<uint8_t, 3>> cores = {
      {'R', {230, 20, 20}}, {'G', {20, 230, 20}}, {'B', {20, 20, 230}}, {'W', {240, 240, 240}}};
  for (const auto& [orientacao, guardada] : casos) {
    SCOPED_TRACE(orientacao);
    const bool deitada = orientacao >= 5;
    const int w = deitada ? 32 : 64, h = deitada ? 64 : 32;
    TImagemRGB img{w, h, std::string(size_t(w) * h * 3, '\0')};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        std::memcpy(&img.rgb[(size_t(y) * w + x) * 3], cores.at(guardada[(y >= h / 2) * 2 + (x >= w / 2)]).data(), 3);
    const std::string arquivo = dir / ("logo" + std::to_string(orientacao) + ".jpg");
    SaveFile(arquivo, quirel::test::ComOrientacao(CodificaJpeg(img, 95), orientacao, orientacao == 8));
    EXPECT_EQ(rpt::RecusaDaImagem(arquivo), "");
    TReport rep;
    rep.LoadFromString("page width=50 height=30 margins=5,5,5,5\nband title height=20\n  image 0 0 40 20 \"[Img]\"\n",
                       "logo");
    rep.SetVariable("Img", arquivo);
    rep.PrepareReport();
    const TPageImage pagina = rep.RenderPage(0, 144);
    std::string vistas;
    // The middle of each quarter of the 40 x 20 mm box, 5 mm from the page's corner.
    for (const auto& [xmm, ymm] : {std::pair{15.0, 10.0}, {35.0, 10.0}, {15.0, 20.0}, {35.0, 20.0}}) {
      uint32_t px;
      std::memcpy(&px, &pagina.pixels[size_t(ymm * 144 / 25.4) * pagina.stride + size_t(xmm * 144 / 25.4) * 4], 4);
      const int c[3] = {int((px >> 16) & 0xff), int((px >> 8) & 0xff), int(px & 0xff)};
      char letra = '?';
      for (const auto& [l, esperada] : cores)
        if (std::abs(c[0] - esperada[0]) < 40 && std::abs(c[1] - esperada[1]) < 40 && std::abs(c[2] - esperada[2]) < 40)
          letra = l;
      vistas += letra;
    }
    EXPECT_EQ(vistas, "RGBW");
  }
}

// A phone's 4000 x 3000 progressive JPEG as a report's logo, checked first as the DANFE screen
// checks it and then drawn in its 22 mm box into the page and the PDF, costs a few MB the first
// time in a process: the check decodes it at an eighth (its DC scans alone), which serves the box
// at 300 dpi; it took the decoder's 36 MB of coefficients, held for a decoding at 3/8.
TEST(ReportDrawing, ALargeProgressiveLogoIsCheckedAndDrawnInLittleMemory) {
#ifdef QUIREL_MEMORIA_SEM_MEDIDA
  GTEST_SKIP() << "the sanitizer's allocator keeps memory of its own";
#endif
  TempDir dir;
  const std::string arquivo = dir / "logo.jpg";
  SaveFile(arquivo, quirel::test::JpegCodificado(quirel::test::VermelhoGranulado(4000, 3000, 9),
                                                 quirel::test::CodificacaoJpeg::Progressivo));
  const double mb = quirel::test::MegabytesPara([&] {
    if (!rpt::RecusaDaImagem(arquivo).empty()) return false;
    TReport rep;
    rep.LoadFromString("page width=100 height=60 margins=5,5,5,5\nband title height=30\n  image 0 0 22 22 \"[Img]\"\n",
                       "logo");
    rep.SetVariable("Img", arquivo);
    rep.PrepareReport();
    rep.SaveToPDF(dir / "logo.pdf");
    return FileExists(dir / "logo.pdf");
  });
  ASSERT_GE(mb, 0);
  EXPECT_LT(mb, 16) << "MB";
}

TEST(ReportShow, PreparesWithTheLatestVariablesAndNeedsAPreviewWindow) {
  TClientDataSet cds;
  Fill(cds, kThreeGroups);
  TReport rep;
  rep.LoadFromFile(Example());
  rep.SetDataSet(&cds);
  TReport::SetPreviewHandler(nullptr);
  EXPECT_THROW(rep.ShowReport(), EReportError);

  std::vector<std::string> shown;
  TReport::SetPreviewHandler([&](TReport& r) { shown = r.PageTexts(0); });
  rep.SetVariable("NomRel", "Primeiro");
  rep.ShowReport();
  rep.SetVariable("NomRel", "Segundo");
  rep.ShowReport();
  TReport::SetPreviewHandler(nullptr);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0], "Segundo");
}
