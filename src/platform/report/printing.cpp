// Printing prepared reports through CUPS: the pages go as one PDF job, which the CUPS filters
// turn into what the printer speaks.
#include <cups/cups.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/print/rawjob.h"
#include "platform/report/report.h"

std::vector<std::string> TReport::Printers() {
  std::vector<std::string> out;
  cups_dest_t* dests = nullptr;
  int n = cupsGetDests(&dests);
  for (int i = 0; i < n; ++i) {
    std::string name = dests[i].name;
    if (dests[i].instance) name += std::string("/") + dests[i].instance;
    out.push_back(name);
  }
  cupsFreeDests(n, dests);
  return out;
}

// The system's default queue, the same one raw jobs go to.
std::string TReport::DefaultPrinter() { return DefaultRawPrinter(); }

void TReport::Print(const std::string& printer, int copies) const {
  std::string dest = printer.empty() ? DefaultPrinter() : printer;
  if (dest.empty()) throw EReportError("Nenhuma impressora disponível");
  char tmpl[] = "/tmp/quirel-relXXXXXX";
  int fd = mkstemp(tmpl);
  if (fd < 0) throw EReportError("Não foi possível preparar a impressão");
  close(fd);
  std::string pdf = std::string(tmpl) + ".pdf";
  std::rename(tmpl, pdf.c_str());
  try {
    SaveToPDF(pdf);
  } catch (...) {
    std::remove(pdf.c_str());
    throw;
  }
  cups_option_t* opts = nullptr;
  int nopts = cupsAddOption("copies", std::to_string(copies < 1 ? 1 : copies).c_str(), 0, &opts);
  std::string title = DocumentTitle();
  int job = cupsPrintFile(dest.c_str(), pdf.c_str(), title.empty() ? "QUIREL" : title.c_str(), nopts, opts);
  cupsFreeOptions(nopts, opts);
  std::remove(pdf.c_str());
  if (job == 0) throw EReportError("A impressora " + dest + " recusou o relatório: " + cupsLastErrorString());
}
