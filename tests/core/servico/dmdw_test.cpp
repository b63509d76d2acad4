// The NF-e events screen's link to the companion service, against the stand-in service.
#include <gtest/gtest.h>

#include <algorithm>

#include "ambienteservico.h"
#include "core/servico/dmdw.h"
#include "core/servico/jsondataset.h"

namespace {

using json = nlohmann::json;

// Each test gets its own server and data from the base SetUp, so an event saved in one test is
// gone in the next.
class DMDw : public AmbienteServico {};

// The paths expected here begin with "/pelmo/", unlike those of the factory endpoints, which begin
// at "/QrlService.exe/".
TEST_F(DMDw, ListsTheEventsOfANoteThroughTheConnectionLayerPath) {
  TDMDw dw;
  std::string lista;
  // An empty Evento and ProtVazio false switch off both filters, so the three events of note 77
  // come back.
  ASSERT_TRUE(dw.EventosNFeListar(1, 77, lista, "", false));

  ServicoFalso::Pedido p = svc().Ultimo();
  EXPECT_EQ(p.metodo, "POST");
  EXPECT_EQ(p.caminho, "/pelmo/QrlService.exe/NFeEventosListar");
  EXPECT_EQ(p.welcome, "#BA#QS#XL<NFeEventosListar>");
  EXPECT_EQ(p.Nomes(), (std::vector<std::string>{"Filial", "Ordem", "Evento", "ProtVazio", "Lista"}));
  EXPECT_EQ(p.Valor("Filial"), 1);
  EXPECT_EQ(p.Valor("Ordem"), 77);
  EXPECT_EQ(p.Valor("ProtVazio"), false);
  // Counting tells an absent header from an empty one; indexing the map would insert it.
  EXPECT_EQ(p.headers.count("authorization"), 0u);

  TClientDataSet ds;
  JsonParaDataSet(lista, ds);
  EXPECT_EQ(ds.RecordCount(), 3);
}

TEST_F(DMDw, NamesAnEventCodeFromTheCodeTable) {
  TDMDw dw;
  EXPECT_EQ(dw.EventosConsultarNome("CCE"), "Carta de Correção Eletrônica");
  ServicoFalso::Pedido p = svc().Ultimo();
  EXPECT_EQ(p.caminho, "/pelmo/QrlService.exe/TabelasConsulta");
  EXPECT_EQ(p.welcome, "#BA#QS#XL<TabelasConsulta>");
  EXPECT_EQ(p.Nomes(), (std::vector<std::string>{"Nome", "Codigo", "Desc", "Lista"}));
  EXPECT_EQ(p.Valor("Nome"), "tbtip028");
  EXPECT_EQ(p.Valor("Codigo"), "CCE");
  EXPECT_EQ(p.Valor("Desc"), "");

  EXPECT_EQ(dw.EventosConsultarNome("XYZ"), "");   // no row: no name
  // A failure stays in force until the next Falhar. The refusal comes last because it closes the
  // listening socket, which doesn't open again.
  svc().Falhar(ServicoFalso::Falha::Erro);
  EXPECT_EQ(dw.EventosConsultarNome("CCE"), "");
  svc().Falhar(ServicoFalso::Falha::ListaInvalida);
  EXPECT_EQ(dw.EventosConsultarNome("CCE"), "");
  svc().Falhar(ServicoFalso::Falha::Recusa);
  EXPECT_EQ(dw.EventosConsultarNome("CCE"), "");
}

TEST_F(DMDw, SavedCorrectionLetterComesBackIntactInTheListing) {
  const std::string texto = "Correção: peso ½ kg, preço € 3,50 — \"urgente\" 'já'";
  TDMDw dw;
  ASSERT_TRUE(dw.EventosNFeSalvar("", 1, 77, 4, "CCE", "", "2024-03-07 09:15:00", 0, texto, 0));

  ServicoFalso::Pedido p = svc().Ultimo();
  EXPECT_EQ(p.caminho, "/pelmo/QrlService.exe/NFeEventosSalvar");
  EXPECT_EQ(p.welcome, "#BA#QS#XL<NFeEventosSalvar>");
  EXPECT_EQ(p.Nomes(), (std::vector<std::string>{"Token", "Filial", "Ordem", "Seq", "Evento", "Protocolo", "Data",
                                                 "SeqEvento", "Compl", "Status"}));
  EXPECT_EQ(p.Valor("Seq"), 4);
  EXPECT_EQ(p.Valor("Data"), "2024-03-07 09:15:00");
  // Valor gives the text after Base64 decoding, while corpo below holds the bytes as they
  // travelled.
  EXPECT_EQ(p.Valor("Compl"), texto);
  EXPECT_EQ(p.Valor("Status"), 0);
  // The charset is ASCII: nothing beyond it travels raw.
  EXPECT_TRUE(std::all_of(p.corpo.begin(), p.corpo.end(), [](char c) { return (unsigned char)c < 0x80; }));

  std::string lista;
  // The saved letter has no protocol, so it passes the ProtVazio filter together with the pending
  // one of the fixture. New events are appended, hence Last().
  ASSERT_TRUE(dw.EventosNFeListar(1, 77, lista, "CCE", true));
  TClientDataSet ds;
  JsonParaDataSet(lista, ds);
  ASSERT_EQ(ds.RecordCount(), 2);
  ds.Last();
  EXPECT_EQ(ds.FieldByName("NotSeq").AsInteger(), 4);
  EXPECT_EQ(ds.FieldByName("NotCmp").AsString(), texto);
}

TEST_F(DMDw, AFailedCallAnswersFalseAndLeavesTheListAlone) {
  TDMDw dw;
  // ListaInvalida is left out: saving returns no list, so the server would store the event and
  // answer without error.
  for (auto falha : {ServicoFalso::Falha::Erro, ServicoFalso::Falha::JsonInvalido, ServicoFalso::Falha::Http500,
                     ServicoFalso::Falha::Recusa}) {
    svc().Falhar(falha);
    std::string lista = "anterior";
    EXPECT_FALSE(dw.EventosNFeListar(1, 77, lista, "", false));
    EXPECT_EQ(lista, "anterior");
    EXPECT_FALSE(dw.EventosNFeSalvar("", 1, 77, 5, "CCE", "", "", 0, "texto qualquer da carta", 0));
  }
  svc().Falhar(ServicoFalso::Falha::Nenhuma);
  // This reads the server's data directly, not by a request, so it works with the port closed. It
  // counts the events of every note, not just the three of note 77.
  json eventos = svc().EventosNFe();
  EXPECT_EQ(eventos.size(), 4u);   // nothing was stored by the failed calls
}

}  // namespace
