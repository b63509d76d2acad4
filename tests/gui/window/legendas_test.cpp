// The caption check on real windows (offscreen): each kind of control with a text too wide for
// the width its design gives it is named with what the text needs and what it has, and the
// same control wide enough is not; a caption its parent cuts at the edge counts, one its parent
// hides whole does not; the pages of a page control are looked at one by one, and a page the
// screen shows is judged as it shows it.
#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <memory>

#include "gui/formwindow.h"
#include "gui/legendas.h"
#include "gui/qtdriver.h"
#include "platform/db/db.h"
#include "platform/ui/buttons.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "gui_legendas_test";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

class Tela : public TForm {
public:
  Tela() {
    Name = "Tela";
    Width = 600;
    Height = 400;
  }
  template <class T>
  T* Poe(TWinControl* pai, const char* nome, int l, int t, int w, int h) {
    T* c = Adopt(std::make_unique<T>(this, nome));
    c->SetParent(pai ? pai : this);
    c->SetBounds(l, t, w, h);
    return c;
  }
};

class Legendas : public ::testing::Test {
protected:
  void SetUp() override {
    App();
    Application->Reset();
    driver = std::make_unique<QtDriver>();
    f = NewForm<Tela>();
  }
  void TearDown() override {
    f.reset();
    QApplication::processEvents();
    driver.reset();
  }
  FormWindow& Mostra() {
    f->Show();
    QApplication::processEvents();
    driver->Sync();
    return *driver->WindowOf(f.get());
  }
  std::unique_ptr<QtDriver> driver;
  std::unique_ptr<Tela> f;
};

const LegendaCortada* Achada(const std::vector<LegendaCortada>& v, const std::string& controle) {
  for (const auto& l : v)
    if (l.controle == controle) return &l;
  return nullptr;
}
// The answer points into the list: a list that dies at the end of the call cannot be searched.
const LegendaCortada* Achada(std::vector<LegendaCortada>&&, const std::string&) = delete;

struct Caso {
  const char* tipo;
  // Puts the control named "estreito" with a long text in too little width, and "largo" with
  // the same text in plenty.
  std::function<void(Tela&, const char* nome, int largura)> poe;
};

TEST_F(Legendas, EachKindOfControlIsCutOnlyWhenItsDesignWidthIsShort) {
  const std::string texto = "Informações Complementares";
  const Caso casos[] = {
      {"rótulo de largura fixa",
       [&](Tela& t, const char* n, int w) {
         auto* l = t.Poe<TLabel>(nullptr, n, 8, 0, w, 17);
         l->AutoSize = false;
         l->Caption = texto;
       }},
      {"botão", [&](Tela& t, const char* n, int w) { t.Poe<TButton>(nullptr, n, 8, 0, w, 25)->Caption = texto; }},
      {"botão com figura", [&](Tela& t, const char* n, int w) { t.Poe<TBitBtn>(nullptr, n, 8, 0, w, 25)->Caption = texto; }},
      {"botão rápido", [&](Tela& t, const char* n, int w) { t.Poe<TSpeedButton>(nullptr, n, 8, 0, w, 25)->Caption = texto; }},
      {"caixa de marcar", [&](Tela& t, const char* n, int w) { t.Poe<TCheckBox>(nullptr, n, 8, 0, w, 17)->Caption = texto; }},
      {"botão de opção", [&](Tela& t, const char* n, int w) { t.Poe<TRadioButton>(nullptr, n, 8, 0, w, 17)->Caption = texto; }},
      {"caixa de grupo", [&](Tela& t, const char* n, int w) { t.Poe<TGroupBox>(nullptr, n, 8, 0, w, 40)->Caption = texto; }},
      {"painel", [&](Tela& t, const char* n, int w) { t.Poe<TPanel>(nullptr, n, 8, 0, w, 25)->Caption = texto; }},
      {"lista de escolha",
       [&](Tela& t, const char* n, int w) {
         auto* c = t.Poe<TComboBox>(nullptr, n, 8, 0, w, 21);
         c->Style = csDropDownList;
         c->Items.Add(texto);
         c->SetItemIndex(0);
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    c.poe(*f, "estreito", 60);
    c.poe(*f, "largo", 400);
    f->FindComponent("largo")->Tag = 1;
    static_cast<TControl*>(f->FindComponent("largo"))->Top = 60;
    auto achadas = LegendasCortadas(Mostra());
    const LegendaCortada* e = Achada(achadas, "estreito");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->texto, texto);
    EXPECT_GT(e->precisa, e->tem);
    EXPECT_LE(e->tem, 60);
    EXPECT_GT(e->precisa, 100);   // the whole text, not the part shown
    EXPECT_EQ(Achada(achadas, "largo"), nullptr);
    TearDown();
    SetUp();
  }
}

TEST_F(Legendas, ARadioGroupsItemsShareItsWidthByColumns) {
  auto* rg = f->Poe<TRadioGroup>(nullptr, "rgOrd", 8, 8, 220, 60);
  rg->Caption = "Ordem";
  rg->Columns = 2;
  rg->Items.Add("Código");
  rg->Items.Add("Descrição do produto completa");
  auto achadas = LegendasCortadas(Mostra());
  EXPECT_EQ(Achada(achadas, "rgOrd item 1"), nullptr);
  const LegendaCortada* l = Achada(achadas, "rgOrd item 2");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->texto, "Descrição do produto completa");
  EXPECT_LT(l->tem, 110);
}

