#pragma once
// The database layer the screens are written against: a MariaDB/MySQL connection, SQL queries
// with :params, and an in-memory client dataset that grids and reports bind to.
// Over MariaDB Connector/C. Errors are raised as EDatabaseError carrying the server's message.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

class EDatabaseError : public Exception {
public:
  EDatabaseError(const std::string& msg, unsigned errorCode = 0) : Exception(msg), ErrorCode(errorCode) {}
  unsigned ErrorCode;   // server error number (1062 duplicate key, ...), 0 when not from the server
};

enum class TFieldType { Unknown, String, Integer, LargeInt, Float, Currency, Date, Time, DateTime, Boolean, Blob, Memo };

// A value as the toolkit's variants carried it: null, integer, float, text, date-time or bytes.
// Dates are wrapped (TDateValue) so that they stay apart from plain floats.
struct TDateValue {
  TDateTime value = 0;
  bool operator==(const TDateValue&) const = default;
};
struct Variant {
  std::variant<std::monostate, int64_t, double, std::string, TDateValue> v;
  bool blob = false;   // a std::string holding raw bytes
  Variant() = default;
  template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
  Variant(T x) : v(static_cast<int64_t>(x)) {}   // any integer type (and bool as 0/1)
  Variant(double x) : v(x) {}
  Variant(std::string x) : v(std::move(x)) {}
  Variant(const char* x) : v(std::string(x)) {}
  static Variant Date(TDateTime d) { Variant r; r.v = TDateValue{d}; return r; }
  bool IsNull() const { return std::holds_alternative<std::monostate>(v); }
  bool IsDate() const { return std::holds_alternative<TDateValue>(v); }
  // Conversions with the field rules: a null reads as "", 0 or date 0; a text that is not a
  // number raises EConvertError.
  std::string AsString() const;
  int64_t AsInteger() const;
  double AsFloat() const;
  TDateTime AsDateTime() const;
};

// A column of the current row. Conversions follow the toolkit: AsString of a float uses the
// decimal comma, of a date "dd/mm/yyyy"; a null reads as "", 0, 0.0 or date 0.
class TField {
public:
  virtual ~TField() = default;
  const std::string& FieldName() const { return name_; }
  TFieldType DataType() const { return type_; }
  int Size() const { return size_; }               // declared character width, 0 when unknown
  bool IsNull() const;
  std::string AsString() const;
  int64_t AsInteger() const;                       // text that is not a number: EConvertError
  double AsFloat() const;
  Currency AsCurrency() const;
  TDateTime AsDateTime() const;
  bool AsBoolean() const;                          // "S"/"T"/"1"/nonzero
  const Variant& Value() const;
  // Writing is allowed on client datasets in Edit/Insert state and on calculated fields.
  void SetAsString(std::string_view s);
  void SetAsInteger(int64_t v);
  void SetAsFloat(double v);
  void SetAsCurrency(Currency v);
  void SetAsDateTime(TDateTime v);
  void SetValue(Variant v);
  void Clear();
  // Display: DisplayLabel (grid title), DisplayFormat (FormatFloat/FormatDateTime mask),
  // DisplayWidth, Visible, Calculated. DisplayText applies the format.
  std::string DisplayLabel, DisplayFormat;
  int DisplayWidth = 0;
  bool Visible = true;
  bool Calculated = false;
  std::string DisplayText() const;

protected:
  friend class TDataSet;
  std::string name_;
  TFieldType type_ = TFieldType::Unknown;
  int size_ = 0;
  class TDataSet* owner_ = nullptr;
  int index_ = 0;
};

// Bookmark: an opaque position in a dataset.
using TBookmark = int64_t;

struct TLocateOptions { bool caseInsensitive = false; bool partialKey = false; };

// Rows, a cursor and fields. TSQLQuery and TClientDataSet are the two kinds.
class TDataSet {
public:
  TDataSet();
  virtual ~TDataSet();
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  std::string Name;                 // component name, for messages and logs
  virtual void Open();
  virtual void Close();
  bool Active() const { return active_; }
  void SetActive(bool a) { a ? Open() : Close(); }

