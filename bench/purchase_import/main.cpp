// Milliseconds to import a 500-item supplier NF-e (layout 4.00 inside an nfeProc) into a complete
// purchase entry (supplier, header, title, archive, both item tables) against a register of
// 200,000 products, half of the items matched by the supplier's saved link and half by barcode
// (commercial EAN-13 or tributary GTIN-14); beside the milliseconds the NF-e reader alone needs
// for the same bytes, and beside its floor: on the same connection and database, the reader, the
// same look-ups as three set-based SELECTs (the note's supplier links, the barcodes of the items
// without one, the rows of the products found) and the same rows the import wrote, written by
// one multi-row insert per table in one transaction. Medians of rounds interleaved import,
// reader, floor, the previous round's rows removed and the file written before each clock
// starts; the last two lines are the ratios over the reader and over the floor.
//
// Server: 127.0.0.1:3309 (or QUIREL_TEST_DB_HOST / QUIREL_TEST_DB_PORT), a database of its own
// at the newest schema, made by the tests' account.
// Usage: bench_purchase_import [rounds] [--rapido]   (default 5 after one of warm-up, medians;
// quick: 6 items against 2,000 products, one round)
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/dm/udm.h"
#include "core/pessoa/upessoa.h"
#include "nfe/nfe.h"
#include "platform/rtl/sysutils.h"
#include "purchases/entrada/uentprd.h"
#include "purchases/entrada/uentregras.h"
#include "support/newest_schema.h"

#include "../comum/medicao.h"
#include "../comum/nota_compra.h"
#include "../comum/pasta.h"
#include "../comum/rapido.h"

namespace {

int kProdutos = 200000;
int kItens = 500;
using bench::compra::Exec;

// The rows of `tabela` that satisfy `onde`, as one multi-row statement (`verbo` "insert into"
// or "replace into") that writes them again as they are.
std::string Linhas(TDM& dm, const std::string& verbo, const std::string& tabela, const std::string& onde) {
  TSQLQuery& q = dm.qrInterno;
  if (!dm.FazInterno("select * from " + tabela + " where " + onde, 'A') || q.IsEmpty()) {
    std::fprintf(stderr, "a importação não escreveu %s\n", tabela.c_str());
    std::exit(1);
  }
  std::string s = verbo + " " + tabela + " (";
  for (int i = 0; i < q.FieldCount(); ++i) s += (i ? "," : "") + q.Fields(i).FieldName();
  s += ") values ";
  for (q.First(); !q.Eof(); q.Next()) {
    s += q.RecNo() > 1 ? ",(" : "(";
    for (int i = 0; i < q.FieldCount(); ++i) s += (i ? "," : "") + SqlLiteral(q.Fields(i).Value());
    s += ")";
  }
  return s;
}

// "a,b,c" of the texts given.
std::string Lista(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += (s.empty() ? "" : ",") + x;
  return s;
}

// The floor's look-ups for a note read by the reader: the same three questions the import asks,
// each as one plain set-based SELECT over the note's codes. The rows are read as the import
// reads them (every field of every row).
void Consultas(TDM& dm, const nfe::TNFe& n) {
  auto abre = [&](const std::string& sql) {
    if (!dm.FazInterno(sql, 'A')) {
      std::fprintf(stderr, "falhou: %.200s\n", sql.c_str());
      std::exit(1);
    }
    TSQLQuery& q = dm.qrInterno;
    std::vector<std::string> r;
    for (q.First(); !q.Eof(); q.Next()) {
      r.push_back(q.Fields(0).AsString());
      for (int i = 1; i < q.FieldCount(); ++i) q.Fields(i).AsString();
    }
    return r;
  };
  std::vector<std::string> codigos, barras;
  for (int i = 0; i < n.Det.Count(); ++i) codigos.push_back(QuotedStr(n.Det[i].Prod.cProd));
  const std::vector<std::string> ligados =
      abre("select PreCod,PreCodFor,PreUnd,PreEmb,PreInd from cdpre00x where PreFor=1 and PreCodFor in (" +
           Lista(codigos) + ")");
  // the barcodes of the items (only those without a link carry one here)
  for (int i = 0; i < n.Det.Count(); ++i)
    for (const std::string* e : {&n.Det[i].Prod.cEANTrib, &n.Det[i].Prod.cEAN})
      if (int64_t b = EanUtilizavel(*e)) barras.push_back(TEntPrd::TextoBusca(b));
  std::vector<std::string> produtos = ligados;
  for (const std::string& c : abre("select PreCod,PreCba from cdpre000 where PreCba in (" + Lista(barras) +
                                   ") union all select PreCod,PreAlt from cdpre00d where PreAlt in (" +
                                   Lista(barras) + ")"))
    produtos.push_back(c);
  abre("select p.PreCod,p.PreCba,p.PreNcm,p.PreCest,p.PreExtIPI,p.PreDsc,p.PreUnd,p.PreLcr,p.PreOri,p.PreVnd,"
       "p.PreVnP,p.PreMva,p.PreIST,p.PreBST,i.IcmAlq,i.IcmBas,i.IcmImp,i.IcmSmp,i.IcmDsc,e.PreQtd,e.PreMin,"
       "e.PreMax,e.PreRep,p.PreImp,p.PreTipIte,u.TipTip as PreTip from cdpre000 p left outer join cdicm000 i on "
       "(i.IcmCod=p.PreImp) left outer join tbtip003 u on (u.TipCod=p.PreUnd) left outer join cdpre00e e on "
       "(e.PreCod=p.PreCod and e.PreFil=1) where p.PreCod in (" + Lista(produtos) + ")");
}

}  // namespace

