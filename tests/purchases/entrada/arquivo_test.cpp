// Supplier files that must not become entries: what a comment, a CDATA text or a processing
// instruction pretends, a DOCTYPE, a prefix without its namespace, each missing mandatory tag, numbers that cannot be read or
// are negative, bad access keys, CNPJs and CPFs, and a file too big for the archive. Each is
// refused with a message naming what is wrong, nothing is written and the file stays; the same
// tricks around a sound note leave it importing as what its elements say.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlsave.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>

#include "core/pessoa/upessoa.h"
#include "nfe/chave.h"
#include "nfe/notasfiscais.h"
#include "platform/rtl/cp1252.h"
#include "platform/xml/assinador.h"
#include "platform/xml/certificado.h"
#include "purchases/entrada/uconfxml.h"
#include "purchases/entrada/uentlista.h"
#include "purchases/entrada/uentregras.h"
#include "purchases/entrada/unfe.h"
#include "purchases/support/banco_compras.h"
#include "support/certificados.h"

using quirel::test::BancoCompras;
using quirel::test::ItemCompra;
using quirel::test::NFeCompra;

namespace {

const char* const kOutraLoja =
    "Esta Nota Fiscal Eletrônica não pertence a esta loja ou a suas filiais\r\n e não pode ser importada !!!";

// The text with the first occurrence of `de` replaced (every one with `todas`); the test fails
// when it does not occur.
std::string Troca(std::string xml, const std::string& de, const std::string& para, bool todas = false) {
  std::size_t p = xml.find(de);
  EXPECT_NE(p, std::string::npos) << de;
  while (p != std::string::npos) {
    xml.replace(p, de.size(), para);
    if (!todas) break;
    p = xml.find(de, p + para.size());
  }
  return xml;
}

// The text without the first element of that name.
std::string Tira(const std::string& xml, const std::string& tag) {
  const std::size_t a = xml.find("<" + tag + ">") != std::string::npos ? xml.find("<" + tag + ">")
                                                                        : xml.find("<" + tag + " ");
  const std::string fim = "</" + tag + ">";
  const std::size_t b = xml.find(fim, a);
  EXPECT_TRUE(a != std::string::npos && b != std::string::npos) << tag;
  return xml.substr(0, a) + xml.substr(b + fim.size());
}

// A field's text replaced in the first element of that name.
std::string Campo(const std::string& xml, const std::string& tag, const std::string& valor) {
  const std::size_t a = xml.find("<" + tag + ">");
  const std::size_t b = xml.find("</" + tag + ">", a);
  EXPECT_TRUE(a != std::string::npos && b != std::string::npos) << tag;
  return xml.substr(0, a + tag.size() + 2) + valor + xml.substr(b);
}

// The document with every element named through the prefix "p" of the NF-e's namespace, which
// is declared on the root alone.
std::string Prefixado(std::string xml) {
  std::string r;
  for (std::size_t i = 0; i < xml.size(); ++i) {
    r += xml[i];
    if (xml[i] != '<' || i + 1 >= xml.size()) continue;
    if (xml[i + 1] == '/') r += xml[++i];
    if (i + 1 < xml.size() && std::isalpha(static_cast<unsigned char>(xml[i + 1]))) r += "p:";
  }
  const std::string ns = " xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
  r = Troca(r, ns, " xmlns:p=\"http://www.portalfiscal.inf.br/nfe\"");   // the root's
  return Troca(r, ns, "");                                                  // the NFe's
}

class ArquivoFornecedor : public BancoCompras {
protected:
  void SetUp() override {
    BancoCompras::SetUp();
    // The supplier as registered: no file may rename it.
    Exec("insert into cdpes000 (PesCod,PesNom,PesFan,PesCPFJ) values "
         "(7,'DISTRIBUIDORA D''OESTE LTDA','D''OESTE','11222333000181')");
    Exec("insert into cdfor000 (ForCod,ForCad,ForRaz) values (3,7,'DISTRIBUIDORA D''OESTE LTDA')");
  }

  // What an import writes: the rows of its tables and the registered names.
  std::string Estado() {
    return Contagens() + "|" +
           Scalar("select group_concat(concat(PesNom,'/',ifnull(PesFan,'')) order by PesCod) from cdpes000") + "|" +
           Scalar("select group_concat(ForRaz order by ForCod) from cdfor000");
  }

  std::string Importa(const std::string& arquivo) {
    TPessoa f;
    try {
      ImportaEntrada(arquivo, 1, 0, f);
      return "";
    } catch (const Exception& e) {
      return e.Message();
    }
  }

  // The bytes archived for entry 9 as they came, as imports did before they were judged.
  void ArquivaComoVeio(const std::string& bytes) {
    TSQLConnection con;
    db_.Configure(con);
    TSQLQuery q(&con);
    q.SQL.Add("insert into cdent00x (EntFil,EntIde,EntArq,EntAut,EntXml) values (1,9,'nota.xml','S',:x)");
    q.ParamByName("x").SetAsBlob(bytes);
    q.ExecSQL();
  }

