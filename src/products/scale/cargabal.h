#pragma once
// Scale loading writer: holds the products that the shop's price-computing scales sell and
// writes the set of text files that the chosen scale model imports. It knows nothing of the
// database; the loading screen fills the items, chooses the model and calls GerarArquivos.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/sysutils.h"

enum TCargaBalModelo : int {
  modFilizola,
  modToledo,
  modUrano,
  modUranoS,
  modToledoMGV5,
  modToledoMGV6,
  modUranoURF32,
  modRamuza,
  modToledoMGV5Ver1,
};

enum TCargaBalTipoVenda : int { tpvPeso, tpvUnidade, tpvEAN13, tpvEAN13Und };

enum TCargaBalTipoValidade : int { tpvDias, tpvMeses };

// Unit of the portion size.
enum TCargaBalNutriUndPorcao : int { tpGramas, tpMililitros, tpUnidades };

// Fraction added to the household measure: none, 1/4, 1/3, 1/2, 2/3, 3/4.
enum TCargaBalNutriPartdecimal : int { tpPara0, tpPara14, tpPara13, tpPara12, tpPara23, tpPara34 };

enum TCargaBalNutriMedCaseira : int {
  tpColherSopa, tpColherCafe, tpColherCha, tpXicara, tpDeXicara, tpUnidade, tpPacote,
  tpFatia, tpFatiaFina, tpPedaco, tpFolha, tpPao, tpBiscoito, tpBisnaguinha, tpDisco,
  tpCopo, tpPorcao, tpTablete, tpSache, tpAlmodega, tpBife, tpFile, tpConcha, tpBala,
  tpPratoFundo, tpPitada, tpLata,
};

// The writer's own failures: a missing directory or product list, a value that does not fit
// its field (naming the product and the field), a model it does not know.
class ECargaBal : public Exception {
public:
  using Exception::Exception;
};

// Department of the scale.
class TCargaBalSetor {
public:
  int32_t Codigo = 0;          // written with two digits
  std::string Descricao;
};

// Nutrition facts of one product, per portion.
class TCargaBalNutricional {
public:
  TCargaBalNutricional() { Limpar(); }

  int32_t Codigo;              // number of the nutrition record
  std::string Descricao;       // portion text ("1 Fatia ou 30 gramas")
  int32_t Qtd;                 // portion size in UndPorcao units
  TCargaBalNutriUndPorcao UndPorcao;
  int32_t PartInteira;         // whole household measures per portion
  TCargaBalNutriPartdecimal PartDecimal;
  TCargaBalNutriMedCaseira MedCaseira;
  int32_t ValorEnergetico;     // kcal
  Currency Carboidrato, Proteina, GorduraTotal, GorduraSaturada, GorduraTrans, Fibra;  // grams
  Currency Sodio;              // milligrams

  // Zeroes every number and resets the codes; the portion text is kept.
  void Limpar();
};

// Extra text printed on the label.
class TCargaBalInformacaoExtra {
public:
  int32_t Codigo = 0;          // 0 = none
  std::string Observacao;
  std::string Receita;         // ingredients / recipe
};

class TCargaBalTaras {
public:
  int32_t Codigo = 0;          // 0 = none
  std::string Descricao;
  Currency Valor;              // tare weight in kilograms
};

// Supplier text block.
class TCargaBalFornecedor {
public:
  int16_t Codigo = 0;          // 0 = none
  std::string Observacao, Descricao1, Descricao2, Descricao3, Descricao4, Descricao5;
};

// One product of the load. The five parts belong to the item.
class TCargaBalItem {
public:
  TCargaBalSetor Setor;
  int16_t ModeloEtiqueta = 0;  // label layout number on the scale
  TCargaBalTipoVenda Tipo = tpvPeso;
  TCargaBalTipoValidade TipoValidade = tpvDias;  // written by the URF32 files only
  int32_t Codigo = 0;          // the product's code on the scale (PLU)
  Currency ValorVenda;         // unit price; per kilogram for weighed goods
  int16_t Validade = 0;        // shelf life
  std::string Descricao;
  TCargaBalInformacaoExtra InformacaoExtra;
  int32_t Tecla = 0;           // key of the scale's keyboard (0 = none)
  TCargaBalNutricional Nutricional;
  TCargaBalTaras Tara;
  TCargaBalFornecedor Fornecedor;
  int32_t CodigoTexto1 = 0, CodigoTexto2 = 0, CodigoTexto3 = 0;  // kept; no file writes them
  int32_t CodigoInfoNutr = 0;  // kept; no file writes it
  int32_t CodigoTara = 0;      // tare number of the MGV5/MGV6 items record
  int16_t CodigoFornecedor = 0;  // supplier number of the MGV items records
  std::string EAN13Fornecedor;   // supplier's EAN-13 of the MGV5/MGV6 items record
};

// Owning list of items: removing or clearing destroys them.
class TCargaBalItens {
public:
  TCargaBalItem* New();        // creates, appends and returns a new item
  int Count() const { return static_cast<int>(itens_.size()); }
  TCargaBalItem* Items(int i) const { return itens_.at(i).get(); }
  TCargaBalItem* operator[](int i) const { return Items(i); }
  void SetItems(int i, std::unique_ptr<TCargaBalItem> item);  // destroys the one replaced
  void Delete(int i);
  void Clear() { itens_.clear(); }

private:
  std::vector<std::unique_ptr<TCargaBalItem>> itens_;
};

// Progress of GerarArquivos: a message, the current step and the number of steps.
using TCargaBalProgresso =
    std::function<void(const std::string& Mensagem, int32_t ProgressoAtual, int32_t ProgressoTotal)>;

class TCargaBal {
public:
  TCargaBalModelo Modelo = modFilizola;
  TCargaBalItens Produtos;
  TCargaBalProgresso OnProgresso;

  // "Filizola", "Toledo", ..., the scale model's display name.
  std::string ModeloStr() const;
  // Full path of every file the last GerarArquivos wrote, in the order of writing.
  const TStringList& ArquivosGerados() const { return arquivos_; }

  // Writes the loading files of Modelo for all Produtos into ADiretorio. Every line is built
  // before the first file is written, so a value that does not fit its field raises ECargaBal
  // and leaves the directory untouched.
  void GerarArquivos(const std::string& ADiretorio);

private:
  TStringList arquivos_;
};
