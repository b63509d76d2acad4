/*
 * Checks a branch's data and writes it to cdfil000, taking it from an INI file or from questions
 * put to the operator. The table in Campos drives the work: it gives each field its key, column,
 * type and limits, and the reading, checking and saving loops walk it. Both routes gather a
 * TFilial, texts by field key, pass it through Confere and hand it to Grava, which writes only the
 * columns that differ. Confere has to come first, since it normalises values, fills in names and
 * creates the keys Grava reads with at(). The lookups share dm.qrInterno, so results are copied
 * out before the next query replaces them.
 */
#include "core/filial/filial.h"

#include "platform/fiscal/validador.h"

#include <algorithm>
#include <cstring>

#include "core/dm/transacao.h"
#include "core/dm/udm.h"
#include "core/funcs/dvs.h"
#include "platform/fiscal/leiaute_sped.h"
#include "platform/net/smtp.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/sysutils.h"

namespace filial {

const std::vector<TCampo>& Campos() {
  // Built once and kept for the whole run, so pointers and references to its entries stay valid.
  // Its order is the order in which Confere reports problems and Grava lists columns. UF has no
  // column: it only serves to check the municipality and the state registration, and every loop
  // that builds SQL has to skip an empty column name.
  static const std::vector<TCampo> campos = {
      {"CODIGO", "FilCod", "Código da filial", TTipo::Codigo},
      {"RAZAO", "FilRaz", "Razão social", TTipo::Texto, 60, true},
      {"FANTASIA", "FilFan", "Nome fantasia", TTipo::Texto, 60},
      {"REDUZIDO", "FilRed", "Nome reduzido", TTipo::Texto, 15},
      {"ETIQUETA", "FilEtq", "Nome nas etiquetas", TTipo::Texto, 30},
      {"CNPJ", "FilCGC", "CNPJ", TTipo::Cnpj, 14, true},
      {"IE", "FilIns", "Inscrição estadual (ou ISENTO)", TTipo::Ie, 14},
      {"IM", "FilInsMun", "Inscrição municipal", TTipo::Texto, 20},
      {"CNAE", "FilCNAE", "CNAE", TTipo::Digitos, 7},
      {"ENDERECO", "FilEnd", "Endereço (rua, avenida)", TTipo::Texto, 60, true},
      {"NUMERO", "FilEndNum", "Número", TTipo::Texto, 10, true},
      {"BAIRRO", "FilBai", "Bairro", TTipo::Texto, 60, true},
      {"CEP", "FilCep", "CEP", TTipo::Digitos, 8, true},
      {"UF", "", "UF", TTipo::Uf, 2},
      {"MUNICIPIO", "FilMunIBG", "Município", TTipo::Municipio, 7, true},
      {"FONE", "FilTel", "Telefone com DDD", TTipo::Fone, sped::TamanhoCampo("0005", "FONE")},
      {"EMAIL", "FilEma", "E-mail", TTipo::Email, 100},
      {"CRT", "FilCrt",
       "Regime tributário (CRT: 1 Simples Nacional, 2 Simples Nacional com excesso de sublimite, 3 Regime normal)",
       TTipo::Opcao, 1, true, {"1", "2", "3"}},
      {"ATUAL", "FilAtu", "Filial deste computador (S/N)", TTipo::Opcao, 1, false, {"S", "N"}},
      // The model the branch's notes go out in; the configuration screen has no field for it.
      {"MODELO", "FilNFeMod", "Modelo das notas (55 NF-e, 65 NFC-e)", TTipo::Opcao, 2, false, {"55", "65"}},
  };
  return campos;
}

namespace {

// A branch's description is some twenty short lines; with comments, far less than this.
constexpr int64_t kMaiorArquivoFilial = 64 * 1024;

// Finds a field by its key or by its column name, in any case, so "CNPJ" and "filcgc" give the
// same entry. The test for an empty column matters: without it an empty key would match UF.
// Returns nullptr for an unknown name.
const TCampo* Campo(const std::string& chave) {
  for (const TCampo& c : Campos())
    if (SameText(c.chave, chave) || (!c.coluna.empty() && SameText(c.coluna, chave))) return &c;
  return nullptr;
}

// The text has no final full stop; the callers that show it add their own ending.
std::string Recusa(const TCampo& c, const std::string& porque) { return c.chave + ": " + porque; }

// The other branch that already has this CNPJ ("2 - Filial Campinas"), "" when none; `erro` says
// when the branches could not be read.
std::string FilialDoCnpj(TDM& dm, const std::string& cnpj, const std::string& cod, std::string& erro) {
  // The branch's own code is left out of the search, so saving it again with its present CNPJ
  // raises no clash.
  if (!dm.FazInterno("select FilCod,FilRaz from cdfil000 where FilCGC=" + QuotedStr(cnpj) + " and FilCod<>" +
                         QuotedStr(cod) + " order by FilCod limit 1",
                     'A')) {
    erro = "a tabela de filiais (cdfil000) não pôde ser lida";
    return "";
  }
  if (dm.qrInterno.IsEmpty()) return "";
  return Trim(dm.qrInterno.FieldByName("FilCod").AsString()) + " - " + Trim(dm.qrInterno.FieldByName("FilRaz").AsString());
}

// An empty text is not a number here, which lets callers use the result without a separate test.
bool SoDigitos(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

bool TemControle(const std::string& s) {
  // The cast keeps accented letters valid: their UTF-8 bytes are above 0x7f and would be negative
  // in a signed char, so below 0x20.
  return std::any_of(s.begin(), s.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f; });
}

// The text without the separators people type inside numbers.
std::string Sem(const std::string& s, const char* separadores) {
  std::string r;
  for (char ch : s)
    if (!std::strchr(separadores, ch)) r += ch;
  return r;
}

// The municipality of an IBGE code: its name and state; false when tbcid000 has no such code.
bool Municipio(TDM& dm, const std::string& codigo, std::string& nome, std::string& uf, std::string& erro) {
  if (!dm.FazInterno("select CidNom,CidEst from tbcid000 where CidCod=" + QuotedStr(codigo), 'A')) {
    erro = "a tabela de municípios (tbcid000) não pôde ser lida";
    return false;
  }
  // False with `erro` still empty means the code is unknown; false with `erro` set means the table
  // could not be read. Callers that need the difference look at `erro`.
  if (dm.qrInterno.IsEmpty()) return false;
  nome = Trim(dm.qrInterno.FieldByName("CidNom").AsString());
  uf = Trim(dm.qrInterno.FieldByName("CidEst").AsString());
  return true;
}

}  // namespace

// Checks one value by its field's type and rewrites it in the form to be stored. Returns "" when
// accepted, otherwise the reason. The checks work on the copy `v`, so a refused non-blank value
// goes back to the caller as it was typed. Rules that involve two fields belong to Confere.
std::string ConfereCampo(TDM& dm, const std::string& chave, std::string& valor) {
  const TCampo* pc = Campo(chave);
  if (!pc) return chave + ": campo desconhecido";
  const TCampo& c = *pc;
  std::string v = Trim(valor);
  if (TemControle(v)) return Recusa(c, "não pode ter quebras de linha nem caracteres de controle");
  // A blank is settled here for every type, so the cases below can rely on at least one character.
  // An optional field left blank is accepted as "".
  if (v.empty()) {
    valor.clear();
    return c.obrigatorio ? Recusa(c, "não informado") : "";
  }
  switch (c.tipo) {
    case TTipo::Texto:
      if (Length(v) > c.tamanho)
        return Recusa(c, "tem " + std::to_string(Length(v)) + " caracteres, o máximo é " + std::to_string(c.tamanho));
      break;
    case TTipo::Codigo: {
      int64_t n = 0;
      // The digit test comes first so that signs are refused before the conversion. Writing the
      // number back drops leading zeros: "007" becomes "7", and "256" is refused.
      if (!SoDigitos(v) || !TryStrToInt(v, n) || n < 1 || n > 255) return Recusa(c, "deve ser um número de 1 a 255");
      v = std::to_string(n);
      break;
    }
    case TTipo::Cnpj: {
      const std::string d = Sem(v, "./- ");
      if (!SoDigitos(d) || d.size() != 14) return Recusa(c, "deve ter 14 dígitos (\"" + v + "\")");
      // One digit repeated fourteen times is refused apart from ValidaCNPJ, because fourteen zeros
      // satisfy the check-digit arithmetic. Reading d[0] relies on the length test just above.
      if (d.find_first_not_of(d[0]) == std::string::npos || !ValidaCNPJ(d))
        return Recusa(c, "dígito verificador não confere (\"" + v + "\")");
      v = d;
      break;
    }
    case TTipo::Ie: {
      // Any spelling of the word is stored in capitals, the one form that passes without being
      // digits.
      if (SameText(v, "ISENTO")) {
        v = "ISENTO";
        break;
      }
      // Only the length is judged here, since the check digits depend on the state, which this
      // method does not know; Confere applies that rule.
      const std::string d = Sem(v, "./- ");
      if (!SoDigitos(d) || d.size() < 2 || d.size() > 14)
        return Recusa(c, "deve ter de 2 a 14 dígitos ou ser ISENTO (\"" + v + "\")");
      v = d;
      break;
    }
    case TTipo::Digitos: {
      // As people write them: "01310-100", "4711-3/02".
      const std::string d = Sem(v, ".-/ ");
      // The length must match exactly, unlike the maximum used for texts: a CEP needs 8 digits and
      // a CNAE 7.
      if (!SoDigitos(d) || int(d.size()) != c.tamanho)
        return Recusa(c, "deve ter " + std::to_string(c.tamanho) + " dígitos (\"" + v + "\")");
      v = d;
      break;
    }
    case TTipo::Municipio: {
      // Only plain digits are taken, with no separators removed, and the code must also exist in
      // tbcid000.
      if (!SoDigitos(v) || v.size() != 7) return Recusa(c, "o código IBGE do município tem 7 dígitos (\"" + v + "\")");
      std::string nome, uf, erro;
      if (!Municipio(dm, v, nome, uf, erro))
        return Recusa(c, erro.empty() ? "código " + v + " não consta da tabela de municípios (tbcid000)" : erro);
      break;
    }
    case TTipo::Uf:
      // Only the shape is tested, so "sp" becomes "SP" and "XX" passes; Confere then compares it
      // with the municipality's state. The refusal quotes `valor`, the text before it was put in
      // capitals.
      v = UpperCase(v);
      if (v.size() != 2 || !std::all_of(v.begin(), v.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; }))
        return Recusa(c, "a sigla do estado tem 2 letras (\"" + valor + "\")");
      break;
    case TTipo::Opcao:
      v = UpperCase(v);
      // The options are compared in capitals, so "s" is accepted as "S". A refusal lists the
      // choices, as in "deve ser 1, 2, 3".
      if (std::find(c.opcoes.begin(), c.opcoes.end(), v) == c.opcoes.end()) {
        std::string lista;
        for (const std::string& o : c.opcoes) lista += (lista.empty() ? "" : ", ") + o;
        return Recusa(c, "deve ser " + lista + " (\"" + valor + "\")");
      }
      break;
    case TTipo::Fone: {
      // Kept as the branch's SPED file writes it: a phone that file cannot carry is refused here,
      // where it is typed, not at every month's file.
      std::string d;
      // ConfereTelefone leaves in `d` the form to be stored and returns the reason when it refuses
      // the number.
      if (const std::string e = sped::ConfereTelefone(v, d); !e.empty()) return Recusa(c, e);
      v = d;
      break;
    }
    case TTipo::Email:
      if (Length(v) > c.tamanho || !EnderecoEmailAceitavel(v)) return Recusa(c, "endereço de e-mail inválido (\"" + v + "\")");
      break;
  }
  // Reached only by accepted values, since each refusal above returns earlier.
  valor = v;
  return "";
}