  void First();
  void Next();
  void Prior();
  void Last();
  bool Eof() const;
  bool Bof() const;
  bool IsEmpty() const;
  int RecordCount() const;          // rows visible through the filter
  int RecNo() const;                // 1-based, 0 when empty; the displayed row's while one is (DisplayRow)
  void SetRecNo(int n);
  // Grids paint rows other than the current one: the fields read visible row recNo (1-based)
  // until RestoreDisplayRow, without moving the cursor and without events.
  int DisplayRow(int recNo);        // returns what RestoreDisplayRow takes back
  void RestoreDisplayRow(int saved);
  int MoveBy(int distance);

  int FieldCount() const;
  TField& Fields(int index);
  TField& FieldByName(std::string_view name);     // case-insensitive; EDatabaseError when absent
  TField* FindField(std::string_view name);
  std::vector<std::string> FieldNames() const;
  // The field of this name kept from now on: its display properties (DisplayFormat,
  // DisplayLabel, Visible) hold for every Open whose rows bring a field of that name.
  TField& KeepField(std::string_view name);

  // Locate: moves to the first row whose fields (";"-separated names) equal the values.
  bool Locate(std::string_view fields, const std::vector<Variant>& values, TLocateOptions opt = {});
  std::optional<Variant> Lookup(std::string_view keyFields, const std::vector<Variant>& keys, std::string_view resultField);

  TBookmark GetBookmark() const;
  void GotoBookmark(TBookmark b);
  bool BookmarkValid(TBookmark b) const;

  // Filtering: a predicate on the current row (OnFilterRecord) applied when Filtered is true.
  std::function<bool(TDataSet&)> OnFilterRecord;
  void SetFiltered(bool on);
  bool Filtered() const { return filtered_; }
  // The filter text (platform/db/filter.h), applied besides OnFilterRecord while Filtered.
  // EDatabaseError when the text is not a filter; an empty text filters nothing.
  const std::string& Filter() const;
  void SetFilter(std::string_view text);
  bool FilterCaseInsensitive = false;

  // Calculated fields: declare them before Open; OnCalcFields fills them for each row.
  void AddCalculatedField(std::string name, TFieldType type, int size = 0);
  std::function<void(TDataSet&)> OnCalcFields;

  // Row events grids and screens hang on.
  std::function<void(TDataSet&)> AfterOpen, AfterScroll, BeforePost, AfterPost;

  // Editing (client datasets; a TSQLQuery is read-only and raises).
  virtual void Append();
  virtual void Insert();
  virtual void Edit();
  virtual void Post();
  virtual void Cancel();
  virtual void Delete();
  enum class State { Inactive, Browse, Edit, Insert };
  State GetState() const { return state_; }

  // Disables grid refreshes while a loop moves the cursor.
  void DisableControls() { ++disabled_; }
  void EnableControls();
  bool ControlsDisabled() const { return disabled_ > 0; }
  // Observers (grids, reports) told when rows or the cursor changed.
  int AddObserver(std::function<void()> fn);
  void RemoveObserver(int id);
  // Expires when the dataset is destroyed: a control that may outlive it (a form member declared
  // before its dataset) lets go of its observer only while this has not expired.
  std::weak_ptr<void> Lifetime() const;

protected:
  // Storage shared by both kinds: column definitions and rows of values. Calculated fields
  // declared with AddCalculatedField are appended to the columns by SetColumns.
  struct Column { std::string name; TFieldType type; int size; bool calculated; };
  void SetColumns(std::vector<Column> cols);
  void SetRows(std::vector<std::vector<Variant>> rows);   // makes the dataset active, cursor first
  void CloseStorage();
  std::vector<Column> columns_;
  std::vector<std::vector<Variant>> rows_;
  std::vector<int> view_;            // indexes of rows_ visible through the filter/order
  int cur_ = 0;                      // position in view_
  bool active_ = false;
  bool filtered_ = false;
  State state_ = State::Inactive;
  int disabled_ = 0;
  void Notify();
  void Rebuild();                    // recompute view_ and calculated fields
  void Scrolled();                   // AfterScroll and observers
  void CheckActive() const;
  void CheckBrowse() const;
  friend class TField;
  friend class TClientDataSet;
  struct Impl;
  std::unique_ptr<Impl> d_;
  std::vector<int>& SortColumns();   // IndexFieldNames of client datasets
  const Variant& ValueAt(int col) const;   // of the current (or calculating/filtering) row
  void StoreValue(int col, Variant v);     // checks the state, converts to the column type

private:
  int ContextRow() const;
  int RowOfView(int pos) const;
  void ComputeCalculated(int row);
};

