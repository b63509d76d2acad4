#pragma once
// A folder of the benchmark's own for the files it writes: made by mkdtemp under `dentro` (the
// temporary folder, or the one in memory), a name nobody else has, so two runs on one machine
// (two checkouts' CI at once) never write into each other's files; removed with what it holds
// when the benchmark ends.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace bench {

class PastaPropria {
public:
  explicit PastaPropria(const std::string& nome,
                        const std::filesystem::path& dentro = std::filesystem::temp_directory_path()) {
    std::string modelo = (dentro / ("quirel-" + nome + "-XXXXXX")).string();
    if (!::mkdtemp(modelo.data())) throw std::runtime_error("mkdtemp: " + modelo);
    caminho_ = modelo;
  }
  ~PastaPropria() {
    std::error_code e;
    std::filesystem::remove_all(caminho_, e);
  }
  PastaPropria(const PastaPropria&) = delete;
  PastaPropria& operator=(const PastaPropria&) = delete;

  const std::string& Caminho() const { return caminho_; }   // without a trailing '/'

private:
  std::string caminho_;
};

}  // namespace bench
