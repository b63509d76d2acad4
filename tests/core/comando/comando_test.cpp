// The command box: a letter typed in the main window opens it, Enter looks the name up among
// the routine names, and the main window runs the menu entry of a menu routine whose rights
// key the operator has, hidden and untagged entries included; a name that leads to no entry
// says so, a refused key says nothing.
#include "core/comando/ufrmcmd.h"
#include "core/menu/catalogo.h"
#include "core/login/uusuman.h"
#include "core/menu/ambiente.h"

using quirel::test::Ambiente;
using quirel::test::TelaFalsa;

namespace {

TelaFalsa* falsa = nullptr;

class Comando : public Ambiente {
protected:
  void SetUp() override {
    Ambiente::SetUp();
    LigaTela("TfUsuMan", Tela(fUsuMan));
    for (const char* classe : {"TfCliMan", "TFPetCad", "TfRelMovCtaCor", "TfPosOrc"})
      LigaTela(classe, TelaFalsa::Abridor(falsa));
    TFMain::Steps.Comando = AbreComando;
    CriaJanela();
    FMain->Show();
    // The installation's routine catalogue.
    Rotina("MANUSU", 50, 100100);
    NomeRotina("USUARIOS", "MANUSU");
    Rotina("MANCLI", 10, 200100);
    NomeRotina("CLIENTES", "MANCLI");
    NomeRotina("CLI", "MANCLI");
    NomeRotina("MANUSU", "MANCLI");     // a name that is also a key
    Rotina("RELPOS", 1, 200100, "R");   // a report routine: not a menu entry
    NomeRotina("POSICAO", "RELPOS");
    Rotina("AGENDA", 0, 250200);        // the Tag of "Agendamentos", which has no handler
    NomeRotina("AGENDA", "AGENDA");
    Rotina("ZERO", 0, 0);
    NomeRotina("ZERO", "ZERO");
    Rotina("MOVCCO", 0, 400300200);
    NomeRotina("MOVCCO", "MOVCCO");
    NomeRotina("SEMROTINA", "NAOHA");   // a key without a tbrot000 row
    // Two rows of the same name: the one read last runs.
    Rotina("ASAIDA", 0, 999999);
    Rotina("BCLI", 0, 200100);
    NomeRotina("DUPLO", "ASAIDA");
    NomeRotina("DUPLO", "BCLI");
    // An entry without a Tag ("Posição de Lançamento de Orçamentos"), found by its key.
    Rotina("RELPOSORC", 10, 0);
    NomeRotina("ORCAMENTOS", "RELPOSORC");
  }

