#include "nfe/leitor.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "nfe/funcoes.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/sysutils.h"

namespace nfe {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// First occurrence of `alvo` in `texto` at or after `de`; npos when none (an empty `alvo` is
// never found, as a search for nothing finds nothing on the screens' side either).
std::size_t Procurar(std::string_view texto, std::string_view alvo, std::size_t de = 0) {
  if (alvo.empty() || de >= texto.size() || alvo.size() > texto.size() - de) return npos;
  const void* p = memmem(texto.data() + de, texto.size() - de, alvo.data(), alvo.size());
  return p ? static_cast<std::size_t>(static_cast<const char*>(p) - texto.data()) : npos;
}

// The closing tag of F: the first "</F>", or, when there is none, the first "</F:". One pass
// over the occurrences of "</F", so that a tag absent from a large text costs one scan.
std::size_t ProcurarFechamento(std::string_view texto, std::string_view abertura) {
  std::size_t comDoisPontos = npos;
  std::size_t p = Procurar(texto, abertura);
  while (p != npos) {
    std::size_t seguinte = p + abertura.size();
    if (seguinte < texto.size()) {
      if (texto[seguinte] == '>') return p;
      if (texto[seguinte] == ':' && comDoisPontos == npos) comDoisPontos = p;
    }
    p = Procurar(texto, abertura, p + 1);
  }
  return comDoisPontos;
}

std::string_view SemBrancosDireita(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

std::string_view SemBrancos(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  return SemBrancosDireita(s);
}

std::string MaiusculasAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

// The Integer of a field: the digits of the text, negative when the text starts with a minus
// sign; an empty result, or one outside the Integer range, gives 0.
int64_t InteiroDoCampo(std::string_view valor) {
  bool negativo = !valor.empty() && valor.front() == '-';
  int64_t v = 0;
  bool algum = false;
  for (char c : valor) {
    if (c < '0' || c > '9') continue;
    algum = true;
    v = v * 10 + (c - '0');
    if (v > int64_t{std::numeric_limits<int32_t>::max()} + 1) return 0;
  }
  if (!algum) return 0;
  if (negativo) v = -v;
  if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min()) return 0;
  return v;
}

// One part of a date or time: the characters at 1-based `ini` (`tam` of them) as a whole number.
int ParteData(std::string_view valor, int ini, int tam) {
  int64_t v = StrToInt(Copy(valor, ini, tam));
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    throw EConvertError("'" + Copy(valor, ini, tam) + "' não é um valor inteiro válido");
  return static_cast<int>(v);
}

TDateTime Data(std::string_view v, int a, int m, int d) {
  int ano = ParteData(v, a, 4), mes = ParteData(v, m, 2), dia = ParteData(v, d, 2);
  return EncodeDate(ano, mes, dia);
}

TDateTime Hora(std::string_view v, int h, int n, int s) {
  int hora = ParteData(v, h, 2), minuto = ParteData(v, n, 2), segundo = ParteData(v, s, 2);
  return EncodeTime(hora, minuto, segundo, 0);
}

void AnexarUtf8(std::string& r, char32_t c) { r += U32ToUtf8(std::u32string_view(&c, 1)); }

// UTF-16 bytes (after their byte-order mark) as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ParaUtf8(std::string_view bytes, bool bigEndian) {
  std::string r;
  r.reserve(bytes.size());
  auto unidade = [&](std::size_t i) -> char32_t {
    auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (char32_t(a) << 8 | b) : (char32_t(b) << 8 | a);
  };
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t u = unidade(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      char32_t baixa = unidade(i + 2);
      if (baixa >= 0xDC00 && baixa <= 0xDFFF) {
        AnexarUtf8(r, 0x10000 + ((u - 0xD800) << 10) + (baixa - 0xDC00));
        i += 2;
        continue;
      }
    }
    AnexarUtf8(r, u >= 0xD800 && u <= 0xDFFF ? char32_t{0xFFFD} : u);
  }
  return r;
}

}  // namespace

