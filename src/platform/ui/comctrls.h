#pragma once
// Status bar with owner-drawn panels; toolbar with buttons bound to menu items.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls.h"

class TMenuItem;
class TStatusBar;

enum TStatusPanelStyle { psText, psOwnerDraw };

struct TStatusPanel {
  std::string Text;
  int Width = 50;
  TStatusPanelStyle Style = psText;
  TAlignment Alignment = taLeftJustify;
  int Index = 0;
};

class TStatusPanels {
public:
  TStatusPanel& Add();
  int Count() const { return int(panels_.size()); }
  TStatusPanel& operator[](int i) { return *panels_.at(i); }
  const TStatusPanel& operator[](int i) const { return *panels_.at(i); }
  void Clear() { panels_.clear(); }

private:
  std::vector<std::unique_ptr<TStatusPanel>> panels_;
};

using TDrawPanelEvent = std::function<void(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;

class TStatusBar : public TWinControl {
public:
  explicit TStatusBar(TComponent* owner, std::string_view name = {});
  TStatusPanels Panels;
  bool SimplePanel = false;
  std::string SimpleText;
  TCanvas Canvas;
  TDrawPanelEvent OnDrawPanel;
  // Rectangles of the panels in a bar of the given size; the last one reaches the right edge.
  TRect PanelRect(int index, int barWidth, int barHeight) const;
  // Paints an owner-drawn panel into Canvas (cleared first) and returns what was drawn.
  const std::vector<TCanvasOp>& DrawPanel(int index, const TRect& r);
};

class TToolBar : public TWinControl {
public:
  explicit TToolBar(TComponent* owner, std::string_view name = {});
  int ButtonHeight = 22;
  int ButtonWidth = 23;
  bool ShowCaptions = false;
  bool Flat = true;
  TImageList* Images = nullptr;
};

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class TToolButton : public TControl {
public:
  explicit TToolButton(TComponent* owner, std::string_view name = {}) : TControl(owner, name) {}
  TToolButtonStyle Style = tbsButton;
  int ImageIndex = -1;
  TMenuItem* MenuItem() const { return menuItem_; }
  // Binds the button to a menu item: it takes the item's caption, picture and visibility,
  // and a click runs the item.
  void SetMenuItem(TMenuItem* item);
  // Enabled, and the bound item enabled too.
  bool Usable() const;
  void Click() override;

private:
  TMenuItem* menuItem_ = nullptr;
};

// ---- page controls ------------------------------------------------------------------------
class TPageControl;

// One page of a page control: its parent is the page control. Only the active page is
// visible, so the controls of the other pages cannot take the focus.
class TTabSheet : public TWinControl {
public:
  explicit TTabSheet(TComponent* owner, std::string_view name = {});
  ~TTabSheet() override;
  TPageControl* PageControl() const;
  void SetPageControl(TPageControl* pc);
  // Whether the page shows a tab; a page without one is still chosen by code.
  bool TabVisible = true;
  int ImageIndex = -1;
  int PageIndex() const;
  TNotifyEvent OnShow, OnHide;
};

enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };
enum TTabStyle { tsTabs, tsButtons, tsFlatButtons };
using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TPageControl : public TWinControl {
public:
  explicit TPageControl(TComponent* owner, std::string_view name = {});
  TTabPosition TabPosition = tpTop;
  TTabStyle Style = tsTabs;       // tsButtons, tsFlatButtons: the tabs drawn as buttons
  TImageList* Images = nullptr;
  bool MultiLine = false;
  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

  int PageCount() const;
  TTabSheet* Pages(int i) const;
  TTabSheet* ActivePage() const { return active_; }
  // By code: the page shows, no OnChanging/OnChange (as the toolkit's).
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int i);
  // The operator picked the tab of page i: OnChanging may refuse, then the page shows and
  // OnChange runs. False when refused or the page has no visible tab.
  bool SelectByUser(int i);
  // The next or previous page with a visible tab (Ctrl+Tab of the toolkit).
  void SelectNextPage(bool goForward);
  // Holding the keyboard, the strip keeps its arrows: Left and Right pick the page beside the
  // active one (none past the ends), Up and Down do nothing; none leaves the strip.
  bool WantsKey(WORD key, TShiftState shift) const override;
  void DefaultKeyDown(WORD& key, TShiftState shift) override;

protected:
  void ChildAdded(TControl* c) override;
  void ChildRemoved(TControl* c) override;

private:
  TTabSheet* active_ = nullptr;
};

// ---- progress bar -------------------------------------------------------------------------
class TProgressBar : public TWinControl {
public:
  explicit TProgressBar(TComponent* owner, std::string_view name = {});
  int Min() const { return min_; }
  int Max() const { return max_; }
  void SetMin(int v);
  void SetMax(int v);
  int Position() const { return pos_; }
  void SetPosition(int v);   // kept between Min and Max
  int Step = 10;
  void StepIt() { SetPosition(pos_ + Step); }
  void StepBy(int delta) { SetPosition(pos_ + delta); }
  bool Smooth = false;

private:
  int min_ = 0, max_ = 100, pos_ = 0;
};

