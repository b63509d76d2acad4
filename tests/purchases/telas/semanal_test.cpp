// The weekly stock finance report: the pivot of entries against sales per weekday, the dates of
// the week under their weekday numbers, the report read back from its PDF, and no work table
// left behind.
#include <gtest/gtest.h>

#include "purchases/relatorios/semanal.h"
#include "purchases/relatorios/urelmovent.h"
#include "purchases/relatorios/urelmovfinest.h"
#include "purchases/support/tela_compras.h"

using quirel::test::TelaCompras;

namespace {

TEST(Semana, EntriesAndSalesAddUpPerGroupSubgroupAndWeekday) {
  std::vector<TMovSemana> ent = {{4, 1, 10, "MERCEARIA", "ARROZ", 100, 10}, {4, 1, 10, "MERCEARIA", "ARROZ", 50, 5},
                                 {5, 1, 11, "MERCEARIA", "FEIJAO", 30, 3}, {1, 2, 20, "BEBIDAS", "AGUA", 8, 8}};
  std::vector<TMovSemana> sai = {{4, 1, 10, "MERCEARIA", "ARROZ", 20, 2}, {7, 2, 21, "BEBIDAS", "SUCO", 9, 1},
                                 {0, 2, 21, "BEBIDAS", "SUCO", 99, 9}};   // no weekday: left out
  struct Caso {
    bool soGrupos;
    std::vector<std::string> linhas;   // group/subgroup: entry values and sales values per weekday
  } casos[] = {
      {false,
       {"BEBIDAS/AGUA e1=8", "BEBIDAS/SUCO s7=9", "MERCEARIA/ARROZ e4=150 s4=20", "MERCEARIA/FEIJAO e5=30"}},
      {true, {"BEBIDAS/AGUA e1=8 s7=9", "MERCEARIA/ARROZ e4=150 e5=30 s4=20"}},
  };
  for (const Caso& c : casos) {
    std::vector<std::string> vistas;
    for (const TLinhaSemana& l : PivoSemana(ent, sai, c.soGrupos)) {
      std::string s = l.nGr + "/" + l.nSb;
      for (int d = 1; d <= 7; ++d)
        if (l.ev[d] != 0) s += " e" + std::to_string(d) + "=" + FormatFloat("0.##", l.ev[d]);
      for (int d = 1; d <= 7; ++d)
        if (l.sv[d] != 0) s += " s" + std::to_string(d) + "=" + FormatFloat("0.##", l.sv[d]);
      vistas.push_back(s);
    }
    EXPECT_EQ(vistas, c.linhas) << c.soGrupos;
  }
  // a week starting on Wednesday 13/03/2024: its date under D4, the Sunday after it under D1
  auto dias = DiasSemana(EncodeDate(2024, 3, 13));
  ASSERT_EQ(dias.size(), 7u);
  EXPECT_EQ(dias[0], (std::pair<std::string, std::string>{"D4", "13/03"}));
  EXPECT_EQ(dias[4], (std::pair<std::string, std::string>{"D1", "17/03"}));
  EXPECT_EQ(dias[6], (std::pair<std::string, std::string>{"D3", "19/03"}));
}

class RelSemana : public TelaCompras {
protected:
  void SetUp() override {
    TelaCompras::SetUp();
    Exec("replace into cdgrp000 (GrpCod,GrpDsc) values (1,'MERCEARIA'),(2,'BEBIDAS')");
    Exec("replace into cdgrp001 (GrpCod,GrpDsc) values (1,'ARROZ E FEIJAO')");
    Produto(10, "7891000100103");
    // entry 3 of the week is still being typed: its goods moved nowhere
    Exec("insert into cdent000 (EntIde,EntFil,EntDat,EntPrc) values (1,1,'2024-03-13','S'),(2,1,'2024-03-20','S'),"
         "(3,1,'2024-03-14','N')");
    Exec("insert into cdent00d (EntIde,EntIte,EntFil,EntCod,EntQtd,EntEmb,EntTot,EntPrc) values "
         "(1,1,1,10,2,12,48,'S'),(1,2,1,10,1,12,24,'S'),(2,1,1,10,1,1,999,'S'),(3,1,1,10,7,1,777,'N')");
    // one pack of 3 sold on Saturday: 3 units out of stock
    Exec("insert into cdcup00d (CupSeq,CupDat,CupInt,CupQtd,CupBai,CupTot,CupDev) values "
         "(1,'2024-03-16',10,1,3,30.5,'N'),(2,'2024-03-16',10,1,1,10,'S')");
  }
  // Whether the data module's connection still reads the work table.
  bool Existe(const std::string& tabela) {
    DM->FazConsult("select count(*) from " + tabela);
    return DM->qrConsult.Active();
  }
  std::string tabela;
};

TEST_F(RelSemana, TheWeekIsPrintedFromItsTemplateAndNoWorkTableIsLeft) {
  Abre<TfRelMovFinEst>(fRelMovFinEst, {}, [&](TfRelMovFinEst& f) {
    f.edtDti.SetDate(EncodeDate(2024, 3, 13));
    drv.Focus(f.cmbTip);
    EXPECT_EQ(f.labSem.Caption.substr(0, 12), " De 13-03-24");
    drv.Click(f.cmdImp);
    tabela = f.tabela;
    drv.Key(VK_ESCAPE);
  });
  ASSERT_EQ(previews, 1);
  std::string texto = TextoPDF(ultimoPdf);
  for (const char* t : {"Grupos e Subgrupos", "Grupo: MERCEARIA", "ARROZ E FEIJAO", "Qua 13/03", "72,00", "30,50",
                        "36,000", "3,000"})
    EXPECT_NE(texto.find(t), std::string::npos) << t << "\n" << texto;
  for (const char* fora : {"999", "777"}) EXPECT_EQ(texto.find(fora), std::string::npos) << fora << "\n" << texto;
  ASSERT_FALSE(tabela.empty());
  EXPECT_FALSE(Existe(tabela));

  // a missing template is said, and the work table goes all the same
  ForceDirectories(pasta / "vazio/reports");
  setenv("QUIREL_RESOURCES", (pasta / "vazio").c_str(), 1);
  Abre<TfRelMovFinEst>(fRelMovFinEst, {}, [&](TfRelMovFinEst& f) {
    f.cmbTip.SelectByUser(1);
    EXPECT_FALSE(f.cmbGrp.Enabled());
    drv.Click(f.cmdImp);
    tabela = f.tabela;
    drv.Key(VK_ESCAPE);
  });
  unsetenv("QUIREL_RESOURCES");
  EXPECT_NE(drv.LastMessage().find("Relatório não existe"), std::string::npos) << drv.LastMessage();
  EXPECT_EQ(previews, 1);
  EXPECT_FALSE(Existe(tabela));
}

// The week's work table is temporary, where the server keeps no text rule: the group's and the
// subgroup's names go into it whole, however many bytes their accented letters take (a cut by
// bytes left half a letter, which the server refused, and the report was not composed).
TEST_F(RelSemana, GroupNamesOfAccentedLettersReachTheWeekWhole) {
  const std::string grupo = "ÁÉÍÓÚ ÂÊÔ ÃÕÇ ÀÈ AÇÚC ÇÃO MAÇÃ", subgrupo = "ÓLEOS, AÇÚCAR, CAFÉ, CHÁ E PÃO";
  ASSERT_LE(Length(grupo), 30);
  ASSERT_GT(grupo.size(), 40u);
  Exec("update cdgrp000 set GrpDsc='" + grupo + "' where GrpCod=1");
  Exec("update cdgrp001 set GrpDsc='" + subgrupo + "' where GrpCod=1");
  Exec("update cdpre000 set PreGrp=1,PreSbg=1 where PreCod=10");
  ASSERT_TRUE(MontaSemana("semana_acentos", EncodeDate(2024, 3, 13), false, 0));
  // the table is the data module's connection's own
  DM->FazConsult("select RelNGr,RelNSb from semana_acentos");
  ASSERT_EQ(DM->qrConsult.RecordCount(), 1);
  EXPECT_EQ(DM->qrConsult.FieldByName("RelNGr").AsString(), grupo);
  EXPECT_EQ(DM->qrConsult.FieldByName("RelNSb").AsString(), subgrupo);
  DM->FazGeral("drop temporary table if exists semana_acentos", 'E');
}

TEST_F(RelSemana, ThePreviewExportsTheWeekAsCsvWithSemicolons) {
  const std::string csv = pasta / "semana.csv";
  TReport::SetPreviewHandler([&](TReport& r) {
    EXPECT_EQ(r.CsvSeparator, ';');
    r.SaveToCSV(csv, r.CsvSeparator);
  });
  Abre<TfRelMovFinEst>(fRelMovFinEst, {}, [&](TfRelMovFinEst& f) {
    f.edtDti.SetDate(EncodeDate(2024, 3, 13));
    drv.Click(f.cmdImp);
    drv.Key(VK_ESCAPE);
  });
  const std::string texto = LoadFile(csv);
  // Wednesday's entry under weekday 4, Saturday's sale under weekday 7, then the week's totals
  EXPECT_NE(texto.find("\r\nARROZ E FEIJAO;0,00;0,00;0,00;0,00;0,00;0,00;72,00;0,00;0,00;0,00;0,00;0,00;0,00;30,50;"
                       "72,00;30,50\r\n"),
            std::string::npos)
      << texto;
  EXPECT_NE(texto.find("\r\nGrupo: MERCEARIA\r\n"), std::string::npos);
}

}  // namespace

