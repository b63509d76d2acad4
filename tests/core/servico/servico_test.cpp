// The companion-service client against the stand-in service: what each request carries, how each
// result is read, and how each failure ends without an exception.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "ambienteservico.h"
#include "core/servico/controllerservicos.h"
#include "core/servico/jsondataset.h"
#include "core/servico/modelservicos.h"
#include "core/servico/servico.h"

namespace {

using json = nlohmann::json;
using Movimento = std::shared_ptr<iModelServicoMovimentoEstoque>;

class Servicos : public AmbienteServico {};

// The model hands its list over through a reference parameter; this lets the tests use it within
// an expression.
std::string Lista(const Movimento& m) {
  std::string l;
  m->lista(l);
  return l;
}

// Takes what Servico() and Execute() return, so that it serves every kind of model; the tests also
// stream it to explain a failed assertion.
std::string ErroDe(const std::shared_ptr<iModelServico>& s) {
  std::string e;
  s->Erro(e);
  return e;
}

// One row per stock event: the factory method that makes its model and the points where its
// request differs from the others.
struct CasoMovimento {
  const char* evento;
  std::function<Movimento(iControllerServicoFactory&)> fabrica;
  bool comMovES;          // the event carries the entry/exit mark
  const char* saida;      // the result parameter as the event names it
};

// Names are compared with regard to case, so the "Lista" of purchases and the "lista" of the
// others are different parameters here.
const CasoMovimento kMovimentos[] = {
    {"MovimentoEstoqueCompras", [](iControllerServicoFactory& f) { return f.MovimentoEstoqueCompras(); }, false, "Lista"},
    {"MovimentoEstoqueMovimento", [](iControllerServicoFactory& f) { return f.MovimentoEstoqueMovimento(); }, true, "lista"},
    {"MovimentoEstoqueEntradas", [](iControllerServicoFactory& f) { return f.MovimentoEstoqueEntradas(); }, true, "lista"},
    {"MovimentoEstoqueVendas", [](iControllerServicoFactory& f) { return f.MovimentoEstoqueVendas(); }, false, "lista"},
    {"MovimentoEstoqueSaidas", [](iControllerServicoFactory& f) { return f.MovimentoEstoqueSaidas(); }, true, "lista"},
    {"MovimentoEstoqueTudo", [](iControllerServicoFactory& f) { return f.MovimentoEstoqueTudo(); }, false, "lista"},
};

TEST_F(Servicos, EachStockMovementRequestCarriesItsPathWelcomeAndParameters) {
  for (const auto& caso : kMovimentos) {
    SCOPED_TRACE(caso.evento);
    auto fabrica = TControllerServicoFactory::New();
    Movimento mov = caso.fabrica(*fabrica);
    // MovE_S is set on every model, as the register does; only the events that have it send it.
    mov->Parametros()->Filial(1)->MovE_S("E")->Codigo(123)->DatIni("20240301")->DatFim("20240331")->EndParametros();
    ASSERT_TRUE(mov->Servico()->Execute()->Executou()) << ErroDe(mov->Servico());

    ServicoFalso::Pedido p = svc().Ultimo();
    EXPECT_EQ(p.metodo, "POST");
    EXPECT_EQ(p.caminho, std::string("/QrlService.exe/") + caso.evento);
    // The address comes from PRIMARIO in server.dat and the port from SetPortaServico, both set by
    // the fixture.
    EXPECT_EQ(p.headers["host"], "127.0.0.1:" + std::to_string(svc().Porta()));
    EXPECT_EQ(p.evento, caso.evento);
    EXPECT_EQ(p.welcome, std::string("#BA#QS#XL<") + caso.evento + ">");
    EXPECT_EQ(p.headers["content-type"], "application/json; charset=us-ascii");
    // Seeing gzip here, the server compresses its answer, so the successful Execute above also
    // shows that the client expands it.
    EXPECT_NE(p.headers["accept-encoding"].find("gzip"), std::string::npos);   // compression on
    EXPECT_EQ(p.headers.count("authorization"), 0u);

    // The expected order is built as the request sends it. MovimentoEstoqueSaidas gives Token,
    // Filial, MovE_S, Codigo, Fornec, DataIni, DataFin, lista; MovimentoEstoqueVendas gives the
    // same without MovE_S.
    std::vector<std::string> nomes = {"Token", "Filial"};
    if (caso.comMovES) nomes.push_back("MovE_S");
    for (const char* n : {"Codigo", "Fornec", "DataIni", "DataFin"}) nomes.push_back(n);
    nomes.push_back(caso.saida);
    EXPECT_EQ(p.Nomes(), nomes);
    // No call above sets a token, yet the parameter travels, empty.
    EXPECT_EQ(p.Valor("Token"), "");
    EXPECT_EQ(p.Valor("Filial"), 1);
    if (caso.comMovES) {
      EXPECT_EQ(p.Valor("MovE_S"), "E");
    }
    EXPECT_EQ(p.Valor("Codigo"), 123);
    EXPECT_EQ(p.Valor("Fornec"), 0);   // not set by the caller
    EXPECT_EQ(p.Valor("DataIni"), "20240301");
    EXPECT_EQ(p.Valor("DataFin"), "20240331");
    // Each parameter is marked as encoded, numbers included, and just one is an output: the one
    // that receives the list.
    for (const auto& q : p.params) {
      EXPECT_TRUE(q.encoded) << q.nome;
      EXPECT_EQ(q.direcao, q.nome == caso.saida ? "out" : "in") << q.nome;
    }
    EXPECT_EQ(p.Achar("Filial")->tipo, "integer");
    EXPECT_EQ(p.Achar(caso.saida)->tipo, "dataset");
  }
  // One request per event: neither building the model nor reading its result calls the service,
  // and nothing is sent twice.
  EXPECT_EQ(svc().Quantos(), std::size(kMovimentos));
}

TEST_F(Servicos, StockMovementResultLoadsIntoADataSetWithTheRegisterColumns) {
  Movimento saidas = TControllerServicoFactory::New()->MovimentoEstoqueSaidas();
  // The setters are called in another order than in the test above; each fills its own parameter,
  // so the order is free.
  saidas->Parametros()->Filial(1)->Codigo(123)->MovE_S("S")->DatIni("20240301")->DatFim("20240331")->EndParametros();
  ASSERT_TRUE(saidas->Servico()->Execute()->Executou());

  TClientDataSet ds;
  JsonParaDataSet(Lista(saidas), ds);
  for (const char* c : {"EntDat", "MovE_S", "MovTipMsk", "ForRaz", "EntQtd", "EntUnd", "EntEmb", "EntCstEmb"})
    EXPECT_NE(ds.FindField(c), nullptr) << c;
  ASSERT_EQ(ds.RecordCount(), 2);
  EXPECT_DOUBLE_EQ(ds.FieldByName("EntDat").AsDateTime(), EncodeDate(2024, 3, 2));
  EXPECT_EQ(ds.FieldByName("MovTipMsk").AsString(), "Venda");
  EXPECT_DOUBLE_EQ(ds.FieldByName("EntQtd").AsFloat(), 3.5);
  EXPECT_DOUBLE_EQ(ds.FieldByName("EntCstEmb").AsFloat(), 7.25);
  // The second exit is an adjustment, not a sale: this event takes movements of any origin, as
  // long as the mark is "S".
  ds.Next();
  EXPECT_EQ(ds.FieldByName("ForRaz").AsString(), "Ajuste de estoque");

  // The purchases event names its result "Lista": it is read all the same, with a supplier sent.
  Movimento compras = TControllerServicoFactory::New()->MovimentoEstoqueCompras();
  compras->Parametros()->Filial(1)->Codigo(123)->Fornec(55)->DatIni("20240301")->DatFim("20240331")->EndParametros();
  ASSERT_TRUE(compras->Servico()->Execute()->Executou());
  // The server doesn't filter by supplier, so the number is checked in the request and not by the
  // rows that return.
  EXPECT_EQ(svc().Ultimo().Valor("Fornec"), 55);
  // The dataset of the exits is used again; its two rows give way to the single purchase.
  JsonParaDataSet(Lista(compras), ds);
  ASSERT_EQ(ds.RecordCount(), 1);
  EXPECT_EQ(ds.FieldByName("ForRaz").AsString(), "Distribuidora São João Ltda");
  EXPECT_DOUBLE_EQ(ds.FieldByName("EntCstEmb").AsFloat(), 35.9);
}

TEST_F(Servicos, NfeEventsAsTheIssueScreenAsksForThem) {
  auto eventos = TControllerServicoFactory::New()->NfeEventos();
  // These values filter nothing: an empty Evento takes every code and ProtVazio false takes events
  // with or without a protocol.
  eventos->Parametros()->Filial(1)->Ordem(77)->Evento("")->ProtVazio(false)->EndParametros();
  ASSERT_TRUE(eventos->Servico()->Execute()->Executou());

  ServicoFalso::Pedido p = svc().Ultimo();
  EXPECT_EQ(p.caminho, "/QrlService.exe/NFeEventosListar");
  EXPECT_EQ(p.welcome, "#BA#QS#XL<NFeEventosListar>");
  // Unlike the stock events, this one carries no Token.
  EXPECT_EQ(p.Nomes(), (std::vector<std::string>{"Filial", "Ordem", "Evento", "ProtVazio", "Lista"}));
  EXPECT_EQ(p.Valor("Filial"), 1);
  EXPECT_EQ(p.Valor("Ordem"), 77);
  EXPECT_EQ(p.Valor("Evento"), "");
  EXPECT_EQ(p.Valor("ProtVazio"), false);
  EXPECT_EQ(p.Achar("ProtVazio")->tipo, "boolean");

  std::string l;
  eventos->lista(l);
  TClientDataSet grade;
  JsonParaDataSet(l, grade);
  ASSERT_EQ(grade.RecordCount(), 3);
  EXPECT_EQ(grade.FieldByName("NotSeq").AsInteger(), 1);
  EXPECT_EQ(grade.FieldByName("NotEveMsk").AsString(), "Carta de Correção");
  EXPECT_EQ(grade.FieldByName("NotPrt").AsString(), "135240000123456");
  EXPECT_DOUBLE_EQ(grade.FieldByName("NotDat").AsDateTime(), EncodeDate(2024, 3, 5) + EncodeTime(10, 31, 12, 0));
  // The second event has no date yet; it must arrive as null and not as day zero.
  grade.Next();
  EXPECT_TRUE(grade.FieldByName("NotDat").IsNull());

  // The pending correction letter: "CCE" without a protocol, its sequence and text from the first row.
  auto carta = TControllerServicoFactory::New()->NfeEventos();
  // Both filters now apply, and of the three events of note 77 one remains.
  carta->Parametros()->Filial(1)->Ordem(77)->Evento("CCE")->ProtVazio(true)->EndParametros();
  ASSERT_TRUE(carta->Servico()->Execute()->Executou());
  EXPECT_EQ(svc().Ultimo().Valor("ProtVazio"), true);
  EXPECT_EQ(svc().Ultimo().Valor("Evento"), "CCE");
  carta->lista(l);
  JsonParaDataSet(l, grade);
  ASSERT_EQ(grade.RecordCount(), 1);
  EXPECT_EQ(grade.FieldByName("NotSeq").AsInteger(), 2);
  EXPECT_EQ(grade.FieldByName("NotCmp").AsString(), "Endereço de entrega: Rua das Acácias, 45");
}

// Listar refreshes the list without touching the state left by Execute, so a screen can keep
// showing the last good result.
TEST_F(Servicos, ListarKeepsItsFailureToItselfAndChangesTheListOnlyOnSuccess) {
  auto eventos = TControllerServicoFactory::New()->NfeEventos();
  eventos->Parametros()->Filial(1)->Ordem(77)->EndParametros();
  // A successful Execute comes first, to have a state and a list that the failure could spoil.
  ASSERT_TRUE(eventos->Servico()->Execute()->Executou());
  std::string antes;
  eventos->lista(antes);

  svc().Falhar(ServicoFalso::Falha::Erro, "Banco indisponível");
  EXPECT_FALSE(eventos->Listar());
  // Executou and Erro still speak of the Execute above; the failure of Listar shows only in its
  // own result.
  EXPECT_TRUE(eventos->Servico()->Executou());
  EXPECT_EQ(ErroDe(eventos->Servico()), "");
  std::string depois;
  eventos->lista(depois);
  EXPECT_EQ(depois, antes);

  svc().Falhar(ServicoFalso::Falha::Nenhuma);
  // A note without events is a success with an empty list, and it does replace the earlier one.
  // That is how it differs from a failure, which leaves the list as it was.
  eventos->Parametros()->Ordem(99)->EndParametros();
  EXPECT_TRUE(eventos->Listar());
  eventos->lista(depois);
  TClientDataSet ds;
  JsonParaDataSet(depois, ds);
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_EQ(svc().Ultimo().Valor("Ordem"), 99);
}

TEST_F(Servicos, ServerInformationComesBackInItsOutputs) {
  auto servidor = TControllerServicoFactory::New()->Servidor();
  ASSERT_TRUE(servidor->Servico()->Execute()->Executou());
  std::string dataHora, versao;
  servidor->DataHora(dataHora)->Versao(versao);
  EXPECT_EQ(dataHora, "2024-03-05 10:30:00");
  EXPECT_EQ(versao, "2.4.1");
  EXPECT_EQ(svc().Ultimo().welcome, "#BA#QS#XL<Servidor>");
  std::string native;
  // Native gives the answer's body as JSON text, after decompression; an empty "error" in it marks
  // success.
  servidor->Servico()->Native(native);
  EXPECT_EQ(json::parse(native)["error"], "");
}

// A failure to provoke and the message it must leave in Erro.
struct CasoFalha {
  ServicoFalso::Falha falha;
  const char* erro;   // the beginning of Erro; for the service's own error text, Erro whole
  bool exato;
};

// AmbienteServico already derives from Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FalhasDoServico : public AmbienteServico, public ::testing::WithParamInterface<CasoFalha> {};

TEST_P(FalhasDoServico, LeaveExecutouFalseWithAClearMessageAndTheLastListIntact) {
  auto fabrica = TControllerServicoFactory::New();
  Movimento mov = fabrica->MovimentoEstoqueSaidas();
  mov->Parametros()->Filial(1)->Codigo(123)->DatIni("20240301")->DatFim("20240331")->EndParametros();
  // A good call comes first, so that there is a list for the failure to leave intact.
  ASSERT_TRUE(mov->Servico()->Execute()->Executou());
  std::string boa = Lista(mov);
  ASSERT_FALSE(boa.empty());

  std::string esperado = GetParam().erro;
  // The refusal message ends with the address, whose port is known only at run time and so can't
  // be in the table.
  if (GetParam().falha == ServicoFalso::Falha::Recusa) esperado += "127.0.0.1:" + std::to_string(svc().Porta());
  // The text is passed in every case, but only Falha::Erro puts it in the answer.
  svc().Falhar(GetParam().falha, "Filial 9 não cadastrada");

  std::shared_ptr<iModelServico> s;
  // The result goes into a variable declared outside the macro, to be examined afterwards; the
  // assertion below stops the test if it stayed null.
  EXPECT_NO_THROW(s = mov->Servico()->Execute());
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->Executou());
  std::string erro = ErroDe(s);
  if (GetParam().exato) {
    EXPECT_EQ(erro, esperado);
  } else {
    // Only the beginning is compared, since the dataset reader adds its own detail after it.
    EXPECT_EQ(erro.substr(0, esperado.size()), esperado) << erro;
  }
  EXPECT_EQ(Lista(mov), boa);
}

