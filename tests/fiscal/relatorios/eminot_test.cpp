// The issued-notes report on a fixture of notes in two branches (every state, a typed note, a
// note without stored XML, notes of a customer and of a supplier): the summary by state under
// the branch and party filters, the buttons disabled after a filter changes, the printed list,
// and the package read back (zip entries equal to the stored XML) and caught by the SMTP
// stand-in for each destination, with each stop message.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "core/dm/udm_consultas.h"
#include "core/funcs/instalacao.h"
#include "core/menu/ambiente.h"
#include "fiscal/email/uenvemail.h"
#include "fiscal/emissao/comuns.h"
#include "fiscal/relatorios/pacote.h"
#include "fiscal/relatorios/ureleminot.h"
#include "platform/os/os.h"
#include "platform/report/report.h"
#include "platform/rtl/inifiles.h"
#include "pacote_teste.h"
#include "support/temp_folder.h"
#include "support/texto_pdf.h"

namespace {

using pacote_teste::AC;
using pacote_teste::Anexo;
using pacote_teste::Corpo;
using pacote_teste::LeZip;
using quirel::test::SmtpFalso;

class EmiNot : public quirel::test::Ambiente {
protected:
  SmtpFalso smtp{AC()};

  void SetUp() override {
    Ambiente::SetUp();
    LigaTela("TFRelEmiNot", Tela(FRelEmiNot));
    CriaJanela();
    Operador(99);
    TIniFile ini(ArquivoInstalacao());
    ini.WriteString("EMAIL", "Arquivo", "arquivo@quirel.test");
    db.Exec("insert ignore into tbcid000 (CidCod,CidNom,CidEst,CidEstIBGE,CidNac,CidNacIBGE) values "
            "('3550308','SAO PAULO','SP','35','BRASIL','1058')");
    db.Exec("update cdfil000 set FilRed='CENTRO',FilRaz='LOJA CENTRO LTDA',FilCGC='11222333000181',"
            "FilMunIBG='3550308',FilEma='loja@quirel.test',FilSmt='127.0.0.1',FilSmtPrt=" +
            QuotedStr(std::to_string(smtp.Porta())) +
            ",FilCntNom=' JOSE CONTADOR ',FilCntEma='contador@escritorio.test',FilCntECC='socio@escritorio.test' "
            "where FilCod=1");
    db.Exec("insert into cdfil000 (FilCod,FilRed,FilRaz,FilCGC,FilMunIBG) values (3,'BAIRRO','LOJA BAIRRO LTDA',"
            "'44555666000199','3550308')");
    db.Exec("insert into cdpes000 (PesCod,PesNom,PesEma) values (1,'ANA SILVA','ana@cliente.test'),"
            "(2,'BRUNO LIMA',''),(3,'DISTRIBUIDORA SUL','compras@sul.test')");
    db.Exec("insert into cdcli000 (CliCod,CliNom,CliCad) values (1,'ANA SILVA',1),(2,'BRUNO LIMA',2)");
    db.Exec("insert into cdfor000 (ForCod,ForRaz,ForCad) values (1,'DISTRIBUIDORA SUL',3)");
    struct Nota {
      int fil, num;
      const char* sta;
      const char* pes;
      int cod;
      double tot;
      bool xml;
    };
    const Nota notas[] = {
        {1, 1, "A", "C", 1, 100, true}, {1, 2, "C", "C", 1, 50, true},  {1, 3, "G", "C", 2, 30, true},
        {1, 4, "I", "C", 1, 20, true},  {1, 5, "D", "C", 1, 999, true}, {1, 6, "A", "F", 1, 70, false},
        {3, 1, "A", "C", 1, 200, true},
    };
    for (const Nota& n : notas) {
      std::string id = "NFe3524031122233300018155001" + std::to_string(100000000 + n.num) + std::to_string(n.fil) +
                       "2345678" + std::to_string(n.num);
      db.Exec("insert into cdnot000 (NotFil,NotOrd,NotNum,NotSer,NotMod,NotSta,NotDtEmi,NotDat,NotRaz,NotTot,NotID,NotPes,"
              "NotCod,NotE_S) values (" + std::to_string(n.fil) + "," + std::to_string(n.num) + "," +
              std::to_string(n.num) + ",1,55," + QuotedStr(n.sta) + ",'2024-03-10','2024-03-10'," +
              QuotedStr(std::string(n.pes) == "C" ? "CLIENTE " + std::to_string(n.cod) : "FORNECEDOR") + "," +
              std::to_string(n.tot) + "," + QuotedStr(id) + "," + QuotedStr(n.pes) + "," + std::to_string(n.cod) +
              ",'S')");
      if (n.xml)
        db.Exec("insert into cdnotxml (NotFil,NotOrd,NotSeq,NotXML) values (" + std::to_string(n.fil) + "," +
                std::to_string(n.num) + ",0," + QuotedStr(Xml(n.fil, n.num)) + ")");
    }
    // Events kept after the notes: the cancellation of note 2 (after a correction letter of its
    // own), and a correction letter of note 1, which is no cancellation.
    db.Exec("insert into cdnotxml (NotFil,NotOrd,NotSeq,NotXML) values (1,2,1," + QuotedStr(Evento(110110, 2)) +
            "),(1,2,2," + QuotedStr(Evento(110111, 2)) + "),(1,1,1," + QuotedStr(Evento(110110, 1)) + ")");
  }
  static std::string Evento(int tipo, int num) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe versao=\"1.00\"><evento><infEvento><tpEvento>" +
           std::to_string(tipo) + "</tpEvento><nNF>" + std::to_string(num) + "</nNF></infEvento></evento><retEvento>"
           "<infEvento><cStat>135</cStat><tpEvento>" + std::to_string(tipo) + "</tpEvento></infEvento></retEvento>"
           "</procEventoNFe>";
  }
  static std::string Nome(int fil, int num) {
    return "NFe3524031122233300018155001" + std::to_string(100000000 + num) + std::to_string(fil) + "2345678" +
           std::to_string(num);
  }
  static std::string Xml(int fil, int num) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc><NFe><infNFe><ide><nNF>" + std::to_string(num) +
           "</nNF></ide><emit>" + std::to_string(fil) + "</emit><xNome>AÇÚCAR</xNome></infNFe></NFe></nfeProc>";
  }
  // The list of branch 1 filtered and printed to a PDF of that name in the drives folder.
  std::string ListaImpressa(const std::string& nome) {
    const std::string pdf = drives.Path() + "/" + nome;
    TReport::SetPreviewHandler([&](TReport& r) { r.SaveToPDF(pdf); });
    NaTela([&](TFRelEmiNot& t) {
      t.cmbFil.SelectByUser(1);
      t.cmdFlt.Click();
      t.cmdImp.Click();
    });
    TReport::SetPreviewHandler(nullptr);
    return pdf;
  }
  template <class F>
  void NaTela(F acoes) {
    bool abriu = false;
    drv.OnModal("FRelEmiNot", [&](TForm& f) {
      abriu = true;
      auto& t = *FRelEmiNot;
      t.edtIni.SetDate(EncodeDate(2024, 3, 1));
      t.edtFim.SetDate(EncodeDate(2024, 3, 31));
      acoes(t);
      f.SetModalResult(mrCancel);
    });
    Item("memFscDocEmi")->Click();
    EXPECT_TRUE(abriu);
  }
  // The package of branch CENTRO's notes of March written into a folder ("Gerar arquivos"): the
  // zip's path.
  std::string PacoteNaPasta() {
    const std::string pasta = drives.Path() + "/contabil";
    ForceDirectories(pasta);
    NaTela([&](TFRelEmiNot& t) {
      t.cmbFil.SelectByUser(1);
      t.cmdFlt.Click();
      ASSERT_TRUE(drv.Popup(t.cmdEnv, "mnuGerArq"));
      drv.AnswerFile(pasta);
      t.cmdDir.Click();
    });
    return pasta + "/NotEmitidas.zip";
  }
  static std::vector<std::string> Resumo(TFRelEmiNot& t) {
    return {t.edtEmi.Text(), t.edtEmiTot.Text(), t.edtAut.Text(), t.edtAutTot.Text(), t.edtCnc.Text(),
            t.edtCncTot.Text(), t.edtDng.Text(), t.edtDngTot.Text()};
  }
};