  // A key for the fixture's note with one field changed.
  static std::string ChaveCom(int cUF, TDateTime data, const std::string& cnpj, int mod, int serie, int nNF) {
    return nfe::MontarChaveAcesso(cUF, data, cnpj, serie, nNF, 1, 12345678, mod);
  }
};

TEST_F(ArquivoFornecedor, HostileAndBrokenFilesAreRefusedNamingWhatIsWrongAndWriteNothing) {
  NFeCompra boa;
  boa.itens.push_back(boa.itens[0]);
  boa.itens[1].cProd = "B2";
  boa.vProd = boa.vNF = "240.00";
  boa.dups = {{"001", "2024-04-15", "240.00"}};
  const std::string xml = boa.Xml();
  const std::string chave = boa.Chave();
  NFeCompra alheia = boa;   // addressed to a company that is no branch of ours
  alheia.destCNPJ = "12345678000195";
  const std::string xmlAlheia = alheia.Xml();
  const std::string nosso = "<dest><CNPJ>99888777000166</CNPJ></dest>";
  auto comEmitente = [&](const std::string& cnpj) {
    NFeCompra n = boa;
    n.emitCNPJ = cnpj;
    return n.Xml();
  };
  auto comChave = [&](const std::string& outra) { return Troca(xml, chave, outra, true); };
  std::string dvErrado = chave;
  dvErrado[43] = dvErrado[43] == '9' ? '0' : static_cast<char>(dvErrado[43] + 1);
  const TDateTime emissao = EncodeDate(2024, 3, 10);
  const std::string cnpj = boa.emitCNPJ;
  // another document of the same emitter, addressed elsewhere, with its own instalment
  NFeCompra outra = alheia;
  outra.nNF = 4321;
  const std::string xmlOutra = outra.Xml();
  const std::size_t inicioOutra = xmlOutra.find("<NFe ");
  const std::string outraNFe = xmlOutra.substr(inicioOutra, xmlOutra.find("</NFe>") + 6 - inicioOutra);
  NFeCompra solta = boa;   // a bare NFe, without its protocol
  solta.cStat = 0;
  const std::string nfeSolta = solta.Xml();
  const std::string kMaisDeUma = "Erro no carregamento do XML o arquivo contém mais de uma NF-e";
  // the note's own protocol again, cancelling it
  const std::size_t inicioProt = xml.find("<protNFe");
  const std::string cancelamento = Troca(xml.substr(inicioProt, xml.find("</protNFe>") + 10 - inicioProt),
                                         "<cStat>100</cStat>", "<cStat>101</cStat>");
  const std::string kDoisProtocolos =
      "Erro no carregamento do XML o arquivo contém mais de um protocolo de autorização";
  const std::string kSemNamespace =
      "Erro no carregamento do XML o arquivo não é um XML bem formado quanto aos namespaces (linha 1: ";

  struct Caso {
    std::string nome;
    std::string xml;
    std::string mensagem;
  };
  std::vector<Caso> casos = {
      // what the tree holds decides the recipient, not text inside a comment, CDATA or PI
      {"comentario com o nosso CNPJ", Troca(xmlAlheia, "</ide>", "</ide><!--" + nosso + "-->"), kOutraLoja},
      {"CDATA com o nosso CNPJ", Troca(xmlAlheia, "<natOp>VENDA</natOp>", "<natOp><![CDATA[" + nosso + "]]></natOp>"),
       kOutraLoja},
      {"instrucao com o nosso CNPJ", Troca(xmlAlheia, "</ide>", "</ide><?x " + nosso + "?>"),
       "O XML da NF-e não pode ter instruções de processamento (<?...?>) dentro do documento"},
      {"DOCTYPE com entidade",
       Troca(Troca(xml, "?>", "?><!DOCTYPE nfeProc [<!ENTITY HOST \"HOST\">]>"),
             "<xNome>Distribuidora D&apos;Oeste Ltda</xNome>", "<xNome>DISTRIBUIDORA &HOST; LTDA</xNome>"),
       "O XML da NF-e não pode ter DOCTYPE"},
      {"DOCTYPE externo", Troca(xml, "?>", "?><!DOCTYPE nfeProc SYSTEM \"http://127.0.0.1:9/nfe.dtd\">"),
       "O XML da NF-e não pode ter DOCTYPE"},
      // mandatory tags
      {"sem ide", Tira(xml, "ide"), "O XML da NF-e não tem a tag <ide>"},
      {"sem nNF", Tira(xml, "nNF"), "O XML da NF-e não tem a tag <nNF>"},
      {"sem dhEmi", Tira(xml, "dhEmi"), "O XML da NF-e não tem a tag <dhEmi>"},
      {"sem cUF", Tira(xml, "cUF"), "O XML da NF-e não tem a tag <cUF>"},
      {"sem mod", Tira(xml, "mod"), "O XML da NF-e não tem a tag <mod>"},
      {"sem serie", Tira(xml, "serie"), "O XML da NF-e não tem a tag <serie>"},
      {"sem emit", Tira(xml, "emit"), "O XML da NF-e não tem a tag <emit>"},
      {"emitente sem CNPJ", Tira(xml, "CNPJ"), "O XML da NF-e não tem a tag <CNPJ> nem a tag <CPF> do emitente"},
      {"sem total", Tira(xml, "total"), "O XML da NF-e não tem a tag <total>"},
      {"sem vNF", Tira(xml, "vNF"), "O XML da NF-e não tem a tag <vNF>"},
      {"sem itens", Tira(Tira(xml, "det"), "det"), "O XML da NF-e não tem a tag <det>"},
      {"sem qCom", Tira(xml, "qCom"), "O item 1 do XML da NF-e não tem a tag <qCom>"},
      {"sem vUnCom", Tira(xml, "vUnCom"), "O item 1 do XML da NF-e não tem a tag <vUnCom>"},
      {"sem vProd", Tira(xml, "vProd"), "O item 1 do XML da NF-e não tem a tag <vProd>"},
      {"sem xProd", Tira(xml, "xProd"), "O item 1 do XML da NF-e não tem a tag <xProd>"},
      {"xProd vazio", Campo(xml, "xProd", "  "), "O item 1 do XML da NF-e tem a tag <xProd> vazia"},
      {"sem qTrib", Tira(xml, "qTrib"), "O item 1 do XML da NF-e não tem a tag <qTrib>"},
      // one document per file: a second one, addressed to anybody, lends it its instalments
      {"segunda NFe depois da nossa", Troca(xml, "</NFe>", "</NFe>" + outraNFe), kMaisDeUma},
      {"segunda NFe antes da nossa", Troca(xml, "<NFe ", outraNFe + "<NFe "), kMaisDeUma},
      {"NFe dentro da nossa", Troca(xml, "<transp>", "<infAdic>" + outraNFe + "</infAdic><transp>"), kMaisDeUma},
      {"NFe solta com outra dentro", Troca(nfeSolta, "<transp>", "<infAdic>" + outraNFe + "</infAdic><transp>"),
       kMaisDeUma},
      // one protocol per file: the reader would take the first, whatever the second says
      {"cancelamento depois da autorizacao", Troca(xml, "</protNFe>", "</protNFe>" + cancelamento), kDoisProtocolos},
      {"cancelamento antes da autorizacao", Troca(xml, "<protNFe", cancelamento + "<protNFe"), kDoisProtocolos},
      // a group of the document's out of its place is read by nobody but the reader
      {"parcela fora da cobranca",
       Troca(xml, "<transp>", "<infAdic><dup><nDup>9</nDup><dVenc>2024-05-15</dVenc><vDup>120.00</vDup></dup>"
                              "</infAdic><transp>"),
       "O XML da NF-e tem a tag <dup> fora do lugar que o leiaute lhe dá (dentro de <infAdic>)"},
      // identification
      {"nNF zero", Campo(xml, "nNF", "0"), "O número da NF-e em <nNF> não é válido: \"0\""},
      {"nNF longo", Campo(xml, "nNF", "1000000000"), "O número da NF-e em <nNF> não é válido: \"1000000000\""},
      {"data impossivel", Campo(xml, "dhEmi", "2024-02-30T09:00:00-03:00"),
       "A data de emissão em <dhEmi> do XML da NF-e não é uma data válida: \"2024-02-30T09:00:00-03:00\""},
      {"item repetido", Troca(xml, "nItem=\"2\"", "nItem=\"1\""), "O item 1 aparece mais de uma vez no XML da NF-e"},
      // the emitter
      {"CNPJ com digito errado", comEmitente("11222333000182"),
       "O CNPJ do emitente em <CNPJ> não é válido: \"11222333000182\""},
      {"CNPJ de zeros", comEmitente("00000000000000"), "O CNPJ do emitente em <CNPJ> não é válido: \"00000000000000\""},
      {"CPF com digito errado", Troca(xml, "<CNPJ>" + cnpj + "</CNPJ>", "<CPF>12345678900</CPF>"),
       "O CPF do emitente em <CPF> não é válido: \"12345678900\""},
      {"emitente sem nome", Tira(xml, "xNome"), "O XML da NF-e não tem o nome do emitente (a tag <xNome> de <emit>)"},
      {"nome do emitente vazio", Campo(xml, "xNome", " "),
       "O XML da NF-e não tem o nome do emitente (a tag <xNome> de <emit>)"},
      // letters the register cannot keep would make a blank supplier name
      {"nome do emitente sem letras do cadastro", Campo(xml, "xNome", "株式会社"),
       "O nome do emitente no XML (a tag <xNome> de <emit>) não tem letras que o cadastro guarde: \"株式会社\""},
      // the register takes the state registration, and the month's SPED file carries at most 14
      {"inscricao estadual do emitente longa", Campo(xml, "IE", "123.456.789.012.345"),
       "A inscrição estadual do emitente em <IE> não é válida: \"123.456.789.012.345\" (até 14 algarismos, ou "
       "ISENTO)"},
      // a prefix without its declaration hides its element from the check and the reader alike:
      // an item left out, a homologation note taken for production, the emitter without a name
      {"item com prefixo sem declaracao", [&] {
         std::string x = Troca(xml, "<det nItem=\"2\">", "<q:det nItem=\"2\">");
         return x.replace(x.rfind("</det>"), 6, "</q:det>");
       }(), kSemNamespace + "Namespace prefix q on det is not defined)"},
      {"ambiente com prefixo sem declaracao", Troca(xml, "<tpAmb>1</tpAmb>", "<q:tpAmb>2</q:tpAmb>"),
       kSemNamespace + "Namespace prefix q on tpAmb is not defined)"},
      {"nome do emitente com prefixo sem declaracao",
       Troca(xml, "<xNome>Distribuidora D&apos;Oeste Ltda</xNome>", "<q:xNome>Distribuidora D&apos;Oeste Ltda</q:xNome>"),
       kSemNamespace + "Namespace prefix q on xNome is not defined)"},
      {"atributo com prefixo sem declaracao", Troca(xml, "<det nItem=\"2\">", "<det nItem=\"2\" q:nItem=\"3\">"),
       kSemNamespace + "Namespace prefix q for nItem on det is not defined)"},
      {"prefixo declarado vazio", Troca(xml, "<emit>", "<emit xmlns:q=\"\">"),
       kSemNamespace + "xmlns:q: Empty XML namespace is not allowed)"},
      // the access key
      {"chave curta", Troca(xml, "NFe" + chave, "NFe" + chave.substr(0, 43)),
       "A chave de acesso no atributo Id de <infNFe> não tem 44 dígitos: \"NFe" + chave.substr(0, 43) + "\""},
      {"digito da chave", comChave(dvErrado),
       "A chave de acesso da NF-e tem o dígito verificador errado: \"" + dvErrado + "\""},
      {"chave de outra UF", comChave(ChaveCom(41, emissao, cnpj, 55, 1, 1234)),
       "A chave de acesso da NF-e não confere com a tag <cUF> (na chave: 41, na nota: 35)"},
      {"chave de outro mes", comChave(ChaveCom(35, EncodeDate(2024, 4, 10), cnpj, 55, 1, 1234)),
       "A chave de acesso da NF-e não confere com a tag <dhEmi> (na chave: 2404, na nota: 2403)"},
      {"chave de outro emitente", comChave(ChaveCom(35, emissao, "33000167000101", 55, 1, 1234)),
       "A chave de acesso da NF-e não confere com a tag <CNPJ> (na chave: 33000167000101, na nota: 11222333000181)"},
      {"chave de outro modelo", comChave(ChaveCom(35, emissao, cnpj, 65, 1, 1234)),
       "A chave de acesso da NF-e não confere com a tag <mod> (na chave: 65, na nota: 55)"},
      {"chave de outra serie", comChave(ChaveCom(35, emissao, cnpj, 55, 2, 1234)),
       "A chave de acesso da NF-e não confere com a tag <serie> (na chave: 002, na nota: 1)"},
      {"chave de outro numero", comChave(ChaveCom(35, emissao, cnpj, 55, 1, 999)),
       "A chave de acesso da NF-e não confere com a tag <nNF> (na chave: 000000999, na nota: 1234)"},
  };
  // numbers the reader could take for 0, or that would make a negative entry
  for (const std::string v : {"1e309", "NaN", "inf", "12O.00", "0x10", "12,00", "", "1 000.00", "12345678901234.00"})
    casos.push_back({"qCom " + v, Campo(xml, "qCom", v),
                     "O XML da NF-e tem um valor ilegível em <qCom> do item 1: \"" + v + "\""});
  for (const std::string tag : {"qCom", "vUnCom", "vProd"})
    casos.push_back({tag + " negativo", Campo(xml, tag, "-2.00"),
                     "O XML da NF-e tem um valor negativo em <" + tag + "> do item 1: \"-2.00\""});
  // quantities the unit cost divides by, zero as four decimals keep them
  for (const std::string tag : {"qCom", "qTrib"})
    for (const std::string v : {"0", "0.0000", "0.00004"})
      casos.push_back({tag + " " + v, Campo(xml, tag, v),
                       "O XML da NF-e tem uma quantidade zero em <" + tag + "> do item 1: \"" + v + "\""});
  const std::string segundo = xml.substr(0, xml.find("<det nItem=\"2\""));
  casos.push_back({"qCom do segundo item", segundo + Campo(xml.substr(segundo.size()), "qCom", "NaN"),
                   "O XML da NF-e tem um valor ilegível em <qCom> do item 2: \"NaN\""});
  casos.push_back({"vICMS", Campo(xml, "vICMS", "1e3"), "O XML da NF-e tem um valor ilegível em <vICMS> do item 1: \"1e3\""});
  casos.push_back({"pPIS negativo", Campo(xml, "pPIS", "-1.65"),
                   "O XML da NF-e tem um valor negativo em <pPIS> do item 1: \"-1.65\""});
  casos.push_back({"vNF", Campo(xml, "vNF", "-240.00"), "O XML da NF-e tem um valor negativo em <vNF>: \"-240.00\""});
  casos.push_back({"vFrete do total", Campo(xml, "vFrete", "inf"), "O XML da NF-e tem um valor ilegível em <vFrete>: \"inf\""});
  casos.push_back({"vDup", Campo(xml, "vDup", "0x10"), "O XML da NF-e tem um valor ilegível em <vDup>: \"0x10\""});
  casos.push_back({"dVenc", Campo(xml, "dVenc", "2024-13-01"),
                   "O vencimento em <dVenc> do XML da NF-e não é uma data válida: \"2024-13-01\""});

  const std::string antes = Estado();
  for (const Caso& c : casos) {
    const std::string arq = pasta_ / "nota-nfe.xml";
    SaveFile(arq, c.xml);
    EXPECT_EQ(Importa(arq), c.mensagem) << c.nome;
    EXPECT_TRUE(FileExists(arq)) << c.nome;
    EXPECT_EQ(Estado(), antes) << c.nome;
  }
  EXPECT_TRUE(drv_.Dialogs.empty());
  // and the sound note itself goes in
  const std::string arq = pasta_ / "nota-nfe.xml";
  SaveFile(arq, xml);
  EXPECT_EQ(Importa(arq), "");
  EXPECT_EQ(Scalar("select count(*) from cdent00d"), "2");
}

// A code the entry keeps in a text column is never cut into another: beyond the layout it is
// refused naming its field (its column would keep its first digits, or the reader would take a
// CST it does not know for none), as the layout writes it it goes in whole, while a free text
// longer than its column still keeps its first letters.
// A text the DANFE prints is refused likewise when longer than the layout lets it be (a crafted
// file's remarks of a million letters, 200 times the layout's 5,000, of which a page would print a
// line), naming its field and both sizes, counted in letters, not bytes.
TEST_F(ArquivoFornecedor, ACodeOrAPrintedTextBeyondTheLayoutIsRefusedNamingItsFieldAndOneWithinItGoesInWhole) {
  const std::string kIcms = "<ICMS00><orig>0</orig><CST>00</CST>";
  auto invalido = [](const std::string& oque, const std::string& tag, const std::string& v, const std::string& admite,
                     bool item = true) {
    return "O XML da NF-e tem " + oque + " inválido em <" + tag + ">" + (item ? " do item 1" : "") + ": \"" + v +
           "\" (o leiaute admite " + admite + ")";
  };
  auto longo = [](const std::string& letras, const std::string& tag, int maximo, bool item = false) {
    return "O XML da NF-e tem um texto de " + letras + " caracteres em <" + tag + ">" + (item ? " do item 1" : "") +
           " (o leiaute admite até " + std::to_string(maximo) + ")";
  };
  auto texto = [](std::size_t letras, const std::string& letra = "a") {
    std::string t;
    for (std::size_t i = 0; i < letras; ++i) t += (i % 8 == 7) ? std::string("b") : letra;
    return t;
  };
  auto adicionais = [](const std::string& dentro) {
    return [dentro](const std::string& x) { return Troca(x, "</infNFe>", "<infAdic>" + dentro + "</infAdic></infNFe>"); };
  };
  auto doItem = [](const std::string& inf) {
    return [inf](const std::string& x) {
      return Troca(x, "</imposto></det>", "</imposto><infAdProd>" + inf + "</infAdProd></det>");
    };
  };
  const std::string kGuardado = "10063021|5102||00|135240000000001|ARROZ TIPO 1 5KG|10";
  const std::string protocolo25 = "1352400000000011234567890";
  struct Caso {
    std::string nome;
    std::function<std::string(const std::string&)> muda;   // the note's text changed
    std::string recusa;                                    // "" when the note goes in
    std::string guardado;                                  // NCM|CFOP|CEST|CST|protocol|description|address number
  };
  const Caso casos[] = {
      {"NCM de 10 digitos", [](const std::string& x) { return Campo(x, "NCM", "1905310099"); },
       invalido("um NCM", "NCM", "1905310099", "8 dígitos, ou 2"), ""},
      {"CFOP de 5 digitos", [](const std::string& x) { return Campo(x, "CFOP", "61020"); },
       invalido("um CFOP", "CFOP", "61020", "4 dígitos"), ""},
      {"CEST de 9 digitos", [](const std::string& x) { return Troca(x, "</NCM>", "</NCM><CEST>280010099</CEST>"); },
       invalido("um CEST", "CEST", "280010099", "7 dígitos"), ""},
      {"CST do ICMS 000", [&](const std::string& x) { return Troca(x, kIcms, "<ICMS00><orig>0</orig><CST>000</CST>"); },
       invalido("um CST do ICMS", "CST", "000", "os 2 dígitos da sua tabela"), ""},
      {"CSOSN de 4 digitos",
       [](const std::string& x) {
         return Troca(x, ItemCompra().icms, "<ICMSSN102><orig>0</orig><CSOSN>1020</CSOSN></ICMSSN102>");
       },
       invalido("um CSOSN", "CSOSN", "1020", "os 3 dígitos da sua tabela"), ""},
      {"origem 9", [&](const std::string& x) { return Troca(x, kIcms, "<ICMS00><orig>9</orig><CST>00</CST>"); },
       invalido("um código de origem da mercadoria", "orig", "9", "um dígito de 0 a 8"), ""},
      {"CST do PIS de 1 digito", [](const std::string& x) { return Troca(x, "<PISAliq><CST>01", "<PISAliq><CST>1"); },
       invalido("um CST do PIS", "CST", "1", "os 2 dígitos da sua tabela"), ""},
      {"unidade de 7", [](const std::string& x) { return Campo(x, "uCom", "CAIXA12"); },
       invalido("um código de unidade", "uCom", "CAIXA12", "até 6 caracteres"), ""},
      {"protocolo de 25 digitos", [&](const std::string& x) { return Campo(x, "nProt", protocolo25); },
       invalido("um número de protocolo", "nProt", protocolo25, "15 dígitos", false), ""},
      // within the layout every code goes in whole, and a free text keeps its first letters
      {"codigos no leiaute",
       [](const std::string& x) { return Campo(Troca(x, "</NCM>", "</NCM><CEST>2800100</CEST>"), "CFOP", "6102"); },
       "", "10063021|6102|2800100|00|135240000000001|ARROZ TIPO 1 5KG|10"},
      {"numero do endereco longo", [](const std::string& x) { return Campo(x, "nro", "RODOVIA SP 55 KM 120 GALPAO 3"); },
       "", "10063021|5102||00|135240000000001|ARROZ TIPO 1 5KG|RODOVIA SP 55 K"},
      {"infCpl de um milhao", adicionais("<infCpl>" + texto(1000000) + "</infCpl>"), longo("1.000.000", "infCpl", 5000), ""},
      {"infCpl de 5001", adicionais("<infCpl>" + texto(5001) + "</infCpl>"), longo("5.001", "infCpl", 5000), ""},
      {"infCpl de 5000 acentuadas", adicionais("<infCpl>" + texto(5000, "ç") + "</infCpl>"), "", kGuardado},
      {"infAdFisco de 2001", adicionais("<infAdFisco>" + texto(2001) + "</infAdFisco>"), longo("2.001", "infAdFisco", 2000),
       ""},
      {"infAdFisco de 2000", adicionais("<infAdFisco>" + texto(2000) + "</infAdFisco>"), "", kGuardado},
      {"xProd de 121", [&](const std::string& x) { return Campo(x, "xProd", texto(121)); }, longo("121", "xProd", 120, true),
       ""},
      {"xProd de 120 acentuadas", [&](const std::string& x) { return Campo(x, "xProd", texto(120, "é")); }, "",
       "10063021|5102||00|135240000000001|" + texto(40, "é") + "|10"},
      {"infAdProd de 501", doItem(texto(501)), longo("501", "infAdProd", 500, true), ""},
      {"infAdProd de 500", doItem(texto(500)), "", kGuardado},
  };
  int nNF = 2000;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    NFeCompra n;
    n.nNF = ++nNF;
    const std::string antes = Estado();
    const std::string arq = pasta_ / "nota-nfe.xml";
    SaveFile(arq, c.muda(n.Xml()));
    EXPECT_EQ(Importa(arq), c.recusa);
    if (!c.recusa.empty()) {
      EXPECT_EQ(Estado(), antes);
      continue;
    }
    EXPECT_EQ(Scalar("select concat_ws('|',o.EntNCM,o.EntCFOP,o.EntCEST,o.EntIcmCST,e.EntPrtAut,o.EntDsc,p.PesEndNum) "
                     "from cdent000 e join cdent00do o on (o.EntIde=e.EntIde) join cdpes000 p on (p.PesCod=e.EntCpe) "
                     "where e.EntNot=" + std::to_string(n.nNF)),
              c.guardado);
  }
}

