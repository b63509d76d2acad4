// The NF-e issue screen's road to the tax authority: configuration, generation, signing and
// sending, consultation, cancellation, service status, DANFE, e-mail and correction letters.
#include "fiscal/emissao/umannfe.h"

void TFManNfe::LigaEnvio() {}
