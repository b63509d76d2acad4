// The distributable nfeProc: the signed NFe followed by its authorisation protocol.
#include <string_view>

#include "nfe/funcoes.h"
#include "nfe/gerador.h"
#include "nfe/nfew_comum.h"
#include "nfe/protocolo.h"
#include "platform/rtl/sysutils.h"

namespace nfe {

namespace {

constexpr std::string_view kNamespaceNFe = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
constexpr std::string_view kArquivoNaoEncontrado = "Arquivo não encontrado";
constexpr std::string_view kNenhumValor = "Nenhum valor informado";

// The text between the first `inicio` and the next `fim` after it; empty when either is missing.
std::string Entre(std::string_view texto, std::string_view inicio, std::string_view fim) {
  std::size_t i = texto.find(inicio);
  if (i == std::string_view::npos) return {};
  // Moving past the opening marker keeps it out of the result and stops the search for the closing
  // one from matching inside it.
  i += inicio.size();
  std::size_t f = texto.find(fim, i);
  if (f == std::string_view::npos) return {};
  return std::string(texto.substr(i, f - i));
}

// Writes conteudo as it stands, so plain values must be escaped by Texto beforehand; empty content
// still gives both tags.
std::string Elemento(std::string_view nome, std::string_view conteudo) {
  std::string r;
  r.reserve(2 * nome.size() + conteudo.size() + 5);
  r += '<';
  r += nome;
  r += '>';
  r += conteudo;
  r += "</";
  r += nome;
  r += '>';
  return r;
}

// The element `nome` copied from `origem` as "<nome>text</nome>" (empty when absent).
std::string CopiaElemento(std::string_view nome, std::string_view origem) {
  // The text is copied still escaped, so it must not pass through Texto again. An absent element
  // gives an empty pair of tags, not an empty string.
  std::string n(nome);
  return Elemento(nome, Entre(origem, "<" + n + ">", "</" + n + ">"));
}

// The n-th (from 0) element `nome` of the text, start and end tags included; empty when none.
std::string_view ExtrairElemento(std::string_view texto, std::string_view nome, int n) {
  std::string abre = "<" + std::string(nome), fecha = "</" + std::string(nome) + ">";
  std::size_t p = 0;
  for (int k = 0;; ++k) {
    std::size_t i = texto.find(abre, p);
    while (i != std::string_view::npos) {
      // The marker has no closing bracket, so that start tags with attributes are found too; this
      // delimiter test then passes over longer names that merely begin the same way.
      char c = i + abre.size() < texto.size() ? texto[i + abre.size()] : '\0';
      if (c == '>' || c == ' ' || c == '/' || c == '\t' || c == '\r' || c == '\n') break;
      i = texto.find(abre, i + 1);
    }
    if (i == std::string_view::npos) return {};
    std::size_t f = texto.find(fecha, i);
    if (f == std::string_view::npos) return {};
    // The result is a view into texto, which must outlive it.
    if (k == n) return texto.substr(i, f + fecha.size() - i);
    p = f + fecha.size();
  }
}

// Protocol values from a reply or from the document go into XML text escaped.
std::string Texto(std::string_view s) { return EscaparTextoXml(s); }

}  // namespace

std::string nfew::ElementosProtocolo(const TProcNFe& p, std::string_view dhRecbto) {
  std::string r = Elemento("tpAmb", TipoAmbienteToStr(p.tpAmb));
  r += Elemento("verAplic", Texto(p.verAplic));
  r += Elemento("chNFe", Texto(p.chNFe));
  r += Elemento("dhRecbto", dhRecbto);
  r += Elemento("nProt", Texto(p.nProt));
  r += Elemento("digVal", Texto(p.digVal));
  r += Elemento("cStat", std::to_string(p.cStat));
  r += Elemento("xMotivo", Texto(p.xMotivo));
  // Either value brings out both elements: an xMsg alone is written with a cMsg of 0.
  if (p.cMsg > 0 || !p.xMsg.empty()) {
    r += Elemento("cMsg", std::to_string(p.cMsg));
    r += Elemento("xMsg", Texto(p.xMsg));
  }
  return r;
}

TGerador& TProcNFe::Gerador() {
  if (!FGerador) FGerador = std::make_shared<TGerador>();
  return *FGerador;
}

bool TProcNFe::GerarXML() {
  TGerador& g = Gerador();
  // The alerts decide success further down, so those of an earlier call must go first.
  g.ListaDeAlertas.Clear();

  // One given text is enough to skip the files; the other, if empty, is reported below. Texts
  // built here are kept, so new paths count only once both are emptied.
  if (XML_NFe.empty() && XML_prot.empty()) {
    std::string textoNFe;
    if (FileExists(PathNFe)) textoNFe = LoadFile(PathNFe);
    else g.wAlerta("XR04", "NFE", "NFE", kArquivoNaoEncontrado);

    chNFe = Entre(textoNFe, "Id=\"NFe", "\"");
    if (Trim(chNFe).empty()) g.wAlerta("XR01", "ID/NFE", "Numero da chave da NFe", kNenhumValor);

    std::string prot;
    // With both reply paths set no branch applies: prot stays empty and the check near the end
    // reports it.
    if (PathRetConsReciNFe.empty() && PathRetConsSitNFe.empty()) {
      if (!chNFe.empty() || !nProt.empty()) {
        std::string id = nProt.find("ID") != std::string::npos ? nProt : "ID" + nProt;
        std::string dh = DataHoraXml(dhRecbto);
        // The versions are compared as text: "4.00" gets the offset, "2.00" and an empty version
        // do not.
        if (Versao >= "3.10") {
          std::string uf = verAplic.substr(0, 2);
          // A verAplic that begins with SV gives no state in its first two letters, so the key's
          // first two digits are used: 35 leads to SP.
          if (verAplic.rfind("SV", 0) == 0) {
            std::string dois = chNFe.substr(0, 2);
            uf = UFDoCodigo(SoDigitos(dois) ? static_cast<int>(StrToInt(dois)) : 0);
          }
          dh += FusoHorarioUF(uf, dhRecbto);
        }
        prot = "<protNFe versao=\"" + Texto(Versao) + "\"><infProt Id=\"" + Texto(id) + "\">" +
               nfew::ElementosProtocolo(*this, dh) + "</infProt></protNFe>";
      } else {
        g.wAlerta("XR06", "RECIBO/SITUAÇÃO", "RECIBO/SITUAÇÃO", kArquivoNaoEncontrado);
      }
    } else if (!PathRetConsReciNFe.empty() && PathRetConsSitNFe.empty()) {
      if (!FileExists(PathRetConsReciNFe)) {
        g.wAlerta("XR06", "PROTOCOLO", "PROTOCOLO", kArquivoNaoEncontrado);
      } else {
        // A reply may carry the protocols of several documents: only the one that carries this
        // document's key is taken, whatever protocol number the caller had set.
        std::string resposta = LoadFile(PathRetConsReciNFe);
        // Each protocol passed over below raises an alert, but a later match takes those back.
        // With one alert before the loop and two mismatches the count is 3, and the match returns
        // it to 1, so earlier alerts still count.
        int antes = g.ListaDeAlertas.Count();
        for (int n = 0;; ++n) {
          std::string_view el = ExtrairElemento(resposta, "protNFe", n);
          if (el.empty()) break;
          std::string numero = Trim(Entre(el, "<nProt>", "</nProt>"));
          // Without the test for an empty key, a protocol lacking its chNFe would match a document
          // lacking its own.
          if (!chNFe.empty() && Trim(Entre(el, "<chNFe>", "</chNFe>")) == chNFe && !numero.empty()) {
            nProt = numero;
            prot = std::string(el);
            while (g.ListaDeAlertas.Count() > antes) g.ListaDeAlertas.Delete(g.ListaDeAlertas.Count() - 1);
            break;
          }
          g.wAlerta("XR01", "PROTOCOLO/NFe", "Numero do protocolo", kNenhumValor);
        }
      }
    } else if (PathRetConsReciNFe.empty()) {
      if (!FileExists(PathRetConsSitNFe)) {
        g.wAlerta("XR06", "SITUAÇÃO", "SITUAÇÃO", kArquivoNaoEncontrado);
      } else {
        std::string r = LoadFile(PathRetConsSitNFe);
        std::string s = Trim(Entre(r, "<cStat>", "</cStat>"));
        bool cancelada = s == "101" || s == "151" || s == "155";
        // For a cancelled note the number and date come from the cancellation block, otherwise
        // from the protocol. The marker stops before the closing bracket because the tag may carry
        // attributes.
        std::string p = cancelada ? Entre(r, "<infCanc", "</infCanc>") : Entre(r, "<infProt", "</infProt>");
        prot = "<protNFe versao=\"" + Texto(Versao) + "\"><infProt Id=\"ID" + Entre(p, "<nProt>", "</nProt>") + "\">";
        prot += CopiaElemento("tpAmb", r);
        prot += CopiaElemento("verAplic", r);
        prot += CopiaElemento("chNFe", r);
        prot += CopiaElemento("dhRecbto", p);
        prot += CopiaElemento("nProt", p);
        // These are the first occurrences in the whole reply, so cStat is the same value that s
        // was read from.
        for (std::string_view e : {"digVal", "cStat", "xMotivo"}) prot += CopiaElemento(e, r);
        // The message pair only when the reply has one (empty, it is no valid protocol).
        if (r.find("<cMsg>") != std::string::npos || r.find("<xMsg>") != std::string::npos)
          for (std::string_view e : {"cMsg", "xMsg"}) prot += CopiaElemento(e, r);
        prot += "</infProt></protNFe>";
      }
    }
    XML_NFe = textoNFe;
    XML_prot = prot;
  }

  // Nothing written is a failure, never a success: a text still missing is reported.
  std::string corpoNFe = Entre(XML_NFe, "<NFe xmlns", "</NFe>");
  // These checks run only when nothing was reported yet, so that one cause does not raise a second
  // alert.
  if (g.ListaDeAlertas.Count() == 0) {
    if (XML_NFe.empty()) g.wAlerta("XR04", "NFE", "NFE", kNenhumValor);
    else if (corpoNFe.empty()) g.wAlerta("XR04", "NFE", "NFE", "Conteúdo inválido");
    if (XML_prot.empty()) g.wAlerta("XR01", "PROTOCOLO/NFe", "Numero do protocolo", kNenhumValor);
  }

  if (g.ListaDeAlertas.Count() == 0) {
    g.ArquivoFormatoXML.clear();
    g.wGrupo("?xml version=\"1.0\" encoding=\"UTF-8\"?", "", false);
    g.wGrupo("nfeProc versao=\"" + Texto(Versao) + "\" " + std::string(kNamespaceNFe), "");
    // Puts back the markers that Entre cut away. The signed text between them is passed on as it
    // was, since altering it would break the signature; a declaration or wrapper around the NFe is
    // left behind.
    g.wTexto("<NFe xmlns" + corpoNFe + "</NFe>");
    g.wTexto(XML_prot);
    g.wGrupo("/nfeProc", "");
  }
  // On failure ArquivoFormatoXML keeps what it held before, so it is to be read only after true.
  return g.ListaDeAlertas.Count() == 0;
}

}  // namespace nfe