TEST_F(EmiNot, SummaryByStateUnderTheBranchAndPartyFilters) {
  NaTela([&](TFRelEmiNot& t) {
    EXPECT_EQ(t.Caption, "MAPA DE EMISSÃO DE NOTAS FISCAIS");
    EXPECT_EQ(t.cmdEnv.Caption, "CONTADOR");
    EXPECT_EQ(t.DstEma, "C");
    EXPECT_FALSE(t.cmbNom.Enabled());
    struct Caso {
      const char* nome;
      int fil, det, nom;
      std::vector<std::string> resumo;
      const char* envio;
    } casos[] = {
        // the printed note "I" counts among the issued only; the typed note "D" nowhere
        {"todas as filiais", 0, 0, -1, {"6", "470,00", "3", "370,00", "1", "50,00", "1", "30,00"}, "CONTADOR"},
        {"CENTRO", 1, 0, -1, {"5", "270,00", "2", "170,00", "1", "50,00", "1", "30,00"}, "CONTADOR"},
        {"CENTRO, cliente ANA", 1, 1, 0, {"3", "170,00", "1", "100,00", "1", "50,00", "0", "0,00"}, "CLIENTE"},
        {"cliente BRUNO", 0, 1, 1, {"1", "30,00", "0", "0,00", "0", "0,00", "1", "30,00"}, "CLIENTE"},
        {"fornecedor", 0, 2, 0, {"1", "70,00", "1", "70,00", "0", "0,00", "0", "0,00"}, "FORNECEDOR"},
    };
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      t.cmbFil.SelectByUser(c.fil);
      t.cmbDet.SelectByUser(c.det);
      if (c.nom >= 0) t.cmbNom.SelectByUser(c.nom);
      EXPECT_FALSE(t.cmdImp.Enabled());
      t.cmdFlt.Click();
      EXPECT_EQ(Resumo(t), c.resumo);
      EXPECT_EQ(t.cmdEnv.Caption, c.envio);
      EXPECT_TRUE(t.cmdImp.Enabled());
      EXPECT_TRUE(t.cmdEnv.Enabled());
    }
    // A date changed after "MOSTRAR" disables printing and sending.
    t.edtFim.SetDate(EncodeDate(2024, 3, 30));
    EXPECT_FALSE(t.cmdImp.Enabled());
    EXPECT_FALSE(t.cmdEnv.Enabled());
  });
}

