// DANFE of models 55 and 65 as a person and a scanner read it: the PDF's text through
// pdftotext, the page rendered at 300 dpi through zbar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <zbar.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "nfe/chave.h"
#include "nfe/componente.h"
#include "nfe/danfe/danfe.h"
#include "nfe/escrita/suporte_escrita.h"
#include "nfe/excecoes.h"
#include "nfe/notasfiscais.h"
#include "platform/db/db.h"
#include "platform/report/report.h"
#include "platform/rtl/sysutils.h"
#include "platform/net/base64.h"
#include "support/certificados.h"
#include "support/smtp_falso.h"
#include "support/temp_folder.h"
#include "support/texto_pdf.h"

using namespace nfe;

namespace {

std::string Executar(const std::string& cmd) {
  std::string r;
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p.get())) > 0) r.append(buf, n);
  return r;
}

std::string TextoPDF(const std::string& pdf, int pagina = 0) {
  std::string faixa = pagina ? " -f " + std::to_string(pagina) + " -l " + std::to_string(pagina) : "";
  return Executar("pdftotext -layout" + faixa + " '" + pdf + "' -");
}

// The line of the text holding `trecho`, and the next one (an NFC-e item takes two lines).
std::string Linha(const std::string& texto, const std::string& trecho) {
  auto p = texto.find(trecho);
  if (p == std::string::npos) return {};
  auto ini = texto.rfind('\n', p);
  ini = ini == std::string::npos ? 0 : ini + 1;
  auto fim = texto.find('\n', p);
  fim = fim == std::string::npos ? texto.size() : texto.find('\n', fim + 1);
  return texto.substr(ini, fim == std::string::npos ? std::string::npos : fim - ini);
}

using Palavra = quirel::test::PalavraPDF;
std::vector<Palavra> Palavras(const std::string& pdf, int pagina = 1) { return quirel::test::PalavrasPDF(pdf, pagina); }

// Words a text box cut short: the ellipsis keeps what it hides as the text of its one glyph, so
// such a word is far narrower than its letters (or holds a blank).
std::vector<std::string> Cortadas(const std::vector<Palavra>& ps) {
  std::vector<std::string> r;
  for (const Palavra& p : ps) {
    int64_t letras = Length(p.texto);
    if (p.texto.find(' ') != std::string::npos ||
        (letras >= 3 && (p.x1 - p.x0) < 0.3 * letras * (p.y1 - p.y0)))
      r.push_back(p.texto);
  }
  return r;
}

int Paginas(const std::string& pdf) {
  std::string info = Executar("pdfinfo '" + pdf + "'");
  auto p = info.find("Pages:");
  return p == std::string::npos ? 0 : std::atoi(info.c_str() + p + 6);
}

struct Simbolo {
  zbar::zbar_symbol_type_t tipo;
  std::string dados;
};

// Every symbol zbar finds on the page rendered at 300 dpi.
std::vector<Simbolo> Ler(const TReport& rep, int pagina) {
  TPageImage img = rep.RenderPage(pagina, 300);
  std::vector<uint8_t> cinza(static_cast<size_t>(img.width) * img.height);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      uint32_t px = *reinterpret_cast<const uint32_t*>(&img.pixels[y * img.stride + x * 4]);
      cinza[y * img.width + x] = static_cast<uint8_t>((((px >> 16) & 255) * 30 + ((px >> 8) & 255) * 59 + (px & 255) * 11) / 100);
    }
  zbar::zbar_image_scanner_t* sc = zbar::zbar_image_scanner_create();
  zbar::zbar_image_scanner_set_config(sc, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 1);
  zbar::zbar_image_t* z = zbar::zbar_image_create();
  zbar::zbar_image_set_format(z, zbar_fourcc('Y', '8', '0', '0'));
  zbar::zbar_image_set_size(z, img.width, img.height);
  zbar::zbar_image_set_data(z, cinza.data(), cinza.size(), nullptr);
  zbar::zbar_scan_image(sc, z);
  std::vector<Simbolo> r;
  for (const zbar::zbar_symbol_t* s = zbar::zbar_image_first_symbol(z); s; s = zbar::zbar_symbol_next(s))
    r.push_back({zbar::zbar_symbol_get_type(s), zbar::zbar_symbol_get_data(s)});
  zbar::zbar_image_destroy(z);
  zbar::zbar_image_scanner_destroy(sc);
  return r;
}

class Danfe : public ::testing::Test {
protected:
  escrita::AmbienteFixo ambiente;
  quirel::test::TempDrives drives;
  TNFeComponente comp;
  TNFeDANFE danfe;
  void SetUp() override {
    comp.SetDANFE(&danfe);
    comp.Configuracoes.Arquivos.Salvar = false;
  }
  static void Autorizar(TNFe& n) {
    n.procNFe.nProt = "135240000012345";
    n.procNFe.cStat = 100;
    n.procNFe.dhRecbto = EncodeDate(2024, 3, 15) + EncodeTime(10, 31, 5, 0);
  }
  // The document of the collection, generated so its key is set.
  NotaFiscal& Nota(TNFe modelo) {
    NotaFiscal& n = comp.NotasFiscais().Add();
    n.NFe() = modelo;
    n.GerarXML();
    return n;
  }
};

