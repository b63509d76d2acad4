// The MariaDB connection (Connector/C, text protocol) and SQL queries with :params.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include <poll.h>

#include <mysql.h>
#include <errmsg.h>

#include "platform/db/db.h"

struct TSQLConnection::Impl {
  MYSQL* mysql = nullptr;
  bool inTransaction = false;
  // The transaction cannot end well any more: its connection was lost, or the server refused
  // it (deadlock, lock wait) and it was rolled back. Every later statement of it and its Commit
  // report `failure`; only Commit or Rollback end this state.
  bool transactionFailed = false;
  std::string failure;
  unsigned failureCode = 0;
  unsigned mbMaxLen = 4;
  uint64_t connects = 0;       // counts successful connects, so a query notices a reconnect
  uint64_t failures = 0;       // operations refused because the connection was lost or not made
  uint64_t valueRefusals = 0;  // statements refused for a value their column cannot hold
  uint64_t lastInsertId = 0;
  std::chrono::steady_clock::time_point lastUse{};
  bool snapshot = false;       // the open transaction made its first plain read
  // Whether a column name is a text column in every table of the database that has it, and a
  // free text in each (lower case), as the text rule asked the server; kept for the session.
  std::map<std::string, int> textColumns;   // TSQLConnection::TextKind
  std::set<std::string> freeTexts;          // "table.column", lower case (SetFreeTexts)
};

