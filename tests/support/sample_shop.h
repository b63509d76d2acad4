#pragma once
// A sample shop: branches, operators, groups, subgroups and brands, NCM codes, products with
// EAN-13 barcodes (weighable ones with short codes), alternative and derived codes, customers
// and suppliers, and a stock row per product and branch, in the amounts the caller asks for.
// The same sizes and seed give the same rows, so tests can name them (Product) and benchmarks
// can fill hundreds of thousands of rows. Written on a database at the newest schema with the
// start set of a new installation (the screen tests' fixture has both). Later parts of the
// shop (purchase entries, issued notes, till coupons) join here as their screens need them.
#include <cstdint>
#include <string>
#include <vector>

#include "support/test_database.h"

namespace quirel::test {

class SampleShop {
public:
  struct Size {
    int branches = 2;       // branches 1..n (branch 1 current); existing ones are kept
    int operators = 3;      // operators "02".."nn" besides whoever is there
    int products = 100;     // codes 1..n
    int altCodes = 20;      // cdpre00d rows; every third one a derived package of 6
    int people = 20;        // half customers, half suppliers
    bool stock = true;      // one cdpre00e row per product and branch
    int entries = 0;        // purchase entries of the suppliers, with items, titles and accumulators
    unsigned seed = 1;
    // What an NF-e needs: a few municipalities, every branch's fiscal data (normal regime,
    // homologation, in São Paulo) and the people as taxpayers (suppliers) or not (customers).
    bool fiscal = false;
    int nfeCoupons = 0;     // till coupons of branch 1, one to three items each
    int nfeNotes = 0;       // issued notes of branch 1 in every state, two items each
    // Documents of one month (apart from `entries` above, which the purchase screens use):
    // processed purchase entries from the suppliers, issued notes to
    // the customers (every 40th cancelled, every 97th denied) and till coupons, with `items`
    // items each (an entry's second item in boxes of 12, a coupon's third in packs of 6).
    // Branch 1 gets these numbers, every other branch a tenth of them (all of them with
    // `everyBranchAlike`). With documents, each branch also gets its taxpayer and accountant data
    // and a SPED period row for the month.
    int monthEntries = 0, notes = 0, coupons = 0;
    bool everyBranchAlike = false;
    int nfce = 0;           // consumer notes (model 65) of the month, after the notes
    // Notes of the month issued in homologation (NotAmb 2, series 99, to the customers), after
    // the consumer notes: a shop's rehearsal, never to be declared.
    int homNotes = 0;
    bool notesXml = false;  // every note of the month keeps its document (cdnotxml row 0, tpAmb)
    int items = 3;
    int year = 2024, month = 1;
  };

  // What product number `i` (1-based) is, without reading the database.
  struct Product {
    int cod = 0;
    int64_t cba = 0;
    std::string dsc;
    std::string und;        // "UN" or "Kg"
    int grp = 0, sbg = 0, mar = 0;
    double vnd = 0, cst = 0;
    std::string ncm;
    double qtd = 0;         // stock on every branch
  };
  static Product ProductAt(int i, unsigned seed = 1);
  // The alternative code number `k` (1-based): its code, product and kind ("A" or "D").
  struct AltCode {
    int64_t alt = 0;
    int cod = 0;
    std::string tip;
    int emb = 1;
  };
  static AltCode AltCodeAt(int k, const Size& size);
  // Till coupon number `k` (1-based): till, coupon number, shift, transaction, key and items.
  struct CouponItem {
    int cod = 0;            // product
    double qtd = 0, vnd = 0, tot = 0;
    std::string sit;        // the tax class as sold: "T" taxed, "FF", "II"
  };
  struct Coupon {
    int pdv = 0, num = 0, trn = 0;
    std::string dha;        // the shift's opening stamp
    std::string chave;      // the CF-e's access key
    std::vector<CouponItem> itens;
    double tot = 0;
  };
  static Coupon CouponAt(int k, const Size& size);
  // The branch's CNPJ of the fiscal data.
  static std::string BranchCnpj(int fil, unsigned seed = 1);
  // The purchase entry number `k` (1-based, its EntIde): a supplier's typed note of 1 to 4 items,
  // processed when `prc`, with one open title and one accumulator row per item.
  struct Entry {
    int ide = 0, fil = 1, forCod = 0, nota = 0;
    std::string dat;        // movement date "yyyy-mm-dd" (March 2024)
    bool prc = false;
    struct Item {
      int cod = 0;
      double qtd = 0, emb = 1, cst = 0, tot = 0;
    };
    std::vector<Item> items;
    double tot = 0;         // the items' total, the note's total
  };
  static Entry EntryAt(int k, const Size& size);

  // Writes the shop. Statements go in batches, so large shops load quickly.
  static void Fill(TestDatabase& db, const Size& size);
};

}  // namespace quirel::test
