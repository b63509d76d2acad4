#pragma once
// What the purchase entry form does with an entry, apart from its screen: the import of a
// supplier's NF-e file into a complete entry, the items total that decides whether the entry may
// be processed, the re-evaluation of the items of an unprocessed imported entry, and the
// cancelling of a title and the deleting of an item.
#include <cstdint>
#include <functional>
#include <string>

class TPessoa;

// Progress of a long walk: position and maximum (the item being worked on, of how many).
using TProgresso = std::function<void(int posicao, int maximo)>;

// Said once when the connection to the server went during a unit of work that is written whole.
inline constexpr const char* kConexaoPerdida = "A conexão com o banco de dados foi perdida; nada foi gravado";

// Imports the supplier's NF-e file into a complete entry: the header checks (refusals raised as
// Exception with the user's text; a document without authorisation asks Yes/No), then in one
// transaction the supplier, header, titles, archive and every item (cdent00do and cdent00d), and
// the pending received document `seqPendente` (cdentnfe.EntSeq, 0 for none) marked as entered.
// Every product an item links is held from before the first item is written until the commit: one
// deleted on another workstation since the items were matched refuses the import, naming it
// (ProdutoExcluido, "... durante a importação; nada foi gravado, importe a nota novamente.").
// Any refusal or failure leaves no row behind and the file in place; the file is deleted after
// the commit. A value the server refuses is named by its field in the note: the emitter's in the
// supplier's refusal, the item's ("Erro na importação do ítem 3 ...", the data module showing
// "... no campo EntBasIcm (a base do ICMS do item 3 no XML) ..."). The note is entered once: a workstation that loses the race to another importing
// the same note (under any access key) is told it was entered already; a connection lost on the
// way, at a check's read or while a new one is made, gives kConexaoPerdida, once. `fil` is the
// form's branch; the entry's branch is the one the document is addressed to. Returns the new
// entry's identifier; `fornec` (role "F") receives the supplier.
int ImportaEntrada(const std::string& arquivo, int fil, int seqPendente, TPessoa& fornec,
                   const TProgresso& progresso = {});

// The product `cod` (described `dsc`, left out when empty) that another workstation deleted after
// an item was matched or linked to it: "O produto 103 - ARROZ TIPO 1 foi excluído em outra
// estação", which the import and the item dialog complete with what the clerk does next.
std::string ProdutoExcluido(int cod, const std::string& dsc);

// An amount in whole cents (half a cent away from zero): amounts are compared this way.
int64_t Centavos(double valor);

// The items total of an entry and whether "Processar Entrada" (and "CARGA RÁPIDA") is offered.
struct TTotalItens {
  double total = 0;          // sum of EntTot, less the relieved ICMS when it exceeds the products
  bool bloqueado = false;    // an item without product or with a divergent sale price
  bool podeProcessar = false;
};
// `vlrProdutos` and `vlrNota` are the header's products value and note total; `entPrc` its
// processed flag. Amounts are compared in cents.
TTotalItens TotalItens(int ide, double vlrProdutos, double vlrNota, const std::string& entPrc);
// The total as the items page shows it ("###,##0.00").
std::string TextoTotalItens(const TTotalItens& t);

// Evaluates the items of an unprocessed imported entry again against the register (signals,
// register values) and rewrites them, in one transaction. 0, or -1 when an item could not be
// rewritten (nothing changed then), 1 when the entry was processed or deleted on another
// workstation since it was shown (nothing rewritten).
int ReavaliaItens(int fil, int ide, const std::string& tipEnt, TPessoa& fornec, const TProgresso& progresso = {});

// Cancels an open title of an entry, under the title's lock: "" when cancelled; otherwise what
// became of it since the page showed it open ("O título foi pago em outra estação; reabra a
// tela." and its siblings) or "O título não pôde ser cancelado, tente mais tarde !!!".
std::string CancelaTitulo(int forCod, int forIde, int forDoc, int forDes);
// Deletes an item that is not processed, under its entry's lock: 0 deleted (or gone already),
// 1 it or its entry is processed ("Ítem já processado, exclusão impossível !!!"), -1 the
// statement failed. The supplier's row of the item stays.
int ExcluiItem(int ide, int ite);
