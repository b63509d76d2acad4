#pragma once
// The command streams of the thermal label printers: shelf labels and product labels in the
// PPLA and BPLB languages. Each function returns the commands in the order they are sent, each
// ending with LF, as UTF-8 texts; the job converts each one to Windows-1252 when it writes it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/sysutils.h"

namespace etiquetas {

// What a label prints.
struct TDados {
  std::string dsc;      // product description
  std::string cba;      // barcode as the caller set it
  double val = 0;       // sale price
  std::string inf;      // information lines (CR LF), one-across label only
  std::string imp;      // extra "Imp: " text of the product labels
  std::string nomFan;   // the shop's trade name (shelf labels)
  std::string nomEtq;   // the branch's label name (product labels)
  bool comPreco = true; // "COM PRECO DE VENDA"
};

using TComandos = std::vector<std::string>;

// The trimmed text preceded by `coluna` minus half its length (toward zero) blanks.
std::string Centra(std::string_view texto, int coluna);
// A short code completed to EAN-13: up to 8 characters go after the prefix "3000..." with the
// check digit; longer codes go as the caller set them.
std::string CompletaEAN13(const std::string& cba);

// The symbols a label prints a code in.
enum class TSimbologia { EAN13, EAN8, ITF14 };
struct TCodigoBarras {
  TSimbologia simbologia = TSimbologia::EAN13;
  std::string digitos;   // what the symbol carries
};
// A code no symbol of the labels can carry; the message names it.
class ECodigoBarras : public Exception {
  using Exception::Exception;
};
// The symbol of a product's code, which a scanner reads back as the code the tills look up:
// a valid EAN-8 as EAN-8; any other code of up to 8 characters completed to EAN-13 (above);
// 9 to 13 digits that are a GTIN-13 with its leading zeros (an EAN-13, or a UPC-A as 0 and its
// 12 digits) as EAN-13; a GTIN-14 (a carton's DUN-14) as ITF-14. Any other code (a wrong check
// digit, letters, more than 14 digits) raises ECodigoBarras: its digits never go into a symbol
// that cannot hold them.
TCodigoBarras CodigoDeBarras(const std::string& cba);
// The price as the labels print it: "###,##0.00".
std::string Preco(double val);

// Printer streams carry text, never commands: every text a label prints goes through the field
// helper of its language. Control characters (a line break, CR, STX, TAB, any C0 or C1 control
// and DEL) would end the command or start one of their own in both languages, so they are
// dropped.
std::string SemControles(std::string_view texto);
// True when the text holds a character SemControles drops.
bool TemControles(std::string_view texto);
// A PPLA text field runs to the end of its line: the text without its control characters.
std::string TextoPPLA(std::string_view texto);
// A BPLB text field is quoted: the text without its control characters, each backslash and
// double quote in it preceded by a backslash (as the language reads them inside a quoted field),
// between double quotes.
std::string TextoBPLB(std::string_view texto);

// The most labels one product run prints; more is a code scanned into the quantity by mistake.
constexpr int kMaxEtiquetas = 9999;

TComandos GondolaPPLA(const TDados& d, const std::string& tipo);
TComandos GondolaBPLB(const TDados& d, const std::string& tipo);
// Two-across labels print pairs: an odd quantity prints one more label, never one less.
int Pares(int qtd);
TComandos ProdutoPPLA50x25(const TDados& d, int qtd);
TComandos ProdutoPPLA70x40(const TDados& d, int qtd);
TComandos ProdutoBPLB50x25(const TDados& d, int qtd);

// The shelf label of a language ("PPLA", "BPLB"); empty for any other.
TComandos Gondola(const std::string& ling, const TDados& d, const std::string& tipo);
// The product labels of a language and model; empty for a combination that has no layout.
TComandos Produto(const std::string& ling, const std::string& modelo, const TDados& d, int qtd);
// The layouts above raise ECodigoBarras for a code that they would print and no symbol carries.

// The commands as the printer receives them: each in Windows-1252, one after the other.
std::string Bytes(const TComandos& c);

}  // namespace etiquetas
