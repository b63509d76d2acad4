#pragma once
// Pictures and other named resources, from the resource folders that stand for the program's
// resource libraries (platform/os FindResource).
#include <string>
#include <string_view>

#include "platform/os/os.h"
#include "platform/rtl/sysutils.h"

class EResNotFound : public Exception { using Exception::Exception; };

// The bytes of a named resource: "IMG_DOG" and "IMG_HUM" from the pet library "DIZUROR.dll",
// any other name from the program's own resources. EResNotFound when missing.
std::string PegaRecurso(std::string_view nome, std::string_view tipo = "RCDATA");
// Loads a PNG picture: "IMG_FOTOCAO" from "DIZUROR.dll", any other name from "ZAZIVOZ.dll".
// 0 when loaded or when the library lacks the name (picture unchanged); -1 when the library is
// missing or the picture cannot be read or decoded (picture unchanged). Never raises.
int CarregaImagem(std::string_view nome, TPicture& picture);
// A PNG picture of the program's own resources (image lists); empty when missing or unreadable.
TPicture ImagemRecurso(std::string_view nome);
