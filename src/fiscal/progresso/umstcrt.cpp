/*
 * Offers the stored certificates that can be opened and hands back the serial number of the row
 * picked. FormShow reads them from the database into the grid; Enter and double click both go
 * through Escolhe, which fills NSerie before closing with mrOk, while Esc closes with mrCancel.
 */
#include "fiscal/progresso/umstcrt.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/formfile.h"
#include "platform/xml/certificado.h"
#include "umstcrt.form.h"

using namespace udm;

TFMstCrt* FMstCrt = nullptr;

TFMstCrt::TFMstCrt(TComponent* owner) : TForm(owner) {
  LoadFormFile(*this, formfiles::umstcrt, formfiles::umstcrt_file);
  stgCrtDig.OnDblClick = [this](TObject*) { Escolhe(); };
  OnShow = Method(this, &TFMstCrt::FormShow);
  OnKeyDown = Method(this, &TFMstCrt::stgCrtDigKeyDown);
}

void TFMstCrt::FormShow(TObject*) {
  // A serial chosen in an earlier showing must not survive a cancel in this one.
  NSerie.clear();
  const int larguras[] = {220, 250, 120, 80, 150};
  const char* titulos[] = {"Num.Série", "Razão Social", "CNPJ", "Validade", "Certificadora"};
  for (int c = 0; c < 5; ++c) {
    stgCrtDig.SetColWidths(c, larguras[c]);
    stgCrtDig.SetCells(c, 0, titulos[c]);
  }
  int linha = 1;
  DM->FazConsult("select FilSer,FilSen,FilTip,FilCrt from cdfil00c order by FilCod,FilVnc");
  TClientDataSet lista;
  // The rows are copied out of the shared query, so the loop does not depend on qrConsult staying
  // as it is.
  if (TemLinha(DM->qrConsult)) lista.CopyFrom(DM->qrConsult);
  for (lista.First(); lista.Active() && !lista.Eof(); lista.Next()) {
    if (Txt(lista, "FilTip") == "3" || Txt(lista, "FilCrt").empty()) continue;
    try {
      TCertificadoA1 c = TCertificadoA1::CarregarPFX(Txt(lista, "FilCrt"), Txt(lista, "FilSen"));
      if (c.CNPJ().empty()) continue;
      // linha is the next free row, row 0 holding the titles: with RowCount 2, the second
      // certificate (linha 2) makes it 3.
      if (linha >= stgCrtDig.RowCount()) stgCrtDig.SetRowCount(linha + 1);
      stgCrtDig.SetRowCells(linha++, {c.NumeroSerie(), c.RazaoSocial(), c.CNPJ(), FormatDateTime("dd/mm/yyyy", c.Validade()),
                                      c.Emissor()});
    } catch (const std::exception&) {
      // a certificate that does not open with its password is not offered
    }
  }
}

void TFMstCrt::Escolhe() {
  int r = stgCrtDig.Row();
  if (r < 1 || r >= stgCrtDig.RowCount()) return;
  NSerie = stgCrtDig.Cells(0, r);
  SetModalResult(mrOk);
}

void TFMstCrt::stgCrtDigKeyDown(TObject*, WORD& Key, TShiftState) {
  // The key is zeroed once handled, so that it is not processed again as ordinary grid input.
  if (Key == VK_RETURN) {
    Key = 0;
    Escolhe();
  } else if (Key == VK_ESCAPE) {
    Key = 0;
    SetModalResult(mrCancel);
  }
}
