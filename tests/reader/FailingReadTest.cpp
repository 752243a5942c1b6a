// A read that fails at any point of an exchange: for every k the fake port fails its k-th read,
// during ReceiveFrame, ReadReports and one command of each kind. The result is 0 or what the
// exchange gives without a failure, outputs are untouched unless the whole answer was taken, and
// the exchange keeps its time bound.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "FakePort.h"
#include "Reader.h"
#include "TestFrames.h"

using talvex::testing::Answer;
using talvex::testing::ExampleReport;
using talvex::testing::FakePort;
using talvex::testing::Hex;
using talvex::testing::Join;
using talvex::testing::kCardId;
using talvex::testing::kKey;
using talvex::testing::kUid;
using Bytes = FakePort::Bytes;

namespace {

// What one exchange gave: its result and its outputs, as bytes.
struct Outcome {
    int32_t result = 0;
    Bytes outputs;
    bool operator==(const Outcome&) const = default;
};

struct ExchangeCase {
    const char* name;
    std::function<void(FakePort&)> line;  // schedules the bytes, or the answering reader
    std::function<Outcome(FakePort&)> run;
    Bytes untouched;  // the outputs of a failed exchange
    uint32_t boundMs;
};

void PrintTo(const ExchangeCase& c, std::ostream* os) {
    *os << c.name;
}

template <typename T>
void Append(Bytes& out, const T& value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

// The answer comes in two pieces, 10 and 60 ms after the request: three reads of the window.
void AnswerInTwoPieces(FakePort& port, const Bytes& answer) {
    port.OnWrite([answer](FakePort& p, const Bytes&) {
        const auto half = static_cast<std::ptrdiff_t>(answer.size() / 2);
        p.ArriveIn(10, Bytes(answer.begin(), answer.begin() + half));
        p.ArriveIn(60, Bytes(answer.begin() + half, answer.end()));
    });
}

const ExchangeCase kCases[] = {
    {"ReceiveFrame",
     [](FakePort& p) {
         const Bytes r = ExampleReport();
         p.Arrive(0, Join({Hex("00 7E 13"), Bytes(r.begin(), r.begin() + 5)}));
         p.Arrive(8, Bytes(r.begin() + 5, r.end()));
     },
     [](FakePort& p) {
         std::array<uint8_t, 255> frame{};
         frame.fill(0xEE);
         Outcome o;
         o.result = CReader().ReceiveFrame(&p, frame.data(), 0x05, 20);
         o.outputs.assign(frame.begin(), frame.end());
         return o;
     },
     Bytes(255, 0xEE), 20 + 270},
    {"GetAlarm", [](FakePort& p) { AnswerInTwoPieces(p, Answer(0x07, Hex("02 50 B4"), 0)); },
     [](FakePort& p) {
         uint8_t channel = 9;
         int32_t b20 = -1;
         int32_t pa = -1;
         Outcome o;
         o.result = CReader().GetAlarm(&p, 1, &channel, &b20, &pa);
         Append(o.outputs, channel);
         Append(o.outputs, b20);
         Append(o.outputs, pa);
         return o;
     },
     Join({{9}, Bytes(4, 0xFF), Bytes(4, 0xFF)}), 300},
    {"ReadBlocks",
     [](FakePort& p) { AnswerInTwoPieces(p, Answer(0x22, Hex("01 02 03 04 05 06 07 08"), 0)); },
     [](FakePort& p) {
         std::array<uint8_t, 8> data{};
         data.fill(0xEE);
         Outcome o;
         o.result = CReader().ReadBlocks(&p, 1, 0, 2, data.data(), 8, kUid);
         o.outputs.assign(data.begin(), data.end());
         return o;
     },
     Bytes(8, 0xEE), 600},
    {"GetF5Status",  // its out byte holds 1 from before the request
     [](FakePort& p) { AnswerInTwoPieces(p, Answer(0xF5, Hex("20"), 0)); },
     [](FakePort& p) {
         uint8_t status = 0xEE;
         Outcome o;
         o.result = CReader().GetF5Status(&p, 1, &status);
         o.outputs = {status};
         return o;
     },
     Bytes{1}, 300},
    {"CardReadValue",
     [](FakePort& p) { AnswerInTwoPieces(p, Answer(0x72, Hex("E8 03 00 00 07"), 0)); },
     [](FakePort& p) {
         uint8_t valueByte = 0xEE;
         int32_t value = -1;
         Outcome o;
         o.result = CReader().CardReadValue(&p, 1, 4, &valueByte, &value, kCardId, 0x60, kKey);
         Append(o.outputs, valueByte);
         Append(o.outputs, value);
         return o;
     },
     Join({{0xEE}, Bytes(4, 0xFF)}), 300},
};

class FailingRead : public ::testing::TestWithParam<ExchangeCase> {};

TEST_P(FailingRead, GivesAllOrNothingInTime) {
    const ExchangeCase& c = GetParam();
    FakePort clean;
    c.line(clean);
    const Outcome whole = c.run(clean);
    ASSERT_NE(whole.result, 0);
    const int reads = clean.ReadCalls();
    ASSERT_GE(reads, 3);
    for (int k = 0; k <= reads; ++k) {
        FakePort port;
        c.line(port);
        port.FailReadNumber(k);
        const Outcome o = c.run(port);
        if (o.result == 0) {
            EXPECT_EQ(o.outputs, c.untouched) << "read " << k << " failed";
        } else {
            EXPECT_EQ(o, whole) << "read " << k << " failed";
        }
        EXPECT_LE(port.Now(), c.boundMs) << "read " << k << " failed";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, FailingRead, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

// ReadReports: the reports before the failure are delivered whole, the entries after them are
// untouched, and the poll keeps its bound.
TEST(FailingRead, ReadReportsDeliversWholeReportsOnly) {
    const auto line = [](FakePort& p) {
        const Bytes r = ExampleReport();
        Bytes bad = r;
        bad.back() ^= 0x01;
        p.Arrive(0, Join({r, Bytes(r.begin(), r.begin() + 20)}));
        p.Arrive(5, Join({Bytes(r.begin() + 20, r.end()), bad, r}));
        p.Arrive(12, r);
    };
    constexpr int kRoom = 10;
    FakePort clean;
    line(clean);
    std::array<SnrRecord, kRoom> records{};
    std::array<int16_t, kRoom> channel{}, b20{}, pa{};
    ASSERT_EQ(CReader().ReadReports(&clean, records.data(), channel.data(), b20.data(), pa.data()),
              4);
    const int reads = clean.ReadCalls();
    for (int k = 0; k <= reads; ++k) {
        FakePort port;
        line(port);
        port.FailReadNumber(k);
        const SnrRecord sentinel{-1, -1, -1, -1, -1, 7, 7, 7};
        records.fill(sentinel);
        channel.fill(-7);
        const int32_t n =
            CReader().ReadReports(&port, records.data(), channel.data(), b20.data(), pa.data());
        EXPECT_LE(n, 4) << k;
        for (int i = 0; i < kRoom; ++i) {
            if (i < n) {
                EXPECT_EQ(records[i], talvex::testing::kExampleRecord) << k << " entry " << i;
                EXPECT_EQ(channel[i], talvex::testing::kExampleChannel) << k << " entry " << i;
            } else {
                EXPECT_EQ(records[i], sentinel) << k << " entry " << i;
                EXPECT_EQ(channel[i], -7) << k << " entry " << i;
            }
        }
        EXPECT_LE(port.Now(), 200u + 270u) << k;
    }
}

}  // namespace
