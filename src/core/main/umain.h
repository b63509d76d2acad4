#pragma once
// The main window: toolbar of shortcuts, background picture, status bar with version, date,
// clock, operator and message panels, the one-second timer (clock, date colour, idle exit),
// keyboard entry to the command box, logout and closing. Its first show runs the start-up.
#include <functional>
#include <string>

#include "platform/rtl/datetime.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"

// Pictures of imlMain by index; other screens take them by these numbers.
enum TImlMain { imlClientes = 0, imlCaixa = 1, imlPrecos = 2, imlNivel99 = 3, imlProdutos = 4,
                imlEntradas = 5, imlNfe = 6, imlLogout = 7 };

class TFMain : public TForm {
public:
  explicit TFMain(TComponent* owner = nullptr);

  // The steps other parts of the core plug into the start-up, the logout and the keyboard.
  // A step left empty is skipped (its part is not in this build).
  struct TSteps {
    std::function<void(TFMain&)> MontaMenu;        // fills memMain (items owned by the window)
    std::function<bool()> ChecaMudanca;           // the schema upgrade; false: the program ends
    std::function<std::string()> PegaVersaoBD;    // the schema version text
    std::function<void()> Login;                  // shows the login window modally
    std::function<void(TChar)> Comando;           // the command box, opened with a letter
  };
  static TSteps Steps;

  TMainMenu memMain{this, "memMain"};
  TImageList imlMain{this, "imlMain"};
  TToolBar tlbMain{this, "tlbMain"};
  TToolButton ToolButton1{this, "ToolButton1"};
  TToolButton tbtMain{this, "tbtMain"};
  TToolButton ToolButton3{this, "ToolButton3"};
  TToolButton tbtAltPre{this, "tbtAltPre"};
  TToolButton ToolButton2{this, "ToolButton2"};
  TToolButton tbEnt{this, "tbEnt"};
  TToolButton ToolButton4{this, "ToolButton4"};
  TToolButton tbtLogout{this, "tbtLogout"};
  TImage imgMain{this, "imgMain"};
  TPanel panMst{this, "panMst"};
  TStatusBar stMain{this, "stMain"};
  TTimer timMain{this, "timMain"};

  TDateTime EntData = 0;   // the day the window was created

  // Puts the text into the message panel and shows it at once.
  void FazMens(const std::string& text);

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormKeyPress(TObject* Sender, TChar& Key);
  void FormResize(TObject* Sender);
  void timMainTimer(TObject* Sender);
  void stMainDrawPanel(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect);
  void tbtLogoutClick(TObject* Sender);

  // True once the date panel has turned red (the program ran past midnight).
  bool PassouDia() const { return passouDia_; }

private:
  bool started_ = false;
  bool passouDia_ = false;
  void BindToolbar();
  TMenuItem* Item(const char* name) const;
};

extern TFMain* FMain;

// The single-instance rule: a lock named after the product, held while the program runs.
// False (after the message "Aplicação já em execução !!!") when another copy holds it.
class TInstanceLock;
extern const char* const kTravaInstancia;
bool InstanciaUnica(TInstanceLock& lock);
