// Every person's code box follows one rule, typed into as a clerk types ahead of the screen: the
// keys the box names (a letter; a letter or a digit 1 to 9; in the NF-e recipient a letter, or a
// digit once the box holds more than four characters) open the person search with them, which
// lists at once what they make; the keys typed after go on into the search, Enter on its one row
// takes it, Esc leaves the box as it was, and a code nobody has is named as typed. The other keys
// are the code typed into the box itself.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/pessoa/codigopessoa.h"
#include "core/pessoa/upessoabsc.h"
#include "core/servico/dwcliente.h"
#include "finance/cadastros/ucontrola.h"
#include "finance/comandas/uposorc.h"
#include "finance/contas/ulncdsp.h"
#include "finance/convenios/umancnv.h"
#include "fiscal/emissao/umannfe.h"
#include "products/relatorios/urelmov.h"
#include "products/relatorios/urelpro.h"
#include "purchases/entrada/uentest.h"
#include "support/digitacao.h"
#include "support/sample_shop.h"
#include "support/screen_test.h"

namespace quirel::test {
namespace {

// A person's box of a screen: the screen opened as its callers open it, the box with the focus.
struct Caixa {
  const char* nome;
  const char* papel;      // "C" customers, "F" suppliers
  TAbrePesquisa abre;
  const char* zeroDisse;  // what "0" and Enter say ("" nothing)
  const char* zeroFica;   // what the box holds afterwards
  // Opens the screen, gives the box (and the name shown beside it) to `usa`, closes the screen.
  std::function<void(const std::function<void(TCustomEdit& caixa, TCustomEdit& nome)>& usa)> tela;
};

// What the search showed when it opened: its text and the codes it listed ("-" none listed).
struct Aberta {
  std::string texto, lista;
  bool operator==(const Aberta&) const = default;
  friend void PrintTo(const Aberta& a, std::ostream* os) { *os << "{\"" << a.texto << "\" lista " << a.lista << "}"; }
};

class Caixas : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    SetPortaServico(9);   // no companion service: the NF-e list's events stay empty
    SampleShop::Size s;
    s.products = 1;
    s.altCodes = 0;
    s.people = 0;
    s.fiscal = true;
    SampleShop::Fill(db, s);
    // One company customer and supplier under the same code, one natural person customer.
    Exec("insert into cdpes000 (PesCod,PesNom,PesFan,PesCPFJ,PesTip,PesEst,PesCidIBGE,PesCep,PesEnd,PesEndNum,PesBai,"
         "PesCnt,PesEma) values "
         "(901,'ALFA COMERCIO LTDA','ALFA','11222333000181',2,'SP','3550308','01310100','AVENIDA PAULISTA','100',"
         "'BELA VISTA','N','alfa@quirel.test'),"
         "(902,'BETA SOUZA','BETA','52998224725',1,'SP','3550308','01310100','AVENIDA PAULISTA','200','BELA VISTA','N',"
         "'beta@quirel.test')");
    Exec("insert into cdcli000 (CliCod,CliNom,CliCad,CliAtv) values (123456,'ALFA COMERCIO LTDA',901,'S'),"
         "(35,'BETA SOUZA',902,'S')");
    Exec("insert into cdfor000 (ForCod,ForRaz,ForCGC,ForCad,ForAtv) values (123456,'ALFA COMERCIO LTDA',"
         "'11222333000181',901,'S')");
    Reconecta();
  }
  void TearDown() override {
    SetPortaServico(0);
    ScreenTest::TearDown();
  }

  static std::string Lista(TFPesPsq& p) {
    if (!p.cds.Active()) return "-";
    std::string s;
    for (p.cds.First(); !p.cds.Eof(); p.cds.Next()) s += (s.empty() ? "" : ",") + p.cds.FieldByName("codigo").AsString();
    p.cds.First();
    return s;
  }

  // Types `teclas` into the box, the search expected to open `vezes` times; what it showed each
  // time it opened goes into `abertas`.
  void Digita(const std::string& teclas, std::vector<Aberta>& abertas, int vezes) {
    DigitaAdiante(drv, teclas, "FPesPsq", vezes, [&](TForm&) { abertas.push_back({FPesPsq->edtPes.Text(), Lista(*FPesPsq)}); });
  }

