#include "core/dm/udm.h"

#include <cstring>
#include <iostream>

#include "core/dm/transacao.h"
#include "core/schema/esquema.h"
#include "platform/os/os.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/sysutils.h"

TDM* DM = nullptr;

std::function<void(const std::string&)> TDM::ShowMessage = [](const std::string& m) { std::cerr << m << '\n'; };
std::function<void(const std::string&)> TDM::ShowError = [](const std::string& m) { std::cerr << m << '\n'; };
std::function<void()> TDM::ProcessMessages = [] {};

namespace {

// Fixed parameters of the connection; HostName and Database are replaced at creation.
void SetConnectionParams(TStringList& p) {
  p.Clear();
  for (const char* line : {"DriverName=MySQL", "HostName=", "Database=", "User_Name=CyaOovb", "Password=Jhu542607",
                           "ServerCharSet=", "BlobSize=-1", "ErrorResourceFile=", "LocaleCode=0000",
                           "Compressed=False", "Encrypted=False", "ConnectTimeout=60", "Port=3309"})
    p.Add(line);
}

// Replaces the line named `name` by name=value, keeping its place (an empty value keeps the line).
void ReplaceParam(TStringList& p, std::string_view name, const std::string& value) {
  std::string line = std::string(name) + "=" + value;
  int i = p.IndexOfName(name);
  if (i >= 0) p[i] = line;
  else p.Add(line);
}

}  // namespace

TDM::TDM() : TDM(NoConnect) { DataModuleCreate(); }

TDM::TDM(NoConnectTag) {
  SetConnectionParams(dbQUIREL.Params);
  dbQUIREL.LoginPrompt = false;
  dbQUIREL.AfterConnect = [this](TSQLConnection&) { dbQUIRELAfterConnect(); };
  // Only names, addresses, descriptions and observations are kept as their first characters
  // when they do not fit; a code that does not fit is refused.
  dbQUIREL.SetFreeTexts(esquema::TextosLivres());
  struct { TSQLQuery* q; const char* name; } qs[] = {
      {&qrInterno, "qrInterno"}, {&qrGeral, "qrGeral"}, {&qrConsult, "qrConsult"}, {&qrDMConsult, "qrDMConsult"}};
  for (auto& x : qs) {
    x.q->Connection = &dbQUIREL;
    x.q->Name = x.name;
  }
}

TDM::~TDM() {
  DataModulrueDestroy();
  if (DM == this) DM = nullptr;
}

void TDM::DataModulrueDestroy() { FechaDB(); }

std::string TDM::ServerDatPath() { return ArquivoInstalado("c:\\pelmo\\quirel\\dat\\server.dat"); }

std::string TDM::LogDir() { return MapPath("c:\\pelmo\\QUIREL\\ret\\log\\"); }

void TDM::DataModuleCreate() {
  dbQUIREL.Close();
  Usuario = TIdOper{};
  dbQUIRELBeforeConnect();
}

void TDM::dbQUIRELBeforeConnect() {
  TIniFile ini(ServerDatPath());
  std::string primario = ini.ReadString("SERVER", "PRIMARIO", "LocalHost");
  std::string secundario = ini.ReadString("SERVER", "SECUNDARIO", "");
  std::string db = ini.ReadString("SERVER", "DB", "QUIREL");
  ReplaceParam(dbQUIREL.Params, "HostName", primario);
  ReplaceParam(dbQUIREL.Params, "Database", db);
  // The server's port is configuration too: "PORTA", when given, replaces the usual 3309.
  if (int64_t porta = 0; TryStrToInt(ini.ReadString("SERVER", "PORTA", ""), porta) && porta > 0)
    ReplaceParam(dbQUIREL.Params, "Port", std::to_string(porta));
  try {
    dbQUIREL.Open();
  } catch (const EDatabaseError& e) {
    ShowMessage("\nErro conectando ao Banco de Dados Primário");
    if (secundario.empty()) {
      // At creation the error reaches the application's error dialog; the module stays, unconnected.
      ShowError(e.Message());
      return;
    }
    ReplaceParam(dbQUIREL.Params, "HostName", secundario);
    ProcessMessages();
    try {
      dbQUIREL.Open();
    } catch (const EDatabaseError&) {
      ShowMessage("\nErro conectando ao Banco de Dados Secundário");
    }
  }
}