TEST_F(Danfe, Model55PdfShowsKeyPartiesItemsTotalsAndProtocol) {
  NotaFiscal& n = Nota(escrita::DocumentoCompleto55());
  Autorizar(n.NFe());
  n.ImprimirPDF();
  const std::string chave = n.NumID();
  EXPECT_EQ(danfe.ArquivoPDF, danfe.PastaPDF() + chave + "-nfe.pdf");
  std::string texto = TextoPDF(danfe.ArquivoPDF);
  const TNFe& d = n.NFe();
  for (const std::string& esperado :
       {FormatarChaveGrupos(chave), d.Emit.xNome, d.Dest.xNome, std::string("DANFE"), std::string("135240000012345"),
        FormatCurr("#,##0.00", d.Total.ICMSTot.vNF), FormatCurr("#,##0.00", d.Total.ICMSTot.vProd), d.Ide.natOp,
        std::string("RECEBEMOS DE")})
    EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
  for (const auto& det : d.Det) {
    std::string linha = Linha(texto, det.Prod.xProd.substr(0, 20));
    EXPECT_NE(linha, "") << det.Prod.xProd;
    EXPECT_NE(linha.find(FormatCurr("#,##0.00", det.Prod.vProd)), std::string::npos) << linha;
    EXPECT_NE(linha.find(det.Prod.cProd), std::string::npos) << linha;
  }
  EXPECT_EQ(texto.find("HOMOLOGAÇÃO"), std::string::npos);
  EXPECT_EQ(texto.find("SEM PROTOCOLO"), std::string::npos);
}

// Product codes as shops have them, the 13 digits of an EAN and a GTIN-14, print whole in
// their column, beside the description and NCM of their own item.
TEST_F(Danfe, ThirteenAndFourteenDigitCodesPrintWhole) {
  TNFe modelo = escrita::DocumentoCompleto55();
  ASSERT_GE(modelo.Det.Count(), 2);
  const std::string codigos[] = {"7891234567895", "17891234567892"};
  for (int i = 0; i < 2; ++i) modelo.Det[i].Prod.cProd = codigos[i];
  NotaFiscal& n = Nota(modelo);
  Autorizar(n.NFe());
  n.ImprimirPDF();
  const std::vector<Palavra> ps = Palavras(danfe.ArquivoPDF);
  for (int i = 0; i < 2; ++i) {
    const std::string& cod = codigos[i];
    auto p = std::find_if(ps.begin(), ps.end(), [&](const Palavra& w) { return w.texto == cod; });
    ASSERT_NE(p, ps.end()) << cod;
    // A cut code still reads whole (the ellipsis keeps the hidden digits as its text) but is
    // narrower: a digit is more than half as wide as the line is high.
    EXPECT_GT(p->x1 - p->x0, 0.5 * double(cod.size()) * (p->y1 - p->y0)) << cod;
    // The code ends before the description of its line starts.
    const std::string primeira = n.NFe().Det[i].Prod.xProd.substr(0, n.NFe().Det[i].Prod.xProd.find(' '));
    auto d = std::find_if(ps.begin(), ps.end(), [&](const Palavra& w) {
      return w.texto == primeira && std::abs(w.y0 - p->y0) < 1;
    });
    ASSERT_NE(d, ps.end()) << primeira;
    EXPECT_LT(p->x1, d->x0) << cod;
  }
}

TEST_F(Danfe, SixtyItemsRunOverPagesEachWithTheHeaderAndMarksShow) {
  TNFe modelo = escrita::DocumentoBase();
  modelo.Ide.tpAmb = taHomologacao;
  const TDetCollectionItem base = modelo.Det[0];
  modelo.Det.Clear();
  for (int i = 1; i <= 60; ++i) {
    TDetCollectionItem& d = modelo.Det.New();
    d = base;
    d.Prod.nItem = i;
    d.Prod.cProd = "P" + std::to_string(1000 + i);
    d.Prod.xProd = "ITEM NUMERO " + std::to_string(1000 + i);
  }
  NotaFiscal& n = Nota(modelo);
  n.ImprimirPDF();
  int paginas = Paginas(danfe.ArquivoPDF);
  ASSERT_GE(paginas, 2);
  std::string todas;
  for (int p = 1; p <= paginas; ++p) {
    std::string t = TextoPDF(danfe.ArquivoPDF, p);
    todas += t;
    EXPECT_NE(t.find(FormatarChaveGrupos(n.NumID())), std::string::npos) << "página " << p;
    EXPECT_NE(t.find(n.NFe().Emit.xNome), std::string::npos) << "página " << p;
    EXPECT_NE(t.find("FOLHA " + std::to_string(p) + "/" + std::to_string(paginas)), std::string::npos) << t;
    EXPECT_NE(t.find("DESCRIÇÃO DO PRODUTO"), std::string::npos) << "página " << p;
    EXPECT_NE(t.find("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"), std::string::npos) << "página " << p;
    EXPECT_NE(t.find("SEM PROTOCOLO DE AUTORIZAÇÃO"), std::string::npos) << "página " << p;
  }
  for (int i = 1; i <= 60; ++i) EXPECT_NE(todas.find("ITEM NUMERO " + std::to_string(1000 + i)), std::string::npos) << i;
  // The receipt stub only on the first page.
  EXPECT_EQ(TextoPDF(danfe.ArquivoPDF, paginas).find("RECEBEMOS DE"), std::string::npos);
}

