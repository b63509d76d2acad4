// The progress window: the kinds it heads, the authority line's colours, and the certificate
// line warning of a near expiry.
#include "fiscal/progresso/umstaco.h"

#include <gtest/gtest.h>

#include "platform/rtl/datetime.h"
#include "platform/ui/graphics.h"
#include "platform/ui/scripted.h"

namespace {

// Checks the progress window's panels directly, on a form built in each test. The clock is pinned,
// so days left to a certificate's expiry come out the same on every run. One test walks the colour
// thresholds of the certificate line; the other sets each document kind, then sends status and
// authority messages.
class MstAco : public ::testing::Test {
protected:
  TScriptedDriver drv;
  TDateTime hoje = EncodeDate(2024, 3, 15) + EncodeTime(10, 0, 0, 0);
  void SetUp() override { SetClock([this] { return hoje; }); }
  // The installed clock captures this fixture, so it must go before the fixture does.
  void TearDown() override { SetClock(nullptr); }
};

TEST_F(MstAco, CertificateLineColourByDaysLeft) {
  TFMstAco w;
  // The starting colour decides the result at exactly 60 days, where the line keeps what it had:
  // 61 turns red to navy, 59 turns navy to yellow, 29 turns it red.
  struct Caso {
    int dias;
    TColor antes, depois;
  } casos[] = {{90, clRed, clNavy}, {61, clRed, clNavy}, {60, clRed, clRed}, {60, clNavy, clNavy},
               {59, clNavy, clYellow}, {45, clNavy, clYellow}, {30, clNavy, clYellow}, {29, clNavy, clRed},
               {10, clNavy, clRed}, {-5, clNavy, clRed}};
  for (const auto& c : casos) {
    w.panCrt.Font.Color = c.antes;
    w.MostraCrt("VALIDADE DO CERTIFICADO : x", hoje + c.dias);
    EXPECT_EQ(w.panCrt.Font.Color, c.depois) << c.dias << " dias";
    EXPECT_EQ(w.panCrt.Caption, "VALIDADE DO CERTIFICADO : x");
  }
  w.panCrt.Font.Color = clRed;
  w.MostraCrt("sem data");
  EXPECT_EQ(w.panCrt.Font.Color, clNavy);
}

TEST_F(MstAco, KindsStatusAndAuthorityLine) {
  TFMstAco w;
  struct Caso {
    const char* kind;
    const char* titulo;
  } casos[] = {{"NFE", "Acompanhamento da NF-e"},   {"CTE", "Acompanhamento do CT-e"},
               {"MDFE", "Acompanhamento do MDF-e"}, {"MDE", "Acompanhamento do MD-e"},
               {"GNRE", "Acompanhamento do GNR-e"}, {"NFC", "Acompanhamento do CF-e"},
               {"SAT", "Acompanhamento do SAT-CFe"}};
  for (const auto& c : casos) {
    w.Setar(c.kind);
    EXPECT_EQ(w.oque, c.kind);
    EXPECT_EQ(w.panCab.Caption, c.titulo);
    EXPECT_EQ(w.panSta.Caption, c.titulo);
  }
  w.Setar("XYZ");
  EXPECT_EQ(w.oque, "SAT");
  EXPECT_EQ(w.panCab.Caption, "Acompanhamento do SAT-CFe");

  w.mostra("ENVIANDO DOCUMENTO", "C");
  EXPECT_EQ(w.panSta.Caption, "ENVIANDO DOCUMENTO");
  w.mostra("Problemas com o certificado", "T");
  EXPECT_EQ(w.panSef.Caption, "Problemas com o certificado");
  EXPECT_EQ(w.panSef.Color, clRed);
  EXPECT_EQ(w.panSef.Font.Color, clWhite);
  // Empty authority text returns that panel to silver, and "T" messages leave the "C" status
  // caption standing.
  w.mostra("", "T");
  EXPECT_EQ(w.panSef.Color, clSilver);
  EXPECT_EQ(w.panSta.Caption, "ENVIANDO DOCUMENTO");
}

}  // namespace
