// The supplier's NF-e file checked through its parsed tree.
#include "purchases/entrada/uconfxml.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <iterator>
#include <vector>

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/dvs.h"
#include "nfe/chave.h"
#include "platform/fiscal/leiaute_sped.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/sysutils.h"
#include "purchases/entrada/nomes_leiaute.h"
#include "purchases/entrada/uentcab.h"

namespace {

const char* const kCarregamento = "Erro no carregamento do XML ";
const int64_t kMaiorColunaXml = 16 * 1024 * 1024 - 1;   // cdent00x.EntXml is a MEDIUMBLOB

bool Digitos(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view Nome(const xmlNode* n) { return reinterpret_cast<const char*>(n->name); }

bool Elemento(const xmlNode* n) { return n && n->type == XML_ELEMENT_NODE; }

const char* const kNsNFe = "http://www.portalfiscal.inf.br/nfe";
const char* const kNsAssinatura = "http://www.w3.org/2000/09/xmldsig#";

bool NoNamespace(const xmlNode* n, const char* uri) {
  return n->ns && n->ns->href && std::strcmp(reinterpret_cast<const char*>(n->ns->href), uri) == 0;
}

// An element of the NF-e: in its namespace, whatever prefix names it, or in none (files written
// without the declaration).
bool DaNFe(const xmlNode* n) { return !n->ns || NoNamespace(n, kNsNFe); }

// An element of the NF-e of that local name (names compare without being measured: every lookup
// below runs over all the children of a group, a few hundred thousand times in a large note).
bool Chamado(const xmlNode* n, const char* nome) {
  return Elemento(n) && std::strcmp(reinterpret_cast<const char*>(n->name), nome) == 0 && DaNFe(n);
}

// Element children of `pai` with that local name, in document order.
std::vector<xmlNode*> Filhos(const xmlNode* pai, const char* nome) {
  std::vector<xmlNode*> r;
  if (!pai) return r;
  for (xmlNode* c = pai->children; c; c = c->next)
    if (Chamado(c, nome)) r.push_back(c);
  return r;
}

xmlNode* Filho(const xmlNode* pai, const char* nome) {
  if (!pai) return nullptr;
  for (xmlNode* c = pai->children; c; c = c->next)
    if (Chamado(c, nome)) return c;
  return nullptr;
}

// The text of a field; a field holding elements has no text of its own.
bool TextoDoCampo(const xmlNode* n, std::string& texto) {
  texto.clear();
  for (const xmlNode* c = n->children; c; c = c->next) {
    if (c->type == XML_ELEMENT_NODE) return false;
    if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content)
      texto += reinterpret_cast<const char*>(c->content);
  }
  // trimmed as Trim does, in place
  std::size_t inicio = 0, fim = texto.size();
  while (inicio < fim && static_cast<unsigned char>(texto[inicio]) <= ' ') ++inicio;
  while (fim > inicio && static_cast<unsigned char>(texto[fim - 1]) <= ' ') --fim;
  texto.erase(fim);
  texto.erase(0, inicio);
  return true;
}

std::string Texto(const xmlNode* n) {
  std::string t;
  if (n && !TextoDoCampo(n, t)) t.clear();
  return t;
}

// An attribute of the layout: unqualified, so "p:Id" is no Id.
std::string Atributo(const xmlNode* n, const char* nome) {
  xmlChar* v = xmlGetNoNsProp(n, reinterpret_cast<const xmlChar*>(nome));
  if (!v) return "";
  std::string r = reinterpret_cast<const char*>(v);
  xmlFree(v);
  return r;
}

// Where a field sits, for the messages: "" for the note, " do item N" for an item's.
std::string Onde(int item) { return item > 0 ? " do item " + std::to_string(item) : ""; }

[[noreturn]] void Falta(std::string_view tag, int item = 0) {
  if (item > 0)
    throw Exception("O item " + std::to_string(item) + " do XML da NF-e não tem a tag <" + std::string(tag) + ">");
  throw Exception("O XML da NF-e não tem a tag <" + std::string(tag) + ">");
}

xmlNode* Obrigatorio(const xmlNode* pai, const char* nome, int item = 0) {
  xmlNode* n = Filho(pai, nome);
  if (!n) Falta(nome, item);
  return n;
}

// A decimal as the layout writes it: digits, optionally a point and more digits; at most 13
// whole digits (the widest amount of the layout) and 10 decimals (the unit values). No sign,
// exponent, comma, blank inside, "NaN" or "inf".
enum class TLeitura { Ok, Ilegivel, Negativo };
TLeitura LeDecimal(std::string_view s) {
  const bool negativo = !s.empty() && s[0] == '-';
  if (negativo) s.remove_prefix(1);
  std::size_t i = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  if (i == 0 || i > 13) return TLeitura::Ilegivel;
  if (i < s.size()) {
    if (s[i] != '.') return TLeitura::Ilegivel;
    std::size_t j = ++i;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
    if (j == i || j - i > 10 || j != s.size()) return TLeitura::Ilegivel;
  }
  return negativo ? TLeitura::Negativo : TLeitura::Ok;
}

void ConfereNumero(const xmlNode* n, int item) {
  std::string t;
  const bool campo = TextoDoCampo(n, t);
  const TLeitura l = campo ? LeDecimal(t) : TLeitura::Ilegivel;
  if (l == TLeitura::Ok) return;
  throw Exception(std::string("O XML da NF-e tem um valor ") + (l == TLeitura::Negativo ? "negativo" : "ilegível") +
                  " em <" + std::string(Nome(n)) + ">" + Onde(item) + ": \"" + t + "\"");
}

// Every field below `n` whose name makes it a rate, a quantity or a value (p..., q..., v...):
// in the tax groups and the totals each one is a decimal.
void ConfereNumerosAbaixo(const xmlNode* n, int item) {
  for (const xmlNode* c = n->children; c; c = c->next) {
    if (!Elemento(c)) continue;
    bool temFilho = false;
    for (const xmlNode* g = c->children; g; g = g->next) temFilho = temFilho || Elemento(g);
    const char inicial = static_cast<char>(c->name[0]);
    if (temFilho) ConfereNumerosAbaixo(c, item);
    else if (inicial == 'p' || inicial == 'q' || inicial == 'v') ConfereNumero(c, item);
  }
}

int DiasNoMes(int ano, int mes) {
  static const int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool bissexto = (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
  return mes == 2 && bissexto ? 29 : dias[mes - 1];
}

int Num(std::string_view s) { return std::stoi(std::string(s)); }

// "yyyy-mm-dd", and with `comHora` "Thh:mm:ss" after it, optionally followed by the UTC offset
// ("-03:00") or "Z"; a real date and time of day.
bool DataReal(std::string_view s, bool comHora, int& ano, int& mes) {
  if (s.size() < 10 || s[4] != '-' || s[7] != '-' || !Digitos(s.substr(0, 4)) || !Digitos(s.substr(5, 2)) ||
      !Digitos(s.substr(8, 2)))
    return false;
  ano = Num(s.substr(0, 4));
  mes = Num(s.substr(5, 2));
  const int dia = Num(s.substr(8, 2));
  if (ano < 1900 || mes < 1 || mes > 12 || dia < 1 || dia > DiasNoMes(ano, mes)) return false;
  std::string_view resto = s.substr(10);
  if (!comHora) return resto.empty();
  if (resto.size() < 9 || resto[0] != 'T' || resto[3] != ':' || resto[6] != ':' || !Digitos(resto.substr(1, 2)) ||
      !Digitos(resto.substr(4, 2)) || !Digitos(resto.substr(7, 2)))
    return false;
  if (Num(resto.substr(1, 2)) > 23 || Num(resto.substr(4, 2)) > 59 || Num(resto.substr(7, 2)) > 59) return false;
  std::string_view fuso = resto.substr(9);
  if (fuso.empty() || fuso == "Z") return true;
  return fuso.size() == 6 && (fuso[0] == '+' || fuso[0] == '-') && fuso[3] == ':' && Digitos(fuso.substr(1, 2)) &&
         Digitos(fuso.substr(4, 2)) && Num(fuso.substr(1, 2)) <= 14 && Num(fuso.substr(4, 2)) <= 59;
}

// A CNPJ (14 digits) or CPF (11 digits) whose check digits hold; a number of one digit repeated
// is nobody's.
bool DocumentoValido(const std::string& d, bool cnpj) {
  if (d.size() != (cnpj ? 14u : 11u) || !Digitos(d)) return false;
  if (std::all_of(d.begin(), d.end(), [&](char c) { return c == d[0]; })) return false;
  return cnpj ? ValidaCNPJ(d) : ValidaCPF(d);
}

// The CNPJ of a party, or its CPF when it has no CNPJ; `tag` says which.
std::string CnpjCpf(const xmlNode* parte, std::string& tag) {
  std::string cnpj = Texto(Filho(parte, "CNPJ"));
  if (!cnpj.empty()) {
    tag = "CNPJ";
    return cnpj;
  }
  tag = "CPF";
  return Texto(Filho(parte, "CPF"));
}

void ConfereChave(const std::string& chave, const std::string& cUF, int ano, int mes, const std::string& emitente,
                  const std::string& tagEmitente, const std::string& mod, const std::string& serie,
                  const std::string& nNF) {
  auto difere = [&](std::string_view tag, std::string_view naChave, std::string_view naNota) {
    throw Exception("A chave de acesso da NF-e não confere com a tag <" + std::string(tag) + "> (na chave: " +
                    std::string(naChave) + ", na nota: " + std::string(naNota) + ")");
  };
  const std::string aamm = FormatFloat("00", ano % 100) + FormatFloat("00", mes);
  const std::string doc = PadLeft(emitente, 14, '0');
  if (chave.substr(0, 2) != PadLeft(cUF, 2, '0')) difere("cUF", chave.substr(0, 2), cUF);
  if (chave.substr(2, 4) != aamm) difere("dhEmi", chave.substr(2, 4), aamm);
  if (chave.substr(6, 14) != doc) difere(tagEmitente, chave.substr(6, 14), emitente);
  if (chave.substr(20, 2) != PadLeft(mod, 2, '0')) difere("mod", chave.substr(20, 2), mod);
  if (chave.substr(22, 3) != PadLeft(serie, 3, '0')) difere("serie", chave.substr(22, 3), serie);
  if (chave.substr(25, 9) != PadLeft(nNF, 9, '0')) difere("nNF", chave.substr(25, 9), nNF);
}

// A quantity the unit cost divides by (the commercial and the taxed one, and the pack size taken
// from both): zero as the note's model keeps it (four decimals) would give a cost of 0 that
// processing averages into the stock.
void ConfereQuantidade(const xmlNode* n, int item) {
  const std::string t = Texto(n);
  double v = 0;
  std::from_chars(t.data(), t.data() + t.size(), v);
  if (Currency(v).Raw() == 0)
    throw Exception("O XML da NF-e tem uma quantidade zero em <" + std::string(Nome(n)) + ">" + Onde(item) + ": \"" +
                    t + "\"");
}

// A code the entry keeps in a text column, as the layout writes it: a longer one would not fit its
// column, and one the reader does not know it reads as another (a CST "000" as none). Refused
// naming the field, the item and what the layout takes.
struct TCodigo {
  const char* oque;     // "um NCM", "um CST do ICMS" ...
  const char* admite;   // what the layout takes
  bool (*valido)(const std::string&);
};

// A code of `N` digits (one of the sizes).
template <std::size_t... N>
bool DigitosEm(const std::string& t) {
  return Digitos(t) && ((t.size() == N) || ...);
}
// One of the codes the reader's table knows, written with `N` digits.
template <class E, E (*Le)(bool&, std::string_view), std::size_t N>
bool DaTabela(const std::string& t) {
  bool ok = false;
  Le(ok, t);
  return ok && DigitosEm<N>(t);
}
template <int N>
bool AteCaracteres(const std::string& t) {
  return Length(t) <= N;
}

const TCodigo kNCM{"um NCM", "8 dígitos, ou 2", DigitosEm<2, 8>};
const TCodigo kCEST{"um CEST", "7 dígitos", DigitosEm<7>};
const TCodigo kCFOP{"um CFOP", "4 dígitos", DigitosEm<4>};
const TCodigo kEXTIPI{"um código EX da TIPI", "2 ou 3 dígitos", DigitosEm<2, 3>};
const TCodigo kUnidade{"um código de unidade", "até 6 caracteres", AteCaracteres<6>};
const TCodigo kOrigem{"um código de origem da mercadoria", "um dígito de 0 a 8",
                      DaTabela<nfe::TdfOrigemMercadoria, nfe::StrToOrigemMercadoria, 1>};
const TCodigo kCSTIcms{"um CST do ICMS", "os 2 dígitos da sua tabela", DaTabela<nfe::TdfCSTIcms, nfe::StrToCSTIcms, 2>};
const TCodigo kCSOSN{"um CSOSN", "os 3 dígitos da sua tabela", DaTabela<nfe::TdfCSOSNIcms, nfe::StrToCSOSNIcms, 3>};
const TCodigo kEnquadramento{"um código de enquadramento do IPI", "até 3 caracteres", AteCaracteres<3>};
const TCodigo kCSTIpi{"um CST do IPI", "os 2 dígitos da sua tabela", DaTabela<nfe::TdfCstIpi, nfe::StrToCstIpi, 2>};
const TCodigo kCSTPis{"um CST do PIS", "os 2 dígitos da sua tabela", DaTabela<nfe::TdfCstPis, nfe::StrToCstPis, 2>};
const TCodigo kCSTCofins{"um CST da COFINS", "os 2 dígitos da sua tabela",
                         DaTabela<nfe::TdfCstCofins, nfe::StrToCstCofins, 2>};
const TCodigo kProtocolo{"um número de protocolo", "15 dígitos", DigitosEm<15>};

// `n`, when there and not empty, holds a valid code (an empty one is kept as empty).
void ConfereCodigo(const xmlNode* n, const TCodigo& c, int item) {
  if (!n) return;
  const std::string t = Texto(n);
  if (t.empty() || c.valido(t)) return;
  throw Exception(std::string("O XML da NF-e tem ") + c.oque + " inválido em <" + std::string(Nome(n)) + ">" +
                  Onde(item) + ": \"" + t + "\" (o leiaute admite " + c.admite + ")");
}

// The group a tax holds (ICMS00, PISAliq ...): its first element.
const xmlNode* GrupoDoImposto(const xmlNode* imposto, const char* nome) {
  const xmlNode* t = Filho(imposto, nome);
  for (const xmlNode* c = t ? t->children : nullptr; c; c = c->next)
    if (Elemento(c) && DaNFe(c)) return c;
  return nullptr;
}

// The codes of an item's taxes: the ICMS's situation and origin, the IPI's situation and its
// enquadramento, the PIS's and the COFINS's situation.
void ConfereCodigosDosImpostos(const xmlNode* imposto, int item) {
  if (!imposto) return;
  if (const xmlNode* icms = GrupoDoImposto(imposto, "ICMS")) {
    ConfereCodigo(Filho(icms, "orig"), kOrigem, item);
    ConfereCodigo(Filho(icms, "CST"), kCSTIcms, item);
    ConfereCodigo(Filho(icms, "CSOSN"), kCSOSN, item);
  }
  if (const xmlNode* ipi = Filho(imposto, "IPI")) {
    ConfereCodigo(Filho(ipi, "cEnq"), kEnquadramento, item);
    for (const char* g : {"IPITrib", "IPINT"}) ConfereCodigo(Filho(Filho(ipi, g), "CST"), kCSTIpi, item);
  }
  if (const xmlNode* pis = GrupoDoImposto(imposto, "PIS")) ConfereCodigo(Filho(pis, "CST"), kCSTPis, item);
  if (const xmlNode* cofins = GrupoDoImposto(imposto, "COFINS")) ConfereCodigo(Filho(cofins, "CST"), kCSTCofins, item);
}

// The items: numbered once each, described, with their quantity and values readable. Returns
// how many there are.
int ConfereItens(const xmlNode* infNFe) {
  const std::vector<xmlNode*> dets = Filhos(infNFe, "det");
  if (dets.empty()) Falta("det");
  std::set<int> vistos;
  int posicao = 0;
  for (const xmlNode* det : dets) {
    ++posicao;
    const std::string nItem = Atributo(det, "nItem");
    if (!Digitos(nItem) || nItem.size() > 3 || Num(nItem) < 1)
      throw Exception("O " + std::to_string(posicao) + "º item do XML da NF-e não tem um número válido em nItem: \"" +
                      nItem + "\"");
    const int item = Num(nItem);
    if (!vistos.insert(item).second)
      throw Exception("O item " + std::to_string(item) + " aparece mais de uma vez no XML da NF-e");
    const xmlNode* prod = Obrigatorio(det, "prod", item);
    // The fields of prod judged here, each the first of its name, found in one pass over it.
    enum { xProd, qCom, vUnCom, vProd, qTrib, vUnTrib, vFrete, vSeg, vDesc, vOutro, NCM, CEST, CFOP, EXTIPI, uCom, uTrib,
           kCampos };
    static const char* const kNomes[kCampos] = {"xProd",  "qCom",  "vUnCom", "vProd", "qTrib", "vUnTrib",
                                                "vFrete", "vSeg",  "vDesc",  "vOutro", "NCM",  "CEST",
                                                "CFOP",   "EXTIPI", "uCom",  "uTrib"};
    const xmlNode* campo[kCampos] = {};
    for (const xmlNode* c = prod->children; c; c = c->next)
      if (Elemento(c))
        for (int k = 0; k < kCampos; ++k)
          if (!campo[k] && Chamado(c, kNomes[k])) {
            campo[k] = c;
            break;
          }
    auto obrigatorio = [&](int k) {
      if (!campo[k]) Falta(kNomes[k], item);
      return campo[k];
    };
    if (Texto(obrigatorio(xProd)).empty())
      throw Exception("O item " + std::to_string(item) + " do XML da NF-e tem a tag <xProd> vazia");
    for (int k : {qCom, vUnCom, vProd, qTrib}) ConfereNumero(obrigatorio(k), item);
    for (int k : {vUnTrib, vFrete, vSeg, vDesc, vOutro})
      if (campo[k]) ConfereNumero(campo[k], item);
    for (int k : {qCom, qTrib}) ConfereQuantidade(campo[k], item);
    ConfereCodigo(campo[NCM], kNCM, item);
    ConfereCodigo(campo[CEST], kCEST, item);
    ConfereCodigo(campo[CFOP], kCFOP, item);
    ConfereCodigo(campo[EXTIPI], kEXTIPI, item);
    ConfereCodigo(campo[uCom], kUnidade, item);
    ConfereCodigo(campo[uTrib], kUnidade, item);
    const xmlNode* imposto = Filho(det, "imposto");
    if (imposto) ConfereNumerosAbaixo(imposto, item);
    ConfereCodigosDosImpostos(imposto, item);
  }
  return static_cast<int>(dets.size());
}

// The free texts a note prints on its DANFE, each within the size the layout gives it
// (characters): a longer one was never authorised, and no page holds it whole (a paragraph of
// some hundred thousand letters is more than the page layout can set; it prints a line of it).
void ConfereTextosImpressos(const xmlNode* infNFe) {
  auto confere = [](const xmlNode* n, const char* tag, int maximo, const std::string& onde) {
    if (!n) return;
    const int64_t caracteres = Length(Texto(n));
    if (caracteres > maximo)
      throw Exception("O XML da NF-e tem um texto de " + FormatFloat("#,##0", static_cast<double>(caracteres)) +
                      " caracteres em <" + tag + ">" + onde + " (o leiaute admite até " + std::to_string(maximo) + ")");
  };
  if (const xmlNode* infAdic = Filho(infNFe, "infAdic")) {
    confere(Filho(infAdic, "infCpl"), "infCpl", 5000, "");
    confere(Filho(infAdic, "infAdFisco"), "infAdFisco", 2000, "");
  }
  int posicao = 0;
  for (const xmlNode* det : Filhos(infNFe, "det")) {
    ++posicao;
    const std::string nItem = Atributo(det, "nItem");
    const std::string onde = " do item " + (Digitos(nItem) ? nItem : std::to_string(posicao));
    confere(Filho(Filho(det, "prod"), "xProd"), "xProd", 120, onde);
    confere(Filho(det, "infAdProd"), "infAdProd", 500, onde);
  }
}

// The instalments: their values and due dates readable. Returns how many there are.
int ConfereCobranca(const xmlNode* infNFe) {
  const xmlNode* cobr = Filho(infNFe, "cobr");
  if (!cobr) return 0;
  if (const xmlNode* fat = Filho(cobr, "fat")) ConfereNumerosAbaixo(fat, 0);
  const std::vector<xmlNode*> dups = Filhos(cobr, "dup");
  for (const xmlNode* dup : dups) {
    if (const xmlNode* v = Filho(dup, "vDup")) ConfereNumero(v, 0);
    if (const xmlNode* d = Filho(dup, "dVenc")) {
      int ano, mes;
      const std::string t = Texto(d);
      if (!DataReal(t, false, ano, mes))
        throw Exception("O vencimento em <dVenc> do XML da NF-e não é uma data válida: \"" + t + "\"");
    }
  }
  return static_cast<int>(dups.size());
}

// The elements a file holds once at most: its document and its protocol; and the processing
// instructions inside the root element, which the signature covers.
struct TContagem {
  int nfe = 0, infNFe = 0, protNFe = 0, infProt = 0;
  int instrucoesDentro = 0;
};

// Comments and processing instructions go, so that the written text holds elements and their
// texts only; on the same walk the elements of `c` are counted, anywhere from `n` on. `dentro`:
// `n` lies inside the root element.
void TiraNaoElementos(xmlNode* n, TContagem& c, bool dentro = false) {
  for (xmlNode* x = n; x;) {
    xmlNode* prox = x->next;
    if (x->type == XML_COMMENT_NODE || x->type == XML_PI_NODE) {
      if (x->type == XML_PI_NODE && dentro) ++c.instrucoesDentro;
      xmlUnlinkNode(x);
      xmlFreeNode(x);
    } else if (x->type == XML_ELEMENT_NODE) {
      const char* nome = reinterpret_cast<const char*>(x->name);
      switch (nome[0]) {   // told apart by the first letter before they are compared
        case 'N': c.nfe += std::strcmp(nome, "NFe") == 0; break;
        case 'i':
          c.infNFe += std::strcmp(nome, "infNFe") == 0;
          c.infProt += std::strcmp(nome, "infProt") == 0;
          break;
        case 'p': c.protNFe += std::strcmp(nome, "protNFe") == 0; break;
        default: break;
      }
      TiraNaoElementos(x->children, c, true);
    }
    x = prox;
  }
}

// A name of the layout spelt in another letter case ("VDESC" for "vDesc"): the layout's name;
// nullptr for the layout's own names and for names it does not have.
const std::string_view* OutraCaixa(std::string_view nome) {
  struct TNomes {
    std::unordered_set<std::string_view> exatos;
    std::unordered_map<std::string, const std::string_view*> porMinusculas;
  };
  static const TNomes* const nomes = [] {
    auto* t = new TNomes;
    for (const std::string_view& n : leiaute::kNomesDeElementos) {
      t->exatos.insert(n);
      t->porMinusculas[LowerCase(n)] = &n;
    }
    return t;
  }();
  if (nomes->exatos.count(nome)) return nullptr;   // the common case, without a copy
  auto it = nomes->porMinusculas.find(LowerCase(nome));
  return it == nomes->porMinusculas.end() ? nullptr : it->second;
}

// Every element of the file is the NF-e's (in its namespace or in none), or a signature with
// whatever it holds: an element of another namespace carrying a name of the layout would be one
// thing to the check, which reads the NF-e's names, and another to anyone reading names alone.
// Nor is a name of the layout spelt in another letter case ("VDESC"), which the tree does not take
// for the layout's and the reader, finding names whatever their case, would.
// `aceitos`: names already judged, by their pointers in the parse's dictionary.
void ConfereNamespaces(const xmlNode* n, std::unordered_set<const xmlChar*>& aceitos) {
  for (; n; n = n->next) {
    if (!Elemento(n)) continue;
    if (DaNFe(n)) {
      if (!aceitos.count(n->name)) {
        const std::string_view nome = Nome(n);
        if (const std::string_view* doLeiaute = OutraCaixa(nome))
          throw Exception("O XML da NF-e tem a tag <" + std::string(nome) + ">, que não é a tag <" +
                          std::string(*doLeiaute) + "> do leiaute");
        if (n->doc && n->doc->dict) aceitos.insert(n->name);
      }
      ConfereNamespaces(n->children, aceitos);
      continue;
    }
    if (NoNamespace(n, kNsAssinatura) && std::strcmp(reinterpret_cast<const char*>(n->name), "Signature") == 0)
      continue;
    std::string nome = n->ns && n->ns->prefix ? reinterpret_cast<const char*>(n->ns->prefix) + std::string(":") : "";
    nome += reinterpret_cast<const char*>(n->name);
    throw Exception("O XML da NF-e tem a tag <" + nome + "> de outro namespace (" +
                    (n->ns && n->ns->href ? reinterpret_cast<const char*>(n->ns->href) : "") +
                    "), que não faz parte da NF-e");
  }
}

// The NF-e reader finds a group by the first tag of its name in the whole document, and a field by
// the first tag of its name anywhere inside its group; the check takes each from its own place.
// So that both take the same element:
//  - the groups the reader looks for in the whole document stand only where the layout puts them;
//  - inside any element, no element of the name of one of its own children comes, deeper down,
//    before that child ("<prod><DI><vProd>" before prod's vProd would be the reader's vProd).
struct TLugar {
  const char* grupo;
  const char* pais[2];
};
// The protocol's place: a child of the root, whatever the wrapper is called (nfeProc, procNFe).
const char* const kRaiz = "";
const TLugar kLugares[] = {
    {"ide", {"infNFe"}},       {"emit", {"infNFe"}},     {"avulsa", {"infNFe"}},   {"dest", {"infNFe"}},
    {"retirada", {"infNFe"}},  {"entrega", {"infNFe"}},  {"autXML", {"infNFe"}},   {"det", {"infNFe"}},
    {"total", {"infNFe"}},     {"transp", {"infNFe"}},   {"cobr", {"infNFe"}},     {"pag", {"infNFe"}},
    {"infAdic", {"infNFe"}},   {"exporta", {"infNFe"}},  {"compra", {"infNFe"}},   {"cana", {"infNFe"}},
    {"infRespTec", {"infNFe"}}, {"fat", {"cobr"}},       {"dup", {"cobr"}},        {"detPag", {"pag"}},
    {"infNFe", {"NFe"}},       {"infNFeSupl", {"NFe"}},  {"protNFe", {kRaiz}},     {"infProt", {"protNFe"}},
};

// Names of one parse come from its dictionary: the same name is the same pointer.
bool MesmoNome(const xmlNode* a, const xmlNode* b) {
  if (a->name == b->name) return true;
  if (a->doc && a->doc->dict && a->doc == b->doc) return false;
  return std::strcmp(reinterpret_cast<const char*>(a->name), reinterpret_cast<const char*>(b->name)) == 0;
}

[[noreturn]] void ForaDoLugar(const xmlNode* n, const xmlNode* pai) {
  throw Exception("O XML da NF-e tem a tag <" + std::string(Nome(n)) + "> fora do lugar que o leiaute lhe dá (dentro de <" +
                  (pai && Elemento(pai) ? std::string(Nome(pai)) : std::string("documento")) + ">)");
}

// `abaixo`: elements of the names in `pendentes` may not stand inside `n`'s subtree (n excluded);
// `pai` names where they are.
void ConfereAbaixo(const xmlNode* n, const std::vector<const xmlNode*>& pendentes, const xmlNode* pai) {
  for (const xmlNode* c = n->children; c; c = c->next) {
    if (!Elemento(c) || !DaNFe(c)) continue;
    for (const xmlNode* p : pendentes)
      if (MesmoNome(c, p))
        throw Exception("O XML da NF-e tem a tag <" + std::string(Nome(c)) + "> dentro de <" + std::string(Nome(n)) +
                        ">, antes da tag <" + std::string(Nome(p)) + "> de <" + std::string(Nome(pai)) + ">");
    ConfereAbaixo(c, pendentes, pai);
  }
}

// The groups of kLugares as the document's dictionary holds them (nullptr: not in it), so that each
// element is told by pointers; without a dictionary, by their texts.
struct TNomesDosLugares {
  const xmlChar* nomes[std::size(kLugares)] = {};
  bool porTexto = true;
};

void ConfereLugaresEm(const xmlNode* n, const TNomesDosLugares& lugares) {
  std::vector<const xmlNode*> filhos, primeiros, pendentes;
  for (; n; n = n->next) {
    if (!Elemento(n) || !DaNFe(n)) continue;   // a signature's insides are no NF-e's
    for (std::size_t k = 0; k < std::size(kLugares); ++k) {
      if (lugares.porTexto ? std::strcmp(reinterpret_cast<const char*>(n->name), kLugares[k].grupo) != 0
                           : n->name != lugares.nomes[k])
        continue;
      const xmlNode* pai = n->parent && Elemento(n->parent) ? n->parent : nullptr;
      bool ok = false;
      for (const char* p : kLugares[k].pais)
        ok = ok || (p && pai &&
                    (p == kRaiz ? pai->parent && pai->parent->type == XML_DOCUMENT_NODE : Chamado(pai, p)));
      if (!ok) ForaDoLugar(n, pai);
      break;
    }
    // Each child's subtree holds none of the names whose first child is still to come (a name
    // met before among the children is taken already).
    filhos.clear();
    primeiros.clear();
    for (const xmlNode* c = n->children; c; c = c->next)
      if (Elemento(c) && DaNFe(c)) {
        filhos.push_back(c);
        bool visto = false;
        for (const xmlNode* p : primeiros)
          if ((visto = MesmoNome(p, c))) break;
        if (!visto) primeiros.push_back(c);
      }
    std::size_t proximo = 0;   // the first of `primeiros` after the child at hand
    for (const xmlNode* f : filhos) {
      if (proximo < primeiros.size() && primeiros[proximo] == f) ++proximo;
      if (!f->children || proximo == primeiros.size()) continue;
      pendentes.assign(primeiros.begin() + static_cast<std::ptrdiff_t>(proximo), primeiros.end());
      ConfereAbaixo(f, pendentes, n);
    }
    ConfereLugaresEm(n->children, lugares);
  }
}

void ConfereLugares(const xmlNode* raiz) {
  if (!raiz) return;
  TNomesDosLugares lugares;
  if (xmlDict* dict = raiz->doc ? raiz->doc->dict : nullptr) {
    lugares.porTexto = false;
    for (std::size_t k = 0; k < std::size(kLugares); ++k)
      lugares.nomes[k] = xmlDictExists(dict, reinterpret_cast<const xmlChar*>(kLugares[k].grupo), -1);
  }
  ConfereLugaresEm(raiz, lugares);
}

// The document of the file: the root itself, or the NFe inside an nfeProc.
xmlNode* Documento(xmlDoc* doc) {
  xmlNode* raiz = xmlDocGetRootElement(doc);
  return raiz && Chamado(raiz, "NFe") ? raiz : Filho(raiz, "NFe");
}

// Leaves in the tree only the document and, around it, the protocol that authorised it: the
// reader searches the text, and whatever else the file holds (another document, stray groups
// beside the protocol) must not reach it.
void SoODocumento(xmlDoc* doc) {
  xmlNode* raiz = xmlDocGetRootElement(doc);
  xmlNode* nfe = Documento(doc);
  if (!raiz || !nfe || raiz == nfe) return;
  const xmlNode* protocolo = Filho(raiz, "protNFe");
  for (xmlNode* c = raiz->children; c;) {
    xmlNode* prox = c->next;
    if (Elemento(c) && c != nfe && c != protocolo) {
      xmlUnlinkNode(c);
      xmlFreeNode(c);
    }
    c = prox;
  }
}

// The tree written as libxml2 writes it in UTF-8 with empty elements as a pair of tags (Escreve),
// byte for byte, for what a parse leaves once TiraNaoElementos is done: elements with their
// namespace declarations and attributes, and texts; in one pass into one buffer, where the
// library's writer takes every byte through its output encoder and buffers. False, the text
// unfinished, at anything else: the library writes that.
//
// For the NF-e reader (`paraLeitor`), which searches names and takes a field's text trimmed, the
// same tree is written so that a search finds what the tree holds: the elements of the NF-e and
// of the signature by their local names (a prefix would hide "<p:vProd>" from a search for
// "<vProd"), elements of any other namespace left out, and a field's text trimmed of the blanks
// the check trims (a carriage return written "&#13;" around a number is no blank to the reader).
class TEscrita {
public:
  // `previsto`: about the length of the text (that of the file read).
  // `filtra`: the tree was not checked (an archived document), so the reader is also kept from
  // what the check refuses (elements of other namespaces, names of the layout in another case).
  TEscrita(std::string& out, std::size_t previsto, bool paraLeitor = false, bool filtra = false)
      : out_(out), leitor_(paraLeitor), filtra_(paraLeitor && filtra) {
    out_.resize(previsto + 64);
  }

  bool Documento(const xmlDoc* doc) {
    p_ = out_.data();
    fim_ = p_ + out_.size();
    Poe("<?xml version=");
    Aspas(doc->version ? reinterpret_cast<const char*>(doc->version) : "1.0");
    Poe(" encoding=\"UTF-8\"");
    if (doc->standalone == 0) Poe(" standalone=\"no\"");
    else if (doc->standalone == 1) Poe(" standalone=\"yes\"");
    Poe("?>\n");
    for (const xmlNode* n = doc->children; n; n = n->next) {
      if (n->type != XML_ELEMENT_NODE || !No(n)) return false;
      Poe('\n');
    }
    out_.resize(static_cast<std::size_t>(p_ - out_.data()));
    return true;
  }

private:
  bool No(const xmlNode* n) {
    if (n->type == XML_TEXT_NODE) {
      if (n->name != xmlStringText) return false;   // a text not to be escaped: none is parsed
      if (n->content) Escapa(n->content, false);
      return true;
    }
    if (n->type != XML_ELEMENT_NODE) return false;
    // What the check refuses is nobody's to the reader either (an archive made before it).
    if (filtra_ && ((!DaNFe(n) && !NoNamespace(n, kNsAssinatura)) || (DaNFe(n) && OutraCaixa(Nome(n)))))
      return true;
    Poe('<');
    NomeQualificado(n->ns, n->name);
    if (leitor_) {
      // The reader finds an element by its name and its first attribute ("<det nItem="): the
      // layout's attributes come right after the name, and the declarations a prefix of the file
      // needed ("<p:det xmlns:p=... nItem=") and any qualified attribute after them.
      if (!Atributos(n, false)) return false;
      Declaracoes(n);
      if (!Atributos(n, true)) return false;
    } else {
      Declaracoes(n);
      if (!Atributos(n)) return false;
    }
    Poe('>');
    if (leitor_ && Folha(n)) {
      if (!n->children || !n->children->next) {   // one text, the common field: trimmed where it is
        std::string_view t = n->children && n->children->content
                                 ? std::string_view(reinterpret_cast<const char*>(n->children->content))
                                 : std::string_view();
        while (!t.empty() && static_cast<unsigned char>(t.front()) <= ' ') t.remove_prefix(1);
        while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ') t.remove_suffix(1);
        Escapa(t, false);
      } else {
        std::string texto;
        TextoDoCampo(n, texto);
        Escapa(texto, false);
      }
    } else {
      for (const xmlNode* c = n->children; c; c = c->next)
        if (!No(c)) return false;
    }
    Poe("</");
    NomeQualificado(n->ns, n->name);
    Poe('>');
    return true;
  }

  // The element's namespace declarations, as the file wrote them.
  void Declaracoes(const xmlNode* n) {
    for (const xmlNs* ns = n->nsDef; ns; ns = ns->next) {
      if (ns->type != XML_LOCAL_NAMESPACE || !ns->href) continue;
      if (ns->prefix && std::strcmp(reinterpret_cast<const char*>(ns->prefix), "xml") == 0) continue;
      Poe(ns->prefix ? " xmlns:" : " xmlns");
      if (ns->prefix) Poe(reinterpret_cast<const char*>(ns->prefix));
      Poe('=');
      Aspas(reinterpret_cast<const char*>(ns->href));
    }
  }

  // The element's attributes in the file's order: all of them, or only the qualified ones
  // (`qualificados`) or only the others.
  bool Atributos(const xmlNode* n, std::optional<bool> qualificados = std::nullopt) {
    for (const xmlAttr* a = n->properties; a; a = a->next) {
      if (qualificados && (a->ns != nullptr) != *qualificados) continue;
      Poe(' ');
      NomeQualificado(a->ns, a->name, false);
      Poe("=\"");
      for (const xmlNode* t = a->children; t; t = t->next) {
        if (t->type != XML_TEXT_NODE) return false;
        if (t->content) Escapa(t->content, true);
      }
      Poe('"');
    }
    return true;
  }

  // An element holding texts only (a field).
  static bool Folha(const xmlNode* n) {
    for (const xmlNode* c = n->children; c; c = c->next)
      if (c->type != XML_TEXT_NODE || c->name != xmlStringText) return false;
    return true;
  }

  // Names of elements and attributes; the reader's elements by their local names.
  void NomeQualificado(const xmlNs* ns, const xmlChar* nome, bool elemento = true) {
    if (ns && ns->prefix && !(leitor_ && elemento)) {
      Poe(reinterpret_cast<const char*>(ns->prefix));
      Poe(':');
    }
    Poe(reinterpret_cast<const char*>(nome));
  }

  // A text's markup characters and carriage returns as references; in an attribute's value also
  // the quote, line feeds and tabs.
  void Escapa(const xmlChar* texto, bool atributo) { Escapa(reinterpret_cast<const char*>(texto), atributo); }
  void Escapa(std::string_view texto, bool atributo) {
    const char* s = texto.data();
    const char* const fim = s + texto.size();
    const char* inicio = s;
    for (; s != fim; ++s) {
      const char* ref;
      switch (*s) {
        case '<': ref = "&lt;"; break;
        case '>': ref = "&gt;"; break;
        case '&': ref = "&amp;"; break;
        case '\r': ref = "&#13;"; break;
        case '"': ref = atributo ? "&quot;" : nullptr; break;
        case '\n': ref = atributo ? "&#10;" : nullptr; break;
        case '\t': ref = atributo ? "&#9;" : nullptr; break;
        default: ref = nullptr;
      }
      if (!ref) continue;
      Poe(inicio, static_cast<std::size_t>(s - inicio));
      Poe(ref);
      inicio = s + 1;
    }
    Poe(inicio, static_cast<std::size_t>(s - inicio));
  }

  // In double quotes; in single ones when it holds a double quote and no single one; with
  // double quotes made &quot; when it holds both.
  void Aspas(const char* s) {
    const bool duplas = std::strchr(s, '"') != nullptr;
    if (duplas && !std::strchr(s, '\'')) {
      Poe('\'');
      Poe(s);
      Poe('\'');
      return;
    }
    Poe('"');
    for (; *s; ++s) {
      if (*s == '"') Poe("&quot;");
      else Poe(*s);
    }
    Poe('"');
  }

  // The text is written into out_'s own bytes, grown when full, and cut to its length at the end.
  void Cresce(std::size_t falta) {
    const std::size_t usado = static_cast<std::size_t>(p_ - out_.data());
    out_.resize(std::max(out_.size() * 2, usado + falta));
    p_ = out_.data() + usado;
    fim_ = out_.data() + out_.size();
  }
  void Poe(char c) {
    if (p_ == fim_) Cresce(1);
    *p_++ = c;
  }
  void Poe(const char* s) {   // names and markup: a few bytes
    for (; *s; ++s) Poe(*s);
  }
  void Poe(const char* s, std::size_t n) {
    if (n == 0) return;   // an empty text may come as a null pointer, which memcpy must not see
    if (static_cast<std::size_t>(fim_ - p_) < n) Cresce(n);
    std::memcpy(p_, s, n);
    p_ += n;
  }

  std::string& out_;
  const bool leitor_, filtra_;
  char* p_ = nullptr;
  char* fim_ = nullptr;
};

// The tree as text, after TiraNaoElementos and SoODocumento; `tamanho` the file's. For the NF-e
// reader as TEscrita writes it for the reader.
std::string Escreve(xmlDoc* doc, std::size_t tamanho, bool paraLeitor, bool filtra = false) {
  std::string r;
  if (TEscrita(r, tamanho, paraLeitor, filtra).Documento(doc)) return r;
  if (paraLeitor) throw Exception(std::string(kCarregamento) + "o documento não pôde ser lido");
  r.clear();
  xmlBuffer* buf = xmlBufferCreate();
  // Empty elements stay written as a pair of tags, as the reader searches them.
  xmlSaveCtxt* s = xmlSaveToBuffer(buf, "UTF-8", XML_SAVE_NO_EMPTY);
  if (s) {
    xmlSaveDoc(s, doc);
    xmlSaveClose(s);
    r.assign(reinterpret_cast<const char*>(xmlBufferContent(buf)), static_cast<std::size_t>(xmlBufferLength(buf)));
  }
  xmlBufferFree(buf);
  if (r.empty()) throw Exception(std::string(kCarregamento) + "o documento não pôde ser lido");
  return r;
}

struct TContexto {
  bool doctype = false;
  std::string namespaces;   // the first namespace error, with its line
};

// A DOCTYPE stops the reading at once: nothing of what it declares is read.
void AoDoctype(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto* c = static_cast<xmlParserCtxt*>(ctx);
  static_cast<TContexto*>(c->_private)->doctype = true;
  xmlStopParser(c);
}

// A namespace error (a prefix used without its declaration, "<q:det>", or declared empty) is no
// error of plain well-formedness: the parse goes on and gives a tree whose element is named
// "q:det" in no namespace, which neither the check nor the reader takes for the layout's "det".
// The first one is kept to name it.
void AoErro(void* ctx, xmlErrorPtr e) {
  if (!e || e->domain != XML_FROM_NAMESPACE || e->level < XML_ERR_ERROR) return;
  auto* c = static_cast<TContexto*>(static_cast<xmlParserCtxt*>(ctx)->_private);
  if (!c->namespaces.empty()) return;
  c->namespaces = "linha " + std::to_string(e->line) + ": " + Trim(e->message ? e->message : "");
}

using TDocPtr = std::unique_ptr<xmlDoc, void (*)(xmlDoc*)>;

// The offset of the first byte of `s` that begins no UTF-8 character; npos when there is none.
std::size_t ForaDoUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t inicio = i;
    if (DecodeUtf8(s, i) == 0xFFFD && s.substr(inicio, 3) != "\xEF\xBF\xBD") return inicio;
  }
  return std::string_view::npos;
}