// Reads the [FILIAL] section into `f` without judging the values, which is left to Confere. `f`
// should come in empty, because a key already there counts as a repeated one. After an error it
// may hold part of the section, so the caller must drop it.
std::string LeIni(const std::string& caminho, TFilial& f) {
  if (!FileExists(caminho)) return "Arquivo não encontrado: " + caminho;
  // Only a plain file is read (a pipe or a device would keep the set-up waiting), and only one
  // of the size a branch's description can have: a larger one is none, and is not read.
  std::string bytes;
  try {
    bytes = LoadRegularFile(caminho, kMaiorArquivoFilial);
  } catch (const EFileTooLarge& e) {
    return "O arquivo " + caminho + " tem " + FormatFloat("#,##0", static_cast<double>(e.size)) +
           " bytes; um arquivo de filial tem no máximo " + FormatFloat("#,##0", kMaiorArquivoFilial) + " bytes";
  } catch (const Exception& e) {
    return e.what();
  }
  // Parsed from the bytes already loaded; the path serves as the name.
  TIniFile ini(caminho, bytes);
  // A section written twice would give the keys of one of them and leave the others out unsaid.
  const std::vector<std::string> secoes = ini.ReadSections();
  if (std::count_if(secoes.begin(), secoes.end(), [](const std::string& s) { return SameText(s, "FILIAL"); }) > 1)
    return "A seção [FILIAL] aparece mais de uma vez no arquivo " + caminho;
  if (!ini.SectionExists("FILIAL")) return "O arquivo " + caminho + " não tem a seção [FILIAL]";
  for (const std::string& k : ini.ReadSection("FILIAL")) {
    const TCampo* c = Campo(Trim(k));
    if (!c) return "Chave desconhecida na seção [FILIAL]: " + k;
    // Entries are stored under the field's key, so a section with both CNPJ and FilCGC is refused
    // as a repetition even though the two names differ.
    if (f.count(c->chave)) return "A chave " + c->chave + " aparece duas vezes na seção [FILIAL]";
    // The value is asked for with the name as the section gave it, not the trimmed one used to
    // find the field.
    f[c->chave] = ini.ReadString("FILIAL", k, "");
  }
  return "";
}

