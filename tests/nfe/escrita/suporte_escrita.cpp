/*
 * Supplies the writer tests with repeatable input and checks the XML that comes out. A fixed
 * clock, offset and random source, together with one complete sample document, make the output the
 * same in each run; Escrever then runs the writer, gathers its alerts and validates alert-free
 * 4.00 documents against the XSD. The checks on totals and counts rest on Fragmento, which finds
 * elements by plain text search, while ValidarEsquema uses libxml2 and keeps the parsed schemas
 * for the life of the process. Results come back as text, empty when all is well, or as GoogleTest
 * failures in the calling test.
 */
#include "suporte_escrita.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "nfe/ambiente.h"
#include "platform/rtl/datetime.h"

namespace escrita {

using namespace nfe;

// Takes effect through hooks outside the object, so it must stay alive for as long as the test
// writes documents.
AmbienteFixo::AmbienteFixo() {
  SetClock([] { return EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 0, 0); });
  // The offset is in minutes: -180 is written as -03:00.
  DefinirFusoMaquina([](TDateTime) { return -180; });
  // The argument is ignored, so a draw gives the same number whatever is asked for.
  DefinirFonteAleatoria([](int64_t) { return int64_t{48151623}; });
}

// Clears the hooks rather than putting earlier ones back. Of two objects alive at once, the first
// to be destroyed would take the fixed values away from the other.
AmbienteFixo::~AmbienteFixo() {
  SetClock(nullptr);
  DefinirFusoMaquina(nullptr);
  DefinirFonteAleatoria(nullptr);
}

