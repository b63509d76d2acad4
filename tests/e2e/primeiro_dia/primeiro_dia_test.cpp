// A new shop's first day, from an empty database to the month's SPED file: the set-up tools make
// the catalogue of routines, the first operator and the branch; then, through the screens as a
// clerk uses them, two products are registered (one sold by weight), a supplier's NF-e is
// imported, its items linked and processed, a bank account gets its first deposit, stock is moved
// by hand, a price changes, an NF-e to a company is authorised by the tax-authority stand-in and
// its DANFE printed, the till's sale of
// the day shows in the printed fiscal map, and the month's SPED file is generated. After each step the database
// holds what the shop expects. This is the test that fails first when a screen stops working for
// a shop that has nothing but what the installation gave it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/conexao/controllerconexoes.h"
#include "core/dm/udm.h"
#include "core/schema/esquema.h"
#include "finance/banco/ubcomanlan.h"
#include "finance/cadastros/ucontrola.h"
#include "fiscal/emissao/umannfe.h"
#include "fiscal/emissao/unotiteind.h"
#include "fiscal/relatorios/umapfis.h"
#include "nfe/componente.h"
#include "platform/os/os.h"
#include "platform/report/report.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/scripted.h"
#include "products/cadastro/uprecad.h"
#include "products/estoque/umovest.h"
#include "products/precos/uprealt.h"
#include "purchases/entrada/uentest.h"
#include "purchases/entrada/uentestdet.h"
#include "sped/tela/ufspdfscman.h"
#include "support/certificados.h"
#include "support/sefaz_falsa.h"
#include "support/temp_folder.h"
#include "support/texto_pdf.h"
#include "support/test_database.h"

namespace {

using quirel::test::AcCompartilhada;
using quirel::test::LiteralHex;
using quirel::test::OpcoesCertificado;
using quirel::test::SefazFalsa;
using quirel::test::TempDrives;
using quirel::test::TempFolder;
using quirel::test::TestDatabase;
using quirel::test::TextoPDF;

std::string Fixture(const std::string& nome) {
  return std::string(std::getenv("QUIREL_SOURCE_DIR")) + "/tests/e2e/primeiro_dia/fixtures/" + nome;
}

class PrimeiroDia : public ::testing::Test {
protected:
  TempDrives drives;
  TempFolder pasta;
  TScriptedDriver drv;
  TestDatabase db;   // empty: everything comes from the set-up tools and the screens
  std::vector<std::string> pdfs;

  void SetUp() override {
    SaveFile(TDM::ServerDatPath(), db.ServerDat());
    // The day the shop opens.
    SetClock([] { return EncodeDate(2024, 3, 15) + EncodeTime(9, 30, 0, 0); });
    TReport::SetPreviewHandler([this](TReport& r) {
      pdfs.push_back(pasta / ("relatorio" + std::to_string(pdfs.size() + 1) + ".pdf"));
      r.SaveToPDF(pdfs.back());
    });
  }
  void TearDown() override {
    TReport::SetPreviewHandler(nullptr);
    if (DM) {
      Application->Guard([] {});
      delete DM;
      DM = nullptr;
    }
    SetPortaBanco(0);
    SetClock(nullptr);
    EXPECT_TRUE(drv.Failures.empty());
  }

  // A set-up tool as scripts/run calls it, `entrada` on its standard input; its exit status.
  static int Ferramenta(const std::string& programa, const std::string& argumentos, const std::string& entrada = "") {
    FILE* p = popen((programa + " " + argumentos + " >/dev/null 2>&1").c_str(), "w");
    if (!p) return -1;
    fputs(entrada.c_str(), p);
    int r = pclose(p);
    return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
  }
  // The program starts: the data module connects (the upgrade has nothing left to do) and the
  // operator logs in.
  void Inicia(const std::string& usuario) {
    DM = new TDM(TDM::NoConnect);
    DM->dbQUIREL.Params.SetValue("Port", std::to_string(TestDatabase::Port()));
    DM->DataModuleCreate();
    SetPortaBanco(TestDatabase::Port());
    DM->vChecaMudanca();
    auto u = Linhas("select UsuCod,UsuNiv from cdusu000 where UsuNom=" + QuotedStr(usuario));
    ASSERT_EQ(u.size(), 1u) << usuario;
    DM->Usuario = TIdOper{u[0].substr(0, u[0].find('|')), usuario, std::stoi(u[0].substr(u[0].find('|') + 1))};
    DM->FechaDB();
    DM->FazConsult("select 1");
  }

