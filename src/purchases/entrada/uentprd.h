#pragma once
// TEntPrd: one item of a purchase entry, held three times: as the supplier sent it in the NF-e
// (names beginning with o, table cdent00do), as the product register knows the linked product
// (beginning with p) and as the shop takes it in (beginning with c, table cdent00d). It matches
// the supplier's item to a product (saved link first, then barcodes), computes quantity, costs,
// suggested price, margin and the four divergence signals, and reads and writes both tables.
//
// Plain values are public fields. Values whose writing also sets another value (oCTot also sets
// cCTot, cCod loads the product, ...) are written through their Set function; values the item
// computes or loads are read through their getter only.
//
// Database failures come back as negative results (-1, -2, -9), never as exceptions.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/dm/ustructs.h"
#include "nfe/conversao.h"

namespace nfe {
struct TDetCollectionItem;
class TNFe;
}
class TPessoa;
class TDataSet;
struct TNCM;
struct TCEST;

// Rounding of a price by ABNT NBR 5891: below half of the last place is dropped, above it rounds
// up; exactly half (further digits up to 0.00001) keeps an even last digit and raises an odd
// one. The sign is taken off before and put back after.
double ArredondaABNT(double valor, int casas = 2);
// "c1=v1,c2=v2" of a column list, and "(c1,c2) values (v1,v2),(...)" of several rows of it.
std::string ListaSet(const std::vector<std::pair<std::string, std::string>>& campos);
std::string ListaValores(const std::vector<const std::vector<std::pair<std::string, std::string>>*>& linhas);
// The EAN-13 check digit of 12 digits.
int DigitoEAN13(std::string_view doze);
// A supplier's barcode as the item keeps it: the number of a valid EAN-13, of any 14- or
// 8-character code, else 0 (also for a text that is no number).
int64_t EanUtilizavel(const std::string& ean);

// The register values of a product that an item takes over when it is linked to it (the cCod
// writer), as one row of the product's statement gives them.
struct TRegistroProduto {
  int64_t cba = 0;
  std::string ncm, cest, extIpi, dsc, und, undTip, icmImp, icmSmp, tipIte;
  double lcr = 0, vnd = 0, vnp = 0, mva = 0, ist = 0, bst = 0, icmAlq = 0, icmBas = 0;
  double est = 0, min = 0, max = 0, rep = 0;
  int icmCod = 0;
};

// What the items of one note need to find their products, looked up for the whole note in
// three statements: the supplier's saved link of every code, the product of every barcode of
// the items without a link, and the register row of every product these give. An item given it
// (TEntPrd::UsaBusca) finds there exactly what its own one-row look-ups would have found.
struct TBuscaNota {
  std::map<std::string, TProdFor> vinculos;                  // by the supplier's code as sent
  std::map<std::string, int> barras;                         // by the barcode searched; 0 none
  std::map<int, std::optional<TRegistroProduto>> produtos;   // empty: the code has no row
};
// The look-ups of the items of `nota` from supplier `emitCod` into branch `fil`. Exceptions of
// the statements reach the caller.
TBuscaNota BuscaNota(const nfe::TNFe& nota, int emitCod, int fil);

class TEntPrd {
public:
  TEntPrd();
  virtual ~TEntPrd() = default;

  // The item dialog installs how an item of an imported entry is edited (it opens itself with the
  // item); without it EditaItem does nothing.
  static std::function<void(TEntPrd&)> EditaItemHook;

  // ---- identity, signals, conversion
  int fil = 0;
  int ide = 0;
  int ite = 0;
  std::string tipEnt = "X";
  int sigCad = 1, sigNcm = 1, SigTrb = 1, sigVnd = 1;   // 0 agreeing, 1 divergent, 2 accepted
  const std::string& cnvUnd() const { return FcnvUnd; }
  void SetcnvUnd(const std::string& v);   // also cUnd
  int cnvEmb() const { return FcnvEmb; }
  void SetcnvEmb(int v);                  // also cEmb
  double cnvInd = 1;
  bool JaVinc() const { return FJaVinc; }
  nfe::TdfCRT cliCrt = nfe::crtSimplesNacional;
  double cliAlq = 0;
  TPessoa* Emit() const { return FEmit; }
  void SetEmit(TPessoa* p);               // also EmitCod, EmitCrt, EmitAlq
  int EmitCod = 0;
  nfe::TdfCRT EmitCrt = nfe::crtSimplesNacional;
  double EmitAlq = 0;