  using Usa = const std::function<void(TCustomEdit& caixa, TCustomEdit& nome)>&;
  // The box `caixa` of screen T (a member), with `nome` beside it: the screen opened as its callers open it
  // (`campos`), the focus brought to the box (by `vai`, else straight), closed after `usa`.
  template <class T, class C, class N>
  std::function<void(Usa)> Tela(T*& global, std::function<void(T&)> campos, C caixa, N nome,
                                std::function<void(T&)> vai = {}) {
    return [this, &global, campos, caixa, nome, vai](Usa usa) {
      Abre<T>(global, campos, [&](T& t) {
        if (vai) vai(t);
        drv.Focus(t.*caixa);
        usa(t.*caixa, t.*nome);
        t.SetModalResult(mrCancel);
      });
    };
  }

  std::vector<Caixa> Todas() {
    using enum TAbrePesquisa;
    return {
        {"fornecedor da entrada", "F", LetraOuDigito, "Fornecedor não conhecido: 0 !!!", "0",
         Tela<TFEntEst>(FEntEst, [](TFEntEst& f) { f.oque = 1; f.fil = 1; }, &TFEntEst::edtForCod, &TFEntEst::edtForNom,
                        [&](TFEntEst& f) { drv.Click(f.panMan); })},
        {"fornecedor da despesa", "F", LetraOuDigito, "Fornecedor não conhecido: 0 !!!", "0",
         Tela<TFLncDspDet>(FLncDspDet, [](TFLncDspDet& d) { d.ref = "202403"; }, &TFLncDspDet::edtEntFor,
                           &TFLncDspDet::edtForNom)},
        {"cliente da posição de pedidos", "C", LetraOuDigito, "", "",
         Tela<TfPosOrc>(fPosOrc, {}, &TfPosOrc::edtCli, &TfPosOrc::edtCliNom)},
        {"administrador do convênio", "C", LetraOuDigito, "Convenente não conhecido !!!", "",
         Tela<TFManCnv>(FManCnv, {}, &TFManCnv::edtAdm, &TFManCnv::edtAdmNom, [&](TFManCnv& t) {
           drv.Focus(t.dbgCnv);
           drv.Key(VK_INSERT);
           ASSERT_EQ(t.oque, "IB");
         })},
        {"conveniado", "C", LetraOuDigito, "", "0",
         Tela<TfManCnvCli>(fManCnvCli, [](TfManCnvCli& d) { d.cnv = 1; d.oque = "I"; }, &TfManCnvCli::edtCli,
                           &TfManCnvCli::edtCliNom)},
        {"controladora da credenciadora", "F", Letra, "Controladora não possui CNPJ/MF", "0",
         Tela<TFCrtIndAdm>(FCrtIndAdm, [](TFCrtIndAdm& c) { c.oque = "I"; }, &TFCrtIndAdm::edtFor,
                           &TFCrtIndAdm::edtForNom)},
        {"controladora da conta bancária", "F", LetraOuDigito, "Controladora não possui CNPJ/MF", "0",
         Tela<TFBcoIndMan>(FBcoIndMan, [](TFBcoIndMan& c) { c.oque = "I"; }, &TFBcoIndMan::edtFor,
                           &TFBcoIndMan::edtForNom)},
        {"fornecedor do relatório de produtos", "F", Letra, "", "0",
         Tela<TFRelPro>(FRelPro, {}, &TFRelPro::edtForCod, &TFRelPro::edtForNom)},
        {"fornecedor da movimentação de vendas", "F", LetraOuDigito, "", "0",
         Tela<TFRelMov>(FRelMov, {}, &TFRelMov::edtForCod, &TFRelMov::edtForNom)},
        {"destinatário da NF-e", "C", Documento, "Cliente não cadastrado: 0 !!!", "0",
         Tela<TFManNfe>(FManNfe, {}, &TFManNfe::edtCliCod, &TFManNfe::edtCliNom, [&](TFManNfe& t) {
           drv.Focus(t.dbgNfe);
           drv.Key(VK_INSERT);
           ASSERT_EQ(t.oque, "INC");
           drv.Focus(t.cmbNat);
           const int i = t.cmbNat.Items.IndexOf("VENDA DE MERCADORIA");
           ASSERT_GE(i, 0);
           t.cmbNat.SetItemIndex(i);
         })},
    };
  }
};