  // Types the name in the main window and Enter in the box; returns the screens shown after it.
  std::vector<std::string> Digita(const std::string& nome) {
    drv.ModalShown.clear();
    drv.OnModal("fFrmCmd", [&](TForm&) {
      drv.Type(nome.substr(1));
      drv.Key(VK_RETURN);
    });
    drv.Type(nome.substr(0, 1));
    std::vector<std::string> depois(drv.ModalShown.begin() + (drv.ModalShown.empty() ? 0 : 1), drv.ModalShown.end());
    EXPECT_EQ(drv.ModalShown.empty() ? "" : drv.ModalShown.front(), "fFrmCmd") << nome;
    EXPECT_EQ(fFrmCmd, nullptr);
    return depois;
  }
};

TEST_F(Comando, ALetterOpensTheBoxWithItInCapitalsOtherKeysNothing) {
  drv.OnModal("fFrmCmd", [&](TForm& f) {
    auto& box = static_cast<TfFrmCmd&>(f);
    EXPECT_EQ(&box, fFrmCmd);
    EXPECT_EQ(box.edtCmd.Text(), "M");
    EXPECT_EQ(drv.Focused(), &box.edtCmd);
    EXPECT_EQ(box.edtCmd.SelStart(), 1);
    EXPECT_EQ(box.edtCmd.SelLength(), 0);
    drv.Type("anusu");
    EXPECT_EQ(box.edtCmd.Text(), "MANUSU");
    drv.Key(VK_ESCAPE);
    EXPECT_EQ(box.rotina.cod, 0);
  });
  Operador(99);
  drv.Type("7\xC3\xA9-m");   // a digit, an accented letter and a sign open nothing
  EXPECT_EQ(drv.ModalShown, (std::vector<std::string>{"fFrmCmd"}));
  EXPECT_EQ(fFrmCmd, nullptr);
}

TEST_F(Comando, NamesRunTheirMenuEntryOnlyWhenAllowedAndOfKindM) {
  const std::string indisponivel = "Rotina não disponível";
  struct Caso {
    const char* nome;
    int operador;
    std::vector<std::string> abre;
    std::string diz = "";   // the message shown, if any
  };
  const std::vector<std::string> nada;
  const Caso casos[] = {
      {"USUARIOS", 50, {"fUsuMan"}},   // a hidden entry
      {"USUARIOS", 49, nada},          // its routine's key is above the operator
      {"CLIENTES", 10, {"TelaFalsa"}},
      {"CLI", 10, {"TelaFalsa"}},      // another name of the same routine
      {"CLIENTES", 9, nada},
      {"MANUSU", 49, nada},            // the name is itself a key the operator lacks: no lookup
      {"POSICAO", 99, nada, indisponivel},     // kind "R"
      {"AGENDA", 99, nada},                    // an entry without a handler: clicked, it does nothing
      {"ZERO", 99, nada, indisponivel},        // code 0 and no entry of that key
      {"SEMROTINA", 99, nada, indisponivel},   // a name whose key has no routine
      {"NINGUEM", 99, nada, indisponivel},     // a name nobody gave
      {"clientes", 10, {"TelaFalsa"}}, // typed in small letters: the box turns them to capitals
      {"MOVCCO", 0, {"TelaFalsa"}},    // an entry without a rights test
      {"DUPLO", 10, {"TelaFalsa"}},    // the later row (customers), not the first (Encerrar)
      {"ORCAMENTOS", 10, {"TelaFalsa"}},   // an untagged entry, by its routine's key
      {"ORCAMENTOS", 9, nada},
  };
  for (const Caso& c : casos) {
    Operador(c.operador);
    std::vector<std::string> esperado = c.abre;
    for (const std::string& tela : esperado)
      if (tela == "fUsuMan") drv.OnModal("fUsuMan", [&](TForm& f) { drv.Key(VK_ESCAPE); });
      else drv.OnModal("TelaFalsa", [&](TForm& f) { f.SetModalResult(mrOk); });
    drv.Dialogs.clear();
    EXPECT_EQ(Digita(c.nome), esperado) << c.nome << " nível " << c.operador;
    EXPECT_EQ(drv.LastMessage(), c.diz) << c.nome << " nível " << c.operador;
    EXPECT_LE(drv.Dialogs.size(), 1u) << c.nome;
  }
  EXPECT_FALSE(Application->Terminated());
}

TEST_F(Comando, EscRunsNothingAndSaysNothing) {
  Operador(99);
  drv.OnModal("fFrmCmd", [&](TForm&) {
    drv.Type("LIENTES");
    drv.Key(VK_ESCAPE);
  });
  drv.Type("C");
  EXPECT_EQ(drv.ModalShown, (std::vector<std::string>{"fFrmCmd"}));
  EXPECT_TRUE(drv.Dialogs.empty());
}

TEST_F(Comando, TheLookupReadsTheLastMatchingRow) {
  auto box = NewForm<TfFrmCmd>(nullptr);
  TRotina r = box->AchaRotina("DUPLO");
  EXPECT_EQ(r.abr, "BCLI");
  EXPECT_EQ(r.cod, 200100);
  EXPECT_EQ(r.tip, "M");
  r = box->AchaRotina("SEMROTINA");
  EXPECT_EQ(r.cod, 0);
  EXPECT_EQ(r.abr, "");
  EXPECT_EQ(r.tip, "");
}

// The whole menu: every entry with a rights key opens its screen when that key is typed into the
// command box, hidden and untagged entries included, and so does every command name the
// catalogue gives an entry: with the start set of a new installation, with an installation's own
// catalogue whose codes name no entry of the menu (0, or codes the menu does not have), and on a
// database whose catalogue was never written.
class ComandoMenuInteiro : public quirel::test::Ambiente {
protected:
  void SetUp() override {
    Ambiente::SetUp();
    for (const TItemMenu& e : ItensMenu())
      if (e.acao == TAcaoMenu::Tela && !TelaLigada(e.tela)) LigaTela(e.tela, TelaFalsa::Abridor(falsa));
    TFMain::Steps.Comando = AbreComando;
    CriaJanela();
    FMain->Show();
  }
};

TEST_F(ComandoMenuInteiro, EveryEntryOpensByItsKeyThroughTheBox) {
  ASSERT_EQ(GravaCatalogoInicial(*DM), TGravacaoCatalogo::Gravado);
  Operador(99);
  struct Catalogo {
    const char* nome;
    std::vector<std::string> muda;
    bool nomesDeComando;   // the catalogue still gives the entries their command names
  } catalogos[] = {
      {"o inicial", {}, true},
      {"códigos que o menu não tem", {"update tbrot000 set RotCod=999 where RotTip='M'"}, true},
      {"códigos 0", {"update tbrot000 set RotCod=0 where RotTip='M'"}, true},
      // the tools run in another order: an operator first, and the catalogue never written
      {"sem catálogo", {"delete from cdrotnom", "delete from tbrot000", "delete from tbrotgrp"}, false},
  };
  for (const Catalogo& c : catalogos) {
    SCOPED_TRACE(c.nome);
    for (const std::string& m : c.muda) db.Exec(m);
    int vistas = 0;
    for (const TItemMenu& e : ItensMenu()) {
      if (e.acao != TAcaoMenu::Tela || e.chave.empty()) continue;
      for (const std::string& nome : {e.chave, c.nomesDeComando ? e.nomeComando : std::string()}) {
        if (nome.empty()) continue;
        SCOPED_TRACE(nome + " (" + e.nome + ")");
        ++vistas;
        drv.ModalShown.clear();
        drv.Dialogs.clear();
        drv.OnModal("TelaFalsa", [&](TForm& f) { f.SetModalResult(mrOk); });
        drv.OnModal("fFrmCmd", [&](TForm&) {
          drv.Type(nome.substr(1));
          drv.Key(VK_RETURN);
        });
        drv.Type(nome.substr(0, 1));
        EXPECT_EQ(drv.ModalShown, (std::vector<std::string>{"fFrmCmd", "TelaFalsa"}));
        EXPECT_EQ(drv.LastMessage(), "");
      }
    }
    EXPECT_GT(vistas, 60);
  }
}

}  // namespace
