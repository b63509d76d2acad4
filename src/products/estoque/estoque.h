#pragma once
// Stock moved by hand and between branches, each change whole or not at all: the movement row
// and the stock change of a manual movement, and every stock change and mark of a transfer, run
// in one transaction on the data module's connection.
#include <functional>
#include <string>

#include "core/dm/udm.h"

namespace estoque {

// Runs `passos` inside a transaction of the data module's connection: committed when they
// return true, undone when they return false or raise.
bool EmTransacao(TDM& dm, const std::function<bool()>& passos);

// A manual movement as the entry window records it.
struct TMovimento {
  int cod = 0;            // product (internal code)
  int fil = 0;            // branch code
  TDateTime dat = 0;
  std::string E_S;        // "E", "S", or "A" for a count
  std::string mov;        // kind (tbtip009.TipCod)
  double qtd = 0;         // quantity moved, or the quantity counted
  double cst = 0, csm = 0, csv = 0, vnd = 0;
  std::string usu;        // operator code
};

enum class TGravacao { Gravado, SemAcerto, Recusada, Falhou };

// Writes the movement row and moves the stock. A count takes its difference from the balance
// stored at that moment (read and locked in the same transaction) and is recorded as the entry
// or exit of that difference, so the stock ends at the quantity counted. Only for a product
// still there, under its lock: otherwise Recusada, with the reason in `recusa` ("O produto foi
// excluído em outra estação; reabra a tela.", or why it could not be read).
TGravacao GravaMovimento(TDM& dm, const TMovimento& m, std::string* recusa = nullptr);

// The movement row (cdpre00m) of a stock change its caller makes in its own transaction: an
// entry "E" or an exit "S" of m.qtd. Every change of stock leaves one, so the movement screen
// shows where the units came from. False when the statement failed.
bool RegistraMovimento(TDM& dm, const TMovimento& m);

enum class TProcessamento { Processada, JaProcessada, ItemSemProduto, Falhou };

// Processes transfer `ide` between the branch codes of its header: out of the origin and into
// the destination item by item, items and header marked, only while the header is unprocessed
// in the database (so never twice, also from two workstations). An item whose product no longer
// exists moves nothing of the transfer (ItemSemProduto, its number in `itemSemProduto`).
TProcessamento ProcessaTransferencia(TDM& dm, int ide, int* itemSemProduto = nullptr);

}  // namespace estoque
