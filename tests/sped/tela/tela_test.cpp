// The SPED generation screen as an operator meets it on the sample shop: the menu entry under
// its right, the grid of periods with its texts, "GERAR " and "GERAR VAZIO" writing the files of
// the selected period with every message listed, a failure told and leaving no file.
#include "estrutura.h"
#include "geracao.h"
#include "sped/tela/ufspdfscman.h"
#include "support/sample_shop.h"
#include "support/screen_test.h"

#include "core/menu/umenu.h"
#include "platform/os/os.h"

#include <gtest/gtest.h>

namespace {

using quirel::test::SampleShop;
using quirel::test::ScreenTest;
using sped_teste::ConfereArquivo;
using sped_teste::Todos;

class TelaSped : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    SampleShop::Size loja;
    loja.products = 40;
    loja.altCodes = 0;
    loja.people = 10;
    loja.monthEntries = 30;
    loja.notes = 20;
    loja.coupons = 20;
    SampleShop::Fill(db, loja);
    // A December already generated, to show the grid's formats.
    Exec("insert into cdspd0f0 (SpdFil,SpdRef,SpdDti,SpdDtf,SpdSta,SpdUsu,SpdDat,SpdRes,SpdVal) values "
         "(1,'2312','2023-12-01','2023-12-31','G','01','2024-01-05 14:30:00','C',1234.5)");
    Reconecta();
    Rotina("GERSPDFSC", 50);
    DesligaTelas();
    LigaTela("TfSpedFscMan", Tela(fSpedFscMan));
  }
  void TearDown() override {
    DesligaTelas();
    ScreenTest::TearDown();
  }

  // Opens the screen by its menu entry, runs the actions, closes it with Esc. False when the
  // screen did not open. The script reads the fixture's members: when the screen does not open
  // its script stays queued and runs at the next opening, after this call's locals are gone.
  bool PeloMenu(const std::function<void(TfSpedFscMan&)>& acoes) {
    acoes_ = acoes;
    abriu_ = false;
    drv.OnModal("fSpedFscMan", [this](TForm&) {
      abriu_ = true;
      acoes_(*fSpedFscMan);
      drv.Key(VK_ESCAPE);
    });
    for (const TItemMenu& i : ItensMenu())
      if (i.nome == "memSPDFscMan") DespachaTela(i);
    EXPECT_EQ(fSpedFscMan, nullptr);
    return abriu_;
  }
  std::function<void(TfSpedFscMan&)> acoes_;
  bool abriu_ = false;
  static std::string Pasta() { return MapPath("c:\\pelmo\\quirel\\sped\\fiscal\\"); }
};

TEST_F(TelaSped, AbreSoComODireito) {
  Operador("02", "JOAO", 49);
  EXPECT_FALSE(PeloMenu([](TfSpedFscMan&) {}));
  Operador("03", "ANA", 50);
  EXPECT_TRUE(PeloMenu([](TfSpedFscMan&) {}));
}

TEST_F(TelaSped, GradeDosPeriodos) {
  EXPECT_TRUE(PeloMenu([&](TfSpedFscMan& t) {
    EXPECT_EQ(t.Caption, "Manutenção SPED FISCAL");
    EXPECT_EQ(drv.Focused(), &t.dbg);
    std::vector<std::string> titulos;
    for (TColumn* c : t.dbg.VisibleColumns()) titulos.push_back(c->Title.Caption);
    const std::vector<std::string> esperados = {
        "Filial", "Referência", "Data Inicial", "Data Final", "Status do Arquivo", "Usuário",
        "Data/Hora da Geração", "Resultado", "Valor"};
    EXPECT_EQ(titulos, esperados);
    ASSERT_EQ(t.cds.RecordCount(), 3);
    auto linha = [&](int r) {
      std::vector<std::string> l;
      for (int c = 0; c < 9; ++c) l.push_back(t.dbg.CellText(r, c));
      return l;
    };
    // Branch by branch, the latest period first.
    EXPECT_EQ(linha(1), (std::vector<std::string>{"CENTRO", "01/24", "01/01/2024", "31/01/2024",
                                                  "NÃO GERADO", "", "", "", "0,00"}));
    EXPECT_EQ(linha(2), (std::vector<std::string>{"CENTRO", "12/23", "01/12/2023", "31/12/2023",
                                                  "GERADO", "MARIA", "05/01/2024 14:30:00",
                                                  "CREDOR", "1.234,50"}));
    EXPECT_EQ(linha(3)[0], "BAIRRO");
  }));
}

