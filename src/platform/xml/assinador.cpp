/*
 * Signs one element of an XML document with a certificate's private key, checks such signatures,
 * and validates documents against schema files. Signing parses the text, lets xmlsec compute the
 * values in the tree, then copies only those values and the certificate into the original string,
 * so the rest keeps its exact bytes. Verification parses again and takes the key from the
 * certificate inside the signature. Both first run the one-time xmlsec start-up and then hold a
 * shared mutex, while schema validation has its own cache and lock. Signing reports failure by
 * EAssinatura; the two checks return false with a text in erro.
 */
#include "platform/xml/assinador.h"

#include <map>
#include <memory>
#include <mutex>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <libxml/xmlschemas.h>
#include <openssl/evp.h>
#include <xmlsec/base64.h>
#include <xmlsec/errors.h>
#include <xmlsec/keys.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>
#include <xmlsec/openssl/app.h>
#include <xmlsec/openssl/crypto.h>
#include <xmlsec/openssl/evp.h>

#include "platform/net/base64.h"
#include "platform/xml/certificado.h"

namespace {

// XML-DSig names, spelled here rather than taken from xmlsec's exported strings: xmlsec is
// loaded only when something is first signed (cmake/LazyLib.cmake), and its data cannot be.
const xmlChar* const kNoSignature = BAD_CAST "Signature";
const xmlChar* const kNoReference = BAD_CAST "Reference";
const xmlChar* const kNoKeyInfo = BAD_CAST "KeyInfo";
const xmlChar* const kNoDigestValue = BAD_CAST "DigestValue";
const xmlChar* const kNoSignatureValue = BAD_CAST "SignatureValue";
const xmlChar* const kNoX509Certificate = BAD_CAST "X509Certificate";
const xmlChar* const kDSigNs = BAD_CAST "http://www.w3.org/2000/09/xmldsig#";

std::mutex& MutexXmlSec() {
  static std::mutex m;
  return m;
}

// If a step throws, call_once leaves the flag unset, so the next call tries the whole start-up
// again. Threads arriving during the first run wait for it, which is why callers need not hold the
// mutex yet.
void IniciarXmlSec() {
  static std::once_flag uma;
  std::call_once(uma, [] {
    HabilitarAlgoritmosLegados();
    xmlInitParser();
    if (xmlSecInit() < 0 || xmlSecCheckVersion() != 1 || xmlSecOpenSSLAppInit(nullptr) < 0 || xmlSecOpenSSLInit() < 0)
      throw EAssinatura("Não foi possível iniciar a biblioteca de assinatura digital");
    xmlSecBase64SetDefaultLineSize(0);   // values on one line, as the tax authorities expect
    xmlSecErrorsDefaultCallbackEnableOutput(0);
  });
}

// Frees the tree at scope end, on early returns and exceptions too; a null tree from a failed
// parse is accepted. Node pointers taken from it die with it, and a copy would free the same tree
// twice.
struct Doc {
  xmlDocPtr d = nullptr;
  ~Doc() { xmlFreeDoc(d); }
};

xmlDocPtr Ler(const std::string& xml) {
  // Blanks kept (the digest is over the text as written); no network, no external entities.
  return xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "documento.xml", nullptr, XML_PARSE_NONET);
}

// Compares the local name, so a namespace prefix in the document makes no difference here. The
// type test matters for parents: the root element's parent is the document node, not an element.
bool NomeIgual(xmlNodePtr n, const std::string& nome) {
  return n && n->type == XML_ELEMENT_NODE && nome == reinterpret_cast<const char*>(n->name);
}

// The first element of that name carrying an Id attribute, in document order.
xmlNodePtr AcharAssinado(xmlNodePtr n, const std::string& nome) {
  for (; n; n = n->next) {
    if (NomeIgual(n, nome) && xmlHasProp(n, BAD_CAST "Id")) return n;
    if (n->type == XML_ELEMENT_NODE)
      if (xmlNodePtr a = AcharAssinado(n->children, nome)) return a;
  }
  return nullptr;
}

// A missing attribute and an empty one both come back as an empty string. xmlGetProp hands over an
// allocated copy, hence the xmlFree.
std::string Atributo(xmlNodePtr n, const char* nome) {
  xmlChar* v = xmlGetProp(n, BAD_CAST nome);
  std::string r = v ? reinterpret_cast<const char*>(v) : "";
  xmlFree(v);
  return r;
}

std::string Texto(xmlNodePtr n) {
  if (!n) return {};
  xmlChar* v = xmlNodeGetContent(n);
  std::string r = v ? reinterpret_cast<const char*>(v) : "";
  xmlFree(v);
  // Base64 may be wrapped over several lines; dropping the blanks turns "AB\n CD" into "ABCD". A
  // null node has already given an empty string.
  std::string s;
  for (char c : r)
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') s += c;
  return s;
}