TEST_F(Caixas, EveryPersonBoxOpensTheSearchItsKeysNameAndKeepsWhatTheSearchLeaves) {
  struct Caso {
    const char* nome;
    std::string teclas;
    int vezes;                   // times the search opens
    std::vector<Aberta> abertas;   // what it showed on opening
    const char* fica;            // the box afterwards (nullptr: as before the keys)
    std::string disse;           // the last message ("" none)
  };
  for (const Caixa& cx : Todas()) {
    SCOPED_TRACE(cx.nome);
    const bool digitoAbre = cx.abre == TAbrePesquisa::LetraOuDigito;
    const bool documento = cx.abre == TAbrePesquisa::Documento;
    const std::string naoTem = std::string(cx.papel) == "F" ? "Fornecedor não conhecido" : "Cliente não cadastrado";
    std::vector<Caso> casos = {
        // A code typed whole and Enter: opened by its first digit (or, in the recipient's box, by
        // the sixth with the five before it), the search lists the code and Enter takes it.
        {"código inteiro", "123456\r", digitoAbre || documento,
         digitoAbre ? std::vector<Aberta>{{"1", ""}} : documento ? std::vector<Aberta>{{"123456", "123456"}}
                                                                  : std::vector<Aberta>{},
         "123456", ""},
        // A letter opens the search with it, listed at once; Enter searches the name anywhere
        // and the grid's Enter takes the one row.
        {"letra", "al\r\r", 1, {{"A", "123456"}}, "123456", ""},
        // A search left with Esc keeps the person the box held, never 0 nor another.
        {"Esc", "al\r\rm\x1b", 2, {{"A", "123456"}, {"M", ""}}, "123456", ""},
        // A code nobody has is named as typed: by the search that opened on its first digit
        // (left with Esc, the box as it was), or by the box that took it.
        {"desconhecido", digitoAbre ? "78\r\x1b" : "78\r", digitoAbre, digitoAbre ? std::vector<Aberta>{{"7", ""}}
                                                                                 : std::vector<Aberta>{},
         digitoAbre ? nullptr : "78", naoTem + ": 78 !!!"},
        // "0" opens nothing: typed, it is what the box makes of it.
        {"zero", "0\r", 0, {}, cx.zeroFica, cx.zeroDisse},
    };
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      drv.Dialogs.clear();
      cx.tela([&](TCustomEdit& caixa, TCustomEdit&) {
        const std::string antes = caixa.Text();
        std::vector<Aberta> abertas;
        Digita(c.teclas, abertas, c.vezes);
        EXPECT_EQ(abertas, c.abertas);
        EXPECT_EQ(caixa.Text(), c.fica ? c.fica : antes);
        EXPECT_EQ(drv.LastMessage(), c.disse);
      });
    }
  }
  EXPECT_TRUE(drv.Failures.empty());
}

// A CPF or CNPJ typed in full into the NF-e recipient's box: the box holds the first five digits,
// the sixth opens the search by document with them, the rest go on into it; Enter takes the one
// person listed and, in the box, the recipient, whose code the note is saved with. The box was
// once a code box of nine characters that cut the CPF and refused a number nobody typed.
TEST_F(Caixas, TheRecipientsCpfOrCnpjTypedInFullFindsItsPerson) {
  struct Caso {
    const char* documento;
    Aberta aberta;
    const char* codigo;
    const char* nome;
  } casos[] = {{"52998224725", {"529982", "35"}, "35", "BETA SOUZA"},
               {"11222333000181", {"112223", "123456"}, "123456", "ALFA COMERCIO LTDA"}};
  const Caixa nfe = Todas().back();
  ASSERT_EQ(std::string(nfe.nome), "destinatário da NF-e");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.documento);
    drv.Dialogs.clear();
    nfe.tela([&](TCustomEdit& caixa, TCustomEdit& nome) {
      std::vector<Aberta> abertas;
      Digita(c.documento + std::string("\r\r"), abertas, 1);
      EXPECT_EQ(abertas, std::vector<Aberta>{c.aberta});
      EXPECT_EQ(caixa.Text(), c.codigo);
      EXPECT_EQ(nome.Text(), c.nome);
      EXPECT_EQ(drv.LastMessage(), "");
      drv.Click(FManNfe->cmdCapOK);
      EXPECT_EQ(FManNfe->oque, "");
    });
  }
  EXPECT_EQ(Linhas("select NotCod,NotRaz from cdnot000 order by NotOrd"),
            (std::vector<std::string>{"35|BETA SOUZA", "123456|ALFA COMERCIO LTDA"}));
  // Pasted whole into the box, which takes a code, a CNPJ stays as pasted and is refused so named.
  drv.Dialogs.clear();
  nfe.tela([&](TCustomEdit& caixa, TCustomEdit&) {
    drv.Clipboard = "11222333000181";
    drv.Key('V', ssCtrl);
    EXPECT_EQ(caixa.Text(), "11222333000181");
    drv.Key(VK_RETURN);
    EXPECT_EQ(drv.LastMessage(), "Cliente não cadastrado: 11222333000181 !!!");
    EXPECT_EQ(caixa.Text(), "11222333000181");
  });
  EXPECT_TRUE(drv.Failures.empty());
}

}  // namespace
}  // namespace quirel::test