TEST_F(Legendas, GridColumnTitlesAreMeasuredAgainstTheirColumns) {
  TClientDataSet cds;
  cds.CreateDataSet({{"Cod", TFieldType::Integer}});
  TDataSource ds(f.get(), "ds");
  ds.DataSet = &cds;
  auto* g = f->Poe<TDBGrid>(nullptr, "dbg", 8, 8, 400, 120);
  g->DataSource = &ds;
  for (auto [titulo, largura] : {std::pair{"Código", 120}, std::pair{"Quantidade Embalagem", 40}}) {
    TColumn& c = g->Columns.Add();
    c.FieldName = "Cod";
    c.Title.Caption = titulo;
    c.Width = largura;
  }
  auto achadas = LegendasCortadas(Mostra());
  EXPECT_EQ(Achada(achadas, "dbg coluna 1"), nullptr);
  const LegendaCortada* l = Achada(achadas, "dbg coluna 2");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->texto, "Quantidade Embalagem");
  EXPECT_EQ(l->tem, 40);
}

TEST_F(Legendas, ACaptionItsParentCutsCountsOneItHidesWholeDoesNot) {
  // Side buttons slid mostly out of their strip: only their right end shows.
  auto* faixa = f->Poe<TPanel>(nullptr, "faixa", 0, 0, 150, 300);
  faixa->Align = alLeft;
  auto* meio = f->Poe<TPanel>(faixa, "meio", -114, 8, 150, 56);
  f->Poe<TLabel>(meio, "labMeio", 38, 4, 0, 0)->Caption = "Inform Nutricionais";
  auto* fora = f->Poe<TPanel>(faixa, "fora", -114, 70, 150, 56);
  f->Poe<TLabel>(fora, "labFora", 2, 4, 0, 0)->Caption = "F5";
  auto achadas = LegendasCortadas(Mostra());
  const LegendaCortada* l = Achada(achadas, "labMeio");
  ASSERT_NE(l, nullptr);
  EXPECT_LE(l->tem, 36);
  EXPECT_EQ(Achada(achadas, "labFora"), nullptr);
}

