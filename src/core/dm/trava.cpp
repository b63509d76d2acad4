/*
 * Takes a row lock inside a transaction, reads a few columns of that row and turns what it finds
 * into a refusal text, where an empty string means the write may go on. The base constructor does
 * the database work and leaves either the row's columns or an error text. The derived classes
 * supply table, key and columns, and their Recusa() judges that stored result without going back
 * to the database. TravaProdutos and TravaRegistro lock inside the caller's transaction, while
 * ComProduto and AlteraRegistro open their own and confirm it last.
 */
#include "core/dm/trava.h"

#include <algorithm>
#include <stdexcept>

#include "core/dm/udm.h"
#include "platform/rtl/sysutils.h"

std::function<void(std::string_view)> TTrava::AntesDeTravar;
std::function<void(std::string_view)> TTrava::DepoisDeTravar;

namespace {

const char* const kConexaoPerdida = "A conexão com o banco de dados foi perdida; nada foi gravado";
const char* const kNaoLida = "A gravação não pôde ser feita, tente mais tarde; nada foi gravado";

// The refusal of a record that another workstation changed: "<o registro> foi <o que houve> em
// outra estação; reabra a tela.".
std::string Mudou(std::string_view registro, std::string_view houve) {
  // MudouEmOutraEstacao recognises these refusals by this ending, so the two texts must change
  // together.
  return std::string(registro) + " foi " + std::string(houve) + " em outra estação; reabra a tela.";
}

// A document that is processed once (an entry, a transfer): "" while it is there unprocessed.
std::string RecusaDocumento(const TTrava& r, std::string_view documento, bool processado) {
  // The failed read is tested first because Existe() is false after one too: in the other order a
  // lost connection would be reported as a deletion.
  if (!r.Lida()) return r.Erro();
  if (!r.Existe()) return Mudou(documento, "excluída");
  return processado ? Mudou(documento, "processada") : "";
}

}  // namespace

TTrava::TTrava(TTransacao& t, std::string_view tabela, std::string_view colunas, std::string_view onde,
               bool compartilhada, TOrdem ordem) {
  // A copy runs: the hook may clear itself.
  if (auto gancho = AntesDeTravar) gancho(tabela);
  // In a transaction that already failed no statement is sent.
  if (!t.Ok()) {
    erro_ = t.ConexaoPerdida() ? kConexaoPerdida : kNaoLida;
    return;
  }
  if (t.Fotografada() && ordem == TOrdem::AntesDeLer) {
    // The unit already fixed its picture of the database (core/dm/transacao.h): what it would
    // read after this lock could miss what the lock waited for. A fault of the writer's order,
    // refused rather than written on an old picture.
    GravaLogErro("Ger", "trava de " + std::string(tabela) + " depois de uma leitura sem trava",
                 std::runtime_error("ordem de leitura e trava"));
    t.Falhou();
    erro_ = kNaoLida;
    return;
  }
  // `onde` enters the statement as written, so callers format and quote its values. Note 15 of
  // branch 2 gives "select NotSta from cdnot000 where NotFil=2 and NotOrd=15 for update".
  const std::string sql = "select " + std::string(colunas) + " from " + std::string(tabela) + " where " +
                          std::string(onde) + (compartilhada ? " lock in share mode" : " for update");
  try {
    TSQLConnection::Result r = t.Modulo().dbQUIREL.Run(sql);
    // No row is not an error: linha_ stays empty, so Lida() is true and Existe() false. Of several
    // rows only the first is kept.
    if (!r.rows.empty())
      for (std::size_t i = 0; i < r.columns.size() && i < r.rows.front().size(); ++i)
        linha_.emplace_back(r.columns[i].first, r.rows.front()[i]);
  } catch (const std::exception& e) {
    GravaLogErro("Ger", sql, e);
    t.Falhou();
    const auto* db = dynamic_cast<const EDatabaseError*>(&e);
    if (db && db->ErrorCode == 1205)
      erro_ = db->Message();   // the record is in use: the connection layer says so in full
    else if (t.ConexaoPerdida() || (db && ConnectionLostError(db->ErrorCode)))
      erro_ = kConexaoPerdida;
    else
      erro_ = kNaoLida;
    return;
  }
  // Runs also when the select found no row, but not after a failed read.
  if (auto gancho = DepoisDeTravar) gancho(tabela);
}