namespace {

std::string Param(const TStringList& p, std::string_view name, std::string_view def = {}) {
  int i = p.IndexOfName(name);
  return i < 0 ? std::string(def) : Trim(p.ValueFromIndex(i));
}

bool ConnectionLost(unsigned e);

// Errors of the client library itself (no server at the address, a connection cut, a handshake
// that did not finish), as opposed to the server's refusals of a statement.
bool ClientError(unsigned e) { return e >= 2000 && e < 3000; }

// The error of the last call on `m`. The server's refusals keep the server's text (the screens
// show their own messages; the logs keep the server's). The client library's texts are English
// and speak of sockets and handshake stages: they are told in Portuguese here, once, so that no
// screen ever shows them.
EDatabaseError ServerError(MYSQL* m, std::string_view context = {}) {
  const unsigned code = mysql_errno(m);
  std::string msg;
  if (ConnectionLost(code)) msg = "A conexão com o banco de dados foi perdida";
  else if (ClientError(code))
    msg = "Falha na comunicação com o servidor de banco de dados (erro " + std::to_string(code) + ")";
  else msg = mysql_error(m);
  if (msg.empty()) msg = "Erro desconhecido do servidor de banco de dados";
  if (!context.empty()) msg = std::string(context) + ": " + msg;
  return EDatabaseError(msg, code);
}

TFieldType TypeOf(const MYSQL_FIELD& f) {
  bool binary = f.charsetnr == 63;
  switch (f.type) {
    case MYSQL_TYPE_TINY: case MYSQL_TYPE_SHORT: case MYSQL_TYPE_INT24: case MYSQL_TYPE_YEAR:
      return TFieldType::Integer;
    case MYSQL_TYPE_LONG:
      return (f.flags & UNSIGNED_FLAG) ? TFieldType::LargeInt : TFieldType::Integer;
    case MYSQL_TYPE_LONGLONG: case MYSQL_TYPE_BIT:
      return TFieldType::LargeInt;
    case MYSQL_TYPE_DECIMAL: case MYSQL_TYPE_NEWDECIMAL:
      return f.decimals == 0 ? TFieldType::LargeInt : TFieldType::Float;
    case MYSQL_TYPE_FLOAT: case MYSQL_TYPE_DOUBLE:
      return TFieldType::Float;
    case MYSQL_TYPE_DATE: case MYSQL_TYPE_NEWDATE:
      return TFieldType::Date;
    case MYSQL_TYPE_TIME:
      return TFieldType::Time;
    case MYSQL_TYPE_DATETIME: case MYSQL_TYPE_TIMESTAMP:
      return TFieldType::DateTime;
    case MYSQL_TYPE_TINY_BLOB: case MYSQL_TYPE_MEDIUM_BLOB: case MYSQL_TYPE_LONG_BLOB: case MYSQL_TYPE_BLOB:
      return binary ? TFieldType::Blob : TFieldType::Memo;
    case MYSQL_TYPE_STRING: case MYSQL_TYPE_VAR_STRING: case MYSQL_TYPE_VARCHAR:
      return binary ? TFieldType::Blob : TFieldType::String;
    case MYSQL_TYPE_JSON:
      return TFieldType::Memo;
    default:
      return TFieldType::String;
  }
}

double ParseDouble(std::string_view s) {
  double v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

// "hh:mm:ss[.ffffff]", possibly negative or beyond 24 hours, as a fraction of days.
double ParseTimeValue(std::string_view s) {
  bool neg = !s.empty() && s[0] == '-';
  if (neg) s.remove_prefix(1);
  int parts[3] = {0, 0, 0};
  int k = 0;
  double frac = 0;
  size_t i = 0;
  while (i < s.size() && k < 3) {
    if (s[i] >= '0' && s[i] <= '9') parts[k] = parts[k] * 10 + (s[i] - '0');
    else if (s[i] == ':') ++k;
    else if (s[i] == '.') { frac = ParseDouble("0" + std::string(s.substr(i))); break; }
    ++i;
  }
  double days = ((parts[0] * 60.0 + parts[1]) * 60.0 + parts[2] + frac) / 86400.0;
  return neg ? -days : days;
}

Variant ValueOf(const char* data, unsigned long len, const MYSQL_FIELD& f, TFieldType t) {
  if (!data) return Variant();
  std::string_view s(data, len);
  switch (t) {
    case TFieldType::Integer: case TFieldType::LargeInt: {
      if (f.type == MYSQL_TYPE_BIT) {
        int64_t v = 0;
        for (unsigned char c : s) v = (v << 8) | c;
        return Variant(v);
      }
      int64_t v = 0;
      auto r = std::from_chars(s.data(), s.data() + s.size(), v);
      if (r.ec == std::errc() && r.ptr == s.data() + s.size()) return Variant(v);
      return Variant(ParseDouble(s));   // beyond int64 (unsigned bigint, huge decimals)
    }
    case TFieldType::Float:
      return Variant(ParseDouble(s));
    case TFieldType::Date: case TFieldType::DateTime: {
      TDateTime d;
      if (TrySQLToDateTime(s, d) && d != 0) return Variant::Date(d);
      return Variant();   // the zero date reads as empty
    }
    case TFieldType::Time:
      return Variant::Date(ParseTimeValue(s));
    case TFieldType::Blob: {
      Variant v{std::string(s)};
      v.blob = true;
      return v;
    }
    default:
      return Variant(std::string(s));
  }
}

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

// Walks SQL text, calling onParam for each :name outside quotes and comments and onText for
// everything else (with "::" reduced to ":").
template <class Text, class Par>
void ScanSql(std::string_view sql, Text onText, Par onParam) {
  size_t i = 0, n = sql.size();
  size_t textStart = 0;
  auto flush = [&](size_t end) { if (end > textStart) onText(sql.substr(textStart, end - textStart)); };
  while (i < n) {
    char c = sql[i];
    if (c == '\'' || c == '"' || c == '`') {
      size_t j = i + 1;
      while (j < n) {
        if (sql[j] == '\\' && c != '`') { j += 2; continue; }
        if (sql[j] == c) {
          if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
          break;
        }
        ++j;
      }
      i = std::min(j + 1, n);
    } else if (c == '#' || (c == '-' && i + 1 < n && sql[i + 1] == '-' &&
                            (i + 2 == n || static_cast<unsigned char>(sql[i + 2]) <= ' '))) {
      size_t j = sql.find('\n', i);
      i = j == std::string_view::npos ? n : j + 1;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      size_t j = sql.find("*/", i + 2);
      i = j == std::string_view::npos ? n : j + 2;
    } else if (c == ':' && i + 1 < n && sql[i + 1] == ':') {
      flush(i + 1);   // keep one colon
      i += 2;
      textStart = i;
    } else if (c == ':' && i + 1 < n && IsIdentStart(sql[i + 1])) {
      flush(i);
      size_t j = i + 1;
      while (j < n && IsIdentChar(sql[j])) ++j;
      onParam(sql.substr(i + 1, j - i - 1));
      i = j;
      textStart = i;
    } else {
      ++i;
    }
  }
  flush(n);
}

}  // namespace

std::string SqlLiteral(const Variant& v) {
  if (v.IsNull()) return "NULL";
  if (auto p = std::get_if<int64_t>(&v.v)) return std::to_string(*p);
  if (auto p = std::get_if<double>(&v.v)) {
    if (!std::isfinite(*p)) throw EDatabaseError("Valor numérico inválido para a sentença");
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, *p);
    return std::string(buf, r.ptr);
  }
  if (auto p = std::get_if<TDateValue>(&v.v)) {
    double frac = p->value - std::trunc(p->value);
    return "'" + (frac == 0 ? DateToSQL(p->value) : DateTimeToSQL(p->value)) + "'";
  }
  const std::string& s = std::get<std::string>(v.v);
  if (v.blob) {
    static const char* hex = "0123456789ABCDEF";
    std::string out(2 * s.size() + 3, '\'');
    out[0] = 'X';
    char* o = out.data() + 2;
    for (unsigned char c : s) {
      *o++ = hex[c >> 4];
      *o++ = hex[c & 15];
    }
    return out;
  }
  return QuotedStr(s);
}

std::string ExpandParams(std::string_view sql, const std::map<std::string, TParam>& params) {
  std::string out;
  out.reserve(sql.size() + 32);
  ScanSql(sql, [&](std::string_view t) { out.append(t); },
          [&](std::string_view name) {
            auto it = params.find(LowerCase(name));
            if (it == params.end())
              throw EDatabaseError("Parâmetro '" + std::string(name) + "' sem valor na sentença");
            out += SqlLiteral(it->second.Value);
          });
  return out;
}

// ---- TSQLConnection ----------------------------------------------------------------------------

