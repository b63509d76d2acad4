// Two workstations on one title: a title added from the entry's page while another deletes the
// entry, changed or paid while another pays, cancels or undoes it. Whatever the order, the title
// ends as one workstation left it, never as a mix, never for an entry that is gone; the one that
// comes second is told what became of the title and its dialog closes.
#include <functional>
#include <memory>

#include "core/menu/ambiente.h"
#include "core/menu/instancia.h"
#include "finance/pagar/titulos.h"
#include "finance/pagar/uforfatind.h"
#include "finance/pagar/uforpagind.h"
#include "purchases/entrada/uentlista.h"
#include "purchases/entrada/uentregras.h"
#include "support/outra_estacao.h"

using quirel::test::Momento;
using quirel::test::OutraEstacao;

namespace {

const std::string kEmUso = "Registro em uso por outra estação";
const TTituloChave kTitulo{3, 9, 1234, 1};

class Estacoes : public quirel::test::Ambiente {
protected:
  void SetUp() override {
    Ambiente::SetUp();
    Operador(99);
    drv.SetNow(EncodeDate(2024, 3, 15) + EncodeTime(10, 0, 0, 0));
    db.Exec("insert into cdfor000 (ForCod,ForRaz) values (3,'DIST')");
    outra_ = std::make_unique<OutraEstacao>(DM->dbQUIREL.Params);
  }
  // Entry 9 of branch 1 with its open title of 120,00.
  void Semeia() {
    for (const char* t : {"cdent000", "cdfor00p"}) db.Exec(std::string("delete from ") + t);
    db.Exec("insert into cdent000 (EntIde,EntFil,EntFor,EntNot,EntTot,EntPrc,EntDat) values "
            "(9,1,3,1234,120,'N','2024-03-01')");
    db.Exec("insert into cdfor00p (ForCod,ForIde,ForDoc,ForDes,ForTit,ForTip,ForFil,ForSit,ForVal,ForVap,ForDti,ForDtv) "
            "values (3,9,1234,1,'001','DM',1,'A',120,0,'2024-03-01','2024-03-31')");
  }
  // The entry and its titles as they stand: "entrada" or "-", then each title's instalment,
  // situation, value and amount paid.
  std::string Retrato() {
    return db.Scalar("select concat(if(exists(select 1 from cdent000 where EntIde=9),'entrada','-'),' ',"
                     "ifnull((select group_concat(concat_ws('|',ForDes,ForSit,format(ForVal,2),format(ForVap,2)) "
                     "order by ForDes) from cdfor00p where ForIde=9),''))");
  }

  // The title editor of the entry's page: a new instalment 2 of 80,00 (oque 1), or the shown
  // open title's value changed to 150,00 (oque 2). What it said, and how it closed.
  std::string Edita(int oque) {
    drv.Dialogs.clear();
    drv.OnModal("fForFatInd", [&](TForm&) {
      TfForFatInd& d = *fForFatInd;
      d.edtVal.SetText(oque == 1 ? "80,00" : "150,00");
      drv.Focus(d.edtVal);
      drv.Key(VK_RETURN);
    });
    TInstancia<TfForFatInd> d(fForFatInd);
    d->oque = oque;
    d->codfor = 3;
    d->ide = 9;
    d->fil = 1;
    d->VP = "P";
    d->dti = EncodeDate(2024, 3, 1);
    d->edtDoc.SetText("1234");
    d->edtCmp.SetText("001");
    d->edtDes.SetText(oque == 1 ? "2" : "1");
    if (oque == 2) {
      d->tipfat = "DM";
      d->sit = "A";
      d->edtDtv.SetText("31/03/2024");
    }
    return Fim(d->ShowModal());
  }
  // The pay dialog on the open title, paying 120,00 today.
  std::string Paga() {
    drv.Dialogs.clear();
    drv.OnModal("fForPagInd", [&](TForm&) { drv.Click(fForPagInd->cmdOK); });
    TInstancia<TfForPagInd> d(fForPagInd);
    d->codfor = kTitulo.cod;
    d->ide = kTitulo.ide;
    d->doc = kTitulo.doc;
    d->des = kTitulo.des;
    d->tit = "001";
    d->edtVap.SetValue(120);
    return Fim(d->ShowModal());
  }
  std::string Fim(TModalResult r) {
    return std::string(r == mrOk ? "ok" : "fechou") + (drv.Dialogs.empty() ? "" : ": " + drv.LastMessage());
  }

