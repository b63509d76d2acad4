// The file component: the exact file of an empty month, the periods that add or leave out blocks
// B, G and K, block 9's counts, the ways to write block by block, and what a failed or cancelled
// generation leaves behind (nothing under the final name).
#include "estrutura.h"
#include "geracao.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>

namespace {

using sped::ESPEDFiscalException;
using sped_teste::ConfereEstrutura;
using sped_teste::Geracao;
using sped_teste::Linhas;
using sped_teste::Todos;

bool Tem(const std::vector<std::string>& linhas, const std::string& l) {
  for (const auto& x : linhas)
    if (x == l) return true;
  return false;
}

template <class F>
std::string MensagemDe(F f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(sem exceção)";
}

TEST(SpedArquivo, MesSemMovimentoByteAByte) {
  Geracao g(2024, 1);
  g.sf.SaveFileTXT();
  const std::string esperado =
      "|0000|010|0|01012024|31012024|MERCADO BOM PRECO LTDA|11222333000181||SP|110042490114|"
      "3550308|||B|1|\r\n"
      "|0001|1|\r\n|0990|3|\r\n"
      "|B001|1|\r\n|B990|2|\r\n|C001|1|\r\n|C990|2|\r\n|D001|1|\r\n|D990|2|\r\n"
      "|E001|1|\r\n|E990|2|\r\n|G001|1|\r\n|G990|2|\r\n|H001|1|\r\n|H990|2|\r\n"
      "|K001|1|\r\n|K990|2|\r\n|1001|1|\r\n|1990|2|\r\n"
      "|9001|0|\r\n"
      "|9900|0000|1|\r\n|9900|0001|1|\r\n|9900|0990|1|\r\n|9900|B001|1|\r\n|9900|B990|1|\r\n"
      "|9900|C001|1|\r\n|9900|C990|1|\r\n|9900|D001|1|\r\n|9900|D990|1|\r\n|9900|E001|1|\r\n"
      "|9900|E990|1|\r\n|9900|G001|1|\r\n|9900|G990|1|\r\n|9900|H001|1|\r\n|9900|H990|1|\r\n"
      "|9900|K001|1|\r\n|9900|K990|1|\r\n|9900|1001|1|\r\n|9900|1990|1|\r\n|9900|9001|1|\r\n"
      "|9900|9900|23|\r\n|9900|9990|1|\r\n|9900|9999|1|\r\n"
      "|9990|26|\r\n|9999|45|\r\n";
  EXPECT_EQ(g.Bytes(), esperado);
  EXPECT_EQ(Todos(ConfereEstrutura(g.Bytes())), "");
  EXPECT_EQ(Todos(g.erros), "");
  // Only the finished file is left; the registers are gone with the save.
  EXPECT_EQ(g.Arquivos(), std::vector<std::string>{Geracao::kArquivo});
  EXPECT_EQ(g.sf.Bloco_0().Registro0000().NOME, "");
}

TEST(SpedArquivo, BlocosBGeKSoAPartirDoAnoEmQueExistem) {
  struct Caso {
    int ano, mes;
    bool b, g, k;
  };
  const Caso casos[] = {
      {2018, 12, false, true, true}, {2019, 1, true, true, true},  {2010, 12, false, false, false},
      {2011, 1, false, true, false}, {2015, 6, false, true, false}, {2016, 1, false, true, true},
  };
  for (const auto& c : casos) {
    Geracao g(c.ano, c.mes);
    g.sf.SaveFileTXT();
    auto linhas = Linhas(g.Bytes());
    std::string quando = std::to_string(c.mes) + "/" + std::to_string(c.ano);
    EXPECT_EQ(Tem(linhas, "|B001|1|"), c.b) << quando;
    EXPECT_EQ(Tem(linhas, "|9900|B990|1|"), c.b) << quando;
    EXPECT_EQ(Tem(linhas, "|G001|1|"), c.g) << quando;
    EXPECT_EQ(Tem(linhas, "|9900|G001|1|"), c.g) << quando;
    EXPECT_EQ(Tem(linhas, "|K990|2|"), c.k) << quando;
    EXPECT_EQ(Tem(linhas, "|9900|K001|1|"), c.k) << quando;
    EXPECT_EQ(Todos(ConfereEstrutura(g.Bytes())), "") << quando;
  }
}

TEST(SpedArquivo, Bloco9SozinhoEscreveTudoNaOrdem) {
  Geracao a(2024, 3);
  a.sf.SaveFileTXT();
  Geracao b(2024, 3);
  b.sf.IniciaGeracao();
  b.sf.WriteBloco_9();
  EXPECT_EQ(b.Bytes(), a.Bytes());
  EXPECT_EQ(Todos(ConfereEstrutura(b.Bytes())), "");
  // Writing a block again changes nothing.
  b.sf.WriteBloco_0();
  EXPECT_EQ(b.Bytes(), a.Bytes());
}

// Block C written in portions opens once and closes at the end, its opening line saying what the
// portions brought: it waits through portions without documents, and a block that never got one
// says it has no data (|C001|0| followed at once by |C990|2| is refused by the validator).
TEST(SpedArquivo, BlocoCEmPartesAbreUmaVezEFechaNoFim) {
  struct Caso {
    bool comDocumento;
    const char* abertura;
    const char* fechamento;
  };
  const Caso casos[] = {{true, "|C001|0|", "|C990|3|"}, {false, "|C001|1|", "|C990|2|"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.abertura);
    Geracao g(2024, 2);
    g.sf.Bloco_C().RegistroC001().IND_MOV = sped::imComDados;
    g.sf.IniciaGeracao();
    g.sf.WriteBloco_C(false);
    EXPECT_EQ(g.sf.Bloco_C().RegistroC990().QTD_LIN_C, 0);  // nothing yet, not even the opener
    if (c.comDocumento) {
      sped::TRegistroC100* d = g.sf.Bloco_C().RegistroC100New();
      d->COD_MOD = "01";
      d->SER = "1";
      d->NUM_DOC = "000000001";
    }
    g.sf.WriteBloco_C(false);
    g.sf.WriteBloco_C(false);
    EXPECT_FALSE(g.sf.Bloco_C().Gravado);
    g.sf.WriteBloco_9();
    auto linhas = Linhas(g.Bytes());
    std::vector<std::string> blocoC;
    for (const auto& l : linhas)
      if (l.compare(0, 2, "|C") == 0) blocoC.push_back(l.substr(0, 6));
    EXPECT_EQ(blocoC.front(), std::string(c.abertura).substr(0, 6));
    EXPECT_EQ(std::count(linhas.begin(), linhas.end(), c.abertura), 1);
    EXPECT_EQ(blocoC.size(), c.comDocumento ? 3u : 2u);
    EXPECT_TRUE(Tem(linhas, c.fechamento));
    EXPECT_EQ(Todos(ConfereEstrutura(g.Bytes())), "");
  }
}

TEST(SpedArquivo, SegundoSaveParteDeRegistrosVazios) {
  Geracao g(2024, 1);
  g.sf.SaveFileTXT();
  g.erros.clear();
  g.sf.SaveFileTXT();
  auto linhas = Linhas(g.Bytes());
  ASSERT_GE(linhas.size(), 2u);
  // Register 0000 was recreated: no dates, no names, industrial by default (so 0002 is due).
  EXPECT_EQ(linhas[0], "|0000|001|0||||||||0000000|||A|0|");
  EXPECT_EQ(linhas[2], "|0002||");
  EXPECT_EQ(Todos(ConfereEstrutura(g.Bytes())), "");
  EXPECT_FALSE(g.erros.empty());
}

TEST(SpedArquivo, ChecagensDoPeriodoVaoAoEventoDeErro) {
  struct Caso {
    TDateTime ini, fin;
    const char* msg;
  };
  const Caso casos[] = {
      {EncodeDate(2024, 1, 2), EncodeDate(2024, 1, 31),
       "CHECAGEM INICIAL: A data inicial deve corresponder ao primeiro dia do mês informado!"},
      {EncodeDate(2024, 2, 1), EncodeDate(2024, 1, 31),
       "CHECAGEM INICIAL: A data final deve se maior que a data inicial!"},
      {EncodeDate(2024, 2, 1), EncodeDate(2024, 2, 28),
       "CHECAGEM INICIAL: A data final deve corresponder ao último dia do mês informado!"},
  };
  for (const auto& c : casos) {
    Geracao g(2024, 1);
    g.sf.SetDT_INI(c.ini);
    g.sf.SetDT_FIN(c.fin);
    g.sf.IniciaGeracao();
    EXPECT_EQ(Todos(g.erros), std::string(c.msg) + "\n");
    g.sf.CancelaGeracao();
  }
  Geracao g(2024, 2);  // 29 days in February 2024
  g.sf.IniciaGeracao();
  EXPECT_EQ(Todos(g.erros), "");
}

TEST(SpedArquivo, PropriedadesEPreCondicoes) {
  Geracao g(2024, 1);
  EXPECT_EQ(MensagemDe([&] { g.sf.SetPath("  "); }), "Campo não pode ser vazio!");
  EXPECT_EQ(MensagemDe([&] { g.sf.SetDelimitador(""); }), "Campo não pode ser vazio!");
  EXPECT_EQ(MensagemDe([&] { g.sf.SetCurMascara(""); }),
            "Campo não pode ser vazio! Para deixar sem mascara digite #");
  g.sf.SetPath("c:\\pelmo\\quirel\\sped\\fiscal");
  EXPECT_EQ(g.sf.Path(), "c:\\pelmo\\quirel\\sped\\fiscal\\");
  g.sf.SetArquivo("/tmp/outra/SpedFiscal-2024jan.txt");
  EXPECT_EQ(g.sf.Arquivo(), "SpedFiscal-2024jan.txt");
  EXPECT_EQ(g.sf.Path(), "/tmp/outra/");
  EXPECT_EQ(g.sf.LinhasBuffer(), 1000);

  Geracao h(2024, 1);
  EXPECT_EQ(MensagemDe([&] { h.sf.WriteBloco_0(); }), "Métodos \"IniciaGeracao\" não foi executado");
  EXPECT_EQ(MensagemDe([&] { h.sf.WriteBloco_K(); }), "Métodos \"IniciaGeracao\" não foi executado");
  h.sf.SetDT_INI(0);
  EXPECT_EQ(MensagemDe([&] { h.sf.IniciaGeracao(); }),
            "Informe a data inicial das informações contidas no arquivo!");
  h.sf.SetDT_INI(EncodeDate(2024, 1, 1));
  h.sf.SetDT_FIN(0);
  EXPECT_EQ(MensagemDe([&] { h.sf.SaveFileTXT(); }),
            "Informe a data final das informações contidas no arquivo!");
  h.sf.SetDT_FIN(EncodeDate(2024, 1, 31));
  h.sf.SetArquivo("");
  EXPECT_EQ(MensagemDe([&] { h.sf.IniciaGeracao(); }), "Caminho ou nome do arquivo não informado!");
}

// A generation that fails half-way, or is cancelled, leaves no file of its own under the final
// name: the lines already flushed went to a temporary name that is removed, and an earlier file
// of that name stays as it was.
TEST(SpedArquivo, FalhaOuCancelamentoNaoDeixaArquivoParcial) {
  Geracao g(2024, 1);
  g.sf.SetLinhasBuffer(2);
  sped::TBloco_0& b0 = g.sf.Bloco_0();
  b0.Registro0001().IND_MOV = sped::imComDados;
  for (int i = 1; i <= 5; ++i) {
    sped::TRegistro0190* u = b0.Registro0190New();
    u->UNID = "U" + std::to_string(i);
    u->DESCR = "UNIDADE";
  }
  b0.Registro0200New()->COD_ITEM = "1";
  g.sf.EventsBloco_0().OnWriteRegistro0200 = [](std::string&) {
    throw sped::ESPEDFiscalException("falha no meio");
  };
  // An older file of the same name is replaced only by a whole new one.
  SaveFile(g.Caminho(), "|0000|antigo|\r\n");
  EXPECT_EQ(MensagemDe([&] { g.sf.SaveFileTXT(); }), "falha no meio");
  EXPECT_EQ(g.Arquivos(), std::vector<std::string>{Geracao::kArquivo});
  EXPECT_EQ(g.Bytes(), "|0000|antigo|\r\n");
  // The registers went with the failure, as with a save.
  EXPECT_EQ(b0.Registro0001().Registro0190.Count(), 0);

  Geracao c(2024, 1);
  c.sf.SetLinhasBuffer(1);
  c.sf.IniciaGeracao();
  c.sf.WriteBloco_E();
  ASSERT_EQ(c.Arquivos().size(), 1u);
  EXPECT_EQ(c.Arquivos()[0].rfind(std::string(Geracao::kArquivo) + ".tmp", 0), 0u) << c.Arquivos()[0];
  EXPECT_NE(c.Arquivos()[0], std::string(Geracao::kArquivo) + ".tmp");   // a name nobody foresees
  c.sf.CancelaGeracao();
  EXPECT_TRUE(c.Arquivos().empty());
  // A new generation after the cancellation starts clean.
  c.sf.SaveFileTXT();
  EXPECT_EQ(Todos(ConfereEstrutura(c.Bytes())), "");
}

// Another user of the machine who can write to the folder plants links at the names the
// writer could use: the file is written whole, and what the links point at stays as it was.
TEST(SpedArquivo, LinksPlantadosNaPastaNaoDesviamAGravacao) {
  quirel::test::TempFolder alheia;
  const std::string alvo = alheia / "particular.txt";
  SaveFile(alvo, "segredo\n");
  Geracao g(2024, 1);
  g.sf.SetLinhasBuffer(1);   // every line goes to the file at once, block after block
  std::filesystem::create_symlink(alvo, g.Caminho() + ".tmp");
  g.sf.SaveFileTXT();
  EXPECT_EQ(LoadFile(alvo), "segredo\n");
  EXPECT_FALSE(std::filesystem::is_symlink(g.Caminho()));
  EXPECT_EQ(Todos(ConfereEstrutura(g.Bytes())), "");
  EXPECT_TRUE(std::filesystem::is_symlink(g.Caminho() + ".tmp"));   // left where it was planted
}

TEST(SpedArquivo, PastaDoWindowsVaiParaAPastaMapeada) {
  quirel::test::TempDrives drives;
  std::filesystem::create_directories(drives / "c/pelmo/quirel/sped/fiscal");
  Geracao g(2024, 1);
  g.sf.SetPath("C:\\Pelmo\\QUIREL\\sped\\fiscal");
  g.sf.SetArquivo("SpedFiscal-2024jan.txt");
  g.sf.SaveFileTXT();
  const std::string local = drives / "c/pelmo/quirel/sped/fiscal/SpedFiscal-2024jan.txt";
  EXPECT_EQ(g.sf.NomeArquivo(), local);
  EXPECT_EQ(Todos(ConfereEstrutura(LoadFile(local))), "");
}

TEST(SpedArquivo, PastaInexistenteFalhaSemFingirSucesso) {
  Geracao g(2024, 1);
  g.sf.SetPath(g.pasta / "nao-existe");
  EXPECT_THROW(g.sf.SaveFileTXT(), sped::ETXTClassErro);
  EXPECT_TRUE(g.Arquivos().empty());
}

}  // namespace
