/*
 * Builds a receipt copy as padded text lines and sends each one to the printer as its own job. The
 * public calls compose text with the layout helpers and pass it to Linha, which pads, converts and
 * frames it; Bruto is the one place that opens, writes and closes the device. They share erro_:
 * once it holds a message, both Linha and Bruto refuse work, so a caller can issue several lines
 * and test Falhou() at the end. Nothing here clears erro_, so printing again after a failure takes
 * a new TCupom.
 */
#include "finance/cupom/ucupom.h"

#include <algorithm>

#include "platform/os/os.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/sysutils.h"

namespace {

// Blanks in front to reach `largura` characters (the "%10s" of the layout); never cuts.
std::string Direita(const std::string& s, int64_t largura) { return PadLeft(s, std::max<int64_t>(largura, 0)); }

// A negative count gives no blanks; unclamped, the conversion to size_t would turn it into a huge
// length.
std::string Brancos(int64_t n) { return std::string(size_t(std::max<int64_t>(n, 0)), ' '); }

// A text laid out in exactly `largura` characters: padded with blanks, or cut.
std::string Coluna(const std::string& s, int64_t largura) {
  largura = std::max<int64_t>(largura, 0);
  return Copy(PadRight(s, largura), 1, largura);
}

}  // namespace

std::string TCupom::ArquivoIni() { return ArquivoInstalado("c:\\pelmo\\quirel\\ret\\dat\\ImpNaoFiscal.ini"); }

// The brand is compared exactly, capitals included, and an empty result makes FechaCupom skip the
// cut.
std::string TCupom::ComandoCorte(const std::string& marca) {
  if (marca == "DARUMA") return "\x1b\x6d";
  if (marca == "BEMATECH" || marca == "ELGIN") return "\x1b\x77";
  if (marca == "EPSON" || marca == "AXIOHM" || marca == "SWEDA") return "\x1d\x56\x01";
  if (marca == "DIEBOLD" || marca == "MECAF") return "\x0a\x11";
  return "";
}

TCupom::TCupom() : Necf(std::make_unique<TRawPrint>()) {
  Necf->JobName = "cupom";
  // Keeps the first message only. The handler captures this, so the object must stay at the
  // address where it was built.
  Necf->OnError = [this](TRawPrint&, std::string& msg) {
    if (erro_.empty()) erro_ = "Não foi possível imprimir o espelho do cupom na impressora " + FPorta + " : " + msg;
  };
  // The title is centred within the default 48 columns, whatever width the settings give.
  const std::string titulo = "ESPELHO DE CUPOM DE VENDA";
  // The title has 25 characters: (48 - 25) / 2 gives 11 blanks in front, and PadRight adds the
  // last 12.
  FCabLi1 = PadRight(Brancos((48 - Length(titulo)) / 2) + titulo, 48);
  FCabLi2 = Brancos(48);

  TIniFile ini(ArquivoIni());
  FTamMaxLin = int(ini.ReadInteger("NCF", "TAMMAXLIN", 48));
  FLinFimCup = int(ini.ReadInteger("NCF", "LINFIMCUP", 12));
  // Only the first letter counts, in either case: "Sim" and "s" both turn the line ending on.
  FFimLinObr = UpperCase(Copy(ini.ReadString("NCF", "FIM DE LINHA OBRIGATORIO", "N"), 1, 1)) == "S";
  FCarImpAnt = int(ini.ReadInteger("NCF", "CARACTER ANTES", 0));
  FCarImpDep = int(ini.ReadInteger("NCF", "CARACTER DEPOIS", 0));
  FSubNFis = ini.ReadString("NCF", "MARCA", "EPSON");
  FPorta = ini.ReadString("NCF", "PORTA", "IMPPDV");
  // The device is set here only; a later change of FPorta alters the error texts, not the printer.
  Necf->DeviceName = FPorta;
}

TCupom::~TCupom() = default;

void TCupom::IdOper(const std::string& cod, const std::string& nom) {
  FOper.cod = cod;
  FOper.nom = nom;
}

std::string TCupom::Tracos(const char* c) const { return StringOfChar(c, std::max(FTamMaxLin, 0)); }

std::string TCupom::Valor(const std::string& mascara, Currency v) const { return FormatCurr(mascara, v); }

bool TCupom::Bruto(const std::string& bytes) {
  if (Falhou()) return false;
  bool ok = Necf->OpenDevice();
  ok = ok && Necf->WriteString(bytes);
  // The job is closed even after a failed write, so the queue is not left with an open job.
  if (Necf->IsOpenDevice()) ok = Necf->CloseDevice() && ok;
  // A message already left by OnError carries the printer's reason, so this general one only fills
  // the gap.
  if (!ok && erro_.empty()) erro_ = "Não foi possível imprimir o espelho do cupom na impressora " + FPorta + " !!!";
  return ok;
}

bool TCupom::Linha(const std::string& texto) {
  if (Falhou()) return false;
  std::string l = texto;
  // Pads short lines but does not cut long ones; callers with text of free length fit it
  // themselves.
  if (Length(l) < FTamMaxLin) l = PadRight(l, FTamMaxLin);
  if (FSubNFis == "POSPRINTER") {
    FCupPOSPRT.push_back(l);
    return true;
  }
  // Converted after padding, because the width is counted in characters, while an accented letter
  // takes two bytes in UTF-8 and one in Windows-1252.
  std::string bytes = Utf8ToCp1252(l);
  if (FCarImpAnt > 0) bytes.insert(bytes.begin(), char(FCarImpAnt & 0xff));
  if (FCarImpDep > 0) bytes.push_back(char(FCarImpDep & 0xff));
  if (FFimLinObr) bytes += "\r\n";
  return Bruto(bytes);
}

