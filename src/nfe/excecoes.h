#pragma once
// Exceptions of the NF-e units: EDFeException from the key and DF-e utilities, ENFeException
// from the document collection. Message() is the Portuguese text the screens show.
#include "platform/rtl/sysutils.h"

namespace nfe {

class EDFeException : public Exception {
public:
  using Exception::Exception;
};

class ENFeException : public EDFeException {
public:
  using EDFeException::EDFeException;
};

}  // namespace nfe
