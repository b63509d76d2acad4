/*
 * Holds the state and the keyboard behaviour of the status bar, toolbar, page control, progress
 * bar and tree view. A tab picked by the operator goes through SelectByUser, which asks
 * OnChanging, calls SetActivePage and then runs OnChange; code calling SetActivePage skips those
 * two events. Tree nodes are owned by their parent's child list or by the root list, while the
 * links to parent, view and selection are plain pointers, so the selection must be cleared before
 * a node is freed. Keys and code both move the tree's selection through SetSelected.
 */
#include "platform/ui/comctrls.h"

#include <algorithm>

#include "platform/ui/forms.h"
#include "platform/ui/menus.h"

// Each panel is allocated on its own, so the returned reference stays valid when later panels make
// the vector grow.
TStatusPanel& TStatusPanels::Add() {
  panels_.push_back(std::make_unique<TStatusPanel>());
  panels_.back()->Index = int(panels_.size()) - 1;
  return *panels_.back();
}

TStatusBar::TStatusBar(TComponent* owner, std::string_view name) : TWinControl(owner, name) {
  Align = alBottom;
  Height = 19;
}

// With two panels of width 50 in a bar of 200 by 19, panel 0 gives (2, 2, 49, 18) and panel 1,
// being last, gives (52, 2, 199, 18). When the earlier panels already exceed the bar, the last
// one's right edge starts from its left instead of falling before it.
TRect TStatusBar::PanelRect(int index, int barWidth, int barHeight) const {
  int left = 0;
  for (int i = 0; i < index; ++i) left += Panels[i].Width;
  bool last = index == Panels.Count() - 1;
  int right = last ? std::max(barWidth, left) : left + Panels[index].Width;
  // The toolkit draws panels inside a two-pixel frame, one pixel apart.
  return TRect{left + 2, 2, right - 1, barHeight - 1};
}

// Brush and font are set again for each panel, so what one handler chose does not carry over to
// the next. The result refers to the Canvas's own list, which the next call clears.
const std::vector<TCanvasOp>& TStatusBar::DrawPanel(int index, const TRect& r) {
  Canvas.ClearOps();
  Canvas.Brush = TBrush{Color};
  Canvas.Font = Font;
  if (OnDrawPanel) OnDrawPanel(this, &Panels[index], r);
  return Canvas.Ops;
}

TToolBar::TToolBar(TComponent* owner, std::string_view name) : TWinControl(owner, name) {
  Align = alTop;
  Height = 29;
}

// Caption, picture and visibility are copied once, at binding; later changes to the item do not
// reach the button. Binding null keeps the values copied before.
void TToolButton::SetMenuItem(TMenuItem* item) {
  menuItem_ = item;
  if (item) {
    Caption = item->Caption;
    ImageIndex = item->ImageIndex;
    SetVisible(item->Visible);
  }
  Invalidate();
}

bool TToolButton::Usable() const {
  if (!Enabled()) return false;
  // Climbs from the item through its parent menus, read live: one disabled ancestor is enough to
  // block the button.
  if (menuItem_)
    for (TMenuItem* p = menuItem_; p; p = p->Parent())
      if (!p->Enabled) return false;
  return true;
}

void TToolButton::Click() {
  if (!Usable() || Style == tbsSeparator || Style == tbsDivider) return;
  // A bound button runs the item's click in place of its own, never both.
  if (menuItem_) menuItem_->Click();
  else TControl::Click();
}


// ---- TTabSheet / TPageControl -------------------------------------------------------------
TTabSheet::TTabSheet(TComponent* owner, std::string_view name) : TWinControl(owner, name) {
  Align = alClient;
  // A page starts hidden; only becoming the active page shows it.
  visible_ = false;
}

// Leaves the page control while still a page, so it can choose another active page.
TTabSheet::~TTabSheet() { SetParent(nullptr); }

TPageControl* TTabSheet::PageControl() const { return dynamic_cast<TPageControl*>(Parent()); }

void TTabSheet::SetPageControl(TPageControl* pc) { SetParent(pc); }

int TTabSheet::PageIndex() const {
  TPageControl* pc = PageControl();
  if (!pc) return -1;
  for (int i = 0; i < pc->PageCount(); ++i)
    if (pc->Pages(i) == this) return i;
  return -1;
}

TPageControl::TPageControl(TComponent* owner, std::string_view name) : TWinControl(owner, name) {
  TabStop = true;
  Width = 289;
  Height = 193;
}

