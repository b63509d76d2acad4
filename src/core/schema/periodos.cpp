// The SPED periods of the branches: the generation screen lists the rows of cdspd0f0 and never
// makes them, so every start gives each branch the months it has to file that it still lacks.
#include <string>
#include <vector>

#include "core/dm/udm.h"
#include "core/schema/esquema.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

namespace esquema {

bool AbrePeriodosSped(TDM& dm, TDateTime hoje) {
  struct TFilial {
    int cod;
    TDateTime cadastro;
  };
  std::vector<TFilial> filiais;
  try {
    dm.FazDMConsult("select FilCod,FilDtCad from cdfil000 order by FilCod");
    for (dm.qrDMConsult.First(); !dm.qrDMConsult.Eof(); dm.qrDMConsult.Next()) {
      const TField& dt = dm.qrDMConsult.Fields(1);
      // A branch without its day (written before the column existed) counts from today.
      filiais.push_back({static_cast<int>(dm.qrDMConsult.Fields(0).AsInteger()),
                         dt.IsNull() || dt.AsDateTime() < 1 ? hoje : dt.AsDateTime()});
    }
    dm.qrDMConsult.Close();
  } catch (const std::exception& e) {
    GravaLogErro("Int", "select FilCod,FilDtCad from cdfil000", e);
    return false;
  }
  int ah, mh, dh;
  DecodeDate(hoje, ah, mh, dh);
  const int ultimo = ah * 12 + (mh - 1) - 1;   // the last month that has ended
  std::string valores;
  for (const TFilial& f : filiais) {
    int a, m, d;
    DecodeDate(f.cadastro, a, m, d);
    // From the month before the branch was registered: the first file a shop starting with the
    // program may have to deliver.
    for (int mes = a * 12 + (m - 1) - 1; mes <= ultimo; ++mes) {
      const int ano = mes / 12, m1 = mes % 12 + 1;
      const TDateTime ini = EncodeDate(ano, m1, 1), fim = EncodeDate(ano, m1, DaysInAMonth(ano, m1));
      valores += std::string(valores.empty() ? "" : ",") + "(" + std::to_string(f.cod) + "," +
                 QuotedStr(FormatDateTime("yymm", ini)) + "," + QuotedStr(DateToSQL(ini)) + "," +
                 QuotedStr(DateToSQL(fim)) + ",'N')";
    }
  }
  if (valores.empty()) return true;
  return dm.FazInterno("insert ignore into cdspd0f0 (SpdFil,SpdRef,SpdDti,SpdDtf,SpdSta) values " + valores, 'E');
}

}  // namespace esquema
