#pragma once
// Test fixture: a temporary drives folder (QUIREL_DRIVES) holding the installation's "server.dat",
// and a stand-in of the companion service to which the program's service port points.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/servico/dwcliente.h"
#include "servicofalso.h"

class AmbienteServico : public ::testing::Test {
protected:
  void SetUp() override {
    std::string modelo = (std::filesystem::temp_directory_path() / "quirel-servico-XXXXXX").string();
    ASSERT_NE(mkdtemp(modelo.data()), nullptr);
    drives_ = modelo;
    setenv("QUIREL_DRIVES", drives_.c_str(), 1);
    svc_ = std::make_unique<ServicoFalso>();
    SetPortaServico(svc_->Porta());
    EscreveServerDat("[SERVER]\r\nPRIMARIO=127.0.0.1\r\nDB=QUIREL\r\n");
  }
  void TearDown() override {
    SetPortaServico(0);
    svc_.reset();
    std::filesystem::remove_all(drives_);
  }
  // Writes "c:\pelmo\quirel\dat\server.dat" with this text; an empty text removes the file.
  void EscreveServerDat(const std::string& texto) {
    std::filesystem::path dir = std::filesystem::path(drives_) / "c" / "pelmo" / "quirel" / "dat";
    std::filesystem::create_directories(dir);
    if (texto.empty()) {
      std::filesystem::remove(dir / "server.dat");
      return;
    }
    std::ofstream(dir / "server.dat", std::ios::binary) << texto;
  }
  ServicoFalso& svc() { return *svc_; }

  std::string drives_;
  std::unique_ptr<ServicoFalso> svc_;
};
