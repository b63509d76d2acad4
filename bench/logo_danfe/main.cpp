// The first use of a phone-sized logo in a process, on the path a clerk takes: the DANFE screen
// checks its logo (RecusaDaImagem) and writes the DANFE with it as a PDF. A progressive JPEG of
// 4000 x 3000 beside its yardstick, a baseline JPEG of the same picture and size on the same
// path. Each round starts this program again for each (a decoded logo is kept within a process,
// and a new process holds none of this one's memory); the started process writes the DANFE once
// without a logo (template and fonts loaded, as in a clerk's session), then records the path with
// the logo: its time (wall and processor) and how far its resident memory rose above where it
// stood. The DANFE written again without a logo the same way gives what the logo itself costs.
//   bench_logo_danfe [rounds] [--rapido]   (default 9 rounds, medians; quick: one round, 800 x 600)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "nfe/componente.h"
#include "nfe/danfe/danfe.h"
#include "nfe/escrita/suporte_escrita.h"
#include "nfe/notasfiscais.h"
#include "platform/db/db.h"
#include "platform/os/imagem.h"
#include "platform/report/desenhos.h"
#include "platform/report/report.h"
#include "platform/rtl/sysutils.h"
#include "support/jpegs.h"

#include "../comum/medicao.h"
#include "../comum/pasta.h"
#include "../comum/rapido.h"

namespace {

// A photograph's kind of content: smooth shading, edges and grain, the same every run.
TImagemRGB Foto(int w, int h) {
  TImagemRGB img{w, h, std::string(size_t(w) * size_t(h) * 3, '\0')};
  uint32_t s = 7;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      s = s * 1103515245u + 12345u;
      const int grao = int((s >> 16) % 24) - 12;
      const int v[3] = {int(128 + 100 * std::sin(x * 0.01) * std::cos(y * 0.013)), x * 255 / w,
                        y * 255 / h + int(40 * std::sin((x + y) * 0.05))};
      char* p = img.rgb.data() + (size_t(y) * size_t(w) + size_t(x)) * 3;
      for (int k = 0; k < 3; ++k) p[k] = char(std::min(255, std::max(0, v[k] + grao)));
    }
  return img;
}

// A value of /proc/self/status in megabytes.
double StatusMb(const char* campo) {
  std::ifstream f("/proc/self/status");
  const std::string nome = std::string(campo) + ":";
  for (std::string l; std::getline(f, l);)
    if (l.rfind(nome, 0) == 0) return std::atof(l.c_str() + nome.size()) / 1024.0;
  return 0;
}

double ProcessadorMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

struct Medida {
  double ms = 0, processadorMs = 0, mb = 0;
  bool ok = false;
};

struct Caminho {
  nfe::TNFeComponente comp;
  nfe::TNFeDANFE danfe;
  std::string pdf;
  nfe::NotaFiscal* nota = nullptr;
  // What the DANFE screen does with the shop's logo before printing, then the PDF it mails.
  bool Danfe(const std::string& logo) {
    danfe.Logo.clear();
    if (!logo.empty() && rpt::RecusaDaImagem(logo).empty()) danfe.Logo = logo;
    if (!logo.empty() && danfe.Logo.empty()) return false;
    TReport rep;
    TClientDataSet itens;
    danfe.Montar(rep, itens, nota->NFe(), nfe::TNFeDANFE::TForma::Normal);
    rep.PrepareReport();
    rep.SaveToPDF(pdf);
    return true;
  }
};

// The path in a process of its own: this program started again (so that it holds none of this
// one's memory), which writes the DANFE once without the logo (template, fonts and the rest loaded
// as a clerk's session has them), then takes its figures of the path with the logo: its first use.
// Its memory figure is the peak above what it held when it began (the peak reset there).
Medida EmProcessoNovo(const std::string& pasta, const std::string& logo) {
  Medida m;
  int fds[2];
  if (pipe(fds) != 0) return m;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], STDOUT_FILENO);
    execl("/proc/self/exe", "bench_logo_danfe", "--processo", pasta.c_str(), logo.empty() ? "-" : logo.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string saida;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) saida.append(buf, size_t(n));
  close(fds[0]);
  int estado = 0;
  waitpid(pid, &estado, 0);
  int ok = 0;
  m.ok = std::sscanf(saida.c_str(), "%lf %lf %lf %d", &m.ms, &m.processadorMs, &m.mb, &ok) == 4 && ok == 1 &&
         WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
  return m;
}

