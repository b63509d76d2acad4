// The saving screens of every area on the sample shop, each save failing twice: once for a value
// its column cannot hold, which the data module tells naming the field and which the same save
// meets again however often it is tried, so the screen's own message goes without its advice to
// try again; once for a refusal that may pass on the next try, where the advice stays.
#include <functional>
#include <string>
#include <vector>

#include "core/perfil/umanprf.h"
#include "core/servico/dwcliente.h"
#include "finance/contas/ulncdsp.h"
#include "finance/pets/uracman.h"
#include "fiscal/emissao/umannfe.h"
#include "fiscal/emissao/unotentite.h"
#include "fiscal/emissao/unotiteind.h"
#include "products/cadastro/uprecad.h"
#include "products/estoque/umovest.h"
#include "products/estoque/utrfest.h"
#include "products/precos/uprealt.h"
#include "support/sample_shop.h"
#include "support/screen_test.h"

namespace quirel::test {
namespace {

class Falhas : public ScreenTest {
protected:
  SampleShop::Size size;
  SampleShop::Entry entrada;   // a received entry whose first item has 2 units or more

  void SetUp() override {
    ScreenTest::SetUp();
    SetPortaServico(9);   // no companion service: the NF-e screen's events grid stays empty
    size.products = 20;
    size.altCodes = 0;
    size.people = 6;
    size.fiscal = true;
    size.nfeNotes = 2;
    size.entries = 12;
    SampleShop::Fill(db, size);
    for (int k = 1; k <= size.entries && entrada.ide == 0; ++k)
      if (SampleShop::Entry e = SampleShop::EntryAt(k, size); e.items.at(0).qtd >= 2) entrada = e;
    ASSERT_NE(entrada.ide, 0);
    // Note 1 is being typed; note 2 returns goods to the supplier, being typed, without items.
    Exec("update cdnot000 set NotSta='D' where NotOrd in (1,2)");
    Exec("update cdnot000 set NotNat=6,NotPes='F' where NotOrd=2");
    Exec("delete from cdnot00d where NotOrd=2");
    // A transfer being typed, the stock movements' kinds, a supplier with an expense account,
    // a species, an access profile.
    Exec("insert into cdtrf000 (TrfIde,TrfDat,TrfOri,TrfDst,TrfDsc,TrfPrc) values (1,'2024-03-15',1,2,'REPOSICAO','N')");
    Exec("delete from tbtip009");
    Exec("insert into tbtip009 (TipCod,TipDsc,TipEnt,TipSai) values ('C','COMPRA AVULSA','S','N')");
    Exec("insert into cdpes000 (PesCod,PesNom,PesFan,PesCPFJ) values (70,'IMOBILIARIA CENTRO LTDA','CENTRO','')");
    Exec("insert into cdfor000 (ForCod,ForCad) values (7,70)");
    Exec("insert into cdcnt001 (CntCod,CntGrp,CntDsc,CntPos,CntAtv,CntMan) values (950,3,'ALUGUEL',1,'S','S')");
    Exec("insert into tbtip017 (TipCod,TipDsc) values (1,'CANINO') on duplicate key update TipDsc='CANINO'");
    Exec("insert into cdusuprf (UsuCod,UsuNom,UsuObs,UsuMst) values (1,'CHEFE','TUDO','N')");
    Reconecta();
  }
  void TearDown() override {
    SetPortaServico(0);
    ScreenTest::TearDown();
  }

