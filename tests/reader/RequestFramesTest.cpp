// Every example request of the control commands, byte for byte, through the fake port.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>
#include <vector>

#include "FakePort.h"
#include "Reader.h"

using talvex::testing::FakePort;
using talvex::testing::Hex;

namespace {

struct RequestCase {
    const char* name;
    std::function<void(const CReader&, PortHandle)> call;
    // Hex text of the whole frame, CRC included. Hex() turns it into the bytes that the port's
    // write is compared with.
    const char* request;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RequestCase; without it a failure would dump the object's raw bytes.
void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.name;
}

class RequestFrames : public ::testing::TestWithParam<RequestCase> {};

TEST_P(RequestFrames, AreSentByteForByte) {
    const RequestCase& c = GetParam();
    FakePort port;
    CReader reader;
    c.call(reader, &port);
    // Stops the test here, since Writes()[0] below needs an entry. One call must also make one
    // write, not several partial ones.
    ASSERT_EQ(port.Writes().size(), 1u);
    EXPECT_EQ(port.Writes()[0].bytes, Hex(c.request));
}

// The third byte is the frame size less 3: RunTest sends 12 bytes and carries 09. Multi-byte
// values go low byte first, so SetTiming's 500 (0x01F4) appears as F4 01.
const RequestCase kControlRequests[] = {
    {"RunTestStart", [](const CReader& r, PortHandle p) { r.RunTest(p, 1, 1); },
     "7E 55 09 00 00 01 00 05 00 01 00 0C"},
    {"RunTestStop", [](const CReader& r, PortHandle p) { r.RunTest(p, 1, 0); },
     "7E 55 09 00 00 01 00 05 00 00 89 1D"},
    {"ConfigSystem1", [](const CReader& r, PortHandle p) { r.ConfigSystem(p, 1, 1); },
     "7E 55 0E 00 00 01 00 F4 00 02 01 00 17 01 01 DC 84"},
    {"ConfigSystem0", [](const CReader& r, PortHandle p) { r.ConfigSystem(p, 1, 0); },
     "7E 55 0E 00 00 01 00 F4 00 02 01 00 07 01 01 49 01"},
    {"ControlRfReset", [](const CReader& r, PortHandle p) { r.ControlRf(p, 1, 2); },
     "7E 55 0A 00 00 01 00 F0 00 02 00 67 15"},
    {"GetAlarm",
     [](const CReader& r, PortHandle p) {
         uint8_t ch = 0;
         int32_t b20 = 0, pa = 0;
         r.GetAlarm(p, 1, &ch, &b20, &pa);
     },
     "7E 55 08 00 00 01 00 07 00 2F 03"},
    {"SetTiming", [](const CReader& r, PortHandle p) { r.SetTiming(p, 1, 2, 500); },
     "7E 55 0B 00 00 01 00 02 00 02 F4 01 3C 48"},
    {"SelectAntenna8", [](const CReader& r, PortHandle p) { r.SelectAntenna(p, 1, 8, 0); },
     "7E 55 10 00 00 01 00 F2 00 01 00 00 00 00 00 00 00 A7 4F"},
};

// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Control, RequestFrames, ::testing::ValuesIn(kControlRequests),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(FrameCrc, CheckValueOfDigitsAndEmptyInput) {
    const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(CReader::frameCrc16(digits, 9), 0x906E);  // CRC-16/X-25 check value
    // With no bytes the start value 0xFFFF is only inverted, giving 0; a negative length must give
    // the same.
    EXPECT_EQ(CReader::frameCrc16(digits, 0), 0x0000);
    EXPECT_EQ(CReader::frameCrc16(digits, -3), 0x0000);
}

// The CRC register stepped bit by bit, as the polynomial defines it.
uint16_t BitByBitCrc(const std::vector<uint8_t>& data) {
    uint16_t crc = 0xFFFF;
    for (uint8_t b : data) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit) {
            // The low bit leaves first, so the polynomial 0x1021 is used bit-reversed, as 0x8408.
            // For a single byte FF the register starts at FF00, shifts eight zeros out to 00FF,
            // and is inverted to FF00.
            crc = static_cast<uint16_t>((crc & 1) ? (crc >> 1) ^ 0x8408 : crc >> 1);
        }
    }
    return static_cast<uint16_t>(~crc);
}

// The table gives the bit-by-bit value for every byte in every position of the register.
TEST(FrameCrc, TableMatchesTheBitByBitRegister) {
    // A fixed seed gives the same bytes on every run, so a failing length can be reproduced.
    std::mt19937 random(3);
    for (int length = 1; length <= 255; ++length) {
        std::vector<uint8_t> data(static_cast<size_t>(length));
        for (uint8_t& b : data) b = static_cast<uint8_t>(random());
        // Against the start value's low byte FF, these give the first step the indexes FE down to
        // 00.
        data[0] = static_cast<uint8_t>(length);  // the first byte takes 1..255
        ASSERT_EQ(CReader::frameCrc16(data.data(), length), BitByBitCrc(data)) << length;
    }
}

}  // namespace
