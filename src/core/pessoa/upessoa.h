#pragma once
// TPessoa: the person entity shared by customers and suppliers. A person is one row of cdpes000
// (name, CPF/CNPJ, documents, address, e-mail); being a customer adds a row of cdcli000, being a
// supplier a row of cdfor000, each pointing back to the person. An object works in one role, set
// in PFC ("C" customer, "F" supplier) before any lookup or save. All SQL goes through the data
// module DM.
#include <optional>
#include <string>

#include "core/dm/ustructs.h"
#include "nfe/conversao.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/datetime.h"

class TDM;

// A natural person (kind 0) or a foreigner (6), by the person kinds of tbtip021: the person's
// document (PesDoc) is an identity document, not a state registration.
inline bool PessoaFisica(int tipo) { return tipo == 0 || tipo == 6; }

class TPessoa {
public:
  // PFC empty, then Limpa. The SQL goes through `dm`, the global DM when none is given.
  explicit TPessoa(TDM* dm = nullptr);
  virtual ~TPessoa() = default;

  // ---- properties (writable ones are plain fields; setting one only stores the value)
  std::string PFC;          // role: "C" customer, "F" supplier
  int cod = 0;              // CliCod / ForCod
  int codPes = 0;           // PesCod (CliCad / ForCad); 0: the person has no row yet
  std::string nom;          // PesNom: name, or the company's legal name
  std::string fan;          // PesFan: trade name
  std::string cnt;          // PesCnt: contact
  std::string cpfj;         // PesCPFJ
  std::string doc;          // PesDoc: identity document or state registration
  std::string docExp;       // PesDocExp
  std::string insmun;       // PesInsMun
  std::string suframa;      // PesSuf
  int pes = 0;              // PesTip: person kind (tbtip021)
  std::string ender;        // PesEnd
  std::string endnum;       // PesEndNum
  std::string cmp;          // PesCmp
  std::string bairro;       // PesBai
  std::string est;          // CidEst of the city; saved to PesEst
  const std::string& estIBGE() const { return FEIBGE; }   // CidEstIBGE of the city
  std::string cidIBGE;      // PesCidIBGE
  const std::string& cid() const { return FCid; }         // CidNom of the city
  const std::string& nac() const { return FNac; }         // CidNac of the city
  std::string nacIBGE;      // CidNacIBGE of the city (not saved)
  std::string cep;          // PesCep
  std::string email;        // PesEma
  TDateTime dti = 0;        // PesDti: registration date
  const std::string& usi() const { return FUsi; }         // PesUsi, written back as loaded
  Currency lim;             // CliLim: credit limit
  std::string ate;          // CliAte (kept in memory only)
  std::string sex;          // CliSex
  std::string civ;          // CliCiv (kept in memory only)
  TDateTime dtn = 0;        // CliDtn: date of birth
  int prf = 0;              // CliPrf (kept in memory only)
  int trt = 0;              // CliTrt (kept in memory only)
  std::string pai;          // CliPai
  std::string mae;          // CliMae
  std::string atvcli;       // CliAtv
  std::string ifi;          // CliCtaIFI: "N" one account per branch, else one across branches
  std::string endref;       // CliEndRef
  std::string atvfor;       // ForAtv
  std::string con;          // ForCon
  std::string contel;       // contact's phone, in memory only
  std::string vend;         // ForVnd
  std::string ventel;       // salesman's phone, in memory only
  std::string venema;       // ForVndEma
  nfe::TdfCRT CRT = nfe::crtRegimeNormal;   // ForCRT
  double alqIcms = 0;       // ForAlqSmp

  // ---- operations
  void Limpa();
  // Person code with this CPF/CNPJ (trimmed, compared exactly), or -1.
  int existeCPFJ(const std::string& CPFJ);
  // Customer role: the customer code of this person, or -1; other roles 0.
  int JaUsado(int CodPes);
  // Loads the person with this CPF/CNPJ (its digits) and its role row: -1 no such person, 1 the
  // customer role has no customer row for the person, 0 otherwise.
  int buscaCPFJ(const std::string& CPFJ);
  // Loads a customer or supplier by its role code: 0 found, -1 not found (or code 0).
  int buscaCod(int codigo);
  // Saves person and role row: 0, -1 the person was not written, -2 the role row was not.
  int grava();
  // Why the last grava failed, as the server refused it ("O valor informado não cabe no campo
  // ..."); empty after one that went through.
  const std::string& ErroGravacao() const { return FErroGravacao; }
  // 1 when another person has exactly this name.
  int ValidaNomeJaExiste(const std::string& Value);
  // 0 when CRT already is Value; otherwise sets it and returns 1.
  int ChecarCRT(nfe::TdfCRT Value);
  void PegaCli(TCli& c) const;
  void PegaFor(TFor& f) const;
  // The customer's photo bytes; none when it cannot be read.
  std::optional<std::string> GetFoto();
  // Customer's current-account balance before a date.
  double PegaSaldoCli(int fil, TDateTime dat);
  // The same, with the date-time of the move that holds it in `ult` (0 when none).
  double PegaSaldoCliPlus(int fil, TDateTime dat, TDateTime& ult);
  // Recomputes the running balances of the customer's moves from a date on. Only `fil` and
  // `dat` count. Returns 0.
  int AcertaSaldoCli(int fil, TDateTime dat, double val, const std::string& DC, const std::string& oque);
  // The search window, pre-filled with `car` (or `texto` followed by it): the chosen role code
  // after loading it, 0 when nothing was chosen.
  int pesquisa(char32_t car);
  int pesquisa(const std::string& texto, char32_t car);

private:
  TDM* dm_;
  TDM& Dm() const;
  int Executa(const std::string& sql);
  std::string FEIBGE, FCid, FNac, FUsi;
  std::string FErroGravacao;
  void CarregaPessoa(const std::string& onde);
  void CarregaCliente();
  void CarregaFornecedor();
  std::string CondicaoFilial(int fil) const;
  // Writes a row with a code: an existing code keeps the columns the statement does not list; a
  // new one (code 0) takes the highest code plus one, once more when another workstation took it
  // first. False when the statement failed.
  bool GravaLinha(const std::string& tabela, const std::string& campoCod, const std::string& maxSql, int& codigo,
                  const std::string& colunas);
};
