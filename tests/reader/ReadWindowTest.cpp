// The read window on the fake clock: cycle arithmetic, pacing and results.

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "FakePort.h"
#include "Reader.h"

using talvex::testing::FakePort;

namespace {

struct Arrival {
    uint32_t atMs;
    size_t count;
};

struct WindowCase {
    const char* name;
    int32_t capacity;
    int32_t interval;
    int32_t total;
    std::vector<Arrival> arrivals;
    int failRead;  // index of a read that fails, -1 for none
    int32_t expected;
    size_t sleeps;
    uint32_t sleepMs;  // every sleep lasts this long
};

// gtest finds this overload through the argument's namespace, so it has to stay beside WindowCase
// for failures to print the row's name.
void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadWindowCycles : public ::testing::TestWithParam<WindowCase> {};

TEST_P(ReadWindowCycles, ReturnsAfterTheExpectedSleeps) {
    const WindowCase& c = GetParam();
    FakePort port;
    for (const Arrival& a : c.arrivals) port.Arrive(a.atMs, FakePort::Bytes(a.count, 0xA5));
    if (c.failRead >= 0) port.FailReadNumber(c.failRead);
    // Every row's capacity has to fit these 1024 bytes, because ReadWindow is told the row's
    // capacity and not the array's size.
    std::array<uint8_t, 1024> buffer{};
    const int32_t got = CReader().ReadWindow(&port, buffer.data(), c.capacity, c.interval, c.total);
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(port.Sleeps(), std::vector<uint32_t>(c.sleeps, c.sleepMs));
    // One read per sleep; a failing read ends the call, so index 1 means two reads.
    EXPECT_EQ(port.ReadCalls(), c.failRead >= 0 ? c.failRead + 1 : static_cast<int>(c.sleeps));
    EXPECT_EQ(port.Now(), c.sleeps * c.sleepMs);
}

// Bytes in every 50 ms cycle, 100 at a time: the buffer fills in the 11th cycle.
std::vector<Arrival> EveryCycle() {
    std::vector<Arrival> out;
    // Ten cycles collect 1000 bytes, so the eleventh takes only 24 of its 100 and leaves the rest
    // queued.
    for (uint32_t t = 10; t < 1000; t += 50) out.push_back({t, 100});
    return out;
}

// Without data the expected cycle count is total / interval + 1 with truncating division: 200 / 50
// gives 5, -1 / 50 gives 1 and -50 / 50 gives 0. Once bytes have come, the first cycle without any
// ends the call, even past that count: 14 bytes at 240 are read at 250, and the quiet sixth cycle
// ends at 300.
const WindowCase kWindowCases[] = {
    {"TwelveBytesBeforeTheFirstRead", 1024, 50, 200, {{0, 12}}, -1, 12, 2, 50},
    {"NothingRunsFiveCycles", 1024, 50, 200, {}, -1, 0, 5, 50},
    {"LateAnswerAddsCycles", 1024, 50, 200, {{120, 14}}, -1, 14, 4, 50},
    {"AnswerInTheLastCycleRunsOn", 1024, 50, 200, {{240, 14}}, -1, 14, 6, 50},
    {"BytesInTwoCyclesAreJoined", 1024, 50, 200, {{10, 5}, {60, 9}}, -1, 14, 3, 50},
    {"BytesEveryCycleRunPastTheCyclesUntilFull", 1024, 50, 200, EveryCycle(), -1, 1024, 11, 50},
    {"FullBufferReturnsCapacity", 10, 50, 200, {{0, 30}}, -1, 10, 1, 50},
    {"ZeroCapacityReturnsAtOnce", 0, 50, 200, {{0, 12}}, -1, 0, 0, 50},
    {"NegativeCapacityReturnsAtOnce", -7, 50, 200, {{0, 12}}, -1, 0, 0, 50},
    {"TotalMinus50RunsNoCycle", 1024, 50, -50, {{0, 12}}, -1, 0, 0, 50},
    {"TotalMinus1RunsOneCycle", 1024, 50, -1, {}, -1, 0, 1, 50},
    {"TotalMinus1StillCollectsWhatCame", 1024, 50, -1, {{0, 12}}, -1, 12, 2, 50},
    {"NegativeIntervalUses10ms", 1024, -5, 30, {}, -1, 0, 4, 10},
    {"ZeroIntervalPacesAt1ms", 1024, 0, 3, {}, -1, 0, 4, 1},
    {"FailedFirstReadIsMinusOne", 1024, 50, 200, {}, 0, -1, 1, 50},
    {"FailedReadDropsWhatCameBefore", 1024, 50, 200, {{0, 5}, {60, 5}}, 1, -1, 2, 50},
};

// Row names become part of the test names, so they have to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Table, ReadWindowCycles, ::testing::ValuesIn(kWindowCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ReadWindow, DeliversTheBytesInArrivalOrder) {
    FakePort port;
    port.Arrive(0, {1, 2, 3});
    port.Arrive(70, {4, 5});
    std::array<uint8_t, 8> buffer{};
    ASSERT_EQ(CReader().ReadWindow(&port, buffer.data(), 8, 50, 200), 5);
    EXPECT_EQ((std::array<uint8_t, 8>{1, 2, 3, 4, 5, 0, 0, 0}), buffer);
}

// The array is larger than the capacity passed, so a byte written just too far lands in buffer[12]
// and not outside the array.
TEST(ReadWindow, NeverWritesPastCapacity) {
    FakePort port;
    port.Arrive(0, FakePort::Bytes(64, 0xEE));
    std::array<uint8_t, 16> buffer{};
    EXPECT_EQ(CReader().ReadWindow(&port, buffer.data(), 12, 50, 200), 12);
    EXPECT_EQ(buffer[11], 0xEE);
    EXPECT_EQ(buffer[12], 0x00);
    EXPECT_EQ(port.QueuedBytes(), 52u);  // the rest stays queued
}

// A missing buffer or port is an error, unlike a capacity of zero or less, for which the table
// expects 0.
TEST(ReadWindow, NoBufferOrNoPortIsMinusOneWithoutSleeping) {
    FakePort port;
    std::array<uint8_t, 4> buffer{};
    EXPECT_EQ(CReader().ReadWindow(&port, nullptr, 1024, 50, 200), -1);
    EXPECT_EQ(CReader().ReadWindow(nullptr, buffer.data(), 4, 50, 200), -1);
    EXPECT_EQ(CReader().ReadWindow(InvalidPortHandle(), buffer.data(), 4, 50, 200), -1);
    EXPECT_TRUE(port.Sleeps().empty());
}

// The hang-up at 30 comes during the first sleep, so the read at 50 meets it and the remaining
// four cycles are not run.
TEST(ReadWindow, HungUpPortFailsAfterOneCycle) {
    FakePort port;
    port.HangUpAt(30);
    std::array<uint8_t, 16> buffer{};
    EXPECT_EQ(CReader().ReadWindow(&port, buffer.data(), 16, 50, 200), -1);
    EXPECT_EQ(port.Now(), 50u);
}

}  // namespace