void TDM::dbQUIRELAfterConnect() {
  mMatriz = "N";
  mLoja = 0;
  TCliPel fresh;
  fresh.cod = CliPel.cod;
  fresh.fil = CliPel.fil;
  fresh.dat = CliPel.dat;
  fresh.inctmp = CliPel.inctmp;
  CliPel = fresh;
  FazConsult("select FilCod,FilFan,FilRaz,FilRed,FilEtq,FilCGC,FilCrt,FilAlqPis,FilAlqCof,FilInd from cdfil000 where FilAtu=" +
             QuotedStr("S"));
  // A failed or empty read leaves the branch unset (code 0, empty texts) instead of stopping the connect.
  if (qrConsult.Active() && !qrConsult.IsEmpty()) {
    qrConsult.First();
    mLoja = static_cast<int>(qrConsult.FieldByName("FilCod").AsInteger());
    CliPel.nom = qrConsult.FieldByName("FilRaz").AsString();
    CliPel.nomFan = qrConsult.FieldByName("FilFan").AsString();
    CliPel.nomRed = qrConsult.FieldByName("FilRed").AsString();
    CliPel.nomEtq = qrConsult.FieldByName("FilEtq").AsString();
    CliPel.CNPJ = qrConsult.FieldByName("FilCGC").AsString();
    CliPel.CRT = qrConsult.FieldByName("FilCrt").AsString();
    CliPel.PIS = qrConsult.FieldByName("FilAlqPis").AsFloat();
    CliPel.COF = qrConsult.FieldByName("FilAlqCof").AsFloat();
    CliPel.ind = qrConsult.FieldByName("FilInd").AsString();
  }
  CliPel.corDbg = 0xC0DCC0;
  if (mLoja == 1) mMatriz = "S";
  FazConsult("select * from tbsis000");
  if (qrConsult.Active() && !qrConsult.IsEmpty()) {
    qrConsult.First();
    if (TField* f = qrConsult.FindField("SisEsp")) CliPel.esp = f->AsString();
    if (TField* f = qrConsult.FindField("SisEnt")) CliPel.ent = f->AsString();
  }
}

bool TDM::AbreDB() {
  try {
    if (dbQUIREL.Connected()) dbQUIREL.Close();
    dbQUIREL.Open();
    return true;
  } catch (...) {
    return false;
  }
}

bool TDM::FechaDB() {
  try {
    dbQUIREL.Close();
  } catch (...) {
  }
  return true;
}

bool TDM::Runner(TSQLQuery& q, std::string_view sentenca, char E_A, const char* prefixo) {
  const bool jaFalhou = dbQUIREL.TransactionFailed();
  try {
    q.Close();
    q.SQL.Clear();
    q.SQL.Add(std::string(sentenca));
    if (E_A == 'E') q.ExecSQL();
    else q.Open();
    return true;
  } catch (const std::exception& e) {
    GravaLogErro(prefixo, sentenca, e);
    q.Close();
    // A value its column cannot hold was refused and the write undone: the clerk hears which
    // field, once (the later statements of that transaction repeat the refusal).
    if (auto* d = dynamic_cast<const EDatabaseError*>(&e); d && ValueRefusedError(d->ErrorCode) && !jaFalhou)
      ShowError(d->Message());
    return false;
  }
}

void TDM::FazConsult(std::string_view sentenca) { Runner(qrConsult, sentenca, 'A', "Con"); }
bool TDM::FazGeral(std::string_view sentenca, char E_A) { return Runner(qrGeral, sentenca, E_A, "Ger"); }
bool TDM::FazInterno(std::string_view sentenca, char E_A) { return Runner(qrInterno, sentenca, E_A, "Int"); }

void TDM::FazDMConsult(std::string_view sentenca) {
  qrDMConsult.Close();
  qrDMConsult.SQL.Clear();
  qrDMConsult.SQL.Add(std::string(sentenca));
  qrDMConsult.Open();
}

bool TDM::FazTransacao(std::string_view sentenca) {
  TErroSql erro;
  return FazTransacao(sentenca, erro);
}

bool TDM::FazTransacao(std::string_view sentenca, TErroSql& erro) {
  erro = TErroSql{};
  // A transaction the server refused for a deadlock was undone whole: it runs again from the
  // start a few times before the refusal counts as a failure. A lock wait has already waited
  // the session's time for a record another workstation holds: it is reported at once.
  for (int tentativa = 1;; ++tentativa) {
    try {
      dbQUIREL.StartTransaction();
      dbQUIREL.ExecuteDirect(sentenca);
      dbQUIREL.Commit();
      erro = TErroSql{};
      return true;
    } catch (const EDatabaseError& e) {
      try {
        dbQUIREL.Rollback();
      } catch (...) {
      }
      erro = {e.ErrorCode, e.Message()};
      bool recusada = e.ErrorCode == 1213;
      if (!recusada || tentativa >= 5) return false;
    } catch (const std::exception& e) {
      try {
        dbQUIREL.Rollback();
      } catch (...) {
      }
      erro = {0, e.what()};
      return false;
    } catch (...) {
      try {
        dbQUIREL.Rollback();
      } catch (...) {
      }
      erro = {0, ""};
      return false;
    }
  }
}

std::string SemTentarDeNovo(std::string_view falha) {
  std::string m(falha);
  const std::string lower = LowerCase(m);
  size_t t = lower.find("tente ");
  if (t == std::string::npos) return m;
  size_t fim = t + 6;
  for (const char* resto : {"novamente mais tarde", "novamente", "mais tarde"})
    if (lower.compare(fim, std::strlen(resto), resto) == 0) {
      fim += std::strlen(resto);
      break;
    }
  if (fim == t + 6) return m;   // "tente" of another advice ("tente outro produto")
  // the advice stands after a comma (", ", ",\r\n"); "acerte o cadastro e tente novamente" is
  // the advice to mend something first, and stays
  size_t ini = t;
  while (ini > 0 && (m[ini - 1] == ' ' || m[ini - 1] == '\r' || m[ini - 1] == '\n')) --ini;
  if (ini == 0 || m[ini - 1] != ',') return m;
  --ini;
  return m.substr(0, ini) + m.substr(fim);
}
