// A shop of two establishments of one company, São Paulo (branch 1, the clerk's) and Rio de
// Janeiro (branch 2), each with its own accountant and mailbox: every printed or mailed output of
// the fiscal reports names the branch of its rows. The accountant packages of "TODOS" go one per
// branch, each with that branch's documents, printed list, CNPJ and accountant; the printed lists
// head each branch's rows with its own name and CNPJ; no heading names the clerk's branch over
// another branch's rows.
#include <functional>
#include <map>
#include <vector>

#include "core/funcs/instalacao.h"
#include "core/menu/ambiente.h"
#include "fiscal/relatorios/umapfis.h"
#include "fiscal/relatorios/ureleminot.h"
#include "fiscal/relatorios/urelvndsempis.h"
#include "pacote_teste.h"
#include "platform/os/os.h"
#include "platform/report/report.h"
#include "platform/rtl/inifiles.h"
#include "support/texto_pdf.h"

namespace {

using pacote_teste::AC;
using pacote_teste::Anexo;
using pacote_teste::Corpo;
using pacote_teste::LeZip;
using quirel::test::SmtpFalso;
using quirel::test::TextoPDF;

const std::string kCabSP = "Filial : SAO PAULO - MERCADO BOA VISTA LTDA - CNPJ: 11222333000181";
const std::string kCabRJ = "Filial : RIO - MERCADO BOA VISTA LTDA - CNPJ: 11222333000262";

// The heading a text stands under in a printed list: the last of the two branch headings before
// the text's first appearance ("" when the text is missing or stands under neither).
std::string CabecalhoDe(const std::string& texto, const std::string& linha) {
  const size_t p = texto.find(linha);
  if (p == std::string::npos) return "";
  std::string r;
  size_t melhor = std::string::npos;
  for (const std::string& c : {kCabSP, kCabRJ}) {
    const size_t q = texto.rfind(c, p);
    if (q != std::string::npos && (melhor == std::string::npos || q > melhor)) {
      melhor = q;
      r = c;
    }
  }
  return r;
}

class DuasFiliais : public quirel::test::Ambiente {
protected:
  SmtpFalso smtp{AC()};
  std::vector<std::string> pdfs;   // what the preview was given, as PDF files

