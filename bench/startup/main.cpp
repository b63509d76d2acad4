// Start-up: milliseconds from starting the program (offscreen platform) to its asking for the
// login — the "pedindo login" milestone that QUIREL_TRACE=1 writes —, from then to the login
// window asked of the window system ("janela na tela: FLogin"), and the program's peak memory
// by then, beside a bare Qt window program started the same way in the same run. The program
// starts against a database of its own at the newest schema with a new installation's start
// set, as a new user's first start after the set-up.
//
// Server: 127.0.0.1:3309 (or QUIREL_TEST_DB_HOST / QUIREL_TEST_DB_PORT), a database of its own.
// Usage: bench_startup [rounds] [--rapido]   (default 9 rounds, median; one round when quick)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/dm/udm.h"
#include "platform/rtl/sysutils.h"

#include "../comum/ambiente.h"
#include "../comum/medicao.h"

namespace {

struct Medida {
  bool ok = false;
  double ms = 0;
  double msAntes = 0;   // to the milestone before it, when one is named
  double mb = 0;        // peak resident memory when the milestone came
  std::string saida;
};

// Peak resident set (VmHWM) of a running process, in megabytes.
double PicoMb(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  std::string linha;
  while (std::getline(f, linha))
    if (linha.rfind("VmHWM:", 0) == 0) return std::atof(linha.c_str() + 6) / 1024.0;
  return 0;
}

// Starts the program offscreen with its error output on a pipe and waits for the text (and
// notes when the one before it came).
Medida Inicia(const char* programa, const std::string& marco, const std::string& runtime,
              const std::string& antes = {}) {
  Medida m;
  int fds[2];
  if (pipe(fds) != 0) return m;
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("QUIREL_TRACE", "1", 1);
    execl(programa, programa, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  auto limite = t0 + std::chrono::seconds(60);
  while (m.saida.find(marco) == std::string::npos) {
    auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
    if (resta.count() <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, int(resta.count())) <= 0) continue;
    char buf[4096];
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    m.saida.append(buf, size_t(n));
    if (!antes.empty() && m.msAntes == 0 && m.saida.find(antes) != std::string::npos)
      m.msAntes = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  if (m.saida.find(marco) != std::string::npos) {
    m.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    m.mb = PicoMb(pid);
    m.ok = true;
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(fds[0]);
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  bench::ManterMemoria();
  bench::Ambiente amb("startup", argc, argv, 9);
  const int rodadas = amb.rodadas;
  SaveFile(TDM::ServerDatPath(), amb.db.ServerDat());
  const std::string runtime = amb.tmp + "/runtime";
  ::mkdir(runtime.c_str(), 0700);

  std::vector<double> mb, nuaMb, janela;
  bool ok = true;
  std::string saidas;
  auto iniciar = [&](const char* programa, const char* marco, std::vector<double>& picos, const char* antes = "") {
    Medida m = Inicia(programa, marco, runtime, antes);
    if (!m.ok || (*antes && m.msAntes == 0)) {
      ok = false;
      saidas += m.saida + "\n";
    }
    picos.push_back(m.mb);
    if (!*antes) return m.ms;
    janela.push_back(m.ms - m.msAntes);
    return m.msAntes;
  };
  // The first start of each fills the page cache; it is not counted.
  bench::Comparacao c = bench::Intercalar(
      1, rodadas, [&] { return iniciar(QUIREL_APP, "janela na tela: FLogin", mb, "pedindo login"); },
      [&] { return iniciar(JANELA_NUA, "janela nua: aberta", nuaMb); });
  if (!ok) {
    std::fprintf(stderr, "o programa não chegou ao pedido de login:\n%s\n", saidas.c_str());
    return 1;
  }
  // The peaks of the counted rounds only.
  mb.erase(mb.begin());
  nuaMb.erase(nuaMb.begin());
  janela.erase(janela.begin());
  bench::MostrarRegua("um programa Qt nu que só abre uma janela vazia, iniciado do mesmo jeito (plataforma "
                      "offscreen), até dizer que a abriu");
  bench::MostrarRodadas(c);
  std::printf("janela Qt nua: %.0f ms, pico de %.0f MB\n", c.Regua(), bench::Mediana(nuaMb));
  std::printf("programa até o pedido de login: %.0f ms (meta: abaixo de 150 ms)\n", c.Lado());
  std::printf("do pedido à janela de login na tela: %.0f ms (meta: abaixo de 20 ms)\n", bench::Mediana(janela));
  std::printf("memória de pico do programa: %.0f MB (meta: abaixo de 80 MB)\n", bench::Mediana(mb));
  std::printf("razão programa / janela nua: %.2f (meta: abaixo de 3)\n", c.Razao());
  return 0;
}