namespace {

// The entries movement: processed items of the period and branch per product, by group or brand.
class RelMovEnt : public TelaCompras {
protected:
  void SetUp() override {
    TelaCompras::SetUp();
    Exec("replace into cdgrp000 (GrpCod,GrpDsc) values (1,'MERCEARIA'),(2,'BEBIDAS')");
    Exec("replace into cdgrp001 (GrpCod,GrpDsc) values (1,'GERAL')");
    Exec("replace into cdmar000 (MarCod,MarDsc) values (1,'SOL'),(2,'D''LUA')");   // a quote in the name
    Produto(10, "7891000100103");
    Produto(11, "7891000100110");
    Exec("update cdpre000 set PreGrp=2,PreMar=2 where PreCod=11");
    // entry 1 processed with one item still unprocessed; entry 2 unprocessed with a processed item;
    // entry 3 of branch 2
    Exec("insert into cdent000 (EntIde,EntFil,EntDat,EntPrc) values (1,1,'2024-03-15','S'),(2,1,'2024-03-15','N'),"
         "(3,2,'2024-03-15','S')");
    Exec("insert into cdent00d (EntIde,EntIte,EntFil,EntCod,EntQtd,EntEmb,EntTot,EntPrc) values "
         "(1,1,1,10,2,12,48,'S'),(1,2,1,11,1,6,30,'N'),(2,1,1,11,3,1,9,'S'),(3,1,2,10,5,1,5,'S')");
  }
  static std::vector<std::string> Lista(TFRelMovEnt& f) {
    std::vector<std::string> r;
    for (f.cds.First(); !f.cds.Eof(); f.cds.Next())
      r.push_back(f.cds.FieldByName("PreDsc").AsString() + " " + f.cds.FieldByName("EntToQ").AsString() + " " +
                  f.cds.FieldByName("EntToV").AsString());
    return r;
  }
};

TEST_F(RelMovEnt, ProcessedItemsCountByTheirOwnFlagAndTheBreakFiltersByGroupOrBrand) {
  Abre<TFRelMovEnt>(FRelMovEnt, {}, [&](TFRelMovEnt& f) {
    EXPECT_EQ(Lista(f), (std::vector<std::string>{"PRODUTO 10 24 48", "PRODUTO 11 3 9"}));
    f.cmbQbr.SelectByUser(1);
    EXPECT_FALSE(f.dbg.Columns[0].Visible);
    EXPECT_TRUE(f.dbg.Columns[1].Visible);
    EXPECT_EQ(f.cmbIde.Items[1], "D'LUA");
    f.cmbIde.SelectByUser(1);
    EXPECT_EQ(Lista(f), (std::vector<std::string>{"PRODUTO 11 3 9"}));
    f.cmbFil.SelectByUser(1);   // branch 2
    EXPECT_EQ(Lista(f), (std::vector<std::string>{}));
    f.cmbIde.SelectByUser(0);
    EXPECT_EQ(Lista(f), (std::vector<std::string>{"PRODUTO 10 5 5"}));
    drv.Key(VK_ESCAPE);
  });
  // without the permission to change branches the list stays on the current one
  Rotina("TRCFIL", 100);
  Abre<TFRelMovEnt>(FRelMovEnt, {}, [&](TFRelMovEnt& f) {
    EXPECT_FALSE(f.cmbFil.Enabled());
    EXPECT_EQ(f.cmbFil.Text(), Valor("select FilRed from cdfil000 where FilCod=1"));
    drv.Key(VK_ESCAPE);
  });
}

}  // namespace