  // ---- the supplier's values
  std::string oCod, oCFOP, oNcm, oCest;
  int oAnp = 0;
  const std::string& oDsc() const { return FoDsc; }
  void SetoDsc(const std::string& v);     // keeps the first 40 characters
  nfe::TdfOrigemMercadoria oOrg = nfe::oeNacional;
  double oCQtd = 0, oCUnt = 0;
  std::string oCUnd;
  int oCEmb = 0;
  double oCTot() const { return FoCTot; }
  void SetoCTot(double v);                // also cCTot
  int64_t oCEan = 0;
  double oTQtd = 0, oTUnt = 0;
  std::string oTUnd;
  int oTEmb = 0;
  int64_t oTEan = 0;
  int64_t oEAN = 0;
  double oFrt = 0;
  double oOut() const { return FoOut; }
  void SetoOut(double v);                 // also cIcmOut
  double oDes() const { return FoDes; }
  void SetoDes(double v);                 // also cIcmDes
  double oTot = 0;
  int oIcmCod = 999;
  std::string oIcmCST = "00";
  double oIcmBas() const { return FoIcmBas; }
  double oIcmBaR() const { return FoIcmBaR; }
  double oIcmAlq() const { return FoIcmAlq; }
  double oIcmVal() const { return FoIcmVal; }
  double oMVA() const { return FoMVA; }
  void SetoIcmBas(double v);              // each also sets its c value
  void SetoIcmBaR(double v);
  void SetoIcmAlq(double v);
  void SetoIcmVal(double v);
  void SetoMVA(double v);
  double oIcmBasST = 0, oIcmBaRST = 0, oIcmAlqST = 0, oIcmValST = 0;
  double oIcmDeson() const { return FoIcmDeson; }
  void SetoIcmDeson(double v);            // also cIcmDeson; decides oIcmDesonNoCusto
  const std::string& oIcmDesonNoCusto() const { return FoIcmDesonNoCusto; }
  void SetoIcmDesonNoCusto(const std::string& v);   // also the entry's copy
  double oIcmCreSN = 0;
  std::string oIpiExt, oIpiCST = "50", oIpiEnq = "999";
  double oIpiBas = 0, oIpiAlq = 0;
  double oIpiVal() const { return FoIpiVal; }
  void SetoIpiVal(double v);              // also cIpiVal
  std::string oPisCST = "1";
  double oPisBas = 0, oPisAlq = 0, oPisVal = 0;
  std::string oCofCST = "1";
  double oCofBas = 0, oCofAlq = 0, oCofVal = 0;

  // ---- the register values of the linked product
  int64_t pCba() const { return FpCba; }
  std::string pNCM, pCEST, pExtIPI;
  int pIcmCod = 0;
  std::string pDsc;
  const std::string& pUnd() const { return FpUnd; }
  double pVnd = 0, pVnP = 0;
  double pEst() const { return FpEst; }
  double pMin = 0, pMax = 0, pRep = 0;
  double pLcr = 0;
  std::string pTipIte = "00";
  double pMVA() const { return FpMVA; }
  const std::string& pIcmImp() const { return FpIcmImp; }
  double pIcmAlq() const { return FpIcmAlq; }
  double pIcmBas() const { return FpIcmBas; }
  const std::string& pIcmSmp() const { return FpIcmSmp; }
  double pIcmIST = 0, pIcmBST = 0;

  // ---- the entry's values
  int cCod() const { return FcCod; }
  // Links the item to a product and loads its register data; 0 unlinks. Linking another product
  // than the one held starts anew what belongs to the product: the signals (an accepted
  // divergence belongs to its product), markup, ICMS code, suggestion and the price to put into
  // effect (the new product's own); loading the same product again keeps them.
  void SetcCod(int v);
  nfe::TdfOrigemMercadoria cOrig = nfe::oeNacional;
  double cQtd = 0;
  std::string cUnd;
  int cEmb = 1;
  std::string cPrc = "N";
  double cCstUnt = 0, cCstEmb = 0;
  double cFrt() const { return FcFrt; }
  double cIpi() const { return FcIpi; }
  double cOut() const { return FcOut; }
  double cDes() const { return FcDes; }
  double cCstVnd = 0;
  double mrg = 0;
  double cVndSug = 0, cVndEfe = 0;
  int cIcmCod = 0;
  std::string cIcmCFOP, cIcmCST;
  double cCTot() const { return FcCTot; }
  double cIcmBas = 0, cIcmBaR = 0, cIcmAlq = 0, cIcmVal = 0, cMVA = 0;
  double cIcmBasST = 0, cIcmBaRST = 0, cIcmAlqST = 0, cIcmValST = 0;
  double cIcmDeson = 0;
  double cIcmCreSN = 0;
  double cIcmOut() const { return FcIcmOut; }
  double cIcmDes() const { return FcIcmDes; }
  std::string cIpiCST = "50", cIpiEnq = "999";
  double cIpiBas = 0, cIpiAlq = 0;
  double cIpiVal() const { return FcIpiVal; }
  std::string cPisCST = "1";
  double cPisBas = 0, cPisAlq = 0, cPisVal = 0;
  std::string cCofCST = "1";
  double cCofBas = 0, cCofAlq = 0, cCofVal = 0;
  const std::string& cIcmDesonNoCusto() const { return FcIcmDesonNoCusto; }

