// Fields, the dataset cursor (navigation, filter, calculated fields, locate, bookmarks, editing)
// and the in-memory client dataset.
#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

#include "platform/db/db.h"
#include "platform/db/filter.h"

// Keeps a table of rows in memory and gives it a cursor, a filter, a sort order, calculated
// columns and edits that can be undone. rows_ holds the data, view_ lists the indexes of the rows
// that pass the filter in sorted order, and cur_ is a position in view_, not in rows_. Fields own
// no data: they carry a column number and read or write the row that ContextRow picks, which is
// the cursor's row unless contextRow overrides it. Opening needs a fixed order: SetColumns, then
// the sort columns, then SetRows. Client datasets fill themselves from another dataset and add
// editing directly on rows_.
struct TDataSet::Impl {
  std::deque<std::unique_ptr<TField>> allFields;   // never freed before the dataset: references stay valid
  std::vector<TField*> fields;                     // the fields of the open structure, by column
  // Declarations that outlive Close; SetColumns adds them again to each new structure.
  std::vector<Column> calcDefs;
  // Column indexes in order of priority, so they must be worked out again whenever the columns
  // change.
  std::vector<int> sortCols;
  std::vector<int64_t> ids;                        // bookmark of each row of rows_
  // Starts at 1 because GetBookmark returns 0 for no record. Closing does not reset it, so a
  // bookmark taken before a reopen cannot match a different row afterwards.
  int64_t nextId = 1;
  // An index into rows_; -1 means that fields follow the cursor.
  int contextRow = -1;                             // row being calculated or filtered
  bool calculating = false;
  bool eof = true, bof = true;
  // The whole row as it was before Edit. An insert needs no copy, since Cancel simply removes the
  // new row.
  std::vector<Variant> editBackup;
  // An index into rows_, not view_; -1 when nothing is being edited. Code that inserts or erases
  // rows must keep it in step.
  int editRow = -1;
  std::map<int, std::function<void()>> observers;
  // Holds no useful data: it exists so that the weak pointers given out by Lifetime expire when
  // the dataset is destroyed.
  std::shared_ptr<char> alive = std::make_shared<char>();
  int nextObserver = 1;
  std::string filterText;
  // Null when the filter text is blank, which Rebuild takes as no expression to test.
  std::shared_ptr<const TFilterExpression> filterExpr;
};