  void SetUp() override {
    Ambiente::SetUp();
    LigaTela("TFRelEmiNot", Tela(FRelEmiNot));
    LigaTela("TFMapFis", Tela(FMapFis).Campo("tipMov", &TFMapFis::tipMov));
    LigaTela("TFRelVndSemPis", Tela(FRelVndSemPis));
    CriaJanela();
    Operador(99);
    TIniFile ini(ArquivoInstalacao());
    ini.WriteString("EMAIL", "Arquivo", "arquivo@quirel.test");
    db.Exec("alter table cdcup00d modify CupSit CHAR(2) DEFAULT ''");
    db.Exec("insert ignore into tbcid000 (CidCod,CidNom,CidEst,CidEstIBGE,CidNac,CidNacIBGE) values "
            "('3550308','SAO PAULO','SP','35','BRASIL','1058'),('3304557','RIO DE JANEIRO','RJ','33','BRASIL','1058')");
    const std::string smtpCfg = ",FilSmt='127.0.0.1',FilSmtPrt=" + QuotedStr(std::to_string(smtp.Porta()));
    db.Exec("update cdfil000 set FilRed='SAO PAULO',FilFan='BOA VISTA PAULISTA',FilRaz='MERCADO BOA VISTA LTDA',"
            "FilCGC='11222333000181',FilMunIBG='3550308',FilEma='sp@boavista.test'" + smtpCfg +
            ",FilCntNom='CARLOS PAULISTA',FilCntEma='contabil-sp@escritorio.test' where FilCod=1");
    db.Exec("insert into cdfil000 set FilCod=2,FilRed='RIO',FilFan='BOA VISTA CARIOCA',FilRaz='MERCADO BOA VISTA LTDA',"
            "FilCGC='11222333000262',FilMunIBG='3304557',FilEma='rj@boavista.test'" + smtpCfg +
            ",FilCntNom='RITA CARIOCA',FilCntEma='contabil-rj@escritorio.test'");
    DM->mLoja = 1;

    // Issued notes: two of São Paulo, one of Rio.
    for (auto [fil, ord, num, raz, tot] : {std::tuple{1, 1, 10, "CLIENTE PAULISTA", 100.0}, {1, 2, 11, "CLIENTE PAULISTA", 50.0},
                                           {2, 1, 20, "CLIENTE CARIOCA", 70.0}}) {
      const std::string id = Nota(fil, num);
      db.Exec("insert into cdnot000 (NotFil,NotOrd,NotNum,NotSer,NotMod,NotSta,NotDtEmi,NotDat,NotRaz,NotTot,NotID,NotPes,"
              "NotCod,NotE_S) values (" + std::to_string(fil) + "," + std::to_string(ord) + "," + std::to_string(num) +
              ",1,55,'A','2024-03-10','2024-03-10'," + QuotedStr(raz) + "," + std::to_string(tot) + "," +
              QuotedStr(id) + ",'C',1,'S')");
      db.Exec("insert into cdnotxml (NotFil,NotOrd,NotSeq,NotXML) values (" + std::to_string(fil) + "," +
              std::to_string(ord) + ",0," + QuotedStr("<nfeProc>" + id + "</nfeProc>") + ")");
    }

    // Till coupons: rice sold in São Paulo (terminal 1), beans in Rio (terminal 7).
    db.Exec("replace into tbtip015 (TipCod,TipDsc) values ('04','MONOFASICA')");
    db.Exec("insert into cdpre000 (PreCod,PreCba,PreDsc,PrePISCod,PreUnd,PreVnd,PreImp) values "
            "(1,'7890000000100','ARROZ AGULHINHA','04','UN',35,1),(2,'7890000000200','FEIJAO CARIOCA','04','UN',8,1)");
    db.Exec("insert into cdter000 (TerCod,TerObs,TerFil) values (1,'CAIXA SP',1),(7,'CAIXA RJ',2)");
    for (auto [pdv, dha, fil, cup, prd, sit, tot, chave, esp] :
         {std::tuple{1, "20240315080000", 1, 100, 1, "T1", 35.0, "KSP1", "DIN"},
          {7, "20240315090000", 2, 500, 2, "II", 8.0, "KRJ1", "CRT"}}) {
      const std::string k = std::to_string(pdv) + "," + QuotedStr(dha) + ",1";
      const std::string f = std::to_string(fil), v = std::to_string(tot);
      db.Exec("insert into cdcup000 (CupPdv,CupDHA,CupTrn,CupCup,CupFil,CupDat,CupHor,CupTip,CupDev,CupTot) values (" + k +
              "," + std::to_string(cup) + "," + f + ",'2024-03-15','10:00:00','V','N'," + v + ")");
      db.Exec("insert into cdcup00d (CupPdv,CupDHA,CupTrn,CupSeq,CupFil,CupDat,CupInt,CupSit,CupTot,CupQtd,CupEmb,CupBai,"
              "CupCst,CupVnd,CupDev) values (" + k + ",1," + f + ",'2024-03-15'," + std::to_string(prd) + "," +
              QuotedStr(sit) + "," + v + ",1,1,1,1," + v + ",'N')");
      db.Exec("insert into cdcup00x (CupPdv,CupDHA,CupTrn,CupChv,CupXML) values (" + k + "," + QuotedStr(chave) + "," +
              QuotedStr(std::string("<CFe>") + chave + "</CFe>") + ")");
      db.Exec("insert into cdcup00p (PagPdv,PagDHA,PagTrn,PagSeq,PagFil,PagEsp,PagVal,PagDev) values (" + k + ",1," + f +
              "," + QuotedStr(esp) + "," + v + ",'N')");
    }
    TReport::SetPreviewHandler([this](TReport& r) {
      pdfs.push_back(drives.Path() + "/previa" + std::to_string(pdfs.size()) + ".pdf");
      r.SaveToPDF(pdfs.back());
    });
  }
  void TearDown() override {
    TReport::SetPreviewHandler(nullptr);
    Ambiente::TearDown();
  }

  static std::string Nota(int fil, int num) { return "NFe" + std::string(fil == 1 ? "SP" : "RJ") + std::to_string(num); }

  // Opens a screen by its menu entry on March 2024 and runs `acoes` on it.
  template <class T, class F>
  void NaTela(T*& global, const std::string& entrada, F acoes) {
    bool abriu = false;
    drv.OnModal(entrada == "memFscDocEmi" ? "FRelEmiNot" : entrada == "memFscSPDPISDemSemPIS" ? "FRelVndSemPis" : "FMapFis",
                [&](TForm& f) {
                  abriu = true;
                  global->edtIni.SetDate(EncodeDate(2024, 3, 1));
                  global->edtFim.SetDate(EncodeDate(2024, 3, 31));
                  acoes(*global);
                  f.SetModalResult(mrCancel);
                });
    Item(entrada)->Click();
    EXPECT_TRUE(abriu) << entrada;
  }

