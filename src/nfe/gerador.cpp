#include "nfe/gerador.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>

#include "nfe/funcoes.h"
#include "nfe/nfew_comum.h"
#include "platform/rtl/numtext.h"
#include "platform/rtl/sysutils.h"

namespace nfe {

namespace {

using nfew::Digitos;
using nfew::kConteudoInvalido;

std::string_view Aparar(std::string_view s) {
  std::size_t i = 0, f = s.size();
  while (i < f && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  while (f > i && static_cast<unsigned char>(s[f - 1]) <= ' ') --f;
  return s.substr(i, f - i);
}

// Characters, not bytes: every byte that does not continue a UTF-8 sequence starts one.
int64_t Caracteres(std::string_view s) {
  int64_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// True when the text begins with one of the items of a list written |item|item|...|.
// Every group passes here twice, so the list is searched (memchr) for the tag's first character
// only: most tags begin with a character that begins no item, or that appears nowhere in it.
bool ComecaComItem(std::string_view tag, std::string_view lista) {
  if (tag.empty() || lista.size() < 2) return false;
  for (std::size_t i = lista.find(tag.front(), 1); i != std::string_view::npos; i = lista.find(tag.front(), i + 1)) {
    if (lista[i - 1] != '|') continue;
    std::size_t fim = lista.find('|', i);
    if (fim == std::string_view::npos) break;
    std::string_view item = lista.substr(i, fim - i);
    if (!item.empty() && tag.substr(0, item.size()) == item) return true;
  }
  return false;
}

void DoisDigitos(std::string& r, int v) {
  r += static_cast<char>('0' + v / 10 % 10);
  r += static_cast<char>('0' + v % 10);
}

std::string FormatarData(TDateTime d, TdfTipoCampo tipo) {
  int a, m, dd;
  DecodeDate(d, a, m, dd);
  std::string ano = ZerosEsquerda(a, 4), r;
  switch (tipo) {
    case tcDatCFe:
      r = ano;
      DoisDigitos(r, m);
      DoisDigitos(r, dd);
      break;
    case tcDatVcto:
      DoisDigitos(r, dd);
      r += '/';
      DoisDigitos(r, m);
      r += '/' + ano;
      break;
    default:
      r = ano + '-';
      DoisDigitos(r, m);
      r += '-';
      DoisDigitos(r, dd);
  }
  return r;
}

std::string FormatarHora(TDateTime d, bool separadores) {
  int h, n, s, ms;
  DecodeTime(d, h, n, s, ms);
  std::string r;
  DoisDigitos(r, h);
  if (separadores) r += ':';
  DoisDigitos(r, n);
  if (separadores) r += ':';
  DoisDigitos(r, s);
  return r;
}

bool HoraZero(TDateTime d) {
  int h, n, s, ms;
  DecodeTime(d, h, n, s, ms);
  return h == 0 && n == 0 && s == 0;
}

// Text content that the filter would give back unchanged: printable ASCII without the XML
// special characters, double blanks or blanks at the ends. Most NF-e texts are such.
bool TextoLimpo(std::string_view s, bool retirarEspacos) {
  if (s.empty() || s.front() == ' ' || s.back() == ' ') return s.empty();
  char anterior = 0;
  for (char c : s) {
    if (c < 32 || c > 126 || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'') return false;
    if (retirarEspacos && c == ' ' && anterior == ' ') return false;
    anterior = c;
  }
  return true;
}

int CasasDecimais(TdfTipoCampo tipo) {
  switch (tipo) {
    case tcDe2: return 2;
    case tcDe3: return 3;
    case tcDe4: return 4;
    case tcDe6: return 6;
    case tcDe10: return 10;
    default: return 0;
  }
}

// The digits of an amount (raw ten-thousandths) with `casas` decimals, rounded half away from
// zero as DecimalOfRaw rounds, appended in the writer's form: a minus sign when the rounded
// value is not zero, the integer digits ("0" when none), then the separator and the decimals
// unless `suprimirInteiro` and they are all zeros. The amounts of a document are most of its
// numbers, so they skip the digit strings of DecimalOfRaw.
void AnexarMoeda(std::string& r, int64_t raw, int casas, char separador, bool suprimirInteiro) {
  static constexpr uint64_t kPot10[] = {1, 10, 100, 1000, 10000};
  const bool negativo = raw < 0;
  uint64_t mag = negativo ? uint64_t(0) - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  uint64_t inteiro, fracao;
  int digitosFracao;
  if (casas <= 4) {
    const uint64_t div = kPot10[4 - casas];
    uint64_t q = mag / div;
    if (div > 1 && mag % div >= div / 2) ++q;
    inteiro = q / kPot10[casas];
    fracao = q % kPot10[casas];
    digitosFracao = casas;
  } else {
    inteiro = mag / 10000;
    fracao = mag % 10000;
    digitosFracao = 4;
  }
  // Written in a buffer and appended once: a sign, up to 20 digits, the separator, 10 decimals.
  char buf[40];
  char* q = buf;
  if (negativo && (inteiro != 0 || fracao != 0)) *q++ = '-';
  q = std::to_chars(q, buf + sizeof buf, inteiro).ptr;
  if (!(suprimirInteiro && fracao == 0)) {
    *q++ = separador;
    for (int k = digitosFracao - 1; k >= 0; --k) {
      q[k] = static_cast<char>('0' + fracao % 10);
      fracao /= 10;
    }
    q += digitosFracao;
    for (int k = digitosFracao; k < casas; ++k) *q++ = '0';
  }
  r.append(buf, q);
}

// A floating-point number with `casas` decimals, rounded as DecimalOf rounds (its expansion to
// 15 significant digits, half away from zero), appended in the writer's form as AnexarMoeda
// appends an amount. Unit prices are doubles, two in every item: the digits go straight into
// the document.
void AnexarReal(std::string& r, double v, int casas, char separador, bool suprimirInteiro) {
  const size_t inicio = r.size();
  bool negativo = false;
  size_t fim = inicio + AppendDecimalDigits(r, v, casas, negativo);   // end of the integer digits
  const bool fracaoZero = r.find_first_not_of('0', fim) == std::string::npos;
  const bool zero = fim == inicio && fracaoZero;
  if (fim == inicio) r.insert(fim++, 1, '0');
  if (negativo && !zero) {
    r.insert(inicio, 1, '-');
    ++fim;
  }
  if (suprimirInteiro && fracaoZero)
    r.resize(fim);
  else
    r.insert(fim, 1, separador);
}

// The id upper-cased as UpperCase does; ids are ASCII nearly always and are changed in place.
void Maiusculas(std::string& destino, std::string_view id) {
  for (char c : id)
    if (static_cast<unsigned char>(c) >= 0x80) {
      destino = UpperCase(id);
      return;
    }
  destino.assign(id);
  for (char& c : destino)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
}

}  // namespace

// ---- TValorCampo -------------------------------------------------------------------------------------

std::string TValorCampo::ComoTexto() const {
  switch (FTipo) {
    case TTipo::Texto: return std::string(FTexto);
    case TTipo::Inteiro: return std::to_string(FInteiro);
    case TTipo::Moeda: return CurrToStr(Currency::FromRaw(FInteiro));
    case TTipo::Real: return FloatToStr(FReal);
    case TTipo::Logico: return FInteiro ? "True" : "False";
  }
  return {};
}

bool TValorCampo::ComoInteiro(int64_t& v) const {
  switch (FTipo) {
    case TTipo::Texto: return TryStrToInt(FTexto, v);
    case TTipo::Inteiro:
    case TTipo::Logico: v = FInteiro; return true;
    case TTipo::Moeda: v = (FInteiro + (FInteiro < 0 ? -5000 : 5000)) / 10000; return true;
    case TTipo::Real:
      if (!std::isfinite(FReal) || std::fabs(FReal) > 9.2e18) return false;
      v = static_cast<int64_t>(std::llround(FReal));
      return true;
  }
  return false;
}

bool TValorCampo::ComoReal(double& v) const {
  switch (FTipo) {
    case TTipo::Texto: return TryStrToFloat(FTexto, v);
    case TTipo::Inteiro:
    case TTipo::Logico: v = static_cast<double>(FInteiro); return true;
    case TTipo::Moeda: v = Currency::FromRaw(FInteiro).ToDouble(); return true;
    case TTipo::Real: v = FReal; return true;
  }
  return false;
}

TDateTime TValorCampo::ComoDataHora() const {
  switch (FTipo) {
    case TTipo::Texto: return StrToDateTime(FTexto);
    case TTipo::Real: return FReal;
    case TTipo::Moeda: return Currency::FromRaw(FInteiro).ToDouble();
    default: return static_cast<double>(FInteiro);
  }
}

bool TValorCampo::EhZero() const {
  switch (FTipo) {
    case TTipo::Real: return FReal == 0;
    case TTipo::Texto: {
      double v = 0;
      return !TryStrToFloat(FTexto, v) || v == 0;
    }
    default: return FInteiro == 0;
  }
}

// ---- TGerador ----------------------------------------------------------------------------------------

void TGerador::Identacao() {
  int n = Opcoes.TamanhoIdentacao * Opcoes.FNivelIdentacao;
  if (n > 0) ArquivoFormatoXML.append(static_cast<std::size_t>(n), ' ');
}

void TGerador::gtNivel(std::string_view ID) { Maiusculas(IDNivel, ID); }

void TGerador::wGrupo(std::string_view TAG, std::string_view ID, bool Identar) {
  gtNivel(ID);
  bool fecha = !TAG.empty() && TAG.front() == '/';
  // The path of open groups shown in alerts. A self-closing element ("x a=\"1\" /") opens no group,
  // and closing a group opened with attributes takes it off the path as well, so that the path
  // does not grow from one run to the next.
  if (!ComecaComItem(TAG, FIgnorarTagNivel)) {
    if (!fecha) {
      if (TAG.empty() || TAG.back() != '/') {
        FTagNivel += '<';
        FTagNivel += TAG;
        FTagNivel += '>';
      }
    } else if (TAG.substr(1, 3) == "det") {
      std::size_t p = FTagNivel.find("<det");
      FTagNivel.erase(p == std::string::npos ? 0 : p);
    } else {
      // The first "<name>" of the path, looked for without building it: groups close by the
      // thousand in a document.
      const std::string_view nome = TAG.substr(1), caminho = FTagNivel;
      std::size_t p = caminho.find(nome, 1);
      while (p != std::string_view::npos &&
             !(caminho[p - 1] == '<' && p + nome.size() < caminho.size() && caminho[p + nome.size()] == '>'))
        p = caminho.find(nome, p + 1);
      if (p != std::string::npos) {
        FTagNivel.erase(p - 1, nome.size() + 2);
      } else {
        std::string alvo = "<" + std::string(nome) + " ";
        p = FTagNivel.rfind(alvo);
        std::size_t f = p == std::string::npos ? p : FTagNivel.find('>', p);
        if (f != std::string::npos) FTagNivel.erase(p, f - p + 1);
      }
    }
  }
  if (Identar && fecha) --Opcoes.FNivelIdentacao;
  if (ComecaComItem(TAG, FIgnorarTagIdentacao)) --Opcoes.FNivelIdentacao;
  if (Opcoes.IdentarXML) Identacao();
  ArquivoFormatoXML += '<';
  ArquivoFormatoXML += TAG;
  ArquivoFormatoXML += '>';
  if (Opcoes.IdentarXML) ArquivoFormatoXML += "\r\n";
  if (Identar && !fecha) ++Opcoes.FNivelIdentacao;
}

void TGerador::wGrupoNFSe(std::string_view TAG, std::string_view ID, bool Identar) {
  if (!TAG.empty() && TAG.front() == '/')
    wGrupo("/" + Prefixo + std::string(TAG.substr(1)), ID, Identar);
  else
    wGrupo(Prefixo + std::string(TAG), ID, Identar);
}

std::string TGerador::FiltrarTexto(std::string_view texto) const {
  if (TextoLimpo(texto, Opcoes.RetirarEspacos)) return std::string(texto);
  return PrepararTextoXml(Opcoes.RetirarEspacos, texto, Opcoes.RetirarAcentos, true, Opcoes.QuebraLinha);
}

void TGerador::wCampo(TdfTipoCampo Tipo, std::string_view ID, std::string_view TAG, int min, int max,
                      int ocorrencias, const TValorCampo& valor, std::string_view Descricao, bool ParseTextoXML,
                      std::string_view Atributo) {
  ID = Aparar(ID);
  TAG = Aparar(TAG);
  Atributo = Aparar(Atributo);
  int casas = CasasDecimais(Tipo);
  int tamMin = min, tamMax = max;
  if (casas > 0 && !Opcoes.SuprimirDecimais) {
    ++tamMin;
    ++tamMax;
  }

  // The value's text: a view of the value itself when it is a text (most fields copy nothing),
  // else built in a buffer kept from call to call, so that most fields allocate nothing.
  std::string& conteudo = FConteudo;
  conteudo.clear();
  std::string_view texto;
  bool vazio = false, preencher = false;
  const bool ehTexto = valor.Tipo() == TValorCampo::TTipo::Texto;
  auto textoDoValor = [&]() -> std::string_view {
    if (ehTexto) return valor.Texto();
    conteudo = valor.ComoTexto();
    return conteudo;
  };
  switch (Tipo) {
    case tcStr:
    case tcNumStr:
      texto = Aparar(textoDoValor());
      vazio = texto.empty();
      preencher = Tipo == tcNumStr;
      break;
    case tcStrOrig:
      texto = textoDoValor();
      vazio = texto.empty();
      break;
    case tcEsp:
      texto = textoDoValor();
      vazio = texto.empty();
      texto = Aparar(texto);
      if (!SoDigitos(texto)) wAlerta(ID, TAG, Descricao, kConteudoInvalido);
      break;
    case tcInt: {
      int64_t v = 0;
      if (!valor.ComoInteiro(v)) v = 0;
      char buf[24];
      conteudo.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
      texto = conteudo;
      vazio = v == 0 && ocorrencias == 0;
      preencher = true;
      break;
    }
    case tcDe2:
    case tcDe3:
    case tcDe4:
    case tcDe6:
    case tcDe10: {
      // The value's decimal digits rounded half away from zero: an amount by its exact digits,
      // a floating-point number by its expansion to 15 significant digits.
      if (valor.Tipo() == TValorCampo::TTipo::Moeda) {
        AnexarMoeda(conteudo, valor.Inteiro(), casas, Opcoes.DecimalChar, Opcoes.SuprimirDecimais);
        vazio = valor.Inteiro() == 0 && ocorrencias == 0;
      } else {
        double v = 0;
        if (!valor.ComoReal(v) || !std::isfinite(v)) v = 0;
        AnexarReal(conteudo, v, casas, Opcoes.DecimalChar, Opcoes.SuprimirDecimais);
        vazio = v == 0 && ocorrencias == 0;
      }
      texto = conteudo;
      preencher = true;
      break;
    }
    case tcDat:
    case tcDatCFe:
    case tcDatVcto: {
      TDateTime d = valor.ComoDataHora();
      vazio = std::trunc(d) == 0;
      if (!vazio) conteudo = FormatarData(d, Tipo);
      texto = conteudo;
      break;
    }
    case tcDatHor: {
      TDateTime d = valor.ComoDataHora();
      vazio = std::trunc(d) == 0;
      if (!vazio) conteudo = FormatarData(d, tcDat) + "T" + FormatarHora(d, true);
      texto = conteudo;
      break;
    }
    case tcHor:
    case tcHorCFe: {
      TDateTime d = valor.ComoDataHora();
      vazio = HoraZero(d);
      if (!vazio) conteudo = FormatarHora(d, Tipo == tcHor);
      texto = conteudo;
      break;
    }
    case tcBoolStr: {
      int64_t v = 0;
      valor.ComoInteiro(v);
      texto = v ? "true" : "false";
      break;
    }
    case tcDatHorCFe:
      break;
  }

  int64_t tamanho = Caracteres(texto);
  if (preencher && tamanho < tamMin) {
    std::string preenchido(static_cast<std::size_t>(tamMin - tamanho), '0');
    preenchido += texto;
    conteudo.assign(preenchido);
    texto = conteudo;
    tamanho = tamMin;
  }

  std::string alerta;
  if (ocorrencias == 1 && vazio && tamMin > 0) {
    alerta = "Nenhum valor informado";
  } else {
    if (!texto.empty() && tamanho < tamMin) alerta = "Tamanho menor que o mínimo permitido";
    if (tamanho > tamMax) alerta = "Tamanho maior que o máximo permitido";
    if (!alerta.empty() && !vazio) alerta += " [" + valor.ComoTexto() + "]";
  }
  if (!alerta.empty()) wAlerta(ID, TAG, Descricao, alerta);

  if (Opcoes.SomenteValidar) return;
  gtCampo(TAG, vazio ? std::string_view() : texto);

  std::string& x = ArquivoFormatoXML;
  // A value viewed in place could lie in this very text, which the appends below may move.
  if (ehTexto && !texto.empty() && std::less_equal<const char*>()(x.data(), texto.data()) &&
      std::less<const char*>()(texto.data(), x.data() + x.size())) {
    conteudo.assign(texto);
    texto = conteudo;
  }
  if (ocorrencias == 1 && vazio) {
    if (Opcoes.IdentarXML) Identacao();
    x += '<';
    x += TAG;
    if (!Opcoes.IdentarXML && !Atributo.empty()) {
      x += ' ';
      x += Atributo;
    }
    if (Opcoes.TagVaziaNoFormatoResumido) {
      x += "/>";
    } else {
      x += "></";
      x += TAG;
      x += '>';
    }
    if (Opcoes.IdentarXML) x += "\r\n";
  } else if (ocorrencias == 1 || !vazio) {
    if (Opcoes.IdentarXML) Identacao();
    x += '<';
    x += TAG;
    if (!Atributo.empty()) {
      x += ' ';
      x += Atributo;
    }
    x += '>';
    if (!ParseTextoXML || TextoLimpo(texto, Opcoes.RetirarEspacos)) x += texto;
    else AnexarTextoXml(x, Opcoes.RetirarEspacos, texto, Opcoes.RetirarAcentos, true, Opcoes.QuebraLinha);
    x += "</";
    x += TAG;
    x += '>';
    if (Opcoes.IdentarXML) x += "\r\n";
  }
}

void TGerador::wCampoNFSe(TdfTipoCampo Tipo, std::string_view ID, std::string_view TAG, int min, int max,
                          int ocorrencias, const TValorCampo& valor, std::string_view Descricao,
                          bool ParseTextoXML, std::string_view Atributo) {
  wCampo(Tipo, ID, Prefixo + std::string(TAG), min, max, ocorrencias, valor, Descricao, ParseTextoXML, Atributo);
}

void TGerador::wCampoCNPJCPF(std::string_view ID1, std::string_view ID2, std::string_view CNPJCPF,
                             bool obrigatorio, bool PreencheZeros) {
  std::string d = Digitos(Aparar(CNPJCPF));
  std::size_t n = d.size();
  if (n > 0 && n <= 11) {
    if (PreencheZeros && n != 11) {
      d.insert(0, 11 - n, '0');
      n = 11;
    }
    wCampo(tcStr, ID2, "CPF", 0, 11, obrigatorio ? 1 : 0, d);
    if (!CPFValido(d)) wAlerta(ID2, "CPF", "CPF", kConteudoInvalido);
  } else {
    if (PreencheZeros && n != 14 && (obrigatorio || n > 0)) {
      d.insert(0, 14 - std::min<std::size_t>(n, 14), '0');
      n = 14;
    }
    wCampo(tcStr, ID1, "CNPJ", 0, 14, obrigatorio ? 1 : 0, d);
    if (n > 0 && !CNPJValido(d)) wAlerta(ID1, "CNPJ", "CNPJ", kConteudoInvalido);
  }
  if (n != 0 && n != 11 && n != 14)
    wAlerta(std::string(ID2) + "-" + std::string(ID1), "CNPJ-CPF", "CNPJ/CPF", kConteudoInvalido);
}

// A CNPJ or CPF element validated for Brazil; abroad an empty element.
void TGerador::wCampoDocumento(std::string_view ID, std::string_view TAG, std::string_view documento, int cPais,
                               bool obrigatorio) {
  if (cPais != 1058) {
    wCampo(tcStr, ID, TAG, 0, 0, 1, "");
    return;
  }
  bool cnpj = TAG == "CNPJ";
  std::string_view descricao = cnpj ? "CNPJ(MF)" : "CPF";
  int tamanho = cnpj ? 14 : 11;
  std::string d = Digitos(Aparar(documento));
  wCampo(tcEsp, ID, TAG, tamanho, tamanho, obrigatorio ? 1 : 0, d, descricao);
  if (!(cnpj ? CNPJValido(d) : CPFValido(d))) wAlerta(ID, TAG, descricao, kConteudoInvalido);
}

void TGerador::wCampoCNPJ(std::string_view ID, std::string_view CNPJ, int cPais, bool obrigatorio) {
  wCampoDocumento(ID, "CNPJ", CNPJ, cPais, obrigatorio);
}

void TGerador::wCampoCPF(std::string_view ID, std::string_view CPF, int cPais, bool obrigatorio) {
  wCampoDocumento(ID, "CPF", CPF, cPais, obrigatorio);
}

void TGerador::wAlerta(std::string_view ID, std::string_view TAG, std::string_view Descricao,
                       std::string_view Alerta) {
  if (Aparar(Alerta).empty()) return;
  std::string s = Opcoes.FormatoAlerta;
  s = StringReplace(s, "%TAGNIVEL%", FTagNivel);
  s = StringReplace(s, "%TAG%", TAG);
  s = StringReplace(s, "%ID%", ID);
  s = StringReplace(s, "%MSG%", Alerta);
  s = StringReplace(s, "%DESCRICAO%", Aparar(Descricao));
  ListaDeAlertas.Add(std::move(s));
}

bool TGerador::SalvarArquivo(const std::string& CaminhoArquivo, TdfFormatoGravacao FormatoGravacao) {
  SaveFile(CaminhoArquivo, (FormatoGravacao == fgTXT ? ArquivoFormatoTXT : ArquivoFormatoXML) + "\r\n");
  return true;
}

std::string EscaparTextoXml(std::string_view texto) {
  std::string r;
  r.reserve(texto.size());
  for (char c : texto) {
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '"': r += "&quot;"; break;
      case '\'': r += "&#39;"; break;
      default: r += static_cast<unsigned char>(c) < 32 ? ' ' : c;
    }
  }
  return r;
}

}  // namespace nfe