// Cuts a name to at most `n` characters, at the end of a word where it can. "Mercado Central Sul"
// cut to 15 keeps "Mercado Central", because the 16th character is a space; cut to 14 it gives
// "Mercado". A single longer word is cut in the middle: "Supermercadinhos" at 15 loses its last
// letter.
std::string NomeCortado(const std::string& nome, int n) {
  const std::string t = Trim(nome);
  if (Length(t) <= n) return t;
  // The character after the cut says whether a word ends there.
  const std::string cabe = Copy(t, 1, n + 1);
  const size_t branco = cabe.find_last_of(' ');
  if (branco == std::string::npos || Trim(cabe.substr(0, branco)).empty()) return Trim(Copy(t, 1, n));
  return Trim(cabe.substr(0, branco));
}

// Checks the whole branch and completes it in place, stopping at the first problem. On success
// every key of Campos exists in `f`, with "" for what was left blank.
std::string Confere(TDM& dm, TFilial& f) {
  for (const TCampo& c : Campos()) {
    // The brackets create a missing key as "", so a required field that was never given is refused
    // like a blank one.
    std::string& v = f[c.chave];
    if (std::string erro = ConfereCampo(dm, c.chave, v); !erro.empty()) return erro;
  }
  std::string ufMunicipio;
  {
    std::string nome, erro;
    // The field loop has already found this code in tbcid000; it is read again for the name and
    // the state. Without a UF, the municipality's state serves for the registration check below.
    Municipio(dm, f["MUNICIPIO"], nome, ufMunicipio, erro);
    if (!f["UF"].empty() && !SameText(ufMunicipio, f["UF"]))
      return "UF: " + f["UF"] + " não é o estado do município " + f["MUNICIPIO"] + " (" + nome + " - " + ufMunicipio + ")";
  }
  // The state registration follows its state's rule, the one the SPED file checks it by: what
  // the SPED would call invalid is refused here, where it is written.
  if (const std::string uf = f["UF"].empty() ? ufMunicipio : f["UF"]; !f["IE"].empty() && !uf.empty())
    if (const std::string e = ValidarIE(f["IE"], uf); !e.empty())
      return "IE: " + e + " (\"" + f["IE"] + "\", " + UpperCase(uf) + ")";
  // The code has to be settled before the CNPJ search, which leaves this branch out by its code.
  if (f["CODIGO"].empty()) f["CODIGO"] = "1";
  // A CNPJ is one branch's: the set-up never writes a second branch with another's.
  std::string erro;
  if (const std::string outra = FilialDoCnpj(dm, f["CNPJ"], f["CODIGO"], erro); !outra.empty() || !erro.empty())
    return "CNPJ: " + (erro.empty() ? f["CNPJ"] + " já é o CNPJ da filial " + outra : erro);
  // Names left out come from the legal or trade name, cut to their columns.
  if (f["FANTASIA"].empty()) f["FANTASIA"] = f["RAZAO"];
  // Both short names are cut from the trade name, so it must already have its value. One that came
  // filled in is kept, even if the trade name has changed.
  if (f["REDUZIDO"].empty()) f["REDUZIDO"] = NomeCortado(f["FANTASIA"], 15);
  if (f["ETIQUETA"].empty()) f["ETIQUETA"] = NomeCortado(f["FANTASIA"], 30);
  return "";
}