// A supplier's descriptions of 41 to 120 letters, codes of up to 60 and units of 6, over
// several pages: each is printed whole inside its own cell, read back in its column from the
// item's first line down to the next item; the item's values stand on its first line; the rows
// follow one another without overlapping and none runs into the page's margin.
TEST_F(Danfe, LongDescriptionsCodesAndUnitsPrintWholeInTheirCellsOverThePages) {
  TNFe modelo = escrita::DocumentoBase();
  const TDetCollectionItem base = modelo.Det[0];
  modelo.Det.Clear();
  const std::string palavras[] = {"BISCOITO", "RECHEADO", "SABOR", "CHOCOLATE", "COM", "MORANGO", "PACOTE",
                                  "FAMILIA", "INTEGRAL", "SEM", "LACTOSE", "ORGANICO", "GRAMAS"};
  const int kItens = 45;
  for (int i = 1; i <= kItens; ++i) {
    TDetCollectionItem& d = modelo.Det.New();
    d = base;
    d.Prod.nItem = i;
    d.Prod.cProd = i % 7 == 0 ? "789" + std::string(55, char('0' + i % 10)) + std::to_string(10 + i) : "P" + std::to_string(1000 + i);
    d.Prod.uCom = i % 4 == 0 ? "CAIXA" + std::to_string(i % 10) : "UN";
    // "ITEMnn" first, then words to the length wanted, from 41 to 120 letters.
    const size_t tamanho = 41 + size_t(i - 1) * 79 / (kItens - 1);
    std::string x = "ITEM" + std::to_string(100 + i);
    for (int k = i; x.size() < tamanho; ++k) x += " " + palavras[size_t(k) % std::size(palavras)];
    x = Trim(x.substr(0, tamanho));
    while (x.size() < tamanho) x += "X";
    d.Prod.xProd = x;
  }
  NotaFiscal& n = Nota(modelo);
  Autorizar(n.NFe());
  n.ImprimirPDF();
  const int paginas = Paginas(danfe.ArquivoPDF);
  ASSERT_GE(paginas, 3);

  constexpr double kPt = 72.0 / 25.4, kMargem = 5;
  // The columns of the portrait DANFE, in points across the page.
  auto coluna = [&](double de, double ate) { return std::pair{(kMargem + de) * kPt, (kMargem + ate) * kPt}; };
  const auto codigo = coluna(0, 19), descricao = coluna(19, 64), unidade = coluna(90, 97), total = coluna(126, 141);
  auto dentro = [](const Palavra& p, std::pair<double, double> c) {
    const double meio = (p.x0 + p.x1) / 2;
    return meio > c.first && meio < c.second;
  };
  int achados = 0;
  for (int pagina = 1; pagina <= paginas; ++pagina) {
    const std::vector<Palavra> ps = Palavras(danfe.ArquivoPDF, pagina);
    EXPECT_EQ(Cortadas(ps), std::vector<std::string>{}) << "página " << pagina;
    for (const Palavra& p : ps) EXPECT_LE(p.y1, (297 - kMargem) * kPt) << p.texto << " na página " << pagina;
    std::vector<std::pair<int, double>> itens;   // item, top of its first line
    for (const Palavra& p : ps)
      if (p.texto.rfind("ITEM1", 0) == 0 && dentro(p, descricao)) itens.push_back({std::stoi(p.texto.substr(4)) - 100, p.y0});
    for (size_t k = 0; k < itens.size(); ++k) {
      const auto [i, topo] = itens[k];
      const TProd& prod = n.NFe().Det[i - 1].Prod;
      SCOPED_TRACE(prod.xProd);
      ++achados;
      // The item's row: from its first line to the next item's, or to the additional data
      // that follow the last one.
      double proximo = k + 1 < itens.size() ? itens[k + 1].second : 1e9;
      if (k + 1 < itens.size()) {
        EXPECT_EQ(itens[k + 1].first, i + 1);
      }
      for (const Palavra& p : ps)
        if (p.texto == "DADOS" && p.y0 > topo) proximo = std::min(proximo, p.y0);
      std::string dsc, cod, und, vtot;
      for (const Palavra& p : ps) {
        if (p.y0 < topo - 0.5 || p.y0 >= proximo - 0.5) continue;
        if (dentro(p, descricao)) {
          dsc += (dsc.empty() ? "" : " ") + p.texto;
          EXPECT_LE(p.x1, descricao.second) << p.texto;
        } else if (dentro(p, codigo)) {
          cod += p.texto;
        } else if (dentro(p, unidade)) {
          und += p.texto;
        } else if (dentro(p, total)) {
          vtot = p.texto;
          EXPECT_NEAR(p.y0, topo, 0.5) << "o valor na primeira linha do item";
        }
      }
      EXPECT_EQ(dsc, prod.xProd);
      EXPECT_EQ(cod, prod.cProd);
      EXPECT_EQ(und, prod.uCom);
      EXPECT_EQ(vtot, FormatCurr("#,##0.00", prod.vProd));
    }
  }
  EXPECT_EQ(achados, kItens);
}

// The words of a page inside a box (mm from the paper's top left corner), in reading order,
// joined by one blank; each must lie whole inside the box.
std::string NaCaixa(const std::vector<Palavra>& ps, double x, double y, double w, double h) {
  constexpr double kPt = 72.0 / 25.4;
  std::vector<Palavra> dentro;
  for (const Palavra& p : ps) {
    const double mx = (p.x0 + p.x1) / 2, my = (p.y0 + p.y1) / 2;
    if (mx < x * kPt || mx > (x + w) * kPt || my < y * kPt || my > (y + h) * kPt) continue;
    EXPECT_GE(p.x0, x * kPt - 0.5) << p.texto;
    EXPECT_LE(p.x1, (x + w) * kPt + 0.5) << p.texto;
    EXPECT_LE(p.y1, (y + h) * kPt + 0.5) << p.texto;
    dentro.push_back(p);
  }
  // Lines first (words whose tops are within a third of their height), then left to right.
  std::stable_sort(dentro.begin(), dentro.end(), [](const Palavra& a, const Palavra& b) {
    if (std::abs(a.y0 - b.y0) > (a.y1 - a.y0) / 3) return a.y0 < b.y0;
    return a.x0 < b.x0;
  });
  std::string r;
  for (const Palavra& p : dentro) r += (r.empty() ? "" : " ") + p.texto;
  return r;
}

