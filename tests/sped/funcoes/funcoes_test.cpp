// The shared EFD helpers: validations of the register checks, codes of the enumerations both
// ways, the padding helper, and the owning list every register tree is made of.
#include "sped/sped_base.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace sped;

TEST(SpedFuncoes, Validacoes) {
  EXPECT_TRUE(SpedValidaCNPJ(""));
  EXPECT_TRUE(SpedValidaCPF(""));
  EXPECT_TRUE(SpedValidaCNPJ("11222333000181"));
  EXPECT_FALSE(SpedValidaCNPJ("11222333000182"));
  EXPECT_TRUE(SpedValidaCPF("52998224725"));
  EXPECT_FALSE(SpedValidaCPF("52998224726"));
  EXPECT_TRUE(SpedValidaUF("SP"));
  EXPECT_FALSE(SpedValidaUF(""));
  EXPECT_TRUE(SpedValidaIE("ISENTO", "RJ"));
  EXPECT_FALSE(SpedValidaIE("", "RJ"));
  EXPECT_TRUE(SpedValidaIE("99999993", "RJ"));
  EXPECT_TRUE(SpedValidaCEP("20040020", "RJ"));
  EXPECT_FALSE(SpedValidaCEP("20040020", "SP"));
  EXPECT_TRUE(SpedValidaMunicipio(9999999));
  EXPECT_TRUE(SpedValidaMunicipio(5300108));
  EXPECT_FALSE(SpedValidaMunicipio(0));
  EXPECT_FALSE(SpedValidaMunicipio(5300109));
  for (const char* g : {"00", "07", "99"}) EXPECT_TRUE(SpedValidaGenero(g)) << g;
  for (const char* g : {"", "7", "100", "A1", "-1"}) EXPECT_FALSE(SpedValidaGenero(g)) << g;
}

TEST(SpedFuncoes, ClasseDeConsumo) {
  struct Caso {
    const char* mod;
    const char* cons;
    bool ok;
  };
  const Caso casos[] = {{"06", "01", true},  {"06", "08", true},  {"06", "09", false},
                        {"28", "05", true},  {"28", "00", false}, {"29", "80", true},
                        {"29", "00", true},  {"29", "08", false}, {"29", "99", true},
                        {"21", "01", false}, {"06", "1", false}};
  for (const auto& c : casos) EXPECT_EQ(SpedValidaConsumo(c.mod, c.cons), c.ok) << c.mod << c.cons;
}

TEST(SpedFuncoes, CodigosDasEnumeracoes) {
  EXPECT_EQ(SpedZerosEsquerda("7", 2), "07");
  EXPECT_EQ(SpedZerosEsquerda("123", 2), "123");
  EXPECT_EQ(SpedTextoByte(3), "3");
  EXPECT_EQ(SpedTextoVersao(vlVersao100), "001");
  EXPECT_EQ(SpedTextoVersao(vlVersao109), "010");
  EXPECT_EQ(SpedTextoVersao(vlVersao113), "014");
  EXPECT_EQ(SpedTextoVersao(static_cast<TCodVer>(14)), "");
  EXPECT_EQ(SpedTextoSituacao(sdRegular), "00");
  EXPECT_EQ(SpedTextoSituacao(sdRegimeEspecNEsp), "08");
  // Tension groups are numbered from A1 = 01, as the published table has them.
  EXPECT_EQ(SpedTextoGrupoTensao(gtNenhum), "");
  EXPECT_EQ(SpedTextoGrupoTensao(gtA1), "01");
  EXPECT_EQ(SpedTextoGrupoTensao(gtAS), "06");
  EXPECT_EQ(SpedTextoGrupoTensao(gtB4b), "14");
  EXPECT_EQ(SpedTextoMovimentoBem(mbcSI), "SI");
  EXPECT_EQ(SpedTextoMovimentoBem(mbcOT), "OT");
  EXPECT_EQ(SpedTextoMotivoRessarcimento(tmrVendaSimpleNacional), "6");
  EXPECT_EQ(SpedTextoMotivoRessarcimento(tmrOutros), "9");
  EXPECT_EQ(SpedTextoDeducao(tidOutros), "9");
  EXPECT_EQ(SpedTextoProcesso(tipJusticaEstadual), "2");
  EXPECT_EQ(SpedTextoObrigacao(tioISSUniprofissionais), "2");
  EXPECT_EQ(SpedNumeroLigacao(tlNenhum), 0);
  EXPECT_EQ(SpedNumeroLigacao(tlTrifasico), 3);
  EXPECT_EQ(SpedTextoFinalidade(fedcNaoDefinida), "");
  EXPECT_EQ(SpedTextoFinalidade(fedcNormalComAjuste), "3");
  EXPECT_EQ(SpedNumeroDestinatario(iedaNaoContribuinte), 9);
  EXPECT_THROW(SpedTextoFinalidade(static_cast<TFinalidadeEmissaoDocumentoEletronico>(7)),
               ESPEDFiscalException);
  try {
    SpedNumeroDestinatario(static_cast<TIndicadorDestinatarioAcessante>(3));
    FAIL();
  } catch (const ESPEDFiscalException& e) {
    EXPECT_EQ(e.Message(), "TIndicadorDestinatarioAcessante com valor inválido.");
  }
}

