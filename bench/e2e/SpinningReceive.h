#pragma once
// The reference receive path for the end-to-end figures: ReceiveFrame as a polling loop that
// reads one byte at a time and never sleeps, spinning on the port until its deadline. Kept only
// here, so that the CPU the real (waiting) receive path saves is a measured ratio.

#include <cstdint>

#include "Reader.h"

namespace talvex::e2e {

/// Same results and deadline as CReader::ReceiveFrame, spinning between bytes.
int32_t SpinningReceiveFrame(PortHandle port, uint8_t* destination, uint8_t code, uint32_t timeout);

/// ReadReports over SpinningReceiveFrame; only inventoryCount is decoded (for the gaps).
int32_t SpinningReadReports(PortHandle port, int32_t* inventoryCounts);

}  // namespace talvex::e2e
