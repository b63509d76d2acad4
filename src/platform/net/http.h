#pragma once
// HTTP(S) requests over libcurl. One call sends a request and blocks until the whole answer came
// back, the time-out ran out or the transport failed; nothing runs in the background.
//
// A transport failure (connection refused, host unknown, time-out, broken answer) raises
// EHttpError with a Portuguese message an office clerk can read. Its kind tells whether the
// request may have reached the server: Connect, Resolve and Tls (a TLS alert included, even one
// that comes after the handshake) mean it did not; Timeout and Other mean it may have. Any HTTP status, 4xx and 5xx
// included, is an answer and is returned: the caller judges it.
//
// Proxies named by the environment are never used: the program reads no environment, and the
// hosts it talks to sit on the shop's own network.
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/sysutils.h"

struct THttpHeader {
  std::string Name;
  std::string Value;
};

struct THttpRequest {
  std::string Method = "GET";        // "GET", "POST" or any other verb
  std::string Url;                   // "http://host:port/path" or "https://..."
  std::vector<THttpHeader> Headers;  // sent as given, in this order
  std::string Body;                  // sent when not empty, and always for POST
  int TimeoutMs = 0;                 // the whole exchange; 0 waits without limit
  int ConnectTimeoutMs = 0;          // the connection alone; 0 takes TimeoutMs (or libcurl's default)
  bool AcceptCompressed = false;     // offer gzip and deflate; Body arrives decompressed
  std::string User, Password;        // HTTP basic authentication when User is not empty
  // HTTPS: the server's chain is always verified (host name included), against CAPem (PEM text)
  // when given, else CAFile, else the system's store. A client certificate and its key travel
  // as PEM text in memory (the A1 of a branch: its key never goes to a file).
  std::string CAPem, CAFile;
  std::string ClientCertPem, ClientKeyPem;
};

struct THttpResponse {
  long Status = 0;                   // 200, 404, 500, ...
  std::vector<THttpHeader> Headers;  // of the final answer, in arrival order
  std::string Body;
  // The value of a header, names compared without regard to case; "" when absent.
  std::string Header(std::string_view name) const;
};

class EHttpError : public Exception {
public:
  enum class Kind { Connect, Resolve, Timeout, Tls, Other };
  EHttpError(Kind kind, const std::string& msg) : Exception(msg), kind_(kind) {}
  Kind GetKind() const { return kind_; }

private:
  Kind kind_;
};

// Sends the request and returns the answer; EHttpError on a transport failure.
THttpResponse HttpSend(const THttpRequest& req);
