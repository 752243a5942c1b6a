// Giving the font files' pages back: only read-only mappings of font files lose their resident
// pages, and every mapping reads the same afterwards (Linux, where the release does something).

#include <gtest/gtest.h>

#ifdef __linux__
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FontPages.h"

using namespace talvex::views;

namespace {

// 64 pages of 4 KiB, which smaps reports as 256 kB when all are resident.
constexpr size_t kFileBytes = 256 * 1024;

// Rss of the mapping that starts at address, in kB (-1 when there is none).
long ResidentKib(const void* address) {
    FILE* smaps = std::fopen("/proc/self/smaps", "re");
    if (smaps == nullptr) return -1;
    char line[4096];
    bool inMapping = false;
    long rss = -1;
    while (std::fgets(line, sizeof line, smaps) != nullptr) {
        uintptr_t start = 0;
        uintptr_t end = 0;
        // Only the head line of a mapping starts with two hexadecimal numbers joined by a dash;
        // field lines such as "Rss:" give fewer than two values and belong to the last head line
        // seen.
        if (std::sscanf(line, "%" SCNxPTR "-%" SCNxPTR " ", &start, &end) == 2) {  // a mapping
            inMapping = start == reinterpret_cast<uintptr_t>(address);
        } else if (inMapping && std::sscanf(line, "Rss: %ld kB", &rss) == 1) {
            break;
        }
    }
    std::fclose(smaps);
    return rss;
}

std::vector<char> Pattern() {
    std::vector<char> bytes(kFileBytes);
    // The first term repeats every 256 bytes, so the page number is added to tell pages apart:
    // byte 0 of page 1 is 1, that of page 2 is 2.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 4096);
    return bytes;
}

}  // namespace

TEST(FontPages, OnlyReadOnlyFontFileMappingsLoseTheirPagesAndAllReadTheSame) {
    struct Case {
        const char* name;
        bool writable;
        bool dropped;
    };
    const Case cases[] = {
        {"face.ttf", false, true},   {"collection.TTC", false, true}, {"face.otf", false, true},
        {"notes.dat", false, false}, {"ttf", false, false},           {"face.ttf", true, false},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::vector<char> pattern = Pattern();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.writable ? " (writable)" : ""));
        const std::string path = folder.filePath(QString::fromLatin1(c.name)).toStdString();
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, pattern.data(), pattern.size()), static_cast<ssize_t>(pattern.size()));
        const int protection = c.writable ? PROT_READ | PROT_WRITE : PROT_READ;
        auto* mapped =
            static_cast<char*>(mmap(nullptr, kFileBytes, protection, MAP_PRIVATE, fd, 0));
        // The mapping stays valid without the descriptor.
        close(fd);
        ASSERT_NE(mapped, MAP_FAILED);
        std::vector<char> expected = pattern;
        if (c.writable) {  // private changes that only the mapping holds
            mapped[0] = expected[0] = 'x';
            mapped[kFileBytes - 1] = expected[kFileBytes - 1] = 'y';
        }
        long sum = 0;
        // Reading one byte brings in its whole page. The sum is checked below, so the reads cannot
        // be optimised away; for an unchanged file it is 0 + 1 + ... + 63 = 2016.
        for (size_t i = 0; i < kFileBytes; i += 4096) sum += mapped[i];  // every page read
        EXPECT_NE(sum, 0);
        ASSERT_EQ(ResidentKib(mapped), static_cast<long>(kFileBytes / 1024));

        ReleaseFontFilePages();

        // The resident size has to be read before memcmp, which touches the pages and so loads
        // dropped ones from the file again.
        if (c.dropped) {
            EXPECT_EQ(ResidentKib(mapped), 0);
        } else {
            EXPECT_EQ(ResidentKib(mapped), static_cast<long>(kFileBytes / 1024));
        }
        EXPECT_EQ(std::memcmp(mapped, expected.data(), kFileBytes), 0);
        // The last case truncates and rewrites the first one's face.ttf. The old mapping must be
        // gone by then, as reading a mapped page past the end of its file raises SIGBUS.
        munmap(mapped, kFileBytes);
    }
}
#endif
