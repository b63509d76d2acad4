// A note's totals against its items, as the authority adds them up: for every tax class of the
// items, destination, regime (and the industry's own production, IPI, PIS and the NFC-e, where
// they change the groups), items written as the item dialog writes them, the note totalled by
// the items tab and built by the issue screen. Each document is signed and valid against the
// NF-e 4.00 schema, its ICMSTot is the sum of what its items' groups carry, and the note's
// stored totals are the document's (its total the vNF, ST and IPI included).
#include <map>

#include "platform/rtl/sysutils.h"
#include "fiscal/emissao/regras.h"
#include "fiscal/relatorios/ureleminot.h"
#include "platform/os/os.h"
#include "sped/tela/preenche_sped.h"
#include "support/texto_pdf.h"
#include "fiscal/emissao/umannfe.h"
#include "core/servico/dwcliente.h"
#include "nfe/componente.h"
#include "nfe/escrita/suporte_escrita.h"
#include "nfe/notasfiscais.h"
#include "fiscal/emissao/nota_teste.h"
#include "support/sample_shop.h"
#include "support/screen_test.h"

namespace quirel::test {
namespace {

class TotaisNota : public TelaNfe {
protected:
  void SetUp() override {
    TelaNfe::SetUp();
    SaveFile(nfe::TNFeComponente::ArquivoNFeIni(), "[NFCe]\nIdCSC=000001\nCSC=CSCDETESTE0123456789\n");
    // Sales inside the state (2) and to another state (3), for both regimes.
    Exec("replace into tbtip013d (TipCod,TipCrt,TipCFT,TipCFS,TipICSI,TipICST,TipICSTRed,TipICSS,TipICSSRed,"
         "TipPisCST,TipPisAlq,TipCofCST,TipCofAlq) values "
         "(2,3,'5102','5405','40','00','20','60','60','01',1.65,'01',7.6),"
         "(3,3,'6102','6404','40','00','20','60','60','01',1.65,'01',7.6),"
         "(2,1,'5102','5405','300','101','102','500','500','49',0,'49',0),"
         "(3,1,'6102','6404','300','101','102','500','500','49',0,'49',0)");
  }
};

struct Caso {
  const char* nome;
  const char* crt;
  int natureza;          // 2 internal, 3 interstate
  const char* classe;    // the product's ICMS class: "T" taxed, "II" exempt, "FF" substitution
  double reducao;        // the product's base figure (100: none)
  int dPes;              // the recipient's person kind
  const char* industria; // the own production's substitution CST ("": goods of third parties)
  const char* pis;       // the nature's PIS and COFINS CST
  const char* ipi;       // the product's IPI CST ("": no IPI)
  int modelo;
  long long vBC, vICMS, vBCST, vST, vIPI, vPIS;   // the document's totals, in cents
};

// The totals written in the note's row, as the document's ICMSTot names them, in cents.
std::map<std::string, long long> Gravados(TestDatabase& db) {
  const char* campos[][2] = {{"vProd", "NotVco"}, {"vBC", "NotBas"},   {"vICMS", "NotIcm"},
                             {"vBCST", "NotBasST"}, {"vST", "NotIcmST"}, {"vIPI", "NotIpi"},
                             {"vPIS", "NotPisTot"}, {"vCOFINS", "NotCofTot"}, {"vOutro", "NotOut"},
                             {"vNF", "NotTot"}};
  std::map<std::string, long long> r;
  for (auto& c : campos)
    r[c[0]] = std::stoll(db.Scalar(std::string("select round(") + c[1] + "*100) from cdnot000 where NotOrd=1"));
  return r;
}

TEST_F(TotaisNota, EveryTaxClassDestinationAndRegimeGivesTotalsThatAreTheSumsOfItsItems) {
  // The companion item: taxed, 59,76 (ICMS 10,76 under the normal regime inside the state, 7,17
  // at the interstate rate of 12 to another state); the case's item 107,88.
  const Caso casos[] = {
      {"tributado, interna", "3", 2, "T", 100, 2, "", "01", "", 55, 16764, 3018, 0, 0, 0, 277},
      {"tributado com redução, interna", "3", 2, "T", 40, 2, "", "01", "", 55, 12449, 2241, 0, 0, 0, 277},
      {"isento, interna", "3", 2, "II", 100, 2, "", "01", "", 55, 5976, 1076, 0, 0, 0, 277},
      {"isento, interestadual (ICMS calculado, CST 40)", "3", 3, "II", 100, 2, "", "01", "", 55, 5976, 717, 0, 0, 0, 277},
      {"substituição, interna", "3", 2, "FF", 100, 2, "", "01", "", 55, 5976, 1076, 0, 0, 0, 277},
      {"substituição, interestadual sem convênio (tributada na interestadual, CST 00)", "3", 3, "FF", 100, 2, "", "01",
       "", 55, 16764, 2012, 0, 0, 0, 277},
      {"indústria, substituição com CST 10", "3", 2, "FF", 100, 2, "10", "01", "", 55, 16764, 3018, 15103, 777, 0, 277},
      {"indústria, substituição com CST 60", "3", 2, "FF", 100, 2, "60", "01", "", 55, 5976, 1076, 0, 0, 0, 277},
      {"PIS e COFINS não tributados (04)", "3", 2, "T", 100, 2, "", "04", "", 55, 16764, 3018, 0, 0, 0, 0},
      {"IPI tributado (50)", "3", 2, "T", 100, 2, "", "01", "50", 55, 16764, 3018, 0, 0, 1079, 277},
      {"IPI não tributado (53)", "3", 2, "T", 100, 2, "", "01", "53", 55, 16764, 3018, 0, 0, 0, 277},
      {"NFC-e: sem IPI", "3", 2, "T", 100, 2, "", "01", "50", 65, 16764, 3018, 0, 0, 0, 277},
      {"Simples, tributado, contribuinte (101 com crédito)", "1", 2, "T", 100, 2, "", "49", "", 55, 0, 0, 0, 0, 0, 0},
      {"Simples, tributado, consumidor (102)", "1", 2, "T", 100, 0, "", "49", "", 55, 0, 0, 0, 0, 0, 0},
      {"Simples, tributado, interestadual (101)", "1", 3, "T", 100, 2, "", "49", "", 55, 0, 0, 0, 0, 0, 0},
      {"Simples, isento, interestadual", "1", 3, "II", 100, 2, "", "49", "", 55, 0, 0, 0, 0, 0, 0},
      {"Simples, substituição, interestadual (500)", "1", 3, "FF", 100, 2, "", "49", "", 55, 0, 0, 0, 0, 0, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec(std::string("update cdfil000 set FilCrt='") + c.crt + "',FilNFeMod=" + std::to_string(c.modelo) +
         ",FilInd=" + (*c.industria ? "'S'" : "'N'") + " where FilCod=1");
    Exec(std::string("update tbtip013d set TipPisCST='") + c.pis + "',TipCofCST='" + c.pis + "' where TipCrt=" + c.crt);
    // The note starts again, unnumbered, to a recipient of São Paulo or of Rio de Janeiro.
    Exec("delete from cdnot00d where NotOrd=1");
    Exec("delete from cdnotxml where NotOrd=1");
    Exec("update cdnot000 set NotSta='D',NotNum=0,NotMod=55,NotcNF='',NotcDV='',NotID='',NotNat=" +
         std::to_string(c.natureza) + ",NotOpr=" + (c.natureza == 3 ? "'E'" : "'I'") +
         ",NotMunIBGE=" + (c.natureza == 3 ? "'3304557'" : "'3550308'") + " where NotOrd=1");
    Reconecta();

    TNatOp nat = DM->LoadNatOp(1, c.natureza, c.dPes, c.natureza == 3 ? "RJ" : "SP");
    ASSERT_EQ(nat.idDest, c.natureza == 3 ? "2" : "1");
    if (*c.industria) {
      nat.Prop = nat.Terc;
      nat.Prop.SUBST.CST_ICMS = c.industria;
    }
    auto item = [&](int cod, double qtd, double unt, const std::string& classe, double reducao, bool propria,
                    const std::string& ipi) {
      SampleShop::Product sp = SampleShop::ProductAt(cod, size.seed);
      TProd p;
      p.cod = cod;
      p.cba = std::to_string(sp.cba);
      p.ncm = sp.ncm;
      p.icmImp = classe;
      p.icmAlq = c.crt == std::string("1") ? 2.56 : 18;
      p.icmBas = reducao;
      p.icmBasSmp = "S";
      p.mva = 40;
      p.TipIte = propria ? "04" : "00";
      p.pisCod = p.cofCod = "01";
      p.IpiCod = ipi.empty() ? 99 : 1;
      p.IpiCst = ipi.empty() ? "99" : ipi;
      p.IpiClc = "%";
      p.IpiAlq = 10;
      p.IUF.IcmIUF = 12;
      p.IUF.icmAlq = 18;
      const double tot = emissao::TotalItem(qtd, unt);
      emissao::TItemComum comum{1, 1, cod, p.cba, "UN", 1, qtd, unt, tot, p.cba};
      emissao::TItemDialogo e{c.crt, *c.industria != 0, nat, p, c.dPes, qtd, 1, tot};
      emissao::TColunas col = emissao::ColunasComuns(comum);
      for (const auto& x : emissao::ImpostosDialogo(e)) col.push_back(x);
      Exec("insert into cdnot00d set " + emissao::Junta(col));
    };
    item(1, 3, 19.92, "T", 100, false, "");
    item(2, 4, 26.97, c.classe, c.reducao, *c.industria != 0, c.ipi);

    std::string xml;
    Abre<TFManNfe>(FManNfe, nullptr, [&](TFManNfe& t) {
      ASSERT_TRUE(t.cdsNot.Locate("NotOrd", {Variant(1)}));
      t.cdsNotAfterScroll();
      t.AbreItens();   // the items tab totals the note
      xml = NotaAssinada(t);
      t.SetModalResult(mrCancel);
    });
    ASSERT_FALSE(xml.empty()) << drv.LastMessage();
    EXPECT_EQ(escrita::ValidarEsquema(xml), "");
    EXPECT_NE(xml.find("<mod>" + std::to_string(c.modelo) + "</mod>"), std::string::npos);
    EXPECT_EQ(escrita::ConferirTotais(xml), "");
    const std::pair<const char*, long long> esperados[] = {{"vBC", c.vBC},   {"vICMS", c.vICMS}, {"vBCST", c.vBCST},
                                                           {"vST", c.vST},   {"vIPI", c.vIPI},   {"vPIS", c.vPIS},
                                                           {"vProd", 16764}};
    for (auto [campo, v] : esperados) EXPECT_EQ(escrita::TotalEmCentavos(xml, campo), v) << campo;
    for (auto [campo, v] : Gravados(db)) EXPECT_EQ(v, escrita::TotalEmCentavos(xml, campo)) << "gravado " << campo;
  }
}

// The notes of March of the sample shop (branch 1, production, authorised, keeping their
// documents): the list, the issued-notes summary and the SPED file read them.
class TotalDoDocumento : public TelaNfe {
protected:
  void Loja(SampleShop::Size& s) const override {
    s.nfeNotes = 0;
    s.notes = 3;
    s.notesXml = true;
    s.year = 2024;
    s.month = 3;
  }
};

// A sale whose item carries 5,40 of ST (100,00 of goods) and a return to the supplier with 12,00
// of returned IPI (120,00 of goods), totalled by the items tab: the list shows, the issued-notes
// summary and its package sum and the SPED's C100 declares each note at its document's vNF
// (105,40 and 132,00), never at its goods' total.
TEST_F(TotalDoDocumento, TheNotesTotalIsItsDocumentsInTheListTheSummaryThePackageAndC100) {
  const std::string colunas =
      "insert into cdnot00d (NotFil,NotOrd,NotSeq,NotInt,NotCod,NotCFOP,NotCQt,NotCVl,NotCUn,NotCEmb,NotTQt,NotTVl,"
      "NotTUn,NotTEmb,NotTot,NotICst,NotIBas,NotIAlq,NotIImp,NotISTBas,NotISTAlq,NotISTImp,NotPCst,NotCCst,NotIpiCod,"
      "NotIpiBasDev,NotIpiValDev) values ";
  const std::string cba = std::to_string(SampleShop::ProductAt(1, size.seed).cba);
  Exec(colunas + "(1,1,1,1," + cba + ",'5401',1,100,'UN',1,1,100,'UN',1,100,'10',100,18,18,130,18,5.40,'01','01','99',0,0)");
  Exec(colunas + "(1,2,1,1," + cba + ",'5202',1,120,'UN',1,1,120,'UN',1,120,'00',120,18,21.60,0,0,0,'01','01','99',120,12)");
  Exec("update cdnot000 set NotNat=2 where NotFil=1 and NotOrd=1");
  Exec("update cdnot000 set NotNat=6 where NotFil=1 and NotOrd=2");
  const std::string terceira = Valor("select format(NotTot,2,'pt_BR') from cdnot000 where NotFil=1 and NotOrd=3");
  const double soma = 105.40 + 132.00 + std::stod(Valor("select NotTot from cdnot000 where NotFil=1 and NotOrd=3"));

  Abre<TFManNfe>(FManNfe, nullptr, [&](TFManNfe& t) {
    for (int ord : {1, 2}) {
      // Totalled while typed, as the items tab does before the note is sent.
      Exec("update cdnot000 set NotSta='D' where NotFil=1 and NotOrd=" + std::to_string(ord));
      t.RefrescaLista();
      ASSERT_TRUE(t.cdsNot.Locate("NotOrd", {Variant(ord)}));
      t.cdsNotAfterScroll();
      drv.Click(t.cmdPrd);
      ASSERT_EQ(t.pgNfe.ActivePage(), &t.tsIte);
      t.AbreModo("");
      Exec("update cdnot000 set NotSta='A' where NotFil=1 and NotOrd=" + std::to_string(ord));
    }
    t.RefrescaLista();
    std::map<int, std::string> lista;
    for (t.cdsNot.First(); !t.cdsNot.Eof(); t.cdsNot.Next())
      lista[t.cdsNot.FieldByName("NotOrd").AsInteger()] = t.cdsNot.FieldByName("NotTot").DisplayText();
    EXPECT_EQ(lista, (std::map<int, std::string>{{1, "105,40"}, {2, "132,00"}, {3, terceira}}));
    t.SetModalResult(mrCancel);
  });
  EXPECT_EQ(Valor("select concat(format(NotVco,2),'|',format(NotTot,2)) from cdnot000 where NotOrd=1"), "100.00|105.40");
  EXPECT_EQ(Valor("select concat(format(NotVco,2),'|',format(NotTot,2)) from cdnot000 where NotOrd=2"), "120.00|132.00");

  Abre<TFRelEmiNot>(FRelEmiNot, nullptr, [&](TFRelEmiNot& t) {
    t.edtIni.SetDate(EncodeDate(2024, 3, 1));
    t.edtFim.SetDate(EncodeDate(2024, 3, 31));
    t.cmdFlt.Click();
    EXPECT_EQ(t.edtEmi.Text(), "3");
    EXPECT_EQ(t.edtEmiTot.Text(), FormatFloat("###,###,##0.00", soma));
    // The accountant's package, into a folder: its printed list carries each note's total and
    // the sum.
    const std::string pasta = drives.Path() + "/contabil";
    ForceDirectories(pasta);
    ASSERT_TRUE(drv.Popup(t.cmdEnv, "mnuGerArq"));
    drv.AnswerFile(pasta);
    t.cmdDir.Click();
    const std::string pdf = TextoPDF(pasta + "/NFEmitidas.pdf");
    for (const std::string& v : {std::string("105,40"), std::string("132,00"), t.edtEmiTot.Text()})
      EXPECT_NE(pdf.find(v), std::string::npos) << v << "\n" << pdf;
    EXPECT_EQ(pdf.find("100,00"), std::string::npos) << pdf;
    EXPECT_EQ(pdf.find("120,00"), std::string::npos) << pdf;
    t.SetModalResult(mrCancel);
  });

  sped::TPeriodoSped p;
  p.SpdFil = 1;
  p.SpdDti = EncodeDate(2024, 3, 1);
  p.SpdDtf = EncodeDate(2024, 3, 31);
  p.SpdRef = "2403";
  sped::TSPEDFiscal sf;
  std::vector<std::string> mensagens;
  const std::string arquivo = sped::GeraSped(sf, p, *DM, sped::TModoGeracao::Original, mensagens);
  std::map<std::string, std::string> c100;   // NUM_DOC -> VL_DOC of the notes issued
  const std::string texto = LoadFile(arquivo);
  for (std::string linha : SplitString(texto, '\n')) {
    // "|C100|1|0|...": field 0 is what stands before the first bar, REG is field 1
    linha = Trim(linha);
    if (linha.rfind("|C100|1|0|", 0) != 0) continue;
    const std::vector<std::string> campos = SplitString(linha, '|');
    c100[campos.at(8)] = campos.at(12);
  }
  EXPECT_EQ(c100["000000001"], "105,40") << texto;
  EXPECT_EQ(c100["000000002"], "132,00");
}

}  // namespace
}  // namespace quirel::test
