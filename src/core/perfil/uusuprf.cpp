#include "core/perfil/uusuprf.h"

#include "core/dm/udm.h"
#include "core/menu/instancia.h"
#include "core/perfil/umanprf.h"

TFUsuPrf* FUsuPrf = nullptr;

TFUsuPrf::TFUsuPrf(TComponent* owner) : TcsEZForm(owner) {
  Name = "FUsuPrf";
  Caption = "Perfil de Usuários";
  BorderStyle = bsSizeToolWin;
  Position = poScreenCenter;
  Width = 460;
  Height = 360;

  dsPrf.DataSet = &cdsPrf;
  cdsPrf.Name = "cdsPrf";
  dbgPrf.SetParent(this);
  dbgPrf.Align = alClient;
  dbgPrf.TabStop = true;
  dbgPrf.DataSource = &dsPrf;
  dbgPrf.ReadOnly = true;
  dbgPrf.Options = dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs | dgRowSelect |
                   dgAlwaysShowSelection | dgCancelOnExit;
  TColumn& nom = dbgPrf.Columns.Add();
  nom.FieldName = "UsuNom";
  nom.Title.Caption = "NOME DO PERFIL";
  nom.Width = 160;
  TColumn& obs = dbgPrf.Columns.Add();
  obs.FieldName = "UsuObs";
  obs.Title.Caption = "DESCRIÇÃO DO PERFIL";
  obs.Width = 250;
  dbgPrf.OnKeyDown = Method(this, &TFUsuPrf::dbgPrfKeyDown);

  OnCreate = Method(this, &TFUsuPrf::FormCreate);
}

void TFUsuPrf::FormCreate(TObject*) {
  cdsPrf.Provider = &DM->qrUsuPrf;
  cdsPrf.Open();
}

void TFUsuPrf::dbgPrfKeyDown(TObject*, WORD& Key, TShiftState) {
  switch (Key) {
    case VK_ESCAPE:
      Close();
      break;
    case VK_INSERT:
      if (DM->UsuPode("PRFUSUINC")) AbrePerfil("I");
      break;
    case VK_SPACE:
      if (DM->UsuPode("PRFUSUALT") && cdsPrf.Active() && !cdsPrf.IsEmpty()) AbrePerfil("A");
      break;
    default:
      return;
  }
  Key = 0;
}

void TFUsuPrf::AbrePerfil(const std::string& oque) {
  const bool novo = oque == "I";
  int cod = 0;
  {
    TInstancia<TfManPrf> prf(fManPrf);
    prf->oque = oque;
    prf->codPrf = novo ? 0 : int(cdsPrf.FieldByName("UsuCod").AsInteger());
    prf->edtNom.SetText(novo ? "" : cdsPrf.FieldByName("UsuNom").AsString());
    prf->edtDsc.SetText(novo ? "" : cdsPrf.FieldByName("UsuObs").AsString());
    prf->ckbMst.SetChecked(!novo && cdsPrf.FieldByName("UsuMst").AsString() == "S");
    prf->ShowModal();
    cod = prf->codPrf;
  }
  cdsPrf.Close();
  cdsPrf.Open();
  if (cod) cdsPrf.Locate("UsuCod", {Variant(int64_t(cod))});
}