namespace {

// The session's sql_mode, from the server's: never NO_BACKSLASH_ESCAPES; strict or not as asked.
std::string SessionSqlMode(bool strict) {
  const std::string sem = "REPLACE(REPLACE(@@SESSION.sql_mode, 'NO_BACKSLASH_ESCAPES', ''), 'STRICT_TRANS_TABLES', '')";
  return strict ? "CONCAT(" + sem + ", ',STRICT_TRANS_TABLES')" : "REPLACE(" + sem + ", 'STRICT_ALL_TABLES', '')";
}

// Errors after which the connection cannot carry another statement: the server went away
// (restart, kill, idle time-out) before or while the statement ran.
bool ConnectionLost(unsigned e) {
  switch (e) {
    case CR_SERVER_GONE_ERROR:   // the statement could not be sent
    case CR_SERVER_LOST:         // sent, but the answer never came
    case 2055:                   // CR_SERVER_LOST_EXTENDED
    case 1927:                   // ER_CONNECTION_KILLED
    case 1053:                   // ER_SERVER_SHUTDOWN
    case 4031:                   // ER_CLIENT_INTERACTION_TIMEOUT
      return true;
    default:
      return false;
  }
}

// The server refused the transaction and rolled it back: deadlock, lock wait time-out.
bool Refused(unsigned e) { return e == 1213 || e == 1205; }

// A statement that only reads (select, show, describe, explain): sending it once more after a
// lost answer changes nothing.
bool ReadOnlyStatement(std::string_view sql) {
  size_t i = 0, n = sql.size();
  for (;;) {
    while (i < n && (static_cast<unsigned char>(sql[i]) <= ' ' || sql[i] == '(')) ++i;
    if (i + 1 < n && sql[i] == '/' && sql[i + 1] == '*') {
      size_t j = sql.find("*/", i + 2);
      if (j == std::string_view::npos) return false;
      i = j + 2;
    } else if (i < n && (sql[i] == '#' || (sql[i] == '-' && i + 1 < n && sql[i + 1] == '-'))) {
      size_t j = sql.find('\n', i);
      if (j == std::string_view::npos) return false;
      i = j + 1;
    } else {
      break;
    }
  }
  size_t j = i;
  while (j < n && IsIdentChar(sql[j])) ++j;
  std::string word = LowerCase(sql.substr(i, j - i));
  return word == "select" || word == "show" || word == "describe" || word == "desc" || word == "explain";
}

// A read-only statement that is a select of tables locking nothing: at REPEATABLE READ the first
// one of a transaction fixes the picture its later plain reads see.
bool PlainRead(std::string_view sql) {
  const std::string s = LowerCase(sql);
  bool tabelas = false;   // a "from" standing as a word, whatever blank surrounds it
  for (size_t i = s.find("from"); !tabelas && i != std::string::npos; i = s.find("from", i + 4))
    tabelas = i > 0 && !IsIdentChar(s[i - 1]) && (i + 4 == s.size() || !IsIdentChar(s[i + 4]));
  const size_t inicio = s.find_first_not_of(" \t\r\n(");
  return tabelas && inicio != std::string::npos && s.compare(inicio, 6, "select") == 0 &&
         s.find("for update") == std::string::npos && s.find("lock in share mode") == std::string::npos;
}

// The column a refusal names: "... column 'X' at row 1", "... column `db`.`t`.`X` at row 1",
// "Field 'X' doesn't have a default value".
std::string RefusedColumn(std::string_view m) {
  std::string_view s;
  if (size_t i = m.find("for column "); i != std::string_view::npos) {
    s = m.substr(i + 11);
    if (size_t j = s.rfind(" at row"); j != std::string_view::npos) s = s.substr(0, j);
    if (size_t k = s.find_last_of('.'); k != std::string_view::npos && s.find_first_of("`'") != std::string_view::npos)
      s = s.substr(k + 1);
  } else if (size_t f = m.find("Field '"); f != std::string_view::npos) {
    s = m.substr(f + 7);
    s = s.substr(0, s.find('\''));
  } else if (size_t c = m.find("Column '"); c != std::string_view::npos) {
    s = m.substr(c + 8);
    s = s.substr(0, s.find('\''));
  }
  std::string c;
  for (char ch : s)
    if (ch != '`' && ch != '\'' && ch != '"') c += ch;
  return Trim(c);
}

// The value an "incorrect value" refusal quotes: "Incorrect date value: '' for column ...".
std::string RefusedValue(std::string_view m) {
  size_t i = m.find("value: '");
  if (i == std::string_view::npos) return {};
  std::string_view s = m.substr(i + 8);
  size_t j = s.rfind("' for column");
  if (j == std::string_view::npos) j = s.rfind('\'');
  return std::string(s.substr(0, j == std::string_view::npos ? s.size() : j));
}

// "Incorrect string value: ..." (1366): a text the column's set cannot hold, or one too long for
// a text kind that counts bytes (tinytext holds 255 bytes), which the server would cut at a byte
// inside a letter.
bool IncorrectString(std::string_view m) { return m.find("Incorrect string value") != std::string_view::npos; }

// A valid UTF-8 statement refused for an incorrect string: the text is too long for a kind
// that counts bytes (a character its column's set cannot hold is told apart by that set).
bool TooLongForItsBytes(const EDatabaseError& e, std::string_view sql) {
  return e.ErrorCode == 1366 && IncorrectString(e.Message()) && IsValidUtf8(sql);
}

// How many times a statement refused by the server is run again before the refusal is
// reported: deadlocks resolve at once; a lock wait has already waited the session's time, and
// waiting again would only keep the clerk from hearing that the record is in use.
int RefusalRetries(unsigned e) { return e == 1213 ? 8 : 0; }

// A lock wait that ran out: another workstation holds the record.
EDatabaseError RecordInUse(int seconds) {
  return EDatabaseError("Registro em uso por outra estação: a espera de " + std::to_string(seconds) +
                            " s terminou e nada foi gravado. Aguarde a outra estação concluir e repita a operação.",
                        1205);
}

void PauseBeforeRetry(int attempt) {
  thread_local std::minstd_rand rng{std::random_device{}()};
  std::uniform_int_distribution<int> ms(1, 10 * attempt);   // apart, so the rivals do not meet again
  std::this_thread::sleep_for(std::chrono::milliseconds(ms(rng)));
}

}  // namespace

