// The received documents as the office sees them: the pending-XML list (filters, choice, export
// of the stored bytes, the supplier's register brought up to date) and the DANFE of a supplier's
// document read back from its PDF.
#include <gtest/gtest.h>

#include "core/pessoa/upessoa.h"
#include "purchases/entrada/uentnfe.h"
#include "purchases/entrada/unfe.h"
#include "purchases/support/tela_compras.h"

using quirel::test::NFeCompra;
using quirel::test::TelaCompras;

namespace {

class Recebidas : public TelaCompras {
protected:
  // A pending document with its XML stored as these bytes.
  void Pendente(int seq, int forCod, const std::string& nome, int num, const std::string& aut, const std::string& xml,
                const std::string& dtr = "NULL") {
    TSQLConnection c;
    db.Configure(c);
    TSQLQuery q(&c);
    q.SQL.Add("insert into cdentnfe (EntSeq,EntForCod,EntForNom,EntForCgc,EntNotNum,EntNotDat,EntNotVal,EntNotDtr,"
              "EntNotArq,EntAut,EntXml) values (:s,:f,:n,'11222333000181 ',:num,'2024-03-10 09:00:00',1234.5," +
              dtr + ",:arq,:aut,:x)");
    q.ParamByName("s").SetAsInteger(seq);
    q.ParamByName("f").SetAsInteger(forCod);
    q.ParamByName("n").SetAsString(nome);
    q.ParamByName("num").SetAsInteger(num);
    q.ParamByName("arq").SetAsString("nota" + std::to_string(num) + ".xml ");
    q.ParamByName("aut").SetAsString(aut);
    q.ParamByName("x").SetAsBlob(xml);
    q.ExecSQL();
  }
  // The suppliers and numbers the list shows, in order.
  static std::vector<std::string> Lista(TfEntNfe& f) {
    std::vector<std::string> r;
    for (f.cdsNfe.First(); !f.cdsNfe.Eof(); f.cdsNfe.Next())
      r.push_back(f.cdsNfe.FieldByName("EntForNom").AsString() + " " + f.cdsNfe.FieldByName("EntNotNum").AsString());
    f.cdsNfe.First();
    return r;
  }
};

TEST_F(Recebidas, TheListShowsWhatIsPendingFiltersBySupplierAndReturnsTheChosenDocument) {
  Pendente(1, 3, "BETA", 20, "N", "<a/>");
  Pendente(2, 3, "BETA", 10, "S", "<b/>", "'2024-03-11'");
  Pendente(3, 5, "ALFA", 30, "N", "<c/>");
  struct Caso {
    std::string frn;
    bool todos;
    std::vector<std::string> linhas;
  } casos[] = {
      {"", false, {"ALFA 30", "BETA 20"}},
      {"", true, {"ALFA 30", "BETA 10", "BETA 20"}},
      {"3", false, {"BETA 20"}},
      {" 3 ", true, {"BETA 10", "BETA 20"}},
      {"3 or 1=1", false, {}},   // typed text never becomes SQL
  };
  for (const Caso& c : casos) {
    std::vector<std::string> vistas;
    Abre<TfEntNfe>(fEntNfe, [&](TfEntNfe& f) { f.frn = c.frn; },
                   [&](TfEntNfe& f) {
                     if (c.todos) f.cmbFlt.SelectByUser(0);
                     vistas = Lista(f);
                     drv.Key(VK_ESCAPE);
                   },
                   [&](TfEntNfe& f) { EXPECT_EQ(f.seq, 0); });
    EXPECT_EQ(vistas, c.linhas) << c.frn << " " << c.todos;
  }
  // Enter on a row chooses it; a double click too.
  Abre<TfEntNfe>(fEntNfe, {},
                 [&](TfEntNfe& f) {
                   EXPECT_EQ(drv.Focused(), &f.dbgNfe);
                   f.cdsNfe.Next();
                   drv.Key(VK_RETURN);
                 },
                 [&](TfEntNfe& f) { EXPECT_EQ(f.seq, 1); });
  Abre<TfEntNfe>(fEntNfe, {}, [&](TfEntNfe& f) { drv.DoubleClick(f.dbgNfe); },
                 [&](TfEntNfe& f) { EXPECT_EQ(f.seq, 3); });
}

TEST_F(Recebidas, ExportWritesTheStoredBytesAndTheSupplierIsUpdatedOnlyWhileNotReceived) {
  // Every byte of the text, the zero byte and the one after it included.
  static const char kBytes[] = "<?xml version=\"1.0\" encoding=\"windows-1252\"?><x>a\xe7\xe3o</x>\r\n\0z";
  const std::string bytes(kBytes, sizeof kBytes - 1);
  Pendente(1, 0, "DIST", 10, "N", bytes);
  NFeCompra n;
  Pendente(2, 0, "DIST", 20, "N", n.Xml());
  Pendente(3, 0, "DIST", 30, "N", n.Xml(), "'2024-03-11'");
  Exec("insert into cdpes000 (PesCod,PesNom,PesCPFJ) values (7,'ANTIGO','11222333000181')");
  Exec("insert into cdfor000 (ForCod,ForCad,ForRaz) values (3,7,'ANTIGO')");
  Abre<TfEntNfe>(fEntNfe, {},
                 [&](TfEntNfe& f) {
                   f.cmbFlt.SelectByUser(0);
                   drv.AnswerFile(pasta / "saida.xml");
                   ASSERT_TRUE(drv.Popup(f.dbgNfe, "popExpXml"));
                   EXPECT_EQ(drv.FileDialogs.back().fileName, "nota10.xml");
                   EXPECT_EQ(LoadFile(pasta / "saida.xml"), bytes);
                   f.cdsNfe.Last();   // received already: no update
                   EXPECT_FALSE(drv.Popup(f.dbgNfe, "popAtuFor"));
                   f.cdsNfe.Prior();
                   ASSERT_TRUE(drv.Popup(f.dbgNfe, "popAtuFor"));
                   drv.Key(VK_ESCAPE);
                 });
  EXPECT_EQ(Linhas("select EntForCod from cdentnfe order by EntSeq"), (std::vector<std::string>{"3", "3", "3"}));
  EXPECT_EQ(Valor("select PesNom from cdpes000 where PesCod=7"), "DISTRIBUIDORA D'OESTE LTDA");
  EXPECT_EQ(Valor("select ForRaz from cdfor000 where ForCod=3"), "DISTRIBUIDORA D'OESTE LTDA");

  // A stored name that spells a path only proposes its own file name.
  Exec("update cdentnfe set EntNotArq='../../../../etc/cron.d/nota10.xml'");
  Abre<TfEntNfe>(fEntNfe, {},
                 [&](TfEntNfe& f) {
                   f.cmbFlt.SelectByUser(0);
                   drv.AnswerFile("");
                   ASSERT_TRUE(drv.Popup(f.dbgNfe, "popExpXml"));
                   EXPECT_EQ(drv.FileDialogs.back().fileName, "nota10.xml");
                   drv.Key(VK_ESCAPE);
                 });
  // A name stored cut short is no XML's name: the document's key names it (its number when the
  // key cannot be read), and the dialog asks before it replaces a file.
  Exec("update cdentnfe set EntNotArq='NFE DISTRIBUIDORA D OESTE LTDA FILIAL CAMPINAS SERIE 1 NUMERO 00001'");
  Abre<TfEntNfe>(fEntNfe, {},
                 [&](TfEntNfe& f) {
                   f.cmbFlt.SelectByUser(0);
                   for (const std::string& esperado : {std::string("recebido-1-nfe.xml"), n.Chave() + "-nfe.xml"}) {
                     drv.AnswerFile("");
                     ASSERT_TRUE(drv.Popup(f.dbgNfe, "popExpXml"));
                     EXPECT_EQ(drv.FileDialogs.back().fileName, esperado);
                     EXPECT_TRUE(drv.FileDialogs.back().overwritePrompt);
                     f.cdsNfe.Next();
                   }
                   drv.Key(VK_ESCAPE);
                 });

  // Without the permission nothing changes.
  Exec("update cdfor000 set ForRaz='ANTIGO'");
  Rotina("NFEATUFOR", 100);
  Abre<TfEntNfe>(fEntNfe, {},
                 [&](TfEntNfe& f) {
                   f.cdsNfe.Next();
                   EXPECT_TRUE(drv.Popup(f.dbgNfe, "popAtuFor"));
                   drv.Key(VK_ESCAPE);
                 });
  EXPECT_EQ(Valor("select ForRaz from cdfor000 where ForCod=3"), "ANTIGO");
}

TEST_F(Recebidas, TheDanfeOfASuppliersDocumentShowsItsDataAndItsInstalmentsWithoutTheInvoiceLine) {
  NFeCompra n;
  n.dups = {{"001", "2024-04-15", "40.00"}, {"002", "2024-05-15", "40.00"}, {"003", "2024-06-14", "40.00"}};
  const std::string arq = Arquivo(n);
  TFNFe v;
  EXPECT_EQ(v.ExibeDANFE(pasta / "nao-existe.xml"), -1);
  EXPECT_EQ(previews, 0);
  ASSERT_EQ(v.ExibeDANFE(arq), 0);
  ASSERT_EQ(previews, 1);
  std::string texto = TextoPDF(ultimoPdf);
  for (const char* trecho : {"DANFE", "Distribuidora D'Oeste Ltda", "ARROZ TIPO 1 5KG", "1234", "120,00"})
    EXPECT_NE(texto.find(trecho), std::string::npos) << trecho;
  std::string chave = n.Chave();
  std::string agrupada;
  for (size_t i = 0; i < chave.size(); i += 4) agrupada += (i ? " " : "") + chave.substr(i, 4);
  EXPECT_NE(texto.find(agrupada), std::string::npos) << texto;
  // "FATURA / DUPLICATAS" holds the three instalments; the invoice line is the field left out
  const std::size_t box = texto.find("FATURA / DUPLICATAS");
  ASSERT_NE(box, std::string::npos) << texto;
  for (const char* dup : {"001 15/04/2024 R$ 40,00", "002 15/05/2024 R$ 40,00", "003 14/06/2024 R$ 40,00"})
    EXPECT_NE(texto.find(dup, box), std::string::npos) << dup << "\n" << texto;
  EXPECT_EQ(texto.find("Valor original"), std::string::npos);
  // SalvaDANFE keeps the DANFE's settings: a fresh viewer prints the invoice line too.
  TFNFe outro;
  ASSERT_EQ(outro.SalvaDANFE(arq), 0);
  const std::string inteiro = TextoPDF(ultimoPdf);
  EXPECT_NE(inteiro.find("Fatura 1234 Valor original R$ 120,00"), std::string::npos) << inteiro;
  EXPECT_NE(inteiro.find("001 15/04/2024 R$ 40,00"), std::string::npos);
}

// A document archived before the import judged its texts' sizes, whose remarks hold a million
// letters: its DANFE is refused, naming the field, rather than printed with a line of them as if
// whole.
TEST_F(Recebidas, TheDanfeOfADocumentWithATextBeyondTheLayoutIsRefusedNotPrintedInPart) {
  NFeCompra n;
  std::string xml = n.Xml();
  xml.insert(xml.find("</infNFe>"), "<infAdic><infCpl>" + std::string(1000000, 'a') + "</infCpl></infAdic>");
  const std::string arq = pasta / "longa-nfe.xml";
  SaveFile(arq, xml);
  TFNFe v;
  try {
    v.ExibeDANFE(arq);
    ADD_FAILURE() << "mostrado";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "O XML da NF-e tem um texto de 1.000.000 caracteres em <infCpl> (o leiaute admite até 5000)");
  }
  EXPECT_EQ(previews, 0);
}

}  // namespace
