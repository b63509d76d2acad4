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

}  // namespace sped
