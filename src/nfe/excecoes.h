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

// A request to the authority that never reached it: no address for the service, or a connection
// that failed before anything was delivered (refused, unknown host, the TLS handshake).
class ENFeNaoEnviado : public ENFeException {
public:
  using ENFeException::ENFeException;
};

}  // namespace nfe
