#pragma once
// A composite product's production entered as its components: each component's quantity from its
// share of the total, the loss the shares leave, the unit cost of what they yield, and the
// components taken into the stock of the current branch.
#include <string>
#include <vector>

struct TComponente {
  int cod = 0;        // component product
  double prc = 0;     // its share in percent
  double qtd = 0;     // its quantity of this production
};

struct TProducao {
  std::vector<TComponente> itens;
  double perda = 0;   // the total less what the shares account for
  double custo = 0;   // the value over what the shares account for (0 when they account for nothing)
};

// The production of `quantidade` for `valor` over the shares of `itens` (in order).
TProducao CalculaProducao(std::vector<TComponente> itens, double quantidade, double valor);

// The composition of composite `cmp` in description order.
std::vector<TComponente> LeComposicao(int cmp);

// Recalculates and stores the components' quantities of this production (cdcmp001.PreQtd),
// under the formula's lock. Returns the production; a refusal (a formula deleted on another
// workstation, shares past 100 %) or a failed statement is reported in `erro`.
TProducao RecalculaComposto(int cmp, double quantidade, double valor, std::string& erro);

// Recalculates and takes every component into the stock of branch `fil` at the production's
// unit cost (average, last purchase date, last cost; a missing stock row is made) and its register
// cost, all in one transaction. The user's message, empty on success.
std::string ProcessaComposto(int fil, int cmp, double quantidade, double valor);