namespace {

bool IsNumericType(TFieldType t) {
  return t == TFieldType::Integer || t == TFieldType::LargeInt || t == TFieldType::Float ||
         t == TFieldType::Currency || t == TFieldType::Boolean;
}

bool IsDateType(TFieldType t) {
  return t == TFieldType::Date || t == TFieldType::Time || t == TFieldType::DateTime;
}

std::string TypeText(TFieldType t) {
  switch (t) {
    case TFieldType::String: case TFieldType::Memo: return "texto";
    case TFieldType::Integer: case TFieldType::LargeInt: return "inteiro";
    case TFieldType::Float: case TFieldType::Currency: return "numérico";
    case TFieldType::Date: case TFieldType::Time: case TFieldType::DateTime: return "data";
    default: return "valor";
  }
}

// Reads a date-time from text: SQL form first, then the screens' dd/mm/yyyy form.
bool TextToDateTime(std::string_view s, TDateTime& out) {
  if (TrySQLToDateTime(s, out)) return true;
  try {
    out = StrToDateTime(s);
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

// Converts a value into the domain a column of type t keeps.
Variant ConvertTo(const Variant& v, TFieldType t, const std::string& fieldName) {
  // Null is valid in every column type and is kept as it is, so the std::get calls below can count
  // on a real value.
  if (v.IsNull()) return v;
  auto bad = [&](const std::string& text) {
    return EConvertError("'" + text + "' não é um valor " + TypeText(t) + " válido" +
                         (fieldName.empty() ? std::string() : " para o campo " + fieldName));
  };
  // Booleans are kept as integers. Doubles round to the nearest, halves away from zero (2.5 gives
  // 3, -2.5 gives -3), while dates drop their time part (45000.75 gives 45000).
  if (t == TFieldType::Integer || t == TFieldType::LargeInt || t == TFieldType::Boolean) {
    if (auto p = std::get_if<int64_t>(&v.v)) return *p;
    if (auto p = std::get_if<double>(&v.v)) return static_cast<int64_t>(std::llround(*p));
    if (auto p = std::get_if<TDateValue>(&v.v)) return static_cast<int64_t>(std::trunc(p->value));
    const std::string& s = std::get<std::string>(v.v);
    int64_t i;
    if (TryStrToInt(s, i)) return i;
    throw bad(s);
  }
  if (t == TFieldType::Float || t == TFieldType::Currency) {
    if (auto p = std::get_if<int64_t>(&v.v)) return static_cast<double>(*p);
    if (auto p = std::get_if<double>(&v.v)) return *p;
    if (auto p = std::get_if<TDateValue>(&v.v)) return p->value;
    const std::string& s = std::get<std::string>(v.v);
    double d;
    // Text for a currency column goes through Currency, so the stored double is a value that
    // Currency can represent.
    if (TryStrToFloat(s, d)) return t == TFieldType::Currency ? Currency(d).ToDouble() : d;
    throw bad(s);
  }
  if (IsDateType(t)) {
    TDateTime d;
    if (auto p = std::get_if<int64_t>(&v.v)) d = static_cast<double>(*p);
    else if (auto p2 = std::get_if<double>(&v.v)) d = *p2;
    else if (auto p3 = std::get_if<TDateValue>(&v.v)) d = p3->value;
    else {
      const std::string& s = std::get<std::string>(v.v);
      // Blank text clears a date instead of failing. Callers that asked for a date must therefore
      // check for null before they take the date value out.
      if (Trim(s).empty()) return Variant();
      if (!TextToDateTime(s, d)) throw bad(s);
    }
    // A date column drops the time of day, so 45000.75 is stored as 45000; Time and DateTime
    // columns keep the full value.
    if (t == TFieldType::Date) d = std::trunc(d);
    return Variant::Date(d);
  }
  if (t == TFieldType::Blob) {
    // The copy is marked as blob; a value that is not text is replaced by an empty string first,
    // so a blob always holds a string.
    Variant r = v;
    if (!std::holds_alternative<std::string>(r.v)) r = Variant(std::string());
    r.blob = true;
    return r;
  }
  // String, Memo, Unknown: text
  if (std::holds_alternative<std::string>(v.v)) { Variant r = v; r.blob = false; return r; }
  if (auto p = std::get_if<int64_t>(&v.v)) return Variant(IntToStr(*p));
  if (auto p = std::get_if<double>(&v.v)) return Variant(FloatToStr(*p));
  return Variant(DateTimeToStr(std::get<TDateValue>(v.v).value));
}

// Ordering of two values of one column (nulls first), for IndexFieldNames.
int CompareValues(const Variant& a, const Variant& b) {
  // Two nulls are equal, which lets the next sort column decide between them.
  if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull() ? 0 : (a.IsNull() ? -1 : 1);
  auto num = [](const Variant& v, double& d) {
    if (auto p = std::get_if<int64_t>(&v.v)) { d = static_cast<double>(*p); return true; }
    if (auto p = std::get_if<double>(&v.v)) { d = *p; return true; }
    if (auto p = std::get_if<TDateValue>(&v.v)) { d = p->value; return true; }
    return false;
  };
  // Two integers are compared as integers, because a double cannot tell large neighbours apart:
  // 9007199254740993 and 9007199254740992 would compare equal.
  auto ai = std::get_if<int64_t>(&a.v), bi = std::get_if<int64_t>(&b.v);
  if (ai && bi) return *ai < *bi ? -1 : (*ai > *bi ? 1 : 0);
  double x, y;
  if (num(a, x) && num(b, y)) return x < y ? -1 : (x > y ? 1 : 0);
  const std::string* as = std::get_if<std::string>(&a.v);
  const std::string* bs = std::get_if<std::string>(&b.v);
  // Text is compared byte by byte, so upper and lower case sort apart.
  if (as && bs) return as->compare(*bs);
  return num(a, x) ? -1 : 1;   // numbers before texts
}

}  // namespace

// ---- TField ------------------------------------------------------------------------------------

const Variant& TField::Value() const { return owner_->ValueAt(index_); }
bool TField::IsNull() const { return Value().IsNull(); }

// The stored value alone cannot tell a date from a time, so the column type chooses the format.
// Null reads as empty text.
std::string TField::AsString() const {
  const Variant& v = Value();
  if (v.IsNull()) return {};
  if (auto p = std::get_if<std::string>(&v.v)) return *p;
  if (auto p = std::get_if<int64_t>(&v.v)) return IntToStr(*p);
  if (auto p = std::get_if<double>(&v.v)) return FloatToStr(*p);
  TDateTime d = std::get<TDateValue>(v.v).value;
  if (type_ == TFieldType::Date) return DateToStr(d);
  if (type_ == TFieldType::Time) return TimeToStr(d);
  return DateTimeToStr(d);
}

int64_t TField::AsInteger() const {
  const Variant& v = Value();
  // Null reads as zero here and in the other numeric getters; use IsNull to tell the two apart.
  // Text that is not a number throws an error naming the field.
  if (v.IsNull()) return 0;
  return std::get<int64_t>(ConvertTo(v, TFieldType::LargeInt, name_).v);
}

double TField::AsFloat() const {
  const Variant& v = Value();
  if (v.IsNull()) return 0;
  return std::get<double>(ConvertTo(v, TFieldType::Float, name_).v);
}

Currency TField::AsCurrency() const {
  const Variant& v = Value();
  if (v.IsNull()) return Currency();
  // Integers and text are turned into Currency directly, without a detour through double; only
  // doubles and dates take the AsFloat path below.
  if (auto p = std::get_if<int64_t>(&v.v)) return Currency::FromInt(*p);
  if (auto p = std::get_if<std::string>(&v.v)) {
    try {
      return StrToCurr(*p);
    } catch (const EConvertError&) {
      throw EConvertError("'" + *p + "' não é um valor numérico válido para o campo " + name_);
    }
  }
  return Currency(AsFloat());
}

TDateTime TField::AsDateTime() const {
  const Variant& v = Value();
  if (v.IsNull()) return 0;
  Variant d = ConvertTo(v, TFieldType::DateTime, name_);
  // A text column holding only blanks converts to null, so the result is checked again before the
  // date is taken out.
  return d.IsNull() ? 0 : std::get<TDateValue>(d.v).value;
}

bool TField::AsBoolean() const {
  const Variant& v = Value();
  if (v.IsNull()) return false;
  // Text is true only for these five spellings, after trimming and upper-casing: " sim " is true,
  // but "2" is false, although the integer 2 is true.
  if (auto p = std::get_if<std::string>(&v.v)) {
    std::string s = UpperCase(Trim(*p));
    return s == "S" || s == "T" || s == "1" || s == "TRUE" || s == "SIM";
  }
  if (auto p = std::get_if<int64_t>(&v.v)) return *p != 0;
  if (auto p = std::get_if<double>(&v.v)) return *p != 0;
  return std::get<TDateValue>(v.v).value != 0;
}

void TField::SetAsString(std::string_view s) { SetValue(Variant(std::string(s))); }
void TField::SetAsInteger(int64_t v) { SetValue(Variant(v)); }
void TField::SetAsFloat(double v) { SetValue(Variant(v)); }
void TField::SetAsCurrency(Currency v) { SetValue(Variant(v.ToDouble())); }
void TField::SetAsDateTime(TDateTime v) { SetValue(Variant::Date(v)); }
// All the setters end here. StoreValue checks the dataset's state and converts to the column type,
// so SetAsString("12") on an integer column stores the integer 12.
void TField::SetValue(Variant v) { owner_->StoreValue(index_, std::move(v)); }
void TField::Clear() { SetValue(Variant()); }

std::string TField::DisplayText() const {
  if (IsNull()) return {};
  if (!DisplayFormat.empty()) {
    // Currency is tested first because IsNumericType accepts it too and would format it through a
    // double. A format set on a text field is ignored.
    if (type_ == TFieldType::Currency) return FormatCurr(DisplayFormat, AsCurrency());
    if (IsNumericType(type_)) return FormatFloat(DisplayFormat, AsFloat());
    if (IsDateType(type_)) return FormatDateTime(DisplayFormat, AsDateTime());
  }
  return AsString();
}

// ---- TDataSet ----------------------------------------------------------------------------------

TDataSet::TDataSet() : d_(std::make_unique<Impl>()) {}
TDataSet::~TDataSet() = default;

void TDataSet::Open() {
  // The base class has no source of rows, so Open succeeds only when the rows were already loaded.
  if (!active_) throw EDatabaseError("O conjunto de dados " + Name + " não tem de onde abrir");
}

void TDataSet::Close() {
  CloseStorage();
}

// Drops the rows and any pending edit without posting it. Columns, fields, sort columns and
// observers stay, so references to fields survive until the next open. Observers are told only if
// the dataset was open, and they run when it already reads as closed.
void TDataSet::CloseStorage() {
  bool was = active_;
  active_ = false;
  state_ = State::Inactive;
  rows_.clear();
  view_.clear();
  d_->ids.clear();
  cur_ = 0;
  d_->eof = d_->bof = true;
  d_->editRow = -1;
  if (was) Notify();
}

void TDataSet::SetColumns(std::vector<Column> cols) {
  // Calculated columns go after the source's columns. If the source already brings a column of
  // that name, the source's column is used and none is added.
  for (const Column& c : d_->calcDefs) {
    bool present = false;
    for (const Column& x : cols) present |= SameText(x.name, c.name);
    if (!present) cols.push_back(c);
  }
  columns_ = std::move(cols);
  d_->fields.clear();
  for (auto& f : d_->allFields) f->index_ = -1;   // a field of an earlier structure no longer reads
  for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
    const Column& c = columns_[i];
    TField* f = nullptr;
    // Fields are matched by name across opens so that references held elsewhere keep working. The
    // second test skips a field already taken: with two columns both named ID, the second gets a
    // field of its own.
    for (auto& existing : d_->allFields)
      if (SameText(existing->name_, c.name) && std::find(d_->fields.begin(), d_->fields.end(), existing.get()) == d_->fields.end()) {
        f = existing.get();
        break;
      }
    if (!f) {
      d_->allFields.push_back(std::make_unique<TField>());
      f = d_->allFields.back().get();
      // Set only when the field is created, so a label changed later survives a reopen.
      f->DisplayLabel = c.name;
    }
    f->name_ = c.name;
    f->type_ = c.type;
    f->size_ = c.size;
    f->owner_ = this;
    f->index_ = i;
    f->Calculated = c.calculated;
    d_->fields.push_back(f);
  }
}

// Gives out a field before its column exists. SetColumns later finds it by name and binds it, so
// the same reference starts reading once the dataset is open.
TField& TDataSet::KeepField(std::string_view name) {
  for (auto& f : d_->allFields)
    if (SameText(f->name_, name)) return *f;
  d_->allFields.push_back(std::make_unique<TField>());
  TField& f = *d_->allFields.back();
  f.name_ = std::string(name);
  f.DisplayLabel = f.name_;
  f.owner_ = this;
  f.index_ = -1;   // reads nothing until an Open brings its column
  return f;
}

void TDataSet::SetRows(std::vector<std::vector<Variant>> rows) {
  rows_ = std::move(rows);
  d_->ids.clear();
  for (auto& r : rows_) {
    // Short rows are padded with nulls, which makes room for the calculated columns the source
    // knows nothing about. ValueAt indexes rows without a further check, so each row must be as
    // wide as columns_.
    r.resize(columns_.size());
    d_->ids.push_back(d_->nextId++);
  }
  // The dataset must count as open before the rows are calculated, because the handler reads and
  // writes through fields and both throw on a closed dataset. Calculating comes before Rebuild so
  // that filter and sort can use the results.
  active_ = true;
  state_ = State::Browse;
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r) ComputeCalculated(r);
  cur_ = 0;
  Rebuild();
  d_->bof = true;
  d_->eof = view_.empty();
  if (AfterOpen) AfterOpen(*this);
  Scrolled();
}

