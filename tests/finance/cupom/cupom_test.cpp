// The coupon mirror: the exact bytes each raw job carries for the settings of "ImpNaoFiscal.ini",
// and a printer that refuses the job.
#include <gtest/gtest.h>

#include "finance/cupom/ucupom.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "support/temp_folder.h"

namespace {

using namespace std::string_literals;
using quirel::test::TempDrives;

// Every job the printer receives, as its bytes; `falha` makes OpenPrinter fail from that job on.
struct Impressora {
  // One string per StartDoc, so a job's index is its place in the printed sequence.
  std::vector<std::string> jobs;
  std::vector<std::string> nomes;
  std::string device;
  // A negative value never refuses; 3 lets jobs 0, 1 and 2 through and refuses the fourth.
  int falhaNoJob = -1;
};

// Holds no state of its own: everything goes to the Impressora it refers to, which must outlive
// it. The recorded jobs therefore remain readable after a sink is destroyed.
class Sink : public IRawJobSink {
public:
  explicit Sink(Impressora& i) : i_(i) {}
  bool OpenPrinter(const std::string& d) override {
    i_.device = d;
    // Counts the jobs already started. A refused open adds none, so once the limit is reached each
    // later open is refused too.
    return i_.falhaNoJob < 0 || int(i_.jobs.size()) < i_.falhaNoJob;
  }
  bool StartDoc(const std::string& j) override {
    i_.nomes.push_back(j);
    // Opens the entry that Write appends to; Write before the first StartDoc would call back() on
    // an empty vector.
    i_.jobs.emplace_back();
    return true;
  }
  bool StartPage() override { return true; }
  bool EndPage() override { return true; }
  bool Write(std::string_view b) override {
    i_.jobs.back() += b;
    return true;
  }
  bool EndDoc() override { return true; }
  bool ClosePrinter() override { return true; }
  std::string LastError() const override { return "impressora desligada"; }

private:
  Impressora& i_;
};

class Cupom : public ::testing::Test {
protected:
  void SetUp() override {
    // The factory captures the fixture, so TearDown has to remove it before the fixture is
    // destroyed. Each sink it makes records into the same imp_.
    SetRawJobSinkFactory([this](const std::string&) { return std::make_unique<Sink>(imp_); });
    // Fixed at 10:25:00, apart from the coupon's own 10:20:30, so the closing line shows that it
    // prints the current time and not the sale's.
    SetClock([] { return EncodeDate(2024, 3, 15) + EncodeTime(10, 25, 0, 0); });
  }
  void TearDown() override {
    SetRawJobSinkFactory(nullptr);
    SetClock(nullptr);
  }
  void Ini(const std::string& texto) {
    ForceDirectories(ExtractFilePath(TCupom::ArquivoIni()));
    SaveFile(TCupom::ArquivoIni(), texto);
  }
  // One sale of one item paid in cash, as the customer register prints it.
  void Imprime(TCupom& c, bool consumidor = true) {
    // The accented letter is expected in the job as the single byte C9, so this name also checks
    // the character conversion.
    if (consumidor) c.FCons = {12, "123.456.789-09", "JOSÉ DA SILVA", ""};
    c.FDataCupom = "15/03/2024";
    c.FHoraCupom = "10:20:30";
    c.IdOper("01", "MARIA");
    c.FTrn = 77;
    c.FTip = "V";
    // ImpCab returns true on failure, while the calls below return 0 on success and -1 on failure.
    // A failed ASSERT leaves only this helper; the calling test carries on with the jobs sent so
    // far.
    ASSERT_FALSE(c.ImpCab());
    ASSERT_EQ(c.nfVendeItem("7891000100103", "ARROZ TIPO 1 5KG", Currency(25.9), "", "", "UN", Currency(), Currency(12.95), 2),
              0);
    // The total has to be set before the subtotal call, which prints it and applies the adjustment
    // passed in.
    c.FTCup = Currency(25.9);
    ASSERT_EQ(c.nfSubTotalizacupom(Currency()), 0);
    ASSERT_EQ(c.nfEfetuaPagamento("DINHEIRO", Currency(25.9)), 0);
    ASSERT_EQ(c.FechaCupom(), 0);
  }
  TempDrives drives_;
  Impressora imp_;
};

std::string P(const std::string& s, int w = 48) { return PadRight(s, w); }

TEST_F(Cupom, DefaultSettingsGiveOneJobPerLineOf48CharactersAndTheEpsonCut) {
  TCupom c;
  Imprime(c);
  const std::vector<std::string> esperado = {
      P("           ESPELHO DE CUPOM DE VENDA"),
      P(""),
      std::string(48, '-'),
      P("Data do Cupom : 15/03/2024"),
      P("Hora do Cupom : 10:20:30"),
      P("Operador      : MARIA"),
      std::string(48, '-'),
      P("IDENTIFICACAO DO CONSUMIDOR :"),
      P("CPF : 123.456.789-09"),
      P("NOME: JOS\xc9 DA SILVA"),
      std::string(48, '-'),
      "   CODIGO         DESCRICAO DO ITEM         ",   // the heading is shorter than 48: padded
      "  QUANT    UND   VL UNIT      VL TOTAL      ",
      std::string(48, '='),
      "7891000100103  ARROZ TIPO 1 5KG                 ",
      P("     2,000 UN X      12,95 =      25,90"),
      std::string(48, '-'),
      "T O T A L               R$                 25,90",
      "DINHEIRO                                   25,90",
      std::string(48, '='),
      P("FIM DA IMPRESSAO DO ESPELHO DE VENDA"),
      std::string(48, '='),
      std::string(29, ' ') + "15/03/2024 10:25:00",
  };
  // 23 text lines, 12 blank feed lines by default, and the cut as a job of its own: 36.
  ASSERT_EQ(imp_.jobs.size(), esperado.size() + 12 + 1);
  for (size_t i = 0; i < esperado.size(); ++i) {
    std::string e = esperado[i].size() < 48 ? P(esperado[i]) : esperado[i];
    EXPECT_EQ(imp_.jobs[i], e) << "linha " << i;
  }
  // A feed line is a full line of spaces, not an empty job.
  for (size_t i = esperado.size(); i < esperado.size() + 12; ++i) EXPECT_EQ(imp_.jobs[i], std::string(48, ' '));
  EXPECT_EQ(imp_.jobs.back(), "\x1d\x56\x01");
  EXPECT_EQ(imp_.device, "IMPPDV");
  for (const std::string& n : imp_.nomes) EXPECT_EQ(n, "cupom");
}

// Settings as a table: what the file says, and what that changes in the bytes.
TEST_F(Cupom, SettingsShapeEveryLineAndTheCut) {
  struct Caso {
    const char* nome;
    const char* ini;
    std::function<void(const std::vector<std::string>&)> confere;
  };
  // The indexes used below follow the list in the default test: 0 title, 2 rule, 11 item heading,
  // 14 item, 17 total, 22 print time.
  const Caso casos[] = {
      {"40 colunas", "[NCF]\nTAMMAXLIN=40\nLINFIMCUP=2\nMARCA=DARUMA\nPORTA=/dev/usb/lp0\n",
       [](const std::vector<std::string>& j) {
         // the fixed title keeps its 48 columns; the rest is laid out in 40
         EXPECT_EQ(j[0].size(), 48u);
         EXPECT_EQ(j[2], std::string(40, '-'));
         // Unlike the title, the 44-character heading is cut to the configured width.
         EXPECT_EQ(j[11], "   CODIGO         DESCRICAO DO ITEM     ");
         // Barcode column and separator take 15, so 40 - 15 = 25 remain: 16 characters of text and
         // 9 spaces.
         EXPECT_EQ(j[14], "7891000100103  ARROZ TIPO 1 5KG         ");   // 25 for the description
         EXPECT_EQ(j[17], "T O T A L               R$         25,90");
         // The time stamp has 19 characters and is right-aligned: 40 - 19 = 21 spaces.
         EXPECT_EQ(j[22], std::string(21, ' ') + "15/03/2024 10:25:00");
         EXPECT_EQ(j.size(), 23u + 2 + 1);
         EXPECT_EQ(j.back(), "\x1b\x6d");
       }},
      {"fim de linha e caracteres antes e depois",
       "[NCF]\nFIM DE LINHA OBRIGATORIO=Sim\nCARACTER ANTES=2\nCARACTER DEPOIS=3\nLINFIMCUP=0\nMARCA=BEMATECH\n",
       [](const std::vector<std::string>& j) {
         // every line, the title lines too, carries the characters and CR LF; the cut does not
         EXPECT_EQ(j[0], "\x02" + P("           ESPELHO DE CUPOM DE VENDA") + "\x03\r\n");
         EXPECT_EQ(j[1], "\x02" + P("") + "\x03\r\n");
         EXPECT_EQ(j[22], "\x02" + std::string(29, ' ') + "15/03/2024 10:25:00\x03\r\n");
         EXPECT_EQ(j.size(), 24u);
         EXPECT_EQ(j.back(), "\x1b\x77");
       }},
      {"marca sem corte e AXIOHM", "[NCF]\nMARCA=GENERICA\nLINFIMCUP=1\n",
       [](const std::vector<std::string>& j) {
         // A brand with no cut command sends no cut job, so the last job is the single feed line.
         EXPECT_EQ(j.size(), 23u + 1);
         EXPECT_EQ(j.back(), std::string(48, ' '));
       }},
      {"AXIOHM", "[NCF]\nMARCA=AXIOHM\nLINFIMCUP=0\n",
       [](const std::vector<std::string>& j) {
         // This brand gets a setup job before the title, padded like a text line, which moves the
         // other indexes up by one.
         EXPECT_EQ(j[0], P("\x1b\x21\x01"));
         EXPECT_EQ(j.size(), 24u + 1);
         EXPECT_EQ(j.back(), "\x1d\x56\x01");
       }},
      {"DIEBOLD", "[NCF]\nMARCA=DIEBOLD\nLINFIMCUP=0\n",
       [](const std::vector<std::string>& j) { EXPECT_EQ(j.back(), "\x0a\x11"); }},
      {"largura pequena", "[NCF]\nTAMMAXLIN=10\nLINFIMCUP=0\nMARCA=X\n",
       [](const std::vector<std::string>& j) {
         // widths that would go negative count as 0: nothing is lost but the columns
         EXPECT_EQ(j[14], "7891000100103  ");
         EXPECT_EQ(j[22], "15/03/2024 10:25:00");
       }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // The cases share one fixture, so without this reset the jobs of earlier cases would shift
    // every index.
    imp_ = Impressora{};
    // Written before the TCupom is built, so that the object finds this case's settings.
    Ini(caso.ini);
    TCupom c;
    Imprime(c);
    caso.confere(imp_.jobs);
  }
}

TEST_F(Cupom, NoConsumerNoIdentificationAndADiscountChangesTheTotal) {
  TCupom c;
  c.FDataCupom = "01/02/2024";
  ASSERT_FALSE(c.ImpCab());
  for (const std::string& j : imp_.jobs) EXPECT_EQ(j.find("IDENTIFICACAO"), std::string::npos);
  // The 14 opening lines less the four of the consumer block: its heading, CPF, name and rule.
  EXPECT_EQ(imp_.jobs.size(), 10u);
  // a long description and barcode are cut to their columns
  c.nfVendeItem("78910001001031234", std::string(40, 'D'), Currency(5), "", "", "KG", Currency(), Currency(5), 1.25);
  // 14 barcode characters, a space and 33 of the description make 48.
  EXPECT_EQ(imp_.jobs[10], "78910001001031 " + std::string(33, 'D'));
  // The line total is the amount passed in, not a product: 1,25 x 5,00 would give 6,25.
  EXPECT_EQ(imp_.jobs[11], P("     1,250 KG X       5,00 =       5,00"));
  c.FTCup = Currency(1234.5);
  c.nfSubTotalizacupom(Currency(-34.5));
  EXPECT_EQ(imp_.jobs[13], "T O T A L               R$              1.234,50");
  // The adjustment is passed as -34.5 but printed without its sign, under its own label.
  EXPECT_EQ(imp_.jobs[14], "DESCONTO                R$                 34,50");
  EXPECT_EQ(imp_.jobs[15], std::string(24, ' ') + "R$" + std::string(14, ' ') + "1.200,00");
  // The call also stores the net total: 1234,50 - 34,50 = 1200,00.
  EXPECT_EQ(c.FTCup, Currency(1200));
}

TEST_F(Cupom, APrinterThatCannotBeOpenedStopsTheReprintWithAMessage) {
  imp_.falhaNoJob = 3;
  TCupom c;
  EXPECT_TRUE(c.ImpCab());
  // Title, blank line and rule got through before the refusal.
  EXPECT_EQ(imp_.jobs.size(), 3u);
  EXPECT_NE(c.MsgErro().find("IMPPDV"), std::string::npos);
  EXPECT_EQ(c.nfVendeItem("1", "X", Currency(1), "", "", "UN", Currency(), Currency(1), 1), -1);
  EXPECT_EQ(c.FechaCupom(), -1);
  EXPECT_EQ(imp_.jobs.size(), 3u);   // nothing more is sent, the cut included

  Ini("[NCF]\nMARCA=POSPRINTER\n");
  TCupom pos;
  // This brand makes ImpCab fail as well, and the message names the brand where the one above
  // names the device.
  EXPECT_TRUE(pos.ImpCab());
  EXPECT_NE(pos.MsgErro().find("POSPRINTER"), std::string::npos);
}

}  // namespace
