// Recording the exchanges of an operation and finding the status of its answer.

#include "AnswerStatus.h"

#include <algorithm>

#include "CommandCodes.h"
#include "CommandTable.h"
#include "ExitStatus.h"
#include "FrameChecks.h"
#include "ReportLayout.h"

namespace talvex::cli {

bool AnswerRecorder::WriteAll(const uint8_t* data, int32_t length) {
    Exchange exchange;
    if (data != nullptr && length > frame::kCodePos) exchange.code = data[frame::kCodePos];
    m_exchanges.push_back(std::move(exchange));
    return ForwardingPort::WriteAll(data, length);
}

int32_t AnswerRecorder::ReadQueued(uint8_t* buffer, int32_t capacity) {
    const int32_t n = ForwardingPort::ReadQueued(buffer, capacity);
    if (n > 0 && !m_exchanges.empty()) {
        std::vector<uint8_t>& received = m_exchanges.back().received;
        const size_t room = kMaxKeptBytes - std::min(received.size(), kMaxKeptBytes);
        received.insert(received.end(), buffer, buffer + std::min(static_cast<size_t>(n), room));
    }
    return n;
}

namespace {

// Calls visit(frame, total) for each valid frame with the marker and the exchange's code, in
// the order they came, until it returns false.
template <typename Visitor>
void ForEachAnswer(const AnswerRecorder::Exchange& exchange, Visitor&& visit) {
    ForEachFrame(exchange.received.data(), static_cast<int32_t>(exchange.received.size()),
                 [&](const uint8_t* found, int32_t total) {
                     return !frame::AnswersCode(found, exchange.code) || visit(found, total);
                 });
}

}  // namespace

std::optional<uint8_t> ExaminedStatus(const AnswerRecorder::Exchange& exchange, int32_t result,
                                      const std::function<int(int32_t total)>& statusAt) {
    std::optional<uint8_t> status;
    ForEachAnswer(exchange, [&](const uint8_t* answer, int32_t total) {
        const int pos = statusAt(total);
        const bool holds = table::HoldsStatusAt(total, pos);
        // An accepted answer is one of the length returned whose examined status is 0x00 (the
        // first such one: an operation may have passed over others for their status).
        if (result > 0 && (total != result || !holds || answer[pos] != kStatusOk)) return true;
        if (holds) status = answer[pos];
        return false;
    });
    return status;
}

std::optional<uint8_t> ShownStatus(const Subcommand& row, const std::vector<Arg>& args,
                                   const AnswerRecorder& recorder, int32_t result) {
    if (row.statusAt == nullptr || recorder.Exchanges().empty()) return std::nullopt;
    const std::optional<uint8_t> status =
        ExaminedStatus(recorder.Exchanges().back(), result,
                       [&](int32_t total) { return row.statusAt(args, total); });
    if (result <= 0 && status == kStatusOk) return std::nullopt;
    return status;
}

int ExitStatusFor(int32_t result, std::optional<uint8_t> status) {
    if (status && *status != kStatusOk) return kExitRefused;
    return result > 0 ? kExitAccepted : kExitRejected;
}

std::optional<uint8_t> AnswerStatus(const AnswerRecorder::Exchange& exchange, int32_t total) {
    constexpr int32_t kShortestWithStatus = frame::kDataPos + frame::kStatusFromEnd;
    std::optional<uint8_t> status;
    ForEachAnswer(exchange, [&](const uint8_t* answer, int32_t length) {
        if (total > 0 && length != total) return true;
        // RunTest also takes a report sent in response form: its bytes are readings.
        const bool report = exchange.code == cmd::kReport && length >= report::kMinReportSize;
        if (length >= kShortestWithStatus && !report) {
            status = answer[length - frame::kStatusFromEnd];
        }
        return false;
    });
    return status;
}

}  // namespace talvex::cli
