// HTTP client and Base64, the latter against the vectors of RFC 4648.
#include <gtest/gtest.h>

#include "platform/net/base64.h"
#include "platform/net/http.h"
#include "servicofalso.h"

namespace {

// Encodes each text and decodes the result back. The texts run from zero to six bytes, so lengths
// that need no padding, one sign and two signs all occur.
TEST(Base64, EncodesTheRfcVectorsAndDecodesThemBack) {
  // One byte leaves two signs of padding: "f" is 01100110, split into 011001 (Z) and 10 filled up
  // to 100000 (g), then "==".
  const std::pair<const char*, const char*> casos[] = {{"", ""},         {"f", "Zg=="},     {"fo", "Zm8="},
                                                       {"foo", "Zm9v"},  {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
                                                       {"foobar", "Zm9vYmFy"}};
  for (const auto& [texto, codigo] : casos) {
    EXPECT_EQ(Base64Encode(texto), codigo);
    std::string volta;
    ASSERT_TRUE(Base64Decode(codigo, volta)) << codigo;
    EXPECT_EQ(volta, texto);
  }
  std::string todos;
  // All 256 byte values, zero included, so neither direction may treat the text as ending at a
  // NUL.
  for (int i = 0; i < 256; ++i) todos += char(i);
  std::string volta;
  ASSERT_TRUE(Base64Decode(Base64Encode(todos), volta));
  EXPECT_EQ(volta, todos);
  ASSERT_TRUE(Base64Decode("Zm9v\r\nYmFy", volta));   // line breaks of mail bodies are skipped
  EXPECT_EQ(volta, "foobar");
}

TEST(Base64, RefusesTextOutsideTheAlphabetOrWithMisplacedPadding) {
  // Bad lengths, data after the padding, a sign outside the alphabet, padding inside a group, and
  // padding alone. The fifth character of "Zm9vY" carries only six bits, too few for a byte.
  for (const char* ruim : {"Zg=", "Z===", "Zg==Zg==", "Zm9v!A==", "Zm=v", "====", "Zm9vY"}) {
    // Filled beforehand to show that a refused text leaves the caller's string as it was.
    std::string saida = "intacta";
    EXPECT_FALSE(Base64Decode(ruim, saida)) << ruim;
    EXPECT_EQ(saida, "intacta") << ruim;
  }
}

class Http : public ::testing::Test {
protected:
  ServicoFalso svc;
  std::string Url(const std::string& caminho) { return "http://127.0.0.1:" + std::to_string(svc.Porta()) + caminho; }
};

TEST_F(Http, PostSendsHeadersAndBodyAndAnErrorStatusIsAnAnswer) {
  THttpRequest req;
  req.Method = "POST";
  req.Url = Url("/QrlService.exe/Inexistente");
  req.Headers = {{"Content-Type", "application/json"}, {"X-Loja", "1"}};
  req.Body = R"({"event": "Inexistente", "params": []})";
  req.TimeoutMs = 5000;
  req.User = "op";
  req.Password = "segredo";
  THttpResponse resp = HttpSend(req);
  EXPECT_EQ(resp.Status, 404);
  EXPECT_EQ(resp.Header("content-type"), "application/json; charset=utf-8");
  EXPECT_NE(resp.Body.find("Evento Inexistente desconhecido"), std::string::npos) << resp.Body;

  ServicoFalso::Pedido p = svc.Ultimo();
  EXPECT_EQ(p.metodo, "POST");
  EXPECT_EQ(p.caminho, "/QrlService.exe/Inexistente");
  EXPECT_EQ(p.corpo, req.Body);
  EXPECT_EQ(p.headers["x-loja"], "1");
  // The Base64 of "op:segredo", built from User and Password; the request's own Headers don't
  // carry it.
  EXPECT_EQ(p.headers["authorization"], "Basic b3A6c2VncmVkbw==");
  EXPECT_EQ(p.headers.count("expect"), 0u);
}

TEST_F(Http, CompressedAnswersArriveDecompressed) {
  THttpRequest req;
  req.Method = "POST";
  req.Url = Url("/Servidor");
  req.Body = R"({"event": "Servidor", "params": []})";
  req.AcceptCompressed = true;
  THttpResponse resp = HttpSend(req);
  EXPECT_EQ(resp.Status, 200);
  // The header still says gzip although Body is already plain JSON, so a caller must not
  // decompress on the strength of it.
  EXPECT_EQ(resp.Header("Content-Encoding"), "gzip");
  EXPECT_EQ(nlohmann::json::parse(resp.Body)["error"], "");

  req.AcceptCompressed = false;
  resp = HttpSend(req);
  // A header the answer lacks reads as an empty string.
  EXPECT_EQ(resp.Header("Content-Encoding"), "");
  EXPECT_EQ(nlohmann::json::parse(resp.Body)["error"], "");
}

TEST_F(Http, TransportFailuresRaiseWithTheirKindAndAPortugueseMessage) {
  THttpRequest req;
  req.Url = Url("/Servidor");
  req.TimeoutMs = 300;
  // Far longer than the 300 ms limit, so the client gives up first.
  svc.SetDemoraMs(5000);
  svc.Falhar(ServicoFalso::Falha::Demora);
  try {
    HttpSend(req);
    // Reached only when HttpSend returns without raising.
    FAIL();
  } catch (const EHttpError& e) {
    EXPECT_EQ(e.GetKind(), EHttpError::Kind::Timeout);
    EXPECT_EQ(e.Message(), "Tempo de espera esgotado (300 ms) aguardando resposta de " + req.Url);
  }
  svc.Falhar(ServicoFalso::Falha::Recusa);
  try {
    HttpSend(req);
    FAIL();
  } catch (const EHttpError& e) {
    EXPECT_EQ(e.GetKind(), EHttpError::Kind::Connect);
    std::string inicio = "Não foi possível conectar ao servidor 127.0.0.1:" + std::to_string(svc.Porta());
    // Only the start is compared, leaving the rest of the message free; a shorter message fails
    // the comparison, since substr stops at its end.
    EXPECT_EQ(e.Message().substr(0, inicio.size()), inicio);
  }
}

}  // namespace
