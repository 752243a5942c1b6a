#pragma once
// The one command transaction every command runs: build, discard + write, read window, then
// walk the frames of the received block until the command's judge accepts or fails one.
//
// What the read window takes besides the accepted answer is not the command's: reports of a
// running test, late answers. Those bytes, before and after the answer, stay pending in the
// port in the order they came, for the next ReadReports. Likewise the purge before the request
// takes the queued bytes into the pending ones before it discards the queue, except RunTest's,
// which discards all that came before it as designed (a test begins or ends; the reports before
// belong to none). The command itself sees what it would have seen, and sends the same bytes.

#include <array>
#include <cstdint>

#include "CommandCodes.h"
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

/// The purge and the write of a request answering code (see the top of this file).
inline bool SendFor(const CReader& reader, PortHandle port, const uint8_t* request, int32_t length,
                    uint8_t code) {
    if (code == cmd::kRunTest || !IsPortHandle(port)) {
        return reader.SendRequest(port, request, length);
    }
    SetReceivedAside(*port);
    return port->WriteAll(request, length);
}

/// Leaves the got bytes of a read window pending in the port, but for the answer of answerLength
/// bytes at answerAt (none when answerLength is 0).
inline void KeepBesidesAnswer(SerialPort& port, const uint8_t* block, int32_t got, int32_t answerAt,
                              int32_t answerLength) {
    if (answerLength <= 0) answerAt = got;
    port.Pending().Append(block, answerAt);
    port.Pending().Append(block + answerAt + answerLength, got - answerAt - answerLength);
}

/// Runs one transaction with an already built request. judge(frame, total) decides on every
/// valid frame that answers code; on Accept it has delivered the outputs.
template <typename Judge>
int32_t RunTransaction(const CReader& reader, PortHandle port, const uint8_t* request,
                       int32_t requestLength, uint8_t code, int32_t readTotalMs, Judge&& judge) {
    if (!SendFor(reader, port, request, requestLength, code)) return 0;
    std::array<uint8_t, frame::kBufferSize> response{};
    const int32_t got =
        reader.ReadWindow(port, response.data(), frame::kBufferSize, kPollIntervalMs, readTotalMs);
    if (got <= 0) return 0;
    int32_t result = 0;
    int32_t answerAt = 0;
    ForEachFrame(response.data(), got, [&](const uint8_t* frame, int32_t total) {
        if (!frame::AnswersCode(frame, code)) return true;
        switch (judge(frame, total)) {
            case Verdict::Accept:
                result = total;
                answerAt = static_cast<int32_t>(frame - response.data());
                return false;
            case Verdict::Fail:
                return false;
            case Verdict::PassOver:
                return true;
        }
        return true;
    });
    KeepBesidesAnswer(*port, response.data(), got, answerAt, result);
    return result;
}

/// The judge of commands that accept any answer with marker and code.
inline Verdict AcceptAny(const uint8_t*, int32_t) {
    return Verdict::Accept;
}

}  // namespace talvex