// The enum value is the index, so the names must follow the order of Falha, and a new failure
// needs its name here. The test framework takes letters, digits and underscores in these names,
// hence no accents or spaces.
std::string NomeDaFalha(const ::testing::TestParamInfo<CasoFalha>& info) {
  const char* nomes[] = {"Nenhuma", "Recusa", "Demora", "JsonInvalido", "Erro", "ListaInvalida", "Http500"};
  return nomes[int(info.param.falha)];
}

// Demora has tests of its own below, which measure the time.
INSTANTIATE_TEST_SUITE_P(
    Casos, FalhasDoServico,
    ::testing::Values(
        CasoFalha{ServicoFalso::Falha::Recusa, "Serviço auxiliar não encontrado em ", true},
        CasoFalha{ServicoFalso::Falha::JsonInvalido, "Resposta inválida do serviço: o texto recebido não é JSON", true},
        CasoFalha{ServicoFalso::Falha::Erro, "Filial 9 não cadastrada", true},
        CasoFalha{ServicoFalso::Falha::ListaInvalida,
                  "Resposta inválida do serviço: parâmetro lista: Conjunto de dados JSON inválido", false},
        CasoFalha{ServicoFalso::Falha::Http500, "O serviço respondeu com o código HTTP 500: Internal Server Error", true}),
    NomeDaFalha);

