// Every screen with a branch list follows one rule: an operator without the right "TRCFIL"
// finds the list disabled on the current branch (here branch 2, so a list left on its first
// branch or on "TODOS" shows), and one with it may choose. Branch 3 makes the lists long enough
// for the screens that lock a list of one or two entries anyway.
#include <functional>
#include <string>

#include "core/cfg/ucnfsist.h"
#include "core/forms/filiais.h"
#include "finance/cadastros/urelcrt.h"
#include "finance/caixa/ufeccai.h"
#include "finance/clientes/ucliposcco.h"
#include "finance/contas/ulncdsp.h"
#include "finance/pagar/ulistapag.h"
#include "fiscal/emissao/umannfe.h"
#include "fiscal/relatorios/umapfis.h"
#include "fiscal/relatorios/ureleminot.h"
#include "fiscal/relatorios/urelvndsempis.h"
#include "products/auditoria/urelinv.h"
#include "products/balanca/ucrgbal.h"
#include "products/estoque/umovest.h"
#include "products/estoque/utrfest.h"
#include "products/relatorios/urelabc.h"
#include "products/relatorios/urelpro.h"
#include "purchases/entrada/uentest.h"
#include "purchases/entrada/uentmov.h"
#include "purchases/fornecedores/uesttrcind.h"
#include "purchases/relatorios/urelmovent.h"
#include "support/screen_test.h"

namespace quirel::test {
namespace {

// What an operator found in a screen's branch list.
struct Lista {
  bool livre = false;   // enabled
  int filial = -1;      // the code of the chosen branch (0: "TODOS", or none)
  bool operator==(const Lista&) const = default;
};

class Filiais : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Filial(3, "NORTE");
    Exec("update cdfil000 set FilAtu=if(FilCod=2,'S','N')");
    Reconecta();
    ASSERT_EQ(DM->mLoja, 2);
    Rotina("TRCFIL", 99);
  }
  // Opens a screen as its caller does and reads the list `combo` of it as first shown.
  template <class T>
  Lista Olha(T*& global, TComboBox T::*combo, const std::function<void(T&)>& campos = {}) {
    Lista l;
    Abre<T>(global, campos, [&](T& t) {
      l = {(t.*combo).Enabled(), FilialDoItem(t.*combo)};
      t.SetModalResult(mrCancel);
    });
    return l;
  }
};

TEST_F(Filiais, WithoutTheRightEveryBranchListStaysOnTheOperatorsBranch) {
  struct Tela {
    const char* nome;
    std::function<Lista()> olha;
  };
  const Tela telas[] = {
      {"operações com cartões", [&] { return Olha(fRelCrt, &TfRelCrt::cmbFil); }},
      {"mapa fiscal", [&] { return Olha(FMapFis, &TFMapFis::cmbFil); }},
      {"mapa geral", [&] { return Olha<TFMapFis>(FMapFis, &TFMapFis::cmbFil, [](TFMapFis& t) { t.tipMov = "G"; }); }},
      {"notas emitidas", [&] { return Olha(FRelEmiNot, &TFRelEmiNot::cmbFil); }},
      {"segregação PIS/COFINS", [&] { return Olha(FRelVndSemPis, &TFRelVndSemPis::cmbFil); }},
      {"previsão de contas a pagar", [&] { return Olha(fPrvCtaPag, &TfPrvCtaPag::cmbFil); }},
      {"lançamento de despesas", [&] { return Olha(FLncDsp, &TFLncDsp::cmbFil); }},
      {"fechamento de caixa", [&] { return Olha(FFecCai, &TFFecCai::cmbFil); }},
      {"movimento de conta corrente", [&] { return Olha(fRelMovCtaCor, &TfRelMovCtaCor::cmbFil); }},
      {"entradas do dia", [&] { return Olha(FMovEnt, &TFMovEnt::cmbFil); }},
      {"movimento de entradas", [&] { return Olha(FRelMovEnt, &TFRelMovEnt::cmbFil); }},
      {"relação de produtos", [&] { return Olha(FRelPro, &TFRelPro::cmbFil); }},
      {"curva ABC", [&] { return Olha(FRelABC, &TFRelABC::cmbFil); }},
      {"movimento de estoque", [&] { return Olha(FMovEst, &TFMovEst::cmbFil); }},
      {"inventário", [&] { return Olha(fRelInv, &TfRelInv::cmbFil); }},
      {"carga de balanças", [&] { return Olha(FCrgBal, &TFCrgBal::cmbFil); }},
      {"origem de uma transferência nova",
       [&] {
         return Olha<TfTrfEstInd>(fTrfEstInd, &TfTrfEstInd::cmbFilOri, [](TfTrfEstInd& t) { t.dat = Date(); });
       }},
      {"troca com fornecedor nova", [&] { return Olha(fEstTrcInd, &TfEstTrcInd::cmbFil); }},
      {"entrada nova", [&] { return Olha(FEntEst, &TFEntEst::cmbFil); }},
      {"configuração do sistema", [&] { return Olha(FCfgSist, &TFCfgSist::cmbFil); }},
      {"lista de NF-e emitidas", [&] { return Olha(FManNfe, &TFManNfe::cmbFilNfe); }},
  };
  for (const Tela& t : telas) {
    SCOPED_TRACE(t.nome);
    Operador("02", "JOAO", 1);
    EXPECT_EQ(t.olha(), (Lista{false, 2}));
    // The right frees the list.
    Operador("01", "MARIA", 99);
    EXPECT_TRUE(t.olha().livre);
  }
}

