/*
 * Carries out the work behind the connection interfaces. The setters only store values; Conectar
 * copies them into the database connection or the service pooler, a query wrapper runs one stored
 * statement at a time over the database connection, and the parameter accessor builds its tbsis001
 * statements on that wrapper. Reads convert the text of SisVal, while writes gather name, value
 * and type letter until Gravar sends them. The objects return themselves through shared_from_this,
 * so they must be made by New and held by a shared_ptr.
 */
#include "core/conexao/modelconexoes.h"

#include <limits>

namespace {

// "'X' não é ..." as the conversion errors of the runtime read.
[[noreturn]] void ErroConversao(const std::string& texto, const char* oque) {
  throw EConvertError("'" + texto + "' não é " + oque);
}

// Reads one numeric part of a date text; inicio counts from 1. Copy returns less than asked when
// the text ends early, so the size check stops "2024-1" from passing as month 1. The error quotes
// the whole text, not just the part.
int ParteData(const std::string& s, int64_t inicio, int64_t tamanho, int minimo, int maximo) {
  int64_t v;
  std::string parte = Copy(s, inicio, tamanho);
  if (int64_t(parte.size()) != tamanho || !TryStrToInt(parte, v) || v < minimo || v > maximo)
    ErroConversao(s, "uma data e hora válida");
  return int(v);
}

}  // namespace

// ---- database connection -------------------------------------------------------------------

TModelConexaoFiredac::TModelConexaoFiredac() : FConexao(std::make_unique<TSQLConnection>()) {}
TModelConexaoFiredac::~TModelConexaoFiredac() = default;

std::shared_ptr<iModelConexao> TModelConexaoFiredac::New() { return std::make_shared<TModelConexaoFiredac>(); }

std::shared_ptr<iModelConexao> TModelConexaoFiredac::Conectar() {
  if (FConexao->Connected()) FConexao->Close();
  TStringList& p = FConexao->Params;
  // Without this a second Conectar would add its settings after those of the first.
  p.Clear();
  p.Add("Database=" + FDataBase);
  p.Add("User_Name=" + FUserName);
  p.Add("Password=" + FPassword);
  p.Add("HostName=" + FServer);
  // Call Porta before Conectar: the default in the shared base is the companion service's port,
  // not the database's.
  p.Add("Port=" + IntToStr(FPorta));
  FConexao->Open();
  return shared_from_this();
}

// The pointer is still owned by this object, so it is valid only while someone holds the
// connection.
TComponenteConexao TModelConexaoFiredac::EndConexao() { return FConexao.get(); }

// ---- service pooler --------------------------------------------------------------------------

TModelConexaoDW::TModelConexaoDW() : FConexao(std::make_unique<TRESTClientPooler>()) {}
TModelConexaoDW::~TModelConexaoDW() = default;

std::shared_ptr<iModelConexao> TModelConexaoDW::New() { return std::make_shared<TModelConexaoDW>(); }

// The pooler gets a copy of the settings, so a setter called after Conectar has no effect on it
// until Conectar runs again.
std::shared_ptr<iModelConexao> TModelConexaoDW::Conectar() {
  TRESTClientPooler& c = *FConexao;
  c.DataRoute = FDataBase.empty() ? std::string() : "/pelmo/" + FDataBase + "/";
  c.DataCompression = true;
  c.Encoding = FEncoding;
  c.Host = FServer;
  c.Porta = FPorta;
  c.ProxyBasicAuth = false;
  c.Https = false;
  c.AuthenticationOn = !FUserName.empty();
  c.UserName = FUserName;
  c.Password = FPassword;
  c.RequestTimeOut = FRequestTimeOut;
  c.WelcomeMessage = FWelcomeMessage;
  return shared_from_this();
}

TComponenteConexao TModelConexaoDW::EndConexao() { return FConexao.get(); }

std::shared_ptr<iModelConexaoParametros> TModelConexaoDW::Encoding(const std::string& Value) {
  FEncoding = EncodingDoTexto(Value);
  return Self();
}

// ---- query wrapper ---------------------------------------------------------------------------

TModelConexoesDataSetFireDac::TModelConexoesDataSetFireDac(std::shared_ptr<iModelConexao> Conexao)
    : FConexao(std::move(Conexao)) {
  TComponenteConexao componente = FConexao ? FConexao->EndConexao() : TComponenteConexao{};
  TSQLConnection** banco = std::get_if<TSQLConnection*>(&componente);
  // Two cases end here: a pooler makes get_if return null, and an empty Conexao gives a default
  // variant, which holds a null TSQLConnection pointer.
  if (!banco || !*banco) throw EInvalidCast("Conversão de tipo inválida");
  FTable = std::make_unique<TSQLQuery>(*banco);
}