class TSQLQuery;

// Whether an error number means the connection is gone (server restart, kill, time-out, a lost
// answer): nothing of an open transaction was kept.
bool ConnectionLostError(unsigned errorCode);
// Whether the server refused a value for its column (strict mode): out of range, too long,
// truncated, no default, an incorrect number or date. Such a refusal reaches callers in
// Portuguese, naming the column ("O valor informado não cabe no campo PreVnd; nada foi
// gravado."), and fails the open transaction, undone whole.
bool ValueRefusedError(unsigned errorCode);
// The Portuguese text of such a refusal, from the server's message: the column, and what the
// clerk knows it by when a writer named it (TColumnLabels).
std::string ValueRefusedMessage(unsigned errorCode, std::string_view serverMessage);

// What the clerk knows a column by, for the refusals of the server: the screen's label of the
// field or where the value came from ("o número do endereço do emitente no XML"). A writer names
// the columns it fills for as long as it writes; the refusal then says "... no campo PesEndNum
// (o número do endereço do emitente no XML) ...". An inner naming wins over an outer one.
class TColumnLabels {
public:
  TColumnLabels(std::initializer_list<std::pair<std::string_view, std::string>> labels = {});
  ~TColumnLabels();
  TColumnLabels(const TColumnLabels&) = delete;
  TColumnLabels& operator=(const TColumnLabels&) = delete;
  void Set(std::string_view column, std::string label);   // names one more (or again)
  // What the writers running now call the column ("" when none names it).
  static std::string Label(std::string_view column);

private:
  std::map<std::string, std::string> labels_;
};

// A connection. Params holds Name=Value lines as the toolkit's did: HostName, Database,
// User_Name, Password, Port, ConnectTimeout. Opening a query on a closed connection connects
// it first (and runs AfterConnect), which is how the data module reconnects lazily.
//
// Errors of the client library (no server at the address, a connection cut, a handshake cut
// short) carry their error number and a Portuguese text; the server's refusals keep its text.
//
// A connection the server dropped (restart, kill, idle time-out) is found before the next
// statement and opened again. Outside a transaction a statement whose answer was lost is sent
// once more only when it cannot have run twice (it never left, or it only reads); a write lost
// midway is reported. Inside a transaction a lost connection, a deadlock or a lock wait fails
// the whole transaction: it is undone, every later statement of it and its Commit raise, and
// nothing runs in autocommit in its place until Commit or Rollback ends it. A statement on its
// own refused by a deadlock or a lock wait is run again a few times before it is reported.
class TSQLConnection {
public:
  TSQLConnection();
  ~TSQLConnection();
  TStringList Params;
  bool LoginPrompt = false;
  std::function<void(TSQLConnection&)> AfterConnect;
  std::function<void(TSQLConnection&)> AfterDisconnect;

  void Open();                      // EDatabaseError on failure
  void Close();                     // ends an open transaction too (the server undoes it)
  bool Connected() const;
  void SetConnected(bool c) { c ? Open() : Close(); }

