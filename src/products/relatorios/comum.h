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
#include "core/pessoa/upessoa.h"
#include "platform/db/db.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

namespace prd::rel {

using TVariaveis = std::vector<std::pair<std::string, std::string>>;

// Extracts the template `chave`, sets the variables (values, printed as they are), previews the
// rows of `dados` and deletes the extracted template afterwards, also when showing failed.
// "Relatório não disponível !!!" and false when there is no such template.
bool Imprime(const std::string& chave, TDataSet* dados, const TVariaveis& variaveis);

// A text as a literal of a client dataset's filter: single quotes, '' inside (a group or brand
// named with a quote filters as any other).
std::string TextoFiltro(std::string_view s);

// Clears `cmb` and adds `primeiro` followed by one item per row of `sql`, showing its field
// `exibe` and carrying its integer field `chave` (TGener); the first item is selected.
void Preenche(TComboBox& cmb, const std::string& sql, const char* chave, const char* exibe,
              const std::string& primeiro);
// The key the chosen item carries; 0 for the first item or none.
int ChaveEscolhida(const TComboBox& cmb);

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

// A letter typed in the supplier code opens the supplier search; the found code goes into the
// edit and the name beside it. Returns whether the key was taken.
bool PesquisaFornecedor(TPessoa& fornec, TNumEdit& cod, TEdit& nom, TChar& key, bool digitos);
// Enter in the supplier code: code 0 empties the name; another shows the supplier of that
// code. False, with "Fornecedor não conhecido !!!" and the focus kept, when there is none.
bool ConfereFornecedor(TPessoa& fornec, TNumEdit& cod, TEdit& nom);

}  // namespace prd::rel
