/*
 * Builds the SQL inserts that fill the tables of natures of operation, fiscal events, ICMS
 * situations, CFOPs, NCM chapters and management accounts. The data sits in constant tables in the
 * unnamed namespace, and the public functions turn their rows into multi-row inserts whose text
 * ends in ';'; the ICMS situations alone are written out as finished SQL. Nothing here touches the
 * database or keeps state that changes, so the functions can be called in any order. A function's
 * column list and the field order of its table belong together and must be changed together.
 */
#include "core/schema/sementes.h"

#include <map>

namespace esquema::sementes {
namespace {

// CFOP and tax situations of a nature of operation for one tax regime. Columns in table order:
// TipCFT TipCFS TipICSI TipICST TipICSTRed TipICSS TipPisCST TipPisAlq TipCofCST TipCofAlq
// TipICSSRed.
struct TLinhaNat {
  // These two go to TipCod and TipCrt. Each pair of nature and regime appears once in a table, so
  // a nature yields two rows, one for regime 1 and one for regime 3.
  int nat, crt;
  // The position is the contract here: Valor knows the rates by the indexes 7 and 9, and
  // NaturezasCfop leaves out TipICSSRed by stopping before index 10. A column put in the middle
  // would shift both, so the insert list, Valor and the loop limit would have to follow.
  const char* v[11];
};

// Natures 0 to 13 for regime 1, then the same fourteen for regime 3: 28 rows. NaturezasCfop loops
// over that fixed number, so a row added here needs the same in kProducao and a new limit there.
const TLinhaNat kRevenda[] = {
    {0, 1, {"5102", "5405", "400", "101", "101", "500", "0", "0", "0", "0", "500"}},
    {1, 1, {"5929", "5929", "400", "101", "101", "500", "0", "0", "0", "0", "500"}},
    {2, 1, {"5102", "5405", "400", "101", "102", "500", "0", "0", "0", "0", "500"}},
    {3, 1, {"6102", "6102", "00", "101", "00", "00", "0", "0", "0", "0", "00"}},
    {4, 1, {"6102", "6403", "400", "101", "101", "500", "0", "0", "0", "0", "500"}},
    {5, 1, {"1102", "1403", "400", "101", "101", "500", "0", "0", "0", "0", "500"}},
    {6, 1, {"5202", "5411", "900", "900", "900", "900", "49", "0", "49", "0", "900"}},
    {7, 1, {"1202", "1411", "400", "101", "101", "500", "98", "0", "98", "0", "500"}},
    {8, 1, {"6202", "6411", "900", "900", "900", "900", "49", "0", "49", "0", "900"}},
    {9, 1, {"2202", "2411", "400", "101", "101", "500", "98", "0", "98", "0", "500"}},
    {10, 1, {"1949", "1949", "400", "101", "101", "500", "49", "0", "49", "0", "500"}},
    {11, 1, {"5910", "5910", "400", "101", "101", "500", "49", "0", "49", "0", "500"}},
    {12, 1, {"5910", "5910", "400", "101", "101", "500", "49", "0", "49", "0", "500"}},
    {13, 1, {"1102", "1403", "400", "101", "101", "500", "00", "0", "00", "0", "500"}},
    {0, 3, {"5102", "5405", "40", "00", "20", "60", "0", "0.65", "0", "3", "60"}},
    {1, 3, {"5929", "5929", "90", "00", "90", "90", "0", "0", "0", "0", "90"}},
    {2, 3, {"5102", "5405", "40", "00", "20", "60", "0", "0.65", "0", "3", "60"}},
    {3, 3, {"6102", "6102", "00", "00", "00", "00", "0", "0.65", "0", "3", "00"}},
    {4, 3, {"6102", "6403", "40", "00", "20", "60", "0", "0.65", "0", "3", "60"}},
    {5, 3, {"1102", "1403", "40", "00", "20", "60", "0", "0.65", "0", "3", "60"}},
    {6, 3, {"5202", "5411", "40", "00", "20", "60", "01", "0.65", "01", "3", "60"}},
    {7, 3, {"1202", "1411", "40", "00", "20", "60", "01", "0.65", "01", "3", "60"}},
    {8, 3, {"6202", "6411", "40", "00", "20", "60", "01", "0.65", "01", "3", "60"}},
    {9, 3, {"2202", "2411", "40", "00", "20", "60", "01", "0.65", "01", "3", "60"}},
    {10, 3, {"1949", "1949", "40", "00", "20", "60", "01", "0.65", "01", "3", "60"}},
    {11, 3, {"5910", "5910", "40", "00", "20", "60", "01", "0.65", "01", "3", "60"}},
    {12, 3, {"5910", "5910", "40", "00", "20", "10", "49", "0", "49", "0", "70"}},
    {13, 3, {"1102", "1403", "40", "00", "20", "10", "00", "0", "00", "0", "60"}},
};

// The same 28 pairs in the same order as kRevenda, with the CFOPs of own production where they
// differ: nature 0 has 5101 and 5401 here against 5102 and 5405 there. Other rows share their
// CFOPs, such as nature 1 with 5929 and nature 13 with 1102 and 1403, so a change to one of these
// may be due in both tables.
const TLinhaNat kProducao[] = {
    {0, 1, {"5101", "5401", "400", "101", "101", "500", "0", "0", "0", "0", "500"}},
    {1, 1, {"5929", "5929", "400", "101", "101", "500", "0", "0", "0", "0", "500"}},
    {2, 1, {"5101", "5401", "400", "101", "102", "500", "0", "0", "0", "0", "500"}},
    {3, 1, {"6101", "6401", "00", "101", "00", "500", "0", "0", "0", "0", "10"}},
    {4, 1, {"6101", "6401", "400", "101", "101", "500", "0", "0", "0", "0", "500"}},
    {5, 1, {"1101", "1401", "400", "101", "101", "500", "0", "0", "0", "0", "500"}},
    {6, 1, {"5201", "5411", "900", "900", "900", "900", "49", "0", "49", "0", "900"}},
    {7, 1, {"1201", "1411", "400", "101", "101", "500", "98", "0", "98", "0", "500"}},
    {8, 1, {"6201", "6411", "900", "900", "900", "900", "49", "0", "49", "0", "900"}},
    {9, 1, {"2201", "2411", "400", "101", "101", "500", "98", "0", "98", "0", "500"}},
    {10, 1, {"1949", "1949", "400", "101", "101", "500", "49", "0", "49", "0", "500"}},
    {11, 1, {"5910", "5910", "400", "101", "101", "500", "49", "0", "49", "0", "500"}},
    {12, 1, {"5910", "5910", "400", "101", "101", "500", "49", "0", "49", "0", "500"}},
    {13, 1, {"1102", "1403", "400", "101", "101", "500", "00", "0", "00", "0", "500"}},
    {0, 3, {"5101", "5401", "40", "00", "20", "10", "0", "0.65", "0", "3", "70"}},
    {1, 3, {"5929", "5929", "90", "00", "90", "90", "0", "0", "0", "0", "90"}},
    {2, 3, {"5101", "5401", "40", "00", "20", "10", "0", "0.65", "0", "3", "70"}},
    {3, 3, {"6101", "6401", "00", "00", "00", "10", "0", "0.65", "0", "3", "10"}},
    {4, 3, {"6101", "6401", "40", "00", "20", "10", "0", "0.65", "0", "3", "70"}},
    {5, 3, {"1101", "1401", "40", "00", "20", "10", "0", "0.65", "0", "3", "70"}},
    {6, 3, {"5201", "5411", "40", "00", "20", "10", "49", "0", "01", "0", "70"}},
    {7, 3, {"1201", "1411", "40", "00", "20", "10", "49", "0", "01", "0", "70"}},
    {8, 3, {"6201", "6411", "40", "00", "20", "10", "49", "0", "01", "0", "70"}},
    {9, 3, {"2201", "2411", "40", "00", "20", "10", "49", "0", "01", "0", "70"}},
    {10, 3, {"1949", "1949", "40", "00", "20", "10", "49", "0", "01", "0", "70"}},
    {11, 3, {"5910", "5910", "40", "00", "20", "60", "49", "0", "01", "0", "60"}},
    {12, 3, {"5910", "5910", "40", "00", "20", "10", "49", "0", "49", "0", "70"}},
    {13, 3, {"1102", "1403", "40", "00", "20", "10", "00", "0", "00", "0", "60"}},
};

// Rates (TipPisAlq, TipCofAlq) are numbers, every other column text: "01" keeps its zero.
std::string Valor(int coluna, const char* v) {
  // Index 7 is TipPisAlq and index 9 is TipCofAlq, counted from 0. Valor(7, "0.65") gives 0.65
  // without quotes, while Valor(6, "01") gives '01'. The rates are written with a decimal point,
  // as SQL wants; a decimal comma would split one value into two.
  if (coluna == 7 || coluna == 9) return v;
  // Quotes are added but none inside the text are doubled, unlike in Lit. That is enough for the
  // digit codes of the two nature tables and would not do for free text.
  return std::string("'") + v + "'";
}

// One row of tbtip028, with the fields in the order of its insert: TipCod, TipDsc, TipEve and,
// when asked for, TipUso.
struct TEvento {
  // The event code stays text although it is all digits, because as a number "000000" would shrink
  // to 0.
  const char *cod, *dsc, *eve, *uso;
};
// Each row has its own three-character cod. EventosDFe writes the rows in this order and takes in
// a new one without further change, since it loops over the whole array.
const TEvento kEventos[] = {
    {"CCE", "CARTA DE CORRECAO", "110110", "CCe"},
    {"CF1", "CNC EVENTO FISCO PP1", "411502", "EventoFiscoCPP1"},
    {"CF2", "CNC EVENTO FISCO PP2", "411503", "EventoFiscoCPP2"},
    {"CIN", "CONF INTERNALIZACAO", "990910", "ConfInternalizacao"},
    {"CNC", "CANCELAMENTO", "110111", "Cancelamento"},
    {"CP1", "CNC PEDIDO PRORROG 1", "111502", "CanPedProrrog1"},
    {"CP2", "CNC PEDIDO PRORROG 2", "111503", "CanPedProrrog2"},
    {"CTC", "CTE CANCELADO", "610601", "CTeCancelado"},
    {"CTE", "CTE AUTORIZADO", "000000", "CTeAutorizado"},
    {"EF1", "EVENTO FISCO PP1", "411500", "EventoFiscoPP1"},
    {"EF2", "EVENTO FISCO PP2", "411501", "EventoFiscoPP2"},
    {"ENC", "ENCERRAMENTO", "110112", "Encerramento"},
    {"EPE", "EPEC", "110113", "EPEC"},
    {"EPN", "EPEC NFE", "110140", "EPECNFe"},
    {"INC", "INCLUSAO CONDUTOR", "110114", "InclusaoCondutor"},
    {"MDC", "MANIF CONFIRMACAO", "210200", "ManifDestConfirmacao"},
    {"MDD", "MANIF DESCONHECIMENTO", "210220", "ManifDestDesconhecimento"},
    {"MDF", "MDF AUTORIZADO", "610610", "MDFeAutorizado"},
    {"MDN", "MANIF OP NAO REALIZADA", "210240", "ManifDestOperNaoRealizada"},
    {"MDO", "MANIF CIENCIA", "210210", "ManifDestCiencia"},
    {"MFC", "MDF CANCELADO", "610611", "MDFeCancelado"},
    {"MMD", "MULTIMODAL", "110160", "MultiModal"},
    {"NFE", "PEDIDO AUTORIZACAO", "100100", ""},
    {"PP1", "PEDIDO PRORROGACAO 1", "111500", "PedProrrog1"},
    {"PP2", "PEDIDO PRORROGACAO 2", "111501", "PedProrrog2"},
    {"RCT", "REGISTRO CTE", "610600", "RegistroCTe"},
    {"RPB", "REGISTRO PASSAG BRID", "510620", "RegistroPassagemBRId"},
    {"RPC", "REGISTRO PASSAG CANC", "610501", "RegistroPassagemNFeCancelado"},
    {"RPN", "REGISTRO PASSAG NFE", "610500", "RegistroPassagemNFe"},
    {"RPR", "REGISTRO PASSAG RFID", "610550", "RegistroPassagemNFeRFID"},
    {"RPS", "REGISTRO PASSAGEM", "310620", "RegistroPassagem"},
    {"SUF", "VISTORIA SUFRAMA", "990900", "VistoriaSuframa"},
};

// The list decides which CFOPs are inserted, and the two description maps only supply their texts.
// Each code here needs its last three digits as a key in the map of its side, or Cfops throws; a
// map key with no code here is simply not used. Codes in the lists for entries and exits are not
// mirrored: 1926 is present and 2926 is not, so a missing partner is no sign of how the
// descriptions are shared.
const int kCfops[] = {
    1101, 1102, 1126, 1201, 1202, 1252, 1253, 1302, 1303, 1352, 1353, 1401, 1403, 1406, 1407,
    1410, 1411, 1551, 1553, 1554, 1555, 1556, 1652, 1653, 1661, 1662, 1904, 1908, 1909, 1910,
    1911, 1912, 1913, 1914, 1915, 1916, 1920, 1921, 1926, 1949, 2101, 2102, 2126, 2201, 2202,
    2252, 2253, 2302, 2303, 2352, 2353, 2401, 2403, 2406, 2407, 2410, 2411, 2551, 2553, 2554,
    2555, 2556, 2652, 2653, 2661, 2662, 2910, 2911, 2912, 2913, 2914, 2915, 2916, 2920, 2921,
    2949, 5101, 5102, 5201, 5202, 5210, 5401, 5403, 5405, 5410, 5411, 5412, 5413, 5414, 5415,
    5551, 5553, 5556, 5655, 5656, 5661, 5662, 5904, 5908, 5909, 5910, 5911, 5912, 5913, 5914,
    5915, 5916, 5920, 5921, 5926, 5927, 5928, 5929, 5949, 6101, 6102, 6201, 6202, 6210, 6401,
    6403, 6404, 6410, 6411, 6412, 6413, 6414, 6415, 6551, 6553, 6556, 6655, 6656, 6661, 6662,
    6904, 6908, 6909, 6910, 6911, 6912, 6913, 6914, 6915, 6916, 6920, 6921, 6929, 6949,
};

// Short descriptions by the last three digits of the code, the same inside and outside the
// state, for entries (codes 1 and 2) and exits (5 and 6).
const std::map<int, const char*>& DescricaoEntrada() {
  // Built on the first call and kept until the program ends, which is why a reference can be
  // returned. One key serves both entry groups: 1102 and 2102 both give 102 and so "ENTRADA DE
  // MERCADORIA".
  static const std::map<int, const char*> m = {
      {101, "COMPRA PARA INDUSTRIALIZACAO"},
      {102, "ENTRADA DE MERCADORIA"},
      {126, "COMPRA PARA PRESTACAO DE SERVICO"},
      {201, "DEVOLUCAO DE VENDA DE PRODUCAO PROPRIA"},
      {202, "DEVOLUCAO DE VENDA DE MERCADORIA"},
      {252, "COMPRA DE ENERGIA ELETRICA POR ESTAB INDUSTRIAL"},
      {253, "COMPRA DE ENERGIA ELETRICA POR ESTAB COMERCIAL"},
      {302, "AQUISICAO DE COMUNICACAO POR ESTAB INDUSTRIAL"},
      {303, "AQUISICAO DE COMUNICACAO POR ESTAB COMERCIAL"},
      {352, "AQUISICAO DE TRANSPORTE POR ESTAB INDUSTRIAL"},
      {353, "AQUISICAO DE TRANSPORTE POR ESTAB COMERCIAL"},
      {401, "COMPRA PARA INDUSTRIALIZACAO ST"},
      {403, "COMPRA DE MERCADORIA ST"},
      {406, "COMPRA DE ATIVO IMOBILIZADO ST"},
      {407, "COMPRA DE MATERIAL DE USO OU CONSUMO ST"},
      {410, "DEVOLUCAO DE VENDA DE PRODUCAO PROPRIA ST"},
      {411, "DEVOLUCAO DE VENDA DE MERCADORIA ST"},
      {551, "COMPRA DE ATIVO IMOBILIZADO"},
      {553, "DEVOLUCAO DE VENDA DE ATIVO IMOBILIZADO"},
      {554, "RETORNO DE ATIVO IMOBILIZADO REMETIDO PARA USO FORA"},
      {555, "ENTRADA DE ATIVO IMOBILIZADO DE TERCEIRO"},
      {556, "COMPRA DE MATERIAL DE USO OU CONSUMO"},
      {652, "COMPRA DE COMBUSTIVEL PARA COMERCIALIZACAO"},
      {653, "COMPRA DE COMBUSTIVEL POR CONSUMIDOR FINAL"},
      {661, "DEVOLUCAO DE VENDA DE COMBUSTIVEL P/ INDUSTRIALIZACAO"},
      {662, "DEVOLUCAO DE VENDA DE COMBUSTIVEL P/ COMERCIALIZACAO"},
      {904, "RETORNO DE REMESSA PARA VENDA FORA DO ESTAB"},
      {908, "ENTRADA DE BEM EM COMODATO"},
      {909, "RETORNO DE BEM REMETIDO EM COMODATO"},
      {910, "ENTRADA DE BONIFICACAO, DOACAO OU BRINDE"},
      {911, "ENTRADA DE AMOSTRA GRATIS"},
      {912, "ENTRADA PARA DEMONSTRACAO"},
      {913, "RETORNO DE REMESSA PARA DEMONSTRACAO"},
      {914, "RETORNO DE REMESSA PARA EXPOSICAO OU FEIRA"},
      {915, "ENTRADA PARA CONSERTO OU REPARO"},
      {916, "RETORNO DE REMESSA PARA CONSERTO OU REPARO"},
      {920, "ENTRADA DE VASILHAME OU SACARIA"},
      {921, "RETORNO DE VASILHAME OU SACARIA"},
      {926, "RECLASSIFICACAO POR FORMACAO OU DESAGREGACAO DE KIT"},
      {949, "OUTRAS ENTRADAS"},
  };
  return m;
}

const std::map<int, const char*>& DescricaoSaida() {
  // A map of its own is needed because the same three digits mean something else on the way out:
  // 1202 is the return of a sale, 5202 the return of a purchase. Some keys exist on one side only,
  // such as 405 and 929 here and 126 among the entries.
  static const std::map<int, const char*> m = {
      {101, "VENDA DE PRODUCAO PROPRIA"},
      {102, "REVENDA DE MERCADORIA"},
      {201, "DEVOLUCAO DE COMPRA PARA INDUSTRIALIZACAO"},
      {202, "DEVOLUCAO DE COMPRA PARA COMERCIALIZACAO"},
      {210, "DEVOLUCAO DE COMPRA PARA PRESTACAO DE SERVICO"},
      {401, "VENDA DE PRODUCAO PROPRIA ST"},
      {403, "VENDA DE MERCADORIA ST COMO SUBSTITUTO"},
      {404, "VENDA DE MERCADORIA ST JA RETIDO"},
      {405, "REVENDA DE MERCADORIA"},
      {410, "DEVOLUCAO DE COMPRA PARA INDUSTRIALIZACAO ST"},
      {411, "DEVOLUCAO DE COMPRA PARA COMERCIALIZACAO ST"},
      {412, "DEVOLUCAO DE COMPRA DE ATIVO IMOBILIZADO ST"},
      {413, "DEVOLUCAO DE COMPRA DE MATERIAL DE USO OU CONSUMO ST"},
      {414, "REMESSA DE PRODUCAO PARA VENDA FORA DO ESTAB ST"},
      {415, "REMESSA DE MERCADORIA PARA VENDA FORA DO ESTAB ST"},
      {551, "VENDA DE ATIVO IMOBILIZADO"},
      {553, "DEVOLUCAO DE COMPRA DE ATIVO IMOBILIZADO"},
      {556, "DEVOLUCAO DE COMPRA DE MATERIAL DE USO OU CONSUMO"},
      {655, "VENDA DE COMBUSTIVEL PARA COMERCIALIZACAO"},
      {656, "VENDA DE COMBUSTIVEL A CONSUMIDOR FINAL"},
      {661, "DEVOLUCAO DE COMPRA DE COMBUSTIVEL P/ INDUSTRIALIZACAO"},
      {662, "DEVOLUCAO DE COMPRA DE COMBUSTIVEL P/ COMERCIALIZACAO"},
      {904, "REMESSA PARA VENDA FORA DO ESTABELECIMENTO"},
      {908, "REMESSA DE BEM EM COMODATO"},
      {909, "RETORNO DE BEM RECEBIDO EM COMODATO"},
      {910, "REMESSA EM BONIFICACAO, DOACAO OU BRINDE"},
      {911, "REMESSA DE AMOSTRA GRATIS"},
      {912, "REMESSA PARA DEMONSTRACAO"},
      {913, "RETORNO DE MERCADORIA RECEBIDA PARA DEMONSTRACAO"},
      {914, "REMESSA PARA EXPOSICAO OU FEIRA"},
      {915, "REMESSA PARA CONSERTO OU REPARO"},
      {916, "RETORNO DE MERCADORIA RECEBIDA PARA CONSERTO"},
      {920, "REMESSA DE VASILHAME OU SACARIA"},
      {921, "DEVOLUCAO DE VASILHAME OU SACARIA"},
      {926, "RECLASSIFICACAO POR FORMACAO OU DESAGREGACAO DE KIT"},
      {927, "BAIXA DE ESTOQUE POR PERDA, ROUBO OU DETERIORACAO"},
      {928, "BAIXA DE ESTOQUE POR ENCERRAMENTO DE ATIVIDADE"},
      {929, "VENDA JA REGISTRADA EM CUPOM FISCAL"},
      {949, "OUTRAS SAIDAS"},
  };
  return m;
}

// Interstate ("E") unless the code is a state-internal one (1 and 5) or one of the fuel codes
// that the accumulators treat as internal.
char Operacao(int cfop) {
  // Integer division leaves the first digit of a four-digit code: 5102 / 1000 is 5.
  int grupo = cfop / 1000;
  if (grupo == 1 || grupo == 5) return 'I';
  // These four start with 2 and would otherwise fall through to 'E'. The exception covers entries
  // only: 2652 gives 'I', while the fuel exits 6655 and 6656 stay 'E'.
  if (cfop == 2652 || cfop == 2653 || cfop == 2661 || cfop == 2662) return 'I';
  // This is also the answer for a first digit that the list does not use, so a code beginning with
  // 3 or 7 would come out as 'E'.
  return 'E';
}

// A flat list of pairs: the chapter code at an even index, its text right after it. Leaving out
// one string would shift the pairs behind it, turning texts into codes, and the compiler would not
// notice. The numbering jumps from 76 to 78, which makes 96 pairs, so an index cannot be turned
// into a chapter number by adding 1. Many texts hold a ';', so the SQL made from them must not be
// cut at semicolons.
const char* const kCapitulos[] = {
    "01", "Animais vivos",
    "02", "Carnes e miudezas, comestíveis",
    "03", "Peixes e crustáceos, moluscos e outros invertebrados aquáticos",
    "04", "Leite e lacticínios; ovos de aves; mel natural; produtos comestíveis de origem animal, não especificados nem compreendidos noutros Capítulos",
    "05", "Outros produtos de origem animal, não especificados nem compreendidos noutros Capítulos",
    "06", "Plantas vivas e produtos de floricultura",
    "07", "Produtos hortícolas, plantas, raízes e tubérculos, comestíveis",
    "08", "Frutas; cascas de frutos cítricos e de melões",
    "09", "Café, chá, mate e especiarias",
    "10", "Cereais",
    "11", "Produtos da indústria de moagem; malte; amidos e féculas; inulina; glúten de trigo",
    "12", "Sementes e frutos oleaginosos; grãos, sementes e frutos diversos; plantas industriais ou medicinais; palhas e forragens",
    "13", "Gomas, resinas e outros sucos e extratos vegetais",
    "14", "Matérias para entrançar e outros produtos de origem vegetal, não especificados nem compreendidos noutros Capítulos",
    "15", "Gorduras e óleos animais ou vegetais; produtos da sua dissociação; gorduras alimentares elaboradas; ceras de origem animal ou vegetal",
    "16", "Preparações de carne, de peixes ou de crustáceos, de moluscos ou de outros invertebrados aquáticos",
    "17", "Açúcares e produtos de confeitaria",
    "18", "Cacau e suas preparações",
    "19", "Preparações à base de cereais, farinhas, amidos, féculas ou leite; produtos de pastelaria",
    "20", "Preparações de produtos hortícolas, de frutas ou de outras partes de plantas",
    "21", "Preparações alimentícias diversas",
    "22", "Bebidas, líquidos alcoólicos e vinagres.",
    "23", "Resíduos e desperdícios das indústrias alimentares; alimentos preparados para animais",
    "24", "Tabaco e seus sucedâneos manufaturados",
    "25", "Sal; enxofre; terras e pedras; gesso, cal e cimento",
    "26", "Minérios, escórias e cinzas",
    "27", "Combustíveis minerais, óleos minerais e produtos da sua destilação; matérias betuminosas; ceras minerais",
    "28", "Produtos químicos inorgânicos; compostos inorgânicos ou orgânicos de metais preciosos, de elementos radioativos, de metais das terras raras ou de isótopos",
    "29", "Produtos químicos orgânicos",
    "30", "Produtos farmacêuticos",
    "31", "Adubos (fertilizantes)",
    "32", "Extratos tanantes e tintoriais; taninos e seus derivados; pigmentos e outras matérias corantes; tintas e vernizes; mástiques; tintas de escrever",
    "33", "Óleos essenciais e resinoides; produtos de perfumaria ou de toucador preparados e preparações cosméticas",
    "34", "Sabões, agentes orgânicos de superfície, preparações para lavagem, preparações lubrificantes, ceras artificiais, ceras preparadas, produtos de conservação e limpeza, velas e artigos semelhantes, massas ou pastas para modelar, \"ceras para dentistas\" e composições para dentistas à base de gesso",
    "35", "Matérias albuminoides; produtos à base de amidos ou de féculas modificados; colas; enzimas",
    "36", "Pólvoras e explosivos; artigos de pirotecnia; fósforos; ligas pirofóricas; matérias inflamáveis",
    "37", "Produtos para fotografia e cinematografia",
    "38", "Produtos diversos das indústrias químicas",
    "39", "Plásticos e suas obras",
    "40", "Borracha e suas obras",
    "41", "Peles, exceto as peles com pelo, e couros",
    "42", "Obras de couro; artigos de correeiro ou de seleiro; artigos de viagem, bolsas e artigos semelhantes; obras de tripa",
    "43", "Peles com pelo e suas obras; peles com pelo artificiais",
    "44", "Madeira, carvão vegetal e obras de madeira",
    "45", "Cortiça e suas obras",
    "46", "Obras de espartaria ou de cestaria",
    "47", "Pastas de madeira ou de outras matérias fibrosas celulósicas; papel ou cartão para reciclar (desperdícios e resíduos)",
    "48", "Papel e cartão; obras de pasta de celulose, de papel ou de cartão",
    "49", "Livros, jornais, gravuras e outros produtos das indústrias gráficas; textos manuscritos ou datilografados, planos e plantas",
    "50", "Seda",
    "51", "Lã, pelos finos ou grosseiros; fios e tecidos de crina",
    "52", "Algodão",
    "53", "Outras fibras têxteis vegetais; fios de papel e tecidos de fios de papel",
    "54", "Filamentos sintéticos ou artificiais; lâminas e formas semelhantes de matérias têxteis sintéticas ou artificiais",
    "55", "Fibras sintéticas ou artificiais, descontínuas",
    "56", "Pastas (ouates), feltros e falsos tecidos (tecidos não tecidos); fios especiais; cordéis, cordas e cabos; artigos de cordoaria",
    "57", "Tapetes e outros revestimentos para pavimentos, de matérias têxteis",
    "58", "Tecidos especiais; tecidos tufados; rendas; tapeçarias; passamanarias; bordados",
    "59", "Tecidos impregnados, revestidos, recobertos ou estratificados; artigos para usos técnicos de matérias têxteis",
    "60", "Tecidos de malha",
    "61", "Vestuário e seus acessórios, de malha",
    "62", "Vestuário e seus acessórios, exceto de malha",
    "63", "Outros artigos têxteis confeccionados; sortidos; artigos de matérias têxteis e artigos de uso semelhante, usados; trapos",
    "64", "Calçado, polainas e artigos semelhantes; suas partes",
    "65", "Chapéus e artigos de uso semelhante, e suas partes",
    "66", "Guarda-chuvas, sombrinhas, guarda-sóis, bengalas, bengalas-assentos, chicotes, e suas partes",
    "67", "Penas e penugem preparadas e suas obras; flores artificiais; obras de cabelo",
    "68", "Obras de pedra, gesso, cimento, amianto, mica ou de matérias semelhantes",
    "69", "Produtos cerâmicos",
    "70", "Vidro e suas obras",
    "71", "Pérolas naturais ou cultivadas, pedras preciosas ou semipreciosas e semelhantes, metais preciosos, metais folheados ou chapeados de metais preciosos (plaquê), e suas obras; bijuterias; moedas",
    "72", "Ferro fundido, ferro e aço",
    "73", "Obras de ferro fundido, ferro ou aço",
    "74", "Cobre e suas obras",
    "75", "Níquel e suas obras",
    "76", "Alumínio e suas obras",
    "78", "Chumbo e suas obras",
    "79", "Zinco e suas obras",
    "80", "Estanho e suas obras",
    "81", "Outros metais comuns; ceramais (cermets); obras dessas matérias",
    "82", "Ferramentas, artefatos de cutelaria e talheres, e suas partes, de metais comuns",
    "83", "Obras diversas de metais comuns",
    "84", "Reatores nucleares, caldeiras, máquinas, aparelhos e instrumentos mecânicos, e suas partes",
    "85", "Máquinas, aparelhos e materiais elétricos, e suas partes; aparelhos de gravação ou de reprodução de som, aparelhos de gravação ou de reprodução de imagens e de som em televisão, e suas partes e acessórios",
    "86", "Veículos e material para vias férreas ou semelhantes, e suas partes; aparelhos mecânicos (incluindo os eletromecânicos) de sinalização para vias de comunicação",
    "87", "Veículos automóveis, tratores, ciclos e outros veículos terrestres, suas partes e acessórios",
    "88", "Aeronaves e aparelhos espaciais, e suas partes",
    "89", "Embarcações e estruturas flutuantes",
    "90", "Instrumentos e aparelhos de óptica, de fotografia, de cinematografia, de medida, de controle ou de precisão; instrumentos e aparelhos médico-cirúrgicos; suas partes e acessórios",
    "91", "Artigos de relojoaria",
    "92", "Instrumentos musicais; suas partes e acessórios",
    "93", "Armas e munições; suas partes e acessórios",
    "94", "Móveis; mobiliário médico-cirúrgico; colchões, almofadas e semelhantes; aparelhos de iluminação não especificados nem compreendidos noutros Capítulos; anúncios, cartazes ou tabuletas e placas indicadoras, luminosos e artigos semelhantes; construções pré-fabricadas",
    "95", "Brinquedos, jogos, artigos para divertimento ou para esporte; suas partes e acessórios",
    "96", "Obras Diversas",
    "97", "Objetos de arte, de coleção e antiguidades",
};

// One account of cdcnt001. The columns CntSis, CntMul and CntAtv have no field here because
// ContasGerenciais writes the same values for each account.
struct TConta {
  // The three numbers share a type and stand side by side, so the compiler will not catch two of
  // them swapped in a row; the order is code, group, position.
  int cod, grp, pos;
  const char* dsc;
};
// The codes are written out and do not follow from the place in the array: the list goes from 34
// to 36, and closing the gap would renumber the accounts after it. Group and position together do
// not identify an account either, since codes 10 to 14 are all group 3, position 0. The groups are
// not in rising order, as code 3 is in group 9 and code 7 in group 4.
const TConta kContas[] = {
    {1, 1, 0, "VENDA DE MERCADORIAS FABRICACAO PROPRIA"},
    {2, 1, 0, "REVENDA DE MERCADORIAS"},
    {3, 9, 0, "SERVICOS PRESTADOS"},
    {4, 7, 0, "JUROS ATIVOS"},
    {5, 7, 0, "DESCONTOS OBTIDOS"},
    {6, 7, 99, "OUTRAS RECEITAS FINANCEIRAS"},
    {7, 4, 0, "RECEITAS DIVERSAS"},
    {8, 2, 0, "CUSTO DA MERCADORIA VENDIDA"},
    {9, 2, 0, "CUSTO DA MERCADORIA PRODUZIDA"},
    {10, 3, 0, "AGUA E ESGOTO"},
    {11, 3, 0, "ALUGUEL"},
    {12, 3, 0, "ENERGIA ELETRICA"},
    {13, 3, 0, "TELEFONE"},
    {14, 3, 0, "INTERNET"},
    {15, 3, 20, "IMPOSTOS E TAXAS"},
    {16, 3, 20, "ASSESSORIA"},
    {17, 3, 20, "PROPAGANDA E PUBLICIDADE"},
    {18, 3, 0, "PROVEDOR"},
    {19, 3, 30, "MATERIAL DE ESCRITORIO"},
    {20, 3, 30, "MATERIAL DE LIMPEZA"},
    {21, 3, 20, "SEGUROS"},
    {22, 3, 20, "SEGURANCA"},
    {23, 3, 20, "CONTABILIDADE"},
    {24, 3, 20, "SOFTWARE"},
    {25, 3, 40, "VIAGENS"},
    {26, 3, 30, "COMBUSTIVEIS E LUBRIFICANTES"},
    {27, 3, 30, "FRETES"},
    {28, 3, 40, "CURSOS"},
    {29, 3, 40, "SINDICATOS"},
    {30, 3, 99, "OUTRAS DESPESAS ADMINISTRATIVAS"},
    {31, 5, 0, "SIMPLES NACIONAL"},
    {32, 5, 0, "ICMS"},
    {33, 5, 0, "PIS"},
    {34, 5, 0, "COFINS"},
    {36, 5, 10, "EMBALAGEM"},
    {37, 5, 10, "MATERIAL DE USO/CONSUMO"},
    {38, 5, 40, "SALARIOS E ORDENADOS"},
    {39, 5, 30, "PRO-LABORE"},
    {40, 5, 40, "FERIAS"},
    {41, 5, 40, "DECIMO TERCEIRO"},
    {42, 5, 40, "FGTS"},
    {43, 5, 40, "INSS"},
    {44, 5, 40, "IRRF"},
    {45, 5, 40, "GRATIFICACOES"},
    {46, 5, 40, "COMISSOES SOBRE VENDAS"},
    {47, 5, 40, "ALIMENTACAO"},
    {48, 5, 99, "OUTRAS DESPESAS OPERACIONAIS"},
    {49, 6, 0, "UNIFORMES"},
    {50, 6, 0, "JORNAIS E REVISTAS"},
    {51, 6, 0, "CONSORCIOS"},
    {52, 6, 20, "MANUTENCAO DE EQUIPAMENTOS"},
    {53, 6, 20, "MANUTENCAO E CONSERVACAO PREDIAL"},
    {54, 6, 20, "MANUTENCAO DE VEICULOS"},
    {55, 6, 99, "OUTRAS DESPESAS GERAIS"},
    {56, 8, 0, "CESTA DE SERVICOS"},
    {57, 8, 0, "JUROS BANCARIOS"},
    {58, 8, 0, "TARIFAS BANCARIAS"},
    {59, 8, 0, "TAXAS BANCARIAS"},
    {60, 8, 0, "DESPESAS BANCARIAS"},
    {61, 8, 20, "JUROS PASSIVOS"},
    {62, 8, 99, "OUTRAS DESPESAS FINANCEIRAS"},
    {63, 10, 99, "DESPESAS DIVERSAS"},
};

// A text constant as an SQL literal; the seed texts hold no backslash, only quotes to double.
std::string Lit(const std::string& s) {
  // The opening quote comes first and the closing one at the return, so an empty text still gives
  // a valid literal, ''.
  std::string r = "'";
  // Going byte by byte does not harm accented texts in UTF-8: the bytes of a multi-byte character
  // are all 0x80 or above and cannot be mistaken for a quote.
  for (char c : s) {
    // The extra quote goes in before the character itself, so D'AGUA becomes 'D''AGUA'. Double
    // quotes, as in the text of chapter 34, need nothing inside a single-quoted literal. A
    // backslash would pass unchanged, and MySQL by default reads it as an escape, hence the rule
    // that the texts hold none.
    if (c == '\'') r += '\'';
    r += c;
  }
  return r + "'";
}

}  // namespace

// Makes one insert with the natures from natDe to natAte, both ends included, for both regimes.
// The caller's verbo goes in front of " into", so "insert ignore" works as well as "insert". With
// natDe and natAte both 13 the result has two rows, (13,1,...) and (13,3,...). The range must
// touch 0 to 13: outside it no row is chosen and the text ends in "values ;", which is not valid
// SQL. Neither tabela nor verbo is quoted or checked, so both must be fixed names from the
// program.
std::string NaturezasCfop(const std::string& tabela, int natDe, int natAte, bool comRed,
                          const char* verbo) {
  // Only the exact name tbtip013p selects the production rows; any other table name, even one that
  // differs in case, gets the resale rows.
  const TLinhaNat* linhas = tabela == "tbtip013p" ? kProducao : kRevenda;
  std::string s = std::string(verbo) + " into " + tabela +
                  " (TipCod,TipCrt,TipCFT,TipCFS,TipICSI,TipICST,TipICSTRed,TipICSS,TipPisCST,"
                  "TipPisAlq,TipCofCST,TipCofAlq" +
                  (comRed ? ",TipICSSRed" : "") + ") values ";
  // A flag is needed for the commas because the text already holds the insert header, and the row
  // index will not do either: with natDe at 6 the first row written is not row 0.
  bool primeira = true;
  // The limit is written out because linhas is a pointer and no longer knows the length of its
  // array. Both tables must keep at least 28 rows, or this reads past the end.
  for (int i = 0; i < 28; ++i) {
    const TLinhaNat& l = linhas[i];
    // A filter and not a range of indexes, since each nature stands in two places, 14 rows apart:
    // nature 5 is at index 5 and at index 19.
    if (l.nat < natDe || l.nat > natAte) continue;
    s += primeira ? "" : ",";
    primeira = false;
    s += "(" + std::to_string(l.nat) + "," + std::to_string(l.crt);
    // TipICSSRed is last both in the column list and in v, so a shorter count is enough to leave
    // it out. With the two keys a row has 12 values without it and 13 with it, matching the
    // header. Both tests of comRed must agree, or the server refuses the insert for a wrong number
    // of values.
    for (int c = 0; c < (comRed ? 11 : 10); ++c) s += "," + Valor(c, l.v[c]);
    s += ")";
  }
  // The ';' closes the statement for JuntaSentencas, which gathers entries until it finds one and
  // then takes it off.
  return s + ";";
}

// With comUso the rows carry the TipUso column as well; without it the same events go in with
// three columns, for a table that does not have it.
std::string EventosDFe(bool comUso) {
  // The column name is added here and its value in the loop, both under comUso, so the two
  // conditions have to stay the same.
  std::string s = std::string("insert into tbtip028 (TipCod,TipDsc,TipEve") + (comUso ? ",TipUso" : "") +
                  ") values ";
  bool primeira = true;
  for (const TEvento& e : kEventos) {
    s += primeira ? "" : ",";
    primeira = false;
    // All the values go through Lit, the event code too, so that 110110 arrives as '110110'. The
    // first row without TipUso reads ('CCE','CARTA DE CORRECAO','110110').
    s += "(" + Lit(e.cod) + "," + Lit(e.dsc) + "," + Lit(e.eve);
    if (comUso) s += "," + Lit(e.uso);
    s += ")";
  }
  return s + ";";
}

// The two-digit ICMS situations, all for regime 3. Three-digit codes that the nature tables use,
// such as 101, 400 and 500, are not among them.
std::string CstIcms() {
  // The pieces are joined by the compiler into one text, so each row brings its own comma and the
  // last one the ';'. A forgotten comma still compiles and shows only when the server rejects the
  // statement.
  return "insert into tbtip032 (TipCod,TipDsc,TipCrt) values "
         "('00','TRIBUTADA INTEGRALMENTE','3'),"
         "('10','TRIBUTADA E COM COBRANCA POR ST','3'),"
         "('20','REDUÇÃO DA BASE DE CÁLCULO','3'),"
         "('30','ISENTA/NAO TRIBUTADA E COM COBRANCA POR ST','3'),"
         "('40','ISENTA','3'),"
         "('41','NÃO TRIBUTADA','3'),"
         "('50','SUSPENSÃO','3'),"
         "('51','DIFERIMENTO','3'),"
         "('60','ICMS COBRADO ANTERIORMENTE POR ST','3'),"
         "('70','REDUÇÃO DA BASE DE CALCULO DO ICMS POR ST','3'),"
         "('90','OUTRAS','3');";
}

// Makes one insert with a row for each code of kCfops, in the order of that list. The description
// comes from the map of its side and the operation from Operacao, so a new CFOP needs an entry in
// the list and, if its ending is new, one in the map.
std::string Cfops() {
  std::string s = "insert into tbtip026 (TipCod,TipDsc,TipOpe) values ";
  bool primeira = true;
  for (int cfop : kCfops) {
    int grupo = cfop / 1000;
    // Groups 1 and 2 are entries and everything else is read as an exit, which fits a list holding
    // only 1, 2, 5 and 6. A code starting with 3 would be given an exit text, or none at all.
    const auto& mapa = (grupo == 1 || grupo == 2) ? DescricaoEntrada() : DescricaoSaida();
    s += primeira ? "" : ",";
    primeira = false;
    // For 5102 this writes (5102,'REVENDA DE MERCADORIA','I'): the remainder 102 is the key. at()
    // throws std::out_of_range when the key is missing, so a forgotten description stops the build
    // of the statement and no row goes out without its text. The char from Operacao is appended
    // correctly because the left side is already a std::string; bracketed with the literal before
    // it, the sum would move a pointer.
    s += "(" + std::to_string(cfop) + "," + Lit(mapa.at(cfop % 1000)) + ",'" + Operacao(cfop) + "')";
  }
  return s + ";";
}

// Returns several inserts instead of one long one, eight chapters in each. With 96 chapters that
// makes 12 statements, the first with 01 to 08 and the last with 90 to 97.
std::vector<std::string> CapitulosNcm() {
  std::vector<std::string> r;
  // The first division counts the strings, 192, and the second the pairs, 96. It works only on the
  // array itself; passed as a pointer, kCapitulos would lose its size.
  const int n = sizeof(kCapitulos) / sizeof(kCapitulos[0]) / 2;
  for (int i = 0; i < n; i += 8) {
    std::string s = "insert into tbtip901 (Tipcod,TipDsc) values ";
    // The second test matters once the number of chapters is no longer a multiple of eight: with
    // 97 the last statement would hold one row and stop there.
    for (int j = i; j < i + 8 && j < n; ++j) {
      // The first row of each statement is the one where j equals i, so no flag is needed here.
      // The indexes 2 * j and 2 * j + 1 pick the code and the text of pair j: j = 76 reads 152 and
      // 153, chapter 78. The code goes in as text and keeps its zero, '01'.
      s += (j == i ? "(" : ",(") + Lit(kCapitulos[2 * j]) + "," + Lit(kCapitulos[2 * j + 1]) + ")";
    }
    // Each statement is one whole entry with its own ';' at the end. That matters to
    // JuntaSentencas, which would take a ';' inside a chapter text for the end if the statement
    // were spread over several entries.
    r.push_back(s + ";");
  }
  return r;
}

// Makes one insert with all the accounts of kContas, under the codes given there and not numbers
// drawn by the database.
std::string ContasGerenciais() {
  std::string s = "insert into cdcnt001 (CntCod,CntGrp,CntPos,CntDsc,CntSis,CntMul,CntAtv) values ";
  bool primeira = true;
  for (const TConta& c : kContas) {
    s += primeira ? "" : ",";
    primeira = false;
    // The numbers go in bare and only the description is quoted. The end is the same for each row:
    // CntSis 'S', CntMul 1 and CntAtv 'S'. Account 15 becomes (15,3,20,'IMPOSTOS E
    // TAXAS','S',1,'S'). An account that needs other values there would need new fields in TConta.
    s += "(" + std::to_string(c.cod) + "," + std::to_string(c.grp) + "," + std::to_string(c.pos) + "," +
         Lit(c.dsc) + ",'S',1,'S')";
  }
  return s + ";";
}

}  // namespace esquema::sementes