  void StartTransaction();
  // A read-only transaction at REPEATABLE READ whose picture of the database is fixed at once
  // (START TRANSACTION WITH CONSISTENT SNAPSHOT): every plain read of it, however many, sees the
  // database as it was at this moment, whatever other connections commit meanwhile. Ended by
  // Commit or Rollback like any other; SnapshotTaken is true from the start.
  void StartSnapshot();
  void Commit();
  void Rollback();
  bool InTransaction() const;
  // The open transaction was lost (connection dropped, or refused and undone by the server):
  // its statements and its Commit raise until Commit or Rollback ends it.
  bool TransactionFailed() const;
  // The error number that failed the open transaction (0 while it has not failed).
  unsigned TransactionFailureCode() const;
  // The open transaction made its first plain read (a select of tables that locks nothing): at
  // the server's REPEATABLE READ that read fixed the picture every later plain read of it sees.
  // AfterFirstRead runs right after that read (tests let another workstation act there).
  bool SnapshotTaken() const;
  std::function<void(TSQLConnection&)> AfterFirstRead;
  // How many operations so far were refused because the connection was lost or could not be
  // made (a read sent again on a new connection is not one). A piece of work compares it before
  // and after to tell a loss from its own refusals, also where a runner swallowed the error.
  uint64_t ConnectionFailures() const;
  // How many statements so far were refused for a value their column cannot hold (strict mode):
  // a refusal that the same work meets again, however often it is tried.
  uint64_t ValueRefusals() const;