// A one-item sale whose figures agree with each other, so that a test can change one field and see
// the effect of that field alone.
TNFe DocumentoBase(int modelo, double versao) {
  TNFe n;
  n.infNFe.SetVersao(versao);
  TIde& ide = n.Ide;
  // The state, issue date, CNPJ, model, series, number, emission type and cNF go into the access
  // key; changing one changes the key that tests spell out.
  ide.cUF = 35;
  ide.cNF = 10203040;
  ide.natOp = "VENDA DE MERCADORIA";
  ide.indPag = ipVista;
  ide.modelo = modelo;
  ide.serie = 1;
  ide.nNF = 1234;
  ide.dEmi = EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 0, 0);
  ide.tpNF = tnSaida;
  ide.idDest = doInterna;
  ide.cMunFG = 3550308;
  ide.tpImp = modelo == 65 ? tiNFCe : tiRetrato;
  ide.tpEmis = teNormal;
  ide.tpAmb = taProducao;
  ide.finNFe = fnNormal;
  ide.indFinal = cfConsumidorFinal;
  ide.indPres = pcPresencial;
  ide.procEmi = peAplicativoContribuinte;
  ide.verProc = "QUIREL 1.0";

  TEmit& e = n.Emit;
  // Written with its mask on purpose of coverage: the key carries the bare digits 11222333000181.
  e.CNPJCPF = "11.222.333/0001-81";
  e.xNome = "MERCADO EXEMPLO LTDA";
  e.xFant = "MERCADO EXEMPLO";
  e.EnderEmit.xLgr = "RUA DAS FLORES";
  e.EnderEmit.nro = "100";
  e.EnderEmit.xBairro = "CENTRO";
  e.EnderEmit.cMun = 3550308;
  e.EnderEmit.xMun = "SAO PAULO";
  e.EnderEmit.UF = "SP";
  e.EnderEmit.CEP = 1001000;
  e.EnderEmit.fone = "(11) 3333-4444";
  e.IE = "110.042.490.114";
  e.CRT = crtRegimeNormal;

  TDest& d = n.Dest;
  d.CNPJCPF = "11444777000161";
  d.xNome = "CLIENTE EXEMPLO SA";
  d.EnderDest.xLgr = "AVENIDA BRASIL";
  d.EnderDest.nro = "2000";
  d.EnderDest.xBairro = "JARDIM AMERICA";
  d.EnderDest.cMun = 3550308;
  d.EnderDest.xMun = "SAO PAULO";
  d.EnderDest.UF = "SP";
  d.EnderDest.CEP = 1310100;
  d.indIEDest = inNaoContribuinte;
  d.Email = "compras@cliente.com.br";
  if (modelo == 65) {
    // An identified consumer of an NFC-e: a person, no address.
    d.CNPJCPF = "529.982.247-25";
    d.xNome = "MARIA DA SILVA";
    // The address was filled in above for both models, so a fresh object is needed to empty it.
    d.EnderDest = TenderDest();
    d.Email.clear();
  }

  TDetCollectionItem& det = n.Det.New();
  TProd& p = det.Prod;
  p.nItem = 1;
  p.cProd = "001";
  p.cEAN = "SEM GTIN";
  p.xProd = "ARROZ TIPO 1 5KG";
  p.NCM = "10063021";
  p.CFOP = "5102";
  p.uCom = "UN";
  p.qCom = Currency(2);
  p.vUnCom = 25.9;
  // 2 x 25.90 = 51.80, which is also the base of ICMS, PIS and COFINS below.
  p.vProd = Currency(51.8);
  p.cEANTrib = "SEM GTIN";
  p.uTrib = "UN";
  p.qTrib = Currency(2);
  p.vUnTrib = 25.9;
  TICMS& icms = det.Imposto.ICMS;
  icms.orig = oeNacional;
  icms.CST = cst00;
  icms.modBC = dbiValorOperacao;
  icms.vBC = Currency(51.8);
  icms.pICMS = Currency(18);
  // 18% of 51.80 is 9.324, hence 9.32. In the same way PIS at 1.65% is 0.8547, hence 0.85, and
  // COFINS at 7.6% is 3.9368, hence 3.94.
  icms.vICMS = Currency(9.32);
  det.Imposto.PIS.CST = pis01;
  det.Imposto.PIS.vBC = Currency(51.8);
  det.Imposto.PIS.pPIS = Currency(1.65);
  det.Imposto.PIS.vPIS = Currency(0.85);
  det.Imposto.COFINS.CST = cof01;
  det.Imposto.COFINS.vBC = Currency(51.8);
  det.Imposto.COFINS.pCOFINS = Currency(7.6);
  det.Imposto.COFINS.vCOFINS = Currency(3.94);

  // With a single item the totals repeat its figures. vNF equals vProd because there is no
  // discount, freight, ST or IPI, and ICMS, PIS and COFINS are not added on top. A test that adds
  // an item has to raise these and the payment as well.
  TICMSTot& t = n.Total.ICMSTot;
  t.vBC = Currency(51.8);
  t.vICMS = Currency(9.32);
  t.vProd = Currency(51.8);
  t.vPIS = Currency(0.85);
  t.vCOFINS = Currency(3.94);
  t.vNF = Currency(51.8);

  n.Transp.modFrete = mfSemFrete;
  TpagCollectionItem& pg = n.pag.New();
  pg.tPag = fpDinheiro;
  pg.vPag = Currency(51.8);

  n.signature.DigestValue = "2jmj7l5rSw0yVb/vlWAYkK/YBwk=";
  n.signature.SignatureValue = "c2lnbmF0dXJl";
  n.signature.X509Certificate = "Y2VydGlmaWNhZG8=";
  return n;
}

std::string Resultado::Alertas() const {
  std::string r;
  for (const std::string& a : alertas) r += a + "\n";
  return r;
}

bool Resultado::TemAlerta(const std::string& trecho) const {
  for (const std::string& a : alertas)
    if (a.find(trecho) != std::string::npos) return true;
  return false;
}