// A note belongs to the month it was issued in, whenever the authority answered: issued on the
// last day of March and authorised on the 1st of April, it is March's; issued on the last of
// February and authorised in March, February's.
TEST_F(EmiNot, ANoteBelongsToTheMonthOfItsIssueNotOfItsAuthorisation) {
  db.Exec("insert into cdnot000 (NotFil,NotOrd,NotNum,NotSer,NotMod,NotSta,NotDtEmi,NotDte,NotRaz,NotTot,NotPes,NotCod,"
          "NotE_S) values (1,7,7,1,55,'A','2024-03-31','2024-04-01','CLIENTE 1',40,'C',1,'S'),"
          "(1,8,8,1,55,'A','2024-02-29','2024-03-01','CLIENTE 1',15,'C',1,'S')");
  NaTela([&](TFRelEmiNot& t) {
    struct Caso {
      int mes, ultimo;
      std::vector<std::string> emitidas, numeros;
    } casos[] = {{3, 31, {"6", "310,00"}, {"1", "2", "3", "4", "6", "7"}},
                 {4, 30, {"0", "0,00"}, {}},
                 {2, 29, {"1", "15,00"}, {"8"}}};
    t.cmbFil.SelectByUser(1);
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.mes);
      t.edtIni.SetDate(EncodeDate(2024, c.mes, 1));
      t.edtFim.SetDate(EncodeDate(2024, c.mes, c.ultimo));
      t.cmdFlt.Click();
      EXPECT_EQ(Resumo(t)[0], c.emitidas[0]);
      EXPECT_EQ(Resumo(t)[1], c.emitidas[1]);
      std::vector<std::string> numeros;
      for (t.cds.First(); !t.cds.Eof(); t.cds.Next()) numeros.push_back(t.cds.FieldByName("NotNum").AsString());
      EXPECT_EQ(numeros, c.numeros);
    }
  });
}

// A note keeps its municipality as a number and the municipalities are keyed by text: every
// statement joining the two reads one municipality per note by its key. Compared as text with
// number, the server read all 5,570 for every note (the list of three branches of 2,000 notes took
// 8 to 15 s). The list still names each note's municipality.
TEST_F(EmiNot, EveryNoteReadsItsMunicipalityByTheKey) {
  db.Exec("update cdnot000 set NotMunIBGE=3550308 where NotFil=1 and NotOrd=1");
  auto nomeada = [](const std::string& nome) {
    std::string sql;
    for (const TConsultaNomeada& c : ConsultasNomeadas())
      if (c.nome == nome)
        for (const std::string& l : c.linhas) sql += l + " ";
    return sql;
  };
  const std::pair<const char*, std::string> casos[] = {
      {"lista de notas emitidas", TFRelEmiNot::Sql(0, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 31), "", 0)},
      {"capa da NF-e", StringReplace(StringReplace(SqlCapa(), ":fil", "1", true), ":ord", "1", true)},
      {"qrNfeCap", StringReplace(StringReplace(nomeada("qrNfeCap"), ":fil", "1", true), ":ord", "1", true)},
      {"qrEmiNot", nomeada("qrEmiNot")},
  };
  TSQLConnection con;
  db.Configure(con);
  for (const auto& [nome, sql] : casos) {
    SCOPED_TRACE(nome);
    ASSERT_NE(sql.find("tbcid000"), std::string::npos);
    const TSQLConnection::Result r = con.Run("explain " + sql);
    auto coluna = [&](const char* c) {
      for (size_t i = 0; i < r.columns.size(); ++i)
        if (r.columns[i].first == c) return i;
      return r.columns.size();
    };
    int municipios = 0;
    for (const auto& linha : r.rows) {
      const std::string tabela = linha.at(coluna("table")).AsString(), tipo = linha.at(coluna("type")).AsString();
      if (tabela != "m" && tabela != "c") continue;
      ++municipios;
      EXPECT_TRUE(tipo == "eq_ref" || tipo == "ref" || tipo == "const") << tabela << " " << tipo;
      EXPECT_EQ(linha.at(coluna("key")).AsString(), "PRIMARY") << tabela;
    }
    EXPECT_EQ(municipios, 1);
  }
  NaTela([&](TFRelEmiNot& t) {
    t.cmbFil.SelectByUser(1);
    t.cmdFlt.Click();
    ASSERT_TRUE(t.cds.Locate("NotOrd", {Variant(1)}));
    EXPECT_EQ(t.cds.FieldByName("NotMun").AsString(), db.Scalar("select CidNom from tbcid000 where CidCod='3550308'"));
    EXPECT_FALSE(t.cds.FieldByName("NotMun").AsString().empty());
    EXPECT_EQ(t.cds.FieldByName("NotEst").AsString(), "SP");
    ASSERT_TRUE(t.cds.Locate("NotOrd", {Variant(2)}));
    EXPECT_EQ(t.cds.FieldByName("NotMun").AsString(), "");
  });
}