// The Signature element that follows the signed element (its sibling).
xmlNodePtr AssinaturaApos(xmlNodePtr assinado) {
  // Other siblings may stand between them (infNFeSupl of an NFC-e).
  for (xmlNodePtr n = assinado->next; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE && xmlSecCheckNodeName(n, kNoSignature, kDSigNs)) return n;
  return nullptr;
}

// Registers the Id so the reference "#..." resolves (the documents carry no DTD).
void RegistrarId(xmlDocPtr doc, xmlNodePtr assinado) {
  // The attribute is used unchecked, so the element must come from AcharAssinado, which returns
  // only elements that have an Id.
  xmlAttrPtr a = xmlHasProp(assinado, BAD_CAST "Id");
  xmlChar* v = xmlNodeListGetString(doc, a->children, 1);
  if (!xmlGetID(doc, v)) xmlAddID(nullptr, doc, v, a);
  xmlFree(v);
}

// Puts `valor` as the content of the first element `tag` at or after `de`; returns the
// position after it, or npos when the element is missing.
size_t Preencher(std::string& xml, size_t de, const std::string& tag, const std::string& valor) {
  size_t p = xml.find("<" + tag, de);
  while (p != std::string::npos) {
    // Tests the character after the name so that a longer name with the same beginning is passed
    // over. The search is textual: a prefixed tag such as "<ds:DigestValue" is not found.
    char c = xml[p + 1 + tag.size()];
    if (c == '>' || c == '/' || c == ' ') break;
    p = xml.find("<" + tag, p + 1);
  }
  if (p == std::string::npos) return p;
  size_t fimAbre = xml.find('>', p);
  if (fimAbre == std::string::npos) return std::string::npos;
  // An empty tag has no room for content, so the whole of it is replaced by an opening tag, the
  // value and a closing tag.
  if (xml[fimAbre - 1] == '/') {   // <Tag/>
    std::string novo = "<" + tag + ">" + valor + "</" + tag + ">";
    xml.replace(p, fimAbre + 1 - p, novo);
    return p + novo.size();
  }
  size_t fecha = xml.find("</" + tag + ">", fimAbre);
  if (fecha == std::string::npos) return fecha;
  xml.replace(fimAbre + 1, fecha - fimAbre - 1, valor);
  // The closing tag adds its name plus three characters, "</" and ">". For "<DigestValue>" at 0
  // and the value "abc": 12 + 1 + 3 + 11 + 3 = 30, just past "</DigestValue>".
  return fimAbre + 1 + valor.size() + tag.size() + 3;
}

}  // namespace

