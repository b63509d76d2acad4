/*
 * Holds the data of one NF-e as a tree of plain structs with TNFe at its root, and does almost no
 * work of its own. TNFe::SetXMLString hands the object to the XML reader, which fills the groups
 * in place; other code then reads and writes the fields directly. Every struct starts from its
 * in-class initialisers, so a group absent from the XML is seen as default values, not as a
 * missing object. TAtribuivel gives the structs their Assign, while TInfNFe and TpagCollection
 * write their own. The version in infNFe decides which fields are filled in several groups, so it
 * has to be known before the rest is read.
 */
#pragma once
// TNFe: the in-memory model of one NF-e document (models 55 and 65; layouts 2.00, 3.10, 4.00).
// One object per group of the layout and one owning list per repeatable group; field names are
// the layout's tag names. The model always holds every group; what reaches the XML for a layout
// is the writer's decision.
//
// Groups are members held by value and lists own their items, so copying a document (Assign or
// the copy operations) copies the whole tree: the copy shares nothing with its source.
// Texts are UTF-8; money, rates and most quantities are Currency; dates are TDateTime, 0 = not set.
#include <string>
#include <string_view>

#include "nfe/assinatura.h"
#include "nfe/conversao.h"
#include "nfe/conversao_nfe.h"
#include "nfe/lista.h"
#include "nfe/protocolo.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/datetime.h"

namespace nfe {

// Assign for the groups whose copy is plain member-wise (deep through the lists).
template <class T>
struct TAtribuivel {
  // The cast holds only when T derives from TAtribuivel<T>, as in struct TX : TAtribuivel<TX>;
  // naming another type there would be undefined behaviour. The work is done by T's own operator=,
  // so a new member is copied without any change here.
  void Assign(const T& origem) { static_cast<T&>(*this) = origem; }
};

// ---- identity and identification ------------------------------------------------------------------

class TInfNFe {
public:
  // Has to be spelled out, because declaring the copy constructor below stops the compiler from
  // generating a default one.
  TInfNFe() = default;
  // A copy stores the source's version as read: an unset version becomes an explicit 2.0.
  TInfNFe(const TInfNFe& o) : ID(o.ID), FVersao(o.Versao()) {}
  // Copies through Versao() and not the raw field: a source holding 0 leaves 2.0 in the target, a
  // source holding 4.0 leaves 4.0. Even assigning an object to itself turns an unset version into
  // 2.0. The declared copy operations also suppress the implicit moves, so moving a TNFe copies
  // this member by the same rule.
  TInfNFe& operator=(const TInfNFe& o) {
    ID = o.ID;
    FVersao = o.Versao();
    return *this;
  }
  // Written here because TInfNFe does not derive from TAtribuivel; it goes through operator= and
  // so makes the version explicit too.
  void Assign(const TInfNFe& o) { *this = o; }

