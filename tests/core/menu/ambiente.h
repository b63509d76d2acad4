#pragma once
// A database of its own with the users, routine and routine-name tables, a data module
// connected to it, the scripted driver, and the main window with the real menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dm/udm.h"
#include "core/main/umain.h"
#include "core/menu/umenu.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/scripted.h"
#include "support/temp_folder.h"
#include "support/test_database.h"

namespace quirel::test {

class Ambiente : public ::testing::Test {
protected:
  TempDrives drives;
  TScriptedDriver drv;
  TestDatabase db;
  std::vector<std::string> dmMessages;

  void SetUp() override {
    TDM::ShowMessage = [this](const std::string& m) { dmMessages.push_back(m); };
    TDM::ShowError = TDM::ShowMessage;
    TFMain::Steps = {};
    DesligaTelas();
    CriaTabelas();
    db.Exec("insert into cdfil000 (FilCod, FilFan, FilAtu) values (1, 'Loja', 'S')");
    db.Exec("insert into tbsis000 (SisVerBco, SisEsp, SisEnt, SisTipBlc, SisUsoCom) values ('01010155','N','N','O','L')");
    SaveFile(TDM::ServerDatPath(), "[SERVER]\r\nPRIMARIO=" + TestDatabase::Host() + "\r\nDB=" + db.Name() + "\r\n");
    DM = new TDM(TDM::NoConnect);
    DM->dbQUIREL.Params.SetValue("Port", std::to_string(TestDatabase::Port()));
    DM->DataModuleCreate();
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

  // The tables as a new installation has them.
  void CriaTabelas();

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

namespace quirel::test {

inline void Ambiente::CriaTabelas() {
  db.Exec("create table cdfil000 (FilCod TINYINT UNSIGNED NOT NULL DEFAULT 0, FilRaz CHAR(60) DEFAULT '',"
          " FilFan CHAR(60) DEFAULT '', FilRed CHAR(15) DEFAULT '', FilEtq CHAR(30) DEFAULT '', FilAtu CHAR(1),"
          " FilCGC CHAR(14) DEFAULT '', FilCrt CHAR(1) DEFAULT '3', FilAlqPis DOUBLE, FilAlqCof DOUBLE,"
          " FilInd CHAR(1) DEFAULT 'N', PRIMARY KEY (FilCod))");
  db.Exec("create table tbsis000 (SisVerBco CHAR(10) DEFAULT '', SisEsp CHAR(1) DEFAULT 'N',"
          " SisEnt CHAR(1) DEFAULT 'N', SisTipBlc CHAR(1) DEFAULT 'O', SisUsoCom CHAR(1) DEFAULT 'L')");
  db.Exec("create table cdusu000 (UsuCod CHAR(3) NOT NULL DEFAULT '', UsuNom CHAR(15) DEFAULT '',"
          " UsuSen CHAR(6) DEFAULT '', UsuNiv SMALLINT DEFAULT 0, UsuNum INT DEFAULT 0, PRIMARY KEY (UsuCod),"
          " KEY PorNom (UsuNom))");
  db.Exec("create table tbrot000 (RotAbr CHAR(9) NOT NULL DEFAULT '', RotNiv INT DEFAULT 0, RotNom CHAR(40) DEFAULT '',"
          " RotCod INT DEFAULT 0, RotTip CHAR(1) DEFAULT '', RotOrd INT DEFAULT 0, RotGrp INT DEFAULT 0,"
          " PRIMARY KEY (RotAbr))");
  db.Exec("create table cdrotnom (RotNom CHAR(15) NOT NULL DEFAULT '', RotAbr CHAR(9) NOT NULL DEFAULT '',"
          " KEY PorNom (RotNom))");
}

}  // namespace quirel::test