// An error page without the service's own text is told by its first line within 200
// characters, cut between letters.
TEST_F(Servicos, AnErrorPageIsToldByItsFirstWholeLetters) {
  auto fabrica = TControllerServicoFactory::New();
  Movimento mov = fabrica->MovimentoEstoqueSaidas();
  mov->Parametros()->Filial(1)->Codigo(123)->DatIni("20240301")->DatFim("20240331")->EndParametros();
  svc().Falhar(ServicoFalso::Falha::Http500);
  // "ç" takes two bytes in UTF-8. The first text is 199 letters plus "ção", so 200 characters end
  // after the "ç", at byte 201; a cut at 200 bytes would split it. The second shows that the line
  // break ends the detail before the limit does.
  struct Caso {
    std::string corpo, detalhe;
  } casos[] = {
      {std::string(199, 'a') + "ção", std::string(199, 'a') + "ç"},
      {"Serviço indisponível\r\nmanutenção", "Serviço indisponível"},
  };
  for (const Caso& c : casos) {
    // The failure stays in force through the loop and only the page changes; the same model is
    // executed each time.
    svc().SetCorpoHttp500(c.corpo);
    std::shared_ptr<iModelServico> s = mov->Servico()->Execute();
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->Executou());
    EXPECT_EQ(ErroDe(s), "O serviço respondeu com o código HTTP 500: " + c.detalhe);
  }
}