// Children that are not pages are skipped, so a page index can differ from the child's index in
// Controls.
int TPageControl::PageCount() const {
  int n = 0;
  for (int i = 0; i < ControlCount(); ++i)
    if (dynamic_cast<TTabSheet*>(Controls(i))) ++n;
  return n;
}

TTabSheet* TPageControl::Pages(int i) const {
  for (int k = 0; k < ControlCount(); ++k)
    if (auto* s = dynamic_cast<TTabSheet*>(Controls(k)))
      if (i-- == 0) return s;
  throw EInvalidOperation("Índice de página fora dos limites: " + std::to_string(i));
}

void TPageControl::ChildAdded(TControl* c) {
  auto* page = dynamic_cast<TTabSheet*>(c);
  if (!page) return;
  // The first page shows until the screen chooses another.
  if (!active_) SetActivePage(page);
  else page->SetVisible(false);
  Invalidate();
}

void TPageControl::ChildRemoved(TControl* c) {
  auto* page = dynamic_cast<TTabSheet*>(c);
  if (!page) return;
  if (active_ == page) {
    // Cleared first, so SetActivePage finds no old page and neither hides the leaving one nor runs
    // its OnHide.
    active_ = nullptr;
    if (PageCount() > 0) SetActivePage(Pages(0));
  }
  Invalidate();
}

// A page of another parent is ignored; null leaves no page showing. active_ changes before the
// handlers run, so OnHide and OnShow already see the new page as active.
void TPageControl::SetActivePage(TTabSheet* page) {
  if (page && page->Parent() != this) return;
  if (page == active_) return;
  TTabSheet* old = active_;
  active_ = page;
  if (old) {
    old->SetVisible(false);
    if (old->OnHide) old->OnHide(old);
  }
  if (page) {
    page->SetVisible(true);
    if (page->OnShow) page->OnShow(page);
  }
  Invalidate();
}

int TPageControl::ActivePageIndex() const { return active_ ? active_->PageIndex() : -1; }

// An index out of range is no error here: it deactivates the current page and shows none.
void TPageControl::SetActivePageIndex(int i) {
  if (i < 0 || i >= PageCount()) SetActivePage(nullptr);
  else SetActivePage(Pages(i));
}

// The full order for an accepted pick is OnChanging, the old page's OnHide, the new page's OnShow,
// OnChange. Picking the page already active returns false and runs nothing.
bool TPageControl::SelectByUser(int i) {
  if (i < 0 || i >= PageCount()) return false;
  TTabSheet* page = Pages(i);
  if (!page->TabVisible || !page->Enabled() || page == active_) return false;
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return false;
  SetActivePage(page);
  if (OnChange) OnChange(this);
  return true;
}

void TPageControl::SelectNextPage(bool goForward) {
  int n = PageCount();
  if (n == 0) return;
  int start = std::max(ActivePageIndex(), 0);
  for (int step = 1; step < n; ++step) {
    // Going back adds n - step rather than subtracting, so the remainder is never negative: with 3
    // pages and page 0 active, the first try is (0 + 2) % 3 = 2. A page SelectByUser turns down is
    // passed over for the next.
    int i = (start + (goForward ? step : n - step)) % n;
    if (Pages(i)->TabVisible && SelectByUser(i)) return;
  }
}

