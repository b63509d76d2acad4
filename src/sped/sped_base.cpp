/*
 * Gives the block writers their common line handling and converts between enumerations and EFD
 * codes. A register line is built in a TLinhaSped, passed through an optional hook and added to
 * the writer's own list by AddRegistro; opening and closing lines also move the block's line
 * counter. The validations reduce the platform validators' message to true or false. Several
 * conversions to text lean on the order of the enumeration members, and those from text fall back
 * to a default member instead of throwing.
 */
#include "sped/sped_base.h"

#include "platform/fiscal/validador.h"

#include <charconv>

namespace sped {

// The three steps run in this order so that the new registers are made after the old ones are
// released; a register pointer kept from before the call may dangle.
void TSPED::LimpaRegistros() {
  LiberaRegistros();
  Conteudo.Clear();
  CriaRegistros();
}

void TSPED::HookExtra(const TWriteRegistroEvent& hook) {
  if (!hook) return;
  std::string linha;
  hook(linha);
  if (!linha.empty()) Add(linha, true);
}

// The hook edits the builder's own text in place, so what it leaves there is what gets added. A
// null pointer and an empty std::function both mean no hook; calling an empty one would throw.
void TSPED::AddRegistro(TLinhaSped& linha, const TWriteRegistroEvent* onWrite) {
  if (onWrite && *onWrite) (*onWrite)(linha.Texto());
  Add(linha.Texto(), true);
}

void TSPED::EscreveAbertura(std::string_view registro, const TOpenBlocos& abertura, int& qtdLin) {
  TLinhaSped l(*this, registro);
  // The member's position is the code written: imComDados gives 0 and imSemDados gives 1, so the
  // order of TIndMov must not change.
  l.LFill(static_cast<int64_t>(abertura.IND_MOV), 0);
  AddRegistro(l);
  ++qtdLin;
}

// The count goes up before the line is built, so it includes the closing line: with 5 lines so far
// the register says 6, and qtdLin is left at 6.
void TSPED::EscreveFechamento(std::string_view registro, int& qtdLin) {
  ++qtdLin;  // the closing line itself
  TLinhaSped l(*this, registro);
  l.LFill(static_cast<int64_t>(qtdLin), 0);
  AddRegistro(l);
}

// ---- validations ---------------------------------------------------------------------------------

bool SpedValidaUF(std::string_view uf) { return ValidarUF(uf).empty(); }

// The validators return an error message, so an empty one means the value passed.
bool SpedValidaIE(std::string_view ie, std::string_view uf) { return ValidarIE(ie, uf).empty(); }

bool SpedValidaCNPJ(std::string_view cnpj) { return cnpj.empty() || ValidarCNPJ(cnpj).empty(); }

bool SpedValidaCPF(std::string_view cpf) { return cpf.empty() || ValidarCPF(cpf).empty(); }

bool SpedValidaCEP(std::string_view cep, std::string_view uf) {
  return ValidarCEP(cep, uf).empty();
}

// The IBGE code rule (state, check digit, the codes issued off the rule) and 9999999 for abroad.
bool SpedValidaMunicipio(int64_t codigo) {
  return ValidarCodigoMunicipio(std::to_string(codigo)).empty();
}

// Checks the form alone, two ASCII digits: "07" passes, "7" and "7A" do not. Whether the genre
// exists is not looked up.
bool SpedValidaGenero(std::string_view genero) {
  return genero.size() == 2 && genero[0] >= '0' && genero[0] <= '9' && genero[1] >= '0' &&
         genero[1] <= '9';
}

// The consumption codes allowed depend on the document model: "20" passes for model 29 and fails
// for 06 or 28. A model outside these three fails with whatever code it comes with.
bool SpedValidaConsumo(std::string_view codMod, std::string_view codCons) {
  auto em = [codCons](std::initializer_list<std::string_view> lista) {
    for (auto c : lista)
      if (c == codCons) return true;
    return false;
  };
  if (codMod == "06" || codMod == "28") return em({"01", "02", "03", "04", "05", "06", "07", "08"});
  if (codMod == "29")
    return em({"00", "01", "02", "03", "04", "05", "06", "07", "20", "21", "22", "23", "24",
               "25", "26", "27", "80", "90", "91", "92", "93", "94", "95", "96", "97", "99"});
  return false;
}

// ---- texts ---------------------------------------------------------------------------------------

std::string SpedZerosEsquerda(std::string_view texto, int tamanho) {
  std::string r(texto);
  // The lengths are compared as int, so a zero or negative tamanho leaves the text as it is
  // instead of becoming a huge size_t. With 3, "7" becomes "007" and "1234" stays whole.
  if (static_cast<int>(r.size()) < tamanho) r.insert(0, static_cast<size_t>(tamanho) - r.size(), '0');
  return r;
}

std::string SpedTextoByte(int valor) { return std::to_string(valor); }

namespace {
std::string DoisDigitos(int v) { return SpedZerosEsquerda(std::to_string(v), 2); }
}  // namespace

// The code is the member's position plus one, in three digits: vlVersao100 gives "001" and
// vlVersao113 gives "014". A member added at the end needs the limit of 13 raised, or it comes out
// empty.
std::string SpedTextoVersao(TCodVer v) {
  int o = static_cast<int>(v);
  if (o < 0 || o > 13) return {};
  return SpedZerosEsquerda(std::to_string(o + 1), 3);
}

std::string SpedTextoSituacao(TCodSit v) { return DoisDigitos(static_cast<int>(v)); }

// The code of a tension group is the member's position: "01" for A1 ... "14" for B4b.
std::string SpedTextoGrupoTensao(TGrupoTensao v) {
  // gtNenhum is position 0 and would otherwise be written as "00".
  if (v == gtNenhum) return {};
  return DoisDigitos(static_cast<int>(v));
}

// The table runs parallel to TMovimentoBens, so a new member needs its text at the same position
// and the limit raised; a value outside the table gives an empty text.
std::string SpedTextoMovimentoBem(TMovimentoBens v) {
  static const char* const k[] = {"SI", "IM", "IA", "CI", "MC", "BA", "AT", "PE", "OT"};
  int o = static_cast<int>(v);
  return (o >= 0 && o < 9) ? k[o] : "";
}

// Position and code part ways at the end: tmrOutros is position 6 but its code is "9".
std::string SpedTextoMotivoRessarcimento(TMotivoRessarcimento v) {
  static const char* const k[] = {"1", "2", "3", "4", "5", "6", "9"};
  int o = static_cast<int>(v);
  return (o >= 0 && o < 7) ? k[o] : "";
}

std::string SpedTextoDeducao(TIndicadorDeducao v) {
  static const char* const k[] = {"0", "1", "2", "9"};
  int o = static_cast<int>(v);
  return (o >= 0 && o < 4) ? k[o] : "";
}

std::string SpedTextoProcesso(TIndicadorProcesso v) {
  static const char* const k[] = {"0", "1", "2", "9"};
  int o = static_cast<int>(v);
  return (o >= 0 && o < 4) ? k[o] : "";
}

std::string SpedTextoObrigacao(TIndicadorObrigacao v) {
  static const char* const k[] = {"0", "1", "2"};
  int o = static_cast<int>(v);
  return (o >= 0 && o < 3) ? k[o] : "";
}

int SpedNumeroLigacao(TTpLigacao v) {
  switch (v) {
    case tlMonofasico: return 1;
    case tlBifasico: return 2;
    case tlTrifasico: return 3;
    default: return 0;
  }
}

// The switch has no default, so a value cast from outside the enumeration reaches the throw below
// instead of going into the file as a wrong code.
std::string SpedTextoFinalidade(TFinalidadeEmissaoDocumentoEletronico v) {
  switch (v) {
    case fedcNaoDefinida: return "";
    case fedcNormal: return "1";
    case fedcSubstituicao: return "2";
    case fedcNormalComAjuste: return "3";
  }
  throw ESPEDFiscalException("TFinalidadeEmissaoDocumentoEletronico com valor inválido.");
}

// The code cannot be had by casting: iedaNaoContribuinte is position 2 but is written as 9.
int SpedNumeroDestinatario(TIndicadorDestinatarioAcessante v) {
  switch (v) {
    case iedaContribuinteICMS: return 1;
    case iedaContribuinteIsentoInscricaoCadastroICMS: return 2;
    case iedaNaoContribuinte: return 9;
  }
  throw ESPEDFiscalException("TIndicadorDestinatarioAcessante com valor inválido.");
}

// ---- EFD code to enumeration ---------------------------------------------------------------------

namespace {

// The text read as a decimal integer; `padrao` when it is not one.
int Numero(std::string_view s, int padrao) {
  std::string t = Trim(s);
  int n = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), n);
  // The whole text must be consumed: " 07 " gives 7, while "12a", an empty text or a number too
  // large for int gives padrao.
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) return padrao;
  return n;
}

