// The entries list: the unprocessed entries of every date (imported ones included) or the
// processed ones of a day with the day's total (expenses in neither), the refusals of a delete, and the entries report.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/os.h"
#include "purchases/entrada/uentmov.h"
#include "purchases/support/tela_compras.h"
#include "support/nomes_hostis.h"

using quirel::test::TelaCompras;

namespace {

class MovEnt : public TelaCompras {
protected:
  void SetUp() override {
    TelaCompras::SetUp();
    Exec("insert into cdpes000 (PesCod,PesNom,PesCPFJ) values (7,'DIST D''OESTE','11222333000181')");
    Exec("insert into cdfor000 (ForCod,ForCad,ForRaz) values (3,7,'DIST D''OESTE')");
    Exec("insert into cdent000 (EntIde,EntFil,EntFor,EntCpe,EntNot,EntTipEnt,EntTipLnc,EntPrc,EntDat,EntTot) values "
         "(50,1,3,7,11,'M','M','N','2024-02-01',100),(51,1,3,7,12,'X','','N','2024-03-01',200),"
         "(52,1,3,7,13,'X','','S','2024-03-15',300),(53,1,3,7,14,'X','','S','2024-03-14',400)");
    // expenses share the table: one saved that day, one still being typed; neither is listed
    Exec("insert into cdent000 (EntIde,EntFil,EntFor,EntCpe,EntNot,EntTip,EntTipEnt,EntPrc,EntDat,EntTot) values "
         "(54,1,3,7,15,'D','M','S','2024-03-15',1000),(55,1,3,7,0,'D','M','N','2024-03-15',500)");
    Exec("insert into cdent00d (EntIde,EntIte,EntFil,EntCod) values (50,1,1,0),(51,1,1,0)");
    Exec("insert into cdicm001 (IcmFil,IcmIde,IcmCST,IcmCFOP,IcmAlq,IcmTot) values (1,50,'000','1102',18,100)");
    Exec("insert into cdfor00p (ForCod,ForIde,ForFil,ForDoc,ForDes,ForVal,ForVap,ForSit,ForDtp) values "
         "(3,51,1,12,1,200,200,'P','2024-03-10'),(3,50,1,11,1,100,0,'A',null)");
  }
  static std::vector<std::string> Idents(TFMovEnt& f) {
    std::vector<std::string> r;
    for (f.cdsEnt.First(); !f.cdsEnt.Eof(); f.cdsEnt.Next()) r.push_back(f.cdsEnt.FieldByName("EntIde").AsString());
    f.cdsEnt.First();
    return r;
  }
};

TEST_F(MovEnt, TheListShowsPendingOrADaysEntriesRefusesDeletingAPaidOneAndPrintsTheList) {
  Abre<TFMovEnt>(FMovEnt, {}, [&](TFMovEnt& f) {
    EXPECT_EQ(drv.Focused(), &f.dbgEnt);
    EXPECT_EQ(Idents(f), (std::vector<std::string>{"50", "51"}));
    EXPECT_FALSE(f.grbDat.Visible());
    // a paid title keeps the entry
    f.cdsEnt.Last();
    drv.Answer(mrYes);
    drv.Key(VK_DELETE);
    EXPECT_EQ(drv.LastMessage(), "Entrada com título pago, exclusão impossível !!!");
    EXPECT_EQ(Idents(f), (std::vector<std::string>{"50", "51"}));
    // the report of the pending entries
    drv.Click(f.btnImp);
    ASSERT_EQ(previews, 1);
    std::string texto = TextoPDF(ultimoPdf);
    for (const char* t : {"Relatório de Notas Pendentes", "Não Processados", "000050", "000051", "DIST D'OESTE",
                          "300,00", "(2 notas)"})
      EXPECT_NE(texto.find(t), std::string::npos) << t << "\n" << texto;
    // the other one goes with its items, titles and accumulators
    drv.Answer(mrYes);
    drv.Key(VK_DELETE);
    EXPECT_NE(drv.LastMessage().find("Confirma exclusão da Entrada 0050"), std::string::npos) << drv.LastMessage();
    EXPECT_EQ(Idents(f), (std::vector<std::string>{"51"}));
    // a day's processed entries, with their total
    drv.Click(f.ckbNaoPrc);
    EXPECT_TRUE(f.grbDat.Visible());
    EXPECT_EQ(drv.Focused(), &f.edtDat);
    drv.Focus(f.dbgEnt);
    EXPECT_EQ(Idents(f), (std::vector<std::string>{"52"}));
    EXPECT_EQ(f.labTotDia.Caption, "300,00");
    // a processed entry is not deleted
    drv.Key(VK_DELETE);
    EXPECT_EQ(Conta("cdent000", "EntIde=52"), 1);
    EXPECT_FALSE(drv.Popup(f.dbgEnt, "popExc"));
    drv.Key(VK_ESCAPE);
    EXPECT_EQ(drv.Focused(), &f.edtDat);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Conta("cdent00d", "EntIde=50") + Conta("cdicm001", "IcmIde=50") + Conta("cdfor00p", "ForIde=50"), 0);
  EXPECT_EQ(Conta("cdent000"), 5);
}

// A day typed and printed at once (the print button takes no focus, so the day is never left)
// is the day printed, heading and entries: the list of the day before is read again first.
TEST_F(MovEnt, ADayTypedAndPrintedAtOnceIsTheDayPrinted) {
  Abre<TFMovEnt>(FMovEnt, {}, [&](TFMovEnt& f) {
    drv.Click(f.ckbNaoPrc);
    drv.Focus(f.dbgEnt);
    EXPECT_EQ(Idents(f), (std::vector<std::string>{"52"}));
    drv.Focus(f.edtDat);
    f.edtDat.SetText("14/03/2024");
    drv.Click(f.btnImp);
    ASSERT_EQ(previews, 1);
    EXPECT_EQ(Idents(f), (std::vector<std::string>{"53"}));
    const std::string texto = TextoPDF(ultimoPdf);
    for (const char* t : {"Relatório de Entrada de Notas", "14/03/2024", "000053", "400,00"})
      EXPECT_NE(texto.find(t), std::string::npos) << t << "\n" << texto;
    EXPECT_EQ(texto.find("000052"), std::string::npos) << texto;
    drv.Key(VK_ESCAPE);   // from the list back to the day
    drv.Key(VK_ESCAPE);
  });
}

// The report's heading names the branch whose entries it lists, or every branch for "Todas",
// never the clerk's CENTRO over BAIRRO's entries.
TEST_F(MovEnt, TheReportIsHeadedByTheBranchesItLists) {
  Exec("insert into cdent000 (EntIde,EntFil,EntFor,EntCpe,EntNot,EntTipEnt,EntTipLnc,EntPrc,EntDat,EntTot) values "
       "(60,2,3,7,21,'X','','N','2024-03-02',250)");
  ASSERT_EQ(DM->mLoja, 1);
  struct Caso {
    const char* filial;
    std::vector<std::string> impresso, ausente;
  } casos[] = {
      {"BAIRRO", {"LOJA BAIRRO", "000060"}, {"LOJA CENTRO", "000050"}},
      {"Todas", {"LOJA CENTRO / LOJA BAIRRO", "000050", "000060"}, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.filial);
    previews = 0;
    Abre<TFMovEnt>(FMovEnt, {}, [&](TFMovEnt& f) {
      f.cmbFil.SelectByUser(f.cmbFil.Items.IndexOf(c.filial));
      drv.Click(f.btnImp);
      ASSERT_EQ(previews, 1) << drv.LastMessage();
      const std::string texto = TextoPDF(ultimoPdf);
      for (const std::string& t : c.impresso) EXPECT_NE(texto.find(t), std::string::npos) << t << "\n" << texto;
      for (const std::string& t : c.ausente) EXPECT_EQ(texto.find(t), std::string::npos) << t << "\n" << texto;
      f.Close();
    });
  }
}

// Deleting an imported entry keeps the supplier's XML as received: the question says where,
// the file is named by the note's access key (another document already kept under that name
// stays, the new one then carries the entry's number too), and an entry whose XML cannot be
// written there is not deleted.
TEST_F(MovEnt, DeletingAnImportedEntryKeepsTheSuppliersXmlWhereTheQuestionSays) {
  const std::string chave = "35240311222333000181550010000000121000000126";
  const std::string xml = quirel::test::NFeCompra().Xml();
  Exec("update cdfor00p set ForVap=0,ForSit='A',ForDtp=null where ForIde=51");
  Exec("update cdent000 set EntChv='" + chave + "' where EntIde in (50,51)");
  {
    TSQLConnection c;
    db.Configure(c);
    TSQLQuery q(&c);
    q.SQL.Add("insert into cdent00x (EntFil,EntIde,EntArq,EntAut,EntXml) values (1,51,'nota.xml','S',:x),"
              "(1,50,'outra.xml','S','<outra/>')");
    q.ParamByName("x").SetAsBlob(xml);
    q.ExecSQL();
  }
  const std::string pasta = drives.Path() + "/c/pelmo/quirel/ret/dat/entradasexcluidas";
  std::filesystem::create_directories(drives.Path() + "/c/pelmo/quirel/ret/dat");
  SaveFile(pasta, "um arquivo no lugar da pasta");
  struct Caso {
    const char* nome;
    int ide;
    std::string mensagem;   // prefix of the last message ("" : none after the question)
    int restam;             // entries listed afterwards
  } casos[] = {
      {"pasta impedida", 51, "O XML da entrada não pôde ser guardado (", 2},
      {"guardado pela chave", 51, "", 1},
      {"outro documento com a mesma chave", 50, "", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    if (std::string(c.nome) == "guardado pela chave") DeleteFile(pasta);
    Abre<TFMovEnt>(FMovEnt, {}, [&](TFMovEnt& f) {
      ASSERT_TRUE(f.cdsEnt.Locate("EntIde", {Variant(c.ide)}));
      drv.Answer(mrYes);
      const size_t antes = drv.Dialogs.size();
      drv.Key(VK_DELETE);
      ASSERT_GT(drv.Dialogs.size(), antes);
      const std::string pergunta = drv.Dialogs[antes].request.text;
      EXPECT_NE(pergunta.find("O XML do fornecedor será guardado em\r\n" + pasta + "/"), std::string::npos) << pergunta;
      if (c.mensagem.empty())
        EXPECT_EQ(drv.Dialogs.size(), antes + 1) << drv.LastMessage();
      else
        EXPECT_EQ(drv.LastMessage().substr(0, c.mensagem.size()), c.mensagem);
      EXPECT_EQ(Idents(f).size(), static_cast<size_t>(c.restam));
      drv.Key(VK_ESCAPE);
      drv.Key(VK_ESCAPE);
    });
  }
  EXPECT_EQ(LoadFile(pasta + "/" + chave + "-nfe.xml"), xml);
  EXPECT_EQ(LoadFile(pasta + "/" + chave + "-entrada-50-nfe.xml"), "<outra/>");
  EXPECT_EQ(Conta("cdent00x"), 0);
}

// The archived file's stored name, hostile: the DANFE is still shown, from a file of a private
// folder that goes afterwards, and nothing outside it is written or deleted.
TEST_F(MovEnt, AStoredFileNameNeverLeadsOutOfTheWorkFolder) {
  quirel::test::Vitima vitima;
  quirel::test::TempTmpDir tmp;
  {
    TSQLConnection c;
    db.Configure(c);
    TSQLQuery q(&c);
    q.SQL.Add("insert into cdent00x (EntFil,EntIde,EntArq,EntAut,EntXml) values (1,51,'x','S',:x)");
    q.ParamByName("x").SetAsBlob(quirel::test::NFeCompra().Xml());
    q.ExecSQL();
  }
  for (const std::string& nome : vitima.Nomes()) {
    SCOPED_TRACE(nome);
    vitima.Restaura();
    Exec("update cdent00x set EntArq=" + QuotedStr(nome) + " where EntIde=51");
    ASSERT_EQ(Valor("select EntArq from cdent00x where EntIde=51"), nome);
    const int antes = previews;
    Abre<TFMovEnt>(FMovEnt, {}, [&](TFMovEnt& f) {
      ASSERT_TRUE(f.cdsEnt.Locate("EntIde", {Variant(51)}));
      EXPECT_TRUE(drv.Popup(f.dbgEnt, "popDanfe"));
      drv.Key(VK_ESCAPE);
      drv.Key(VK_ESCAPE);
    });
    EXPECT_EQ(previews, antes + 1) << drv.LastMessage();
    EXPECT_EQ(vitima.Alteracoes(), "");
    EXPECT_EQ(quirel::test::ArquivosChamados(drives.Path(), "vitima.xml"), std::vector<std::string>{});
    EXPECT_EQ(tmp.Sobras(), "");
  }
}

}  // namespace
