#pragma once
// Components and controls: ownership, parents, visibility, focus and the key hooks every
// control shares. Screens hold their controls as members; properties that carry behaviour
// (text, visibility, focus) go through setters, plain appearance is plain fields that the
// window reads after every event.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/graphics.h"
#include "platform/ui/types.h"

class TForm;
class TWinControl;
class TPopupMenu;

class TComponent : public TObject {
public:
  explicit TComponent(TComponent* owner = nullptr, std::string_view name = {});
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  std::string Name;
  int Tag = 0;

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return int(components_.size()); }
  TComponent* Components(int i) const { return components_.at(i); }
  // The owned component with this name (case-insensitive), or nullptr.
  TComponent* FindComponent(std::string_view name) const;
  // Gives a component created on the heap to this owner, which frees it when it goes.
  template <class T>
  T* Adopt(std::unique_ptr<T> c) {
    T* raw = c.get();
    adopted_.push_back(std::move(c));
    return raw;
  }

private:
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  std::vector<std::unique_ptr<TComponent>> adopted_;
};

class TControl : public TComponent {
public:
  explicit TControl(TComponent* owner, std::string_view name = {});
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  void SetParent(TWinControl* p);
  // The form this control sits on (itself for a form), or nullptr.
  TForm* ParentForm() const;

  // Design geometry; the window lays controls out by Align and by these as hints.
  int Left = 0, Top = 0, Width = 0, Height = 0;
  void SetBounds(int l, int t, int w, int h) { Left = l, Top = t, Width = w, Height = h; }
  TAlign Align = alNone;

  std::string Caption;
  std::string Hint;
  bool ShowHint = false;
  TPopupMenu* PopupMenu = nullptr;   // opened by a right click on the control
  TColor Color = clBtnFace;
  TFont Font;

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool e);
  // Visible with every parent up to the form.
  bool Showing() const;

  TNotifyEvent OnClick, OnDblClick, OnMouseEnter, OnMouseLeave;
  TMouseEvent OnMouseDown, OnMouseUp;
  virtual void Click();
  // Mouse input, already routed by the application (focus taken first when the control can).
  // caretPos: the character position under the pointer for text controls, -1 otherwise.
  virtual void MouseDown(TMouseButton b, TShiftState s, int x, int y, int caretPos, bool gainedFocus);
  virtual void MouseUp(TMouseButton b, TShiftState s, int x, int y);
  void MouseEnter() { if (OnMouseEnter) OnMouseEnter(this); }
  void MouseLeave() { if (OnMouseLeave) OnMouseLeave(this); }
  // True while a left click is giving this control the focus.
  bool LButtonDown() const { return lButtonDown_; }

  // Asks the window to repaint this control soon. The property setters call it, so its count
  // (Changes) tells the window which controls changed since it last showed them; plain fields
  // (Caption, Color, Font ...) the window compares itself.
  void Invalidate();
  void Repaint() { Invalidate(); }
  uint64_t Changes() const { return changes_; }
  // Whether a left click gives this control the focus.
  virtual bool FocusOnClick() const { return false; }

protected:
  friend class TApplication;
  friend class TWinControl;
  // Ends a press: runs OnMouseUp; true when a left click on this control completed.
  bool EndPress(TMouseButton b, TShiftState s, int x, int y);
  TWinControl* parent_ = nullptr;
  bool visible_ = true;
  bool enabled_ = true;
  bool lButtonDown_ = false;
  bool mousePressed_ = false;
  uint64_t changes_ = 0;
};

class TWinControl : public TControl {
public:
  explicit TWinControl(TComponent* owner, std::string_view name = {});
  ~TWinControl() override;

  int ControlCount() const { return int(children_.size()); }
  TControl* Controls(int i) const { return children_.at(i); }
  bool ContainsControl(const TControl* c) const;

  bool TabStop = false;
  int TabOrder() const;
  void SetTabOrder(int n);
  // Window controls below this one in tab order, depth first (containers included).
  void GetTabOrderList(std::vector<TWinControl*>& list) const;
  TWinControl* FindNextControl(TWinControl* cur, bool goForward, bool checkTabStop, bool checkParent) const;
  void SelectNext(TWinControl* cur, bool goForward, bool checkTabStop);

  bool CanFocus() const;
  bool Focused() const;
  void SetFocus();

  TNotifyEvent OnEnter, OnExit;
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;

  // Focus arriving and leaving; the form runs these in the toolkit's order.
  virtual void DoEnter() { if (OnEnter) OnEnter(this); }
  virtual void DoExit() { if (OnExit) OnExit(this); }
  // Whether the control handles this key itself instead of the form's navigation
  // (Tab, arrows, Enter, Esc).
  virtual bool WantsKey(WORD key, TShiftState shift) const { return false; }
  // Dialog keys that the screen's own key handlers take in this control (a barcode box that
  // looks its product up on Tab): OnKeyDown sees such a key, pressed alone, before the form's
  // navigation does (Shift+Tab still goes back).
  // The navigation still acts on a key the handlers leave, where the focus still is; one they
  // clear has been taken whole and types no character.
  void HandlesKeys(std::initializer_list<WORD> keys) { handledKeys_.assign(keys); }
  bool HandlesKey(WORD key) const;
  // Key events: the handler first, then the control's own behaviour.
  virtual void KeyDown(WORD& key, TShiftState shift);
  virtual void KeyPress(TChar& key);
  virtual void KeyUp(WORD& key, TShiftState shift);
  // The control's own reaction to keys the handlers left alone (caret moves, typing).
  virtual void DefaultKeyDown(WORD& key, TShiftState shift) {}
  virtual void DefaultKeyPress(TChar& key) {}
  virtual void DefaultKeyUp(WORD& key, TShiftState shift) {}

protected:
  friend class TControl;
  // A control became a child of this one, or stopped being one (after the lists changed).
  virtual void ChildAdded(TControl* c) {}
  virtual void ChildRemoved(TControl* c) {}
  std::vector<TControl*> children_;
  std::vector<TWinControl*> tabList_;
  std::vector<WORD> handledKeys_;
};

// A list of pictures shared by menus, toolbars and grids, taken by index.
class TImageList : public TComponent {
public:
  using TComponent::TComponent;
  int Width = 16, Height = 16;
  int Add(const TPicture& pic);
  int Count() const { return int(images_.size()); }
  const TPicture& Get(int index) const;
  void GetBitmap(int index, TPicture& out) const { out = Get(index); }
  void Draw(TCanvas& canvas, int x, int y, int index) const { canvas.Draw(x, y, Get(index)); }
  void Clear() { images_.clear(); }

private:
  std::vector<std::unique_ptr<TPicture>> images_;
};
