/*
 * Turns the data of one product label into the ordered list of printer commands for a shelf label
 * or a run of product labels. A caller names the language and model, the matching layout works on
 * a cleaned copy of the data, settles the barcode symbol, then appends commands one by one. Order
 * matters, since the list is sent as it stands. The functions share no mutable state, and a
 * barcode that fits no symbol raises an exception that discards the unfinished list, so the caller
 * gets a whole job or none.
 */
#include "products/etiquetas/etiquetas.h"

#include "platform/fiscal/validador.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/sysutils.h"

namespace etiquetas {

namespace {

const std::string STX = "\x02";
const std::string Q = "\"";   // QUOTE

// The texts of a label without their control characters, before any is cut or centred, so the
// widths count what prints. The information lines keep their CR LF separators: each line is
// cleaned when it is split off.
TDados Limpos(TDados d) {
  // The loop goes through pointers so that the assignments change this by-value copy and leave the
  // caller's data alone. The barcode is left out because CodigoDeBarras lets nothing but digits
  // through to a symbol.
  for (std::string* t : {&d.dsc, &d.imp, &d.nomFan, &d.nomEtq}) *t = SemControles(*t);
  return d;
}

// The commands that open each label of the PPLA product layouts.
void AbreRotuloPPLA(TComandos& c) {
  // These three carry an STX in front and the next three do not. Each product label closes with
  // "E", so the layouts repeat the whole opening in every pass of their loops.
  for (const char* s : {"c0000", "f320", "L"}) c.push_back(STX + s + "\n");
  for (const char* s : {"C0000", "H15", "D11"}) c.push_back(std::string(s) + "\n");
  c.push_back(STX + "SB\n");
  c.push_back("PA\n");
  c.push_back("R0000\n");
}

// A PPLA barcode record: the record as the layout places an EAN-13 (rotation, "F", widths,
// height, row, column) with the symbol's own type letter: F EAN-13, G EAN-8, D interleaved 2 of 5
// (the 14 digits of an ITF-14).
std::string BarrasPPLA(std::string registro, const TCodigoBarras& c) {
  // Position 1 of the record must be the type letter: "1F4201900400291" becomes "1G4201900400291"
  // for an EAN-8, with the rest of the placement untouched.
  registro[1] = c.simbologia == TSimbologia::EAN8 ? 'G' : c.simbologia == TSimbologia::ITF14 ? 'D' : 'F';
  return registro + c.digitos + "\n";
}

// A BPLB barcode command at `xy`: its type E30 EAN-13, E80 EAN-8, 2 interleaved 2 of 5 (the
// 14 digits of an ITF-14), narrow bar 2 and wide 4, 60 high, with the digits printed below.
std::string BarrasBPLB(const std::string& xy, const TCodigoBarras& c) {
  const char* tipo = c.simbologia == TSimbologia::EAN8 ? "E80" : c.simbologia == TSimbologia::ITF14 ? "2" : "E30";
  return "B" + xy + ",0," + tipo + ",2,4,60,B," + TextoBPLB(c.digitos) + "\n";
}

bool SoDigitos(const std::string& s) {
  // The empty test is needed because find_first_not_of also returns npos for an empty string,
  // which would then count as digits.
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// A whole GTIN: digits whose last one is the check digit of those before it.
bool GTINValido(const std::string& s) {
  // For "96385074" the check digit of "9638507" is 4, equal to the last digit, so it is valid. The
  // size test comes first so that a digit is left to compute from and the subtraction cannot wrap.
  return s.size() >= 2 && SoDigitos(s) && DigitoGTIN(std::string_view(s).substr(0, s.size() - 1)) == s.back() - '0';
}

// The opening commands of every BPLB label job.
void CabecalhoBPLB(TComandos& c) {
  for (const char* s : {"N", "D9", "S3", "JF", "ZT"}) c.push_back(std::string(s) + "\n");
}

}  // namespace

std::string Centra(std::string_view texto, int coluna) {
  const std::string t = Trim(texto);
  // Signed on purpose: a 50-character text at column 17 gives 17 - 25 = -8 and gets no blanks,
  // while "ARROZ" gets 17 - 2 = 15.
  const int64_t brancos = coluna - Length(t) / 2;
  return brancos > 0 ? std::string(size_t(brancos), ' ') + t : t;
}

std::string CompletaEAN13(const std::string& cba) {
  const std::string t = Trim(cba);
  if (Length(t) > 8) return cba;
  // The prefix shrinks as the code grows, so the base has 12 digits: "123" gives "300000000" +
  // "123", check digit 3, hence "3000000001233". An empty code takes the whole prefix and becomes
  // "3000000000007".
  const std::string base = std::string("300000000000").substr(0, 12 - t.size()) + t;
  const int dv = DigitoGTIN(base);
  return dv < 0 ? base : base + char('0' + dv);   // not all digits: no check digit
}

TCodigoBarras CodigoDeBarras(const std::string& cba) {
  const std::string t = Trim(cba);
  // Tested before the completion below, which would otherwise turn a real EAN-8 into a different
  // number. Eight digits with another last digit do go on to it: "12345678" becomes
  // "3000123456781".
  if (t.size() == 8 && GTINValido(t)) return {TSimbologia::EAN8, t};
  if (Length(t) <= 8) {
    const std::string c = CompletaEAN13(t);
    if (GTINValido(c)) return {TSimbologia::EAN13, c};
  } else if (t.size() <= 13) {
    // GTIN weights run from the right, so leading zeros leave the check digit unchanged:
    // "036000291452" becomes "0036000291452" and stays valid.
    const std::string c = std::string(13 - t.size(), '0') + t;
    if (GTINValido(c)) return {TSimbologia::EAN13, c};
  } else if (t.size() == 14 && GTINValido(t)) {
    return {TSimbologia::ITF14, t};
  }
  throw ECodigoBarras("o código " + t +
                      " não cabe em nenhum código de barras da etiqueta (EAN-8, EAN-13 ou DUN-14 com o dígito "
                      "verificador certo)");
}

std::string Preco(double val) { return FormatFloat("###,##0.00", val); }

namespace {
// The length of the control character starting at `i` (0 when none): a C0 control or DEL, or a
// C1 control (U+0080 to U+009F, two bytes in UTF-8).
size_t Controle(std::string_view t, size_t i) {
  // Where char is signed, bytes from 0x80 up would be negative and pass the "< 0x20" test, so
  // accented letters would be dropped without this cast.
  const auto c = static_cast<unsigned char>(t[i]);
  if (c < 0x20 || c == 0x7F) return 1;
  // Both bytes are needed to decide: C2 85 is a control, but C2 A0 (a no-break space) is text and
  // stays. A lone C2 at the end counts as text.
  if (c == 0xC2 && i + 1 < t.size()) {
    const auto n = static_cast<unsigned char>(t[i + 1]);
    if (n >= 0x80 && n <= 0x9F) return 2;
  }
  return 0;
}
}  // namespace

std::string SemControles(std::string_view texto) {
  std::string r;
  r.reserve(texto.size());
  for (size_t i = 0; i < texto.size();) {
    if (const size_t n = Controle(texto, i)) {
      i += n;
      continue;
    }
    r += texto[i++];
  }
  return r;
}

bool TemControles(std::string_view texto) {
  for (size_t i = 0; i < texto.size(); ++i)
    if (Controle(texto, i)) return true;
  return false;
}

std::string TextoPPLA(std::string_view texto) { return SemControles(texto); }

std::string TextoBPLB(std::string_view texto) {
  // The text TV 32" comes out as "TV 32\"", so its own quote does not close the field early.
  std::string r = Q;
  for (char c : SemControles(texto)) {
    if (c == '"' || c == '\\') r += '\\';
    r += c;
  }
  return r + Q;
}

TComandos GondolaPPLA(const TDados& dados, const std::string& tipo) {
  const TDados d = Limpos(dados);
  TComandos c;
  for (const char* s : {"n", "M0500", "O0220", "V0", "f326", "L"}) c.push_back(STX + s + "\n");
  c.push_back("D11\n");
  c.push_back("A2\n");
  // "CC" adds the trade name and one more record; the barcode, description and price below go out
  // for any type.
  if (tipo == "CC") {
    c.push_back("1X1100000940003L408001\n");
    c.push_back("1911A0600990001" + TextoPPLA(Centra(Copy(d.nomFan, 1, 50), 25)) + "\n");
  }
  c.push_back(BarrasPPLA("1F4201900400291", CodigoDeBarras(d.cba)));
  c.push_back("1911A1000700001" + TextoPPLA(Centra(Copy(d.dsc, 1, 50), 17)) + "\n");
  c.push_back("1922A1800090067" + TextoPPLA("R$ " + Preco(d.val)) + "\n");
  c.push_back(STX + "Q0001\n");
  c.push_back("E\n");
  return c;
}

TComandos GondolaBPLB(const TDados& dados, const std::string& tipo) {
  const TDados d = Limpos(dados);
  TComandos c;
  CabecalhoBPLB(c);
  // Texts are cut and centred before TextoBPLB escapes them. Cutting afterwards could split an
  // escape pair and leave a backslash in front of the closing quote. A description of the full 45
  // characters gets 22 - 22 = 0 blanks.
  const std::string D = Centra(Copy(d.dsc, 1, 45), 22), S = Centra(Copy(d.nomFan, 1, 22), 11);
  const std::string preco = Preco(d.val);
  if (tipo == "SC") {
    c.push_back("A050,020,0,4,1,2,N," + TextoBPLB(D) + "\n");
    c.push_back("A020,080,0,5,2,2,N," + TextoBPLB("$ " + preco) + "\n");
    c.push_back(BarrasBPLB("580,110", CodigoDeBarras(d.cba)));
  }
  if (tipo == "CC") {
    c.push_back("LO35,35,740,2\n");
    c.push_back("A040,015,0,3,2,1,N," + TextoBPLB(S) + "\n");
    c.push_back("A040,045,0,4,1,2,N," + TextoBPLB(D) + "\n");
    c.push_back("A040,100,0,5,1,2,N," + TextoBPLB("R$ " + preco) + "\n");
    c.push_back(BarrasBPLB("540,110", CodigoDeBarras(d.cba)));
  }
  c.push_back("P1\n");
  return c;
}

// 5 labels give (5 + 1) / 2 = 3 pairs, and 6 give 3 as well; zero or a negative quantity gives
// none.
int Pares(int qtd) { return qtd > 0 ? (qtd + 1) / 2 : 0; }

TComandos ProdutoPPLA50x25(const TDados& dados, int qtd) {
  const TDados d = Limpos(dados);
  TComandos c;
  for (const char* s : {"m", "M0250", "L"}) c.push_back(STX + s + "\n");
  // The description fills two lines, characters 1 to 40 and 41 to 70; the rest is not printed.
  // Trim removes a blank left at the cut.
  const std::string T = TextoPPLA(Centra(Copy(d.nomEtq, 1, 40), 26)), L1 = TextoPPLA(Trim(Copy(d.dsc, 1, 40))),
                    L2 = TextoPPLA(Trim(Copy(d.dsc, 41, 30))), preco = TextoPPLA(Preco(d.val)),
                    imp = TextoPPLA(d.imp);
  // Resolved once before the loop, so a bad code raises before any label is built.
  const TCodigoBarras cod = CodigoDeBarras(d.cba);
  for (int par = 0; par < Pares(qtd); ++par) {
    AbreRotuloPPLA(c);
    // Each pass writes both labels of a pair. The right one repeats the left one's records with
    // the last four digits 500 higher, 0045 against 0545.
    c.push_back("191100102150045" + T + "\n");
    c.push_back("191100101900045" + L1 + "\n");
    c.push_back("191100101700045" + L2 + "\n");
    c.push_back("191100102150545" + T + "\n");
    c.push_back("191100101900545" + L1 + "\n");
    c.push_back("191100101700545" + L2 + "\n");
    c.push_back(BarrasPPLA("1F5209000500045", cod));
    if (d.comPreco) c.push_back("191300200500355" + preco + "\n");
    c.push_back(BarrasPPLA("1F5209000500545", cod));
    if (d.comPreco) c.push_back("191300200500855" + preco + "\n");
    if (!d.imp.empty()) {
      c.push_back("191100100150045" + imp + "\n");
      c.push_back("191100100150545" + imp + "\n");
    }
    c.push_back("E\n");
  }
  return c;
}

TComandos ProdutoPPLA70x40(const TDados& dados, int qtd) {
  const TDados d = Limpos(dados);
  TComandos c;
  for (const char* s : {"m", "M0250", "L"}) c.push_back(STX + s + "\n");
  const std::string T = TextoPPLA(Centra(Copy(d.nomEtq, 1, 40), 35)), preco = TextoPPLA("R$ " + Preco(d.val)),
                    imp = TextoPPLA(d.imp);
  const TCodigoBarras cod = CodigoDeBarras(d.cba);
  // The description is placed by its length as stored, blanks included.
  const int64_t brancos = 20 - Length(d.dsc) / 2;
  const std::string D = TextoPPLA((brancos > 0 ? std::string(size_t(brancos), ' ') : std::string()) + Trim(d.dsc));
  std::vector<std::string> info;
  if (!d.inf.empty()) {
    // The mark added at the end lets the loop find the last line too: "A", CR LF, "B" becomes
    // "A|&|B|&|" and yields "A" and "B". A text that already ends in CR LF yields one more, empty
    // line, which still takes up a row.
    std::string s = StringReplace(d.inf, "\r\n", "|&|") + "|&|";
    for (size_t ini = 0, fim; (fim = s.find("|&|", ini)) != std::string::npos; ini = fim + 3)
      info.push_back(TextoPPLA(s.substr(ini, fim - ini)));
  }
  for (int n = 0; n < qtd; ++n) {
    AbreRotuloPPLA(c);
    for (const char* s : {"1X1100000600290L003280", "1X1100000600290L400003", "1X1100003400290L401003",
                          "1X1100000600690L003281"})
      c.push_back(std::string(s) + "\n");
    // Starts again for each label and goes down 20 per line, so three lines sit at 0310, 0290 and
    // 0270.
    int linha = 310;
    for (const std::string& p : info) {
      c.push_back("1911001" + FormatFloat("0000", linha) + "0300" + p + "\n");
      linha -= 20;
    }
    c.push_back("191100103700045" + T + "\n");
    c.push_back("191100203450020" + D + "\n");
    c.push_back(BarrasPPLA("1F5210000700020", cod));
    if (d.comPreco) c.push_back("191300302000070" + preco + "\n");
    if (!d.imp.empty()) c.push_back("191100100150045" + imp + "\n");
    c.push_back("E\n");
  }
  return c;
}

TComandos ProdutoBPLB50x25(const TDados& dados, int qtd) {
  const TDados d = Limpos(dados);
  TComandos c;
  CabecalhoBPLB(c);
  c.push_back("Q192,24\n");
  // The extra text is split at character 18: I1 follows "Imp: " and I2 goes on the next line
  // behind five blanks, which take the place of that word.
  const std::string S = Centra(Copy(d.nomEtq, 1, 17), 8), L1 = Trim(Copy(d.dsc, 1, 30)),
                    L2 = Trim(Copy(d.dsc, 31, 30)), preco = "R$ " + Preco(d.val), I1 = Copy(d.imp, 1, 18),
                    I2 = Copy(d.imp, 19, 30);
  const TCodigoBarras cod = CodigoDeBarras(d.cba);
  c.push_back("A045,005,1,1,1,1,N," + TextoBPLB(S) + "\n");
  c.push_back("A445,005,1,1,1,1,N," + TextoBPLB(S) + "\n");
  c.push_back("A050,010,0,2,1,2,N," + TextoBPLB(L1) + "\n");
  c.push_back("A450,010,0,2,1,2,N," + TextoBPLB(L1) + "\n");
  c.push_back("A050,045,0,2,1,2,N," + TextoBPLB(L2) + "\n");
  c.push_back("A450,045,0,2,1,2,N," + TextoBPLB(L2) + "\n");
  // With the extra text, price and barcode move up by 20 to make room for the rows at 155 and 168.
  // Bars 60 high starting at 080 end at 140; from 100 they would reach 160 and run into the first
  // of those rows.
  if (!d.imp.empty()) {
    if (d.comPreco) {
      c.push_back("A050,100,0,2,1,2,N," + TextoBPLB(preco) + "\n");
      c.push_back("A450,100,0,2,1,2,N," + TextoBPLB(preco) + "\n");
    }
    c.push_back(BarrasBPLB("200,080", cod));
    c.push_back(BarrasBPLB("600,080", cod));
    c.push_back("A060,155,0,1,1,1,N," + TextoBPLB("Imp: " + I1) + "\n");
    c.push_back("A060,168,0,1,1,1,N," + TextoBPLB("     " + I2) + "\n");
    c.push_back("A460,155,0,1,1,1,N," + TextoBPLB("Imp: " + I1) + "\n");
    c.push_back("A460,168,0,1,1,1,N," + TextoBPLB("     " + I2) + "\n");
  } else {
    if (d.comPreco) {
      c.push_back("A050,120,0,2,1,2,N," + TextoBPLB(preco) + "\n");
      c.push_back("A450,120,0,2,1,2,N," + TextoBPLB(preco) + "\n");
    }
    c.push_back(BarrasBPLB("200,100", cod));
    c.push_back(BarrasBPLB("600,100", cod));
  }
  // The pair is described once and the count does the repeating, unlike the PPLA layouts, which
  // write out each pass: 5 labels end in "P3".
  c.push_back("P" + FormatFloat("###0", Pares(qtd)) + "\n");
  return c;
}

TComandos Gondola(const std::string& ling, const TDados& d, const std::string& tipo) {
  // The match is exact, so the language must arrive in capitals. The empty list tells the caller
  // to report an unknown language instead of opening the printer.
  if (ling == "PPLA") return GondolaPPLA(d, tipo);
  if (ling == "BPLB") return GondolaBPLB(d, tipo);
  return {};
}

TComandos Produto(const std::string& ling, const std::string& modelo, const TDados& d, int qtd) {
  if (ling == "PPLA" && modelo == "50X25X2") return ProdutoPPLA50x25(d, qtd);
  if (ling == "PPLA" && modelo == "70X40X1") return ProdutoPPLA70x40(d, qtd);
  if (ling == "BPLB" && modelo == "50X25X2") return ProdutoBPLB50x25(d, qtd);
  return {};
}

std::string Bytes(const TComandos& c) {
  std::string b;
  // Converts command by command, as the print job does when it writes them, so the result is the
  // same byte sequence.
  for (const std::string& s : c) b += Utf8ToCp1252(s);
  return b;
}

}  // namespace etiquetas