// False covers both an empty table and a failed read, so the caller must look at `erro` before
// taking it as "no branch yet".
bool TemFilial(TDM& dm, std::string& erro) {
  if (!dm.FazInterno("select count(*) as n from cdfil000", 'A')) {
    erro = "A tabela de filiais (cdfil000) não pôde ser lida (veja o registro de erros em " + TDM::LogDir() + ").";
    return false;
  }
  return dm.qrInterno.Fields(0).AsInteger() > 0;
}

namespace {

// The stored values of branch `cod` by field key; false when there is no such branch.
bool LeFilial(TDM& dm, const std::string& cod, TFilial& f, bool& leu) {
  std::string colunas;
  for (const TCampo& c : Campos())
    if (!c.coluna.empty()) colunas += (colunas.empty() ? "" : ",") + c.coluna;
  // `leu` tells a failed read from a branch that does not exist, as both return false. The code
  // goes in without quotes, so it must already be the number ConfereCampo produces.
  leu = dm.FazInterno("select " + colunas + " from cdfil000 where FilCod=" + cod, 'A');
  if (!leu || dm.qrInterno.IsEmpty()) return false;
  for (const TCampo& c : Campos())
    if (!c.coluna.empty()) f[c.chave] = Trim(dm.qrInterno.FieldByName(c.coluna).AsString());
  return true;
}

std::string Descreve(const TFilial& f) {
  // at() throws on a missing key, so `f` must have been through Confere.
  return "filial " + f.at("CODIGO") + " - " + f.at("RAZAO") + " (CNPJ " + f.at("CNPJ") + ")";
}

}  // namespace

