// On Windows the font engine reads the font files through its own buffers: nothing is mapped
// from them to give back.

#include "FontPages.h"

namespace talvex::views {

void ReleaseFontFilePages() {}

}  // namespace talvex::views
