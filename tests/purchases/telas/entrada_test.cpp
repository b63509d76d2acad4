// The entry form as the office uses it: an entry typed by hand from header to processing, an
// entry imported from its file or from a pending received XML (a refused one stays pending), a
// branch change, the rules of the items and titles pages, and the manual item dialog.
#include <gtest/gtest.h>

#include <algorithm>

#include "ambienteservico.h"

#include "core/pessoa/upessoa.h"
#include "core/pessoa/upessoabsc.h"
#include "finance/pagar/uforfatind.h"
#include "platform/os/os.h"
#include "purchases/entrada/umanspdfscacm.h"
#include "purchases/entrada/uentest.h"
#include "purchases/entrada/uentestdet.h"
#include "purchases/entrada/uentprd.h"
#include "purchases/entrada/uentregras.h"
#include "purchases/entrada/uentite.h"
#include "purchases/entrada/uentmanual.h"
#include "purchases/entrada/uentnfe.h"
#include "purchases/entrada/uprocessa.h"
#include "products/busca/upreman.h"
#include "purchases/support/tela_compras.h"
#include "support/digitacao.h"
#include "support/nomes_hostis.h"
#include "support/outra_estacao.h"

using quirel::test::NFeCompra;
using quirel::test::TelaCompras;

namespace {

class Entrada : public TelaCompras {
protected:
  void SetUp() override {
    TelaCompras::SetUp();
    Exec("insert into cdpes000 (PesCod,PesNom,PesCPFJ) values (7,'DIST D''OESTE','11222333000181')");
    Exec("insert into cdfor000 (ForCod,ForCad,ForRaz) values (3,7,'DIST D''OESTE')");
    Produto(10, "7891000100103", "UN", 3.00, 30);
  }
  // Opens the form as the entries list does for a new entry.
  void Nova(const std::function<void(TFEntEst&)>& roteiro, const std::function<void(TFEntEst&)>& depois = {}) {
    Abre<TFEntEst>(FEntEst, [](TFEntEst& f) { f.oque = 1; f.fil = 1; }, roteiro, depois);
  }
  // Opens the stored entry `ide` of branch 1 as the entries list does; how it closed.
  TModalResult Existente(int ide, const std::function<void(TFEntEst&)>& roteiro) {
    return Abre<TFEntEst>(FEntEst,
                   [ide](TFEntEst& f) {
                     f.oque = 2;
                     f.fil = 1;
                     f.cdsCap.ParamByName("fil").SetAsInteger(1);
                     f.cdsCap.ParamByName("ide").SetAsInteger(ide);
                   },
                   roteiro);
  }
  // Types the supplier code and Enter on the header.
  void Fornecedor(TFEntEst& f, int cod) {
    f.edtForCod.SetValue(cod);
    drv.Focus(f.edtForCod);
    drv.Key(VK_RETURN);
  }
  void Digita(TWinControl& c, const std::string& texto) {
    drv.Focus(c);
    if (auto* e = dynamic_cast<TCustomEdit*>(&c)) e->SetText("");
    drv.Type(texto);
  }
  // An entry imported from a file numbered `nNF` whose one item has product 10's barcode.
  int ImportaDoProduto10(int nNF) {
    NFeCompra n;
    n.nNF = nNF;
    n.itens[0].cEAN = "7891000100103";
    TPessoa fornec;
    return ImportaEntrada(Arquivo(n), 1, 0, fornec);
  }
  // An unprocessed entry typed by hand, number 41 of branch 1.
  void CapaManual41() {
    Exec("insert into cdent000 (EntIde,EntFil,EntFor,EntCpe,EntNot,EntTipEnt,EntTipLnc,EntPrc,EntDat) values "
         "(41,1,3,7,1,'M','M','N','2024-03-15')");
  }
  // Opens entry 41's manual item dialog from its items list (Insert a new one, Space the current).
  void ItemManual41(WORD tecla) {
    Existente(41, [&](TFEntEst& f) {
      drv.ClickTab(f.pgEntEst, f.tsIte.PageIndex());
      drv.Focus(f.dbgIte);
      drv.Key(tecla);
      drv.Key(VK_ESCAPE);
      drv.Key(VK_ESCAPE);
    });
  }
};

// The note's series and number go into the month's SPED file (C100: series of 3, number of 9):
// the series box takes no more, and a header whose series or number the file cannot carry is
// refused where it is typed, naming it, with nothing written.
TEST_F(Entrada, TheSeriesAndNumberOfAnEntryTypedByHandFitTheSpedFile) {
  Nova([&](TFEntEst& f) {
    drv.Click(f.panMan);
    Fornecedor(f, 3);
    Digita(f.edtVco, "48");
    Digita(f.edtNotSer, "UNICA");
    EXPECT_EQ(f.edtNotSer.Text(), "UNI");
    struct Caso {
      const char* serie;
      const char* numero;
      const char* mensagem;
    } casos[] = {
        {"00001", "555",
         "A série da nota, \"00001\", tem 5 caracteres; o arquivo SPED (registro C100) admite no máximo 3."},
        {"1", "1234567890",
         "O número da nota, 1234567890, não é um número de até 9 algarismos, o que o arquivo SPED (registro C100) "
         "admite."},
    };
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.serie);
      // Values the boxes hold from before, wider than typing lets them become.
      f.edtNotSer.SetText(c.serie);
      f.edtNotNum.SetValue(std::stod(c.numero));
      drv.Click(f.cmdOK);
      EXPECT_EQ(drv.LastMessage(), c.mensagem);
      EXPECT_EQ(f.Ide(), 0);
    }
    f.edtNotSer.SetText("UNI");
    Digita(f.edtNotNum, "555");
    drv.Click(f.cmdOK);
    EXPECT_GT(f.Ide(), 0);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Linhas("select EntNotSer,EntNot from cdent000"), (std::vector<std::string>{"UNI|555"}));
  // The header's own save refuses the same, whoever calls it.
  TCapaEntrada c;
  c.fil = 1;
  c.forCod = 3;
  c.forPes = 7;
  c.nota = 556;
  c.serie = "UNICA";
  c.dat = EncodeDate(2024, 3, 1);
  EXPECT_EQ(GravaCapaEntrada(c),
            "A série da nota, \"UNICA\", tem 5 caracteres; o arquivo SPED (registro C100) admite no máximo 3.");
  EXPECT_EQ(Linhas("select count(*) from cdent000"), (std::vector<std::string>{"1"}));
}

