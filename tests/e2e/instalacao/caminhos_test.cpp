// Every path a person configures, typed in a screen or written in a settings file, may be
// written as the installation writes its paths ("c:\pelmo\quirel\cert\loja1.pfx"): each names the
// same file wherever it is read, the certificate file of the system configuration, the CA files
// of the mail sender and of the NF-e web services, the NCM list's origin.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "core/cfg/ucnfsist.h"
#include "core/funcs/instalacao.h"
#include "core/menu/instancia.h"
#include "core/ncm/listancm.h"
#include "fiscal/email/uenvemail.h"
#include "nfe/componente.h"
#include "nfe/webservices.h"
#include "platform/os/os.h"
#include "platform/rtl/inifiles.h"
#include "support/certificados.h"
#include "support/screen_test.h"
#include "support/sefaz_falsa.h"
#include "support/smtp_falso.h"

namespace quirel::test {
namespace {

// The machine's date and time, in the program's clock (the test CA dates certificates by it).
TDateTime Agora() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count() / 86400.0 + 25569.0;
}

class CaminhosConfigurados : public ScreenTest {};

TEST_F(CaminhosConfigurados, EachPathWrittenInWindowsFormOpensItsFile) {
  drv.SetNow(Agora());
  AutoridadeTeste& ac = AcCompartilhada();
  Exec("replace into tbcid000 (CidCod,CidNom,CidEst,CidEstIBGE) values ('3550308','SAO PAULO','SP','35')");
  Exec("update cdfil000 set FilCGC='12345678000195',FilMunIBG='3550308' where FilCod=1");
  Reconecta();
  SmtpFalso smtp(ac);
  SefazFalsa sefaz(ac);
  sefaz.InstalarEnderecos("SP");
  sefaz.Responder("StatusServico", {SefazFalsa::RetStatus(107, "Servico em Operacao")});

  struct Caso {
    const char* nome;
    const char* caminho;   // as a person writes it
    std::string conteudo;
    // Configures the path where a person does and opens it as the program does: "" when the
    // file was read, else what was said.
    std::function<std::string(const std::string&)> abre;
  } casos[] = {
      {"certificado digitado na configuração do sistema", "c:\\pelmo\\quirel\\cert\\loja1.pfx", ac.PFX(),
       [&](const std::string& caminho) {
         std::string disse;
         Abre<TFCfgSist>(FCfgSist, {}, [&](TFCfgSist& f) {
           drv.ClickTab(f.pgCfgEma, 3);
           drv.Focus(f.edtCrtSen);
           f.edtCrtSen.SetText("1234");
           drv.Focus(f.edtCrtPFX);
           f.edtCrtPFX.SetText(caminho);
           drv.Click(f.btnSalvarConfig);
           disse = drv.LastMessage();
           f.Close();
         });
         return disse == "Configurações gravadas com sucesso !!!" && Conta("cdfil00c") == 1 ? std::string() : disse;
       }},
      {"AC do envio de e-mail ([EMAIL] ArquivoCA de quirel.ini)", "c:\\pelmo\\quirel\\cert\\ac.pem",
       ac.CertificadoPEM(),
       [&](const std::string& caminho) {
         TIniFile(ArquivoInstalacao()).WriteString("EMAIL", "ArquivoCA", caminho);
         TStringList corpo;
         corpo.Add("<br> TESTE");
         TInstancia<TfEnvEmail> e(fEnvEmail);
         e->cli.email = "loja@quirel.test";
         e->cli.smtHost = "127.0.0.1";
         e->cli.smtPort = std::to_string(smtp.Porta());
         e->cli.smtUser = "loja@quirel.test";
         e->cli.smtPass = "segredo";
         e->cli.smtTLS = true;
         e->email = "suporte@quirel.test";
         e->assunto = "Teste";
         e->corpo = &corpo;
         return e->enviar() && smtp.Mensagens().size() == 1 && smtp.Mensagens()[0].tls ? std::string()
                                                                                       : drv.LastMessage();
       }},
      {"AC dos serviços da NF-e ([WebServices] ArquivoCA de NFe.ini)", "c:\\pelmo\\quirel\\ret\\dat\\ac-sefaz.pem",
       ac.CertificadoPEM(),
       [&](const std::string& caminho) {
         SaveFile(nfe::TNFeComponente::ArquivoNFeIni(), "[WebServices]\r\nArquivoCA=" + caminho + "\r\n");
         nfe::TNFeComponente c;
         c.Configuracoes.Certificados.PFXDados = ac.PFX();
         c.Configuracoes.Certificados.Senha = "1234";
         try {
           return c.WebServices().StatusServico() ? std::string() : c.WebServices().Retorno.xMotivo;
         } catch (const std::exception& e) {
           return std::string(e.what());
         }
       }},
      {"origem da tabela NCM ([NCM] Origem de quirel.ini)", "c:\\pelmo\\quirel\\dat\\ncm.json",
       R"({"Nomenclaturas":[{"Codigo":"2202.10.00","Descricao":"Refrigerantes"}]})",
       [&](const std::string& caminho) {
         TIniFile(ArquivoInstalacao()).WriteString("NCM", "Origem", caminho);
         try {
           return TListaNCM().ObterLista().size() == 1 ? std::string() : std::string("lista vazia");
         } catch (const std::exception& e) {
           return std::string(e.what());
         }
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    SaveFile(MapPath(c.caminho), c.conteudo);
    EXPECT_EQ(c.abre(c.caminho), "");
  }
}

}  // namespace
}  // namespace quirel::test