TEST_F(EmiNot, AnEmptySupplierRegisterIsTold) {
  db.Exec("delete from cdfor000");
  NaTela([&](TFRelEmiNot& t) {
    t.cmbDet.SelectByUser(2);
    EXPECT_EQ(drv.LastMessage(), "Não há fornecedores cadastrados");
    EXPECT_EQ(t.cmbDet.ItemIndex(), 0);
    EXPECT_FALSE(t.cmbNom.Enabled());
    EXPECT_EQ(t.DstEma, "C");
  });
}

TEST_F(EmiNot, ThePrintedList) {
  const std::string pdf = ListaImpressa("notas.pdf");
  std::string txt = drives.Path() + "/notas.txt";
  ASSERT_EQ(std::system(("pdftotext -layout " + pdf + " " + txt).c_str()), 0);
  std::string texto = LoadFile(txt);
  for (const char* s : {"Relatório de Emissão de Notas Fiscais", "Período : 01/03/2024 a 31/03/2024", "CLIENTE 1",
                        "FORNECEDOR", "270,00", "CANCELADAS", "DENEGADAS",
                        "AUTORIZADO", "CANCELADO"})   // the situations whole, not cut to their column
    EXPECT_NE(texto.find(s), std::string::npos) << s << "\n" << texto;
  EXPECT_EQ(texto.find("999,00"), std::string::npos);   // the typed note
}

// The top of the first word `palavra` on the first page of a PDF, in points from the top, as
// pdftotext -bbox places it (-1 when missing); `depois`: the first such word below that height.
double TopoDaPalavra(const std::string& pdf, const std::string& palavra, double depois = -1) {
  std::string r;
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(("pdftotext -bbox -f 1 -l 1 '" + pdf + "' -").c_str(), "r"), pclose);
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p.get())) > 0) r.append(buf, n);
  for (size_t i = r.find(">" + palavra + "</word>"); i != std::string::npos;
       i = r.find(">" + palavra + "</word>", i + 1)) {
    const size_t y = r.rfind("yMin=\"", i);
    if (y == std::string::npos) continue;
    const double topo = std::stod(r.substr(y + 6));
    if (topo > depois) return topo;
  }
  return -1;
}

// A branch's notes come right under its heading: the homologation heading, empty for the shop's
// own notes, leaves no blank line above them.
TEST_F(EmiNot, TheRowsOfABranchFollowItsHeadingWithoutABlankLine) {
  const std::string pdf = ListaImpressa("notas_cabecalho.pdf");
  const double cabecalho = TopoDaPalavra(pdf, "Filial");
  ASSERT_GT(cabecalho, 0) << quirel::test::TextoPDF(pdf);
  const double linha = TopoDaPalavra(pdf, "CLIENTE", cabecalho);
  ASSERT_GT(linha, 0) << quirel::test::TextoPDF(pdf);
  // The heading's band is 7 mm high: its first row starts within it plus a line, not a line lower.
  EXPECT_LT(linha - cabecalho, 10 * 72 / 25.4);
}

// An operator without the right to print the list (RELMAPFIS) still sends and files the list of
// this run: the PDF left in the work folder by an earlier run (another branch's) never goes in
// its place, and no earlier file stays in the chosen folder as if it were this run's.
TEST_F(EmiNot, APackageCarriesTheListOfItsOwnRunWhateverThePrintRight) {
  const std::string pasta = drives.Path() + "/contabil";
  ForceDirectories(pasta);
  SaveFile(pasta + "/NFEmitidas.pdf", "%PDF-1.4 arquivo de outra vez");
  db.Exec("update cdfil000 set FilEma='bairro@quirel.test',FilSmt='127.0.0.1',FilSmtPrt=" +
          QuotedStr(std::to_string(smtp.Porta())) + " where FilCod=3");
  std::vector<std::string> previas;
  TReport::SetPreviewHandler([&](TReport& r) { previas.push_back(r.DocumentTitle()); });
  NaTela([&](TFRelEmiNot& t) {
    // An earlier run, by an operator who may print: BAIRRO's list to another address.
    t.cmbFil.SelectByUser(2);
    t.cmdFlt.Click();
    ASSERT_TRUE(drv.Popup(t.cmdEnv, "mnuEnvOut"));
    t.edtOutNom.SetText("maria");
    t.edtOutEma.SetText("maria@bairro.test");
    t.edtOutEma.SetFocus();
    drv.Key(VK_RETURN);
    ASSERT_EQ(smtp.Mensagens().size(), 1u) << drv.LastMessage();
    // Now the right is taken away: IMPRIMIR does nothing, the packages go with their own list.
    Rotina("RELMAPFIS", 100);
    t.cmbFil.SelectByUser(1);
    t.cmdFlt.Click();
    t.cmdImp.Click();
    EXPECT_TRUE(previas.empty());
    ASSERT_TRUE(drv.Popup(t.cmdEnv, "mnuEnvCnt"));
    ASSERT_TRUE(drv.Popup(t.cmdEnv, "mnuGerArq"));
    drv.AnswerFile(pasta);
    t.cmdDir.Click();
    EXPECT_EQ(drv.LastMessage(), "Arquivos Gerados em " + pasta + "/");
  });
  TReport::SetPreviewHandler(nullptr);
  const auto ms = smtp.Mensagens();
  ASSERT_EQ(ms.size(), 2u) << drv.LastMessage();
  const std::string recebido = drives.Path() + "/recebido.pdf";
  SaveFile(recebido, Anexo(ms[1], "NFEmitidas.pdf"));
  for (const std::string& lista : {recebido, pasta + "/NFEmitidas.pdf"}) {
    SCOPED_TRACE(lista);
    const std::string texto = quirel::test::TextoPDF(lista);
    // CENTRO's notes and summary, nothing of BAIRRO's (200,00)
    for (const char* s : {"CLIENTE 1", "270,00", "CENTRO"}) EXPECT_NE(texto.find(s), std::string::npos) << s << "\n" << texto;
    for (const char* s : {"200,00", "BAIRRO"}) EXPECT_EQ(texto.find(s), std::string::npos) << s << "\n" << texto;
  }
}