// Inserts or updates the branch and gives the operator's message in `mensagem`. It checks no
// values itself: `f` must have passed Confere.
TResultado Grava(TDM& dm, const TFilial& f, std::string& mensagem) {
  const std::string cod = f.at("CODIGO");
  TFilial antes;
  bool leu = false;
  const bool existe = LeFilial(dm, cod, antes, leu);
  if (!leu) {
    mensagem = "A tabela de filiais (cdfil000) não pôde ser lida (veja o registro de erros em " + TDM::LogDir() + ").";
    return TResultado::Falhou;
  }
  std::string atual = f.count("ATUAL") ? f.at("ATUAL") : "";
  // A new branch without a mark becomes the current one only if no other holds it, so the first
  // branch saved gets "S" and later ones "N".
  if (atual.empty() && !existe) {
    if (!dm.FazInterno("select count(*) from cdfil000 where FilAtu='S'", 'A')) {
      mensagem = "A tabela de filiais (cdfil000) não pôde ser lida (veja o registro de erros em " + TDM::LogDir() + ").";
      return TResultado::Falhou;
    }
    atual = dm.qrInterno.Fields(0).AsInteger() == 0 ? "S" : "N";
  }
  std::string campos;
  // A new branch is a change in itself; an existing one needs at least one column that differs.
  bool muda = !existe;
  for (const TCampo& c : Campos()) {
    if (c.coluna.empty() || c.chave == "CODIGO") continue;
    std::string v = c.chave == "ATUAL" ? atual : (f.count(c.chave) ? f.at(c.chave) : "");
    // An update keeps the branch's mark; a new branch without a model takes the column's (55).
    if ((c.chave == "ATUAL" || c.chave == "MODELO") && v.empty()) continue;
    // Unchanged columns stay out of the statement, so a new phone alone updates only FilTel. A
    // blank that replaces a stored value is a difference and is written.
    if (existe && antes[c.chave] == v) continue;
    muda = true;
    campos += (campos.empty() ? "" : ",") + c.coluna + "=" + QuotedStr(v);
  }
  if (!muda) {
    mensagem = "Nada mudou na " + Descreve(f) + ".";
    return TResultado::SemMudanca;
  }
  try {
    // The branch and the removal of the mark from the others go through the same transaction, so
    // they are confirmed together.
    TTransacao t(dm);
    if (existe)
      t.Executa("update cdfil000 set " + campos + " where FilCod=" + cod);
    else
      t.Executa("insert into cdfil000 set FilCod=" + cod + (campos.empty() ? "" : "," + campos));
    // One branch is this installation's.
    if (atual == "S") t.Executa("update cdfil000 set FilAtu='N' where FilAtu='S' and FilCod<>" + cod);
    // Success is reported only after Confirma returns true; until then nothing counts as saved.
    if (!t.Confirma()) {
      mensagem = "A " + Descreve(f) + " não foi gravada (veja o registro de erros em " + TDM::LogDir() + ").";
      return TResultado::Falhou;
    }
  } catch (const std::exception& e) {
    mensagem = "A " + Descreve(f) + " não foi gravada: " + e.what();
    return TResultado::Falhou;
  }
  if (existe) {
    mensagem = "Alterada a " + Descreve(f) + ".";
    return TResultado::Alterada;
  }
  mensagem = "Gravada a " + Descreve(f) + (atual == "S" ? ", filial atual deste computador." : ".");
  return TResultado::Incluida;
}

