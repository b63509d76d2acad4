#include "gui/formwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <limits>

#include "gui/painting.h"
#include "gui/qtdriver.h"
#include "gui/teclado.h"
#include "gui/widgets.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/buttons.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A picture's identity without reading all of its bytes on every refresh: where they are, how
// many, and a sample of them.
size_t PictureKey(const TPicture& p) {
  const std::string& png = p.Png();
  size_t h = std::hash<const void*>{}(png.data()) ^ (png.size() * 0x9e3779b97f4a7c15ull);
  const size_t passo = std::max<size_t>(1, png.size() / 64);
  for (size_t i = 0; i < png.size(); i += passo) h = h * 131 + static_cast<unsigned char>(png[i]);
  return h;
}

Qt::Alignment HAlign(TAlignment a) {
  return a == taCenter ? Qt::AlignHCenter : a == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
}

TMouseButton ButtonOf(Qt::MouseButton b) {
  return b == Qt::RightButton ? TMouseButton::mbRight
         : b == Qt::MiddleButton ? TMouseButton::mbMiddle
                                 : TMouseButton::mbLeft;
}

// A running hash of the model state a widget was last set from: equal keys, nothing to redo.
struct Key {
  uint64_t h = 1469598103934665603ull;
  Key& operator<<(uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return *this;
  }
  Key& operator<<(std::string_view t) { return *this << uint64_t(std::hash<std::string_view>{}(t)); }
  Key& operator<<(const std::string& t) { return *this << std::string_view(t); }
  Key& operator<<(const QString& t) { return *this << uint64_t(qHash(t)); }
  Key& operator<<(const TFont& f) { return *this << f.Name << uint64_t(f.Size) << uint64_t(f.Style) << uint64_t(f.Color); }
};

uint64_t StyleKey(const TControl* c, bool background) {
  return (Key() << c->Font << uint64_t(c->Color) << uint64_t(background)).h;
}

// `last`: the key the widget was last set from (0 never), kept by the window beside the control.
void ApplyFontAndColors(QWidget* w, const TControl* c, bool background, uint64_t& last) {
  const uint64_t key = StyleKey(c, background) | 1;
  if (last == key) return;
  last = key;
  w->setFont(ToQFont(c->Font));
  QPalette pal = w->palette();
  if (c->Font.Color != clWindowText) {
    pal.setColor(QPalette::WindowText, ToQColor(c->Font.Color));
    pal.setColor(QPalette::Text, ToQColor(c->Font.Color));
    pal.setColor(QPalette::ButtonText, ToQColor(c->Font.Color));
  }
  if (background) {
    pal.setColor(QPalette::Window, ToQColor(c->Color));
    pal.setColor(QPalette::Base, ToQColor(c->Color));
    w->setAutoFillBackground(true);
  }
  w->setPalette(pal);
}

}  // namespace

