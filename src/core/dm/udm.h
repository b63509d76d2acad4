#pragma once
// TDM: the data module, single gateway between the program and its database. One instance,
// held in the global DM, owns the connection dbQUIREL, the runner queries, the branch record
// reloaded after every connect, and (in the sections below) the module's lookups and services.
//
// Several areas of the program add members here. Each area keeps to its own section, marked by
// a comment line, and may define its member functions in its own .cpp files.
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dm/ustructs.h"
#include "platform/db/db.h"

class TComboBox;

// The logged-in operator (filled by the login from cdusu000).
struct TIdOper {
  std::string cod;   // UsuCod: written into every history row as the acting user
  std::string nom;   // UsuNom
  int niv = 0;       // UsuNiv: compared with a routine's level by the rights check
};

// The current branch and company, filled after every connect.
struct TCliPel {
  int cod = 0;               // not filled
  int fil = 0;               // not filled
  std::string nom;           // FilRaz
  std::string nomFan;        // FilFan
  std::string nomRed;        // FilRed
  std::string nomEtq;        // FilEtq
  std::string CNPJ;          // FilCGC
  std::string CRT;           // FilCrt
  double PIS = 0;            // FilAlqPis
  double COF = 0;            // FilAlqCof
  TDateTime dat = 0;         // not filled
  std::string esp;           // tbsis000.SisEsp: special-price mode
  std::string ent;           // tbsis000.SisEnt: entry mode
  int inctmp = 0;            // not filled
  std::string ind;           // FilInd: "S" for an industry
  int corDbg = 0;            // colour of the grids' selected row
};

class TDM {
public:
  // Creates the module and connects at once (DataModuleCreate). With NoConnect the module is
  // created unconnected and DataModuleCreate is left to the caller (tests adjust the
  // connection parameters first).
  enum NoConnectTag { NoConnect };
  TDM();
  explicit TDM(NoConnectTag);
  ~TDM();   // closes the connection
  TDM(const TDM&) = delete;
  TDM& operator=(const TDM&) = delete;

  // Where the module's messages go. The window layer routes them to its dialog service; by
  // default they are written to the standard error output.
  static std::function<void(const std::string&)> ShowMessage;   // information messages
  static std::function<void(const std::string&)> ShowError;     // the application's error dialog
  static std::function<void()> ProcessMessages;                  // lets pending messages run

  // ---- connection, branch record and SQL runners
  TSQLConnection dbQUIREL;
  TSQLQuery qrInterno;
  TSQLQuery qrGeral;
  TSQLQuery qrConsult;
  TSQLQuery qrDMConsult;

  int mLoja = 0;               // code of the current branch
  std::string mMatriz = "N";   // "S" when the current branch is the head office (branch 1)
  TIdOper Usuario;
  TCliPel CliPel;
  bool _MOD_PET_ = false;      // pet module present; set by the main form

  void DataModuleCreate();
  void DataModulrueDestroy();   // closes the connection; the destructor runs it
  void dbQUIRELBeforeConnect();
  void dbQUIRELAfterConnect();
  bool AbreDB();
  bool FechaDB();
  // Runners: "E" executes, any other letter opens. Failures are logged; only a value refused
  // by its column (ValueRefusedError) is also shown, through ShowError, naming the field.
  void FazConsult(std::string_view sentenca);
  bool FazGeral(std::string_view sentenca, char E_A);
  bool FazInterno(std::string_view sentenca, char E_A);
  void FazDMConsult(std::string_view sentenca);   // exceptions reach the caller
  bool FazTransacao(std::string_view sentenca);
  // The same, telling why it failed: the server's error number (0 when the failure did not come
  // from the server) and its message. Nothing is logged.
  struct TErroSql {
    unsigned codigo = 0;
    std::string mensagem;
  };
  bool FazTransacao(std::string_view sentenca, TErroSql& erro);