// A null opcoes leaves the writer's own options in place. The XML and the alerts are copied out
// because the writer ends with this function.
Resultado Escrever(TNFe& nfe, const TNFeW::TGeradorOpcoes* opcoes, int idCSRT, const std::string& CSRT) {
  TNFeW w(nfe);
  if (opcoes) w.Opcoes = *opcoes;
  w.IdCSRT = idCSRT;
  w.CSRT = CSRT;
  Resultado r;
  r.ok = w.GerarXml();
  r.xml = w.Gerador.ArquivoFormatoXML;
  for (const auto& a : w.Gerador.ListaDeAlertas) r.alertas.push_back(a.text);
  // The writer must report success exactly when it raised no alert. A mismatch fails the calling
  // test, but the result is still returned.
  EXPECT_EQ(r.ok, r.alertas.empty());
  // The schemas used are those of 4.00, so older layouts are not validated; nor are documents with
  // alerts, which tests produce deliberately.
  if (nfe.infNFe.Versao() >= 4.0 && r.alertas.empty()) {
    bool proc = r.xml.rfind("<nfeProc", 0) == 0;
    std::string erro = ValidarEsquema(r.xml, proc ? "procNFe_v4.00.xsd" : "nfe_v4.00.xsd");
    EXPECT_EQ(erro, "") << "documento sem alertas fora do esquema:\n" << r.xml;
  }
  return r;
}

namespace {

// The content of the first element `tag` of the text in cents; 0 when absent.
long long Centavos(const std::string& xml, const std::string& tag) {
  std::string f = Fragmento(xml, tag);
  // An absent element and a self-closed one both count as zero. In a self-closed one the first
  // "/>" is the very end of the fragment.
  if (f.empty() || f.back() != '>' || f.find("/>") == f.size() - 2) return 0;
  std::string v = f.substr(f.find('>') + 1);
  v = v.substr(0, v.find('<'));
  // The sign is taken off first: "-0.50" has the integer part "-0", which reads as 0 and would
  // lose the minus.
  bool negativo = !v.empty() && v[0] == '-';
  if (negativo) v.erase(0, 1);
  auto ponto = v.find('.');
  std::string inteiro = v.substr(0, ponto), frac = ponto == std::string::npos ? "" : v.substr(ponto + 1);
  // Padded, then cut to two digits without rounding: "51.8" gives "80" and so 5180 cents, "7"
  // gives 700. Whole cents let totals be compared exactly.
  frac = (frac + "00").substr(0, 2);
  long long c = std::stoll(inteiro.empty() ? "0" : inteiro) * 100 + std::stoll(frac);
  return negativo ? -c : c;
}

std::string Reais(long long c) {
  // At least three digits are needed so that one is left before the point: 5 becomes "005" and
  // then 0.05. The sign is kept apart so that the zeros go after it.
  std::string s = std::to_string(c < 0 ? -c : c);
  while (s.size() < 3) s = "0" + s;
  return (c < 0 ? "-" : "") + s.substr(0, s.size() - 2) + "." + s.substr(s.size() - 2);
}

}  // namespace

long long TotalEmCentavos(const std::string& xml, const std::string& campo) {
  // Narrowed to ICMSTot first, because fields such as vBC and vProd also occur in the items, which
  // come earlier in the text.
  return Centavos(Fragmento(xml, "ICMSTot"), campo);
}