// A supplier's note at the layout's maxima: the issuer's and the recipient's name, street,
// number, complement and district of 60 characters, 5,000 characters of complementary
// information and 2,000 of the tax authority's. The issuer's block shows every part of its
// address (municipality, state, postal code and phone included) inside its box; each of the
// recipient's texts inside its cell; the remarks fill the first sheet's box and go on at the top
// of the next sheet, every word once and in order; "FOLHA x/y" counts the sheets; nothing
// is cut anywhere.
TEST_F(Danfe, ANoteAtTheLayoutsMaximaPrintsEveryTextWholeOverItsSheets) {
  TNFe modelo = escrita::DocumentoCompleto55();
  auto sessenta = [](std::string t) {
    for (int i = 2; t.size() < 60; ++i) t += " PARTE" + std::to_string(i);
    return Trim(t.substr(0, 60));
  };
  for (TEndereco* e : {static_cast<TEndereco*>(&modelo.Emit.EnderEmit), static_cast<TEndereco*>(&modelo.Dest.EnderDest)}) {
    const std::string quem = e == &modelo.Emit.EnderEmit ? "EMI" : "DST";
    e->xLgr = sessenta("AVENIDA " + quem + " DOS ESTADOS");
    e->nro = sessenta("NUMERO " + quem + " 1500");
    e->xCpl = sessenta("BLOCO " + quem + " GALPAO");
    e->xBairro = sessenta("BAIRRO " + quem + " JARDIM");
    e->xMun = e == &modelo.Emit.EnderEmit ? "SAO BERNARDO DO CAMPO" : "SANTANA DE PARNAIBA";
    e->UF = "SP";
    e->CEP = e == &modelo.Emit.EnderEmit ? 9750000 : 6500000;
    e->fone = e == &modelo.Emit.EnderEmit ? "11943218765" : "1141234567";
  }
  modelo.Emit.xNome = sessenta("EMITENTE COMERCIO DE ALIMENTOS");
  modelo.Dest.xNome = sessenta("DESTINATARIO SUPERMERCADOS REUNIDOS");
  std::string cpl, fisco;
  for (int i = 1; cpl.size() + 8 <= 5000; ++i) cpl += (cpl.empty() ? "" : " ") + ("C" + std::to_string(100000 + i));
  for (int i = 1; fisco.size() + 8 <= 2000; ++i) fisco += (fisco.empty() ? "" : " ") + ("F" + std::to_string(100000 + i));
  modelo.InfAdic.infCpl = cpl;
  modelo.InfAdic.infAdFisco = fisco;
  NotaFiscal& n = Nota(modelo);
  Autorizar(n.NFe());
  n.ImprimirPDF();
  const int paginas = Paginas(danfe.ArquivoPDF);
  ASSERT_GE(paginas, 2);
  if (const char* d = std::getenv("QUIREL_KEEP_PDF")) std::system(("cp '" + danfe.ArquivoPDF + "' '" + d + "'").c_str());

  const TEndereco& e = n.NFe().Emit.EnderEmit;
  const TEndereco& d = n.NFe().Dest.EnderDest;
  const std::vector<Palavra> p1 = Palavras(danfe.ArquivoPDF, 1);
  // The issuer's block beside the logo (the page's margin is 5 mm).
  EXPECT_EQ(NaCaixa(p1, 29, 26, 55, 10), n.NFe().Emit.xNome);
  EXPECT_EQ(NaCaixa(p1, 29, 36, 55, 20.5), e.xLgr + ", " + e.nro + " " + e.xCpl + " - " + e.xBairro +
                                              " - SAO BERNARDO DO CAMPO/SP - CEP 09750-000 - Fone: 11943218765");
  // The recipient's cells, below their captions.
  EXPECT_EQ(NaCaixa(p1, 5, 77.5, 120, 4.5), n.NFe().Dest.xNome);
  EXPECT_EQ(NaCaixa(p1, 5, 84.5, 95, 4.5), d.xLgr + ", " + d.nro + " " + d.xCpl);
  EXPECT_EQ(NaCaixa(p1, 100, 84.5, 45, 4.5), d.xBairro);
  EXPECT_EQ(NaCaixa(p1, 145, 84.5, 25, 4.5), "06500-000");
  EXPECT_EQ(NaCaixa(p1, 5, 91.5, 80, 4.5), "SANTANA DE PARNAIBA");
  EXPECT_EQ(NaCaixa(p1, 85, 91.5, 35, 4.5), "1141234567");

  std::string lidoCpl, lidoFisco;
  constexpr double kPt = 72.0 / 25.4;
  for (int pagina = 1; pagina <= paginas; ++pagina) {
    SCOPED_TRACE("página " + std::to_string(pagina));
    const std::vector<Palavra> ps = Palavras(danfe.ArquivoPDF, pagina);
    EXPECT_EQ(Cortadas(ps), std::vector<std::string>{});
    EXPECT_NE(TextoPDF(danfe.ArquivoPDF, pagina).find("FOLHA " + std::to_string(pagina) + "/" + std::to_string(paginas)),
              std::string::npos);
    double ultima = 0;
    for (const Palavra& p : ps) {
      EXPECT_LE(p.y1, (297 - 5) * kPt) << p.texto;
      if (p.texto.size() == 7 && p.texto[0] == 'C' && p.texto[1] == '1') {
        lidoCpl += (lidoCpl.empty() ? "" : " ") + p.texto;
        EXPECT_LE(p.x1, (5 + 130) * kPt + 0.5) << p.texto;
        ultima = std::max(ultima, p.y1);
      } else if (p.texto.size() == 7 && p.texto[0] == 'F' && p.texto[1] == '1') {
        lidoFisco += (lidoFisco.empty() ? "" : " ") + p.texto;
        EXPECT_GE(p.x0, (5 + 130) * kPt - 0.5) << p.texto;
      }
    }
    // The first sheet's box is filled down to the footer before the text goes on.
    if (pagina == 1) EXPECT_GT(ultima, (297 - 5 - 6 - 8) * kPt);
  }
  EXPECT_EQ(lidoCpl, cpl);
  EXPECT_EQ(lidoFisco, fisco);
}

