// The monitor and control commands with fuzzed arguments and a fuzzed, fuzzily timed answer.
// Input layout: AnswerHarness.h.

#include "AnswerHarness.h"
#include "CommandCodes.h"

using namespace talvex;
using namespace talvex::fuzz;

namespace {

constexpr uint16_t kDefaultAddress = 1;

// GetAlarm: outputs only on success, and then the answer's three data bytes.
void RunGetAlarm(const CReader& reader, testing::FakePort& port, const CommandInput& input,
                 uint16_t address) {
    // Markers to show whether the outputs were touched. No byte widened to 0..255 can give -7, so
    // the two int32_t outputs cannot match it by chance.
    constexpr uint8_t kUnset = 0xEE;
    uint8_t channel = kUnset;
    int32_t b20 = -7;
    int32_t pa = -7;
    const int32_t result = reader.GetAlarm(&port, address, &channel, &b20, &pa);
    // Checked here because the result is not handed back to the caller.
    CheckResult(result, input.answer, cmd::kGetAlarm);
    if (result == 0) {
        Require(channel == kUnset && b20 == -7 && pa == -7, "GetAlarm outputs kept on failure");
    } else {
        // The bytes must be widened unsigned: 0xFF has to arrive as 255, not -1. channel is a
        // uint8_t and needs no such check.
        Require(b20 >= 0 && b20 <= 255 && pa >= 0 && pa <= 255, "GetAlarm widened bytes");
    }
}

}  // namespace

// Picks one of nine commands, runs it against the armed port, then checks result and request
// against the code that the case has set. A case that left code at 0 would have its request
// compared with the wrong code.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CommandInput input = ReadCommandInput(data, size);
    ByteReader args(input.arguments.data(), input.arguments.size());
    // An even first byte uses up 1 argument byte and gives address 1; an odd one uses up 3 and
    // gives a fuzzed address. The command's arguments start after that, so their offset depends on
    // this bit.
    const uint16_t address = (args.U8() & 1) ? args.U16() : kDefaultAddress;
    testing::FakePort port;
    ArmAnswer(port, input.answer);
    const CReader reader;

    uint8_t code = 0;
    int32_t result = 0;
    switch (input.selector % 9) {
        case 0:
            code = cmd::kRunTest;
            result = reader.RunTest(&port, address, args.I32());
            break;
        case 1: {
            code = cmd::kSetAlarm;
            // The full int32_t range is passed on, not just values that fit a byte. Sending
            // nothing is accepted by CheckRequest, so a refused argument passes.
            const int32_t channel = args.I32();
            const int32_t b20 = args.I32();
            result = reader.SetAlarm(&port, address, channel, b20, args.I32());
            break;
        }
        // result stays 0 in this case, so the CheckResult after the switch returns at once;
        // RunGetAlarm has already checked the real one. The request is still checked there.
        case 2:
            code = cmd::kGetAlarm;
            RunGetAlarm(reader, port, input, address);
            break;
        case 3:
            code = cmd::kSetModDepth;
            result = reader.SetModDepth(&port, address, args.I32());
            break;
        case 4: {
            code = cmd::kSetTiming;
            const uint8_t fwt = args.U8();
            result = reader.SetTiming(&port, address, fwt, args.I32());
            break;
        }
        case 5: {
            code = cmd::kAntenna;
            const int32_t mode = args.I32();
            uint8_t pattern[6];
            args.Fill(pattern, sizeof pattern);
            result = reader.ControlAntenna(&port, address, mode, pattern);
            break;
        }
        // Another reader method under the same code as the case before, so both are held to the
        // same request code.
        case 6: {
            code = cmd::kAntenna;
            const int32_t count = args.I32();
            result = reader.SelectAntenna(&port, address, count, args.I32());
            break;
        }
        case 7:
            code = cmd::kConfigSystem;
            result = reader.ConfigSystem(&port, address, args.I32());
            break;
        // Reached by remainder 8 alone, for example selector 17.
        default:
            code = cmd::kControlRf;
            result = reader.ControlRf(&port, address, args.I32());
            break;
    }
    CheckResult(result, input.answer, code);
    CheckRequest(port, address, code);
    return 0;
}
