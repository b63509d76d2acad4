// quirel-conecta: connects to the database as the program does (server.dat, fallback host,
// branch record) and says where it got to; support staff use it to check a machine's connection.
//
// The installation's other modes bring the schema up to date first (and stop, naming the step,
// when the upgrade cannot finish):
//  --primeiro-operador NOME  when the users table is still empty (a database just created for
//      this machine), writes a first operator of level 99 with that name and the start set of
//      rows the product register needs (units, kinds, "DIVERSOS", a tax code). The password is
//      asked on the terminal without showing it (twice), or read as one line from the standard
//      input when that is no terminal; it never appears on a command line nor in the output.
//  --filial ARQUIVO  writes the branch described in section [FILIAL] of an ini file (a new one,
//      or the one of that code with the fields the file names changed).
//  --filial-inicial  on a database without a branch, asks the shop's identity on the terminal,
//      one question a line, and writes it as branch 1, the current one.
// scripts/run calls them for the local database server it starts.
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/dm/udm.h"
#include "core/filial/filial.h"
#include "core/funcs/funcoes.h"
#include "core/login/usenha.h"
#include "core/menu/catalogo.h"
#include "platform/rtl/sysutils.h"
#include "products/cadastro/inicial.h"

namespace {

// One line of the standard input, read a byte at a time: scripts/run answers several tools from
// one input, and each must leave the following lines to the next.
bool LeLinha(std::string& linha) {
  linha.clear();
  bool leu = false;
  for (;;) {
    char ch;
    const ssize_t n = read(STDIN_FILENO, &ch, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    leu = true;
    if (ch == '\n') break;
    linha += ch;
  }
  if (!linha.empty() && linha.back() == '\r') linha.pop_back();
  return leu;
}

bool Pergunta(const std::string& pergunta, std::string& resposta) {
  std::fputs(pergunta.c_str(), stdout);
  std::fflush(stdout);
  const bool ok = LeLinha(resposta);
  if (!ok) std::fputs("\n", stdout);
  return ok;
}

// The terminal's settings while a password is typed without echo, put back however the tool
// ends (Ctrl+C included).
termios g_terminal{};
volatile std::sig_atomic_t g_semEco = 0;

void RestauraTerminal() {
  if (g_semEco) tcsetattr(STDIN_FILENO, TCSANOW, &g_terminal);
  g_semEco = 0;
}

void AoInterromper(int sinal) {
  RestauraTerminal();
  std::signal(sinal, SIG_DFL);
  std::raise(sinal);
}

// A password from the terminal without echo, or a line of the standard input. The echo goes off
// before the question shows, so nothing typed after it is shown nor thrown away.
bool LeSenha(const std::string& pergunta, std::string& senha) {
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &g_terminal) == 0) {
    std::signal(SIGINT, AoInterromper);
    std::signal(SIGTERM, AoInterromper);
    termios sem = g_terminal;
    sem.c_lflag &= ~tcflag_t(ECHO);
    g_semEco = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &sem);
  }
  std::fputs(pergunta.c_str(), stdout);
  std::fflush(stdout);
  const bool ok = LeLinha(senha);
  RestauraTerminal();
  std::fputs("\n", stdout);
  return ok;
}

// The first operator's password: typed twice on a terminal, once from any other input; at least
// the four characters the login asks for.
bool SenhaNova(const std::string& nome, std::string& senha) {
  const bool terminal = isatty(STDIN_FILENO);
  for (int vez = 0; vez < 3; ++vez) {
    if (!LeSenha("Senha do operador " + nome + " (ao menos 4 caracteres): ", senha)) return false;
    if (Length(senha) < 4) {
      std::printf("A senha precisa ter ao menos 4 caracteres.\n");
      if (!terminal) return false;
      continue;
    }
    if (!terminal) return true;
    std::string confirma;
    if (!LeSenha("Repita a senha: ", confirma)) return false;
    if (confirma == senha) return true;
    std::printf("As senhas não conferem.\n");
  }
  return false;
}

bool Atualiza() {
  if (DM->vChecaMudanca() == 0) return true;
  std::fprintf(stderr, "%s\n", DM->ErroAtualizacao.c_str());
  return false;
}

