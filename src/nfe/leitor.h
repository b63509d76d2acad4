#pragma once
// TLeitor: the text-search XML reader under every reader of NF-e documents (the NF-e reader, the
// protocol texts, the signature values after signing). It builds no tree and validates nothing:
// it holds the whole text and answers three questions by plain substring search:
//  - rExtrai cuts out the n-th element of a name at a nesting level (1 to 10), from the element
//    cut out last at the level above (level 0 is the whole text);
//  - rCampo gives the typed value of the first child of a name inside the group cut out last;
//  - rAtributo gives an attribute's value from that group.
// Callers go top down and cut a parent out again before reading more of its fields, because
// every field read works on the group cut out last. Texts are UTF-8; tag and attribute names
// are ASCII, so byte positions serve wherever the search needs a position.
#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "nfe/conversao.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/datetime.h"

namespace nfe {

// What rCampo gives: a text, an Integer or a Double (dates and times are Doubles).
class TValorLido {
public:
  TValorLido() = default;
  static TValorLido Texto(std::string s);
  static TValorLido Inteiro(int64_t v);
  static TValorLido Real(double v);
  // A decimal read from plain digits: its number and the same number as a Currency's raw value.
  static TValorLido Decimal(double v, int64_t moeda);

  bool EhTexto() const { return std::holds_alternative<std::string>(FValor); }
  // The text; an Integer in decimal; a Double by FloatToStr (1 gives "1", 1.5 gives "1,5").
  std::string AsString() const&;
  std::string AsString() &&;
  // A Double rounded; a text by StrToInt (EConvertError when it is no integer).
  int64_t AsInteger() const;
  // A text by StrToFloat (EConvertError when it is no number).
  double AsFloat() const;
  // The number as a Currency: Currency(AsFloat()), taken straight from the digits of a decimal
  // field when it was plain digits (the same value).
  Currency AsCurrency() const;
  TDateTime AsDateTime() const { return AsFloat(); }

private:
  std::variant<int64_t, double, std::string> FValor{int64_t{0}};
  int64_t FMoeda = 0;
  bool FTemMoeda = false;
};

class TLeitor {
public:
  static constexpr int NivelMaximo = 10;

  TLeitor();
  ~TLeitor();
  TLeitor(TLeitor&&) noexcept;
  TLeitor& operator=(TLeitor&&) noexcept;
  TLeitor(const TLeitor&) = delete;
  TLeitor& operator=(const TLeitor&) = delete;

  const std::string& Arquivo() const;
  void SetArquivo(std::string texto);
  // The group cut out last (empty after a failed rExtrai); rCampo and rAtributo search only in it.
  // Valid until the next call that changes the group or the text.
  std::string_view Grupo() const { return FGrupo.Texto(); }
  void SetGrupo(std::string_view texto);
  // The element last cut out at a level (1 to 10); level 0 is the whole text.
  std::string_view Nivel(int nivel) const;

  // The file's text: a byte-order mark selects UTF-8 or UTF-16; without one the bytes are taken
  // as UTF-8 when they are valid UTF-8, else as Windows-1252. The lines are joined by CR LF with
  // a final CR LF. A missing or unreadable file raises the platform's file error.
  bool CarregarArquivo(const std::string& CaminhoArquivo);
  // The stream's whole text, as it stands.
  bool CarregarArquivo(std::istream& Stream);