// ---- TValorLido ----------------------------------------------------------------------------------

TValorLido TValorLido::Texto(std::string s) {
  TValorLido v;
  v.FValor = std::move(s);
  return v;
}
TValorLido TValorLido::Inteiro(int64_t i) {
  TValorLido v;
  v.FValor = i;
  return v;
}
TValorLido TValorLido::Real(double d) {
  TValorLido v;
  v.FValor = d;
  return v;
}

std::string TValorLido::AsString() const {
  if (auto s = std::get_if<std::string>(&FValor)) return *s;
  if (auto i = std::get_if<int64_t>(&FValor)) return IntToStr(*i);
  return FloatToStr(std::get<double>(FValor));
}

int64_t TValorLido::AsInteger() const {
  if (auto s = std::get_if<std::string>(&FValor)) return StrToInt(*s);
  if (auto i = std::get_if<int64_t>(&FValor)) return *i;
  double d = std::get<double>(FValor);
  if (!(std::fabs(d) < 9.2e18)) throw EConvertError(FloatToStr(d) + " não é um valor inteiro válido");
  return std::llround(d);
}

double TValorLido::AsFloat() const {
  if (auto s = std::get_if<std::string>(&FValor)) return StrToFloat(*s);
  if (auto i = std::get_if<int64_t>(&FValor)) return static_cast<double>(*i);
  return std::get<double>(FValor);
}

// ---- TLeitor --------------------------------------------------------------------------------------

void TLeitor::SetArquivo(std::string texto) {
  FArquivo = std::move(texto);
  ++FGeracao[0];
}

void TLeitor::SetGrupo(std::string texto) {
  FGrupo = std::move(texto);
  FIndicePronto = false;
}

const std::string& TLeitor::Nivel(int nivel) const {
  if (nivel < 0 || nivel > NivelMaximo)
    throw std::out_of_range("Índice de lista fora dos limites (" + std::to_string(nivel) + ")");
  return nivel == 0 ? FArquivo : FNiveis[static_cast<std::size_t>(nivel)];
}

std::string_view TLeitor::FonteDoNivel(int nivel) const {
  return nivel == 1 ? std::string_view(FArquivo) : std::string_view(FNiveis[static_cast<std::size_t>(nivel - 1)]);
}

const TLeitor::TIndiceTags& TLeitor::Indice() const {
  if (!FIndicePronto) {
    FIndice.Construir(FGrupo);
    FIndicePronto = true;
  }
  return FIndice;
}

namespace {

char Maiuscula(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::size_t HashSemCaixa(std::string_view s) {
  std::size_t h = 1469598103934665603ull;
  for (char c : s) h = (h ^ static_cast<unsigned char>(Maiuscula(c))) * 1099511628211ull;
  return h;
}

bool IguaisSemCaixa(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Maiuscula(a[i]) != Maiuscula(b[i])) return false;
  return true;
}

}  // namespace

TLeitor::TIndiceTags::Entrada& TLeitor::TIndiceTags::Vaga(std::string_view nome, std::size_t hash) {
  std::size_t mascara = tabela_.size() - 1;
  for (std::size_t i = hash & mascara;; i = (i + 1) & mascara) {
    Entrada& e = tabela_[i];
    if (e.geracao != geracao_ || IguaisSemCaixa(e.nome, nome)) return e;
  }
}

void TLeitor::TIndiceTags::Crescer() {
  std::vector<Entrada> antiga(tabela_.empty() ? 64 : tabela_.size() * 2);
  antiga.swap(tabela_);
  for (const Entrada& e : antiga)
    if (e.geracao == geracao_) Vaga(e.nome, HashSemCaixa(e.nome)) = e;
}

