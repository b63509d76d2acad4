#pragma once
// TfCaptura ("Capturar Foto"): the camera's preview with "&Capturar  Foto", "Canc&elar" and
// "&Limpar". Capturing grabs a frame into a private work folder and stores it as the photo;
// clearing deletes the photo. The customers' dialog by default; the pets' sets its own writes.
#include <functional>
#include <memory>
#include <string>

#include "core/forms/csezform.h"
#include "platform/camera/camera.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

class TfCaptura : public TcsEZForm {
public:
  explicit TfCaptura(TComponent* owner = nullptr);
  ~TfCaptura() override;

  int CliCod = 0;   // whose photo
  // The writes behind the buttons: the grabbed picture file's bytes stored ("" when done, else
  // the message), and the photo deleted. The customer's photo unless the caller sets others.
  std::function<std::string(const std::string& bytes)> Grava;
  std::function<bool()> Apaga;

  TCamera Camera;
  TImage imgVid{this, "imgVid"};   // the preview
  TTimer tmrVid{this, "tmrVid"};
  TButton btnCap{this, "btnCap"}, btnCnc{this, "btnCnc"}, btnLim{this, "btnLim"};

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void btnCapClick(TObject* Sender);
  void btnLimClick(TObject* Sender);
  void tmrVidTimer(TObject* Sender);

private:
  std::string pasta_;   // private work folder, removed with the dialog
};

extern TfCaptura* fCaptura;