  std::string Valor(const std::string& sql) { return db.Scalar(sql); }
  std::vector<std::string> Linhas(const std::string& sql) { return db.Linhas(sql); }

  // Opens a screen as its caller does: into its global instance, fields set, shown modally
  // while the script acts on it, then freed.
  template <class T>
  void Abre(T*& global, const std::function<void(T&)>& campos, const std::function<void(T&)>& roteiro) {
    global = NewForm<T>(nullptr).release();
    if (campos) campos(*global);
    drv.OnModal(global->Name, [&](TForm&) { roteiro(*global); });
    global->ShowModal();
    delete global;
    global = nullptr;
  }
  void Digita(TWinControl& c, const std::string& texto) {
    drv.Focus(c);
    if (auto* e = dynamic_cast<TCustomEdit*>(&c)) e->SelectAll();
    drv.Type(texto);
  }
  static void Escolhe(TComboBox& c, const std::string& texto) {
    int i = c.Items.IndexOf(texto);
    ASSERT_GE(i, 0) << texto;
    c.SelectByUser(i);
  }
};

TEST_F(PrimeiroDia, FromAnEmptyDatabaseToTheMonthsSpedFile) {
  // ---- the installation: catalogue of routines, first operator, the shop's branch
  ASSERT_EQ(Ferramenta(QUIREL_ROTINAS, "--inicial"), 0);
  ASSERT_EQ(Ferramenta(QUIREL_CONECTA, "--primeiro-operador ADMIN", "quirel\n"), 0);
  EXPECT_EQ(Valor("select SisVerBco from tbsis000"), esquema::VersaoAtual);
  EXPECT_EQ(Valor("select concat(UsuNom,'/',UsuNiv) from cdusu000"), "ADMIN/99");
  EXPECT_NE(Valor("select count(*) from tbrot000"), "0");
  const std::string ini = pasta / "filial.ini";
  SaveFile(ini, "[FILIAL]\nRAZAO=Mercado Primeiro Dia Ltda\nFANTASIA=Mercado Primeiro Dia\nCNPJ=12345678000195\n"
                "IE=110042490114\nENDERECO=Rua das Flores\nNUMERO=120\nBAIRRO=Centro\nCEP=01001000\n"
                "MUNICIPIO=3550308\nUF=SP\nCRT=3\nFONE=1133334444\nEMAIL=loja@primeirodia.test\n");
  ASSERT_EQ(Ferramenta(QUIREL_CONECTA, "--filial " + ini), 0);
  EXPECT_EQ(Linhas("select FilCod,FilAtu,FilCGC,FilMunIBG,FilCrt from cdfil000"),
            (std::vector<std::string>{"1|S|12345678000195|3550308|3"}));
  // The shop registered its branch at the start of the month (the tools ran on the machine's
  // own day).
  db.Exec("update cdfil000 set FilDtCad='2024-03-01'");
  // reference rows a new database has from its upgrade
  EXPECT_EQ(Valor("select CidNom from tbcid000 where CidCod='3550308'"), "São Paulo");
  EXPECT_EQ(Valor("select TipDsc from tbtip003 where TipCod='FD'"), "FARDO");

  Inicia("ADMIN");
  ASSERT_EQ(DM->mLoja, 1);

  // ---- two products: one sold by the unit, one by weight
  struct NovoProduto {
    const char* cba;
    const char* dsc;
    const char* und;
    const char* vnd;
  };
  for (const NovoProduto& n : {NovoProduto{"7891000100103", "ARROZ TIPO 1 5KG", "UNIDADE", "27,90"},
                               NovoProduto{"101", "QUEIJO MUSSARELA KG", "QUILOGRAMA", "39,90"}}) {
    Abre<TFPreCad>(
        FPreCad, [](TFPreCad& f) { f.acao = 1; },
        [&](TFPreCad& f) {
          Escolhe(f.cmbUnd, n.und);
          Digita(f.edtCba, n.cba);
          Digita(f.edtDsc, n.dsc);
          Digita(f.edtLcr, "30");   // the shop's mark-up
          Digita(f.edtVnd, n.vnd);
          drv.Click(f.cmdOK);
          EXPECT_EQ(f.ModalResult(), mrOk) << n.dsc << ": " << drv.LastMessage();
          if (f.ModalResult() == mrNone) drv.Key(VK_ESCAPE);
        });
  }
  EXPECT_EQ(Linhas("select PreCba,PreDsc,PreUnd,PreVnd from cdpre000 order by PreCod"),
            (std::vector<std::string>{"7891000100103|ARROZ TIPO 1 5KG|UN|27,9", "101|QUEIJO MUSSARELA KG|Kg|39,9"}));
  EXPECT_EQ(Linhas("select p.PreDsc,e.PreQtd from cdpre00e e join cdpre000 p on p.PreCod=e.PreCod where e.PreFil=1 "
                   "order by p.PreCod"),
            (std::vector<std::string>{"ARROZ TIPO 1 5KG|0", "QUEIJO MUSSARELA KG|0"}));
  const std::string arroz = Valor("select PreCod from cdpre000 where PreCba=7891000100103");
  const std::string queijo = Valor("select PreCod from cdpre000 where PreCba=101");

  // ---- the supplier's NF-e: imported from its file, the cheese linked by hand, processed
  const std::string xml = pasta / "35240311222333000181550010000045211403020101-nfe.xml";
  SaveFile(xml, LoadFile(Fixture("nfe-fornecedor.xml")));
  int ide = 0;
  drv.AnswerFile(xml);
  Abre<TFEntEst>(
      FEntEst,
      [](TFEntEst& f) {
        f.oque = 1;
        f.fil = 1;
      },
      [&](TFEntEst& f) {
        drv.Click(f.panXml);
        ide = f.Ide();
        ASSERT_GT(ide, 0) << drv.LastMessage();
        drv.ClickTab(f.pgEntEst, f.tsIte.PageIndex());
        ASSERT_EQ(f.cdsIte.RecordCount(), 3);
        // Each item is looked at: the cheese came without a barcode and is linked to the product
        // by its short code; the sale price is confirmed.
        for (int item = 1; item <= 3; ++item) {
          ASSERT_TRUE(f.cdsIte.Locate("EntIte", {Variant(item)}));
          drv.OnModal("FEntEstDet", [&](TForm&) {
            TFEntEstDet& d = *FEntEstDet;
            if (item == 2) {
              Digita(d.edtpCba, "101");
              drv.Focus(d.edtQtd);
            }
            EXPECT_EQ(d.edtpDsc.Text(), item == 2 ? "QUEIJO MUSSARELA KG" : "ARROZ TIPO 1 5KG");
            // the clerk confirms the shop's sale price: a price typed is a price accepted
            Digita(d.edtVndEfe, item == 2 ? "39,90" : "27,90");
            drv.Focus(d.edtQtd);   // leaving the price saves the item and closes
            if (d.ModalResult() == mrNone) drv.Key(VK_ESCAPE);
          });
          drv.Focus(f.dbgIte);
          drv.Key(VK_SPACE);
        }
        // every item has its product and no divergence holds the processing back
        EXPECT_EQ(Linhas("select EntCod,EntSigCad,EntSigVnd<>1 from cdent00d order by EntIte"),
                  (std::vector<std::string>{arroz + "|0|1", queijo + "|0|1", arroz + "|0|1"}));
        ASSERT_TRUE(f.cmdPrc.Visible()) << drv.LastMessage();
        drv.Click(f.cmdPrc);
        EXPECT_FALSE(f.cmdPrc.Visible()) << drv.LastMessage();
        drv.Key(VK_ESCAPE);
        drv.Key(VK_ESCAPE);
      });
  ASSERT_GT(ide, 0);
  const std::string e = std::to_string(ide);
  EXPECT_EQ(Linhas("select EntNot,EntNotSer,EntTipEnt,EntPrc,EntTot,EntChv from cdent000 where EntIde=" + e),
            (std::vector<std::string>{"4521|1|X|S|594|35240311222333000181550010000045211403020101"}));
  // the supplier came from the document, with its city
  EXPECT_EQ(Linhas("select p.PesNom,p.PesCPFJ,p.PesCidIBGE from cdent000 n join cdpes000 p on p.PesCod=n.EntCpe "
                   "where n.EntIde=" + e),
            (std::vector<std::string>{"DISTRIBUIDORA ALIMENTOS CAMPINAS LTDA|11222333000181|3509502"}));
  // two instalments to pay
  EXPECT_EQ(Linhas("select ForDes,ForVal,ForDtv,ForSit from cdfor00p where ForIde=" + e + " order by ForDes"),
            (std::vector<std::string>{"1|297|13/04/2024|A", "2|297|13/05/2024|A"}));
  // stock: 2 packs of 6 and 1 of 3 of rice, 10,5 kg of cheese, at their costs
  EXPECT_EQ(Linhas("select p.PreDsc,e.PreQtd,round(e.PreCsm,2) from cdpre00e e join cdpre000 p on p.PreCod=e.PreCod "
                   "where e.PreFil=1 order by p.PreCod"),
            (std::vector<std::string>{"ARROZ TIPO 1 5KG|15|20", "QUEIJO MUSSARELA KG|10,5|28"}));

  // ---- the shop's bank account, its controlling company found by name, and the day's first
  // deposit, recorded with a history the new database has, found by its first letters
  Abre<TFBcoMan>(FBcoMan, nullptr, [&](TFBcoMan& t) {
    drv.OnModal("FBcoIndMan", [&](TForm& f) {
      auto& cad = static_cast<TFBcoIndMan&>(f);
      drv.Type("conta movimento");
      drv.OnModal("FPesPsq", [&](TForm&) {
        drv.Key(VK_RETURN);   // the names starting with the letter typed
        drv.Key(VK_RETURN);   // the first (the only supplier)
      });
      drv.Focus(cad.edtFor);
      drv.Type("d");
      Digita(cad.edtBco, "341");
      Digita(cad.edtAge, "0123");
      Digita(cad.edtCta, "45678-9");
      drv.Click(cad.btnConfirma);
      EXPECT_EQ(f.ModalResult(), mrOk) << drv.LastMessage();
      if (f.ModalResult() == mrNone) f.SetModalResult(mrCancel);
    });
    drv.Focus(t.dbg);
    drv.Key(VK_INSERT);
    EXPECT_EQ(t.cds.RecordCount(), 1);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Linhas("select b.BcoNom,b.BcoBco,p.PesNom from cdbco000 b join cdfor000 f on f.ForCod=b.BcoFor "
                   "join cdpes000 p on p.PesCod=f.ForCad"),
            (std::vector<std::string>{"CONTA MOVIMENTO|341|DISTRIBUIDORA ALIMENTOS CAMPINAS LTDA"}));
  Abre<TfBcoManLan>(fBcoManLan, nullptr, [&](TfBcoManLan& t) {
    Escolhe(t.cmbBco, "001-CONTA MOVIMENTO");
    drv.Focus(t.edtDat);
    drv.Focus(t.dbg);   // today's entries: none yet
    drv.Key(VK_INSERT);
    drv.Focus(t.edtHis);
    drv.OnModal("FPsqHisBco", [&](TForm&) {
      drv.Type("ep");                                       // "DEP": the deposits
      EXPECT_EQ(FPsqHisBco->cds.RecordCount(), 2);
      drv.Key(VK_DOWN);
      EXPECT_EQ(FPsqHisBco->cds.FieldByName("HisDsc").AsString(), "DEPOSITO");
      drv.Key(VK_RETURN);
    });
    drv.Type("d");
    EXPECT_EQ(t.lblHisDsc.Caption, "DEPOSITO");
    Digita(t.edtCmp, "VENDAS DO DIA");
    Digita(t.edtVal, "1250,00");
    drv.Click(t.btnOK);
    EXPECT_EQ(t.cds.RecordCount(), 1) << drv.LastMessage();
    EXPECT_EQ(t.lblSaldo.Caption, "1.250,00");
    EXPECT_EQ(t.lblSalDC.Caption, "D");
    drv.Key(VK_ESCAPE);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Linhas("select BanBco,BanDat,BanHis,BanCmp,BanVal from qrl081"),
            (std::vector<std::string>{"1|15/03/2024|1|VENDAS DO DIA|1250"}));
  EXPECT_EQ(Linhas("select Banco,Data,Saldo from qrl080s"), (std::vector<std::string>{"1|15/03/2024|1250"}));

  // ---- a stock movement, shown in the day's list
  Abre<TFMovEst>(FMovEst, nullptr, [&](TFMovEst& f) {
    Escolhe(f.cmbE_S, "SAIDA");
    drv.OnModal("fMovEstInd", [&](TForm&) {
      TfMovEstInd& m = *fMovEstInd;
      Escolhe(m.cmbTipMov, "Q PERDA OU QUEBRA");
      Digita(m.edtCba, "7891000100103");
      drv.Focus(m.edtQtd);
      EXPECT_EQ(m.edtNom.Text(), "ARROZ TIPO 1 5KG");
      Digita(m.edtQtd, "1");
      drv.Click(m.cmbOK);
    });
    drv.Focus(f.dbg);
    drv.Key(VK_INSERT);
    ASSERT_EQ(f.cds.RecordCount(), 1);
    EXPECT_EQ(f.cds.FieldByName("TipDsc").AsString(), "PERDA OU QUEBRA");
    EXPECT_EQ(f.cds.FieldByName("UsuNom").AsString(), "ADMIN");
    drv.Key(VK_ESCAPE);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Valor("select PreQtd from cdpre00e where PreFil=1 and PreCod=" + arroz), "14");

  // ---- a price change, with its history
  Abre<TFPreAlt>(FPreAlt, nullptr, [&](TFPreAlt& f) {
    Digita(f.edtCba, "101");
    drv.Key(VK_RETURN);
    EXPECT_EQ(f.labDsc.Caption, "QUEIJO MUSSARELA KG");
    Digita(f.edtVnd, "42,90");
    drv.Focus(f.edtCba);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Valor("select PreVnd from cdpre000 where PreCod=" + queijo), "42,9");
  EXPECT_EQ(Linhas("select PreMot,PrePre,PrePos,PreUsu from cdpre00a where PreMot='A' and PrePos<>PrePre and PreCod=" +
                   queijo),
            (std::vector<std::string>{"A|39,9|42,9|01"}));

  // ---- an NF-e to a company, authorised by the tax authority, with its DANFE
  {
    // The branch's NF-e settings and A1 certificate, as the system configuration keeps them (the
    // shop issues in production: a note issued in homologation is a test the SPED file never
    // declares), and a company among the customers, with its city, as the customer register keeps it.
    OpcoesCertificado o;
    o.cn = "MERCADO PRIMEIRO DIA LTDA:12345678000195";
    o.cnpjOtherName = "12345678000195";
    db.Exec("insert into cdfil00c (FilCod,FilSer,FilSen,FilVnc,FilTip,FilCrt) values (1,'0A1B','1234','2099-12-31','1'," +
            LiteralHex(AcCompartilhada().PFX(o)) + ")");
    db.Exec("update cdfil000 set FilAmb=1,FilNFeMod=55,FilNfeVer='4.00',FilNotSer=1,FilCNAE='4711302',FilAlqICM=18 "
            "where FilCod=1");
    db.Exec("insert into cdpes000 (PesCod,PesNom,PesFan,PesCPFJ,PesTip,PesCnt,PesDoc,PesEma,PesEst,PesCidIBGE,PesCep,"
            "PesEnd,PesEndNum,PesBai) values (50,'PADARIA BOM PAO LTDA','BOM PAO','11444777000161',1,'S','244123456119',"
            "'compras@bompao.test','SP','3509502','13010000','RUA BARAO DE JAGUARA','900','CENTRO')");
    db.Exec("insert into cdcli000 (CliCod,CliNom,CliCpf,CliEst,CliCad,CliAtv) values (1,'PADARIA BOM PAO LTDA',"
            "'11444777000161','SP',50,'S')");
    DM->FechaDB();
    DM->FazConsult("select 1");
  }
  SefazFalsa sefaz(AcCompartilhada());
  sefaz.InstalarEnderecos("SP");
  const std::string ca = MapPath("c:\\pelmo\\quirel\\ret\\dat\\ac.pem");
  SaveFile(ca, AcCompartilhada().CertificadoPEM());
  SaveFile(nfe::TNFeComponente::ArquivoNFeIni(), "[WebServices]\nArquivoCA=" + ca + "\n");
  std::string chave;
  sefaz.Roteirizar("Autorizacao", [&](const SefazFalsa::Pedido& p) {
    chave = SefazFalsa::Chaves(p).at(0);
    return SefazFalsa::Resposta{SefazFalsa::RetEnviNFe(103, "Lote recebido com sucesso", "351000000000001")};
  });
  sefaz.Roteirizar("RetAutorizacao", [&](const SefazFalsa::Pedido&) {
    return SefazFalsa::Resposta{SefazFalsa::RetConsReciNFe(104, "Lote processado", "351000000000001",
                                                           SefazFalsa::ProtNFe(chave, 100, "Autorizado o uso da NF-e"))};
  });
  sefaz.Roteirizar("ConsultaProtocolo", [&](const SefazFalsa::Pedido&) {
    return SefazFalsa::Resposta{SefazFalsa::RetConsSitNFe(100, "Autorizado o uso da NF-e", chave,
                                                          SefazFalsa::ProtNFe(chave, 100, "Autorizado o uso da NF-e"))};
  });
  const size_t antesDanfe = pdfs.size();
  Abre<TFManNfe>(
      FManNfe, [](TFManNfe& t) { t.Pausa = [](int) {}; },
      [&](TFManNfe& t) {
        drv.Focus(t.dbgNfe);
        drv.Key(VK_INSERT);
        ASSERT_EQ(t.oque, "INC");
        drv.Focus(t.cmbNat);
        Escolhe(t.cmbNat, "VENDA DE MERCADORIA");
        drv.Focus(t.edtCliCod);
        drv.Type("1");
        drv.Key(VK_RETURN);
        EXPECT_EQ(t.edtCliEma.Text(), "compras@bompao.test");
        drv.Click(t.cmdCapOK);
        ASSERT_EQ(t.oque, "") << drv.LastMessage();
        drv.Click(t.cmdPrd);
        drv.OnModal("fNotIteInd", [&](TForm&) {
          TfNotIteInd& d = *fNotIteInd;
          drv.Focus(d.edtCba);
          drv.Type("7891000100103");
          drv.Key(VK_RETURN);
          EXPECT_EQ(d.edtNom.Text(), "ARROZ TIPO 1 5KG") << drv.LastMessage();
          Digita(d.edtQtd, "3");
          drv.Click(d.cmdOK);
          if (d.ModalResult() == mrNone) d.SetModalResult(mrCancel);
        });
        drv.Focus(t.dbgIte);
        drv.Key(VK_INSERT);
        drv.Click(t.cmdGerNFe);
        t.SetModalResult(mrCancel);
      });
  ASSERT_EQ(chave.size(), 44u) << drv.LastMessage();
  EXPECT_EQ(Linhas("select NotSta,NotNat,NotCGC,NotMunIBGE,NotPrt,NotID from cdnot000"),
            (std::vector<std::string>{"A|0|11444777000161|3509502|135240000000001|NFe" + chave}));
  EXPECT_EQ(Linhas("select NotCod,NotCQt,NotCVl from cdnot00d"), (std::vector<std::string>{"7891000100103|3|27,9"}));
  EXPECT_EQ(sefaz.Pedidos("Autorizacao").at(0).erroEsquema, "");
  ASSERT_GT(pdfs.size(), antesDanfe) << drv.LastMessage();
  EXPECT_NE(TextoPDF(pdfs.back()).find("DANFE"), std::string::npos) << TextoPDF(pdfs.back());

  // ---- the till sells two packs of rice, as the tills write their sales into the shared tables
  db.Exec("insert into cdcup000 (CupPdv,CupDHA,CupTrn,CupCup,CupFil,CupDat,CupHor,CupTip,CupDev,CupTot) values "
          "(1,'20240315080000',1,1,1,'2024-03-15','11:05:00','V','N',55.80)");
  db.Exec("insert into cdcup00d (CupPdv,CupDHA,CupTrn,CupSeq,CupFil,CupDat,CupInt,CupSit,CupTot,CupQtd,CupEmb,CupVnd,"
          "CupUnd,CupDev) values (1,'20240315080000',1,1,1,'2024-03-15'," + arroz + ",'T1',55.80,2,1,27.90,'UN','N')");
  db.Exec("insert into cdcup00p (PagPdv,PagDHA,PagTrn,PagSeq,PagFil,PagEsp,PagVal,PagDev) values "
          "(1,'20240315080000',1,1,1,'DIN',55.80,'N')");

  // ---- the day's fiscal map, printed
  const size_t antesMapa = pdfs.size();
  Abre<TFMapFis>(FMapFis, [](TFMapFis& f) { f.tipMov = "F"; }, [&](TFMapFis& f) {
    f.edtIni.SetDate(Date());
    f.edtFim.SetDate(Date());
    f.cmbDet.SelectByUser(0);   // coupon by coupon
    f.cmdFlt.Click();
    ASSERT_EQ(f.cds.RecordCount(), 1);
    EXPECT_EQ(f.edtCupTot.Text(), "55,80");
    drv.Click(f.cmdImp);
    f.SetModalResult(mrCancel);
  });
  ASSERT_EQ(pdfs.size(), antesMapa + 1);
  const std::string mapa = TextoPDF(pdfs.back());
  for (const char* t : {"15/03/2024", "55,80"}) EXPECT_NE(mapa.find(t), std::string::npos) << t << "\n" << mapa;

  // ---- a month later the program starts and the SPED screen offers March
  SetClock([] { return EncodeDate(2024, 4, 2) + EncodeTime(8, 0, 0, 0); });
  delete DM;
  DM = nullptr;
  Inicia("ADMIN");
  EXPECT_EQ(Linhas("select SpdRef,SpdSta from cdspd0f0 where SpdFil=1 order by SpdRef"),
            (std::vector<std::string>{"2402|N", "2403|N"}));
  std::string arquivo;
  Abre<TfSpedFscMan>(fSpedFscMan, nullptr, [&](TfSpedFscMan& t) {
    ASSERT_EQ(t.cds.RecordCount(), 2);
    ASSERT_TRUE(t.cds.Locate("SpdRef", {Variant(std::string("2403"))}));
    drv.Click(t.cmdGerar);
    arquivo = t.Arquivo;
    t.SetModalResult(mrCancel);
  });
  ASSERT_TRUE(FileExists(arquivo)) << drv.LastMessage();
  const std::string sped = LoadFile(arquivo);
  for (const char* l : {"|0000|", "|01032024|31032024|", "|12345678000195||SP|110042490114|3550308|",
                        "|0150|", "|DISTRIBUIDORA ALIMENTOS CAMPINAS LTDA|", "|0200|", "|ARROZ TIPO 1 5KG|",
                        "|0190|FD6|FARDO C/ 6|", "|0220|CX3|3,000000|",
                        "|C100|0|1|1|55|00|1|000004521|35240311222333000181550010000045211403020101|14032024|15032024|"
                        "594,00|1|",  // paid in instalments
                        "|9999|"})
    EXPECT_NE(sped.find(l), std::string::npos) << l << "\n" << sped;
  // the note issued to the company, beside the supplier's
  EXPECT_NE(sped.find("|C100|1|0|"), std::string::npos) << sped;
  EXPECT_NE(sped.find("|" + chave + "|15032024|15032024|"), std::string::npos) << sped;
  EXPECT_NE(sped.find("|PADARIA BOM PAO LTDA|1058|11444777000161||244123456119|3509502|"), std::string::npos) << sped;
}

}  // namespace
