#pragma once
// Test fixture: a temporary drives folder (QUIREL_DRIVES) holding the installation's "server.dat",
// and a stand-in of the companion service to which the program's service port points.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/servico/dwcliente.h"
#include "servicofalso.h"
#include "support/temp_folder.h"

// Writes "c:\pelmo\quirel\dat\server.dat" under the drives folder; an empty text removes the file.
inline void EscreveServerDat(const std::string& drives, const std::string& texto) {
  std::filesystem::path dir = std::filesystem::path(drives) / "c" / "pelmo" / "quirel" / "dat";
  std::filesystem::create_directories(dir);
  if (texto.empty()) {
    std::filesystem::remove(dir / "server.dat");
    return;
  }
  std::ofstream(dir / "server.dat", std::ios::binary) << texto;
}

class AmbienteServico : public ::testing::Test {
protected:
  void SetUp() override {
    svc_ = std::make_unique<ServicoFalso>();
    SetPortaServico(svc_->Porta());
    EscreveServerDat("[SERVER]\r\nPRIMARIO=127.0.0.1\r\nDB=QUIREL\r\n");
  }
  void TearDown() override {
    SetPortaServico(0);
    svc_.reset();
  }
  void EscreveServerDat(const std::string& texto) { ::EscreveServerDat(drives_.Path(), texto); }
  ServicoFalso& svc() { return *svc_; }

  quirel::test::TempDrives drives_;
  std::unique_ptr<ServicoFalso> svc_;
};
