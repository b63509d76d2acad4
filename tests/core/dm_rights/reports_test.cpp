// Report templates: extracted from the program's report folder to the mapped template path,
// loaded by the engine, and deleted afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/dm/udm.h"
#include "platform/db/db.h"
#include "platform/os/os.h"
#include "platform/report/report.h"
#include "platform/rtl/sysutils.h"
#include "support/nomes_hostis.h"
#include "support/temp_folder.h"

using quirel::test::TempDrives;
using quirel::test::TempFolder;

namespace {

// Points QUIREL_RESOURCES at a folder of this test for its lifetime.
class Resources {
public:
  explicit Resources(const std::string& path) {
    if (const char* v = std::getenv("QUIREL_RESOURCES")) old_ = v, had_ = true;
    setenv("QUIREL_RESOURCES", path.c_str(), 1);
  }
  ~Resources() { had_ ? setenv("QUIREL_RESOURCES", old_.c_str(), 1) : unsetenv("QUIREL_RESOURCES"); }

private:
  std::string old_;
  bool had_ = false;
};

std::string Message(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(no error)";
}

TEST(CarregaReport, ExtractsTheTemplateAndExcluiReportDeletesIt) {
  TempDrives drives;
  TempFolder res;
  ForceDirectories(res / "reports");
  SaveFile(res / "reports/RelPro.fr3", "band detail height=5\n");
  Resources r(res.Path());
  TDM dm(TDM::NoConnect);

  std::string path = dm.CarregaReport("RelPro");
  EXPECT_EQ(path, MapPath("c:\\pelmo\\QUIREL\\ret\\dat\\RelPro.fr3"));
  EXPECT_EQ(path.rfind(drives.Path(), 0), 0u);
  EXPECT_EQ(LoadFile(path), "band detail height=5\n");
  // A second extraction replaces the file; the key's case does not matter, as with resources.
  SaveFile(res / "reports/RelPro.fr3", "band summary height=5\n");
  EXPECT_EQ(dm.CarregaReport("RELPRO"), path);
  EXPECT_EQ(LoadFile(path), "band summary height=5\n");

  dm.ExcluiReport("RelPro");
  EXPECT_FALSE(FileExists(path));
  dm.ExcluiReport("RelPro");          // nothing left: nothing happens
  dm.ExcluiReport("NuncaExtraido");
}

TEST(CarregaReport, MissingTemplatesAndLibraryRaiseTheirMessages) {
  TempDrives drives;
  TempFolder res;
  ForceDirectories(res / "reports");
  SaveFile(res / "segredo.fr3", "x");
  Resources r(res.Path());
  TDM dm(TDM::NoConnect);
  EXPECT_EQ(Message([&] { dm.CarregaReport("MovVnd"); }), "Relatório não existe : 'MovVnd'");
  EXPECT_EQ(Message([&] { dm.CarregaReport("../segredo"); }), "Relatório não existe : '../segredo'");
  EXPECT_EQ(Message([&] { dm.CarregaReport(""); }), "Relatório não existe : ''");

  Resources none(res / "vazio");
  EXPECT_EQ(Message([&] { dm.CarregaReport("RelPro"); }), "Gerenciador de relatórios não encontrado ");
}

// Another user put a link where the templates' folder stands: the extraction is refused with
// the folder's name and nothing is written where the link leads; a key that spells a path
// deletes nothing.
TEST(CarregaReport, APlantedLinkForTheTemplatesFolderIsRefused) {
  TempDrives drives;
  TempFolder res, alheia;
  ForceDirectories(res / "reports");
  SaveFile(res / "reports/RelPro.fr3", "band detail height=5\n");
  Resources r(res.Path());
  TDM dm(TDM::NoConnect);
  const std::string dat = MapPath("c:\\pelmo\\QUIREL\\ret\\dat");
  ForceDirectories(ExtractFilePath(dat));
  std::filesystem::create_directory_symlink(alheia.Path(), dat);
  EXPECT_NE(Message([&] { dm.CarregaReport("RelPro"); }).find("A pasta " + dat + " não pode ser usada"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(alheia.Path()));
  quirel::test::Vitima vitima;   // a lower-case folder: the mapping lower-cases what it is given
  SaveFile(vitima.Pasta() + "/x.fr3", "alheio");
  dm.ExcluiReport("../../../../../../../../../.." + vitima.Pasta() + "/x");
  EXPECT_EQ(LoadFile(vitima.Pasta() + "/x.fr3"), "alheio");
}

TEST(CarregaReport, TheShippedExampleLoadsIntoTheEngineInTheCallingOrder) {
  TempDrives drives;
  TDM dm(TDM::NoConnect);
  std::string path = dm.CarregaReport("Exemplo");
  ASSERT_FALSE(path.empty());
  TClientDataSet cds;
  cds.CreateDataSet({{"GrpDsc", TFieldType::String}, {"SbgDsc", TFieldType::String}, {"PreCba", TFieldType::String},
                     {"PreDsc", TFieldType::String}, {"PreQtd", TFieldType::Float}, {"PreVnd", TFieldType::Currency}});
  cds.Append();
  cds.FieldByName("GrpDsc").SetAsString("Mercearia");
  cds.FieldByName("PreDsc").SetAsString("Feijão carioca 1 kg");
  cds.FieldByName("PreQtd").SetAsFloat(3);
  cds.FieldByName("PreVnd").SetAsFloat(8.99);
  cds.Post();
  TReport rep;
  rep.LoadFromFile(path);
  rep.SetDataSet(&cds);
  rep.SetVariable("NomRel", "Relatório de Produtos");
  rep.PrepareReport();
  dm.ExcluiReport("Exemplo");
  EXPECT_FALSE(FileExists(path));
  std::string all;
  for (auto& t : rep.PageTexts(0)) all += t + "|";
  EXPECT_NE(all.find("Feijão carioca 1 kg|3,000|8,99|26,97|"), std::string::npos) << all;
}

}  // namespace
