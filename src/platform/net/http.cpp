/*
 * Sends one HTTP request through libcurl on a fresh handle and turns the outcome into an answer or
 * an exception. HttpSend sets the request out as options, and while curl_easy_perform blocks,
 * OnBody and OnHeader fill the response through the pointers given to libcurl. When the transfer
 * fails, Fail sorts the libcurl code into an EHttpError kind, which tells the caller whether the
 * request may have reached the server.
 */
#include "platform/net/http.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

// Later callers wait here until the first one has finished libcurl's global set-up, which must
// come before any handle is made.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The body comes in pieces, hence the append. libcurl takes a return value other than the size it
// handed over as a write error and stops the transfer.
size_t OnBody(char* data, size_t size, size_t n, void* user) {
  static_cast<std::string*>(user)->append(data, size * n);
  return size * n;
}

// Keeps the headers of the last answer only: a "100 Continue" or a redirect starts a new list.
size_t OnHeader(char* data, size_t size, size_t n, void* user) {
  auto* headers = static_cast<std::vector<THttpHeader>*>(user);
  std::string_view line(data, size * n);
  if (line.substr(0, 5) == "HTTP/") {
    headers->clear();
    return size * n;
  }
  auto colon = line.find(':');
  if (colon != std::string_view::npos) {
    headers->push_back({Trim(line.substr(0, colon)), Trim(line.substr(colon + 1))});
  }
  return size * n;
}

std::string HostOf(const std::string& url) {
  auto start = url.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  auto end = url.find('/', start);
  return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The text of the error buffer comes first, being more exact than the general one for the code,
// which serves when the buffer is empty.
[[noreturn]] void Fail(CURLcode code, const THttpRequest& req, const char* detail) {
  std::string why = detail && *detail ? detail : curl_easy_strerror(code);
  switch (code) {
    case CURLE_COULDNT_CONNECT:
      throw EHttpError(EHttpError::Kind::Connect,
                       "Não foi possível conectar ao servidor " + HostOf(req.Url) + " (" + why + ")");
    case CURLE_COULDNT_RESOLVE_HOST:
      throw EHttpError(EHttpError::Kind::Resolve, "Servidor não encontrado: " + HostOf(req.Url));
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CLIENTCERT:
      throw EHttpError(EHttpError::Kind::Tls, "Falha na conexão segura com " + HostOf(req.Url) + " (" + why + ")");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
      // A TLS alert is the server refusing the session (TLS 1.3 refuses a client certificate
      // only after the handshake); a request that could not be written never arrived whole.
      // Either way the server got nothing to act on.
      if (why.find(" alert ") != std::string::npos)
        throw EHttpError(EHttpError::Kind::Tls, "Falha na conexão segura com " + HostOf(req.Url) + " (" + why + ")");
      if (code == CURLE_SEND_ERROR)
        throw EHttpError(EHttpError::Kind::Connect,
                         "A conexão com o servidor " + HostOf(req.Url) + " caiu antes do envio (" + why + ")");
      throw EHttpError(EHttpError::Kind::Other, "Falha na comunicação com " + req.Url + ": " + why);
    case CURLE_OPERATION_TIMEDOUT:
      throw EHttpError(EHttpError::Kind::Timeout,
                       "Tempo de espera esgotado (" + IntToStr(req.TimeoutMs) +
                           " ms) aguardando resposta de " + req.Url);
    default:
      throw EHttpError(EHttpError::Kind::Other, "Falha na comunicação com " + req.Url + ": " + why);
  }
}

}  // namespace

// When a name comes more than once, the first value wins.
std::string THttpResponse::Header(std::string_view name) const {
  for (const auto& h : Headers) {
    if (SameText(h.Name, name)) return h.Value;
  }
  return {};
}

THttpResponse HttpSend(const THttpRequest& req) {
  InitCurlOnce();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) throw EHttpError(EHttpError::Kind::Other, "Falha ao preparar a comunicação HTTP");
  CURL* c = curl.get();

  THttpResponse resp;
  char errbuf[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(c, CURLOPT_URL, req.Url.c_str());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROXY, "");
  // A redirect is not followed: its 3xx status and Location header go back to the caller.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &resp.Body);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &resp.Headers);

  if (req.Method == "POST") {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
  } else if (req.Method != "GET") {
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, req.Method.c_str());
  }
  // libcurl does not copy POSTFIELDS, so the body must stay unchanged until the transfer ends. The
  // explicit size lets it hold zero bytes and lets an empty POST go out.
  if (req.Method == "POST" || !req.Body.empty()) {
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, req.Body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.Body.size()));
  }
  if (req.TimeoutMs > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(req.TimeoutMs));
  int connectMs = req.ConnectTimeoutMs > 0 ? req.ConnectTimeoutMs : req.TimeoutMs;
  if (connectMs > 0) curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectMs));
  if (req.AcceptCompressed) curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
  if (!req.User.empty()) {
    curl_easy_setopt(c, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(c, CURLOPT_USERNAME, req.User.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, req.Password.c_str());
  }

  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  // CURL_BLOB_COPY gives libcurl its own copy; the const_cast only meets the field's type.
  curl_blob ca{const_cast<char*>(req.CAPem.data()), req.CAPem.size(), CURL_BLOB_COPY};
  if (!req.CAPem.empty()) curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &ca);
  else if (!req.CAFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, req.CAFile.c_str());
  curl_blob cert{const_cast<char*>(req.ClientCertPem.data()), req.ClientCertPem.size(), CURL_BLOB_COPY};
  curl_blob key{const_cast<char*>(req.ClientKeyPem.data()), req.ClientKeyPem.size(), CURL_BLOB_COPY};
  if (!req.ClientCertPem.empty()) {
    curl_easy_setopt(c, CURLOPT_SSLCERT_BLOB, &cert);
    curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "PEM");
    curl_easy_setopt(c, CURLOPT_SSLKEY_BLOB, &key);
    curl_easy_setopt(c, CURLOPT_SSLKEYTYPE, "PEM");
  }

  // The request goes out in one piece: no "Expect: 100-continue" round trip.
  curl_slist* list = curl_slist_append(nullptr, "Expect:");
  for (const auto& h : req.Headers) {
    // libcurl reads "Name;" as a header with an empty value; "Name:" would make it leave the
    // header out.
    std::string line = h.Name + (h.Value.empty() ? ";" : ": " + h.Value);
    list = curl_slist_append(list, line.c_str());
  }
  // libcurl keeps only the pointer to the list, so it is freed after the transfer, also when Fail
  // throws.
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(list, curl_slist_free_all);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);

  CURLcode rc = curl_easy_perform(c);
  // An HTTP status such as 404 still gives CURLE_OK, so only a failed transfer gets to Fail.
  if (rc != CURLE_OK) Fail(rc, req, errbuf);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &resp.Status);
  return resp;
}
