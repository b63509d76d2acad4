#pragma once
// The fill of the SPED generation: for one period row of a branch, reads the taxpayer, the
// processed purchase entries, the issued notes and the till sales of that branch from the
// database and fills the SPED component (blocks 0 and C, and the registers the layout requires
// in E and 1), writing block C in portions so that a month of many documents keeps one portion
// in memory. A function of its own, so that it runs without the window.
#include "sped/sped_fiscal.h"

#include "platform/rtl/datetime.h"

#include <functional>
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

// A failed fill: the message to show; the component was emptied and no file is left.
class EPreencheSped : public Exception {
public:
  using Exception::Exception;
};

// Fills `SF` for the period and leaves it ready for SaveFileTXT (the generation started, block
// C partly written). Every check message of the component and of the fill goes to `mensagens`;
// `status` receives the text of each step (and the progress of the documents). Raises
// EPreencheSped after emptying the component when a statement fails or a step cannot go on.
void PreencheSped(TSPEDFiscal& SF, const TPeriodoSped& periodo, TDM& dm, TModoGeracao modo,
                  std::vector<std::string>& mensagens,
                  const std::function<void(const std::string&)>& status = {});

// The statements the fill of an original file runs for a period, in order (the taxpayer's is
// the data module's).
std::vector<std::string> SentencasPreenchimento(const TPeriodoSped& periodo);

// The whole generation: the fill, then the save under the final name. Returns the full name of
// the file written; the messages are in `mensagens`.
std::string GeraSped(TSPEDFiscal& SF, const TPeriodoSped& periodo, TDM& dm, TModoGeracao modo,
                     std::vector<std::string>& mensagens,
                     const std::function<void(const std::string&)>& status = {});

}  // namespace sped