// The pointer leads into linha_, so it is good only while this object lives.
const Variant* TTrava::Coluna(std::string_view coluna) const {
  for (const auto& [nome, valor] : linha_)
    if (SameText(nome, coluna)) return &valor;
  return nullptr;
}

std::string TTrava::Txt(std::string_view coluna) const {
  const Variant* v = Coluna(coluna);
  return v ? v->AsString() : std::string();
}

// A 0 may also mean a missing row or column; check Existe() first where that matters.
int64_t TTrava::Int(std::string_view coluna) const {
  const Variant* v = Coluna(coluna);
  return v ? v->AsInteger() : 0;
}

double TTrava::Flt(std::string_view coluna) const {
  const Variant* v = Coluna(coluna);
  return v ? v->AsFloat() : 0;
}

TTravaEntrada::TTravaEntrada(TTransacao& t, int ide)
    : TTrava(t, "cdent000", "EntFil,EntFor,EntPrc", "EntIde=" + std::to_string(ide)) {}

// Only an exact "N" counts as unprocessed, so a blank EntPrc refuses. A transfer works the other
// way round: only "S" refuses there.
std::string TTravaEntrada::Recusa() const { return RecusaDocumento(*this, "A entrada", Txt("EntPrc") != "N"); }

TTravaNota::TTravaNota(TTransacao& t, int fil, int ord)
    : TTrava(t, "cdnot000", "NotSta", "NotFil=" + std::to_string(fil) + " and NotOrd=" + std::to_string(ord)) {}

std::string TTravaNota::Recusa(std::string_view permitidos) const {
  if (!Lida()) return Erro();
  if (!Existe()) return Mudou("A nota", "excluída");
  const std::string sta = Trim(Txt("NotSta"));
  // The size test keeps sta[0] from being read on a blank state. Permitted states leave here, so
  // the "D" and "N" messages below are reached only when the caller leaves those letters out, as
  // with `permitidos` "A".
  if (sta.size() == 1 && permitidos.find(sta[0]) != std::string_view::npos) return "";
  if (sta == "A" || sta == "I") return Mudou("A nota", "autorizada");
  if (sta == "S") return Mudou("A nota", "enviada à SEFAZ");
  if (sta == "C") return Mudou("A nota", "cancelada");
  if (sta == "G") return Mudou("A nota", "denegada");
  if (sta == "D") return Mudou("A nota", "devolvida à digitação");
  if (sta == "N") return Mudou("A nota", "recusada pela SEFAZ");
  return "A situação da nota mudou em outra estação; reabra a tela.";
}

TTravaTransferencia::TTravaTransferencia(TTransacao& t, int ide)
    : TTrava(t, "cdtrf000", "TrfPrc", "TrfIde=" + std::to_string(ide)) {}

std::string TTravaTransferencia::Recusa() const {
  return RecusaDocumento(*this, "A transferência", Trim(Txt("TrfPrc")) == "S");
}

TTravaProduto::TTravaProduto(TTransacao& t, int cod)
    : TTrava(t, "cdpre000", "PreAtv", "PreCod=" + std::to_string(cod)) {}

std::string TTravaProduto::Recusa() const {
  if (!Lida()) return Erro();
  if (!Existe()) return Mudou("O produto", "excluído");
  return "";
}

std::string TravaProdutos(TTransacao& t, std::vector<int> cods) {
  std::sort(cods.begin(), cods.end());
  // unique drops only neighbouring duplicates, so it relies on the sort: 7, 3, 7 becomes 3, 7, 7
  // and then 3, 7.
  cods.erase(std::unique(cods.begin(), cods.end()), cods.end());
  // The lock object dies at once, but the row lock belongs to the transaction and lasts until that
  // ends.
  for (int cod : cods)
    if (std::string recusa = TTravaProduto(t, cod).Recusa(); !recusa.empty()) return recusa;
  return "";
}

