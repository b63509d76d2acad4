#include "gui/qtdriver.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QEventLoop>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include <vector>

#include "gui/ativacao.h"
#include "gui/formwindow.h"
#include "gui/painting.h"
#include "gui/teclado.h"
#include "platform/os/os.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "platform/rtl/sysutils.h"

namespace {

// Keyboard and mouse input to any program on the desktop counts as activity: the X server's
// screen-saver extension tells how long the whole desktop has been idle. Loaded at run time,
// so the program still runs (counting its own input only) where the extension is missing.
class DesktopIdle {
public:
  DesktopIdle() {
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    void* xss = dlopen("libXss.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!x11 || !xss || qEnvironmentVariableIsEmpty("DISPLAY")) return;
    auto open = reinterpret_cast<void* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    auto root = reinterpret_cast<unsigned long (*)(void*)>(dlsym(x11, "XDefaultRootWindow"));
    auto query = reinterpret_cast<int (*)(void*, int*, int*)>(dlsym(xss, "XScreenSaverQueryExtension"));
    alloc_ = reinterpret_cast<Info* (*)()>(dlsym(xss, "XScreenSaverAllocInfo"));
    info_ = reinterpret_cast<int (*)(void*, unsigned long, Info*)>(dlsym(xss, "XScreenSaverQueryInfo"));
    if (!open || !root || !query || !alloc_ || !info_) return;
    display_ = open(nullptr);
    int ev = 0, err = 0;
    if (!display_ || !query(display_, &ev, &err)) {
      display_ = nullptr;
      return;
    }
    root_ = root(display_);
    data_ = alloc_();
  }
  // Milliseconds since the last input on the desktop, or -1 when unknown.
  long IdleMs() {
    if (!display_ || !data_ || !info_(display_, root_, data_)) return -1;
    return long(data_->idle);
  }

private:
  struct Info {
    unsigned long window;
    int state, kind;
    unsigned long til_or_since, idle, eventMask;
  };
  void* display_ = nullptr;
  unsigned long root_ = 0;
  Info* data_ = nullptr;
  Info* (*alloc_)() = nullptr;
  int (*info_)(void*, unsigned long, Info*) = nullptr;
};

DesktopIdle& Idle() {
  static DesktopIdle idle;
  return idle;
}

// Qt's own dialogs (files, printing) and standard buttons speak Portuguese: Qt's translations
// for Brazil, from the translations package. Without the package they stay in English and the
// program works all the same.
void InstallPortuguese() {
  static bool done = false;
  if (done || !QCoreApplication::instance()) return;
  done = true;
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const char* name : {"qtbase_pt_BR"}) {
    auto* t = new QTranslator(QCoreApplication::instance());
    if (t->load(QString::fromLatin1(name), dir)) QCoreApplication::installTranslator(t);
    else delete t;
  }
}

}  // namespace

QtDriver::QtDriver() {
  InstallPortuguese();
  InstallMeasuring();
  QFont::insertSubstitution("MS Sans Serif", "DejaVu Sans");
  QFont::insertSubstitution("Tahoma", "DejaVu Sans");
  // The screens were drawn for the toolkit's 8-point default font.
  QApplication::setFont(QFont("DejaVu Sans", 8));
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { TimerFired(); });
  teclado_ = std::make_unique<Teclado>(this);
  qApp->installEventFilter(teclado_.get());
  Application->SetDriver(this);
  ArmTimer();
}

QtDriver::~QtDriver() {
  if (&Application->Driver() == this) Application->SetDriver(nullptr);
  qApp->removeEventFilter(teclado_.get());
  for (auto& [f, w] : windows_) {
    w->Detach();
    delete w;
  }
}

FormWindow* QtDriver::WindowOf(TForm* f) const {
  auto it = windows_.find(f);
  return it == windows_.end() ? nullptr : it->second;
}

void QtDriver::ShowForm(TForm& f) {
  FormWindow* w = WindowOf(&f);
  if (!w) {
    w = new FormWindow(this, &f);
    windows_[&f] = w;
  }
  // No window of the model is modal to Qt, which would drop the keys the window system still
  // addressed to the window under a screen: the model's modal screen takes every key
  // (gui/teclado.h) and the windows under it take no click.
  w->Place();
  // A modal screen shows when its loop starts (RunModal), after its OnShow.
  if (f.Modal()) return;
  Show(w, f);
}

