#pragma once
// The base of every EFD block writer (TSPED), the opening-register base, the writer's exceptions,
// the enumerations of coded EFD fields and the helper functions the block writers share.
#include "sped/txt_class.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sped {

class ESPEDException : public Exception {
public:
  using Exception::Exception;
};
class ESPEDFiscalException : public ESPEDException {
public:
  using ESPEDException::ESPEDException;
};

// Write hook: receives a register line (or an empty text before and after a list) and may change
// it; a non-empty text left by a Before or After hook becomes an extra line.
using TWriteRegistroEvent = std::function<void(std::string& ALinha)>;

enum TIndMov { imComDados, imSemDados };
enum TIndPerfil { pfPerfilA, pfPerfilB, pfPerfilC, pfNenhum };
enum TIndAtiv { atIndustrial, atOutros };
enum TCodVer {
  vlVersao100, vlVersao101, vlVersao102, vlVersao103, vlVersao104, vlVersao105, vlVersao106,
  vlVersao107, vlVersao108, vlVersao109, vlVersao110, vlVersao111, vlVersao112, vlVersao113
};
enum TCodFin { raOriginal, raSubstituto };
enum TTipoItem {
  tiMercadoriaRevenda, tiMateriaPrima, tiEmbalagem, tiProdutoProcesso, tiProdutoAcabado,
  tiSubproduto, tiProdutoIntermediario, tiMaterialConsumo, tiAtivoImobilizado, tiServicos,
  tiOutrosInsumos, tiOutras
};
enum TIndOper { tpEntradaAquisicao, tpSaidaPrestacao };
enum TIndEmit { edEmissaoPropria, edTerceiros };
enum TIndPgto { tpVista, tpPrazo, tpOutros, tpSemPagamento, tpNenhum };
enum TIndFrt {
  tfPorContaEmitente, tfPorContaDestinatario, tfPorContaTerceiros, tfProprioPorContaRemetente,
  tfProprioPorContaDestinatario, tfSemCobrancaFrete, tfNenhum
};
enum TCodSit {
  sdRegular, sdExtempRegular, sdCancelado, sdCanceladoExtemp, sdDoctoDenegado,
  sdDoctoNumInutilizada, sdFiscalCompl, sdExtempCompl, sdRegimeEspecNEsp
};
enum TMovimentoBens { mbcSI, mbcIM, mbcIA, mbcCI, mbcMC, mbcBA, mbcAT, mbcPE, mbcOT };
enum TGrupoTensao {
  gtNenhum, gtA1, gtA2, gtA3, gtA3a, gtA4, gtAS, gtB107, gtB108, gtB209, gtB2Rural,
  gtB2Irrigacao, gtB3, gtB4a, gtB4b
};
enum TTpLigacao { tlNenhum, tlMonofasico, tlBifasico, tlTrifasico };
enum TMotivoRessarcimento {
  tmrVendaOutraUF, tmrSaidaInsetaNaoIncidencia, tmrPerdaDeterioracao, tmrFurtoRoubo,
  tmrExportacao, tmrVendaSimpleNacional, tmrOutros
};
enum TIndicadorDeducao { tidCompensacaoISS, tidBeneficioFiscal, tidDecisaoAdministrativa, tidOutros };
enum TIndicadorProcesso { tipSefin, tipJusticaFederal, tipJusticaEstadual, tipOutros };
enum TIndicadorObrigacao { tioISSProprio, tioISSSubstituto, tioISSUniprofissionais };
enum TFinalidadeEmissaoDocumentoEletronico {
  fedcNaoDefinida, fedcNormal, fedcSubstituicao, fedcNormalComAjuste
};
enum TIndicadorDestinatarioAcessante {
  iedaContribuinteICMS, iedaContribuinteIsentoInscricaoCadastroICMS, iedaNaoContribuinte
};

// A published write hook of an events object: assigning it stores the handler and hands it to
// the block writer's hook of the same name.
class THookRegistro {
public:
  explicit THookRegistro(TWriteRegistroEvent& destino) : destino_(destino) {}
  THookRegistro& operator=(TWriteRegistroEvent h) {
    valor_ = h;
    destino_ = std::move(h);
    return *this;
  }
  const TWriteRegistroEvent& Valor() const { return valor_; }
  explicit operator bool() const { return static_cast<bool>(valor_); }

private:
  TWriteRegistroEvent& destino_;
  TWriteRegistroEvent valor_;
};

// Base of every block-opening register (0001, B001, C001 ... 9001).
class TOpenBlocos {
public:
  virtual ~TOpenBlocos() = default;
  TIndMov IND_MOV = imComDados;
};

