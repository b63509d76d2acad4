#include "core/schema/esquema.h"

namespace esquema {

std::unique_ptr<IProgresso> ProgressoJanela() { return nullptr; }

}  // namespace esquema