void TLeitor::TIndiceTags::Construir(std::string_view texto) {
  if (tabela_.empty() || ++geracao_ == 0) {   // first use, or the generations went round
    tabela_.assign(tabela_.empty() ? 64 : tabela_.size(), Entrada{});
    geracao_ = 1;
  }
  usadas_ = 0;
  // Every "<" starts a candidate, also one inside another's text ("<a<b>" holds "<b>"), as a
  // plain search for "<b>" would find it; its tag runs to the next ">".
  std::size_t fim = 0;
  for (std::size_t p = texto.find('<'); p != npos; p = texto.find('<', p + 1)) {
    if (fim <= p) {
      fim = texto.find('>', p + 1);
      if (fim == npos) break;   // no ">" left: no tag can close any more
    }
    std::string_view nome = texto.substr(p + 1, fim - p - 1);
    bool fecha = !nome.empty() && nome.front() == '/';
    if (fecha) nome.remove_prefix(1);
    if (nome.empty()) continue;
    if ((usadas_ + 1) * 2 > tabela_.size()) Crescer();
    Entrada& e = Vaga(nome, HashSemCaixa(nome));
    if (e.geracao != geracao_) {
      e = Entrada{nome, {}, geracao_};
      ++usadas_;
    }
    std::size_t& alvo = fecha ? e.pos.fecha : e.pos.abre;
    if (alvo == npos) alvo = p;
  }
}

TLeitor::TIndiceTags::Posicoes TLeitor::TIndiceTags::Achar(std::string_view tag) const {
  if (tag.empty() || tabela_.empty()) return {};
  std::size_t mascara = tabela_.size() - 1;
  for (std::size_t i = HashSemCaixa(tag) & mascara;; i = (i + 1) & mascara) {
    const Entrada& e = tabela_[i];
    if (e.geracao != geracao_) return {};
    if (IguaisSemCaixa(e.nome, tag)) return e.pos;
  }
}

bool TLeitor::CarregarArquivo(const std::string& CaminhoArquivo) {
  std::string bytes = LoadFile(CaminhoArquivo);
  std::string texto;
  std::string_view b(bytes);
  if (b.substr(0, 3) == "\xEF\xBB\xBF")
    texto.assign(b.substr(3));
  else if (b.substr(0, 2) == "\xFF\xFE")
    texto = Utf16ParaUtf8(b.substr(2), false);
  else if (b.substr(0, 2) == "\xFE\xFF")
    texto = Utf16ParaUtf8(b.substr(2), true);
  else
    texto = IsValidUtf8(b) ? bytes : Cp1252ToUtf8(b);
  TStringList linhas;
  linhas.SetText(texto);
  std::string r;
  r.reserve(texto.size() + static_cast<std::size_t>(linhas.Count()) * 2);
  for (int i = 0; i < linhas.Count(); ++i) {
    r += linhas[i];
    r += "\r\n";
  }
  SetArquivo(std::move(r));
  return true;
}

bool TLeitor::CarregarArquivo(std::istream& Stream) {
  SetArquivo(std::string(std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>()));
  return true;
}