TEST_F(ArquivoFornecedor, CommentsCdataAndBlanksAroundASoundNoteChangeNothingOfWhatItsElementsSay) {
  NFeCompra n;
  n.xFant = "D'Oeste";
  std::string xml = n.Xml();
  // a comment before emit naming another emitter and another recipient, and a CDATA text
  xml = Troca(xml, "</ide>",
              "</ide><!--<emit><CNPJ>33000167000101</CNPJ><xNome>FALSO</xNome></emit>"
              "<dest><CNPJ>12345678000195</CNPJ></dest>-->");
  xml = Troca(xml, "<transp>", "<infAdic><infCpl><![CDATA[Pedido <123> & cia]]></infCpl></infAdic><transp>");
  // a byte-order mark and a blank line before the declaration
  const std::string arq = pasta_ / "nota-nfe.xml";
  SaveFile(arq, "\xEF\xBB\xBF\r\n" + xml);
  const std::string bytes = LoadFile(arq);
  TPessoa f;
  const int ide = ImportaEntrada(arq, 1, 0, f);
  EXPECT_EQ(f.cod, 3);
  EXPECT_EQ(Linhas("select EntFil,EntFor,EntChv,EntChvUni from cdent000 where EntIde=" + std::to_string(ide)),
            (std::vector<std::string>{"1|3|" + n.Chave() + "|" + n.Chave()}));
  EXPECT_EQ(Linhas("select PesCod,PesNom,PesCPFJ from cdpes000"),
            (std::vector<std::string>{"7|DISTRIBUIDORA D'OESTE LTDA|11222333000181"}));
  // archived as judged: without the comment, the CDATA's text escaped
  const std::string arquivado = Scalar("select EntXml from cdent00x");
  EXPECT_EQ(arquivado.find("<!--"), std::string::npos);
  EXPECT_NE(arquivado.find("<infCpl>Pedido &lt;123&gt; &amp; cia</infCpl>"), std::string::npos);
  EXPECT_EQ(arquivado, DocumentoArquivado(bytes));

  // groups beside the protocol are nobody's: the entry takes the document's instalment only
  NFeCompra q;
  q.nNF = 76;
  SaveFile(arq, Troca(q.Xml(), "</protNFe>",
                      "</protNFe><cobr><dup><nDup>999</nDup><dVenc>2024-05-15</dVenc><vDup>120.00</vDup></dup>"
                      "</cobr>"));
  TPessoa h;
  const int ideQ = ImportaEntrada(arq, 1, 0, h);
  EXPECT_EQ(Linhas("select ForTit,ForVal from cdfor00p where ForIde=" + std::to_string(ideQ)),
            (std::vector<std::string>{"001|120"}));

  // an emitter with a CPF (a rural producer's note) whose digits hold
  NFeCompra p;
  p.nNF = 77;
  p.emitCNPJ = "12345678909";
  std::string xp = Troca(p.Xml(), "<CNPJ>12345678909</CNPJ>", "<CPF>12345678909</CPF>");
  SaveFile(arq, xp);
  TPessoa g;
  ImportaEntrada(arq, 1, 0, g);
  EXPECT_EQ(Scalar("select PesCPFJ from cdpes000 where PesCod=" + std::to_string(g.codPes)), "12345678909");
}