TEST_F(TelaSped, GerarEGerarVazioGravamOArquivoEMostramOsAvisos) {
  const std::string kLeiaute2024 =
      "O período 01/2024 é posterior a 2020: o arquivo leva o leiaute 014, o mais recente que "
      "este programa conhece.";
  EXPECT_TRUE(PeloMenu([&](TfSpedFscMan& t) {
    drv.Click(t.cmdGerar);  // January of branch 1, the first row
    EXPECT_EQ(t.Arquivo, Pasta() + "SpedFiscal-2024jan-filial1.txt");
    EXPECT_EQ(Todos(ConfereArquivo(t.Arquivo)), "");
    std::string bytes = LoadFile(t.Arquivo);
    // The month of branch 1: its 30 entries and 20 notes, nothing of branch 2.
    auto linhas = sped_teste::Linhas(bytes);
    int c100 = 0;
    for (const auto& l : linhas) c100 += l.compare(0, 6, "|C100|") == 0;
    EXPECT_EQ(c100, 50);
    // The messages, listed for the operator, and the dialog that tells where the file went.
    TStringList avisos = t.memMsg.Lines();
    ASSERT_EQ(avisos.Count(), 1) << avisos.Text();
    EXPECT_EQ(avisos[0], kLeiaute2024);
    EXPECT_EQ(drv.LastMessage(), "Arquivo SPED gravado:\n" + t.Arquivo +
                                     "\n\n1 aviso, listado abaixo e gravado ao lado do arquivo.");
    EXPECT_EQ(t.labAction.Caption, "");
    EXPECT_TRUE(t.cmdGerar.Enabled());
    // The same month of branch 2, without movement.
    t.cds.Last();
    drv.Click(t.cmdGerarVaz);
    EXPECT_EQ(Todos(ConfereArquivo(t.Arquivo)), "");
    auto vazio = sped_teste::Linhas(LoadFile(t.Arquivo));
    EXPECT_NE(std::find(vazio.begin(), vazio.end(), "|C001|1|"), vazio.end());
    EXPECT_EQ(t.memMsg.Lines().Count(), 1);
  }));
  // The periods' rows are not changed by a generation.
  EXPECT_EQ(Valor("select group_concat(SpdSta order by SpdFil, SpdRef) from cdspd0f0"), "G,N,N");
}

// Two branches of one shop write the same month into one folder: each keeps a file of its own,
// and a branch's file of a period already there is replaced only when the operator says so.
TEST_F(TelaSped, CadaFilialTemSeuArquivoEOMesmoSoESubstituidoAposPergunta) {
  EXPECT_TRUE(PeloMenu([&](TfSpedFscMan& t) {
    drv.Click(t.cmdGerar);  // January of branch 1
    const std::string filial1 = t.Arquivo;
    EXPECT_EQ(filial1, Pasta() + "SpedFiscal-2024jan-filial1.txt");
    const std::string bytes1 = LoadFile(filial1);
    t.cds.Last();  // January of branch 2
    drv.Click(t.cmdGerar);
    EXPECT_EQ(t.Arquivo, Pasta() + "SpedFiscal-2024jan-filial2.txt");
    EXPECT_EQ(drv.LastMessage().rfind("Arquivo SPED gravado:\n" + t.Arquivo, 0), 0u) << drv.LastMessage();
    EXPECT_EQ(LoadFile(filial1), bytes1);
    EXPECT_NE(LoadFile(t.Arquivo), bytes1);
    const std::string bytes2 = LoadFile(t.Arquivo);

    // Branch 2 again, "GERAR VAZIO": refused at the question, the file stays as it was.
    const size_t antes = drv.Dialogs.size();
    drv.Answer(mrNo);
    drv.Click(t.cmdGerarVaz);
    ASSERT_EQ(drv.Dialogs.size(), antes + 1);
    EXPECT_EQ(drv.LastMessage(), "Já existe o arquivo SPED desta filial e período:\n" + Pasta() +
                                     "SpedFiscal-2024jan-filial2.txt\n\nSubstituir?");
    EXPECT_EQ(LoadFile(Pasta() + "SpedFiscal-2024jan-filial2.txt"), bytes2);
    // Accepted: replaced by the file without movement; branch 1's untouched.
    drv.Answer(mrYes);
    drv.Click(t.cmdGerarVaz);
    EXPECT_EQ(drv.LastMessage().rfind("Arquivo SPED gravado:\n" + Pasta() + "SpedFiscal-2024jan-filial2.txt", 0), 0u)
        << drv.LastMessage();
    EXPECT_NE(LoadFile(Pasta() + "SpedFiscal-2024jan-filial2.txt"), bytes2);
    EXPECT_EQ(LoadFile(filial1), bytes1);
  }));
}