FormWindow::FormWindow(QtDriver* driver, TForm* form) : QWidget(nullptr), drv_(driver), form_(form) {
  Qt::WindowFlags flags = Qt::Window;
  switch (form->BorderStyle) {
    case bsNone: flags |= Qt::FramelessWindowHint; break;
    case bsToolWindow:
    case bsSizeToolWin: flags = Qt::Tool; break;
    default: {
      flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      if (form->BorderIcons & biSystemMenu) flags |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
      if (form->BorderIcons & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
      if ((form->BorderIcons & biMaximize) && form->BorderStyle == bsSizeable) flags |= Qt::WindowMaximizeButtonHint;
    }
  }
  if (form->FormStyle == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  setWindowFlags(flags);
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  installEventFilter(this);
  setFocusPolicy(Qt::StrongFocus);
  Build();
}

FormWindow::~FormWindow() = default;

void FormWindow::Detach() {
  for (auto& [c, w] : widgets_) {
    if (auto* s = dynamic_cast<StatusBarWidget*>(w)) s->Detach();
    if (auto* g = dynamic_cast<GridView*>(w)) g->Detach();
    DetachExtra(w);
  }
  widgets_.clear();
  controls_.clear();
  placed_.clear();
  shown_.clear();
  form_ = nullptr;
}

void FormWindow::Forget(TControl* c) {
  auto it = widgets_.find(c);
  if (it == widgets_.end()) return;
  if (auto* s = dynamic_cast<StatusBarWidget*>(it->second)) s->Detach();
  if (auto* g = dynamic_cast<GridView*>(it->second)) g->Detach();
  DetachExtra(it->second);
  for (auto i = controls_.begin(); i != controls_.end();)
    i = i->second == c ? controls_.erase(i) : std::next(i);
  widgets_.erase(it);
  pictureHash_.erase(c);
  placed_.erase(c);
  shown_.erase(c);
}

QWidget* FormWindow::WidgetOf(TControl* c) const {
  auto it = widgets_.find(c);
  return it == widgets_.end() ? nullptr : it->second;
}

void FormWindow::Register(TControl* c, QWidget* w) {
  widgets_[c] = w;
  controls_[w] = c;
  w->installEventFilter(this);
  w->setFocusPolicy(Qt::NoFocus);
  if (auto* area = dynamic_cast<QAbstractScrollArea*>(w)) {
    controls_[area->viewport()] = c;
    area->viewport()->installEventFilter(this);
  }
}

uint64_t FormWindow::StructureSignature() const {
  Key sig;
  std::function<void(const TWinControl*)> walk = [&](const TWinControl* p) {
    for (int i = 0; i < p->ControlCount(); ++i) {
      const TControl* c = p->Controls(i);
      sig << uint64_t(reinterpret_cast<uintptr_t>(c)) << uint64_t(c->Align);
      if (auto* w = dynamic_cast<const TWinControl*>(c)) {
        sig << uint64_t('(');
        walk(w);
        sig << uint64_t(')');
      }
    }
  };
  if (form_) walk(form_);
  return sig.h;
}

void FormWindow::Build() {
  if (content_) {
    for (auto& [c, w] : widgets_) {
      if (auto* s = dynamic_cast<StatusBarWidget*>(w)) s->Detach();
      if (auto* g = dynamic_cast<GridView*>(w)) g->Detach();
      DetachExtra(w);
    }
    widgets_.clear();
    controls_.clear();
    placed_.clear();
    shown_.clear();
    content_->hide();
    content_->deleteLater();
  }
  content_ = new QWidget(this);
  layout()->addWidget(content_);
  structureSig_ = StructureSignature();
  if (form_) BuildChildren(form_, content_, true);
  menuSig_ = 0;
  SyncMenu();
}

void FormWindow::BuildChildren(TWinControl* parent, QWidget* host, bool isForm) {
  auto* v = new QVBoxLayout(host);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  if (auto* gb = dynamic_cast<QGroupBox*>(host)) {
    v->setContentsMargins(6, 4, 6, 6);
    (void)gb;
  }
  std::vector<TControl*> tops, bottoms, lefts, rights, free, floating;
  TControl* client = nullptr;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (dynamic_cast<TFloatingPanel*>(c)) {
      floating.push_back(c);
      continue;
    }
    switch (c->Align) {
      case alTop: tops.push_back(c); break;
      case alBottom: bottoms.push_back(c); break;
      case alLeft: lefts.push_back(c); break;
      case alRight: rights.push_back(c); break;
      case alClient: client = c; break;
      default: free.push_back(c); break;
    }
  }
  for (TControl* c : tops) v->addWidget(Create(c, host));
  auto* mid = new QHBoxLayout;
  mid->setSpacing(0);
  for (TControl* c : lefts) mid->addWidget(Create(c, host));
  auto* center = new QVBoxLayout;
  center->setSpacing(0);
  // A picture filling the client area is the background of the other controls, which stand on it.
  bool backdrop = client && dynamic_cast<TImage*>(client) && !free.empty();
  QWidget* clientWidget = client ? Create(client, host) : nullptr;
  if (client) center->addWidget(clientWidget, 1);
  bool positioned = std::any_of(free.begin(), free.end(), [](TControl* c) { return c->Left > 0 || c->Top > 0; });
  QSize extent;
  if (!free.empty() && positioned) {
    // Controls with a design position stand at it, as the toolkit placed them: Left/Top count
    // from the parent's own corner (aligned controls beside them included), the layout only
    // reserves the room they need. Rows would squash fixed-height panels and move captions
    // off their fields.
    for (TControl* c : free) {
      QWidget* w = Create(c, host);
      placed_.insert(c);
      PlaceControl(c, w);
      extent = extent.expandedTo(QSize(c->Left + w->width(), c->Top + w->height()));
    }
    // The toolkit stacks pictures and labels under the window controls, and each kind in the
    // order the controls were parented (a control covered by a later one stays behind it).
    for (bool windowed : {false, true})
      for (TControl* c : free)
        if ((dynamic_cast<TWinControl*>(c) != nullptr) == windowed) WidgetOf(c)->raise();
    if (!client) center->addStretch(1);
  } else if (!free.empty()) {
    // Controls without a design position: rows in the order they were made, each caption
    // beside the field it names.
    QWidget* area = backdrop ? clientWidget : new QWidget(host);
    auto* rows = new QVBoxLayout(area);
    int margin = isForm || dynamic_cast<TPanel*>(parent) ? 8 : 2;
    rows->setContentsMargins(margin, margin, margin, margin);
    rows->setSpacing(6);
    std::vector<std::vector<TControl*>> lines;
    for (TControl* c : free) {
      auto* lbl = dynamic_cast<TLabel*>(c);
      bool pairedLater = lbl && lbl->FocusControl &&
                         std::find(free.begin(), free.end(), lbl->FocusControl) != free.end();
      if (pairedLater) continue;
      lines.emplace_back();
      for (TControl* o : free)
        if (auto* l2 = dynamic_cast<TLabel*>(o); l2 && l2->FocusControl == c) lines.back().push_back(o);
      lines.back().push_back(c);
    }
    for (auto& l : lines) {
      auto* row = new QHBoxLayout;
      row->setSpacing(6);
      for (TControl* c : l) row->addWidget(Create(c, area));
      row->addStretch(1);
      rows->addLayout(row);
    }
    rows->addStretch(1);
    if (!backdrop) center->addWidget(area, client ? 0 : 1);
  }
  // An empty client area still takes the room left, so top-aligned controls stay at the top.
  if (!client && free.empty()) center->addStretch(1);
  mid->addLayout(center, 1);
  for (auto it = rights.rbegin(); it != rights.rend(); ++it) mid->addWidget(Create(*it, host));
  v->addLayout(mid, 1);
  for (auto it = bottoms.rbegin(); it != bottoms.rend(); ++it) v->addWidget(Create(*it, host));
  // Floating panels stand over the whole window, outside every layout.
  for (TControl* c : floating) Create(c, content_);
  // A box or panel keeps its placed controls whole: it is at least as big as they reach.
  if (!extent.isEmpty()) host->setMinimumSize(host->minimumSize().expandedTo(v->minimumSize()).expandedTo(extent));
}

namespace {

// The width of a text in the widget's font at its natural stretch.
int NaturalTextWidth(QWidget* w, const QString& text) {
  QFont f = w->font();
  f.setStretch(QFont::Unstretched);
  return QFontMetrics(f).size(0, text).width();
}

// The room a caption has before the nearest placed sibling on its line: to the right of its
// left edge (rightwards = true), or to the left of its right edge.
int RoomBeside(const TControl* c, int left, int right, int top, int height, bool rightwards) {
  const TWinControl* parent = c->Parent();
  if (!parent) return std::numeric_limits<int>::max();
  int room = std::numeric_limits<int>::max();
  for (int i = 0; i < parent->ControlCount(); ++i) {
    const TControl* o = parent->Controls(i);
    if (o == c || !o->Visible() || o->Align != alNone) continue;
    int oh = o->Height > 0 ? o->Height : 21;
    if (o->Top >= top + height || o->Top + oh <= top) continue;   // not on the caption's line
    if (rightwards && o->Left > left) room = std::min(room, o->Left - 2 - left);
    if (!rightwards && o->Left + o->Width < right && o->Width > 0) room = std::min(room, right - (o->Left + o->Width + 2));
  }
  // A caption never runs out of its parent either (the caption boxes of a field's width).
  if (rightwards && parent->Width > 0 && dynamic_cast<const TForm*>(parent) == nullptr)
    room = std::min(room, parent->Width - left);
  return room;
}

}  // namespace

QRect FormWindow::DesignRect(TControl* c, QWidget* w) {
  // The widget's own size only where the design leaves one out (a long list's combo box is
  // slow to measure, and this runs on every refresh).
  bool needHint = c->Width <= 0 || c->Height <= 0 || dynamic_cast<TLabel*>(c) || dynamic_cast<TCheckBox*>(c);
  QSize hint = needHint ? w->sizeHint() : QSize();
  int left = c->Left, width = c->Width > 0 ? c->Width : hint.width();
  int height = c->Height > 0 ? c->Height : hint.height();
  if (auto* lb = dynamic_cast<TLabel*>(c); lb && lb->AutoSize) {
    // A label that sizes itself is as wide as its text; one aligned to the right keeps its
    // right edge, so its caption still ends at the field it names. The font is wider than the
    // one the screens were drawn with: a caption stops short of the next control on its line
    // (PlaceControl narrows its letters to fit).
    auto* q = static_cast<QLabel*>(w);
    int textWidth = NaturalTextWidth(w, q->text());
    if (lb->WordWrap) textWidth = std::min(width, hint.width());
    else height = hint.height();
    bool toRight = lb->Alignment == taRightJustify && c->Width > 0;
    int right = c->Left + c->Width;
    int room = RoomBeside(c, c->Left, right, c->Top, height, !toRight);
    if (!lb->WordWrap && room > 0 && textWidth > room) textWidth = room;
    if (toRight) left = right - textWidth;
    width = textWidth;
  } else if (dynamic_cast<TCheckBox*>(c)) {
    width = std::max(width, hint.width());   // the caption drawn whole in the wider font
  } else if (auto* sb = dynamic_cast<TSpeedButton*>(c); c->Width > 0 && (dynamic_cast<TButton*>(c) ||
                                                                          (sb && sb->ShowCaption && sb->Glyph.Empty()))) {
    // A button too narrow for its caption in this font grows evenly on both sides (a picture
    // button only while it has no picture, so shows its caption alone).
    int need = NaturalTextWidth(w, QString::fromStdString(c->Caption)) + 12;
    if (need > width) {
      left -= (need - width) / 2;
      width = need;
    }
  }
  return QRect(left, c->Top, std::max(width, 0), std::max(height, 0));
}

uint64_t FormWindow::PlaceKey(TControl* c, QWidget* w) const {
  // What DesignRect and PlaceControl read. A control whose design leaves a size out takes it
  // from the widget's own measure, which may depend on anything it shows: worked out every time.
  auto* lb = dynamic_cast<TLabel*>(c);
  auto* sb = dynamic_cast<TSpeedButton*>(c);
  const bool measured = lb || dynamic_cast<TCheckBox*>(c);
  if (!measured && (c->Width <= 0 || c->Height <= 0)) return 0;
  Key k;
  k << uint64_t(c->Left) << uint64_t(c->Top) << uint64_t(c->Width) << uint64_t(c->Height) << uint64_t(c->Align)
    << c->Font << c->Caption << uint64_t(dynamic_cast<TWinControl*>(c) && w->layout())
    << uint64_t(w->minimumSize().width()) << uint64_t(w->minimumSize().height());
  if (sb) k << uint64_t(sb->ShowCaption) << uint64_t(sb->Glyph.Empty());
  // The widget's font is the model's (ApplyFontAndColors) with the letters PlaceNow narrowed.
  if (measured || dynamic_cast<TButton*>(c) || sb) k << uint64_t(w->font().stretch());
  if (lb) {
    k << static_cast<QLabel*>(w)->text() << uint64_t(lb->AutoSize) << uint64_t(lb->WordWrap) << uint64_t(lb->Alignment);
    // The room beside a caption: where its placed siblings stand, and its parent's width.
    if (const TWinControl* p = c->Parent()) {
      k << uint64_t(p->Width) << uint64_t(dynamic_cast<const TForm*>(p) != nullptr);
      for (int i = 0; i < p->ControlCount(); ++i) {
        const TControl* o = p->Controls(i);
        k << uint64_t(o->Left) << uint64_t(o->Top) << uint64_t(o->Width) << uint64_t(o->Height) << uint64_t(o->Align)
          << uint64_t(o->Visible());
      }
    }
  }
  return k.h | 1;   // never 0, which says "work it out"
}

void FormWindow::PlaceControl(TControl* c, QWidget* w) {
  // Placing measures text in the window's font: done again only when what it reads changed
  // (or the widget was moved from where it was put).
  Shown& shown = shown_[c];
  const uint64_t key = PlaceKey(c, w);
  if (key != 0 && key == shown.placeKey && w->geometry() == shown.placedAt) return;
  ++placements_;
  PlaceNow(c, w);
  shown.placeKey = key == 0 ? 0 : PlaceKey(c, w);   // the letters may have been narrowed
  shown.placedAt = w->geometry();
}

void FormWindow::PlaceNow(TControl* c, QWidget* w) {
  QRect r = DesignRect(c, w);
  if (auto* lb = dynamic_cast<TLabel*>(c); lb && lb->AutoSize && !lb->WordWrap) {
    // Letters narrowed just enough for the caption to fit its room (never below 3/4).
    QString text = static_cast<QLabel*>(w)->text();
    QFont f = w->font();
    int stretch = 100;
    if (NaturalTextWidth(w, text) > r.width() && r.width() > 0) {
      // Glyph widths round apart from the scale: step down until the caption really fits.
      for (stretch = 99; stretch > 75; --stretch) {
        f.setStretch(stretch);
        if (QFontMetrics(f).size(0, text).width() <= r.width()) break;
      }
    }
    if (w->font().stretch() != stretch && !(stretch == 100 && w->font().stretch() == 0)) {
      f.setStretch(stretch);
      w->setFont(f);
    }
  }
  if (w->geometry() == r) return;
  // The design size rules, not the widget's own minimum; a container still keeps room for
  // the controls placed in it.
  bool container = dynamic_cast<TWinControl*>(c) && w->layout();
  if (!container) {
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    r.setSize(r.size().expandedTo(w->minimumSize()));
  }
  w->setGeometry(r);
}

QWidget* FormWindow::Create(TControl* c, QWidget* host) {
  if (QWidget* extra = CreateExtra(c, host)) return extra;
  QWidget* w = nullptr;
  if (auto* bar = dynamic_cast<TStatusBar*>(c)) {
    w = new StatusBarWidget(bar, host);
  } else if (auto* tb = dynamic_cast<TToolBar*>(c)) {
    w = new QWidget(host);
    // The buttons stand in a strip always as wide as they need: on a bar narrower than that the
    // last ones are cut at its right edge, as the toolkit's bar cuts them, instead of being
    // pushed over each other by a layout squeezing buttons of fixed width.
    auto* strip = new QWidget(w);
    auto* row = new QHBoxLayout(strip);
    row->setSizeConstraint(QLayout::SetFixedSize);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    for (int i = 0; i < tb->ControlCount(); ++i) {
      auto* b = dynamic_cast<TToolButton*>(tb->Controls(i));
      if (!b) continue;
      if (b->Style == tbsSeparator || b->Style == tbsDivider) {
        auto* sep = new QFrame(strip);
        sep->setFrameShape(QFrame::VLine);
        sep->setFrameShadow(QFrame::Sunken);
        sep->setFixedWidth(8);
        row->addWidget(sep);
        Register(b, sep);
        continue;
      }
      auto* q = new QToolButton(strip);
      q->setToolButtonStyle(tb->ShowCaptions ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
      q->setFixedSize(tb->ButtonWidth, tb->ButtonHeight);
      q->setIconSize(QSize(24, 24));
      q->setAutoRaise(tb->Flat);
      q->setFont(ToQFont(tb->Font));
      QObject::connect(q, &QToolButton::clicked, q, [this, b] {
        if (!widgets_.count(b)) return;
        Application->NoteInput();
        Application->Guard([&] { b->Click(); });
        drv_->Sync();
      });
      row->addWidget(q);
      Register(b, q);
      q->removeEventFilter(this);   // clicks come through the clicked signal
    }
    w->setFixedHeight(tb->ButtonHeight + 6);
  } else if (auto* g = dynamic_cast<TCustomDBGrid*>(c)) {
    w = new GridView(g, host);
  } else if (auto* e = dynamic_cast<TCustomEdit*>(c)) {
    if (e->MultiLine()) {
      auto* m = new QPlainTextEdit(host);
      m->setMinimumSize(std::max(e->Width, 60), std::max(e->Height, 40));
      w = m;
    } else {
      auto* le = new ElidingLineEdit(host);
      if (e->Width > 0) le->setFixedWidth(e->Width);
      w = le;
    }
  } else if (auto* cb = dynamic_cast<TComboBox*>(c)) {
    auto* q = new QComboBox(host);
    q->setEditable(cb->Style != csDropDownList);
    if (cb->Width > 0) q->setFixedWidth(cb->Width);
    QObject::connect(q, qOverload<int>(&QComboBox::activated), q, [this, cb](int i) {
      if (!widgets_.count(cb)) return;
      Application->NoteInput();
      Application->Guard([&] { cb->SelectByUser(i); });
      drv_->Sync();
    });
    w = q;
  } else if (auto* b = dynamic_cast<TButton*>(c)) {
    auto* q = new QPushButton(host);
    q->setMinimumSize(std::max(b->Width, 40), std::max(b->Height, 22));
    w = q;
  } else if (dynamic_cast<TCheckBox*>(c)) {
    w = new QCheckBox(host);
  } else if (auto* gb = dynamic_cast<TGroupBox*>(c)) {
    auto* q = new QGroupBox(host);
    if (gb->Width > 0) q->setMinimumWidth(gb->Width);
    // Its placed controls give the layout no height of their own: the box keeps the one it was
    // given, or it collapses to its frame line and hides them.
    if (gb->Height > 0) q->setMinimumHeight(gb->Height);
    BuildChildren(gb, q, false);
    w = q;
  } else if (auto* pan = dynamic_cast<TPanel*>(c)) {
    auto* q = new QFrame(host);
    q->setFrameShape(pan->BevelOuter == bvNone && !pan->BorderSingle ? QFrame::NoFrame : QFrame::Panel);
    q->setFrameShadow(pan->BevelOuter == bvLowered ? QFrame::Sunken : QFrame::Raised);
    BuildChildren(pan, q, false);
    // A panel without children carries a caption label even while its caption is empty, so a
    // caption set after the window was built still shows.
    if (pan->ControlCount() == 0) {
      auto* cap = new ElidingLabel(q);
      cap->setObjectName("caption");
      cap->setAlignment(HAlign(pan->Alignment) | Qt::AlignVCenter);
      q->layout()->addWidget(cap);
    }
    if (pan->Align == alTop || pan->Align == alBottom) q->setFixedHeight(pan->Height);
    else if (pan->Align == alLeft || pan->Align == alRight) q->setFixedWidth(pan->Width);
    else if (pan->Align == alNone && pan->Width > 0 && pan->Height > 0) q->setMinimumSize(pan->Width, pan->Height);
    w = q;
  } else if (auto* img = dynamic_cast<TImage*>(c)) {
    // A picture filling the client area takes its size from the window, never from the
    // picture: stretched, it is decoded only when painted (StretchedPicture).
    auto* q = img->Align == alClient ? new StretchedPicture(host) : new QLabel(host);
    if (img->Align == alClient) q->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    else if (img->Align == alLeft || img->Align == alRight) q->setFixedWidth(img->Width);
    else if (img->Align == alNone && img->Width > 0) q->setFixedSize(img->Width, img->Height);
    w = q;
  } else if (auto* lb = dynamic_cast<TLabel*>(c)) {
    w = new ElidingLabel(host);
    // A label that does not size itself keeps its design width (totals under their columns);
    // one designed as wide as its field keeps the fields of its row where they were drawn.
    if (!lb->AutoSize && lb->Width > 0 && lb->Align == alNone) w->setFixedWidth(lb->Width);
    else if (lb->Width > 0 && lb->Align == alNone) w->setMinimumWidth(lb->Width);
  } else if (auto* wc = dynamic_cast<TWinControl*>(c)) {
    w = new QWidget(host);
    BuildChildren(wc, w, false);
  } else {
    w = new QWidget(host);
  }
  Register(c, w);
  SyncControl(c, w);
  return w;
}

void FormWindow::Place() {
  if (!form_) return;
  setWindowTitle(Q(form_->Caption));
  QSize size(form_->Width > 0 ? form_->Width : 400, form_->Height > 0 ? form_->Height : 300);
  resize(size.expandedTo(minimumSizeHint()));
  lastW_ = form_->Width;
  lastH_ = form_->Height;
  QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QRect around = screen;
  if (form_->Position == poMainFormCenter || form_->Position == poOwnerFormCenter)
    if (TForm* main = Application->MainForm(); main && main != form_ && main->Visible())
      if (FormWindow* mw = drv_->WindowOf(main)) around = mw->frameGeometry();
  switch (form_->Position) {
    case poScreenCenter:
    case poDesktopCenter:
    case poMainFormCenter:
    case poOwnerFormCenter:
      move(around.center() - QPoint(width() / 2, height() / 2));
      break;
    default:
      if (form_->Left > 0 || form_->Top > 0) move(form_->Left, form_->Top);
      break;
  }
  KeepClearOfMainToolBar(screen);
  if (form_->AlphaBlend) setWindowOpacity(form_->AlphaBlendValue / 255.0);
}

void FormWindow::KeepClearOfMainToolBar(const QRect& screen) {
  TForm* main = Application->MainForm();
  if (!main || main == form_ || !main->Visible()) return;
  FormWindow* mw = drv_->WindowOf(main);
  if (!mw || !mw->isVisible()) return;
  // The lowest edge of the main window's tool bars, on the screen.
  int below = std::numeric_limits<int>::min();
  for (int i = 0; i < main->ControlCount(); ++i)
    if (auto* tb = dynamic_cast<TToolBar*>(main->Controls(i)); tb && tb->Visible())
      if (QWidget* w = mw->WidgetOf(tb); w && w->isVisible())
        below = std::max(below, w->mapToGlobal(QPoint(0, w->height())).y());
  if (below == std::numeric_limits<int>::min() || y() >= below) return;
  QRect bar(mw->mapToGlobal(QPoint(0, 0)), QSize(mw->width(), below - mw->mapToGlobal(QPoint(0, 0)).y()));
  if (!frameGeometry().intersects(bar)) return;
  // A window opened over the tool bar moves just below it, as far as the screen lets it.
  int top = std::max(std::min(below, screen.bottom() + 1 - frameGeometry().height()), screen.top());
  if (top > y()) move(x(), top);
}

void FormWindow::SyncControl(TControl* c, QWidget* w) {
  Shown& shown = shown_[c];
  cur_ = &shown;
  changed_ = shown.changes != c->Changes();
  shown.changes = c->Changes();
  SyncLook(c, w);
  if (placed_.count(c)) PlaceControl(c, w);   // the screen may move or resize it at run time
}

void FormWindow::SyncLook(TControl* c, QWidget* w) {
  bool visible = c->Visible();
  if (auto* tbtn = dynamic_cast<TToolButton*>(c)) {
    if (w->isHidden() == visible) w->setVisible(visible);
    if (w->isEnabled() != tbtn->Usable()) w->setEnabled(tbtn->Usable());
    if (auto* q = dynamic_cast<QToolButton*>(w)) {
      auto* bar = dynamic_cast<TToolBar*>(tbtn->Parent());
      // Caption, picture and least width are worked out again only when one of them changed.
      const uint64_t look = (Key() << tbtn->Caption << uint64_t(tbtn->ImageIndex) << uint64_t(bar ? bar->ButtonWidth : 0)
                             << uint64_t(bar && bar->Images ? bar->Images->Count() : 0) << uint64_t(q->toolButtonStyle()))
                                .h;
      Shown& shown = shown_[c];
      if (shown.look == look) return;
      shown.look = look;
      if (q->text() != Q(tbtn->Caption)) q->setText(Q(tbtn->Caption));
      if (bar && bar->Images && tbtn->ImageIndex >= 0) {
        QPixmap px = ToPixmap(bar->Images->Get(tbtn->ImageIndex));
        if (!px.isNull() && q->icon().isNull()) q->setIcon(QIcon(px));
      }
      // ButtonWidth is the least width: a button showing its caption grows to hold it whole, as
      // the toolkit's tool bars do ("Alteração Individual de Preços").
      if (bar) {
        int largura = std::max(bar->ButtonWidth, q->toolButtonStyle() == Qt::ToolButtonIconOnly ? 0 : q->sizeHint().width());
        if (q->width() != largura) q->setFixedWidth(largura);
      }
    }
    return;
  }
  if (cur_->extra < 0) cur_->extra = IsExtra(c);
  if (cur_->extra && SyncExtra(c, w)) return;
  if (w->isHidden() == visible) w->setVisible(visible);
  if (w->isEnabled() != c->Enabled()) w->setEnabled(c->Enabled());
  if (!c->Hint.empty() && w->toolTip() != Q(c->Hint)) w->setToolTip(Q(c->Hint));

  // Only what differs is set: a widget's setter lays out, measures or repaints even when it is
  // given what it has.
  if (auto* lbl = dynamic_cast<TLabel*>(c)) {
    auto* q = static_cast<QLabel*>(w);
    if (q->text() != Q(lbl->Caption)) q->setText(Q(lbl->Caption));
    const Qt::Alignment al = HAlign(lbl->Alignment) | Qt::AlignVCenter;
    if (q->alignment() != al) q->setAlignment(al);
    if (q->wordWrap() != lbl->WordWrap) q->setWordWrap(lbl->WordWrap);
    ApplyFontAndColors(q, c, !lbl->Transparent && c->Color != clBtnFace, cur_->style);
  } else if (auto* e = dynamic_cast<TCustomEdit*>(c)) {
    ApplyFontAndColors(w, c, c->Color != clWindow, cur_->style);
    bool focused = e->Focused();
    if (auto* le = dynamic_cast<QLineEdit*>(w)) {
      const Qt::Alignment al = HAlign(e->Alignment) | Qt::AlignVCenter;
      if (le->alignment() != al) le->setAlignment(al);
      const QLineEdit::EchoMode echo = e->PasswordChar ? QLineEdit::Password : QLineEdit::Normal;
      if (le->echoMode() != echo) le->setEchoMode(echo);
      if (le->isReadOnly() != e->ReadOnly) le->setReadOnly(e->ReadOnly);
      if (le->hasFrame() != (e->BorderStyle != bsNone)) le->setFrame(e->BorderStyle != bsNone);
      // Without the focus a value too wide for the box shows its beginning, cut visibly.
      QString shown = Q(focused ? e->EditText() : e->DisplayText());
      if (auto* ve = dynamic_cast<ElidingLineEdit*>(le)) {
        ve->Show(shown, !focused && !e->PasswordChar);
      } else if (le->text() != shown) {
        le->setText(shown);
      }
      if (focused) {
        int caret = e->CaretPos();
        int anchor = caret == e->SelStart() ? e->SelStart() + e->SelLength() : e->SelStart();
        if (e->SelLength() == 0) le->setCursorPosition(caret);
        else le->setSelection(anchor, caret - anchor);
      } else if (le->hasSelectedText()) {
        le->deselect();
      }
    } else if (auto* m = dynamic_cast<QPlainTextEdit*>(w)) {
      std::string text = e->Text();
      QString t = Q(text).replace("\r\n", "\n");
      if (m->toPlainText() != t) m->setPlainText(t);
      if (m->isReadOnly() != e->ReadOnly) m->setReadOnly(e->ReadOnly);
      auto* memo = dynamic_cast<TMemo*>(e);
      const auto wrap = memo && !memo->WordWrap ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth;
      if (m->lineWrapMode() != wrap) m->setLineWrapMode(wrap);
      if (focused) {
        // The model counts CR LF as two characters, the window's text as one.
        std::u32string u = Utf8ToU32(text);
        auto toQt = [&](int pos) {
          int pairs = 0;
          for (int i = 1; i < pos && i < int(u.size()); ++i) pairs += u[i - 1] == U'\r' && u[i] == U'\n';
          return pos - pairs;
        };
        int caret = toQt(e->CaretPos());
        int anchor = toQt(e->CaretPos() == e->SelStart() ? e->SelStart() + e->SelLength() : e->SelStart());
        QTextCursor cur = m->textCursor();
        if (cur.position() != caret || cur.anchor() != anchor) {
          cur.setPosition(anchor);
          cur.setPosition(caret, QTextCursor::KeepAnchor);
          m->setTextCursor(cur);
        }
      }
    }
  } else if (auto* b = dynamic_cast<TButton*>(c)) {
    auto* q = static_cast<QPushButton*>(w);
    if (q->text() != Q(b->Caption)) q->setText(Q(b->Caption));
    if (q->isDefault() != b->Default) q->setDefault(b->Default);
    ApplyFontAndColors(q, c, false, cur_->style);
  } else if (auto* cb = dynamic_cast<TCheckBox*>(c)) {
    auto* q = static_cast<QCheckBox*>(w);
    if (q->text() != Q(cb->Caption)) q->setText(Q(cb->Caption));
    if (q->isChecked() != cb->Checked()) q->setChecked(cb->Checked());
    const Qt::LayoutDirection dir = cb->Alignment == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight;
    if (q->layoutDirection() != dir) q->setLayoutDirection(dir);
    ApplyFontAndColors(q, c, false, cur_->style);
  } else if (auto* cmb = dynamic_cast<TComboBox*>(c)) {
    auto* q = static_cast<QComboBox*>(w);
    bool same = q->count() == cmb->Items.Count();
    for (int i = 0; same && i < q->count(); ++i) same = q->itemText(i) == Q(cmb->Items[i]);
    QSignalBlocker block(q);
    if (!same) {
      q->clear();
      for (int i = 0; i < cmb->Items.Count(); ++i) q->addItem(Q(cmb->Items[i]));
    }
    if (q->currentIndex() != cmb->ItemIndex()) q->setCurrentIndex(cmb->ItemIndex());
    if (q->isEditable() && q->lineEdit()->text() != Q(cmb->Text())) q->lineEdit()->setText(Q(cmb->Text()));
    ApplyFontAndColors(q, c, false, cur_->style);
  } else if (auto* gb = dynamic_cast<TGroupBox*>(c)) {
    if (static_cast<QGroupBox*>(w)->title() != Q(gb->Caption)) static_cast<QGroupBox*>(w)->setTitle(Q(gb->Caption));
    ApplyFontAndColors(w, c, false, cur_->style);
  } else if (auto* pan = dynamic_cast<TPanel*>(c)) {
    ApplyFontAndColors(w, c, !pan->ParentBackground || c->Color != clBtnFace, cur_->style);
    if (pan->ControlCount() == 0)
      if (auto* cap = w->findChild<QLabel*>("caption", Qt::FindDirectChildrenOnly); cap && cap->text() != Q(pan->Caption))
        cap->setText(Q(pan->Caption));
  } else if (auto* img = dynamic_cast<TImage*>(c)) {
    auto* q = static_cast<QLabel*>(w);
    auto* fundo = dynamic_cast<StretchedPicture*>(w);
    if (fundo && img->Stretch && !img->Proportional && !img->Picture.Empty()) {
      Shown& shown = shown_[c];
      if (const uint64_t k = PictureKey(img->Picture) | 1; shown.look != k) {
        shown.look = k;
        fundo->SetPicture(img->Picture.Png());
      }
      if (!q->pixmap().isNull()) q->setPixmap(QPixmap());
      pictureHash_.erase(c);
      return;
    }
    if (fundo) {
      fundo->SetPicture({});
      shown_[c].look = 0;
    }
    // A proportional picture is scaled to its box keeping its shape, so a photograph is never
    // drawn stretched: enlarged only when stretched, reduced whenever larger than the box.
    QPixmap px = ToPixmap(img->Picture);
    bool proporcional = img->Proportional && !px.isNull() &&
                        (img->Stretch || px.width() > q->width() || px.height() > q->height());
    size_t h = PictureKey(img->Picture) ^ (img->Stretch ? 1 : 0) ^ (img->Proportional ? 2 : 0) ^
               (proporcional ? std::hash<int>{}(q->width() * 65536 + q->height()) << 2 : 0);
    auto it = pictureHash_.find(c);
    if (it == pictureHash_.end() || it->second != h) {
      pictureHash_[c] = h;
      if (proporcional && q->width() > 0 && q->height() > 0) {
        q->setScaledContents(false);
        q->setPixmap(px.scaled(q->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
      } else {
        q->setPixmap(px);
        q->setScaledContents(img->Stretch && !img->Proportional);
      }
      q->setAlignment(img->Center ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    }
  } else if (auto* bar = dynamic_cast<TStatusBar*>(c)) {
    // Its panels are painted from the model: again when their texts or sizes changed, the bar
    // was invalidated, or everything repaints.
    Key k;
    k << bar->Font << uint64_t(bar->SimplePanel) << bar->SimpleText;
    for (int i = 0; i < bar->Panels.Count(); ++i) {
      const TStatusPanel& p = bar->Panels[i];
      k << p.Text << uint64_t(p.Width) << uint64_t(p.Style) << uint64_t(p.Alignment);
    }
    Shown& shown = shown_[c];
    if (repaintAll_ || changed_ || shown.look != k.h) w->update();
    shown.look = k.h;
  } else if (auto* gv = dynamic_cast<GridView*>(w)) {
    gv->SyncFromModel(repaintAll_ || changed_);
  }
}

void FormWindow::SyncMenu() {
  if (!form_) return;
  TMainMenu* menu = form_->Menu;
  Key key;
  std::function<void(TMenuItem*)> walk = [&](TMenuItem* it) {
    for (int i = 0; i < it->Count(); ++i) {
      TMenuItem* m = it->Items(i);
      key << m->Caption << uint64_t(m->Visible) << uint64_t(m->Enabled) << uint64_t(m->Checked) << uint64_t(m->ShortCut)
          << uint64_t(m->ImageIndex) << uint64_t('(');
      walk(m);
      key << uint64_t(')');
    }
  };
  if (menu) walk(&menu->Items);
  const uint64_t sig = key.h;
  if (sig == menuSig_ && (menuBar_ != nullptr) == (menu != nullptr)) return;
  menuSig_ = sig;
  if (!menu) {
    if (menuBar_) menuBar_->hide();
    return;
  }
  if (!menuBar_) {
    menuBar_ = new QMenuBar(this);
    static_cast<QVBoxLayout*>(layout())->setMenuBar(menuBar_);
  }
  menuBar_->show();
  menuBar_->clear();
  auto action = [this, menu](QAction* a, TMenuItem* m) {
    a->setEnabled(m->Enabled);
    a->setCheckable(m->Checked);
    a->setChecked(m->Checked);
    if (menu->Images && m->ImageIndex >= 0) {
      QPixmap px = ToPixmap(menu->Images->Get(m->ImageIndex));
      if (!px.isNull()) a->setIcon(QIcon(px));
    }
    QObject::connect(a, &QAction::triggered, a, [this, m] {
      Application->NoteInput();
      Application->Guard([&] { m->Click(); });
      drv_->Sync();
    });
  };
  std::function<void(QMenu*, TMenuItem*)> fill = [&](QMenu* qm, TMenuItem* parent) {
    for (int i = 0; i < parent->Count(); ++i) {
      TMenuItem* m = parent->Items(i);
      if (!m->Visible) continue;
      if (m->IsLine()) {
        qm->addSeparator();
        continue;
      }
      QString text = Q(m->Caption);
      if (m->ShortCut) text += "\t" + Q(ShortCutToText(m->ShortCut));
      if (m->Count() > 0) {
        QMenu* sub = qm->addMenu(text);
        sub->setEnabled(m->Enabled);
        fill(sub, m);
      } else {
        action(qm->addAction(text), m);
      }
    }
  };
  for (int i = 0; i < menu->Items.Count(); ++i) {
    TMenuItem* m = menu->Items.Items(i);
    if (!m->Visible) continue;
    if (m->Count() > 0) {
      QMenu* sub = menuBar_->addMenu(Q(m->Caption));
      sub->setEnabled(m->Enabled);
      fill(sub, m);
    } else {
      action(menuBar_->addAction(Q(m->Caption)), m);
    }
  }
}

void FormWindow::Sync(bool repaintAll) {
  if (!form_) return;
  repaintAll_ = repaintAll;
  if (StructureSignature() != structureSig_) Build();
  if (windowTitle() != Q(form_->Caption)) setWindowTitle(Q(form_->Caption));
  if ((form_->Width != lastW_ || form_->Height != lastH_) && !isMaximized() && form_->WindowState != wsMaximized) {
    lastW_ = form_->Width;
    lastH_ = form_->Height;
    if (form_->Width > 0 && form_->Height > 0) resize(form_->Width, form_->Height);
  }
  ApplyFontAndColors(this, form_, form_->Color != clBtnFace, formStyle_);
  for (auto& [c, w] : widgets_) SyncControl(c, w);
  PlaceFloating();
  SyncMenu();
  // The keyboard focus follows the model's, and shows where it is on every control, as a
  // desktop window's controls show it: the style draws the focus frame of buttons, check boxes
  // and lists only in a window whose focus moved by the keyboard, and the model moves it itself
  // (Enter-as-Tab, a handler's SetFocus) without Qt knowing it came from a key.
  if (!testAttribute(Qt::WA_KeyboardFocusChange)) {
    setAttribute(Qt::WA_KeyboardFocusChange);
    if (QWidget* w = QApplication::focusWidget(); w && w->window() == this) w->update();
  }
  if (isVisible() && Application->MayTakeInput(form_) && form_->Active()) {
    QWidget* target = this;
    if (TWinControl* f = form_->FocusedControl())
      if (QWidget* w = WidgetOf(f)) target = KeyboardPlace(f, w);
    if (auto* cb = dynamic_cast<QComboBox*>(target); cb && cb->isEditable()) target = cb->lineEdit();
    if (QApplication::focusWidget() != target && isActiveWindow()) target->setFocus(Qt::OtherFocusReason);
  }
}

bool FormWindow::HandleMouse(TControl* c, QObject* o, QEvent* e) {
  auto* m = static_cast<QMouseEvent*>(e);
  QPoint pos = m->position().toPoint();
  if (auto* ow = qobject_cast<QWidget*>(o); ow && widgets_.count(c) && ow != widgets_[c])
    pos = ow->mapTo(widgets_[c], pos);
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      int caret = -1;
      if (auto* le = qobject_cast<QLineEdit*>(o)) caret = le->cursorPositionAt(pos);
      Application->MouseDown(*c, ButtonOf(m->button()), ShiftOf(m->modifiers(), m->buttons()), pos.x(), pos.y(), caret);
      if (auto* gv = dynamic_cast<GridView*>(WidgetOf(c))) {
        QModelIndex idx = gv->indexAt(m->position().toPoint());
        if (idx.isValid() && c->Enabled())
          Application->Guard([&] { static_cast<TCustomDBGrid*>(c)->CellClicked(idx.row() + 1, idx.column()); });
      }
      MouseExtra(c, o, e);
      if (auto* pb = qobject_cast<QPushButton*>(o)) pb->setDown(true);
      drv_->Sync();
      // A combo box opens its list itself once it has the focus.
      if (qobject_cast<QComboBox*>(o)) return !static_cast<TWinControl*>(c)->Focused();
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (dragging_) {
        dragging_ = false;
        releaseMouse();
      }
      if (auto* pb = qobject_cast<QPushButton*>(o)) pb->setDown(false);
      Application->MouseUp(*c, ButtonOf(m->button()), ShiftOf(m->modifiers(), m->buttons()), pos.x(), pos.y());
      MouseExtra(c, o, e);
      drv_->Sync();
      return !qobject_cast<QComboBox*>(o);
    case QEvent::MouseButtonDblClick:
      Application->NoteInput();
      MouseExtra(c, o, e);
      if (c->OnDblClick) Application->Guard([&] { c->OnDblClick(c); });
      drv_->Sync();
      return !qobject_cast<QComboBox*>(o);
    default: return false;
  }
}

bool FormWindow::eventFilter(QObject* o, QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseMove:
      if (dragging_) {
        move(static_cast<QMouseEvent*>(e)->globalPosition().toPoint() - dragOffset_);
        return true;
      }
      return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      auto it = controls_.find(o);
      if (it == controls_.end()) {
        if (e->type() == QEvent::MouseButtonRelease && dragging_) {
          dragging_ = false;
          releaseMouse();
          return true;
        }
        return false;
      }
      return HandleMouse(it->second, o, e);
    }
    case QEvent::Enter:
      if (auto it = controls_.find(o); it != controls_.end()) {
        it->second->MouseEnter();
        drv_->Sync();
      }
      return false;
    case QEvent::Leave:
      if (auto it = controls_.find(o); it != controls_.end()) {
        it->second->MouseLeave();
        drv_->Sync();
      }
      return false;
    default: return false;
  }
}

void FormWindow::StartManualDrag() {
  dragging_ = true;
  dragOffset_ = QCursor::pos() - frameGeometry().topLeft();
  grabMouse();
}

void FormWindow::closeEvent(QCloseEvent* e) {
  e->ignore();
  if (!form_ || !Application->MayTakeInput(form_)) return;   // under a modal screen
  Application->NoteInput();
  Application->Guard([&] { form_->Close(); });
  drv_->Sync();
}

void FormWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (!form_ || !isVisible()) return;
  lastW_ = width();
  lastH_ = height();
  Application->Guard([&] { form_->Resized(width(), height()); });
  lastW_ = form_->Width;
  lastH_ = form_->Height;
}

void FormWindow::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::ActivationChange) return;
  if (isActiveWindow()) pediuTeclado_ = false;
  if (vai_ && !pediuTeclado_ && !isActiveWindow()) {
    deleteLater();
    return;
  }
  if (!form_ || !isActiveWindow() || !form_->Visible()) return;
  if (!Application->MayTakeInput(form_)) {
    drv_->TrazAoTeclado();   // made active under a modal screen (a click through the window manager)
    return;
  }
  if (!form_->Active()) Application->Guard([&] { form_->Activate(); });
  drv_->Sync();   // the keyboard focus goes where the model has it
}

void FormWindow::PedeOTeclado() {
  if (!isActiveWindow()) pediuTeclado_ = true;
  // Asked of the window system even where Qt takes the window as active still.
  if (QWindow* h = windowHandle()) h->requestActivate();
}

void FormWindow::VaiQuandoSemTeclado() {
  vai_ = true;
  if (!pediuTeclado_ && !isActiveWindow()) {
    deleteLater();
    return;
  }
  // Also where the window system never says it took the keyboard away.
  QTimer::singleShot(5000, this, &QObject::deleteLater);
}