int main(int argc, char** argv) {
  bench::ManterMemoria();
  TDM::ShowMessage = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
  TDM::ShowError = TDM::ShowMessage;
  const bool rapido = bench::Rapido(argc, argv);
  int rodadas = rapido ? 1 : argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  if (rapido) {
    kProdutos = 2000;
    kItens = 6;   // the items name products 300, 600 ... 300 n
  }
  const bench::PastaPropria pasta("bench-compra");
  const std::string& tmp = pasta.Caminho();
  setenv("QUIREL_DRIVES", tmp.c_str(), 1);

  int rc = 0;
  {
    quirel::test::NewestSchemaDatabase db;
    TDM dm(TDM::NoConnect);
    dm.dbQUIREL.Params.Assign(db.Params());
    DM = &dm;
    bench::compra::Semeia(dm, kProdutos, kItens);

    const std::string xml = bench::compra::Documento(kItens);
    const std::string arquivo = tmp + "/" + bench::compra::kChave + "-nfe.xml";
    {
      nfe::TNFe n;
      if (!n.SetXMLString(xml).empty() || n.Det.Count() != kItens) {
        std::fprintf(stderr, "documento de teste ilegível\n");
        std::exit(1);
      }
    }
    int ligados = -1;
    auto limpa = [&] {
      for (const char* t : {"cdent000", "cdent00d", "cdent00do", "cdent00x", "cdfor00p"})
        Exec(dm, std::string("delete from ") + t);
    };
    auto importa = [&] {
      limpa();
      SaveFile(arquivo, xml);
      TPessoa f;
      return bench::Cronometrar([&] { ImportaEntrada(arquivo, 1, 0, f); });
    };
    // The rows one import writes, to be written again by the floor: the supplier (replaced, as
    // the import saves it), the header, its title, its archive and both item tables.
    importa();
    dm.FazConsult("select EntIde from cdent000");
    const std::string ide = dm.qrConsult.FieldByName("EntIde").AsString();
    const std::vector<std::string> escritas = {
        Linhas(dm, "replace into", "cdpes000", "PesCod=1"),    Linhas(dm, "replace into", "cdfor000", "ForCod=1"),
        Linhas(dm, "insert into", "cdent000", "EntIde=" + ide), Linhas(dm, "insert into", "cdfor00p", "ForIde=" + ide),
        Linhas(dm, "insert into", "cdent00x", "EntIde=" + ide), Linhas(dm, "insert into", "cdent00do", "EntIde=" + ide),
        Linhas(dm, "insert into", "cdent00d", "EntIde=" + ide)};
    std::vector<bench::Comparacao> c = bench::IntercalarReguas(
        rapido ? 0 : 1, rodadas, importa,
        [&] {
          auto n = std::make_unique<nfe::TNFe>();
          return bench::Cronometrar([&] { n->SetXMLString(xml); });
        },
        [&] {
          limpa();
          auto n = std::make_unique<nfe::TNFe>();
          return bench::Cronometrar([&] {
            n->SetXMLString(xml);
            Consultas(dm, *n);
            dm.dbQUIREL.StartTransaction();
            for (const std::string& e : escritas) Exec(dm, e);
            dm.dbQUIREL.Commit();
          });
        });
    limpa();
    importa();   // the last round's rows are the import's, to be checked
    dm.FazConsult("select count(*) as n from cdent00d where EntCod<>0");
    ligados = static_cast<int>(dm.qrConsult.FieldByName("n").AsInteger());
    DM = nullptr;
    bench::MostrarRegua("o leitor de NF-e sozinho (TNFe::SetXMLString) sobre os mesmos bytes; e o piso: o leitor, as "
                        "mesmas consultas em três SELECTs de conjunto e as mesmas linhas gravadas por um insert de "
                        "várias linhas por tabela, numa transação, na mesma conexão e no mesmo banco");
    bench::MostrarRodadas(c[0]);
    std::printf("documento: %d itens, %zu bytes; cadastro: %d produtos; itens vinculados: %d\n", kItens, xml.size(),
                kProdutos, ligados);
    std::printf("importação completa (ImportaEntrada): %.1f ms (meta: abaixo de 1000 ms)\n", c[0].Lado());
    std::printf("só a leitura do XML (TNFe::SetXMLString): %.1f ms\n", c[0].Regua());
    std::printf("piso (leitura, consultas de conjunto, inserts de várias linhas): %.1f ms\n", c[1].Regua());
    std::printf("razão sobre o leitor: %.2f (meta: < 25)\n", c[0].Razao());
    std::printf("razão sobre o piso: %.2f (meta: < 2)\n", c[1].Razao());
    if (ligados != kItens) rc = 1;
  }
  return rc;
}
