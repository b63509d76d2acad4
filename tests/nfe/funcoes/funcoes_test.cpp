// Helpers of the NF-e writer and reader: state codes, code checks, text for XML, date-times and
// UTC offsets by state (with the former summer time), and the time-zone setting.
#include "nfe/funcoes.h"

#include <gtest/gtest.h>

#include <string>

#include "nfe/ambiente.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

namespace {

using namespace nfe;

TDateTime Momento(int a, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0) {
  return EncodeDate(a, m, d) + EncodeTime(h, n, s, ms);
}

TEST(FuncoesNFe, CodigosEsiglasDosEstados) {
  const struct {
    int codigo;
    const char* uf;
  } estados[] = {{12, "AC"}, {27, "AL"}, {16, "AP"}, {13, "AM"}, {29, "BA"}, {23, "CE"}, {53, "DF"},
                 {32, "ES"}, {52, "GO"}, {21, "MA"}, {51, "MT"}, {50, "MS"}, {31, "MG"}, {15, "PA"},
                 {25, "PB"}, {41, "PR"}, {26, "PE"}, {22, "PI"}, {33, "RJ"}, {24, "RN"}, {43, "RS"},
                 {11, "RO"}, {14, "RR"}, {42, "SC"}, {35, "SP"}, {28, "SE"}, {17, "TO"}};
  for (const auto& e : estados) {
    EXPECT_EQ(UFDoCodigo(e.codigo), e.uf);
    EXPECT_EQ(CodigoDaUF(e.uf), e.codigo);
    EXPECT_TRUE(CodigoUFValido(e.codigo));
    EXPECT_TRUE(UFValida(e.uf));
  }
  EXPECT_EQ(UFDoCodigo(90), "DF");
  EXPECT_TRUE(CodigoUFValido(90));
  for (int c : {91, 99, 0, 10, 54}) {
    EXPECT_EQ(UFDoCodigo(c), "") << c;
    EXPECT_FALSE(CodigoUFValido(c)) << c;
  }
  EXPECT_TRUE(UFValida("EX"));
  EXPECT_EQ(CodigoDaUF("EX"), 0);
  EXPECT_FALSE(UFValida("XX"));
  EXPECT_EQ(CodigoDaUF("XX"), 0);
}

TEST(FuncoesNFe, CodigoDeMunicipio) {
  const struct {
    int codigo;
    bool valido;
  } casos[] = {
      {3550308, true},   // São Paulo
      {3304557, true},   // Rio de Janeiro
      {5300108, true},   // Brasília
      {4106902, true},   // Curitiba
      {3550309, false},  // wrong check digit
      {2201919, true},   // listed: created after the check-digit rule
      {5203962, true},   // listed
      {2201910, false},  // shares its first six digits with a listed code without being listed
      {9999999, true},   // abroad
      {3500001, false},  // digits 3-6 all zero
      {9155557, false},  // 91 is no state
      {355030, false},   // six digits
      {0, false},
  };
  for (const auto& c : casos) EXPECT_EQ(MunicipioValido(c.codigo), c.valido) << c.codigo;
}

TEST(FuncoesNFe, CodigoDePais) {
  EXPECT_EQ(ConferirCodigoPais(1058), 1);    // Brazil
  EXPECT_EQ(ConferirCodigoPais(132), 1);     // first of the list, written 0132
  EXPECT_EQ(ConferirCodigoPais(6653), 1);    // last of the list
  EXPECT_EQ(ConferirCodigoPais(11058), 1);   // longer codes are read by their last four digits
  EXPECT_EQ(ConferirCodigoPais(1007), 0);    // not listed, check digit consistent
  EXPECT_EQ(ConferirCodigoPais(1009), -1);   // not listed, check digit wrong
  EXPECT_EQ(ConferirCodigoPais(-5), -1);
}

TEST(FuncoesNFe, ListaDeServicosEModeloReferenciado) {
  const struct {
    int item;
    bool valido;
  } casos[] = {{101, true},  {108, true},  {109, false},  {202, false},  {302, true},  {423, true},
               {714, false}, {716, true},  {1707, false}, {1708, true},  {1724, true}, {4001, true},
               {4002, false}, {0, false}};
  for (const auto& c : casos) EXPECT_EQ(ValidarItemListaServico(c.item), c.valido) << c.item;
  EXPECT_TRUE(ModeloNFReferenciadaValido(1, 3.1));
  EXPECT_FALSE(ModeloNFReferenciadaValido(2, 3.1));
  EXPECT_TRUE(ModeloNFReferenciadaValido(2, 4.0));
  EXPECT_FALSE(ModeloNFReferenciadaValido(4, 4.0));
}

TEST(FuncoesNFe, InscricaoSuframa) {
  EXPECT_TRUE(ISUFValida("100000001"));
  EXPECT_TRUE(ISUFValida("600012342"));
  EXPECT_FALSE(ISUFValida("600012343"));
  EXPECT_FALSE(ISUFValida("60001234"));     // fewer than nine digits
  // Text typed with punctuation is refused, not an error.
  EXPECT_FALSE(ISUFValida("60.001.234-2"));
  EXPECT_FALSE(ISUFValida("6000123A42"));
}

TEST(FuncoesNFe, ValidadoresDaPlataforma) {
  EXPECT_TRUE(CNPJValido("11.222.333/0001-81"));
  EXPECT_FALSE(CNPJValido("11222333000182"));
  EXPECT_TRUE(CPFValido("529.982.247-25"));
  EXPECT_FALSE(CPFValido("52998224726"));
  EXPECT_TRUE(CNPJouCPFValido("52998224725"));
  EXPECT_TRUE(CNPJouCPFValido("11222333000181"));
  EXPECT_FALSE(CNPJouCPFValido("529982247251"));
  EXPECT_TRUE(IEValida("101031051", "GO"));
  EXPECT_FALSE(IEValida("101031050", "GO"));
  EXPECT_TRUE(GTINValido("7894900011517"));
  EXPECT_FALSE(GTINValido("7894900011518"));
  EXPECT_TRUE(PrefixoGTINValido("7894900011517"));
  EXPECT_FALSE(PrefixoGTINValido("20123451"));
}

TEST(FuncoesNFe, TextosCurtos) {
  EXPECT_TRUE(SoDigitos("0123"));
  EXPECT_FALSE(SoDigitos(""));
  EXPECT_FALSE(SoDigitos("12 3"));
  EXPECT_FALSE(SoDigitos("-12"));
  EXPECT_EQ(ZerosEsquerda(123, 5), "00123");
  EXPECT_EQ(ZerosEsquerda(123456, 3), "456");
  EXPECT_EQ(ZerosEsquerda(0, 2), "00");
  const struct {
    bool ajustar;
    const char* numero;
    const char* esperado;
  } nros[] = {{true, "7", "007"},   {true, " 12 ", "012"}, {true, "123", "123"}, {true, "1A", "1A"},
              {true, "S/N", "S/N"}, {false, " 7", "7"},     {true, "", ""}};
  for (const auto& n : nros) EXPECT_EQ(AjustarNumeroEndereco(n.ajustar, n.numero), n.esperado) << n.numero;
  EXPECT_EQ(IIfVariant(true, 1, 2), 1);
  EXPECT_EQ(IIfVariant(false, std::string("a"), std::string("b")), "b");
}

TEST(FuncoesNFe, ComecaComItemDaLista) {
  const char* lista = "|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|";
  EXPECT_TRUE(ComecaComItemDaLista("?xml version=\"1.0\"", lista));
  EXPECT_TRUE(ComecaComItemDaLista("infNFe versao=\"4.00\" Id=\"NFe1\"", lista));
  EXPECT_TRUE(ComecaComItemDaLista("obsCont xCampo=\"a\"", lista));
  EXPECT_FALSE(ComecaComItemDaLista("ide", lista));
  EXPECT_FALSE(ComecaComItemDaLista("/obsCont", lista));
  EXPECT_FALSE(ComecaComItemDaLista("", lista));
  EXPECT_TRUE(ComecaComItemDaLista("x|obsFisco", lista));   // right after a bar of its own
  EXPECT_FALSE(ComecaComItemDaLista("abc", "|abc"));          // text after the last bar is no item
  EXPECT_FALSE(ComecaComItemDaLista("abc", "||"));
  EXPECT_FALSE(ComecaComItemDaLista("abc", ""));
}

TEST(FuncoesNFe, PosicaoDesdeContaCaracteres) {
  EXPECT_EQ(PosicaoDesde("a", "banana", 3), 4);
  EXPECT_EQ(PosicaoDesde("na", "banana", 4), 5);
  EXPECT_EQ(PosicaoDesde("na", "banana", 6), 0);
  EXPECT_EQ(PosicaoDesde("b", "banana", 0), 1);
  EXPECT_EQ(PosicaoDesde("ç", "ação ção", 3), 6);
  EXPECT_EQ(PosicaoDesde("", "banana", 1), 0);
}

TEST(FuncoesNFe, PrepararTextoXml) {
  const struct {
    bool espacos;
    const char* texto;
    bool acentos;
    bool quebras;
    const char* quebra;
    const char* esperado;
  } casos[] = {
      {true, "PÃO   DE  QUEIJO", true, true, "", "PAO DE QUEIJO"},
      {false, "PÃO   DE", true, true, "", "PAO   DE"},
      {true, "a & b < c > d \"e\" 'f'", true, true, "", "a &amp; b &lt; c &gt; d &quot;e&quot; &#39;f&#39;"},
      // Without accent removal the text stays UTF-8 within the layout's range (up to U+00FF);
      // what lies beyond becomes "?", control characters become blanks.
      {true, "São João – Ação № 5 € ½", false, true, "", "São João ? Ação ? 5 ? ½"},
      {true, "a\bb\tc\x01" "d\x1F", false, true, "", "a b c d"},
      {true, "a\bb", true, true, "", "a b"},   // XML has no backspace
      {true, "Maçã ÀÉÎÕÜ çñýÿ", true, true, "", "Maca AEIOU cnyy"},
      {true, "Ø×÷ß", true, true, "", "0x/B"},
      {true, "nº 5\ttab", true, true, "", "n 5 tab"},   // other characters become blanks
      {true, "Sa\xCC\x83o", true, true, "", "Sao"},     // a combining tilde goes with its letter
      // A line break becomes a blank (or the replacement), never glues the words together.
      {true, "linha1\r\nlinha2\rlinha3\nlinha4", true, true, "", "linha1 linha2 linha3 linha4"},
      {true, "ENTREGAR \nAPOS", false, true, "", "ENTREGAR APOS"},
      {true, "a\nb", true, true, "\n", "a b"},   // the layout has no line break in its texts
      {true, "linha1\r\nlinha2", true, true, ";", "linha1;linha2"},
      {true, "linha1\r\nlinha2", true, false, ";", "linha1\r\nlinha2"},
      {true, "  \r\n  ", true, true, ";", ""},
      {true, "  texto  ", true, true, "", "texto"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(PrepararTextoXml(c.espacos, c.texto, c.acentos, c.quebras, c.quebra), c.esperado) << c.texto;
  // Appended to a text, the filter trims only what it appends.
  std::string destino = "x  ";
  AnexarTextoXml(destino, true, " \tSÃO  & ");
  EXPECT_EQ(destino, "x  SAO &amp;");
  AnexarTextoXml(destino, true, " \r\n ");
  EXPECT_EQ(destino, "x  SAO &amp;");
}

TEST(FuncoesNFe, DecodificarTextoXmlDecodificaCadaEntidadeUmaVez) {
  const struct {
    const char* texto;
    const char* esperado;
  } casos[] = {
      {"&amp;lt;", "&lt;"},
      {"&amp;amp;", "&amp;"},
      {"a &lt;b&gt; &quot;c&quot; &#39;d&#39; &apos;e&apos;", "a <b> \"c\" 'd' 'e'"},
      {"P&amp;G", "P&G"},
      {"AT&T", "AT&T"},
      {"&#xE7;&#xE3;o", "ção"},
      {"&#x20AC; &#8364;", "€ €"},
      {"&#231;", "ç"},
      {"&#xZZ;fim", "ZZfim"},   // not hexadecimal: its digits stay
      {"&#x41", "A"},           // runs to the end of the text without a semicolon
      {"&#abc;", "&#abc;"},
      {"<![CDATA[a&amp;b <c>]]>", "a&amp;b <c>"},
      {"  &lt;x&gt;  ", "<x>"},
      {"", ""},
  };
  for (const auto& c : casos) EXPECT_EQ(DecodificarTextoXml(c.texto), c.esperado) << c.texto;
}

TEST(FuncoesNFe, DataHoraXmlSemFracaoNemFuso) {
  EXPECT_EQ(DataHoraXml(Momento(2019, 3, 5, 14, 7, 9, 750)), "2019-03-05T14:07:09");
  EXPECT_EQ(DataHoraXml(Momento(2020, 12, 31, 23, 59, 59, 999)), "2020-12-31T23:59:59");
  EXPECT_EQ(DataHoraXml(EncodeDate(2001, 1, 2)), "2001-01-02T00:00:00");
}

// The time-zone setting, the machine's offset and the clock are process-wide: each test leaves
// them as it found them.
class FusoHorario : public ::testing::Test {
protected:
  void SetUp() override { salvo_.Assign(TimeZoneConfGlobal()); }
  void TearDown() override {
    TimeZoneConfGlobal().Assign(salvo_);
    DefinirFusoMaquina(nullptr);
    SetClock(nullptr);
  }
  static void Modo(TTimeZoneModoDeteccao m) {
    TimeZoneConfGlobal().SetModoDeteccao(tzSistema);
    TimeZoneConfGlobal().SetModoDeteccao(m);
  }
  TTimeZoneConf salvo_;
};

TEST_F(FusoHorario, PorEstadoComOAntigoHorarioDeVerao) {
  Modo(tzUF);
  const struct {
    const char* uf;
    TDateTime momento;
    const char* fuso;
  } casos[] = {
      {"SP", Momento(2017, 1, 15, 12), "-02:00"},
      {"SP", Momento(2019, 1, 15, 12), "-02:00"},   // season from 4 Nov 2018 to 17 Feb 2019
      {"SP", Momento(2018, 11, 4, 0), "-02:00"},
      {"SP", Momento(2018, 11, 3, 23, 59), "-03:00"},
      {"SP", Momento(2019, 2, 17, 0, 0), "-02:00"},
      {"SP", Momento(2019, 2, 17, 0, 1), "-03:00"},
      {"SP", Momento(2020, 1, 15, 12), "-03:00"},   // no summer time from the 2019/2020 season on
      {"SP", Momento(2018, 10, 10, 12), "-03:00"},  // the 2018 season starts in November
      {"SP", Momento(2017, 10, 15, 0), "-02:00"},   // third Sunday of October 2017
      {"SP", Momento(2017, 10, 14, 23), "-03:00"},
      {"SP", Momento(2012, 2, 20, 12), "-02:00"},   // the end moved a week: Carnival Sunday 19 Feb 2012
      {"SP", Momento(2012, 2, 26, 0, 1), "-03:00"},
      {"RS", Momento(2015, 2, 21, 12), "-02:00"},   // Carnival Sunday 15 Feb 2015: ends 22 Feb
      {"RS", Momento(2015, 2, 23, 12), "-03:00"},
      {"MT", Momento(2017, 1, 15, 12), "-03:00"},
      {"MS", Momento(2017, 7, 15, 12), "-04:00"},
      {"AM", Momento(2017, 1, 15, 12), "-04:00"},
      {"RR", Momento(2017, 1, 15, 12), "-04:00"},
      {"RO", Momento(2017, 7, 15, 12), "-04:00"},
      {"AC", Momento(2017, 1, 15, 12), "-05:00"},
      {"BA", Momento(2017, 1, 15, 12), "-03:00"},
      {"PE", Momento(2017, 1, 15, 12), "-03:00"},
      {"DF", Momento(2017, 1, 15, 12), "-02:00"},
      {"91", Momento(2017, 1, 15, 12), "-02:00"},   // taken as DF
      {"90", Momento(2017, 7, 15, 12), "-03:00"},
      {"", Momento(2017, 1, 15, 12), "-02:00"},
      {"XX", Momento(2017, 1, 15, 12), "-03:00"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(FusoHorarioUF(c.uf, c.momento), c.fuso) << c.uf << " " << DataHoraXml(c.momento);
}

TEST_F(FusoHorario, InicioEFimDoHorarioDeVerao) {
  EXPECT_EQ(InicioHorarioVerao(2016), EncodeDate(2016, 10, 16));
  EXPECT_EQ(InicioHorarioVerao(2018), EncodeDate(2018, 11, 4));
  EXPECT_EQ(InicioHorarioVerao(2019), 0);
  EXPECT_EQ(FimHorarioVerao(2019), EncodeDate(2019, 2, 17));
  EXPECT_EQ(FimHorarioVerao(2012), EncodeDate(2012, 2, 26));
  EXPECT_EQ(FimHorarioVerao(2020), 0);
  EXPECT_FALSE(EmHorarioDeVerao("BA", Momento(2017, 1, 15)));
  EXPECT_TRUE(EmHorarioDeVerao("GO", Momento(2017, 1, 15)));
}

TEST_F(FusoHorario, SistemaEManual) {
  SetClock([] { return Momento(2024, 6, 1, 10); });
  for (auto [minutos, texto] : {std::pair{-180, "-03:00"}, {330, "+05:30"}, {0, "+00:00"}, {-150, "-02:30"}}) {
    DefinirFusoMaquina([m = minutos](TDateTime) { return m; });
    Modo(tzSistema);
    EXPECT_EQ(FusoHorarioSistema(), texto);
    EXPECT_EQ(FusoHorarioUF("AC", Now()), texto);
  }
  DefinirFusoMaquina([](TDateTime) { return -240; });
  Modo(tzManual);   // a manual mode without a text starts from the machine's
  EXPECT_EQ(TimeZoneConfGlobal().TimeZoneStr(), "-04:00");
  TimeZoneConfGlobal().SetTimeZoneStr("+01:00");
  EXPECT_EQ(FusoHorarioUF("SP", Momento(2017, 1, 15)), "+01:00");
}

TEST_F(FusoHorario, TextoManualValidado) {
  DefinirFusoMaquina([](TDateTime) { return -180; });
  Modo(tzManual);
  TTimeZoneConf& conf = TimeZoneConfGlobal();
  conf.SetTimeZoneStr("-02:00");
  const struct {
    const char* valor;
    const char* mensagem;
  } erros[] = {
      {"-3:00", "Tamanho de TimeZone deve ser 6. Ex: -03:00"},
      {"-03:000", "Tamanho de TimeZone deve ser 6. Ex: -03:00"},
      {"003:00", "Primeiro caractere deve ser \"+,-\". Ex: -03:00"},
      {"-03-00", "Quarto caractere deve ser \":\". Ex: -03:00"},
      {"+15:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
      {"-12:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
      {"-0a:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
      {"-03:60", "Minuto deve estar entre 0 a 59. Ex: -03:00"},
      {"-03:x0", "Minuto deve estar entre 0 a 59. Ex: -03:00"},
  };
  for (const auto& e : erros) {
    try {
      conf.SetTimeZoneStr(e.valor);
      ADD_FAILURE() << e.valor << " aceito";
    } catch (const Exception& x) {
      EXPECT_EQ(x.Message(), e.mensagem) << e.valor;
    }
    EXPECT_EQ(conf.TimeZoneStr(), "-02:00") << "texto anterior mantido após " << e.valor;
  }
  conf.SetTimeZoneStr("+14:59");
  EXPECT_EQ(conf.TimeZoneStr(), "+14:59");
  conf.SetTimeZoneStr("-11:00");
  EXPECT_EQ(conf.TimeZoneStr(), "-11:00");
  conf.SetTimeZoneStr("   ");   // blank: the machine's offset
  EXPECT_EQ(conf.TimeZoneStr(), "-03:00");
}

TEST_F(FusoHorario, ModosForaDoManualNaoGuardamTexto) {
  TTimeZoneConf conf;
  EXPECT_EQ(conf.ModoDeteccao(), tzSistema);
  EXPECT_EQ(conf.TimeZoneStr(), "");
  conf.SetTimeZoneStr("-03:00");   // ignored outside the manual mode
  EXPECT_EQ(conf.TimeZoneStr(), "");
  conf.SetTimeZoneStr("lixo");     // not even checked
  EXPECT_EQ(conf.TimeZoneStr(), "");
  DefinirFusoMaquina([](TDateTime) { return 60; });
  conf.SetModoDeteccao(tzManual);
  EXPECT_EQ(conf.TimeZoneStr(), "+01:00");
  conf.SetTimeZoneStr("-05:00");
  TTimeZoneConf copia;
  copia.Assign(conf);
  EXPECT_EQ(copia.ModoDeteccao(), tzManual);
  EXPECT_EQ(copia.TimeZoneStr(), "-05:00");
  conf.SetModoDeteccao(tzUF);
  EXPECT_EQ(conf.TimeZoneStr(), "");
}

}  // namespace