// A new transfer leaves from the operator's branch to another; an existing one keeps its
// origin, which only an operator with the right may change.
TEST_F(Filiais, ATransferLeavesFromTheOperatorsBranchUnlessTheOperatorMayChooseAnother) {
  Operador("02", "JOAO", 1);
  Abre<TfTrfEstInd>(
      fTrfEstInd, [](TfTrfEstInd& t) { t.dat = Date(); },
      [&](TfTrfEstInd& t) {
        EXPECT_EQ(t.cmbFilOri.Text() + ">" + t.cmbFilDst.Text(), "BAIRRO>CENTRO");
        EXPECT_EQ(t.ActiveControl(), &t.cmbFilDst);
        t.cmbFilDst.SetItemIndex(ItemDaFilial(t.cmbFilDst, 2));
        drv.Click(t.cmdPrc);
        EXPECT_EQ(drv.LastMessage(), "Filiais não podem ser iguais !");
        EXPECT_EQ(t.ActiveControl(), &t.cmbFilDst);
        t.cmbFilDst.SetItemIndex(ItemDaFilial(t.cmbFilDst, 3));
        t.edtDsc.SetText("REPOSICAO");
        drv.Click(t.cmdPrc);
        t.SetModalResult(mrCancel);
      });
  EXPECT_EQ(Linhas("select TrfOri,TrfDst,TrfDsc from cdtrf000"), (std::vector<std::string>{"2|3|REPOSICAO"}));
  Exec("insert into cdtrf000 set TrfIde=9,TrfDat=curdate(),TrfOri=1,TrfDst=3,TrfDsc='OUTRA',TrfUsu='01'");
  auto existente = [](TfTrfEstInd& t) {
    t.oque = 2;
    t.ide = 9;
    t.ori = 1;
    t.dst = 3;
    t.edtDsc.SetText("OUTRA");
  };
  Abre<TfTrfEstInd>(fTrfEstInd, existente, [&](TfTrfEstInd& t) {
    EXPECT_FALSE(t.cmbFilOri.Enabled());
    EXPECT_EQ(FilialDoItem(t.cmbFilOri), 1);
    t.SetModalResult(mrCancel);
  });
  Operador("01", "MARIA", 99);
  Abre<TfTrfEstInd>(fTrfEstInd, existente, [&](TfTrfEstInd& t) {
    EXPECT_TRUE(t.cmbFilOri.Enabled());
    t.SetModalResult(mrCancel);
  });
}

}  // namespace
}  // namespace quirel::test