// Whether `s` holds a letter written in UTF-8 with more than one byte (U+FFFD's own bytes too).
bool TemLetraUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t inicio = i;
    if (DecodeUtf8(s, i) != 0xFFFD || s.substr(inicio, 3) == "\xEF\xBF\xBD") return true;
  }
  return false;
}

// The encoding the XML declaration at the start of `t` names, as written; "" without one.
std::string CodificacaoDeclarada(std::string_view t) {
  if (t.substr(0, 5) != "<?xml") return "";
  const std::string_view d = t.substr(0, t.find("?>"));
  std::size_t p = d.find("encoding");
  if (p == std::string_view::npos) return "";
  p += 8;
  auto brancos = [&] {
    while (p < d.size() && static_cast<unsigned char>(d[p]) <= ' ') ++p;
  };
  brancos();
  if (p >= d.size() || d[p] != '=') return "";
  ++p;
  brancos();
  if (p >= d.size() || (d[p] != '"' && d[p] != '\'')) return "";
  const std::size_t fim = d.find(d[p], p + 1);
  return fim == std::string_view::npos ? "" : std::string(d.substr(p + 1, fim - p - 1));
}

// How a file's bytes become the text the tree is parsed from.
enum class TCodificacao {
  Importacao,   // a supplier's file judged for an entry: read as what it is
  Arquivada,    // a document archived before, read as the import that archived it read it
};

