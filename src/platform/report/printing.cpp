// Printing prepared reports through CUPS: the pages go as one PDF job, which the CUPS filters
// turn into what the printer speaks.
#include <cups/cups.h>

#include <memory>
#include <string>

#include "platform/os/os.h"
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
  // The PDF goes into a folder of this process alone (mode 0700, a name nobody can foresee),
  // so no other user of the machine can put a link or a file of their own in its place; the
  // folder goes with it, whether the printer takes the job or refuses it.
  std::unique_ptr<TPastaTemporaria> pasta;
  try {
    pasta = std::make_unique<TPastaTemporaria>();
  } catch (const Exception&) {
    throw EReportError("Não foi possível preparar a impressão");
  }
  const std::string pdf = pasta->Arquivo("relatorio.pdf");
  SaveToPDF(pdf);
  cups_option_t* opts = nullptr;
  int nopts = cupsAddOption("copies", std::to_string(copies < 1 ? 1 : copies).c_str(), 0, &opts);
  std::string title = DocumentTitle();
  int job = cupsPrintFile(dest.c_str(), pdf.c_str(), title.empty() ? "QUIREL" : title.c_str(), nopts, opts);
  cupsFreeOptions(nopts, opts);
  pasta.reset();
  if (job == 0) throw EReportError("A impressora " + dest + " recusou o relatório: " + cupsLastErrorString());
}