  // ---- import and matching
  // Fills the item from an NF-e item, chooses the ICMS code, matches the product and computes the
  // entry values. Expects EmitCod, EmitCrt, fil, ide and ite set. Result 0.
  int CapturaOriginalXML(const nfe::TDetCollectionItem& det);
  int BuscaICMS();                          // the shop's ICMS code for the supplier's taxation, or 999
  int BuscaIntFor();                        // the product code found, 0 when none
  int BuscaPorCba(const std::string& cba);  // product of a barcode or alternative code, 0 when none
  // The barcode text a supplier's barcode is searched by: a GTIN-14 names a pack of the unit
  // whose EAN-13 is its digits 2 to 13 with their own check digit.
  static std::string TextoBusca(int64_t ean);
  // Matching and product loading take what `busca` holds (the whole note's look-ups, which must
  // outlive their use here) instead of asking the server; nullptr asks again.
  void UsaBusca(const TBuscaNota* busca) { FBusca = busca; }
  // Stores the link of the supplier's code to the product held (replacing the one saved before);
  // 0 (JaVinc true), -1 when the link was not written.
  int VincularProduto();
  // What VincularProduto marks in memory, to be put back when the transaction it ran in is
  // rolled back.
  struct TVinculo {
    bool jaVinc = false;
    int codSolto = 0;
  };
  TVinculo Vinculo() const { return {FJaVinc, FcCodSolto}; }
  void RestauraVinculo(const TVinculo& v) {
    FJaVinc = v.jaVinc;
    FcCodSolto = v.codSolto;
  }
  int DesvincularProduto();                 // 0, -1 when a statement failed
  // Lets go of the product held so that another one can be chosen ("Alterar Vínculo"): in the
  // item only. The saved link, and the supplier's barcode recorded for that product, stay until
  // VincularProduto stores the link to the product chosen instead.
  void SoltaProduto();
  bool VerificaVinculo();
  int GravaOriginal();                      // cdent00do; 0 or -1
  // The columns GravaOriginal and GravaEntrada write, as SQL values, in their order (the import
  // writes many items with one statement from them).
  std::vector<std::pair<std::string, std::string>> CamposOriginal() const;
  std::vector<std::pair<std::string, std::string>> CamposEntrada();   // sets a missing effective price
  int CapturaOriginalBD(int item);          // 0 found, -1 no row, -9 the query failed
  int ExcluiOriginal();                     // 0 or -1

  // ---- costs, prices, signals, writing
  void ZeraDados();
  int CalcQtd();
  int CalcCstVenda();
  int CalcSugVenda();
  int CalcMrgAtual();
  int VerificaSig();
  int GravaEntrada(bool forca);             // cdent00d: replace (true) or update (false); 0 or -1
  int CapturaBD(int item);                  // the stored item; the result of CapturaEntradaBD
  int CapturaEntradaBD(int item);           // 0, -1 no row, -9 the query failed
  int AtualizaCadastro();                   // 0, -1 product row failed, -2 stock row failed
  void AcertaICMSLancManual();
  int EditaItem();
  TDataSet& getAllICMS();                   // valid until the next statement on the work query
  TDataSet& getAllUnd();
  std::string BuscaICMSDsc();
  std::string BuscaIcmsCSTDsc();
  void GetDadosNCM(const std::string& NCM, int ex, TNCM& r);
  void GetDadosCEST(const std::string& CEST, TCEST& r);
  void BuscaCadastro() {}
  void BuscaCustos() {}

private:
  // The quantity the supplier's prices refer to in the product's unit: the tributary one for a
  // weighed product invoiced in other units than kilograms, else the commercial one.
  double QuantidadeBase() const;
  void ZeraProduto();
  // Removes the supplier's barcode that the purchases recorded as product `cod`'s alternative code.
  bool RemoveCodigoFornecedor(int cod);

  std::string FcnvUnd = "CX";
  int FcnvEmb = 0;
  bool FJaVinc = false;
  TPessoa* FEmit = nullptr;
  std::string FoDsc;
  double FoCTot = 0, FoOut = 0, FoDes = 0;
  double FoIcmBas = 0, FoIcmBaR = 0, FoIcmAlq = 0, FoIcmVal = 0, FoMVA = 0, FoIcmDeson = 0;
  std::string FoIcmDesonNoCusto = "N";
  double FoIpiVal = 0;
  int64_t FpCba = 0;
  std::string FpUnd, FpUndTip, FpIcmImp, FpIcmSmp = "S";
  double FpEst = 0, FpMVA = 0, FpIcmAlq = 0, FpIcmBas = 0;
  int FcCod = 0;
  int FcCodSolto = 0;   // the product let go by SoltaProduto, until the new link is stored
  double FcFrt = 0, FcIpi = 0, FcOut = 0, FcDes = 0, FcCTot = 0, FcIcmOut = 0, FcIcmDes = 0, FcIpiVal = 0;
  std::string FcIcmDesonNoCusto = "N";
  // The shop's ICMS codes and units, read once per object (an object serves one import or one
  // item): taxation key -> code, unit -> the shop's unit code ("" when none).
  std::map<std::string, int> FIcmsLido;
  std::map<std::string, std::string> FUndLida;
  const TBuscaNota* FBusca = nullptr;
};
