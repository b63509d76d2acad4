#pragma once
// The sizes of the register fields, as the EFD ICMS/IPI layout sets them: one table for the whole
// writer, read by the line builder while it builds a register's line. A free text (a name, an
// address, a description) longer than its field is kept as its first characters; a code, key,
// number or registration longer than its field is refused, since a file with a wrong code is
// worse than none.
#include <string>
#include <string_view>
#include <vector>

namespace sped {

enum class TConteudoCampo : unsigned char {
  Livre,   // cut to the field's size, counting characters
  Codigo,  // refused when it does not fit
};

struct TCampoLeiaute {
  std::string nome;
  int tamanho = 0;  // most characters the layout allows; 0 when it sets none (amounts, dates...)
  TConteudoCampo conteudo = TConteudoCampo::Livre;
  bool identifica = false;  // names the register's document (or participant, item...) in messages
};

struct TLeiauteRegistro {
  std::string registro;               // "0150"; a variant of an older layout as "E113/102"
  std::vector<TCampoLeiaute> campos;  // after the register code, in line order
  bool identifica = false;            // some field names the document
};

// The layout of a register or variant; nullptr for one whose fields have no sizes.
const TLeiauteRegistro* LeiauteRegistro(std::string_view registro);

// Most characters field `campo` of `registro` may hold ("C100", "SER": 3); 0 when the layout
// sets none. The screens, set-up files and imports that feed the file take their limits from
// here, so that what they accept is what the file can carry.
int TamanhoCampo(std::string_view registro, std::string_view campo);

// A phone as the file carries it (FONE, FAX): the area code and the number, digits only. The
// trunk 0 ("(011) 98765-4321"), the country code 55 ("+55 11 3285-1234") and the carrier prefix
// ("0xx11 3285-1234") are not part of it; 55 is taken for the country after a "+", or when more
// than area code and number remain, since 55 is also an area code. A number of no area (0300, 0500, 0800,
// 0900) keeps its 0: "0800 772 1234" is 08007721234. Whatever else was typed stays in, so a value
// that is no phone is still seen.
std::string TelefoneSped(std::string_view texto);

// Most digits of a phone with its area code: two for the area and 8 (a fixed line) or 9 (a
// mobile) for the number.
inline constexpr size_t kMenorTelefone = 10;

// The most characters a phone is written with ("+55 (011) 98765-4321"): a box that takes a phone
// as people write it is at least this long.
inline constexpr int kEscritaTelefone = 20;

// "" when `texto` is empty or a phone the file can carry (once written as TelefoneSped writes it:
// an area code in use and the number, 10 or 11 digits; or 11 digits of a 0800-like number), else
// why not, in words for the person who typed it. `telefone` receives the phone as the file
// carries it (empty when refused).
std::string ConfereTelefone(std::string_view texto, std::string& telefone);

// "" when `texto` is an area code in use as people write it ("11", "011", "(11)", "(011)": the
// trunk 0 is no part of it), and then `ddd` is its two digits; else why not, `ddd` left empty.
std::string ConfereDDD(std::string_view texto, std::string& ddd);

// The most characters an area code is written with ("(011)").
inline constexpr int kEscritaDDD = 5;

// A registration as the file carries it (0000 and 0150 IE, SUFRAMA): without the dots, hyphens,
// slashes and blanks typed in it, which would make it longer than its field.
std::string InscricaoSped(std::string_view texto);

// "" when `texto` is a state registration the participant register (0150 IE) can carry once
// written as InscricaoSped writes it: empty, "ISENTO" (any case), or at most the field's
// characters; else the message for the person who typed it, naming it.
std::string ConfereInscricaoEstadual(std::string_view texto);

}  // namespace sped
