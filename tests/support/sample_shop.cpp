/*
 * Generates a reproducible shop and writes it to a test database. Every drawn value comes from an
 * index, the seed and a salt through Num, so a test can call ProductAt, CouponAt, EntryAt or
 * AltCodeAt and get the values that Fill stored without querying them. Fill writes the catalogue
 * first, then people, then the documents that refer to both, and calls Documentos last for a month
 * of movement. Bulk rows pass through Lote, which holds them back until a batch is full or its
 * scope ends, so the scopes in Fill decide when rows become visible to later statements.
 */
#include "support/sample_shop.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "platform/rtl/sysutils.h"

namespace quirel::test {

namespace {

// The sections of the shop: group, its NCM and the nouns of its products.
struct Secao {
  const char* grupo;
  // Kept as text because codes such as "04061010" begin with a zero.
  const char* ncm;
  const char* ncmDsc;
  std::vector<const char*> itens;
};

// A section's position is data: position + 2 is its group code, in ProductAt and in Fill alike.
// Reordering or inserting sections therefore changes the products that a given seed produces.
const std::vector<Secao>& Secoes() {
  static const std::vector<Secao> s = {
      {"MERCEARIA", "10063021", "Arroz beneficiado, polido ou brunido",
       {"ARROZ BRANCO", "ARROZ INTEGRAL", "FEIJAO CARIOCA", "FEIJAO PRETO", "ACUCAR REFINADO", "ACUCAR CRISTAL",
        "FARINHA DE TRIGO", "FUBA MIMOSO", "MACARRAO ESPAGUETE", "MACARRAO PARAFUSO", "OLEO DE SOJA", "SAL REFINADO",
        "CAFE TORRADO", "ACHOCOLATADO", "MOLHO DE TOMATE", "EXTRATO DE TOMATE"}},
      {"BEBIDAS", "22021000", "Aguas, incluindo as aguas minerais, com adicao de acucar",
       {"REFRIGERANTE COLA", "REFRIGERANTE GUARANA", "SUCO DE UVA", "SUCO DE LARANJA", "AGUA MINERAL", "CERVEJA PILSEN",
        "ENERGETICO", "CHA GELADO"}},
      {"LIMPEZA", "34022000", "Preparacoes acondicionadas para venda a retalho",
       {"DETERGENTE LIQUIDO", "SABAO EM PO", "AGUA SANITARIA", "DESINFETANTE", "AMACIANTE", "ESPONJA DUPLA FACE"}},
      {"HIGIENE", "33051000", "Xampus", {"XAMPU", "CONDICIONADOR", "SABONETE", "CREME DENTAL", "DESODORANTE", "PAPEL HIGIENICO"}},
      {"FRIOS", "04061010", "Queijo tipo mussarela", {"QUEIJO MUSSARELA", "PRESUNTO", "MORTADELA", "IOGURTE", "MANTEIGA"}},
      {"HORTIFRUTI", "07020000", "Tomates, frescos ou refrigerados",
       {"TOMATE", "BATATA", "CEBOLA", "BANANA PRATA", "MACA GALA", "LARANJA PERA"}},
  };
  return s;
}

// Position + 2 is the brand code, both in the rows Fill writes and in the mar of each product.
const char* const kMarcas[] = {"BOA MESA", "SOL NASCENTE", "VALE VERDE", "SERRA AZUL", "CASA NOVA", "BOM GOSTO",
                               "TERRA FIRME", "RIO CLARO", "MONTE ALTO", "PRIMAVERA"};
const char* const kTamanhos[] = {"1KG", "5KG", "500G", "2L", "350ML", "1L", "200G", "12UN", "90G", "400G"};
const char* const kNomes[] = {"ANA", "BRUNO", "CARLA", "DIEGO", "ELISA", "FABIO", "GISELE", "HUGO", "IARA", "JOAO",
                              "KATIA", "LUCAS", "MARTA", "NELSON", "OLGA", "PAULO", "RITA", "SERGIO", "TANIA", "VITOR"};
const char* const kSobrenomes[] = {"SILVA", "SANTOS", "OLIVEIRA", "SOUZA", "LIMA", "PEREIRA", "COSTA", "ALMEIDA"};

// A small deterministic generator: the same index and seed give the same number.
uint64_t Mix(uint64_t x) {
  // This is the SplitMix64 mixing step. Neighbouring indices come out unrelated, and the unsigned
  // wraparound is part of the arithmetic.
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}
// The salt separates the draws made for one index: salt 1 picks a product's section, salt 2 its
// noun. With the same salt both would follow from the same number. Changing a multiplier or a salt
// changes the generated data for every seed.
uint64_t Num(int i, unsigned seed, int salt) { return Mix(uint64_t(i) * 1000003ull + uint64_t(seed) * 7919ull + uint64_t(salt)); }

// Needs exactly twelve digits; weights alternate 1 and 3 from the left. "789000000008" sums to 7 +
// 24 + 9 + 24 = 64, so the check digit is 6. The outer % 10 turns the 10 of a sum ending in zero
// into 0. As the result is a number, a leading zero would be lost; callers pass prefixes 789 and
// 780.
int64_t Ean13(const std::string& twelve) {
  int sum = 0;
  for (int i = 0; i < 12; ++i) sum += (twelve[size_t(i)] - '0') * (i % 2 ? 3 : 1);
  return std::stoll(twelve + char('0' + (10 - sum % 10) % 10));
}

// The result has exactly n digits: short values are padded with zeros and long ones keep their
// last digits, so 7 in two places is "07" and 12345 in three is "345".
std::string Digitos(uint64_t v, int n) {
  std::string s = std::to_string(v % 1000000000000ull);
  while (int(s.size()) < n) s = "0" + s;
  return s.substr(s.size() - size_t(n));
}

// A CPF (11 digits) or CNPJ (14 digits) with its check digits.
std::string Documento(uint64_t base, bool cnpj) {
  // The base supplies only the leading digits, eight for a CNPJ, followed by "0001", or nine for a
  // CPF. Larger values lose their high digits in Digitos.
  std::string d = cnpj ? Digitos(base, 8) + "0001" : Digitos(base, 9);
  auto dv = [&](const std::string& s) {
    int sum = 0;
    if (cnpj) {
      // CNPJ weights run from the right through 2 to 9 and start again at 2.
      int w = 2;
      for (int i = int(s.size()) - 1; i >= 0; --i, w = w == 9 ? 2 : w + 1) sum += (s[size_t(i)] - '0') * w;
    } else {
      // CPF weights keep climbing, to 10 for the first check digit and 11 for the second.
      int w = 2;
      for (int i = int(s.size()) - 1; i >= 0; --i, ++w) sum += (s[size_t(i)] - '0') * w;
    }
    // Remainders 0 and 1 give 0, since 11 - r would need two digits. CPF base 123456789 sums to
    // 210, remainder 1, digit 0; with that 0 appended the sum is 255, remainder 2, digit 9, giving
    // 12345678909.
    int r = sum % 11;
    return char('0' + (r < 2 ? 0 : 11 - r));
  };
  // The second call must see the digit the first one appended, so the two cannot be merged.
  d += dv(d);
  d += dv(d);
  return d;
}

std::string Q(const std::string& s) { return QuotedStr(s); }
// FormatFloat follows the locale's decimal separator. A comma left in the text would split one SQL
// value into two, so it becomes a point. Everything passed through here is rounded to two
// decimals.
std::string N(double v) { return StringReplace(FormatFloat("0.00", v), ",", "."); }

// Runs "head values (...),(...)" in batches.
class Lote {
public:
  // Holds a reference, so the database must outlive the batch.
  Lote(TestDatabase& db, std::string head) : db_(db), head_(std::move(head)) {}
  // The last partial batch is sent here. Several batches in one scope are destroyed in reverse
  // order of declaration, so detail rows may reach the server before their headers.
  ~Lote() { Flush(); }
  // Takes the values without parentheses, already quoted and in the order of the head's column
  // list.
  void Add(const std::string& row) {
    buf_ += (buf_.empty() ? "" : ",") + ("(" + row + ")");
    if (++n_ >= 1000) Flush();
  }
  void Flush() {
    // Without this test an empty batch, or a destructor running after an explicit Flush, would
    // send a statement with no rows.
    if (buf_.empty()) return;
    db_.Exec(head_ + " values " + buf_);
    buf_.clear();
    n_ = 0;
  }

private:
  TestDatabase& db_;
  std::string head_, buf_;
  int n_ = 0;
};

// The modulo-11 check digit of an access key's first 43 digits.
char DigitoChave(const std::string& d) {
  // The same weighting as a CNPJ digit in Documento: 2 to 9 from the right, repeating, with
  // remainders 0 and 1 giving 0.
  int soma = 0, peso = 2;
  for (int i = int(d.size()) - 1; i >= 0; --i, peso = peso == 9 ? 2 : peso + 1) soma += (d[size_t(i)] - '0') * peso;
  int r = soma % 11;
  return char('0' + (r < 2 ? 0 : 11 - r));
}

// Declared ahead for Documentos; the body, placed after ProductAt, only forwards to it.
SampleShop::Product ProductAtIndex(int i, unsigned seed);

// A state registration of São Paulo (12 digits, its two check digits in places 9 and 12).
std::string IeSP(uint64_t base) {
  // A remainder of 10 becomes 0 through the final % 10. Base 11004249 gives a first sum of 164,
  // remainder 10, digit 0; after the fixed "00" the second sum is 120, again remainder 10, so the
  // result is 110042490000.
  std::string d = Digitos(base, 8);
  const int p1[] = {1, 3, 4, 5, 6, 7, 8, 10};
  int s = 0;
  for (int i = 0; i < 8; ++i) s += (d[size_t(i)] - '0') * p1[i];
  d += char('0' + s % 11 % 10);
  d += "00";
  const int p2[] = {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2};
  s = 0;
  for (int i = 0; i < 11; ++i) s += (d[size_t(i)] - '0') * p2[i];
  return d + char('0' + s % 11 % 10);
}

// The month's documents of every branch (see Size).
void Documentos(TestDatabase& db, const SampleShop::Size& size, int pessoaBase) {
  // The same split as in Fill: customers take the first half of the codes and suppliers the rest,
  // so 5 people give 2 and 3. The minimum of 1 keeps the modulo operations below from dividing by
  // zero.
  const int clientes = std::max(size.people / 2, 1), fornecedores = std::max(size.people - size.people / 2, 1);
  // The month must be 1 to 12, as it indexes the table. February has 29 days in 2024 and 2000, but
  // 28 in 1900.
  const int dias = [&] {
    static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool bissexto = size.year % 4 == 0 && (size.year % 100 != 0 || size.year % 400 == 0);
    return d[size.month - 1] + (size.month == 2 && bissexto ? 1 : 0);
  }();
  char ym[16];
  std::snprintf(ym, sizeof ym, "%04d-%02d-", size.year, size.month);
  // Spreads documents over the month by index: with 31 days, 30 falls on day 31 and 31 on day 1
  // again. The result is already quoted for SQL.
  auto dia = [&](int i) { return Q(ym + Digitos(uint64_t(1 + i % dias), 2)); };
  std::string aamm = Digitos(uint64_t(size.year % 100), 2) + Digitos(uint64_t(size.month), 2);
  // Fill has already written this city when `fiscal` is set, so a repeated row is ignored.
  db.Exec("insert ignore into tbcid000 (CidCod,CidNom,CidEst,CidEstIBGE,CidNac,CidNacIBGE) values "
          "('3550308','SAO PAULO','SP','35','BRASIL','1058')");
  db.Exec("insert ignore into tbtip003 (TipCod,TipDsc) values ('CX','CAIXA')");
  // These batches live until the function returns, and each sends its rows on its own schedule, so
  // no statement here may count on reading them back.
  Lote ent(db, "insert into cdent000 (EntIde,EntFil,EntDat,EntNot,EntNotSer,EntNotDt,EntChv,EntPrc,EntFat,EntTot,"
               "EntIpi,EntCpe,EntFor,EntNotMod)");
  Lote entItens(db, "insert into cdent00d (EntIde,EntIte,EntFil,EntCod,EntQtd,EntUnd,EntEmb,EntCFOP,EntPrc)");
  Lote not_(db, "insert into cdnot000 (NotFil,NotOrd,NotNum,NotSer,NotMod,NotID,NotSta,NotDtEmi,NotDte,NotE_S,NotCpe,"
                "NotTot,NotIpi,NotAmb)");
  Lote notXml(db, "insert into cdnotxml (NotFil,NotOrd,NotSeq,NotXML,NotID)");
  Lote cup(db, "insert into cdcup000 (CupPdv,CupDHA,CupTrn,CupCup,CupFil,CupDat,CupTip,CupDev,CupTot)");
  Lote cupItens(db, "insert into cdcup00d (CupPdv,CupDHA,CupTrn,CupSeq,CupFil,CupDat,CupInt,CupUnd,CupEmb,CupQtd,"
                    "CupVnd,CupTot,CupDev)");
  // Continues after the entries Fill has written; their batches have gone out of scope and been
  // sent by now. An empty table starts at 0.
  int entIde = std::stoi(db.Scalar("select coalesce(max(EntIde),0) from cdent000"));
  for (int f = 1; f <= size.branches; ++f) {
    std::string fil = std::to_string(f);
    // The same salt as in BranchCnpj, so a test can compute the number that is stored here.
    std::string cnpj = Documento(Num(f, size.seed, 11), true);
    // Comes after Fill's fiscal update, so with both enabled the state registration and address
    // written here are the ones that remain.
    db.Exec("update cdfil000 set FilCGC=" + Q(cnpj) + ",FilIns=" + Q(IeSP(Num(f, size.seed, 12))) +
            ",FilEnd='AVENIDA PAULISTA',FilEndNum=" + Q(std::to_string(1000 + f)) +
            ",FilBai='BELA VISTA',FilCep='01310100',FilMunIBG='3550308',FilPrfSpd='B',FilInd='N',"
            "FilCntNom='ESCRITORIO CONTABIL',FilCntCrc='1SP254879O8',FilCntCpf=" + Q(Documento(Num(f, size.seed, 13), false)) +
            ",FilCntCep='01310200',FilCntEnd='RUA AUGUSTA',FilCntEndNum='50',FilCntBai='CONSOLACAO',FilCntCid='3550308' "
            "where FilCod=" + fil);
    db.Exec("insert ignore into cdspd0f0 (SpdFil,SpdRef,SpdDti,SpdDtf,SpdSta) values (" + fil + "," + Q(aamm) + "," +
            dia(0) + "," + Q(ym + Digitos(uint64_t(dias), 2)) + ",'N')");
    // Branch 1 gets the full count; the others get a tenth by integer division, so 45 becomes 4
    // and 9 becomes 0, unless all branches are to be alike.
    auto quantos = [&](int n) { return f == 1 || size.everyBranchAlike ? n : n / 10; };
    auto chave = [&](int modelo, int num, int serie = 1) {
      // Adds up to 44 digits, 2+4+14+2+3+9+1+8+1, provided `modelo` has two.
      return "35" + aamm + cnpj + std::to_string(modelo) + Digitos(uint64_t(serie), 3) + Digitos(uint64_t(num), 9) + "1" +
             Digitos(uint64_t(num) * 7 + 3, 8) + char('0' + num % 10);
    };
    // A note's row: the header and, with `notesXml`, the document it keeps.
    auto nota = [&](int ord, int num, int serie, int modelo, const char* sta, int dia_, int cpe, double tot, int amb) {
      // Header and stored document carry the same id, so either can be found from the other.
      const std::string id = "NFe" + chave(modelo, num, serie);
      not_.Add(fil + "," + std::to_string(ord) + "," + std::to_string(num) + "," + std::to_string(serie) + "," +
               std::to_string(modelo) + "," + Q(id) + "," + Q(sta) + "," + dia(dia_) + "," + dia(dia_) + ",'S'," +
               std::to_string(cpe) + "," + N(tot) + ",0," + std::to_string(amb));
      if (size.notesXml)
        notXml.Add(fil + "," + std::to_string(ord) + ",0," +
                   Q("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
                     "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe><infNFe Id=\"" + id +
                     "\" versao=\"4.00\"><ide><cUF>35</cUF><mod>" + std::to_string(modelo) + "</mod><serie>" +
                     std::to_string(serie) + "</serie><nNF>" + std::to_string(num) + "</nNF><tpAmb>" +
                     std::to_string(amb) + "</tpAmb></ide></infNFe></NFe></nfeProc>") +
                   "," + Q(id));
    };
    auto produto = [&](int doc, int k) {
      // The branch shifts the seed of the draw, so branches trade different products, but the
      // product is built with the plain seed and matches the catalogue row. The factor 31 keeps
      // the inputs of documents with up to 31 lines apart.
      return ProductAtIndex(1 + int(Num(doc * 31 + k, size.seed + unsigned(f), 14) % uint64_t(std::max(size.products, 1))),
                            size.seed);
    };
    for (int i = 1; i <= quantos(size.monthEntries); ++i) {
      ++entIde;
      int k = fornecedores > 0 ? int(Num(i, size.seed + unsigned(f), 15) % uint64_t(fornecedores)) : 0;
      // Suppliers follow the customers: with 10 people, codes 6 to 10, the same ones Fill gives
      // them.
      int forCod = clientes + 1 + k;
      double total = 0;
      for (int it = 1; it <= size.items; ++it) {
        SampleShop::Product p = produto(i, it);
        // The second line is bought in boxes of 12, and qtd then counts boxes: 3 boxes at a unit
        // cost of 2.00 add 72.00 to the total.
        bool caixa = it == 2;
        double qtd = double(1 + Num(i, size.seed, 16 + it) % 5);
        total += qtd * p.cst * (caixa ? 12 : 1);
        entItens.Add(std::to_string(entIde) + "," + std::to_string(it) + "," + fil + "," + std::to_string(p.cod) + "," +
                     N(qtd) + "," + (caixa ? "'CX',12" : Q(p.und) + ",1") + ",'1102','S'");
      }
      // Added after its lines because the total is known only now. Every fourth entry gets "V".
      ent.Add(std::to_string(entIde) + "," + fil + "," + dia(i) + "," + std::to_string(i) + ",'1'," + dia(i) + "," +
              Q(chave(55, i)) + ",'S'," + Q(i % 4 ? "P" : "V") + "," + N(total) + ",0," +
              std::to_string(pessoaBase + forCod) + "," + std::to_string(forCod) + ",55");
    }
    for (int i = 1; i <= quantos(size.notes); ++i) {
      int cli = 1 + int(Num(i, size.seed + unsigned(f), 17) % uint64_t(clientes));
      // Order matters where both divisors apply: note 3880 is a multiple of 97 and of 40 and gets
      // "G".
      const char* sta = i % 97 == 0 ? "G" : i % 40 == 0 ? "C" : "A";
      nota(i, i, 1, 55, sta, i, pessoaBase + cli, double(10 + Num(i, size.seed, 18) % 990), 1);
    }
    // Consumer notes (NFC-e), numbered after the notes: every other one names a customer who
    // bought, the others nobody.
    for (int i = 1; i <= quantos(size.nfce); ++i) {
      // The order number continues after the notes, so it does not repeat within the branch, while
      // the document number restarts at 1 under model 65.
      const int ord = quantos(size.notes) + i;
      int cli = 1 + int(Num(i, size.seed + unsigned(f), 19) % uint64_t(clientes));
      nota(ord, i, 1, 65, "A", i, i % 2 ? pessoaBase + cli : 0, double(5 + Num(i, size.seed, 20) % 200), 1);
    }
    for (int i = 1; i <= quantos(size.homNotes); ++i) {
      // A third range of order numbers, after both earlier kinds. Series 99 keeps these keys
      // different from those of the series 1 notes with the same number.
      const int ord = quantos(size.notes) + quantos(size.nfce) + i;
      int cli = 1 + int(Num(i, size.seed + unsigned(f), 21) % uint64_t(clientes));
      nota(ord, i, 99, 55, i % 5 == 0 ? "C" : "A", i, pessoaBase + cli, double(10 + Num(i, size.seed, 22) % 990), 2);
    }
    for (int i = 1; i <= quantos(size.coupons); ++i) {
      std::string dha = Q(std::to_string(size.year) + Digitos(uint64_t(size.month), 2) + Digitos(uint64_t(1 + i % dias), 2) +
                          "080000");
      // Tills are numbered by branch, 10 to 12 for the first and 20 to 22 for the second, so they
      // meet neither each other nor tills 1 and 2 of CouponAt.
      std::string cabeca = std::to_string(f * 10 + i % 3) + "," + dha + "," + std::to_string(i);
      double total = 0;
      for (int it = 1; it <= size.items; ++it) {
        // The offset gives coupons other draws than the entries of the same branch, as long as
        // there are fewer than 500000 entries.
        SampleShop::Product p = produto(i + 500000, it);
        // The third line is one pack of 6: the quantity stays 1 and the price is six times the
        // unit price.
        bool pacote = it == 3;
        double preco = p.vnd * (pacote ? 6 : 1);
        total += preco;
        cupItens.Add(cabeca + "," + std::to_string(it) + "," + fil + "," + dia(i) + "," + std::to_string(p.cod) + "," +
                     (pacote ? "'CX',6" : Q(p.und) + ",1") + ",1," + N(preco) + "," + N(preco) + ",'N'");
      }
      cup.Add(cabeca + "," + std::to_string(i) + "," + fil + "," + dia(i) + ",'V','N'," + N(total));
    }
  }
}

}  // namespace

std::string SampleShop::BranchCnpj(int fil, unsigned seed) { return Documento(Num(fil, seed, 11), true); }

SampleShop::Coupon SampleShop::CouponAt(int k, const Size& size) {
  Coupon c;
  c.pdv = 1 + k % 2;
  c.num = 1000 + k;
  c.trn = k;
  // Every coupon has the same moment, so the transaction number, equal to k, is what tells them
  // apart.
  c.dha = "20240315080000";
  std::string base = "3524036" + BranchCnpj(1, size.seed).substr(1) + "59" + Digitos(uint64_t(c.pdv), 3) +
                     Digitos(uint64_t(c.num), 9) + "1" + Digitos(Num(k, size.seed, 12), 8);
  // The parts above add up to 43 digits, 7+13+2+3+9+1+8, and the computed check digit makes 44.
  c.chave = base.substr(0, 43) + DigitoChave(base.substr(0, 43));
  int n = 1 + k % 3;
  for (int j = 0; j < n; ++j) {
    CouponItem i;
    // With at most three lines a coupon, k * 10 + j never repeats between coupons.
    i.cod = 1 + int(Num(k * 10 + j, size.seed, 13) % uint64_t(std::max(size.products, 1)));
    i.qtd = double(1 + j);
    i.vnd = ProductAt(i.cod, size.seed).vnd;
    // Rounds a positive amount to cents by adding half and cutting: 2 at 1.35 becomes 270.5, then
    // 270, then 2.70.
    i.tot = double(int(i.qtd * i.vnd * 100 + 0.5)) / 100;
    // The first match wins: a sum of 35 divides by 5 and by 7 and gives "FF".
    i.sit = (k + j) % 5 == 0 ? "FF" : (k + j) % 7 == 0 ? "II" : "T";
    c.tot += i.tot;
    c.itens.push_back(i);
  }
  // Rounding the sum again removes the binary error gathered by adding cents as doubles.
  c.tot = double(int(c.tot * 100 + 0.5)) / 100;
  return c;
}

SampleShop::Product SampleShop::ProductAt(int i, unsigned seed) {
  const auto& secoes = Secoes();
  Product p;
  p.cod = i;
  // Picks the section first and then a noun from that section, so group, NCM and description
  // agree.
  size_t sec = Num(i, seed, 1) % secoes.size();
  const Secao& s = secoes[sec];
  const char* item = s.itens[Num(i, seed, 2) % s.itens.size()];
  int mar = int(Num(i, seed, 3) % std::size(kMarcas));
  p.grp = int(sec) + 2;   // group 1 is the start set's DIVERSOS
  p.sbg = p.grp;
  p.mar = mar + 2;
  // Every twentieth product is sold by weight, with a short code as the scales need.
  bool pesavel = i % 20 == 0 && i / 20 < 8000;
  p.und = pesavel ? "Kg" : "UN";
  // The limit on i keeps scale codes within four digits, from 1001 for product 20 up to 8999.
  // Other codes stay distinct while i * 7 + seed fits nine digits, and their prefix 789 keeps them
  // away from the 780 of AltCodeAt.
  p.cba = pesavel ? 1000 + i / 20 : Ean13("789" + Digitos(uint64_t(i) * 7 + seed, 9));
  std::string dsc = std::string(item) + " " + kMarcas[mar] + (pesavel ? "" : std::string(" ") + kTamanhos[Num(i, seed, 4) % std::size(kTamanhos)]);
  // 34 characters, a space and five digits make the 40. The number identifies the product up to
  // index 99999, after which Digitos drops the leading digits.
  p.dsc = dsc.substr(0, 34) + " " + Digitos(uint64_t(i), 5);   // unique, within 40 characters
  p.cst = double(100 + Num(i, seed, 5) % 4900) / 100.0;
  // Cost plus 35 percent, rounded to cents: 10.01 times 135 is 1351.35, which gives 13.51. Costs
  // run from 1.00 to 49.99.
  p.vnd = double(int(p.cst * 135.0 + 0.5)) / 100.0;
  p.ncm = s.ncm;
  p.qtd = double(Num(i, seed, 6) % 200);
  return p;
}

namespace {
SampleShop::Product ProductAtIndex(int i, unsigned seed) { return SampleShop::ProductAt(i, seed); }
}  // namespace

SampleShop::AltCode SampleShop::AltCodeAt(int k, const Size& size) {
  AltCode a;
  // The product is drawn at random, so one may have several alternative codes and another none.
  a.cod = 1 + int(Num(k, size.seed, 7) % uint64_t(std::max(size.products, 1)));
  a.alt = Ean13("780" + Digitos(uint64_t(k) * 13 + size.seed, 9));
  // Every third code is a pack of 6 ("D"); the rest stand for a single unit.
  a.tip = k % 3 == 0 ? "D" : "A";
  a.emb = a.tip == "D" ? 6 : 1;
  return a;
}

SampleShop::Entry SampleShop::EntryAt(int k, const Size& size) {
  Entry e;
  e.ide = k;
  e.fil = 1 + int(Num(k, size.seed, 10) % uint64_t(std::max(size.branches, 1)));
  int fornecedores = size.people - size.people / 2;
  // Draws from the upper half of the people, where Fill puts the suppliers; 0 when there are no
  // people.
  e.forCod = fornecedores > 0 ? size.people / 2 + 1 + int(Num(k, size.seed, 11) % uint64_t(fornecedores)) : 0;
  e.nota = 1000 + k;
  // Stays within days 1 to 28.
  e.dat = "2024-03-" + Digitos(uint64_t(1 + Num(k, size.seed, 12) % 28), 2);
  e.prc = Num(k, size.seed, 13) % 3 != 0;
  int n = 1 + int(Num(k, size.seed, 14) % 4);
  // With no products the entry has no lines and a total of 0, and the modulo by zero is avoided.
  for (int i = 0; i < n && size.products > 0; ++i) {
    Entry::Item it;
    it.cod = 1 + int(Num(k * 10 + i, size.seed, 15) % uint64_t(size.products));
    it.qtd = double(1 + Num(k * 10 + i, size.seed, 16) % 10);
    // Weighed products come singly, the others in boxes of 12: 3 boxes at 2.00 a unit total 72.00.
    it.emb = ProductAt(it.cod, size.seed).und == "Kg" ? 1 : 12;
    it.cst = ProductAt(it.cod, size.seed).cst;
    it.tot = double(int(it.qtd * it.emb * it.cst * 100 + 0.5)) / 100;
    e.tot += it.tot;
    e.items.push_back(it);
  }
  return e;
}

// The order of the blocks is part of the contract: later ones read or refer to rows of earlier
// ones. The inner braces end the life of a Lote and so send its remaining rows before the next
// step.
void SampleShop::Fill(TestDatabase& db, const Size& size) {
  const auto& secoes = Secoes();
  for (int f = 1; f <= size.branches; ++f)
    db.Exec("insert ignore into cdfil000 (FilCod,FilRaz,FilFan,FilRed,FilAtu) values (" + std::to_string(f) + "," +
            Q("LOJA " + std::to_string(f) + " COMERCIO LTDA") + "," + Q("LOJA " + std::to_string(f)) + "," +
            Q("LOJA" + std::to_string(f)) + "," + Q(f == 1 ? "S" : "N") + ")");
  {
    Lote ops(db, "insert ignore into cdusu000 (UsuCod,UsuNom,UsuNiv)");
    // Codes start at "02"; "01" is the user written on alternative codes and entries below. Two
    // digits hold up to 98 operators before Digitos wraps to "00".
    for (int o = 0; o < size.operators; ++o)
      ops.Add(Q(Digitos(uint64_t(o + 2), 2)) + "," + Q(kNomes[o % std::size(kNomes)]) + "," + std::to_string(10 + o));
  }
  // Classification: one group and subgroup per section, the brands, the sections' NCM codes.
  for (size_t s = 0; s < secoes.size(); ++s) {
    // Must stay equal to the grp that ProductAt computes, or products would point at the wrong
    // group.
    std::string cod = std::to_string(s + 2);
    db.Exec("insert ignore into cdgrp000 (GrpCod,GrpDsc) values (" + cod + "," + Q(secoes[s].grupo) + ")");
    db.Exec("insert ignore into cdgrp001 (GrpCod,GrpDsc,GrpTip) values (" + cod + "," + Q(secoes[s].grupo) + ",'N')");
    db.Exec("insert ignore into tbtip900 (TipCod,TipDsc,TipFedNac,TipEst) values (" + Q(secoes[s].ncm) + "," +
            Q(secoes[s].ncmDsc) + ",13.45,18)");
  }
  for (size_t m = 0; m < std::size(kMarcas); ++m)
    db.Exec("insert ignore into cdmar000 (MarCod,MarDsc) values (" + std::to_string(m + 2) + "," + Q(kMarcas[m]) + ")");

  {
    Lote pre(db,
             "insert into cdpre000 (PreCod,PreCba,PreDsc,PreAtv,PreDer,PreGrp,PreSbg,PreMar,PreUnd,PreCst,PreVnd,"
             "PreImp,PreOri,PreNcm,PrePISCod,PreCOFCod,PreTipIte,PreIpiCod)");
    Lote est(db, "insert into cdpre00e (PreCod,PreFil,PreQtd,PreCst,PreCsm)");
    for (int i = 1; i <= size.products; ++i) {
      Product p = ProductAt(i, size.seed);
      // PreDer starts as a blank; the update after the alternative codes turns it into "*" for
      // products that have a pack.
      pre.Add(std::to_string(p.cod) + "," + std::to_string(p.cba) + "," + Q(p.dsc) + ",'S',' '," + std::to_string(p.grp) +
              "," + std::to_string(p.sbg) + "," + std::to_string(p.mar) + "," + Q(p.und) + "," + N(p.cst) + "," + N(p.vnd) +
              ",1,'0'," + Q(p.ncm) + ",1,1,'00',99");
      // Each branch gets a row with the same quantity and cost, so the number of rows is products
      // times branches.
      if (size.stock)
        for (int f = 1; f <= size.branches; ++f)
          est.Add(std::to_string(p.cod) + "," + std::to_string(f) + "," + N(p.qtd) + "," + N(p.cst) + "," + N(p.cst));
    }
  }
  {
    Lote alt(db, "insert into cdpre00d (PreAlt,PreCod,PreTip,PreUnd,PreEmb,PreVnd,PreBai,PreRef,PreUsu)");
    for (int k = 1; k <= size.altCodes; ++k) {
      AltCode a = AltCodeAt(k, size);
      // Only packs carry a price of their own, the unit price times 6; the other codes store 0.
      double vnd = a.tip == "D" ? ProductAt(a.cod, size.seed).vnd * a.emb : 0;
      alt.Add(std::to_string(a.alt) + "," + std::to_string(a.cod) + "," + Q(a.tip) + ",'UN'," + std::to_string(a.emb) + "," +
              N(vnd) + "," + std::to_string(a.emb) + "," + Q(a.tip == "D" ? "CX" + std::to_string(a.emb) : "") + ",'01'");
    }
    // The update below reads cdpre00d while `alt` is still in scope; without this call it would
    // miss the rows still waiting in the buffer.
    alt.Flush();
    db.Exec("update cdpre000 p set PreDer='*' where exists (select 1 from cdpre00d d where d.PreCod=p.PreCod and d.PreTip='D')");
  }
  if (size.fiscal) {
    // The first city is the one that the branches and all the people below refer to.
    db.Exec("insert ignore into tbcid000 (CidCod,CidNom,CidEst,CidEstIBGE,CidNac,CidNacIBGE) values "
            "('3550308','SAO PAULO','SP','35','BRASIL','1058'),('3509502','CAMPINAS','SP','35','BRASIL','1058'),"
            "('3548500','SANTOS','SP','35','BRASIL','1058'),('3304557','RIO DE JANEIRO','RJ','33','BRASIL','1058'),"
            "('3106200','BELO HORIZONTE','MG','31','BRASIL','1058')");
    for (int f = 1; f <= size.branches; ++f)
      db.Exec("update cdfil000 set FilCGC=" + Q(BranchCnpj(f, size.seed)) + ",FilIns='110042490114',FilCNAE='4711302',"
              "FilCrt='3',FilAlqICM=18,FilEnd='RUA DAS FLORES',FilEndNum=" + Q(std::to_string(100 * f)) +
              ",FilBai='CENTRO',FilCep='01001000',FilMunIBG='3550308',FilTel='1133334444',FilEma=" +
              Q("loja" + std::to_string(f) + "@quirel.test") + ",FilAmb=2,FilNFeMod=55,FilNfeVer='4.00',FilNotSer=1,"
              "FilInd='N' where FilCod=" + std::to_string(f));
  }
  // People: customers first, then suppliers, each a person row and its role row.
  int base = std::stoi(db.Scalar("select coalesce(max(PesCod),0) from cdpes000"));
  // The role code is k and the person code is base + k, counted from the highest already present.
  // Supplier codes do not restart: with 10 people, customers are 1 to 5 and suppliers 6 to 10.
  for (int k = 1; k <= size.people; ++k) {
    bool fornecedor = k > size.people / 2;
    std::string nome = fornecedor ? std::string(kSobrenomes[k % std::size(kSobrenomes)]) + " DISTRIBUIDORA " + std::to_string(k)
                                  : std::string(kNomes[k % std::size(kNomes)]) + " " + kSobrenomes[(k * 3) % std::size(kSobrenomes)];
    std::string doc = Documento(Num(k, size.seed, 9), fornecedor);
    int pes = base + k;
    // The optional columns appear in both the column list and the values under the same condition;
    // the two must change together.
    db.Exec("insert into cdpes000 (PesCod,PesNom,PesFan,PesCPFJ,PesTip,PesEst,PesCidIBGE,PesCep,PesEnd,PesEndNum,PesBai" +
            std::string(size.fiscal ? ",PesCnt,PesEma,PesDoc" : "") + ") values (" + std::to_string(pes) + "," + Q(nome) +
            "," + Q(nome.substr(0, 30)) + "," + Q(doc) + "," + (fornecedor ? "2" : "1") +
            ",'SP','3550308',1310100,'AVENIDA PAULISTA'," + Q(std::to_string(100 + k)) + ",'BELA VISTA'" +
            (size.fiscal ? std::string(",") + Q(fornecedor ? "S" : "N") + "," +
                               Q("cliente" + std::to_string(k) + "@quirel.test") + "," +
                               Q(fornecedor ? "110042490114" : "123456789")
                         : std::string()) +
            ")");
    if (fornecedor)
      db.Exec("insert into cdfor000 (ForCod,ForRaz,ForFan,ForCGC,ForEst,ForCad,ForAtv) values (" + std::to_string(k) + "," +
              Q(nome) + "," + Q(nome.substr(0, 30)) + "," + Q(doc) + ",'SP'," + std::to_string(pes) + ",'S')");
    else
      db.Exec("insert into cdcli000 (CliCod,CliNom,CliCpf,CliEst,CliCad,CliAtv) values (" + std::to_string(k) + "," + Q(nome) +
              "," + Q(doc) + ",'SP'," + std::to_string(pes) + ",'S')");
  }

  {
    Lote cab(db, "insert into cdcup000 (CupPdv,CupDHA,CupTrn,CupCup,CupFil,CupDat,CupTot,CupDev)");
    Lote ite(db, "insert into cdcup00d (CupPdv,CupDHA,CupTrn,CupSeq,CupFil,CupDat,CupInt,CupCod,CupUnd,CupEmb,CupQtd,"
                 "CupVnd,CupTot,CupDev,CupSit)");
    Lote chv(db, "insert into cdcup00x (CupPdv,CupDHA,CupTrn,CupChv,CupFil)");
    for (int k = 1; k <= size.nfeCoupons; ++k) {
      Coupon c = CouponAt(k, size);
      // These three values open the rows of all three tables and tie a coupon's lines and key to
      // its header.
      std::string chave = std::to_string(c.pdv) + "," + Q(c.dha) + "," + std::to_string(c.trn);
      cab.Add(chave + "," + std::to_string(c.num) + ",1,'2024-03-15'," + N(c.tot) + ",'N'");
      chv.Add(chave + "," + Q(c.chave) + ",1");
      int seq = 0;
      for (const CouponItem& i : c.itens)
        ite.Add(chave + "," + std::to_string(++seq) + ",1,'2024-03-15'," + std::to_string(i.cod) + "," +
                std::to_string(ProductAt(i.cod, size.seed).cba) + ",'UN',1," + N(i.qtd) + "," + N(i.vnd) + "," +
                N(i.tot) + ",'N'," + Q(i.sit));
    }
  }
  {
    // The seven letters are used in turn: note 1 gets "D", note 7 "G" and note 8 "D" again. The
    // divisor is written out because the array also holds a terminating zero.
    const char estados[] = "DSANICG";
    for (int k = 1; k <= size.nfeNotes; ++k) {
      char sta = estados[(k - 1) % 7];
      int cli = 1 + (k - 1) % std::max(size.people / 2, 1);
      Product a = ProductAt(1 + k % std::max(size.products, 1), size.seed), b = ProductAt(1 + (k * 3) % std::max(size.products, 1), size.seed);
      // Must match the quantities 1.0 and 2.0 of the two lines inserted below.
      double tot = a.vnd + 2 * b.vnd;
      // The customer's data is copied by the select, so the people must already be stored; a
      // customer code with no row would insert no header. Notes in state "D" get number 0.
      db.Exec("insert into cdnot000 (NotFil,NotOrd,NotSta,NotNat,NotCod,NotRaz,NotCGC,NotEnd,NotEndNum,NotBai,NotCep,"
              "NotMunIBGE,NotEma,NotE_S,NotPes,NotCFn,NotCnt,NotOpr,NotTipPes,NotAlqICM,NotDat,NotNum,NotVco,NotTot,NotAmb) "
              "select 1," + std::to_string(k) + "," + Q(std::string(1, sta)) + ",0,c.CliCod,p.PesNom,p.PesCPFJ,p.PesEnd,"
              "p.PesEndNum,p.PesBai,'01310100',p.PesCidIBGE," + Q("cliente" + std::to_string(cli) + "@quirel.test") +
              ",'S','C','S','N','I',p.PesTip,18,'2024-03-" + Digitos(uint64_t(1 + k % 28), 2) + "'," +
              std::to_string(sta == 'D' ? 0 : k) + "," + N(tot) + "," + N(tot) + ",2 from cdcli000 c join cdpes000 p on "
              "(p.PesCod=c.CliCad) where c.CliCod=" + std::to_string(cli));
      int seq = 0;
      for (auto [p, q] : {std::pair{a, 1.0}, std::pair{b, 2.0}})
        db.Exec("insert into cdnot00d (NotFil,NotOrd,NotSeq,NotInt,NotCod,NotCbaCom,NotCbaTrib,NotCFOP,NotCQt,NotCVl,"
                "NotCUn,NotCEmb,NotTQt,NotTVl,NotTUn,NotTEmb,NotTot,NotICst,NotIBas,NotIAlq,NotIImp,NotPCst,NotCCst,"
                "NotIpiCod) values (1," + std::to_string(k) + "," + std::to_string(++seq) + "," + std::to_string(p.cod) +
                "," + std::to_string(p.cba) + "," + std::to_string(p.cba) + "," + std::to_string(p.cba) + ",'5102'," +
                N(q) + "," + N(p.vnd) + ",'UN',1," + N(q) + "," + N(p.vnd) + ",'UN',1," + N(q * p.vnd) + ",0," +
                N(q * p.vnd) + ",18," + N(q * p.vnd * 0.18) + ",1,1,'99')");
    }
  }
  // Purchase entries: header, items, one open title due a month later, accumulators per item.
  if (size.entries > 0) {
    // Links a supplier to its person row by the same base + k used above; looking up supplier 0
    // adds and returns 0.
    std::map<int, int> pessoa;   // supplier code -> person code
    for (int k = 1; k <= size.people; ++k)
      if (k > size.people / 2) pessoa[k] = base + k;
    Lote cab(db,
             "insert into cdent000 (EntIde,EntFil,EntDat,EntNot,EntNotSer,EntNotDt,EntFor,EntCpe,EntTip,EntTipEnt,"
             "EntFat,EntTipLnc,EntPrc,EntUsu,EntVco,EntTot)");
    Lote ite(db,
             "insert into cdent00d (EntIde,EntIte,EntFil,EntCod,EntQtd,EntUnd,EntEmb,EntPrc,EntCst,EntCstEmb,"
             "EntCstVnd,EntTot,EntTotEmb,EntVndEfe,EntCFOP,EntIcmCST,EntTipEnt,EntSigCad,EntSigNcm,EntSigTrb,"
             "EntSigVnd)");
    Lote tit(db, "insert into cdfor00p (ForCod,ForIde,ForFil,ForDoc,ForTit,ForTip,ForSit,ForDti,ForDtv,ForVal,ForDes)");
    Lote acu(db, "insert into cdicm001 (IcmFil,IcmIde,IcmCST,IcmCFOP,IcmAlq,IcmTot,IcmBas,IcmVal)");
    for (int k = 1; k <= size.entries; ++k) {
      Entry e = EntryAt(k, size);
      const std::string prc = Q(e.prc ? "S" : "N"), id = std::to_string(e.ide), fil = std::to_string(e.fil);
      cab.Add(id + "," + fil + "," + Q(e.dat) + "," + std::to_string(e.nota) + ",'1'," + Q(e.dat) + "," +
              std::to_string(e.forCod) + "," + std::to_string(pessoa[e.forCod]) + ",'N','M','P','M'," + prc +
              ",'01'," + N(e.tot) + "," + N(e.tot));
      for (size_t i = 0; i < e.items.size(); ++i) {
        const Entry::Item& it = e.items[i];
        std::string item = std::to_string(i + 1);
        ite.Add(id + "," + item + "," + fil + "," + std::to_string(it.cod) + "," + N(it.qtd) + ",'CX'," + N(it.emb) +
                "," + prc + "," + N(it.cst) + "," + N(it.cst * it.emb) + "," + N(it.cst) + "," + N(it.tot) + "," +
                N(it.tot) + "," + N(ProductAt(it.cod, size.seed).vnd) + ",'1102','000','M',0,0,0,0");
        // The rate follows the line's position. EntryAt makes at most four lines, so no rate
        // repeats within an entry; a line of 72.00 in first place gives 12.96 at 18 percent.
        const double aliq[] = {18, 12, 7, 25};   // one accumulator group per item
        acu.Add(fil + "," + id + ",'000','1102'," + N(aliq[i % 4]) + "," + N(it.tot) + "," + N(it.tot) + "," +
                N(it.tot * aliq[i % 4] / 100));
      }
      // The due date is left as an SQL expression, the quoted date plus an interval, for the
      // server to evaluate.
      tit.Add(std::to_string(e.forCod) + "," + id + "," + fil + "," + std::to_string(e.nota) + "," +
              Q(std::to_string(e.nota) + "/1") + ",'DM','A'," + Q(e.dat) + "," + Q(e.dat) + "+interval 30 day," +
              N(e.tot) + ",1");
    }
  }
  // Comes last because it numbers its entries after those above and overwrites branch fields;
  // `base` lets it compute the same person codes as the loop over people.
  if (size.monthEntries + size.notes + size.nfce + size.coupons > 0) Documentos(db, size, base);
}

}  // namespace quirel::test