// A supplier's document is entered, shown as a DANFE and exported to the accountant as its tree
// says, however it spells it: a comment, a CDATA text or a processing instruction holding NF-e
// elements is none of them, a character reference around a number and a prefix of the NF-e's
// namespace change nothing, an attribute ending in "Id" is no Id. What cannot be read the same way
// is refused. The same files archived before these checks (entry 9) are shown and exported as the
// judged document too; a signed note still verifies once its comments and CDATA are gone.
TEST_F(ArquivoFornecedor, ADocumentIsEnteredShownAndExportedAsItsTreeSaysWhateverItsSpelling) {
  const TCertificadoA1 cert = TCertificadoA1::CarregarPFX(quirel::test::AcCompartilhada().PFX(), "1234");
  NFeCompra boa;   // note 1234 of R$ 120,00: two boxes of rice at 60,00
  const std::string chave = boa.Chave();
  auto assina = [&](const std::string& x) {
    return AssinarXML(x, "NFe", "infNFe", cert, nfe::ModeloAssinatura("NFe" + chave, true, "", nfe::adSHA1));
  };
  const std::string xml = assina(boa.Xml());
  // another note, whole, to hide in a comment
  NFeCompra falsa;
  falsa.nNF = 999999;
  falsa.xNome = "EMITENTE FALSO LTDA";
  falsa.vNF = falsa.vProd = falsa.itens[0].vProd = "9999.00";
  const std::string xf = falsa.Xml();
  const std::string nfeFalsa = xf.substr(xf.find("<NFe "), xf.find("</NFe>") + 6 - xf.find("<NFe "));
  // a CDATA text in the item's notes that a text search takes for the item's end and a second one
  const std::string item2 = "obs</infAdProd></det><det nItem=\"2\"><prod><cProd>X</cProd><xProd>ITEM FALSO</xProd>"
                            "<qCom>1.0000</qCom><vUnCom>500.00</vUnCom><vProd>500.00</vProd></prod><infAdProd>";
  const std::string ns = "xmlns:p=\"http://www.portalfiscal.inf.br/nfe\"";
  std::string outraChave = chave;
  outraChave[30] = outraChave[30] == '9' ? '0' : '9';
  const char* const kInstrucao =
      "O XML da NF-e não pode ter instruções de processamento (<?...?>) dentro do documento";

  struct Caso {
    std::string nome;
    std::string xml;
    std::string mensagem;   // the import's refusal; "" when it enters the note
    bool verifica;          // the exported document still verifies
    bool antigoRecusado = false;   // archived before, its DANFE is refused with the same message
  };
  const std::vector<Caso> casos = {
      {"como veio", xml, "", true},
      {"envoltorio procNFe", Troca(Troca(xml, "<nfeProc ", "<procNFe "), "</nfeProc>", "</procNFe>"), "", true},
      {"comentario com outra NF-e", Troca(xml, "<NFe ", "<!--" + nfeFalsa + "--><NFe "), "", true},
      {"comentario com vNF", Troca(xml, "<vNF>", "<!--<vNF>7777.77</vNF>--><vNF>"), "", true},
      {"comentario dentro do numero", Troca(xml, "<vNF>120.00", "<vNF>12<!-- x -->0.00"), "", true},
      {"CDATA com mais um item",
       assina(Troca(boa.Xml(), "</imposto></det>", "</imposto><infAdProd><![CDATA[" + item2 + "]]></infAdProd></det>")),
       "", true},
      {"instrucao com vNF", Troca(xml, "<vNF>", "<?x <vNF>7777.77</vNF>?><vNF>"), kInstrucao, false},
      {"instrucao antes da raiz", Troca(xml, "<nfeProc", "<?xml-stylesheet href=\"a.xsl\"?><nfeProc"), "", true},
      {"retorno de carro em referencia",
       Campo(Campo(Campo(Campo(xml, "vProd", "&#13;120.00"), "vUnCom", "&#13;60.0000000000&#13;"), "qCom",
                   "\r\n&#13;2.0000"),
             "vNF", "&#13;120.00"),
       "", false},
      {"prefixo do namespace da NF-e",
       Troca(Troca(Troca(xml, "<vProd>120.00</vProd>", "<p:vProd " + ns + ">120.00</p:vProd>"), "<qCom>2.0000</qCom>",
                   "<p:qCom " + ns + ">2.0000</p:qCom>"),
             "<xNome>Distribuidora D&apos;Oeste Ltda</xNome>",
             "<p:xNome " + ns + ">Distribuidora D&apos;Oeste Ltda</p:xNome>"),
       "", false},
      // a prefix of the NF-e's namespace, or its declaration again, on the item itself: the same item
      {"item com prefixo declarado nele",
       Troca(Troca(xml, "<det nItem=\"1\">", "<p:det " + ns + " nItem=\"1\">"), "</det>", "</p:det>"), "", false},
      {"item com o namespace da NF-e declarado nele",
       Troca(xml, "<det nItem=\"1\">", "<det xmlns=\"http://www.portalfiscal.inf.br/nfe\" nItem=\"1\">"), "",
       false},
      {"documento todo com prefixo", Prefixado(boa.Xml()), "", false},
      {"atributo xId antes do Id", Troca(xml, "<infNFe versao=\"4.00\"", "<infNFe xId=\"NFe" + outraChave + "\" versao=\"4.00\""),
       "", false},
      {"Id dentro de outro atributo",
       Troca(xml, "<infNFe versao=\"4.00\"", "<infNFe a=\" Id=&quot;NFe" + outraChave + "&quot;\" versao=\"4.00\""), "",
       false},
      {"vProd de outro namespace", Troca(xml, "<vProd>120.00</vProd>", "<vProd xmlns=\"urn:outro\">999.00</vProd><vProd>120.00</vProd>"),
       "O XML da NF-e tem a tag <vProd> de outro namespace (urn:outro), que não faz parte da NF-e", false},
      // the reader finds names whatever their letter case; the layout does not
      {"desconto em maiusculas", Troca(xml, "<vUnTrib>", "<VDESC>50.00</VDESC><vUnTrib>"),
       "O XML da NF-e tem a tag <VDESC>, que não é a tag <vDesc> do leiaute", false},
      {"vNF em outra caixa antes do vNF", Troca(xml, "<vNF>", "<VNF>7777.77</VNF><vNF>"),
       "O XML da NF-e tem a tag <VNF>, que não é a tag <vNF> do leiaute", false},
      // the reader takes the first tag of a group's name in the document, and of a field's name in
      // its group
      {"total antes do infNFe", Troca(xml, "<infNFe ", "<total><ICMSTot><vNF>9999.00</vNF></ICMSTot></total><infNFe "),
       "O XML da NF-e tem a tag <total> fora do lugar que o leiaute lhe dá (dentro de <NFe>)", false, true},
      {"emitente dentro do ide",
       Troca(xml, "</ide>", "<emit><CNPJ>11222333000181</CNPJ><xNome>EMITENTE FALSO LTDA</xNome></emit></ide>"),
       "O XML da NF-e tem a tag <emit> dentro de <ide>, antes da tag <emit> de <infNFe>", false, true},
      {"vProd dentro de DI antes do vProd", Troca(xml, "<vProd>120.00</vProd>", "<DI><vProd>999.00</vProd></DI><vProd>120.00</vProd>"),
       "O XML da NF-e tem a tag <vProd> dentro de <DI>, antes da tag <vProd> de <prod>", false, true},
  };

  // What the DANFE prints of a file, read as the entries list and the entries report read it.
  auto danfe = [](const std::string& arquivo) {
    TFNFe v;
    try {
      if (v.CarregaXML(arquivo) != 0) return std::string("sem arquivo");
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    nfe::TNotasFiscais& notas = v.nfe.NotasFiscais();
    std::string r = std::to_string(notas.Count()) + " NF-e";
    for (int i = 0; i < notas.Count(); ++i) {
      const nfe::TNFe& d = notas[i].NFe();
      r += "|" + d.Emit.xNome + "|" + std::to_string(d.Ide.nNF) + "|" + d.infNFe.ID + "|" +
           CurrToStr(d.Total.ICMSTot.vNF) + "|" + CurrToStr(d.Total.ICMSTot.vProd) + "|" + d.procNFe.nProt;
      for (int j = 0; j < d.Det.Count(); ++j) {
        const nfe::TProd& p = d.Det[j].Prod;
        r += "|" + p.xProd + " " + CurrToStr(p.qCom) + " x " + FloatToStr(p.vUnCom) + " = " + CurrToStr(p.vProd);
      }
    }
    return r;
  };
  // The entry as written: header, items, titles, supplier.
  auto entrada = [&] {
    std::vector<std::string> r;
    for (const char* sql :
         {"select concat_ws('|',EntFil,EntFor,EntNot,EntNotSer,EntVco,EntTot,EntChv,EntChvUni) from cdent000 "
          "where EntIde<>9",
          "select concat_ws('|',EntIte,EntDsc,EntCQtd,EntCUnt,EntCTot) from cdent00do order by EntIte",
          "select concat_ws('|',ForTit,ForVal) from cdfor00p",
          "select concat_ws('|',PesNom,ForRaz) from cdpes000 join cdfor000 on ForCad=PesCod"})
      for (const std::string& l : Linhas(sql)) r.push_back(l);
    return r;
  };
  // The exported file: no comment, instruction or CDATA left, its signature checked, and read
  // by the DANFE as the note.
  auto exportado = [&](int ide, const std::string& nome, bool verifica) {
    const std::string arq = pasta_ / nome;
    if (!ExportaXmlEntrada(1, ide, arq)) return std::string("não exportou");
    const std::string x = LoadFile(arq);
    std::string r;
    const std::size_t declaracao = x.rfind("<?xml", 0) == 0 ? x.find("?>") : 0;
    if (x.find("<!--") != std::string::npos || x.find("<?", declaracao) != std::string::npos ||
        x.find("CDATA") != std::string::npos)
      r += "com marcação que não é elemento|";
    std::string erro;
    if (verifica && !VerificarAssinaturaXML(x, "infNFe", erro)) r += "assinatura: " + erro + "|";
    return r + danfe(arq);
  };

  // the note as it came, for reference
  const std::string arq = pasta_ / "nota-nfe.xml";
  SaveFile(arq, xml);
  ASSERT_EQ(Importa(arq), "");
  const std::vector<std::string> esperada = entrada();
  ASSERT_EQ(esperada.size(), 4u);
  const std::string comoImpressa = "1 NF-e|Distribuidora D'Oeste Ltda|1234|NFe" + chave +
                                   "|120|120|135240000000001|ARROZ TIPO 1 5KG 2 x 60 = 120";
  const int ideBoa = std::stoi(Scalar("select EntIde from cdent000"));
  ASSERT_EQ(exportado(ideBoa, "boa.xml", true), comoImpressa);
  // an entry made before these checks, whose archive holds each file as it came
  Exec("insert into cdent000 (EntIde,EntFil,EntFor,EntNot,EntTot,EntPrc,EntDat) values "
       "(9,1,3,1234,120,'N','2024-03-01')");

  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    for (const char* t : {"cdent000", "cdent00d", "cdent00do", "cdent00x", "cdfor00p", "cdicm001"})
      Exec(std::string("delete from ") + t + (std::string(t) == "cdent000" ? " where EntIde<>9" : ""));
    SaveFile(arq, c.xml);
    EXPECT_EQ(Importa(arq), c.mensagem);
    if (c.mensagem.empty()) {
      EXPECT_EQ(entrada(), esperada);
      const int ide = std::stoi(Scalar("select EntIde from cdent000 where EntIde<>9"));
      EXPECT_EQ(exportado(ide, "exportado.xml", c.verifica), comoImpressa);
    } else {
      EXPECT_TRUE(FileExists(arq));
      EXPECT_EQ(Scalar("select count(*) from cdent000 where EntIde<>9"), "0");
    }
    // archived as it came, before these checks: the entries list's DANFE and export, and the
    // entries report's DANFE of the archived bytes
    Exec("delete from cdent00x");
    ArquivaComoVeio(c.xml);
    const bool comInstrucao = c.mensagem == kInstrucao;   // the signature covered it
    const std::string antigo = c.antigoRecusado ? c.mensagem : comoImpressa;
    EXPECT_EQ(exportado(9, "antigo.xml", c.verifica && !comInstrucao), antigo);
    const std::string bruto = pasta_ / "bruto.xml";
    SaveFile(bruto, c.xml);
    EXPECT_EQ(danfe(bruto), antigo);
  }
  EXPECT_TRUE(drv_.Dialogs.empty());
}

