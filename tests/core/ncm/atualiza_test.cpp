// The NCM table update screen: the list from an HTTP stand-in or a file refreshes tbtip900
// (descriptions renewed, exception rows and tax columns kept, codes no longer listed gone, new
// ones in), and every way it can fail leaves the table as it was. The screen cannot be left
// while it works.
#include "core/ncm/uatuncm.h"

#include <chrono>
#include <thread>

#include "core/funcs/instalacao.h"
#include "platform/rtl/inifiles.h"
#include "platform/ui/extctrls.h"
#include "support/screen_test.h"
#include "support/servidor_tcp.h"

using quirel::test::Canal;
using quirel::test::ScreenTest;
using quirel::test::ServidorTcp;

namespace {

// Answers every GET with one status and body, after a pause.
class HttpFalso {
public:
  // The lambda copies the status, body and pause, since these parameters are gone once the
  // constructor returns while the server still has to answer with them.
  HttpFalso(int status, std::string corpo, int pausaMs = 0)
      : servidor_(nullptr, false, [=](Canal& c) {
          std::string linha;
          // Consumes the request up to the blank line that ends its headers, or until reading
          // fails; the path is not looked at, so every request gets the same answer.
          while (c.LerLinha(linha) && !linha.empty()) {
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(pausaMs));
          // The length is counted in bytes, so an accented letter in the body counts as the two it
          // takes in UTF-8.
          c.Escrever("HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
                     std::to_string(corpo.size()) + "\r\nConnection: close\r\n\r\n" + corpo);
        }) {}
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(servidor_.Porta()) + "/ncm.json"; }

private:
  ServidorTcp servidor_;
};

// The revenue's list: 0101.21.00 renamed, 2203.00.00 new, and `extras` codes 1000.00.00 on.
std::string Lista(int extras) {
  std::string s = R"({"Data_Ultima_Atualizacao_NCM":"Vigente em 01/01/2024","Nomenclaturas":[)"
                  R"({"Codigo":"01","Descricao":"Animais vivos."},)"
                  R"({"Codigo":"0101.21.00","Descricao":"-- Reprodutores de raça pura"},)"
                  R"({"Codigo":"2203.00.00","Descricao":"Cervejas de malte."})";
  // Each item brings its own leading comma because three fixed entries precede it. Codes are
  // written without dots: i = 497 gives 10000497.
  for (int i = 0; i < extras; ++i) s += R"(,{"Codigo":")" + std::to_string(10000000 + i) + R"(","Descricao":"Item )" +
                                        std::to_string(i) + "\"}";
  return s + "]}";
}

class AtuNCM : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Exec("delete from tbtip900");
    // A code with its exception row, whose taxes differ so that a mix-up would show, and a code
    // that Lista never carries.
    Exec("insert into tbtip900 (TipCod,TipEx,TipDsc,TipTab,TipFedNac,TipFedImp,TipEst,TipMun) values "
         "('01012100','','velho',1,4.2,6.1,18,0),('01012100','1','velho ex',1,5,7,12,2),"
         "('99999999','','saiu da lista',0,1,1,1,1)");
    antes_ = Tabela();
  }
  std::vector<std::string> Tabela() {
    // Only the first five rows in key order are compared, so the tests pair this with Conta to
    // notice rows further down.
    return Linhas("select TipCod,TipEx,TipDsc,TipTab,TipFedNac,TipFedImp,TipEst,TipMun from tbtip900 "
                  "order by TipCod,TipEx limit 5");
  }
  void Origem(const std::string& o) { TIniFile(ArquivoInstalacao()).WriteString("NCM", "Origem", o); }

  // Opens the screen, clicks Atualizar; returns the status line and the button afterwards.
  std::string Atualiza(const std::function<void(TFAtuNCM&)>& durante = {}) {
    // Filled inside the callback, where the form is at hand: "Base Atualizada...|SAIR|0" after a
    // success, "|Atualizar|0" after a failure.
    std::string fim;
    Abre<TFAtuNCM>(FAtuNCM, {}, [&](TFAtuNCM& f) {
      EXPECT_EQ(f.labMen.Caption, "");
      EXPECT_EQ(f.prb.Position(), 0);
      if (durante) durante(f);
      drv.Click(f.cmdAtu);
      fim = f.labMen.Caption + "|" + f.cmdAtu.Caption + "|" + std::to_string(f.prb.Position());
      drv.Key(VK_ESCAPE);
    });
    return fim;
  }
  std::vector<std::string> antes_;
};