std::string ConferirTotais(const std::string& xml) {
  // Each total and where its items' figure lies: the group, then the field.
  struct Soma {
    const char* total;
    const char* grupo;
    const char* campo;
    long long itens = 0;
  };
  // The group is needed because names repeat: vBC is found under ICMS and under PIS. The names may
  // also differ, as with the total vST, which adds up the items' vICMSST.
  std::vector<Soma> somas = {
      {"vBC", "ICMS", "vBC"},           {"vICMS", "ICMS", "vICMS"},       {"vICMSDeson", "ICMS", "vICMSDeson"},
      {"vFCP", "ICMS", "vFCP"},         {"vBCST", "ICMS", "vBCST"},       {"vST", "ICMS", "vICMSST"},
      {"vFCPST", "ICMS", "vFCPST"},     {"vFCPSTRet", "ICMS", "vFCPSTRet"}, {"vProd", "prod", "vProd"},
      {"vFrete", "prod", "vFrete"},     {"vSeg", "prod", "vSeg"},         {"vDesc", "prod", "vDesc"},
      {"vII", "II", "vII"},             {"vIPI", "IPI", "vIPI"},          {"vIPIDevol", "impostoDevol", "vIPIDevol"},
      {"vPIS", "PIS", "vPIS"},          {"vCOFINS", "COFINS", "vCOFINS"}, {"vOutro", "prod", "vOutro"},
  };
  for (int i = 0;; ++i) {
    std::string det = Fragmento(xml, "det", i);
    if (det.empty()) break;
    // An item marked indTot 0 stays out of the sums taken from prod, but its taxes still count. An
    // item without indTot counts in full.
    const bool soma = Fragmento(det, "indTot") != "<indTot>0</indTot>";
    for (Soma& s : somas) {
      if (std::string(s.grupo) == "prod" && !soma) continue;
      s.itens += Centavos(Fragmento(det, s.grupo), s.campo);
    }
  }
  std::string r;
  const std::string tot = Fragmento(xml, "ICMSTot");
  auto v = [&](const char* campo) { return Centavos(tot, campo); };
  for (const Soma& s : somas)
    if (v(s.total) != s.itens) r += std::string(s.total) + ": total " + Reais(v(s.total)) + ", itens " + Reais(s.itens) + "\n";
  // Relieved ICMS is taken off like a discount; ordinary ICMS, PIS and COFINS do not appear since
  // they are already within the price. The sum uses the document's own totals, so a wrong total
  // can show up here as well as in its own line.
  long long nf = v("vProd") - v("vDesc") - v("vICMSDeson") + v("vST") + v("vFCPST") + v("vFrete") + v("vSeg") +
                 v("vOutro") + v("vII") + v("vIPI") + v("vIPIDevol");
  if (v("vNF") != nf) r += "vNF: total " + Reais(v("vNF")) + ", soma " + Reais(nf) + "\n";
  return r;
}

// Returns the element numbered n from zero, tags included, or an empty text when there are fewer
// or it is not closed.
std::string Fragmento(const std::string& xml, const std::string& tag, int n) {
  auto abertura = [&](std::size_t de) {
    std::size_t i = xml.find("<" + tag, de);
    while (i != std::string::npos) {
      char c = i + tag.size() + 1 < xml.size() ? xml[i + tag.size() + 1] : '\0';
      // The character after the name must end it, or else "vBC" would match vBCST and "det" would
      // match detPag.
      if (c == '>' || c == ' ' || c == '/') return i;
      i = xml.find("<" + tag, i + 1);
    }
    return i;
  };
  std::size_t i = abertura(0);
  // The search resumes just past the previous opening, so elements nested in one of the same name
  // are counted too.
  for (int k = 0; k < n && i != std::string::npos; ++k) i = abertura(i + 1);
  if (i == std::string::npos) return {};
  std::size_t fimAbertura = xml.find('>', i);
  if (xml[fimAbertura - 1] == '/') return xml.substr(i, fimAbertura + 1 - i);
  // Nested elements of the same name are counted.
  int nivel = 1;
  std::size_t p = fimAbertura + 1;
  const std::string fecha = "</" + tag + ">";
  // Follows whichever comes first, an opening or a closing. In <g><g/><g></g></g> the level goes
  // 1, still 1 at the self-closed one, 2, 1, 0, and the text ends at the outer closing tag.
  while (nivel > 0) {
    std::size_t a = abertura(p), f = xml.find(fecha, p);
    if (f == std::string::npos) return {};
    if (a != std::string::npos && a < f) {
      std::size_t fa = xml.find('>', a);
      if (xml[fa - 1] != '/') ++nivel;
      p = fa + 1;
    } else {
      --nivel;
      p = f + fecha.size();
    }
  }
  return xml.substr(i, p - i);
}

int Ocorrencias(const std::string& xml, const std::string& tag) {
  int n = 0;
  while (!Fragmento(xml, tag, n).empty()) ++n;
  return n;
}