  // A caught package: its recipient, sender, body, the zip's entries and the PDF's text.
  struct Recebido {
    std::string para, de, corpo, pdf;
    std::vector<std::string> zip;
  };
  Recebido Le(const SmtpFalso::Mensagem& m, const std::string& nomePdf, const std::string& nomeZip) {
    Recebido r{m.para.empty() ? "" : m.para[0], m.de, Corpo(m), "", {}};
    const std::string base = drives.Path() + "/recebido" + std::to_string(++lidos_);
    SaveFile(base + ".pdf", Anexo(m, nomePdf));
    r.pdf = TextoPDF(base + ".pdf");
    SaveFile(base + ".zip", Anexo(m, nomeZip));
    for (auto& [nome, dados] : LeZip(base + ".zip")) r.zip.push_back(nome);
    return r;
  }

  // What each branch's accountant must receive, and nothing of the other branch.
  struct Esperado {
    const char* para;
    const char* de;
    const char* saudacao;
    const char* cnpj;
    const char* outroCnpj;
    const std::string* cabecalho;
    std::vector<std::string> zip, linhas, alheias;
  };
  void ConfereCada(const std::vector<Recebido>& recebidos, const std::vector<Esperado>& esperados) {
    ASSERT_EQ(recebidos.size(), esperados.size()) << drv.LastMessage();
    for (size_t i = 0; i < esperados.size(); ++i) {
      const Esperado& e = esperados[i];
      const Recebido& r = recebidos[i];
      SCOPED_TRACE(e.para);
      EXPECT_EQ(r.para, e.para);
      EXPECT_EQ(r.de, e.de);
      for (const std::string& s : {std::string(e.saudacao), "CNPJ: " + std::string(e.cnpj),
                                  std::string("Nome Empresarial : MERCADO BOA VISTA LTDA")})
        EXPECT_NE(r.corpo.find(s), std::string::npos) << s << "\n" << r.corpo;
      EXPECT_EQ(r.corpo.find(e.outroCnpj), std::string::npos) << r.corpo;
      EXPECT_EQ(r.zip, e.zip);
      for (const std::string& l : e.linhas) EXPECT_EQ(CabecalhoDe(r.pdf, l), *e.cabecalho) << l << "\n" << r.pdf;
      for (const std::string& l : e.alheias) EXPECT_EQ(r.pdf.find(l), std::string::npos) << l << "\n" << r.pdf;
      EXPECT_EQ(r.pdf.find(e.outroCnpj), std::string::npos) << r.pdf;
    }
  }

private:
  int lidos_ = 0;
};

// "TODOS" to the accountant (or to another address): one package per branch, each with its own
// notes, its printed list under its own heading and summary, its CNPJ in the mail, from its own
// mailbox and, for the accountant, to its own accountant.
TEST_F(DuasFiliais, IssuedNotesOfEveryBranchGoOnePackagePerBranch) {
  struct Caso {
    const char* nome;
    bool outro;   // "Enviar para Outro Email" instead of the accountant
    const char* paraSP;
    const char* paraRJ;
    const char* saudacao;   // "" : each branch's accountant
  } casos[] = {
      {"contador", false, "contabil-sp@escritorio.test", "contabil-rj@escritorio.test", ""},
      {"outro email", true, "dona@boavista.test", "dona@boavista.test", "Prezado dona,"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const size_t antes = smtp.Mensagens().size();
    NaTela(FRelEmiNot, "memFscDocEmi", [&](TFRelEmiNot& t) {
      ASSERT_EQ(t.cmbFil.Text(), "TODOS");
      t.cmdFlt.Click();
      ASSERT_EQ(t.cds.RecordCount(), 3);
      if (!c.outro) return t.cmdEnv.Click();
      ASSERT_TRUE(drv.Popup(t.cmdEnv, "mnuEnvOut"));
      t.edtOutNom.SetText("dona");
      t.edtOutEma.SetText("dona@boavista.test");
      t.edtOutEma.SetFocus();
      drv.Key(VK_RETURN);
    });
    const auto ms = smtp.Mensagens();
    std::vector<Recebido> recebidos;
    for (size_t i = antes; i < ms.size(); ++i) recebidos.push_back(Le(ms[i], "NFEmitidas.pdf", "NotEmitidas.zip"));
    const std::string saudSP = *c.saudacao ? c.saudacao : "Prezado(a) Contador(a) CARLOS PAULISTA,";
    const std::string saudRJ = *c.saudacao ? c.saudacao : "Prezado(a) Contador(a) RITA CARIOCA,";
    ConfereCada(recebidos,
                {{c.paraSP, "sp@boavista.test", saudSP.c_str(), "11222333000181", "11222333000262", &kCabSP,
                  {Nota(1, 10) + ".xml", Nota(1, 11) + ".xml"}, {"CLIENTE PAULISTA", "150,00"},
                  {"CLIENTE CARIOCA", "70,00", "BOA VISTA CARIOCA"}},
                 {c.paraRJ, "rj@boavista.test", saudRJ.c_str(), "11222333000262", "11222333000181", &kCabRJ,
                  {Nota(2, 20) + ".xml"}, {"CLIENTE CARIOCA", "70,00"},
                  {"CLIENTE PAULISTA", "150,00", "BOA VISTA PAULISTA"}}});
  }
}

TEST_F(DuasFiliais, SalesMapOfEveryBranchGoesOnePackagePerBranch) {
  for (int det : {0, 1}) {   // per coupon, per day
    SCOPED_TRACE(det);
    const size_t antes = smtp.Mensagens().size();
    NaTela(FMapFis, "memFscMapSai", [&](TFMapFis& t) {
      t.cmbDet.SelectByUser(det);
      t.cmdFlt.Click();
      t.cmdEnv.Click();
    });
    const auto ms = smtp.Mensagens();
    std::vector<Recebido> recebidos;
    for (size_t i = antes; i < ms.size(); ++i) recebidos.push_back(Le(ms[i], "MapaFiscal.pdf", "MapaFiscal.zip"));
    ConfereCada(recebidos, {{"contabil-sp@escritorio.test", "sp@boavista.test", "Prezado(a) Contador(a) CARLOS PAULISTA,",
                             "11222333000181", "11222333000262", &kCabSP, {"CFeKSP1.xml"}, {"35,00"},
                             {"8,00", "BOA VISTA CARIOCA"}},
                            {"contabil-rj@escritorio.test", "rj@boavista.test", "Prezado(a) Contador(a) RITA CARIOCA,",
                             "11222333000262", "11222333000181", &kCabRJ, {"CFeKRJ1.xml"}, {"8,00"},
                             {"35,00", "BOA VISTA PAULISTA"}}});
  }
}

// A branch of "TODOS" whose accountant has no address, or an address or copy that is no mailbox
// (cut before its domain), stops both packages before any file is written or any mail is sent,
// naming the branch or the address.
TEST_F(DuasFiliais, ABranchWithoutAnAccountantToMailStopsEveryPackageNamingIt) {
  struct Caso {
    const char* ema;
    const char* copia;
    const char* mensagem;
  } casos[] = {
      {"", "", "Email do contador da filial RIO ainda não configurado !!!"},
      {"contabil-rj@escritorio", "", "Endereço de e-mail inválido: contabil-rj@escritorio"},
      {"contabil-rj@escritorio.test", "socio.do.escritorio.contabil.do.rio.de.janei",
       "Endereço de e-mail inválido: socio.do.escritorio.contabil.do.rio.de.janei"},
  };
  const std::string tmp = MapPath("c:\\pelmo\\tmp\\");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensagem);
    db.Exec("update cdfil000 set FilCntEma=" + QuotedStr(c.ema) + ",FilCntECC=" + QuotedStr(c.copia) +
            " where FilCod=2");
    NaTela(FRelEmiNot, "memFscDocEmi", [&](TFRelEmiNot& t) {
      t.cmdFlt.Click();
      t.cmdEnv.Click();
      EXPECT_EQ(drv.LastMessage(), c.mensagem);
    });
    NaTela(FMapFis, "memFscMapSai", [&](TFMapFis& t) {
      t.cmdFlt.Click();
      t.cmdEnv.Click();
      EXPECT_EQ(drv.LastMessage(), c.mensagem);
    });
    EXPECT_TRUE(smtp.Mensagens().empty());
    EXPECT_EQ(smtp.Conexoes(), 0);
    for (const char* f : {"NotEmitidas.zip", "NFEmitidas.pdf", "MapaFiscal.zip", "MapaFiscal.pdf"})
      EXPECT_FALSE(FileExists(tmp + f)) << f;
  }
}