void QtDriver::Show(FormWindow* w, TForm& f) {
  if (f.WindowState == wsMaximized) {
    // Also the whole screen where no window manager maximises.
    w->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    w->showMaximized();
  }
  else w->show();
  w->raise();
  w->PedeOTeclado();
  // QUIREL_TRACE=1: each window as it is asked of the window system (the start-up benchmark).
  if (std::getenv("QUIREL_TRACE")) std::fprintf(stderr, "quirel: janela na tela: %s\n", f.Name.c_str());
  Sync();
}

void QtDriver::PassaOTeclado(FormWindow* w) {
  if (!w->isVisible() || !w->TemTeclado()) return;
  // A modal screen's goes back to the form that took input before it, any other to the main form.
  TForm* f = w->Form();
  FormWindow* proxima = f && f->Modal() ? WindowOf(f->PreviousInputForm()) : nullptr;
  if (!proxima || !proxima->isVisible() || proxima == w) proxima = WindowOf(Application->MainForm());
  if (!proxima || !proxima->isVisible() || proxima == w) return;
  proxima->raise();
  // Asked of the window system even where Qt takes it as active still: the keyboard may
  // already be with the window going away.
  if (QWindow* h = proxima->windowHandle()) h->requestActivate();
}

void QtDriver::HideForm(TForm& f) {
  FormWindow* w = WindowOf(&f);
  if (!w) return;
  PassaOTeclado(w);
  w->hide();
}

void QtDriver::FormDestroyed(TForm& f) {
  FormWindow* w = WindowOf(&f);
  if (!w) return;
  windows_.erase(&f);
  PassaOTeclado(w);
  w->Detach();
  w->hide();
  // Keys typed before the keyboard left it are still on their way to it, and go into the
  // model from it: it goes once the window system took the keyboard from it (FormWindow).
  w->VaiQuandoSemTeclado();
}

void QtDriver::TrazAoTeclado() {
  FormWindow* w = WindowOf(Application->InputForm());
  if (!w || !w->isVisible()) return;
  w->raise();
  w->PedeOTeclado();
}

void QtDriver::ControlDestroyed(TControl& c) {
  for (auto& [f, w] : windows_) w->Forget(&c);
}

void QtDriver::RunModal(TForm& f) {
  Teclado::Nivel nivel(*teclado_);
  if (FormWindow* w = WindowOf(&f); w && !w->isVisible()) {
    Show(w, f);
    // What was typed while the screen was being opened and had to wait goes into it first; what
    // the window system still holds, addressed to the window under it, follows in its loop.
    teclado_->Solta();
  }
  QEventLoop loop;
  while (!f.ModalDone()) loop.processEvents(QEventLoop::WaitForMoreEvents);
  Sync();
}