TSQLConnection::TSQLConnection() : d_(std::make_unique<Impl>()) {}

TSQLConnection::~TSQLConnection() {
  if (d_->mysql) {
    mysql_close(d_->mysql);
    d_->mysql = nullptr;
  }
}

void TSQLConnection::Open() {
  if (d_->mysql) return;
  MYSQL* m = mysql_init(nullptr);
  if (!m) throw EDatabaseError("Sem memória para a conexão com o banco de dados");
  unsigned timeout = static_cast<unsigned>(StrToIntDef(Param(Params, "ConnectTimeout"), 60));
  unsigned protocol = MYSQL_PROTOCOL_TCP;   // "LocalHost" means the TCP port too, never a socket
  mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  mysql_options(m, MYSQL_OPT_PROTOCOL, &protocol);
  mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  std::string host = Param(Params, "HostName", "localhost");
  std::string db = Param(Params, "Database");
  std::string user = Param(Params, "User_Name");
  std::string pass = Param(Params, "Password");
  unsigned port = static_cast<unsigned>(StrToIntDef(Param(Params, "Port"), 3306));
  // Whatever stops the connection being made (no server at the address, a handshake cut at any
  // of its stages, the server refusing it) is a failure of the connection, said with the address;
  // a refusal of the server (too many connections, a user or a database it does not know) adds
  // the server's words.
  auto failed = [&] {
    const EDatabaseError e = ServerError(m);
    std::string msg = "Não foi possível conectar ao servidor de banco de dados em " + host + ":" +
                      std::to_string(port) + " (erro " + std::to_string(e.ErrorCode) + ")";
    if (!ClientError(e.ErrorCode) && !ConnectionLost(e.ErrorCode)) msg += ": " + e.Message();
    mysql_close(m);
    ++d_->failures;
    return EDatabaseError(msg, e.ErrorCode);
  };
  if (!mysql_real_connect(m, host.c_str(), user.c_str(), pass.c_str(), db.empty() ? nullptr : db.c_str(), port,
                          nullptr, CLIENT_FOUND_ROWS))
    throw failed();
  // QuotedStr escapes with backslashes: a server mode that turns them into plain characters
  // would let a quote end the literal, so the session never runs with it.
  // A row locked by another workstation is waited for a few seconds, not the server's 50 (three
  // times over, with the retries): then the clerk hears that the record is in use.
  // A value that does not fit its column fails its statement (strict mode) instead of being cut.
  const std::string session = "SET SESSION sql_mode = " + SessionSqlMode(strict_) + ", "
                              "SESSION innodb_lock_wait_timeout = " + std::to_string(std::max(1, LockWaitSeconds));
  if (mysql_query(m, session.c_str()) != 0) throw failed();
  MY_CHARSET_INFO cs;
  mysql_get_character_set_info(m, &cs);
  d_->mbMaxLen = cs.mbmaxlen ? cs.mbmaxlen : 4;
  d_->mysql = m;
  d_->textColumns.clear();   // the database may have changed since
  d_->inTransaction = false;
  d_->transactionFailed = false;
  d_->lastUse = std::chrono::steady_clock::now();
  ++d_->connects;
  if (AfterConnect) AfterConnect(*this);
  // The statements of AfterConnect may have lost this connection and failed to make another
  // (their errors are theirs to swallow): then there is no connection to hand back.
  if (!d_->mysql)
    throw Failed(EDatabaseError("A conexão com o banco de dados foi perdida ao conectar", CR_SERVER_LOST));
}

void TSQLConnection::SetStrict(bool strict) {
  strict_ = strict;
  if (!d_->mysql) return;   // applied when the session opens
  Run("SET SESSION sql_mode = " + SessionSqlMode(strict_));
}

void TSQLConnection::Close() {
  // Closing on purpose ends a transaction (the server rolls it back); a connection the server
  // dropped goes through Drop, which keeps the transaction failed until its caller ends it.
  d_->inTransaction = false;
  d_->transactionFailed = false;
  if (!d_->mysql) return;
  mysql_close(d_->mysql);
  d_->mysql = nullptr;
  if (AfterDisconnect) AfterDisconnect(*this);
}

void TSQLConnection::Drop(const EDatabaseError& cause) {
  if (d_->inTransaction && !d_->transactionFailed)
    FailTransaction("A conexão com o banco de dados foi perdida durante a transação; nada dela foi gravado (" +
                        cause.Message() + ")",
                    cause.ErrorCode);
  if (!d_->mysql) return;
  mysql_close(d_->mysql);
  d_->mysql = nullptr;
  if (AfterDisconnect) AfterDisconnect(*this);
}