// The file's bytes as UTF-8 text (`bytes` itself, or the converted copy in `copia`). UTF-8 text is
// taken as it is, as the archives of every entry were read (a file that says it is Windows-1252
// and holds UTF-8 letters is read by its letters). Bytes that are not UTF-8 are Windows-1252 (and
// ISO-8859-1, which it extends with printable letters) when the declaration says so, and in a
// file that declares no encoding and holds no UTF-8 letter at all (one saved by a Windows tool
// in its code page). An import refuses any other such file, naming where its first byte that is
// no UTF-8 stands: a UTF-8 note with one broken byte would otherwise be read whole as
// Windows-1252, every accented letter of it two letters. A UTF-16 file (its byte-order mark) is
// told its encoding is not read. A document archived before is read as it was read then (any
// such text as Windows-1252). `inicio`: the offset of `bytes` in the file (a byte-order mark,
// blanks).
std::string_view ComoUtf8(std::string_view bytes, std::string& copia, TCodificacao modo, std::string_view arquivo,
                          std::size_t inicio) {
  if (IsValidUtf8(bytes)) return bytes;
  if (modo == TCodificacao::Importacao) {
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")
      throw Exception(std::string(kCarregamento) +
                      "o arquivo está na codificação UTF-16, que não é lida (só UTF-8, Windows-1252 ou ISO-8859-1)");
    const std::string declarada = CodificacaoDeclarada(bytes);
    const std::string nome = LowerCase(declarada);
    const bool latina = nome == "windows-1252" || nome == "cp1252" || nome == "iso-8859-1" ||
                        nome == "iso8859-1" || nome == "iso_8859-1" || nome == "latin1" ||
                        (declarada.empty() && !TemLetraUtf8(bytes));
    if (!latina && !declarada.empty() && nome != "utf-8" && nome != "utf8")
      throw Exception(std::string(kCarregamento) + "o arquivo declara a codificação \"" + declarada +
                      "\", que não é lida (só UTF-8, Windows-1252 ou ISO-8859-1)");
    if (!latina) {
      const std::size_t p = ForaDoUtf8(bytes);
      const std::size_t byte = inicio + (p == std::string_view::npos ? 0 : p);
      const int linha = 1 + static_cast<int>(std::count(arquivo.begin(), arquivo.begin() + byte, '\n'));
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(arquivo[byte])));
      throw Exception(std::string(kCarregamento) + "o arquivo não é um XML bem formado (linha " +
                      std::to_string(linha) + ", byte " + std::to_string(byte + 1) + ": " + hex +
                      " não é um caractere UTF-8)");
    }
  }
  copia = Cp1252ToUtf8(bytes);
  return copia;
}

