// Additional information with its observation fields, export, public purchase, sugar cane and
// the technical responsible.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "nfe/chave.h"
#include "suporte_escrita.h"

namespace {

using namespace nfe;

// Runs optional groups of the document through the writer as table rows: a row changes a base
// document, the writer turns it into XML, and one element plus the whole alert list are compared
// with what the row expects. Lists that go over their limit are built by hand next to the tables.
// An empty esperado stands for an element that is not written, and an empty alertas means that no
// alert at all may come up.
struct Caso {
  const char* nome;
  double versao;
  // Applied after the base document is built, so a row states just what differs from it.
  std::function<void(TNFe&)> ajustar;
  std::string tag;
  std::string esperado;
  // Compared as a whole vector, so both the number and the order of the alerts count.
  std::vector<std::string> alertas;
};

// The model is fixed at 55 and the layout comes from the row. The defaults 0 and "" mean no
// identifier and no code, which suits the tables that do not deal with the technical responsible.
void Verificar(const Caso& c, int idCSRT = 0, const std::string& CSRT = "") {
  escrita::AmbienteFixo ambiente;
  TNFe n = escrita::DocumentoBase(55, c.versao);
  c.ajustar(n);
  auto r = escrita::Escrever(n, nullptr, idCSRT, CSRT);
  EXPECT_EQ(escrita::Fragmento(r.xml, c.tag), c.esperado) << c.nome;
  EXPECT_EQ(r.alertas, c.alertas) << c.nome;
}

TEST(Adicionais, Observacoes) {
  const std::string kZ = "TAG:<infAdic>";
  const std::vector<Caso> casos = {
      {"campo com aspas e e-comercial: o atributo fica bem formado", 4.00,
       [](TNFe& n) {
         TobsContCollectionItem& o = n.InfAdic.obsCont.New();
         // The value goes into an attribute, where a raw quote would end it early and a raw & or <
         // would break the XML. Quotes become &quot;, and the other three signs become &amp;, &lt;
         // and &gt;.
         o.xCampo = "Ref \"A\" & <B>";
         o.xTexto = "X";
       },
       "infAdic", "<infAdic><obsCont xCampo=\"Ref &quot;A&quot; &amp; &lt;B&gt;\"><xTexto>X</xTexto></obsCont></infAdic>",
       {}},
      {"brancos e acentos tratados como em qualquer texto", 4.00,
       [](TNFe& n) {
         TobsContCollectionItem& o = n.InfAdic.obsCont.New();
         // Outer blanks go, the inner pair shrinks to one and the accent is dropped, giving
         // "Codigo do campo".
         o.xCampo = "  Código  do campo ";
         o.xTexto = "A";
         TobsFiscoCollectionItem& f = n.InfAdic.obsFisco.New();
         f.xCampo = "  Campo";
         f.xTexto = "B";
       },
       "infAdic",
       "<infAdic><obsCont xCampo=\"Codigo do campo\"><xTexto>A</xTexto></obsCont>"
       "<obsFisco xCampo=\"Campo\"><xTexto>B</xTexto></obsFisco></infAdic>",
       {}},
      {"campo longo e campo vazio", 4.00,
       [](TNFe& n) {
         TobsContCollectionItem& o = n.InfAdic.obsCont.New();
         // Too long for the field, yet all 21 characters are expected in the XML: the alert
         // reports the excess and the value is not cut.
         o.xCampo = std::string(21, 'C');
         o.xTexto = "A";
         // xCampo stays unset here. The attribute is still written, as xCampo="", and the alert
         // says that no value was given.
         TobsFiscoCollectionItem& f = n.InfAdic.obsFisco.New();
         f.xTexto = "B";
       },
       "infAdic",
       "<infAdic><obsCont xCampo=\"" + std::string(21, 'C') + "\"><xTexto>A</xTexto></obsCont>"
       "<obsFisco xCampo=\"\"><xTexto>B</xTexto></obsFisco></infAdic>",
       {kZ + " ID:Z05/xCampo(Identificação do Campo) - Tamanho maior que o máximo permitido.",
        kZ + " ID:Z08/xCampo(Identificação do Campo) - Nenhum valor informado."}},
      {"texto complementar longo escrito inteiro, a quebra de linha como espaço", 4.00,
       [](TNFe& n) { n.InfAdic.infCpl = std::string(3000, 'a') + "\r\n" + std::string(3000, 'b'); }, "infAdic",
       "<infAdic><infCpl>" + std::string(3000, 'a') + " " + std::string(3000, 'b') + "</infCpl></infAdic>",
       {kZ + " ID:Z03/infCpl(Informações Complementares de interesse do Contribuinte) - Tamanho maior que o máximo "
             "permitido [" +
        std::string(3000, 'a') + "\r\n" + std::string(3000, 'b') + "]."}},
      {"processo referenciado", 4.00,
       [](TNFe& n) {
         TprocRefCollectionItem& p = n.InfAdic.procRef.New();
         // The dot and the dash stay in the number, unlike the punctuation of a phone or a state
         // registration.
         p.nProc = "0001234-56.2024";
         p.indProc = ipSecexRFB;
       },
       "infAdic", "<infAdic><procRef><nProc>0001234-56.2024</nProc><indProc>3</indProc></procRef></infAdic>", {}},
      {"só brancos: nada", 4.00, [](TNFe& n) { n.InfAdic.infCpl = "   "; }, "infAdic", "", {}},
  };
  for (const Caso& c : casos) Verificar(c);

  // Eleven observations of each kind: all written, one alert per kind.
  escrita::AmbienteFixo ambiente;
  TNFe n = escrita::DocumentoBase();
  // Ten entries of a kind are allowed, so the pass with i = 10 adds the one that goes over.
  for (int i = 0; i < 11; ++i) {
    TobsContCollectionItem& o = n.InfAdic.obsCont.New();
    o.xCampo = "C" + std::to_string(i);
    o.xTexto = "T";
    TobsFiscoCollectionItem& f = n.InfAdic.obsFisco.New();
    f.xCampo = "F" + std::to_string(i);
    f.xTexto = "T";
  }
  auto r = escrita::Escrever(n);
  EXPECT_EQ(escrita::Ocorrencias(r.xml, "obsCont"), 11);
  EXPECT_EQ(escrita::Ocorrencias(r.xml, "obsFisco"), 11);
  // The entries were added alternately, but the alerts follow the order of writing: obsCont first,
  // then obsFisco.
  EXPECT_EQ(r.alertas,
            (std::vector<std::string>{
                kZ + " ID:Z04/obsCont(Observações de interesse do contribuite) - Número de ocorrências maior que o "
                     "máximo permitido - Máximo 10.",
                kZ + " ID:Z07/obsFisco(Observações de interesse do fisco) - Número de ocorrências maior que o máximo "
                     "permitido - Máximo 10."}));
}

TEST(Adicionais, ExportacaoECompra) {
  // Fills both pairs of fields so that the layout has to choose: 2.00 writes the embarkation pair,
  // 4.00 the exit pair. The pair not used is dropped without an alert.
  auto exporta = [](TNFe& n) {
    n.exporta.UFembarq = "SP";
    n.exporta.xLocEmbarq = "SANTOS";
    n.exporta.UFSaidaPais = "PR";
    n.exporta.xLocExporta = "PARANAGUA";
  };
  const std::vector<Caso> casos = {
      {"2.00: embarque", 2.00, exporta, "exporta",
       "<exporta><UFEmbarq>SP</UFEmbarq><xLocEmbarq>SANTOS</xLocEmbarq></exporta>", {}},
      {"4.00: saída do país", 4.00, exporta, "exporta",
       "<exporta><UFSaidaPais>PR</UFSaidaPais><xLocExporta>PARANAGUA</xLocExporta></exporta>", {}},
      {"4.00 só com o embarque antigo: nada", 4.00,
       [](TNFe& n) { n.exporta.UFembarq = "SP"; n.exporta.xLocEmbarq = "SANTOS"; }, "exporta", "", {}},
      {"UF de saída inválida", 4.00, [](TNFe& n) { n.exporta.UFSaidaPais = "XX"; n.exporta.xLocExporta = "P"; },
       "exporta", "<exporta><UFSaidaPais>XX</UFSaidaPais><xLocExporta>P</xLocExporta></exporta>",
       {"TAG:<exporta> ID:ZA02/UFSaidaPais(Sigla da UF onde ocorrerá o embarque dos produtos) - Conteúdo inválido."}},
      {"compra só com brancos: nada", 4.00, [](TNFe& n) { n.compra.xPed = "  "; n.compra.xCont = " "; }, "compra", "",
       {}},
      {"compra com pedido", 4.00, [](TNFe& n) { n.compra.xPed = "P-1"; }, "compra",
       "<compra><xPed>P-1</xPed></compra>", {}},
  };
  for (const Caso& c : casos) Verificar(c);
}

TEST(Adicionais, Cana) {
  // The harvest alone is enough for the group to appear. The totals then come out as zeros,
  // quantities with ten decimals and amounts with two, while forDia and deduc are left out.
  const std::vector<Caso> casos = {
      {"só a safra: quantidades zero, sem dias", 3.10, [](TNFe& n) { n.cana.safra = "2024"; }, "cana",
       "<cana><safra>2024</safra><qTotMes>0.0000000000</qTotMes><qTotAnt>0.0000000000</qTotAnt>"
       "<qTotGer>0.0000000000</qTotGer><vFor>0.00</vFor><vTotDed>0.00</vTotDed><vLiqFor>0.00</vLiqFor></cana>",
       {}},
  };
  for (const Caso& c : casos) Verificar(c);

  escrita::AmbienteFixo ambiente;
  TNFe n = escrita::DocumentoBase(55, 3.10);
  n.cana.safra = "2024";
  n.cana.ref = "03/2024";
  // Runs one past the 31 entries allowed. The day number 32 brings no alert of its own; the
  // expected list holds just the one about the count.
  for (int d = 1; d <= 32; ++d) {
    TForDiaCollectionItem& f = n.cana.fordia.New();
    f.dia = d;
    f.qtde = Currency(10);
  }
  for (int i = 0; i < 11; ++i) n.cana.deduc.New().xDed = "TAXA";
  auto r = escrita::Escrever(n);
  // The index starts at 0, so 31 picks the 32nd entry and shows that the surplus one is written
  // too.
  EXPECT_EQ(escrita::Fragmento(r.xml, "forDia", 31), "<forDia dia=\"32\"><qtde>10.0000000000</qtde></forDia>");
  EXPECT_EQ(escrita::Ocorrencias(r.xml, "deduc"), 11);
  EXPECT_EQ(r.alertas,
            (std::vector<std::string>{
                "TAG:<cana> ID:ZC04/forDia(Grupo de Fornecimento diário de cana) - Número de ocorrências maior que o "
                "máximo permitido - Máximo 31.",
                "TAG:<cana> ID:ZC10/deduc(Grupo de Deduções – Taxas e Contribuições) - Número de ocorrências maior que "
                "o máximo permitido - Máximo 10."}));
}

TEST(Adicionais, ResponsavelTecnico) {
  auto resp = [](TNFe& n) {
    n.infRespTec.CNPJ = "11444777000161";
    n.infRespTec.xContato = "SUPORTE";
    n.infRespTec.email = "a@b.com.br";
    n.infRespTec.fone = "(11) 3030-4050";   // the layout takes 6 to 14 digits
  };
  // Shared by the two cases below in which half of the identifier and code pair is missing. The
  // phone has lost its punctuation: (11) 3030-4050 gives 1130304050.
  const std::string semCSRT =
      "<infRespTec><CNPJ>11444777000161</CNPJ><xContato>SUPORTE</xContato><email>a@b.com.br</email>"
      "<fone>1130304050</fone></infRespTec>";
  // Identifier and code are both given, so it is the layout alone that keeps the group out.
  Verificar({"3.10: nada", 3.10, resp, "infRespTec", "", {}}, escrita::kIdCSRT, escrita::kCSRT);
  Verificar({"sem identificador: sem hash", 4.00, resp, "infRespTec", semCSRT, {}}, 0, escrita::kCSRT);
  Verificar({"sem código: sem hash", 4.00, resp, "infRespTec", semCSRT, {}}, 1, "");
  // Identifier 1 is padded to "01". The hash is made from the code and the 44 digits of the access
  // key, without the "NFe" prefix of the Id.
  Verificar({"com código", 4.00, resp, "infRespTec",
             "<infRespTec><CNPJ>11444777000161</CNPJ><xContato>SUPORTE</xContato><email>a@b.com.br</email>"
             "<fone>1130304050</fone><idCSRT>01</idCSRT><hashCSRT>" +
                 GerarHashCSRT(escrita::kCSRT, "35240311222333000181550010000012341102030408") +
                 "</hashCSRT></infRespTec>",
             {}},
            1, escrita::kCSRT);
  // The last digit goes from 1 to 0, which breaks the check digits. The fragment found is the
  // first CNPJ of the document, the emitter's, so the alert is what concerns the technical
  // responsible here. The lambda holds resp by reference, which is valid because Verificar calls
  // it before returning.
  Verificar({"CNPJ inválido", 4.00, [&](TNFe& n) { resp(n); n.infRespTec.CNPJ = "11444777000160"; }, "CNPJ", "<CNPJ>11222333000181</CNPJ>",
             {"TAG:<infRespTec> ID:#082/CNPJ(CNPJ(MF)) - Conteúdo inválido."}});
}

}  // namespace
