#pragma once
// The refusal of a file name itself, apart from the other failures of writing a file.
#include "platform/rtl/sysutils.h"

// A file name the folder does not take (longer than its file system allows, or than the path
// leaves room for; a letter it refuses): another name may still be written there. Raised by
// TAtomicFile (and so SaveFile) for the destination's own name; the work file's name, the
// destination's cut at a whole letter where needed, always fits where the destination's does.
class EFileNameRefused : public Exception { using Exception::Exception; };
