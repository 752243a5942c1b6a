// Forwarding port that watches for failing reads.

#include "WatchedPort.h"

namespace talvex {

int32_t WatchedPort::ReadQueued(uint8_t* buffer, int32_t capacity) {
    const int32_t n = ForwardingPort::ReadQueued(buffer, capacity);
    m_lastReadFailed = n < 0;
    return n;
}

}  // namespace talvex
