/*
 * Builds an e-mail as MIME text and hands it to an SMTP server through libcurl. SmtpEnviar first
 * checks the addresses, then has MontarMensagemMime put the whole message together in memory, and
 * only then sets up the connection, so a bad address or an absent attachment fails before anything
 * is sent. During the transfer OnRead feeds the message out of a Leitura, while OnDebug follows
 * the dialogue in a Dialogo. That record lets a failure be raised as an ESmtpError with the step
 * reached and the server's last reply.
 */
#include "platform/net/smtp.h"

#include <curl/curl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>

#include "platform/net/base64.h"

namespace {

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Bytes of accented letters fail, and so do CR, LF and tab, so a text holding a line break is
// encoded and cannot split a header. An empty text passes.
bool AsciiImprimivel(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// Base64 broken into lines of 76 characters, each ending in CRLF.
std::string Base64Linhas(const std::string& bytes) {
  std::string b = Base64Encode(bytes), r;
  // The last, shorter line gets its CRLF too (100 characters give lines of 76 and 24), so a
  // boundary line can follow at once. Empty input gives no line.
  for (size_t i = 0; i < b.size(); i += 76) r += b.substr(i, 76) + "\r\n";
  return r;
}

// The '_' is not in the Base64 alphabet, so no line of an encoded part can be mistaken for this
// boundary.
std::string Fronteira(const char* tipo) {
  static std::mt19937_64 gerador{std::random_device{}()};
  char buf[48];
  snprintf(buf, sizeof buf, "=_quirel_%s_%016llx", tipo, static_cast<unsigned long long>(gerador()));
  return buf;
}

// RFC 5322 date in the machine's local time with its offset.
std::string DataRfc5322(TDateTime d) {
  int a, m, dia;
  DecodeDate(d, a, m, dia);
  std::tm tm{};
  tm.tm_year = a - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = dia;
  // The fraction of the day gives the time: 0.75 is 64800 seconds, 18:00:00. A fraction that
  // rounds up to 86400 is held at 23:59:59, since the date was already taken from the whole part.
  double frac = d - std::floor(d);
  int seg = static_cast<int>(std::lround(frac * 86400.0));
  if (seg >= 86400) seg = 86399;
  tm.tm_hour = seg / 3600;
  tm.tm_min = seg / 60 % 60;
  tm.tm_sec = seg % 60;
  // With -1, mktime finds out by itself whether daylight saving time applies on that date;
  // localtime_r then fills in the weekday and the offset that the format prints.
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[64];
  std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S %z", &local);   // C locale names
  return buf;
}

// An encoded word is not recognised inside quotes, so only a plain name gets them.
std::string Endereco(const TEmailEndereco& e) {
  if (e.Nome.empty()) return "<" + e.Endereco + ">";
  std::string nome = AsciiImprimivel(e.Nome) ? "\"" + e.Nome + "\"" : CodificarCabecalho(e.Nome);
  return nome + " <" + e.Endereco + ">";
}

// Each address after the first starts a new line with a blank, which marks it as the continuation
// of the same header and keeps long lists within the line limit.
std::string Lista(const std::vector<std::string>& v) {
  std::string r;
  for (const auto& e : v) r += (r.empty() ? "" : ",\r\n ") + std::string("<") + e + ">";
  return r;
}

// The blank line ends the part's headers. Base64 keeps accents and long lines intact on servers
// that take only short 7-bit lines.
std::string ParteTexto(const char* tipo, const std::string& texto) {
  return std::string("Content-Type: ") + tipo + "; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
         Base64Linhas(texto);
}

// Data in memory wins over the file name; with neither, the attachment is empty.
std::string LerAnexo(const TEmailAnexo& a) {
  if (!a.Dados.empty() || a.Arquivo.empty()) return a.Dados;
  std::ifstream f(a.Arquivo, std::ios::binary);
  if (!f) throw ESmtpError(ESmtpError::Etapa::Envio, "Arquivo anexo não encontrado: " + a.Arquivo, "");
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The message being sent and how much of it libcurl has taken; `pos` never passes the size of
// `dados`.
struct Leitura {
  std::string dados;
  size_t pos = 0;
};

// Copies no more than the buffer or the rest of the message holds. At the end it returns 0, which
// libcurl takes as the end of the upload.
size_t OnRead(char* buf, size_t size, size_t n, void* user) {
  auto* l = static_cast<Leitura*>(user);
  size_t k = std::min(size * n, l->dados.size() - l->pos);
  memcpy(buf, l->dados.data() + l->pos, k);
  l->pos += k;
  return k;
}

// Follows the dialogue to know which step a failure belongs to and what the server said last.
struct Dialogo {
  // Until AUTH or MAIL FROM goes out, a failure counts as one of the connection.
  ESmtpError::Etapa etapa = ESmtpError::Etapa::Conexao;
  std::string ultimaResposta;
};

// The data carries no ending zero, so its length must be used. Only commands sent move the step
// and only replies received set the last answer; the message itself comes under another type and
// is ignored.
int OnDebug(CURL*, curl_infotype tipo, char* dados, size_t n, void* user) {
  auto* d = static_cast<Dialogo*>(user);
  std::string linha(dados, n);
  while (!linha.empty() && (linha.back() == '\n' || linha.back() == '\r')) linha.pop_back();
  if (tipo == CURLINFO_HEADER_OUT) {
    if (linha.rfind("AUTH", 0) == 0) d->etapa = ESmtpError::Etapa::Autenticacao;
    else if (linha.rfind("MAIL FROM", 0) == 0) d->etapa = ESmtpError::Etapa::Envio;
  } else if (tipo == CURLINFO_HEADER_IN && !linha.empty()) {
    // A multi-line reply keeps its last line; the code and text are what the office reads.
    auto p = linha.rfind('\n');
    d->ultimaResposta = p == std::string::npos ? linha : linha.substr(p + 1);
    while (!d->ultimaResposta.empty() && d->ultimaResposta.back() == '\r') d->ultimaResposta.pop_back();
  }
  return 0;
}

// Every address of the message passes the check before anything goes out.
void ConfereEnderecos(const TEmailMensagem& msg) {
  // The step is Envio although nothing has been sent: the fault lies in the message, not in the
  // connection or the log-in.
  auto confere = [](const std::string& e) {
    if (!EnderecoEmailAceitavel(e)) throw ESmtpError(ESmtpError::Etapa::Envio, MensagemEnderecoInvalido(e), "");
  };
  // An empty sender is the null reverse path ("<>"), which SMTP allows.
  if (!msg.De.Endereco.empty()) confere(msg.De.Endereco);
  for (const auto* lista : {&msg.Para, &msg.Cc, &msg.Cco})
    for (const auto& e : *lista) confere(e);
  if (!msg.ResponderPara.empty()) confere(msg.ResponderPara);
}

}  // namespace

// Stricter than the standard: quoted local parts, accents and addresses in brackets are refused.
// With blanks, line breaks and '<' or '>' refused as well, an accepted address fits between angle
// brackets in a header or an SMTP command.
bool EnderecoEmailAceitavel(std::string_view e) {
  // The last '@' divides the address; an earlier one falls into the local part and is refused
  // there, as it is not among the symbols.
  const size_t arroba = e.rfind('@');
  if (arroba == std::string_view::npos || e.size() > 254) return false;
  const std::string_view local = e.substr(0, arroba), dominio = e.substr(arroba + 1);
  auto letraOuDigito = [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  };
  // The local part: atoms of atext joined by single dots.
  if (local.empty() || local.size() > 64 || local.front() == '.' || local.back() == '.') return false;
  static constexpr std::string_view kSimbolos = "!#$%&'*+-/=?^_`{|}~";
  for (size_t i = 0; i < local.size(); ++i) {
    const unsigned char c = local[i];
    if (c == '.') {
      // `i` is at least 1 here, because a leading dot was refused above.
      if (local[i - 1] == '.') return false;
    } else if (!letraOuDigito(c) && kSimbolos.find(char(c)) == std::string_view::npos) {
      return false;
    }
  }
  // The domain: two or more labels of letters, digits and inner hyphens.
  if (dominio.empty() || dominio.size() > 253) return false;
  size_t rotulos = 0, ini = 0;
  bool ultimoSoDigitos = false;
  // The "<=" gives a domain ending in a dot one more round with an empty label, which is refused.
  // "loja.com" has 8 characters and ends the loop with `ini` at 9.
  while (ini <= dominio.size()) {
    size_t fim = dominio.find('.', ini);
    if (fim == std::string_view::npos) fim = dominio.size();
    const std::string_view r = dominio.substr(ini, fim - ini);
    if (r.empty() || r.size() > 63 || r.front() == '-' || r.back() == '-') return false;
    ultimoSoDigitos = true;
    for (unsigned char c : r) {
      if (!letraOuDigito(c) && c != '-') return false;
      if (c < '0' || c > '9') ultimoSoDigitos = false;
    }
    ++rotulos;
    ini = fim + 1;
  }
  return rotulos >= 2 && !ultimoSoDigitos;
}

// Control characters are written out, byte 1 as "\x01", so the message stays on one line and shows
// what is wrong. UTF-8 bytes pass unchanged.
std::string MensagemEnderecoInvalido(std::string_view e) {
  std::string r = "Endereço de e-mail inválido: ";
  for (unsigned char c : e) {
    if (c == '\r') r += "\\r";
    else if (c == '\n') r += "\\n";
    else if (c == '\t') r += "\\t";
    else if (c < 0x20 || c == 0x7f) {
      char buf[8];
      snprintf(buf, sizeof buf, "\\x%02X", c);
      r += buf;
    } else {
      r += char(c);
    }
  }
  return r;
}

std::string CodificarCabecalho(const std::string& texto) {
  if (AsciiImprimivel(texto)) return texto;
  // Encoded words of at most 75 characters: 45 bytes of text give 60 Base64 characters.
  std::string r;
  size_t i = 0;
  while (i < texto.size()) {
    size_t fim = i;
    while (fim < texto.size()) {
      // The first byte tells the length of the UTF-8 character. Each encoded word is decoded by
      // itself, so a character must not be split: after 44 bytes, a two-byte "ã" would make 46 and
      // goes to the next word.
      size_t len = 1;
      unsigned char c = texto[fim];
      if (c >= 0xF0) len = 4;
      else if (c >= 0xE0) len = 3;
      else if (c >= 0xC0) len = 2;
      if (fim + len - i > 45) break;
      fim += len;
    }
    if (fim == i) fim = std::min(texto.size(), i + 1);
    if (!r.empty()) r += "\r\n ";
    // A character cut short at the end of the text can carry `fim` past it; substr then takes what
    // there is and the loop ends.
    r += "=?UTF-8?B?" + Base64Encode(texto.substr(i, fim - i)) + "?=";
    i = fim;
  }
  return r;
}

// The headers come first and without a closing blank line, because the Content-Type that follows,
// of the body or of the multipart, still belongs to them.
std::string MontarMensagemMime(const TEmailMensagem& msg) {
  std::string h;
  h += "Date: " + DataRfc5322(msg.Data ? msg.Data : Now()) + "\r\n";
  h += "From: " + Endereco(msg.De) + "\r\n";
  if (!msg.Para.empty()) h += "To: " + Lista(msg.Para) + "\r\n";
  if (!msg.Cc.empty()) h += "Cc: " + Lista(msg.Cc) + "\r\n";   // blind copies have no header
  if (!msg.ResponderPara.empty()) h += "Reply-To: <" + msg.ResponderPara + ">\r\n";
  h += "Subject: " + CodificarCabecalho(msg.Assunto) + "\r\n";
  auto arroba = msg.De.Endereco.find('@');
  std::string dominio = arroba == std::string::npos ? "quirel.local" : msg.De.Endereco.substr(arroba + 1);
  // Dropping the first two characters leaves "quirel_id_" and 16 hexadecimal digits before the
  // '@'.
  h += "Message-ID: <" + Fronteira("id").substr(2) + "@" + dominio + ">\r\n";
  h += "MIME-Version: 1.0\r\n";

  std::string corpo;   // the body part: text alone, or the text/HTML alternative
  if (msg.Html.empty()) {
    corpo = ParteTexto("text/plain", msg.Texto);
  } else {
    std::string f = Fronteira("alt");
    corpo = "Content-Type: multipart/alternative; boundary=\"" + f + "\"\r\n\r\n";
    corpo += "--" + f + "\r\n" + ParteTexto("text/plain", msg.Texto);
    // The HTML goes last because mail readers show the last alternative they can handle.
    corpo += "--" + f + "\r\n" + ParteTexto("text/html", msg.Html);
    corpo += "--" + f + "--\r\n";
  }
  if (msg.Anexos.empty()) return h + corpo;

  // The outer boundary differs from that of the alternative nested inside it, so the end of one
  // does not close the other.
  std::string f = Fronteira("mix");
  std::string r = h + "Content-Type: multipart/mixed; boundary=\"" + f + "\"\r\n\r\n";
  r += "--" + f + "\r\n" + corpo;
  for (const auto& a : msg.Anexos) {
    std::string nome = CodificarCabecalho(a.Nome);
    r += "--" + f + "\r\n";
    r += "Content-Type: application/octet-stream; name=\"" + nome + "\"\r\n";
    r += "Content-Transfer-Encoding: base64\r\n";
    r += "Content-Disposition: attachment; filename=\"" + nome + "\"\r\n\r\n";
    r += Base64Linhas(LerAnexo(a));
  }
  r += "--" + f + "--\r\n";
  return r;
}

void SmtpEnviar(const TSmtpConfig& cfg, const TEmailMensagem& msg) {
  ConfereEnderecos(msg);
  InitCurlOnce();
  // An attachment that cannot be opened raises its error here, before any connection.
  Leitura leitura{MontarMensagemMime(msg)};
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) throw ESmtpError(ESmtpError::Etapa::Conexao, "Falha ao preparar o envio do e-mail", "");
  CURL* c = curl.get();

  bool implicito = cfg.Seguranca == TSmtpSeguranca::TlsImplicito;
  std::string url = std::string(implicito ? "smtps://" : "smtp://") + cfg.Host + ":" + std::to_string(cfg.Porta);
  char errbuf[CURL_ERROR_SIZE] = {0};
  Dialogo dialogo;
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROXY, "");
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(cfg.TimeoutMs));
  // libcurl calls the debug function only in verbose mode; without this line the step would stay
  // at Conexao and no reply would be kept.
  curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, OnDebug);
  curl_easy_setopt(c, CURLOPT_DEBUGDATA, &dialogo);
  // A log-in goes only inside TLS: with a user name, STARTTLS "when offered" becomes STARTTLS
  // required, so a server that offers none is refused before AUTH instead of reading the
  // password in clear text.
  const bool login = cfg.Seguranca != TSmtpSeguranca::Nenhuma && !cfg.Usuario.empty();
  switch (cfg.Seguranca) {
    case TSmtpSeguranca::Nenhuma: curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_NONE)); break;
    case TSmtpSeguranca::StartTlsSeOferecido:
      curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(login ? CURLUSESSL_ALL : CURLUSESSL_TRY));
      break;
    case TSmtpSeguranca::StartTlsExigido:
    case TSmtpSeguranca::TlsImplicito: curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL)); break;
  }
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_blob ca{const_cast<char*>(cfg.CAPem.data()), cfg.CAPem.size(), CURL_BLOB_COPY};
  if (!cfg.CAPem.empty()) curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &ca);
  else if (!cfg.ArquivoCA.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, cfg.ArquivoCA.c_str());
  // Without any TLS there is no log-in: the password would cross the network in clear text.
  if (login) {
    curl_easy_setopt(c, CURLOPT_USERNAME, cfg.Usuario.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, cfg.Senha.c_str());
  }
  // libcurl copies string options, so the temporary text may go away after the call.
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, ("<" + msg.De.Endereco + ">").c_str());
  curl_slist* rcpt = nullptr;
  // Blind copies are recipients here, in the envelope, and this is the only place where they
  // appear.
  for (const auto* lista : {&msg.Para, &msg.Cc, &msg.Cco})
    for (const auto& e : *lista) rcpt = curl_slist_append(rcpt, ("<" + e + ">").c_str());
  // The list has its owner before the test below and must live until the transfer ends, as libcurl
  // keeps only the pointer.
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> guardaRcpt(rcpt, curl_slist_free_all);
  if (!rcpt) throw ESmtpError(ESmtpError::Etapa::Envio, "Nenhum destinatário informado", "");
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, OnRead);
  curl_easy_setopt(c, CURLOPT_READDATA, &leitura);
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(leitura.dados.size()));

  CURLcode rc = curl_easy_perform(c);
  if (rc == CURLE_OK) return;
  ESmtpError::Etapa etapa = dialogo.etapa;
  // A refused log-in is one of authentication whatever step the dialogue had noted.
  if (rc == CURLE_LOGIN_DENIED) etapa = ESmtpError::Etapa::Autenticacao;
  std::string porque = errbuf[0] ? errbuf : curl_easy_strerror(rc);
  std::string texto;
  switch (rc) {
    case CURLE_COULDNT_CONNECT: texto = "Não foi possível conectar ao servidor " + cfg.Host + ":" + std::to_string(cfg.Porta); break;
    case CURLE_COULDNT_RESOLVE_HOST: texto = "Servidor de e-mail não encontrado: " + cfg.Host; break;
    case CURLE_OPERATION_TIMEDOUT: texto = "Tempo de espera esgotado aguardando o servidor " + cfg.Host; break;
    case CURLE_USE_SSL_FAILED:
      texto = "O servidor não oferece conexão segura (STARTTLS)";
      if (login) texto += "; a senha não é enviada sem ela";
      break;
    case CURLE_PEER_FAILED_VERIFICATION: texto = "Certificado do servidor de e-mail não é confiável: " + porque; break;
    default: texto = porque; break;
  }
  // For these two codes the last reply is left out of the text, since the failure lies in the TLS
  // set-up and not in what the server answered; the exception still carries it.
  if (!dialogo.ultimaResposta.empty() && rc != CURLE_USE_SSL_FAILED && rc != CURLE_PEER_FAILED_VERIFICATION)
    texto += " (servidor: " + dialogo.ultimaResposta + ")";
  throw ESmtpError(etapa, texto, dialogo.ultimaResposta);
}