TModelConexoesDataSetFireDac::~TModelConexoesDataSetFireDac() = default;

std::shared_ptr<iModelDataSet> TModelConexoesDataSetFireDac::New(std::shared_ptr<iModelConexao> Conexao) {
  return std::make_shared<TModelConexoesDataSetFireDac>(std::move(Conexao));
}

// Leaves the cursor on the first row. A database exception passes through unchanged here, unlike
// in EndExecute.
std::shared_ptr<iModelDataSet> TModelConexoesDataSetFireDac::Open() {
  FTable->Close();
  FTable->SQL.Clear();
  FTable->SQL.Add(FSentenca);
  FTable->Open();
  FTable->First();
  return shared_from_this();
}

// Sends nothing: the text waits for Open or EndExecute, and a later call replaces it.
std::shared_ptr<iModelDataSet> TModelConexoesDataSetFireDac::Sentenca(std::string aSentenca) {
  FSentenca = std::move(aSentenca);
  return shared_from_this();
}

bool TModelConexoesDataSetFireDac::EndExecute() {
  try {
    FTable->Close();
    FTable->SQL.Clear();
    FTable->SQL.Add(FSentenca);
    FTable->ExecSQL();
  } catch (const std::exception& e) {
    // The new exception keeps only the message, so a handler for the database's own exception
    // class does not catch it.
    throw Exception("Erro : " + std::string(e.what()));
  }
  return true;
}

TSQLQuery& TModelConexoesDataSetFireDac::EndDataSet() { return *FTable; }

// ---- system parameters -----------------------------------------------------------------------

TModelConexoesPegaParamFiredac::TModelConexoesPegaParamFiredac(std::shared_ptr<iModelDataSet> DataSet)
    : FDataSet(std::move(DataSet)) {}

std::shared_ptr<iModelPegaParam> TModelConexoesPegaParamFiredac::New(std::shared_ptr<iModelDataSet> DataSet) {
  return std::make_shared<TModelConexoesPegaParamFiredac>(std::move(DataSet));
}

std::string TModelConexoesPegaParamFiredac::getString(std::string Value) {
  FDataSet->Sentenca("select SisVal from tbsis001 where SisPar=" + QuotedStr(Value))->Open();
  TSQLQuery& q = FDataSet->EndDataSet();
  // A missing row and a stored empty text look the same to the caller. The value leaves as a
  // string of its own, so the shared query can run another statement at once.
  return q.IsEmpty() ? std::string() : q.FieldByName("SisVal").AsString();
}