void TDataSet::ComputeCalculated(int row) {
  if (!OnCalcFields) return;
  bool any = false;
  for (const Column& c : columns_) any |= c.calculated;
  if (!any) return;
  // The old context is saved, not just reset to -1, because this can run while another row is
  // being painted or filtered. It is restored on an exception too; otherwise fields would stay
  // stuck on this row.
  int saved = d_->contextRow;
  bool savedCalc = d_->calculating;
  d_->contextRow = row;
  d_->calculating = true;
  try {
    OnCalcFields(*this);
  } catch (...) {
    d_->contextRow = saved;
    d_->calculating = savedCalc;
    throw;
  }
  d_->contextRow = saved;
  d_->calculating = savedCalc;
}

void TDataSet::Rebuild() {
  // Despite the name this is an index into rows_, not a bookmark. The cursor stays on that row if
  // it is still visible and goes to the first row otherwise.
  int keepId = -1;
  if (!view_.empty() && cur_ >= 0 && cur_ < static_cast<int>(view_.size())) keepId = static_cast<int>(view_[cur_]);
  view_.clear();
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
    if (filtered_ && (OnFilterRecord || d_->filterExpr)) {
      int saved = d_->contextRow;
      d_->contextRow = r;
      bool keep;
      try {
        // Fields read row r here through contextRow. The expression runs first, and the handler is
        // asked only about rows that pass it; a row needs both to stay.
        keep = (!d_->filterExpr || d_->filterExpr->Matches(*this, FilterCaseInsensitive)) &&
               (!OnFilterRecord || OnFilterRecord(*this));
      } catch (...) {
        d_->contextRow = saved;
        throw;
      }
      d_->contextRow = saved;
      if (!keep) continue;
    }
    view_.push_back(r);
  }
  if (!d_->sortCols.empty()) {
    // A stable sort keeps rows with equal keys in their rows_ order, so repeated rebuilds do not
    // shuffle them.
    std::stable_sort(view_.begin(), view_.end(), [this](int a, int b) {
      for (int c : d_->sortCols) {
        int k = CompareValues(rows_[a][c], rows_[b][c]);
        if (k != 0) return k < 0;
      }
      return false;
    });
  }
  cur_ = 0;
  if (keepId >= 0) {
    auto it = std::find(view_.begin(), view_.end(), keepId);
    if (it != view_.end()) cur_ = static_cast<int>(it - view_.begin());
  }
  d_->eof = view_.empty();
  d_->bof = true;
}