// ---- tree view ----------------------------------------------------------------------------
class TTreeView;
class TTreeNodes;

class TTreeNode {
public:
  std::string Text;
  int ImageIndex = -1;        // picture of the view's Images; -1 none
  int SelectedIndex = -1;     // picture while selected; -1: ImageIndex
  int StateIndex = -1;
  void* Data = nullptr;       // the screen's key object (not owned)
  int64_t Key = 0;            // a number the screen keeps with the node

  TTreeNode* Parent() const { return parent_; }
  int Count() const { return int(children_.size()); }
  TTreeNode* Item(int i) const { return children_.at(i).get(); }
  bool HasChildren() const { return !children_.empty(); }
  int Level() const;
  int Index() const;          // among its siblings
  TTreeNode* GetFirstChild() const { return children_.empty() ? nullptr : children_.front().get(); }
  TTreeNode* GetNextSibling() const;
  TTreeNode* GetPrevSibling() const;
  // The next node in the whole tree, depth first (children before siblings).
  TTreeNode* GetNext() const;
  bool Expanded() const { return expanded_; }
  void Expand(bool recurse);
  void Collapse(bool recurse);
  void SetExpanded(bool e);
  bool Selected() const;
  void SetSelected(bool s);
  TTreeView* TreeView() const { return view_; }
  void Delete();

private:
  friend class TTreeNodes;
  TTreeView* view_ = nullptr;
  TTreeNode* parent_ = nullptr;
  std::vector<std::unique_ptr<TTreeNode>> children_;
  bool expanded_ = false;
};

class TTreeNodes {
public:
  explicit TTreeNodes(TTreeView* view);
  ~TTreeNodes();
  // A node after the last sibling of `sibling` (at the top level when null).
  TTreeNode* Add(TTreeNode* sibling, std::string_view text);
  TTreeNode* AddObject(TTreeNode* sibling, std::string_view text, void* data);
  // A node after the last child of `parent` (at the top level when null).
  TTreeNode* AddChild(TTreeNode* parent, std::string_view text);
  TTreeNode* AddChildObject(TTreeNode* parent, std::string_view text, void* data);
  void Delete(TTreeNode* node);
  void Clear();
  // Every node, depth first.
  int Count() const;
  TTreeNode* Item(int absoluteIndex) const;
  TTreeNode* GetFirstNode() const { return roots_.empty() ? nullptr : roots_.front().get(); }
  int TopCount() const { return int(roots_.size()); }
  TTreeNode* Top(int i) const { return roots_.at(i).get(); }
  void BeginUpdate() {}
  void EndUpdate() {}

private:
  friend class TTreeNode;
  TTreeView* view_;
  std::vector<std::unique_ptr<TTreeNode>> roots_;
  TTreeNode* Insert(TTreeNode* parent, std::string_view text, void* data);
  std::vector<std::unique_ptr<TTreeNode>>& SiblingsOf(TTreeNode* parent) { return parent ? parent->children_ : roots_; }
};

using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVChangingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowChange)>;

class TTreeView : public TWinControl {
public:
  explicit TTreeView(TComponent* owner, std::string_view name = {});
  ~TTreeView() override;
  TTreeNodes Items{this};
  TImageList* Images = nullptr;
  TImageList* StateImages = nullptr;
  bool ReadOnly = false;
  bool HideSelection = true;
  bool ShowLines = true;
  bool ShowRoot = true;
  bool RowSelect = false;
  TTVChangedEvent OnChange;
  TTVChangingEvent OnChanging;

  TTreeNode* Selected() const { return selected_; }
  // By code: OnChanging and OnChange run, as the toolkit's.
  void SetSelected(TTreeNode* node);
  void FullExpand();
  void FullCollapse();
  // The nodes the operator sees (parents expanded), in order.
  std::vector<TTreeNode*> VisibleNodes() const;
  // Grows whenever nodes are added or removed (the window compares texts, pictures,
  // expansion and the selection itself).
  uint64_t Version() const { return version_; }
  void Changed() { ++version_; Invalidate(); }

  bool WantsKey(WORD key, TShiftState shift) const override;
  void DefaultKeyDown(WORD& key, TShiftState shift) override;
  bool FocusOnClick() const override { return true; }
  // A tree taking the keyboard with no current node makes its first one current (OnChanging
  // and OnChange run), so the keyboard's place shows and the arrows move from it.
  void DoEnter() override;

private:
  friend class TTreeNodes;
  friend class TTreeNode;
  TTreeNode* selected_ = nullptr;
  uint64_t version_ = 0;
  void NodeGoing(TTreeNode* node);
};