TEST_F(EmiNot, PackageToEachDestination) {
  const std::string tmp = MapPath("c:\\pelmo\\tmp\\");
  NaTela([&](TFRelEmiNot& t) {
    t.cmbFil.SelectByUser(1);
    t.cmdFlt.Click();
    // The accountant of the chosen branch.
    t.cmdEnv.Click();
    ASSERT_EQ(smtp.Mensagens().size(), 1u) << drv.LastMessage();
    auto m = smtp.Mensagens()[0];
    EXPECT_EQ(m.para, (std::vector<std::string>{"contador@escritorio.test", "socio@escritorio.test",
                                                "arquivo@quirel.test"}));
    for (const char* s : {"Prezado(a) Contador(a) JOSE CONTADOR,", "CNPJ: 11222333000181",
                          "Nome Empresarial : LOJA CENTRO LTDA", "Período : 01/03/2024 a 31/03/2024"})
      EXPECT_NE(Corpo(m).find(s), std::string::npos) << s;
    for (const char* s : {"NFEmitidas.pdf", "NotEmitidas.zip", "Subject: =?"})
      EXPECT_NE(m.dados.find(s), std::string::npos) << s;
    EXPECT_EQ(drv.LastMessage(), "Verifique XMl da nota 6");
    auto zip = LeZip(tmp + "NotEmitidas.zip");
    // notes 1 to 4 of CENTRO (6 has no XML), and the cancelled note 2's cancellation event
    ASSERT_EQ(zip.size(), 5u);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(zip[Nome(1, n) + ".xml"], Xml(1, n)) << n;
    EXPECT_EQ(zip[Nome(1, 2) + "-cancelamento.xml"], Evento(110111, 2));
    EXPECT_TRUE(FileExists(tmp + "NFEmitidas.pdf"));
    EXPECT_FALSE(FileExists(tmp + "NotEmitidas.zip.tmp"));

    // A customer with an address, one without.
    t.cmbDet.SelectByUser(1);
    t.cmdFlt.Click();
    t.cmdEnv.Click();
    ASSERT_EQ(smtp.Mensagens().size(), 2u);
    EXPECT_EQ(smtp.Mensagens()[1].para[0], "ana@cliente.test");
    EXPECT_NE(Corpo(smtp.Mensagens()[1]).find("Prezado Cliente ANA SILVA,"), std::string::npos);
    t.cmbNom.SelectByUser(1);
    t.cmdFlt.Click();
    t.cmdEnv.Click();
    EXPECT_EQ(drv.LastMessage(), "Cliente não possui email cadastrado !!!");
    EXPECT_EQ(smtp.Mensagens().size(), 2u);

    // Another address: refused while inconsistent, sent when sound.
    t.cmbDet.SelectByUser(0);
    t.cmdFlt.Click();
    ASSERT_TRUE(drv.Popup(t.cmdEnv, "mnuEnvOut"));
    EXPECT_TRUE(t.panOut.Visible());
    t.edtOutNom.SetText("maria");
    t.edtOutEma.SetText("maria@");
    t.edtOutEma.SetFocus();
    drv.Key(VK_RETURN);
    EXPECT_EQ(drv.LastMessage(), "Dados inconsistentes para envio deste email !!!");
    t.edtOutEma.SetText("ab@x.com.br");
    t.edtOutEma.SetFocus();
    drv.Key(VK_RETURN);
    ASSERT_EQ(smtp.Mensagens().size(), 3u);
    EXPECT_EQ(smtp.Mensagens()[2].para[0], "ab@x.com.br");
    EXPECT_NE(Corpo(smtp.Mensagens()[2]).find("Prezado maria,"), std::string::npos);
    EXPECT_FALSE(t.panOut.Visible());

    // Files only, into a folder: no mail.
    std::string pasta = drives.Path() + "/contabil";
    ForceDirectories(pasta);
    ASSERT_TRUE(drv.Popup(t.cmdEnv, "mnuGerArq"));
    drv.AnswerFile(pasta);
    t.cmdDir.Click();
    EXPECT_EQ(drv.LastMessage(), "Arquivos Gerados em " + pasta + "/");
    EXPECT_EQ(LeZip(pasta + "/NotEmitidas.zip").size(), 5u);
    EXPECT_TRUE(FileExists(pasta + "/NFEmitidas.pdf"));
    EXPECT_EQ(smtp.Mensagens().size(), 3u);
  });
}