// The started process: its figures on its output.
int Processo(const std::string& pasta, const std::string& logo) {
  escrita::AmbienteFixo ambiente;
  Caminho c;
  c.comp.SetDANFE(&c.danfe);
  c.comp.Configuracoes.Arquivos.Salvar = false;
  c.pdf = pasta + "/danfe-" + std::to_string(getpid()) + ".pdf";
  c.nota = &c.comp.NotasFiscais().Add();
  c.nota->NFe() = escrita::DocumentoCompleto55();
  c.nota->GerarXML();
  c.Danfe("");
  std::ofstream("/proc/self/clear_refs") << "5";
  const double antes = StatusMb("VmRSS"), cpu0 = ProcessadorMs();
  bool ok = false;
  const double ms = bench::Cronometrar([&] { ok = c.Danfe(logo == "-" ? "" : logo); });
  const double cpu = ProcessadorMs() - cpu0, mb = StatusMb("VmHWM") - antes;
  std::remove(c.pdf.c_str());
  std::printf("%f %f %f %d\n", ms, cpu, mb, ok ? 1 : 0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The started process runs as the program runs at a shop, with the allocator's defaults.
  if (argc == 4 && std::string(argv[1]) == "--processo") return Processo(argv[2], argv[3]);
  bench::ManterMemoria();
  const bool rapido = bench::Rapido(argc, argv);
  const int rodadas = rapido ? 1 : argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const int w = rapido ? 800 : 4000, h = rapido ? 600 : 3000;
  const bench::PastaPropria pasta("bench-logo");
  setenv("QUIREL_DRIVES", pasta.Caminho().c_str(), 1);

  const std::string progressivo = pasta.Caminho() + "/progressivo.jpg", base = pasta.Caminho() + "/base.jpg";
  {
    const TImagemRGB foto = Foto(w, h);
    SaveFile(progressivo, quirel::test::JpegCodificado(foto, quirel::test::CodificacaoJpeg::Progressivo, 90));
    SaveFile(base, quirel::test::JpegCodificado(foto, quirel::test::CodificacaoJpeg::Rgb, 90));
  }
  std::vector<double> semLogo, cpuSem, cpuProg, cpuBase, mbProg, mbBase, mbSem;
  bool ok = true;
  auto rodar = [&](const std::string& logo, std::vector<double>& cpu, std::vector<double>& mb) {
    const Medida m = EmProcessoNovo(pasta.Caminho(), logo);
    ok = ok && m.ok;
    cpu.push_back(m.processadorMs);
    mb.push_back(m.mb);
    return m.ms;
  };
  const bench::Comparacao k = bench::Intercalar(1, rodadas, [&] { return rodar(progressivo, cpuProg, mbProg); },
                                                [&] {
                                                  const double ms = rodar(base, cpuBase, mbBase);
                                                  semLogo.push_back(rodar("", cpuSem, mbSem));
                                                  return ms;
                                                });
  if (!ok) {
    std::fprintf(stderr, "o DANFE não foi escrito com o logotipo\n");
    return 1;
  }
  // The warm-up round is not counted.
  for (auto* v : {&semLogo, &cpuSem, &cpuProg, &cpuBase, &mbProg, &mbBase, &mbSem}) v->erase(v->begin());
  const double sem = bench::Mediana(semLogo), semCpu = bench::Mediana(cpuSem), semMb = bench::Mediana(mbSem);
  bench::MostrarRegua("o mesmo logotipo em JPEG de linha de base (não progressivo), do mesmo tamanho, pelo mesmo "
                      "caminho: conferido e desenhado no PDF do DANFE, num processo novo");
  bench::MostrarRodadas(k);
  std::printf("logotipo de %d x %d, %lld KB progressivo, %lld KB de linha de base\n", w, h,
              (long long)(std::filesystem::file_size(progressivo) / 1024),
              (long long)(std::filesystem::file_size(base) / 1024));
  std::printf("DANFE sem logotipo: %.0f ms (processador %.0f ms), memória +%.1f MB\n", sem, semCpu, semMb);
  std::printf("DANFE com o logotipo de linha de base: %.0f ms (processador %.0f ms), memória +%.1f MB\n", k.Regua(),
              bench::Mediana(cpuBase), bench::Mediana(mbBase));
  std::printf("DANFE com o logotipo progressivo: %.0f ms (processador %.0f ms), memória +%.1f MB\n", k.Lado(),
              bench::Mediana(cpuProg), bench::Mediana(mbProg));
  std::printf("o logotipo de linha de base custa: %.0f ms (processador %.0f ms) e %.1f MB\n", k.Regua() - sem,
              bench::Mediana(cpuBase) - semCpu, bench::Mediana(mbBase) - semMb);
  std::printf("o logotipo progressivo custa: %.0f ms (processador %.0f ms) e %.1f MB "
              "(meta: abaixo de 300 ms e 30 MB)\n",
              k.Lado() - sem, bench::Mediana(cpuProg) - semCpu, bench::Mediana(mbProg) - semMb);
  std::printf("razão progressivo / linha de base: %.2f (meta: abaixo de 1.5)\n", k.Razao());
  return 0;
}