// The bytes parsed as text (ComoUtf8; a byte-order mark and blanks before the declaration left
// out). A DOCTYPE stops the parsing and raises, as does a text that is no well-formed XML, and
// with `namespaces` one that is not namespace-well-formed.
TDocPtr Analisa(std::string_view arquivo, TCodificacao modo, bool namespaces = true) {
  std::string_view bytes = arquivo;
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  // Blank lines some systems put before the declaration are no content.
  while (!bytes.empty() && static_cast<unsigned char>(bytes[0]) <= ' ') bytes.remove_prefix(1);
  // UTF-8 is parsed where it stands; only Windows-1252 text is converted into a copy.
  std::string convertido;
  const std::string_view texto =
      ComoUtf8(bytes, convertido, modo, arquivo, static_cast<std::size_t>(bytes.data() - arquivo.data()));
  if (std::all_of(texto.begin(), texto.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; }))
    throw Exception(std::string(kCarregamento) + "O arquivo não contém nenhuma NF-e");

  std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxt*)> ctxt(xmlNewParserCtxt(), xmlFreeParserCtxt);
  if (!ctxt) throw Exception(std::string(kCarregamento) + "sem memória para ler o documento");
  TContexto contexto;
  ctxt->_private = &contexto;
  ctxt->sax->internalSubset = AoDoctype;
  ctxt->sax->serror = AoErro;
  TDocPtr doc(xmlCtxtReadMemory(ctxt.get(), texto.data(), static_cast<int>(texto.size()), "nfe.xml", "UTF-8",
                                XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_IGNORE_ENC | XML_PARSE_NOERROR | XML_PARSE_COMPACT |
                                    XML_PARSE_NOWARNING),
              xmlFreeDoc);
  if (contexto.doctype || (doc && (doc->intSubset || doc->extSubset)))
    throw Exception("O XML da NF-e não pode ter DOCTYPE");
  if (!doc || !ctxt->wellFormed) {
    std::string porque = "o arquivo não é um XML bem formado";
    if (const xmlError* e = xmlCtxtGetLastError(ctxt.get()); e && e->message)
      porque += " (linha " + std::to_string(e->line) + ": " + Trim(e->message) + ")";
    throw Exception(kCarregamento + porque);
  }
  // Namespace-well-formed too: an element whose prefix names no namespace would be dropped by
  // the check and by the reader alike (an item, the environment, the emitter's name).
  if (namespaces && !ctxt->nsWellFormed)
    throw Exception(std::string(kCarregamento) + "o arquivo não é um XML bem formado quanto aos namespaces" +
                    (contexto.namespaces.empty() ? "" : " (" + contexto.namespaces + ")"));
  return doc;
}

}  // namespace