  // Runs one statement and returns the affected row count.
  int64_t ExecuteDirect(std::string_view sql);
  // Runs a statement and returns its rows (used by TSQLQuery).
  struct Result {
    std::vector<std::pair<std::string, TFieldType>> columns;
    std::vector<int> sizes;
    std::vector<std::vector<Variant>> rows;
    int64_t affected = 0;
    uint64_t insertId = 0;
  };
  Result Run(std::string_view sql);
  uint64_t LastInsertId() const;
  // Escapes text for a literal of this server (quotes, backslashes, zero bytes).
  std::string Escape(std::string_view s) const;
  // A connection idle this long is asked (ping) whether the server still knows it before the
  // next statement goes out.
  int IdleCheckSeconds = 60;
  // How long a statement of this session waits for a row another workstation holds locked
  // (innodb_lock_wait_timeout, set when the session opens). Past it the statement is refused
  // with error 1205 and the message that the record is in use, never waited for again.
  int LockWaitSeconds = 5;
  // The session runs the server in strict mode (STRICT_TRANS_TABLES added to its sql_mode when it
  // opens): a value that does not fit its column fails its statement instead of being cut in
  // silence. SetStrict(false) turns it off for this session (and the ones it opens again) until
  // it is turned back on: only the schema upgrade, whose historical steps were written for the
  // tills' non-strict servers, runs so.
  //
  // Free texts are the exception, as the shops' servers keep them: a statement refused only
  // because a free text is longer than its column runs again as such a server runs it, and stands
  // when all the server changed was to keep each such text's first characters (counted as
  // characters, so no letter is split); if it would also change a number, a date or another
  // text, it is undone and refused.
  bool Strict() const { return strict_; }
  void SetStrict(bool strict);
  // The columns whose texts are free (names, addresses, descriptions, observations), each as
  // "table.column" in any case: the only ones the text rule cuts. A code, a key, a number, a
  // CNPJ/CPF, a postal code, a registration, an e-mail address, a date or a file's name kept in
  // any other text column is refused when longer than its column, as a number is ("O texto
  // informado é longo demais para o campo ..."). A refusal names a column, not its table: a
  // column name several tables share is cut only where it is a free text in every one of them.
  // None until set (the program registers its own); setting replaces the list.
  void SetFreeTexts(const std::vector<std::string>& columns);

private:
  bool strict_ = true;
  void Begin(std::initializer_list<const char*> statements, bool snapshot);
  void Prepare();                   // connected and usable, or the failed transaction raised
  bool Alive();
  bool Send(std::string_view sql, Result& r);
  bool RunCuttingTexts(std::string_view sql, Result& r, EDatabaseError& e);
  enum class TextKind { None, Code, Utf8mb4, Other };   // not text; text not free; free text, by set
  TextKind TextColumn(const std::string& column);
  void Drop(const EDatabaseError& cause);   // the server dropped the connection
  void FailTransaction(std::string message, unsigned code);
  EDatabaseError Failed(EDatabaseError e);   // counted when the connection is what failed
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// A statement over a connection. SQL is a list of lines (screens replace lines by number);
// :name parameters are bound by ParamByName and sent as properly quoted literals.
class TParam {
public:
  std::string Name;
  Variant Value;
  void SetAsString(std::string_view s) { Value = Variant(std::string(s)); }
  void SetAsInteger(int64_t v) { Value = Variant(v); }
  void SetAsFloat(double v) { Value = Variant(v); }
  void SetAsCurrency(Currency v) { Value = Variant(v.ToDouble()); }
  void SetAsDate(TDateTime d) { Value = Variant::Date(DateOf(d)); }
  void SetAsDateTime(TDateTime d) { Value = Variant::Date(d); }
  void SetAsBlob(std::string bytes) { Value = Variant(std::move(bytes)); Value.blob = true; }
  void Clear() { Value = Variant(); }
};

class TSQLQuery : public TDataSet {
public:
  explicit TSQLQuery(TSQLConnection* conn = nullptr);
  ~TSQLQuery() override;
  TSQLConnection* Connection = nullptr;
  TStringList SQL;
  TParam& ParamByName(std::string_view name);    // created on first use
  std::vector<std::string> ParamNames() const;   // the :names found in SQL, in order
  void Open() override;                          // runs SQL and keeps its rows
  int64_t ExecSQL();                             // runs SQL, returns affected rows
  int64_t RowsAffected() const { return rowsAffected_; }
  // The statement text with every :param replaced by its literal.
  std::string ExpandedSQL() const;

private:
  friend class TClientDataSet;   // runs the statement with these parameters in a query of its own
  TSQLConnection::Result Execute();
  std::map<std::string, TParam> params_;
  int64_t rowsAffected_ = 0;
};

// The parameter of that name (case-insensitive), created on first use.
TParam& ParamIn(std::map<std::string, TParam>& params, std::string_view name);
// The SQL text with each :name outside quoted text and comments replaced by the literal of
// its parameter ("::" stands for one colon). EDatabaseError when a parameter has no entry.
std::string ExpandParams(std::string_view sql, const std::map<std::string, TParam>& params);
// The SQL literal of a value: NULL, a number with a point, a quoted and escaped text, a quoted
// "yyyy-mm-dd[ hh:nn:ss]" date, or X'..' bytes.
std::string SqlLiteral(const Variant& v);

// In-memory dataset: copied from a query through its provider (SetProviderName / SetProvider),
// optionally with its own CommandText in place of the query's statement; or created from
// field definitions and filled by code. Every Open runs the statement afresh with the
// provider's parameters overlaid by its own, whether or not the provider query is open. Sorting by IndexFieldNames ("Fld1;Fld2").
class TClientDataSet : public TDataSet {
public:
  TClientDataSet();
  ~TClientDataSet() override;
  TSQLQuery* Provider = nullptr;     // the query whose rows Open copies
  std::string CommandText;           // when set, replaces the provider query's statement
  TParam& ParamByName(std::string_view name);
  void Open() override;
  void Refresh();                    // reopens, keeping the position by RecNo
  void CreateDataSet(const std::vector<std::pair<std::string, TFieldType>>& defs);
  void EmptyDataSet();
  void SetIndexFieldNames(std::string_view names);
  // Copies structure and rows from any dataset (what the provider does).
  void CopyFrom(TDataSet& src);
  // Editing in memory: Append adds at the end, Insert before the current row; Post keeps the
  // order of IndexFieldNames and the filter; Cancel undoes; Delete removes the current row.
  void Append() override;
  void Insert() override;
  void Edit() override;
  void Delete() override;

private:
  void ApplyIndex();
  std::map<std::string, TParam> params_;
  std::string index_;
};