TEST_F(Entrada, AnEntryTypedByHandIsSavedItsItemComputedAndProcessedIntoStock) {
  int ide = 0;
  Nova([&](TFEntEst& f) {
    EXPECT_EQ(f.pgEntEst.ActivePage(), &f.tsNew);
    EXPECT_FALSE(f.cmdOK.Visible());
    drv.Click(f.panMan);
    EXPECT_EQ(f.pgEntEst.ActivePage(), &f.tsCapa);
    EXPECT_EQ(f.labIde.Caption, "INC");
    // OK without a supplier is refused, naming the 0 the box shows; nothing is written
    drv.Click(f.cmdOK);
    EXPECT_EQ(drv.LastMessage(), "Fornecedor não conhecido: 0 !!!");
    Fornecedor(f, 3);
    EXPECT_EQ(f.edtForNom.Text(), "DIST D'OESTE");
    Digita(f.edtNotNum, "555");
    Digita(f.edtVco, "48");
    Digita(f.edtFrt, "4,80");
    Digita(f.edtDes, "2,40");
    drv.Focus(f.edtNotSer);
    EXPECT_DOUBLE_EQ(f.edtTot.Value(), 50.40);
    f.edtNotDat.SetText("");   // an empty emission date takes the movement date
    drv.Click(f.cmdOK);
    ide = f.Ide();
    EXPECT_GT(ide, 0);
    EXPECT_EQ(f.labIde.Caption, FormatFloat("000000", ide));
    EXPECT_EQ(f.oque, 2);
    EXPECT_EQ(f.labTipEnt.Caption, "MANUAL");

    // the item: 2 boxes of 12 at 24.00, markup 30, new price 3.50
    drv.ClickTab(f.pgEntEst, f.tsIte.PageIndex());
    drv.OnModal("fEntIte", [&](TForm&) {
      TfEntIte& d = *fEntIte;
      Digita(d.edtCba, "7891000100103");
      drv.Focus(d.edtQtd);
      EXPECT_EQ(d.edtNom.Text(), "PRODUTO 10");
      EXPECT_DOUBLE_EQ(d.edtPreLcr.Value(), 30);
      Digita(d.edtQtd, "2");
      Digita(d.edtEmb, "12");
      Digita(d.edtCstEmb, "24");
      drv.Focus(d.edtBasICM);
      EXPECT_DOUBLE_EQ(d.edtTotEmb.Value(), 48);
      EXPECT_DOUBLE_EQ(d.edtFrt.Value(), 4.8);
      EXPECT_DOUBLE_EQ(d.edtDes.Value(), 2.4);
      EXPECT_DOUBLE_EQ(d.edtTot.Value(), 50.4);
      EXPECT_DOUBLE_EQ(d.edtCstUnt.Value(), 2);
      EXPECT_DOUBLE_EQ(d.edtCstVnd.Value(), 2.1);
      EXPECT_DOUBLE_EQ(d.edtVndSug.Value(), 2.73);
      Digita(d.edtPreVnd, "3,50");
      Digita(d.edtEstMin, "5");
      drv.Click(d.cmdOK);
    });
    drv.Focus(f.dbgIte);
    drv.Key(VK_INSERT);
    EXPECT_EQ(f.cdsIte.RecordCount(), 1);
    EXPECT_EQ(f.labTotIte.Caption, "50,40");
    ASSERT_TRUE(f.cmdPrc.Visible());
    EXPECT_TRUE(f.ckbCrgRap.Visible());
    drv.Click(f.cmdPrc);
    EXPECT_FALSE(f.cmdPrc.Visible());
    drv.Key(VK_ESCAPE);   // back to the header
    EXPECT_EQ(f.pgEntEst.ActivePage(), &f.tsCapa);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Linhas("select EntFor,EntCpe,EntFil,EntNot,EntTip,EntTipEnt,EntFat,EntUsu,EntPrc,EntVco,EntTot,"
                   "EntNotDt=EntDat from cdent000"),
            (std::vector<std::string>{"3|7|1|555|N|M|V|" + DM->Usuario.cod + "|S|48|50,4|1"}));
  EXPECT_EQ(Linhas("select EntIte,EntCod,EntQtd,EntEmb,EntUnd,EntCst,EntTotEmb,EntFrt,EntDes,EntTot,EntCstVnd,"
                   "EntVnd,EntVndEfe,EntIcmCod,EntPrc from cdent00d where EntIde=" + std::to_string(ide)),
            (std::vector<std::string>{"1|10|2|12|CX|2|48|4,8|2,4|50,4|2,1|3,5|3,5|1|S"}));
  EXPECT_EQ(Linhas("select PreQtd,PreMin,round(PreCsm,2) from cdpre00e where PreCod=10 and PreFil=1"),
            (std::vector<std::string>{"24|5|2"}));
  EXPECT_EQ(Valor("select PreVnd from cdpre000 where PreCod=10"), "3,5");
}

TEST_F(Entrada, AManualHeaderWithoutABranchOrWithAFailingStatementWritesNothing) {
  Nova([&](TFEntEst& f) {
    drv.Click(f.panMan);
    Fornecedor(f, 3);
    f.cmbFil.SelectByUser(0);
    drv.Click(f.cmdOK);
    EXPECT_EQ(drv.LastMessage(), "Filial não definida!!!");
    f.cmbFil.SelectByUser(1);
    Falha("cdent000", "insert");
    drv.Click(f.cmdOK);
    EXPECT_EQ(drv.LastMessage(), "Erro na gravação da entrada, nada foi gravado !!!");
    EXPECT_EQ(f.oque, 0);
    Repara("cdent000", "insert");
    // "TROCA" writes no condition code
    f.cmbFat.SelectByUser(4);
    drv.Click(f.cmdOK);
    EXPECT_EQ(f.oque, 2);
    // a stored "T" shows as "CONSIGNAÇÃO"
    Exec("update cdent000 set EntFat='T'");
    f.CarregaCapa();
    EXPECT_EQ(f.cmbFat.Text(), "CONSIGNAÇÃO");
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Conta("cdent000"), 1);
}

// The supplier's code typed ahead: its first digit opens the supplier search with it, the rest go
// on into the search, Enter takes the one supplier listed and Tab leaves the box with it, the
// header written with it. A code no supplier has is named by the search, and leaving it with Esc
// keeps the supplier the box held (the header once took another). "0" is refused naming it when
// the box is left, not later at OK without the code.
TEST_F(Entrada, ASupplierCodeTypedIsTakenOrRefusedNamingItNeverAnotherSupplier) {
  struct Caso {
    const char* nome;
    int antes;             // the supplier shown before the code is typed (0 none)
    const char* teclas;    // typed ahead into the box, then OK is clicked
    int pesquisas;         // times the supplier search opens
    std::vector<std::string> disse;
    const char* codigo;    // the box afterwards
    const char* mostra;    // the name shown beside the code
    const char* gravado;   // the header written (EntFor|EntCpe), "" none
  } casos[] = {
      {"conhecido", 0, "3\r\t", 1, {}, "3", "DIST D'OESTE", "3|7"},
      {"desconhecido", 0, "78\r\x1b\t", 1, {"Fornecedor não conhecido: 78 !!!", "Fornecedor não conhecido: 0 !!!"}, "0",
       "", ""},
      {"desconhecido depois de outro", 3, "78\r\x1b", 1, {"Fornecedor não conhecido: 78 !!!"}, "3", "DIST D'OESTE",
       "3|7"},
      {"zero", 0, "0\t", 0, {"Fornecedor não conhecido: 0 !!!"}, "0", "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("delete from cdent000");
    drv.Dialogs.clear();
    Nova([&](TFEntEst& f) {
      drv.Click(f.panMan);
      if (c.antes) Fornecedor(f, c.antes);
      drv.Focus(f.edtForCod);
      quirel::test::DigitaAdiante(drv, c.teclas, "FPesPsq", c.pesquisas);
      if (c.disse.empty()) drv.Click(f.cmdOK);
      std::vector<std::string> disse;
      for (const auto& d : drv.Dialogs) disse.push_back(d.request.text);
      EXPECT_EQ(disse, c.disse);
      EXPECT_EQ(f.edtForCod.Text(), c.codigo);
      EXPECT_EQ(f.edtForNom.Text(), c.mostra);
      if (!c.disse.empty()) {
        EXPECT_EQ(drv.Focused(), &f.edtForCod);
        drv.Click(f.cmdOK);   // OK refuses what leaving refused, or takes the supplier kept
      }
      f.Close();
    });
    EXPECT_EQ(Valor("select ifnull(group_concat(concat(EntFor,'|',EntCpe)),'') from cdent000"), c.gravado);
  }
  // A letter opens the search with it; the supplier chosen there is the code.
  Nova([&](TFEntEst& f) {
    drv.Click(f.panMan);
    drv.OnModal("FPesPsq", [&](TForm& p) {
      EXPECT_EQ(FPesPsq->edtPes.Text(), "D");
      FPesPsq->Cod = 3;
      p.SetModalResult(mrOk);
    });
    drv.Focus(f.edtForCod);
    drv.Type("d");
    EXPECT_EQ(f.edtForCod.Text(), "3");
    EXPECT_EQ(f.edtForNom.Text(), "DIST D'OESTE");
    f.Close();
  });
  EXPECT_TRUE(drv.Failures.empty());
}

TEST_F(Entrada, AnImportedEntryOpensOnItsItemsAndARefusedPendingXmlStaysPending) {
  NFeCompra n;
  n.itens[0].cEAN = "7891000100103";
  const std::string arq = Arquivo(n);
  int ide = 0;
  drv.AnswerFile(arq);
  Nova([&](TFEntEst& f) {
    drv.Click(f.panXml);
    ide = f.Ide();
    ASSERT_GT(ide, 0);
    EXPECT_EQ(f.oque, 2);
    EXPECT_EQ(f.labTipEnt.Caption, "IMPORTAÇÃO POR XML");
    EXPECT_FALSE(f.edtForCod.Enabled());
    drv.ClickTab(f.pgEntEst, f.tsIte.PageIndex());
    ASSERT_TRUE(f.dbgIte.Visible());
    EXPECT_EQ(f.cdsIte.RecordCount(), 1);
    EXPECT_EQ(f.cdsIte.FieldByName("EntDscTel").AsString(), "PRODUTO 10");
    drv.Key(VK_INSERT);
    EXPECT_EQ(drv.LastMessage(), "Notas importadas não podem ter ítens incluídos manualmente");
    // titles: the instalment of the note, cancelled and kept on the page
    drv.ClickTab(f.pgEntEst, f.tsFatur.PageIndex());
    ASSERT_EQ(f.cdsFat.RecordCount(), 1);
    drv.Answer(mrYes);
    drv.Key(VK_DELETE);
    EXPECT_EQ(f.cdsFat.FieldByName("ForSit").AsString(), "C");
    drv.Key(VK_DELETE);
    EXPECT_EQ(drv.LastMessage(), "Título não pode ser cancelado!!!");
    drv.Key(VK_ESCAPE);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_FALSE(FileExists(arq));
  EXPECT_EQ(Valor("select EntTipEnt from cdent000 where EntIde=" + std::to_string(ide)), "X");

  // The same note again, now from the pending list: refused as a duplicate, it stays pending.
  {
    TSQLConnection c;
    db.Configure(c);
    TSQLQuery q(&c);
    q.SQL.Add("insert into cdentnfe (EntSeq,EntForCod,EntForNom,EntNotNum,EntNotDat,EntNotVal,EntNotArq,EntAut,EntXml)"
              " values (9,3,'DIST',1234,'2024-03-10 09:00:00',120,'pendente-nfe.xml','N',:x)");
    q.ParamByName("x").SetAsBlob(n.Xml());
    q.ExecSQL();
  }
  drv.OnModal("fEntNfe", [&](TForm&) { drv.Key(VK_RETURN); });
  drv.Answer(mrYes);
  Nova([&](TFEntEst& f) {
    drv.Click(f.panMan);
    Fornecedor(f, 3);
  });
  EXPECT_NE(drv.Dialogs.back().request.text.find("já foi lançada"), std::string::npos) << drv.LastMessage();
  EXPECT_EQ(drv.Dialogs.back().request.caption, "AVISO");
  EXPECT_EQ(Valor("select EntAut from cdentnfe where EntSeq=9"), "N");
  EXPECT_EQ(Conta("cdent000"), 1);

  // Once the first entry is gone the pending one is entered and marked received.
  Exec("delete from cdent000");
  Exec("delete from cdent00d");
  Exec("delete from cdfor00p");
  Exec("delete from cdent00x");
  Exec("delete from cdent00do");
  drv.OnModal("fEntNfe", [&](TForm&) { drv.Key(VK_RETURN); });
  drv.Answer(mrYes);
  Nova([&](TFEntEst& f) {
    drv.Click(f.panMan);
    Fornecedor(f, 3);
    EXPECT_EQ(f.oque, 2);
    EXPECT_GT(f.Ide(), 0);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Valor("select EntAut from cdentnfe where EntSeq=9"), "S");
  EXPECT_EQ(Conta("cdent000"), 1);
}

// A pending document whose stored file name is hostile: it is entered from a file of a private
// folder under that name's own file-name part (or a name the program makes), and nothing outside
// is written or deleted.
TEST_F(Entrada, APendingDocumentsStoredNameNeverLeadsOutOfTheWorkFolder) {
  quirel::test::Vitima vitima;
  quirel::test::TempTmpDir tmp;
  NFeCompra n;
  for (const std::string& nome : vitima.Nomes()) {
    SCOPED_TRACE(nome);
    vitima.Restaura();
    for (const char* t : {"cdent000", "cdent00d", "cdfor00p", "cdent00x", "cdent00do", "cdentnfe"})
      Exec(std::string("delete from ") + t);
    {
      TSQLConnection c;
      db.Configure(c);
      TSQLQuery q(&c);
      q.SQL.Add("insert into cdentnfe (EntSeq,EntForCod,EntForNom,EntNotNum,EntNotDat,EntNotVal,EntNotArq,EntAut,EntXml)"
                " values (9,3,'DIST',1234,'2024-03-10 09:00:00',120,:a,'N',:x)");
      q.ParamByName("a").SetAsString(nome);
      q.ParamByName("x").SetAsBlob(n.Xml());
      q.ExecSQL();
    }
    ASSERT_EQ(Valor("select EntNotArq from cdentnfe where EntSeq=9"), nome);
    drv.OnModal("fEntNfe", [&](TForm&) { drv.Key(VK_RETURN); });
    drv.Answer(mrYes);
    Nova([&](TFEntEst& f) {
      drv.Click(f.panMan);
      Fornecedor(f, 3);
      EXPECT_GT(f.Ide(), 0) << drv.LastMessage();
      drv.Key(VK_ESCAPE);
    });
    const std::string proprio = NomeDeArquivo(nome);
    EXPECT_EQ(Valor("select EntArq from cdent00x"), proprio.empty() ? "9-nfe.xml" : proprio);
    EXPECT_EQ(Valor("select EntAut from cdentnfe where EntSeq=9"), "S");
    EXPECT_EQ(vitima.Alteracoes(), "");
    EXPECT_EQ(quirel::test::ArquivosChamados(drives.Path(), "vitima.xml"), std::vector<std::string>{});
    EXPECT_EQ(tmp.Sobras(), "");
  }
}

TEST_F(Entrada, ABranchChangeMovesTheWholeEntryAndAProcessedItemCannotBeDeleted) {
  Exec("insert into cdent000 (EntIde,EntFil,EntFor,EntCpe,EntNot,EntTipEnt,EntTipLnc,EntPrc,EntFat,EntDat,EntVco,EntTot)"
       " values (40,1,3,7,77,'M','M','N','V','2024-03-15',10,10)");
  Exec("insert into cdent00d (EntIde,EntIte,EntFil,EntCod,EntQtd,EntEmb,EntTot,EntPrc) values (40,1,1,10,1,1,4,'N'),"
       "(40,2,1,10,1,1,6,'S')");
  Exec("insert into cdicm001 (IcmFil,IcmIde,IcmCST,IcmCFOP,IcmAlq,IcmTot) values (1,40,'000','1102',18,10)");
  Exec("insert into cdfor00p (ForCod,ForIde,ForFil,ForDoc,ForDes,ForVal,ForSit) values (3,40,1,77,1,10,'A')");
  auto abre = [&](const std::function<void(TFEntEst&)>& roteiro) { Existente(40, roteiro); };
  abre([&](TFEntEst& f) {
    drv.ClickTab(f.pgEntEst, f.tsIte.PageIndex());
    EXPECT_EQ(f.labTotIte.Caption, "10,00");
    EXPECT_TRUE(f.cmdPrc.Visible());
    f.cdsIte.Last();
    drv.Key(VK_DELETE);
    EXPECT_EQ(drv.LastMessage(), "Ítem já processado, exclusão impossível !!!");
    f.cdsIte.First();
    drv.Answer(mrYes);
    drv.Key(VK_DELETE);
    EXPECT_NE(drv.LastMessage().find("Confirma exclusão do ítem 0001"), std::string::npos);
    EXPECT_EQ(f.labTotIte.Caption, "6,00");
    EXPECT_FALSE(f.cmdPrc.Visible());   // the total no longer agrees
    drv.Key(VK_ESCAPE);
    // a new title of the entry opens the title editor with the entry's supplier, identifier and branch
    drv.ClickTab(f.pgEntEst, f.tsFatur.PageIndex());
    drv.OnModal("fForFatInd", [&](TForm&) {
      EXPECT_EQ(fForFatInd->codfor, 3);
      EXPECT_EQ(fForFatInd->ide, 40);
      EXPECT_EQ(fForFatInd->fil, 1);
      EXPECT_EQ(fForFatInd->VP, "V");
      EXPECT_EQ(fForFatInd->oque, 1);
      EXPECT_EQ(fForFatInd->edtDoc.Text(), "77");
      drv.Key(VK_ESCAPE);
    });
    drv.Key(VK_INSERT);
    EXPECT_EQ(fForFatInd, nullptr);
    // an accumulator row goes to its editor with its values
    drv.ClickTab(f.pgEntEst, f.tsSpd.PageIndex());
    drv.OnModal("FManSpdFscAcm", [&](TForm&) {
      EXPECT_EQ(FManSpdFscAcm->edtIcmCFOP.Text(), "1102");
      EXPECT_DOUBLE_EQ(FManSpdFscAcm->edtIcmVco.Value(), 10);
      drv.Key(VK_ESCAPE);
    });
    drv.Key(VK_SPACE);
    drv.Key(VK_ESCAPE);
    f.cmbFil.SelectByUser(2);
    drv.Click(f.cmdOK);   // an existing entry closes after OK
  });
  EXPECT_EQ(Linhas("select EntFil from cdent000 union all select EntFil from cdent00d union all "
                   "select IcmFil from cdicm001 union all select ForFil from cdfor00p"),
            (std::vector<std::string>{"2", "2", "2", "2"}));
}

// The window that processed an entry knows it did: its OK closes it (nothing of a processed header
// can change) and a new item is refused at once, where the entry's lock refused them as processed
// "em outra estação" (the item only once typed); so for an entry opened processed. An entry
// processed on another workstation after the window read it is refused as such, and the window
// closes as the message asks.
TEST_F(Entrada, TheWindowThatProcessedAnEntryClosesOnOKAndTakesNoNewItem) {
  const std::string kProcessada = "A entrada foi processada em outra estação; reabra a tela.";
  enum Quando { NestaJanela, AntesDeAbrir, EmOutraEstacao };
  struct Caso {
    const char* nome;
    Quando quando;
    std::string ok;        // what OK says
    TModalResult fecha;    // how the window closes on it
  } casos[] = {
      {"processada nesta janela", NestaJanela, "", mrOk},
      {"aberta já processada", AntesDeAbrir, "", mrOk},
      {"processada em outra estação depois de aberta", EmOutraEstacao, kProcessada, mrCancel},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    for (const char* t : {"cdent000", "cdent00d"}) Exec(std::string("delete from ") + t);
    Exec("insert into cdent000 (EntIde,EntFil,EntFor,EntCpe,EntNot,EntTipEnt,EntTipLnc,EntPrc,EntFat,EntDat,EntVco,"
         "EntTot) values (42,1,3,7,79,'M','M','N','V','2024-03-15',10,10)");
    Exec("insert into cdent00d (EntIde,EntIte,EntFil,EntCod,EntQtd,EntEmb,EntCst,EntCstVnd,EntTot,EntPrc) values "
         "(42,1,1,10,1,1,10,10,10,'N')");
    auto processa = [] { ProcessaEntrada(42, EncodeDate(2024, 3, 15), false); };
    if (c.quando == AntesDeAbrir) processa();
    std::size_t avisos = 0;
    const TModalResult r = Existente(42, [&](TFEntEst& f) {
      drv.ClickTab(f.pgEntEst, f.tsIte.PageIndex());
      if (c.quando == NestaJanela) {
        ASSERT_TRUE(f.cmdPrc.Visible());
        drv.Click(f.cmdPrc);
        EXPECT_FALSE(f.cmdPrc.Visible());
      }
      if (c.quando == EmOutraEstacao) {
        processa();
      } else {
        drv.Focus(f.dbgIte);
        drv.Key(VK_INSERT);   // no item dialog opens
        EXPECT_EQ(drv.LastMessage(), "Entrada já processada, inclusão de ítens impossível !!!");
      }
      drv.Key(VK_ESCAPE);
      EXPECT_EQ(f.pgEntEst.ActivePage(), &f.tsCapa);
      avisos = drv.Dialogs.size();
      drv.Click(f.cmdOK);
      if (f.ModalResult() == mrNone) drv.Key(VK_ESCAPE);
    });
    EXPECT_EQ(r, c.fecha);
    EXPECT_EQ(drv.Dialogs.size() - avisos, c.ok.empty() ? 0u : 1u);
    if (!c.ok.empty()) EXPECT_EQ(drv.LastMessage(), c.ok);
    EXPECT_EQ(Linhas("select concat(e.EntPrc,count(*),group_concat(d.EntPrc)) from cdent000 e join cdent00d d using "
                     "(EntIde) group by e.EntIde"),
              std::vector<std::string>{"S1S"});
  }
}

// "Processar" clicked again, and the window's other actions, while the entry is being processed
// (its progress showing) run nothing: the entry goes into stock once.
TEST_F(Entrada, WhatIsClickedWhileAnEntryIsProcessedRunsNothingAndItGoesIntoStockOnce) {
  Exec("insert into cdent000 (EntIde,EntFil,EntFor,EntCpe,EntNot,EntTipEnt,EntTipLnc,EntPrc,EntFat,EntDat,EntVco,"
       "EntTot) values (42,1,3,7,79,'M','M','N','V','2024-03-15',20,20)");
  Exec("insert into cdent00d (EntIde,EntIte,EntFil,EntCod,EntQtd,EntEmb,EntCst,EntCstVnd,EntTot,EntPrc) values "
       "(42,1,1,10,2,1,10,10,20,'N')");
  int bombas = 0;
  Existente(42, [&](TFEntEst& f) {
    drv.ClickTab(f.pgEntEst, f.tsIte.PageIndex());
    ASSERT_TRUE(f.cmdPrc.Visible());
    drv.OnPump = [&] {
      ++bombas;
      drv.Click(f.cmdPrc);
      drv.Focus(f.dbgIte);
      drv.Key(VK_DELETE);
      drv.Key(VK_ESCAPE);
    };
    drv.Click(f.cmdPrc);
    drv.OnPump = nullptr;
    EXPECT_FALSE(f.cmdPrc.Visible());
    EXPECT_EQ(f.pgEntEst.ActivePage(), &f.tsIte);
    drv.Key(VK_ESCAPE);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_GT(bombas, 0);
  EXPECT_TRUE(drv.Dialogs.empty()) << drv.LastMessage();
  EXPECT_EQ(Valor("select PreQtd from cdpre00e where PreCod=10 and PreFil=1"), "2");
  EXPECT_EQ(Linhas("select concat(e.EntPrc,count(*),group_concat(d.EntPrc)) from cdent000 e join cdent00d d using "
                   "(EntIde) group by e.EntIde"),
            std::vector<std::string>{"S1S"});
}

// The page of the entry's fiscal accumulators is there when the entry's own branch keeps the
// books of the normal regime, whichever branch the operator works in: an entry of a normal-regime
// branch opened where a Simples Nacional branch is current shows it, one of a Simples branch
// opened where a normal-regime branch is current does not.
TEST_F(Entrada, TheAccumulatorsPageFollowsTheRegimeOfTheEntrysBranch) {
  Exec("insert into cdent000 (EntIde,EntFil,EntFor,EntCpe,EntNot,EntTipEnt,EntTipLnc,EntPrc,EntFat,EntDat,EntVco,EntTot)"
       " values (41,2,3,7,78,'M','M','N','V','2024-03-15',10,10)");
  struct Caso {
    const char *atual, *daEntrada;   // regime of the current branch (1) and of the entry's (2)
    bool pagina;
  } casos[] = {{"1", "3", true}, {"3", "1", false}, {"3", "3", true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.atual) + "/" + c.daEntrada);
    Exec(std::string("update cdfil000 set FilCrt='") + c.atual + "' where FilCod=1");
    Exec(std::string("update cdfil000 set FilCrt='") + c.daEntrada + "' where FilCod=2");
    Reconecta();
    Abre<TFEntEst>(FEntEst,
                   [](TFEntEst& f) {
                     f.oque = 2;
                     f.fil = 2;
                     f.cdsCap.ParamByName("fil").SetAsInteger(2);
                     f.cdsCap.ParamByName("ide").SetAsInteger(41);
                   },
                   [&](TFEntEst& f) {
                     EXPECT_EQ(f.Ide(), 41);
                     EXPECT_EQ(f.tsSpd.TabVisible, c.pagina);
                     drv.Key(VK_ESCAPE);
                   });
  }
}

TEST(ItemManual, ApportionmentTaxesAndCostsFollowTheItemsValues) {
  struct Caso {
    const char* nome;
    TItemManual v;
    TRateio r;
    void (*passo)(TItemManual&, const TRateio&);
    double totEmb, frt, des, tot, cstUnt, cstVnd, basST, icmST;
  } casos[] = {
      {"shares of a 40.00 item under ratios 0.10 and 0.05",
       [] { TItemManual v; v.qtd = 1; v.emb = 1; v.cstEmb = 40; return v; }(), TRateio::DaCapa(100, 10, 0, 5),
       CalculaTotal, 40, 4, 2, 42, 40, 42, 0, 0},
      {"2 boxes of 12 at 24.00, no taxes",
       [] { TItemManual v; v.qtd = 2; v.emb = 12; v.cstEmb = 24; v.lcr = 30; return v; }(), TRateio{}, CalculaTotal,
       48, 0, 0, 48, 2, 2, 0, 0},
      {"MVA 40 over 100.00 with IPI 10.00 at 18 %",
       [] { TItemManual v; v.qtd = 1; v.emb = 1; v.cstEmb = 100; v.totEmb = 100; v.ipi = 10; v.alq = 18; v.mva = 40; v.alqST = 18;
            return v; }(),
       TRateio{}, CalculaImpostos, 100, 0, 0, 100 + 10 + 9, 100, 119, 150, 9},
      {"a zero pack and quantity cost nothing per unit",
       [] { TItemManual v; v.qtd = 0; v.emb = 0; v.cstEmb = 10; return v; }(), TRateio::DaCapa(0, 10, 0, 0),
       CalculaTotal, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (Caso& c : casos) {
    c.passo(c.v, c.r);
    EXPECT_DOUBLE_EQ(c.v.totEmb, c.totEmb) << c.nome;
    EXPECT_DOUBLE_EQ(c.v.frt, c.frt) << c.nome;
    EXPECT_DOUBLE_EQ(c.v.des, c.des) << c.nome;
    EXPECT_NEAR(c.v.tot, c.tot, 1e-9) << c.nome;
    EXPECT_DOUBLE_EQ(c.v.cstUnt, c.cstUnt) << c.nome;
    EXPECT_NEAR(c.v.cstVnd, c.cstVnd, 1e-9) << c.nome;
    EXPECT_NEAR(c.v.basST, c.basST, 1e-9) << c.nome;
    EXPECT_NEAR(c.v.icmST, c.icmST, 1e-9) << c.nome;
  }
  TItemManual v;
  v.cstVnd = 2;
  v.lcr = 30;
  EXPECT_DOUBLE_EQ(VendaSugerida(v), 2.6);
  v.totEmb = 100;
  v.basST = 150;
  v.alqST = 18;
  v.valICM = 18;
  DerivaMVA(v);
  EXPECT_DOUBLE_EQ(v.mva, 50);
  EXPECT_DOUBLE_EQ(v.icmST, 9);
}

TEST_F(Entrada, TheManualItemRefusesNoProductAndAFailureWritesNeitherItemNorProduct) {
  CapaManual41();
  Exec("insert into cdent00d (EntIde,EntIte,EntFil,EntCod) values (41,4,1,10)");
  auto grava = [&](int cod) {
    TGravaItem g;
    g.fil = 1;
    g.ide = 41;
    g.codint = cod;
    g.und = "CX";
    g.icmCod = 5;
    g.v.alq = 7;
    g.v.qtd = 1;
    g.estMin = 9;
    g.ncmEditado = true;
    g.ncm = "22030000";
    std::string erro = GravaItemManual(g);
    return erro.empty() ? "item " + std::to_string(g.ite) : erro;
  };
  EXPECT_EQ(grava(0), "Produto não cadastrado...");
  Falha("cdpre000", "update");
  EXPECT_EQ(grava(10), "Erro na operação, tente novamente");
  Repara("cdpre000", "update");
  EXPECT_EQ(Conta("cdent00d"), 1);
  EXPECT_EQ(Valor("select PreMin from cdpre00e where PreCod=10"), "0");
  EXPECT_EQ(grava(10), "item 5");
  EXPECT_EQ(Linhas("select EntAlq,EntIcmCod,EntPrc from cdent00d where EntIte=5"),
            (std::vector<std::string>{"7|5|N"}));
  EXPECT_EQ(Linhas("select p.PreNcm,e.PreMin from cdpre000 p join cdpre00e e on (e.PreCod=p.PreCod) where p.PreCod=10"),
            (std::vector<std::string>{"22030000|9"}));
}

// A point typed in any box of the item is the decimal comma, in the package cost (three
// decimals) as in the quantity: "0.875" is 0,875 (it was 875,000, and made a gross total of
// 1.400,00 for 1,6 units). Each box shows, once left, the amount it holds.
TEST_F(Entrada, APointTypedInTheItemsCostAndQuantityIsTheDecimalComma) {
  CapaManual41();
  bool aberto = false;
  drv.OnModal("fEntIte", [&](TForm&) {
    TfEntIte& d = *fEntIte;
    aberto = true;
    Digita(d.edtCba, "7891000100103");
    Digita(d.edtQtd, "1.6");
    Digita(d.edtEmb, "1");
    Digita(d.edtCstEmb, "0.875");
    EXPECT_EQ(d.edtCstEmb.Text(), "0,875");
    drv.Focus(d.edtBasICM);
    EXPECT_EQ(d.edtQtd.DisplayText(), "1,600");
    EXPECT_EQ(d.edtCstEmb.DisplayText(), "0,875");
    EXPECT_DOUBLE_EQ(d.edtTotEmb.Value(), 1.4);
    EXPECT_DOUBLE_EQ(d.edtCstUnt.Value(), 0.875);
    drv.Key(VK_ESCAPE);
  });
  ItemManual41(VK_INSERT);
  EXPECT_TRUE(aberto);
  EXPECT_TRUE(drv.Failures.empty());
}

// The manual item keeps its computed figures with three decimals (the tax, the ST base and value,
// the markup), and shows them in boxes of two: opened to type a new sale price and confirmed, it
// writes them back as stored, never rounded.
TEST_F(Entrada, TheManualItemWritesBackItsFiguresAsStoredWhenOnlyThePriceIsTyped) {
  CapaManual41();
  Exec("insert into cdent00d (EntIde,EntIte,EntFil,EntCod,EntUnd,EntQtd,EntEmb,EntCstEmb,EntTotEmb,EntBasICM,EntAlq,"
       "EntIcmCod,EntICM,EntMVA,EntAlqST,EntBasST,EntIcmST,EntTot,EntCst,EntCstVnd,EntLcr,EntVnd,EntPrc) values "
       "(41,1,1,10,'CX',2,12,24.005,48.01,48.01,7,1,3.361,20,18,57.612,6.009,54.019,2.0004,2.2508,33.333,3.5,'N')");
  const std::string figuras = "select EntTotEmb,EntBasICM,EntICM,EntBasST,EntIcmST,EntTot,EntLcr from cdent00d where EntIde=41";
  const std::vector<std::string> antes = Linhas(figuras);
  bool aberto = false;
  drv.OnModal("fEntIte", [&](TForm&) {
    TfEntIte& d = *fEntIte;
    aberto = true;
    EXPECT_EQ(d.edtValICM.DisplayText(), "3,36");
    Digita(d.edtPreVnd, "3,90");
    drv.Click(d.cmdOK);
  });
  ItemManual41(VK_SPACE);
  EXPECT_TRUE(aberto);
  EXPECT_EQ(Linhas(figuras), antes);
  EXPECT_EQ(Valor("select EntVnd from cdent00d where EntIde=41"), "3,9");
  EXPECT_TRUE(drv.Failures.empty());
}

TEST_F(Entrada, TheItemDialogMarksALowerPriceAcceptsItWithAStarAndClosesOnlyTowardsTheRestOfTheForm) {
  NFeCompra n;
  n.itens[0].cEAN = "7891000100103";
  TPessoa fornec;
  const int ide = ImportaEntrada(Arquivo(n), 1, 0, fornec);
  // Leaving the sale price towards these controls saves, and the dialog stays open or closes.
  struct Caso {
    const char* para;
    bool fecha;
  } casos[] = {{"edtLcr", false}, {"edtpEstMin", false}, {"edtQtd", true}};
  for (const Caso& c : casos) {
    bool fechou = false;
    drv.OnModal("FEntEstDet", [&](TForm&) {
      TFEntEstDet& d = *FEntEstDet;
      TEntPrd& it = *d.Item;
      EXPECT_EQ(d.edtpDsc.Text(), "PRODUTO 10");
      EXPECT_EQ(drv.Focused(), &d.edtQtd);
      ASSERT_LT(it.cVndEfe, it.cVndSug);
      EXPECT_TRUE(d.labVndMenor.Visible());
      EXPECT_EQ(d.edtVndSug.Font.Color, clRed);
      drv.Focus(d.edtVndEfe);
      const int antes = it.sigVnd;
      drv.Type("*");
      EXPECT_EQ(it.sigVnd, antes == 1 ? 2 : 1);
      EXPECT_EQ(d.labVndMenor.Visible(), it.sigVnd == 1);
      drv.Type("*");
      EXPECT_EQ(it.sigVnd, antes);
      d.edtVndEfe.SetText("");
      drv.Type("9,90");
      TWinControl* para = c.para == std::string("edtLcr") ? static_cast<TWinControl*>(&d.edtLcr)
                          : c.para == std::string("edtQtd") ? static_cast<TWinControl*>(&d.edtQtd)
                                                            : static_cast<TWinControl*>(&d.edtpEstMin);
      drv.Focus(*para);
      fechou = d.ModalResult() != mrNone;
      if (!fechou) drv.Key(VK_ESCAPE);
    });
    Existente(ide, [&](TFEntEst& f) {
      drv.ClickTab(f.pgEntEst, f.tsIte.PageIndex());
      drv.Clipboard = "antes";
      drv.Key(VK_SPACE);
      EXPECT_EQ(drv.Clipboard, "7891000100103");
      drv.Key(VK_ESCAPE);
      drv.Key(VK_ESCAPE);
    });
    EXPECT_EQ(fechou, c.fecha) << c.para;
    // a typed new price counts as an accepted price
    EXPECT_EQ(Linhas("select EntVndEfe,EntSigVnd from cdent00d where EntIde=" + std::to_string(ide)),
              (std::vector<std::string>{"9,9|2"}))
        << c.para;
    Exec("update cdent00d set EntVndEfe=0,EntSigVnd=1");
  }
  // The link of the supplier's code to the product is kept.
  EXPECT_EQ(Valor("select PreCod from cdpre00x where PreFor=3 and PreCodFor='A1'"), "10");
}

// "Alterar Vínculo" on an item linked to product 10 (the supplier's barcode is product 10's own,
// so matching it again would only bring 10 back): the clerk chooses product 11, by its barcode or
// through the picker, and the item takes 11's own price; only a price typed afterwards is a new
// one, and processing stores exactly that. Until the choice is saved the saved link and the item
// stay as they were, and a dialog left with Esc keeps them.
TEST_F(Entrada, ARelinkedItemTakesTheChosenProductsOwnPriceAndTheOldLinkStaysUntilSaved) {
  Produto(11, "7891000200107", "UN", 10.49, 30);
  struct Caso {
    const char* nome;
    const char* escolha;   // typed into the barcode (a letter opens the picker); nullptr: Esc
    const char* preco;     // typed into "Venda"; nullptr: nothing typed
    std::string item;      // EntCod|EntVndEfe|EntSigVnd
    std::string vinculo;   // the product of the saved link
    std::vector<std::string> precos;   // PreCod|PreVnd after processing
    bool processadaAntes = false;      // another workstation processes the entry before the OK
  } casos[] = {
      {"código digitado, nenhum preço", "7891000200107", nullptr, "11|10,49|0", "11", {"10|3", "11|10,49"}},
      {"seletor, preço digitado", "p", "12,90", "11|12,9|2", "11", {"10|3", "11|12,9"}},
      {"Esc depois de Alterar Vínculo", nullptr, nullptr, "10|3|1", "10", {"10|3", "11|10,49"}},
      // The entry was processed with product 10: the link it was processed with stays.
      {"processada em outra estação antes do OK", "7891000200107", nullptr, "10|3|1", "10", {"10|3", "11|10,49"},
       true},
  };
  int nota = 2000;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("update cdpre000 set PreVnd=3 where PreCod=10");
    Exec("update cdpre000 set PreVnd=10.49 where PreCod=11");
    Exec("delete from cdpre00x");
    Exec("insert into cdpre00x (PreFor,PreCodFor,PreCod,PreUnd,PreEmb,PreInd) values (3,'A1',10,'CX',12,1)");
    const int ide = ImportaDoProduto10(++nota);
    ASSERT_GT(ide, 0);
    auto item = [&] {
      std::vector<std::string> l = Linhas("select EntCod,EntVndEfe,EntSigVnd from cdent00d where EntIde=" +
                                          std::to_string(ide));
      return l.size() == 1 ? l[0] : "?";
    };
    const std::string vinculo = "select PreCod from cdpre00x where PreFor=3 and PreCodFor='A1'";
    if (c.escolha && LetraAbreSeletor(static_cast<unsigned char>(c.escolha[0])))
      drv.OnModal("FPreMan", [&](TForm&) {
        drv.Type("RODUTO 11");
        drv.Key(VK_DOWN);
        drv.Key(VK_RETURN);
      });
    drv.OnModal("FEntEstDet", [&](TForm&) {
      TFEntEstDet& d = *FEntEstDet;
      EXPECT_EQ(d.edtpDsc.Text(), "PRODUTO 10");
      drv.Click(d.cmdAltVnc);
      EXPECT_EQ(d.edtpDsc.Text(), "SEM VINCULAÇÃO");
      EXPECT_EQ(drv.Focused(), &d.edtpCba);
      // nothing stored has changed yet
      EXPECT_EQ(Valor(vinculo), "10");
      EXPECT_EQ(item(), "10|3|1");
      if (!c.escolha) {
        drv.Key(VK_ESCAPE);
        return;
      }
      d.edtpCba.SetText("");
      drv.Type(c.escolha);
      drv.Focus(d.edtVndEfe);
      EXPECT_EQ(d.edtpDsc.Text(), "PRODUTO 11");
      EXPECT_DOUBLE_EQ(d.edtVndEfe.Value(), 10.49);   // the chosen product's price, not 10's
      if (c.preco) {
        d.edtVndEfe.SetText("");
        drv.Type(c.preco);
      }
      if (c.processadaAntes) {
        ProcessaEntrada(ide, EncodeDate(2024, 3, 15), false);
        drv.Focus(d.edtQtd);   // refused: closes
        EXPECT_EQ(drv.LastMessage(), "A entrada foi processada em outra estação; reabra a tela.");
        return;
      }
      drv.Focus(d.edtQtd);   // saves and closes
    });
    Existente(ide, [&](TFEntEst& f) {
      drv.ClickTab(f.pgEntEst, f.tsIte.PageIndex());
      drv.Key(VK_SPACE);   // the item dialog
      drv.Key(VK_ESCAPE);
      drv.Key(VK_ESCAPE);
    });
    EXPECT_EQ(item(), c.item);
    EXPECT_EQ(Valor(vinculo), c.vinculo);
    if (!c.processadaAntes) ProcessaEntrada(ide, EncodeDate(2024, 3, 15), false);
    EXPECT_EQ(Linhas("select PreCod,PreVnd from cdpre000 where PreCod in (10,11) order by PreCod"), c.precos);
  }
  EXPECT_TRUE(drv.Failures.empty());
}

// The item dialog shows the product's minimum with two decimals and the item's quantity with
// three, while the manual item and the control centre store a minimum of three and the file a
// quantity of four. Passing through the boxes as shown and saving (a new price typed) writes
// them back as stored, with the maximum and replenishment the register already held, never
// rounded; a minimum typed is written as typed.
TEST_F(Entrada, TheItemDialogWritesBackWhatTheClerkLeftAsShownNeverRounded) {
  struct Caso {
    const char* nome;
    const char* minimo;   // typed into "Estoque Mínimo"; nullptr: passed through as shown
    std::string estoque;  // PreMin|PreMax|PreRep of the branch after the save
  } casos[] = {
      {"nada digitado", nullptr, "2,125|40,555|7,125"},
      {"mínimo digitado", "5", "5|40,555|7,125"},
  };
  int nota = 4000;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("update cdpre00e set PreMin=2.125,PreMax=40.555,PreRep=7.125 where PreCod=10 and PreFil=1");
    const int ide = ImportaDoProduto10(++nota);
    ASSERT_GT(ide, 0);
    Exec("update cdent00d set EntQtd=1.2345 where EntIde=" + std::to_string(ide));
    drv.OnModal("FEntEstDet", [&](TForm&) {
      TFEntEstDet& d = *FEntEstDet;
      EXPECT_EQ(drv.Focused(), &d.edtQtd);
      EXPECT_EQ(d.edtpEstMin.DisplayText(), "2,13");
      drv.Focus(d.edtpEstMin);
      if (c.minimo) {
        d.edtpEstMin.SelectAll();
        drv.Type(c.minimo);
      }
      drv.Focus(d.edtVndEfe);
      d.edtVndEfe.SelectAll();
      drv.Type("9,90");
      drv.Focus(d.edtQtd);   // saves and closes
      EXPECT_EQ(d.ModalResult(), mrOk);
    });
    Existente(ide, [&](TFEntEst& f) {
      drv.ClickTab(f.pgEntEst, f.tsIte.PageIndex());
      drv.Key(VK_SPACE);
      drv.Key(VK_ESCAPE);
      drv.Key(VK_ESCAPE);
    });
    EXPECT_EQ(Linhas("select PreMin,PreMax,PreRep from cdpre00e where PreCod=10 and PreFil=1"),
              (std::vector<std::string>{c.estoque}));
    EXPECT_EQ(Linhas("select EntQtd,EntVndEfe from cdent00d where EntIde=" + std::to_string(ide)),
              (std::vector<std::string>{"1,2345|9,9"}));
  }
  EXPECT_TRUE(drv.Failures.empty());
}

// The register's minimum, NCM and CEST typed in the item dialog go into the item when it is
// saved; the refreshes on the way (the markup, the pack typed or set in its popup, the NCM double
// clicks) show them again and the save stores them. Only what sets that very field replaces one
// (the supplier's NCM taken by its double click), and another product linked shows its own
// values, which the save then leaves as they were, the first product untouched.
TEST_F(Entrada, WhatTheClerkTypedInTheItemDialogSurvivesItsRefreshesAndGivesWayToAnotherProduct) {
  Produto(11, "7891000200107", "UN", 10.49, 30, 1, "22030000");
  Exec("update cdpre000 set PreCest='0300700' where PreCod=11");
  Exec("update cdpre00e set PreMin=4 where PreCod=11 and PreFil=1");
  enum Acao { Markup, Embalagem, Popup, NcmFornecedor, NcmCadastro, OutroProduto };
  struct Caso {
    const char* nome;
    Acao acao;
    std::string mostra;     // NCM|CEST|minimum the boxes show after the action
    std::string produtos;   // PreCod|PreNcm|PreCest|PreMin of products 10 and 11 after the save
    std::string item;       // EntCod|EntSigNcm
  } casos[] = {
      {"mark-up", Markup, "22021000|1700100|7,00", "10|22021000|1700100|7", "10|1"},
      {"embalagem digitada", Embalagem, "22021000|1700100|7,00", "10|22021000|1700100|7", "10|1"},
      {"embalagem pelo \"*\"", Popup, "22021000|1700100|7,00", "10|22021000|1700100|7", "10|1"},
      {"NCM do fornecedor", NcmFornecedor, "10063021|1700100|7,00", "10|10063021|1700100|7", "10|0"},
      {"diferença de NCM aceita", NcmCadastro, "22021000|1700100|7,00", "10|22021000|1700100|7", "10|2"},
      {"outro produto", OutroProduto, "22030000|0300700|4,00", "10|10063021||2", "11|1"},
  };
  const std::string onze = "11|22030000|0300700|4";
  int nota = 5000;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("update cdpre000 set PreNcm='10063021',PreCest='' where PreCod=10");
    Exec("update cdpre00e set PreMin=2 where PreCod=10 and PreFil=1");
    Exec("delete from cdpre00x");
    const int ide = ImportaDoProduto10(++nota);
    ASSERT_GT(ide, 0);
    bool salvo = false;
    drv.OnModal("FEntEstDet", [&](TForm&) {
      TFEntEstDet& d = *FEntEstDet;
      ASSERT_EQ(d.edtpDsc.Text(), "PRODUTO 10");
      drv.Focus(d.edtpEstMin);
      d.edtpEstMin.SelectAll();
      drv.Type("7");
      Digita(d.edtpNCM, "22021000");
      Digita(d.edtpCEST, "1700100");
      switch (c.acao) {
        case Markup:
          Digita(d.edtLcr, "45");
          break;
        case Embalagem:
          Digita(d.edtEmb, "6");
          break;
        case Popup:
          drv.OnModal("FEntEstInd", [&](TForm& f) {
            TFEntEstInd& p = static_cast<TFEntEstInd&>(f);
            drv.Focus(p.edtInd);
            p.edtInd.SelectAll();
            drv.Type("2");
            drv.Focus(p.edtQtd);   // leaving the index: OK
          });
          drv.Focus(d.edtEmb);
          drv.Type("*");
          EXPECT_EQ(d.Item->cnvInd, 2);
          break;
        case NcmFornecedor:
          drv.DoubleClick(d.edtoEntNCM);
          break;
        case NcmCadastro:
          drv.DoubleClick(d.edtpNCM);
          break;
        case OutroProduto:
          drv.Click(d.cmdAltVnc);
          Digita(d.edtpCba, "7891000200107");
          break;
      }
      drv.Focus(d.edtVndEfe);
      EXPECT_EQ(d.edtpNCM.Text() + "|" + d.edtpCEST.Text() + "|" + d.edtpEstMin.DisplayText(), c.mostra);
      drv.Focus(d.edtQtd);   // saves and closes
      salvo = d.ModalResult() == mrOk;
      if (!salvo) drv.Key(VK_ESCAPE);
    });
    Existente(ide, [&](TFEntEst& f) {
      drv.ClickTab(f.pgEntEst, f.tsIte.PageIndex());
      drv.Key(VK_SPACE);
      drv.Key(VK_ESCAPE);
      drv.Key(VK_ESCAPE);
    });
    EXPECT_TRUE(salvo) << drv.LastMessage();
    EXPECT_EQ(Linhas("select p.PreCod,p.PreNcm,p.PreCest,e.PreMin from cdpre000 p join cdpre00e e on "
                     "(e.PreCod=p.PreCod and e.PreFil=1) where p.PreCod in (10,11) order by p.PreCod"),
              (std::vector<std::string>{c.produtos, onze}));
    EXPECT_EQ(Linhas("select EntCod,EntSigNcm from cdent00d where EntIde=" + std::to_string(ide)),
              (std::vector<std::string>{c.item}));
  }
  EXPECT_TRUE(drv.Failures.empty());
}

// The item dialog links the product the clerk chose while another workstation deletes it, before
// the dialog's write locks the entry or while the entry is locked: the product is locked after
// the entry, so the item, the supplier's link and the register are refused, the product named,
// and the dialog stays for another choice; nothing points at a product that is gone.
TEST_F(Entrada, TheItemDialogRefusesAProductDeletedOnAnotherWorkstationAndNamesIt) {
  quirel::test::OutraEstacao outra(DM->dbQUIREL.Params);
  Produto(12, "7891000300107", "UN", 7.50, 30);
  struct Caso {
    const char* nome;
    quirel::test::Momento quando;
    bool ligado;           // the item came linked to product 10 ("Alterar Vínculo" first)
    std::string antes;     // EntCod of the item, and the saved link, after the refusal
  } casos[] = {
      {"trocado, excluído antes da trava", quirel::test::Momento::AntesDaTrava, true, "10|10"},
      {"trocado, excluído com a entrada travada", quirel::test::Momento::ComATrava, true, "10|10"},
      {"sem vínculo, excluído antes da trava", quirel::test::Momento::AntesDaTrava, false, "0|-"},
  };
  const std::string orfaos =
      "select concat((select count(*) from cdent00d d left join cdpre000 p on (p.PreCod=d.EntCod) where d.EntCod<>0 "
      "and p.PreCod is null),'|',(select count(*) from cdpre00x x left join cdpre000 p on (p.PreCod=x.PreCod) where "
      "p.PreCod is null))";
  int nota = 3000;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("delete from cdpre00x");
    if (c.ligado)
      Exec("insert into cdpre00x (PreFor,PreCodFor,PreCod,PreUnd,PreEmb,PreInd) values (3,'A1',10,'CX',12,1)");
    Exec("delete from cdpre000 where PreCod=11");
    Exec("delete from cdpre00e where PreCod=11");
    Produto(11, "7891000200107", "UN", 10.49, 30);
    NFeCompra n;
    n.nNF = ++nota;
    TPessoa fornec;
    const int ide = ImportaEntrada(Arquivo(n), 1, 0, fornec);
    ASSERT_GT(ide, 0);
    auto estado = [&] {
      return Valor("select concat((select EntCod from cdent00d where EntIde=" + std::to_string(ide) +
                   "),'|',ifnull((select PreCod from cdpre00x where PreFor=3 and PreCodFor='A1'),'-'))");
    };
    ASSERT_EQ(estado(), c.antes);
    drv.OnModal("FEntEstDet", [&](TForm&) {
      TFEntEstDet& d = *FEntEstDet;
      if (c.ligado) drv.Click(d.cmdAltVnc);
      drv.Focus(d.edtpCba);
      d.edtpCba.SetText("");
      drv.Type("7891000200107");
      drv.Focus(d.edtVndEfe);
      ASSERT_EQ(d.edtpDsc.Text(), "PRODUTO 11");
      outra.Em(c.quando, [] { return TFPreMan::ExcluiProduto(11); });
      drv.Focus(d.edtQtd);   // saves: refused, the dialog stays for another product
      EXPECT_TRUE(outra.Agiu());
      EXPECT_EQ(outra.Resultado(), "");
      EXPECT_EQ(drv.LastMessage(),
                "O produto 11 - PRODUTO 11 foi excluído em outra estação; escolha outro produto para o ítem.");
      EXPECT_EQ(d.ModalResult(), mrNone);
      EXPECT_EQ(d.edtpDsc.Text(), "SEM VINCULAÇÃO");
      EXPECT_EQ(drv.Focused(), &d.edtpCba);
      EXPECT_EQ(estado(), c.antes);
      EXPECT_EQ(Valor(orfaos), "0|0");
      // another product is chosen and saved
      d.edtpCba.SetText("");
      drv.Type("7891000300107");
      drv.Focus(d.edtVndEfe);
      EXPECT_EQ(d.edtpDsc.Text(), "PRODUTO 12");
      drv.Focus(d.edtQtd);
      EXPECT_EQ(d.ModalResult(), mrOk);
    });
    Existente(ide, [&](TFEntEst& f) {
      drv.ClickTab(f.pgEntEst, f.tsIte.PageIndex());
      drv.Key(VK_SPACE);   // the item dialog
      drv.Key(VK_ESCAPE);
      drv.Key(VK_ESCAPE);
    });
    EXPECT_EQ(estado(), "12|12");
    EXPECT_EQ(Conta("cdpre000", "PreCod=11"), 0);
    EXPECT_EQ(Valor(orfaos), "0|0");
  }
  EXPECT_TRUE(drv.Failures.empty());
}

TEST_F(Entrada, AnEntryFetchedByItsKeyFromTheRepositoryIsImportedAndTheFetchedFileGoes) {
  ServicoFalso svc;
  SetPortaServico(svc.Porta());
  EscreveServerDat(drives.Path(), "[SERVER]\r\nPRIMARIO=127.0.0.1\r\nDB=QUIREL\r\n");
  NFeCompra n;
  svc.GuardaXmlRecebido(n.Chave(), n.Xml());
  auto busca = [&](const std::string& chave) {
    drv.OnModal("FPegNfeChv", [&](TForm& d) {
      drv.Type(chave);
      drv.Key(VK_RETURN);
      if (d.ModalResult() == mrNone) drv.Key(VK_ESCAPE);   // refused: the dialog stays for another key
    });
    TModalResult r = mrNone;
    int ide = 0;
    Nova([&](TFEntEst& f) {
      drv.Click(f.panChv);
      ide = f.Ide();
      if (f.ModalResult() == mrNone) drv.Key(VK_ESCAPE);
    },
         [&](TFEntEst& f) { r = f.ModalResult(); });
    return std::make_pair(ide, r);
  };
  auto [ide, r] = busca(n.Chave());
  EXPECT_GT(ide, 0);
  EXPECT_EQ(Valor("select EntNot from cdent000 where EntIde=" + std::to_string(ide)), "1234");
  EXPECT_FALSE(FileExists(MapPath("c:\\pelmo\\QUIREL\\tmp\\" + n.Chave() + "-nfe.xml")));
  // the same key again: refused as entered before, nothing more is written
  auto [ide2, r2] = busca(n.Chave());
  EXPECT_EQ(r2, mrCancel);
  EXPECT_EQ(ide2, 0);
  EXPECT_NE(drv.LastMessage().find("já foi lançada anteriormente"), std::string::npos) << drv.LastMessage();
  EXPECT_EQ(Conta("cdent000"), 1);
  SetPortaServico(0);
}

}  // namespace
