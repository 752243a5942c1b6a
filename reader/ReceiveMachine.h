#pragma once
// The receive state machine's step, shared by FeedByte and by ReceiveFrame's per-byte loop, where
// it is inlined.
//
//   RX_IDLE --7E--> RX_START --55--> RX_SYNC --L in 4..252--> RX_BODY --T-th byte--> RX_DONE
//   RX_START on 7E stays (a new start), on anything else falls back to RX_IDLE; RX_SYNC on a
//   length below 4 or above 252 falls back to RX_IDLE. RX_DONE is final until the record is
//   zero-filled; unknown state values stay as they are.
// A step that refuses its byte says why: NoStart for a byte that cannot begin a frame there (a
// 7E that restarts one refuses the one before it), LengthOutOfRange for a length byte.

#include <cstdint>

#include "FrameChecks.h"
#include "FrameLayout.h"
#include "Reader.h"

namespace talvex {

inline frame::Fault AdvanceReceiveState(ReceiveState& rx, uint8_t byte) {
    using namespace frame;
    switch (rx.state) {
        case RX_IDLE:
            if (byte != kStart0) return Fault::NoStart;
            rx.frame[0] = byte;
            rx.state = RX_START;
            return Fault::None;
        case RX_START:
            if (byte == kStart1) {
                rx.frame[1] = byte;
                rx.state = RX_SYNC;
                return Fault::None;
            }
            if (byte == kStart0) {
                rx.frame[0] = byte;  // a new start
            } else {
                rx.state = RX_IDLE;
            }
            return Fault::NoStart;
        case RX_SYNC:
            // 253..255 would describe 256..258 bytes, more than the 8-bit total holds: refused
            // like a length below 4.
            if (byte < kMinLengthByte || byte > kMaxLengthByte) {
                rx.state = RX_IDLE;
                return Fault::LengthOutOfRange;
            }
            rx.frame[kLengthPos] = byte;
            rx.total = static_cast<uint8_t>(byte + kLengthOverhead);
            rx.count = kLengthOverhead;
            rx.state = RX_BODY;
            return Fault::None;
        case RX_BODY:
            // count is 8 bits and the record holds 1024 bytes: never out of bounds.
            rx.frame[rx.count] = byte;
            rx.count = static_cast<uint8_t>(rx.count + 1);
            if (rx.count >= rx.total) rx.state = RX_DONE;
            return Fault::None;
        default:  // RX_DONE is final; unknown values stay as they are
            return Fault::None;
    }
}

/// The step of RX_BODY for n bytes that are already stored at frame[count] onwards; n is at most
/// total - count. Same outcome as n single steps: RX_DONE with the frame's last byte.
inline void CountBodyBytes(ReceiveState& rx, int32_t n) {
    rx.count = static_cast<uint8_t>(rx.count + n);
    if (rx.count >= rx.total) rx.state = RX_DONE;
}

}  // namespace talvex