TEST_F(Servicos, ServerInformationGivesUpAfterThreeSeconds) {
  // After the 8 seconds the server would answer normally, so a client without its own limit would
  // succeed late instead of failing.
  svc().SetDemoraMs(8000);
  svc().Falhar(ServicoFalso::Falha::Demora);
  auto servidor = TControllerServicoFactory::New()->Servidor();
  auto inicio = std::chrono::steady_clock::now();
  std::shared_ptr<iModelServico> s;
  EXPECT_NO_THROW(s = servidor->Servico()->Execute());
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count();
  EXPECT_FALSE(s->Executou());
  // rfind with position 0 looks only at the start: it is a "begins with" test.
  EXPECT_EQ(ErroDe(s).rfind("Tempo de espera esgotado (3000 ms)", 0), 0u) << ErroDe(s);
  // The lower bound leaves 100 ms for clock differences; the upper one is well under the 8
  // seconds, so it was the client that gave up.
  EXPECT_GE(ms, 2900);
  EXPECT_LT(ms, 6000);
  std::string versao = "intacta";
  // With no successful call before it, the output is overwritten with an empty text and doesn't
  // keep the caller's value.
  servidor->Versao(versao);
  EXPECT_EQ(versao, "");
}

TEST_F(Servicos, EndpointAppliesItsOwnTimeOutAndEventSettings) {
  svc().SetDemoraMs(5000);
  svc().Falhar(ServicoFalso::Falha::Demora);
  // The endpoint is used directly here, without a model, so the caller owns the parameters and
  // receives the error and the answer by reference.
  auto ponto = TControllerServicoConexaoFactory::New()->Local();
  std::unique_ptr<TDWParams> params;
  // EndParametros creates the parameters of the named event and hands them to the caller: two for
  // Servidor, whose answer carries DataHora and Versao.
  ponto->Parametros()->Nome("Servidor")->JSonMode("JD")->Encodar("S")->RequestTimeOut(300)->EndParametros(params);
  ASSERT_TRUE(params);
  EXPECT_EQ(params->Count(), 2);
  // Both start with old text to show that a failed call writes both: the message in one and
  // nothing in the other.
  std::string erro = "velho", native = "velho";
  auto inicio = std::chrono::steady_clock::now();
  EXPECT_FALSE(ponto->Execute(*params, erro, native));
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count();
  EXPECT_EQ(erro.rfind("Tempo de espera esgotado (300 ms)", 0), 0u) << erro;
  EXPECT_EQ(native, "");
  // Below the 3000 ms that the Servidor model waits, so the 300 ms asked for here did take effect.
  EXPECT_LT(ms, 3000);
}

