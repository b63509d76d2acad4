#pragma once
// The text a report measures and draws. XML admits the Unicode noncharacters (U+FDD0 to U+FDEF,
// U+xFFFE and U+xFFFF of every plane), so a supplier's note may carry one in a name or a
// description; cairo takes a PDF's text holding one (or a NUL, or bytes that are no UTF-8) as
// invalid and draws nothing more of the document. Every text element's text passes here before it
// is laid out, so that the measure, the pages and the PDF's text agree.
#include <string>

namespace rpt {

// `texto` with each of those characters (each byte of a sequence that is no UTF-8 character)
// made U+FFFD, the replacement mark, which the fonts draw; the rest as it was.
void TornarDesenhavel(std::string& texto);

}  // namespace rpt