// The month's file already sent to the accountant is replaced only by a whole new one: a
// generation refused after "Sim" (a code stored longer than its field) leaves the earlier file
// and its log as they were, and no work file beside them.
TEST_F(TelaSped, UmaGeracaoRecusadaDepoisDoSimMantemOArquivoAnteriorESeuLog) {
  EXPECT_TRUE(PeloMenu([&](TfSpedFscMan& t) {
    drv.Click(t.cmdGerar);  // January of branch 1, with its one message in the log
    const std::string arquivo = Pasta() + "SpedFiscal-2024jan-filial1.txt";
    const std::string log = Pasta() + "SpedFiscal-2024jan-filial1.log";
    ASSERT_EQ(t.Arquivo, arquivo);
    const std::string bytes = LoadFile(arquivo), textoLog = LoadFile(log);
    ASSERT_FALSE(textoLog.empty());

    // A supplier's state registration stored with 15 digits: register 0150 cannot carry it.
    const std::string fornecedor =
        Valor("select min(EntCpe) from cdent000 where EntFil=1 and EntPrc='S' and EntDat between '2024-01-01' and '2024-01-31'");
    Exec("update cdpes000 set PesCnt='S',PesDoc='123456789012345' where PesCod=" + fornecedor);
    drv.Answer(mrYes);
    drv.Click(t.cmdGerar);
    EXPECT_EQ(drv.LastMessage().rfind("O arquivo SPED não foi gerado:\n(0-0150) Registro 0150 (COD_PART " +
                                          fornecedor + "): o campo IE tem \"123456789012345\"",
                                      0),
              0u)
        << drv.LastMessage();
    EXPECT_EQ(t.Arquivo, "");
    ASSERT_TRUE(FileExists(arquivo));
    EXPECT_EQ(LoadFile(arquivo), bytes);
    ASSERT_TRUE(FileExists(log));
    EXPECT_EQ(LoadFile(log), textoLog);
    EXPECT_EQ(sped_teste::ArquivosEm(Pasta()),
              (std::vector<std::string>{"SpedFiscal-2024jan-filial1.log", "SpedFiscal-2024jan-filial1.txt"}));
  }));
}

TEST_F(TelaSped, FalhaNaGeracaoEAvisadaESemArquivo) {
  Exec("drop table cdent000");
  EXPECT_TRUE(PeloMenu([&](TfSpedFscMan& t) {
    drv.Click(t.cmdGerar);
    EXPECT_EQ(t.Arquivo, "");
    EXPECT_EQ(drv.LastMessage().rfind("O arquivo SPED não foi gerado:\nNão foi possível ler os "
                                      "participantes do banco de dados: ",
                                      0),
              0u)
        << drv.LastMessage();
  }));
  EXPECT_FALSE(FileExists(Pasta() + "SpedFiscal-2024jan-filial1.txt"));
}

}  // namespace
