/*
 * Keeps two separate trees, owners and parents, and builds visibility, focus, tab order and key
 * dispatch on the parent one. An owner tracks components by raw pointer and deletes only those it
 * adopted; a parent merely lists its children. Hiding, disabling or reparenting a window control
 * makes its form drop the focus from it, then Invalidate raises the change count and notifies the
 * driver. Keys pass through RunHandlers before a control's default behaviour. Control destructors
 * call into the global Application, which must therefore still exist.
 */
#include "platform/ui/controls.h"

#include <algorithm>

#include "platform/rtl/sysutils.h"
#include "platform/ui/forms.h"

// ---- TComponent ---------------------------------------------------------------------------
TComponent::TComponent(TComponent* owner, std::string_view name) : Name(name), owner_(owner) {
  if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  // Heap components given to this owner go first, newest first.
  while (!adopted_.empty()) {
    // The entry leaves adopted_ before its destructor runs, so the list holds no dying component.
    // That destructor may also erase itself from components_, which is why this loop precedes the
    // one below.
    auto last = std::move(adopted_.back());
    adopted_.pop_back();
    last.reset();
  }
  // These components are not deleted here. Clearing their link stops their own destructors from
  // editing this owner's list after it is gone.
  for (TComponent* c : components_) c->owner_ = nullptr;
  if (owner_) {
    auto& v = owner_->components_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  for (TComponent* c : components_)
    if (SameText(c->Name, name)) return c;
  return nullptr;
}

// ---- TControl -----------------------------------------------------------------------------
TControl::TControl(TComponent* owner, std::string_view name) : TComponent(owner, name) {}

TControl::~TControl() {
  // By now the object is only a TControl, so the casts to TWinControl inside SetParent give null.
  // Focus must already have been released by ~TWinControl; this call just unlinks the control.
  SetParent(nullptr);
  Application->Driver().ControlDestroyed(*this);
}

void TControl::SetParent(TWinControl* p) {
  if (p == parent_) return;
  if (parent_) {
    // Must run while parent_ is still set, because ParentForm climbs that link to find the form.
    if (auto* self = dynamic_cast<TWinControl*>(this))
      if (TForm* f = ParentForm(); f && f != this) f->DefocusControl(self);
    auto& ch = parent_->children_;
    ch.erase(std::remove(ch.begin(), ch.end(), this), ch.end());
    auto& tl = parent_->tabList_;
    tl.erase(std::remove(tl.begin(), tl.end(), this), tl.end());
    TWinControl* old = parent_;
    parent_ = nullptr;
    old->ChildRemoved(this);
  }
  parent_ = p;
  if (parent_) {
    parent_->children_.push_back(this);
    if (auto* w = dynamic_cast<TWinControl*>(this)) parent_->tabList_.push_back(w);
    parent_->ChildAdded(this);
  }
  Invalidate();
}

TForm* TControl::ParentForm() const {
  const TControl* c = this;
  while (c->parent_) c = c->parent_;
  // A chain that ends in something other than a form yields nullptr.
  return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

void TControl::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  if (!v)
    if (auto* self = dynamic_cast<TWinControl*>(this))
      if (TForm* f = ParentForm(); f && f != this) f->DefocusControl(self);
  Invalidate();
}

void TControl::SetEnabled(bool e) {
  if (e == enabled_) return;
  enabled_ = e;
  if (!e)
    if (auto* self = dynamic_cast<TWinControl*>(this))
      if (TForm* f = ParentForm(); f && f != this) f->DefocusControl(self);
  Invalidate();
}

bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::MouseDown(TMouseButton b, TShiftState s, int x, int y, int, bool) {
  mousePressed_ = b == TMouseButton::mbLeft;
  if (OnMouseDown) OnMouseDown(this, b, s, x, y);
}

bool TControl::EndPress(TMouseButton b, TShiftState s, int x, int y) {
  // The press is saved and cleared before OnMouseUp runs, so the handler cannot affect the result.
  // A release without an earlier left press returns false, and MouseUp then raises no Click.
  bool pressed = mousePressed_;
  mousePressed_ = false;
  if (OnMouseUp) OnMouseUp(this, b, s, x, y);
  return pressed && b == TMouseButton::mbLeft;
}

void TControl::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  if (EndPress(b, s, x, y)) Click();
}

void TControl::Invalidate() {
  ++changes_;
  Application->Driver().Invalidate();
}

// ---- TWinControl --------------------------------------------------------------------------
TWinControl::TWinControl(TComponent* owner, std::string_view name) : TControl(owner, name) {}

TWinControl::~TWinControl() {
  // Asks every form, not just the parent form, so none keeps a focus reference to this control.
  for (TForm* f : Application->Forms())
    if (f != this) f->DefocusControl(this);
  // Children outlive this destructor; with a null parent their own SetParent(nullptr) returns at
  // once.
  for (TControl* c : children_) c->parent_ = nullptr;
  children_.clear();
  tabList_.clear();
}

