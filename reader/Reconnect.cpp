// One reconnect attempt: open, start, or close again.

#include "Reconnect.h"

namespace talvex {

PortHandle ReopenAndStart(const CReader& reader, const PortReopener& reopen, uint16_t address,
                          test::StartFailure* failure) {
    if (failure != nullptr) *failure = test::StartFailure::None;
    const PortHandle port = reopen();
    if (!IsPortHandle(port)) return nullptr;
    const test::StartFailure refused = test::StartTest(reader, port, address);
    if (refused == test::StartFailure::None) return port;
    if (failure != nullptr) *failure = refused;
    reader.ClosePort(port);
    return nullptr;
}

}  // namespace talvex