  // The reader stores the attribute as found and demands only that it holds a digit. The protocol
  // check compares it with the protocol's key after dropping a leading "NFe", so that prefix may
  // be absent.
  std::string ID;   // "NFe" followed by the 44-digit key
  // Zero and negative values count as unset. Since the reader branches on versions below 3 and
  // from 4 up, an unset version follows the layout 2.00 path.
  double Versao() const { return FVersao > 0 ? FVersao : 2.0; }
  // Stores the value unchecked; the fallback is applied on reading, so SetVersao(0) returns the
  // object to the unset state.
  void SetVersao(double v) { FVersao = v; }
  // versao="4.00": two decimals and a point whatever the locale.
  std::string VersaoStr() const;

private:
  // Raw value, with 0 for unset. Read it through Versao(), or the 2.0 fallback is lost.
  double FVersao = 0;
};

struct TinfNFeSupl : TAtribuivel<TinfNFeSupl> {
  // Kept without CDATA marks when it comes from the reader, which strips them.
  std::string qrCode;
  std::string urlChave;
};

struct TRefNF : TAtribuivel<TRefNF> {
  int cUF = 0;
  std::string AAMM;
  std::string CNPJ;
  int modelo = 0;
  int serie = 0;
  int nNF = 0;
};

struct TRefNFP : TAtribuivel<TRefNFP> {
  int cUF = 0;
  std::string AAMM;
  std::string CNPJCPF;
  std::string IE;
  // Text, unlike the int in TRefNF, so that "04" keeps its leading zero. The reader stores "0"
  // when the XML gives no digit.
  std::string modelo;
  int serie = 0;
  int nNF = 0;
};

struct TRefECF : TAtribuivel<TRefECF> {
  TdfECFModRef modelo = ECFModRefVazio;
  std::string nECF;
  std::string nCOO;
};

// One referenced document, with room for every kind at once. No field says which kind it is; that
// shows only in which of the members are filled, so code that changes an item from one kind to
// another must clear the old member.
struct TNFrefCollectionItem : TAtribuivel<TNFrefCollectionItem> {
  std::string refNFe;
  std::string refCTe;
  TRefNF RefNF;
  TRefNFP RefNFP;
  TRefECF RefECF;
};
using TNFrefCollection = TListaObjetosFiscal<TNFrefCollectionItem>;

// The reader fills this group differently by layout: some fields stay at their initial values in a
// 2.00 document, others in a 3.10 or 4.00 one. A default here may therefore mean that the field
// was never looked for.
struct TIde : TAtribuivel<TIde> {
  int cUF = 0;
  // The reader stores -2 when the XML has no code or a zero one, which keeps that case apart from
  // the 0 of a document that was never read.
  int cNF = 0;
  std::string natOp;
  // Starts at ipVista, whereas the field of the same name in a payment item starts at ipNenhum;
  // the two are separate values and neither updates the other.
  TdfIndicadorPagamento indPag = ipVista;
  int modelo = 0;
  int serie = 0;
  int nNF = 0;
  // Date only when read from a layout below 3, date with time from 3 on. Comparing two documents
  // by this field has to allow for the missing time.
  TDateTime dEmi = 0;
  TDateTime dSaiEnt = 0;
  // Filled only below version 3. From version 3 on the time is part of dSaiEnt and this stays as
  // it was.
  TDateTime hSaiEnt = 0;
  TdfTipoNFe tpNF = tnEntrada;
  // Read from version 3 on only, like indFinal and indPres; a fresh document read from layout 2.00
  // keeps doInterna.
  TdfDestinoOperacao idDest = doInterna;
  int cMunFG = 0;
  TNFrefCollection NFref;
  TdfTipoImpressao tpImp = tiSemGeracao;
  TdfTipoEmissao tpEmis = teNormal;
  int cDV = 0;
  TdfTipoAmbiente tpAmb = taProducao;
  TdfFinalidadeNFe finNFe = fnNormal;
  TdfConsumidorFinal indFinal = cfNao;
  TdfPresencaComprador indPres = pcNao;
  TdfProcessoEmissao procEmi = peAplicativoContribuinte;
  std::string verProc;
  TDateTime dhCont = 0;
  std::string xJust;
};

// ---- parties ---------------------------------------------------------------------------------------

// Address of the issuer and of the addressee (the same fields).
struct TEndereco {
  // This base has no Assign of its own: each derived address adds TAtribuivel for its own type, so
  // that Assign copies the complete derived object and not just the address part.
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  int cMun = 0;
  std::string xMun;
  std::string UF;
  int CEP = 0;
  // Starts at 0 with an empty xPais. The Brazilian default is applied to the issuer's and the
  // addressee's address only, so pick-up and delivery places can still hold 0 after a read.
  int cPais = 0;
  std::string xPais;
  std::string fone;
};
// A type apart from TenderDest although the fields are equal: the Assign of one does not take the
// other. To copy between them, go through the common TEndereco base.
struct TenderEmit : TEndereco, TAtribuivel<TenderEmit> {};
struct TenderDest : TEndereco, TAtribuivel<TenderDest> {};

struct TEmit : TAtribuivel<TEmit> {
  std::string CNPJCPF;
  std::string xNome;
  std::string xFant;
  TenderEmit EnderEmit;
  std::string IE;
  std::string IEST;
  std::string IM;
  std::string CNAE;
  TdfCRT CRT = crtRegimeNormal;
};

struct TAvulsa : TAtribuivel<TAvulsa> {
  std::string CNPJ;
  std::string xOrgao;
  std::string matr;
  std::string xAgente;
  std::string fone;
  std::string UF;
  std::string nDAR;
  TDateTime dEmi = 0;
  Currency vDAR;
  std::string repEmi;
  TDateTime dPag = 0;
};

struct TDest : TAtribuivel<TDest> {
  std::string CNPJCPF;
  std::string idEstrangeiro;
  std::string xNome;
  TenderDest EnderDest;
  // Depends on how the document was read. A missing dest group sets inNaoContribuinte, a layout
  // below 3 leaves the value alone, and from version 3 on it comes from the XML.
  TdfindIEDest indIEDest = inContribuinte;
  std::string IE;
  std::string ISUF;
  std::string IM;
  std::string Email;
};

// Pick-up and delivery places: a party with an address.
struct TLocal : TEndereco {
  // These fields join the address through inheritance, so code that takes a TLocal reference
  // serves both TRetirada and TEntrega, as the reader does.
  std::string CNPJCPF;
  std::string xNome;
  std::string Email;
  std::string IE;
};
struct TRetirada : TLocal, TAtribuivel<TRetirada> {};
struct TEntrega : TLocal, TAtribuivel<TEntrega> {};

struct TautXMLCollectionItem : TAtribuivel<TautXMLCollectionItem> {
  std::string CNPJCPF;
};
using TautXMLCollection = TListaObjetosFiscal<TautXMLCollectionItem>;

// ---- product ---------------------------------------------------------------------------------------

struct TNVECollectionItem : TAtribuivel<TNVECollectionItem> {
  std::string NVE;
};
using TNVECollection = TListaObjetosFiscal<TNVECollectionItem>;

struct TAdiCollectionItem : TAtribuivel<TAdiCollectionItem> {
  int nAdicao = 0;
  int nSeqAdi = 0;
  std::string cFabricante;
  Currency vDescDI;
  std::string nDraw;
};
using TAdiCollection = TListaObjetosFiscal<TAdiCollectionItem>;

struct TDICollectionItem : TAtribuivel<TDICollectionItem> {
  std::string nDi;
  TDateTime dDi = 0;
  std::string xLocDesemb;
  std::string UFDesemb;
  TDateTime dDesemb = 0;
  TdfTipoViaTransp tpViaTransp = tvMaritima;
  Currency vAFRMM;
  TdfTipoIntermedio tpIntermedio = tiContaPropria;
  std::string CNPJ;
  std::string UFTerceiro;
  std::string cExportador;
  // A list inside a list item: copying one import declaration, or the product that holds it,
  // copies these additions as well.
  TAdiCollection adi;
};
using TDICollection = TListaObjetosFiscal<TDICollectionItem>;

struct TdetExportCollectionItem : TAtribuivel<TdetExportCollectionItem> {
  std::string nDraw;
  std::string nRE;
  std::string chNFe;
  Currency qExport;
};
using TdetExportCollection = TListaObjetosFiscal<TdetExportCollectionItem>;

struct TRastroCollectionItem : TAtribuivel<TRastroCollectionItem> {
  std::string nLote;
  Currency qLote;
  TDateTime dFab = 0;
  TDateTime dVal = 0;
  std::string cAgreg;
};
using TRastroCollection = TListaObjetosFiscal<TRastroCollectionItem>;

struct TveicProd : TAtribuivel<TveicProd> {
  TdfTipoOperacao tpOP = toVendaConcessionaria;
  std::string chassi;
  std::string cCor;
  std::string xCor;
  std::string pot;
  std::string Cilin;   // written as the tag CM3
  std::string pesoL;
  std::string pesoB;
  std::string nSerie;
  std::string tpComb;
  std::string nMotor;
  std::string CMT;
  std::string dist;
  int anoMod = 0;
  int anoFab = 0;
  std::string tpPint;
  int tpVeic = 0;
  int espVeic = 0;
  std::string VIN;
  TdfCondicaoVeiculo condVeic = cvAcabado;
  std::string cMod;
  std::string cCorDENATRAN;
  int lota = 0;
  int tpRest = 0;

