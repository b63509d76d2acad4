/*
 * Validates codes and registrations, prepares and decodes XML text, and works out UTC offsets for
 * the NF-e units. Several checks only wrap the platform validators, while the municipality and
 * country checks compute their digits here. AnexarTextoXml escapes text on its way out and
 * DecodificarTextoXml reads it back, though replaced characters and trimmed blanks are not
 * restored. FusoHorarioUF depends on the shared setting from TimeZoneConfGlobal, and uses the
 * state and the daylight-saving functions only in tzUF mode. A manual offset must be set after the
 * mode has been switched to tzManual.
 */
#include "nfe/funcoes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "nfe/ambiente.h"
#include "nfe/conversao.h"
#include "platform/fiscal/validador.h"
#include "platform/rtl/sysutils.h"

namespace nfe {

namespace {

// Only the ASCII digits count, so digits of other scripts in a time-zone text are refused.
bool EhDigito(char32_t c) { return c >= '0' && c <= '9'; }

// Country codes of the NF-e country table (1058 is Brazil).
constexpr std::array<int, 240> kPaises{
    132,  7560, 175,  230,  370,  400,  418,  434,  477,  531,  590,  639,  647,  655,  698,  728,
    736,  779,  809,  817,  833,  850,  876,  884,  2291, 906,  973,  981,  1015, 1058, 1082, 1112,
    310,  1155, 1198, 1279, 1457, 1414, 1490, 1511, 1546, 1376, 1538, 7889, 1589, 1600, 1635, 5118,
    7412, 1651, 1694, 1732, 1775, 8885, 1830, 1872, 1902, 1937, 1961, 1988, 1953, 1996, 2321, 7838,
    2356, 2402, 6874, 2445, 2399, 2437, 2470, 2461, 2453, 2496, 2518, 2534, 2550, 2593, 8702, 2674,
    2712, 1619, 2755, 2810, 2852, 2895, 2917, 2933, 2976, 3018, 3050, 3093, 3131, 3174, 1504, 3379,
    3255, 3298, 3344, 3310, 3417, 3450, 3514, 3557, 3573, 3611, 3654, 3727, 3697, 3751, 3794, 3832,
    3867, 3913, 3999, 1508, 3964, 4030, 4111, 4200, 4235, 4260, 4278, 4316, 4340, 4383, 4405, 4421,
    4456, 4472, 4499, 4502, 4525, 4553, 4588, 4618, 4642, 4677, 3595, 4723, 4740, 4766, 4774, 4855,
    4880, 4936, 930,  4995, 4901, 5053, 4944, 4952, 4979, 4985, 5010, 5070, 5088, 5177, 5215, 5258,
    5282, 5312, 5355, 5380, 5428, 5487, 5568, 5665, 5738, 5754, 5800, 5452, 5762, 5860, 5894, 5932,
    5991, 6033, 6114, 6076, 6238, 6254, 6289, 6408, 6475, 6602, 6700, 6750, 6769, 6858, 6781, 6777,
    6904, 6912, 6971, 7102, 7153, 6955, 7005, 7056, 7285, 7358, 7370, 7315, 7447, 7480, 7501, 7544,
    7595, 7641, 7676, 7706, 7722, 7765, 7803, 7919, 7820, 7951, 8001, 8109, 8052, 8150, 8206, 8230,
    8249, 8273, 8281, 8311, 8338, 8451, 8478, 5517, 8486, 8508, 8583, 8630, 8664, 8737, 8907, 6653};

// Items of the municipal service list (101 is item 1.01), as inclusive ranges.
constexpr std::pair<int, int> kItensServico[] = {
    {101, 108},   {201, 201},   {302, 305},   {401, 423},   {501, 509},   {601, 605},   {701, 713},
    {716, 722},   {801, 802},   {901, 903},   {1001, 1010}, {1101, 1104}, {1201, 1217}, {1302, 1305},
    {1401, 1413}, {1501, 1518}, {1601, 1601}, {1701, 1706}, {1708, 1724}, {1801, 1801}, {1901, 1901},
    {2001, 2003}, {2101, 2101}, {2201, 2201}, {2301, 2301}, {2401, 2401}, {2501, 2504}, {2601, 2601},
    {2701, 2701}, {2801, 2801}, {2901, 2901}, {3001, 3001}, {3101, 3101}, {3201, 3201}, {3301, 3301},
    {3401, 3401}, {3501, 3501}, {3601, 3601}, {3701, 3701}, {3801, 3801}, {3901, 3901}, {4001, 4001}};

// Municipalities created after the check-digit rule; their codes do not follow it.
constexpr std::array<int, 9> kMunicipiosSemDigito{2201919, 2202251, 2201988, 2611533, 3117836,
                                                  3152131, 4305871, 5203939, 5203962};

// The sign is taken before the split, because -30 / 60 is 0 and would lose it: -30 gives "-00:30"
// and -180 gives "-03:00".
std::string FormatarFuso(int minutos) {
  char sinal = minutos < 0 ? '-' : '+';
  int m = std::abs(minutos);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c%02d:%02d", sinal, m / 60, m % 60);
  return buf;
}

// Walks from the first of the month to its first Sunday (DayOfWeek 1), then adds whole weeks;
// ordem counts from 1. October 2017 begins on a Sunday, so ordem 3 gives the 15th.
TDateTime DomingoDoMes(int ano, int mes, int ordem) {
  TDateTime d = EncodeDate(ano, mes, 1);
  while (DayOfWeek(d) != 1) d = IncDay(d, 1);
  return IncDay(d, 7 * (ordem - 1));
}

// Gauss's method with the constants for 1900 to 2099. The sum a + b counts days from 22 March, and
// from 10 on falls in April: 2016 gives 2 and 3, so 27 March; 2018 gives 10 and 0, so 1 April.
TDateTime DomingoDePascoa(int ano) {
  int a = (19 * (ano % 19) + 24) % 30;
  int b = (2 * (ano % 4) + 4 * (ano % 7) + 6 * a + 5) % 7;
  return a + b < 10 ? EncodeDate(ano, 3, a + b + 22) : EncodeDate(ano, 4, a + b - 9);
}

// Latin-1 letters with diacritics and the few symbols the accent removal also folds.
char32_t SemAcento(char32_t c) {
  // One entry per code from U+00C0 to U+00FF, indexed by c - 0xC0, so the 64 characters must keep
  // their places: U+00C7 is index 7, "C".
  static constexpr char kLatin1[] =
      "AAAAAAACEEEEIIIIDNOOOOOx0UUUUYbBaaaaaaaceeeeiiiionooooo/0uuuuyby";
  if (c >= 0xC0 && c <= 0xFF) return static_cast<char32_t>(kLatin1[c - 0xC0]);
  // Accented letters outside Latin-1 that are folded too. Zero tells the caller there is no
  // replacement, and it then writes a blank.
  switch (c) {
    case 0x160: return 'S';
    case 0x161: return 's';
    case 0x17D: return 'Z';
    case 0x17E: return 'z';
    case 0x178: return 'Y';
    default: return 0;
  }
}

}  // namespace

// ---- state codes -----------------------------------------------------------------------------------

bool CodigoUFValido(int codigo) { return codigo == 90 || !CodigoUFToSigla(codigo).empty(); }

// Code 90 is accepted beside the table's codes and answers "DF"; an unknown code gives empty text.
std::string UFDoCodigo(int codigo) {
  if (!CodigoUFValido(codigo)) return {};
  return codigo == 90 ? std::string("DF") : CodigoUFToSigla(codigo);
}

// The platform validators return an error message, so empty text means valid.
bool UFValida(std::string_view uf) { return ValidarUF(uf).empty(); }

// Zero means no code, for an invalid state and for "EX" alike. In the table, codigo is the text
// compared with uf and membro the number returned.
int CodigoDaUF(std::string_view uf) {
  if (!UFValida(uf) || uf == "EX") return 0;
  for (const auto& l : detalhe::TabelaUF())
    if (l.codigo == uf) return l.membro;
  return 0;
}

// ---- validity checks -------------------------------------------------------------------------------

bool MunicipioValido(int codigo) {
  if (codigo == 9999999) return true;
  // The listed codes are matched on their first six digits, and then only the exact listed code
  // passes: 2201919 is valid, while 2201911 is refused although its last digit would satisfy the
  // rule below.
  for (int m : kMunicipiosSemDigito)
    if (codigo / 10 == m / 10) return std::find(kMunicipiosSemDigito.begin(), kMunicipiosSemDigito.end(), codigo) !=
                                      kMunicipiosSemDigito.end();
  // Guarantees exactly seven digits, which the divisions and the indexing of d below depend on.
  if (codigo < 1000000 || codigo > 9999999) return false;
  if (!CodigoUFValido(codigo / 100000)) return false;
  // Digits three to six are the number within the state and may not be 0000; for 3550308 they are
  // 5030.
  if ((codigo / 10) % 10000 == 0) return false;
  std::string d = std::to_string(codigo);
  // Weights 1 and 2 alternate, and the last weight 0 leaves out the check digit itself. A
  // two-digit product adds its digits: 3550308 gives 3 + 1 + 5 + 0 + 3 + 0 = 12, so the check
  // digit is 10 - 2 = 8.
  static constexpr int kPesos[7] = {1, 2, 1, 2, 1, 2, 0};
  int soma = 0;
  for (int i = 0; i < 7; ++i) {
    int p = (d[i] - '0') * kPesos[i];
    soma += p / 10 + p % 10;
  }
  int s = soma % 10;
  int esperado = s == 0 ? 0 : 10 - s;
  return esperado == d[6] - '0';
}

// Three answers: 1 for a code in the table, 0 for one that is absent but has a consistent check
// digit, -1 for the rest.
int ConferirCodigoPais(int codigo) {
  if (codigo < 0) return -1;
  // Padding to four digits gives the weights fixed places: 132 becomes "0132".
  std::string c = ZerosEsquerda(codigo, 4);
  if (std::find(kPaises.begin(), kPaises.end(), std::stoi(c)) != kPaises.end()) return 1;
  // Weights 4, 3 and 2 on the first three digits, modulo 11; a remainder of 0 or 1 asks for digit
  // 0. For 1058 the sum is 4 + 0 + 10 = 14, the remainder 3 and the digit 11 - 3 = 8.
  int s = 4 * (c[0] - '0') + 3 * (c[1] - '0') + 2 * (c[2] - '0');
  int r = s % 11;
  int dv = c[3] - '0';
  if ((r <= 1 && dv == 0) || (r >= 2 && dv == 11 - r)) return 0;
  return -1;
}

// Both ends of a range count, and numbers in the gaps are refused: 713 and 716 pass, 714 does not.
bool ValidarItemListaServico(int item) {
  return std::any_of(std::begin(kItensServico), std::end(kItensServico),
                     [item](const auto& f) { return item >= f.first && item <= f.second; });
}

// Model 1 is accepted in any layout version, model 2 only from 4.0 on.
bool ModeloNFReferenciadaValido(int modelo, double versao) {
  return modelo == 1 || (modelo == 2 && versao >= 4.0);
}

bool ISUFValida(std::string_view isuf) {
  // A registration whose first nine characters are not all digits is refused, not an error.
  if (std::count_if(isuf.begin(), isuf.end(), [](char c) { return c >= '0' && c <= '9'; }) < 9) return false;
  int soma = 0;
  for (int i = 0; i < 9; ++i) {
    // The count above ensures at least nine characters, so this index stays inside the text.
    if (isuf[i] < '0' || isuf[i] > '9') return false;
    soma += (isuf[i] - '0') * (9 - i);
  }
  int d = 11 - soma % 11;
  if (d > 9) d = 0;
  return d == isuf[8] - '0';
}

// As with UFValida, these wrappers read an empty error message as valid.
bool CNPJValido(std::string_view cnpj) { return ValidarCNPJ(cnpj).empty(); }
bool CPFValido(std::string_view cpf) { return ValidarCPF(cpf).empty(); }
bool CNPJouCPFValido(std::string_view doc) { return ValidarCNPJouCPF(doc).empty(); }
bool IEValida(std::string_view ie, std::string_view uf) { return ValidarIE(ie, uf).empty(); }
bool GTINValido(std::string_view gtin) { return ValidarGTIN(gtin).empty(); }
bool PrefixoGTINValido(std::string_view gtin) { return ValidarPrefixoGTIN(gtin).empty(); }

// ---- small text helpers ------------------------------------------------------------------------------

bool SoDigitos(std::string_view s) {
  // Empty text is not a number, although all_of alone would answer true for it.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The result has exactly largura characters: shorter numbers are padded and longer ones lose their
// leading digits, so width 3 turns 7 into "007" and 12345 into "345". A width of zero or less
// gives empty text.
std::string ZerosEsquerda(int64_t numero, int largura) {
  std::string s = std::to_string(numero);
  if (largura <= 0) return {};
  if (static_cast<int>(s.size()) < largura) return std::string(largura - s.size(), '0') + s;
  return s.substr(s.size() - largura);
}

// Only a number of one or two digits is padded, to three: "5" becomes "005", while "12A" and
// "1234" stay. Blanks are trimmed even when ajustar is false.
std::string AjustarNumeroEndereco(bool ajustar, std::string_view numero) {
  std::string n = Trim(numero);
  if (ajustar && SoDigitos(n) && n.size() < 3) n = std::string(3 - n.size(), '0') + n;
  return n;
}

// Items stand between bars, as in "|51|61|". The bar put before texto ties the match to its
// beginning: "5102" matches item 51, "1510" does not. Text before the first bar and empty items
// are ignored.
bool ComecaComItemDaLista(std::string_view texto, std::string_view lista) {
  std::string alvo = "|" + std::string(texto);
  std::size_t ini = lista.find('|');
  while (ini != std::string_view::npos) {
    std::size_t fim = lista.find('|', ini + 1);
    if (fim == std::string_view::npos) break;   // text after the last bar is no item
    if (fim > ini + 1 && alvo.find("|" + std::string(lista.substr(ini + 1, fim - ini - 1))) != std::string::npos)
      return true;
    ini = fim;
  }
  return false;
}

// Positions count characters from 1, not bytes, and 0 means not found: "b" in "áb" is at 2
// although it is the third byte. A start below 1 is taken as 1.
int64_t PosicaoDesde(std::string_view procurado, std::string_view texto, int64_t inicio) {
  if (inicio < 1) inicio = 1;
  std::u32string t = Utf8ToU32(texto), p = Utf8ToU32(procurado);
  if (p.empty() || inicio > static_cast<int64_t>(t.size())) return 0;
  std::size_t i = t.find(p, static_cast<std::size_t>(inicio - 1));
  return i == std::u32string::npos ? 0 : static_cast<int64_t>(i) + 1;
}

// Works on bytes with positions from 0, and the result counts from the start of texto, not from
// de. Testing de against the size first keeps the unsigned subtraction from wrapping; an empty
// alvo is never found.
std::size_t Procurar(std::string_view texto, std::string_view alvo, std::size_t de) {
  if (alvo.empty() || de >= texto.size() || alvo.size() > texto.size() - de) return std::string_view::npos;
  const void* p = memmem(texto.data() + de, texto.size() - de, alvo.data(), alvo.size());
  return p ? static_cast<std::size_t>(static_cast<const char*>(p) - texto.data()) : std::string_view::npos;
}

// ---- text for XML ------------------------------------------------------------------------------------

void AnexarTextoXml(std::string& destino, bool retirarEspacos, std::string_view texto, bool retirarAcentos,
                    bool substituirQuebras, std::string_view quebraLinha) {
  // Characters at or below the blank are ASCII bytes (the decoder refuses overlong forms), so a
  // text of blanks and control characters is seen on its bytes.
  bool branco = true;
  for (char c : texto)
    if (static_cast<unsigned char>(c) > ' ') {
      branco = false;
      break;
    }
  // A blank text leaves destino exactly as it was.
  if (branco) return;
  // One pass over the text, decoding as it goes: the writer filters every text field that is
  // not plain ASCII, and a decoded copy of each would cost more than the filter.
  const std::size_t inicio = destino.size();
  // Leaves a little room for entities, which are longer than the characters they replace.
  destino.reserve(inicio + texto.size() + 16);
  // Kept across calls of filtrar, so blanks coming from the text and from a replaced line break
  // fall into the same run.
  bool espacoAnterior = false;
  // The order matters: characters are replaced first, then blanks are collapsed, then the result
  // is escaped, so blanks made from control characters collapse as well.
  auto filtrar = [&](char32_t c) {
    const bool quebraMantida = !substituirQuebras && (c == U'\r' || c == U'\n');
    if (retirarAcentos && (c < 32 || c > 126) && !quebraMantida) {
      if (c >= 0x300 && c <= 0x36F) return;   // a combining accent: the letter stays alone
      char32_t base = SemAcento(c);
      // With accent removal on, a character without a replacement becomes a blank; U+00B0, for
      // example, is kept when accents stay.
      c = base ? base : U' ';
    } else if (c < 32 && !quebraMantida) {
      c = U' ';   // control characters: XML forbids most, the layout's text range all of them
    } else if (c > 0xFF) {
      c = U'?';   // beyond the layout's text range (U+0020 to U+00FF), as a code page would
    }
    if (retirarEspacos && c == U' ') {
      if (espacoAnterior) return;
      espacoAnterior = true;
    } else {
      espacoAnterior = false;
    }
    // The text is expected unescaped, because an "&amp;" already in it would come out as
    // "&amp;amp;".
    switch (c) {
      case U'&': destino += "&amp;"; break;
      case U'<': destino += "&lt;"; break;
      case U'>': destino += "&gt;"; break;
      case U'"': destino += "&quot;"; break;
      case U'\'': destino += "&#39;"; break;
      default: AppendUtf8(destino, c);
    }
  };
  // Line breaks are replaced before the filter, so that the replacement goes through it as the
  // text does: with no replacement configured a break becomes a blank, so the words on both
  // sides stay apart.
  const std::string_view quebra = quebraLinha.empty() ? std::string_view(" ") : quebraLinha;
  // DecodeUtf8 moves i past the character it reads, so the loop has no step of its own.
  for (std::size_t i = 0; i < texto.size();) {
    const char32_t c = DecodeUtf8(texto, i);
    if (substituirQuebras && (c == U'\r' || c == U'\n')) {
      // CR followed by LF is one break: with ";" as the replacement "a\r\nb" becomes "a;b", while
      // two LF give ";;".
      if (c == U'\r' && i < texto.size() && texto[i] == '\n') ++i;
      for (std::size_t k = 0; k < quebra.size();) filtrar(DecodeUtf8(quebra, k));
    } else {
      filtrar(c);
    }
  }
  // Trimmed in place, as Trim trims: bytes up to the blank at both ends of what was appended.
  std::size_t fim = destino.size();
  while (fim > inicio && static_cast<unsigned char>(destino[fim - 1]) <= ' ') --fim;
  destino.resize(fim);
  std::size_t ini = inicio;
  while (ini < destino.size() && static_cast<unsigned char>(destino[ini]) <= ' ') ++ini;
  destino.erase(inicio, ini - inicio);
}

std::string PrepararTextoXml(bool retirarEspacos, std::string_view texto, bool retirarAcentos,
                             bool substituirQuebras, std::string_view quebraLinha) {
  std::string r;
  AnexarTextoXml(r, retirarEspacos, texto, retirarAcentos, substituirQuebras, quebraLinha);
  return r;
}

std::string DecodificarTextoXml(std::string_view texto) {
  std::size_t cdata = texto.find("<![CDATA[");
  // In a CDATA text the first pair of markers is cut out and entities stay as written: "<![CDATA[a
  // &amp; b]]>" gives "a &amp; b". A missing end marker is tolerated.
  if (cdata != std::string_view::npos) {
    std::string r(texto);
    r.erase(cdata, 9);
    std::size_t fim = r.find("]]>");
    if (fim != std::string::npos) r.erase(fim, 3);
    return Trim(r);
  }
  if (texto.find('&') == std::string_view::npos) return Trim(texto);   // nothing to decode
  static constexpr std::pair<std::string_view, char> kEntidades[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}, {"&apos;", '\''}};
  std::string r;
  r.reserve(texto.size());
  std::size_t i = 0;
  // One pass without rereading the output, so "&amp;lt;" becomes "&lt;" and not "<".
  while (i < texto.size()) {
    if (texto[i] != '&') {
      r += texto[i++];
      continue;
    }
    std::string_view resto = texto.substr(i);
    bool feito = false;
    for (const auto& [ent, ch] : kEntidades)
      if (resto.substr(0, ent.size()) == ent) {
        r += ch;
        i += ent.size();
        feito = true;
        break;
      }
    if (feito) continue;
    if (resto.size() > 2 && resto[1] == '#') {
      // A character reference runs to the next ";" (or to the end of the text).
      bool hexa = resto[2] == 'x' || resto[2] == 'X';
      std::size_t ini = hexa ? 3 : 2;
      std::size_t fim = resto.find(';');
      std::size_t tam = fim == std::string_view::npos ? resto.size() : fim + 1;
      std::string_view digitos = resto.substr(ini, (fim == std::string_view::npos ? resto.size() : fim) - ini);
      uint32_t cp = 0;
      // Eight digits are the most that surely fit in 32 bits in either base; a longer reference
      // stays invalid whatever cp becomes.
      bool valido = !digitos.empty() && digitos.size() <= 8;
      for (char c : digitos) {
        int v = c >= '0' && c <= '9'                 ? c - '0'
                : hexa && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : hexa && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
        if (v < 0) { valido = false; break; }
        cp = cp * (hexa ? 16 : 10) + static_cast<uint32_t>(v);
      }
      // Zero, the surrogate range and values beyond U+10FFFF are not characters that can be
      // written.
      valido = valido && cp > 0 && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
      // "&#65;" and "&#x41;" both give "A". An invalid decimal reference falls through and is kept
      // as written, so "&#0;" stays "&#0;".
      if (hexa || valido) {   // a hexadecimal reference that is no character gives its digits
        if (valido) AppendUtf8(r, static_cast<char32_t>(cp));
        else r += digitos;
        i += tam;
        continue;
      }
    }
    // An unknown entity loses nothing: the ampersand is copied here and the rest follows as
    // ordinary text.
    r += '&';
    ++i;
  }
  return Trim(r);
}

// ---- dates, times and UTC offsets --------------------------------------------------------------------

std::string DataHoraXml(TDateTime d) {
  // Milliseconds are dropped, not rounded, and no UTC offset is written.
  int ano, mes, dia, hora, min, seg, ms;
  DecodeDate(d, ano, mes, dia);
  DecodeTime(d, hora, min, seg, ms);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", ano, mes, dia, hora, min, seg);
  return buf;
}

std::string FusoHorarioSistema() { return FormatarFuso(FusoMaquinaMinutos(Now())); }

// Zero means that no daylight saving time starts in that year, which holds from 2019 on.
TDateTime InicioHorarioVerao(int ano) {
  if (ano <= 2017) return DomingoDoMes(ano, 10, 3);
  if (ano == 2018) return DomingoDoMes(2018, 11, 1);
  return 0;
}

TDateTime FimHorarioVerao(int ano) {
  if (ano >= 2020) return 0;
  // The third Sunday of February, moved a week later when it is Carnival Sunday, 49 days before
  // Easter. In 2015 Easter was 5 April, so both fell on 15 February and the end moved to the 22nd.
  TDateTime fim = DomingoDoMes(ano, 2, 3);
  TDateTime domingoCarnaval = IncDay(DomingoDePascoa(ano), -49);
  return fim == domingoCarnaval ? IncDay(fim, 7) : fim;
}

bool EmHorarioDeVerao(std::string_view uf, TDateTime momento) {
  static constexpr std::string_view kEstados[] = {"MT", "MS", "GO", "MG", "ES", "RJ",
                                                  "SP", "PR", "SC", "RS", "DF"};
  std::string u = UpperCase(uf);
  if (std::find(std::begin(kEstados), std::end(kEstados), u) == std::end(kEstados)) return false;
  int ano, mes, dia;
  DecodeDate(momento, ano, mes, dia);
  // A season runs across the new year, so ano becomes the year it began: January 2018 is checked
  // against October 2017 to February 2018.
  if (mes < 10) --ano;
  TDateTime inicio = InicioHorarioVerao(ano), fim = FimHorarioVerao(ano + 1);
  // The limit is midnight at the start of the closing Sunday. Where the rules give no season both
  // limits are 0, so a present-day moment lies outside.
  return momento >= inicio && momento <= fim;
}

std::string FusoHorarioUF(std::string_view uf, TDateTime momento) {
  const TTimeZoneConf& conf = TimeZoneConfGlobal();
  // The system and manual modes answer at once and ignore uf and momento.
  switch (conf.ModoDeteccao()) {
    case tzSistema: return FusoHorarioSistema();
    case tzManual: return conf.TimeZoneStr();
    case tzUF: break;
  }
  std::string u = UpperCase(uf);
  // An empty state and the codes "90" and "91" take the time of "DF".
  if (u.empty() || u == "90" || u == "91") u = "DF";
  int horas = -3;
  if (u == "AC") horas = -5;
  else if (u == "AM" || u == "RR" || u == "RO" || u == "MT" || u == "MS") horas = -4;
  // Adding an hour moves a negative offset towards zero: SP goes from "-03:00" to "-02:00".
  if (EmHorarioDeVerao(u, momento)) ++horas;
  return FormatarFuso(horas * 60);
}

// ---- the time-zone setting ---------------------------------------------------------------------------

void TTimeZoneConf::SetModoDeteccao(TTimeZoneModoDeteccao modo) {
  // Leaving manual mode discards the typed offset, and entering it without one starts from the
  // machine's, so FusoHorarioUF has a text to return.
  if (modo == FModoDeteccao) return;
  FModoDeteccao = modo;
  if (modo != tzManual) FTimeZoneStr.clear();
  else if (FTimeZoneStr.empty()) FTimeZoneStr = FusoHorarioSistema();
}

void TTimeZoneConf::SetTimeZoneStr(std::string_view valor) {
  if (valor == FTimeZoneStr) return;
  // Outside manual mode the value is discarded without an error.
  if (FModoDeteccao != tzManual) {
    FTimeZoneStr.clear();
    return;
  }
  if (Trim(valor).empty()) {
    FTimeZoneStr = FusoHorarioSistema();
    return;
  }
  // Counts characters, not bytes, for the fixed shape of sign, two digits, colon, two digits.
  std::u32string v = Utf8ToU32(valor);
  if (v.size() != 6) throw Exception("Tamanho de TimeZone deve ser 6. Ex: -03:00");
  if (v[0] != U'+' && v[0] != U'-') throw Exception("Primeiro caractere deve ser \"+,-\". Ex: -03:00");
  if (v[3] != U':') throw Exception("Quarto caractere deve ser \":\". Ex: -03:00");
  // Anything but two digits becomes 99, which the range test below refuses with either sign; the
  // minutes use the same device.
  int hora = EhDigito(v[1]) && EhDigito(v[2]) ? static_cast<int>((v[1] - U'0') * 10 + (v[2] - U'0')) : 99;
  if (v[0] == U'-') hora = -hora;
  if (hora < -11 || hora > 14) throw Exception("Hora deve estar entre -11 a +14. Ex: -03:00");
  int minuto = EhDigito(v[4]) && EhDigito(v[5]) ? static_cast<int>((v[4] - U'0') * 10 + (v[5] - U'0')) : 99;
  if (minuto > 59) throw Exception("Minuto deve estar entre 0 a 59. Ex: -03:00");
  // Reached only after the checks, so a refused text leaves the previous offset in place.
  FTimeZoneStr = std::string(valor);
}

// Copies the fields directly, because the setters could clear the text or replace it with the
// machine's offset, depending on the mode.
void TTimeZoneConf::Assign(const TTimeZoneConf& origem) {
  FModoDeteccao = origem.FModoDeteccao;
  FTimeZoneStr = origem.FTimeZoneStr;
}

// One object for the whole program, created on first use; a change to it affects later
// FusoHorarioUF calls everywhere.
TTimeZoneConf& TimeZoneConfGlobal() {
  static TTimeZoneConf conf;
  return conf;
}

// Keeps the ASCII digits in order and drops the rest, so "12.345-6" gives "123456"; text without
// digits gives empty text.
std::string SomenteDigitos(std::string_view s) {
  std::string r;
  for (char c : s)
    if (c >= '0' && c <= '9') r += c;
  return r;
}

// Looks only at the first 50 bytes, ignoring case, and "utf-8" must come after "encoding". Text
// with no such declaration answers false, even if its bytes are UTF-8.
bool DeclaraUtf8(std::string_view texto) {
  std::string ini = LowerCase(texto.substr(0, 50));
  auto p = ini.find("encoding");
  return p != std::string::npos && ini.find("utf-8", p) != std::string::npos;
}

}  // namespace nfe
