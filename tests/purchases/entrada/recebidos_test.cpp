// Received documents: recovery by access key from the repository (the companion service's
// stand-in), the pending documents' export and supplier update, and the hand correction of an
// accumulator group.
#include <gtest/gtest.h>

#include "ambienteservico.h"
#include "core/pessoa/upessoa.h"
#include "purchases/entrada/umanspdfscacm.h"
#include "purchases/entrada/upegnfechv.h"
#include "purchases/entrada/urecebidos.h"
#include "purchases/support/banco_compras.h"
#include "support/outra_estacao.h"

using quirel::test::BancoCompras;
using quirel::test::NFeCompra;

namespace {

// Fixture that puts a fake companion service on a local port, so recovering an XML by key runs
// against documents the test itself stores there.
class Recebidos : public BancoCompras {
protected:
  void SetUp() override {
    BancoCompras::SetUp();
    svc_ = std::make_unique<ServicoFalso>();
    // The port comes from the running fake, so the service has to be created before this call.
    SetPortaServico(svc_->Porta());
    EscreveServerDat(drives_.Path(), "[SERVER]\r\nPRIMARIO=127.0.0.1\r\nDB=QUIREL\r\n");
  }
  void TearDown() override {
    // The port setting is cleared before the fake goes away, so nothing still points at a closed
    // service; the base class is torn down last.
    SetPortaServico(0);
    svc_.reset();
    BancoCompras::TearDown();
  }
  // The refusal's text, or "arquivo:<name>" / "aviso:<text>".
  std::string Recupera(const std::string& chave) {
    // RecuperaXmlPorChave has three outcomes: an exception for a refusal, an empty name with a
    // warning when nothing was fetched, or the file's path. The prefixes keep them apart in a
    // single string.
    try {
      std::string aviso;
      std::string arq = RecuperaXmlPorChave(chave, "c:\\pelmo\\QUIREL\\tmp", aviso);
      return arq.empty() ? "aviso:" + aviso : "arquivo:" + ExtractFileName(arq);
    } catch (const Exception& e) {
      return e.Message();
    }
  }
  std::unique_ptr<ServicoFalso> svc_;
};

// The checks run in order: a valid key, an entry that already has it, the status in cdent00n,
// whether it was downloaded, and only then the repository. Key 1 is both entered and denied and
// must be reported as entered.
TEST_F(Recebidos, AKeyIsRefusedWhenEnteredDeniedCancelledOrNotDownloadedAndFetchedOtherwise) {
  NFeCompra n;
  // Only the note number varies, which is enough to give each case its own valid key.
  auto chave = [&](int num) {
    NFeCompra m = n;
    m.nNF = num;
    return m.Chave();
  };
  // The message for key 1 must show this name, reached through the entry's supplier; the
  // received-documents row for the same key says X.
  Exec("insert into cdpes000 (PesCod,PesNom) values (7,'DIST D''OESTE')");
  Exec("insert into cdfor000 (ForCod,ForCad) values (3,7)");
  // entered before, although the received-documents table marks it denied
  Exec("insert into cdent000 (EntIde,EntFor,EntNot,EntTot,EntDat,EntChv) values (41,3,1,1234.5,'2024-02-01','" +
       chave(1) + "')");
  // In these rows EntSit 2 is expected to read as denied and 3 as cancelled. EntBai separates key
  // 4, still to be downloaded, from key 5, which can be fetched.
  Exec("insert into cdent00n (EntChv,EntNotNum,EntNotVal,EntForNom,EntSit,EntBai) values ('" + chave(1) +
       "',1,1234.5,'X',2,'S'),('" + chave(2) + "',2,10,'DIST',2,'S'),('" + chave(3) + "',3,10,'DIST',3,'S'),('" +
       chave(4) + "',4,10,'DIST',1,'N'),('" + chave(5) + "',5,10,'DIST',1,'S')");
  // Keys 5 and 6 are the only ones the service can deliver; key 7 is valid but unknown to it.
  svc_->GuardaXmlRecebido(chave(5), "<nfeProc>cinco</nfeProc>");
  svc_->GuardaXmlRecebido(chave(6), "<nfeProc>seis ç</nfeProc>");
  std::string invalida = chave(6);
  // The last of the 44 digits is the check digit, so changing it alone makes the key invalid while
  // it keeps its length.
  invalida[43] = invalida[43] == '0' ? '1' : '0';
  struct Caso {
    std::string chave, esperado;
  } casos[] = {
      {chave(1), "A Nota 1\r\nno valor total de R$ 1.234,50\r\nde DIST D'OESTE\r\njá foi lançada anteriormente, em "
                 "01-02-2024, sob número 41"},
      {chave(2), "A Nota 2\r\nno valor total de R$ 10,00\r\nde DIST\r\nestá DENEGADA"},
      {chave(3), "A Nota 3\r\nno valor total de R$ 10,00\r\nde DIST\r\nestá CANCELADA"},
      {chave(4), "A Nota 4\r\nno valor total de R$ 10,00\r\nde DIST\r\nainda não foi baixada, tente mais tarde !"},
      {chave(5), "arquivo:" + chave(5) + "-nfe.xml"},
      {"  " + chave(6) + " ", "arquivo:" + chave(6) + "-nfe.xml"},   // not in cdent00n: straight to the repository
      {chave(7), "aviso:Documento não encontrado no repositório"},
      {invalida, "Chave de acesso inválida !!!"},
      {"123' or '1'='1", "Chave de acesso inválida !!!"},
  };
  for (const Caso& c : casos) EXPECT_EQ(Recupera(c.chave), c.esperado) << c.chave;
  EXPECT_EQ(LoadFile(MapPath("c:\\pelmo\\QUIREL\\tmp\\" + chave(6) + "-nfe.xml")), "<nfeProc>seis ç</nfeProc>");
  EXPECT_EQ(svc_->Ultimo().evento, "NFeXMLRecebido");
  // The two invalid keys come after key 7 in the table. Since key 7 is still the last request,
  // they were refused without reaching the service.
  EXPECT_EQ(svc_->Ultimo().Valor("Chave"), chave(7));

  // Key 5 worked a moment ago, so the warning comes from the failure alone; the service's own text
  // is added on a second line.
  svc_->Falhar(ServicoFalso::Falha::Erro, "Repositório fora do ar");
  EXPECT_EQ(Recupera(chave(5)), "aviso:Documento não encontrado no repositório\r\nRepositório fora do ar");
  svc_->Falhar(ServicoFalso::Falha::Recusa);
  // The wording for a refused connection is left open; only the first line and its line break are
  // fixed.
  EXPECT_EQ(Recupera(chave(5)).rfind("aviso:Documento não encontrado no repositório\r\n", 0), 0u);
}

TEST_F(Recebidos, APendingDocumentIsExportedAsItsStoredBytes) {
  // The literal has 58 characters, and the length of 59 takes in its closing zero byte. Together
  // with the two windows-1252 letters, which are not valid UTF-8, it would expose any text
  // conversion or any cut at a zero.
  const std::string bytes = std::string("<?xml version=\"1.0\" encoding=\"windows-1252\"?><x>a\xe7\xe3o</x>\r\n", 59);
  TSQLConnection c;
  db_.Configure(c);
  TSQLQuery q(&c);
  // Bound as a blob so that the bytes reach the column as they are, which quoted SQL text would
  // not guarantee.
  q.SQL.Add("insert into cdentnfe (EntSeq,EntNotArq,EntXml) values (3,'a.xml',:x)");
  q.ParamByName("x").SetAsBlob(bytes);
  q.ExecSQL();
  ASSERT_TRUE(ExportaXmlPendente(3, pasta_ / "saida.xml"));
  EXPECT_EQ(LoadFile(pasta_ / "saida.xml"), bytes);
  // There is no document 4, and the export answers false instead of raising an error.
  EXPECT_FALSE(ExportaXmlPendente(4, pasta_ / "outra.xml"));
}

// One call changes the supplier, its person and the pending rows of the same CNPJ. The update of
// the person is made to fail first, and then neither the supplier's name nor a supplier code may
// have changed.
TEST_F(Recebidos, UpdatingTheSupplierFromAPendingDocumentChangesPersonAndRowsTogether) {
  Exec("insert into cdpes000 (PesCod,PesNom,PesFan,PesEma) values (7,'ANTIGO','ANTIGA','a@b.c')");
  Exec("insert into cdfor000 (ForCod,ForCad,ForRaz) values (3,7,'ANTIGO')");
  NFeCompra n;
  // Row 1 has a trailing space in its CNPJ and row 2 has no XML; both must still be linked when
  // the update is made from row 1.
  Exec("insert into cdentnfe (EntSeq,EntForCod,EntForCgc,EntXml) values (1,0,'11222333000181 ','x'),(2,0,'11222333000181',NULL)");
  TSQLConnection c;
  db_.Configure(c);
  TSQLQuery q(&c);
  q.SQL.Add("update cdentnfe set EntXml=:x where EntSeq=1");
  q.ParamByName("x").SetAsBlob(n.Xml());
  q.ExecSQL();

  Exec("create trigger falha before update on cdpes000 for each row signal sqlstate '45000' set message_text='x'");
  EXPECT_NE(AtualizaFornecedorPendente(1, 3), "");
  EXPECT_EQ(Linhas("select EntForCod from cdentnfe order by EntSeq"), (std::vector<std::string>{"0", "0"}));
  EXPECT_EQ(Scalar("select ForRaz from cdfor000"), "ANTIGO");
  Exec("drop trigger falha");

  EXPECT_EQ(AtualizaFornecedorPendente(1, 3), "");
  EXPECT_EQ(Linhas("select EntForCod from cdentnfe order by EntSeq"), (std::vector<std::string>{"3", "3"}));
  EXPECT_EQ(Linhas("select ForRaz,ForEnd,ForCid,ForCep from cdfor000"),
            (std::vector<std::string>{"DISTRIBUIDORA D'OESTE LTDA|RUA SAO JOAO|SAO PAULO|1001000"}));
  // The trade name and e-mail stay as registered, while the name and CNPJ come from the document.
  EXPECT_EQ(Linhas("select PesNom,PesFan,PesEma,PesCPFJ from cdpes000"),
            (std::vector<std::string>{"DISTRIBUIDORA D'OESTE LTDA|ANTIGA|a@b.c|11222333000181"}));
}

// The register takes a pending document's emitter only as an import would read it (its tree
// decides, not text inside a comment) and only while the document is still pending: one that
// cannot be an entry's, another emitter's, or one received or deleted on another workstation
// after the list showed it changes nothing, and says why.
TEST_F(Recebidos, ASupplierTakesOnlyWhatAnImportWouldReadOfADocumentStillPending) {
  Exec("insert into cdpes000 (PesCod,PesNom,PesFan) values (7,'ANTIGO','ANTIGA')");
  Exec("insert into cdfor000 (ForCod,ForCad,ForRaz) values (3,7,'ANTIGO')");
  NFeCompra n;
  const std::string xml = n.Xml();
  // Replaces the first occurrence only. The text must be present, because replace throws when find
  // returns npos.
  auto troca = [](std::string x, const std::string& de, const std::string& para) {
    return x.replace(x.find(de), de.size(), para);
  };
  NFeCompra outro = n;
  outro.emitCNPJ = "11444777000161";
  const std::string antigo = "ANTIGO|ANTIGO|0";
  // A complete second NFe element; the 6 added is the length of its closing tag, so the tag is
  // included.
  const std::string segunda = xml.substr(xml.find("<NFe "), xml.find("</NFe>") + 6 - xml.find("<NFe "));
  // Acts as a second workstation, whose statement is run at a chosen moment of the call under
  // test.
  quirel::test::OutraEstacao outra(db_.Params());
  struct Caso {
    const char* nome;
    std::string xml;
    const char* outraFaz;   // SQL of the other workstation before the lock ("" none)
    std::string mensagem;
    std::string depois;     // supplier's name, person's name, the document's supplier code
  } casos[] = {
      {"DOCTYPE",
       troca(troca(xml, "?>", "?><!DOCTYPE nfeProc [<!ENTITY X \"FALSO\">]>"), "<xNome>Distribuidora", "<xNome>&X;"),
       "", "O XML da NF-e não pode ter DOCTYPE", antigo},
      {"duas NF-e", troca(xml, "</NFe>", "</NFe>" + segunda), "",
       "Erro no carregamento do XML o arquivo contém mais de uma NF-e", antigo},
      {"outro emitente", outro.Xml(), "",
       "O XML do documento é de outro emitente (11444777000161); o fornecedor não foi alterado.", antigo},
      {"recebido em outra estação", xml, "update cdentnfe set EntAut='S',EntNotDtr='2024-03-12' where EntSeq=1",
       "O documento foi recebido em outra estação; reabra a tela.", antigo},
      {"excluído em outra estação", xml, "delete from cdentnfe where EntSeq=1",
       "O documento foi excluído em outra estação; reabra a tela.", "ANTIGO|ANTIGO|-"},
      // what a comment before the emitter pretends is nobody's
      {"comentário com outro emitente",
       troca(xml, "<emit>", "<!--<emit><CNPJ>11222333000181</CNPJ><xNome>FALSO</xNome></emit>--><emit>"), "", "",
       "DISTRIBUIDORA D'OESTE LTDA|DISTRIBUIDORA D'OESTE LTDA|3"},
      // a prefix without its declaration hides the name: the supplier's stays
      {"nome do emitente com prefixo sem declaração",
       troca(xml, "<xNome>Distribuidora D&apos;Oeste Ltda</xNome>", "<q:xNome>Distribuidora D&apos;Oeste Ltda</q:xNome>"),
       "",
       "Erro no carregamento do XML o arquivo não é um XML bem formado quanto aos namespaces (linha 1: Namespace "
       "prefix q on xNome is not defined)",
       antigo},
      // nor does a name of which the register keeps no letter replace the supplier's
      {"nome sem letras que o cadastro guarde",
       troca(xml, "<xNome>Distribuidora D&apos;Oeste Ltda</xNome>", "<xNome>\u6771\u4eac \u5546\u4e8b</xNome>"), "",
       "O nome do emitente no XML (a tag <xNome> de <emit>) não tem letras que o cadastro guarde: \"\u6771\u4eac "
       "\u5546\u4e8b\"",
       antigo},
      // the emitter's name under a prefix of the NF-e's namespace is its name still
      {"nome do emitente com prefixo",
       troca(xml, "<xNome>Distribuidora D&apos;Oeste Ltda</xNome>",
             "<p:xNome xmlns:p=\"http://www.portalfiscal.inf.br/nfe\">Distribuidora D&apos;Oeste Ltda</p:xNome>"),
       "", "", "DISTRIBUIDORA D'OESTE LTDA|DISTRIBUIDORA D'OESTE LTDA|3"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Every case starts from the same names and a single pending document, so no case depends on
    // the one before it.
    Exec("update cdfor000 set ForRaz='ANTIGO'");
    Exec("update cdpes000 set PesNom='ANTIGO'");
    Exec("delete from cdentnfe");
    Exec("insert into cdentnfe (EntSeq,EntForCod,EntForCgc,EntAut) values (1,0,'11222333000181','N')");
    TSQLConnection con;
    db_.Configure(con);
    TSQLQuery q(&con);
    q.SQL.Add("update cdentnfe set EntXml=:x where EntSeq=1");
    q.ParamByName("x").SetAsBlob(c.xml);
    q.ExecSQL();
    // FazGeral's success becomes "" and its failure "x". The statement has to be registered before
    // the call, since it runs inside it, just before the lock.
    if (*c.outraFaz)
      outra.Em(quirel::test::Momento::AntesDaTrava, [&] { return DM->FazGeral(c.outraFaz, 'E') ? "" : "x"; });
    EXPECT_EQ(AtualizaFornecedorPendente(1, 3), c.mensagem);
    // Without this check a case could pass although the other workstation never acted.
    if (*c.outraFaz) EXPECT_TRUE(outra.Agiu());
    // The dash stands for a document that no longer exists, which tells the deleted case apart
    // from one with supplier code 0.
    EXPECT_EQ(Scalar("select concat((select ForRaz from cdfor000),'|',(select PesNom from cdpes000),'|',"
                     "ifnull((select EntForCod from cdentnfe),'-'))"),
              c.depois);
  }
}

// A group of accumulators is found by its shown key (the rate with its three decimals) and
// changed under the entry's lock and then its own, only while the entry is there in the branch
// shown and the group holds the amounts shown: another workstation that changed or rebuilt the
// group, or deleted or moved the entry, before the lock is seen, and one that changes the entry
// while the lock is held waits.
TEST_F(Recebidos, AnAccumulatorGroupIsChangedOnlyAsItWasShown) {
  // The other workstation uses the same connection settings as the module under test.
  quirel::test::OutraEstacao outra(DM->dbQUIREL.Params);
  const std::string kAlterado = "Acumulador alterado em outra estação, nada foi gravado !!!";
  // The fields follow the order of the columns read at the end: CST, CFOP, rate, total, base, tax,
  // exempt and IPI. At 12.345 percent a base of 100 gives 12.35.
  const TAcumulador mostrado{"000", "1102", 12.345, 100, 100, 12.35, 0, 0};
  // The amounts agree with each other: a base of 80 at 12.345 percent gives 9.88, and the 20 taken
  // from the base is now exempt.
  const TAcumulador novo{"020", "1102", 12.345, 100, 80, 9.88, 20, 1.5};
  const std::string antes = "000|1102|12,345|100|100|12,35|0|0", feito = "020|1102|12,345|100|80|9,88|20|1,5";
  // A second group of the same entry, expected unchanged in every case. Its key is also the one
  // the last case tries to take, and is refused.
  const std::string outro = "060|1403|0|50|0|0|0|0";
  struct Caso {
    const char* nome;
    TAcumulador novo;
    const char* outraFaz;   // the other workstation's statement ("" none)
    quirel::test::Momento quando;
    std::string mensagem;
    std::vector<std::string> depois;   // the groups by CST
    std::string outraDisse;            // "" done, "x" refused (waited)
  } casos[] = {
      {"alterado", novo, "", quirel::test::Momento::AntesDaTrava, "", {feito, outro}, ""},
      {"valores mudados antes", novo, "update cdicm001 set IcmBas=90 where IcmCST='000'",
       quirel::test::Momento::AntesDaTrava, kAlterado, {"000|1102|12,345|100|90|12,35|0|0", outro}, ""},
      {"refeito com outra chave antes", novo, "update cdicm001 set IcmCST='040' where IcmCST='000'",
       quirel::test::Momento::AntesDaTrava, kAlterado, {"040|1102|12,345|100|100|12,35|0|0", outro}, ""},
      {"entrada excluída antes", novo, "delete from cdent000", quirel::test::Momento::AntesDaTrava,
       "A entrada foi excluída em outra estação; reabra a tela.", {antes, outro}, ""},
      {"entrada transferida antes", novo, "update cdent000 set EntFil=2", quirel::test::Momento::AntesDaTrava,
       "A entrada foi transferida para a filial 2 em outra estação; reabra a tela.", {antes, outro}, ""},
      {"entrada mudada com a trava", novo, "update cdent000 set EntDat='2024-03-01'", quirel::test::Momento::ComATrava,
       "", {feito, outro}, "x"},
      {"chave de outro grupo", TAcumulador{"060", "1403", 0, 1, 1, 1, 1, 1}, "", quirel::test::Momento::AntesDaTrava,
       "Alterações não puderam ser executadas, tente mais tarde !!!", {antes, outro}, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Entry and groups are rebuilt each time, because some cases delete the entry, move it or
    // change a group's key.
    Exec("delete from cdent000");
    Exec("delete from cdicm001");
    Exec("insert into cdent000 (EntIde,EntFil,EntFor,EntNot,EntDat) values (9,1,3,1,'2024-02-01')");
    Exec("insert into cdicm001 (IcmFil,IcmIde,IcmCST,IcmCFOP,IcmAlq,IcmTot,IcmBas,IcmVal,IcmIse,IcmIPI) values "
         "(1,9,'000','1102',12.345,100,100,12.35,0,0),(1,9,'060','1403',0,50,0,0,0,0)");
    if (*c.outraFaz) outra.Em(c.quando, [&] { return DM->FazGeral(c.outraFaz, 'E') ? "" : "x"; });
    // Receives the group as shown as well as the new one: the first finds the row and proves that
    // it is still the same, the second is what gets written.
    EXPECT_EQ(AlteraAcumulador(1, 9, mostrado, c.novo), c.mensagem);
    if (*c.outraFaz) {
      EXPECT_TRUE(outra.Agiu());
      // Before the lock the other statement succeeds and it is the change that gives way. With the
      // lock held the roles are reversed: the other statement fails with "x" and the change is
      // saved.
      EXPECT_EQ(outra.Resultado(), c.outraDisse);
    }
    EXPECT_EQ(Linhas("select IcmCST,IcmCFOP,IcmAlq,IcmTot,IcmBas,IcmVal,IcmIse,IcmIPI from cdicm001 order by IcmCST"),
              c.depois);
  }
}

// A refusal leaves the dialog open for another try, whereas a key the repository does not have
// closes it with mrCancel and a message.
TEST_F(Recebidos, TheKeyDialogStaysOpenAfterARefusalAndReturnsTheFetchedFile) {
  NFeCompra n;
  const std::string boa = n.Chave();
  svc_->GuardaXmlRecebido(boa, "<nfeProc/>");
  Exec("insert into cdent00n (EntChv,EntNotNum,EntNotVal,EntForNom,EntSit,EntBai) values ('" + boa +
       "',1234,10,'DIST',1,'N')");
  TFPegNfeChv dlg;
  dlg.CAMINHO = "c:\\pelmo\\QUIREL\\tmp";
  // The handler is registered before ShowModal because it plays the user while the dialog is
  // showing.
  drv_.OnModal("FPegNfeChv", [&](TForm&) {
    drv_.Type("123");
    drv_.Key(VK_RETURN);
    EXPECT_EQ(drv_.LastMessage(), "Chave de acesso inválida !!!");
    // The refused text stays in the field, so it is cleared before the next key is typed.
    dlg.edtChaveNFe.Clear();
    drv_.Type(" " + boa);
    drv_.Key(VK_RETURN);   // not downloaded yet: refused, still open
    EXPECT_NE(drv_.LastMessage().find("\r\nainda não foi baixada, tente mais tarde !"), std::string::npos);
    // The download arrives while the dialog is open. Pressing Enter again on the same text must
    // look at the table afresh and succeed.
    Exec("update cdent00n set EntBai='S'");
    drv_.Key(VK_RETURN);
  });
  EXPECT_EQ(dlg.ShowModal(), mrOk);
  EXPECT_EQ(dlg.FPath, MapPath("c:\\pelmo\\QUIREL\\tmp") + "/" + boa + "-nfe.xml");
  EXPECT_EQ(LoadFile(dlg.FPath), "<nfeProc/>");

  // A valid key that is neither in cdent00n nor stored in the service, so the repository is asked
  // and has nothing.
  NFeCompra m;
  m.nNF = 55;
  drv_.OnModal("FPegNfeChv", [&](TForm&) {
    dlg.edtChaveNFe.Clear();
    drv_.Type(m.Chave());
    drv_.Key(VK_RETURN);
  });
  EXPECT_EQ(dlg.ShowModal(), mrCancel);
  // The same dialog object still held the path of the first file; it must be emptied, or the
  // caller could take the old XML for the new key.
  EXPECT_EQ(dlg.FPath, "");
  EXPECT_EQ(drv_.LastMessage(), "Documento não encontrado no repositório");
}

// The form is shown three times: unchanged, with a new exempt amount, and over a row that has
// changed meanwhile. The rate of 12.345 has to pass through its field without rounding, since it
// is part of the key that finds the group.
TEST_F(Recebidos, TheAccumulatorFormSavesOnlyAChangeAndKeepsTheThirdDecimal) {
  Exec("insert into cdent000 (EntIde,EntFil,EntFor,EntNot,EntDat) values (9,1,3,1,'2024-02-01')");
  Exec("insert into cdicm001 (IcmFil,IcmIde,IcmCST,IcmCFOP,IcmAlq,IcmTot,IcmBas,IcmVal,IcmIse,IcmIPI) values "
       "(1,9,'020','1102',12.345,100,80,9.88,0,0)");
  TFManSpdFscAcm f;
  // Fills the form with the values of the inserted row, as they stood before any edit.
  auto preenche = [&] {
    f.fil = 1;
    f.ide = 9;
    f.edtIcmCST.SetText("020");
    f.edtIcmCFOP.SetText("1102");
    f.edtIcmVco.SetValue(100);
    f.edtIcmBas.SetValue(80);
    f.edtIcmAlq.SetValue(12.345);
    f.edtIcmVal.SetValue(9.88);
    f.edtIcmIse.SetValue(0);
    f.edtIpiVal.SetValue(0);
  };
  // Enter on the last field is what finishes the form, so each showing ends through here.
  auto sai = [&] {
    drv_.Focus(f.edtIpiVal);
    drv_.Key(VK_RETURN);
  };
  preenche();
  drv_.OnModal("FManSpdFscAcm", [&](TForm&) { sai(); });
  f.ShowModal();
  // An untouched form must close without any message.
  EXPECT_TRUE(drv_.Dialogs.empty());
  preenche();
  drv_.OnModal("FManSpdFscAcm", [&](TForm&) {
    drv_.Focus(f.edtIcmIse);
    drv_.Type("20");
    sai();
  });
  f.ShowModal();
  EXPECT_TRUE(drv_.Dialogs.empty());
  // The exempt amount is saved and the rate still has its third decimal.
  EXPECT_EQ(Linhas("select IcmCST,IcmAlq,IcmTot,IcmBas,IcmIse from cdicm001"),
            (std::vector<std::string>{"020|12,345|100|80|20"}));
  // the row changed on another workstation meanwhile: said so, nothing written
  Exec("update cdicm001 set IcmCST='000'");
  preenche();
  drv_.OnModal("FManSpdFscAcm", [&](TForm&) {
    drv_.Focus(f.edtIcmIse);
    drv_.Type("30");
    sai();
  });
  f.ShowModal();
  EXPECT_EQ(drv_.LastMessage(), "Acumulador alterado em outra estação, nada foi gravado !!!");
  // The 20 saved before remains, and the 30 typed now is not written.
  EXPECT_EQ(Scalar("select IcmIse from cdicm001"), "20");
}

}  // namespace
