#include "core/schema/uMstADB.h"

#include "core/funcs/urecurso.h"
#include "core/schema/esquema.h"

TFMstADB* FMstADB = nullptr;

namespace {

void Legenda(TPanel& p, TWinControl* pai, const char* nome, int l, int t, int w, int h, const char* texto) {
  p.Name = nome;
  p.SetParent(pai);
  p.SetBounds(l, t, w, h);
  p.Caption = texto;
  p.Font.Name = "Tahoma";
  p.Font.Size = 8;
  p.Font.Style = fsBold;
}

}  // namespace

TFMstADB::TFMstADB(TComponent* owner) : TForm(owner) {
  Name = "FMstADB";
  // Client area 367 x 120.
  Width = 367;
  Height = 120;
  BorderIcons = 0;
  Position = poMainFormCenter;
  AlphaBlend = true;
  AlphaBlendValue = 200;
  Font.Name = "Tahoma";
  Font.Size = 8;

  img.Name = "img";
  img.SetParent(this);
  img.SetBounds(6, 7, 105, 105);
  img.Stretch = true;
  img.Proportional = true;
  // Read once: the upgrade opens one window per step.
  static const TPicture figura = [] {
    TPicture p;
    CarregaImagem("ENGRENAGEM", p);
    return p;
  }();
  img.Picture = figura;

  Legenda(panTit, this, "panTit", 117, 7, 244, 26, "ATUALIZANDO O BANCO DE DADOS");
  panTit.Font.Color = clNavy;
  panTit.BevelOuter = bvNone;

  Legenda(panIns, this, "panIns", 117, 42, 120, 22, "Versão Instalada");
  Legenda(panAtu, this, "panAtu", 241, 42, 120, 22, "Versão Atual");
  for (TPanel* p : {&panIns, &panAtu}) {
    p->Font.Color = clNavy;
    p->Color = static_cast<TColor>(0xF0F0E0);
    p->ParentBackground = false;
  }
  Legenda(panVrsIns, this, "panVrsIns", 117, 66, 120, 30, "");
  Legenda(panVrsAtu, this, "panVrsAtu", 241, 66, 120, 30, "");
  for (TPanel* p : {&panVrsIns, &panVrsAtu}) {
    p->Font.Color = clBlack;
    p->BevelOuter = bvLowered;
  }
}

void TFMstADB::Fala(const std::string& instalada, const std::string& atual) {
  // The texts go in before the window is shown: nothing paints before ProcessMessages, and the
  // window then builds its panels with their texts.
  panVrsIns.Caption = instalada;
  panVrsAtu.Caption = atual;
  Show();
  Application->ProcessMessages();
}

namespace esquema {
namespace {

// One window per step: created and shown when the step starts, freed when it ends.
class TProgressoJanela : public IProgresso {
public:
  void Inicio(const std::string& instalada, const std::string& passo) override {
    janela_ = NewForm<TFMstADB>();
    FMstADB = janela_.get();
    janela_->Fala(instalada, passo);
  }
  void Fim(const std::string&, bool) override {
    if (!janela_) return;
    janela_->Hide();
    FMstADB = nullptr;
    janela_.reset();
  }
  ~TProgressoJanela() override { Fim("", false); }

private:
  std::unique_ptr<TFMstADB> janela_;
};

}  // namespace

std::unique_ptr<IProgresso> ProgressoJanela() { return std::make_unique<TProgressoJanela>(); }

}  // namespace esquema