namespace {

// The archived document for the reader; `lugares`: a group out of its place raises, as the check
// refuses it.
std::string ArquivadoParaLeitor(std::string_view bytes, bool lugares) {
  TDocPtr doc = Analisa(bytes, TCodificacao::Arquivada);
  TContagem c;
  TiraNaoElementos(doc->children, c);
  SoODocumento(doc.get());
  if (lugares) {
    ConfereLugares(xmlDocGetRootElement(doc.get()));
    // A document shown prints its texts: one archived before the import judged their sizes is
    // refused as the import now refuses it.
    if (const xmlNode* infNFe = Filho(Documento(doc.get()), "infNFe")) ConfereTextosImpressos(infNFe);
  }
  return Escreve(doc.get(), bytes.size(), true, true);
}

}  // namespace

std::string TextoArquivadoParaLeitor(std::string_view bytes) { return ArquivadoParaLeitor(bytes, true); }

std::string TextoParaLeitor(std::string_view bytes) {
  try {
    return ArquivadoParaLeitor(bytes, false);
  } catch (const std::exception&) {
    return std::string(bytes);
  }
}

std::string DocumentoArquivado(std::string_view bytes) {
  // Only markup that can begin a comment, a CDATA section or a processing instruction (besides
  // the declaration) needs the tree: the common file is kept byte for byte.
  std::string_view inicio = bytes;
  if (inicio.substr(0, 3) == "\xEF\xBB\xBF") inicio.remove_prefix(3);
  while (!inicio.empty() && static_cast<unsigned char>(inicio[0]) <= ' ') inicio.remove_prefix(1);
  const std::size_t depoisDaDeclaracao =
      inicio.substr(0, 5) == "<?xml" ? static_cast<std::size_t>(inicio.data() - bytes.data()) + 2 : 0;
  // Comments and CDATA start "<!" (a DOCTYPE too, which the parse refuses), instructions "<?".
  bool marcacao = false;
  for (std::size_t p = bytes.find('<', depoisDaDeclaracao); p != std::string_view::npos && !marcacao;
       p = bytes.find('<', p + 1))
    marcacao = p + 1 < bytes.size() && (bytes[p + 1] == '!' || bytes[p + 1] == '?');
  if (!marcacao) return std::string(bytes);
  try {
    // Written back as it parses: the archive of an older entry is exported whatever its spelling.
    TDocPtr doc = Analisa(bytes, TCodificacao::Arquivada, false);
    TContagem c;
    TiraNaoElementos(doc->children, c);
    return Escreve(doc.get(), bytes.size(), false);
  } catch (const std::exception&) {
    return std::string(bytes);
  }
}

