// Return marks of a note that gives goods back to a supplier, on the sample shop's purchase
// entries: the kind each set of marks makes, "Devolução Total" and "Nada" with what they remove,
// a quantity above the available one refused, and the selector snapping back to the marks.
#include "core/servico/dwcliente.h"
#include "fiscal/emissao/devolucao.h"
#include "fiscal/emissao/unotentite.h"
#include "support/sample_shop.h"
#include "support/screen_test.h"

namespace quirel::test {
namespace {

class Devolucao : public ScreenTest {
protected:
  SampleShop::Size size;
  SampleShop::Entry a, b;   // two entries of two items or more
  const int nota = 1;

  void SetUp() override {
    ScreenTest::SetUp();
    size.products = 20;
    size.altCodes = 0;
    size.people = 6;
    size.entries = 12;
    size.fiscal = true;
    size.nfeNotes = 1;
    SampleShop::Fill(db, size);
    std::vector<SampleShop::Entry> grandes;
    for (int k = 1; k <= size.entries; ++k)
      if (SampleShop::EntryAt(k, size).items.size() >= 2) grandes.push_back(SampleShop::EntryAt(k, size));
    ASSERT_GE(grandes.size(), 2u);
    a = grandes[0];
    b = grandes[1];
    Exec("update cdnot000 set NotNat=6 where NotOrd=1");
    // the note's items: one that came from entry a, one typed by hand
    Exec("update cdnot00d set NotIdeDev=" + std::to_string(a.ide) + ",NotIteDev=1 where NotOrd=1 and NotSeq=1");
    Reconecta();
  }
  int Marcas(const SampleShop::Entry& e) { return Conta("cdnot00dd", "NotOrd=1 and NotIde=" + std::to_string(e.ide)); }
};

TEST_F(Devolucao, TheMarksMakeTheKindAndEachChoiceIsWrittenWhole) {
  using namespace emissao;
  EXPECT_EQ(TipoDevolucao(a.ide, nota), tdNada);
  // too much is refused and writes nothing
  EXPECT_EQ(MarcaDevolucao(a.ide, 1, nota, a.items[0].qtd + 1), "Quantidade a devolver maior que a disponível !!!");
  EXPECT_EQ(Marcas(a), 0);
  // a part, then everything
  EXPECT_EQ(MarcaDevolucao(a.ide, 1, nota, a.items[0].qtd), "");
  EXPECT_EQ(TipoDevolucao(a.ide, nota), tdParcial);
  for (size_t i = 1; i < a.items.size(); ++i) EXPECT_EQ(MarcaDevolucao(a.ide, int(i) + 1, nota, a.items[i].qtd), "");
  EXPECT_EQ(TipoDevolucao(a.ide, nota), tdTotal);
  // something returned before: the available quantity is what is left
  Exec("update cdent00d set EntQtdDev=1 where EntIde=" + std::to_string(b.ide) + " and EntIte=1");
  EXPECT_EQ(MarcaDevolucao(b.ide, 1, nota, b.items[0].qtd), "Quantidade a devolver maior que a disponível !!!");

  // "Devolução Total" of b: the note's items and a's marks go, b's items are marked whole
  EXPECT_EQ(DevolucaoTotal(b.ide, nota), "");
  EXPECT_EQ(Conta("cdnot00d", "NotOrd=1"), 0);
  EXPECT_EQ(Marcas(a), 0);
  EXPECT_EQ(Marcas(b), int(b.items.size()));
  EXPECT_EQ(Valor("select NotQtd from cdnot00dd where NotOrd=1 and NotIde=" + std::to_string(b.ide) + " and NotIte=1"),
            FormatFloat("0", b.items[0].qtd - 1));
  // "Nada": b's marks go
  EXPECT_EQ(DevolucaoNada(b.ide, nota), "");
  EXPECT_EQ(Marcas(b), 0);

  // one statement refused: nothing of the choice is written
  EXPECT_EQ(MarcaDevolucao(a.ide, 1, nota, 1), "");
  Falha("cdnot00dd", "insert", "NEW.NotIde=" + std::to_string(b.ide) + " and NEW.NotIte=2");
  EXPECT_NE(DevolucaoTotal(b.ide, nota), "");
  EXPECT_EQ(Marcas(a), 1);
  EXPECT_EQ(Marcas(b), 0);
}

TEST_F(Devolucao, AChoiceTheOperatorDeclinesSnapsBackToTheMarks) {
  EXPECT_EQ(emissao::MarcaDevolucao(a.ide, 1, nota, 1), "");
  Abre<TFNotEntIte>(FNotEntIte,
                    [&](TFNotEntIte& t) {
                      t.Ide = a.ide;
                      t.ord = nota;
                    },
                    [&](TFNotEntIte& t) {
                      EXPECT_EQ(t.cmbTipDev.ItemIndex(), 1);
                      t.cmbTipDev.SetItemIndex(0);   // "Nada", declined
                      drv.Answer(mrNo);
                      t.cmbTipDevSelect(nullptr);
                      EXPECT_EQ(t.cmbTipDev.ItemIndex(), 1);
                      EXPECT_EQ(Marcas(a), 1);
                      t.cmbTipDev.SetItemIndex(2);   // "Devolução Total", accepted
                      drv.Answer(mrYes);
                      t.cmbTipDevSelect(nullptr);
                      EXPECT_EQ(t.cmbTipDev.ItemIndex(), 2);
                      EXPECT_EQ(Marcas(a), int(a.items.size()));
                      t.SetModalResult(mrCancel);
                    });
}

}  // namespace
}  // namespace quirel::test
