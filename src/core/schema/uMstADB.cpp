#include "core/schema/uMstADB.h"

#include "core/funcs/urecurso.h"
#include "core/schema/esquema.h"
#include "platform/ui/formfile.h"
#include "uMstADB.form.h"

TFMstADB* FMstADB = nullptr;

TFMstADB::TFMstADB(TComponent* owner) : TForm(owner) {
  LoadFormFile(*this, formfiles::uMstADB, formfiles::uMstADB_file);
  // Read once: the upgrade opens one window per step.
  static const TPicture figura = [] {
    TPicture p;
    CarregaImagem("ENGRENAGEM", p);
    return p;
  }();
  img.Picture = figura;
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
