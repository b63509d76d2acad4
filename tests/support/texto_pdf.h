#pragma once
// The text of a PDF as pdftotext lays it out on the page (UTF-8), and its words where they stand,
// for tests of printed reports.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quirel::test {

inline std::string TextoPDF(const std::string& pdf) {
  std::string r;
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(("pdftotext -layout -enc UTF-8 '" + pdf + "' -").c_str(), "r"), pclose);
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p.get())) > 0) r.append(buf, n);
  return r;
}

// A word of a PDF's page with its box, in points from the page's top left corner, as
// pdftotext -bbox places it.
struct PalavraPDF {
  double x0, y0, x1, y1;
  std::string texto;
};
inline std::vector<PalavraPDF> PalavrasPDF(const std::string& pdf, int pagina = 1) {
  std::string t;
  {
    const std::string p = std::to_string(pagina);
    std::unique_ptr<FILE, int (*)(FILE*)> f(popen(("pdftotext -bbox -f " + p + " -l " + p + " '" + pdf + "' -").c_str(), "r"),
                                           pclose);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f.get())) > 0) t.append(buf, n);
  }
  std::vector<PalavraPDF> r;
  for (size_t p = t.find("<word "); p != std::string::npos; p = t.find("<word ", p + 1)) {
    auto num = [&](const char* atr) { return std::atof(t.c_str() + t.find(atr, p) + std::strlen(atr)); };
    size_t a = t.find('>', p) + 1, b = t.find("</word>", a);
    std::string texto = t.substr(a, b - a);
    for (auto [ent, c] : {std::pair{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}})
      for (size_t e; (e = texto.find(ent)) != std::string::npos;) texto.replace(e, std::strlen(ent), c);
    r.push_back({num("xMin=\""), num("yMin=\""), num("xMax=\""), num("yMax=\""), texto});
  }
  return r;
}

}  // namespace quirel::test