void QtDriver::RunMainLoop() {
  while (!Application->Terminated()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// A long operation pumps messages between its steps: the windows show what changed since they
// last showed the model (a progress step, the bar alone), not everything again.
void QtDriver::ProcessMessages() {
  Sync(false);
  Teclado::Bombeando bombeando(*teclado_);   // the keys wait for the handler to finish
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtDriver::Wake() {
  if (openBox_ && Application->Terminated()) openBox_->done(QMessageBox::Cancel);
  if (auto* d = QAbstractEventDispatcher::instance()) d->wakeUp();
}

void QtDriver::Invalidate() {
  if (syncPending_) return;
  syncPending_ = true;
  // A model change outside input (a setter run by a long operation): what changed is shown, once
  // for any number of changes, unless a sync came first.
  QMetaObject::invokeMethod(
      this, [this] {
        if (syncPending_) Sync(false);
      },
      Qt::QueuedConnection);
}

void QtDriver::Sync(bool repaintAll) {
  syncPending_ = false;
  std::vector<FormWindow*> ws;
  for (auto& [f, w] : windows_) ws.push_back(w);
  for (FormWindow* w : ws)
    if (w->Form() && w->isVisible()) w->Sync(repaintAll);
}

void QtDriver::TimersChanged() { ArmTimer(); }

void QtDriver::ArmTimer() {
  int64_t ms = Application->MsToNextTimer();
  if (ms < 0) {
    timer_.stop();
    return;
  }
  timer_.start(int(std::clamp<int64_t>(ms, 1, 60000)));
}

void QtDriver::TimerFired() {
  long idle = Idle().IdleMs();
  if (idle >= 0) {
    uint64_t now = GetTickCount();
    uint64_t desktopInput = now > uint64_t(idle) ? now - uint64_t(idle) : 0;
    if (desktopInput > LastInputTick()) SetLastInputTick(desktopInput);
  }
  Application->FireTimers();
  Sync();
  ArmTimer();
}

namespace {
// A message box that hands the keyboard back to the window that had it before it goes away:
// the keys typed right after the answer reach that window, none goes to the box just closed.
class Caixa : public QMessageBox {
public:
  explicit Caixa(QWidget* volta) : volta_(volta) {}
  void done(int r) override {
    if (volta_ && volta_->isVisible())
      if (QWindow* h = volta_->windowHandle()) h->requestActivate();
    QMessageBox::done(r);
  }

private:
  QPointer<QWidget> volta_;
};
}  // namespace

TModalResult QtDriver::ShowDialog(const TDialogRequest& r) {
  if (Application->Terminated()) return mrCancel;
  Caixa box(QApplication::activeWindow());
  box.setWindowTitle(QString::fromStdString(r.caption));
  box.setText(QString::fromStdString(r.text));
  switch (r.type) {
    case TMsgDlgType::mtWarning: box.setIcon(QMessageBox::Warning); break;
    case TMsgDlgType::mtError: box.setIcon(QMessageBox::Critical); break;
    case TMsgDlgType::mtInformation: box.setIcon(QMessageBox::Information); break;
    case TMsgDlgType::mtConfirmation: box.setIcon(QMessageBox::Question); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  struct B {
    unsigned bit;
    TModalResult result;
    const char* text;
  };
  static const B kinds[] = {{mbYes, mrYes, "&Sim"},          {mbNo, mrNo, "&Não"},
                            {mbOK, mrOk, "OK"},              {mbCancel, mrCancel, "Cancelar"},
                            {mbAbort, mrAbort, "&Anular"},   {mbRetry, mrRetry, "&Repetir"},
                            {mbIgnore, mrIgnore, "&Ignorar"}};
  std::vector<std::pair<QPushButton*, TModalResult>> buttons;
  for (const B& b : kinds) {
    if (!(r.buttons & b.bit)) continue;
    QMessageBox::ButtonRole role = b.result == mrYes || b.result == mrOk ? QMessageBox::AcceptRole
                                   : b.result == mrNo                    ? QMessageBox::RejectRole
                                                                         : QMessageBox::DestructiveRole;
    if (b.result == mrCancel) role = QMessageBox::RejectRole;
    QPushButton* pb = box.addButton(QString::fromUtf8(b.text), role);
    buttons.emplace_back(pb, b.result);
    if (b.result == r.defaultResult) box.setDefaultButton(pb);
  }
  openBox_ = &box;
  {
    DevolveAtivacao devolve;
    Teclado::Dialogo dialogo(*teclado_, &box, true);
    box.exec();
  }
  openBox_ = nullptr;
  Application->NoteInput();
  if (Application->Terminated()) return mrCancel;
  for (auto& [pb, res] : buttons)
    if (box.clickedButton() == pb) return res;
  // Closed by Esc or the window's button: Cancel, else No, else the only answer.
  if (r.buttons & mbCancel) return mrCancel;
  if (r.buttons & mbNo) return mrNo;
  return buttons.empty() ? mrOk : buttons.front().second;
}

void QtDriver::Beep() { QApplication::beep(); }

void QtDriver::BeginMoveDrag(TForm& f) {
  FormWindow* w = WindowOf(&f);
  if (!w) return;
  if (w->windowHandle() && w->windowHandle()->startSystemMove()) return;
  w->StartManualDrag();
}

TRect QtDriver::ScreenRect() {
  QRect g = QGuiApplication::primaryScreen()->geometry();
  return TRect{g.left(), g.top(), g.right() + 1, g.bottom() + 1};
}

std::string QtDriver::ClipboardText() { return QGuiApplication::clipboard()->text().toStdString(); }

void QtDriver::SetClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

namespace {
// The toolkit's filter "Texto|*.txt;*.csv|Todos|*.*" as Qt's "Texto (*.txt *.csv);;Todos (*.*)".
QString QtFilter(const std::string& filter, int index, QString* selected) {
  std::vector<std::string> parts = SplitString(filter, '|');
  QStringList out;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    QString f = QString::fromStdString(parts[i]) + " (" + QString::fromStdString(parts[i + 1]).replace(';', ' ') + ")";
    out << f;
    if (int(i / 2) + 1 == index && selected) *selected = f;
  }
  return out.join(";;");
}
// Windows paths of the screens ("c:\pelmo") name folders under the drives root.
QString LocalDir(const std::string& dir) {
  if (dir.size() >= 2 && dir[1] == ':') return QString::fromStdString(MapPath(dir));
  return QString::fromStdString(dir);
}
}  // namespace

bool QtDriver::ShowFileDialog(TFileDialogRequest& r) {
  if (Application->Terminated()) return false;
  Teclado::Dialogo dialogo(*teclado_, nullptr, false);
  QString title = QString::fromStdString(r.title);
  QString start = LocalDir(r.fileName.empty() ? r.initialDir : r.fileName);
  if (!r.fileName.empty() && r.kind != TFileDialogRequest::Kind::Folder && !r.initialDir.empty() &&
      r.fileName.find_first_of("/\\") == std::string::npos)
    start = LocalDir(r.initialDir) + "/" + QString::fromStdString(r.fileName);
  QString selected;
  QString filter = QtFilter(r.filter, r.filterIndex, &selected);
  QString chosen;
  QWidget* parent = QApplication::activeWindow();
  DevolveAtivacao devolve;
  switch (r.kind) {
    case TFileDialogRequest::Kind::Open:
      chosen = QFileDialog::getOpenFileName(parent, title, start, filter, &selected);
      break;
    case TFileDialogRequest::Kind::Save:
      chosen = QFileDialog::getSaveFileName(parent, title, start, filter, &selected,
                                            r.overwritePrompt ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite);
      break;
    case TFileDialogRequest::Kind::Folder:
      chosen = QFileDialog::getExistingDirectory(parent, title, start);
      break;
  }
  Application->NoteInput();
  Sync();
  if (chosen.isEmpty()) return false;
  r.fileName = chosen.toStdString();
  return true;
}

TMenuItem* QtDriver::ShowPopupMenu(TPopupMenu& m, int, int) {
  if (Application->Terminated()) return nullptr;
  QMenu menu;
  Teclado::Dialogo dialogo(*teclado_, &menu, false);
  std::unordered_map<QAction*, TMenuItem*> items;
  std::function<void(QMenu*, TMenuItem*)> fill = [&](QMenu* qm, TMenuItem* parent) {
    for (int i = 0; i < parent->Count(); ++i) {
      TMenuItem* it = parent->Items(i);
      if (!it->Visible) continue;
      if (it->IsLine()) {
        qm->addSeparator();
        continue;
      }
      QString text = QString::fromStdString(it->Caption);
      if (it->Count() > 0) {
        QMenu* sub = qm->addMenu(text);
        sub->setEnabled(it->Enabled);
        fill(sub, it);
        continue;
      }
      QAction* a = qm->addAction(text);
      a->setEnabled(it->Enabled);
      a->setCheckable(it->Checked || it->AutoCheck);
      a->setChecked(it->Checked);
      if (m.Images && it->ImageIndex >= 0) {
        QPixmap px = ToPixmap(m.Images->Get(it->ImageIndex));
        if (!px.isNull()) a->setIcon(QIcon(px));
      }
      items[a] = it;
    }
  };
  fill(&menu, &m.Items);
  QAction* chosen = menu.exec(QCursor::pos());
  Application->NoteInput();
  auto f = items.find(chosen);
  return f == items.end() ? nullptr : f->second;
}
