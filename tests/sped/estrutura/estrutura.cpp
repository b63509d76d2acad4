/*
 * Checks the text of an EFD ICMS/IPI file against fixed tables and against the totals the file
 * declares, gathering the problems as messages instead of stopping at the first. ConfereArquivo
 * loads the bytes and hands them to ConfereEstrutura, which cuts them into lines with Linhas and
 * each well-formed line into fields with Campos. One pass judges the lines and collects counts,
 * units and declared totals; the checks after the loop compare these, since they need the whole
 * file. The 0000 line has to come first, because it sets the period that picks the field counts.
 */
#include "estrutura.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace sped_teste {

namespace {

// Number of fields (the register code included) of each register; `desde` is the first period
// (yyyymm) in which the count `depois` replaces `antes`, and `desde2` the one in which `depois2`
// replaces that.
struct Layout {
  const char* reg;
  // In force while the period is before desde, or for good when desde is 0.
  int antes;
  int desde = 0;
  int depois = 0;
  // Has to be later than desde: the lookup tests it second, and its count then overrides depois.
  int desde2 = 0;
  int depois2 = 0;
};

// {"0001", 2} means the code plus one field. C176 shows the full form: 9 fields up to 201612, 26
// from 201701 and 27 from 201901. A code without a row is reported as unknown, so a new register
// needs its row before a file may carry it.
const Layout kLayouts[] = {
    {"0000", 15}, {"0001", 2},  {"0002", 2},  {"0005", 10}, {"0015", 3},
    {"0100", 14}, {"0150", 13}, {"0175", 4},  {"0190", 3},  {"0200", 12, 201701, 13},
    {"0205", 5},  {"0206", 2},  {"0210", 4},  {"0220", 3},  {"0300", 7},
    {"0305", 4},  {"0400", 3},  {"0450", 3},  {"0460", 3},  {"0500", 7},
    {"0600", 4},  {"0990", 2},  {"B001", 2},  {"B990", 2},  {"C001", 2},
    {"C990", 2},  {"D001", 2},  {"D990", 2},  {"E001", 2},  {"E990", 2},
    {"G001", 2},  {"G990", 2},  {"H001", 2},  {"H990", 2},  {"K001", 2},
    {"K990", 2},  {"1001", 2},  {"1990", 2},  {"9001", 2},  {"9900", 3},
    {"9990", 2},  {"9999", 2},
    // Block B (ISS of the Distrito Federal).
    {"B020", 21}, {"B025", 7},  {"B030", 12}, {"B035", 7},  {"B350", 11},
    {"B420", 7},  {"B440", 6},  {"B460", 8},  {"B470", 15}, {"B500", 4},
    {"B510", 6},
    // Block C: the key of C113 from 2017, the abatement of C170 and the FCP of C176 from 2019,
    // C177 reduced to one code from 2019, the electronic bill fields of C500 from 2020.
    {"C100", 29}, {"C101", 4},  {"C105", 3},  {"C110", 3},  {"C111", 3},
    {"C112", 8},  {"C113", 9, 201701, 10}, {"C114", 6},  {"C115", 10}, {"C116", 6},
    {"C120", 6},  {"C130", 8},  {"C140", 7},  {"C141", 4},  {"C160", 7},
    {"C165", 13}, {"C170", 37, 201901, 38}, {"C171", 3},  {"C172", 4},  {"C173", 8},
    {"C174", 4},  {"C175", 5},  {"C176", 9, 201701, 26, 201901, 27}, {"C177", 3, 201901, 2},
    {"C178", 4},  {"C179", 6},  {"C180", 11}, {"C185", 18}, {"C190", 12},
    {"C191", 4},  {"C195", 3},  {"C197", 8},  {"C300", 11}, {"C310", 2},
    {"C320", 9},  {"C321", 10}, {"C330", 14}, {"C350", 12}, {"C370", 7},
    {"C380", 16}, {"C390", 9},  {"C400", 5},  {"C405", 7},  {"C410", 3},
    {"C420", 5},  {"C425", 7},  {"C430", 16}, {"C460", 10}, {"C465", 3},
    {"C470", 11}, {"C480", 16}, {"C490", 8},  {"C495", 15}, {"C500", 27, 202001, 33},
    {"C510", 21}, {"C590", 11}, {"C591", 3},  {"C595", 3},  {"C597", 8},
    {"C600", 22}, {"C601", 2},  {"C610", 17}, {"C690", 11}, {"C700", 9},
    {"C790", 11}, {"C791", 4},  {"C800", 17}, {"C810", 8},  {"C815", 14},
    {"C850", 8},  {"C860", 6},  {"C870", 6},  {"C880", 14}, {"C890", 8},
    // Block D: the municipalities of origin and destination of D100 from 2018.
    {"D100", 23, 201801, 25}, {"D101", 4},  {"D110", 5},  {"D120", 5},  {"D130", 14},
    {"D140", 14}, {"D150", 11}, {"D160", 8},  {"D161", 8},  {"D162", 10},
    {"D170", 14}, {"D180", 17}, {"D190", 9},  {"D195", 3},  {"D197", 8},
    {"D300", 20}, {"D301", 2},  {"D310", 5},  {"D350", 5},  {"D355", 7},
    {"D360", 3},  {"D365", 5},  {"D370", 6},  {"D390", 11}, {"D400", 16},
    {"D410", 15}, {"D411", 2},  {"D420", 5},  {"D500", 24}, {"D510", 20},
    {"D530", 7},  {"D590", 11}, {"D600", 19}, {"D610", 18}, {"D690", 11},
    {"D695", 9},  {"D696", 11}, {"D697", 4},
    // Block E: the key of an adjusted document and the 2017 DIFAL/FCP assessment.
    {"E100", 3},  {"E110", 15}, {"E111", 4},  {"E112", 6},  {"E113", 9, 201701, 10},
    {"E115", 4},  {"E116", 10}, {"E200", 4},  {"E210", 15}, {"E220", 4},
    {"E230", 6},  {"E240", 10}, {"E250", 10}, {"E300", 4},  {"E310", 14, 201701, 22},
    {"E311", 4},  {"E312", 6},  {"E313", 10}, {"E316", 10}, {"E500", 4},
    {"E510", 6},  {"E520", 8},  {"E530", 7},  {"E531", 10},
    // Block G (CIAP): the collection document of G130 and the items of G140 from 2020.
    {"G110", 10}, {"G125", 10}, {"G126", 9},  {"G130", 8, 202001, 9}, {"G140", 3, 202001, 9},
    // Block H: the reason of the inventory from July 2012, the income-tax value from 2015.
    {"H005", 3, 201207, 4}, {"H010", 10, 201501, 11}, {"H020", 4}, {"H030", 5},
    // Block K: the destination quantity of K220 from 2018.
    {"K100", 3},  {"K200", 6},  {"K210", 6},  {"K215", 3},  {"K220", 5, 201801, 6},
    {"K230", 6},  {"K235", 5},  {"K250", 4},  {"K255", 5},  {"K260", 7},
    {"K265", 4},  {"K270", 8},  {"K275", 5},  {"K280", 7},  {"K290", 4},
    {"K291", 3},  {"K292", 3},  {"K300", 2},  {"K301", 3},  {"K302", 3},
    // Block 1: the GIAF indicators of 1010 from 2019 and the restitution one from 2020; the
    // residues of 1391 from 2020.
    {"1010", 10, 201901, 13, 202001, 14}, {"1100", 12}, {"1105", 7}, {"1110", 10},
    {"1200", 7},  {"1210", 5},  {"1250", 6},  {"1255", 7},  {"1300", 11},
    {"1310", 10}, {"1320", 11}, {"1350", 5},  {"1360", 3},  {"1370", 4},
    {"1390", 2},  {"1391", 17, 202001, 20}, {"1400", 4},  {"1500", 27}, {"1510", 21},
    {"1600", 4},  {"1700", 8},  {"1710", 3},  {"1800", 10}, {"1900", 3},
    {"1910", 3},  {"1920", 13}, {"1921", 4},  {"1922", 6},  {"1923", 10},
    {"1925", 4},  {"1926", 10}, {"1960", 13}, {"1970", 12}, {"1975", 5},
    {"1980", 14},
};

// The most characters each field may hold (after the register code, in line order; 0 where the
// guide sets no size: amounts, dates, open texts), for the registers a shop's file carries and
// those whose texts come from a register of people, items or documents.
struct Tamanhos {
  const char* reg;
  // Entry i limits field i + 1 of the split line, whose field 0 is the code. The list may stop
  // before the register's last field; the fields after it are not measured.
  std::vector<int> max;
};

// These limits do not vary with the period. A list longer than the line does no harm: 0200 has an
// entry for its thirteenth field, which a 2016 line does not carry, and the loop stops at the end
// of the line.
const Tamanhos kTamanhos[] = {
    {"0000", {3, 1, 8, 8, 100, 14, 11, 2, 14, 7, 0, 9, 1, 1}},
    {"0002", {2}},
    {"0005", {60, 8, 60, 10, 60, 60, 11, 11, 0}},
    {"0015", {2, 14}},
    {"0100", {100, 11, 15, 14, 8, 60, 10, 60, 60, 11, 11, 0, 7}},
    {"0150", {60, 100, 5, 14, 11, 14, 7, 9, 60, 10, 60, 60}},
    {"0175", {8, 2, 100}},
    {"0190", {6, 0}},
    {"0200", {60, 0, 0, 60, 6, 2, 8, 3, 2, 5, 0, 7}},
    {"0205", {0, 8, 8, 60}},
    {"0210", {60, 0, 0}},
    {"0220", {6, 0, 0}},
    {"0300", {60, 1, 0, 60, 0, 0}},
    {"0400", {10, 0}},
    {"0450", {6, 0}},
    {"0460", {6, 0}},
    {"0500", {8, 2, 1, 0, 0, 0}},
    {"C100", {1, 1, 60, 2, 2, 3, 9, 44, 8, 8, 0, 1, 0, 0, 0, 1}},
    {"C110", {6, 0}},
    {"C170", {3, 60, 0, 0, 6, 0, 0, 1, 3, 4, 10, 0, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 0, 2, 0, 0, 0, 0, 0,
              2}},
    {"C190", {3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 6}},
    {"C195", {6, 0}},
    {"C197", {10, 0, 60}},
    {"C400", {2, 20, 21, 3}},
    {"C460", {2, 2, 9, 8, 0, 0, 0, 14, 60}},
    {"C800", {2, 2, 6, 8, 0, 0, 0, 14, 9, 44}},
    {"D100", {1, 1, 60, 2, 2, 4, 3, 9, 44}},
    {"D500", {1, 1, 60, 2, 2, 4, 3, 9}},
    {"E100", {8, 8}},
    {"E111", {8, 0, 0}},
    {"E116", {3, 0, 8, 0, 15, 1, 0, 0, 6}},
    {"H005", {8, 0, 2}},
    {"H010", {60, 6, 0, 0, 0, 1, 60}},
    {"K200", {8, 60, 0, 1, 60}},
    {"1010", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"1700", {2, 2, 4, 3, 12, 12, 60}},
};

// The place of a letter is its rank in the file: 0 has rank 0, C has 2, 1 has 8. Ranks are
// compared because plain character order would put block 1 before block B.
const std::string kOrdem = "0BCDEGHK19";

// Takes digits alone: an empty text, a sign, a blank or a decimal comma gives false and leaves v
// untouched, so callers read v only after true.
bool Inteiro(const std::string& s, long& v) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  v = std::stol(s);
  return true;
}

}  // namespace

