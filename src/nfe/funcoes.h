#pragma once
// Helpers shared by the NF-e XML generator, writer and reader, the protocol writer and the key
// functions: state codes, validity checks of the coded fields, text prepared for and decoded
// from XML (UTF-8 in and out), date-times in the NF-e format and the UTC offset of the issuer's
// state, including the former Brazilian summer time.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/datetime.h"

namespace nfe {

// ---- state codes (IBGE) -------------------------------------------------------------------------

std::string UFDoCodigo(int codigo);          // "SP" for 35, "DF" for 90; empty for an invalid code
int CodigoDaUF(std::string_view uf);         // 35 for "SP"; 0 for "EX" and unknown letters
bool CodigoUFValido(int codigo);             // the 27 states and 90
bool UFValida(std::string_view uf);          // the 27 states and "EX"

// ---- validity checks ----------------------------------------------------------------------------

bool MunicipioValido(int codigo);            // IBGE municipality code; 9999999 (abroad) is valid
// 1 when the country code is in the country list; otherwise 0 when its check digit is
// consistent and -1 when not. Only 1 means valid.
int ConferirCodigoPais(int codigo);
bool ValidarItemListaServico(int item);      // item of the municipal service list, 101 = 1.01
bool ModeloNFReferenciadaValido(int modelo, double versao);   // 1; from layout 4.00 also 2
bool ISUFValida(std::string_view isuf);      // SUFRAMA registration
// The platform validator's checks: true when it reports no error.
bool CNPJValido(std::string_view cnpj);
bool CPFValido(std::string_view cpf);
bool CNPJouCPFValido(std::string_view doc);  // CNPJ when more than 11 digits, else CPF
bool IEValida(std::string_view ie, std::string_view uf);
bool GTINValido(std::string_view gtin);
bool PrefixoGTINValido(std::string_view gtin);

// ---- small text helpers -------------------------------------------------------------------------

bool SoDigitos(std::string_view s);          // not empty, and only 0-9
std::string SomenteDigitos(std::string_view s);   // the digits of the text, in order
// The text declares UTF-8: within its first 50 characters, lower-cased, "encoding" and after it
// "utf-8".
bool DeclaraUtf8(std::string_view texto);
// The number in decimal, padded on the left with "0" and cut to its rightmost `largura` characters.
std::string ZerosEsquerda(int64_t numero, int largura);
// Trimmed street number; when adjusting, one or two digits are padded to three ("7" -> "007").
std::string AjustarNumeroEndereco(bool ajustar, std::string_view numero);
template <class T>
T IIfVariant(bool condicao, T seVerdadeiro, T seFalso) {
  return condicao ? seVerdadeiro : seFalso;
}
// True when the text begins with one of the items of a list written |item|item|...|.
bool ComecaComItemDaLista(std::string_view texto, std::string_view lista);
// 1-based character position of the first occurrence at or after `inicio`; 0 when none.
int64_t PosicaoDesde(std::string_view procurado, std::string_view texto, int64_t inicio);
// Byte offset of the first occurrence of `alvo` in `texto` at or after `de`; npos when none (an
// empty `alvo` is never found, as a search for nothing finds nothing on the screens' side either).
std::size_t Procurar(std::string_view texto, std::string_view alvo, std::size_t de = 0);

// ---- text for XML -------------------------------------------------------------------------------

// Text made safe for an XML element of the NF-e layouts, whose text range is U+0020 to U+00FF:
// line breaks replaced when asked (by `quebraLinha`, a blank when that is empty), accents removed
// when asked (the text then keeps printable ASCII only), other control characters made blanks and
// characters beyond U+00FF made "?", the five XML special characters escaped, runs of blanks
// reduced to one when asked, and the result trimmed. Line breaks kept (not replaced) stay as
// they are. The text stays UTF-8.
std::string PrepararTextoXml(bool retirarEspacos, std::string_view texto, bool retirarAcentos = true,
                             bool substituirQuebras = true, std::string_view quebraLinha = "");
// The same text appended to `destino` (what is already there is left as it is).
void AnexarTextoXml(std::string& destino, bool retirarEspacos, std::string_view texto, bool retirarAcentos = true,
                    bool substituirQuebras = true, std::string_view quebraLinha = "");
// The text of an XML element decoded: a CDATA section loses its markers and nothing else;
// otherwise every entity and character reference is decoded exactly once ("&amp;lt;" gives
// "&lt;"). The result is trimmed.
std::string DecodificarTextoXml(std::string_view texto);

// ---- dates, times and UTC offsets ---------------------------------------------------------------

std::string DataHoraXml(TDateTime d);        // yyyy-mm-ddThh:nn:ss
// The UTC offset ("-03:00") for the state at that moment, by the shared TTimeZoneConf.
std::string FusoHorarioUF(std::string_view uf, TDateTime momento);
std::string FusoHorarioSistema();            // the machine's current offset, "+hh:mm" / "-hh:mm"
bool EmHorarioDeVerao(std::string_view uf, TDateTime momento);
TDateTime InicioHorarioVerao(int ano);       // 0 from 2019 on
TDateTime FimHorarioVerao(int ano);          // 0 from 2020 on

// ---- the time-zone setting ----------------------------------------------------------------------

enum TTimeZoneModoDeteccao { tzSistema, tzUF, tzManual };

class TTimeZoneConf {
public:
  TTimeZoneModoDeteccao ModoDeteccao() const { return FModoDeteccao; }
  // A mode other than tzManual empties TimeZoneStr; tzManual without a text takes the machine's.
  void SetModoDeteccao(TTimeZoneModoDeteccao modo);
  const std::string& TimeZoneStr() const { return FTimeZoneStr; }
  // Only in tzManual; raises Exception with the reason when the text is no offset like -03:00,
  // keeping the previous text.
  void SetTimeZoneStr(std::string_view valor);
  void Assign(const TTimeZoneConf& origem);   // copies mode and text unchanged

private:
  TTimeZoneModoDeteccao FModoDeteccao = tzSistema;
  std::string FTimeZoneStr;
};

// The process-wide setting every offset of the writer comes from.
TTimeZoneConf& TimeZoneConfGlobal();

}  // namespace nfe