bool TPageControl::WantsKey(WORD key, TShiftState) const {
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

void TPageControl::DefaultKeyDown(WORD& key, TShiftState shift) {
  if ((key != VK_LEFT && key != VK_RIGHT) || !shift.NoKeys()) return;
  const int step = key == VK_RIGHT ? 1 : -1;
  // Hidden and disabled tabs are stepped over without wrapping. The search ends at the first
  // usable page, even if OnChanging then refuses it.
  for (int i = ActivePageIndex() + step; i >= 0 && i < PageCount(); i += step)
    if (Pages(i)->TabVisible && Pages(i)->Enabled()) {
      SelectByUser(i);
      return;
    }
}

// ---- TProgressBar -------------------------------------------------------------------------
TProgressBar::TProgressBar(TComponent* owner, std::string_view name) : TWinControl(owner, name) {
  Width = 150;
  Height = 17;
}

void TProgressBar::SetMin(int v) {
  min_ = v;
  // The other limit is dragged along because std::clamp needs min_ <= max_. From 0..100 at
  // position 0, SetMin(150) gives 150..150 and moves the position to 150.
  if (max_ < min_) max_ = min_;
  SetPosition(pos_);
}

void TProgressBar::SetMax(int v) {
  max_ = v;
  if (min_ > max_) min_ = max_;
  SetPosition(pos_);
}

void TProgressBar::SetPosition(int v) {
  // Stepping past an end stops there: at 95 with Step 10 and Max 100, StepIt lands on 100.
  v = std::clamp(v, min_, max_);
  if (v == pos_) return;
  pos_ = v;
  Invalidate();
}

// ---- TTreeNode ----------------------------------------------------------------------------
int TTreeNode::Level() const {
  int n = 0;
  for (TTreeNode* p = parent_; p; p = p->parent_) ++n;
  return n;
}

// A linear search among the siblings; GetNextSibling and GetPrevSibling pay for it on each call.
int TTreeNode::Index() const {
  auto& sib = view_->Items.SiblingsOf(parent_);
  for (size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == this) return int(i);
  return -1;
}

TTreeNode* TTreeNode::GetNextSibling() const {
  auto& sib = view_->Items.SiblingsOf(parent_);
  int i = Index();
  return i + 1 < int(sib.size()) ? sib[i + 1].get() : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const {
  auto& sib = view_->Items.SiblingsOf(parent_);
  int i = Index();
  return i > 0 ? sib[i - 1].get() : nullptr;
}

// Without children, climbs until some ancestor has a next sibling. For roots A and D, with B and C
// under A, the walk is A, B, C, D, then null. Expansion plays no part, so collapsed nodes are
// visited too.
TTreeNode* TTreeNode::GetNext() const {
  if (!children_.empty()) return children_.front().get();
  for (const TTreeNode* n = this; n; n = n->parent_)
    if (TTreeNode* s = n->GetNextSibling()) return s;
  return nullptr;
}

void TTreeNode::SetExpanded(bool e) {
  if (expanded_ == e) return;
  expanded_ = e;
  view_->Invalidate();
}

void TTreeNode::Expand(bool recurse) {
  SetExpanded(true);
  if (recurse)
    for (auto& c : children_) c->Expand(true);
}

void TTreeNode::Collapse(bool recurse) {
  SetExpanded(false);
  if (recurse)
    for (auto& c : children_) c->Collapse(true);
}

bool TTreeNode::Selected() const { return view_->Selected() == this; }

void TTreeNode::SetSelected(bool s) {
  if (s) view_->SetSelected(this);
  else if (Selected()) view_->SetSelected(nullptr);
}

// The node is destroyed during this call, so neither it nor a pointer to it may be used
// afterwards.
void TTreeNode::Delete() { view_->Items.Delete(this); }

// ---- TTreeNodes ---------------------------------------------------------------------------
TTreeNodes::TTreeNodes(TTreeView* view) : view_(view) {}
TTreeNodes::~TTreeNodes() = default;

TTreeNode* TTreeNodes::Insert(TTreeNode* parent, std::string_view text, void* data) {
  auto n = std::make_unique<TTreeNode>();
  n->view_ = view_;
  n->parent_ = parent;
  n->Text = std::string(text);
  n->Data = data;
  TTreeNode* raw = n.get();
  // Ownership passes to the sibling list here; the raw pointer taken before the move is what
  // callers get, and it stays valid until the node is deleted.
  SiblingsOf(parent).push_back(std::move(n));
  view_->Changed();
  return raw;
}

TTreeNode* TTreeNodes::Add(TTreeNode* sibling, std::string_view text) {
  return Insert(sibling ? sibling->parent_ : nullptr, text, nullptr);
}
TTreeNode* TTreeNodes::AddObject(TTreeNode* sibling, std::string_view text, void* data) {
  return Insert(sibling ? sibling->parent_ : nullptr, text, data);
}
TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, std::string_view text) { return Insert(parent, text, nullptr); }
TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, std::string_view text, void* data) {
  return Insert(parent, text, data);
}

void TTreeNodes::Delete(TTreeNode* node) {
  if (!node) return;
  // Must come before the erase: the check climbs parent links from the selected node, and erasing
  // frees this node with its whole subtree.
  view_->NodeGoing(node);
  auto& sib = SiblingsOf(node->parent_);
  for (auto it = sib.begin(); it != sib.end(); ++it)
    if (it->get() == node) {
      sib.erase(it);
      break;
    }
  view_->Changed();
}

void TTreeNodes::Clear() {
  // The selection is dropped before the nodes it may point to are freed; OnChange does not run.
  view_->selected_ = nullptr;
  roots_.clear();
  view_->Changed();
}