  // The settings file and the error-log folder, as mapped on this machine.
  static std::string ServerDatPath();
  static std::string LogDir();

  // ---- rights check, combo filling, report templates, named queries
  // 1 when the operator may run the routine `PodeOque` (a key absent from tbrot000 is free for
  // everybody; otherwise its RotNiv must not exceed Usuario.niv), 0 when refused. A failed
  // lookup refuses: an unreachable catalogue never opens a guarded routine.
  int UsuPode(const std::string& PodeOque);
  // Fills `cmb` with one item per row of `cds` (TGener objects by key kind "A", "N" or "D"),
  // with "NENHUM" first for price sets (prc "CnjDsc") and "TODOS" for branches and terminals.
  bool FillCmb(TComboBox& cmb, TDataSet& cds, const std::string& prc, const std::string& alf,
               const std::string& num, const std::string& A_N);
  int AchaCmb(const std::string& oque, const TStringList& cmb);   // -1 when absent
  int AchaCmbGen(TComboBox& cmb, const std::string& oque, const std::string& A_N);
  // Extracts the report template `recurso` to "c:\pelmo\QUIREL\ret\dat\" + recurso + ".fr3"
  // and returns that file's path; ExcluiReport deletes it.
  std::string CarregaReport(const std::string& recurso);
  void ExcluiReport(const std::string& recurso);

  // Named queries (besides the runners above), bound to dbQUIREL with their design-time
  // statements; screens rewrite numbered lines of some of them.
  TSQLQuery qrFecCaiHor, qrFecCaiInd, qrDetCai, qrDetPag, qrDetIte, qrFecCaiCai, qrFecCaiDat;
  TSQLQuery qrFecSan, qrAcePag, qrMapFis, qrMapFisPrd, qrCrtMov, qrCli, qrCliFot, qrCliFotSav;
  TSQLQuery qrCliHis, qrCliInd, qrMovCtaCor, qrTel, qrCnv, qrCnvCli, qrCnvVal, qrPet, qrPetCad;
  TSQLQuery qrPetFot, qrPetFotSav, qrEsp, qrRac, qrSrv, qrOrcAbt, qrLstCom, qrOrcCli, qrOrcDet;
  TSQLQuery qrPosOrc, qrUsu, qrUsuPrf, qrPrfDet, qrRot, qrMovBco, qrBco, qrCrt, qrCrtAdm, qrMot;
  TSQLQuery qrForPag, qrForMovPag, qrPrvCtaPag, qrMovPagInc, qrMovPagBai, qrMovPagEnt, qrPosCtaPag;
  TSQLQuery qrMovDsp, qrBsc, qrGrp, qrSbg, qrMar, qrIcm, qrTipUnd, qrOri, qrPIS, qrPreBsc, qrProd;
  TSQLQuery qrProdInt, qrProdCrg, qrPreDer, qrPreEst, qrEstxFil, qrPreIUF, qrPrePrm, qrCnj;
  TSQLQuery qrProXCnj, qrProCmp, qrProCmpIte, qrAltPre, qrAltPreDat, qrPreCnfGnd, qrMovEst, qrTrf;
  TSQLQuery qrTrfDet, qrCrgBal, qrDiv, qrRelInv, qrProdRel, qrProdMovRel, qrProdRelABC;
  TSQLQuery qrMovFinEstSai, qrMovFinEstEnt, qrMovFinEstTmp, qrFor, qrEntCap, qrMovEnt, qrMovEntTip;
  TSQLQuery qrMovEntFat, qrMovEntDet, qrMovEntNPr, qrEntDet, qrEntDetRep, qrPrdxEnt, qrEntNfe;
  TSQLQuery qrIncNfe, qrIncEntXML, qrEntSpd, qrRelNotEnt, qrRelNotEntSnt, qrRelNotEntAna, qrCot;
  TSQLQuery qrCotDet, qrCotFor, qrForTrc, qrForTrcAll, qrForTrcTot, qrNfeNot, qrNfeCap, qrNotIte;
  TSQLQuery qrNfeImp, qrNfeCor, qrEmiNot, qrFil, qrSis, qrTer, qrCid, qrCertificados, qrCrtDig;
  TSQLQuery qrCrtDigInc, qrSFMan;
  TClientDataSet cdsCid;   // over qrCid (its provider dspCid)
  // The named query of that name (case-insensitive), nullptr when none.
  TSQLQuery* ConsultaNomeada(std::string_view nome);

private:
  struct ConsultasNomeadasInit {
    explicit ConsultasNomeadasInit(TDM& dm);
  } consultasNomeadasInit_{*this};

public:

