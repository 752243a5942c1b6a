// The Win32 serial port for real: two COM ports wired to each other (under Wine, dosdevices
// links to the two ends of talvex-pty-pair), named by TALVEX_COM_A and TALVEX_COM_B. Without
// them the tests that need the ports are skipped.

#define WIN32_LEAN_AND_MEAN
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Reader.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The 42-byte example measurement report (response form, CRC 0x8424).
const Bytes kReport = {0x7E, 0x55, 0x27, 0x01, 0x00, 0x00, 0x00, 0x1F, 0x05, 0x00, 0x01,
                       0x19, 0x2D, 0x00, 0x36, 0x01, 0xD9, 0x04, 0x10, 0x00, 0x64, 0x00,
                       0x00, 0x00, 0x5F, 0x00, 0x00, 0x00, 0x62, 0x00, 0x00, 0x00, 0x02,
                       0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x24, 0x84};

TEST(Win32PortPath, ComNamesOpenAsDevicePaths) {
    struct Case {
        const char* name;
        const char* path;
    };
    const Case cases[] = {
        {"COM1", "\\\\.\\COM1"},
        {"COM9", "\\\\.\\COM9"},
        {"COM10", "\\\\.\\COM10"},
        {"COM19", "\\\\.\\COM19"},
        {"COM", "COM"},
        {"COM1x", "COM1x"},
        {"COMA", "COMA"},
        {"\\\\.\\COM3", "\\\\.\\COM3"},
        {"COM123456789", "COM123456789"},
        {"LPT1", "LPT1"},
    };
    for (const Case& c : cases) {
        char buffer[32];
        EXPECT_STREQ(talvex::PlatformPortPath(c.name, buffer, sizeof buffer), c.path) << c.name;
    }
    char small[6];
    EXPECT_STREQ(talvex::PlatformPortPath("COM19", small, sizeof small), "COM19")
        << "a path that does not fit is not cut short";
}

TEST(Win32Port, PortThatDoesNotExistGivesNull) {
    CReader reader;
    EXPECT_EQ(reader.OpenPort("COM42", "38400"), nullptr);
    EXPECT_EQ(reader.OpenPort("\\\\.\\NoSuchDevice", "38400"), nullptr);
}

class Win32PortPair : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* a = std::getenv("TALVEX_COM_A");
        const char* b = std::getenv("TALVEX_COM_B");
        if (a == nullptr || b == nullptr) GTEST_SKIP() << "TALVEX_COM_A/B name no wired ports";
        m_nameA = a;
        m_nameB = b;
        m_a = m_reader.OpenPort(a, "115200");
        m_b = m_reader.OpenPort(b, "115200");
        ASSERT_NE(m_a, nullptr) << a;
        ASSERT_NE(m_b, nullptr) << b;
        m_b->DiscardInput();
    }
    void TearDown() override {
        m_reader.ClosePort(m_a);
        m_reader.ClosePort(m_b);
    }
    void Send(const Bytes& bytes) {
        ASSERT_TRUE(m_a->WriteAll(bytes.data(), int32_t(bytes.size())));
    }
    // Reads what b has until n bytes came or 2 s passed.
    Bytes Receive(size_t n) {
        Bytes got;
        const DWORD start = GetTickCount();
        while (got.size() < n && GetTickCount() - start < 2000) {
            uint8_t buffer[256];
            const int32_t k = m_b->ReadQueued(buffer, sizeof buffer);
            if (k < 0) break;
            got.insert(got.end(), buffer, buffer + k);
            if (k == 0) m_b->WaitReadable(100);
        }
        return got;
    }

    CReader m_reader;
    std::string m_nameA, m_nameB;
    PortHandle m_a = nullptr;
    PortHandle m_b = nullptr;
};

