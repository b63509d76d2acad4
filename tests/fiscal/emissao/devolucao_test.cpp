// Returns to a supplier on the sample shop's purchase entries: each mark puts the received item
// into the return note (the marked quantity at the received unit value, the received taxes in
// the share returned, the return's CFOP and situation), "Devolução Total" replaces the note's
// items by the entry's, and no received item is ever returned beyond what was received, over
// partial, repeated and cancelled returns, nor repriced in the item dialog; "Nada" and a refused
// statement leave nothing behind; a total return builds a valid document carrying the returned
// goods; a note taken in from its XML is returned, from either regime, with a document that
// references it.
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <set>
#include <sstream>

#include "core/pessoa/upessoa.h"
#include "core/servico/dwcliente.h"
#include "fiscal/emissao/regras.h"
#include "fiscal/emissao/unotent.h"
#include "fiscal/emissao/devolucao.h"
#include "fiscal/emissao/umannfe.h"
#include "fiscal/emissao/unotentite.h"
#include "fiscal/emissao/unotiteind.h"
#include "nfe/componente.h"
#include "nfe/escrita/suporte_escrita.h"
#include "nfe/notasfiscais.h"
#include "fiscal/emissao/nota_teste.h"
#include "purchases/entrada/uentregras.h"
#include "purchases/support/nfe_compra.h"
#include "support/outra_estacao.h"
#include "support/sample_shop.h"
#include "support/screen_test.h"
#include "support/temp_folder.h"

namespace quirel::test {
namespace {

class Devolucao : public TelaNfe {
protected:
  SampleShop::Entry a, b;   // two entries of two items or more, a's first item of 2 units or more

