#pragma once
// The main window under the scripted driver, with a data module that reaches no server (or
// the test database) and the menu entries the start-up and the toolbar look for.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/dm/udm.h"
#include "core/main/umain.h"
#include "platform/ui/scripted.h"
#include "support/temp_folder.h"

namespace quirel::test {

class MainWindowFixture : public ::testing::Test {
protected:
  TempDrives drives;
  TScriptedDriver drv;
  std::vector<std::string> calls;
  std::vector<std::string> dmMessages;

  void SetUp() override {
    TDM::ShowMessage = [this](const std::string& m) { dmMessages.push_back(m); };
    TDM::ShowError = TDM::ShowMessage;
    TFMain::Steps = {};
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
    EXPECT_TRUE(drv.Failures.empty());
  }
  // A data module that fails every statement quickly (logged, as in the field).
  static TDM* Unreachable() {
    auto* dm = new TDM(TDM::NoConnect);
    dm->dbQUIREL.Params.SetValue("HostName", "127.0.0.2");
    dm->dbQUIREL.Params.SetValue("ConnectTimeout", "1");
    return dm;
  }
  // The entries of the menu the main window works with, made as the menu would make them.
  static void Menu(TFMain& f) {
    for (const char* name : {"memPet", "memQRLTrf", "memQRLCom", "memQRLGerNCom", "memCliMan", "memQRLProAltInd",
                             "memQRLCentral", "memQRLProEnt", "memFscNfeEmi"}) {
      auto* item = f.Adopt(std::make_unique<TMenuItem>(&f));
      item->Name = name;
      item->Caption = std::string("entrada ") + name;
      f.memMain.Items.Add(item);
    }
  }
  TMenuItem* Item(const char* name) { return dynamic_cast<TMenuItem*>(FMain->FindComponent(name)); }
  void Create() {
    FMain = NewForm<TFMain>(nullptr).release();
    Application->SetMainForm(FMain);
  }
  // Start-up steps that log their calls; the login takes the operator given.
  void RecordSteps(std::string operatorCode, std::string version = "01010155") {
    TFMain::Steps.MontaMenu = [](TFMain& f) { Menu(f); };
    TFMain::Steps.ChecaMudanca = [this] {
      calls.push_back("upgrade");
      return true;
    };
    TFMain::Steps.PegaVersaoBD = [this, version] {
      calls.push_back("version");
      return version;
    };
    TFMain::Steps.Login = [this, operatorCode] {
      calls.push_back("login");
      if (!operatorCode.empty()) {
        DM->Usuario = TIdOper{operatorCode, "MARIA", 50};
        FMain->stMain.Panels[4].Text = "MARIA";
      }
    };
  }
};

}  // namespace quirel::test
