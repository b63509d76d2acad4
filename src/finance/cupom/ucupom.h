#pragma once
// TCupom: the non-fiscal mirror of a past sale, printed line by line on a receipt printer as raw
// jobs (header, items, total, payments, closing, feed and the brand's paper cut). The printer,
// its line width and line endings come from "ImpNaoFiscal.ini" (section "NCF"), read once at
// creation. Lines are laid out in characters and sent as Windows-1252 bytes.
#include <memory>
#include <string>
#include <vector>

#include "core/dm/udm.h"
#include "platform/print/rprint.h"
#include "platform/rtl/currency.h"

class TCupom {
public:
  TCupom();   // defaults, the raw printer, the fixed header lines, then the settings file
  ~TCupom();
  TCupom(const TCupom&) = delete;
  TCupom& operator=(const TCupom&) = delete;

  // Set by the caller before the header.
  TIdCons FCons;
  std::string FDataCupom;
  std::string FHoraCupom;
  int FTrn = 0;
  std::string FTip = " ";
  Currency FTCup;   // coupon total, set before nfSubTotalizacupom
  void IdOper(const std::string& cod, const std::string& nom);

  // Settings (from the file; public so the caller can read them).
  int FTamMaxLin = 48;
  int FLinFimCup = 12;
  bool FFimLinObr = false;
  int FCarImpAnt = 0;
  int FCarImpDep = 0;
  std::string FSubNFis = "EPSON";
  std::string FPorta = "IMPPDV";
  std::string FCabLi1, FCabLi2, FCabLi3, FCabLi4, FCabLi5;
  std::vector<std::string> FCupPOSPRT;   // lines gathered for brand "POSPRINTER"
  std::unique_ptr<TRawPrint> Necf;

  // The calling order: ImpCab, nfVendeItem per item, nfSubTotalizacupom, nfEfetuaPagamento per
  // payment, FechaCupom. Once a line could not be printed every later call fails at once, and
  // MsgErro() says why; the caller stops the reprint and shows it.
  bool ImpCab();   // false on success, true on error
  int nfVendeItem(const std::string& cba, const std::string& dsc, Currency tot, const std::string& tipDsc,
                  const std::string& simDsc, const std::string& und, Currency des, Currency vnd, double qtd);
  int nfSubTotalizacupom(Currency des);
  int nfEfetuaPagamento(const std::string& dsc, Currency val);
  int FechaCupom();

  const std::string& MsgErro() const { return erro_; }
  bool Falhou() const { return !erro_.empty(); }

  // The settings file as mapped on this machine.
  static std::string ArquivoIni();
  // The paper-cut bytes of a brand ("" for a brand without one).
  static std::string ComandoCorte(const std::string& marca);

private:
  TIdOper FOper;
  int itens_ = 0;
  std::string erro_;
  bool Linha(const std::string& texto);     // one line as a raw job, laid out by the settings
  bool Bruto(const std::string& bytes);     // bytes as a raw job of their own, unchanged
  std::string Tracos(const char* c) const;  // a whole line of one character
  std::string Valor(const std::string& mascara, Currency v) const;
};
