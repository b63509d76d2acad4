// The file component: the exact file of an empty month, the periods that add or leave out blocks
// B, G and K, block 9's counts, the ways to write block by block, and what a failed or cancelled
// generation leaves behind (nothing under the final name).
#include "estrutura.h"
#include "geracao.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The work files of the file in its folder: plain files named "<name>.tmp" and six characters.
std::vector<std::string> Trabalho(const Geracao& g) {
  const std::string prefixo = std::string(Geracao::kArquivo) + ".tmp";
  std::vector<std::string> r;
  for (const auto& a : g.Arquivos())
    if (a.size() == prefixo.size() + 6 && a.rfind(prefixo, 0) == 0 &&
        std::filesystem::is_regular_file(std::filesystem::symlink_status(g.pasta / a)))
      r.push_back(a);
  return r;
}

// The descriptor this process holds open on `caminho`, or -1.
int DescritorDe(const std::string& caminho) {
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (std::filesystem::read_symlink(e.path(), ec) == caminho) return std::stoi(e.path().filename());
  }
  return -1;
}

// Runs `f` in a child process with a mount namespace of its own (as root, or in a user namespace
// of its own), so that it may mount over a folder without touching the machine; what `f`
// returned, or nothing when this machine gives no such namespace.
std::optional<std::string> ComMontagensProprias(const std::function<std::string()>& f) {
  int canal[2];
  if (::pipe(canal) != 0) return std::nullopt;
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  const pid_t filho = ::fork();
  if (filho == 0) {
    ::close(canal[0]);
    auto escreve = [&](const std::string& t) {
      if (::write(canal[1], t.data(), t.size()) < 0) {
      }
      ::_exit(0);
    };
    if (::unshare(CLONE_NEWNS) != 0) {
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) escreve({});
      auto grava = [](const char* arquivo, const std::string& t) {
        const int fd = ::open(arquivo, O_WRONLY);
        const bool ok = fd >= 0 && ::write(fd, t.data(), t.size()) == static_cast<ssize_t>(t.size());
        if (fd >= 0) ::close(fd);
        return ok;
      };
      if (!grava("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") || !grava("/proc/self/setgroups", "deny") ||
          !grava("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
        escreve({});
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) escreve({});
    escreve("+" + f());
  }
  ::close(canal[1]);
  std::string r;
  char buf[4096];
  for (ssize_t n; (n = ::read(canal[0], buf, sizeof buf)) > 0;) r.append(buf, static_cast<size_t>(n));
  ::close(canal[0]);
  int status = 0;
  ::waitpid(filho, &status, 0);
  if (r.empty()) return std::nullopt;
  return r.substr(1);
}

template <class F>
std::string MensagemDaGeracao(Geracao& g, F durante) {
  return MensagemDe([&] {
    g.sf.IniciaGeracao();
    durante();
    g.sf.SaveFileTXT();
  });
}

// The disk refuses the file: a full disk (every write of the work file meets the kernel's
// ENOSPC, from /dev/full put in its place) or a folder standing at the file's name, found before
// the generation or appearing during it. The message says the cause in Portuguese and names the
// SPED file, never its work file; an earlier file stays as it was and no work file is left.
TEST(SpedArquivo, RecusasDoDiscoDizemACausaEmPortuguesENomeiamOArquivo) {
  struct Caso {
    const char* oque;
    bool anterior;   // an earlier file of the month is there
    std::function<void(Geracao&)> antes, durante;
    const char* mensagem;   // after "Não foi possível "
  };
  const Caso casos[] = {
      {"disco cheio", true, [](Geracao&) {},
       [](Geracao& g) {
         const auto trabalho = Trabalho(g);
         ASSERT_EQ(trabalho.size(), 1u);
         const int fd = DescritorDe(g.pasta / trabalho[0]);
         ASSERT_GE(fd, 0);
         const int cheio = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
         ASSERT_GE(cheio, 0);
         ASSERT_EQ(::dup2(cheio, fd), fd);
         ::close(cheio);
       },
       "gravar o arquivo \"%s\": o disco está cheio"},
      {"pasta no nome", false, [](Geracao& g) { std::filesystem::create_directory(g.Caminho()); },
       [](Geracao&) {}, "criar o arquivo \"%s\": existe uma pasta com este nome"},
      {"pasta criada no nome durante a geração", false, [](Geracao&) {},
       [](Geracao& g) { std::filesystem::create_directory(g.Caminho()); },
       "gravar o arquivo \"%s\": existe uma pasta com este nome"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.oque);
    Geracao g(2024, 1);
    if (c.anterior) SaveFile(g.Caminho(), "|0000|antigo|\r\n");
    c.antes(g);
    const std::string m = MensagemDaGeracao(g, [&] { c.durante(g); });
    std::string esperada = std::string("Não foi possível ") + c.mensagem;
    esperada.replace(esperada.find("%s"), 2, g.Caminho());
    EXPECT_EQ(m, esperada);
    EXPECT_EQ(Trabalho(g), std::vector<std::string>{});
    if (c.anterior) {
      EXPECT_EQ(g.Bytes(), "|0000|antigo|\r\n");
    }
  }
}

// A folder on a disk mounted read-only (mounted so in a mount namespace of the test's own).
TEST(SpedArquivo, PastaSomenteLeituraDizACausaEmPortugues) {
  Geracao g(2024, 1);
  SaveFile(g.Caminho(), "|0000|antigo|\r\n");
  const std::string pasta = g.pasta.Path();
  auto m = ComMontagensProprias([&] {
    if (::mount(pasta.c_str(), pasta.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, pasta.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      return std::string("montagem recusada: ") + std::strerror(errno);
    return MensagemDe([&] { g.sf.SaveFileTXT(); });
  });
  if (!m) GTEST_SKIP() << "esta máquina não dá um espaço de montagens próprio ao teste";
  EXPECT_EQ(*m, "Não foi possível criar o arquivo \"" + g.Caminho() + "\": a pasta está num disco somente para leitura");
  EXPECT_EQ(g.Bytes(), "|0000|antigo|\r\n");
}

// A generation killed midway (a power cut) leaves its work file beside the file; the next
// generation of that file removes it. One still running (another workstation's, here another
// process that holds its work file) keeps its work file through a generation of the same file by
// this one, and names that are no work file of the file are never touched.
TEST(SpedArquivo, ArquivoDeTrabalhoDeGeracaoMortaSaiNaProximaEODeUmaVivaFica) {
  Geracao g(2024, 1);
  int canal[2];
  ASSERT_EQ(::pipe(canal), 0);
  const pid_t filho = ::fork();
  if (filho == 0) {
    ::close(canal[0]);
    g.sf.SetLinhasBuffer(1);
    g.sf.IniciaGeracao();
    g.sf.WriteBloco_E();
    if (::write(canal[1], "1", 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  ::close(canal[1]);
  struct Mata {
    pid_t pid;
    ~Mata() {
      if (pid > 0 && ::kill(pid, SIGKILL) == 0) ::waitpid(pid, nullptr, 0);
    }
  } mata{filho};
  char c;
  ASSERT_EQ(::read(canal[0], &c, 1), 1);
  ::close(canal[0]);
  const auto vivo = Trabalho(g);
  ASSERT_EQ(vivo.size(), 1u);
  EXPECT_GT(std::filesystem::file_size(g.pasta / vivo[0]), 0u);
  // Names beside it that are no work file of this file: left as they are.
  quirel::test::TempFolder alheia;
  SaveFile(alheia / "alvo", "alheio");
  const std::string k = Geracao::kArquivo;
  SaveFile(g.pasta / (k + ".tmpAB"), "curto");
  SaveFile(g.pasta / ("Outro.txt.tmpABCDEF"), "de outro arquivo");
  std::filesystem::create_symlink(alheia / "alvo", g.pasta / (k + ".tmpLINK01"));
  std::filesystem::create_directory(g.pasta / (k + ".tmpPASTA1"));
  const std::vector<std::string> alheios = {"Outro.txt.tmpABCDEF", k + ".tmpAB", k + ".tmpLINK01", k + ".tmpPASTA1"};

  // This workstation generates the same file meanwhile: the live generation's work file stays.
  Geracao h(2024, 1);
  h.sf.SetPath(g.pasta.Path());
  h.sf.SaveFileTXT();
  EXPECT_EQ(Todos(ConfereEstrutura(g.Bytes())), "");
  EXPECT_EQ(Trabalho(g), vivo);

  // Killed midway: its work file stays, until the next generation of the file.
  ASSERT_EQ(::kill(filho, SIGKILL), 0);
  ASSERT_EQ(::waitpid(filho, nullptr, 0), filho);
  mata.pid = 0;
  EXPECT_EQ(Trabalho(g), vivo);
  Geracao i(2024, 2);
  i.sf.SetPath(g.pasta.Path());
  i.sf.SaveFileTXT();
  EXPECT_EQ(Trabalho(g), std::vector<std::string>{});
  std::vector<std::string> esperados = alheios;
  esperados.push_back(k);
  std::sort(esperados.begin(), esperados.end());
  EXPECT_EQ(g.Arquivos(), esperados);
  EXPECT_EQ(LoadFile(alheia / "alvo"), "alheio");
  EXPECT_EQ(Todos(ConfereEstrutura(g.Bytes())), "");
  EXPECT_EQ(Linhas(g.Bytes())[0].substr(0, 28), "|0000|010|0|01022024|2902202");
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