// Owning list of registers: `New` creates an empty register, appends it and returns it.
template <class T>
class TRegistroLista {
public:
  T* New() {
    itens_.push_back(std::make_unique<T>());
    return itens_.back().get();
  }
  int Count() const { return static_cast<int>(itens_.size()); }
  bool Vazia() const { return itens_.empty(); }
  T* Items(int i) const { return itens_.at(static_cast<size_t>(i)).get(); }
  T* operator[](int i) const { return Items(i); }
  void SetItems(int i, std::unique_ptr<T> r) { itens_.at(static_cast<size_t>(i)) = std::move(r); }
  T* Ultimo() const { return itens_.empty() ? nullptr : itens_.back().get(); }
  void Clear() { itens_.clear(); }

  struct iterator {
    typename std::vector<std::unique_ptr<T>>::const_iterator it;
    T& operator*() const { return **it; }
    T* operator->() const { return it->get(); }
    iterator& operator++() {
      ++it;
      return *this;
    }
    bool operator!=(const iterator& o) const { return it != o.it; }
  };
  iterator begin() const { return {itens_.begin()}; }
  iterator end() const { return {itens_.end()}; }

private:
  std::vector<std::unique_ptr<T>> itens_;
};

// Base of the block writers: a line builder with the period and the written flag.
class TSPED : public TTXTClass {
public:
  TDateTime DT_INI = 0;
  TDateTime DT_FIN = 0;
  bool Gravado = false;

  // Every block writer frees its registers, empties its line list and creates them anew.
  virtual void LimpaRegistros();

protected:
  virtual void CriaRegistros() {}
  virtual void LiberaRegistros() {}

  // The write-hook protocol: Before and After give extra lines (not counted); OnWrite may change
  // a register line, which is then added.
  void HookExtra(const TWriteRegistroEvent& hook);
  void AddRegistro(TLinhaSped& linha, const TWriteRegistroEvent* onWrite = nullptr);

  // The opening line of a block ("|X001|IND_MOV|") and its closing line ("|X990|lines|"); both
  // count themselves in the block's line count.
  void EscreveAbertura(std::string_view registro, const TOpenBlocos& abertura, int& qtdLin);
  void EscreveFechamento(std::string_view registro, int& qtdLin);
};

// The parent of a child register: the last register of its list, or the exception
// "O registro X deve ser filho do registro Y, e não existe nenhum Y pai!".
template <class T>
T* UltimoPai(const TRegistroLista<T>& lista, std::string_view filho, std::string_view pai) {
  if (lista.Vazia())
    throw ESPEDFiscalException("O registro " + std::string(filho) + " deve ser filho do registro " +
                               std::string(pai) + ", e não existe nenhum " + std::string(pai) +
                               " pai!");
  return lista.Ultimo();
}

// ---- validations used by the register checks ---------------------------------------------------
bool SpedValidaUF(std::string_view uf);
bool SpedValidaIE(std::string_view ie, std::string_view uf);
bool SpedValidaCNPJ(std::string_view cnpj);   // true for an empty text
bool SpedValidaCPF(std::string_view cpf);     // true for an empty text
bool SpedValidaCEP(std::string_view cep, std::string_view uf);
bool SpedValidaMunicipio(int64_t codigo);
bool SpedValidaGenero(std::string_view genero);
bool SpedValidaConsumo(std::string_view codMod, std::string_view codCons);

// ---- texts ---------------------------------------------------------------------------------------
std::string SpedZerosEsquerda(std::string_view texto, int tamanho);   // never cuts
std::string SpedTextoByte(int valor);

// ---- enumeration to EFD code ---------------------------------------------------------------------
std::string SpedTextoVersao(TCodVer v);
std::string SpedTextoSituacao(TCodSit v);
std::string SpedTextoGrupoTensao(TGrupoTensao v);
std::string SpedTextoMovimentoBem(TMovimentoBens v);
std::string SpedTextoMotivoRessarcimento(TMotivoRessarcimento v);
std::string SpedTextoDeducao(TIndicadorDeducao v);
std::string SpedTextoProcesso(TIndicadorProcesso v);
std::string SpedTextoObrigacao(TIndicadorObrigacao v);
int SpedNumeroLigacao(TTpLigacao v);
std::string SpedTextoFinalidade(TFinalidadeEmissaoDocumentoEletronico v);
int SpedNumeroDestinatario(TIndicadorDestinatarioAcessante v);

// ---- EFD code to enumeration ---------------------------------------------------------------------
TIndOper SpedLeIndOper(std::string_view s);
TTipoItem SpedLeTipoItem(std::string_view s);
TIndEmit SpedLeIndEmit(std::string_view s);
TCodSit SpedLeSituacao(std::string_view s);
TIndPgto SpedLeIndPgto(std::string_view s);
TIndFrt SpedLeIndFrt(std::string_view s);

}  // namespace sped
