// Text to a console shows as written whatever the console's code page; to a file it is the
// UTF-8 bytes as given.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "ConsoleText.h"

namespace talvex::console {
namespace {

constexpr char kChineseName[] = "不存在.csv";

// A console of the test's own (the one of the run is a file or none), and a C stream on its
// screen. AllocConsole hands the standard handles to the new console; they are put back after.
class ConsoleScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        m_savedOut = GetStdHandle(STD_OUTPUT_HANDLE);
        m_savedErr = GetStdHandle(STD_ERROR_HANDLE);
        FreeConsole();
        m_allocated = AllocConsole() != FALSE;
        m_screen =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        DWORD mode = 0;
        // Under Wine a console needs a display (scripts/windows-test.sh gives one).
        if (!m_allocated || !GetConsoleMode(m_screen, &mode)) GTEST_SKIP() << "no console here";
        // A code page without Chinese: what shows must not depend on it.
        SetConsoleOutputCP(437);
        m_stream = _fdopen(_open_osfhandle(reinterpret_cast<intptr_t>(m_screen), _O_TEXT), "w");
        ASSERT_NE(m_stream, nullptr);
    }
    void TearDown() override {
        if (m_stream != nullptr) {
            std::fclose(m_stream);
        } else if (m_screen != INVALID_HANDLE_VALUE) {
            CloseHandle(m_screen);
        }
        if (m_allocated) FreeConsole();
        SetStdHandle(STD_OUTPUT_HANDLE, m_savedOut);
        SetStdHandle(STD_ERROR_HANDLE, m_savedErr);
    }

    // The characters of screen row row, without the blanks after them.
    std::wstring Row(SHORT row) const {
        std::wstring text(80, L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(m_screen, text.data(), static_cast<DWORD>(text.size()),
                                    COORD{0, row}, &read);
        text.resize(read);
        return text.substr(0, text.find_last_not_of(L' ') + 1);
    }

    std::FILE* m_stream = nullptr;

  private:
    HANDLE m_savedOut = nullptr;
    HANDLE m_savedErr = nullptr;
    HANDLE m_screen = INVALID_HANDLE_VALUE;
    bool m_allocated = false;
};

TEST_F(ConsoleScreen, ShowsUtf8TextAndAnsiTextAsWrittenWithLineEnds) {
    // Not UTF-8: as the narrow command line gives it, in the ANSI code page.
    const char ansi[] = "caf\xE9";
    wchar_t ansiWide[8] = {};
    MultiByteToWideChar(CP_ACP, 0, ansi, -1, ansiWide, 8);

    ASSERT_GT(Print(m_stream, "talvexctl: cannot read %s\n", kChineseName), 0);
    ASSERT_TRUE(Write(m_stream, "TalvexSnr: 打开串口错误!\n"));
    ASSERT_TRUE(Write(m_stream, std::string(ansi) + "\n"));

    EXPECT_EQ(Row(0), L"talvexctl: cannot read 不存在.csv");
    EXPECT_EQ(Row(1), L"TalvexSnr: 打开串口错误!");
    EXPECT_EQ(Row(2), ansiWide);
    EXPECT_EQ(Row(3), L"");
}

TEST(ConsoleText, AFileGetsTheBytesAsGiven) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_GT(Print(file, "talvexctl: cannot read %s\n", kChineseName), 0);
    ASSERT_TRUE(Write(file, "TalvexSnr: 打开串口错误!\n"));
    std::rewind(file);
    std::string bytes(200, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    EXPECT_EQ(bytes, std::string("talvexctl: cannot read ") + kChineseName +
                         "\nTalvexSnr: 打开串口错误!\n");
}

}  // namespace
}  // namespace talvex::console
