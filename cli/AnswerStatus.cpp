// Recording the exchanges of an operation and finding the accepted answer's status.

#include "AnswerStatus.h"

#include <algorithm>

#include "CommandCodes.h"
#include "FrameChecks.h"
#include "FrameLayout.h"
#include "Reader.h"
#include "ReportLayout.h"

namespace talvex::cli {

bool AnswerRecorder::WriteAll(const uint8_t* data, int32_t length) {
    Exchange exchange;
    if (data != nullptr && length > frame::kCodePos) exchange.code = data[frame::kCodePos];
    exchanges_.push_back(std::move(exchange));
    return ForwardingPort::WriteAll(data, length);
}

int32_t AnswerRecorder::ReadQueued(uint8_t* buffer, int32_t capacity) {
    const int32_t n = ForwardingPort::ReadQueued(buffer, capacity);
    if (n > 0 && !exchanges_.empty()) {
        std::vector<uint8_t>& received = exchanges_.back().received;
        const size_t room = kMaxKeptBytes - std::min(received.size(), kMaxKeptBytes);
        received.insert(received.end(), buffer, buffer + std::min(static_cast<size_t>(n), room));
    }
    return n;
}

std::optional<uint8_t> AnswerStatus(const AnswerRecorder::Exchange& exchange, int32_t total) {
    constexpr int32_t kStatusFromEnd = frame::kStatusFromEnd;
    constexpr int32_t kShortestWithStatus = frame::kDataPos + kStatusFromEnd;
    const uint8_t* bytes = exchange.received.data();
    const auto size = static_cast<int32_t>(exchange.received.size());
    int32_t pos = 0;
    int32_t offset = 0;
    while (pos < size && CReader::FindFrame(bytes + pos, size - pos, &offset)) {
        if (pos + offset + frame::kOptionPos >= size) break;
        const uint8_t* found = bytes + pos + offset;
        const int32_t length = found[frame::kLengthPos] + frame::kLengthOverhead;
        if (frame::AnswersCode(found, exchange.code) && (total <= 0 || length == total)) {
            if (length < kShortestWithStatus) return std::nullopt;
            // RunTest also takes a report sent in response form: its bytes are readings.
            if (exchange.code == cmd::kReport && length >= report::kMinReportSize) {
                return std::nullopt;
            }
            return found[length - kStatusFromEnd];
        }
        pos += offset + length;
    }
    return std::nullopt;
}

}  // namespace talvex::cli
