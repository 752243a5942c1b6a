// The font files' pages dropped from the process's mappings (Linux: /proc/self/maps; where it
// cannot be read, nothing happens).

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <string>

#include "FontPages.h"

namespace talvex::views {
namespace {

bool IsFontFile(std::string path) {
    std::transform(path.begin(), path.end(), path.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    constexpr std::array<const char*, 4> kSuffixes = {".ttf", ".ttc", ".otf", ".otc"};
    return std::any_of(kSuffixes.begin(), kSuffixes.end(), [&path](const char* suffix) {
        const std::string end(suffix);
        return path.size() > end.size() &&
               path.compare(path.size() - end.size(), end.size(), end) == 0;
    });
}

}  // namespace

void ReleaseFontFilePages() {
    FILE* maps = std::fopen("/proc/self/maps", "re");
    if (maps == nullptr) return;
    std::array<char, 4096> line{};
    while (std::fgets(line.data(), static_cast<int>(line.size()), maps) != nullptr) {
        uintptr_t start = 0;
        uintptr_t end = 0;
        std::array<char, 5> perms{};
        int pathAt = 0;
        // start-end perms offset dev inode path
        if (std::sscanf(line.data(), "%" SCNxPTR "-%" SCNxPTR " %4s %*s %*s %*s %n", &start, &end,
                        perms.data(), &pathAt) < 3 ||
            pathAt == 0) {
            continue;
        }
        // Read-only and never written: the pages are the file's, a later read maps them again.
        if (std::string(perms.data()) != "r--p" && std::string(perms.data()) != "r--s") continue;
        std::string path(line.data() + pathAt);
        while (!path.empty() && (path.back() == '\n' || path.back() == ' ')) path.pop_back();
        if (!IsFontFile(path)) continue;
        madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
    }
    std::fclose(maps);
}

}  // namespace talvex::views
