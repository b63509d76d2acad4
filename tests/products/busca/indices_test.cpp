// The searches of the counter screens use an index on a register of thousands of products:
// the description prefix of the picker, the barcode and alternative code lookups, the price
// change's read by code. A full scan of a product table fails the test.
#include <gtest/gtest.h>

#include "core/dm/udm.h"
#include "platform/rtl/sysutils.h"
#include "products/busca/upreman.h"
#include "products/cadastro/inicial.h"
#include "products/precos/uprealt.h"
#include "support/newest_schema.h"
#include "support/sample_shop.h"

namespace quirel::test {
namespace {

TEST(Indices, TheProductSearchesReadThroughAnIndex) {
  NewestSchemaDatabase db;
  SampleShop::Size loja;
  loja.products = 5000;
  loja.altCodes = 500;
  loja.people = 4;
  SampleShop::Fill(db, loja);
  db.Exec("analyze table cdpre000, cdpre00e, cdpre00d");
  SampleShop::Product p = SampleShop::ProductAt(2345);
  std::string alt = std::to_string(SampleShop::AltCodeAt(77, loja).alt);
  const std::string sentencas[] = {
      TFPreMan::SqlPrefixo(p.dsc.substr(0, 3), 1),
      "select PreCod from cdpre000 where PreCba=" + std::to_string(p.cba),
      "select PreCod from cdpre00d where PreAlt=" + alt,
      TFPreAlt::SqlProduto(p.cod),
  };
  TSQLConnection c;
  db.Configure(c);
  for (const std::string& s : sentencas) {
    TSQLQuery q(&c);
    q.SQL.Add("explain " + s);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      std::string tabela = q.FieldByName("table").AsString(), tipo = q.FieldByName("type").AsString();
      EXPECT_NE(tipo, "ALL") << tabela << " lida inteira em: " << s;
    }
  }
}

}  // namespace
}  // namespace quirel::test