bool TWinControl::ContainsControl(const TControl* c) const {
  for (; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

int TWinControl::TabOrder() const {
  if (!parent_) return -1;
  auto& tl = parent_->tabList_;
  auto it = std::find(tl.begin(), tl.end(), this);
  return it == tl.end() ? -1 : int(it - tl.begin());
}

void TWinControl::SetTabOrder(int n) {
  if (!parent_) return;
  auto& tl = parent_->tabList_;
  tl.erase(std::remove(tl.begin(), tl.end(), this), tl.end());
  // The limit is taken after removal. With A, B, C, moving A to 5 leaves two entries, clamps to 2
  // and gives B, C, A.
  n = std::clamp(n, 0, int(tl.size()));
  tl.insert(tl.begin() + n, this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
  for (TWinControl* c : tabList_) {
    list.push_back(c);
    c->GetTabOrderList(list);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* cur, bool goForward, bool checkTabStop,
                                          bool checkParent) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  int n = int(list.size());
  auto it = std::find(list.begin(), list.end(), cur);
  // When cur is not in the list, the start is chosen so that the first step lands on entry 0 going
  // forward or on the last entry going back.
  int start = it == list.end() ? (goForward ? n - 1 : 0) : int(it - list.begin());
  int i = start;
  do {
    // Adding n keeps the backward step from going negative: with n = 4 and i = 0 it gives 3. The
    // start entry is tested last, so cur itself can be returned.
    i = goForward ? (i + 1) % n : (i + n - 1) % n;
    TWinControl* c = list[i];
    if (c->CanFocus() && (!checkTabStop || c->TabStop) && (!checkParent || c->Parent() == this)) return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* cur, bool goForward, bool checkTabStop) {
  // With checkTabStop the search covers the whole subtree; without it, only direct children
  // qualify. If none does, the focus stays put.
  if (TWinControl* next = FindNextControl(cur, goForward, checkTabStop, !checkTabStop)) next->SetFocus();
}

bool TWinControl::CanFocus() const {
  TForm* f = ParentForm();
  if (!f) return false;
  // Stops below the form, whose own state is not considered here; SetFocus checks that separately.
  for (const TControl* c = this; c && c != f; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const {
  TForm* f = ParentForm();
  return f && f != this && f->Active() && f->FocusedControl() == this;
}

void TWinControl::SetFocus() {
  TForm* f = ParentForm();
  if (!f) throw EInvalidOperation("Controle sem formulário não pode receber o foco");
  if (f == this) {
    f->Activate();
    return;
  }
  if (!CanFocus() || !f->Visible() || !f->Enabled())
    throw EInvalidOperation("Não é possível focar uma janela desabilitada ou invisível");
  // The active control is set first, so activation finds it in place. A form that may not take
  // input now still records it.
  f->SetActiveControl(this);
  if (!f->Active() && Application->MayTakeInput(f)) f->Activate();
}

namespace {
// The handlers of a key event: the form's first when it previews keys, then the control's,
// each only while the key is not cleared nor used up by a handler that set the focus
// (TKeyUse). True when the control's own behaviour may follow.
template <class Event, class K, class... A>
bool RunHandlers(TWinControl* self, Event TWinControl::*event, K& key, A... a) {
  TForm* f = self->ParentForm();
  const TKeyUse use(f);
  // The key is passed by reference, so a value changed by the form's handler is what the control's
  // handler and default behaviour receive.
  if (f && f != self && f->KeyPreview && f->*event) {
    (f->*event)(f, key, a...);
    if (key == 0 || use.UsedUp()) return false;
  }
  if (self->*event) (self->*event)(self, key, a...);
  return key != 0 && !use.UsedUp();
}
}  // namespace

bool TWinControl::HandlesKey(WORD key) const {
  return std::find(handledKeys_.begin(), handledKeys_.end(), key) != handledKeys_.end();
}

void TWinControl::KeyDown(WORD& key, TShiftState shift) {
  if (RunHandlers(this, &TWinControl::OnKeyDown, key, shift)) DefaultKeyDown(key, shift);
}

void TWinControl::KeyPress(TChar& key) {
  if (RunHandlers(this, &TWinControl::OnKeyPress, key)) DefaultKeyPress(key);
}

void TWinControl::KeyUp(WORD& key, TShiftState shift) {
  if (RunHandlers(this, &TWinControl::OnKeyUp, key, shift)) DefaultKeyUp(key, shift);
}

// ---- TImageList ---------------------------------------------------------------------------
int TImageList::Add(const TPicture& pic) {
  auto p = std::make_unique<TPicture>(pic);
  // Each picture has its own heap copy, so references from Get survive later Adds, until Clear.
  images_.push_back(std::move(p));
  return int(images_.size()) - 1;
}

const TPicture& TImageList::Get(int index) const {
  static const TPicture empty;
  // An index such as -1 gives a shared empty picture instead of failing.
  if (index < 0 || index >= int(images_.size())) return empty;
  return *images_[index];
}
