#include "fiscal/email/uenvemail.h"

#include "core/funcs/instalacao.h"
#include "core/menu/instancia.h"
#include "platform/net/smtp.h"
#include "platform/os/os.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"

TfEnvEmail* fEnvEmail = nullptr;

namespace {

constexpr int kPortaPadrao = 587;

const char* const kAviso[] = {
    "<br>As informacoes contidas nesta mensagem sao CONFIDENCIAIS e protegidas pelo sigilo legal. A divulgacao,",
    "<br>distribuicao ou reproducao do teor deste documento depende de autorizacao do emissor. Caso V. Sa. nao seja",
    "<br>o destinatario, preposto, ou a pessoa responsavel pela entrega desta mensagem, fica, desde ja, notificado que",
    "<br>qualquer divulgacao, distribuicao ou reproducao é estritamente proibida, sujeitando-se o infrator as sancoes",
    "<br>legais. Caso esta comunicacao tenha sido recebida por engano, favor nos avisar imediatamente, respondendo esta",
    "<br>mensagem.",
};

std::string PrefixoEtapa(ESmtpError::Etapa e) {
  switch (e) {
    case ESmtpError::Etapa::Conexao: return "SMTP : ERRO DE CONEXÃO : ";
    case ESmtpError::Etapa::Autenticacao: return "SMTP : ERRO DE AUTENTICAÇÃO : ";
    case ESmtpError::Etapa::Envio: break;
  }
  return "SMTP : ERRO DE ENVIO : ";
}

}  // namespace

std::vector<std::string> SeparaEnderecos(const std::string& lista) {
  std::vector<std::string> r;
  size_t ini = 0;
  while (ini <= lista.size()) {
    size_t fim = lista.find(';', ini);
    if (fim == std::string::npos) fim = lista.size();
    std::string e = Trim(lista.substr(ini, fim - ini));
    if (!e.empty()) r.push_back(e);
    ini = fim + 1;
  }
  return r;
}

TfEnvEmail::TfEnvEmail(TComponent* owner) : TForm(owner) {
  Name = "fEnvEmail";
  Caption = "Enviando Email";
  BorderStyle = bsNone;
  Position = poScreenCenter;
  Width = 340;
  Height = 110;

  img.Name = "img";
  img.SetParent(this);
  img.SetBounds(8, 8, 48, 48);
  labAss.Name = "labAss";
  labAss.SetParent(this);
  labAss.SetBounds(72, 12, 250, 16);
  labAss.Caption = "ENVIANDO EMAIL";
  labAss.Font.Style = fsBold;
  labEma.Name = "labEma";
  labEma.SetParent(this);
  labEma.SetBounds(72, 36, 250, 16);
  panSta.Name = "panSta";
  panSta.SetParent(this);
  panSta.Align = alBottom;
  panSta.Height = 28;

  OnCreate = Method(this, &TfEnvEmail::FormCreate);
}

void TfEnvEmail::FormCreate(TObject*) {
  email.clear();
  cc.clear();
  assunto.clear();
  arq.clear();
  cco = "N";
  mstErro = true;
}

void TfEnvEmail::Status(const std::string& texto) {
  panSta.Caption = texto;
  Application->ProcessMessages();
}

std::vector<std::string> TfEnvEmail::LinhasHtml(TDateTime agora) const {
  std::vector<std::string> h = {
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"",
      "\"http://www.w3.org/TR/html4/loose.dtd\">",
      "<html><body>",
      "<br>", "<br>", "<br>",
      "<tr align=\"left\" >",
      "<th width=20%> <font face=\"Verdana\" size=\"2\" color=\"#000080\"> ",
      "<br>", "<br>",
  };
  if (corpo)
    for (int i = 0; i < corpo->Count(); ++i) h.push_back((*corpo)[i]);
  for (const char* l : {"<br>", "<br>", "<tr align=\"left\">",
                        "<th width=20%> <font face=\"Verdana\" size=\"1\" color=\"#000080\"> ", "<br>", "<br>", "<br>"})
    h.push_back(l);
  h.push_back("<strong> Email enviado em " + FormatDateTime("dd-mm-yyyy", agora));
  h.push_back(" às " + FormatDateTime("hh:nn:ss", agora) + "! </strong>");
  for (int i = 0; i < 3; ++i) h.push_back("<br>");
  for (const char* l : kAviso) h.push_back(l);
  h.push_back("<br>");
  h.push_back("<br>");
  h.push_back("<br>Este email foi enviado pelo módulo e-QUIREL / Pelmo Tecnologia");
  h.push_back("</body></html>");
  return h;
}