// A supplier's file is read in the encoding it is written in: UTF-8, or Windows-1252 and
// ISO-8859-1 when its declaration says so, or when it declares none and holds no UTF-8 letter at
// all (saved by a Windows tool); each enters the same letters, is archived byte for byte and read
// from the archive as the import read it. A UTF-8 note holding one byte that is no UTF-8 (a letter
// of Windows-1252 pasted into it), declared or not, and a file declaring UTF-8 in Windows-1252,
// are refused naming the line and byte, as a file that is no well-formed XML, instead of being
// read whole as Windows-1252 (every accented letter two letters); a file declaring an encoding
// that is not read, and a UTF-16 file, are told so. An archive of such a note made before is
// still read as it was then.
TEST_F(ArquivoFornecedor, AFileIsReadInTheEncodingItDeclaresAndAByteThatIsNoUtf8IsRefusedNamingWhereItStands) {
  NFeCompra n;
  n.xNome = "Distribuidora São Jorge Ltda";
  n.itens[0].xProd = "AÇÚCAR CRISTAL 5KG";
  // the declaration, the document up to its item, and the item on lines of their own
  const std::string utf8 = Troca(Troca(n.Xml(), "?>", "?>\r\n"), "<det ", "\r\n<det ");
  auto declarada = [&](const std::string& codificacao) {
    return Troca(Utf8ToCp1252(utf8), "encoding=\"UTF-8\"", "encoding=\"" + codificacao + "\"");
  };
  const std::string quebrada = Troca(utf8, "A\xC3\x87\xC3\x9A", "A\xC7\xC3\x9A");   // the "Ç" of Windows-1252
  const std::string semDeclaracao = quebrada.substr(quebrada.find("?>") + 2);
  auto onde = [](const std::string& bytes) {
    return "Erro no carregamento do XML o arquivo não é um XML bem formado (linha 3, byte " +
           std::to_string(bytes.find("A\xC7") + 2) + ": 0xC7 não é um caractere UTF-8)";
  };
  const std::string windows1252 = Utf8ToCp1252(utf8);   // declaring UTF-8
  const std::string semDeclaracao1252 = windows1252.substr(windows1252.find("?>") + 2);
  // the first letter of the file, "ã" of the emitter's name on its second line
  const std::string ondeWindows1252 =
      "Erro no carregamento do XML o arquivo não é um XML bem formado (linha 2, byte " +
      std::to_string(windows1252.find("S\xE3o") + 2) + ": 0xE3 não é um caractere UTF-8)";
  auto utf16 = [&](bool grande) {
    std::string r = grande ? "\xFE\xFF" : "\xFF\xFE";
    for (char32_t c : Utf8ToU32(utf8)) {
      const char a = static_cast<char>(c >> 8), b = static_cast<char>(c & 0xFF);
      r += grande ? std::string{a, b} : std::string{b, a};
    }
    return r;
  };
  const std::string emUtf16 =
      "Erro no carregamento do XML o arquivo está na codificação UTF-16, que não é lida (só UTF-8, Windows-1252 ou "
      "ISO-8859-1)";
  // what the archive's readers read: the item and the emitter's name
  const std::string certo = "AÇÚCAR CRISTAL 5KG|Distribuidora São Jorge Ltda";
  const std::string comoWindows1252 =
      Cp1252ToUtf8("A\xC7\xC3\x9A") + "CAR CRISTAL 5KG|" + Cp1252ToUtf8("Distribuidora S\xC3\xA3o Jorge Ltda");
  struct Caso {
    std::string nome;
    std::string bytes;
    std::string mensagem;   // the import's refusal; "" when it enters the note
    std::string lido;       // item and emitter as the archive's readers read these bytes ("": not read)
  };
  const Caso casos[] = {
      {"UTF-8", utf8, "", certo},
      {"Windows-1252 declarado", declarada("windows-1252"), "", certo},
      {"ISO-8859-1 declarado", declarada("ISO-8859-1"), "", certo},
      {"UTF-8 com um byte que não é UTF-8", quebrada, onde(quebrada), comoWindows1252},
      {"sem declaração, com um byte que não é UTF-8", semDeclaracao, onde(semDeclaracao), comoWindows1252},
      {"codificação que não é lida", declarada("Shift_JIS"),
       "Erro no carregamento do XML o arquivo declara a codificação \"Shift_JIS\", que não é lida (só UTF-8, "
       "Windows-1252 ou ISO-8859-1)",
       certo},
      {"sem declaração, em Windows-1252", semDeclaracao1252, "", certo},
      {"UTF-8 declarado, em Windows-1252", windows1252, ondeWindows1252, certo},
      {"UTF-16 com marca de ordem (LE)", utf16(false), emUtf16, ""},
      {"UTF-16 com marca de ordem (BE)", utf16(true), emUtf16, ""},
  };
  auto lido = [](const std::string& texto) {
    nfe::TNFe d;
    const std::string alertas = d.SetXMLString(texto);
    return alertas + (d.Det.Count() == 1 ? d.Det[0].Prod.xProd : "sem item") + "|" + d.Emit.xNome;
  };
  auto hex = [](const std::string& b) {
    std::string r;
    for (unsigned char c : b) r += "0123456789ABCDEF"[c >> 4], r += "0123456789ABCDEF"[c & 15];
    return r;
  };
  const std::string arq = pasta_ / "nota-nfe.xml";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    for (const char* t : {"cdent000", "cdent00d", "cdent00do", "cdent00x", "cdfor00p", "cdicm001"})
      Exec(std::string("delete from ") + t);
    const std::string antes = Estado();
    SaveFile(arq, c.bytes);
    EXPECT_EQ(Importa(arq), c.mensagem);
    if (c.mensagem.empty()) {
      EXPECT_EQ(Linhas("select EntDsc from cdent00do"), std::vector<std::string>{"AÇÚCAR CRISTAL 5KG"});
      EXPECT_EQ(Linhas("select PesNom from cdpes000"), std::vector<std::string>{"DISTRIBUIDORA SAO JORGE LTDA"});
      EXPECT_EQ(Scalar("select hex(EntXml) from cdent00x"), hex(c.bytes));
    } else {
      EXPECT_TRUE(FileExists(arq));
      EXPECT_EQ(Estado(), antes);
      // archived by an import that took such bytes as Windows-1252
      ArquivaComoVeio(c.bytes);
    }
    if (c.lido.empty()) continue;
    // reprocessing, and the DANFE of the entries list and report
    const std::string arquivado = Scalar("select EntXml from cdent00x");
    EXPECT_EQ(lido(TextoParaLeitor(arquivado)), c.lido);
    EXPECT_EQ(lido(TextoArquivadoParaLeitor(arquivado)), c.lido);
  }
}