  // Description of the fuel type; tpComb itself when it is no known code.
  std::string CombDescricao() const;
};

struct TmedCollectionItem : TAtribuivel<TmedCollectionItem> {
  std::string cProdANVISA;
  std::string xMotivoIsencao;
  std::string nLote;
  Currency qLote;
  TDateTime dFab = 0;
  TDateTime dVal = 0;
  Currency vPMC;
};
using TmedCollection = TListaObjetosFiscal<TmedCollectionItem>;

struct TarmaCollectionItem : TAtribuivel<TarmaCollectionItem> {
  TdfTipoArma tpArma = taUsoPermitido;
  std::string nSerie;
  std::string nCano;
  std::string descr;
};
using TarmaCollection = TListaObjetosFiscal<TarmaCollectionItem>;

struct TCIDE : TAtribuivel<TCIDE> {
  Currency qBCProd;
  Currency vAliqProd;
  Currency vCIDE;
};

struct TICMSComb : TAtribuivel<TICMSComb> {
  Currency vBCICMS;
  Currency vICMS;
  Currency vBCICMSST;
  Currency vICMSST;
};

struct TICMSInter : TAtribuivel<TICMSInter> {
  Currency vBCICMSSTDest;
  Currency vICMSSTDest;
};

struct TICMSCons : TAtribuivel<TICMSCons> {
  Currency vBCICMSSTCons;
  Currency vICMSSTCons;
  std::string UFcons;
};

struct Tencerrante : TAtribuivel<Tencerrante> {
  int nBico = 0;
  int nBomba = 0;
  int nTanque = 0;
  Currency vEncIni;
  Currency vEncFin;
};

struct TComb : TAtribuivel<TComb> {
  int cProdANP = 0;
  Currency pMixGN;
  std::string descANP;
  Currency pGLP;
  Currency pGNn;
  Currency pGNi;
  Currency vPart;
  std::string CODIF;
  Currency qTemp;
  std::string UFcons;
  TCIDE CIDE;
  TICMSComb ICMS;
  TICMSInter ICMSInter;
  TICMSCons ICMSCons;
  Tencerrante encerrante;
};

struct TProd : TAtribuivel<TProd> {
  std::string cProd;
  // The item's number is kept with the product, although the layout writes it as an attribute of
  // the enclosing det element. It is a plain field: adding, removing or reordering items does not
  // renumber it.
  int nItem = 0;
  std::string cEAN;
  std::string xProd;
  std::string NCM;
  TNVECollection NVE;
  std::string EXTIPI;
  std::string CFOP;
  std::string uCom;
  Currency qCom;
  // A double, like vUnTrib, because unit prices may carry up to ten decimals while a Currency
  // keeps four: 0.123456 would become 0.1235, and multiplying by the quantity would magnify the
  // difference.
  double vUnCom = 0;
  Currency vProd;
  std::string cEANTrib;
  std::string uTrib;
  Currency qTrib;
  double vUnTrib = 0;
  Currency vFrete;
  Currency vSeg;
  Currency vDesc;
  Currency vOutro;
  TdfIndicadorTotal IndTot = itSomaTotalNFe;
  TDICollection DI;
  std::string xPed;
  std::string nItemPed;
  TdetExportCollection detExport;
  TRastroCollection rastro;
  // Held by value in every product, as comb is, so each item has a vehicle and a fuel record even
  // when it is neither. Absence has to be judged from the fields, whereas med, arma and the other
  // lists show it by being empty.
  TveicProd veicProd;
  TmedCollection med;
  TarmaCollection arma;
  TComb comb;
  std::string nRECOPI;
  std::string nFCI;
  std::string CEST;
  TdfIndEscala indEscala = ieNenhum;
  std::string CNPJFab;
  std::string cBenef;
};

// ---- item taxes ------------------------------------------------------------------------------------

// One record carries the fields of every ICMS situation; CST (normal regime) or CSOSN (Simples
// Nacional) selects which of them the writer emits.
struct TICMS : TAtribuivel<TICMS> {
  TdfOrigemMercadoria orig = oeNacional;
  TdfCSTIcms CST = cst00;
  // Starts empty while CST starts at cst00, so a new item reads as normal regime. That matches the
  // issuer's initial CRT, crtRegimeNormal; changing the issuer's regime does not touch the items.
  TdfCSOSNIcms CSOSN = csosnVazio;
  TdfDeterminacaoBaseIcms modBC = dbiMargemValorAgregado;
  Currency pRedBC;
  Currency vBC;
  Currency pICMS;
  Currency vICMS;
  TdfDeterminacaoBaseIcmsST modBCST = dbisPrecoTabelado;
  Currency pMVAST;
  Currency pRedBCST;
  Currency vBCST;
  Currency pICMSST;
  Currency vICMSST;
  std::string UFST;
  Currency pBCOp;
  Currency vBCSTRet;
  Currency vICMSSTRet;
  // The initial value is an actual reason and no marker for "none", so this field alone cannot
  // tell an untouched record from one read with that reason.
  TdfMotivoDesoneracaoICMS motDesICMS = mdiTaxi;
  Currency pCredSN;
  Currency vCredICMSSN;
  Currency vBCSTDest;
  Currency vICMSSTDest;
  Currency vICMSDeson;
  Currency vICMSOp;
  Currency pDif;
  Currency vICMSDif;
  Currency vBCFCP;
  Currency pFCP;
  Currency vFCP;
  Currency vBCFCPST;
  Currency pFCPST;
  Currency vFCPST;
  Currency vBCFCPSTRet;
  Currency pFCPSTRet;
  Currency vFCPSTRet;
  Currency pST;
  Currency pRedBCEfet;
  Currency vBCEfet;
  Currency pICMSEfet;
  Currency vICMSEfet;
  Currency vICMSSubstituto;
};

struct TIPI : TAtribuivel<TIPI> {
  std::string clEnq;
  std::string CNPJProd;
  std::string cSelo;
  int qSelo = 0;
  std::string cEnq;
  TdfCstIpi CST = ipi00;
  Currency vBC;
  Currency qUnid;
  Currency vUnid;
  Currency pIPI;
  Currency vIPI;
};

struct TII : TAtribuivel<TII> {
  // Spelled vBc here and in TPISST but vBC in the other tax records. C++ tells them apart, so a
  // template written over the tax structs cannot rely on one name.
  Currency vBc;
  Currency vDespAdu;
  Currency vII;
  Currency vIOF;
};

struct TPIS : TAtribuivel<TPIS> {
  TdfCstPis CST = pis01;
  Currency vBC;
  Currency pPIS;
  Currency vPIS;
  Currency qBCProd;
  Currency vAliqProd;
};

struct TPISST : TAtribuivel<TPISST> {
  Currency vBc;
  Currency pPis;
  Currency qBCProd;
  Currency vAliqProd;
  Currency vPIS;
};

struct TCOFINS : TAtribuivel<TCOFINS> {
  TdfCstCofins CST = cof01;
  Currency vBC;
  Currency pCOFINS;
  Currency vCOFINS;
  Currency vBCProd;
  Currency vAliqProd;
  Currency qBCProd;
};

struct TCOFINSST : TAtribuivel<TCOFINSST> {
  Currency vBC;
  Currency pCOFINS;
  Currency qBCProd;
  Currency vAliqProd;
  Currency vCOFINS;
};

struct TISSQN : TAtribuivel<TISSQN> {
  Currency vBC;
  Currency vAliq;
  Currency vISSQN;
  int cMunFG = 0;
  std::string cListServ;
  // Has an explicit empty value, unlike indISSRet, indISS and indIncentivo below, which start at
  // ordinary values.
  TdfISSQNcSitTrib cSitTrib = ISSQNcSitTribVazio;
  Currency vDeducao;
  Currency vOutro;
  Currency vDescIncond;
  Currency vDescCond;
  TdfindISSRet indISSRet = iirSim;
  Currency vISSRet;
  TdfindISS indISS = iiExigivel;
  std::string cServico;
  int cMun = 0;
  int cPais = 0;
  std::string nProcesso;
  TdfindIncentivo indIncentivo = iiSim;
};

struct TICMSUFDest : TAtribuivel<TICMSUFDest> {
  Currency vBCUFDest;
  Currency vBCFCPUFDest;
  Currency pFCPUFDest;
  Currency pICMSUFDest;
  Currency pICMSInter;
  Currency pICMSInterPart;
  Currency vFCPUFDest;
  Currency vICMSUFDest;
  Currency vICMSUFRemet;
};

struct TImposto : TAtribuivel<TImposto> {
  Currency vTotTrib;
  // ICMS and ISSQN sit side by side, both always present; nothing in this struct makes them
  // exclude each other, so the choice rests with whoever fills or writes the item.
  TICMS ICMS;
  TIPI IPI;
  TII II;
  TPIS PIS;
  TPISST PISST;
  TCOFINS COFINS;
  TCOFINSST COFINSST;
  TISSQN ISSQN;
  TICMSUFDest ICMSUFDest;
};

struct TDetCollectionItem : TAtribuivel<TDetCollectionItem> {
  TProd Prod;
  TImposto Imposto;
  // Kept on the item and not in Imposto, so copying only the taxes from one item to another leaves
  // pDevol and vIPIDevol behind.
  Currency pDevol;
  Currency vIPIDevol;
  std::string infAdProd;
};
using TDetCollection = TListaObjetosFiscal<TDetCollectionItem>;

// ---- totals ----------------------------------------------------------------------------------------

struct TICMSTot : TAtribuivel<TICMSTot> {
  // The totals are stored figures, not sums worked out from Det. After an item is changed they
  // keep their old values until someone sets them again.
  Currency vBC;
  Currency vICMS;
  Currency vICMSDeson;
  Currency vFCPUFDest;
  Currency vICMSUFDest;
  Currency vICMSUFRemet;
  Currency vFCP;
  Currency vBCST;
  Currency vST;
  Currency vFCPST;
  Currency vFCPSTRet;
  Currency vProd;
  Currency vFrete;
  Currency vSeg;
  Currency vDesc;
  Currency vII;
  Currency vIPI;
  Currency vIPIDevol;
  Currency vPIS;
  Currency vCOFINS;
  Currency vOutro;
  Currency vNF;
  Currency vTotTrib;
};

struct TISSQNtot : TAtribuivel<TISSQNtot> {
  Currency vServ;
  Currency vBC;
  Currency vISS;
  Currency vPIS;
  Currency vCOFINS;
  // From here to cRegTrib the fields are read from version 3 on only. A layout 2.00 document fills
  // just the five amounts above and leaves this date at 0, meaning not set.
  TDateTime dCompet = 0;
  Currency vDeducao;
  Currency vOutro;
  Currency vDescIncond;
  Currency vDescCond;
  Currency vISSRet;
  TdfRegTribISSQN cRegTrib = RTISSMicroempresaMunicipal;
};

struct TretTrib : TAtribuivel<TretTrib> {
  Currency vRetPIS;
  Currency vRetCOFINS;
  Currency vRetCSLL;
  Currency vBCIRRF;
  Currency vIRRF;
  Currency vBCRetPrev;
  Currency vRetPrev;
};

struct TTotal : TAtribuivel<TTotal> {
  TICMSTot ICMSTot;
  TISSQNtot ISSQNtot;
  TretTrib retTrib;
};

// ---- transport -------------------------------------------------------------------------------------

struct TTransporta : TAtribuivel<TTransporta> {
  std::string CNPJCPF;
  std::string xNome;
  std::string IE;
  std::string xEnder;
  std::string xMun;
  std::string UF;
};

struct TretTransp : TAtribuivel<TretTransp> {
  Currency vServ;
  Currency vBCRet;
  Currency pICMSRet;
  Currency vICMSRet;
  std::string CFOP;
  // The reader converts this one strictly: a text beyond the int range raises an error and ends
  // the read.
  int cMunFG = 0;
};

struct TveicTransp : TAtribuivel<TveicTransp> {
  std::string placa;
  std::string UF;
  std::string RNTC;
};

struct TreboqueCollectionItem : TAtribuivel<TreboqueCollectionItem> {
  std::string placa;
  std::string UF;
  std::string RNTC;
};
using TreboqueCollection = TListaObjetosFiscal<TreboqueCollectionItem>;

struct TLacresCollectionItem : TAtribuivel<TLacresCollectionItem> {
  std::string nLacre;
};
using TLacresCollection = TListaObjetosFiscal<TLacresCollectionItem>;

struct TVolCollectionItem : TAtribuivel<TVolCollectionItem> {
  int qVol = 0;
  std::string esp;
  std::string marca;
  std::string nVol;
  Currency pesoL;
  Currency pesoB;
  // The seals belong to their own volume, not to the transport as a whole, so removing a volume
  // from Vol removes its seals too.
  TLacresCollection Lacres;
};
using TVolCollection = TListaObjetosFiscal<TVolCollectionItem>;

struct TTransp : TAtribuivel<TTransp> {
  TdfModalidadeFrete modFrete = mfContaEmitente;
  TTransporta Transporta;
  TretTransp retTransp;
  TveicTransp veicTransp;
  TVolCollection Vol;
  TreboqueCollection Reboque;
  std::string vagao;
  std::string balsa;
};

// ---- billing and payment ---------------------------------------------------------------------------

struct TFat : TAtribuivel<TFat> {
  std::string nFat;
  // Original, discount and net values are three independent fields; setting two of them does not
  // derive the third.
  Currency vOrig;
  Currency vDesc;
  Currency vLiq;
};

struct TDupCollectionItem : TAtribuivel<TDupCollectionItem> {
  std::string nDup;
  TDateTime dVenc = 0;
  Currency vDup;
};
using TDupCollection = TListaObjetosFiscal<TDupCollectionItem>;

struct TCobr : TAtribuivel<TCobr> {
  TFat Fat;
  TDupCollection Dup;
};

struct TpagCollectionItem : TAtribuivel<TpagCollectionItem> {
  // Has ipNenhum as its start, so a payment that does not state the indicator can be told from one
  // that states ipVista.
  TdfIndicadorPagamento indPag = ipNenhum;
  TdfFormaPagamento tPag = fpDinheiro;
  Currency vPag;
  // This and the three fields below are filled only when the payment has a card group. For a cash
  // payment tBand still holds bcVisa, so the brand means nothing by itself.
  TtpIntegra tpIntegra = tiNaoInformado;
  std::string CNPJ;
  TdfBandeiraCartao tBand = bcVisa;
  std::string cAut;
};

// The payment list also carries the change given.
class TpagCollection : public TListaObjetosFiscal<TpagCollectionItem> {
public:
  // One amount for the whole list, not per payment. The reader fills it from version 4 on only.
  Currency vTroco;
  // The implicit assignment copies both the items and vTroco. Assigning through a reference to the
  // base list would copy the items alone and leave the old change in place.
  void Assign(const TpagCollection& o) { *this = o; }
};

// ---- additional information, export, purchase, sugar cane, technical responsible ------------------

struct TobsContCollectionItem : TAtribuivel<TobsContCollectionItem> {
  // An attribute in the XML, while xTexto is an element; the reader fetches the two by different
  // calls.
  std::string xCampo;
  std::string xTexto;
};
using TobsContCollection = TListaObjetosFiscal<TobsContCollectionItem>;

struct TobsFiscoCollectionItem : TAtribuivel<TobsFiscoCollectionItem> {
  std::string xCampo;
  std::string xTexto;
};
using TobsFiscoCollection = TListaObjetosFiscal<TobsFiscoCollectionItem>;

struct TprocRefCollectionItem : TAtribuivel<TprocRefCollectionItem> {
  std::string nProc;
  TdfIndicadorProcesso indProc = ipSEFAZ;
};
using TprocRefCollection = TListaObjetosFiscal<TprocRefCollectionItem>;

struct TInfAdic : TAtribuivel<TInfAdic> {
  std::string infAdFisco;
  std::string infCpl;
  TobsContCollection obsCont;
  TobsFiscoCollection obsFisco;
  TprocRefCollection procRef;
};

struct TExporta : TAtribuivel<TExporta> {
  std::string UFembarq;
  std::string xLocEmbarq;
  std::string UFSaidaPais;
  std::string xLocExporta;
  std::string xLocDespacho;
};

struct TCompra : TAtribuivel<TCompra> {
  std::string xNEmp;
  std::string xPed;
  std::string xCont;
};

struct TForDiaCollectionItem : TAtribuivel<TForDiaCollectionItem> {
  // Comes from an attribute of forDia and is converted strictly, so a number outside the int range
  // stops the whole read.
  int dia = 0;
  Currency qtde;
};
using TForDiaCollection = TListaObjetosFiscal<TForDiaCollectionItem>;

struct TDeducCollectionItem : TAtribuivel<TDeducCollectionItem> {
  std::string xDed;
  Currency vDed;
};
using TDeducCollection = TListaObjetosFiscal<TDeducCollectionItem>;

struct TCana : TAtribuivel<TCana> {
  std::string safra;
  std::string ref;
  TForDiaCollection fordia;
  // The three quantity totals are doubles, whereas each day's qtde is a Currency. Compare a sum of
  // days with a total by tolerance, not by equality.
  double qTotMes = 0;
  double qTotAnt = 0;
  double qTotGer = 0;
  TDeducCollection deduc;
  Currency vFor;
  Currency vTotDed;
  Currency vLiqFor;
};

struct TinfRespTec : TAtribuivel<TinfRespTec> {
  std::string CNPJ;
  std::string xContato;
  std::string email;
  std::string fone;
  int idCSRT = 0;
  std::string hashCSRT;
};

// ---- the document ----------------------------------------------------------------------------------

class TNFe : public TAtribuivel<TNFe> {
public:
  // Every group present; both addresses in Brazil (BRASIL, 1058); version unset (reads 2.00).
  TNFe();