std::string TLeitor::rExtrai(int nivel, std::string_view TagInicio, std::string_view TagFim, int item) {
  if (nivel < 1 || nivel > NivelMaximo)
    throw std::out_of_range("Índice de lista fora dos limites (" + std::to_string(nivel) + ")");
  std::string_view S = SemBrancos(TagInicio);
  std::string_view F = SemBrancos(TagFim);
  if (F.empty()) F = S;
  const std::string fechamento = "</" + std::string(F);   // followed by ">" or ":"
  const std::string fechamentoCompleto = fechamento + ">";
  SetGrupo(std::string());

  // Skip to the wanted occurrence: every skipped one ends at its first closing tag. A loop that
  // asks for the items of one parent in turn resumes after the previous item's skip.
  const std::string_view fonte = FonteDoNivel(nivel);
  TRetomada& ret = FRetomada[static_cast<std::size_t>(nivel)];
  std::size_t inicio = 0;
  int pulados = 1;
  if (item > 1 && ret.valida && ret.geracaoFonte == FGeracao[static_cast<std::size_t>(nivel - 1)] &&
      ret.fim == F && ret.item <= item) {
    inicio = ret.inicio;
    pulados = ret.item;
  }
  for (; pulados < item; ++pulados) {
    std::size_t p = Procurar(fonte, fechamentoCompleto, inicio);
    inicio = p == npos ? std::min(fonte.size(), inicio + F.size() + 2) : p + F.size() + 3;
  }
  ret.valida = true;
  ret.geracaoFonte = FGeracao[static_cast<std::size_t>(nivel - 1)];
  ret.fim = std::string(F);
  ret.item = std::max(item, 1);
  ret.inicio = inicio;
  std::string_view W = fonte.substr(std::min(inicio, fonte.size()));

  // Cut at the first closing tag, one character past its ">".
  std::size_t p = ProcurarFechamento(W, fechamento);
  std::size_t corte = p == npos ? F.size() + 3 : p + F.size() + 4;
  W = W.substr(0, std::min(corte, W.size()));

  // The opening tag: plain, with attributes, or with a namespace prefix after the name.
  const std::string abre = "<" + std::string(S);
  std::size_t a = Procurar(W, abre + ">");
  if (a == npos) a = Procurar(W, abre + " ");
  if (a == npos) a = Procurar(W, abre + ":");
  if (a == npos) return std::string();
  W = W.substr(a);
  std::size_t e = ProcurarFechamento(W, fechamento);
  std::size_t tamanho = e == npos ? F.size() + 2 : e + F.size() + 3;
  std::string resultado(SemBrancosDireita(W.substr(0, std::min(tamanho, W.size()))));
  FNiveis[static_cast<std::size_t>(nivel)] = resultado;
  ++FGeracao[static_cast<std::size_t>(nivel)];
  SetGrupo(resultado);
  return resultado;
}

// The positions of "<T>" and "</T>" in the group as a search of the upper-cased group for the
// upper-cased texts would find them; a tag that the index cannot hold (empty, starting with "/",
// or with a "<" or ">" in it) is searched that way.
TLeitor::TIndiceTags::Posicoes TLeitor::PosicoesNoGrupo(std::string_view T) const {
  if (!T.empty() && T.front() != '/' && T.find_first_of("<>") == std::string_view::npos) return Indice().Achar(T);
  const std::string G = MaiusculasAscii(FGrupo), t = MaiusculasAscii(T);
  return {Procurar(G, "<" + t + ">"), Procurar(G, "</" + t + ">")};
}