std::vector<int>& TDataSet::SortColumns() { return d_->sortCols; }

int TDataSet::ContextRow() const {
  // A row being calculated, filtered, searched or painted takes precedence over the cursor.
  if (d_->contextRow >= 0) return d_->contextRow;
  if (view_.empty() || cur_ < 0 || cur_ >= static_cast<int>(view_.size())) return -1;
  return view_[cur_];
}

int TDataSet::RowOfView(int pos) const { return view_.at(pos); }

// Makes fields read the row with this 1-based number without moving the cursor or firing scroll
// events. The caller must pass the returned value to RestoreDisplayRow. A number out of range
// leaves the context unchanged.
int TDataSet::DisplayRow(int recNo) {
  int saved = d_->contextRow;
  if (active_ && recNo >= 1 && recNo <= static_cast<int>(view_.size())) d_->contextRow = view_[recNo - 1];
  return saved;
}

void TDataSet::RestoreDisplayRow(int saved) { d_->contextRow = saved; }

const Variant& TDataSet::ValueAt(int col) const {
  // An open dataset with no current row reads as null instead of failing, and the static gives
  // that null a lifetime that fits the returned reference.
  static const Variant null;
  if (!active_) throw EDatabaseError("O conjunto de dados " + Name + " está fechado");
  if (col < 0 || col >= static_cast<int>(columns_.size()))
    throw EDatabaseError("O campo não pertence mais ao conjunto de dados " + Name);
  int r = ContextRow();
  if (r < 0) return null;
  return rows_[r][col];
}

void TDataSet::StoreValue(int col, Variant v) {
  if (!active_) throw EDatabaseError("O conjunto de dados " + Name + " está fechado");
  if (col < 0 || col >= static_cast<int>(columns_.size()))
    throw EDatabaseError("O campo não pertence mais ao conjunto de dados " + Name);
  const Column& c = columns_[col];
  // Calculated columns may be written outside edit mode, but only while ComputeCalculated is
  // running. Other columns still need Edit or Insert.
  bool calcWrite = d_->calculating && c.calculated;
  if (!calcWrite && state_ != State::Edit && state_ != State::Insert)
    throw EDatabaseError("O conjunto de dados " + Name + " não está em modo de edição ou inclusão");
  int r = ContextRow();
  if (r < 0) throw EDatabaseError("O conjunto de dados " + Name + " está vazio");
  // Writes straight into rows_, and Cancel undoes it. If the conversion throws, the cell keeps its
  // old value.
  rows_[r][col] = ConvertTo(v, c.type, c.name);
}

void TDataSet::CheckActive() const {
  if (!active_) throw EDatabaseError("O conjunto de dados " + Name + " está fechado");
}

void TDataSet::CheckBrowse() const {
  CheckActive();
  if (state_ == State::Edit || state_ == State::Insert)
    throw EDatabaseError("O conjunto de dados " + Name + " está em edição: grave ou cancele antes");
}

void TDataSet::Notify() {
  if (disabled_ > 0) return;
  auto obs = d_->observers;   // an observer may remove itself
  for (auto& [id, fn] : obs) fn();
}

