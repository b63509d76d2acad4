#pragma once
// What the product and sales report screens share: printing through a template of ours, the
// literal of a client filter, the open quotations of the directed quotation, the quotation line
// dialog (which lives with purchases and is joined by the program) and the supplier code edit.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/forms/numedit.h"
#include "core/pessoa/codigopessoa.h"
#include "core/pessoa/upessoa.h"
#include "platform/db/db.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

namespace prd::rel {


// Clears `cmb` and adds `primeiro` followed by one item per row of `sql`, showing its field
// `exibe` and carrying its integer field `chave` (TGener); the first item is selected.
void Preenche(TComboBox& cmb, const std::string& sql, const char* chave, const char* exibe,
              const std::string& primeiro);
// The key the chosen item carries; 0 for the first item or none.
int ChaveEscolhida(const TComboBox& cmb);

// The branch list of a report: "TODAS" and every branch, each carrying its code.
void ListaFiliais(TComboBox& cmb);
// What a report's heading says of the branch whose figures it sums: the chosen branch's trade
// name (NomCli, NomeDasFiliais) and "Filial: " with its short name, or, with "TODAS" chosen,
// every branch's trade name and "Todas as filiais".
struct TFilialDoRelatorio {
  std::string nomCli, filial;
};
TFilialDoRelatorio FilialDoRelatorio(const TComboBox& cmbFil);

// Clears `cmb` and adds "TODOS" and the field `campo` of every row of a data module query;
// "TODOS" is selected.
void ListaTodos(TComboBox& cmb, TSQLQuery& q, const char* campo);

// The open quotations after `primeiro`: the number as "00000", a blank and the description.
void ListaCotacoes(TComboBox& cmb, const std::string& primeiro);

// The directed quotation's switch (the picture "Ativer Cotação"): a window 500 high grows to 543
// and shows the quotation group, reloaded, with `lab` reading "DESATIVA COTAÇÃO"; a window 543
// high goes back to 500, "ATIVA COTAÇÃO", with no quotation chosen.
void AlternaCotacao(TForm& f, TGroupBox& grb, TLabel& lab, TComboBox& cmb, const std::string& primeiro);

// Opens the quotation line dialog on quotation `cot` with product `cod`, modally. Empty until
// the program joins it (the dialog belongs to purchases, above this library).
extern std::function<void(int cot, int cod)> AbreLinhaCotacao;

// The product register on product `cod` (acao 2) or a new one (acao 1, cod 0), modally; true
// when it closed through OK, so the caller refreshes its list.
bool AbreCadastro(int acao, int cod, double vndUnt = 0);

// The "FORNECEDOR PRINCIPAL" fields of the report screens (their design in
// produtos_fornecedor.form), a person's code box (core/pessoa/codigopessoa.h): the keys `abre`
// says (a letter; the movement report's also a digit 1 to 9) open the supplier search with them
// and the found code goes into the edit; other digits are the code itself. Enter, or leaving the
// code, shows the supplier of the typed code (code 0 empties the name; a code no supplier has is
// refused naming it, "Fornecedor não conhecido: 78 !!!", and stays typed with the focus); Esc in
// the code empties both fields.
class TCampoFornecedor {
public:
  TCampoFornecedor(TPessoa& fornec, TNumEdit& cod, TEdit& nom, TAbrePesquisa abre);
  // Called first by the form's own key handlers (the form sees keys before its controls).
  bool FormKeyDown(TWinControl* ativo, WORD& Key);   // true when it took the key

private:
  bool Confere();
  TPessoa& fornec_;
  TNumEdit& cod_;
  TEdit& nom_;
};

}  // namespace prd::rel
