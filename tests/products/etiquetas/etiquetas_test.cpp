// Label streams byte for byte, the settings file written back, and the label window through a
// printer stand-in that records each raw job (or refuses it).
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <regex>
#include <stdexcept>

#include "platform/os/os.h"
#include "platform/print/rawjob.h"
#include "platform/rtl/inifiles.h"
#include "products/etiquetas/etiquetas.h"
#include "products/etiquetas/uimpetq.h"
#include "products/cadastro/uprecad.h"
#include "support/screen_test.h"

namespace {

using namespace etiquetas;
using quirel::test::ScreenTest;

std::string B(int n) { return std::string(size_t(n), ' '); }
const std::string X = "\x02";

TDados Arroz() {
  TDados d;
  d.dsc = "ARROZ TIPO 1 5KG";
  d.cba = "7891000100103";
  d.val = 1025.9;
  d.nomFan = "MERCADO BOA VISTA";
  d.nomEtq = "BOA VISTA";
  return d;
}

// 60 characters, one of them outside ASCII.
TDados Biscoito() {
  TDados d = Arroz();
  d.dsc = "BISCOITO RECHEADO SABOR CHOCOLATE COM AVELÃ PACOTE 140G SORT";
  d.cba = "1234567";
  d.val = 4.5;
  return d;
}

std::string Junta(const TComandos& c) {
  std::string s;
  for (const auto& x : c) s += x;
  return s;
}

const std::string kPPLAProd = X + "m\n" + X + "M0250\n" + X + "L\n";
const std::string kRotulo = X + "c0000\n" + X + "f320\n" + X + "L\nC0000\nH15\nD11\n" + X + "SB\nPA\nR0000\n";

TEST(Etiquetas, StreamsOfEveryLanguageKindAndModel) {
  const std::string gPPLA = X + "n\n" + X + "M0500\n" + X + "O0220\n" + X + "V0\n" + X + "f326\n" + X + "L\nD11\nA2\n";
  const std::string fimPPLA = "1F42019004002917891000100103\n1911A1000700001" + B(9) +
                              "ARROZ TIPO 1 5KG\n1922A1800090067R$ 1.025,90\n" + X + "Q0001\nE\n";
  const std::string bplb = "N\nD9\nS3\nJF\nZT\n";
  const std::string D = B(14) + "ARROZ TIPO 1 5KG";
  const std::string par50 = kRotulo + "191100102150045" + B(22) + "BOA VISTA\n191100101900045BISCOITO RECHEADO SABOR CHOCOLATE COM AV\n"
                            "191100101700045ELÃ PACOTE 140G SORT\n191100102150545" + B(22) +
                            "BOA VISTA\n191100101900545BISCOITO RECHEADO SABOR CHOCOLATE COM AV\n"
                            "191100101700545ELÃ PACOTE 140G SORT\n";
  const std::string cod = "3000012345677";
  const std::string bplb50 = bplb + "Q192,24\nA045,005,1,1,1,1,N,\"    BOA VISTA\"\nA445,005,1,1,1,1,N,\"    BOA VISTA\"\n"
                             "A050,010,0,2,1,2,N,\"BISCOITO RECHEADO SABOR CHOCOL\"\nA450,010,0,2,1,2,N,\"BISCOITO RECHEADO SABOR CHOCOL\"\n"
                             "A050,045,0,2,1,2,N,\"ATE COM AVELÃ PACOTE 140G SORT\"\nA450,045,0,2,1,2,N,\"ATE COM AVELÃ PACOTE 140G SORT\"\n";

  struct Caso {
    const char* nome;
    TComandos cmds;
    std::string esperado;
  };
  TDados semPreco = Biscoito();
  semPreco.comPreco = false;
  TDados comImp = Biscoito();
  comImp.imp = "IMPORTADOR SÃO PAULO DISTRIBUIDORA LTDA";
  TDados feijao = Biscoito();
  feijao.dsc = "  FEIJÃO 1KG  ";   // placed by its stored length: 20 - 14/2 blanks
  feijao.inf = "LOTE 12\r\nVAL 10/2025";
  feijao.imp = "SP";
  const Caso casos[] = {
      {"PPLA gôndola CC", Gondola("PPLA", Arroz(), "CC"),
       gPPLA + "1X1100000940003L408001\n1911A0600990001" + B(17) + "MERCADO BOA VISTA\n" + fimPPLA},
      {"PPLA gôndola SC", Gondola("PPLA", Arroz(), "SC"), gPPLA + fimPPLA},
      {"BPLB gôndola CC", Gondola("BPLB", Arroz(), "CC"),
       bplb + "LO35,35,740,2\nA040,015,0,3,2,1,N,\"   MERCADO BOA VISTA\"\nA040,045,0,4,1,2,N,\"" + D +
           "\"\nA040,100,0,5,1,2,N,\"R$ 1.025,90\"\nB540,110,0,E30,2,4,60,B,\"7891000100103\"\nP1\n"},
      {"BPLB gôndola SC", Gondola("BPLB", Arroz(), "SC"),
       bplb + "A050,020,0,4,1,2,N,\"" + D +
           "\"\nA020,080,0,5,2,2,N,\"$ 1.025,90\"\nB580,110,0,E30,2,4,60,B,\"7891000100103\"\nP1\n"},
      {"BPLB gôndola de outro tipo", Gondola("BPLB", Arroz(), "XX"), bplb + "P1\n"},
      {"gôndola de outra linguagem", Gondola("ZPL", Arroz(), "CC"), ""},
      {"PPLA 50X25X2, 3 etiquetas: dois pares", Produto("PPLA", "50X25X2", Biscoito(), 3),
       kPPLAProd + par50 + "1F5209000500045" + cod + "\n191300200500355" + "4,50\n1F5209000500545" + cod +
           "\n191300200500855" + "4,50\nE\n" + par50 + "1F5209000500045" + cod + "\n191300200500355" + "4,50\n1F5209000500545" +
           cod + "\n191300200500855" + "4,50\nE\n"},
      {"PPLA 50X25X2, 1 etiqueta sem preço: um par", Produto("PPLA", "50X25X2", semPreco, 1),
       kPPLAProd + par50 + "1F5209000500045" + cod + "\n1F5209000500545" + cod + "\nE\n"},
      {"PPLA 70X40X1 com informações e Imp", Produto("PPLA", "70X40X1", feijao, 1),
       kPPLAProd + kRotulo +
           "1X1100000600290L003280\n1X1100000600290L400003\n1X1100003400290L401003\n1X1100000600690L003281\n"
           "19110010310" "0300LOTE 12\n19110010290" "0300VAL 10/2025\n191100103700045" + B(31) + "BOA VISTA\n191100203450020" +
           B(13) + "FEIJÃO 1KG\n1F5210000700020" + cod + "\n191300302000070R$ 4,50\n191100100150045SP\nE\n"},
      {"BPLB 50X25X2 com Imp, 3 etiquetas: P2", Produto("BPLB", "50X25X2", comImp, 3),
       bplb50 + "A050,100,0,2,1,2,N,\"R$ 4,50\"\nA450,100,0,2,1,2,N,\"R$ 4,50\"\nB200,080,0,E30,2,4,60,B,\"" + cod +
           "\"\nB600,080,0,E30,2,4,60,B,\"" + cod +
           "\"\nA060,155,0,1,1,1,N,\"Imp: IMPORTADOR SÃO PAU\"\nA060,168,0,1,1,1,N,\"     LO DISTRIBUIDORA LTDA\"\n"
           "A460,155,0,1,1,1,N,\"Imp: IMPORTADOR SÃO PAU\"\nA460,168,0,1,1,1,N,\"     LO DISTRIBUIDORA LTDA\"\nP2\n"},
      {"BPLB 50X25X2 sem preço, 1 etiqueta: P1", Produto("BPLB", "50X25X2", semPreco, 1),
       bplb50 + "B200,100,0,E30,2,4,60,B,\"" + cod + "\"\nB600,100,0,E30,2,4,60,B,\"" + cod + "\"\nP1\n"},
      {"BPLB 70X40X1 não existe", Produto("BPLB", "70X40X1", Biscoito(), 2), ""},
      {"modelo vazio", Produto("PPLA", "", Biscoito(), 2), ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(Junta(c.cmds), c.esperado);
  }
  // What the printer receives is Windows-1252: "Ã" is one byte.
  EXPECT_EQ(Bytes({"A\"ELÃ\"\n"}), "A\"EL\xC3\"\n");
}

// Printer streams carry text, never commands. A description (and the shop's names and the
// "Imp" text) with a double quote, a line break, CR LF, STX or a command after a quote goes
// through every layout as the stream of the plain text it prints: the same commands, each one
// line, no control character but the STX that opens a PPLA command, and every BPLB text a
// well-formed quoted field (a quote or backslash inside it escaped with a backslash).
TEST(Etiquetas, TextsCarryNoCommandsInAnyLayout) {
  struct Caso {
    const char* nome;
    std::string texto, impresso;   // typed, and the plain text the label prints
  } casos[] = {
      {"aspas", "TV LED 32\" SMART", "TV LED 32\" SMART"},
      {"quebra de linha", "ARROZ\nTIPO 1", "ARROZTIPO 1"},
      {"CR LF", "ARROZ\r\nTIPO 1", "ARROZTIPO 1"},
      {"STX", "ARROZ\x02" "E TIPO 1", "ARROZE TIPO 1"},
      {"comando depois da aspa", "TV 32\"\nP9999\n" "\x02" "Q9999\nN", "TV 32\"P9999Q9999N"},
      {"barra invertida antes da aspa final", "CABO 1/2\\", "CABO 1/2\\"},
      {"controles C1 e DEL", "ARROZ\xC2\x85\x7F 1", "ARROZ 1"},
  };
  struct Layout {
    const char* nome;
    bool bplb;
    std::function<TComandos(const TDados&)> gera;
  };
  const Layout layouts[] = {
      {"PPLA gôndola CC", false, [](const TDados& d) { return Gondola("PPLA", d, "CC"); }},
      {"BPLB gôndola CC", true, [](const TDados& d) { return Gondola("BPLB", d, "CC"); }},
      {"BPLB gôndola SC", true, [](const TDados& d) { return Gondola("BPLB", d, "SC"); }},
      {"PPLA 50X25X2", false, [](const TDados& d) { return Produto("PPLA", "50X25X2", d, 2); }},
      {"PPLA 70X40X1", false, [](const TDados& d) { return Produto("PPLA", "70X40X1", d, 1); }},
      {"BPLB 50X25X2", true, [](const TDados& d) { return Produto("BPLB", "50X25X2", d, 2); }},
  };
  // A BPLB text or barcode command: its parameters, then one quoted field, then LF.
  const std::regex campoBPLB(R"(^[AB][0-9A-Z,]*,"([^"\\]|\\.)*"\n$)");
  auto com = [](const std::string& t) {
    TDados d = Arroz();
    d.dsc = d.nomFan = d.nomEtq = d.imp = t;
    return d;
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    for (const Layout& l : layouts) {
      SCOPED_TRACE(l.nome);
      const TComandos cmds = l.gera(com(c.texto));
      EXPECT_EQ(Junta(cmds), Junta(l.gera(com(c.impresso))));
      for (const std::string& cmd : cmds) {
        ASSERT_FALSE(cmd.empty());
        EXPECT_EQ(cmd.back(), '\n');
        for (size_t i = 0; i + 1 < cmd.size(); ++i)
          EXPECT_FALSE(static_cast<unsigned char>(cmd[i]) < 0x20 && !(i == 0 && cmd[i] == '\x02'))
              << "controle " << int(cmd[i]) << " em " << cmd;
        if (l.bplb && (cmd[0] == 'A' || cmd[0] == 'B')) EXPECT_TRUE(std::regex_match(cmd, campoBPLB)) << cmd;
      }
    }
  }
  // What the printers receive for the quote: escaped in BPLB's quoted field, as typed in PPLA.
  TDados tv = Arroz();
  tv.dsc = "TV LED 32\" SMART";
  EXPECT_EQ(Gondola("BPLB", tv, "SC")[5], "A050,020,0,4,1,2,N,\"" + B(14) + "TV LED 32\\\" SMART\"\n");
  EXPECT_EQ(Gondola("PPLA", tv, "SC")[9], "1911A1000700001" + B(9) + "TV LED 32\" SMART\n");
  // The information lines keep their CR LF separators; what else they hold is cleaned.
  TDados inf = Arroz(), infLimpo = Arroz();
  inf.inf = "LOTE\x02" "12\r\nVAL\n10";
  infLimpo.inf = "LOTE12\r\nVAL10";
  EXPECT_EQ(Junta(Produto("PPLA", "70X40X1", inf, 1)), Junta(Produto("PPLA", "70X40X1", infLimpo, 1)));
  EXPECT_EQ(TextoBPLB("A\\\"B\r\n"), "\"A\\\\\\\"B\"");
  EXPECT_EQ(TextoPPLA("\x02" "E\r\nA"), "EA");
}

TEST(Etiquetas, EAN13CompletionOfShortCodes) {
  const struct {
    const char* cba;
    const char* impresso;
  } casos[] = {
      {"1234567", "3000012345677"},        // 7 digits: "30000", the digits, the check digit
      {"", "3000000000007"},               // nothing: the prefix alone and its digit
      {"  123 ", "3000000001233"},         // trimmed first
      {"12345678", "3000123456781"},       // 8 digits still completed
      {"12AB", "3000000012AB"},            // not all digits: no check digit
      {"7891000100103", "7891000100103"},  // 13 digits unchanged
      {" 123456789", " 123456789"},        // 9 or more: exactly as set
  };
  for (const auto& c : casos) EXPECT_EQ(CompletaEAN13(c.cba), c.impresso) << c.cba;
}

// A shelf label's short code is completed as the product labels complete it, in both languages
// and layouts; longer codes go trimmed as before.
TEST(Etiquetas, ShelfLabelsCompleteShortCodesAsProductLabelsDo) {
  const struct {
    const char* cba;
    const char* impresso;
  } casos[] = {
      {"20", "3000000000205"},
      {" 1234567 ", "3000012345677"},
      {"7891000100103", "7891000100103"},
      {" 17891000100100 ", "17891000100100"},
  };
  for (const auto& c : casos) {
    TDados curto = Arroz(), completo = Arroz();
    curto.cba = c.cba;
    completo.cba = c.impresso;
    for (const char* ling : {"PPLA", "BPLB"})
      for (const char* tipo : {"CC", "SC"}) {
        SCOPED_TRACE(std::string(c.cba) + " " + ling + " " + tipo);
        const TComandos g = Gondola(ling, curto, tipo);
        EXPECT_EQ(Junta(g), Junta(Gondola(ling, completo, tipo)));
        EXPECT_NE(Junta(g).find(c.impresso), std::string::npos);
      }
  }
}

// Every label prints a code in a symbol that carries it, so a scanner reads back the code the
// tills look up: the barcode commands of each language and layout for codes of 4, 8, 12, 13 and
// 14 digits (PPLA type letters F EAN-13, G EAN-8, D interleaved 2 of 5; BPLB E30, E80, 2). A code
// that no symbol carries (a wrong check digit, 9 digits, 15) is refused naming it, never put into
// an EAN-13 command.
TEST(Etiquetas, EachCodeGoesIntoASymbolThatCarriesIt) {
  struct Caso {
    const char* cba;
    char ppla;          // PPLA type letter; 0: refused
    const char* bplb;   // BPLB barcode type
    const char* dados;  // the digits the symbol carries
  } casos[] = {
      {"1234", 'F', "E30", "3000000012345"},            // a short (scale) code, completed as ever
      {"12345678", 'F', "E30", "3000123456781"},        // 8 digits that are no EAN-8: completed
      {"12345670", 'G', "E80", "12345670"},             // an EAN-8
      {"614141000036", 'F', "E30", "0614141000036"},    // a UPC-A: its EAN-13 is 0 and its digits
      {"7891000100103", 'F', "E30", "7891000100103"},   // an EAN-13
      {"17891000100100", 'D', "2", "17891000100100"},   // a carton's DUN-14: ITF-14
      {"17891000100101", 0, "", ""},                    // DUN-14 with a wrong check digit
      {"7891000100104", 0, "", ""},                     // EAN-13 with a wrong check digit
      {"123456789", 0, "", ""},                         // 9 digits: no GTIN
      {"178910001001003", 0, "", ""},                   // 15 digits
  };
  // The barcode commands of a stream.
  auto barras = [](const TComandos& cmds) {
    std::vector<std::string> r;
    for (const std::string& c : cmds)
      if (c.rfind("B", 0) == 0 || (c.size() > 2 && c[0] == '1' && std::string("FGD").find(c[1]) != std::string::npos &&
                                   c.rfind("1X", 0) != 0))
        r.push_back(c);
    return r;
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cba);
    TDados d = Arroz();
    d.cba = c.cba;
    struct Layout {
      const char* nome;
      std::function<TComandos()> gera;
      std::vector<std::string> esperado;
    };
    const std::string p(1, c.ppla), q = "\"";
    const Layout layouts[] = {
        {"PPLA gôndola", [&] { return Gondola("PPLA", d, "CC"); }, {"1" + p + "4201900400291" + c.dados + "\n"}},
        {"BPLB gôndola CC", [&] { return Gondola("BPLB", d, "CC"); },
         {"B540,110,0," + std::string(c.bplb) + ",2,4,60,B," + q + c.dados + q + "\n"}},
        {"BPLB gôndola SC", [&] { return Gondola("BPLB", d, "SC"); },
         {"B580,110,0," + std::string(c.bplb) + ",2,4,60,B," + q + c.dados + q + "\n"}},
        {"PPLA 50X25X2", [&] { return Produto("PPLA", "50X25X2", d, 2); },
         {"1" + p + "5209000500045" + c.dados + "\n", "1" + p + "5209000500545" + c.dados + "\n"}},
        {"PPLA 70X40X1", [&] { return Produto("PPLA", "70X40X1", d, 1); },
         {"1" + p + "5210000700020" + c.dados + "\n"}},
        {"BPLB 50X25X2", [&] { return Produto("BPLB", "50X25X2", d, 2); },
         {"B200,100,0," + std::string(c.bplb) + ",2,4,60,B," + q + c.dados + q + "\n",
          "B600,100,0," + std::string(c.bplb) + ",2,4,60,B," + q + c.dados + q + "\n"}},
    };
    for (const Layout& l : layouts) {
      SCOPED_TRACE(l.nome);
      if (c.ppla == 0) {
        try {
          l.gera();
          ADD_FAILURE() << "aceito";
        } catch (const ECodigoBarras& e) {
          EXPECT_EQ(std::string(e.what()), "o código " + std::string(c.cba) +
                                               " não cabe em nenhum código de barras da etiqueta (EAN-8, EAN-13 ou "
                                               "DUN-14 com o dígito verificador certo)");
        }
        continue;
      }
      EXPECT_EQ(barras(l.gera()), l.esperado);
    }
  }
  // A BPLB shelf label of no known layout prints no barcode, so it refuses nothing.
  TDados d = Arroz();
  d.cba = "123456789";
  EXPECT_EQ(Junta(Gondola("BPLB", d, "XX")), "N\nD9\nS3\nJF\nZT\nP1\n");
}

// ---- the window ----

struct Job {
  std::string device, nome, bytes;
};

class Sink : public IRawJobSink {
public:
  Sink(std::vector<Job>& jobs, bool& recusa) : jobs_(jobs), recusa_(recusa) {}
  std::function<void()> falha;   // runs when the job opens (a failure of the system below)
  bool OpenPrinter(const std::string& d) override {
    if (falha) falha();
    if (recusa_) return false;
    jobs_.push_back({d, "", ""});
    return true;
  }
  bool StartDoc(const std::string& j) override {
    jobs_.back().nome = j;
    return true;
  }
  bool StartPage() override { return true; }
  bool EndPage() override { return true; }
  bool Write(std::string_view b) override {
    jobs_.back().bytes += b;
    return true;
  }
  bool EndDoc() override { return true; }
  bool ClosePrinter() override { return true; }
  std::string LastError() const override { return "impressora não encontrada"; }

private:
  std::vector<Job>& jobs_;
  bool& recusa_;
};

class ImpEtq : public ScreenTest {
protected:
  std::vector<Job> jobs;
  bool recusa = false;
  std::function<void()> falha;

  void SetUp() override {
    ScreenTest::SetUp();
    SetRawJobSinkFactory([this](const std::string&) {
      auto s = std::make_unique<Sink>(jobs, recusa);
      s->falha = falha;
      return s;
    });
    Exec("update cdfil000 set FilFan='MERCADO BOA VISTA',FilEtq='BOA VISTA' where FilCod=1");
    Reconecta();
    Exec("insert into cdpre00et (PreCod,PreDat,PreVnd,PreImp) values (7,'2024-03-15',1025.90,'N')");
  }
  void TearDown() override {
    SetRawJobSinkFactory(nullptr);
    ScreenTest::TearDown();
  }
  void Ini(const std::string& texto) {
    ForceDirectories(ExtractFilePath(TFImpEtq::ArquivoIni()));
    SaveFile(TFImpEtq::ArquivoIni(), texto);
  }
  std::string Marca() { return Valor("select PreImp from cdpre00et where PreCod=7"); }
  void Abre(const std::function<void(TFImpEtq&)>& roteiro, const std::string& cba = "7891000100103") {
    ScreenTest::Abre<TFImpEtq>(
        FImpEtq,
        [&](TFImpEtq& f) {
          f.dsc = "ARROZ TIPO 1 5KG";
          f.cba = cba;
          f.val = 1025.9;
          f.cod = 7;
        },
        roteiro);
  }
};

TEST_F(ImpEtq, AShelfLabelGoesToItsQueueAndLeavesTheLabelQueue) {
  Ini("[GONDOLA]\r\nMODO=direto\r\nLING=bplb\r\nTIPO=cc\r\nIMPR=gondola1\r\n");
  Abre([&](TFImpEtq& f) {
    EXPECT_EQ(f.labPrd.Caption, "ARROZ TIPO 1 5KG");
    drv.Key(VK_F2);   // prints and closes
  });
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].device, "gondola1");
  EXPECT_EQ(jobs[0].nome, "PELMO Etiq");
  EXPECT_EQ(jobs[0].bytes, Bytes(Gondola("BPLB", Arroz(), "CC")));
  EXPECT_EQ(Marca(), "S");
  EXPECT_TRUE(drv.Dialogs.empty());
  TIniFile ini(TFImpEtq::ArquivoIni());
  EXPECT_EQ(ini.ReadString("GONDOLA", "MODO", "") + ini.ReadString("GONDOLA", "LING", "") +
                ini.ReadString("GONDOLA", "TIPO", "") + ini.ReadString("GONDOLA", "IMPR", ""),
            "DIRETOBPLBCCgondola1");
}

TEST_F(ImpEtq, AShelfLabelNotSentSaysWhyAndStaysQueued) {
  struct Caso {
    const char* nome;
    std::string ini;
    bool recusa;
    std::string mensagem;
  } casos[] = {
      {"impressora recusa", "[GONDOLA]\r\nIMPR=argox2\r\n", true,
       "Etiqueta não impressa na impressora \"argox2\": impressora não encontrada"},
      {"modo WINDOWS", "[GONDOLA]\r\nMODO=windows\r\n", false,
       "Etiqueta não impressa: o modo de impressão \"WINDOWS\" não imprime etiquetas (use DIRETO)"},
      {"linguagem desconhecida", "[GONDOLA]\r\nLING=zpl\r\n", false,
       "Etiqueta não impressa: linguagem de impressora \"ZPL\" desconhecida"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Ini(c.ini);
    recusa = c.recusa;
    drv.Dialogs.clear();
    Abre([&](TFImpEtq& f) {
      drv.Click(f.Label1);   // the window stays open
      EXPECT_EQ(drv.LastMessage(), c.mensagem);
      drv.Key(VK_ESCAPE);
    });
    EXPECT_TRUE(jobs.empty());
    EXPECT_EQ(Marca(), "N");
  }
}

// A code no label symbol carries is refused naming it: nothing is sent, the shelf label stays
// queued, and the product labels print nothing either.
TEST_F(ImpEtq, ACodeNoSymbolCarriesIsRefusedNamingIt) {
  Ini("[GONDOLA]\r\nMODO=DIRETO\r\nLING=PPLA\r\n[PRODUTO]\r\nMODO=DIRETO\r\nLING=BPLB\r\n");
  const std::string motivo = "Etiqueta não impressa: o código 17891000100101 não cabe em nenhum código de barras da "
                             "etiqueta (EAN-8, EAN-13 ou DUN-14 com o dígito verificador certo)";
  Abre(
      [&](TFImpEtq& f) {
        drv.Click(f.Label1);
        EXPECT_EQ(drv.LastMessage(), motivo);
        drv.Key(VK_F3);
        f.edtQtd.SetText("2");
        drv.Click(f.Button1);
        EXPECT_EQ(drv.LastMessage(), motivo);
      },
      "17891000100101");
  EXPECT_TRUE(jobs.empty());
  EXPECT_EQ(Marca(), "N");
  EXPECT_EQ(drv.Dialogs.size(), 2u);
}

TEST_F(ImpEtq, ProductLabelsTakeQuantityPriceAndModelAndWriteTheModelBack) {
  Ini("[PRODUTO]\r\nMODO=DIRETO\r\nLING=PPLA\r\nTIPO=70X40X1\r\nIMPR=/dev/usb/lp0\r\n");
  Abre([&](TFImpEtq& f) {
    drv.Key(VK_F3);
    EXPECT_TRUE(f.panQtd.Visible());
    EXPECT_EQ(f.cmbMod.Text(), "70X40X1");
    EXPECT_EQ(f.cmbVnd.Text(), "COM PRECO DE VENDA");
    f.cmbMod.SetItemIndex(0);   // the operator prefers two across
    f.cmbVnd.SetItemIndex(1);
    f.edtQtd.SetText("3");
    drv.Click(f.Button1);
  });
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].device, "/dev/usb/lp0");   // a device path keeps its case
  EXPECT_EQ(jobs[0].nome, "EtqPROD");
  TDados d = Arroz();
  d.comPreco = false;
  EXPECT_EQ(jobs[0].bytes, Bytes(Produto("PPLA", "50X25X2", d, 3)));
  EXPECT_EQ(Marca(), "N");   // product labels leave the shelf queue alone
  EXPECT_EQ(TIniFile(TFImpEtq::ArquivoIni()).ReadString("PRODUTO", "TIPO", ""), "50X25X2");
}