// A supplier's note read from its XML, as the entries read it: U+FDD0, a character XML admits
// and cairo refuses in a PDF's text, first in the emitter's name and inside an item's description,
// and on every one of 30 items its additional information (a supplier's lot and validity, a
// return's IPI lines): every sheet drawn and counted, each item's description with its
// information beneath it, whole, in its own cell and in order over the sheets, the noncharacter
// drawn as the replacement mark; the code and value of every item, the note's total and its
// complementary information present.
TEST_F(Danfe, ASuppliersNoteWithANoncharacterAndItemInformationPrintsEveryItemTotalAndTextOverItsSheets) {
  const std::string nao = "\xEF\xB7\x90", marca = "\xEF\xBF\xBD";
  TNFe modelo = escrita::DocumentoBase();
  const TDetCollectionItem base = modelo.Det[0];
  modelo.Det.Clear();
  const std::string palavras[] = {"FABRICANTE", "ALIMENTOS", "REUNIDOS", "LOTE", "VALIDADE", "CONSERVAR", "EM",
                                  "LOCAL", "SECO", "E", "AREJADO", "APOS", "ABERTO", "CONSUMIR", "DIAS"};
  const int kItens = 30;
  for (int i = 1; i <= kItens; ++i) {
    TDetCollectionItem& d = modelo.Det.New();
    d = base;
    d.Prod.nItem = i;
    d.Prod.cProd = "P" + std::to_string(1000 + i);
    d.Prod.xProd = "PRODUTO" + std::to_string(100 + i) + " BISCOITO RECHEADO SABOR " + std::to_string(i);
    d.Prod.vProd = Currency(10 + i);
    if (i % 10 == 0) {
      d.infAdProd = " Base IPI : 1.234,00\r\n Valor IPI : 12,34\r\n";
    } else {
      std::string inf = "LOTE L" + std::to_string(5000 + i) + " VALIDADE 31/12/2025";
      for (int k = i; inf.size() < 300 + size_t(i) * 6; ++k) inf += " " + palavras[size_t(k) % std::size(palavras)];
      d.infAdProd = inf;
    }
  }
  modelo.Emit.xNome = "DISTRIBUIDORA DE ALIMENTOS LTDA";
  std::string cpl;
  for (int i = 1; cpl.size() + 8 <= 800; ++i) cpl += (cpl.empty() ? "" : " ") + ("C" + std::to_string(100000 + i));
  modelo.InfAdic.infCpl = cpl;
  std::string xml;
  {
    TNFeComponente gerador;
    NotaFiscal& g = gerador.NotasFiscais().Add();
    g.NFe() = modelo;
    g.GerarXML();
    xml = g.XMLOriginal();
  }
  // The supplier's characters, which our own writer would not write.
  auto troca = [&](const std::string& de, const std::string& para) {
    const auto p = xml.find(de);
    ASSERT_NE(p, std::string::npos) << de;
    xml.replace(p, de.size(), para);
  };
  troca("<xNome>DISTRIBUIDORA", "<xNome>" + nao + "DISTRIBUIDORA");
  troca("PRODUTO107 BISCOITO RECHEADO", "PRODUTO107 BISCOITO " + nao + " RECHEADO");
  ASSERT_TRUE(comp.NotasFiscais().LoadFromString(xml, false));
  NotaFiscal& n = comp.NotasFiscais()[0];
  ASSERT_EQ(n.NFe().Emit.xNome, nao + "DISTRIBUIDORA DE ALIMENTOS LTDA");
  ASSERT_EQ(n.NFe().Det[6].Prod.xProd, "PRODUTO107 BISCOITO " + nao + " RECHEADO SABOR 7");
  Autorizar(n.NFe());
  ASSERT_NO_THROW(n.ImprimirPDF());
  int folhas = 0;
  {
    TReport rep;
    TClientDataSet itens;
    danfe.Montar(rep, itens, n.NFe(), TNFeDANFE::TForma::Normal);
    rep.PrepareReport();
    folhas = rep.PageCount();
  }
  ASSERT_GE(folhas, 3);
  ASSERT_EQ(Paginas(danfe.ArquivoPDF), folhas);

  constexpr double kPt = 72.0 / 25.4, kMargem = 5;
  const double esquerda = (kMargem + 19) * kPt, direita = (kMargem + 64) * kPt;
  std::string descricoes, codigos, todas;
  for (int pagina = 1; pagina <= folhas; ++pagina) {
    SCOPED_TRACE("folha " + std::to_string(pagina));
    const std::string texto = TextoPDF(danfe.ArquivoPDF, pagina);
    todas += texto;
    EXPECT_NE(texto.find("FOLHA " + std::to_string(pagina) + "/" + std::to_string(folhas)), std::string::npos);
    std::vector<Palavra> ps = Palavras(danfe.ArquivoPDF, pagina);
    EXPECT_NE(std::find_if(ps.begin(), ps.end(), [&](const Palavra& p) { return p.texto == marca + "DISTRIBUIDORA"; }),
              ps.end());
    // The items' rows: below the column titles, above the additional data.
    double topo = 0, fim = 1e9;
    for (const Palavra& p : ps)
      if (p.texto == "SERVIÇO") topo = std::max(topo, p.y1);
    for (const Palavra& p : ps)
      if (p.texto == "DADOS" && p.y0 > topo) fim = std::min(fim, p.y0);
    ASSERT_GT(topo, 0);
    std::vector<Palavra> celula;
    for (const Palavra& p : ps) {
      const double meio = (p.x0 + p.x1) / 2;
      if (p.y0 < topo || p.y0 >= fim) continue;
      if (meio > esquerda && meio < direita) {
        EXPECT_GE(p.x0, esquerda - 0.5) << p.texto;
        EXPECT_LE(p.x1, direita + 0.5) << p.texto;
        EXPECT_LE(p.y1, (297 - kMargem) * kPt) << p.texto;
        celula.push_back(p);
      } else if (meio < esquerda) {
        codigos += p.texto + " ";
      }
    }
    std::stable_sort(celula.begin(), celula.end(), [](const Palavra& a, const Palavra& b) {
      if (std::abs(a.y0 - b.y0) > (a.y1 - a.y0) / 3) return a.y0 < b.y0;
      return a.x0 < b.x0;
    });
    for (const Palavra& p : celula) descricoes += (descricoes.empty() ? "" : " ") + p.texto;
  }
  std::string esperadas;
  for (const auto& det : n.NFe().Det) {
    std::string d = det.Prod.xProd;
    for (size_t k; (k = d.find(nao)) != std::string::npos;) d.replace(k, nao.size(), marca);
    esperadas += (esperadas.empty() ? "" : " ") + d;
    std::string inf = det.infAdProd;
    for (char& c : inf)
      if (c == '\r' || c == '\n') c = ' ';
    for (const std::string& w : SplitString(inf, ' '))
      if (!w.empty()) esperadas += " " + w;
    EXPECT_NE(codigos.find(det.Prod.cProd + " "), std::string::npos) << det.Prod.cProd;
    EXPECT_NE(todas.find(FormatCurr("#,##0.00", det.Prod.vProd)), std::string::npos) << det.Prod.cProd;
  }
  EXPECT_EQ(descricoes, esperadas);
  EXPECT_NE(TextoPDF(danfe.ArquivoPDF, 1).find(FormatCurr("#,##0.00", n.NFe().Total.ICMSTot.vNF)), std::string::npos);
  std::string lidoCpl;
  for (int pagina = 1; pagina <= folhas; ++pagina)
    for (const Palavra& p : Palavras(danfe.ArquivoPDF, pagina))
      if (p.texto.size() == 7 && p.texto[0] == 'C' && p.texto[1] == '1') lidoCpl += (lidoCpl.empty() ? "" : " ") + p.texto;
  EXPECT_EQ(lidoCpl, cpl);
}

