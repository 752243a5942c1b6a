// ListenCmd55 with few slots (0 to 4, exactly that much room) over fuzzed line traffic.
// Input layout: AnswerHarness.h, with [0] the number of slots and the bytes arriving from the
// moment the listener starts.

#include "AnswerHarness.h"
#include "CommandCodes.h"

using namespace talvex;
using namespace talvex::fuzz;

namespace {

constexpr int32_t kMaxSlots = 4;
using Slot = uint8_t[frame::kBufferSize];

// A valid command-0x55 answer from source address a lies somewhere in the bytes.
bool HeardAnswerFrom(const std::vector<uint8_t>& bytes, int32_t a) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        int32_t offset = -1;
        const auto rest = static_cast<int32_t>(bytes.size() - i);
        if (!CReader::FindFrame(bytes.data() + i, rest, &offset) || offset != 0) continue;
        const uint8_t* f = bytes.data() + i;
        if (frame::AnswersCode(f, cmd::kListen55) && CReader::GetSourceAddress(f) == a) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CommandInput input = ReadCommandInput(data, size);
    const int32_t slotCount = input.selector % (kMaxSlots + 1);
    std::unique_ptr<Slot[]> slots(new Slot[static_cast<size_t>(slotCount)]);
    testing::FakePort port;
    DeliverAnswer(port, input.answer);
    const CReader reader;

    const int32_t result = reader.ListenCmd55(&port, slots.get(), slotCount);
    Require(port.Writes().empty() && port.Discards().empty(),
            "listener sends and discards nothing");
    Require(result >= 0 && result <= slotCount, "result is an address with a slot");
    if (result != 0) Require(HeardAnswerFrom(input.answer.bytes, result), "result was heard");
    return 0;
}