TEST(SpedFuncoes, LeituraDosCodigos) {
  EXPECT_EQ(SpedLeTipoItem("99"), tiOutras);
  EXPECT_EQ(SpedLeTipoItem("05"), tiSubproduto);
  EXPECT_EQ(SpedLeTipoItem("x"), tiMercadoriaRevenda);
  EXPECT_EQ(SpedLeIndOper("1"), tpSaidaPrestacao);
  EXPECT_EQ(SpedLeIndOper(""), tpEntradaAquisicao);
  EXPECT_EQ(SpedLeIndEmit("1"), edTerceiros);
  EXPECT_EQ(SpedLeSituacao("02"), sdCancelado);
  EXPECT_EQ(SpedLeSituacao("00"), sdRegular);
  EXPECT_EQ(SpedLeIndPgto("9"), tpSemPagamento);
  EXPECT_EQ(SpedLeIndPgto(""), tpNenhum);
  EXPECT_EQ(SpedLeIndPgto("1"), tpPrazo);
  EXPECT_EQ(SpedLeIndPgto("x"), tpNenhum);
  EXPECT_EQ(SpedLeIndFrt("9"), tfSemCobrancaFrete);
  EXPECT_EQ(SpedLeIndFrt(""), tfNenhum);
  EXPECT_EQ(SpedLeIndFrt("2"), tfPorContaTerceiros);
  EXPECT_EQ(SpedLeIndFrt("abc"), tfPorContaEmitente);
}

// A register that counts the live ones, holds a text past the short-string size and a list of
// its own, and can be told to fail while being made.
struct Contado {
  static inline int vivos = 0;
  static inline int falharNo = -1;
  std::string texto = std::string(40, 'x');
  int n = 0;
  TRegistroLista<Contado> filhos;
  Contado() {
    if (falharNo == 0) {
      falharNo = -1;
      throw std::runtime_error("falha");
    }
    if (falharNo > 0) --falharNo;
    ++vivos;
  }
  ~Contado() { --vivos; }
};

// The block writers keep pointers to registers while adding more: each keeps its address and
// contents while the list grows, comes back in the order made, and every one (children included)
// is destroyed exactly once by Clear, by the list's end and by a move over it; a register that
// fails while being made leaves the list as it was.
TEST(SpedRegistroLista, EnderecosOrdemEDestruicao) {
  {
    TRegistroLista<Contado> lista;
    std::vector<Contado*> feitos;
    for (int i = 0; i < 1000; ++i) {
      Contado* r = lista.New();
      r->n = i;
      if (i % 7 == 0) r->filhos.New()->n = -i;
      feitos.push_back(r);
    }
    EXPECT_EQ(Contado::vivos, 1000 + 143);
    ASSERT_EQ(lista.Count(), 1000);
    int i = 0;
    for (const Contado& r : lista) {
      EXPECT_EQ(&r, feitos[static_cast<size_t>(i)]);
      EXPECT_EQ(r.n, i);
      EXPECT_EQ(r.texto, std::string(40, 'x'));
      ++i;
    }
    EXPECT_EQ(lista.Ultimo(), feitos.back());
    EXPECT_EQ(lista[994]->filhos.Items(0)->n, -994);

    Contado::falharNo = 0;
    EXPECT_THROW(lista.New(), std::runtime_error);
    EXPECT_EQ(lista.Count(), 1000);
    EXPECT_EQ(lista.New()->n, 0);
    EXPECT_EQ(Contado::vivos, 1001 + 143);

    TRegistroLista<Contado> outra(std::move(lista));
    EXPECT_EQ(lista.Count(), 0);
    EXPECT_EQ(outra[5], feitos[5]);
    lista.New();   // the list moved from is usable again
    lista = std::move(outra);
    EXPECT_EQ(Contado::vivos, 1001 + 143);
    EXPECT_EQ(lista[999], feitos[999]);
    lista.Clear();
    EXPECT_EQ(Contado::vivos, 0);
    EXPECT_TRUE(lista.Vazia());
    for (int k = 0; k < 100; ++k) lista.New()->filhos.New();
  }
  EXPECT_EQ(Contado::vivos, 0);
}

}  // namespace
