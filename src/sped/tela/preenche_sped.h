#pragma once
// The fill of the SPED generation: for one period row of a branch, reads the taxpayer, the
// processed purchase entries, the issued notes and the till sales of that branch from the
// database and fills the SPED component (blocks 0 and C, and the registers the layout requires
// in E and 1), writing block C in portions so that a month of many documents keeps one portion
// in memory. A function of its own, so that it runs without the window.
#include "sped/sped_fiscal.h"

#include "platform/rtl/datetime.h"

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class TDM;

namespace sped {

// The period row of cdspd0f0 the generation is for.
struct TPeriodoSped {
  int SpdFil = 0;
  std::string SpdRef;
  TDateTime SpdDti = 0;
  TDateTime SpdDtf = 0;
};

// 'O' original file, 'V' file without movement, 'S' substitute file.
enum class TModoGeracao : char { Original = 'O', Vazio = 'V', Substituto = 'S' };

// The folder the files go to and the name of a branch's file of a period
// ("SpedFiscal-2024jan-filial1.txt"): every branch writes into the same folder, so the branch is
// part of the name, or one branch's file of a month would replace another's.
inline constexpr const char* kPastaSpedFiscal = "c:\\pelmo\\quirel\\sped\\fiscal";
std::string NomeArquivoSped(TDateTime dtIni, int filial);
// The full local name of the file (and, with ".log" for ".txt", of its messages) of a period row.
std::string CaminhoArquivoSped(const TPeriodoSped& periodo);

// The layout version of register 0000 for a period, by the official table (007 until 2013,
// 008 for 2014, ... 014 from 2020).
TCodVer VersaoLeiaute(TDateTime dtIni);

// The EAN-13 barcode test of items: 13 digits with the standard check digit.
bool EAN13Valido(std::string_view codigo);

// A unit as the documents carry it: the unit's code and how many units its pack holds (1 is the
// unit itself, as a product's own unit always is).
struct TUnidadeEmbalagem {
  std::string unidade;
  int64_t embalagem = 1;
  friend auto operator<=>(const TUnidadeEmbalagem&, const TUnidadeEmbalagem&) = default;
};

// The code of each unit of one file, the one rule by which 0190 lists them and 0200 and 0220
// name them; each code fits UNID (6 characters) and no two units of the file share one:
//  - a unit alone keeps its own code ("UN");
//  - a unit in a pack is the unit followed by the pack size ("CX12"), as every file written so
//    far has it, when that fits and is no other unit's code;
//  - a longer one (or one another unit already takes) is, when the pack is whole thousands, the
//    unit, the thousands and "K" ("PCT1K" for 1000, "UN10K" for 10000), if that fits and is free;
//  - otherwise the unit, "#" and the first number that makes a free code ("PCT#1"), the unit's
//    letters cut from the end where the number needs their room.
// The units are taken in order (unit, then pack), so the same units always give the same codes.
std::map<TUnidadeEmbalagem, std::string> CodigosDeUnidade(const std::set<TUnidadeEmbalagem>& unidades);

// A failed fill: the message to show; the component was emptied and no file is left.
class EPreencheSped : public Exception {
public:
  using Exception::Exception;
};

// Fills `SF` for the period and leaves it ready for SaveFileTXT (the generation started, block
// C partly written). Every read sees the database as it was at the fill's start (one read-only
// transaction of a consistent snapshot on the module's connection, which must have none open):
// a document another workstation stores meanwhile is wholly in the file or wholly out of it,
// never a document without its participant, item or unit. Every check message of the component
// and of the fill goes to `mensagens`; `status` receives the text of each step (and the progress
// of the documents). Raises
// EPreencheSped after emptying the component when a statement fails or a step cannot go on.
void PreencheSped(TSPEDFiscal& SF, const TPeriodoSped& periodo, TDM& dm, TModoGeracao modo,
                  std::vector<std::string>& mensagens,
                  const std::function<void(const std::string&)>& status = {});

// Tests put a second workstation's write here; the program leaves it empty. It runs right after
// each of the fill's reads, with what was read ("os participantes", "os itens", ...).
inline std::function<void(const std::string&)> AposLeituraDoPreenchimento;

// The statements the fill of an original file runs for a period, in order (the taxpayer's is
// the data module's).
std::vector<std::string> SentencasPreenchimento(const TPeriodoSped& periodo);

// The whole generation: the fill, then the save under the final name. Returns the full name of
// the file written; the messages are in `mensagens`.
std::string GeraSped(TSPEDFiscal& SF, const TPeriodoSped& periodo, TDM& dm, TModoGeracao modo,
                     std::vector<std::string>& mensagens,
                     const std::function<void(const std::string&)>& status = {});

}  // namespace sped
