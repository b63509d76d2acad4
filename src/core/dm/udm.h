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

#include "platform/db/db.h"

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
  // Runners: "E" executes, any other letter opens. Failures are logged, never shown.
  void FazConsult(std::string_view sentenca);
  bool FazGeral(std::string_view sentenca, char E_A);
  bool FazInterno(std::string_view sentenca, char E_A);
  void FazDMConsult(std::string_view sentenca);   // exceptions reach the caller
  bool FazTransacao(std::string_view sentenca);

  // The settings file and the error-log folder, as mapped on this machine.
  static std::string ServerDatPath();
  static std::string LogDir();

  // ---- rights check, combo filling, report templates, named queries

  // ---- product, price, stock, label and till-load services

  // ---- fiscal, issuer, certificate, bank, address and phone lookups

  // ---- schema version and upgrade
  // Brings the schema to the newest version: applies every numbered step above the recorded
  // one (core/schema). Reports nothing; the result is always 0.
  int vChecaMudanca();
  // The recorded schema version (tbsis000.SisVerBco), its digits only; empty when unreadable.
  std::string PegaVersaoBD();
  // Applies one step's statement texts, each in a transaction of its own, and stamps the step
  // when none failed; true when stamped.
  bool FazPasso(const TStringList& lista, const std::string& passo);

private:
  bool Runner(TSQLQuery& q, std::string_view sentenca, char E_A, const char* prefixo);
};

extern TDM* DM;

// Writes the error log of a failed statement: "<log folder><prefixo>yyyymmddhhnnss.err" with the
// lines "Sentenca : ", "Mensagem : ", "Trace: " and "String: " (Windows-1252, CR LF). A second
// failure within the same second adds its lines to the same file. Never raises.
void GravaLogErro(std::string_view prefixo, std::string_view sentenca, const std::exception& e);