void TSQLConnection::FailTransaction(std::string message, unsigned code) {
  d_->transactionFailed = true;
  d_->failure = std::move(message);
  d_->failureCode = code;
}

bool TSQLConnection::Connected() const { return d_->mysql != nullptr; }

bool TSQLConnection::Alive() {
  // Anything readable on an idle connection is the server's goodbye (end of stream, or the
  // error packet of a kill or a shutdown): the connection can carry no statement.
  pollfd p{static_cast<int>(mysql_get_socket(d_->mysql)), POLLIN, 0};
  if (::poll(&p, 1, 0) != 0) return false;
  // After a long pause a ping asks the server itself, so that a statement is never the first
  // thing sent over a connection that a restarted server no longer knows.
  auto idle = std::chrono::steady_clock::now() - d_->lastUse;
  if (idle >= std::chrono::seconds(IdleCheckSeconds) && mysql_ping(d_->mysql) != 0) return false;
  return true;
}

void TSQLConnection::Prepare() {
  if (d_->transactionFailed) throw Failed(EDatabaseError(d_->failure, d_->failureCode));
  if (!d_->mysql) {
    Open();
    return;
  }
  if (Alive()) return;
  Drop(EDatabaseError("o servidor encerrou a conexão", CR_SERVER_GONE_ERROR));
  if (d_->transactionFailed) throw Failed(EDatabaseError(d_->failure, d_->failureCode));
  Open();
}

EDatabaseError TSQLConnection::Failed(EDatabaseError e) {
  if (ClientError(e.ErrorCode) || ConnectionLost(e.ErrorCode)) ++d_->failures;
  return e;
}

uint64_t TSQLConnection::ConnectionFailures() const { return d_->failures; }

uint64_t TSQLConnection::ValueRefusals() const { return d_->valueRefusals; }

void TSQLConnection::StartTransaction() { Begin({"START TRANSACTION"}, false); }

void TSQLConnection::StartSnapshot() {
  // The level for this transaction only, whatever the server's or the session's default.
  Begin({"SET TRANSACTION ISOLATION LEVEL REPEATABLE READ", "START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY"},
        true);
}

void TSQLConnection::Begin(std::initializer_list<const char*> statements, bool snapshot) {
  for (int attempt = 0;; ++attempt) {
    Prepare();
    bool ok = true;
    for (const char* s : statements) {
      ok = mysql_query(d_->mysql, s) == 0;
      if (!ok) break;
    }
    if (ok) break;
    EDatabaseError e = ServerError(d_->mysql);
    if (!ConnectionLost(e.ErrorCode) || attempt > 0 || d_->inTransaction) {
      if (ConnectionLost(e.ErrorCode)) Drop(e);
      throw Failed(e);
    }
    Drop(e);   // nothing of the transaction ran yet: begin it on a new connection
  }
  d_->inTransaction = true;
  d_->snapshot = snapshot;
  d_->lastUse = std::chrono::steady_clock::now();
}

void TSQLConnection::Commit() {
  if (d_->transactionFailed) {
    EDatabaseError e(d_->failure, d_->failureCode);
    d_->inTransaction = false;
    d_->transactionFailed = false;
    throw Failed(e);
  }
  if (!d_->mysql) throw EDatabaseError("Conexão fechada: a transação foi perdida");
  d_->inTransaction = false;
  if (mysql_commit(d_->mysql) != 0) {
    EDatabaseError e = ServerError(d_->mysql);
    if (ConnectionLost(e.ErrorCode)) Drop(e);
    else mysql_rollback(d_->mysql);
    throw Failed(e);
  }
  d_->lastUse = std::chrono::steady_clock::now();
}

void TSQLConnection::Rollback() {
  bool failed = d_->transactionFailed;
  d_->inTransaction = false;
  d_->transactionFailed = false;
  // A failed transaction was already undone: by the server that lost it, or by the refusal.
  if (!d_->mysql || failed) return;
  if (mysql_rollback(d_->mysql) != 0) {
    EDatabaseError e = ServerError(d_->mysql);
    if (ConnectionLost(e.ErrorCode)) {
      Drop(e);   // the server undoes what it cannot finish
      return;
    }
    throw e;
  }
}

bool TSQLConnection::InTransaction() const { return d_->inTransaction; }

bool TSQLConnection::SnapshotTaken() const { return d_->inTransaction && d_->snapshot; }

bool TSQLConnection::TransactionFailed() const { return d_->inTransaction && d_->transactionFailed; }

unsigned TSQLConnection::TransactionFailureCode() const { return TransactionFailed() ? d_->failureCode : 0; }

bool ConnectionLostError(unsigned errorCode) { return ConnectionLost(errorCode); }

bool ValueRefusedError(unsigned e) {
  switch (e) {
    case 1264:   // out of range
    case 1265:   // data truncated
    case 1292:   // incorrect (date, time, number) value
    case 1364:   // no default value for a column the statement left out
    case 1366:   // incorrect value for the column's kind
    case 1406:   // text too long
      return true;
    default:
      return false;
  }
}

namespace {
// The namings of the writers running now, innermost last.
std::vector<const std::map<std::string, std::string>*>& ColumnLabelStack() {
  thread_local std::vector<const std::map<std::string, std::string>*> stack;
  return stack;
}
}  // namespace

