// Every settings file the installation documents is read by the program whatever the case a shop
// gave its name: the documented spelling first, else another one; the NF-e settings are read from
// "NFe.ini" as the documents name it, and the installation log says which file was read.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "core/dm/udm.h"
#include "core/funcs/instalacao.h"
#include "finance/cupom/ucupom.h"
#include "nfe/componente.h"
#include "platform/os/os.h"
#include "platform/rtl/sysutils.h"
#include "products/balanca/ucrgbal.h"
#include "products/cadastro/estatistica.h"
#include "products/estoque/utrfest.h"
#include "products/etiquetas/uimpetq.h"
#include "support/temp_folder.h"

namespace {

using quirel::test::TempDrives;
using quirel::test::TempFolder;

TEST(ArquivosDaInstalacao, EachDocumentedFileIsReadWhateverTheCaseOfItsName) {
  TempDrives drives;
  TempFolder trabalho;   // the working folder, for the packing list's device
  const auto atual = std::filesystem::current_path();
  std::filesystem::current_path(trabalho.Path());
  struct Caso {
    const char* pasta;   // under the drives folder ("" the working folder)
    const char* nome;    // as documented
    std::function<std::string()> caminho;
  } casos[] = {
      {"c/pelmo/quirel/dat/", "server.dat", [] { return TDM::ServerDatPath(); }},
      {"c/pelmo/quirel/dat/", "quirel.ini", [] { return ArquivoInstalacao(); }},
      {"c/pelmo/quirel/ret/dat/", "NFe.ini", [] { return nfe::TNFeComponente::ArquivoNFeIni(); }},
      {"c/pelmo/quirel/ret/dat/", "ImpNaoFiscal.ini", [] { return TCupom::ArquivoIni(); }},
      {"c/pelmo/quirel/ret/dat/", "AAMM.ini", [] { return produtos::CaminhoAAMM(); }},
      {"c/pelmo/quirel/ret/dat/", "etiq.ini", [] { return TFImpEtq::ArquivoIni(); }},
      {"c/pelmo/quirel/ret/dat/", "balanca.ini", [] { return TFCrgBal::CaminhoIni(); }},
      {"", "PortaRomCfg.dat", [] { return TfTrfEstInd::ArquivoCfgRomaneio(); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string pasta = *c.pasta ? drives / c.pasta : std::string();
    if (!pasta.empty()) ForceDirectories(pasta);
    const std::string doc = c.nome, grafias[] = {UpperCase(doc), LowerCase(doc)};
    // Named in capitals, or in small letters: that file is read.
    for (const std::string& nome : grafias) {
      SCOPED_TRACE(nome);
      for (const std::string& n : {grafias[0], grafias[1], doc}) std::remove((pasta + n).c_str());
      SaveFile(pasta + nome, "[X]\r\n");
      EXPECT_EQ(c.caminho(), pasta + nome);
    }
    // Beside another spelling, the documented name wins.
    SaveFile(pasta + doc, "[X]\r\n");
    EXPECT_EQ(c.caminho(), pasta + doc);
  }
  std::filesystem::current_path(atual);
}

// A shop that followed the documents and wrote "NFe.ini": its settings are the ones the NF-e
// component takes, and the log names the file.
TEST(ArquivosDaInstalacao, TheNfeSettingsAreReadFromTheDocumentedFileAndTheLogNamesIt) {
  TempDrives drives;
  const std::string dat = drives / "c/pelmo/quirel/ret/dat/";
  ForceDirectories(dat);
  SaveFile(dat + "NFe.ini", "[NFCe]\r\nIdCSC=000002\r\nCSC=CODIGO-DE-SEGURANCA\r\n");
  nfe::TNFeComponente c;
  EXPECT_EQ(c.Configuracoes.Geral.IdCSC, "000002");
  EXPECT_EQ(c.Configuracoes.Geral.CSC, "CODIGO-DE-SEGURANCA");
  const std::string log = LoadFile(LogInstalacao());
  EXPECT_NE(log.find("NFe.ini: lido " + dat + "NFe.ini\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("CODIGO-DE-SEGURANCA"), std::string::npos);
}

}  // namespace
