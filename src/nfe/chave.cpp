/*
 * Builds, checks and takes apart the 44-digit access key, and holds validators for other document
 * numbers, signature texts and municipality lookups. Small helpers reduce text to digits, cut
 * 1-based stretches and turn them into numbers. Building a key draws a random numeric code when
 * none is given, lays out 43 digits and appends the check digit; validation recomputes that digit
 * before looking at the state, month and holder. The year checks depend on the program clock, and
 * the municipality functions read their file again on each call.
 */
#include "nfe/chave.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include <openssl/evp.h>
#include <openssl/sha.h>

#include "nfe/ambiente.h"
#include "nfe/excecoes.h"
#include "nfe/funcoes.h"
#include "platform/fiscal/validador.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/sysutils.h"

namespace nfe {

namespace {

std::string Digitos(std::string_view s) {
  std::string r;
  for (char c : s)
    if (c >= '0' && c <= '9') r += c;
  return r;
}

// Characters from 1-based position `pos`, at most `tam` of them (keys are plain ASCII).
std::string_view Trecho(std::string_view s, std::size_t pos, std::size_t tam) {
  // Position 0 or one past the end gives an empty view; a stretch that runs over the end is
  // shortened by substr.
  if (pos < 1 || pos > s.size()) return {};
  return s.substr(pos - 1, tam);
}

// Nine digits are the most that always fit an int, so a longer text gives 0, as does one with
// other characters.
int Numero(std::string_view s) { return SoDigitos(s) && s.size() <= 9 ? std::atoi(std::string(s).c_str()) : 0; }

// A number in decimal fitted to a width: padded on the left with "0", or cut to its leftmost digits.
std::string Ajustar(int64_t v, std::size_t largura) {
  // With width 3, 5 becomes "005" and 1234 becomes "123".
  std::string s = std::to_string(v);
  return s.size() < largura ? std::string(largura - s.size(), '0') + s : s.substr(0, largura);
}

// Model 59 keys divide the positions after the model differently, so the field readers below ask
// this first.
bool EhModelo59(std::string_view chave) { return Trecho(chave, 21, 2) == "59"; }

// Two-digit year within `folga` years of the year of the program clock.
bool AnoProximo(std::string_view aa, int folga) {
  // With the clock in 2024 and folga 1, the years "23", "24" and "25" pass.
  if (aa.size() != 2 || !SoDigitos(aa)) return false;
  int ano, mes, dia;
  DecodeDate(Date(), ano, mes, dia);
  return std::abs(Numero(aa) - ano % 100) <= folga;
}

// Codes are compared as integers, so the last entry, 1234567, stands for the eight digits
// 01234567.
constexpr std::array<int, 20> kCodigosProibidos{0,        11111111, 22222222, 33333333, 44444444,
                                                55555555, 66666666, 77777777, 88888888, 99999999,
                                                12345678, 23456789, 34567890, 45678901, 56789012,
                                                67890123, 78901234, 89012345, 90123456, 1234567};

std::string DiretorioMunicipios(std::string_view diretorio) {
  if (!diretorio.empty()) return IncludeTrailingPathDelimiter(std::string(diretorio));
  char buf[4096];
  // readlink writes no terminating zero, so the string is built from the returned length; a failed
  // call leaves exe empty.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string exe = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
  return ExtractFilePath(exe) + "MunIBGE/";
}

// The lines of a municipality file; files kept in the Windows code page are read as such.
bool LinhasMunicipios(std::string_view uf, std::string_view diretorio, std::vector<std::string>& linhas) {
  std::string arq = DiretorioMunicipios(diretorio) + "MunIBGE-UF" + std::to_string(CodigoDaUF(uf)) + ".txt";
  // False tells the callers that there is no file; they then return an empty name or the code 0.
  if (!FileExists(arq)) return false;
  std::string texto = LoadFile(arq);
  if (!IsValidUtf8(texto)) texto = Cp1252ToUtf8(texto);
  for (std::string& l : SplitString(texto, '\n')) {
    // Files with CRLF line ends leave a carriage return after the split, which would otherwise
    // stay at the end of the name.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    linhas.push_back(std::move(l));
  }
  return true;
}

}  // namespace

// ---- the key -----------------------------------------------------------------------------------------

bool ValidarCodigoNumerico(int codigoNumerico, int numero) {
  // The code must also differ from the document's own number, not just from the listed values.
  return codigoNumerico != numero &&
         std::find(kCodigosProibidos.begin(), kCodigosProibidos.end(), codigoNumerico) == kCodigosProibidos.end();
}

int GerarCodigoNumerico(int numero) {
  int codigo;
  // Draws again until a code is accepted. A replacement source set with DefinirFonteAleatoria must
  // therefore vary its values: one that keeps returning a rejected code never leaves this loop.
  do {
    codigo = static_cast<int>(NumeroAleatorio(99999999));   // 0 to 99999998
  } while (!ValidarCodigoNumerico(codigo, numero));
  return codigo;
}

std::string MontarChaveAcesso(int cUF, TDateTime dataEmissao, std::string_view CNPJCPF, int serie,
                              int numero, int tipoEmissao, int codigoNumerico, int modelo) {
  // The order matters: -1 is first turned into 0 so that the next line draws a code for it, while
  // the else keeps the 0 set for values below -1 from being drawn, and it is written as
  // "00000000".
  if (codigoNumerico == -1) codigoNumerico = 0;
  if (codigoNumerico == 0) codigoNumerico = GerarCodigoNumerico(numero);
  else if (codigoNumerico < -1) codigoNumerico = 0;
  int ano, mes, dia;
  DecodeDate(dataEmissao, ano, mes, dia);
  std::string doc = Digitos(CNPJCPF);
  // An 11-digit CPF gets three leading zeros and so lands in key positions 10 to 20, where
  // ValidarChaveAcesso reads it.
  doc = doc.size() < 14 ? std::string(14 - doc.size(), '0') + doc : doc.substr(0, 14);
  // The widths 2+2+2+14+2+3+9+1+8 add up to the 43 digits the check digit is computed over; a
  // changed width shifts every field after it.
  std::string chave = Ajustar(cUF, 2) + Ajustar(ano % 100, 2) + Ajustar(mes, 2) + doc + Ajustar(modelo, 2) +
                      Ajustar(serie, 3) + Ajustar(numero, 9) + Ajustar(tipoEmissao, 1) +
                      Ajustar(codigoNumerico, 8);
  return chave + std::to_string(Modulo11(chave, 2, 9));
}

bool CalcularDigitoChave(int& digito, std::string_view texto) {
  // The weights run 2 to 9 from the right and start again, one for each of the 43 digits.
  static constexpr std::string_view kPesos = "4329876543298765432987654329876543298765432";
  std::string d = Digitos(texto);
  // Separators are ignored, as only digits count; on false the caller's digito is left untouched.
  if (d.size() != 43) return false;
  int soma = 0;
  for (std::size_t i = 0; i < 43; ++i) soma += (d[i] - '0') * (kPesos[i] - '0');
  int r = soma % 11;
  // A remainder of 4 gives 11 - 4 = 7. Remainders 0 and 1 would give 11 and 10, which do not fit
  // one digit, so both give 0.
  digito = r <= 1 ? 0 : 11 - r;
  return true;
}

bool ValidarAnoMes(std::string_view aamm) {
  if (aamm.size() != 4 || !SoDigitos(aamm)) return false;
  // Only the month is limited: "1904" passes with month 4, "1913" fails, and the year may be any
  // two digits.
  int mes = Numero(aamm.substr(2, 2));
  return mes >= 1 && mes <= 12;
}

// The key's 44 digits as they may be written: bare, after its "NFe" (or "CTe") Id prefix, or in
// groups separated by blanks. Anything else (a letter inside or after the digits) gives "".
static std::string DigitosDaChave(std::string_view chave) {
  std::string t = Trim(chave);
  // k is a view into t, so t has to live as long as the loop below. The number of digits is left
  // to the callers to check.
  std::string_view k = t;
  if (k.substr(0, 3) == "NFe" || k.substr(0, 3) == "CTe") k.remove_prefix(3);
  std::string d;
  for (char c : k) {
    if (c >= '0' && c <= '9') d += c;
    else if (c != ' ') return {};
  }
  return d;
}

bool ValidarChaveAcesso(std::string_view chave) {
  std::string d = DigitosDaChave(chave);
  int digito = 0;
  // The length test comes first, since d[43] and the 43-digit prefix exist only in a full key.
  if (d.size() != 44 || !CalcularDigitoChave(digito, d.substr(0, 43)) || digito != d[43] - '0') return false;
  if (!CodigoUFValido(Numero(Trecho(d, 1, 2))) || !ValidarAnoMes(Trecho(d, 3, 4))) return false;
  int serie = Numero(Trecho(d, 23, 3));
  // Series 920 to 969 mark an issuer identified by CPF, whose 11 digits start at position 10; for
  // the other series the whole 14-digit field is a CNPJ.
  if (serie >= 920 && serie <= 969) return CPFValido(Trecho(d, 10, 11));
  return CNPJValido(Trecho(d, 7, 14));
}

std::string FormatarChaveGrupos(std::string_view chave) {
  std::string d = Digitos(chave), r;
  // A full key gives eleven groups of four; with other lengths the last group is just shorter.
  for (std::size_t i = 0; i < d.size(); i += 4) {
    if (i) r += ' ';
    r += d.substr(i, 4);
  }
  return r;
}

// Read from the digits, as the validity check is: a key given as "NFe" + key, or in groups of
// four, gives its real model.
std::string ChaveModelo(std::string_view chave) {
  return ValidarChaveAcesso(chave) ? std::string(Trecho(DigitosDaChave(chave), 21, 2)) : std::string();
}
// Unlike ChaveModelo, this and the readers below take positions from the text as given, so they
// need the bare digits: with the "NFe" prefix, positions 1 and 2 hold "NF" and the result is 0.
int ChaveCodigoUF(std::string_view chave) { return Numero(Trecho(chave, 1, 2)); }
std::string ChaveCNPJ(std::string_view chave) { return std::string(Trecho(chave, 7, 14)); }
int ChaveSerie(std::string_view chave) {
  // In model 59 a nine-digit serial fills positions 23 to 31; otherwise the series is the three
  // digits from 23.
  return EhModelo59(chave) ? Numero(Trecho(chave, 23, 9)) : Numero(Trecho(chave, 23, 3));
}
int ChaveCodigoNumerico(std::string_view chave) {
  // The model 59 code has six digits, 38 to 43, against eight from 36 in the other models; both
  // end just before the check digit.
  return EhModelo59(chave) ? Numero(Trecho(chave, 38, 6)) : Numero(Trecho(chave, 36, 8));
}
// The model 59 serial covers no issue form, so 0 is returned for it.
int ChaveTipoEmissao(std::string_view chave) { return EhModelo59(chave) ? 0 : Numero(Trecho(chave, 35, 1)); }
int ChaveDigito(std::string_view chave) { return chave.empty() ? 0 : Numero(chave.substr(chave.size() - 1)); }

// ---- import, export, drawback, RECOPI, NVE ---------------------------------------------------------

bool ValidarDIAno(std::string_view numero) {
  // The number must be twelve bare digits, as no separators are stripped here; the check digit is
  // the business of ValidarDIDigito.
  return numero.size() == 12 && SoDigitos(numero) && AnoProximo(numero.substr(0, 2), 1);
}

bool ValidarDIDigito(std::string_view numero) {
  std::string d = Digitos(numero);
  if (d.size() != 11 && d.size() != 12) return false;
  // The leading 2 or 4 comes before the year, so the year is read from the second and third
  // digits.
  if (d[0] != '2' && d[0] != '4') return false;
  if (!AnoProximo(std::string_view(d).substr(1, 2), 1)) return false;
  return Modulo11(std::string_view(d).substr(0, d.size() - 1), 2, 9) == d.back() - '0';
}

bool ValidarRegistroExportacao(std::string_view numero) {
  // An empty number or twelve zeros is accepted as it stands, without the year check.
  if (numero.empty() || numero == "000000000000") return true;
  if (numero.size() != 12 || !SoDigitos(numero) || !AnoProximo(numero.substr(0, 2), 1)) return false;
  // The last three digits are a sequence, and "000" is refused.
  int seq = Numero(numero.substr(9, 3));
  return seq >= 1 && seq <= 999;
}

bool ValidarAtoDrawback(std::string_view numero) {
  std::string d = Digitos(numero);
  // In the 11-digit form the first two digits are dropped, leaving the year, six digits and the
  // check digit, as in the 9-digit form.
  if (d.size() == 11) d.erase(0, 2);
  if (d.size() != 9 || !AnoProximo(std::string_view(d).substr(0, 2), 2)) return false;
  return Modulo11(std::string_view(d).substr(0, 8), 2, 9) == d[8] - '0';
}

bool ValidarNumeroRECOPI(std::string_view numero) {
  std::string d = Digitos(numero);
  if (d.size() != 20) return false;
  // The two check digits are chained: the first covers 18 digits, the second those 18 and the
  // first check digit.
  return Modulo11(std::string_view(d).substr(0, 18), 1, 18) == d[18] - '0' &&
         Modulo11(std::string_view(d).substr(0, 19), 1, 19) == d[19] - '0';
}

bool ValidarCodigoNVE(std::string_view codigo) {
  auto letra = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  // The length is tested first, so both index accesses and the substr stay inside the text.
  return codigo.size() == 6 && letra(codigo[0]) && letra(codigo[1]) && SoDigitos(codigo.substr(2));
}

// ---- signature ---------------------------------------------------------------------------------------

bool TextoXmlAssinado(std::string_view xml) { return LowerCase(xml).find("<signature") != std::string::npos; }

std::string ModeloAssinatura(std::string_view uriReferencia, bool dadosCertificado,
                             std::string_view atributoAssinatura, TAlgoritmoDigest digest) {
  static constexpr std::string_view kC14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
  std::string_view metodo, resumo;
  // The signature method and the digest method are chosen together, so the two always use the same
  // hash.
  switch (digest) {
    case adSHA256:
      metodo = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256";
      resumo = "http://www.w3.org/2001/04/xmlenc#sha256";
      break;
    case adSHA512:
      metodo = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha512";
      resumo = "http://www.w3.org/2001/04/xmlenc#sha512";
      break;
    default:
      metodo = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
      resumo = "http://www.w3.org/2000/09/xmldsig#sha1";
  }
  // A given identifier becomes a fragment, "NFe35" turning into "#NFe35"; without one the URI
  // attribute is written empty, which in XML-DSig refers to the whole document.
  std::string uri = uriReferencia.empty() ? std::string() : "#" + std::string(uriReferencia);
  std::string r;
  r += "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"";
  r += atributoAssinatura;
  r += "><SignedInfo>";
  r += "<CanonicalizationMethod Algorithm=\"" + std::string(kC14N) + "\" />";
  r += "<SignatureMethod Algorithm=\"" + std::string(metodo) + "\" />";
  r += "<Reference URI=\"" + uri + "\"><Transforms>";
  r += "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />";
  r += "<Transform Algorithm=\"" + std::string(kC14N) + "\" />";
  r += "</Transforms><DigestMethod Algorithm=\"" + std::string(resumo) + "\" />";
  // DigestValue and SignatureValue are left empty as places for the signing layer to fill.
  r += "<DigestValue></DigestValue></Reference></SignedInfo><SignatureValue></SignatureValue><KeyInfo>";
  if (dadosCertificado) r += "<X509Data><X509Certificate></X509Certificate></X509Data>";
  r += "</KeyInfo></Signature>";
  return r;
}

std::string URIReferencia(std::string_view xml, std::string_view elemento, std::string_view atributo) {
  std::string attr = atributo.empty() ? std::string("Id") : std::string(atributo);
  if (elemento.empty()) return {};
  std::size_t p = xml.find("<" + std::string(elemento));
  if (p == std::string_view::npos) return {};
  std::size_t a = xml.find(attr + "=", p);
  if (a == std::string_view::npos) return {};
  // For "Id" the search starts at the equals sign. A longer attribute name holds no quote, so the
  // search still reaches the opening one.
  std::size_t q1 = xml.find('"', a + 2);
  if (q1 == std::string_view::npos) throw EDFeException("Não encontrei inicio do URI: aspas inicial");
  std::size_t q2 = xml.find('"', q1 + 1);
  if (q2 == std::string_view::npos) throw EDFeException("Não encontrei inicio do URI: aspas final");
  return std::string(xml.substr(q1 + 1, q2 - q1 - 1));
}

// ---- municipality files ------------------------------------------------------------------------------

std::string NomeMunicipioArquivo(std::string_view uf, int codigo, std::string_view diretorio) {
  std::vector<std::string> linhas;
  if (!LinhasMunicipios(uf, diretorio, linhas)) return {};
  std::string cod = std::to_string(codigo);
  for (std::string& l : linhas) {
    std::size_t p = l.find(cod);
    // The first line containing the code wins; the code is cut out of it and the trimmed rest is
    // the name.
    if (p != std::string::npos) return Trim(l.erase(p, cod.size()));
  }
  return {};
}

int CodigoMunicipioArquivo(std::string_view nome, std::string_view uf, std::string_view diretorio) {
  std::vector<std::string> linhas;
  if (!LinhasMunicipios(uf, diretorio, linhas)) return 0;
  std::string procurado = UpperCase(RemoveAccents(nome));
  // An empty name would be a prefix of every line, so it is turned away here.
  if (procurado.empty()) return 0;
  // The line whose name is the given one; failing that, the first whose name begins with it.
  const std::string* prefixo = nullptr;
  for (const std::string& l : linhas) {
    // The name starts at column 9, so a shorter line has none, and substr(8) below would throw on
    // a line of under eight characters.
    if (l.size() < 9) continue;
    std::string nomeLinha = UpperCase(RemoveAccents(std::string_view(l).substr(8)));
    if (nomeLinha.compare(0, procurado.size(), procurado) != 0) continue;
    // An exact match returns at once, even after a prefix match: looking for "SANTOS", a line
    // "SANTOS DUMONT" met earlier is only remembered.
    if (Trim(nomeLinha) == procurado) return static_cast<int>(StrToIntDef(Trim(l.substr(0, 7)), 0));
    if (!prefixo) prefixo = &l;
  }
  return prefixo ? static_cast<int>(StrToIntDef(Trim(prefixo->substr(0, 7)), 0)) : 0;
}

std::string GerarHashCSRT(std::string_view CSRT, std::string_view chave) {
  std::string dados = std::string(CSRT) + std::string(chave);
  unsigned char hash[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(dados.data()), dados.size(), hash);
  // The 20 raw hash bytes, not their hex form, are encoded: 4 * 7 = 28 characters, plus one for
  // the zero EVP_EncodeBlock appends but does not count in n.
  unsigned char b64[4 * ((SHA_DIGEST_LENGTH + 2) / 3) + 1];
  int n = EVP_EncodeBlock(b64, hash, SHA_DIGEST_LENGTH);
  return std::string(reinterpret_cast<char*>(b64), static_cast<std::size_t>(n));
}

}  // namespace nfe