  // The `item`-th (1-based) element opened as `TagInicio` (a name, optionally followed by an
  // attribute text) and closed as `TagFim` (empty: `TagInicio`), searched in the element last cut
  // out at the level above; from its "<" through its closing tag, right-trimmed. Empty when not
  // found, and then the level keeps its previous element. Also stored as Grupo. A level outside
  // 1 to 10 raises std::out_of_range.
  std::string rExtrai(int nivel, std::string_view TagInicio, std::string_view TagFim = "", int item = 1);
  // The same, without a copy: true when the element was found (then it is Grupo()).
  bool Extrair(int nivel, std::string_view TagInicio, std::string_view TagFim = "", int item = 1);
  // The value of the first child element named TAG (any case) inside Grupo, converted by Tipo.
  // An absent or empty field gives "" for tcStr and tcEsp and Integer 0 for the other types.
  // tcStr decodes the XML entities (each once); tcEsp keeps the text as written; tcInt keeps the
  // digits and a leading minus sign; decimals take "." or "," and give 0 for anything else;
  // dates and times raise EConvertError when their parts are no numbers or form no valid date;
  // tcBoolStr, tcStrOrig and tcNumStr cannot be read and raise Exception.
  TValorLido rCampo(TdfTipoCampo Tipo, std::string_view TAG, std::string_view TAGparada = "");
  // The text of the "CNPJ" child, or of the "CPF" child when that one is blank.
  std::string rCampoCNPJCPF(std::string_view TAGparada = "");
  // The decoded value of an attribute (name with or without "=") in Grupo: a name inside a tag,
  // outside quoted values, after a blank (so "xId" is no "Id"); when `Tag` is given and occurs in
  // Grupo, an occurrence before it is passed over. Empty when absent or empty.
  std::string rAtributo(std::string_view Atributo, std::string_view Tag = "");
  // 1-based position of the last occurrence of SubStr in S (overlapping ones count); 0 when none.
  static int64_t PosLast(std::string_view SubStr, std::string_view S);

private:
  // The names of the tags met, letter case aside ("/" starts a closing tag's), each with a
  // number; shared by the indexes of one reader's texts, so that a field looked up again and again
  // is told by its number.
  class TNomes {
  public:
    // The name's number, given now when it has none.
    uint32_t Numero(std::string_view nome);
    // The same, given also the name's first 16 bytes as two words, zero after its end.
    uint32_t Numero(const char* nome, std::size_t tam, uint64_t p0, uint64_t p1);
    // A hash of the name that letter case does not change.
    static uint64_t Hash(const char* nome, std::size_t tam, uint64_t p0, uint64_t p1);
    std::size_t Quantos() const { return usados_; }
    void Limpar();

  private:
    struct Entrada {
      uint64_t hash = 0;
      uint64_t p0 = 0, p1 = 0;     // its first 16 bytes, zero after its end
      uint32_t ini = 0, tam = 0;   // the name's bytes in nomes_
      uint32_t numero = UINT32_MAX;   // none: a free slot
    };
    uint32_t Novo(const char* nome, std::size_t tam, uint64_t p0, uint64_t p1, uint64_t hash);
    void Crescer();
    std::vector<Entrada> tabela_;   // open addressing by the hash
    std::size_t usados_ = 0;
    std::string nomes_;
  };

  // Where the tags of a text stand: for every "<", the name that follows it up to the first "<",
  // ">", blank or ":" (a closing tag's name keeps its "/"), the "<"s of one name (letter case
  // ignored) in text order. Every search of the reader looks for a text that starts with "<" and
  // holds one of those four characters after its name, and such a text can only occur where a "<"
  // is followed by that name: a search visits the "<"s of its name instead of the whole text.
  class TIndiceTags {
  public:
    void Construir(std::string_view texto, TNomes& nomes);
    // The first position in [de, ate) where "<", then "/" when `barra`, then `nome` (numbered
    // `numero`), then `resto` occur whole inside [de, ate); the letters a-z of either case taken as
    // equal when `semCaixa`. `nome` holds none of the four delimiters and `resto` starts with one.
    // npos when none.
    std::size_t Procurar(std::string_view texto, uint32_t numero, bool barra, std::string_view nome,
                         std::string_view resto, std::size_t de, std::size_t ate, bool semCaixa) const;
    // Whether a "<" of the name numbered `numero` stands in [de, ate).
    bool Tem(uint32_t numero, std::size_t de, std::size_t ate) const;
    // The first "<" in [de, ate) of the name numbered `numero` (letter case aside) with `depois`
    // `depoisDoNome` bytes after it, within [de, ate); npos when none.
    std::size_t Seguido(std::string_view texto, uint32_t numero, std::size_t depoisDoNome, char depois,
                        std::size_t de, std::size_t ate) const;
    // Texts longer than this are searched plainly.
    static constexpr std::size_t kMaximo = 0xFFFFFFF0u;

  private:
    // The "<"s of the name numbered `numero` at or after `de`, in text order; none when the name
    // was numbered after this text was indexed.
    std::pair<const uint32_t*, const uint32_t*> Desde(uint32_t numero, std::size_t de) const;
    std::vector<uint32_t> ocorrencias_, numeros_;   // every "<" and its name, in text order
    std::vector<uint32_t> inicio_;     // per name number, where its "<"s start in posicoes_
    std::vector<uint32_t> posicoes_;   // the "<"s grouped by name, each group in text order
  };