// The signed element must be a direct child of elementoDocumento and be followed by a Signature
// sibling whose Reference names its Id. With modelo empty, that Signature must already be in
// xmlDado.
std::string AssinarXML(const std::string& xmlDado, const std::string& elementoDocumento,
                       const std::string& elementoAssinado, const TCertificadoA1& certificado,
                       const std::string& modelo) {
  IniciarXmlSec();
  std::lock_guard<std::mutex> trava(MutexXmlSec());
  std::string xml = xmlDado;
  if (!modelo.empty()) {
    // No template yet: it goes just before the closing tag of the document element that holds
    // the signed element.
    size_t el = xml.find("<" + elementoAssinado);
    // A failed search hands npos on to the next one, so the text stays as it came and the checks
    // after parsing report the problem. A Signature already standing between the two closing tags
    // also prevents the insertion.
    size_t fimEl = el == std::string::npos ? el : xml.find("</" + elementoAssinado + ">", el);
    size_t fecha = fimEl == std::string::npos ? fimEl : xml.find("</" + elementoDocumento + ">", fimEl);
    if (fecha != std::string::npos && xml.substr(fimEl, fecha - fimEl).find("<Signature") == std::string::npos)
      xml.insert(fecha, modelo);
  }
  // Parsed after the template went in, so the tree and the string that later receives the values
  // describe the same document.
  Doc doc{Ler(xml)};
  if (!doc.d) throw EAssinatura("Documento XML inválido: não foi possível assinar");
  xmlNodePtr assinado = AcharAssinado(xmlDocGetRootElement(doc.d), elementoAssinado);
  if (!assinado || !NomeIgual(assinado->parent, elementoDocumento))
    throw EAssinatura("Elemento " + elementoAssinado + " não encontrado em " + elementoDocumento);
  xmlNodePtr sig = AssinaturaApos(assinado);
  if (!sig) throw EAssinatura("Modelo da assinatura não encontrado após " + elementoAssinado);
  std::string id = Atributo(assinado, "Id");
  xmlNodePtr ref = xmlSecFindNode(sig, kNoReference, kDSigNs);
  // For the Id "NFe35" the URI must be exactly "#NFe35"; otherwise the digest would be taken over
  // something other than the element asked for.
  if (!ref || Atributo(ref, "URI") != "#" + id)
    throw EAssinatura("A referência da assinatura não aponta para " + elementoAssinado + " (#" + id + ")");
  RegistrarId(doc.d, assinado);

  xmlSecKeyPtr chave = xmlSecKeyCreate();
  EVP_PKEY* pk = certificado.ChavePrivada();
  // The key data adopts one reference to the private key. Taking an extra one leaves the
  // certificate's own reference intact when the context later frees the key.
  EVP_PKEY_up_ref(pk);
  xmlSecKeyDataPtr dados = xmlSecOpenSSLEvpKeyAdopt(pk);
  if (!dados || xmlSecKeySetValue(chave, dados) < 0) {
    // Once adopted, the reference goes away with the key data; if adoption failed it is still ours
    // and must be released directly.
    if (dados) xmlSecKeyDataDestroy(dados);
    else EVP_PKEY_free(pk);
    xmlSecKeyDestroy(chave);
    throw EAssinatura("Chave privada do certificado não pôde ser usada para assinar");
  }
  std::unique_ptr<xmlSecDSigCtx, decltype(&xmlSecDSigCtxDestroy)> ctx(xmlSecDSigCtxCreate(nullptr), xmlSecDSigCtxDestroy);
  ctx->signKey = chave;   // the context frees it
  // Limits references to this same document, so signing cannot read a file or a network address
  // named in a URI.
  ctx->enabledReferenceUris = xmlSecTransformUriTypeSameDocument;
  xmlNodePtr keyInfo = xmlSecFindChild(sig, kNoKeyInfo, kDSigNs);
  // KeyInfo is taken out so that xmlsec does not process it; the certificate is written into the
  // text further down. It lies outside both SignedInfo and the signed element, so the values do
  // not change. Once unlinked it no longer belongs to the tree and is freed here, before the
  // result is tested.
  if (keyInfo) xmlUnlinkNode(keyInfo);
  int rc = xmlSecDSigCtxSign(ctx.get(), sig);
  if (keyInfo) xmlFreeNode(keyInfo);
  if (rc < 0) throw EAssinatura("Falha ao assinar o elemento " + elementoAssinado);

  std::string digest = Texto(xmlSecFindNode(sig, kNoDigestValue, kDSigNs));
  std::string valor = Texto(xmlSecFindChild(sig, kNoSignatureValue, kDSigNs));

  // Into the given bytes: the Signature that follows the element with this Id.
  std::string r = xml;
  // This is a text search, so the Id must be written with double quotes and no blanks around the
  // equals sign.
  size_t p = r.find("Id=\"" + id + "\"");
  if (p != std::string::npos) p = r.find("<Signature", p);
  // The three fills go in document order, each starting where the last one ended, and npos from
  // any of them stops the chain.
  if (p == std::string::npos || (p = Preencher(r, p, "DigestValue", digest)) == std::string::npos ||
      (p = Preencher(r, p, "SignatureValue", valor)) == std::string::npos ||
      Preencher(r, p, "X509Certificate", certificado.CertificadoBase64()) == std::string::npos)
    throw EAssinatura("Modelo da assinatura incompleto após " + elementoAssinado);
  return r;
}

