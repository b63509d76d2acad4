#pragma once
// Form files: a screen's design kept as data, one file per screen (src/<area>/<unit>.form),
// embedded into the program at build time and loaded by the screen's constructor; the .cpp
// holds the handlers. The text format:
//
//   object FPreCad: TFPreCad            the form itself: its properties, then its controls
//     Caption = 'Cadastro de Produtos'
//     Width = 800
//     object panTop: TPanel             a child control; nesting gives the parent
//       Align = alTop
//       Font.Style = [fsBold]
//       object labTit: TLabel
//         Caption = 'Produto'#13'novo'  texts in single quotes ('' is a quote), #n a character
//       end
//     end
//     object cmbUnd: TComboBox
//       Items.Strings = ('UN' 'Kg')     a list of texts
//     end
//     object dbg: TDBGrid
//       Columns = <                     a collection of items
//         item
//           FieldName = 'PreCod'
//           Title.Caption = 'Código'
//         end>
//     end
//   end
//
// Values: numbers, $hex colours, texts, identifiers (True, alClient, clNavy, taCenter ...),
// sets [a, b], lists of texts or numbers ( ... ), collections < item ... end ... >, and names of other
// components of the form (FocusControl = edtDsc, PopupMenu = menDbg, ActivePage = tsBas),
// resolved once the whole file is read. Pictures are 'LIBRARY:NAME' of the resource
// libraries (a missing one leaves the picture empty). Comments run from // to the line end.
//
// An object whose name is a member the screen declared (a component of that name already
// owned by the form: `TEdit edtCba{this, "edtCba"};`) is that member, which the file only
// places and sets; the other objects are created by the loader and owned by the form. A
// member the file does not place is an error, as is an unknown property or class, and so is
// an `object` naming a control some earlier part of the design already placed.
//
// Sharing a design:
//   include 'estoque_item.form'              a part: its properties and objects stand here,
//   include 'estoque_item.form' offset 0, 44   its own controls moved 44 pixels down
//   inherited edtQtd: TNumEdit               a control an included part (or the base form's
//     Top = 100                              constructor) placed, changed here; it stays
//   end                                      where the nesting says it already is
// A part file holds properties and objects without a root object; its lines are named in
// messages. Parts are found by file name among the form files the program embeds (a screen's
// form header brings the parts its file includes), so a part lives in the folder of the
// screens that include it.
//
// Datasets are not components: a screen hands the ones its file names to the loader, e.g.
// `LoadFormFile(*this, formfiles::x, formfiles::x_file, {{"cds", cds}, {"qr", qr}})`, and the
// file declares each of them (a handed dataset the file leaves out is an error):
//   object qr: TSQLQuery
//     SQL.Strings = ('select ...' 'from ...')
//   end
//   object cds: TClientDataSet
//     Provider = qr                          a handed query
//     Fields = <                             display properties each Open gives these fields
//       item
//         FieldName = 'EntTot'
//         DisplayFormat = '###,##0.00'
//       end>
//   end
//   object ds: TDataSource
//     DataSet = cds
//   end
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/db.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/forms.h"

class EFormFileError : public Exception {
  using Exception::Exception;
};

struct TFormItem;

struct TFormValue {
  enum class Kind { Number, Text, Ident, Set, List, Items } kind = Kind::Number;
  double number = 0;
  std::string text;                     // Text, Ident
  std::vector<std::string> list;        // Set (identifiers), List (texts)
  std::vector<TFormItem> items;         // Items
  int line = 0;
  std::string where;                    // "file:line" for messages

  int AsInt() const;
  double AsFloat() const;
  bool AsBool() const;
  const std::string& AsText() const;    // a text (or an identifier)
  const std::string& AsIdent() const;
  // The identifier's value in a table of names (case-insensitive); EFormFileError otherwise.
  int AsEnum(std::initializer_list<std::pair<const char*, int>> names) const;
  unsigned AsSet(std::initializer_list<std::pair<const char*, unsigned>> names) const;
  TColor AsColor() const;
  [[noreturn]] void Fail(const std::string& why) const;
};

struct TFormItem {
  std::vector<std::pair<std::string, TFormValue>> props;
};

class TFormLoader;

// Sets one property of a component of a registered class; false when the class has no such
// property (the next registered class the component belongs to is asked).
using TFormPropertySetter =
    std::function<bool(TComponent& c, std::string_view prop, const TFormValue& v, TFormLoader& loader)>;

// Makes a class known to form files: how to create one (owner given), how to recognise one,
// and the properties it adds to its bases. Each class registers once, from its own .cpp.
void RegisterFormClass(std::string name, std::function<TComponent*(TComponent* owner)> create,
                       std::function<bool(TComponent*)> isA, TFormPropertySetter setter = {});
template <class T>
bool RegisterFormClass(std::string name, TFormPropertySetter setter = {}) {
  RegisterFormClass(
      std::move(name), [](TComponent* owner) -> TComponent* { return owner->Adopt(std::make_unique<T>(owner)); },
      [](TComponent* c) { return dynamic_cast<T*>(c) != nullptr; }, std::move(setter));
  return true;
}

class TFormLoader {
public:
  TFormLoader(TForm& form, std::string_view fileName);
  // The screen's datasets the file may name (before Load).
  void AddDataSet(std::string_view name, TDataSet& ds);
  void Load(std::string_view text);
  // A reference to another component of the form, set once the whole file is read.
  void Later(std::function<void()> fixup) { fixups_.push_back(std::move(fixup)); }
  TComponent* Find(const TFormValue& name) const;   // EFormFileError when there is none
  TDataSet* FindDataSet(const TFormValue& name) const;   // a handed dataset; EFormFileError when none
  TForm& Form() const { return form_; }

private:
  struct Offset {
    int dx = 0, dy = 0;
  };
  TForm& form_;
  std::string file_;
  std::vector<std::function<void()>> fixups_;
  std::vector<std::pair<TWinControl*, std::vector<std::pair<int, TWinControl*>>>> tabOrders_;
  std::vector<std::pair<std::string, TDataSet*>> dataSets_;
  std::vector<TDataSet*> declared_;      // handed datasets the file declared
  std::vector<std::string> including_;   // the parts being read, against an include cycle
  struct Parser;
  void Object(Parser& p, TComponent* parent, bool root, Offset off);
  void Body(Parser& p, TComponent* c, Offset off, bool untilEnd);
  void Include(Parser& p, TComponent* c, Offset off);
  void DataSetObject(Parser& p, TDataSet& ds, const std::string& name, const std::string& cls);
  void Apply(TComponent& c, const std::string& prop, const TFormValue& v);
};

// A dataset of the screen and the name its form file gives it (also set as its Name).
struct TFormDataSet {
  std::string_view name;
  TDataSet& dataSet;
};

// Builds the form's design from a form file's text (`fileName` names it in messages).
void LoadFormFile(TForm& form, std::string_view text, std::string_view fileName,
                  std::initializer_list<TFormDataSet> dataSets = {});

namespace formfiles {
// Makes an embedded form file known by its file name, for the files that include it. Each
// generated form header registers its own text; returns true.
bool Register(std::string_view fileName, std::string_view text);
// The registered text of a form file, or nullptr.
const std::string_view* Find(std::string_view fileName);
// The names of every registered form file.
std::vector<std::string> Names();
}  // namespace formfiles
