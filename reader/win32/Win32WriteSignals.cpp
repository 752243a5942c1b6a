// Windows side of WriteSignals.h: a failed write raises no signal there, and there is no SIGHUP.

#include "../WriteSignals.h"

namespace talvex::process {

void LetWritesFail() {}

bool HangUpIgnored() {
    return false;
}

}  // namespace talvex::process
