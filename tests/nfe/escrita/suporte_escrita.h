#pragma once
// Helpers of the NF-e writing tests: a fixed clock, offset and random source, a small valid
// document to vary, the writer run with its schema check, and fragments of the written text.
#include <string>
#include <vector>

#include "nfe/nfe.h"
#include "nfe/nfew.h"

namespace escrita {

// Fixes the program clock (2024-03-15 10:30), the machine's offset (-03:00) and the random
// source of numeric codes while it lives.
class AmbienteFixo {
public:
  AmbienteFixo();
  ~AmbienteFixo();
};

// A small document that passes the schema of layout 4.00: issuer and addressee in São Paulo, one
// item taxed by ICMS 00, PIS and COFINS 01, cash payment, placeholder signature values. Other
// layouts and model 65 keep the same data.
nfe::TNFe DocumentoBase(int modelo = 55, double versao = 4.00);

// Layout-4.00 documents with every group the layout has filled once (model 55: normal regime,
// six items each with other detail and tax groups; model 65: Simples Nacional, offline
// contingency, QR code), written without alerts.
nfe::TNFe DocumentoCompleto55();
nfe::TNFe DocumentoCompleto65();
// The writer options and technical-responsible code those documents are written with.
constexpr int kIdCSRT = 1;
constexpr const char* kCSRT = "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO";

struct Resultado {
  bool ok = false;
  std::string xml;
  std::vector<std::string> alertas;
  std::string Alertas() const;   // one per line, for failure messages
  bool TemAlerta(const std::string& trecho) const;
};

// Writes the document. A layout-4.00 document written without alerts must pass the schema set
// (nfeProc documents the procNFe schema): the test fails otherwise.
Resultado Escrever(nfe::TNFe& nfe, const nfe::TNFeW::TGeradorOpcoes* opcoes = nullptr, int idCSRT = 0,
                    const std::string& CSRT = "");

// The n-th element `tag` of the text (from 0), start and end tags included; empty when absent.
std::string Fragmento(const std::string& xml, const std::string& tag, int n = 0);
int Ocorrencias(const std::string& xml, const std::string& tag);

// Validates the text against a schema of resources/schemas/nfe; empty when it passes, else the
// validator's messages.
std::string ValidarEsquema(const std::string& xml, const std::string& esquema = "nfe_v4.00.xsd");

// The authority's sum check of a written document: each item-sum of ICMSTot (vBC, vICMS,
// vICMSDeson, vFCP, vBCST, vST, vFCPST, vFCPSTRet, vProd, vFrete, vSeg, vDesc, vII, vIPI,
// vIPIDevol, vPIS, vCOFINS, vOutro) against the sum of what the items' groups carry, and vNF
// against the sum of the totals. Empty when every one agrees, else one line per difference
// ("vBC: total 167.64, itens 59.76").
std::string ConferirTotais(const std::string& xml);
// The value of ICMSTot's field `campo` in cents (0 when absent).
long long TotalEmCentavos(const std::string& xml, const std::string& campo);

// Golden files beside the tests (fixtures/). With QUIREL_GRAVAR_REFERENCIAS=1 set the test writes
// the file instead of comparing.
std::string CaminhoReferencia(const std::string& nome);
void CompararComReferencia(const std::string& texto, const std::string& nome);

}  // namespace escrita