// Names of the customer, the accountant and the shop go into the package mail's HTML as text:
// "Bar & Lanches <Ze>" is greeted as typed, and a link or a remote picture in a name stays text.
TEST_F(EmiNot, NamesInThePackageMailAreTextNeverMarkup) {
  db.Exec("update cdpes000 set PesNom='Bar & Lanches <Ze>' where PesCod=1");
  db.Exec("update cdcli000 set CliNom='Bar & Lanches <Ze>' where CliCod=1");
  db.Exec("update cdfil000 set FilCntNom='<img src=\"http://x.t/p.png\">',"
          "FilRaz='A & B <a href=\"http://x.test\">LTDA</a>' where FilCod=1");
  NaTela([&](TFRelEmiNot& t) {
    t.cmbFil.SelectByUser(1);
    t.cmdFlt.Click();
    t.cmdEnv.Click();   // the accountant
    t.cmbDet.SelectByUser(1);
    t.cmbNom.SelectByUser(t.cmbNom.Items.IndexOf("Bar & Lanches <Ze>"));
    t.cmdFlt.Click();
    t.cmdEnv.Click();   // the customer
  });
  const auto ms = smtp.Mensagens();
  ASSERT_EQ(ms.size(), 2u) << drv.LastMessage();
  struct Caso {
    const char* saudacao;   // as HTML, and as the text part reads it
    const char* texto;
  } casos[] = {{"Prezado(a) Contador(a) &lt;img src=&quot;http://x.t/p.png&quot;&gt;,",
                "Prezado(a) Contador(a) <img src=\"http://x.t/p.png\">,"},
               {"Prezado Cliente Bar &amp; Lanches &lt;Ze&gt;,", "Prezado Cliente Bar & Lanches <Ze>,"}};
  for (size_t i = 0; i < ms.size(); ++i) {
    SCOPED_TRACE(casos[i].texto);
    const std::string html = Corpo(ms[i]);
    EXPECT_NE(html.find(casos[i].saudacao), std::string::npos) << html;
    EXPECT_NE(html.find("Nome Empresarial : A &amp; B &lt;a href=&quot;http://x.test&quot;&gt;LTDA&lt;/a&gt;"),
              std::string::npos)
        << html;
    for (const char* viva : {"<img", "<a ", "href=\"", "src=\""}) EXPECT_EQ(html.find(viva), std::string::npos) << viva;
    EXPECT_NE(ms[i].dados.find("text/plain"), std::string::npos);
    EXPECT_NE(TextoDoHtml({html}).find(casos[i].texto), std::string::npos) << TextoDoHtml({html});
  }
}

TEST_F(EmiNot, APackageWithoutADocumentIsNeitherWrittenNorMailed) {
  // a cancelled note whose event was never kept is named too
  db.Exec("delete from cdnotxml where NotOrd=2 and NotSeq>0");
  const std::string zip = MapPath("c:\\pelmo\\tmp\\") + "NotEmitidas.zip";
  NaTela([&](TFRelEmiNot& t) {
    t.cmbFil.SelectByUser(1);
    t.cmdFlt.Click();
    t.cmdEnv.Click();
    EXPECT_EQ(LeZip(zip).size(), 4u);
    std::vector<std::string> vistas;
    for (auto& d : drv.Dialogs) vistas.push_back(d.request.text);
    EXPECT_EQ(vistas, (std::vector<std::string>{"Verifique XML do cancelamento da nota 2", "Verifique XMl da nota 6"}));
    ASSERT_EQ(smtp.Mensagens().size(), 1u);
    std::remove(zip.c_str());
    // the supplier's only note has no XML: nothing to send
    drv.Dialogs.clear();
    t.cmbDet.SelectByUser(2);
    t.cmdFlt.Click();
    ASSERT_EQ(t.cds.RecordCount(), 1);
    t.cmdEnv.Click();
    vistas.clear();
    for (auto& d : drv.Dialogs) vistas.push_back(d.request.text);
    EXPECT_EQ(vistas, (std::vector<std::string>{"Verifique XMl da nota 6",
                                                "Nenhum XML de nota no período: o pacote não foi gerado."}));
    EXPECT_FALSE(FileExists(zip));
  });
  EXPECT_EQ(smtp.Mensagens().size(), 1u);
}