// Cuts at the CR LF pair alone. A lone CR or LF stays inside its line, where ConfereEstrutura can
// find and report it.
std::vector<std::string> Linhas(std::string_view bytes) {
  std::vector<std::string> r;
  size_t i = 0;
  while (i < bytes.size()) {
    size_t j = bytes.find("\r\n", i);
    // Text after the last CR LF still counts as a line. When the file ends in CR LF, i reaches the
    // size and no empty line is added: "a\r\nb" and "a\r\nb\r\n" both give a and b.
    if (j == std::string_view::npos) {
      r.emplace_back(bytes.substr(i));
      break;
    }
    r.emplace_back(bytes.substr(i, j - i));
    i = j + 2;
  }
  return r;
}

std::vector<std::string> ConfereEstrutura(std::string_view bytes) {
  std::vector<std::string> p;
  // Line numbers start at 1; n = 0 marks a problem of the file as a whole, which gets no line
  // prefix.
  auto erro = [&p](int n, const std::string& m) {
    p.push_back(n > 0 ? "linha " + std::to_string(n) + ": " + m : m);
  };
  if (bytes.empty()) {
    erro(0, "arquivo vazio");
    return p;
  }
  // The mark is not removed, so the first line then also fails the test for a leading bar and its
  // 0000 is not read.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") erro(0, "marca de ordem de bytes no início");
  if (bytes.size() < 2 || bytes.substr(bytes.size() - 2) != "\r\n")
    erro(0, "a última linha não termina em CR LF");

  std::vector<std::string> linhas = Linhas(bytes);
  // Stays 0 when no usable 0000 is read, and the field counts then fall back to antes.
  int periodo = 0;  // yyyymm of the period start, from 0000
  // Lines rejected for their shape or code are left out of this count and of porBloco.
  std::map<std::string, long> porRegistro;
  std::map<char, long> porBloco;
  std::map<std::string, long> linhas9900;
  std::map<std::string, long> fechamento;  // X990, 9990, 9999 as declared
  // Below the rank of block 0, so that the first block passes the order test.
  int posBloco = -1;
  char blocoAtual = 0;
  std::string ultimoReg;
  std::map<char, long> indMov;
  std::map<char, long> dadosPorBloco;  // registers besides the opening and closing ones
  // Units: 0190 lists each code once, and every unit an item (0200) or a conversion (0220) names
  // is one of them; a conversion is to another unit than the item's, once per item.
  std::set<std::string> unidades;
  // Kept with the line number and looked up after the loop, so a 0190 that comes later in the file
  // still counts.
  std::vector<std::pair<int, std::string>> unidadesNomeadas;
  std::string unidadeDoItem;
  std::set<std::string> conversoesDoItem;

  for (size_t k = 0; k < linhas.size(); ++k) {
    int n = static_cast<int>(k) + 1;
    const std::string& l = linhas[k];
    if (l.find_first_of("\r\n") != std::string::npos) erro(n, "CR ou LF solto dentro da linha");
    // A line refused here is skipped for the other checks, so its absence from the counts can
    // bring further messages, such as a wrong block total.
    if (l.size() < 2 || l.front() != '|' || l.back() != '|') {
      erro(n, "a linha não começa e termina com \"|\": " + l);
      continue;
    }
    std::vector<std::string> c = Campos(l);
    if (c.empty() || c[0].size() != 4) {
      erro(n, "código de registro inválido: " + l);
      continue;
    }
    const std::string& reg = c[0];
    if (k == 0 && reg != "0000") erro(n, "o arquivo não começa com 0000");
    // The start date is ddmmyyyy: 01122016 gives 2016 * 100 + 12 = 201612, which compares in
    // calendar order with the table's periods.
    if (reg == "0000" && c.size() > 3 && c[3].size() == 8)
      periodo = std::stoi(c[3].substr(4, 4)) * 100 + std::stoi(c[3].substr(2, 2));

    for (const auto& t : kTamanhos) {
      if (reg != t.reg) continue;
      // The message numbers fields with the code as field 1, hence i + 2: in 0150 the ninth limit,
      // 60, belongs to c[9] and is reported as "campo 10". Lengths are counted in bytes.
      for (size_t i = 0; i < t.max.size() && i + 1 < c.size(); ++i)
        if (t.max[i] > 0 && c[i + 1].size() > static_cast<size_t>(t.max[i]))
          erro(n, reg + " campo " + std::to_string(i + 2) + " com " +
                      std::to_string(c[i + 1].size()) + " caracteres, o leiaute admite " +
                      std::to_string(t.max[i]) + ": " + c[i + 1]);
    }

    const Layout* lay = nullptr;
    for (const auto& x : kLayouts)
      if (reg == x.reg) lay = &x;
    if (!lay) {
      erro(n, "registro desconhecido " + reg);
    } else {
      int esperado = lay->antes;
      // The later change is tested last so that it wins: for C176 in 201906 the count goes from 9
      // to 26 and then to 27.
      if (lay->desde && periodo >= lay->desde) esperado = lay->depois;
      if (lay->desde2 && periodo >= lay->desde2) esperado = lay->depois2;
      if (static_cast<int>(c.size()) != esperado)
        erro(n, reg + " com " + std::to_string(c.size()) + " campos, esperados " +
                    std::to_string(esperado));
    }

    char bloco = reg[0];
    // For a letter not in kOrdem, find returns npos, which the cast turns into -1.
    int pos = static_cast<int>(kOrdem.find(bloco));
    if (pos < 0) {
      erro(n, "bloco desconhecido em " + reg);
    } else if (bloco != blocoAtual) {
      // Equal or lower rank also catches a return to an earlier block. The rank is updated even
      // after an error: with D before C, only C is reported, and E is then compared with C.
      if (pos <= posBloco) erro(n, std::string("bloco ") + bloco + " fora de ordem");
      // Block 9 is exempt because its last line is 9999, which follows 9990.
      if (blocoAtual && ultimoReg != std::string(1, blocoAtual) + "990" && blocoAtual != '9')
        erro(n, std::string("o bloco ") + blocoAtual + " não termina com seu registro 990");
      std::string abertura = bloco == '0' ? "0000" : std::string(1, bloco) + "001";
      if (reg != abertura) erro(n, std::string("o bloco ") + bloco + " não começa com " + abertura);
      posBloco = pos;
      blocoAtual = bloco;
    }
    // 0 declares a block with data and 1 one without. The value is stored when the opening line is
    // read, so the test below applies to the lines from there on.
    if (reg.substr(1) == "001" && c.size() > 1) {
      long v;
      if (!Inteiro(c[1], v) || v > 1) erro(n, reg + " com IND_MOV inválido");
      else indMov[bloco] = v;
    }
    // A block declared without data holds only its opening and closing lines (block 0 also its
    // taxpayer and classification lines).
    auto sem = indMov.find(bloco);
    if (sem != indMov.end() && sem->second == 1 && reg.substr(1) != "001" &&
        reg.substr(1) != "990" && reg != "0000" && reg != "0002")
      erro(n, std::string("o bloco ") + bloco + " sem dados tem o registro " + reg);
    // Unknown registers are counted too, so that their 9900 row and the block total can still be
    // compared.
    ++porRegistro[reg];
    ++porBloco[bloco];
    if (reg.substr(1) != "001" && reg.substr(1) != "990" && reg != "0000" && reg != "0002")
      ++dadosPorBloco[bloco];
    // The insert both records the code and detects the repetition: its second is false when the
    // code was already there.
    if (reg == "0190" && c.size() > 1 && !unidades.insert(c[1]).second) erro(n, "0190 repetido para " + c[1]);
    if (reg == "0200" && c.size() > 5) {
      // The 0220 lines that follow belong to this item, so each 0200 replaces the unit and empties
      // the set of conversions. An empty unit is not queued for the 0190 lookup.
      unidadeDoItem = c[5];
      conversoesDoItem.clear();
      if (!c[5].empty()) unidadesNomeadas.emplace_back(n, c[5]);
    }
    if (reg == "0220" && c.size() > 1) {
      unidadesNomeadas.emplace_back(n, c[1]);
      if (c[1] == unidadeDoItem) erro(n, "0220 converte para a própria unidade do item: " + c[1]);
      if (!conversoesDoItem.insert(c[1]).second) erro(n, "0220 repetido no item para " + c[1]);
    }
    // A 9900 row with another number of fields was already reported by the count check; here it is
    // not recorded, so its register may also be reported as lacking a 9900 row.
    if (reg == "9900" && c.size() == 3) {
      long v;
      if (!Inteiro(c[2], v)) erro(n, "9900 com quantidade não numérica");
      else if (linhas9900.count(c[1])) erro(n, "9900 repetido para " + c[1]);
      else linhas9900[c[1]] = v;
    }
    // The suffix 990 also matches 9990, the closing line of block 9.
    if ((reg.substr(1) == "990" || reg == "9999") && c.size() == 2) {
      long v;
      if (!Inteiro(c[1], v)) erro(n, reg + " com quantidade não numérica");
      else fechamento[reg] = v;
    }
    ultimoReg = reg;
  }

  if (ultimoReg != "9999") erro(0, "o arquivo não termina com 9999");
  for (const auto& [n, unidade] : unidadesNomeadas)
    if (!unidades.count(unidade)) erro(n, "a unidade " + unidade + " não está em nenhum 0190");
  // A block declared with data holds some; blocks 0 and E what the guide requires with data.
  for (const auto& [bloco, v] : indMov) {
    // A block declared without data was already checked line by line in the loop.
    if (v != 0) continue;
    if (!dadosPorBloco[bloco]) erro(0, std::string("o bloco ") + bloco + " com dados não tem nenhum registro");
    const std::vector<std::string> exigidos =
        bloco == '0' ? std::vector<std::string>{"0005", "0100"}
                     : bloco == 'E' ? std::vector<std::string>{"E100", "E110"} : std::vector<std::string>{};
    for (const auto& r : exigidos)
      if (!porRegistro.count(r)) erro(0, std::string("o bloco ") + bloco + " com dados não tem o registro " + r);
  }
  for (const auto& [reg, decl] : fechamento) {
    long real;
    // 9999 declares the lines of the whole file, itself included, and is compared with the raw
    // number of lines, malformed ones too. The other totals count the accepted lines of their
    // block; that of block 9 includes 9999.
    if (reg == "9999") real = static_cast<long>(linhas.size());
    else real = porBloco[reg[0]];
    if (decl != real)
      erro(0, reg + " declara " + std::to_string(decl) + " linhas, o arquivo tem " +
                  std::to_string(real));
  }
  for (const auto& [bloco, total] : porBloco) {
    std::string fecha = bloco == '9' ? "9990" : std::string(1, bloco) + "990";
    if (!fechamento.count(fecha)) erro(0, "falta o registro " + fecha);
  }
  // Forward comparison: each register present needs a 9900 row with its exact count, 9900 itself
  // included. The loop after it finds rows for registers that have no line.
  for (const auto& [reg, qtd] : porRegistro) {
    auto it = linhas9900.find(reg);
    if (it == linhas9900.end()) erro(0, "falta a linha 9900 de " + reg);
    else if (it->second != qtd)
      erro(0, "9900 de " + reg + " declara " + std::to_string(it->second) + ", o arquivo tem " +
                  std::to_string(qtd));
  }
  for (const auto& [reg, qtd] : linhas9900)
    if (!porRegistro.count(reg)) erro(0, "9900 de " + reg + " sem nenhuma linha desse registro");
  return p;
}