void TDataSet::Scrolled() {
  if (disabled_ > 0) return;
  if (AfterScroll) AfterScroll(*this);
  Notify();
}

void TDataSet::EnableControls() {
  // Calls nest: only the one that brings the counter back to zero notifies, once, however many
  // changes were held back. AfterScroll is not replayed.
  if (disabled_ > 0 && --disabled_ == 0) Notify();
}

int TDataSet::AddObserver(std::function<void()> fn) {
  int id = d_->nextObserver++;
  d_->observers[id] = std::move(fn);
  return id;
}

void TDataSet::RemoveObserver(int id) { d_->observers.erase(id); }

std::weak_ptr<void> TDataSet::Lifetime() const { return d_->alive; }

// Navigation: Eof becomes true only when Next is asked past the last row (or when empty).
void TDataSet::First() {
  CheckActive();
  // Leaving a row posts its pending edit. This comes before the move because Post can rebuild the
  // view and change cur_.
  if (state_ != State::Browse) Post();
  cur_ = 0;
  d_->bof = true;
  d_->eof = view_.empty();
  Scrolled();
}

void TDataSet::Last() {
  CheckActive();
  if (state_ != State::Browse) Post();
  cur_ = view_.empty() ? 0 : static_cast<int>(view_.size()) - 1;
  d_->eof = true;
  d_->bof = view_.empty();
  Scrolled();
}

void TDataSet::Next() {
  CheckActive();
  if (state_ != State::Browse) Post();
  if (cur_ + 1 < static_cast<int>(view_.size())) {
    ++cur_;
    d_->bof = false;
    d_->eof = false;
    Scrolled();
  } else {
    // On the last row the cursor stays put and only Eof changes, so a loop that runs until Eof
    // visits each row once: with 3 rows, the third Next ends it. No scroll event fires.
    d_->eof = true;
  }
}

void TDataSet::Prior() {
  CheckActive();
  if (state_ != State::Browse) Post();
  if (cur_ > 0) {
    --cur_;
    d_->bof = false;
    d_->eof = false;
    Scrolled();
  } else {
    d_->bof = true;
  }
}

int TDataSet::MoveBy(int distance) {
  CheckActive();
  int start = cur_;
  // The move stops at the ends, and the result is the distance really covered. With 10 rows and
  // cur_ at 7, MoveBy(5) goes to 9, returns 2 and sets Eof because 12 is past the end; MoveBy(2)
  // also lands on 9 but leaves Eof false.
  int target = std::clamp(cur_ + distance, 0, std::max(0, static_cast<int>(view_.size()) - 1));
  cur_ = target;
  d_->eof = view_.empty() || (distance > 0 && start + distance >= static_cast<int>(view_.size()));
  d_->bof = view_.empty() || (distance < 0 && start + distance < 0);
  if (cur_ != start) Scrolled();
  return cur_ - start;
}

bool TDataSet::Eof() const { return !active_ || d_->eof; }
bool TDataSet::Bof() const { return !active_ || d_->bof; }
bool TDataSet::IsEmpty() const { return !active_ || view_.empty(); }
int TDataSet::RecordCount() const { return active_ ? static_cast<int>(view_.size()) : 0; }
int TDataSet::RecNo() const {
  if (!active_ || view_.empty()) return 0;
  // While a row is being painted, calculated or filtered, the record number is that row's.
  if (d_->contextRow >= 0) {
    auto it = std::find(view_.begin(), view_.end(), d_->contextRow);
    if (it != view_.end()) return static_cast<int>(it - view_.begin()) + 1;
  }
  return cur_ + 1;
}

void TDataSet::SetRecNo(int n) {
  CheckActive();
  if (view_.empty()) return;
  // Record numbers start at 1 and are brought into range: of 10 rows, 0 selects the first and 50
  // the last.
  cur_ = std::clamp(n - 1, 0, static_cast<int>(view_.size()) - 1);
  d_->eof = d_->bof = false;
  Scrolled();
}

int TDataSet::FieldCount() const { return static_cast<int>(d_->fields.size()); }

TField& TDataSet::Fields(int index) {
  if (index < 0 || index >= FieldCount())
    throw EDatabaseError("Índice de campo fora dos limites em " + Name);
  return *d_->fields[index];
}

TField* TDataSet::FindField(std::string_view name) {
  for (TField* f : d_->fields)
    if (SameText(f->FieldName(), name)) return f;
  return nullptr;
}

TField& TDataSet::FieldByName(std::string_view name) {
  TField* f = FindField(name);
  if (!f) throw EDatabaseError((Name.empty() ? std::string() : Name + ": ") + "campo '" + std::string(name) + "' não encontrado");
  return *f;
}

std::vector<std::string> TDataSet::FieldNames() const {
  std::vector<std::string> out;
  for (TField* f : d_->fields) out.push_back(f->FieldName());
  return out;
}

