// The Linux programs' habits (platform/conventions.h): lines of standard
// output end as Linux text lines do, with LF alone, and tolo takes the keys
// every Linux pager takes.
#include "platform/conventions.h"

namespace platform {

LineEndText standardOutputLineEnd() { return LineEndText{"\n", 1}; }

bool viewerTakesPagerKeys() { return true; }

}  // namespace platform
