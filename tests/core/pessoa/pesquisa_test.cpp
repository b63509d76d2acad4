// The person search window driven by the keyboard against the real server: the list follows
// what is typed (a code, the beginning of a CPF/CNPJ, a name), Enter widens the search or takes
// the only row, the grid chooses, Esc cancels; typed text never breaks the statement.
#include <gtest/gtest.h>

#include "core/banco/banco.h"
#include "core/pessoa/codigopessoa.h"
#include "core/pessoa/upessoa.h"
#include "core/pessoa/upessoabsc.h"
#include "platform/ui/scripted.h"

using quirel::test::BancoServicos;

namespace {

class Pesquisa : public BancoServicos {
protected:
  void SetUp() override {
    BancoServicos::SetUp();
    Exec("insert into cdpes000 (PesCod,PesNom,PesFan,PesCPFJ) values "
         "(1,'MARIA DA SILVA','MARIA','12345678909'),(2,'MARCOS PEREIRA','','98765432100'),"
         "(3,'JOSE SOUZA','','55566677788'),(4,'ÁLVARO DIAS','','12345999000'),(5,'ANA LIMA','SILVANA MODAS','11122233344'),"
         "(6,'ALFA DISTRIBUIDORA LTDA','ALFA','11222333000181')");
    Exec("insert into cdcli000 (CliCod,CliCad) values (1234,1),(15,2),(12345,3),(7,4),(8,5)");
    Exec("insert into cdfor000 (ForCod,ForCad) values (31,6)");
  }
  // The codes the list shows, in its order; "-" when the list is closed.
  static std::string Lista(TFPesPsq& f) {
    if (!f.cds.Active()) return "-";
    std::string s;
    for (f.cds.First(); !f.cds.Eof(); f.cds.Next()) s += (s.empty() ? "" : ",") + f.cds.FieldByName("codigo").AsString();
    f.cds.First();
    return s;
  }
  // Shows the window modally for the role and runs the script on it.
  TFPesPsq& Mostra(TScriptedDriver& drv, const std::string& pfc, std::function<void(TFPesPsq&)> script,
                   const std::string& texto = "") {
    drv.OnModal("FPesPsq", [script](TForm& f) { script(static_cast<TFPesPsq&>(f)); });
    janela_ = NewForm<TFPesPsq>();
    janela_->PFC = pfc;
    janela_->edtPes.SetText(texto);
    janela_->ShowModal();
    return *janela_;
  }
  std::unique_ptr<TFPesPsq> janela_;
};

TEST_F(Pesquisa, TheListFollowsTheTypedCodeCpfOrName) {
  TScriptedDriver drv;
  TFPesPsq& f = Mostra(drv, "C", [&](TFPesPsq& f) {
    EXPECT_EQ(f.Caption, "Pesquisar Clientes");
    EXPECT_EQ(drv.Focused(), &f.edtPes);
    EXPECT_EQ(Lista(f), "-");   // nothing listed before the first search
    struct Passo {
      const char* tecla;
      const char* lista;
    };
    const Passo passos[] = {
        {"1", ""},                    // a code; no CPF search below five characters
        {"2", ""},
        {"3", ""},
        {"4", "1234"},                // at most the customer with code 1234
        {"5", "7,12345,1234"},        // also the persons whose CPF begins with 12345
    };
    for (const Passo& p : passos) {
      drv.Type(p.tecla);
      EXPECT_EQ(Lista(f), p.lista) << f.edtPes.Text();
    }
    EXPECT_TRUE(f.edtPes.NumbersOnly);
    drv.Type("A");   // refused while the search is by number
    EXPECT_EQ(f.edtPes.Text(), "12345");
    f.edtPes.SetText("");
    EXPECT_EQ(Lista(f), "-");
    EXPECT_FALSE(f.edtPes.NumbersOnly);
    drv.Type("mar");   // upper-cased as typed
    EXPECT_EQ(f.edtPes.Text(), "MAR");
    EXPECT_EQ(Lista(f), "15,1234");
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(f.ModalResult(), mrCancel);
  EXPECT_EQ(f.Cod, 0);
  EXPECT_EQ(f.qr.SQL.Count(), 14);
  EXPECT_EQ(f.qr.SQL[0], "select c.CliCod as codigo,");
  EXPECT_EQ(f.qr.SQL[12], "where p.PesNom like 'MAR%'");
  EXPECT_EQ(drv.Dialogs.size(), 0u);
}

TEST_F(Pesquisa, EnterWidensTheSearchOrTakesTheOnlyRow) {
  struct Caso {
    const char* texto;
    const char* lista;   // after Enter ("" when it chose)
    int cod;             // chosen by Enter, 0 when the list stays open
  };
  const Caso casos[] = {
      {"SILVA", "8,1234", 0},           // in the name or in the trade name
      {"1234", "", 1234},               // one row: taken at once
      {"ÁLVARO", "", 7},
      {"99", "7", 0},                   // a part of a CPF, or a code
      {"123.456.789-09", "1234", 0},    // a punctuated CPF: its digits
      {"1) OR (1=1", "", 0},            // text that would break the statement searches names
      {"' OR ''='", "", 0},
  };
  for (const Caso& c : casos) {
    TScriptedDriver drv;
    TFPesPsq& f = Mostra(drv, "C", [&](TFPesPsq& f) {
      f.edtPes.SetText(c.texto);
      drv.Key(VK_RETURN);
      if (f.ModalResult() == mrNone) {
        EXPECT_EQ(Lista(f), c.lista) << c.texto;
        EXPECT_EQ(drv.Focused() == &f.dbg, *c.lista != 0) << c.texto;   // the grid takes the focus when it has rows
        drv.Key(VK_ESCAPE);
      }
    });
    EXPECT_EQ(f.Cod, c.cod) << c.texto;
    EXPECT_EQ(drv.Dialogs.size(), 0u) << c.texto << ": " << drv.LastMessage();
  }
  // Enter on an empty text lists everybody
  TScriptedDriver drv;
  Mostra(drv, "C", [&](TFPesPsq& f) {
    drv.Key(VK_RETURN);
    EXPECT_EQ(Lista(f), "7,8,12345,15,1234");
    drv.Key(VK_ESCAPE);
  });
}

TEST_F(Pesquisa, PercentAndUnderscoreAreSearchedAsThemselves) {
  Exec("insert into cdpes000 (PesCod,PesNom) values (7,'CASA 100% NATURAL'),(8,'A_B LTDA'),(9,'AXB LTDA'),"
       "(10,'BARRA \\\\ BARRA')");
  Exec("insert into cdcli000 (CliCod,CliCad) values (70,7),(80,8),(90,9),(100,10)");
  struct Caso {
    const char* texto;
    bool enter;          // Enter searches anywhere in the names; typing, from their beginning
    const char* lista;
  };
  const Caso casos[] = {
      {"A_B", false, "80"}, {"_", false, ""}, {"%", false, ""}, {"%", true, "70"},
      {"_", true, "80"},    {"CASA 100%", false, "70"}, {"\\", true, "100"},
  };
  for (const Caso& c : casos) {
    TScriptedDriver drv;
    Mostra(drv, "C", [&](TFPesPsq& f) {
      if (c.enter) {
        f.edtPes.SetText(c.texto);
        drv.Key(VK_RETURN);
      } else {
        drv.Type(c.texto);
      }
      EXPECT_EQ(Lista(f), c.lista) << c.texto << (c.enter ? " + Enter" : "");
      drv.Key(VK_ESCAPE);
      if (f.ModalResult() == mrNone) drv.Key(VK_ESCAPE);
    });
  }
}

TEST_F(Pesquisa, TheGridChoosesWithEnterOrDoubleClick) {
  TScriptedDriver drv;
  TFPesPsq& f = Mostra(drv, "C", [&](TFPesPsq& f) {
    drv.Type("MAR");
    drv.Key(VK_DOWN);
    EXPECT_EQ(drv.Focused(), &f.dbg);
    drv.Key(VK_DOWN);   // the second row
    drv.Key(VK_RETURN);
  });
  EXPECT_EQ(f.ModalResult(), mrOk);
  EXPECT_EQ(f.Cod, 1234);
  EXPECT_EQ(f.Nom, "MARIA DA SILVA");

  TFPesPsq& g = Mostra(drv, "F", [&](TFPesPsq& f) {
    drv.Type("31");
    EXPECT_EQ(Lista(f), "31");
    f.dbg.OnDblClick(&f.dbg);
  });
  EXPECT_EQ(g.Cod, 31);
  EXPECT_EQ(g.Nom, "ALFA DISTRIBUIDORA LTDA");
  EXPECT_EQ(g.qr.SQL[0], "select f.ForCod as codigo,");
  EXPECT_EQ(g.qr.SQL[12], "where    (f.ForCod=31)");
}

TEST_F(Pesquisa, EverySecondRowIsPaintedInTheBranchsColour) {
  TScriptedDriver drv;
  Mostra(drv, "C", [&](TFPesPsq& f) {
    drv.Type("MAR");
    ASSERT_EQ(f.cds.RecordCount(), 2);
    auto pintadas = [&](int linha, unsigned estado) {
      bool cor = false;
      for (const TCanvasOp& op : f.dbg.DrawCell(linha, 1, TRect{0, 0, 273, 18}, estado))
        cor = cor || (op.kind == TCanvasOp::FillRect && op.color == 0xC0DCC0);
      return cor;
    };
    EXPECT_FALSE(pintadas(1, 0));
    EXPECT_TRUE(pintadas(2, 0));
    EXPECT_FALSE(pintadas(2, gdSelected));
    drv.Key(VK_ESCAPE);
  });
}

TEST_F(Pesquisa, TPessoaSearchLoadsTheChosenCodeAndFreesTheWindow) {
  TScriptedDriver drv;
  TPessoa p;
  p.PFC = "C";
  drv.OnModal("FPesPsq", [&](TForm& f) {
    auto& w = static_cast<TFPesPsq&>(f);
    EXPECT_EQ(w.edtPes.Text(), "J");   // two characters are cut to the second one
    EXPECT_EQ(Lista(w), "12345");
    drv.Key(VK_RETURN);                 // a name: the search widens and the grid takes the focus
    EXPECT_EQ(drv.Focused(), &w.dbg);
    drv.Key(VK_RETURN);
  });
  EXPECT_EQ(p.pesquisa("X", U'j'), 12345);
  EXPECT_EQ(p.cod, 12345);
  EXPECT_EQ(p.nom, "JOSE SOUZA");
  EXPECT_EQ(FPesPsq, nullptr);

  drv.OnModal("FPesPsq", [&](TForm&) { drv.Key(VK_ESCAPE); });
  EXPECT_EQ(p.pesquisa(U'M'), 0);
  EXPECT_EQ(p.cod, 12345);   // nothing chosen: the object keeps what it had
  EXPECT_EQ(FPesPsq, nullptr);
  EXPECT_EQ(drv.ModalShown, (std::vector<std::string>{"FPesPsq", "FPesPsq"}));
}

// A person's code box: a letter opens the search, a digit is part of the code; the code typed
// reads whole or as no code (-1), never as the code some of its digits make.
TEST(CaixaDeCodigo, ALetterSearchesAndTheCodeReadsWholeOrAsNone) {
  for (auto [tecla, pesquisa] : {std::pair<TChar, bool>{U'a', true}, {U'Z', true}, {U'Á', true}, {U'ç', true},
                                 {U'7', false}, {U'0', false}, {U'-', false}, {U' ', false}, {U'.', false}})
    EXPECT_EQ(AbrePesquisaDePessoa(tecla), pesquisa) << int(tecla);
  struct {
    const char* texto;
    int codigo;
  } casos[] = {{"", 0},   {"  ", 0},     {"0", 0},      {"78", 78},     {" 78 ", 78},
               {"1.234", 1234},      {"2147483647", 2147483647},    {"2147483648", -1},
               {"12345678901", -1},  {"-5", -1},    {"-", -1},     {"12,5", -1},   {"12.5", -1},
               {"7a", -1},           {"1.2.3", -1}};
  for (const auto& c : casos) EXPECT_EQ(CodigoDigitado(c.texto), c.codigo) << c.texto;
}

}  // namespace