// True means that content and signature agree with the certificate carried in the signature. A
// failed library start-up still throws instead of returning false.
bool VerificarAssinaturaXML(const std::string& xml, const std::string& elementoAssinado, std::string& erro) {
  IniciarXmlSec();
  std::lock_guard<std::mutex> trava(MutexXmlSec());
  erro.clear();
  Doc doc{Ler(xml)};
  if (!doc.d) {
    erro = "Documento XML inválido";
    return false;
  }
  xmlNodePtr assinado = AcharAssinado(xmlDocGetRootElement(doc.d), elementoAssinado);
  if (!assinado) {
    erro = "Elemento " + elementoAssinado + " não encontrado";
    return false;
  }
  xmlNodePtr sig = AssinaturaApos(assinado);
  if (!sig) {
    erro = "Assinatura não encontrada";
    return false;
  }
  std::string id = Atributo(assinado, "Id");
  xmlNodePtr ref = xmlSecFindNode(sig, kNoReference, kDSigNs);
  // One reference, to this element: a signature over something else proves nothing about it.
  if (!ref || Atributo(ref, "URI") != "#" + id) {
    erro = "A assinatura não se refere ao elemento " + elementoAssinado + " (#" + id + ")";
    return false;
  }
  std::string der;
  // A missing certificate element gives empty text, and the test for no bytes catches it even if
  // decoding succeeds.
  if (!Base64Decode(Texto(xmlSecFindNode(sig, kNoX509Certificate, kDSigNs)), der) || der.empty()) {
    erro = "Certificado ausente ou inválido na assinatura";
    return false;
  }
  RegistrarId(doc.d, assinado);
  xmlSecKeyPtr chave = xmlSecOpenSSLAppKeyLoadMemory(reinterpret_cast<const xmlSecByte*>(der.data()),
                                                    static_cast<xmlSecSize>(der.size()), xmlSecKeyDataFormatCertDer,
                                                    nullptr, nullptr, nullptr);
  if (!chave) {
    erro = "Certificado da assinatura ilegível";
    return false;
  }
  std::unique_ptr<xmlSecDSigCtx, decltype(&xmlSecDSigCtxDestroy)> ctx(xmlSecDSigCtxCreate(nullptr), xmlSecDSigCtxDestroy);
  // The context now owns the key and frees it on every return below.
  ctx->signKey = chave;
  ctx->enabledReferenceUris = xmlSecTransformUriTypeSameDocument;
  // A negative result means the check could not be carried out. A signature that does not match
  // still returns normally and shows only in the status, so both tests are needed.
  if (xmlSecDSigCtxVerify(ctx.get(), sig) < 0) {
    erro = "Assinatura inválida: não foi possível verificar";
    return false;
  }
  if (ctx->status != xmlSecDSigStatusSucceeded) {
    // Which part failed: the digest of the element, or the signature over SignedInfo.
    xmlSecDSigReferenceCtxPtr r = static_cast<xmlSecDSigReferenceCtxPtr>(xmlSecPtrListGetItem(&ctx->signedInfoReferences, 0));
    erro = r && r->status != xmlSecDSigStatusSucceeded ? "Assinatura inválida: o conteúdo de " + elementoAssinado +
                                                             " foi alterado (DigestValue não confere)"
                                                       : "Assinatura inválida: SignatureValue não confere com o certificado";
    return false;
  }
  return true;
}

namespace {

// Has the signature libxml2 expects of an error handler; dados must point to a std::string that
// outlives the registration. Messages add up one per line, as in "Linha 3: ...", without their own
// trailing line break.
void ColetarErro(void* dados, xmlErrorPtr e) {
  auto* s = static_cast<std::string*>(dados);
  std::string m = e && e->message ? e->message : "erro";
  while (!m.empty() && (m.back() == '\n' || m.back() == '\r')) m.pop_back();
  if (!s->empty()) *s += "\n";
  *s += "Linha " + std::to_string(e ? e->line : 0) + ": " + m;
}

// The mutex guards the map, not the schemas. Entries are never removed, so a schema pointer stays
// usable after the lock is released, and a file changed on disk is not read again.
struct Esquemas {
  std::mutex mu;
  std::map<std::string, xmlSchemaPtr> porArquivo;
};

Esquemas& Cache() {
  static auto* c = new Esquemas;   // kept for the life of the process
  return *c;
}

}  // namespace

bool ValidarXMLSchema(const std::string& xml, const std::string& arquivoSchema, std::string& erro) {
  xmlInitParser();
  erro.clear();
  xmlSchemaPtr schema = nullptr;
  {
    Esquemas& c = Cache();
    // Held while the schema is parsed, so threads asking for the same new file load it once.
    // Validation itself runs outside the lock, with a context of its own per call.
    std::lock_guard<std::mutex> l(c.mu);
    auto it = c.porArquivo.find(arquivoSchema);
    if (it != c.porArquivo.end()) {
      schema = it->second;
    } else {
      std::string falha;
      xmlSchemaParserCtxtPtr pc = xmlSchemaNewParserCtxt(arquivoSchema.c_str());
      xmlSchemaSetParserStructuredErrors(pc, ColetarErro, &falha);
      schema = xmlSchemaParse(pc);
      xmlSchemaFreeParserCtxt(pc);
      // A failed load is not cached, so a later call tries the file again.
      if (!schema) {
        erro = "Schema não pôde ser carregado: " + arquivoSchema + (falha.empty() ? "" : "\n" + falha);
        return false;
      }
      c.porArquivo[arquivoSchema] = schema;
    }
  }
  xmlSetStructuredErrorFunc(&erro, ColetarErro);
  Doc doc{Ler(xml)};
  // The handler points at the caller's string and must be removed before returning, or later
  // parser errors would write to it.
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  if (!doc.d) {
    if (erro.empty()) erro = "Documento XML inválido";
    return false;
  }
  xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(schema);
  xmlSchemaSetValidStructuredErrors(vc, ColetarErro, &erro);
  int rc = xmlSchemaValidateDoc(vc, doc.d);
  xmlSchemaFreeValidCtxt(vc);
  // Zero is valid, a positive code means the document breaks the schema, and a negative one is an
  // internal failure that may have left no message. Callers should go by the return value, since
  // parser warnings can leave text in erro.
  if (rc != 0 && erro.empty()) erro = "Documento não confere com o schema";
  return rc == 0;
}
