// The connection layer's service connection (what its pooler sends, checked at the stand-in
// service), and the failures of its database side that need no database.
#include <gtest/gtest.h>

#include <algorithm>

#include "ambienteservico.h"
#include "core/conexao/controllerconexoes.h"
#include "core/conexao/modelconexoes.h"

namespace {

using json = nlohmann::json;

class ConexaoDW : public AmbienteServico {
protected:
  // Sends the event "Eco" (one plain text parameter) through the connection's pooler.
  ServicoFalso::Pedido Envia(const std::shared_ptr<iModelConexao>& con, const std::string& texto = "ação") {
    // EndConexao returns a variant, and get_if yields null instead of throwing when it holds
    // something other than a pooler.
    TComponenteConexao c = con->EndConexao();
    TRESTClientPooler** pooler = std::get_if<TRESTClientPooler*>(&c);
    EXPECT_TRUE(pooler && *pooler);
    TDWClientEvents eventos;
    eventos.RESTClientPooler = *pooler;
    eventos.Events = {{"Eco", {DWEntrada("Texto", TDWParamType::String, false)}}};
    auto params = eventos.CreateDWParams("Eco");
    params->ItemsString("Texto")->SetAsString(texto);
    std::string erro, native;
    eventos.SendEvent("Eco", *params, erro, native);   // the stand-in knows no "Eco": it only records it
    return svc().Ultimo();
  }
  // Host and port are set but Conectar has not run, so a test can still add the setting it is
  // about before connecting.
  std::shared_ptr<iModelConexao> Nova() {
    return TModelConexaoDW::New()->Parametros()->Server("127.0.0.1")->Porta(svc().Porta())->EndParametros();
  }
};

TEST_F(ConexaoDW, ServiceNameBecomesThePelmoPathAndNoNameLeavesItEmpty) {
  EXPECT_EQ(Envia(Nova()->Parametros()->DataBase("")->EndParametros()->Conectar()).caminho, "/Eco");
  EXPECT_EQ(Envia(Nova()->Parametros()->DataBase("QrlService.exe")->EndParametros()->Conectar()).caminho,
            "/pelmo/QrlService.exe/Eco");
}

// The whole name must match, apart from case: "UTF-8" with its hyphen is not "utf8" and falls to
// us-ascii, like an empty or unknown name.
TEST_F(ConexaoDW, EncodingPicksTheCharsetByNameAndNoTextIsLost) {
  struct Caso {
    const char* texto;
    const char* charset;
  };
  for (const Caso& c : {Caso{"utf8", "utf-8"}, Caso{"UTF8", "utf-8"}, Caso{"uTf8", "utf-8"}, Caso{"ANSI", "windows-1252"},
                        Caso{"ansi", "windows-1252"}, Caso{"ASCII", "us-ascii"}, Caso{"UTF-8", "us-ascii"},
                        Caso{"", "us-ascii"}, Caso{"latin1", "us-ascii"}}) {
    SCOPED_TRACE(c.texto);
    auto con = Nova()->Parametros()->Encoding(c.texto)->EndParametros()->Conectar();
    ServicoFalso::Pedido p = Envia(con, "ação €");
    EXPECT_EQ(p.headers["content-type"], std::string("application/json; charset=") + c.charset);
    EXPECT_EQ(p.Valor("Texto"), "ação €");
    // A body that is pure ASCII and still yields "ação €" must carry those characters in escaped
    // form. The cast matters where char is signed: a byte such as 0xC3 would be negative there and
    // pass as below 0x80.
    bool soAscii = std::all_of(p.corpo.begin(), p.corpo.end(), [](char x) { return (unsigned char)x < 0x80; });
    EXPECT_EQ(soAscii, std::string(c.charset) != "utf-8");
  }
}

TEST_F(ConexaoDW, AuthenticationOnlyWithAUserName) {
  // A password alone sends no header. The check uses count because an absent header and an empty
  // one are different answers.
  auto semUsuario = Nova()->Parametros()->UserName("")->Password("segredo")->EndParametros()->Conectar();
  EXPECT_EQ(Envia(semUsuario).headers.count("authorization"), 0u);
  auto comUsuario = Nova()->Parametros()->UserName("op")->Password("segredo")->EndParametros()->Conectar();
  EXPECT_EQ(Envia(comUsuario).headers["authorization"], "Basic b3A6c2VncmVkbw==");   // "op:segredo"
}

TEST_F(ConexaoDW, SettingsReachThePoolerOnlyWhenConectarRuns) {
  auto con = Nova()->Parametros()->WelcomeMessage("#BA#QS#XL<A>")->EndParametros()->Conectar();
  EXPECT_EQ(Envia(con).welcome, "#BA#QS#XL<A>");
  // Changes the parameters of a connection already set up, without a Conectar to carry them to the
  // pooler.
  con->Parametros()->WelcomeMessage("#BA#QS#XL<B>");
  EXPECT_EQ(Envia(con).welcome, "#BA#QS#XL<A>");    // still the settings of the last Conectar
  con->Parametros()->EndParametros()->Conectar();
  EXPECT_EQ(Envia(con).welcome, "#BA#QS#XL<B>");
  // Three calls of Envia and three requests: neither Conectar nor a changed parameter contacts the
  // service by itself.
  EXPECT_EQ(svc().Quantos(), 3u);
}

TEST_F(ConexaoDW, ControllerBuildsTheServiceConnectionFromServerDat) {
  auto con = TControllerConexoesFactoryConexao::New()->ConexaoDW();
  ServicoFalso::Pedido p = Envia(con);
  EXPECT_EQ(p.caminho, "/pelmo/QrlService.exe/Eco");
  EXPECT_EQ(p.headers["host"], "127.0.0.1:" + std::to_string(svc().Porta()));
  EXPECT_EQ(p.headers.count("authorization"), 0u);
  EXPECT_EQ(p.headers["content-type"], "application/json; charset=us-ascii");
  EXPECT_NE(p.headers["accept-encoding"].find("gzip"), std::string::npos);
  EXPECT_EQ(p.welcome, "");

  EscreveServerDat("[SERVER]\r\nSECUNDARIO=127.0.0.1\r\n");   // no PRIMARIO: the fallback host is not read
  p = Envia(TControllerConexoesFactoryConexao::New()->ConexaoDW());
  EXPECT_EQ(p.headers["host"], "LocalHost:" + std::to_string(svc().Porta()));
}

TEST_F(ConexaoDW, AQueryNeedsADatabaseConnection) {
  try {
    TModelConexaoFactoryDataSet::New()->FireDac(Nova());
    FAIL() << "aceitou a conexão do serviço";
  } catch (const EInvalidCast& e) {
    EXPECT_EQ(e.Message(), "Conversão de tipo inválida");
  }
  // A null connection is refused with the same exception as one of the wrong kind.
  EXPECT_THROW(TModelConexaoFactoryDataSet::New()->FireDac(nullptr), EInvalidCast);
  EXPECT_EQ(TModelConexaoFactoryDataSet::New()->DW(), nullptr);
  EXPECT_EQ(TModelConexoesFactoryConexao::New()->EventoDW(), nullptr);
}

TEST_F(ConexaoDW, DatabaseConnectionFailureReachesTheCallerUnchanged) {
  // The stand-in's port speaks no MySQL; a port nobody listens on refuses.
  ServicoFalso mudo;
  int porta = mudo.Porta();
  mudo.Falhar(ServicoFalso::Falha::Recusa);
  SetPortaBanco(porta);
  EXPECT_THROW(TControllerConexoesFactoryConexao::New()->Conexao(), EDatabaseError);
  EXPECT_THROW(TControllerFactoryPegaParam::New(), EDatabaseError);
  // Zero drops the override, and the port is 3309 again. The EXPECT checks above do not end the
  // test when they fail, so the reset still runs and later tests do not inherit the dead port.
  SetPortaBanco(0);
  EXPECT_EQ(PortaBanco(), 3309);
}

}  // namespace