// The NFC-e receipt's complementary information, 499 characters of the shop's remarks, prints
// whole at the receipt's end, under its own heading below the QR code and the taxes' line.
TEST_F(Danfe, NfceReceiptPrintsItsComplementaryInformationWholeAfterTheQrCode) {
  TNFe modelo = escrita::DocumentoCompleto65();
  std::string cpl = "Observações:";
  for (int i = 1; Length(cpl) < 499; ++i) cpl += " Pedido" + std::to_string(1000 + i) + " entregue ao balcão";
  cpl = Copy(cpl, 1, 499);
  cpl = TrimRight(cpl);
  while (Length(cpl) < 499) cpl += "x";
  ASSERT_EQ(Length(cpl), 499);
  modelo.Ide.tpEmis = teNormal;   // no contingency line before the remarks
  modelo.InfAdic.infCpl = cpl;
  NotaFiscal& n = Nota(modelo);
  Autorizar(n.NFe());
  n.ImprimirPDF();
  const int paginas = Paginas(danfe.ArquivoPDF);
  std::vector<Palavra> ps;
  for (int p = 1; p <= paginas; ++p) {
    std::vector<Palavra> daFolha = Palavras(danfe.ArquivoPDF, p);
    for (Palavra& w : daFolha) w.y0 += p * 10000, w.y1 += p * 10000;   // the sheets one after another
    ps.insert(ps.end(), daFolha.begin(), daFolha.end());
  }
  auto achar = [&](const std::string& t) {
    auto p = std::find_if(ps.begin(), ps.end(), [&](const Palavra& w) { return w.texto == t; });
    return p == ps.end() ? nullptr : &*p;
  };
  const Palavra* tributos = achar("Tributos");
  const Palavra* titulo = achar("COMPLEMENTARES");
  ASSERT_NE(tributos, nullptr);
  ASSERT_NE(titulo, nullptr);
  EXPECT_GT(titulo->y0, tributos->y1);
  std::vector<Palavra> abaixo;
  for (const Palavra& w : ps)
    if (w.y0 > titulo->y1) abaixo.push_back(w);
  std::stable_sort(abaixo.begin(), abaixo.end(), [](const Palavra& a, const Palavra& b) {
    if (std::abs(a.y0 - b.y0) > (a.y1 - a.y0) / 3) return a.y0 < b.y0;
    return a.x0 < b.x0;
  });
  std::string lido;
  for (const Palavra& w : abaixo) lido += (lido.empty() ? "" : " ") + w.texto;
  EXPECT_EQ(lido, cpl);
  EXPECT_EQ(Cortadas(ps), std::vector<std::string>{});
}

