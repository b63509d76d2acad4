// The SPED generation screen as an operator meets it: the menu entry under its right, the grid of
// periods with its texts, "GERAR " and "GERAR VAZIO" writing the files of the selected period
// with every message listed, Esc closing.
#include "core/menu/ambiente.h"
#include "estrutura.h"
#include "sped/geracao/loja.h"
#include "sped/tela/ufspdfscman.h"

#include "platform/os/os.h"

#include <gtest/gtest.h>

namespace {

using quirel::test::Ambiente;
using sped_teste::ConfereArquivo;
using sped_teste::Todos;

class TelaSped : public Ambiente {
protected:
  void SetUp() override {
    Ambiente::SetUp();
    for (const auto& s : sped_teste::SentencasLoja()) db.Exec(s);
    db.Exec("insert into cdusu000 (UsuCod,UsuNom,UsuNiv) values ('01','MARIA',9)");
    db.Exec("update cdspd0f0 set SpdUsu='01', SpdDat='2024-01-05 14:30:00', SpdRes='C', "
            "SpdVal=1234.5 where SpdFil=1 and SpdRef='2312'");
    Rotina("GERSPDFSC", 5);
    LigaTela("TfSpedFscMan", Tela(fSpedFscMan));
    CriaJanela();
  }
  // Opens the screen from the menu, runs the actions, closes it with Esc.
  void NaTela(const std::function<void(TfSpedFscMan&)>& acoes) {
    drv.OnModal("fSpedFscMan", [&](TForm&) {
      acoes(*fSpedFscMan);
      drv.Key(VK_ESCAPE);
    });
    Item("memSPDFscMan")->Click();
    EXPECT_EQ(fSpedFscMan, nullptr);
  }
  static std::string Pasta() { return MapPath("c:\\pelmo\\quirel\\sped\\fiscal\\"); }
};

TEST_F(TelaSped, SemODireitoNaoAbre) {
  Operador(3);
  Item("memSPDFscMan")->Click();
  EXPECT_TRUE(drv.ModalShown.empty());
}

TEST_F(TelaSped, GradeDosPeriodos) {
  Operador(5);
  NaTela([&](TfSpedFscMan& t) {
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
    EXPECT_EQ(linha(1), (std::vector<std::string>{"MATRIZ", "01/24", "01/01/2024", "31/01/2024",
                                                  "NÃO GERADO", "", "", "", "0,00"}));
    EXPECT_EQ(linha(2), (std::vector<std::string>{"MATRIZ", "12/23", "01/12/2023", "31/12/2023",
                                                  "GERADO", "MARIA", "05/01/2024 14:30:00",
                                                  "CREDOR", "1.234,50"}));
    EXPECT_EQ(linha(3)[0], "FILIAL RJ");
  });
}

TEST_F(TelaSped, GerarEGerarVazioGravamOArquivoEMostramOsAvisos) {
  Operador(5);
  NaTela([&](TfSpedFscMan& t) {
    drv.Click(t.cmdGerar);  // January of branch 1, the first row
    EXPECT_EQ(t.Arquivo, Pasta() + "SpedFiscal-2024jan.txt");
    EXPECT_EQ(Todos(ConfereArquivo(t.Arquivo)), "");
    // The messages, listed for the operator, and the dialog that tells where the file went.
    TStringList avisos = t.memMsg.Lines();
    ASSERT_EQ(avisos.Count(), 2);
    EXPECT_EQ(avisos[1],
              "(0-0150) 30-SITIO SEM CIDADE: o município \"3599999\" não está na tabela de "
              "cidades.");
    EXPECT_EQ(drv.LastMessage(), "Arquivo SPED gravado:\n" + t.Arquivo +
                                     "\n\n2 avisos, listados abaixo e gravados ao lado do arquivo.");
    EXPECT_EQ(t.labAction.Caption, "");
    EXPECT_TRUE(t.cmdGerar.Enabled());
    // December, without movement.
    t.cds.Next();
    drv.Click(t.cmdGerarVaz);
    EXPECT_EQ(t.Arquivo, Pasta() + "SpedFiscal-2023dez.txt");
    EXPECT_EQ(Todos(ConfereArquivo(t.Arquivo)), "");
    ASSERT_EQ(t.memMsg.Lines().Count(), 1);
    EXPECT_EQ(t.memMsg.Lines()[0],
              "O período 12/2023 é posterior a 2020: o arquivo leva o leiaute 014, o mais recente "
              "que este programa conhece.");
    EXPECT_EQ(drv.LastMessage(), "Arquivo SPED gravado:\n" + t.Arquivo +
                                     "\n\n1 aviso, listado abaixo e gravado ao lado do arquivo.");
  });
  // The periods' rows are not changed by a generation.
  EXPECT_EQ(db.Scalar("select group_concat(SpdSta order by SpdFil, SpdRef) from cdspd0f0"),
            "G,N,N");
}

TEST_F(TelaSped, FalhaNaGeracaoEAvisadaESemArquivo) {
  Operador(5);
  db.Exec("drop table cdent000");
  NaTela([&](TfSpedFscMan& t) {
    drv.Click(t.cmdGerar);
    EXPECT_EQ(t.Arquivo, "");
    EXPECT_EQ(drv.LastMessage().rfind("O arquivo SPED não foi gerado:\nNão foi possível ler os "
                                      "participantes do banco de dados: ",
                                      0),
              0u)
        << drv.LastMessage();
  });
  EXPECT_FALSE(FileExists(Pasta() + "SpedFiscal-2024jan.txt"));
}

}  // namespace