  // A text the reader holds (the whole text, an element it was given as its group), with its
  // index built the first time a search needs it; reused once no view shows it.
  struct TTexto {
    std::string texto;
    TIndiceTags indice;
    bool indexado = false;
    int usos = 0;
  };
  // A piece of one of those texts: the whole text, a level's element, the group. The elements
  // cut out are pieces of the text they were cut from, so that every level of a document shares
  // one text and one index instead of copies with an index each.
  class TVista {
  public:
    TVista() = default;
    TVista(TTexto* t, std::size_t ini, std::size_t tam);
    TVista(const TVista& o);
    TVista(TVista&& o) noexcept;
    TVista& operator=(const TVista& o);
    TVista& operator=(TVista&& o) noexcept;
    ~TVista();
    std::string_view Texto() const {
      return t_ ? std::string_view(t_->texto).substr(ini_, tam_) : std::string_view();
    }
    TTexto* Dono() const { return t_; }
    std::size_t Inicio() const { return ini_; }
    std::size_t Tamanho() const { return tam_; }

  private:
    TTexto* t_ = nullptr;
    std::size_t ini_ = 0, tam_ = 0;
  };

  // A name searched for, as a tag's name and as a closing tag's: the numbers of its part up to its
  // first delimiter (`k` characters) with and without the "/". Remembered by where the caller
  // keeps the name, since the readers ask for the same field names again and again.
  struct TNomeBuscado {
    std::string_view nome;
    std::size_t k = 0;
    uint32_t numero = 0, numeroBarra = 0;
  };
  TNomeBuscado Buscado(std::string_view nome);
  // The first "<" + ("/" when `barra`) + the name + `depois` in the view's [de, ate) (offsets in
  // the view), the letters a-z of either case equal when `semCaixa`; npos when none. The view's
  // text is indexed (Indexar) before its names are numbered (Buscado).
  std::size_t ProcurarTag(const TVista& v, const TNomeBuscado& n, bool barra, char depois, std::size_t de,
                          std::size_t ate, bool semCaixa = false);
  // The closing tag "</F" followed by ">", or, when there is none, by ":".
  std::size_t ProcurarFechamento(const TVista& v, const TNomeBuscado& F, std::size_t de, std::size_t ate);
  TTexto* TextoLivre();
  // Builds the index of the view's text when it has none (it may renumber the names: so before
  // any Buscado). False for a text that is searched plainly.
  bool Indexar(const TVista& v) {
    const TTexto* t = v.Dono();
    return t && t->indexado ? true : IndexarAgora(v);
  }
  bool IndexarAgora(const TVista& v);
  const TVista& FonteDoNivel(int nivel) const;
  std::pair<std::size_t, std::size_t> PosicoesNoGrupo(std::string_view tag);

  std::vector<std::unique_ptr<TTexto>> FTextos;   // first: outlive every view
  TVista FArquivo;
  TVista FGrupo;
  std::array<TVista, NivelMaximo + 1> FNiveis;   // entry 0 unused: level 0 is FArquivo
  // Every change of a level's text (level 0: of Arquivo) counts, so that a loop over the items of
  // one parent resumes where the previous item ended instead of skipping from the start again.
  std::array<uint64_t, NivelMaximo + 1> FGeracao{};
  struct TRetomada {
    uint64_t geracaoFonte = 0;
    std::string fim;
    int item = 0;               // the occurrence whose skip ended at `inicio`
    std::size_t inicio = 0;
    bool valida = false;
  };
  std::array<TRetomada, NivelMaximo + 1> FRetomada;
  std::string FAgulha, FResto;   // pieces of the texts searched, their room kept from one search to the next
  TNomes FNomes;
  struct TBusca {
    const char* dados = nullptr;
    uint32_t tam = 0, k = 0, numero = 0, numeroBarra = 0;
    uint64_t idade = 0;
    char copia[24];
  };
  std::unique_ptr<std::array<TBusca, 1024>> FBuscas;   // made at the first search
  uint64_t FIdadeBuscas = 0;
};

}  // namespace nfe
