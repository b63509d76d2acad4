// The text-search XML reader: cutting groups out by level and occurrence, typed field values,
// attributes, and loading files in the encodings suppliers send.
#include "nfe/leitor.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "support/temp_folder.h"

namespace {

using namespace nfe;

TDateTime Momento(int a, int m, int d, int h = 0, int n = 0, int s = 0) {
  return EncodeDate(a, m, d) + EncodeTime(h, n, s, 0);
}

// A field as a plain search of the upper-cased group finds it: the first "<TAG>", the first
// "</TAG>", and where the field must have started by (the stop tag, or the closing tag).
std::string CampoPorBusca(const std::string& grupo, std::string tag, const std::string& parada) {
  auto maiusculas = [](std::string t) {
    for (char& c : t)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return t;
  };
  const std::string G = maiusculas(grupo), T = maiusculas(tag);
  std::size_t b = G.find("<" + T + ">"), fim = G.find("</" + T + ">"), c = fim;
  if (!parada.empty()) {
    c = G.find("<" + maiusculas(parada) + ">");
    if (c == std::string::npos) c = b;
  }
  auto pos = [](std::size_t p) { return p == std::string::npos ? 0 : p + 1; };
  if (pos(b) > pos(c)) return "";
  std::size_t ini;
  if (b != std::string::npos) {
    ini = b + T.size() + 2;
  } else {
    std::size_t ultimo = grupo.substr(0, pos(c)).rfind('>');
    ini = ultimo == std::string::npos ? 0 : ultimo + 1;
  }
  if (fim == std::string::npos || fim <= ini) return "";
  return Trim(grupo.substr(ini, fim - ini));
}

// ---- rExtrai ------------------------------------------------------------------------------------

TEST(LeitorExtrai, CortaOElementoInteiroPeloNivelDeCima) {
  TLeitor l;
  l.SetArquivo("<NFe><emit><xNome>A</xNome></emit>  \r\n<dest><xNome>B</xNome></dest></NFe>");
  EXPECT_EQ(l.rExtrai(1, "emit"), "<emit><xNome>A</xNome></emit>");
  EXPECT_EQ(l.Grupo(), "<emit><xNome>A</xNome></emit>");
  // Level 2 searches inside the level-1 element only: dest lies outside emit.
  EXPECT_EQ(l.rExtrai(2, "dest"), "");
  EXPECT_EQ(l.rExtrai(2, "xNome"), "<xNome>A</xNome>");

  // An opening tag with attributes is found through its "<name " form; trailing blanks go.
  l.SetArquivo("<infNFe versao=\"4.00\" Id=\"NFe1\"><ide/></infNFe>\r\n");
  EXPECT_EQ(l.rExtrai(1, "infNFe"), "<infNFe versao=\"4.00\" Id=\"NFe1\"><ide/></infNFe>");
}

TEST(LeitorExtrai, OcorrenciaAusenteDeixaONivelComoEstava) {
  TLeitor l;
  l.SetArquivo("<ide><NFref><refNFe>1</refNFe></NFref><NFref><refNFe>2</refNFe></NFref></ide>");
  ASSERT_FALSE(l.rExtrai(1, "ide").empty());
  EXPECT_EQ(l.rExtrai(2, "NFref", "", 2), "<NFref><refNFe>2</refNFe></NFref>");
  EXPECT_EQ(l.rExtrai(2, "NFref", "", 3), "");
  EXPECT_EQ(l.Grupo(), "");
  EXPECT_EQ(l.Nivel(2), "<NFref><refNFe>2</refNFe></NFref>");
}

TEST(LeitorExtrai, ElementoComAtributoFechadoPorOutroNome) {
  TLeitor l;
  l.SetArquivo("<det nItem=\"1\"><a>1</a></det><det nItem=\"2\"><a>2</a></det>");
  EXPECT_EQ(l.rExtrai(1, "det nItem=\"2\"", "det", 2), "<det nItem=\"2\"><a>2</a></det>");
  // The search window ends at the first closing tag, so the second item is not found as the
  // first occurrence: that is why items are read from a text that holds one item only.
  EXPECT_EQ(l.rExtrai(1, "det nItem=\"2\"", "det"), "");
  l.SetArquivo("<det nItem=\"2\"><a>2</a></det>");
  EXPECT_EQ(l.rExtrai(1, "det nItem=\"2\"", "det"), "<det nItem=\"2\"><a>2</a></det>");
}

TEST(LeitorExtrai, GrupoInternoDeMesmoInicioNaoConfunde) {
  TLeitor l;
  l.SetArquivo("<imposto><ICMS><ICMS00><vBC>1</vBC></ICMS00></ICMS><ICMSUFDest><vBCUFDest>2</vBCUFDest>"
               "</ICMSUFDest><PIS><CST>01</CST></PIS><PISST><vPIS>3</vPIS></PISST></imposto>");
  ASSERT_FALSE(l.rExtrai(1, "imposto").empty());
  EXPECT_EQ(l.rExtrai(2, "ICMS"), "<ICMS><ICMS00><vBC>1</vBC></ICMS00></ICMS>");
  EXPECT_EQ(l.rExtrai(2, "PISST"), "<PISST><vPIS>3</vPIS></PISST>");
  EXPECT_EQ(l.rExtrai(2, "PIS"), "<PIS><CST>01</CST></PIS>");
  EXPECT_EQ(l.rExtrai(2, "ICMSST"), "");
}

TEST(LeitorExtrai, ItensEmQualquerOrdemDaoOMesmoResultado) {
  // Items asked for in turn resume after the previous one; asked for out of turn they must
  // still be the same elements.
  TLeitor l;
  std::string texto = "<cobr>";
  for (int i = 1; i <= 6; ++i) texto += "<dup><nDup>" + std::to_string(i) + "</nDup></dup>\n";
  texto += "</cobr>";
  l.SetArquivo(texto);
  for (int item : {1, 2, 3, 5, 4, 4, 6, 2, 7, 1, 6}) {
    std::string g = l.rExtrai(1, "dup", "", item);
    if (item > 6) {
      EXPECT_EQ(g, "") << item;
    } else {
      EXPECT_EQ(g, "<dup><nDup>" + std::to_string(item) + "</nDup></dup>") << item;
    }
  }
  // A new text, or a new parent at the level above, starts the count again.
  l.SetArquivo("<dup><nDup>X</nDup></dup><dup><nDup>Y</nDup></dup>");
  EXPECT_EQ(l.rExtrai(1, "dup", "", 2), "<dup><nDup>Y</nDup></dup>");
}

// The levels as the reader is meant to keep them: copies of the element cut out, searched plainly
// from the start every time, step by step as the extraction is defined.
struct ExtracaoPorBusca {
  std::string arquivo;
  std::array<std::string, 11> niveis;
  std::string grupo;