  // ---- product, price, stock, label and till-load services
  // Product code of a barcode or alternative code as typed; 0 when none (or not a number).
  int SeekProd(const std::string& codigo);
  // Everything an NF-e item needs of the product with this barcode or alternative code.
  TProd SeekProdIte(int fil, const std::string& codigo);
  // `prod` with its ICMS part for the nature's destination state.
  TProd PegaIUF(const TProd& prod, const TNatOp& NatOp);
  // Stock of a product in a branch: "E" adds, "S" subtracts, any other kind sets the quantity.
  // True when the stock row took the movement (screens that move stock in a transaction
  // undo it otherwise).
  bool FazEstoque(int fil, const std::string& E_S, int cod, double qtd);
  // Price ("A" normal, "B" special) or tax-code ("M") change with its history row, in one unit;
  // false when nothing could be written.
  bool FazAltPro(int cod, std::string Mot, const std::string& Ope, double VPre, double VPos, int APre, int APos);
  // The writes of a change whose previous price the caller read under lock itself.
  bool GravaAltPro(int cod, std::string Mot, const std::string& Ope, double VPre, double VPos, int APre, int APos);
  // Shelf-label queue: "CAD" queues, "IMP" marks printed, "ICJ" marks a price set's printed.
  int FazEtiqueta(TDateTime dat, int cod, const std::string& comando, Currency vnd);
  // The same, false when the statement failed.
  bool Etiqueta(TDateTime dat, int cod, const std::string& comando, Currency vnd);
  // History row of a new product and its stock row in every branch, in one unit; false when
  // nothing could be written.
  bool FazIncPro(int cod, const std::string& Ope, double Pre, int Imp);
  int TemCnjPre(int codigo);
  // Carries a price to every product of a price set, in one unit: both prices, and each member's
  // history of the price of kind `mot` with its own previous price. 0 done, 1 nothing changed
  // (a statement failed); `vna` and `usu` are no longer read.
  int AtualizaCnjPre(int cnj, bool CrgRap, Currency vna, Currency vnd, Currency vnp, const std::string& mot,
                     const std::string& usu);
  TProdFor PegaIntFor(int frn, const std::string& codfor);
  // PegaIntFor and SeekProd for many codes at once, one parameterised statement each, with the
  // answers those give one by one (the server compares the codes as it does there), in the
  // order of the codes given. Exceptions reach the caller.
  std::vector<TProdFor> PegaIntForLote(int frn, const std::vector<std::string>& codfor);
  std::vector<int> SeekProdLote(const std::vector<int64_t>& codigos);
  int FazIntFor(int frn, const std::string& codfor, int codInt, const std::string& und, int emb, double ind);
  // Quick-load rows of a product (and of its alternative codes) for every point-of-sale terminal.
  int ToIte(int64_t cba, TDateTime dat);
  std::string NomeArq(int PDV, int qual);
  bool TemPdv();
  TSaldoEstoque PegaSaldoDiario(int fil, int cod, TDateTime data);
  bool DadosProd(int64_t cba);
  bool DadosProdInt(int cod);

