// The status byte talvexctl shows: taken from the answer the operation accepted, only where that
// answer carries one.

#include <gtest/gtest.h>

#include <optional>

#include "AnswerFrame.h"
#include "AnswerStatus.h"
#include "FakePort.h"
#include "Reader.h"

namespace talvex::cli {
namespace {

using talvex::testing::FakePort;
using namespace talvex::testing::replies;

struct Case {
    const char* what;
    FakePort::Bytes block;  // what the reader sends after the request
    uint8_t command;        // 0x06 SetAlarm, 0x05 RunTest
    std::optional<uint8_t> status;
};

TEST(AnswerStatus, TakenFromTheAcceptedAnswerWhereItCarriesOne) {
    const FakePort::Bytes report(32, 0x11);
    const Case cases[] = {
        {"refused", Answer(0x06, {0x05, 0x00}), 0x06, 0x05},
        {"accepted", Answer(0x06, {0x00, 0x00}), 0x06, 0x00},
        {"another code first", Join({Answer(0x03, {0x07, 0x00}), Answer(0x06, {0x00, 0x00})}), 0x06,
         0x00},
        {"too short to carry one", Answer(0x06, {0x00}), 0x06, std::nullopt},
        {"a report taken by RunTest", Answer(0x05, report), 0x05, std::nullopt},
        {"RunTest's own answer", Answer(0x05, {0x09, 0x00}), 0x05, 0x09},
    };
    for (const Case& c : cases) {
        FakePort port;
        AnswerEachRequest(port, c.block);
        AnswerRecorder recorder(&port);
        const CReader reader;
        const int32_t result = c.command == 0x06 ? reader.SetAlarm(&recorder, 1, 0, 45, 80)
                                                 : reader.RunTest(&recorder, 1, 1);
        ASSERT_GT(result, 0) << c.what;
        ASSERT_EQ(recorder.Exchanges().size(), 1u) << c.what;
        EXPECT_EQ(recorder.Exchanges()[0].code, c.command) << c.what;
        EXPECT_EQ(AnswerStatus(recorder.Exchanges()[0], result), c.status) << c.what;
        EXPECT_EQ(AnswerStatus(recorder.Exchanges()[0], 0), c.status) << c.what;
    }
}

}  // namespace
}  // namespace talvex::cli