// Saves the branch described in a file. The code is checked before the rest because the stored
// values must be read under it, to be completed by the file's before Confere sees the whole.
TResultado GravaDeArquivo(TDM& dm, const std::string& caminho, std::string& mensagem) {
  TFilial lida;
  if (std::string erro = LeIni(caminho, lida); !erro.empty()) {
    mensagem = erro + ". Nenhuma filial foi gravada.";
    return TResultado::Recusada;
  }
  // A file without CODIGO means branch 1, but a CODIGO left blank is refused: ConfereCampo accepts
  // the blank as optional, hence the extra test for an empty `cod`.
  std::string cod = lida.count("CODIGO") ? lida["CODIGO"] : "1";
  if (std::string erro = ConfereCampo(dm, "CODIGO", cod); !erro.empty() || cod.empty()) {
    mensagem = "Filial recusada, " + (erro.empty() ? std::string("CODIGO: não informado") : erro) +
               ". Nenhuma filial foi gravada.";
    return TResultado::Recusada;
  }
  // What the file leaves out stays as the branch has it.
  TFilial f;
  bool leu = false;
  // The result is not needed, as a branch not yet stored just leaves `f` empty; only a failed read
  // stops the work.
  LeFilial(dm, cod, f, leu);
  if (!leu) {
    mensagem = "A tabela de filiais (cdfil000) não pôde ser lida (veja o registro de erros em " + TDM::LogDir() + ").";
    return TResultado::Falhou;
  }
  // The file wins over the stored values, and a key with a blank value clears what was there. With
  // only CODIGO and FONE in the file, the other fields keep their stored values, but Confere
  // checks them all again.
  for (const auto& [k, v] : lida) f[k] = v;
  // Puts back the normalised code, since the loop above may have copied "02" over it.
  f["CODIGO"] = cod;
  if (std::string erro = Confere(dm, f); !erro.empty()) {
    mensagem = "Filial recusada, " + erro + ". Nenhuma filial foi gravada.";
    return TResultado::Recusada;
  }
  return Grava(dm, f, mensagem);
}

namespace {

// The IBGE code of a municipality typed by name (or by its code) in a state.
std::string AchaMunicipio(TDM& dm, const std::string& uf, const std::string& digitado, std::string& codigo) {
  const std::string t = Trim(digitado);
  if (t.empty()) return "MUNICIPIO: não informado";
  // The state is part of the search because towns in different states can share a name. A typed
  // code is held to the same state.
  std::string sql = "select CidCod,CidNom from tbcid000 where CidEst=" + QuotedStr(uf) + " and ";
  sql += SoDigitos(t) ? "CidCod=" + QuotedStr(t) : "CidNom=" + QuotedStr(t);
  if (!dm.FazInterno(sql, 'A')) return "MUNICIPIO: a tabela de municípios (tbcid000) não pôde ser lida";
  if (dm.qrInterno.IsEmpty())
    return "MUNICIPIO: \"" + t + "\" não consta da tabela de municípios (tbcid000) em " + uf;
  codigo = Trim(dm.qrInterno.FieldByName("CidCod").AsString());
  return "";
}

}  // namespace