// The NFC-e receipt's items likewise: a long description whole, the item's values below it.
TEST_F(Danfe, NfceItemsKeepTheirWholeDescriptionAboveTheirValues) {
  TNFe modelo = escrita::DocumentoCompleto65();
  ASSERT_GE(modelo.Det.Count(), 1);
  const std::string longa = "BISCOITO RECHEADO SABOR CHOCOLATE COM MORANGO PACOTE FAMILIA DE QUATROCENTOS GRAMAS "
                            "EMBALAGEM PROMOCIONAL LEVE MAIS PAGUE MENOS";
  modelo.Det[0].Prod.xProd = longa.substr(0, 120);
  NotaFiscal& n = Nota(modelo);
  Autorizar(n.NFe());
  n.ImprimirPDF();
  const std::vector<Palavra> ps = Palavras(danfe.ArquivoPDF);
  EXPECT_EQ(Cortadas(ps), std::vector<std::string>{});
  std::string texto;
  double ultima = 0;
  for (const Palavra& p : ps) {
    texto += p.texto + " ";
    if (longa.find(p.texto) != std::string::npos && p.texto.size() > 4) ultima = std::max(ultima, p.y1);
  }
  EXPECT_NE(texto.find(longa.substr(0, 120) + " "), std::string::npos) << texto;
  const std::string total = FormatCurr("#,##0.00", n.NFe().Det[0].Prod.vProd);
  auto valor = std::find_if(ps.begin(), ps.end(), [&](const Palavra& p) { return p.texto == total; });
  ASSERT_NE(valor, ps.end());
  EXPECT_GE(valor->y0, ultima - 0.5);
}

TEST_F(Danfe, TheBarcodeIsTheKeyInCode128) {
  NotaFiscal& n = Nota(escrita::DocumentoCompleto55());
  TReport rep;
  TClientDataSet itens;
  danfe.Montar(rep, itens, n.NFe(), TNFeDANFE::TForma::Normal);
  rep.PrepareReport();
  auto simbolos = Ler(rep, 0);
  ASSERT_EQ(simbolos.size(), 1u);
  EXPECT_EQ(simbolos[0].tipo, zbar::ZBAR_CODE128);
  EXPECT_EQ(simbolos[0].dados, n.NumID());
}

TEST_F(Danfe, NfceReceiptCarriesItemsTotalsAndAQrCodeOfTheDocument) {
  NotaFiscal& n = Nota(escrita::DocumentoCompleto65());
  Autorizar(n.NFe());
  ASSERT_FALSE(n.NFe().infNFeSupl.qrCode.empty());
  TReport rep;
  TClientDataSet itens;
  danfe.Montar(rep, itens, n.NFe(), TNFeDANFE::TForma::Normal);
  rep.PrepareReport();
  auto simbolos = Ler(rep, 0);
  ASSERT_EQ(simbolos.size(), 1u);
  EXPECT_EQ(simbolos[0].tipo, zbar::ZBAR_QRCODE);
  EXPECT_EQ(simbolos[0].dados, n.NFe().infNFeSupl.qrCode);

  n.ImprimirPDF();
  std::string texto = TextoPDF(danfe.ArquivoPDF);
  for (const std::string& esperado : {FormatarChaveGrupos(n.NumID()), n.NFe().infNFeSupl.urlChave,
                                      std::string("VALOR A PAGAR R$"), FormatCurr("#,##0.00", n.NFe().Total.ICMSTot.vNF),
                                      std::string("135240000012345"), std::string("Documento Auxiliar da Nota Fiscal de Consumidor")})
    EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
  for (const auto& det : n.NFe().Det) {
    std::string linha = Linha(texto, det.Prod.xProd.substr(0, 15));
    EXPECT_NE(linha, "") << det.Prod.xProd;
    EXPECT_NE(linha.find(FormatCurr("#,##0.00", det.Prod.vProd)), std::string::npos) << linha;
  }
}

// The receipt of a homologation NFC-e not yet authorised, from a branch with the longest name
// the layout takes: the name, the branch's own name and both marks whole; each item's unit
// price, quantity, unit and total under their titles.
TEST_F(Danfe, NfceReceiptShowsTheBranchAndTheMarksWholeAndItsColumnsUnderTheirTitles) {
  TNFe modelo = escrita::DocumentoCompleto65();
  modelo.Ide.tpAmb = taHomologacao;
  modelo.Ide.tpEmis = teNormal;
  modelo.Emit.xNome = "SUPERMERCADO EXEMPLO DA FAMILIA SILVA COMERCIO DE ALIMENTOS";   // 60 characters
  modelo.Emit.xFant = "MERCADO SILVA - LOJA CENTRO";
  NotaFiscal& n = Nota(modelo);
  n.ImprimirPDF();
  const std::vector<Palavra> ps = Palavras(danfe.ArquivoPDF);
  EXPECT_EQ(Cortadas(ps), std::vector<std::string>{});
  std::string texto;
  for (const Palavra& p : ps) texto += p.texto + " ";
  for (const std::string& esperado : {modelo.Emit.xNome, modelo.Emit.xFant,
                                      std::string("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"),
                                      std::string("SEM PROTOCOLO DE AUTORIZAÇÃO - SEM VALOR FISCAL")})
    EXPECT_NE(texto.find(esperado + " "), std::string::npos) << esperado << "\n" << texto;

  // A column title and the items' values in its column: right edges (or centres) together.
  auto titulo = [&](const std::string& t) {
    for (const Palavra& p : ps)
      if (p.texto == t) return p;
    ADD_FAILURE() << "sem o título " << t;
    return Palavra{};
  };
  struct Coluna {
    const char* titulo;
    bool centro;
    std::function<std::string(const nfe::TProd&)> valor;
  } colunas[] = {
      {"UNIT.", false, [&](const nfe::TProd& p) { return FormatFloat("#,##0.0000", p.vUnCom); }},
      {"QTDE", false, [&](const nfe::TProd& p) { return FormatCurr("#,##0.0000", p.qCom); }},
      {"UN", true, [](const nfe::TProd& p) { return p.uCom; }},
      {"TOTAL", false, [](const nfe::TProd& p) { return FormatCurr("#,##0.00", p.vProd); }},
  };
  for (const Coluna& c : colunas) {
    const Palavra t = titulo(c.titulo);
    for (const auto& det : n.NFe().Det) {
      const std::string v = c.valor(det.Prod);
      bool achou = false;
      for (const Palavra& p : ps) {
        if (p.texto != v || p.y0 <= t.y1) continue;
        achou = true;
        double dif = c.centro ? (p.x0 + p.x1) / 2 - (t.x0 + t.x1) / 2 : p.x1 - t.x1;
        EXPECT_NEAR(dif, 0, 1.5) << c.titulo << " / " << v;
      }
      EXPECT_TRUE(achou) << c.titulo << " / " << v;
    }
  }
}