TEST_F(Win32PortPair, OpenSetsTheBaudAnd8N1) {
    // Wine lets a second handle look at the line settings; Windows refuses the second open.
    const std::string path = "\\\\.\\" + m_nameB;
    for (const char* baud : {"115200", " 9600 baud", "+38400"}) {
        m_reader.ClosePort(m_b);
        m_b = m_reader.OpenPort(m_nameB.c_str(), baud);
        ASSERT_NE(m_b, nullptr) << baud;
        HANDLE second = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        if (second == INVALID_HANDLE_VALUE) GTEST_SKIP() << "the port is held exclusively";
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        ASSERT_TRUE(GetCommState(second, &dcb));
        CloseHandle(second);
        EXPECT_EQ(dcb.BaudRate, DWORD(std::atoi(baud))) << baud;
        EXPECT_EQ(dcb.ByteSize, 8);
        EXPECT_EQ(dcb.Parity, NOPARITY);
        EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
    }
}

TEST_F(Win32PortPair, ReadReturnsAtOnceWithWhatIsQueued) {
    uint8_t buffer[64];
    const DWORD start = GetTickCount();
    EXPECT_EQ(m_b->ReadQueued(buffer, sizeof buffer), 0);
    EXPECT_LT(GetTickCount() - start, 50u) << "an empty queue must not block the read";

    const Bytes sent = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Send(sent);
    EXPECT_EQ(Receive(sent.size()), sent);
}

TEST_F(Win32PortPair, WriteSendsTheWholeBlockAndRefusesANegativeLength) {
    const uint8_t block[3] = {7, 8, 9};
    EXPECT_FALSE(m_a->WriteAll(block, -1));
    EXPECT_TRUE(m_a->WriteAll(block, 0));
    ASSERT_TRUE(m_a->WriteAll(block, 3));
    EXPECT_EQ(Receive(3), (Bytes{7, 8, 9}));
}

TEST_F(Win32PortPair, WaitReadableSleepsUntilAByteOrTheTimeout) {
    DWORD start = GetTickCount();
    EXPECT_FALSE(m_b->WaitReadable(100));
    EXPECT_GE(GetTickCount() - start, 90u);

    Send({0x41, 0x42, 0x43});
    start = GetTickCount();
    EXPECT_TRUE(m_b->WaitReadable(5000));
    EXPECT_LT(GetTickCount() - start, 1000u);
    uint8_t buffer[8];
    ASSERT_EQ(m_b->ReadQueued(buffer, 1), 1) << "the byte the wait took comes first";
    EXPECT_EQ(buffer[0], 0x41);
    EXPECT_EQ(Receive(2), (Bytes{0x42, 0x43}));
}

TEST_F(Win32PortPair, DiscardDropsTheByteTheWaitTook) {
    Send({0x51, 0x52});
    ASSERT_TRUE(m_b->WaitReadable(5000));
    Sleep(50);  // the second byte is queued too
    m_b->DiscardInput();
    uint8_t buffer[8];
    EXPECT_EQ(m_b->ReadQueued(buffer, sizeof buffer), 0);
}

TEST_F(Win32PortPair, ReportsArrivingInPiecesAreAllDecoded) {
    Bytes three;
    for (int i = 0; i < 3; ++i) three.insert(three.end(), kReport.begin(), kReport.end());
    SnrRecord records[10];
    int16_t channel[10], b20[10], pa[10];
    Send(Bytes(three.begin(), three.begin() + 50));
    Sleep(5);
    Send(Bytes(three.begin() + 50, three.end()));
    ASSERT_EQ(m_reader.ReadReports(m_b, records, channel, b20, pa), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(channel[i], 1);
        EXPECT_EQ(records[i].inventoryCount, 100);
    }
}

TEST_F(Win32PortPair, ReadWindowCollectsAPromptAnswer) {
    const Bytes answer(12, 0x5A);
    Send(answer);
    uint8_t buffer[1024];
    EXPECT_EQ(m_reader.ReadWindow(m_b, buffer, sizeof buffer, 50, 200), 12);
}

}  // namespace