namespace {

bool LocateMatch(const TField& f, const Variant& want, TLocateOptions opt) {
  const Variant& have = f.Value();
  // Null matches only null, never an empty text or zero.
  if (want.IsNull() || have.IsNull()) return want.IsNull() && have.IsNull();
  if (std::holds_alternative<std::string>(want.v) || std::holds_alternative<std::string>(have.v)) {
    if (!std::holds_alternative<std::string>(have.v)) {
      // a number or date column searched with a text: compare as numbers
      double w;
      // The number is compared by value, so the text "007" finds 7 in a numeric column. The other
      // way round the number becomes text, and 7 does not find "007" in a text column.
      if (!TryStrToFloat(std::get<std::string>(want.v), w)) return false;
      return CompareValues(have, Variant(w)) == 0;
    }
    std::string h = std::get<std::string>(have.v);
    std::string w = std::holds_alternative<std::string>(want.v) ? std::get<std::string>(want.v)
                    : std::holds_alternative<int64_t>(want.v) ? IntToStr(std::get<int64_t>(want.v))
                    : FloatToStr(std::holds_alternative<double>(want.v) ? std::get<double>(want.v)
                                                                         : std::get<TDateValue>(want.v).value);
    if (opt.caseInsensitive) { h = LowerCase(h); w = LowerCase(w); }
    // A partial key matches at the start only: "Mar" finds "Maria", and an empty key finds any
    // text that is not null.
    if (opt.partialKey) return h.compare(0, w.size(), w) == 0;
    return h == w;
  }
  return CompareValues(have, want) == 0;
}

}  // namespace

bool TDataSet::Locate(std::string_view fields, const std::vector<Variant>& values, TLocateOptions opt) {
  CheckBrowse();
  std::vector<TField*> fs;
  // Names are resolved before the scan, so an unknown field throws with the cursor unmoved.
  for (const std::string& n : SplitString(fields, ';')) fs.push_back(&FieldByName(Trim(n)));
  if (fs.size() != values.size())
    throw EDatabaseError(Name + ": Locate com " + std::to_string(fs.size()) + " campos e " +
                         std::to_string(values.size()) + " valores");
  // Scans the visible rows from the first one, not from the cursor, so the first match in view
  // order wins. If nothing matches, the cursor stays where it was.
  for (int pos = 0; pos < static_cast<int>(view_.size()); ++pos) {
    int saved = d_->contextRow;
    // Lets the fields read the candidate row while cur_ stays still; it is put back before
    // Scrolled so that handlers see the cursor's row.
    d_->contextRow = view_[pos];
    bool all = true;
    for (size_t i = 0; i < fs.size() && all; ++i) all = LocateMatch(*fs[i], values[i], opt);
    d_->contextRow = saved;
    if (all) {
      cur_ = pos;
      d_->eof = d_->bof = false;
      Scrolled();
      return true;
    }
  }
  return false;
}

std::optional<Variant> TDataSet::Lookup(std::string_view keyFields, const std::vector<Variant>& keys,
                                        std::string_view resultField) {
  CheckBrowse();
  int savedCur = cur_;
  bool savedEof = d_->eof, savedBof = d_->bof;
  // Locate moves the cursor, so events are held back until it has been put back. An empty result
  // means no row matched; a null Variant inside it means the row was found with a null field.
  DisableControls();
  std::optional<Variant> out;
  try {
    if (Locate(keyFields, keys)) out = FieldByName(resultField).Value();
  } catch (...) {
    cur_ = savedCur;
    --disabled_;
    throw;
  }
  cur_ = savedCur;
  d_->eof = savedEof;
  d_->bof = savedBof;
  // The counter is lowered directly instead of through EnableControls, which would notify
  // observers although the cursor is back where it was.
  --disabled_;
  return out;
}

TBookmark TDataSet::GetBookmark() const {
  int r = active_ && !view_.empty() ? view_[cur_] : -1;
  return r < 0 ? 0 : d_->ids[r];
}

void TDataSet::GotoBookmark(TBookmark b) {
  CheckBrowse();
  // Only visible rows are searched, so the bookmark of a row hidden by the filter is refused here,
  // and BookmarkValid returns false for it.
  for (int pos = 0; pos < static_cast<int>(view_.size()); ++pos)
    if (d_->ids[view_[pos]] == b) {
      cur_ = pos;
      d_->eof = d_->bof = false;
      Scrolled();
      return;
    }
  throw EDatabaseError(Name + ": registro não encontrado (marcador inválido)");
}

bool TDataSet::BookmarkValid(TBookmark b) const {
  if (!active_) return false;
  for (int r : view_)
    if (d_->ids[r] == b) return true;
  return false;
}

const std::string& TDataSet::Filter() const { return d_->filterText; }

void TDataSet::SetFilter(std::string_view text) {
  // Compiled before anything is replaced, so if compiling throws, the old filter stays in force.
  auto expr = Trim(text).empty() ? nullptr : TFilterExpression::Compile(text);
  std::string oldText = std::exchange(d_->filterText, std::string(text));
  auto oldExpr = std::exchange(d_->filterExpr, std::move(expr));
  // With filtering off, the new text is only stored; it takes effect when SetFiltered turns
  // filtering on.
  if (active_ && filtered_) {
    try {
      Rebuild();
    } catch (...) {
      // A filter naming a field the dataset lacks is refused; the rows stay as they were.
      d_->filterText = std::move(oldText);
      d_->filterExpr = std::move(oldExpr);
      Rebuild();
      throw;
    }
    cur_ = 0;
    d_->eof = view_.empty();
    Scrolled();
  }
}

void TDataSet::SetFiltered(bool on) {
  // Turning the filter on again when it is already on still rebuilds, so rows are tested anew
  // after the data or the handler's conditions change.
  if (filtered_ == on && !on) return;
  filtered_ = on;
  if (active_) {
    Rebuild();
    // Rebuild tries to stay on the same row; a filter change goes to the first row instead.
    cur_ = 0;
    d_->eof = view_.empty();
    Scrolled();
  }
}