TEST_F(ImpEtq, WithoutSettingsProductLabelsPrintNothingAndTheDefaultsAreWritten) {
  // No file: MODO defaults to WINDOWS. Then a stored model of no layout leaves the list empty.
  Abre([&](TFImpEtq& f) {
    drv.Key(VK_F3);
    EXPECT_EQ(f.cmbMod.Text(), "50X25X2");
    f.edtQtd.SetText("2");
    drv.Click(f.Button1);
    EXPECT_EQ(drv.LastMessage(), "Etiqueta não impressa: o modo de impressão \"WINDOWS\" não imprime etiquetas (use DIRETO)");
  });
  TIniFile ini(TFImpEtq::ArquivoIni());
  EXPECT_EQ(ini.ReadString("PRODUTO", "MODO", "") + "|" + ini.ReadString("PRODUTO", "TIPO", ""), "WINDOWS|50X25X2");
  Ini("[PRODUTO]\r\nMODO=DIRETO\r\nTIPO=100X50\r\n");
  Abre([&](TFImpEtq& f) {
    drv.Key(VK_F3);
    EXPECT_EQ(f.cmbMod.ItemIndex(), -1);
    f.edtQtd.SetText("2");
    drv.Click(f.Button1);
    EXPECT_EQ(drv.LastMessage(), "Etiqueta não impressa: o modelo \"\" não existe na linguagem \"PPLA\"");
  });
  EXPECT_TRUE(jobs.empty());
  EXPECT_EQ(TIniFile(TFImpEtq::ArquivoIni()).ReadString("PRODUTO", "TIPO", "x"), "");
  // A quantity of zero just closes.
  Abre([&](TFImpEtq& f) {
    drv.Key(VK_F3);
    f.edtQtd.SetText("0");
    drv.Click(f.Button1);
  });
  EXPECT_TRUE(jobs.empty());
}