bool TCupom::ImpCab() {
  itens_ = 0;
  FCupPOSPRT.clear();
  if (FSubNFis == "POSPRINTER") {
    // The POS-printer component is not part of this system: nothing would come out.
    erro_ = "Impressora da marca POSPRINTER não é suportada, verifique ImpNaoFiscal.ini !!!";
    return true;
  }
  if (FSubNFis == "AXIOHM") Linha("\x1b\x21\x01");
  // FCabLi2 holds 48 blanks, so it prints as a spacer, while header lines left empty are skipped.
  for (const std::string* c : {&FCabLi1, &FCabLi2, &FCabLi3, &FCabLi4, &FCabLi5})
    if (!c->empty()) Linha(*c);
  Linha(Tracos("-"));
  Linha("Data do Cupom : " + FDataCupom);
  Linha("Hora do Cupom : " + FHoraCupom);
  Linha("Operador      : " + FOper.nom);
  Linha(Tracos("-"));
  if (!Trim(FCons.cpf + FCons.nom + FCons.ender).empty()) {
    Linha("IDENTIFICACAO DO CONSUMIDOR :");
    if (!Trim(FCons.cpf).empty()) Linha("CPF : " + Trim(FCons.cpf));
    if (!Trim(FCons.nom).empty()) Linha("NOME: " + Trim(FCons.nom));
    if (!Trim(FCons.ender).empty()) Linha("END : " + Trim(FCons.ender));
    Linha(Tracos("-"));
  }
  Linha(Copy("   CODIGO         DESCRICAO DO ITEM         ", 1, std::max(FTamMaxLin, 0)));
  Linha(Copy("  QUANT    UND   VL UNIT      VL TOTAL      ", 1, std::max(FTamMaxLin, 0)));
  Linha(Tracos("="));
  return Falhou();
}

int TCupom::nfVendeItem(const std::string& cba, const std::string& dsc, Currency tot, const std::string&,
                        const std::string&, const std::string& und, Currency, Currency vnd, double qtd) {
  if (Falhou()) return -1;
  ++itens_;
  // Code 14, blank 1 and description FTamMaxLin - 15 fill the line: 14 + 1 + 33 = 48 by default.
  Linha(Coluna(cba, 14) + " " + Coluna(dsc, FTamMaxLin - 15));
  Linha(Direita(FormatFloat("#####0.000", qtd), 10) + " " + und + " X " + Direita(Valor("######0.00", vnd), 10) +
        " = " + Direita(Valor("######0.00", tot), 10));
  return Falhou() ? -1 : 0;
}

int TCupom::nfSubTotalizacupom(Currency des) {
  if (Falhou()) return -1;
  auto total = [this](const std::string& rotulo, Currency v) {
    std::string num = Valor("###,##0.00", v);
    // The blanks take what label and amount leave, so amounts end at the right margin: at 48
    // columns a 26-character label and an 8-character amount get 14 between them.
    return rotulo + Brancos(FTamMaxLin - Length(rotulo) - Length(num)) + num;
  };
  Linha(Tracos("-"));
  Linha(total("T O T A L               R$", FTCup));
  if (des != Currency()) {
    Linha(total("DESCONTO                R$", des < Currency() ? -des : des));
    // The adjustment is added with its sign, though printed without it: 100.00 with des -5.00
    // shows 5.00, then 95.00. FTCup itself changes, so a second call would apply it again.
    FTCup += des;
    Linha(total(Brancos(24) + "R$", FTCup));
  }
  return Falhou() ? -1 : 0;
}

int TCupom::nfEfetuaPagamento(const std::string& dsc, Currency val) {
  if (Falhou()) return -1;
  // Cut to 20 characters so a long payment name cannot push the amount out. A name under three
  // characters gives a shorter label, which the next blanks make up for.
  std::string l = Copy(dsc + Brancos(17), 1, 20);
  std::string num = Valor("###,##0.00", val);
  Linha(l + Brancos(FTamMaxLin - Length(l) - Length(num)) + num);
  return Falhou() ? -1 : 0;
}

int TCupom::FechaCupom() {
  if (Falhou()) return -1;
  Linha(Tracos("="));
  Linha("FIM DA IMPRESSAO DO ESPELHO DE VENDA");
  Linha(Tracos("="));
  // Right-aligns the 19-character timestamp: at 48 columns, 21 + 8 = 29 blanks, and 29 + 19 = 48.
  Linha(Brancos(21 + (FTamMaxLin - 40)) + FormatDateTime("dd/mm/yyyy hh:nn:ss", Now()));
  for (int i = 0; i < FLinFimCup; ++i) Linha("");
  std::string corte = ComandoCorte(FSubNFis);
  // Goes through Bruto, since Linha would pad the command and add the configured extra bytes. It
  // follows the feed lines so that they come out before the cut.
  if (!corte.empty()) Bruto(corte);
  return Falhou() ? -1 : 0;
}
