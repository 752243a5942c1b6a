// The measurement report stream: frames assembled byte by byte, then decoded at fixed positions.

#include <algorithm>
#include <array>

#include "CommandCodes.h"
#include "FrameChecks.h"
#include "Reader.h"
#include "ReceiveMachine.h"
#include "ReportLayout.h"
#include "WireOrder.h"

using namespace talvex;

namespace {

constexpr int32_t kDropChunk = 256;
// A frame begun before the deadline has at most this many bytes still to come. Taking more after
// the deadline means the frame in progress began after it (a run of start bytes, for one).
constexpr int32_t kMaxLateBytes = frame::kMaxFrameSize - 1;

// Between the first start byte and the frame's last byte.
bool FrameInProgress(const ReceiveState& rx) {
    return rx.state == RX_START || rx.state == RX_SYNC || rx.state == RX_BODY;
}

// Reads what the receive machine takes without looking past its frame, and feeds it: the rest of
// the frame in RX_BODY (every byte belongs to it), any amount in RX_DONE (every byte is dropped),
// else one byte. The count read, 0 for none, -1 for a failed read.
int32_t ReadAndFeed(SerialPort& port, ReceiveState& rx, uint8_t (&dropped)[kDropChunk]) {
    if (rx.state == RX_BODY) {
        const int32_t want = rx.total - rx.count;
        const int32_t n = port.ReadQueued(rx.frame + rx.count, want);
        if (n > want) return -1;
        if (n > 0) CountBodyBytes(rx, n);
        return n;
    }
    if (rx.state == RX_DONE) {
        const int32_t n = port.ReadQueued(dropped, kDropChunk);
        return n > kDropChunk ? -1 : n;
    }
    uint8_t byte = 0;
    const int32_t n = port.ReadQueued(&byte, 1);
    if (n == 1) AdvanceReceiveState(rx, byte);
    return n > 1 ? -1 : n;
}

}  // namespace

// Takes the bytes a byte-by-byte polling loop would take and no more, so the bytes after the
// frame stay queued: the header byte by byte, the rest of the frame in one read. Where the loop
// would poll an empty queue, the port waits for a byte or the deadline; after a failed read it
// sleeps to the deadline. A rejected frame leaves the machine in RX_DONE: the bytes read until
// the deadline are dropped. The deadline is measured as elapsed ticks, so the counter's
// wrap-around does not cut it short.
// A frame already begun when the deadline passes is completed rather than cut: the call goes on
// while its bytes keep coming, each within timeout of the last, so a report that straddles a
// poll's deadline is not lost. A frame is at most 255 bytes: after the deadline the call takes
// at most the 254 bytes such a frame can still lack, which bounds the extra wait.
int32_t CReader::ReceiveFrame(PortHandle hPort, uint8_t* destination, uint8_t code,
                              uint32_t timeout) const {
    if (!IsPortHandle(hPort) || destination == nullptr) return 0;
    ReceiveState rx{};
    uint8_t dropped[kDropChunk];
    const uint32_t start = hPort->TickMs();
    uint32_t elapsed = 0;
    int32_t lateBytes = 0;  // taken after the deadline
    for (;;) {
        const bool overtime = elapsed >= timeout;
        if (overtime && (!FrameInProgress(rx) || lateBytes >= kMaxLateBytes)) return 0;
        const bool wasDone = rx.state == RX_DONE;
        const int32_t n = ReadAndFeed(*hPort, rx, dropped);
        if (n > 0) {
            if (overtime) lateBytes += n;
            if (!wasDone && rx.state == RX_DONE && frame::CarriesCode(rx.frame, code) &&
                frame::CrcHolds(rx.frame, rx.total)) {
                std::copy(rx.frame, rx.frame + rx.total, destination);
                return rx.total;
            }
        } else if (n == 0) {
            if (!hPort->WaitReadable(overtime ? timeout : timeout - elapsed) && overtime) return 0;
        } else {
            if (overtime) return 0;
            hPort->SleepMs(timeout - elapsed);
        }
        elapsed = hPort->TickMs() - start;
    }
}

int32_t CReader::ReadReports(PortHandle hPort, SnrRecord* records, int16_t* channel,
                             int16_t* b20Temp, int16_t* paTemp) const {
    using namespace report;
    if (records == nullptr || channel == nullptr || b20Temp == nullptr || paTemp == nullptr) {
        return 0;
    }
    // Once per call: a report shorter than 42 bytes is decoded from what the buffer holds beyond
    // it (zeros, or an earlier report of this call).
    std::array<uint8_t, frame::kBufferSize> buffer{};
    const uint8_t* f = buffer.data();
    int32_t i = 0;
    for (; i < kMaxReportsPerPoll; ++i) {
        if (ReceiveFrame(hPort, buffer.data(), cmd::kReport, kFrameTimeoutMs) == 0) break;
        channel[i] = f[kChannelPos];
        b20Temp[i] = f[kB20TempPos];
        paTemp[i] = static_cast<int16_t>(ReadLe16(f + kPaTempPos));
        SnrRecord& r = records[i];
        r.noise = ReadLe16(f + kNoisePos);
        r.signal = ReadLe16(f + kSignalPos);
        r.sl = ReadLe16(f + kSlPos);
        r.inventoryCount = ReadLe32(f + kInventoryCountPos);
        r.uidOkCount = ReadLe32(f + kUidOkCountPos);
        r.sofOkCount = ReadLe32(f + kSofOkCountPos);
        r.sofErrorCount = ReadLe32(f + kSofErrorCountPos);
        r.collisionCount = ReadLe32(f + kCollisionCountPos);
    }
    return i;
}
