// System configuration: every setting of a branch loads into its page and is saved back, the
// branch list with and without the "TRCFIL" right, the environment and version lists, the test
// button following the mail account, A1 certificates checked and stored, their deletion, and
// the test e-mail through the mail sender against an SMTP stand-in.
#include "core/cfg/ucnfsist.h"

#include <chrono>

#include <sys/stat.h>

#include "core/funcs/instalacao.h"
#include "fiscal/email/uenvemail.h"
#include "platform/net/base64.h"
#include "platform/net/smtp.h"
#include "platform/os/os.h"
#include "platform/rtl/inifiles.h"
#include "platform/xml/certificado.h"
#include "support/certificados.h"
#include "support/outra_estacao.h"
#include "support/screen_test.h"
#include "support/smtp_falso.h"

using quirel::test::AutoridadeTeste;
using quirel::test::OpcoesCertificado;
using quirel::test::ScreenTest;
using quirel::test::SmtpFalso;

namespace {

AutoridadeTeste& AC() {
  static AutoridadeTeste ac;
  return ac;
}

// The machine's date and time, in the program's clock (the test CA dates certificates by it).
TDateTime Agora() {
  using namespace std::chrono;
  // Seconds since 1970-01-01 in UTC, fraction included; no local time zone is applied.
  const double s = duration<double>(system_clock::now().time_since_epoch()).count();
  // A TDateTime counts days from 1899-12-30, and 1970-01-01 is day 25569. So 86400 seconds give 1
  // + 25569 = 25570, which is 1970-01-02.
  return s / 86400.0 + 25569.0;
}

// Written in upper case because the result is compared as text with MySQL's hex(), which answers
// in upper case. Two digits come out per byte, zeros included, so binary content can be compared
// whole.
std::string Hex(const std::string& bytes) {
  static const char* h = "0123456789ABCDEF";
  std::string x;
  // The loop variable has to be unsigned: a byte such as 0xAF held in a signed char would be
  // negative and index outside the table. Here 0xAF gives h[10] and h[15], that is "AF".
  for (unsigned char b : bytes) x += std::string{h[b >> 4], h[b & 15]};
  return x;
}

// Fixture for the configuration screen. A test seeds rows, drives the form inside Tela through the
// scripted driver, and after the form is closed reads the database to see what the save really
// wrote.
class CfgSist : public ScreenTest {
protected:
  // The base set-up comes first because the seeding below needs its database.
  void SetUp() override {
    ScreenTest::SetUp();
    // Two cities in each of two states, so that choosing a state and then a city can be told apart
    // from keeping the old pair. Using replace lets the seeding work whether or not the table
    // already holds these codes.
    Exec("replace into tbcid000 (CidCod,CidNom,CidEst,CidEstIBGE) values ('3550308','SAO PAULO','SP','35'),"
         "('3509502','CAMPINAS','SP','35'),('3304557','RIO DE JANEIRO','RJ','33'),('3303302','NITEROI','RJ','33')");
    Exec("update cdfil000 set FilCGC='12345678000195',FilMunIBG='3550308',FilNotSer=1,FilNfeNPr=1,FilNfeNHo=1,"
         "FilAmb=2,FilEma='loja@quirel.test'");
    // Connects the screen's test e-mail to the real mail sender; TearDown replaces it with an
    // empty function so that the hook does not outlive the test.
    LigaEnvioEmail(EnviaPorEnvEmail);
  }
  // The hook is removed before the base class takes its own state down.
  void TearDown() override {
    LigaEnvioEmail({});
    ScreenTest::TearDown();
  }
  // Runs the script on the open form and then closes it. An ASSERT that fails inside the script
  // leaves only the lambda: Close still runs and the test goes on after Tela, so the database
  // checks that follow are still made.
  void Tela(const std::function<void(TFCfgSist&)>& roteiro) {
    Abre<TFCfgSist>(FCfgSist, {}, [&](TFCfgSist& f) {
      roteiro(f);
      f.Close();
    });
  }
  // Picks the item of a list the way the operator does, and leaves the list.
  void Escolhe(TFCfgSist& f, TComboBox& c, const std::string& texto) {
    // The list takes the focus first so that choosing and then leaving it runs the same enter and
    // exit steps an operator would cause.
    drv.Focus(c);
    c.SelectByUser(c.Items.IndexOf(texto));
    // The exit needs another control to go to: the next-number box if it shares the list's page,
    // otherwise the branch list. The casts give both arms of the conditional one type, since
    // references to an edit and to a combo box have none in common that the compiler would pick.
    drv.Focus(f.edtNFePrd.Parent() == c.Parent() ? static_cast<TWinControl&>(f.edtNFePrd)
                                                  : static_cast<TWinControl&>(f.cmbFil));
  }
  // Types into an edit, on its page.
  void Texto(TEdit& e, const std::string& t) {
    // The tab is clicked only if the edit sits directly on a page that is not showing. An edit
    // with another kind of parent makes pg null and the click is skipped, so callers may mix
    // fields of several pages freely.
    if (auto* pg = dynamic_cast<TTabSheet*>(e.Parent()); pg && pg->PageControl()->ActivePage() != pg)
      drv.ClickTab(*pg->PageControl(), pg->PageIndex());
    // Taking the focus makes the previous control lose it, which runs its exit step. This edit's
    // own exit step is still pending when Texto returns; it runs when the focus next moves, and
    // several tests below depend on that.
    drv.Focus(e);
    e.SetText(t);
  }
};

// Round trip of the whole screen: known values are put in the row, compared with what the controls
// show, changed by hand and read back from the row. Each new value differs from the loaded one, so
// a field that is not saved cannot pass unnoticed.
TEST_F(CfgSist, EverySettingLoadsIntoItsPageAndIsSavedBack) {
  Exec("update cdfil000 set FilEma='loja@quirel.test',FilSmt='smtp.quirel.test',FilSmtPrt='587',FilSmtUsr='loja',"
       "FilSmtSen='s3cr3t',FilSmtSSL='N',FilSmtTLS='S',FilPrtSeg=5,FilDFeLibSeg='W',FilDFeHabTrc='N',"
       "FilModPag='1',FilModFrt='9',FilCntNom='JOAO CONTADOR',FilCntEma='joao@cont.test',FilCntECC='cc@cont.test',"
       "FilCntEmC='contato@cont.test',FilCntCpf='12345678909',FilCntCrc='RJ-123',FilCntCgc='11222333000181',"
       "FilCntCep='24000000',FilCntEnd='RUA A',FilCntEndNum='10',FilCntCmp='SALA 2',FilCntBai='ICARAI',"
       "FilCntTel='2133334444',FilCntEst='RJ',FilCntCid='3303302',FilAmb=2,FilNotSer=3,FilNfeVer='3.10',"
       "FilNfeNPr=120,FilNfeNHo=45 where FilCod=1");
  // The edit is kept as a pointer to member because the form does not exist yet when the table is
  // built; f.*c.edit reaches the real control once Tela has opened it.
  struct Campo {
    TEdit TFCfgSist::*edit;
    const char* carregado;
    const char* novo;
  };
  // One table serves both the check of the loaded texts and the typing of the new ones, so a field
  // added here is covered in both directions; the select after the save lists the columns
  // separately and must be extended too. The apostrophe in the new password checks that the text
  // survives being written through SQL.
  const Campo campos[] = {
      {&TFCfgSist::edtEma, "loja@quirel.test", "vendas@quirel.test"},
      {&TFCfgSist::edtSmtpHost, "smtp.quirel.test", "mail.quirel.test"},
      {&TFCfgSist::edtSmtpPort, "587", "465"},
      {&TFCfgSist::edtSmtpUser, "loja", "vendas"},
      {&TFCfgSist::edtSmtpPass, "s3cr3t", "n0v4'"},
      {&TFCfgSist::edtCntNom, "JOAO CONTADOR", "MARIA CONTADORA"},
      {&TFCfgSist::edtCntCpf, "12345678909", "98765432100"},
      {&TFCfgSist::edtCntCnpj, "11222333000181", "44333222000100"},
      {&TFCfgSist::edtCntCrc, "RJ-123", "SP-9"},
      {&TFCfgSist::edtCntEmC, "contato@cont.test", "fale@cont.test"},
      {&TFCfgSist::edtCntEnd, "RUA A", "AV B"},
      {&TFCfgSist::edtCntEndNum, "10", "20"},
      {&TFCfgSist::edtCntEndCmp, "SALA 2", "LOJA 1"},
      {&TFCfgSist::edtCntBai, "ICARAI", "CAMBUI"},
      {&TFCfgSist::edtCntCep, "24000000", "13000000"},
      {&TFCfgSist::edtCntTel, "2133334444", "1933335555"},
      {&TFCfgSist::edtCntEma, "joao@cont.test", "maria@cont.test"},
      {&TFCfgSist::edtCntEmaCC, "cc@cont.test", "copia@cont.test"},
      {&TFCfgSist::edtNFePrd, "120", "121"},
      {&TFCfgSist::edtNFeHom, "45", "46"},
      {&TFCfgSist::edtNotSer, "3", "4"},
  };
  Tela([&](TFCfgSist& f) {
    EXPECT_EQ(f.LabTopCaption.Caption, "Configurações do Sistema");
    EXPECT_EQ(f.pgCfgEma.ActivePage(), &f.tsEma);
    for (const Campo& c : campos) EXPECT_EQ((f.*c.edit).Text(), c.carregado) << (f.*c.edit).Name;
    EXPECT_FALSE(f.ckbSSL.Checked());
    EXPECT_TRUE(f.ckbTLS.Checked());
    EXPECT_FALSE(f.ckbHabTrc.Checked());
    EXPECT_EQ(f.cmbPrtSeg.Text(), "TLS v1.2");
    EXPECT_EQ(f.cmbAmb.Text(), "HOMOLOGAÇÃO");
    EXPECT_EQ(f.cmbLibSeg.Text(), "Certificado A1 (Arquivo) Qq Computador");   // "W" stored
    // With the A1 file option in force, the button that looks up an installed certificate is off
    // and the one that picks a PFX file is on.
    EXPECT_FALSE(f.cmdPesquisarCertificado.Enabled());
    EXPECT_TRUE(f.cmdPesquisarPFX.Enabled());
    EXPECT_EQ(f.cmbModPagto.Text(), "DINHEIRO");   // stored as "1", listed as "01"
    EXPECT_EQ(f.cmbModFrete.Text(), "SEM FRETE");
    EXPECT_EQ(f.cmbVrsNFe.Text(), "3.10");
    EXPECT_EQ(f.cmbCntEst.Text(), "RJ");
    EXPECT_EQ(f.cmbCntCid.Text(), "NITEROI");
    EXPECT_EQ(f.CidIBGE, "3303302");
    EXPECT_TRUE(f.cmdTstCfg.Enabled());

    // Texto changes page by itself wherever the next field lies elsewhere, so the order of the
    // table is free.
    for (const Campo& c : campos) Texto(f.*c.edit, c.novo);
    // The loop ends on the page of its last field, so the page with the check boxes has to be
    // brought back before they are clicked.
    drv.ClickTab(f.pgCfgEma, 0);
    // The two boxes are flipped in opposite directions, SSL from N to S and TLS from S to N, so
    // the saved pair "S|N" would expose a swap of the columns.
    drv.Click(f.ckbSSL);
    drv.Click(f.ckbTLS);
    drv.ClickTab(f.pgCfgEma, 1);
    // The state goes first: the row was loaded with RJ, and CAMPINAS can be found in the city list
    // only once that list has been filled for SP.
    Escolhe(f, f.cmbCntEst, "SP");
    Escolhe(f, f.cmbCntCid, "CAMPINAS");
    drv.ClickTab(f.pgCfgEma, 3);
    drv.Click(f.ckbHabTrc);
    // The list shows protocol names while the column holds a number: 5 was loaded as "TLS v1.2",
    // and "TLS v1.0" is saved as 3.
    Escolhe(f, f.cmbPrtSeg, "TLS v1.0");
    drv.ClickTab(f.pgCfgEma, 4);
    Escolhe(f, f.cmbAmb, "PRODUÇÃO");
    Escolhe(f, f.cmbVrsNFe, "4.00");
    Escolhe(f, f.cmbModPagto, "CARTAO CREDITO");
    Escolhe(f, f.cmbModFrete, "POR CONTA DO EMITENTE");
    drv.Click(f.btnSalvarConfig);
    // Exactly one dialog means that none of the page changes and list exits above raised a message
    // of its own.
    ASSERT_EQ(drv.Dialogs.size(), 1u);
    EXPECT_EQ(drv.LastMessage(), "Configurações gravadas com sucesso !!!");
  });
  EXPECT_EQ(Linhas("select FilEma,FilSmt,FilSmtPrt,FilSmtUsr,FilSmtSen,FilCntNom,FilCntCpf,FilCntCgc,FilCntCrc,"
                   "FilCntEmC,FilCntEnd,FilCntEndNum,FilCntCmp,FilCntBai,FilCntCep,FilCntTel,FilCntEma,FilCntECC,"
                   "FilNfeNPr,FilNfeNHo,FilNotSer from cdfil000 where FilCod=1"),
            std::vector<std::string>{"vendas@quirel.test|mail.quirel.test|465|vendas|n0v4'|MARIA CONTADORA|98765432100|"
                                     "44333222000100|SP-9|fale@cont.test|AV B|20|LOJA 1|CAMBUI|13000000|1933335555|"
                                     "maria@cont.test|copia@cont.test|121|46|4"});
  // The settings stored as codes: production is 1, the credit card "03", freight paid by the
  // issuer 0, and the city its IBGE code rather than its name. The "W" was never touched on the
  // page and must come back unchanged.
  EXPECT_EQ(Linhas("select FilSmtSSL,FilSmtTLS,FilDFeHabTrc,FilPrtSeg,FilCntEst,FilCntCid,FilAmb,FilNfeVer,FilModPag,"
                   "FilModFrt,FilDFeLibSeg from cdfil000 where FilCod=1"),
            std::vector<std::string>{"S|N|S|3|SP|3509502|1|4.00|03|0|W"});
  EXPECT_EQ(Valor("select FilEma from cdfil000 where FilCod=2"), "loja@quirel.test");   // only the branch edited
}

// The next NF-e numbers are counters that every note issued takes: a note issued on another
// workstation while the screen was open keeps its number taken, whatever else the screen saves; a
// next number the operator typed over one that moved meanwhile is refused, and nothing is saved.
TEST_F(CfgSist, NumbersTakenOnAnotherWorkstationAreNeverHandedOutAgain) {
  // Works through a connection of its own to the same database, so what it takes is committed
  // behind the open screen's back.
  quirel::test::OutraEstacao outra(DM->dbQUIREL.Params);
  struct Caso {
    const char* nome;
    const char* proxima;   // typed in "Próx NFe PROD" ("" unchanged)
    std::string disse;
    const char* gravado;   // e-mail and next numbers afterwards
  } casos[] = {
      {"outro campo", "", "Configurações gravadas com sucesso !!!", "vendas@quirel.test|121|45"},
      {"próxima digitada", "200", "O próximo número de NF-e em produção foi alterado em outra estação; reabra a tela.",
       "loja@quirel.test|121|45"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Both columns are put back for each case, because the note issued in the previous one moved
    // the counter to 121 and its save may have changed the e-mail.
    Exec("update cdfil000 set FilEma='loja@quirel.test',FilNfeNPr=120,FilNfeNHo=45 where FilCod=1");
    drv.Dialogs.clear();
    Tela([&](TFCfgSist& f) {
      Texto(f.edtEma, "vendas@quirel.test");
      // An empty text leaves the box as it was loaded, at 120. That is the delicate case: the row
      // moves to 121 meanwhile, and the save must not write the stale 120 back.
      if (*c.proxima) Texto(f.edtNFePrd, c.proxima);
      // A note numbered on another workstation while the screen is open.
      EXPECT_EQ(outra.Faz([] { return std::to_string(DM->PegaNumNfe(1, 1).Numero); }), "120");
      // At this point the box says 120 or 200, the screen was loaded with 120 and the row holds
      // 121. An untouched box lets the save go ahead around the counter; a typed 200 conflicts
      // with the move and stops it.
      drv.Click(f.btnSalvarConfig);
      EXPECT_EQ(drv.LastMessage(), c.disse);
    });
    // In the first case the new e-mail is stored beside 121. In the second the old e-mail remains,
    // which shows that the refusal covers the whole save and not just the number.
    EXPECT_EQ(Valor("select concat(FilEma,'|',FilNfeNPr,'|',FilNfeNHo) from cdfil000 where FilCod=1"), c.gravado);
  }
}

TEST_F(CfgSist, TheBranchListNeedsTheRightAndTheListsHoldTheirValues) {
  // Branch 2 gets an e-mail of its own, by which the test recognises whose settings are on the
  // page, and a version that the list does not offer.
  Exec("update cdfil000 set FilEma='bairro@quirel.test',FilNfeVer='2.00' where FilCod=2");
  // With the right and two branches: another branch is edited.
  Tela([&](TFCfgSist& f) {
    EXPECT_TRUE(f.cmbFil.Enabled());
    EXPECT_EQ(f.cmbFil.Items.Count(), 2);
    EXPECT_EQ(f.cmbFil.Text(), "CENTRO");
    EXPECT_EQ(f.fil, 1);
    drv.Focus(f.cmbFil);
    // The choice alone must switch the branch and reload the page; the checks below run while the
    // list still has the focus.
    f.cmbFil.SelectByUser(1);
    EXPECT_EQ(f.fil, 2);
    EXPECT_EQ(f.edtEma.Text(), "bairro@quirel.test");
    EXPECT_EQ(f.cmbVrsNFe.Text(), "4.00");   // a version neither list item spells
  });
  // Without it: the current branch only.
  Rotina("TRCFIL", 99);
  // The routine now asks for 99 and this operator has 50, so the right is missing.
  Operador("02", "ANA", 50);
  // A single update moves the current-branch mark from 1 to 2, leaving exactly one branch marked.
  Exec("update cdfil000 set FilAtu=if(FilCod=2,'S','N')");
  // Without a new connection the data module would keep the branch it read before the mark moved,
  // and the screen would open on branch 1.
  Reconecta();
  Tela([&](TFCfgSist& f) {
    EXPECT_FALSE(f.cmbFil.Enabled());
    EXPECT_EQ(f.fil, 2);
    EXPECT_EQ(f.edtEma.Text(), "bairro@quirel.test");
  });
}

// The test button may be used only while the page equals what is stored, since the mail goes out
// with the saved account: an edit turns it off, a successful save turns it on again, and a failed
// save must not.
TEST_F(CfgSist, TheEnvironmentMustBeChosenAndTheTestFollowsTheSavedAccount) {
  // 0 corresponds to neither environment, so the list opens on its prompt instead of a value.
  Exec("update cdfil000 set FilAmb=0 where FilCod=1");
  Tela([&](TFCfgSist& f) {
    drv.ClickTab(f.pgCfgEma, 4);
    EXPECT_EQ(f.cmbAmb.Text(), "Escolha...");
    // The check runs when the list is left, so it has to be entered and left without a choice. The
    // focus is then sent back to it, and the operator cannot go on until an environment is picked.
    drv.Focus(f.cmbAmb);
    drv.Focus(f.edtNFePrd);
    EXPECT_EQ(drv.LastMessage(), "Erro na Seleção de Ambiente");
    EXPECT_EQ(drv.Focused(), &f.cmbAmb);
    // Item 1 is production; the row read at the end of the test must therefore hold 1.
    f.cmbAmb.SelectByUser(1);
    drv.Focus(f.edtNFePrd);
    EXPECT_EQ(drv.Focused(), &f.edtNFePrd);

    drv.ClickTab(f.pgCfgEma, 0);
    EXPECT_TRUE(f.cmdTstCfg.Enabled());
    drv.Focus(f.edtSmtpPass);
    // A real keystroke, not SetText, so the button reacts as it does to an operator typing; one
    // character is enough to turn it off.
    drv.Type("x");
    EXPECT_FALSE(f.cmdTstCfg.Enabled());
    drv.Click(f.btnSalvarConfig);
    EXPECT_TRUE(f.cmdTstCfg.Enabled());
    // A check box counts as a change of the account just as a text does.
    drv.Click(f.ckbSSL);
    EXPECT_FALSE(f.cmdTstCfg.Enabled());
    // A save that fails leaves the test off.
    Falha("cdfil000", "update");
    // The update of the branch row is made to fail here, after a first save that worked. The
    // environment stored by that first save is what the last check finds.
    drv.Click(f.btnSalvarConfig);
    EXPECT_EQ(drv.LastMessage(), "Configurações não atualizadas, tente novamente !!!");
    EXPECT_FALSE(f.cmdTstCfg.Enabled());
  });
  EXPECT_EQ(Valor("select FilAmb from cdfil000 where FilCod=1"), "1");
}

TEST_F(CfgSist, CertificatesAreCheckedAndOnlyAValidA1OfTheBranchIsStored) {
  // The test authority dates its certificates by the machine's clock, so the program's clock is
  // set to the same moment; otherwise a valid certificate could be judged expired.
  drv.SetNow(Agora());
  // One certificate with the messages it must cause, in order. A refused one is reported twice,
  // when the file is chosen and again by the save, and a good one only by the save.
  struct Caso {
    const char* nome;
    OpcoesCertificado cert;
    const char* senha;
    std::vector<std::string> mensagens;   // at the choice, then at the save
    bool grava;
  };
  OpcoesCertificado outra, vencido, bom, sem;
  // The CNPJ is changed both in the common name and in the alternative name, so whichever of the
  // two is read, it differs from the branch's.
  outra.cn = "OUTRA LOJA:99888777000166";
  outra.cnpjOtherName = "99888777000166";
  // Validity that began 400 days ago and ended two days ago, clear of any rounding around the
  // present moment.
  vencido.diasAntes = 400;
  vencido.diasValidade = -2;
  bom.legado = true;
  // No CNPJ in either place. It gets the same message as another company's CNPJ: an absent number
  // does not match the branch.
  sem.cn = "PESSOA";
  sem.cnpjOtherName = "";
  const std::string naoGrava = "Certificado não pode ser carregado e não sera gravado";
  const std::string outroCnpj = "CNPJ do certificado não coincide com o CNPJ cadastrado !";
  const std::string venc = "Certificado esta vencido e não pode ser utilizado !";
  const std::string semCert = "Configurações gravadas, mas o certificado não foi gravado !!!";
  // One message at the save: the settings stored, and why the certificate was not.
  const Caso casos[] = {
      {"outro CNPJ", outra, "1234", {outroCnpj, semCert + "\r\n" + outroCnpj}, false},
      {"vencido", vencido, "1234", {venc, semCert + "\r\n" + venc}, false},
      {"sem CNPJ", sem, "1234", {outroCnpj, semCert + "\r\n" + outroCnpj}, false},
      {"válido", bom, "1234", {"Configurações gravadas com sucesso !!!"}, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The table is emptied for each case, so the counts below speak only of the certificate just
    // tried.
    Exec("delete from cdfil00c");
    drv.Dialogs.clear();
    const std::string pfx = AC().PFX(c.cert);
    const std::string arquivo = drives / "cert.pfx";
    SaveFile(arquivo, pfx);
    std::string serial;
    Tela([&](TFCfgSist& f) {
      drv.ClickTab(f.pgCfgEma, 3);
      Texto(f.edtCrtSen, c.senha);
      // The answer is queued before the click because the file dialog opens, and is answered,
      // while the click is being handled.
      drv.AnswerFile(arquivo);
      drv.Click(f.cmdPesquisarPFX);
      EXPECT_EQ(drv.FileDialogs.back().filter, "PFX|*.pfx");
      EXPECT_EQ(f.edtCrtPFX.Text(), arquivo);
      // Copied out now because the form is gone after Tela. It is filled even for a refused
      // certificate, which the later check on an empty serial confirms.
      serial = f.edtCrtSer.Text();
      drv.Click(f.btnSalvarConfig);
      // Listed at once when stored.
      EXPECT_EQ(f.cdsCrt.RecordCount(), c.grava ? 1 : 0);
    });
    std::vector<std::string> vistas;
    for (auto& d : drv.Dialogs) vistas.push_back(d.request.text);
    // The whole sequence is compared, so an extra, repeated or misplaced message fails as surely
    // as a missing one.
    EXPECT_EQ(vistas, c.mensagens);
    EXPECT_FALSE(serial.empty());
    EXPECT_EQ(Conta("cdfil00c"), c.grava ? 1 : 0);
    if (c.grava) {
      // The serial stored must be the one the page displayed, together with the password typed and
      // type 1, which stands for A1.
      EXPECT_EQ(Valor("select concat(FilCod,'|',FilSer,'|',FilSen,'|',FilTip) from cdfil00c"),
                "1|" + serial + "|1234|1");
      // The column must hold the chosen file byte for byte, not a converted or re-encoded
      // certificate.
      EXPECT_EQ(Valor("select hex(FilCrt) from cdfil00c"), Hex(pfx));
      // The expected expiry is read from the PFX itself, with time of day left out because the
      // column is compared by date.
      EXPECT_EQ(Valor("select date_format(FilVnc,'%Y-%m-%d') from cdfil00c"),
                FormatDateTime("yyyy-mm-dd", TCertificadoA1::CarregarPFX(pfx, "1234").Validade()));
    }
  }

  // A wrong password: the reader's message, nothing stored; a serial left without its file.
  Exec("delete from cdfil00c");
  drv.Dialogs.clear();
  SaveFile(drives / "cert.pfx", AC().PFX(bom));
  Tela([&](TFCfgSist& f) {
    drv.ClickTab(f.pgCfgEma, 3);
    Texto(f.edtCrtSen, "errada");
    drv.AnswerFile(drives / "cert.pfx");
    drv.Click(f.cmdPesquisarPFX);
    // With the password wrong the reader's message is the only one so far, and no serial may
    // appear since the file was not opened.
    ASSERT_EQ(drv.Dialogs.size(), 1u);
    EXPECT_TRUE(f.edtCrtSer.Text().empty());
    // Puts the page in a state no file choice produces: a serial with no file behind it. The save
    // must store the settings and say that the certificate was left out.
    f.edtCrtSer.SetText("0A1B2C");
    f.edtCrtPFX.SetText("");
    drv.Click(f.btnSalvarConfig);
    ASSERT_EQ(drv.Dialogs.size(), 2u);
    EXPECT_EQ(drv.LastMessage(), semCert + "\r\n" + naoGrava);
  });
  EXPECT_EQ(Conta("cdfil00c"), 0);
}

// The password and the file may arrive in either order, by dialog or typed, and the save may come
// from another page. The certificate has to be read once both are known, whichever came last.
TEST_F(CfgSist, TheCertificateIsStoredWhateverTheOrderOfPasswordAndFileAndWithItsWholeSerial) {
  drv.SetNow(Agora());
  OpcoesCertificado o;
  // Twenty bytes are 40 hexadecimal digits, more than the 32 kept by the row seeded below, so a
  // cut serial is easy to tell from a whole one.
  o.serialHex = "7F1E2D3C4B5A69788796A5B4C3D2E1F001122334";   // 20 bytes
  const std::string pfx = AC().PFX(o);
  const std::string arquivo = drives / "loja.pfx";
  SaveFile(arquivo, pfx);
  const std::string gravado = "Configurações gravadas com sucesso !!!";
  struct Caso {
    const char* nome;
    std::function<void(TFCfgSist&)> passos;
    std::vector<std::string> mensagens;
    bool grava;
  } casos[] = {
      {"a senha, depois o arquivo escolhido",
       [&](TFCfgSist& f) {
         Texto(f.edtCrtSen, "1234");
         drv.AnswerFile(arquivo);
         drv.Click(f.cmdPesquisarPFX);
       },
       {gravado}, true},
      {"o arquivo escolhido, depois a senha",
       [&](TFCfgSist& f) {
         drv.AnswerFile(arquivo);
         drv.Click(f.cmdPesquisarPFX);
         // A file chosen before its password cannot be opened yet, so the screen asks for the
         // password by moving the focus there.
         EXPECT_EQ(drv.Focused(), &f.edtCrtSen);
         Texto(f.edtCrtSen, "1234");
       },
       {gravado}, true},
      {"a senha, depois o caminho digitado",
       [&](TFCfgSist& f) {
         Texto(f.edtCrtSen, "1234");
         Texto(f.edtCrtPFX, arquivo);
       },
       {gravado}, true},
      {"o arquivo, a senha e outra página antes de salvar",
       [&](TFCfgSist& f) {
         drv.AnswerFile(arquivo);
         drv.Click(f.cmdPesquisarPFX);
         drv.Focus(f.edtCrtSen);
         // The text is set while the box has the focus, and the tab click that follows is what
         // leaves it. The certificate must survive the change of page, because the save is then
         // clicked from there.
         f.edtCrtSen.SetText("1234");
         drv.ClickTab(f.pgCfgEma, 4);
       },
       {gravado}, true},
      {"o caminho digitado sem a senha", [&](TFCfgSist& f) { Texto(f.edtCrtPFX, arquivo); },
       {"Configurações gravadas, mas o certificado não foi gravado !!!\r\nInforme a senha do certificado."},
       false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // the same certificate kept before under its serial cut to 32 characters
    Exec("delete from cdfil00c");
    Exec("insert into cdfil00c (FilCod,FilSer,FilSen,FilVnc,FilTip) values (1,'" + o.serialHex.substr(0, 32) +
         "','1234','2099-01-01','1')");
    drv.Dialogs.clear();
    Tela([&](TFCfgSist& f) {
      drv.ClickTab(f.pgCfgEma, 3);
      c.passos(f);
      drv.Click(f.btnSalvarConfig);
    });
    std::vector<std::string> vistas;
    for (auto& d : drv.Dialogs) vistas.push_back(d.request.text);
    EXPECT_EQ(vistas, c.mensagens);
    // A single row is expected either way. A stored certificate replaces the one under the short
    // serial instead of standing beside it, and a refused one leaves that old row as it was.
    EXPECT_EQ(Linhas("select FilSer from cdfil00c"),
              std::vector<std::string>{c.grava ? o.serialHex : o.serialHex.substr(0, 32)});
    if (c.grava) EXPECT_EQ(Valor("select hex(FilCrt) from cdfil00c"), Hex(pfx));
  }
}

// The file named as the installation names its files ("c:\pelmo\quirel\cert\loja1.pfx") is
// the one read, typed before or after the password; one that cannot be read is said once, by the
// save's own message, whatever field was left last.
TEST_F(CfgSist, ACertificatePathInWindowsFormIsReadAndAFailureIsSaidOnce) {
  drv.SetNow(Agora());
  const std::string pfx = AC().PFX();
  // The file is created where MapPath places the Windows name on this machine, while the cases
  // type the Windows name itself. One case types it in different letter case and must reach the
  // same file.
  SaveFile(MapPath("c:\\pelmo\\quirel\\cert\\loja1.pfx"), pfx);
  const std::string ausente = "c:\\pelmo\\quirel\\cert\\loja2.pfx";
  // The message names the mapped path, the place where the file was really looked for, not the
  // text typed in the box.
  const std::string naoAbre = "Configurações gravadas, mas o certificado não foi gravado !!!\r\n"
                              "Não foi possível abrir o arquivo " + MapPath(ausente);
  struct Caso {
    const char* nome;
    std::string caminho;
    bool senhaPorUltimo;   // typed after the path, the save clicked straight from it
    std::string mensagem;
  } casos[] = {
      {"senha, depois o caminho", "c:\\pelmo\\quirel\\cert\\loja1.pfx", false, "Configurações gravadas com sucesso !!!"},
      {"caminho, depois a senha", "C:\\PELMO\\Quirel\\cert\\Loja1.pfx", true, "Configurações gravadas com sucesso !!!"},
      {"arquivo ausente, senha antes", ausente, false, naoAbre},
      {"arquivo ausente, senha por último", ausente, true, naoAbre},
      // a pipe at that name is refused at once, never waited on
      {"um pipe", "c:\\pelmo\\quirel\\cert\\fila.pfx", false,
       "Configurações gravadas, mas o certificado não foi gravado !!!\r\n" +
           MapPath("c:\\pelmo\\quirel\\cert\\fila.pfx") +
           " não é um arquivo comum (um pipe, dispositivo ou pasta não é lido)"},
  };
  // Opening a pipe for reading normally blocks until someone writes to it, so a screen that simply
  // opened the path would hang the test here. The result is asserted because without the pipe the
  // case would only repeat the absent file.
  ASSERT_EQ(mkfifo(MapPath("c:\\pelmo\\quirel\\cert\\fila.pfx").c_str(), 0600), 0);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("delete from cdfil00c");
    drv.Dialogs.clear();
    Tela([&](TFCfgSist& f) {
      drv.ClickTab(f.pgCfgEma, 3);
      // Only one of the two password lines runs. The field typed last still has the focus when the
      // save is clicked, so its exit step and the save both meet the same failure, yet a single
      // message must result.
      if (!c.senhaPorUltimo) Texto(f.edtCrtSen, "1234");
      Texto(f.edtCrtPFX, c.caminho);
      if (c.senhaPorUltimo) Texto(f.edtCrtSen, "1234");
      drv.Click(f.btnSalvarConfig);
    });
    std::vector<std::string> vistas;
    for (auto& d : drv.Dialogs) vistas.push_back(d.request.text);
    EXPECT_EQ(vistas, std::vector<std::string>{c.mensagem});
    const bool grava = c.mensagem == "Configurações gravadas com sucesso !!!";
    EXPECT_EQ(Conta("cdfil00c"), grava ? 1 : 0);
    if (grava) {
      EXPECT_EQ(Valor("select hex(FilCrt) from cdfil00c"), Hex(pfx));
    }
  }
}

// Number fields take only numbers, whatever the server's mode: the SMTP port of a shop that mails
// nothing is left empty and stored as 0; an empty series or next number, or text that is not a
// number, is refused naming the field as the page shows it, and nothing of the screen is written
// (neither the other settings nor the certificate on the page).
TEST_F(CfgSist, NumberFieldsAreStoredAsAShopMeansThemOrRefusedByTheirNameBeforeAnythingIsWritten) {
  drv.SetNow(Agora());
  SaveFile(drives / "loja.pfx", AC().PFX());
  Exec("update cdfil000 set FilEma='loja@quirel.test',FilSmtPrt=587,FilNotSer=1,FilNfeNPr=120,FilNfeNHo=45 "
       "where FilCod=1");
  // One number field given a bad or empty text, with the single message the save must show and the
  // row as it must stand afterwards.
  struct Caso {
    const char* nome;
    TEdit TFCfgSist::*edit;
    const char* texto;
    std::string mensagem;   // the one message of the save
    const char* gravado;    // e-mail, port, series and next numbers afterwards
  } casos[] = {
      {"porta vazia", &TFCfgSist::edtSmtpPort, "", "Configurações gravadas com sucesso !!!",
       "vendas@quirel.test|0|1|120|45"},
      {"porta com letras", &TFCfgSist::edtSmtpPort, "58a",
       "O campo \"Porta\" da aba \"Email Geral\" aceita só um número de até 5 algarismos.",
       "loja@quirel.test|587|1|120|45"},
      {"série vazia", &TFCfgSist::edtNotSer, "", "Informe a série da NF-e (campo \"Série\" da aba \"DF-e\").",
       "loja@quirel.test|587|1|120|45"},
      {"série com letras", &TFCfgSist::edtNotSer, "1A",
       "O campo \"Série\" da aba \"DF-e\" aceita só um número de até 3 algarismos.", "loja@quirel.test|587|1|120|45"},
      {"próxima de produção vazia", &TFCfgSist::edtNFePrd, "",
       "Informe o próximo número de NF-e em produção (campo \"Próx NFe PROD\" da aba \"DF-e\").",
       "loja@quirel.test|587|1|120|45"},
      {"próxima de homologação vazia", &TFCfgSist::edtNFeHom, " ",
       "Informe o próximo número de NF-e em homologação (campo \"Próx NFe HOMOLOG\" da aba \"DF-e\").",
       "loja@quirel.test|587|1|120|45"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Only these two columns need restoring: the one case that saves changes the e-mail and the
    // port, and leaves the series and next numbers at the values they had.
    Exec("update cdfil000 set FilEma='loja@quirel.test',FilSmtPrt=587 where FilCod=1");
    Exec("delete from cdfil00c");
    drv.Dialogs.clear();
    const bool grava = c.mensagem == "Configurações gravadas com sucesso !!!";
    Tela([&](TFCfgSist& f) {
      // The e-mail and the certificate are valid changes that accompany the field under test. If a
      // refused save wrote anything before checking, one of them would show up in the database.
      Texto(f.edtEma, "vendas@quirel.test");
      drv.ClickTab(f.pgCfgEma, 3);
      Texto(f.edtCrtSen, "1234");
      Texto(f.edtCrtPFX, drives / "loja.pfx");
      Texto(f.*c.edit, c.texto);
      drv.Click(f.btnSalvarConfig);
      // A refused field is shown to be corrected.
      if (!grava) {
        EXPECT_EQ(drv.Focused(), &(f.*c.edit));
      }
    });
    std::vector<std::string> vistas;
    for (auto& d : drv.Dialogs) vistas.push_back(d.request.text);
    EXPECT_EQ(vistas, std::vector<std::string>{c.mensagem});
    // An empty port is stored as 0 with the new e-mail beside it. The other cases must read back
    // exactly the seeded row; a next number made of one space is refused as an empty one is.
    EXPECT_EQ(Valor("select concat(FilEma,'|',FilSmtPrt,'|',FilNotSer,'|',FilNfeNPr,'|',FilNfeNHo) from cdfil000 "
                    "where FilCod=1"),
              c.gravado);
    EXPECT_EQ(Conta("cdfil00c"), grava ? 1 : 0);
  }
}

// The accountant's phone and CRC go into register 0100 of every SPED file of the branch: the
// phone is kept as area code and number, and what the file cannot carry is refused naming the
// field as its page shows it, before anything is written.
TEST_F(CfgSist, TheAccountantsPhoneAndCrcAreKeptAsTheSpedFileCarriesThem) {
  // One text for the phone or the CRC. The phone is reduced to its digits without the country code
  // or the leading 0: "+5511 3333-4444" becomes 1133334444, ten digits, and "(021) 98765-4321"
  // becomes 21987654321, eleven. Eight digits alone have no area code and are refused, while an
  // empty phone is accepted.
  struct Caso {
    const char* nome;
    TEdit TFCfgSist::*edit;
    const char* texto;
    std::string mensagem;
    const char* gravado;  // e-mail, phone and CRC afterwards
  } casos[] = {
      {"telefone com +55", &TFCfgSist::edtCntTel, "+5511 3333-4444", "Configurações gravadas com sucesso !!!",
       "vendas@quirel.test|1133334444|RJ-123"},
      {"telefone com o 0 do DDD", &TFCfgSist::edtCntTel, "(021) 98765-4321", "Configurações gravadas com sucesso !!!",
       "vendas@quirel.test|21987654321|RJ-123"},
      {"telefone vazio", &TFCfgSist::edtCntTel, "", "Configurações gravadas com sucesso !!!",
       "vendas@quirel.test||RJ-123"},
      {"telefone sem DDD", &TFCfgSist::edtCntTel, "3333-4444",
       "O campo \"Telefone de Contato\" da aba \"Contador\": o telefone \"3333-4444\" deve ter DDD e número, 10 ou 11 "
       "algarismos (fora o 0 antes do DDD e o 55 do país).",
       "loja@quirel.test|2133334444|RJ-123"},
      {"CRC de 16", &TFCfgSist::edtCntCrc, "1SP123456/O-7 RJ",
       "O campo \"CRC Contador\" da aba \"Contador\" tem 16 caracteres; o arquivo SPED admite 15.",
       "loja@quirel.test|2133334444|RJ-123"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Restored for each case, so a value accepted in one case cannot be mistaken for the result of
    // the next.
    Exec("update cdfil000 set FilEma='loja@quirel.test',FilCntTel='2133334444',FilCntCrc='RJ-123' where FilCod=1");
    drv.Dialogs.clear();
    Tela([&](TFCfgSist& f) {
      Texto(f.edtEma, "vendas@quirel.test");
      Texto(f.*c.edit, c.texto);
      // The save is clicked from another page. A refusal must therefore bring the focus back to
      // the field at fault, as checked just below.
      drv.ClickTab(f.pgCfgEma, 0);
      drv.Click(f.btnSalvarConfig);
      if (c.mensagem != "Configurações gravadas com sucesso !!!") {
        EXPECT_EQ(drv.Focused(), &(f.*c.edit));
      }
    });
    std::vector<std::string> vistas;
    for (auto& d : drv.Dialogs) vistas.push_back(d.request.text);
    EXPECT_EQ(vistas, std::vector<std::string>{c.mensagem});
    // A refusal leaves the three columns as seeded, e-mail included. The CRC "1SP123456/O-7 RJ" is
    // refused for its 16 characters, the space counted, and is not cut to 15.
    EXPECT_EQ(Valor("select concat(FilEma,'|',FilCntTel,'|',FilCntCrc) from cdfil000 where FilCod=1"), c.gravado);
  }
}

TEST_F(CfgSist, TheAccountantsCityIsTheOneChosenEvenWithoutLeavingTheList) {
  // A city the list does not hold (the city table lacks it) stays stored through a save.
  Exec("update cdfil000 set FilCntEst='SP',FilCntCid='3555406' where FilCod=1");
  // Nothing is touched before the save: the list has no item to show for this code, and that gap
  // must not be written over the stored city.
  Tela([&](TFCfgSist& f) { drv.Click(f.btnSalvarConfig); });
  EXPECT_EQ(Valor("select FilCntCid from cdfil000 where FilCod=1"), "3555406");
  // The second case starts from the SP and CAMPINAS saved by the first, so both the state and the
  // city have to change.
  struct Caso {
    const char* estado;
    const char* cidade;
    const char* codigo;
  } casos[] = {{"SP", "CAMPINAS", "3509502"}, {"RJ", "NITEROI", "3303302"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cidade);
    Tela([&](TFCfgSist& f) {
      drv.ClickTab(f.pgCfgEma, 1);
      drv.Focus(f.cmbCntEst);
      f.cmbCntEst.SelectByUser(f.cmbCntEst.Items.IndexOf(c.estado));
      // Moving to the city list leaves the state list, so the cities offered are those of the
      // state just chosen by the time the name is looked up.
      drv.Focus(f.cmbCntCid);
      f.cmbCntCid.SelectByUser(f.cmbCntCid.Items.IndexOf(c.cidade));
      // another page, then the save: the list is never left by Tab
      drv.ClickTab(f.pgCfgEma, 4);
      drv.Click(f.btnSalvarConfig);
    });
    EXPECT_EQ(Linhas("select concat(FilCntEst,'|',FilCntCid) from cdfil000 where FilCod=1"),
              std::vector<std::string>{std::string(c.estado) + "|" + c.codigo});
  }
}

TEST_F(CfgSist, StoredCertificatesAreListedAndDeletedOnlyWithASerial) {
  // Two certificates of the branch on screen, one without a serial, and one of another branch that
  // must be neither listed nor deleted.
  Exec("insert into cdfil00c (FilCod,FilSer,FilVnc,FilTip) values (1,'A3CARTAO','2030-01-01','3'),"
       "(1,'','2030-01-01','1'),(2,'OUTRAFILIAL','2030-01-01','1')");
  Tela([&](TFCfgSist& f) {
    EXPECT_FALSE(f.cdsCrt.Active());   // opened with its page
    drv.ClickTab(f.pgCfgEma, 3);
    ASSERT_EQ(f.cdsCrt.RecordCount(), 2);
    // The row without a serial comes first, which is why Last below reaches the A3 one.
    EXPECT_EQ(f.cdsCrt.FieldByName("FilSer").AsString(), "");
    drv.Focus(f.dbgCrt);
    drv.Key(VK_DELETE);   // no serial: no question
    EXPECT_TRUE(drv.Dialogs.empty());
    f.cdsCrt.Last();
    // The grid shows the type as text: the stored 3 appears as "A3".
    EXPECT_EQ(f.cdsCrt.FieldByName("FilTip").AsString(), "A3");
    // The answer is queued before the key, since the question is asked while the key is being
    // handled. A refusal must leave both rows in place.
    drv.Answer(mrNo);
    drv.Key(VK_DELETE);
    EXPECT_EQ(drv.LastMessage(), "Confirma Exclusão deste Certificado ?");
    EXPECT_EQ(f.cdsCrt.RecordCount(), 2);
    // The cursor is placed again because the question just refused need not have left it on the
    // row with a serial; the delete acts on the current row.
    f.cdsCrt.Last();
    drv.Answer(mrYes);
    drv.Key(VK_DELETE);
    EXPECT_EQ(f.cdsCrt.RecordCount(), 1);

    // The store of A3 certificates is not here: the list goes back to A1.
    drv.Focus(f.cmbLibSeg);
    f.cmbLibSeg.SelectByUser(0);
    // rfind from position 0 can match only at the start, so this tests that the message begins
    // with the text, whatever explanation follows.
    EXPECT_EQ(drv.LastMessage().rfind("Certificados A3 (cartão ou token) não estão disponíveis", 0), 0u);
    EXPECT_EQ(f.cmbLibSeg.ItemIndex(), 1);
  });
  // The row without a serial and the other branch's certificate are what remains; only the
  // confirmed row was deleted.
  EXPECT_EQ(Linhas("select FilSer from cdfil00c order by FilSer"), (std::vector<std::string>{"", "OUTRAFILIAL"}));
}

TEST_F(CfgSist, TheTestEmailGoesThroughTheSavedAccount) {
  SaveFile(drives / "ac.pem", AC().CertificadoPEM());
  TIniFile(ArquivoInstalacao()).WriteString("EMAIL", "ArquivoCA", drives / "ac.pem");
  // One delivery: the support and copy addresses of the installation, the password typed, and who
  // must receive the message. An empty list of recipients means the server refuses the login; the
  // last field has a default, so most rows omit it.
  struct Caso {
    const char* nome;
    const char* suporte;
    const char* copia;
    const char* senha;
    std::vector<std::string> para;   // "" when the server refuses
    const char* mensagem;
    bool semCidade = false;          // a branch whose city the city table does not hold
  } casos[] = {
      {"sem destinatários configurados", "", "", "segredo", {"loja@quirel.test"}, "Configurações OK!!!"},
      {"suporte e cópia", "suporte@quirel.test", "copia@quirel.test", "segredo",
       {"suporte@quirel.test", "copia@quirel.test"}, "Configurações OK!!!"},
      {"senha recusada", "", "", "errada", {}, "Exception - SMTP : ERRO DE AUTENTICAÇÃO : "},
      {"filial sem município", "", "", "segredo", {"loja@quirel.test"}, "Configurações OK!!!", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    drv.Dialogs.clear();
    TIniFile ini(ArquivoInstalacao());
    // Both keys are written even when empty, which clears the addresses that an earlier case left
    // in the same file.
    ini.WriteString("EMAIL", "Suporte", c.suporte);
    ini.WriteString("EMAIL", "SuporteCC", c.copia);
    // A new server for each case, so the messages it reports belong to that case alone.
    SmtpFalso smtp(AC());
    Exec(std::string("update cdfil000 set FilMunIBG='") + (c.semCidade ? "" : "3550308") + "' where FilCod=1");
    Tela([&](TFCfgSist& f) {
      Texto(f.edtSmtpHost, "127.0.0.1");
      Texto(f.edtSmtpPort, std::to_string(smtp.Porta()));
      Texto(f.edtSmtpUser, "loja@quirel.test");
      Texto(f.edtSmtpPass, c.senha);
      // A click flips the box, so it is made only when TLS is off; a case that finds it already
      // saved as on would otherwise turn it off.
      if (!f.ckbTLS.Checked()) drv.Click(f.ckbTLS);
      // The typing above has turned the test button off, and only this save makes it usable again
      // with the new account.
      drv.Click(f.btnSalvarConfig);
      drv.Click(f.cmdTstCfg);
    });
    EXPECT_EQ(drv.LastMessage().rfind(c.mensagem, 0), 0u) << drv.LastMessage();
    const auto ms = smtp.Mensagens();
    // After a refused login nothing may have been delivered, and the message must carry the
    // server's 535 reply, the SMTP code for failed authentication. The checks on the mail's
    // content are then skipped.
    if (c.para.empty()) {
      EXPECT_TRUE(ms.empty());
      EXPECT_NE(drv.LastMessage().find("535"), std::string::npos) << drv.LastMessage();
      continue;
    }
    ASSERT_EQ(ms.size(), 1u);
    // With no support address configured the branch's own e-mail receives the test; otherwise the
    // support and copy addresses do, in that order.
    EXPECT_EQ(ms[0].para, c.para);
    EXPECT_EQ(ms[0].de, "loja@quirel.test");
    EXPECT_TRUE(ms[0].tls);
    const std::string& d = ms[0].dados;
    // The subject has accented letters, which travel encoded in a mail header, so the expected
    // text is passed through the same encoder before it is searched for.
    EXPECT_NE(d.find("Subject: " + CodificarCabecalho("Teste de Configuração")), std::string::npos);
    const auto p = d.find("text/html");
    ASSERT_NE(p, std::string::npos);
    // The part's headers end at the first blank line after its content type; adding 4 skips the
    // two line breaks and lands on the first character of the Base64 body.
    const auto ini64 = d.find("\r\n\r\n", p) + 4;
    std::string html;
    // The body runs up to the line break and two hyphens that open the next boundary. The length
    // passed to substr is that position minus the start: from 500 to 620 it takes 120 characters.
    Base64Decode(d.substr(ini64, d.find("\r\n--", ini64) - ini64), html);
    EXPECT_NE(html.find("<br>\r\n<br> TESTE DE ENVIO\r\n<br>\r\n"), std::string::npos) << html;
  }
}

}  // namespace