void TDataSet::AddCalculatedField(std::string name, TFieldType type, int size) {
  if (active_) throw EDatabaseError(Name + ": campos calculados são declarados com o conjunto fechado");
  // Declaring the same name again is ignored and the first type and size stay.
  for (const Column& c : d_->calcDefs)
    if (SameText(c.name, name)) return;
  d_->calcDefs.push_back(Column{std::move(name), type, size, true});
}

// Editing: only client datasets allow it (TSQLQuery overrides nothing and TDataSet refuses by default
// through the subclass flag below).
void TDataSet::Append() { throw EDatabaseError("O conjunto de dados " + Name + " é somente leitura"); }
void TDataSet::Insert() { throw EDatabaseError("O conjunto de dados " + Name + " é somente leitura"); }
void TDataSet::Edit() { throw EDatabaseError("O conjunto de dados " + Name + " é somente leitura"); }
void TDataSet::Delete() { throw EDatabaseError("O conjunto de dados " + Name + " é somente leitura"); }

void TDataSet::Post() {
  if (state_ != State::Edit && state_ != State::Insert) return;
  // Runs while the row is still in edit, so the handler can still set fields. If it throws, the
  // edit stays open and Cancel can still undo it.
  if (BeforePost) BeforePost(*this);
  int row = d_->editRow;
  // Comes before the rebuild, since the filter and sort may depend on calculated columns.
  ComputeCalculated(row);
  state_ = State::Browse;
  d_->editRow = -1;
  d_->editBackup.clear();
  // the posted row may move (order) or leave the view (filter)
  int64_t id = d_->ids[row];
  Rebuild();
  // Finds the row again by bookmark. If the filter now hides it, the cursor stays where Rebuild
  // left it.
  for (int pos = 0; pos < static_cast<int>(view_.size()); ++pos)
    if (d_->ids[view_[pos]] == id) { cur_ = pos; break; }
  d_->eof = view_.empty();
  d_->bof = false;
  if (AfterPost) AfterPost(*this);
  Notify();
}

void TDataSet::Cancel() {
  if (state_ == State::Edit) {
    rows_[d_->editRow] = d_->editBackup;
  } else if (state_ == State::Insert) {
    int row = d_->editRow;
    // An insert is undone by removing the row from rows_, ids and view_ together. Indexes above it
    // then drop by one: cancelling row 2 turns the view 0, 1, 2, 3 into 0, 1, 2.
    rows_.erase(rows_.begin() + row);
    d_->ids.erase(d_->ids.begin() + row);
    view_.erase(std::remove(view_.begin(), view_.end(), row), view_.end());
    for (int& r : view_) if (r > row) --r;
    // The cursor lands on the row that moved into the gap, or on the last one if there is none.
    cur_ = std::clamp(cur_, 0, std::max(0, static_cast<int>(view_.size()) - 1));
  } else {
    return;
  }
  state_ = State::Browse;
  d_->editRow = -1;
  d_->editBackup.clear();
  d_->eof = view_.empty();
  Notify();
}

// ---- TClientDataSet ----------------------------------------------------------------------------

TClientDataSet::TClientDataSet() = default;
TClientDataSet::~TClientDataSet() = default;

TParam& TClientDataSet::ParamByName(std::string_view name) { return ParamIn(params_, name); }

void TClientDataSet::Open() {
  if (active_) return;
  if (!Provider) throw EDatabaseError(Name + ": conjunto de dados sem provedor");
  // The statement runs anew on every open, in a query of its own, with the provider's
  // parameters under the ones set here. Rows another screen left open on the same named query
  // are never read as this dataset's, and the provider itself is left as it was.
  TSQLQuery q(Provider->Connection);
  q.Name = Provider->Name;
  // A command text replaces the provider's statement and leaves the provider's parameters out;
  // only the ones set on this dataset apply then.
  if (!CommandText.empty()) {
    q.SQL.SetText(CommandText);
  } else {
    q.SQL.Assign(Provider->SQL);
    q.params_ = Provider->params_;
  }
  for (auto& [k, p] : params_) q.ParamByName(p.Name).Value = p.Value;
  q.Open();
  // The rows are copied out, so this dataset no longer depends on the query, which ends with this
  // method.
  CopyFrom(q);
}

void TClientDataSet::Refresh() {
  // The place is kept by record number because reloaded rows get new bookmarks. If row 8 was
  // current and 5 rows come back, the fifth becomes current.
  int rec = RecNo();
  Close();
  Open();
  if (rec > 0 && RecordCount() > 0) SetRecNo(std::min(rec, RecordCount()));
}

void TClientDataSet::CopyFrom(TDataSet& src) {
  if (!src.Active()) throw EDatabaseError(Name + ": a origem " + src.Name + " está fechada");
  std::vector<Column> cols;
  std::vector<int> take;
  for (int i = 0; i < static_cast<int>(src.columns_.size()); ++i) {
    Column c = src.columns_[i];
    // It also counts as present in SetColumns, so a calculated field declared here under the same
    // name is not added and the copied values are kept.
    c.calculated = false;   // what the source calculated arrives here as data
    cols.push_back(c);
    take.push_back(i);
  }
  std::vector<std::vector<Variant>> rows;
  rows.reserve(src.view_.size());
  // Takes only the rows the source shows, in the order it shows them; rows hidden by its filter
  // are not copied.
  for (int r : src.view_) {
    std::vector<Variant> row;
    for (int i : take) row.push_back(src.rows_[r][i]);
    rows.push_back(std::move(row));
  }
  // The source has been read completely by now. The order below matters: ApplyIndex looks up names
  // in the new columns, and SetRows sorts by the indexes it finds.
  CloseStorage();
  SetColumns(std::move(cols));
  ApplyIndex();
  SetRows(std::move(rows));
}