int32_t TModelConexoesPegaParamFiredac::getInt(std::string Value) {
  std::string s = getString(std::move(Value));
  int64_t v;
  // Parsed in 64 bits and then checked against the 32-bit range: "3000000000" raises EConvertError
  // instead of wrapping to a negative number.
  if (!TryStrToInt(s, v) || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    ErroConversao(s, "um valor inteiro válido");
  return int32_t(v);
}

double TModelConexoesPegaParamFiredac::getFloat(std::string Value) {
  std::string s = getString(std::move(Value));
  double v;
  if (!TryStrToFloat(s, v)) ErroConversao(s, "um valor de ponto flutuante válido");
  return v;
}

TDateTime TModelConexoesPegaParamFiredac::getDate(std::string Value) {
  // "yyyy-mm-dd hh:nn:ss" read by position; the separators are not checked.
  std::string s = getString(std::move(Value));
  int ano = ParteData(s, 1, 4, 1, 9999);
  int mes = ParteData(s, 6, 2, 1, 12);
  int dia = ParteData(s, 9, 2, 1, 31);
  // The time is required: a text with the date alone gives an empty part here and raises. Whatever
  // follows position 19 is ignored.
  int hora = ParteData(s, 12, 2, 0, 23);
  int minuto = ParteData(s, 15, 2, 0, 59);
  int segundo = ParteData(s, 18, 2, 0, 59);
  TDateTime data;
  // ParteData checks the day only against 31, so "2024-02-30 10:00:00" gets this far and is
  // refused here.
  if (!TryEncodeDate(ano, mes, dia, data)) ErroConversao(s, "uma data e hora válida");
  // A TDateTime counts days, with the time as a fraction of one: 18:00:00 adds 0.75.
  return data + EncodeTime(hora, minuto, segundo, 0);
}

// Names the row for Gravar only; the get methods take the name as their argument.
std::shared_ptr<iModelPegaParam> TModelConexoesPegaParamFiredac::parametro(std::string Value) {
  FParametro = std::move(Value);
  return shared_from_this();
}

std::shared_ptr<iModelPegaParam> TModelConexoesPegaParamFiredac::usuario(std::string Value) {
  FUsuario = std::move(Value);
  return shared_from_this();
}

std::shared_ptr<iModelPegaParam> TModelConexoesPegaParamFiredac::Setar(int32_t Value) {
  FValue = IntToStr(Value);
  FTipo = "I";
  return shared_from_this();
}

std::shared_ptr<iModelPegaParam> TModelConexoesPegaParamFiredac::Setar(float Value) {
  // The float widened to double and written with up to 15 significant digits: 0.1f is stored as
  // "0,100000001490116", the value the float really holds.
  FValue = FloatToStr(double(Value));
  FTipo = "F";
  return shared_from_this();
}

std::shared_ptr<iModelPegaParam> TModelConexoesPegaParamFiredac::Setar(std::string Value) {
  FValue = std::move(Value);
  FTipo = "C";
  return shared_from_this();
}

std::shared_ptr<iModelPegaParam> TModelConexoesPegaParamFiredac::Setar(TDateTime Value) {
  // Writes the layout that getDate reads by position; fractions of a second are lost.
  FValue = FormatDateTime("yyyy-mm-dd hh:nn:ss", Value);
  FTipo = "D";
  return shared_from_this();
}

// Needs parametro and a Setar first, since it writes whatever is stored. Name, value and type stay
// stored afterwards, so a second call writes the same row again. Both lengths are checked before
// anything is sent: a name of 13 characters raises and leaves the table as it was.
bool TModelConexoesPegaParamFiredac::Gravar() {
  if (Length(FParametro) > TamanhoSisPar)
    throw Exception("Erro : o nome do parâmetro " + FParametro + " tem mais de " + IntToStr(TamanhoSisPar) +
                    " caracteres");
  if (Length(FValue) > TamanhoSisVal)
    throw Exception("Erro : o valor do parâmetro " + FParametro + " tem mais de " + IntToStr(TamanhoSisVal) +
                    " caracteres");
  // MySQL's replace deletes a row with the same unique key and inserts a new one, so a column not
  // named here would return to its default.
  return FDataSet
      ->Sentenca("replace tbsis001 set SisPar=" + QuotedStr(FParametro) + ",SisVal=" + QuotedStr(FValue) +
                 ",SisTip=" + QuotedStr(FTipo))
      ->EndExecute();
}

// ---- factories -------------------------------------------------------------------------------

std::shared_ptr<iModelFactoryConexao> TModelConexoesFactoryConexao::New() {
  return std::make_shared<TModelConexoesFactoryConexao>();
}
// Each call makes a separate connection, which stays closed until its Conectar.
std::shared_ptr<iModelConexao> TModelConexoesFactoryConexao::Firedac() { return TModelConexaoFiredac::New(); }
std::shared_ptr<iModelConexao> TModelConexoesFactoryConexao::DW() { return TModelConexaoDW::New(); }
std::shared_ptr<iModelEventoDW> TModelConexoesFactoryConexao::EventoDW() { return nullptr; }

std::shared_ptr<iModelFactoryDataSet> TModelConexaoFactoryDataSet::New() {
  return std::make_shared<TModelConexaoFactoryDataSet>();
}
std::shared_ptr<iModelDataSet> TModelConexaoFactoryDataSet::FireDac(std::shared_ptr<iModelConexao> Conexao) {
  return TModelConexoesDataSetFireDac::New(std::move(Conexao));
}
std::shared_ptr<iModelDataSetDW> TModelConexaoFactoryDataSet::DW() { return nullptr; }

std::shared_ptr<iModelFactoryPegaParam> TModelConexaoFactoryPegaParam::New() {
  return std::make_shared<TModelConexaoFactoryPegaParam>();
}
// The accessor shares DataSet rather than copying it, so accessors over the same one replace each
// other's statement and rows. DataSet must not be null: it is first used when a parameter is read
// or written, not here.
std::shared_ptr<iModelPegaParam> TModelConexaoFactoryPegaParam::FireDac(std::shared_ptr<iModelDataSet> DataSet) {
  return TModelConexoesPegaParamFiredac::New(std::move(DataSet));
}