TXmlFornecedor ConfereXmlFornecedor(std::string_view bytes) {
  TDocPtr doc = Analisa(bytes, TCodificacao::Importacao);
  xmlNode* raiz = xmlDocGetRootElement(doc.get());
  xmlNode* nfe = Documento(doc.get());
  xmlNode* infNFe = Filho(nfe, "infNFe");
  if (!infNFe) throw Exception(std::string(kCarregamento) + "o arquivo não contém uma NF-e");
  // A file is one document: a second one beside or inside it (addressed to anybody) would lend
  // it what the reader finds there, its instalments first.
  TContagem conta;
  TiraNaoElementos(doc->children, conta);
  if (conta.nfe > 1 || conta.infNFe > 1)
    throw Exception(std::string(kCarregamento) + "o arquivo contém mais de uma NF-e");
  // Nor two protocols: the reader would take the first, whatever the second (a cancellation of
  // the same key) says.
  if (conta.protNFe > 1 || conta.infProt > 1)
    throw Exception(std::string(kCarregamento) + "o arquivo contém mais de um protocolo de autorização");
  // The archive keeps the document without its comments (the signature's canonical form leaves
  // them out, so it still verifies), but a processing instruction inside the signed element is
  // part of what was signed: it could not go without breaking the signature, nor stay as
  // something nobody judged. No emitter writes one.
  if (conta.instrucoesDentro > 0)
    throw Exception("O XML da NF-e não pode ter instruções de processamento (<?...?>) dentro do documento");
  std::unordered_set<const xmlChar*> aceitos;
  ConfereNamespaces(raiz, aceitos);
  double versao = 0;
  if (!TryStrToFloat(Atributo(infNFe, "versao"), versao))
    throw Exception(std::string(kCarregamento) + "Não encontrei o atributo: versao");

  TXmlFornecedor r;
  const xmlNode* ide = Obrigatorio(infNFe, "ide");
  const std::string nNF = Texto(Obrigatorio(ide, "nNF"));
  if (!Digitos(nNF) || nNF.size() > 9 || Num(nNF) < 1)
    throw Exception("O número da NF-e em <nNF> não é válido: \"" + nNF + "\"");
  const char* tagData = versao < 3 ? "dEmi" : "dhEmi";
  const std::string emissao = Texto(Obrigatorio(ide, tagData));
  int ano = 0, mes = 0;
  if (!DataReal(emissao, versao >= 3, ano, mes))
    throw Exception(std::string("A data de emissão em <") + tagData + "> do XML da NF-e não é uma data válida: \"" +
                    emissao + "\"");
  const std::string cUF = Texto(Obrigatorio(ide, "cUF"));
  const std::string mod = Texto(Obrigatorio(ide, "mod"));
  const std::string serie = Texto(Obrigatorio(ide, "serie"));
  if (!Digitos(cUF) || cUF.size() > 2) throw Exception("O código da UF em <cUF> não é válido: \"" + cUF + "\"");
  if (!Digitos(mod) || mod.size() > 2) throw Exception("O modelo em <mod> não é válido: \"" + mod + "\"");
  // At most what the layout's <serie> and the SPED's C100 admit, the entry's series going there.
  if (!Digitos(serie) || serie.size() > static_cast<size_t>(sped::TamanhoCampo("C100", "SER")))
    throw Exception("A série em <serie> não é válida: \"" + serie + "\"");

  const xmlNode* emit = Obrigatorio(infNFe, "emit");
  std::string tagEmitente;
  r.emitente = CnpjCpf(emit, tagEmitente);
  if (r.emitente.empty()) throw Exception("O XML da NF-e não tem a tag <CNPJ> nem a tag <CPF> do emitente");
  if (!DocumentoValido(r.emitente, tagEmitente == "CNPJ"))
    throw Exception("O " + tagEmitente + " do emitente em <" + tagEmitente + "> não é válido: \"" + r.emitente +
                    "\"");
  // The supplier's register takes its name from here: a note without it would make a supplier
  // without a name, or put an empty one over a registered supplier's.
  const std::string nomeEmitente = Texto(Filho(emit, "xNome"));
  if (nomeEmitente.empty())
    throw Exception("O XML da NF-e não tem o nome do emitente (a tag <xNome> de <emit>)");
  // The register keeps plain letters only: a name made of none would be a blank name too.
  if (Trim(TextoSimples(nomeEmitente)).empty())
    throw Exception("O nome do emitente no XML (a tag <xNome> de <emit>) não tem letras que o cadastro guarde: \"" +
                    nomeEmitente + "\"");
  // The supplier's register takes its state registration from here, and the month's SPED file
  // carries it: one the file cannot carry is refused now rather than the month's file later.
  if (const std::string ie = Texto(Filho(emit, "IE")); !sped::ConfereInscricaoEstadual(ie).empty())
    throw Exception("A inscrição estadual do emitente em <IE> não é válida: \"" + ie + "\" (até " +
                    std::to_string(sped::TamanhoCampo("0150", "IE")) + " algarismos, ou ISENTO)");
  if (const xmlNode* dest = Filho(infNFe, "dest")) {
    std::string tag;
    r.destinatario = CnpjCpf(dest, tag);
  }

  const std::string id = Atributo(infNFe, "Id");
  r.chave = id.size() == 47 && id.substr(0, 3) == "NFe" ? id.substr(3) : "";
  if (!Digitos(r.chave))
    throw Exception("A chave de acesso no atributo Id de <infNFe> não tem 44 dígitos: \"" + id + "\"");
  int dv = -1;
  if (!nfe::CalcularDigitoChave(dv, r.chave.substr(0, 43)) || dv != r.chave[43] - '0')
    throw Exception("A chave de acesso da NF-e tem o dígito verificador errado: \"" + r.chave + "\"");
  ConfereChave(r.chave, cUF, ano, mes, r.emitente, tagEmitente, mod, serie, nNF);

  const xmlNode* icmsTot = Obrigatorio(Obrigatorio(infNFe, "total"), "ICMSTot");
  Obrigatorio(icmsTot, "vNF");
  ConfereNumerosAbaixo(icmsTot, 0);
  r.itens = ConfereItens(infNFe);
  ConfereTextosImpressos(infNFe);
  r.parcelas = ConfereCobranca(infNFe);

  if (raiz != nfe) {
    const xmlNode* infProt = Filho(Filho(raiz, "protNFe"), "infProt");
    r.chaveProtocolo = Texto(Filho(infProt, "chNFe"));
    ConfereCodigo(Filho(infProt, "nProt"), kProtocolo, 0);
  }
  // What stands beside the document and its protocol is nobody's, and goes before the places are
  // judged.
  SoODocumento(doc.get());
  ConfereLugares(xmlDocGetRootElement(doc.get()));
  r.texto = Escreve(doc.get(), bytes.size(), true);
  return r;
}