bool TfEnvEmail::enviar() {
  if (Trim(email).empty()) return false;
  labEma.Caption = email;
  Show();
  Application->ProcessMessages();
  try {
    Status("Configurando...");
    TEmailMensagem m;
    m.De = {cli.email, cli.nom};
    m.Assunto = assunto;
    m.Para = SeparaEnderecos(email);
    m.Cc = SeparaEnderecos(cc);
    if (cco == "S") m.Cco = SeparaEnderecos(ConfigInstalacao("EMAIL", "Arquivo"));
    // Every address, typed or read from the database or the settings, is checked before
    // anything goes out: a line break in one would add a command of its own to the dialogue.
    for (const auto* lista : {&m.Para, &m.Cc, &m.Cco})
      for (const std::string& e : *lista)
        if (!EnderecoEmailAceitavel(e)) throw Exception(MensagemEnderecoInvalido(e));
    if (!m.De.Endereco.empty() && !EnderecoEmailAceitavel(m.De.Endereco))
      throw Exception(MensagemEnderecoInvalido(m.De.Endereco));
    m.Data = Now();
    std::string texto;
    for (const std::string& l : LinhasHtml(m.Data)) texto += l + "\r\n";
    // The plain-text alternative carries the same source text as the HTML part.
    m.Texto = texto;
    m.Html = texto;
    // Files may be named by their Windows paths, as the screens keep them.
    if (!arq.empty() && FileExists(MapPath(arq))) m.Anexos.push_back({ExtractFileName(MapPath(arq)), MapPath(arq), ""});
    for (const std::string& a : arqs) m.Anexos.push_back({ExtractFileName(MapPath(a)), MapPath(a), ""});

    TSmtpConfig cfg;
    cfg.Host = cli.smtHost;
    int64_t porta = 0;
    cfg.Porta = TryStrToInt(Trim(cli.smtPort), porta) && porta > 0 && porta < 65536 ? int(porta) : kPortaPadrao;
    // "SSL" is explicit TLS: STARTTLS when the server offers it, on the same port.
    if (cli.smtTLS) cfg.Seguranca = TSmtpSeguranca::StartTlsExigido;
    else if (cli.smtSSL) cfg.Seguranca = TSmtpSeguranca::StartTlsSeOferecido;
    if (cfg.Seguranca != TSmtpSeguranca::Nenhuma) {
      cfg.Usuario = cli.smtUser;
      cfg.Senha = cli.smtPass;
    }
    cfg.ArquivoCA = ConfigInstalacao("EMAIL", "ArquivoCA");

    Status("Conectando...");
    try {
      SmtpEnviar(cfg, m);
    } catch (const ESmtpError& e) {
      throw Exception(PrefixoEtapa(e.GetEtapa()) + e.Message());
    }
    Status("Enviado.");
    return true;
  } catch (const std::exception& e) {
    Hide();
    if (mstErro) MessageDlg(std::string("Exception - ") + e.what(), TMsgDlgType::mtError, mbOK);
    return false;
  }
}

bool EnviaPorEnvEmail(const TEmailEnvio& m) {
  TInstancia<TfEnvEmail> e(fEnvEmail);
  e->cli = m.cli;
  e->email = m.email;
  e->cc = m.cc;
  e->cco = m.cco;
  e->assunto = m.assunto;
  e->corpo = &m.corpo;
  e->mstErro = m.mstErro;
  return e->enviar();
}
