// The menu tree as the main window gets it: the menu bar, where entries sit, captions with
// their trailing blanks, Tags, hidden entries, shortcuts, the toolbar bound to it, and entries
// waiting disabled until their screen joins.
#include <gtest/gtest.h>

#include <set>

#include "core/main/umain.h"
#include "core/menu/umenu.h"
#include "platform/ui/scripted.h"

namespace {

class Falsa : public TForm {
public:
  explicit Falsa(TComponent* owner = nullptr) : TForm(owner) { Name = "Falsa"; }
  std::string tipMov = "F";
};
// `Tela` binds to this pointer by reference, so it must outlive the links made with it. No test
// here clicks an entry.
Falsa* falsa = nullptr;

// Builds the main window without a database or data module. `TFMain::Steps` and the linked screens
// outlive a single test, so both are reset before and after each one; otherwise a screen linked by
// one test would leave entries enabled in the next.
class Menu : public ::testing::Test {
protected:
  TScriptedDriver drv;
  void SetUp() override {
    DesligaTelas();
    TFMain::Steps = {};
    TFMain::Steps.MontaMenu = MontaMenu;
  }
  void TearDown() override {
    // A test that never calls `Cria` has no window to free here, and deleting a null pointer does
    // nothing.
    delete FMain;
    FMain = nullptr;
    TFMain::Steps = {};
    DesligaTelas();
  }
  // Entries get their enabled state from the screens linked by the time the window is built, so
  // call `LigaTela` first. `release` hands the window to `FMain`, and the test or `TearDown` must
  // delete it.
  void Cria() { FMain = NewForm<TFMain>(nullptr).release(); }
  // Gives null for an unknown name and also for a component that is not a menu item.
  TMenuItem* Item(const std::string& nome) { return dynamic_cast<TMenuItem*>(FMain->FindComponent(nome)); }
  // Captions from the menu bar down to the item.
  std::string Caminho(TMenuItem* m) {
    std::string s;
    // Walks upwards and puts each caption in front: `memCadGrp` gives " > Grupos", then " > QUIREL
    // > Grupos". The root has no parent, so the loop ends there and its caption is left out.
    for (; m && m->Parent(); m = m->Parent()) s = " > " + m->Caption + s;
    return s;
  }
};

TEST_F(Menu, TheMenuBarLeftToRight) {
  Cria();
  struct Barra {
    const char* caption;
    const char* nome;
    int tag;
    bool visivel;
    bool habilitado;
  };
  // The position in this table is the position on the bar. Visible and enabled are separate flags:
  // "Cadastro" is hidden yet enabled, `N1` is shown yet disabled.
  const Barra esperada[] = {{"", "N1", 0, true, false},
                            {"Cadastro", "memCad", 100, false, true},
                            {"Clientes", "Clientes1", 200, true, true},
                            {"Fornecedores", "memFor", 220, true, true},
                            {"P E T", "memPet", 250, true, true},
                            {"QUIREL", "", 300, true, true},
                            {"Utilitários", "memUti", 350, true, true},
                            {"Financeiro", "memTes", 400, true, true},
                            {"Fiscal / Contábil", "memFsc", 500, true, true},
                            {"Usuários", "memCadUsu", 10010, false, true},
                            {"Encerrar", "memSair", 999999, true, true}};
  TMenuItem& barra = FMain->memMain.Items;
  // Must stop the test on a mismatch, because the loop uses the bar's count to index `esperada`.
  ASSERT_EQ(barra.Count(), int(std::size(esperada)));
  for (int i = 0; i < barra.Count(); ++i) {
    TMenuItem* m = barra.Items(i);
    EXPECT_EQ(m->Caption, esperada[i].caption);
    EXPECT_EQ(m->Name, esperada[i].nome);
    EXPECT_EQ(m->Tag, esperada[i].tag) << m->Caption;
    EXPECT_EQ(m->Visible, esperada[i].visivel) << m->Caption;
    EXPECT_EQ(m->Enabled, esperada[i].habilitado) << m->Caption;
  }
  EXPECT_EQ(barra.Items(10)->ShortCut, ShortCut(VK_F10, ssCtrl));
  EXPECT_EQ(Item("memCliMan")->ShortCut, ShortCut(VK_F4, {}));
}

TEST_F(Menu, EntriesSitUnderTheirSubmenusWithTheirCaptionsAsWritten) {
  Cria();
  struct Lugar {
    const char* nome;
    const char* caminho;
    int tag;
  };
  // Captions are compared exactly, so the blank at the end of "Classificação ABC " counts. The "-"
  // of `N2` is a separator line.
  const Lugar lugares[] = {
      {"memCliRelOrc", " > Clientes > Relatórios > Posição de Lançamento de Orçamentos ", 0},
      {"memQrlRelABC", " > QUIREL > Produtos > Relatórios > Classificação ABC ", 300200304},
      {"N2", " > QUIREL > Produtos > Relatórios > -", 0},
      {"memCadGrp", " > QUIREL > Grupos", 100200},
      {"memQRLGerNCom", " > QUIREL > Comanda Eletrônica > Gerenciar Numeração de Comandas", 300700050},
      {"memCadMot", " > Financeiro > Caixa > Motivos de Cancelamentos/Descontos", 100800},
      {"ContasIncludas1", " > Financeiro > Contas a Pagar > Contas Incluídas", 400150300},
      {"memFscNfeEmi", " > Fiscal / Contábil > NFe > Emissão NF-e", 50005001},
      {"memFscSPDAcE", " > Fiscal / Contábil > SPED > Relatórios de Acompanhamento > Entradas", 0},
      {"memSPDFscMan", " > Fiscal / Contábil > SPED > Fiscal > Manutenção", 500200110},
      {"memManCtaRecDsp",
       " > Fiscal / Contábil > Plano de Contas Gerencial > Manutenção do Plano de Contas Gerencial", 500300100},
      {"memManUsu", " > Usuários > Manutenção de Usuários", 100100},
      {"memManVei", " > Cadastro > Manutenção de Veículos", 100100100},
  };
  for (const Lugar& l : lugares) {
    TMenuItem* m = Item(l.nome);
    ASSERT_NE(m, nullptr) << l.nome;
    EXPECT_EQ(Caminho(m), l.caminho);
    EXPECT_EQ(m->Tag, l.tag) << l.nome;
  }
}

TEST_F(Menu, TagsNameOneEntryEachAndSevenEntriesAreHidden) {
  Cria();
  std::set<int> tags;
  std::set<std::string> ocultos;
  int itens = 0;
  // Goes through the components the window owns, not the tree, so entries at any depth are met
  // without recursion; the cast skips everything that is not a menu item.
  for (int i = 0; i < FMain->ComponentCount(); ++i)
    if (auto* m = dynamic_cast<TMenuItem*>(FMain->Components(i))) {
      ++itens;
      // Tag 0 means no tag and is shared by several entries, so only the other values must be
      // unique.
      if (m->Tag != 0) {
        EXPECT_TRUE(tags.insert(m->Tag).second) << "Tag repetida " << m->Tag;
      }
      // Looks at the entry's own flag only: `memManUsu` is not in the set although its parent
      // `memCadUsu` is hidden.
      if (!m->Visible) ocultos.insert(m->Name);
    }
  EXPECT_EQ(itens, int(ItensMenu().size()));
  EXPECT_EQ(ocultos, (std::set<std::string>{"memCad", "memManVei", "memUtiTer", "memUtiBkp",
                                             "VerificarLancContasCorrentes1", "memFscSPDCnt", "memCadUsu"}));
  // Every entry that opens a screen has a rights key, except the daily current-account movement.
  for (const TItemMenu& e : ItensMenu()) {
    if (e.acao == TAcaoMenu::Tela) {
      // Compares two truth values, so it fails for a missing key and also if `memFinRelMovCco`
      // gains one.
      EXPECT_EQ(e.chave.empty(), e.nome == "memFinRelMovCco") << e.nome;
    }
  }
}

TEST_F(Menu, EntriesWaitDisabledUntilTheirScreenJoinsAndTheToolbarFollows) {
  Cria();
  EXPECT_FALSE(Item("memFinRelMapGer")->Enabled);
  EXPECT_FALSE(Item("memFscNfeEmi")->Enabled);
  EXPECT_TRUE(Item("memPetAge")->Enabled);   // no screen, nothing to wait for
  EXPECT_EQ(FMain->ToolButton4.MenuItem(), Item("memFscNfeEmi"));
  EXPECT_EQ(FMain->ToolButton4.Caption, "Emissão NF-e");
  EXPECT_FALSE(FMain->ToolButton4.Usable());
  delete FMain;

  // One link serves both entries that open this class, the two checked as enabled below.
  LigaTela("TFMapFis", Tela(falsa).Campo("tipMov", &Falsa::tipMov));
  Cria();
  EXPECT_TRUE(Item("memFinRelMapGer")->Enabled);
  EXPECT_TRUE(Item("memFscMapSai")->Enabled);
  EXPECT_FALSE(Item("memFscNfeEmi")->Enabled);
}

TEST_F(Menu, AScreenMustDeclareTheFieldsItsEntriesSet) {
  // The missing `tipMov` is reported when the screen is linked, not when an entry is clicked, and
  // the refused link leaves nothing registered.
  EXPECT_THROW(LigaTela("TFMapFis", Tela(falsa)), std::logic_error);
  EXPECT_FALSE(TelaLigada("TFMapFis"));
  EXPECT_NO_THROW(LigaTela("TFRelEmiNot", Tela(falsa)));
}

}  // namespace