// Two models of the same kind from one factory: the failure of "b" must not reach the state, the
// error or the list of "a".
TEST_F(Servicos, EveryFactoryCallMakesItsOwnEndpoint) {
  auto fabrica = TControllerServicoFactory::New();
  Movimento a = fabrica->MovimentoEstoqueVendas();
  Movimento b = fabrica->MovimentoEstoqueVendas();
  a->Parametros()->Filial(1)->Codigo(123)->DatIni("20240301")->DatFim("20240331")->EndParametros();
  b->Parametros()->Filial(1)->Codigo(456)->DatIni("20240301")->DatFim("20240331")->EndParametros();
  ASSERT_TRUE(a->Servico()->Execute()->Executou());
  std::string listaA = Lista(a);

  svc().Falhar(ServicoFalso::Falha::Erro, "fora do ar");
  EXPECT_FALSE(b->Servico()->Execute()->Executou());
  EXPECT_TRUE(a->Servico()->Executou());
  EXPECT_EQ(ErroDe(a->Servico()), "");
  EXPECT_EQ(Lista(a), listaA);

  svc().Falhar(ServicoFalso::Falha::Nenhuma);
  ASSERT_TRUE(b->Servico()->Execute()->Executou());
  EXPECT_EQ(ErroDe(b->Servico()), "");   // a success clears the last failure
  EXPECT_EQ(svc().Ultimo().Valor("Codigo"), 456);
  // The products differ, 123 and 456, so equal lists would mean a shared result.
  EXPECT_NE(Lista(b), listaA);
}