TColumnLabels::TColumnLabels(std::initializer_list<std::pair<std::string_view, std::string>> labels) {
  for (const auto& [column, label] : labels) labels_[LowerCase(column)] = label;
  ColumnLabelStack().push_back(&labels_);
}

TColumnLabels::~TColumnLabels() {
  auto& stack = ColumnLabelStack();
  if (auto it = std::find(stack.rbegin(), stack.rend(), &labels_); it != stack.rend()) stack.erase(std::next(it).base());
}

void TColumnLabels::Set(std::string_view column, std::string label) { labels_[LowerCase(column)] = std::move(label); }

std::string TColumnLabels::Label(std::string_view column) {
  const std::string key = LowerCase(column);
  const auto& stack = ColumnLabelStack();
  for (auto it = stack.rbegin(); it != stack.rend(); ++it)
    if (auto f = (*it)->find(key); f != (*it)->end()) return f->second;
  return {};
}

std::string ValueRefusedMessage(unsigned e, std::string_view serverMessage) {
  const std::string coluna = RefusedColumn(serverMessage);
  // The column as the server knows it, and, where the writer named it, as the clerk knows it.
  std::string campo = coluna.empty() ? "" : " " + coluna;
  if (std::string rotulo = coluna.empty() ? "" : TColumnLabels::Label(coluna); !rotulo.empty())
    campo += " (" + rotulo + ")";
  const char* nada = "; nada foi gravado.";
  switch (e) {
    case 1406:
      return "O texto informado é longo demais para o campo" + campo + nada;
    case 1364:
      return "O campo" + campo + " não foi informado e não tem valor padrão" + nada;
    case 1292: case 1366:
      return "O valor '" + RefusedValue(serverMessage) + "' não é válido" +
             (coluna.empty() ? std::string() : " para o campo" + campo) + nada;
    default:
      return "O valor informado não cabe no campo" + campo + nada;
  }
}

int64_t TSQLConnection::ExecuteDirect(std::string_view sql) { return Run(sql).affected; }

bool TSQLConnection::Send(std::string_view sql, Result& r) {
  if (mysql_real_query(d_->mysql, sql.data(), sql.size()) != 0) return false;
  MYSQL_RES* res = mysql_store_result(d_->mysql);
  if (!res) {
    if (mysql_field_count(d_->mysql) != 0) return false;
    r.affected = static_cast<int64_t>(mysql_affected_rows(d_->mysql));
    r.insertId = mysql_insert_id(d_->mysql);
    if (r.insertId) d_->lastInsertId = r.insertId;
    return true;
  }
  unsigned nf = mysql_num_fields(res);
  MYSQL_FIELD* fields = mysql_fetch_fields(res);
  std::vector<TFieldType> types(nf);
  for (unsigned i = 0; i < nf; ++i) {
    types[i] = TypeOf(fields[i]);
    r.columns.emplace_back(fields[i].name, types[i]);
    int size = 0;
    if (types[i] == TFieldType::String)
      size = static_cast<int>(fields[i].length / (fields[i].charsetnr == 63 ? 1 : d_->mbMaxLen));
    else if (types[i] == TFieldType::Blob && fields[i].type != MYSQL_TYPE_BLOB)
      size = static_cast<int>(fields[i].length);
    r.sizes.push_back(size);
  }
  r.rows.reserve(mysql_num_rows(res));
  while (MYSQL_ROW row = mysql_fetch_row(res)) {
    unsigned long* lens = mysql_fetch_lengths(res);
    std::vector<Variant> vals;
    vals.reserve(nf);
    for (unsigned i = 0; i < nf; ++i) vals.push_back(ValueOf(row[i], lens[i], fields[i], types[i]));
    r.rows.push_back(std::move(vals));
  }
  mysql_free_result(res);
  r.affected = static_cast<int64_t>(r.rows.size());
  return true;
}