// Asks for the first branch of an empty database, through `le` for answers and `diz` for messages.
// With a branch already stored it asks nothing and returns SemMudanca. Nothing is written until
// the operator confirms.
TResultado PerguntaFilial(TDM& dm, const TLe& le, const TDiz& diz) {
  std::string erro;
  if (TemFilial(dm, erro)) return TResultado::SemMudanca;
  if (!erro.empty()) {
    diz(erro);
    return TResultado::Falhou;
  }
  // The order matters: the short name is proposed from RAZAO or FANTASIA, and the municipality is
  // searched in the UF already answered. The label name is not asked for, as Confere derives it.
  const char* ordem[] = {"RAZAO", "FANTASIA", "REDUZIDO", "CNPJ", "IE", "ENDERECO", "NUMERO",
                         "BAIRRO", "CEP", "UF", "MUNICIPIO", "FONE", "EMAIL", "CRT"};
  diz("Este banco de dados ainda não tem a filial da loja. Informe os dados da empresa");
  diz("(os campos marcados com * são obrigatórios; Enter deixa os outros em branco).");
  for (;;) {
    // Each pass starts from an empty branch, so answers from a rejected round are not carried
    // over.
    TFilial f;
    for (const char* chave : ordem) {
      // Dereferenced without a test, so every key in `ordem` must exist in Campos.
      const TCampo& c = *Campo(chave);
      std::string pergunta = c.descricao;
      // The short name the lists show: a proposal from the trade name, cut at a word.
      std::string proposta;
      if (c.chave == "REDUZIDO") {
        proposta = NomeCortado(f["FANTASIA"].empty() ? f["RAZAO"] : f["FANTASIA"], c.tamanho);
        pergunta += " (até " + std::to_string(c.tamanho) + " caracteres; Enter: " + proposta + ")";
      }
      if (c.chave == "FANTASIA") pergunta += " (Enter: a razão social)";
      if (c.chave == "MUNICIPIO") pergunta += " (nome)";
      pergunta += c.obrigatorio || c.chave == "UF" ? " *: " : ": ";
      // Repeats the same question until its answer is accepted; earlier answers stay.
      for (;;) {
        std::string r;
        if (!le(pergunta, r)) {
          diz("Entrada encerrada: nenhuma filial foi gravada.");
          return TResultado::Recusada;
        }
        std::string problema;
        // The operator types a name, which ConfereCampo would refuse as not being 7 digits, so
        // AchaMunicipio turns it into the code that is kept.
        if (c.chave == "MUNICIPIO") {
          std::string codigo;
          problema = AchaMunicipio(dm, f["UF"], r, codigo);
          r = codigo;
        } else if (c.chave == "UF" && Trim(r).empty()) {
          // The table leaves UF optional, as a file may omit it, but here the municipality search
          // needs it.
          problema = "UF: não informado";
        } else if (c.chave == "REDUZIDO" && Trim(r).empty()) {
          r = proposta;
        } else {
          problema = ConfereCampo(dm, c.chave, r);
        }
        if (problema.empty()) {
          f[c.chave] = r;
          break;
        }
        diz("  " + problema + ".");
      }
    }
    f["CODIGO"] = "1";
    f["ATUAL"] = "S";
    // A problem found here may involve several fields, such as a registration that does not fit
    // the state, so the whole round is asked again.
    if (std::string problema = Confere(dm, f); !problema.empty()) {
      diz("  " + problema + ". Comece de novo.");
      continue;
    }
    std::string nome, uf;
    // Read again only to show the town's name, since `f` holds just its code.
    Municipio(dm, f["MUNICIPIO"], nome, uf, erro);
    diz("");
    diz("Filial 1: " + f["RAZAO"] + " (" + f["FANTASIA"] + "; nas listas " + f["REDUZIDO"] + "), CNPJ " + f["CNPJ"] +
        ", IE " + (f["IE"].empty() ? "-" : f["IE"]));
    diz("  " + f["ENDERECO"] + ", " + f["NUMERO"] + " - " + f["BAIRRO"] + " - CEP " + f["CEP"] + " - " + nome + " - " +
        uf + " (" + f["MUNICIPIO"] + ")");
    diz("  Telefone " + (f["FONE"].empty() ? "-" : f["FONE"]) + ", e-mail " + (f["EMAIL"].empty() ? "-" : f["EMAIL"]) +
        ", CRT " + f["CRT"]);
    std::string ok;
    // Any answer other than S or N, a plain Enter included, repeats the question, so nothing is
    // saved by accident.
    for (;;) {
      if (!le("Confirma estes dados (S/N)? ", ok)) {
        diz("Entrada encerrada: nenhuma filial foi gravada.");
        return TResultado::Recusada;
      }
      ok = UpperCase(Trim(ok));
      if (ok == "S" || ok == "N") break;
    }
    if (ok == "N") {
      diz("Informe os dados de novo.");
      continue;
    }
    std::string mensagem;
    // The outcome is final even when saving fails: the message is shown and the questions are not
    // repeated.
    const TResultado r = Grava(dm, f, mensagem);
    diz(mensagem);
    return r;
  }
}

}  // namespace filial
