// libFuzzer target: any bytes given to the NF-e reader either read (with or without alerts) or
// raise the reader's own exceptions; nothing else may escape, and nothing may crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "nfe/nfe.h"
#include "nfe/nfer.h"
#include "platform/rtl/sysutils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  std::string texto(reinterpret_cast<const char*>(dados), tamanho);
  {
    nfe::TNFe nfe;
    nfe::TNFeR leitor(nfe);
    leitor.Leitor().SetArquivo(texto);
    try {
      leitor.LerXml();
    } catch (const Exception&) {
      // "Não encontrei o atributo: ..." and the conversion errors of dates and numbers
    }
  }
  // The model's entry point also converts text that is not UTF-8.
  {
    nfe::TNFe nfe;
    try {
      nfe.SetXMLString(texto);
    } catch (const Exception&) {
    }
  }
  // The primitives on the raw text, as the protocol and signature readers use them.
  nfe::TLeitor l;
  l.SetArquivo(texto);
  for (int nivel = 1; nivel <= 3; ++nivel)
    for (int item = 1; item <= 3; ++item)
      if (!l.rExtrai(nivel, nivel == 1 ? "NFe" : "det", "", item).empty()) {
        try {
          for (auto tipo : {nfe::tcStr, nfe::tcEsp, nfe::tcInt, nfe::tcDe2, nfe::tcDat, nfe::tcDatHor, nfe::tcHor,
                            nfe::tcDatVcto, nfe::tcDatHorCFe})
            l.rCampo(tipo, "vProd");
        } catch (const Exception&) {
        }
        l.rAtributo("nItem", "det");
      }
  return 0;
}
