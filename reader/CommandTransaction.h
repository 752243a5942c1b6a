#pragma once
// The one command transaction every command runs: build, discard + write, read window, then
// walk the frames of the received block until the command's judge accepts or fails one.

#include <array>
#include <cstdint>

#include "FrameChecks.h"
#include "Reader.h"

namespace talvex {

/// What a command makes of a valid frame that carries the marker and its code.
enum class Verdict {
    Accept,    // deliver, return the frame's length
    PassOver,  // look at the next frame of the block
    Fail,      // end the command with 0
};

/// Read-window timings of the transaction.
inline constexpr int32_t kPollIntervalMs = 50;
inline constexpr int32_t kShortWindowMs = 200;
inline constexpr int32_t kLongWindowMs = 500;
inline constexpr int32_t kDataBlockWindowMs = 1000;

/// Calls visit(frame, total) for each valid frame of block in arrival order, each found by the
/// frame scanner from where the previous one ended, until visit returns false.
template <typename Visitor>
void ForEachFrame(const uint8_t* block, int32_t length, Visitor&& visit) {
    int32_t pos = 0;
    while (pos < length) {
        int32_t offset = 0;
        if (!CReader::FindFrame(block + pos, length - pos, &offset)) return;
        pos += offset;
        const int32_t total = block[pos + frame::kLengthPos] + frame::kLengthOverhead;
        if (!visit(block + pos, total)) return;
        pos += total;
    }
}

/// Runs one transaction with an already built request. judge(frame, total) decides on every
/// valid frame that answers code; on Accept it has delivered the outputs.
template <typename Judge>
int32_t RunTransaction(const CReader& reader, PortHandle port, const uint8_t* request,
                       int32_t requestLength, uint8_t code, int32_t readTotalMs, Judge&& judge) {
    if (!reader.SendRequest(port, request, requestLength)) return 0;
    std::array<uint8_t, frame::kBufferSize> response{};
    const int32_t got =
        reader.ReadWindow(port, response.data(), frame::kBufferSize, kPollIntervalMs, readTotalMs);
    if (got <= 0) return 0;
    int32_t result = 0;
    ForEachFrame(response.data(), got, [&](const uint8_t* frame, int32_t total) {
        if (!frame::AnswersCode(frame, code)) return true;
        switch (judge(frame, total)) {
            case Verdict::Accept:
                result = total;
                return false;
            case Verdict::Fail:
                return false;
            case Verdict::PassOver:
                return true;
        }
        return true;
    });
    return result;
}

/// The judge of commands that accept any answer with marker and code.
inline Verdict AcceptAny(const uint8_t*, int32_t) {
    return Verdict::Accept;
}

}  // namespace talvex
