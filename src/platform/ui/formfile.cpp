/*
 * Reads the text description of a form and builds or adjusts the form's components from it. A
 * parser turns the text into names and typed values, and the loader walks the nested objects,
 * finds or creates each component through a class registry, and applies its properties one by one.
 * References to other components are queued until the whole text has been read, and tab orders are
 * applied after them. Texts registered by file name can be included as parts, with an offset for
 * their controls. Input the loader rejects raises EFormFileError with a message naming the file.
 */
#include "platform/ui/formfile.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/os/os.h"
#include "platform/ui/buttons.h"
#include "platform/ui/chart.h"
#include "platform/ui/checklst.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/fileedits.h"
#include "platform/ui/grids.h"
#include "platform/ui/menus.h"
#include "platform/ui/spin.h"
#include "platform/ui/stdctrls.h"

// ---- values -------------------------------------------------------------------------------
void TFormValue::Fail(const std::string& why) const { throw EFormFileError(where + ": " + why); }

// Numbers are held as double, so a fraction is rounded, halves away from zero: 2.5 gives 3 and
// -2.5 gives -3. A quoted '12' is a Text and is refused.
int TFormValue::AsInt() const {
  if (kind != Kind::Number) Fail("esperava um número");
  return int(std::lround(number));
}

double TFormValue::AsFloat() const {
  if (kind != Kind::Number) Fail("esperava um número");
  return number;
}

// The word must stand bare: the quoted text 'True' has Kind::Text and fails. Fail throws, so
// control does not run off the end without a value.
bool TFormValue::AsBool() const {
  if (kind == Kind::Ident && SameText(text, "True")) return true;
  if (kind == Kind::Ident && SameText(text, "False")) return false;
  Fail("esperava True ou False");
}

// A bare name is accepted as text too, so Caption = Total works like Caption = 'Total'. The
// reference points into this value and must not outlive it.
const std::string& TFormValue::AsText() const {
  if (kind != Kind::Text && kind != Kind::Ident) Fail("esperava um texto");
  return text;
}

const std::string& TFormValue::AsIdent() const {
  if (kind != Kind::Ident) Fail("esperava um nome");
  return text;
}

// Looks the bare name up in the caller's table and returns the number beside it. A name missing
// from the table fails with the position of the value, so a new enum value has to be added to its
// table before a file can use it.
int TFormValue::AsEnum(std::initializer_list<std::pair<const char*, int>> names) const {
  const std::string& id = AsIdent();
  for (auto& [n, v] : names)
    if (SameText(id, n)) return v;
  Fail("valor desconhecido: " + id);
}

// Combines the bits of the listed names with OR, so order and repeats make no difference and []
// gives 0. One unknown name refuses the whole set.
unsigned TFormValue::AsSet(std::initializer_list<std::pair<const char*, unsigned>> names) const {
  if (kind != Kind::Set) Fail("esperava um conjunto [ ... ]");
  unsigned bits = 0;
  for (const std::string& id : list) {
    bool found = false;
    for (auto& [n, v] : names)
      if (SameText(id, n)) bits |= v, found = true;
    if (!found) Fail("valor desconhecido: " + id);
  }
  return bits;
}

TColor TFormValue::AsColor() const {
  // A double beyond the range of int cannot be converted to it directly, so the number goes
  // through int64_t first: $80000005 is 2147483653, more than a signed 32-bit int holds. Numbers
  // are taken as they are, without a look at the table.
  if (kind == Kind::Number) return TColor(int64_t(number));
  static const std::pair<const char*, TColor> names[] = {
      {"clBlack", clBlack},     {"clMaroon", clMaroon},     {"clGreen", clGreen},
      {"clOlive", clOlive},     {"clNavy", clNavy},         {"clPurple", clPurple},
      {"clTeal", clTeal},       {"clGray", clGray},         {"clSilver", clSilver},
      {"clRed", clRed},         {"clLime", clLime},         {"clYellow", clYellow},
      {"clBlue", clBlue},       {"clFuchsia", clFuchsia},   {"clAqua", clAqua},
      {"clWhite", clWhite},     {"clCream", clCream},       {"clMoneyGreen", clMoneyGreen},
      {"clSkyBlue", clSkyBlue}, {"clActiveCaption", clActiveCaption}, {"clWindow", clWindow},
      {"clWindowFrame", clWindowFrame}, {"clWindowText", clWindowText}, {"clHighlight", clHighlight},
      {"clHighlightText", clHighlightText}, {"clBtnFace", clBtnFace}, {"clGrayText", clGrayText},
      {"clBtnText", clBtnText}, {"clGradientActiveCaption", clGradientActiveCaption},
      {"clInfoBk", clInfoBk},   {"clInfoText", clInfoText}, {"clNone", clNone},
      {"clDefault", clDefault}};
  const std::string& id = AsIdent();
  for (auto& [n, v] : names)
    if (SameText(id, n)) return v;
  Fail("cor desconhecida: " + id);
}

// ---- the class registry -------------------------------------------------------------------
namespace {

// What the loader knows of one class: how to make an instance for an owner, how to tell whether a
// component is of the class, and a setter for its own properties. The setter may be empty, and
// Apply tests for that before calling it.
struct ClassEntry {
  std::string name;
  std::function<TComponent*(TComponent*)> create;
  std::function<bool(TComponent*)> isA;
  TFormPropertySetter setter;
};

std::vector<ClassEntry>& Registry() {
  // A static inside the function is built at its first use. Registrations run during static
  // initialization, where the order between source files is not fixed, so a plain global vector
  // could be used before it was constructed.
  static std::vector<ClassEntry> r;
  return r;
}

// The result points into the registry's vector. A later registration can move the entries, so use
// the pointer at once and do not store it.
const ClassEntry* FindClass(std::string_view name) {
  for (auto& e : Registry())
    if (SameText(e.name, name)) return &e;
  return nullptr;
}

}  // namespace

void RegisterFormClass(std::string name, std::function<TComponent*(TComponent*)> create,
                       std::function<bool(TComponent*)> isA, TFormPropertySetter setter) {
  for (auto& e : Registry())
    if (SameText(e.name, name)) {
      // Registering a name again replaces its entry in place, so the class keeps its rank in the
      // order in which Apply asks the setters.
      e = ClassEntry{std::move(name), std::move(create), std::move(isA), std::move(setter)};
      return;
    }
  // Later registrations are the more derived classes: they are asked first.
  Registry().insert(Registry().begin(), ClassEntry{std::move(name), std::move(create), std::move(isA), std::move(setter)});
}

// ---- the parser ---------------------------------------------------------------------------
struct TFormLoader::Parser {
  // A view, not a copy: the text must stay alive for as long as the parser reads it.
  std::string_view s;
  std::string file;
  // The position of the next unread character. The line number below grows only as Skip passes
  // newlines, so code that sets i back must set line back with it, or later messages name the
  // wrong line.
  size_t i = 0;
  int line = 1;

