#pragma once
// Database schema of QUIREL: the tables that exist before the first numbered upgrade step
// (created here for a new database), the numbered steps themselves, and the runner that brings a
// database to the newest version at start-up (TDM::vChecaMudanca).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TDM;

namespace esquema {

// Newest schema version: the number of the last step of the list.
inline constexpr const char* VersaoAtual = "01010206";

// Conversions that a few steps run in code after their statements (E runs before them).
enum class TConversao { Nenhuma, A, B, C, D, E, F, G };

// One numbered step: statement texts in order, each ending in ";" (an entry without ";" joins
// the following ones, see TDM::FazPasso), and the conversion it runs, if any.
struct TPasso {
  std::string num;
  std::vector<std::string> sentencas;
  TConversao conversao = TConversao::Nenhuma;
};

// The step list in the order it is applied ("01010057" stands twice).
const std::vector<TPasso>& Passos();

// Statements that create the tables that exist before the first step, and the single row of
// tbsis000 with an empty version. Every table is created "if not exists".
const std::vector<std::string>& SentencasBase();

// Tables whose rows are seeded by the steps or are system records: rows there do not make a
// database one that "holds data" (see the upgrade's decision on an unreadable version).
bool TabelaDeSistema(const std::string& tabelaMinuscula);

// The points a step passes on its way to its stamp. A step is stamped only at the end, once its
// statements, the restore of the tables it set aside and its conversion are done, so that an
// upgrade stopped anywhere before (the program killed, the machine switched off) runs the whole
// step again at the next start.
enum class TMomento {
  DepoisDasSentencas,    // the step's statements ran
  DepoisDaRestauracao,   // the rows of the tables it set aside are back
  NaConversao,           // after each write of its conversion
  AntesDoCarimbo,        // everything is done but the stamp
};

// Follows the upgrade from outside: the progress window, and tests.
class IProgresso {
public:
  virtual ~IProgresso() = default;
  // A step is about to run: the version read at start and the step's number.
  virtual void Inicio(const std::string& instalada, const std::string& passo) = 0;
  // The step ended; stamped is false when one of its statements failed.
  virtual void Fim(const std::string& passo, bool carimbado) = 0;
  // The step reached a point on its way (tests stop the upgrade there).
  virtual void Momento(const std::string& passo, TMomento momento) {}
};

// What an upgrade run did, for tests and for the log of a refused upgrade.
struct TResultado {
  enum class Caso {
    Normal,          // the stored version was read; the steps above it ran
    BancoNovo,       // no version and no trace of any step: base tables created, every step ran
    VersaoRecuperada,// no version in tbsis000, restored from the second copy in tbpar000
    SemDados,        // no version, steps have left traces but no table holds data: every step ran
    Recusado,        // no version on a database that holds data: nothing ran
  };
  Caso caso = Caso::Normal;
  std::string versaoLida;                       // what PegaVersaoBD returned at the start
  std::vector<std::pair<std::string, bool>> passos;  // steps applied, with their stamp
  // The step that failed, where the upgrade stopped (empty when it went to the end), with the
  // first failed statement and the server's message.
  std::string parouEm;
  std::string sentencaFalha;
  std::string erro;
};

// Gives each branch the SPED period rows (cdspd0f0, status "N") it lacks: every month from the
// one before the branch was registered (cdfil000.FilDtCad) to the last one ended before `hoje`.
// Rows already there are kept. Run at every start, after the upgrade. False when it failed (the
// "Int" error log says why).
bool AbrePeriodosSped(TDM& dm, double hoje);

// The progress window of the upgrade (one window per step, shown while the step runs).
std::unique_ptr<IProgresso> ProgressoJanela();

// The upgrade with a given step list (TDM::vChecaMudanca passes Passos()).
TResultado Atualiza(TDM& dm, const std::vector<TPasso>& passos, IProgresso* progresso);

// Runs the entries of one step (joined by JuntaSentencas), each statement in a transaction of
// its own, every one of them whatever happened to the others; stamps the step when none failed.
// A statement refused because what it would do is already done (FalhaTolerada) is no failure.
// `instalada` is what the progress shows as the installed version. True when stamped.
bool AplicaPasso(TDM& dm, const std::vector<std::string>& entradas, const std::string& num, IProgresso* progresso,
                 const std::string& instalada);


// Whether a statement's failure only says that its work is already there: a column or index
// added twice, a table dropped that is gone, a table created that exists, a seed row inserted
// again (the runner then inserts the rows of the statement that are missing), a table set aside
// ("rename table X to X_ant") that never existed. Steps met such
// statements on databases that had gone part of the way (and a few steps always do); the step
// is then as done as if the statement had run.
bool FalhaTolerada(const std::string& sentenca, unsigned codigo);

// Joins the entries of a step as the runner does: each entry is appended after a blank to a
// pending text; once that text holds a ";" it becomes one statement, without its last
// character. Entries left without a ";" at the end form no statement.
std::vector<std::string> JuntaSentencas(const std::vector<std::string>& entradas);

// Tables a step sets aside ("rename table X to X_ant") to copy their rows into the table it
// creates in their place; the upgrade brings the rows back after the step's statements.
std::vector<std::string> TabelasGuardadas(const TPasso& passo);

// A trigger that gives a new row of `tabela` without a sequence (0 or null in `seq`) the next
// number within its group (`grupo`: the comma-separated columns that identify the group).
std::string NumeracaoNoGrupo(const std::string& tabela, const std::string& seq, const std::string& grupo,
                             bool seNaoExiste = false);

// The stamp a step writes when all its statements succeeded.
std::string Carimbo(const std::string& num);

// The free-text columns of the schema ("table.column"): names, addresses, descriptions and
// observations, the only texts the data module's connection keeps as their first characters when
// they do not fit (TSQLConnection::SetFreeTexts). Any other text column is refused whole.
const std::vector<std::string>& TextosLivres();

// Every statement a new database receives from the base and the steps, with the stamps, in the
// order the upgrade sends them (statements joined as the runner joins them, without the final
// ";"). Conversions are left out: on a new database they find no rows.
std::vector<std::string> SentencasBancoNovo();

}  // namespace esquema