TSQLConnection::Result TSQLConnection::Run(std::string_view sql) {
  const bool readOnly = ReadOnlyStatement(sql);
  bool resent = false;
  int refusals = 0;
  for (;;) {
    Prepare();
    Result r;
    if (Send(sql, r)) {
      d_->lastUse = std::chrono::steady_clock::now();
      if (d_->inTransaction && !d_->snapshot && readOnly && PlainRead(sql)) {
        d_->snapshot = true;
        if (auto after = AfterFirstRead) after(*this);   // a copy: the hook may clear itself
      }
      return r;
    }
    EDatabaseError e = ServerError(d_->mysql);
    if (strict_ && (e.ErrorCode == 1406 || TooLongForItsBytes(e, sql)) &&
        TextColumn(RefusedColumn(e.Message())) != TextKind::Code) {
      // A free text longer than its column: kept as the column's first characters, as the shops'
      // servers keep it, when that is all the server would change (below). A code is never cut.
      Result cut;
      if (RunCuttingTexts(sql, cut, e)) {
        d_->lastUse = std::chrono::steady_clock::now();
        return cut;
      }
    }
    if (ConnectionLost(e.ErrorCode)) {
      Drop(e);
      if (d_->transactionFailed) throw Failed(EDatabaseError(d_->failure, d_->failureCode));
      // Outside a transaction a statement goes once more on a new connection when nothing of
      // it can have run twice: it never left, or it only reads. A write whose answer was lost
      // may have run, so it is reported and never sent again.
      if (!resent && (e.ErrorCode == CR_SERVER_GONE_ERROR || readOnly)) {
        resent = true;
        continue;
      }
      throw Failed(e);
    }
    if (Refused(e.ErrorCode)) {
      if (d_->inTransaction) {
        // The whole transaction goes, so that none of it is kept without the rest; its caller
        // runs it again from the start.
        mysql_rollback(d_->mysql);
        if (e.ErrorCode == 1205) FailTransaction(RecordInUse(LockWaitSeconds).Message(), e.ErrorCode);
        else
          FailTransaction("O servidor recusou a transação e a desfez; nada dela foi gravado (" + e.Message() + ")",
                          e.ErrorCode);
        throw EDatabaseError(d_->failure, d_->failureCode);
      }
      // On its own the statement was its whole transaction, undone by the refusal: run it again.
      if (refusals < RefusalRetries(e.ErrorCode)) {
        PauseBeforeRetry(++refusals);
        continue;
      }
      if (e.ErrorCode == 1205) throw RecordInUse(LockWaitSeconds);
    }
    if (ValueRefusedError(e.ErrorCode)) {
      // Nothing is kept of a write that could not take its value whole: in a transaction the
      // whole of it goes, as a refusal of the server does.
      EDatabaseError p(ValueRefusedMessage(e.ErrorCode, e.Message()), e.ErrorCode);
      ++d_->valueRefusals;
      if (d_->inTransaction) {
        mysql_rollback(d_->mysql);
        FailTransaction(p.Message(), p.ErrorCode);
      }
      throw p;
    }
    throw Failed(e);
  }
}

// The text rule. The shops' servers run non-strict, and the tills rely on what such a server does
// with a text longer than its column: it keeps the column's first characters, counted as
// characters (never bytes, so no letter is split). This program's sessions run strict so that a
// number or a date is never changed in silence; a statement refused only for a text too long
// (1406) runs once more as the shops' server runs it, inside a savepoint (a transaction of its
// own outside one), and stands only when every value the server changed is a free text it cut
// (SetFreeTexts). A code cut, a number out of range, a date it could not read, a value left to
// its default undo it, and the refusal names that value. `e` is then what stopped the statement.
bool TSQLConnection::RunCuttingTexts(std::string_view sql, Result& r, EDatabaseError& e) {
  const bool inTx = d_->inTransaction;
  Result tmp;
  auto fail = [&] {
    e = ServerError(d_->mysql);
    return false;
  };
  if (!Send(inTx ? "SAVEPOINT quirel_texto" : "START TRANSACTION", tmp)) return fail();
  auto undo = [&] { Send(inTx ? "ROLLBACK TO SAVEPOINT quirel_texto" : "ROLLBACK", tmp); };
  if (!Send("SET SESSION sql_mode = " + SessionSqlMode(false) + ", SESSION max_error_count = 65535", tmp)) {
    fail();
    if (!ConnectionLost(e.ErrorCode)) undo();
    return false;
  }
  std::optional<EDatabaseError> failure;
  Result warnings;
  if (!Send(sql, r) || !Send("SHOW WARNINGS", warnings)) failure = ServerError(d_->mysql);
  // strict again before anything else goes
  if (!Send("SET SESSION sql_mode = " + SessionSqlMode(true), tmp) && !failure) failure = ServerError(d_->mysql);
  if (failure) {
    e = *failure;
    if (!ConnectionLost(e.ErrorCode)) undo();
    return false;
  }
  // Notes (a decimal rounded to its places) pass in strict mode too; warnings strict mode does
  // not refuse (deprecated syntax, say) pass as well.
  std::optional<EDatabaseError> refused;
  for (const auto& w : warnings.rows) {
    if (w.size() < 3 || SameText(w[0].AsString(), "Note")) continue;
    const unsigned code = static_cast<unsigned>(w[1].AsInteger());
    const std::string message = w[2].AsString();
    const TextKind kind = code == 1265 || code == 1366 ? TextColumn(RefusedColumn(message)) : TextKind::None;
    if (code == 1265 && (kind == TextKind::Utf8mb4 || kind == TextKind::Other)) continue;   // the free text it cut
    if (code == 1366 && IncorrectString(message) && IsValidUtf8(sql) && kind == TextKind::Utf8mb4)
      continue;   // a free text of a kind that counts bytes, cut at its last whole character
    if (code == 1265 && kind == TextKind::Code) refused = EDatabaseError(message, 1406);   // a code, never cut
    else if (code == 1048) refused = EDatabaseError(message, 1364);   // a null left to the default
    else if (ValueRefusedError(code)) refused = EDatabaseError(message, code);
    if (refused) break;
  }
  if (refused) {
    undo();
    e = *refused;
    return false;
  }
  if (!Send(inTx ? "RELEASE SAVEPOINT quirel_texto" : "COMMIT", tmp)) {
    fail();
    if (!ConnectionLost(e.ErrorCode)) undo();
    return false;
  }
  return true;
}