  void Loja(SampleShop::Size& s) const override {
    s.products = 20;
    s.entries = 12;
    s.nfeNotes = 3;
  }
  void SetUp() override {
    TelaNfe::SetUp();
    std::vector<SampleShop::Entry> grandes;
    for (int k = 1; k <= size.entries; ++k) {
      SampleShop::Entry e = SampleShop::EntryAt(k, size);
      if (e.items.size() >= 2 && (!grandes.empty() || e.items[0].qtd >= 2)) grandes.push_back(e);
    }
    ASSERT_GE(grandes.size(), 2u);
    a = grandes[0];
    b = grandes[1];
    // The entry's items came with ICMS at 18 % and IPI at 5 %, the first one also with ST.
    Exec("update cdent00d set EntBasICM=EntTot,EntAlq=18,EntIcm=round(EntTot*0.18,2),EntIpiCST='50',"
         "EntIpiBas=EntTot,EntIpiAlq=5,EntIpiVal=round(EntTot*0.05,2),EntPisCST='01',EntPisBas=EntTot,EntPisAlq=1.65,"
         "EntPis=round(EntTot*0.0165,2),EntCofCST='01',EntCofBas=EntTot,EntCofAlq=7.6,EntCof=round(EntTot*0.076,2)");
    Exec("update cdent00d set EntMVA=40,EntBasST=round(EntTot*1.4,2),EntAlqST=18,"
         "EntIcmST=round(EntTot*1.4*0.18-EntTot*0.18,2) where EntIte=1");
    // Notes 1 to 3 return goods to the supplier, being typed; note 1 has an item typed by hand.
    Exec("update cdnot000 set NotNat=6,NotSta='D',NotPes='F' where NotOrd<=3");
    Exec("delete from cdnot00d where NotOrd<=3 and NotSeq>1");
    Reconecta();
  }
  int Marcas(const SampleShop::Entry& e, int nota) {
    return Conta("cdnot00dd", "NotOrd=" + std::to_string(nota) + " and NotIde=" + std::to_string(e.ide));
  }
  // The note's items: product, quantity, unit value, total, CFOP, ICMS situation, base and
  // value, returned ST and IPI, and the received item they came from.
  std::vector<std::string> Itens(int nota) {
    return Linhas("select concat_ws('|',NotInt,round(NotCQt,4),round(NotCVl,4),round(NotTot,2),NotCFOP,NotICst,"
                  "round(NotIBas,2),round(NotIImp,2),round(NotISTValDev,2),round(NotIpiValDev,2),NotIdeDev,NotIteDev) "
                  "from cdnot00d where NotOrd=" + std::to_string(nota) + " order by NotIdeDev,NotIteDev");
  }
  // What received item `i` (0-based) of entry `e`, returned `q` units, becomes in a return note:
  // the stored figures of the entry taken in the share returned.
  std::string Item(const SampleShop::Entry& e, int i, double q) {
    std::vector<std::string> v = Linhas("select concat_ws('|',EntQtd,EntTot,EntBasICM,EntIcm,EntIcmST,EntIpiVal) from "
                                        "cdent00d where EntIde=" + std::to_string(e.ide) + " and EntIte=" +
                                        std::to_string(i + 1));
    double x[6] = {};
    std::istringstream in(v.at(0));
    std::string campo;
    for (double& d : x) {
      std::getline(in, campo, '|');
      d = std::stod(campo);
    }
    const double f = q / x[0], unt = RoundTo(x[1] / x[0], 4);
    using emissao::Numero;
    const bool st = x[4] > 0;
    return std::to_string(e.items[size_t(i)].cod) + "|" + Numero(q, 4) + "|" + Numero(unt, 4) + "|" +
           Numero(q * unt, 2) + "|" + (st ? "5411|60|" : "5202|0|") + Numero(x[2] * f, 2) + "|" + Numero(x[3] * f, 2) +
           "|" + Numero(x[4] * f, 2) + "|" + Numero(x[5] * f, 2) + "|" + std::to_string(e.ide) + "|" +
           std::to_string(i + 1);
  }
};

TEST_F(Devolucao, MarksBecomeItemsAndNoItemIsReturnedBeyondWhatWasReceived) {
  using namespace emissao;
  const double q1 = a.items[0].qtd;
  const std::string desc = Valor("select PreDsc from cdpre000 where PreCod=" + std::to_string(a.items[0].cod));
  // note 1: part of a's first item; the item typed by hand stays
  EXPECT_EQ(TipoDevolucao(a.ide, 1), tdNada);
  EXPECT_EQ(MarcaDevolucao(a.ide, 1, 1, 1), "");
  EXPECT_EQ(TipoDevolucao(a.ide, 1), tdParcial);
  EXPECT_EQ(Itens(1), (std::vector<std::string>{Valor("select concat_ws('|',NotInt,round(NotCQt,4),round(NotCVl,4),"
                                                      "round(NotTot,2),NotCFOP,NotICst,round(NotIBas,2),round(NotIImp,2),"
                                                      "round(NotISTValDev,2),round(NotIpiValDev,2),NotIdeDev,NotIteDev) "
                                                      "from cdnot00d where NotOrd=1 and NotIdeDev=0"),
                                                Item(a, 0, 1)}));
  EXPECT_EQ(Valor("select concat(NotCnf,NotSeq>0) from cdnot00dd where NotOrd=1"), "S1") << "confirmed, its item named";

  // note 2: the whole entry, the first item with what note 1 left of it
  EXPECT_EQ(DevolucaoTotal(a.ide, 2), "");
  std::vector<std::string> esperado{Item(a, 0, q1 - 1)};
  for (size_t i = 1; i < a.items.size(); ++i) esperado.push_back(Item(a, int(i), a.items[i].qtd));
  EXPECT_EQ(Itens(2), esperado);
  EXPECT_EQ(Marcas(a, 2), int(a.items.size()));

  // note 3: nothing is left; the whole return changes nothing, a mark is refused naming the item
  ASSERT_EQ(Conta("cdnot00d", "NotOrd=3"), 1);   // its item typed by hand
  EXPECT_EQ(DevolucaoTotal(a.ide, 3), "Os ítens desta NF-e já foram devolvidos; nada foi alterado !!!");
  EXPECT_EQ(Conta("cdnot00d", "NotOrd=3"), 1);
  EXPECT_EQ(MarcaDevolucao(a.ide, 1, 3, 0.5),
            "Quantidade a devolver do Ítem 1 (" + desc + ") maior que a disponível (0,0000) !!!");
  EXPECT_EQ(Marcas(a, 3), 0);
  // note 1 may not take more than it has either: what it holds plus nothing
  EXPECT_NE(MarcaDevolucao(a.ide, 1, 1, 1.5).find("maior que a disponível (1,0000) !!!"), std::string::npos);
  EXPECT_EQ(Itens(1).back(), Item(a, 0, 1));

  // a cancelled note gives back what it carried; an item taken out of a note too
  Exec("update cdnot000 set NotSta='C' where NotOrd=2");
  EXPECT_EQ(MarcaDevolucao(a.ide, 1, 3, q1 - 1), "");
  EXPECT_EQ(Itens(3).back(), Item(a, 0, q1 - 1));
  const int seq = std::stoi(Valor("select NotSeq from cdnot00d where NotOrd=1 and NotIdeDev=" + std::to_string(a.ide)));
  EXPECT_EQ(ExcluiItemNota(1, 1, seq), "");
  EXPECT_EQ(Marcas(a, 1), 0);
  EXPECT_EQ(MarcaDevolucao(a.ide, 1, 3, q1), "");   // the whole item now on note 3
  EXPECT_EQ(Itens(3).back(), Item(a, 0, q1));
  EXPECT_EQ(Conta("cdnot00d", "NotOrd=3 and NotIdeDev=" + std::to_string(a.ide)), 1) << "one item per received item";
  // 0 takes the item out of the note with its mark
  EXPECT_EQ(MarcaDevolucao(a.ide, 1, 3, 0), "");
  EXPECT_EQ(Conta("cdnot00d", "NotOrd=3 and NotIdeDev=" + std::to_string(a.ide)), 0);
  EXPECT_EQ(Marcas(a, 3), 0);

  // the quantity returned before the system (EntQtdDev) counts too; the whole return names
  // the items with nothing left and replaces every item of the note, the one typed by hand too
  Exec("update cdent00d set EntQtdDev=EntQtd where EntIde=" + std::to_string(b.ide) + " and EntIte=2");
  std::string msg = DevolucaoTotal(b.ide, 1);
  EXPECT_EQ(msg.rfind("Ítens já devolvidos, não incluídos:\r\nÍtem 2 (", 0), 0u) << msg;
  EXPECT_EQ(Conta("cdnot00d", "NotOrd=1 and NotIdeDev<>" + std::to_string(b.ide)), 0);
  EXPECT_EQ(Conta("cdnot00d", "NotOrd=1"), int(b.items.size()) - 1);
  EXPECT_EQ(Itens(1).front(), Item(b, 0, b.items[0].qtd));

  // "Nada": the entry's items and marks leave the note
  EXPECT_EQ(DevolucaoNada(b.ide, 1), "");
  EXPECT_EQ(Marcas(b, 1), 0);
  EXPECT_EQ(Conta("cdnot00d", "NotOrd=1"), 0);

  // a note no longer being typed takes nothing
  Exec("update cdnot000 set NotSta='A' where NotOrd=1");
  EXPECT_EQ(DevolucaoTotal(b.ide, 1), "A nota foi autorizada em outra estação; reabra a tela.");
  EXPECT_EQ(MarcaDevolucao(b.ide, 1, 1, 1), "A nota foi autorizada em outra estação; reabra a tela.");
  EXPECT_EQ(Conta("cdnot00d", "NotOrd=1"), 0);

  // one statement refused: nothing of the choice is written
  EXPECT_EQ(MarcaDevolucao(a.ide, 1, 3, 1), "");
  Falha("cdnot00d", "insert", "NEW.NotIdeDev=" + std::to_string(b.ide) + " and NEW.NotIteDev=2");
  Exec("update cdent00d set EntQtdDev=0 where EntIde=" + std::to_string(b.ide));
  EXPECT_NE(DevolucaoTotal(b.ide, 3), "");
  EXPECT_EQ(Marcas(a, 3), 1);
  EXPECT_EQ(Marcas(b, 3), 0);
  EXPECT_EQ(Conta("cdnot00d", "NotOrd=3 and NotIdeDev=" + std::to_string(a.ide)), 1);
}

// A supplier's note of hundreds of items with quantities of four decimals: the marks name item
// 300 as item 300 and keep 1234,5678 as it is, so the whole return is one.
TEST_F(Devolucao, MarksKeepTheItemNumberAndTheQuantityOfLargeEntries) {
  const std::string i = std::to_string(a.ide);
  Exec("update cdent00d set EntQtd=1234.5678,EntTot=2469.14 where EntIde=" + i + " and EntIte=1");
  Exec("insert into cdent00d (EntIde,EntIte,EntFil,EntCod,EntQtd,EntUnd,EntEmb,EntTot,EntPrc) select EntIde,300,EntFil,"
       "EntCod,2,EntUnd,EntEmb,10,EntPrc from cdent00d where EntIde=" + i + " and EntIte=1");
  EXPECT_EQ(emissao::DevolucaoTotal(a.ide, 2), "");
  EXPECT_EQ(Linhas("select concat_ws('|',NotIte,NotQtd,NotCnf) from cdnot00dd where NotOrd=2 and NotIte in (1,300) "
                   "order by NotIte"),
            (std::vector<std::string>{"1|1234.5678|S", "300|2.0000|S"}));
  EXPECT_EQ(Conta("cdnot00d", "NotOrd=2 and NotIteDev=300"), 1);
  EXPECT_EQ(emissao::TipoDevolucao(a.ide, 2), emissao::tdTotal);
}

TEST_F(Devolucao, AChoiceTheOperatorDeclinesSnapsBackToTheMarks) {
  EXPECT_EQ(emissao::MarcaDevolucao(a.ide, 1, 1, 1), "");
  Abre<TFNotEntIte>(FNotEntIte,
                    [&](TFNotEntIte& t) {
                      t.Ide = a.ide;
                      t.ord = 1;
                    },
                    [&](TFNotEntIte& t) {
                      EXPECT_EQ(t.cmbTipDev.ItemIndex(), 1);
                      t.cmbTipDev.SetItemIndex(0);   // "Nada", declined
                      drv.Answer(mrNo);
                      t.cmbTipDevSelect(nullptr);
                      EXPECT_EQ(t.cmbTipDev.ItemIndex(), 1);
                      EXPECT_EQ(Marcas(a, 1), 1);
                      t.cmbTipDev.SetItemIndex(2);   // "Devolução Total", accepted
                      drv.Answer(mrYes);
                      t.cmbTipDevSelect(nullptr);
                      EXPECT_EQ(t.cmbTipDev.ItemIndex(), 2);
                      EXPECT_EQ(Marcas(a, 1), int(a.items.size()));
                      EXPECT_EQ(Conta("cdnot00d", "NotOrd=1"), int(a.items.size()));
                      t.SetModalResult(mrCancel);
                    });
}

// Typed in the items screen: what is left shows per item; a quantity above it is refused naming
// the item and the panel stays; a marked item is locked until taken out of the note.
TEST_F(Devolucao, TheItemsScreenShowsWhatIsLeftAndRefusesMore) {
  EXPECT_EQ(emissao::MarcaDevolucao(a.ide, 1, 2, 1), "");   // another note holds one unit
  const double q1 = a.items[0].qtd;
  Abre<TFNotEntIte>(FNotEntIte,
                    [&](TFNotEntIte& t) {
                      t.Ide = a.ide;
                      t.ord = 1;
                    },
                    [&](TFNotEntIte& t) {
                      ASSERT_TRUE(t.cdsIte.Locate("EntIte", {Variant(1)}));
                      EXPECT_DOUBLE_EQ(t.cdsIte.FieldByName("EntQtdDsp").AsFloat(), q1 - 1);
                      drv.Focus(t.dbg);
                      drv.Key(VK_RETURN);
                      ASSERT_TRUE(t.panQtd.Visible());
                      EXPECT_EQ(drv.Focused(), &t.edtQtdaDev);
                      drv.Type(FormatFloat("0", q1));
                      drv.Key(VK_RETURN);
                      EXPECT_NE(drv.LastMessage().find("Quantidade a devolver do Ítem 1 ("), std::string::npos)
                          << drv.LastMessage();
                      EXPECT_TRUE(t.panQtd.Visible());
                      t.edtQtdaDev.SetValue(q1 - 1);
                      drv.Key(VK_RETURN);
                      EXPECT_FALSE(t.panQtd.Visible());
                      EXPECT_EQ(Conta("cdnot00d", "NotOrd=1 and NotIdeDev=" + std::to_string(a.ide)), 1);
                      ASSERT_TRUE(t.cdsIte.Locate("EntIte", {Variant(1)}));
                      drv.Key(VK_RETURN);
                      EXPECT_EQ(drv.LastMessage().rfind("Este produto já está marcado para devolução", 0), 0u);
                      t.SetModalResult(mrCancel);
                    });
}

// A total return through the issue screen: the note's items are the entry's, and its document
// is valid, a return (finality 4, no payment), the returned ST and IPI as other costs.
TEST_F(Devolucao, ATotalReturnBuildsAValidDocumentOfTheReturnedGoods) {
  std::string xml;
  Abre<TFManNfe>(FManNfe, nullptr, [&](TFManNfe& t) {
    ASSERT_TRUE(t.cdsNot.Locate("NotOrd", {Variant(1)}));
    t.cdsNotAfterScroll();
    drv.OnModal("FNotEnt", [&](TForm& lista) {
      auto& l = static_cast<TFNotEnt&>(lista);
      ASSERT_TRUE(l.cds.Locate("EntIde", {Variant(a.ide)}));
      drv.OnModal("FNotEntIte", [&](TForm& f) {
        auto& i = static_cast<TFNotEntIte&>(f);
        i.cmbTipDev.SetItemIndex(2);
        drv.Answer(mrYes);
        i.cmbTipDevSelect(nullptr);
        i.SetModalResult(mrCancel);
      });
      drv.Focus(l.dbg);
      drv.Key(VK_RETURN);
      l.SetModalResult(mrCancel);
    });
    Exec("update cdnot000 set NotCod=" + std::to_string(a.forCod) + " where NotOrd=1");
    Exec("update cdent000 set EntFor=" + std::to_string(a.forCod) + ",EntPrc='S' where EntIde=" + std::to_string(a.ide));
    t.cdsNot.Refresh();
    ASSERT_TRUE(t.cdsNot.Locate("NotOrd", {Variant(1)}));
    t.cmdImpNfeClick(&t.cmdImpNfe);
    EXPECT_EQ(Conta("cdnot00d", "NotOrd=1"), int(a.items.size()));
    xml = NotaAssinada(t);
    t.SetModalResult(mrCancel);
  });
  ASSERT_FALSE(xml.empty()) << drv.LastMessage();
  EXPECT_EQ(escrita::ValidarEsquema(xml), "");
  EXPECT_EQ(escrita::ConferirTotais(xml), "");
  EXPECT_NE(xml.find("<finNFe>4</finNFe>"), std::string::npos);
  size_t dets = 0;
  for (size_t p = xml.find("<det nItem="); p != std::string::npos; p = xml.find("<det nItem=", p + 1)) ++dets;
  EXPECT_EQ(dets, a.items.size());
  EXPECT_NE(xml.find("<CFOP>5411</CFOP>"), std::string::npos);
  EXPECT_NE(xml.find("<CFOP>5202</CFOP>"), std::string::npos);
  double vProd = 0;
  for (const auto& it : a.items) vProd += it.tot;
  EXPECT_EQ(escrita::TotalEmCentavos(xml, "vProd"), std::llround(vProd * 100));
  EXPECT_GT(escrita::TotalEmCentavos(xml, "vOutro"), 0) << "the returned ST and IPI";
}

// Two workstations return the same received item on two notes at once. The other one takes all
// of it on note 2 after this one's screen showed it free: before this one locks its note, or
// while this one holds that lock and has not yet read the item. This one reads what is left
// under the item's lock in its own transaction and is refused naming the item, so the two
// notes together never carry more than was received.
TEST_F(Devolucao, TwoWorkstationsNeverReturnTogetherMoreThanWasReceived) {
  using namespace emissao;
  OutraEstacao outra(DM->dbQUIREL.Params);
  const double q1 = a.items[0].qtd;
  const std::string i = std::to_string(a.ide);
  const std::string desc = Valor("select PreDsc from cdpre000 where PreCod=" + std::to_string(a.items[0].cod));
  const std::string recusa = "Quantidade a devolver do Ítem 1 (" + desc + ") maior que a disponível (0,0000) !!!";
  const std::string fora = "Ítens já devolvidos, não incluídos:\r\nÍtem 1 (" + desc + ")";
  // What the notes carry of the received item 1, and on which notes.
  auto devolvido = [&] {
    return Valor("select concat(round(sum(NotCQt),4),'|',group_concat(NotOrd order by NotOrd)) from cdnot00d where "
                 "NotIdeDev=" + i + " and NotIteDev=1");
  };
  struct Caso {
    const char* nome;
    Momento quando;
    std::function<std::string()> outraFaz;   // on note 2
    std::function<std::string()> aquiFaz;    // on note 1
    std::string mensagem;                    // what this one is told
  } casos[] = {
      {"marca contra marca, antes da trava", Momento::AntesDaTrava, [&] { return MarcaDevolucao(a.ide, 1, 2, q1); },
       [&] { return MarcaDevolucao(a.ide, 1, 1, q1); }, recusa},
      {"marca contra marca, com a nota travada", Momento::ComATrava, [&] { return MarcaDevolucao(a.ide, 1, 2, q1); },
       [&] { return MarcaDevolucao(a.ide, 1, 1, q1); }, recusa},
      {"marca contra devolução total", Momento::AntesDaTrava, [&] { return DevolucaoTotal(a.ide, 2); },
       [&] { return MarcaDevolucao(a.ide, 1, 1, q1); }, recusa},
      {"devolução total contra marca", Momento::ComATrava, [&] { return MarcaDevolucao(a.ide, 1, 2, q1); },
       [&] { return DevolucaoTotal(a.ide, 1); }, fora},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("delete from cdnot00d where NotIdeDev=" + i);
    Exec("delete from cdnot00dd where NotIde=" + i);
    outra.Em(c.quando, c.outraFaz);
    EXPECT_EQ(c.aquiFaz(), c.mensagem);
    EXPECT_TRUE(outra.Agiu());
    EXPECT_EQ(outra.Resultado(), "");
    EXPECT_EQ(devolvido(), emissao::Numero(q1, 4) + "|2");
    EXPECT_EQ(Conta("cdnot00dd", "NotIde=" + i + " and NotIte=1"), 1);
  }
}

// The other workstation acts right after this one's first plain read, the moment this one's
// picture of the database is fixed (at the server's REPEATABLE READ): this one reads what the
// other notes carry only after it holds the note, the products and the entry's items, so its
// picture is fixed under them and the other one waits for it and is told the record is in use.
// A return that read before its locks carried, on a picture older than the other's commit, the
// item a second time.
TEST_F(Devolucao, AReturnReadsWhatOtherNotesCarryOnlyUnderItsLocks) {
  using namespace emissao;
  OutraEstacao outra(DM->dbQUIREL.Params);
  const double q1 = a.items[0].qtd;
  const std::string i = std::to_string(a.ide);
  const std::string emUso =
      "Registro em uso por outra estação: a espera de 1 s terminou e nada foi gravado. Aguarde a outra estação "
      "concluir e repita a operação.";
  struct Caso {
    const char* nome;
    std::function<std::string()> outraFaz;   // on note 2
    std::function<std::string()> aquiFaz;    // on note 1
  } casos[] = {
      {"devolução total contra devolução total", [&] { return DevolucaoTotal(a.ide, 2); },
       [&] { return DevolucaoTotal(a.ide, 1); }},
      {"marca da quantidade inteira contra marca", [&] { return MarcaDevolucao(a.ide, 1, 2, q1); },
       [&] { return MarcaDevolucao(a.ide, 1, 1, q1); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("delete from cdnot00d where NotIdeDev=" + i);
    Exec("delete from cdnot00dd where NotIde=" + i);
    outra.Em(Momento::AposPrimeiraLeitura, c.outraFaz);
    EXPECT_EQ(c.aquiFaz(), "");
    EXPECT_TRUE(outra.Agiu());
    EXPECT_EQ(outra.Resultado(), emUso);
    EXPECT_EQ(Valor("select concat(round(sum(NotCQt),4),'|',group_concat(distinct NotOrd)) from cdnot00d where "
                    "NotIdeDev=" + i + " and NotIteDev=1"),
              emissao::Numero(q1, 4) + "|1");
  }
}

// Two workstations return the same entry at the same moment, each on a note of its own, round
// after round: by "Devolução Total" or by marking the first item with its whole quantity. One
// returns it and the other is told it is gone, and no received item is ever on the notes beyond
// what was received. The other workstation is a process of its own, so the two really run at
// once.
TEST_F(Devolucao, TwoWorkstationsReturningTheSameEntryAtOnceNeverReturnItTwice) {
  using namespace emissao;
  const double q1 = a.items[0].qtd;
  const std::string i = std::to_string(a.ide);
  const std::string desc = Valor("select PreDsc from cdpre000 where PreCod=" + std::to_string(a.items[0].cod));
  const TStringList params = DM->dbQUIREL.Params;
  struct Caso {
    const char* nome;
    std::function<std::string(int nota)> faz;
    std::string recusa;   // what the one that comes second is told
  } casos[] = {
      {"devolução total", [&](int nota) { return DevolucaoTotal(a.ide, nota); },
       "Os ítens desta NF-e já foram devolvidos; nada foi alterado !!!"},
      {"marca da quantidade inteira", [&](int nota) { return MarcaDevolucao(a.ide, 1, nota, q1); },
       "Quantidade a devolver do Ítem 1 (" + desc + ") maior que a disponível (0,0000) !!!"},
  };
  // The other workstation, in a child process on a connection of its own: ready once connected,
  // it acts on note 2 when told to and writes back what it was told.
  auto outraEstacao = [&](const Caso& c, int pronto, int vai, int resposta) {
    auto* outra = new OutraEstacao(params);   // never freed: the process ends with _exit
    outra->Modulo().dbQUIREL.LockWaitSeconds = 20;
    outra->Faz([] {
      DM->FazConsult("select count(*) from cdnot000");
      return std::string();
    });
    char x = 'x';
    if (write(pronto, &x, 1) != 1 || read(vai, &x, 1) != 1) _exit(1);
    const std::string r = outra->Faz([&] { return c.faz(2); });
    if (write(resposta, r.data(), r.size()) != static_cast<ssize_t>(r.size())) _exit(1);
    _exit(0);
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    for (int rodada = 1; rodada <= 25; ++rodada) {
      SCOPED_TRACE("rodada " + std::to_string(rodada));
      Exec("delete from cdnot00d where NotIdeDev=" + i);
      Exec("delete from cdnot00dd where NotIde=" + i);
      int pronto[2], vai[2], resposta[2];
      ASSERT_EQ(pipe(pronto), 0);
      ASSERT_EQ(pipe(vai), 0);
      ASSERT_EQ(pipe(resposta), 0);
      const pid_t filho = fork();
      ASSERT_GE(filho, 0);
      if (filho == 0) outraEstacao(c, pronto[1], vai[0], resposta[1]);
      close(pronto[1]);
      close(vai[0]);
      close(resposta[1]);
      // Both go at once; a child that never got ready ends (its signal's pipe closes) and is reaped.
      char x = 'x';
      const bool juntas = read(pronto[0], &x, 1) == 1 && write(vai[1], &x, 1) == 1;
      close(vai[1]);
      const std::string aqui = juntas ? c.faz(1) : "";
      std::string ali;
      char buf[512];
      for (ssize_t n; (n = read(resposta[0], buf, sizeof buf)) > 0;) ali.append(buf, static_cast<size_t>(n));
      int estado = 0;
      waitpid(filho, &estado, 0);
      close(pronto[0]);
      close(resposta[0]);
      ASSERT_TRUE(juntas && WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
      EXPECT_EQ(std::multiset<std::string>({aqui, ali}), std::multiset<std::string>({"", c.recusa}))
          << "aqui: " << aqui << "\nali: " << ali;
      EXPECT_EQ(Valor("select count(*) from cdent00d d where d.EntIde=" + i + " and round(d.EntQtd,4)<(select "
                      "round(ifnull(sum(x.NotCQt),0),4) from cdnot00d x where x.NotIdeDev=d.EntIde and "
                      "x.NotIteDev=d.EntIte)"),
                "0")
          << "an item returned beyond what was received";
      EXPECT_EQ(Valor("select count(distinct NotOrd) from cdnot00d where NotIdeDev=" + i), "1");
      if (HasFailure()) break;
    }
  }
}

// A returned item keeps the quantity and the values it was received at: Space on it says how it
// is changed (taken out of the note first) and opens nothing. The item dialog open on an item
// typed by hand writes only while that item is still the one it showed: another workstation
// that put the whole entry in the note (its first returned item now numbered as the typed one
// was) or took the item out before this one's OK leaves this one refused, the returned items
// and their marks as they were.
TEST_F(Devolucao, AReturnedItemIsChangedOnlyByTakingItOutOfTheNote) {
  using namespace emissao;
  Exec("create table item_digitado as select * from cdnot00d where NotOrd=1 and NotSeq=1");
  ASSERT_EQ(Conta("item_digitado"), 1);
  ASSERT_EQ(MarcaDevolucao(a.ide, 1, 1, 1), "");
  const std::vector<std::string> marcado = Itens(1);
  auto itens = [&](const std::function<void(TFManNfe&)>& roteiro) {
    Abre<TFManNfe>(FManNfe, nullptr, [&](TFManNfe& t) {
      ASSERT_TRUE(t.cdsNot.Locate("NotOrd", {Variant(1)}));
      t.cdsNotAfterScroll();
      drv.Click(t.cmdPrd);
      ASSERT_EQ(t.pgNfe.ActivePage(), &t.tsIte);
      roteiro(t);
      t.SetModalResult(mrCancel);
    });
  };
  itens([&](TFManNfe& t) {
    ASSERT_TRUE(t.cdsIte.Locate("NotIdeDev", {Variant(a.ide)}));
    const size_t modais = drv.ModalShown.size();
    drv.Focus(t.dbgIte);
    drv.Key(VK_SPACE);
    EXPECT_EQ(drv.LastMessage(), kItemDevolvido);
    EXPECT_EQ(drv.ModalShown.size(), modais);
  });
  EXPECT_EQ(Itens(1), marcado);

  OutraEstacao outra(DM->dbQUIREL.Params);
  std::vector<std::string> todos;
  for (size_t i = 0; i < a.items.size(); ++i) todos.push_back(Item(a, int(i), a.items[i].qtd));
  struct Caso {
    const char* nome;
    std::function<std::string()> outraFaz;
    std::string mensagem;
    std::vector<std::string> itens;   // the note's items afterwards
  } casos[] = {
      {"a entrada inteira no lugar do ítem", [&] { return DevolucaoTotal(a.ide, 1); }, kItemDevolvido, todos},
      {"o ítem excluído", [&] { return ExcluiItemNota(1, 1, 1); }, "O ítem foi excluído em outra estação; reabra a tela.",
       {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("delete from cdnot00d where NotOrd=1");
    Exec("delete from cdnot00dd where NotOrd=1");
    Exec("insert into cdnot00d select * from item_digitado");
    itens([&](TFManNfe& t) {
      ASSERT_TRUE(t.cdsIte.Locate("NotSeq", {Variant(1)}));
      drv.OnModal("fNotIteInd", [&](TForm& f) {
        auto& d = static_cast<TfNotIteInd&>(f);
        drv.Focus(d.edtQtd);
        d.edtQtd.SelectAll();
        drv.Type("50");
        drv.Focus(d.edtVal);
        outra.Em(Momento::AntesDaTrava, c.outraFaz);
        drv.Click(d.cmdOK);
        EXPECT_TRUE(outra.Agiu());
        EXPECT_EQ(outra.Resultado(), "");
        EXPECT_EQ(drv.LastMessage(), c.mensagem);
        EXPECT_EQ(d.ModalResult(), mrCancel);
      });
      drv.Focus(t.dbgIte);
      drv.Key(VK_SPACE);
    });
    EXPECT_EQ(Itens(1), c.itens);
    // every mark is the quantity its item carries
    EXPECT_EQ(Conta("cdnot00dd m left join cdnot00d x on (x.NotOrd=m.NotOrd and x.NotIdeDev=m.NotIde and "
                    "x.NotIteDev=m.NotIte)", "m.NotOrd=1 and (x.NotSeq is null or round(x.NotCQt,4)<>round(m.NotQtd,4))"),
              0);
    EXPECT_EQ(Conta("cdnot00dd", "NotOrd=1"), int(c.itens.size()));
  }
}

// A supplier's note taken in from its XML (the supplier registered by the import, without an
// e-mail) is returned from the issue screen, whole and in part, by a shop of the normal regime
// and by one of the Simples Nacional: the header is saved without an e-mail; the note lists the
// entry; its document is valid, a return referencing the received note by its key, its goods at
// the value they came at and its total the goods plus the ST and the IPI that go back with them,
// whatever the regime. The reference leaves with the last returned item.
TEST_F(Devolucao, AnEntryTakenInFromItsXmlIsReturnedWithADocumentTheAuthorityAccepts) {
  // 4 of product 5 for 100,00 with IPI at 5 %, 3 of product 6 for 60,00 with ST and IPI at 5 %
  NFeCompra n;
  n.destCNPJ = SampleShop::BranchCnpj(1, size.seed);
  n.nNF = 4321;
  ItemCompra i1, i2;
  auto item = [](ItemCompra& i, int cod, const char* qtd, const char* unt, const std::string& tot, const std::string& ipi) {
    i.cProd = "F" + std::to_string(cod);
    i.cEAN = i.cEANTrib = std::to_string(SampleShop::ProductAt(cod, 1).cba);
    i.xProd = SampleShop::ProductAt(cod, 1).dsc;
    i.NCM = SampleShop::ProductAt(cod, 1).ncm;
    i.uCom = i.uTrib = "UN";
    i.qCom = i.qTrib = qtd;
    i.vUnCom = i.vUnTrib = unt;
    i.vProd = tot;
    i.ipi = "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>" + tot + "</vBC><pIPI>5.0000</pIPI><vIPI>" + ipi +
            "</vIPI></IPITrib></IPI>";
  };
  item(i1, 5, "4.0000", "25.0000000000", "100.00", "5.00");
  item(i2, 6, "3.0000", "20.0000000000", "60.00", "3.00");
  i2.CFOP = "5405";
  i2.icms = "<ICMS10><orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>60.00</vBC><pICMS>18.0000</pICMS>"
            "<vICMS>10.80</vICMS><modBCST>4</modBCST><pMVAST>40.0000</pMVAST><vBCST>84.00</vBCST>"
            "<pICMSST>18.0000</pICMSST><vICMSST>4.32</vICMSST></ICMS10>";
  n.itens = {i1, i2};
  n.vProd = "160.00";
  n.vNF = "172.32";
  n.dups = {{"001", "2024-04-15", "172.32"}};
  TempFolder pasta;
  const std::string arquivo = pasta.Path() + "/fornecedor-nfe.xml";
  SaveFile(arquivo, n.Xml());
  TPessoa fornecedor;
  const int ide = ImportaEntrada(arquivo, 1, 0, fornecedor);
  ASSERT_GT(ide, 0);
  const std::string id = std::to_string(ide);
  ASSERT_EQ(Valor("select EntTipLnc from cdent000 where EntIde=" + id), "M");
  ASSERT_EQ(Valor("select group_concat(EntCod order by EntIte) from cdent00d where EntIde=" + id), "5,6");
  ASSERT_EQ(Valor("select ifnull(PesEma,'') from cdpes000 where PesCod=" + std::to_string(fornecedor.codPes)), "");
  Exec("update cdent000 set EntPrc='S' where EntIde=" + id);
  // as an import of before the launch kind was written left it: merchandise all the same
  Exec("update cdent000 set EntTipLnc=null where EntIde=" + id);

  // the return's header, to the supplier the import registered: no e-mail asked
  int ord = 0;
  Abre<TFManNfe>(FManNfe, nullptr, [&](TFManNfe& t) {
    drv.Focus(t.dbgNfe);
    drv.Key(VK_INSERT);
    ASSERT_EQ(t.oque, "INC");
    drv.Focus(t.cmbNat);
    ASSERT_GE(t.cmbNat.Items.IndexOf("DEVOLUCAO DE COMPRA PARA COMERCIALIZACAO"), 0);
    t.cmbNat.SetItemIndex(t.cmbNat.Items.IndexOf("DEVOLUCAO DE COMPRA PARA COMERCIALIZACAO"));
    drv.Focus(t.edtCliCod);
    drv.Type(std::to_string(fornecedor.cod));
    drv.Key(VK_RETURN);
    EXPECT_EQ(t.edtCliEma.Text(), "");
    drv.Click(t.cmdCapOK);
    EXPECT_EQ(drv.LastMessage().find("e-mail"), std::string::npos) << drv.LastMessage();
    EXPECT_EQ(t.oque, "");
    ord = t.cdsNot.FieldByName("NotOrd").AsInteger();
    t.SetModalResult(mrCancel);
  });
  ASSERT_EQ(Valor("select concat(NotNat,'|',NotCod,'|',NotEma) from cdnot000 where NotOrd=" + std::to_string(ord)),
            "6|" + std::to_string(fornecedor.cod) + "|");
  const std::string o = std::to_string(ord);

  struct Caso {
    const char* nome;
    const char* crt;
    bool total;
    const char* vProd;
    const char* vNF;   // the goods, their ST and their IPI
  } casos[] = {
      {"regime normal, devolução total", "3", true, "160.00", "172.32"},
      {"simples nacional, devolução total", "1", true, "160.00", "172.32"},
      {"regime normal, uma unidade", "3", false, "25.00", "26.25"},
      {"simples nacional, uma unidade", "1", false, "25.00", "26.25"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec(std::string("update cdfil000 set FilCrt='") + c.crt + "' where FilCod=1");
    Exec("update cdnot000 set NotSta='D',NotNum=0,NotcNF='',NotID='' where NotOrd=" + o);
    Reconecta();
    std::string xml;
    Abre<TFManNfe>(FManNfe, nullptr, [&](TFManNfe& t) {
      ASSERT_TRUE(t.cdsNot.Locate("NotOrd", {Variant(ord)}));
      t.cdsNotAfterScroll();
      drv.OnModal("FNotEnt", [&](TForm& lista) {
        auto& l = static_cast<TFNotEnt&>(lista);
        ASSERT_TRUE(l.cds.Locate("EntIde", {Variant(ide)}));
        drv.OnModal("FNotEntIte", [&](TForm& f) {
          auto& i = static_cast<TFNotEntIte&>(f);
          if (c.total) {
            i.cmbTipDev.SetItemIndex(2);
            drv.Answer(mrYes);
            i.cmbTipDevSelect(nullptr);
          } else {
            ASSERT_TRUE(i.cdsIte.Locate("EntIte", {Variant(1)}));
            drv.Focus(i.dbg);
            drv.Key(VK_RETURN);
            i.edtQtdaDev.SetValue(1);
            drv.Key(VK_RETURN);
          }
          i.SetModalResult(mrCancel);
        });
        drv.Focus(l.dbg);
        drv.Key(VK_RETURN);
        l.SetModalResult(mrCancel);
      });
      t.cmdImpNfeClick(&t.cmdImpNfe);
      xml = NotaAssinada(t);
      t.SetModalResult(mrCancel);
    });
    ConfereDocumento(xml, drv.LastMessage());
    EXPECT_EQ(Entre(xml, "finNFe"), "4");
    EXPECT_EQ(Entre(Entre(xml, "NFref"), "refNFe"), n.Chave());
    EXPECT_EQ(Linhas("select concat(NotTip,'|',NotChv) from cdnot00i where NotOrd=" + o),
              std::vector<std::string>{"NFE|" + n.Chave()});
    EXPECT_EQ(Entre(Entre(xml, "ICMSTot"), "vProd"), c.vProd);
    EXPECT_EQ(Entre(Entre(xml, "ICMSTot"), "vNF"), c.vNF);

    // the last returned item taken out, the reference goes with it
    if (c.total) {
      EXPECT_EQ(emissao::DevolucaoNada(ide, ord), "");
    } else {
      EXPECT_EQ(emissao::ExcluiItemNota(1, ord, std::stoi(Valor("select NotSeq from cdnot00d where NotOrd=" + o))), "");
    }
    EXPECT_EQ(Conta("cdnot00d", "NotOrd=" + o), 0);
    EXPECT_EQ(Conta("cdnot00i", "NotOrd=" + o), 0);
  }
}

}  // namespace
}  // namespace quirel::test
