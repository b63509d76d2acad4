#pragma once
// Reprocessing of purchase entries for the fiscal office: every item of an entry is run again
// through the item model, its own CFOP and ICMS CST are recomputed from the supplier's values and
// written back, and the entry's SPED accumulators (cdicm001) are rebuilt from scratch.
//
// Each entry is one transaction under the entry's lock: an entry whose archived XML cannot be
// read, or with an item that fails (a CFOP without conversion included), keeps its items and
// accumulators as they were, one deleted or moved to another branch since it was listed is left
// alone, and the walk goes on with the next entry. The caller gets, per entry, whether it was
// redone and why not.
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/sysutils.h"

class TEntPrd;

// ---- conversions of the supplier's codes into the shop's entry codes

// The first two characters of the supplier's CST; "10", "30" and "70" become "60".
std::string ConverteCST(const std::string& cst);
// A Simples Nacional supplier's CSOSN as a CST, then the supplier's CFOP: "5401", "5403" and
// "5405" make it "60", "5101" and "5102" make it "00".
std::string ConverteCSOSN(const std::string& csosn, const std::string& cfop);
// The entry CFOP of a supplier's outgoing CFOP, refined by the converted CST and the product's
// item type ("02" packaging, "07" use and consumption, "08" fixed asset); "" when the CFOP has no
// conversion.
std::string ConverteCFOP(const std::string& cfop, const std::string& cst, const std::string& tipIte);

// ---- one item

// What the recalculation reads of an item (see ItemFiscal).
struct TItemFiscal {
  std::string regime = "3";   // the supplier's CRT code: "1" Simples Nacional, "2", "3" normal
  bool manual = false;        // typed by hand (its own CFOP and CST count, not the supplier's)
  std::string oIcmCST, oCFOP; // the supplier's
  std::string cIcmCST, cIcmCFOP;   // the item's own
  std::string pNCM, pTipIte;  // the product's
  double bas = 0, alq = 0, val = 0, basST = 0, valST = 0;   // ICMS and ST as the item holds them
  double valor = 0, outras = 0, ipi = 0, desconto = 0, desonerado = 0;
};

// The item's values as the recalculation reads them. An imported item's freight is inside its
// other costs (cIcmOut) and counts once; a manual item's amounts are the columns its dialog
// writes (gross total, freight, other costs, discount, IPI, ICMS ST), since its supplier values
// are empty.
TItemFiscal ItemFiscal(const TEntPrd& item);

// The item's CFOP and CST as recorded, and its share of the accumulators.
struct TAcumulado {
  bool ok = true;
  std::string erro;           // "CFOP não tratada : " + the CFOP, when not ok
  std::string cfop, cst;
  double alq = 0, tot = 0, bas = 0, val = 0, basST = 0, valST = 0, ipi = 0, dsn = 0;
};
TAcumulado RecalculaItem(const TItemFiscal& item);

// ---- entries

// One listed entry as the reprocessing needs it: the branch it was listed in and what names it
// in the summary. Its supplier and archived XML are read again under its lock.
struct TEntradaReprocesso {
  int fil = 0, ide = 0, forCod = 0, nota = 0;
  std::string fornecedor;     // the supplier's name, for the summary
};

struct TResultadoReprocesso {
  int refeitas = 0;
  // The entry at which the connection to the server was lost (its identification), empty when
  // the walk went to the end; that entry and the ones after it were not written.
  std::string perdidaEm;
  // Entries kept as they were, each with its identification and the reasons.
  std::vector<std::string> mantidas;
  // Entries not redone because another workstation deleted them or moved them to another branch
  // after the list was loaded, each with its identification and what became of it.
  std::vector<std::string> mudadas;
};

// The connection went while an entry was being redone: nothing of that entry was written.
class EConexaoPerdida : public Exception {
public:
  EConexaoPerdida() : Exception("A conexão com o banco de dados foi perdida") {}
};

// Reprocesses one entry in its own transaction, under its lock. Refeita when redone; otherwise
// unchanged, with the reasons added to `motivos`: Mudou when the entry is no longer there in the
// branch it was listed in, Mantida for any other reason; EConexaoPerdida when the connection went.
enum class TReprocesso { Refeita, Mantida, Mudou };
TReprocesso ReprocessaEntrada(const TEntradaReprocesso& e, std::vector<std::string>& motivos);

// Every entry in turn; `progresso` after each (position, count). A lost connection ends the walk
// at the entry it hit (perdidaEm).
TResultadoReprocesso ReprocessaEntradas(const std::vector<TEntradaReprocesso>& entradas,
                                        const std::function<void(int, int)>& progresso = {});

// The closing message of a reprocessing.
std::string ResumoReprocesso(const TResultadoReprocesso& r);
