// The device commands with fuzzed arguments and answer. Input layout: AnswerHarness.h.

#include "AnswerHarness.h"
#include "CommandCodes.h"

using namespace talvex;
using namespace talvex::fuzz;

namespace {

constexpr size_t kDataBlockSize = 680;
// 16 bytes more than the block itself, and far beyond what a one-byte length can count.
constexpr size_t kDataBlockRequestSize = 696;

// The data-block request carries length byte 0; its CRC covers positions 2 to 693.
void CheckDataBlockRequest(const testing::FakePort& port, uint16_t address) {
    // Exactly one write is demanded here, where CheckRequest also accepts none. The check has to
    // come first, since front() needs a write to exist.
    Require(port.Writes().size() == 1, "data block sent once");
    const auto& w = port.Writes().front().bytes;
    Require(w.size() == kDataBlockRequestSize, "data block request size");
    Require(w[frame::kLengthPos] == 0, "data block length byte");
    Require(CReader::GetDestAddress(w.data()) == address, "data block destination");
    Require(frame::CrcHolds(w.data(), static_cast<int32_t>(w.size())), "data block CRC");
}

}  // namespace

// Runs one of five commands against the armed port. Four of them end in the common checks after
// the switch; the data block has its own request check and returns from its case.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CommandInput input = ReadCommandInput(data, size);
    ByteReader args(input.arguments.data(), input.arguments.size());
    const uint16_t address = args.U16();
    testing::FakePort port;
    ArmAnswer(port, input.answer);
    const CReader reader;

    uint8_t code = 0;
    int32_t result = 0;
    switch (input.selector % 5) {
        case 0:
        case 1: {
            code = cmd::kF5;
            uint8_t out = 0xEE;
            // Both commands share code and output check; remainder 0 is the probe, 1 the status
            // query.
            const bool probe = input.selector % 5 == 0;
            result = probe ? reader.ProbeF5(&port, address, &out)
                           : reader.GetF5Status(&port, address, &out);
            // Unlike an output that is kept on failure, this one must be overwritten: the initial
            // 0xEE may not remain.
            if (result == 0) Require(out == 1, "F5 out is 1 on failure");
            if (result != 0 && probe) Require(out == 0, "ProbeF5 answered");
            // The low four bits must be clear: 0x30 passes, 0x31 does not.
            if (result != 0 && !probe) Require(out % 16 == 0, "F5 status high nibble");
            break;
        }
        case 2:
            code = cmd::kConfigSystem;
            result = reader.ConfigSystem12(&port, address);
            break;
        case 3:
            code = cmd::kConfigSystem;
            result = reader.ConfigSystem02(&port, address);
            break;
        default: {
            code = cmd::kDataBlock;
            uint8_t p[5];
            args.Fill(p, sizeof p);
            // Exactly the block's size, so a read past its end is caught. Only the five parameter
            // bytes and the address are fuzzed, not the block's content.
            Room block(kDataBlockSize);
            result =
                reader.SendDataBlock(&port, address, p[0], p[1], p[2], p[3], p[4], block.data());
            CheckResult(result, input.answer, code);
            // Stands in for CheckRequest, which would fail on a length byte of 0 in a 696-byte
            // request; hence the return before the common checks.
            CheckDataBlockRequest(port, address);
            return 0;
        }
    }
    CheckResult(result, input.answer, code);
    CheckRequest(port, address, code);
    return 0;
}