  static std::string SemBrancos(std::string t) { return Trim(t); }
  // The first "</F>", or, when there is none, the first "</F:".
  static std::size_t Fechamento(const std::string& w, const std::string& F) {
    std::size_t p = w.find("</" + F + ">");
    return p != std::string::npos ? p : w.find("</" + F + ":");
  }
  std::string Extrai(int nivel, const std::string& inicio, const std::string& fim, int item) {
    const std::string S = SemBrancos(inicio);
    std::string F = SemBrancos(fim);
    if (F.empty()) F = S;
    std::string W = nivel == 1 ? arquivo : niveis[nivel - 1];
    grupo.clear();
    for (int k = 1; k < item; ++k) {
      std::size_t p = W.find("</" + F + ">");
      W = W.substr(p == std::string::npos ? std::min(W.size(), F.size() + 2) : p + F.size() + 3);
    }
    std::size_t p = Fechamento(W, F);
    W = W.substr(0, p == std::string::npos ? F.size() + 3 : p + F.size() + 4);
    std::size_t a = std::string::npos;
    for (const char* depois : {">", " ", ":"})
      if (a == std::string::npos) a = W.find("<" + S + depois);
    if (a == std::string::npos) return "";
    W = W.substr(a);
    std::size_t e = Fechamento(W, F);
    niveis[nivel] = TrimRight(W.substr(0, e == std::string::npos ? F.size() + 2 : e + F.size() + 3));
    grupo = niveis[nivel];
    return grupo;
  }
};

// The reader cuts elements out through an index of the tags of the text they come from, shared by
// every level; on any text it must cut what the plain search cuts, level by level: names in either
// case (extraction minds it, fields do not), with attributes or a prefix, closed by another name,
// missing closing tags, "<" inside tags, elements at the very end of their parent, repeated items
// asked for in any order, new texts and groups given in between, a reader moved to another and
// back, and names beyond what the reader keeps numbered.
TEST(LeitorExtrai, IndiceCortaOQueABuscaSimplesCorta) {
  std::mt19937 sorte(11);
  auto sorteio = [&](int n) { return static_cast<int>(sorte() % static_cast<unsigned>(n)); };
  const char* const pedacos[] = {"<a>", "</a>", "<A>", "</A>", "<b>", "</b>", "<a x=\"1\">", "<a:", "</a:",
                                 "<ab>", "</ab>", "<a<b>", "< a>", "<>", "</>", "x", " ", "1", "<", ">", "/",
                                 "<b x>", "<det nItem=\"2\">", "</det>", "<det>"};
  auto texto = [&] {
    std::string t;
    for (int n = sorteio(30); n >= 0; --n) t += pedacos[sorteio(static_cast<int>(std::size(pedacos)))];
    return t;
  };
  const char* const inicios[] = {"a", "A", "b", " a ", "ab", "det nItem=\"2\"", "a x", ""};
  const char* const fins[] = {"", "", "", "a", "b", "det"};
  const char* const campos[] = {"a", "A", "b", "ab", "x"};

  TLeitor l, outro;
  ExtracaoPorBusca ref;
  // First a text of more tag names than the reader keeps numbered, then everything again.
  std::string muitos;
  for (int i = 0; i < 70000; ++i)
    muitos += "<n" + std::to_string(i) + "><a>" + std::to_string(i) + "</a></n" + std::to_string(i) + ">";
  l.SetArquivo(muitos);
  ref.arquivo = muitos;
  ASSERT_EQ(l.rExtrai(1, "n69999"), ref.Extrai(1, "n69999", "", 1));
  EXPECT_EQ(l.rCampo(tcEsp, "a").AsString(), "69999");

  for (int passo = 0; passo < 40000; ++passo) {
    const int op = sorteio(20);
    if (op == 0) {
      ref.arquivo = texto();
      l.SetArquivo(ref.arquivo);
    } else if (op == 1) {
      ref.grupo = texto();
      l.SetGrupo(ref.grupo);
    } else if (op == 2) {
      std::swap(l, outro);
      std::swap(l, outro);
    } else {
      const int nivel = 1 + sorteio(3), item = 1 + sorteio(3);
      const std::string inicio = inicios[sorteio(static_cast<int>(std::size(inicios)))];
      const std::string fim = fins[sorteio(static_cast<int>(std::size(fins)))];
      ASSERT_EQ(l.rExtrai(nivel, inicio, fim, item), ref.Extrai(nivel, inicio, fim, item))
          << "texto " << ref.arquivo << " nível " << nivel << " início " << inicio << " fim " << fim << " item "
          << item;
    }
    ASSERT_EQ(l.Grupo(), ref.grupo) << "texto " << ref.arquivo;
    for (int k = 1; k <= 3; ++k) ASSERT_EQ(l.Nivel(k), ref.niveis[k]) << "nível " << k << " texto " << ref.arquivo;
    const std::string campo = campos[sorteio(static_cast<int>(std::size(campos)))];
    ASSERT_EQ(l.rCampo(tcEsp, campo).AsString(), CampoPorBusca(ref.grupo, campo, ""))
        << "grupo " << ref.grupo << " campo " << campo;
  }
}

TEST(LeitorExtrai, NivelForaDeUmADezEErroDeIndice) {
  TLeitor l;
  l.SetArquivo("<a></a>");
  EXPECT_THROW(l.rExtrai(0, "a"), std::out_of_range);
  EXPECT_THROW(l.rExtrai(11, "a"), std::out_of_range);
  EXPECT_NO_THROW(l.rExtrai(10, "a"));
}

// ---- rCampo -------------------------------------------------------------------------------------

TEST(LeitorCampo, PrimeiroDoGrupoEmQualquerCaixa) {
  TLeitor l;
  l.SetGrupo("<det><imposto><ICMS><vBC>10.00</vBC></ICMS><PIS><vBC>20.00</vBC></PIS></imposto></det>");
  EXPECT_DOUBLE_EQ(l.rCampo(tcDe2, "vBC").AsFloat(), 10.0);
  EXPECT_DOUBLE_EQ(l.rCampo(tcDe2, "VBC").AsFloat(), 10.0);

  // A child whose opening tag carries an attribute.
  l.SetGrupo("<obsCont xCampo=\"Rota\"><xTexto nivel=\"1\">Norte</xTexto></obsCont>");
  EXPECT_EQ(l.rCampo(tcStr, "xTexto").AsString(), "Norte");

  // A stop element: the field counts only when it opens before it.
  l.SetGrupo("<g><a>1</a><parar></parar><b>2</b></g>");
  EXPECT_EQ(l.rCampo(tcStr, "a", "parar").AsString(), "1");
  EXPECT_EQ(l.rCampo(tcStr, "b", "parar").AsString(), "");
}

// The reader looks fields up in an index of the tags of the group's text; on any text it must find
// what the plain search finds: tags in any case, a "<" inside another tag, tags in comments or CDATA,
// fields closed before they open, attributes, stop tags.
TEST(LeitorCampo, IndiceAchaOQueABuscaSimplesAcha) {
  const std::vector<std::string> grupos = {
      "<g><a>1</a><b>2</b><A>3</A></g>", "<g><x<a>4</a></g>", "<g></a><a>5</a></g>", "<g><a x=\"1\">6</a></g>",
      "<g><!--<a>7</a>--><a>8</a></g>", "<g><![CDATA[<a>9]]></a></g>", "<g><a>1<b>2</b></a></g>", "<g><a></a></g>",
      "<g><a>x</A><b>y</b></g>", "<g><b>1</b><a>2</a></g>", "<g><a >3</a ></g>", "<<a>>z</a>>", "<a>",
      "<g><b>1</b></a>x<//a></g>",
  };
  std::mt19937 sorte(7);
  std::vector<std::string> aleatorios;
  const char alfabeto[] = "<>/aAbB x";
  for (int i = 0; i < 3000; ++i) {
    std::string t;
    int n = 1 + static_cast<int>(sorte() % 24);
    for (int k = 0; k < n; ++k) t += alfabeto[sorte() % (sizeof alfabeto - 1)];
    aleatorios.push_back(t);
  }
  TLeitor l;
  for (const std::vector<std::string>* lista : {&grupos, static_cast<const std::vector<std::string>*>(&aleatorios)})
    for (const std::string& g : *lista) {
      l.SetGrupo(g);
      for (const char* tag : {"a", "A", " b ", "x", "/a"})
        for (const char* parada : {"", "b", "a"})
          ASSERT_EQ(l.rCampo(tcEsp, tag, parada).AsString(), CampoPorBusca(g, Trim(tag), parada))
              << "grupo " << g << " campo " << tag << " parada " << parada;
    }
}

TEST(LeitorCampo, AusenteOuVazioPorTipo) {
  TLeitor l;
  l.SetGrupo("<g><vazio></vazio><branco>   </branco></g>");
  for (const char* tag : {"falta", "vazio", "branco"}) {
    EXPECT_TRUE(l.rCampo(tcStr, tag).EhTexto()) << tag;
    EXPECT_EQ(l.rCampo(tcStr, tag).AsString(), "") << tag;
    EXPECT_EQ(l.rCampo(tcEsp, tag).AsString(), "") << tag;
    for (TdfTipoCampo t : {tcInt, tcDe2, tcDe4, tcDat, tcDatHor, tcHor}) {
      TValorLido v = l.rCampo(t, tag);
      EXPECT_FALSE(v.EhTexto()) << tag;
      EXPECT_EQ(v.AsInteger(), 0) << tag;
    }
  }
}

TEST(LeitorCampo, TextosDecodificadosUmaVez) {
  const struct {
    const char* escrito;
    const char* tcStr;
    const char* tcEsp;
  } casos[] = {
      {"Agua &amp; Cia", "Agua & Cia", "Agua &amp; Cia"},
      {"&amp;lt;b&amp;gt;", "&lt;b&gt;", "&amp;lt;b&amp;gt;"},
      {"r&#xE1;pido &#233;", "rápido é", "r&#xE1;pido &#233;"},
      {"<![CDATA[a & <b>]]>", "a & <b>", "<![CDATA[a & <b>]]>"},
      {"  com brancos  ", "com brancos", "com brancos"},
  };
  for (const auto& c : casos) {
    TLeitor l;
    l.SetGrupo(std::string("<g><t>") + c.escrito + "</t></g>");
    EXPECT_EQ(l.rCampo(tcStr, "t").AsString(), c.tcStr) << c.escrito;
    EXPECT_EQ(l.rCampo(tcEsp, "t").AsString(), c.tcEsp) << c.escrito;
  }
}

TEST(LeitorCampo, Inteiros) {
  const struct {
    const char* escrito;
    int64_t valor;
  } casos[] = {
      {"12", 12},          {"-12", -12},         {"0012", 12},       {"+7", 7},
      {"1.234", 1234},     {"abc", 0},           {"-", 0},           {"2147483647", 2147483647},
      {"-2147483648", -2147483648LL},            {"2147483648", 0},  {"99999999999999999999", 0},
      {"12-", 12},
  };
  for (const auto& c : casos) {
    TLeitor l;
    l.SetGrupo(std::string("<g><n>") + c.escrito + "</n></g>");
    EXPECT_EQ(l.rCampo(tcInt, "n").AsInteger(), c.valor) << c.escrito;
  }
}

TEST(LeitorCampo, Decimais) {
  const struct {
    const char* escrito;
    double valor;
  } casos[] = {
      {"10,50", 10.5},   {"10.50", 10.5},     {"1.234,50", 0},   {"abc", 0},     {"-3.25", -3.25},
      {"0.0000001", 1e-7}, {"12.3456789012", 12.3456789012}, {"inf", 0}, {"nan", 0}, {"1e999", 0},
      {"10.5.1", 0},
  };
  for (TdfTipoCampo t : {tcDe2, tcDe3, tcDe4, tcDe6, tcDe10})
    for (const auto& c : casos) {
      TLeitor l;
      l.SetGrupo(std::string("<g><v>") + c.escrito + "</v></g>");
      double lido = l.rCampo(t, "v").AsFloat();
      EXPECT_DOUBLE_EQ(lido, c.valor) << c.escrito;
      EXPECT_TRUE(std::isfinite(lido)) << c.escrito;
    }
}

// An amount field becomes a Currency straight from its digits when they are plain; it must be the
// Currency of the number read, as the general conversion makes it (rounded half away from zero at
// the fourth decimal, a value out of range refused), and the number the one the general reading
// gives, to the last bit.
TEST(LeitorCampo, DecimaisComoMoedaDaoOMesmoQueONumero) {
  std::vector<std::string> textos = {"38.47", "0.00005", "-0.00005", "0.99995", "-0.99995", "12.9900000000",
                                     "1,5", "+3.5", "5.", ".5", "-0", "-0.0000", "1e3", "1.5e-3",
                                     "0.123456789012345", "99999999999999.9999", "99999999999999.99995",
                                     "922337203685477.5807", "123456789012345", "1234567890123456",
                                     "00000000000000012.5", "7,00005", "1.234,50", "-", "0,", "9.99999999999999"};
  std::mt19937 sorte(5);
  for (int i = 0; i < 20000; ++i) {
    std::string t = sorte() % 5 == 0 ? "-" : "";
    const int inteiros = static_cast<int>(sorte() % 16), decimais = static_cast<int>(sorte() % 12);
    for (int k = 0; k < inteiros; ++k) t += static_cast<char>('0' + sorte() % 10);
    if (decimais > 0 || sorte() % 2) t += sorte() % 3 == 0 ? ',' : '.';
    for (int k = 0; k < decimais; ++k) t += static_cast<char>('0' + sorte() % 10);
    textos.push_back(t);
  }
  TLeitor l;
  for (const std::string& t : textos) {
    l.SetGrupo("<g><v>" + t + "</v></g>");
    const TValorLido v = l.rCampo(tcDe4, "v");
    double esperado = 0;
    if (!TryStrToFloat(t, esperado)) esperado = 0;
    const double lido = v.AsFloat();
    ASSERT_EQ(std::memcmp(&lido, &esperado, sizeof lido), 0) << t << ": " << lido << " e não " << esperado;
    bool foraDaFaixa = false;
    Currency geral;
    try {
      geral = Currency(esperado);
    } catch (const EConvertError&) {
      foraDaFaixa = true;
    }
    if (foraDaFaixa) {
      EXPECT_THROW(v.AsCurrency(), EConvertError) << t;
    } else {
      ASSERT_EQ(v.AsCurrency().Raw(), geral.Raw()) << t;
    }
  }
}

TEST(LeitorCampo, DatasEHoras) {
  const struct {
    TdfTipoCampo tipo;
    const char* escrito;
    TDateTime valor;
  } casos[] = {
      {tcDat, "2019-05-10", Momento(2019, 5, 10)},
      {tcDat, "2019-05-10T14:30:00", Momento(2019, 5, 10)},
      {tcDatHor, "2019-05-10T14:30:00-03:00", Momento(2019, 5, 10, 14, 30, 0)},
      {tcDatHor, "2019-05-10T14:30:00", Momento(2019, 5, 10, 14, 30, 0)},
      {tcDatHor, "2019-05-10T14:30:00+05:00", Momento(2019, 5, 10, 14, 30, 0)},
      // Day first: the time is read from after the blank that follows the year.
      {tcDatHor, "10/05/2019 14:30:07", Momento(2019, 5, 10, 14, 30, 7)},
      {tcHor, "08:30:15", EncodeTime(8, 30, 15, 0)},
      {tcDatCFe, "20190510", Momento(2019, 5, 10)},
      {tcHorCFe, "143007", EncodeTime(14, 30, 7, 0)},
      {tcDatVcto, "10/05/2019", Momento(2019, 5, 10)},
      {tcDatHorCFe, "20190510143007", Momento(2019, 5, 10, 14, 30, 7)},
  };
  for (const auto& c : casos) {
    TLeitor l;
    l.SetGrupo(std::string("<g><d>") + c.escrito + "</d></g>");
    EXPECT_DOUBLE_EQ(l.rCampo(c.tipo, "d").AsDateTime(), c.valor) << c.escrito;
  }
}

TEST(LeitorCampo, DatasInvalidasSaoErroDeConversao) {
  const struct {
    TdfTipoCampo tipo;
    const char* escrito;
  } casos[] = {
      {tcDat, "2019-13-01"},          // month 13
      {tcDat, "2019-02-30"},          // no such day
      {tcDat, "10/05/2019"},          // day first where year first is due
      {tcDat, "2019"},                // parts missing
      {tcDatHor, "2019-05-10"},       // no time
      {tcDatHor, "2019-05-10T25:00:00"},
      {tcDatHor, "2019-05-10Tab:00:00"},
      {tcHor, "8h30"},
      {tcDatVcto, "2019-05-10"},
  };
  for (const auto& c : casos) {
    TLeitor l;
    l.SetGrupo(std::string("<g><d>") + c.escrito + "</d></g>");
    EXPECT_THROW(l.rCampo(c.tipo, "d"), EConvertError) << c.escrito;
  }
}

TEST(LeitorCampo, TiposQueNaoSeLeem) {
  TLeitor l;
  l.SetGrupo("<g><xProd>abc</xProd></g>");
  for (TdfTipoCampo t : {tcBoolStr, tcStrOrig, tcNumStr}) {
    try {
      l.rCampo(t, "xProd");
      ADD_FAILURE() << "sem exceção";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Tag <XPROD> com conteúdo inválido. abc");
    }
    EXPECT_THROW(l.rCampo(t, "falta"), Exception);
  }
}

TEST(LeitorCampo, CNPJOuCPF) {
  TLeitor l;
  l.SetGrupo("<emit><CNPJ>11222333000181</CNPJ><CPF>12345678909</CPF></emit>");
  EXPECT_EQ(l.rCampoCNPJCPF(), "11222333000181");
  l.SetGrupo("<dest><CNPJ>  </CNPJ><CPF>12345678909</CPF></dest>");
  EXPECT_EQ(l.rCampoCNPJCPF(), "12345678909");
  l.SetGrupo("<dest><xNome>x</xNome></dest>");
  EXPECT_EQ(l.rCampoCNPJCPF(), "");
}

// ---- rAtributo and PosLast ------------------------------------------------------------------------

TEST(LeitorAtributo, ValoresDeAtributos) {
  const struct {
    const char* grupo;
    const char* atributo;
    const char* marca;
    const char* valor;
  } casos[] = {
      {"<infNFe versao=\"4.00\" Id=\"NFe123\">", "Id=", "infNFe", "NFe123"},
      {"<infNFe Id='NFe123' versao='4.00'>", "Id=", "infNFe", "NFe123"},
      {"<infNFe versao=\"4.00\" Id=\"\">", "Id=", "infNFe", ""},
      {"<infNFe versao=\"4.00\">", "Id=", "infNFe", ""},
      // An attribute before the mark belongs to another element: the one after it is taken.
      {"<nfeProc versao=\"9.99\"><NFe><infNFe versao=\"4.00\" Id=\"NFe1\">", "versao=", "infNFe", "4.00"},
      {"<obsCont xCampo=\"Rota &amp; Via\">", "xCampo", "", "Rota & Via"},
      {"<forDia dia = \"12\">", "dia", "", "12"},
      {"<Reference URI=\"#NFe35\">", "Reference URI=", "", "#NFe35"},
      {"<a b=\"sem fim>", "b", "", ""},
      {"<a b=semaspas>", "b", "", ""},
      {"<a b=\"1\">", "", "", ""},
      // a name that only ends like the attribute's, one under a prefix, and the name inside
      // another attribute's value or in a text are none of its
      {"<infNFe xId=\"NFe999\" versao=\"4.00\" Id=\"NFe123\">", "Id=", "infNFe", "NFe123"},
      {"<infNFe p:Id=\"NFe999\" Id=\"NFe123\">", "Id=", "infNFe", "NFe123"},
      {"<infNFe a=\" Id=&quot;NFe999&quot;\" b=' Id=\"NFe998\"' Id=\"NFe123\">", "Id=", "infNFe", "NFe123"},
      {"<obsCont><xTexto>de xCampo=\"falso\"</xTexto></obsCont>", "xCampo", "", ""},
  };
  for (const auto& c : casos) {
    TLeitor l;
    l.SetGrupo(c.grupo);
    EXPECT_EQ(l.rAtributo(c.atributo, c.marca), c.valor) << c.grupo;
  }
}

TEST(LeitorAtributo, PosLastContaSobreposicoesECaracteres) {
  EXPECT_EQ(TLeitor::PosLast("aa", "aaa"), 2);
  EXPECT_EQ(TLeitor::PosLast(">", "<a>b</a>"), 8);
  EXPECT_EQ(TLeitor::PosLast("x", "abc"), 0);
  EXPECT_EQ(TLeitor::PosLast("", "abc"), 0);
  EXPECT_EQ(TLeitor::PosLast("b", "ãçb"), 3);
}

// ---- loading --------------------------------------------------------------------------------------

std::string Utf16LE(std::u32string_view s) {
  std::string r = "\xFF\xFE";
  for (char32_t c : s) {
    r += static_cast<char>(c & 0xFF);
    r += static_cast<char>(c >> 8);
  }
  return r;
}

TEST(LeitorCarregar, ArquivoEmQualquerCodificacaoViraUtf8ComCRLF) {
  quirel::test::TempFolder pasta;
  const std::string esperado = "<xNome>Água</xNome>\r\n<xMun>São Paulo</xMun>\r\n";
  const struct {
    const char* nome;
    std::string bytes;
  } casos[] = {
      {"utf8.xml", "<xNome>Água</xNome>\n<xMun>São Paulo</xMun>"},
      {"bom.xml", "\xEF\xBB\xBF<xNome>Água</xNome>\r\n<xMun>São Paulo</xMun>\r\n"},
      {"ansi.xml", "<xNome>\xC1gua</xNome>\r<xMun>S\xE3o Paulo</xMun>"},
      {"utf16.xml", Utf16LE(U"<xNome>Água</xNome>\n<xMun>São Paulo</xMun>")},
  };
  for (const auto& c : casos) {
    SaveFile(pasta / c.nome, c.bytes);
    TLeitor l;
    EXPECT_TRUE(l.CarregarArquivo(pasta / c.nome));
    EXPECT_EQ(l.Arquivo(), esperado) << c.nome;
  }
  TLeitor l;
  EXPECT_THROW(l.CarregarArquivo(pasta / "falta.xml"), Exception);
}

TEST(LeitorCarregar, FluxoComoEsta) {
  std::istringstream fluxo(std::string("<a>1</a>\n<b>\0</b>", 17));
  TLeitor l;
  EXPECT_TRUE(l.CarregarArquivo(fluxo));
  EXPECT_EQ(l.Arquivo(), std::string("<a>1</a>\n<b>\0</b>", 17));
}

}  // namespace