// A month rehearsed in homologation: the test notes are listed apart, after the shop's own and
// marked "HOM"; they count in no box of the summary, no package carries them (nor the event of a
// test note cancelled), and the printed list shows them under a heading of their own.
TEST_F(EmiNot, NotesIssuedInHomologationAreListedApartAndNeverSent) {
  struct Teste {
    int ord, num;
    const char* sta;
    double tot;
  } testes[] = {{11, 1, "A", 800}, {12, 2, "C", 900}};
  for (const Teste& n : testes) {
    const std::string id = "NFe352403112223330001815509900000000" + std::to_string(n.num) + "1000000" + std::to_string(n.num);
    db.Exec("insert into cdnot000 (NotFil,NotOrd,NotNum,NotSer,NotMod,NotSta,NotDtEmi,NotDat,NotRaz,NotTot,NotID,NotPes,"
            "NotCod,NotE_S,NotAmb) values (1," + std::to_string(n.ord) + "," + std::to_string(n.num) + ",99,55," +
            QuotedStr(n.sta) + ",'2024-03-12','2024-03-12','CLIENTE 1'," + std::to_string(n.tot) + "," + QuotedStr(id) +
            ",'C',1,'S',2)");
    db.Exec("insert into cdnotxml (NotFil,NotOrd,NotSeq,NotXML) values (1," + std::to_string(n.ord) + ",0," +
            QuotedStr("<nfeProc><NFe><infNFe><ide><tpAmb>2</tpAmb></ide></infNFe></NFe></nfeProc>") + ")");
  }
  db.Exec("insert into cdnotxml (NotFil,NotOrd,NotSeq,NotXML) values (1,12,1," + QuotedStr(Evento(110111, 2)) + ")");
  const std::string pdf = drives.Path() + "/notas.pdf";
  TReport::SetPreviewHandler([&](TReport& r) { r.SaveToPDF(pdf); });
  const std::string tmp = MapPath("c:\\pelmo\\tmp\\");
  NaTela([&](TFRelEmiNot& t) {
    t.cmbFil.SelectByUser(1);
    t.cmdFlt.Click();
    // the summary of the shop's notes alone
    EXPECT_EQ(Resumo(t), (std::vector<std::string>{"5", "270,00", "2", "170,00", "1", "50,00", "1", "30,00"}));
    std::vector<std::string> lista;
    for (t.cds.First(); !t.cds.Eof(); t.cds.Next())
      lista.push_back(t.cds.FieldByName("NotNum").AsString() + " " + t.cds.FieldByName("NotAmbRed").AsString());
    EXPECT_EQ(lista, (std::vector<std::string>{"1 PRD", "2 PRD", "3 PRD", "4 PRD", "6 PRD", "1 HOM", "2 HOM"}));
    t.cmdImp.Click();
    t.cmdEnv.Click();
  });
  TReport::SetPreviewHandler(nullptr);
  // the package holds the shop's documents only
  ASSERT_EQ(smtp.Mensagens().size(), 1u) << drv.LastMessage();
  auto zip = LeZip(tmp + "NotEmitidas.zip");
  EXPECT_EQ(zip.size(), 5u);
  for (const auto& [nome, xml] : zip) {
    EXPECT_EQ(nome.find("5509900"), std::string::npos) << nome;
    EXPECT_EQ(xml.find("<tpAmb>2</tpAmb>"), std::string::npos) << nome;
  }
  // the printed list: the tests after the shop's notes, under their heading, outside the summary
  const std::string txt = drives.Path() + "/notas.txt";
  ASSERT_EQ(std::system(("pdftotext -layout " + pdf + " " + txt).c_str()), 0);
  const std::string texto = LoadFile(txt);
  const size_t titulo = texto.find("EMITIDAS EM HOMOLOGAÇÃO - TESTES SEM VALOR FISCAL, FORA DO RESUMO");
  ASSERT_NE(titulo, std::string::npos) << texto;
  EXPECT_LT(texto.find("100,00"), titulo) << texto;
  EXPECT_GT(texto.find("800,00"), titulo) << texto;
  EXPECT_GT(texto.find("900,00"), titulo) << texto;
  EXPECT_NE(texto.find("270,00"), std::string::npos) << texto;
}

// Without the accountant's address nothing is written; a list of several branches (one package
// each) names the branch whose accountant is missing.
TEST_F(EmiNot, StopsBeforeWritingAnything) {
  db.Exec("update cdfil000 set FilCntEma='' where FilCod=1");
  NaTela([&](TFRelEmiNot& t) {
    const std::pair<int, const char*> casos[] = {
        {0, "Email do contador da filial CENTRO ainda não configurado !!!"},
        {1, "Email do contador ainda não configurado !!!"}};
    for (auto [fil, mensagem] : casos) {
      SCOPED_TRACE(fil);
      t.cmbFil.SelectByUser(fil);
      t.cmdFlt.Click();
      t.cmdEnv.Click();
      EXPECT_EQ(drv.LastMessage(), mensagem);
      EXPECT_FALSE(FileExists(MapPath("c:\\pelmo\\tmp\\") + "NotEmitidas.zip"));
    }
  });
  EXPECT_TRUE(smtp.Mensagens().empty());
}

// The names unzip itself lists, one per line.
std::string NomesNoZip(const std::string& zip) {
  std::string r;
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(("zipinfo -1 '" + zip + "'").c_str(), "r"), pclose);
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p.get())) > 0) r.append(buf, n);
  return r;
}

// Stored keys that spell a path: the package holds each document under a plain file name, as
// unzip lists it, whatever the key wrote before the name.
TEST_F(EmiNot, StoredKeysNameOnlyPlainEntriesInThePackage) {
  db.Exec("update cdnot000 set NotID='../../../../x' where NotFil=1 and NotOrd=1");
  db.Exec("update cdnot000 set NotID='/etc/cron.d/y' where NotFil=1 and NotOrd=2");
  db.Exec("update cdnot000 set NotID='..\\\\..\\\\z' where NotFil=1 and NotOrd=3");
  const std::string zip = PacoteNaPasta();
  auto lido = LeZip(zip);
  EXPECT_EQ(lido["x.xml"], Xml(1, 1));
  EXPECT_EQ(lido["y.xml"], Xml(1, 2));
  EXPECT_EQ(lido["z.xml"], Xml(1, 3));
  const std::string quarta = "NFe3524031122233300018155001100000004123456784.xml";
  EXPECT_EQ(lido[quarta], Xml(1, 4));
  // the cancelled note 2's event takes its note's plain name too
  EXPECT_EQ(lido["y-cancelamento.xml"], Evento(110111, 2));
  EXPECT_EQ(NomesNoZip(zip), "x.xml\ny.xml\ny-cancelamento.xml\nz.xml\n" + quarta + "\n");
}

