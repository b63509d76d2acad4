#pragma once
// Text builders shared by the data module's services: amounts and quantities formatted with a
// mask and written as SQL numbers, dates as quoted "yyyy-mm-dd", field reads of the current row.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/funcs/funcoes.h"
#include "platform/db/db.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

namespace udm {

// The number formatted with a FormatFloat mask ("#######0.00") and turned into SQL number text.
inline std::string Num(std::string_view mask, double v) { return NumSQL(FormatFloat(mask, v)); }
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

// A table of the values given, for a statement that looks many of them up at once: "(select 0
// as n,:v0 as v union all select 1,:v1 ...)", each value its own parameter, bound on `q` (as
// integers, or as texts). Joined to a table, the server compares each value as it compares a
// literal in a one-row look-up, the column's collation deciding, and `n` tells whose row it is.
// At least one value.
template <class T>
std::string TabelaValores(TSQLQuery& q, const std::vector<T>& valores) {
  std::string s = "(select 0 as n,:v0 as v";
  for (size_t i = 0; i < valores.size(); ++i) {
    const std::string n = std::to_string(i);
    if (i) s += " union all select " + n + ",:v" + n;
    TParam& p = q.ParamByName("v" + n);
    if constexpr (std::is_integral_v<T>) p.SetAsInteger(valores[i]);
    else p.SetAsString(valores[i]);
  }
  return s + ")";
}

// The condition on an issued note (cdnot000 under `alias`) of one that was issued in production:
// the only notes declared anywhere. A note issued in homologation (NotAmb 2, "SEM VALOR FISCAL")
// is a rehearsal of the shop's set-up, never a document of its business.
inline std::string NotaDeProducao(std::string_view alias) { return std::string(alias) + ".NotAmb=1"; }

}  // namespace udm
