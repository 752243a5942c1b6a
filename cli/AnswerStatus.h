#pragma once
// The status byte of an accepted answer. The reader's operations accept an answer by its marker
// and code (most do not examine its status), so a command the reader refused still returns a
// positive result; talvexctl shows the status and exits with kExitRefused when it is not 0x00.
// The operations that do examine it return 0 for such an answer: then the status of the first
// answer with marker and code is shown when it is not 0x00.
//
// AnswerRecorder sits between an operation and the port and keeps, per request written, the
// request's command code and every byte read after it (up to a bound). The accepted answer is
// the first frame in those bytes with the response marker, that code and the length the
// operation returned; its status is the byte at T - 4, where an answer that carries one
// (T >= 14) holds it. A report that RunTest took as its answer carries none.

#include <cstdint>
#include <optional>
#include <vector>

#include "ForwardingPort.h"
#include "FrameLayout.h"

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
    const std::vector<Exchange>& Exchanges() const { return exchanges_; }

  private:
    static constexpr size_t kMaxKeptBytes = 4096;  // more than a read window takes in
    std::vector<Exchange> exchanges_;
};

/// The status byte of the answer accepted in this exchange: the first frame with the marker and
/// the request's code, of length total (any length when total is 0 or less: the first such
/// frame, as the operations that check only marker and code take it). nullopt when there is no
/// such frame or it is too short to carry a status.
std::optional<uint8_t> AnswerStatus(const AnswerRecorder::Exchange& exchange, int32_t total);

}  // namespace talvex::cli