void TClientDataSet::CreateDataSet(const std::vector<std::pair<std::string, TFieldType>>& defs) {
  std::vector<Column> cols;
  for (auto& [n, t] : defs) cols.push_back(Column{n, t, 0, false});
  CloseStorage();
  SetColumns(std::move(cols));
  ApplyIndex();
  // With no rows the dataset is still open, ready for Append.
  SetRows({});
}

void TClientDataSet::EmptyDataSet() {
  CheckActive();
  // A pending edit must end first, because editRow would otherwise point at a row that is about to
  // go.
  if (state_ != State::Browse) Cancel();
  rows_.clear();
  d_->ids.clear();
  Rebuild();
  Notify();
}

void TClientDataSet::SetIndexFieldNames(std::string_view names) {
  // The names are kept even while closed; CopyFrom and CreateDataSet apply them on the next open.
  index_ = std::string(names);
  if (active_) {
    ApplyIndex();
    Rebuild();
    First();
  }
}

void TClientDataSet::ApplyIndex() {
  // This is a reference to the dataset's own list, so the changes take effect on the next Rebuild.
  // With NAME in column 1 and CITY in column 2, "CITY;NAME" gives 2, 1. A blank index leaves the
  // list empty, which keeps the natural order.
  std::vector<int>& sort = SortColumns();
  sort.clear();
  if (Trim(index_).empty()) return;
  for (const std::string& n : SplitString(index_, ';')) {
    std::string t = Trim(n);
    int found = -1;
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i)
      if (SameText(columns_[i].name, t)) found = i;
    if (found < 0) throw EDatabaseError(Name + ": campo '" + t + "' não encontrado para ordenar");
    sort.push_back(found);
  }
}

void TClientDataSet::Append() {
  CheckBrowse();
  rows_.emplace_back(columns_.size());
  d_->ids.push_back(d_->nextId++);
  int row = static_cast<int>(rows_.size()) - 1;
  // The new row goes to the end of the view whatever the filter or sort says; Post gives it its
  // real place.
  view_.push_back(row);
  cur_ = static_cast<int>(view_.size()) - 1;
  d_->editRow = row;
  state_ = State::Insert;
  d_->eof = d_->bof = false;
  Notify();
}

void TClientDataSet::Insert() {
  CheckBrowse();
  // the new row takes the current row's place in the natural order too, so it stays there
  int row = view_.empty() ? static_cast<int>(rows_.size()) : view_[cur_];
  rows_.insert(rows_.begin() + row, std::vector<Variant>(columns_.size()));
  d_->ids.insert(d_->ids.begin() + row, d_->nextId++);
  // Indexes at or above the new row move up before it enters the view. With view 4, 0, 2 and the
  // cursor on 0, the view becomes 5, 1, 3 and then 5, 0, 1, 3.
  for (int& r : view_) if (r >= row) ++r;
  int at = view_.empty() ? 0 : cur_;
  view_.insert(view_.begin() + at, row);
  cur_ = at;
  d_->editRow = row;
  state_ = State::Insert;
  d_->eof = d_->bof = false;
  Notify();
}

void TClientDataSet::Edit() {
  CheckActive();
  // A second Edit does nothing, so the backup keeps the values from before the first change.
  if (state_ == State::Edit || state_ == State::Insert) return;
  if (view_.empty()) throw EDatabaseError(Name + ": não há registro para alterar");
  d_->editRow = view_[cur_];
  d_->editBackup = rows_[d_->editRow];
  state_ = State::Edit;
}

void TClientDataSet::Delete() {
  CheckActive();
  // A row not yet posted is simply dropped; the rows that were there before it are left alone.
  if (state_ == State::Insert) { Cancel(); return; }
  if (state_ == State::Edit) Cancel();
  if (view_.empty()) throw EDatabaseError(Name + ": não há registro para excluir");
  int row = view_[cur_];
  rows_.erase(rows_.begin() + row);
  d_->ids.erase(d_->ids.begin() + row);
  view_.erase(view_.begin() + cur_);
  for (int& r : view_) if (r > row) --r;
  // The cursor stays in place and so shows the row that followed the deleted one; after deleting
  // the last row it steps back to the new last one.
  if (cur_ >= static_cast<int>(view_.size())) cur_ = std::max(0, static_cast<int>(view_.size()) - 1);
  d_->eof = view_.empty();
  Scrolled();
}

// ---- Variant -------------------------------------------------------------------------------------

std::string Variant::AsString() const {
  if (IsNull()) return {};
  if (auto p = std::get_if<TDateValue>(&v)) return DateTimeToStr(p->value);
  // Shares the column conversion; the empty name keeps the part about the field out of error
  // messages.
  return std::get<std::string>(ConvertTo(*this, TFieldType::String, "").v);
}

int64_t Variant::AsInteger() const {
  if (IsNull()) return 0;
  return std::get<int64_t>(ConvertTo(*this, TFieldType::LargeInt, "").v);
}

double Variant::AsFloat() const {
  if (IsNull()) return 0;
  return std::get<double>(ConvertTo(*this, TFieldType::Float, "").v);
}

TDateTime Variant::AsDateTime() const {
  if (IsNull()) return 0;
  Variant d = ConvertTo(*this, TFieldType::DateTime, "");
  // Blank text converts to null and reads as 0, just like a null value.
  return d.IsNull() ? 0 : std::get<TDateValue>(d.v).value;
}
