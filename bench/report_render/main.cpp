// Time to render a 1,000-row report in three groups to PDF through the report engine (template
// read, pages laid out, drawn and written), beside the time to draw the same texts, page by page,
// straight onto a cairo PDF surface one line each, every line on the page; both PDFs are written
// the same durable way (a temporary file synced to the disk, then renamed). Prints both in
// milliseconds, the medians of interleaved rounds, and their ratio; then the same with both PDFs
// written into a folder in memory (tmpfs: the engine's sync waits for no disk there, the direct
// drawing does not sync), where the disk no longer hides the engine. Last, in memory, the same
// report with every figure too wide for its column (amounts in the hundreds of millions), which
// the engine prints whole by shrinking it, beside the same report with those figures cut ("…":
// each followed by a mark that makes it a word, which the engine cuts where it does not fit) and
// beside the report whose figures fit; the ratio to the cut figures is the last line.
//   report_render [output prefix] [--rapido]   (quick: one round; without a prefix the PDFs go
//   into a folder of the run's own, removed at the end)
#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/report/report.h"

#include "../comum/medicao.h"
#include "../comum/pasta.h"
#include "../comum/rapido.h"

namespace {

// The rows; with `largas`, quantities in the millions and prices in the tens of millions, whose
// figures are too wide for every column of amounts.
void FillRows(TClientDataSet& cds, bool largas = false) {
  cds.CreateDataSet({{"GrpDsc", TFieldType::String}, {"SbgDsc", TFieldType::String},
                     {"PreCba", TFieldType::String}, {"PreDsc", TFieldType::String},
                     {"PreQtd", TFieldType::Float}, {"PreVnd", TFieldType::Currency}});
  const char* groups[] = {"Bebidas", "Limpeza", "Padaria e confeitaria"};
  const char* subs[] = {"Refrigerantes", "Águas e sucos", "Cervejas"};
  for (int i = 0; i < 1000; ++i) {
    cds.Append();
    cds.FieldByName("GrpDsc").SetAsString(groups[i * 3 / 1000]);
    cds.FieldByName("SbgDsc").SetAsString(subs[(i / 37) % 3]);
    cds.FieldByName("PreCba").SetAsString(std::to_string(7891000100000LL + i));
    cds.FieldByName("PreDsc").SetAsString("Produto de teste nº " + std::to_string(i) + " açúcar e café");
    cds.FieldByName("PreQtd").SetAsFloat(i * 0.75 + (largas ? 1000000 : 0));
    cds.FieldByName("PreVnd").SetAsFloat(3.49 + i % 50 + (largas ? 10000000 : 0));
    cds.Post();
  }
  cds.First();
}

// cairo's output into the temporary file.
cairo_status_t Escrever(void* fd, const unsigned char* dados, unsigned int n) {
  while (n > 0) {
    ssize_t k = ::write(*static_cast<int*>(fd), dados, n);
    if (k <= 0) return CAIRO_STATUS_WRITE_ERROR;
    dados += k;
    n -= static_cast<unsigned>(k);
  }
  return CAIRO_STATUS_SUCCESS;
}

// The same texts, one line each, in one font, written as the engine writes its PDF. A page's texts
// are set in as many columns as it takes for every line to land on the page (80 lines of 10
// points to a column): drawn beyond the paper, cairo would leave them out of the PDF.
bool DesenharDireto(const std::string& arquivo, const std::vector<std::vector<std::string>>& pages,
                    bool sincroniza = true) {
  const std::string tmp = arquivo + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  cairo_surface_t* s = cairo_pdf_surface_create_for_stream(Escrever, &fd, 595.28, 841.89);
  cairo_t* cr = cairo_create(s);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 9);
  constexpr std::size_t kLinhasPorColuna = 80;
  for (auto& p : pages) {
    const std::size_t colunas = (p.size() + kLinhasPorColuna - 1) / kLinhasPorColuna;
    for (std::size_t i = 0; i < p.size(); ++i) {
      cairo_move_to(cr, 28 + static_cast<double>(i / kLinhasPorColuna) * 539.0 / static_cast<double>(colunas),
                    40 + static_cast<double>(i % kLinhasPorColuna) * 10);
      cairo_show_text(cr, p[i].c_str());
    }
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(s);
  bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  ok = (!sincroniza || ::fdatasync(fd) == 0) && ok;
  ok = ::close(fd) == 0 && ok;
  return ok && std::rename(tmp.c_str(), arquivo.c_str()) == 0;
}

// The template with each of its formatted figures made a word: "[x]" under format="m" becomes
// "[FormatFloat('m', x) + '*']", the same digits followed by a mark, which the engine cuts with
// "…" where it does not fit, as it cut every figure before it printed them whole.
std::string FigurasCortadas(const std::string& modelo) {
  std::string r, linha;
  for (std::size_t ini = 0; ini < modelo.size();) {
    std::size_t fim = modelo.find('\n', ini);
    if (fim == std::string::npos) fim = modelo.size();
    linha = modelo.substr(ini, fim - ini);
    ini = fim + 1;
    const std::size_t f = linha.find("format=\"");
    const std::size_t a = linha.rfind("\"[");
    if (f != std::string::npos && a != std::string::npos && a > f) {
      const std::size_t fimMascara = linha.find('"', f + 8);
      const std::string mascara = linha.substr(f + 8, fimMascara - f - 8);
      const std::size_t b = linha.find("]\"", a);
      const std::string expr = linha.substr(a + 2, b - a - 2);
      linha = linha.substr(0, f) + linha.substr(fimMascara + 2, a - fimMascara - 2) + "\"[FormatFloat('" + mascara +
              "', " + expr + ") + '*']\"";
    }
    r += linha + "\n";
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  bench::ManterMemoria();
  const bool rapido = bench::Rapido(argc, argv);
  const char* src = std::getenv("QUIREL_SOURCE_DIR");
  std::string tpl = std::string(src ? src : QUIREL_SOURCE_DIR_DEFAULT) + "/resources/reports/Exemplo.fr3";
  // Each run writes into folders of its own: two runs on one machine at once (two checkouts' CI)
  // wrote the same fixed names and one failed.
  const bench::PastaPropria emDisco("bench-report"), emMemoria("bench-report", bench::PastaEmMemoria());
  std::string out = argc > 1 ? argv[1] : emDisco.Caminho() + "/relatorio";
  const int rodadas = rapido ? 1 : 9;

  TClientDataSet cds;
  FillRows(cds);

  auto motor = [&](TReport& rep, const std::string& prefixo) {
    rep.LoadFromFile(tpl);
    rep.SetDataSet(&cds);
    rep.SetVariable("NomCli", "Mercado São João Ltda");
    rep.SetVariable("NomUsu", "José Antônio");
    rep.PrepareReport();
    rep.SaveToPDF(prefixo + "-engine.pdf");
  };
  // The texts the engine places, page by page, for the direct drawing.
  std::vector<std::vector<std::string>> pages;
  {
    TReport rep;
    motor(rep, out);
    for (int p = 0; p < rep.PageCount(); ++p) pages.push_back(rep.PageTexts(p));
  }
  size_t lines = 0;
  for (auto& p : pages) lines += p.size();

  bool direto = true;
  auto comparar = [&](const std::string& prefixo, bool sincroniza) {
    return bench::Intercalar(
        rapido ? 0 : 2, rodadas,
        [&] {
          TReport rep;
          return bench::Cronometrar([&] { motor(rep, prefixo); });
        },
        [&] {
          return bench::Cronometrar(
              [&] { direto = DesenharDireto(prefixo + "-cairo.pdf", pages, sincroniza) && direto; });
        });
  };
  const bench::Comparacao c = comparar(out, true);
  const bench::Comparacao m = comparar(emMemoria.Caminho() + "/relatorio", false);

  // Figures too wide for their columns: printed whole (shrunk), cut, and the report whose
  // figures fit, each written into memory.
  TClientDataSet largas;
  FillRows(largas, true);
  const std::string modelo = LoadFile(tpl);
  const std::string cortadas = FigurasCortadas(modelo);
  // Each round draws as the program's first report with such figures: pango's fonts made anew
  // (outside the clock), so a size made for one round is not found ready by the next.
  auto figuras = [&](const std::string& texto, TClientDataSet& dados, const std::string& arquivo) {
    TReport rep;
    pango_cairo_font_map_set_default(nullptr);
    return bench::Cronometrar([&] {
      rep.LoadFromString(texto, "Exemplo");
      rep.SetDataSet(&dados);
      rep.SetVariable("NomCli", "Mercado São João Ltda");
      rep.SetVariable("NomUsu", "José Antônio");
      rep.PrepareReport();
      rep.SaveToPDF(emMemoria.Caminho() + "/" + arquivo);
    });
  };
  int paginasLargas = 0;
  {
    TReport rep;
    rep.LoadFromString(modelo, "Exemplo");
    rep.SetDataSet(&largas);
    rep.PrepareReport();
    paginasLargas = rep.PageCount();
  }
  const std::vector<bench::Comparacao> f = bench::IntercalarReguas(
      rapido ? 0 : 2, rodadas, [&] { return figuras(modelo, largas, "largas.pdf"); },
      [&] { return figuras(cortadas, largas, "cortadas.pdf"); }, [&] { return figuras(modelo, cds, "cabem.pdf"); });

  bench::MostrarRegua("cairo desenha os mesmos textos direto numa superfície PDF, uma linha cada, numa só fonte, "
                      "todas dentro da página (em colunas de 80 linhas), e o PDF é gravado como o do motor "
                      "(arquivo temporário sincronizado com o disco e renomeado)");
  std::printf("report_render: 1000 rows, 3 groups, %zu pages, %zu texts\n", pages.size(), lines);
  bench::MostrarRodadas(c);
  std::printf("  report engine to PDF:         %8.1f ms\n", c.Lado());
  std::printf("  cairo directly, line by line: %8.1f ms\n", c.Regua());
  std::printf("razão motor / cairo direto: %.2f (meta: abaixo de 2)\n", c.Razao());
  std::printf("em memória (%s), sem esperar o disco:\n", emMemoria.Caminho().c_str());
  bench::MostrarRodadas(m);
  std::printf("  report engine to PDF:         %8.1f ms\n", m.Lado());
  std::printf("  cairo directly, line by line: %8.1f ms\n", m.Regua());
  std::printf("razão em memória: %.2f (meta: < 2)\n", m.Razao());
  std::printf("figuras largas demais para as colunas, %d páginas, em memória; régua: o mesmo relatório com essas "
              "figuras cortadas com \"…\" (cada uma seguida de uma marca que a faz palavra):\n",
              paginasLargas);
  bench::MostrarRodadas(f[0]);
  std::printf("  figures shrunk whole:         %8.1f ms\n", f[0].Lado());
  std::printf("  the same figures cut:         %8.1f ms\n", f[0].Regua());
  std::printf("  figures that fit:             %8.1f ms (razão %.2f)\n", f[1].Regua(), f[1].Razao());
  std::printf("razão figuras encolhidas / cortadas: %.2f (meta: até 1,15)\n", f[0].Razao());
  return lines > 0 && direto ? 0 : 1;
}
