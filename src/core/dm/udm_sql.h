#pragma once
// Text builders shared by the data module's services: amounts and quantities formatted with a
// mask and written as SQL numbers, dates as quoted "yyyy-mm-dd", field reads of the current row.
#include <cstdint>
#include <string>
#include <string_view>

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