TValorLido TLeitor::rCampo(TdfTipoCampo Tipo, std::string_view TAG, std::string_view TAGparada) {
  const TIndiceTags::Posicoes campo = PosicoesNoGrupo(SemBrancos(TAG));
  std::size_t b = campo.abre;
  std::size_t fim = campo.fecha;
  std::size_t c;   // where the field must have started by
  std::string_view parada = SemBrancos(TAGparada);
  if (!parada.empty()) {
    c = PosicoesNoGrupo(parada).abre;
    if (c == npos) c = b;
  } else {
    c = fim;
  }
  // Positions as 1-based numbers, 0 meaning absent, so that "absent" orders before "found".
  auto pos = [](std::size_t p) -> std::size_t { return p == npos ? 0 : p + 1; };
  std::string_view valor;
  if (pos(b) <= pos(c)) {
    std::size_t ini;   // 0-based start of the value
    if (b != npos) {
      ini = b + SemBrancos(TAG).size() + 2;
    } else {
      // An opening tag with attributes: the value starts after the last ">" before the close.
      std::size_t ultimo = std::string_view(FGrupo).substr(0, pos(c)).rfind('>');
      ini = ultimo == npos ? 0 : ultimo + 1;
    }
    if (fim != npos && fim > ini) valor = SemBrancos(std::string_view(FGrupo).substr(ini, fim - ini));
  }

  switch (Tipo) {
    case tcBoolStr:
    case tcStrOrig:
    case tcNumStr:
      throw Exception("Tag <" + UpperCase(SemBrancos(TAG)) + "> com conteúdo inválido. " + std::string(valor));
    case tcStr:
      return TValorLido::Texto(valor.empty() ? std::string() : DecodificarTextoXml(valor));
    case tcEsp:
      return TValorLido::Texto(std::string(valor));
    default:
      break;
  }
  if (valor.empty()) return TValorLido::Inteiro(0);
  switch (Tipo) {
    case tcInt:
      return TValorLido::Inteiro(InteiroDoCampo(valor));
    case tcDe2:
    case tcDe3:
    case tcDe4:
    case tcDe6:
    case tcDe10: {
      double d = 0;
      if (!TryStrToFloat(valor, d)) d = 0;
      return TValorLido::Real(d);
    }
    case tcDat:
      return TValorLido::Real(Data(valor, 1, 6, 9));
    case tcDatHor:
      if (valor.find('/') == npos) return TValorLido::Real(Data(valor, 1, 6, 9) + Hora(valor, 12, 15, 18));
      // dd/mm/yyyy hh:nn:ss: the time starts after the blank that follows the year.
      return TValorLido::Real(EncodeDate(ParteData(valor, 7, 4), ParteData(valor, 4, 2), ParteData(valor, 1, 2)) +
                               Hora(valor, 12, 15, 18));
    case tcHor:
      return TValorLido::Real(Hora(valor, 1, 4, 7));
    case tcDatCFe:
      return TValorLido::Real(Data(valor, 1, 5, 7));
    case tcHorCFe:
      return TValorLido::Real(Hora(valor, 1, 3, 5));
    case tcDatVcto:
      return TValorLido::Real(EncodeDate(ParteData(valor, 7, 4), ParteData(valor, 4, 2), ParteData(valor, 1, 2)));
    case tcDatHorCFe:
      return TValorLido::Real(Data(valor, 1, 5, 7) + Hora(valor, 9, 11, 13));
    default:
      return TValorLido::Inteiro(0);
  }
}

std::string TLeitor::rCampoCNPJCPF(std::string_view TAGparada) {
  std::string r = rCampo(tcStr, "CNPJ", TAGparada).AsString();
  if (SemBrancos(r).empty()) r = rCampo(tcStr, "CPF", TAGparada).AsString();
  return r;
}

std::string TLeitor::rAtributo(std::string_view Atributo, std::string_view Tag) {
  std::string_view A = SemBrancos(Atributo);
  if (A.empty()) return std::string();
  std::string_view T = SemBrancos(Tag);
  std::string_view G(FGrupo);
  const std::string comIgual = std::string(A) + "=";
  const std::string comBranco = std::string(A) + " ";
  auto procurarAtributo = [&](std::size_t de) {
    if (A.back() == '=') return Procurar(G, A, de);
    std::size_t p = Procurar(G, comIgual, de);
    return p != npos ? p : Procurar(G, comBranco, de);
  };
  std::size_t a = Procurar(G, T);
  std::size_t b = procurarAtributo(0);
  if (a != npos && (b == npos || b < a)) b = procurarAtributo(a);
  if (b == npos) return std::string();
  std::string_view R = SemBrancos(G.substr(b + A.size()));
  std::size_t q = R.find_first_of("\"'");
  if (q == npos) return std::string();
  const char aspas = R[q];
  R = SemBrancos(R.substr(q + 1));
  std::size_t n = R.find(aspas);
  if (n == npos || n == 0) return std::string();
  return DecodificarTextoXml(R.substr(0, n));
}

int64_t TLeitor::PosLast(std::string_view SubStr, std::string_view S) {
  int64_t ultima = 0;
  std::size_t p = Procurar(S, SubStr);
  while (p != npos) {
    ultima = static_cast<int64_t>(p) + 1;
    p = Procurar(S, SubStr, p + 1);
  }
  if (ultima == 0) return 0;
  // Characters, not bytes: the position a person counts.
  return Length(S.substr(0, static_cast<std::size_t>(ultima - 1))) + 1;
}

}  // namespace nfe