// A protocol of status 100 without its number is no authorisation: the import asks as for a note
// without one and, on yes, archives it as not validated.
TEST_F(ArquivoFornecedor, AnAuthorisationWithoutItsProtocolNumberIsNone) {
  NFeCompra n;
  const std::string arq = pasta_ / "nota-nfe.xml";
  SaveFile(arq, Troca(n.Xml(), "<nProt>135240000000001</nProt>", ""));
  drv_.Answer(mrNo);
  EXPECT_EQ(Importa(arq), "Cancelado pelo Usuário");
  EXPECT_EQ(drv_.LastMessage().rfind("NF-e NÃO possui a chancela de autorização de uso pela RFB.\r\n", 0), 0u);
  EXPECT_EQ(Scalar("select count(*) from cdent000"), "0");
  drv_.Answer(mrYes);
  EXPECT_EQ(Importa(arq), "");
  EXPECT_EQ(Linhas("select EntNot,EntAut from cdent000 e join cdent00x x using (EntIde)"),
            (std::vector<std::string>{"1234|N"}));
}

TEST_F(ArquivoFornecedor, AFileTooBigForTheArchiveIsRefusedAtOnceNamingTheLimitAndOneAtTheLimitIsArchivedWhole) {
  const int64_t limite = LimiteArquivoXml();
  ASSERT_GT(limite, 1000000);
  // 50 MB the import must not read: a sparse file
  const std::string grande = pasta_ / "grande-nfe.xml";
  {
    const int fd = ::open(grande.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 50 * 1024 * 1024), 0);
    ::close(fd);
  }
  rusage antes{}, depois{};
  getrusage(RUSAGE_SELF, &antes);
  const std::string estado = Estado();
  const std::string msg = Importa(grande);
  getrusage(RUSAGE_SELF, &depois);
  EXPECT_EQ(msg.rfind("O arquivo XML tem 50,0 MB e o banco de dados aceita arquivar no máximo ", 0), 0u) << msg;
  EXPECT_NE(msg.find(" MB por nota (tamanho de pacote do servidor).\r\nEsta NF-e não pode ser importada."),
            std::string::npos)
      << msg;
  EXPECT_LT(depois.ru_maxrss - antes.ru_maxrss, 20 * 1024) << "KB";   // the file was not read
  EXPECT_TRUE(FileExists(grande));
  EXPECT_EQ(Estado(), estado);

  // a sound note padded with blanks after its end: one byte over the limit is refused, at the
  // limit it is archived byte for byte
  const std::string xml = NFeCompra{}.Xml();
  const std::string arq = pasta_ / "limite-nfe.xml";
  SaveFile(arq, xml + std::string(static_cast<std::size_t>(limite + 1) - xml.size(), ' '));
  EXPECT_EQ(Importa(arq).rfind("O arquivo XML tem ", 0), 0u);
  const std::string bytes = xml + std::string(static_cast<std::size_t>(limite) - xml.size(), ' ');
  SaveFile(arq, bytes);
  EXPECT_EQ(Importa(arq), "");
  EXPECT_EQ(Scalar("select length(EntXml) from cdent00x"), std::to_string(limite));
  EXPECT_EQ(Scalar("select left(EntXml," + std::to_string(xml.size()) + ") from cdent00x"), xml);
  EXPECT_EQ(Scalar("select length(trim(substr(EntXml," + std::to_string(xml.size() + 1) + "))) from cdent00x"), "0");
}

