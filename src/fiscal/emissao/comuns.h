#pragma once
// What the NF-e issue screens share apart from the screen itself: combo items with keys, field
// formats, the statements of the note's header and items, the text of a linked document, the
// installation's NF-e settings and the whole-note operations that run in one transaction.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TComboBox;
class TDataSet;

void AdicionaItem(TComboBox& cmb, const std::string& texto, int chave, const std::string& chaveTexto);
int ChaveInt(const TComboBox& cmb, int indice);                   // 0 without an item
std::string ChaveTexto(const TComboBox& cmb, int indice);         // "" without an item
void FormataCampos(TDataSet& d, std::initializer_list<const char*> campos, const std::string& formato);

// The header of one note (parameters fil, ord) with its nature, city, state and environment texts.
std::string SqlCapa();
// The items of one note (parameters fil, ord) with product, origin, approximate-tax and IPI rows.
std::string SqlItens();

// The document types of the links tab: key and text.
const std::vector<std::pair<std::string, std::string>>& TiposDocumento();
// The text a link row shows (NotDet): the key of electronic documents, number and series of
// paper notes, till and COO of a coupon.
std::string DescricaoVinculo(TDataSet& d);

// A setting of the installation's NF-e file (NFe.ini), blanks around it removed; `padrao` when
// missing. Section [Emissao]: AutXML (the CNPJ allowed to fetch every note's XML; empty: none),
// CidadePadrao (a new note's city, in the state of the branch issuing it), Portal (the national NF-e portal named in
// the e-mail), EmailArquivo (the archive mailbox of blind copies).
std::string ConfigNFe(const std::string& secao, const std::string& chave, const std::string& padrao = "");

// Deletes a note being typed ("D", or "N" not authorised) with its items, links, correction
// texts, stored XML and return marks, in one transaction. "" when done, else the message.
std::string ExcluiNota(int fil, int ord);
// Returns a note in one of the states `de` (not authorised "N"; sent "S" when its batch never
// reached the authority or was refused) to typing ("D"), under the note's lock: refused when
// another workstation sent or authorised it meanwhile. "" when done, else the message.
std::string VoltaParaDigitacao(int fil, int ord, std::string_view de = "N");
inline constexpr const char* kOperacaoNaoEfetuada = "Operação não efetuada, tente novamente...";
// Runs `grava` (writes to the note or its items through the data module) in one transaction
// under the note's lock, only while the note is still in one of the states `permitidos`
// ("D" typed, "N" not authorised) as the screen showed it. ""
// when written, else the message: what became of the note, or "Operação não efetuada, tente
// novamente..." (kOperacaoNaoEfetuada) when `grava` returned false (nothing written), without
// its advice to try again when the server refused a value of the write (TVigiaFalha).
std::string ComNotaAberta(int fil, int ord, const std::function<bool()>& grava, const char* permitidos = "DN");
// ComNotaAberta for a write of items of products `produtos`: after the note, the products are
// locked and read too (TravaProdutos), and the write is refused when another workstation
// deleted one ("O produto foi excluído em outra estação; reabra a tela."). Every writer of a
// note's items takes the note first and its products next, before any item; a product's
// deletion takes the product and then reads the items that hold it without waiting on their
// note, so the two never hold each other's rows.
std::string ComNotaEProdutos(int fil, int ord, const std::vector<int>& produtos, const std::function<bool()>& grava,
                             const char* permitidos = "DN");
