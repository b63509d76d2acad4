// Time to render a 1,000-row report in three groups to PDF through the report engine, beside the
// time to write the same texts, page by page, straight to a cairo PDF surface one line each.
// Prints both in milliseconds (best of several runs) and their ratio.
//   report_render [output prefix] [--rapido]   (quick: one run)
#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/report/report.h"

#include "../comum/rapido.h"

namespace {

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void FillRows(TClientDataSet& cds) {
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
    cds.FieldByName("PreQtd").SetAsFloat(i * 0.75);
    cds.FieldByName("PreVnd").SetAsFloat(3.49 + i % 50);
    cds.Post();
  }
  cds.First();
}

}  // namespace

int main(int argc, char** argv) {
  const bool rapido = bench::Rapido(argc, argv);
  const char* src = std::getenv("QUIREL_SOURCE_DIR");
  std::string tpl = std::string(src ? src : QUIREL_SOURCE_DIR_DEFAULT) + "/resources/reports/Exemplo.fr3";
  std::string out = argc > 1 ? argv[1] : "/tmp/quirel-bench-report";
  const int runs = rapido ? 1 : 5;

  TClientDataSet cds;
  FillRows(cds);

  double engine = 1e300;
  std::vector<std::vector<std::string>> pages;
  for (int r = 0; r < runs; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    TReport rep;
    rep.LoadFromFile(tpl);
    rep.SetDataSet(&cds);
    rep.SetVariable("NomCli", "Mercado São João Ltda");
    rep.SetVariable("NomUsu", "José Antônio");
    rep.PrepareReport();
    rep.SaveToPDF(out + "-engine.pdf");
    engine = std::min(engine, Ms(std::chrono::steady_clock::now() - t0));
    if (pages.empty())
      for (int p = 0; p < rep.PageCount(); ++p) pages.push_back(rep.PageTexts(p));
  }

  size_t lines = 0;
  for (auto& p : pages) lines += p.size();
  double direct = 1e300;
  for (int r = 0; r < runs; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    std::string file = out + "-cairo.pdf";
    cairo_surface_t* s = cairo_pdf_surface_create(file.c_str(), 595.28, 841.89);
    cairo_t* cr = cairo_create(s);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 9);
    for (auto& p : pages) {
      double y = 40;
      for (auto& line : p) {
        cairo_move_to(cr, 28, y);
        cairo_show_text(cr, line.c_str());
        y += 10;
      }
      cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(s);
    cairo_surface_destroy(s);
    direct = std::min(direct, Ms(std::chrono::steady_clock::now() - t0));
  }

  std::printf("report_render: 1000 rows, 3 groups, %zu pages, %zu texts (best of %d runs)\n", pages.size(), lines, runs);
  std::printf("  report engine to PDF:      %8.1f ms\n", engine);
  std::printf("  cairo directly, line by line: %8.1f ms\n", direct);
  std::printf("razão motor / cairo direto: %.2f (meta: abaixo de 1,5)\n", engine / direct);
  return lines > 0 ? 0 : 1;
}