TEST_F(Servicos, WithoutServerDatTheServiceIsSoughtAtLocalHost) {
  // An empty text removes the file that SetUp wrote, and this happens before the factory is
  // called.
  EscreveServerDat("");
  auto vendas = TControllerServicoFactory::New()->MovimentoEstoqueVendas();
  vendas->Parametros()->Filial(1)->Codigo(456)->DatIni("20240301")->DatFim("20240331")->EndParametros();
  ASSERT_TRUE(vendas->Servico()->Execute()->Executou()) << ErroDe(vendas->Servico());
  EXPECT_EQ(svc().Ultimo().headers["host"], "LocalHost:" + std::to_string(svc().Porta()));
  EXPECT_EQ(svc().Ultimo().caminho, "/QrlService.exe/MovimentoEstoqueVendas");
  // Only the value of the default port is checked; the requests above went to the port of the
  // test.
  EXPECT_EQ(PortaServicoPadrao, 55407);
}

TEST_F(Servicos, TheRemoteEndpointHasNoAddressAndSaysSo) {
  auto remoto = TControllerServicoConexaoFactory::New()->Remoto();
  // The model is built straight over an endpoint, the way to use one other than the factory's
  // choice.
  auto servidor = TModelServicoServidor::New(remoto);
  std::shared_ptr<iModelServico> s;
  EXPECT_NO_THROW(s = servidor->Servico()->Execute());
  EXPECT_FALSE(s->Executou());
  EXPECT_EQ(ErroDe(s), "Endereço do serviço não configurado");
  // The error arises before any connection: no request reached the server.
  EXPECT_EQ(svc().Quantos(), 0u);
}

}  // namespace