TEST_F(Danfe, PrintingPreviewsEveryDocumentAndTheFormsDiffer) {
  std::vector<std::string> vistos;
  TReport::SetPreviewHandler([&](TReport& r) { vistos.push_back(r.DocumentTitle() + "|" + Trim(r.PageTexts(0).empty() ? "" : "ok")); });
  NotaFiscal& a = Nota(escrita::DocumentoCompleto55());
  TNFe outra = escrita::DocumentoBase();
  outra.Ide.nNF = 77;
  NotaFiscal& b = Nota(outra);
  comp.NotasFiscais().Imprimir();
  ASSERT_EQ(vistos.size(), 2u);
  EXPECT_EQ(vistos[0], "DANFE " + a.NumID() + "|ok");
  EXPECT_EQ(vistos[1], "DANFE " + b.NumID() + "|ok");

  std::vector<std::string> textos;
  TReport::SetPreviewHandler([&](TReport& r) {
    std::string t;
    for (int p = 0; p < r.PageCount(); ++p)
      for (const auto& s : r.PageTexts(p)) t += s + "\n";
    textos.push_back(t);
  });
  a.NFe().Det[0].Prod.xProd = "PRODUTO QUE SO APARECE NA LISTA";
  comp.NotasFiscais().Delete(1);
  comp.NotasFiscais().ImprimirCancelado();
  comp.NotasFiscais().ImprimirResumido();
  TReport::SetPreviewHandler(nullptr);
  ASSERT_EQ(textos.size(), 2u);
  EXPECT_NE(textos[0].find("NF-e CANCELADA"), std::string::npos);
  EXPECT_NE(textos[0].find("PRODUTO QUE SO APARECE NA LISTA"), std::string::npos);
  EXPECT_NE(textos[1].find("DANFE SIMPLIFICADO"), std::string::npos);
  EXPECT_EQ(textos[1].find("PRODUTO QUE SO APARECE NA LISTA"), std::string::npos);
}

TEST_F(Danfe, EnviarEmailSendsTheXmlAndThePdfNamedByTheKey) {
  static quirel::test::AutoridadeTeste ac;
  quirel::test::SmtpFalso smtp(ac);
  TNFeMail mail;
  mail.Smtp.Host = "127.0.0.1";
  mail.Smtp.Porta = smtp.Porta();
  mail.Smtp.Seguranca = TSmtpSeguranca::StartTlsExigido;
  mail.Smtp.Usuario = "loja@quirel.test";
  mail.Smtp.Senha = "segredo";
  mail.Smtp.CAPem = ac.CertificadoPEM();
  mail.De = {"loja@quirel.test", "Mercado Exemplo"};
  comp.MAIL = &mail;
  NotaFiscal& n = Nota(escrita::DocumentoCompleto55());
  n.EnviarEmail("cliente@exemplo.test; outro@exemplo.test", "NF-e " + n.NumID(), {"Segue a nota.", "Obrigado."}, true,
                {"copia@exemplo.test"}, {}, "vendas@quirel.test");
  auto ms = smtp.Mensagens();
  ASSERT_EQ(ms.size(), 1u);
  EXPECT_EQ(ms[0].para, (std::vector<std::string>{"cliente@exemplo.test", "outro@exemplo.test", "copia@exemplo.test"}));
  const std::string& d = ms[0].dados;
  EXPECT_NE(d.find("Reply-To: <vendas@quirel.test>\r\n"), std::string::npos);
  for (const std::string& anexo : {n.NumID() + "-nfe.xml", n.NumID() + "-nfe.pdf"})
    EXPECT_NE(d.find("filename=\"" + anexo + "\""), std::string::npos) << anexo;
  // The XML attached is the document's text, byte for byte.
  auto p = d.find("filename=\"" + n.NumID() + "-nfe.xml\"");
  auto ini = d.find("\r\n\r\n", p) + 4;
  std::string xml;
  ASSERT_TRUE(Base64Decode(d.substr(ini, d.find("\r\n--", ini) - ini), xml));
  EXPECT_EQ(xml, n.XMLOriginal());
  p = d.find("text/plain");
  ini = d.find("\r\n\r\n", p) + 4;
  std::string corpo;
  ASSERT_TRUE(Base64Decode(d.substr(ini, d.find("\r\n--", ini) - ini), corpo));
  EXPECT_EQ(corpo, "Segue a nota.\r\nObrigado.\r\n");
  // A refusal reaches the caller as the NF-e exception with the server's words.
  mail.Smtp.Senha = "errada";
  try {
    n.EnviarEmail("cliente@exemplo.test", "x", {}, false);
    ADD_FAILURE();
  } catch (const ENFeException& e) {
    EXPECT_NE(e.Message().find("535 5.7.8"), std::string::npos) << e.Message();
  }
}

}  // namespace
