#pragma once
// How much memory a piece of work takes: run in a process of its own (a fork of the test), its
// resident memory's peak above where it stood when the work began. The heap's free pages are
// given back first, so that the work's memory is counted even where it reuses them.
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

// Under AddressSanitizer the allocator keeps its own memory: such a figure says nothing there.
#if defined(__SANITIZE_ADDRESS__)
#define QUIREL_MEMORIA_SEM_MEDIDA 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUIREL_MEMORIA_SEM_MEDIDA 1
#endif
#endif

namespace quirel::test {

// The megabytes `trabalho` raised the peak above where it began; -1 when it failed (returned
// false) or the figure could not be taken.
template <class F>
double MegabytesPara(F&& trabalho) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    auto status = [](const char* campo) {
      std::ifstream f("/proc/self/status");
      for (std::string l; std::getline(f, l);)
        if (l.rfind(campo, 0) == 0) return std::atof(l.c_str() + std::strlen(campo)) / 1024.0;
      return -1.0;
    };
    malloc_trim(0);
    bool zerado = false;
    {
      std::ofstream pico("/proc/self/clear_refs");
      pico << "5";   // the peak back to what is resident now
      pico.flush();
      zerado = bool(pico);
    }
    const double antes = status("VmRSS:");
    double mb = zerado && antes > 0 && trabalho() ? status("VmHWM:") - antes : -1;
    _exit(write(fds[1], &mb, sizeof mb) == ssize_t(sizeof mb) ? 0 : 1);
  }
  close(fds[1]);
  double mb = -1;
  if (read(fds[0], &mb, sizeof mb) != ssize_t(sizeof mb)) mb = -1;
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  return mb;
}

}  // namespace quirel::test
