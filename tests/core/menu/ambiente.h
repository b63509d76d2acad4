#pragma once
// A database of its own brought to the newest schema, a data module connected to it, the
// scripted driver, and the main window with the real menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dm/udm.h"
#include "core/main/umain.h"
#include "core/menu/umenu.h"
#include "core/schema/esquema.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/scripted.h"
#include "support/temp_folder.h"
#include "support/newest_schema.h"

namespace quirel::test {

// Stands in for the screens the menu opens that other parts of the program bring.
class TelaFalsa : public TForm {
public:
  explicit TelaFalsa(TComponent* owner = nullptr) : TForm(owner) { Name = "TelaFalsa"; }
  std::string oper;
  std::string tipMov = "F";   // what the sales map gives itself
  int Qual = 0;
  // The opener of a stand-in, with every field a menu entry sets.
  static TTelaMenu Abridor(TelaFalsa*& global) {
    return Tela(global).Campo("oper", &TelaFalsa::oper).Campo("tipMov", &TelaFalsa::tipMov).Campo("Qual", &TelaFalsa::Qual);
  }
};

class Ambiente : public ::testing::Test {
protected:
  TempDrives drives;
  TScriptedDriver drv;
  NewestSchemaDatabase db;
  std::vector<std::string> dmMessages;

  void SetUp() override {
    TDM::ShowMessage = [this](const std::string& m) { dmMessages.push_back(m); };
    TDM::ShowError = TDM::ShowMessage;
    TFMain::Steps = {};
    DesligaTelas();
    SaveFile(TDM::ServerDatPath(), "[SERVER]\r\nPRIMARIO=" + TestDatabase::Host() + "\r\nDB=" + db.Name() + "\r\n");
    DM = new TDM(TDM::NoConnect);
    DM->dbQUIREL.Params.SetValue("Port", std::to_string(TestDatabase::Port()));
    DM->DataModuleCreate();
    // The tables as a new installation has them (db), and its one branch.
    db.Exec("insert into cdfil000 (FilCod, FilFan, FilAtu) values (1, 'Loja', 'S')");
    DM->FechaDB();
  }

  void TearDown() override {
    Application->Guard([] {});
    if (FMain) {
      FMain->OnClose = nullptr;
      delete FMain;
      FMain = nullptr;
    }
    delete DM;
    DM = nullptr;
    TFMain::Steps = {};
    DesligaTelas();
    EXPECT_TRUE(drv.Failures.empty());
  }

  // The main window with the real menu (no start-up run).
  void CriaJanela() {
    TFMain::Steps.MontaMenu = MontaMenu;
    FMain = NewForm<TFMain>(nullptr).release();
    Application->SetMainForm(FMain);
  }
  TMenuItem* Item(const std::string& nome) { return dynamic_cast<TMenuItem*>(FMain->FindComponent(nome)); }

  void Operador(int nivel) { DM->Usuario = TIdOper{"01", "MARIA", nivel}; }
  void Rotina(const std::string& abr, int niv, int cod = 0, const std::string& tip = "M") {
    db.Exec("insert into tbrot000 (RotAbr, RotNiv, RotCod, RotTip) values (" + QuotedStr(abr) + "," +
            std::to_string(niv) + "," + std::to_string(cod) + "," + QuotedStr(tip) + ")");
  }
  void NomeRotina(const std::string& nome, const std::string& abr) {
    db.Exec("insert into cdrotnom (RotNom, RotAbr) values (" + QuotedStr(nome) + "," + QuotedStr(abr) + ")");
  }
};

}  // namespace quirel::test

