// The person search window driven by the keyboard against the real server: the list follows
// what is typed (a code, the beginning of a CPF/CNPJ, a name) from what it opens with, Enter
// widens the search or takes the only row, the grid chooses, Esc cancels; typed text never breaks
// the statement. And the person's code boxes that open it.
#include <gtest/gtest.h>

#include "core/banco/banco.h"
#include "core/pessoa/codigopessoa.h"
#include "core/pessoa/upessoa.h"
#include "core/pessoa/upessoabsc.h"
#include "platform/rtl/sysutils.h"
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

// A code or a CPF/CNPJ nobody has is said as typed, the text left selected in the search.
TEST_F(Pesquisa, EnterWidensTheSearchOrTakesTheOnlyRow) {
  struct Caso {
    const char* papel;
    const char* texto;
    const char* lista;   // after Enter ("" when it chose)
    int cod;             // chosen by Enter, 0 when the list stays open
    const char* disse;   // "" nothing
  };
  const Caso casos[] = {
      {"C", "SILVA", "8,1234", 0, ""},           // in the name or in the trade name
      {"C", "1234", "", 1234, ""},               // one row: taken at once
      {"C", "ÁLVARO", "", 7, ""},
      {"C", "99", "7", 0, ""},                   // a part of a CPF, or a code
      {"C", "123.456.789-09", "1234", 0, ""},    // a punctuated CPF: its digits
      {"C", "1) OR (1=1", "", 0, ""},            // text that would break the statement searches names
      {"C", "' OR ''='", "", 0, ""},
      {"C", "ZEZINHO", "", 0, ""},               // a name nobody has: the list says so
      {"C", "64", "", 0, "Cliente não cadastrado: 64 !!!"},
      {"C", "52998224725", "", 0, "Cliente não cadastrado: 52998224725 !!!"},
      {"C", "529.982.247-25", "", 0, "Cliente não cadastrado: 529.982.247-25 !!!"},
      {"F", "64", "", 0, "Fornecedor não conhecido: 64 !!!"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.papel) + " " + c.texto);
    TScriptedDriver drv;
    TFPesPsq& f = Mostra(drv, c.papel, [&](TFPesPsq& f) {
      f.edtPes.SetText(c.texto);
      drv.Key(VK_RETURN);
      if (f.ModalResult() == mrNone) {
        EXPECT_EQ(Lista(f), c.lista);
        EXPECT_EQ(drv.Focused() == &f.dbg, *c.lista != 0);   // the grid takes the focus when it has rows
        if (*c.disse) {
          EXPECT_EQ(f.edtPes.SelText(), c.texto);
        }
        drv.Key(VK_ESCAPE);
      }
    });
    EXPECT_EQ(f.Cod, c.cod);
    EXPECT_EQ(drv.LastMessage(), c.disse);
    EXPECT_EQ(drv.Dialogs.size(), *c.disse ? 1u : 0u);
  }
  // Enter on an empty text lists everybody
  TScriptedDriver drv;
  Mostra(drv, "C", [&](TFPesPsq& f) {
    drv.Key(VK_RETURN);
    EXPECT_EQ(Lista(f), "7,8,12345,15,1234");
    drv.Key(VK_ESCAPE);
  });
}

