#pragma once
// The quick mode every benchmark has: "--rapido" anywhere on the command line asks for small
// sizes and one round, so CI runs each benchmark once and a benchmark that stops running fails
// there. Without it the full sizes stay the default. The flag is taken out of argv, so the
// positional arguments keep their places.
#include <cstring>

namespace bench {

inline bool Rapido(int& argc, char** argv) {
  bool rapido = false;
  int j = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rapido") == 0) rapido = true;
    else argv[j++] = argv[i];
  }
  argc = j;
  argv[argc] = nullptr;
  return rapido;
}

}  // namespace bench