// Two stored keys that end in the same file name: both notes go into the package, the second
// under a name of its own, instead of the first being silently replaced.
TEST_F(EmiNot, KeysEndingInTheSameNameKeepBothDocuments) {
  db.Exec("update cdnot000 set NotID='lojaA/NFe35' where NotFil=1 and NotOrd=1");
  db.Exec("update cdnot000 set NotID='lojaB\\\\NFe35' where NotFil=1 and NotOrd=3");
  auto lido = LeZip(PacoteNaPasta());
  EXPECT_EQ(lido.size(), 5u);
  EXPECT_EQ(lido["NFe35.xml"], Xml(1, 1));
  EXPECT_EQ(lido["NFe35-2.xml"], Xml(1, 3));
}

// Another user put a link where the package's folder stands: the package is refused with the
// folder's name, nothing is written where the link leads and nothing is mailed.
TEST_F(EmiNot, APlantedLinkForThePackageFolderIsRefused) {
  quirel::test::TempFolder alheia;
  const std::string tmp = MapPath("c:\\pelmo\\tmp");
  ForceDirectories(ExtractFilePath(tmp));
  std::filesystem::create_directory_symlink(alheia.Path(), tmp);
  NaTela([&](TFRelEmiNot& t) {
    t.cmbFil.SelectByUser(1);
    t.cmdFlt.Click();
    drv.Click(t.cmdEnv);
    EXPECT_NE(drv.LastMessage().find("A pasta " + tmp + " não pode ser usada"), std::string::npos) << drv.LastMessage();
  });
  EXPECT_TRUE(std::filesystem::is_empty(alheia.Path()));
  EXPECT_TRUE(smtp.Mensagens().empty());
}

// The zip writer itself: entry names cut to their file-name part; a name with nothing usable
// left refuses the package and leaves no file.
TEST(Pacote, EntryNamesArePlainFileNames) {
  quirel::test::TempFolder tmp;
  const std::string zip = tmp / "pacote.zip";
  GravaZip(zip, {{"../../x.xml", "1"}, {"/etc/cron.d/y.xml", "2"}, {"..\\..\\z.xml", "3"}, {" w.xml ", "4"}});
  EXPECT_EQ(LeZip(zip), (std::map<std::string, std::string>{{"x.xml", "1"}, {"y.xml", "2"}, {"z.xml", "3"}, {"w.xml", "4"}}));
  for (const char* ruim : {"..", "a/..", "", "a\nb.xml"}) {
    SCOPED_TRACE(ruim);
    const std::string outro = tmp / "outro.zip";
    EXPECT_THROW(GravaZip(outro, {{"ok.xml", "1"}, {ruim, "2"}}), Exception);
    EXPECT_FALSE(FileExists(outro));
    EXPECT_FALSE(FileExists(outro + ".tmp"));
  }
}

// A name the package already holds gets "-2", "-3", ... before its extension, also when it
// differs only in case (the accountant's Windows unpacks both to one file); every document goes in.
TEST(Pacote, EveryDocumentGoesInUnderANameOfItsOwn) {
  quirel::test::TempFolder tmp;
  const std::string zip = tmp / "pacote.zip";
  GravaZip(zip, {{"lojaA/NFe1.xml", "a"},
                 {"lojaB/NFe1.xml", "b"},
                 {"NFE1.XML", "c"},
                 {"NFe1-2.xml", "d"},
                 {"semextensao", "e"},
                 {"semextensao", "f"}});
  EXPECT_EQ(LeZip(zip), (std::map<std::string, std::string>{{"NFe1.xml", "a"},
                                                             {"NFe1-2.xml", "b"},
                                                             {"NFE1-3.XML", "c"},
                                                             {"NFe1-2-2.xml", "d"},
                                                             {"semextensao", "e"},
                                                             {"semextensao-2", "f"}}));
}

TEST(EmiNotEndereco, AddressesAMailCanGoTo) {
  const std::pair<const char*, bool> casos[] = {
      {"ab@x.com.br", true}, {"maria.silva@loja.com", true}, {"a@b.c", true},
      {"@x.com", false},     {"maria@", false},              {"maria@loja", false},
      {"maria@.com", false}, {"ma ria@loja.com", false},     {"a@b@c.com", false},
      {"maria@loja.", false}, {"", false},
      // a line break or another control character would add a command to the SMTP dialogue
      {"cliente@loja.com.br>\r\nRCPT TO:<x@y>", false}, {"cliente@loja.com.br\r\nRSET", false},
      {"cliente@loja.com.br\nx", false}, {"cli\tente@loja.com.br", false}, {"cliente@loja.com.br\x7f", false},
  };
  for (auto [e, ok] : casos) EXPECT_EQ(TFRelEmiNot::EmailValido(e), ok) << e;
}

}  // namespace