  [[noreturn]] void Fail(const std::string& why) const {
    throw EFormFileError(file + ":" + std::to_string(line) + ": " + why);
  }
  std::string Where() const { return file + ":" + std::to_string(line); }
  void Skip() {
    for (;;) {
      while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) {
        if (s[i] == '\n') ++line;
        ++i;
      }
      if (i + 1 < s.size() && s[i] == '/' && s[i + 1] == '/') {
        while (i < s.size() && s[i] != '\n') ++i;
        // The newline that ends the comment is left in place for the inner loop, which counts it.
        // The outer loop goes round again because blanks and further comments may follow.
        continue;
      }
      return;
    }
  }
  bool AtEnd() {
    Skip();
    return i >= s.size();
  }
  // Moves past blanks and comments and leaves i on the character it returns, so a caller consumes
  // that character with ++i. At the end of the text it gives a zero character, which matches none
  // of the signs the callers look for.
  char Peek() {
    Skip();
    return i < s.size() ? s[i] : '\0';
  }
  // The dot counts as part of a name, so Font.Name or SQL.Strings is read as one property name.
  // The cast to uint8_t is needed because isalnum is undefined for negative char values, which
  // bytes of UTF-8 text can be.
  static bool IdentChar(char c) { return std::isalnum(uint8_t(c)) || c == '_' || c == '.'; }
  std::string Ident() {
    Skip();
    size_t j = i;
    while (j < s.size() && IdentChar(s[j])) ++j;
    if (j == i) Fail(std::string("esperava um nome, achei '") + (i < s.size() ? s[i] : ' ') + "'");
    std::string id(s.substr(i, j - i));
    i = j;
    return id;
  }
  // Compares the whole next name, not a prefix: with EndColor ahead, Word("end") is false. On a
  // mismatch the name stays unread, so callers can try one keyword after another. Blanks before it
  // stay skipped, which no later read minds.
  bool Word(std::string_view w) {
    Skip();
    size_t j = i;
    while (j < s.size() && IdentChar(s[j])) ++j;
    if (SameText(s.substr(i, j - i), w)) {
      i = j;
      return true;
    }
    return false;
  }
  void Expect(char c) {
    if (Peek() != c) Fail(std::string("esperava '") + c + "'");
    ++i;
  }
  // 'text'#13'more': quoted parts and #n characters joined.
  std::string Text() {
    std::string out;
    bool first = true;
    for (;;) {
      // Parts join when they touch ('a'#13'b'), or across lines with a '+'.
      char c = first ? Peek() : i < s.size() ? s[i] : '\0';
      // A part that does not touch the one before it belongs to the same text only after a '+'. So
      // ('a' 'b') holds two texts while 'a'#13'b' is one. Peek may move past blanks and newlines
      // here even when no '+' follows; that is harmless, since the next reader would skip them
      // too.
      if (!first && c != '\'' && c != '#' && Peek() == '+') {
        ++i;
        Peek();
        // Peek has moved i past the blanks and newlines after the '+', so the character is read
        // again from the new position.
        c = i < s.size() ? s[i] : '\0';
        if (c != '\'' && c != '#') Fail("esperava um texto depois de +");
      }
      first = false;
      if (c == '\'') {
        ++i;
        for (;;) {
          // A quoted part must close on its own line. This catches a forgotten quote where it
          // happens, and it also means no newline is consumed here without being counted.
          if (i >= s.size() || s[i] == '\n') Fail("texto sem fim");
          if (s[i] == '\'') {
            // Two quotes in a row stand for one quote inside the text: 'it''s' gives it's. A
            // single quote closes the part.
            if (i + 1 < s.size() && s[i + 1] == '\'') {
              out += '\'';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          out += s[i++];
        }
      } else if (c == '#') {
        ++i;
        size_t j = i;
        while (j < s.size() && std::isdigit(uint8_t(s[j]))) ++j;
        if (j == i) Fail("esperava o número do caractere depois de #");
        // The number is taken as a Unicode code point and stored as UTF-8, so #13 adds one byte
        // while #233 adds the two bytes of é.
        out += U32ToUtf8(std::u32string(1, char32_t(std::stoul(std::string(s.substr(i, j - i))))));
        i = j;
      } else {
        return out;
      }
    }
  }
  // The first character decides the kind: a quote or # starts a text, $ a hexadecimal number, a
  // digit or minus a decimal one, [ a set, ( a list, < a list of items, and anything else must be
  // a bare name. The two number branches do not set kind, so they rely on a new TFormValue being a
  // Number.
  TFormValue Value() {
    TFormValue v;
    v.line = line;
    char c = Peek();
    // Taken again after Peek, which may have passed newlines: the position must be that of the
    // value itself, not of the equals sign before it.
    v.line = line;
    v.where = Where();
    if (c == '\'' || c == '#') {
      v.kind = TFormValue::Kind::Text;
      v.text = Text();
    } else if (c == '$') {
      ++i;
      size_t j = i;
      while (j < s.size() && std::isxdigit(uint8_t(s[j]))) ++j;
      // The digits are read in base 16, so $FF is stored as 255 and from here on is no different
      // from a decimal 255.
      v.number = double(std::stoll(std::string(s.substr(i, j - i)), nullptr, 16));
      i = j;
    } else if (c == '-' || std::isdigit(uint8_t(c))) {
      // Starts one past i because the first character, a digit or the minus sign, has already been
      // accepted. A minus is therefore possible only in front.
      size_t j = i + 1;
      while (j < s.size() && (std::isdigit(uint8_t(s[j])) || s[j] == '.')) ++j;
      v.number = StrToFloat(std::string(s.substr(i, j - i)));
      i = j;
    } else if (c == '[') {
      ++i;
      v.kind = TFormValue::Kind::Set;
      // Commas between names are optional. If the closing bracket is missing, Peek returns the
      // zero character at the end of the text and Ident fails on it, so the loop cannot run on for
      // ever.
      while (Peek() != ']') {
        v.list.push_back(Ident());
        if (Peek() == ',') ++i;
      }
      ++i;
    } else if (c == '(') {
      ++i;
      v.kind = TFormValue::Kind::List;
      // Texts, or numbers (a grid's column widths), kept as their text.
      while (Peek() != ')') {
        if (AtEnd()) Fail("lista sem fim");
        char d = Peek();
        if (d == '\'' || d == '#') {
          v.list.push_back(Text());
        } else if (d == '-' || std::isdigit(uint8_t(d))) {
          // Entries are separated by blanks, as in (110 50 140); a comma would reach the failure
          // below. Numbers stay text here, and the property that uses the list converts and checks
          // them.
          size_t j = i + 1;
          while (j < s.size() && (std::isdigit(uint8_t(s[j])) || s[j] == '.')) ++j;
          v.list.emplace_back(s.substr(i, j - i));
          i = j;
        } else {
          Fail(std::string("esperava um texto ou um número na lista, achei '") + d + "'");
        }
      }
      ++i;
    } else if (c == '<') {
      ++i;
      v.kind = TFormValue::Kind::Items;
      while (Peek() != '>') {
        if (!Word("item")) Fail("esperava item");
        TFormItem it;
        // Word consumes the end that closes the item, so the next round of the outer loop sees
        // either another item or the closing sign.
        while (!Word("end")) {
          if (AtEnd()) Fail("item sem end");
          std::string name = Ident();
          Expect('=');
          // Calls Value again, so a property of an item can hold any kind of value, and it carries
          // its own line for error messages.
          it.props.emplace_back(name, Value());
        }
        v.items.push_back(std::move(it));
      }
      ++i;
    } else {
      v.kind = TFormValue::Kind::Ident;
      // Names such as True, alClient or another component's name all arrive here. The parser does
      // not tell them apart; the property that reads the value decides what the name has to be.
      v.text = Ident();
    }
    return v;
  }
};

// ---- properties of the platform's classes -------------------------------------------------
namespace {

// These tables live at namespace scope, where the array behind an initializer_list lasts as long
// as the list itself, so they can be passed to AsEnum and AsSet at any time. Each pairs the
// spelling used in the files with the constant it stands for.
const std::initializer_list<std::pair<const char*, int>> kAlign = {
    {"alNone", alNone}, {"alTop", alTop}, {"alBottom", alBottom}, {"alLeft", alLeft}, {"alRight", alRight}, {"alClient", alClient}};
const std::initializer_list<std::pair<const char*, int>> kAlignment = {
    {"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}};
const std::initializer_list<std::pair<const char*, int>> kBorder = {
    {"bsNone", bsNone}, {"bsSingle", bsSingle}, {"bsSizeable", bsSizeable}, {"bsDialog", bsDialog},
    {"bsToolWindow", bsToolWindow}, {"bsSizeToolWin", bsSizeToolWin}};
const std::initializer_list<std::pair<const char*, int>> kBevel = {
    {"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}, {"bvSpace", bvSpace}};
const std::initializer_list<std::pair<const char*, unsigned>> kFontStyle = {
    {"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline}, {"fsStrikeOut", fsStrikeOut}};
const std::initializer_list<std::pair<const char*, int>> kCharCase = {
    {"ecNormal", ecNormal}, {"ecUpperCase", ecUpperCase}, {"ecLowerCase", ecLowerCase}};
const std::initializer_list<std::pair<const char*, int>> kLayout = {
    {"blGlyphLeft", blGlyphLeft}, {"blGlyphRight", blGlyphRight}, {"blGlyphTop", blGlyphTop}, {"blGlyphBottom", blGlyphBottom}};

// Design properties of the toolkit that mean nothing here.
bool Ignored(std::string_view p) {
  // Apply checks this list before it asks any setter, so a name added here is dropped for every
  // class, registered ones included. The value still has to be well formed, because it has been
  // parsed by then.
  static const char* const names[] = {
      "ParentFont", "ParentColor", "ParentShowHint", "ParentCtl3D", "Ctl3D", "Cursor", "Anchors", "ExplicitLeft",
      "ExplicitTop", "ExplicitWidth", "ExplicitHeight", "PixelsPerInch", "TextHeight", "OldCreateOrder",
      "DesignSize", "ImeName", "Font.Charset", "Font.Pitch", "Scaled", "ParentBiDiMode", "DoubleBuffered"};
  for (const char* n : names)
    if (SameText(p, n)) return true;
  return false;
}

// Loads the picture named by a 'LIBRARY:NAME' text, split at the first colon. The old picture is
// cleared first, so a failed load does not leave the previous one showing. A reference without a
// colon is an error in the file, but a missing resource is not.
void LoadPicture(TPicture& pic, const TFormValue& v) {
  pic.Clear();
  const std::string& ref = v.AsText();
  auto colon = ref.find(':');
  if (colon == std::string::npos) v.Fail("esperava 'BIBLIOTECA:NOME' de uma figura");
  // A picture missing from the resources leaves the control without one.
  if (auto path = FindResource(ref.substr(0, colon), ref.substr(colon + 1))) {
    // An unreadable picture is treated like a missing one: the exception ends here and the form
    // goes on loading.
    try {
      pic.LoadFromPng(LoadFile(*path));
    } catch (const std::exception&) {
    }
  }
}

void SetStrings(TStringList& list, const TFormValue& v) {
  if (v.kind != TFormValue::Kind::List) v.Fail("esperava uma lista ( ... )");
  // Cleared first, so the file's list replaces what the component already held, for instance from
  // a base form's file, instead of adding to it.
  list.Clear();
  for (auto& t : v.list) list.Add(t);
}

// Sets one font property from the part of the name after "Font." and returns false for a part it
// does not know, so the caller can report it. A Height is negative pixels at 96 per inch and is
// turned into points at 72 per inch: -11 gives 8.25 and so size 8, -13 gives 9.75 and so size 10.
bool SetFont(TFont& f, std::string_view sub, const TFormValue& v) {
  if (SameText(sub, "Name")) f.Name = v.AsText();
  else if (SameText(sub, "Size")) f.Size = v.AsInt();
  else if (SameText(sub, "Height")) f.Size = int(std::lround(-v.AsInt() * 72.0 / 96.0));
  else if (SameText(sub, "Color")) f.Color = v.AsColor();
  else if (SameText(sub, "Style")) f.Style = v.AsSet(kFontStyle);
  else return false;
  return true;
}

// Handles the properties common to controls; the branches of SetPlatform end here for names they
// do not treat themselves. It returns false for an unknown name, while a known name with a bad
// value throws. ClientWidth and ClientHeight are stored as Width and Height, so if a file gives
// both, the later line wins.
bool SetControl(TControl& c, std::string_view p, const TFormValue& v, TFormLoader& ld) {
  if (SameText(p, "Left")) c.Left = v.AsInt();
  else if (SameText(p, "Top")) c.Top = v.AsInt();
  else if (SameText(p, "Width") || SameText(p, "ClientWidth")) c.Width = v.AsInt();
  else if (SameText(p, "Height") || SameText(p, "ClientHeight")) c.Height = v.AsInt();
  else if (SameText(p, "Caption")) c.Caption = v.AsText();
  else if (SameText(p, "Hint")) c.Hint = v.AsText();
  else if (SameText(p, "ShowHint")) c.ShowHint = v.AsBool();
  else if (SameText(p, "Color")) c.Color = v.AsColor();
  else if (SameText(p, "Align")) c.Align = TAlign(v.AsEnum(kAlign));
  else if (SameText(p, "Visible")) c.SetVisible(v.AsBool());
  else if (SameText(p, "Enabled")) c.SetEnabled(v.AsBool());
  else if (p.size() > 5 && SameText(p.substr(0, 5), "Font.")) return SetFont(c.Font, p.substr(5), v);
  else if (SameText(p, "PopupMenu")) {
    // The menu may stand further down in the file, so the lookup waits until everything has been
    // read. The value is captured by copy because the caller's is gone by then; the control and
    // the loader are captured by reference and must still exist when Load runs the queue.
    ld.Later([&c, &ld, v] { c.PopupMenu = dynamic_cast<TPopupMenu*>(ld.Find(v)); });
  } else if (auto* w = dynamic_cast<TWinControl*>(&c); w && SameText(p, "TabStop")) {
    // Only windowed controls have TabStop. For other controls the cast gives null, and the name
    // ends up reported as unknown.
    w->TabStop = v.AsBool();
  } else {
    return false;
  }
  return true;
}

// Finds the component's type by a chain of casts. The first branch that matches handles the type's
// own properties and passes the rest to SetControl, so a derived class needs its branch above that
// of its base, and the plain TControl branch comes after all the more specific controls. True
// means the property was dealt with; false lets Apply report it.
bool SetPlatform(TComponent& c, std::string_view p, const TFormValue& v, TFormLoader& ld) {
  if (SameText(p, "Tag")) {
    c.Tag = v.AsInt();
    return true;
  }
  if (auto* f = dynamic_cast<TForm*>(&c)) {
    if (SameText(p, "BorderStyle")) f->BorderStyle = TFormBorderStyle(v.AsEnum(kBorder));
    else if (SameText(p, "BorderIcons"))
      f->BorderIcons = v.AsSet({{"biSystemMenu", biSystemMenu}, {"biMinimize", biMinimize}, {"biMaximize", biMaximize}, {"biHelp", biHelp}});
    else if (SameText(p, "Position"))
      f->Position = TPosition(v.AsEnum({{"poDesigned", poDesigned}, {"poDefault", poDefault}, {"poScreenCenter", poScreenCenter},
                                        {"poDesktopCenter", poDesktopCenter}, {"poMainFormCenter", poMainFormCenter},
                                        {"poOwnerFormCenter", poOwnerFormCenter}}));
    else if (SameText(p, "KeyPreview")) f->KeyPreview = v.AsBool();
    else if (SameText(p, "FormStyle")) f->FormStyle = TFormStyle(v.AsEnum({{"fsNormal", fsNormal}, {"fsStayOnTop", fsStayOnTop}}));
    else if (SameText(p, "WindowState"))
      f->WindowState = TWindowState(v.AsEnum({{"wsNormal", wsNormal}, {"wsMinimized", wsMinimized}, {"wsMaximized", wsMaximized}}));
    else if (SameText(p, "AlphaBlend")) f->AlphaBlend = v.AsBool();
    else if (SameText(p, "AlphaBlendValue")) f->AlphaBlendValue = v.AsInt();
    else if (SameText(p, "ActiveControl")) ld.Later([f, &ld, v] { f->SetActiveControl(dynamic_cast<TWinControl*>(ld.Find(v))); });
    else if (SameText(p, "TransparentColor")) f->TransparentColor = v.AsBool();
    else if (SameText(p, "TransparentColorValue")) f->TransparentColorValue = v.AsColor();
    else if (SameText(p, "Menu"))
      ld.Later([f, &ld, v] {
        // The menu is normally an object nested in the form, so it does not exist yet when the
        // form's own properties are read. Find has already failed for an unknown name; the test
        // below catches a component of the wrong type, which the cast turns into null.
        f->Menu = dynamic_cast<TMainMenu*>(ld.Find(v));
        if (!f->Menu) v.Fail(v.text + " não é um TMainMenu");
      });
    else if (SameText(p, "Visible")) return true;   // forms show when the program shows them
    else return SetControl(*f, p, v, ld);
    return true;
  }
  // A pointer declared in an else-if condition stays in scope for the rest of the chain, so m, se
  // and fn are declared once and tested again further down. Each can be null there, hence the
  // repeated tests, and a line that uses one must stay below its declaration.
  if (auto* e = dynamic_cast<TCustomEdit*>(&c)) {
    if (SameText(p, "Text")) e->SetText(v.AsText());
    else if (SameText(p, "MaxLength")) e->MaxLength = v.AsInt();
    else if (SameText(p, "CharCase")) e->CharCase = TEditCharCase(v.AsEnum(kCharCase));
    else if (SameText(p, "PasswordChar")) {
      // Decoded to whole characters first, so a mask sign that takes several UTF-8 bytes is not
      // cut. Only the first character counts, and an empty text gives 0.
      std::u32string u = Utf8ToU32(v.AsText());
      e->PasswordChar = u.empty() ? 0 : u[0];
    } else if (SameText(p, "ReadOnly")) e->ReadOnly = v.AsBool();
    else if (SameText(p, "AutoSelect")) e->AutoSelect = v.AsBool();
    else if (SameText(p, "Alignment")) e->Alignment = TAlignment(v.AsEnum(kAlignment));
    else if (SameText(p, "BorderStyle")) e->BorderStyle = TFormBorderStyle(v.AsEnum(kBorder));
    else if (SameText(p, "NumbersOnly")) e->NumbersOnly = v.AsBool();
    else if (auto* m = dynamic_cast<TMemo*>(e); m && SameText(p, "Lines.Strings")) {
      // The lines are collected in a list of their own and handed to the memo in a single SetLines
      // call.
      TStringList l;
      SetStrings(l, v);
      m->SetLines(l);
    } else if (m && SameText(p, "WantReturns")) m->WantReturns = v.AsBool();
    else if (m && SameText(p, "WantTabs")) m->WantTabs = v.AsBool();
    else if (m && SameText(p, "WordWrap")) m->WordWrap = v.AsBool();
    else if (m && SameText(p, "ScrollBars"))
      m->ScrollBars = TScrollStyle(v.AsEnum({{"ssNone", ssNone}, {"ssHorizontal", ssHorizontal}, {"ssVertical", ssVertical}, {"ssBoth", ssBoth}}));
    else if (auto* me = dynamic_cast<TCustomMaskEdit*>(e); me && SameText(p, "EditMask")) me->SetEditMask(v.AsText());
    else if (auto* de = dynamic_cast<TDateEdit*>(e); de && SameText(p, "CheckOnExit")) de->CheckOnExit = v.AsBool();
    else if (auto* te = dynamic_cast<TTimeEdit*>(e); te && SameText(p, "ShowSeconds")) te->SetShowSeconds(v.AsBool());
    else if (auto* se = dynamic_cast<TSpinEdit*>(e); se && SameText(p, "MinValue")) se->MinValue = v.AsInt();
    else if (se && SameText(p, "MaxValue")) se->MaxValue = v.AsInt();
    else if (se && SameText(p, "Increment")) se->Increment = v.AsInt();
    else if (se && SameText(p, "Value")) se->SetValue(v.AsInt());
    else if (auto* dir = dynamic_cast<TDirectoryEdit*>(e); dir && SameText(p, "DialogTitle")) dir->DialogTitle = v.AsText();
    else if (auto* fn = dynamic_cast<TFilenameEdit*>(e); fn && SameText(p, "DialogTitle")) fn->DialogTitle = v.AsText();
    else if (fn && SameText(p, "Filter")) fn->Filter = v.AsText();
    else if (fn && SameText(p, "DefaultExt")) fn->DefaultExt = v.AsText();
    else return SetControl(*e, p, v, ld);
    return true;
  }
  // Layout is accepted and dropped, so files that set it still load. FocusControl waits for the
  // end of reading, because a label often stands before the edit it belongs to.
  if (auto* l = dynamic_cast<TLabel*>(&c)) {
    if (SameText(p, "Alignment")) l->Alignment = TAlignment(v.AsEnum(kAlignment));
    else if (SameText(p, "Transparent")) l->Transparent = v.AsBool();
    else if (SameText(p, "WordWrap")) l->WordWrap = v.AsBool();
    else if (SameText(p, "AutoSize")) l->AutoSize = v.AsBool();
    else if (SameText(p, "Layout")) return true;
    else if (SameText(p, "FocusControl")) ld.Later([l, &ld, v] { l->FocusControl = dynamic_cast<TWinControl*>(ld.Find(v)); });
    else return SetControl(*l, p, v, ld);
    return true;
  }
  if (auto* b = dynamic_cast<TButton*>(&c)) {
    // Takes either a number or one of the names below, so a button can return a result that has no
    // name in this table.
    if (SameText(p, "ModalResult"))
      b->ModalResult = v.kind == TFormValue::Kind::Number
                           ? v.AsInt()
                           : v.AsEnum({{"mrNone", mrNone}, {"mrOk", mrOk}, {"mrCancel", mrCancel}, {"mrAbort", mrAbort},
                                       {"mrRetry", mrRetry}, {"mrIgnore", mrIgnore}, {"mrYes", mrYes}, {"mrNo", mrNo},
                                       {"mrClose", mrClose}});
    else if (SameText(p, "Default")) b->Default = v.AsBool();
    else if (SameText(p, "Cancel")) b->Cancel = v.AsBool();
    else if (auto* bb = dynamic_cast<TBitBtn*>(b); bb && SameText(p, "Glyph")) LoadPicture(bb->Glyph, v);
    else if (bb && SameText(p, "GlyphDisabled")) LoadPicture(bb->GlyphDisabled, v);
    else if (bb && SameText(p, "Layout")) bb->Layout = TButtonLayout(v.AsEnum(kLayout));
    else return SetControl(*b, p, v, ld);
    return true;
  }
  if (auto* sb = dynamic_cast<TSpeedButton*>(&c)) {
    if (SameText(p, "Glyph")) LoadPicture(sb->Glyph, v);
    else if (SameText(p, "GlyphDisabled")) LoadPicture(sb->GlyphDisabled, v);
    else if (SameText(p, "Layout")) sb->Layout = TButtonLayout(v.AsEnum(kLayout));
    else if (SameText(p, "Flat")) sb->Flat = v.AsBool();
    else if (SameText(p, "ShowCaption")) sb->ShowCaption = v.AsBool();
    else if (SameText(p, "GroupIndex")) sb->GroupIndex = v.AsInt();
    else if (SameText(p, "AllowAllUp")) sb->AllowAllUp = v.AsBool();
    else if (SameText(p, "Down")) sb->SetDown(v.AsBool());
    else return SetControl(*sb, p, v, ld);
    return true;
  }
  if (auto* cb = dynamic_cast<TCheckBox*>(&c)) {
    if (SameText(p, "Checked")) cb->SetChecked(v.AsBool());
    else if (SameText(p, "Alignment")) cb->Alignment = TAlignment(v.AsEnum(kAlignment));
    else return SetControl(*cb, p, v, ld);
    return true;
  }
  if (auto* rb = dynamic_cast<TRadioButton*>(&c)) {
    if (SameText(p, "Checked")) rb->SetChecked(v.AsBool());
    else if (SameText(p, "Alignment")) rb->Alignment = TAlignment(v.AsEnum(kAlignment));
    else return SetControl(*rb, p, v, ld);
    return true;
  }
  if (auto* cmb = dynamic_cast<TComboBox*>(&c)) {
    if (SameText(p, "Items.Strings")) SetStrings(cmb->Items, v);
    else if (SameText(p, "ItemIndex")) cmb->SetItemIndex(v.AsInt());
    else if (SameText(p, "Text")) cmb->SetText(v.AsText());
    else if (SameText(p, "Style"))
      cmb->Style = TComboBoxStyle(v.AsEnum({{"csDropDown", csDropDown}, {"csSimple", csSimple}, {"csDropDownList", csDropDownList}}));
    else if (SameText(p, "CharCase")) cmb->CharCase = TEditCharCase(v.AsEnum(kCharCase));
    else if (SameText(p, "DropDownCount")) cmb->DropDownCount = v.AsInt();
    else if (SameText(p, "MaxLength")) cmb->MaxLength = v.AsInt();
    else return SetControl(*cmb, p, v, ld);
    return true;
  }
  if (auto* lb = dynamic_cast<TListBox*>(&c)) {
    if (SameText(p, "Items.Strings")) SetStrings(lb->Items, v);
    else if (SameText(p, "ItemIndex")) lb->SetItemIndex(v.AsInt());
    else if (SameText(p, "MultiSelect")) lb->MultiSelect = v.AsBool();
    else if (SameText(p, "Sorted")) lb->Sorted = v.AsBool();
    else if (SameText(p, "Columns")) lb->Columns = v.AsInt();
    else return SetControl(*lb, p, v, ld);
    return true;
  }
  if (auto* rg = dynamic_cast<TRadioGroup*>(&c)) {
    if (SameText(p, "Items.Strings")) SetStrings(rg->Items, v);
    else if (SameText(p, "ItemIndex")) {
      // SetItemIndex calls Click when the choice changes, so the handler is taken off for the
      // assignment and put back after it. Items.Strings must stand before ItemIndex in the file:
      // with an empty list, ItemIndex = 1 is cut down to -1.
      auto click = rg->OnClick;
      rg->OnClick = nullptr;   // reading the design runs no handler
      rg->SetItemIndex(v.AsInt());
      rg->OnClick = click;
    } else if (SameText(p, "Columns")) rg->Columns = v.AsInt();
    else return SetControl(*rg, p, v, ld);
    return true;
  }
  // A floating panel starts hidden and is shown by ShowBelow, so a Visible in the file is
  // swallowed. This test must stay above the TPanel branch, which would accept the panel as well
  // and pass Visible on to SetControl.
  if (auto* fp = dynamic_cast<TFloatingPanel*>(&c); fp && SameText(p, "Visible")) return true;
  // BorderStyle becomes a simple flag for a panel: bsSingle draws the frame, and the other names
  // of kBorder mean no frame.
  if (auto* pan = dynamic_cast<TPanel*>(&c)) {
    if (SameText(p, "BevelOuter")) pan->BevelOuter = TBevelCut(v.AsEnum(kBevel));
    else if (SameText(p, "BevelInner")) pan->BevelInner = TBevelCut(v.AsEnum(kBevel));
    else if (SameText(p, "BevelWidth")) pan->BevelWidth = v.AsInt();
    else if (SameText(p, "BorderStyle")) pan->BorderSingle = v.AsEnum(kBorder) == bsSingle;
    else if (SameText(p, "Alignment")) pan->Alignment = TAlignment(v.AsEnum(kAlignment));
    else if (SameText(p, "ParentBackground")) pan->ParentBackground = v.AsBool();
    else return SetControl(*pan, p, v, ld);
    return true;
  }
  if (auto* img = dynamic_cast<TImage*>(&c)) {
    if (SameText(p, "Picture")) LoadPicture(img->Picture, v);
    else if (SameText(p, "Stretch")) img->Stretch = v.AsBool();
    else if (SameText(p, "Center")) img->Center = v.AsBool();
    else if (SameText(p, "Proportional")) img->Proportional = v.AsBool();
    else if (SameText(p, "Transparent")) img->Transparent = v.AsBool();
    else return SetControl(*img, p, v, ld);
    return true;
  }
  if (auto* bv = dynamic_cast<TBevel*>(&c)) {
    if (SameText(p, "Shape"))
      bv->Shape = TBevelShape(v.AsEnum({{"bsBox", bsBox}, {"bsFrame", bsFrame}, {"bsTopLine", bsTopLine}, {"bsBottomLine", bsBottomLine},
                                        {"bsLeftLine", bsLeftLine}, {"bsRightLine", bsRightLine}, {"bsSpacer", bsSpacer}}));
    else if (SameText(p, "Style")) bv->Style = TBevelStyle(v.AsEnum({{"bsLowered", bsLowered}, {"bsRaised", bsRaised}}));
    else return SetControl(*bv, p, v, ld);
    return true;
  }
  if (auto* pc = dynamic_cast<TPageControl*>(&c)) {
    // The sheets are objects nested in the page control and are read after its properties, so the
    // active page can be looked up only once reading is over.
    if (SameText(p, "ActivePage")) ld.Later([pc, &ld, v] { pc->SetActivePage(dynamic_cast<TTabSheet*>(ld.Find(v))); });
    else if (SameText(p, "TabPosition"))
      pc->TabPosition = TTabPosition(v.AsEnum({{"tpTop", tpTop}, {"tpBottom", tpBottom}, {"tpLeft", tpLeft}, {"tpRight", tpRight}}));
    else if (SameText(p, "Style"))
      pc->Style = TTabStyle(v.AsEnum({{"tsTabs", tsTabs}, {"tsButtons", tsButtons}, {"tsFlatButtons", tsFlatButtons}}));
    else if (SameText(p, "MultiLine")) pc->MultiLine = v.AsBool();
    else if (SameText(p, "Images")) ld.Later([pc, &ld, v] { pc->Images = dynamic_cast<TImageList*>(ld.Find(v)); });
    else return SetControl(*pc, p, v, ld);
    return true;
  }
  if (auto* ts = dynamic_cast<TTabSheet*>(&c)) {
    if (SameText(p, "TabVisible")) ts->TabVisible = v.AsBool();
    else if (SameText(p, "ImageIndex")) ts->ImageIndex = v.AsInt();
    else if (SameText(p, "PageControl")) return true;   // the enclosing object is its page control
    else if (SameText(p, "Visible")) return true;        // the page control shows its active page
    else return SetControl(*ts, p, v, ld);
    return true;
  }
  if (auto* pb = dynamic_cast<TProgressBar*>(&c)) {
    if (SameText(p, "Min")) pb->SetMin(v.AsInt());
    else if (SameText(p, "Max")) pb->SetMax(v.AsInt());
    else if (SameText(p, "Position")) pb->SetPosition(v.AsInt());
    else if (SameText(p, "Step")) pb->Step = v.AsInt();
    else if (SameText(p, "Smooth")) pb->Smooth = v.AsBool();
    else return SetControl(*pb, p, v, ld);
    return true;
  }
  if (auto* tv = dynamic_cast<TTreeView*>(&c)) {
    if (SameText(p, "ReadOnly")) tv->ReadOnly = v.AsBool();
    else if (SameText(p, "HideSelection")) tv->HideSelection = v.AsBool();
    else if (SameText(p, "ShowLines")) tv->ShowLines = v.AsBool();
    else if (SameText(p, "ShowRoot")) tv->ShowRoot = v.AsBool();
    else if (SameText(p, "RowSelect")) tv->RowSelect = v.AsBool();
    else if (SameText(p, "Images")) ld.Later([tv, &ld, v] { tv->Images = dynamic_cast<TImageList*>(ld.Find(v)); });
    else if (SameText(p, "StateImages")) ld.Later([tv, &ld, v] { tv->StateImages = dynamic_cast<TImageList*>(ld.Find(v)); });
    else return SetControl(*tv, p, v, ld);
    return true;
  }
  if (auto* sg = dynamic_cast<TStringGrid*>(&c)) {
    if (SameText(p, "ColCount")) sg->SetColCount(v.AsInt());
    else if (SameText(p, "RowCount")) sg->SetRowCount(v.AsInt());
    else if (SameText(p, "FixedCols")) sg->FixedCols = v.AsInt();
    else if (SameText(p, "FixedRows")) sg->FixedRows = v.AsInt();
    else if (SameText(p, "DefaultColWidth")) sg->DefaultColWidth = v.AsInt();
    else if (SameText(p, "DefaultRowHeight")) sg->DefaultRowHeight = v.AsInt();
    else if (SameText(p, "DefaultDrawing")) sg->DefaultDrawing = v.AsBool();
    else if (SameText(p, "ColWidths")) {
      // (110 50 140): the widths of the first columns.
      if (v.kind != TFormValue::Kind::List) v.Fail("esperava uma lista ( ... )");
      // The position in the list is the column index: (110 50 140) sets columns 0, 1 and 2 and
      // leaves any further ones alone. The entries come as text, so each is converted here and
      // must be a whole number from 0 to 100000.
      for (size_t k = 0; k < v.list.size(); ++k) {
        int64_t w = 0;
        if (!TryStrToInt(v.list[k], w) || w < 0 || w > 100000) v.Fail("largura de coluna inválida: " + v.list[k]);
        sg->SetColWidths(int(k), int(w));
      }
    } else if (SameText(p, "Titles")) {
      // ('TIPO' 'DDD'): the texts of the first row, one per column from the first.
      if (v.kind != TFormValue::Kind::List) v.Fail("esperava uma lista ( ... )");
      // Checked against the grid's size at this moment, so ColCount and RowCount must stand before
      // Titles in the file. Three titles for a grid that has two columns so far are refused.
      if (int(v.list.size()) > sg->ColCount() || sg->RowCount() < 1)
        v.Fail("títulos demais para a grade de " + std::to_string(sg->ColCount()) + " colunas e " +
               std::to_string(sg->RowCount()) + " linhas");
      for (size_t k = 0; k < v.list.size(); ++k) sg->SetCells(int(k), 0, v.list[k]);
    } else if (SameText(p, "Options"))
      sg->Options = v.AsSet({{"goFixedVertLine", goFixedVertLine}, {"goFixedHorzLine", goFixedHorzLine}, {"goVertLine", goVertLine},
                             {"goHorzLine", goHorzLine}, {"goRangeSelect", goRangeSelect}, {"goDrawFocusSelected", goDrawFocusSelected},
                             {"goRowSizing", goRowSizing}, {"goColSizing", goColSizing}, {"goEditing", goEditing}, {"goTabs", goTabs},
                             {"goRowSelect", goRowSelect}, {"goAlwaysShowEditor", goAlwaysShowEditor}, {"goThumbTracking", goThumbTracking}});
    else return SetControl(*sg, p, v, ld);
    return true;
  }
  if (auto* g = dynamic_cast<TCustomDBGrid*>(&c)) {
    // The data source is a component of the form and may be declared after the grid, so the link
    // is made at the end of reading.
    if (SameText(p, "DataSource")) ld.Later([g, &ld, v] { g->DataSource = dynamic_cast<TDataSource*>(ld.Find(v)); });
    else if (SameText(p, "ReadOnly")) g->ReadOnly = v.AsBool();
    else if (SameText(p, "DefaultDrawing")) g->DefaultDrawing = v.AsBool();
    else if (SameText(p, "Options"))
      g->Options = v.AsSet({{"dgEditing", dgEditing}, {"dgAlwaysShowEditor", dgAlwaysShowEditor}, {"dgTitles", dgTitles},
                            {"dgIndicator", dgIndicator}, {"dgColumnResize", dgColumnResize}, {"dgColLines", dgColLines},
                            {"dgRowLines", dgRowLines}, {"dgTabs", dgTabs}, {"dgRowSelect", dgRowSelect},
                            {"dgAlwaysShowSelection", dgAlwaysShowSelection}, {"dgConfirmDelete", dgConfirmDelete},
                            {"dgCancelOnExit", dgCancelOnExit}});
    else if (SameText(p, "Columns")) {
      if (v.kind != TFormValue::Kind::Items) v.Fail("esperava < item ... end >");
      // The file's columns replace the whole set. A file that changes one column of an inherited
      // grid has to list all the columns it wants to keep.
      g->Columns.Clear();
      for (const TFormItem& it : v.items) {
        TColumn& col = g->Columns.Add();
        // Column properties are matched here and do not pass through Apply, so the names in
        // Ignored have to be tested again. Expanded and Title.Font.Style are accepted without
        // effect. An unknown name fails on the property's own value, so the message points to its
        // line and not to the start of the list.
        for (auto& [name, val] : it.props) {
          if (SameText(name, "FieldName")) col.FieldName = val.AsText();
          else if (SameText(name, "Title.Caption")) col.Title.Caption = val.AsText();
          else if (SameText(name, "Title.Alignment")) col.Title.Alignment = TAlignment(val.AsEnum(kAlignment));
          else if (SameText(name, "Width")) col.Width = val.AsInt();
          else if (SameText(name, "Alignment")) col.Alignment = TAlignment(val.AsEnum(kAlignment));
          else if (SameText(name, "Visible")) col.Visible = val.AsBool();
          else if (SameText(name, "Color")) col.Color = val.AsColor();
          else if (name.size() > 5 && SameText(name.substr(0, 5), "Font.")) {
            if (!SetFont(col.Font, std::string_view(name).substr(5), val)) val.Fail("propriedade desconhecida da coluna: " + name);
          } else if (Ignored(name) || SameText(name, "Expanded") || SameText(name, "Title.Font.Style")) {
          } else val.Fail("propriedade desconhecida da coluna: " + name);
        }
      }
    } else return SetControl(*g, p, v, ld);
    return true;
  }
  if (auto* bar = dynamic_cast<TStatusBar*>(&c)) {
    if (SameText(p, "SimplePanel")) bar->SimplePanel = v.AsBool();
    else if (SameText(p, "SimpleText")) bar->SimpleText = v.AsText();
    else if (SameText(p, "Panels")) {
      if (v.kind != TFormValue::Kind::Items) v.Fail("esperava < item ... end >");
      // As with grid columns, the panels in the file replace those already there.
      bar->Panels.Clear();
      for (const TFormItem& it : v.items) {
        TStatusPanel& sp = bar->Panels.Add();
        for (auto& [name, val] : it.props) {
          if (SameText(name, "Width")) sp.Width = val.AsInt();
          else if (SameText(name, "Text")) sp.Text = val.AsText();
          else if (SameText(name, "Alignment")) sp.Alignment = TAlignment(val.AsEnum(kAlignment));
          else if (SameText(name, "Style")) sp.Style = TStatusPanelStyle(val.AsEnum({{"psText", psText}, {"psOwnerDraw", psOwnerDraw}}));
          else val.Fail("propriedade desconhecida do painel: " + name);
        }
      }
    } else return SetControl(*bar, p, v, ld);
    return true;
  }
  if (auto* ch = dynamic_cast<TChart*>(&c)) {
    if (SameText(p, "Title")) ch->Title = v.AsText();
    else return SetControl(*ch, p, v, ld);
    return true;
  }
  if (auto* tb = dynamic_cast<TToolBar*>(&c)) {
    if (SameText(p, "ButtonHeight")) tb->ButtonHeight = v.AsInt();
    else if (SameText(p, "ButtonWidth")) tb->ButtonWidth = v.AsInt();
    else if (SameText(p, "ShowCaptions")) tb->ShowCaptions = v.AsBool();
    else if (SameText(p, "Flat")) tb->Flat = v.AsBool();
    else if (SameText(p, "Images")) ld.Later([tb, &ld, v] { tb->Images = dynamic_cast<TImageList*>(ld.Find(v)); });
    else return SetControl(*tb, p, v, ld);
    return true;
  }
  if (auto* tbt = dynamic_cast<TToolButton*>(&c)) {
    if (SameText(p, "Style"))
      tbt->Style = TToolButtonStyle(v.AsEnum({{"tbsButton", tbsButton}, {"tbsCheck", tbsCheck}, {"tbsDropDown", tbsDropDown},
                                              {"tbsSeparator", tbsSeparator}, {"tbsDivider", tbsDivider}}));
    else if (SameText(p, "ImageIndex")) tbt->ImageIndex = v.AsInt();
    else return SetControl(*tbt, p, v, ld);
    return true;
  }
  // Controls that matched no branch above take just the common properties. The branches below are
  // for components that are not controls; they have no common properties to fall back on, so an
  // unknown name there returns false.
  if (auto* ctl = dynamic_cast<TControl*>(&c)) return SetControl(*ctl, p, v, ld);
  if (auto* src = dynamic_cast<TDataSource*>(&c)) {
    // Datasets are looked up among those given to the loader through AddDataSet, not among the
    // form's components, hence FindDataSet in place of Find.
    if (SameText(p, "DataSet")) ld.Later([src, &ld, v] { src->DataSet = ld.FindDataSet(v); });
    else return false;
    return true;
  }
  if (auto* mm = dynamic_cast<TMainMenu*>(&c)) {
    if (SameText(p, "Images")) ld.Later([mm, &ld, v] { mm->Images = dynamic_cast<TImageList*>(ld.Find(v)); });
    else return false;
    return true;
  }
  if (auto* m = dynamic_cast<TMenuItem*>(&c)) {
    if (SameText(p, "Caption")) m->Caption = v.AsText();
    else if (SameText(p, "Enabled")) m->Enabled = v.AsBool();
    else if (SameText(p, "Visible")) m->Visible = v.AsBool();
    else if (SameText(p, "Checked")) m->Checked = v.AsBool();
    else if (SameText(p, "AutoCheck")) m->AutoCheck = v.AsBool();
    else if (SameText(p, "RadioItem")) m->RadioItem = v.AsBool();
    else if (SameText(p, "GroupIndex")) m->GroupIndex = v.AsInt();
    else if (SameText(p, "ImageIndex")) m->ImageIndex = v.AsInt();
    else if (SameText(p, "Hint")) m->Hint = v.AsText();
    else if (SameText(p, "ShortCut")) m->ShortCut = TShortCut(v.AsInt());
    else return false;
    return true;
  }
  if (auto* pm = dynamic_cast<TPopupMenu*>(&c)) {
    if (SameText(p, "AutoPopup")) pm->AutoPopup = v.AsBool();
    else if (SameText(p, "Images")) ld.Later([pm, &ld, v] { pm->Images = dynamic_cast<TImageList*>(ld.Find(v)); });
    else return false;
    return true;
  }
  if (auto* il = dynamic_cast<TImageList*>(&c)) {
    if (SameText(p, "Width")) il->Width = v.AsInt();
    else if (SameText(p, "Height")) il->Height = v.AsInt();
    else if (SameText(p, "Pictures")) {
      // A list of 'LIBRARY:NAME' texts, one picture each (empty when missing).
      if (v.kind != TFormValue::Kind::List) v.Fail("esperava uma lista ( ... )");
      il->Clear();
      for (auto& ref : v.list) {
        // A copy of the list value keeps its position for error messages; with its kind and text
        // replaced, it looks to LoadPicture like a single picture property.
        TFormValue one = v;
        one.kind = TFormValue::Kind::Text;
        one.text = ref;
        TPicture pic;
        LoadPicture(pic, one);
        // Added even when the picture could not be loaded, so the pictures after it keep their
        // indexes and an ImageIndex of 2 still means the third entry of the list.
        il->Add(pic);
      }
    } else return false;
    return true;
  }
  if (auto* t = dynamic_cast<TTimer*>(&c)) {
    if (SameText(p, "Interval")) t->SetInterval(v.AsInt());
    else if (SameText(p, "Enabled")) t->SetEnabled(v.AsBool());
    else return false;
    return true;
  }
  // TSaveDialog derives from TOpenDialog, so this branch serves both classes.
  if (auto* od = dynamic_cast<TOpenDialog*>(&c)) {
    if (SameText(p, "Title")) od->Title = v.AsText();
    else if (SameText(p, "Filter")) od->Filter = v.AsText();
    else if (SameText(p, "FilterIndex")) od->FilterIndex = v.AsInt();
    else if (SameText(p, "InitialDir")) od->InitialDir = v.AsText();
    else if (SameText(p, "FileName")) od->FileName = v.AsText();
    else if (SameText(p, "DefaultExt")) od->DefaultExt = v.AsText();
    else if (SameText(p, "Options")) od->Options = v.AsSet({{"ofOverwritePrompt", ofOverwritePrompt}, {"ofFileMustExist", ofFileMustExist},
                                                            {"ofPathMustExist", ofPathMustExist}, {"ofHideReadOnly", ofHideReadOnly}});
    else return false;
    return true;
  }
  // No branch knew the component's type. Apply turns this into an error that names the component
  // and the property.
  return false;
}

// The platform's classes, most derived first (the registry asks later registrations first).
const bool kRegistered = [] {
  // Each new registration goes to the front of the registry, so a base class must be registered
  // before the classes derived from it: TPanel before TFloatingPanel, TOpenDialog before
  // TSaveDialog. A component class missing from this list can still be registered elsewhere with
  // RegisterFormClass.
  RegisterFormClass<TDataSource>("TDataSource");
  RegisterFormClass<TImageList>("TImageList");
  RegisterFormClass<TTimer>("TTimer");
  RegisterFormClass<TOpenDialog>("TOpenDialog");
  RegisterFormClass<TSaveDialog>("TSaveDialog");
  RegisterFormClass<TPopupMenu>("TPopupMenu");
  RegisterFormClass<TMenuItem>("TMenuItem");
  RegisterFormClass<TLabel>("TLabel");
  RegisterFormClass<TImage>("TImage");
  RegisterFormClass<TBevel>("TBevel");
  RegisterFormClass<TSpeedButton>("TSpeedButton");
  RegisterFormClass<TPanel>("TPanel");
  RegisterFormClass<TFloatingPanel>("TFloatingPanel");
  RegisterFormClass<TGroupBox>("TGroupBox");
  RegisterFormClass<TRadioGroup>("TRadioGroup");
  RegisterFormClass<TEdit>("TEdit");
  RegisterFormClass<TMemo>("TMemo");
  RegisterFormClass<TMaskEdit>("TMaskEdit");
  RegisterFormClass<TDateEdit>("TDateEdit");
  RegisterFormClass<TTimeEdit>("TTimeEdit");
  RegisterFormClass<TSpinEdit>("TSpinEdit");
  RegisterFormClass<TDirectoryEdit>("TDirectoryEdit");
  RegisterFormClass<TFilenameEdit>("TFilenameEdit");
  RegisterFormClass<TButton>("TButton");
  RegisterFormClass<TBitBtn>("TBitBtn");
  RegisterFormClass<TCheckBox>("TCheckBox");
  RegisterFormClass<TRadioButton>("TRadioButton");
  RegisterFormClass<TComboBox>("TComboBox");
  RegisterFormClass<TListBox>("TListBox");
  RegisterFormClass<TCheckListBox>("TCheckListBox");
  RegisterFormClass<TPageControl>("TPageControl");
  RegisterFormClass<TTabSheet>("TTabSheet");
  RegisterFormClass<TProgressBar>("TProgressBar");
  RegisterFormClass<TTreeView>("TTreeView");
  RegisterFormClass<TStringGrid>("TStringGrid");
  RegisterFormClass<TDBGrid>("TDBGrid");
  RegisterFormClass<TStatusBar>("TStatusBar");
  RegisterFormClass<TChart>("TChart");
  RegisterFormClass<TToolBar>("TToolBar");
  RegisterFormClass<TToolButton>("TToolButton");
  RegisterFormClass<TMainMenu>("TMainMenu");
  // The value itself carries no information. It gives the constant an initializer, and that is
  // what makes the registrations run once during static initialization.
  return true;
}();

}  // namespace

// ---- form files by name, for includes ----------------------------------------------------
namespace {

// Built at first use, for the same reason as the class registry: form files register during static
// initialization. The names are copied but the texts are held as views, so a registered text must
// stay alive for as long as it may be loaded.
std::vector<std::pair<std::string, std::string_view>>& Texts() {
  static std::vector<std::pair<std::string, std::string_view>> t;
  return t;
}

}  // namespace

// Every form file registers itself as the program starts: names of another length are passed
// over without comparing their letters.
bool formfiles::Register(std::string_view fileName, std::string_view text) {
  for (auto& [n, t] : Texts())
    if (n.size() == fileName.size() && SameText(n, fileName)) {
      // Registering a known name again replaces its text, and the last registration wins.
      t = text;
      return true;
    }
  Texts().emplace_back(std::string(fileName), text);
  // The result is true in both cases, which lets a caller use the call as the initializer of a
  // static variable.
  return true;
}

// Gives null for an unknown name, and the caller decides how to report it. The pointer leads into
// the vector, so a later registration may invalidate it.
const std::string_view* formfiles::Find(std::string_view fileName) {
  for (auto& [n, t] : Texts())
    if (SameText(n, fileName)) return &t;
  return nullptr;
}

std::vector<std::string> formfiles::Names() {
  std::vector<std::string> out;
  for (auto& [n, t] : Texts()) out.push_back(n);
  return out;
}

// ---- the loader ---------------------------------------------------------------------------
TFormLoader::TFormLoader(TForm& form, std::string_view fileName) : form_(form), file_(fileName) { (void)kRegistered; }

// Makes a dataset known under the name the file uses and gives the dataset that name as well. To
// be called before Load, which looks objects up in this list and at the end demands that each
// entry was declared. The loader keeps just the pointer, so the dataset must outlive it.
void TFormLoader::AddDataSet(std::string_view name, TDataSet& ds) {
  ds.Name = std::string(name);
  dataSets_.emplace_back(std::string(name), &ds);
}

// The form's own name is tried before its components. An unknown name throws, so callers need no
// null check here, although the cast they apply to the result can still give null for a wrong
// type.
TComponent* TFormLoader::Find(const TFormValue& name) const {
  const std::string& n = name.AsIdent();
  if (SameText(n, form_.Name)) return &form_;
  if (TComponent* c = form_.FindComponent(n)) return c;
  name.Fail("componente desconhecido: " + n);
}

TDataSet* TFormLoader::FindDataSet(const TFormValue& name) const {
  const std::string& n = name.AsIdent();
  for (auto& [k, ds] : dataSets_)
    if (SameText(k, n)) return ds;
  name.Fail("conjunto de dados desconhecido: " + n);
}

// Gives one property to the first taker, in a fixed order: names to ignore, TabOrder, the setters
// of registered classes, then the platform's own chain. A registered setter can therefore override
// how a platform property is read. If nobody takes it, loading stops with an error, so a misspelt
// property does not go unnoticed.
void TFormLoader::Apply(TComponent& c, const std::string& prop, const TFormValue& v) {
  if (Ignored(prop)) return;
  if (SameText(prop, "TabOrder")) {
    auto* w = dynamic_cast<TWinControl*>(&c);
    if (!w) v.Fail("TabOrder num componente sem foco");
    // Tab orders count within one parent, so they are collected per parent and applied at the end
    // of Load, when all siblings exist. The parent is already known here because Object attaches a
    // control before it reads the control's properties.
    TWinControl* parent = w->Parent();
    auto it = std::find_if(tabOrders_.begin(), tabOrders_.end(), [&](auto& e) { return e.first == parent; });
    if (it == tabOrders_.end()) it = tabOrders_.insert(tabOrders_.end(), {parent, {}});
    it->second.emplace_back(v.AsInt(), w);
    return;
  }
  // A setter that returns false passes the property on to the next class the component belongs to.
  // Derived classes come first in the registry, so they can take a property before their base
  // does.
  for (auto& e : Registry())
    if (e.setter && e.isA(&c) && e.setter(c, prop, v, *this)) return;
  if (SetPlatform(c, prop, v, *this)) return;
  v.Fail("propriedade desconhecida de " + c.Name + ": " + prop);
}

// A dataset the screen handed over: its provider, statement lines and kept fields.
void TFormLoader::DataSetObject(Parser& p, TDataSet& ds, const std::string& name, const std::string& cls) {
  auto* cds = dynamic_cast<TClientDataSet*>(&ds);
  auto* qr = dynamic_cast<TSQLQuery*>(&ds);
  // The class written in the file must match the real type of the object handed over, and these
  // two classes are the ones accepted. The dataset already exists; the file only describes it and
  // does not create it.
  if (!(SameText(cls, "TClientDataSet") && cds) && !(SameText(cls, "TSQLQuery") && qr)) p.Fail(name + " não é um " + cls);
  if (std::find(declared_.begin(), declared_.end(), &ds) != declared_.end()) p.Fail(name + " já está no arquivo");
  // Remembered for two checks: a second declaration is refused just above, and Load refuses a file
  // that leaves out a dataset.
  declared_.push_back(&ds);
  for (;;) {
    if (p.AtEnd()) p.Fail("objeto " + name + " sem end");
    // Only properties may stand between the header and end. A nested object would be read as a
    // property called object and fail at the missing equals sign.
    if (p.Word("end")) break;
    std::string prop = p.Ident();
    p.Expect('=');
    TFormValue v = p.Value();
    v.where = p.file + ":" + std::to_string(v.line);
    if (cds && SameText(prop, "Provider")) {
      // Runs once the whole file has been read. FindDataSet fails for an unknown name, and the
      // test after the cast refuses a dataset that is not a TSQLQuery. The value is copied into
      // the lambda because the local one ends with this round of the loop.
      Later([this, cds, v] {
        cds->Provider = dynamic_cast<TSQLQuery*>(FindDataSet(v));
        if (!cds->Provider) v.Fail(v.text + " não é um TSQLQuery");
      });
    } else if (qr && SameText(prop, "SQL.Strings")) {
      if (v.kind != TFormValue::Kind::List) v.Fail("esperava uma lista ( ... )");
      qr->SQL.Clear();
      for (auto& line : v.list) qr->SQL.Add(line);
    } else if (SameText(prop, "Fields")) {
      if (v.kind != TFormValue::Kind::Items) v.Fail("esperava < item ... end >");
      for (const TFormItem& it : v.items) {
        // FieldName may stand anywhere in the item, so it is looked for first: the field must be
        // known before the item's other properties can be set on it. The loop below then passes
        // over it.
        auto fn = std::find_if(it.props.begin(), it.props.end(), [](auto& e) { return SameText(e.first, "FieldName"); });
        if (fn == it.props.end()) v.Fail("campo sem FieldName");
        TField& f = ds.KeepField(fn->second.AsText());
        for (auto& [pn, val] : it.props) {
          if (SameText(pn, "FieldName")) continue;
          if (SameText(pn, "DisplayFormat")) f.DisplayFormat = val.AsText();
          else if (SameText(pn, "DisplayLabel")) f.DisplayLabel = val.AsText();
          else if (SameText(pn, "Visible")) f.Visible = val.AsBool();
          else val.Fail("propriedade desconhecida do campo: " + pn);
        }
      }
    } else {
      v.Fail("propriedade desconhecida de " + name + ": " + prop);
    }
  }
}

// Reads one object from its header to its end. With object, the component is taken from the form
// if it is already there and created otherwise; with inherited, it must already exist and keep its
// parent. The first object in a file is the form itself. Datasets go their own way, and everything
// else is placed under its parent before Body reads its contents.
void TFormLoader::Object(Parser& p, TComponent* parent, bool root, Offset off) {
  const bool inherited = p.Word("inherited");
  if (!inherited && !p.Word("object")) p.Fail("esperava object");
  std::string name = p.Ident();
  p.Expect(':');
  std::string cls = p.Ident();
  TComponent* c = nullptr;
  if (root) {
    // The root describes the form passed to the loader, so nothing is created for it. Its class
    // name must be present but is not compared with the form's type.
    c = &form_;
    form_.Name = name;   // the screen's own name, also over a base form's
  } else {
    // Datasets are tried before components, so a name given to AddDataSet wins over a component of
    // the same name.
    for (auto& [k, ds] : dataSets_)
      if (SameText(k, name)) {
        if (inherited) p.Fail(name + " é um conjunto de dados, declarado com object");
        DataSetObject(p, *ds, name, cls);
        return;
      }
    const ClassEntry* entry = FindClass(cls);
    // Finds components that the program has already created on the form, or that an earlier load
    // has. Their class must agree with the one in the file, which may name a base class, since isA
    // is the test.
    c = form_.FindComponent(name);
    if (c) {
      if (entry && !entry->isA(c)) p.Fail(name + " não é um " + cls);
      if (!entry && !dynamic_cast<TComponent*>(c)) p.Fail("classe desconhecida: " + cls);
    } else {
      if (inherited) p.Fail(name + " não está no formulário que este herda");
      if (!entry) p.Fail("classe desconhecida: " + cls + " (" + name + ")");
      // Created with the form as owner, whatever object it is nested in. Nesting decides the
      // parent and not the owner.
      c = entry->create(&form_);
      c->Name = name;
    }
    // Nesting gives the parent: controls in containers, menu items in menus.
    if (auto* ctl = dynamic_cast<TControl*>(c)) {
      auto* host = dynamic_cast<TWinControl*>(parent);
      if (!host) p.Fail(name + " precisa de um controle que o contenha");
      if (inherited) {
        // An inherited control can have its properties changed but cannot be moved: it must be
        // nested in the file under the same parent it already has.
        if (ctl->Parent() != host)
          p.Fail(name + " está em " + (ctl->Parent() ? ctl->Parent()->Name : std::string("nenhum lugar")) + ", não em " + host->Name);
      } else {
        // A control with a parent has been placed before, by this file or by an earlier one.
        // Placing it again with object would move it without notice, so the file must say
        // inherited.
        if (ctl->Parent()) p.Fail(name + " já está no formulário (em " + ctl->Parent()->Name + "): use inherited para mudá-lo");
        ctl->SetParent(host);
      }
    } else if (auto* item = dynamic_cast<TMenuItem*>(c); item && !inherited) {
      // The menu item goes to whatever encloses it: a pop-up menu, a main menu or another item,
      // which makes it a submenu entry. An inherited item skips this step, because it is in its
      // menu already and would be added twice.
      if (auto* pm = dynamic_cast<TPopupMenu*>(parent)) pm->Items.Add(item);
      else if (auto* mm = dynamic_cast<TMainMenu*>(parent)) mm->Items.Add(item);
      else if (auto* pi = dynamic_cast<TMenuItem*>(parent)) pi->Add(item);
      else p.Fail(name + " precisa de um menu que o contenha");
    }
  }
  // The offset applies to this object's own Left and Top. Body closes the object at its end and
  // gives the objects inside it no offset.
  Body(p, c, off, true);
}

// Properties and objects of `c` up to its end (or the part's end): objects at this level are
// moved by `off`, their own children are not.
void TFormLoader::Body(Parser& p, TComponent* c, Offset off, bool untilEnd) {
  // Body works in two modes. With untilEnd it reads the inside of an object, which must close with
  // end, and off moves that object itself. Without it, Body reads the top level of an included
  // part, which ends with its text, and off is handed down to the objects found there.
  const bool moved = off.dx != 0 || off.dy != 0;
  for (;;) {
    if (p.AtEnd()) {
      if (!untilEnd) return;
      p.Fail("objeto " + c->Name + " sem end");
    }
    if (p.Word("end")) {
      if (!untilEnd) p.Fail("end sem object nesta parte");
      return;
    }
    // Word consumes the keyword it matches, but Object has to read it again to tell object from
    // inherited. The position and the line are saved together so that both can be put back.
    size_t save = p.i;
    int saveLine = p.line;
    if (p.Word("object") || p.Word("inherited")) {
      p.i = save;
      p.line = saveLine;
      // Children are positioned relative to their parent, so moving the parent moves them too.
      // Passing the offset on to them would count it twice.
      Object(p, c, false, untilEnd ? Offset{} : off);
      continue;
    }
    if (p.Word("include")) {
      // Only a quoted name after the word makes it an include. Otherwise it is an ordinary
      // property that happens to be called Include, and the word is read again below.
      if (p.Peek() == '\'') {
        Include(p, c, untilEnd ? Offset{} : off);
        continue;
      }
      p.i = save;
      p.line = saveLine;
    }
    std::string prop = p.Ident();
    p.Expect('=');
    TFormValue v = p.Value();
    v.where = p.file + ":" + std::to_string(v.line);
    // With offset 100, 20, a top-level control of the part with Left = 10 and Top = 5 ends up at
    // 110 and 25. Only positions written in the file are shifted. Adding to a value that is not a
    // number does no harm, since AsInt refuses it by its kind.
    if (moved && untilEnd && dynamic_cast<TControl*>(c) && (SameText(prop, "Left") || SameText(prop, "Top"))) {
      v.number += SameText(prop, "Left") ? off.dx : off.dy;
    }
    Apply(*c, prop, v);
  }
}

// include 'part.form' [offset dx, dy]: the part's properties and objects, read here; `off` is
// the offset of the part this include stands in (at its top level).
void TFormLoader::Include(Parser& p, TComponent* c, Offset off) {
  const std::string where = p.Where();   // the include's own line: reading the name reads past it
  const std::string part = p.Text();
  if (p.Word("offset")) {
    TFormValue x = p.Value();
    x.where = p.Where();
    p.Expect(',');
    TFormValue y = p.Value();
    y.where = p.Where();
    // Added to the offset passed in, so nested includes add up: a part included at 100, 20 that
    // includes another with offset 5, 5 places that one's controls at 105, 25.
    off.dx += x.AsInt();
    off.dy += y.AsInt();
  }
  const std::string_view* text = formfiles::Find(part);
  if (!text) throw EFormFileError(where + ": parte desconhecida: " + part);
  // The list holds the parts now being read, from the outermost to the innermost, so a part that
  // includes itself, directly or through others, is stopped before it recurses without end.
  // Including the same part twice in a row is allowed, as it leaves the list in between.
  for (auto& n : including_)
    if (SameText(n, part)) throw EFormFileError(where + ": parte incluída nela mesma: " + part);
  including_.push_back(part);
  // A parser of its own gives the part its own position and line count, so errors inside it name
  // the part and its line, and the including file goes on where it stopped.
  Parser sub{*text, part};
  Body(sub, c, off, false);
  including_.pop_back();
}

// Runs the load in a fixed order: read the text, resolve the queued references, apply the tab
// orders, then check that nothing was left out. References need every component to exist, and the
// final checks need every parent to be set.
void TFormLoader::Load(std::string_view text) {
  Parser p{text, file_};
  Object(p, nullptr, true, {});
  if (!p.AtEnd()) p.Fail("texto depois do end do formulário");
  for (auto& f : fixups_) f();
  fixups_.clear();
  for (auto& [parent, orders] : tabOrders_) {
    // Applied from the lowest number up: orders 2, 0 and 1 are set as 0, 1 and 2, so a later call
    // does not place a control before one already settled. The stable sort keeps controls with the
    // same number in the order of the file.
    std::stable_sort(orders.begin(), orders.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [n, w] : orders) w->SetTabOrder(n);
  }
  tabOrders_.clear();
  // Every control the screen declared has a place in the file, every dataset it handed over too.
  for (int i = 0; i < form_.ComponentCount(); ++i)
    if (auto* ctl = dynamic_cast<TControl*>(form_.Components(i)); ctl && !ctl->Parent())
      throw EFormFileError(file_ + ": " + ctl->Name + " não está no arquivo do formulário");
  // This catches a dataset the program relies on but the file does not describe. Declarations
  // inside included parts count, because those parts are read by the same loader.
  for (auto& [n, ds] : dataSets_)
    if (std::find(declared_.begin(), declared_.end(), ds) == declared_.end())
      throw EFormFileError(file_ + ": " + n + " não está no arquivo do formulário");
}

// Loads one text into one form with a loader that lives for this call only. The queued lambdas
// refer to that loader, and Load runs them before it returns. A derived screen can call this again
// on the same form with its own text, whose inherited objects then find the components made by the
// first call.
void LoadFormFile(TForm& form, std::string_view text, std::string_view fileName,
                  std::initializer_list<TFormDataSet> dataSets) {
  TFormLoader loader(form, fileName);
  for (const TFormDataSet& d : dataSets) loader.AddDataSet(d.name, d.dataSet);
  loader.Load(text);
}