  // From now on a write `operacao` on `tabela` carries a value `coluna` cannot hold, as a value
  // typed past its column's size is refused (the server's strict mode, as the program's sessions
  // run it); Libera lifts it.
  void ValorQueNaoCabe(const std::string& tabela, const std::string& operacao, const std::string& coluna) {
    Exec("set statement sql_mode='STRICT_ALL_TABLES' for create trigger recusa_" + tabela + "_" + operacao +
         " before " + operacao + " on " + tabela + " for each row set NEW." + coluna + "=1e30");
  }
  void Libera(const std::string& tabela, const std::string& operacao) {
    Exec("drop trigger if exists recusa_" + tabela + "_" + operacao);
  }
  // Closes a window the failure kept open.
  static void Fecha(TForm& f) {
    if (f.ModalResult() == mrNone) f.SetModalResult(mrCancel);
  }
  static std::string Barras(int i) { return std::to_string(SampleShop::ProductAt(i).cba); }
};

TEST_F(Falhas, AFailureAdvisesTryingAgainOnlyWhereTryingAgainCanHelp) {
  // `salva` opens the screen, fills it, saves through `falhando` (which runs the save with the
  // failure in place) and closes the screen.
  using Falhando = std::function<void(const std::function<void()>& grava)>;
  using Salva = std::function<void(const Falhando& falhando)>;
  struct Caso {
    const char* nome;
    const char* tabela;
    const char* operacao;
    const char* coluna;
    const char* mensagem;      // the screen's message with its advice to try again
    const char* semConselho;   // and without it
    Salva salva;
  };
  const std::vector<Caso> casos = {
      {"cadastro do produto", "cdpre000", "update", "PreVnd", "O produto não foi gravado, tente novamente !!!",
       "O produto não foi gravado !!!",
       [&](const Falhando& falhando) {
         Abre<TFPreCad>(
             FPreCad,
             [](TFPreCad& f) {
               f.acao = 2;
               f.cod = SampleShop::ProductAt(1).cod;
             },
             [&](TFPreCad& f) {
               falhando([&] { drv.Click(f.cmdOK); });
               Fecha(f);
             });
       }},
      {"alteração de preço", "cdpre00a", "insert", "PrePos", "O preço não foi alterado, tente novamente !!!",
       "O preço não foi alterado !!!",
       [&](const Falhando& falhando) {
         Abre<TFPreAlt>(FPreAlt, {}, [&](TFPreAlt& f) {
           drv.Focus(f.edtCba);
           drv.Type(Barras(2));
           drv.Key(VK_RETURN);
           drv.Focus(f.edtVnd);
           f.edtVnd.SelectAll();
           drv.Type("9,90");
           falhando([&] { drv.Focus(f.edtCba); });
           drv.Key(VK_ESCAPE);
           Fecha(f);
         });
       }},
      {"movimento de estoque", "cdpre00m", "insert", "PreQtd", "Movimento não gravado, tente novamente !!!",
       "Movimento não gravado !!!",
       [&](const Falhando& falhando) {
         Abre<TfMovEstInd>(
             fMovEstInd,
             [](TfMovEstInd& f) {
               f.dat = EncodeDate(2024, 3, 15);
               f.fil = 1;
               f.E_S = "E";
             },
             [&](TfMovEstInd& f) {
               drv.Type(Barras(3));
               drv.Focus(f.edtQtd);
               drv.Type("2");
               falhando([&] { drv.Click(f.cmbOK); });
               Fecha(f);
             });
       }},
      {"ítem de transferência", "cdtrf00d", "insert", "TrfQtd", "Ítem não gravado, tente novamente !!!",
       "Ítem não gravado !!!",
       [&](const Falhando& falhando) {
         Abre<TfTrfEstDet>(
             fTrfEstDet,
             [](TfTrfEstDet& f) {
               f.oque = 1;
               f.ide = 1;
             },
             [&](TfTrfEstDet& f) {
               drv.Type(Barras(4));
               drv.Focus(f.edtQtd);
               drv.Type("2");
               falhando([&] { drv.Click(f.cmbOK); });
               Fecha(f);
             });
       }},
      {"capa da NF-e", "cdnot000", "update", "NotCod", "Operação não efetuada, tente novamente...",
       "Operação não efetuada...",
       [&](const Falhando& falhando) {
         Abre<TFManNfe>(FManNfe, nullptr, [&](TFManNfe& t) {
           ASSERT_TRUE(t.cdsNot.Locate("NotOrd", {Variant(1)}));
           t.cdsNotAfterScroll();
           drv.Focus(t.dbgNfe);
           drv.Key(VK_SPACE);
           EXPECT_EQ(t.oque, "ALT");
           falhando([&] { drv.Click(t.cmdCapOK); });
           Fecha(t);
         });
       }},
      {"ítem da NF-e", "cdnot00d", "insert", "NotCQt", "Operação não efetuada, tente novamente...",
       "Operação não efetuada...",
       [&](const Falhando& falhando) {
         Abre<TFManNfe>(FManNfe, nullptr, [&](TFManNfe& t) {
           ASSERT_TRUE(t.cdsNot.Locate("NotOrd", {Variant(1)}));
           t.cdsNotAfterScroll();
           t.AbreModo("PRD");
           drv.OnModal("fNotIteInd", [&](TForm& f) {
             auto& d = static_cast<TfNotIteInd&>(f);
             drv.Focus(d.edtCba);
             drv.Type(Barras(5));
             drv.Key(VK_RETURN);
             drv.Focus(d.edtQtd);
             d.edtQtd.SelectAll();
             drv.Type("2");
             drv.Focus(d.edtVal);
             falhando([&] { drv.Click(d.cmdOK); });
             EXPECT_EQ(d.ModalResult(), mrNone) << "the item stays typed, to be saved again";
             Fecha(d);
           });
           drv.Focus(t.dbgIte);
           drv.Key(VK_INSERT);
           Fecha(t);
         });
       }},
      {"nota de devolução", "cdnot00d", "insert", "NotCQt", "Operação não efetuada, tente novamente...",
       "Operação não efetuada...",
       [&](const Falhando& falhando) {
         Abre<TFNotEntIte>(
             FNotEntIte,
             [&](TFNotEntIte& t) {
               t.Ide = entrada.ide;
               t.ord = 2;
             },
             [&](TFNotEntIte& t) {
               ASSERT_TRUE(t.cdsIte.Locate("EntIte", {Variant(1)}));
               drv.Focus(t.dbg);
               drv.Key(VK_RETURN);
               drv.Type("1");
               falhando([&] { drv.Key(VK_RETURN); });
               Fecha(t);
             });
       }},
      {"perfil de acesso", "cdusuprf", "insert", "UsuCod", "Perfil não gravado, tente novamente !!!",
       "Perfil não gravado !!!",
       [&](const Falhando& falhando) {
         Abre<TfManPrf>(
             fManPrf, [](TfManPrf& f) { f.oque = "I"; },
             [&](TfManPrf& f) {
               drv.Type("VENDAS");
               drv.Key(VK_RETURN);
               drv.Type("BALCAO");
               falhando([&] { drv.Key(VK_RETURN); });
               Fecha(f);
             });
       }},
      {"edição do perfil", "cdusuprf", "update", "UsuCod", "Perfil não atualizado, tente novamente !!!",
       "Perfil não atualizado !!!",
       [&](const Falhando& falhando) {
         Abre<TfManPrf>(
             fManPrf,
             [](TfManPrf& f) {
               f.oque = "A";
               f.codPrf = 1;
               f.edtNom.SetText("CHEFE");
               f.edtDsc.SetText("TUDO");
             },
             [&](TfManPrf& f) {
               drv.Focus(f.edtNom);
               f.edtNom.SetText("SUBCHEFE");
               falhando([&] { drv.Key(VK_RETURN); });
               Fecha(f);
             });
       }},
      {"despesa", "cdent00o", "insert", "EntCtaGer", "Erro na gravação do lançamento, tente novamente !!!",
       "Erro na gravação do lançamento !!!",
       [&](const Falhando& falhando) {
         Abre<TFLncDspDet>(
             FLncDspDet, [](TFLncDspDet& d) { d.ref = "202403"; },
             [&](TFLncDspDet& d) {
               d.edtEntFor.SetText("7");
               drv.Key(VK_RETURN);
               d.edtEntTot.SetValue(100);
               drv.Focus(d.edtEntCntGer);
               d.edtEntCntGer.SetText("950");
               drv.Focus(d.edtEntObs);
               d.edtEntObs.SetText("ALUGUEL MARCO");
               drv.Focus(d.edtEntNot);
               drv.Focus(d.edtPrcVal);
               d.edtPrcVal.SetValue(100);
               drv.Focus(d.edtPrcDtv);
               d.edtPrcDtv.SetText("15/04/2024");
               drv.Focus(d.edtEntNot);
               d.edtEntNot.SetText("4711");
               falhando([&] { drv.Click(d.btnGravar); });
               Fecha(d);
             });
       }},
      {"raça", "cdrac000", "insert", "RacEsp", "Operação não efetuada, tente novamente !", "Operação não efetuada !",
       [&](const Falhando& falhando) {
         Abre<TFRacCad>(
             FRacCad,
             [](TFRacCad& t) {
               t.oper = "I";
               t.esp = 1;
             },
             [&](TFRacCad& t) {
               drv.Type("BULDOGUE");
               falhando([&] { drv.Key(VK_RETURN); });
               Fecha(t);
             });
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // A value the column cannot hold: told once naming the field, and the screen's message
    // without its advice.
    drv.Dialogs.clear();
    dmMessages.clear();
    c.salva([&](const std::function<void()>& grava) {
      ValorQueNaoCabe(c.tabela, c.operacao, c.coluna);
      grava();
      Libera(c.tabela, c.operacao);
    });
    const std::string recusa = std::string("O valor informado não cabe no campo ") + c.coluna;
    size_t recusas = 0;
    for (const std::string& m : dmMessages) recusas += m.rfind(recusa, 0) == 0;
    EXPECT_EQ(recusas, 1u) << ::testing::PrintToString(dmMessages);
    EXPECT_EQ(drv.LastMessage(), c.semConselho);

    // A refusal that may pass on the next try: the advice stays.
    drv.Dialogs.clear();
    dmMessages.clear();
    c.salva([&](const std::function<void()>& grava) {
      Falha(c.tabela, c.operacao);
      grava();
      Repara(c.tabela, c.operacao);
    });
    for (const std::string& m : dmMessages) EXPECT_EQ(m.find("não cabe"), std::string::npos) << m;
    EXPECT_EQ(drv.LastMessage(), c.mensagem);
  }
}

}  // namespace
}  // namespace quirel::test