// The printed lists: with "TODOS" each branch's rows under its own heading, the page naming every
// branch; with Rio chosen by the São Paulo clerk, nothing of São Paulo. The maps' products are
// every branch's whatever the map shows, so they are printed as for "TODOS".
TEST_F(DuasFiliais, PrintedListsHeadEachBranchsRowsWithItsOwnNameAndCnpj) {
  struct Relatorio {
    const char* nome;
    std::function<void()> imprime;   // prints with the branch `fil` chosen
    std::vector<std::string> sp, rj;   // texts of São Paulo's rows and of Rio's
    bool todas = false;                // every branch's rows whatever the branch chosen
  };
  int fil = 0;
  auto mapa = [&](const char* entrada, int det, bool produtos) {
    return [&, entrada, det, produtos] {
      NaTela(FMapFis, entrada, [&](TFMapFis& t) {
        t.cmbFil.SelectByUser(fil);
        t.cmbDet.SelectByUser(det);
        t.cmdFlt.Click();
        if (produtos) t.cmdPrd.Click();
        else t.cmdImp.Click();
      });
    };
  };
  const Relatorio relatorios[] = {
      {"notas emitidas",
       [&] {
         NaTela(FRelEmiNot, "memFscDocEmi", [&](TFRelEmiNot& t) {
           t.cmbFil.SelectByUser(fil);
           t.cmdFlt.Click();
           t.cmdImp.Click();
         });
       },
       {"CLIENTE PAULISTA"}, {"CLIENTE CARIOCA"}},
      {"mapa fiscal por cupom", mapa("memFscMapSai", 0, false), {"KSP1"}, {"KRJ1"}},
      {"mapa geral por dia", mapa("memFinRelMapGer", 1, false), {"35,00"}, {"8,00"}},
      {"produtos do mapa", mapa("memFscMapSai", 0, true), {"ARROZ AGULHINHA"}, {"FEIJAO CARIOCA"}, true},
  };
  for (const Relatorio& r : relatorios) {
    SCOPED_TRACE(r.nome);
    for (int f : {0, 2}) {
      SCOPED_TRACE(f);
      fil = f;
      pdfs.clear();
      r.imprime();
      EXPECT_TRUE(drv.Dialogs.empty()) << drv.LastMessage();
      ASSERT_EQ(pdfs.size(), 1u);
      const std::string texto = TextoPDF(pdfs[0]);
      for (const std::string& l : r.rj) EXPECT_EQ(CabecalhoDe(texto, l), kCabRJ) << l << "\n" << texto;
      if (f == 0 || r.todas) {
        for (const std::string& l : r.sp) EXPECT_EQ(CabecalhoDe(texto, l), kCabSP) << l << "\n" << texto;
        for (const char* s : {"BOA VISTA PAULISTA / BOA VISTA CARIOCA", "Todas as filiais"})
          EXPECT_NE(texto.find(s), std::string::npos) << s << "\n" << texto;
      } else {
        EXPECT_NE(texto.find("BOA VISTA CARIOCA"), std::string::npos) << texto;
        for (const char* s : {"BOA VISTA PAULISTA", "SAO PAULO", "11222333000181"})
          EXPECT_EQ(texto.find(s), std::string::npos) << s << "\n" << texto;
      }
    }
  }
}

