#pragma once
// The fixture of screen tests: a database of its own at the newest schema (copied from the
// template, support/newest_schema.h) with the start set
// of a new installation (produtos::GravaConjuntoInicial), two branches (1, current, and 2),
// a logged operator, the data module connected to it, and the scripted driver in place of the
// window. Screens are opened as their callers open them (Abre: global instance, public fields,
// modal show with a script); Falha makes a chosen statement fail inside the server; the
// sample shop (sample_shop.h) adds realistic rows in any amount.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/dm/udm.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/scripted.h"
#include "support/temp_folder.h"
#include "support/newest_schema.h"

namespace quirel::test {

class ScreenTest : public ::testing::Test {
protected:
  TempDrives drives;
  TScriptedDriver drv;
  NewestSchemaDatabase db;
  std::vector<std::string> dmMessages;   // what the data module showed the operator

  void SetUp() override;
  void TearDown() override;

  // ---- rows ----
  void Exec(std::string_view sql) { db.Exec(sql); }
  // The first column of the first row ("" when none).
  std::string Valor(std::string_view sql) { return db.Scalar(sql); }
  // Rows of a select, each as its fields' texts joined by "|" (floats with a decimal comma).
  std::vector<std::string> Linhas(std::string_view sql);
  int Conta(const std::string& tabela, const std::string& onde = "1");
  // A branch (cdfil000); FilAtu "S" makes it the current one.
  void Filial(int cod, const std::string& nome, bool atual = false);
  // An operator of cdusu000, logged in as DM->Usuario.
  void Operador(const std::string& cod, const std::string& nome, int nivel);
  // A routine of the rights catalogue: operators below `nivel` may not run it.
  void Rotina(const std::string& abr, int nivel);
  // The branch record (DM->CliPel, DM->mLoja) is read at connect: reconnect after changing
  // cdfil000 or tbsis000.
  void Reconecta();

  // ---- screens ----
  // Opens screen T as its callers do: created into its global instance, `campos` sets its
  // public fields, shown modally while `roteiro` acts on it (it must close it), then freed
  // and the global emptied. Returns what the caller reads afterwards through `depois`.
  template <class T>
  TModalResult Abre(T*& global, const std::function<void(T&)>& campos, const std::function<void(T&)>& roteiro,
                    const std::function<void(T&)>& depois = {}) {
    global = NewForm<T>(nullptr).release();
    TModalResult r = mrNone;
    try {
      if (campos) campos(*global);
      drv.OnModal(global->Name, [&](TForm&) { roteiro(*global); });
      r = global->ShowModal();
      if (depois) depois(*global);
    } catch (...) {
      delete global;
      global = nullptr;
      throw;
    }
    delete global;
    global = nullptr;
    return r;
  }

  // ---- failures ----
  // From now on the server refuses `operacao` ("insert", "update" or "delete") on `tabela`
  // for the rows where `condicao` holds (on NEW's or OLD's columns), as a full disk or a lost
  // lock would; Repara lifts it.
  void Falha(const std::string& tabela, const std::string& operacao, const std::string& condicao = "1");
  void Repara(const std::string& tabela, const std::string& operacao);
};

}  // namespace quirel::test
