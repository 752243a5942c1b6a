#include "SpinningReceive.h"

#include <algorithm>
#include <array>

#include "CommandCodes.h"
#include "ReportLayout.h"

namespace talvex::e2e {
namespace {

bool CarriesCode(const uint8_t* f, uint8_t code) {
    return f[frame::kCodePos] == code ||
           (f[frame::kCodePos] == frame::kResponseMarker && f[frame::kOptionPos] == code);
}

int32_t Read32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) |
                                (static_cast<uint32_t>(p[3]) << 24));
}

}  // namespace

int32_t SpinningReceiveFrame(PortHandle port, uint8_t* destination, uint8_t code,
                             uint32_t timeout) {
    ReceiveState rx{};
    const uint32_t start = port->TickMs();
    uint32_t now = start;
    while (static_cast<uint32_t>(start + timeout) > now) {
        uint8_t byte = 0;
        if (port->ReadQueued(&byte, 1) == 1) {
            CReader::FeedByte(&rx, byte);
            if (rx.state == RX_DONE && CarriesCode(rx.frame, code) &&
                CReader::GetFrameCrc(rx.frame, rx.total) ==
                    CReader::frameCrc16(rx.frame + frame::kCrcCoverageStart,
                                        rx.total - frame::kNonCoveredBytes)) {
                std::copy(rx.frame, rx.frame + rx.total, destination);
                return rx.total;
            }
        }
        now = port->TickMs();
    }
    return 0;
}

int32_t SpinningReadReports(PortHandle port, int32_t* inventoryCounts) {
    std::array<uint8_t, frame::kBufferSize> buffer{};
    int32_t i = 0;
    for (; i < report::kMaxReportsPerPoll; ++i) {
        if (SpinningReceiveFrame(port, buffer.data(), cmd::kReport, report::kFrameTimeoutMs) == 0) {
            break;
        }
        inventoryCounts[i] = Read32(buffer.data() + report::kInventoryCountPos);
    }
    return i;
}

}  // namespace talvex::e2e
