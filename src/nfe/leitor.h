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
#include <string>
#include <string_view>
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

  bool EhTexto() const { return std::holds_alternative<std::string>(FValor); }
  // The text; an Integer in decimal; a Double by FloatToStr (1 gives "1", 1.5 gives "1,5").
  std::string AsString() const;
  // A Double rounded; a text by StrToInt (EConvertError when it is no integer).
  int64_t AsInteger() const;
  // A text by StrToFloat (EConvertError when it is no number).
  double AsFloat() const;
  Currency AsCurrency() const { return Currency(AsFloat()); }
  TDateTime AsDateTime() const { return AsFloat(); }

private:
  std::variant<int64_t, double, std::string> FValor{int64_t{0}};
};

class TLeitor {
public:
  static constexpr int NivelMaximo = 10;

  TLeitor() = default;

  const std::string& Arquivo() const { return FArquivo; }
  void SetArquivo(std::string texto);
  // The group cut out last (empty after a failed rExtrai); rCampo and rAtributo search only in it.
  const std::string& Grupo() const { return FGrupo; }
  void SetGrupo(std::string texto);
  // The element last cut out at a level (1 to 10); level 0 is the whole text.
  const std::string& Nivel(int nivel) const;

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
  // The value of the first child element named TAG (any case) inside Grupo, converted by Tipo.
  // An absent or empty field gives "" for tcStr and tcEsp and Integer 0 for the other types.
  // tcStr decodes the XML entities (each once); tcEsp keeps the text as written; tcInt keeps the
  // digits and a leading minus sign; decimals take "." or "," and give 0 for anything else;
  // dates and times raise EConvertError when their parts are no numbers or form no valid date;
  // tcBoolStr, tcStrOrig and tcNumStr cannot be read and raise Exception.
  TValorLido rCampo(TdfTipoCampo Tipo, std::string_view TAG, std::string_view TAGparada = "");
  // The text of the "CNPJ" child, or of the "CPF" child when that one is blank.
  std::string rCampoCNPJCPF(std::string_view TAGparada = "");
  // The decoded value of an attribute (name with or without "=") in Grupo; when `Tag` is given
  // and occurs in Grupo, an occurrence before it is passed over. Empty when absent or empty.
  std::string rAtributo(std::string_view Atributo, std::string_view Tag = "");
  // 1-based position of the last occurrence of SubStr in S (overlapping ones count); 0 when none.
  static int64_t PosLast(std::string_view SubStr, std::string_view S);

private:
  // Where each tag of a text first opens as "<T>" and first closes as "</T>", tags compared
  // without regard to case: the text between a "<" and the next ">" is a tag. Built in one pass
  // the first time a field of a group is read, so that every field after it is a lookup instead
  // of a search through the whole group (a document's items read hundreds of fields each).
  class TIndiceTags {
  public:
    struct Posicoes {
      std::size_t abre = std::string_view::npos;
      std::size_t fecha = std::string_view::npos;
    };
    void Construir(std::string_view texto);
    // The positions of the tag (trimmed, any case); both npos when it never occurs.
    Posicoes Achar(std::string_view tag) const;

  private:
    // An entry belongs to the text indexed last when it carries its generation, so the table is
    // emptied by counting and keeps its size from one group to the next.
    struct Entrada {
      std::string_view nome;
      Posicoes pos;
      uint32_t geracao = 0;
    };
    Entrada& Vaga(std::string_view nome, std::size_t hash);
    void Crescer();
    std::vector<Entrada> tabela_;
    std::size_t usadas_ = 0;
    uint32_t geracao_ = 0;
  };

  std::string_view FonteDoNivel(int nivel) const;
  const TIndiceTags& Indice() const;
  TIndiceTags::Posicoes PosicoesNoGrupo(std::string_view tag) const;

  std::string FArquivo;
  std::string FGrupo;
  std::array<std::string, NivelMaximo + 1> FNiveis;   // entry 0 unused: level 0 is FArquivo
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
  mutable TIndiceTags FIndice;
  mutable bool FIndicePronto = false;
};

}  // namespace nfe