TEST_F(AtuNCM, TheListRenewsTheTableKeepingWhatTheListDoesNotCarry) {
  struct Caso {
    const char* nome;
    bool arquivo;
  } casos[] = {{"servidor", false}, {"arquivo", true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("delete from tbtip900 where TipCod not in ('01012100','99999999')");
    // In the first case SetUp's row is still there and the insert is ignored; in the second, the
    // update before it has removed the row, which must return to be removed again.
    Exec("insert ignore into tbtip900 (TipCod,TipDsc) values ('99999999','saiu da lista')");
    HttpFalso http(200, Lista(600));
    SaveFile(drives / "ncm.json", Lista(600));
    Origem(c.arquivo ? drives / "ncm.json" : http.Url());
    EXPECT_EQ(Atualiza(), "Base Atualizada...|SAIR|0");
    // 600 extras, the new 22030000 and the two rows of 01012100, plain and exception.
    EXPECT_EQ(Conta("tbtip900"), 603);
    EXPECT_EQ(Tabela(), (std::vector<std::string>{
                            "01012100||-- Reprodutores de raça pura|1|4,2|6,1|18|0",
                            "01012100|1|-- Reprodutores de raça pura|1|5|7|12|2",
                            "10000000||Item 0|0|0|0|0|0",
                            "10000001||Item 1|0|0|0|0|0",
                            "10000002||Item 2|0|0|0|0|0",
                        }));
    EXPECT_EQ(Valor("select TipDsc from tbtip900 where TipCod='22030000'"), "Cervejas de malte.");
    // 99999999 sorts after the five rows Tabela reads, so its removal needs its own check; "01" is
    // a heading of the list, too short to be a code.
    EXPECT_EQ(Conta("tbtip900", "TipCod='99999999' or TipCod='01'"), 0);
    EXPECT_TRUE(drv.Dialogs.empty());
  }
}

TEST_F(AtuNCM, AListThatCannotBeTakenWhollyLeavesTheTableAsItWas) {
  struct Caso {
    const char* nome;
    int status;
    std::string corpo;
    const char* mensagem;
    bool semServidor = false;
    bool recusaLinha = false;
  };
  // The broken JSON is cut inside its third entry, after a complete 0101.21.00: taking what could
  // be read would rename that row and fail the comparison.
  const Caso casos[] = {
      {"lista vazia", 200, R"({"Nomenclaturas":[]})", "Lista NCM vazia, base local mantida !!!"},
      {"JSON quebrado", 200, Lista(10).substr(0, 200), "Lista NCM vazia, base local mantida !!!"},
      {"outra coisa", 200, "<html>em manutenção</html>", "Lista NCM vazia, base local mantida !!!"},
      {"erro do servidor", 500, "falhou", "Conexão não disponível !!!"},
      {"sem servidor", 200, "", "Conexão não disponível !!!", true},
      {"linha 500 recusada", 200, Lista(600), "Falha ao gravar a tabela NCM, base local mantida !!!", false, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    drv.Dialogs.clear();
    auto http = std::make_unique<HttpFalso>(c.status, c.corpo);
    Origem(http->Url());
    // Dropped only after Url() has been read, as the port comes from the live server.
    if (c.semServidor) http.reset();   // the address answers no more
    // Two fixed codes come before the extras, so i = 497 is the 500th code; any earlier row left
    // written would show in the checks below.
    if (c.recusaLinha) Falha("tbtip900", "insert", "NEW.TipCod='10000497'");
    EXPECT_EQ(Atualiza(), "|Atualizar|0");
    EXPECT_EQ(drv.LastMessage(), c.mensagem);
    EXPECT_EQ(Tabela(), antes_);
    EXPECT_EQ(Conta("tbtip900"), 3);
    // Lifts the refusal so that later inserts into the table work again.
    if (c.recusaLinha) Repara("tbtip900", "insert");
  }
  // No origin configured: the same as no connection.
  drv.Dialogs.clear();
  Origem("");
  EXPECT_EQ(Atualiza(), "|Atualizar|0");
  EXPECT_EQ(drv.LastMessage(), "Conexão não disponível !!!");
  EXPECT_EQ(Tabela(), antes_);
}

TEST_F(AtuNCM, NeitherEscNorClosingStopsTheWork) {
  // The 300 ms pause keeps the answer pending long enough for the 1 ms timer to fire during the
  // wait.
  HttpFalso http(200, Lista(20), 300);
  Origem(http.Url());
  std::vector<std::string> visto;
  TTimer relogio(nullptr);
  relogio.SetInterval(1);
  drv.Advance(0.01);
  Abre<TFAtuNCM>(FAtuNCM, {}, [&](TFAtuNCM& f) {
    // While the list is on its way: Esc and the close button.
    relogio.OnTimer = [&](TObject*) {
      // Switched off first so that it acts once; a second tick would add another entry to visto.
      relogio.SetEnabled(false);
      visto.push_back(f.labMen.Caption);
      drv.Key(VK_ESCAPE);
      f.Close();
    };
    drv.Click(f.cmdAtu);
    // Still mrNone after both attempts to leave: neither was obeyed at once nor kept for when the
    // work ended.
    EXPECT_EQ(f.ModalResult(), mrNone);
    visto.push_back(f.labMen.Caption + "|" + f.cmdAtu.Caption);
    drv.Click(f.cmdAtu);   // "SAIR"
  });
  EXPECT_EQ(visto, (std::vector<std::string>{"Aguarde Conexão...", "Base Atualizada...|SAIR"}));
  // 20 extras, 22030000 and the two rows of 01012100: the interrupted wait still ended in a full
  // update.
  EXPECT_EQ(Conta("tbtip900"), 23);
}

}  // namespace