std::string ComProduto(int cod, const std::function<std::string()>& grava) {
  TVigiaFalha vigia(*DM);
  try {
    TTransacao t(*DM);
    if (std::string recusa = TTravaProduto(t, cod).Recusa(); !recusa.empty()) return recusa;
    // A refusal from `grava` returns before Confirma(), so statements it already ran are not
    // committed.
    if (std::string recusa = grava(); !recusa.empty()) return vigia.Mensagem(recusa);
    if (t.Confirma()) return "";
    return t.ConexaoPerdida() ? kConexaoPerdida : vigia.Mensagem(kNaoLida);
  } catch (const std::exception&) {
    // An exception from `grava` ends here too. The transaction object is already destroyed, so the
    // lost connection can no longer be told apart.
    return vigia.Mensagem(kNaoLida);
  }
}

std::string TravaRegistro(TTransacao& t, std::string_view tabela, std::string_view onde, const std::string& sumiu,
                          bool compartilhada) {
  // The constant column makes linha_ non-empty for a found row without naming a column of the
  // table.
  TTrava registro(t, tabela, "1 as Existe", onde, compartilhada);
  if (!registro.Lida()) return registro.Erro();
  return registro.Existe() ? "" : sumiu;
}

std::string AlteraRegistro(std::string_view tabela, std::string_view onde, const std::string& sql,
                           const std::string& sumiu, const std::string& falha) {
  TVigiaFalha vigia(*DM);
  try {
    TTransacao t(*DM);
    if (std::string recusa = TravaRegistro(t, tabela, onde, sumiu); !recusa.empty()) return recusa;
    // Confirma() runs only if the statement succeeded.
    return t.Executa(sql) && t.Confirma() ? "" : vigia.Mensagem(falha);
  } catch (const std::exception&) {
    return vigia.Mensagem(falha);
  }
}

TTravaTitulo::TTravaTitulo(TTransacao& t, int cod, int ide, int doc, int des)
    : TTrava(t, "cdfor00p", "ForSit,ForFil,ForVal,ForVap",
             "ForCod=" + std::to_string(cod) + " and ForIde=" + std::to_string(ide) + " and ForDoc=" +
                 std::to_string(doc) + " and ForDes=" + std::to_string(des)) {}

std::string TTravaTitulo::Recusa(std::string_view mostrada) const {
  if (!Lida()) return Erro();
  if (!Existe()) return Mudou("O título", "excluído");
  const std::string sit = Trim(Txt("ForSit"));
  // `mostrada` is compared untrimmed with the trimmed column, so pass the bare letter.
  if (sit == mostrada) return "";
  if (sit == "B") return Mudou("O título", "pago");
  if (sit == "C") return Mudou("O título", "cancelado");
  // Only a title shown as paid gets this message; one shown as "C" and now "A" falls to the
  // general text.
  if (sit == "A" && mostrada == "B") return Mudou("O pagamento do título", "desfeito");
  return "A situação do título mudou em outra estação; reabra a tela.";
}

TTravaCupom::TTravaCupom(TTransacao& t, int pdv, const std::string& dha, int trn)
    : TTrava(t, "cdcup000", "CupFil,CupDev,CupTot",
             "CupPdv=" + std::to_string(pdv) + " and CupDHA=" + QuotedStr(dha) + " and CupTrn=" + std::to_string(trn)) {}

std::string TTravaCupom::Recusa() const {
  if (!Lida()) return Erro();
  if (!Existe()) return Mudou("O cupom", "excluído");
  // Any CupDev other than "N", a blank one included, reads as cancelled.
  return Trim(Txt("CupDev")) == "N" ? "" : Mudou("O cupom", "cancelado");
}

// The general texts for notes and titles match as well, while a failed read such as kNaoLida does
// not.
bool MudouEmOutraEstacao(std::string_view recusa) { return recusa.ends_with("em outra estação; reabra a tela."); }

TTravaEntradaNaFilial::TTravaEntradaNaFilial(TTransacao& t, int ide, int fil, std::string_view colunas)
    : TTrava(t, "cdent000", colunas, "EntIde=" + std::to_string(ide)), fil_(fil) {}

std::string TTravaEntradaNaFilial::Recusa() const {
  // Passing false switches off the processed check and leaves the read and existence checks.
  if (std::string r = RecusaDocumento(*this, "A entrada", false); !r.empty()) return r;
  // If `colunas` left out EntFil, this would be 0 and the entry would seem transferred to branch
  // 0.
  const int64_t fil = Int("EntFil");
  return fil == fil_ ? "" : Mudou("A entrada", "transferida para a filial " + std::to_string(fil));
}