namespace {

std::string PastaEsquemas() {
  const char* raiz = std::getenv("QUIREL_SOURCE_DIR");
  // The environment variable wins over the path set at build time, so the tests can run against a
  // tree in another place.
  std::string r = raiz ? raiz : QUIREL_SOURCE_DIR_PADRAO;
  return r + "/resources/schemas/nfe/";
}

void ColetarErro(void* dados, const xmlError* erro) {
  // libxml2 calls this once per error and hands back the pointer registered with it, so several
  // errors pile up in one text.
  auto* texto = static_cast<std::string*>(dados);
  *texto += "linha " + std::to_string(erro->line) + ": " + (erro->message ? erro->message : "") ;
}

// Owns the parsed schema and frees it. A copy would free it twice, which is why the cache holds it
// through a unique_ptr.
struct Esquema {
  xmlSchemaPtr esquema = nullptr;
  ~Esquema() {
    if (esquema) xmlSchemaFree(esquema);
  }
};

}  // namespace

std::string ValidarEsquema(const std::string& xml, const std::string& nome) {
  // Each schema is parsed once per process and then reused by name, as the tests validate many
  // documents against the same few files.
  static std::map<std::string, std::unique_ptr<Esquema>> cache;
  auto& e = cache[nome];
  if (!e) {
    e = std::make_unique<Esquema>();
    std::string caminho = PastaEsquemas() + nome;
    xmlSchemaParserCtxtPtr ctx = xmlSchemaNewParserCtxt(caminho.c_str());
    e->esquema = xmlSchemaParse(ctx);
    xmlSchemaFreeParserCtxt(ctx);
    if (!e->esquema) return "esquema ilegível: " + caminho;
  }
  std::string erros;
  // XML_PARSE_NONET keeps the parser from fetching anything over the network.
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "nfe.xml", "UTF-8", XML_PARSE_NONET);
  if (!doc) return "texto não é XML bem formado";
  xmlSchemaValidCtxtPtr v = xmlSchemaNewValidCtxt(e->esquema);
  // The errors go into a local string, which has to outlive the validation. The cast covers
  // libxml2 releases that differ on whether the callback takes a const error.
  xmlSchemaSetValidStructuredErrors(v, reinterpret_cast<xmlStructuredErrorFunc>(ColetarErro), &erros);
  int rc = xmlSchemaValidateDoc(v, doc);
  xmlSchemaFreeValidCtxt(v);
  xmlFreeDoc(doc);
  // An empty text means valid, so a failure that produced no message must still return something.
  if (rc != 0 && erros.empty()) erros = "inválido (" + std::to_string(rc) + ")";
  return erros;
}

std::string CaminhoReferencia(const std::string& nome) {
  // From the source root, not __FILE__: a shared compiler cache makes that path relative.
  const char* raiz = std::getenv("QUIREL_SOURCE_DIR");
  return std::string(raiz ? raiz : QUIREL_SOURCE_DIR_PADRAO) + "/tests/nfe/escrita/fixtures/" + nome;
}

void CompararComReferencia(const std::string& texto, const std::string& nome) {
  std::string caminho = CaminhoReferencia(nome);
  const char* gravar = std::getenv("QUIREL_GRAVAR_REFERENCIAS");
  // Only the value "1" switches to recording. In that mode the file is overwritten and nothing is
  // compared, so the test passes whatever the text.
  if (gravar && std::string(gravar) == "1") {
    // Binary here and when reading, so that the CRLF line ends of indented XML are kept and
    // compared as they are.
    std::ofstream(caminho, std::ios::binary) << texto;
    return;
  }
  std::ifstream f(caminho, std::ios::binary);
  // ASSERT leaves this function only; the calling test is marked as failed but carries on.
  ASSERT_TRUE(f.good()) << "referência ausente: " << caminho;
  std::stringstream ss;
  ss << f.rdbuf();
  EXPECT_EQ(texto, ss.str()) << "difere de " << caminho;
}

}  // namespace escrita