// What the window opens with (the keys that opened it, or a code or document typed on from a
// box) is listed at once, as typed there: Enter then takes the one row it lists, never the first
// row of a wider search (a "7" once took whoever's CPF held a 7 and came first by name).
TEST_F(Pesquisa, TheTextItOpensWithIsListedAtOnceAndEnterTakesItsOnlyRow) {
  struct Caso {
    const char* texto;
    const char* lista;   // listed on opening
    int cod;             // taken by Enter, 0 when the grid takes the focus
  } casos[] = {
      {"7", "7", 7},
      {"1234", "1234", 1234},
      {"12345", "7,12345,1234", 0},   // a code, or the beginning of a CPF
      {"J", "12345", 0},            // a name: Enter searches it anywhere in the names
      {"XJ", "12345", 0},           // two characters: the second, typed after a box's first
      {"", "-", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    TScriptedDriver drv;
    TFPesPsq& f = Mostra(
        drv, "C",
        [&](TFPesPsq& f) {
          EXPECT_EQ(Lista(f), c.lista);
          drv.Key(VK_RETURN);
          if (f.ModalResult() == mrNone) drv.Key(VK_ESCAPE);
        },
        c.texto);
    EXPECT_EQ(f.Cod, c.cod);
    EXPECT_EQ(drv.Dialogs.size(), 0u) << drv.LastMessage();
  }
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

  // A person listed and deleted before it is read is no choice: never its code without a person.
  drv.OnModal("FPesPsq", [&](TForm& f) {
    drv.Type("234");
    Exec("delete from cdcli000 where CliCod=1234");
    drv.Key(VK_RETURN);
    EXPECT_EQ(f.ModalResult(), mrOk);
  });
  EXPECT_EQ(p.pesquisa(U'1'), 0);
  EXPECT_EQ(p.cod, 0);
  EXPECT_EQ(p.nom, "");
  EXPECT_EQ(drv.ModalShown, (std::vector<std::string>{"FPesPsq", "FPesPsq", "FPesPsq"}));
}

// A person's code box: the keys that open the search for each kind of box (a key typed in a box
// that holds `texto`, a selection it replaces gone); the code typed reads whole or as no code
// (-1), never as the code some of its digits make.
TEST(CaixaDeCodigo, TheKeysThatOpenTheSearchAndTheCodeReadWholeOrAsNone) {
  using enum TAbrePesquisa;
  struct {
    TChar tecla;
    TAbrePesquisa abre;
    const char* texto;
    bool pesquisa;
  } teclas[] = {
      {U'a', Letra, "", true},           {U'Z', Letra, "", true},           {U'Á', Letra, "", true},
      {U'ç', Letra, "", true},           {U'7', Letra, "", false},          {U'×', Letra, "", false},
      {U'a', LetraOuDigito, "", true},   {U'1', LetraOuDigito, "", true},   {U'9', LetraOuDigito, "12", true},
      {U'0', LetraOuDigito, "", false},  {U'-', LetraOuDigito, "", false},  {U' ', LetraOuDigito, "", false},
      {U'.', LetraOuDigito, "", false},  {U'm', Documento, "", true},       {U'm', Documento, "123", true},
      {U'5', Documento, "1234", false},  {U'6', Documento, "12345", true},  {U'0', Documento, "52998", true},
      {U'.', Documento, "12345", false}, {U'1', Documento, "", false},
  };
  for (const auto& t : teclas)
    EXPECT_EQ(AbrePesquisaDePessoa(t.tecla, t.abre, t.texto), t.pesquisa) << int(t.tecla) << " " << int(t.abre) << " " << t.texto;
  struct {
    const char* texto;
    int codigo;
  } casos[] = {{"", 0},   {"  ", 0},     {"0", 0},      {"78", 78},     {" 78 ", 78},
               {"1.234", 1234},      {"2147483647", 2147483647},    {"2147483648", -1},
               {"12345678901", -1},  {"-5", -1},    {"-", -1},     {"12,5", -1},   {"12.5", -1},
               {"7a", -1},           {"1.2.3", -1}};
  for (const auto& c : casos) EXPECT_EQ(CodigoDigitado(c.texto), c.codigo) << c.texto;
}

// A key typed in a person's box: one that opens the search is swallowed and the search opens with
// it (the recipient's kind with what the box holds, as the key leaves it: a selection it replaces
// is gone); the person chosen there is the box's code, and a search left without a choice leaves
// the box and the person it held as they were. Other keys are typed.
TEST_F(Pesquisa, ABoxOpensTheSearchWithWhatItsKeyMakesAndKeepsItsPersonWhenLeftWithout) {
  struct Caso {
    const char* nome;
    TAbrePesquisa abre;
    const char* caixa;    // what the box holds, the caret at its end
    bool selecionada;     // all of it selected, as on entering the box
    TChar tecla;
    const char* abreCom;  // the search's text on opening (nullptr: the key is typed)
    bool escolhe;         // the one row listed is taken with Enter, else Esc
    const char* fica;     // the box afterwards
    int cod;              // the person held afterwards
  } casos[] = {
      {"digito", TAbrePesquisa::LetraOuDigito, "", false, U'7', "7", true, "7", 7},
      {"digito, Esc", TAbrePesquisa::LetraOuDigito, "1234", true, U'7', "7", false, "1234", 1234},
      {"zero", TAbrePesquisa::LetraOuDigito, "", false, U'0', nullptr, false, "", 1234},
      {"digito so letra", TAbrePesquisa::Letra, "", false, U'7', nullptr, false, "", 1234},
      {"letra", TAbrePesquisa::Letra, "1234", true, U'j', "J", true, "12345", 12345},
      {"quinto digito", TAbrePesquisa::Documento, "1234", false, U'5', nullptr, false, "1234", 1234},
      {"sexto digito", TAbrePesquisa::Documento, "12345", false, U'6', "123456", false, "12345", 1234},
      {"digito sobre a selecao", TAbrePesquisa::Documento, "123456", true, U'7', nullptr, false, "123456", 1234},
      {"documento", TAbrePesquisa::Documento, "55566", false, U'6', "555666", true, "12345", 12345},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TScriptedDriver drv;
    TPessoa p;
    p.PFC = "C";
    ASSERT_EQ(p.buscaCod(1234), 0);   // the person the box held
    auto tela = NewForm<TForm>();
    TEdit caixa(tela.get());
    caixa.SetParent(tela.get());
    caixa.SetText(c.caixa);
    caixa.SetSelStart(int(Utf8ToU32(c.caixa).size()));
    if (c.selecionada) caixa.SelectAll();
    std::string abriu;
    drv.OnModal("FPesPsq", [&](TForm& f) {
      abriu = FPesPsq->edtPes.Text();
      // Enter takes the one row of a code or document; a name's Enter widens, the grid's takes
      drv.Key(c.escolhe ? VK_RETURN : VK_ESCAPE);
      if (f.ModalResult() == mrNone) drv.Key(VK_RETURN);
    });
    TChar tecla = c.tecla;
    const int r = PesquisaPelaCaixa(p, caixa, tecla, c.abre);
    EXPECT_EQ(abriu, c.abreCom ? c.abreCom : "");
    EXPECT_EQ(tecla, c.abreCom ? TChar(0) : c.tecla);   // swallowed only when it opened the search
    EXPECT_EQ(r, !c.abreCom ? -1 : c.escolhe ? c.cod : 0);
    EXPECT_EQ(caixa.Text(), c.fica);
    EXPECT_EQ(p.cod, c.cod);
    EXPECT_EQ(drv.ModalShown, c.abreCom ? std::vector<std::string>{"FPesPsq"} : std::vector<std::string>{});
  }
}

}  // namespace
