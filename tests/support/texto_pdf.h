#pragma once
// The text of a PDF as pdftotext lays it out on the page (UTF-8), for tests of printed reports.
#include <cstdio>
#include <memory>
#include <string>

namespace quirel::test {

inline std::string TextoPDF(const std::string& pdf) {
  std::string r;
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(("pdftotext -layout -enc UTF-8 '" + pdf + "' -").c_str(), "r"), pclose);
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p.get())) > 0) r.append(buf, n);
  return r;
}

}  // namespace quirel::test
