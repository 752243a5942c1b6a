/*
 * Assembles frames from single bytes and takes the inventory count out of each report.
 * SpinningReadReports calls SpinningReceiveFrame once per report and stops at the first 0 or at
 * the poll limit. The parse state is local to each call, so a frame cut off by the deadline is not
 * resumed.
 */
#include "SpinningReceive.h"

#include <algorithm>
#include <array>

#include "CommandCodes.h"
#include "FrameChecks.h"
#include "ReportLayout.h"
#include "WireOrder.h"

namespace talvex::e2e {

int32_t SpinningReceiveFrame(PortHandle port, uint8_t* destination, uint8_t code,
                             uint32_t timeout) {
    ReceiveState rx{};
    const uint32_t start = port->TickMs();
    uint32_t now = start;
    while (static_cast<uint32_t>(start + timeout) > now) {
        uint8_t byte = 0;
        if (port->ReadQueued(&byte, 1) == 1) {
            CReader::FeedByte(&rx, byte);
            // A complete frame that fails the check is not returned; reading goes on until the
            // deadline.
            if (rx.state == RX_DONE &&
                frame::JudgeFrame(rx.frame, rx.total, frame::FramesOf(code)) ==
                    frame::Fault::None) {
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
        inventoryCounts[i] = ReadLe32(buffer.data() + report::kInventoryCountPos);
    }
    return i;
}

}  // namespace talvex::e2e
