#pragma once
// TGerador: the XML text generator under every NF-e writer (the document, the signature template
// and the distributable nfeProc). Writers call it in document order; it formats each typed value,
// checks its size, collects the alerts and appends the markup to one growing text. It builds no
// tree and knows no schema: a writer's verdict on a document is its alert list.
#include <cstdint>
#include <string>
#include <string_view>

#include "nfe/conversao.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/datetime.h"

namespace nfe {

// A field value as writers pass it: text, integer, fixed-point amount, floating point (dates and
// times included) or a flag. Texts are held by reference: the value lives for one call.
class TValorCampo {
public:
  enum class TTipo { Texto, Inteiro, Moeda, Real, Logico };

  TValorCampo(std::string_view s) : FTipo(TTipo::Texto), FTexto(s) {}   // NOLINT: implicit on purpose
  TValorCampo(const std::string& s) : FTipo(TTipo::Texto), FTexto(s) {}   // NOLINT
  TValorCampo(const char* s) : FTipo(TTipo::Texto), FTexto(s ? s : "") {}   // NOLINT
  TValorCampo(int v) : FTipo(TTipo::Inteiro), FInteiro(v) {}   // NOLINT
  TValorCampo(long v) : FTipo(TTipo::Inteiro), FInteiro(v) {}   // NOLINT
  TValorCampo(long long v) : FTipo(TTipo::Inteiro), FInteiro(v) {}   // NOLINT
  TValorCampo(Currency v) : FTipo(TTipo::Moeda), FInteiro(v.Raw()) {}   // NOLINT
  TValorCampo(double v) : FTipo(TTipo::Real), FReal(v) {}   // NOLINT
  TValorCampo(bool v) : FTipo(TTipo::Logico), FInteiro(v ? 1 : 0) {}   // NOLINT

  TTipo Tipo() const { return FTipo; }
  std::string_view Texto() const { return FTexto; }
  int64_t Inteiro() const { return FInteiro; }   // the raw ten-thousandths for an amount
  double Real() const { return FReal; }

  // The value as a person reads it (decimal comma for numbers, as the screens write them).
  std::string ComoTexto() const;
  // The value as an integer; false when it is not one (a text that is no number).
  bool ComoInteiro(int64_t& v) const;
  // The value as a number; false when a text is no number.
  bool ComoReal(double& v) const;
  // The value as a date-time; a text that is no date raises EConvertError.
  TDateTime ComoDataHora() const;
  bool EhZero() const;

private:
  TTipo FTipo;
  std::string_view FTexto;
  int64_t FInteiro = 0;
  double FReal = 0;
};

class TGeradorOpcoes {
public:
  char DecimalChar = '.';
  bool SomenteValidar = false;             // wCampo checks and alerts, but writes nothing
  bool IdentarXML = false;
  bool RetirarEspacos = true;
  bool RetirarAcentos = true;
  int FNivelIdentacao = 0;
  int TamanhoIdentacao = 3;
  bool SuprimirDecimais = false;
  bool TagVaziaNoFormatoResumido = true;
  std::string FormatoAlerta = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";
  std::string QuebraLinha;                 // what a line break in text content becomes
};

class TGerador {
public:
  TGerador() = default;

  std::string ArquivoFormatoXML;
  TStringList ListaDeAlertas;
  TGeradorOpcoes Opcoes;
  // Bar-separated tag beginnings ("|a|b|") kept out of the alert path, and those that lower the
  // indentation level by one.
  std::string FIgnorarTagNivel;
  std::string FIgnorarTagIdentacao;
  std::string Prefixo;                     // only for wGrupoNFSe / wCampoNFSe
  std::string IDNivel;                     // upper-cased id of the last wGrupo call
  // The TXT mirror: no layout is ever loaded in this system, so it only records IDNivel.
  std::string ArquivoFormatoTXT;
  TStringList LayoutArquivoTXT;

  // Opens "<TAG>" (a TAG beginning with "/" closes). TAG may carry literal attributes.
  void wGrupo(std::string_view TAG, std::string_view ID = {}, bool Identar = true);
  void wCampo(TdfTipoCampo Tipo, std::string_view ID, std::string_view TAG, int min, int max, int ocorrencias,
              const TValorCampo& valor, std::string_view Descricao = {}, bool ParseTextoXML = true,
              std::string_view Atributo = {});
  // A CNPJ or a CPF element, chosen by the number of digits.
  void wCampoCNPJCPF(std::string_view ID1, std::string_view ID2, std::string_view CNPJCPF, bool obrigatorio = true,
                     bool PreencheZeros = true);
  void wCampoCNPJ(std::string_view ID, std::string_view CNPJ, int cPais, bool obrigatorio);
  void wCampoCPF(std::string_view ID, std::string_view CPF, int cPais, bool obrigatorio);
  void wAlerta(std::string_view ID, std::string_view TAG, std::string_view Descricao, std::string_view Alerta);
  void wTexto(std::string_view Texto) { ArquivoFormatoXML += Texto; }
  void wGrupoNFSe(std::string_view TAG, std::string_view ID = {}, bool Identar = true);
  void wCampoNFSe(TdfTipoCampo Tipo, std::string_view ID, std::string_view TAG, int min, int max, int ocorrencias,
                  const TValorCampo& valor, std::string_view Descricao = {}, bool ParseTextoXML = true,
                  std::string_view Atributo = {});

  void gtNivel(std::string_view ID);
  void gtCampo(std::string_view Tag, std::string_view ConteudoProcessado) {}
  void gtAjustarRegistros(std::string_view ID) {}
  // Writes the XML (or TXT) text to the file followed by a line break.
  bool SalvarArquivo(const std::string& CaminhoArquivo, TdfFormatoGravacao FormatoGravacao = fgXML);

  // The text filter applied to text content: accents, escaping, blanks and line breaks as the
  // options say.
  std::string FiltrarTexto(std::string_view texto) const;

private:
  void Identacao();
  void wCampoDocumento(std::string_view ID, std::string_view TAG, std::string_view documento, int cPais,
                       bool obrigatorio);
  std::string FTagNivel;
  std::string FConteudo;                   // wCampo's text of the value being written
};

// The five XML special characters escaped and control characters turned into blanks; nothing
// trimmed. For values that go into ready-made markup (the authorisation protocol).
std::string EscaparTextoXml(std::string_view texto);

}  // namespace nfe
