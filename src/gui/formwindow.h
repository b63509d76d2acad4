#pragma once
// One model form as a Qt window. Controls become widgets: aligned controls (toolbar, status
// bar, side strips, client area) as the toolkit aligned them, the others at their design
// position (Left/Top/Width/Height in the parent); where no control of a parent has one, in
// rows with a label beside the field it names. Group boxes framed. Input is forwarded to the model; Sync shows the model.
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

class QtDriver;
class QMenuBar;
class TForm;
class TControl;
class TWinControl;

class FormWindow : public QWidget {
public:
  FormWindow(QtDriver* driver, TForm* form);
  ~FormWindow() override;

  TForm* Form() const { return form_; }
  void Detach();                     // the model form is going away
  void Forget(TControl* c);          // a model control is going away
  void Place();                      // size, position and state before the first show
  // Shows the model. Every control's state is compared with its widget's and only what differs
  // is set, so a control that did not change is neither laid out, measured nor repainted
  // again. Pictures the model paints itself (grids, status bar) repaint when their data, cursor
  // or panels changed or their control was invalidated; `repaintAll` (after input, a timer, a
  // dialog) repaints them anyway, since their handlers may paint from any state.
  void Sync(bool repaintAll = true);
  // Placements actually worked out (measured) since the window was made: tests see that an
  // unchanged control is not measured again.
  int Placements() const { return placements_; }
  void StartManualDrag();            // moving a borderless window without the window manager
  QWidget* WidgetOf(TControl* c) const;
  // The keyboard, asked of the window system when the window shows.
  void PedeOTeclado();
  bool TemTeclado() const { return isActiveWindow() || pediuTeclado_; }   // has it, or shall have it
  // Deletes the window (its form gone) once it had the keyboard and lost it, or at once when it
  // never will: the keys the window system addressed to it before then still reach the model.
  void VaiQuandoSemTeclado();

protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;

private:
  QtDriver* drv_;
  TForm* form_;
  QWidget* content_ = nullptr;
  QMenuBar* menuBar_ = nullptr;
  uint64_t menuSig_ = 0;
  uint64_t structureSig_ = 0;
  std::unordered_map<TControl*, QWidget*> widgets_;
  std::unordered_map<QObject*, TControl*> controls_;
  std::unordered_map<TControl*, size_t> pictureHash_;
  std::unordered_set<TControl*> placed_;   // standing at their design position
  // What the window last showed of each control: its change count, and the inputs and the
  // result of its placement.
  struct Shown {
    uint64_t changes = ~0ull;
    uint64_t placeKey = 0;
    QRect placedAt;
    uint64_t look = 0;      // a control's own key where the widget cannot be asked (tool button width, picture, panels)
    uint64_t style = 0;     // its font and colours (ApplyFontAndColors)
    int extra = -1;         // whether SyncExtra knows its kind (worked out once)
  };
  std::unordered_map<TControl*, Shown> shown_;
  Shown* cur_ = nullptr;   // the control being synced (SyncControl)
  uint64_t formStyle_ = 0;
  bool repaintAll_ = true;
  bool changed_ = false;    // the control being synced was invalidated since it was last shown
  int placements_ = 0;
  int lastW_ = 0, lastH_ = 0;
  bool dragging_ = false;
  QPoint dragOffset_;
  bool pediuTeclado_ = false;   // asked of the window system, not known to have had it yet
  bool vai_ = false;            // to be deleted once without the keyboard

  void Build();
  void BuildChildren(TWinControl* parent, QWidget* host, bool isForm);
  QWidget* Create(TControl* c, QWidget* host);
  void Register(TControl* c, QWidget* w);
  void SyncControl(TControl* c, QWidget* w);
  void SyncLook(TControl* c, QWidget* w);
  void PlaceControl(TControl* c, QWidget* w);
  void PlaceNow(TControl* c, QWidget* w);
 public:
  // Where a control with a design position stands in its parent's widget: its Left/Top/Width/
  // Height, a missing size taken from the widget, a label that sizes itself as wide as its text.
  static QRect DesignRect(TControl* c, QWidget* w);
 private:
  void SyncMenu();
  // A window that would open over the main window's tool bar stands below it where the screen
  // has the room (the cash statement covered the buttons the clerk came from).
  void KeepClearOfMainToolBar(const QRect& screen);
  uint64_t StructureSignature() const;
  uint64_t PlaceKey(TControl* c, QWidget* w) const;
  bool HandleMouse(TControl* c, QObject* o, QEvent* e);
  // The controls beyond the first screens' (extras.cpp): page controls, trees, lists, string
  // grids, radio groups, picture buttons, progress bars, file edits and floating panels.
  QWidget* CreateExtra(TControl* c, QWidget* host);
  bool SyncExtra(TControl* c, QWidget* w);
  static bool IsExtra(TControl* c);   // one of the kinds SyncExtra looks at
  void MouseExtra(TControl* c, QObject* o, QEvent* e);
  // The widget that shows the keyboard's place while control c (widget w) holds it: a radio
  // group's checked button (the first when none is), a page strip's tab bar or the button of its
  // active page; w itself for the other kinds.
  static QWidget* KeyboardPlace(TControl* c, QWidget* w);
  void PlaceFloating();
  static void DetachExtra(QWidget* w);
};