// A quantity of labels typed beyond what reads as a number of labels, or beyond a label run
// (9.999: a barcode scanned into "QTD:" reads 99999999), is said and stays typed, with the window
// open, before any job is built: it is never taken as none (nothing printed, the window closed in
// silence) nor as the other number its low digits make.
TEST_F(ImpEtq, AQuantityThatDoesNotReadIsRefusedAndStaysTyped) {
  Ini("[PRODUTO]\r\nMODO=DIRETO\r\nLING=PPLA\r\nTIPO=70X40X1\r\nIMPR=argox\r\n");
  for (const char* qtd : {"4294967297", "2147483648", "99999999999999999999", "99999999", "10000"}) {
    SCOPED_TRACE(qtd);
    drv.Dialogs.clear();
    Abre([&](TFImpEtq& f) {
      drv.Key(VK_F3);
      drv.Focus(f.edtQtd);
      drv.Type(qtd);
      drv.Click(f.Button1);
      EXPECT_EQ(drv.LastMessage(), std::string("Quantidade inválida: ") + qtd + " !!!");
      EXPECT_EQ(f.ModalResult(), mrNone);
      EXPECT_TRUE(f.panQtd.Visible());
      EXPECT_EQ(f.edtQtd.Text(), qtd);
      EXPECT_EQ(drv.Focused(), &f.edtQtd);
      drv.Key(VK_ESCAPE);
    });
    EXPECT_TRUE(jobs.empty());
  }
}