TEST_F(Legendas, EveryPageOfAPageControlIsLookedAtAndTheActivePageStays) {
  auto* pc = f->Poe<TPageControl>(nullptr, "pgc", 8, 8, 400, 200);
  TTabSheet* paginas[2];
  for (int i = 0; i < 2; ++i) {
    paginas[i] = f->Poe<TTabSheet>(nullptr, i ? "ts2" : "ts1", 0, 0, 0, 0);
    paginas[i]->SetPageControl(pc);
    paginas[i]->Caption = i ? "Dois" : "Um";
  }
  auto* l = f->Poe<TLabel>(paginas[1], "labSegunda", 8, 8, 40, 17);
  l->AutoSize = false;
  l->Caption = "Texto longo da segunda página";
  pc->SetActivePage(paginas[0]);
  FormWindow& w = Mostra();
  const auto daPaginaAtiva = LegendasCortadas(w);
  EXPECT_EQ(Achada(daPaginaAtiva, "labSegunda"), nullptr);
  auto todas = LegendasCortadasEmTodasPaginas(*driver, w);
  ASSERT_NE(Achada(todas, "labSegunda"), nullptr);
  EXPECT_EQ(pc->ActivePage(), paginas[0]);
  EXPECT_EQ(DescreveLegenda(*Achada(todas, "labSegunda")).rfind("labSegunda \"Texto longo da segunda página\" precisa ", 0), 0u);
}

// A window that widens for its items page when the clerk opens it by its tab: the total beside
// the items stands whole there, and seems cut at the page's edge only while the check visits
// the page by code in the narrow window of another page. Once the screen has shown the page,
// that visit no longer speaks for it; a page the screen never shows is still judged by the
// visit, and a caption cut where the screen shows it is cut.
TEST_F(Legendas, APageTheScreenShowsIsJudgedAsItShowsIt) {
  f->Width = 300;
  auto* pc = f->Poe<TPageControl>(nullptr, "pgc", 8, 8, 280, 200);
  const char* nomes[] = {"tsCapa", "tsIte", "tsOutra"};
  TTabSheet* paginas[3];
  for (int i = 0; i < 3; ++i) {
    paginas[i] = f->Poe<TTabSheet>(nullptr, nomes[i], 0, 0, 0, 0);
    paginas[i]->SetPageControl(pc);
    paginas[i]->Caption = nomes[i];
  }
  auto poe = [&](TTabSheet* pagina, const char* nome, int l, int w, const char* texto) {
    auto* r = f->Poe<TLabel>(pagina, nome, l, 8, w, 17);
    r->AutoSize = false;
    r->Caption = texto;
  };
  poe(paginas[0], "labCapa", 8, 40, "Texto longo da capa");
  poe(paginas[1], "labTotIte", 250, 150, "TOTAL R$ 2.769,36");
  poe(paginas[2], "labOutra", 8, 40, "Texto longo de outra página");
  pc->OnChange = [&](TObject*) {
    const bool itens = pc->ActivePage() == paginas[1];
    f->Width = itens ? 600 : 300;
    pc->Width = itens ? 580 : 280;
  };
  pc->SetActivePage(paginas[0]);
  FormWindow& w = Mostra();

  LegendasDeUmaTela soCapa;
  soCapa.Mede(*driver, w);
  const auto visitadas = soCapa.Cortadas();
  const LegendaCortada* visita = Achada(visitadas, "labTotIte");
  ASSERT_NE(visita, nullptr);
  EXPECT_TRUE(visita->porCodigo);
  EXPECT_EQ(pc->ActivePage(), paginas[0]);

  LegendasDeUmaTela medidas;
  medidas.Mede(*driver, w);
  for (int i : {1, 0}) {   // the clerk opens the items page by its tab, and goes back
    pc->SelectByUser(i);
    medidas.Mede(*driver, w);
  }
  auto todas = medidas.Cortadas();
  EXPECT_EQ(Achada(todas, "labTotIte"), nullptr);
  EXPECT_NE(Achada(todas, "labOutra"), nullptr);
  EXPECT_NE(Achada(todas, "labCapa"), nullptr);
  EXPECT_EQ(f->Width, 300);
}

}  // namespace
