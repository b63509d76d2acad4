#pragma once
// A data module connected to a test database of its own at the newest schema, installed as the
// global DM while the test runs. Tests seed only the rows they need.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/dm/udm.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "support/temp_folder.h"
#include "support/newest_schema.h"

namespace quirel::test {

class BancoServicos : public ::testing::Test {
protected:
  void SetUp() override {
    dm_ = NovoModulo();
    DM = dm_.get();
  }
  void TearDown() override {
    if (DM == dm_.get()) DM = nullptr;
    SetClock(nullptr);
  }

  // A further module on its own connection to the same database (a second workstation).
  std::unique_ptr<TDM> NovoModulo(bool atualiza = true) {
    auto dm = std::make_unique<TDM>(TDM::NoConnect);
    dm->dbQUIREL.Params.Assign(db_.Params());
    if (atualiza) dm->vChecaMudanca();
    return dm;
  }

  void Exec(std::string_view sql) { db_.Exec(sql); }
  std::string Scalar(std::string_view sql) { return db_.Scalar(sql); }
  // Rows of a select, each as its fields' texts joined by "|" (floats with a decimal comma).
  std::vector<std::string> Linhas(std::string_view sql) { return db_.Linhas(sql); }
  // The error logs written so far.
  static std::vector<std::string> Logs() {
    std::vector<std::string> out;
    if (DirectoryExists(TDM::LogDir()))
      for (auto& e : std::filesystem::directory_iterator(TDM::LogDir()))
        if (e.path().extension() == ".err") out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // The branch record is read at connect: reconnect after seeding cdfil000 or tbsis000.
  void Reconecta() {
    dm_->FechaDB();
    dm_->FazConsult("select 1");
  }
  // Fixes the program clock at a moment.
  static void Relogio(int y, int m, int d, int h = 10, int n = 0) {
    TDateTime t = EncodeDate(y, m, d) + EncodeTime(h, n, 0, 0);
    SetClock([t] { return t; });
  }

  TempDrives drives_;
  NewestSchemaDatabase db_;
  std::unique_ptr<TDM> dm_;
};

}  // namespace quirel::test
