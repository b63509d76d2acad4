/*
 * Shows the camera's picture and stores or deletes a photo through the two replaceable functions
 * Grava and Apaga. Showing the dialog makes the work folder, turns the camera on and then starts
 * the timer that refreshes the preview. The dialog ends with mrOk once a write has succeeded; a
 * refused one leaves it open for another try.
 */
#include "finance/clientes/ucaptura.h"

#include <stdlib.h>

#include <filesystem>

#include "core/dm/udm.h"
#include "finance/clientes/gravacao.h"
#include "platform/os/imagem.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "ucaptura.form.h"

TfCaptura* fCaptura = nullptr;

TfCaptura::TfCaptura(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::ucaptura, formfiles::ucaptura_file);
  btnCap.OnClick = Method(this, &TfCaptura::btnCapClick);
  btnLim.OnClick = Method(this, &TfCaptura::btnLimClick);
  tmrVid.OnTimer = Method(this, &TfCaptura::tmrVidTimer);
  // CliCod is read when the button is pressed, not here, so the caller may set it after
  // construction.
  Grava = [this](const std::string& bytes) { return GravaFotoCliente(*DM, CliCod, bytes); };
  Apaga = [this] { return DM->FazGeral("delete from cdcli00f where CliCod=" + std::to_string(CliCod), 'E'); };
  OnShow = Method(this, &TfCaptura::FormShow);
  OnClose = Method(this, &TfCaptura::FormClose);
}

TfCaptura::~TfCaptura() {
  if (Camera.Actif()) Camera.SetActif(false);
  if (!pasta_.empty()) {
    // The error_code form of remove_all reports a failed removal without throwing, which a
    // destructor must not do.
    std::error_code ec;
    std::filesystem::remove_all(pasta_, ec);
  }
}

void TfCaptura::FormShow(TObject*) {
  // The grabbed frame goes to a folder of this dialog alone: never a file another program or a
  // former capture left in the current folder.
  std::string modelo = (std::filesystem::temp_directory_path() / "quirel-foto-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place and returns null on failure; pasta_ then stays empty and
  // the check below takes the same way out as a camera that will not start.
  if (char* p = mkdtemp(modelo.data())) pasta_ = p;
  try {
    if (pasta_.empty()) throw Exception("pasta de trabalho");
    Camera.FichierImage = pasta_ + "/foto.bmp";
    Camera.SetActif(true);
  } catch (const std::exception&) {
    ShowMessage("Câmera não disponível");
    return SetModalResult(mrCancel);
  }
  tmrVid.SetEnabled(true);
}

void TfCaptura::FormClose(TObject*, TCloseAction&) {
  tmrVid.SetEnabled(false);
  if (Camera.Actif()) Camera.SetActif(false);
}

void TfCaptura::tmrVidTimer(TObject*) {
  TQuadro q = Camera.UltimoQuadro();
  // No frame has arrived yet, so the preview stays as it is.
  if (q.largura <= 0) return;
  CarregaPicture(CodificaPng(TImagemRGB{q.largura, q.altura, std::move(q.rgb)}), imgVid.Picture);
}

void TfCaptura::btnCapClick(TObject*) {
  std::string bytes;
  if (Camera.CaptureImageDisque()) {
    // A file that cannot be read leaves `bytes` empty, which gets the same message as a failed
    // capture.
    try {
      bytes = LoadFile(Camera.FichierImage);
    } catch (const std::exception&) {
    }
    std::error_code ec;
    std::filesystem::remove(Camera.FichierImage, ec);
  }
  if (bytes.empty()) {
    ShowMessage("Não foi possível capturar a foto !!!");
    return;
  }
  if (std::string erro = Grava(bytes); !erro.empty()) {
    ShowMessage(erro);
    return;
  }
  SetModalResult(mrOk);
}

void TfCaptura::btnLimClick(TObject*) {
  if (MessageDlg("Confirma exclusão da foto ?", TMsgDlgType::mtConfirmation, mbYesNo) != mrYes) return;
  if (!Apaga()) {
    ShowMessage("Operação não efetuada...");
    return;
  }
  SetModalResult(mrOk);
}
