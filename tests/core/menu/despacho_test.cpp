// How menu entries open their screens: the rights test against tbrot000 and the operator's
// level, the screen in its global instance while shown, the fields set before the show, the
// connection closed afterwards, and the entries that differ from that pattern.
#include <map>

#include "core/menu/ambiente.h"
#include "core/menu/umaninv.h"
#include "core/menu/umanvei.h"

using quirel::test::Ambiente;
using quirel::test::TelaFalsa;

namespace {

std::map<std::string, TelaFalsa*> globais;

class Despacho : public Ambiente {
protected:
  void SetUp() override {
    Ambiente::SetUp();
    for (const TItemMenu& e : ItensMenu())
      if (e.acao == TAcaoMenu::Tela && !TelaLigada(e.tela))
        LigaTela(e.tela, TelaFalsa::Abridor(globais[e.tela]));
    CriaJanela();
    FMain->Show();   // the start-up without a login step
  }

  // What a click did.
  struct Visto {
    std::string tela;   // the class whose global held the screen while it was shown
    std::string oper, tipMov;
    int Qual = 0;
    bool conectadoAntes = false;
  };
  // Clicks the entry with the connection open; `abre` tells whether a screen is expected.
  Visto Clica(const std::function<void()>& clique, bool abre) {
    Visto v;
    if (abre)
      drv.OnModal("TelaFalsa", [&](TForm& f) {
        for (auto& [classe, g] : globais)
          if (g == &f) v.tela = classe;
        auto& t = static_cast<TelaFalsa&>(f);
        v.oper = t.oper;
        v.tipMov = t.tipMov;
        v.Qual = t.Qual;
        f.SetModalResult(mrOk);
      });
    DM->FazConsult("select 1");
    v.conectadoAntes = DM->dbQUIREL.Connected();
    clique();
    return v;
  }
};

TEST_F(Despacho, EachEntryByOperatorAndRoutineLevel) {
  struct Caso {
    const char* item;
    int operador;
    const char* chave;   // the tbrot000 row of the test (nullptr: none)
    int rotina;
    const char* tela;    // "" when nothing opens
    bool fecha;          // the connection is closed afterwards
    const char* oper;
    const char* tipMov;
    int Qual;
  };
  const Caso casos[] = {
      {"memCliMan", 5, "MANCLI", 5, "TfCliMan", true, "", "F", 0},
      {"memCliMan", 4, "MANCLI", 5, "", false, "", "F", 0},
      {"memCliMan", 0, nullptr, 0, "TfCliMan", true, "", "F", 0},
      {"memCliMan", 9, "OUTRA", 99, "TfCliMan", true, "", "F", 0},
      // No rights test at all: a row of the empty key would refuse it.
      {"memFinRelMovCco", 0, "", 99, "TfRelMovCtaCor", true, "", "F", 0},
      // The connection stays open after these two.
      {"memTesCrtRelMov", 9, "RELMOVCRT", 1, "TfRelCrt", false, "", "F", 0},
      {"memTesRecAvu", 0, nullptr, 0, "TFImpRecAvu", false, "", "F", 0},
      {"memTesRecAvu", 0, "RECAVU", 9, "", false, "", "F", 0},
      // Fields set before the show.
      {"memPetCad", 1, "PETCAD", 1, "TFPetCad", true, "O", "F", 0},
      {"memCadSrv", 1, nullptr, 0, "TFSrvMan", true, "M", "F", 0},
      {"memFinRelMapGer", 3, "MAPGERVND", 2, "TFMapFis", true, "", "G", 0},
      {"memFscMapSai", 3, "MAPFISVND", 2, "TFMapFis", true, "", "F", 0},
      {"memCadProCmp", 1, "MANPROCMP", 1, "TFPrdCmp", true, "", "F", 1},
      // Two entries, two keys, one screen.
      {"memFscSPDAcE", 2, "RELACOENT", 2, "TFRelVndSemPis", true, "", "F", 0},
      {"memFscSPDAcE", 1, "RELACOENT", 2, "", false, "", "F", 0},
      {"memFscSPDPISDemSemPIS", 5, "DEMVNDSEMPIS", 5, "TFRelVndSemPis", true, "", "F", 0},
      {"memFscSPDPISDemSemPIS", 4, "DEMVNDSEMPIS", 5, "", false, "", "F", 0},
      // Hidden entries run when clicked (the command box does), with their rights test.
      {"memManUsu", 50, "MANUSU", 50, "TfUsuMan", true, "", "F", 0},
      {"memManUsu", 49, "MANUSU", 50, "", false, "", "F", 0},
      {"memManVei", 0, nullptr, 0, "TFManVei", true, "", "F", 0},
  };
  for (const Caso& c : casos) {
    db.Exec("delete from tbrot000");
    if (c.chave) Rotina(c.chave, c.rotina);
    Operador(c.operador);
    bool abre = *c.tela;
    Visto v = Clica([&] { Item(c.item)->Click(); }, abre);
    std::string caso = std::string(c.item) + " operador " + std::to_string(c.operador);
    EXPECT_TRUE(v.conectadoAntes) << caso;
    EXPECT_EQ(v.tela, c.tela) << caso;
    EXPECT_EQ(DM->dbQUIREL.Connected(), !c.fecha) << caso;
    EXPECT_EQ(v.oper, abre ? c.oper : "") << caso;
    EXPECT_EQ(v.tipMov, abre ? c.tipMov : "") << caso;
    EXPECT_EQ(v.Qual, c.Qual) << caso;
    EXPECT_EQ(globais[c.tela], nullptr) << caso;   // freed and emptied after the show
  }
  EXPECT_TRUE(drv.Dialogs.empty());   // a refusal shows nothing
  EXPECT_TRUE(dmMessages.empty());
}

TEST_F(Despacho, EntriesWithoutAScreenDoNothing) {
  Operador(99);
  for (const char* item : {"memPetAge", "memUtiTer", "memUtiBkp", "memTesBcoRel", "memFinRelAnaRes", "EmissoMDFe1",
                           "memFscSPDAcS", "GerarArquivo1", "memFscSPDCnt", "memQRLPro", "N1"}) {
    Visto v = Clica([&] { Item(item)->Click(); }, false);
    EXPECT_TRUE(DM->dbQUIREL.Connected()) << item;
  }
  EXPECT_TRUE(drv.ModalShown.empty());
}

TEST_F(Despacho, ToolbarButtonsAndShortcutsGoThroughTheSameTest) {
  Rotina("MANCLI", 5);
  Rotina("MANNFE", 5);
  Operador(4);
  Clica([&] { drv.Click(FMain->tbtMain); }, false);
  Clica([&] { drv.Key(VK_F4); }, false);
  Operador(5);
  EXPECT_EQ(Clica([&] { drv.Click(FMain->tbtMain); }, true).tela, "TfCliMan");
  EXPECT_EQ(Clica([&] { drv.Key(VK_F4); }, true).tela, "TfCliMan");
  EXPECT_EQ(Clica([&] { drv.Click(FMain->ToolButton4); }, true).tela, "TFManNfe");
  EXPECT_EQ(drv.ModalShown.size(), 3u);
}

TEST_F(Despacho, EncerrarClosesTheMainWindow) {
  drv.Key(VK_F10, ssCtrl);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(DM, nullptr);   // closing freed the data module
}

TEST_F(Despacho, TheTwoNearEmptyScreens) {
  DesligaTelas();
  LigaTela("TFManVei", Tela(FManVei));
  LigaTela("TFManInv", Tela(FManInv));
  delete FMain;
  CriaJanela();
  drv.OnModal("FManVei", [&](TForm& f) {
    EXPECT_EQ(&f, FManVei);
    EXPECT_EQ(f.Caption, "Manutenção de Veículos");
    EXPECT_EQ(f.Position, poMainFormCenter);
    EXPECT_EQ(FManVei->DBGrid1.DataSet(), nullptr);
    f.Close();
  });
  drv.OnModal("FManInv", [&](TForm& f) {
    EXPECT_EQ(FManInv->LabTopCaption.Caption, "Manutenção de Inventário");
    drv.Key(VK_ESCAPE);   // a borderless window: Esc is its way out
    EXPECT_EQ(f.ModalResult(), mrCancel);
  });
  Item("memManVei")->Click();
  Item("ManutenodeInventrio1")->Click();
  EXPECT_EQ(drv.ModalShown, (std::vector<std::string>{"FManVei", "FManInv"}));
  EXPECT_EQ(FManVei, nullptr);
  EXPECT_EQ(FManInv, nullptr);
}

}  // namespace