  std::unique_ptr<OutraEstacao> outra_;
};

TEST_F(Estacoes, TwoWorkstationsOnOneTitleNeverLeaveItForAMissingEntryOrChangedAfterItsPayment) {
  // The other workstation's writes.
  auto exclui = [] { return ExcluiEntrada(9); };
  auto paga = [](double v) {
    return [v] { return PagaTitulo(*DM, kTitulo, EncodeDate(2024, 3, 14), Currency(v)); };
  };
  auto cancela = [] { return CancelaTitulo(3, 9, 1234, 1); };
  struct Caso {
    const char* nome;
    std::function<std::string()> outra;   // the other workstation, at `quando` of this one's lock
    Momento quando;
    std::function<std::string()> esta;    // this workstation through its dialog
    std::string disse, outraDisse, retrato;
  } casos[] = {
      {"incluir, entrada excluída antes da trava", exclui, Momento::AntesDaTrava, [&] { return Edita(1); },
       "fechou: A entrada foi excluída em outra estação; reabra a tela.", "", "- "},
      {"incluir, entrada excluída com a trava", exclui, Momento::ComATrava, [&] { return Edita(1); }, "ok",
       kEmUso, "entrada 1|A|120.00|0.00,2|A|80.00|0.00"},
      {"alterar, pago antes da trava", paga(120), Momento::AntesDaTrava, [&] { return Edita(2); },
       "fechou: O título foi pago em outra estação; reabra a tela.", "", "entrada 1|B|120.00|120.00"},
      {"alterar, pago com a trava", paga(120), Momento::ComATrava, [&] { return Edita(2); }, "ok", kEmUso,
       "entrada 1|A|150.00|0.00"},
      {"alterar, cancelado antes da trava", cancela, Momento::AntesDaTrava, [&] { return Edita(2); },
       "fechou: O título foi cancelado em outra estação; reabra a tela.", "", "entrada 1|C|120.00|0.00"},
      {"pagar, pago antes da trava", paga(100), Momento::AntesDaTrava, [&] { return Paga(); },
       "fechou: O título foi pago em outra estação; reabra a tela.", "", "entrada 1|B|120.00|100.00"},
      {"pagar, pago com a trava", paga(100), Momento::ComATrava, [&] { return Paga(); }, "ok", kEmUso,
       "entrada 1|B|120.00|120.00"},
      {"pagar, entrada excluída antes da trava", exclui, Momento::AntesDaTrava, [&] { return Paga(); },
       "fechou: O título foi excluído em outra estação; reabra a tela.", "", "- "},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Semeia();
    outra_->Em(c.quando, c.outra);
    EXPECT_EQ(c.esta(), c.disse);
    EXPECT_TRUE(outra_->Agiu());
    EXPECT_EQ(outra_->Resultado().substr(0, c.outraDisse.size()), c.outraDisse);
    EXPECT_EQ(Retrato(), c.retrato);
  }
}

// Undoing a payment the other workstation undid first, and paying one it paid first: the second
// is told, and the title keeps the first one's state.
TEST_F(Estacoes, ASecondUndoOrPaymentOfTheSameTitleIsRefused) {
  Semeia();
  EXPECT_EQ(outra_->Faz([] { return PagaTitulo(*DM, kTitulo, EncodeDate(2024, 3, 14), Currency(120)); }), "");
  EXPECT_EQ(Paga(), "fechou: O título foi pago em outra estação; reabra a tela.");
  EXPECT_EQ(outra_->Faz([] { return DesfazPagamento(*DM, kTitulo); }), "");
  EXPECT_EQ(DesfazPagamento(*DM, kTitulo), "O pagamento do título foi desfeito em outra estação; reabra a tela.");
  EXPECT_EQ(Retrato(), "entrada 1|A|120.00|0.00");
}

}  // namespace