int TTreeNodes::Count() const {
  int n = 0;
  for (TTreeNode* p = GetFirstNode(); p; p = p->GetNext()) ++n;
  return n;
}

// Counts in GetNext order, including nodes under collapsed parents. A negative index matches
// nothing and throws like one past the end.
TTreeNode* TTreeNodes::Item(int absoluteIndex) const {
  for (TTreeNode* p = GetFirstNode(); p; p = p->GetNext())
    if (absoluteIndex-- == 0) return p;
  throw EInvalidOperation("Índice de nó fora dos limites");
}

// ---- TTreeView ----------------------------------------------------------------------------
TTreeView::TTreeView(TComponent* owner, std::string_view name) : TWinControl(owner, name) {
  TabStop = true;
  Color = clWindow;
  Width = 121;
  Height = 97;
}

TTreeView::~TTreeView() {
  selected_ = nullptr;
  // With both handlers emptied, the rest of the teardown cannot call the screen through them.
  OnChange = nullptr;
  OnChanging = nullptr;
}

void TTreeView::NodeGoing(TTreeNode* node) {
  // A selected node (or one below it) that goes leaves no selection behind.
  for (TTreeNode* p = selected_; p; p = p->Parent())
    if (p == node) {
      selected_ = nullptr;
      break;
    }
}

void TTreeView::SetSelected(TTreeNode* node) {
  if (node == selected_) return;
  bool allow = true;
  // Only a move to a node can be refused; clearing the selection is not asked about, though
  // OnChange still runs with null.
  if (OnChanging && node) OnChanging(this, node, allow);
  if (!allow) return;
  selected_ = node;
  // Opens every ancestor so the selected node is among the visible ones.
  for (TTreeNode* p = node ? node->Parent() : nullptr; p; p = p->Parent()) p->SetExpanded(true);
  Invalidate();
  if (OnChange) OnChange(this, node);
}

void TTreeView::FullExpand() {
  // GetNext already reaches each node, so expanding without recursion is enough.
  for (TTreeNode* p = Items.GetFirstNode(); p; p = p->GetNext()) p->Expand(false);
}

void TTreeView::FullCollapse() {
  for (TTreeNode* p = Items.GetFirstNode(); p; p = p->GetNext()) p->Collapse(false);
}

// Lists a node before its children and goes down only where the node is expanded, giving the rows
// from top to bottom.
std::vector<TTreeNode*> TTreeView::VisibleNodes() const {
  std::vector<TTreeNode*> out;
  std::function<void(TTreeNode*)> walk = [&](TTreeNode* n) {
    out.push_back(n);
    if (n->Expanded())
      for (int i = 0; i < n->Count(); ++i) walk(n->Item(i));
  };
  for (int i = 0; i < Items.TopCount(); ++i) walk(Items.Top(i));
  return out;
}

void TTreeView::DoEnter() {
  TWinControl::DoEnter();
  TForm* f = ParentForm();
  if (selected_ || !f || f->FocusedControl() != this) return;   // OnEnter sent it elsewhere
  auto nodes = VisibleNodes();
  if (!nodes.empty()) SetSelected(nodes.front());
}

bool TTreeView::WantsKey(WORD key, TShiftState) const {
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

void TTreeView::DefaultKeyDown(WORD& key, TShiftState) {
  auto nodes = VisibleNodes();
  if (nodes.empty()) return;
  auto it = std::find(nodes.begin(), nodes.end(), selected_);
  // -1 stands for no selection or one hidden under a collapsed parent; Down then gives index 0,
  // and Up is held at 0 as well.
  int i = it == nodes.end() ? -1 : int(it - nodes.begin());
  switch (key) {
    case VK_DOWN: SetSelected(nodes[std::min(i + 1, int(nodes.size()) - 1)]); break;
    case VK_UP: SetSelected(nodes[std::max(i - 1, 0)]); break;
    case VK_HOME: SetSelected(nodes.front()); break;
    case VK_END: SetSelected(nodes.back()); break;
    case VK_RIGHT:
      if (selected_ && selected_->HasChildren()) {
        // The first press opens the node, the next moves to its first child; Left mirrors this by
        // closing the node, then going to its parent.
        if (!selected_->Expanded()) selected_->Expand(false);
        else SetSelected(selected_->GetFirstChild());
      }
      break;
    case VK_LEFT:
      if (selected_ && selected_->Expanded()) selected_->Collapse(false);
      else if (selected_ && selected_->Parent()) SetSelected(selected_->Parent());
      break;
    default: return;
  }
}
