/*
 * Shows the state of a long document operation through captions, colours and a picture. Setar
 * gives the window its title for one kind of document; mostra and MostraCrt then replace single
 * lines as the caller's work advances. Both end by processing pending messages, so the new text
 * can appear while the caller is still busy.
 */
#include "fiscal/progresso/umstaco.h"

#include <cmath>

#include "core/funcs/urecurso.h"
#include "platform/ui/formfile.h"
#include "platform/ui/graphics.h"
#include "umstaco.form.h"

TFMstAco* FMstAco = nullptr;

TFMstAco::TFMstAco(TComponent* owner) : TForm(owner) {
  LoadFormFile(*this, formfiles::umstaco, formfiles::umstaco_file);
}

void TFMstAco::Setar(const std::string& kind) {
  static const struct {
    const char* kind;
    const char* titulo;
    const char* figura;
  } tipos[] = {{"NFE", "Acompanhamento da NF-e", "NFE"},    {"CTE", "Acompanhamento do CT-e", "CTE"},
               {"MDFE", "Acompanhamento do MDF-e", "MDFE"}, {"MDE", "Acompanhamento do MD-e", "NFE"},
               {"GNRE", "Acompanhamento do GNR-e", "GNRE"}, {"NFC", "Acompanhamento do CF-e", "NFE"},
               {"SAT", "Acompanhamento do SAT-CFe", "NFE"}};
  // The match is exact: "nfe" finds no row and leaves oque, captions and picture as last set.
  for (const auto& t : tipos)
    if (kind == t.kind) {
      oque = kind;
      Caption = t.titulo;
      panCab.Caption = t.titulo;
      panSta.Caption = t.titulo;
      CarregaImagem(t.figura, img.Picture);
      return;
    }
}

void TFMstAco::mostra(const std::string& texto, const std::string& onde) {
  if (onde == "C") {
    panSta.Caption = texto;
  } else if (onde == "T") {
    panSef.Caption = texto;
    panSef.Color = texto.empty() ? clSilver : clRed;
    panSef.Font.Color = clWhite;
  }
  Application->ProcessMessages();
}

void TFMstAco::MostraCrt(const std::string& texto) {
  panCrt.Caption = texto;
  panCrt.Font.Color = clNavy;
  Application->ProcessMessages();
}

void TFMstAco::MostraCrt(const std::string& texto, TDateTime validade) {
  panCrt.Caption = texto;
  // Both moments lose their time of day, so whole calendar days are counted. With 30 days left the
  // text is yellow, with 29 red, and an expired certificate (negative) is red too.
  double dias = std::floor(validade) - std::floor(Now());
  if (dias > 60) panCrt.Font.Color = clNavy;
  else if (dias < 30) panCrt.Font.Color = clRed;
  else if (dias < 60) panCrt.Font.Color = clYellow;
  Application->ProcessMessages();
}