// A file that is no plain file is refused at once by the import and by the XML swap of the
// entries list, never waited on (a pipe nobody writes) nor read without end (a link to
// /dev/zero); and one larger than the archive can take is refused by its size alike. Nothing is
// written and the name stays as it was.
TEST_F(ArquivoFornecedor, APipeADeviceOrAFileTooBigIsRefusedAtOnceByTheImportAndTheSwap) {
  Exec("insert into cdent000 (EntIde,EntFil,EntFor,EntNot,EntTot,EntPrc,EntDat) values "
       "(9,1,3,1234,120,'S','2024-03-01')");
  Exec("insert into cdent00x (EntFil,EntIde,EntArq,EntAut,EntXml) values (1,9,'velho.xml','S','<velho/>')");
  const std::string fifo = pasta_ / "fornecedor.xml";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string zero = pasta_ / "zero-nfe.xml";
  ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
  const std::string grande = pasta_ / "grande-nfe.xml";
  {
    const int fd = ::open(grande.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, int64_t(1536) * 1024 * 1024), 0);   // 1,5 GB, none of it on the disk
    ::close(fd);
  }
  const std::string comum = "não é um arquivo comum (um pipe, dispositivo ou pasta não é lido)";
  struct Caso {
    const char* nome;
    std::string caminho;
    std::string mensagem;
  } casos[] = {
      {"pipe", fifo, fifo + " " + comum},
      {"ligação para /dev/zero", zero, zero + " " + comum},
      {"grande demais", grande, "O arquivo XML tem 1.536,0 MB e o banco de dados aceita arquivar no máximo "},
  };
  const std::string antes = Estado();
  for (const Caso& c : casos) {
    for (const std::string prefixo : {"", "Erro ao importar NF-e : "}) {
      SCOPED_TRACE(std::string(c.nome) + (prefixo.empty() ? ", importação" : ", troca"));
      auto lido = std::async(std::launch::async, [&] {
        if (prefixo.empty()) return Importa(c.caminho);
        return TrocaXmlEntrada(9, 1, c.caminho, [](const std::string&) { return true; });
      });
      if (lido.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "waited on " << c.caminho;
        std::abort();   // a read without end cannot be given up from here
      }
      const std::string msg = lido.get();
      EXPECT_EQ(msg.substr(0, prefixo.size() + c.mensagem.size()), prefixo + c.mensagem) << msg;
      EXPECT_EQ(Estado(), antes);
      EXPECT_EQ(Scalar("select EntXml from cdent00x where EntIde=9"), "<velho/>");
    }
  }
  struct stat st {};
  EXPECT_EQ(::lstat(zero.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_TRUE(FileExists(grande));
}

// A document archived without its comments is its tree as libxml2 writes it (UTF-8, empty
// elements as a pair of tags), byte for byte, whatever the declaration, the prefixes, the
// namespaces' texts and the characters to escape in texts and attributes.
TEST(DocumentoArquivado, WithoutItsCommentsIsTheTreeAsTheLibraryWritesIt) {
  const std::string casos[] = {
      NFeCompra{}.Xml(),
      "<?xml version='1.1' standalone='yes'?>\n<p:a xmlns:p=\"u&quot;1\" xmlns:q='x\"y&apos;z' xmlns:r='k\"m' "
      "xmlns=\"d&amp;&lt;\" xml:lang=\"pt\" b=\"x&#9;y&#10;z&#13;w&quot;q&lt;&gt;&amp;\xC3\xA9\" q:c=\"1\" d=''>"
      "<b xmlns=\"\">t&#13;&lt;&gt;&amp;\"'\xC3\xA9\xE2\x82\xAC<![CDATA[<x>&]]>\r\n\t</b><c/><q:d>a\tb</q:d><e>"
      "</e></p:a>",
      "<?xml version=\"1.0\" standalone=\"no\"?><a x=\"\xF0\x9F\x98\x80\" y=\"a\tb\nc\">&#x1F600;\xC2\xA0]]&gt;</a>",
      "<a/>",
      "<a>" + std::string(2000, ' ') + [] {   // written longer than it was read
        std::string b;
        for (int i = 0; i < 500; ++i) b += "<b/>\r";
        return b;
      }() + "</a>",
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE7\xE3o</a>",   // Windows-1252 bytes
  };
  for (const std::string& caso : casos) {
    // as the check reads the file: UTF-8, else Windows-1252; the mark left out
    std::string texto = caso.rfind("\xEF\xBB\xBF", 0) == 0 ? caso.substr(3) : caso;
    if (!IsValidUtf8(texto)) texto = Cp1252ToUtf8(texto);
    xmlDoc* doc = xmlReadMemory(texto.data(), static_cast<int>(texto.size()), "nfe.xml", "UTF-8",
                                XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_IGNORE_ENC | XML_PARSE_NOERROR |
                                    XML_PARSE_NOWARNING);
    ASSERT_NE(doc, nullptr) << caso;
    xmlBuffer* buf = xmlBufferCreate();
    xmlSaveCtxt* s = xmlSaveToBuffer(buf, "UTF-8", XML_SAVE_NO_EMPTY);
    xmlSaveDoc(s, doc);
    xmlSaveClose(s);
    const std::string esperado(reinterpret_cast<const char*>(xmlBufferContent(buf)),
                               static_cast<std::size_t>(xmlBufferLength(buf)));
    xmlBufferFree(buf);
    xmlFreeDoc(doc);
    EXPECT_EQ(DocumentoArquivado(caso + "<!-- fora -->"), esperado) << caso;
  }
}

}  // namespace