// Lists whose rows add up every branch's sales (the payments statement, the PIS/COFINS
// segregation) say so above them; with Rio chosen they are headed by Rio, not by the clerk's São
// Paulo.
TEST_F(DuasFiliais, SummedStatementsAreHeadedByTheBranchesTheySum) {
  struct Caso {
    int fil;
    const char* nomCli;
    std::vector<std::string> segregacao, ausentes;
  } casos[] = {
      {0, "BOA VISTA PAULISTA / BOA VISTA CARIOCA", {"BOA VISTA PAULISTA / BOA VISTA CARIOCA", "Todas as filiais", "43,00"}, {}},
      {2, "BOA VISTA CARIOCA", {"BOA VISTA CARIOCA", kCabRJ, "8,00"}, {"BOA VISTA PAULISTA", "11222333000181", "35,00"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fil);
    std::map<std::string, std::string> v;
    NaTela(FMapFis, "memFscMapSai", [&](TFMapFis& t) {
      t.cmbFil.SelectByUser(c.fil);
      t.cmdFlt.Click();
      t.cmdPag.Click();
      v = std::map<std::string, std::string>(t.UltimasVariaveis.begin(), t.UltimasVariaveis.end());
    });
    EXPECT_EQ(v["NomCli"], c.nomCli);
    pdfs.clear();
    NaTela(FRelVndSemPis, "memFscSPDPISDemSemPIS", [&](TFRelVndSemPis& t) {
      t.cmbFil.SelectByUser(c.fil);
      t.cmdFiltro.Click();
      t.cmdListagem.Click();
    });
    ASSERT_EQ(pdfs.size(), 1u) << drv.LastMessage();
    const std::string texto = TextoPDF(pdfs[0]);
    for (const std::string& s : c.segregacao) EXPECT_NE(texto.find(s), std::string::npos) << s << "\n" << texto;
    for (const std::string& s : c.ausentes) EXPECT_EQ(texto.find(s), std::string::npos) << s << "\n" << texto;
  }
}

}  // namespace
