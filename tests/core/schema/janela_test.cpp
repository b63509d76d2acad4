// The progress window of the schema upgrade: one window per step, showing the installed and the
// current version, painted before the step's statements run and gone when the step ends.
#include <gtest/gtest.h>

#include "core/dm/udm.h"
#include "core/schema/esquema.h"
#include "core/schema/uMstADB.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/scripted.h"
#include "support/temp_folder.h"
#include "support/test_database.h"

namespace {

// Notes what the window shows each time the program lets it paint.
class Pintura : public TScriptedDriver {
public:
  // The note is taken before the call goes on to the base driver. While no window exists FMstADB
  // is null and nothing is noted, so the list grows only when messages are processed with a window
  // up.
  void ProcessMessages() override {
    if (FMstADB)
      vistos.push_back(FMstADB->panVrsIns.Caption + "|" + FMstADB->panVrsAtu.Caption + "|" +
                       (FMstADB->Visible() ? "visivel" : "oculta"));
    TScriptedDriver::ProcessMessages();
  }
  std::vector<std::string> vistos;
};

TEST(JanelaAtualizacao, EachStepShowsItsOwnWindowWhichGoesAwayWhenTheStepEnds) {
  Pintura drv;
  // The forms are counted relative to this number, so the checks hold whatever forms the
  // application already has.
  const size_t antes = Application->Forms().size();
  auto progresso = esquema::ProgressoJanela();

  progresso->Inicio("01010094", "01010096");
  // An ASSERT, because the checks below dereference the pointer and must not run on null.
  ASSERT_NE(FMstADB, nullptr);
  EXPECT_FALSE(FMstADB->Modal());
  EXPECT_EQ(FMstADB->panTit.Caption, "ATUALIZANDO O BANCO DE DADOS");
  EXPECT_EQ(FMstADB->panIns.Caption, "Versão Instalada");
  EXPECT_EQ(FMstADB->panAtu.Caption, "Versão Atual");
  EXPECT_TRUE(FMstADB->AlphaBlend);
  EXPECT_EQ(FMstADB->AlphaBlendValue, 200);
  EXPECT_EQ(FMstADB->BorderIcons, 0u);
  EXPECT_EQ(FMstADB->Position, poMainFormCenter);
  EXPECT_EQ(FMstADB->panTit.Font.Color, clNavy);
  EXPECT_TRUE(FMstADB->panTit.Font.Bold());
  EXPECT_EQ(FMstADB->panIns.Color, static_cast<TColor>(0xF0F0E0));
  EXPECT_EQ(FMstADB->panVrsAtu.BevelOuter, bvLowered);
  EXPECT_EQ(FMstADB->panVrsAtu.Font.Color, clBlack);
  EXPECT_EQ(FMstADB->img.Width, 105);
  EXPECT_FALSE(FMstADB->img.Picture.Empty());
  EXPECT_EQ(Application->Forms().size(), antes + 1);
  progresso->Fim("01010096", true);
  EXPECT_EQ(FMstADB, nullptr);
  EXPECT_EQ(Application->Forms().size(), antes);

  // A second step on the same progress object, ended with false: the window has to go away after a
  // failed step too.
  progresso->Inicio("01010094", "01010097");
  progresso->Fim("01010097", false);
  // Exact equality: each Inicio lets the window paint once, already filled and visible, and Fim
  // adds no further entry.
  EXPECT_EQ(drv.vistos, (std::vector<std::string>{"01010094|01010096|visivel", "01010094|01010097|visivel"}));
  EXPECT_EQ(Application->Forms().size(), antes);
}

TEST(JanelaAtualizacao, TheStartUpUpgradeShowsOnlyThePendingStepsAndNothingWhenCurrent) {
  quirel::test::TempDrives drives;
  quirel::test::TestDatabase db;
  TDM::ShowMessage = [](const std::string&) {};
  TDM::ShowError = TDM::ShowMessage;
  // The file has to exist before DataModuleCreate runs. It names host and database only, so the
  // port is set on the connection's parameters below.
  SaveFile(TDM::ServerDatPath(), "[SERVER]\r\nPRIMARIO=" + quirel::test::TestDatabase::Host() + "\r\nDB=" + db.Name() +
                                     "\r\n");
  TDM dm(TDM::NoConnect);
  dm.dbQUIREL.Params.SetValue("Port", std::to_string(quirel::test::TestDatabase::Port()));
  dm.DataModuleCreate();
  std::vector<esquema::TPasso> ate153;
  // Comparing the numbers as text gives numeric order because each has eight digits.
  for (const auto& p : esquema::Passos())
    if (p.num <= "01010153") ate153.push_back(p);
  // The null progress brings the database to 01010153 with no window, and the recording driver is
  // created only afterwards.
  esquema::Atualiza(dm, ate153, nullptr);

  Pintura drv;
  EXPECT_EQ(dm.vChecaMudanca(), 0);
  std::vector<std::string> pendentes;
  // The installed version stays at 01010153 in each expected entry, even after earlier pending
  // steps have run: 01010153|01010154, then 01010153|01010155.
  for (const auto& p : esquema::Passos())
    if (p.num > "01010153") pendentes.push_back("01010153|" + p.num + "|visivel");
  EXPECT_EQ(drv.vistos, pendentes);
  EXPECT_EQ(FMstADB, nullptr);
  // Emptied so that the second call is judged alone; with no step pending it must paint nothing.
  drv.vistos.clear();
  EXPECT_EQ(dm.vChecaMudanca(), 0);
  EXPECT_TRUE(drv.vistos.empty());
  EXPECT_EQ(dm.PegaVersaoBD(), esquema::VersaoAtual);
}

}  // namespace
