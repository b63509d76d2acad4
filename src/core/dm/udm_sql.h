#pragma once
// Text builders shared by the data module's services: amounts and quantities formatted with a
// mask and written as SQL numbers, dates as quoted "yyyy-mm-dd", field reads of the current row.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/funcs/funcoes.h"
#include "platform/db/db.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/numtext.h"
#include "platform/rtl/sysutils.h"

namespace udm {

// The number formatted with a FormatFloat mask ("#######0.00") and turned into SQL number text.
// A mask of digit places only gives the text at once: "0", then the formatted number with its
// decimal comma made a point, as NumSQL makes it.
inline std::string Num(std::string_view mask, double v) {
  std::string t;
  if (!std::isfinite(v) || !FormatDigitPlaces(mask, v, t)) return NumSQL(FormatFloat(mask, v));
  t.insert(t.begin(), '0');
  for (char& c : t)
    if (c == DecimalSeparator) c = '.';
  return t;
}
// The date as a quoted "yyyy-mm-dd" text.
inline std::string Data(TDateTime d) { return QuotedStr(FormatDateTime("yyyy-mm-dd", d)); }
// True for a non-empty text of the digits 0 to 9 only: a code typed or scanned that may go
// into a statement as a number.
inline bool SoDigitos(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Field reads of the current row of a query; a missing row reads as "", 0 or 0.0.
inline std::string Txt(TDataSet& q, std::string_view f) { return q.FieldByName(f).AsString(); }
inline int Int(TDataSet& q, std::string_view f) { return static_cast<int>(q.FieldByName(f).AsInteger()); }
inline int64_t Int64(TDataSet& q, std::string_view f) { return q.FieldByName(f).AsInteger(); }
inline double Flt(TDataSet& q, std::string_view f) { return q.FieldByName(f).AsFloat(); }
inline TDateTime Dat(TDataSet& q, std::string_view f) { return q.FieldByName(f).AsDateTime(); }
// True when the query is open and holds a row.
inline bool TemLinha(TDataSet& q) { return q.Active() && !q.IsEmpty(); }

// Values looked up many at once, each its own parameter (:v0, :v1 ...) bound on `q`, as
// integers or as texts; at least one value. Parametros gives the list ":v0,:v1,..." for an
// "in (...)"; TabelaValores a table t(n, v) of them, "with t(n,v) as (values (0,:v0),...)" to
// begin the statement with: joined to a table, the server compares each value as it compares a
// literal in a one-row look-up (the column's collation deciding, for texts), and n tells whose
// row it is.
template <class T>
std::string Parametro(TSQLQuery& q, size_t i, const T& valor) {
  const std::string nome = "v" + std::to_string(i);
  TParam& p = q.ParamByName(nome);
  if constexpr (std::is_integral_v<T>) p.SetAsInteger(valor);
  else p.SetAsString(valor);
  return ":" + nome;
}
template <class T>
std::string Parametros(TSQLQuery& q, const std::vector<T>& valores) {
  std::string s;
  for (size_t i = 0; i < valores.size(); ++i) s += (i ? "," : "") + Parametro(q, i, valores[i]);
  return s;
}
template <class T>
std::string TabelaValores(TSQLQuery& q, const std::vector<T>& valores) {
  std::string s = "with t(n,v) as (values ";
  for (size_t i = 0; i < valores.size(); ++i)
    s += (i ? ",(" : "(") + std::to_string(i) + "," + Parametro(q, i, valores[i]) + ")";
  return s + ")";
}

// The condition on an issued note (cdnot000 under `alias`) of one that was issued in production:
// the only notes declared anywhere. A note issued in homologation (NotAmb 2, "SEM VALOR FISCAL")
// is a rehearsal of the shop's set-up, never a document of its business.
inline std::string NotaDeProducao(std::string_view alias) { return std::string(alias) + ".NotAmb=1"; }

// The condition on a till payment row (cdcup00p under `alias`) of one that counts in the takings:
// neither cancelled by a re-allocation ("C") nor pending in one being prepared ("X"). Every
// statement that sums the coupons' payments takes it, so they all count the same payments.
inline std::string PagamentoAtivo(std::string_view alias) {
  return "ifnull(" + std::string(alias) + ".PagSta,'A') not in ('C','X')";
}

}  // namespace udm