int PrimeiroOperador(const std::string& nome) {
  if (!Atualiza()) return 1;
  if (!DM->FazInterno("select count(*) as n from cdusu000", 'A')) {
    std::printf("Não foi possível ler a tabela de usuários (veja o registro de erros em %s).\n", TDM::LogDir().c_str());
    return 1;
  }
  if (DM->qrInterno.Fields(0).AsInteger() > 0) return 0;
  std::string senha;
  if (!SenhaNova(nome, senha)) {
    std::printf("Nenhuma senha válida foi informada: o primeiro operador não foi gravado.\n");
    return 1;
  }
  // A new database also gets the rows the product register needs before its first product.
  if (!produtos::GravaConjuntoInicial(*DM))
    std::printf("Não foi possível gravar o conjunto inicial de tabelas (veja o registro de erros em %s).\n",
                TDM::LogDir().c_str());
  if (!DM->FazGeral("insert into cdusu000 set UsuCod='01',UsuNom=" + QuotedStr(nome) +
                        ",UsuNiv=" + std::to_string(kNivelPrimeiroOperador) + ",UsuSen=" + QuotedStr(FormaGravada(senha)),
                    'E')) {
    std::printf("Não foi possível gravar o primeiro operador (veja o registro de erros em %s).\n", TDM::LogDir().c_str());
    return 1;
  }
  std::printf("Banco novo: primeiro operador \"%s\" (nível %d), com a senha informada.\n", nome.c_str(),
              kNivelPrimeiroOperador);
  return 0;
}

int Filial(const std::string& arquivo) {
  if (!Atualiza()) return 1;
  std::string mensagem;
  const filial::TResultado r = filial::GravaDeArquivo(*DM, arquivo, mensagem);
  const bool ok =
      r == filial::TResultado::Incluida || r == filial::TResultado::Alterada || r == filial::TResultado::SemMudanca;
  std::fprintf(ok ? stdout : stderr, "%s\n", mensagem.c_str());
  return ok ? 0 : 1;
}

int FilialInicial() {
  if (!Atualiza()) return 1;
  const filial::TResultado r =
      filial::PerguntaFilial(*DM, Pergunta, [](const std::string& l) { std::printf("%s\n", l.c_str()); });
  return r == filial::TResultado::Incluida || r == filial::TResultado::SemMudanca ? 0 : 1;
}

int Uso() {
  std::fprintf(stderr,
               "uso: quirel-conecta [--primeiro-operador NOME | --filial ARQUIVO | --filial-inicial]\n"
               "  (a senha do primeiro operador é pedida no terminal, nunca na linha de comando)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string modo = argc > 1 ? argv[1] : "";
  if (!(argc == 1 || (argc == 3 && (modo == "--primeiro-operador" || modo == "--filial")) ||
        (argc == 2 && modo == "--filial-inicial")))
    return Uso();
  TDM::ShowMessage = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
  TDM::ShowError = [](const std::string& m) { std::fprintf(stderr, "Erro: %s\n", m.c_str()); };
  DM = new TDM();
  int rc = 0;
  if (!DM->dbQUIREL.Connected()) {
    std::printf("Não foi possível conectar ao banco de dados (configuração em %s).\n", TDM::ServerDatPath().c_str());
    rc = 1;
  } else if (modo == "--primeiro-operador") {
    rc = PrimeiroOperador(argv[2]);
  } else if (modo == "--filial") {
    rc = Filial(argv[2]);
  } else if (modo == "--filial-inicial") {
    rc = FilialInicial();
  } else {
    std::printf("QUIREL V.%s conectado ao banco %s em %s.\n", VersaoExe().c_str(),
                DM->dbQUIREL.Params.Values("Database").c_str(), DM->dbQUIREL.Params.Values("HostName").c_str());
    if (DM->mLoja != 0)
      std::printf("Filial atual: %d - %s\n", DM->mLoja, DM->CliPel.nomFan.c_str());
    else
      std::printf("Nenhuma filial marcada como atual (cdfil000.FilAtu).\n");
  }
  delete DM;
  return rc;
}
