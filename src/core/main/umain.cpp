#include "core/main/umain.h"

#include "core/dm/udm.h"
#include "core/funcs/funcoes.h"
#include "core/funcs/libfuncs.h"
#include "platform/os/os.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "umain.form.h"

TFMain* FMain = nullptr;
TFMain::TSteps TFMain::Steps;

const char* const kTravaInstancia = "[{RIDOZORE-7C1E4A92-3B5D-4F08-9A61-D2E8B07F53C4}]";

bool InstanciaUnica(TInstanceLock& lock) {
  if (lock.Acquired()) return true;
  // a lock that could not be taken safely is not another copy running: say what stopped it
  MessageBox(lock.Error().empty() ? "Aplicação já em execução !!!" : lock.Error(), "", MB_OK);
  return false;
}

TFMain::TFMain(TComponent* owner) : TForm(owner) {
  LoadFormFile(*this, formfiles::umain, formfiles::umain_file);
  tbtLogout.OnClick = Method(this, &TFMain::tbtLogoutClick);
  stMain.OnDrawPanel = Method(this, &TFMain::stMainDrawPanel);
  timMain.OnTimer = Method(this, &TFMain::timMainTimer);

  OnShow = Method(this, &TFMain::FormShow);
  OnClose = Method(this, &TFMain::FormClose);
  OnKeyPress = Method(this, &TFMain::FormKeyPress);
  OnResize = Method(this, &TFMain::FormResize);

  EntData = Date();
  if (Steps.MontaMenu) Steps.MontaMenu(*this);
  BindToolbar();
}

TMenuItem* TFMain::Item(const char* name) const { return dynamic_cast<TMenuItem*>(FindComponent(name)); }

void TFMain::BindToolbar() {
  struct Binding {
    TToolButton* button;
    const char* item;
    const char* caption;   // shown, disabled, while the entry is not in the menu
    int image;
  };
  for (auto [b, item, caption, image] :
       {Binding{&tbtMain, "memCliMan", "Cadastro de Clientes", imlClientes},
        Binding{&tbtAltPre, "memQRLProAltInd", "Alteração Individual de Preços", imlPrecos},
        Binding{&ToolButton2, "memQRLCentral", "Produtos", imlProdutos},
        Binding{&tbEnt, "memQRLProEnt", "Entradas", imlEntradas},
        Binding{&ToolButton4, "memFscNfeEmi", "Emissão NF-e", imlNfe}}) {
    if (TMenuItem* m = Item(item)) {
      if (m->ImageIndex < 0) m->ImageIndex = image;
      b->SetMenuItem(m);
      b->SetEnabled(true);
    } else {
      b->Caption = caption;
      b->ImageIndex = image;
      b->SetEnabled(false);
    }
  }
  tbtLogout.SetEnabled(static_cast<bool>(Steps.Login));
}

void TFMain::FazMens(const std::string& text) {
  stMain.Panels[5].Text = text;
  stMain.Repaint();
  Application->ProcessMessages();
}

void TFMain::FormShow(TObject*) {
  if (started_) return;
  started_ = true;
  if (!DM) DM = new TDM();
  // A schema the upgrade left with a hole is not worked on: the step has said what failed.
  if (Steps.ChecaMudanca && !Steps.ChecaMudanca()) {
    Close();
    return;
  }
  stMain.Panels[1].Text = "V." + VersaoExe() + " / BD V." + (Steps.PegaVersaoBD ? Steps.PegaVersaoBD() : "");
  stMain.Repaint();
  if (Steps.Login) {
    Steps.Login();
    // The window may have been closed while the login was open (the session ended), which
    // freed the data module.
    if (!DM || DM->Usuario.cod.empty()) {
      Close();
      return;
    }
    DM->FechaDB();
  }
  DM->_MOD_PET_ = FileExists(MapPath("C:\\pelmo\\quirel\\ret\\bin\\DIzuRor.exe"));
  if (TMenuItem* pet = Item("memPet")) pet->Visible = DM->_MOD_PET_;
  DM->FazConsult("select FilCod from cdfil000");
  if (TMenuItem* trf = Item("memQRLTrf")) trf->Visible = DM->qrConsult.Active() && DM->qrConsult.RecordCount() > 1;
  DM->FazConsult("select SisTipBlc,SisUsoCom from tbsis000");
  std::string tipBlc, usoCom;
  if (DM->qrConsult.Active() && !DM->qrConsult.IsEmpty()) {
    tipBlc = DM->qrConsult.FieldByName("SisTipBlc").AsString();
    usoCom = DM->qrConsult.FieldByName("SisUsoCom").AsString();
  }
  if (TMenuItem* com = Item("memQRLCom")) com->Visible = tipBlc == "C";
  if (TMenuItem* num = Item("memQRLGerNCom")) num->Visible = usoCom == "R";
  Invalidate();
}

void TFMain::FormClose(TObject*, TCloseAction&) {
  // A screen still open over the window (the session asked the program to end while it ran)
  // returns from its loop after this and may use the data module on its way out; the program
  // frees the module when its main loop ends.
  if (!Application->ModalForms().empty()) return;
  if (DM) {
    DM->FechaDB();
    delete DM;
    DM = nullptr;
  }
}

void TFMain::FormKeyPress(TObject*, TChar& Key) {
  if (Key == 13) {
    if (auto* grid = dynamic_cast<TCustomDBGrid*>(ActiveControl())) {
      int n = int(grid->VisibleColumns().size());
      grid->SetSelectedIndex(grid->SelectedIndex() + 1 < n ? grid->SelectedIndex() + 1 : 0);
      return;
    }
    Key = 0;
    SelectNext(ActiveControl(), true, true);
    return;
  }
  if (Key < 128 && EhLetra(char(Key)) && Steps.Comando) Steps.Comando(Key);
}

void TFMain::FormResize(TObject*) {
  Width = Screen->Width();
  Height = Screen->Height();
}

void TFMain::timMainTimer(TObject*) {
  if (TempoOcioso() >= 21600) {
    Application->Terminate();
    return;
  }
  stMain.Repaint();
}

void TFMain::stMainDrawPanel(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect) {
  TCanvas& c = StatusBar->Canvas;
  if (Panel->Index == 2) {
    if (DateOf(Date()) != DateOf(EntData)) passouDia_ = true;
    c.Brush.Color = passouDia_ ? RGB(255, 0, 0) : clBtnFace;
    c.Font.Color = passouDia_ ? clWhite : clBlack;
    c.FillRect(Rect);
    c.Brush.Style = TBrushStyle::bsClear;
    c.DrawText(DateToStr(Date()), Rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  } else if (Panel->Index == 3) {
    c.Brush.Color = RGB(0, 0, 128);
    c.Font.Color = RGB(0, 255, 0);
    c.FillRect(Rect);
    c.Brush.Style = TBrushStyle::bsClear;
    c.DrawText(TimeToStr(Time()), Rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

void TFMain::tbtLogoutClick(TObject*) {
  if (DM) DM->Usuario = TIdOper{};
  stMain.Panels[4].Text = "";
  stMain.Repaint();
  if (Steps.Login) Steps.Login();
  if (!DM || DM->Usuario.cod.empty()) {
    Close();
    return;
  }
  DM->FechaDB();
}