// Starts after the leading bar, whose presence the caller checks, and drops any text after the
// last bar. Empty fields are kept, so positions hold: "|0190||X|" gives 0190, an empty text and X.
std::vector<std::string> Campos(std::string_view linha) {
  std::vector<std::string> r;
  size_t i = 1;
  while (i < linha.size()) {
    size_t j = linha.find('|', i);
    if (j == std::string_view::npos) break;
    r.emplace_back(linha.substr(i, j - i));
    i = j + 1;
  }
  return r;
}

std::vector<std::vector<std::string>> Registros(const std::vector<std::vector<std::string>>& linhas,
                                                const std::string& reg) {
  std::vector<std::vector<std::string>> r;
  // Each line must have at least its code, since l[0] is read without a test; an empty field list
  // must not be passed in.
  for (const auto& l : linhas)
    if (l[0] == reg) r.push_back(l);
  return r;
}

// No messages give an empty text, which is what a test compares with for a sound file.
std::string Todos(const std::vector<std::string>& mensagens) {
  std::string r;
  for (const auto& m : mensagens) r += m + "\n";
  return r;
}

std::vector<std::string> ConfereArquivo(const std::string& caminho) {
  // Binary mode keeps CR LF as stored; a text-mode read on Windows would turn the pair into LF and
  // fail the line-end check.
  std::ifstream in(caminho, std::ios::binary);
  // An unreadable file comes back as a problem in the list, so a caller that expects an empty list
  // fails with the path shown.
  if (!in) return {"arquivo não encontrado: " + caminho};
  std::stringstream ss;
  ss << in.rdbuf();
  // The temporary string lives until the call returns, and the messages are copies, so none refers
  // to freed text.
  return ConfereEstrutura(ss.str());
}

}  // namespace sped_teste
