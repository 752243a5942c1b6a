// The status byte talvexctl shows and judges: the one the operation itself examined, at the
// position its command table gives, in the answer that decided it; none for operations that
// examine none. Answers here carry the status as their last data byte, as readers may.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "AnswerFrame.h"
#include "AnswerStatus.h"
#include "ExitStatus.h"
#include "FakePort.h"
#include "Reader.h"

namespace talvex::cli {
namespace {

using talvex::testing::FakePort;
using namespace talvex::testing::replies;

struct Case {
    const char* what;
    std::vector<std::string> command;  // name and arguments as typed
    FakePort::Bytes block;             // what the reader sends after the request
    int32_t result;
    std::optional<uint8_t> status;
    int exitStatus;
};

constexpr const char* kUid = "E004010012345678";
constexpr const char* kCardKey[] = {"11223344", "0", "FFFFFFFFFFFF"};

std::vector<std::string> CardCommand(std::vector<std::string> own) {
    own.insert(own.end(), std::begin(kCardKey), std::end(kCardKey));
    return own;
}

TEST(ShownStatus, IsTheByteTheOperationExamined) {
    const FakePort::Bytes block = {0x11, 0x22, 0x33, 0x44};
    const Case cases[] = {
        // Status as the last data byte: T - 4 would be a data byte.
        {"read-blocks, status after the data",
         {"read-blocks", "0", "1", kUid},
         Answer(0x22, {0x11, 0x22, 0x33, 0x44, 0x00}),
         17,
         0x00,
         kExitAccepted},
        {"read-blocks refused",
         {"read-blocks", "0", "1", kUid},
         Answer(0x22, {0x11, 0x22, 0x33, 0x44, 0x01}),
         0,
         0x01,
         kExitRefused},
        {"read-blocks, too short to hold its status",
         {"read-blocks", "0", "1", kUid},
         Answer(0x22, {0x11, 0x22, 0x33, 0x44}),
         0,
         std::nullopt,
         kExitRejected},
        {"card-write-blocks, count then status",
         CardCommand({"card-write-blocks", "4", "1", std::string(32, 'C')}),
         Answer(0x71, {0x02, 0x00}), 14, 0x00, kExitAccepted},
        {"card-read-value, value, its byte, status", CardCommand({"card-read-value", "4"}),
         Answer(0x72, {0xE8, 0x03, 0x00, 0x00, 0x07, 0x00}), 18, 0x00, kExitAccepted},
        {"tag-cmd25 refused, full form",
         {"tag-cmd25", kUid},
         Answer(0x25, {}, 0x05),
         0,
         0x05,
         kExitRefused},
        // SelectAntenna passes over a refused answer and takes a later good one.
        {"select-antenna, refused then accepted",
         {"select-antenna", "8", "0"},
         Join({Answer(0xF2, {}, 0x01), Answer(0xF2, block, 0x00)}),
         18,
         0x00,
         kExitAccepted},
        {"select-antenna refused",
         {"select-antenna", "8", "0"},
         Answer(0xF2, {}, 0x05),
         0,
         0x05,
         kExitRefused},
        // Operations that accept any answer with marker and code examine no status.
        {"set-alarm",
         {"set-alarm", "0", "45", "80"},
         Answer(0x06, {}, 0x05),
         14,
         std::nullopt,
         kExitAccepted},
        {"get-alarm",
         {"get-alarm"},
         Answer(0x07, {0x02, 0x50, 0xB4}, 0x05),
         17,
         std::nullopt,
         kExitAccepted},
    };
    for (const Case& c : cases) {
        const Subcommand* row = FindSubcommand(c.command[0]);
        ASSERT_NE(row, nullptr) << c.what;
        std::vector<Arg> args;
        for (size_t i = 1; i < c.command.size(); ++i) {
            Arg arg;
            if (row->args[i - 1].kind == ArgKind::Bytes) {
                arg.bytes = *ParseHex(c.command[i]);
            } else {
                arg.number = *ParseNumber(c.command[i], row->args[i - 1].range);
            }
            args.push_back(arg);
        }
        FakePort port;
        AnswerEachRequest(port, c.block);
        AnswerRecorder recorder(&port);
        const CReader reader;
        Outputs outputs;
        const int32_t result = row->run({reader, &recorder, 1, args}, outputs);
        EXPECT_EQ(result, c.result) << c.what;
        const std::optional<uint8_t> status = ShownStatus(*row, args, recorder, result);
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_EQ(ExitStatusFor(result, status), c.exitStatus) << c.what;
    }
}

// Monitor judges its start steps by the byte at T - 4 of the first answer with marker and code.
TEST(AnswerStatus, TheStartStepsOutcomeByte) {
    const FakePort::Bytes report(32, 0x11);
    const struct {
        const char* what;
        FakePort::Bytes block;
        std::optional<uint8_t> status;
    } cases[] = {
        {"refused", Answer(0x05, {}, 0x09), 0x09},
        {"another code first", Join({Answer(0x03, {}, 0x07), Answer(0x05, {}, 0x00)}), 0x00},
        {"too short to carry one", Answer(0x05, {0x00}), std::nullopt},
        {"a report taken by RunTest", Answer(0x05, report), std::nullopt},
    };
    for (const auto& c : cases) {
        FakePort port;
        AnswerEachRequest(port, c.block);
        AnswerRecorder recorder(&port);
        ASSERT_GT(CReader().RunTest(&recorder, 1, 1), 0) << c.what;
        ASSERT_EQ(recorder.Exchanges().size(), 1u) << c.what;
        EXPECT_EQ(AnswerStatus(recorder.Exchanges()[0], 0), c.status) << c.what;
    }
}

}  // namespace
}  // namespace talvex::cli