// Whether every column of that name in the database holds text the server cuts by characters
// (char, varchar and the text kinds, not of the binary set), whether it is a free text in every
// table that has it, and in which set: bytes and numbers are never cut, nor a text that is not
// free. A column no table of the database has (a temporary table's) is not known to be text.
TSQLConnection::TextKind TSQLConnection::TextColumn(const std::string& column) {
  if (column.empty()) return TextKind::None;
  const std::string key = LowerCase(column);
  if (auto it = d_->textColumns.find(key); it != d_->textColumns.end()) return static_cast<TextKind>(it->second);
  Result r;
  if (!Send("select TABLE_NAME, DATA_TYPE, ifnull(CHARACTER_SET_NAME, '') from information_schema.COLUMNS"
            " where TABLE_SCHEMA = database() and COLUMN_NAME = " + QuotedStr(column),
            r))
    return TextKind::None;   // not known: the statement is refused as strict refuses it
  bool text = !r.rows.empty(), free = true, utf8mb4 = true;
  for (const auto& row : r.rows) {
    const std::string type = LowerCase(row[1].AsString());
    const std::string set = LowerCase(row[2].AsString());
    text = text && (type == "char" || type == "varchar" || type == "tinytext" || type == "text" ||
                    type == "mediumtext" || type == "longtext") && set != "binary";
    free = free && d_->freeTexts.count(LowerCase(row[0].AsString()) + "." + key) > 0;
    utf8mb4 = utf8mb4 && set == "utf8mb4";
  }
  const TextKind kind = !text ? TextKind::None : !free ? TextKind::Code : utf8mb4 ? TextKind::Utf8mb4 : TextKind::Other;
  d_->textColumns[key] = static_cast<int>(kind);
  return kind;
}

void TSQLConnection::SetFreeTexts(const std::vector<std::string>& columns) {
  d_->freeTexts.clear();
  for (const std::string& c : columns) d_->freeTexts.insert(LowerCase(c));
  d_->textColumns.clear();
}

uint64_t TSQLConnection::LastInsertId() const { return d_->lastInsertId; }

std::string TSQLConnection::Escape(std::string_view s) const {
  if (!d_->mysql) {
    std::string q = QuotedStr(s);
    return q.substr(1, q.size() - 2);
  }
  std::string out(s.size() * 2 + 1, '\0');
  unsigned long n = mysql_real_escape_string(d_->mysql, out.data(), s.data(), s.size());
  out.resize(n);
  return out;
}

// ---- TSQLQuery ---------------------------------------------------------------------------------

TSQLQuery::TSQLQuery(TSQLConnection* conn) : Connection(conn) {}
TSQLQuery::~TSQLQuery() = default;

TParam& ParamIn(std::map<std::string, TParam>& params, std::string_view name) {
  TParam& p = params[LowerCase(name)];
  if (p.Name.empty()) p.Name = std::string(name);
  return p;
}

TParam& TSQLQuery::ParamByName(std::string_view name) { return ParamIn(params_, name); }

std::vector<std::string> TSQLQuery::ParamNames() const {
  std::vector<std::string> out;
  std::string text = SQL.Text();
  ScanSql(text, [](std::string_view) {}, [&](std::string_view name) {
    for (const std::string& o : out)
      if (SameText(o, name)) return;
    out.emplace_back(name);
  });
  return out;
}

std::string TSQLQuery::ExpandedSQL() const {
  std::string text = SQL.Text();
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // Without a colon there is no parameter: the text goes as it is, not scanned (a statement
  // may carry megabytes of values).
  if (text.find(':') == std::string::npos) return text;
  return ExpandParams(text, params_);
}

TSQLConnection::Result TSQLQuery::Execute() {
  if (!Connection) throw EDatabaseError((Name.empty() ? "A consulta" : Name) + " não tem conexão");
  std::string sql = ExpandedSQL();
  if (std::none_of(sql.begin(), sql.end(), [](unsigned char c) { return c > ' '; })) throw EDatabaseError((Name.empty() ? "A consulta" : Name) + ": sentença vazia");
  // Connecting runs AfterConnect, which may itself run statements through this very query;
  // this statement, its text and its parameters stay as they were: set aside while it runs, not
  // copied (a statement may carry megabytes of values), and put back after it.
  TStringList savedSQL;
  savedSQL.SwapLines(SQL);
  std::map<std::string, TParam> savedParams;
  savedParams.swap(params_);
  auto putBack = [&] {
    SQL.SwapLines(savedSQL);
    params_.swap(savedParams);
  };
  TSQLConnection::Result r;
  try {
    r = Connection->Run(sql);   // connects (or reconnects) first when it must
  } catch (...) {
    putBack();
    throw;
  }
  putBack();
  return r;
}

void TSQLQuery::Open() {
  Close();
  TSQLConnection::Result r = Execute();
  CloseStorage();   // AfterConnect may have left this query open with its own rows
  std::vector<Column> cols;
  for (size_t i = 0; i < r.columns.size(); ++i)
    cols.push_back(Column{r.columns[i].first, r.columns[i].second, r.sizes[i], false});
  SetColumns(std::move(cols));
  rowsAffected_ = r.affected;
  SetRows(std::move(r.rows));
}

int64_t TSQLQuery::ExecSQL() {
  Close();
  TSQLConnection::Result r = Execute();
  CloseStorage();
  rowsAffected_ = r.affected;
  return rowsAffected_;
}
