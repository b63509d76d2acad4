/*
 * Turns month offsets kept in an ini file into concrete month and year pairs, and sums what a
 * product sold from the first to the last day of such a month. The offsets count from the date
 * passed in, so one unchanged file gives other months as time goes by. The sum is read through the
 * data module's shared query, so a result still open there is replaced.
 */
#include "products/cadastro/estatistica.h"

#include "core/dm/udm.h"
#include "core/funcs/funcoes.h"
#include "core/funcs/libfuncs.h"
#include "platform/os/os.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/sysutils.h"

namespace produtos {

std::string CaminhoAAMM() { return ArquivoInstalado("c:\\pelmo\\quirel\\ret\\dat\\AAMM.ini"); }

TAAMM MesDoDeslocamento(int deslocamento, TDateTime hoje) {
  int ano, mes, dia;
  DecodeDate(hoje, ano, mes, dia);
  mes += deslocamento;
  if (deslocamento >= 0) {
    while (mes > 12) {
      mes -= 12;
      ++ano;
    }
  } else {
    // Month 0 is December of the year before, hence <= 0: March with -3 gives 0, then 12 one year
    // back; with -15 it gives -12, 0, then 12 two years back.
    while (mes <= 0) {
      mes += 12;
      --ano;
    }
  }
  return TAAMM{uint16_t(mes), uint16_t(ano)};
}

TAAMMS LeMesesEstatistica(TDateTime hoje) {
  std::string caminho = CaminhoAAMM();
  ForceDirectories(ExtractFilePath(caminho));
  TIniFile ini(caminho);
  static const char* const chaves[] = {"MES1", "MES2", "MES3", "MES4", "MES5"};
  static const int padroes[] = {0, -1, -2, -3, -12};
  TAAMM meses[5];
  for (int i = 0; i < 5; ++i) {
    int desl = int(ini.ReadInteger("ESTATISTICA", chaves[i], padroes[i]));
    ini.WriteInteger("ESTATISTICA", chaves[i], desl);
    meses[i] = MesDoDeslocamento(desl, hoje);
  }
  return TAAMMS{meses[0], meses[1], meses[2], meses[3], meses[4]};
}

std::string RotuloMes(const TAAMM& m) { return Copy(NomeMes(m.MM), 1, 3) + "/" + std::to_string(m.AA); }

double VendasDoMes(TDM& dm, int cod, const TAAMM& m, int filial) {
  char ini[16], fim[16];
  std::snprintf(ini, sizeof ini, "%04d-%02d-01", int(m.AA), int(m.MM));
  // BETWEEN includes both ends, so the end is the month's own last day.
  std::snprintf(fim, sizeof fim, "%04d-%02d-%02d", int(m.AA), int(m.MM), DiasDoMes(m.MM, m.AA));
  if (!dm.FazGeral("select Sum(CupQtd*CupBai) as soma from cdcup00d where CupInt=" + std::to_string(cod) +
                       " and CupDat between " + QuotedStr(ini) + " and " + QuotedStr(fim) + " and CupDev=" + QuotedStr("N") +
                       (filial ? " and CupFil=" + std::to_string(filial) : std::string()),
                   'A'))
    return 0;
  return dm.qrGeral.IsEmpty() ? 0 : dm.qrGeral.FieldByName("soma").AsFloat();
}

double MarkupReal(double venda, double custo) { return custo > 0 ? (venda - custo) / custo * 100.0 : 0; }

}  // namespace produtos