  // ---- fiscal, issuer, certificate, bank, address and phone lookups
  TNCM GetDadosNCM(const std::string& NCM, int ex);
  TCEST GetDadosCEST(const std::string& CEST);
  TCEST BuscaCEST(const std::string& NCM);
  // Takes the branch's next NF-e number (production for amb 1, homologation otherwise). Each
  // number is handed out once, also to workstations asking at the same moment.
  TNNFe PegaNumNfe(int fil, int amb);
  int NumNfe(bool inc);
  TCli PegaDadosEmi(int fil);
  // The branch's names, CNPJ and mail account from its row alone: also for a branch whose
  // city tbcid000 does not hold, for which PegaDadosEmi finds nothing (cod 0).
  TCli PegaContaFilial(int fil);
  TCONTRIB PegaDadosContr(int fil);
  // The branch's valid signing certificate; a file certificate comes in memory (PFXDados),
  // never written to disk.
  TCrtDig PegaCertDig(int fil);
  TNatOp LoadNatOp(int fil, int cod, int dpes, const std::string& UF);
  int LimpaAcumNF(int fil, int ide);
  int FazAcumNF(int fil, int ide, const std::string& CST, const std::string& CFOP, double alq, double tot, double bas,
                double icm, double basST, double icmST, double ipi, double dsn);
  static std::string ConvNat(const std::string& NAT);
  static int PesqNAT(const std::string& IND_EMIT, std::string NAT);
  TCrtInfo PegaCrtInfo(int crt);
  TCli PegaDadosCli(int cod);
  TFor PegaDadosFor(int cod);
  int PegaFil(const std::string& CNPJ);
  std::string NomeCliente() const { return CliPel.nom; }
  std::string NomeFilial(int fil);
  std::string ChecaServer(const std::string& chave);
  static std::string SysComputerName();
  int IncXmlEnt(int ide, const std::string& arq);
  // Fills `cid` with the municipalities of a state ("SP" when empty), keyed by their IBGE code.
  bool PegaMunEst(std::string est, TComboBox& cid);
  TMunic PegaDadosMunIBGE(const std::string& IBGE);
  TMunic PegaDadosMunNome(const std::string& est, const std::string& mun);
  // Packed phone texts: type in characters 1-2, area code 3-4, number 5-16, note 17-36.
  static std::string FormataTel(const TTel& tel);
  static TTel GetTel(const std::string& tel);
  static std::string PutTel(const TTel& tel);
  static TIdade GeraIdade(TDateTime dtN);
  // Posts ("E" removes) an amount into the bank's daily balances from `dat` on; false when one of
  // its statements failed (callers inside a TTransacao stop there).
  bool AcertaSaldoBco(int bco, TDateTime dat, double val, const std::string& DC, const std::string& oque);
  double PegaSaldoBco(int bco, TDateTime dat);
  static std::string ConvRef(const std::string& ref);

  // ---- schema version and upgrade
  // Brings the schema to the newest version: applies every numbered step above the recorded
  // one (core/schema). 0 when the schema is up to date; -1 when a step failed and the upgrade
  // stopped there (ErroAtualizacao then names the step and the server's error).
  int vChecaMudanca();
  std::string ErroAtualizacao;
  // The recorded schema version (tbsis000.SisVerBco), its digits only; empty when unreadable.
  std::string PegaVersaoBD();
  // Applies one step's statement texts, each in a transaction of its own, and stamps the step
  // when none failed (a statement refused because its work is already there counts as done);
  // true when stamped.
  bool FazPasso(const TStringList& lista, const std::string& passo);

private:
  bool Runner(TSQLQuery& q, std::string_view sentenca, char E_A, const char* prefixo);
};

extern TDM* DM;

// Writes the error log of a failed statement: "<log folder><prefixo>yyyymmddhhnnss.err" with the
// lines "Sentenca : ", "Mensagem : ", "Trace: " and "String: " (Windows-1252, CR LF). A second
// failure within the same second adds its lines to the same file. Never raises.
void GravaLogErro(std::string_view prefixo, std::string_view sentenca, const std::exception& e);
