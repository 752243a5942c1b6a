// The windows platform with Qt's FreeType font engine, for the window and for the programs that
// show nothing.

#include "../QtPlatform.h"

namespace talvex::views {
namespace {

constexpr char kWindowsWithFreeType[] = "windows:fontengine=freetype";

}  // namespace

const char* WindowPlatform() {
    return kWindowsWithFreeType;
}

const char* HeadlessPlatform() {
    return kWindowsWithFreeType;
}

}  // namespace talvex::views
