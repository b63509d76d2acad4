#include "fiscal/email/uenvemail.h"

#include "core/funcs/instalacao.h"
#include "core/menu/instancia.h"
#include "nfe/gerador.h"
#include "platform/net/smtp.h"
#include "platform/os/os.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "uenvemail.form.h"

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

// An HTML entity at `p` ("&amp;", "&#233;", "&#xE9;") as UTF-8, and its length; "" when none.
std::string Entidade(const std::string& s, size_t p, size_t& tam) {
  static const std::pair<const char*, const char*> nomes[] = {
      {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
  size_t fim = s.find(';', p);
  if (fim == std::string::npos || fim - p > 10) return {};
  const std::string nome = s.substr(p + 1, fim - p - 1);
  tam = fim - p + 1;
  for (const auto& [n, t] : nomes)
    if (nome == n) return t;
  if (nome.size() < 2 || nome[0] != '#') return {};
  const bool hexa = nome[1] == 'x' || nome[1] == 'X';
  unsigned long c = 0;
  for (size_t i = hexa ? 2 : 1; i < nome.size(); ++i) {
    const char d = nome[i];
    int v = d >= '0' && d <= '9' ? d - '0' : hexa && d >= 'a' && d <= 'f' ? d - 'a' + 10 : hexa && d >= 'A' && d <= 'F' ? d - 'A' + 10 : -1;
    if (v < 0 || c > 0x10FFFF) return {};
    c = c * (hexa ? 16 : 10) + unsigned(v);
  }
  if (c == 0 || c > 0x10FFFF) return {};
  std::string u;
  if (c < 0x80) u += char(c);
  else if (c < 0x800) u += {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
  else if (c < 0x10000) u += {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
  else
    u += {char(0xF0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3F)), char(0x80 | ((c >> 6) & 0x3F)),
          char(0x80 | (c & 0x3F))};
  return u;
}

}  // namespace

// HTML text escapes as XML text does: the markup escaping of the NF-e writer serves both.
std::string TextoHtml(std::string_view texto) { return nfe::EscaparTextoXml(texto); }

std::string TextoDoHtml(const std::vector<std::string>& linhas) {
  // As a mail reader shows the HTML: line breaks of the source are blanks, "<br>" breaks the
  // line, other tags (the document type included) show nothing, blanks run together.
  std::string fonte;
  for (const std::string& l : linhas) fonte += l + " ";
  std::vector<std::string> saida(1);
  for (size_t i = 0; i < fonte.size();) {
    const char c = fonte[i];
    if (c == '<') {
      size_t fim = fonte.find('>', i);
      if (fim == std::string::npos) fim = fonte.size() - 1;
      std::string tag = LowerCase(fonte.substr(i + 1, fim - i - 1));
      if (tag == "br" || tag.rfind("br ", 0) == 0 || tag.rfind("br/", 0) == 0) saida.emplace_back();
      i = fim + 1;
      continue;
    }
    std::string pedaco(1, c);
    size_t tam = 1;
    if (c == '&') {
      std::string e = Entidade(fonte, i, tam);
      if (e.empty()) tam = 1;
      else pedaco = e;
    } else if (c == '\r' || c == '\n' || c == '\t') {
      pedaco = " ";
    }
    std::string& linha = saida.back();
    if (pedaco != " " || (!linha.empty() && linha.back() != ' ')) linha += pedaco;
    i += tam;
  }
  // Blanks at the ends of a line go; a run of empty lines becomes one, none at the ends.
  std::string texto;
  bool vazia = false;
  for (std::string& l : saida) {
    l = Trim(l);
    if (l.empty()) {
      vazia = !texto.empty();
      continue;
    }
    if (vazia) texto += "\r\n";
    vazia = false;
    texto += l + "\r\n";
  }
  return texto;
}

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

std::string EnderecoInvalido(const std::string& lista) {
  for (const std::string& e : SeparaEnderecos(lista))
    if (!EnderecoEmailAceitavel(e)) return e;
  return {};
}

TfEnvEmail::TfEnvEmail(TComponent* owner) : TForm(owner) {
  LoadFormFile(*this, formfiles::uenvemail, formfiles::uenvemail_file);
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
    // anything goes out: a line break in one would add a command of its own to the dialogue, and
    // a text that lost its domain would be accepted by a server that never delivers it.
    for (const auto* lista : {&m.Para, &m.Cc, &m.Cco})
      for (const std::string& e : *lista)
        if (!EnderecoEmailAceitavel(e)) throw Exception(MensagemEnderecoInvalido(e));
    if (!m.De.Endereco.empty() && !EnderecoEmailAceitavel(m.De.Endereco))
      throw Exception(MensagemEnderecoInvalido(m.De.Endereco));
    m.Data = Now();
    const std::vector<std::string> html = LinhasHtml(m.Data);
    for (const std::string& l : html) m.Html += l + "\r\n";
    // The alternative for readers without HTML is the same message as text, not its markup.
    m.Texto = TextoDoHtml(html);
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
    // Named as the installation names its files ("c:\pelmo\quirel\cert\ac.pem"), as in NFe.ini.
    cfg.ArquivoCA = MapPath(ConfigInstalacao("EMAIL", "ArquivoCA"));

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
    if (mstErro) MessageDlg(std::string("Exception - ") + ExceptionText(e), TMsgDlgType::mtError, mbOK);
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
