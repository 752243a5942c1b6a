// Qt's own choice for the window; offscreen where nothing is shown.

#include "../QtPlatform.h"

namespace talvex::views {

const char* WindowPlatform() {
    return nullptr;
}

const char* HeadlessPlatform() {
    return "offscreen";
}

}  // namespace talvex::views