TArquivoFornecedor LeArquivoFornecedor(const std::string& arquivo, nfe::TNFe& nfe) {
  // Only a plain file is read (a pipe or a device named as the file would be waited on or read
  // without end), and one the archive cannot take is refused before it is read: reading it
  // could never lead to an entry, however often it is tried. When the server cannot be asked,
  // the column's own size is the limit.
  int64_t limite = LimiteArquivoXml();
  if (limite <= 0) limite = kMaiorColunaXml;
  TArquivoFornecedor r;
  try {
    r.bytes = LoadRegularFile(arquivo, limite);
  } catch (const EFileTooLarge& e) {
    throw Exception(TextoArquivoGrande(e.size, limite));
  }
  r.xml = LeDocumentoFornecedor(r.bytes, nfe);
  r.arquivado = DocumentoArquivado(r.bytes);
  if (static_cast<int64_t>(r.arquivado.size()) > limite)
    throw Exception(TextoArquivoGrande(static_cast<int64_t>(r.arquivado.size()), limite));
  return r;
}

TXmlFornecedor LeDocumentoFornecedor(std::string_view bytes, nfe::TNFe& nfe) {
  // The tree decides what the document is; the reader reads the text written back from it.
  TXmlFornecedor xml = ConfereXmlFornecedor(bytes);
  nfe = nfe::TNFe();
  try {
    std::string alertas = nfe.SetXMLString(xml.texto);
    // A document the reader could not take whole (items missing, text cut short) is no basis
    // for an entry.
    if (!alertas.empty()) throw Exception(alertas);
  } catch (const std::exception& e) {
    nfe = nfe::TNFe();
    throw Exception(std::string(kCarregamento) + e.what());
  }
  std::string_view id = nfe.infNFe.ID;
  if (id.substr(0, 3) == "NFe") id.remove_prefix(3);
  // What the reader took is what was judged: the parties, the key, and as many items and
  // instalments as the document's own groups hold (an element of theirs elsewhere is no part).
  if (Trim(nfe.Dest.CNPJCPF) != xml.destinatario || Trim(nfe.Emit.CNPJCPF) != xml.emitente ||
      id != xml.chave || (!nfe.procNFe.chNFe.empty() && nfe.procNFe.chNFe != xml.chaveProtocolo) ||
      nfe.Det.Count() != xml.itens || nfe.Cobr.Dup.Count() != xml.parcelas) {
    nfe = nfe::TNFe();
    throw Exception(std::string(kCarregamento) + "a leitura da NF-e não confere com o documento");
  }
  return xml;
}

int64_t LimiteArquivoXml() {
  if (!DM->FazInterno("select @@max_allowed_packet as Pacote", 'A') || !udm::TemLinha(DM->qrInterno)) return 0;
  const int64_t pacote = udm::Int64(DM->qrInterno, "Pacote");
  // The statement around the bytes (columns, file name) takes well under 4 KB.
  const int64_t pelaSentenca = (pacote - 4096) / 2;
  return std::max<int64_t>(0, std::min(pelaSentenca, kMaiorColunaXml));
}

std::string TextoArquivoGrande(int64_t tamanho, int64_t limite) {
  auto mb = [](int64_t b) { return FormatFloat("#,##0.0", static_cast<double>(b) / (1024.0 * 1024.0)) + " MB"; };
  return "O arquivo XML tem " + mb(tamanho) + " e o banco de dados aceita arquivar no máximo " + mb(limite) +
         " por nota (tamanho de pacote do servidor).\r\nEsta NF-e não pode ser importada.";
}
