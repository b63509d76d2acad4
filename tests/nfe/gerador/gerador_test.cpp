// The XML generator: formatting and emptiness per value type, size alerts, the text filter, the
// CNPJ/CPF fields, the alert template with the path of open groups, and indentation.
#include "nfe/gerador.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/datetime.h"

namespace {

using namespace nfe;

// Drives TGerador through its write calls and compares the two results it accumulates: the XML
// text in ArquivoFormatoXML and the messages in ListaDeAlertas. The first two tests describe a
// field as a CasoCampo row and hand it to Verificar, which expects exactly that one field in the
// generator, so a row needs a generator that has written nothing yet. The later tests call wCampo,
// wGrupo, wAlerta and the CNPJ/CPF methods in sequence, because there the accumulated state, such
// as open groups and indentation level, is what is checked. Options are set before the first write
// whose output they should affect.
struct CasoCampo {
  const char* nome;
  TdfTipoCampo tipo;
  // min and max are the size limits given to wCampo. With ocorrencias 0 an empty value writes
  // nothing; with 1 the element is written even when empty.
  int min, max, ocorrencias;
  TValorCampo valor;
  std::string saida;    // what wCampo appends
  // Only the message itself, without its final period: Verificar adds the period and the prefix
  // with ID, tag and description.
  std::string alerta;   // the alert message, empty for none
};

// One field written by a fresh generator with the default options.
void Verificar(const CasoCampo& c, TGerador& g) {
  // The ID, tag and description are fixed here, so the saida of a row must use the tag v, and the
  // prefix expected below must change along with these arguments.
  g.wCampo(c.tipo, "X01", "v", c.min, c.max, c.ocorrencias, c.valor, "Campo");
  EXPECT_EQ(g.ArquivoFormatoXML, c.saida) << c.nome;
  if (c.alerta.empty()) {
    EXPECT_EQ(g.ListaDeAlertas.Count(), 0) << c.nome << ": " << g.ListaDeAlertas.Text();
  } else {
    // An ASSERT, because the next check reads index 0 and needs an entry there. It leaves only
    // Verificar, so the caller's loop still runs the remaining rows.
    ASSERT_EQ(g.ListaDeAlertas.Count(), 1) << c.nome << ": " << g.ListaDeAlertas.Text();
    EXPECT_EQ(g.ListaDeAlertas[0], "TAG: ID:X01/v(Campo) - " + c.alerta + ".") << c.nome;
  }
}

TEST(Gerador, CampoPorTipo) {
  // The date and the time add up to one moment. Rows that pass dia alone carry a zero time, which
  // is why the optional tcHor row writes nothing.
  const TDateTime dia = EncodeDate(2020, 2, 21), hora = EncodeTime(9, 5, 3, 0);
  // Halves round away from zero on the decimal digits of the number, not on its binary value: the
  // double 1.005 lies slightly below 1.005, yet must give 1.01. Emptiness is judged before
  // rounding, so an optional -0.001 is still written, as 0.00 without the sign, while an optional
  // exact zero is left out. A size alert does not cut the value: 99.99 exceeds the maximum of 3
  // and is written whole, while the message quotes it with a comma.
  const std::vector<CasoCampo> casos = {
      {"decimal com ponto", tcDe2, 1, 15, 1, 1234.5, "<v>1234.50</v>", ""},
      {"decimal opcional zero", tcDe2, 1, 15, 0, Currency(0), "", ""},
      {"decimal obrigatório zero", tcDe2, 1, 15, 1, Currency(0), "<v>0.00</v>", ""},
      {"empate exato sobe", tcDe2, 1, 15, 1, Currency(10.125), "<v>10.13</v>", ""},
      {"valor monetário pelos seus dígitos", tcDe2, 1, 15, 1, Currency(10.135), "<v>10.14</v>", ""},
      {"número lido como uma pessoa o digita", tcDe2, 1, 15, 1, 1.005, "<v>1.01</v>", ""},
      {"negativo arredonda para longe do zero", tcDe2, 1, 15, 1, Currency(-0.125), "<v>-0.13</v>", ""},
      {"negativo que arredonda a zero", tcDe2, 1, 15, 0, -0.001, "<v>0.00</v>", ""},
      {"quatro casas", tcDe4, 1, 15, 1, Currency(1.2345), "<v>1.2345</v>", ""},
      {"dez casas sem ruído binário", tcDe10, 0, 21, 1, 1234567.1, "<v>1234567.1000000000</v>", ""},
      {"três casas", tcDe3, 1, 15, 1, Currency(12.3456), "<v>12.346</v>", ""},
      {"seis casas", tcDe6, 1, 15, 1, 0.1234565, "<v>0.123457</v>", ""},
      {"vai um até um novo dígito", tcDe2, 1, 15, 1, 9.995, "<v>10.00</v>", ""},
      {"grande sem notação científica", tcDe2, 1, 25, 1, 1e20, "<v>100000000000000000000.00</v>", ""},
      {"abaixo da última casa", tcDe4, 1, 15, 1, 0.00004, "<v>0.0000</v>", ""},
      {"metade da última casa sobe", tcDe4, 1, 15, 1, 0.00005, "<v>0.0001</v>", ""},
      {"valor monetário com dez casas", tcDe10, 0, 21, 1, Currency(-1.5), "<v>-1.5000000000</v>", ""},
      {"decimal acima do tamanho", tcDe2, 1, 3, 1, Currency(99.99), "<v>99.99</v>",
       "Tamanho maior que o máximo permitido [99,99]"},
      {"texto que não é número", tcDe2, 1, 15, 1, "abc", "<v>0.00</v>", ""},
      {"inteiro preenchido", tcInt, 8, 8, 1, 1234567, "<v>01234567</v>", ""},
      {"inteiro opcional zero", tcInt, 1, 9, 0, 0, "", ""},
      {"inteiro obrigatório zero", tcInt, 1, 9, 1, 0, "<v>0</v>", ""},
      {"inteiro de texto", tcInt, 3, 3, 1, " 12 ", "<v>012</v>", ""},
      {"texto sem número", tcInt, 1, 3, 1, "12A", "<v>0</v>", ""},
      {"texto obrigatório vazio", tcStr, 1, 60, 1, "", "<v/>", "Nenhum valor informado"},
      {"texto opcional vazio", tcStr, 1, 60, 0, "   ", "", ""},
      {"texto aparado", tcStr, 1, 60, 1, "  abc  ", "<v>abc</v>", ""},
      {"texto curto", tcStr, 3, 60, 1, "ab", "<v>ab</v>", "Tamanho menor que o mínimo permitido [ab]"},
      {"texto longo escrito inteiro", tcStr, 1, 5, 1, "abcdefg", "<v>abcdefg</v>",
       "Tamanho maior que o máximo permitido [abcdefg]"},
      {"tamanho em caracteres", tcStr, 1, 4, 1, "ação", "<v>acao</v>", ""},
      {"número em texto preenchido", tcNumStr, 4, 4, 1, "12", "<v>0012</v>", ""},
      {"só dígitos", tcEsp, 4, 4, 1, "5102", "<v>5102</v>", ""},
      {"letra num campo de dígitos", tcEsp, 4, 4, 1, "51A2", "<v>51A2</v>", "Conteúdo inválido"},
      {"data vazia opcional", tcDat, 10, 10, 0, 0.0, "", ""},
      {"data", tcDat, 10, 10, 1, dia + hora, "<v>2020-02-21</v>", ""},
      {"data e hora", tcDatHor, 19, 19, 1, dia + hora, "<v>2020-02-21T09:05:03</v>", ""},
      {"data compacta", tcDatCFe, 8, 8, 1, dia, "<v>20200221</v>", ""},
      {"data de vencimento", tcDatVcto, 10, 10, 1, dia, "<v>21/02/2020</v>", ""},
      {"hora", tcHor, 8, 8, 1, dia + hora, "<v>09:05:03</v>", ""},
      {"hora compacta", tcHorCFe, 6, 6, 1, hora, "<v>090503</v>", ""},
      {"hora zero opcional", tcHor, 8, 8, 0, dia, "", ""},
      {"lógico", tcBoolStr, 4, 5, 1, true, "<v>true</v>", ""},
  };
  for (const CasoCampo& c : casos) {
    // A new generator for each row, since text and alerts pile up and would spoil the exact
    // comparison of the next row.
    TGerador g;
    Verificar(c, g);
  }
}

TEST(Gerador, OpcoesDeFormato) {
  {
    TGerador g;
    // Turns the empty required element from the self-closing form into a start and an end tag; the
    // alert stays the same.
    g.Opcoes.TagVaziaNoFormatoResumido = false;
    Verificar({"forma longa", tcStr, 1, 60, 1, "", "<v></v>", "Nenhum valor informado"}, g);
  }
  {
    // Integral values lose their decimals, and the limits count no separator.
    TGerador g;
    g.Opcoes.SuprimirDecimais = true;
    Verificar({"inteiro", tcDe2, 1, 2, 1, Currency(12), "<v>12</v>", ""}, g);
    TGerador h;
    h.Opcoes.SuprimirDecimais = true;
    // 12.5 has a fraction, so both decimals stay. The text 12.50 is five characters long against a
    // maximum of four, hence the alert, which quotes the value without its trailing zero.
    Verificar({"fração", tcDe2, 1, 4, 1, Currency(12.5), "<v>12.50</v>", "Tamanho maior que o máximo permitido [12,5]"},
              h);
  }
  {
    TGerador g;
    g.Opcoes.DecimalChar = ',';
    Verificar({"vírgula", tcDe2, 1, 15, 1, 3.5, "<v>3,50</v>", ""}, g);
  }
  {
    // Validate only: alerts, but no field text; groups are still written.
    TGerador g;
    g.Opcoes.SomenteValidar = true;
    g.wGrupo("a");
    // Three characters against a maximum of two: the alert is raised although the field itself
    // leaves no trace in the text.
    g.wCampo(tcStr, "X01", "v", 1, 2, 1, "abc", "Campo");
    g.wGrupo("/a");
    EXPECT_EQ(g.ArquivoFormatoXML, "<a></a>");
    EXPECT_EQ(g.ListaDeAlertas.Count(), 1);
  }
  {
    // An attribute goes into the start tag, also of an empty required element.
    TGerador g;
    g.wCampo(tcStr, "X01", "v", 0, 5, 1, "", "", true, "dia=\"1\"");
    g.wCampo(tcStr, "X01", "w", 0, 5, 1, "x", "", true, "dia=\"2\"");
    EXPECT_EQ(g.ArquivoFormatoXML, "<v dia=\"1\"/><w dia=\"2\">x</w>");
  }
}

TEST(Gerador, FiltroDeTexto) {
  struct Caso {
    const char* nome;
    // With parse false the text goes out untouched, neither escaped nor filtered, so the caller
    // must pass content that is already fit for XML.
    bool retirarAcentos, retirarEspacos, parse;
    std::string entrada, saida;
  } casos[] = {
      {"especiais escapados", true, true, true, "A & B <C> \"d\" 'e'", "A &amp; B &lt;C&gt; &quot;d&quot; &#39;e&#39;"},
      {"acento e espaço duplo", true, true, true, "São  Paulo", "Sao Paulo"},
      {"acento mantido", false, true, true, "São  Paulo", "São Paulo"},
      {"espaços mantidos", true, false, true, "a  b", "a  b"},
      {"linhas separadas por um espaço", true, true, true, "linha 1\r\nlinha 2", "linha 1 linha 2"},
      {"tabulação vira espaço", true, true, true, "a\tb", "a b"},
      {"sem filtro", true, true, false, "a & <b>", "a & <b>"},
  };
  for (const Caso& c : casos) {
    TGerador g;
    g.Opcoes.RetirarAcentos = c.retirarAcentos;
    g.Opcoes.RetirarEspacos = c.retirarEspacos;
    g.wCampo(tcStr, "X01", "v", 1, 100, 1, c.entrada, "", c.parse);
    EXPECT_EQ(g.ArquivoFormatoXML, "<v>" + c.saida + "</v>") << c.nome;
  }
  TGerador g;
  // A lone line feed and a lone carriage return are each replaced by this string; in the table
  // above, a CR LF pair under the default became a single space.
  g.Opcoes.QuebraLinha = ";";
  g.wCampo(tcStr, "X01", "v", 1, 100, 1, "a\nb\rc");
  EXPECT_EQ(g.ArquivoFormatoXML, "<v>a;b;c</v>");
}

TEST(Gerador, CNPJeCPF) {
  struct Caso {
    const char* nome;
    std::string valor;
    // zeros asks for padding on the left: 123 becomes an eleven-digit CPF. It does not make the
    // number valid, so that row still expects an alert.
    bool obrigatorio, zeros;
    std::string saida;
    std::vector<std::string> alertas;
  } casos[] = {
      {"CPF formatado", "529.982.247-25", true, true, "<CPF>52998224725</CPF>", {}},
      {"CNPJ formatado", "11.222.333/0001-81", true, true, "<CNPJ>11222333000181</CNPJ>", {}},
      {"CPF curto preenchido", "123", true, true, "<CPF>00000000123</CPF>",
       {"TAG: ID:E03/CPF(CPF) - Conteúdo inválido."}},
      {"doze dígitos sem preencher", "123456789012", true, false, "<CNPJ>123456789012</CNPJ>",
       {"TAG: ID:E02/CNPJ(CNPJ) - Conteúdo inválido.", "TAG: ID:E03-E02/CNPJ-CPF(CNPJ/CPF) - Conteúdo inválido."}},
      {"vazio opcional", "", false, true, "", {}},
      {"vazio obrigatório sem preencher", "", true, false, "<CNPJ/>", {}},
  };
  for (const Caso& c : casos) {
    TGerador g;
    // The digit count picks the element: 11 digits or the short 123 go out as CPF under E03, 12 or
    // 14 digits as CNPJ under E02. An empty required value falls to CNPJ.
    g.wCampoCNPJCPF("E02", "E03", c.valor, c.obrigatorio, c.zeros);
    EXPECT_EQ(g.ArquivoFormatoXML, c.saida) << c.nome;
    std::vector<std::string> alertas;
    // Copied into a plain vector so that one comparison covers the number, order and wording of
    // the alerts.
    for (const auto& a : g.ListaDeAlertas) alertas.push_back(a.text);
    EXPECT_EQ(alertas, c.alertas) << c.nome;
  }

  TGerador g;
  g.wCampoCNPJ("#082", "11.222.333/0001-81", 1058, true);
  g.wCampoCNPJ("#082", "99", 1058, true);
  // The same valid digits as in the first call, but with 1600 as third argument the element is
  // written empty and adds no alert; the four counted below come from the calls with 99 and with
  // the empty CPF.
  g.wCampoCNPJ("#082", "11222333000181", 1600, true);
  g.wCampoCPF("X", "", 1058, false);
  EXPECT_EQ(g.ArquivoFormatoXML, "<CNPJ>11222333000181</CNPJ><CNPJ>99</CNPJ><CNPJ/>");
  // "99": short, then not a CNPJ; the empty optional CPF: no digits, not a CPF.
  ASSERT_EQ(g.ListaDeAlertas.Count(), 4) << g.ListaDeAlertas.Text();
  EXPECT_EQ(g.ListaDeAlertas[0], "TAG: ID:#082/CNPJ(CNPJ(MF)) - Tamanho menor que o mínimo permitido [99].");
  EXPECT_EQ(g.ListaDeAlertas[1], "TAG: ID:#082/CNPJ(CNPJ(MF)) - Conteúdo inválido.");
  EXPECT_EQ(g.ListaDeAlertas[3], "TAG: ID:X/CPF(CPF) - Conteúdo inválido.");
}

TEST(Gerador, CaminhoDosGruposNosAlertas) {
  TGerador g;
  // Groups whose opening matches an entry, up to the equals sign of the first attribute, stay out
  // of the alert path. That is why the first alert below starts at ide and not at NFe.
  g.FIgnorarTagNivel = "|NFe xmlns|infNFe versao|";
  g.wGrupo("NFe xmlns=\"x\"");
  g.wGrupo("infNFe versao=\"4.00\" Id=\"NFe1\"");
  g.wGrupo("ide", "B01");
  EXPECT_EQ(g.IDNivel, "B01");
  g.wCampo(tcStr, "B04", "natOp", 1, 60, 1, "", "Descrição da Natureza da Operação");
  g.wGrupo("/ide");
  // The group ID is stored in upper case, and the attribute remains part of the path shown in
  // alerts.
  g.wGrupo("det nItem=\"1\"", "h01");
  EXPECT_EQ(g.IDNivel, "H01");
  g.wGrupo("prod");
  g.wCampo(tcStr, "I02", "cProd", 1, 60, 1, "");
  g.wGrupo("/prod");
  g.wGrupo("/det");
  // A group opened with attributes leaves the path when it closes; a self-closing one never enters it.
  g.wGrupo("cana");
  g.wGrupo("forDia dia=\"1\"");
  g.wGrupo("/forDia");
  g.wGrupo("Transform Algorithm=\"a\" /");
  // Only cana is open at this point, so a path that still held forDia or Transform would show up
  // in this alert.
  g.wCampo(tcStr, "ZC07", "qTotMes", 1, 2, 1, "");
  g.wGrupo("/cana");
  g.wAlerta("W01", "total", "", "  ");   // a blank message is no alert
  ASSERT_EQ(g.ListaDeAlertas.Count(), 3);
  EXPECT_EQ(g.ListaDeAlertas[0],
            "TAG:<ide> ID:B04/natOp(Descrição da Natureza da Operação) - Nenhum valor informado.");
  EXPECT_EQ(g.ListaDeAlertas[1], "TAG:<det nItem=\"1\"><prod> ID:I02/cProd() - Nenhum valor informado.");
  EXPECT_EQ(g.ListaDeAlertas[2], "TAG:<cana> ID:ZC07/qTotMes() - Nenhum valor informado.");

  // Closing takes off that group only, not one whose name contains its name or begins with it.
  TGerador k;
  k.wGrupo("ICMS00");
  k.wGrupo("CMS");
  k.wGrupo("ICMS");
  // The open path is ICMS00, CMS, ICMS. Searching it for the bare name would hit ICMS00 first,
  // both here and for CMS on the next close; the right result leaves ICMS00 alone.
  k.wGrupo("/ICMS");
  k.wGrupo("/CMS");
  k.wCampo(tcStr, "N12", "CST", 2, 2, 1, "");
  ASSERT_EQ(k.ListaDeAlertas.Count(), 1);
  EXPECT_EQ(k.ListaDeAlertas[0], "TAG:<ICMS00> ID:N12/CST() - Nenhum valor informado.");

  TGerador h;
  // A placeholder may appear more than once and is replaced each time; the description is trimmed
  // before it is inserted.
  h.Opcoes.FormatoAlerta = "%TAG%|%TAG%|%ID%|%MSG%|%DESCRICAO%";
  h.wAlerta("A", "t", "  desc  ", "m");
  EXPECT_EQ(h.ListaDeAlertas[0], "t|t|A|m|desc");
}

TEST(Gerador, Identacao) {
  TGerador g;
  g.Opcoes.IdentarXML = true;
  g.wGrupo("a");
  g.wCampo(tcStr, "", "b", 1, 5, 1, "1");
  g.wGrupo("c");
  g.wCampo(tcStr, "", "d", 1, 5, 1, "", "", true, "x=\"1\"");
  // An optional empty field must add nothing at all, not even an indented blank line.
  g.wCampo(tcStr, "", "e", 1, 5, 0, "");
  g.wGrupo("/c");
  g.wGrupo("/a");
  EXPECT_EQ(g.ArquivoFormatoXML, "<a>\r\n   <b>1</b>\r\n   <c>\r\n      <d/>\r\n   </c>\r\n</a>\r\n");
  // Three blanks per open group: b sits at level 1 with three, d at level 2 with six. Closing both
  // groups must bring the level back to zero.
  EXPECT_EQ(g.Opcoes.FNivelIdentacao, 0);
}

TEST(Gerador, TextoEscapado) {
  // The function alone keeps the outer blanks and turns the tab into a blank; the trimming seen in
  // the field tests is done by wCampo.
  EXPECT_EQ(EscaparTextoXml(" a\"b&c<d>'\te "), " a&quot;b&amp;c&lt;d&gt;&#39; e ");
}

}  // namespace
