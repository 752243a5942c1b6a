// The receive state machine fed arbitrary bytes. From a zero-filled record it must stay within
// its states and its frame, a step must name a fault exactly when it refuses its byte, and a
// completed frame with a valid CRC must be one the frame scanner also accepts. From an arbitrary
// record (first three bytes) it must simply stay in bounds.

#include <cstring>
#include <memory>

#include "FrameChecks.h"
#include "FuzzSupport.h"
#include "Reader.h"
#include "ReceiveMachine.h"

using namespace talvex;
using talvex::fuzz::ByteReader;
using talvex::fuzz::Require;

namespace {

bool KnownState(uint8_t s) {
    return s == RX_IDLE || s == RX_START || s == RX_SYNC || s == RX_BODY || s == RX_DONE;
}

void CheckCompleted(const ReceiveState& rx) {
    Require(rx.total >= frame::kMinLengthByte + frame::kLengthOverhead, "total from length byte");
    Require(rx.count == rx.total, "complete frame has total bytes");
    Require(rx.frame[0] == frame::kStart0 && rx.frame[1] == frame::kStart1, "start bytes kept");
    const bool crcOk = frame::CrcHolds(rx.frame, rx.total);
    if (crcOk && rx.total >= frame::kMinFrameSize) {
        std::unique_ptr<uint8_t[]> copy(new uint8_t[rx.total]);
        std::memcpy(copy.get(), rx.frame, rx.total);
        int32_t offset = -1;
        Require(CReader::FindFrame(copy.get(), rx.total, &offset) && offset == 0,
                "scanner agrees with the state machine");
    }
}

void FeedFromZero(const std::vector<uint8_t>& bytes) {
    auto rx = std::make_unique<ReceiveState>();
    std::memset(rx.get(), 0, sizeof(ReceiveState));
    for (uint8_t b : bytes) {
        const uint8_t from = rx->state;
        const frame::Fault fault = AdvanceReceiveState(*rx, b);
        Require(KnownState(rx->state), "known state");
        const bool refused = rx->state == RX_IDLE || (from == RX_START && rx->state == RX_START);
        Require((fault != frame::Fault::None) == refused, "a fault exactly for a refused byte");
        Require(fault != frame::Fault::LengthOutOfRange || from == RX_SYNC, "length fault");
        if (rx->state == RX_BODY) Require(rx->count < rx->total, "body below total");
        if (rx->state == RX_DONE) {
            CheckCompleted(*rx);
            const ReceiveState before = *rx;
            CReader::FeedByte(rx.get(), 0x7E);
            Require(std::memcmp(&before, rx.get(), sizeof(ReceiveState)) == 0, "RX_DONE is final");
            std::memset(rx.get(), 0, sizeof(ReceiveState));
        }
    }
}

void FeedFromArbitrary(uint8_t state, uint8_t count, uint8_t total,
                       const std::vector<uint8_t>& bytes) {
    auto rx = std::make_unique<ReceiveState>();
    std::memset(rx.get(), 0, sizeof(ReceiveState));
    rx->state = state;
    rx->count = count;
    rx->total = total;
    for (uint8_t b : bytes) CReader::FeedByte(rx.get(), b);
    if (!KnownState(state)) Require(rx->state == state, "unknown state stays");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    const uint8_t state = in.U8();
    const uint8_t count = in.U8();
    const uint8_t total = in.U8();
    const std::vector<uint8_t> bytes = in.Rest();
    FeedFromZero(bytes);
    FeedFromArbitrary(state, count, total, bytes);
    return 0;
}