// The largest label run, 9.999 labels, prints.
TEST_F(ImpEtq, TheLargestLabelRunPrints) {
  Ini("[PRODUTO]\r\nMODO=DIRETO\r\nLING=BPLB\r\nTIPO=50X25X2\r\nIMPR=argox\r\n");
  Abre([&](TFImpEtq& f) {
    drv.Key(VK_F3);
    f.edtQtd.SetText("9999");
    drv.Click(f.Button1);
  });
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_NE(jobs[0].bytes.find("\nP5000\n"), std::string::npos);
}

// A failure below the window (no memory, a library fault) is told in Portuguese, never with
// the exception's own text ("std::bad_alloc"); the shelf label stays queued.
TEST_F(ImpEtq, AFailureOfTheSystemIsToldInPortuguese) {
  Ini("[GONDOLA]\r\nMODO=DIRETO\r\n[PRODUTO]\r\nMODO=DIRETO\r\n");
  struct Caso {
    const char* nome;
    std::function<void()> falha;
    std::string mensagem;
  } casos[] = {
      {"memória", [] { throw std::bad_alloc(); },
       "Etiqueta não impressa: Memória insuficiente; a operação não foi concluída."},
      {"erro interno", [] { throw std::length_error("basic_string::_M_create"); },
       "Etiqueta não impressa: Erro interno do programa; a operação não foi concluída."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    falha = c.falha;
    drv.Dialogs.clear();
    Abre([&](TFImpEtq& f) {
      drv.Click(f.Label1);
      EXPECT_EQ(drv.LastMessage(), c.mensagem);
      drv.Key(VK_F3);
      f.edtQtd.SetText("2");
      drv.Click(f.Button1);
      EXPECT_EQ(drv.LastMessage(), c.mensagem);
    });
    EXPECT_EQ(drv.Dialogs.size(), 2u);
    for (const auto& d : drv.Dialogs) EXPECT_EQ(d.request.text.find("std::"), std::string::npos);
    EXPECT_EQ(Marca(), "N");
  }
  falha = nullptr;
}

// A derived code's labels (the register's F5 page, F2 on the code's row) carry the derived code,
// which the tills sell at the derived price, completed as product labels complete codes; never
// the base product's barcode, which rings up the base item (here the kilo) at its own price.
TEST_F(ImpEtq, ADerivedCodesLabelsCarryTheDerivedCodeWithItsPrice) {
  Ini("[GONDOLA]\r\nMODO=DIRETO\r\nLING=PPLA\r\nTIPO=CC\r\nIMPR=gondola\r\n"
      "[PRODUTO]\r\nMODO=DIRETO\r\nLING=PPLA\r\nTIPO=50X25X2\r\nIMPR=produto\r\n");
  Exec("insert into cdpre000 (PreCod,PreCba,PreDsc,PreUnd,PreImp,PreGrp,PreSbg,PreMar,PreOri,PreTipIte,PreIpiCod,"
       "PrePISCod,PreCOFCod,PreVnd,PreAtv) values (20,20,'QUEIJO MUSSARELA','KG',1,1,1,1,'0','00',1,1,1,39.9,'S')");
  Exec("insert into cdpre00e (PreCod,PreFil,PreQtd) values (20,1,0),(20,2,0)");
  Exec("insert into cdpre00d (PreCod,PreAlt,PreTip,PreRef,PreUnd,PreEmb,PreVnd,PreBai) values "
       "(20,21,'D','500G','UN',1,21.5,1),(20,7891000001240,'D','CX 12','UN',12,9.9,12)");
  auto dados = [](const std::string& dsc, const std::string& cba, double val) {
    TDados d = Arroz();
    d.dsc = dsc;
    d.cba = cba;
    d.val = val;
    return d;
  };
  struct Caso {
    const char* nome;
    int64_t codigo;   // the derived row
    bool produto;     // F3 (two product labels) or F2 (the shelf label)
    std::string impressora, bytes;
  } casos[] = {
      {"código curto, etiqueta de produto", 21, true, "produto",
       Bytes(Produto("PPLA", "50X25X2", dados("QUEIJO MUSSARELA 500G", "3000000000212", 21.5), 2))},
      {"código curto, etiqueta de gôndola", 21, false, "gondola",
       Bytes(Gondola("PPLA", dados("QUEIJO MUSSARELA 500G", "3000000000212", 21.5), "CC"))},
      {"EAN-13, etiqueta de produto", 7891000001240, true, "produto",
       Bytes(Produto("PPLA", "50X25X2", dados("QUEIJO MUSSARELA CX 12", "7891000001240", 9.9), 2))},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    jobs.clear();
    drv.OnModal("FImpEtq", [&](TForm& t) {
      auto& e = static_cast<TFImpEtq&>(t);
      if (!c.produto) {
        drv.Key(VK_F2);   // prints and closes
        return;
      }
      drv.Key(VK_F3);
      e.edtQtd.SetText("2");
      drv.Click(e.Button1);
    });
    ScreenTest::Abre<TFPreCad>(
        FPreCad,
        [](TFPreCad& f) {
          f.acao = 2;
          f.cod = 20;
        },
        [&](TFPreCad& f) {
          drv.Key(VK_F5);
          ASSERT_TRUE(f.cdsAlt.Locate("PreAlt", {Variant(c.codigo)}));
          drv.Focus(f.dbgAlt);
          drv.Key(VK_F2);
          drv.Key(VK_ESCAPE);
        });
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].device, c.impressora);
    EXPECT_EQ(jobs[0].bytes, c.bytes);
  }
  EXPECT_TRUE(drv.Failures.empty());
}

}  // namespace
