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
// trunk 0 ("(011) 98765-4321") and the country code 55 ("+55 11 3285-1234") are not part of it;
// 55 is taken for the country only when more than area code and number remain, since 55 is also
// an area code. Whatever else was typed stays in, so a value that is no phone is still seen.
std::string TelefoneSped(std::string_view texto);

// Most digits of a phone with its area code: two for the area and 8 (a fixed line) or 9 (a
// mobile) for the number.
inline constexpr size_t kMenorTelefone = 10;

// "" when `texto` is empty or a phone the file can carry (area code and number, 10 or 11 digits
// once written as TelefoneSped writes it), else why not, in words for the person who typed it.
// `telefone` receives the phone as the file carries it.
std::string ConfereTelefone(std::string_view texto, std::string& telefone);

// A registration as the file carries it (0000 and 0150 IE, SUFRAMA): without the dots, hyphens,
// slashes and blanks typed in it, which would make it longer than its field.
std::string InscricaoSped(std::string_view texto);

// "" when `texto` is a state registration the participant register (0150 IE) can carry once
// written as InscricaoSped writes it: empty, "ISENTO" (any case), or at most the field's
// characters; else the message for the person who typed it, naming it.
std::string ConfereInscricaoEstadual(std::string_view texto);

}  // namespace sped
