#pragma once
// The status byte of an answer, as talvexctl shows it.
//
// AnswerRecorder sits between an operation and the port and keeps, per request written, the
// request's command code and every byte read after it (up to a bound). From those bytes:
// - ExaminedStatus: the byte that the operation itself examined, at the position its command
//   table gives, in the answer that decided it: the accepted answer (its status 0x00), or, when
//   the operation failed, the first answer with marker and code. Operations that examine no
//   status show none.
// - AnswerStatus: the byte at T - 4 of the first answer with marker and code (of a given
//   length), where the general frame layout puts an outcome byte; monitor judges the steps of
//   its start sequence by it, although their operations accept any answer.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "ForwardingPort.h"
#include "FrameLayout.h"
#include "Subcommand.h"

namespace talvex::cli {

using frame::kStatusOk;

class AnswerRecorder final : public ForwardingPort {
  public:
    using ForwardingPort::ForwardingPort;

    struct Exchange {
        uint8_t code = 0;
        std::vector<uint8_t> received;
    };

    bool WriteAll(const uint8_t* data, int32_t length) override;
    int32_t ReadQueued(uint8_t* buffer, int32_t capacity) override;

    /// One entry per request written, in order.
    const std::vector<Exchange>& Exchanges() const { return m_exchanges; }

  private:
    static constexpr size_t kMaxKeptBytes = 4096;  // more than a read window takes in
    std::vector<Exchange> m_exchanges;
};

/// The status byte the operation examined in this exchange, given its result and where it looks
/// in an answer of total bytes (statusAt); nullopt when the deciding answer does not hold that
/// position before its CRC, or no answer with marker and code came.
std::optional<uint8_t> ExaminedStatus(const AnswerRecorder::Exchange& exchange, int32_t result,
                                      const std::function<int(int32_t total)>& statusAt);

/// The status talvexctl shows for row's operation, run with args through recorder: the byte
/// the operation examined in its last exchange; after a failure only when it was not 0x00.
/// nullopt for operations that examine no status.
std::optional<uint8_t> ShownStatus(const Subcommand& row, const std::vector<Arg>& args,
                                   const AnswerRecorder& recorder, int32_t result);

/// The exit status for an operation's result and the status shown.
int ExitStatusFor(int32_t result, std::optional<uint8_t> status);

/// The byte at T - 4 of the first frame with the marker and the request's code, of length total
/// (any length when total is 0 or less). nullopt when there is no such frame, it is too short
/// to carry a status, or it is a report that RunTest took as its answer.
std::optional<uint8_t> AnswerStatus(const AnswerRecorder::Exchange& exchange, int32_t total);

}  // namespace talvex::cli
