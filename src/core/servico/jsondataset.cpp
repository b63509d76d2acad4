/*
 * Turns a JSON result set into the rows of a client dataset in two stages. Le first parses the
 * text and checks it to the end into a Conteudo, with LeValor converting one cell at a time by its
 * column's type; the dataset is touched only after that. A mismatch goes through Invalido, which
 * throws, so a bad last row cannot leave the earlier ones loaded. JsonDataSetValido runs the same
 * reader and drops what it read, so both entry points judge a text by the same rules.
 */
#include "core/servico/jsondataset.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <utility>
#include <vector>

#include "platform/net/base64.h"

namespace {

using json = nlohmann::json;

struct Tipo {
  const char* nome;
  TFieldType tipo;
};
// Matched exactly, case included: "Integer" is an unknown type, while field names are compared
// without regard to case.
constexpr Tipo kTipos[] = {
    {"string", TFieldType::String},     {"memo", TFieldType::Memo},
    {"integer", TFieldType::Integer},   {"largeint", TFieldType::LargeInt},
    {"float", TFieldType::Float},       {"currency", TFieldType::Currency},
    {"boolean", TFieldType::Boolean},   {"date", TFieldType::Date},
    {"time", TFieldType::Time},         {"datetime", TFieldType::DateTime},
    {"blob", TFieldType::Blob},
};

struct Conteudo {
  std::vector<std::pair<std::string, TFieldType>> campos;
  std::vector<std::vector<Variant>> linhas;
};

[[noreturn]] void Invalido(const std::string& porque) {
  throw EJsonDataSet("Conjunto de dados JSON inválido: " + porque);
}

bool LeHora(std::string_view s, TDateTime& out) {
  // "hh:nn:ss"
  if (s.size() != 8 || s[2] != ':' || s[5] != ':') return false;
  int64_t h, n, x;
  if (!TryStrToInt(s.substr(0, 2), h) || !TryStrToInt(s.substr(3, 2), n) || !TryStrToInt(s.substr(6, 2), x))
    return false;
  if (h < 0 || h > 23 || n < 0 || n > 59 || x < 0 || x > 59) return false;
  out = EncodeTime(int(h), int(n), int(x), 0);
  return true;
}

Variant LeValor(const json& v, TFieldType tipo, const std::string& onde) {
  if (v.is_null()) return Variant();
  // Never returns, since Invalido throws; the Variant result type only lets the cases write it as
  // a return statement.
  auto errado = [&](const char* esperado) -> Variant { Invalido(onde + ": esperado " + esperado); };
  switch (tipo) {
    case TFieldType::String:
    case TFieldType::Memo:
      if (!v.is_string()) return errado("texto");
      return Variant(v.get<std::string>());
    case TFieldType::Integer:
    case TFieldType::LargeInt: {
      if (!v.is_number_integer()) return errado("número inteiro");
      // The library keeps large positive integers as unsigned, so 9223372036854775808 would turn
      // negative in the int64_t read below.
      if (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
        return errado("número inteiro de 64 bits");
      int64_t x = v.get<int64_t>();
      // 2147483648 is refused in an "integer" column but accepted in a "largeint" one.
      if (tipo == TFieldType::Integer &&
          (x < std::numeric_limits<int32_t>::min() || x > std::numeric_limits<int32_t>::max()))
        return errado("número inteiro de 32 bits");
      return Variant(x);
    }
    case TFieldType::Float:
    case TFieldType::Currency:
      // Integers pass too: 5 is stored as 5.0.
      if (!v.is_number()) return errado("número");
      return Variant(v.get<double>());
    case TFieldType::Boolean:
      if (!v.is_boolean()) return errado("true ou false");
      return Variant(int64_t(v.get<bool>() ? 1 : 0));
    case TFieldType::Date:
    case TFieldType::DateTime: {
      TDateTime d;
      if (!v.is_string() || !TrySQLToDateTime(v.get<std::string>(), d))
        return errado(tipo == TFieldType::Date ? "data \"yyyy-mm-dd\"" : "data e hora \"yyyy-mm-dd hh:nn:ss\"");
      // A time given in a "date" column is cut off, not refused.
      return Variant::Date(tipo == TFieldType::Date ? DateOf(d) : d);
    }
    case TFieldType::Time: {
      TDateTime t;
      if (!v.is_string() || !LeHora(v.get<std::string>(), t)) return errado("hora \"hh:nn:ss\"");
      return Variant::Date(t);
    }
    case TFieldType::Blob: {
      std::string bytes;
      if (!v.is_string() || !Base64Decode(v.get<std::string>(), bytes)) return errado("Base64");
      Variant r(std::move(bytes));
      r.blob = true;
      return r;
    }
    default:
      return errado("tipo conhecido");
  }
}

Conteudo Le(std::string_view texto) {
  // The final false turns parse exceptions off; broken text comes back as a discarded value
  // instead.
  json doc = json::parse(texto.begin(), texto.end(), nullptr, false);
  if (doc.is_discarded()) Invalido("o texto não é JSON");
  if (!doc.is_object()) Invalido("esperado um objeto com \"fields\" e \"rows\"");
  auto f = doc.find("fields");
  auto r = doc.find("rows");
  if (f == doc.end() || !f->is_array()) Invalido("falta a lista \"fields\"");
  if (r == doc.end() || !r->is_array()) Invalido("falta a lista \"rows\"");

  Conteudo c;
  for (size_t i = 0; i < f->size(); ++i) {
    const json& d = (*f)[i];
    std::string onde = "campo " + std::to_string(i + 1);
    // The contains tests must come before the lookups, because operator[] on a const json requires
    // the key to exist.
    if (!d.is_object() || !d.contains("name") || !d["name"].is_string() || !d.contains("type") ||
        !d["type"].is_string())
      Invalido(onde + ": esperado {\"name\": ..., \"type\": ...}");
    std::string nome = d["name"].get<std::string>();
    if (Trim(nome).empty()) Invalido(onde + ": nome vazio");
    for (const auto& [outro, t] : c.campos) {
      if (SameText(outro, nome)) Invalido("campo \"" + nome + "\" repetido");
    }
    std::string tipo = d["type"].get<std::string>();
    const Tipo* achado = nullptr;
    for (const auto& t : kTipos) {
      if (tipo == t.nome) achado = &t;
    }
    if (!achado) Invalido("campo \"" + nome + "\": tipo \"" + tipo + "\" desconhecido");
    c.campos.emplace_back(nome, achado->tipo);
  }
  for (size_t i = 0; i < r->size(); ++i) {
    const json& linha = (*r)[i];
    std::string onde = "linha " + std::to_string(i + 1);
    // This check also keeps linha[k] in range in the loop below.
    if (!linha.is_array() || linha.size() != c.campos.size())
      Invalido(onde + ": esperados " + std::to_string(c.campos.size()) + " valores");
    std::vector<Variant> valores;
    valores.reserve(c.campos.size());
    for (size_t k = 0; k < c.campos.size(); ++k) {
      // Positions count from 1, so a bad third cell in the second row is reported as "linha 2,
      // campo" plus the third column's name.
      valores.push_back(LeValor(linha[k], c.campos[k].second, onde + ", campo \"" + c.campos[k].first + "\""));
    }
    c.linhas.push_back(std::move(valores));
  }
  return c;
}

}  // namespace

void JsonParaDataSet(std::string_view json, TClientDataSet& ds) {
  Conteudo c;
  try {
    c = Le(json);
  } catch (...) {
    // Rows from an earlier load must not pass for the result of this text, so the dataset is
    // emptied before the error goes on to the caller.
    ds.Close();
    throw;
  }
  ds.Close();
  ds.CreateDataSet(c.campos);
  // Keeps bound controls from refreshing on each appended row.
  ds.DisableControls();
  for (auto& linha : c.linhas) {
    ds.Append();
    // Position k fits both sides because the fields were created from c.campos, the same list the
    // row was checked against.
    for (size_t k = 0; k < linha.size(); ++k) ds.Fields(int(k)).SetValue(std::move(linha[k]));
    ds.Post();
  }
  ds.EnableControls();
  ds.First();
}

bool JsonDataSetValido(std::string_view json, std::string& erro) {
  try {
    Le(json);
    erro.clear();
    return true;
  } catch (const EJsonDataSet& e) {
    erro = e.Message();
    return false;
  }
}