  // Fills this document from an NF-e XML text through the XML reader (TNFeR, nfer.h); text that
  // is not UTF-8 is taken as Windows-1252. Returns the reader's alerts, one per line, empty when
  // the document was read whole; raises what the reader raises.
  std::string SetXMLString(std::string_view xml);

  // The reader fills this first, because the version steers the reading of the other groups and
  // the ID decides whether a protocol is accepted.
  TInfNFe infNFe;
  TIde Ide;
  TEmit Emit;
  TAvulsa Avulsa;
  TDest Dest;
  TRetirada Retirada;
  TEntrega Entrega;
  TautXMLCollection autXML;
  TDetCollection Det;
  TTotal Total;
  TTransp Transp;
  TCobr Cobr;
  // Reading a 2.00 document leaves this list untouched, so payments already held by a reused TNFe
  // remain after SetXMLString.
  TpagCollection pag;
  TInfAdic InfAdic;
  TExporta exporta;
  TCompra compra;
  TCana cana;
  TinfNFeSupl infNFeSupl;
  // Texts taken from the signature as they stand in the XML; changing other groups afterwards
  // leaves them as they were.
  TSignature signature;
  // Filled only when the protocol's key matches infNFe.ID. With no protocol, or one for another
  // document, the reader leaves it as it was: default values in a fresh object, the former
  // protocol in a reused one.
  TProcNFe procNFe;
  TinfRespTec infRespTec;
};

}  // namespace nfe
