/*
 * Drives the generation of one EFD file from ten block writers that share the settings, the period
 * and one output handle. IniciaGeracao checks the input, opens a work file and resets the
 * counters; the blocks then go out in the order 0, B, C, D, E, G, H, K, 1, 9. A block's writer
 * first calls the one before it if that is not yet marked Gravado, so asking for a late block
 * pulls in the earlier ones. Along the way rows are gathered in block 9's 9900 list, and block 9
 * closes the totals and renames the work file. Termina then empties the blocks and drops the work
 * file object.
 */
#include "sped/sped_fiscal.h"

#include "platform/os/os.h"

#include <cerrno>
#include <sys/stat.h>

namespace sped {

namespace {

// The first day of a year, compared with the initial date to decide whether a block exists for the
// period.
TDateTime Desde(int ano) { return EncodeDate(ano, 1, 1); }

bool TerminaEmSeparador(std::string_view s) {
  return !s.empty() && (s.back() == '\\' || s.back() == '/');
}

// A row of block 9 taken from a block's counter: made when the counter is above 0 (or always),
// with a second register that has as many lines (C815 with C810, C880 with C870).
template <class Bloco>
struct Contador {
  const char* registro;
  // A pointer to member, so the tables can be constants: the value is read from the block at the
  // moment its rows are made.
  int Bloco::*contador;
  bool sempre = false;
  const char* par = nullptr;
};

// Builds the code text and the counter's name from one token: CONTADOR(B, B020) gives "B020" and
// &TBloco_B::RegistroB020Count. A register without such a counter fails to compile; sempre and par
// keep their defaults.
#define CONTADOR(B, R) Contador<TBloco_##B>{#R, &TBloco_##B::Registro##R##Count}

// The rows come out in table order. A register that a block writes but that is not in its table
// gets no 9900 row, so a new register has to be added here as well.
const Contador<TBloco_B> kContadoresB[] = {
    CONTADOR(B, B020), CONTADOR(B, B025), CONTADOR(B, B030), CONTADOR(B, B035),
    CONTADOR(B, B350), CONTADOR(B, B420), CONTADOR(B, B440), CONTADOR(B, B460),
    CONTADOR(B, B470), CONTADOR(B, B500), CONTADOR(B, B510)};

// C810 and C870 are spelled out because they carry a partner: a C810 counter of 3 gives a row of 3
// for C810 and another of 3 for C815.
const Contador<TBloco_C> kContadoresC[] = {
    CONTADOR(C, C100), CONTADOR(C, C101), CONTADOR(C, C105), CONTADOR(C, C110), CONTADOR(C, C111),
    CONTADOR(C, C112), CONTADOR(C, C113), CONTADOR(C, C114), CONTADOR(C, C115), CONTADOR(C, C116),
    CONTADOR(C, C120), CONTADOR(C, C130), CONTADOR(C, C140), CONTADOR(C, C141), CONTADOR(C, C160),
    CONTADOR(C, C165), CONTADOR(C, C170), CONTADOR(C, C171), CONTADOR(C, C172), CONTADOR(C, C173),
    CONTADOR(C, C174), CONTADOR(C, C175), CONTADOR(C, C176), CONTADOR(C, C177), CONTADOR(C, C178),
    CONTADOR(C, C179), CONTADOR(C, C180), CONTADOR(C, C185), CONTADOR(C, C190), CONTADOR(C, C191),
    CONTADOR(C, C195), CONTADOR(C, C197), CONTADOR(C, C300), CONTADOR(C, C310), CONTADOR(C, C320),
    CONTADOR(C, C321), CONTADOR(C, C330), CONTADOR(C, C350), CONTADOR(C, C370), CONTADOR(C, C380),
    CONTADOR(C, C390), CONTADOR(C, C400), CONTADOR(C, C405), CONTADOR(C, C410), CONTADOR(C, C420),
    CONTADOR(C, C425), CONTADOR(C, C430), CONTADOR(C, C460), CONTADOR(C, C465), CONTADOR(C, C470),
    CONTADOR(C, C480), CONTADOR(C, C490), CONTADOR(C, C495), CONTADOR(C, C500), CONTADOR(C, C510),
    CONTADOR(C, C590), CONTADOR(C, C591), CONTADOR(C, C595), CONTADOR(C, C597), CONTADOR(C, C600),
    CONTADOR(C, C601), CONTADOR(C, C610), CONTADOR(C, C690), CONTADOR(C, C700), CONTADOR(C, C790),
    CONTADOR(C, C791), CONTADOR(C, C800),
    {"C810", &TBloco_C::RegistroC810Count, false, "C815"},
    CONTADOR(C, C850), CONTADOR(C, C860),
    {"C870", &TBloco_C::RegistroC870Count, false, "C880"},
    CONTADOR(C, C890)};

const Contador<TBloco_D> kContadoresD[] = {
    CONTADOR(D, D100), CONTADOR(D, D101), CONTADOR(D, D110), CONTADOR(D, D120), CONTADOR(D, D130),
    CONTADOR(D, D140), CONTADOR(D, D150), CONTADOR(D, D160), CONTADOR(D, D161), CONTADOR(D, D162),
    CONTADOR(D, D170), CONTADOR(D, D180), CONTADOR(D, D190), CONTADOR(D, D195), CONTADOR(D, D197),
    CONTADOR(D, D300), CONTADOR(D, D301), CONTADOR(D, D310), CONTADOR(D, D350), CONTADOR(D, D355),
    CONTADOR(D, D360), CONTADOR(D, D365), CONTADOR(D, D370), CONTADOR(D, D390), CONTADOR(D, D400),
    CONTADOR(D, D410), CONTADOR(D, D411), CONTADOR(D, D420), CONTADOR(D, D500), CONTADOR(D, D510),
    CONTADOR(D, D530), CONTADOR(D, D590), CONTADOR(D, D600), CONTADOR(D, D610), CONTADOR(D, D690),
    CONTADOR(D, D695), CONTADOR(D, D696), CONTADOR(D, D697)};

// E100 and E110 have their rows even without a line.
const Contador<TBloco_E> kContadoresE[] = {
    {"E100", &TBloco_E::RegistroE100Count, true}, {"E110", &TBloco_E::RegistroE110Count, true},
    CONTADOR(E, E111), CONTADOR(E, E112), CONTADOR(E, E113), CONTADOR(E, E115), CONTADOR(E, E116),
    CONTADOR(E, E200), CONTADOR(E, E210), CONTADOR(E, E220), CONTADOR(E, E230), CONTADOR(E, E240),
    CONTADOR(E, E250), CONTADOR(E, E300), CONTADOR(E, E310), CONTADOR(E, E311), CONTADOR(E, E312),
    CONTADOR(E, E313), CONTADOR(E, E316), CONTADOR(E, E500), CONTADOR(E, E510), CONTADOR(E, E520),
    CONTADOR(E, E530), CONTADOR(E, E531)};

const Contador<TBloco_G> kContadoresG[] = {CONTADOR(G, G110), CONTADOR(G, G125), CONTADOR(G, G126),
                                           CONTADOR(G, G130), CONTADOR(G, G140)};

const Contador<TBloco_H> kContadoresH[] = {CONTADOR(H, H005), CONTADOR(H, H010), CONTADOR(H, H020),
                                           CONTADOR(H, H030)};

const Contador<TBloco_K> kContadoresK[] = {
    CONTADOR(K, K100), CONTADOR(K, K200), CONTADOR(K, K210), CONTADOR(K, K215), CONTADOR(K, K220),
    CONTADOR(K, K230), CONTADOR(K, K235), CONTADOR(K, K250), CONTADOR(K, K255), CONTADOR(K, K260),
    CONTADOR(K, K265), CONTADOR(K, K270), CONTADOR(K, K275), CONTADOR(K, K280), CONTADOR(K, K290),
    CONTADOR(K, K291), CONTADOR(K, K292), CONTADOR(K, K300), CONTADOR(K, K301), CONTADOR(K, K302)};

// The codes here start with a digit, which the macro accepts because it pastes them between
// Registro and Count, as in Registro1010Count.
const Contador<TBloco_1> kContadores1[] = {
    CONTADOR(1, 1010), CONTADOR(1, 1100), CONTADOR(1, 1105), CONTADOR(1, 1110), CONTADOR(1, 1200),
    CONTADOR(1, 1210), CONTADOR(1, 1250), CONTADOR(1, 1255), CONTADOR(1, 1300), CONTADOR(1, 1310),
    CONTADOR(1, 1320), CONTADOR(1, 1350), CONTADOR(1, 1360), CONTADOR(1, 1370), CONTADOR(1, 1390),
    CONTADOR(1, 1391), CONTADOR(1, 1400), CONTADOR(1, 1500), CONTADOR(1, 1510), CONTADOR(1, 1600),
    CONTADOR(1, 1700), CONTADOR(1, 1710), CONTADOR(1, 1800), CONTADOR(1, 1900), CONTADOR(1, 1910),
    CONTADOR(1, 1920), CONTADOR(1, 1921), CONTADOR(1, 1922), CONTADOR(1, 1923), CONTADOR(1, 1925),
    CONTADOR(1, 1926), CONTADOR(1, 1960), CONTADOR(1, 1970), CONTADOR(1, 1975), CONTADOR(1, 1980)};

#undef CONTADOR

// The list owns the new row, and rows stay in the order they were added, so the order of the calls
// is the order of block 9.
void Linha9900(TRegistro9900List& lista, std::string_view registro, int quantidade) {
  TRegistro9900* r = lista.New();
  r->REG_BLC = std::string(registro);
  r->QTD_REG_BLC = quantidade;
}

// The rows of a block from its opener on: the opener, and when the block has data a row for
// every register written.
template <class Bloco, size_t N>
void Linhas9900(TRegistro9900List& lista, const Bloco& b, const TOpenBlocos& abertura,
                const char* x001, const Contador<Bloco> (&contadores)[N]) {
  Linha9900(lista, x001, 1);
  // A block without data has just its opener here; the caller adds the row of the closing register
  // in both cases.
  if (abertura.IND_MOV != imComDados) return;
  for (const auto& c : contadores) {
    int n = b.*c.contador;
    // With sempre set the row is made even at 0, as for E100 and E110 in a block that has data.
    if (n <= 0 && !c.sempre) continue;
    Linha9900(lista, c.registro, n);
    if (c.par) Linha9900(lista, c.par, n);
  }
}

}  // namespace

// Order matters here: the setters and the event objects reach into the blocks, so the blocks are
// created first. Block C receives this object while the blocks after it are still unset.
TSPEDFiscal::TSPEDFiscal() {
  txt_.SetLinhasBuffer(1000);
  b0_ = std::make_unique<TBloco_0>();
  b1_ = std::make_unique<TBloco_1>();
  bB_ = std::make_unique<TBloco_B>();
  bC_ = std::make_unique<TBloco_C>(this);
  bD_ = std::make_unique<TBloco_D>();
  bE_ = std::make_unique<TBloco_E>();
  bG_ = std::make_unique<TBloco_G>();
  bH_ = std::make_unique<TBloco_H>();
  bK_ = std::make_unique<TBloco_K>();
  b9_ = std::make_unique<TBloco_9>();
  // The other blocks, except 9, keep a plain pointer to block 0, which b0_ owns; replacing b0_
  // would mean setting these again.
  b1_->Bloco_0 = bB_->Bloco_0 = bC_->Bloco_0 = bD_->Bloco_0 = bE_->Bloco_0 = bG_->Bloco_0 =
      bH_->Bloco_0 = bK_->Bloco_0 = b0_.get();
  path_ = ProgramDir();
  SetDelimitador("|");
  SetCurMascara("#0.00");
  SetTrimString(true);
  events0_ = std::make_unique<TEventsBloco_0>(*b0_);
  eventsB_ = std::make_unique<TEventsBloco_B>();
  eventsC_ = std::make_unique<TEventsBloco_C>();
  checksC_ = std::make_unique<TChecksBloco_C>();
  eventsD_ = std::make_unique<TEventsBloco_D>(*bD_);
  eventsE_ = std::make_unique<TEventsBloco_E>(*bE_);
}

TSPEDFiscal::~TSPEDFiscal() = default;

// Visits the blocks in file order through their common base, so a setting or reset added here
// reaches all ten. The blocks must already exist.
template <class F>
void TSPEDFiscal::ParaCadaBloco(F f) {
  for (TSPED* b : std::initializer_list<TSPED*>{b0_.get(), bB_.get(), bC_.get(), bD_.get(),
                                                bE_.get(), bG_.get(), bH_.get(), bK_.get(),
                                                b1_.get(), b9_.get()})
    f(*b);
}

// ---- properties ----------------------------------------------------------------------------------

void TSPEDFiscal::SetPath(std::string_view path) {
  // The path is stored with its separator at the end because the file name is appended directly:
  // "c:\sped" becomes "c:\sped\" and "/srv/sped" becomes "/srv/sped/".
  std::string p = Trim(path);
  if (p.empty()) throw ESPEDFiscalException("Campo não pode ser vazio!");
  // A backslash ends a Windows path (mapped when the file is opened); a slash ends a local one.
  if (!TerminaEmSeparador(p)) p += p.find('\\') != std::string::npos ? '\\' : '/';
  path_ = std::move(p);
}

// Accepts a bare name or a full path. "c:\sped\efd.txt" sets the name to "efd.txt" and passes
// "c:\sped" to SetPath; a bare name leaves the folder as it was.
void TSPEDFiscal::SetArquivo(std::string_view arquivo) {
  if (arquivo == arquivo_) return;
  size_t barra = arquivo.find_last_of("\\/");
  if (barra == std::string_view::npos) {
    arquivo_ = std::string(arquivo);
    return;
  }
  arquivo_ = std::string(arquivo.substr(barra + 1));
  if (barra > 0) SetPath(arquivo.substr(0, barra));
}

// An empty delimiter is refused before anything changes, so this object and the blocks keep the
// same value.
void TSPEDFiscal::SetDelimitador(std::string_view d) {
  if (d.empty()) throw ESPEDFiscalException("Campo não pode ser vazio!");
  delimitador_ = std::string(d);
  ParaCadaBloco([&](TSPED& b) { b.Delimitador = delimitador_; });
}

void TSPEDFiscal::SetTrimString(bool t) {
  trimString_ = t;
  ParaCadaBloco([&](TSPED& b) { b.TrimString = t; });
}

void TSPEDFiscal::SetCurMascara(std::string_view m) {
  if (m.empty())
    throw ESPEDFiscalException("Campo não pode ser vazio! Para deixar sem mascara digite #");
  curMascara_ = std::string(m);
  ParaCadaBloco([&](TSPED& b) { b.CurMascara = curMascara_; });
}

// The blocks get their copy at once; txt_ takes its own in IniciaGeracao, ahead of the date
// checks.
void TSPEDFiscal::SetOnError(TErrorEvent h) {
  onError_ = std::move(h);
  ParaCadaBloco([&](TSPED& b) { b.OnError = onError_; });
}

// The date is kept in three places: here, where it decides which blocks are written, in the
// blocks, and in register 0000. Setting one of them directly would let them disagree.
void TSPEDFiscal::SetDT_INI(TDateTime d) {
  dtIni_ = d;
  ParaCadaBloco([&](TSPED& b) { b.DT_INI = d; });
  b0_->Registro0000().DT_INI = d;
}

void TSPEDFiscal::SetDT_FIN(TDateTime d) {
  dtFin_ = d;
  ParaCadaBloco([&](TSPED& b) { b.DT_FIN = d; });
  b0_->Registro0000().DT_FIN = d;
}

// ---- generation ----------------------------------------------------------------------------------

void TSPEDFiscal::IniciaGeracao() {
  // A second call during a generation does nothing, so SaveFileTXT can follow an explicit
  // IniciaGeracao without starting over.
  if (inicializado_) return;
  // Zero stands for a date that was not set. These refusals come before the disk is touched.
  if (dtIni_ == 0)
    throw ESPEDFiscalException("Informe a data inicial das informações contidas no arquivo!");
  if (dtFin_ == 0)
    throw ESPEDFiscalException("Informe a data final das informações contidas no arquivo!");
  if (Trim(arquivo_).empty() || Trim(path_).empty())
    throw ESPEDFiscalException("Caminho ou nome do arquivo não informado!");

  // A Windows folder ("c:\pelmo\quirel\sped\fiscal") is mapped to its local folder; the file
  // keeps the case of its name, which goes to the accountant as it is.
  txt_.SetNomeArquivo(MapPath(path_) + arquivo_);
  // An earlier file of the same name stays until the new one is whole: the blocks go to a work
  // file beside it, which replaces it only once block 9 is written. A refused generation leaves
  // the file the accountant may already have as it was.
  txt_.Conteudo.Clear();
  const std::string& nome = txt_.NomeArquivo();
  // A folder at the file's name would refuse the file only at its rename, after the whole
  // generation: refused at once.
  struct stat st {};
  // A failing stat is not an error here: normally the file just does not exist yet.
  if (::stat(nome.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    throw ETXTClassErro("Não foi possível criar o arquivo \"" + nome + "\": " + SysErrorMessage(EISDIR));
  // A work file of this name that a generation killed midway (a power cut) left beside the file,
  // in the folder the accountant copies, goes now; another workstation's generation in progress
  // holds its own and keeps it (TAtomicFile).
  TAtomicFile::RemoveStaleWorkFiles(nome);
  // The work file is opened now, so a folder that cannot be written to is reported before the
  // blocks are built; the message gives the final name and the system's reason.
  try {
    temporario_ = std::make_unique<TAtomicFile>(nome);
  } catch (const EInOutError& e) {
    throw ETXTClassErro("Não foi possível criar o arquivo \"" + nome + "\": " + SysErrorMessage(e.ErrorCode));
  }
  // The blocks write into the work file; their messages name the file the clerk looks for.
  ParaCadaBloco([&](TSPED& b) {
    b.SetNomeArquivo(nome);
    // The blocks borrow the handle; temporario_ owns it and must outlive their writing.
    b.SetSaida(temporario_->Handle());
    b.SetLinhasBuffer(txt_.LinhasBuffer());
    b.Gravado = false;
    b.Conteudo.Clear();
  });

  int a, m, d;
  DecodeDate(dtIni_, a, m, d);
  txt_.OnError = onError_;
  // The period is expected to cover whole months, from day 1 to the last day of the final month:
  // an end of 28 February passes in 2023 and not in 2024, which has 29 days.
  txt_.Check(d == 1,
             "CHECAGEM INICIAL: A data inicial deve corresponder ao primeiro dia do mês informado!");
  txt_.Check(dtIni_ <= dtFin_, "CHECAGEM INICIAL: A data final deve se maior que a data inicial!");
  DecodeDate(dtFin_, a, m, d);
  txt_.Check(d == DaysInAMonth(a, m),
             "CHECAGEM INICIAL: A data final deve corresponder ao último dia do mês informado!");

  // The closing registers and the 9999 total are built on these counters, so a value left from an
  // earlier generation would inflate them.
  b0_->Registro0990().QTD_LIN_0 = 0;
  b1_->Registro1990().QTD_LIN_1 = 0;
  bB_->RegistroB990().QTD_LIN_B = 0;
  bC_->RegistroC990().QTD_LIN_C = 0;
  bD_->RegistroD990().QTD_LIN_D = 0;
  bE_->RegistroE990().QTD_LIN_E = 0;
  bG_->RegistroG990().QTD_LIN_G = 0;
  bK_->RegistroK990().QTD_LIN_K = 0;
  bH_->RegistroH990().QTD_LIN_H = 0;
  b9_->Registro9990().QTD_LIN_9 = 0;
  b9_->Registro9999().QTD_LIN = 0;
  // Rows left from before would be listed again in block 9 and counted in its own 9900 row.
  b9_->Registro9900().Clear();
  // Set last, so a refusal above leaves the generation unstarted and WriteBloco_0 still refuses to
  // run.
  inicializado_ = true;
}

// Termina runs on success and on failure alike. After a failure the work file goes, the earlier
// file stays and the exception continues to the caller; after success the rename has already been
// done. Blocks already written in this generation are skipped.
void TSPEDFiscal::SaveFileTXT() {
  try {
    IniciaGeracao();
    WriteBloco_0();
    WriteBloco_B();
    WriteBloco_C(true);
    WriteBloco_D();
    WriteBloco_E();
    WriteBloco_G();
    WriteBloco_H();
    WriteBloco_K();
    WriteBloco_1();
    WriteBloco_9();
  } catch (...) {
    Termina();
    throw;
  }
  Termina();
}

// Gives up a generation in progress: its registers and work file are discarded, and a file already
// standing under the final name is not touched.
void TSPEDFiscal::CancelaGeracao() { Termina(); }

// Empties every block; the registers filled for this generation are gone afterwards.
void TSPEDFiscal::Termina() {
  ParaCadaBloco([](TSPED& b) { b.LimpaRegistros(); });
  txt_.Conteudo.Clear();
  inicializado_ = false;
  // A temporary file not yet renamed (a failure, a cancellation) is removed with its handle. No
  // block writes anywhere (the final name least of all) until the next generation starts.
  ParaCadaBloco([](TSPED& b) {
    b.SetSaida(-1);
    b.SetNomeArquivo({});
  });
  // Comes after the blocks have let go of the handle, so none of them holds one that is already
  // closed.
  temporario_.reset();
}

void TSPEDFiscal::Add9900(std::string_view registro, int quantidade) {
  Linha9900(b9_->Registro9900(), registro, quantidade);
}

// A register with no lines gets no row, unlike Add9900, which adds one whatever the quantity.
void TSPEDFiscal::Add9900Contador(std::string_view registro, int contador) {
  if (contador > 0) Add9900(registro, contador);
}

// Appends the block's lines to the file and marks it written.
void TSPEDFiscal::Grava(TSPED& bloco) {
  bloco.WriteBuffer();
  bloco.Conteudo.Clear();
  // Set after the write: if WriteBuffer throws, the block is not taken for written. From here on
  // its WriteBloco call returns at once.
  bloco.Gravado = true;
}

void TSPEDFiscal::WriteBloco_0() {
  TBloco_0& b = *b0_;
  if (b.Gravado) return;
  // The one place that checks for IniciaGeracao: the other blocks walk back to this one when
  // nothing has been written, so they are refused here too.
  if (!inicializado_) throw ESPEDFiscalException("Métodos \"IniciaGeracao\" não foi executado");
  Add9900("0000", 1);
  b.WriteRegistro0000();
  b.WriteRegistro0001();
  Add9900("0001", 1);
  // This row follows Registro0002Devido and not IND_MOV, so it stands outside the block of rows
  // below.
  if (b.Registro0002Devido()) Add9900("0002", 1);
  if (b.Registro0001().IND_MOV == imComDados) {
    // A row for every register written: the counters count only what went into the file.
    Add9900Contador("0005", b.Registro0005Count);
    Add9900Contador("0015", b.Registro0015Count);
    Add9900("0100", 1);
    Add9900Contador("0150", b.Registro0150Count);
    Add9900Contador("0175", b.Registro0175Count);
    Add9900Contador("0190", b.Registro0190Count);
    Add9900Contador("0200", b.Registro0200Count);
    Add9900Contador("0205", b.Registro0205Count);
    Add9900Contador("0206", b.Registro0206Count);
    Add9900Contador("0210", b.Registro0210Count);
    Add9900Contador("0220", b.Registro0220Count);
    Add9900Contador("0300", b.Registro0300Count);
    Add9900Contador("0305", b.Registro0305Count);
    Add9900Contador("0400", b.Registro0400Count);
    Add9900Contador("0450", b.Registro0450Count);
    Add9900Contador("0460", b.Registro0460Count);
    Add9900Contador("0500", b.Registro0500Count);
    Add9900Contador("0600", b.Registro0600Count);
  }
  Add9900("0990", 1);
  b.WriteRegistro0990();
  Grava(b);
}

void TSPEDFiscal::WriteBloco_B() {
  TBloco_B& b = *bB_;
  if (b.Gravado) return;
  if (!b0_->Gravado) WriteBloco_0();
  // For a period before 2019 the block leaves neither lines nor 9900 rows, yet Grava still marks
  // it written so that the chain can move on.
  if (dtIni_ >= Desde(2019)) {
    b.WriteRegistroB001();
    Linhas9900(b9_->Registro9900(), b, b.RegistroB001(), "B001", kContadoresB);
    Add9900("B990", 1);
    b.WriteRegistroB990();
  }
  Grava(b);
}

// With FechaBloco false the block can be written in portions: repeated calls send lines to the
// file, and a last call with true adds the 9900 rows and C990. A block without data is closed at
// once, whatever the argument.
void TSPEDFiscal::WriteBloco_C(bool FechaBloco) {
  TBloco_C& b = *bC_;
  if (b.Gravado) return;
  if (!bB_->Gravado) WriteBloco_B();
  b.WriteRegistroC001(FechaBloco);
  if (FechaBloco || b.RegistroC001().IND_MOV == imSemDados) {
    Linhas9900(b9_->Registro9900(), b, b.RegistroC001(), "C001", kContadoresC);
    Add9900("C990", 1);
    b.WriteRegistroC990();
    Grava(b);
    return;
  }
  // A portion of the block: its lines go to the file, the block stays open.
  b.WriteBuffer();
  // Emptied so that the next portion does not repeat these lines. Gravado stays false, which is
  // what lets another call in.
  b.Conteudo.Clear();
}

void TSPEDFiscal::WriteBloco_D() {
  TBloco_D& b = *bD_;
  if (b.Gravado) return;
  // Passes true, so a block C still open after its portions is closed before block D begins.
  if (!bC_->Gravado) WriteBloco_C(true);
  b.WriteRegistroD001();
  // Runs after the block's registers are written, because the rows are read from the counters as
  // they stand at that moment.
  Linhas9900(b9_->Registro9900(), b, b.RegistroD001(), "D001", kContadoresD);
  Add9900("D990", 1);
  b.WriteRegistroD990();
  Grava(b);
}

void TSPEDFiscal::WriteBloco_E() {
  TBloco_E& b = *bE_;
  if (b.Gravado) return;
  if (!bD_->Gravado) WriteBloco_D();
  b.WriteRegistroE001();
  Linhas9900(b9_->Registro9900(), b, b.RegistroE001(), "E001", kContadoresE);
  Add9900("E990", 1);
  b.WriteRegistroE990();
  Grava(b);
}

void TSPEDFiscal::WriteBloco_G() {
  TBloco_G& b = *bG_;
  if (b.Gravado) return;
  if (!bE_->Gravado) WriteBloco_E();
  // Block G exists from 2011 on; for an earlier period it is marked written without a line.
  if (dtIni_ >= Desde(2011)) {
    b.WriteRegistroG001();
    Linhas9900(b9_->Registro9900(), b, b.RegistroG001(), "G001", kContadoresG);
    Add9900("G990", 1);
    b.WriteRegistroG990();
  }
  Grava(b);
}

void TSPEDFiscal::WriteBloco_H() {
  TBloco_H& b = *bH_;
  if (b.Gravado) return;
  if (!bG_->Gravado) WriteBloco_G();
  b.WriteRegistroH001();
  Linhas9900(b9_->Registro9900(), b, b.RegistroH001(), "H001", kContadoresH);
  Add9900("H990", 1);
  b.WriteRegistroH990();
  Grava(b);
}

void TSPEDFiscal::WriteBloco_K() {
  TBloco_K& b = *bK_;
  if (b.Gravado) return;
  if (!bH_->Gravado) WriteBloco_H();
  // Same scheme as blocks B and G, with 2016 as the first year.
  if (dtIni_ >= Desde(2016)) {
    b.WriteRegistroK001();
    Linhas9900(b9_->Registro9900(), b, b.RegistroK001(), "K001", kContadoresK);
    Add9900("K990", 1);
    b.WriteRegistroK990();
  }
  Grava(b);
}

void TSPEDFiscal::WriteBloco_1() {
  TBloco_1& b = *b1_;
  if (b.Gravado) return;
  // Block 1 comes after K in the file, so K is the one it waits for.
  if (!bK_->Gravado) WriteBloco_K();
  b.WriteRegistro1001();
  Linhas9900(b9_->Registro9900(), b, b.Registro1001(), "1001", kContadores1);
  Add9900("1990", 1);
  b.WriteRegistro1990();
  Grava(b);
}

void TSPEDFiscal::WriteBloco_9() {
  TBloco_9& b = *b9_;
  if (b.Gravado) return;
  if (!b1_->Gravado) WriteBloco_1();
  // Added before the count below is taken: with 40 rows in the list by then, the 9900 row says 43,
  // and the rows for 9900, 9990 and 9999 bring the list to exactly 43.
  Add9900("9001", 1);
  b.WriteRegistro9001();
  // The 9900 list counts its own lines: this row, then 9990 and 9999.
  Add9900("9900", b.Registro9900().Count() + 1 + 2);
  Add9900("9990", 1);
  Add9900("9999", 1);
  b.WriteRegistro9900();
  b.WriteRegistro9990();
  // Summed after 9990 is written, when the counters have their final values. Nothing is added here
  // for the 9999 line itself, so the total relies on QTD_LIN_9 having counted it.
  int total = b0_->Registro0990().QTD_LIN_0 + b1_->Registro1990().QTD_LIN_1 +
              bC_->RegistroC990().QTD_LIN_C + bD_->RegistroD990().QTD_LIN_D +
              bE_->RegistroE990().QTD_LIN_E + bH_->RegistroH990().QTD_LIN_H +
              b.Registro9990().QTD_LIN_9;
  // The same date condition as in WriteBloco_B; if one changes, the other must follow or the total
  // will not match the lines.
  if (dtIni_ >= Desde(2019)) total += bB_->RegistroB990().QTD_LIN_B;
  if (dtIni_ >= Desde(2011)) total += bG_->RegistroG990().QTD_LIN_G;
  if (dtIni_ >= Desde(2015)) total += bK_->RegistroK990().QTD_LIN_K;
  b.Registro9999().QTD_LIN = total;
  b.WriteRegistro9999();
  // Block 9's lines must be in the work file before the rename below, or the final file would lack
  // its end.
  Grava(b);
  // The file is complete: it takes its final name.
  try {
    // A missing work file is raised as the same exception a failed rename gives, so both reach the
    // caller with one message. After a direct call Termina has not run: the registers stay until
    // CancelaGeracao.
    if (!temporario_) throw EInOutError("sem arquivo temporário", EBADF);
    temporario_->Commit();
  } catch (const EInOutError& e) {
    throw ESPEDFiscalException("Não foi possível gravar o arquivo \"" + txt_.NomeArquivo() +
                               "\": " + SysErrorMessage(e.ErrorCode));
  }
}

}  // namespace sped