// A number outside the enumeration takes the default rather than an undefined member.
template <class E>
E Membro(int n, int ultimo, E padrao) {
  // Valid for enumerations whose members run from 0 to ultimo without gaps, since the number is
  // cast straight to the member.
  return (n >= 0 && n <= ultimo) ? static_cast<E>(n) : padrao;
}

}  // namespace

TIndOper SpedLeIndOper(std::string_view s) {
  return Membro(Numero(s, 0), tpSaidaPrestacao, tpEntradaAquisicao);
}

TTipoItem SpedLeTipoItem(std::string_view s) {
  // The code 99 lies outside the member positions, so it is matched before the cast; "10" goes
  // through Membro and gives tiOutrosInsumos.
  if (Trim(s) == "99") return tiOutras;
  return Membro(Numero(s, 0), tiOutras, tiMercadoriaRevenda);
}

TIndEmit SpedLeIndEmit(std::string_view s) {
  return Membro(Numero(s, 0), edTerceiros, edEmissaoPropria);
}

TCodSit SpedLeSituacao(std::string_view s) {
  return Membro(Numero(s, 0), sdRegimeEspecNEsp, sdRegular);
}

TIndPgto SpedLeIndPgto(std::string_view s) {
  std::string t = Trim(s);
  if (t == "9") return tpSemPagamento;
  if (t.empty()) return tpNenhum;
  // The fallback of -1 is out of range on purpose: unreadable text ends as tpNenhum, where 0 would
  // have turned it into tpVista.
  return Membro(Numero(t, -1), tpNenhum, tpNenhum);
}

TIndFrt SpedLeIndFrt(std::string_view s) {
  std::string t = Trim(s);
  if (t == "9") return tfSemCobrancaFrete;
  if (t.empty()) return tfNenhum;
  // An empty text was already taken as tfNenhum; unreadable or out-of-range text, such as "7",
  // ends as tfPorContaEmitente.
  return Membro(Numero(t, 0), tfNenhum, tfPorContaEmitente);
}

}  // namespace sped
